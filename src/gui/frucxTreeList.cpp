/*
 * Shows a column tree whose top-level rows are owned through wrappers, and carries a tree's
 * expanded, focused and top rows across a rebuild. AddNode makes the Qt row and its wrapper
 * together; lookups first find a QTreeWidgetItem, then search FNodes for the wrapper holding it,
 * so rows and wrappers must come and go as pairs. The saved state matches rows by key rather than
 * by pointer, because the items present at saving may be gone when it is restored.
 */
#include "frucxTreeList.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

// ---- TfrmcxTreeListNode ----

TfrmcxTreeListNode::~TfrmcxTreeListNode() {
  // Qt takes a deleted item out of its tree and deletes its child items too, so no separate
  // removal is needed.
  delete FNode;
}

QString TfrmcxTreeListNode::GetText(int column) const {
  return FNode->text(column);
}

void TfrmcxTreeListNode::SetText(int column, const QString& text) {
  FNode->setText(column, text);
}

QVariant TfrmcxTreeListNode::GetValue(int column) const {
  return FNode->data(column, Qt::EditRole);
}

void TfrmcxTreeListNode::SetValue(int column, const QVariant& value) {
  FNode->setData(column, Qt::EditRole, value);
}

// ---- TfrmcxTreeList ----

TfrmcxTreeList::TfrmcxTreeList(QWidget* owner) : TfrmBase(owner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tlItems = new QTreeWidget(this);
  tlItems->setObjectName(QStringLiteral("tlItems"));
  tlItems->setColumnCount(0);
  layout->addWidget(tlItems);
  connect(tlItems, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // A double click on a row (not its expand button) with a focused row.
    if (!item || !OnNodeDblClick) return;
    if (TfrmcxTreeListNode* focused = FocusedNode()) OnNodeDblClick(this, focused);
  });
}

TfrmcxTreeList::~TfrmcxTreeList() {
  Clear();
}

int TfrmcxTreeList::AddColumn(const QString& name, const QString& caption, int sortOrder, bool visible) {
  // The old count is the new column's index: the first call sees 0, grows the count to 1 and
  // returns 0.
  const int column = tlItems->columnCount();
  tlItems->setColumnCount(column + 1);
  tlItems->headerItem()->setText(column, caption);
  tlItems->headerItem()->setData(column, Qt::UserRole, name);
  tlItems->setColumnHidden(column, !visible);
  if (sortOrder != 0) {
    tlItems->setSortingEnabled(true);
    // Any nonzero order other than 1 sorts descending. A later column with a sort order takes over
    // the sorting.
    tlItems->sortByColumn(column, sortOrder == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  return column;
}

TfrmcxTreeListNode* TfrmcxTreeList::AddNode() {
  auto* item = new QTreeWidgetItem(tlItems);
  FNodes.push_back(std::make_unique<TfrmcxTreeListNode>(item));
  return FNodes.back().get();
}

void TfrmcxTreeList::Clear() {
  // The wrappers must go first, while their rows exist. Clearing the tree first would leave each
  // FNode dangling, and the wrapper would delete its row a second time.
  FNodes.clear();
  tlItems->clear();
}

TfrmcxTreeListNode* TfrmcxTreeList::WrapperOf(const QTreeWidgetItem* item) const {
  if (!item) return nullptr;
  for (const auto& node : FNodes)
    if (node->GetNode() == item) return node.get();
  return nullptr;
}

TfrmcxTreeListNode* TfrmcxTreeList::FocusedNode() const {
  return WrapperOf(tlItems->currentItem());
}

TfrmcxTreeListNode* TfrmcxTreeList::NodeByAbsoluteIndex(int index) const {
  // Counts depth first in the tree's current order, children of collapsed rows included, so under
  // sorting the index need not follow the order of AddNode calls. A negative or too large index
  // gives null.
  int at = 0;
  for (QTreeWidgetItemIterator it(tlItems); *it; ++it, ++at)
    if (at == index) return WrapperOf(*it);
  return nullptr;
}

// ---- TTreeListState ----

TTreeListState::TTreeListState(QTreeWidget* treeList, TKeyFunction keyFunction)
    : FTreeList(treeList), FKeyFunction(std::move(keyFunction)) {
  Save();
}

TTreeListState::~TTreeListState() {
  Restore();
}

QVariant TTreeListState::KeyOf(QTreeWidgetItem* node) const {
  if (!node) return {};
  return FKeyFunction ? FKeyFunction(node) : node->data(0, Qt::UserRole);
}

QList<QTreeWidgetItem*> TTreeListState::AllNodes() const {
  QList<QTreeWidgetItem*> nodes;
  for (QTreeWidgetItemIterator it(FTreeList); *it; ++it) nodes << *it;
  return nodes;
}

void TTreeListState::Save() {
  FExpanded.clear();
  // The item at the viewport's upper left corner is the first one in view; an empty tree gives
  // null here and so an invalid key.
  FTopKey = KeyOf(FTreeList->itemAt(0, 0));
  FFocusedKey = KeyOf(FTreeList->currentItem());
  for (QTreeWidgetItem* node : AllNodes()) {
    const QVariant key = KeyOf(node);
    if (node->isExpanded() && key.isValid()) FExpanded << key;
  }
}

void TTreeListState::Restore() {
  QTreeWidgetItem* top = nullptr;
  QTreeWidgetItem* focused = nullptr;
  for (QTreeWidgetItem* node : AllNodes()) {
    const QVariant key = KeyOf(node);
    if (!key.isValid()) continue;
    // Rows are only ever expanded here, never collapsed. If several rows share a key, all of them
    // expand, but the first one found becomes the top or focused row.
    if (FExpanded.contains(key)) node->setExpanded(true);
    if (!top && FTopKey.isValid() && key == FTopKey) top = node;
    if (!focused && FFocusedKey.isValid() && key == FFocusedKey) focused = node;
  }
  if (focused) FTreeList->setCurrentItem(focused);
  // Scrolls last, because making an item current can itself scroll the view and would move the top
  // row away again.
  if (top) FTreeList->scrollToItem(top, QAbstractItemView::PositionAtTop);
}
