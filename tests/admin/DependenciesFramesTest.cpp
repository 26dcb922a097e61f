// The dependencies and sub-items frames on the loopback PostgreSQL test server, offscreen: what a
// view uses and what uses a table, read from the server's catalog; the edited object destroyed
// under the frame; the left panel's least width; the child lists of a table as tabs.

#include "DBACoreFormManager.h"
#include "ItemsTestModule.h"
#include "MetaPseudoLists.h"
#include "PgScratchSchema.h"
#include "ShownList.h"
#include "fruCustomTreeList.h"
#include "fruDataItems.h"
#include "fruGrid.h"
#include "fruGridPresentation.h"
#include "frucxGrid.h"
#include "fruObjectDependencies.h"
#include "fruObjectDependenciesPresentation.h"
#include "fruSubItems.h"

#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class DependenciesFramesTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Module = std::make_unique<ItemsTestModule>();
    Open("admin_deps",
         "CREATE SCHEMA admin_deps;\n"
         "CREATE TABLE admin_deps.t (id integer PRIMARY KEY, name text);\n"
         "CREATE INDEX t_name ON admin_deps.t (name);\n"
         "CREATE VIEW admin_deps.v AS SELECT id, name FROM admin_deps.t;\n"
         "CREATE VIEW admin_deps.w AS SELECT id FROM admin_deps.v;");
    Database->SetLastSystemOID(16383);
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    // The catalog names the columns a view reads: only loaded columns are found.
    for (TMetaObject* object : {Table("t"), View("v"), View("w")})
      object->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    Manager = std::make_unique<TDBAFormManager>(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    Module->SetFormManager(Manager.get());
    for (const char* name : {"v", "w"})
      View(name)->SetOID(Value(QStringLiteral("SELECT 'admin_deps.%1'::regclass::oid").arg(name)).toLongLong());
    Frame = std::make_unique<TfrmObjectDependencies>(
        nullptr, nullptr, static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
    Frame->resize(640, 320);
  }
  void TearDown() override {
    Frame.reset();
    if (Module) Module->SetFormManager(nullptr);
    Manager.reset();
    PgScratchSchemaTest::TearDown();
    Database.reset();
    Module.reset();
  }
  TMetaObject* View(const char* name) { return Schema->FindMetaChild(name, TMetaView::ClassRef()); }
  TMetaObject* Table(const char* name) { return Schema->FindMetaChild(name, TMetaTable::ClassRef()); }
  // The names of the list's objects that are of the class, sorted.
  static QStringList Names(TVGObjectList* list, TVGObjectClass cls) {
    QStringList names;
    for (TVGObject* object : *list)
      if (object->InheritsFrom(cls.Info())) names << object->GetObjectName();
    names.sort();
    return names;
  }
  // The captions of the tree, one line per node, indented two blanks per level.
  static QString Tree(TfrmObjectDependenciesPresentation* presentation) {
    QStringList lines;
    for (QTreeWidgetItemIterator it(presentation->GetTree()); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem* node = (*it)->parent(); node; node = node->parent()) ++depth;
      lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return lines.join(QLatin1Char('\n'));
  }

  std::unique_ptr<ItemsTestModule> Module;
  std::unique_ptr<TDBAFormManager> Manager;
  std::unique_ptr<TfrmObjectDependencies> Frame;
};

TEST_F(DependenciesFramesTest, AViewDependsOnItsTableAndIsReferencedByTheViewOverIt) {
  Frame->SetObject(View("v"));
  Frame->LoadDependencies();
  EXPECT_EQ(Names(Frame->GetDependsOnList(), TMetaTable::ClassRef()), QStringList({"t"}));
  EXPECT_EQ(Names(Frame->GetReferencedByList(), TMetaView::ClassRef()), QStringList({"w"}));
  // The view reads the table through two of its columns: the table is listed once all the same.
  int tables = 0;
  for (TVGObject* object : *Frame->GetDependsOnList()) tables += object == Table("t");
  EXPECT_EQ(tables, 1);
  // The objects sit under their kind, under the schema (PostgreSQL has schemas).
  const QString tree = Tree(Frame->GetDependsOnPresentation());
  EXPECT_TRUE(tree.contains("admin_deps\n  Tables\n    t")) << tree.toStdString();
  EXPECT_EQ(Tree(Frame->GetReferencedByPresentation()), "admin_deps\n  Views\n    w");

  Frame->show();
  Frame->grab().save("/tmp/a9b/dependencies-frame.png");

  // The table: the views over it reference it.
  Frame->SetObject(static_cast<TMetaObject*>(Table("t")));
  Frame->LoadDependencies();
  EXPECT_EQ(Names(Frame->GetReferencedByList(), TMetaView::ClassRef()), QStringList({"v"}));
  EXPECT_TRUE(Names(Frame->GetDependsOnList(), TMetaView::ClassRef()).isEmpty());

  // The selection reaches the frame: the focused view of the active presentation.
  Frame->GetReferencedByPresentation()->SetFocusedObject(View("v"));
  Frame->activateWindow();
  QApplication::processEvents();
  Frame->GetReferencedByPresentation()->GetView()->GetControl()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Frame->GetActivePresentation(), Frame->GetReferencedByPresentation());
}

TEST_F(DependenciesFramesTest, ObjectsWhoseColumnsWereNeverLoadedStillShowTheirDependencies) {
  // A table and views read from the schema list only: no columns, no OIDs set by hand.
  Exec("CREATE TABLE admin_deps.u (id integer, note text);\n"
       "CREATE VIEW admin_deps.uv AS SELECT id, note FROM admin_deps.u;\n"
       "CREATE VIEW admin_deps.uw AS SELECT note FROM admin_deps.uv;");
  Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TMetaObject* table = Table("u");
  ASSERT_NE(table, nullptr);
  ASSERT_NE(View("uv"), nullptr);
  ASSERT_EQ(static_cast<TMetaTable*>(table)->GetFields()->GetCount(), 0);

  Frame->SetObject(View("uv"));
  Frame->LoadDependencies();
  EXPECT_EQ(Names(Frame->GetDependsOnList(), TMetaTable::ClassRef()), QStringList({"u"}));
  EXPECT_EQ(Names(Frame->GetReferencedByList(), TMetaView::ClassRef()), QStringList({"uw"}));
  // A dependency row names the object's kind and its container; comments and owners stay out.
  TShownList shown(std::make_unique<TDependenciesController>(), Frame->GetDependsOnList());
  EXPECT_EQ(shown.Columns(), QStringList({"Name", "ObjectTypeName"}));
  TColumnInfo* container = shown.Controller->FindColumn("ContainerName");
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->Grouped);
  EXPECT_FALSE(container->Hidden);
  ASSERT_TRUE(shown.Locate("u"));
  EXPECT_EQ(shown.Text("ObjectTypeName"), table->GetKindCaption());
  EXPECT_EQ(shown.Text("ContainerName"), "admin_deps");

  Frame->SetObject(table);
  Frame->LoadDependencies();
  EXPECT_EQ(Names(Frame->GetReferencedByList(), TMetaView::ClassRef()), QStringList({"uv"}));
}

TEST_F(DependenciesFramesTest, DestroyingTheObjectEmptiesTheFrame) {
  TMetaObject* view = View("w");
  Frame->SetObject(view);
  Frame->LoadDependencies();
  ASSERT_GT(Frame->GetDependsOnList()->GetCount(), 0);
  TCoreObject::Free(view);
  EXPECT_EQ(Frame->GetObject(), nullptr);
  EXPECT_EQ(Frame->GetDependsOnList()->GetCount(), 0);
  EXPECT_EQ(Frame->GetReferencedByList()->GetCount(), 0);
  EXPECT_EQ(Frame->GetDependsOnPresentation()->GetTree()->topLevelItemCount(), 0);
}

TEST_F(DependenciesFramesTest, NarrowingTheFrameKeepsTheLeftPanelAtLeastFiftyPixelsWide) {
  Frame->show();
  Frame->resize(600, 300);
  Frame->resize(90, 300);
  EXPECT_GE(Frame->GetDependsOnPanel()->width(), 50);
  Frame->resize(900, 300);
  EXPECT_GE(Frame->GetDependsOnPanel()->width(), 50);
}

TEST_F(DependenciesFramesTest, SubItemsShowTheAcceptedListsOfATableAsTabs) {
  TMetaObject* table = Table("t");
  table->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  TfrmSubItems frame;
  frame.resize(520, 240);
  int changes = 0;
  frame.OnListChanged = [&changes](TfrmSubItems*) { ++changes; };
  frame.SetObject(table);
  ASSERT_GT(frame.GetListCount(), 1);
  EXPECT_TRUE(frame.GetTabControl()->isVisibleTo(&frame));
  EXPECT_EQ(frame.GetTabControl()->count(), frame.GetListCount());
  EXPECT_EQ(frame.GetPresentation()->GetObjectList(), frame.GetList(0));
  frame.show();
  frame.grab().save("/tmp/a9b/sub-items.png");

  // One accepted list: no tabs, the grid shows the fields.
  auto onlyFields = [](TfrmSubItems*, TVGObjectList* list, bool& accept) {
    accept = list->GetItemClass().InheritsFrom(TMetaField::ClassRef());
  };
  TfrmSubItems fields;
  fields.OnAcceptList = onlyFields;
  fields.SetObject(table);
  ASSERT_EQ(fields.GetListCount(), 1);
  EXPECT_FALSE(fields.GetTabControl()->isVisibleTo(&fields));
  EXPECT_EQ(fields.GetPresentation()->GetObjectList(), static_cast<TMetaTable*>(table)->GetFields());
  EXPECT_EQ(fields.GetPresentation()->GetItemCount(), 2);

  // A change of a shown list is reported.
  static_cast<TMetaTable*>(table)->GetFields()->Changed();
  EXPECT_GT(changes, 0);

  EXPECT_TRUE(HasSubItemLists(table, onlyFields));
  EXPECT_FALSE(HasSubItemLists(table, [](TfrmSubItems*, TVGObjectList*, bool& accept) { accept = false; }));
  frame.SetObject(nullptr);
  EXPECT_EQ(frame.GetListCount(), 0);
  EXPECT_EQ(frame.GetTabControl()->count(), 0);
}

TEST_F(DependenciesFramesTest, TheFormManagerMakesTheSubItemsGridAndTheMainWindowReachesItsActions) {
  RegisterGridPresentationFrame();
  auto* table = static_cast<TMetaTable*>(Table("t"));
  {
    // Asked for a list, the form manager's grid shows it at once.
    QWidget owner;
    QWidget parent;
    std::unique_ptr<QWidget> made(Manager->CreateGridPresentation(&owner, &parent, table->GetFields()));
    auto* grid = qobject_cast<TfrmGridPresentation*>(made.get());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->parent(), &parent);
    EXPECT_EQ(grid->GetObjectList(), table->GetFields());
    EXPECT_EQ(grid->GetItemCount(), 2);
  }

  QWidget window;
  window.resize(560, 280);
  auto* layout = new QVBoxLayout(&window);
  auto* elsewhere = new QLineEdit(&window);
  layout->addWidget(elsewhere);
  auto* frame = CreateFrame<TfrmSubItems>(&window);
  layout->addWidget(frame, 1);
  frame->SetObject(table);
  auto* grid = qobject_cast<TfrmGridPresentation*>(frame->GetPresentation());
  ASSERT_NE(grid, nullptr);
  EXPECT_FALSE(grid->GetGrid()->GetGridFrame()->GetGroupByBox());
  window.show();
  window.activateWindow();
  QApplication::processEvents();

  elsewhere->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Manager->GetFocusedGrid(), nullptr);
  EXPECT_TRUE(Manager->GetFocusedGridActions().isEmpty());
  EXPECT_FALSE(Manager->ExecuteGridAction("acRefresh"));

  frame->FocusGrid();
  grid->GetView()->GetControl()->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(Manager->GetFocusedGrid(), grid);
  bool offersExpandAll = false;
  for (QActionGroup* list : Manager->GetFocusedGridActions()) offersExpandAll |= list->actions().contains(grid->acExpandAll);
  EXPECT_TRUE(offersExpandAll);
  // The main window's Refresh reaches the grid in front of the user: a column added on the server
  // shows; Expand all is refused while the fields have no groups.
  ASSERT_EQ(grid->GetItemCount(), 2);
  Exec("ALTER TABLE admin_deps.t ADD COLUMN added date;");
  EXPECT_TRUE(Manager->ExecuteGridAction("acRefresh"));
  EXPECT_EQ(grid->GetItemCount(), 3);
  EXPECT_FALSE(Manager->ExecuteGridAction("acExpandAll"));
  window.grab().save("/tmp/a9fin/sub-items-focused.png");

  delete frame;
  EXPECT_EQ(Manager->GetFocusedGrid(), nullptr);
}

}  // namespace
