// The MySQL dialect of the common SQL grammar.

#include "SQLGrammarTestUtils.h"
#include "uCommonExpression.h"
#include "uMySql.h"
#include "uMySqlDeleteStatement.h"
#include "uMySqlExpression.h"
#include "uMySqlInsertStatement.h"
#include "uMySqlSelectStm.h"
#include "uMySqlUpdateStatement.h"

#include <gtest/gtest.h>

namespace {

using G = TMySqlGrammar;

// Rows give a text, a node class and the part of the text that node must cover; a null class marks
// a text the grammar must refuse. Some rows check a neighbour of the form they name: concat(a, b)
// must stay an ordinary TFunction although GROUP_CONCAT has a class of its own, and CAST keeps the
// common TStandardCast while both forms of CONVERT get MySQL classes.
TEST(MySqlGrammar, SelectExtensions) {
  // The unspaced a<=>b has to be cut as one operator, not as <= followed by >, and the <= in the
  // same condition must still work. DAYS is refused because only the listed unit words, such as
  // DAY, end an interval. A bare interval fails as a column because the word is reserved, while
  // rollup and separator pass unquoted. A closing semicolon is not part of the grammar, so a
  // caller has to cut it off before parsing.
  CheckParseCases<G>({
      {"SELECT a FROM t WHERE a <=> b", ClassOf<TMyComparsionOperator>(), "<=>"},
      {"SELECT a FROM t WHERE a<=>b OR a <= b", ClassOf<TExpression_01>(), "a<=>b OR a <= b"},
      {"SELECT `a b`, \"c\" FROM `select`", ClassOf<TColumnList>(), "`a b`, \"c\""},
      {"SELECT 'x' AS y", ClassOf<TMyStringLiteral>(), "'x'"},
      {"SELECT _utf8'abc' COLLATE utf8_bin", ClassOf<TMyStringLiteral>(), "_utf8'abc' COLLATE utf8_bin"},
      {"SELECT a FROM t WHERE b = _latin1'x'", ClassOf<TMyStringLiteralCharset>(), "_latin1"},
      {"SELECT GROUP_CONCAT(DISTINCT a ORDER BY b DESC SEPARATOR ',') FROM t", ClassOf<TMyGroupConcat>(),
       "GROUP_CONCAT(DISTINCT a ORDER BY b DESC SEPARATOR ',')"},
      {"SELECT group_concat(a, b) FROM t", ClassOf<TMyGroupConcatExpressionList>(), "a, b"},
      {"SELECT concat(a, b) FROM t", ClassOf<TFunction>(), "concat(a, b)"},
      {"SELECT NOW() + INTERVAL 1 DAY", ClassOf<TMyDateTimeInterval>(), "INTERVAL 1 DAY"},
      {"SELECT DATE_ADD(d, INTERVAL '1 2' DAY_HOUR) FROM t", ClassOf<TMyDateTimeIntervalUnit>(), "DAY_HOUR"},
      {"SELECT d - INTERVAL n YEAR_MONTH FROM t", ClassOf<TMyDateTimeInterval>(), "INTERVAL n YEAR_MONTH"},
      {"SELECT INTERVAL 1 DAYS", nullptr, ""},
      {"SELECT CONVERT(x, CHAR(10)) FROM t", ClassOf<TMySqlCast_02>(), "CONVERT(x, CHAR(10))"},
      {"SELECT CONVERT(x, SIGNED) FROM t", ClassOf<TMySqlType>(), "SIGNED"},
      {"SELECT CONVERT(x USING utf8) FROM t", ClassOf<TMySqlCast_03>(), "CONVERT(x USING utf8)"},
      {"SELECT CAST(x AS CHAR) FROM t", ClassOf<TStandardCast>(), ""},
      {"SELECT DISTINCTROW HIGH_PRIORITY STRAIGHT_JOIN SQL_SMALL_RESULT SQL_BIG_RESULT SQL_BUFFER_RESULT "
       "SQL_NO_CACHE SQL_CALC_FOUND_ROWS a FROM t",
       ClassOf<TMySqlRestriction>(),
       "DISTINCTROW HIGH_PRIORITY STRAIGHT_JOIN SQL_SMALL_RESULT SQL_BIG_RESULT SQL_BUFFER_RESULT "
       "SQL_NO_CACHE "
       "SQL_CALC_FOUND_ROWS"},
      {"SELECT SQL_CACHE a FROM t", ClassOf<TMySqlSqlCache>(), "SQL_CACHE"},
      {"SELECT a, count(*) FROM t GROUP BY a WITH ROLLUP", ClassOf<TMySqlGroupClause>(),
       "GROUP BY a WITH ROLLUP"},
      {"SELECT a FROM t ORDER BY a LIMIT 10, 20", ClassOf<TLimitClause>(), "LIMIT 10, 20"},
      {"SELECT a FROM t LIMIT 10 OFFSET 5", ClassOf<TOffset>(), "OFFSET 5"},
      {"SELECT a FROM t UNION SELECT b FROM u LIMIT 3", ClassOf<TMySelectStatement>(), ""},
      {"(SELECT a FROM t) UNION (SELECT b FROM u)", ClassOf<TMySubSelectStatement>(), "(SELECT a FROM t)"},
      {"SELECT * FROM a STRAIGHT_JOIN b ON a.x = b.x", ClassOf<TStraightJoinVariant>(),
       "STRAIGHT_JOIN b ON a.x = b.x"},
      {"SELECT * FROM a LEFT JOIN b USING (x)", ClassOf<TMyJoin>(), "LEFT JOIN b USING (x)"},
      {"SELECT * FROM t = x", ClassOf<TMyAliasID>(), "= x"},
      {"SELECT * FROM t AS x", ClassOf<TMyAliasIDOpt>(), "AS x"},
      // An index hint is left over: the plain table factor is tried first and takes the table.
      {"SELECT * FROM t USE INDEX (i)", nullptr, ""},
      {"SELECT * FROM t FORCE INDEX (i) WHERE a = 1", nullptr, ""},
      {"SELECT a FROM t LIMIT 1;", nullptr, ""},
      {"SELECT interval FROM t", nullptr, ""},
      {"SELECT `interval`, rollup, separator, `key` FROM t", ClassOf<TColumnList>(), ""},
  });
}

// The option words follow different rules per statement. UPDATE takes them in any order and
// repeated, as IGNORE LOW_PRIORITY IGNORE shows, but INSERT takes a single priority, so
// HIGH_PRIORITY LOW_PRIORITY is refused. INTO may be left out of INSERT, while DELETE t without
// FROM is refused.
TEST(MySqlGrammar, ModifyingStatements) {
  // An INSERT that reads from a SELECT splits into two nodes: the variant covers only SELECT *
  // FROM u, and ON DUPLICATE KEY UPDATE goes to the statement's tail. A DELETE over several tables
  // lists its targets either before FROM, where they form the head, or after FROM with the join in
  // a USING clause.
  CheckParseCases<G>({
      {"INSERT INTO t SET a = 1, b = DEFAULT", ClassOf<TMySqlInsertSetClause>(), "SET a = 1, b = DEFAULT"},
      {"INSERT INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = 2", ClassOf<TMySqlInsertOnDuplicate>(),
       "ON DUPLICATE KEY UPDATE a = 2"},
      {"INSERT LOW_PRIORITY IGNORE INTO t VALUES (1)", ClassOf<TMySqlInsertPriority>(), "LOW_PRIORITY"},
      {"INSERT DELAYED t SET a = 1", ClassOf<TMyInsertStatement>(), "INSERT DELAYED t SET a = 1"},
      {"INSERT IGNORE t SELECT * FROM u", ClassOf<TMySqlInsertVariants>(), "SELECT * FROM u"},
      {"INSERT t SELECT * FROM u ON DUPLICATE KEY UPDATE b = b + 1", ClassOf<TMyInsertStatementTail>(),
       "ON DUPLICATE KEY UPDATE b = b + 1"},
      {"UPDATE LOW_PRIORITY IGNORE t SET a = 1 WHERE b = 2 ORDER BY c LIMIT 5",
       ClassOf<TMyUpdateStatementTail>(), "ORDER BY c LIMIT 5"},
      {"UPDATE IGNORE LOW_PRIORITY IGNORE t SET a = 1", ClassOf<TMyUpdateOptions>(),
       "IGNORE LOW_PRIORITY IGNORE"},
      {"UPDATE t1 JOIN t2 ON t1.id = t2.id SET t1.a = t2.a", ClassOf<TMyJoin>(), ""},
      {"DELETE LOW_PRIORITY QUICK IGNORE FROM t WHERE a = 1 ORDER BY b LIMIT 3",
       ClassOf<TMyDeleteStatementTail>(), "ORDER BY b LIMIT 3"},
      {"DELETE FROM t", ClassOf<TMyDeleteFromClause>(), "FROM t"},
      {"DELETE t1, t2 FROM t1 JOIN t2 ON t1.id = t2.id WHERE t1.a = 1", ClassOf<TMyDeleteStatementHead>(),
       "t1, t2"},
      {"DELETE FROM t1, t2 USING t1 JOIN t2 ON t1.id = t2.id", ClassOf<TMyDeleteUsingClause>(),
       "USING t1 JOIN t2 ON t1.id = t2.id"},
      {"DELETE t WHERE a = 1", nullptr, ""},
      {"INSERT HIGH_PRIORITY LOW_PRIORITY t VALUES (1)", nullptr, ""},
  });
}

// Checks the shape of the tree rather than the text it covers: code that looks for MySQL node
// classes relies on the dialect putting its own classes where the common grammar has general ones.
TEST(MySqlGrammar, TreeCarriesMySqlClasses) {
  TSQLParse<G> parse;
  // An assertion rather than an expectation, since the checks after it need the tree of a
  // successful parse.
  ASSERT_TRUE(parse.Parse("SELECT a FROM t"));
  EXPECT_EQ(parse.ChildClasses(ClassOf<TMySqlGrammar>()), "TMySQLStatement");
  EXPECT_EQ(parse.ChildClasses(ClassOf<TMySQLStatement>()), "TMySelectStatement");
  // The restriction is found but covers no text: the optional part keeps its node even when the
  // SELECT has no DISTINCT or similar word.
  EXPECT_EQ(parse.Find<TMySqlRestriction>(), "");
  ASSERT_TRUE(parse.Parse("DELETE FROM t WHERE a = 1"));
  // Both the order and the full set of direct children are compared. The head is there although no
  // target list precedes FROM, and the tail is there without ORDER BY or LIMIT, so code walking
  // the tree must expect empty nodes.
  EXPECT_EQ(
      parse.ChildClasses(ClassOf<TMyDeleteStatement>()),
      "TReservedTerminal TMyDeleteStatementHead TMyDeleteFromClause TWhereClause TMyDeleteStatementTail");
}

// The word list is compared as a whole, so a keyword that becomes reserved, or stops being so, has
// to be changed here too. It matters to users of the grammar: a reserved word no longer parses as
// a bare name, as the refused SELECT interval FROM t shows.
TEST(MySqlGrammar, ReservedWordsAndTokenizer) {
  // IGNORE and DISTINCT are also constants, but their reserved uses are collected first; KEY,
  // DUPLICATE, ROLLUP, SEPARATOR, GROUP_CONCAT, SQL_CACHE, SQL_NO_CACHE and the interval units are
  // constants only.
  EXPECT_EQ(
      ReservedWordsOf<G>(),
      CommonReservedWordsAnd(
          "COLLATE CONVERT DELAYED DISTINCTROW FORCE HIGH_PRIORITY IGNORE INDEX INTERVAL LIMIT LOW_PRIORITY "
          "OFFSET QUICK SQL_BIG_RESULT SQL_BUFFER_RESULT SQL_CALC_FOUND_ROWS SQL_SMALL_RESULT STRAIGHT_JOIN "
          "USE _BIG5 _DEC8 _CP850 _HP8 _KOI8R _LATIN1 _LATIN2 _SWE7 _ASCII _UJIS _SJIS _HEBREW _TIS620 "
          "_EUCKR _KOI8U _GB2312 _GREEK _CP1250 _GBK _LATIN5 _ARMSCII8 _UTF8 _UCS2 _CP866 _KEYBCS2 _MACCE "
          "_MACROMAN _CP852 _LATIN7 _CP1251 _CP1256 _CP1257 _BINARY _GEOSTD8 _CP932 _EUCJPMS"));

  G grammar;
  QStringList operators;
  grammar.GetCompositeOperators(operators);
  // Joining the list makes its order part of the check. The MySQL addition is <=>, listed ahead of
  // its own beginning, <=.
  EXPECT_EQ(operators.join(u' '), "<=> <> != :: >= <= -> ==");
  // The tokenizer belongs to the cached parser and is only borrowed here; it is the one the parser
  // for this grammar class uses, so the checks below must not change it.
  TTokenizer& tokenizer = *GrammarParserCache()->GetParser(TGrammarClass::Of<G>())->Tokenizer();
  // The backtick is registered as both kinds of quote, while the apostrophe must not quote
  // identifiers. That keeps 'x' a string literal and lets `select` serve as a table name.
  EXPECT_TRUE(tokenizer.IsStringQuote("`"));
  EXPECT_TRUE(tokenizer.IsIdentifierQuote("`"));
  EXPECT_FALSE(tokenizer.IsIdentifierQuote("'"));
}

}  // namespace
