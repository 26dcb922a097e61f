// The object list frames on the loopback PostgreSQL test server, offscreen: the tables of a schema
// are read from the server on first show, filtered, opened in their editor and dropped on the
// server; a new owner (wizard mode) keeps every change in memory; the partial refresh of the
// selected definitions; the settings key of the layout.

#include "ItemsTestModule.h"
#include "DBABehaviourManager.h"
#include "EnableableObject.h"
#include "DBACoreFormManager.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "fruDataItems.h"
#include "fruGrid.h"
#include "fruGridPresentation.h"
#include "frucxGrid.h"
#include "MetaServer.h"
#include "fuDBAClipboard.h"
#include "fuDBObject.h"
#include "uActionList.h"
#include "uDataSet.h"
#include "uException.h"
#include "uGUIController.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QClipboard>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Counts the list refreshes it is asked for, and runs them.
class TCountingBehaviour : public TImmediateBehaviourManager {
 public:
  void RefreshList(TVGObject* objectOrList) override {
    Refreshed.push_back(objectOrList);
    TImmediateBehaviourManager::RefreshList(objectOrList);
  }
  std::vector<TVGObject*> Refreshed;
};

class TItemsFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;
  TDBABehaviourManager* GetItemsBehaviourManager() override { return &Behaviour; }
  TCountingBehaviour Behaviour;
};

// A frame whose selection the test sets: several objects at once, as a grid with a multiple
// selection answers.
class TSelectingItems : public TfrmDataItems {
 public:
  using TfrmDataItems::TfrmDataItems;
  std::vector<TVGObject*> Selection;
  bool UseSelection = false;
  int GetSelectedCount() override { return UseSelection ? int(Selection.size()) : TfrmDataItems::GetSelectedCount(); }
  void GetSelectedObjects(std::vector<TVGObject*>& objects) override {
    if (UseSelection)
      objects = Selection;
    else
      TfrmDataItems::GetSelectedObjects(objects);
  }
};

class ObjectListFramesTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Module = std::make_unique<ItemsTestModule>();
    Open("admin_items",
         "CREATE SCHEMA admin_items;\n"
         "CREATE TABLE admin_items.alpha (id integer PRIMARY KEY);\n"
         "CREATE TABLE admin_items.beta (id integer);\n"
         "CREATE TABLE admin_items.gamma (id integer);\n"
         "CREATE VIEW admin_items.v AS SELECT id FROM admin_items.alpha;");
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Manager = std::make_unique<TItemsFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    Module->SetFormManager(Manager.get());
    Tables = Schema->FindChildListByItemClass(TMetaTable::ClassRef(), false);
    ASSERT_NE(Tables, nullptr);
    Window = std::make_unique<QWidget>();
    Window->resize(500, 300);
    Frame = CreateFrame<TSelectingItems>(Window.get());
    Frame->resize(500, 300);
  }
  void TearDown() override {
    Window.reset();
    // A window takes its pop-ups (top-level widgets of their own) along.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && (qobject_cast<TfmDBObject*>(window.data()))) delete window.data();
    if (Module) Module->SetFormManager(nullptr);
    Manager.reset();
    PgScratchSchemaTest::TearDown();
    Database.reset();
    Module.reset();
  }
  QStringList Names() {
    QStringList names;
    TDataSet* rows = Frame->GetItemsTable();
    const int column = rows->IndexOfField(rows->FieldByName("Name"));
    for (int row = 0; rows->FetchUpTo(row); ++row) names << rows->RecordAt(row)[size_t(column)].toString();
    names.sort();
    return names;
  }
  static QString Psql(const QString& query) {
    QProcess client;
    client.start("psql", {qEnvironmentVariable("DB2PCP_TEST_PG"), "-XAtc", query});
    EXPECT_TRUE(client.waitForFinished(30000));
    return QString::fromUtf8(client.readAllStandardOutput()).trimmed();
  }
  TMetaObject* Table(const char* name) { return Schema->FindMetaChild(name, TMetaTable::ClassRef()); }

  std::unique_ptr<ItemsTestModule> Module;
  std::unique_ptr<TItemsFormManager> Manager;
  TVGObjectList* Tables = nullptr;
  std::unique_ptr<QWidget> Window;
  TSelectingItems* Frame = nullptr;
};

TEST_F(ObjectListFramesTest, AListIsReadFromTheServerOnFirstShowAndFocusedOnItsFirstRow) {
  EXPECT_FALSE(dynamic_cast<IRefreshable*>(Tables)->RefreshableIsRefreshed());
  Module->SetAlwaysRefreshSubitems(false);
  Frame->SetObjectList(Tables);
  // The list was never loaded: the frame asked the behaviour manager for it.
  ASSERT_EQ(Manager->Behaviour.Refreshed.size(), 1u);
  EXPECT_EQ(Manager->Behaviour.Refreshed[0], Tables);
  EXPECT_EQ(Names(), QStringList({"alpha", "beta", "gamma"}));
  EXPECT_EQ(Frame->GetFocusedIndex(), 0);
  ASSERT_NE(Frame->GetSelectedObject(), nullptr);
  EXPECT_EQ(Frame->GetSelectedObjectName(), Frame->GetSelectedObject()->GetObjectName());
  EXPECT_FALSE(Frame->IsWizardMode());
  EXPECT_TRUE(Frame->acRefresh->isVisible());
  EXPECT_TRUE(Frame->acDropObject->isEnabled());
  EXPECT_TRUE(Frame->acEditObject->isEnabled());
  // The captions name the kind of the list's items; design captions beginning with "ac" are gone.
  for (QAction* action : Frame->GetActionList()->actions())
    EXPECT_FALSE(action->text().startsWith("ac")) << action->objectName().toStdString();
  EXPECT_TRUE(Frame->acDropObject->text().contains("Table", Qt::CaseInsensitive))
      << Frame->acDropObject->text().toStdString();

  // A second list assignment of a loaded list reads nothing again, unless the option asks for it.
  Frame->SetObjectList(nullptr);
  Frame->SetObjectList(Tables);
  EXPECT_EQ(Manager->Behaviour.Refreshed.size(), 1u);
  Module->SetAlwaysRefreshSubitems(true);
  Frame->SetObjectList(nullptr);
  Frame->SetObjectList(Tables);
  EXPECT_EQ(Manager->Behaviour.Refreshed.size(), 2u);

  // Focus by name and by object.
  EXPECT_TRUE(Frame->LocateByName("gamma"));
  EXPECT_EQ(Frame->GetSelectedObject(), Table("gamma"));
  Frame->SetFocusedObject(Table("beta"));
  EXPECT_EQ(Frame->GetSelectedObjectName(), "beta");
  EXPECT_FALSE(Frame->LocateByName("delta"));
}

TEST_F(ObjectListFramesTest, TheFilterHidesObjectsAndAServerChangeShowsAfterRefresh) {
  Frame->OnFilterObject = [](TVGObject* object, bool& accept) { accept = object->GetObjectName() != "beta"; };
  Frame->SetObjectList(Tables);
  EXPECT_EQ(Names(), QStringList({"alpha", "gamma"}));
  Exec("CREATE TABLE admin_items.delta (id integer);");
  Frame->acRefresh->trigger();
  EXPECT_EQ(Names(), QStringList({"alpha", "delta", "gamma"}));
  // The focused object stays focused across the refresh.
  Frame->LocateByName("gamma");
  Frame->acRefresh->trigger();
  EXPECT_EQ(Frame->GetSelectedObjectName(), "gamma");
}

TEST_F(ObjectListFramesTest, EditOpensTheEditorOfTheFocusedTable) {
  Frame->SetObjectList(Tables);
  ASSERT_TRUE(Frame->LocateByName("beta"));
  Frame->acEditObject->trigger();
  TfmDBObject* editor = Manager->FindObjectEditor(Table("beta"));
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(ObjectListFramesTest, TheGridOfASchemasTablesSortsFiltersAndOpensTheTableDoubleClicked) {
  auto* grid = CreateFrame<TfrmGridPresentation>(Window.get());
  grid->resize(500, 300);
  grid->OnFilterObject = [](TVGObject* object, bool& accept) { accept = object->GetObjectName() != "gamma"; };
  grid->SetObjectList(Tables);
  Window->show();
  TfrmcxGrid* cells = grid->GetGrid()->GetGridFrame();
  QTableView* view = cells->GetView();
  const int name = cells->FindColumnOfField("Name");
  ASSERT_EQ(view->model()->rowCount(), 2);
  cells->AddSortColumn(name, 2);
  EXPECT_EQ(cells->GetModel()->CellText(0, name), "beta");
  EXPECT_EQ(cells->GetModel()->CellText(1, name), "alpha");
  grid->grab().save("/tmp/a9b/items-grid.png");

  // A double click on the row of beta opens beta's editor.
  const QRect cell = view->visualRect(view->model()->index(0, name));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(grid->GetSelectedObject(), Table("beta"));
  TfmDBObject* editor = Manager->FindObjectEditor(Table("beta"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Manager->FindObjectEditor(Table("alpha")), nullptr);
}

TEST_F(ObjectListFramesTest, DropRemovesTheTablesOnTheServerAndAskAsTheSettingSays) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  Frame->SetObjectList(Tables);

  // Asked and refused: nothing happens.
  Module->SetDropConfirmation(true);
  ASSERT_TRUE(Frame->LocateByName("beta"));
  prompts.Push(TPromptReply::Escape());
  Frame->DropSelected();
  EXPECT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(Psql("SELECT count(*) FROM pg_tables WHERE schemaname = 'admin_items'"), "3");

  // With the confirmation off, two selected tables go without a question.
  Module->SetDropConfirmation(false);
  Frame->Selection = {Table("beta"), Table("gamma")};
  Frame->UseSelection = true;
  Frame->DropSelected();
  EXPECT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(Psql("SELECT string_agg(tablename, ',') FROM pg_tables WHERE schemaname = 'admin_items'"), "alpha");
}

TEST_F(ObjectListFramesTest, RenameAppliesTheNewNameOnTheServerQuoted) {
  Frame->SetObjectList(Tables);
  ASSERT_TRUE(Frame->LocateByName("beta"));
  TMetaObject* beta = Table("beta");
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // Cancelled: nothing changes.
  prompts.Push(TPromptReply::Escape());
  Frame->acRenameObject->trigger();
  EXPECT_EQ(beta->GetObjectName(), "beta");
  // A name that needs quoting reaches the server as it was typed.
  prompts.Push(TPromptReply::Press(tdrOk).Type("Beta Two"));
  int changes = 0;
  Frame->OnAfterChange = [&changes](QObject*, bool) { ++changes; };
  Frame->acRenameObject->trigger();
  ASSERT_EQ(prompts.Asked().size(), 2);
  EXPECT_TRUE(prompts.Asked()[1].Dialog.GetContent().contains("beta"));
  EXPECT_EQ(Psql("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables WHERE schemaname = 'admin_items'"),
            "Beta Two,alpha,gamma");
  EXPECT_EQ(Frame->GetSelectedObjectName(), "Beta Two");
  EXPECT_EQ(changes, 1);
}

TEST_F(ObjectListFramesTest, AListAmongTheSelectionStopsTheDrop) {
  Frame->SetObjectList(Tables);
  Frame->Selection = {Tables, Table("alpha")};
  Frame->UseSelection = true;
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  Frame->DropSelected();
  EXPECT_TRUE(prompts.Asked().isEmpty());
  EXPECT_EQ(Psql("SELECT count(*) FROM pg_tables WHERE schemaname = 'admin_items'"), "3");
}

TEST_F(ObjectListFramesTest, UnderANewOwnerChangesStayInMemory) {
  // A table not yet on the server: its columns are edited in a wizard.
  auto* table = static_cast<TMetaTable*>(Tables->AddNew());
  table->SetObjectName("fresh");
  ASSERT_TRUE(table->IsNew());
  table->CreateChildLists();
  TVGObjectList* fields = table->GetFields();
  ASSERT_NE(fields, nullptr);
  fields->AddNew()->SetObjectName("a");
  fields->AddNew()->SetObjectName("b");
  Frame->SetObjectList(fields);
  EXPECT_TRUE(Frame->IsWizardMode());
  EXPECT_TRUE(Manager->Behaviour.Refreshed.empty());
  Frame->UpdateActionsNow();
  EXPECT_FALSE(Frame->acRefresh->isVisible());
  // Copy and paste show only when they can run (the frame has no focus here).
  EXPECT_FALSE(Frame->acCopyToClipboard->isVisible());
  EXPECT_FALSE(Frame->acPasteFromClipboard->isVisible());
  QString key;
  Frame->GetLayoutKey(key);
  EXPECT_TRUE(key.endsWith("\\Wizard")) << key.toStdString();
  EXPECT_FALSE(Frame->CanSaveLayout());
  // Dropping frees the column at once; nothing goes to the server.
  ASSERT_TRUE(Frame->LocateByName("a"));
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Default());
  Module->SetDropConfirmation(false);
  Frame->DropSelected();
  ASSERT_EQ(fields->GetCount(), 1);
  EXPECT_EQ(fields->GetItem(0)->GetObjectName(), "b");
  EXPECT_EQ(Frame->GetItemCount(), 1);
}

TEST_F(ObjectListFramesTest, MoveUpAndDownFollowThePositionOfTheObjectInItsList) {
  // The servers of a server manager keep the order the user gives them.
  auto servers = std::make_unique<TMetaServers>();
  if (!servers->GetItemClass()) servers->SetItemClass(TMetaServer::ClassRef());
  for (const char* name : {"one", "two", "three"}) servers->AddNew()->SetObjectName(name);
  const auto order = [&servers] {
    QStringList names;
    for (TVGObject* server : *servers) names << server->GetObjectName();
    return names;
  };
  Frame->SetObjectList(servers.get());
  EXPECT_TRUE(Frame->acMoveUp->isVisible());
  ASSERT_TRUE(Frame->LocateByName("one"));
  Frame->UpdateActionsNow();
  EXPECT_FALSE(Frame->acMoveUp->isEnabled());
  EXPECT_TRUE(Frame->acMoveDown->isEnabled());
  Frame->acMoveDown->trigger();
  EXPECT_EQ(order(), QStringList({"two", "one", "three"}));
  EXPECT_EQ(Frame->GetSelectedObjectName(), "one");
  ASSERT_TRUE(Frame->LocateByName("three"));
  Frame->UpdateActionsNow();
  EXPECT_FALSE(Frame->acMoveDown->isEnabled());
  Frame->acMoveUp->trigger();
  EXPECT_EQ(order(), QStringList({"two", "three", "one"}));
  EXPECT_EQ(Frame->GetSelectedObjectName(), "three");
  // A read-only frame offers no moves.
  Frame->SetReadOnly(true);
  EXPECT_FALSE(Frame->acMoveUp->isVisible());
  Frame->SetObjectList(nullptr);
}

TEST_F(ObjectListFramesTest, SelectedDefinitionsRefreshTheObjectsOrTheWholeList) {
  QString tables;
  for (int i = 0; i < 7; ++i) tables += QStringLiteral("CREATE TABLE admin_items.t%1 (id integer);").arg(i);
  Exec(tables);
  Frame->SetObjectList(Tables);
  ASSERT_EQ(Frame->GetItemCount(), 10);
  Manager->Behaviour.Refreshed.clear();

  // One of ten: that object alone is refreshed (10 div 5 = 2 would be needed for the list).
  Frame->Selection = {Table("beta")};
  Frame->UseSelection = true;
  QString text;
  Frame->GetSelectedDefinitions(text);
  ASSERT_EQ(Manager->Behaviour.Refreshed.size(), 1u);
  EXPECT_EQ(Manager->Behaviour.Refreshed[0], Table("beta"));
  EXPECT_TRUE(text.contains("beta")) << text.toStdString();
  EXPECT_FALSE(text.contains("gamma"));

  // Two of ten: the whole list once, and both definitions.
  Manager->Behaviour.Refreshed.clear();
  Frame->Selection = {Table("beta"), Table("gamma")};
  text.clear();
  Frame->GetSelectedDefinitions(text);
  ASSERT_EQ(Manager->Behaviour.Refreshed.size(), 1u);
  EXPECT_EQ(Manager->Behaviour.Refreshed[0], Tables);
  EXPECT_TRUE(text.contains("beta") && text.contains("gamma")) << text.toStdString();
  EXPECT_FALSE(text.contains("alpha"));
}

TEST_F(ObjectListFramesTest, TheLayoutKeyNamesTheOwnerAndTheListUnderTheFrameSettings) {
  Frame->SetObjectList(Tables);
  QString key;
  Frame->GetLayoutKey(key);
  EXPECT_TRUE(key.startsWith(Module->RegistryPath() + "\\Windows\\Frames\\")) << key.toStdString();
  EXPECT_TRUE(key.endsWith("\\")) << key.toStdString();
  EXPECT_EQ(key.count('\\'), Module->RegistryPath().count('\\') + 5) << key.toStdString();
  EXPECT_TRUE(Frame->CanSaveLayout());
}

}  // namespace

TEST_F(ObjectListFramesTest, InAWindowThatPastesObjectsPasteIsOfferedForWhatTheListTakes) {
  // A focused child, so that the frame holds the focus as a user's grid would.
  const auto focusIn = [](TfrmItems* frame, QWidget* window) {
    auto* edit = new QLineEdit(frame);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    edit->setFocus();
    QCoreApplication::processEvents();
  };
  // In a plain window a focused list may paste: the window's own paste decides.
  Frame->SetObjectList(Tables);
  focusIn(Frame, Window.get());
  QApplication::clipboard()->setText(QStringLiteral("no objects"));
  EXPECT_TRUE(Frame->CanPaste());
  Window->hide();

  // In a window that pastes objects the list says whether it takes the kind on the clipboard.
  TfmDBAClipboard window;
  window.resize(500, 300);
  auto* frame = CreateFrame<TSelectingItems>(&window);
  frame->resize(500, 300);
  frame->SetObjectList(Tables);
  focusIn(frame, &window);
  TfmDBAClipboard::PutOnClipboard(Table("alpha")->GetObjectPath(false, false), QStringLiteral("alpha"));
  EXPECT_TRUE(frame->CanPaste()) << TfmDBAClipboard::FirstObjectClassOnClipboard().toStdString();
  TfmDBAClipboard::PutOnClipboard(Schema->GetObjectPath(false, false), QStringLiteral("admin_items"));
  EXPECT_FALSE(frame->CanPaste()) << "a schema offered to a list of tables";
  QApplication::clipboard()->setText(QStringLiteral("no objects"));
  EXPECT_FALSE(frame->CanPaste()) << "plain text offered as objects";
  frame->SetReadOnly(true);
  TfmDBAClipboard::PutOnClipboard(Table("alpha")->GetObjectPath(false, false), QStringLiteral("alpha"));
  EXPECT_FALSE(frame->CanPaste()) << "a read-only list";
}

TEST_F(ObjectListFramesTest, AGridRefreshesItsListAfterAPaste) {
  auto grid = std::make_unique<TfrmGridPresentation>();
  grid->SetFormManager(Manager.get());
  grid->SetObjectList(Tables);
  const size_t before = Manager->Behaviour.Refreshed.size();
  grid->PasteFromClipboard();
  ASSERT_EQ(Manager->Behaviour.Refreshed.size(), before + 1);
  EXPECT_EQ(Manager->Behaviour.Refreshed.back(), Tables);
}

// --- Enabling: a job whose enabled state the user switches from its list (no server kind of the
// program has such objects yet).

class TSwitchableJob : public QObject, public TMetaObject, public IEnableableObject {
  Q_OBJECT
  Q_PROPERTY(bool Enabled MEMBER Enabled)
  VG_OBJECT(TSwitchableJob, TMetaObject)
 public:
  explicit TSwitchableJob(TVGObject* parent = nullptr) : TMetaObject(parent) {}
  bool Enabled = false;
  bool Switchable = true;
  bool FailSave = false;
  QList<bool> Saved;  // the state each save found
  bool CanBeEnabled() override { return Switchable; }
  bool GetEnabled() override { return Enabled; }
  void SetEnabled(bool value) override { Enabled = value; }
  bool SaveChanges(bool) override {
    if (FailSave) {
      Enabled = !Enabled;  // the server kept the old state
      throw Exception("the job could not be changed");
    }
    Saved << Enabled;
    return true;
  }
};

TEST_F(ObjectListFramesTest, EnableSwitchesTheJobSavesItAndShowsTheNewState) {
  RegisterPublishedClass<TSwitchableJob>();
  TOwned<TMetaObjectList> jobs(new TMetaObjectList());
  jobs->SetItemClass(TSwitchableJob::ClassRef());
  auto* nightly = static_cast<TSwitchableJob*>(jobs->AddNew());
  nightly->SetObjectName("nightly");
  auto* fixed = static_cast<TSwitchableJob*>(jobs->AddNew());
  fixed->SetObjectName("fixed");
  fixed->Switchable = false;
  Frame->SetObjectList(jobs.get());
  const auto shownState = [this] { return Frame->GetItemsTable()->FieldByName("Enabled")->GetAsBoolean(); };

  ASSERT_TRUE(Frame->LocateByName("nightly"));
  Frame->UpdateActionsNow();
  EXPECT_TRUE(Frame->acEnableObject->isVisible());
  ASSERT_TRUE(Frame->acEnableObject->isEnabled());
  EXPECT_FALSE(shownState());
  Frame->acEnableObject->trigger();
  EXPECT_TRUE(nightly->Enabled);
  EXPECT_EQ(nightly->Saved, QList<bool>({true}));
  EXPECT_TRUE(shownState());
  Frame->acEnableObject->trigger();
  EXPECT_EQ(nightly->Saved, QList<bool>({true, false}));
  EXPECT_FALSE(shownState());

  // A failed save reaches the caller, and the row shows what the object holds afterwards.
  nightly->FailSave = true;
  EXPECT_THROW(Frame->ToggleEnabled(), Exception);
  EXPECT_FALSE(nightly->Enabled);
  EXPECT_FALSE(shownState());

  // An object that cannot be switched now offers nothing; a read-only frame shows but refuses it.
  ASSERT_TRUE(Frame->LocateByName("fixed"));
  Frame->UpdateActionsNow();
  EXPECT_FALSE(Frame->acEnableObject->isVisible());
  ASSERT_TRUE(Frame->LocateByName("nightly"));
  Frame->SetReadOnly(true);
  Frame->UpdateActionsNow();
  EXPECT_TRUE(Frame->acEnableObject->isVisible());
  EXPECT_FALSE(Frame->acEnableObject->isEnabled());
  Frame->SetObjectList(nullptr);
}

#include "ObjectListFramesTest.moc"
