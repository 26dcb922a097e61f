#pragma once
// Helpers over the item views and tab pages: tree lists (QTreeWidget) and their cell painting,
// page controls (QTabWidget), the selection gradient, and the row-number indicator of grids.

#include "uColors.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QFont;
class QFontMetrics;
class QIcon;
class QLabel;
class QPainter;
class QPixmap;
class QRect;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// ---------------------------------------------------------------------------------------------------
// Tree lists

// Makes the node visible (its parents expanded), focused and selected, scrolls it into view and,
// with expand, expands it one level. Nothing for no node.
void FocusTreeListNode(QTreeWidgetItem* node, bool expand);
// The nodes without children below the node.
int CountLeafNodes(const QTreeWidgetItem* node);
// Moves the tree's dragged node (its current item) among its siblings to the point of the drop
// (tree viewport coordinates): before the node there, or, when that node comes after the dragged
// one, after it. Without a node at the point the tree's last node is the target. Acts only when
// the sender is the tree itself and the target is another node of the same parent.
void ReorderTreeListNodeByDrag(QObject* sender, QTreeWidget* tree, int x, int y);

// The image list of a tree list's nodes (not owned; null for none) and the image indexes a node
// keeps: its image, its image while selected, and its state index (a number of the caller's).
void SetTreeListImages(QTreeWidget* tree, const QList<QIcon>* images);
const QList<QIcon>* GetTreeListImages(const QTreeWidget* tree);
inline constexpr int kNodeImageIndexRole = Qt::UserRole + 1001;
inline constexpr int kNodeSelectedIndexRole = Qt::UserRole + 1002;
inline constexpr int kNodeStateIndexRole = Qt::UserRole + 1003;
// Gives the node its image and selected image from the tree's image list (none for -1 or without
// images).
void SetTreeListNodeImages(QTreeWidgetItem* node, int imageIndex, int selectedIndex);
int GetTreeListNodeStateIndex(const QTreeWidgetItem* node);
void SetTreeListNodeStateIndex(QTreeWidgetItem* node, int stateIndex);

// ---------------------------------------------------------------------------------------------------
// Page controls

// The tab widget that holds the page; null when none does.
QTabWidget* PageControlOf(const QWidget* page);
bool IsActivePage(const QWidget* page);
bool IsFirstPage(const QWidget* page);
bool IsLastPage(const QWidget* page);
// True when the active page comes before the page.
bool IsAfterActivePage(const QWidget* page);

// ---------------------------------------------------------------------------------------------------
// Focus and colours

// Focus kinds: 0 the control holds the application's focus, 1 always focused.
constexpr int fkActiveControl = 0;
constexpr int fkAlwaysFocused = 1;
// True for kind 1; for kind 0 when the control is or contains the focused widget. A null control
// is an assertion failure.
bool IsFocusedState(const QWidget* control, int kind);

struct TSelectionColours {
  TColor Top;
  TColor Bottom;
  TColor Frame;
};
// The colours of the selection gradient: without a base colour, the light blue shades when active
// and grey ones when not; with one, the base lightened to 20 %, the base, and the base darkened to
// 80 %.
TSelectionColours GetSelectionColours(bool active, std::optional<TColor> baseColour);
// Fills the rectangle with the top colour and an inner rectangle (inset 2 when framed, 1
// otherwise) with a vertical gradient from top to bottom colour; a framed one gets a one-pixel
// frame.
void DrawSelectionRect(QPainter* painter, const QRect& rect, bool active, std::optional<TColor> baseColour,
                       bool framed);
// The same with the three colours given.
void DrawSelectionRect(QPainter* painter, const QRect& rect, const TSelectionColours& colours, bool framed);
// top := base lightened to 20 %, middle := base, frame := base darkened to 80 %.
void GetColourShades(TColor baseColour, TColor& top, TColor& middle, TColor& frame);
// The light selection colour: the highlight blended into the window and button-face colours.
TColor GetLightSelectionColor();
TColor GetOfficeSelectionColor();

// The background and text colours of a tree-list cell.
struct TCellColours {
  QColor Background;
  QColor Text;
};
TCellColours GetTreeListCellColours(bool selected, bool focused, bool enabled);

// Paints tree-list cells with the standard colours: a selected row on the selection gradient, the
// text in the row's font. The font callback may change the font for a row's text.
class TTreeListCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using TFontCallback = std::function<void(const QString& text, QFont& font)>;
  explicit TTreeListCellDelegate(QObject* parent = nullptr);
  void SetFontCallback(TFontCallback callback) { FFontCallback = std::move(callback); }
  // The focus kind the selection is painted for (fkActiveControl by default).
  void SetFocusKind(int kind) { FFocusKind = kind; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  TFontCallback FFontCallback;
  int FFocusKind = fkActiveControl;
};

// Writes the group's text and, one blank further, the number of its rows as "(%d)" in the link colour
// without bold.
void DrawGroupCell(QPainter* painter, const QRect& rect, const QString& text, int childCount);

// Writes the text in bold and, when there is a comment, the comment 2 pixels after it in the link
// colour without bold.
void DrawTreeListCaptionWithComment(QPainter* painter, const QRect& rect, const QString& text,
                                    const QString& comment);

// ---------------------------------------------------------------------------------------------------
// Row numbers of grids

// Window-text colour, "Courier New", size 8; the font before goes to saved.
void SetIndicatorFont(QFont& font, QFont& saved);
// The width of "0" times (digits + 1) plus 12 when numbers are shown, else 12.
int GetIndicatorWidth(const QFontMetrics& metrics, bool showNumbers, int digits);
// digits times "0" when shown, else empty.
QString GetRowNumberFormat(int digits, bool show);
// The number in the format: "0000" gives 0042 for 42; an empty format gives the plain number.
QString FormatRowNumber(int number, const QString& format);
// Gives the view's row indicator (its vertical header) the indicator width, measured with the
// indicator font.
void UpdateIndicatorWidth(QTableView* view, bool showNumbers, int digits);
// Paints a row indicator: the selection gradient on the Office selection colour for a selected data
// row, grey otherwise; the current-row glyph in the right-most 12 pixels; and, for a record number
// that is not negative, a separator line and the number + 1 in the format, right-aligned 3 pixels
// inside, in the indicator font.
void DrawIndicatorCell(QPainter* painter, const QRect& rect, bool selected, bool current, int recordNumber,
                       const QString& numberFormat);

// ---------------------------------------------------------------------------------------------------
// Image lists

// A picture of the list's size (transparent where the image is) holding the image at the index;
// nothing for no list or a bad index.
void AssignImageListImage(QPixmap& graphic, const QList<QIcon>* images, int index, const QSize& size);
// The image at the index as the label's picture.
void AssignImageListIcon(QLabel* image, const QList<QIcon>* images, int index, const QSize& size);
