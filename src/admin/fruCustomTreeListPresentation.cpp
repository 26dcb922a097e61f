#include "fruCustomTreeListPresentation.h"

#include "fruCustomTreeList.h"
#include "uGUIController.h"

#include <QHeaderView>
#include <QTreeWidget>

TfrmCustomTreeListPresentation::TfrmCustomTreeListPresentation(QWidget* owner) : TfrmColumnPresentation(owner) {}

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
  connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { NodeCollapsed(node); });
  connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { NodeExpanded(node); });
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
