// The object tree and the object pickers built on it, offscreen, over the loopback PostgreSQL test
// server with two schemas: servers, databases, schemas and object kinds in order, children read
// from the catalog when a node is first opened (one query per opened kind), a refresh that keeps
// what was open and chosen, the grouped and flat unions, the choice keys, the selector frames
// (picking by a typed qualified name, the refresh panel, a destroyed choice) and the drop-down
// edit's typing.

#include "../gui/GuiTestSupport.h"
#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "DbaGuiUtils.h"
#include "MetaDataType.h"
#include "MetaServer.h"
#include "PgScratchSchema.h"
#include "PgTables.h"
#include "PromptService.h"
#include "ScopedAdminSettings.h"
#include "ServerManager.h"
#include "VGTreeListPopupEdit.h"
#include "VGTypeTreeListPopupEdit.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "cxMetaObjectTreeList.h"
#include "fruMetaObjectComboBox.h"
#include "fruMetaObjectTreeList.h"
#include "cxTypeTreeList.h"
#include "fruSelectMetaObject.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace {

// Counts the statements the database's catalog connection runs while it lives.
class StatementCounter {
 public:
  explicit StatementCounter(TMetaDatabase* database) {
    FMonitor.AddConnection(database->GetCatalogConnection());
    FMonitor.OnTrace = [this](QString& statement, QString&) { Statements << statement; };
    FMonitor.SetActive(true);
  }
  ~StatementCounter() { FMonitor.SetActive(false); }
  int Count() const { return int(Statements.size()); }
  QStringList Statements;

 private:
  TEngSQLMonitor FMonitor;
};

QStringList Children(const QTreeWidgetItem* node) {
  QStringList captions;
  for (int i = 0; i < node->childCount(); ++i) captions << node->child(i)->text(0);
  return captions;
}

QStringList Roots(const QTreeWidget* tree) {
  QStringList captions;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) captions << tree->topLevelItem(i)->text(0);
  return captions;
}

QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& caption) {
  for (int i = 0; i < node->childCount(); ++i)
    if (node->child(i)->text(0) == caption) return node->child(i);
  return nullptr;
}

QTreeWidgetItem* Root(QTreeWidget* tree, const QString& caption) {
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0) == caption) return tree->topLevelItem(i);
  return nullptr;
}

class MetaObjectTreeTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Servers = std::make_unique<TServerManager>();
    SetServerManager(Servers.get());
    Open("a7_one",
         "DROP SCHEMA IF EXISTS a7_two CASCADE;\n"
         "CREATE SCHEMA a7_one;\n"
         "CREATE SCHEMA a7_two;\n"
         "CREATE TABLE a7_one.t (id integer PRIMARY KEY);\n"
         "CREATE TABLE a7_one.u (id integer PRIMARY KEY);\n"
         "CREATE VIEW a7_one.v AS SELECT id FROM a7_one.t;\n"
         "CREATE TABLE a7_two.t (id integer PRIMARY KEY, note text);\n");
    Database->SetLastSystemOID(16383);
    // The schemas as the program lists them, not the fixture's hand-made one; their lists unread.
    Database->GetNameSpaces()->Clear();
    Database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    Database->RetrievalDone();
    // Only the two schemas of the test are offered.
    Filter = [](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
      if (object->InheritsFrom(TMetaNameSpace::StaticClass()))
        accept = object->GetName() == "a7_one" || object->GetName() == "a7_two";
    };
  }
  void TearDown() override {
    if (Database) Exec("DROP SCHEMA IF EXISTS a7_two CASCADE;");
    PgScratchSchemaTest::TearDown();
    if (Database && Database->GetMetaServer()) Servers->UnregisterDatabase(Database.get());
    Database.reset();
    SetServerManager(nullptr);
    Servers.reset();
  }
  TMetaObject* SchemaNamed(const QString& name) {
    return static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName(name));
  }
  TMetaObjectList* Tables(const QString& schema) {
    return static_cast<TMetaObjectList*>(SchemaNamed(schema)->FindChildListByItemClass(TMetaTable::ClassRef(), false));
  }
  // The database placed under its server, as the program registers it.
  TMetaServer* Register() {
    TMetaServer* server = Servers->FindOrCreateServer(Database.get());
    Database->SetParent(server);
    return server;
  }

  std::unique_ptr<TServerManager> Servers;
  std::function<void(TcxMetaObjectTreeList*, TVGObject*, bool&)> Filter;
};

TEST_F(MetaObjectTreeTest, ServersDatabasesSchemasAndKindsLoadOnExpandOneQueryEach) {
  TMetaServer* server = Register();
  TcxMetaObjectTreeList tree;
  tree.resize(320, 420);
  tree.OnFilterObject = Filter;
  tree.AddObjectClass(TMetaTable::ClassRef());
  tree.AddObjectClass(TMetaView::ClassRef());
  tree.SetServerMode(true);
  {
    StatementCounter counter(Database.get());
    tree.SetShowServersAndDatabases(true);
    EXPECT_EQ(counter.Count(), 0) << counter.Statements.join("\n").toStdString();
  }
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* serverNode = tree.topLevelItem(0);
  EXPECT_EQ(TcxMetaObjectTreeList::NodeObject(serverNode), server);
  // Expanded because a database of the server is connected.
  EXPECT_TRUE(serverNode->isExpanded());
  ASSERT_EQ(serverNode->childCount(), 1);
  QTreeWidgetItem* databaseNode = serverNode->child(0);
  EXPECT_EQ(TcxMetaObjectTreeList::NodeObject(databaseNode), Database.get());
  EXPECT_TRUE(TcxMetaObjectTreeList::HasChildNodes(databaseNode));
  EXPECT_EQ(databaseNode->childCount(), 0);

  // The schemas were read at connect time: opening the database asks nothing more.
  {
    StatementCounter counter(Database.get());
    databaseNode->setExpanded(true);
    EXPECT_EQ(counter.Count(), 0);
  }
  EXPECT_EQ(Children(databaseNode), (QStringList{"a7_one", "a7_two"}));
  QTreeWidgetItem* one = Child(databaseNode, "a7_one");
  // A schema shows the registered kinds in registration order; nothing is read yet.
  {
    StatementCounter counter(Database.get());
    one->setExpanded(true);
    EXPECT_EQ(counter.Count(), 0);
  }
  ASSERT_EQ(one->childCount(), 2);
  QTreeWidgetItem* tables = one->child(0);
  QTreeWidgetItem* views = one->child(1);
  EXPECT_EQ(TcxMetaObjectTreeList::NodeObject(tables), Tables("a7_one"));
  EXPECT_TRUE(TcxMetaObjectTreeList::NodeObject(views)->InheritsFrom(TMetaObjectList::StaticClass()));
  EXPECT_FALSE(Tables("a7_one")->IsRefreshed());
  // Opening the tables of one schema is one catalog query for that list.
  {
    StatementCounter counter(Database.get());
    tables->setExpanded(true);
    EXPECT_EQ(counter.Count(), 1) << counter.Statements.join("\n---\n").toStdString();
  }
  EXPECT_EQ(Children(tables), (QStringList{"t", "u"}));
  EXPECT_FALSE(Tables("a7_two")->IsRefreshed());
  {
    StatementCounter counter(Database.get());
    views->setExpanded(true);
    EXPECT_EQ(counter.Count(), 1);
  }
  EXPECT_EQ(Children(views), QStringList{"v"});
  tree.show();
  tree.setCurrentItem(tables->child(0));
  EXPECT_TRUE(SaveGrab(&tree, "MetaObjectTreeServers"));
}

TEST_F(MetaObjectTreeTest, RefreshKeepsTheOpenNodesAndTheChoiceAndShowsNewObjects) {
  Register();
  TcxMetaObjectTreeList tree;
  tree.OnFilterObject = Filter;
  tree.AddObjectClass(TMetaTable::ClassRef());
  tree.SetServerMode(true);
  tree.SetShowServersAndDatabases(true);
  QTreeWidgetItem* databaseNode = tree.topLevelItem(0)->child(0);
  databaseNode->setExpanded(true);
  QTreeWidgetItem* two = Child(databaseNode, "a7_two");
  two->setExpanded(true);
  QTreeWidgetItem* tables = two->child(0);
  tables->setExpanded(true);
  TVGObject* chosen = nullptr;
  tree.OnObjectChosen = [&](TcxMetaObjectTreeList*, TVGObject* object) { chosen = object; };
  tree.setCurrentItem(tables->child(0));
  QTest::keyClick(&tree, Qt::Key_Return);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetName(), "t");
  EXPECT_EQ(chosen->GetParent(), SchemaNamed("a7_two"));

  Exec("CREATE TABLE a7_two.w (id integer);");
  tree.RefreshMetadata();
  databaseNode = tree.topLevelItem(0)->child(0);
  EXPECT_TRUE(databaseNode->isExpanded());
  two = Child(databaseNode, "a7_two");
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(two->isExpanded());
  tables = two->child(0);
  EXPECT_TRUE(tables->isExpanded());
  EXPECT_EQ(Children(tables), (QStringList{"t", "w"}));
  // The schema that was never opened stays unread.
  EXPECT_FALSE(Tables("a7_one")->IsRefreshed());
  EXPECT_EQ(tree.GetSelectedObject(), chosen);
  ASSERT_NE(tree.currentItem(), nullptr);
  EXPECT_EQ(TcxMetaObjectTreeList::NodeObject(tree.currentItem()), chosen);

  // A dropped table leaves the tree at the next rebuild and the choice is forgotten.
  Exec("DROP TABLE a7_two.t;");
  tree.RefreshMetadata();
  tables = Child(Child(tree.topLevelItem(0)->child(0), "a7_two"), Tables("a7_two")->GetFullName(0, false));
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(Children(tables), QStringList{"w"});
  EXPECT_EQ(tree.GetSelectedObject(), nullptr);
}

TEST_F(MetaObjectTreeTest, UnionsAreGroupedBySchemaOrQualifiedAndFoldersAreNotChosen) {
  Tables("a7_one")->Refresh(rfList, TMetadataFilter());
  Tables("a7_two")->Refresh(rfList, TMetadataFilter());
  TcxMetaObjectTreeList tree;
  tree.OnFilterObject = Filter;
  tree.AddObjectClass(TMetaTable::ClassRef());
  std::vector<TVGObject*> chosen;
  tree.OnObjectChosen = [&](TcxMetaObjectTreeList*, TVGObject* object) { chosen.push_back(object); };
  tree.SetRootObject(Database.get());
  // One kind: the folders of its schemas at root level, each with its tables.
  EXPECT_EQ(Roots(&tree), (QStringList{"a7_one", "a7_two"}));
  EXPECT_EQ(Children(Root(&tree, "a7_one")), (QStringList{"t", "u"}));
  EXPECT_EQ(Children(Root(&tree, "a7_two")), QStringList{"t"});
  // The first object was chosen for the caller.
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], Tables("a7_one")->FindByName("t"));
  chosen.clear();

  // Enter on a folder chooses nothing unless folders may be chosen.
  tree.setCurrentItem(Root(&tree, "a7_two"));
  QTest::keyClick(&tree, Qt::Key_Return);
  EXPECT_TRUE(chosen.empty());
  tree.SetAllowFolderSelection(true);
  QTest::keyClick(&tree, Qt::Key_Return);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], SchemaNamed("a7_two"));

  // Flat: every table with its schema.
  tree.SetGroupUnionsByParent(false);
  QStringList flat = Roots(&tree);
  flat.sort();
  EXPECT_EQ(flat, (QStringList{"a7_one.t", "a7_one.u", "a7_two.t"}));

  // Escape cancels; the leaf count caches per node until the next rebuild.
  bool cancelled = false;
  tree.OnCancel = [&] { cancelled = true; };
  QTest::keyClick(&tree, Qt::Key_Escape);
  EXPECT_TRUE(cancelled);
}

TEST_F(MetaObjectTreeTest, SeveralKindsGetListNodesAndReadListsWithoutItemsGetNone) {
  Tables("a7_two")->Refresh(rfList, TMetadataFilter());
  TcxMetaObjectTreeList tree;
  tree.OnFilterObject = Filter;
  tree.AddObjectClass(TMetaTable::ClassRef());
  tree.AddObjectClass(TMetaView::ClassRef());
  tree.SetRootObject(SchemaNamed("a7_two"));
  // The views of a7_two were never read: their node is offered and reads them on expand.
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  QTreeWidgetItem* views = tree.topLevelItem(1);
  views->setExpanded(true);
  EXPECT_EQ(views->childCount(), 0);
  // Read and empty: no node at the next rebuild.
  tree.Rebuild();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* tables = tree.topLevelItem(0);
  EXPECT_EQ(TcxMetaObjectTreeList::NodeObject(tables), Tables("a7_two"));
  // Its objects are made when it opens; the list was read already, so nothing is asked.
  EXPECT_EQ(tables->childCount(), 0);
  StatementCounter counter(Database.get());
  tables->setExpanded(true);
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(Children(tables), QStringList{"t"});
  // Lists shown by nodes count their children, cached until the next rebuild.
  EXPECT_EQ(tree.GetLeafCount(tables), 1);
}

TEST_F(MetaObjectTreeTest, TheSelectorPicksAnObjectByItsTypedQualifiedName) {
  TfrmSelectMetaObject* frame = CreateFrame<TfrmSelectMetaObject>();
  std::unique_ptr<TfrmSelectMetaObject> owner(frame);
  frame->SetObjectFilter(Filter);
  frame->AddObjectClass(TMetaTable::ClassRef());
  EXPECT_TRUE(frame->GetAdditionalPanel()->isHidden());
  frame->SetEmptyText("<none>");
  frame->SetRootObject(Database.get());
  EXPECT_FALSE(frame->GetAdditionalPanel()->isHidden());
  std::vector<TVGObject*> selected;
  frame->OnSelect = [&](TfrmSelectMetaObject*, TVGObject* object) { selected.push_back(object); };

  frame->show();
  QLineEdit* edit = frame->GetEdit()->Edit();
  edit->clear();
  QTest::keyClicks(edit, "A7_TWO.t");
  QTest::keyClick(edit, Qt::Key_Return);
  TVGObject* two = Tables("a7_two")->FindByName("t");
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], two);
  EXPECT_EQ(frame->GetSelectedObject(), two);
  EXPECT_EQ(edit->text(), "t");
  EXPECT_TRUE(frame->GetEdit()->HasImage());
  // A plain name that two schemas share names nothing; one schema's own does.
  EXPECT_FALSE(frame->ChooseByName("t"));
  EXPECT_TRUE(frame->ChooseByName("u"));
  EXPECT_EQ(frame->GetSelectedObject(), Tables("a7_one")->FindByName("u"));
  selected.clear();

  // The same object again: no event.
  frame->SetSelectedObject(frame->GetSelectedObject());
  EXPECT_TRUE(selected.empty());
  // Choosing in the pop-up.
  frame->GetEdit()->Popup();
  EXPECT_TRUE(frame->GetEdit()->IsPopupOpen());
  TcxMetaObjectTreeList* tree = frame->GetTreeList();
  QTreeWidgetItem* node = tree->FindObjectNode(two);
  ASSERT_NE(node, nullptr);
  tree->setCurrentItem(node);
  EXPECT_TRUE(SaveGrab(frame->GetEdit()->PopupWindow(), "SelectMetaObjectPopup"));
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_FALSE(frame->GetEdit()->IsPopupOpen());
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], two);

  // The shown object is destroyed: the frame shows the empty text.
  Exec("DROP TABLE a7_two.t;");
  Tables("a7_two")->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(frame->GetShownObject(), nullptr);
  EXPECT_EQ(edit->text(), "<none>");
}

TEST_F(MetaObjectTreeTest, TheDatabaseSelectorListsDatabasesAndNeverShowsTheRefreshPanel) {
  Register();
  TfrmSelectDatabase* frame = CreateFrame<TfrmSelectDatabase>();
  std::unique_ptr<TfrmSelectDatabase> owner(frame);
  frame->SetRootObject(Database.get());
  EXPECT_TRUE(frame->GetAdditionalPanel()->isHidden());
  frame->Rebuild();
  ASSERT_EQ(frame->GetTreeList()->topLevelItemCount(), 1);
  EXPECT_EQ(TcxMetaObjectTreeList::NodeObject(frame->GetTreeList()->topLevelItem(0)), Database.get());
  TVGObject* selected = nullptr;
  frame->OnSelect = [&](TfrmSelectMetaObject*, TVGObject* object) { selected = object; };
  EXPECT_TRUE(frame->ChooseByName(Database->GetAlias().isEmpty() ? Database->GetName() : Database->GetAlias()));
  EXPECT_EQ(selected, Database.get());
}

TEST_F(MetaObjectTreeTest, TheComboBoxFiresOnlyWhenTheUserChoosesAnotherObject) {
  Tables("a7_one")->Refresh(rfList, TMetadataFilter());
  TfrmMetaObjectComboBox box(nullptr, TMetaTable::ClassRef(), SchemaNamed("a7_one"));
  int changes = 0;
  box.OnChange = [&](TfrmMetaObjectComboBox*) { ++changes; };
  auto* t = static_cast<TMetaObject*>(Tables("a7_one")->FindByName("t"));
  auto* u = static_cast<TMetaObject*>(Tables("a7_one")->FindByName("u"));
  box.SetObject(t);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(box.GetEdit()->GetText(), "t");
  TcxMetaObjectTreeList* tree = box.GetTreeFrame()->GetTreeList();
  tree->setCurrentItem(tree->FindObjectNode(t));
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(changes, 0);
  tree->setCurrentItem(tree->FindObjectNode(u));
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.GetObject(), u);
  EXPECT_EQ(box.GetEdit()->GetText(), "u");
  // The shown table is dropped: the box lets go of it.
  Exec("DROP TABLE a7_one.u;");
  Tables("a7_one")->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(box.GetObject(), nullptr);
}

TEST_F(MetaObjectTreeTest, ChoosingADisconnectedDatabaseAsksAndNoKeepsTheChoice) {
  Register();
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  Database->Disconnect();
  TcxMetaObjectTreeList tree;
  tree.SetServerMode(true);
  tree.ConfirmDatabaseConnect = true;
  tree.Rebuild();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  tree.setCurrentItem(tree.topLevelItem(0));
  prompts.Push(TPromptReply::Press(tdrNo));
  QTest::keyClick(&tree, Qt::Key_Return);
  EXPECT_EQ(tree.GetSelectedObject(), nullptr);
  EXPECT_FALSE(Database->GetConnected());
  // Yes connects the database here and chooses it.
  prompts.Push(TPromptReply::Press(tdrYes));
  tree.setCurrentItem(tree.topLevelItem(0));
  QTest::keyClick(&tree, Qt::Key_Return);
  EXPECT_TRUE(Database->GetConnected());
  ASSERT_EQ(prompts.Asked().size(), 2);
  EXPECT_TRUE(prompts.Asked()[0].Dialog.GetContent().contains(Database->GetName()) ||
              prompts.Asked()[0].Dialog.GetInstruction().contains(Database->GetName()));
}

TEST_F(MetaObjectTreeTest, TheTypeTreeListsBaseTypesAndCategoriesAreNotChosen) {
  TcxTypeTreeList tree;
  tree.SetDatabase(Database.get());
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  tree.SetDataTypeClass(TMetaDataType::ClassRef());
  ASSERT_GE(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* base = tree.topLevelItem(tree.topLevelItemCount() - 1);
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (TcxTypeTreeList::CategoryKey(tree.topLevelItem(i)) == "base") base = tree.topLevelItem(i);
  EXPECT_EQ(base->text(0), "Base Types");
  EXPECT_FALSE(base->isExpanded());
  EXPECT_GT(base->childCount(), 5);
  EXPECT_FALSE(tree.IsChoosableNode(base));
  // Exact, case-sensitive look-up opens the category.
  const QString name = base->child(2)->text(0);
  EXPECT_TRUE(tree.LocateTypeName(name));
  EXPECT_TRUE(base->isExpanded());
  EXPECT_EQ(tree.GetSelectedTypeName(), name);
  EXPECT_EQ(tree.GetSelectedObject(), nullptr);
  EXPECT_FALSE(tree.LocateTypeName(name.toUpper() + "_missing"));

  // In the drop-down: Enter on the category keeps it open, on a type takes the type.
  TVGTreeListPopupEdit edit;
  auto* popupTree = new TcxTypeTreeList();
  popupTree->SetDatabase(Database.get());
  popupTree->SetDataTypeClass(TMetaDataType::ClassRef());
  popupTree->setVisible(true);
  edit.SetPopupControl(popupTree);
  edit.resize(240, 24);
  edit.show();
  edit.SetReadOnly(true);
  edit.Popup();
  QTreeWidgetItem* category = popupTree->topLevelItem(popupTree->topLevelItemCount() - 1);
  popupTree->setCurrentItem(category);
  QTest::keyClick(popupTree, Qt::Key_Return);
  EXPECT_TRUE(edit.IsPopupOpen());
  EXPECT_TRUE(SaveGrab(edit.PopupWindow(), "TypeTreePopup"));
  popupTree->setCurrentItem(category->child(0));
  QTest::keyClick(popupTree, Qt::Key_Return);
  EXPECT_FALSE(edit.IsPopupOpen());
  EXPECT_EQ(edit.GetText(), category->child(0)->text(0));
}

TEST_F(MetaObjectTreeTest, TheTypeEditIsBoundToTheFieldsDataTypeAndTakesAChosenType) {
  Tables("a7_one")->Refresh(rfList, TMetadataFilter());
  auto* table = static_cast<TMetaFieldContainer*>(Tables("a7_one")->FindByName("t"));
  table->GetFields()->Refresh(rfList, TMetadataFilter());
  auto* field = static_cast<TMetaField*>(table->GetFields()->FindByName("id"));
  ASSERT_NE(field, nullptr);
  TVGTypeTreeListPopupEdit edit;
  edit.SetDataType(field->GetDataType());
  TcxTypeTreeList* tree = edit.GetTypeTreeList();
  EXPECT_EQ(tree->GetDatabase(), Database.get());
  EXPECT_EQ(tree->GetDataTypeClass(), field->GetDataType()->GetObjectClass());
  // Without a form manager that allows typing, type names are only chosen.
  EXPECT_TRUE(edit.IsReadOnly());
  ASSERT_GE(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* base = tree->topLevelItem(0);
  const QString name = base->child(base->childCount() - 1)->text(0);
  edit.resize(200, 24);
  edit.show();
  edit.Popup();
  ASSERT_TRUE(tree->LocateTypeName(name));
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_FALSE(edit.IsPopupOpen());
  EXPECT_EQ(edit.GetText(), name);
}

TEST_F(MetaObjectTreeTest, RecentTypesComeFirstAndTypesNoLongerKnownAreLeftOut) {
  ScopedAdminSettings settings;
  TcxTypeTreeList probe;
  probe.SetDatabase(Database.get());
  probe.SetDataTypeClass(TMetaDataType::ClassRef());
  ASSERT_GE(probe.topLevelItemCount(), 1);
  QTreeWidgetItem* base = probe.topLevelItem(0);
  ASSERT_GE(base->childCount(), 2);
  const QString older = base->child(0)->text(0), newer = base->child(1)->text(0);
  settings.AddRecentType(older);
  settings.AddRecentType("no_such_type");
  settings.AddRecentType(newer);
  TcxTypeTreeList tree;
  tree.SetDatabase(Database.get());
  tree.SetDataTypeClass(TMetaDataType::ClassRef());
  ASSERT_GE(tree.topLevelItemCount(), 3);
  // The one used last on top; the unknown name has no node.
  EXPECT_EQ(tree.topLevelItem(0)->text(0), newer);
  EXPECT_EQ(tree.topLevelItem(1)->text(0), older);
  EXPECT_EQ(TcxTypeTreeList::CategoryKey(tree.topLevelItem(2)), "base");
  EXPECT_TRUE(tree.IsChoosableNode(tree.topLevelItem(0)));
  // Without the switch: no recent types.
  tree.ShowRecentTypes = false;
  tree.Rebuild();
  EXPECT_EQ(TcxTypeTreeList::CategoryKey(tree.topLevelItem(0)), "base");
}

TEST_F(MetaObjectTreeTest, TheStatusBarNamesTheDatabase) {
  QStatusBar bar;
  ShowDatabaseInStatusBar(&bar, nullptr, 1);
  QList<QLabel*> panels = bar.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(panels.size(), 2);
  EXPECT_EQ(panels[1]->text(), "Database: (none)");
  ShowDatabaseInStatusBar(&bar, Database.get(), 0);
  EXPECT_EQ(panels[0]->text(), "Database: " + Database->GetAlias());
  // A database object that is not new keeps names as typed.
  EXPECT_EQ(GetNewObjectNameCharCase(SchemaNamed("a7_one")), 0);
  EXPECT_FALSE(IsNewObjectOfDatabase(SchemaNamed("a7_one")));
}

// ---------------------------------------------------------------------------------------------------
// The drop-down tree edit and the shared routines, without a server.

TEST(TreeListPopupEditTest, TypingPrefersAnEqualCaptionAndEnterTakesTheNode) {
  TVGTreeListPopupEdit edit;
  auto* tree = new QTreeWidget();
  auto* ints = new QTreeWidgetItem(tree, QStringList{"Numbers"});
  new QTreeWidgetItem(ints, QStringList{"integer4"});
  new QTreeWidgetItem(ints, QStringList{"int"});
  new QTreeWidgetItem(tree, QStringList{"text"});
  edit.SetPopupControl(tree);
  edit.resize(200, 24);
  edit.show();
  edit.SetReadOnly(true);
  edit.SetText("INT");
  edit.Popup();
  ASSERT_TRUE(edit.IsPopupOpen());
  // The equal caption wins over the earlier one that begins with the text.
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "int");
  // A read-only edit still takes the chosen text.
  QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_EQ(tree->currentItem()->text(0), "text");
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_FALSE(edit.IsPopupOpen());
  EXPECT_EQ(edit.GetText(), "text");

  // Typing while open: the edit takes the keys and the tree follows; no match focuses nothing.
  edit.SetReadOnly(false);
  edit.SetText(QString());
  edit.Popup();
  QTest::keyClicks(tree, "integ");
  EXPECT_EQ(edit.GetText(), "integ");
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "integer4");
  QTest::keyClicks(tree, "x");
  EXPECT_EQ(tree->currentItem(), nullptr);
  QTest::keyClick(tree, Qt::Key_Escape);
  EXPECT_FALSE(edit.IsPopupOpen());
}

TEST(MetaObjectTreeListTest, DestroyedObjectsLeaveTheTreeAndTheRootIsLetGo) {
  auto* root = new TVGObject();
  auto* list = new TVGObjectList(root);
  list->SetItemClass(TVGObject::ClassRef());
  root->AddChildList(list);
  list->AddNew()->SetObjectName("a");
  list->AddNew()->SetObjectName("b");
  TcxMetaObjectTreeList tree;
  tree.AddObjectClass(TVGObject::ClassRef());
  TVGObject* chosen = nullptr;
  tree.OnObjectChosen = [&](TcxMetaObjectTreeList*, TVGObject* object) { chosen = object; };
  tree.SetRootObject(root);
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(chosen, list->GetItem(0));
  // The chosen object goes: its node and the choice go with it at once.
  list->Delete(0);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "b");
  EXPECT_EQ(tree.GetSelectedObject(), nullptr);
  // The list's change rebuilds the tree once, when the event loop runs.
  list->BeginUpdate();
  list->AddNew()->SetObjectName("c");
  list->EndUpdate();
  list->Changed();
  EXPECT_EQ(tree.topLevelItemCount(), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(tree.topLevelItemCount(), 2);
  delete list;
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  delete root;
  EXPECT_EQ(tree.GetRootObject(), nullptr);
}

// A picker of queries to run lists only the stored queries whose text returns rows, by the
// queries' own answer.
TEST(MetaObjectTreeListTest, SelectQueriesOnlyListsTheQueriesThatReturnRows) {
  auto* root = new TVGObject();
  auto* list = new TMetaQueries(root);
  list->SetItemClass(TMetaQuery::ClassRef());
  root->AddChildList(list);
  const struct {
    const char* name;
    const char* sql;
  } queries[] = {{"commented", "/* staff */ SELECT * FROM staff"},
                 {"hidden", "--SELECT\nDELETE FROM staff"},
                 {"common", "WITH s AS (SELECT 1) SELECT * FROM s"},
                 {"nested", "\r\n(SELECT 1)"}};
  for (const auto& q : queries) {
    TMetaQuery* query = list->AddQuery();
    query->SetObjectName(q.name);
    query->SetSQL(q.sql);
  }
  TcxMetaObjectTreeList tree;
  tree.AddObjectClass(TMetaQuery::ClassRef());
  tree.SelectQueriesOnly = true;
  tree.SetRootObject(root);
  EXPECT_EQ(Roots(&tree), QStringList({"commented", "nested"}));
  tree.SetRootObject(nullptr);
  delete list;
  delete root;
}

TEST(DbaGuiUtilsTest, RecordsFetchedAndCountTexts) {
  QString text;
  FormatRecordsFetched(text, 12, 500);
  EXPECT_EQ(text, "Records fetched: 12/500");
  FormatRecordsFetched(text, 12, 0);
  EXPECT_EQ(text, "Records fetched: 12");

  TVGObjectList list;
  list.SetItemClass(TVGObject::ClassRef());
  for (int i = 0; i < 10; ++i) list.AddNew()->SetObjectName(QStringLiteral("o%1").arg(i));
  QTreeWidgetItem node;
  for (int i = 0; i < 10; ++i) {
    if (i < 7) {
      list.GetItem(i)->SetPassesNameFilter(false);
    } else {
      new QTreeWidgetItem(&node);
    }
  }
  EXPECT_EQ(GetNodeCountText(&list, &node, {}, nullptr), "(3 / 10)");
  EXPECT_EQ(GetNodeCountText(&list, &node, [](const QTreeWidget*, const QTreeWidgetItem*) { return 4; }, nullptr),
            "(4)");
  EXPECT_EQ(GetNodeCountText(&list, &node, [](const QTreeWidget*, const QTreeWidgetItem*) { return 0; }, nullptr),
            "");
}

TEST(DbaGuiUtilsTest, DropConfirmationsAskForServerLevelObjectsAlways) {
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  TVGObject plain;
  plain.SetObjectName("x");
  bool cascade = true;
  EXPECT_TRUE(ConfirmDropObject(&plain, false, cascade));
  EXPECT_FALSE(cascade);
  EXPECT_TRUE(prompts.Asked().isEmpty());
  prompts.Push(TPromptReply::Press(tdrNo));
  EXPECT_FALSE(ConfirmDropObject(&plain, true, cascade));
  EXPECT_EQ(prompts.Asked().size(), 1);
  EXPECT_FALSE(ConfirmDropObject(nullptr, true, cascade));
  TVGObjectList empty;
  EXPECT_FALSE(ConfirmDropObjects(&empty, true, cascade));
}

}  // namespace
