/*
 * Builds the appearance dialog: eight option pages, each with controls and a live sample, under a
 * scheme combo box with save and delete buttons. A scheme travels from the settings into the pages
 * through LoadScheme, which has each page fill its controls and redraw its sample, and goes back
 * through SaveScheme. A user's edit makes a page emit Changed, on which the frame empties the
 * combo box, so an empty selection stands for unnamed, custom settings. Two flags, one in the page
 * and one in the frame, keep loading from counting as an edit. Schemes are looked up by name,
 * because positions in the combo box and in the scheme list can differ. SavePages picks the target
 * scheme, fills it from the pages unless it is built in, removes the schemes marked as deleted and
 * then applies the target.
 */
#include "fruAppearance.h"

#include "GUIOptions.h"
#include "QLocalUtils.h"
#include "dmImages.h"
#include "duGUICommon.h"
#include "fuBase.h"
#include "uLocalizer.h"
#include "uVisualSchemeApplier.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Both arguments are read as Latin-1, so keep the literals passed here within that character set.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The three-entry look-and-feel list shared by every "Kind": Standard, Flat, Ultraflat.
int KindToIndex(TcxLookAndFeelKind kind) {
  // Any kind other than standard and flat lands on index 2, so a kind combo box is never blank
  // after loading, whatever value was stored.
  if (kind == lfStandard) return 0;
  if (kind == lfFlat) return 1;
  return 2;
}

// The inverse of KindToIndex for 0, 1 and 2. An empty selection (-1) also gives lfUltraFlat, which
// is why the savers test InRange first, while the previews call this directly.
TcxLookAndFeelKind IndexToKind(int index) {
  return index == 0 ? lfStandard : index == 1 ? lfFlat : lfUltraFlat;
}

// The order matters: KindToIndex and IndexToKind tie these positions to the kinds, so a new entry
// needs a change in both functions.
const QStringList kKindItems = {QStringLiteral("Standard"), QStringLiteral("Flat"), QStringLiteral("Ultraflat")};
// The position of each text is cast straight to TcxEditBorderStyle and back, so this list must
// keep the order of that enumeration. The edit control and check box pages share it.
const QStringList kBorderStyleItems = {QStringLiteral("None"), QStringLiteral("Single"), QStringLiteral("Thick"),
                                       QStringLiteral("Flat"), QStringLiteral("3D"), QStringLiteral("Ultraflat")};

// Sets the index without firing the change handler.
void SetIndexQuietly(QComboBox* combo, int index) {
  // The blocker stops currentIndexChanged until the end of the function. An index outside the list
  // becomes -1: a stored value of 9 in a five-entry list shows as blank, and the savers, finding
  // no selection, then leave the stored 9 alone.
  const QSignalBlocker quiet(combo);
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void SetCheckedQuietly(QCheckBox* box, bool value) {
  // Blocks toggled while the state changes, so filling a page from a scheme does not reach
  // ControlChanged box by box.
  const QSignalBlocker quiet(box);
  box->setChecked(value);
}

// False for the blank selection that SetIndexQuietly leaves for an unknown value. The savers use
// it as the condition for overwriting what the scheme holds.
bool InRange(const QComboBox* combo) {
  return combo->currentIndex() >= 0 && combo->currentIndex() < combo->count();
}

// How a bar style looks on the sample bars: Qt has no bar managers, so the sample's menu bar,
// tool bars and status bar are given a style sheet that shows the style's character.
QString BarStyleSheet(int style) {
  // The standard style and a blank selection (-1) take the default branch. Its empty string, once
  // set as the style sheet, also clears what a previously chosen style had put there.
  switch (style) {
    case bmsEnhanced:
      return QStringLiteral("QToolBar, QMenuBar { border: 1px solid palette(mid); background: palette(button); }");
    case bmsFlat: return QStringLiteral("QToolBar, QMenuBar { border: none; background: palette(window); }");
    case bmsXP:
      return QStringLiteral(
          "QToolBar, QMenuBar { border: none; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
          "stop:0 #fbfbf9, stop:1 #dedcd2); }");
    case bmsOffice11:
      return QStringLiteral(
          "QToolBar, QMenuBar { border: none; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
          "stop:0 #e3efff, stop:1 #87ade4); }");
    default: return QString();
  }
}

// Enhanced has no status bar counterpart here and shares the standard one, as does a blank
// selection.
TdxStatusBarPaintStyle StatusPaintStyle(int barStyle) {
  switch (barStyle) {
    case bmsFlat: return stpsFlat;
    case bmsXP: return stpsXP;
    case bmsOffice11: return stpsOffice11;
    default: return stpsStandard;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TfrmAppearanceCustomOptionsPage

TfrmAppearanceCustomOptionsPage::TfrmAppearanceCustomOptionsPage(QWidget* owner, int pageId, int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext) {
  // The client area is a row: the option column on the left and, once AddSamplePanel is called,
  // the sample on the right. The stretch factors 2 and 3 share spare width in that proportion.
  auto* client = new QWidget(this);
  FClientLayout = new QHBoxLayout(client);
  FOptionsColumn = new QWidget(client);
  FOptionsLayout = new QGridLayout(FOptionsColumn);
  FOptionsLayout->setContentsMargins(0, 0, 0, 0);
  FOptionsLayout->setColumnStretch(1, 1);
  auto* column = new QVBoxLayout();
  column->addWidget(FOptionsColumn);
  // The stretch below the grid takes the spare height, so the options stay together at the top of
  // a tall page.
  column->addStretch();
  FClientLayout->addLayout(column, 2);
  SetClientControl(client);
}

TfrmAppearanceCustomOptionsPage::~TfrmAppearanceCustomOptionsPage() = default;

// Appends a labelled combo box as the next grid row, so the order of the calls in a page's
// constructor is the order on screen. The label is the combo box's buddy, which makes the
// ampersand in the caption a shortcut to the combo box.
QComboBox* TfrmAppearanceCustomOptionsPage::AddCombo(const QString& name, const QString& caption,
                                                     const QStringList& items) {
  auto* combo = new QComboBox(FOptionsColumn);
  combo->setObjectName(name);
  // The items go in before the signal is connected. Adding the first item selects it and would
  // otherwise call ControlChanged, and through it UpdatePreview, while the page's constructor has
  // not yet created the sample widgets.
  combo->addItems(items);
  auto* label = new QLabel(caption, FOptionsColumn);
  label->setBuddy(combo);
  const int row = FOptionsLayout->rowCount();
  FOptionsLayout->addWidget(label, row, 0);
  FOptionsLayout->addWidget(combo, row, 1);
  connect(combo, &QComboBox::currentIndexChanged, this, [this] { ControlChanged(); });
  return combo;
}

// Without a parent the box gets its own row across both grid columns. With a parent it is only
// created and connected, and the caller has to place it in a layout, as the edit control page does
// with its edge boxes.
QCheckBox* TfrmAppearanceCustomOptionsPage::AddCheck(const QString& name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent ? parent : FOptionsColumn);
  box->setObjectName(name);
  if (!parent) FOptionsLayout->addWidget(box, FOptionsLayout->rowCount(), 0, 1, 2);
  connect(box, &QCheckBox::toggled, this, [this] { ControlChanged(); });
  return box;
}

// Each page calls this once, after adding its options, and fills the returned panel itself. The
// panel belongs to the client control and stands to the right of the options.
QFrame* TfrmAppearanceCustomOptionsPage::AddSamplePanel(const QString& name) {
  auto* panel = new QFrame(GetClientControl());
  panel->setObjectName(name);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setMinimumWidth(200);
  // The sample shows the page's values, not the scheme in use: the scheme applier leaves it alone.
  SetComponentTag(panel, kKeepLookTagFlag * 1000);
  // Constructing the layout with the panel as parent installs it there, so the pointer need not be
  // kept. Callers get it back with layout() and cast it to QVBoxLayout when they need addStretch,
  // so the type must not change without them.
  new QVBoxLayout(panel);
  FClientLayout->addWidget(panel, 3);
  return panel;
}

// Fills the controls with FShowing set, then calls ControlChanged once, so the sample is redrawn a
// single time from a complete set of values. That call emits Changed as a user's edit would;
// TfrmAppearance ignores it as an edit only while its own loading flag is set, so load pages
// through LoadScheme. A null scheme leaves the page as it is.
void TfrmAppearanceCustomOptionsPage::LoadFromScheme(const TAppearanceScheme* scheme) {
  if (!scheme) return;
  FShowing = true;
  ShowScheme(scheme);
  FShowing = false;
  ControlChanged();
}

// The common end of the control signals. The sample is updated before Changed goes out, so a
// listener already finds the page in its new state.
void TfrmAppearanceCustomOptionsPage::ControlChanged() {
  if (FShowing) return;
  UpdatePreview();
  emit Changed(this);
}

// ---------------------------------------------------------------------------------------------------
// Bars and menus

TfrmAppearanceBarsOptionsPage::TfrmAppearanceBarsOptionsPage(QWidget* owner, int pageId, int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  // The saver casts the index to TdxBarManagerStyle and the preview compares it with the bms
  // constants, so the entries must stay in the order of that enumeration. The same holds for the
  // menu animations below and TdxMenuAnimations.
  cbBarStyle = AddCombo(QStringLiteral("cbBarStyle"), QStringLiteral("&Bar style"),
                        {"Standard", "Enhanced", "Flat", "XP-native", "Office 11"});
  cbMenuAnimation = AddCombo(QStringLiteral("cbMenuAnimation"), QStringLiteral("&Menu animation"),
                             {"None", "Random", "Unfold", "Slide", "Fade"});
  chSunkenBorder = AddCheck(QStringLiteral("chSunkenBorder"), QStringLiteral("&Sunken border"));
  chUseF10 = AddCheck(QStringLiteral("chUseF10"), QStringLiteral("&Use F10 for menu"));
  chShowFullMenus = AddCheck(QStringLiteral("chShowFullMenus"), QStringLiteral("S&how full menus after delay"));
  chFlatCloseButton = AddCheck(QStringLiteral("chFlatCloseButton"), QStringLiteral("&Flat close buttons"));
  chFadedImages = AddCheck(QStringLiteral("chFadedImages"), QStringLiteral("&Gray-scale disabled images"));

  paBarSample = AddSamplePanel(QStringLiteral("paBarSample"));
  paBarSample->setBackgroundRole(QPalette::Dark);
  // Without this the widget would not paint its background itself and the dark role set above
  // would have no effect.
  paBarSample->setAutoFillBackground(true);
  dcSample = new QWidget(paBarSample);
  dcSample->setObjectName(QStringLiteral("dcSample"));
  auto* dock = new QVBoxLayout(dcSample);
  dock->setContentsMargins(0, 0, 0, 0);
  dock->setSpacing(0);
  sbSample = new QStatusBar(paBarSample);
  sbSample->setObjectName(QStringLiteral("sbSample"));
  sbSample->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(QStringLiteral("Panel %1").arg(i + 1), sbSample);
    panel->setFrameShape(QFrame::StyledPanel);
    if (i == 0) panel->setFixedWidth(100);
    // Only the third panel has a stretch factor, so it takes the width left over by the fixed
    // first panel and the second one.
    sbSample->addWidget(panel, i == 2 ? 1 : 0);
  }
  paBarSample->layout()->setContentsMargins(0, 0, 0, 0);
  paBarSample->layout()->addWidget(dcSample);
  // The stretch between the two bars pushes the status bar to the bottom edge of the sample, as in
  // a real window.
  static_cast<QVBoxLayout*>(paBarSample->layout())->addStretch();
  paBarSample->layout()->addWidget(sbSample);
}

void TfrmAppearanceBarsOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  const TAppearanceBarOptions* bars = scheme->GetBarOptions();
  SetIndexQuietly(cbBarStyle, bars->BarStyle);
  SetIndexQuietly(cbMenuAnimation, bars->MenuAnimations);
  SetCheckedQuietly(chSunkenBorder, bars->SunkenBorder);
  SetCheckedQuietly(chUseF10, bars->UseF10);
  SetCheckedQuietly(chShowFullMenus, bars->ShowFullMenus);
  SetCheckedQuietly(chFlatCloseButton, bars->FlatCloseButton);
  SetCheckedQuietly(chFadedImages, bars->FadedImages);
}

// Writes directly into the given scheme. A check box always has a value and is stored
// unconditionally; a combo box without a selection leaves the scheme's former value in place.
void TfrmAppearanceBarsOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  TAppearanceBarOptions* bars = scheme->GetBarOptions();
  if (InRange(cbBarStyle)) bars->BarStyle = TdxBarManagerStyle(cbBarStyle->currentIndex());
  if (InRange(cbMenuAnimation)) bars->MenuAnimations = TdxMenuAnimations(cbMenuAnimation->currentIndex());
  bars->SunkenBorder = chSunkenBorder->isChecked();
  bars->UseF10 = chUseF10->isChecked();
  bars->ShowFullMenus = chShowFullMenus->isChecked();
  bars->FlatCloseButton = chFlatCloseButton->isChecked();
  bars->FadedImages = chFadedImages->isChecked();
}

void TfrmAppearanceBarsOptionsPage::UpdatePreview() {
  const int style = cbBarStyle->currentIndex();
  // The option is only disabled with the Office 11 style, not cleared. Its check mark is still
  // saved, and it can be changed again as soon as another style is chosen.
  chFadedImages->setEnabled(style != bmsOffice11);
  // Only the sample's bars change here; the application's own follow on OK.
  dcSample->setProperty(LookProperty::kBarStyle, style);
  // These names are dynamic properties: setProperty accepts a name the widget does not declare and
  // attaches the value to this widget alone. A misspelt name would therefore raise no error.
  dcSample->setProperty("MenuAnimations", cbMenuAnimation->currentIndex());
  dcSample->setProperty("SunkenBorder", chSunkenBorder->isChecked());
  dcSample->setProperty("UseF10", chUseF10->isChecked());
  dcSample->setProperty("ShowFullMenus", chShowFullMenus->isChecked());
  dcSample->setProperty("FlatCloseButton", chFlatCloseButton->isChecked());
  dcSample->setProperty("FadedImages", chFadedImages->isChecked());
  dcSample->setStyleSheet(BarStyleSheet(style));
  sbSample->setProperty(LookProperty::kPaintStyle, int(StatusPaintStyle(style)));
  // The status bar is not a child of dcSample, so the sheet set there does not reach it and it
  // needs its own. Other styles pass an empty string, which removes an earlier colour.
  sbSample->setStyleSheet(style == bmsOffice11 ? QStringLiteral("QStatusBar { background: #c3daf9; }")
                          : style == bmsXP     ? QStringLiteral("QStatusBar { background: #ece9d8; }")
                                               : QString());
}

// ---------------------------------------------------------------------------------------------------
// Trees and lists

TfrmAppearanceTreesAndListsOptionsPage::TfrmAppearanceTreesAndListsOptionsPage(QWidget* owner, int pageId,
                                                                               int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  cbTreeLookAndFeel = AddCombo(QStringLiteral("cbTreeLookAndFeel"), QStringLiteral("&Look && feel"), kKindItems);
  chHideSelection = AddCheck(QStringLiteral("chHideSelection"), QStringLiteral("&Hide selection"));
  chHideFocus = AddCheck(QStringLiteral("chHideFocus"), QStringLiteral("H&ide focus rectangle"));
  chTreeNativeStyle = AddCheck(QStringLiteral("chTreeNativeStyle"), QStringLiteral("&Native style"));

  QFrame* sample = AddSamplePanel(QStringLiteral("paTreeListSample"));
  tlSample1 = new QTreeWidget(sample);
  tlSample1->setObjectName(QStringLiteral("tlSample1"));
  tlSample1->setHeaderHidden(true);
  tlSample1->setColumnCount(1);
  // An item constructed with a tree or another item as parent adds itself there and is owned by
  // it, so the results of new can be dropped for the children and the rows below.
  auto* root = new QTreeWidgetItem(tlSample1, {QStringLiteral("Databases")});
  for (const char* text : {"Tables", "Views", "Procedures"}) new QTreeWidgetItem(root, {QString::fromLatin1(text)});
  // Expands the items present at this moment, so it has to follow the loop that adds the children.
  tlSample1->expandAll();
  tlSample2 = new QTreeWidget(sample);
  tlSample2->setObjectName(QStringLiteral("tlSample2"));
  tlSample2->setHeaderLabels({QStringLiteral("Column 1"), QStringLiteral("Column 2")});
  tlSample2->setRootIsDecorated(false);
  for (int i = 1; i <= 3; ++i)
    new QTreeWidgetItem(tlSample2, {QStringLiteral("Row %1").arg(i), QStringLiteral("Value %1").arg(i)});
  for (QTreeWidget* tree : {tlSample1, tlSample2}) {
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A current row gives the selection and focus options something to act on in both samples.
    tree->setCurrentItem(tree->topLevelItem(0));
    sample->layout()->addWidget(tree);
  }
}

void TfrmAppearanceTreesAndListsOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  const TAppearanceTreeListOptions* trees = scheme->GetTreeListOptions();
  SetIndexQuietly(cbTreeLookAndFeel, KindToIndex(trees->Kind));
  SetCheckedQuietly(chHideSelection, trees->HideSelection);
  SetCheckedQuietly(chHideFocus, trees->HideFocus);
  SetCheckedQuietly(chTreeNativeStyle, trees->NativeStyle);
}

void TfrmAppearanceTreesAndListsOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  TAppearanceTreeListOptions* trees = scheme->GetTreeListOptions();
  // Loading maps an unknown kind to index 2, so after a load and a save the scheme holds one of
  // the three known kinds.
  if (InRange(cbTreeLookAndFeel)) trees->Kind = IndexToKind(cbTreeLookAndFeel->currentIndex());
  trees->HideSelection = chHideSelection->isChecked();
  trees->HideFocus = chHideFocus->isChecked();
  trees->NativeStyle = chTreeNativeStyle->isChecked();
}

// Both trees get the same values. The look goes through SetControlLookAndFeel, while the two hide
// options are attached as properties of the widgets.
void TfrmAppearanceTreesAndListsOptionsPage::UpdatePreview() {
  for (QTreeWidget* tree : {tlSample1, tlSample2}) {
    SetControlLookAndFeel(tree, IndexToKind(cbTreeLookAndFeel->currentIndex()), chTreeNativeStyle->isChecked());
    tree->setProperty(LookProperty::kHideSelection, chHideSelection->isChecked());
    tree->setProperty(LookProperty::kHideFocus, chHideFocus->isChecked());
  }
}

// ---------------------------------------------------------------------------------------------------
// Edit controls

TfrmAppearanceEditControlsOptionsPage::TfrmAppearanceEditControlsOptionsPage(QWidget* owner, int pageId,
                                                                             int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  cbEditBorderStyle = AddCombo(QStringLiteral("cbEditBorderStyle"), QStringLiteral("&Border style"), kBorderStyleItems);
  cbEditButtonStyle = AddCombo(QStringLiteral("cbEditButtonStyle"), QStringLiteral("Button &style"),
                               {"3D", "Flat", "Simple", "Hotflat", "Ultraflat"});
  cbEditButtonTransparency = AddCombo(QStringLiteral("cbEditButtonTransparency"), QStringLiteral("Button &transparency"),
                                      {"None", "Inactive", "Always", "Hide inactive", "Hide unselected"});
  // The four edge boxes share a frame of their own. Passing gbEdges to AddCheck keeps them out of
  // the option grid, so they are placed by hand in two rows of two.
  gbEdges = new QGroupBox(QStringLiteral(" Edges "), FOptionsColumn);
  gbEdges->setObjectName(QStringLiteral("gbEdges"));
  auto* edges = new QGridLayout(gbEdges);
  chEditLeft = AddCheck(QStringLiteral("chEditLeft"), QStringLiteral("&Left"), gbEdges);
  chEditTop = AddCheck(QStringLiteral("chEditTop"), QStringLiteral("T&op"), gbEdges);
  chEditRight = AddCheck(QStringLiteral("chEditRight"), QStringLiteral("&Right"), gbEdges);
  chEditBottom = AddCheck(QStringLiteral("chEditBottom"), QStringLiteral("Botto&m"), gbEdges);
  edges->addWidget(chEditLeft, 0, 0);
  edges->addWidget(chEditTop, 0, 1);
  edges->addWidget(chEditRight, 1, 0);
  edges->addWidget(chEditBottom, 1, 1);
  // Added at this point because rowCount is read at the time of the call: the frame comes below
  // the three combo boxes and above the check boxes created next.
  FOptionsLayout->addWidget(gbEdges, FOptionsLayout->rowCount(), 0, 1, 2);
  chEditHotTrack = AddCheck(QStringLiteral("chEditHotTrack"), QStringLiteral("&Hot track"));
  chEditShadow = AddCheck(QStringLiteral("chEditShadow"), QStringLiteral("S&hadow"));
  chEditNative = AddCheck(QStringLiteral("chEditNative"), QStringLiteral("&Native style"));

  QFrame* sample = AddSamplePanel(QStringLiteral("paEditSample"));
  auto* text = new QLineEdit(QStringLiteral("Sample text edit"), sample);
  auto* button = new QLineEdit(QStringLiteral("Sample button edit"), sample);
  button->addAction(QIcon::fromTheme(QStringLiteral("document-open")), QLineEdit::TrailingPosition);
  auto* list = new QListWidget(sample);
  list->addItems({QStringLiteral("Sample list item 1"), QStringLiteral("Sample list item 2")});
  list->setMaximumHeight(60);
  auto* memo = new QPlainTextEdit(QStringLiteral("Sample memo"), sample);
  memo->setMaximumHeight(60);
  auto* combo = new QComboBox(sample);
  combo->addItem(QStringLiteral("Sample combo box"));
  // The element type is spelled out because the pointers have different classes, from which a
  // plain braced list could not deduce one. Each control is both laid out and linked to the one
  // style controller that UpdatePreview changes.
  for (QWidget* control : std::initializer_list<QWidget*>{text, button, list, memo, combo}) {
    sample->layout()->addWidget(control);
    scSampleEdit.Link(control);
  }
  static_cast<QVBoxLayout*>(sample->layout())->addStretch();
}

TfrmAppearanceEditControlsOptionsPage::~TfrmAppearanceEditControlsOptionsPage() = default;

// After the inherited reading, the sample's controller is set from the active scheme. Without
// settings or an active scheme it keeps its present values. A later UpdatePreview replaces the
// fields that the page has controls for.
void TfrmAppearanceEditControlsOptionsPage::ReadOptions() {
  TfrmAppearanceCustomOptionsPage::ReadOptions();
  if (TGUIAppSettings* settings = GetGUIAppSettings())
    if (TAppearanceScheme* active = settings->GetActiveScheme()) UpdateEditStyleController(&scSampleEdit, active);
}

void TfrmAppearanceEditControlsOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  const TAppearanceEditCtrlOptions* edits = scheme->GetEditCtrlOptions();
  SetIndexQuietly(cbEditBorderStyle, edits->BorderStyle);
  // Stored as the list index + 1; the default (0) and anything unknown show as "Ultraflat".
  const int button = edits->ButtonStyle;
  // A stored 3 shows as index 2, "Simple", and is saved as 2 + 1 = 3 again. A stored 0 shows as
  // index 4 and is saved as 5, so saving turns the default into an explicit value.
  SetIndexQuietly(cbEditButtonStyle, button >= 1 && button <= 4 ? button - 1 : 4);
  SetIndexQuietly(cbEditButtonTransparency, edits->ButtonTransparency);
  SetCheckedQuietly(chEditLeft, edits->Edges.testFlag(bLeft));
  SetCheckedQuietly(chEditTop, edits->Edges.testFlag(bTop));
  SetCheckedQuietly(chEditRight, edits->Edges.testFlag(bRight));
  SetCheckedQuietly(chEditBottom, edits->Edges.testFlag(bBottom));
  SetCheckedQuietly(chEditHotTrack, edits->HotTrack);
  SetCheckedQuietly(chEditShadow, edits->Shadow);
  SetCheckedQuietly(chEditNative, edits->NativeStyle);
}

void TfrmAppearanceEditControlsOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  TAppearanceEditCtrlOptions* edits = scheme->GetEditCtrlOptions();
  if (InRange(cbEditBorderStyle)) edits->BorderStyle = TcxEditBorderStyle(cbEditBorderStyle->currentIndex());
  if (InRange(cbEditButtonStyle)) edits->ButtonStyle = TcxEditButtonStyle(cbEditButtonStyle->currentIndex() + 1);
  if (InRange(cbEditButtonTransparency))
    edits->ButtonTransparency = TcxEditButtonTransparency(cbEditButtonTransparency->currentIndex());
  // Starts from an empty set, so an unchecked side is really removed. With only left and top
  // checked, the scheme ends up with exactly these two flags, whatever it held before.
  TcxBorders borders;
  borders.setFlag(bLeft, chEditLeft->isChecked());
  borders.setFlag(bTop, chEditTop->isChecked());
  borders.setFlag(bRight, chEditRight->isChecked());
  borders.setFlag(bBottom, chEditBottom->isChecked());
  edits->Edges = borders;
  edits->HotTrack = chEditHotTrack->isChecked();
  edits->Shadow = chEditShadow->isChecked();
  edits->NativeStyle = chEditNative->isChecked();
}

// Copies the controls into the sample's controller by the same rules as SaveToScheme, including
// the + 1 for the button style, but leaves the schemes untouched. A mapping changed in one of the
// two has to be changed in the other.
void TfrmAppearanceEditControlsOptionsPage::UpdatePreview() {
  if (InRange(cbEditBorderStyle)) scSampleEdit.BorderStyle = TcxEditBorderStyle(cbEditBorderStyle->currentIndex());
  if (InRange(cbEditButtonStyle)) scSampleEdit.ButtonStyle = TcxEditButtonStyle(cbEditButtonStyle->currentIndex() + 1);
  if (InRange(cbEditButtonTransparency))
    scSampleEdit.ButtonTransparency = TcxEditButtonTransparency(cbEditButtonTransparency->currentIndex());
  TcxBorders borders;
  borders.setFlag(bLeft, chEditLeft->isChecked());
  borders.setFlag(bTop, chEditTop->isChecked());
  borders.setFlag(bRight, chEditRight->isChecked());
  borders.setFlag(bBottom, chEditBottom->isChecked());
  scSampleEdit.Edges = borders;
  scSampleEdit.HotTrack = chEditHotTrack->isChecked();
  scSampleEdit.Shadow = chEditShadow->isChecked();
  scSampleEdit.NativeStyle = chEditNative->isChecked();
  // Called once, after the last field is set, so the linked controls are not updated from a
  // half-filled controller.
  scSampleEdit.Changed();
}

// ---------------------------------------------------------------------------------------------------
// Check boxes

TfrmAppearanceCheckboxesOptionsPage::TfrmAppearanceCheckboxesOptionsPage(QWidget* owner, int pageId,
                                                                         int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  cbCheckBorderStyle = AddCombo(QStringLiteral("cbCheckBorderStyle"), QStringLiteral("&Border style"), kBorderStyleItems);
  chCheckHotTrack = AddCheck(QStringLiteral("chCheckHotTrack"), QStringLiteral("&Hot track"));
  chCheckShadow = AddCheck(QStringLiteral("chCheckShadow"), QStringLiteral("S&hadow"));
  chCheckNative = AddCheck(QStringLiteral("chCheckNative"), QStringLiteral("&Native style"));

  QFrame* sample = AddSamplePanel(QStringLiteral("paCheckSample"));
  auto* check = new QCheckBox(QStringLiteral("Sample check box"), sample);
  check->setChecked(true);
  rbSample = new QRadioButton(QStringLiteral("Sample radio button"), sample);
  auto* group = new QGroupBox(QStringLiteral(" Sample radio group "), sample);
  auto* items = new QVBoxLayout(group);
  for (const char* text : {"Sample radio item 1", "Sample radio item 2"})
    items->addWidget(new QRadioButton(QString::fromLatin1(text), group));
  // Linking the controls lets the controller style them together. The radio button is also kept in
  // a member, because UpdatePreview sets its look separately.
  for (QWidget* control : std::initializer_list<QWidget*>{check, rbSample, group}) {
    sample->layout()->addWidget(control);
    scSampleCheck.Link(control);
  }
  static_cast<QVBoxLayout*>(sample->layout())->addStretch();
}

TfrmAppearanceCheckboxesOptionsPage::~TfrmAppearanceCheckboxesOptionsPage() = default;

// Works as on the edit control page: the inherited reading first, then the controller from the
// active scheme if there is one, until UpdatePreview puts in the page's values.
void TfrmAppearanceCheckboxesOptionsPage::ReadOptions() {
  TfrmAppearanceCustomOptionsPage::ReadOptions();
  if (TGUIAppSettings* settings = GetGUIAppSettings())
    if (TAppearanceScheme* active = settings->GetActiveScheme())
      UpdateCheckBoxStyleController(&scSampleCheck, active);
}

void TfrmAppearanceCheckboxesOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  const TAppearanceCheckBoxOptions* checks = scheme->GetCheckBoxOptions();
  SetIndexQuietly(cbCheckBorderStyle, checks->BorderStyle);
  SetCheckedQuietly(chCheckHotTrack, checks->HotTrack);
  SetCheckedQuietly(chCheckShadow, checks->Shadow);
  SetCheckedQuietly(chCheckNative, checks->NativeStyle);
}

void TfrmAppearanceCheckboxesOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  TAppearanceCheckBoxOptions* checks = scheme->GetCheckBoxOptions();
  if (InRange(cbCheckBorderStyle)) checks->BorderStyle = TcxEditBorderStyle(cbCheckBorderStyle->currentIndex());
  checks->HotTrack = chCheckHotTrack->isChecked();
  checks->Shadow = chCheckShadow->isChecked();
  checks->NativeStyle = chCheckNative->isChecked();
}

void TfrmAppearanceCheckboxesOptionsPage::UpdatePreview() {
  // This is -1 when the stored style is not in the list. The controller then keeps its former
  // border, and the radio button gets the flat look, because -1 matches none of the styles tested
  // below.
  const int border = cbCheckBorderStyle->currentIndex();
  if (border >= 0) scSampleCheck.BorderStyle = TcxEditBorderStyle(border);
  scSampleCheck.HotTrack = chCheckHotTrack->isChecked();
  scSampleCheck.Shadow = chCheckShadow->isChecked();
  scSampleCheck.NativeStyle = chCheckNative->isChecked();
  scSampleCheck.Changed();
  // The radio button's look follows the border: standard for none and 3D, flat for single, thick
  // and flat, ultra-flat for ultra-flat.
  const TcxLookAndFeelKind kind = border == ebsNone || border == ebs3D ? lfStandard
                                  : border == ebsUltraFlat              ? lfUltraFlat
                                                                        : lfFlat;
  SetControlLookAndFeel(rbSample, kind, chCheckNative->isChecked());
}

// ---------------------------------------------------------------------------------------------------
// Buttons

TfrmAppearanceButtonsOptionsPage::TfrmAppearanceButtonsOptionsPage(QWidget* owner, int pageId, int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  cbButtonKind = AddCombo(QStringLiteral("cbButtonKind"), QStringLiteral("&Button kind"), kKindItems);
  chButtonNative = AddCheck(QStringLiteral("chButtonNative"), QStringLiteral("&Native style"));
  QFrame* sample = AddSamplePanel(QStringLiteral("paButtonSample"));
  // Gives three cases to compare: a default button, a plain one and one with a drop-down menu.
  // They are collected in FSamples, over which UpdatePreview loops.
  for (int i = 1; i <= 3; ++i) {
    auto* button = new QPushButton(QStringLiteral("Sample button %1").arg(i), sample);
    if (i == 1) button->setDefault(true);
    if (i == 3) {
      // The button is made the menu's parent because setMenu does not take ownership; this way the
      // menu is deleted together with the button.
      auto* menu = new QMenu(button);
      menu->addAction(QStringLiteral("Sample item"));
      button->setMenu(menu);
    }
    sample->layout()->addWidget(button);
    FSamples << button;
  }
  static_cast<QVBoxLayout*>(sample->layout())->addStretch();
}

void TfrmAppearanceButtonsOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  SetIndexQuietly(cbButtonKind, KindToIndex(scheme->GetButtonOptions()->Kind));
  SetCheckedQuietly(chButtonNative, scheme->GetButtonOptions()->NativeStyle);
}

void TfrmAppearanceButtonsOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  if (InRange(cbButtonKind)) scheme->GetButtonOptions()->Kind = IndexToKind(cbButtonKind->currentIndex());
  scheme->GetButtonOptions()->NativeStyle = chButtonNative->isChecked();
}

void TfrmAppearanceButtonsOptionsPage::UpdatePreview() {
  const TcxLookAndFeelKind kind = IndexToKind(cbButtonKind->currentIndex());
  for (QPushButton* button : std::as_const(FSamples)) {
    SetControlLookAndFeel(button, kind, chButtonNative->isChecked());
    // The flat drawing is used only for the ultraflat kind and only while native style is off.
    // With native style checked, the kind has no influence on this setting.
    button->setFlat(!chButtonNative->isChecked() && kind == lfUltraFlat);
  }
}

// ---------------------------------------------------------------------------------------------------
// Page controls

TfrmAppearancePageControlsOptionsPage::TfrmAppearancePageControlsOptionsPage(QWidget* owner, int pageId,
                                                                             int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  // The texts differ from the other kind lists, but the value is stored as a look-and-feel kind
  // too: "Tabs" is lfStandard, "Buttons" is lfFlat and "Flat" is lfUltraFlat. Keep exactly three
  // entries in this order.
  cbTabStyle = AddCombo(QStringLiteral("cbTabStyle"), QStringLiteral("&Tab style"),
                        {QStringLiteral("Tabs"), QStringLiteral("Buttons"), QStringLiteral("Flat")});
  chTabHotTrack = AddCheck(QStringLiteral("chTabHotTrack"), QStringLiteral("&Hot track"));
  chMultilinePages = AddCheck(QStringLiteral("chMultilinePages"), QStringLiteral("&Multiline pages"));
  chTabNative = AddCheck(QStringLiteral("chTabNative"), QStringLiteral("&Native style"));
  QFrame* sample = AddSamplePanel(QStringLiteral("paPagesSample"));
  pcSample = new QTabWidget(sample);
  pcSample->setObjectName(QStringLiteral("pcSample"));
  for (int i = 1; i <= 3; ++i) pcSample->addTab(new QWidget(pcSample), QStringLiteral("Tab %1").arg(i));
  sample->layout()->addWidget(pcSample);
}

void TfrmAppearancePageControlsOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  const TAppearanceTabCtrlOptions* tabs = scheme->GetTabCtrlOptions();
  SetIndexQuietly(cbTabStyle, KindToIndex(tabs->Kind));
  SetCheckedQuietly(chTabHotTrack, tabs->HotTrack);
  SetCheckedQuietly(chMultilinePages, tabs->Multiline);
  SetCheckedQuietly(chTabNative, tabs->NativeStyle);
}

void TfrmAppearancePageControlsOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  TAppearanceTabCtrlOptions* tabs = scheme->GetTabCtrlOptions();
  if (InRange(cbTabStyle)) tabs->Kind = IndexToKind(cbTabStyle->currentIndex());
  tabs->HotTrack = chTabHotTrack->isChecked();
  tabs->Multiline = chMultilinePages->isChecked();
  tabs->NativeStyle = chTabNative->isChecked();
}

void TfrmAppearancePageControlsOptionsPage::UpdatePreview() {
  SetControlLookAndFeel(pcSample, IndexToKind(cbTabStyle->currentIndex()), chTabNative->isChecked());
  pcSample->setProperty(LookProperty::kHotTrack, chTabHotTrack->isChecked());
  pcSample->setProperty(LookProperty::kMultiline, chMultilinePages->isChecked());
  // Index 2 is the "Flat" entry, stored as lfUltraFlat. Document mode makes Qt draw the tab widget
  // without the frame around its pages.
  pcSample->setDocumentMode(cbTabStyle->currentIndex() == 2);
  // Qt's tab bar has a single row, so the sample shows the multiline option by giving up the
  // scroll buttons; the wish itself is kept in the property above.
  pcSample->setUsesScrollButtons(!chMultilinePages->isChecked());
}

// ---------------------------------------------------------------------------------------------------
// Group boxes

TfrmAppearanceGroupBoxesOptionsPage::TfrmAppearanceGroupBoxesOptionsPage(QWidget* owner, int pageId,
                                                                         int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  cbGroupLookAndFeel = AddCombo(QStringLiteral("cbGroupLookAndFeel"), QStringLiteral("&Look && feel"), kKindItems);
  chGroupNative = AddCheck(QStringLiteral("chGroupNative"), QStringLiteral("&Native style"));
  QFrame* sample = AddSamplePanel(QStringLiteral("paGroupSample"));
  gbSample = new QGroupBox(QStringLiteral(" Sample group "), sample);
  gbSample->setObjectName(QStringLiteral("gbSample"));
  auto* items = new QVBoxLayout(gbSample);
  for (int i = 1; i <= 3; ++i) {
    auto* box = new QCheckBox(QStringLiteral("Sample check box %1").arg(i), gbSample);
    // The first box is checked, the second is not and the third is disabled, so the sample covers
    // three states at once.
    box->setChecked(i == 1);
    box->setEnabled(i != 3);
    items->addWidget(box);
  }
  sample->layout()->addWidget(gbSample);
  static_cast<QVBoxLayout*>(sample->layout())->addStretch();
}

void TfrmAppearanceGroupBoxesOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  SetIndexQuietly(cbGroupLookAndFeel, KindToIndex(scheme->GetGroupBoxOptions()->Kind));
  SetCheckedQuietly(chGroupNative, scheme->GetGroupBoxOptions()->NativeStyle);
}

void TfrmAppearanceGroupBoxesOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  if (InRange(cbGroupLookAndFeel)) scheme->GetGroupBoxOptions()->Kind = IndexToKind(cbGroupLookAndFeel->currentIndex());
  scheme->GetGroupBoxOptions()->NativeStyle = chGroupNative->isChecked();
}

void TfrmAppearanceGroupBoxesOptionsPage::UpdatePreview() {
  const TcxLookAndFeelKind kind = IndexToKind(cbGroupLookAndFeel->currentIndex());
  SetControlLookAndFeel(gbSample, kind, chGroupNative->isChecked());
  // 3D for "Standard", a flat frame for the flat kinds.
  gbSample->setFlat(kind != lfStandard);
}

// ---------------------------------------------------------------------------------------------------
// Splitters

TfrmAppearanceSplittersOptionsPage::TfrmAppearanceSplittersOptionsPage(QWidget* owner, int pageId, int helpContext)
    : TfrmAppearanceCustomOptionsPage(owner, pageId, helpContext) {
  // The index is cast to TAppearanceHotZone when saving, so the order of the entries must match
  // that enumeration.
  cbHotZone = AddCombo(QStringLiteral("cbHotZone"), QStringLiteral("&Hot zone style"),
                       {"Windows XP task bar", "Media Player 8", "Media Player 9", "Simple", "None"});
  chDragHotZone = AddCheck(QStringLiteral("chDragHotZone"), QStringLiteral("Hot &zone drags a splitter"));
  QFrame* sample = AddSamplePanel(QStringLiteral("paNavSample"));
  spVertical = new QSplitter(Qt::Horizontal, sample);
  spVertical->setObjectName(QStringLiteral("spVertical"));
  spHorizontal = new QSplitter(Qt::Vertical, spVertical);
  spHorizontal->setObjectName(QStringLiteral("spHorizontal"));
  // Makes the three panes alike. Filling the background is switched on because a label would not
  // paint its Base role otherwise.
  auto makePane = [](QWidget* parent, const QString& text) {
    auto* pane = new QLabel(text, parent);
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setBackgroundRole(QPalette::Base);
    pane->setAutoFillBackground(true);
    return pane;
  };
  spVertical->addWidget(makePane(spVertical, QStringLiteral("Left")));
  // The inner splitter became a child of the outer one when it was constructed. Adding it again
  // after the label moves it to the end, so the label is on the left and the split pair on the
  // right.
  spVertical->addWidget(spHorizontal);
  spHorizontal->addWidget(makePane(spHorizontal, QStringLiteral("Top")));
  spHorizontal->addWidget(makePane(spHorizontal, QStringLiteral("Bottom")));
  sample->layout()->addWidget(spVertical);
}

void TfrmAppearanceSplittersOptionsPage::ShowScheme(const TAppearanceScheme* scheme) {
  const int zone = scheme->GetSplitterOptions()->HotZone;
  // A value outside 1 to 4 shows as the first entry instead of a blank one. A stored 7, for
  // example, shows as index 0, and the next save writes 0 in its place.
  SetIndexQuietly(cbHotZone, zone >= 1 && zone <= 4 ? zone : 0);
  SetCheckedQuietly(chDragHotZone, scheme->GetSplitterOptions()->HotZoneDrag);
}

void TfrmAppearanceSplittersOptionsPage::SaveToScheme(TAppearanceScheme* scheme) {
  if (InRange(cbHotZone)) scheme->GetSplitterOptions()->HotZone = TAppearanceHotZone(cbHotZone->currentIndex());
  scheme->GetSplitterOptions()->HotZoneDrag = chDragHotZone->isChecked();
}

void TfrmAppearanceSplittersOptionsPage::UpdatePreview() {
  // The outer and the inner splitter get the same values, so the sample shows the style in both
  // directions.
  const int zone = cbHotZone->currentIndex();
  for (QSplitter* splitter : {spVertical, spHorizontal}) {
    splitter->setProperty(LookProperty::kHotZoneStyle, zone);
    splitter->setProperty(LookProperty::kAllowHotZoneDrag, chDragHotZone->isChecked());
    // A splitter with a hot zone gets a grip wide enough to show and take it.
    splitter->setHandleWidth(zone == hzNone ? 3 : 7);
  }
}

// ---------------------------------------------------------------------------------------------------
// TfrmAppearance

TfrmAppearance::TfrmAppearance(QWidget* owner) : TfrmOptions(owner) {
  setObjectName(QStringLiteral("frmAppearance"));
  SetImages(&GetImagesModule()->ilAppearanceOptions);

  paScheme = new QWidget(this);
  paScheme->setObjectName(QStringLiteral("paScheme"));
  auto* top = new QVBoxLayout(paScheme);
  top->setContentsMargins(0, 0, 0, 4);
  auto* row = new QHBoxLayout();
  laScheme = new QLabel(QStringLiteral("Scheme name"), paScheme);
  laScheme->setObjectName(QStringLiteral("laScheme"));
  cbScheme = new QComboBox(paScheme);
  cbScheme->setObjectName(QStringLiteral("cbScheme"));
  cbScheme->setMinimumWidth(220);
  laScheme->setBuddy(cbScheme);
  // The actions carry the enabled state and the work, and the buttons only stand in for them. A
  // QPushButton does not follow an action by itself, so a click is forwarded with trigger, and the
  // changed signal copies the enabled state back.
  aSave = new QAction(QStringLiteral("Save As..."), this);
  aDelete = new QAction(QStringLiteral("Delete"), this);
  buSave = new QPushButton(aSave->text(), paScheme);
  buSave->setObjectName(QStringLiteral("buSave"));
  buDelete = new QPushButton(aDelete->text(), paScheme);
  buDelete->setObjectName(QStringLiteral("buDelete"));
  connect(buSave, &QPushButton::clicked, aSave, &QAction::trigger);
  connect(buDelete, &QPushButton::clicked, aDelete, &QAction::trigger);
  connect(aSave, &QAction::changed, this, [this] { buSave->setEnabled(aSave->isEnabled()); });
  connect(aDelete, &QAction::changed, this, [this] { buDelete->setEnabled(aDelete->isEnabled()); });
  connect(aSave, &QAction::triggered, this, [this] { aSaveExecute(); });
  connect(aDelete, &QAction::triggered, this, [this] { aDeleteExecute(); });
  row->addWidget(laScheme);
  row->addWidget(cbScheme, 1);
  row->addWidget(buSave);
  row->addWidget(buDelete);
  top->addLayout(row);
  auto* bevel = new QFrame(paScheme);
  bevel->setObjectName(QStringLiteral("bvlScheme"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  top->addWidget(bevel);
  SetTopPanel(paScheme);
  // The signal also fires for changes made in code. The other methods of this class therefore set
  // the combo box under a QSignalBlocker and call ActionsUpdate themselves where it is needed, so
  // that this handler answers to the user's choice.
  connect(cbScheme, &QComboBox::currentIndexChanged, this, [this] {
    cbSchemeChange();
    ActionsUpdate();
  });
}

TfrmAppearance::~TfrmAppearance() = default;

// The settings must exist before the frame is used. The callers rely on that and do not test the
// result.
TAppearanceOptions* TfrmAppearance::GetAppearanceOptions() const {
  TGUIAppSettings* settings = GetGUIAppSettings();
  VG_ASSERT(settings, "TfrmAppearance: no GUI settings");
  return settings->GetAppearance();
}

// Creates one page, connects it, adds it to the options frame at the given position and records it
// in FSchemePages. Only recorded pages take part in LoadScheme and SaveScheme, so a new scheme
// page has to come through here.
template <class TPage>
TPage* TfrmAppearance::AddAppearancePage(int index, const char* key, const char* caption, int id, int help) {
  auto* page = CreateFrame<TPage>(nullptr, id, help);
  // SchemeEdited comes first, because it may empty the combo box, and ActionsUpdate decides by the
  // combo box's index.
  connect(page, &TfrmAppearanceCustomOptionsPage::Changed, this, [this] {
    SchemeEdited();
    ActionsUpdate();
  });
  AddPage(page, index, nullptr, Localized(key, caption));
  FSchemePages << page;
  return page;
}

// The list is emptied first, so a repeated call does not leave the pages of an earlier one in it.
// The first argument gives the position among the pages, and each page has its own id and help
// number.
void TfrmAppearance::CreatePages() {
  FSchemePages.clear();
  FBarsPage = AddAppearancePage<TfrmAppearanceBarsOptionsPage>(0, "langBarsAndMenus", "Bars and menus", 7010, 60051);
  AddAppearancePage<TfrmAppearanceTreesAndListsOptionsPage>(1, "langTreesAndLists", "Trees and lists", 7020, 60052);
  AddAppearancePage<TfrmAppearanceEditControlsOptionsPage>(2, "langEditControls", "Edit controls", 7030, 60053);
  AddAppearancePage<TfrmAppearanceCheckboxesOptionsPage>(3, "langCheckBoxes", "Check boxes", 7040, 60054);
  AddAppearancePage<TfrmAppearanceButtonsOptionsPage>(4, "langButtons", "Buttons", 7050, 60055);
  AddAppearancePage<TfrmAppearancePageControlsOptionsPage>(5, "langPageControls", "Page controls", 7060, 60056);
  AddAppearancePage<TfrmAppearanceGroupBoxesOptionsPage>(6, "langGroupBoxes", "Group boxes", 7070, 60057);
  AddAppearancePage<TfrmAppearanceSplittersOptionsPage>(7, "langSplitters", "Splitters", 7080, 60058);
}

// Shows the scheme on all pages while FLoadingScheme tells SchemeEdited to ignore their Changed
// signals. The flag is also reset when a page throws; if it stayed set, later edits by the user
// would no longer empty the combo box. Null changes nothing.
void TfrmAppearance::LoadScheme(const TAppearanceScheme* scheme) {
  if (!scheme) return;
  FLoadingScheme = true;
  try {
    for (TfrmAppearanceCustomOptionsPage* page : std::as_const(FSchemePages)) page->LoadFromScheme(scheme);
  } catch (...) {
    FLoadingScheme = false;
    throw;
  }
  FLoadingScheme = false;
}

// Copies the options of all pages into the scheme but not its name, which the callers set
// themselves.
void TfrmAppearance::SaveScheme(TAppearanceScheme* scheme) {
  for (TfrmAppearanceCustomOptionsPage* page : std::as_const(FSchemePages)) page->SaveToScheme(scheme);
}

// The options remember the active scheme by index, so the pointer is first translated into its
// position; a scheme outside the list leaves the active index unchanged. Then the look is applied,
// through the common GUI module if there is one and otherwise window by window.
void TfrmAppearance::ApplyScheme(TAppearanceScheme* scheme) {
  TAppearanceOptions* options = GetAppearanceOptions();
  TAppearanceSchemes* schemes = options->GetSchemes();
  for (int i = 0; i < schemes->GetCount(); ++i)
    if (schemes->GetItem(i) == scheme) options->SetActiveScheme(i);
  if (TdmGUICommon* common = GetGUICommon()) {
    common->ApplyScheme(scheme);
  } else {
    SetCurrentScheme(scheme);
    for (QWidget* window : QApplication::topLevelWidgets()) ApplyVisualScheme(window);
  }
  // Runs after the scheme is in force, so a window that adjusts itself in ApplyAppearance already
  // finds the new look. Windows without the interface fail the cast and are passed over.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* client = dynamic_cast<IAppearanceClient*>(window)) client->ApplyAppearance();
}

// After an edit the pages no longer match the named scheme, so the selection is emptied. The
// blocker is essential: otherwise cbSchemeChange would run with index -1 and load the stored
// custom scheme over the value just edited.
void TfrmAppearance::SchemeEdited() {
  if (FLoadingScheme) return;
  const QSignalBlocker quiet(cbScheme);
  cbScheme->setCurrentIndex(-1);
}

// The custom scheme is recognised by its empty name and has no entry in the combo box. Returns the
// index of the first such scheme not marked as deleted, or -1.
int TfrmAppearance::FindCustomScheme() const {
  TAppearanceSchemes* schemes = GetAppearanceOptions()->GetSchemes();
  for (int i = 0; i < schemes->GetCount(); ++i)
    if (schemes->GetItem(i)->GetSchemeName().isEmpty() && !schemes->GetItem(i)->GetDeleted()) return i;
  return -1;
}

// Compares the exact name, including upper and lower case. Schemes marked as deleted are passed
// over, so their names can be used again before they are really removed.
int TfrmAppearance::FindScheme(const QString& name) const {
  TAppearanceSchemes* schemes = GetAppearanceOptions()->GetSchemes();
  for (int i = 0; i < schemes->GetCount(); ++i)
    if (schemes->GetItem(i)->GetSchemeName() == name && !schemes->GetItem(i)->GetDeleted()) return i;
  return -1;
}

// Rebuilds the combo box from the named schemes that are not deleted. With schemes A, B (deleted)
// and C, the box holds A and C: C is entry 1 there but scheme 2 in the list, so callers go from
// one to the other by name.
void TfrmAppearance::FillSchemes() {
  const QString shown = cbScheme->currentIndex() >= 0 ? cbScheme->currentText() : QString();
  const QSignalBlocker quiet(cbScheme);
  cbScheme->clear();
  TAppearanceSchemes* schemes = GetAppearanceOptions()->GetSchemes();
  for (int i = 0; i < schemes->GetCount(); ++i) {
    const TAppearanceScheme* scheme = schemes->GetItem(i);
    if (!scheme->GetSchemeName().isEmpty() && !scheme->GetDeleted()) cbScheme->addItem(scheme->GetSchemeName());
  }
  const int index = shown.isEmpty() ? -1 : cbScheme->findText(shown, Qt::MatchExactly);
  // Falls back to the first entry when the former text is gone or nothing was selected. An empty
  // selection is thus not preserved, and the callers set the one they need afterwards.
  cbScheme->setCurrentIndex(index >= 0 ? index : (cbScheme->count() > 0 ? 0 : -1));
}

// For an unknown name findText returns -1, which leaves the selection empty. The pages are not
// loaded here; that is up to the caller.
void TfrmAppearance::SelectSchemeQuietly(const QString& name) {
  const QSignalBlocker quiet(cbScheme);
  cbScheme->setCurrentIndex(cbScheme->findText(name, Qt::MatchExactly));
}

// The inherited loading comes first, then the scheme list, then the active scheme's values on the
// pages. Without a matching named scheme the custom one is shown, and without that either, the
// pages keep what they have.
void TfrmAppearance::LoadPages() {
  FLoadingScheme = false;
  TfrmOptions::LoadPages();
  FillSchemes();
  TAppearanceOptions* options = GetAppearanceOptions();
  const int active = options->GetActiveScheme();
  TAppearanceSchemes* schemes = options->GetSchemes();
  {
    // Blocked because the handler would load a scheme itself and could open the save question
    // before the dialog is even shown.
    const QSignalBlocker quiet(cbScheme);
    if (active >= 0 && active < schemes->GetCount() && !schemes->GetItem(active)->GetSchemeName().isEmpty())
      cbScheme->setCurrentIndex(cbScheme->findText(schemes->GetItem(active)->GetSchemeName(), Qt::MatchExactly));
    else
      cbScheme->setCurrentIndex(-1);
  }
  // Opening shows the active scheme and asks nothing: an unsaved custom scheme is only questioned
  // when the user chooses another scheme.
  const int shown = cbScheme->currentIndex() >= 0 ? FindScheme(cbScheme->currentText()) : FindCustomScheme();
  if (shown >= 0) LoadScheme(schemes->GetItem(shown));
  // Needed explicitly, since the selection was made with the combo box's signals blocked.
  ActionsUpdate();
}

// With an empty selection it shows the custom scheme, if there is one. With a named one it first
// settles what becomes of the custom scheme, which is either named, copied over another scheme or
// deleted, and only then loads the chosen scheme. Afterwards no custom scheme is left from before.
void TfrmAppearance::cbSchemeChange() {
  TAppearanceSchemes* schemes = GetAppearanceOptions()->GetSchemes();
  const int custom = FindCustomScheme();
  if (cbScheme->currentIndex() < 0) {
    if (custom >= 0) LoadScheme(schemes->GetItem(custom));
    return;
  }
  // Kept as text because the steps below can add, remove and reorder entries; neither the combo
  // box index nor the scheme index would still be reliable.
  const QString chosen = cbScheme->currentText();
  if (custom >= 0) {
    // The unsaved custom settings are kept under a name or dropped.
    QString name;
    // Starting as cancelled makes "No" in the question and a cancelled name dialog end the same
    // way: the custom scheme is deleted below.
    int existing = kSchemeNameCancelled;
    if (ShowMessageDlg(Localized("langDoYouWantSaveScheme", "Do you wish to save current scheme?"), mtConfirmation,
                       {mbYes, mbNo}) == mrYes)
      existing = AskSchemeName(QString(), name);
    if (existing == kSchemeNameNew) {
      // Giving it a name is enough: the scheme stays where it is in the list, but FindCustomScheme
      // no longer finds it and FillSchemes now lists it.
      schemes->GetItem(custom)->SetSchemeName(name);
    } else {
      if (existing >= 0) {
        // The contents are copied before the custom scheme is deleted below. The name is set after
        // Assign, so the overwritten scheme carries the entered name whatever Assign copies.
        schemes->GetItem(existing)->Assign(schemes->GetItem(custom));
        schemes->GetItem(existing)->SetSchemeName(name);
      }
      schemes->Delete(custom);
    }
    FillSchemes();
    SelectSchemeQuietly(chosen);
  }
  // Looked up only now, because deleting the custom scheme moves the schemes behind it down by
  // one.
  const int index = FindScheme(chosen);
  if (index >= 0) LoadScheme(schemes->GetItem(index));
}

// Returns kSchemeNameNew for an unused name, the index of an existing user scheme after the
// overwrite question is answered with yes, or kSchemeNameCancelled. The name is passed back
// trimmed, but it can be changed on a cancelled call too, so callers must look at the result
// first.
int TfrmAppearance::AskSchemeName(const QString& proposed, QString& name) {
  name = proposed;
  if (!InputQuery(Localized("langSaveVisualScheme", "Save scheme"), Localized("langSchemeName", "Scheme name"), name))
    return kSchemeNameCancelled;
  // Trimmed before the search, so " Blue " is recognised as the existing "Blue". A name of blanks
  // only becomes empty and counts as cancelled; an empty name would mark a custom scheme.
  name = name.trimmed();
  if (name.isEmpty()) return kSchemeNameCancelled;
  const int existing = FindScheme(name);
  if (existing < 0) return kSchemeNameNew;
  // The built-in schemes occupy the first kPredefinedSchemeCount places of the list, so the index
  // alone tells that this one must not be overwritten.
  if (existing < kPredefinedSchemeCount) {
    ShowMessageDlg(Localized("langSchemeBuiltIn", "The scheme '%s' is built in and cannot be overwritten.")
                       .replace(QStringLiteral("%s"), name),
                   mtWarning, {mbOK});
    return kSchemeNameCancelled;
  }
  if (ShowMessageDlg(Localized("langSchemeAlreadyExists", "Scheme '%s' already exists. Overwrite?")
                         .replace(QStringLiteral("%s"), name),
                     mtConfirmation, {mbYes, mbNo}) != mrYes)
    return kSchemeNameCancelled;
  return existing;
}

void TfrmAppearance::aSaveExecute() {
  QString proposed = cbScheme->currentIndex() >= 0 ? cbScheme->currentText() : QString();
  if (proposed.isEmpty()) {
    const QString pattern = Localized("langNewScheme", "New Scheme %d");
    // Finds the lowest free number: if "New Scheme 1" and "New Scheme 2" exist, the third round
    // proposes "New Scheme 3". The pattern is copied in each round because replace changes the
    // string it is called on.
    for (int n = 1;; ++n) {
      proposed = QString(pattern).replace(QStringLiteral("%d"), QString::number(n));
      if (FindScheme(proposed) < 0) break;
    }
  }
  TAppearanceSchemes* schemes = GetAppearanceOptions()->GetSchemes();
  // The user scheme shown is saved into (and renamed); otherwise the name decides.
  const int current = cbScheme->currentIndex() >= 0 ? FindScheme(cbScheme->currentText()) : -1;
  TAppearanceScheme* target = current >= kPredefinedSchemeCount ? schemes->GetItem(current) : nullptr;
  QString name;
  const int answer = AskSchemeName(proposed, name);
  // Up to here no scheme has been added or changed, so cancelling leaves the list as it was.
  if (answer == kSchemeNameCancelled) return;
  if (!target) target = answer == kSchemeNameNew ? schemes->Add() : schemes->GetItem(answer);
  // The name has to be set before FillSchemes, which leaves out unnamed schemes. The new entry is
  // then selected quietly, as the pages already show its values, and ActionsUpdate has to be
  // called by hand.
  target->SetSchemeName(name);
  SaveScheme(target);
  FillSchemes();
  SelectSchemeQuietly(name);
  ActionsUpdate();
}

void TfrmAppearance::aDeleteExecute() {
  const QString name = cbScheme->currentText();
  if (ShowMessageDlg(Localized("langDoYouWantDeleteScheme", "Do you really want to delete current scheme '%s'?")
                         .replace(QStringLiteral("%s"), name),
                     mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  const int index = FindScheme(name);
  // Covers a name that was not found (-1) as well as the built-in schemes, which must stay in the
  // list because their positions identify them.
  if (index < kPredefinedSchemeCount) return;
  // The scheme is only marked here and stays in the list, so the indexes of the others do not
  // move. SavePages removes it for good.
  GetAppearanceOptions()->GetSchemes()->GetItem(index)->SetDeleted(true);
  FillSchemes();
  {
    const QSignalBlocker quiet(cbScheme);
    cbScheme->setCurrentIndex(cbScheme->count() > 0 ? 0 : -1);
  }
  // Called directly because the blocked change sends no signal, and FillSchemes may have selected
  // entry 0 already, in which case there would be no change to report. This loads the scheme now
  // selected into the pages.
  cbSchemeChange();
  ActionsUpdate();
}

// An empty selection, meaning custom settings, can be saved but not deleted; a built-in scheme
// allows neither and a user scheme both. Comparing the combo box index with kPredefinedSchemeCount
// works because the built-in schemes come first there too, as long as they are named and not
// deleted.
void TfrmAppearance::ActionsUpdate() {
  const int index = cbScheme->currentIndex();
  aSave->setEnabled(index < 0 || index >= kPredefinedSchemeCount);
  aDelete->setEnabled(index >= kPredefinedSchemeCount);
}

// Chooses the target in three steps: the named scheme selected, else the existing custom scheme,
// else a newly added one. The lookups skip schemes marked as deleted, so the target survives the
// removal further down.
void TfrmAppearance::SavePages() {
  TfrmOptions::SavePages();
  TAppearanceOptions* options = GetAppearanceOptions();
  TAppearanceSchemes* schemes = options->GetSchemes();
  TAppearanceScheme* target = nullptr;
  if (cbScheme->currentIndex() >= 0) {
    const int index = FindScheme(cbScheme->currentText());
    if (index >= 0) target = schemes->GetItem(index);
  }
  if (!target) {
    const int custom = FindCustomScheme();
    target = custom >= 0 ? schemes->GetItem(custom) : schemes->Add();
  }
  // A built-in scheme chosen unchanged keeps its values; any other target takes the pages'.
  int targetIndex = -1;
  // The target is known only by pointer at this point; its position is needed to tell a built-in
  // scheme from the others.
  for (int i = 0; i < schemes->GetCount(); ++i)
    if (schemes->GetItem(i) == target) targetIndex = i;
  if (targetIndex >= kPredefinedSchemeCount) SaveScheme(target);
  // Runs backwards so that a removal does not shift schemes still to be visited: with 6 and 7
  // marked, 7 goes first and 6 keeps its place. The built-in positions are never touched.
  for (int i = schemes->GetCount() - 1; i >= kPredefinedSchemeCount; --i)
    if (schemes->GetItem(i)->GetDeleted()) schemes->Delete(i);
  // Comes after the removal because ApplyScheme stores the target's index. Taken earlier, that
  // index would be too high once a scheme before the target had been removed.
  ApplyScheme(target);
}
