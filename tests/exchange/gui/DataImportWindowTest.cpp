// The import wizard as the form manager opens it for a table: a SQLite table whose names need
// quotes receives a CSV, and the wizard's settings come back from the settings key next time.
#include "../../gui/GuiTestSupport.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "ImportWizardRun.h"
#include "PromptService.h"
#include "QStringPrinter.h"
#include "SQLiteTestSupport.h"
#include "fruGeneralImportOptions.h"
#include "fruImportColumns.h"
#include "fruImportSourceFileName.h"
#include "fuDataImport.h"
#include "fuOperationProgress.h"
#include "uDataImportWindow.h"
#include "uRegistry.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QUuid>

namespace {

class DataImportWindowTest : public SlDatabaseFixture {
 protected:
  // A new random key for each test object, so that runs side by side do not read each other's
  // settings. TearDown deletes it.
  QString Key =
      QStringLiteral("Software\\db2pcp-tests\\") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  TScriptedPromptService prompts;
  std::unique_ptr<TPromptServiceScope> scope;

  // OpenWizard finds the window by its registered name, so the registration has to be done before
  // any test body runs.
  void SetUp() override {
    scope = std::make_unique<TPromptServiceScope>(&prompts);
    RegisterDataImportWindow();
  }
  void TearDown() override {
    UnregisterDataImportWindow();
    TRegistry().DeleteKey(Key);
  }

  // The action is armed first because the maker's call returns only after the wizard has closed.
  // The answer is whether the import was carried out.
  bool OpenWizard(std::function<void(TfmDataImport*)> action) {
    WhenModal<TfmDataImport>(std::move(action));
    return WindowMaker<TDBAFormManager::TImportWizardMaker>(QStringLiteral("TfmDataImport"),
                                                            QStringLiteral("Data import"))(
        nullptr, Database, QString(), QStringLiteral("My \"Items\""), Table(QStringLiteral("My \"Items\"")),
        true, Key);
  }
};

}  // namespace

TEST_F(DataImportWindowTest, TheWizardImportsIntoTheTableAndKeepsItsSettingsUnderTheKey) {
  // The table is called My "Items"; inside a quoted SQL name each quote is doubled.
  Open(QStringLiteral("CREATE TABLE \"My \"\"Items\"\"\" (id INTEGER PRIMARY KEY, \"Full Name\" TEXT);"));
  const QString file = Path(QStringLiteral("names.csv"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The second row has an empty last field, which has to arrive as a null and not as an empty
    // text.
    out.write("id;Full Name\n1;Ann\n2;\n");
  }
  const bool ok = OpenWizard([&file](TfmDataImport* wizard) { RunImportWizard(wizard, file); });
  EXPECT_TRUE(ok);
  // value(0) gives an empty entry on an empty list, so building the failure text needs no check.
  EXPECT_TRUE(prompts.Asked().isEmpty()) << prompts.Asked().value(0).Dialog.GetContent().toStdString();
  // coalesce makes the null visible; without it group_concat would skip the whole row.
  EXPECT_EQ(Value(QStringLiteral("SELECT group_concat(id || ':' || coalesce(\"Full Name\", '<null>'), ',') "
                                 "FROM \"My \"\"Items\"\"\"")),
            "1:Ann,2:<null>");

  // The next time the wizard starts where this one ended.
  QString restored;
  bool header = false;
  // The same key is passed again, which is how the settings return. Cancel closes the wizard
  // without a second import, so its answer is not used.
  OpenWizard([&](TfmDataImport* wizard) {
    restored = wizard->GetGeneralOptions()->GetSourceFrame()->GetFileName();
    header = wizard->GetHeaderBox()->isChecked();
    wizard->GetCancelButton()->click();
  });
  EXPECT_EQ(restored, file);
  EXPECT_TRUE(header);
}
