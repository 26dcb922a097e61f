// The SQLite grammar: conflict algorithms of INSERT and UPDATE, COLLATE, LIMIT and OFFSET, and the
// formatter engine over it.

#include "QStringPrinter.h"
#include "SQLiteGrammar.h"
#include "uParser.h"

#include <gtest/gtest.h>

namespace {

// Parses the text; the grammar keeps the parse for FindSymbol. False when it does not match.
bool Parse(TSQLiteGrammar& grammar, const QString& text) {
  int reached = 0;
  try {
    GrammarParserCache()->GetParser(TGrammarClass::Of<TSQLiteGrammar>())->Parse(&grammar, text, reached);
  } catch (const EGrammarError&) {
    return false;
  }
  return true;
}

}  // namespace

TEST(SQLiteGrammar, DialectClausesParse) {
  {
    TSQLiteGrammar grammar;
    EXPECT_TRUE(Parse(grammar, "INSERT OR REPLACE INTO t VALUES (1)"));
    EXPECT_NE(grammar.FindSymbol<TSlInsertStatement>(), nullptr);
    EXPECT_NE(grammar.FindSymbol<TSlOrConflictAlgorithmClause>(), nullptr);
  }
  {
    TSQLiteGrammar grammar;
    EXPECT_TRUE(Parse(grammar, "UPDATE OR IGNORE t SET a = 1"));
    EXPECT_NE(grammar.FindSymbol<TSlUpdateStatement>(), nullptr);
    EXPECT_NE(grammar.FindSymbol<TSlConflictAlgorithm>(), nullptr);
  }
  {
    TSQLiteGrammar grammar;
    EXPECT_TRUE(Parse(grammar, "SELECT * FROM t ORDER BY name COLLATE NOCASE LIMIT 10 OFFSET 5"));
    EXPECT_NE(grammar.FindSymbol<TSlSelectStatement>(), nullptr);
    EXPECT_NE(grammar.FindSymbol<TSlCollate>(), nullptr);
    EXPECT_NE(grammar.FindSymbol<TLimitClause>(), nullptr);
  }
  {
    // MERGE is none of the five algorithms.
    TSQLiteGrammar grammar;
    EXPECT_FALSE(Parse(grammar, "INSERT OR MERGE INTO t VALUES (1)"));
    EXPECT_EQ(grammar.FindSymbol<TSlOrConflictAlgorithmClause>(), nullptr);
  }
  {
    // A name in single quotes is an identifier.
    TSQLiteGrammar grammar;
    EXPECT_TRUE(Parse(grammar, "SELECT 'a b'.x FROM 'a b'"));
  }
}

TEST(SQLiteGrammar, FormatterKeepsTheDialectClauses) {
  TSQLiteFormatterEngine engine;
  for (const char* text : {"insert or replace into t values (1)", "update or ignore t set a = 1",
                           "select * from t order by name collate nocase limit 10 offset 5"}) {
    QString result;
    engine.Format(text, result);
    QString compact = result.simplified();
    EXPECT_EQ(compact.remove(' '), QString(text).remove(' ')) << result.toStdString();
  }
}
