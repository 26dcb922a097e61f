/*
 * Edits the styles and the cell border of an options object in place. Selecting a base style, a
 * strip style or another tab hands that style's pointer to one shared editor, which copies the
 * values into its controls and writes them back on each change. Because controls also signal when
 * the program fills them, fills are bracketed by BeginUpdate and EndUpdate; otherwise half-loaded
 * values would be written into the options. LoadFrom refreshes the controls from the options, and
 * SaveTo stores the strip type and the border.
 */
#include "fruOfficeExportOptions.h"

#include "TaskDialog.h"
#include "TaskDialogUtils.h"
#include "fruExportStripStyles.h"
#include "fruTreeListObject.h"
#include "uException.h"
#include "uExport4Common.h"
#include "vgDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void ShowColor(QPushButton* button, int color) {
  ShowColorSwatch(button, WindowsColorToQColor(color));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

TfrmOfficeFontProperties::TfrmOfficeFontProperties(QWidget* owner) : TfrmFontProperties(owner) {
  setObjectName(QStringLiteral("frmOfficeFontProperties"));
  QWidget* panel = GetExtraPanel();
  auto* layout = new QGridLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  QHBoxLayout* alignment = AddAlignmentButtons(panel);
  chAllowBackground = new QCheckBox(QStringLiteral("Allow background"), panel);
  chAllowBackground->setObjectName(QStringLiteral("chAllowBackground"));
  laBackgroundColor = new QLabel(QStringLiteral("Background color"), panel);
  buBackgroundColor = new QPushButton(panel);
  buBackgroundColor->setObjectName(QStringLiteral("buBackgroundColor"));
  buBackgroundColor->setToolTip(QStringLiteral("Background color"));
  laBackgroundColor->setBuddy(buBackgroundColor);
  layout->addLayout(alignment, 0, 0, 1, 3);
  layout->addWidget(chAllowBackground, 1, 0);
  layout->addWidget(laBackgroundColor, 1, 1);
  layout->addWidget(buBackgroundColor, 1, 2);
  layout->setColumnStretch(3, 1);
  ShowColor(buBackgroundColor, FBackgroundColor);
  // The signal also comes when SetAllowBackground changes the state, so code that fills the frame
  // has to hold back changes, as TfrmOfficeExportStyle::SetStyle does.
  connect(chAllowBackground, &QCheckBox::toggled, this, [this] {
    UpdateEnabling();
    DoChange();
  });
  connect(buBackgroundColor, &QPushButton::clicked, this, [this] { ChooseBackgroundColor(); });
  UpdateEnabling();
}

TfrmOfficeFontProperties::~TfrmOfficeFontProperties() = default;

int TfrmOfficeFontProperties::GetAlignment() const {
  return GetAlignmentButtons();
}

void TfrmOfficeFontProperties::SetAlignment(int alignment) {
  SetAlignmentButtons(alignment);
}

bool TfrmOfficeFontProperties::GetAllowBackground() const {
  return chAllowBackground->isChecked();
}

void TfrmOfficeFontProperties::SetAllowBackground(bool value) {
  chAllowBackground->setChecked(value);
  // The toggled signal stays silent when the value is unchanged, so the enabling is refreshed here
  // in any case.
  UpdateEnabling();
}

// Stores and shows the colour without reporting a change; only the choice by the user in
// ChooseBackgroundColor does that.
void TfrmOfficeFontProperties::SetBackgroundColor(int color) {
  FBackgroundColor = color;
  ShowColor(buBackgroundColor, color);
}

void TfrmOfficeFontProperties::ChooseBackgroundColor() {
  // The dialog works on a copy, so a cancelled choice leaves the stored colour alone and reports
  // nothing.
  int color = FBackgroundColor;
  if (!ChooseWindowsColor(color)) return;
  SetBackgroundColor(color);
  DoChange();
}

void TfrmOfficeFontProperties::UpdateEnabling() {
  laBackgroundColor->setEnabled(chAllowBackground->isChecked());
  buBackgroundColor->setEnabled(chAllowBackground->isChecked());
}

// ---------------------------------------------------------------------------------------------------

TfrmOfficeExportStyle::TfrmOfficeExportStyle(QWidget* owner, TStyle* style) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmOfficeExportStyle"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FFont = new TfrmOfficeFontProperties(this);
  layout->addWidget(FFont);
  layout->addStretch(1);
  FFont->SetOnChange([this] { WriteBack(); });
  SetStyle(style);
}

// Switches the editor to another style. With null the controls keep their old values but are
// disabled, and WriteBack ignores changes.
void TfrmOfficeExportStyle::SetStyle(TStyle* style) {
  FStyle = style;
  FFont->setEnabled(style != nullptr);
  if (!style) return;
  // FStyle already points to the new style here. Unbracketed, SetAllowBackground could trigger
  // WriteBack before SetBackgroundColor has run, and the previous style's background colour would
  // be written into the new style.
  FFont->BeginUpdate();
  FFont->SetFontStyle(int(style->FontStyle.toInt()));
  FFont->SetFontName(style->FontName);
  FFont->SetFontSize(style->FontSize);
  FFont->SetFontColor(style->FontColor);
  FFont->SetAlignment(style->Alignment);
  FFont->SetAllowBackground(style->AllowBackground);
  FFont->SetBackgroundColor(style->BackgroundColor);
  FFont->EndUpdate();
}

// Copies the whole set of values whichever control changed, so the controls must already show the
// complete current style when this runs. A new style property needs a line both here and in
// SetStyle.
void TfrmOfficeExportStyle::WriteBack() {
  if (!FStyle) return;
  FStyle->FontStyle = TFontStyles::fromInt(FFont->GetFontStyle());
  FStyle->FontName = FFont->GetFontName();
  FStyle->FontSize = FFont->GetFontSize();
  FStyle->FontColor = FFont->GetFontColor();
  FStyle->Alignment = FFont->GetAlignment();
  FStyle->AllowBackground = FFont->GetAllowBackground();
  FStyle->BackgroundColor = FFont->GetBackgroundColor();
}

// ---------------------------------------------------------------------------------------------------

TfrmExportBorderProperties::TfrmExportBorderProperties(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmExportBorderProperties"));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  chUseBorder = new QCheckBox(QStringLiteral("Use border"), this);
  chUseBorder->setObjectName(QStringLiteral("chUseBorder"));
  laStyle = new QLabel(QStringLiteral("Style"), this);
  edStyle = new QComboBox(this);
  edStyle->setObjectName(QStringLiteral("edStyle"));
  laStyle->setBuddy(edStyle);
  laColor = new QLabel(QStringLiteral("Color"), this);
  edColor = new QPushButton(this);
  edColor->setObjectName(QStringLiteral("edColor"));
  laColor->setBuddy(edColor);
  layout->addWidget(chUseBorder, 0, 0, 1, 2);
  layout->addWidget(laStyle, 1, 0);
  layout->addWidget(edStyle, 1, 1);
  layout->addWidget(laColor, 2, 0);
  layout->addWidget(edColor, 2, 1, Qt::AlignLeft);
  layout->setColumnStretch(1, 1);
  ShowColor(edColor, FColor);
  // Both signals come for changes by the program as well as by the user; FUpdating tells Changed
  // when to keep quiet.
  connect(chUseBorder, &QCheckBox::toggled, this, [this] { Changed(); });
  connect(edStyle, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  connect(edColor, &QPushButton::clicked, this, [this] { ChooseColor(); });
  UpdateEnabling();
}

bool TfrmExportBorderProperties::GetUseBorder() const {
  return chUseBorder->isChecked();
}

void TfrmExportBorderProperties::SetUseBorder(bool value) {
  chUseBorder->setChecked(value);
  UpdateEnabling();
}

int TfrmExportBorderProperties::GetBorderStyleIndex() const {
  // An empty style list has the current index -1, which is reported as 0, so formats without
  // border styles store index 0.
  return qMax(0, edStyle->currentIndex());
}

void TfrmExportBorderProperties::SetBorderStyleIndex(int index) {
  edStyle->setCurrentIndex(index);
}

void TfrmExportBorderProperties::SetBorderColor(int color) {
  FColor = color;
  ShowColor(edColor, color);
}

// Clearing and refilling moves the combo box to its first entry, so the wanted index must be set
// afterwards. The counter keeps these jumps from being reported, and it nests inside a caller's
// BeginUpdate.
void TfrmExportBorderProperties::SetStyleNames(const QStringList& names) {
  ++FUpdating;
  edStyle->clear();
  edStyle->addItems(names);
  --FUpdating;
}

void TfrmExportBorderProperties::HideStyle() {
  laStyle->hide();
  edStyle->hide();
}

bool TfrmExportBorderProperties::IsStyleHidden() const {
  // Asks for the explicit hide, not for visibility: a box on an unselected tab is invisible
  // without being hidden.
  return edStyle->isHidden();
}

void TfrmExportBorderProperties::ChooseColor() {
  int color = FColor;
  if (!ChooseWindowsColor(color)) return;
  SetBorderColor(color);
  Changed();
}

void TfrmExportBorderProperties::Changed() {
  // The enabling follows the check box even during an update; only the callback is held back, and
  // EndUpdate does not make up for it.
  UpdateEnabling();
  if (FUpdating == 0 && FOnChange) FOnChange();
}

void TfrmExportBorderProperties::UpdateEnabling() {
  const bool use = chUseBorder->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{laStyle, edStyle, laColor, edColor}) w->setEnabled(use);
}

// ---------------------------------------------------------------------------------------------------

TfrmOfficeExportOptions::TfrmOfficeExportOptions(QWidget* owner, int itemImageIndex, const TImageList* images,
                                                 TOfficeExportOptions* options)
    : TfrmBase(owner), FOptions(options) {
  VG_ASSERT(options, "TfrmOfficeExportOptions: the options must be assigned");
  setObjectName(QStringLiteral("frmOfficeExportOptions"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcStyles = new QTabWidget(this);
  pcStyles->setObjectName(QStringLiteral("pcStyles"));
  auto* basePage = new QWidget(pcStyles);
  auto* baseLayout = new QVBoxLayout(basePage);
  // The list keeps pointers to the styles inside the options, so the options must outlive this
  // frame.
  FBaseList = new TfrmTreeListObject(basePage, images);
  FBaseList->AddItem(QStringLiteral("Header"), options->GetHeaderStyle(), itemImageIndex);
  FBaseList->AddItem(QStringLiteral("Caption"), options->GetCaptionStyle(), itemImageIndex);
  FBaseList->AddItem(QStringLiteral("Data"), options->GetDataStyle(), itemImageIndex);
  FBaseList->AddItem(QStringLiteral("Footer"), options->GetFooterStyle(), itemImageIndex);
  // Done before the focus handler is installed, since ShowCurrentStyle needs FEditor, which does
  // not exist yet.
  FBaseList->SelectFirst();
  baseLayout->addWidget(FBaseList, 1);
  FBorder = new TfrmExportBorderProperties(basePage);
  baseLayout->addWidget(FBorder);
  pcStyles->addTab(basePage, QStringLiteral("Base styles"));
  // The strip frame takes ownership of the list wrapper created here, while the strip styles
  // behind it belong to the options.
  FStrips = new TfrmExportStripStyles(pcStyles, itemImageIndex, images,
                                      std::make_unique<TOfficeStripStyleList>(options->GetStripStyles()));
  FStrips->SetFileButtonsVisible(false);
  pcStyles->addTab(FStrips, QStringLiteral("Strip styles"));
  layout->addWidget(pcStyles, 1);

  auto* right = new QVBoxLayout();
  FEditor = new TfrmOfficeExportStyle(this, options->GetHeaderStyle());
  right->addWidget(FEditor, 1);
  AddResetButtons(
      this, right, [this] { ResetItem(); }, [this] { ResetAll(); });
  layout->addLayout(right, 1);

  // The handlers come last because they reach across the frames; adding the first tab, for
  // instance, already raises currentChanged.
  FBorder->SetOnChange([this] { WriteBorder(); });
  FBaseList->SetOnFocusChange([this] { ShowCurrentStyle(); });
  FStrips->SetOnSelectionChange([this] { ShowCurrentStyle(); });
  connect(pcStyles, &QTabWidget::currentChanged, this, [this] { ShowCurrentStyle(); });
  LoadFrom();
}

TfrmOfficeExportOptions::~TfrmOfficeExportOptions() = default;

// Page 0 holds the base styles and the other page the strips, so the tab order matters here. The
// casts rely on both lists holding nothing but TStyle objects.
TStyle* TfrmOfficeExportOptions::CurrentStyle() const {
  if (pcStyles->currentIndex() == 0) return static_cast<TStyle*>(FBaseList->SelectedObject());
  return static_cast<TStyle*>(FStrips->SelectedStyle());
}

void TfrmOfficeExportOptions::ShowCurrentStyle() {
  FEditor->SetStyle(CurrentStyle());
}

void TfrmOfficeExportOptions::WriteBorder() {
  FOptions->UseBorder = FBorder->GetUseBorder();
  FOptions->GetBorder()->Color = FBorder->GetBorderColor();
  FOptions->GetBorder()->Style = FBorder->GetBorderStyleIndex();
}

void TfrmOfficeExportOptions::LoadFrom() {
  FStrips->RefreshList();
  ShowCurrentStyle();
  // Without the bracket, SetUseBorder could run WriteBorder at once and overwrite the options'
  // colour and style index with the controls' old values before the next lines read them.
  FBorder->BeginUpdate();
  // The names go in before the index, because refilling the box resets its selection.
  FBorder->SetStyleNames(FOptions->BorderStyleNames);
  FBorder->SetUseBorder(FOptions->UseBorder);
  FBorder->SetBorderColor(FOptions->GetBorder()->Color);
  FBorder->SetBorderStyleIndex(FOptions->GetBorder()->Style);
  FBorder->EndUpdate();
  if (FOptions->BorderStyleNames.isEmpty()) FBorder->HideStyle();
  FStrips->SetStripType(FOptions->GetStripStyles()->StripType);
}

// The border is normally stored by its change handler already; writing it again does no harm. The
// strip type has no such handler here, so leaving out this call loses it.
void TfrmOfficeExportOptions::SaveTo() {
  WriteBorder();
  FOptions->GetStripStyles()->StripType = FStrips->GetStripType();
}

void TfrmOfficeExportOptions::ResetItem() {
  if (TStyle* style = CurrentStyle()) {
    style->SetDefaults();
    // The editor still shows the values from before the reset, and the next edit would write them
    // all back, so it is reloaded at once.
    ShowCurrentStyle();
  }
}

void TfrmOfficeExportOptions::ResetAll() {
  // Any answer other than Yes, such as closing the dialog, leaves the options as they are.
  if (ShowMessageDlg(QStringLiteral("This will reset all formats. Continue?"), mtConfirmation,
                     {mbYes, mbNo}) != mrYes)
    return;
  // The base list keeps the style pointers taken in the constructor and LoadFrom does not renew
  // them, so SetDefaults has to reset those objects in place rather than replace them.
  FOptions->SetDefaults();
  LoadFrom();
}
