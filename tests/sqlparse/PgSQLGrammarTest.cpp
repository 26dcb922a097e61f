// The PostgreSQL dialect of the common SQL grammar.

#include "SQLGrammarTestUtils.h"
#include "uCommonExpression.h"
#include "uPostgreSQL.h"
#include "uPostgreSQLDeleteStatement.h"
#include "uPostgreSQLExpression.h"
#include "uPostgreSQLInsertStatement.h"
#include "uPostgreSQLSelectStatement.h"
#include "uPostgreSQLUpdateStatement.h"
#include "uPostgresSQLCommon.h"

#include <gtest/gtest.h>

namespace {

using G = TPgSQLGrammar;

// Each row checks where a node of the WITH part ends. The clause stops before the main statement,
// the list leaves out the word WITH, and an item's statement is the text between its parentheses,
// RETURNING included. The last row drops those parentheses and so must fail.
TEST(PgSQLGrammar, WithClauses) {
  // All rows share one grammar object. A row that unexpectedly fails to parse ends the table
  // there, while a wrong match text is reported and the next rows still run.
  CheckParseCases<G>({
      {"WITH t AS (SELECT 1) SELECT * FROM t", ClassOf<TPgWithClause>(), "WITH t AS (SELECT 1)"},
      {"WITH RECURSIVE r (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 10) SELECT n FROM r",
       ClassOf<TColumnAlias>(), "(n)"},
      {"WITH a AS (SELECT 1), b AS (SELECT 2) SELECT * FROM a, b", ClassOf<TPgWithClauseList>(),
       "a AS (SELECT 1), b AS (SELECT 2)"},
      {"WITH d AS (DELETE FROM t WHERE a = 1 RETURNING *) SELECT * FROM d",
       ClassOf<TPgWithClauseItemStatement>(), "DELETE FROM t WHERE a = 1 RETURNING *"},
      {"WITH u AS (UPDATE t SET a = 1 RETURNING a) INSERT INTO log SELECT a FROM u",
       ClassOf<TPgUpdateStatement>(), "UPDATE t SET a = 1 RETURNING a"},
      {"WITH i AS (INSERT INTO t VALUES (1) RETURNING id) DELETE FROM u WHERE id IN (SELECT id FROM i)",
       ClassOf<TPgInsertStatement>(), ""},
      {"WITH t AS SELECT 1 SELECT 2", nullptr, ""},
  });
}

// Rows that must fail stand between rows that must parse, so the table also shows that the grammar
// object still works after a failed parse.
TEST(PgSQLGrammar, ExpressionExtensions) {
  // Matches are compared with their blanks: x::integer has none because its tokens touch in the
  // source. The NOT rows look for the whole predicate, the others for the operator alone. x!~~*y,
  // written without blanks, depends on the tokenizer cutting out the four-character operator.
  CheckParseCases<G>({
      {"SELECT x::integer FROM t", ClassOf<TPgStandardCast>(), "x::integer"},
      {"SELECT x::text[] FROM t", ClassOf<TPgDataTypeArray>(), "text[]"},
      {"SELECT 'a'::regclass", ClassOf<TPgStandardCast>(), "'a'::regclass"},
      {"SELECT x::varchar(10), y::double precision FROM t", ClassOf<TDoublePrecisionDataType>(), ""},
      // In the multiplicative position the cast comes first and takes a::int: the rest is left.
      {"SELECT a::int * 2 FROM t", nullptr, ""},
      {"SELECT 2 * a::int FROM t", nullptr, ""},
      {"SELECT a::int + 2 FROM t", ClassOf<TPgStandardCast>(), "a::int"},
      {"SELECT ARRAY[1, 2]", ClassOf<TPgArrayConstructor_01>(), "ARRAY[1, 2]"},
      {"SELECT ARRAY(SELECT a FROM t)", ClassOf<TPgArrayConstructor_02>(), "ARRAY(SELECT a FROM t)"},
      {"SELECT a FROM t WHERE x ILIKE y", ClassOf<TPgILikeOperator>(), "ILIKE"},
      {"SELECT a FROM t WHERE x NOT ILIKE 'a%'", ClassOf<TStringExp>(), "x NOT ILIKE 'a%'"},
      {"SELECT a FROM t WHERE x ~~ y", ClassOf<TPgLikeShortOperator>(), "~~"},
      {"SELECT a FROM t WHERE x !~~ y", ClassOf<TPgLikeShortOperator>(), "!~~"},
      {"SELECT a FROM t WHERE x ~~* y", ClassOf<TPgILikeShortOperator>(), "~~*"},
      {"SELECT a FROM t WHERE x!~~*y", ClassOf<TPgILikeShortOperator>(), "!~~*"},
      {"SELECT a FROM t WHERE x NOT SIMILAR TO y", ClassOf<TStringExp>(), "x NOT SIMILAR TO y"},
      {"SELECT a FROM t WHERE x LIKE y", ClassOf<TLikeOperator>(), "LIKE"},
      {"SELECT a FROM t WHERE x = ALL (SELECT y FROM u)", ClassOf<TPgSubQueryOperator>(), "ALL"},
      {"SELECT a FROM t WHERE x = ANY (SELECT y FROM u)", ClassOf<TPgSubQueryOperator>(), "ANY"},
      // Single-quoted texts are quoted identifiers here, and still stand where values do.
      {"SELECT 'abc' FROM t WHERE b = 'x'", ClassOf<TPgIdentifier>(), "'abc'"},
      {"SELECT a FROM t WHERE b LIKE 'x%' ESCAPE '!'", ClassOf<TEscape>(), "ESCAPE '!'"},
  });
}

// The three rows that must fail mark limits callers meet: a closing semicolon is not part of a
// statement, OFFSET needs a LIMIT before it, and limit, being reserved, cannot name a column.
TEST(PgSQLGrammar, StatementExtensions) {
  // A function with a column definition list, t1(a int, b text), gets a PostgreSQL node, while one
  // with a plain alias, g, stays with TTableFactor_01.
  CheckParseCases<G>({
      {"SELECT a FROM t ORDER BY a LIMIT 10 OFFSET 5", ClassOf<TLimitClause>(), "LIMIT 10 OFFSET 5"},
      {"SELECT a FROM t, LATERAL f(t.x) AS g", ClassOf<TPgTableFactor_01>(), "LATERAL f(t.x) AS g"},
      {"SELECT * FROM t JOIN LATERAL (SELECT 1) s ON true", ClassOf<TPgTableFactor_01>(),
       "LATERAL (SELECT 1) s"},
      {"SELECT * FROM dblink('dbname=x', 'select a, b') t1(a int, b text)",
       ClassOf<TPgFunctionFromClauseVariant>(), "dblink('dbname=x', 'select a, b') t1(a int, b text)"},
      {"SELECT * FROM generate_series(1, 3) g", ClassOf<TTableFactor_01>(), "generate_series(1, 3) g"},
      {"INSERT INTO t DEFAULT VALUES", ClassOf<TPgDefaultValues>(), "DEFAULT VALUES"},
      {"INSERT INTO t (a) VALUES (1) RETURNING id, a AS x", ClassOf<TPgReturningClause>(),
       "RETURNING id, a AS x"},
      {"UPDATE t SET a = 1 WHERE b = 2 RETURNING *", ClassOf<TPgReturningClause>(), "RETURNING *"},
      {"DELETE FROM t WHERE a = 1 RETURNING a", ClassOf<TPgFromClause>(), "FROM t"},
      {"SELECT a FROM t LIMIT 10;", nullptr, ""},
      {"SELECT a FROM t OFFSET 5", nullptr, ""},
      {"SELECT limit FROM t", nullptr, ""},
  });
}

TEST(PgSQLGrammar, TreeCarriesPostgreSQLClasses) {
  TSQLParse<G> parse;
  ASSERT_TRUE(parse.Parse("SELECT a FROM t"));
  // The grammar object is the root of its own tree, so ChildClasses reads its children directly.
  // The next checks go down one level at a time.
  EXPECT_EQ(parse.ChildClasses(ClassOf<TPgSQLGrammar>()), "TPgStatement");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TPgStatement>()), "TSQLStatement");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TSQLStatement>()), "TPgSelectStatement");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TColumnReference>()), "TPgIdentifier");
  // Only matched children are listed, so this DELETE without WHERE shows just its keyword and its
  // FROM clause.
  ASSERT_TRUE(parse.Parse("DELETE FROM t"));
  // The DELETE's FROM role follows the FROM role, which the PostgreSQL builder alone answers.
  EXPECT_EQ(parse.ChildClasses(ClassOf<TPgDeleteStatement>()), "TReservedTerminal TPgFromClause");
  // Asked without any grammar or parse, the builder names the same class the tree held.
  TPgObjectBuilder builder;
  EXPECT_EQ(builder.GetDeleteFromClauseClass().ClassName(), "TPgFromClause");
}

TEST(PgSQLGrammar, ReservedWordsAndTokenizer) {
  // The lists are compared in order, but the helper sorts its words, so the extra ones may be
  // given in any order.
  EXPECT_EQ(ReservedWordsOf<G>(),
            CommonReservedWordsAnd("ARRAY ILIKE LATERAL LIMIT OFFSET RECURSIVE RETURNING SIMILAR TO"));

  TTokenizer& tokenizer = *GrammarParserCache()->GetParser(TGrammarClass::Of<G>())->Tokenizer();
  // The order counts here: longer operators stand before their own beginnings, !~~* before !~~ and
  // ~~* before ~~. Taking the first fit with !~~ in front would cut !~~* into !~~ and *.
  EXPECT_EQ(tokenizer.CompositeOperators().Texts().join(u' '), "<> != :: >= <= -> == !~~* !~~ ~~* ~~");
  // This is why 'abc' turns up as a TPgIdentifier in the expression cases.
  EXPECT_TRUE(tokenizer.IsIdentifierQuote("'"));
  EXPECT_TRUE(tokenizer.IsIdentifierQuote("\""));
}

}  // namespace
