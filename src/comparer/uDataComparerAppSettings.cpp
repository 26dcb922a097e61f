/*
 * Keeps the comparer's settings in a tree of owned objects. A call on TDataComparerAppSettings
 * goes through the root options to the application properties and on to the group that holds the
 * value. SetDefaults and Assign run down the same tree and work on the existing objects, so
 * pointers to a group or option object stay valid. The recent list differs: its Assign makes new
 * items, and its constructor registers the handler that lets the storer see it as a list.
 */
#include "uDataComparerAppSettings.h"

#include "StoringClasses.h"
#include "uException.h"

#include <algorithm>
#include <mutex>

// ---------------------------------------------------------------------------------------------------
// Recent values

namespace {

// The storer's face of a recent-values list: its items are stored as numbered subkeys.
class TRecentStringsStoringList : public IStoringList {
 public:
  explicit TRecentStringsStoringList(TRecentStringsCollection* list) : FList(list) {}
  int GetCount() override { return FList->GetCount(); }
  TPublishedObject GetItem(int index) override { return TPublishedObject(FList->GetItem(index)); }
  TPublishedObject InsertNew(int index) override {
    TRecentStringItem* item = FList->InsertNew(index);
    // A full list answers with null, which becomes an empty published object here. With five items
    // in place, a sixth request adds nothing and leaves those five as they are.
    return item ? TPublishedObject(item) : TPublishedObject();
  }
  void Clear() override { FList->Clear(); }
  void BeginUpdate() override {}
  void EndUpdate() override {}

 private:
  TRecentStringsCollection* FList;
};

// Every list constructor comes here, but the static flag lets the handler be registered once
// however many lists are made. A second thread arriving meanwhile waits in call_once until the
// registration is done.
void RegisterRecentStringsStoring() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegisterStoringListHandler([](const TPublishedObject& object) -> std::unique_ptr<IStoringList> {
      if (auto* list = qobject_cast<TRecentStringsCollection*>(object.GetQObject()))
        return std::make_unique<TRecentStringsStoringList>(list);
      return nullptr;
    });
  });
}

}  // namespace

TRecentStringItem::TRecentStringItem(QObject* parent) : TPersistent(parent) {}

TRecentStringItem::~TRecentStringItem() = default;

void TRecentStringItem::Assign(const TPersistent* source) {
  if (const auto* item = AssignSourceAs<TRecentStringItem>(source)) {
    Value = item->Value;
    return;
  }
  TPersistent::Assign(source);
}

TRecentStringsCollection::TRecentStringsCollection(QObject* parent) : TPersistent(parent) {
  // Made known to the storer before any settings holding a list are loaded.
  RegisterRecentStringsStoring();
}

TRecentStringsCollection::~TRecentStringsCollection() = default;

// With A, B, C, D, E in the list, adding C gives C, A, B, D, E. Adding F instead makes six items
// for a moment; the last, E, is then dropped, leaving F, A, B, C, D.
void TRecentStringsCollection::Add(const QString& value) {
  auto found =
      std::find_if(FItems.begin(), FItems.end(), [&](const auto& item) { return item->Value == value; });
  std::unique_ptr<TRecentStringItem> item;
  if (found != FItems.end()) {
    // Moving the pointer out keeps the item object alive, so pointers to it stay valid. The slot
    // left behind is null and must be erased before the next search, which dereferences each entry
    // without a test.
    item = std::move(*found);
    FItems.erase(found);
  } else {
    item = std::make_unique<TRecentStringItem>();
    item->Value = value;
  }
  FItems.insert(FItems.begin(), std::move(item));
  // One removal is enough: InsertNew refuses to pass kMaxCount, so the list was within the limit
  // before this insertion.
  if (GetCount() > kMaxCount) FItems.pop_back();
}

void TRecentStringsCollection::GetStrings(QStringList& strings) const {
  for (const auto& item : FItems) strings.append(item->Value);
}

// The result is a borrowed pointer. It lasts until Clear runs, directly or through Assign, or
// until Add pushes the item off the end.
TRecentStringItem* TRecentStringsCollection::Find(const QString& value) const {
  for (const auto& item : FItems)
    if (item->Value == value) return item.get();
  return nullptr;
}

QString TRecentStringsCollection::GetValue(int index) const {
  return GetItem(index)->Value;
}

TRecentStringItem* TRecentStringsCollection::GetItem(int index) const {
  // This must come before the cast: -1 would turn into a huge size_t, and operator[] does no
  // checking of its own. With three items, 0 to 2 pass and 3 raises.
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FItems[static_cast<size_t>(index)].get();
}

void TRecentStringsCollection::Clear() {
  FItems.clear();
}

TRecentStringItem* TRecentStringsCollection::InsertNew(int index) {
  if (GetCount() >= kMaxCount) return nullptr;
  // A position outside the list moves to the nearest end instead of raising as in GetItem: with
  // two items, 9 becomes 2 and appends, and -1 becomes 0.
  index = std::clamp(index, 0, GetCount());
  auto it = FItems.insert(FItems.begin() + index, std::make_unique<TRecentStringItem>());
  return it->get();
}

void TRecentStringsCollection::Assign(const TPersistent* source) {
  if (const auto* list = AssignSourceAs<TRecentStringsCollection>(source)) {
    // Without this test, Clear would empty the source as well, and a list assigned to itself would
    // lose its values.
    if (list == this) return;
    Clear();
    // Inserting at GetCount() keeps the order. InsertNew cannot return null here, because this
    // list starts empty and the source holds no more than kMaxCount items.
    for (const auto& item : list->FItems) InsertNew(GetCount())->Assign(item.get());
    return;
  }
  TPersistent::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Option groups

TDataComparerConfirmations::TDataComparerConfirmations(QObject* parent) : TSettingGroup(parent) {}

TDataComparerConfirmations::~TDataComparerConfirmations() = default;

// These values repeat the member initializers in the class, and the constructor does not call this
// method. Change both together, or a new object and a reset one will differ.
void TDataComparerConfirmations::SetDefaults() {
  TSettingGroup::SetDefaults();
  ConfirmResetAllPairs = true;
  ConfirmResetAllColumnMappings = true;
  ConfirmResetSinglePair = true;
  ConfirmRemovePairs = true;
  ConfirmOnTransferError = true;
}

void TDataComparerConfirmations::Assign(const TPersistent* source) {
  if (const auto* confirmations = AssignSourceAs<TDataComparerConfirmations>(source)) {
    ConfirmResetAllPairs = confirmations->ConfirmResetAllPairs;
    ConfirmResetAllColumnMappings = confirmations->ConfirmResetAllColumnMappings;
    ConfirmResetSinglePair = confirmations->ConfirmResetSinglePair;
    ConfirmRemovePairs = confirmations->ConfirmRemovePairs;
    ConfirmOnTransferError = confirmations->ConfirmOnTransferError;
    return;
  }
  TSettingGroup::Assign(source);
}

// The options object is made without a QObject parent, so the unique_ptr is its only owner. It
// lives as long as the group, which lets the other methods use it without a null test.
TDataComparerAutoMappingSettings::TDataComparerAutoMappingSettings(QObject* parent)
    : TSettingGroup(parent), FAutoMappingOptions(std::make_unique<TAutoMappingOptions>()) {}

TDataComparerAutoMappingSettings::~TDataComparerAutoMappingSettings() = default;

void TDataComparerAutoMappingSettings::SetAutoMappingOptions(TAutoMappingOptions* value) {
  FAutoMappingOptions->Assign(value);
}

void TDataComparerAutoMappingSettings::SetDefaults() {
  TSettingGroup::SetDefaults();
  FAutoMappingOptions->SetDefaults();
}

void TDataComparerAutoMappingSettings::Assign(const TPersistent* source) {
  if (const auto* settings = AssignSourceAs<TDataComparerAutoMappingSettings>(source)) {
    FAutoMappingOptions->Assign(settings->FAutoMappingOptions.get());
    return;
  }
  TSettingGroup::Assign(source);
}

TDataComparerDataComparisonSettings::TDataComparerDataComparisonSettings(QObject* parent)
    : TSettingGroup(parent),
      FDataComparisonOptions(std::make_unique<TDataComparisonOptions>()),
      FPerformanceOptions(std::make_unique<TPerformanceOptions>()) {}

TDataComparerDataComparisonSettings::~TDataComparerDataComparisonSettings() = default;

void TDataComparerDataComparisonSettings::SetDataComparisonOptions(TDataComparisonOptions* value) {
  FDataComparisonOptions->Assign(value);
}

void TDataComparerDataComparisonSettings::SetPerformanceOptions(TPerformanceOptions* value) {
  FPerformanceOptions->Assign(value);
}

// The two option objects are not setting groups themselves, so each has to be reset by name.
// Another option object in this class would need its own line here and in Assign.
void TDataComparerDataComparisonSettings::SetDefaults() {
  TSettingGroup::SetDefaults();
  FDataComparisonOptions->SetDefaults();
  FPerformanceOptions->SetDefaults();
}

void TDataComparerDataComparisonSettings::Assign(const TPersistent* source) {
  if (const auto* settings = AssignSourceAs<TDataComparerDataComparisonSettings>(source)) {
    FDataComparisonOptions->Assign(settings->FDataComparisonOptions.get());
    FPerformanceOptions->Assign(settings->FPerformanceOptions.get());
    return;
  }
  TSettingGroup::Assign(source);
}

TDataComparerBehaviorSettings::TDataComparerBehaviorSettings(QObject* parent) : TSettingGroup(parent) {}

TDataComparerBehaviorSettings::~TDataComparerBehaviorSettings() = default;

// The test relies on the enumerators running without gaps from boteSkipRow to boteAbort: 2 is
// taken as boteAbort, while 3 and -1 fall back to boteSkipRow. An enumerator added after boteAbort
// would also fall back until the upper bound is moved.
void TDataComparerBehaviorSettings::SetBehaviourOnTransferErrorOrdinal(int value) {
  const bool known = value >= static_cast<int>(TBehaviourOnTransferError::boteSkipRow) &&
                     value <= static_cast<int>(TBehaviourOnTransferError::boteAbort);
  FBehaviourOnTransferError =
      known ? static_cast<TBehaviourOnTransferError>(value) : TBehaviourOnTransferError::boteSkipRow;
}

void TDataComparerBehaviorSettings::SetDefaults() {
  TSettingGroup::SetDefaults();
  ProcessDifferentRecords = true;
  ProcessSourceOnlyRecords = true;
  ProcessTargetOnlyRecords = true;
  ProcessIdenticalRecords = false;
  FBehaviourOnTransferError = TBehaviourOnTransferError::boteSkipRow;
}

void TDataComparerBehaviorSettings::Assign(const TPersistent* source) {
  if (const auto* behavior = AssignSourceAs<TDataComparerBehaviorSettings>(source)) {
    ProcessDifferentRecords = behavior->ProcessDifferentRecords;
    ProcessSourceOnlyRecords = behavior->ProcessSourceOnlyRecords;
    ProcessTargetOnlyRecords = behavior->ProcessTargetOnlyRecords;
    ProcessIdenticalRecords = behavior->ProcessIdenticalRecords;
    FBehaviourOnTransferError = behavior->FBehaviourOnTransferError;
    return;
  }
  TSettingGroup::Assign(source);
}

TDataComparerAppProperties::TDataComparerAppProperties(QObject* parent)
    : TCommonAppProperties(parent),
      FConfirmations(std::make_unique<TDataComparerConfirmations>()),
      FAutoMapping(std::make_unique<TDataComparerAutoMappingSettings>()),
      FDataComparison(std::make_unique<TDataComparerDataComparisonSettings>()),
      FRecentProjects(std::make_unique<TRecentStringsCollection>()),
      FBehavior(std::make_unique<TDataComparerBehaviorSettings>()) {}

TDataComparerAppProperties::~TDataComparerAppProperties() = default;

void TDataComparerAppProperties::SetConfirmations(TDataComparerConfirmations* value) {
  FConfirmations->Assign(value);
}

void TDataComparerAppProperties::SetAutoMapping(TDataComparerAutoMappingSettings* value) {
  FAutoMapping->Assign(value);
}

void TDataComparerAppProperties::SetDataComparison(TDataComparerDataComparisonSettings* value) {
  FDataComparison->Assign(value);
}

// The given list replaces the present one and is not merged into it, since Assign clears first.
// Passing the owned list itself changes nothing, thanks to the identity test there.
void TDataComparerAppProperties::SetRecentProjects(TRecentStringsCollection* value) {
  FRecentProjects->Assign(value);
}

void TDataComparerAppProperties::SetBehavior(TDataComparerBehaviorSettings* value) {
  FBehavior->Assign(value);
}

void TDataComparerAppProperties::SetDefaults() {
  TCommonAppProperties::SetDefaults();
  FConfirmations->SetDefaults();
  FAutoMapping->SetDefaults();
  FDataComparison->SetDefaults();
  FBehavior->SetDefaults();
}

void TDataComparerAppProperties::Assign(const TPersistent* source) {
  // The inherited part is copied first and without an early return, unlike in the groups above,
  // because one source fills both the common properties and those of this class. When the source
  // is not a TDataComparerAppProperties, the groups below stay unchanged.
  TCommonAppProperties::Assign(source);
  if (const auto* properties = AssignSourceAs<TDataComparerAppProperties>(source)) {
    FConfirmations->Assign(properties->FConfirmations.get());
    FAutoMapping->Assign(properties->FAutoMapping.get());
    FDataComparison->Assign(properties->FDataComparison.get());
    FRecentProjects->Assign(properties->FRecentProjects.get());
    FBehavior->Assign(properties->FBehavior.get());
    SourceServerName = properties->SourceServerName;
  }
}

TDataComparerOptions::TDataComparerOptions(QObject* parent) : TCommonOptions(parent) {}

TDataComparerOptions::~TDataComparerOptions() = default;

// The cast is unchecked. It holds only while GetProperties returns an object of the class named in
// GetPropertiesClass, so the two must be changed together.
TDataComparerAppProperties* TDataComparerOptions::GetApplication() const {
  return static_cast<TDataComparerAppProperties*>(GetProperties());
}

const QMetaObject* TDataComparerOptions::GetPropertiesClass() const {
  return &TDataComparerAppProperties::staticMetaObject;
}

// ---------------------------------------------------------------------------------------------------
// The settings

TDataComparerAppSettings::TDataComparerAppSettings(QObject* parent) : TCommonAppSettings(parent) {}

TDataComparerAppSettings::~TDataComparerAppSettings() = default;

const QMetaObject* TDataComparerAppSettings::GetOptionsClass() const {
  return &TDataComparerOptions::staticMetaObject;
}

QString TDataComparerAppSettings::GetProductName() const {
  return kDataComparerProductName;
}

QString TDataComparerAppSettings::GetProductTitleName() const {
  return kDataComparerProductName;
}

QString TDataComparerAppSettings::GetFullProductName() const {
  return kDataComparerProductName;
}

QString TDataComparerAppSettings::GetProductPageName() const {
  return kDataComparerProductName.toLower();
}

QString TDataComparerAppSettings::GetRegistryProductName() const {
  return kDataComparerProductName;
}

QString TDataComparerAppSettings::GetRegistryPartName() const {
  return QStringLiteral("DB2");
}

// The names follow no single pattern (200001 gives a name starting with 01_01_01, 200003 one
// starting with 01_03), so each is written out instead of being built from the id. An id such as
// 200006 goes to the base class.
QString TDataComparerAppSettings::GetHelpTopic(int topicId) const {
  switch (topicId) {
    case 200001:
      return QStringLiteral("01_01_01_how_to_connect");
    case 200002:
      return QStringLiteral("01_02_00_select_target");
    case 200003:
      return QStringLiteral("01_03_mapping_tables");
    case 200004:
      return QStringLiteral("01_04_data_differences");
    case 200005:
      return QStringLiteral("01_05_additional_options");
    default:
      return TCommonAppSettings::GetHelpTopic(topicId);
  }
}

// The accessors below start here and walk the tree anew on each call, so this class keeps no
// pointer of its own. The unchecked cast depends on GetOptionsClass naming TDataComparerOptions.
TDataComparerAppProperties* TDataComparerAppSettings::GetApplication() {
  return static_cast<TDataComparerOptions*>(GetOptions())->GetApplication();
}

TAutoMappingOptions* TDataComparerAppSettings::GetAutoMappingOptions() {
  return GetApplication()->GetAutoMapping()->GetAutoMappingOptions();
}

TDataComparisonOptions* TDataComparerAppSettings::GetDataComparisonOptions() {
  return GetApplication()->GetDataComparison()->GetDataComparisonOptions();
}

TPerformanceOptions* TDataComparerAppSettings::GetPerformanceOptions() {
  return GetApplication()->GetDataComparison()->GetPerformanceOptions();
}

TDataComparerConfirmations* TDataComparerAppSettings::GetConfirmations() {
  return GetApplication()->GetConfirmations();
}

TRecentStringsCollection* TDataComparerAppSettings::GetRecentProjects() {
  return GetApplication()->GetRecentProjects();
}

// The setters that go through here change the group in memory only; none of them saves the
// settings.
TDataComparerBehaviorSettings* TDataComparerAppSettings::Behavior() {
  return GetApplication()->GetBehavior();
}

bool TDataComparerAppSettings::GetProcessDifferentRecords() {
  return Behavior()->ProcessDifferentRecords;
}

void TDataComparerAppSettings::SetProcessDifferentRecords(bool value) {
  Behavior()->ProcessDifferentRecords = value;
}

bool TDataComparerAppSettings::GetProcessSourceOnlyRecords() {
  return Behavior()->ProcessSourceOnlyRecords;
}

void TDataComparerAppSettings::SetProcessSourceOnlyRecords(bool value) {
  Behavior()->ProcessSourceOnlyRecords = value;
}

bool TDataComparerAppSettings::GetProcessTargetOnlyRecords() {
  return Behavior()->ProcessTargetOnlyRecords;
}

void TDataComparerAppSettings::SetProcessTargetOnlyRecords(bool value) {
  Behavior()->ProcessTargetOnlyRecords = value;
}

bool TDataComparerAppSettings::GetProcessIdenticalRecords() {
  return Behavior()->ProcessIdenticalRecords;
}

void TDataComparerAppSettings::SetProcessIdenticalRecords(bool value) {
  Behavior()->ProcessIdenticalRecords = value;
}

TBehaviourOnTransferError TDataComparerAppSettings::GetBehaviourOnTransferError() {
  return Behavior()->GetBehaviourOnTransferError();
}

void TDataComparerAppSettings::SetBehaviourOnTransferError(TBehaviourOnTransferError value) {
  Behavior()->SetBehaviourOnTransferError(value);
}

QString TDataComparerAppSettings::GetSourceServerName() {
  return GetApplication()->SourceServerName;
}

void TDataComparerAppSettings::SetSourceServerName(const QString& value) {
  GetApplication()->SourceServerName = value;
}

// Unlike the casts inside the tree, this one is checked at run time, because AppSettings may hold
// another kind of settings object. Callers must test for null before using an accessor.
TDataComparerAppSettings* DataComparerAppSettings() {
  return qobject_cast<TDataComparerAppSettings*>(AppSettings);
}
