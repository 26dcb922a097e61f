#pragma once
// The script tokenizer: cuts SQL script text into tokens for the statement splitter and for the
// small DDL scanners of the server modules.
//
// A character-class state machine: a table maps each character code below 256 to a state, and
// the state chosen by the first character of a token reads the whole token (characters from 256
// up start a word). The dialect tokenizers replace states and table entries. Besides the states
// the tokenizer knows a list of statement delimiters, recognised wherever a token could begin,
// and a character mode that returns whole stretches of lines (inline COPY data).
//
// Positions are 0-based character indexes into the stream's text; a token's end is the index of
// its last character. States read from the stream's current character (the token's first) and
// leave the stream on the token's last character.

#include "WideCharStream.h"
#include "uException.h"
#include "uObject.h"
#include "uWideStringBuilder.h"

#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

// The kinds of tokens; the values are stored by callers, so they keep their numbers.
enum TVGTokenKind : quint8 {
  tkUnclassified = 0,
  tkEof = 1,
  tkFloat = 2,
  tkInteger = 3,
  tkHexadecimal = 4,
  tkNumber = 5,
  tkSymbol = 6,
  tkQuoted = 7,
  tkWord = 9,
  tkWhitespace = 11,
  tkComment = 12,
  tkDelimiter = 14,
};

// Tokenizer options (a bit set). The statement splitter uses none; the DDL scanners use
// toSkipWhitespace | toSkipComments.
enum : int {
  toEmptyStatelessChars = 1,  // a character without a state gives an empty unclassified token
  toSkipWhitespace = 2,
  toSkipComments = 4,
  toNoEofToken = 8,        // at the end the caller receives an empty unclassified token
  toUnifyWhitespace = 16,  // runs of whitespace tokens become one token " "
  toUnifyNumbers = 32,     // float, integer and hexadecimal tokens become tkNumber
  toDecodeStrings = 64,    // quoted tokens are replaced by their quote state's DecodeString
};

// Raised by script runners around tokenizing; the splitter raises it for a delimiter command
// that names no delimiter.
VG_DECLARE_EXCEPTION(EVGTokenizerException, Exception);

class IToken {
 public:
  virtual ~IToken() = default;
  virtual int GetEndPos() const = 0;
  virtual int GetStartPos() const = 0;
  virtual TVGTokenKind GetKind() const = 0;
  virtual QString GetText() const = 0;
  virtual void SetEndPos(int value) = 0;
  virtual void SetStartPos(int value) = 0;
  virtual void SetKind(TVGTokenKind value) = 0;
  virtual void SetText(const QString& value) = 0;
};

using ITokenPtr = std::shared_ptr<IToken>;

class TZToken : public IToken {
 public:
  int GetEndPos() const override { return FEndPos; }
  int GetStartPos() const override { return FStartPos; }
  TVGTokenKind GetKind() const override { return FKind; }
  QString GetText() const override { return FText; }
  void SetEndPos(int value) override { FEndPos = value; }
  void SetStartPos(int value) override { FStartPos = value; }
  void SetKind(TVGTokenKind value) override { FKind = value; }
  void SetText(const QString& value) override { FText = value; }

 private:
  int FEndPos = 0;
  int FStartPos = 0;
  TVGTokenKind FKind = tkUnclassified;
  QString FText;
};

class TTokenList : public TObject {
  VG_CLASS(TTokenList, TObject)
 public:
  virtual ITokenPtr GetToken(int index) const;
  virtual void Add(const ITokenPtr& token);
  virtual void Clear();
  virtual int GetCount() const;
  // Clears, then adds every token of the other list in order.
  void CopyFrom(const TTokenList& list);
  // Keeps the last count tokens only.
  void KeepLast(int count);

 private:
  std::vector<ITokenPtr> FTokens;
};

// The statement splitter's accumulator: keeps no tokens, only their concatenated text, the start
// of the first and the end of the last token added. It always reports one token.
class TFailTokenList : public TTokenList {
  VG_CLASS(TFailTokenList, TTokenList)
 public:
  TFailTokenList();
  ITokenPtr GetToken(int index) const override;
  void Add(const ITokenPtr& token) override;
  // Empties the text and forgets the start; the end keeps its value.
  void Clear() override;
  int GetCount() const override { return 1; }

 private:
  int FStart = -1;
  int FEnd = 0;
  TWideStringBuilder FBuilder;
};

class TVGTokenizer;
class TZSymbolState;

// The base of the character states.
class TVGTokenizerState : public TObject {
  VG_CLASS(TVGTokenizerState, TObject)
 public:
  TVGTokenizerState(TVGTokenizer* tokenizer, TWideCharStream* stream);
  // True when the state stops a token before a delimiter (see ReadNextChar).
  virtual bool ChecksDelimiters() const { return false; }
  // Reads one token whose first character, the stream's current one, is firstChar; sets the
  // token's text and kind and leaves the stream on the token's last character.
  virtual void NextToken(QChar firstChar, IToken& token) = 0;

  // True when one of the tokenizer's delimiters (case kept) begins right after the current
  // character; the stream position is kept.
  bool CheckDelimiterAhead();
  // Sets the delimiter-ahead flag (when the state checks delimiters), then moves on and returns
  // the new current character.
  QChar ReadNextChar();

 protected:
  // Hands the token, from its first character on, to the tokenizer's symbol state.
  void ReadSymbol(QChar firstChar, IToken& token);
  // The character before the current one, stepped back count characters (NUL before the start);
  // the stream position is kept.
  QChar CharBefore(int count);

  TVGTokenizer* FTokenizer;
  TWideCharStream* FStream;
  bool FDelimiterAhead = false;
};

class TVGNumberState : public TVGTokenizerState {
  VG_CLASS(TVGNumberState, TVGTokenizerState)
 public:
  using TVGTokenizerState::TVGTokenizerState;
  // An optional "-", digits, an optional "." and digits; a lone "-" or "." is a symbol.
  void NextToken(QChar firstChar, IToken& token) override;

 protected:
  // The dialects' form: digits with an optional fraction and exponent, or a fraction alone; with
  // allowHex also 0x followed by hexadecimal digits. Stops before a delimiter when the state
  // checks delimiters.
  void ReadDialectNumber(QChar firstChar, IToken& token, bool allowHex);

 private:
  // Takes digits (or hexadecimal digits) after the current character into text.
  void TakeDigits(QString& text, bool hex);
};

class TVGQuoteState : public TVGTokenizerState {
  VG_CLASS(TVGQuoteState, TVGTokenizerState)
 public:
  using TVGTokenizerState::TVGTokenizerState;
  // Up to and including the next opening-quote character, or to the end of the text (no closing
  // quote is added then).
  void NextToken(QChar firstChar, IToken& token) override;
  virtual QString EncodeString(const QString& text, QChar quoteChar) const;
  virtual QString DecodeString(const QString& text, QChar quoteChar) const;

 protected:
  // Appends the characters after the current one up to and including closeChar. A doubled
  // closeChar is part of the text when doubling is set; a backslash escapes the next character
  // when escapes is set. False when the text ended first (the stream then stands on the last
  // character).
  bool ReadQuoted(QString& text, QChar closeChar, bool doubling, bool escapes);
  // The token from firstChar up to closeChar read by ReadQuoted: a name (kind word) when isName,
  // else a string (kind quoted).
  void ReadQuotedToken(QChar firstChar, IToken& token, QChar closeChar, bool doubling, bool escapes,
                       bool isName);
};

class TVGCommentState : public TVGTokenizerState {
  VG_CLASS(TVGCommentState, TVGTokenizerState)
 public:
  using TVGTokenizerState::TVGTokenizerState;
  // A line comment from the first character.
  void NextToken(QChar firstChar, IToken& token) override;

 protected:
  // The comment forms a dialect knows. cfNestedBlocks: a "/*" inside a block comment opens a
  // block of its own that needs its own "*/" (PostgreSQL, MS SQL), so a commented-out block
  // that holds a comment stays one comment. cfDashDashBlank: "--" opens a comment only when a
  // blank or a control character (or the end of the text) follows it (MySQL).
  enum : unsigned {
    cfDashDash = 1,
    cfSlashSlash = 2,
    cfSlashStar = 4,
    cfHash = 8,
    cfNestedBlocks = 16,
    cfDashDashBlank = 32
  };
  // Reads the comment that begins at firstChar in one of the forms, or hands the character to
  // the symbol state when none begins there.
  void ReadComment(QChar firstChar, IToken& token, unsigned forms);
  // Appends the characters after the current one up to (not including) CR, LF or the end.
  void ReadToLineEnd(QString& text);
  // Appends the characters after the current one up to and including the "*/" that closes the
  // comment, or to the end; with nested, each inner "/*" needs a "*/" of its own.
  void ReadToBlockEnd(QString& text, bool nested = false);
  // True when the character after the current one is a blank or a control character, or the
  // text ends there; the stream position is kept.
  bool BlankOrControlAhead();
};

// "/*" to "*/" and "//" to the end of the line; any other "/" is a symbol.
class TVGCppCommentState : public TVGCommentState {
  VG_CLASS(TVGCppCommentState, TVGCommentState)
 public:
  using TVGCommentState::TVGCommentState;
  void NextToken(QChar firstChar, IToken& token) override;
};

// A node of the symbol tree: one character of one or more symbols.
class TZSymbolNode : public TObject {
  VG_CLASS(TZSymbolNode, TObject)
 public:
  TZSymbolNode(TZSymbolNode* parent, QChar character);
  ~TZSymbolNode() override;
  virtual TZSymbolNode* FindChild(QChar character) const;
  // The characters from the root down to this node.
  virtual QString GetAncestry() const;
  // The child for the character, created when missing.
  TZSymbolNode* EnsureChild(QChar character);
  bool IsComplete() const { return FComplete; }
  void SetComplete(bool value) { FComplete = value; }
  TZSymbolNode* Parent() const { return FParent; }
  QChar Character() const { return FCharacter; }

 protected:
  std::vector<std::unique_ptr<TZSymbolNode>> FChildren;

 private:
  QChar FCharacter;
  bool FComplete = false;
  TZSymbolNode* FParent;
};

// The root: one complete child per character code 0 to 255, found by direct index.
class TZSymbolRootNode : public TZSymbolNode {
  VG_CLASS(TZSymbolRootNode, TZSymbolNode)
 public:
  TZSymbolRootNode();
  TZSymbolNode* FindChild(QChar character) const override;
  QString GetAncestry() const override { return QString(); }
};

// Every character 0 to 255 is a symbol; InitSymbols adds the multi-character ones, matched
// longest first.
class TZSymbolState : public TVGTokenizerState {
  VG_CLASS(TZSymbolState, TVGTokenizerState)
 public:
  TZSymbolState(TVGTokenizer* tokenizer, TWideCharStream* stream);
  ~TZSymbolState() override;
  void NextToken(QChar firstChar, IToken& token) override;
  // Called by the tokenizer right after construction.
  virtual void InitSymbols() {}
  void AddSymbol(const QString& text);
  void AddSymbols(std::initializer_list<const char*> symbols);

 private:
  std::unique_ptr<TZSymbolRootNode> FRoot;
};

class TVGWhitespaceState : public TVGTokenizerState {
  VG_CLASS(TVGWhitespaceState, TVGTokenizerState)
 public:
  using TVGTokenizerState::TVGTokenizerState;
  void NextToken(QChar firstChar, IToken& token) override;
  virtual bool IsWhitespaceChar(QChar c) const { return c.unicode() < 33; }

 protected:
  // Asked before each further character is taken: true ends the token at the current one.
  virtual bool EndsBeforeNext() { return false; }
};

class TVGWordState : public TVGTokenizerState {
  VG_CLASS(TVGWordState, TVGTokenizerState)
 public:
  using TVGTokenizerState::TVGTokenizerState;
  void NextToken(QChar firstChar, IToken& token) override;
  // Letters, digits, "-", "_", the apostrophe and codes 192 to 255.
  virtual bool IsWordChar(QChar c) const;
};

// Character mode: everything up to the line break that begins a delimiter, or the end.
class TVGCharState : public TVGTokenizerState {
  VG_CLASS(TVGCharState, TVGTokenizerState)
 public:
  using TVGTokenizerState::TVGTokenizerState;
  bool ChecksDelimiters() const override { return true; }
  void NextToken(QChar firstChar, IToken& token) override;
};

class TVGAbstractTokenizer : public TObject {
  VG_CLASS(TVGAbstractTokenizer, TObject)
 public:
  virtual TZSymbolState* GetSymbolState() { return nullptr; }
  virtual bool Eof() = 0;
  virtual void NextToken(ITokenPtr& token) = 0;
  virtual void SetCharMode(bool) {}

  // An empty text is ignored.
  void AddDelimiter(const QString& delimiter);
  void RemoveDelimiter(const QString& delimiter);
  const QStringList& GetDelimiters() const { return FDelimiters; }
  int GetDelimiterCount() const { return int(FDelimiters.size()); }
  QString GetDelimiter(int index) const;

 protected:
  QStringList FDelimiters;
};

// The generic SQL tokenizer and the base of the dialect tokenizers.
class TVGTokenizer : public TVGAbstractTokenizer {
  VG_CLASS(TVGTokenizer, TVGAbstractTokenizer)
 public:
  // The stream is not owned; it must outlive the tokenizer.
  TVGTokenizer(TWideCharStream* stream, int options);
  ~TVGTokenizer() override;

  TZSymbolState* GetSymbolState() override;
  bool Eof() override;
  void NextToken(ITokenPtr& token) override;
  void SetCharMode(bool value) override { FCharMode = value; }

  // Whether a delimiter whose characters were found may end a token here: at the start of a
  // token (the stream on the delimiter's last character) or, with ahead, right after the current
  // character of a token being read. Batch separators such as GO override this.
  virtual bool DelimiterFits(const QString& delimiter, bool ahead);

  TWideCharStream* GetStream() const { return FStream; }
  int GetOptions() const { return FOptions; }

 protected:
  // Creates the states and fills the table; called once, before the first token is read.
  virtual void InitStates();
  // A dialect hook tried before delimiter recognition: true when it filled the pending token
  // (the stream then stands on the token's last character).
  virtual bool ReadSpecialToken() { return false; }

  // Table entries for a range of codes, or for single characters.
  void SetState(TVGTokenizerState* state, int first, int last);
  void SetStateFor(TVGTokenizerState* state, const char* characters);
  // The dialects' table, later entries overwriting earlier ones: symbols for every code, whitespace
  // for 0 to 32, words for the ASCII letters, "_", codes 192 to 255 when upperLatin1Words, and the
  // extra word characters; numbers for the digits and "."; then the quote and comment starts.
  void FillDialectTable(bool upperLatin1Words, const char* extraWordStarts, const char* quoteStarts,
                        const char* commentStarts);
  // DelimiterFits for dialects whose batch separator is a word (GO): such a delimiter counts
  // only as a whole word on a line of its own, never ahead of a token's characters. A repeat
  // count may follow it on its line ("GO 5"); the count becomes part of the delimiter token.
  bool BatchSeparatorFits(const QString& delimiter, bool ahead);
  // Creates a dialect's states; the symbol state adds its symbols.
  template <typename Symbol, typename Whitespace, typename Word, typename Number, typename Quote,
            typename Comment>
  void MakeStates() {
    FSymbolState = std::make_unique<Symbol>(this, FStream);
    FSymbolState->InitSymbols();
    FWhitespaceState = std::make_unique<Whitespace>(this, FStream);
    FWordState = std::make_unique<Word>(this, FStream);
    FNumberState = std::make_unique<Number>(this, FStream);
    FQuoteState = std::make_unique<Quote>(this, FStream);
    FCommentState = std::make_unique<Comment>(this, FStream);
  }
  // True when only blanks and tabs stand between the last line break (or the start of the text)
  // and the current character.
  bool AtLineStart() const { return FAtLineStart; }
  // When only blanks and tabs follow the current character up to a line break or the end,
  // optionally with one run of digits among them: the number of characters up to the last
  // digit (0 without digits); otherwise -1. The stream position is kept.
  int RestOfLineCount();

  TWideCharStream* FStream;
  int FOptions;
  std::unique_ptr<TVGTokenizerState> FCommentState;
  std::unique_ptr<TVGTokenizerState> FNumberState;
  std::unique_ptr<TVGTokenizerState> FQuoteState;
  std::unique_ptr<TZSymbolState> FSymbolState;
  std::unique_ptr<TVGTokenizerState> FWhitespaceState;
  std::unique_ptr<TVGTokenizerState> FWordState;
  std::unique_ptr<TVGTokenizerState> FCharState;
  // The token being built; ReadSpecialToken fills it.
  std::shared_ptr<TZToken> FPendingToken;
  // Set by DelimiterFits: how many characters after a delimiter found at the start of a token
  // belong to its token (a batch separator's repeat count).
  int FDelimiterTail = 0;

 private:
  void EnsureStates();
  // Fills the pending token with a delimiter that begins at the current character.
  bool ReadDelimiter();
  // Moves on to the next token's first character.
  void Advance() { FCurrentChar = FStream->NextChar(); }
  void NoteLineStart(const QString& text);
  int CurrentIndex() const { return int(FStream->GetPosition() - 1); }

  std::array<TVGTokenizerState*, 256> FStateTable{};
  bool FStatesReady = false;
  bool FCharMode = false;
  bool FAtLineStart = true;
  QChar FCurrentChar;
  TVGTokenKind FLastKind = tkUnclassified;
  TVGTokenizerState* FLastState = nullptr;
};

// A class reference that creates a tokenizer over a stream with options.
using TVGTokenizerClass = TMetaClass<TVGTokenizer, TWideCharStream*, int>;

// Scanning routines for code that reads a tokenizer directly (usually with the options
// toSkipWhitespace | toSkipComments). Texts are compared with case ignored; what is read is
// consumed.

// Reads one token per word; true when every token's text equals its word.
bool TokensMatch(TVGAbstractTokenizer& tokenizer, const QStringList& words);
// Reads tokens until one equals the word or the text ends; true when found.
bool SkipToToken(TVGAbstractTokenizer& tokenizer, const QString& word);
// Reads until the words occur as consecutive tokens or the text ends; true when found. After a
// mismatch the comparison restarts with the first word on the following token.
bool SkipToTokenSequence(TVGAbstractTokenizer& tokenizer, const QStringList& words);
