// Generated scripts handed on by the form manager, on a real SQLite file: executed after the
// user's confirmation (checked with the sqlite3 client), copied to the clipboard, and saved byte
// for byte in the encoding the user chose.

#include "DBACoreFormManager.h"
#include "SQLiteTestSupport.h"
#include "uEncodingUtils.h"
#include "uException.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStringEncoder>
#include <QTimer>

namespace {

// The user's answers to the save dialog and the confirmation, given by the test.
class TAnsweringFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;
  QString FileName;
  int CodePage = CP_UTF8;
  bool Confirm = true;
  int Asked = 0;
  bool ChooseWithTheDialog(QString& fileName, int& codePage) {
    return TDBAFormManager::ChooseScriptFile(nullptr, fileName, codePage);
  }

 protected:
  bool ChooseScriptFile(TMetaDatabase*, QString& fileName, int& codePage) override {
    ++Asked;
    if (FileName.isEmpty()) return false;
    fileName = FileName;
    codePage = CodePage;
    return true;
  }
  bool ConfirmScriptExecution(const QString&, TMetaDatabase*) override {
    ++Asked;
    return Confirm;
  }
};

class GeneratedScriptTest : public SlDatabaseFixture {
 protected:
  void SetUp() override {
    Open(QString());
    Manager =
        std::make_unique<TAnsweringFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  }
  // The tables as the sqlite3 client lists them.
  QString ClientTables() {
    QProcess client;
    client.start("sqlite3", {Database->GetConnectionOptions()->GetDatabase(), ".tables"});
    EXPECT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitCode(), 0);
    return QString::fromUtf8(client.readAllStandardOutput()).simplified();
  }
  std::unique_ptr<TAnsweringFormManager> Manager;
};

TEST_F(GeneratedScriptTest, ExecuteRunsTheScriptOnlyAfterConfirmation) {
  const QString script =
      "CREATE TABLE made (id INTEGER PRIMARY KEY, note TEXT);\nINSERT INTO made VALUES (1, 'x');";
  Manager->Confirm = false;
  EXPECT_FALSE(Manager->ExecuteGeneratedScript(script, TDBAFormManager::soExecute, Database));
  EXPECT_EQ(ClientTables(), "");

  Manager->Confirm = true;
  EXPECT_TRUE(Manager->ExecuteGeneratedScript(script, TDBAFormManager::soExecute, Database));
  EXPECT_EQ(ClientTables(), "made");

  // A failing statement stops the run and reaches the caller; what follows it does not run.
  EXPECT_THROW(Manager->ExecuteGeneratedScript("CREATE TABLE made (x);\nCREATE TABLE after (x);",
                                               TDBAFormManager::soExecute, Database),
               Exception);
  EXPECT_EQ(ClientTables(), "made");
}

TEST_F(GeneratedScriptTest, ClipboardAndUnavailableModes) {
  EXPECT_TRUE(Manager->ExecuteGeneratedScript("SELECT 1;", TDBAFormManager::soClipboard, Database));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "SELECT 1;");
  EXPECT_EQ(Manager->Asked, 0);
  EXPECT_THROW(Manager->ExecuteGeneratedScript("SELECT 1;", TDBAFormManager::soSQLEditor, Database),
               Exception);
}

TEST_F(GeneratedScriptTest, SavedScriptsKeepEveryByte) {
  const QString script = QString::fromUtf8("INSERT INTO t VALUES ('Grüße, Привет');");
  const struct {
    int codePage;
    QByteArray bytes;
  } cases[] = {
      {CP_UTF8, "\xEF\xBB\xBF" + script.toUtf8()},
      {CP_UTF16LE, QByteArray("\xFF\xFE", 2) +
                       QByteArray(reinterpret_cast<const char*>(script.utf16()), script.size() * 2)},
      {CP_UTF16BE, QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE).encode(script)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    Manager->FileName = Path(QStringLiteral("script%1.sql").arg(c.codePage));
    Manager->CodePage = c.codePage;
    EXPECT_TRUE(Manager->ExecuteGeneratedScript(script, TDBAFormManager::soFile, Database));
    EXPECT_EQ(ReadFile(Manager->FileName), c.bytes);
  }

  // A legacy code page holding every letter: its bytes, no mark.
  const QString cyrillic = QString::fromUtf8("-- Привет\nSELECT 1;");
  TDBAFormManager::SaveScriptFile(Path("1251.sql"), cyrillic, 1251);
  EXPECT_EQ(ReadFile(Path("1251.sql")), QByteArray("-- \xCF\xF0\xE8\xE2\xE5\xF2\nSELECT 1;"));

  // One that lacks some: nothing written, the file named in the error.
  try {
    TDBAFormManager::SaveScriptFile(Path("1252.sql"), cyrillic, 1252);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains("1252.sql")) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(Path("1252.sql")));

  // Cancelling the dialog writes nothing.
  Manager->FileName.clear();
  EXPECT_FALSE(Manager->ExecuteGeneratedScript(script, TDBAFormManager::soFile, Database));
}

TEST_F(GeneratedScriptTest, TheSaveDialogOffersTheEncodings) {
  QStringList offered;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (auto* box = dialog->findChild<QComboBox*>("cbEncoding"))
      for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
    dialog->grab().save(QDir::temp().filePath("db2pcp-save-script.png"));
    dialog->reject();
  });
  QString fileName;
  int codePage = 0;
  EXPECT_FALSE(Manager->ChooseWithTheDialog(fileName, codePage));
  EXPECT_EQ(offered, QStringList({"UTF-8", "UTF-16", "UTF-16 big endian", "ANSI", "OEM"}));
}

}  // namespace
