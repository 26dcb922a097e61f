/*
 * Pairs source columns with target columns for a comparison, warns where a pair may lose or refuse
 * data, and saves and reloads the pairs. A mapping refers to columns it does not own and
 * subscribes to their notifiers, so a destroyed column becomes a null side instead of a dangling
 * pointer. Any change to a mapping goes through its change event to the list that owns it, which
 * tells its own listeners. A batch on the list holds these notices back and sends one at its end.
 * Warnings are worked out from the current column types at each request and are not stored.
 */
#include "uTableMapping.h"

#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "uPropertySuite.h"
#include "uStorer.h"

namespace {

// The storage format: SaveToStorage writes these names and LoadFromStorage reads the three
// property names back, so changing one of those loses the values already saved under it.
const QString kFieldMapping = QStringLiteral("field_mapping");
const QString kSource = QStringLiteral("source");
const QString kTarget = QStringLiteral("target");
const QString kIsComparisonKey = QStringLiteral("is_comparison_key");

bool IsNumericFamily(TMetaDataType* type) {
  return type->IsNumericType() || type->IsFloatType();
}

bool IsDateTimeFamily(TMetaDataType* type) {
  return type->IsDateType() || type->IsDateTimeType() || type->IsTimeType();
}

// The target's family accepts values of the source's family without a possible failure.
bool ConversionIsSafe(TMetaDataType* source, TMetaDataType* target) {
  // Integer targets are decided first, by the narrower rule: a float or money source is refused
  // here although a float target would take it.
  if (target->IsIntegerType()) return source->IsBooleanType() || source->IsIntegerType();
  if (IsNumericFamily(target))
    return source->IsBooleanType() || source->IsIntegerType() || source->IsFloatType() ||
           source->IsMoneyType();
  if (IsDateTimeFamily(target)) return IsDateTimeFamily(source);
  // Targets outside the families above, character types among them, count as accepting any source.
  return true;
}

// A character type without a size, or with the unlimited flag, holds any length.
bool IsUnlimitedCharacterType(TMetaDataType* type) {
  return type->GetMaxSizeFlag() || type->GetSize() <= 0;
}

// The target can hold every value of the source's size.
bool SizeFits(TMetaDataType* source, TMetaDataType* target) {
  // Both numbers must be at least as large: size 10 with precision 2 fits 12 with 2, but not 12
  // with 1, nor 8 with 2.
  if (IsNumericFamily(target))
    return target->GetSize() >= source->GetSize() && target->GetPrecision() >= source->GetPrecision();
  if (target->IsDateType() || target->IsTimeType()) return true;
  if (target->IsCharacterType()) {
    if (IsUnlimitedCharacterType(target)) return true;
    // A source without a size limit may hold longer values than any sized target.
    if (source->IsCharacterType() && IsUnlimitedCharacterType(source)) return false;
    return target->GetSize() >= source->GetSize();
  }
  return true;
}

// The kind by which a server orders a key column: text, number or date-time; empty for the rest.
QString KeyOrderKind(TMetaDataType* type) {
  // The empty result means the order is unknown, and KeyKindsDiffer then reports no difference.
  if (type->IsCharacterType()) return QStringLiteral("text");
  if (IsNumericFamily(type) || type->IsIntegerType() || type->IsMoneyType()) return QStringLiteral("number");
  if (IsDateTimeFamily(type)) return QStringLiteral("date-time");
  return QString();
}

}  // namespace

// Tells whether two key columns would sort by different rules, which matters when one side is
// text: as text "10" comes before "9", as a number after it. A number against a date-time is not
// reported, and neither is a pair with a null type.
bool KeyKindsDiffer(TMetaDataType* source, TMetaDataType* target) {
  if (!source || !target) return false;
  const QString sourceKind = KeyOrderKind(source), targetKind = KeyOrderKind(target);
  if (sourceKind.isEmpty() || targetKind.isEmpty() || sourceKind == targetKind) return false;
  return sourceKind == u"text" || targetKind == u"text";
}

bool HasErrorWarning(const TMappingWarnings& warnings) {
  for (const TMappingWarning& warning : warnings)
    if (warning.Level == wlError) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------------
// TComparisonFieldMapping

TComparisonFieldMapping::TComparisonFieldMapping(TMetaField* sourceColumn, bool isComparisonKey,
                                                 TMetaField* targetColumn)
    : FSourceColumn(sourceColumn), FTargetColumn(targetColumn), FIsComparisonKey(isComparisonKey) {
  // The name is kept apart from the pointer so that FindByTargetName can still find the mapping
  // after the target column is destroyed.
  if (FTargetColumn) FTargetColumnIdentity = FTargetColumn->GetName();
  Watch(FSourceColumn);
  Watch(FTargetColumn);
}

TComparisonFieldMapping::~TComparisonFieldMapping() {
  const TNotifyEvent handler = TNotifyEvent::Bind<&TComparisonFieldMapping::ColumnDestroyed>(this);
  if (FSourceColumn) FSourceColumn->GetNotifier()->Unsubscribe(handler);
  if (FTargetColumn) FTargetColumn->GetNotifier()->Unsubscribe(handler);
}

void TComparisonFieldMapping::Watch(TMetaField* column) {
  if (column)
    column->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TComparisonFieldMapping::ColumnDestroyed>(this));
}

void TComparisonFieldMapping::Unwatch(TMetaField* column) {
  // Unsubscribe drops every subscription of the handler: a column the other side still refers to
  // (the same column on both sides) is watched again.
  if (!column) return;
  column->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TComparisonFieldMapping::ColumnDestroyed>(this));
  if (column == FSourceColumn || column == FTargetColumn) Watch(column);
}

// Both sides are tested, without an else, because one column may stand on both; the owner still
// gets a single notice. The target's remembered name is left as it is.
void TComparisonFieldMapping::ColumnDestroyed(TObject* sender) {
  bool changed = false;
  if (sender == FSourceColumn) {
    FSourceColumn = nullptr;
    changed = true;
  }
  if (sender == FTargetColumn) {
    FTargetColumn = nullptr;
    changed = true;
  }
  if (changed) Changed();
}

void TComparisonFieldMapping::ReplaceColumn(TMetaField*& slot, TMetaField* column) {
  if (column == slot) return;
  TMetaField* old = slot;
  // The slot is emptied before Unwatch, which watches the old column again if either side still
  // holds it. With A on both sides and the source set to B, A stays watched for the target alone;
  // were the slot still A, a column no longer used would stay subscribed.
  slot = nullptr;
  Unwatch(old);
  slot = column;
  Watch(slot);
  Changed();
}

void TComparisonFieldMapping::SetSourceColumn(TMetaField* column) {
  ReplaceColumn(FSourceColumn, column);
}

void TComparisonFieldMapping::SetTargetColumn(TMetaField* column) {
  if (column == FTargetColumn) return;
  // Set before ReplaceColumn, which fires the change event, so that a listener already sees the
  // new name.
  FTargetColumnIdentity = column ? column->GetName() : QString();
  ReplaceColumn(FTargetColumn, column);
}

void TComparisonFieldMapping::SetIsComparisonKey(bool value) {
  if (value == FIsComparisonKey) return;
  FIsComparisonKey = value;
  Changed();
}

void TComparisonFieldMapping::GetTargetColumnName(QString& text) {
  text = FTargetColumn ? FTargetColumn->GetName() : QString();
}

void TComparisonFieldMapping::GetSourceColumnName(QString& text) {
  text = FSourceColumn ? FSourceColumn->GetName() : QString();
}

void TComparisonFieldMapping::GetWarnings(TMappingWarnings& warnings) {
  warnings.clear();
  // A half-filled mapping, such as one from AddNew, has no warnings because there is nothing to
  // compare.
  if (!FSourceColumn || !FTargetColumn) return;
  TMetaDataType* source = FSourceColumn->GetDataType();
  TMetaDataType* target = FTargetColumn->GetDataType();
  if (!ConversionIsSafe(source, target)) warnings.append({wlWarning, wcConversionMayFail});
  if (!SizeFits(source, target)) warnings.append({wlWarning, wcPossibleTruncation});
  if (FTargetColumn->IsNotNull() && !FSourceColumn->IsNotNull())
    warnings.append({wlWarning, wcNotNullViolation});
  // The one warning at error level, so HasErrors is true only for a comparison key with text on
  // exactly one side and a number or date-time on the other. The same pair as a plain column is no
  // error.
  if (FIsComparisonKey && KeyKindsDiffer(source, target)) warnings.append({wlError, wcKeyKindsDiffer});
}

bool TComparisonFieldMapping::HasErrors() {
  TMappingWarnings warnings;
  GetWarnings(warnings);
  return HasErrorWarning(warnings);
}

void TComparisonFieldMapping::Changed() {
  if (FOnChanged) FOnChanged(this);
}

// ---------------------------------------------------------------------------------------------------
// TComparisonFieldMappings

TComparisonFieldMappings::TComparisonFieldMappings() = default;

TComparisonFieldMappings::~TComparisonFieldMappings() {
  // The items go without telling anyone.
  for (auto& item : FItems) item->SetOnChanged({});
}

TComparisonFieldMapping* TComparisonFieldMappings::Add(TMetaField* sourceColumn, TMetaField* targetColumn,
                                                       bool isComparisonKey) {
  // The list owns the new item and the returned pointer is borrowed: it is valid until the item is
  // removed or the list is cleared or destroyed.
  auto item = MakeOwned<TComparisonFieldMapping>(sourceColumn, isComparisonKey, targetColumn);
  item->SetOnChanged(TNotifyEvent::Bind<&TComparisonFieldMappings::ItemChanged>(this));
  TComparisonFieldMapping* result = item.get();
  FItems.push_back(std::move(item));
  Changed();
  return result;
}

TComparisonFieldMapping* TComparisonFieldMappings::GetItem(int index) {
  if (index < 0 || index >= GetCount()) RaiseListIndexError(index);
  return FItems[static_cast<size_t>(index)].get();
}

void TComparisonFieldMappings::Clear() {
  std::vector<TOwned<TComparisonFieldMapping>> items;
  // The items are moved out first, so the list is already empty while they are destroyed. Their
  // handlers are cut as well, which leaves the one notice at the end; it is sent even if the list
  // was empty.
  items.swap(FItems);
  for (auto& item : items) item->SetOnChanged({});
  items.clear();
  Changed();
}

void TComparisonFieldMappings::Assign(const TObject* source) {
  if (!source || !source->InheritsFrom(TComparisonFieldMappings::StaticClass()))
    RaiseAssignError(source, this);
  auto* other = const_cast<TComparisonFieldMappings*>(static_cast<const TComparisonFieldMappings*>(source));
  if (other == this) return;
  // Clear and each Add would notify separately; the batch turns them into one notice once the list
  // is complete.
  TBatch batch(*this);
  Clear();
  for (const auto& item : other->FItems)
    Add(item->GetSourceColumn(), item->GetTargetColumn(), item->GetIsComparisonKey());
}

// A live column is matched by its current name, a destroyed one by the remembered name. The match
// is case-sensitive, the first hit wins, and a mapping without any name is never found, even for
// an empty search text.
TComparisonFieldMapping* TComparisonFieldMappings::FindByTargetName(const QString& name) {
  for (const auto& item : FItems) {
    const QString text =
        item->GetTargetColumn() ? item->GetTargetColumn()->GetName() : item->GetTargetColumnIdentity();
    if (!text.isEmpty() && text == name) return item.get();
  }
  return nullptr;
}

void TComparisonFieldMappings::SaveToStorage(TStorageItem* node) {
  QString text;
  for (const auto& item : FItems) {
    TStorageItem* child = node->AddChild(kFieldMapping);
    TPropertySuite* values = child->GetProperties();
    // A missing column is saved as an empty name. On loading, an empty source gives a mapping
    // without a source, while an empty target drops the mapping.
    item->GetSourceColumnName(text);
    values->Add(kSource, text);
    item->GetTargetColumnName(text);
    values->Add(kTarget, text);
    values->AddBool(kIsComparisonKey, item->GetIsComparisonKey());
  }
}

void TComparisonFieldMappings::LoadFromStorage(TStorageItem* node, TMetaFieldContainer* source,
                                               TMetaFieldContainer* target) {
  const auto findColumn = [](TMetaFieldContainer* container, const QString& name) -> TMetaField* {
    if (!container || name.isEmpty()) return nullptr;
    return dynamic_cast<TMetaField*>(container->FindField(name));
  };
  TBatch batch(*this);
  Clear();
  for (int i = 0; i < node->GetChildCount(); ++i) {
    TPropertySuite* values = node->GetChild(i)->GetProperties();
    TMetaField* targetColumn = findColumn(target, values->GetValue(kTarget));
    // A stored target column that no longer exists drops its mapping.
    if (!targetColumn) continue;
    Add(findColumn(source, values->GetValue(kSource)), targetColumn,
        values->GetBool(kIsComparisonKey, false));
  }
}

TComparisonFieldMapping* TComparisonFieldMappings::AddNew() {
  return Add(nullptr, nullptr, false);
}

void TComparisonFieldMappings::Remove(TCoreObject* object) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it) {
    if (it->get() != object) continue;
    // Ownership is taken before the erase, so the item is destroyed only once it is out of the
    // list. The erase invalidates the iterator, hence the return; an object not in the list
    // changes nothing and sends no notice.
    TOwned<TComparisonFieldMapping> item = std::move(*it);
    FItems.erase(it);
    item->SetOnChanged({});
    item.reset();
    Changed();
    return;
  }
}

void TComparisonFieldMappings::ItemChanged(TObject*) {
  Changed();
}

void TComparisonFieldMappings::Changed() {
  // Inside a batch the change is only remembered; the outermost batch calls here again when it
  // ends.
  if (FBatchLevel > 0) {
    FChangedInBatch = true;
    return;
  }
  FNotifier.Notify();
  if (FOnChanged) FOnChanged(this);
}

TComparisonFieldMappings::TBatch::TBatch(TComparisonFieldMappings& owner) : FOwner(owner) {
  ++FOwner.FBatchLevel;
}

TComparisonFieldMappings::TBatch::~TBatch() {
  // Batches nest: an Assign within an outer batch takes the level from 2 to 1 and stays silent,
  // and the outer one, reaching 0, notifies if anything changed. The flag is cleared before the
  // notice, so that changes a listener makes in a batch of its own are recorded afresh.
  if (--FOwner.FBatchLevel > 0 || !FOwner.FChangedInBatch) return;
  FOwner.FChangedInBatch = false;
  FOwner.Changed();
}
