// The administration form manager on the loopback PostgreSQL test server, offscreen: editing opens
// the editor class the factory names once per object, and generated scripts run on the server
// (checked with psql), inside a transaction that a failing statement rolls back whole.

#include "DBACoreFormManager.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "fruEdit.h"
#include "fuDBObjectEditors.h"
#include "uException.h"

#include <QApplication>
#include <QPointer>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

namespace {

class TConfirmingFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;
  // What the user types into the comment editor; empty: the editor is cancelled.
  QString Comment;
  QString Shown;

 protected:
  bool ConfirmScriptExecution(const QString&, TMetaDatabase*) override { return true; }
  bool EditCommentText(QString& text, const QString&) override {
    Shown = text;
    if (Comment.isEmpty() || Comment == text) return false;
    text = Comment;
    return true;
  }
};

class PgFormManagerTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open("admin_fm",
         "CREATE SCHEMA admin_fm;\n"
         "CREATE TABLE admin_fm.t (id integer PRIMARY KEY, name text);\n"
         "CREATE VIEW admin_fm.v AS SELECT id FROM admin_fm.t;");
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Manager = std::make_unique<TConfirmingFormManager>(
        static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  }
  void TearDown() override {
    // A window takes its pop-ups (top-level widgets of their own) along.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && (qobject_cast<TfmDBObject*>(window.data()))) delete window.data();
    Manager.reset();
    PgScratchSchemaTest::TearDown();
  }
  // What psql answers to the query, in unaligned form.
  static QString Psql(const QString& query) {
    QProcess client;
    client.start("psql", {qEnvironmentVariable("DB2PCP_TEST_PG"), "-XAtc", query});
    EXPECT_TRUE(client.waitForFinished(30000));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
  }
  static QString Tables() {
    return Psql(
        "SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables "
        "WHERE schemaname = 'admin_fm'");
  }
  std::unique_ptr<TConfirmingFormManager> Manager;
};

TEST_F(PgFormManagerTest, EditObjectOpensTheFactorysEditorOncePerObject) {
  // A view's editor edits its query in the program's SQL frame.
  RegisterSQLEditFrames();
  TMetaObject* table = Schema->FindMetaChild("t", TMetaTable::ClassRef());
  TMetaObject* view = Schema->FindMetaChild("v", TMetaView::ClassRef());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(view, nullptr);
  const struct {
    TMetaObject* object;
    const QMetaObject* editorClass;
  } cases[] = {{table, &TfmTableEditor::staticMetaObject},
               {view, &TfmDBCompileObject::staticMetaObject},
               {Database.get(), &TfmDBEditor::staticMetaObject}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object->GetFullName(0, false).toStdString());
    Manager->EditObject(c.object, false);
    TfmDBObject* editor = Manager->FindObjectEditor(c.object);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->metaObject(), c.editorClass);
    EXPECT_TRUE(editor->isVisible());
    const int children = TCommonFormManager::GetChildCount();
    editor->showMinimized();
    Manager->EditObject(c.object, false);
    EXPECT_EQ(Manager->FindObjectEditor(c.object), editor);
    EXPECT_EQ(TCommonFormManager::GetChildCount(), children);
    EXPECT_FALSE(editor->isMinimized());
  }
}

TEST_F(PgFormManagerTest, GeneratedScriptsRunOnTheServerOrGoToTheClipboard) {
  const QString script =
      "CREATE TABLE admin_fm.made (id integer PRIMARY KEY, note text);\n"
      "INSERT INTO admin_fm.made VALUES (1, 'Grüße');";
  EXPECT_TRUE(Manager->ExecuteGeneratedScript(script, TDBAFormManager::soExecute, Database.get()));
  EXPECT_EQ(Tables(), "made,t");
  EXPECT_EQ(Psql("SELECT note FROM admin_fm.made"), QString::fromUtf8("Grüße"));

  // PostgreSQL runs DDL in a transaction: the failing statement takes the ones before it along.
  EXPECT_THROW(Manager->ExecuteGeneratedScript("CREATE TABLE admin_fm.first (x integer);\n"
                                               "CREATE TABLE admin_fm.made (x integer);\n"
                                               "CREATE TABLE admin_fm.after (x integer);",
                                               TDBAFormManager::soExecute, Database.get()),
               Exception);
  EXPECT_EQ(Tables(), "made,t");

  EXPECT_TRUE(Manager->ExecuteGeneratedScript(script, TDBAFormManager::soClipboard, Database.get()));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), script);
}

TEST_F(PgFormManagerTest, AServerNewerThanTestedIsOnlyUsedWhenTheUserAgrees) {
  // A server of a tested version passes without a question; a newer one asks, and No stops.
  TEngConnection* connection = Database->GetHost()->GetConnection();
  const bool supported = connection->IsServerVersionSupported();
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Press(QStringLiteral("No")));
  EXPECT_EQ(Manager->CheckServerVersion(Database.get()), supported);
  ASSERT_EQ(prompts.Asked().size(), supported ? 0 : 1);
  if (supported) return;
  QString maxVersion;
  connection->GetMaxSupportedVersionText(maxVersion);
  const QString text = prompts.Asked()[0].Dialog.GetContent();
  EXPECT_TRUE(text.contains("version " + maxVersion + " and below")) << text.toStdString();
  EXPECT_TRUE(text.contains("the latest version")) << text.toStdString();
}

TEST_F(PgFormManagerTest, AServerWithoutFilesOffersAllFilesOnly) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::ChooseFile("/tmp/chosen.file"));
  EXPECT_EQ(Manager->ChooseDatabaseFileName(QString()), "/tmp/chosen.file");
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked()[0].File.Filter, "All files (*.*)|*.*");
  EXPECT_EQ(prompts.Asked()[0].File.Title, "Choose the database file name");
}

TEST_F(PgFormManagerTest, AnEditedCommentGoesToTheServerAtOnce) {
  auto* table = static_cast<TMetaObject*>(Schema->FindMetaChild("t", TMetaTable::ClassRef()));
  ASSERT_NE(table, nullptr);
  Manager->Comment = QString::fromUtf8("Orders' notes — Grüße");
  EXPECT_TRUE(Manager->EditComment(table));
  EXPECT_EQ(Psql("SELECT obj_description('admin_fm.t'::regclass, 'pg_class')"), Manager->Comment);

  // The editor shows the comment; leaving it unchanged changes nothing.
  EXPECT_FALSE(Manager->EditComment(table));
  EXPECT_EQ(Manager->Shown, Manager->Comment);

  // A failure to apply is shown and answered False.
  Exec("DROP TABLE admin_fm.t CASCADE;");
  Manager->Comment = "gone";
  TScriptedPromptService prompts;
  {
    TPromptServiceScope scope(&prompts);
    EXPECT_FALSE(Manager->EditComment(table));
  }
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked()[0].Dialog.GetContent().contains("admin_fm"))
      << prompts.Asked()[0].Dialog.GetContent().toStdString();
}

}  // namespace
