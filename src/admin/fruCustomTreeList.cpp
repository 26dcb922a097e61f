/*
 * Adapts a QTreeWidget supplied by a descendant to the column-view interface. The descendant
 * creates its tree and then calls SetupTreeList, which configures it and routes its viewport
 * events through eventFilter here and on to the base class. AddColumn keeps FColumns and the
 * tree's header sections in step, so a column number means the same in both, and ClearColumns
 * empties both. The column records are plain pointers that this code does not delete.
 */
#include "fruCustomTreeList.h"

#include "dmImages.h"
#include "uColumnInfo.h"
#include "uRegistry.h"
#include "ucxGUIUtils.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kTreeLayoutValue = QStringLiteral("TreeLayout");

}  // namespace

TfrmCustomTreeList::TfrmCustomTreeList(QWidget* owner) : TfrmColumnView(owner) {}

// GetTreeList is virtual, so this has to run from the descendant's constructor, once the tree
// pointer is set; in the base constructor the call would reach a pure virtual function.
void TfrmCustomTreeList::SetupTreeList() {
  QTreeWidget* tree = GetTreeList();
  SetTreeListImages(tree, &GetImagesModule()->ImageList);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree->setWordWrap(true);
  tree->setTabKeyNavigation(true);
  tree->setItemDelegate(new TTreeListCellDelegate(tree));
  tree->viewport()->installEventFilter(this);
  BindControl();
}

QAbstractItemView* TfrmCustomTreeList::GetControl() const {
  return GetTreeList();
}

bool TfrmCustomTreeList::eventFilter(QObject* watched, QEvent* event) {
  QTreeWidget* tree = GetTreeList();
  if (tree && watched == tree->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Stored before the base filter calls the mouse-down handler, so that handler can already
      // read this press through GetMouseDownPoint. With the viewport at (1, 25), a press at (10,
      // 5) is kept as (11, 30).
      FMouseDown = mouse->position().toPoint() + tree->viewport()->pos();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      // Only a double click on a node's row is one.
      const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
      // Returning true ends the event here: neither the double-click handler nor the tree's own
      // handling sees it.
      if (!tree->itemAt(p)) return true;
    }
  }
  return TfrmColumnView::eventFilter(watched, event);
}

bool TfrmCustomTreeList::IsPointOnData(int x, int y) {
  QTreeWidget* tree = GetTreeList();
  // itemAt expects viewport coordinates, so the offset added for events is taken off again.
  return tree->itemAt(QPoint(x, y) - tree->viewport()->pos()) != nullptr;
}

void TfrmCustomTreeList::SelectAll() {
  QTreeWidget* tree = GetTreeList();
  tree->setUpdatesEnabled(false);
  tree->selectAll();
  tree->setUpdatesEnabled(true);
}

int TfrmCustomTreeList::GetSelectedCount() {
  QTreeWidget* tree = GetTreeList();
  return tree->topLevelItemCount() == 0 ? 0 : int(tree->selectedItems().size());
}

void TfrmCustomTreeList::SelectIndex(int index) {
  if (index < 0) return;
  QTreeWidget* tree = GetTreeList();
  // The iterator visits a parent before its children and also counts nodes in collapsed branches.
  // With root A holding B, followed by root C, index 2 selects C even while A is collapsed.
  QTreeWidgetItemIterator it(tree);
  for (int i = 0; *it && i < index; ++i) ++it;
  if (!*it) return;
  tree->clearSelection();
  tree->setCurrentItem(*it);
  (*it)->setSelected(true);
  tree->scrollToItem(*it);
  if (window()->isActiveWindow() && tree->focusPolicy() != Qt::NoFocus) tree->setFocus();
}

void TfrmCustomTreeList::RestoreLayout(const QString& key) {
  TRegistry registry;
  if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(kTreeLayoutValue)) return;
  QHeaderView* header = GetTreeList()->header();
  // Kept so that a rejected layout, or one that leaves a different number of sections than the
  // tree has columns, can be undone.
  const QByteArray before = header->saveState();
  if (!header->restoreState(registry.ReadBinaryData(kTreeLayoutValue)) ||
      header->count() != GetTreeList()->columnCount())
    header->restoreState(before);
}

void TfrmCustomTreeList::SaveLayout(const QString& key) {
  TRegistry registry;
  if (!registry.OpenKey(key, true)) return;
  registry.WriteBinaryData(kTreeLayoutValue, GetTreeList()->header()->saveState());
  registry.Flush();
}

bool TfrmCustomTreeList::GetColumnAutoWidth() {
  return GetTreeList()->header()->sectionResizeMode(0) == QHeaderView::Stretch;
}

void TfrmCustomTreeList::SetColumnAutoWidth(bool value) {
  // Remembered because the loop reaches only the sections that exist now; AddColumn applies the
  // flag to later ones.
  FColumnAutoWidth = value;
  QHeaderView* header = GetTreeList()->header();
  header->setStretchLastSection(value);
  for (int i = 0; i < header->count(); ++i)
    header->setSectionResizeMode(i, value ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void TfrmCustomTreeList::ClearColumns() {
  FColumns.clear();
  GetTreeList()->setColumnCount(0);
}

int TfrmCustomTreeList::ColumnIndexByFieldName(const QString& fieldName) {
  for (size_t i = 0; i < FColumns.size(); ++i)
    if (FColumns[i]->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

TColumnInfo* TfrmCustomTreeList::ColumnInfo(int column) const {
  return column >= 0 && column < int(FColumns.size()) ? FColumns[size_t(column)] : nullptr;
}

void TfrmCustomTreeList::AddColumn(TColumnInfo* info) {
  QTreeWidget* tree = GetTreeList();
  // Counted from FColumns, not from the tree, which may already hold a placeholder: TfrmTreeList
  // starts with one section, Band1, and its first added column takes over section 0.
  const int column = int(FColumns.size());
  FColumns.push_back(info);
  tree->setColumnCount(column + 1);
  QTreeWidgetItem* header = tree->headerItem();
  header->setText(column, info->Caption);
  header->setData(column, kColumnFieldNameRole, info->FieldName);
  tree->setColumnHidden(column, info->Hidden);
  if (info->Width > 0) tree->setColumnWidth(column, info->Width);
  // With automatic widths the new column shares the width as well.
  if (FColumnAutoWidth) tree->header()->setSectionResizeMode(column, QHeaderView::Stretch);
  AfterColumnAdded(column, info);
}

void TfrmCustomTreeList::SetShowHeaders(bool value) {
  GetTreeList()->setHeaderHidden(!value);
}

void TfrmCustomTreeList::SetGridLines(bool value) {
  GetTreeList()->setStyleSheet(value ? QStringLiteral("QTreeView::item { border: 1px solid #e0e0e0; }")
                                     : QString());
}

void TfrmCustomTreeList::FullExpand() {
  GetTreeList()->expandAll();
}

TfrmTreeList::TfrmTreeList(QWidget* owner) : TfrmCustomTreeList(owner) {
  resize(302, 222);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tlItems = new QTreeWidget(this);
  tlItems->setObjectName(QStringLiteral("tlItems"));
  tlItems->setHeaderLabels({QStringLiteral("Band1")});
  layout->addWidget(tlItems);
  SetupTreeList();
}

// Replaces the base test instead of extending it: Hidden plays no part here, although AddColumn
// still hides the section of such a column.
bool TfrmTreeList::IsColumnVisible(const TColumnInfo* info) {
  if (!info) return false;
  return info->TreeColumn;
}
