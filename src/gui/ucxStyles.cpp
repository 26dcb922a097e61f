/*
 * Holds the shared look of the program's controls and applies it to edits, bars, menus, grids and
 * item views. One module object, made on first use, owns the styles, the current appearance scheme
 * and two style controllers, one for edits and one for check boxes. Setting a scheme stores it in
 * that object and copies its options into both controllers, which then restyle the controls linked
 * to them. Bars, menus and grids are not linked: they take their look when the matching function
 * is called, and need another call after a change. Settings without a direct widget equivalent are
 * left on the widget as dynamic properties.
 */
#include "ucxStyles.h"

#include "GUIStandards.h"
#include "uException.h"
#include "ucxGUIUtils.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>

namespace {

QFont StandardFont() {
  return QFont(GetStandardFontName(), GetStandardFontSize());
}

QFont SecondStandardFont() {
  return QFont(GetSecondStandardFontName(), GetSecondStandardFontSize());
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// The options that edits and check boxes share; the caller announces the change.
void CopyCtrlOptions(TcxEditStyleController* controller, const TAppearanceCtrlOptions* options) {
  // Nothing is restyled here, so the callers can fill in the remaining options before the linked
  // controls are touched.
  controller->BorderColor = options->BorderColor;
  controller->BorderStyle = options->BorderStyle;
  controller->HotTrack = options->HotTrack;
  controller->NativeStyle = options->NativeStyle;
  controller->Shadow = options->Shadow;
  controller->TransparentBorder = options->TransparentBorder;
}

// Changed comes last, so the linked controls are restyled once and with the full set of options.
void CopyEditOptions(TcxEditStyleController* controller, const TAppearanceEditCtrlOptions* options) {
  CopyCtrlOptions(controller, options);
  controller->ButtonStyle = options->ButtonStyle;
  controller->ButtonTransparency = options->ButtonTransparency;
  controller->Edges = options->Edges;
  controller->PopupBorderStyle = options->PopupBorderStyle;
  controller->Changed();
}

// Button, edge and popup options are not part of the check box options, so those fields of the
// controller keep their values.
void CopyCheckBoxOptions(TcxEditStyleController* controller, const TAppearanceCheckBoxOptions* options) {
  CopyCtrlOptions(controller, options);
  controller->Changed();
}

// The light selection colour of selected rows: the highlight blended with the window and the
// button face.
TColor LightSelectionColor() {
  const QColor highlight = ToQColor(clHighlight);
  const QColor face = ToQColor(clBtnFace);
  const QColor window = ToQColor(clWindow);
  // Mostly window and button face, tinted by a third of the highlight.
  auto blend = [](int h, int f, int w) { return (h + f + w + 1) / 3; };
  // Each channel is the mean of the three colours, and the added 1 rounds it to the nearest whole
  // number: 0, 240 and 255 give 496 / 3 = 165, while a sum of 497 gives 166 instead of 165.
  return TColor::FromRgb(blend(highlight.red(), face.red(), window.red()),
                         blend(highlight.green(), face.green(), window.green()),
                         blend(highlight.blue(), face.blue(), window.blue()));
}

// The module's state, made on first use in the order the styles depend on each other: the five
// styles, the two controllers, the current scheme (and the controllers brought in line with it).
struct TStylesModule {
  TcxStyle ReadOnlyRowHeader;
  TcxStyle ReadOnlyRowContent;
  // ApplyVerticalGridScheme dereferences both colours without a test, so they must stay set.
  TcxStyle VerticalGridSelection;
  TcxStyle Category;
  // Carries just a font, which SetBoldBarItemStyle dereferences without a test.
  TcxStyle BoldBarItem;
  TcxEditStyleController EditController;
  TcxEditStyleController CheckBoxController;
  // The single current scheme. SetCurrentScheme assigns to it in place, so a pointer from
  // GetCurrentScheme stays valid when the scheme changes.
  TAppearanceScheme CurrentScheme;

  // Must not call anything that goes through Module(), such as GetCurrentScheme or
  // UpdateStyleControllers: the static object is still being constructed, and entering its
  // initialisation again is undefined behaviour. That is why the options are copied straight from
  // the member.
  TStylesModule() {
    ReadOnlyRowHeader.TextColor = clGrayText;
    ReadOnlyRowHeader.Font = StandardFont();
    ReadOnlyRowContent.TextColor = clGrayText;
    ReadOnlyRowContent.Font = SecondStandardFont();
    // Worked out here from the system colours of the moment at which the module is made.
    VerticalGridSelection.Color = LightSelectionColor();
    VerticalGridSelection.TextColor = clWindowText;
    VerticalGridSelection.Font = StandardFont();
    Category.Color = clBtnFace;
    Category.TextColor = clBtnText;
    Category.Font = Bold(StandardFont());
    BoldBarItem.Font = Bold(StandardFont());
    // The scheme has to be filled in before the two copies below read its options.
    InitOffice11Scheme(&CurrentScheme);
    CopyEditOptions(&EditController, CurrentScheme.GetEditCtrlOptions());
    CopyCheckBoxOptions(&CheckBoxController, CurrentScheme.GetCheckBoxOptions());
  }
};

// The function-local static is constructed on the first call, so the styles do not depend on the
// initialisation order of other source files.
TStylesModule& Module() {
  static TStylesModule module;
  return module;
}

const TAppearanceScheme* SchemeOrCurrent(const TAppearanceScheme* scheme) {
  return scheme ? scheme : GetCurrentScheme();
}

// Applies just the attributes the style has set. The read-only styles have no background colour,
// for example, so a row keeps the background it had.
void ApplyStyleTo(QTreeWidgetItem* row, int column, const TcxStyle* style) {
  if (style->TextColor) row->setForeground(column, ToQColor(*style->TextColor));
  if (style->Color) row->setBackground(column, ToQColor(*style->Color));
  if (style->Font) row->setFont(column, *style->Font);
}

// An empty value removes the item's own setting, so the cell falls back to the look of its view.
// This also removes colours and fonts that were set on the row by other code.
void ClearStyle(QTreeWidgetItem* row, int column) {
  for (int role : {int(Qt::ForegroundRole), int(Qt::BackgroundRole), int(Qt::FontRole)})
    row->setData(column, role, QVariant());
}

// The value columns of a row: all after the header.
int RowColumnCount(const QTreeWidgetItem* row) {
  const QTreeWidget* grid = row->treeWidget();
  // The count includes the header in column 0. A row that is not in a tree yet has no grid to ask,
  // and the minimum of 2 makes sure its first value column is styled anyway: a detached row with
  // one column gives max(0, max(1, 2)) = 2.
  return qMax(grid ? grid->columnCount() : 0, qMax(row->columnCount(), 2));
}

// Starts at column 1 because the header in column 0 has a style of its own.
void SetContentStyle(QTreeWidgetItem* row, const TcxStyle* style) {
  for (int column = 1; column < RowColumnCount(row); ++column) ApplyStyleTo(row, column, style);
}

// An equal font is not set again, which spares the control a needless font change and the layout
// work that can follow.
void SetFont(QWidget* control, const QFont& font) {
  if (control->font() != font) control->setFont(font);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Shared styles and style controllers

TcxEditStyleController::TcxEditStyleController() = default;

TcxEditStyleController::~TcxEditStyleController() = default;

// Linking the same control twice does not list it twice, but does bring it up to date again. The
// controller does not own the control; it holds a guarded pointer that turns null when the control
// is destroyed.
void TcxEditStyleController::Link(QWidget* control) {
  if (!control) return;
  if (!IsLinked(control)) FControls << control;
  ApplyTo(control);
}

// Also drops entries whose control is gone. The control keeps the look it has; it just stops
// following later changes.
void TcxEditStyleController::Unlink(QWidget* control) {
  FControls.removeIf(
      [control](const QPointer<QWidget>& linked) { return linked.isNull() || linked == control; });
}

bool TcxEditStyleController::IsLinked(const QWidget* control) const {
  for (const QPointer<QWidget>& linked : FControls)
    if (linked == control) return true;
  return false;
}

// To be called after the options have been altered, since writing to the fields alone does not
// reach the controls. Entries of destroyed controls are removed first, so the list does not keep
// growing.
void TcxEditStyleController::Changed() {
  FControls.removeIf([](const QPointer<QWidget>& linked) { return linked.isNull(); });
  for (const QPointer<QWidget>& control : FControls) ApplyTo(control);
}

// Of the controller's options, the border style and the native flag are the two passed on to the
// widget here.
void TcxEditStyleController::ApplyTo(QWidget* control) const {
  ApplyEditBorderStyle(control, BorderStyle, NativeStyle);
}

// Gives the live scheme, not a copy. A change made through the pointer reaches the controllers
// only after UpdateStyleControllers.
TAppearanceScheme* GetCurrentScheme() {
  return &Module().CurrentScheme;
}

// Restyles the controls linked to the two controllers. Bars and popup menus set up earlier are not
// revisited and need their Apply function again.
void SetCurrentScheme(const TAppearanceScheme* scheme) {
  VG_ASSERT(scheme, "No appearance scheme");
  GetCurrentScheme()->Assign(scheme);
  UpdateStyleControllers();
}

TcxEditStyleController* GetEditStyleController() {
  return &Module().EditController;
}

TcxEditStyleController* GetCheckBoxStyleController() {
  return &Module().CheckBoxController;
}

// A null scheme stands for the current one. The controller may be one of the caller's own, which
// gives its controls a look apart from the shared ones.
void UpdateEditStyleController(TcxEditStyleController* controller, const TAppearanceScheme* scheme) {
  VG_ASSERT(controller, "No style controller");
  CopyEditOptions(controller, SchemeOrCurrent(scheme)->GetEditCtrlOptions());
}

void UpdateCheckBoxStyleController(TcxEditStyleController* controller, const TAppearanceScheme* scheme) {
  VG_ASSERT(controller, "No style controller");
  CopyCheckBoxOptions(controller, SchemeOrCurrent(scheme)->GetCheckBoxOptions());
}

// Brings both shared controllers in line with the current scheme; needed after the scheme has been
// edited in place.
void UpdateStyleControllers() {
  UpdateEditStyleController(GetEditStyleController());
  UpdateCheckBoxStyleController(GetCheckBoxStyleController());
}

// This getter and the four after it return the shared objects themselves. Rows, grids and actions
// take over the values when a style is applied, so a change made through the pointer shows only
// where the style is applied afterwards.
TcxStyle* GetReadOnlyRowHeaderStyle() {
  return &Module().ReadOnlyRowHeader;
}

TcxStyle* GetReadOnlyRowContentStyle() {
  return &Module().ReadOnlyRowContent;
}

TcxStyle* GetVerticalGridSelectionStyle() {
  return &Module().VerticalGridSelection;
}

TcxStyle* GetCategoryStyle() {
  return &Module().Category;
}

TcxStyle* GetBoldBarItemStyle() {
  return &Module().BoldBarItem;
}

// ---------------------------------------------------------------------------------------------------
// Fonts and looks

namespace {

// Writes just what differs and leaves bold, italic and the rest alone. A font sized in pixels
// reports a point size of -1, so it does get the standard size. The family is compared without
// case, so "arial" is not replaced by "Arial".
void ApplyFontNameAndSize(QFont* font, const QString& name, int size) {
  VG_ASSERT(font, "No font");
  if (font->family().compare(name, Qt::CaseInsensitive) != 0) font->setFamily(name);
  if (font->pointSize() != size) font->setPointSize(size);
}

}  // namespace

// The second parameter, the charset that callers pass, is accepted but plays no part in the
// result.
void ApplyStandardFont(QFont* font, int) {
  ApplyFontNameAndSize(font, GetStandardFontName(), GetStandardFontSize());
}

void ApplySecondStandardFont(QFont* font, int) {
  ApplyFontNameAndSize(font, GetSecondStandardFontName(), GetSecondStandardFontSize());
}

// Works on a copy of the control's font, so its other attributes survive, and SetFont then skips
// the update when nothing changed.
void ApplyStandardFontTo(QWidget* control, int charset) {
  QFont font = control->font();
  ApplyStandardFont(&font, charset);
  SetFont(control, font);
}

// Kinds other than flat and standard, lfUltraFlat among them, get the ultra-flat border.
TcxEditBorderStyle EditBorderStyleOfKind(TcxLookAndFeelKind kind) {
  switch (kind) {
    case lfFlat:
      return ebsFlat;
    case lfStandard:
      return ebs3D;
    default:
      return ebsUltraFlat;
  }
}

// The kind and the native flag are also kept as properties, so code that has only the widget can
// read them back. The border is then derived from the kind: lfStandard without native style gives
// a scroll area a sunken panel.
void SetControlLookAndFeel(QWidget* control, TcxLookAndFeelKind kind, bool nativeStyle) {
  control->setProperty(LookProperty::kLookAndFeelKind, int(kind));
  control->setProperty(LookProperty::kNativeStyle, nativeStyle);
  ApplyEditBorderStyle(control, EditBorderStyleOfKind(kind), nativeStyle);
}

// Edits, combo boxes and spin boxes can only have their frame switched on or off, so the styles
// other than ebsNone look alike on them. Scroll areas show more: no frame wins over everything,
// then the native look, then the sunken panel for ebs3D and ebsThick. Widgets of other classes are
// left as they are.
void ApplyEditBorderStyle(QWidget* control, TcxEditBorderStyle borderStyle, bool nativeStyle) {
  const bool framed = borderStyle != ebsNone;
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setFrame(framed);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setFrame(framed);
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
    spin->setFrame(framed);
  } else if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
    if (!framed)
      area->setFrameStyle(QFrame::NoFrame);
    else if (nativeStyle)
      area->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if (borderStyle == ebs3D || borderStyle == ebsThick)
      area->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else
      area->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  }
}

// ---------------------------------------------------------------------------------------------------
// Bars, menus, vertical grids and rows

void ApplyBarManagerScheme(QWidget* barManager) {
  VG_ASSERT(barManager, "No bar manager");
  const int charset = GetStandardCharset();
  ApplyStandardFontTo(barManager, charset);
  // The bars get the font directly because a bar with a font of its own does not take over its
  // parent's. The search goes through all descendants, so the window test leaves out bars that
  // belong to another window, such as a dialog parented to this one.
  for (QWidget* bar : barManager->findChildren<QWidget*>())
    if ((qobject_cast<QMenuBar*>(bar) || qobject_cast<QToolBar*>(bar)) &&
        bar->window() == barManager->window())
      ApplyStandardFontTo(bar, charset);
  const TAppearanceBarOptions* options = GetCurrentScheme()->GetBarOptions();
  // The bar options are stored as dynamic properties, which are found by name at run time: a name
  // changed here but not where it is read gives an empty value and no error.
  barManager->setProperty(LookProperty::kBarStyle, int(options->BarStyle));
  barManager->setProperty("MenuAnimations", int(options->MenuAnimations));
  barManager->setProperty("SunkenBorder", options->SunkenBorder);
  barManager->setProperty("UseF10ForMenu", options->UseF10);
  barManager->setProperty("ShowFullMenusAfterDelay", options->ShowFullMenus);
  barManager->setProperty("FlatCloseButton", options->FlatCloseButton);
  barManager->setProperty("MakeDisabledImagesFaded", options->FadedImages);
}

void ApplyPopupMenuScheme(QMenu* menu) {
  VG_ASSERT(menu, "No popup menu");
  ApplyStandardFontTo(menu, GetStandardCharset());
}

void SetBoldBarItemStyle(QAction* item) {
  VG_ASSERT(item, "No bar item");
  // Replaces the action's whole font, family and size included, by the bold standard font.
  item->setFont(*GetBoldBarItemStyle()->Font);
}

void ApplyVerticalGridScheme(QAbstractItemView* grid) {
  VG_ASSERT(grid, "No vertical grid");
  grid->setTextElideMode(Qt::ElideRight);
  const TcxStyle* selection = GetVerticalGridSelectionStyle();
  QPalette palette = grid->palette();
  // Both groups are set so that the selected row keeps its colours when the window loses
  // activation. The disabled group keeps the palette's own.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Highlight, ToQColor(*selection->Color));
    palette.setColor(group, QPalette::HighlightedText, ToQColor(*selection->TextColor));
  }
  grid->setPalette(palette);
  // With native style on, a grid that is a scroll area gets the styled, sunken frame whatever the
  // kind says.
  SetControlLookAndFeel(grid, lfUltraFlat, true);
  grid->setProperty(LookProperty::kGridLineColor, clBtnShadow.Value());
  grid->setProperty(LookProperty::kShowEditButtons, true);
}

// SetEditorRowEditable writes -1 for a read-only row and 0 for an editable one. A row that never
// had a tag also gives 0, because an empty value converts to 0.
int GetEditorRowTag(const QTreeWidgetItem* row) {
  VG_ASSERT(row, "No editor row");
  return row->data(0, kRowTagRole).toInt();
}

void SetReadOnlyRowStyles(QTreeWidgetItem* row) {
  VG_ASSERT(row, "No editor row");
  ApplyStyleTo(row, 0, GetReadOnlyRowHeaderStyle());
  SetContentStyle(row, GetReadOnlyRowContentStyle());
}

// Changes the look of the value columns only: the header, the tag and the editable flag stay as
// they are, so the row can still be edited if it could before.
void SetReadOnlyRowContentStyle(QTreeWidgetItem* row) {
  VG_ASSERT(row, "No editor row");
  SetContentStyle(row, GetReadOnlyRowContentStyle());
}

// Keeps three things in step: the look, the tag and the item flag. For a row already in a tree,
// these writes can each make the tree emit itemChanged, so handlers of that signal must expect
// several calls from one switch.
void SetEditorRowEditable(QTreeWidgetItem* row, bool editable) {
  VG_ASSERT(row, "No editor row");
  if (editable) {
    // Starts at column 0, unlike SetContentStyle, because the read-only look covers the header as
    // well.
    for (int column = 0; column < RowColumnCount(row); ++column) ClearStyle(row, column);
    row->setData(0, kRowTagRole, 0);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
  } else {
    row->setData(0, kRowTagRole, -1);
    row->setFlags(row->flags() & ~Qt::ItemIsEditable);
    SetReadOnlyRowStyles(row);
  }
}

void SetMultiEditorRowEditable(QTreeWidgetItem* row, bool editable) {
  // The editors of a row share its flags: switching the row switches each of them.
  SetEditorRowEditable(row, editable);
}

// Reads the item flag and not the tag, so the answer is also right for a row whose flags were set
// elsewhere.
bool IsEditorRowEditable(const QTreeWidgetItem* row) {
  VG_ASSERT(row, "No editor row");
  return row->flags().testFlag(Qt::ItemIsEditable);
}

void SetPasswordEditStyle(QLineEdit* edit) {
  VG_ASSERT(edit, "No password edit");
  // Affects the display only; text() still returns what was typed.
  edit->setEchoMode(QLineEdit::Password);
}

// ---------------------------------------------------------------------------------------------------
// The default drawers

TSchemeItemDelegate::TSchemeItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TSchemeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  // The option is const and belongs to the view, so the state flags are removed from a copy.
  QStyleOptionViewItem look(option);
  // The properties are read from the parent, so the delegate has to be created with its view as
  // parent; with another parent, it paints like the base class. They are read at every paint, so a
  // changed property shows at the next repaint.
  if (const auto* view = qobject_cast<const QAbstractItemView*>(parent())) {
    if (view->property(LookProperty::kHideFocus).toBool()) look.state &= ~QStyle::State_HasFocus;
    // The selection is hidden only while the view lacks the focus, whereas the focus mark above is
    // hidden regardless.
    if (view->property(LookProperty::kHideSelection).toBool() && !view->hasFocus())
      look.state &= ~QStyle::State_Selected;
  }
  QStyledItemDelegate::paint(painter, look, index);
}

// Returns a factory and not a delegate, so that each view gets an instance of its own.
TItemDrawerFactory GetDefaultTreeViewItemDrawer() {
  return [](QAbstractItemView* view) { return new TTreeViewItemDelegate(view); };
}

// The view becomes the delegate's parent, which ties its lifetime to the view and is also where
// paint looks for the properties; setItemDelegate itself does not take ownership.
TItemDrawerFactory GetDefaultTreeListCellDrawer() {
  return [](QAbstractItemView* view) { return new TSchemeItemDelegate(view); };
}

// True while the view still has the delegate that Qt gave it. Comparing the meta-objects demands
// exactly QStyledItemDelegate, where qobject_cast would accept subclasses too, and the parent test
// rules out a plain delegate that belongs to another object.
bool HasDefaultItemDrawer(const QAbstractItemView* view) {
  const QAbstractItemDelegate* drawer = view->itemDelegate();
  return drawer && drawer->metaObject() == &QStyledItemDelegate::staticMetaObject && drawer->parent() == view;
}
