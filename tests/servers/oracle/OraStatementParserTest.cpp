// The Oracle SQL plug-ins of the class manager: the statement parser of the script tools (a script
// cut at ";" and "/" lines, each statement classified and resolved to the module's classes) and
// the formatter over the Oracle grammar.

#include "DBAOracleStatementParser.h"
#include "OraTestScene.h"
#include "uOracle.h"
#include "uOracleFormatterEngine.h"
#include "uSAOracle.h"

namespace {

class OraStatements : public OraSceneTest {
 protected:
  std::unique_ptr<TDBAStatementParser> Parser() {
    return Manager->ClassMethods()->CreateStatementParser(nullptr);
  }
};

TEST_F(OraStatements, TheClassManagerAnswersTheOracleClasses) {
  const TDBACoreClassManagerMeta* m = Manager->ClassMethods();
  EXPECT_EQ(m->GetDBAStatementParserClass(), TDBAStatementParserClass::Of<TDBAOracleStatementParser>());
  EXPECT_EQ(m->GetFormatterEngineClass(nullptr), TFormatterEngineClass::Of<TOracleFormatterEngine>());
  auto parser = Parser();
  EXPECT_EQ(parser->GetStatementClass(), TMetaStatementClass::Of<TOraStatement>());
  ASSERT_NE(dynamic_cast<TSAOracleGrammar*>(parser->GetGrammar()), nullptr);

  // The formatter reads what only Oracle reads.
  TFormatterEnginePtr engine = m->CreateFormatterEngine(nullptr);
  QString result;
  engine->Format(QStringLiteral("select unique a.x from a, b where a.id = b.id(+) minus select y from c"),
                 result);
  EXPECT_TRUE(result.contains(u"b.id(+)")) << result.toStdString();
  EXPECT_TRUE(result.contains(u"minus")) << result.toStdString();
}

// One script through the parser: where each statement is cut, what it does, on which kind of
// object and which of the module's classes that kind is.
TEST_F(OraStatements, AScriptIsCutClassifiedAndResolved) {
  const QString script = QStringLiteral(
      "CREATE OR REPLACE PACKAGE BODY pay AS\n"
      "  PROCEDURE raise(p NUMBER) IS BEGIN UPDATE emp SET sal = sal * p; END;\n"
      "END pay;\n"
      "/\n"
      "CREATE OR REPLACE PACKAGE pay AS PROCEDURE raise(p NUMBER); END;\n"
      "/\n"
      "CREATE SEQUENCE emp_seq START WITH 1;\n"
      "CREATE PUBLIC SYNONYM employees FOR hr.emp;\n"
      "CREATE OR REPLACE TYPE point AS OBJECT (x NUMBER);\n"
      "/\n"
      "DROP TYPE BODY point;\n"
      "CREATE CLUSTER emp_clu (deptno NUMBER(2));\n"
      "CREATE OR REPLACE DIRECTORY dump_dir AS '/u01/dump';\n"
      "DROP PUBLIC DATABASE LINK remote;\n"
      "CREATE PROFILE app LIMIT SESSIONS_PER_USER 2;\n"
      "ALTER USER scott ACCOUNT UNLOCK;\n"
      "CREATE TABLE \"Emp Copy\" AS SELECT * FROM emp;\n"
      "INSERT ALL INTO t1 (a) VALUES (x) INTO t2 (a) VALUES (x) SELECT x FROM src;\n"
      "SELECT UNIQUE deptno FROM emp;\n"
      "ALTER ROLE r NOT IDENTIFIED;\n");
  struct Case {
    const char* operation;
    int objectType;
    const char* name;
    TVGObjectClass cls;
    int rows;  // whether it returns rows; -1: not asked
  };
  const Case cases[] = {
      // Whether CREATE OR REPLACE returns rows is the framework's business: such a statement is
      // opened, or run when it opens none.
      {"Create or replace", satOraPackageBody, "pay", TOraPackageBody::ClassRef(), -1},
      {"Create or replace", satOraPackage, "pay", TOraPackage::ClassRef(), -1},
      {"Create", satOraSequence, "emp_seq", TOraGenerator::ClassRef(), 0},
      {"Create", satOraSynonym, "employees", TOraSynonym::ClassRef(), 0},
      {"Create or replace", satOraType, "point", TOraObjType::ClassRef(), -1},
      {"Drop", satOraTypeBody, "point", TOraObjTypeBody::ClassRef(), 0},
      {"Create", satOraCluster, "emp_clu", TOraCluster::ClassRef(), 0},
      {"Create or replace", satOraDirectory, "dump_dir", TOraDirectory::ClassRef(), -1},
      {"Drop", satOraDatabaseLink, "remote", TOraDatabaseLink::ClassRef(), 0},
      // No class of user profiles is registered: the statement reads as unknown.
      {"", satOraProfile, "app", TUnknownStatement::ClassRef(), -1},
      {"Alter", satUser, "scott", TMetaUser::ClassRef(), 0},
      {"Create", satTable, "Emp Copy", TMetaTable::ClassRef(), 0},
      // A multi-table insert modifies data and returns no rows.
      {"Insert all into", satTable, "t1", TMetaTable::ClassRef(), 0},
      {"Select", satMiscellaneous, "", TMiscStatement::ClassRef(), 1},
      // Roles are only created and dropped.
      {"", satNone, "", TUnknownStatement::ClassRef(), 1},
  };
  auto parser = Parser();
  parser->Parse(script);
  ASSERT_EQ(parser->GetCount(), int(std::size(cases)));
  for (int i = 0; i < parser->GetCount(); ++i) {
    TMetaStatement* statement = parser->GetStatement(i);
    const Case& c = cases[i];
    SCOPED_TRACE(statement->GetText().toStdString());
    ASSERT_NE(dynamic_cast<TOraStatement*>(statement), nullptr);
    QString text;
    statement->GetOperation(text);
    EXPECT_EQ(text, QString::fromLatin1(c.operation));
    EXPECT_EQ(statement->GetObjectType(), c.objectType);
    statement->GetObjectName(text);
    EXPECT_EQ(text, QString::fromLatin1(c.name));
    EXPECT_EQ(statement->GetObjectClass(), c.cls) << statement->GetObjectClass().ClassName().toStdString();
    if (c.rows >= 0) {
      EXPECT_EQ(statement->HasResultSet(), c.rows == 1);
    }
  }
  // The package body is cut whole, its inner statements and all.
  EXPECT_TRUE(parser->GetStatement(0)->GetText().contains(u"UPDATE emp SET sal = sal * p; END;"));

  // Once the profiles' class is registered, a profile statement resolves to it.
  RegisterOraProfileStatementClass(TOraRole::ClassRef());
  EXPECT_EQ(parser->GetStatement(9)->GetObjectClass(), TOraRole::ClassRef());
  QString operation;
  parser->GetStatement(9)->GetOperation(operation);
  EXPECT_EQ(operation, "Create");
  EXPECT_FALSE(parser->GetStatement(9)->HasResultSet());
  RegisterOraProfileStatementClass({});
  EXPECT_EQ(parser->GetStatement(9)->GetObjectClass(), TUnknownStatement::ClassRef());
}

}  // namespace
