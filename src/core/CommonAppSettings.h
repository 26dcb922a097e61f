#pragma once
// The application settings: the program's identity (company, product and part names, the
// registry key of its settings, the application-data folder, web addresses, version and
// release date) and the root of its option groups, loaded from and saved to the registry.
//
// Every program has one settings object, created by its common data module (duCommon) and
// held in the global AppSettings. The GUI, administration and comparer layers subclass the
// settings for their product and part names and add option groups of their own.
//
// Registry layout: the settings key (GetRegistryPath) holds the subkey "Options" with the
// option groups nested by property name, for instance the active language as the DWORD value
// "ActiveLanguage" of the "Multilingual" subkey of the group a descendant publishes its
// properties under. Lists of recent items are kept under the subkey "Recents". The language
// list is never stored: it is rebuilt from the languages folder at every start.
//
// Folders use "/" as their delimiter. The application-data folder is the user's data folder
// (QStandardPaths::GenericDataLocation, "~/.local/share/" by default) followed by the company,
// product and part names, so each part of each product keeps its files apart as the registry
// key does; it is not created here.

#include "CommonClasses.h"
#include "StoringClasses.h"
#include "uDataFormats.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class TCommonAppSettings;

// The program's settings object; null until the common data module creates it.
extern TCommonAppSettings* AppSettings;

// The maker's names. Web addresses are "https://" followed by the products domain.
inline const QString kCompanyName = QStringLiteral("db2pcp");
inline const QString kCompanyWebDomain = QStringLiteral("db2pcp.example");
inline const QString kCompanyProductsDomain = QStringLiteral("www.db2pcp.example");

// ---------------------------------------------------------------------------------------------------
// Languages

// One language file offered to the user: its display name and full file name.
class TAppLanguage : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppLanguage, TPersistent)
  Q_PROPERTY(QString Name READ GetName WRITE SetName)
  Q_PROPERTY(QString FileName READ GetFileName WRITE SetFileName)
 public:
  Q_INVOKABLE explicit TAppLanguage(QObject* parent = nullptr);
  ~TAppLanguage() override;

  const QString& GetName() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  const QString& GetFileName() const { return FFileName; }
  void SetFileName(const QString& value) { FFileName = value; }

  // From another TAppLanguage: both texts. Any other source raises EConvertError.
  void Assign(const TPersistent* source) override;

 private:
  QString FName;
  QString FFileName;
};

// The languages found in the languages folder, in the order they were added.
class TAppLanguages : public TPersistent {
  Q_OBJECT
  VG_CLASS(TAppLanguages, TPersistent)
 public:
  Q_INVOKABLE explicit TAppLanguages(QObject* parent = nullptr);
  ~TAppLanguages() override;

  // Appends a new, empty language.
  TAppLanguage* Add();
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TAppLanguage* GetItem(int index) const;
  void Clear();
  // The position of the language with exactly that file name; -1 when none.
  int IndexOfFileName(const QString& fileName) const;

  // From another TAppLanguages: this list is emptied and receives a copy of every item in
  // order. Any other source raises EConvertError.
  void Assign(const TPersistent* source) override;

 private:
  std::vector<std::unique_ptr<TAppLanguage>> FItems;
};

// ---------------------------------------------------------------------------------------------------
// Option groups
//
// Nested groups are created on first use from the class their owner names (a virtual class
// reference that descendants override), so a descendant's choice holds from the very start;
// each owner frees its groups with it and copies them in Assign.

// The language options: the chosen language and the languages found at start-up.
class TAppLocalization : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TAppLocalization, TSettingGroup)
  Q_PROPERTY(int ActiveLanguage READ GetActiveLanguage WRITE SetActiveLanguage)
 public:
  Q_INVOKABLE explicit TAppLocalization(QObject* parent = nullptr);
  ~TAppLocalization() override;

  // The position of the chosen language in the list; -1 for the built-in texts.
  int GetActiveLanguage() const { return FActiveLanguage; }
  void SetActiveLanguage(int value) { FActiveLanguage = value; }
  // Not stored: rebuilt by ScanLanguages.
  TAppLanguages* GetLanguages() const { return FLanguages.get(); }
  // With a trailing delimiter.
  const QString& GetLanguagesFolder() const { return FLanguagesFolder; }
  void SetLanguagesFolder(const QString& value) { FLanguagesFolder = value; }

  // No active language; the languages folder "Languages/" in the application folder; the
  // languages found there.
  void SetDefaults() override;
  // From another TAppLocalization: the active language, the language list and the folder.
  void Assign(const TPersistent* source) override;

  // Rebuilds the list from the "*.txt" files of the languages folder (hidden ones included,
  // in name order, each file once). A missing folder gives an empty list.
  void ScanLanguages();
  // Appends the language of a file: named by the "LanguageName" of its "General Settings",
  // or after the file name when it has none or cannot be read (german.txt gives German).
  void AddLanguageFile(const QString& fileName);

 private:
  int FActiveLanguage = -1;
  std::unique_ptr<TAppLanguages> FLanguages;
  QString FLanguagesFolder;
};

// The data formats shared by export or import.
class TAppDataTransfer : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TAppDataTransfer, TSettingGroup)
  Q_PROPERTY(TDataFormats* Formats READ GetFormats CONSTANT)
 public:
  Q_INVOKABLE explicit TAppDataTransfer(QObject* parent = nullptr);
  ~TAppDataTransfer() override;

  TDataFormats* GetFormats() const;
  // From another TAppDataTransfer: the formats.
  void Assign(const TPersistent* source) override;

 protected:
  // The formats object; the base makes a plain TDataFormats.
  virtual std::unique_ptr<TDataFormats> CreateFormats() const;

 private:
  mutable std::unique_ptr<TDataFormats> FFormats;
};

class TAppDataExport : public TAppDataTransfer {
  Q_OBJECT
  VG_CLASS(TAppDataExport, TAppDataTransfer)
  Q_PROPERTY(bool AutoSaveFormat READ GetAutoSaveFormat WRITE SetAutoSaveFormat)
 public:
  Q_INVOKABLE explicit TAppDataExport(QObject* parent = nullptr);
  ~TAppDataExport() override;

  bool GetAutoSaveFormat() const { return FAutoSaveFormat; }
  void SetAutoSaveFormat(bool value) { FAutoSaveFormat = value; }

  // The export defaults of the formats; AutoSaveFormat on.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 private:
  bool FAutoSaveFormat = false;
};

class TAppDataImport : public TAppDataTransfer {
  Q_OBJECT
  VG_CLASS(TAppDataImport, TAppDataTransfer)
  Q_PROPERTY(bool EmptyValuesInterpretedAsNull READ GetEmptyValuesInterpretedAsNull WRITE
                 SetEmptyValuesInterpretedAsNull)
 public:
  Q_INVOKABLE explicit TAppDataImport(QObject* parent = nullptr);
  ~TAppDataImport() override;

  bool GetEmptyValuesInterpretedAsNull() const { return FEmptyValuesInterpretedAsNull; }
  void SetEmptyValuesInterpretedAsNull(bool value) { FEmptyValuesInterpretedAsNull = value; }

  // The import defaults of the formats; EmptyValuesInterpretedAsNull on.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 private:
  bool FEmptyValuesInterpretedAsNull = false;
};

// The properties every program has: languages, export and import.
class TCommonAppProperties : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TCommonAppProperties, TSettingGroup)
  Q_PROPERTY(TAppLocalization* Multilingual READ GetMultilingual WRITE SetMultilingual)
  Q_PROPERTY(TAppDataExport* DataExport READ GetDataExport WRITE SetDataExport)
  Q_PROPERTY(TAppDataImport* DataImport READ GetDataImport WRITE SetDataImport)
 public:
  Q_INVOKABLE explicit TCommonAppProperties(QObject* parent = nullptr);
  ~TCommonAppProperties() override;

  // Each setter copies the given group into the owned one.
  TAppLocalization* GetMultilingual() const;
  void SetMultilingual(TAppLocalization* value);
  TAppDataExport* GetDataExport() const;
  void SetDataExport(TAppDataExport* value);
  TAppDataImport* GetDataImport() const;
  void SetDataImport(TAppDataImport* value);

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 protected:
  // The class of the Multilingual group (a TAppLocalization descendant).
  virtual const QMetaObject* GetLocalizationClass() const;

 private:
  mutable std::unique_ptr<TAppLocalization> FMultilingual;
  mutable std::unique_ptr<TAppDataExport> FDataExport;
  mutable std::unique_ptr<TAppDataImport> FDataImport;
};

// The root option group. It publishes nothing itself: descendants publish Properties under a
// name of their own, next to their own groups.
class TCommonOptions : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TCommonOptions, TSettingGroup)
 public:
  Q_INVOKABLE explicit TCommonOptions(QObject* parent = nullptr);
  ~TCommonOptions() override;

  TCommonAppProperties* GetProperties() const;

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 protected:
  // The class of Properties (a TCommonAppProperties descendant).
  virtual const QMetaObject* GetPropertiesClass() const;

 private:
  mutable std::unique_ptr<TCommonAppProperties> FProperties;
};

// ---------------------------------------------------------------------------------------------------
// The settings

// A program's settings. Descendants give the product and part names (and whatever else they
// change) and are created through their class reference (CreateAppSettings): the steps of
// construction that ask the descendant's answers (the option groups' class, the registry key,
// the defaults) run in AfterConstruction, which the creation routine calls; every operation
// that needs them also runs it first, so an object made with a plain constructor works too.
class TCommonAppSettings : public TUniStoringPersistent {
  Q_OBJECT
  VG_CLASS(TCommonAppSettings, TUniStoringPersistent)
  Q_PROPERTY(TCommonOptions* Options READ GetOptions WRITE SetOptions)
 public:
  explicit TCommonAppSettings(QObject* parent = nullptr);
  ~TCommonAppSettings() override;

  // Creates the options from GetOptionsClass, sets the root key and storage path from
  // GetRegistryRootKey and GetRegistryPath and puts the defaults in place (which scans the
  // languages folder). Runs once; later calls do nothing.
  void AfterConstruction();

  // The root option group, owned; assigning copies the given group into it.
  TCommonOptions* GetOptions();
  void SetOptions(TCommonOptions* value);

  virtual const QMetaObject* GetOptionsClass() const;
  // The application folder followed by "tips.txt".
  virtual QString GetTipsFileName() const;
  virtual QString GetWebDomain() const;
  virtual QString GetProductName() const = 0;
  virtual QString GetProductTitleName() const { return GetProductName(); }
  virtual QString GetFullProductName() const = 0;
  virtual QString GetProductsDomain() const;
  // The last path segment of the product's web page.
  virtual QString GetProductPageName() const = 0;
  // The name of a help topic; the base knows none.
  virtual QString GetHelpTopic(int topicId) const;
  // False when the settings could not be read; missing values keep their defaults. A settings file
  // that cannot be parsed is renamed aside before anything is read, so the defaults stay and the
  // next save starts a sound file; GetLoadError then names both files.
  virtual bool Load();
  // What went wrong in the last Load; empty when nothing did.
  const QString& GetLoadError() const { return FLoadError; }
  // Raises when the settings cannot be written.
  virtual bool Save();
  virtual QString GetRegistryProductName() const = 0;
  virtual QString GetRegistryPartName() const = 0;
  virtual QString GetCompanyName() const;
  virtual TRegRootKey GetRegistryRootKey() const;
  // "\Software\<company>\<product>\<part>".
  virtual QString GetRegistryPath() const;

  TAppLanguages* GetLanguages();
  int GetActiveLanguage();
  void SetActiveLanguage(int index);

  void SetDefaults();
  std::unique_ptr<TCommonOptions> CreateOptions() const;

  // The user's data folder + company + "/" + product + "/" + part + "/".
  QString GetAppDataFolder() const;
  // The application's folder among the user's documents (documents folder + product + "/"),
  // where the user's own files of the program live (diagram files); created when missing.
  QString GetDocumentsDataFolder() const;
  // The last modification of the executable; a null date-time when it cannot be read.
  QDateTime GetExeFileDate() const;
  // GetExeFileDate in the locale's short date form; empty when the date is unknown.
  QString GetReleaseDateText() const;

 private:
  void EnsureConstructed();

  std::unique_ptr<TCommonOptions> FOptions;
  bool FConstructed = false;
  QString FLoadError;
};

// A settings object of the class, constructed and made ready (AfterConstruction). The class
// must be a TCommonAppSettings descendant with a Q_INVOKABLE constructor; otherwise
// EInvalidArgument names it.
std::unique_ptr<TCommonAppSettings> CreateAppSettings(const QMetaObject* settingsClass);

// ---------------------------------------------------------------------------------------------------
// Routines

// The running program's file name (the first command-line item) without its extension.
QString GetProgramName();
// The executable's file name without its extension.
QString GetExeBaseName();
// The executable's full file name: the application's when one exists, else the running
// process's own.
QString GetExeFileName();
// The "FileVersion" of the running program's version information.
QString GetVersionText();

// The operations below work on the given settings (the program's by default); without any the
// call is an internal assertion failure.

// The settings' storage path + "\Recents".
QString GetRecentsPath(TCommonAppSettings* settings = AppSettings);
// "https://" + the products domain.
QString GetHomePageAddress(const TCommonAppSettings* settings = AppSettings);
// The home page + "/products/" + the current class manager's server kind id + "/" + the
// product page name + "/".
QString GetProductPageAddress(const TCommonAppSettings* settings = AppSettings);
// The product page + "download/".
QString GetDownloadPageAddress(const TCommonAppSettings* settings = AppSettings);
// The server kind id of the current class manager; none is an internal assertion failure.
QString GetServerKindIdOfClassManager();

// The settings' Load, then the common data module applies the languages (LoadLanguages).
// Answers the result of the Load.
bool LoadSettings(TCommonAppSettings* settings = AppSettings);
// The settings' Save; a failure raises.
void SaveSettings(TCommonAppSettings* settings = AppSettings);
