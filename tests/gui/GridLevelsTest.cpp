// Detail levels and the default band of the data grid frame: a level shows the detail rows of the
// master's current record on a tab below the view and passes its keys to the frame's events.
#include "frucxGrid.h"
#include "uDatasetUtils.h"
#include "uException.h"

#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

struct Shop {
  TDataSet customers;
  TDataSet orders;
  TDataSet notes;
  Shop() {
    CreateFieldOfType(&customers, ftLargeint, "ID", "Id", true);
    CreateWideStringField(&customers, "NAME", "Name", 20, true);
    customers.Open();
    for (const auto& [id, name] : {std::pair{1, "Ann"}, {2, "Bob"}, {3, "Cy"}}) Append(customers, {id, name});
    CreateFieldOfType(&orders, ftLargeint, "ORDER_ID", "Order", true);
    CreateFieldOfType(&orders, ftLargeint, "CUST_ID", "Customer", true);
    orders.Open();
    for (const auto& [order, customer] : {std::pair{10, 1}, {11, 2}, {12, 1}, {13, 2}, {14, 2}})
      Append(orders, {order, customer});
    CreateFieldOfType(&notes, ftLargeint, "CUST_ID", "Customer", true);
    notes.Open();
  }
  static void Append(TDataSet& data, const QVariantList& values) {
    data.Append();
    for (int i = 0; i < values.size(); ++i) SetFieldValue(data.Fields(i), values[i]);
    data.Post();
  }
};

QStringList Column(TfrmcxGrid* grid, const char* field) {
  QStringList values;
  const int column = grid->FindColumnOfField(field);
  for (int row = 0; row < grid->GetModel()->rowCount(); ++row)
    values << grid->GetModel()->CellText(row, column);
  return values;
}

TEST(GridLevels, ADetailLevelShowsTheRowsOfTheCurrentMasterRecord) {
  Shop shop;
  shop.customers.First();
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->SetDataSet(&shop.customers);
  grid->BuildColumns();
  TfrmcxGrid* orders = grid->AddDetailLevel(&shop.orders, "Orders", "ID", "ORDER_ID", "CUST_ID");
  ASSERT_TRUE(grid->HasDetailLevel(&shop.orders));
  EXPECT_EQ(grid->GetDetailLevelCaption(0), "&1 Orders (CUST_ID)");
  EXPECT_EQ(Column(orders, "ORDER_ID"), QStringList({"10", "12"}));

  shop.customers.SetRecNo(2);
  EXPECT_EQ(Column(orders, "ORDER_ID"), QStringList({"11", "13", "14"}));
  shop.customers.SetRecNo(3);
  EXPECT_TRUE(Column(orders, "ORDER_ID").isEmpty());
  shop.customers.SetRecNo(2);
  Shop::Append(shop.orders, {15, 2});  // a new detail row of the current master shows at once
  EXPECT_EQ(Column(orders, "ORDER_ID"), QStringList({"11", "13", "14", "15"}));

  // The level's keys reach the frame's own events.
  TfrmcxGrid* escaped = nullptr;
  grid->OnEscapeKey = [&escaped](TfrmcxGrid* frame) { escaped = frame; };
  orders->HandleViewKey(Qt::Key_Escape);
  EXPECT_EQ(escaped, grid.get());

  // Tabs: with one level only when always shown, with two always.
  EXPECT_TRUE(grid->GetDetailTabsVisible());
  grid->SetAlwaysShowDetailTabs(false);
  EXPECT_FALSE(grid->GetDetailTabsVisible());
  grid->AddDetailLevel(&shop.notes, "Notes", "ID", "", "CUST_ID");
  EXPECT_EQ(grid->GetDetailLevelCaption(1), "&2 Notes (CUST_ID)");
  EXPECT_TRUE(grid->GetDetailTabsVisible());

  grid->RemoveDetailLevel(&shop.orders);
  EXPECT_FALSE(grid->HasDetailLevel(&shop.orders));
  EXPECT_EQ(grid->GetDetailLevelCount(), 1);
  try {
    grid->RemoveDetailLevel(&shop.orders);
    FAIL() << "no error for a dataset without a level";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "There is no level.");
  }
}

TEST(GridLevels, TheDefaultBandIsMadeOnce) {
  Shop shop;
  std::unique_ptr<TfrmcxGrid> grid(CreateFrame<TfrmcxGrid>());
  grid->SetDataSet(&shop.customers);
  grid->BuildColumns();  // band 0 made as the default band
  ASSERT_TRUE(grid->HasDefaultBand());
  try {
    grid->CreateDefaultBand();
    FAIL() << "no error for a second default band";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Default band already exists.");
  }
  EXPECT_EQ(grid->GetBandCount(), 1);
  grid->ClearBands();
  EXPECT_FALSE(grid->HasDefaultBand());
  grid->BuildColumns();
  EXPECT_EQ(grid->GetBandCount(), 1);
}

}  // namespace
