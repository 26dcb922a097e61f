/*
 * Cuts an SQL script into statements, one per call of GetNextStatement. A tokenizer chosen by the
 * dialect feeds a token stream that can put tokens back, which lets parser states look ahead for
 * commands whose text holds delimiters or changes them. A state that accepts either produces the
 * finished statement or only fills the shared accumulator, after which the parser reads on to the
 * next delimiter. The delimiter list is kept both in the parser and in the tokenizer, so changes
 * go through the parser's own methods.
 */
#include "uStatementParser.h"

#include "FirebirdVGToken.h"
#include "MsSQLVGToken.h"
#include "MySQLVGToken.h"
#include "OracleVGToken.h"
#include "PgSQLVGToken.h"
#include "SQLiteVGToken.h"
#include "SybaseVGToken.h"

namespace {

bool SameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Comments count as blank when keywords are matched, so a command is still recognised with a
// comment between its words. SkipBlankTokens is stricter and passes over whitespace only.
bool IsBlankKind(TVGTokenKind kind) {
  return kind == tkWhitespace || kind == tkComment;
}

bool HoldsLineBreak(const QString& text) {
  return text.contains(u'\r') || text.contains(u'\n');
}

// Cuts everything up to code 32 from the end and leaves the start alone: "^ " read from a SET TERM
// command becomes "^".
QString TrimRight(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].unicode() <= 32) --end;
  return text.left(end);
}

// Undoes a look-ahead. The count must be the number of tokens the caller itself read, or the next
// reader starts at the wrong token.
void PutBack(TTokenStream& stream, int count) {
  while (count-- > 0) stream.UnreadToken();
}

// The "/" lines that end an Oracle PL/SQL block.
bool IsSlashLine(const QString& text) {
  // The two texts must stay equal to the slash delimiters of TOracleStatementParser; the ";"
  // delimiter fails this test, which is how a PL/SQL block reads past its semicolons.
  return text == QLatin1String("\r\n/\r\n") || text == QLatin1String("\n/\n");
}

// Like SkipToKeyword with both flags set, but stops before a delimiter: false when the statement
// ends (or the text ends) first.
bool SkipToKeywordInStatement(TBaseStatementParser& parser, TTokenStream& stream, const QString& word,
                              TTokenList& accumulator) {
  // IsDelimiterNext also answers true at the end of the text, so this one test stops the loop in
  // both cases, and the delimiter stays unread for the caller.
  while (!parser.IsDelimiterNext(false)) {
    ITokenPtr token;
    stream.ReadToken(token);
    accumulator.Add(token);
    if (SameText(token->GetText(), word)) return true;
  }
  return false;
}

// The next token that is neither whitespace nor a comment, those passed over going to the
// accumulator; false (nothing read) when a delimiter or the end comes first.
bool ReadSolidToken(TBaseStatementParser& parser, TTokenStream& stream, TTokenList& accumulator,
                    ITokenPtr& token) {
  // The solid token is handed back without being added, so the caller can either add it or put it
  // back.
  while (!parser.IsDelimiterNext(false)) {
    stream.ReadToken(token);
    if (!IsBlankKind(token->GetKind())) return true;
    accumulator.Add(token);
  }
  return false;
}

// Where the COPY data lies in the text read between the command's delimiter and the end-of-data
// line: the rest of the command's line is dropped (blanks and the line break, not the tabs of a
// first row that begins with empty columns on the next line). A final "\." line without a line
// break after it, at the end of the text, ends the data too.
struct TCopyDataRange {
  qsizetype Begin = 0;
  qsizetype Size = 0;
};

// Works on offsets so that the caller can also compute the end position in the script. For "
// \r\n1\ta\r\n\\." without a terminator, one blank and the line break give Begin 3; dropping the
// last three characters and then the "\r" leaves Size 3, the row "1\ta".
TCopyDataRange CopyDataRange(const QString& data, bool terminated) {
  qsizetype blanks = 0;
  while (blanks < data.size() && (data[blanks] == u' ' || data[blanks] == u'\t')) ++blanks;
  if (blanks == data.size()) return {};
  qsizetype begin = blanks;
  if (begin < data.size() && data[begin] == u'\r') ++begin;
  if (begin < data.size() && data[begin] == u'\n') ++begin;
  // No line break follows the blanks, so they belong to the data and nothing is dropped.
  if (begin == blanks) begin = 0;
  const QStringView result = QStringView(data).mid(begin);
  qsizetype size = result.size();
  // The end-of-data delimiters need a line break on both sides. A "\." that closes the text
  // without one therefore arrives as part of the data and is removed here.
  if (!terminated) {
    if (result == u"\\.") return {begin, 0};
    if (result.endsWith(u"\n\\.")) {
      size -= 3;
      if (size > 0 && result[size - 1] == u'\r') --size;
    }
  }
  return {begin, size};
}

}  // namespace

// --- Batch separators ---------------------------------------------------------------------------

int BatchSeparatorRepeatCount(QStringView separator) {
  // Gives 1 for a separator without a count, so any other delimiter, or none at all, means a
  // single run. "GO 5" gives 5 and "GO x" gives 1, while "GO 0" and a number too large for an int
  // give 0.
  const QStringView text = separator.trimmed();
  if (text.size() < 3 || !text.startsWith(u"GO", Qt::CaseInsensitive) ||
      (text[2] != u' ' && text[2] != u'\t'))
    return 1;
  const QStringView digits = text.mid(3).trimmed();
  if (digits.isEmpty() ||
      !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return 1;
  bool ok = false;
  const int count = digits.toInt(&ok);
  return ok && count > 0 ? count : 0;
}

// --- TVGStatement -----------------------------------------------------------------------------

TVGStatement::TVGStatement(const TTokenList& accumulator, const QString& data, bool hasData)
    : FHasData(hasData) {
  // The tokens are copied because the parser clears and refills its accumulator for the next
  // statement.
  FTokens.CopyFrom(accumulator);
  // Empty data creates no builder, yet FHasData stays true: a COPY command without rows is still a
  // statement with data.
  if (!data.isEmpty()) AppendData(data);
}

TVGStatement::~TVGStatement() = default;

QString TVGStatement::GetText() const {
  // A single token needs no joining. The COPY data is not part of this text; GetData returns it.
  if (FTokens.GetCount() == 1) return FTokens.GetToken(0)->GetText();
  QString text;
  for (int i = 0; i < FTokens.GetCount(); ++i) text += FTokens.GetToken(i)->GetText();
  return text;
}

bool TVGStatement::IsEmpty() const {
  const QString text = GetText();
  // An empty text counts as empty too, while a statement holding nothing but a comment does not.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 32; });
}

qint64 TVGStatement::GetStartPos() const {
  return FTokens.GetCount() > 0 ? FTokens.GetToken(0)->GetStartPos() : -1;
}

qint64 TVGStatement::GetEndPos() const {
  // A recorded position wins, since the data does not start right after the last token: the
  // delimiter and the rest of its line lie between. Without one, the end is worked out from the
  // last token and the data's length.
  if (FHasData && FDataEndPos >= 0) return FDataEndPos;
  const qint64 end = FTokens.GetCount() > 0 ? FTokens.GetToken(FTokens.GetCount() - 1)->GetEndPos() : -1;
  return FHasData ? end + (FData ? FData->GetLength() : 0) + 2 : end;
}

qint64 TVGStatement::GetTrimmedStartPos() const {
  const QString text = GetText();
  qsizetype blanks = 0;
  while (blanks < text.size() && text[blanks].unicode() <= 32) ++blanks;
  // The blanks are counted in the joined text: a statement starting at 10 with the text "\r\n
  // SELECT 1" gives 13. A statement without tokens stays at -1.
  return GetStartPos() + blanks;
}

QString TVGStatement::GetData() const {
  return FData ? FData->GetText() : QString();
}

void TVGStatement::AppendData(const QString& text) {
  // The builder is made on first use, so statements without data do not carry its buffer.
  if (!FData) FData = std::make_unique<TWideStringBuilder>(8192);
  FData->Append(text);
}

// --- Token stream -----------------------------------------------------------------------------

TVGAbstractTokenizerTokenStream::TVGAbstractTokenizerTokenStream(TVGAbstractTokenizer* tokenizer)
    : FTokenizer(tokenizer) {}

void TVGAbstractTokenizerTokenStream::Commit() {
  // Forgets the tokens already consumed and keeps those put back, which still have to be read
  // again. After this, UnreadToken cannot go back past this point.
  FHistory.KeepLast(FUnreadCount);
}

bool TVGAbstractTokenizerTokenStream::Eof() {
  // Tokens put back count as unread text, even when the tokenizer itself has reached the end.
  return FUnreadCount == 0 && FTokenizer->Eof();
}

void TVGAbstractTokenizerTokenStream::ReadToken(ITokenPtr& token) {
  if (FUnreadCount > 0) {
    // The tokens put back are the last FUnreadCount of the history, and the oldest of them comes
    // first: with 5 in the history and 2 put back, index 3 is read, then index 4.
    token = FHistory.GetToken(FHistory.GetCount() - FUnreadCount);
    --FUnreadCount;
    return;
  }
  FTokenizer->NextToken(token);
  FHistory.Add(token);
}

void TVGAbstractTokenizerTokenStream::UnreadToken() {
  // Only tokens still in the history can be put back, so a look-ahead must not run across a
  // Commit.
  VG_ASSERT(FUnreadCount < FHistory.GetCount(), "uStatementParser: more tokens put back than were read");
  ++FUnreadCount;
}

void TVGAbstractTokenizerTokenStream::AddDelimiter(const QString& delimiter) {
  FTokenizer->AddDelimiter(delimiter);
}

void TVGAbstractTokenizerTokenStream::RemoveDelimiter(const QString& delimiter) {
  FTokenizer->RemoveDelimiter(delimiter);
}

void TVGAbstractTokenizerTokenStream::SetCharMode(bool value) {
  FTokenizer->SetCharMode(value);
}

// --- Keyword routines -------------------------------------------------------------------------

bool MatchKeywords(TTokenStream& stream, const QStringList& words, bool skipBlank) {
  // Counts the blanks passed over as well, because all tokens read are put back before returning,
  // whatever the result.
  int read = 0;
  bool match = true;
  for (qsizetype i = 0; i < words.size() && match; ++i) {
    ITokenPtr token;
    bool got = false;
    while (!stream.Eof()) {
      stream.ReadToken(token);
      ++read;
      if (skipBlank && IsBlankKind(token->GetKind())) continue;
      got = true;
      break;
    }
    if (!got) break;
    const QString text = token->GetText();
    // The last word only has to begin its token, in any case, while the words before it must equal
    // theirs: {"CREATE", "RULE"} does not match "create table", nor "created rule".
    match = i + 1 == words.size() ? text.startsWith(words[i], Qt::CaseInsensitive) : SameText(text, words[i]);
  }
  PutBack(stream, read);
  return match;
}

namespace {

bool SkipToKeywordToken(TTokenStream& stream, const QString& word, TTokenList& accumulator, bool addFirst,
                        bool add, ITokenPtr* found) {
  // Consumes what it passes, so a word that never comes leaves the stream at its end. With add
  // false nothing is collected; with addFirst false only the keyword itself is left out.
  while (!stream.Eof()) {
    ITokenPtr token;
    stream.ReadToken(token);
    const bool match = SameText(token->GetText(), word);
    if (add && (addFirst || !match) && token->GetKind() != tkEof) accumulator.Add(token);
    if (match) {
      if (found) *found = token;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SkipToKeyword(TTokenStream& stream, const QString& word, TTokenList& accumulator, bool addFirst,
                   bool add) {
  return SkipToKeywordToken(stream, word, accumulator, addFirst, add, nullptr);
}

void SkipBlankTokens(TTokenStream& stream, TTokenList& accumulator, bool add) {
  while (!stream.Eof()) {
    ITokenPtr token;
    stream.ReadToken(token);
    // A comment stops the skipping as well; the token that stops it goes back for the next reader.
    if (token->GetKind() != tkWhitespace) {
      stream.UnreadToken();
      return;
    }
    if (add) accumulator.Add(token);
  }
}

// --- TBaseStatementParser ---------------------------------------------------------------------

TBaseStatementParser::TBaseStatementParser(TWideCharStream* stream, int options)
    : FStream(stream), FOptions(options) {
  // The tokenizer is not made here: its class, the delimiters and the states come from methods the
  // dialects override, and a call from this constructor would not reach those overrides. Prepare
  // does it on first use.
  VG_ASSERT(stream, "uStatementParser: the character stream must be assigned");
}

TBaseStatementParser::~TBaseStatementParser() {
  // The token stream holds a plain pointer to the tokenizer and therefore goes before it.
  FAccumulator.reset();
  FStates.clear();
  FTokenStream.reset();
  FTokenizer.reset();
}

void TBaseStatementParser::Prepare() {
  if (FPrepared) return;
  // Set before the work begins, because AddDelimiter calls Prepare again and would otherwise
  // recurse without end. The tokenizer must exist by the time the default delimiters are added to
  // it.
  FPrepared = true;
  FTokenizer.reset(GetTokenizerClass().Create(FStream, 0));
  FTokenStream = std::make_unique<TVGAbstractTokenizerTokenStream>(FTokenizer.get());
  QStringList delimiters;
  GetDefaultDelimiters(delimiters);
  AddDelimiters(delimiters);
  AddParserStates();
  FAccumulator = std::make_unique<TFailTokenList>();
}

void TBaseStatementParser::GetDefaultDelimiters(QStringList& delimiters) const {
  delimiters = QStringList{QStringLiteral(";")};
}

void TBaseStatementParser::AddState(TStatementParserState* state) {
  // The parser takes over the state. States are asked in the order they were added, and the first
  // to accept wins.
  FStates.emplace_back(state);
}

void TBaseStatementParser::AddDelimiter(const QString& delimiter) {
  Prepare();
  // An empty delimiter is ignored, so SetDelimiter with an empty text leaves the parser with none.
  if (delimiter.isEmpty()) return;
  FDelimiters.append(delimiter);
  FTokenizer->AddDelimiter(delimiter);
}

void TBaseStatementParser::RemoveDelimiter(const QString& delimiter) {
  Prepare();
  // Only a delimiter found in the list, with its case as written, is taken from the tokenizer,
  // which keeps the two in step.
  if (!FDelimiters.removeOne(delimiter)) return;
  FTokenizer->RemoveDelimiter(delimiter);
}

void TBaseStatementParser::AddDelimiters(const QStringList& delimiters) {
  for (const QString& delimiter : delimiters) AddDelimiter(delimiter);
}

void TBaseStatementParser::ClearDelimiters() {
  Prepare();
  while (!FDelimiters.isEmpty()) RemoveDelimiter(FDelimiters.last());
}

void TBaseStatementParser::SetDelimiter(const QString& delimiter) {
  ClearDelimiters();
  AddDelimiter(delimiter);
}

void TBaseStatementParser::GetDelimiters(QStringList& delimiters) {
  Prepare();
  delimiters = FDelimiters;
}

int TBaseStatementParser::GetDelimiterCount() {
  Prepare();
  return int(FDelimiters.size());
}

QString TBaseStatementParser::GetDelimiter(int index) {
  Prepare();
  // An index outside the list raises an error rather than giving an empty delimiter.
  if (index < 0 || index >= FDelimiters.size()) RaiseListIndexError(index);
  return FDelimiters[index];
}

bool TBaseStatementParser::Eof() {
  Prepare();
  return FTokenStream->Eof();
}

bool TBaseStatementParser::IsDelimiterNext(bool consume) {
  Prepare();
  // The end of the text counts as a delimiter, so loops built on this test finish there.
  // FLastDelimiter is then left as it was.
  if (FTokenStream->Eof()) return true;
  ITokenPtr token;
  FTokenStream->ReadToken(token);
  const bool delimiter = token->GetKind() == tkDelimiter;
  if (!delimiter || !consume) FTokenStream->UnreadToken();
  if (delimiter && consume) FLastDelimiter = token->GetText();
  return delimiter;
}

bool TBaseStatementParser::ReadPlainToken() {
  // True means the statement is complete: its delimiter has been consumed, or the text is at its
  // end. The delimiter goes to FLastDelimiter and not into the statement's text.
  if (IsDelimiterNext(true)) return true;
  ITokenPtr token;
  FTokenStream->ReadToken(token);
  const TVGTokenKind kind = token->GetKind();
  if (kind != tkEof) {
    FAccumulator->Add(token);
    // Blanks and comments are kept but are no content, so a command that follows only them does
    // not end a statement.
    if (!IsBlankKind(kind)) FHasContent = true;
  }
  return false;
}

void TBaseStatementParser::GetNextStatement(IScriptStatementPtr& statement) {
  Prepare();
  TTokenStream& stream = *FTokenStream;
  FAccumulator->Clear();
  FHasContent = false;
  // Cleared so that a statement ended by the end of the text does not inherit the repeat count of
  // the separator before it.
  FLastDelimiter.clear();
  bool atStart = true;
  IScriptStatementPtr result;
  while (!stream.Eof()) {
    TStatementParserState* accepted = nullptr;
    for (const auto& state : FStates) {
      // States bound to the start are asked only before the first plain token of a statement has
      // been read.
      if (state->AtStatementStartOnly() && !atStart) continue;
      if (state->Accepts(*this, stream)) {
        accepted = state.get();
        break;
      }
    }
    if (accepted) {
      // A command met inside a statement ends that statement; it is read on the next call, so
      // the text before it is neither dropped with it nor glued to it.
      if (FHasContent && !accepted->AtStatementStartOnly()) break;
      IScriptStatementPtr produced;
      accepted->Produce(*this, stream, produced, *FAccumulator);
      // A produced statement is complete, delimiter handling included, and is either returned or
      // dropped.
      if (produced) {
        if (!accepted->DiscardsStatement()) {
          result = produced;
          break;
        }
        // A discarded command leaves no statement, so reading begins afresh within the same call
        // and the caller gets the next real one.
        FAccumulator->Clear();
        FHasContent = false;
        atStart = true;
        continue;
      }
      // The state only filled the accumulator, up to a point where delimiters count again. The
      // plain reading below goes on from there to the statement's delimiter.
      FHasContent = true;
    }
    if (ReadPlainToken()) break;
    // This turns false even after a leading blank. No command is missed by that, since the first
    // look already passed over the blanks and comments in front of it.
    atStart = false;
  }
  if (!result) {
    // Reached at a delimiter, at the end of the text or before a command that interrupts. At the
    // very end this gives a statement without tokens.
    auto plain = std::make_shared<TVGStatement>(*FAccumulator, QString(), false);
    plain->SetRepeatCount(BatchSeparatorRepeatCount(FLastDelimiter));
    result = plain;
  }
  // The statement is settled, so its tokens can leave the history; those read ahead and put back
  // stay for the next call.
  stream.Commit();
  statement = result;
}

// --- TChangeDelimiterParserState --------------------------------------------------------------

TChangeDelimiterParserState::TChangeDelimiterParserState(const QStringList& keywords, bool toCurrentDelimiter,
                                                         bool discard, bool atStatementStartOnly)
    : FKeywords(keywords),
      FToCurrentDelimiter(toCurrentDelimiter),
      FDiscard(discard),
      FAtStatementStartOnly(atStatementStartOnly) {}

bool TChangeDelimiterParserState::Accepts(TBaseStatementParser&, TTokenStream& stream) {
  // Each token read is counted, blanks too, so that the stream can be put back exactly. Unlike
  // MatchKeywords, every keyword must equal its token in full, and the end of the text is a
  // refusal.
  int read = 0;
  ITokenPtr token;
  auto next = [&] {
    if (stream.Eof()) return false;
    stream.ReadToken(token);
    ++read;
    return true;
  };
  bool match = true;
  for (const QString& keyword : FKeywords) {
    do {
      match = next();
    } while (match && IsBlankKind(token->GetKind()));
    if (!match || !SameText(token->GetText(), keyword)) {
      match = false;
      break;
    }
  }
  // The command word must be followed by whitespace.
  if (match) match = next() && token->GetKind() == tkWhitespace;
  PutBack(stream, read);
  return match;
}

void TChangeDelimiterParserState::Produce(TBaseStatementParser& parser, TTokenStream& stream,
                                          IScriptStatementPtr& statement, TTokenList& accumulator) {
  // With discard set nothing is collected, but the tokens are still consumed and the delimiter
  // still changes.
  const bool add = !FDiscard;
  ITokenPtr command;
  for (qsizetype i = 0; i < FKeywords.size(); ++i) {
    SkipToKeywordToken(stream, FKeywords[i], accumulator, true, add, i == 0 ? &command : nullptr);
    // Only the form that ends at the current delimiter may skip blanks freely here. The other form
    // has to see them below to notice a line break.
    if (FToCurrentDelimiter) SkipBlankTokens(stream, accumulator, add);
  }
  QString text;
  ITokenPtr token;
  if (FToCurrentDelimiter) {
    // The new delimiter is all the text up to the old one: in "SET TERM ^ ;" the text is "^ ",
    // trimmed to "^" below, and the ";" is consumed as the command's end.
    while (!parser.IsDelimiterNext(true)) {
      stream.ReadToken(token);
      text += token->GetText();
      if (add) accumulator.Add(token);
    }
  } else {
    // The delimiter stands on the command's line: a line break before it means there is none.
    bool lineBreak = false;
    while (!lineBreak && !stream.Eof()) {
      stream.ReadToken(token);
      if (token->GetKind() != tkWhitespace) {
        stream.UnreadToken();
        break;
      }
      if (add) accumulator.Add(token);
      lineBreak = HoldsLineBreak(token->GetText());
    }
    // The tokenizer may cut the new delimiter into several tokens, so they are joined up to the
    // next whitespace.
    while (!lineBreak && !stream.Eof()) {
      stream.ReadToken(token);
      if (token->GetKind() == tkWhitespace || token->GetKind() == tkEof) break;
      text += token->GetText();
      if (add) accumulator.Add(token);
    }
    // The blanks after the command go with it, so the next statement does not begin with its line
    // break.
    SkipBlankTokens(stream, accumulator, add);
  }
  text = TrimRight(text);
  // Stops before SetDelimiter, which would otherwise leave the script without any delimiter. The
  // reported position counts from one: a command starting at 0 is named as character 1.
  if (text.isEmpty()) {
    const int position = command ? command->GetStartPos() + 1 : 0;
    throw EVGTokenizerException(
        QStringLiteral("The %1 command at character %2 of the script names no delimiter")
            .arg(FKeywords.join(u' '))
            .arg(position));
  }
  // Replaces all current delimiters, not just one. The statement is set even when it is to be
  // discarded, because that is what tells GetNextStatement that the command is complete.
  parser.SetDelimiter(text);
  statement = std::make_shared<TVGStatement>(accumulator, QString(), false);
}

// --- PostgreSQL -------------------------------------------------------------------------------

bool TPgSQLCopyFromStdinState::Accepts(TBaseStatementParser& parser, TTokenStream& stream) {
  // COPY alone is not enough: the statement is searched for STDIN as far as its delimiter, and
  // without it the command is read as a plain statement.
  if (!MatchKeywords(stream, {QStringLiteral("COPY")}, true)) return false;
  int read = 0;
  bool accept = false;
  while (!stream.Eof()) {
    ITokenPtr token;
    stream.ReadToken(token);
    ++read;
    if (SameText(token->GetText(), QStringLiteral("STDIN"))) {
      accept = true;
      break;
    }
    // Looks without consuming, so the delimiter does not enter the count of tokens to put back.
    if (parser.IsDelimiterNext(false)) break;
  }
  PutBack(stream, read);
  return accept;
}

void TPgSQLCopyFromStdinState::Produce(TBaseStatementParser& parser, TTokenStream& stream,
                                       IScriptStatementPtr& statement, TTokenList& accumulator) {
  // Reads the command into the parser's accumulator and consumes its delimiter, so the stream
  // stands at the data before the delimiters and the mode change.
  while (!parser.ReadPlainToken()) {
  }
  // Data may hold semicolons, so the current delimiters give way to the end-of-data line in both
  // line-break forms. They come back after the data, and also when reading it fails, or the rest
  // of the script would be cut wrongly.
  QStringList saved;
  parser.GetDelimiters(saved);
  auto restore = [&] {
    stream.SetCharMode(false);
    parser.ClearDelimiters();
    parser.AddDelimiters(saved);
  };
  parser.ClearDelimiters();
  parser.AddDelimiter(QStringLiteral("\r\n\\.\r\n"));
  parser.AddDelimiter(QStringLiteral("\n\\.\n"));
  // The data is read in character mode from its first character, so that no row is taken for a
  // quoted string or a comment.
  QString data;
  bool terminated = false;
  // Where the text after the command's delimiter begins in the script; the end of the script when
  // the script ends with the command.
  qint64 dataStart = -1;
  try {
    stream.SetCharMode(true);
    while (!stream.Eof()) {
      ITokenPtr token;
      stream.ReadToken(token);
      if (dataStart < 0) dataStart = token->GetStartPos();
      if (token->GetKind() == tkDelimiter) {
        terminated = true;
        break;
      }
      if (token->GetKind() != tkEof) data += token->GetText();
      // Keeps the history from growing with the data, none of which is ever put back.
      stream.Commit();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  const TCopyDataRange range = CopyDataRange(data, terminated);
  auto copy = std::make_shared<TVGStatement>(accumulator, data.mid(range.Begin, range.Size), true);
  // No token followed the delimiter. The data loop does not touch the parser's last delimiter, so
  // it is still the command's: a command ending at 29 with ";" puts the start at 31 and the
  // statement's end at 30.
  if (dataStart < 0) {
    const qint64 commandEnd =
        accumulator.GetCount() > 0 ? accumulator.GetToken(accumulator.GetCount() - 1)->GetEndPos() : -1;
    dataStart = commandEnd + 1 + parser.GetLastDelimiter().size();
  }
  // The statement ends with its data's last character, or with the command's delimiter when it
  // has no data.
  copy->SetDataEndPos(range.Size > 0 ? dataStart + range.Begin + range.Size - 1 : dataStart - 1);
  statement = copy;
}

bool TPgSQLCreateRuleState::Accepts(TBaseStatementParser&, TTokenStream& stream) {
  return MatchKeywords(stream, {QStringLiteral("CREATE"), QStringLiteral("RULE")}, true) ||
         MatchKeywords(stream,
                       {QStringLiteral("CREATE"), QStringLiteral("OR"), QStringLiteral("REPLACE"),
                        QStringLiteral("RULE")},
                       true);
}

void TPgSQLCreateRuleState::Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr&,
                                    TTokenList& accumulator) {
  // Leaves the statement unset, here and on every return below, so GetNextStatement reads the
  // remainder up to the delimiter.
  SkipToKeyword(stream, QStringLiteral("CREATE"), accumulator, true, true);
  // Only DO [ALSO | INSTEAD] followed by "(" opens an action list that may hold delimiters; any
  // other rule ends at its delimiter like a plain statement.
  if (!SkipToKeywordInStatement(parser, stream, QStringLiteral("DO"), accumulator)) return;
  ITokenPtr token;
  if (!ReadSolidToken(parser, stream, accumulator, token)) return;
  if (SameText(token->GetText(), QStringLiteral("ALSO")) ||
      SameText(token->GetText(), QStringLiteral("INSTEAD"))) {
    accumulator.Add(token);
    if (!ReadSolidToken(parser, stream, accumulator, token)) return;
  }
  if (token->GetText() != QLatin1String("(")) {
    // Without a parenthesis the action is a single command; its first token goes back to be read
    // as plain text.
    stream.UnreadToken();
    return;
  }
  accumulator.Add(token);
  // The opening parenthesis has already been read and is not counted, so the ")" met at depth 0
  // closes the list. In "(a(b); c)" the depth goes to 1 and back to 0, the ";" is kept, and the
  // last ")" ends the loop.
  int depth = 0;
  while (!stream.Eof()) {
    stream.ReadToken(token);
    if (token->GetKind() != tkEof) accumulator.Add(token);
    const QString text = token->GetText();
    if (text == QLatin1String("(")) {
      ++depth;
    } else if (text == QLatin1String(")")) {
      if (depth == 0) break;
      --depth;
    }
  }
}

bool TPgSQLRoutineBodyState::Accepts(TBaseStatementParser&, TTokenStream& stream) {
  const QString create = QStringLiteral("CREATE"), orWord = QStringLiteral("OR"),
                replace = QStringLiteral("REPLACE");
  for (const QString& kind : {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE")})
    if (MatchKeywords(stream, {create, kind}, true) ||
        MatchKeywords(stream, {create, orWord, replace, kind}, true))
      return true;
  return false;
}

void TPgSQLRoutineBodyState::Produce(TBaseStatementParser& parser, TTokenStream& stream, IScriptStatementPtr&,
                                     TTokenList& accumulator) {
  // As psql reads a routine: outside parentheses BEGIN opens a block, CASE inside a block opens
  // one too, and END closes one; a delimiter ends the statement only outside every block. A body
  // in a string or dollar quotes is one token and opens nothing.
  int blocks = 0, parentheses = 0;
  for (;;) {
    if (parser.IsDelimiterNext(false)) {
      // The delimiter stays unread for GetNextStatement. Inside a block it is added as ordinary
      // text: in "BEGIN SELECT 1; END;" the first ";" is met with one block open, the second with
      // none.
      if (blocks == 0 || stream.Eof()) return;
    }
    ITokenPtr token;
    stream.ReadToken(token);
    if (token->GetKind() == tkEof) return;
    accumulator.Add(token);
    const QString text = token->GetText();
    if (token->GetKind() == tkSymbol) {
      if (text == QLatin1String("("))
        ++parentheses;
      else if (text == QLatin1String(")") && parentheses > 0)
        --parentheses;
    } else if (token->GetKind() == tkWord && parentheses == 0) {
      // Were CASE not counted inside a block, its END would close the block too early. Outside one
      // neither counts, as END is ignored while no block is open.
      if (SameText(text, QStringLiteral("BEGIN")) || (blocks > 0 && SameText(text, QStringLiteral("CASE"))))
        ++blocks;
      else if (SameText(text, QStringLiteral("END")) && blocks > 0)
        --blocks;
    }
  }
}

// --- SQLite -----------------------------------------------------------------------------------

bool TSQLiteCreateTriggerState::Accepts(TBaseStatementParser&, TTokenStream& stream) {
  // Turns away statements that begin with another word before the longer forms are tried.
  if (!MatchKeywords(stream, {QStringLiteral("CREATE")}, true)) return false;
  const QString create = QStringLiteral("CREATE"), trigger = QStringLiteral("TRIGGER");
  return MatchKeywords(stream, {create, trigger}, true) ||
         MatchKeywords(stream, {create, QStringLiteral("TEMP"), trigger}, true) ||
         MatchKeywords(stream, {create, QStringLiteral("TEMPORARY"), trigger}, true);
}

void TSQLiteCreateTriggerState::Produce(TBaseStatementParser&, TTokenStream& stream, IScriptStatementPtr&,
                                        TTokenList& accumulator) {
  SkipToKeyword(stream, QStringLiteral("CREATE"), accumulator, true, true);
  // Goes straight to the first BEGIN, so a CASE and its END in front of the body are not counted.
  SkipToKeyword(stream, QStringLiteral("BEGIN"), accumulator, true, true);
  // BEGIN and CASE open blocks that END closes; the END that closes nothing ends the body.
  int depth = 0;
  while (!stream.Eof()) {
    ITokenPtr token;
    stream.ReadToken(token);
    if (token->GetKind() != tkEof) accumulator.Add(token);
    const QString text = token->GetText();
    if (SameText(text, QStringLiteral("BEGIN")) || SameText(text, QStringLiteral("CASE"))) {
      ++depth;
    } else if (SameText(text, QStringLiteral("END"))) {
      if (depth == 0) break;
      --depth;
    }
  }
}

// --- Oracle -----------------------------------------------------------------------------------

bool TOraclePLSQLBlockState::Accepts(TBaseStatementParser&, TTokenStream& stream) {
  // Built once, on the first call: 6 object kinds, 3 editions and 4 prefixes make 72 forms, and
  // BEGIN and DECLARE bring them to 74. "TYPE BODY" is split into two words, since each word is
  // matched against one token.
  static const std::vector<QStringList> forms = [] {
    std::vector<QStringList> result{{QStringLiteral("BEGIN")}, {QStringLiteral("DECLARE")}};
    const QStringList prefixes[] = {
        {QStringLiteral("CREATE")},
        {QStringLiteral("CREATE"), QStringLiteral("OR"), QStringLiteral("REPLACE")},
        {QStringLiteral("CREATE"), QStringLiteral("AND"), QStringLiteral("COMPILE")},
        {QStringLiteral("CREATE"), QStringLiteral("OR"), QStringLiteral("REPLACE"), QStringLiteral("AND"),
         QStringLiteral("COMPILE")}};
    // EDITIONABLE or NONEDITIONABLE may stand before the object word; a TYPE BODY is PL/SQL, a
    // TYPE specification is not.
    const QStringList editions[] = {{}, {QStringLiteral("EDITIONABLE")}, {QStringLiteral("NONEDITIONABLE")}};
    for (const char* object : {"FUNCTION", "TRIGGER", "PROCEDURE", "PACKAGE", "JAVA", "TYPE BODY"})
      for (const QStringList& edition : editions)
        for (const QStringList& prefix : prefixes)
          result.push_back(prefix + edition + QString::fromLatin1(object).split(u' '));
    return result;
  }();
  // Each form starts from the same token, because MatchKeywords puts back what it read.
  for (const QStringList& words : forms)
    if (MatchKeywords(stream, words, true)) return true;
  return false;
}

void TOraclePLSQLBlockState::Produce(TBaseStatementParser&, TTokenStream& stream,
                                     IScriptStatementPtr& statement, TTokenList& accumulator) {
  // Everything up to the "/" line, the semicolons inside the block included.
  while (!stream.Eof()) {
    ITokenPtr token;
    stream.ReadToken(token);
    // The slash line is consumed but kept out of the text. Without one the block runs to the end
    // of the script.
    if (token->GetKind() == tkDelimiter && IsSlashLine(token->GetText())) break;
    if (token->GetKind() != tkEof) accumulator.Add(token);
  }
  // Sets the statement, so GetNextStatement returns it at once and does not look for a further
  // delimiter.
  statement = std::make_shared<TVGStatement>(accumulator, QString(), false);
}

// --- Dialects ---------------------------------------------------------------------------------

TVGTokenizerClass TGenericSQLStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TVGTokenizer>();
}

TVGTokenizerClass TMySQLStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TMySQLVGTokenizer>();
}

void TMySQLStatementParser::AddParserStates() {
  // DELIMITER is a client command only where a statement begins, as the mysql client reads it;
  // inside a statement (SELECT delimiter FROM t) the word is ordinary SQL.
  AddState(new TChangeDelimiterParserState({QStringLiteral("DELIMITER")}, false,
                                           GetOptions() & spoDiscardDelimiterCommands, true));
}

TVGTokenizerClass TPgSQLStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TPgSQLVGTokenizer>();
}

void TPgSQLStatementParser::AddParserStates() {
  AddState(new TPgSQLCopyFromStdinState);
  AddState(new TPgSQLCreateRuleState);
  AddState(new TPgSQLRoutineBodyState);
}

TVGTokenizerClass TSQLiteStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TSQLiteVGTokenizer>();
}

void TSQLiteStatementParser::AddParserStates() {
  AddState(new TSQLiteCreateTriggerState);
}

TVGTokenizerClass TMsSQLStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TMsSQLVGTokenizer>();
}

void TMsSQLStatementParser::GetDefaultDelimiters(QStringList& delimiters) const {
  // A semicolon is no delimiter here, so a batch of several statements comes back as one. A count
  // in the separator's text becomes its repeat count.
  delimiters = QStringList{QStringLiteral("GO")};
}

TVGTokenizerClass TFirebirdStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TFirebirdVGTokenizer>();
}

void TFirebirdStatementParser::AddParserStates() {
  // SET TERM is a command of its own only where a statement begins, as isql reads it; inside a
  // statement (UPDATE t SET term = 1) the words are ordinary SQL.
  AddState(new TChangeDelimiterParserState({QStringLiteral("SET"), QStringLiteral("TERM")}, true,
                                           GetOptions() & spoDiscardDelimiterCommands, true));
}

TVGTokenizerClass TOracleStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TOracleVGTokenizer>();
}

void TOracleStatementParser::AddParserStates() {
  AddState(new TOraclePLSQLBlockState);
}

void TOracleStatementParser::GetDefaultDelimiters(QStringList& delimiters) const {
  // A plain statement ends at either kind of delimiter. A slash form added here must be added to
  // IsSlashLine too, or blocks read past it.
  delimiters = QStringList{QStringLiteral(";"), QStringLiteral("\r\n/\r\n"), QStringLiteral("\n/\n")};
}

TVGTokenizerClass TSybaseStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TSybaseVGTokenizer>();
}

void TSybaseStatementParser::GetDefaultDelimiters(QStringList& delimiters) const {
  delimiters = QStringList{QStringLiteral("GO")};
}

TVGTokenizerClass TDB2StatementParser::GetTokenizerClass() const {
  // This dialect and MaxDB below borrow the Firebird tokenizer and differ from it in their default
  // delimiters.
  return TVGTokenizerClass::Of<TFirebirdVGTokenizer>();
}

void TDB2StatementParser::GetDefaultDelimiters(QStringList& delimiters) const {
  delimiters = QStringList{QStringLiteral("@")};
}

TVGTokenizerClass TMaxDBStatementParser::GetTokenizerClass() const {
  return TVGTokenizerClass::Of<TFirebirdVGTokenizer>();
}

void TMaxDBStatementParser::GetDefaultDelimiters(QStringList& delimiters) const {
  delimiters = QStringList{QStringLiteral("//")};
}
