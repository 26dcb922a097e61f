// The view frames of object-list presentations, offscreen: the grid's 64-bit integer check, the
// tree view's columns (only tree columns), selection by index, and the layouts stored in a
// throwaway settings folder (the grid restores only with the SaveColumns option on).

#include <gtest/gtest.h>

#include "../gui/GuiTestSupport.h"
#include "fruCustomTreeList.h"
#include "fruGrid.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// The settings go to a folder of the test's own while it lives.
class ScopedConfigFolder {
 public:
  ScopedConfigFolder() : FFormer(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8()); }
  ~ScopedConfigFolder() { qputenv("XDG_CONFIG_HOME", FFormer); }

 private:
  QTemporaryDir FDir;
  QByteArray FFormer;
};

TColumnInfo* Column(std::vector<std::unique_ptr<TColumnInfo>>& infos, const QString& field, bool object = false,
                    bool hidden = false) {
  infos.push_back(std::make_unique<TColumnInfo>());
  TColumnInfo* info = infos.back().get();
  info->FieldName = field;
  info->Caption = field;
  info->ObjectColumn = object;
  // Metadata controllers mark their name, comment and owner columns for trees.
  info->TreeColumn = object || field == QLatin1String("Comment") || field == QLatin1String("Owner");
  info->Hidden = hidden;
  info->Width = 80;
  return info;
}

TEST(ListViewFramesTest, TheGridRefusesIntegersBeyondSixtyFourBits) {
  std::unique_ptr<TfrmGrid> grid(CreateFrame<TfrmGrid>());
  ASSERT_TRUE(grid->GetGridFrame()->OnValidateValue);
  struct Case {
    const char* Text;
    bool Error;
  };
  for (const Case& c : {Case{"9223372036854775807", false}, Case{"-9223372036854775808", false},
                        Case{"9223372036854775808", true}, Case{"-9223372036854775809", true},
                        Case{"12", false}, Case{"1e3", true}}) {
    SCOPED_TRACE(c.Text);
    QVariant value;
    QString errorText;
    bool error = false;
    grid->GetGridFrame()->OnValidateValue(QString::fromLatin1(c.Text), value, errorText, error);
    EXPECT_EQ(error, c.Error);
    if (c.Error) {
      EXPECT_EQ(errorText, "Invalid integer value");
    } else {
      EXPECT_EQ(value.toLongLong(), QString::fromLatin1(c.Text).toLongLong());
    }
  }
  // Every column info that is not hidden is the grid's to show.
  TColumnInfo hidden;
  hidden.Hidden = true;
  EXPECT_TRUE(grid->IsColumnVisible(&hidden));
}

TEST(ListViewFramesTest, TheTreeViewShowsTreeColumnsAndSelectsByIndex) {
  std::unique_ptr<TfrmTreeList> view(CreateFrame<TfrmTreeList>());
  std::vector<std::unique_ptr<TColumnInfo>> infos;
  const std::vector<TColumnInfo*> columns = {Column(infos, "Name", true), Column(infos, "FieldCount"),
                                             Column(infos, "Comment"), Column(infos, "Owner"),
                                             Column(infos, "Object", false, true)};
  int builds = 0;
  view->OnBuildColumns = [&] {
    ++builds;
    for (TColumnInfo* info : columns)
      if (view->IsColumnVisible(info)) view->AddColumn(info);
  };
  view->RebuildColumns();
  view->RebuildColumns();
  EXPECT_EQ(builds, 2);
  QTreeWidget* tree = view->GetTreeList();
  ASSERT_EQ(tree->columnCount(), 3);
  EXPECT_EQ(tree->headerItem()->text(0), "Name");
  EXPECT_EQ(tree->headerItem()->text(1), "Comment");
  EXPECT_EQ(view->ColumnIndexByFieldName("owner"), 2);
  EXPECT_EQ(view->ColumnIndexByFieldName("FieldCount"), -1);

  EXPECT_EQ(view->GetSelectedCount(), 0);
  auto* a = new QTreeWidgetItem(tree, QStringList{"a", "first"});
  new QTreeWidgetItem(a, QStringList{"a1"});
  new QTreeWidgetItem(tree, QStringList{"b"});
  tree->expandAll();
  view->SelectIndex(1);
  EXPECT_EQ(tree->currentItem()->text(0), "a1");
  EXPECT_EQ(view->GetSelectedCount(), 1);
  // One beyond the last node, or negative: nothing changes.
  view->SelectIndex(3);
  view->SelectIndex(-1);
  EXPECT_EQ(tree->currentItem()->text(0), "a1");
  view->SelectAll();
  EXPECT_EQ(view->GetSelectedCount(), 3);
  view->resize(300, 200);
  view->show();
  EXPECT_TRUE(SaveGrab(view.get(), "TreeListView"));
  // A point below the last row is not on data.
  EXPECT_FALSE(view->IsPointOnData(5, 190));
}

TEST(ListViewFramesTest, LayoutsAreStoredAndTheGridRestoresOnlyWhenAsked) {
  ScopedConfigFolder folder;
  std::unique_ptr<TfrmTreeList> view(CreateFrame<TfrmTreeList>());
  std::vector<std::unique_ptr<TColumnInfo>> infos;
  view->AddColumn(Column(infos, "Name", true));
  view->AddColumn(Column(infos, "Comment"));
  view->GetTreeList()->setColumnWidth(0, 140);
  view->SaveLayout("Windows\\Frames\\Test\\Tree");
  view->GetTreeList()->setColumnWidth(0, 60);
  view->RestoreLayout("Windows\\Frames\\Test\\Tree");
  EXPECT_EQ(view->GetTreeList()->columnWidth(0), 140);

  // Without the SaveColumns option (no settings here) the grid stores but does not restore.
  std::unique_ptr<TfrmGrid> grid(CreateFrame<TfrmGrid>());
  QHeaderView* header = grid->GetGridFrame()->GetView()->horizontalHeader();
  const QByteArray before = header->saveState();
  grid->SaveLayout("Windows\\Frames\\Test\\Grid");
  grid->RestoreLayout("Windows\\Frames\\Test\\Grid");
  EXPECT_EQ(header->saveState(), before);
}

TEST(ListViewFramesTest, TheGridGroupsRowsAndARecordFollowsItsNewGroup) {
  TDataSet table;
  CreateWideStringField(&table, "Schema", "Schema", 50, true);
  CreateWideStringField(&table, "Name", "Name", 50, true);
  table.Open();
  for (const auto& [schema, name] : {std::pair{"s2", "c"}, std::pair{"s1", "a"}, std::pair{"s1", "b"}}) {
    table.Append();
    table.FieldByName("Schema")->SetAsString(schema);
    table.FieldByName("Name")->SetAsString(name);
    table.Post();
  }
  std::unique_ptr<TfrmGrid> grid(CreateFrame<TfrmGrid>());
  std::vector<std::unique_ptr<TColumnInfo>> infos;
  TColumnInfo* schema = Column(infos, "Schema");
  schema->Grouped = true;
  grid->SetDataSet(&table);
  grid->AddColumn(schema);
  grid->AddColumn(Column(infos, "Name", true));
  QAbstractItemModel* model = grid->GetGridFrame()->GetView()->model();
  const auto rows = [&] {
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
      texts << (grid->GetGridFrame()->IsGroupRow(row) ? QStringLiteral("[%1]").arg(row)
                                                      : grid->GetCellValue(row, "Name").toString());
    return texts;
  };
  ASSERT_TRUE(grid->IsGrouped());
  EXPECT_EQ(grid->GetGroupRowCount(), 2);
  EXPECT_EQ(rows(), QStringList({"[0]", "a", "b", "[3]", "c"}));
  EXPECT_FALSE(grid->GetCellValue(0, "Name").isValid() && !grid->GetCellValue(0, "Name").isNull());

  // A record moved to the other schema moves to that group (in the dataset's order there).
  table.SetRecNo(1);
  table.Edit();
  table.FieldByName("Schema")->SetAsString("s1");
  table.Post();
  EXPECT_EQ(grid->GetGroupRowCount(), 1);
  EXPECT_EQ(rows(), QStringList({"[0]", "c", "a", "b"}));

  grid->FullCollapse();
  EXPECT_EQ(model->rowCount(), 1);
  grid->FullExpand();
  EXPECT_EQ(model->rowCount(), 4);
  // The empty text shows only without rows.
  grid->SetEmptyText("<No names>");
  EXPECT_FALSE(grid->GetGridFrame()->IsEmptyTextShown());
  table.Close();
  EXPECT_TRUE(grid->GetGridFrame()->IsEmptyTextShown());
}

}  // namespace
