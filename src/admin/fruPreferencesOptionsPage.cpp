/*
 * Builds the page's controls once and then moves values between them and the GUI settings object:
 * ReadOptions fills the controls, WriteOptions stores them. In between the controls alone hold the
 * edited state, so nothing reaches the settings before WriteOptions runs. One fixed table of names
 * and colours feeds the colour combo box and both conversion functions, which keeps the three in
 * step. ToolBarStyleClick ties the colour scheme controls to the ribbon button, on a toggle and
 * after loading.
 */
#include "fruPreferencesOptionsPage.h"

#include "ColorComboBox.h"
#include "GUIOptions.h"
#include "uCommonFormManager.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The fallbacks of both conversions name blue themselves and must go on matching an entry here.
const QList<TColorComboBox::TColorEntry>& ColorSchemes() {
  static const QList<TColorComboBox::TColorEntry> schemes = {
      {QStringLiteral("Black"), clBlack}, {QStringLiteral("Silver"), clSilver}, {QStringLiteral("Blue"), clBlue}};
  return schemes;
}

TGUIAppSettings* Settings() {
  TGUIAppSettings* settings = GetGUIAppSettings();
  VG_ASSERT(settings, "TfrmPreferencesOptionsPage: no GUI settings");
  return settings;
}

}  // namespace

// A stored "silver" gives clSilver. A name outside the table, such as "Green", gives clBlue, so an
// unknown scheme still maps to a colour the combo box was given.
TColor ColorSchemeToColor(const QString& name) {
  for (const auto& entry : ColorSchemes())
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return entry.second;
  return clBlue;
}

// Returns the table's own spelling, so a name passed through both functions comes back normalised:
// "silver" becomes "Silver" and "Green" becomes "Blue".
QString ColorToColorScheme(TColor color) {
  for (const auto& entry : ColorSchemes())
    if (entry.second == color) return entry.first;
  return QStringLiteral("Blue");
}

TfrmPreferencesOptionsPage::TfrmPreferencesOptionsPage(QWidget* owner, int pageId, int helpContext)
    : TfrmOptionsPage(owner, pageId, helpContext) {
  setObjectName(QStringLiteral("frmPreferencesOptionsPage"));
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);

  gbUserInterface = new QGroupBox(QStringLiteral(" User interface "), client);
  gbUserInterface->setObjectName(QStringLiteral("gbUserInterface"));
  auto* ui = new QHBoxLayout(gbUserInterface);
  // Qt makes radio buttons with the same parent exclude each other. Each pair therefore has its
  // own group box as parent; a shared one would turn all four into a single choice.
  rbMDIStyle = new QRadioButton(QStringLiteral("Classic MDI style"), gbUserInterface);
  rbMDIStyle->setObjectName(QStringLiteral("rbMDIStyle"));
  rbMDIStyle->setIcon(QIcon::fromTheme(QStringLiteral("window-duplicate")));
  rbTabbedStyle = new QRadioButton(QStringLiteral("Tabbed MDI style"), gbUserInterface);
  rbTabbedStyle->setObjectName(QStringLiteral("rbTabbedStyle"));
  rbTabbedStyle->setIcon(QIcon::fromTheme(QStringLiteral("tab-new")));
  ui->addWidget(rbMDIStyle);
  ui->addWidget(rbTabbedStyle);
  ui->addStretch();
  layout->addWidget(gbUserInterface);

  gbToolBarStyle = new QGroupBox(QStringLiteral("Toolbar and menu style"), client);
  gbToolBarStyle->setObjectName(QStringLiteral("gbToolBarStyle"));
  auto* bars = new QGridLayout(gbToolBarStyle);
  rbRibbonToolBarStyle = new QRadioButton(QStringLiteral("Ribbon"), gbToolBarStyle);
  rbRibbonToolBarStyle->setObjectName(QStringLiteral("rbRibbonToolBarStyle"));
  rbClassicToolBarStyle = new QRadioButton(QStringLiteral("Classic toolbars"), gbToolBarStyle);
  rbClassicToolBarStyle->setObjectName(QStringLiteral("rbClassicToolBarStyle"));
  laColorScheme = new QLabel(QStringLiteral("Color scheme"), gbToolBarStyle);
  laColorScheme->setObjectName(QStringLiteral("laColorScheme"));
  cbColorScheme = new TColorComboBox(gbToolBarStyle);
  cbColorScheme->setObjectName(QStringLiteral("cbColorScheme"));
  cbColorScheme->SetColors(ColorSchemes());
  cbColorScheme->setMaxVisibleItems(3);
  laColorScheme->setBuddy(cbColorScheme);
  bars->addWidget(rbRibbonToolBarStyle, 0, 0);
  bars->addWidget(laColorScheme, 0, 1);
  bars->addWidget(cbColorScheme, 0, 2);
  bars->addWidget(rbClassicToolBarStyle, 1, 0);
  bars->setColumnStretch(3, 1);
  layout->addWidget(gbToolBarStyle);
  // Connected before the first setChecked below, so the initial choice already sets the enabled
  // state. A switch toggles both buttons and runs the method twice, with the same final result.
  connect(rbRibbonToolBarStyle, &QRadioButton::toggled, this, [this] { ToolBarStyleClick(); });
  connect(rbClassicToolBarStyle, &QRadioButton::toggled, this, [this] { ToolBarStyleClick(); });

  pnlCheckboxes = new QWidget(client);
  pnlCheckboxes->setObjectName(QStringLiteral("pnlCheckboxes"));
  auto* checks = new QVBoxLayout(pnlCheckboxes);
  checks->setContentsMargins(0, 0, 0, 0);
  chDisableMultiInsts = new QCheckBox(QStringLiteral("Disable multiple &instances"), pnlCheckboxes);
  chDisableMultiInsts->setObjectName(QStringLiteral("chDisableMultiInsts"));
  chSplash = new QCheckBox(QStringLiteral("&Display splash screen at startup"), pnlCheckboxes);
  chSplash->setObjectName(QStringLiteral("chSplash"));
  chSaveDesktop = new QCheckBox(QStringLiteral("&Save desktop on disconnect"), pnlCheckboxes);
  chSaveDesktop->setObjectName(QStringLiteral("chSaveDesktop"));
  chShowCompanyNews = new QCheckBox(QStringLiteral("Show latest company news on welcome page"), pnlCheckboxes);
  chShowCompanyNews->setObjectName(QStringLiteral("chShowCompanyNews"));
  for (QCheckBox* box : {chDisableMultiInsts, chSplash, chSaveDesktop, chShowCompanyNews}) checks->addWidget(box);
  layout->addWidget(pnlCheckboxes);
  layout->addStretch();
  SetClientControl(client);

  // Without the ribbon the group is hidden and the check boxes move up in its place.
  TCommonFormManager* manager = GetFormManager();
  // A missing form manager hides the group as well. The hidden controls still exist, because
  // ReadOptions and WriteOptions use them regardless.
  gbToolBarStyle->setVisible(manager && manager->ShowsToolbarStyleOptions());
  rbMDIStyle->setChecked(true);
  rbClassicToolBarStyle->setChecked(true);
}

TfrmPreferencesOptionsPage::~TfrmPreferencesOptionsPage() = default;

void TfrmPreferencesOptionsPage::ToolBarStyleClick() {
  cbColorScheme->setEnabled(rbRibbonToolBarStyle->isChecked());
  laColorScheme->setEnabled(cbColorScheme->isEnabled());
}

void TfrmPreferencesOptionsPage::ReadOptions() {
  TfrmOptionsPage::ReadOptions();
  TGUIAppSettings* settings = Settings();
  (settings->GetUseMDIInterface() ? rbMDIStyle : rbTabbedStyle)->setChecked(true);
  chSplash->setChecked(settings->GetDisplaySplash());
  chSaveDesktop->setChecked(settings->GetSaveDesktop());
  // The check box is the inverse of the setting: multiple instances allowed means unchecked.
  // WriteOptions negates it back.
  chDisableMultiInsts->setChecked(!settings->GetMultipleInstances());
  (settings->GetUseRibbon() ? rbRibbonToolBarStyle : rbClassicToolBarStyle)->setChecked(true);
  cbColorScheme->SetColorValue(ColorSchemeToColor(settings->GetRibbonColorScheme()));
  // The toggled signal comes only on a change. If the loaded style was already checked, nothing
  // fires, so the enabled state is brought up to date here.
  ToolBarStyleClick();
  chShowCompanyNews->setChecked(settings->GetShowCompanyNews());
}

void TfrmPreferencesOptionsPage::WriteOptions() {
  TfrmOptionsPage::WriteOptions();
  TGUIAppSettings* settings = Settings();
  // Stored even while classic toolbars are chosen, so the scheme is kept for a later switch back
  // to the ribbon.
  settings->SetRibbonColorScheme(ColorToColorScheme(cbColorScheme->GetColorValue()));
  settings->SetUseRibbon(rbRibbonToolBarStyle->isChecked());
  settings->SetUseMDIInterface(rbMDIStyle->isChecked());
  settings->SetDisplaySplash(chSplash->isChecked());
  settings->SetSaveDesktop(chSaveDesktop->isChecked());
  settings->SetMultipleInstances(!chDisableMultiInsts->isChecked());
  settings->SetShowCompanyNews(chShowCompanyNews->isChecked());
}
