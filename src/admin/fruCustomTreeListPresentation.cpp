#include "fruCustomTreeListPresentation.h"

#include "fruCustomTreeList.h"
#include "uGUIController.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <iterator>
#include <vector>

namespace {

// The node an index of the tree's model stands for, found by its row path from the top.
QTreeWidgetItem* NodeOfIndex(QTreeWidget* tree, const QModelIndex& index) {
  if (!index.isValid()) return nullptr;
  std::vector<int> rows;
  for (QModelIndex at = index; at.isValid(); at = at.parent()) rows.push_back(at.row());
  QTreeWidgetItem* node = tree->topLevelItem(rows.back());
  for (auto row = std::next(rows.rbegin()); node && row != rows.rend(); ++row) node = node->child(*row);
  return node;
}

}  // namespace

TfrmCustomTreeListPresentation::TfrmCustomTreeListPresentation(QWidget* owner) : TfrmColumnPresentation(owner) {}

TfrmCustomTreeListPresentation::~TfrmCustomTreeListPresentation() {
  // The tree goes after this frame's part of the object: its last signals (removals, focus) must
  // not reach the hooks.
  if (!GetView()) return;
  GetTree()->model()->disconnect(this);
  GetTree()->disconnect(this);
}

void TfrmCustomTreeListPresentation::NotifyNodeDeleted(QTreeWidgetItem* node) {
  for (int i = node->childCount() - 1; i >= 0; --i) NotifyNodeDeleted(node->child(i));
  NodeDeleted(node);
}

TfrmCustomTreeList* TfrmCustomTreeListPresentation::GetTreeView() const {
  return static_cast<TfrmCustomTreeList*>(GetView());
}

QTreeWidget* TfrmCustomTreeListPresentation::GetTree() const {
  return GetTreeView()->GetTreeList();
}

void TfrmCustomTreeListPresentation::BindView() {
  TfrmColumnPresentation::BindView();
  QTreeWidget* tree = GetTree();
  connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
    FocusedNodeChanged(current);
    if (OnFocusedObjectChanged) OnFocusedObjectChanged(this);
  });
  connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
    NodeCollapsing(node);
    NodeCollapsed(node);
  });
  connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    NodeExpanding(node);
    NodeExpanded(node);
  });
  // Nodes leave the tree one by one (a deleted node takes its branch along without further
  // signals) or all at once (clear resets the model).
  QAbstractItemModel* model = tree->model();
  connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this, tree](const QModelIndex& parent, int first, int last) {
            QTreeWidgetItem* parentNode = NodeOfIndex(tree, parent);
            if (parent.isValid() && !parentNode) return;
            for (int row = last; row >= first; --row) {
              QTreeWidgetItem* node = parentNode ? parentNode->child(row) : tree->topLevelItem(row);
              if (node) NotifyNodeDeleted(node);
            }
          });
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this, tree] {
    for (int row = tree->topLevelItemCount() - 1; row >= 0; --row) NotifyNodeDeleted(tree->topLevelItem(row));
  });
  // A click on a column header sorts the nodes by it; until then they stand in the list's order.
  tree->header()->setSortIndicator(-1, Qt::AscendingOrder);
  tree->header()->setSortIndicatorShown(true);
  tree->header()->setSectionsClickable(true);
  connect(tree->header(), &QHeaderView::sectionClicked, this, [tree](int column) {
    QHeaderView* header = tree->header();
    tree->sortItems(column, header->sortIndicatorSection() == column ? header->sortIndicatorOrder() : Qt::AscendingOrder);
  });
}

void TfrmCustomTreeListPresentation::AfterListAssigned() {
  TfrmColumnPresentation::AfterListAssigned();
  const bool columns = GetTree()->columnCount() > 1;
  GetTreeView()->SetShowHeaders(columns);
  GetTreeView()->SetGridLines(columns);
}

void TfrmCustomTreeListPresentation::GetSelectedObjects(std::vector<TVGObject*>& objects) {
  objects.clear();
  if (GetSelectedCount() == 1) {
    if (TVGObject* object = GetSelectedObject()) objects.push_back(object);
    return;
  }
  if (!GetController() || GetTreeView()->ColumnIndexByFieldName(GetController()->GetNameField()->FieldName()) < 0)
    return;
  // In node order: the tree's own order, not the order of selection.
  for (QTreeWidgetItemIterator it(GetTree(), QTreeWidgetItemIterator::Selected); *it; ++it)
    if (TVGObject* object = GetNodeObject(*it)) objects.push_back(object);
}

TVGObject* TfrmCustomTreeListPresentation::ObjectAt(int x, int y) {
  QTreeWidget* tree = GetTree();
  return GetNodeObject(tree->itemAt(QPoint(x, y) - tree->viewport()->pos()));
}
