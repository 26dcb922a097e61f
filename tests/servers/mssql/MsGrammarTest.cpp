// The T-SQL grammars: the object grammar the formatter and the golden-text checks parse with, and
// the classification grammar of the script tools, through the module's statement parser (scripts
// cut at GO lines).

#include "MsSQLDialect.h"
#include "SQLGrammarTestUtils.h"
#include "uCommonClasses.h"
#include "uException.h"
#include "uMSSQLExpression.h"
#include "uMSSQLSelectStatement.h"
#include "uMSSql.h"
#include "uParser.h"
#include "uSAMsSQL.h"
#include "uVersion.h"

#include <gtest/gtest.h>

namespace {

using G = TMSSQLGrammar;

// Each row pairs a statement with the class of a node expected in its parse tree and the text that
// node covers. For instance, `db..t` is checked twice: once for the `db..` prefix with its omitted
// schema, and once for the whole FROM clause. Rows with a null class hold texts that must not
// parse, such as a FROM without a table, a trailing semicolon, or TOP without a number.
TEST(MsGrammar, TSqlForms) {
  CheckParseCases<G>({
      {"SELECT N'x'", ClassOf<TMSUnicodeLiteral>(), "N'x'"},
      {"SELECT a FROM t WHERE b = N'it''s'", ClassOf<TMSUnicodeLiteral>(), "N'it''s'"},
      {"SELECT n FROM t", ClassOf<TColumnList>(), "n"},
      {"SELECT * FROM db..t", ClassOf<TMSIdentifierDBExt>(), "db.."},
      {"SELECT * FROM db..t", ClassOf<TStandardFromClause>(), "FROM db..t"},
      {"SELECT [a b] FROM [my table]", ClassOf<TColumnList>(), "[a b]"},
      {"SELECT [a]]b] FROM t", ClassOf<TColumnList>(), "[a]]b]"},
      {"SELECT * FROM [srv].[db].[dbo].[t]", ClassOf<TStandardFromClause>(), "FROM [srv].[db].[dbo].[t]"},
      {"SELECT * FROM ::fn_helpcollations()", ClassOf<TMSSQLFunction>(), "::fn_helpcollations()"},
      {"SELECT name COLLATE Latin1_General_BIN2 FROM sys.objects", ClassOf<TMSSQLCollation>(),
       "COLLATE Latin1_General_BIN2"},
      {"SELECT * FROM t ORDER BY CAST([k] AS nvarchar(max)) COLLATE Latin1_General_BIN2 ASC",
       ClassOf<TMSSQLCollation>(), "COLLATE Latin1_General_BIN2"},
      {"SELECT TOP 10 PERCENT WITH TIES a FROM t ORDER BY a", ClassOf<TMSTopParameter>(),
       "TOP 10 PERCENT WITH TIES"},
      {"SELECT DISTINCT TOP (5) a FROM t", ClassOf<TMSTopParameter>(), "TOP (5)"},
      {"SELECT TOP 0 * FROM [dbo].[t]", ClassOf<TMSTopParameter>(), "TOP 0"},
      {"SELECT * FROM [dbo].[t] ORDER BY [a], [b] OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY",
       ClassOf<TMSOffsetFetch>(), "OFFSET 20 ROWS FETCH NEXT 10 ROWS ONLY"},
      {"SELECT CONVERT(nvarchar(40), [d], 121) AS [d] FROM t", ClassOf<TColumnList>(), ""},
      {"SELECT CAST([g] AS char(36)) AS [g] FROM t", ClassOf<TColumnList>(), ""},
      // Nothing may follow the statement.
      {"SELECT a FROM", nullptr, ""},
      {"SELECT a FROM t;", nullptr, ""},
      {"SELECT TOP a FROM t", nullptr, ""},
      {"SELECT top FROM t", nullptr, ""},
  });
}

// The grammar reports names as written; the statement objects unquote them.
// The data container's SELECT forms and comparison terms parse with the T-SQL grammar.
TEST(MsGrammar, DataContainerTextsParse) {
  // The two versions lie on either side of SQL Server 2012, where OFFSET ... FETCH first appeared,
  // so ordered paging is asked for once on a server without that clause and once on a server with
  // it.
  TVGVersion v2008, v2022;
  v2008.SetVersion(10, 50, 0, 0);
  v2022.SetVersion(16, 0, 0, 0);
  // Each container is given the address of its version, so the versions are declared first and
  // outlive the containers.
  TMsSQLDataContainerImp on2008(&v2008), on2022(&v2022);
  QStringList texts;
  QString text;
  // The same `text` receives every result; it is appended to the list before the next call
  // overwrites it.
  on2008.GetStructureSelect("[dbo].[a b]", text);
  texts << text;
  on2008.GetOrderedPagedSelect("[dbo].[a b]", 100, 50, {"[k]"}, text);
  texts << text;
  // Two keys here, against one above, so the ordering list with a comma is parsed as well.
  on2022.GetOrderedPagedSelect("[dbo].[a b]", 100, 50, {"[k]", "[l]"}, text);
  texts << text;
  // Five types by four major versions give 20 statements, which with the three container texts
  // makes 23 to parse. Only the ORDER BY term takes the version; the selected term depends on the
  // column and its type alone.
  for (const char* type : {"nvarchar", "char", "uniqueidentifier", "int", "datetimeoffset"}) {
    for (int major : {7, 8, 9, 16})
      texts << QStringLiteral("SELECT %1 FROM [dbo].[t] ORDER BY %2")
                   .arg(MsComparisonSelectTerm("[k]", type), MsComparisonOrderTerm("[k]", type, major));
  }
  TSQLParse<G> parse;
  for (const QString& sql : texts) EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
}

// One statement and what the classification grammar must report for it.
struct TClassifyCase {
  const char* Text;
  const char* Operation;
  // One of the `sat...` constants; statements expected to name no object use satMiscellaneous.
  int ObjectType;
  // The name exactly as the script writes it, brackets and doubled `]]` included, or empty when
  // none is reported.
  const char* Name;
};

// Parses every case with one grammar object, then reads the operation, type and name back from it.
// Because the object is shared, a parse must not leave results behind for the next: `PRINT 'done'`
// expects an empty name right after a case that yields `dbo.phone`.
void Classify(const std::vector<TClassifyCase>& cases) {
  TSAMsSQLGrammar grammar;
  // The parser comes from the cache by grammar class, while the results are read from the local
  // grammar object passed to Parse.
  TGrammarParser* parser = GrammarParserCache()->GetParser(TGrammarClass::Of<TSAMsSQLGrammar>());
  for (const TClassifyCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // Parse updates this position, so a failure message can tell how far into the text it got.
    int reached = 0;
    try {
      parser->Parse(&grammar, QString::fromUtf8(c.Text), reached);
    } catch (const Exception& error) {
      // A text that does not parse is a non-fatal failure: its result checks are skipped, and the
      // remaining cases still run.
      ADD_FAILURE() << error.Message().toStdString() << " at " << reached;
      continue;
    }
    QString operation, name;
    grammar.GetOperation(operation);
    grammar.GetObjectName(name);
    EXPECT_EQ(operation, QString::fromUtf8(c.Operation));
    EXPECT_EQ(grammar.GetObjectType(), c.ObjectType);
    EXPECT_EQ(name, QString::fromUtf8(c.Name));
  }
}

TEST(MsGrammar, ClassifiesTSqlStatements) {
  // USE counts as a database statement and reports the database's name, whereas EXEC reports no
  // name even though a procedure follows it.
  Classify({
      {"CREATE XML SCHEMA COLLECTION [dbo].[orders] AS N'<schema/>'", "CREATE", satMsXmlSchemaCollection,
       "[dbo].[orders]"},
      {"DROP XML SCHEMA COLLECTION s.c", "DROP", satMsXmlSchemaCollection, "s.c"},
      {"DROP TYPE [dbo].[phone]", "DROP", satMsType, "[dbo].[phone]"},
      {"CREATE TYPE dbo.phone FROM varchar(20) NOT NULL", "CREATE", satMsType, "dbo.phone"},
      {"PRINT 'done'", "PRINT", satMiscellaneous, ""},
      {"EXEC sp_addextendedproperty N'MS_Description', N'x'", "EXEC", satMiscellaneous, ""},
      {"CREATE TABLE [my table] (a int)", "CREATE", satTable, "[my table]"},
      {"ALTER DATABASE [a]]b'c] SET RECOVERY FULL", "ALTER", satDatabase, "[a]]b'c]"},
      {"USE master", "USE", satDatabase, "master"},
  });
}

// The principals: logins, users, database, application and server roles, each with its own type,
// whatever follows the name.
TEST(MsGrammar, ClassifiesPrincipalStatements) {
  // The last row guards against matching keywords inside identifiers: a table called `logins` with
  // a column `server_name` must remain a plain table.
  Classify({
      {"CREATE ROLE ab", "CREATE", satRole, "ab"},
      {"ALTER ROLE [a]]b] WITH NAME = [c]", "ALTER", satRole, "[a]]b]"},
      {"DROP ROLE [O'Brien]", "DROP", satRole, "[O'Brien]"},
      {"CREATE USER [O'Brien]\r\n  FOR LOGIN [O'Brien]\r\n  WITH DEFAULT_SCHEMA = [s]", "CREATE", satUser,
       "[O'Brien]"},
      {"ALTER USER u WITH DEFAULT_SCHEMA = [x]", "ALTER", satUser, "u"},
      {"DROP USER [a]]b]", "DROP", satUser, "[a]]b]"},
      {"CREATE LOGIN [CORP\\dev team]\r\nFROM WINDOWS", "CREATE", satMsLogin, "[CORP\\dev team]"},
      {"ALTER LOGIN [O'Brien]\r\n  DISABLE", "ALTER", satMsLogin, "[O'Brien]"},
      {"DROP LOGIN sa2", "DROP", satMsLogin, "sa2"},
      {"CREATE APPLICATION ROLE [shop app]\r\n  WITH PASSWORD = '******'", "CREATE", satMsApplicationRole,
       "[shop app]"},
      {"ALTER APPLICATION ROLE [a]]b]\r\nWITH\r\n  DEFAULT_SCHEMA = [s]", "ALTER", satMsApplicationRole,
       "[a]]b]"},
      {"DROP APPLICATION ROLE x", "DROP", satMsApplicationRole, "x"},
      {"CREATE SERVER ROLE [auditors]", "CREATE", satMsServerRole, "[auditors]"},
      {"ALTER SERVER ROLE auditors ADD MEMBER [O'Brien]", "ALTER", satMsServerRole, "auditors"},
      {"DROP SERVER ROLE [O'Brien]]s]", "DROP", satMsServerRole, "[O'Brien]]s]"},
      {"DENY BACKUP LOG TO [a]]b]", "DENY", satMiscellaneous, ""},
      {"CREATE TABLE logins (server_name int)", "CREATE", satTable, "logins"},
  });
}

// A script is cut at its GO lines, each statement classified; the classes of XML schema collections
// and types are the module's once they exist.
TEST(MsGrammar, StatementParserSplitsAtGo) {
  TDBAMsSQLStatementParser parser;
  // Four GO lines separate five statements. The blank line after the first GO adds none, and the
  // last statement counts although no GO closes it.
  parser.Parse(
      QStringLiteral("USE master\r\nGO\r\n\r\nCREATE TYPE [t] FROM int\r\nGO\r\nPRINT 'a'\r\nGO\r\n"
                     "WITH c AS (SELECT 1 AS x) SELECT x FROM c\r\nGO\r\nUPDATE t SET selected = 1\r\n"));
  // Fatal on purpose, since the checks below index statements 0 to 4.
  ASSERT_EQ(parser.GetCount(), 5);
  QString text;
  parser.GetStatement(0)->GetOperation(text);
  // The statement object gives the operation as `Use`, while the grammar's own GetOperation gives
  // `USE` in the classification cases.
  EXPECT_EQ(text, "Use");
  EXPECT_EQ(parser.GetStatement(1)->GetObjectType(), satMsType);
  EXPECT_EQ(parser.GetStatement(2)->GetObjectType(), satMiscellaneous);
  // The cast also checks that the parser creates the module's own statement class.
  auto* with = dynamic_cast<TMsStatement*>(parser.GetStatement(3));
  ASSERT_NE(with, nullptr);
  EXPECT_TRUE(with->IsSelect()) << "a common table expression reads rows";
  EXPECT_FALSE(with->DetectsNonQueries());
  // The letters SELECT anywhere count: the statement is opened, then executed when it gives no rows.
  EXPECT_TRUE(parser.GetStatement(4)->IsSelect());
  // The quote characters are asked of a statement, and they are the T-SQL brackets rather than
  // double quotes.
  parser.GetStatement(0)->GetOpenQuote(text);
  EXPECT_EQ(text, "[");
  parser.GetStatement(0)->GetCloseQuote(text);
  EXPECT_EQ(text, "]");
}

}  // namespace
