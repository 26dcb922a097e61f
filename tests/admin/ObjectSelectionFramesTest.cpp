// The frames in which a user picks objects, offscreen, over the metadata of the loopback PostgreSQL
// test server where two schemas hold a table of the same name: the selection frame and its dialog
// (marks, grouping by container, marks across a grid filter, bookmarks by name after a rebuild) and
// the object collection frame (add through the dialog, remove, remove all, keeping list and grid
// equal).

#include "../gui/GuiTestSupport.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "PgScratchSchema.h"
#include "PromptService.h"
#include "fruCoreGridPresentation.h"
#include "fruMetaObjectCollection.h"
#include "fruSelectVGObjects.h"
#include "fuCoreDialog.h"
#include "uActionList.h"
#include "ucxGridFilter.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class ObjectSelectionFramesTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open("a6_one",
         "DROP SCHEMA IF EXISTS a6_two CASCADE;\n"
         "CREATE SCHEMA a6_one;\n"
         "CREATE SCHEMA a6_two;\n"
         "CREATE TABLE a6_one.t (id integer PRIMARY KEY);\n"
         "CREATE TABLE a6_one.u (id integer PRIMARY KEY);\n"
         "CREATE TABLE a6_two.t (id integer PRIMARY KEY, note text);\n");
    Database->SetLastSystemOID(16383);
    // The schemas as the program lists them, not the fixture's hand-made one.
    Database->GetNameSpaces()->Clear();
    Database->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
    One = Schema("a6_one");
    Two = Schema("a6_two");
    ASSERT_NE(One, nullptr);
    ASSERT_NE(Two, nullptr);
    Candidates.reset(new TVGUnion());
    Candidates->SetListClass(TVGObjectList::ClassRef());
    for (TMetaObject* schema : {One, Two}) {
      TMetaObjectList* tables = Tables(schema);
      ASSERT_NE(tables, nullptr);
      tables->Refresh(rfList, TMetadataFilter());
      Candidates->AddMember(tables);
    }
    // As after the program's first load: later refreshes keep the objects of the rows they find.
    Database->RetrievalDone();
  }
  void TearDown() override {
    Candidates.reset();
    if (Database) Exec("DROP SCHEMA IF EXISTS a6_two CASCADE;");
    PgScratchSchemaTest::TearDown();
  }
  TMetaObject* Schema(const QString& name) {
    return static_cast<TMetaObject*>(Database->GetNameSpaces()->FindByName(name));
  }
  static TMetaObjectList* Tables(TMetaObject* schema) {
    return static_cast<TMetaObjectList*>(schema->FindChildListByItemClass(TMetaTable::ClassRef(), false));
  }
  TVGObject* Table(TMetaObject* schema, const QString& name) { return Tables(schema)->FindByName(name); }

  TMetaObject* One = nullptr;
  TMetaObject* Two = nullptr;
  TOwned<TVGUnion> Candidates;
};

// The grid's rows as "container/name" (or "name" without the container) with "*" for a mark, in
// view order.
QStringList GridRows(TfrmcxGrid* grid, bool withContainer = true) {
  TDataSetGridModel* model = grid->GetModel();
  const int name = grid->FindColumnOfField("name");
  const int container = grid->FindColumnOfField("container");
  const int marked = grid->FindColumnOfField("marked");
  QStringList rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    QString text = model->CellText(row, name);
    if (withContainer) text = model->CellText(row, container) + u'/' + text;
    if (marked >= 0 && model->CellValue(row, marked).toBool()) text += u'*';
    rows << text;
  }
  return rows;
}

QStringList Names(TVGObjectList* list) {
  QStringList names;
  for (int i = 0; i < list->GetCount(); ++i) names << list->GetItem(i)->GetQualifiedName();
  return names;
}

int RowOf(TfrmcxGrid* grid, const QString& containerAndName) {
  const QStringList rows = GridRows(grid);
  for (int row = 0; row < rows.size(); ++row)
    if (rows[row] == containerAndName || rows[row] == containerAndName + u'*') return row;
  return -1;
}

TEST_F(ObjectSelectionFramesTest, GroupingByContainerShowsTablesOfTheSameNameApart) {
  std::unique_ptr<TfrmSelectVGObjects> frame(CreateFrame<TfrmSelectVGObjects>(
      nullptr, nullptr, true, true, false, nullptr, GetNullLocalizer(), Candidates.get()));
  frame->resize(640, 360);
  TfrmcxGrid* grid = frame->GetPresentation()->GetGrid();
  // Each table under its own schema, the schemas in order; the type column stays hidden.
  EXPECT_EQ(GridRows(grid), QStringList({"a6_one/t", "a6_one/u", "a6_two/t"}));
  EXPECT_FALSE(grid->GetView()->isColumnHidden(grid->FindColumnOfField("container")));
  EXPECT_TRUE(grid->GetView()->isColumnHidden(grid->FindColumnOfField("object_type")));
  // Names are shown, never edited: a picker does not rename database objects.
  TDataSetGridModel* model = grid->GetModel();
  EXPECT_FALSE(model->flags(model->index(0, grid->FindColumnOfField("name"))) & Qt::ItemIsEditable);
  frame->show();
  EXPECT_TRUE(SaveGrab(frame.get(), "SelectVGObjectsGrouped"));

  // The check column draws its boxes: a ticked cell, an empty box and an empty cell all differ.
  frame->GetController()->Mark(Table(Two, "t"));
  QApplication::processEvents();
  QTableView* view = grid->GetView();
  const QImage picture = view->viewport()->grab().toImage();
  const int marked = grid->FindColumnOfField("marked");
  const auto cell = [&](int row, int column) {
    return picture.copy(view->visualRect(model->index(row, column)).adjusted(1, 1, -1, -1));
  };
  const QImage ticked = cell(RowOf(grid, "a6_two/t"), marked);
  const QImage box = cell(RowOf(grid, "a6_one/u"), marked);
  EXPECT_NE(ticked, box);
  QImage blank = box;
  blank.fill(box.pixelColor(box.width() - 2, box.height() / 2));
  EXPECT_NE(box, blank);

  // One kind, no schemas: neither column is shown.
  std::unique_ptr<TfrmSelectVGObjects> plain(CreateFrame<TfrmSelectVGObjects>(
      nullptr, nullptr, false, false, false, nullptr, GetNullLocalizer(), Tables(One)));
  TfrmcxGrid* plainGrid = plain->GetPresentation()->GetGrid();
  EXPECT_TRUE(plainGrid->GetView()->isColumnHidden(plainGrid->FindColumnOfField("container")));
  EXPECT_TRUE(plainGrid->GetView()->isColumnHidden(plainGrid->FindColumnOfField("object_type")));
  EXPECT_EQ(GridRows(plainGrid, false), QStringList({"t", "u"}));
}

TEST_F(ObjectSelectionFramesTest, TheCheckColumnMarksAcrossAFilterAndTheMarksComeBackInMarkingOrder) {
  std::unique_ptr<TfrmSelectVGObjects> frame(CreateFrame<TfrmSelectVGObjects>(
      nullptr, nullptr, true, true, false, nullptr, GetNullLocalizer(), Candidates.get()));
  TfrmcxGrid* grid = frame->GetPresentation()->GetGrid();
  TDataSetGridModel* model = grid->GetModel();
  const int marked = grid->FindColumnOfField("marked");
  const auto filterBy = [&](const QString& schema) {
    TGridFilter filter;
    filter.Add({"container", gfoEqual, schema, QString()});
    grid->SetFilter(filter);
  };

  // The second schema's table first, through its check box while only that schema is shown.
  filterBy("a6_two");
  ASSERT_EQ(GridRows(grid), QStringList({"a6_two/t"}));
  ASSERT_TRUE(model->setData(model->index(0, marked), true, Qt::EditRole));
  filterBy("a6_one");
  ASSERT_EQ(GridRows(grid), QStringList({"a6_one/t", "a6_one/u"}));
  ASSERT_TRUE(model->setData(model->index(0, marked), true, Qt::EditRole));
  grid->ClearFilter();
  EXPECT_EQ(GridRows(grid), QStringList({"a6_one/t*", "a6_one/u", "a6_two/t*"}));

  TOwned<TVGObjectList> chosen(new TVGObjectList());
  chosen->SetOwnsItems(false);
  frame->GetSelectedObjects(chosen.get());
  EXPECT_EQ(Names(chosen.get()), QStringList({"a6_two.t", "a6_one.t"}));

  // Unticking takes exactly that object off; Mark all under a filter marks the hidden rows too.
  filterBy("a6_two");
  ASSERT_TRUE(model->setData(model->index(0, marked), false, Qt::EditRole));
  EXPECT_FALSE(frame->GetController()->IsMarked(Table(Two, "t")));
  EXPECT_TRUE(frame->GetController()->IsMarked(Table(One, "t")));
  frame->buMarkAll->click();
  grid->ClearFilter();
  EXPECT_EQ(GridRows(grid), QStringList({"a6_one/t*", "a6_one/u*", "a6_two/t*"}));
  frame->buUnmarkAll->click();
  EXPECT_EQ(frame->GetController()->GetMarkedCount(), 0);
  EXPECT_EQ(GridRows(grid), QStringList({"a6_one/t", "a6_one/u", "a6_two/t"}));
}

TEST_F(ObjectSelectionFramesTest, MarkButtonsAccepterToggleAndBookmarks) {
  // An accepter that leaves the first schema's "u" out.
  TVGObject* hidden = Table(One, "u");
  struct TAllBut : public TObject, public IObjectAccepter {
    explicit TAllBut(TVGObject* left) : Left(left) {}
    bool Accept(TObject* object) override { return object != Left; }
    TVGObject* Left;
  };
  auto accepter = std::make_shared<TAllBut>(hidden);
  std::unique_ptr<TfrmSelectVGObjects> frame(CreateFrame<TfrmSelectVGObjects>(
      nullptr, nullptr, true, true, false, accepter, GetNullLocalizer(), Candidates.get()));
  TSelectVGObjectGUIController* controller = frame->GetController();
  TfrmcxGrid* grid = frame->GetPresentation()->GetGrid();
  ASSERT_EQ(GridRows(grid), QStringList({"a6_one/t", "a6_two/t"}));
  frame->buMarkAll->click();
  EXPECT_EQ(controller->GetMarkedCount(), 2);
  EXPECT_FALSE(controller->IsMarked(hidden));
  frame->buUnmarkAll->click();

  // Mark selected: the selected rows and the current one; a second mark keeps one entry.
  QTableView* view = grid->GetView();
  grid->FocusCell(RowOf(grid, "a6_two/t"), grid->FindColumnOfField("name"));
  frame->buMarkSelected->click();
  grid->FocusCell(RowOf(grid, "a6_one/t"), grid->FindColumnOfField("name"));
  view->selectionModel()->select(view->model()->index(RowOf(grid, "a6_two/t"), 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  frame->buMarkSelected->click();
  ASSERT_EQ(controller->GetMarkedCount(), 2);
  EXPECT_EQ(controller->GetMarked(0), Table(Two, "t"));
  EXPECT_EQ(controller->GetMarked(1), Table(One, "t"));
  frame->buUnmarkSelected->click();
  EXPECT_EQ(controller->GetMarkedCount(), 0);

  // Enter and a double click toggle the current row's mark.
  const int twoT = RowOf(grid, "a6_two/t");
  grid->FocusCell(twoT, grid->FindColumnOfField("name"));
  grid->HandleViewKey(Qt::Key_Return);
  EXPECT_TRUE(controller->IsMarked(Table(Two, "t")));
  grid->HandleDoubleClick(grid->GetModel()->index(twoT, grid->FindColumnOfField("name")));
  EXPECT_FALSE(controller->IsMarked(Table(Two, "t")));

  // The objects are made anew (a rebuilt list): the current row is found again by its name, in
  // its own schema, though the other schema's "t" comes first.
  grid->FocusCell(RowOf(grid, "a6_two/t"), grid->FindColumnOfField("name"));
  controller->BeginUpdate();
  Tables(Two)->Clear();
  Exec("CREATE TABLE a6_two.s (id integer)");
  Tables(Two)->Refresh(rfList, TMetadataFilter());
  controller->EndUpdate();
  controller->Refresh();
  EXPECT_EQ(GridRows(grid), QStringList({"a6_one/t", "a6_two/s", "a6_two/t"}));
  EXPECT_EQ(controller->GetCurrentObject(), Table(Two, "t"));
}

TEST_F(ObjectSelectionFramesTest, TheCollectionFrameAddsThroughTheDialogAndKeepsListAndGridEqual) {
  RegisterSelectVGObjectsWindow();
  struct TUnregister {
    ~TUnregister() { UnregisterWindow("TfrmSelectVGObjects"); }
  } unregister;
  TDBAFormManager manager(static_cast<TDBACoreClassManager*>(GetCurrentClassManager()));
  TOwned<TVGObjectList> items(new TVGObjectList());
  auto controller = CreateGuiController<TVGObjectCollectionGUIController>(items.get(), GetNullLocalizer(),
                                                                          nullptr, true, true);
  // A list owning its items would pull the chosen tables out of their schemas: refused.
  EXPECT_THROW(CreateFrame<TfrmMetaObjectCollection>(nullptr, items.get(), std::vector<TVGObjectClass>{},
                                                     Database.get(), GetNullLocalizer(), controller.get()),
               EAssertionFailed);
  items->SetOwnsItems(false);
  std::unique_ptr<TfrmMetaObjectCollection> frame(CreateFrame<TfrmMetaObjectCollection>(
      nullptr, items.get(), std::vector<TVGObjectClass>{TMetaTable::ClassRef(), TMetaView::ClassRef()},
      Database.get(), GetNullLocalizer(), controller.get()));
  frame->SetFormManager(&manager);
  frame->SetEmptyText("Click \"Add target table\" to choose the tables to compare");
  frame->resize(520, 300);
  frame->show();
  TfrmcxGrid* grid = frame->GetPresentation()->GetGrid();
  const auto gridEqualsList = [&] {
    QStringList rows;
    for (int i = 0; i < items->GetCount(); ++i)
      rows << items->GetItem(i)->GetParent()->GetName() + u'/' + items->GetItem(i)->GetName();
    EXPECT_EQ(GridRows(grid), rows);
  };
  QLabel* empty = frame->findChild<QLabel*>("laEmpty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isVisible());
  frame->alTables->UpdateActions();
  EXPECT_TRUE(frame->aAdd->isEnabled());
  EXPECT_FALSE(frame->aRemove->isEnabled());
  EXPECT_FALSE(frame->aRemoveAll->isEnabled());
  EXPECT_TRUE(SaveGrab(frame.get(), "MetaObjectCollectionEmpty"));

  // The dialog offers the tables and views of every schema; both "t" are picked, the second
  // schema's first.
  QStringList offered;
  const auto pick = [&](const QStringList& wanted, bool ok) {
    WhenModal<TfmCoreDialog>([&, wanted, ok](TfmCoreDialog* dialog) {
      auto* select = qobject_cast<TfrmSelectVGObjects*>(dialog->GetContent());
      ASSERT_NE(select, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Select objects");
      TfrmcxGrid* selectGrid = select->GetPresentation()->GetGrid();
      offered = GridRows(selectGrid);
      for (const QString& row : wanted) {
        const int index = RowOf(selectGrid, row);
        EXPECT_GE(index, 0) << row.toStdString();
        if (index < 0) continue;
        selectGrid->FocusCell(index, selectGrid->FindColumnOfField("name"));
        select->buMarkSelected->click();
      }
      if (offered.size() >= 3) {
        QApplication::processEvents();
        SaveGrab(dialog, "SelectObjectsDialog");
      }
      (ok ? dialog->GetOkButton() : dialog->GetCancelButton())->click();
    });
  };
  pick({"a6_two/t", "a6_one/t"}, true);
  frame->aAdd->trigger();
  EXPECT_TRUE(offered.contains("a6_one/t") && offered.contains("a6_two/t") && offered.contains("a6_one/u"))
      << offered.join(", ").toStdString();
  EXPECT_EQ(Names(items.get()), QStringList({"a6_two.t", "a6_one.t"}));
  gridEqualsList();
  EXPECT_FALSE(empty->isVisible());
  frame->alTables->UpdateActions();
  EXPECT_TRUE(frame->aRemove->isEnabled());
  EXPECT_TRUE(frame->aRemoveAll->isEnabled());
  EXPECT_TRUE(SaveGrab(frame.get(), "MetaObjectCollectionTwoTables"));

  // What is listed is not offered again; Cancel adds nothing.
  pick({}, false);
  frame->aAdd->trigger();
  EXPECT_FALSE(offered.contains("a6_one/t"));
  EXPECT_FALSE(offered.contains("a6_two/t"));
  EXPECT_TRUE(offered.contains("a6_one/u"));
  EXPECT_EQ(items->GetCount(), 2);
  pick({"a6_one/u"}, true);
  frame->aAdd->trigger();
  EXPECT_EQ(Names(items.get()), QStringList({"a6_two.t", "a6_one.t", "a6_one.u"}));
  gridEqualsList();

  // A listed table dropped on the server leaves the list when the next Add refreshes the metadata.
  Exec("CREATE TABLE a6_one.v (id integer)");
  Tables(One)->Refresh(rfList, TMetadataFilter());
  pick({"a6_one/v"}, true);
  frame->aAdd->trigger();
  ASSERT_EQ(Names(items.get()), QStringList({"a6_two.t", "a6_one.t", "a6_one.u", "a6_one.v"}));
  Exec("DROP TABLE a6_one.v");
  pick({}, false);
  frame->aAdd->trigger();
  EXPECT_FALSE(offered.contains("a6_one/v"));
  EXPECT_EQ(Names(items.get()), QStringList({"a6_two.t", "a6_one.t", "a6_one.u"}));
  gridEqualsList();

  // Remove takes every selected row and the current one.
  QTableView* view = grid->GetView();
  grid->FocusCell(0, grid->FindColumnOfField("name"));
  view->selectionModel()->select(view->model()->index(2, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  frame->buRemove->click();
  EXPECT_EQ(Names(items.get()), QStringList({"a6_one.t"}));
  gridEqualsList();

  // The context menu: the owner's add caption, Remove, Remove all.
  frame->SetAddCaption("Add target table");
  std::unique_ptr<QMenu> menu(frame->CreateContextMenu(nullptr));
  QStringList captions;
  for (QAction* action : menu->actions()) captions << action->text();
  EXPECT_EQ(captions, QStringList({"Add target table", "Remove", "Remove all"}));
  EXPECT_EQ(frame->aAdd->text(), "Add...");

  // Remove all asks first: No keeps the list, Yes empties it.
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  prompts.Push(TPromptReply::Press(tdrNo));
  frame->buRemoveAll->click();
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_TRUE(prompts.Asked()[0].Dialog.GetContent().contains("Do you really want to remove all items?"));
  EXPECT_EQ(items->GetCount(), 1);
  prompts.Push(TPromptReply::Press(tdrYes));
  frame->buRemoveAll->click();
  EXPECT_EQ(items->GetCount(), 0);
  gridEqualsList();
  EXPECT_TRUE(empty->isVisible());
  frame->alTables->UpdateActions();
  EXPECT_FALSE(frame->aRemoveAll->isEnabled());
  EXPECT_FALSE(frame->buRemoveAll->isEnabled());
}

}  // namespace
