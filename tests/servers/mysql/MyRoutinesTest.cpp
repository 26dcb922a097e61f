// Stored procedures and functions: their CREATE, ALTER and CALL texts, and on the loopback MariaDB
// server routines loaded from a fixture script with their parameters (every mode) and
// characteristics, dropped, recreated from the scripts the model writes and loaded again to the same
// properties; their parameters read from their SHOW CREATE texts as from the catalog; and changes
// saved as ALTER or as a recreate.

#include "QStringPrinter.h"

#include "MyMetaSupport.h"
#include "MyRoutines.h"
#include "MyServerFixture.h"
#include "MyTextCompare.h"
#include "MyTriggers.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

TMyParameter* AddParameter(TMetaCustomProcedure* routine, const char* name, const char* mode,
                           const char* type) {
  auto* parameter = static_cast<TMyParameter*>(routine->GetParameters()->AddNew());
  parameter->SetObjectName(QString::fromLatin1(name));
  parameter->SetMode(QString::fromLatin1(mode));
  parameter->SetTypeText(QString::fromLatin1(type));
  return parameter;
}

TEST(MyRoutineText, CreateScripts) {
  TMyKindScope kind;
  TMyMetaTree tree(PackVersionNumber(10, 11, 0, 0));
  QString text;
  tree.Procedure->SetSource(QStringLiteral("SELECT 1"));
  tree.Procedure->SetOwner(QStringLiteral("app@%"));
  tree.Procedure->GetDefinition(text);
  EXPECT_EQ(S(text), S("DELIMITER |\r\n\r\nCREATE DEFINER = 'app'@'%' PROCEDURE p ()\r\nSELECT "
                       "1|\r\n\r\nDELIMITER ;"));

  TMyFunction* function = tree.Function.get();
  AddParameter(function, "a b", "IN", "int(11)");
  AddParameter(function, "c", "IN", "varchar(5)");
  function->SetReturnsText(QStringLiteral("int(11)"));
  function->SetSource(QStringLiteral("BEGIN\r\n  RETURN 1;\r\nEND"));
  function->GetDefinition(text);
  // The defaults (CONTAINS SQL, not deterministic, DEFINER) write no line.
  EXPECT_EQ(S(text),
            S("DELIMITER |\r\n\r\nCREATE FUNCTION f\r\n(\r\n  `a b` int(11),\r\n  c varchar(5)\r\n)\r\n"
              "RETURNS int(11)\r\nBEGIN\r\n  RETURN 1;\r\nEND|\r\n\r\nDELIMITER ;"));
  function->Traits.SetDeterministic(function, true);
  function->Traits.SetDataAccess(function, QStringLiteral("reads sql data"));
  function->Traits.SetSecurity(function, QStringLiteral("INVOKER"));
  function->SetComment(QStringLiteral("it's\nnew \\ one"));
  function->SetSource(QStringLiteral("RETURN '|'"));
  function->GetDefinition(text);
  EXPECT_EQ(S(text),
            S("DELIMITER $$\r\n\r\nCREATE FUNCTION f\r\n(\r\n  `a b` int(11),\r\n  c varchar(5)\r\n)\r\n"
              "RETURNS int(11)\r\n  READS SQL DATA\r\n  DETERMINISTIC\r\n  SQL SECURITY INVOKER\r\n"
              "  COMMENT 'it\\'s\\nnew \\\\ one'\r\nRETURN '|'$$\r\n\r\nDELIMITER ;"));
  function->GetDropIfExistsScript(text, false);
  EXPECT_EQ(S(text), S("DROP FUNCTION IF EXISTS f;"));
}

TEST(MyRoutineText, ExecuteStatementsAndOwner) {
  TMyKindScope kind;
  TMyMetaTree tree(PackVersionNumber(10, 11, 0, 0));
  TMyParameter* a = AddParameter(tree.Procedure.get(), "a", "IN", "varchar(10)");
  AddParameter(tree.Procedure.get(), "out put", "OUT", "int");
  AddParameter(tree.Procedure.get(), "io", "INOUT", "int");
  TMyParameter* n = AddParameter(tree.Procedure.get(), "n", "IN", "int");
  a->Value = QStringLiteral("x'; DROP TABLE t; --");
  n->Value = 42;
  QString text;
  tree.Procedure->GetExecuteStatement(text);
  EXPECT_EQ(S(text), S("CALL p('x\\'; DROP TABLE t; --', @`out put`, @io, 42)"));
  AddParameter(tree.Function.get(), "x", "IN", "int");
  tree.Function->GetExecuteStatement(text);
  EXPECT_EQ(S(text), S("SELECT f(NULL) AS RESULT"));
  EXPECT_TRUE(tree.Procedure->HasOwner());
  tree.SetVersion(PackVersionNumber(5, 0, 96, 0));
  EXPECT_FALSE(tree.Procedure->HasOwner());
  EXPECT_FALSE(tree.Function->CanChangeOwner());
}

class MyRoutines : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP PROCEDURE IF EXISTS `m4 proc`; DROP FUNCTION IF EXISTS m4_func;\n"
        "CREATE PROCEDURE `m4 proc`(IN a INT, OUT b VARCHAR(20), INOUT `c d` BIGINT)"
        " COMMENT 'it''s mine' SQL SECURITY INVOKER SET b = CONCAT(a, `c d`);\n"
        "CREATE FUNCTION m4_func(x INT, y VARCHAR(10)) RETURNS VARCHAR(30) DETERMINISTIC NO SQL"
        " RETURN CONCAT(x, y);\n"
        // Compound bodies hold the terminator: the fixture runs them between DELIMITER commands.
        "DROP PROCEDURE IF EXISTS m4_block; DROP FUNCTION IF EXISTS m4_block_f;\n"
        "DELIMITER //\n"
        "CREATE PROCEDURE m4_block(IN n INT, OUT total INT)\nBEGIN\n  DECLARE i INT DEFAULT 0;\n"
        "  SET total = 0;\n  WHILE i < n DO SET i = i + 1; SET total = total + i; END WHILE;\nEND//\n"
        "CREATE FUNCTION m4_block_f(s VARCHAR(10)) RETURNS VARCHAR(20) NO SQL\nBEGIN\n"
        "  DECLARE r VARCHAR(20) DEFAULT '|$$;';\n  RETURN CONCAT(s, r);\nEND//\n"
        "DELIMITER ;\n");
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP PROCEDURE IF EXISTS `m4 proc`; DROP FUNCTION IF EXISTS m4_func;"
        "DROP PROCEDURE IF EXISTS m4_block; DROP FUNCTION IF EXISTS m4_block_f;"
        "DROP FUNCTION IF EXISTS m4_cs; DROP FUNCTION IF EXISTS m4_mode;");
  }
  QString Call(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value;
  }
  TMyNameSpace* NameSpace() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
  void Load() {
    for (TMetaObjectList* list : {NameSpace()->GetProcedures(), NameSpace()->GetFunctions()}) {
      ASSERT_NE(list, nullptr);
      // Refreshing the list loads every routine's parameters as well.
      list->Refresh(rfRows, TMetadataFilter());
    }
  }
  // The routines of the test (others of the database are left out) with their properties.
  QStringList Snapshot() {
    QStringList rows;
    for (TMetaObjectList* list : {NameSpace()->GetProcedures(), NameSpace()->GetFunctions()})
      for (int i = 0; i < list->GetCount(); ++i) {
        auto* routine = static_cast<TMetaCustomProcedure*>(list->GetItem(i));
        if (!routine->GetName().startsWith(QStringLiteral("m4"))) continue;
        QStringList parameters;
        for (int p = 0; p < routine->GetParameterCount(); ++p) {
          auto* parameter = static_cast<TMyParameter*>(routine->GetParameter(p));
          QString scope;
          parameter->GetScopeSQLText(scope);
          parameters << QStringLiteral("%1/%2 %3 %4")
                            .arg(parameter->GetMode(), scope, parameter->GetName(), parameter->GetTypeText());
        }
        QString source;
        routine->GetSource(source);
        const TMyRoutineTraits& traits = dynamic_cast<TMyProcedure*>(routine)
                                             ? static_cast<TMyProcedure*>(routine)->Traits
                                             : static_cast<TMyFunction*>(routine)->Traits;
        auto* function = dynamic_cast<TMyFunction*>(routine);
        rows << QStringLiteral("%1 (%2) returns %3 [%4] comment %5 det %6 %7 %8")
                    .arg(routine->GetName(), parameters.join(QStringLiteral(", ")),
                         function ? function->GetReturnsText() : QString(), source, routine->GetComment())
                    .arg(traits.Deterministic)
                    .arg(traits.DataAccess, traits.Security);
      }
    rows.sort();
    return rows;
  }
};

TEST_F(MyRoutines, RoutinesLoadWithEveryParameterModeAndRecreateFromTheirScripts) {
  Load();
  const QStringList loaded = Snapshot();
  const QStringList want = {
      "m4 proc (IN/IN a int(11), OUT/OUT b varchar(20), INOUT/INOUT c d bigint(20)) returns  "
      "[SET b = CONCAT(a, `c d`)] comment it's mine det 0 CONTAINS SQL INVOKER",
      "m4_block (IN/IN n int(11), OUT/OUT total int(11)) returns  [BEGIN\n  DECLARE i INT DEFAULT 0;\n  SET "
      "total = "
      "0;\n  WHILE i < n DO SET i = i + 1; SET total = total + i; END WHILE;\nEND] comment  det 0 CONTAINS "
      "SQL "
      "DEFINER",
      "m4_block_f (IN/IN s varchar(10)) returns varchar(20) [BEGIN\n  DECLARE r VARCHAR(20) DEFAULT "
      "'|$$;';\n  "
      "RETURN CONCAT(s, r);\nEND] comment  det 0 NO SQL DEFINER",
      "m4_func (IN/IN x int(11), IN/IN y varchar(10)) returns varchar(30) [RETURN CONCAT(x, y)] comment  det "
      "1 "
      "NO SQL DEFINER",
  };
  // Newer servers write integer types without a display width.
  QStringList normalized = loaded;
  for (QString& row : normalized) row.replace("int ", "int(11) ").replace("bigint ", "bigint(20) ");
  for (QString& row : normalized) row.replace("int)", "int(11))").replace("bigint)", "bigint(20))");
  EXPECT_EQ(S(normalized.join("\n").toStdString()), S(want.join("\n").toStdString()));

  // The definitions run on a database without the routines make the same routines.
  QString script, drops;
  for (TMetaObjectList* list : {NameSpace()->GetProcedures(), NameSpace()->GetFunctions()})
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* routine = list->GetMetaItem(i);
      if (!routine->GetName().startsWith(QStringLiteral("m4"))) continue;
      QString text;
      routine->GetDefinition(text);
      script += text + QStringLiteral("\n");
      routine->GetDropScript(text, false);
      drops += text + QStringLiteral("\n");
    }
  Exec(drops);
  Load();
  EXPECT_EQ(S(Snapshot().join("\n").toStdString()), S(""));
  Exec(script);
  Load();
  EXPECT_EQ(S(Snapshot().join("\n").toStdString()), S(loaded.join("\n").toStdString()));
  // The recreated compound routines run.
  EXPECT_EQ(S(Call(QStringLiteral("SELECT m4_block_f('x')"))), S(QStringLiteral("x|$$;")));

  // The mysql client runs the same script.
  const QString client = QStandardPaths::findExecutable(QStringLiteral("mariadb"));
  if (client.isEmpty()) GTEST_SKIP() << "no mariadb client";
  Exec(drops);
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("DB2PCP_TEST_MYSQL_PASSWORD"));
  process.setProcessEnvironment(environment);
  process.start(client,
                {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=tcp"), QStringLiteral("-h"),
                 qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST"), QStringLiteral("-P"),
                 qEnvironmentVariable("DB2PCP_TEST_MYSQL_PORT"), QStringLiteral("-u"),
                 qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER"), Database->GetName()});
  ASSERT_TRUE(process.waitForStarted());
  process.write(script.toUtf8());
  process.closeWriteChannel();
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(S(process.exitCode()), S(0)) << process.readAllStandardError().toStdString();
  Load();
  EXPECT_EQ(S(Snapshot().join("\n").toStdString()), S(loaded.join("\n").toStdString()));
}

TEST_F(MyRoutines, ParametersOfTheCreateTextsEqualThoseOfTheCatalog) {
  Load();
  const QStringList loaded = Snapshot();
  // The servers without a parameters catalog read them from SHOW CREATE: the same parameters.
  for (TMetaObjectList* list : {NameSpace()->GetProcedures(), NameSpace()->GetFunctions()})
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* routine = static_cast<TMetaCustomProcedure*>(list->GetItem(i));
      if (!routine->GetName().startsWith(QStringLiteral("m4"))) continue;
      QString definition;
      Database->GetServerDefinitionOf(routine, definition);
      routine->GetParameters()->Clear();
      LoadMyParametersFromDefinition(routine, definition);
      EXPECT_FALSE(routine->IsModified()) << routine->GetName().toStdString();
    }
  QStringList parsed = Snapshot();
  // The catalog writes the declared integer widths the text leaves out.
  for (QString& row : parsed) row.replace("int(11)", "int").replace("bigint(20)", "bigint");
  QStringList want = loaded;
  for (QString& row : want) row.replace("int(11)", "int").replace("bigint(20)", "bigint");
  EXPECT_EQ(S(parsed.join("\n").toStdString()), S(want.join("\n").toStdString()));
}

TEST_F(MyRoutines, ChangesAreSavedAsAlterOrRecreate) {
  Load();
  auto* procedure =
      dynamic_cast<TMyProcedure*>(NameSpace()->GetProcedures()->FindObject(QStringLiteral("m4 proc")));
  ASSERT_NE(procedure, nullptr);
  procedure->SetComment(QStringLiteral("new's \\ one"));
  procedure->Traits.SetDataAccess(procedure, QStringLiteral("READS SQL DATA"));
  QString text;
  procedure->GetApplyScript(text);
  EXPECT_EQ(S(text), S("ALTER PROCEDURE `m4 proc`\r\n  READS SQL DATA\r\n  COMMENT 'new\\'s \\\\ one';"));
  ASSERT_TRUE(procedure->SaveChanges(false));
  Load();
  procedure =
      dynamic_cast<TMyProcedure*>(NameSpace()->GetProcedures()->FindObject(QStringLiteral("m4 proc")));
  ASSERT_NE(procedure, nullptr);
  EXPECT_EQ(S(procedure->GetComment()), S("new's \\ one"));
  EXPECT_EQ(S(procedure->Traits.DataAccess), S("READS SQL DATA"));
  EXPECT_EQ(S(procedure->Traits.Security), S("INVOKER"));

  // A new body drops and creates the routine.
  auto* function =
      dynamic_cast<TMyFunction*>(NameSpace()->GetFunctions()->FindObject(QStringLiteral("m4_block_f")));
  ASSERT_NE(function, nullptr);
  // As the editor has it: fully loaded, its definition kept for a failed recreate.
  function->RefreshFully();
  function->SetSource(QStringLiteral("BEGIN\n  RETURN CONCAT(s, '|;$$');\nEND"));
  EXPECT_TRUE(function->NeedsRecreate());
  ASSERT_TRUE(function->SaveChanges(false));
  EXPECT_EQ(S(Call(QStringLiteral("SELECT m4_block_f('y')"))), S(QStringLiteral("y|;$$")));
}

// A parameter or result declared with a character set or collation of its own keeps it when the
// routine is made again from its script: a case-sensitive comparison stays case-sensitive and a
// latin1 result stays latin1.
TEST_F(MyRoutines, OwnCharacterSetsAndCollationsOfParametersAndResultsSurviveARecreate) {
  Exec(QStringLiteral(
      "DROP FUNCTION IF EXISTS m4_cs; CREATE FUNCTION m4_cs(p VARCHAR(10) CHARSET latin1 COLLATE latin1_bin, "
      "q VARCHAR(5))"
      " RETURNS VARCHAR(20) CHARSET latin1 NO SQL RETURN IF(p = 'ABC', CONCAT('same', q), 'other');"));
  const QString catalog = QStringLiteral(
      "SELECT GROUP_CONCAT(CONCAT_WS(' ', IFNULL(PARAMETER_NAME, '-'), DTD_IDENTIFIER, CHARACTER_SET_NAME,"
      " COLLATION_NAME) ORDER BY ORDINAL_POSITION SEPARATOR ', ') FROM information_schema.PARAMETERS"
      " WHERE SPECIFIC_SCHEMA = DATABASE() AND SPECIFIC_NAME = 'm4_cs'");
  const QString before = Call(catalog);
  ASSERT_EQ(S(Call(QStringLiteral("SELECT m4_cs('abc', 'x')"))), S("other"));
  Load();
  auto* function =
      dynamic_cast<TMyFunction*>(NameSpace()->GetFunctions()->FindObject(QStringLiteral("m4_cs")));
  ASSERT_NE(function, nullptr);
  QString script, drop;
  function->GetDefinition(script);
  function->GetDropScript(drop, false);
  SCOPED_TRACE(script.toStdString());
  Exec(drop);
  Exec(script);
  EXPECT_EQ(S(Call(catalog)), S(before));
  EXPECT_EQ(S(Call(QStringLiteral("SELECT m4_cs('abc', 'x')"))), S("other"));
  EXPECT_EQ(S(Call(QStringLiteral("SELECT CONCAT(m4_cs('ABC', 'y'), CHARSET(m4_cs('a', 'b')))"))),
            S("sameylatin1"));
}

// A routine runs under the SQL mode it was made with: made again from its script, or recreated by a
// save, it keeps that mode (|| stays a concatenation, its comment's backslash a backslash), and the
// session's own mode is as it was.
TEST_F(MyRoutines, ARoutineMadeAgainKeepsTheSQLModeItWasMadeUnder) {
  Exec(QStringLiteral(
      "DROP FUNCTION IF EXISTS m4_mode; SET @m4_mode = @@sql_mode;"
      "SET sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT,NO_BACKSLASH_ESCAPES');"
      "CREATE FUNCTION m4_mode(a VARCHAR(5), b VARCHAR(5)) RETURNS VARCHAR(20) NO SQL COMMENT 'C:\\dir'"
      " RETURN a || '-' || b;"
      "SET sql_mode = @m4_mode;"));
  const QString comment = QStringLiteral(
      "SELECT ROUTINE_COMMENT FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE()"
      " AND ROUTINE_NAME = 'm4_mode'");
  const QString session = Call(QStringLiteral("SELECT @@sql_mode"));
  ASSERT_EQ(S(Call(QStringLiteral("SELECT m4_mode('x', 'y')"))), S("x-y"));
  ASSERT_EQ(S(Call(comment)), S("C:\\dir"));
  Load();
  auto* function =
      dynamic_cast<TMyFunction*>(NameSpace()->GetFunctions()->FindObject(QStringLiteral("m4_mode")));
  ASSERT_NE(function, nullptr);
  QString script;
  function->GetDefinition(script);
  SCOPED_TRACE(script.toStdString());
  Exec(QStringLiteral("DROP FUNCTION m4_mode"));
  Exec(script);
  EXPECT_EQ(S(Call(QStringLiteral("SELECT m4_mode('x', 'y')"))), S("x-y"));
  EXPECT_EQ(S(Call(comment)), S("C:\\dir"));
  EXPECT_EQ(S(Call(QStringLiteral("SELECT @@sql_mode"))), S(session));

  // A new body is saved by a drop and a create under the routine's mode.
  Load();
  function = dynamic_cast<TMyFunction*>(NameSpace()->GetFunctions()->FindObject(QStringLiteral("m4_mode")));
  ASSERT_NE(function, nullptr);
  function->RefreshFully();
  function->SetSource(QStringLiteral("RETURN b || '+' || a"));
  ASSERT_TRUE(function->SaveChanges(false));
  EXPECT_EQ(S(Call(QStringLiteral("SELECT m4_mode('x', 'y')"))), S("y+x"));
  EXPECT_EQ(S(Call(QStringLiteral("SELECT @@sql_mode"))), S(session));
}

// A user allowed to drop and create routines and triggers of the database, but not to name another
// account as their definer, and not shown the bodies of routines another account defined: a save
// that would make such an object again is refused before anything is dropped, and the object stays
// on the server as it was.
class MyObjectsOfAnotherDefiner : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return TearDownSQL() +
           QStringLiteral(
               "CREATE USER 'm4_less'@'%' IDENTIFIED BY 'm4-Less-pw';"
               "GRANT ALL PRIVILEGES ON `%1`.* TO 'm4_less'@'%';"
               "CREATE PROCEDURE m4_other_p() SELECT 1;"
               "CREATE TABLE m4_other_t (a INT);"
               "CREATE TRIGGER m4_other_tr BEFORE INSERT ON m4_other_t FOR EACH ROW SET NEW.a = NEW.a + 1;")
               .arg(MySQLTestDatabase());
  }
  QString TearDownSQL() override {
    return QStringLiteral(
        "DROP USER IF EXISTS 'm4_less'@'%'; DROP PROCEDURE IF EXISTS m4_other_p;"
        "DROP TABLE IF EXISTS m4_other_t;");
  }
  // The save fails with a message naming the object; it is still there, as it was.
  void ExpectRefusedAndKept(TMetaObject* object, const QString& check, const QString& kept) {
    try {
      object->SaveChanges(false);
      ADD_FAILURE() << "the save succeeded";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(object->GetName())) << e.Message().toStdString();
    }
    EXPECT_EQ(S(Value(check)), S(kept));
  }
};

TEST_F(MyObjectsOfAnotherDefiner, ASaveThatWouldMakeThemAgainIsRefusedAndTheyAreKept) {
  // The test database as the less privileged user sees it.
  TOwned<TMyDatabase> less =
      Connect(MySQLTestDatabase(), QStringLiteral("m4_less"), QStringLiteral("m4-Less-pw"));
  auto* space = static_cast<TMyNameSpace*>(less->GetDefaultNameSpace());

  // The body is hidden from this user: a new DETERMINISTIC flag would make it again without one.
  space->GetProcedures()->Refresh(rfRows, TMetadataFilter());
  auto* procedure =
      dynamic_cast<TMyProcedure*>(space->GetProcedures()->FindObject(QStringLiteral("m4_other_p")));
  ASSERT_NE(procedure, nullptr);
  procedure->RefreshFully();
  procedure->Traits.SetDeterministic(procedure, true);
  ExpectRefusedAndKept(procedure,
                       QStringLiteral("SELECT ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE "
                                      "ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = 'm4_other_p'"),
                       QStringLiteral("SELECT 1"));

  // Its body given anew: the definer is still another account.
  procedure->SetSource(QStringLiteral("SELECT 2"));
  ExpectRefusedAndKept(procedure,
                       QStringLiteral("SELECT ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE "
                                      "ROUTINE_SCHEMA = DATABASE() AND ROUTINE_NAME = 'm4_other_p'"),
                       QStringLiteral("SELECT 1"));

  // A trigger's body is shown, but the definer cannot be named by this user.
  TMetaObjectList* tables = space->GetTables();
  tables->Refresh(rfRows, TMetadataFilter());
  auto* table = dynamic_cast<TMyTable*>(tables->FindObject(QStringLiteral("m4_other_t")));
  ASSERT_NE(table, nullptr);
  table->RefreshFully();
  auto* trigger = dynamic_cast<TMyTrigger*>(table->GetTriggers()->FindObject(QStringLiteral("m4_other_tr")));
  ASSERT_NE(trigger, nullptr);
  trigger->RefreshFully();
  trigger->SetBody(QStringLiteral("SET NEW.a = NEW.a + 2"));
  ExpectRefusedAndKept(trigger,
                       QStringLiteral("SELECT ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE "
                                      "TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = 'm4_other_tr'"),
                       QStringLiteral("SET NEW.a = NEW.a + 1"));

  // Made the user's own, the same change goes through (the refused save set the trigger back).
  trigger->SetBody(QStringLiteral("SET NEW.a = NEW.a + 2"));
  trigger->SetOwner(less->GetHost()->GetConnectionOptions()->GetLogin() + QStringLiteral("@%"));
  ASSERT_TRUE(trigger->SaveChanges(false));
  EXPECT_EQ(S(Value(QStringLiteral("SELECT ACTION_STATEMENT FROM information_schema.TRIGGERS WHERE "
                                   "TRIGGER_SCHEMA = DATABASE() AND TRIGGER_NAME = 'm4_other_tr'"))),
            S("SET NEW.a = NEW.a + 2"));
  less->Disconnect();
}

}  // namespace
