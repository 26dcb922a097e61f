#include "MetaParser.h"

#include "FirebirdVGToken.h"
#include "MySQLVGToken.h"
#include "PgSQLVGToken.h"
#include "SQLiteVGToken.h"
#include "WideCharStream.h"

#include <QSet>

namespace {

struct TLexeme {
  QString Text;
  int Position = 0;
  TVGTokenKind Kind = tkUnclassified;
};

std::vector<TLexeme> Tokenize(const QString& text, TMetaDialect dialect) {
  TWideStringCharStream stream(text);
  const int options = toSkipWhitespace | toSkipComments;
  std::unique_ptr<TVGTokenizer> tokenizer;
  switch (dialect) {
    case TMetaDialect::SQLite:
      tokenizer = std::make_unique<TSQLiteDDLVGTokenizer>(&stream, options);
      break;
    case TMetaDialect::PostgreSQL:
      tokenizer = std::make_unique<TPgSQLVGTokenizer>(&stream, options);
      break;
    case TMetaDialect::MySQL:
      tokenizer = std::make_unique<TMySQLVGTokenizer>(&stream, options);
      break;
    case TMetaDialect::Firebird:
      tokenizer = std::make_unique<TFirebirdVGTokenizer>(&stream, options);
      break;
  }
  std::vector<TLexeme> result;
  for (;;) {
    ITokenPtr token;
    tokenizer->NextToken(token);
    if (!token || token->GetKind() == tkEof) break;
    const QString tokenText = token->GetText();
    if (tokenText.isEmpty()) {
      // A character no state reads: the tokenizer cannot move past it.
      if (token->GetStartPos() >= text.size()) break;
      throw EMetaTextError(QStringLiteral("Unexpected character at offset %1").arg(token->GetStartPos()),
                           token->GetStartPos());
    }
    result.push_back({tokenText, token->GetStartPos(), token->GetKind()});
  }
  return result;
}

bool IsQuotedName(const QString& text) {
  if (text.size() < 2) return false;
  const QChar c = text[0];
  return c == u'"' || c == u'`' || c == u'[';
}

bool IsStringLiteral(const QString& text) {
  return text.startsWith(u'\'') ||
         ((text.startsWith(u'E') || text.startsWith(u'e') || text.startsWith(u'N') || text.startsWith(u'n') ||
           text.startsWith(u'X') || text.startsWith(u'x')) &&
          text.size() > 1 && text[1] == u'\'');
}

// The reader: recursive descent over the token list, building the reduction tree as it goes.
class TReader {
 public:
  TReader(const QString& text, TMetaDialect dialect, bool trim)
      : FText(text), FDialect(dialect), FTrim(trim) {
    FTokens = Tokenize(text, dialect);
    // Terminators and blanks at the end belong to no rule.
    FEnd = int(FTokens.size());
    while (FEnd > 0 && IsTerminator(FTokens[FEnd - 1])) --FEnd;
  }

  std::unique_ptr<TMetaReduction> Read() {
    auto root = std::make_unique<TMetaReduction>(QString());
    FStack.push_back(root.get());
    if (AtEnd()) Fail(QStringLiteral("CREATE"));
    ReadStatement();
    // One statement only: what follows a terminator inside the text is a second one.
    while (FIndex < FEnd && IsTerminator(FTokens[FIndex])) ++FIndex;
    if (FIndex < FEnd) Fail(QStringLiteral("the end of the statement"));
    FStack.pop_back();
    // The statement's rule is the root.
    if (root->Tokens().size() == 1 && !root->Tokens()[0].IsTerminal())
      return std::move(root->Tokens()[0].Reduction);
    return root;
  }

 private:
  // --- Tokens -----------------------------------------------------------------------------------

  // The end of the statement: the end of the text or a terminator outside a trigger's body.
  bool AtEnd() const { return FIndex >= FEnd || (!FInBody && IsTerminator(FTokens[FIndex])); }
  const TLexeme* Current() const { return AtEnd() ? nullptr : &FTokens[FIndex]; }
  const TLexeme* Peek(int ahead) const {
    const int i = FIndex + ahead;
    return i >= 0 && i < FEnd ? &FTokens[i] : nullptr;
  }
  static bool IsTerminator(const TLexeme& token) {
    return token.Kind == tkDelimiter || token.Text == QLatin1String(";");
  }
  // An unquoted word equal to the keyword.
  static bool IsWord(const TLexeme* token, const char* word) {
    return token && !IsQuotedName(token->Text) && token->Kind != tkQuoted &&
           token->Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool Is(const char* word) const { return IsWord(Current(), word); }
  bool IsAhead(int ahead, const char* word) const { return IsWord(Peek(ahead), word); }
  bool IsSymbol(const char* symbol) const {
    const TLexeme* t = Current();
    return t && t->Kind != tkQuoted && t->Text == QLatin1String(symbol);
  }
  bool IsIdentifier() const {
    const TLexeme* t = Current();
    if (!t) return false;
    if (IsQuotedName(t->Text)) return true;
    if (t->Kind == tkQuoted) return false;
    const QChar c = t->Text[0];
    return c.isLetter() || c == u'_' || (FDialect == TMetaDialect::MySQL && (c.isDigit() || c == u'$'));
  }
  bool IsKeywordIn(const QSet<QString>& words) const {
    const TLexeme* t = Current();
    return t && !IsQuotedName(t->Text) && t->Kind != tkQuoted && words.contains(t->Text.toUpper());
  }

  [[noreturn]] void Fail(const QString& expected) const {
    const bool atText = FIndex >= FEnd;
    const int position = atText ? (FEnd < int(FTokens.size()) ? FTokens[FEnd].Position : int(FText.size()))
                                : FTokens[FIndex].Position;
    int line = 1;
    int column = 1;
    for (int i = 0; i < position && i < FText.size(); ++i) {
      if (FText[i] == u'\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    const QString found = atText ? QStringLiteral("the end of the text")
                                 : QStringLiteral("\"%1\"").arg(FTokens[FIndex].Text.left(40));
    throw EMetaTextError(
        QStringLiteral("Syntax error at line %1, column %2 (offset %3): %4 expected, found %5")
            .arg(line)
            .arg(column)
            .arg(position)
            .arg(expected, found),
        position);
  }

  TMetaReduction* Top() const { return FStack.back(); }

  // Appends the current token to the current rule and moves on.
  void Take() {
    // A rule that reads on past the end of the statement is a syntax error, never a read beyond it.
    if (FIndex >= FEnd) Fail(QStringLiteral("more text"));
    const TLexeme& t = FTokens[FIndex++];
    TMetaToken token;
    token.Text = t.Text;
    token.Position = t.Position;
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

  // --- Statements -------------------------------------------------------------------------------

  void ReadStatement() {
    if (!Is("CREATE")) Fail(QStringLiteral("CREATE"));
    Begin("create");
    Take();
    // What stands between CREATE and the object's keyword.
    while (!AtEnd() && !Is("TABLE") && !Is("VIEW") && !Is("INDEX") && !Is("TRIGGER")) {
      if (Is("UNIQUE")) {
        Rule("unique", [this] { Take(); });
      } else if (Is("TEMP") || Is("TEMPORARY")) {
        Rule("temporary", [this] { Take(); });
      } else if (Is("ASC") || Is("ASCENDING") || Is("DESC") || Is("DESCENDING")) {
        Rule("sort_order", [this] { Take(); });
      } else if (Is("OR") && (IsAhead(1, "REPLACE") || IsAhead(1, "ALTER"))) {
        Rule("or_replace", [this] {
          Take();
          Take();
        });
      } else if (Is("DEFINER") && IsAhead(1, "=")) {
        // DEFINER = user[@host]: up to the next keyword.
        Rule("definer", [this] {
          Take();
          Expect("=");
          do {
            if (AtEnd()) Fail(QStringLiteral("a user name"));
            Take();
          } while (!AtEnd() && (IsSymbol("@") || Current()->Text.startsWith(u'@') ||
                                FTokens[FIndex - 1].Text == QLatin1String("@")));
        });
      } else {
        Rule("create_options", [this] { Take(); });
      }
    }
    if (Is("TABLE"))
      CreateTable();
    else if (Is("VIEW"))
      CreateView();
    else if (Is("INDEX"))
      CreateIndex();
    else if (Is("TRIGGER"))
      CreateTrigger();
    else
      Fail(QStringLiteral("TABLE, VIEW, INDEX or TRIGGER"));
    End();
  }

  void IfNotExists() { OptionalWords({"IF", "NOT", "EXISTS"}); }

  // --- CREATE TABLE -----------------------------------------------------------------------------

  void CreateTable() {
    Rule("create_table", [this] {
      Expect("TABLE");
      IfNotExists();
      QualifiedName("table_name");
      if (!IsSymbol("(")) Fail(QStringLiteral("\"(\""));
      Take();
      Begin("table_elements");
      do {
        if (IsTableConstraint())
          TableConstraint();
        else
          Column();
      } while (Optional(","));
      End();
      Expect(")");
      if (!AtEnd()) Rest("table_options");
    });
  }

  bool IsTableConstraint() const {
    if (Is("CONSTRAINT") || Is("PRIMARY") || Is("FOREIGN") || Is("CHECK") || Is("EXCLUDE")) return true;
    if (Is("UNIQUE")) return !IsAhead(1, "NOT") && !IsAhead(1, ",");
    // MySQL keeps its indexes in the table's text.
    if (FDialect == TMetaDialect::MySQL)
      return Is("KEY") || Is("INDEX") || Is("FULLTEXT") || Is("SPATIAL") || Is("UNIQUE");
    return false;
  }

  static const QSet<QString>& ColumnStopWords() {
    static const QSet<QString> words = {"CONSTRAINT",
                                        "NOT",
                                        "NULL",
                                        "PRIMARY",
                                        "UNIQUE",
                                        "DEFAULT",
                                        "COLLATE",
                                        "CHECK",
                                        "REFERENCES",
                                        "AUTO_INCREMENT",
                                        "AUTOINCREMENT",
                                        "GENERATED",
                                        "COMPUTED",
                                        "AS",
                                        "COMMENT",
                                        "IDENTITY",
                                        "ON",
                                        "KEY",
                                        "INVISIBLE",
                                        "VISIBLE",
                                        "STORED",
                                        "VIRTUAL",
                                        "PERSISTENT",
                                        "COLUMN_FORMAT",
                                        "STORAGE",
                                        "DEFERRABLE",
                                        "INITIALLY"};
    return words;
  }

  void Column() {
    Rule("column", [this] {
      Identifier("field_name");
      if (IsIdentifier() && !IsKeywordIn(ColumnStopWords())) DataType();
      while (!AtEnd() && !IsSymbol(",") && !IsSymbol(")")) ColumnConstraint();
    });
  }

  void DataType() {
    Rule("data_type", [this] {
      QualifiedName("type_name");
      while (!AtEnd() && !IsSymbol(",") && !IsSymbol(")") && !IsKeywordIn(ColumnStopWords())) {
        if (IsSymbol("("))
          Balanced();
        else if (IsSymbol("[")) {
          Take();
          while (!AtEnd() && !IsSymbol("]")) Take();
          Expect("]");
        } else if (IsIdentifier() || IsSymbol("=")) {
          Take();
        } else {
          Fail(QStringLiteral("a column constraint"));
        }
      }
    });
  }

  void ConflictClause() {
    if (FDialect == TMetaDialect::SQLite && Is("ON") && IsAhead(1, "CONFLICT"))
      Rule("conflict_clause", [this] {
        Take();
        Take();
        Identifier("conflict_algorithm");
      });
  }

  void ColumnConstraint() {
    Rule("column_constraint", [this] {
      if (Optional("CONSTRAINT")) Identifier("constraint_name");
      if (Is("NOT") && !IsAhead(1, "NULL") && !IsAhead(1, "DEFERRABLE")) {
        Take();
        Fail(QStringLiteral("NULL"));
      } else if (Is("NOT") && IsAhead(1, "NULL")) {
        Rule("not_null", [this] {
          Take();
          Take();
        });
        ConflictClause();
      } else if (Is("NOT") && IsAhead(1, "DEFERRABLE")) {
        Take();
        Take();
      } else if (Is("NULL")) {
        Take();
      } else if (Is("PRIMARY")) {
        Rule("primary_key", [this] {
          Take();
          Expect("KEY");
        });
        if (Is("ASC") || Is("DESC")) Rule("sort_order", [this] { Take(); });
        ConflictClause();
        if (Is("AUTOINCREMENT")) Rule("autoincrement", [this] { Take(); });
      } else if (Is("UNIQUE")) {
        Rule("unique", [this] {
          Take();
          Optional("KEY");
        });
        ConflictClause();
      } else if (Is("DEFAULT")) {
        Take();
        if (Is("NULL")) {
          Rule("default_value", [this] { Take(); });
        } else {
          static const QSet<QString> stop = [] {
            QSet<QString> words = ColumnStopWords();
            words.remove("AS");
            return words;
          }();
          Expression("default_value", stop);
        }
      } else if (Is("COLLATE")) {
        Take();
        Identifier("collate_name");
      } else if (Is("CHECK")) {
        Take();
        ParenthesisedExpression("check");
      } else if (Is("REFERENCES")) {
        References();
      } else if (Is("AUTO_INCREMENT") || Is("AUTOINCREMENT")) {
        Rule("autoincrement", [this] { Take(); });
      } else if (Is("IDENTITY")) {
        Rule("identity", [this] { Take(); });
      } else if (Is("GENERATED")) {
        Take();
        if (Optional("ALWAYS") || OptionalWords({"BY", "DEFAULT"})) {
        }
        Expect("AS");
        if (Is("IDENTITY")) {
          Rule("identity", [this] { Take(); });
          if (IsSymbol("(")) Rule("identity_options", [this] { Balanced(); });
        } else {
          ParenthesisedExpression("computed");
          if (Is("STORED") || Is("VIRTUAL") || Is("PERSISTENT")) Take();
        }
      } else if (Is("AS")) {
        Take();
        ParenthesisedExpression("computed");
        if (Is("STORED") || Is("VIRTUAL") || Is("PERSISTENT")) Take();
      } else if (Is("COMPUTED")) {
        Take();
        Optional("BY");
        ParenthesisedExpression("computed");
      } else if (Is("COMMENT")) {
        Take();
        Rule("comment", [this] { Take(); });
      } else if (Is("ON") && IsAhead(1, "UPDATE")) {
        Take();
        Take();
        Expression("on_update", ColumnStopWords());
      } else if (Is("CHARACTER") && IsAhead(1, "SET")) {
        Take();
        Take();
        Identifier("charset");
      } else if (Is("COLUMN_FORMAT") || Is("STORAGE") || Is("INITIALLY")) {
        Take();
        Take();
      } else if (Is("INVISIBLE") || Is("VISIBLE") || Is("STORED") || Is("VIRTUAL") || Is("PERSISTENT") ||
                 Is("DEFERRABLE")) {
        Take();
      } else if (Is("SERIAL") && IsAhead(1, "DEFAULT") && IsAhead(2, "VALUE")) {
        Take();
        Take();
        Take();
      } else {
        Fail(QStringLiteral("a column constraint, \",\" or \")\""));
      }
    });
  }

  void References() {
    Rule("references", [this] {
      Expect("REFERENCES");
      QualifiedName("ref_table");
      if (IsSymbol("(")) NameList("ref_columns", "ref_column");
      for (;;) {
        if (Is("ON") && (IsAhead(1, "DELETE") || IsAhead(1, "UPDATE"))) {
          Begin(IsAhead(1, "DELETE") ? "on_delete" : "on_update");
          Take();
          Take();
          Begin("action");
          if (Is("NO") || Is("SET"))
            Take();
          else if (!Is("CASCADE") && !Is("RESTRICT"))
            Fail(QStringLiteral("CASCADE, RESTRICT, NO ACTION, SET NULL or SET DEFAULT"));
          Take();
          End();
          End();
        } else if (Is("MATCH") || Is("INITIALLY")) {
          Take();
          Take();
        } else if (Is("NOT") && IsAhead(1, "DEFERRABLE")) {
          Take();
          Take();
        } else if (Is("DEFERRABLE")) {
          Take();
        } else {
          break;
        }
      }
    });
  }

  // The columns (or expressions) of a key or an index.
  void IndexParts() {
    Expect("(");
    Begin("index_parts");
    do {
      IndexPart();
    } while (Optional(","));
    End();
    Expect(")");
  }

  void IndexPart() {
    static const QSet<QString> partStop = {"ASC", "DESC", "COLLATE", "NULLS"};
    Rule("index_part", [this] {
      if (IsSymbol("(")) {
        ParenthesisedExpression("part_expression");
      } else if (FDialect == TMetaDialect::MySQL) {
        Identifier("part_name");
        if (IsSymbol("(")) {
          Take();
          Rule("part_length", [this] { Take(); });
          Expect(")");
        }
      } else if (IsIdentifier() && Peek(1) && Peek(1)->Text == QLatin1String("(")) {
        // A function call, the one expression PostgreSQL and SQLite take without parentheses.
        Rule("part_expression", [this] {
          Take();
          Balanced();
        });
      } else {
        Identifier("part_name");
      }
      if (Is("COLLATE")) {
        Rule("collate", [this] {
          Take();
          QualifiedName("collate_name");
        });
      }
      // A PostgreSQL operator class.
      if (IsIdentifier() && !IsKeywordIn(partStop)) QualifiedName("opclass");
      if (Is("ASC") || Is("DESC")) Rule("sort_order", [this] { Take(); });
      if (Is("NULLS")) {
        Rule("nulls_order", [this] {
          Take();
          Take();
        });
      }
    });
  }

  void TableConstraint() {
    Rule("table_constraint", [this] {
      if (Optional("CONSTRAINT")) {
        if (!Is("PRIMARY") && !Is("UNIQUE") && !Is("FOREIGN") && !Is("CHECK")) Identifier("constraint_name");
      }
      if (Is("PRIMARY")) {
        Rule("primary_key", [this] {
          Take();
          Expect("KEY");
        });
        IndexOptions();
        IndexParts();
        ConflictClause();
      } else if (Is("UNIQUE")) {
        Rule("unique", [this] {
          Take();
          if (!Optional("KEY")) Optional("INDEX");
        });
        if (IsIdentifier() && !Is("USING")) Identifier("index_name");
        IndexOptions();
        IndexParts();
        ConflictClause();
      } else if (Is("FOREIGN")) {
        Take();
        Expect("KEY");
        if (IsIdentifier()) Identifier("index_name");
        NameList("field_list", "field_name");
        References();
      } else if (Is("CHECK")) {
        Take();
        ParenthesisedExpression("check");
      } else if (Is("KEY") || Is("INDEX") || Is("FULLTEXT") || Is("SPATIAL")) {
        Rule("key", [this] {
          if (Is("FULLTEXT") || Is("SPATIAL")) Take();
          if (!Optional("KEY")) Optional("INDEX");
        });
        if (IsIdentifier() && !Is("USING")) Identifier("index_name");
        IndexOptions();
        IndexParts();
      } else if (Is("EXCLUDE")) {
        Take();
        if (Optional("USING")) Take();
        Balanced();
      } else {
        Fail(QStringLiteral("PRIMARY KEY, UNIQUE, FOREIGN KEY or CHECK"));
      }
      // What follows a key up to the next element: USING INDEX ..., NOT DEFERRABLE, COMMENT ...
      if (!AtEnd() && !IsSymbol(",") && !IsSymbol(")")) Expression("constraint_options");
    });
  }

  void IndexOptions() {
    if (Is("USING")) {
      Rule("using", [this] {
        Take();
        Identifier("method");
      });
    }
  }

  // --- CREATE INDEX -----------------------------------------------------------------------------

  void CreateIndex() {
    Rule("create_index", [this] {
      Expect("INDEX");
      Optional("CONCURRENTLY");
      IfNotExists();
      if (!Is("ON") && !Is("USING")) QualifiedName("index_name");
      IndexOptions();
      Expect("ON");
      Optional("ONLY");
      QualifiedName("table_name");
      IndexOptions();
      if (Is("COMPUTED")) {
        Take();
        Optional("BY");
        ParenthesisedExpression("computed");
      } else {
        IndexParts();
      }
      while (!AtEnd()) {
        if (Is("INCLUDE")) {
          Take();
          NameList("included", "field_name");
        } else if (Is("WHERE")) {
          Take();
          Rest("where_clause");
        } else if (Is("USING") && FDialect == TMetaDialect::MySQL) {
          IndexOptions();
        } else {
          Rule("index_options", [this] {
            while (!AtEnd() && !Is("WHERE") && !Is("INCLUDE")) {
              if (IsSymbol("("))
                Balanced();
              else
                Take();
            }
          });
        }
      }
    });
  }

  // --- CREATE VIEW ------------------------------------------------------------------------------

  void CreateView() {
    Rule("Create_View", [this] {
      Expect("VIEW");
      IfNotExists();
      QualifiedName("ViewName");
      if (IsSymbol("(")) NameList("field_list_name", "field_name");
      if (Is("WITH") && Peek(1) && Peek(1)->Text == QLatin1String("(")) {
        Rule("view_options", [this] {
          Take();
          Balanced();
        });
      }
      Expect("AS");
      // A trailing WITH [CASCADED | LOCAL] CHECK OPTION is the view's, not the query's.
      int checkOption = -1;
      if (FEnd - FIndex >= 3 && IsWord(&FTokens[FEnd - 1], "OPTION") && IsWord(&FTokens[FEnd - 2], "CHECK")) {
        int start = FEnd - 3;
        if (IsWord(&FTokens[start], "CASCADED") || IsWord(&FTokens[start], "LOCAL")) --start;
        if (start > FIndex && IsWord(&FTokens[start], "WITH")) checkOption = start;
      }
      const int end = FEnd;
      if (checkOption >= 0) FEnd = checkOption;
      Rest("Select_Statement");
      FEnd = end;
      if (!AtEnd()) Rest("check_option");
    });
  }

  // --- CREATE TRIGGER ---------------------------------------------------------------------------

  void CreateTrigger() {
    Rule("create_trigger", [this] {
      Expect("TRIGGER");
      IfNotExists();
      QualifiedName("trigger_name");
      bool expectEvent = false;
      bool haveTable = false;
      bool haveTiming = false;
      for (;;) {
        if (AtEnd()) Fail(QStringLiteral("the trigger's body"));
        if (expectEvent && (Is("INSERT") || Is("UPDATE") || Is("DELETE") || Is("TRUNCATE"))) {
          Rule("event", [this] {
            Take();
            if (Is("OF")) {
              Take();
              Begin("field_list");
              do {
                Identifier("field_name");
              } while (Optional(","));
              End();
            }
          });
          expectEvent = false;
        } else if (Is("OR") && !expectEvent && haveTiming) {
          Take();
          expectEvent = true;
        } else if (Is("BEFORE") || Is("AFTER")) {
          Rule("type", [this] { Take(); });
          expectEvent = haveTiming = true;
        } else if (Is("INSTEAD") && IsAhead(1, "OF")) {
          Rule("type", [this] {
            Take();
            Take();
          });
          expectEvent = haveTiming = true;
        } else if (Is("FOR") && (IsAhead(1, "EACH") || IsAhead(1, "ROW") || IsAhead(1, "STATEMENT"))) {
          Rule("for_each_row", [this] {
            Take();
            Optional("EACH");
            Take();
          });
        } else if (Is("FOR") && !haveTable) {
          Take();
          QualifiedName("table_fullname");
          haveTable = true;
        } else if (Is("ON") && !haveTable && haveTiming) {
          Take();
          QualifiedName("table_fullname");
          haveTable = true;
        } else if (Is("ON") && !haveTiming) {
          // A database trigger of Firebird: ON CONNECT, ON DISCONNECT, ...
          Take();
          Rule("event", [this] {
            Take();
            if (Is("TRANSACTION")) Take();
          });
          haveTiming = true;
        } else if (Is("ACTIVE") || Is("INACTIVE")) {
          Rule("active", [this] { Take(); });
        } else if (Is("POSITION")) {
          Take();
          Rule("position", [this] { Take(); });
        } else if (Is("FOLLOWS") || Is("PRECEDES")) {
          Rule("trigger_order", [this] {
            Take();
            QualifiedName("other_trigger");
          });
        } else if (Is("WHEN")) {
          Take();
          if (FDialect == TMetaDialect::SQLite) {
            static const QSet<QString> stop = {"BEGIN"};
            Begin("when_clause");
            int depth = 0;
            while (!AtEnd() && !(depth == 0 && Is("BEGIN"))) {
              if (IsSymbol("(")) ++depth;
              if (IsSymbol(")")) --depth;
              Take();
            }
            if (Top()->Tokens().empty()) Fail(QStringLiteral("a condition"));
            End();
          } else {
            ParenthesisedExpression("when_clause");
          }
        } else if (Is("FROM") || Is("REFERENCING") || Is("DEFERRABLE") || Is("INITIALLY") ||
                   (Is("NOT") && IsAhead(1, "DEFERRABLE"))) {
          // Options of a PostgreSQL constraint trigger or transition tables: up to FOR or WHEN.
          Rule("trigger_options", [this] {
            while (!AtEnd() && !Is("FOR") && !Is("WHEN") && !Is("EXECUTE")) Take();
          });
        } else if (Is("AS") && FDialect == TMetaDialect::Firebird) {
          Take();
          Rest("trigger_body", true);
          break;
        } else if (haveTiming && !expectEvent) {
          Rest("trigger_body", true);
          break;
        } else {
          Fail(expectEvent ? QStringLiteral("INSERT, UPDATE or DELETE")
                           : QStringLiteral("BEFORE, AFTER or INSTEAD OF"));
        }
      }
    });
  }

  const QString& FText;
  TMetaDialect FDialect;
  bool FTrim;
  bool FInBody = false;
  std::vector<TLexeme> FTokens;
  int FIndex = 0;
  int FEnd = 0;
  std::vector<TMetaReduction*> FStack;
};

void CollectTerminals(const TMetaReduction* reduction, QStringList& texts) {
  for (const TMetaToken& token : reduction->Tokens())
    if (token.IsTerminal()) texts << token.Text;
}

}  // namespace

// --- Reduction --------------------------------------------------------------------------------

const TMetaToken* TMetaReduction::FirstTerminal() const {
  for (const TMetaToken& token : FTokens) {
    if (token.IsTerminal()) return &token;
    if (const TMetaToken* inner = token.Reduction->FirstTerminal()) return inner;
  }
  return nullptr;
}

const TMetaToken* TMetaReduction::LastTerminal() const {
  for (auto it = FTokens.rbegin(); it != FTokens.rend(); ++it) {
    if (it->IsTerminal()) return &*it;
    if (const TMetaToken* inner = it->Reduction->LastTerminal()) return inner;
  }
  return nullptr;
}

QString TMetaReduction::SourceText(const QString& text) const {
  const TMetaToken* first = FirstTerminal();
  const TMetaToken* last = LastTerminal();
  if (!first || !last) return QString();
  return text.mid(first->Position, last->EndPosition() - first->Position);
}

// --- Tree searches ----------------------------------------------------------------------------

const TMetaToken* FindFirstTerminal(const TMetaReduction* reduction) {
  if (!reduction) return nullptr;
  for (const TMetaToken& token : reduction->Tokens()) {
    if (token.IsTerminal()) return &token;
    return FindFirstTerminal(token.Reduction.get());
  }
  return nullptr;
}

const TMetaReduction* FindRule(const TMetaReduction* reduction, const QString& rule) {
  if (!reduction) return nullptr;
  for (const TMetaToken& token : reduction->Tokens()) {
    if (token.IsTerminal()) continue;
    if (token.Reduction->Rule().compare(rule, Qt::CaseInsensitive) == 0) return token.Reduction.get();
    if (const TMetaReduction* found = FindRule(token.Reduction.get(), rule)) return found;
  }
  return nullptr;
}

void FindRuleText(const TMetaReduction* reduction, const QString& rule, QString& text) {
  const TMetaToken* terminal = FindFirstTerminal(FindRule(reduction, rule));
  text = terminal ? terminal->Text : QString();
}

bool HasRule(const TMetaReduction* reduction, const QString& rule) {
  QString text;
  FindRuleText(reduction, rule, text);
  return !text.isEmpty();
}

void FindRulePosition(const TMetaReduction* reduction, const QString& rule, int& position, int& length) {
  const TMetaToken* terminal = FindFirstTerminal(FindRule(reduction, rule));
  position = terminal ? terminal->Position + 1 : 0;
  length = terminal ? int(terminal->Text.size()) : 0;
}

void ForEachRule(const TMetaReduction* reduction, const QString& containerRule,
                 const TMetaRuleHandler& handler, const QString& rule) {
  if (!reduction) return;
  for (const TMetaToken& token : reduction->Tokens()) {
    if (token.IsTerminal()) continue;
    const QString& name = token.Reduction->Rule();
    if (name.compare(rule, Qt::CaseInsensitive) == 0)
      handler(token.Reduction.get());
    else if (name.compare(containerRule, Qt::CaseInsensitive) == 0)
      ForEachRule(token.Reduction.get(), containerRule, handler, rule);
  }
}

QString UnquoteMetaName(const QString& text) {
  if (!IsQuotedName(text)) return text;
  const QChar open = text[0];
  const QChar close = open == u'[' ? QChar(u']') : open;
  if (!text.endsWith(close)) return text;
  QString inner = text.mid(1, text.size() - 2);
  if (open != u'[') inner.replace(QString(2, close), QString(close));
  return inner;
}

// --- Parser -----------------------------------------------------------------------------------

std::unique_ptr<TMetaReduction> TMetaParser::ParseText(const QString& text) const {
  TReader reader(text, FDialect, FTrimReductions);
  return reader.Read();
}

bool TMetaParser::Parse(const QString& text, const TMetaRuleHandler& handler) const {
  if (text.trimmed().isEmpty()) return false;
  std::unique_ptr<TMetaReduction> root;
  try {
    root = ParseText(text);
  } catch (const EMetaTextError&) {
    return false;
  }
  if (handler) handler(root.get());
  return true;
}

// --- Analyser ---------------------------------------------------------------------------------

TMetaTextAnalyser::TMetaTextAnalyser(TMetaDialect dialect, TVGObject* target)
    : FParser(dialect), FTarget(target) {
  if (FTarget)
    FTarget->AddDestroyListener(this, TNotifyEvent::Bind<&TMetaTextAnalyser::TargetDestroyed>(this));
}

TMetaTextAnalyser::~TMetaTextAnalyser() {
  if (FTarget) FTarget->RemoveDestroyListener(this);
}

void TMetaTextAnalyser::TargetDestroyed(TObject*) {
  FTarget = nullptr;
}

void TMetaTextAnalyser::Analyse(const QString& text) {
  Reset();
  FParser.Parse(text, [this](const TMetaReduction* root) { Visit(root); });
  FCurrent = nullptr;
}

void TMetaTextAnalyser::Visit(const TMetaReduction* reduction) {
  for (const TMetaToken& token : reduction->Tokens())
    if (!token.IsTerminal()) Visit(token.Reduction.get());
  FCurrent = reduction;
  OnReduction();
}

QString TMetaTextAnalyser::GetReductionText() const {
  if (!FCurrent) return QString();
  QStringList texts;
  CollectTerminals(FCurrent, texts);
  texts.removeAll(QStringLiteral("0"));
  return texts.join(u' ').trimmed();
}

QString TMetaTextAnalyser::GetRuleName() const {
  return FCurrent ? FCurrent->Rule() : QString();
}

bool TMetaTextAnalyser::IsRule(const QString& rule) const {
  return GetRuleName().compare(rule, Qt::CaseInsensitive) == 0;
}

bool TMetaTextAnalyser::TextIs(const QString& text) const {
  return GetReductionText().compare(text, Qt::CaseInsensitive) == 0;
}

QString CanonicalSQLText(const QString& text, TMetaDialect dialect) {
  std::vector<TLexeme> tokens;
  try {
    tokens = Tokenize(text, dialect);
  } catch (const EMetaTextError&) {
    return text.trimmed();
  }
  QString result;
  QString previous;
  for (const TLexeme& token : tokens) {
    QString part = token.Text;
    const bool word = token.Kind != tkQuoted && !IsQuotedName(part) && !IsStringLiteral(part);
    if (word) part = part.toUpper();
    const bool glued = result.isEmpty() || previous == QLatin1String("(") || previous == QLatin1String(":") ||
                       part == QLatin1String(":") || previous == QLatin1String(".") ||
                       previous == QLatin1String("::") || previous == QLatin1String("[") ||
                       part == QLatin1String(")") || part == QLatin1String(",") ||
                       part == QLatin1String(";") || part == QLatin1String(".") ||
                       part == QLatin1String("::") || part == QLatin1String("]") ||
                       ((part == QLatin1String("(") || part == QLatin1String("[")) && !previous.isEmpty() &&
                        (previous[0].isLetterOrNumber() || previous[0] == u'_' || IsQuotedName(previous)));
    if (!glued) result += u' ';
    result += part;
    previous = part;
  }
  return result;
}
