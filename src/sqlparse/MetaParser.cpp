/*
 * Reads the CREATE TABLE, VIEW, INDEX and TRIGGER statements of four dialects by recursive descent
 * into a tree of named reductions, and holds the searches that walk such a tree.
 * ReadCreateStatement runs the reader directly, while TMetaParser goes through a grammar found by
 * name and turns a text error into false. TMetaTextAnalyser loads its grammar when first needed,
 * parses, then visits the tree children first; FCurrent points at the reduction being reported, so
 * the methods that ask about it are meant for use during that walk. CanonicalSQLText works on
 * tokens alone and builds no tree.
 */
#include "MetaParser.h"

#include "MetaReader.h"

#include <QSet>

namespace {

TMetaLexis LexisOf(TMetaDialect dialect) {
  switch (dialect) {
    case TMetaDialect::SQLite:
      return TMetaLexis::SQLite;
    case TMetaDialect::PostgreSQL:
      return TMetaLexis::PostgreSQL;
    case TMetaDialect::MySQL:
      return TMetaLexis::MySQL;
    case TMetaDialect::Firebird:
      return TMetaLexis::Firebird;
  }
  // Reached just for a value outside the enumeration; the switch has no default.
  return TMetaLexis::SQLite;
}

// The CREATE TABLE, VIEW, INDEX and TRIGGER statements of a dialect. With a start rule the reader
// takes one kind of statement only and that rule is the root, from CREATE on; without, the root
// is "<create>" around the statement's own rule.
class TReader : public TMetaReader {
 public:
  // A null startRule accepts each of the four statements. The pointer is stored, not the
  // characters, so the string must outlive the reader.
  TReader(const QString& text, TMetaDialect dialect, bool trim, const char* startRule)
      : TMetaReader(text, LexisOf(dialect), trim), FDialect(dialect), FStart(startRule) {}

 protected:
  // The SQLite table grammar of its own names a column's constraint kinds and a table constraint's
  // columns as the SQLite readers know them; the dialects' grammar names them as the descriptions do.
  const char* TableRule(const char* dialectRule, const char* grammarRule) const {
    // With the start rule "create_table" a NOT NULL becomes "column_constraint_type", otherwise
    // "not_null". Callers that pass a null dialectRule use the result as a test for that start
    // rule.
    return FStart && qstrcmp(FStart, "create_table") == 0 ? grammarRule : dialectRule;
  }

  // The statement's own rule: the root itself when it is the start rule.
  template <typename F>
  void StatementRule(const char* rule, F&& read) {
    // ReadStatement has already opened the start rule, so opening it again would nest the rule in
    // itself. The comparison is case-sensitive: "Create_View" must be spelled like that.
    if (FStart && qstrcmp(FStart, rule) == 0)
      read();
    else
      Rule(rule, std::forward<F>(read));
  }

  // --- Statements -------------------------------------------------------------------------------

  void ReadStatement() override {
    if (!Is("CREATE")) Fail(QStringLiteral("CREATE"));
    // Stays open across the whole statement and is closed by the End at the bottom of this method.
    Begin(FStart ? FStart : "create");
    Take();
    // What stands between CREATE and the object's keyword.
    while (!AtEnd() && !Is("TABLE") && !Is("VIEW") && !Is("INDEX") && !Is("TRIGGER")) {
      // A word not known here becomes a "create_options" rule of its own, one token each. If the
      // text runs out before an object keyword, the loop ends and the checks below fail.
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
          // Goes on while the current token is or starts with "@", or the one just taken was "@".
          // For root @ localhost it takes root, "@" and localhost and stops at the next word; with
          // the host glued to the "@" it takes two tokens.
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
    if (FStart) {
      // A start rule other than the first three is treated as the trigger one, so a new start rule
      // needs its own line here.
      const char* keyword = qstrcmp(FStart, "create_table") == 0   ? "TABLE"
                            : qstrcmp(FStart, "Create_View") == 0  ? "VIEW"
                            : qstrcmp(FStart, "create_index") == 0 ? "INDEX"
                                                                   : "TRIGGER";
      if (!Is(keyword)) Fail(QLatin1String(keyword));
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
    // A table without a parenthesised element list fails here, and the list needs at least one
    // element.
    StatementRule("create_table", [this] {
      Expect("TABLE");
      IfNotExists();
      QualifiedName("table_name");
      if (!IsSymbol("(")) Fail(QStringLiteral("\"(\""));
      Take();
      Begin("table_elements");
      // Each element is classified on its own, so constraints may stand between columns.
      do {
        if (IsTableConstraint())
          TableConstraint();
        else
          Column();
      } while (Optional(","));
      End();
      Expect(")");
      // Whatever follows the closing parenthesis is kept in one rule, without being analysed.
      if (!AtEnd()) Rest("table_options");
    });
  }

  bool IsTableConstraint() const {
    if (Is("CONSTRAINT") || Is("PRIMARY") || Is("FOREIGN") || Is("CHECK") || Is("EXCLUDE")) return true;
    // UNIQUE followed by NOT or "," is left to Column, to be read as a column's name.
    if (Is("UNIQUE")) return !IsAhead(1, "NOT") && !IsAhead(1, ",");
    // MySQL keeps its indexes in the table's text.
    if (FDialect == TMetaDialect::MySQL)
      return Is("KEY") || Is("INDEX") || Is("FULLTEXT") || Is("SPATIAL") || Is("UNIQUE");
    return false;
  }

  // These words end a column's type and, with AS excepted, its default. A constraint word added to
  // ColumnConstraint must be added here too, or DataType takes it as one more word of the type.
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
      // The type is optional: in "id PRIMARY KEY" the stop word keeps PRIMARY from being read as a
      // type.
      if (IsIdentifier() && !IsKeywordIn(ColumnStopWords())) DataType();
      while (!AtEnd() && !IsSymbol(",") && !IsSymbol(")")) ColumnConstraint();
    });
  }

  // Takes a type of several parts, such as timestamp(3) with time zone or numeric(10,2)[].
  // Balanced takes a parenthesised group whole, so the comma in (10,2) does not end the column.
  void DataType() {
    Rule("data_type", [this] {
      QualifiedName("type_name");
      while (!AtEnd() && !IsSymbol(",") && !IsSymbol(")") && !IsKeywordIn(ColumnStopWords())) {
        if (IsSymbol("("))
          Balanced();
        else if (IsSymbol("[")) {
          // The bounds of an array type; they may be empty.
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

  // Does nothing outside SQLite or without ON CONFLICT, so callers can call it unconditionally and
  // an ON of another clause is left alone.
  void ConflictClause() {
    if (FDialect == TMetaDialect::SQLite && Is("ON") && IsAhead(1, "CONFLICT"))
      Rule("conflict_clause", [this] {
        Take();
        Take();
        Identifier("conflict_algorithm");
      });
  }

  // Reads one constraint with its optional name. The order of the tests matters where a first word
  // is shared, as with the three cases of NOT.
  void ColumnConstraint() {
    Rule("column_constraint", [this] {
      if (Optional("CONSTRAINT")) Identifier("constraint_name");
      if (Is("NOT") && !IsAhead(1, "NULL") && !IsAhead(1, "DEFERRABLE")) {
        // NOT is taken first so that the failure is raised at the word after it.
        Take();
        Fail(QStringLiteral("NULL"));
      } else if (Is("NOT") && IsAhead(1, "NULL")) {
        Rule(TableRule("not_null", "column_constraint_type"), [this] {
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
        Rule(TableRule("primary_key", "column_constraint_type"), [this] {
          Take();
          Expect("KEY");
        });
        // SQLite's order is PRIMARY KEY ASC ON CONFLICT ABORT AUTOINCREMENT, and the three
        // optional parts are tried in that order within the same rule.
        if (Is("ASC") || Is("DESC")) Rule("sort_order", [this] { Take(); });
        ConflictClause();
        if (Is("AUTOINCREMENT")) Rule("autoincrement", [this] { Take(); });
      } else if (Is("UNIQUE")) {
        Rule(TableRule("unique", "column_constraint_type"), [this] {
          Take();
          Optional("KEY");
        });
        ConflictClause();
      } else if (Is("DEFAULT")) {
        // Tells whether the whole clause gets a rule of its own around it. The Begin here and the
        // End below depend on the same flag and must stay paired.
        const bool named = TableRule(nullptr, "column_constraint_type");
        if (named) Begin("column_constraint_type");
        Take();
        // NULL is a stop word, so the expression reader would end on it before taking anything.
        if (Is("NULL")) {
          Rule("default_value", [this] { Take(); });
        } else {
          // AS does not end a default, while the other stop words do. The set is built once, on
          // first use.
          static const QSet<QString> stop = [] {
            QSet<QString> words = ColumnStopWords();
            words.remove("AS");
            return words;
          }();
          Expression("default_value", stop);
        }
        if (named) End();
      } else if (Is("COLLATE")) {
        const bool named = TableRule(nullptr, "column_constraint_type");
        if (named) Begin("column_constraint_type");
        Take();
        // The name is one identifier here, while the COLLATE of an index part takes a qualified
        // name.
        Identifier("collate_name");
        if (named) End();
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
        // The condition is there for the words it takes: ALWAYS, BY DEFAULT or neither. The empty
        // body is intended, since AS must follow in each case.
        if (Optional("ALWAYS") || OptionalWords({"BY", "DEFAULT"})) {
        }
        Expect("AS");
        if (Is("IDENTITY")) {
          Rule("identity", [this] { Take(); });
          // Sequence options such as (START WITH 10) are kept whole, without rules for the single
          // settings.
          if (IsSymbol("(")) Rule("identity_options", [this] { Balanced(); });
        } else {
          ParenthesisedExpression("computed");
          if (Is("STORED") || Is("VIRTUAL") || Is("PERSISTENT")) Take();
        }
      } else if (Is("AS")) {
        // The short form of a generated column gives the same "computed" rule as GENERATED ALWAYS
        // AS and COMPUTED BY, so readers of the tree need one search for all three.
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
        // References uses the rule name "on_update" as well, for a foreign key's action. A search
        // has to start at the right parent to tell the two apart.
        Expression("on_update", ColumnStopWords());
      } else if (Is("CHARACTER") && IsAhead(1, "SET")) {
        // Reached when the clause follows another constraint, as in VARCHAR(10) NOT NULL CHARACTER
        // SET utf8. Directly after the type, DataType takes these words as part of the type.
        Take();
        Take();
        Identifier("charset");
      } else if (Is("COLUMN_FORMAT") || Is("STORAGE") || Is("INITIALLY")) {
        // The keyword and its one-word value, such as STORAGE DISK or INITIALLY DEFERRED.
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

  // Shared by column and table constraints. The column list may be missing, and then the tree has
  // no "ref_columns".
  void References() {
    Rule("references", [this] {
      Expect("REFERENCES");
      QualifiedName("ref_table");
      if (IsSymbol("(")) NameList("ref_columns", "ref_column");
      for (;;) {
        if (Is("ON") && (IsAhead(1, "DELETE") || IsAhead(1, "UPDATE"))) {
          // The rule is chosen before ON is taken, because IsAhead counts from the current token.
          Begin(IsAhead(1, "DELETE") ? "on_delete" : "on_update");
          Take();
          Take();
          Begin("action");
          // SET NULL, SET DEFAULT and NO ACTION have two words, so the first is taken here and the
          // second by the Take below. "action" then holds two terminals, and one for CASCADE or
          // RESTRICT.
          if (Is("NO") || Is("SET"))
            Take();
          else if (!Is("CASCADE") && !Is("RESTRICT"))
            Fail(QStringLiteral("CASCADE, RESTRICT, NO ACTION, SET NULL or SET DEFAULT"));
          Take();
          End();
          End();
        } else if (Is("MATCH") || Is("INITIALLY")) {
          Take();
          // The word after MATCH or INITIALLY, as in MATCH FULL.
          Take();
        } else if (Is("NOT") && IsAhead(1, "DEFERRABLE")) {
          // A NOT before another word, as in REFERENCES t NOT NULL, ends the loop and is left to
          // the next column constraint.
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
    // The list rule stands inside the parentheses, so its tokens are just the parts and the commas
    // between them.
    Begin(TableRule("index_parts", "indexed_column_list"));
    do {
      IndexPart();
    } while (Optional(","));
    End();
    Expect(")");
  }

  // The MySQL branch has to come before the one for function calls: there name(10) is a column
  // with a prefix length of 10, while in PostgreSQL lower(name) is an expression.
  void IndexPart() {
    // Words that may follow a part, listed so that ASC or NULLS is not mistaken for an operator
    // class.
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
        Identifier(TableRule("part_name", "indexed_column_name"));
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
      // Takes the word after NULLS as well, FIRST or LAST.
      if (Is("NULLS")) {
        Rule("nulls_order", [this] {
          Take();
          Take();
        });
      }
    });
  }

  void TableConstraint() {
    Rule(TableRule("table_constraint", "constraint"), [this] {
      if (Optional("CONSTRAINT")) {
        // MySQL allows CONSTRAINT without a name, so a kind right after it means an unnamed
        // constraint.
        if (!Is("PRIMARY") && !Is("UNIQUE") && !Is("FOREIGN") && !Is("CHECK")) Identifier("constraint_name");
      }
      if (Is("PRIMARY")) {
        Rule(TableRule("primary_key", "constraint_type"), [this] {
          Take();
          Expect("KEY");
        });
        // An index method may stand before the columns, as in PRIMARY KEY USING BTREE (id).
        IndexOptions();
        IndexParts();
        ConflictClause();
      } else if (Is("UNIQUE")) {
        Rule(TableRule("unique", "constraint_type"), [this] {
          Take();
          // UNIQUE, UNIQUE KEY and UNIQUE INDEX all end up in the same rule.
          if (!Optional("KEY")) Optional("INDEX");
        });
        // USING is excluded because it would otherwise be taken for the index's name in UNIQUE
        // USING BTREE (a).
        if (IsIdentifier() && !Is("USING")) Identifier("index_name");
        IndexOptions();
        IndexParts();
        ConflictClause();
      } else if (Is("FOREIGN")) {
        Take();
        Expect("KEY");
        // An optional name between FOREIGN KEY and its columns; the "(" of the column list is no
        // identifier, so nothing is taken without one.
        if (IsIdentifier()) Identifier("index_name");
        NameList("field_list", "field_name");
        References();
      } else if (Is("CHECK")) {
        Take();
        ParenthesisedExpression("check");
      } else if (Is("KEY") || Is("INDEX") || Is("FULLTEXT") || Is("SPATIAL")) {
        Rule("key", [this] {
          // FULLTEXT and SPATIAL may stand alone or be followed by KEY or INDEX, hence the
          // optional word after them.
          if (Is("FULLTEXT") || Is("SPATIAL")) Take();
          if (!Optional("KEY")) Optional("INDEX");
        });
        if (IsIdentifier() && !Is("USING")) Identifier("index_name");
        IndexOptions();
        IndexParts();
      } else if (Is("EXCLUDE")) {
        Take();
        if (Optional("USING")) Take();
        // The elements of an EXCLUDE are kept as written, without "index_part" rules.
        Balanced();
      } else {
        Fail(QStringLiteral("PRIMARY KEY, UNIQUE, FOREIGN KEY or CHECK"));
      }
      // What follows a key up to the next element: USING INDEX ..., NOT DEFERRABLE, COMMENT ...
      if (!AtEnd() && !IsSymbol(",") && !IsSymbol(")")) Expression("constraint_options");
    });
  }

  // Takes one USING clause if it stands here and otherwise nothing, so it can be called at each
  // place a dialect allows it.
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
    StatementRule("create_index", [this] {
      Expect("INDEX");
      Optional("CONCURRENTLY");
      IfNotExists();
      // PostgreSQL lets an index go without a name, as in CREATE INDEX ON t (a); ON is then the
      // next word, not a name.
      if (!Is("ON") && !Is("USING")) QualifiedName("index_name");
      IndexOptions();
      Expect("ON");
      Optional("ONLY");
      QualifiedName("table_name");
      // The second place for USING: MySQL writes it before ON, PostgreSQL after the table.
      IndexOptions();
      if (Is("COMPUTED")) {
        Take();
        Optional("BY");
        ParenthesisedExpression("computed");
      } else {
        IndexParts();
        // The SQLite index grammar takes a conflict clause after the columns.
        if (FStart) ConflictClause();
      }
      // INCLUDE, WHERE and the rest may follow in any order, but WHERE takes everything up to the
      // end and so finishes the loop.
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
            // The branches above have ruled out WHERE and INCLUDE for the first token, so at least
            // one token is taken and the outer loop moves on.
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
    StatementRule("Create_View", [this] {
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
      // Looks backwards from the end. For "... FROM t WITH LOCAL CHECK OPTION" with the end at 20,
      // OPTION is 19, CHECK 18 and LOCAL 17, so start moves to 16, where WITH must stand. Without
      // LOCAL or CASCADED, WITH is expected at 17.
      const int end = TextEnd();
      if (end - FIndex >= 3 && IsWord(&FTokens[end - 1], "OPTION") && IsWord(&FTokens[end - 2], "CHECK")) {
        int start = end - 3;
        if (IsWord(&FTokens[start], "CASCADED") || IsWord(&FTokens[start], "LOCAL")) --start;
        // The test against FIndex requires at least one token of the query before the WITH.
        if (start > FIndex && IsWord(&FTokens[start], "WITH")) checkOption = start;
      }
      // Makes the text seem to end at the WITH while the query is read. The limit must be lifted
      // again before "check_option" can take what is left.
      if (checkOption >= 0) FLimit = checkOption;
      if (FStart) {
        // The view grammar of its own names the columns and tables of a plain query.
        if (AtEnd()) Fail(QStringLiteral("more text"));
        // The select and table lists get rules as far as they are plain; the loop after
        // SelectLists keeps the remaining tokens flat in the same rule.
        Rule("Select_Statement", [this] {
          SelectLists();
          while (!AtEnd()) Take();
        });
      } else {
        Rest("Select_Statement");
      }
      FLimit = -1;
      if (!AtEnd()) Rest("check_option");
    });
  }

  // Words that can follow a table or a field and so are not its alias: in FROM t WHERE the WHERE
  // must not be taken by Alias.
  static const QSet<QString>& ClauseWords() {
    static const QSet<QString> words = {"FROM",   "WHERE",     "GROUP",   "ORDER", "HAVING", "LIMIT", "UNION",
                                        "EXCEPT", "INTERSECT", "WINDOW",  "JOIN",  "INNER",  "LEFT",  "RIGHT",
                                        "FULL",   "CROSS",     "NATURAL", "OUTER", "ON",     "USING", "AS"};
    return words;
  }

  // Words of expressions, never a name or an alias in a select list.
  static const QSet<QString>& ExpressionWords() {
    static const QSet<QString> words = {
        "CASE",    "WHEN",   "THEN",   "ELSE",    "END",      "NOT",     "AND",   "OR",     "IS",
        "IN",      "LIKE",   "GLOB",   "REGEXP",  "MATCH",    "BETWEEN", "NULL",  "EXISTS", "CAST",
        "COLLATE", "ESCAPE", "ISNULL", "NOTNULL", "DISTINCT", "SELECT",  "VALUES"};
    return words;
  }
  // A quoted name passes even when it spells an expression word; a bare word must not be in that
  // list. A token of kind tkQuoted is refused.
  bool IsNameToken(const TMetaLexeme* t) const {
    return t && t->Kind != tkQuoted &&
           (IsQuotedName(t->Text) || (StartsName(*t) && !ExpressionWords().contains(t->Text.toUpper())));
  }

  // [databasename "."] [table_name "."] name at the current token, when it stands alone: followed by
  // the end, a ",", or (for a field) FROM or an alias, (for a table) anything but a call's "(".
  bool IsPlainName(int& parts, bool table) const {
    // Only peeks, so nothing has to be undone on false. Names stand at even offsets and separators
    // at odd ones: for main.t.a followed by "," the loop sees names at 0, 2 and 4 and returns true
    // with parts 3. A fourth part gives false.
    parts = 0;
    for (int i = 0;; i += 2) {
      if (!IsNameToken(Peek(i))) return false;
      ++parts;
      const TMetaLexeme* next = Peek(i + 1);
      if (next && next->Text == QLatin1String(".") && parts < 3) continue;
      if (!next || next->Text == QLatin1String(",")) return true;
      if (table) return next->Text != QLatin1String("(") && next->Text != QLatin1String(".");
      // An alias without AS counts as well, so "a b" is plain, while "a + 1" is not and is read as
      // an expression.
      return IsWord(next, "FROM") || IsWord(next, "AS") ||
             (IsNameToken(next) && !ClauseWords().contains(next->Text.toUpper()));
    }
  }

  // Expects one or two parts, already checked by IsPlainName. With two, the Take after the
  // identifier is the dot.
  void TableName(int parts) {
    Rule("table_name", [this, parts] {
      if (parts > 1) {
        Identifier("databasename");
        Take();
      }
      Take();
    });
  }

  // The alias and its AS become plain terminals of the surrounding list, with no rule. After AS a
  // name is required; without it, no name means no alias.
  void Alias() {
    if (Optional("AS")) {
      if (!IsIdentifier()) Fail(QStringLiteral("a name"));
      Take();
    } else if (IsNameToken(Current()) && !IsKeywordIn(ClauseWords())) {
      Take();
    }
  }

  // SELECT [DISTINCT | ALL] field_list_name FROM table_list_name: the plain names as rules, any
  // other item as written. Stops, leaving the rest to the caller, where the query is not plain.
  void SelectLists() {
    if (!Is("SELECT")) return;
    Take();
    if (Is("DISTINCT") || Is("ALL")) Take();
    Rule("field_list_name", [this] {
      do {
        int parts = 0;
        // A lone star stays a plain terminal. t.* is not a plain name, since the star is no name,
        // and goes to the expression branch.
        if (IsSymbol("*")) {
          Take();
        } else if (IsPlainName(parts, false)) {
          Rule("field_full_name", [this, parts] {
            // For main.t.a the table rule takes main.t, the Take below it the second dot, and a
            // becomes "field_name". With two parts the table rule has no "databasename".
            if (parts == 3) {
              TableName(2);
              Take();
            } else if (parts == 2) {
              TableName(1);
              Take();
            }
            Identifier("field_name");
          });
          Alias();
        } else {
          // An expression: up to the next item or FROM, parentheses counted.
          int depth = 0;
          // Counting parentheses keeps the comma of coalesce(a, b), or the FROM of a subquery,
          // from ending the item.
          while (!AtEnd() && !(depth == 0 && (IsSymbol(",") || Is("FROM")))) {
            if (IsSymbol("(")) ++depth;
            if (IsSymbol(")")) --depth;
            Take();
          }
        }
      } while (Optional(","));
    });
    if (!Is("FROM")) return;
    Take();
    Rule("table_list_name", [this] {
      for (;;) {
        int parts = 0;
        // Returning closes the list and leaves the current token to CreateView, for instance at a
        // subquery.
        if (!IsPlainName(parts, true) || parts > 2) return;
        TableName(parts);
        Alias();
        // Only comma-separated tables are listed. A JOIN ends the list, and the tables after it
        // stay plain terminals.
        if (!IsSymbol(",")) return;
        Take();
      }
    });
  }

  // --- CREATE TRIGGER ---------------------------------------------------------------------------

  void CreateTrigger() {
    // The head is read as a small state machine, since the dialects order its clauses differently.
    // BEFORE INSERT OR UPDATE ON t sets expectEvent at BEFORE, clears it at INSERT, sets it at OR
    // and clears it at UPDATE; after that an unknown word may start the body.
    StatementRule("create_trigger", [this] {
      Expect("TRIGGER");
      IfNotExists();
      QualifiedName("trigger_name");
      bool expectEvent = false;
      bool haveTable = false;
      bool haveTiming = false;
      for (;;) {
        // The loop is left normally just through a body, so a head without one fails here.
        if (AtEnd()) Fail(QStringLiteral("the trigger's body"));
        if (expectEvent && (Is("INSERT") || Is("UPDATE") || Is("DELETE") || Is("TRUNCATE"))) {
          Rule("event", [this] {
            Take();
            if (Is("OF")) {
              Take();
              // UPDATE OF names its columns; they belong to this event and not to the trigger as a
              // whole.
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
          // INSTEAD OF sets both flags as BEFORE and AFTER do: the timing is known and an event
          // must come next.
          expectEvent = haveTiming = true;
        } else if (Is("FOR") && (IsAhead(1, "EACH") || IsAhead(1, "ROW") || IsAhead(1, "STATEMENT"))) {
          // Has to be tested before the next branch, where FOR introduces the table's name, as in
          // Firebird's FOR t.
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
          // Needs the timing first, because an ON before it belongs to a database trigger, handled
          // in the next branch.
          Take();
          QualifiedName("table_fullname");
          haveTable = true;
        } else if (Is("ON") && !haveTiming) {
          // A database trigger of Firebird: ON CONNECT, ON DISCONNECT, ...
          Take();
          Rule("event", [this] {
            Take();
            // TRANSACTION is followed by one more word, such as START, which this second take
            // picks up.
            if (Is("TRANSACTION")) Take();
          });
          // Lets the body follow. expectEvent stays false, as the event has just been read.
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
          // SQLite takes a condition without parentheses, so it ends at the first BEGIN outside of
          // parentheses; the other dialects need the parentheses.
          if (FDialect == TMetaDialect::SQLite) {
            static const QSet<QString> stop = {"BEGIN"};
            Begin("when_clause");
            int depth = 0;
            while (!AtEnd() && !(depth == 0 && Is("BEGIN"))) {
              if (IsSymbol("(")) ++depth;
              if (IsSymbol(")")) --depth;
              Take();
            }
            // Has to be checked before End, while the top reduction is still "when_clause".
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
          // AS stays outside "trigger_body", as a terminal of the statement's rule.
          Take();
          Rest("trigger_body", true);
          break;
        } else if (haveTiming && !expectEvent) {
          // The first word no earlier branch knows starts the body, so a new head clause must be
          // tested above this point or it ends up in the body.
          Rest("trigger_body", true);
          break;
        } else {
          // The message follows the state: what is missing is either an event or the timing.
          Fail(expectEvent ? QStringLiteral("INSERT, UPDATE or DELETE")
                           : QStringLiteral("BEFORE, AFTER or INSTEAD OF"));
        }
      }
    });
  }

  TMetaDialect FDialect;
  const char* FStart;
};

// Takes just the reduction's own terminals; those inside its child rules are left out.
void CollectTerminals(const TMetaReduction* reduction, QStringList& texts) {
  for (const TMetaToken& token : reduction->Tokens())
    if (token.IsTerminal()) texts << token.Text;
}

}  // namespace

// --- Reduction --------------------------------------------------------------------------------

const TMetaToken* TMetaReduction::FirstTerminal() const {
  // Walks down in text order and passes over rules without terminals, so null means that the whole
  // subtree is empty.
  for (const TMetaToken& token : FTokens) {
    if (token.IsTerminal()) return &token;
    if (const TMetaToken* inner = token.Reduction->FirstTerminal()) return inner;
  }
  return nullptr;
}

// The mirror of FirstTerminal, from the last token backwards.
const TMetaToken* TMetaReduction::LastTerminal() const {
  for (auto it = FTokens.rbegin(); it != FTokens.rend(); ++it) {
    if (it->IsTerminal()) return &*it;
    if (const TMetaToken* inner = it->Reduction->LastTerminal()) return inner;
  }
  return nullptr;
}

// text must be the string that was parsed, since positions are offsets into it. With the first
// terminal at 7 and the last one ending at 15 it returns the 8 characters from 7, with the blanks
// and comments between the tokens.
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
    // Decides on the first token alone: if that is an empty rule the result is null, although
    // later tokens may hold text. TMetaReduction::FirstTerminal goes on in that case.
    return FindFirstTerminal(token.Reduction.get());
  }
  return nullptr;
}

// Searches depth first in text order and returns the first match, ignoring case. The given
// reduction itself is not compared. The result belongs to the tree and is valid as long as the
// tree is.
const TMetaReduction* FindRule(const TMetaReduction* reduction, const QString& rule) {
  if (!reduction) return nullptr;
  for (const TMetaToken& token : reduction->Tokens()) {
    if (token.IsTerminal()) continue;
    if (token.Reduction->Rule().compare(rule, Qt::CaseInsensitive) == 0) return token.Reduction.get();
    if (const TMetaReduction* found = FindRule(token.Reduction.get(), rule)) return found;
  }
  return nullptr;
}

// Gives one terminal, not the whole rule: for an "action" of SET NULL it is SET. A missing rule
// gives an empty text.
void FindRuleText(const TMetaReduction* reduction, const QString& rule, QString& text) {
  const TMetaToken* terminal = FindFirstTerminal(FindRule(reduction, rule));
  text = terminal ? terminal->Text : QString();
}

// A rule that is present but has no first terminal counts as absent, as FindRuleText gives an
// empty text for both.
bool HasRule(const TMetaReduction* reduction, const QString& rule) {
  QString text;
  FindRuleText(reduction, rule, text);
  return !text.isEmpty();
}

// The position counts from 1, so that 0 can mean not found: a terminal at offset 7 gives 8.
void FindRulePosition(const TMetaReduction* reduction, const QString& rule, int& position, int& length) {
  const TMetaToken* terminal = FindFirstTerminal(FindRule(reduction, rule));
  position = terminal ? terminal->Position + 1 : 0;
  length = terminal ? int(terminal->Text.size()) : 0;
}

// Goes down just through rules named containerRule and does not look inside a match, so a list
// nested in some other rule is not reached. The rule's name is tested first and wins if both names
// are equal.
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

// Turns "a""b" into a"b and [a]]b] into a]b. A text that is not quoted, or lacks its closing
// character, comes back unchanged.
QString UnquoteMetaName(const QString& text) {
  if (!IsQuotedName(text)) return text;
  const QChar open = text[0];
  const QChar close = open == u'[' ? QChar(u']') : open;
  if (!text.endsWith(close)) return text;
  // The tokenizers take "]]" into a bracketed name only where the server reads it as one "]".
  QString inner = text.mid(1, text.size() - 2);
  inner.replace(QString(2, close), QString(close));
  return inner;
}

// --- Parser -----------------------------------------------------------------------------------

std::unique_ptr<TMetaReduction> ReadCreateStatement(const QString& text, TMetaDialect dialect,
                                                    const char* startRule, bool trimReductions) {
  // Catches nothing, so an error in reading reaches the caller, unlike with TMetaParser::Parse.
  TReader reader(text, dialect, trimReductions, startRule);
  return reader.Read();
}

TMetaParser::TMetaParser(TMetaDialect dialect) {
  LoadGrammar(MetaDialectGrammarName(dialect) + QStringLiteral("_GRAMMAR"));
}

// A name that is not found leaves the earlier grammar in place. The result therefore tells whether
// a grammar is loaded, not whether this one was found.
bool TMetaParser::LoadGrammar(const QString& resourceName) {
  if (const TMetaGrammar* grammar = FindGrammarResource(resourceName)) FGrammar = grammar;
  return Loaded();
}

// Throws where Parse returns false, so callers that want the error's text use this method.
std::unique_ptr<TMetaReduction> TMetaParser::ParseText(const QString& text) const {
  if (!FGrammar) throw EMetaTextError(QStringLiteral("No grammar is loaded to read the text"), 0);
  return FGrammar->Read(text, FTrimReductions);
}

// The tree is destroyed on return, so the handler must not keep pointers into it. The handler runs
// outside the try block, and what it throws is passed on to the caller.
bool TMetaParser::Parse(const QString& text, const TMetaRuleHandler& handler) const {
  if (!FGrammar || text.trimmed().isEmpty()) return false;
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

TMetaTextAnalyser::TMetaTextAnalyser(TVGObject* target) {
  SetTarget(target);
}

TMetaTextAnalyser::TMetaTextAnalyser(TMetaDialect dialect, TVGObject* target)
    : FDialectGrammar(MetaDialectGrammarName(dialect)) {
  SetTarget(target);
}

// Takes the listener off the target, which would otherwise call an analyser that no longer exists.
TMetaTextAnalyser::~TMetaTextAnalyser() {
  SetTarget(nullptr);
}

void TMetaTextAnalyser::SetTarget(TVGObject* target) {
  // Setting the same target again must not register a second listener.
  if (target == FTarget) return;
  if (FTarget) FTarget->RemoveDestroyListener(this);
  FTarget = target;
  if (FTarget)
    FTarget->AddDestroyListener(this, TNotifyEvent::Bind<&TMetaTextAnalyser::TargetDestroyed>(this));
}

// Just forgets the pointer; the target is being destroyed, and the destructor then finds nothing
// to unregister.
void TMetaTextAnalyser::TargetDestroyed(TObject*) {
  FTarget = nullptr;
}

// Without force the lookup by name is skipped once a grammar is loaded.
bool TMetaTextAnalyser::LoadGrammar(bool force) {
  if (force || !FParser.Loaded())
    FParser.LoadGrammar(GetGrammarName().toUpper() + QStringLiteral("_GRAMMAR"));
  return FParser.Loaded();
}

void TMetaTextAnalyser::Analyse(const QString& text) {
  // Runs before the grammar is checked, so results of an earlier text are reset even when this one
  // cannot be read.
  Reset();
  if (!LoadGrammar(false)) return;
  FParser.Parse(text, [this](const TMetaReduction* root) { Visit(root); });
  // The tree is gone once Parse returns, so the pointer into it is cleared.
  FCurrent = nullptr;
}

// Children are reported before their parent. FCurrent is set after the loop because the visits to
// the children overwrite it.
void TMetaTextAnalyser::Visit(const TMetaReduction* reduction) {
  for (const TMetaToken& token : reduction->Tokens())
    if (!token.IsTerminal()) Visit(token.Reduction.get());
  FCurrent = reduction;
  OnReduction();
}

// Joins the reduction's own terminals with single blanks, so a rule holding a, "." and b gives "a
// . b". The text of child rules is missing from it.
QString TMetaTextAnalyser::GetReductionText() const {
  if (!FCurrent) return QString();
  QStringList texts;
  CollectTerminals(FCurrent, texts);
  return texts.join(u' ').trimmed();
}

QString TMetaTextAnalyser::GetRuleName() const {
  return FCurrent ? FCurrent->Rule() : QString();
}

bool TMetaTextAnalyser::IsRule(const QString& rule) const {
  return GetRuleName().compare(rule, Qt::CaseInsensitive) == 0;
}

// Spacing in the source does not matter, since the terminals are joined with one blank: NOT and
// NULL on two lines still equal "NOT NULL".
bool TMetaTextAnalyser::TextIs(const QString& text) const {
  return GetReductionText().compare(text, Qt::CaseInsensitive) == 0;
}

// Brings texts that differ in letter case or spacing to one form: "create  table t ( a int )"
// gives "CREATE TABLE T(A INT)". A text that cannot be tokenized comes back trimmed but otherwise
// as it was.
QString CanonicalSQLText(const QString& text, TMetaDialect dialect) {
  std::vector<TMetaLexeme> tokens;
  try {
    tokens = TokenizeMetaText(text, LexisOf(dialect));
  } catch (const EMetaTextError&) {
    return text.trimmed();
  }
  QString result;
  QString previous;
  bool previousPrefix = false;  // a word that can prefix a string
  int previousEnd = -1;
  for (const TMetaLexeme& token : tokens) {
    QString part = token.Text;
    // Quoted names and string literals keep their case, as it is part of their meaning.
    const bool word = token.Kind != tkQuoted && !IsQuotedName(part) && !IsStringLiteral(part);
    if (word) part = part.toUpper();
    // A word written against the string after it is the string's prefix (E'', N'', X'', _utf8mb4''):
    // a blank between them would make it a name and the string something else.
    const bool prefix =
        previousPrefix && token.Kind == tkQuoted && part.startsWith(u'\'') && previousEnd == token.Position;
    // No blank goes after an opening bracket or before a closing one, nor around dots and colons.
    // An opening bracket joins a word before it, so "count (" becomes "COUNT(", but after an
    // operator such as "+" the blank stays.
    const bool glued =
        result.isEmpty() || prefix || previous == QLatin1String("(") || previous == QLatin1String(":") ||
        part == QLatin1String(":") || previous == QLatin1String(".") || previous == QLatin1String("::") ||
        previous == QLatin1String("[") || part == QLatin1String(")") || part == QLatin1String(",") ||
        part == QLatin1String(";") || part == QLatin1String(".") || part == QLatin1String("::") ||
        part == QLatin1String("]") ||
        ((part == QLatin1String("(") || part == QLatin1String("[")) && !previous.isEmpty() &&
         (previous[0].isLetterOrNumber() || previous[0] == u'_' || IsQuotedName(previous)));
    if (!glued) result += u' ';
    result += part;
    previous = part;
    // The part is already in upper case, so e'' counts like E''. A single letter must be one of
    // the four listed; a character set prefix is known by its underscore.
    previousPrefix = word && token.Kind == tkWord &&
                     ((part.size() == 1 && QStringLiteral("ENXB").contains(part)) || part.startsWith(u'_'));
    // Lets the next round tell E'a', where the string starts right at this end, from E 'a', where
    // a blank lies between.
    previousEnd = token.EndPosition();
  }
  return result;
}
