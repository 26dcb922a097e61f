// A GUI controller shown in the grid: edits made in the view reach the items; the dual list moves
// objects between two controllers; the advanced column sorter sets a sort priority.
#include "GuiTestSupport.h"
#include "fruCoreGridPresentation.h"
#include "fruModernInfoPanel.h"
#include "fuCoreDialog.h"
#include "uDatasetUtils.h"

#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

const TVGItemClass kItem = TVGItemClass::Of<TVGItem>();

// Members are destroyed in reverse order of declaration, so the view goes before the controller it
// shows, and the controller before the collection it reads. Keep items, controller and view in
// this order.
struct PresentedItems {
  TVGCollection items{kItem, true};
  TOwned<TVGItemsGUIController> controller;
  std::unique_ptr<TfrmCoreGridPresentation> view;
  PresentedItems() {
    for (const char* name : {"alpha", "beta", "gamma"}) items.Add(name);
    // The last argument is false, so the table gets no selection check column. GetSelectedObjects
    // therefore has no checked rows to report in these tests.
    controller =
        CreateGuiController<TVGItemsGUIController>(&items, GetNullLocalizer(), GetNullAccepter(), false);
    view.reset(CreateFrame<TfrmCoreGridPresentation>(nullptr, controller.get(), nullptr, true));
    view->resize(400, 300);
    // Edit errors are gathered here so that a failed setData can print its reason in the assertion
    // message. The lambda holds the fixture's address, so the fixture has to stay where it was
    // built.
    view->GetGrid()->OnEditError = [this](TfrmcxGrid*, const Exception& e) { Errors << e.Message(); };
  }
  QStringList Errors;
  TfrmcxGrid* Grid() const { return view->GetGrid(); }
  int NameColumn() const { return Grid()->FindColumnOfField("name"); }
  // Reads the text the model shows, not the item's name, so a test can compare the two sides
  // separately.
  QString Cell(int row) const { return Grid()->GetModel()->CellText(row, NameColumn()); }
};

TEST(GridPresentation, AControllerInTheGridEditsItsItems) {
  PresentedItems p;
  TDataSetGridModel* model = p.Grid()->GetModel();
  ASSERT_EQ(model->rowCount(), 3);
  // The object field does get a column in the grid, which is why it can be looked up by name, but
  // that column is hidden from the user.
  EXPECT_TRUE(p.Grid()->GetView()->isColumnHidden(p.Grid()->FindColumnOfField("object")));

  // Editing a name in the view renames the item at once.
  ASSERT_TRUE(model->setData(model->index(1, p.NameColumn()), "BETA", Qt::EditRole))
      << p.Errors.join(u'\n').toStdString();
  EXPECT_EQ(p.items.GetItem(1)->GetName(), "BETA");
  // Browse state shows that setData carried the edit through to the end and left no row open for
  // editing.
  EXPECT_EQ(p.controller->GetTable()->State(), dsBrowse);

  // Appending a row adds an item.
  TDataSet* table = p.controller->GetTable();
  table->Append();
  // The new row shows in the model as soon as Append is called, before it has a name.
  EXPECT_EQ(model->rowCount(), 4);
  p.Grid()->FocusCell(3, p.NameColumn());
  // The item count is checked right after this call with no separate Post, so passing true has to
  // complete the append and make the item.
  p.Grid()->SetFocusedFieldValue("delta", true);
  ASSERT_EQ(p.items.GetCount(), 4);
  EXPECT_EQ(p.items.GetItem(3)->GetName(), "delta");
  EXPECT_EQ(p.Cell(3), "delta");

  // Deleting a row deletes the item.
  p.view->SetAllowDeleting(true);
  // Focus alone is set here, with no selection, and DeleteSelection then takes the focused row.
  // Row 0 is alpha, so four items become three.
  p.Grid()->FocusCell(0, p.NameColumn());
  p.Grid()->DeleteSelection();
  EXPECT_EQ(p.items.GetCount(), 3);
  EXPECT_EQ(p.items.FindByName("alpha"), nullptr);
  EXPECT_EQ(model->rowCount(), 3);

  // A refresh keeps the current object; the view follows the rebuilt rows.
  p.Grid()->FocusCell(2, p.NameColumn());
  // After the deletion the rows are BETA, gamma and delta, so the focused row 2 is delta.
  TCoreObject* current = p.controller->GetCurrentObject();
  EXPECT_EQ(current, p.items.FindByName("delta"));
  // The new item goes to the end of the collection. Delta therefore keeps row 2 after the refresh,
  // although "aaa" would come first in a list sorted by name.
  p.items.Add("aaa");
  p.controller->Refresh();
  // Compares pointers, so the same object has to stay current, not merely one with an equal name.
  EXPECT_EQ(p.controller->GetCurrentObject(), current);
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(p.Grid()->GetView()->currentIndex().row(), 2);

  std::vector<TCoreObject*> selected;
  p.view->GetSelectedObjects(selected);
  EXPECT_EQ(selected, std::vector<TCoreObject*>({current}));  // nothing selected: the current object
}

TEST(GridPresentation, WithoutControllerShowsOnlyTheInfoPanel) {
  PresentedItems p;
  // The view is never shown in this test, so isVisible would be false for every child. isVisibleTo
  // asks whether the panel would appear if the view were shown.
  EXPECT_FALSE(p.view->GetInfoPanel()->isVisibleTo(p.view.get()));
  p.view->SetController(nullptr);
  EXPECT_TRUE(p.view->GetInfoPanel()->isVisibleTo(p.view.get()));
  EXPECT_EQ(p.view->GetInfoPanel()->GetInfoText(), "No data to display");
  p.view->SetController(p.controller.get());
  // This is the reverse of the fixture's own order of destruction: the view outlives its
  // controller and must drop both the pointer and the rows.
  p.controller.reset();  // a controller destroyed first unbinds itself
  EXPECT_EQ(p.view->GetController(), nullptr);
  // The collection still holds its three items; the model is empty because nothing supplies rows
  // to it any more.
  EXPECT_EQ(p.Grid()->GetModel()->rowCount(), 0);
}

TEST(CoreDualList, MovesObjectsBetweenTheSides) {
  TVGCollection left(kItem, true);
  TVGCollection right(kItem, true);
  for (const char* name : {"one", "two", "three"}) left.Add(name);
  auto leftController =
      CreateGuiController<TVGItemsGUIController>(&left, GetNullLocalizer(), GetNullAccepter(), false);
  auto rightController =
      CreateGuiController<TVGItemsGUIController>(&right, GetNullLocalizer(), GetNullAccepter(), false);
  std::unique_ptr<TfrmCoreDualList> dual(CreateFrame<TfrmCoreDualList>(
      nullptr, GetNullLocalizer(), leftController.get(), rightController.get(), "Left", "Right", nullptr));
  // The name is copied before Remove, because the removed item is destroyed. The other side then
  // gets a new item of the same name, not the same object. Both collections are captured by
  // reference and are declared before the dual list, so they outlive the handlers.
  const auto move = [](TVGCollection& from, TVGCollection& to) {
    return [&from, &to](TCoreObject* object) {
      const QString name = static_cast<TVGItem*>(object)->GetName();
      from.Remove(object);
      to.Add(name);
    };
  };
  dual->OnMoveToRight = move(left, right);
  dual->OnMoveToLeft = move(right, left);
  // The right side starts empty, so there is nothing to move back, while the left side has three
  // objects and a current one.
  EXPECT_FALSE(dual->buMoveToLeft->isEnabled());
  EXPECT_TRUE(dual->buMoveToRight->isEnabled());

  // Record numbers start at 1, so record 2 is "two", the item at index 1.
  leftController->GetTable()->SetRecNo(2);
  dual->buMoveToRight->click();
  EXPECT_EQ(right.GetCount(), 1);
  EXPECT_EQ(right.GetItem(0)->GetName(), "two");
  // The handler touches just the collections, so these row counts show that both grids follow
  // their collections without a refresh from the test.
  EXPECT_EQ(dual->GetLeft()->GetGrid()->GetModel()->rowCount(), 2);
  EXPECT_EQ(dual->GetRight()->GetGrid()->GetModel()->rowCount(), 1);
  EXPECT_TRUE(dual->buMoveToLeft->isEnabled());

  dual->GetRight()->OnDefaultAction(dual->GetRight());  // Enter or a double click moves back
  EXPECT_EQ(right.GetCount(), 0);
  EXPECT_EQ(left.GetCount(), 3);
  EXPECT_FALSE(dual->buMoveAllToLeft->isEnabled());
}

TEST(ColumnSorter, AdvancedSortSetsATwoColumnPriority) {
  // The data set stays empty, since the sorter works on the grid's columns and needs no rows.
  TDataSet data;
  CreateFieldOfType(&data, ftLargeint, "ID", "Id", true);
  CreateWideStringField(&data, "NAME", "Name", 20, true);
  CreateWideStringField(&data, "CITY", "City", 20, true);
  data.Open();
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->SetDataSet(&data);
  grid->BuildColumns();

  TcxGridColumnSorter sorter(GetNullLocalizer(), nullptr);
  sorter.OnDialogShown = [](TfrmCoreDualList* dual) {
    // City first, then Name descending.
    auto* available = static_cast<TVGItemsGUIController*>(dual->GetLeft()->GetController());
    // The left side lists Id, Name and City, so record 3 is City. Once City has moved, Name is
    // still record 2, and moving it leaves Id alone on that side.
    available->GetTable()->SetRecNo(3);
    dual->buMoveToRightClick();
    available->GetTable()->SetRecNo(2);
    dual->buMoveToRightClick();
    EXPECT_EQ(available->GetTable()->RecordCount(), 1);  // sorted columns leave the left side
    auto* sorting = static_cast<TSortColumnsGUIController*>(dual->GetRight()->GetController());
    TfrmcxGrid* right = dual->GetRight()->GetGrid();
    // Rows on the right stand in the order they were moved: City is row 0 and Name is row 1, so
    // this makes Name the descending one.
    right->FocusCell(1, right->FindColumnOfField("sorting"));
    // The text comes from the controller, so the test does not depend on its wording.
    right->SetFocusedFieldValue(sorting->DescendingText(), true);
  };
  // Must be set up before Execute, which blocks in the dialog's own event loop. The timer started
  // here fires inside that loop, finds the dialog and presses OK.
  WhenModal<TfmCoreDialog>([](TfmCoreDialog* dialog) { dialog->GetOkButton()->click(); });
  ASSERT_TRUE(sorter.Execute(grid.get()));

  // The result holds column indexes in order of priority, not in the order the columns stand in
  // the grid: City is first although it is the last column.
  const std::vector<int> sorted = grid->GetSortedColumns();
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(grid->GetColumn(sorted[0]).Info->Caption, "City");
  // A SortOrder of 1 is ascending and 2 is descending; an unsorted column has 0.
  EXPECT_EQ(grid->GetColumn(sorted[0]).SortOrder, 1);
  EXPECT_EQ(grid->GetColumn(sorted[1]).Info->Caption, "Name");
  EXPECT_EQ(grid->GetColumn(sorted[1]).SortOrder, 2);

  // The next run starts from the grid's order.
  sorter.LoadFromView(grid.get());
  // Loading has to give just the grid's two sorted columns, whatever the run above left in the
  // list.
  ASSERT_EQ(sorter.GetSortColumns()->GetCount(), 2);
  EXPECT_EQ(sorter.GetSortColumns()->GetItem(0)->GetName(), "City");
  EXPECT_TRUE(static_cast<TSortColumn*>(sorter.GetSortColumns()->GetItem(1))->Descending);
}

TEST(ColumnSorter, AppliesToTheFirstColumnOfACaptionAndSkipsUnknownNames) {
  TDataSet data;
  CreateWideStringField(&data, "A", "Same", 20, true);
  CreateWideStringField(&data, "B", "Same", 20, true);
  data.Open();
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->SetDataSet(&data);
  grid->BuildColumns();
  TcxGridColumnSorter sorter(GetNullLocalizer(), nullptr);
  // Entries are matched to columns by caption. "Gone" matches none and "Same" matches two, of
  // which the first takes the sort.
  sorter.GetSortColumns()->Add("Gone");
  sorter.GetSortColumns()->Add("Same");
  sorter.ApplyToView(grid.get());
  EXPECT_EQ(grid->GetColumn(0).SortOrder, 1);
  // Index 0 although "Same" is the second entry: a name that is skipped does not use up a place in
  // the priority.
  EXPECT_EQ(grid->GetColumn(0).SortIndex, 0);
  EXPECT_EQ(grid->GetColumn(1).SortOrder, 0);
}

}  // namespace
