/*
 * Moves items between two tree widgets by rebuilding them: a move makes a new item from the old
 * one's text, icon and column 0 roles, adds it to the other list and deletes the old one. Buttons,
 * double clicks, Space and drops across the lists end in MoveToSelected or MoveToAvailable; the
 * event filter takes the keys and drags before the views see them. While FUpdateCount is above
 * zero, captions and OnChange are held back, so both moves close their bracket before they call
 * Changed. Relayout places the children by hand, without a QLayout.
 */
#include "vgDualList.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <climits>

namespace {

// All three roles live on column 0 and must be copied in each move, since the item itself does not
// travel.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

int KeyOf(const QTreeWidgetItem* item) {
  return item->data(0, kKeyRole).toInt();
}

// One or two arrow heads pointing right or left, in the window text colour; the icon engine greys
// them for a disabled button.
QIcon ArrowGlyph(bool right, bool twice) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QApplication::palette().color(QPalette::WindowText));
  const auto head = [&](double x) {
    QPainterPath path;
    if (right) {
      path.moveTo(x, 3);
      path.lineTo(x + 5, 8);
      path.lineTo(x, 13);
    } else {
      path.moveTo(x + 5, 3);
      path.lineTo(x, 8);
      path.lineTo(x + 5, 13);
    }
    path.closeSubpath();
    painter.drawPath(path);
  };
  // Each head is 5 wide, so a pair covers 2.5 to 7.5 and 8.5 to 13.5 and a single one 5.5 to 10.5,
  // all centred on 8 in the 16 pixel square.
  if (twice) {
    head(2.5);
    head(8.5);
  } else {
    head(5.5);
  }
  return QIcon(pixmap);
}

// Selected items on the light highlight colour in the focused list, on a grey in the other.
class TDualListDelegate : public QStyledItemDelegate {
 public:
  // Holds a pointer to the control's flag, not a copy, so a change of the flag takes effect at the
  // next paint.
  TDualListDelegate(QTreeWidget* list, const bool* customDraw)
      : QStyledItemDelegate(list), FList(list), FCustomDraw(customDraw) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!*FCustomDraw) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem item(option);
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette palette = FList->palette();
    QColor background = palette.color(QPalette::Base);
    if (selected) {
      if (FList->hasFocus()) {
        const QColor highlight = palette.color(QPalette::Highlight);
        // Mixes 35% highlight with 65% white: a channel of 0.2 becomes 0.07 + 0.65 = 0.72, and
        // none falls below 0.65, so the normal text colour stays readable.
        background = QColor::fromRgbF(0.35 * highlight.redF() + 0.65, 0.35 * highlight.greenF() + 0.65,
                                      0.35 * highlight.blueF() + 0.65);
      } else {
        background = QColor(0xd4, 0xd0, 0xc8);
      }
    }
    painter->fillRect(item.rect, background);
    // With the selected state left on, the base class would paint its own highlight over the
    // background just filled and switch to the highlighted text colour.
    item.state &= ~QStyle::State_Selected;
    item.palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    item.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, item, index);
  }

 private:
  QTreeWidget* FList;
  const bool* FCustomDraw;
};

}  // namespace

TExtraDualList::TExtraDualList(QWidget* owner) : QWidget(owner) {
  setObjectName(QStringLiteral("dlObjects"));
  FLeft = MakeList(QStringLiteral("lvAvailable"));
  FRight = MakeList(QStringLiteral("lvSelected"));
  static const char* const kHints[4] = {"Add all", "Add selected", "Remove selected", "Remove all"};
  // The tag is the button's index in FButtons, its TdlVisibleBtn value and the case in
  // ButtonClick, so the three must keep the same order. Tags 0 and 1 point right; 0 and 3, the
  // "all" buttons, get the double arrow.
  for (int tag = 0; tag < 4; ++tag) {
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("btn%1").arg(tag));
    button->setToolTip(QString::fromLatin1(kHints[tag]));
    button->setIcon(ArrowGlyph(tag < 2, tag == 0 || tag == 3));
    button->setFixedWidth(23);
    connect(button, &QPushButton::clicked, this, [this, tag] { ButtonClick(tag); });
    FButtons[tag] = button;
  }
  // Sizing leads to Relayout, which uses both lists and all four buttons, so it comes after they
  // are made.
  resize(200, 200);
  UpdateCaptions();
  UpdateButtons();
}

TExtraDualList::~TExtraDualList() = default;

QTreeWidget* TExtraDualList::MakeList(const QString& name) {
  auto* list = new QTreeWidget(this);
  list->setObjectName(name);
  list->setColumnCount(1);
  list->setRootIsDecorated(false);
  list->setSortingEnabled(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setStretchLastSection(true);
  list->header()->setSectionsMovable(false);
  list->setDragEnabled(true);
  list->setAcceptDrops(true);
  list->setDragDropMode(QAbstractItemView::DragDrop);
  list->setDefaultDropAction(Qt::MoveAction);
  list->setItemDelegate(new TDualListDelegate(list, &FCustomDraw));
  // Key presses arrive at the list itself but drag and drop events at its viewport, so the filter
  // has to sit on both.
  list->installEventFilter(this);
  list->viewport()->installEventFilter(this);
  connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem*, int) {
    if (list == FLeft)
      MoveToSelected(false);
    else
      MoveToAvailable(false);
  });
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  return list;
}

// Builds an item that belongs to no list yet; the caller must add it to one, which then owns it.
// The image index is stored even when FImages has no icon for it, so that a later SetImages can
// still find the picture.
QTreeWidgetItem* TExtraDualList::NewItem(const QString& text, int imageIndex, quintptr data, int key) {
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setData(0, kKeyRole, key);
  item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
  item->setData(0, kImageRole, imageIndex);
  if (FImages && imageIndex >= 0 && imageIndex < FImages->size()) item->setIcon(0, FImages->at(imageIndex));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  return item;
}

// Appends without looking at the key. MoveToAvailable finds its insertion point by scanning for a
// greater key, so callers should add in ascending key order for that place to be right.
QTreeWidgetItem* TExtraDualList::AddAvailable(const QString& text, int imageIndex, quintptr data, int key) {
  QTreeWidgetItem* item = NewItem(text, imageIndex, data, key);
  FLeft->addTopLevelItem(item);
  UpdateCaptions();
  Changed();
  return item;
}

QTreeWidgetItem* TExtraDualList::AddSelected(const QString& text, int imageIndex, quintptr data, int key) {
  QTreeWidgetItem* item = NewItem(text, imageIndex, data, key);
  FRight->addTopLevelItem(item);
  UpdateCaptions();
  Changed();
  return item;
}

// The index must lie in 0 to GetSelectedCount() - 1, because topLevelItem returns null outside
// that range and the result is used unchecked. The same holds for the other getters that take an
// index.
quintptr TExtraDualList::GetSelectedData(int index) const {
  return quintptr(FRight->topLevelItem(index)->data(0, kDataRole).toULongLong());
}

QString TExtraDualList::GetSelectedText(int index) const {
  return FRight->topLevelItem(index)->text(0);
}

int TExtraDualList::GetSelectedKey(int index) const {
  return KeyOf(FRight->topLevelItem(index));
}

int TExtraDualList::GetSelectedCount() const {
  return FRight->topLevelItemCount();
}

int TExtraDualList::GetAvailableCount() const {
  return FLeft->topLevelItemCount();
}

QString TExtraDualList::GetAvailableText(int index) const {
  return FLeft->topLevelItem(index)->text(0);
}

int TExtraDualList::GetAvailableKey(int index) const {
  return KeyOf(FLeft->topLevelItem(index));
}

void TExtraDualList::Clear() {
  FLeft->clear();
  FRight->clear();
  UpdateCaptions();
  Changed();
}

// Brackets nest: only the outermost pair switches repainting off and on.
void TExtraDualList::BeginUpdate() {
  if (FUpdateCount++ == 0) {
    FLeft->setUpdatesEnabled(false);
    FRight->setUpdatesEnabled(false);
  }
}

// A call without a matching BeginUpdate leaves the counter at zero. OnChange is not called here,
// so changes made inside a bracket are reported only if Changed runs after it closes.
void TExtraDualList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) {
    FLeft->setUpdatesEnabled(true);
    FRight->setUpdatesEnabled(true);
  }
  UpdateCaptions();
}

// Buttons are refreshed even inside a bracket; only the callback waits for the counter to be zero.
void TExtraDualList::Changed() {
  UpdateButtons();
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

// Works in two passes: copies of all the moving items are appended on the right first, then the
// originals are deleted. During OnAddItem and OnItemAdded the originals therefore still stand in
// the left list. With nothing to move it returns before any callback.
void TExtraDualList::MoveToSelected(bool all) {
  QList<QTreeWidgetItem*> moving;
  for (int i = 0; i < FLeft->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = FLeft->topLevelItem(i);
    if (all || item->isSelected()) moving << item;
  }
  if (moving.isEmpty()) return;
  BeginUpdate();
  QTreeWidgetItem* firstAdded = nullptr;
  int lastDeleted = -1;
  try {
    for (QTreeWidgetItem* item : moving) {
      QString text = item->text(0);
      if (OnAddItem) OnAddItem(this, text);
      QTreeWidgetItem* added = NewItem(text, item->data(0, kImageRole).toInt(),
                                       quintptr(item->data(0, kDataRole).toULongLong()), KeyOf(item));
      // Copying the icon keeps one that was set on the item directly and does not come from
      // FImages.
      added->setIcon(0, item->icon(0));
      FRight->addTopLevelItem(added);
      if (!firstAdded) firstAdded = added;
      if (OnItemAdded) OnItemAdded(this);
    }
    // Deleting from the back leaves lastDeleted at the topmost removed row. With rows 1 and 3 of
    // five moved, it goes 3, then 1, and the focus lands on row 1 of the remaining three, the
    // former row 2.
    for (qsizetype i = moving.size() - 1; i >= 0; --i) {
      lastDeleted = FLeft->indexOfTopLevelItem(moving[i]);
      delete moving[i];
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  if (!all) {
    FLeft->clearSelection();
    const int count = FLeft->topLevelItemCount();
    if (count > 0) {
      QTreeWidgetItem* focus = FLeft->topLevelItem(std::min(lastDeleted, count - 1));
      // NoUpdate moves only the focus, so nothing on the left is selected after the move.
      FLeft->setCurrentItem(focus, 0, QItemSelectionModel::NoUpdate);
    }
  }
  FRight->clearSelection();
  FRight->setCurrentItem(firstAdded);
  firstAdded->setSelected(true);
  EndUpdate();
  Changed();
}

// Unlike MoveToSelected, this handles one item at a time: find its place, ask OnRemoveItem,
// insert, delete the original, report. An item refused through addToLeft is still deleted from the
// right list.
void TExtraDualList::MoveToAvailable(bool all) {
  const auto candidates = [this, all] {
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < FRight->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = FRight->topLevelItem(i);
      if (all || item->isSelected()) items << item;
    }
    return items;
  };
  QList<QTreeWidgetItem*> moving = candidates();
  if (moving.isEmpty()) return;
  BeginUpdate();
  QTreeWidgetItem* firstInserted = nullptr;
  int focusIndex = -1;
  try {
    // Smallest key first: each item goes back before the first available item with a greater key,
    // so the left list returns to key order.
    std::stable_sort(moving.begin(), moving.end(),
                     [](QTreeWidgetItem* a, QTreeWidgetItem* b) { return KeyOf(a) < KeyOf(b); });
    for (QTreeWidgetItem* item : moving) {
      const int key = KeyOf(item);
      // Without a greater key the item goes to the end. With keys 0, 3, 5 on the left, key 4 stops
      // at 5 and gets index 2; an equal key goes after the ones already there.
      int index = FLeft->topLevelItemCount();
      for (int i = 0; i < FLeft->topLevelItemCount(); ++i)
        if (KeyOf(FLeft->topLevelItem(i)) > key) {
          index = i;
          break;
        }
      QString text = item->text(0);
      bool addToLeft = true;
      if (OnRemoveItem) OnRemoveItem(this, text, addToLeft);
      if (addToLeft) {
        QTreeWidgetItem* inserted = NewItem(text, item->data(0, kImageRole).toInt(),
                                            quintptr(item->data(0, kDataRole).toULongLong()), key);
        inserted->setIcon(0, item->icon(0));
        FLeft->insertTopLevelItem(index, inserted);
        if (!firstInserted) firstInserted = inserted;
      }
      const int rightIndex = FRight->indexOfTopLevelItem(item);
      delete item;
      // Ends as the row of the item removed last, which is the one with the greatest key. If rows
      // 0 (key 7) and 2 (key 5) leave, row 2 goes first, then row 0, and the new row 0 gets the
      // focus.
      if (!all) focusIndex = rightIndex;
      if (OnItemRemoved) OnItemRemoved(this);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  FRight->clearSelection();
  const int rightCount = FRight->topLevelItemCount();
  if (rightCount > 0) {
    QTreeWidgetItem* focus =
        FRight->topLevelItem(focusIndex >= 0 && focusIndex < rightCount ? focusIndex : rightCount - 1);
    // The neighbour is selected as well as focused, so repeating the command removes the next
    // item.
    FRight->setCurrentItem(focus);
    focus->setSelected(true);
  }
  if (firstInserted) {
    FLeft->clearSelection();
    FLeft->setCurrentItem(firstInserted);
    firstInserted->setSelected(true);
  }
  EndUpdate();
  Changed();
}

// Acts on the current item, whatever else is selected, and does nothing at either end of the list.
// takeTopLevelItem detaches without deleting, so the same item, with its data, goes back in at the
// target row.
void TExtraDualList::MoveFocusedSelected(int delta) {
  QTreeWidgetItem* item = FRight->currentItem();
  if (!item) return;
  const int from = FRight->indexOfTopLevelItem(item);
  const int to = from + delta;
  if (to < 0 || to >= FRight->topLevelItemCount()) return;
  FRight->takeTopLevelItem(from);
  FRight->insertTopLevelItem(to, item);
  FRight->clearSelection();
  FRight->setCurrentItem(item);
  item->setSelected(true);
  Changed();
}

// Moves across the lists ignore the row, as their place follows from the key or is the end. Other
// pairs, such as left onto left or a null source, match no branch and do nothing.
void TExtraDualList::DropItems(QTreeWidget* source, QTreeWidget* target, int row) {
  if (source == FRight && target == FLeft) {
    MoveToAvailable(false);
  } else if (source == FLeft && target == FRight) {
    MoveToSelected(false);
  } else if (source == FRight && target == FRight && FAllowReorder) {
    QList<QTreeWidgetItem*> moving;
    for (int i = 0; i < FRight->topLevelItemCount(); ++i)
      if (FRight->topLevelItem(i)->isSelected()) moving << FRight->topLevelItem(i);
    if (moving.isEmpty()) return;
    QTreeWidgetItem* before =
        row >= 0 && row < FRight->topLevelItemCount() ? FRight->topLevelItem(row) : nullptr;
    // The anchor must be an item that stays put, since rows shift once the moving ones are taken
    // out. With B and D of A B C D E dropped on D, the anchor slides to E; A C E remain, and the
    // result is A C B D E.
    while (before && moving.contains(before)) {
      const int next = FRight->indexOfTopLevelItem(before) + 1;
      before = next < FRight->topLevelItemCount() ? FRight->topLevelItem(next) : nullptr;
    }
    for (QTreeWidgetItem* item : moving) FRight->takeTopLevelItem(FRight->indexOfTopLevelItem(item));
    int at = before ? FRight->indexOfTopLevelItem(before) : FRight->topLevelItemCount();
    for (QTreeWidgetItem* item : moving) {
      FRight->insertTopLevelItem(at++, item);
      // Taking an item out of the list drops its selection, so it is selected again once it is
      // back.
      item->setSelected(true);
    }
    FRight->setCurrentItem(moving.first(), 0, QItemSelectionModel::NoUpdate);
    Changed();
  }
}

// Returning true keeps an event from the view, whose own handling of Space and of drags would
// otherwise run too.
bool TExtraDualList::eventFilter(QObject* watched, QEvent* event) {
  QTreeWidget* list = nullptr;
  if (watched == FLeft || watched == FLeft->viewport()) list = FLeft;
  if (watched == FRight || watched == FRight->viewport()) list = FRight;
  if (!list) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
        if (list == FLeft)
          MoveToSelected(false);
        else
          MoveToAvailable(false);
        return true;
      }
      const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
      // The mask test accepts further modifiers besides Ctrl and Alt, while Space above must come
      // with none.
      if (list == FRight && (key->modifiers() & ctrlAlt) == ctrlAlt &&
          (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        MoveFocusedSelected(key->key() == Qt::Key_Up ? -1 : 1);
        return true;
      }
      break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // The source is null for a drag from another program or from a widget that is not a
      // QTreeWidget; it matches no pair below and the drag is refused.
      auto* source = qobject_cast<QTreeWidget*>(drag->source());
      const bool accepted = (source == FLeft && list == FRight) || (source == FRight && list == FLeft) ||
                            (source == FRight && list == FRight && FAllowReorder);
      if (accepted) {
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      auto* source = qobject_cast<QTreeWidget*>(drop->source());
      const QModelIndex at = list->indexAt(drop->position().toPoint());
      // The move is the control's own: the view must not move or delete anything itself.
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
      DropItems(source, list, at.isValid() ? at.row() : -1);
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TExtraDualList::ButtonClick(int tag) {
  switch (tag) {
    case 0:
      MoveToSelected(true);
      break;
    case 1:
      MoveToSelected(false);
      break;
    case 2:
      MoveToAvailable(false);
      break;
    default:
      MoveToAvailable(true);
      break;
  }
}

// The "all" buttons depend on a list having items, the other two on its having a selection, so
// this must run after changes of either kind.
void TExtraDualList::UpdateButtons() {
  bool leftSelected = false, rightSelected = false;
  for (int i = 0; i < FLeft->topLevelItemCount() && !leftSelected; ++i)
    leftSelected = FLeft->topLevelItem(i)->isSelected();
  for (int i = 0; i < FRight->topLevelItemCount() && !rightSelected; ++i)
    rightSelected = FRight->topLevelItem(i)->isSelected();
  FButtons[0]->setEnabled(FLeft->topLevelItemCount() > 0);
  FButtons[1]->setEnabled(leftSelected);
  FButtons[2]->setEnabled(rightSelected);
  FButtons[3]->setEnabled(FRight->topLevelItemCount() > 0);
}

QString TExtraDualList::GetListCaption(bool left) const {
  const QString caption = left ? FLeftCaption : FRightCaption;
  if (!FShowItemCount) return caption;
  const int count = (left ? FLeft : FRight)->topLevelItemCount();
  return caption + QStringLiteral(" (%1)").arg(count);
}

void TExtraDualList::UpdateCaptions() {
  // EndUpdate calls this again after lowering the counter, so the counts catch up when the
  // outermost bracket closes.
  if (FUpdateCount > 0) return;
  FLeft->setHeaderLabel(GetListCaption(true));
  FRight->setHeaderLabel(GetListCaption(false));
}

void TExtraDualList::SetCenterAlign(bool value) {
  FCenterAlign = value;
  Relayout();
}

// Also serves as the refresh after SetButtonCaptions. A caption list shorter than four is allowed:
// with two entries, tags 2 and 3 fall back to the built-in texts. In glyph mode the captions are
// kept but not shown.
void TExtraDualList::SetBtnOptions(TdlBtnOption value) {
  FBtnOptions = value;
  static const char* const kCaptions[4] = {"Add all", "Add selected", "Remove selected", "Remove all"};
  for (int tag = 0; tag < 4; ++tag) {
    QPushButton* button = FButtons[tag];
    if (value == boGlyph) {
      button->setText(QString());
      button->setIcon(ArrowGlyph(tag < 2, tag == 0 || tag == 3));
    } else {
      button->setText(tag < FButtonCaptions.size() ? FButtonCaptions[tag]
                                                   : QString::fromLatin1(kCaptions[tag]));
      button->setIcon(QIcon());
    }
  }
  Relayout();
}

void TExtraDualList::SetVisibleBtns(const TdlVisibleBtns& value) {
  FVisibleBtns = value;
  Relayout();
}

void TExtraDualList::SetLeftCaption(const QString& value) {
  FLeftCaption = value;
  UpdateCaptions();
}

void TExtraDualList::SetRightCaption(const QString& value) {
  FRightCaption = value;
  UpdateCaptions();
}

void TExtraDualList::SetBtnsWidth(int value) {
  for (QPushButton* button : FButtons) button->setFixedWidth(value);
  Relayout();
}

int TExtraDualList::GetBtnsWidth() const {
  // SetBtnsWidth gives all four buttons one width, so the first stands for them all.
  return FButtons[0]->width();
}

void TExtraDualList::SetButtonCaptions(const QStringList& value) {
  FButtonCaptions = value;
  SetBtnOptions(FBtnOptions);
}

void TExtraDualList::SetShowItemCount(bool value) {
  FShowItemCount = value;
  UpdateCaptions();
}

// Only the pointer is kept and NewItem reads through it, so the list must outlive its use here or
// be replaced with null first. Items hold their own QIcon, so after editing the list call this
// again to refresh them.
void TExtraDualList::SetImages(const QList<QIcon>* images) {
  FImages = images;
  for (QTreeWidget* list : {FLeft, FRight})
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      const int image = item->data(0, kImageRole).toInt();
      item->setIcon(0, FImages && image >= 0 && image < FImages->size() ? FImages->at(image) : QIcon());
    }
}

void TExtraDualList::SetCustomDraw(bool value) {
  FCustomDraw = value;
  FLeft->viewport()->update();
  FRight->viewport()->update();
}

void TExtraDualList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void TExtraDualList::Relayout() {
  const int buttonsWidth = GetBtnsWidth();
  // The 8 is a gap of 4 on each side of the buttons. At width 200 with 23 pixel buttons each list
  // gets 169 / 2 = 84: buttons start at 88, the right list at 115. The clamp keeps a very narrow
  // control from giving a negative width.
  const int listWidth = std::max(0, (width() - buttonsWidth - 8) / 2);
  const int height = this->height();
  FLeft->setGeometry(0, 0, listWidth, height);
  const int buttonLeft = listWidth + 4;
  const int buttonHeight = FBtnOptions == boGlyph ? 23 : std::max(23, FButtons[0]->sizeHint().height());
  int visibleCount = 0;
  for (int tag = 0; tag < 4; ++tag) {
    const bool visible = FVisibleBtns.contains(TdlVisibleBtn(tag));
    FButtons[tag]->setVisible(visible);
    if (visible) ++visibleCount;
  }
  if (FCenterAlign) {
    // Each visible button counts with a gap of 10: at height 200, four of 23 take 132, so the
    // first starts at 34 and the next at 67.
    int top = (height - visibleCount * (buttonHeight + 10)) / 2;
    for (QPushButton* button : FButtons) {
      // isVisibleTo ignores whether the control itself is on screen yet; isVisible would skip
      // every button before the first show.
      if (!button->isVisibleTo(this)) continue;
      button->setGeometry(buttonLeft, top, buttonsWidth, buttonHeight);
      top += buttonHeight + 10;
    }
  } else {
    // Here a hidden button keeps its slot, so the others do not shift. With 23 pixel buttons the
    // tops are 0, 25, 78 and 103, the wide gap parting the add pair from the remove pair.
    static const int kGapBefore[4] = {0, 2, 30, 2};
    int top = 0;
    for (int tag = 0; tag < 4; ++tag) {
      top += kGapBefore[tag];
      FButtons[tag]->setGeometry(buttonLeft, top, buttonsWidth, buttonHeight);
      top += buttonHeight;
    }
  }
  // With no visible button the right list moves up beside the left one, but both keep the width
  // computed with the button column.
  const int rightLeft = visibleCount > 0 ? buttonLeft + buttonsWidth + 4 : listWidth + 4;
  FRight->setGeometry(rightLeft, 0, listWidth, height);
}
