// The object editor window offscreen on the loopback PostgreSQL server: the pages a table shows
// (dependencies, the grant matrix of the table, its definition) and the frames made and freed as
// the user moves between them; the grant commands of the window acting on the server through the
// matrix; duplicating, renaming and dropping the edited table from the window; the page kept per
// object with the placement; and a refused close keeping the unapplied changes.

#include "DBACoreFormManager.h"
#include "MetaGrantLoading.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "ServerManager.h"
#include "VGTreeListPopupEdit.h"
#include "fruActiveGrants.h"
#include "fruCustomGrants.h"
#include "fruEdit.h"
#include "fruObjectDependencies.h"
#include "fruObjectDependenciesPresentation.h"
#include "fruSQL.h"
#include "fruSelectMetaObject.h"
#include "fuDBObjectEditor.h"
#include "fuDuplicateSelected.h"
#include "uException.h"
#include "uFormStorer.h"
#include "uRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The name holds a space, so SQL needs it in double quotes. Statements take kRole. Grid searches,
// grantee lookups and string literals take the bare kRoleName.
const QString kRole = QStringLiteral("\"a11e reader\"");
const QString kRoleName = QStringLiteral("a11e reader");
// SetUp and TearDown both delete this key, so that a page stored by one test is not found by the
// next.
const QString kPlacementKey = QStringLiteral("Software\\db2pcp-tests\\a11ed");

// Makes the directory first, because saving a pixmap does not create missing directories. The
// result is false when the picture could not be written, which the callers may check.
bool SaveGrab(QWidget* widget, const QString& name) {
  QDir().mkpath(QDir::temp().filePath("a11ed"));
  return widget->grab().save(QDir::temp().filePath("a11ed/" + name + ".png"));
}

// Answers yes to the script confirmation, so that the commands under test reach the server without
// a question.
class TAnsweringFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;

 protected:
  bool ConfirmScriptExecution(const QString&, TMetaDatabase*) override { return true; }
};

// An editor with a placement key of its own, and a close question the test answers.
class TKeyedEditor : public TfmDBObjectEditor {
 public:
  void GetPlacementKey(QString& text) override { text = kPlacementKey; }
  // Counts each question, forced ones included. A forced close gets through even while AllowClose
  // is false.
  bool CanCloseWindow(bool force) override {
    ++CloseQuestions;
    return force || AllowClose;
  }
  // Off by default. Only the test of the update hold turns it on.
  bool KeepsObjectInUpdate() override { return KeepsInUpdate; }
  bool AllowClose = true;
  bool KeepsInUpdate = false;
  int CloseQuestions = 0;
};

// Opens the scratch schema, reads it into the model and gives each test a server manager and a
// form manager of its own. TearDown also runs after a skip or a failed assertion in SetUp, so it
// has to cope with members that were never set.
class PgObjectEditorTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    RegisterSQLEditFrames();
    RegisterGrantFrames();
    RegisterDuplicateSelectedDialog();
    Servers = std::make_unique<TServerManager>();
    SetServerManager(Servers.get());
    // Roles belong to the whole server and outlive the schema, so one left by an interrupted run
    // is dropped first. The tests rely on these details: t has two columns and u has one, one view
    // reads t, and the role holds SELECT on t and nothing else.
    Open("a11e",
         QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 NOLOGIN;\n"
                        "CREATE SCHEMA a11e;\n"
                        "CREATE TABLE a11e.t (id integer PRIMARY KEY, name varchar(20) NOT NULL DEFAULT 'x');\n"
                        "CREATE INDEX t_name ON a11e.t (name);\n"
                        "CREATE VIEW a11e.t_names AS SELECT name FROM a11e.t;\n"
                        "CREATE TABLE a11e.u (id bigint);\n"
                        "GRANT SELECT ON a11e.t TO %1;\n")
             .arg(kRole));
    // PostgreSQL numbers user objects from 16384 up, so 16383 is the last OID that counts as a
    // system object.
    Database->SetLastSystemOID(16383);
    TMetaServer* server = Servers->FindOrCreateServer(Database.get());
    Database->SetParent(server);
    // The list is emptied and read again, and Schema is looked up only afterwards, so that it
    // points to an object of the list as just read.
    Database->GetNameSpaces()->Clear();
    Database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    Database->RetrievalDone();
    Schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->FindByName("a11e"));
    ASSERT_NE(Schema, nullptr);
    // The objects a table's dependencies name are found among those the model has read.
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Manager = std::make_unique<TAnsweringFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    TRegistry().DeleteKey(kPlacementKey);
  }
  void TearDown() override {
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Deleting one window can take other top-level widgets of the list along. The guarded pointers
    // turn null then, which prevents a second delete. The windows go before the form manager that
    // opened them.
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && qobject_cast<TfmDBNavChild*>(window.data())) delete window.data();
    Manager.reset();
    // The schema goes first: PostgreSQL refuses to drop a role that still holds privileges on an
    // existing table, and dropping t removes its grant.
    if (Database) Exec(QStringLiteral("DROP SCHEMA IF EXISTS a11e CASCADE; DROP ROLE IF EXISTS %1;").arg(kRole));
    PgScratchSchemaTest::TearDown();
    // The database is unregistered while both it and the server manager still exist. The global
    // pointer is then cleared before the manager it refers to is freed.
    if (Database && Database->GetMetaServer()) Servers->UnregisterDatabase(Database.get());
    Database.reset();
    SetServerManager(nullptr);
    Servers.reset();
    TRegistry().DeleteKey(kPlacementKey);
  }
  TMetaObjectList* Tables() {
    return static_cast<TMetaObjectList*>(Schema->FindChildListByItemClass(TMetaTable::ClassRef(), false));
  }
  // Looks the table up by its current name on each call. A test that renames a table therefore
  // keeps the pointer it got before the rename.
  TMetaObject* Table(const QString& name) { return static_cast<TMetaObject*>(Tables()->FindByName(name)); }
  // Opens the window through the form manager and then asks the manager which editor it has for
  // the object. The result is null if there is none or if it is of another class, so callers
  // assert it. The fixed size keeps the saved pictures comparable, and TearDown deletes the
  // window.
  TfmDBObjectEditor* OpenEditor(TMetaObject* object) {
    Manager->EditObject(object, false);
    auto* editor = qobject_cast<TfmDBObjectEditor*>(Manager->FindObjectEditor(object));
    if (editor) editor->resize(820, 480);
    return editor;
  }
  // Asks the server rather than the model, so a grant counts only once it was really executed. The
  // answer is the text "true" or "false". Single quotes are doubled because the role name stands
  // inside a string literal here.
  QString Has(const QString& privilege) {
    return Value(QStringLiteral("SELECT has_table_privilege('%1', 'a11e.t', '%2')::text")
                     .arg(QString(kRoleName).replace("'", "''"), privilege));
  }

  std::unique_ptr<TServerManager> Servers;
  std::unique_ptr<TAnsweringFormManager> Manager;
};

TEST_F(PgObjectEditorTest, ATableShowsItsPagesAndEachPageMakesItsFrameWhileItIsActive) {
  TMetaObject* t = Table("t");
  ASSERT_NE(t, nullptr);
  TfmDBObjectEditor* editor = OpenEditor(t);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), t->GetActionCaption(akLocalizedTypeName) + " - [" + t->GetQualifiedName() + "]");
  // A table has dependencies and privileges of its own; it is no grantee.
  EXPECT_TRUE(editor->IsPageVisible(editor->tsDepends));
  EXPECT_TRUE(editor->IsPageVisible(editor->tsGrants));
  EXPECT_FALSE(editor->IsPageVisible(editor->tsActiveGrants));
  EXPECT_TRUE(editor->IsPageVisible(editor->tsSQL));
  // An ampersand in an action's text is Qt's mnemonic marker, so these captions must come without
  // one.
  for (QAction* action : {editor->aDropObject, editor->aRenameObject, editor->aDuplicate})
    EXPECT_FALSE(action->text().contains(u'&')) << action->objectName().toStdString();

  // The window menu ends with Refresh, after the commands that apply to the table.
  QMenu menu;
  editor->FillWindowMenu(&menu);
  ASSERT_FALSE(menu.actions().isEmpty());
  EXPECT_EQ(menu.actions().last(), editor->aRefresh);

  // Dependencies: the view that reads the table.
  editor->SetActivePage(editor->tsDepends);
  // This pointer holds only until the next page change, which frees the frame. The same goes for
  // the grants frame below, so each page's frame is fetched anew after switching.
  TfrmObjectDependencies* dependencies = editor->GetDependenciesFrame();
  ASSERT_NE(dependencies, nullptr);
  ASSERT_EQ(dependencies->GetReferencedByList()->GetCount(), 1);
  EXPECT_EQ(dependencies->GetReferencedByList()->GetItem(0)->GetName(), "t_names");
  editor->UpdateObjectActions();
  EXPECT_TRUE(SaveGrab(editor, "DependenciesPage"));

  // Permissions: the grant matrix of the table; the dependencies frame is gone.
  editor->SetActivePage(editor->tsGrants);
  EXPECT_EQ(editor->GetDependenciesFrame(), nullptr);
  TfrmCustomGrants* grants = editor->GetPermissionsFrame();
  ASSERT_NE(grants, nullptr);
  EXPECT_EQ(grants->GetObject(), t);
  EXPECT_EQ(grants->parentWidget(), editor->tsGrants);
  EXPECT_TRUE(SaveGrab(editor, "PermissionsPage"));

  // SQL: the table's definition; leaving frees the frame, coming back makes it anew.
  editor->SetActivePage(editor->tsSQL);
  EXPECT_EQ(editor->GetPermissionsFrame(), nullptr);
  ASSERT_NE(editor->GetSQLFrame(), nullptr);
  EXPECT_TRUE(editor->GetSQLFrame()->GetText().contains("CREATE TABLE"));
  // Visibility is asked relative to the editor, so the answer depends on the group's own state and
  // not on whether the window itself is on screen.
  EXPECT_TRUE(editor->nbgSQL->isVisibleTo(editor));
  EXPECT_TRUE(SaveGrab(editor, "SQLPage"));
  editor->SetActivePage(editor->tsDepends);
  EXPECT_EQ(editor->GetSQLFrame(), nullptr);
  EXPECT_FALSE(editor->nbgSQL->isVisibleTo(editor));
  editor->SetActivePage(editor->tsSQL);
  ASSERT_NE(editor->GetSQLFrame(), nullptr);
  EXPECT_TRUE(editor->GetSQLFrame()->GetText().contains("CREATE TABLE"));
}

TEST_F(PgObjectEditorTest, TheWindowsGrantCommandsActOnTheFocusedCellOfTheMatrix) {
  TMetaObject* t = Table("t");
  TfmDBObjectEditor* editor = OpenEditor(t);
  ASSERT_NE(editor, nullptr);
  // Without the Permissions page the twelve commands are off.
  editor->SetActivePage(editor->tsDepends);
  editor->UpdateObjectActions();
  for (QAction* action : editor->GetGrantActions()) EXPECT_FALSE(action->isEnabled());

  editor->SetActivePage(editor->tsGrants);
  TfrmCustomGrants* grants = editor->GetPermissionsFrame();
  ASSERT_NE(grants, nullptr);
  TMetaObject* role = nullptr;
  // The search is recursive because rows can lie below other rows. The first match is taken, and
  // the row is turned into its object, which FindRow can find again after the matrix is reloaded.
  for (QTreeWidgetItem* item : grants->GetGrid()->findItems(kRoleName, Qt::MatchExactly | Qt::MatchRecursive))
    if (!role) role = static_cast<TMetaObject*>(grants->GetRowObject(item));
  ASSERT_NE(role, nullptr);
  int insert = -1;
  // Header columns and privileges are numbered separately. The loop finds the column titled INSERT
  // and keeps its privilege number, from which GetPrivilegeColumn later gives the column back. The
  // value stays -1 if no header matches, and the assertion below catches that.
  for (int column = 0; column < grants->GetGrid()->columnCount() && insert < 0; ++column)
    if (grants->GetGrid()->headerItem()->text(column).compare("INSERT", Qt::CaseInsensitive) == 0)
      insert = grants->GetColumnPrivilege(column);
  ASSERT_GE(insert, 0);
  grants->FocusCell(grants->FindRow(role), grants->GetPrivilegeColumn(insert));
  editor->UpdateObjectActions();
  // The window's commands are the matrix's: Grant offered, Revoke not, Deny unknown to PostgreSQL.
  EXPECT_TRUE(editor->acGrant->isEnabled());
  EXPECT_FALSE(editor->acRevoke->isEnabled());
  EXPECT_FALSE(editor->acDeny->isVisible());
  EXPECT_TRUE(editor->nbgGrants->isVisibleTo(editor));
  // The group hides the entry of a command that is not offered, instead of showing it greyed.
  EXPECT_FALSE(editor->nbgGrants->FindItem(editor->acRevoke)->isVisibleTo(editor));

  editor->acGrant->trigger();
  EXPECT_EQ(Has("INSERT"), "true");
  // UPDATE is still missing, which shows that the command granted the focused privilege alone and
  // not the whole row.
  EXPECT_EQ(Has("UPDATE"), "false");
  // The matrix read the server's state again: the cell is focused anew.
  grants->FocusCell(grants->FindRow(role), grants->GetPrivilegeColumn(insert));
  // The matrix tells the window whenever its own commands change.
  grants->UpdateActionStates();
  EXPECT_FALSE(editor->acGrant->isEnabled());
  EXPECT_TRUE(editor->acRevoke->isEnabled());
  editor->acRevoke->trigger();
  EXPECT_EQ(Has("INSERT"), "false");
  // The SELECT granted in SetUp survives, so the revoke too was limited to the focused cell.
  EXPECT_EQ(Has("SELECT"), "true");
  EXPECT_TRUE(grants->GetLastError().isEmpty()) << grants->GetLastError().toStdString();
}

TEST_F(PgObjectEditorTest, DuplicateOpensTheDialogAndCreatesTheCopyWithoutReplacingAnExistingTable) {
  TMetaObject* t = Table("t");
  t->RefreshDefault();
  TfmDBObjectEditor* editor = OpenEditor(t);
  ASSERT_NE(editor, nullptr);
  editor->UpdateObjectActions();
  ASSERT_TRUE(editor->aDuplicate->isEnabled());
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // The user first names the copy after the other table and refuses to replace it; then gives a
  // new name.
  prompts.Push(TPromptReply::Press(mrNo));
  int shown = 0;
  QString askedFor;
  // Runs inside the dialog's own modal loop, while trigger() below is still waiting. If the dialog
  // is not up yet, it tries again after 10 ms. Capturing locals by reference works because
  // trigger() returns only after the dialog has closed.
  std::function<void()> answer = [&] {
    auto* dialog = qobject_cast<TfmDuplicateSelected*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, answer);
      return;
    }
    ++shown;
    askedFor = dialog->GetSourceObject() ? dialog->GetSourceObject()->GetName() : QString();
    dialog->resize(620, 460);
    SaveGrab(dialog, "DuplicateFromEditor");
    dialog->SetObjectName("u");
    // The name u is taken, so accepting raises the replace question. The scripted No must leave
    // the dialog open for another name, and the second done() then closes it with t_copy.
    dialog->done(mrOk);
    EXPECT_TRUE(dialog->isVisible());
    dialog->SetObjectName("t_copy");
    dialog->done(mrOk);
  };
  // Queued before the trigger, because trigger() blocks until the dialog is closed and nothing
  // after it could answer.
  QTimer::singleShot(0, answer);
  editor->aDuplicate->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(askedFor, "t");
  // Just one question: u exists and needs it, t_copy is free and does not.
  ASSERT_EQ(prompts.Asked().size(), 1);
  const TTaskDialog& question = prompts.Asked()[0].Dialog;
  EXPECT_TRUE((question.GetContent() + question.GetInstruction()).contains("already exists"));
  // u was created with one column and t has two, so a replaced u would give 2 here.
  EXPECT_EQ(Value("SELECT count(*) FROM information_schema.columns WHERE table_schema = 'a11e' AND table_name = 'u'"),
            "1");
  // Compares the columns of copy and source as one string in table order, for t "id integer,name
  // character varying". Lengths, defaults and keys are not part of this comparison.
  EXPECT_EQ(Value("SELECT string_agg(column_name || ' ' || data_type, ',' ORDER BY ordinal_position)"
                  " FROM information_schema.columns WHERE table_schema = 'a11e' AND table_name = 't_copy'"),
            Value("SELECT string_agg(column_name || ' ' || data_type, ',' ORDER BY ordinal_position)"
                  " FROM information_schema.columns WHERE table_schema = 'a11e' AND table_name = 't'"));
  // The editor still edits the source.
  EXPECT_EQ(editor->GetObject(), t);
}

TEST_F(PgObjectEditorTest, RenameAppliesTheNewNameAndDropClosesTheWindow) {
  TMetaObject* u = Table("u");
  TfmDBObjectEditor* editor = OpenEditor(u);
  ASSERT_NE(editor, nullptr);
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Default().Type("u_renamed"));
  editor->aRenameObject->trigger();
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'a11e' AND tablename = 'u_renamed'"), "1");
  // The object in the model and the window title must follow the server, not just the table in the
  // catalog.
  EXPECT_EQ(u->GetName(), "u_renamed");
  EXPECT_TRUE(editor->windowTitle().contains("u_renamed"));

  // Drop, asked and confirmed: the table is gone and so is its window.
  prompts.ClearAsked();
  prompts.Push(TPromptReply::Default());
  QPointer<TfmDBObjectEditor> alive(editor);
  // The drop ends by raising EAbort, since the window's object is gone. The method is called
  // directly and not through its action, so that the exception arrives here.
  EXPECT_THROW(editor->DropObject(), EAbort);
  EXPECT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'a11e' AND tablename = 'u_renamed'"), "0");
  // A deleteLater() waits for an event loop, which this test does not run, so the pending
  // deletions are carried out by hand. The check below accepts a window that is either deleted or
  // merely hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(PgObjectEditorTest, TheActivePageIsKeptPerObjectAndAStoredPageThatCannotBeShownFallsBack) {
  TMetaObject* t = Table("t");
  // The alias contains a backslash, which separates levels in the placement key. It has to be
  // stored as a11e$BACKSLASH$alias so that it stays one level, while a backslash in the qualified
  // name becomes a plain $.
  Database->SetAlias("a11e\\alias");
  struct TCase {
    const char* what;
    int stored;  // -2: stored by the window itself (the SQL page)
    const char* expected;
  } cases[] = {{"kept", -2, "tsSQL"}, {"out of range", 7, "tsDepends"}, {"hidden page", 2, "tsDepends"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    QString section;
    {
      // The first editor lives in a block of its own and is destroyed before the second is made,
      // so the second can know the page only from what was stored.
      TKeyedEditor editor;
      editor.SetDBAFormManager(Manager.get());
      editor.AfterConstruction();
      editor.SetObject(t);
      editor.GetPlacementSection(section);
      editor.SetActivePage(editor.tsSQL);
      editor.StorePlacement();
      // The bad index is written after StorePlacement, which would otherwise overwrite it with the
      // page really shown. SavePlacement then stores it.
      if (c.stored != -2) {
        editor.GetPlacementStorer()->WriteInteger("Pages_ActivePageIndex", c.stored);
        editor.GetPlacementStorer()->SavePlacement();
      }
    }
    EXPECT_EQ(section, "a11e$BACKSLASH$alias\\" + t->GetActionCaption(akTypeName) + "\\" +
                           t->GetQualifiedName().replace('\\', '$'));
    TKeyedEditor editor;
    editor.SetDBAFormManager(Manager.get());
    editor.AfterConstruction();
    editor.SetObject(t);
    ASSERT_NE(editor.GetActivePage(), nullptr);
    EXPECT_EQ(editor.GetActivePage()->objectName(), c.expected);
    // The page shows its content.
    if (editor.GetActivePage() == editor.tsSQL) {
      EXPECT_NE(editor.GetSQLFrame(), nullptr);
    } else {
      EXPECT_NE(editor.GetDependenciesFrame(), nullptr);
    }
  }
}

TEST_F(PgObjectEditorTest, AnObjectWithoutPrivilegesHidesThePermissionsPageAndTheGrantCommands) {
  TMetaObject* t = Table("t");
  // The indexes are children of the table and are read with it, so the table is refreshed fully
  // before its index list is searched.
  t->RefreshFully();
  TMetaObjectList* indexes = static_cast<TMetaObjectList*>(t->FindChildListByItemClass(TMetaIndex::ClassRef(), false));
  ASSERT_NE(indexes, nullptr);
  auto* index = static_cast<TMetaObject*>(indexes->FindByName("t_name"));
  ASSERT_NE(index, nullptr);
  TMetaObject::TPrivilegeSet privileges = 0;
  index->GetObjectPrivileges(privileges);
  // Checks the premise of the test: the pages and commands below are hidden because the index
  // reports an empty privilege set.
  ASSERT_EQ(privileges, 0u);
  TKeyedEditor editor;
  editor.SetDBAFormManager(Manager.get());
  editor.AfterConstruction();
  editor.SetObject(index);
  editor.UpdateObjectActions();
  EXPECT_FALSE(editor.IsPageVisible(editor.tsGrants));
  EXPECT_FALSE(editor.IsPageVisible(editor.tsActiveGrants));
  for (QAction* action : editor.GetGrantActions()) {
    EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  }
  EXPECT_FALSE(editor.nbgGrants->isVisibleTo(&editor));
}

TEST_F(PgObjectEditorTest, AGranteeShowsTheGrantsItHoldsInItsDatabase) {
  TMetaObject* t = Table("t");
  TMetaObject* role = FindGrantee(Database.get(), kRoleName);
  ASSERT_NE(role, nullptr);
  TKeyedEditor editor;
  editor.SetDBAFormManager(Manager.get());
  editor.AfterConstruction();
  editor.resize(820, 480);
  editor.SetObject(role);
  EXPECT_TRUE(editor.IsPageVisible(editor.tsActiveGrants));
  editor.SetActivePage(editor.tsActiveGrants);
  // This matrix is turned round compared with the Permissions page: the grantee is fixed and the
  // rows are the objects it holds grants on. That is why FindRow is given the table here and not
  // the role.
  TfrmCustomGrants* held = editor.GetGrantsFrame();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetObject(), role);
  QTreeWidgetItem* row = held->FindRow(t);
  ASSERT_NE(row, nullptr);
  const int select = FindPrivilegeKind(Database.get(), QStringLiteral("SELECT"));
  EXPECT_EQ(held->GetCellText(row, select), "Granted");
  // A role is the server's: the chooser shows the connected database it lists (one without an
  // alias by its name), and the database's own row names it.
  auto* active = dynamic_cast<TfrmActiveGrants*>(held);
  ASSERT_NE(active, nullptr);
  TfrmSelectDatabase* chooser = active->GetDatabaseSelector();
  // The expected captions rest on this: without an alias the database appears under its own name.
  ASSERT_TRUE(Database->GetAlias().isEmpty());
  const QString name = PgTestDatabase();
  EXPECT_TRUE(chooser->isVisibleTo(active));
  EXPECT_EQ(chooser->GetSelectedObject(), Database.get());
  EXPECT_EQ(chooser->GetEdit()->GetText(), name);
  // The tree is rebuilt first, so that the node searched for below is there without the drop-down
  // having been opened.
  chooser->GetTreeList()->Rebuild();
  QTreeWidgetItem* node = chooser->GetTreeList()->FindObjectNode(Database.get());
  ASSERT_NE(node, nullptr) << "the chooser lists the connected database";
  EXPECT_EQ(node->text(0), name);
  QTreeWidgetItem* databaseRow = held->FindRow(Database.get());
  ASSERT_NE(databaseRow, nullptr);
  EXPECT_EQ(databaseRow->text(0), name);
  ASSERT_NE(databaseRow->parent(), nullptr);
  EXPECT_EQ(databaseRow->parent()->text(0), "Databases");
  EXPECT_EQ(row->text(1), name) << "an object's row names its database";
  // The window's commands follow this matrix now.
  held->FocusCell(row, held->GetPrivilegeColumn(select));
  held->UpdateActionStates();
  // The reverse of an empty cell: SELECT is already held, so it can be revoked but not granted
  // again.
  EXPECT_TRUE(editor.acRevoke->isEnabled());
  EXPECT_FALSE(editor.acGrant->isEnabled());
  EXPECT_TRUE(SaveGrab(&editor, "GrantsPage"));
}

TEST_F(PgObjectEditorTest, ARefusedCloseKeepsTheWindowAndItsUnappliedChanges) {
  TMetaObject* t = Table("t");
  // The table is read before it is changed, so that the comment set below is the only difference
  // from the server.
  t->RefreshDefault();
  TKeyedEditor editor;
  editor.SetDBAFormManager(Manager.get());
  editor.AfterConstruction();
  editor.SetObject(t);
  editor.show();
  t->SetComment("not applied");
  ASSERT_TRUE(t->IsModified());
  editor.AllowClose = false;
  EXPECT_FALSE(editor.close());
  // One attempt to close must ask once, not once for each step of closing.
  EXPECT_EQ(editor.CloseQuestions, 1);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(t->IsModified());
  EXPECT_EQ(t->GetComment(), "not applied");
  // Allowed: the changes are left, read again from the server.
  editor.AllowClose = true;
  EXPECT_TRUE(editor.close());
  EXPECT_FALSE(t->IsModified());
  // The table was created without a comment, so an empty one proves that the value came from the
  // server again.
  EXPECT_EQ(t->GetComment(), QString());
}

}  // namespace

namespace {

TEST_F(PgObjectEditorTest, AWindowHoldingItsObjectInUpdateLowersItOnceWhenItLeavesTheObject) {
  TMetaObject* t = Table("t");
  TMetaObject* u = Table("u");
  TKeyedEditor editor;
  editor.SetDBAFormManager(Manager.get());
  editor.AfterConstruction();
  // The test makes the BeginUpdate calls itself. With this flag set, the editor takes one of them
  // as its own hold and ends it when it leaves the object.
  editor.KeepsInUpdate = true;
  editor.SetObject(t);
  t->BeginUpdate();
  ASSERT_TRUE(t->IsUpdating());
  editor.SetObject(u);
  EXPECT_FALSE(t->IsUpdating());
  // Closing leaves the second object; a further leave (the window's end) lowers nothing more.
  u->BeginUpdate();
  // Two holds, so that lowering too often would show. Closing takes the count from 2 to 1 and u is
  // still updating; a second decrease would bring it to 0 and fail the next check. The last
  // EndUpdate releases the test's own hold.
  u->BeginUpdate();
  editor.show();
  EXPECT_TRUE(editor.close());
  EXPECT_TRUE(u->IsUpdating());
  u->EndUpdate();
  EXPECT_FALSE(u->IsUpdating());
}

}  // namespace
