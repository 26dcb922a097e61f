#pragma once
// The dataset: a list of typed fields over records, with a current record, browse, edit and insert
// modes, and records that a subclass supplies one at a time.
//
// A dataset either holds its records itself (a work table: fields are created before opening, rows
// are appended and posted), or reads them from a source through FetchRecord (the engine datasets
// do; rows are fetched as navigation reaches them). A unidirectional dataset keeps only the current
// record, so a forward pass over any number of rows holds one row at a time.
//
// Fields are created before opening (persistent fields, kept across Close) or, when a dataset opens
// without any, from its field definitions (default fields, freed at Close). Record values are kept
// in field order.
//
// Events let an owner follow the dataset: the Before* events run before the change and abort it by
// raising (the dataset stays as it was), the After* events after it. AfterScroll follows every move
// that changes the current record (opening, navigation, insert, cancel of an insert, delete). The
// events fire whether or not the controls are disabled; only views ignore changes while they are.

#include "uCoreObject.h"
#include "uDataFields.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum TDataSetState { dsInactive = 0, dsBrowse = 1, dsEdit = 2, dsInsert = 3 };

// A column as a source describes it before its field exists.
struct TFieldDef {
  QString Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  int Precision = 0;
  bool Required = false;
};

class TDataSet : public TCoreObject {
  VG_CLASS(TDataSet, TCoreObject)
 public:
  TDataSet();
  ~TDataSet() override;
  void BeforeDestruction() override;

  // --- Fields
  int FieldCount() const { return int(FFields.size()); }
  TField* Fields(int index) const;
  // Compared without regard to case; null when there is none.
  TField* FindField(const QString& name) const;
  // Raises EDatabaseError "Field '<name>' not found".
  TField* FieldByName(const QString& name) const;
  // The field's position; -1 for a field of another dataset or none. Each field knows its own,
  // so this costs no search.
  int IndexOfField(const TField* field) const;
  void GetFieldNames(QStringList& names) const;
  // Takes the field over, appends it and attaches it to this dataset; only while the dataset is
  // closed (EDatabaseError otherwise). A field of another dataset raises EDatabaseError too.
  TField* AddField(std::unique_ptr<TField> field);
  // Detaches and frees a field; only while closed.
  void RemoveField(TField* field);
  std::vector<TFieldDef>& FieldDefs() { return FFieldDefs; }
  const std::vector<TFieldDef>& FieldDefs() const { return FFieldDefs; }

  // --- Opening and closing
  void Open();
  // Cancels pending changes, forgets the records and frees the default fields.
  void Close();
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool value) { value ? Open() : Close(); }
  TDataSetState State() const { return FState; }

  // --- Navigation. Moving posts the record being edited first.
  void First();
  void Next();
  // A unidirectional dataset raises EDatabaseError for Prior, and for First once it has left its
  // first record.
  void Prior();
  // Reads all remaining records.
  void Last();
  // Eof: Next found no further record (or the dataset is empty); Bof: on the first record after
  // opening or First, or Prior found no earlier record.
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  // The 1-based number of the current record; 0 when there is none.
  int RecNo() const;
  // The records read so far (all of them once the source is exhausted: after Last, or when Eof).
  virtual int RecordCount() const;
  bool IsEmpty() const;
  // Reads every record that the source still has.
  void FetchAll();
  // Makes the record of the 1-based number current (posting first), reading up to it; a number
  // beyond the records goes to the last one.
  void SetRecNo(int recNo);

  // --- Reading rows into a reader's own records (the comparer's read-ahead). A unidirectional
  // dataset only (EDatabaseError otherwise), in browse mode (a record being edited is posted first).
  // Reads the next record of the source straight into record (sized to the field count; its storage
  // written over as FetchRecord writes the dataset's own), without making it current: the current
  // record stays as it was, and a later Next reads the row after those read here. False at the
  // source's end, where the dataset is then at its end (Eof). An error of the source raises.
  bool ReadRecordInto(TDataRecord& record);

  // --- Random access for views, without moving the current record (not for unidirectional
  // datasets: EDatabaseError). Record indexes are 0-based over the records read so far.
  // Reads records until the index exists; false when the source has fewer.
  bool FetchUpTo(int index);
  bool AllFetched() const { return FFetchedAll; }
  // The stored record at the index (EListError outside the records read).
  const TDataRecord& RecordAt(int index) const;
  // The index of the current record; -1 when there is none.
  int CurrentIndex() const { return FCurrent; }
  // Where the record being edited or inserted goes; -1 in browse mode.
  int EditIndex() const;
  bool GetUniDirectional() const { return FUniDirectional; }
  // Only while closed.
  void SetUniDirectional(bool value);

  // --- Editing
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  // Records can be changed: not read-only and the dataset supports it.
  virtual bool CanModify() const { return !FReadOnly; }
  void Edit();
  // A new record before the current one (at the end when the dataset is empty).
  void Insert();
  // A new record after the last one.
  void Append();
  // Checks required fields ("Field '<name>' must have a value"), hands the record to InternalPost
  // and keeps it; the dataset returns to browse mode.
  void Post();
  void Cancel();
  void Delete();
  // The current record's values (in edit and insert mode, the record being edited).
  TDataRecord CurrentValues() const;

  // --- Values, for the fields
  QVariant GetFieldValue(const TField* field) const { return FieldValueRef(field); }
  // The value where it lies, without a copy; valid until the dataset moves, changes or closes.
  const QVariant& FieldValueRef(const TField* field) const;
  // Only in edit and insert mode, on a field that can be modified.
  void SetFieldValue(const TField* field, const QVariant& value);

  // --- Views. While the controls are disabled (the calls nest), views bound to the dataset leave
  // it alone instead of following each change; EnableControls closes one DisableControls.
  void DisableControls() { ++FDisableCount; }
  void EnableControls() {
    if (FDisableCount > 0) --FDisableCount;
  }
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // The parameters of the statement behind the dataset; null when it has none.
  virtual TParams* GetParams() { return nullptr; }

  // --- Events
  using TDataSetNotifyEvent = std::function<void(TDataSet*)>;
  TDataSetNotifyEvent BeforePost;
  TDataSetNotifyEvent AfterPost;
  TDataSetNotifyEvent BeforeDelete;
  TDataSetNotifyEvent AfterDelete;
  TDataSetNotifyEvent AfterScroll;
  TDataSetNotifyEvent AfterInsert;
  TDataSetNotifyEvent AfterCancel;
  TDataSetNotifyEvent AfterOpen;
  TDataSetNotifyEvent BeforeClose;

 protected:
  // Prepares the source and fills the field definitions when the dataset creates its own fields.
  virtual void InternalOpen() {}
  virtual void InternalClose() {}
  // Reads the next record of the source into record (sized to the field count); false at its end.
  // A unidirectional dataset hands in an earlier record, whose storage the source may write over:
  // every slot is written, NULL where the source has no value.
  virtual bool FetchRecord(TDataRecord& record);
  // Stores a posted record in the source (nothing for a dataset that holds its records itself).
  // The source may put into the record the values as it stored them (a number kept in another
  // form than typed), so that the record kept matches the source.
  virtual void InternalPost(TDataRecord& record, bool inserting);
  virtual void InternalDelete(const TDataRecord& record);
  // The class of a default field; DefaultFieldClass by the definition's data type.
  virtual TFieldClass GetFieldClass(const TFieldDef& def) const;
  // Called after the default fields were made; a subclass may adjust them.
  virtual void AfterCreateFields() {}

  void CheckActive() const;
  void CheckInactive() const;
  void CheckBrowseMode();
  [[noreturn]] void RaiseUniDirectional() const;

 private:
  bool FetchNext();
  void CreateDefaultFields();
  void FreeDefaultFields();
  // Tells every field its position after fields were taken out.
  void NumberFields();
  const TDataRecord* CurrentRecord() const;
  void Fire(const TDataSetNotifyEvent& event) {
    if (event) event(this);
  }
  // Where the current record is, to tell whether a move changed it.
  int Position() const { return FCurrent < 0 ? -1 : FPassed + FCurrent; }
  void ScrolledFrom(int position) {
    if (Position() != position) Fire(AfterScroll);
  }

  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<bool> FDefaultField;
  int FDisableCount = 0;
  std::vector<TFieldDef> FFieldDefs;
  std::vector<TDataRecord> FRecords;
  // Unidirectional: the record before the current one, whose storage the next record is read into.
  TDataRecord FSpareRecord;
  TDataRecord FEditRecord;
  TDataSetState FState = dsInactive;
  int FCurrent = -1;   // index in FRecords
  int FPassed = 0;     // records a unidirectional dataset has left behind
  int FInsertAt = -1;  // where an inserted record goes
  bool FEof = true;
  bool FBof = true;
  bool FFetchedAll = false;
  bool FUniDirectional = false;
  bool FReadOnly = false;
};
