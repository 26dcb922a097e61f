#pragma once
// The program's application settings: the product's identity and help topics, and the comparer's
// option tree (auto-mapping, data comparison and performance options, the behaviour of a
// synchronization, the confirmation switches, the recent projects and the last source server
// kind), stored and restored by the settings storer under the program's key.
//
// Stored layout below the settings key (every group a subkey named by its property):
//   Options\Application\Confirmations         ConfirmResetAllPairs ... ConfirmOnTransferError
//   Options\Application\AutoMapping\AutoMappingOptions
//   Options\Application\DataComparison\DataComparisonOptions, ...\PerformanceOptions
//   Options\Application\RecentProjects\0 .. 4  Value
//   Options\Application\Behavior               Process...Records, BehaviourOnTransferError
//   Options\Application                        SourceServerName (and the common groups)
//
// The console road has no administration GUI, so the tree grows from the core application
// settings; the confirmations are a group of their own beside the common ones.
//
//   auto settings = CreateAppSettings(&TDataComparerAppSettings::staticMetaObject);
//   settings->Load();
//   auto* comparer = static_cast<TDataComparerAppSettings*>(settings.get());
//   BuildColumnConfigurator(comparer->GetAutoMappingOptions());
//
// Threads: the settings are read and changed on the main thread; a run copies the option
// objects it needs before it starts. Secrets: none.

#include "CommonAppSettings.h"
#include "uDataComparerOptions.h"
#include "uDataComparerTypes.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Recent values

class TRecentStringItem : public TPersistent {
  Q_OBJECT
  VG_CLASS(TRecentStringItem, TPersistent)
  Q_PROPERTY(QString Value MEMBER Value)
 public:
  Q_INVOKABLE explicit TRecentStringItem(QObject* parent = nullptr);
  ~TRecentStringItem() override;

  void Assign(const TPersistent* source) override;

  QString Value;
};

// The most recently used values, newest first, at most GetMaxCount of them. Stored item by
// item; a stored list longer than the maximum is read up to the maximum.
class TRecentStringsCollection : public TPersistent {
  Q_OBJECT
  VG_CLASS(TRecentStringsCollection, TPersistent)
 public:
  Q_INVOKABLE explicit TRecentStringsCollection(QObject* parent = nullptr);
  ~TRecentStringsCollection() override;

  static constexpr int kMaxCount = 5;
  int GetMaxCount() const { return kMaxCount; }

  // The item with exactly this value (letter case counts) moves to the top; without one a new
  // item is made there. The oldest item goes when the list grows beyond the maximum.
  void Add(const QString& value);
  // Appends the values in order.
  void GetStrings(QStringList& strings) const;
  // The item with exactly this value; null when none.
  TRecentStringItem* Find(const QString& value) const;
  // Raises EListError outside the list.
  QString GetValue(int index) const;
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TRecentStringItem* GetItem(int index) const;
  void Clear();

  // A new empty item at the position (0 .. count), for the storer; null when the list is full.
  TRecentStringItem* InsertNew(int index);

  // From another TRecentStringsCollection: a copy of its values. Any other source raises
  // EConvertError.
  void Assign(const TPersistent* source) override;

 private:
  std::vector<std::unique_ptr<TRecentStringItem>> FItems;
};

// ---------------------------------------------------------------------------------------------------
// Option groups

// The confirmation switches of the comparer's destructive actions: True asks first.
class TDataComparerConfirmations : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDataComparerConfirmations, TSettingGroup)
  Q_PROPERTY(bool ConfirmResetAllPairs MEMBER ConfirmResetAllPairs)
  Q_PROPERTY(bool ConfirmResetAllColumnMappings MEMBER ConfirmResetAllColumnMappings)
  Q_PROPERTY(bool ConfirmResetSinglePair MEMBER ConfirmResetSinglePair)
  Q_PROPERTY(bool ConfirmRemovePairs MEMBER ConfirmRemovePairs)
  Q_PROPERTY(bool ConfirmOnTransferError MEMBER ConfirmOnTransferError)
 public:
  Q_INVOKABLE explicit TDataComparerConfirmations(QObject* parent = nullptr);
  ~TDataComparerConfirmations() override;

  // All True.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  bool ConfirmResetAllPairs = true;
  bool ConfirmResetAllColumnMappings = true;
  bool ConfirmResetSinglePair = true;
  bool ConfirmRemovePairs = true;
  bool ConfirmOnTransferError = true;
};

class TDataComparerAutoMappingSettings : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDataComparerAutoMappingSettings, TSettingGroup)
  Q_PROPERTY(TAutoMappingOptions* AutoMappingOptions READ GetAutoMappingOptions WRITE SetAutoMappingOptions)
 public:
  Q_INVOKABLE explicit TDataComparerAutoMappingSettings(QObject* parent = nullptr);
  ~TDataComparerAutoMappingSettings() override;

  TAutoMappingOptions* GetAutoMappingOptions() const { return FAutoMappingOptions.get(); }
  // Copies the given options.
  void SetAutoMappingOptions(TAutoMappingOptions* value);

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 private:
  std::unique_ptr<TAutoMappingOptions> FAutoMappingOptions;
};

class TDataComparerDataComparisonSettings : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDataComparerDataComparisonSettings, TSettingGroup)
  Q_PROPERTY(TDataComparisonOptions* DataComparisonOptions READ GetDataComparisonOptions WRITE
                 SetDataComparisonOptions)
  Q_PROPERTY(TPerformanceOptions* PerformanceOptions READ GetPerformanceOptions WRITE SetPerformanceOptions)
 public:
  Q_INVOKABLE explicit TDataComparerDataComparisonSettings(QObject* parent = nullptr);
  ~TDataComparerDataComparisonSettings() override;

  TDataComparisonOptions* GetDataComparisonOptions() const { return FDataComparisonOptions.get(); }
  void SetDataComparisonOptions(TDataComparisonOptions* value);
  TPerformanceOptions* GetPerformanceOptions() const { return FPerformanceOptions.get(); }
  void SetPerformanceOptions(TPerformanceOptions* value);

  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

 private:
  std::unique_ptr<TDataComparisonOptions> FDataComparisonOptions;
  std::unique_ptr<TPerformanceOptions> FPerformanceOptions;
};

// Which row sets a run computes and transfers, and what a statement the target rejects does.
class TDataComparerBehaviorSettings : public TSettingGroup {
  Q_OBJECT
  VG_CLASS(TDataComparerBehaviorSettings, TSettingGroup)
  Q_PROPERTY(bool ProcessDifferentRecords MEMBER ProcessDifferentRecords)
  Q_PROPERTY(bool ProcessSourceOnlyRecords MEMBER ProcessSourceOnlyRecords)
  Q_PROPERTY(bool ProcessTargetOnlyRecords MEMBER ProcessTargetOnlyRecords)
  Q_PROPERTY(bool ProcessIdenticalRecords MEMBER ProcessIdenticalRecords)
  // Stored as its ordinal (boteSkipRow 0, boteSkipTable 1, boteAbort 2); an ordinal out of range
  // reads as boteSkipRow.
  Q_PROPERTY(int BehaviourOnTransferError READ GetBehaviourOnTransferErrorOrdinal WRITE
                 SetBehaviourOnTransferErrorOrdinal)
 public:
  Q_INVOKABLE explicit TDataComparerBehaviorSettings(QObject* parent = nullptr);
  ~TDataComparerBehaviorSettings() override;

  TBehaviourOnTransferError GetBehaviourOnTransferError() const { return FBehaviourOnTransferError; }
  void SetBehaviourOnTransferError(TBehaviourOnTransferError value) { FBehaviourOnTransferError = value; }
  int GetBehaviourOnTransferErrorOrdinal() const { return static_cast<int>(FBehaviourOnTransferError); }
  void SetBehaviourOnTransferErrorOrdinal(int value);

  // UPDATE, INSERT and DELETE sets on, identical rows off, a failed statement skips its row.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  bool ProcessDifferentRecords = true;
  bool ProcessSourceOnlyRecords = true;
  bool ProcessTargetOnlyRecords = true;
  bool ProcessIdenticalRecords = false;

 private:
  TBehaviourOnTransferError FBehaviourOnTransferError = TBehaviourOnTransferError::boteSkipRow;
};

// The comparer's application properties, beside the common ones (languages, export, import).
class TDataComparerAppProperties : public TCommonAppProperties {
  Q_OBJECT
  VG_CLASS(TDataComparerAppProperties, TCommonAppProperties)
  Q_PROPERTY(TDataComparerConfirmations* Confirmations READ GetConfirmations WRITE SetConfirmations)
  Q_PROPERTY(TDataComparerAutoMappingSettings* AutoMapping READ GetAutoMapping WRITE SetAutoMapping)
  Q_PROPERTY(
      TDataComparerDataComparisonSettings* DataComparison READ GetDataComparison WRITE SetDataComparison)
  Q_PROPERTY(TRecentStringsCollection* RecentProjects READ GetRecentProjects WRITE SetRecentProjects)
  Q_PROPERTY(TDataComparerBehaviorSettings* Behavior READ GetBehavior WRITE SetBehavior)
  Q_PROPERTY(QString SourceServerName MEMBER SourceServerName)
 public:
  Q_INVOKABLE explicit TDataComparerAppProperties(QObject* parent = nullptr);
  ~TDataComparerAppProperties() override;

  // Each setter copies the given object into the owned one.
  TDataComparerConfirmations* GetConfirmations() const { return FConfirmations.get(); }
  void SetConfirmations(TDataComparerConfirmations* value);
  TDataComparerAutoMappingSettings* GetAutoMapping() const { return FAutoMapping.get(); }
  void SetAutoMapping(TDataComparerAutoMappingSettings* value);
  TDataComparerDataComparisonSettings* GetDataComparison() const { return FDataComparison.get(); }
  void SetDataComparison(TDataComparerDataComparisonSettings* value);
  TRecentStringsCollection* GetRecentProjects() const { return FRecentProjects.get(); }
  void SetRecentProjects(TRecentStringsCollection* value);
  TDataComparerBehaviorSettings* GetBehavior() const { return FBehavior.get(); }
  void SetBehavior(TDataComparerBehaviorSettings* value);

  // The common defaults and every own group's; the recent projects and the source server name
  // are kept.
  void SetDefaults() override;
  void Assign(const TPersistent* source) override;

  QString SourceServerName;

 private:
  std::unique_ptr<TDataComparerConfirmations> FConfirmations;
  std::unique_ptr<TDataComparerAutoMappingSettings> FAutoMapping;
  std::unique_ptr<TDataComparerDataComparisonSettings> FDataComparison;
  std::unique_ptr<TRecentStringsCollection> FRecentProjects;
  std::unique_ptr<TDataComparerBehaviorSettings> FBehavior;
};

// The root options: the comparer's application properties under "Application".
class TDataComparerOptions : public TCommonOptions {
  Q_OBJECT
  VG_CLASS(TDataComparerOptions, TCommonOptions)
  Q_PROPERTY(TDataComparerAppProperties* Application READ GetApplication CONSTANT)
 public:
  Q_INVOKABLE explicit TDataComparerOptions(QObject* parent = nullptr);
  ~TDataComparerOptions() override;

  TDataComparerAppProperties* GetApplication() const;

 protected:
  const QMetaObject* GetPropertiesClass() const override;
};

// ---------------------------------------------------------------------------------------------------
// The settings

inline const QString kDataComparerProductName = QStringLiteral("Pellacor");

class TDataComparerAppSettings : public TCommonAppSettings {
  Q_OBJECT
  VG_CLASS(TDataComparerAppSettings, TCommonAppSettings)
 public:
  Q_INVOKABLE explicit TDataComparerAppSettings(QObject* parent = nullptr);
  ~TDataComparerAppSettings() override;

  const QMetaObject* GetOptionsClass() const override;
  // "Pellacor" for every product name; the page name is its lower-case form.
  QString GetProductName() const override;
  QString GetProductTitleName() const override;
  QString GetFullProductName() const override;
  QString GetProductPageName() const override;
  // "Pellacor" below the maker's key, and the program's server kind "DB2" below it.
  QString GetRegistryProductName() const override;
  QString GetRegistryPartName() const override;
  // The wizard's pages (200001 .. 200005); any other context goes to the inherited answer.
  QString GetHelpTopic(int topicId) const override;

  TDataComparerAppProperties* GetApplication();
  TAutoMappingOptions* GetAutoMappingOptions();
  TDataComparisonOptions* GetDataComparisonOptions();
  TPerformanceOptions* GetPerformanceOptions();
  TDataComparerConfirmations* GetConfirmations();
  TRecentStringsCollection* GetRecentProjects();

  bool GetProcessDifferentRecords();
  void SetProcessDifferentRecords(bool value);
  bool GetProcessSourceOnlyRecords();
  void SetProcessSourceOnlyRecords(bool value);
  bool GetProcessTargetOnlyRecords();
  void SetProcessTargetOnlyRecords(bool value);
  bool GetProcessIdenticalRecords();
  void SetProcessIdenticalRecords(bool value);
  TBehaviourOnTransferError GetBehaviourOnTransferError();
  void SetBehaviourOnTransferError(TBehaviourOnTransferError value);
  QString GetSourceServerName();
  void SetSourceServerName(const QString& value);

 private:
  TDataComparerBehaviorSettings* Behavior();
};

// The program's settings object (AppSettings) as the comparer's; null when there is none or it
// is of another class.
TDataComparerAppSettings* DataComparerAppSettings();
