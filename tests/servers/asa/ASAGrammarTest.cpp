// SQL Anywhere scripts in the editor: cut at GO lines, each statement classified by operation,
// object kind and name; the kinds SQL Anywhere does not have are left unclassified.

#include "ASAGrammar.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

TEST(ASAStatementParser, SplitsAtGoLines) {
  TDBAASAStatementParser parser;
  const QString script =
      "CREATE TABLE t (a INTEGER)\r\nGO\r\n\r\n-- a comment\r\nCOMMENT ON TABLE t IS 'go on; "
      "GO'\r\ngo\r\nDROP TABLE t";
  parser.Parse(script);
  ASSERT_EQ(parser.GetCount(), 3);
  EXPECT_EQ(parser.GetStatement(0)->GetText(), "CREATE TABLE t (a INTEGER)");
  EXPECT_TRUE(parser.GetStatement(1)->GetText().endsWith("COMMENT ON TABLE t IS 'go on; GO'"))
      << parser.GetStatement(1)->GetText().toStdString();
  EXPECT_EQ(parser.GetStatement(2)->GetText(), "DROP TABLE t");
  EXPECT_EQ(parser.GetStatement(2)->GetStartPos(), script.indexOf("DROP") + 1);
}

TEST(ASAStatementParser, ClassifiesTheSQLAnywhereKinds) {
  struct Case {
    const char* sql;
    int operation;  // the code in the grammar's map
    int objectType;
    const char* name;
  } const cases[] = {
      {"CREATE MATERIALIZED VIEW mv AS SELECT * FROM t", saoCreate, satASAMaterializedView, "mv"},
      {"REFRESH MATERIALIZED VIEW dba.mv", saoASARefresh, satASAMaterializedView, "dba.mv"},
      {"ALTER MATERIALIZED VIEW mv DISABLE", saoAlter, satASAMaterializedView, "mv"},
      {"CREATE EVENT ev SCHEDULE START TIME '1:00' HANDLER BEGIN END", saoCreate, satASAEvent, "ev"},
      {"COMMENT ON EVENT ev IS 'x'", saoCommentOn, satASAEvent, "ev"},
      {"CREATE DBSPACE d2 AS 'c:\\data\\d2.db'", saoCreate, satASADbspace, "d2"},
      {"CREATE DOMAIN money NUMERIC(15,2)", saoCreate, satASADomain, "money"},
      {"CREATE MESSAGE 20000 AS 'Not found'", saoCreate, satASAMessage, "20000"},
      {"DROP PUBLICATION pub1", saoDrop, satASAPublication, "pub1"},
      {"CREATE SERVER remote1 CLASS 'SAODBC' USING 'dsn'", saoCreate, satASAServer, "remote1"},
      {"GRANT INTEGRATED LOGIN TO winuser AS USER dba", saoGrant, satASAIntegratedLogin, "TO"},
      {"CREATE EXISTING TABLE t1 AT 'remote1..dba.t1'", saoCreate, satASAExistingTable, "t1"},
      {"CREATE VIEW \"My View\" AS SELECT 1", saoCreate, satView, "My View"},
      {"CREATE TABLE dba.t (a INTEGER)", saoCreate, satTable, "dba.t"},
      {"CREATE PROCEDURE p() BEGIN END", saoCreate, satProcedure, "p"},
      // Forms SQL Anywhere does not have, or that these kinds do not take.
      {"CREATE TABLESPACE d", saoNone, satNone, ""},
      {"CREATE SEQUENCE s", saoNone, satNone, ""},
      {"CREATE USER u", saoNone, satNone, ""},
      {"REVOKE INTEGRATED LOGIN FROM winuser", saoRevoke, satMiscellaneous, ""},
      {"COMMENT ON MESSAGE 20000 IS 'x'", saoNone, satNone, ""},
  };
  TSAASAGrammar grammar;
  for (const Case& c : cases) {
    TDBAASAStatementParser parser;
    parser.Parse(c.sql);
    ASSERT_EQ(parser.GetCount(), 1) << c.sql;
    TMetaStatement* statement = parser.GetStatement(0);
    EXPECT_EQ(statement->GetObjectType(), c.objectType) << c.sql;
    EXPECT_EQ(statement->GetClassifiedOperation().toUpper(), grammar.OperationText(c.operation)) << c.sql;
    if (c.objectType != satNone && c.objectType != satMiscellaneous) {
      QString name;
      statement->GetObjectName(name);
      EXPECT_EQ(name, c.name) << c.sql;
    }
    EXPECT_NE(dynamic_cast<TASAStatement*>(statement), nullptr);
  }
}

// REFRESH is neither DDL nor a data change: such a statement may return rows, while a CREATE of a
// kind whose class is registered does not. A kind answers the class registered for it (the
// module's object classes register theirs), and the base answer once withdrawn.
TEST(ASAStatementParser, ResultSetsAndObjectClasses) {
  TDBAASAStatementParser parser;
  parser.Parse(
      "REFRESH MATERIALIZED VIEW mv\r\nGO\r\nCREATE MATERIALIZED VIEW mv AS SELECT 1\r\nGO\r\n"
      "CREATE EXISTING TABLE t1 AT 'r..t1'");
  ASSERT_EQ(parser.GetCount(), 3);
  EXPECT_EQ(parser.GetStatement(2)->GetObjectClass(), TUnknownStatement::ClassRef());
  EXPECT_EQ(parser.GetStatement(1)->GetObjectClass(), TUnknownStatement::ClassRef());

  RegisterASAStatementObjectClass(satASAMaterializedView, TMiscStatement::ClassRef());
  EXPECT_EQ(parser.GetStatement(1)->GetObjectClass(), TMiscStatement::ClassRef());
  EXPECT_FALSE(parser.GetStatement(1)->HasResultSet());
  EXPECT_TRUE(parser.GetStatement(0)->HasResultSet());
  RegisterASAStatementObjectClass(satASAMaterializedView, TVGObjectClass());
  EXPECT_EQ(parser.GetStatement(1)->GetObjectClass(), TUnknownStatement::ClassRef());
}
