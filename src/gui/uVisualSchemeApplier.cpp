/*
 * Restyles an existing widget tree from one appearance scheme. ApplyVisualScheme builds an applier
 * on the stack and hands it to Traverse, with CanVisit and the Visit methods as the visitor's side
 * of the walk. A visit typically runs the base visitor's method, sets the font through ApplyFont,
 * then passes scheme options on as dynamic properties, through SetControlLookAndFeel or by linking
 * the control to a style controller. The control's tag can refuse the visit or the font. The
 * applier keeps borrowed pointers, so the scheme and both controllers must outlive the traversal.
 */
#include "uVisualSchemeApplier.h"

#include "uVCLUtils.h"

#include "GUIStandards.h"
#include "QLocalUtils.h"
#include "uException.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBox>
#include <QTreeView>

namespace {

// Integer division drops the last three decimal digits, which leaves them free for other values:
// tag 2015 gives 2, tag 6000 gives 6 and so carries both flags, and tag 999 gives 0.
int TagFlags(int tag) {
  return tag / 1000;
}

// Searches nested layouts depth first. A spacer has neither widget nor layout and is passed over,
// and a child widget's own layout is not entered, so the control is found only among widgets
// placed directly by this layout or its sub-layouts.
bool LayoutHolds(const QLayout* layout, const QWidget* control) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == control) return true;
    if (const QLayout* inner = item->layout(); inner && LayoutHolds(inner, control)) return true;
  }
  return false;
}

// A control placed by a layout takes the size the layout gives it, as an auto-sized one does.
bool IsSizedByLayout(const QWidget* control) {
  // A parent with a layout is not proof enough, since a child can be positioned by hand beside the
  // laid-out ones; hence the search. A control without a parent counts as not laid out.
  const QWidget* parent = control->parentWidget();
  return parent && parent->layout() && LayoutHolds(parent->layout(), control);
}

// The look-and-feel kind a radio button takes from the check-box border style.
TcxLookAndFeelKind KindOfCheckBoxBorder(TcxEditBorderStyle style) {
  // Radio buttons get a look-and-feel kind rather than a link to the check-box controller, so the
  // border style has to be translated. Styles not listed end up ultra flat.
  switch (style) {
    case ebsNone:
    case ebs3D:
      return lfStandard;
    case ebsSingle:
    case ebsThick:
    case ebsFlat:
      return lfFlat;
    default:
      return lfUltraFlat;
  }
}

TdxStatusBarPaintStyle PaintStyleOfBarStyle(TdxBarManagerStyle style) {
  switch (style) {
    case bmsFlat:
      return stpsFlat;
    case bmsXP:
      return stpsXP;
    case bmsOffice11:
      return stpsOffice11;
    default:
      return stpsStandard;
  }
}

}  // namespace

// The three pointers are checked once here, and the visit methods then use them without a test of
// their own. The drawer factories are taken by value and moved in.
TVisualSchemeApplier::TVisualSchemeApplier(const TAppearanceScheme* scheme,
                                           TcxEditStyleController* editStyleController,
                                           TcxEditStyleController* checkBoxStyleController, int fontCharset,
                                           TItemDrawerFactory treeViewItemDrawer,
                                           TItemDrawerFactory treeListCellDrawer)
    : FScheme(scheme),
      FEditStyleController(editStyleController),
      FCheckBoxStyleController(checkBoxStyleController),
      FFontCharset(fontCharset),
      FTreeViewItemDrawer(std::move(treeViewItemDrawer)),
      FTreeListCellDrawer(std::move(treeListCellDrawer)) {
  VG_ASSERT(scheme, "No appearance scheme");
  VG_ASSERT(editStyleController, "No edit style controller");
  VG_ASSERT(checkBoxStyleController, "No check box style controller");
}

TVisualSchemeApplier::~TVisualSchemeApplier() = default;

// The flag is tested as a bit, so tag 6000 (flags 2 and 4) is refused just as tag 2000 is.
bool TVisualSchemeApplier::CanVisit(QWidget* control) {
  return (TagFlags(GetComponentTag(control)) & kKeepLookTagFlag) == 0;
}

// With tag 4000 the flags are 4 and the font comes back unchanged, which ApplyFont for a control
// relies on to leave it alone.
void TVisualSchemeApplier::ApplyFont(int tag, QFont* font) const {
  VG_ASSERT(font, "No font");
  if (TagFlags(tag) & kKeepFontsTagFlag) return;
  ApplyStandardFont(font, FFontCharset);
}

// Works on a copy and sets it only when it differs, because setFont sends a font change event and
// can trigger a new layout even where nothing would look different.
void TVisualSchemeApplier::ApplyFont(QWidget* control) const {
  QFont font = control->font();
  ApplyFont(GetComponentTag(control), &font);
  if (control->font() != font) control->setFont(font);
}

void TVisualSchemeApplier::VisitControl(QWidget* control) {
  // The panel is recognised by its class name, and the base method is skipped for it. Its comments
  // font lives in a dynamic property that yields a copy, so the changed font must be written back.
  if (control->inherits("TWizardInfoPanel")) {
    ApplyStandardFontTo(control, FFontCharset);
    QFont comments = control->property("CommentsFont").value<QFont>();
    ApplyStandardFont(&comments, FFontCharset);
    control->setProperty("CommentsFont", comments);
    return;
  }
  TcxControlVisitor::VisitControl(control);
}

void TVisualSchemeApplier::VisitFrame(QWidget* frame) {
  TcxControlVisitor::VisitFrame(frame);
  // Without auto-fill the frame does not erase its area with its palette's background, so what
  // lies beneath can show through.
  frame->setAutoFillBackground(false);
}

void TVisualSchemeApplier::VisitPanel(QFrame* panel) {
  TcxControlVisitor::VisitPanel(panel);
  panel->setAutoFillBackground(false);
}

void TVisualSchemeApplier::VisitScrollBox(QScrollArea* scrollBox) {
  TcxControlVisitor::VisitScrollBox(scrollBox);
  // Scroll boxes follow the tree list options: their bars are flat only for the ultra-flat kind.
  scrollBox->setProperty(LookProperty::kFlatScrollBars, FScheme->GetTreeListOptions()->Kind == lfUltraFlat);
}

void TVisualSchemeApplier::VisitLabel(QLabel* label) {
  TcxControlVisitor::VisitLabel(label);
  ApplyFont(label);
}

void TVisualSchemeApplier::VisitStaticText(QLabel* staticText) {
  TcxControlVisitor::VisitStaticText(staticText);
  ApplyFont(staticText);
}

void TVisualSchemeApplier::VisitMemo(QWidget* memo) {
  TcxControlVisitor::VisitMemo(memo);
  ApplyFont(memo);
}

void TVisualSchemeApplier::VisitCxRadioButton(QRadioButton* radioButton) {
  TcxControlVisitor::VisitCxRadioButton(radioButton);
  ApplyFont(radioButton);
  const TAppearanceCheckBoxOptions* options = FScheme->GetCheckBoxOptions();
  // The check-box options are used here too, which keeps radio buttons in step with the check
  // boxes beside them.
  SetControlLookAndFeel(radioButton, KindOfCheckBoxBorder(options->BorderStyle), options->NativeStyle);
}

void TVisualSchemeApplier::VisitCxCheckBox(QCheckBox* checkBox) {
  TcxControlVisitor::VisitCxCheckBox(checkBox);
  ApplyFont(checkBox);
  FCheckBoxStyleController->Link(checkBox);
}

void TVisualSchemeApplier::VisitCxRadioGroup(QGroupBox* radioGroup) {
  TcxControlVisitor::VisitCxRadioGroup(radioGroup);
  ApplyFont(radioGroup);
  FCheckBoxStyleController->Link(radioGroup);
}

void TVisualSchemeApplier::VisitCxListBox(QListView* listBox) {
  TcxControlVisitor::VisitCxListBox(listBox);
  ApplyFont(listBox);
  FEditStyleController->Link(listBox);
}

void TVisualSchemeApplier::InstallDrawer(QAbstractItemView* view, const TItemDrawerFactory& drawer) const {
  // A view that already has a delegate of its own keeps it, and an empty factory changes nothing.
  // A view does not take ownership of its delegate, so the factory must see to its lifetime; it
  // receives the view and can make it the parent.
  if (drawer && HasDefaultItemDrawer(view)) view->setItemDelegate(drawer(view));
}

void TVisualSchemeApplier::VisitCxTreeView(QTreeView* treeView) {
  TcxControlVisitor::VisitCxTreeView(treeView);
  ApplyFont(treeView);
  InstallDrawer(treeView, FTreeViewItemDrawer);
}

// Shared by tree lists, grids, pivot grids and vertical grids, so one set of scheme options
// governs them.
void TVisualSchemeApplier::ApplyTreeListLook(QWidget* control) const {
  ApplyFont(control);
  const TAppearanceTreeListOptions* options = FScheme->GetTreeListOptions();
  SetControlLookAndFeel(control, options->Kind, options->NativeStyle);
}

void TVisualSchemeApplier::VisitCxTreeList(QTreeView* treeList) {
  TcxControlVisitor::VisitCxTreeList(treeList);
  ApplyTreeListLook(treeList);
  const TAppearanceTreeListOptions* options = FScheme->GetTreeListOptions();
  treeList->setProperty(LookProperty::kHideSelection, options->HideSelection);
  treeList->setProperty(LookProperty::kHideFocus, options->HideFocus);
  // Tab leaves the tree list instead of moving to the next cell.
  treeList->setTabKeyNavigation(false);
  InstallDrawer(treeList, FTreeListCellDrawer);
}

void TVisualSchemeApplier::VisitCxGrid(QTableView* grid) {
  TcxControlVisitor::VisitCxGrid(grid);
  ApplyTreeListLook(grid);
}

void TVisualSchemeApplier::VisitCxPivotGrid(QWidget* pivotGrid) {
  TcxControlVisitor::VisitCxPivotGrid(pivotGrid);
  ApplyTreeListLook(pivotGrid);
}

void TVisualSchemeApplier::VisitCxVerticalGrid(QWidget* verticalGrid) {
  TcxControlVisitor::VisitCxVerticalGrid(verticalGrid);
  ApplyTreeListLook(verticalGrid);
  // The visitor passes a plain widget, so the vertical grid scheme is applied only if it really is
  // an item view; otherwise font and look are all it gets.
  if (auto* view = qobject_cast<QAbstractItemView*>(verticalGrid)) ApplyVerticalGridScheme(view);
}

void TVisualSchemeApplier::VisitCxEdit(QWidget* edit) {
  TcxControlVisitor::VisitCxEdit(edit);
  // Restyling is no edit of the user's: no change handler hears of it.
  const QSignalBlocker quiet(edit);
  auto* lineEdit = qobject_cast<QLineEdit*>(edit);
  // Password and PasswordEchoOnEdit take the password style instead of the standard font. NoEcho
  // shows no characters at all and is treated like an ordinary edit.
  if (lineEdit && lineEdit->echoMode() != QLineEdit::Normal && lineEdit->echoMode() != QLineEdit::NoEcho)
    SetPasswordEditStyle(lineEdit);
  else
    ApplyFont(edit);
  const bool memo = qobject_cast<QPlainTextEdit*>(edit) || qobject_cast<QTextEdit*>(edit);
  // Single-line edits get a fixed height of 21 pixels and keep their width. Memos keep their
  // height, and an edit in a layout is left out because the layout would override the size.
  if (!memo && !IsSizedByLayout(edit)) edit->resize(edit->width(), 21);
  FEditStyleController->Link(edit);
}

void TVisualSchemeApplier::VisitCxGroupBox(QGroupBox* groupBox) {
  TcxControlVisitor::VisitCxGroupBox(groupBox);
  ApplyFont(groupBox);
  const TAppearanceGroupBoxOptions* options = FScheme->GetGroupBoxOptions();
  // The enumeration is stored as an int, so a reader of the property has to convert it back.
  groupBox->setProperty(LookProperty::kBorderStyle, int(EditBorderStyleOfKind(options->Kind)));
  groupBox->setProperty(LookProperty::kNativeStyle, options->NativeStyle);
  FEditStyleController->Link(groupBox);
}

void TVisualSchemeApplier::VisitStatusBar(QStatusBar* statusBar) {
  TcxControlVisitor::VisitStatusBar(statusBar);
  ApplyFont(statusBar);
  statusBar->setProperty(LookProperty::kPaintStyle,
                         int(PaintStyleOfBarStyle(FScheme->GetBarOptions()->BarStyle)));
}

void TVisualSchemeApplier::VisitCxTabControlBase(QWidget* tabControl) {
  TcxControlVisitor::VisitCxTabControlBase(tabControl);
  const TAppearanceTabCtrlOptions* options = FScheme->GetTabCtrlOptions();
  // Sets kind and native style only; multi-line and hot-track are left to ApplyTabOptions, which
  // depends on the tag.
  SetControlLookAndFeel(tabControl, options->Kind, options->NativeStyle);
}

void TVisualSchemeApplier::ApplyTabOptions(QWidget* tabControl) const {
  const TAppearanceTabCtrlOptions* options = FScheme->GetTabCtrlOptions();
  tabControl->setProperty(LookProperty::kMultiline, options->Multiline);
  tabControl->setProperty(LookProperty::kHotTrack, options->HotTrack);
}

void TVisualSchemeApplier::VisitCxPageControl(QTabWidget* pageControl) {
  // The font comes before the early return, so a page control that keeps its tab look still gets
  // the standard font unless its tag forbids that. Any non-zero tag counts here, not just the flag
  // values. isVisibleTo asks whether the tab bar would show along with the page control, which
  // also works before the form is on screen.
  ApplyFont(pageControl);
  // A tagged page control, or one that shows no tabs, keeps its own tab look.
  const bool tabsHidden = !pageControl->tabBar()->isVisibleTo(pageControl);
  if (GetComponentTag(pageControl) != 0 || tabsHidden) return;
  TcxControlVisitor::VisitCxPageControl(pageControl);
  ApplyTabOptions(pageControl);
}

void TVisualSchemeApplier::VisitCxTabControl(QTabBar* tabControl) {
  TcxControlVisitor::VisitCxTabControl(tabControl);
  ApplyFont(tabControl);
  // A tab bar without tabs counts as hidden. Unlike for page controls, the base method and the
  // font have run by now, and the tag holds back just the tab options.
  const bool tabsHidden = tabControl->count() == 0 || tabControl->isHidden();
  if (GetComponentTag(tabControl) == 0 && !tabsHidden) ApplyTabOptions(tabControl);
}

void TVisualSchemeApplier::VisitCxButton(QPushButton* button) {
  TcxControlVisitor::VisitCxButton(button);
  ApplyFont(button);
  const TAppearanceButtonOptions* options = FScheme->GetButtonOptions();
  SetControlLookAndFeel(button, options->Kind, options->NativeStyle);
  button->setProperty(LookProperty::kSystemPaint, false);
}

void TVisualSchemeApplier::VisitNavBar(QToolBox* navBar) {
  TcxControlVisitor::VisitNavBar(navBar);
  ApplyFont(navBar);
  navBar->setAcceptDrops(false);
  navBar->setFrameStyle(FScheme->GetNavBarOptions()->Border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void TVisualSchemeApplier::VisitCxSplitter(QSplitter* splitter) {
  TcxControlVisitor::VisitCxSplitter(splitter);
  const TAppearanceSplitterOptions* options = FScheme->GetSplitterOptions();
  splitter->setProperty(LookProperty::kHotZoneStyle, int(options->HotZone));
  splitter->setProperty(LookProperty::kAllowHotZoneDrag, options->HotZoneDrag);
}

void TVisualSchemeApplier::VisitCxScrollBar(QScrollBar* scrollBar) {
  TcxControlVisitor::VisitCxScrollBar(scrollBar);
  scrollBar->setProperty(LookProperty::kNativeStyle, FScheme->GetTreeListOptions()->NativeStyle);
}

// Scheme, controllers and charset are fetched anew on each call, so a form must be passed through
// again to pick up a changed scheme.
void ApplyVisualScheme(QWidget* control) {
  TVisualSchemeApplier applier(GetCurrentScheme(), GetEditStyleController(), GetCheckBoxStyleController(),
                               GetStandardCharset(), GetDefaultTreeViewItemDrawer(),
                               GetDefaultTreeListCellDrawer());
  Traverse(&applier, control);
}

void PrepareDialogForm(QWidget* form) {
  // A null form is ignored. Scaling and tab order come first and so work on the geometry the form
  // was built with, before VisitCxEdit changes the height of edits.
  if (!form) return;
  ScaleFormForLargeFonts(form);
  ArrangeTabOrder(form);
  ApplyVisualScheme(form);
}
