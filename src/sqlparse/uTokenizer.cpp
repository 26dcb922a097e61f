/*
 * Splits a text into a flat list of tokens under a root token and walks that list. Tokenize loads
 * the feeder and calls NextToken repeatedly; NextToken offers the position to the readers in a
 * fixed order, and the first that accepts it adds its token to the root. The feeder's position is
 * the state the readers share: a probe leaves it unmoved, a read advances it. Quotes, comments,
 * operators and reserved words must be set before Tokenize. Blanks and comments stay in the list,
 * so token indexes count them, and the iterator skips them.
 */
#include "uTokenizer.h"

#include "uExtractQuotedWideStr.h"

#include <algorithm>
#include <array>

namespace {

bool SameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsDigit(QChar c) {
  return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n';
}

template <class T>
bool Is(const TToken* token) {
  return token && token->InheritsFrom(T::StaticClass());
}

}  // namespace

bool IsWhiteSpaceChar(QChar c) {
  // Tab to carriage return, the space and the no-break space. Other Unicode spaces do not count
  // and so become part of words.
  const char16_t u = c.unicode();
  return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0;
}

const QString& BreakChars() {
  static const QString chars = QStringLiteral("`;:=<>()[]\"!,.+-*/\\'~");
  return chars;
}

bool IsBreakChar(QChar c) {
  // A table for the ASCII range: the test runs for every character of every word.
  static const auto table = [] {
    std::array<bool, 128> t{};
    // The index is not checked: a break character outside ASCII in BreakChars would write past the
    // table.
    for (QChar b : BreakChars()) t[b.unicode()] = true;
    return t;
  }();
  return c.unicode() < 128 && table[c.unicode()];
}

// --- Memo ---------------------------------------------------------------------------------------

size_t TTokenMemo::HashText(const QString& text) {
  size_t hash = 0xcbf29ce484222325ull;
  for (QChar c : text) {
    char16_t u = c.unicode();
    // Case is folded before hashing because Find rejects an entry on its hash before it compares
    // the texts: "Select" and "SELECT" must give the same hash. The ASCII branch spares the common
    // case the Unicode lookup.
    if (u >= 'A' && u <= 'Z')
      u = char16_t(u + ('a' - 'A'));
    else if (u >= 0x80)
      u = QChar::toCaseFolded(u);
    hash = (hash ^ u) * 0x100000001b3ull;
  }
  return hash;
}

const TTokenMemo::TEntry* TTokenMemo::Find(const QString& text, size_t hash) const {
  // The hash must be HashText of the same text. The result points into FEntries, so a later Add
  // may invalidate it.
  for (const TEntry& entry : FEntries)
    if (entry.Hash == hash && entry.Text.compare(text, Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

void TTokenMemo::Add(const QString& text, size_t hash, TSymbol* symbol, bool matched) {
  if (FEntries.empty()) FEntries.reserve(8);
  // Nothing checks for an entry with the same text; Find returns the earliest one, so a second Add
  // for a text has no effect on lookups.
  FEntries.push_back({text, hash, symbol, matched});
}

TSymbol* TTokenMemo::FindMatched(const QString& text) const {
  const TEntry* entry = Find(text, HashText(text));
  // Null both for a text that was never tried and for one that failed; HasFailed tells the two
  // apart.
  return entry && entry->Matched ? entry->Symbol : nullptr;
}

bool TTokenMemo::HasFailed(const QString& text) const {
  const TEntry* entry = Find(text, HashText(text));
  return entry && !entry->Matched;
}

int TTokenMemo::MatchedCount() const {
  return int(std::count_if(FEntries.begin(), FEntries.end(), [](const TEntry& e) { return e.Matched; }));
}

// --- Tokens -------------------------------------------------------------------------------------

TToken::TToken(TCompositeToken* parent) : FParent(parent) {}

TToken::~TToken() = default;

void TToken::Accept(TTokenVisitor& visitor) {
  visitor.VisitToken(this);
}

int TToken::Depth() const {
  int depth = 0;
  for (const TToken* p = FParent; p; p = p->Parent()) ++depth;
  return depth;
}

TTokenMemo& TToken::Memo() {
  // Created on first use, so a token at which nothing is ever looked up carries no memo.
  if (!FMemo) FMemo = std::make_unique<TTokenMemo>();
  return *FMemo;
}

void TEOFToken::Accept(TTokenVisitor& visitor) {
  visitor.VisitEOF(this);
}

void TCustomTextToken::Accept(TTokenVisitor& visitor) {
  visitor.VisitCustomText(this);
}

void TTextToken::Accept(TTokenVisitor& visitor) {
  visitor.VisitText(this);
}

void TQuotedIdentifierToken::Accept(TTokenVisitor& visitor) {
  visitor.VisitQuotedIdentifier(this);
}

void TWhiteSpace::Accept(TTokenVisitor& visitor) {
  visitor.VisitWhiteSpace(this);
}

TCompositeToken::TCompositeToken(TCompositeToken* parent) : TToken(parent) {}

TCompositeToken::~TCompositeToken() = default;

QString TCompositeToken::GetText() const {
  QString text;
  for (const auto& child : FChildren) text += child->GetText();
  return text;
}

void TCompositeToken::SetText(const QString& value) {
  // Destroys the former children, so pointers to them become invalid. The new text child gets no
  // offsets here.
  Clear();
  AddToken<TTextToken>()->SetText(value);
}

QString TCompositeToken::GetDisplayText() const {
  if (FChildren.empty()) return QString();
  return QStringLiteral("(%1 - %2)").arg(First()->GetDisplayText(), Last()->GetDisplayText());
}

int TCompositeToken::GetEndOffset() const {
  // With children the span is derived from the first and the last of them; the composite's own
  // offsets count only while it is empty.
  return FChildren.empty() ? FEndOffset : Last()->GetEndOffset();
}

int TCompositeToken::GetStartOffset() const {
  return FChildren.empty() ? FStartOffset : First()->GetStartOffset();
}

TToken* TCompositeToken::AddToken(const TTokenClass& tokenClass) {
  // The list owns the token through a smart pointer, so the returned address stays valid as the
  // list grows, until Clear or the composite's end.
  FChildren.emplace_back(tokenClass.Create(this));
  return FChildren.back().get();
}

void TCompositeToken::Clear() {
  FChildren.clear();
}

TToken* TCompositeToken::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FChildren[size_t(index)].get();
}

void TCompositeToken::ClearMemos() {
  for (const auto& child : FChildren) child->ClearMemo();
}

void TTokenVisitor::VisitQuotedIdentifier(TQuotedIdentifierToken* token) {
  // Each default passes the token to a more general operation, so a visitor that overrides only
  // VisitToken still receives these kinds. Quoted identifiers go straight to VisitCustomText and
  // never reach VisitText, unlike blanks.
  VisitCustomText(token);
}

void TTokenVisitor::VisitCustomText(TCustomTextToken* token) {
  VisitToken(token);
}

void TTokenVisitor::VisitText(TTextToken* token) {
  VisitCustomText(token);
}

void TTokenVisitor::VisitWhiteSpace(TWhiteSpace* token) {
  VisitText(token);
}

void TTokenVisitor::VisitEOF(TEOFToken* token) {
  VisitToken(token);
}

// --- Configuration lists ----------------------------------------------------------------------

void AddQuotePair(TQuotePairs& list, const QString& openQuote, const QString& closeQuote) {
  list.push_back({openQuote, closeQuote});
}

void AddQuote(TQuotePairs& list, const QString& quote) {
  AddQuotePair(list, quote, quote);
}

const TQuotePair* FindQuotePair(const TQuotePairs& list, const QString& text) {
  // Either half of a pair finds it, and the first pair in the list wins.
  for (const TQuotePair& pair : list)
    if (pair.OpenQuote == text || pair.CloseQuote == text) return &pair;
  return nullptr;
}

QString GetQuoteCounterpart(const TQuotePairs& list, const QString& text) {
  const TQuotePair* pair = FindQuotePair(list, text);
  if (!pair) return QString();
  // For a pair "[" and "]", "[" gives "]" and "]" gives "[". When both halves are equal the text
  // itself comes back. An unknown quote gives an empty string, on which GetClosingQuote relies.
  return pair->OpenQuote == text ? pair->CloseQuote : pair->OpenQuote;
}

void TCompositeOperators::Add(const QString& text, const TTokenClass& tokenClass) {
  FItems.push_back({text, tokenClass});
}

void TCompositeOperators::Insert(int index, const QString& text, const TTokenClass& tokenClass) {
  // An index equal to Count is allowed and appends. The place matters, since the operator reader
  // takes the first entry that fits.
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  FItems.insert(FItems.begin() + index, {text, tokenClass});
}

const TCompositeOperators::TEntry& TCompositeOperators::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)];
}

int TCompositeOperators::IndexOf(const QString& text) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(FItems[size_t(i)].Text, text)) return i;
  return -1;
}

QStringList TCompositeOperators::Texts() const {
  QStringList texts;
  for (const TEntry& entry : FItems) texts << entry.Text;
  return texts;
}

// --- Source feeder ------------------------------------------------------------------------------

void TSourceFeeder::SetText(const QString& text) {
  FText = text;
  FPosition = 0;
  // Positions saved for the former text would be meaningless in the new one.
  FSaved.clear();
}

QChar TSourceFeeder::ReadChar() {
  // At the end a null character comes back and the position stays, so callers that must tell the
  // end from a character test Eof.
  if (Eof()) return QChar();
  return FText.at(FPosition++);
}

QChar TSourceFeeder::PeekChar(int ahead) const {
  const qsizetype at = FPosition + ahead;
  return at < FText.size() ? FText.at(at) : QChar();
}

QChar TSourceFeeder::PreviousChar() const {
  return FPosition > 0 ? FText.at(FPosition - 1) : QChar();
}

void TSourceFeeder::Back(int count) {
  // Going back further than the start stops at 0.
  FPosition = std::max<qsizetype>(0, FPosition - count);
}

QString TSourceFeeder::Read(int count, bool advance) {
  const QString part = FText.mid(FPosition, count);
  // Advances by what was really read, which is less than count near the end, so the position never
  // passes the text's size.
  if (advance) FPosition += part.size();
  return part;
}

bool TSourceFeeder::NextIs(const QString& text) const {
  // An empty text must not match: startsWith would accept it everywhere, and an operator with an
  // empty text would then yield tokens without advancing, so Tokenize would never end.
  return !text.isEmpty() && QStringView(FText).mid(FPosition).startsWith(text, Qt::CaseInsensitive);
}

QString TSourceFeeder::ReadLine() {
  const qsizetype start = FPosition;
  while (!Eof() && !IsLineBreak(FText.at(FPosition))) ++FPosition;
  const QString line = FText.mid(start, FPosition - start);
  if (!Eof()) {
    ++FPosition;
    if (!Eof() && IsLineBreak(FText.at(FPosition))) ++FPosition;
  }
  return line;
}

QString TSourceFeeder::ReadUntil(const QString& terminator, bool include) {
  const qsizetype start = FPosition;
  const qsizetype found = terminator.isEmpty() ? -1 : FText.indexOf(terminator, FPosition);
  if (found < 0) {
    // Without a terminator, everything up to the end is taken; this is how an unclosed comment or
    // string ends.
    FPosition = FText.size();
  } else {
    FPosition = include ? found + terminator.size() : found;
  }
  return FText.mid(start, FPosition - start);
}

void TSourceFeeder::PushPosition() {
  // Saved positions form a stack, so probes can nest. Every push needs one PopPosition, which
  // returns to the place, or one DropPosition, which keeps the current one.
  FSaved.push_back(FPosition);
}

void TSourceFeeder::PopPosition() {
  if (FSaved.empty()) return;
  FPosition = FSaved.back();
  FSaved.pop_back();
}

void TSourceFeeder::DropPosition() {
  if (!FSaved.empty()) FSaved.pop_back();
}

// --- Token readers ------------------------------------------------------------------------------

bool TTokenReader::TryCanRead(TCompositeToken* root, TSourceFeeder& feeder) {
  feeder.PushPosition();
  // CanRead may move the feeder freely, since the position is restored whatever it answers.
  const bool result = CanRead(root, feeder);
  feeder.PopPosition();
  return result;
}

TToken* TTokenReader::ReadTokenAt(TCompositeToken* root, TSourceFeeder& feeder) {
  const int start = feeder.ByteOffset();
  feeder.PushPosition();
  TToken* token = ReadToken(root, feeder);
  if (!token) {
    feeder.PopPosition();
    return nullptr;
  }
  feeder.DropPosition();
  // Offsets come from the feeder and not from the token's text, because a reader may store a text
  // that differs from the source, as the line comment reader does. For "AB CD" the second word
  // gets 6 and 10 in bytes, characters 3 to 5.
  token->SetStartOffset(start);
  token->SetEndOffset(feeder.ByteOffset());
  return token;
}

bool TWhiteSpaceReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  return !feeder.Eof() && IsWhiteSpaceChar(feeder.PeekChar());
}

TToken* TWhiteSpaceReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  // The whole run of blanks becomes one token.
  const int start = feeder.Position();
  while (!feeder.Eof() && IsWhiteSpaceChar(feeder.PeekChar())) feeder.ReadChar();
  TToken* token = root->AddToken<TWhiteSpace>();
  token->SetText(feeder.Text().mid(start, feeder.Position() - start));
  return token;
}

TLineCommentReader::TLineCommentReader(TTokenizer* tokenizer, const QString& start)
    : TTokenReader(tokenizer), FStart(start) {}

bool TLineCommentReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  return feeder.NextIs(FStart);
}

TToken* TLineCommentReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  QString text = feeder.Read(int(FStart.size()));
  text += feeder.ReadLine();
  // ReadLine leaves the line break out, so one line feed is added, even at the end of the text.
  // Without it, joining the token texts would pull the next token into the comment.
  text += u'\n';
  TToken* token = root->AddToken<TLineComment>();
  token->SetText(text);
  return token;
}

TBlockCommentReader::TBlockCommentReader(TTokenizer* tokenizer, const QString& openText,
                                         const QString& closeText)
    : TTokenReader(tokenizer), FOpen(openText), FClose(closeText) {}

bool TBlockCommentReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  return feeder.NextIs(FOpen);
}

TToken* TBlockCommentReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  QString text = feeder.Read(int(FOpen.size()));
  text += feeder.ReadUntil(FClose, true);
  TToken* token = root->AddToken<TBlockComment>();
  token->SetText(text);
  return token;
}

TCompositeReader::~TCompositeReader() = default;

void TCompositeReader::Add(std::unique_ptr<TTokenReader> reader) {
  FReaders.push_back(std::move(reader));
}

bool TCompositeReader::CanRead(TCompositeToken* root, TSourceFeeder& feeder) {
  // A choice left from an earlier probe must not survive a failing one, or ReadToken would use the
  // wrong reader.
  FSelected = nullptr;
  for (const auto& reader : FReaders) {
    if (reader->TryCanRead(root, feeder)) {
      FSelected = reader.get();
      return true;
    }
  }
  return false;
}

TToken* TCompositeReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  // Normally the probe has just chosen the reader. The choice serves for one read only; a read
  // without a probe makes its own here.
  if (!FSelected && !TryCanRead(root, feeder)) return nullptr;
  TTokenReader* reader = FSelected;
  FSelected = nullptr;
  return reader->ReadToken(root, feeder);
}

namespace {

// The length of the dollar-quoted string at the feeder's position; 0 when none begins there.
int DollarQuotedLength(const TSourceFeeder& feeder) {
  // Tested first because the stream is built from the whole rest of the text, which would be
  // costly at every other quote character.
  if (feeder.PeekChar() != u'$') return 0;
  TWideStringCharStream stream(feeder.Text().mid(feeder.Position()));
  QString text;
  return ReadDollarQuotedStr(stream, text) ? int(text.size()) : 0;
}

}  // namespace

bool TQuotedStringReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  if (feeder.Eof() || !FTokenizer->IsQuote(QString(feeder.PeekChar()))) return false;
  // A "$" quote (PostgreSQL) opens only a whole dollar-quoted string; else it is part of a word.
  return feeder.PeekChar() != u'$' || DollarQuotedLength(feeder) > 0;
}

TToken* TQuotedStringReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  if (const int length = DollarQuotedLength(feeder); length > 0) {
    // Its body, "$" and ";" included, is the literal's text: one quoted identifier token, so
    // that it is written as it stands.
    TToken* token = root->AddToken<TQuotedIdentifierToken>();
    token->SetText(feeder.Read(length));
    return token;
  }
  QString text(feeder.ReadChar());
  // Taken from the opening quote alone, which CanRead has found among the configured quotes.
  const QString closing = FTokenizer->GetClosingQuote(text);
  for (;;) {
    text += feeder.ReadUntil(closing, true);
    // A doubled closing quote is part of the text.
    if (feeder.Eof() || !feeder.NextIs(closing)) break;
    // For 'it''s' the first pass reads up to the second apostrophe, the third is added here, and
    // the next pass reads on to the last one. The doubled quote stays doubled in the token's text.
    text += feeder.Read(int(closing.size()));
  }
  // The identifier quotes decide the class, so a character configured as both kinds of quote gives
  // a quoted identifier.
  TToken* token = FTokenizer->StartsWithIdentifierQuote(text)
                      ? static_cast<TToken*>(root->AddToken<TQuotedIdentifierToken>())
                      : root->AddToken<TQuotedStringToken>();
  token->SetText(text);
  return token;
}

bool TNumberReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  const QChar c = feeder.PeekChar();
  // A point begins a number only before a digit: ".5" is a number, while the point in "a.b" is
  // left to the break character reader. A sign is never part of the number.
  return IsDigit(c) || (c == u'.' && IsDigit(feeder.PeekChar(1)));
}

TToken* TNumberReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  const int start = feeder.Position();
  bool hex = false;
  bool fraction = false;
  while (!feeder.Eof()) {
    const QChar c = feeder.PeekChar();
    const char16_t u = c.unicode();
    if ((u == 'x' || u == 'X') && !hex) {
      hex = true;
    } else if (u == '.' && !fraction) {
      fraction = true;
    } else if (!IsDigit(c) && !(hex && u >= 'A' && u <= 'F')) {
      break;
    }
    feeder.ReadChar();
  }
  TToken* token = root->AddToken<TNumericToken>();
  token->SetText(feeder.Text().mid(start, feeder.Position() - start));
  return token;
}

bool TWordReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  // Needed because PeekChar returns a null character at the end, which is neither a blank nor a
  // break character and would pass as a word.
  if (feeder.Eof()) return false;
  const QChar c = feeder.PeekChar();
  return !IsWhiteSpaceChar(c) && !IsBreakChar(c);
}

TToken* TWordReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  const int start = feeder.Position();
  while (!feeder.Eof()) {
    const QChar c = feeder.PeekChar();
    // Everything else belongs to the word, digits included, so "COL_1$" is one token even when "$"
    // is a quote: quotes are looked for only where a token begins.
    if (IsWhiteSpaceChar(c) || IsBreakChar(c)) break;
    feeder.ReadChar();
  }
  const QString word = feeder.Text().mid(start, feeder.Position() - start);
  TToken* token = FTokenizer->IsReservedWord(word)
                      ? static_cast<TToken*>(root->AddToken<TReservedWordToken>())
                      : root->AddToken<TTextToken>();
  token->SetText(word);
  return token;
}

bool TCompositeOperatorReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  for (const auto& entry : FTokenizer->CompositeOperators())
    if (feeder.NextIs(entry.Text)) return true;
  return false;
}

TToken* TCompositeOperatorReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  // The first entry that fits wins, not the longest. With "<=" listed before "<=>", the text "<=>"
  // would be split, so longer operators must come first.
  for (const auto& entry : FTokenizer->CompositeOperators()) {
    if (!feeder.NextIs(entry.Text)) continue;
    TToken* token =
        entry.TokenClass ? root->AddToken(entry.TokenClass) : root->AddToken<TCompositeOperationToken>();
    // The text is taken from the source, so it keeps the spelling used there and not that of the
    // entry.
    token->SetText(feeder.Read(int(entry.Text.size())));
    return token;
  }
  return nullptr;
}

bool TBreakCharReader::CanRead(TCompositeToken*, TSourceFeeder& feeder) {
  return !feeder.Eof() && IsBreakChar(feeder.PeekChar());
}

TToken* TBreakCharReader::ReadToken(TCompositeToken* root, TSourceFeeder& feeder) {
  TToken* token = root->AddToken<TBreakToken>();
  token->SetText(QString(feeder.ReadChar()));
  return token;
}

// --- Iterator -----------------------------------------------------------------------------------

TTokenIterator::TTokenIterator(TCompositeToken* root) : FRoot(root) {
  VG_ASSERT(root, "token iterator without a root");
  First();
}

void TTokenIterator::First() {
  FIndex = 0;
  // First also forgets the furthest index reached; SetPosition does not.
  FMaxIndex = 0;
  SkipInsignificant();
}

void TTokenIterator::Next() {
  ++FIndex;
  SkipInsignificant();
}

TToken* TTokenIterator::Current() const {
  VG_ASSERT(!Eof(), "token iterator past the end");
  return FRoot->Items(FIndex);
}

void TTokenIterator::SetPosition(int position) {
  // No blanks are skipped here, so the position should be one the iterator has already stood on,
  // such as one saved before an attempt.
  FIndex = position;
  Reached();
}

void TTokenIterator::SkipInsignificant() {
  while (!Eof()) {
    const TToken* token = FRoot->Items(FIndex);
    // Each kind is skipped only while its flag is set. The loop is needed because blanks and
    // comments can alternate.
    if ((FSkipWhiteSpace && Is<TWhiteSpace>(token)) || (FSkipComments && Is<TCommentToken>(token)))
      ++FIndex;
    else
      break;
  }
  Reached();
}

void TTokenIterator::Reached() {
  // Going back does not lower the mark: after reaching index 7 and returning to 2 it is still 7.
  FMaxIndex = std::max(FMaxIndex, FIndex);
}

// --- Tokenizer ----------------------------------------------------------------------------------

TTokenizer::TTokenizer()
    : FWhiteSpaceReader(this),
      FLineComments(this),
      FBlockComments(this),
      FQuotedStringReader(this),
      FNumberReader(this),
      FWordReader(this),
      FOperatorReader(this),
      FBreakCharReader(this) {}

TTokenizer::~TTokenizer() = default;

void TTokenizer::AddLineComment(const QString& start) {
  FLineComments.Add(std::make_unique<TLineCommentReader>(this, start));
}

void TTokenizer::AddBlockComment(const QString& openText, const QString& closeText) {
  FBlockComments.Add(std::make_unique<TBlockCommentReader>(this, openText, closeText));
}

void TTokenizer::Tokenize(TCompositeToken* root, const QString& text) {
  VG_ASSERT(root, "tokenizing without a root token");
  FFeeder.SetText(text);
  // Frees the tokens of the former text, so iterators and token pointers into this root must no
  // longer be used.
  root->Clear();
  for (;;) {
    const TToken* token = NextToken(root);
    // The end-of-text token is already in the root when the loop stops, so an empty text still
    // yields one token.
    if (!token || Is<TEOFToken>(token)) break;
  }
  // Lets go of the text, which the tokens no longer need.
  FFeeder.SetText(QString());
}

std::unique_ptr<TTokenIterator> TTokenizer::CreateIterator(TCompositeToken* root) const {
  return std::make_unique<TTokenIterator>(root);
}

TToken* TTokenizer::NextToken(TCompositeToken* root) {
  if (FFeeder.Eof()) {
    // The end token has no width: both offsets are the end of the text.
    TToken* token = root->AddToken<TEOFToken>();
    token->SetStartOffset(FFeeder.ByteOffset());
    token->SetEndOffset(FFeeder.ByteOffset());
    return token;
  }
  TTokenReader* const readers[] = {&FWhiteSpaceReader, &FLineComments, &FBlockComments,  &FQuotedStringReader,
                                   &FNumberReader,     &FWordReader,   &FOperatorReader, &FBreakCharReader};
  // The order decides. Comments come before operators and break characters, or "--" would be two
  // minus signs; quotes come before break characters, which include them; numbers come before
  // words, which would accept digits. Words precede operators, so an operator is recognised only
  // if it begins with a break character.
  for (TTokenReader* reader : readers)
    if (reader->TryCanRead(root, FFeeder)) return reader->ReadTokenAt(root, FFeeder);
  // The blank, word and break character readers together accept every character, so this is only a
  // guard; Tokenize would stop on it.
  return nullptr;
}

bool TTokenizer::IsReservedWord(const QString& word) const {
  const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  // Requires the list to be sorted by this same comparison, as FillReservedWords delivers it; in
  // any other order words could be missed.
  return std::binary_search(FReservedWords.begin(), FReservedWords.end(), word, less);
}

bool TTokenizer::IsStringQuote(const QString& text) const {
  return FindQuotePair(FStringQuotes, text) != nullptr;
}

bool TTokenizer::IsIdentifierQuote(const QString& text) const {
  return FindQuotePair(FIdentifierQuotes, text) != nullptr;
}

QString TTokenizer::GetClosingQuote(const QString& openText) const {
  const QString closing = GetQuoteCounterpart(FStringQuotes, openText);
  // String quotes take precedence; the identifier quotes are asked only when the text is no string
  // quote.
  return closing.isEmpty() ? GetQuoteCounterpart(FIdentifierQuotes, openText) : closing;
}

bool TTokenizer::StartsWithIdentifierQuote(const QString& text) const {
  for (const TQuotePair& pair : FIdentifierQuotes)
    if (!pair.OpenQuote.isEmpty() && text.startsWith(pair.OpenQuote, Qt::CaseInsensitive)) return true;
  return false;
}
