/*
 * Splits SQL text into tokens and, for each dialect, into statements. NextStatement pulls tokens
 * through the virtual ReadToken, hands each one to the dialect's IsStatementEnd before adding it
 * to the text, and stops at the first that ends the statement. TZSqlScanner::ReadToken offers the
 * position to the comment, delimiter, string and word readers in turn, and dialects mostly change
 * small hooks that these readers ask. The shared state is the 1-based FPosition with FLine, which
 * must advance together, and the facts about the current statement (its head, previous token and
 * code token count) that some dialects use to recognise its end.
 */
#include "ZScanner.h"

#include "GenericVGToken.h"

#include "StringProcs.h"
#include "WideCharStream.h"
#include "uExtractQuotedWideStr.h"

#include <QRegularExpression>

#include <array>

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

bool IsLineBreak(QChar c) {
  return c == CR || c == LF;
}

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t';
}

bool IsBrace(QChar c) {
  return c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

bool IsSeparator(QChar c) {
  return c == u',' || c == u':' || c == u';';
}

// The slash is deliberately absent from this set: it falls through to ttUnknown in ReadToken, the
// kind that the Oracle and MaxDB terminators test for. "@" is present, so the DB2 terminator
// arrives as ttOperator. Moving a character in or out changes those tests too.
bool IsSqlOperator(QChar c) {
  return c.unicode() < 128 && QLatin1String("~!#%?|=+-<>*^@").contains(c);
}

// A character stream over the scanner's text from an index, for the shared readers of quoted
// texts: a view, so that reading a quote costs no copy of the rest of the script. The text must
// outlive it.
class TScannerTextStream : public TWideCharStream {
 public:
  // The index is 0-based while scanner positions are 1-based, so a caller passes its position less
  // one.
  TScannerTextStream(const QString& text, qsizetype index) : FText(text), FIndex(index) {}
  bool Eof() const override { return FIndex >= FText.size(); }
  void Back() override {
    if (FIndex > 0) --FIndex;
  }
  void Next() override {
    if (FIndex < FText.size()) ++FIndex;
  }
  QChar Current() const override { return FIndex < FText.size() ? FText[FIndex] : QChar(); }
  // The last character and the end of the text give the same position: in a text of 5 characters,
  // indexes 4 and 5 both answer 5. GetIndex tells the two apart.
  qint64 GetPosition() const override { return FIndex < FText.size() ? FIndex + 1 : FText.size(); }
  qsizetype GetIndex() const { return FIndex; }

 private:
  const QString& FText;
  qsizetype FIndex;
};

// The text with every run of blanks and line breaks read as one blank, upper case.
QString Simplified(const QString& text) {
  return text.simplified().toUpper();
}

// The blank keeps the match to whole words: "CREATE RULE X" starts with "CREATE RULE", "CREATE
// RULES" does not.
bool StartsWithWords(const QString& head, const QString& words) {
  return head == words || head.startsWith(words + u' ');
}

// The text with backslash escapes for a MySQL or PostgreSQL string literal: NUL, line feed,
// carriage return, quotes and backslashes, and Ctrl-Z or tab where the dialect names a letter
// for it.
QString EscapeBackslashes(const QString& text, QChar letterForCtrlZ, QChar letterForTab) {
  QString result;
  result.reserve(text.size() + 8);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == 0)
      result += QLatin1String("\\0");
    else if (u == LF)
      result += QLatin1String("\\n");
    else if (u == CR)
      result += QLatin1String("\\r");
    else if (u == 26 && !letterForCtrlZ.isNull())
      result += u'\\' + QString(letterForCtrlZ);
    else if (u == u'\t' && !letterForTab.isNull())
      result += u'\\' + QString(letterForTab);
    else if (u == u'"' || u == u'\'' || u == u'\\')
      result += u'\\' + QString(c);
    else
      result += c;
  }
  return result;
}

// Backslash escapes of MySQL and PostgreSQL string literals: the escaped character of a letter
// after a backslash (the letter itself when it names none).
QString UnescapeBackslashes(const QString& inner, QChar quote, QChar letterForCtrlZ, QChar letterForTab) {
  QString result;
  result.reserve(inner.size());
  for (qsizetype i = 0; i < inner.size(); ++i) {
    const QChar c = inner.at(i);
    if (c == quote && i + 1 < inner.size() && inner.at(i + 1) == quote) {
      result += quote;
      ++i;
    } else if (c == u'\\') {
      // A backslash with nothing after it is dropped.
      if (++i >= inner.size()) break;
      const QChar e = inner.at(i);
      if (e == u'0')
        result += QChar(0);
      else if (e == u'n')
        result += QChar(LF);
      else if (e == u'r')
        result += QChar(CR);
      else if (!letterForCtrlZ.isNull() && e == letterForCtrlZ)
        result += QChar(26);
      else if (!letterForTab.isNull() && e == letterForTab)
        result += u'\t';
      else
        result += e;
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TZScanner

TZScanner::TZScanner() = default;

TZScanner::~TZScanner() = default;

void TZScanner::SetText(const QString& text) {
  FText = text;
  FPosition = 1;
  FLine = 1;
  FTokenStart = 1;
  ResetState();
}

// Line breaks are not skipped here, because they are tokens of their own and have to be counted.
bool TZScanner::SkipBlanks() {
  const int start = FPosition;
  while (!AtEnd() && IsBlank(Current())) ++FPosition;
  return FPosition > start;
}

// A CR LF pair comes out as two tokens, ttEOL and ttLF, but counts as one line. After the step,
// FPosition - 2 is the character before the break, and a line feed that finds a carriage return
// there adds nothing.
TZTokenType TZScanner::ReadLineBreak(QString& token) {
  const QChar c = Current();
  token = c;
  ++FPosition;
  // A lone line feed ends a line as well: scripts come with either kind of line break.
  if (c == CR || CharAt(FPosition - 2) != CR) ++FLine;
  return c == CR ? ttEOL : ttLF;
}

// Compares a prefix only: it does not ask whether the word ends there, so the caller has to check
// the character that follows.
bool TZScanner::TextAhead(const QString& word) const {
  if (word.isEmpty() || FPosition - 1 + word.size() > FText.size()) return false;
  return QStringView(FText).mid(FPosition - 1, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

TZTokenType TZScanner::ReadToken(QString& token) {
  SkipBlanks();
  FTokenStart = FPosition;
  if (AtEnd()) {
    token.clear();
    return ttEOF;
  }
  const QChar c = Current();
  if (IsLineBreak(c)) return ReadLineBreak(token);
  TZTokenType kind = ttUnknown;
  if (IsQuote(c)) {
    ++FPosition;
    while (!AtEnd()) {
      const QChar d = Current();
      // FPosition has not moved yet, so the character before the break is at FPosition - 1 here,
      // not at FPosition - 2 as in ReadLineBreak.
      if (d == CR || (d == LF && CharAt(FPosition - 1) != CR)) ++FLine;
      ++FPosition;
      if (d == c) {
        // A quote directly after the closing one is a doubled quote and the string goes on, so
        // 'it''s' is one token. At the end of the text Current() is NUL, which ends the string.
        if (Current() != c) break;
        ++FPosition;
      }
    }
    kind = ttString;
  } else if (IsDigit(c)) {
    kind = ttInteger;
    // Any number of points is taken: 1.2.3 is a single ttFloat.
    while (!AtEnd() && (IsDigit(Current()) || Current() == u'.')) {
      if (Current() == u'.') kind = ttFloat;
      ++FPosition;
    }
  } else if (IsAlpha(c)) {
    while (!AtEnd() && (IsAlpha(Current()) || IsDigit(Current()))) ++FPosition;
    kind = ttIdentifier;
  } else {
    ++FPosition;
  }
  token = TokenText(FTokenStart);
  return kind;
}

TZTokenType TZScanner::GetToken(QString& token) {
  TZTokenType kind;
  // The loop ends at the latest at the end of the text, since ttEOF is not among the kinds it
  // skips.
  do {
    kind = ReadToken(token);
  } while ((kind == ttComment && !ShowComment) || ((kind == ttEOL || kind == ttLF) && !ShowEOL));
  if (kind == ttString && !ShowString) token = UnwrapString(token);
  return kind;
}

QString TZScanner::WrapString(const QString& value) {
  return u'"' + value + u'"';
}

QString TZScanner::UnwrapString(const QString& value) {
  if (value.isEmpty() || !IsQuote(value.front())) return value;
  // Only the outer quotes go; doubled quotes inside stay doubled, unlike in TZSqlScanner. An
  // unterminated string loses just its opening quote.
  if (value.size() > 1 && value.back() == value.front()) return value.mid(1, value.size() - 2);
  return value.mid(1);
}

// Quotes and "." are not delimiters, so they count as alpha. ReadToken tests for a quote before it
// tests for a word, but a quote inside a word is taken along: it's is one identifier.
bool TZScanner::IsAlpha(QChar c) {
  return c.unicode() >= 32 && !IsDelimiter(c) && !IsDigit(c);
}

bool TZScanner::IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool TZScanner::IsDelimiter(QChar c) {
  return IsBlank(c) || IsLineBreak(c) ||
         (c.unicode() < 128 && QLatin1String("\\`:;,+-<>/*%^=()[]|&~@#${}!?").contains(c));
}

bool TZScanner::IsWhite(QChar c) {
  return c == u'\t' || c == LF || c == u' ';
}

bool TZScanner::IsEOL(QChar c) {
  return c == CR;
}

bool TZScanner::IsQuote(QChar c) {
  return c == u'\'' || c == u'"';
}

// ---------------------------------------------------------------------------------------------------
// TZSqlScanner

bool TZSqlScanner::IsKeyword(const QString& word) {
  // The array size has to follow the list: set too large, the spare entries would be empty strings
  // and an empty word would pass as a keyword.
  static const std::array<QLatin1String, 24> words = {
      QLatin1String("select"), QLatin1String("update"),   QLatin1String("delete"), QLatin1String("create"),
      QLatin1String("drop"),   QLatin1String("explain"),  QLatin1String("from"),   QLatin1String("where"),
      QLatin1String("order"),  QLatin1String("by"),       QLatin1String("group"),  QLatin1String("having"),
      QLatin1String("set"),    QLatin1String("values"),   QLatin1String("into"),   QLatin1String("union"),
      QLatin1String("all"),    QLatin1String("distinct"), QLatin1String("left"),   QLatin1String("right"),
      QLatin1String("on"),     QLatin1String("join"),     QLatin1String("outer"),  QLatin1String("inner")};
  const QString lower = word.toLower();
  for (const QLatin1String& w : words)
    if (lower == w) return true;
  return false;
}

// Characters that may be line breaks must be passed with Step, or FLine falls behind. A bare
// FPosition increment is right only where the character is known not to be a break, as in words,
// operators and comment openers.
void TZSqlScanner::Step() {
  const QChar c = Current();
  if (c == CR || (c == LF && CharAt(FPosition - 1) != CR)) ++FLine;
  ++FPosition;
}

// With "." as a word character, schema.table is one token and 1.5 stays whole. NUL matches no
// range, so a word also ends at the end of the text.
bool TZSqlScanner::IsWordChar(QChar c) const {
  const char16_t u = c.unicode();
  return u == u'$' || u == u'.' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') ||
         (u >= u'A' && u <= u'Z') || u >= 128;
}

bool TZSqlScanner::IsLineCommentAt(int position) const {
  return CharAt(position) == u'-' && CharAt(position + 1) == u'-';
}

// The qualified call is needed: the dialects that override IsLineCommentAt do so by calling this
// method, and a virtual call would recurse without end.
bool TZSqlScanner::SlashCommentAt(int position) const {
  return TZSqlScanner::IsLineCommentAt(position) ||
         (CharAt(position) == u'/' && CharAt(position + 1) == u'/');
}

bool TZSqlScanner::HasBackslashEscapes(int) const {
  return false;
}

// Looks back from FTokenStart, so it is about the token just read. CharAt(0) is NUL and stops the
// walk: for "  GO" at the top of the text the token starts at 3, before goes 2, 1, 0, and the
// answer is true.
bool TZSqlScanner::StandsAtLineStart() const {
  int before = FTokenStart - 1;
  while (IsBlank(CharAt(before))) --before;
  return before < 1 || IsLineBreak(CharAt(before));
}

// The result is positive on success even at the end of the text, so callers compare it with 0. For
// "GO" alone, position 3 lies beyond size 2 and the answer is 3.
int TZSqlScanner::LineRestFrom(int position) const {
  while (IsBlank(CharAt(position))) ++position;
  return position > FText.size() || IsLineBreak(CharAt(position)) ? position : 0;
}

void TZSqlScanner::ReadLineComment() {
  while (!AtEnd() && !IsLineBreak(Current())) ++FPosition;
}

void TZSqlScanner::ReadQuoted(QChar quote, bool escapes) {
  Step();
  while (!AtEnd()) {
    const QChar c = Current();
    Step();
    // The character after a backslash is passed unseen, so with escapes 'a\'b' is one string.
    // Without escapes the backslash is ordinary text and the quote after it closes the string.
    if (escapes && c == u'\\') {
      if (!AtEnd()) Step();
    } else if (c == quote) {
      if (Current() != quote) return;
      Step();
    }
  }
}

// The q prefix is a word character and has already gone out as part of a word token when the
// apostrophe is reached, so the characters before the apostrophe are looked up in the text.
// NextStatement joins the two tokens again without a blank, because there was no gap between them.
bool TZSqlScanner::ReadQQuoted(int quotePosition) {
  const auto wordChar = [this](QChar c) { return !c.isNull() && IsWordChar(c); };
  if (!ReadsQQuotes() || CharAt(quotePosition) != u'\'' ||
      !VGTokenDetail::OpensQQuote(CharAt(quotePosition - 1), CharAt(quotePosition - 2),
                                  CharAt(quotePosition - 3), wordChar))
    return false;
  const QChar open = CharAt(quotePosition + 1);
  // Rules out blanks, control characters and the NUL that stands for the end of the text as the
  // opening character.
  if (open.unicode() <= 32) return false;
  const QChar close = VGTokenDetail::QQuoteClosing(open);
  // The two steps pass the apostrophe and the opening character, which presumes that FPosition
  // stands at quotePosition.
  Step();
  Step();
  // Unterminated, the string runs to the end.
  while (!AtEnd()) {
    const QChar c = Current();
    Step();
    // An apostrophe closes the string only right after the closing character, so q'{it's}' holds
    // it's.
    if (c == close && Current() == u'\'') {
      Step();
      break;
    }
  }
  return true;
}

TZTokenType TZSqlScanner::ReadToken(QString& token) {
  SkipBlanks();
  FTokenStart = FPosition;
  if (AtEnd()) {
    token.clear();
    return ttEOF;
  }
  if (IsLineBreak(Current())) return ReadLineBreak(token);
  TZTokenType kind = ttUnknown;
  // Comments have to be tried first, because "-" is also an operator and "--" would come out as
  // two of them. Strings go before words so that a dialect can claim an opener that is also a word
  // character, such as PostgreSQL's "$".
  if (ProcessComment(kind, token) || ProcessDelim(kind, token) || ProcessString(kind, token) ||
      ProcessIdent(kind, token))
    return kind;
  // One character is always consumed here, so a caller's loop moves on even over characters that
  // no reader knows.
  ++FPosition;
  token = TokenText(FTokenStart);
  return ttUnknown;
}

bool TZSqlScanner::ProcessComment(TZTokenType& kind, QString& token) {
  const int start = FPosition;
  if (IsLineCommentAt(start)) {
    ReadLineComment();
  } else if (CharAt(start) == u'/' && CharAt(start + 1) == u'*') {
    FPosition += 2;
    const bool nests = NestsBlockComments();
    for (int depth = 1; !AtEnd();) {
      if (Current() == u'*' && CharAt(FPosition + 1) == u'/') {
        FPosition += 2;
        if (--depth == 0) break;
      } else if (nests && Current() == u'/' && CharAt(FPosition + 1) == u'*') {
        FPosition += 2;
        ++depth;
      } else {
        Step();
      }
    }
  } else {
    return false;
  }
  token = TokenText(start);
  kind = ttComment;
  return true;
}

bool TZSqlScanner::ProcessDelim(TZTokenType& kind, QString& token) {
  const QChar c = Current();
  const int start = FPosition;
  if (IsBrace(c)) {
    kind = ttBrace;
  } else if (IsSeparator(c)) {
    kind = ttSeparator;
  } else if (IsSqlOperator(c)) {
    kind = ttOperator;
    const QChar next = CharAt(start + 1);
    // Only ">=", "<=" and "<>" are joined. Other pairs, such as "||", come out as two operator
    // tokens; the statement text still has them together, since no gap lies between them.
    if ((c == u'>' && next == u'=') || (c == u'<' && (next == u'=' || next == u'>'))) ++FPosition;
  } else {
    return false;
  }
  ++FPosition;
  token = TokenText(start);
  return true;
}

bool TZSqlScanner::ProcessString(TZTokenType& kind, QString& token) {
  const int start = FPosition;
  if (!IsQuote(CharAt(start))) return false;
  if (!ReadQQuoted(start)) ReadQuoted(CharAt(start), HasBackslashEscapes(start));
  token = TokenText(start);
  kind = ttString;
  return true;
}

bool TZSqlScanner::ProcessIdent(TZTokenType& kind, QString& token) {
  const int start = FPosition;
  if (!IsWordChar(CharAt(start))) return false;
  // The first character is taken without asking WordStopsAt, so the token is never empty and
  // front() below is valid.
  do ++FPosition;
  while (!AtEnd() && IsWordChar(Current()) && !WordStopsAt(FPosition));
  token = TokenText(start);
  // The first character decides the kind: ".5" is a float, as is a lone "." between two quoted
  // names, and "12ab" is an integer. Only the remaining words are looked up as keywords.
  if (token.front() == u'.') {
    kind = ttFloat;
  } else if (IsDigit(token.front())) {
    kind = token.contains(u'.') ? ttFloat : ttInteger;
  } else {
    kind = ShowKeyword && IsKeyword(token) ? ttKeyword : ttIdentifier;
  }
  return true;
}

bool TZSqlScanner::IsStatementEnd(const QString&, TZTokenType kind, const QString& token) {
  return kind == ttSeparator && token == QLatin1String(";");
}

void TZSqlScanner::NextStatement(int& start, int& length, QString& text, int& line) {
  BeginStatement();
  text.clear();
  FTerminated = false;
  FCodeTokens = 0;
  // Cleared so that MaxDB cannot pair a slash opening this statement with one that belonged to the
  // terminator of the last.
  FPreviousTokenStart = 0;
  FStatementHead.clear();
  bool headDone = false;

  QString token;
  TZTokenType kind = ttEOF;
  bool gap = false;  // blanks or hidden tokens before the token
  int tokenLine = FLine;
  const auto next = [&] {
    gap = SkipBlanks();
    for (;;) {
      // Taken before the read, because a string or comment may itself span lines and leave FLine
      // at its end.
      tokenLine = FLine;
      kind = ReadToken(token);
      if ((kind == ttComment && !ShowComment) || ((kind == ttEOL || kind == ttLF) && !ShowEOL)) {
        gap = true;
        SkipBlanks();
        continue;
      }
      break;
    }
    if (kind == ttString && !ShowString) token = UnwrapString(token);
  };

  // A statement starts at its first token, not at the line breaks before it.
  do next();
  while (kind == ttEOL || kind == ttLF);
  start = FTokenStart;
  line = tokenLine;
  // The only case with length 0. A statement that is just a terminator has an empty text but a
  // positive length.
  if (kind == ttEOF) {
    length = 0;
    FTerminatorStart = start;
    return;
  }
  // IsStatementEnd must be called exactly once for each token: PostgreSQL counts blocks and
  // parentheses in it and MS SQL may move FPosition. It sees text and FStatementHead as they were
  // before this token.
  while (kind != ttEOF && !IsStatementEnd(text, kind, token)) {
    if (gap && !text.isEmpty() && !text.endsWith(u' ')) text += u' ';
    text += token;
    if (kind != ttComment && kind != ttEOL && kind != ttLF) {
      ++FCodeTokens;
      // The head grows until the first code token that is not a word: "create function f(a int)"
      // leaves "CREATE FUNCTION F". Comments and line breaks do not end it.
      if (!headDone && (kind == ttIdentifier || kind == ttKeyword))
        FStatementHead += (FStatementHead.isEmpty() ? QString() : QStringLiteral(" ")) + token.toUpper();
      else
        headDone = true;
    }
    FPreviousTokenStart = FTokenStart;
    next();
  }
  FTerminated = kind != ttEOF;
  // For "SELECT 1;" at the start of a text, start is 1, the terminator begins at 9 and the length
  // is 9, while the text is "SELECT 1".
  FTerminatorStart = FTerminated ? FTokenStart : FPosition;
  length = FPosition - start;
  if (ShowComment && ShowEOL) {
    // Brings each kind of line break to CR LF by way of a single LF. The pairs must be reduced
    // first, or each would turn into two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar(CR), QChar(LF));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  }
  while (!text.isEmpty() && text.back().unicode() <= 32) text.chop(1);
}

QString TZSqlScanner::WrapString(const QString& value) {
  return QuoteSQLString(value);
}

QString TZSqlScanner::UnwrapString(const QString& value) {
  if (value.isEmpty() || !IsQuote(value.front())) return value;
  const QChar quote = value.front();
  QString result;
  result.reserve(value.size());
  for (qsizetype i = 1; i < value.size(); ++i) {
    const QChar c = value.at(i);
    // A quote that is not doubled is dropped. That removes the closing quote when there is one,
    // and leaves an unterminated string whole.
    if (c != quote) {
      result += c;
    } else if (i + 1 < value.size() && value.at(i + 1) == quote) {
      result += quote;
      ++i;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------
// MySQL

bool TZMySqlScanner::IsLineCommentAt(int position) const {
  // "--" opens a comment only before a blank or a control character (or the end): 1--1 is
  // arithmetic.
  const QChar after = CharAt(position + 2);
  return (TZSqlScanner::IsLineCommentAt(position) && (after.unicode() <= 32 || after.unicode() == 127)) ||
         CharAt(position) == u'#';
}

// Asks for no word boundary. ProcessIdent ends a word where the delimiter begins, so with the
// delimiter $$ the text END$$ gives END and then $$.
bool TZMySqlScanner::DelimiterAt(int position) const {
  if (position - 1 + FDelimiter.size() > FText.size()) return false;
  return QStringView(FText).mid(position - 1, FDelimiter.size()).compare(FDelimiter, Qt::CaseInsensitive) ==
         0;
}

TZTokenType TZMySqlScanner::ReadToken(QString& token) {
  SkipBlanks();
  if (AtEnd() || !DelimiterAt(FPosition)) return TZSqlScanner::ReadToken(token);
  // The delimiter is found before anything else, so that a delimiter such as "$$" or "//" is
  // not read as part of a word or an operator.
  FTokenStart = FPosition;
  FPosition += int(FDelimiter.size());
  token = TokenText(FTokenStart);
  return ttSeparator;
}

bool TZMySqlScanner::ProcessString(TZTokenType& kind, QString& token) {
  const int start = FPosition;
  if (CharAt(start) != u'`') return TZSqlScanner::ProcessString(kind, token);
  // Backquoted names take doubled backquotes but no backslash escapes. As ttIdentifier they also
  // count as words in FStatementHead and are left wrapped when ShowString is off.
  ReadQuoted(u'`', false);
  token = TokenText(start);
  kind = ttIdentifier;
  return true;
}

bool TZMySqlScanner::IsStatementEnd(const QString&, TZTokenType kind, const QString& token) {
  // Commas, and semicolons under another delimiter, are ttSeparator as well, so the text has to be
  // compared. This is what keeps the semicolons of a routine body inside one statement after
  // DELIMITER $$.
  return kind == ttSeparator && token.compare(FDelimiter, Qt::CaseInsensitive) == 0;
}

bool TZMySqlScanner::ReadDelimiterCommand() {
  bool found = false;
  for (;;) {
    // Remembers the place before the comments and line breaks. If no command follows them, the
    // position goes back here, so that those comments still belong to the next statement and the
    // line count stays right.
    const int position = FPosition;
    const int line = FLine;
    for (;;) {
      SkipBlanks();
      QString token;
      TZTokenType kind;
      if (!AtEnd() && IsLineBreak(Current()))
        ReadLineBreak(token);
      else if (!ProcessComment(kind, token))
        break;
    }
    // The 9 is the length of the word DELIMITER; the blank after it is what tells the command from
    // a longer word that begins the same way.
    if (!TextAhead(QStringLiteral("DELIMITER")) || !IsBlank(CharAt(FPosition + 9))) {
      FPosition = position;
      FLine = line;
      return found;
    }
    found = true;
    FPosition += 9;
    SkipBlanks();
    const int wordStart = FPosition;
    while (!AtEnd() && !IsBlank(Current()) && !IsLineBreak(Current())) ++FPosition;
    // "DELIMITER" with nothing after it would make every position a delimiter: it is ignored.
    if (FPosition > wordStart) FDelimiter = TokenText(wordStart);
    while (!AtEnd() && !IsLineBreak(Current())) ++FPosition;
  }
}

void TZMySqlScanner::NextStatement(int& start, int& length, QString& text, int& line) {
  // Has to run before the first token is read, since the delimiter decides how the statement is
  // cut. A DELIMITER in the middle of a statement is therefore plain text.
  ReadDelimiterCommand();
  TZSqlScanner::NextStatement(start, length, text, line);
}

QString TZMySqlScanner::WrapString(const QString& value) {
  return u'\'' + EscapeBackslashes(value, u'Z', QChar()) + u'\'';
}

QString TZMySqlScanner::UnwrapString(const QString& value) {
  if (value.size() < 2) return QString();
  return UnescapeBackslashes(value.mid(1, value.size() - 2), value.front(), u'Z', QChar());
}

// ---------------------------------------------------------------------------------------------------
// PostgreSQL

void TZPgSqlScanner::ResetState() {
  // Both flags are false whenever a ";" ends a statement, so they need clearing only for a new
  // text: the previous one may have run out inside a body or an action.
  FInRuleAction = false;
  FRuleOpen = QChar();
  FRuleDepth = 0;
  FInDollarQuote = false;
  BeginStatement();
}

void TZPgSqlScanner::BeginStatement() {
  FBodyBlocks = 0;
  FParentheses = 0;
}

bool TZPgSqlScanner::HasBackslashEscapes(int quotePosition) const {
  // Standard-conforming strings: only E'...' takes backslash escapes.
  const QChar prefix = CharAt(quotePosition - 1);
  // The character before the E must not belong to a word; otherwise the E is just the last letter
  // of a name, and backslashes in the string are plain characters.
  return CharAt(quotePosition) == u'\'' && (prefix == u'E' || prefix == u'e') &&
         !IsWordChar(CharAt(quotePosition - 2));
}

bool TZPgSqlScanner::ProcessString(TZTokenType& kind, QString& token) {
  const int start = FPosition;
  if (CharAt(start) != u'$') return TZSqlScanner::ProcessString(kind, token);
  // The stream moves an index of its own. When no dollar quote is read, FPosition is still at the
  // "$", which ProcessIdent then takes as a word character.
  TScannerTextStream stream(FText, start - 1);
  if (!ReadDollarQuotedStr(stream, token)) return false;
  while (FPosition <= stream.GetIndex()) Step();
  kind = ttString;
  return true;
}

bool TZPgSqlScanner::IsStatementEnd(const QString& statement, TZTokenType kind, const QString& token) {
  const bool end = kind == ttSeparator && token == QLatin1String(";");
  // The head is tested again at every token because it grows as the statement is read; once it
  // matches, further words cannot undo the match.
  const bool rule = StartsWithWords(FStatementHead, QStringLiteral("CREATE RULE")) ||
                    StartsWithWords(FStatementHead, QStringLiteral("CREATE OR REPLACE RULE"));
  bool function = false;
  for (const char* routine :
       {"CREATE FUNCTION", "CREATE OR REPLACE FUNCTION", "CREATE PROCEDURE", "CREATE OR REPLACE PROCEDURE"})
    function = function || StartsWithWords(FStatementHead, QLatin1String(routine));
  if (!rule && !function) {
    FInRuleAction = false;
    return end;
  }
  if (function) {
    // A dollar-quoted body is read as one string; an unterminated "$$" still keeps the rest of
    // the function together.
    if (kind != ttString && token.size() >= 2 && token.front() == u'$' && token.back() == u'$')
      FInDollarQuote = !FInDollarQuote;
    // A body of SQL statements (BEGIN ATOMIC ... END), as psql reads it: outside parentheses
    // BEGIN opens a block, CASE inside a block opens one too, and END closes one.
    if (kind == ttBrace) {
      if (token == QLatin1String("("))
        ++FParentheses;
      else if (token == QLatin1String(")") && FParentheses > 0)
        --FParentheses;
    } else if ((kind == ttKeyword || kind == ttIdentifier) && FParentheses == 0) {
      if (token.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 ||
          (FBodyBlocks > 0 && token.compare(QLatin1String("CASE"), Qt::CaseInsensitive) == 0))
        ++FBodyBlocks;
      else if (FBodyBlocks > 0 && token.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
        --FBodyBlocks;
    }
    // In BEGIN ATOMIC SELECT CASE ... END; END; the block count goes 1, 2, 1, 0: the first
    // semicolon is met at 1 and stays in the body, the second at 0 and ends the statement.
    return end && !FInDollarQuote && FBodyBlocks == 0;
  }
  if (token.size() == 1) {
    const QChar c = token.front();
    if (FInRuleAction) {
      const QChar close = FRuleOpen == u'(' ? u')' : u']';
      if (c == FRuleOpen) {
        // FRuleDepth counts only brackets opened within the action, not the one that opened it. In
        // DO INSTEAD (INSERT INTO t VALUES (1); DELETE FROM u); it goes 0, 1, 0, the first
        // semicolon is kept, and the last bracket, met at depth 0, ends the action.
        ++FRuleDepth;
      } else if (c == close) {
        if (FRuleDepth > 0)
          --FRuleDepth;
        else
          FInRuleAction = false;
      }
    } else if (c == u'(' || c == u'[') {
      static const QRegularExpression doAction(QStringLiteral("\\bDO( (INSTEAD|ALSO))?$"));
      // The bracket is not yet part of statement, so the pattern can ask for DO, DO INSTEAD or DO
      // ALSO at its very end. Simplified makes line breaks between these words count as one blank.
      if (doAction.match(Simplified(statement)).hasMatch()) {
        FInRuleAction = true;
        FRuleOpen = c;
        FRuleDepth = 0;
      }
    }
  }
  return end && !FInRuleAction;
}

QString TZPgSqlScanner::WrapString(const QString& value) {
  // An escape string literal, so that the backslashes mean the same on every server setting.
  return QStringLiteral("E'") + EscapeBackslashes(value, QChar(), u't') + u'\'';
}

QString TZPgSqlScanner::UnwrapString(const QString& value) {
  if (value.startsWith(u'$')) {
    const qsizetype tagEnd = value.indexOf(u'$', 1);
    const qsizetype bodyStart = tagEnd + 1;
    // The closing tag is as long as the opening one, so the body ends that far from the end. For
    // $a$xy$a$, size 8, the body starts at 3, ends at 5 and is "xy". A value too short for two
    // tags is returned as it is.
    const qsizetype bodyEnd = value.size() - bodyStart;
    return tagEnd > 0 && bodyEnd >= bodyStart ? value.mid(bodyStart, bodyEnd - bodyStart) : value;
  }
  if (value.size() >= 3 && (value.front() == u'E' || value.front() == u'e') && value.at(1) == u'\'')
    return UnescapeBackslashes(value.mid(2, value.size() - 3), u'\'', QChar(), u't');
  return TZSqlScanner::UnwrapString(value);
}

// ---------------------------------------------------------------------------------------------------
// MS SQL, DB2, MaxDB

bool TZMsSqlScanner::IsStatementEnd(const QString&, TZTokenType kind, const QString& token) {
  if ((kind != ttIdentifier && kind != ttKeyword) ||
      token.compare(QLatin1String("GO"), Qt::CaseInsensitive) != 0 || !StandsAtLineStart())
    return false;
  // GO has to fill its line: only blanks may stand before it and after it.
  if (LineRestFrom(FPosition) > 0) return true;
  // "GO 5": a repeat count after a blank; the count belongs to the terminator.
  if (!IsBlank(Current())) return false;
  int count = FPosition;
  while (IsBlank(CharAt(count))) ++count;
  const int digits = count;
  while (IsDigit(CharAt(count))) ++count;
  if (count == digits || LineRestFrom(count) == 0) return false;
  // Moving the position takes the count into the statement's length; left behind, it would become
  // the first token of the next statement. For "GO 5" the position goes from 3 to 5, while the
  // terminator still begins at GO.
  FPosition = count;
  return true;
}

bool TZMsSqlScanner::NestsBlockComments() const {
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Oracle

bool TZOraSqlScanner::IsStatementEnd(const QString&, TZTokenType kind, const QString& token) {
  // A "/" alone on its line runs what was read, a PL/SQL block or a plain statement.
  if (kind == ttUnknown && token == QLatin1String("/") && StandsAtLineStart() && LineRestFrom(FPosition) > 0)
    return true;
  if (kind != ttSeparator || token != QLatin1String(";")) return false;
  // Inside a PL/SQL block the semicolons end its own statements, not the block.
  static const QRegularExpression block(
      QStringLiteral("^(BEGIN|DECLARE|CREATE( OR REPLACE)?( AND COMPILE)?( EDITIONABLE| NONEDITIONABLE)? "
                     "(FUNCTION|TRIGGER|PROCEDURE|PACKAGE|JAVA|TYPE BODY))( |$)"));
  // The head is upper case with single blanks, so the pattern needs no other spacing. When a "/"
  // line follows a ";" that already ended a plain statement, it gives a further statement with an
  // empty text.
  return !block.match(FStatementHead).hasMatch();
}

bool TZDB2SqlScanner::IsStatementEnd(const QString&, TZTokenType kind, const QString& token) {
  return kind == ttOperator && token == QLatin1String("@");
}

bool TZMaxDBScanner::IsStatementEnd(const QString&, TZTokenType kind, const QString& token) {
  // The first slash came out as an ordinary token, so the pair is recognised at the second. The
  // positions must be adjacent, which rules out "/ /", and the character is checked because any
  // one-character token, as in 1/, would be adjacent too.
  return kind == ttUnknown && token == QLatin1String("/") && FPreviousTokenStart == FTokenStart - 1 &&
         CharAt(FPreviousTokenStart) == u'/';
}

void TZMaxDBScanner::NextStatement(int& start, int& length, QString& text, int& line) {
  TZSqlScanner::NextStatement(start, length, text, line);
  if (!FTerminated) return;
  // The first slash was taken into the text before the second one showed it to be half of the
  // terminator.
  FTerminatorStart = FPreviousTokenStart;
  // The first slash is the last character of the text, as nothing can stand between the two.
  text.chop(1);
  while (!text.isEmpty() && text.back().unicode() <= 32) text.chop(1);
  // The first slash was counted as code. Without this, a statement of nothing but comments would
  // not be reported by IsCommentOnly.
  --FCodeTokens;
}

// ---------------------------------------------------------------------------------------------------

std::unique_ptr<TZSqlScanner> CreateSqlScanner(int dialect) {
  // Higher bits are masked off: 0x82 selects the same scanner as 2.
  switch (dialect & 0x7F) {
    case sdPostgreSQL:
      return std::make_unique<TZPgSqlScanner>();
    case sdInterBase:
      return std::make_unique<TZIbSqlScanner>();
    case sdMsSQL:
      return std::make_unique<TZMsSqlScanner>();
    case sdOracle:
      return std::make_unique<TZOraSqlScanner>();
    case sdDB2:
      return std::make_unique<TZDB2SqlScanner>();
    case sdMaxDB:
      return std::make_unique<TZMaxDBScanner>();
    default:
      return std::make_unique<TZMySqlScanner>();
  }
}
