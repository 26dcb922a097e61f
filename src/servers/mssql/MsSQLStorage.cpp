/*
 * Writes the parts of table and index statements that say where rows are stored and how they are
 * compressed. A property set makes one data space, of the plain or the partitioning kind, which
 * loads its name from a catalog row and turns it into an ON clause. Each partition loads its own
 * compression mode; after a refresh the list sums these up into one mode for the whole object.
 * That mode and the partitions' modes together go to MsCompressionClause, which writes the option
 * for a new object or a rebuild.
 */
#include "MsSQLStorage.h"

#include "DBACoreEngine.h"
#include "MetaIndex.h"
#include "MetaObject.h"
#include "MetaTable.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLStorageRows.h"
#include "uDataFields.h"
#include "uLocalizer.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// TMsDataspaceProperty

TMsDataspaceProperty::TMsDataspaceProperty(TVGObject* parent)
    : TMetaObjectReferenceProperty(parent), FNameColumn(QStringLiteral("groupname")) {}

QString TMsDataspaceProperty::GetClause() {
  const QString& name = GetDataSpaceName();
  return name.isEmpty() ? QString() : QStringLiteral("ON ") + MsQuoteName(name);
}

// Two data spaces without a name count as the same; a null one never matches.
bool TMsDataspaceProperty::IsSameDataSpace(TMsDataspaceProperty* other) {
  return other && GetDataSpaceName().compare(other->GetDataSpaceName(), Qt::CaseInsensitive) == 0;
}

void TMsDataspaceProperty::LoadFromQuery(TEngQuery* query, int flags) {
  // Without rfRows the name already held is kept, not emptied.
  if (!(flags & rfRows)) return;
  SetReferenceNameValue(MsTrimRight(MsRowString(query, FNameColumn)));
}

void TMsDataspaceProperty::ResetValues() {
  Clear();
}

namespace {

// Returns the first match in any letter case. A null list and items of other classes are passed
// over.
TMetaObject* FindIn(TMetaObjectList* list, const QString& name) {
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (auto* object = dynamic_cast<TMetaObject*>(list->GetItem(i));
        object && object->GetName().compare(name, Qt::CaseInsensitive) == 0)
      return object;
  return nullptr;
}

}  // namespace

TMetaObject* TMsDataspaceProperty::ResolveObject(const QString& name) {
  TMetaDatabase* database = GetDatabase();
  return database && !name.isEmpty() ? FindIn(database->GetTableSpaces(), name) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// TMsDataspaceWithPartitioningProperty

void TMsDataspaceWithPartitioningProperty::SetPartitionColumn(const QString& column) {
  // This test respects letter case, unlike IsSameDataSpace: going from "Id" to "ID" is an edit,
  // though both name the same data space. MarkModified runs while the old column is still in
  // place, Changed once the new one is.
  if (column == FPartitionColumn) return;
  MarkModified();
  FPartitionColumn = column;
  Changed();
}

QString TMsDataspaceWithPartitioningProperty::GetClause() {
  if (GetDataSpaceName().isEmpty() || FPartitionColumn.isEmpty()) return TMsDataspaceProperty::GetClause();
  // Scheme PS_Year with column OrderDate gives "ON [PS_Year]([OrderDate])". Passing both names in
  // one arg call keeps a "%2" within the first from being replaced.
  return QStringLiteral("ON %1(%2)").arg(MsQuoteName(GetDataSpaceName()), MsQuoteName(FPartitionColumn));
}

bool TMsDataspaceWithPartitioningProperty::IsSameDataSpace(TMsDataspaceProperty* other) {
  // The base test comes first because it also rejects null, which makes the use of other safe. The
  // plain kind reports an empty column, so it equals a partitioning one that has no column.
  return TMsDataspaceProperty::IsSameDataSpace(other) &&
         FPartitionColumn.compare(other->GetPartitionColumn(), Qt::CaseInsensitive) == 0;
}

void TMsDataspaceWithPartitioningProperty::LoadFromQuery(TEngQuery* query, int flags) {
  TMsDataspaceProperty::LoadFromQuery(query, flags);
  // The base method returns without a sign when the flag is missing, so the test is repeated to
  // keep the column. The field is set directly, as SetPartitionColumn would mark a mere load as an
  // edit.
  if (!(flags & rfRows)) return;
  // Only a partition scheme has a partitioning column; a filegroup's row may still carry one from
  // the outer join.
  FPartitionColumn = MsRowString(query, QStringLiteral("dataspacetype")).trimmed() == u"PS"
                         ? MsRowString(query, QStringLiteral("partition_column"))
                         : QString();
}

void TMsDataspaceWithPartitioningProperty::Assign(TObject* source) {
  TMsDataspaceProperty::Assign(source);
  // A source of the plain kind returns an empty column, so copying from it clears the one held
  // here.
  if (auto* other = dynamic_cast<TMsDataspaceProperty*>(source); other && other != this)
    SetPartitionColumn(other->GetPartitionColumn());
}

TMetaObject* TMsDataspaceWithPartitioningProperty::ResolveObject(const QString& name) {
  auto* database = dynamic_cast<TMsDataBase*>(GetDatabase());
  // Partition schemes are searched only where the database supports them; a name not found there
  // is looked up among the filegroups.
  if (database && database->SupportsPartitioning())
    if (TMetaObject* scheme = FindIn(database->GetPartitionSchemes(), name)) return scheme;
  return TMsDataspaceProperty::ResolveObject(name);
}

void TMsDataspaceWithPartitioningProperty::ResetValues() {
  TMsDataspaceProperty::ResetValues();
  FPartitionColumn.clear();
}

// ---------------------------------------------------------------------------------------------------
// Property sets

TMsDataSpaceOwnerProperties::TMsDataSpaceOwnerProperties(TVGObject* parent)
    : TCustomMetaObjectProperties(parent) {}

// The kind is chosen once, so the set must be able to reach its database while it is being
// constructed; without one the plain kind is made. Derived constructors have to call this, because
// the accessors use FDataSpace without a null check.
void TMsDataSpaceOwnerProperties::MakeDataSpace(const QString& nameColumn) {
  auto* database = dynamic_cast<TMsDataBase*>(GetDatabase());
  const bool partitioning = database && database->SupportsPartitioning();
  FDataSpace = static_cast<TMsDataspaceProperty*>(AddProperty(
      partitioning ? TMsDataspaceWithPartitioningProperty::ClassRef() : TMsDataspaceProperty::ClassRef()));
  FDataSpace->SetNameColumn(nameColumn);
}

TMsTableProperties::TMsTableProperties(TVGObject* parent) : TMsDataSpaceOwnerProperties(parent) {
  MakeDataSpace(QStringLiteral("groupname"));
}

TMsIndexProperties::TMsIndexProperties(TVGObject* parent) : TMsDataSpaceOwnerProperties(parent) {
  MakeDataSpace(QStringLiteral("group_name"));
}

// ---------------------------------------------------------------------------------------------------
// Data compression

namespace {

void AddCompressionStates(TSimpleMetaEnum* mode) {
  mode->AddState(TCompressionMode::cmNone, LocalizeText(QStringLiteral("langNone"), QStringLiteral("None")),
                 QStringLiteral("NONE"));
  mode->AddState(TCompressionMode::cmRow, LocalizeText(QStringLiteral("langRow"), QStringLiteral("Row")),
                 QStringLiteral("ROW"));
  mode->AddState(TCompressionMode::cmPage, LocalizeText(QStringLiteral("langPage"), QStringLiteral("Page")),
                 QStringLiteral("PAGE"));
}

const char* ModeSQL(int mode) {
  switch (mode) {
    case TCompressionMode::cmNone:
      return "NONE";
    case TCompressionMode::cmRow:
      return "ROW";
    case TCompressionMode::cmPage:
      return "PAGE";
    // MIXED is no value the server accepts. MsCompressionClause deals with cmMixed before it calls
    // Option, and callers must pass only the known modes.
    default:
      return "MIXED";
  }
}

// True for an empty list, which the callers have to allow for.
bool AllAre(const std::vector<int>& modes, int mode) {
  return std::all_of(modes.begin(), modes.end(), [mode](int each) { return each == mode; });
}

// The position in the list stands for the partition number: modes 0,1,1 searched for cmRow give 2
// and 3. The list must therefore be in partition order with none left out.
std::vector<int> NumbersOf(const std::vector<int>& modes, int mode) {
  std::vector<int> numbers;
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i] == mode) numbers.push_back(int(i) + 1);
  return numbers;
}

QString Option(int mode) {
  return QStringLiteral("DATA_COMPRESSION = %1").arg(QLatin1String(ModeSQL(mode)));
}

}  // namespace

void TCompressionMode::FillStates() {
  AddCompressionStates(this);
}

void TObjectCompressionMode::FillStates() {
  AddState(cmMixed, LocalizeText(QStringLiteral("langMixed"), QStringLiteral("Mixed")),
           QStringLiteral("MIXED"));
  AddCompressionStates(this);
}

// Numbers must be ascending. For 1,2,3,6,8,9 the inner loop stretches the first run to 3, 6 stands
// alone, and the result is "1 TO 3,6,8 TO 9".
QString MsFormatPartitionRanges(const std::vector<int>& numbers) {
  QStringList parts;
  for (size_t i = 0; i < numbers.size();) {
    size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    parts << (last > i ? QStringLiteral("%1 TO %2").arg(numbers[i]).arg(numbers[last])
                       : QString::number(numbers[i]));
    i = last + 1;
  }
  return parts.join(u',');
}

// Unless the object mode is mixed it alone decides and the partitions' modes are ignored. Mixed
// with modes 1,1,2,0,1 gives ROW on partitions (1 TO 2,5) and PAGE on (3); a rebuild adds NONE on
// (4).
QString MsCompressionClause(int objectMode, const std::vector<int>& modes, bool rebuild) {
  if (objectMode != TCompressionMode::cmMixed) {
    // A new object is uncompressed by default and needs no option, but a rebuild must say NONE to
    // take existing compression off.
    if (!rebuild && objectMode == TCompressionMode::cmNone) return {};
    return Option(objectMode);
  }
  // Must precede the AllAre tests: they hold for an empty list, and the first would answer ROW.
  if (modes.empty()) return rebuild ? Option(TCompressionMode::cmNone) : QString();
  for (int mode : {TCompressionMode::cmRow, TCompressionMode::cmPage})
    if (AllAre(modes, mode)) return Option(mode);
  // For a new object this case falls through to the loop, finds no ROW or PAGE partitions and ends
  // as empty text.
  if (rebuild && AllAre(modes, TCompressionMode::cmNone)) return Option(TCompressionMode::cmNone);
  QStringList parts;
  std::vector<int> order = {TCompressionMode::cmRow, TCompressionMode::cmPage};
  // A new object's partitions are uncompressed unless named; a rebuild names them all.
  if (rebuild) order.push_back(TCompressionMode::cmNone);
  for (int mode : order) {
    const QString ranges = MsFormatPartitionRanges(NumbersOf(modes, mode));
    // A mode that no partition uses is left out, since an empty ON PARTITIONS list is not valid
    // SQL.
    if (!ranges.isEmpty()) parts << Option(mode) + QStringLiteral("\r\n  ON PARTITIONS (%1)").arg(ranges);
  }
  return parts.join(QStringLiteral(",\r\n"));
}

// Defined here because the list class is declared only after this one in the header.
TVGObjectClass TMsTablePartitionFileGroup::TClassMethods::GetOwnerClass() const {
  return TMsTablePartitionFileGroups::ClassRef();
}

// A partition gets the plain kind of data space: it lies in one filegroup and has no partitioning
// column of its own.
TMsTablePartitionFileGroup::TMsTablePartitionFileGroup(TVGObject* parent)
    : TSimpleMetaObject(parent),
      FCompression(MakeOwned<TCompressionMode>(this)),
      FDataspace(MakeOwned<TMsDataspaceProperty>(this)) {
  FCompression->SetValue(TCompressionMode::cmNone);
}

TMsTablePartitionFileGroup::~TMsTablePartitionFileGroup() = default;

void TMsTablePartitionFileGroup::LoadFromQuery(TEngQuery* query, int flags) {
  TSimpleMetaObject::LoadFromQuery(query, flags);
  // Built after the base load so that it carries the name just read.
  const QString what = QStringLiteral("partition \"%1\"").arg(GetName());
  FPartitionNumber = MsStorageRowInt(query, QStringLiteral("partition_number"), what, 1);
  const int mode = MsStorageRowInt(query, QStringLiteral("data_compression_mode"), what, 0);
  // Checked before the value is stored, so that a mode outside 0 to 2 never reaches ModeSQL, where
  // it would be written as MIXED.
  if (mode < TCompressionMode::cmNone || mode > TCompressionMode::cmPage)
    throw EDatabaseError(
        QStringLiteral("Partition %1 has the compression %2, which the program does not know.")
            .arg(FPartitionNumber)
            .arg(mode));
  FCompression->SetValue(mode);
  // Makes the loaded mode the baseline that IsModified compares with; setting a changed mode back
  // to it makes the compression count as unmodified again.
  FCompression->SaveOriginalValues();
  FDataspace->LoadFromQuery(query, flags);
}

bool TMsTablePartitionFileGroup::IsModified() {
  return FCompression->GetValue() != FCompression->GetSavedIndex() || TSimpleMetaObject::IsModified();
}

void TMsTablePartitionFileGroup::Assign(TObject* source) {
  TSimpleMetaObject::Assign(source);
  auto* other = dynamic_cast<TMsTablePartitionFileGroup*>(source);
  if (!other || other == this) return;
  FPartitionNumber = other->FPartitionNumber;
  // Only the current mode is copied, not the saved one, so taking over a different mode shows as
  // an edit of this partition.
  FCompression->SetValue(other->FCompression->GetValue());
  FDataspace->Assign(other->FDataspace.get());
}

TMsTablePartitionFileGroups::TMsTablePartitionFileGroups(TVGObject* parent)
    : TSimpleMetaObjectList(parent), FObjectCompression(MakeOwned<TObjectCompressionMode>(this)) {
  SetItemClass(TMsTablePartitionFileGroup::ClassRef());
  SetVisible(false);
  FObjectCompression->SetValue(TCompressionMode::cmNone);
  FObjectCompression->SaveOriginalValues();
}

TMsTablePartitionFileGroups::~TMsTablePartitionFileGroups() = default;

// Items of another class are skipped, which would shift the numbers NumbersOf derives from the
// positions.
std::vector<int> TMsTablePartitionFileGroups::GetPartitionModes() {
  std::vector<int> modes;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* item = dynamic_cast<TMsTablePartitionFileGroup*>(GetItem(i)))
      modes.push_back(item->GetCompression()->GetValue());
  return modes;
}

void TMsTablePartitionFileGroups::GetPartitionsWithCompression(int mode, std::vector<int>& numbers) {
  numbers = NumbersOf(GetPartitionModes(), mode);
}

// An empty list gives None, because None is tried first and AllAre holds for no items. Modes 1,1
// give Row; 0,1 match no single mode and stay Mixed.
void TMsTablePartitionFileGroups::UpdateObjectCompression() {
  const std::vector<int> modes = GetPartitionModes();
  int mode = TCompressionMode::cmMixed;
  for (int each : {TCompressionMode::cmNone, TCompressionMode::cmRow, TCompressionMode::cmPage})
    if (AllAre(modes, each)) {
      mode = each;
      break;
    }
  FObjectCompression->SetValue(mode);
  // The mode is derived, not edited, so it becomes the new baseline. A pending edit of the whole's
  // mode is overwritten by this.
  FObjectCompression->SaveOriginalValues();
}

void TMsTablePartitionFileGroups::GetJoinedDefinitions(QString& text) {
  text = MsCompressionClause(FObjectCompression->GetValue(), GetPartitionModes(), false);
}

void TMsTablePartitionFileGroups::GetRebuildCompressionClause(QString& text) {
  // With the whole at Row or Page, differing partitions are not written; it has to be Mixed for
  // them to appear one by one.
  text = MsCompressionClause(FObjectCompression->GetValue(), GetPartitionModes(), true);
}

bool TMsTablePartitionFileGroups::IsModified() {
  // An edit of the whole's mode changes none of the items, so it is tested separately.
  return FObjectCompression->GetValue() != FObjectCompression->GetSavedIndex() ||
         TSimpleMetaObjectList::IsModified();
}

// An index qualifies whether new or not, a table only while it is new. A list without a parent
// gives false.
bool TMsTablePartitionFileGroups::IsOwnerIndexOrNewTable() {
  auto* owner = dynamic_cast<TMetaObject*>(GetParent());
  if (dynamic_cast<TMetaIndex*>(owner)) return true;
  auto* table = dynamic_cast<TMetaTable*>(owner);
  return table && table->IsNew();
}
