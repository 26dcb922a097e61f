/*
 * Holds the drawing and data helpers behind tree lists, grids, vertical-grid editor rows and bar
 * items. Painting runs in layers: a delegate fills a style option or TGridCell, a colour step
 * adjusts it, a background step uses DrawSelectionRect for selected cells, and the text goes on
 * top. Editor rows keep their value in one column of a tree item and their combo properties under
 * a private role there, so the row setters, getters and TEditorRowDelegate work on the same data.
 * Tree image lists are borrowed by pointer and must outlive their use.
 */
#include "ucxGUIUtils.h"

#include "GUIStandards.h"
#include "StringProcs.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uRegistry.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace {

// The casts are needed because Qt's lookups take non-const pointers; nothing is changed. A
// top-level item must belong to a tree, since its tree is used without a check.
int IndexInParent(const QTreeWidgetItem* item) {
  if (item->parent()) return item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
  return item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

// Yields null when the index is past the end, which ReorderTreeListNodeByDrag uses to recognise
// the last sibling.
QTreeWidgetItem* SiblingAt(QTreeWidget* tree, QTreeWidgetItem* parent, int index) {
  return parent ? parent->child(index) : tree->topLevelItem(index);
}

// Taking an item out hands its ownership to the caller, who must insert it again or delete it.
QTreeWidgetItem* TakeItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  QTreeWidgetItem* parent = item->parent();
  const int index = IndexInParent(item);
  return parent ? parent->takeChild(index) : tree->takeTopLevelItem(index);
}

void InsertItem(QTreeWidget* tree, QTreeWidgetItem* parent, int index, QTreeWidgetItem* item) {
  if (parent)
    parent->insertChild(index, item);
  else
    tree->insertTopLevelItem(index, item);
}

// Keeps 20 percent of the component and adds 204, which is 80 percent of 255, so the result is
// near white but still tinted: 0 gives 204, 128 gives 230 and 255 stays 255.
int Lighten(int component) {
  return qBound(0, static_cast<int>(std::lround(component * 20 / 100.0 + 204)), 255);
}

TColor Lightened(TColor colour) {
  const QColor rgb = ToQColor(colour);
  return TColor::FromRgb(Lighten(rgb.red()), Lighten(rgb.green()), Lighten(rgb.blue()));
}

// The weights add up to 1, so the result stays within the range of the inputs: 100, 200 and 50
// give 30 + 100 + 10 = 140.
int Blend(int a, int b, int c) {
  return qBound(0, static_cast<int>(std::lround(a * 0.3 + b * 0.5 + c * 0.2)), 255);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Tree lists

void FocusTreeListNode(QTreeWidgetItem* node, bool expand) {
  if (!node) return;
  // The branch is opened and the node unhidden before it is made current, so that it has a row of
  // its own by the time the tree scrolls to it.
  for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent()) parent->setExpanded(true);
  node->setHidden(false);
  if (QTreeWidget* tree = node->treeWidget()) {
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
  }
  // Selected explicitly as well, because being the current item and being selected are separate
  // states in Qt.
  node->setSelected(true);
  if (expand) node->setExpanded(true);
}

// The node itself is not counted, so a leaf passed in gives 0. A node with two leaves and a branch
// of three leaves gives 5.
int CountLeafNodes(const QTreeWidgetItem* node) {
  if (!node) return 0;
  int count = 0;
  for (int i = 0; i < node->childCount(); ++i) {
    const QTreeWidgetItem* child = node->child(i);
    count += child->childCount() == 0 ? 1 : CountLeafNodes(child);
  }
  return count;
}

void ReorderTreeListNodeByDrag(QObject* sender, QTreeWidget* tree, int x, int y) {
  // Drops coming from another widget are ignored. A drop on empty space counts as one on the last
  // top-level node, and the move happens only between siblings, so a child node dropped there
  // stays where it is.
  if (!tree || sender != tree) return;
  QTreeWidgetItem* dragged = tree->currentItem();
  if (!dragged) return;
  QTreeWidgetItem* target = tree->itemAt(x, y);
  if (!target && tree->topLevelItemCount() > 0) target = tree->topLevelItem(tree->topLevelItemCount() - 1);
  if (!target || target == dragged || target->parent() != dragged->parent()) return;

  QTreeWidgetItem* parent = dragged->parent();
  bool after = false;
  // Moving down means landing behind the target, which is done by inserting before the target's
  // next sibling. In A B C D, dragging A onto B makes C the target and gives B A C D. Moving up
  // needs no shift: D dragged onto B gives A D B C.
  if (IndexInParent(target) > IndexInParent(dragged)) {
    if (QTreeWidgetItem* next = SiblingAt(tree, parent, IndexInParent(target) + 1))
      target = next;
    else
      after = true;
  }
  if (target == dragged) return;

  // The target's index is read after the dragged node is out, because the removal moves later
  // siblings up by one.
  TakeItem(tree, dragged);
  InsertItem(tree, parent, IndexInParent(target), dragged);
  // With no next sibling to insert before, the two nodes change places instead. Dragging A onto D
  // first gives B C A D; then D is taken out and put back at A's index, which gives B C D A.
  if (after) {
    TakeItem(tree, target);
    InsertItem(tree, parent, IndexInParent(dragged), target);
  }
  // Taking the node out of the tree cost it its current and selected state, so both are set again.
  tree->setCurrentItem(dragged);
  dragged->setSelected(true);
}

void SetTreeListImages(QTreeWidget* tree, const QList<QIcon>* images) {
  VG_ASSERT(tree, "SetTreeListImages: no tree list");
  // Only the address is stored, as an integer in a dynamic property. The list is neither copied
  // nor owned, so it must live as long as the tree may look it up; passing null clears it.
  tree->setProperty("vgImages", QVariant::fromValue(reinterpret_cast<quintptr>(images)));
}

const QList<QIcon>* GetTreeListImages(const QTreeWidget* tree) {
  // A tree without the property reads as 0 and so gives null, the same as a tree whose list was
  // cleared.
  return tree ? reinterpret_cast<const QList<QIcon>*>(tree->property("vgImages").value<quintptr>()) : nullptr;
}

void SetTreeListNodeImages(QTreeWidgetItem* node, int imageIndex, int selectedIndex) {
  VG_ASSERT(node, "SetTreeListNodeImages: no node");
  // The indexes are stored even when they match no picture, while the icon is built from the list
  // the tree has at this moment. A list assigned later does not redraw nodes by itself; this has
  // to be called again.
  node->setData(0, kNodeImageIndexRole, imageIndex);
  node->setData(0, kNodeSelectedIndexRole, selectedIndex);
  const QList<QIcon>* images = GetTreeListImages(node->treeWidget());
  const auto valid = [images](int index) { return images && index >= 0 && index < images->size(); };
  QIcon icon;
  if (valid(imageIndex)) {
    icon = images->at(imageIndex);
    // Two pictures are combined only if both indexes are valid and differ. In a list of four,
    // image 2 with selected index 7 just shows image 2 in both states.
    if (valid(selectedIndex) && selectedIndex != imageIndex) {
      const QSize size =
          node->treeWidget()->iconSize().isValid() ? node->treeWidget()->iconSize() : QSize(16, 16);
      // Starts from an empty icon, so it holds just these two pixmaps. The size is the tree's icon
      // size, or 16 by 16 when the tree has none set.
      icon = QIcon();
      icon.addPixmap(images->at(imageIndex).pixmap(size), QIcon::Normal);
      icon.addPixmap(images->at(selectedIndex).pixmap(size), QIcon::Selected);
    }
  }
  node->setIcon(0, icon);
}

// Gives -1 for a null node and for one that was never given a state index.
int GetTreeListNodeStateIndex(const QTreeWidgetItem* node) {
  const QVariant value = node ? node->data(0, kNodeStateIndexRole) : QVariant();
  return value.isValid() ? value.toInt() : -1;
}

void SetTreeListNodeStateIndex(QTreeWidgetItem* node, int stateIndex) {
  VG_ASSERT(node, "SetTreeListNodeStateIndex: no node");
  node->setData(0, kNodeStateIndexRole, stateIndex);
}

// ---------------------------------------------------------------------------------------------------
// Page controls

QTabWidget* PageControlOf(const QWidget* page) {
  if (!page) return nullptr;
  // A tab widget keeps its pages in an inner stacked widget, so it is not the page's direct parent
  // and the search has to climb. The first tab widget met decides: a control lying deeper inside a
  // page is not a page itself and gives null.
  for (QWidget* parent = page->parentWidget(); parent; parent = parent->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(parent))
      return tabs->indexOf(const_cast<QWidget*>(page)) >= 0 ? tabs : nullptr;
  return nullptr;
}

bool IsActivePage(const QWidget* page) {
  const QTabWidget* tabs = PageControlOf(page);
  return tabs && tabs->currentWidget() == page;
}

bool IsFirstPage(const QWidget* page) {
  const QTabWidget* tabs = PageControlOf(page);
  return tabs && tabs->indexOf(const_cast<QWidget*>(page)) == 0;
}

bool IsLastPage(const QWidget* page) {
  const QTabWidget* tabs = PageControlOf(page);
  // PageControlOf has already made sure that the page is in the tab widget, so the index is not -1
  // and the sum cannot match an empty one by accident.
  return tabs && tabs->indexOf(const_cast<QWidget*>(page)) + 1 == tabs->count();
}

bool IsAfterActivePage(const QWidget* page) {
  const QTabWidget* tabs = PageControlOf(page);
  // The active page itself is not after the active page: with page 1 active, page 3 gives true
  // while pages 0 and 1 give false.
  return tabs && tabs->currentIndex() < tabs->indexOf(const_cast<QWidget*>(page));
}

// ---------------------------------------------------------------------------------------------------
// Focus and colours

bool IsFocusedState(const QWidget* control, int kind) {
  VG_ASSERT(control, "IsFocusedState: no control");
  // Kinds other than these two count as not focused. For fkActiveControl, focus on a child is
  // enough, so a view stays focused while an editor inside it has the keyboard.
  if (kind == fkAlwaysFocused) return true;
  if (kind != fkActiveControl) return false;
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == control || control->isAncestorOf(focused));
}

TSelectionColours GetSelectionColours(bool active, std::optional<TColor> baseColour) {
  // The active flag chooses between two fixed sets of colours, and only when there is no base
  // colour. With one, the three shades come from it and focus makes no difference.
  if (!baseColour) {
    if (active)
      return {TColor::FromRgb(0xF2, 0xF9, 0xFD), TColor::FromRgb(0xC4, 0xE8, 0xFA),
              TColor::FromRgb(0x99, 0xDE, 0xFD)};
    return {TColor::FromRgb(0xFA, 0xFA, 0xFA), TColor::FromRgb(0xE5, 0xE5, 0xE5),
            TColor::FromRgb(0xC9, 0xC9, 0xC9)};
  }
  TSelectionColours colours;
  TColor middle;
  GetColourShades(*baseColour, colours.Top, middle, colours.Frame);
  // The middle shade, which is the base colour itself, ends the gradient at the bottom.
  colours.Bottom = middle;
  return colours;
}

void DrawSelectionRect(QPainter* painter, const QRect& rect, bool active, std::optional<TColor> baseColour,
                       bool framed) {
  DrawSelectionRect(painter, rect, GetSelectionColours(active, baseColour), framed);
}

void DrawSelectionRect(QPainter* painter, const QRect& rect, const TSelectionColours& colours, bool framed) {
  VG_ASSERT(painter, "DrawSelectionRect: no painter");
  painter->save();
  // The whole rectangle is filled first, and the gradient is drawn further in, so a rim of the top
  // colour one pixel wide remains. With a frame the inset is 2: one pixel for the outline and one
  // for the rim.
  painter->fillRect(rect, ToQColor(colours.Top));
  const int inset = framed ? 2 : 1;
  const QRect inner = rect.adjusted(inset, inset, -inset, -inset);
  // A rectangle too small for the inset leaves nothing inside; framed and 4 pixels wide, the inner
  // width is 0 and the gradient is skipped.
  if (inner.isValid()) {
    QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
    gradient.setColorAt(0, ToQColor(colours.Top));
    gradient.setColorAt(1, ToQColor(colours.Bottom));
    painter->fillRect(inner, gradient);
  }
  if (framed) {
    painter->setPen(ToQColor(colours.Frame));
    painter->setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so it is shrunk to keep the outline inside.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

void GetColourShades(TColor baseColour, TColor& top, TColor& middle, TColor& frame) {
  top = Lightened(baseColour);
  middle = baseColour;
  frame = ScaleColor(baseColour, 80);
}

// Mixes 30 percent highlight, 50 percent window and 20 percent button face, so this colour moves
// with the system colours, unlike the fixed one in GetOfficeSelectionColor.
TColor GetLightSelectionColor() {
  const QColor highlight = ToQColor(clHighlight), window = ToQColor(clWindow), face = ToQColor(clBtnFace);
  return TColor::FromRgb(Blend(highlight.red(), window.red(), face.red()),
                         Blend(highlight.green(), window.green(), face.green()),
                         Blend(highlight.blue(), window.blue(), face.blue()));
}

TColor GetOfficeSelectionColor() {
  return TColor::FromRgb(0xC1, 0xD2, 0xEE);
}

TCellColours GetTreeListCellColours(bool selected, bool focused, bool enabled) {
  TCellColours colours;
  // Focus matters only for a selected cell, which turns grey when the focus is elsewhere. The text
  // colour depends on enabled alone, so selected text keeps the normal colour on the light
  // background.
  if (!selected)
    colours.Background = ToQColor(clWindow);
  else
    colours.Background = focused ? ToQColor(GetLightSelectionColor()) : QColor(0xC0, 0xC0, 0xC0);
  colours.Text = ToQColor(enabled ? clWindowText : clGrayText);
  return colours;
}

TTreeListCellDelegate::TTreeListCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TTreeListCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The callback gets the cell's text and may change the font in place. The metrics are renewed
  // because styles measure and shorten text with the option's metrics, not with its font.
  if (FFontCallback) {
    FFontCallback(index.data(Qt::DisplayRole).toString(), option->font);
    option->fontMetrics = QFontMetrics(option->font);
  }
}

void TTreeListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // The flag serves callers that might go on to default painting. The delegate paints the entire
  // cell here, so the result is not looked at.
  bool done = false;
  DrawTreeListCell(painter, cell, done, FFocusKind, cell.state & QStyle::State_Enabled);
}

namespace {

bool IsCellFocused(const QStyleOptionViewItem& cell, int focusKind) {
  // IsFocusedState requires a control, so a cell without a widget counts as unfocused unless the
  // kind is fkAlwaysFocused, which is answered before the widget is needed.
  return focusKind == fkAlwaysFocused || (cell.widget && IsFocusedState(cell.widget, focusKind));
}

}  // namespace

// Has to run before PaintTreeListCell, which takes the text colour from the palette and the
// background of an unselected cell from the brush set here.
void SetTreeListCellColours(QStyleOptionViewItem& cell, int focusKind, bool enabled) {
  const TCellColours colours =
      GetTreeListCellColours(cell.state & QStyle::State_Selected, IsCellFocused(cell, focusKind), enabled);
  cell.backgroundBrush = colours.Background;
  cell.palette.setColor(QPalette::Text, colours.Text);
}

void DrawTreeListCellBackground(QPainter* painter, const QStyleOptionViewItem& cell, int focusKind,
                                std::optional<TColor> baseColour) {
  VG_ASSERT(painter, "No painter");
  // A selected cell ignores the brush and gets the gradient; the brush counts for the other cells.
  if (cell.state & QStyle::State_Selected)
    DrawSelectionRect(painter, cell.rect, IsCellFocused(cell, focusKind), baseColour, true);
  else
    painter->fillRect(cell.rect, cell.backgroundBrush);
}

void PaintTreeListCell(QPainter* painter, const QStyleOptionViewItem& cell, bool& done, int focusKind,
                       std::optional<TColor> baseColour) {
  DrawTreeListCellBackground(painter, cell, focusKind, baseColour);
  // The text, icon and check box on the background painted above; highlighted text is written
  // in the cell's text colour.
  QStyleOptionViewItem content = cell;
  // With these states and the brush removed, the style draws just the contents. Otherwise it would
  // lay its own selection, focus frame or background over the one painted before.
  content.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  content.backgroundBrush = Qt::NoBrush;
  content.palette.setColor(QPalette::HighlightedText, cell.palette.color(QPalette::Text));
  const QStyle* style = content.widget ? content.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &content, painter, content.widget);
  // Tells the caller that the cell is finished and default painting must not follow.
  done = true;
}

// The cell is taken by value, so the colours set for this painting do not reach the caller's
// option.
void DrawTreeListCell(QPainter* painter, QStyleOptionViewItem cell, bool& done, int focusKind, bool enabled) {
  SetTreeListCellColours(cell, focusKind, enabled);
  PaintTreeListCell(painter, cell, done, focusKind, std::nullopt);
}

void DrawTreeListCaptionWithComment(QPainter* painter, const QRect& rect, const QString& text,
                                    const QString& comment) {
  VG_ASSERT(painter, "DrawTreeListCaptionWithComment: no painter");
  painter->save();
  QFont bold = painter->font();
  bold.setBold(true);
  painter->setFont(bold);
  QRect used;
  // Besides drawing, this reports the space the caption took, and the comment begins two pixels
  // after it. A caption 60 pixels wide in a rectangle starting at 10 puts the comment at 72.
  painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, &used);
  if (!comment.isEmpty()) {
    QFont plain = bold;
    plain.setBold(false);
    painter->setFont(plain);
    painter->setPen(ToQColor(GetLinkColor()));
    painter->drawText(rect.adjusted(used.width() + 2, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, comment);
  }
  painter->restore();
}

void DrawGroupCell(QPainter* painter, const QRect& rect, const QString& text, int childCount) {
  VG_ASSERT(painter, "DrawGroupCell: no painter");
  painter->save();
  QRect used;
  // The group text uses the font the painter came with; weight and colour change only for the
  // count. The gap is one blank measured in the plain font, and a group without children still
  // shows (0).
  painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, &used);
  QFont plain = painter->font();
  plain.setBold(false);
  painter->setFont(plain);
  painter->setPen(ToQColor(GetLinkColor()));
  const int blank = painter->fontMetrics().horizontalAdvance(u' ');
  painter->drawText(rect.adjusted(used.width() + blank, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    QStringLiteral("(%1)").arg(childCount));
  painter->restore();
}

// ---------------------------------------------------------------------------------------------------
// Row numbers of grids

void SetIndicatorFont(QFont& font, QFont& saved) {
  // The former font is handed back for a caller that wants to restore it. The new one has a fixed
  // pitch, which lets GetIndicatorWidth reckon with the width of a single zero.
  saved = font;
  font.setFamily(QStringLiteral("Courier New"));
  font.setPointSize(8);
}

int GetIndicatorWidth(const QFontMetrics& metrics, bool showNumbers, int digits) {
  // The 12 pixels are the glyph area that DrawIndicatorCell keeps at the right. With numbers, one
  // spare digit is added: 4 digits of 7 pixels give 7 * 5 + 12 = 47.
  if (!showNumbers) return 12;
  return metrics.horizontalAdvance(u'0') * (digits + 1) + 12;
}

QString GetRowNumberFormat(int digits, bool show) {
  // The format is a row of zeros whose length is the least number of digits: 4 gives 0000. A
  // negative count or hidden numbers give an empty format.
  return show ? QString(qMax(digits, 0), u'0') : QString();
}

QString FormatRowNumber(int number, const QString& format) {
  // Only the length of the format matters. With 0000, 42 becomes 0042 and 12345 is written in
  // full; an empty format adds no zeros.
  return QStringLiteral("%1").arg(number, static_cast<int>(format.size()), 10, QLatin1Char('0'));
}

void UpdateIndicatorWidth(QTableView* view, bool showNumbers, int digits) {
  VG_ASSERT(view, "UpdateIndicatorWidth: no view");
  // Measured in the indicator font, not in the header's own, because DrawIndicatorCell writes the
  // numbers in that font. It must be called again when the number of digits changes.
  QFont font = view->verticalHeader()->font(), saved;
  SetIndicatorFont(font, saved);
  view->verticalHeader()->setFixedWidth(GetIndicatorWidth(QFontMetrics(font), showNumbers, digits));
}

void DrawIndicatorCell(QPainter* painter, const QRect& rect, bool selected, bool current, int recordNumber,
                       const QString& numberFormat) {
  VG_ASSERT(painter, "DrawIndicatorCell: no painter");
  painter->save();
  if (selected)
    DrawSelectionRect(painter, rect, true, GetOfficeSelectionColor(), true);
  else
    painter->fillRect(rect, QColor(0xE5, 0xE5, 0xE5));
  // The right edge of a QRect is its last pixel, so starting 11 before it gives 12 pixels: with
  // right at 59 the glyph covers 48 to 59.
  const QRect glyph(rect.right() - 11, rect.top(), 12, rect.height());
  if (current) {
    // The current-row arrow.
    const int middle = glyph.center().y();
    const QPoint arrow[] = {
        {glyph.left() + 3, middle - 4}, {glyph.left() + 3, middle + 4}, {glyph.left() + 7, middle}};
    painter->setPen(Qt::NoPen);
    painter->setBrush(ToQColor(clWindowText));
    painter->drawPolygon(arrow, 3);
  }
  // Record numbers start at 0 and are shown from 1. A negative one, such as GetRecordNumber gives
  // for a group row, leaves out the number and the dividing line.
  if (recordNumber >= 0) {
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    painter->drawLine(glyph.left() - 1, rect.top(), glyph.left() - 1, rect.bottom());
    QFont font = painter->font(), saved;
    SetIndicatorFont(font, saved);
    painter->setFont(font);
    painter->setPen(ToQColor(clWindowText));
    // Ends three pixels short of the dividing line: for a cell from 0 to 59 the line is at 47 and
    // the text area is 44 wide, covering 0 to 43.
    const QRect text(rect.left(), rect.top(), glyph.left() - 1 - rect.left() - 3, rect.height());
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      FormatRowNumber(recordNumber + 1, numberFormat));
  }
  painter->restore();
}

// ---------------------------------------------------------------------------------------------------
// Image lists

void AssignImageListImage(QPixmap& graphic, const QList<QIcon>* images, int index, const QSize& size) {
  // A missing list or an index outside it leaves the graphic as it was rather than clearing it.
  if (!images || index < 0 || index >= images->size()) return;
  QPixmap picture(size);
  // A new pixmap has undefined contents, so it is cleared before the icon is painted. The result
  // has exactly the size asked for, even if the icon's own picture is smaller.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  images->at(index).paint(&painter, picture.rect());
  // Painting is ended before the pixmap is handed over, so no painter is active on it when it is
  // shared.
  painter.end();
  graphic = picture;
}

void AssignImageListIcon(QLabel* image, const QList<QIcon>* images, int index, const QSize& size) {
  if (!image || !images || index < 0 || index >= images->size()) return;
  image->setPixmap(images->at(index).pixmap(size));
}

// ---------------------------------------------------------------------------------------------------
// Editor rows of vertical grids

namespace {

// The combo properties travel with the row in its value column; copies of the row share them.
constexpr int kRowComboRole = Qt::UserRole + 1010;
using TComboPropertiesHandle = std::shared_ptr<TcxComboBoxProperties>;

}  // namespace

// Lets QVariant carry the shared pointer. The macro must stand outside any namespace and before
// the first use of the type in a variant.
Q_DECLARE_METATYPE(TComboPropertiesHandle)

void TcxComboBoxProperties::AddItem(const QString& text, TObject* object) {
  while (Objects.size() < Items.size()) Objects.append(nullptr);
  // Objects has been padded with nulls by now. Texts added straight to the list through
  // GetEditorRowItems bring no object; after three of them, the new object must land at position 3
  // and not at 0.
  Items.append(text);
  Objects.append(object);
}

TObject* TcxComboBoxProperties::ObjectAt(int index) const {
  // Objects may be shorter than Items, so a valid item without an entry there gives null, just
  // like an index out of range.
  return index >= 0 && index < Items.size() ? Objects.value(index, nullptr) : nullptr;
}

int TcxComboBoxProperties::IndexOf(const QString& text) const {
  // Exact and case-sensitive, and the first match wins, so of two items with the same text the
  // second cannot be found this way.
  return int(Items.indexOf(text));
}

int TcxComboBoxProperties::IndexOfObject(const TObject* object) const {
  // Searching for null finds the first item that has no object; -1 means that no item matches.
  for (int i = 0; i < Items.size(); ++i)
    if (Objects.value(i, nullptr) == object) return i;
  return -1;
}

TcxComboBoxProperties* SetEditorRowComboBox(QTreeWidgetItem* row) {
  VG_ASSERT(row, "No editor row");
  // A second call gives back the existing properties with their items, so it can be repeated
  // without losing any. The row's data owns them, and the returned pointer is good only while the
  // row or a copy of it holds that data.
  if (TcxComboBoxProperties* properties = GetEditorRowComboProperties(row)) return properties;
  auto properties = std::make_shared<TcxComboBoxProperties>();
  row->setData(kRowValueColumn, kRowComboRole, QVariant::fromValue(properties));
  return properties.get();
}

TcxComboBoxProperties* GetEditorRowComboProperties(const QTreeWidgetItem* row) {
  if (!row) return nullptr;
  // The handle read here is a temporary copy; the pointer outlives it because the row still holds
  // its own. A row without a combo gives an empty handle and so null.
  return row->data(kRowValueColumn, kRowComboRole).value<TComboPropertiesHandle>().get();
}

// Returns the live list, so changes show the next time an editor opens. The reference is bound to
// the row's properties and must not be kept beyond them.
QStringList& GetEditorRowItems(QTreeWidgetItem* row) {
  TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  VG_ASSERT(properties, "The editor row has no combo box");
  return properties->Items;
}

void SetEditorRowValue(QTreeWidgetItem* row, const QVariant& value) {
  VG_ASSERT(row, "No editor row");
  // Writing to a hidden row is silently dropped, so it keeps its former value. The other row
  // setters come through here and share this rule.
  if (!row->isHidden()) row->setData(kRowValueColumn, Qt::EditRole, value);
}

void SetEditorRowBool(QTreeWidgetItem* row, bool value) {
  // Stored as text, since GetEditorRowBool reads the row's text and converts that.
  SetEditorRowValue(row, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SetEditorRowText(QTreeWidgetItem* row, const QString& value) {
  SetEditorRowValue(row, value);
}

void SetEditorRowInt(QTreeWidgetItem* row, int value) {
  SetEditorRowValue(row, value);
}

void SetEditorRowItemIndex(QTreeWidgetItem* row, int index) {
  const TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  // An index outside the list leaves the row's value alone, whereas SetEditorRowObject empties the
  // value when it finds no match.
  if (properties && index >= 0 && index < properties->Items.size())
    SetEditorRowValue(row, properties->Items.at(index));
}

void SetEditorRowObject(QTreeWidgetItem* row, const TObject* object) {
  const TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  const int index = properties ? properties->IndexOfObject(object) : -1;
  // A row without a combo has index -1, so the properties are read only when they exist.
  SetEditorRowValue(row, index >= 0 ? properties->Items.at(index) : QString());
}

QVariant GetEditorRowValue(const QTreeWidgetItem* row) {
  // Reads the stored value even from a hidden row, unlike GetEditorRowText.
  return row ? row->data(kRowValueColumn, Qt::EditRole) : QVariant();
}

QString GetEditorRowText(const QTreeWidgetItem* row) {
  // A hidden row reads as empty text. The getters for bool, int, item index and object build on
  // this, so for them a hidden row has no value, whatever is stored in it.
  if (!row || row->isHidden()) return {};
  return GetEditorRowValue(row).toString();
}

bool GetEditorRowBool(const QTreeWidgetItem* row) {
  const QString text = GetEditorRowText(row);
  // Empty text is false without a conversion, and text that cannot be converted is false too, so
  // the caller sees no exception for it.
  try {
    return !text.isEmpty() && StrToBoolEx(text);
  } catch (const EConvertError&) {
    return false;
  }
}

int GetEditorRowInt(const QTreeWidgetItem* row, int defaultValue) {
  bool ok = false;
  // Surrounding blanks are allowed, but the rest must be a whole number: 42 between blanks gives
  // 42, while 4x or an empty row gives the default.
  const int value = GetEditorRowText(row).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

int GetEditorRowItemIndex(const QTreeWidgetItem* row) {
  const TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  return properties ? properties->IndexOf(GetEditorRowText(row)) : -1;
}

TObject* GetEditorRowObject(const QTreeWidgetItem* row) {
  const TcxComboBoxProperties* properties = GetEditorRowComboProperties(row);
  // Goes from text to index to object, so text typed freely that matches no item gives index -1
  // and then null.
  return properties ? properties->ObjectAt(properties->IndexOf(GetEditorRowText(row))) : nullptr;
}

void AppendToComboRowText(QTreeWidgetItem* row, QComboBox* combo, const QString& text) {
  VG_ASSERT(combo, "No combo box");
  // The text goes in front of what the combo shows: ab with cd showing gives abcd. If the combo
  // shows exactly this text already, nothing is done, which keeps it from being doubled.
  if (combo->currentText() == text) return;
  const QString joined = text + combo->currentText();
  combo->setEditText(joined);
  if (QLineEdit* edit = combo->lineEdit()) edit->setCursorPosition(int(joined.size()));
  // The row is brought up to date at once instead of waiting for the editor to commit.
  SetEditorRowValue(row, joined);
}

TEditorRowDelegate::TEditorRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

namespace {

const TcxComboBoxProperties* ComboPropertiesOf(const QModelIndex& index) {
  // The properties are kept in the value column, so the lookup moves there whichever column the
  // index is in.
  return index.siblingAtColumn(kRowValueColumn).data(kRowComboRole).value<TComboPropertiesHandle>().get();
}

}  // namespace

QWidget* TEditorRowDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  // No editor for the first column, so the row's caption cannot be edited. Other columns get a
  // combo when the row has properties and the standard editor when it has none.
  if (index.column() == 0) return nullptr;
  const TcxComboBoxProperties* properties = ComboPropertiesOf(index);
  if (!properties) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* combo = new QComboBox(parent);
  combo->setEditable(!properties->DropDownListOnly);
  combo->addItems(properties->Items);
  return combo;
}

void TEditorRowDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && ComboPropertiesOf(index)) {
    const QString text = index.data(Qt::EditRole).toString();
    const int item = combo->findText(text, Qt::MatchExactly);
    // The order matters: text that is not in the list gives index -1, which empties the edit
    // field, so the text is put in afterwards. A list-only combo then simply shows no choice.
    combo->setCurrentIndex(item);
    if (combo->isEditable()) combo->setEditText(text);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TEditorRowDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && ComboPropertiesOf(index)) {
    // The text is stored, not the position, because the row getters find the item again by its
    // text.
    model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

// ---------------------------------------------------------------------------------------------------
// Edits with buttons

TcxButtonEditProperties::TcxButtonEditProperties() : Buttons{TcxEditButton{}} {}

void SetupEditButton(TcxButtonEditProperties* properties, TcxEditButtonKind kind, const QList<QIcon>* images,
                     const QString& caption, int imageIndex, std::function<void()> onClick,
                     const QSize& imageSize) {
  VG_ASSERT(properties, "No edit properties");
  // An entry is added if the list was emptied, since the reference to the first one below needs it
  // to exist. Just the first button is set up; further ones stay as they are.
  if (properties->Buttons.isEmpty()) properties->Buttons.append(TcxEditButton{});
  TcxEditButton& button = properties->Buttons.first();
  button.Kind = kind;
  button.OnClick = std::move(onClick);
  // Picture and caption are filled in only for the kinds that show them. An image index outside
  // the list leaves the former glyph in place.
  if (kind == bkGlyph)
    AssignImageListImage(button.Glyph, images, imageIndex, imageSize);
  else if (kind == bkText)
    button.Caption = QLatin1Char(' ') + caption + QLatin1Char(' ');
}

TcxButtonEdit::TcxButtonEdit(const TcxButtonEditProperties& properties, QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch of 1 gives spare width to the line edit, while the buttons follow at its right in
  // the order of their definitions.
  layout->addWidget(FEdit, 1);
  for (const TcxEditButton& definition : properties.Buttons) {
    auto* button = new QToolButton(this);
    switch (definition.Kind) {
      case bkGlyph:
        button->setIcon(QIcon(definition.Glyph));
        button->setIconSize(definition.Glyph.size());
        break;
      case bkText:
        button->setText(definition.Caption);
        break;
      case bkEllipsis:
        button->setText(QStringLiteral("..."));
        break;
      case bkDown:
        button->setArrowType(Qt::DownArrow);
        break;
    }
    // The handler is copied into the connection, so the properties need not live as long as the
    // widget.
    if (definition.OnClick)
      connect(button, &QToolButton::clicked, this, [click = definition.OnClick] { click(); });
    layout->addWidget(button);
    FButtons.append(button);
  }
  // Focus given to the whole control goes on to the line edit, so callers can treat it as a single
  // edit.
  setFocusProxy(FEdit);
}

// ---------------------------------------------------------------------------------------------------
// The BLOB field box

void FillBlobFieldsCombo(QComboBox* box, const TDataSet* dataset, int imageIndex, const QString& selectedName,
                         const QList<QIcon>* images) {
  VG_ASSERT(box, "No combo box");
  VG_ASSERT(dataset, "No dataset");
  // Clearing, filling and selecting would each report a new current index; blocked, the refill
  // reaches no handler of the box.
  const QSignalBlocker quiet(box);
  box->clear();
  const QIcon icon =
      images && imageIndex >= 0 && imageIndex < images->size() ? images->at(imageIndex) : QIcon();
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    const TField* field = dataset->Fields(i);
    if (!IsBlobObjectField(field)) continue;
    // The item data holds the field's position in the dataset, since box positions differ once
    // fields are skipped. If only fields 1 and 3 qualify, items 0 and 1 carry 1 and 3.
    box->addItem(icon, field->DisplayLabel(), i);
    box->setItemData(box->count() - 1, imageIndex, kComboImageIndexRole);
  }
  // The name is compared with the display labels shown in the box. Without a match the index is -1
  // and nothing is selected.
  box->setCurrentIndex(box->findText(selectedName, Qt::MatchExactly));
}

// ---------------------------------------------------------------------------------------------------
// Bar item links

QAction* AddBarItemLink(QWidget* itemLinks, QAction* item, bool beginGroup, int index) {
  VG_ASSERT(itemLinks, "No item links");
  VG_ASSERT(item, "No bar item");
  const QList<QAction*> links = itemLinks->actions();
  // The neighbour is remembered as an action rather than a position, so separator and item both go
  // in front of it, in that order: index 1 in A B gives A, separator, item, B. An index out of
  // range, -1 included, appends. Existing separators count as positions.
  QAction* before = index >= 0 && index < links.size() ? links[index] : nullptr;
  if (beginGroup) {
    auto* separator = new QAction(itemLinks);
    separator->setSeparator(true);
    itemLinks->insertAction(before, separator);
  }
  itemLinks->insertAction(before, item);
  return item;
}

// ---------------------------------------------------------------------------------------------------
// Data grids

QString GetColumnFieldName(const QAbstractItemModel* model, int column) {
  if (!model || column < 0 || column >= model->columnCount()) return {};
  return model->headerData(column, Qt::Horizontal, kColumnFieldNameRole).toString();
}

bool IsSelectedDataRecord(const QAbstractItemView* view, int row) {
  // Rows are counted under the view's root index, so they match what the view displays.
  if (!view || !view->model() || row < 0 || row >= view->model()->rowCount(view->rootIndex())) return false;
  const QItemSelectionModel* selection = view->selectionModel();
  // One selected cell is enough to make the record count as selected.
  return selection && selection->rowIntersectsSelection(row, view->rootIndex());
}

int GetRecordNumber(const QModelIndex& row) {
  // A row with children is a group and has no number. Children hang from column 0, so that column
  // is asked whichever cell was passed in.
  if (!row.isValid() || row.model()->hasChildren(row.siblingAtColumn(0))) return -1;
  return row.row();
}

namespace {

const QString kLayoutValue = QStringLiteral("ColumnLayout");

QString LayoutKey(const QString& storageName, const QString& section) {
  // A section becomes a sub-key: storage A with section B gives A\B, and without a section the key
  // is A itself.
  return section.isEmpty() ? storageName : storageName + QLatin1Char('\\') + section;
}

}  // namespace

void StoreGridViewLayout(const QTableView* view, const QString& storageName, const QString& section,
                         int options) {
  VG_ASSERT(view, "No grid view");
  Q_UNUSED(options);
  TRegistry registry;
  // The key is created if missing, so failing here means it cannot be written, and the caller gets
  // an exception rather than a lost layout.
  if (!registry.OpenKey(LayoutKey(storageName, section), true))
    throw Exception(
        QStringLiteral("Cannot store the layout of the grid in %1").arg(LayoutKey(storageName, section)));
  registry.WriteBinaryData(kLayoutValue, view->horizontalHeader()->saveState());
  registry.Flush();
}

bool RestoreGridViewLayout(QTableView* view, const QString& storageName, const QString& section,
                           int options) {
  VG_ASSERT(view, "No grid view");
  Q_UNUSED(options);
  TRegistry registry;
  // Nothing stored is a normal case, as on a first run: the result is false and the header is
  // untouched.
  if (!registry.OpenKeyReadOnly(LayoutKey(storageName, section)) || !registry.ValueExists(kLayoutValue))
    return false;
  QHeaderView* header = view->horizontalHeader();
  // Kept for going back, because a state saved for other columns may change the header before the
  // mismatch shows. The header's count must equal the model's column count, or 0 without a model,
  // else the former state returns.
  const QByteArray before = header->saveState();
  if (header->restoreState(registry.ReadBinaryData(kLayoutValue)) &&
      header->count() == (view->model() ? view->model()->columnCount() : 0))
    return true;
  header->restoreState(before);
  return false;
}

void DrawGridCellBackground(QPainter* painter, const TGridCell& cell, std::optional<TColor> baseColour) {
  VG_ASSERT(painter, "No painter");
  // A cell being edited gets its plain background even when selected, so no gradient surrounds the
  // editor.
  if (cell.Selected && !cell.Editing)
    DrawSelectionRect(painter, cell.Rect, true, baseColour, true);
  else
    painter->fillRect(cell.Rect, cell.BrushColor);
}

void DrawImageTextCell(int imageIndex, const QList<QIcon>* images, const QSize& imageSize, QPainter* painter,
                       int indent, const TGridCell& cell) {
  DrawGridCellBackground(painter, cell, std::nullopt);
  // For a cell at 0 with indent 4 and an image 16 wide, the image covers 6 to 21 and the text
  // starts at 22 + 5 = 27. Without an image it starts at 4 + 5 = 9.
  int textLeft = cell.Rect.left() + indent;
  if (images && imageIndex >= 0 && imageIndex < images->size()) {
    const QRect image(cell.Rect.left() + indent + 2,
                      cell.Rect.top() + (cell.Rect.height() - imageSize.height()) / 2, imageSize.width(),
                      imageSize.height());
    images->at(imageIndex).paint(painter, image);
    textLeft = image.right() + 1;
  }
  painter->save();
  painter->setFont(cell.Font);
  painter->setPen(cell.TextColor);
  const QRect text(textLeft + 5, cell.Rect.top(), cell.Rect.right() - textLeft - 5, cell.Rect.height());
  // Just the first line of a multi-line text is shown, so its line breaks do not upset the
  // single-line drawing.
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    cell.Text.section(QLatin1Char('\n'), 0, 0));
  painter->restore();
}

void DrawStripedCell(QPainter* painter, TGridCell& cell, const QColor& stripesColour, bool highlightSelection,
                     bool fill, bool striped) {
  VG_ASSERT(painter, "No painter");
  // The cell is changed in place for the drawing step that follows. Records count from 0, so the
  // second, fourth and so on are striped; the selection colour comes later and wins over the
  // stripe.
  if (striped && cell.RecordIndex % 2 == 1) cell.BrushColor = stripesColour;
  // White-on-dark highlight text would be hard to read on the light selection used here, so it is
  // turned into normal window text.
  if (cell.TextColor == ToQColor(clHighlightText)) cell.TextColor = ToQColor(clWindowText);
  if (highlightSelection && cell.Selected && !cell.Editing)
    cell.BrushColor = ToQColor(GetLightSelectionColor());
  if (fill) painter->fillRect(cell.Rect, cell.BrushColor);
}

void DrawDataCell(QPainter* painter, TGridCell& cell, const TNullDisplay& nullDisplay, QFont::Weight weight,
                  bool italic) {
  DrawGridCellBackground(painter, cell, std::nullopt);
  QRect textRect = cell.Rect;
  if (!cell.Icon.isNull()) {
    const QRect icon(cell.Rect.left() + 2, cell.Rect.top() + (cell.Rect.height() - 16) / 2, 16, 16);
    cell.Icon.paint(painter, icon);
    // For a cell at 0 the icon covers 2 to 17, this puts the left edge at 19, and the margin added
    // when drawing starts the text at 21.
    textRect.setLeft(icon.right() + 2);
  }
  QString text = cell.Text;
  QColor colour = cell.TextColor;
  Qt::Alignment alignment = cell.Alignment;
  // Asked before the null test, so a row-number column shows its number even when it has no value.
  // Record 0 becomes 0000001.
  if (cell.RowNumberColumn) {
    text = FormatRowNumber(cell.RecordIndex + 1, QStringLiteral("0000000"));
    colour = nullDisplay.Colour;
  } else if (!cell.Value.isValid() || cell.Value.isNull()) {
    // Background and icon are already drawn, so a null that is not to be shown leaves an otherwise
    // blank cell.
    if (!nullDisplay.Show) return;
    text = nullDisplay.Text;
    colour = nullDisplay.Colour;
  }
  painter->save();
  QFont font = cell.Font;
  font.setWeight(weight);
  font.setItalic(italic);
  painter->setFont(font);
  painter->setPen(colour);
  DrawElidedCellText(painter, textRect.adjusted(2, 0, -2, 0), alignment, text);
  painter->restore();
}

void DrawElidedCellText(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text) {
  // A text wider than its cell ends in an ellipsis rather than being cut off mid-word; a cell tall
  // enough for several lines shows the text's lines one below the other, each shortened alike.
  const QFontMetrics metrics(painter->font());
  // The item views hand multi-line texts over with line separators in place of line breaks.
  QStringList lines = QString(text).remove(u'\r').replace(QChar::LineSeparator, u'\n').split(u'\n');
  // How many lines fit, at least one: a cell 40 high with a spacing of 16 has room for 2. The
  // inner minimum guards the division.
  const int room = std::max(1, rect.height() / std::max(1, metrics.lineSpacing()));
  if (lines.size() == 1 || room == 1) {
    // With room for one line, breaks become blanks, so the later lines still show as far as the
    // width allows.
    const QString line = lines.join(u' ');
    painter->drawText(rect, int(alignment) | Qt::TextSingleLine,
                      metrics.elidedText(line, Qt::ElideRight, rect.width()));
    return;
  }
  const int shown = std::min(int(lines.size()), room);
  // Marks that lines were left out: with five lines and room for two, the second gets the
  // ellipsis, and it may still be shortened to the width.
  if (shown < lines.size()) lines[shown - 1] += QStringLiteral(" \u2026");
  const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
  // The block of lines is centred as a whole, and only the horizontal part of the alignment is
  // kept. Two lines of 16 in a height of 40 start 4 pixels down.
  int top = rect.top() + (rect.height() - shown * metrics.lineSpacing()) / 2;
  for (int i = 0; i < shown; ++i, top += metrics.lineSpacing()) {
    const QRect lineRect(rect.left(), top, rect.width(), metrics.lineSpacing());
    painter->drawText(lineRect, int(horizontal | Qt::AlignVCenter) | Qt::TextSingleLine,
                      metrics.elidedText(lines[i], Qt::ElideRight, rect.width()));
  }
}

TGridCellDelegate::TGridCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  // Fills in text, font, alignment, icon and features from the model; the option handed in has
  // just the general view settings.
  initStyleOption(&item, index);
  TGridCell cell;
  cell.Rect = option.rect;
  cell.RecordIndex = index.row();
  cell.Selected = option.state & QStyle::State_Selected;
  cell.Editing = option.state & QStyle::State_Editing;
  // The edit value decides whether the cell is null, while the text to show comes from the
  // prepared option, as the two can differ.
  cell.Value = index.data(Qt::EditRole);
  cell.Text = item.text;
  cell.Alignment = item.displayAlignment;
  // The column is identified by a tag in the header data, so the row-number column is found
  // wherever it stands in the model.
  const QVariant tag = index.model()->headerData(index.column(), Qt::Horizontal, kColumnTagRole);
  cell.RowNumberColumn = tag.isValid() && tag.toInt() == kRowNumberColumnTag;
  cell.BrushColor = FSettings.BackgroundColor;
  cell.TextColor = item.palette.color(QPalette::Text);
  cell.Font = item.font;
  if (item.features & QStyleOptionViewItem::HasDecoration) cell.Icon = item.icon;
  // Called with fill and highlight off, so it only adjusts the cell's colours; for text cells
  // DrawDataCell then paints the background with them.
  DrawStripedCell(painter, cell, FSettings.StripesColor, false, false, FSettings.Striped);
  if (item.features & QStyleOptionViewItem::HasCheckIndicator) {
    // A check-box cell shows its box where a click toggles it, never a text.
    const QWidget* view = option.widget;
    const QStyle* style = view ? view->style() : QApplication::style();
    QStyleOptionViewItem box = item;
    box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, view);
    // The style reads the check state from these flags, so it is translated here; anything neither
    // checked nor unchecked is drawn as partly checked.
    box.state &= ~QStyle::State_HasFocus;
    box.state |= item.checkState == Qt::Checked       ? QStyle::State_On
                 : item.checkState == Qt::Unchecked ? QStyle::State_Off
                                                    : QStyle::State_NoChange;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, view);
    return;
  }
  DrawDataCell(painter, cell, FSettings.Null, QFont::Weight(cell.Font.weight()), cell.Font.italic());
}

// ---------------------------------------------------------------------------------------------------
// Tree views

void DrawTreeViewSelection(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                           int focusKind) {
  VG_ASSERT(painter, "No painter");
  VG_ASSERT(index.isValid(), "No tree node");
  // Nodes that are not selected are left as already drawn, so a delegate can call this for any
  // node.
  if (!(option.state & QStyle::State_Selected)) return;
  const QWidget* view = option.widget;
  const bool active = view && IsFocusedState(view, focusKind);
  const QStyle* style = view ? view->style() : QApplication::style();
  QStyleOptionViewItem item = option;
  // The selection covers the text area only, which leaves the node's icon and check box uncovered.
  // The option must have been filled by initStyleOption, or the style could not place the text
  // behind the icon.
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
  DrawSelectionRect(painter, text, active, std::nullopt, true);
  painter->save();
  painter->setPen(Qt::black);
  painter->setFont(option.font);
  const QFontMetrics metrics(option.font);
  // Drawing at a point puts the baseline there, so the ascent is added to bring the top of the
  // letters one pixel below the top of the area.
  painter->drawText(text.left() + 2, text.top() + 1 + metrics.ascent(),
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}

TTreeViewItemDelegate::TTreeViewItemDelegate(QObject* parent, int focusKind)
    : QStyledItemDelegate(parent), FFocusKind(focusKind) {}

void TTreeViewItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  // Keeps the selected state for the second step. The style first draws the node as unselected,
  // and DrawTreeViewSelection then covers the text area and writes the text again; the other way
  // round, the selection would be painted over.
  const QStyleOptionViewItem selected = item;
  item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
  DrawTreeViewSelection(painter, selected, index, FFocusKind);
}
