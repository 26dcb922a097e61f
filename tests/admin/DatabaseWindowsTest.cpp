// The database and object windows and the duplicate object dialog, offscreen: the navigation bar
// of every document window (item hints, groups that follow their actions, width and state kept
// with the placement), object windows opened by the form manager on the loopback PostgreSQL
// server (selectors, switching objects, refusing a node without objects, closing when the object
// is dropped), and duplicating a table there (an equal table under the new name; an existing
// object is never replaced without asking; a rejected script keeps the dialog open).

#include "DBACoreFormManager.h"
#include "MetaTable.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "SQLiteTestSupport.h"
#include "ServerManager.h"
#include "fruSelectMetaObject.h"
#include "fuDBObject.h"
#include "fuDuplicateSelected.h"
#include "fuNavChild.h"
#include "uFormStorer.h"
#include "uRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>

namespace {

bool SaveGrab(QWidget* widget, const QString& name) {
  QDir().mkpath(QDir::temp().filePath("a10win"));
  return widget->grab().save(QDir::temp().filePath("a10win/" + name + ".png"));
}

class TTestNavWindow : public TfmNavChild {
 public:
  explicit TTestNavWindow(const QString& section) : FSection(section) {}
  void GetPlacementKey(QString& text) override { text = QStringLiteral("Software\\db2pcp-tests\\a10win"); }
  void GetPlacementSection(QString& text) override { text = FSection; }

 private:
  QString FSection;
};

TEST(NavigationBar, ItemHintsShowTheShortcutAndAtMostTwoSecondaryOnes) {
  TTestNavWindow window(QStringLiteral("Hints"));
  QAction run(QStringLiteral("Run"), &window);
  run.setShortcuts({QKeySequence(QStringLiteral("Ctrl+1")), QKeySequence(QStringLiteral("Ctrl+2")),
                    QKeySequence(QStringLiteral("Ctrl+3")), QKeySequence(QStringLiteral("Ctrl+4"))});
  QAction plain(QStringLiteral("Plain"), &window);
  TNavBarGroup* group = window.GetNavBar()->AddGroup(QStringLiteral("nbgTest"), QStringLiteral("Test"));
  QToolButton* runItem = group->AddItem(&run);
  QToolButton* plainItem = group->AddItem(&plain);
  plainItem->setToolTip(QStringLiteral("stale"));
  window.UpdateItemHints();
  const QString native1 = QKeySequence(QStringLiteral("Ctrl+1")).toString(QKeySequence::NativeText);
  const QString native2 = QKeySequence(QStringLiteral("Ctrl+2")).toString(QKeySequence::NativeText);
  const QString native3 = QKeySequence(QStringLiteral("Ctrl+3")).toString(QKeySequence::NativeText);
  const QString expected = "(" + native1 + ") or (" + native2 + ") or (" + native3 + ")";
  EXPECT_EQ(runItem->toolTip(), expected);
  EXPECT_EQ(plainItem->toolTip(), QString());
  // The action changing keeps the item's own hint.
  run.setText(QStringLiteral("Run now"));
  EXPECT_EQ(runItem->toolTip(), expected);
}

TEST(NavigationBar, AGroupFollowsTheEnabledStateOfItsActions) {
  TTestNavWindow window(QStringLiteral("Groups"));
  QAction first(QStringLiteral("First"), &window);
  QAction second(QStringLiteral("Second"), &window);
  TNavBarGroup* group = window.GetNavBar()->AddGroup(QStringLiteral("nbgTest"), QStringLiteral("Test"));
  group->AddItem(&first);
  group->AddItem(&second);
  first.setEnabled(false);
  second.setEnabled(false);
  TfmNavChild::SyncGroupWithActions(group, {&first, &second});
  EXPECT_TRUE(group->isHidden());
  second.setEnabled(true);
  TfmNavChild::SyncGroupWithActions(group, {&first, &second});
  EXPECT_FALSE(group->isHidden());
  EXPECT_TRUE(group->FindItem(&first)->isHidden());
  EXPECT_FALSE(group->FindItem(&second)->isHidden());
  // The General group offers nothing by itself: hidden once the window is made.
  window.AfterConstruction();
  EXPECT_TRUE(window.GetGeneralGroup()->isHidden());
}

TEST(NavigationBar, WidthGroupStateAndClosedSplitterAreKeptWithThePlacement) {
  struct TCase {
    const char* section;
    bool closed;
  } cases[] = {{"Open", false}, {"Closed", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.section);
    {
      TTestNavWindow window(QString::fromLatin1(c.section));
      window.AfterConstruction();
      window.resize(800, 500);
      window.show();
      window.SetNavBarWidth(260);
      window.GetGeneralGroup()->SetExpanded(false);
      window.SetSplitterClosed(c.closed);
      window.StorePlacement();
    }
    TTestNavWindow window(QString::fromLatin1(c.section));
    window.AfterConstruction();
    window.resize(800, 500);
    window.show();
    const int initial = window.GetNavBarWidth();
    window.RestorePlacement();
    EXPECT_EQ(window.IsSplitterClosed(), c.closed);
    EXPECT_FALSE(window.GetGeneralGroup()->IsExpanded());
    if (c.closed) {
      EXPECT_TRUE(window.GetNavBar()->isHidden());
      // Opening the bar gives back the width it had before it was closed.
      window.SetSplitterClosed(false);
    }
    // A closed bar kept no width of its own: it opens as wide as the window had it.
    EXPECT_EQ(window.GetNavBarWidth(), c.closed ? initial : 260);
    EXPECT_EQ(window.GetNavSplitter()->sizes().value(0), window.GetNavBarWidth());
    if (!c.closed) { EXPECT_TRUE(SaveGrab(&window, "NavigationBar")); }
  }
  TRegistry registry;
  registry.DeleteKey(QStringLiteral("Software\\db2pcp-tests\\a10win"));
}

// A database without schemas: the copy goes beside the table all the same.
class SlDuplicateTest : public SlDatabaseFixture {};

TEST_F(SlDuplicateTest, ATableOfADatabaseWithoutSchemasIsDuplicated) {
  Open("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT 'x');");
  TSlTable* t = Table("t");
  ASSERT_NE(t, nullptr);
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TfmDuplicateSelected dialog;
  dialog.AfterConstruction();
  dialog.SetSourceObject(t);
  ASSERT_NE(dialog.GetCopy(), nullptr);
  dialog.SetObjectName("t_dup");
  dialog.show();
  dialog.done(mrOk);
  EXPECT_EQ(dialog.result(), mrOk);
  for (const TAskedPrompt& asked : prompts.Asked()) ADD_FAILURE() << asked.Dialog.GetContent().toStdString();
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 't_dup'"), "1");
  EXPECT_EQ(Value("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-'), ',')"
                  " FROM pragma_table_info('t_dup')"),
            Value("SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-'), ',')"
                  " FROM pragma_table_info('t')"));
}

// ---- on the PostgreSQL test server ----

class TAnsweringFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;

 protected:
  bool ConfirmScriptExecution(const QString&, TMetaDatabase*) override { return true; }
};

class PgDatabaseWindowsTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Servers = std::make_unique<TServerManager>();
    SetServerManager(Servers.get());
    Open("a10w",
         "DROP SCHEMA IF EXISTS a10w_empty CASCADE;\n"
         "CREATE SCHEMA a10w;\n"
         "CREATE SCHEMA a10w_empty;\n"
         "CREATE TABLE a10w.t (id integer PRIMARY KEY, name varchar(20) NOT NULL DEFAULT 'x',"
         " amount numeric(12,2), note text);\n"
         "CREATE INDEX t_name ON a10w.t (name);\n"
         "CREATE TABLE a10w.u (id bigint);\n");
    Database->SetLastSystemOID(16383);
    TMetaServer* server = Servers->FindOrCreateServer(Database.get());
    Database->SetParent(server);
    // The schemas as the program reads them.
    Database->GetNameSpaces()->Clear();
    Database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    Database->RetrievalDone();
    Schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->FindByName("a10w"));
    ASSERT_NE(Schema, nullptr);
    Tables("a10w")->Refresh(rfList, TMetadataFilter());
    Manager = std::make_unique<TAnsweringFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  }
  void TearDown() override {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && qobject_cast<TfmDBNavChild*>(window.data())) delete window.data();
    Manager.reset();
    if (Database) Exec("DROP SCHEMA IF EXISTS a10w_empty CASCADE;");
    PgScratchSchemaTest::TearDown();
    if (Database && Database->GetMetaServer()) Servers->UnregisterDatabase(Database.get());
    Database.reset();
    SetServerManager(nullptr);
    Servers.reset();
  }
  TMetaObjectList* Tables(const QString& schema) {
    auto* node = static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName(schema));
    return static_cast<TMetaObjectList*>(node->FindChildListByItemClass(TMetaTable::ClassRef(), false));
  }
  TMetaObject* Table(const QString& name) { return static_cast<TMetaObject*>(Tables("a10w")->FindByName(name)); }
  // The table's CREATE script as read again from the server, its own name written as "t" and the
  // names of its constraints and indexes left out.
  QString ServerScript(const QString& name) {
    Tables("a10w")->Refresh(rfList, TMetadataFilter());
    TMetaObject* table = Table(name);
    if (!table) {
      ADD_FAILURE() << "no table " << name.toStdString() << " on the server";
      return QString();
    }
    table->RefreshDefault();
    QString script;
    table->GetCreateScript(script);
    script.replace(name, QStringLiteral("t"));
    return script.replace(QRegularExpression(QStringLiteral("(CONSTRAINT|INDEX) \\S+")), QStringLiteral("\\1 _"));
  }

  std::unique_ptr<TServerManager> Servers;
  std::unique_ptr<TAnsweringFormManager> Manager;
};

TEST_F(PgDatabaseWindowsTest, TheObjectWindowShowsItsDatabaseAndObjectAndSwitchesThroughTheSelector) {
  TMetaObject* t = Table("t");
  TMetaObject* u = Table("u");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(u, nullptr);
  Manager->EditObject(t, false);
  TfmDBObject* window = Manager->FindObjectEditor(t);
  ASSERT_NE(window, nullptr);
  window->resize(720, 420);
  EXPECT_EQ(window->GetDatabase(), Database.get());
  EXPECT_EQ(window->GetDatabaseObject(), Schema);
  EXPECT_EQ(window->GetDatabaseSelector()->GetSelectedObject(), Schema);
  EXPECT_EQ(window->GetObjectSelector()->GetRootObject(), Schema);
  EXPECT_EQ(window->GetObjectSelector()->GetSelectedObject(), t);
  EXPECT_TRUE(window->windowTitle().contains("t"));
  // The object selector offers the other table of the schema.
  window->GetObjectSelector()->Rebuild();
  EXPECT_NE(window->GetObjectSelector()->GetTreeList()->FindObjectNode(u), nullptr);
  EXPECT_TRUE(SaveGrab(window, "ObjectWindow"));

  // Choosing the other table binds the window to it; the form manager finds it by that object.
  window->GetObjectSelector()->SetSelectedObject(u);
  EXPECT_EQ(window->GetObject(), u);
  EXPECT_EQ(Manager->FindObjectEditor(u), window);
  EXPECT_EQ(Manager->FindObjectEditor(t), nullptr);

  // The bound table dropped elsewhere: the window closes without asking.
  QPointer<TfmDBObject> alive(window);
  Exec("DROP TABLE a10w.u;");
  Tables("a10w")->Refresh(rfList, TMetadataFilter());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST_F(PgDatabaseWindowsTest, LeavingAnObjectWithUnappliedChangesReadsItAgainFromTheServer) {
  TMetaObject* t = Table("t");
  TMetaObject* u = Table("u");
  t->RefreshDefault();
  Manager->EditObject(t, false);
  TfmDBObject* window = Manager->FindObjectEditor(t);
  ASSERT_NE(window, nullptr);
  t->SetComment("not applied");
  ASSERT_TRUE(t->IsModified());
  // The editor asks before it leaves the change; No throws it away.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Press(QStringLiteral("No")));
  prompts.Push(TPromptReply::Press(QStringLiteral("No")));
  window->SetObject(u);
  EXPECT_EQ(window->GetObject(), u);
  EXPECT_FALSE(t->IsModified());
  EXPECT_EQ(t->GetComment(), QString());
  // The same when the window closes.
  u->SetComment("not applied either");
  ASSERT_TRUE(u->IsModified());
  window->close();
  EXPECT_EQ(prompts.Asked().size(), 2);
  EXPECT_FALSE(u->IsModified());
  EXPECT_EQ(Value("SELECT count(*) FROM pg_description WHERE objoid = 'a10w.u'::regclass"), "0");
}

TEST_F(PgDatabaseWindowsTest, ANodeWithoutObjectsOfTheWindowsKindIsRefused) {
  TMetaObject* t = Table("t");
  Manager->EditObject(t, false);
  TfmDBObject* window = Manager->FindObjectEditor(t);
  ASSERT_NE(window, nullptr);
  auto* empty = static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName("a10w_empty"));
  ASSERT_NE(empty, nullptr);
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  window->GetDatabaseSelector()->SetSelectedObject(empty);
  ASSERT_EQ(prompts.Asked().size(), 1);
  const TTaskDialog& dialog = prompts.Asked()[0].Dialog;
  EXPECT_TRUE((dialog.GetContent() + dialog.GetInstruction())
                  .contains("This node contains no required objects. Previous node will be selected."));
  EXPECT_EQ(window->GetDatabaseObject(), Schema);
  EXPECT_EQ(window->GetObject(), t);
  EXPECT_EQ(window->GetObjectSelector()->GetRootObject(), Schema);
}

TEST_F(PgDatabaseWindowsTest, ADatabaseWindowFollowsTheDatabaseChosenInItsSelector) {
  TfmDBNavChild* window =
      Manager->OpenDatabaseWindow(Database.get(), &TfmDBNavChild::staticMetaObject, false, false);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetDatabaseObject(), Database.get());
  EXPECT_EQ(window->GetDatabaseSelector()->GetSelectedObject(), Database.get());
  EXPECT_TRUE(window->GetDatabaseGroup()->isVisibleTo(window));
  EXPECT_EQ(window->GetNavBar()->GetGroups().first(), window->GetDatabaseGroup());
  QString group;
  window->GetGroupName(group);
  EXPECT_EQ(group, Database->GetAlias());
  // The schema chosen in the selector: the window binds to it and the form manager finds it by
  // its database still.
  window->GetDatabaseSelector()->SetSelectedObject(Schema);
  EXPECT_EQ(window->GetDatabaseObject(), Schema);
  EXPECT_EQ(window->GetDatabase(), Database.get());
  EXPECT_TRUE(window->IsOwnObject(Database.get()));
  EXPECT_FALSE(window->IsOwnObject(nullptr));
  window->resize(520, 300);
  EXPECT_TRUE(SaveGrab(window, "DatabaseWindow"));
}

TEST_F(PgDatabaseWindowsTest, DuplicatingATableCreatesAnEqualTableUnderTheNewName) {
  TMetaObject* t = Table("t");
  t->RefreshDefault();
  const int tables = Tables("a10w")->GetCount();
  TfmDuplicateSelected dialog;
  dialog.AfterConstruction();
  dialog.SetSourceObject(t);
  EXPECT_EQ(dialog.GetDestination(), Database.get());
  EXPECT_EQ(dialog.cbDatabases->currentText(), PgTestDatabase());
  ASSERT_NE(dialog.GetCopy(), nullptr);
  const QString generated = dialog.edObjectName->text();
  EXPECT_NE(generated, "t");
  EXPECT_TRUE(dialog.GetScript().contains("CREATE TABLE"));
  // A new name makes the script again: edits to the script are lost.
  dialog.SetScript("edited");
  dialog.SetObjectName("t_dup");
  EXPECT_TRUE(dialog.GetScript().contains("t_dup"));
  EXPECT_FALSE(dialog.GetScript().contains("edited"));
  // Its index and key are named after the new name, not the one first generated.
  EXPECT_FALSE(dialog.GetScript().contains(generated + "_"));
  dialog.resize(620, 460);
  EXPECT_TRUE(SaveGrab(&dialog, "DuplicateDialog"));

  dialog.show();
  dialog.done(mrOk);
  EXPECT_EQ(dialog.result(), mrOk);
  EXPECT_EQ(dialog.GetCopy(), nullptr);
  EXPECT_EQ(ServerScript("t_dup").toStdString(), ServerScript("t").toStdString());
  EXPECT_EQ(Tables("a10w")->GetCount(), tables + 1);
}

TEST_F(PgDatabaseWindowsTest, AnExistingObjectOfTheNewNameIsNotReplacedWithoutAsking) {
  TMetaObject* t = Table("t");
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  const QString before = ServerScript("u");
  {
    TfmDuplicateSelected dialog;
    dialog.AfterConstruction();
    dialog.SetSourceObject(t);
    // The user edits the script so that it would replace the table.
    dialog.SetObjectName("u");
    dialog.SetScript("DROP TABLE a10w.u; " + dialog.GetScript());
    const QString script = dialog.GetScript();
    prompts.Push(TPromptReply::Press(mrNo));
    dialog.show();
    dialog.done(mrOk);
    ASSERT_EQ(prompts.Asked().size(), 1);
    EXPECT_TRUE(prompts.Asked()[0].Dialog.GetContent().contains("already exists") ||
                prompts.Asked()[0].Dialog.GetInstruction().contains("already exists"));
    // Refused: the dialog stays open with its script and a copy to rename.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), mrOk);
    EXPECT_EQ(dialog.GetScript(), script);
    ASSERT_NE(dialog.GetCopy(), nullptr);
    EXPECT_EQ(dialog.GetCopy()->GetName(), "u");

    // A script the server rejects: shown, the dialog stays open with the script as it was.
    prompts.ClearAsked();
    dialog.SetObjectName("t_bad");
    dialog.SetScript("CREATE TABLE a10w.t_bad (x no_such_type);");
    dialog.done(mrOk);
    EXPECT_EQ(prompts.Asked().size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetScript(), "CREATE TABLE a10w.t_bad (x no_such_type);");
    dialog.done(mrCancel);
  }
  // Nothing changed on the server, and the copies left the table list.
  EXPECT_EQ(ServerScript("u"), before);
  EXPECT_EQ(Table("t_bad"), nullptr);
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'a10w'"), "2");
}

}  // namespace
