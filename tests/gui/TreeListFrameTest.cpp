// The tree-list frame's rows through their wrappers, and the saved state of a tree coming back
// after the tree was rebuilt.
#include "fruBase.h"
#include "frucxTreeList.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

// Nodes are handled through wrappers that AddNode() returns. The test checks that the frame gives
// back the same wrapper for a row by index, by focus and on a double click.
TEST(TreeListFrame, RowsThroughWrappersAndTheDoubleClick) {
  std::unique_ptr<TfrmcxTreeList> frame(CreateFrame<TfrmcxTreeList>());
  frame->AddColumn("Name", "Name");
  // The last argument creates the column hidden.
  frame->AddColumn("Rows", "Rows", 0, false);
  EXPECT_TRUE(frame->TreeList()->isColumnHidden(1));
  TfrmcxTreeListNode* orders = frame->AddNode();
  orders->SetText(0, "ORDERS");
  orders->SetValue(1, 1200);
  TfrmcxTreeListNode* items = frame->AddNode();
  items->SetText(0, "ITEMS");
  EXPECT_EQ(frame->NodeCount(), 2);
  EXPECT_EQ(frame->NodeByAbsoluteIndex(1), items);
  EXPECT_EQ(orders->GetValue(1).toInt(), 1200);

  TfrmcxTreeListNode* clicked = nullptr;
  frame->OnNodeDblClick = [&](TfrmcxTreeList*, TfrmcxTreeListNode* node) { clicked = node; };
  frame->TreeList()->setCurrentItem(items->GetNode());
  EXPECT_EQ(frame->FocusedNode(), items);
  emit frame->TreeList()->itemDoubleClicked(items->GetNode(), 0);
  EXPECT_EQ(clicked, items);
  frame->Clear();
  EXPECT_EQ(frame->NodeCount(), 0);
  EXPECT_EQ(frame->TreeList()->topLevelItemCount(), 0);
}

TEST(TreeListState, ExpandedAndFocusedRowsComeBackByKey) {
  QTreeWidget tree;
  const auto build = [&] {
    tree.clear();
    for (const char* schema : {"HR", "SALES", "STOCK"}) {
      // The rebuild deletes all the items, so a saved state cannot rely on item pointers. The
      // schema name under Qt::UserRole is the key that identifies a row afterwards.
      auto* node = new QTreeWidgetItem(&tree, QStringList{QString::fromLatin1(schema)});
      node->setData(0, Qt::UserRole, QString::fromLatin1(schema));
      new QTreeWidgetItem(node, QStringList{QStringLiteral("table")});
    }
  };
  build();
  tree.topLevelItem(1)->setExpanded(true);
  tree.setCurrentItem(tree.topLevelItem(2));
  {
    // The state is taken here and put back when the object goes out of scope, so the rebuild must
    // happen inside this block. Until then the new rows are collapsed.
    TTreeListState state(&tree);
    build();
    EXPECT_FALSE(tree.topLevelItem(1)->isExpanded());
  }
  EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
  EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
  EXPECT_EQ(tree.currentItem(), tree.topLevelItem(2));
}
