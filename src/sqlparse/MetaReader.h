#pragma once
// The reading machinery the grammars of the metadata text parser (MetaParser.h) share: the token
// list of a text in the lexis of its server kind, and the rule stack that builds the reduction
// tree. Only the parser's own sources include this.

#include "MetaParser.h"
#include "VGTokenizer.h"

#include <QSet>

#include <deque>
#include <limits>

// The tokenizer a grammar reads with.
enum class TMetaLexis { SQLite, PostgreSQL, MySQL, Firebird, MsSQL, Oracle };

struct TMetaLexeme {
  QString Text;
  int Position = 0;
  TVGTokenKind Kind = tkUnclassified;

  int EndPosition() const { return Position + int(Text.size()); }
};

// The tokens of a text without blanks and comments, read one by one as the grammar asks for them:
// a grammar that stops at the first words of a long text reads no further.
class TMetaTokenSource {
 public:
  TMetaTokenSource(const QString& text, TMetaLexis lexis);
  ~TMetaTokenSource();
  // The next token; false at the end. Raises EMetaTextError at a character no token takes.
  bool Next(TMetaLexeme& lexeme);

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Every token of the text.
std::vector<TMetaLexeme> TokenizeMetaText(const QString& text, TMetaLexis lexis);
// "line L, column C (offset P)" of the 0-based offset in the text, for error messages; a
// character beyond the BMP is one column.
QString MetaTextPlace(const QString& text, int position);
// A name in double quotes, backquotes or square brackets.
bool IsQuotedName(const QString& text);
bool IsStringLiteral(const QString& text);

// The base of the grammars: recursive descent over the token list, building the reduction tree as
// it goes. A grammar reads its start rule in ReadStatement.
class TMetaReader {
 public:
  TMetaReader(const QString& text, TMetaLexis lexis, bool trim)
      : FText(text), FLexis(lexis), FTrim(trim), FSource(text, lexis) {}

  std::unique_ptr<TMetaReduction> Read() {
    auto root = std::make_unique<TMetaReduction>(QString());
    FStack.push_back(root.get());
    if (AtEnd()) Fail(FirstWord());
    ReadStatement();
    // One statement only: what follows a terminator inside the text is a second one.
    while (Before(FIndex) && IsTerminator(FTokens[FIndex])) ++FIndex;
    if (Before(FIndex)) Fail(QStringLiteral("the end of the statement"));
    FStack.pop_back();
    // The statement's rule is the root.
    if (root->Tokens().size() == 1 && !root->Tokens()[0].IsTerminal())
      return std::move(root->Tokens()[0].Reduction);
    return root;
  }

  virtual ~TMetaReader() = default;

 protected:
  virtual void ReadStatement() = 0;
  // What an empty text lacks, for its error message.
  virtual QString FirstWord() const { return QStringLiteral("CREATE"); }

  // Tokens that end a text and belong to no rule when nothing but such tokens follows them.
  virtual bool IsTrailer(const TMetaLexeme& token) const { return IsTerminator(token); }

  // --- Tokens -----------------------------------------------------------------------------------

  // Whether token i has been read, reading on as far as needed.
  bool Fill(int i) const {
    while (int(FTokens.size()) <= i && !FDone) {
      TMetaLexeme lexeme;
      if (FSource.Next(lexeme))
        FTokens.push_back(std::move(lexeme));
      else
        FDone = true;
    }
    return i >= 0 && i < int(FTokens.size());
  }
  // Whether token i lies before the end of the text: something other than trailers follows from
  // it on (and it lies before the limit a rule set).
  bool Before(int i) const {
    for (int j = i; (FLimit < 0 || j < FLimit) && Fill(j); ++j)
      if (!IsTrailer(FTokens[j])) return true;
    return false;
  }
  // The index after the last token that is no trailer (or the limit); reads the whole text.
  int TextEnd() const {
    Fill(std::numeric_limits<int>::max() - 1);
    int end = int(FTokens.size());
    while (end > 0 && IsTrailer(FTokens[end - 1])) --end;
    return FLimit >= 0 && FLimit < end ? FLimit : end;
  }

  // The end of the statement: the end of the text or a terminator outside a trigger's body.
  bool AtEnd() const { return !Before(FIndex) || (!FInBody && IsTerminator(FTokens[FIndex])); }
  const TMetaLexeme* Current() const { return AtEnd() ? nullptr : &FTokens[FIndex]; }
  const TMetaLexeme* Peek(int ahead) const {
    const int i = FIndex + ahead;
    return i >= 0 && Before(i) ? &FTokens[i] : nullptr;
  }
  static bool IsTerminator(const TMetaLexeme& token) {
    return token.Kind == tkDelimiter || token.Text == QLatin1String(";");
  }
  // An unquoted word equal to the keyword.
  static bool IsWord(const TMetaLexeme* token, const char* word) {
    return token && !IsQuotedName(token->Text) && token->Kind != tkQuoted &&
           token->Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool Is(const char* word) const { return IsWord(Current(), word); }
  bool IsAhead(int ahead, const char* word) const { return IsWord(Peek(ahead), word); }
  bool IsSymbol(const char* symbol) const {
    const TMetaLexeme* t = Current();
    return t && t->Kind != tkQuoted && t->Text == QLatin1String(symbol);
  }
  // A word that can begin a name: a letter, "_", or any character beyond ASCII (the first half of
  // a character beyond the BMP as well).
  static bool StartsName(const TMetaLexeme& t) {
    const QChar c = t.Text[0];
    return c.isLetter() || c == u'_' || (t.Kind == tkWord && c.unicode() >= 128);
  }
  bool IsIdentifier() const {
    const TMetaLexeme* t = Current();
    if (!t) return false;
    if (IsQuotedName(t->Text)) return true;
    if (t->Kind == tkQuoted) return false;
    const QChar c = t->Text[0];
    return StartsName(*t) || (FLexis == TMetaLexis::MySQL && (c.isDigit() || c == u'$'));
  }
  bool IsKeywordIn(const QSet<QString>& words) const {
    const TMetaLexeme* t = Current();
    return t && !IsQuotedName(t->Text) && t->Kind != tkQuoted && words.contains(t->Text.toUpper());
  }

  [[noreturn]] void Fail(const QString& expected) const {
    const bool atText = !Before(FIndex);
    const int end = atText ? TextEnd() : 0;
    const int position = atText ? (end < int(FTokens.size()) ? FTokens[end].Position : int(FText.size()))
                                : FTokens[FIndex].Position;
    const QString found = atText ? QStringLiteral("the end of the text")
                                 : QStringLiteral("\"%1\"").arg(FTokens[FIndex].Text.left(40));
    throw EMetaTextError(QStringLiteral("Syntax error at %1: %2 expected, found %3")
                             .arg(MetaTextPlace(FText, position), expected, found),
                         position);
  }

  TMetaReduction* Top() const { return FStack.back(); }

  // Appends the current token to the current rule and moves on.
  void Take() {
    // A rule that reads on past the end of the statement is a syntax error, never a read beyond it.
    if (!Before(FIndex)) Fail(QStringLiteral("more text"));
    const TMetaLexeme& t = FTokens[FIndex++];
    TMetaToken token;
    token.Text = t.Text;
    token.Position = t.Position;
    Top()->Tokens().push_back(std::move(token));
  }
  // Takes the next tokens as one terminal, their texts joined without blanks (a sign and its
  // number, the parts of a dotted name).
  void TakeJoined(int count) {
    if (count < 1 || !Before(FIndex + count - 1)) Fail(QStringLiteral("more text"));
    TMetaToken token;
    token.Position = FTokens[FIndex].Position;
    for (int i = 0; i < count; ++i) token.Text += FTokens[FIndex + i].Text;
    FIndex += count;
    Top()->Tokens().push_back(std::move(token));
  }
  // A terminal that stands for part of a token (the text inside quotes).
  void AddTerminal(const QString& text, int position) {
    TMetaToken token;
    token.Text = text;
    token.Position = position;
    Top()->Tokens().push_back(std::move(token));
  }
  void Expect(const char* word) {
    if (!Is(word) && !IsSymbol(word)) Fail(QStringLiteral("\"%1\"").arg(QLatin1String(word)));
    Take();
  }
  bool Optional(const char* word) {
    if (!Is(word) && !IsSymbol(word)) return false;
    Take();
    return true;
  }
  // Takes the words when they all follow.
  bool OptionalWords(std::initializer_list<const char*> words) {
    int i = 0;
    for (const char* w : words)
      if (!IsWord(Peek(i++), w)) return false;
    for (size_t n = 0; n < words.size(); ++n) Take();
    return true;
  }

  // --- Rules ------------------------------------------------------------------------------------

  void Begin(const char* rule) {
    auto reduction = std::make_unique<TMetaReduction>(QStringLiteral("<%1>").arg(QLatin1String(rule)));
    TMetaReduction* raw = reduction.get();
    TMetaToken token;
    token.Reduction = std::move(reduction);
    Top()->Tokens().push_back(std::move(token));
    FStack.push_back(raw);
  }
  // A rule that matched nothing, kept where its presence tells something.
  void EmptyRule(const char* rule) {
    TMetaToken token;
    token.Reduction = std::make_unique<TMetaReduction>(QStringLiteral("<%1>").arg(QLatin1String(rule)));
    Top()->Tokens().push_back(std::move(token));
  }
  // Closes the rule; a rule with a single nonterminal child is folded into that child.
  void End() {
    TMetaReduction* closed = FStack.back();
    FStack.pop_back();
    TMetaToken& holder = Top()->Tokens().back();
    if (closed->Tokens().empty()) {
      Top()->Tokens().pop_back();
      return;
    }
    if (FTrim && closed->Tokens().size() == 1 && !closed->Tokens()[0].IsTerminal()) {
      std::unique_ptr<TMetaReduction> child = std::move(closed->Tokens()[0].Reduction);
      holder.Reduction = std::move(child);
    }
  }
  // A rule over what the function reads.
  template <typename F>
  void Rule(const char* rule, F&& read) {
    Begin(rule);
    read();
    End();
  }

  void Identifier(const char* rule) {
    if (!IsIdentifier()) Fail(QStringLiteral("a name"));
    Rule(rule, [this] { Take(); });
  }
  // [schema "."] name, or up to three parts.
  void QualifiedName(const char* rule) {
    if (!IsIdentifier()) Fail(QStringLiteral("a name"));
    Begin(rule);
    Take();
    for (int parts = 1; parts < 3 && IsSymbol(".") && Peek(1); ++parts) {
      Take();
      if (!IsIdentifier()) Fail(QStringLiteral("a name"));
      Take();
    }
    End();
  }

  // A parenthesised, comma-separated list of names.
  void NameList(const char* listRule, const char* itemRule) {
    Expect("(");
    Begin(listRule);
    do {
      Identifier(itemRule);
    } while (Optional(","));
    End();
    Expect(")");
  }

  // Tokens up to a "," or ")" outside parentheses, a stop word outside parentheses, or the end;
  // parentheses are counted, so nesting costs no stack.
  void Expression(const char* rule, const QSet<QString>& stopWords = {}) {
    Begin(rule);
    int depth = 0;
    while (!AtEnd()) {
      if (depth == 0 && (IsSymbol(",") || IsSymbol(")") || IsKeywordIn(stopWords))) break;
      if (IsSymbol("(") || IsSymbol("[")) ++depth;
      if (IsSymbol(")") || IsSymbol("]")) --depth;
      Take();
    }
    if (depth > 0) Fail(QStringLiteral("\")\""));
    if (Top()->Tokens().empty()) Fail(QStringLiteral("an expression"));
    End();
  }
  // "(" expression ")" with the expression's own rule inside.
  void ParenthesisedExpression(const char* rule) {
    Expect("(");
    Expression(rule);
    Expect(")");
  }
  // Every token to the end of the statement.
  void Rest(const char* rule, bool body = false) {
    if (AtEnd()) Fail(QStringLiteral("more text"));
    FInBody = body;
    Begin(rule);
    while (!AtEnd()) Take();
    End();
    FInBody = false;
  }
  // A balanced "( ... )" taken whole into the current rule.
  void Balanced() {
    Expect("(");
    int depth = 1;
    while (!AtEnd() && depth > 0) {
      if (IsSymbol("(")) ++depth;
      if (IsSymbol(")")) --depth;
      Take();
    }
    if (depth > 0) Fail(QStringLiteral("\")\""));
  }

  const QString& FText;
  TMetaLexis FLexis;
  bool FTrim;
  bool FInBody = false;
  mutable TMetaTokenSource FSource;
  // A deque: pointers to read tokens stay valid while more are read.
  mutable std::deque<TMetaLexeme> FTokens;
  mutable bool FDone = false;
  int FIndex = 0;
  // A rule reading a part of the text sets the index it ends at; -1 for none.
  int FLimit = -1;
  std::vector<TMetaReduction*> FStack;
};

// --- The grammars' readers (the registry is MetaGrammars.cpp) -----------------------------------

// A dialect's CREATE TABLE, VIEW, INDEX or TRIGGER statement (MetaParser.cpp). With a start rule
// ("create_table", "Create_View", "create_index", "create_trigger") only that kind, rooted there.
std::unique_ptr<TMetaReduction> ReadCreateStatement(const QString& text, TMetaDialect dialect,
                                                    const char* startRule, bool trimReductions);

// MS SQL Server routine and trigger heads (MetaGrammarsMsSQL.cpp).
std::unique_ptr<TMetaReduction> ReadMsSQLProcedureHead(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadMsSQLFunctionHead(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadMsSQLTriggerHead(const QString& text, bool trimReductions);
// Oracle package and type heads (MetaGrammarsOracle.cpp).
std::unique_ptr<TMetaReduction> ReadOraclePackageHead(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadOraclePackageBodyHead(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadOracleObjectTypeHead(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadOracleObjectTypeBodyHead(const QString& text, bool trimReductions);
// MySQL routine texts, grant lines and user properties (MetaGrammarsMySQL.cpp).
std::unique_ptr<TMetaReduction> ReadMySQLCreateRoutine(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadMySQLGrant(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadMySQLGrantRoles(const QString& text, bool trimReductions);
std::unique_ptr<TMetaReduction> ReadMySQLUserProperties(const QString& text, bool trimReductions);
