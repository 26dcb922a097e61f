#include "ucxGUIUtils.h"

#include "GUIStandards.h"
#include "uException.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <cmath>

namespace {

int IndexInParent(const QTreeWidgetItem* item) {
  if (item->parent()) return item->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(item));
  return item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

QTreeWidgetItem* SiblingAt(QTreeWidget* tree, QTreeWidgetItem* parent, int index) {
  return parent ? parent->child(index) : tree->topLevelItem(index);
}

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

int Lighten(int component) {
  return qBound(0, static_cast<int>(std::lround(component * 20 / 100.0 + 204)), 255);
}

TColor Lightened(TColor colour) {
  const QColor rgb = ToQColor(colour);
  return TColor::FromRgb(Lighten(rgb.red()), Lighten(rgb.green()), Lighten(rgb.blue()));
}

int Blend(int a, int b, int c) {
  return qBound(0, static_cast<int>(std::lround(a * 0.3 + b * 0.5 + c * 0.2)), 255);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Tree lists

void FocusTreeListNode(QTreeWidgetItem* node, bool expand) {
  if (!node) return;
  for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent()) parent->setExpanded(true);
  node->setHidden(false);
  if (QTreeWidget* tree = node->treeWidget()) {
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
  }
  node->setSelected(true);
  if (expand) node->setExpanded(true);
}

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
  if (!tree || sender != tree) return;
  QTreeWidgetItem* dragged = tree->currentItem();
  if (!dragged) return;
  QTreeWidgetItem* target = tree->itemAt(x, y);
  if (!target && tree->topLevelItemCount() > 0) target = tree->topLevelItem(tree->topLevelItemCount() - 1);
  if (!target || target == dragged || target->parent() != dragged->parent()) return;

  QTreeWidgetItem* parent = dragged->parent();
  bool after = false;
  if (IndexInParent(target) > IndexInParent(dragged)) {
    if (QTreeWidgetItem* next = SiblingAt(tree, parent, IndexInParent(target) + 1))
      target = next;
    else
      after = true;
  }
  if (target == dragged) return;

  TakeItem(tree, dragged);
  InsertItem(tree, parent, IndexInParent(target), dragged);
  if (after) {
    TakeItem(tree, target);
    InsertItem(tree, parent, IndexInParent(dragged), target);
  }
  tree->setCurrentItem(dragged);
  dragged->setSelected(true);
}

void SetTreeListImages(QTreeWidget* tree, const QList<QIcon>* images) {
  VG_ASSERT(tree, "SetTreeListImages: no tree list");
  tree->setProperty("vgImages", QVariant::fromValue(reinterpret_cast<quintptr>(images)));
}

const QList<QIcon>* GetTreeListImages(const QTreeWidget* tree) {
  return tree ? reinterpret_cast<const QList<QIcon>*>(tree->property("vgImages").value<quintptr>()) : nullptr;
}

void SetTreeListNodeImages(QTreeWidgetItem* node, int imageIndex, int selectedIndex) {
  VG_ASSERT(node, "SetTreeListNodeImages: no node");
  node->setData(0, kNodeImageIndexRole, imageIndex);
  node->setData(0, kNodeSelectedIndexRole, selectedIndex);
  const QList<QIcon>* images = GetTreeListImages(node->treeWidget());
  const auto valid = [images](int index) { return images && index >= 0 && index < images->size(); };
  QIcon icon;
  if (valid(imageIndex)) {
    icon = images->at(imageIndex);
    if (valid(selectedIndex) && selectedIndex != imageIndex) {
      const QSize size =
          node->treeWidget()->iconSize().isValid() ? node->treeWidget()->iconSize() : QSize(16, 16);
      icon = QIcon();
      icon.addPixmap(images->at(imageIndex).pixmap(size), QIcon::Normal);
      icon.addPixmap(images->at(selectedIndex).pixmap(size), QIcon::Selected);
    }
  }
  node->setIcon(0, icon);
}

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
  return tabs && tabs->indexOf(const_cast<QWidget*>(page)) + 1 == tabs->count();
}

bool IsAfterActivePage(const QWidget* page) {
  const QTabWidget* tabs = PageControlOf(page);
  return tabs && tabs->currentIndex() < tabs->indexOf(const_cast<QWidget*>(page));
}

// ---------------------------------------------------------------------------------------------------
// Focus and colours

bool IsFocusedState(const QWidget* control, int kind) {
  VG_ASSERT(control, "IsFocusedState: no control");
  if (kind == fkAlwaysFocused) return true;
  if (kind != fkActiveControl) return false;
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == control || control->isAncestorOf(focused));
}

TSelectionColours GetSelectionColours(bool active, std::optional<TColor> baseColour) {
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
  painter->fillRect(rect, ToQColor(colours.Top));
  const int inset = framed ? 2 : 1;
  const QRect inner = rect.adjusted(inset, inset, -inset, -inset);
  if (inner.isValid()) {
    QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
    gradient.setColorAt(0, ToQColor(colours.Top));
    gradient.setColorAt(1, ToQColor(colours.Bottom));
    painter->fillRect(inner, gradient);
  }
  if (framed) {
    painter->setPen(ToQColor(colours.Frame));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

void GetColourShades(TColor baseColour, TColor& top, TColor& middle, TColor& frame) {
  top = Lightened(baseColour);
  middle = baseColour;
  frame = ScaleColor(baseColour, 80);
}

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
  if (FFontCallback) {
    FFontCallback(index.data(Qt::DisplayRole).toString(), option->font);
    option->fontMetrics = QFontMetrics(option->font);
  }
}

void TTreeListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const bool selected = cell.state & QStyle::State_Selected;
  const bool focused = cell.widget && IsFocusedState(cell.widget, FFocusKind);
  const TCellColours colours = GetTreeListCellColours(selected, focused, cell.state & QStyle::State_Enabled);
  if (selected)
    DrawSelectionRect(painter, cell.rect, focused, std::nullopt, true);
  else
    painter->fillRect(cell.rect, colours.Background);

  // The text, icon and check box on the background painted above.
  cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  cell.backgroundBrush = Qt::NoBrush;
  cell.palette.setColor(QPalette::Text, colours.Text);
  cell.palette.setColor(QPalette::HighlightedText, colours.Text);
  const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

void DrawTreeListCaptionWithComment(QPainter* painter, const QRect& rect, const QString& text,
                                    const QString& comment) {
  VG_ASSERT(painter, "DrawTreeListCaptionWithComment: no painter");
  painter->save();
  QFont bold = painter->font();
  bold.setBold(true);
  painter->setFont(bold);
  QRect used;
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
  saved = font;
  font.setFamily(QStringLiteral("Courier New"));
  font.setPointSize(8);
}

int GetIndicatorWidth(const QFontMetrics& metrics, bool showNumbers, int digits) {
  if (!showNumbers) return 12;
  return metrics.horizontalAdvance(u'0') * (digits + 1) + 12;
}

QString GetRowNumberFormat(int digits, bool show) {
  return show ? QString(qMax(digits, 0), u'0') : QString();
}

QString FormatRowNumber(int number, const QString& format) {
  return QStringLiteral("%1").arg(number, static_cast<int>(format.size()), 10, QLatin1Char('0'));
}

void UpdateIndicatorWidth(QTableView* view, bool showNumbers, int digits) {
  VG_ASSERT(view, "UpdateIndicatorWidth: no view");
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
  if (recordNumber >= 0) {
    painter->setPen(QColor(0xC0, 0xC0, 0xC0));
    painter->drawLine(glyph.left() - 1, rect.top(), glyph.left() - 1, rect.bottom());
    QFont font = painter->font(), saved;
    SetIndicatorFont(font, saved);
    painter->setFont(font);
    painter->setPen(ToQColor(clWindowText));
    const QRect text(rect.left(), rect.top(), glyph.left() - 1 - rect.left() - 3, rect.height());
    painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      FormatRowNumber(recordNumber + 1, numberFormat));
  }
  painter->restore();
}

// ---------------------------------------------------------------------------------------------------
// Image lists

void AssignImageListImage(QPixmap& graphic, const QList<QIcon>* images, int index, const QSize& size) {
  if (!images || index < 0 || index >= images->size()) return;
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  images->at(index).paint(&painter, picture.rect());
  painter.end();
  graphic = picture;
}

void AssignImageListIcon(QLabel* image, const QList<QIcon>* images, int index, const QSize& size) {
  if (!image || !images || index < 0 || index >= images->size()) return;
  image->setPixmap(images->at(index).pixmap(size));
}
