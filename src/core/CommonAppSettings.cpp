/*
 * Holds the application's settings as a tree: the settings own the options, the options own the
 * properties, and these own the localization, export and import groups. Construction has two
 * steps, because the constructor leaves the options empty and AfterConstruction creates them, sets
 * the storage location and fills in the defaults. SetDefaults and Assign run down the tree from
 * parent to child, and the groups below the options are created when first asked for. Load and
 * Save make sure the second step has run before they reach the storage. The free routines at the
 * end answer program names, page addresses and storage paths derived from the settings.
 */
#include "CommonAppSettings.h"

#include "QLocalSource.h"
#include "VGClassManager.h"
#include "duCommon.h"
#include "uEnvironment.h"
#include "uException.h"
#include "uFileUtils.h"
#include "uVersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Hands the checked pointer back, so the check can stand in front of a member call in the same
// expression.
TCommonAppSettings* CheckSettings(TCommonAppSettings* settings) {
  VG_ASSERT(settings, "No application settings");
  return settings;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Languages

TAppLanguage::TAppLanguage(QObject* parent) : TPersistent(parent) {}

TAppLanguage::~TAppLanguage() = default;

// A source that is no language falls through to the base class, which decides what happens to a
// foreign type. The other Assign methods that return early follow the same pattern.
void TAppLanguage::Assign(const TPersistent* source) {
  if (const auto* language = AssignSourceAs<TAppLanguage>(source)) {
    FName = language->FName;
    FFileName = language->FFileName;
    return;
  }
  TPersistent::Assign(source);
}

TAppLanguages::TAppLanguages(QObject* parent) : TPersistent(parent) {}

TAppLanguages::~TAppLanguages() = default;

// The list owns the new item. Items are allocated one by one, so the returned pointer stays valid
// while the list grows and ends with Clear.
TAppLanguage* TAppLanguages::Add() {
  FItems.push_back(std::make_unique<TAppLanguage>());
  return FItems.back().get();
}

TAppLanguage* TAppLanguages::GetItem(int index) const {
  // The range is tested on the signed value before the cast to size_t, so -1, the answer of
  // IndexOfFileName for a missing file, is rejected here instead of turning into a huge index.
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FItems[static_cast<size_t>(index)].get();
}

void TAppLanguages::Clear() {
  FItems.clear();
}

// Compares whole names exactly, including folder and letter case; answers the first match, or -1
// when there is none.
int TAppLanguages::IndexOfFileName(const QString& fileName) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->GetFileName() == fileName) return i;
  return -1;
}

void TAppLanguages::Assign(const TPersistent* source) {
  if (const auto* languages = AssignSourceAs<TAppLanguages>(source)) {
    // Without this test, assigning a list to itself would clear the very items the loop below is
    // about to copy.
    if (languages == this) return;
    Clear();
    // Each item is copied into a new object, so the two lists share nothing afterwards.
    for (const auto& item : languages->FItems) Add()->Assign(item.get());
    return;
  }
  TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Option groups

TAppLocalization::TAppLocalization(QObject* parent)
    : TSettingGroup(parent), FLanguages(std::make_unique<TAppLanguages>()) {}

TAppLocalization::~TAppLocalization() = default;

void TAppLocalization::SetDefaults() {
  TSettingGroup::SetDefaults();
  // -1 points at no item of the list, so no language is active until one is set.
  FActiveLanguage = -1;
  // The folder must be set before the scan, which reads it. The name is appended without a
  // separator, so GetApplicationFolder has to end in one.
  FLanguagesFolder = GetApplicationFolder() + QStringLiteral("Languages/");
  ScanLanguages();
}

void TAppLocalization::Assign(const TPersistent* source) {
  if (const auto* localization = AssignSourceAs<TAppLocalization>(source)) {
    FActiveLanguage = localization->FActiveLanguage;
    FLanguages->Assign(localization->FLanguages.get());
    FLanguagesFolder = localization->FLanguagesFolder;
    return;
  }
  TSettingGroup::Assign(source);
}

// Rebuilds the list from the folder. Language pointers taken earlier are invalid afterwards, and
// the active index is left as it is. An empty folder name or a missing folder gives an empty list.
void TAppLocalization::ScanLanguages() {
  FLanguages->Clear();
  const QDir folder(FLanguagesFolder);
  // The explicit test for an empty name is needed because QDir takes an empty path as the current
  // directory, which exists and would be scanned.
  if (FLanguagesFolder.isEmpty() || !folder.exists()) return;
  // Sorting by name without regard to case fixes the index of each language: "b.txt" and "A.txt"
  // give A.txt index 0 and b.txt index 1. Adding or removing a file can therefore shift the
  // indexes of others.
  const QStringList files = folder.entryList(
      {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QString& file : files) {
    const QString fileName = AddTrailingBackslash(FLanguagesFolder) + file;
    if (FLanguages->IndexOfFileName(fileName) < 0) AddLanguageFile(fileName);
  }
}

void TAppLocalization::AddLanguageFile(const QString& fileName) {
  TAppLanguage* language = FLanguages->Add();
  // LanguageDisplayName reads nothing from a missing file and falls back to the file's name.
  language->SetName(LanguageDisplayName(fileName));
  language->SetFileName(fileName);
}

TAppDataTransfer::TAppDataTransfer(QObject* parent) : TSettingGroup(parent) {}

TAppDataTransfer::~TAppDataTransfer() = default;

// Creates the formats on first use, even through a const object. The group keeps ownership, and
// later calls answer the same object.
TDataFormats* TAppDataTransfer::GetFormats() const {
  if (!FFormats) FFormats = CreateFormats();
  return FFormats.get();
}

std::unique_ptr<TDataFormats> TAppDataTransfer::CreateFormats() const {
  return std::make_unique<TDataFormats>();
}

void TAppDataTransfer::Assign(const TPersistent* source) {
  if (const auto* transfer = AssignSourceAs<TAppDataTransfer>(source)) {
    // Copies into the existing formats object, so pointers handed out by GetFormats stay valid.
    GetFormats()->Assign(transfer->GetFormats());
    return;
  }
  TSettingGroup::Assign(source);
}

TAppDataExport::TAppDataExport(QObject* parent) : TAppDataTransfer(parent) {}

TAppDataExport::~TAppDataExport() = default;

void TAppDataExport::SetDefaults() {
  TAppDataTransfer::SetDefaults();
  // Runs after the inherited defaults so that the export values have the last word on the shared
  // formats object.
  GetFormats()->SetExportDefaults();
  FAutoSaveFormat = true;
}

// The inherited part is assigned first and accepts any data transfer group. Given an import group
// as source, the formats are copied and the export flag keeps its value.
void TAppDataExport::Assign(const TPersistent* source) {
  TAppDataTransfer::Assign(source);
  if (const auto* dataExport = AssignSourceAs<TAppDataExport>(source))
    FAutoSaveFormat = dataExport->FAutoSaveFormat;
}

TAppDataImport::TAppDataImport(QObject* parent) : TAppDataTransfer(parent) {}

TAppDataImport::~TAppDataImport() = default;

void TAppDataImport::SetDefaults() {
  TAppDataTransfer::SetDefaults();
  GetFormats()->SetImportDefaults();
  FEmptyValuesInterpretedAsNull = true;
}

// Mirrors the export group: formats come from any transfer group, the flag for empty values only
// from another import group.
void TAppDataImport::Assign(const TPersistent* source) {
  TAppDataTransfer::Assign(source);
  if (const auto* dataImport = AssignSourceAs<TAppDataImport>(source))
    FEmptyValuesInterpretedAsNull = dataImport->FEmptyValuesInterpretedAsNull;
}

TCommonAppProperties::TCommonAppProperties(QObject* parent) : TSettingGroup(parent) {}

TCommonAppProperties::~TCommonAppProperties() = default;

const QMetaObject* TCommonAppProperties::GetLocalizationClass() const {
  return &TAppLocalization::staticMetaObject;
}

TAppLocalization* TCommonAppProperties::GetMultilingual() const {
  // The metaobject from GetLocalizationClass decides which class is created, so the group can be a
  // descendant of TAppLocalization.
  if (!FMultilingual) FMultilingual = CreateOfClass<TAppLocalization>(GetLocalizationClass());
  return FMultilingual.get();
}

// Copies the values into the group already held; the caller keeps ownership of the argument. The
// other setters for groups work alike.
void TCommonAppProperties::SetMultilingual(TAppLocalization* value) {
  GetMultilingual()->Assign(value);
}

TAppDataExport* TCommonAppProperties::GetDataExport() const {
  if (!FDataExport) FDataExport = std::make_unique<TAppDataExport>();
  return FDataExport.get();
}

void TCommonAppProperties::SetDataExport(TAppDataExport* value) {
  GetDataExport()->Assign(value);
}

TAppDataImport* TCommonAppProperties::GetDataImport() const {
  if (!FDataImport) FDataImport = std::make_unique<TAppDataImport>();
  return FDataImport.get();
}

void TCommonAppProperties::SetDataImport(TAppDataImport* value) {
  GetDataImport()->Assign(value);
}

void TCommonAppProperties::SetDefaults() {
  TSettingGroup::SetDefaults();
  // This step reads the disk, since the localization defaults scan the languages folder.
  GetMultilingual()->SetDefaults();
  GetDataExport()->SetDefaults();
  GetDataImport()->SetDefaults();
}

void TCommonAppProperties::Assign(const TPersistent* source) {
  if (const auto* properties = AssignSourceAs<TCommonAppProperties>(source)) {
    GetMultilingual()->Assign(properties->GetMultilingual());
    GetDataExport()->Assign(properties->GetDataExport());
    GetDataImport()->Assign(properties->GetDataImport());
    return;
  }
  TSettingGroup::Assign(source);
}

TCommonOptions::TCommonOptions(QObject* parent) : TSettingGroup(parent) {}

TCommonOptions::~TCommonOptions() = default;

const QMetaObject* TCommonOptions::GetPropertiesClass() const {
  return &TCommonAppProperties::staticMetaObject;
}

TCommonAppProperties* TCommonOptions::GetProperties() const {
  if (!FProperties) FProperties = CreateOfClass<TCommonAppProperties>(GetPropertiesClass());
  return FProperties.get();
}

void TCommonOptions::SetDefaults() {
  TSettingGroup::SetDefaults();
  GetProperties()->SetDefaults();
}

void TCommonOptions::Assign(const TPersistent* source) {
  if (const auto* options = AssignSourceAs<TCommonOptions>(source)) {
    GetProperties()->Assign(options->GetProperties());
    return;
  }
  TSettingGroup::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// The settings

TCommonAppSettings::TCommonAppSettings(QObject* parent) : TUniStoringPersistent(parent) {}

TCommonAppSettings::~TCommonAppSettings() = default;

// Second construction step, run at most once. Calling it again is harmless and does not reset
// values changed since.
void TCommonAppSettings::AfterConstruction() {
  if (FConstructed) return;
  // Set before the work, not after it: SetDefaults below calls GetOptions, which comes back here
  // through EnsureConstructed and would otherwise recurse without end.
  FConstructed = true;
  // The options must exist before SetDefaults, which reaches them through GetOptions.
  FOptions = CreateOptions();
  SetRootKey(GetRegistryRootKey());
  SetStoragePath(GetRegistryPath());
  SetDefaults();
}

void TCommonAppSettings::EnsureConstructed() {
  AfterConstruction();
}

TCommonOptions* TCommonAppSettings::GetOptions() {
  EnsureConstructed();
  return FOptions.get();
}

void TCommonAppSettings::SetOptions(TCommonOptions* value) {
  GetOptions()->Assign(value);
}

const QMetaObject* TCommonAppSettings::GetOptionsClass() const {
  return &TCommonOptions::staticMetaObject;
}

QString TCommonAppSettings::GetTipsFileName() const {
  return GetApplicationFolder() + QStringLiteral("tips.txt");
}

QString TCommonAppSettings::GetWebDomain() const {
  return kCompanyWebDomain;
}

QString TCommonAppSettings::GetProductsDomain() const {
  return kCompanyProductsDomain;
}

QString TCommonAppSettings::GetHelpTopic(int) const {
  return QString();
}

bool TCommonAppSettings::Load() {
  EnsureConstructed();
  // The error belongs to one load only; a message left from an earlier call would make the answer
  // below false.
  FLoadError.clear();
  try {
    // Has to come before the inherited Load, so that a damaged file is moved away instead of being
    // read. An empty name means that nothing was renamed.
    const QString asideName = TRegistry::SetAsideDamagedFile(GetRegistryRootKey());
    if (!asideName.isEmpty()) {
      FLoadError = QStringLiteral("The settings file '%1' is damaged: it was renamed to '%2' and the default "
                                  "settings are used.")
                       .arg(TRegistry::StorageFile(GetRegistryRootKey()), asideName);
      qWarning("%s", qUtf8Printable(FLoadError));
      // Nothing is read after a rename, so the options keep the values they had before the call:
      // the defaults, when the settings were just constructed.
      return false;
    }
  } catch (const std::exception& e) {
    // The damaged file stays where it is; reading what can be read is all that is left.
    FLoadError = QString::fromUtf8(e.what());
    qWarning("%s", qUtf8Printable(FLoadError));
  }
  const bool loaded = TUniStoringPersistent::Load();
  // After an exception above, the answer is false even when the inherited Load succeeded, so the
  // caller learns that FLoadError holds a message.
  return loaded && FLoadError.isEmpty();
}

bool TCommonAppSettings::Save() {
  EnsureConstructed();
  return TUniStoringPersistent::Save();
}

QString TCommonAppSettings::GetCompanyName() const {
  return kCompanyName;
}

TRegRootKey TCommonAppSettings::GetRegistryRootKey() const {
  return TRegRootKey::CurrentUser;
}

// With company C, product P and part M the path is \Software\C\P\M. Changing any of the three
// names makes the settings look in another place.
QString TCommonAppSettings::GetRegistryPath() const {
  return QStringLiteral("\\Software\\") + GetCompanyName() + u'\\' + GetRegistryProductName() + u'\\' +
         GetRegistryPartName();
}

TAppLanguages* TCommonAppSettings::GetLanguages() {
  return GetOptions()->GetProperties()->GetMultilingual()->GetLanguages();
}

int TCommonAppSettings::GetActiveLanguage() {
  return GetOptions()->GetProperties()->GetMultilingual()->GetActiveLanguage();
}

void TCommonAppSettings::SetActiveLanguage(int index) {
  GetOptions()->GetProperties()->GetMultilingual()->SetActiveLanguage(index);
}

void TCommonAppSettings::SetDefaults() {
  GetOptions()->SetDefaults();
}

std::unique_ptr<TCommonOptions> TCommonAppSettings::CreateOptions() const {
  return CreateOfClass<TCommonOptions>(GetOptionsClass());
}

QString TCommonAppSettings::GetAppDataFolder() const {
  // The leading :: picks the free function; without it the method would call itself.
  return ::GetAppDataFolder() + GetCompanyName() + u'/' + GetRegistryProductName() + u'/' +
         GetRegistryPartName() + u'/';
}

QString TCommonAppSettings::GetDocumentsDataFolder() const {
  const QString folder = GetMyDocumentsFolder() + GetRegistryProductName() + u'/';
  // Creates the missing folders of the path, parents included; an existing folder is no error for
  // mkpath.
  QDir().mkpath(folder);
  return folder;
}

QDateTime TCommonAppSettings::GetExeFileDate() const {
  return GetFileDateTime(GetExeFileName());
}

QString TCommonAppSettings::GetReleaseDateText() const {
  const QDateTime date = GetExeFileDate();
  // An invalid date gives an empty text; otherwise the date is written in the short format of the
  // default locale.
  return date.isValid() ? QLocale().toString(date.date(), QLocale::ShortFormat) : QString();
}

// Creates the settings from their metaobject and completes them, so the caller receives an object
// with options and defaults in place, but with nothing loaded yet.
std::unique_ptr<TCommonAppSettings> CreateAppSettings(const QMetaObject* settingsClass) {
  std::unique_ptr<TCommonAppSettings> settings = CreateOfClass<TCommonAppSettings>(settingsClass);
  settings->AfterConstruction();
  return settings;
}

// ---------------------------------------------------------------------------------------------------
// Routines

QString GetExeFileName() {
  // Qt knows the file path only while an application object exists. Before that, the link the
  // Linux kernel keeps for the running process answers it.
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString GetProgramName() {
  QString program;
  // The first argument is the name the program was started by, so a start through a symbolic link
  // can give another name than GetExeBaseName. value(0) answers an empty string for an empty list,
  // which leads to the fallback below.
  if (QCoreApplication::instance()) program = QCoreApplication::arguments().value(0);
  if (program.isEmpty()) program = GetExeFileName();
  // Only the last suffix is cut: "tool.1.bin" gives "tool.1".
  return QFileInfo(program).completeBaseName();
}

QString GetExeBaseName() {
  return QFileInfo(GetExeFileName()).completeBaseName();
}

QString GetVersionText() {
  return GetFileVersionText();
}

QString GetRecentsPath(TCommonAppSettings* settings) {
  // The storage path is set in the second construction step, so that step must run before the path
  // is read.
  CheckSettings(settings)->AfterConstruction();
  return settings->GetStoragePath() + QStringLiteral("\\Recents");
}

QString GetHomePageAddress(const TCommonAppSettings* settings) {
  // CheckSettings takes a pointer to non-const settings, so the check is written out here.
  VG_ASSERT(settings, "No application settings");
  return QStringLiteral("https://") + settings->GetProductsDomain();
}

// For server kind "x" and page name "y" the path after the domain is /products/x/y/. The closing
// slash matters, because GetDownloadPageAddress appends to it directly. A current class manager is
// required.
QString GetProductPageAddress(const TCommonAppSettings* settings) {
  return GetHomePageAddress(settings) + QStringLiteral("/products/") + GetServerKindIdOfClassManager() +
         u'/' + settings->GetProductPageName() + u'/';
}

QString GetDownloadPageAddress(const TCommonAppSettings* settings) {
  return GetProductPageAddress(settings) + QStringLiteral("download/");
}

bool LoadSettings(TCommonAppSettings* settings) {
  const bool loaded = CheckSettings(settings)->Load();
  // The languages are loaded whatever Load answered, provided the data module exists.
  if (CommonDataModule) CommonDataModule->LoadLanguages();
  return loaded;
}

void SaveSettings(TCommonAppSettings* settings) {
  CheckSettings(settings)->Save();
}

QString GetServerKindIdOfClassManager() {
  TCommonClassManager* manager = GetCurrentClassManager();
  VG_ASSERT(manager, "No class manager");
  QString id;
  manager->GetServerKindId(id);
  return id;
}
