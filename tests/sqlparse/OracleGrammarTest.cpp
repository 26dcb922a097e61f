// The Oracle dialect of the common SQL grammar and its formatter engine.

#include "SQLGrammarTestUtils.h"
#include "uCommonExpression.h"
#include "uCommonSQL.h"
#include "uOracle.h"
#include "uOracleDeleteStatement.h"
#include "uOracleExpression.h"
#include "uOracleFormatterEngine.h"
#include "uOracleInsertStatement.h"
#include "uOracleObjectBuilder.h"
#include "uOracleSelectStatement.h"
#include "uOracleUpdateStatement.h"
#include "uSQLFormatterOptions.h"

#include <gtest/gtest.h>

namespace {

using G = TOracleGrammar;

TEST(OracleGrammar, OracleForms) {
  CheckParseCases<G>({
      {"SELECT UNIQUE a FROM t", ClassOf<TOraRestrictionValue>(), "UNIQUE"},
      {"select distinct a, b from t", ClassOf<TOraRestrictionValue>(), "distinct"},
      {"SELECT ALL a FROM t", ClassOf<TOraRestrictionValue>(), "ALL"},
      {"SELECT a FROM t MINUS SELECT a FROM u", ClassOf<TOraUnionOperatorType>(), "MINUS"},
      {"SELECT a FROM t INTERSECT SELECT a FROM u", ClassOf<TOraUnionOperatorType>(), "INTERSECT"},
      {"SELECT a FROM t UNION ALL SELECT a FROM u MINUS SELECT a FROM v ORDER BY 1",
       ClassOf<TOraUnionOperatorType>(), "UNION"},
      // The outer-join marker is three tokens and may be written with blanks.
      {"SELECT * FROM a, b WHERE a.id = b.id(+)", ClassOf<TOraOuterJoinExOperator>(), "(+)"},
      {"SELECT * FROM a, b WHERE a.id = b.id ( + )", ClassOf<TOraOuterJoinExOperator>(), "( + )"},
      {"SELECT * FROM a, b WHERE b.id(+) = a.id AND b.kind(+) = 'X'", ClassOf<TOraOuterJoinExOperator>(),
       "(+)"},
      {"SELECT * FROM a, b WHERE (a.owner = b.owner(+))", ClassOf<TOraOuterJoinExOperator>(), "(+)"},
      {"SELECT a FROM t ORDER BY a LIMIT 10 OFFSET 20", ClassOf<TLimitClause>(), "LIMIT 10 OFFSET 20"},
      // A call is still a call, and a plus inside one is an operator.
      {"SELECT NVL(a, 0) + b FROM t", ClassOf<TFunction>(), "NVL(a, 0)"},
      {"SELECT f(+1) FROM t", ClassOf<TFunction>(), "f(+1)"},
      {"SELECT o.\"TIMESTAMP\" AS ts FROM all_objects o", ClassOf<TColumnList>(), ""},
      {"UPDATE t SET a = 1 WHERE b = 2", ClassOf<TOraUpdateStatement>(), ""},
      {"DELETE FROM t WHERE a IN (SELECT UNIQUE a FROM u)", ClassOf<TOraDeleteStatement>(), ""},
      {"INSERT INTO t (a) SELECT a FROM u MINUS SELECT a FROM v", ClassOf<TOraInsertStatement>(), ""},
      // Not Oracle, or not whole.
      {"SELECT a FROM t EXCEPT SELECT a FROM u", nullptr, ""},
      {"SELECT a FROM t WHERE b = c(+", nullptr, ""},
      {"SELECT a FROM t WHERE b = c(-)", nullptr, ""},
      {"SELECT UNIQUE FROM t", nullptr, ""},
      {"SELECT a FROM t;", nullptr, ""},
  });
}

// The common grammar reads none of the Oracle forms as Oracle means them; the Oracle grammar reads
// the common ones.
TEST(OracleGrammar, CommonGrammarDiffers) {
  TSQLParse<TCommonSQLGrammar> common;
  TSQLParse<G> oracle;
  // To the common grammar UNIQUE is a column with the alias a.
  ASSERT_TRUE(common.Parse("SELECT UNIQUE a FROM t"));
  EXPECT_EQ(common.Find<TSimpleRestrictionValue>(), "-");
  EXPECT_EQ(common.Find<TColumnList>(), "UNIQUE a");
  ASSERT_TRUE(oracle.Parse("SELECT UNIQUE a FROM t"));
  EXPECT_EQ(oracle.Find<TColumnList>(), "a");
  for (const char* text :
       {"SELECT a FROM t MINUS SELECT a FROM u", "SELECT * FROM a, b WHERE a.id = b.id(+)"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(common.Parse(QString::fromUtf8(text)));
    EXPECT_TRUE(oracle.Parse(QString::fromUtf8(text)));
  }
  for (const char* text : {"SELECT a FROM t INTERSECT SELECT a FROM u",
                           "SELECT a.x, COUNT(*) FROM a LEFT OUTER JOIN b ON a.id = b.id GROUP BY a.x HAVING "
                           "COUNT(*) > 1",
                           "SELECT CASE WHEN a IS NULL THEN 'n' ELSE a || 'x' END FROM t"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(common.Parse(QString::fromUtf8(text)));
    EXPECT_TRUE(oracle.Parse(QString::fromUtf8(text)));
  }
}

TEST(OracleGrammar, TreeCarriesOracleClasses) {
  TSQLParse<G> parse;
  ASSERT_TRUE(parse.Parse("SELECT UNIQUE b.x FROM b WHERE b.id(+) = 1"));
  EXPECT_EQ(parse.ChildClasses(ClassOf<TOracleGrammar>()), "TOraSQLStatement");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TOraSQLStatement>()), "TOraSelectStatement");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TOraRestrictionValue>()), "TOraRestrictionValue_1");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TOraColumnReference>()), "TColumnReference");
  // The table of the FROM list is a value, hence a column reference too.
  EXPECT_EQ(parse.FindAll(ClassOf<TOraColumnReference>()), "b.x | b | b.id(+)");
  EXPECT_NE(parse.Find<TOraTableFactor>(), "-");

  TOraObjectBuilder builder;
  EXPECT_EQ(builder.GetTableFactorClass().ClassName(), "TOraTableFactor");
  EXPECT_EQ(builder.GetUnionOperatorTypeClass().ClassName(), "TOraUnionOperatorType");
  // The roles Oracle does not change stay the common ones.
  EXPECT_EQ(builder.GetFromClauseClass().ClassName(), "TStandardFromClause");
}

TEST(OracleGrammar, ReservedWordsAndTokenizer) {
  // EXCEPT is no Oracle word: only the common set operators named it.
  QStringList expected = CommonReservedWordsAnd("LIMIT MINUS OFFSET UNIQUE");
  expected.removeAll(QStringLiteral("EXCEPT"));
  EXPECT_EQ(ReservedWordsOf<G>(), expected);

  TTokenizer& tokenizer = *GrammarParserCache()->GetParser(TGrammarClass::Of<G>())->Tokenizer();
  EXPECT_EQ(tokenizer.CompositeOperators().Texts().join(u' '), "<> != :: >= <= -> ==");
  EXPECT_TRUE(tokenizer.IsIdentifierQuote("\""));
  EXPECT_FALSE(tokenizer.IsIdentifierQuote("'"));
  EXPECT_TRUE(tokenizer.IsStringQuote("'"));
}

// The formatted text with "|" where each line ends.
QString Formatted(const QString& text, TCaseType keywordCase = ctUnchanged) {
  auto engine = NewFormatterEngine<TOracleFormatterEngine>();
  engine->GetOptions()->KeyWordCaseType = keywordCase;
  QString result;
  engine->Format(text, result);
  return result.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

TEST(OracleGrammar, FormatterKeepsTheOracleForms) {
  // The marker stays on its column as written; UNIQUE and MINUS are laid out as their common
  // counterparts.
  EXPECT_EQ(
      Formatted("select unique a.x from a, b where a.id = b.id(+) and b.k (+) = 1 minus select y from c"),
      "select unique |  a.x |from a, b |where|  a.id = b.id(+) and b.k (+) = 1 |minus|select |  y |from c|");
  // UNIQUE, MINUS and LIMIT are keywords of the layout.
  EXPECT_EQ(Formatted("select unique a.x from a, b where a.id = b.id(+) minus select y from c limit 5",
                      ctUpperCase),
            "SELECT UNIQUE |  a.x |FROM a, b |WHERE|  a.id = b.id(+) |MINUS|SELECT |  y |FROM c |LIMIT 5|");
  // What the formatter writes parses again.
  TSQLParse<G> parse;
  const QString once =
      Formatted("select unique a.x from a, b where a.id = b.id(+) minus select y from c").replace(u'|', u' ');
  EXPECT_TRUE(parse.Parse(once)) << once.toStdString();
  // A text the grammar does not read is the formatter's error, and nothing is written.
  auto engine = NewFormatterEngine<TOracleFormatterEngine>();
  QString result = QStringLiteral("kept");
  EXPECT_THROW(engine->Format(QStringLiteral("SELECT a FROM t EXCEPT SELECT a FROM u"), result), Exception);
  EXPECT_EQ(result, "kept");
}

}  // namespace
