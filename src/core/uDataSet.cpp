/*
 * Keeps the records of a data source in memory and moves a current position over them, reading
 * rows only as they are needed. Subclasses supply rows through FetchRecord and handle the source
 * in InternalOpen, InternalClose, InternalPost and InternalDelete. A normal dataset caches the
 * rows it has read in FRecords, whereas a unidirectional one holds a single row and counts the
 * earlier ones in FPassed. Edits go to FEditRecord and reach FRecords only in Post. Fields can be
 * added or removed only while the dataset is closed, which keeps records and fields the same
 * length.
 */
#include "uDataSet.h"

#include <algorithm>

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // The subclass part is already gone here, so virtual calls no longer reach its overrides. A
  // subclass that holds a source has to be closed before this point.
  TDataSet::BeforeDestruction();
}

void TDataSet::BeforeDestruction() {
  // Subclasses release their sources in InternalClose, which must run while they are whole.
  if (Active()) Close();
  TCoreObject::BeforeDestruction();
}

// --- Fields

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) RaiseListIndexError(index);
  return FFields[size_t(index)].get();
}

// Searches in field order and ignores case, so with duplicate names the first one wins.
TField* TDataSet::FindField(const QString& name) const {
  for (const auto& field : FFields)
    if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) return field.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* field = FindField(name);
  if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  return field;
}

int TDataSet::IndexOfField(const TField* field) const {
  // Relies on the stored FIndex instead of searching, so the fields must be renumbered whenever
  // one is erased. Null and fields of another dataset give -1.
  return field && field->FDataSet == this ? field->FIndex : -1;
}

void TDataSet::NumberFields() {
  for (size_t i = 0; i < FFields.size(); ++i) FFields[i]->FIndex = int(i);
}

void TDataSet::GetFieldNames(QStringList& names) const {
  names.clear();
  for (const auto& field : FFields) names.append(field->FieldName());
}

// Takes ownership and returns a pointer that stays valid until the field is removed, since growing
// the list moves only the owning pointers. The false flag in FDefaultField, kept parallel to
// FFields, lets the field survive Close.
TField* TDataSet::AddField(std::unique_ptr<TField> field) {
  VG_ASSERT(field, "AddField: no field");
  CheckInactive();
  if (field->FDataSet && field->FDataSet != this)
    throw EDatabaseError(QStringLiteral("Field '%1' belongs to another dataset").arg(field->FieldName()));
  field->FDataSet = this;
  field->FIndex = FieldCount();
  FFields.push_back(std::move(field));
  FDefaultField.push_back(false);
  return FFields.back().get();
}

void TDataSet::RemoveField(TField* field) {
  CheckInactive();
  const int index = IndexOfField(field);
  if (index < 0) return;
  // Destroys the field, so the caller's pointer is dead afterwards. Removing B from A, B, C leaves
  // C with index 2 until NumberFields makes it 1.
  FFields.erase(FFields.begin() + index);
  FDefaultField.erase(FDefaultField.begin() + index);
  NumberFields();
}

void TDataSet::CreateDefaultFields() {
  for (const TFieldDef& def : FFieldDefs) {
    std::unique_ptr<TField> field(GetFieldClass(def).Create());
    field->SetFieldName(def.Name);
    // A size or precision of 0 in the definition leaves the value the field class starts with.
    if (def.Size > 0) field->SetSize(def.Size);
    if (def.Precision > 0) field->SetPrecision(def.Precision);
    field->SetRequired(def.Required);
    field->FDataSet = this;
    field->FIndex = FieldCount();
    FFields.push_back(std::move(field));
    FDefaultField.push_back(true);
  }
  AfterCreateFields();
}

void TDataSet::FreeDefaultFields() {
  // Runs backwards so that an erase shifts only entries already visited.
  for (size_t i = FFields.size(); i-- > 0;) {
    if (!FDefaultField[i]) continue;
    FFields.erase(FFields.begin() + qsizetype(i));
    FDefaultField.erase(FDefaultField.begin() + qsizetype(i));
  }
  NumberFields();
}

TFieldClass TDataSet::GetFieldClass(const TFieldDef& def) const {
  return DefaultFieldClass(def.DataType);
}

// --- Opening and closing

void TDataSet::Open() {
  if (Active()) return;
  FRecords.clear();
  FSpareRecord.clear();
  FEditRecord.clear();
  FCurrent = -1;
  FPassed = 0;
  FFetchedAll = false;
  try {
    // The order matters: default fields are built from FFieldDefs, which must be filled by the
    // time InternalOpen returns, and FetchNext sizes each record by the number of fields.
    InternalOpen();
    if (FFields.empty()) CreateDefaultFields();
    FState = dsBrowse;
    FetchNext();
    FCurrent = FRecords.empty() ? -1 : 0;
    FBof = true;
    FEof = FRecords.empty();
  } catch (...) {
    FState = dsInactive;
    FreeDefaultFields();
    FRecords.clear();
    // Runs even when InternalOpen itself threw, so a subclass's InternalClose must cope with a
    // source that is only partly open.
    InternalClose();
    throw;
  }
  // Fired outside the try block, so an exception from a handler leaves the dataset open.
  Fire(AfterOpen);
  Fire(AfterScroll);
}

void TDataSet::Close() {
  if (!Active()) return;
  // Handlers still see the current record and any edit in progress. That edit is then dropped, not
  // posted.
  Fire(BeforeClose);
  FState = dsInactive;
  FEditRecord.clear();
  FRecords.clear();
  FSpareRecord.clear();
  FCurrent = -1;
  FEof = FBof = true;
  // The source goes first: its cursor may refer to nothing of the fields, but the fields may be
  // what a subclass reads while closing.
  InternalClose();
  FreeDefaultFields();
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckInactive() const {
  if (Active()) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Moving away from a record therefore saves it. If Post throws, the caller stops before it moves
  // and the edit stays open.
  if (FState == dsEdit || FState == dsInsert) Post();
}

void TDataSet::RaiseUniDirectional() const {
  throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
}

// --- Reading records

bool TDataSet::FetchRecord(TDataRecord&) {
  // Without an override the source reads as empty.
  return false;
}

bool TDataSet::FetchNext() {
  // Once the source has reported its end it is not asked again until the next Open.
  if (FFetchedAll) return false;
  // The first row of a unidirectional dataset takes the ordinary path below, as there is nothing
  // to swap with yet. After the third row FPassed is 2 and one record is held.
  if (FUniDirectional && !FRecords.empty()) {
    // One record is held: the next is read into the spare and swapped in, so the current record
    // stays whole when the read fails and no record is allocated per row.
    FSpareRecord.resize(FFields.size());
    if (!FetchRecord(FSpareRecord)) {
      FFetchedAll = true;
      return false;
    }
    // FetchRecord may have changed the length; this restores one value per field, which code
    // indexing records by field relies on.
    FSpareRecord.resize(FFields.size());
    FRecords.front().swap(FSpareRecord);
    ++FPassed;
    return true;
  }
  TDataRecord record(FFields.size());
  if (!FetchRecord(record)) {
    FFetchedAll = true;
    return false;
  }
  record.resize(FFields.size());
  FRecords.push_back(std::move(record));
  return true;
}

// Hands the next row straight to the caller without making it current; the held record stays as it
// is. FPassed still counts the row, so after two calls from row 1 RecNo is 3.
bool TDataSet::ReadRecordInto(TDataRecord& record) {
  CheckBrowseMode();
  if (!FUniDirectional)
    throw EDatabaseError(QStringLiteral("Reading rows past the current record needs a unidirectional dataset"));
  if (FFetchedAll) {
    FEof = true;
    return false;
  }
  record.resize(FFields.size());
  if (!FetchRecord(record)) {
    FFetchedAll = true;
    FEof = true;
    return false;
  }
  record.resize(FFields.size());
  ++FPassed;
  return true;
}

void TDataSet::FetchAll() {
  CheckActive();
  if (FUniDirectional) RaiseUniDirectional();
  while (FetchNext()) {
  }
}

const TDataRecord* TDataSet::CurrentRecord() const {
  if (FState == dsEdit || FState == dsInsert) return &FEditRecord;
  if (FCurrent < 0 || FCurrent >= int(FRecords.size())) return nullptr;
  return &FRecords[size_t(FCurrent)];
}

TDataRecord TDataSet::CurrentValues() const {
  const TDataRecord* record = CurrentRecord();
  // With no current record the result is a row of null values, one per field, so callers can index
  // it without a check.
  return record ? *record : TDataRecord(FFields.size());
}

// --- Navigation

void TDataSet::First() {
  CheckBrowseMode();
  // Taken after CheckBrowseMode, because posting a pending insert changes FCurrent.
  const int from = Position();
  if (FUniDirectional) {
    // The first row can be returned to only while it is still the one held.
    if (FPassed > 0) RaiseUniDirectional();
  } else if (FRecords.empty()) {
    FetchNext();
  }
  FCurrent = FRecords.empty() ? -1 : 0;
  FBof = true;
  FEof = FRecords.empty();
  ScrolledFrom(from);
}

void TDataSet::Next() {
  CheckBrowseMode();
  const int from = Position();
  if (FUniDirectional) {
    if (FEof) return;
    if (FetchNext()) {
      FCurrent = 0;
      FBof = false;
    } else {
      FEof = true;
    }
  } else if (FCurrent + 1 < int(FRecords.size()) || FetchNext()) {
    ++FCurrent;
    FBof = false;
  } else {
    FEof = true;
  }
  ScrolledFrom(from);
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (FUniDirectional) RaiseUniDirectional();
  const int from = Position();
  if (FCurrent > 0) {
    --FCurrent;
    FEof = false;
  } else {
    FBof = true;
  }
  ScrolledFrom(from);
}

void TDataSet::Last() {
  CheckBrowseMode();
  const int from = Position();
  while (FetchNext()) {
  }
  // A unidirectional dataset has read through to the end by now and holds just the final row, at
  // index 0.
  FCurrent = FUniDirectional ? (FRecords.empty() ? -1 : 0) : int(FRecords.size()) - 1;
  FEof = true;
  FBof = FRecords.empty();
  ScrolledFrom(from);
}

void TDataSet::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (FUniDirectional) RaiseUniDirectional();
  const int from = Position();
  // Numbers count from 1 and are clamped: with 20 rows, 0 goes to row 1 and 50 to row 20. An empty
  // dataset keeps its position.
  if (recNo < 1) recNo = 1;
  FetchUpTo(recNo - 1);
  if (FRecords.empty()) return;
  FCurrent = std::min(recNo, int(FRecords.size())) - 1;
  FBof = FCurrent == 0;
  FEof = false;
  ScrolledFrom(from);
}

bool TDataSet::FetchUpTo(int index) {
  CheckActive();
  if (FUniDirectional) RaiseUniDirectional();
  // Loads just enough rows: index 4 with three loaded fetches two more. A negative index loads
  // nothing and gives false.
  while (index >= int(FRecords.size()))
    if (!FetchNext()) return false;
  return index >= 0;
}

// Does not fetch; rows not yet loaded count as out of range, so call FetchUpTo first.
const TDataRecord& TDataSet::RecordAt(int index) const {
  if (FUniDirectional) RaiseUniDirectional();
  if (index < 0 || index >= int(FRecords.size())) RaiseListIndexError(index);
  return FRecords[size_t(index)];
}

int TDataSet::EditIndex() const {
  if (FState == dsInsert) return FInsertAt;
  if (FState == dsEdit) return FCurrent;
  return -1;
}

int TDataSet::RecNo() const {
  if (FState == dsInsert) return 0;
  if (FCurrent < 0) return 0;
  // For a unidirectional dataset FCurrent is 0 on the held row, so five passed rows make it row 6.
  return FPassed + FCurrent + 1;
}

int TDataSet::RecordCount() const {
  // Counts the rows read so far, which is the full total only once the source is exhausted.
  return FPassed + int(FRecords.size());
}

bool TDataSet::IsEmpty() const {
  return FRecords.empty() && FPassed == 0;
}

void TDataSet::SetUniDirectional(bool value) {
  // FRecords is a cache in one mode and a one-row window in the other, so the mode cannot change
  // while rows are held.
  CheckInactive();
  FUniDirectional = value;
}

// --- Editing

void TDataSet::Edit() {
  CheckActive();
  if (FState == dsEdit || FState == dsInsert) return;
  if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  // With no record to edit, editing starts a new one.
  if (FCurrent < 0) {
    Append();
    return;
  }
  // Works on a copy, so Cancel only has to drop it.
  FEditRecord = FRecords[size_t(FCurrent)];
  FState = dsEdit;
}

void TDataSet::Insert() {
  CheckBrowseMode();
  if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  // The new record goes before the current one, or at the end if there is none. FCurrent stays put
  // until Post, so Cancel returns to the same record.
  FInsertAt = FCurrent < 0 ? int(FRecords.size()) : FCurrent;
  FEditRecord = TDataRecord(FFields.size());
  FState = dsInsert;
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::Append() {
  CheckBrowseMode();
  if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  // All rows are loaded first so that the new one lands behind the last row of the source. A
  // unidirectional dataset skips this, since reading on would replace the held row.
  if (!FUniDirectional) {
    while (FetchNext()) {
    }
  }
  FInsertAt = int(FRecords.size());
  FEditRecord = TDataRecord(FFields.size());
  FState = dsInsert;
  Fire(AfterInsert);
  Fire(AfterScroll);
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  Fire(BeforePost);
  // A BeforePost handler may have cancelled the edit.
  if (FState != dsEdit && FState != dsInsert) return;
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i]->Required() && FEditRecord[i].isNull())
      throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(FFields[i]->FieldName()));
  const bool inserting = FState == dsInsert;
  // The source is written before the cache. If this or the check above throws, the dataset stays
  // in edit or insert state with its values intact. The record is passed by reference, so an
  // override can change values before they are cached.
  InternalPost(FEditRecord, inserting);
  if (inserting) {
    if (FUniDirectional) {
      // The new record replaces the held one, which then counts as passed: with four passed and
      // one held, FPassed becomes 5 and RecNo 6.
      FPassed += FRecords.empty() ? 0 : 1;
      FRecords.assign(1, std::move(FEditRecord));
      FCurrent = 0;
    } else {
      FRecords.insert(FRecords.begin() + FInsertAt, std::move(FEditRecord));
      FCurrent = FInsertAt;
    }
  } else {
    FRecords[size_t(FCurrent)] = std::move(FEditRecord);
  }
  FEditRecord.clear();
  FState = dsBrowse;
  FEof = FBof = false;
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  const bool inserting = FState == dsInsert;
  FEditRecord.clear();
  FState = dsBrowse;
  Fire(AfterCancel);
  // The view goes back from the blank new record to the earlier one, which counts as a scroll;
  // cancelling an edit stays on the same record.
  if (inserting) Fire(AfterScroll);
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting the record being inserted discards it; the record that was current before stays.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FCurrent < 0) throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
  if (!CanModify()) throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
  Fire(BeforeDelete);
  FEditRecord.clear();
  FState = dsBrowse;
  InternalDelete(FRecords[size_t(FCurrent)]);
  FRecords.erase(FRecords.begin() + FCurrent);
  // After the erase FCurrent already points at the following row. If the last loaded row went, the
  // next is fetched, otherwise the position steps back: from index 2 to 1, or to -1 when nothing
  // is left.
  if (FCurrent >= int(FRecords.size()) && !FetchNext()) FCurrent = int(FRecords.size()) - 1;
  FEof = FRecords.empty();
  Fire(AfterDelete);
  Fire(AfterScroll);
}

// By default posts and deletes change only the records in memory; subclasses override these to
// write to the source.
void TDataSet::InternalPost(TDataRecord&, bool) {}

void TDataSet::InternalDelete(const TDataRecord&) {}

// --- Values

const QVariant& TDataSet::FieldValueRef(const TField* field) const {
  // Readers call this for every value of every row: the field's own index, no search.
  const TDataRecord* record;
  // During an edit readers see the unposted values. The result refers into the record itself, so
  // copy it before moving or changing the dataset.
  if (FState == dsEdit || FState == dsInsert)
    record = &FEditRecord;
  else if (FCurrent >= 0 && size_t(FCurrent) < FRecords.size())
    record = &FRecords[size_t(FCurrent)];
  else
    return NullFieldValue();
  const int index = IndexOfField(field);
  return index >= 0 && size_t(index) < record->size() ? (*record)[size_t(index)] : NullFieldValue();
}

void TDataSet::SetFieldValue(const TField* field, const QVariant& value) {
  const int index = IndexOfField(field);
  VG_ASSERT(index >= 0, "SetFieldValue: field of another dataset");
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
  if (field->ReadOnly())
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
  // Only the edit copy changes, and the value is stored without conversion. Required fields are
  // checked later, in Post.
  FEditRecord[size_t(index)] = value;
}
