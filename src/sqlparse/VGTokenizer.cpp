/*
 * Cuts a character stream into tokens. The tokenizer picks a state object by the current
 * character, and the state reads on from there. The contract between them is that the stream
 * enters a state on the token's first character and leaves it on the last, so a state that has
 * read one too far steps back. Delimiters are tried before any state, and some states also stop in
 * front of one. The tokenizer then applies its options, sets the positions, hands the token out
 * and advances.
 */
#include "VGTokenizer.h"

#include <algorithm>

namespace {

bool IsAsciiDigit(QChar c) {
  // A plain code range: QChar::isDigit would also accept the digits of other scripts.
  return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return IsAsciiDigit(c) || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n';
}

bool SameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// --- Token lists ------------------------------------------------------------------------------

ITokenPtr TTokenList::GetToken(int index) const {
  if (index < 0 || index >= int(FTokens.size())) RaiseListIndexError(index);
  return FTokens[size_t(index)];
}

void TTokenList::Add(const ITokenPtr& token) {
  FTokens.push_back(token);
}

void TTokenList::Clear() {
  FTokens.clear();
}

int TTokenList::GetCount() const {
  return int(FTokens.size());
}

// Copies the pointers, so both lists then share the same token objects. The source must be another
// list, because Clear runs before the loop reads it.
void TTokenList::CopyFrom(const TTokenList& list) {
  Clear();
  for (int i = 0, n = list.GetCount(); i < n; ++i) Add(list.GetToken(i));
}

void TTokenList::KeepLast(int count) {
  if (count >= int(FTokens.size())) return;
  // With five tokens and a count of 2 the first three go. A negative count is taken as 0 and
  // empties the list.
  FTokens.erase(FTokens.begin(), FTokens.end() - qMax(count, 0));
}

TFailTokenList::TFailTokenList() : FBuilder(8192) {}

// Ignores the index: each call builds a new token with the joined text of everything added,
// reaching from the first token's start to the last one's end.
ITokenPtr TFailTokenList::GetToken(int) const {
  auto token = std::make_shared<TZToken>();
  // A copy of just the text: sharing the builder's buffer would pin its whole capacity in every
  // statement and make the builder allocate a fresh buffer for the next one.
  const QString text = FBuilder.GetText();
  token->SetText(QString(text.constData(), text.size()));
  token->SetStartPos(FStart);
  token->SetEndPos(FEnd);
  return token;
}

void TFailTokenList::Add(const ITokenPtr& token) {
  // A start of -1 marks an empty list, so only the first token sets it. Tokens at 4 to 6 and 7 to
  // 9 give one span from 4 to 9.
  if (FStart == -1) FStart = token->GetStartPos();
  FEnd = token->GetEndPos();
  FBuilder.Append(token->GetText());
}

void TFailTokenList::Clear() {
  FBuilder.Clear();
  // FEnd can stay as it is, since the next Add overwrites it.
  FStart = -1;
}

// --- TVGTokenizerState ------------------------------------------------------------------------

TVGTokenizerState::TVGTokenizerState(TVGTokenizer* tokenizer, TWideCharStream* stream)
    : FTokenizer(tokenizer), FStream(stream) {}

// Tests the text after the current character without moving the stream. DelimiterFits has the last
// word: the Sybase tokenizer refuses a word delimiter here, so GO does not cut CARGO in two.
bool TVGTokenizerState::CheckDelimiterAhead() {
  for (const QString& delimiter : FTokenizer->GetDelimiters()) {
    if (delimiter.isEmpty()) continue;
    if (FStream->MatchText(delimiter, true, true) && FTokenizer->DelimiterFits(delimiter, true)) return true;
  }
  return false;
}

QChar TVGTokenizerState::ReadNextChar() {
  // The check has to come before the step, because it looks past the current character. With the
  // delimiter $$ in END$$, it succeeds on the "D"; the caller then gets "$", sees the flag and
  // steps back, leaving END as the token.
  FDelimiterAhead = ChecksDelimiters() && CheckDelimiterAhead();
  return FStream->NextChar();
}

void TVGTokenizerState::ReadSymbol(QChar firstChar, IToken& token) {
  FTokenizer->GetSymbolState()->NextToken(firstChar, token);
}

QChar TVGTokenizerState::CharBefore(int count) {
  int steps = 0;
  // Positions count from 1, so the walk stops at the first character. At position 2 a count of 2
  // manages only one step; the result is then a null character, and the loop below still returns
  // the stream to where it was.
  for (; steps < count && FStream->GetPosition() > 1; ++steps) FStream->Back();
  const QChar result = steps == count ? FStream->Current() : QChar();
  for (int i = 0; i < steps; ++i) FStream->Next();
  return result;
}

// --- Number -----------------------------------------------------------------------------------

void TVGNumberState::NextToken(QChar firstChar, IToken& token) {
  QString text;
  bool minus = false, dot = false;
  int digits = 0;
  QChar c = firstChar;
  if (c == u'-' && FStream->MatchText(QStringLiteral("-"), true, true)) {
    // "--" opens a line comment in every SQL dialect: a ";" or an apostrophe in it is no SQL.
    QString comment(firstChar);
    for (c = FStream->NextChar(); !FStream->Eof() && !IsLineBreak(c); c = FStream->NextChar()) comment += c;
    // The loop ended on the line break or past the end of the text. One step back returns to the
    // comment's last character and leaves the break for the next token.
    FStream->Back();
    token.SetText(comment);
    token.SetKind(tkComment);
    return;
  }
  // In this generic form the sign belongs to the number: -1.5 is one token. The dialect reader
  // below takes no sign.
  if (c == u'-') {
    minus = true;
    text += c;
    c = FStream->NextChar();
  }
  for (; !FStream->Eof() && IsAsciiDigit(c); c = FStream->NextChar(), ++digits) text += c;
  if (!FStream->Eof() && c == u'.') {
    dot = true;
    text += c;
    for (c = FStream->NextChar(); !FStream->Eof() && IsAsciiDigit(c); c = FStream->NextChar(), ++digits)
      text += c;
  }
  // Each way out of the loops above has read one character too many, so a single step back serves
  // them all.
  FStream->Back();
  if (digits > 0) {
    token.SetText(text);
    token.SetKind(dot ? tkFloat : tkInteger);
  } else if (minus) {
    // For "-." without digits the stream now stands on the point. It must return to the minus, so
    // that the symbol state starts there and the point is read again as part of the next token.
    if (dot) FStream->Back();
    ReadSymbol(u'-', token);
  } else {
    ReadSymbol(u'.', token);
  }
}

// Takes as many digits as follow, possibly none, and leaves the stream on the last character
// taken. A delimiter ahead ends the run even if it begins with a digit, provided the state checks
// delimiters.
void TVGNumberState::TakeDigits(QString& text, bool hex) {
  for (;;) {
    const QChar c = ReadNextChar();
    if (FStream->Eof() || FDelimiterAhead || !(hex ? IsHexDigit(c) : IsAsciiDigit(c))) {
      FStream->Back();
      return;
    }
    text += c;
  }
}

// Builds the number in stages: digits, point and fraction, exponent, then the hexadecimal form.
// Each stage takes its characters or leaves the stream unmoved, so the next stage can try from the
// same place. For 1.5e+3 the text grows from "1" to "1.", "1.5", "1.5e+" and "1.5e+3".
void TVGNumberState::ReadDialectNumber(QChar firstChar, IToken& token, bool allowHex) {
  QString text(firstChar);
  bool isFloat = false;
  // Reads one more character; true when it is one of the wanted ones (it is then taken), else
  // it is put back.
  auto takeIf = [&](auto wanted) {
    const QChar c = ReadNextChar();
    if (!FStream->Eof() && !FDelimiterAhead && wanted(c)) {
      text += c;
      return true;
    }
    FStream->Back();
    return false;
  };
  if (firstChar != u'.') {
    TakeDigits(text, false);
    if (takeIf([](QChar c) { return c == u'.'; })) {
      isFloat = true;
      TakeDigits(text, false);
    }
  } else {
    TakeDigits(text, false);
    // Only the point itself was read, so this is no number. The stream is still on the point, as
    // the symbol state expects.
    if (text.size() == 1) {
      ReadSymbol(firstChar, token);
      return;
    }
    isFloat = true;
  }
  // An exponent needs a digit or a sign after the "e"; otherwise the "e" starts the next token.
  if (takeIf([](QChar c) { return c == u'e' || c == u'E'; })) {
    isFloat = true;
    if (takeIf([](QChar c) { return IsAsciiDigit(c) || c == u'+' || c == u'-'; })) {
      TakeDigits(text, false);
    } else {
      text.chop(1);
      FStream->Back();
    }
  }
  bool hex = false;
  // The text must be exactly "0" at this stage: 0x1F is one hexadecimal token, but in 10x1 the
  // number ends before the "x".
  if (allowHex && text == QLatin1String("0") && takeIf([](QChar c) { return c == u'x' || c == u'X'; })) {
    hex = true;
    TakeDigits(text, true);
  }
  token.SetText(text);
  token.SetKind(hex ? tkHexadecimal : isFloat ? tkFloat : tkInteger);
}

// --- Quote ------------------------------------------------------------------------------------

bool TVGQuoteState::ReadQuoted(QString& text, QChar closeChar, bool doubling, bool escapes) {
  // The caller has already put the opening quote into text. Characters are appended raw, with
  // quotes, doubled quotes and backslashes kept, and the stream ends on the closing quote or, for
  // false, on the last character of the script.
  for (;;) {
    QChar c = FStream->NextChar();
    if (FStream->Eof()) {
      FStream->Back();
      return false;
    }
    text += c;
    if (escapes && c == u'\\') {
      // The character after a backslash is taken without a look at what it is, which keeps an
      // escaped quote from closing the string.
      c = FStream->NextChar();
      if (FStream->Eof()) {
        FStream->Back();
        return false;
      }
      text += c;
      continue;
    }
    if (c != closeChar) continue;
    if (doubling) {
      // Only the next character tells a closing quote from a doubled one. In 'it''s' the second of
      // the pair is found and reading goes on; after the final quote the peeked character is put
      // back.
      const QChar next = FStream->NextChar();
      if (!FStream->Eof() && next == closeChar) {
        text += next;
        continue;
      }
      FStream->Back();
    }
    return true;
  }
}

void TVGQuoteState::ReadQuotedToken(QChar firstChar, IToken& token, QChar closeChar, bool doubling,
                                    bool escapes, bool isName) {
  QString text(firstChar);
  // The result is not needed here: an unterminated token keeps its kind and the text read so far.
  ReadQuoted(text, closeChar, doubling, escapes);
  token.SetText(text);
  token.SetKind(isName ? tkWord : tkQuoted);
}

void TVGQuoteState::NextToken(QChar firstChar, IToken& token) {
  // An unterminated string keeps the text as the script has it: a closing quote made up here
  // would run a truncated script's last statement as if it were whole.
  QString text(firstChar);
  // Without doubling, 'it''s' comes out as two tokens, 'it' and 's'. Dialects that want one token
  // use ReadQuotedToken with doubling on.
  ReadQuoted(text, firstChar, false, false);
  token.SetText(text);
  token.SetKind(tkQuoted);
}

QString TVGQuoteState::EncodeString(const QString& text, QChar quoteChar) const {
  return quoteChar + text + quoteChar;
}

QString TVGQuoteState::DecodeString(const QString& text, QChar quoteChar) const {
  // The length test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() > 1 && text.front() == quoteChar && text.back() == quoteChar)
    return text.mid(1, text.size() - 2);
  return text;
}

// --- Comments ---------------------------------------------------------------------------------

void TVGCommentState::ReadToLineEnd(QString& text) {
  // The line break is not part of the comment; it is put back and starts the next token.
  for (;;) {
    const QChar c = FStream->NextChar();
    if (FStream->Eof() || IsLineBreak(c)) {
      FStream->Back();
      return;
    }
    text += c;
  }
}

void TVGCommentState::ReadToBlockEnd(QString& text, bool nested) {
  QChar previous;
  int depth = 1;
  for (;;) {
    QChar c = FStream->NextChar();
    if (FStream->Eof()) {
      FStream->Back();
      return;
    }
    text += c;
    if (previous == u'*' && c == u'/') {
      if (--depth == 0) return;
      c = QChar();  // the "/" closes; it does not open "/*" with the next character
    } else if (nested && previous == u'/' && c == u'*') {
      ++depth;
      c = QChar();  // the "*" opens; it does not close "*/" with the next character
    }
    previous = c;
  }
}

void TVGCommentState::NextToken(QChar firstChar, IToken& token) {
  QString text(firstChar);
  ReadToLineEnd(text);
  token.SetText(text);
  token.SetKind(tkComment);
}

// Tries the comment forms switched on in forms. If none matches, the first character was no
// comment opener, and the symbol state reads it as an operator such as minus or division.
void TVGCommentState::ReadComment(QChar firstChar, IToken& token, unsigned forms) {
  QString text(firstChar);
  auto done = [&] {
    token.SetText(text);
    token.SetKind(tkComment);
  };
  if (firstChar == u'#' && (forms & cfHash)) {
    ReadToLineEnd(text);
    return done();
  }
  const QChar second = FStream->NextChar();
  if (!FStream->Eof()) {
    const bool dashDash = firstChar == u'-' && second == u'-' && (forms & (cfDashDash | cfDashDashBlank));
    // The stream stands on the second dash here, so BlankOrControlAhead tests the character after
    // the pair.
    const bool lineComment = (dashDash && ((forms & cfDashDash) || BlankOrControlAhead())) ||
                             (firstChar == u'/' && second == u'/' && (forms & cfSlashSlash));
    if (lineComment) {
      text += second;
      ReadToLineEnd(text);
      return done();
    }
    if (firstChar == u'/' && second == u'*' && (forms & cfSlashStar)) {
      text += second;
      ReadToBlockEnd(text, forms & cfNestedBlocks);
      return done();
    }
  }
  // Undoes the reading of the second character, whether it did not fit or the text had ended. The
  // symbol state needs the stream back on firstChar.
  FStream->Back();
  ReadSymbol(firstChar, token);
}

bool TVGCommentState::BlankOrControlAhead() {
  const QChar next = FStream->NextChar();
  // The end of the text counts as a blank, so a closing "--" is still a comment.
  const bool result = FStream->Eof() || next.unicode() <= 32 || next.unicode() == 127;
  FStream->Back();
  return result;
}

void TVGCppCommentState::NextToken(QChar firstChar, IToken& token) {
  ReadComment(firstChar, token, cfSlashSlash | cfSlashStar);
}

// --- Symbols ----------------------------------------------------------------------------------

TZSymbolNode::TZSymbolNode(TZSymbolNode* parent, QChar character) : FCharacter(character), FParent(parent) {}

TZSymbolNode::~TZSymbolNode() = default;

TZSymbolNode* TZSymbolNode::FindChild(QChar character) const {
  for (const auto& child : FChildren)
    if (child->FCharacter == character) return child.get();
  return nullptr;
}

QString TZSymbolNode::GetAncestry() const {
  return (FParent ? FParent->GetAncestry() : QString()) + FCharacter;
}

TZSymbolNode* TZSymbolNode::EnsureChild(QChar character) {
  if (TZSymbolNode* child = FindChild(character)) return child;
  FChildren.push_back(std::make_unique<TZSymbolNode>(this, character));
  return FChildren.back().get();
}

TZSymbolRootNode::TZSymbolRootNode() : TZSymbolNode(nullptr, QChar()) {
  // Children lie in code order, one for each code below 256, which lets FindChild use the code as
  // an index. Each is complete, so a single character from this range is a valid symbol even if
  // nobody added it.
  FChildren.reserve(256);
  for (char16_t code = 0; code < 256; ++code) {
    FChildren.push_back(std::make_unique<TZSymbolNode>(this, QChar(code)));
    FChildren.back()->SetComplete(true);
  }
}

TZSymbolNode* TZSymbolRootNode::FindChild(QChar character) const {
  // Codes from 256 up have no prepared node; NextToken turns this null into a one-character
  // symbol.
  return character.unicode() < 256 ? FChildren[character.unicode()].get() : nullptr;
}

TZSymbolState::TZSymbolState(TVGTokenizer* tokenizer, TWideCharStream* stream)
    : TVGTokenizerState(tokenizer, stream), FRoot(std::make_unique<TZSymbolRootNode>()) {}

TZSymbolState::~TZSymbolState() = default;

void TZSymbolState::AddSymbol(const QString& text) {
  TZSymbolNode* node = FRoot.get();
  for (QChar c : text) node = node->EnsureChild(c);
  // Only the last node is marked, so the prefixes of a longer symbol do not become symbols
  // themselves. An empty text ends on the root and marks nothing.
  if (node != FRoot.get()) node->SetComplete(true);
}

void TZSymbolState::AddSymbols(std::initializer_list<const char*> symbols) {
  for (const char* symbol : symbols) AddSymbol(QLatin1String(symbol));
}

void TZSymbolState::NextToken(QChar firstChar, IToken& token) {
  TZSymbolNode* node = FRoot->FindChild(firstChar);
  if (!node) {
    token.SetText(QString(firstChar));
    token.SetKind(tkSymbol);
    return;
  }
  // Follow the tree as far as the text goes, then fall back to the longest complete symbol.
  for (;;) {
    const QChar c = FStream->NextChar();
    if (FStream->Eof()) break;
    TZSymbolNode* child = node->FindChild(c);
    if (!child) break;
    node = child;
  }
  // The loop stopped on a character that belongs to no symbol or past the end; this puts it back.
  FStream->Back();
  // Stream and node retreat together. If "<=>" were added without "<=", the text "<=a" would go
  // back from "=" to "<". The climb ends at the first character at the latest, whose node is
  // complete.
  while (!node->IsComplete()) {
    FStream->Back();
    node = node->Parent();
  }
  token.SetText(node->GetAncestry());
  token.SetKind(tkSymbol);
}

// --- Whitespace, words, character mode --------------------------------------------------------

void TVGWhitespaceState::NextToken(QChar firstChar, IToken& token) {
  QString text(firstChar);
  // Asked before each step, while the stream is still on the last blank taken, so no step back is
  // needed when it says stop. The Oracle state uses it to leave a final "/" line unread.
  while (!EndsBeforeNext()) {
    const QChar c = ReadNextChar();
    if (FStream->Eof() || FDelimiterAhead || !IsWhitespaceChar(c)) {
      FStream->Back();
      break;
    }
    text += c;
  }
  token.SetText(text);
  token.SetKind(tkWhitespace);
}

bool TVGWordState::IsWordChar(QChar c) const {
  const char16_t u = c.unicode();
  // Dash and apostrophe count inside a generic word, so don't and a-b are single tokens. A
  // dialect's word state can override this set.
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
         u == '\'' || (u >= 192 && u <= 255);
}

void TVGWordState::NextToken(QChar firstChar, IToken& token) {
  // The first character is taken untested, since the tokenizer chose this state for it. Only the
  // characters after it must pass IsWordChar.
  QString text(firstChar);
  for (;;) {
    const QChar c = ReadNextChar();
    if (FStream->Eof() || FDelimiterAhead || !IsWordChar(c)) {
      FStream->Back();
      break;
    }
    text += c;
  }
  token.SetText(text);
  token.SetKind(tkWord);
}

// Takes inline data as one token. Quotes and comments have no meaning here, and delimiters are
// looked for only at line breaks, so one in the middle of a line is plain data.
void TVGCharState::NextToken(QChar firstChar, IToken& token) {
  QString text(firstChar);
  for (;;) {
    const QChar c = FStream->NextChar();
    if (FStream->Eof()) {
      FStream->Back();
      break;
    }
    if (IsLineBreak(c)) {
      // Stop before a line break that begins a delimiter (such as the end-of-data line).
      FStream->Back();
      if (CheckDelimiterAhead()) break;
      // Not a delimiter: steps onto the line break again, which c still holds and which is
      // appended below.
      FStream->Next();
    }
    text += c;
  }
  token.SetText(text);
  token.SetKind(tkUnclassified);
}

// --- Tokenizers -------------------------------------------------------------------------------

void TVGAbstractTokenizer::AddDelimiter(const QString& delimiter) {
  if (!delimiter.isEmpty()) FDelimiters.append(delimiter);
}

void TVGAbstractTokenizer::RemoveDelimiter(const QString& delimiter) {
  // Removes one entry only, so a delimiter added twice stays in force until its second removal.
  FDelimiters.removeOne(delimiter);
}

QString TVGAbstractTokenizer::GetDelimiter(int index) const {
  if (index < 0 || index >= FDelimiters.size()) RaiseListIndexError(index);
  return FDelimiters[index];
}

TVGTokenizer::TVGTokenizer(TWideCharStream* stream, int options)
    : FStream(stream), FOptions(options), FPendingToken(std::make_shared<TZToken>()) {
  VG_ASSERT(stream, "VGTokenizer: the character stream must be assigned");
  // The stream must already stand on its first character when it is passed in, for the first token
  // is chosen by this one.
  FCurrentChar = FStream->Current();
}

TVGTokenizer::~TVGTokenizer() = default;

void TVGTokenizer::EnsureStates() {
  if (FStatesReady) return;
  // States are built on first use because InitStates is virtual and a constructor would not reach
  // a dialect's version. The flag is set first, so a call that comes back here during InitStates
  // returns at once.
  FStatesReady = true;
  FCharState = std::make_unique<TVGCharState>(this, FStream);
  InitStates();
}

TZSymbolState* TVGTokenizer::GetSymbolState() {
  EnsureStates();
  return FSymbolState.get();
}

void TVGTokenizer::SetState(TVGTokenizerState* state, int first, int last) {
  // Codes outside 0 to 255 are cut off. A later call overwrites an earlier one, which is why
  // setups go from broad ranges to single characters.
  for (int code = qMax(first, 0); code <= qMin(last, 255); ++code) FStateTable[size_t(code)] = state;
}

void TVGTokenizer::SetStateFor(TVGTokenizerState* state, const char* characters) {
  // The cast matters where char is signed: a code above 127 would otherwise become a negative
  // number and a wrong index.
  for (const char* c = characters; *c; ++c) FStateTable[size_t(quint8(*c))] = state;
}

void TVGTokenizer::InitStates() {
  MakeStates<TZSymbolState, TVGWhitespaceState, TVGWordState, TVGNumberState, TVGQuoteState,
             TVGCppCommentState>();
  FSymbolState->AddSymbols({"<>", "<=", ">="});

  SetState(FSymbolState.get(), 0, 255);
  SetState(FWhitespaceState.get(), 0, 32);
  SetState(FWordState.get(), 'a', 'z');
  SetState(FWordState.get(), 'A', 'Z');
  SetState(FWordState.get(), 192, 255);
  SetState(FNumberState.get(), '0', '9');
  // A leading minus starts a number here. FillDialectTable does not do this, so in the dialects -5
  // is a symbol followed by a number.
  SetStateFor(FNumberState.get(), "-.");
  SetStateFor(FQuoteState.get(), "\"'");
  SetStateFor(FCommentState.get(), "/");
}

void TVGTokenizer::FillDialectTable(bool upperLatin1Words, const char* extraWordStarts,
                                    const char* quoteStarts, const char* commentStarts) {
  // Resets the complete table, so a dialect's own SetState calls must come after this one. Later
  // entries win here too: a character listed both as a word start and as a quote start ends up
  // with the quote state.
  SetState(FSymbolState.get(), 0, 255);
  SetState(FWhitespaceState.get(), 0, 32);
  SetState(FWordState.get(), 'a', 'z');
  SetState(FWordState.get(), 'A', 'Z');
  SetStateFor(FWordState.get(), "_");
  if (upperLatin1Words) SetState(FWordState.get(), 192, 255);
  SetStateFor(FWordState.get(), extraWordStarts);
  SetState(FNumberState.get(), '0', '9');
  SetStateFor(FNumberState.get(), ".");
  SetStateFor(FQuoteState.get(), quoteStarts);
  SetStateFor(FCommentState.get(), commentStarts);
}

bool TVGTokenizer::BatchSeparatorFits(const QString& delimiter, bool ahead) {
  const bool isWord = std::all_of(delimiter.begin(), delimiter.end(), [](QChar c) {
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
  });
  // A delimiter such as ";" fits anywhere. A word fits only when it is being read itself, not
  // looked for ahead, and only at the start of a line.
  if (!isWord || ahead || !AtLineStart()) return !isWord;
  const int tail = RestOfLineCount();
  if (tail < 0) return false;
  // Tells ReadDelimiter how many more characters belong to the token: 2 for "GO 5", 0 for a bare
  // GO.
  FDelimiterTail = tail;
  return true;
}

bool TVGTokenizer::Eof() {
  return FStream->Eof() || FPendingToken->GetKind() == tkEof;
}

bool TVGTokenizer::DelimiterFits(const QString&, bool) {
  return true;
}

int TVGTokenizer::RestOfLineCount() {
  // Called on the delimiter's last character. Returns the distance to the end of the count, 0 if
  // the rest of the line is blank, or -1 if it holds anything else. For "GO 5" the blank is step 1
  // and the digit step 2, so the result is 2; blanks after the digit do not change it. "GO 5 6"
  // gives -1, as only one count is allowed.
  int steps = 0, countEnd = 0;
  bool blank = true, inDigits = false, digitsDone = false;
  while (!FStream->Eof()) {
    const QChar c = FStream->NextChar();
    ++steps;
    if (FStream->Eof() || IsLineBreak(c)) break;
    if (IsAsciiDigit(c) && !digitsDone) {
      inDigits = true;
      countEnd = steps;
    } else if (c == u' ' || c == u'\t') {
      if (inDigits) digitsDone = true;
      inDigits = false;
    } else {
      blank = false;
      break;
    }
    // Digits must stand apart from the word before them ("GO5" is no separator with a count).
    if (inDigits && steps == 1) {
      blank = false;
      break;
    }
  }
  while (steps-- > 0) FStream->Back();
  return blank ? countEnd : -1;
}

// Looks backwards for the last character that is neither space nor tab. A line break means the
// next token starts a line, anything else means it does not. A text of blanks alone decides
// nothing and keeps the earlier answer, so an indented GO still counts as being at the start of
// its line.
void TVGTokenizer::NoteLineStart(const QString& text) {
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    const QChar c = text[i];
    if (IsLineBreak(c)) {
      FAtLineStart = true;
      return;
    }
    if (c != u' ' && c != u'\t') {
      FAtLineStart = false;
      return;
    }
  }
}

bool TVGTokenizer::ReadDelimiter() {
  const QChar first = FCurrentChar.toUpper();
  // The first delimiter that matches wins, not the longest: if ";" was added before ";;", two
  // single delimiters are read.
  for (const QString& delimiter : FDelimiters) {
    if (delimiter.isEmpty() || delimiter[0].toUpper() != first) continue;
    const int start = CurrentIndex();
    const QString rest = delimiter.mid(1);
    if (!rest.isEmpty() && !FStream->MatchText(rest, false, false)) continue;
    FDelimiterTail = 0;
    if (!DelimiterFits(delimiter, false)) {
      // The match has moved the stream over the rest of the delimiter. Going back the same
      // distance lets the next candidate start from the same character.
      for (qsizetype i = 0; i < rest.size(); ++i) FStream->Back();
      continue;
    }
    // The token carries the delimiter as it was added, not as the script spells it, since letter
    // case may differ.
    QString text = delimiter;
    for (int i = 0; i < FDelimiterTail; ++i) text += FStream->NextChar();
    FDelimiterTail = 0;
    FPendingToken->SetText(text);
    FPendingToken->SetKind(tkDelimiter);
    FPendingToken->SetStartPos(start);
    FPendingToken->SetEndPos(CurrentIndex());
    return true;
  }
  return false;
}

void TVGTokenizer::NextToken(ITokenPtr& token) {
  EnsureStates();
  auto handOut = [&] {
    token = FPendingToken;
    // The caller now owns the old object, so the next token needs one of its own. Advance then
    // moves from this token's last character to the first of the next.
    FPendingToken = std::make_shared<TZToken>();
    Advance();
  };
  for (;;) {
    if (FStream->Eof()) {
      if (FOptions & toNoEofToken) {
        token = std::make_shared<TZToken>();
        return;
      }
      FPendingToken->SetText(QString());
      FPendingToken->SetKind(tkEof);
      FPendingToken->SetStartPos(CurrentIndex());
      FPendingToken->SetEndPos(CurrentIndex());
      return handOut();
    }
    // Special tokens and delimiters go first; otherwise a state would take the character, for
    // instance a ";" as a plain symbol.
    if (ReadSpecialToken() || ReadDelimiter()) {
      NoteLineStart(FPendingToken->GetText());
      return handOut();
    }

    const char16_t code = FCurrentChar.unicode();
    // Character mode overrides the table. Codes from 256 up lie outside the table and are read as
    // words.
    TVGTokenizerState* state = FCharMode    ? FCharState.get()
                               : code < 256 ? FStateTable[code]
                                            : FWordState.get();
    const int start = CurrentIndex();
    if (!state) {
      FPendingToken->SetText((FOptions & toEmptyStatelessChars) ? QString() : QString(FCurrentChar));
      FPendingToken->SetKind(tkUnclassified);
      FPendingToken->SetStartPos(start);
      FPendingToken->SetEndPos(start);
      NoteLineStart(QString(FCurrentChar));
      return handOut();
    }
    state->NextToken(FCurrentChar, *FPendingToken);
    // Must see the text before decoding changes it, and must also run for tokens that are skipped
    // below, because a skipped line break still starts a new line.
    NoteLineStart(FPendingToken->GetText());
    if (FCharMode) {
      // Inline data keeps its place in the text, so that its statement knows where it ends.
      FPendingToken->SetStartPos(start);
      FPendingToken->SetEndPos(CurrentIndex());
      return handOut();
    }

    // FCurrentChar is still the opening quote, as Advance has not run yet, and so tells
    // DecodeString which quotes to remove.
    if (FOptions & toDecodeStrings)
      if (auto* quoteState = dynamic_cast<TVGQuoteState*>(state))
        FPendingToken->SetText(quoteState->DecodeString(FPendingToken->GetText(), FCurrentChar));
    TVGTokenKind kind = FPendingToken->GetKind();
    const bool skip = ((FOptions & toSkipComments) && kind == tkComment) ||
                      ((FOptions & toSkipWhitespace) && kind == tkWhitespace) ||
                      ((FOptions & toUnifyWhitespace) && kind == tkWhitespace && FLastKind == tkWhitespace);
    if (skip) {
      // The pending token is not handed out and is filled again in the next round. FLastKind keeps
      // its value: with comments skipped and whitespace unified, a blank, a comment and another
      // blank give a single space token.
      Advance();
      continue;
    }
    if ((FOptions & toUnifyWhitespace) && kind == tkWhitespace) FPendingToken->SetText(QStringLiteral(" "));
    if ((FOptions & toUnifyNumbers) && (kind == tkFloat || kind == tkInteger || kind == tkHexadecimal)) {
      kind = tkNumber;
      FPendingToken->SetKind(kind);
    }
    FPendingToken->SetStartPos(start);
    // The end is the index of the last character, not the one after it: a two-letter word at 0 has
    // start 0 and end 1.
    FPendingToken->SetEndPos(CurrentIndex());
    FLastKind = kind;
    FLastState = state;
    return handOut();
  }
}

// --- Scanning routines ------------------------------------------------------------------------

bool TokensMatch(TVGAbstractTokenizer& tokenizer, const QStringList& words) {
  bool match = true;
  // Reads on after a mismatch, so the tokenizer moves forward by one token per word whatever the
  // result.
  for (const QString& word : words) {
    ITokenPtr token;
    tokenizer.NextToken(token);
    if (!SameText(token->GetText(), word)) match = false;
  }
  return match;
}

// On success the matching token has been consumed and the next call returns the one after it. On
// failure the whole text has been read.
bool SkipToToken(TVGAbstractTokenizer& tokenizer, const QString& word) {
  while (!tokenizer.Eof()) {
    ITokenPtr token;
    tokenizer.NextToken(token);
    if (SameText(token->GetText(), word)) return true;
  }
  return false;
}

bool SkipToTokenSequence(TVGAbstractTokenizer& tokenizer, const QStringList& words) {
  // An empty sequence is found at once without reading a token; the loop below needs at least one
  // word to compare with.
  if (words.isEmpty()) return true;
  qsizetype matched = 0;
  while (!tokenizer.Eof()) {
    ITokenPtr token;
    tokenizer.NextToken(token);
    if (!SameText(token->GetText(), words[matched]))
      matched = 0;
    else if (++matched == words.size())
      return true;
  }
  return false;
}
