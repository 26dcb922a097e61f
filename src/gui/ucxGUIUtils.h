#pragma once
// Helpers over the item views and tab pages: tree lists (QTreeWidget) and their cell painting,
// page controls (QTabWidget), the selection gradient, the row-number indicator of grids, the
// editor rows of vertical grids, edits with buttons, the BLOB field box, bar item links, the cells
// of data grids (QTableView) and their stored layout, and the selection of tree views.
//
// All of it runs on the GUI thread. Missing required arguments are assertion failures.

#include "uColors.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QAbstractItemView;
class QAction;
class QComboBox;
class QFontMetrics;
class QIcon;
class QLabel;
class QLineEdit;
class QPainter;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TObject;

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

// The cell's background brush and text colour from GetTreeListCellColours: its selection, the
// focus of its view in the focus kind, and enabled.
void SetTreeListCellColours(QStyleOptionViewItem& cell, int focusKind, bool enabled);
// A selected cell on the selection gradient (framed; on the base colour, the light blue or grey
// shades without one, by the focus), any other filled with its background brush.
void DrawTreeListCellBackground(QPainter* painter, const QStyleOptionViewItem& cell, int focusKind,
                                std::optional<TColor> baseColour);
// The background, then the cell's text, icon and check box in its text colour (highlighted text
// too); done becomes True.
void PaintTreeListCell(QPainter* painter, const QStyleOptionViewItem& cell, bool& done, int focusKind,
                       std::optional<TColor> baseColour);
// SetTreeListCellColours, then PaintTreeListCell without a base colour.
void DrawTreeListCell(QPainter* painter, QStyleOptionViewItem cell, bool& done, int focusKind, bool enabled);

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

// ---------------------------------------------------------------------------------------------------
// Editor rows of vertical grids
//
// A vertical grid is a QTreeWidget whose rows are its items: the row's caption in column 0, its
// value in column kRowValueColumn (the edit role). A row edits its value in a line edit, or in a
// combo box once it has combo properties (SetEditorRowComboBox); TEditorRowDelegate makes these
// editors.

inline constexpr int kRowValueColumn = 1;

// The combo box of a row: its items, the object each item carries (not owned; null where none)
// and whether only the items may be chosen.
class TcxComboBoxProperties {
 public:
  QStringList Items;
  // Objects[i] belongs to Items[i]; an item without an entry carries none.
  QList<TObject*> Objects;
  bool DropDownListOnly = false;

  void AddItem(const QString& text, TObject* object = nullptr);
  // The object of the item; null for -1, an index out of range or an item without one.
  TObject* ObjectAt(int index) const;
  // The first item of exactly the text; -1 when none.
  int IndexOf(const QString& text) const;
  int IndexOfObject(const TObject* object) const;
};

// Gives the row a combo-box editor (kept with the row) and answers its properties; the same
// properties when it has one already.
TcxComboBoxProperties* SetEditorRowComboBox(QTreeWidgetItem* row);
// The row's combo properties; null without a row or when its editor is no combo box.
TcxComboBoxProperties* GetEditorRowComboProperties(const QTreeWidgetItem* row);
// The items of the row's combo box; a row whose editor is no combo box is an assertion failure.
QStringList& GetEditorRowItems(QTreeWidgetItem* row);

// Sets the row's value; only a visible row takes it.
void SetEditorRowValue(QTreeWidgetItem* row, const QVariant& value);
// Booleans are shown and kept as "True" and "False".
void SetEditorRowBool(QTreeWidgetItem* row, bool value);
void SetEditorRowText(QTreeWidgetItem* row, const QString& value);
void SetEditorRowInt(QTreeWidgetItem* row, int value);
// The text of the combo item at the index; nothing for an index outside the items.
void SetEditorRowItemIndex(QTreeWidgetItem* row, int index);
// The text of the combo item carrying the object, or an empty text.
void SetEditorRowObject(QTreeWidgetItem* row, const TObject* object);

// The row's value; an invalid value for no row.
QVariant GetEditorRowValue(const QTreeWidgetItem* row);
// The value as text; empty for no row and for a hidden row.
QString GetEditorRowText(const QTreeWidgetItem* row);
// The text read as a Boolean (True, Yes, 1 ...); False for any other text.
bool GetEditorRowBool(const QTreeWidgetItem* row);
// The text read as an integer; the default for any other text.
int GetEditorRowInt(const QTreeWidgetItem* row, int defaultValue);
// The index of the row's text among its combo items; -1 when the editor is no combo box.
int GetEditorRowItemIndex(const QTreeWidgetItem* row);
// The object of the combo item equal to the row's text; null when none.
TObject* GetEditorRowObject(const QTreeWidgetItem* row);
// When the box's text differs from the text, the text followed by the box's text becomes the box's
// text, the caret goes to its end and the row takes it as its value.
void AppendToComboRowText(QTreeWidgetItem* row, QComboBox* combo, const QString& text);

// The editors of a vertical grid's value column: a combo box of the row's items for a combo row
// (editable unless only the items may be chosen), the view's own editor for any other row. The
// caption column is never edited.
class TEditorRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TEditorRowDelegate(QObject* parent = nullptr);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// ---------------------------------------------------------------------------------------------------
// Edits with buttons

enum TcxEditButtonKind { bkDown, bkEllipsis, bkGlyph, bkText };

// One button of an edit: a glyph button shows its picture, a text button its caption.
struct TcxEditButton {
  TcxEditButtonKind Kind = bkEllipsis;
  QString Caption;
  QPixmap Glyph;
  std::function<void()> OnClick;
};

// The buttons of an edit; an edit has at least one.
class TcxButtonEditProperties {
 public:
  TcxButtonEditProperties();
  QList<TcxEditButton> Buttons;
};

// Sets up the first button: its kind and click handler; a glyph button gets the image of the list
// at the index (AssignImageListImage, at the image size), a text button the caption with one blank
// on each side.
void SetupEditButton(TcxButtonEditProperties* properties, TcxEditButtonKind kind, const QList<QIcon>* images,
                     const QString& caption, int imageIndex, std::function<void()> onClick,
                     const QSize& imageSize = QSize(16, 16));

// A line edit followed by the buttons of the properties; clicking one calls its handler.
class TcxButtonEdit : public QWidget {
  Q_OBJECT
 public:
  TcxButtonEdit(const TcxButtonEditProperties& properties, QWidget* parent = nullptr);
  QLineEdit* Edit() const { return FEdit; }
  QToolButton* Button(int index) const { return FButtons.value(index); }
  int ButtonCount() const { return int(FButtons.size()); }

 private:
  QLineEdit* FEdit;
  QList<QToolButton*> FButtons;
};

// ---------------------------------------------------------------------------------------------------
// The BLOB field box

// The image index an item of an image combo box shows (the icon comes from the image list).
inline constexpr int kComboImageIndexRole = Qt::UserRole + 1;

// Refills the box, without firing its change signals, with one item per BLOB field of the dataset
// (IsBlobObjectField) in field order: the field's display name, the field's index as its data and
// the image of the list at the index; then selects the item whose text is the name (none when no
// item has it).
void FillBlobFieldsCombo(QComboBox* box, const TDataSet* dataset, int imageIndex, const QString& selectedName,
                         const QList<QIcon>* images = nullptr);

// ---------------------------------------------------------------------------------------------------
// Bar item links

// Links the item into the item links (a menu, toolbar or menu bar) at the index (the end for -1 or
// an index beyond the links), after a separator when it begins a group; answers the link, which
// is the item itself in the links.
QAction* AddBarItemLink(QWidget* itemLinks, QAction* item, bool beginGroup, int index);

// ---------------------------------------------------------------------------------------------------
// Data grids

// The field a grid column shows, kept in the model's horizontal header data.
inline constexpr int kColumnFieldNameRole = Qt::UserRole + 2001;
// Marks the row-number column of a grid in its horizontal header data (the value kRowNumberColumnTag).
inline constexpr int kColumnTagRole = Qt::UserRole + 2002;
inline constexpr int kRowNumberColumnTag = -100;

// The field name of the column; empty when it has none.
QString GetColumnFieldName(const QAbstractItemModel* model, int column);
// The row exists in the view's model and is selected.
bool IsSelectedDataRecord(const QAbstractItemView* view, int row);

// The number of a grid row among the records: its position within its group (its parent in a
// grouped view, the whole grid otherwise); -1 for a group row (a row with rows below it) and for no
// row.
int GetRecordNumber(const QModelIndex& row);

// Stores the layout of the grid's columns (order, widths, hidden columns, sort) in the registry key
// storageName\section, and restores it. The option flags (bits 0 and 1) are those of the callers'
// storage options; the grids here store no filter or summary, so they change nothing. Restoring a
// layout that is missing, or does not fit the grid's columns, leaves the grid as it is and answers
// False.
void StoreGridViewLayout(const QTableView* view, const QString& storageName, const QString& section,
                         int options = 0);
bool RestoreGridViewLayout(QTableView* view, const QString& storageName, const QString& section,
                           int options = 0);

// A grid cell being painted.
struct TGridCell {
  QRect Rect;
  // The record's row in the grid.
  int RecordIndex = 0;
  bool Selected = false;
  // The cell's editor is open.
  bool Editing = false;
  QVariant Value;
  QString Text;
  Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool RowNumberColumn = false;
  // The colours and font the cell is painted with; the painters change them as they say.
  QColor BrushColor = Qt::white;
  QColor TextColor = Qt::black;
  QFont Font;
  // A picture drawn at the left before the text (16 x 16); none when null.
  QIcon Icon;
};

// A selected record that is not being edited gets the selection gradient (framed, on the base
// colour, the light one without); any other cell is filled with the brush colour.
void DrawGridCellBackground(QPainter* painter, const TGridCell& cell, std::optional<TColor> baseColour);
// The background, the image at indent + 2 vertically centred when the index is valid, then the
// first line of the text 5 pixels after it.
void DrawImageTextCell(int imageIndex, const QList<QIcon>* images, const QSize& imageSize, QPainter* painter,
                       int indent, const TGridCell& cell);
// Odd rows take the stripes colour when striped; the highlight text colour becomes window text; a
// selected record not being edited takes the light selection colour when asked; the cell is
// filled when asked.
void DrawStripedCell(QPainter* painter, TGridCell& cell, const QColor& stripesColour, bool highlightSelection,
                     bool fill, bool striped);
// How data cells show NULL.
struct TNullDisplay {
  QString Text = QStringLiteral("NULL");
  QColor Colour = Qt::darkBlue;
  bool Show = false;
};
// The background; in the row-number column the record's number + 1 as "0000000" in the null colour
// and the column's alignment; a NULL value, when shown, as the null text in the null colour;
// anything else as its text in the cell's colour and the font style.
void DrawDataCell(QPainter* painter, TGridCell& cell, const TNullDisplay& nullDisplay, QFont::Weight weight,
                  bool italic);
// The text in the rectangle with the painter's font: one line ending in "…" when it is wider; in a
// rectangle tall enough for several lines, each line of the text on its own, shortened alike.
void DrawElidedCellText(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text);

// What a data grid draws its cells with; the grid preferences of the program fill it
// (ApplyGridPreferences).
struct TGridCellSettings {
  QColor BackgroundColor = Qt::white;
  QColor StripesColor = QColor(0xFF, 0xFF, 0xE1);
  bool Striped = false;
  TNullDisplay Null;
  // Spin editors step by Ctrl+arrow rather than by the arrow alone.
  bool UseCtrlIncrement = false;
  // Best fit makes no column wider than this (0: no limit).
  int BestFitMaxWidth = 0;
};

// Paints the cells of a data grid (a QTableView over a model whose NULL values are invalid
// variants): the settings' background, stripes on odd rows, the selection gradient for selected
// rows, NULL as the null text, and row numbers in a column marked kRowNumberColumnTag.
class TGridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TGridCellDelegate(QObject* parent = nullptr);
  TGridCellSettings& Settings() { return FSettings; }
  const TGridCellSettings& Settings() const { return FSettings; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TGridCellSettings FSettings;
};

// ---------------------------------------------------------------------------------------------------
// Tree views

// Paints the selection of a selected node over what the view painted: the node's text rectangle
// gets the selection gradient (light blue when the view is focused in the focus kind, grey
// otherwise, framed), and the node's text is written in black 2 pixels right of and 1 pixel below
// its top-left corner. Nothing for a node that is not selected.
void DrawTreeViewSelection(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                           int focusKind);

// The item drawer of tree views: the view's own painting without its selection, then
// DrawTreeViewSelection.
class TTreeViewItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TTreeViewItemDelegate(QObject* parent = nullptr, int focusKind = fkActiveControl);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int FFocusKind;
};
