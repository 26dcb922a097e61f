#pragma once
// The tokenizer of the object-grammar parser: cuts a UTF-16 text into a flat list of typed tokens
// held by a root composite token, and walks that list for the parser, passing over white space
// and comments.
//
// The tokenizer is assembled from token readers tried in a fixed order (white space, line
// comments, block comments, quoted texts, numbers, words, multi-character operators, break
// characters). What varies per SQL dialect is configuration: comment starts (set by the parser
// factory), quote pairs, operators and reserved words (set by each grammar's SetupTokenizer).
// Every token also carries the parser's match memo for the symbols tried at it.
//
// Offsets are byte offsets into the UTF-16 text: twice the character index, end exclusive.
// Callers outside the parser compute with them, so they stay bytes although the text is a
// QString here.

#include "uException.h"
#include "uObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TSymbol;
class TToken;
class TCompositeToken;
class TTokenVisitor;
class TTokenizer;

// The virtual constructor of tokens: a token of the class, appended to the parent.
using TTokenClass = TMetaClass<TToken, TCompositeToken*>;

// White space: TAB, LF, VT, FF, CR, SPACE and NO-BREAK SPACE.
bool IsWhiteSpaceChar(QChar c);
// The 21 break characters, in their fixed order: ` ; : = < > ( ) [ ] " ! , . + - * / \ ' ~
// Other punctuation (% | & ^ # @ $ ? { }) can be part of a word.
const QString& BreakChars();
bool IsBreakChar(QChar c);

// --- Tokens -----------------------------------------------------------------------------------

// The parser's memo at one token: the symbols that matched or failed when tried here, keyed by
// symbol text without regard to case, and the terminals that were expected here but failed.
// It refers to symbols of the grammar that matched; the grammar clears it before it frees them.
//
// A token sees a few dozen keys at most, so the memo is a short list searched by a case-folded
// hash of the key: cheaper to fill and to free than a hash table per token.
class TTokenMemo {
 public:
  struct TEntry {
    QString Text;
    size_t Hash;
    TSymbol* Symbol;
    bool Matched;
  };
  // The hash of a text with its case folded, as the lookups compare it.
  static size_t HashText(const QString& text);

  // The entry of the text; none when no symbol of that text was tried here.
  const TEntry* Find(const QString& text, size_t hash) const;
  void Add(const QString& text, size_t hash, TSymbol* symbol, bool matched);

  TSymbol* FindMatched(const QString& text) const;
  bool HasFailed(const QString& text) const;
  void AddMatched(const QString& text, TSymbol* symbol) { Add(text, HashText(text), symbol, true); }
  void AddFailed(const QString& text, TSymbol* symbol) { Add(text, HashText(text), symbol, false); }
  void AddFailedTerminal(TSymbol* terminal) { FFailedTerminals.append(terminal); }
  const QList<TSymbol*>& FailedTerminals() const { return FFailedTerminals; }
  int MatchedCount() const;
  int FailedCount() const { return int(FEntries.size()) - MatchedCount(); }

 private:
  std::vector<TEntry> FEntries;
  QList<TSymbol*> FFailedTerminals;
};

class TToken : public TObject {
  VG_CLASS(TToken, TObject)
 public:
  explicit TToken(TCompositeToken* parent);
  ~TToken() override;

  virtual QString GetText() const { return QString(); }
  virtual void SetText(const QString&) {}
  // A short text for traces and tests.
  virtual QString GetDisplayText() const { return GetText(); }
  virtual int GetEndOffset() const { return FEndOffset; }
  virtual int GetStartOffset() const { return FStartOffset; }
  virtual void Accept(TTokenVisitor& visitor);

  void SetStartOffset(int value) { FStartOffset = value; }
  void SetEndOffset(int value) { FEndOffset = value; }
  TCompositeToken* Parent() const { return FParent; }
  // The number of ancestors.
  int Depth() const;

  // The memo, made on first use.
  TTokenMemo& Memo();
  bool HasMemo() const { return FMemo != nullptr; }
  void ClearMemo() { FMemo.reset(); }

 protected:
  int FStartOffset = 0;
  int FEndOffset = 0;

 private:
  TCompositeToken* FParent;
  std::unique_ptr<TTokenMemo> FMemo;
};

// The end of the text: always the last token of a complete tokenizing.
class TEOFToken : public TToken {
  VG_CLASS(TEOFToken, TToken)
 public:
  using TToken::TToken;
  QString GetDisplayText() const override { return QStringLiteral("EOF"); }
  void Accept(TTokenVisitor& visitor) override;
};

class TCustomTextToken : public TToken {
  VG_CLASS(TCustomTextToken, TToken)
 public:
  using TToken::TToken;
  QString GetText() const override { return FText; }
  void SetText(const QString& value) override { FText = value; }
  void Accept(TTokenVisitor& visitor) override;

 private:
  QString FText;
};

class TReservedWordToken : public TCustomTextToken {
  VG_CLASS(TReservedWordToken, TCustomTextToken)
 public:
  using TCustomTextToken::TCustomTextToken;
};

class TTextToken : public TCustomTextToken {
  VG_CLASS(TTextToken, TCustomTextToken)
 public:
  using TCustomTextToken::TCustomTextToken;
  void Accept(TTokenVisitor& visitor) override;
};

class TQuotedStringToken : public TCustomTextToken {
  VG_CLASS(TQuotedStringToken, TCustomTextToken)
 public:
  using TCustomTextToken::TCustomTextToken;
};

class TQuotedIdentifierToken : public TCustomTextToken {
  VG_CLASS(TQuotedIdentifierToken, TCustomTextToken)
 public:
  using TCustomTextToken::TCustomTextToken;
  void Accept(TTokenVisitor& visitor) override;
};

class TWhiteSpace : public TTextToken {
  VG_CLASS(TWhiteSpace, TTextToken)
 public:
  using TTextToken::TTextToken;
  QString GetDisplayText() const override { return QStringLiteral("Space"); }
  void Accept(TTokenVisitor& visitor) override;
};

class TCommentToken : public TTextToken {
  VG_CLASS(TCommentToken, TTextToken)
 public:
  using TTextToken::TTextToken;
};

class TLineComment : public TCommentToken {
  VG_CLASS(TLineComment, TCommentToken)
 public:
  using TCommentToken::TCommentToken;
};

class TBlockComment : public TCommentToken {
  VG_CLASS(TBlockComment, TCommentToken)
 public:
  using TCommentToken::TCommentToken;
};

class TNumericToken : public TTextToken {
  VG_CLASS(TNumericToken, TTextToken)
 public:
  using TTextToken::TTextToken;
};

class TBreakToken : public TCustomTextToken {
  VG_CLASS(TBreakToken, TCustomTextToken)
 public:
  using TCustomTextToken::TCustomTextToken;
};

class TCompositeOperationToken : public TCustomTextToken {
  VG_CLASS(TCompositeOperationToken, TCustomTextToken)
 public:
  using TCustomTextToken::TCustomTextToken;
};

// A list of child tokens (owned, in text order); the root of a tokenized text has no parent.
class TCompositeToken : public TToken {
  VG_CLASS(TCompositeToken, TToken)
 public:
  explicit TCompositeToken(TCompositeToken* parent = nullptr);
  ~TCompositeToken() override;

  // The concatenation of the children's texts.
  QString GetText() const override;
  // Frees the children and adds one text token holding the text.
  void SetText(const QString& value) override;
  // "(first - last)" with the children's display texts; empty without children.
  QString GetDisplayText() const override;
  int GetEndOffset() const override;
  int GetStartOffset() const override;

  // Creates a token of the class with this token as parent and appends it.
  TToken* AddToken(const TTokenClass& tokenClass);
  template <class T>
  T* AddToken() {
    return static_cast<T*>(AddToken(TTokenClass::Of<T>()));
  }
  void Clear();
  int Count() const { return int(FChildren.size()); }
  TToken* Items(int index) const;
  TToken* First() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TToken* Last() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
  // Drops the memo of every child.
  void ClearMemos();

 private:
  std::vector<std::unique_ptr<TToken>> FChildren;
};

// Every operation forwards to a more general one by default: quoted identifier -> custom text ->
// token; white space -> text -> custom text; EOF -> token.
class TTokenVisitor : public TObject {
  VG_CLASS(TTokenVisitor, TObject)
 public:
  virtual void VisitQuotedIdentifier(TQuotedIdentifierToken* token);
  virtual void VisitToken(TToken*) {}
  virtual void VisitCustomText(TCustomTextToken* token);
  virtual void VisitText(TTextToken* token);
  virtual void VisitWhiteSpace(TWhiteSpace* token);
  virtual void VisitEOF(TEOFToken* token);
};

// --- Configuration lists ----------------------------------------------------------------------

struct TQuotePair {
  QString OpenQuote;
  QString CloseQuote;
};
using TQuotePairs = std::vector<TQuotePair>;

void AddQuotePair(TQuotePairs& list, const QString& openQuote, const QString& closeQuote);
// A pair whose two sides are the same quote.
void AddQuote(TQuotePairs& list, const QString& quote);
// The first pair whose opening or closing text equals the text exactly; none when absent.
const TQuotePair* FindQuotePair(const TQuotePairs& list, const QString& text);
// The other side of the pair the text belongs to (the closing text for an opening text); empty
// when no pair holds the text.
QString GetQuoteCounterpart(const TQuotePairs& list, const QString& text);

// The multi-character operators, tried in list order; an entry without a token class gives a
// TCompositeOperationToken. A longer operator that begins with a shorter one must stand first.
class TCompositeOperators {
 public:
  struct TEntry {
    QString Text;
    TTokenClass TokenClass;
  };
  void Add(const QString& text, const TTokenClass& tokenClass = {});
  void Insert(int index, const QString& text, const TTokenClass& tokenClass = {});
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  const TEntry& Items(int index) const;
  int IndexOf(const QString& text) const;
  QStringList Texts() const;
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<TEntry> FItems;
};

// --- Source feeder ----------------------------------------------------------------------------

// The text being tokenized with a read position (a character index) and a stack of saved
// positions, so readers can peek and put back without copying.
class TSourceFeeder {
 public:
  // Replaces the text and rewinds.
  void SetText(const QString& text);
  const QString& Text() const { return FText; }
  bool Eof() const { return FPosition >= FText.size(); }
  int Position() const { return int(FPosition); }
  // Byte offset of the position in the UTF-16 text.
  int ByteOffset() const { return int(FPosition) * 2; }
  // The character at the position, advancing; NUL at the end.
  QChar ReadChar();
  // The character at the position without advancing; NUL at the end.
  QChar PeekChar(int ahead = 0) const;
  // The character just before the position; NUL at the start.
  QChar PreviousChar() const;
  void Back(int count);
  // Up to count characters (fewer at the end); advances unless only peeking.
  QString Read(int count, bool advance = true);
  // True when the text at the position begins with the text, compared without regard to case.
  bool NextIs(const QString& text) const;
  // The characters up to the first CR or LF, which is consumed with one directly following CR or
  // LF; at the end of the text, the rest.
  QString ReadLine();
  // The characters up to the terminator, which is consumed and returned too when include is set;
  // without a terminator, the rest of the text.
  QString ReadUntil(const QString& terminator, bool include);
  void PushPosition();
  // Restores and drops the last saved position; nothing when none is saved.
  void PopPosition();
  // Drops the last saved position without restoring it.
  void DropPosition();

 private:
  QString FText;
  qsizetype FPosition = 0;
  std::vector<qsizetype> FSaved;
};

// --- Token readers ----------------------------------------------------------------------------

class TTokenReader : public TObject {
  VG_CLASS(TTokenReader, TObject)
 public:
  explicit TTokenReader(TTokenizer* tokenizer) : FTokenizer(tokenizer) {}
  // True when the reader recognises a token at the feeder's position; may move the position.
  virtual bool CanRead(TCompositeToken* root, TSourceFeeder& feeder) = 0;
  // Reads the token, appending it to the root; none when nothing could be read.
  virtual TToken* ReadToken(TCompositeToken* root, TSourceFeeder& feeder) = 0;

  // CanRead with the feeder's position kept.
  bool TryCanRead(TCompositeToken* root, TSourceFeeder& feeder);
  // ReadToken, giving the token its offsets; on failure the position is restored.
  TToken* ReadTokenAt(TCompositeToken* root, TSourceFeeder& feeder);

 protected:
  TTokenizer* FTokenizer;
};

// Declares a reader whose behaviour is its two operations alone.
#define VG_SIMPLE_TOKEN_READER(Name)                                          \
  class Name : public TTokenReader {                                          \
    VG_CLASS(Name, TTokenReader)                                              \
   public:                                                                    \
    using TTokenReader::TTokenReader;                                         \
    bool CanRead(TCompositeToken* root, TSourceFeeder& feeder) override;      \
    TToken* ReadToken(TCompositeToken* root, TSourceFeeder& feeder) override; \
  }

// A run of white space.
VG_SIMPLE_TOKEN_READER(TWhiteSpaceReader);

// A comment from its start text to the end of the line; the token text ends in one LF whatever
// ended the line.
class TLineCommentReader : public TTokenReader {
  VG_CLASS(TLineCommentReader, TTokenReader)
 public:
  TLineCommentReader(TTokenizer* tokenizer, const QString& start);
  bool CanRead(TCompositeToken* root, TSourceFeeder& feeder) override;
  TToken* ReadToken(TCompositeToken* root, TSourceFeeder& feeder) override;
  const QString& Start() const { return FStart; }

 private:
  QString FStart;
};

// A comment from its opening text to its closing text, or to the end of the text.
class TBlockCommentReader : public TTokenReader {
  VG_CLASS(TBlockCommentReader, TTokenReader)
 public:
  TBlockCommentReader(TTokenizer* tokenizer, const QString& openText, const QString& closeText);
  bool CanRead(TCompositeToken* root, TSourceFeeder& feeder) override;
  TToken* ReadToken(TCompositeToken* root, TSourceFeeder& feeder) override;

 private:
  QString FOpen;
  QString FClose;
};

// A group of readers: accepts when one of them accepts (tried in the order added) and reads
// through the one that accepted.
class TCompositeReader : public TTokenReader {
  VG_CLASS(TCompositeReader, TTokenReader)
 public:
  using TTokenReader::TTokenReader;
  ~TCompositeReader() override;
  void Add(std::unique_ptr<TTokenReader> reader);
  void Clear() {
    FReaders.clear();
    FSelected = nullptr;
  }
  int Count() const { return int(FReaders.size()); }
  bool CanRead(TCompositeToken* root, TSourceFeeder& feeder) override;
  TToken* ReadToken(TCompositeToken* root, TSourceFeeder& feeder) override;

 private:
  std::vector<std::unique_ptr<TTokenReader>> FReaders;
  TTokenReader* FSelected = nullptr;
};

// Text in a string or identifier quote pair; a doubled closing quote stays inside.
VG_SIMPLE_TOKEN_READER(TQuotedStringReader);

// Digits with one optional full stop, or hexadecimal after one x (upper-case A to F only).
VG_SIMPLE_TOKEN_READER(TNumberReader);

// Anything up to the next white-space or break character; a reserved word or a text token.
VG_SIMPLE_TOKEN_READER(TWordReader);

// The first entry of the tokenizer's operator list that the text continues with.
VG_SIMPLE_TOKEN_READER(TCompositeOperatorReader);

// One break character.
VG_SIMPLE_TOKEN_READER(TBreakCharReader);

// --- Iterator ---------------------------------------------------------------------------------

// Walks the children of a root token for the parser, passing over white space and comments
// (each switchable). MaxIndex is the highest position ever reached, SetPosition included.
class TTokenIterator : public TObject {
  VG_CLASS(TTokenIterator, TObject)
 public:
  explicit TTokenIterator(TCompositeToken* root);

  // To the first significant token; MaxIndex starts again at 0.
  void First();
  void Next();
  bool Eof() const { return FIndex >= FRoot->Count(); }
  // The token at the position; an assertion failure past the end.
  TToken* Current() const;
  int GetPosition() const { return FIndex; }
  void SetPosition(int position);

  TCompositeToken* Root() const { return FRoot; }
  int MaxIndex() const { return FMaxIndex; }
  bool SkipComments() const { return FSkipComments; }
  void SetSkipComments(bool value) { FSkipComments = value; }
  bool SkipWhiteSpace() const { return FSkipWhiteSpace; }
  void SetSkipWhiteSpace(bool value) { FSkipWhiteSpace = value; }

 private:
  void SkipInsignificant();
  void Reached();

  TCompositeToken* FRoot;
  int FIndex = 0;
  int FMaxIndex = 0;
  bool FSkipComments = true;
  bool FSkipWhiteSpace = true;
};

// --- Tokenizer --------------------------------------------------------------------------------

class TTokenizer : public TObject {
  VG_CLASS(TTokenizer, TObject)
 public:
  TTokenizer();
  ~TTokenizer() override;

  void AddLineComment(const QString& start);
  // No line comments at all (a dialect then adds the ones it has).
  void ClearLineComments() { FLineComments.Clear(); }
  void AddBlockComment(const QString& openText, const QString& closeText);

  // Replaces the root's children (and their memos) with the tokens of the text, ending with a
  // TEOFToken.
  void Tokenize(TCompositeToken* root, const QString& text);
  // A new iterator over the root, on its first significant token.
  std::unique_ptr<TTokenIterator> CreateIterator(TCompositeToken* root) const;

  // Binary search in ReservedWords, which must be sorted without regard to case.
  bool IsReservedWord(const QString& word) const;
  bool IsStringQuote(const QString& text) const;
  bool IsIdentifierQuote(const QString& text) const;
  bool IsQuote(const QString& text) const { return IsStringQuote(text) || IsIdentifierQuote(text); }
  // The counterpart from StringQuotes, or from IdentifierQuotes when the first has none.
  QString GetClosingQuote(const QString& openText) const;
  // The text begins with the opening text of an identifier pair (without regard to case).
  bool StartsWithIdentifierQuote(const QString& text) const;

  TQuotePairs& StringQuotes() { return FStringQuotes; }
  const TQuotePairs& StringQuotes() const { return FStringQuotes; }
  TQuotePairs& IdentifierQuotes() { return FIdentifierQuotes; }
  const TQuotePairs& IdentifierQuotes() const { return FIdentifierQuotes; }
  TCompositeOperators& CompositeOperators() { return FCompositeOperators; }
  const TCompositeOperators& CompositeOperators() const { return FCompositeOperators; }
  // Kept sorted without regard to case by whoever fills it (TGrammar::FillReservedWords).
  QStringList& ReservedWords() { return FReservedWords; }
  const QStringList& ReservedWords() const { return FReservedWords; }

 protected:
  // The next token at the feeder's position, appended to the root; at the end of the text the
  // TEOFToken; none when no reader accepts.
  virtual TToken* NextToken(TCompositeToken* root);

 private:
  TQuotePairs FStringQuotes;
  TQuotePairs FIdentifierQuotes;
  TCompositeOperators FCompositeOperators;
  QStringList FReservedWords;
  TSourceFeeder FFeeder;
  TWhiteSpaceReader FWhiteSpaceReader;
  TCompositeReader FLineComments;
  TCompositeReader FBlockComments;
  TQuotedStringReader FQuotedStringReader;
  TNumberReader FNumberReader;
  TWordReader FWordReader;
  TCompositeOperatorReader FOperatorReader;
  TBreakCharReader FBreakCharReader;
};

using TTokenizerClass = TMetaClass<TTokenizer>;
