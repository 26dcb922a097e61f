// The create-object wizard offscreen, on a real SQLite file and on the loopback PostgreSQL server:
// a table entered with its primary key, a foreign key and an index is created and reads back from
// the catalog as it was entered; a failing create shows the server's message, leaves nothing on the
// server and lets the user mend the object and try again; a view typed on the body page is created
// and returns its rows; the form manager runs the wizard and opens the editor when asked to.

#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "PgViews.h"
#include "PromptService.h"
#include "SQLiteTestSupport.h"
#include "ScopedAdminSettings.h"
#include "VGTreeListPopupEdit.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "fruCustomEdit.h"
#include "fruEdit.h"
#include "fruObjectProperties.h"
#include "fruSQL.h"
#include "fruSubItems.h"
#include "fuCreateMetaObjectWizard.h"
#include "fuDBObject.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Pictures are an extra for a person to look at: the result of save() is dropped, so one that
// cannot be written fails no test. mkpath() also succeeds when the folder exists already, so each
// call may ask for it.
void SaveGrab(QWidget* widget, const QString& name) {
  QDir().mkpath(QDir::temp().filePath("a12wiz"));
  widget->grab().save(QDir::temp().filePath("a12wiz/" + name + ".png"));
}

// Both fixtures hand this manager to the wizard, so a create goes ahead without waiting for
// someone to confirm the script.
class TAnsweringFormManager : public TDBAFormManager {
 public:
  using TDBAFormManager::TDBAFormManager;

 protected:
  bool ConfirmScriptExecution(const QString&, TMetaDatabase*) override { return true; }
};

// Adds the column straight to the table's own list; the returned pointer is borrowed from that
// list. A size of 0 means "leave the size alone".
TMetaField* AddField(TMetaTable* table, const QString& name, const QString& type, bool key, bool notNull,
                     int size = 0) {
  auto* field = static_cast<TMetaField*>(table->GetFields()->AddNew());
  field->SetObjectName(name);
  field->SetDataTypeName(type);
  if (size) field->SetSize(size);
  if (key) field->SetPrimaryKey(true);
  // A key column is not marked not null separately, even when the caller passes both flags as
  // EnterOrders does for "id"; Describe prints " not null" for either mark.
  if (notNull && !key) field->SetNotNull(true);
  return field;
}

// What the user enters on the sub-items page for the orders table: the columns, the key to the
// customers and an index on the note.
void EnterOrders(TMetaTable* table, const QString& indexColumn = QStringLiteral("note")) {
  AddField(table, "id", "integer", true, true);
  AddField(table, "customer_id", "integer", false, true);
  AddField(table, "note", "varchar", false, false, 40);
  auto* key = static_cast<TMetaForeignKey*>(table->GetForeignKeys()->AddNew());
  key->SetObjectName("orders_customer_fk");
  key->SetReferencedTableName("customers");
  // The table's own column comes first, then the referenced one; Describe shows the pair as
  // "(customer_id) -> customers (id)".
  key->AddPart("customer_id", "id");
  auto* index = static_cast<TMetaIndex*>(table->GetIndexes()->AddNew());
  index->SetObjectName("orders_note");
  // The failure tests pass "nosuch" here: the table and its foreign key stay valid, so the index
  // is the one part the server has to refuse.
  index->GetColumns()->AddPart(indexColumn);
}

// The table as its catalog describes it: columns (name, type, key, not null), foreign keys and
// indexes other than the key's own.
std::string Describe(TMetaTable* table) {
  // Works on a table still held by the wizard and on one read back from the catalog alike, which
  // lets a single expected text serve for both and for both servers. The table's child lists must
  // be loaded first.
  QStringList lines;
  for (int i = 0; i < table->GetFields()->GetCount(); ++i) {
    auto* field = static_cast<TMetaField*>(table->GetFields()->GetItem(i));
    QString type;
    field->GetDataType()->GetSQLClause(type);
    // For example, "id" gives "column id integer key not null" and the note gives "column note
    // varchar(40)". Key implies not null in this text, so it does not matter whether a catalog
    // reports the not-null mark for a key column. The type is lowered because servers differ in
    // the case they report.
    lines << QStringLiteral("column %1 %2%3%4")
                 .arg(field->GetName(), type.toLower(),
                      field->IsPrimaryKey() ? QStringLiteral(" key") : QString(),
                      field->IsNotNull() || field->IsPrimaryKey() ? QStringLiteral(" not null") : QString());
  }
  for (int i = 0; i < table->GetForeignKeys()->GetCount(); ++i) {
    auto* key = static_cast<TMetaForeignKey*>(table->GetForeignKeys()->GetItem(i));
    QString columns, referenced;
    // The referenced names are resolved before GetForeignColumnNamesText reads them below; a key
    // loaded from the catalog may not have them yet.
    key->ResolveReferencedFieldNames();
    key->GetColumnNamesText(false, columns);
    key->GetForeignColumnNamesText(false, referenced);
    // Keeps what follows the last dot, so "a12wiz.customers" and plain "customers" both become
    // "customers" and the schema does not show in the comparison.
    const QString foreign = key->GetForeignTableName().section(u'.', -1);
    lines << QStringLiteral("foreign key (%1) -> %2 (%3)").arg(columns, foreign, referenced);
  }
  for (int i = 0; i < table->GetIndexes()->GetCount(); ++i) {
    auto* index = static_cast<TMetaIndex*>(table->GetIndexes()->GetItem(i));
    // "orders_note" passes; "orders_pkey", the name PostgreSQL gives by default to the index
    // behind the primary key, does not. An index named without the "orders_" prefix is left out
    // silently, so a new test index needs that prefix to be compared.
    if (!index->GetName().startsWith("orders_") || index->GetName().endsWith("_pkey")) continue;
    QString columns;
    index->GetColumnNamesText(false, columns);
    lines << QStringLiteral("index %1 (%2)").arg(index->GetName(), columns);
  }
  return lines.join(u'\n').toStdString();
}

// Must match Describe to the letter after EnterOrders with its default index column: columns
// first, then foreign keys, then indexes, with no line break at the end. A change to either
// function has to be repeated here.
const std::string kOrders =
    "column id integer key not null\ncolumn customer_id integer not null\ncolumn note varchar(40)\n"
    "foreign key (customer_id) -> customers (id)\nindex orders_note (note)";

// What the user was told, one message a line.
std::string AskedTexts(const TScriptedPromptService& prompts) {
  // Returns an empty string when nothing was asked, which is how the tests check that a create
  // raised no message. Instruction and content are joined without a separator, so compare with a
  // part of the text rather than the whole.
  QStringList texts;
  for (const TAskedPrompt& asked : prompts.Asked()) texts << asked.Dialog.GetInstruction() + asked.Dialog.GetContent();
  return texts.join("\n").toStdString();
}

// Walks the wizard forward to its finish page, the way Next does.
void WalkToFinish(TfmCreateMetaObjectWizard* wizard) {
  // Ten steps are a guard: a wizard that stops advancing ends the loop and fails the last
  // assertion instead of hanging the run. A failed ASSERT leaves this helper but not the calling
  // test, which goes on to its own checks.
  for (int step = 0; step < 10 && !wizard->IsFinishPageActive(); ++step) {
    // The tests change the new object directly rather than through the page's controls, so the
    // buttons are brought up to date before Next is examined.
    wizard->UpdateWizardButtons();
    ASSERT_TRUE(wizard->GetNextAction()->isEnabled())
        << "Next is off on " << wizard->GetPageControl()->GetActivePage()->objectName().toStdString();
    wizard->GoNext();
  }
  ASSERT_TRUE(wizard->IsFinishPageActive());
}

// ---------------------------------------------------------------------------------------------------
// SQLite

class SlCreateObjectWizardTest : public SlDatabaseFixture {
 protected:
  // The customers have ids 1 and 2; the foreign key test relies on there being no customer 9.
  void SetUp() override {
    Open("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\n"
         "INSERT INTO customers VALUES (1, 'Ann');\nINSERT INTO customers VALUES (2, 'Bob');");
    RegisterObjectPropertiesFrames();
    RegisterSQLEditFrames();
    Manager = std::make_unique<TAnsweringFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    PromptScope = std::make_unique<TPromptServiceScope>(&Prompts);
  }
  // The prompt scope ends first, then editors left open by a test are deleted, and the manager
  // goes last, so it still exists while those windows are being destroyed.
  void TearDown() override {
    PromptScope.reset();
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Deleting one window may take others in the list with it. The QPointer copies turn null when
    // that happens, and the test for null skips them; plain pointers would be left dangling.
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && qobject_cast<TfmDBObject*>(window.data())) delete window.data();
    Manager.reset();
  }
  // The object class is set before the root, because the new object is made for both: once SetRoot
  // returns, the tests can read GetNewObject. The template argument selects the variant with a
  // body page for views.
  template <class TWizard = TfmCreateMetaObjectWizard>
  std::unique_ptr<TWizard> NewWizard(TVGObjectClass objectClass, TVGObject* root) {
    auto wizard = CreateForm<TWizard>();
    wizard->SetFormManager(Manager.get());
    wizard->SetObjectClass(objectClass);
    wizard->SetRoot(root);
    wizard->resize(640, 460);
    return wizard;
  }
  TMetaObjectList* Tables() { return Database->GetCurrentNameSpace()->FindChildMetaList(TSlTable::ClassRef()); }
  // A second database object on the same file: what the catalog says now.
  TSlTable* Reloaded(const QString& name) {
    // The table returned below lives in Other, so it can be used until the next call, or until a
    // test puts another database there. Reading through a separate object proves the result came
    // from the file and not from what the wizard kept in memory.
    Other.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    static_cast<TSlConnectionOptions*>(Other->GetConnectionOptions())->SetDatabase(Path("main.db"));
    EXPECT_TRUE(Other->GetHost()->Connect(true));
    TMetaObjectList* tables = Other->GetCurrentNameSpace()->FindChildMetaList(TSlTable::ClassRef());
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TSlTable*>(tables->FindObject(name));
    // Refreshing the list is enough to find the table by name; its columns, keys and indexes are
    // loaded here for Describe. An unknown name gives a null table, which is returned as it is.
    if (table) table->RefreshFully();
    return table;
  }
  std::string Errors() { return AskedTexts(Prompts); }

  // Declared before PromptScope, which is given its address, so the service outlives the scope
  // even without TearDown.
  TScriptedPromptService Prompts;
  std::unique_ptr<TPromptServiceScope> PromptScope;
  std::unique_ptr<TAnsweringFormManager> Manager;
  TOwned<TMetaDatabase> Other;
};

// Follows one table through the whole wizard: name page, an options page if there is one,
// sub-items, finish page, Ready. The result is then compared twice, as the object in memory and as
// a second connection reads it.
TEST_F(SlCreateObjectWizardTest, ATableWithKeysAndAnIndexIsCreatedAndReloadsAsEntered) {
  auto wizard = NewWizard(TSlTable::ClassRef(), Database);
  // Without schemas the database stays the root; the table waits in the schema's list.
  EXPECT_EQ(wizard->GetRoot(), Database);
  EXPECT_EQ(wizard->GetDatabase(), Database);
  auto* table = dynamic_cast<TSlTable*>(wizard->GetNewObject());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetOwnerList(), Tables());
  EXPECT_TRUE(table->IsNew());
  EXPECT_FALSE(wizard->peDatabases->GetText().isEmpty());
  EXPECT_EQ(wizard->edObjectName->currentText(), table->GetName());
  EXPECT_EQ(wizard->windowTitle(), "Create table wizard");
  // The "&" in these captions is Qt's mark for the keyboard shortcut letter and belongs to the
  // expected text.
  EXPECT_EQ(wizard->laObjectName->text(), "Table n&ame");
  EXPECT_EQ(wizard->chOpen->text(), "&Open table editor after creating");
  EXPECT_EQ(wizard->GetInfoPanel()->GetComments().first(), "Specify the name for a new table");
  SaveGrab(wizard.get(), "SlTableBegin");

  // A blank name keeps Next off.
  wizard->edObjectName->setEditText("  ");
  EXPECT_FALSE(wizard->GetNextAction()->isEnabled());
  wizard->edObjectName->setEditText("orders");
  EXPECT_TRUE(wizard->GetNextAction()->isEnabled());
  wizard->GoNext();
  EXPECT_EQ(table->GetName(), "orders");

  // The sub-items page offers the table's lists (fields, indexes, foreign keys ...).
  TWizardPageControl* pages = wizard->GetPageControl();
  ASSERT_NE(wizard->GetSubItemsFrame(), nullptr);
  EXPECT_TRUE(pages->IsTabVisible(pages->indexOf(wizard->tsSubitems)));
  EXPECT_GE(wizard->GetSubItemsFrame()->GetListCount(), 3);
  // The lists are filled behind the sub-items frame, directly on the object the wizard will
  // create, so this works whichever page is showing.
  EnterOrders(table);
  // The test accepts an options page between the name and the sub-items without requiring one; the
  // assertion after it pins down where both paths must meet.
  if (pages->GetActivePage() == wizard->tsOptions) {
    SaveGrab(wizard.get(), "SlTableOptions");
    wizard->GoNext();
  }
  ASSERT_EQ(pages->GetActivePage(), wizard->tsSubitems);
  SaveGrab(wizard.get(), "SlTableSubitems");
  WalkToFinish(wizard.get());
  EXPECT_EQ(wizard->laCreateObjectName->text(), "orders");
  EXPECT_EQ(wizard->laDatabaseName->text(), wizard->peDatabases->GetText());
  EXPECT_TRUE(wizard->chOpen->isEnabled());
  EXPECT_TRUE(wizard->GetReadyAction()->isEnabled());
  SaveGrab(wizard.get(), "SlTableFinish");

  wizard->Ready();
  EXPECT_EQ(Errors(), "");
  ASSERT_EQ(wizard->GetModalResult(), mrOk);
  EXPECT_EQ(wizard->TakeNewObject(), table);
  // The same object changes from new to existing once the create has succeeded; no second one
  // takes its place in the wizard.
  EXPECT_FALSE(table->IsNew());
  EXPECT_EQ(Describe(table), kOrders);
  TSlTable* reloaded = Reloaded("orders");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(Describe(reloaded), kOrders);
  // The key is enforced by the server: an order of an unknown customer is refused.
  Connection()->ExecSQL("INSERT INTO orders VALUES (10, 1, 'first')");
  // SQLite checks foreign keys on a connection that has foreign_keys switched on, so this also
  // depends on that setting here. Row 10 refers to customer 1 and is accepted; row 11 refers to
  // customer 9, who does not exist.
  EXPECT_ANY_THROW(Connection()->ExecSQL("INSERT INTO orders VALUES (11, 9, 'orphan')"));
}

TEST_F(SlCreateObjectWizardTest, AFailingCreateShowsTheServersMessageLeavesNothingAndMayBeRetried) {
  auto wizard = NewWizard(TSlTable::ClassRef(), Database);
  auto* table = static_cast<TMetaTable*>(wizard->GetNewObject());
  wizard->edObjectName->setEditText("orders");
  wizard->GoNext();
  // The index names a column the table does not have: the server refuses it after the table.
  EnterOrders(table, "nosuch");
  WalkToFinish(wizard.get());
  wizard->Ready();
  EXPECT_NE(wizard->GetModalResult(), mrOk);
  ASSERT_EQ(Prompts.Asked().size(), 1);
  EXPECT_TRUE(QString::fromStdString(Errors()).contains("nosuch")) << Errors();
  // The pattern covers the table "orders" and the index "orders_note" together, so a count of 0
  // shows that the table made before the failing index was taken back too.
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name LIKE 'orders%'"), "0");
  EXPECT_TRUE(table->IsNew());
  // The wizard keeps the same object after a failure, with everything the user entered, and that
  // is what makes a second try possible.
  EXPECT_EQ(wizard->GetNewObject(), table);

  // The user mends the index and tries again.
  auto* index = static_cast<TMetaIndex*>(table->GetIndexes()->FindByName("orders_note"));
  ASSERT_NE(index, nullptr);
  // Without clearing, the index would still name "nosuch" beside the mended column and the server
  // would refuse it again.
  index->GetColumns()->Clear();
  index->GetColumns()->AddPart("note");
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Errors();
  EXPECT_EQ(Describe(Reloaded("orders")), kOrders);
  EXPECT_EQ(wizard->TakeNewObject(), table);
}

TEST_F(SlCreateObjectWizardTest, ACancelledWizardFreesItsObjectAndAskedFirstWhenTheOptionSaysSo) {
  // Counted before the wizard exists: giving the wizard its root adds the new table to this list,
  // and destroying the wizard must bring the count back.
  const int before = Tables()->GetCount();
  {
    auto wizard = NewWizard(TSlTable::ClassRef(), Database);
    EXPECT_EQ(Tables()->GetCount(), before + 1);
    // Without the confirmation option the wizard closes at once.
    bool canClose = true;
    // The close handler is called directly and answers through canClose, so the window need not be
    // shown or really closed.
    wizard->FormCloseQuery(wizard.get(), canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(Prompts.Asked().isEmpty());
    EXPECT_EQ(wizard->TakeNewObject(), nullptr);
  }
  EXPECT_EQ(Tables()->GetCount(), before);
  // The one table is "customers" from SetUp; the abandoned table did not reach the file.
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "1");

  // With the option on, cancelling asks; "Don't ask me again" switches the option off.
  ScopedAdminSettings settings;
  SetConfirmExitWizard(true);
  auto wizard = NewWizard(TSlTable::ClassRef(), Database);
  // The reply has to be queued before the handler runs, since the prompt is answered from the
  // script during the call.
  Prompts.Push(TPromptReply::Press(mrCancel));
  bool canClose = true;
  wizard->FormCloseQuery(wizard.get(), canClose);
  EXPECT_FALSE(canClose);
  ASSERT_EQ(Prompts.Asked().size(), 1);
  EXPECT_EQ(Prompts.Asked().first().Dialog.GetContent(), "Do you really want to cancel the wizard?");
  // Check(true) ticks the box in the prompt along with pressing OK. That must let the wizard close
  // and also turn the option off, as the last line verifies.
  Prompts.Push(TPromptReply::Press(mrOk).Check(true));
  canClose = true;
  wizard->FormCloseQuery(wizard.get(), canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(GetConfirmExitWizard());
}

TEST_F(SlCreateObjectWizardTest, ChoosingAnotherDatabaseMovesTheObjectAndAClashGivesAFreshName) {
  auto wizard = NewWizard(TSlTable::ClassRef(), Database);
  TMetaObject* table = wizard->GetNewObject();
  // Kept aside because the move is expected to rename the table, and the old name is needed both
  // to build the clash and to compare afterwards.
  const QString name = table->GetName();
  // The other database holds a table of that very name already.
  const QString path = NewDatabaseWithScript("other.db", QStringLiteral("CREATE TABLE %1 (id INTEGER);").arg(name));
  Other.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
  static_cast<TSlConnectionOptions*>(Other->GetConnectionOptions())->SetDatabase(path);
  ASSERT_TRUE(Other->GetHost()->Connect(true));
  TMetaObjectList* otherTables = Other->GetCurrentNameSpace()->FindChildMetaList(TSlTable::ClassRef());
  otherTables->Refresh(rfList, TMetadataFilter());
  // This count already includes the wizard's unsaved table, so after the move the list must be one
  // shorter.
  const int before = Tables()->GetCount();
  wizard->SelectRootFromTree(Other.get());
  EXPECT_EQ(wizard->GetNewObject(), table);
  EXPECT_EQ(table->GetOwnerList(), otherTables);
  EXPECT_EQ(Tables()->GetCount(), before - 1);
  EXPECT_NE(table->GetName(), name);
  EXPECT_EQ(wizard->edObjectName->currentText(), table->GetName());
  EXPECT_EQ(wizard->GetDatabase(), Other.get());
  EXPECT_EQ(wizard->peDatabases->GetText(), path);
  wizard.reset();
  // Destroying the wizard frees its unsaved table from the list it was moved to, leaving the one
  // table that the script put in the other file.
  EXPECT_EQ(otherTables->GetCount(), 1);
}

TEST_F(SlCreateObjectWizardTest, ASubObjectOfANewTableIsLeftForTheTableAndKeepsItsSettingsApart) {
  auto* parent = static_cast<TMetaTable*>(Tables()->AddNew());
  // The child lists are made before AddField asks the table for its fields and the wizard for its
  // indexes.
  parent->CreateChildLists();
  parent->SetObjectName("draft");
  AddField(parent, "id", "integer", true, true);
  AddField(parent, "code", "text", false, false);
  auto wizard = NewWizard(TSlIndex::ClassRef(), parent);
  EXPECT_TRUE(wizard->IsRootNew());
  // The parent is not on a server yet, so the index has to stay with it and choosing another
  // database is switched off.
  EXPECT_FALSE(wizard->peDatabases->isEnabled());
  auto* index = dynamic_cast<TMetaIndex*>(wizard->GetNewObject());
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->GetOwnerList(), parent->GetIndexes());
  QString storage;
  wizard->GetStorageName(storage);
  EXPECT_TRUE(storage.endsWith("\\MultiModal")) << storage.toStdString();
  wizard->edObjectName->setEditText("draft_code");
  index->GetColumns()->AddPart("code");
  wizard->GoNext();
  WalkToFinish(wizard.get());
  // An index that exists just in memory has nothing to open in an editor, so the box is disabled
  // and the wizard reports that no editor is wanted.
  EXPECT_FALSE(wizard->chOpen->isEnabled());
  EXPECT_FALSE(wizard->OpenEditorAfterCreate());
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Errors();
  EXPECT_EQ(wizard->TakeNewObject(), index);
  // Nothing reached the server: the index goes with its table.
  EXPECT_EQ(Value("SELECT count(*) FROM sqlite_master WHERE name LIKE 'draft%'"), "0");
  EXPECT_EQ(parent->GetIndexes()->FindByName("draft_code"), index);
  // The test added the parent itself and so frees it. The index taken from the wizard is in the
  // parent's list and must not be deleted separately.
  delete parent;
}

TEST_F(SlCreateObjectWizardTest, AViewTypedOnTheBodyPageIsCreatedAndReturnsItsRows) {
  auto wizard = NewWizard<TfmCreateBodyObjectWizard>(TSlView::ClassRef(), Database);
  auto* view = dynamic_cast<TSlView*>(wizard->GetNewObject());
  ASSERT_NE(view, nullptr);
  TWizardPageControl* pages = wizard->GetPageControl();
  EXPECT_TRUE(pages->IsTabVisible(pages->indexOf(wizard->tsBody)));
  // A template's "|" marks the caret and is removed.
  view->SetQueryText("SELECT id|name FROM customers");
  wizard->edObjectName->setEditText("customer_names");
  while (pages->GetActivePage() != wizard->tsBody && !wizard->IsFinishPageActive()) wizard->GoNext();
  // The loop above also stops on the finish page, so a wizard without a visible body page fails
  // here instead of looping on.
  ASSERT_EQ(pages->GetActivePage(), wizard->tsBody);
  ASSERT_NE(wizard->GetBodyFrame(), nullptr);
  EXPECT_EQ(wizard->GetBodyFrame()->GetText(), "SELECT idname FROM customers");
  // "SELECT " has 7 characters and "id" 2 more, so the mark stood at position 9; with it gone the
  // words close up to "idname" and the caret stays at 9.
  EXPECT_EQ(wizard->GetBodyFrame()->GetEditFrame()->GetSelStart(), 9);
  EXPECT_TRUE(wizard->pnlBodyAdditional->isVisibleTo(wizard.get()));
  // Blank lines at both ends and Windows line ends go in on purpose: the view's query must come
  // out trimmed, with single "\n" breaks.
  wizard->GetBodyFrame()->SetText("\r\n\r\nSELECT id, name\r\nFROM customers\r\nWHERE id > 1\r\n\r\n");
  SaveGrab(wizard.get(), "SlViewBody");
  WalkToFinish(wizard.get());
  QString body;
  view->GetQueryText(body);
  // The editor hands its lines over with its own line ends.
  EXPECT_EQ(body.toStdString(), "SELECT id, name\nFROM customers\nWHERE id > 1");
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Errors();
  EXPECT_EQ(wizard->TakeNewObject(), view);
  // The condition id > 1 drops Ann, so "2:Bob" shows that the typed text, including its last line,
  // is what the view runs.
  EXPECT_EQ(Value("SELECT group_concat(id || ':' || name, ',') FROM customer_names"), "2:Bob");
}

TEST_F(SlCreateObjectWizardTest, TheFormManagerRunsTheWizardAndOpensTheEditorWhenAsked) {
  // AddObject finds the wizard for a class through this registration, which is undone at the end
  // so that it does not carry over to other tests.
  RegisterCreateObjectWizards();
  TMetaObject* schema = Database->GetCurrentNameSpace();
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open);
    const QString name = open ? "opened" : "closed";
    bool shown = false;
    // AddObject blocks while the wizard is shown modally, so the user's part runs from a timer
    // inside its event loop. Until the wizard is the active modal window the function sets itself
    // up again every 10 ms. It refers to itself and the loop's variables by reference, so they
    // must stay alive until it has finished.
    std::function<void()> answer = [&] {
      auto* wizard = qobject_cast<TfmCreateMetaObjectWizard*>(QApplication::activeModalWidget());
      if (!wizard) {
        QTimer::singleShot(10, answer);
        return;
      }
      shown = true;
      wizard->edObjectName->setEditText(name);
      wizard->GoNext();
      AddField(static_cast<TMetaTable*>(wizard->GetNewObject()), "id", "integer", true, true);
      WalkToFinish(wizard);
      wizard->chOpen->setChecked(open);
      // On the finish page this button completes the wizard; that ends the modal loop and lets
      // AddObject return the new table.
      wizard->GetNextButton()->click();
    };
    QTimer::singleShot(0, answer);
    TVGObject* made = Manager->AddObject(schema, TSlTable::ClassRef());
    EXPECT_TRUE(shown);
    ASSERT_NE(made, nullptr) << Errors();
    EXPECT_EQ(made->GetName(), name);
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(name)), "1");
    // An editor must exist exactly when the box was ticked. The one opened in the first round
    // stays open until TearDown deletes it.
    EXPECT_EQ(Manager->FindObjectEditor(static_cast<TMetaObject*>(made)) != nullptr, open);
  }
  UnregisterCreateObjectWizards();
}

// Needs no fixture: both functions are called on the class itself, without a wizard or a database.
// "UDF" must come through unchanged while ordinary names are lowered.
TEST(CreateObjectWizardCaptions, AcronymsKeepTheirCaseAndThePopupGrowsWithTheTree) {
  struct TLowerCase {
    const char* typeName;
    const char* lower;
  } cases[] = {{"Table", "table"}, {"UDF", "UDF"}, {"Foreign Key", "foreign key"}};
  for (const auto& c : cases)
    EXPECT_EQ(TfmCreateMetaObjectWizard::LowerTypeName(QString::fromLatin1(c.typeName)), QString::fromLatin1(c.lower)) << c.typeName;
  // The height does not grow in proportion to the count: 5 gives twice the height of 3, but 40
  // gives just 300.
  EXPECT_EQ(TfmCreateMetaObjectWizard::PopupHeightFor(3), 100);
  EXPECT_EQ(TfmCreateMetaObjectWizard::PopupHeightFor(5), 200);
  EXPECT_EQ(TfmCreateMetaObjectWizard::PopupHeightFor(11), 250);
  EXPECT_EQ(TfmCreateMetaObjectWizard::PopupHeightFor(40), 300);
}

// ---------------------------------------------------------------------------------------------------
// PostgreSQL

class PgCreateObjectWizardTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open("a12wiz",
         "CREATE SCHEMA a12wiz;\n"
         "CREATE TABLE a12wiz.customers (id integer PRIMARY KEY, name text);\n"
         "INSERT INTO a12wiz.customers VALUES (1, 'Ann'), (2, 'Bob');");
    Database->SetLastSystemOID(16383);
    // The list is emptied and read again so that it holds the schema the script has just made.
    // Schema is looked up after that, since it points into the refilled list.
    Database->GetNameSpaces()->Clear();
    Database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    Database->RetrievalDone();
    Schema = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->FindByName("a12wiz"));
    ASSERT_NE(Schema, nullptr);
    Database->SetCurrentNameSpaceByName("a12wiz");
    // Loads the schema's children up front, as the wizard adds its new object to one of those
    // lists.
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    RegisterObjectPropertiesFrames();
    RegisterSQLEditFrames();
    Manager = std::make_unique<TAnsweringFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    PromptScope = std::make_unique<TPromptServiceScope>(&Prompts);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp skipped for want of a server; resetting pointers
    // that were not filled does no harm. The inherited TearDown comes last, after the manager is
    // gone.
    PromptScope.reset();
    Manager.reset();
    PgScratchSchemaTest::TearDown();
  }
  std::string Errors() { return AskedTexts(Prompts); }
  TMetaTable* ReloadedTable(const QString& name) {
    TMetaObjectList* tables = Schema->FindChildMetaList(TMetaTable::ClassRef());
    // Unlike the SQLite fixture, this rereads through the same database object. Emptying the list
    // makes the result come from the server, but callers should finish with tables they took from
    // it earlier, as the test below does by describing its own table first.
    tables->Clear();
    tables->Refresh(rfList, TMetadataFilter());
    // The referenced columns of a key are named by the referenced table's own columns.
    if (auto* customers = dynamic_cast<TMetaTable*>(tables->FindObject("customers"))) customers->RefreshFully();
    auto* table = dynamic_cast<TMetaTable*>(tables->FindObject(name));
    if (table) table->RefreshFully();
    return table;
  }

  TScriptedPromptService Prompts;
  std::unique_ptr<TPromptServiceScope> PromptScope;
  std::unique_ptr<TAnsweringFormManager> Manager;
};

TEST_F(PgCreateObjectWizardTest, ATableWithKeysAndAnIndexIsCreatedAfterAFailedTryAndReloadsAsEntered) {
  auto wizard = CreateForm<TfmCreateMetaObjectWizard>();
  wizard->SetFormManager(Manager.get());
  wizard->SetObjectClass(TPgTable::ClassRef());
  wizard->SetRoot(Database.get());
  // A database with schemas gives the new table to its current schema: that becomes the root.
  EXPECT_EQ(wizard->GetRoot(), Schema);
  auto* table = dynamic_cast<TMetaTable*>(wizard->GetNewObject());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetParentObject(), Schema);
  wizard->edObjectName->setEditText("orders");
  wizard->GoNext();
  EnterOrders(table, "nosuch");
  WalkToFinish(wizard.get());
  wizard->resize(640, 460);
  SaveGrab(wizard.get(), "PgTableFinish");

  // The index fails after the table was made: the transaction takes the table back.
  wizard->Ready();
  EXPECT_NE(wizard->GetModalResult(), mrOk);
  EXPECT_TRUE(QString::fromStdString(Errors()).contains("nosuch")) << Errors();
  EXPECT_EQ(Value("SELECT count(*) FROM pg_tables WHERE schemaname = 'a12wiz' AND tablename = 'orders'"), "0");
  EXPECT_TRUE(table->IsNew());

  auto* index = static_cast<TMetaIndex*>(table->GetIndexes()->FindByName("orders_note"));
  ASSERT_NE(index, nullptr);
  index->GetColumns()->Clear();
  index->GetColumns()->AddPart("note");
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Errors();
  EXPECT_EQ(wizard->TakeNewObject(), table);
  EXPECT_EQ(Describe(table), kOrders);
  TMetaTable* reloaded = ReloadedTable("orders");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(Describe(reloaded), kOrders);
  const QString definition =
      Value("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'orders_customer_fk'");
  // PostgreSQL writes the schema before the table name or leaves it out, depending on the search
  // path. Checking the start and the end accepts both "customers(id)" and "a12wiz.customers(id)".
  EXPECT_TRUE(definition.startsWith("FOREIGN KEY (customer_id) REFERENCES ") && definition.endsWith("customers(id)"))
      << definition.toStdString();
  Exec("INSERT INTO a12wiz.orders VALUES (10, 1, 'first')");
  EXPECT_ANY_THROW(Exec("INSERT INTO a12wiz.orders VALUES (11, 9, 'orphan')"));
}

TEST_F(PgCreateObjectWizardTest, AViewTypedOnTheBodyPageIsCreatedAndReturnsItsRows) {
  auto wizard = CreateForm<TfmCreateBodyObjectWizard>();
  wizard->SetFormManager(Manager.get());
  wizard->SetObjectClass(TPgView::ClassRef());
  // The schema itself is the root this time, where the table test starts from the database and
  // lets the wizard find the schema.
  wizard->SetRoot(Schema);
  auto* view = dynamic_cast<TMetaView*>(wizard->GetNewObject());
  ASSERT_NE(view, nullptr);
  wizard->edObjectName->setEditText("ann_and_bob");
  TWizardPageControl* pages = wizard->GetPageControl();
  while (pages->GetActivePage() != wizard->tsBody && !wizard->IsFinishPageActive()) wizard->GoNext();
  ASSERT_EQ(pages->GetActivePage(), wizard->tsBody);
  wizard->GetBodyFrame()->SetText("SELECT id, upper(name) AS name FROM a12wiz.customers");
  WalkToFinish(wizard.get());
  wizard->Ready();
  ASSERT_EQ(wizard->GetModalResult(), mrOk) << Errors();
  EXPECT_EQ(wizard->TakeNewObject(), view);
  // Each row is its values joined by "|". upper() changes the names, so "1|ANN" can come from the
  // view's query but not from the table's own data, and ORDER BY fixes the order for the
  // comparison.
  EXPECT_EQ(Rows("SELECT id, name FROM a12wiz.ann_and_bob ORDER BY id", {"id", "name"}),
            QStringList({"1|ANN", "2|BOB"}));
}

}  // namespace
