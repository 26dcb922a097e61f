/*
 * Presents a flat list whose rows the user can reorder with buttons, by sorting or by dragging.
 * The actions carry the behaviour and the tool buttons merely mirror them, so enabling is decided
 * in one place, ActionListUpdate, from the focused index and the row count. The tree widget itself
 * holds the order, with no separate model to keep in step. Operations that take a row out of the
 * tree must focus it again afterwards, and changes to the rows end by updating the actions.
 */
#include "fruCoreSingleList.h"

#include <QAction>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The default action gives the button its icon, text and enabled state, and a click triggers it,
// so callers need only change the action.
QToolButton* MakeButton(QWidget* parent, const char* name, QAction* action) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  return button;
}

}  // namespace

TfrmCoreSingleList::TfrmCoreSingleList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCoreSingleList"));
  QStyle* look = style();
  aMoveItemUp = new QAction(look->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Move Up"), this);
  aMoveItemUp->setObjectName(QStringLiteral("aMoveItemUp"));
  aMoveItemDown = new QAction(look->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Move Down"), this);
  aMoveItemDown->setObjectName(QStringLiteral("aMoveItemDown"));
  aAscendingSort =
      new QAction(look->standardIcon(QStyle::SP_TitleBarShadeButton), QStringLiteral("Sort A to Z"), this);
  aAscendingSort->setObjectName(QStringLiteral("aAscendingSort"));
  aDescendingSort =
      new QAction(look->standardIcon(QStyle::SP_TitleBarUnshadeButton), QStringLiteral("Sort Z to A"), this);
  aDescendingSort->setObjectName(QStringLiteral("aDescendingSort"));
  connect(aMoveItemUp, &QAction::triggered, this, [this] { MoveItemUp(); });
  connect(aMoveItemDown, &QAction::triggered, this, [this] { MoveItemDown(); });
  connect(aAscendingSort, &QAction::triggered, this, [this] { Sort(Qt::AscendingOrder); });
  connect(aDescendingSort, &QAction::triggered, this, [this] { Sort(Qt::DescendingOrder); });

  paButtons = new QWidget(this);
  paButtons->setObjectName(QStringLiteral("paButtons"));
  buUp = MakeButton(paButtons, "buUp", aMoveItemUp);
  buDown = MakeButton(paButtons, "buDown", aMoveItemDown);
  buAscendingSort = MakeButton(paButtons, "buAscendingSort", aAscendingSort);
  buDescendingSort = MakeButton(paButtons, "buDescendingSort", aDescendingSort);
  auto* buttons = new QVBoxLayout(paButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  for (QToolButton* button : {buUp, buDown, buAscendingSort, buDescendingSort}) buttons->addWidget(button);
  buttons->addStretch();

  tlItems = new QTreeWidget(this);
  tlItems->setObjectName(QStringLiteral("tlItems"));
  tlItems->setColumnCount(1);
  tlItems->setRootIsDecorated(false);
  tlItems->setUniformRowHeights(true);
  tlItems->setSelectionMode(QAbstractItemView::SingleSelection);
  tlItems->setDragDropMode(QAbstractItemView::InternalMove);
  tlItems->setDragEnabled(true);
  tlItems->viewport()->setAcceptDrops(true);
  // Qt delivers drops on an item view to its viewport, so the filter has to sit there and not on
  // the tree.
  tlItems->viewport()->installEventFilter(this);
  FDelegate = new TTreeListCellDelegate(tlItems);
  tlItems->setItemDelegate(FDelegate);
  connect(tlItems, &QTreeWidget::currentItemChanged, this, [this] { ActionListUpdate(); });

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(paButtons);
  layout->addWidget(tlItems, 1);
  ActionListUpdate();
}

TfrmCoreSingleList::~TfrmCoreSingleList() = default;

// The list is read only in AddItem, so it must be set before the rows are added; rows already
// present keep their icons.
void TfrmCoreSingleList::SetImages(const QList<QIcon>* images) {
  FImages = images;
}

void TfrmCoreSingleList::SetColumnCaption(const QString& text) {
  tlItems->setHeaderLabels({text});
}

// Appends a row at the end. An image index outside the list, or no list at all, gives a row
// without an icon.
void TfrmCoreSingleList::AddItem(const QString& text, int imageIndex) {
  auto* item = new QTreeWidgetItem(tlItems, {text});
  // Rows are dropped between rows, never into one.
  item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
  if (FImages && imageIndex >= 0 && imageIndex < FImages->size()) item->setIcon(0, FImages->at(imageIndex));
  // A new row can enable actions without any focus change: the second row makes sorting possible,
  // and a focused last row can now move down.
  ActionListUpdate();
}

int TfrmCoreSingleList::Count() const {
  return tlItems->topLevelItemCount();
}

// An index out of range yields an empty text.
void TfrmCoreSingleList::GetItemText(int index, QString& text) const {
  const QTreeWidgetItem* item = tlItems->topLevelItem(index);
  text = item ? item->text(0) : QString();
}

// The flag is stored as well because ActionListUpdate also uses it to disable hidden sort actions.
void TfrmCoreSingleList::SetSortActionsVisible(bool visible) {
  FSortActionsVisible = visible;
  aAscendingSort->setVisible(visible);
  aDescendingSort->setVisible(visible);
  ActionListUpdate();
}

bool TfrmCoreSingleList::SortActionsVisible() const {
  return FSortActionsVisible;
}

void TfrmCoreSingleList::SetFontCallback(TFontCallback callback) {
  FDelegate->SetFontCallback(std::move(callback));
  // The tree does not know that the delegate's fonts changed, so a repaint is requested.
  tlItems->viewport()->update();
}

// Gives -1 when no row is current, which the callers treat as nothing to move.
int TfrmCoreSingleList::FocusedIndex() const {
  QTreeWidgetItem* item = tlItems->currentItem();
  return item ? tlItems->indexOfTopLevelItem(item) : -1;
}

// With three rows, index 0 allows only down, 1 allows both and 2 only up; with no focus, -1
// disables both.
void TfrmCoreSingleList::ActionListUpdate() {
  const int index = FocusedIndex();
  aMoveItemUp->setEnabled(index > 0);
  aMoveItemDown->setEnabled(index >= 0 && index < Count() - 1);
  const bool sortable = FSortActionsVisible && Count() >= 2;
  aAscendingSort->setEnabled(sortable);
  aDescendingSort->setEnabled(sortable);
}

// Expects an item that is in the tree. It updates the actions itself, since no change signal comes
// when the item is already current.
void TfrmCoreSingleList::FocusRow(QTreeWidgetItem* item) {
  tlItems->setCurrentItem(item);
  item->setSelected(true);
  ActionListUpdate();
}

void TfrmCoreSingleList::MoveItemUp() {
  const int index = FocusedIndex();
  if (index <= 0) return;
  QTreeWidgetItem* item = tlItems->takeTopLevelItem(index);
  tlItems->insertTopLevelItem(index - 1, item);
  FocusRow(item);
}

// Has three cases. With four rows, index 1 is taken out and put back at 2; for index 2 the last
// row is inserted at 2, which pushes the focused one to 3; for index 3 nothing changes.
void TfrmCoreSingleList::MoveItemDown() {
  const int index = FocusedIndex();
  if (index < 0) return;
  QTreeWidgetItem* focused = tlItems->topLevelItem(index);
  if (index < Count() - 2) {
    tlItems->takeTopLevelItem(index);
    tlItems->insertTopLevelItem(index + 1, focused);
  } else {
    // The last row goes in front of the focused one.
    QTreeWidgetItem* last = tlItems->takeTopLevelItem(Count() - 1);
    // When the focused row is itself the last, it has just been taken out and must be put back at
    // the end.
    if (last != focused)
      tlItems->insertTopLevelItem(index, last);
    else
      tlItems->addTopLevelItem(last);
  }
  FocusRow(focused);
}

void TfrmCoreSingleList::Sort(Qt::SortOrder order) {
  QTreeWidgetItem* focused = tlItems->currentItem();
  tlItems->sortItems(0, order);
  // Sorting is a single step, not a lasting mode, so later moves stay where they are put and an
  // indicator would mislead.
  tlItems->header()->setSortIndicatorShown(false);
  if (focused) FocusRow(focused);
  ActionListUpdate();
}

// Handles a drop on the viewport completely; returning true keeps the tree's own move code from
// running as well.
bool TfrmCoreSingleList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tlItems->viewport() && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    // Rows from other widgets are refused, as is a drop when there is no current row to move.
    if (drop->source() != tlItems || !tlItems->currentItem()) {
      drop->ignore();
      return true;
    }
    const QPoint point = drop->position().toPoint();
    ReorderTreeListNodeByDrag(tlItems, tlItems, point.x(), point.y());
    // The row has already been moved. Reporting a move action would make Qt's drag code delete the
    // source row afterwards.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    // The dragged row may still be current at a new index, in which case no focus signal would
    // update the actions.
    ActionListUpdate();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
