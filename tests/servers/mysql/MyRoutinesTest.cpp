// Stored procedures and functions on the loopback MariaDB server: loaded from a fixture script with
// their parameters (every mode) and characteristics, dropped, recreated from the scripts the model
// writes, and loaded again to the same properties.

#include "MyRoutines.h"
#include "MyServerFixture.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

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
        "DROP PROCEDURE IF EXISTS m4_block; DROP FUNCTION IF EXISTS m4_block_f;");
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
  EXPECT_EQ(normalized.join("\n").toStdString(), want.join("\n").toStdString());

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
  EXPECT_EQ(Snapshot().join("\n").toStdString(), "");
  Exec(script);
  Load();
  EXPECT_EQ(Snapshot().join("\n").toStdString(), loaded.join("\n").toStdString());
  // The recreated compound routines run.
  EXPECT_EQ(Call(QStringLiteral("SELECT m4_block_f('x')")), QStringLiteral("x|$$;"));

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
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  Load();
  EXPECT_EQ(Snapshot().join("\n").toStdString(), loaded.join("\n").toStdString());
}

}  // namespace
