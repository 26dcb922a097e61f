/*
 * Keeps the graphical shell's options as a tree of setting groups: the settings lead to the
 * options, these to the properties and the appearance, and the properties to fonts, grids,
 * confirmations and preferences. The groups under the properties are created on first access
 * through their getters. SetDefaults and Assign walk down the tree, each object passing the call
 * on to the groups it holds. Load and Save wrap the base class's storage so that the predefined
 * appearance schemes are left out of what is saved and put back afterwards. One process-wide
 * handler is told of the active scheme at the end of a load.
 */
#include "GUIOptions.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScopeGuard>

namespace {

constexpr int kDefaultBestFitMaxWidth = 500;

// A function-local static is constructed on first use, so a handler can be installed before this
// unit's other statics exist. It stays empty until SetAppearanceSchemeHandler is called.
TAppearanceSchemeHandler& SchemeHandler() {
  static TAppearanceSchemeHandler handler;
  return handler;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Option groups

TAppFonts::TAppFonts(QObject* parent) : TSettingGroup(parent) {}

TAppFonts::~TAppFonts() = default;

void TAppFonts::SetDefaults() {
  TSettingGroup::SetDefaults();
  FFont = QFont(QStringLiteral("Tahoma"), 8);
}

// A source that is not a TAppFonts goes to the base class, which decides what happens to it; a
// matching source is copied here and never reaches the base. The grid, confirmation and preference
// groups follow the same pattern.
void TAppFonts::Assign(const TPersistent* source) {
  if (const auto* fonts = AssignSourceAs<TAppFonts>(source)) {
    FFont = fonts->FFont;
    return;
  }
  TSettingGroup::Assign(source);
}

TGUIGridRowNumbers::TGUIGridRowNumbers(QObject* parent) : TSettingGroup(parent) {}

TGUIGridRowNumbers::~TGUIGridRowNumbers() = default;

void TGUIGridRowNumbers::SetDefaults() {
  TSettingGroup::SetDefaults();
  DisplayRowNumbers = true;
  MaxDigitCount = 4;
  DisplayLeadingZeros = false;
}

// The copy is made member by member, so a new option needs its own line here as well as in
// SetDefaults.
void TGUIGridRowNumbers::Assign(const TPersistent* source) {
  if (const auto* rowNumbers = AssignSourceAs<TGUIGridRowNumbers>(source)) {
    DisplayRowNumbers = rowNumbers->DisplayRowNumbers;
    MaxDigitCount = rowNumbers->MaxDigitCount;
    DisplayLeadingZeros = rowNumbers->DisplayLeadingZeros;
    return;
  }
  TSettingGroup::Assign(source);
}

// The row-number group is made together with its owner, so the methods below use FRowNumbers
// without a null check.
TAppGrids::TAppGrids(QObject* parent)
    : TSettingGroup(parent), FRowNumbers(std::make_unique<TGUIGridRowNumbers>()) {}

TAppGrids::~TAppGrids() = default;

// Autofit and saved columns exclude each other, but both may be off. Starting with saving on,
// SetAutofitColumns(true) leaves autofit on and saving off; a following SetAutofitColumns(false)
// does not turn saving back on.
void TAppGrids::SetAutofitColumns(bool value) {
  FAutofitColumns = value;
  if (value) FSaveColumns = false;
}

// The counterpart of SetAutofitColumns: when both are set to true one after the other, the later
// call wins.
void TAppGrids::SetSaveColumns(bool value) {
  FSaveColumns = value;
  if (value) FAutofitColumns = false;
}

// Zero and negative widths select the default: 0 and -20 both become 500, while 1 is kept as it
// is. No upper limit is applied.
void TAppGrids::SetBestFitMaxWidth(int value) {
  FBestFitMaxWidth = value > 0 ? value : kDefaultBestFitMaxWidth;
}

// Copies the values into the owned group instead of taking over the pointer, so the group object
// stays the same and the caller keeps its own.
void TAppGrids::SetRowNumbers(TGUIGridRowNumbers* value) {
  FRowNumbers->Assign(value);
}

void TAppGrids::SetDefaults() {
  TSettingGroup::SetDefaults();
  const QLocale locale;
  GridColor = clWindow;
  RowColor = clHighlight;
  StripesColor = clWindow;
  IntFormat = QStringLiteral("#,###,##0");
  FloatFormat = QStringLiteral("#,###,##0.000");
  // The formats come from the default QLocale at the moment of the call, so the defaults can
  // differ between users and machines.
  DateFormat = locale.dateFormat(QLocale::ShortFormat);
  TimeFormat = locale.timeFormat(QLocale::LongFormat);
  // Needs the two formats above to be set already: "dd.MM.yyyy" and "HH:mm:ss" give "dd.MM.yyyy
  // HH:mm:ss".
  DateTimeFormat = DateFormat + u' ' + TimeFormat;
  UseDefaultFormats = true;
  NullText = QStringLiteral("NULL");
  NullColor = clNavy;
  AutoSearch = false;
  FAutofitColumns = false;
  FBestFitMaxWidth = kDefaultBestFitMaxWidth;
  ImmediateEditor = false;
  MultiSelect = false;
  StripedGrid = false;
  // Set directly, past the setters; with autofit set to false above, the rule that the two are
  // never both on still holds.
  FSaveColumns = true;
  UseCtrlInc = true;
  ShowGroupBox = true;
  ShowFooter = false;
  AlwaysShowColumnFilterButtons = true;
  ShowCellHints = true;
  FilterRowVisible = true;
  FilterRowApplyImmediate = false;
  FilterBoxTopPosition = false;
  FilterColumnPopupApplyImmediate = false;
  FilterRelativeDateTimeEnabled = true;
  FilterCaseInsensitive = true;
  FRowNumbers->SetDefaults();
}

void TAppGrids::Assign(const TPersistent* source) {
  if (const auto* grids = AssignSourceAs<TAppGrids>(source)) {
    GridColor = grids->GridColor;
    RowColor = grids->RowColor;
    StripesColor = grids->StripesColor;
    IntFormat = grids->IntFormat;
    FloatFormat = grids->FloatFormat;
    DateTimeFormat = grids->DateTimeFormat;
    DateFormat = grids->DateFormat;
    TimeFormat = grids->TimeFormat;
    NullText = grids->NullText;
    NullColor = grids->NullColor;
    AutoSearch = grids->AutoSearch;
    // The pair is copied as it stands: the source already keeps the two apart.
    FAutofitColumns = grids->FAutofitColumns;
    FSaveColumns = grids->FSaveColumns;
    FBestFitMaxWidth = grids->FBestFitMaxWidth;
    ImmediateEditor = grids->ImmediateEditor;
    MultiSelect = grids->MultiSelect;
    StripedGrid = grids->StripedGrid;
    UseCtrlInc = grids->UseCtrlInc;
    ShowGroupBox = grids->ShowGroupBox;
    ShowFooter = grids->ShowFooter;
    AlwaysShowColumnFilterButtons = grids->AlwaysShowColumnFilterButtons;
    ShowCellHints = grids->ShowCellHints;
    FilterRowVisible = grids->FilterRowVisible;
    FilterRowApplyImmediate = grids->FilterRowApplyImmediate;
    FilterBoxTopPosition = grids->FilterBoxTopPosition;
    FilterColumnPopupApplyImmediate = grids->FilterColumnPopupApplyImmediate;
    FilterRelativeDateTimeEnabled = grids->FilterRelativeDateTimeEnabled;
    FilterCaseInsensitive = grids->FilterCaseInsensitive;
    // Copies into this object's own row-number group, so the two grid groups do not share one.
    FRowNumbers->Assign(grids->GetRowNumbers());
    return;
  }
  TSettingGroup::Assign(source);
}

TAppConfirmations::TAppConfirmations(QObject* parent) : TSettingGroup(parent) {}

TAppConfirmations::~TAppConfirmations() = default;

void TAppConfirmations::SetDefaults() {
  TSettingGroup::SetDefaults();
  DropObject = true;
  ExitWizard = true;
  ExitEditor = true;
  ExitApp = true;
  CopingGeneratedCodeToClipboard = true;
}

void TAppConfirmations::Assign(const TPersistent* source) {
  if (const auto* confirmations = AssignSourceAs<TAppConfirmations>(source)) {
    DropObject = confirmations->DropObject;
    ExitWizard = confirmations->ExitWizard;
    ExitEditor = confirmations->ExitEditor;
    ExitApp = confirmations->ExitApp;
    CopingGeneratedCodeToClipboard = confirmations->CopingGeneratedCodeToClipboard;
    return;
  }
  TSettingGroup::Assign(source);
}

TGUIAppPreferences::TGUIAppPreferences(QObject* parent) : TSettingGroup(parent) {}

TGUIAppPreferences::~TGUIAppPreferences() = default;

void TGUIAppPreferences::SetDefaults() {
  TSettingGroup::SetDefaults();
  SaveDesktop = true;
  DisplaySplash = true;
  MultipleInstances = true;
}

void TGUIAppPreferences::Assign(const TPersistent* source) {
  if (const auto* preferences = AssignSourceAs<TGUIAppPreferences>(source)) {
    SaveDesktop = preferences->SaveDesktop;
    DisplaySplash = preferences->DisplaySplash;
    MultipleInstances = preferences->MultipleInstances;
    return;
  }
  TSettingGroup::Assign(source);
}

TGUIAppProperties::TGUIAppProperties(QObject* parent) : TCommonAppProperties(parent) {}

TGUIAppProperties::~TGUIAppProperties() = default;

// GetFonts creates its group from the class named here and holds it as a TAppFonts, so the class
// must be TAppFonts or a descendant. The same goes for the grids and confirmations below.
const QMetaObject* TGUIAppProperties::GetFontsClass() const {
  return &TAppFonts::staticMetaObject;
}

const QMetaObject* TGUIAppProperties::GetGridsClass() const {
  return &TAppGrids::staticMetaObject;
}

const QMetaObject* TGUIAppProperties::GetConfirmationsClass() const {
  return &TAppConfirmations::staticMetaObject;
}

// The preferences are made by this factory method rather than from a meta-object as the three
// other groups are.
std::unique_ptr<TGUIAppPreferences> TGUIAppProperties::CreatePreferences() const {
  return std::make_unique<TGUIAppPreferences>();
}

// Creates the group at the first call and returns the same object from then on. This happens in a
// const method, so even reading an option can build the group.
TAppFonts* TGUIAppProperties::GetFonts() const {
  if (!FFonts) FFonts = CreateOfClass<TAppFonts>(GetFontsClass());
  return FFonts.get();
}

// Goes through GetFonts rather than FFonts, so the group exists before the values are copied into
// it; the other group setters do the same.
void TGUIAppProperties::SetFonts(TAppFonts* value) {
  GetFonts()->Assign(value);
}

TAppGrids* TGUIAppProperties::GetGrids() const {
  if (!FGrids) FGrids = CreateOfClass<TAppGrids>(GetGridsClass());
  return FGrids.get();
}

void TGUIAppProperties::SetGrids(TAppGrids* value) {
  GetGrids()->Assign(value);
}

TAppConfirmations* TGUIAppProperties::GetConfirmations() const {
  if (!FConfirmations) FConfirmations = CreateOfClass<TAppConfirmations>(GetConfirmationsClass());
  return FConfirmations.get();
}

void TGUIAppProperties::SetConfirmations(TAppConfirmations* value) {
  GetConfirmations()->Assign(value);
}

TGUIAppPreferences* TGUIAppProperties::GetPreferences() const {
  if (!FPreferences) FPreferences = CreatePreferences();
  return FPreferences.get();
}

void TGUIAppProperties::SetPreferences(TGUIAppPreferences* value) {
  GetPreferences()->Assign(value);
}

// The getters create a group that does not exist yet, so afterwards all four groups exist and have
// had their defaults set.
void TGUIAppProperties::SetDefaults() {
  TCommonAppProperties::SetDefaults();
  GetFonts()->SetDefaults();
  ChildrenState = wsMaximized;
  UseMDIInterface = false;
  // The ribbon needs a system from Windows XP on, which every supported system is.
  UseRibbon = true;
  TipIndex = 0;
  GetGrids()->SetDefaults();
  GetConfirmations()->SetDefaults();
  GetPreferences()->SetDefaults();
  ShowCompanyNews = true;
}

// Unlike the leaf groups, this passes the source to the base class whatever its type, and then
// adds the members of this class when the source has them.
void TGUIAppProperties::Assign(const TPersistent* source) {
  TCommonAppProperties::Assign(source);
  if (const auto* properties = AssignSourceAs<TGUIAppProperties>(source)) {
    // The source's groups are read through its getters too, so a source that has not used a group
    // yet gets it created here, although it is const.
    GetFonts()->Assign(properties->GetFonts());
    TipIndex = properties->TipIndex;
    UseMDIInterface = properties->UseMDIInterface;
    ChildrenState = properties->ChildrenState;
    GetGrids()->Assign(properties->GetGrids());
    GetConfirmations()->Assign(properties->GetConfirmations());
    GetPreferences()->Assign(properties->GetPreferences());
    ShowCompanyNews = properties->ShowCompanyNews;
  }
}

TGUIOptions::TGUIOptions(QObject* parent)
    : TCommonOptions(parent), FAppearance(std::make_unique<TAppearanceOptions>()) {}

TGUIOptions::~TGUIOptions() = default;

const QMetaObject* TGUIOptions::GetPropertiesClass() const {
  return &TGUIAppProperties::staticMetaObject;
}

// The cast is unchecked: it holds only while the properties object is of the class that
// GetPropertiesClass names, or of a descendant.
TGUIAppProperties* TGUIOptions::GetProperties() const {
  return static_cast<TGUIAppProperties*>(TCommonOptions::GetProperties());
}

void TGUIOptions::SetAppearance(TAppearanceOptions* value) {
  FAppearance->Assign(value);
}

void TGUIOptions::SetDefaults() {
  TCommonOptions::SetDefaults();
  FAppearance->ResetToDefaults();
}

void TGUIOptions::Assign(const TPersistent* source) {
  TCommonOptions::Assign(source);
  if (const auto* options = AssignSourceAs<TGUIOptions>(source))
    FAppearance->Assign(options->GetAppearance());
}

// ---------------------------------------------------------------------------------------------------
// The settings

TGUIAppSettings::TGUIAppSettings(QObject* parent) : TCommonAppSettings(parent) {}

TGUIAppSettings::~TGUIAppSettings() = default;

const QMetaObject* TGUIAppSettings::GetOptionsClass() const {
  return &TGUIOptions::staticMetaObject;
}

TGUIOptions* TGUIAppSettings::GetGUIOptions() {
  return static_cast<TGUIOptions*>(GetOptions());
}

TGUIAppProperties* TGUIAppSettings::GetGUIProperties() {
  return GetGUIOptions()->GetProperties();
}

TAppearanceOptions* TGUIAppSettings::GetAppearance() {
  return GetGUIOptions()->GetAppearance();
}

bool TGUIAppSettings::Load() {
  TAppearanceOptions* appearance = GetAppearance();
  // Schemes left from an earlier load, predefined ones included, are dropped first, so the list is
  // rebuilt from the stored and the predefined schemes.
  appearance->GetSchemes()->Clear();
  const bool result = TCommonAppSettings::Load();
  // Save leaves the predefined schemes out, so they are added after reading, even when the load
  // reports failure.
  appearance->AddPredefinedSchemes();
  // The index is checked only now because the predefined schemes count towards the list. With 5
  // schemes the indexes 0 to 4 are valid, so 7 is replaced by the default. A negative index passes
  // this test and makes GetActiveScheme return null.
  if (appearance->GetActiveScheme() >= appearance->GetSchemes()->GetCount())
    appearance->SetActiveScheme(appearance->GetDefaultActiveScheme());
  if (TAppearanceScheme* scheme = GetActiveScheme(); scheme && SchemeHandler()) SchemeHandler()(scheme);
  // Only a GUI application has a display name; the cast gives null for a plain QCoreApplication or
  // when no application object exists, and the step is then skipped.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setApplicationDisplayName(GetProductTitleName());
  return result;
}

bool TGUIAppSettings::Save() {
  TAppearanceOptions* appearance = GetAppearance();
  appearance->RemovePredefinedSchemes();
  // The guard puts the predefined schemes back on every way out, also when the base class's Save
  // throws. It runs after the return value has been computed, so the list is still without them
  // while it is being stored.
  auto restore = qScopeGuard([appearance] { appearance->AddPredefinedSchemes(); });
  return TCommonAppSettings::Save();
}

// An id without a case of its own opens the welcome topic, so the result is never empty.
QString TGUIAppSettings::GetHelpTopic(int topicId) const {
  switch (topicId) {
    case 130:
      return QStringLiteral("00_06_00_getting_started");
    case 140:
      return QStringLiteral("01_06_00_WhatsNew");
    case 50070:
      return QStringLiteral("06_12_01_dialog_find_text");
    case 50075:
      return QStringLiteral("06_12_02_dialog_replace_text");
    case 50077:
      return QStringLiteral("01_06_05_window_list");
    default:
      return QStringLiteral("00_00_00_welcome");
  }
}

// Appends a subkey to the application's registry path: "Software\App" would give
// "Software\App\Windows".
void TGUIAppSettings::GetWindowsKey(QString& key) const {
  key = GetRegistryPath() + QStringLiteral("\\Windows");
}

void TGUIAppSettings::GetToolsKey(QString& key) const {
  key = GetRegistryPath() + QStringLiteral("\\Tools");
}

TAppearanceSchemes* TGUIAppSettings::GetSchemes() {
  return GetAppearance()->GetSchemes();
}

int TGUIAppSettings::GetActiveSchemeIndex() {
  return GetAppearance()->GetActiveScheme();
}

// Neither checks the range nor calls the scheme handler; whoever changes the scheme at run time
// has to apply it.
void TGUIAppSettings::SetActiveScheme(int index) {
  GetAppearance()->SetActiveScheme(index);
}

// Answers null for an index outside the list: with 5 schemes, both -1 and 5 give null, so callers
// must check the result as Load does.
TAppearanceScheme* TGUIAppSettings::GetActiveScheme() {
  const int index = GetActiveSchemeIndex();
  TAppearanceSchemes* schemes = GetSchemes();
  return index >= 0 && index < schemes->GetCount() ? schemes->GetItem(index) : nullptr;
}

// Null when there is no settings object and also when it is of another class, so callers must be
// ready for either case.
TGUIAppSettings* GetGUIAppSettings() {
  return dynamic_cast<TGUIAppSettings*>(AppSettings);
}

// Replaces the previous handler, and an empty function removes it. The active scheme is not
// reported at this point, so a handler has to be installed before Load to hear of the loaded
// scheme.
void SetAppearanceSchemeHandler(TAppearanceSchemeHandler handler) {
  SchemeHandler() = std::move(handler);
}
