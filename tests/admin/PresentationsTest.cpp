// The grid and tree presentations of object lists, offscreen, over lists loaded from the loopback
// PostgreSQL test server: the columns of a schema's tables, sorting and filtering in the grid, the
// empty and loading texts, grouping by schema with expand and collapse, the tree's nodes, the drag
// threshold and drops refused on the grid they came from.

#include "DBACoreFormManager.h"
#include "DbaGUIController.h"
#include "GUIUtils.h"
#include "PgScratchSchema.h"
#include "fruCustomTreeList.h"
#include "fruGrid.h"
#include "fruGridPresentation.h"
#include "fruOwnObjectsPresentation.h"
#include "fruTreeListPresentation.h"
#include "fuDBObject.h"
#include "frucxGrid.h"
#include "uDataSet.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTreeWidget>

namespace {

// Works on two schemas, admin_pres with three tables and admin_pres2 with one, so that grouping
// and qualified names have something to tell apart. Show() puts a table list, union or own-object
// list into a presentation, and the tests then drive its grid or tree directly.
class PgPresentationsTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // Open is given only the name admin_pres. The second schema is managed by the fixture itself,
    // hence the drop before its creation, which removes one left by an interrupted run.
    Open("admin_pres",
         "CREATE SCHEMA admin_pres;\n"
         "CREATE TABLE admin_pres.beta (id integer PRIMARY KEY, code text);\n"
         "COMMENT ON TABLE admin_pres.beta IS 'second';\n"
         "CREATE TABLE admin_pres.alpha (id integer);\n"
         "CREATE TABLE admin_pres.gamma (id integer, a text, b text);\n"
         "DROP SCHEMA IF EXISTS admin_pres2 CASCADE;\n"
         "CREATE SCHEMA admin_pres2;\n"
         "CREATE TABLE admin_pres2.delta (id integer);");
    Database->SetLastSystemOID(16383);
    // The second schema is entered into the metadata by hand: it gets its name and the OID the
    // server gave it before its children are loaded.
    Second = static_cast<TPgNameSpace*>(Database->GetNameSpaces()->AddNew());
    Second->SetObjectName("admin_pres2");
    Second->SetOID(Value("SELECT oid FROM pg_namespace WHERE nspname = 'admin_pres2'").toLongLong());
    // Both schemas take the same steps in the same order: marked as existing, child lists created,
    // then filled.
    for (TMetaObject* schema : {static_cast<TMetaObject*>(Schema), static_cast<TMetaObject*>(Second)}) {
      schema->SetNew(false);
      schema->CreateChildLists();
      schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    }
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  }
  void TearDown() override {
    // A window takes its pop-ups (top-level widgets of their own) along.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Deleting one window can destroy others in this copied list. The QPointers turn null when
    // that happens, so no widget is deleted twice.
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(windows.begin(), windows.end()))
      if (window && (qobject_cast<TfmDBObject*>(window.data()))) delete window.data();
    Manager.reset();
    // TearDown also runs after a skipped SetUp, when there may be no database. The drop comes
    // before the base class's TearDown because it still needs the connection.
    if (Database) Exec("DROP SCHEMA IF EXISTS admin_pres2 CASCADE;");
    PgScratchSchemaTest::TearDown();
  }
  TMetaObjectList* Tables(TMetaObject* schema) { return schema->FindChildMetaList(TMetaTable::ClassRef()); }
  // Builds a presentation of the asked class, gives it the form manager and a size before the
  // list, and shows it filled. The caller owns the frame but not the list, which has to outlive
  // it.
  template <class T>
  std::unique_ptr<T> Show(TVGObjectList* list) {
    auto frame = std::make_unique<T>();
    frame->SetFormManager(Manager.get());
    frame->resize(520, 300);
    frame->SetObjectList(list);
    frame->show();
    return frame;
  }
  // Lists the captions in the model's column order, leaving out hidden columns.
  static QStringList Headers(QTableView* view) {
    QStringList captions;
    for (int c = 0; c < view->model()->columnCount(); ++c)
      if (!view->isColumnHidden(c)) captions << view->model()->headerData(c, Qt::Horizontal).toString();
    return captions;
  }
  static QStringList FirstColumn(QTableView* view) {
    QStringList texts;
    const int column = view->horizontalHeader()->logicalIndex(0);
    for (int row = 0; row < view->model()->rowCount(); ++row)
      texts << view->model()->index(row, column).data().toString();
    return texts;
  }
  // A picture of the frame into DB2PCP_SCREENS_DIR when it is set (to look at the presentations).
  static void Grab(QWidget* widget, const char* name) {
    // Without the variable the tests take no pictures. With it the folder must exist, since saving
    // does not create one and a failed save fails the test.
    const QString folder = qEnvironmentVariable("DB2PCP_SCREENS_DIR");
    if (folder.isEmpty()) return;
    EXPECT_TRUE(widget->grab().save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name))));
  }

  TPgNameSpace* Second = nullptr;
  std::unique_ptr<TDBAFormManager> Manager;
};

TEST_F(PgPresentationsTest, TheGridShowsTheTablesColumnsAndSortsAndFilters) {
  // Loads the tables in full, because the test relies on their field counts: alpha has 1, beta 2
  // and gamma 3.
  for (const char* name : {"alpha", "beta", "gamma"}) Schema->FindMetaChild(name, TMetaTable::ClassRef())->RefreshFully();
  auto frame = Show<TfrmGridPresentation>(Tables(Schema));
  TfrmcxGrid* grid = frame->GetGrid()->GetGridFrame();
  QTableView* view = grid->GetView();
  EXPECT_EQ(Headers(view), QStringList({"Name", "Field count", "Owner", "Comment"}));
  ASSERT_EQ(view->model()->rowCount(), 3);
  // The tables of a single schema come without group rows, so there is nothing to expand and the
  // action is disabled.
  EXPECT_FALSE(frame->GetGrid()->IsGrouped());
  EXPECT_FALSE(frame->acExpandAll->isEnabled());
  EXPECT_EQ(frame->GetItemCount(), 3);
  Grab(frame.get(), "grid-tables");

  // Sorted by field count, highest first; then filtered to the tables with one field.
  const int fieldCount = grid->FindColumnOfField("FieldCount");
  // Columns are found by field name, so the checks do not depend on captions or column positions.
  const int name = grid->FindColumnOfField("Name");
  grid->AddSortColumn(fieldCount, 2);
  QStringList names;
  for (int row = 0; row < 3; ++row) names << grid->GetModel()->CellText(row, name);
  EXPECT_EQ(names, QStringList({"gamma", "beta", "alpha"}));
  TGridFilter filter;
  // Only alpha has exactly one field, so one of the three rows remains.
  filter.Add({QStringLiteral("FieldCount"), gfoEqual, 1, QString()});
  filter.SetActive(true);
  grid->SetFilter(filter);
  ASSERT_EQ(view->model()->rowCount(), 1);
  EXPECT_EQ(grid->GetModel()->CellText(0, name), "alpha");

  // The object behind a row, by field name, also for the hidden "Object" field.
  grid->ClearFilter();
  // Filter and sorting are both taken off before beta is located, so the lookup runs over all the
  // rows in their plain order.
  grid->ClearSorting();
  frame->LocateByName("beta");
  TVGObject* beta = frame->GetSelectedObject();
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->GetName(), "beta");
  std::vector<TVGObject*> selected;
  frame->GetSelectedObjects(selected);
  EXPECT_EQ(selected, std::vector<TVGObject*>({beta}));
  // The row on screen need not equal the record's index in the items table, so the index is
  // translated before a cell is addressed.
  const int row = grid->GetModel()->RowOfRecord(frame->GetItemsTable()->CurrentIndex());
  const QRect cell = view->visualRect(view->model()->index(row, name));
  // visualRect answers in viewport coordinates, while ObjectAt is given those of the whole view,
  // which include the header. Without the mapping the point would lie too high.
  const QPoint inControl = view->viewport()->mapTo(view, cell.center());
  EXPECT_EQ(frame->ObjectAt(inControl.x(), inControl.y()), beta);
  // A point 5 pixels below the view hits no row, and the answer falls back to the list itself.
  EXPECT_EQ(frame->ObjectAtOrList(inControl.x(), view->height() + 5), Tables(Schema));
}

// The same double click is sent twice, first with an owner's handler and then without. Only the
// second may open an editor, which TearDown deletes.
TEST_F(PgPresentationsTest, ADoubleClickOpensTheRowsObjectUnlessTheOwnerTakesIt) {
  auto frame = Show<TfrmGridPresentation>(Tables(Schema));
  // The double click carries no position, so the row has to be made current first.
  ASSERT_TRUE(frame->LocateByName("gamma"));
  TMetaObject* gamma = Schema->FindMetaChild("gamma", TMetaTable::ClassRef());
  QTableView* view = frame->GetGrid()->GetGridFrame()->GetView();
  int taken = 0;
  frame->OnDblClick = [&](QObject*) { ++taken; };
  frame->ViewDblClick(view);
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(Manager->FindObjectEditor(gamma), nullptr);
  frame->OnDblClick = nullptr;
  frame->ViewDblClick(view);
  TfmDBObject* editor = Manager->FindObjectEditor(gamma);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(PgPresentationsTest, AnEmptyListShowsItsNoItemsTextAndALoadingOneWhileItLoads) {
  TMetaObjectList* views = Schema->FindChildMetaList(TMetaView::ClassRef());
  ASSERT_NE(views, nullptr);
  ASSERT_EQ(views->GetCount(), 0);
  // The empty and loading texts use the list's full name in lower case, so the expected text is
  // built the same way.
  const QString listName = views->GetFullName(0, false).toLower();
  auto frame = std::make_unique<TfrmGridPresentation>();
  frame->SetFormManager(Manager.get());
  frame->SetObjectList(views);
  frame->resize(400, 200);
  frame->show();
  EXPECT_EQ(frame->GetGrid()->GetEmptyText(), QStringLiteral("<No %1>").arg(listName));
  EXPECT_TRUE(frame->GetGrid()->GetGridFrame()->IsEmptyTextShown());
  Grab(frame.get(), "grid-empty");

  // A caption of the owner's between angle brackets; a custom text as it is.
  frame->OnGetEmptyCaption = [](TVGObjectList*, QString& text) { text = QStringLiteral("nothing here"); };
  // The owner's caption is asked for when the list is filled, so setting the handler alone would
  // not change the text.
  frame->Refill();
  EXPECT_EQ(frame->GetGrid()->GetEmptyText(), "<nothing here>");
  frame->SetCustomEmptyText(QStringLiteral("Choose a schema"));
  EXPECT_EQ(frame->GetEmptyText(), "Choose a schema");

  // While a list is assigned (before its rows come) the grid says it loads.
  struct TLoadingProbe : TfrmGridPresentation {
    // Reads the text at the start of the fill, before the inherited Refill puts in any rows. That
    // is the only moment at which the loading text can be caught.
    QString Seen;
    void Refill() override {
      Seen = GetGrid()->GetEmptyText();
      TfrmGridPresentation::Refill();
    }
  } probe;
  probe.SetFormManager(Manager.get());
  probe.SetObjectList(Tables(Schema));
  EXPECT_EQ(probe.Seen, QStringLiteral("Loading %1...").arg(Tables(Schema)->GetFullName(0, false).toLower()));
  // The probe's list has three tables, so once it is filled no placeholder may remain.
  EXPECT_FALSE(probe.GetGrid()->GetGridFrame()->IsEmptyTextShown());
}

TEST_F(PgPresentationsTest, AUnionOfTablesIsGroupedBySchemaAndExpandsAndCollapses) {
  // The unions have to be collected before one can be looked up by its item class.
  Database->CollectUnions();
  TVGUnion* tables = Database->GetUnionList()->FindByItemClass(Tables(Schema)->GetItemClass());
  ASSERT_NE(tables, nullptr);
  auto frame = Show<TfrmGridPresentation>(tables);
  TfrmGrid* grid = frame->GetGrid();
  QTableView* view = grid->GetGridFrame()->GetView();
  ASSERT_TRUE(grid->IsGrouped());
  // Three tables and one make 4, and with a group row for each of the two schemas the expanded
  // grid has 6 rows.
  const int tableCount = Tables(Schema)->GetCount() + Tables(Second)->GetCount();
  ASSERT_EQ(grid->GetGroupRowCount(), 2);
  EXPECT_EQ(view->model()->rowCount(), tableCount + 2);
  EXPECT_TRUE(frame->acExpandAll->isEnabled());
  EXPECT_TRUE(frame->acCollapseAll->isVisible());
  // Both stand in the frame's popup menu.
  QMenu menu;
  // The menu is built directly, without opening it, so no modal popup can hold up the test.
  frame->BuildPopupMenu(&menu);
  QStringList entries;
  for (QAction* action : menu.actions()) entries << action->text();
  EXPECT_TRUE(entries.contains(frame->acExpandAll->text()));
  EXPECT_TRUE(entries.contains(frame->acCollapseAll->text()));
  // The container is a group, not a column.
  EXPECT_FALSE(Headers(view).contains("Container name"));
  EXPECT_TRUE(grid->GetGridFrame()->IsGroupRow(0));
  EXPECT_TRUE(view->model()->index(0, grid->GetGridFrame()->FirstShownColumn()).data().toString().contains("admin_pres"));
  Grab(frame.get(), "grid-grouped");

  frame->acCollapseAll->trigger();
  EXPECT_EQ(view->model()->rowCount(), 2);
  Grab(frame.get(), "grid-collapsed");
  // A double click opens one group.
  grid->GetGridFrame()->HandleDoubleClick(view->model()->index(1, grid->GetGridFrame()->FirstShownColumn()));
  // Row 1 is the second schema's group, so its single table joins the two group rows, making 3.
  EXPECT_EQ(view->model()->rowCount(), 2 + Tables(Second)->GetCount());
  frame->acExpandAll->trigger();
  EXPECT_EQ(view->model()->rowCount(), tableCount + 2);

  // Group rows are no objects: selecting everything gives the tables alone.
  frame->SelectAll();
  std::vector<TVGObject*> selected;
  frame->GetSelectedObjects(selected);
  // All 6 rows are selected but only 4 objects come back. Row 0 is a group row and has no value in
  // its Object field either.
  EXPECT_EQ(int(selected.size()), tableCount);
  EXPECT_EQ(grid->GetCellValue(0, "Object"), QVariant());
}

TEST_F(PgPresentationsTest, TheTreeShowsANodePerTableWithItsTreeColumns) {
  // beta is loaded in full before the tree is filled, so that its comment is there for the Comment
  // column.
  Schema->FindMetaChild("beta", TMetaTable::ClassRef())->RefreshFully();
  auto frame = Show<TfrmTreeListPresentation>(Tables(Schema));
  QTreeWidget* tree = frame->GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  QStringList headers;
  for (int c = 0; c < tree->columnCount(); ++c) headers << tree->headerItem()->text(c);
  EXPECT_EQ(headers, QStringList({"Name", "Owner", "Comment"}));
  QTreeWidgetItem* beta = tree->findItems("beta", Qt::MatchExactly).value(0);
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->text(2), "second");
  // The tables were created over the test connection, so their owner is its current user.
  EXPECT_EQ(beta->text(1), Value("SELECT current_user"));
  Grab(frame.get(), "tree-tables");

  // Focusing a node moves the controller to its row; a refill keeps the focused node.
  tree->setCurrentItem(beta);
  EXPECT_EQ(frame->GetController()->GetCurrentObject(), frame->GetNodeObject(beta));
  // The refill clears the tree and deletes its nodes, so beta must not be used afterwards. The
  // checks below read the current item instead.
  frame->Refill();
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "beta");
  EXPECT_EQ(frame->GetSelectedObject()->GetName(), "beta");

  // A header click sorts the nodes, a second one the other way; a filter of the owner drops nodes.
  const auto topNames = [&] {
    // Reads the nodes afresh at each call, so it can be used after sorting and after a refill.
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
    return names;
  };
  // Emits the header's signal directly and does not simulate a mouse click.
  tree->header()->sectionClicked(0);
  EXPECT_EQ(topNames(), QStringList({"alpha", "beta", "gamma"}));
  // On a real click the header turns its sort indicator round by itself. The bare signal does not,
  // so the new direction is set before it is emitted.
  tree->header()->setSortIndicator(0, Qt::DescendingOrder);
  tree->header()->sectionClicked(0);
  EXPECT_EQ(topNames(), QStringList({"gamma", "beta", "alpha"}));
  // Hides beta only. The two others come back in descending order, so the refill keeps the chosen
  // sorting.
  frame->OnFilterObject = [](TVGObject* object, bool& accept) { accept = object->GetName() != "beta"; };
  frame->Refill();
  EXPECT_EQ(topNames(), QStringList({"gamma", "alpha"}));
}

// Records the node hooks in the order they run.
class THookedTreePresentation : public TfrmTreeListPresentation {
 public:
  QStringList Calls;

 protected:
  void NodeExpanding(QTreeWidgetItem* node) override { Calls << "expanding " + node->text(0); }
  void NodeExpanded(QTreeWidgetItem* node) override { Calls << "expanded " + node->text(0); }
  void NodeCollapsing(QTreeWidgetItem* node) override { Calls << "collapsing " + node->text(0); }
  void NodeCollapsed(QTreeWidgetItem* node) override { Calls << "collapsed " + node->text(0); }
  // Unlike the four hooks above, this one passes the call on, because the presentation has its own
  // work to do when a node goes. The text is recorded first, while the node is still whole.
  void NodeDeleted(QTreeWidgetItem* node) override {
    Calls << "deleted " + node->text(0);
    TfrmTreeListPresentation::NodeDeleted(node);
  }
};

TEST_F(PgPresentationsTest, TreeNodesReportExpandingCollapsingAndLeavingTheTree) {
  auto frame = Show<THookedTreePresentation>(Tables(Schema));
  QTreeWidget* tree = frame->GetTree();
  TMetaObject* delta = Second->FindMetaChild("delta", TMetaTable::ClassRef());
  ASSERT_NE(delta, nullptr);
  QTreeWidgetItem* beta = frame->FindNode(Schema->FindMetaChild("beta", TMetaTable::ClassRef()));
  ASSERT_NE(beta, nullptr);
  // Builds a branch three levels deep, beta, then delta, then admin_pres2, whatever the real
  // relation of these objects, so that the order of deletion can be seen.
  QTreeWidgetItem* child = frame->AddNode(tree, beta, delta);
  frame->AddNode(tree, child, Second);
  // Filling the tree and adding nodes may already have called hooks, so the record starts empty
  // here.
  frame->Calls.clear();

  beta->setExpanded(true);
  beta->setExpanded(false);
  EXPECT_EQ(frame->Calls, QStringList({"expanding beta", "expanded beta", "collapsing beta", "collapsed beta"}));

  // A deleted node takes its branch along: every node of it is reported, the deepest first, and
  // none of their objects is found in the tree any more.
  frame->Calls.clear();
  // The node is deleted directly and not through the presentation, which must notice by itself.
  // The pointer child is dead from here on too.
  delete beta;
  EXPECT_EQ(frame->Calls, QStringList({"deleted admin_pres2", "deleted delta", "deleted beta"}));
  EXPECT_EQ(frame->FindNode(delta), nullptr);
  EXPECT_EQ(frame->FindNode(Second), nullptr);
  EXPECT_EQ(frame->FindNode(Schema->FindMetaChild("beta", TMetaTable::ClassRef())), nullptr);

  // A refill clears the tree: the remaining nodes leave, then the list's nodes come back.
  frame->Calls.clear();
  frame->Refill();
  QStringList deleted = frame->Calls.filter("deleted ");
  // Sorted because the order in which a cleared tree drops its top nodes is not part of the check.
  // beta is missing since it was deleted above.
  deleted.sort();
  EXPECT_EQ(deleted, QStringList({"deleted alpha", "deleted gamma"}));
  // beta returns: deleting its node took it out of the tree, not out of the list.
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_NE(frame->FindNode(Schema->FindMetaChild("beta", TMetaTable::ClassRef())), nullptr);
}

// Presses, moves and releases are passed to the presentation's own handlers with chosen
// coordinates, so the distances are exact to the pixel.
TEST_F(PgPresentationsTest, ADragStartsBeyondFivePixelsAndIsRefusedOnItsOwnGrid) {
  auto frame = Show<TfrmGridPresentation>(Tables(Schema));
  QTableView* view = frame->GetGrid()->GetGridFrame()->GetView();
  int started = 0;
  frame->OnStartDrag = [&](QObject*, TDragVGObject*&, bool& handled) {
    ++started;
    handled = true;
  };
  const QPoint start = view->viewport()->mapTo(view, view->visualRect(view->model()->index(0, 1)).center());
  // A move of exactly 5 pixels starts nothing, and the sixth starts one drag.
  for (const auto& [distance, starts] : {std::pair{5, 0}, std::pair{6, 1}}) {
    SCOPED_TRACE(distance);
    started = 0;
    frame->ViewMouseDown(view, Qt::LeftButton, {}, start.x(), start.y());
    frame->ViewMouseMove(view, {}, start.x() + distance, start.y());
    // The release ends the press, so the second round measures from its own starting point.
    frame->ViewMouseUp(view, Qt::LeftButton, {}, start.x() + distance, start.y());
    EXPECT_EQ(started, starts);
  }

  // Objects dragged from this very grid are refused; from elsewhere the owner's handler decides.
  TDragVGObject data;
  data.GetObjects()->Add(Tables(Schema)->GetItem(0));
  int asked = 0;
  frame->OnDragOver = [&](QObject*, TDragVGObject*, TVGObject* target, bool& accept) {
    ++asked;
    accept = target != nullptr;
  };
  bool accept = true;
  data.SetOrigin(view);
  frame->ViewDragOver(view, &data, start.x(), start.y(), accept);
  EXPECT_FALSE(accept);
  // The refusal comes before the owner's handler is asked, so a handler cannot allow a drop on the
  // grid the objects came from.
  EXPECT_EQ(asked, 0);
  // This view is never shown; it only has to be a different origin from the grid under test.
  QTableView elsewhere;
  data.SetOrigin(&elsewhere);
  frame->ViewDragOver(view, &data, start.x(), start.y(), accept);
  // accept was still false from the refused drop, so the true was set by the handler, which was
  // given the object in the first row as target.
  EXPECT_TRUE(accept);
  EXPECT_EQ(asked, 1);
}

TEST_F(PgPresentationsTest, OwnObjectsAreFiledUnderTheirDatabaseAndKind) {
  // The kind folder stands for a union of tables, so the unions must exist before the presentation
  // files its objects.
  Database->CollectUnions();
  TOwned<TOwnObjectList> owned(new TOwnObjectList());
  // The tables belong to their schemas. A list that owned them would delete them a second time.
  owned->SetOwnsItems(false);
  TMetaObject* beta = Schema->FindMetaChild("beta", TMetaTable::ClassRef());
  TMetaObject* delta = Second->FindMetaChild("delta", TMetaTable::ClassRef());
  ASSERT_TRUE(beta && delta);
  owned->Add(beta);
  owned->Add(delta);
  auto frame = Show<TfrmOwnObjectsPresentation>(owned.get());
  EXPECT_NE(dynamic_cast<TOwnObjectsListController*>(frame->GetController()), nullptr);
  EXPECT_TRUE(frame->UpdatesCaptionsOnPopup());
  QTreeWidget* tree = frame->GetTree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* folder = tree->topLevelItem(0);
  // Uses the plain name when the full name is empty, so that the folder caption always has
  // something between its brackets.
  const QString databaseCaption =
      Database->GetFullName(0, false).isEmpty() ? Database->GetName() : Database->GetFullName(0, false);
  ASSERT_FALSE(databaseCaption.isEmpty());
  EXPECT_EQ(folder->text(0), QStringLiteral("Objects from database [%1]").arg(databaseCaption));
  // One kind folder (the union of the tables of every schema) holding both tables.
  ASSERT_EQ(folder->childCount(), 1);
  QTreeWidgetItem* kind = folder->child(0);
  // The folder's object is the union list found through beta, and delta from the other schema is
  // filed under the same one.
  EXPECT_EQ(frame->GetNodeObject(kind), TMetaObjectListWithUnionLink::FindUnionList(beta));
  ASSERT_EQ(kind->childCount(), 2);
  EXPECT_EQ(frame->GetNodeObject(kind->child(0)), beta);
  EXPECT_EQ(frame->GetNodeObject(kind->child(1)), delta);
  // Qualified names tell the schemas apart.
  EXPECT_EQ(kind->child(1)->text(0), delta->GetFullName(1, false));
  tree->expandAll();
  Grab(frame.get(), "tree-own-objects");
}

}  // namespace
