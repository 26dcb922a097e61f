#pragma once
// The current appearance scheme and what follows it: the two style controllers that edit controls
// and check boxes are linked to, five shared styles (read-only rows, vertical-grid selection,
// categories, bold menu items), the standard fonts, and the scheme of menus, toolbars, vertical
// grids and their rows.
//
// The scheme's look-and-feel values are kept on each control as dynamic properties (the names
// below), so painting code and previews can ask a control how it is meant to look; where Qt has
// a matching switch (frames of edits and views, the echo mode of password edits) it is set too.
// All of this lives from the first use to the end of the program and is used on the GUI thread
// only.

#include "uAppearanceOptions.h"
#include "uColors.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QAbstractItemView;
class QAction;
class QLineEdit;
class QMenu;
class QTreeWidgetItem;
class QWidget;

// The dynamic properties that carry a control's look.
namespace LookProperty {
inline constexpr char kLookAndFeelKind[] = "LookAndFeelKind";    // TcxLookAndFeelKind
inline constexpr char kNativeStyle[] = "NativeStyle";            // bool
inline constexpr char kBorderStyle[] = "BorderStyle";            // TcxEditBorderStyle
inline constexpr char kHotTrack[] = "HotTrack";                  // bool
inline constexpr char kMultiline[] = "Multiline";                // bool (tabs)
inline constexpr char kHideSelection[] = "HideSelection";        // bool (trees)
inline constexpr char kHideFocus[] = "HideFocus";                // bool (trees)
inline constexpr char kFlatScrollBars[] = "FlatScrollBars";      // bool (scroll boxes)
inline constexpr char kPaintStyle[] = "PaintStyle";              // TdxStatusBarPaintStyle
inline constexpr char kHotZoneStyle[] = "HotZoneStyle";          // TAppearanceHotZone (splitters)
inline constexpr char kAllowHotZoneDrag[] = "AllowHotZoneDrag";  // bool (splitters)
inline constexpr char kSystemPaint[] = "SystemPaint";            // bool (buttons)
inline constexpr char kGridLineColor[] = "GridLineColor";        // TColor value (vertical grids)
inline constexpr char kShowEditButtons[] = "ShowEditButtons";    // bool (vertical grids)
inline constexpr char kBarStyle[] = "BarStyle";                  // TdxBarManagerStyle (bar managers)
}  // namespace LookProperty

// The paint styles of status bars.
enum TdxStatusBarPaintStyle { stpsStandard, stpsFlat, stpsXP, stpsOffice11 };

// ---------------------------------------------------------------------------------------------------
// Shared styles and style controllers

// A style that controls or rows share; every value is optional (unset values leave the target's
// own).
class TcxStyle : public TObject {
  VG_CLASS(TcxStyle, TObject)
 public:
  std::optional<TColor> Color;
  std::optional<TColor> TextColor;
  std::optional<QFont> Font;
};

// The style of the edit controls (or check boxes) linked to it: a linked control shows the frame
// of the border style (ApplyEditBorderStyle); the other values are read from the controller by
// whatever paints the control. Linking applies the style at once; Changed applies it again to
// every linked control that still exists.
class TcxEditStyleController : public TObject {
  VG_CLASS(TcxEditStyleController, TObject)
 public:
  TcxEditStyleController();
  ~TcxEditStyleController() override;

  void Link(QWidget* control);
  void Unlink(QWidget* control);
  bool IsLinked(const QWidget* control) const;
  void Changed();

  TColor BorderColor = clWindowFrame;
  TcxEditBorderStyle BorderStyle = ebsUltraFlat;
  TcxEditButtonStyle ButtonStyle = btsDefault;
  TcxEditButtonTransparency ButtonTransparency = ebtNone;
  TcxBorders Edges = cxAllBorders;
  bool HotTrack = false;
  bool NativeStyle = false;
  TcxPopupBorderStyle PopupBorderStyle = epbsDefault;
  bool Shadow = false;
  bool TransparentBorder = true;

 private:
  void ApplyTo(QWidget* control) const;
  QList<QPointer<QWidget>> FControls;
};

// The current scheme: "Office 11 style" until SetCurrentScheme copies another into it.
TAppearanceScheme* GetCurrentScheme();
// Copies the scheme into the current one and brings both style controllers in line. Without a
// scheme: an assertion failure.
void SetCurrentScheme(const TAppearanceScheme* scheme);

TcxEditStyleController* GetEditStyleController();
TcxEditStyleController* GetCheckBoxStyleController();
// The controller's style from the edit-control options (or the check-box options) of the scheme,
// the current one when none is given; the linked controls follow.
void UpdateEditStyleController(TcxEditStyleController* controller, const TAppearanceScheme* scheme = nullptr);
void UpdateCheckBoxStyleController(TcxEditStyleController* controller,
                                   const TAppearanceScheme* scheme = nullptr);
void UpdateStyleControllers();

// Grey text in the standard font.
TcxStyle* GetReadOnlyRowHeaderStyle();
// Grey text in the second standard font.
TcxStyle* GetReadOnlyRowContentStyle();
// The light selection colour (highlight, window and button face blended) with window text,
// standard font.
TcxStyle* GetVerticalGridSelectionStyle();
// Button face with button text, standard font in bold.
TcxStyle* GetCategoryStyle();
// The standard font in bold.
TcxStyle* GetBoldBarItemStyle();

// ---------------------------------------------------------------------------------------------------
// Fonts and looks

// Sets the first (or second) standard font name unless the font has it already (compared without
// case) and the standard size. Qt fonts carry no character set: the charset is accepted for the
// callers' sake and has no effect. Without a font: an assertion failure.
void ApplyStandardFont(QFont* font, int charset);
void ApplySecondStandardFont(QFont* font, int charset);
// The control's font with ApplyStandardFont; set on the control only when it changes.
void ApplyStandardFontTo(QWidget* control, int charset);

// The border style that stands for a look-and-feel kind: flat, 3D (standard) or ultra-flat.
TcxEditBorderStyle EditBorderStyleOfKind(TcxLookAndFeelKind kind);
// Keeps kind and native style on the control; the frame of a view or memo follows them (native:
// the style's own frame; standard: a sunken panel; the flat kinds: a plain frame).
void SetControlLookAndFeel(QWidget* control, TcxLookAndFeelKind kind, bool nativeStyle);
// The frame of an edit, view or memo for a border style.
void ApplyEditBorderStyle(QWidget* control, TcxEditBorderStyle borderStyle, bool nativeStyle);

// ---------------------------------------------------------------------------------------------------
// Bars, menus, vertical grids and rows

// A bar manager is the window that holds menu bars and toolbars: their fonts become the standard
// font, and the bar options of the current scheme are kept on the window. Without one: an
// assertion failure.
void ApplyBarManagerScheme(QWidget* barManager);
// The menu's font becomes the standard font. Without a menu: an assertion failure.
void ApplyPopupMenuScheme(QMenu* menu);
// The item is drawn in the bold bar item style. Without an item: an assertion failure.
void SetBoldBarItemStyle(QAction* item);

// Texts cut with an ellipsis at the end, the selection style, the ultra-flat kind with native
// style, the button-shadow grid lines, edit buttons always shown. Without a grid: an assertion
// failure.
void ApplyVerticalGridScheme(QAbstractItemView* grid);

// Rows of a vertical grid are tree items: the header in column 0, the value (or the values of a
// row with several editors) in the columns after it. A row's tag is kept in kRowTagRole of
// column 0.
inline constexpr int kRowTagRole = Qt::UserRole + 1000;
int GetEditorRowTag(const QTreeWidgetItem* row);
void SetReadOnlyRowStyles(QTreeWidgetItem* row);
void SetReadOnlyRowContentStyle(QTreeWidgetItem* row);
// Editable: the row's own styles, tag 0, editing allowed. Read-only: tag -1, editing not allowed,
// the read-only styles. Without a row: an assertion failure.
void SetEditorRowEditable(QTreeWidgetItem* row, bool editable);
void SetMultiEditorRowEditable(QTreeWidgetItem* row, bool editable);
bool IsEditorRowEditable(const QTreeWidgetItem* row);

// A password edit shows dots for its characters. Without an edit: an assertion failure.
void SetPasswordEditStyle(QLineEdit* edit);

// ---------------------------------------------------------------------------------------------------
// The default drawers of trees and tree lists

// Paints items as the view's style does, but leaves out the focus rectangle of a view whose
// HideFocus look is set, and the selection of a view without focus whose HideSelection look is set.
class TSchemeItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TSchemeItemDelegate(QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Makes the drawer a view gets when it has none of its own: tree views draw their selection on
// the selection gradient (TTreeViewItemDelegate), tree lists with TSchemeItemDelegate.
using TItemDrawerFactory = std::function<QAbstractItemDelegate*(QAbstractItemView* view)>;
TItemDrawerFactory GetDefaultTreeViewItemDrawer();
TItemDrawerFactory GetDefaultTreeListCellDrawer();
// True while the view paints with a plain item delegate of its own (the one it was made with, or
// one that paints just like it): it has no drawer of its own.
bool HasDefaultItemDrawer(const QAbstractItemView* view);
