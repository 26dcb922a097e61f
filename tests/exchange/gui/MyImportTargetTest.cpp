// The import wizard opened for a table of the MariaDB test server after a script window sharing
// the connection ran USE on it: the rows go into the chosen table, and "empty target" empties that
// table, never the same-named table of the database the script chose.
#include "../../gui/GuiTestSupport.h"
#include "../../servers/mysql/MyServerFixture.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "ImportWizardRun.h"
#include "PromptService.h"
#include "QStringPrinter.h"
#include "fruImportOptionsController.h"
#include "uDataImportWindow.h"
#include "uRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// Drives the import wizard against a MariaDB table while the connection's current database is a
// different one. Two tables named r35i_t hold different values, 7 in r35i_other and 1 in the test
// database, so the final contents tell which one was touched. SetUp installs the scripted prompts
// and registers the import window before the test opens it.
class MyImportTargetTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP DATABASE IF EXISTS r35i_other; CREATE DATABASE r35i_other;"
        "CREATE TABLE r35i_other.r35i_t (k INT); INSERT INTO r35i_other.r35i_t VALUES (7);"
        "DROP TABLE IF EXISTS r35i_t; CREATE TABLE r35i_t (k INT); INSERT INTO r35i_t VALUES (1);");
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP DATABASE IF EXISTS r35i_other; DROP TABLE IF EXISTS r35i_t;");
  }
  void SetUp() override {
    TMyServerFixture::SetUp();
    scope = std::make_unique<TPromptServiceScope>(&prompts);
    RegisterDataImportWindow();
  }
  void TearDown() override {
    UnregisterDataImportWindow();
    TRegistry().DeleteKey(Key);
    // The test leaves the connection in r35i_other, and TearDownSQL names r35i_t without a
    // database, so the connection goes back to the test database first.
    if (Database) Database->GetHost()->GetConnection()->ExecSQL(QStringLiteral("USE ") + MySQLTestDatabase());
    TMyServerFixture::TearDown();
  }
  QString Key =
      QStringLiteral("Software\\db2pcp-tests\\") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  TScriptedPromptService prompts;
  std::unique_ptr<TPromptServiceScope> scope;
  QTemporaryDir dir;
};

TEST_F(MyImportTargetTest, ImportAndEmptyTargetReachTheChosenTable) {
  if (!Database) return;
  TMyTable* table = LoadTable(QStringLiteral("r35i_t"));
  ASSERT_NE(table, nullptr);
  const QString file = dir.filePath(QStringLiteral("rows.csv"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("k\n5\n");
  }
  // What a script window sharing the connection runs.
  Database->GetHost()->GetConnection()->ExecSQL(QStringLiteral("USE r35i_other"));
  // Set up before the window is opened, because the call below runs the wizard modally and the
  // test cannot act on it from here afterwards.
  WhenModal<TfmDataImport>([&file](TfmDataImport* wizard) {
    RunImportWizard(wizard, file, [](TfmDataImport* w) {
      w->GetOptionsController()->GetActionOptions()->SetEmptyTarget(true);
    });
  });
  EXPECT_TRUE(WindowMaker<TDBAFormManager::TImportWizardMaker>(QStringLiteral("TfmDataImport"),
                                                               QStringLiteral("Data import"))(
      nullptr, Database.get(), QString(), QStringLiteral("r35i_t"), table, true, Key));
  EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().value(0).Dialog.GetContent().toStdString();
  // A lone 5 shows both steps: the old row 1 is gone and the file's row has arrived. Without
  // emptying, the list would hold 1 and 5.
  EXPECT_EQ(
      Value(QStringLiteral("SELECT GROUP_CONCAT(k) FROM `%1`.r35i_t").arg(MySQLTestDatabase())).toStdString(),
      "5");
  // Still 7: emptying this table would give NULL, and importing into it would add the 5.
  EXPECT_EQ(Value(QStringLiteral("SELECT GROUP_CONCAT(k) FROM r35i_other.r35i_t")).toStdString(), "7");
}

}  // namespace
