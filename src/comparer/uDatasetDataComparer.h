#pragma once
// The sorted-merge comparer: walks the source and target result sets of one pair, both ordered by
// the same key columns in the key comparer's order, in one forward pass, and classifies every row
// as source-only, target-only, different or identical, appending it to the matching row set.
//
// Contract:
// - Both datasets are open and positioned on their first rows; the comparer only moves them
//   forward (Next) and holds nothing but the current row of each side and the previous key of
//   each side (and, reading ahead, a few batches of the target's next rows).
// - Each side's key must go strictly up: a key that orders before the previous one of the same
//   side (a server that sorted differently) fails the pair with EKeyOrderError naming the pair,
//   the side and both keys; a key equal to the previous one (duplicate keys: a view, a table
//   keyed by hand) fails it with EKeyOrderError naming the pair, the side and the key. No row is
//   classified on a broken order. Rows classified before stay in their sets.
// - A key column that is text on one side and a number or a date-time on the other fails the pair
//   with EKeyKindError naming the pair, the column and both kinds, before any row is read: each
//   server orders it by its own kind, so the two orders differ ('10' before '9' against 9 before
//   10) and the merge would take equal rows for missing ones.
// - Keys compare through the key comparer, values through FieldValuesEqual with the trim and case
//   options (uFieldValuesComparer). A single-precision column (SetSinglePrecision) compares as the
//   single-precision values it rounds to, as a key too: the merge matches and orders the two sides
//   by those, while each side's own order (duplicates included) is checked on its full values.
// - Stored columns: the key columns in key order, then the value columns in mapping order, each
//   under its target name; the different set takes "VG_SOURCE_" and "VG_TARGET_" + target name.
//   Every appended row is ticked in (the inclusion column true). Values are stored as read.
// - Set-up errors (key counts, missing fields, key target mapped again, target mapped twice) are
//   raised before any row is read; errors of the datasets and the sets propagate unchanged.
// - OnProgress is called once per classified row; a handler that sets stop ends the merge after
//   that row.
//
// Threads: one comparer runs on one thread; the datasets and sets are used only by it meanwhile.
// With read-ahead on (the default), Compare reads the target dataset on a thread of its own, and
// the source on another where the process may use at least three cores (else on the caller's
// thread), each into a bounded queue of row batches while the merge runs on the caller's thread:
// so the comparison waits for the slower read, not for both. Batches and queues are bounded in
// bytes as well as in rows (ReadAheadBytesBound), so rows of documents or LOBs take no more memory
// than narrow ones: a single row larger than a batch's budget travels alone. A side's end and its errors
// reach the merge exactly where a plain read meets them, and Compare returns (also by a stop or an error)
// only after those threads have ended. A dataset read ahead must not be watched by anything else
// meanwhile (its scroll events fire on its thread), and it has read further than the last
// classified row when the merge stops early. With write-behind on (the default), the
// classified rows are written into their sets on another thread, in order, while the merge goes
// on: the sets are that thread's until Compare returns (which waits for every row handed over);
// an error of a set fails Compare with that same error, after the merge may have classified and
// reported a few rows more.
//
// Usage:
//   TDatasetDataComparer comparer(source, target);
//   comparer.AddMapping("ID", "ID", true);
//   comparer.AddMapping("NAME", "NAME", false);
//   comparer.SetPairName("MAIN.ORDERS -> DB2.ORDERS");
//   comparer.CompareInto(storage);

#include "uDataComparerTypes.h"
#include "uDataSet.h"
#include "uFieldValuesComparer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IDataRepository;
class TDifferencesStorage;

// A side whose key goes down or repeats.
VG_DECLARE_EXCEPTION(EKeyOrderError, Exception);
// A key column of different kinds on the two sides.
VG_DECLARE_EXCEPTION(EKeyKindError, Exception);

// The row sets a comparison fills (the flags of the command line's insert, delete and update select
// the first three).
enum TDataRowSetFlag : int {
  drsSourceOnly = 1,
  drsTargetOnly = 2,
  drsDifferent = 4,
  drsIdentical = 8,
};
constexpr int kDefaultDataRowSets = drsSourceOnly | drsTargetOnly | drsDifferent;

// The kinds of row OnProgress reports.
enum TDataRowKind : int { drkSourceOnly = 0, drkTargetOnly = 1, drkDifferent = 2, drkIdentical = 3 };

class TDatasetDataComparer : public TObject {
  VG_CLASS(TDatasetDataComparer, TObject)
 public:
  using TNamePair = std::pair<QString, QString>;
  using TProgressEvent = std::function<void(TDatasetDataComparer* sender, int rowKind, bool& stop)>;

  // The key pairs are added in order as by AddMapping with the key flag. EPrimaryKeyFieldsError
  // "Primary key field count must be equal" when the lists differ in length. Without a class the
  // key comparer is a TFieldValuesComparer.
  TDatasetDataComparer(TDataSet* source, TFieldValuesComparerClass keyComparerClass,
                       const QStringList& targetKeyColumns, const QStringList& sourceKeyColumns,
                       TDataSet* target);
  // No keys yet: keys and values come with AddMapping.
  TDatasetDataComparer(TDataSet* source, TDataSet* target,
                       TFieldValuesComparerClass keyComparerClass = TFieldValuesComparerClass());
  ~TDatasetDataComparer() override;

  // EFieldsDoesNotExistInDatasetError "Cannot find field <name> in dataset" (the source name is
  // tested first); for a value mapping EPrimaryKeyFieldsError "Primary key field mapping must be
  // initialized in constructor" when its target is a key target, EFieldMappingError "Mapping on
  // target column <name> already exists" when its target is mapped already. The types are the
  // columns' declared kinds (ftFixedChar for CHAR, ftTimeStamp, ftFMTBcd, ...) that values compare
  // by; ftUnknown takes the field's type. A source column may feed several target columns.
  void AddMapping(const QString& sourceColumn, const QString& targetColumn, bool isKey,
                  TFieldType sourceType = ftUnknown, TFieldType targetType = ftUnknown);

  // The merge. A set whose flag is off is never touched and may be null. ENotProcessingDifferencesError
  // (empty message) when no set is wanted, before any row is read.
  void Compare(IDataRepository* sourceOnly, IDataRepository* targetOnly, IDataRepository* different,
               IDataRepository* identical);
  // Asks the storage for all four sets (so all exist afterwards) and runs Compare. The storage's
  // column definitions give the target columns' declared types where AddMapping gave none.
  // Afterwards the storage knows each column's two kinds and the trim and case options
  // (SetValueRule, SetValueOptions).
  void CompareInto(TDifferencesStorage* storage);

  const QStringList& GetSourceKeyColumns() const { return FSourceKeyColumns; }
  const QStringList& GetTargetKeyColumns() const { return FTargetKeyColumns; }
  const std::vector<TNamePair>& GetKeyMapping() const { return FKeyMapping; }
  const std::vector<TNamePair>& GetValueMapping() const { return FValueMapping; }
  TFieldValuesComparer* GetKeyComparer() const { return FKeyComparer.get(); }

  int GetRowSets() const { return FRowSets; }
  void SetRowSets(int value) { FRowSets = value; }
  bool GetTrimValues() const { return FOptions.TrimValues; }
  void SetTrimValues(bool value) { FOptions.TrimValues = value; }
  bool GetIgnoreCase() const { return FOptions.IgnoreCase; }
  void SetIgnoreCase(bool value) { FOptions.IgnoreCase = value; }
  // Whether the sides are read ahead on threads of their own while the merge runs (default true):
  // the target, and the source where the cores allow (see Threads above); false reads both in
  // place on the merge's thread.
  bool GetReadAhead() const { return FReadAhead; }
  void SetReadAhead(bool value) { FReadAhead = value; }
  // Whether the classified rows are written into their sets on a thread of its own while the merge
  // goes on (default true): the sets must then not be used by anything else (OnProgress included)
  // until Compare returns. An error of a set still fails Compare (the same error), after the rows
  // before it were written; the merge may have classified and reported a few rows more by then.
  bool GetWriteBehind() const { return FWriteBehind; }
  void SetWriteBehind(bool value) { FWriteBehind = value; }
  // Values of the target column (or of its source column) hold single precision (REAL, float4):
  // they compare, as values and as keys, as the single-precision values they round to (see
  // TValueCompareOptions and CompareSinglePrecision).
  // sourceOnly: the target column holds more (DOUBLE, DECIMAL), and its values equal only the values
  // the source's are written as (TValueCompareOptions::SourceOnlySinglePrecision).
  void SetSinglePrecision(const QString& targetColumn, bool sourceOnly = false) {
    FSinglePrecisionColumns.append(targetColumn);
    if (sourceOnly) FSourceOnlySinglePrecisionColumns.append(targetColumn);
  }
  // Source values of the column carry the offset of the time zone their session shows them in,
  // and the target column keeps no zone: they compare, and are stored, as that wall-clock time
  // without the offset (the time the source database shows).
  void SetSourceWallClock(const QString& targetColumn) { FWallClockColumns.append(targetColumn); }
  // The threads the last Compare ran on: the caller's, and one for each side read ahead and for the
  // rows written behind.
  int GetThreadsUsed() const { return FThreadsUsed; }
  // The processor time, in seconds, that each thread of the last Compare which ended without an
  // error used for it: the caller's first, then the target's reader, the source's reader and the
  // rows' writer, of those that ran. A busy machine changes these far less than the time Compare
  // took; the largest is the work that one core had to do.
  const std::vector<double>& GetThreadCpuSeconds() const { return FThreadCpu; }
  // The cores this process may run on (its CPU affinity), at least 1.
  static int UsableCores();
  // The bytes of row values a comparison holds in its batches by its budgets: a batch's byte budget
  // times the batches a reader's queue may hold, for both sides, and the rows' writer's queue. A
  // row larger than a batch's budget passes alone, over it.
  static size_t ReadAheadBytesBound();
  // The pair's name for error messages.
  const QString& GetPairName() const { return FPairName; }
  void SetPairName(const QString& value) { FPairName = value; }

  TProgressEvent OnProgress;

 private:
  struct TColumn;
  class TSide;
  class TRowWriter;
  struct TPreviousKey;
  void ResolveColumns();
  void CheckOrder(int side, TSide& rows, TPreviousKey& previous);
  int CompareKeys(const TSide& source, const TSide& target);
  bool ValuesEqual(const TSide& source, const TSide& target) const;
  static QVariant StoredSourceValue(const TColumn& column, const QVariant& value);
  void Merge(IDataRepository* sourceOnly, IDataRepository* targetOnly, IDataRepository* different,
             IDataRepository* identical, std::vector<TField*> sourceFields, std::vector<TField*> targetFields,
             double* readerCpu);
  void WriteRow(IDataRepository* rows, bool different, const QVariant* values) const;
  void AppendSide(IDataRepository* rows, const TSide& side, bool isSource);
  void AppendDifferent(IDataRepository* rows, const TSide& source, const TSide& target);

  TDataSet* FSource;
  TDataSet* FTarget;
  QStringList FSourceKeyColumns;
  QStringList FTargetKeyColumns;
  std::vector<TNamePair> FKeyMapping;
  std::vector<TNamePair> FValueMapping;
  // Declared types by source and target column name.
  std::vector<std::pair<QString, TFieldType>> FSourceTypes, FTargetTypes;
  std::unique_ptr<TFieldValuesComparer> FKeyComparer;
  int FRowSets = kDefaultDataRowSets;
  TValueCompareOptions FOptions;
  QStringList FSinglePrecisionColumns;
  QStringList FSourceOnlySinglePrecisionColumns;
  QStringList FWallClockColumns;
  QString FPairName;
  bool FReadAhead = true;
  // The key comparer orders as CompareCanonicalValues (no subclass): integer keys take a short way.
  bool FCanonicalKeys = false;
  std::vector<TColumn> FColumns;
  bool FWriteBehind = true;
  int FThreadsUsed = 0;
  std::vector<double> FThreadCpu;
  // While Compare runs with rows written behind: the writer; else a row's values.
  TRowWriter* FWriter = nullptr;
  std::vector<QVariant> FRowValues;
};
