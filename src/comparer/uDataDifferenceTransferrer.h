#pragma once
// The difference transfer: turns the differences of one pair into DML on the target. Rows only in
// the target become DELETE statements, rows that differ UPDATE statements, rows only in the source
// INSERT statements, in that order, each kind written through the target's extract implementation
// (quoted names, exact literals, its terminator) to a script, executed on the target connection,
// or both (TDataTransferrer, a commit every 1000 statements per kind). On the target alone (no
// script) the rows of a kind go in batches inside the same blocks (SetBatchRows); every rule below
// holds for each row of a batch as for a row sent alone.
//
// Contract:
//   - Only rows whose inclusion column ("SQL_VELMORA_INCLUDED") is true produce statements: every
//     row first goes to OnRecord with skip preset to "not included"; the handler may count it,
//     report progress and change the answer.
//   - DELETE and UPDATE single out the row by its key columns; a key part that is NULL is matched
//     with IS NULL. A pair without key columns gets no DELETE and no UPDATE.
//   - UPDATE sets only the non-key columns whose source and target values differ under the rule
//     the comparer classified the row by (the storage's StoredValuesDiffer: decimals by value,
//     CHAR without trailing blanks, the trim and case options); a row with none gets no
//     statement. Values come from the source side of the row, the key that finds it from the
//     target side (the two are equal as the comparison matched them, not always as the target's
//     WHERE would: a single-precision key).
//   - Each set is read forward once (OpenForwardDataSet): a set kept in a file is never held in
//     memory whole.
//   - A row whose statement no literal can carry (ELiteralTooLongError, or EStatementTooLongError:
//     values that each fit make a statement longer than DB2 takes): on the connection it runs with
//     its long values bound as parameters; the script cannot hold it, so there the row goes to
//     OnRowError and an error comment. A value the target cannot hold (EConvertError, for example
//     a double outside DB2's range) fails the row the same way on both roads. Either way the
//     transfer goes on with the next row.
//   - Target columns the server always generates (SetGeneratedColumns) are left out of INSERT and
//     UPDATE. When one of them is a key column the pair cannot be synchronized: Transfer raises
//     EDataTransferError naming the object and the column before any statement is made.
//   - A date-time with a time zone is written in the target column's convention: for a column
//     that keeps no zone (every DB2 TIMESTAMP) as the instant in UTC without a zone, the way the
//     comparer reads a value without a zone; for a column named in SetZonedColumns as it came.
//     The session zone of neither side shifts a value. A zone that cannot be read raises
//     EConvertError instead of writing a wrong instant.
//   - A value beyond what its target column holds (SetColumnLimits: a DECIMAL's digits, none for
//     NaN and the infinities, a DECFLOAT's significant digits, a TIMESTAMP's fraction digits, a
//     DATE's day, a TIME's time of day, a VARCHAR's length, in bytes of UTF-8 in a Unicode database,
//     a VARGRAPHIC's, in UTF-16 units there) fails its row with EConvertError
//     on both roads: the server would cut or round it without a word, and the target would never
//     equal the source.
//   - A value of a single-precision column (SetSinglePrecisionColumns: a REAL) is written as the
//     float it rounds to, as the column holds it, so that the key condition of a REAL key finds its
//     row whatever digits the driver gave for it.
//   - A DELETE executed on the connection that touches no row (the target changed after the
//     comparison) goes to OnWarning: the row is gone as wanted. An UPDATE that touches none left
//     the source's values unwritten: its row goes to OnRowError, naming the key. A statement
//     that touches more than one row (a key the target holds twice) rolls back the open block
//     and raises EDataTransferError (ManyRowsError), which fails the pair.
//   - OnQueryStop is asked after each statement and before each kind: a stop answered before the
//     pair or during a kind changes no row of the kinds still to come.
//   - A statement the target rejects goes to OnError; its abort answer ends the current kind and
//     skips the pair's remaining kinds (GetStopped). The message OnError gets ends with a line
//     naming the row by its key: the statement may be too long to show whole.
//
// Threads: one transferrer serves the pairs of one run, one pair at a time, on one thread. It
// keeps no pair state between calls except the stop flag, which every Transfer clears.
//
// Usage:
//   TDataDifferenceTransferrer transfer(db2ExtractImp);
//   transfer.OnError = ...; transfer.OnWarning = ...;
//   transfer.TransferToBoth(storage->GetColumnDefs(), storage, quotedTargetName, connection, &script);

#include "uDataLoader.h"
#include "uDataTransferrer.h"
#include "uException.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>

#include <algorithm>
#include <functional>

class TColumnDefs;
class TComparisonFieldMappings;
class TDataRepository;
class TDifferencesStorage;
class TEngConnection;
class TExtractImp;
class TExtractSource;
class TMetaField;

VG_DECLARE_EXCEPTION(EDataTransferError, Exception);

// Statement kinds of the transfer.
inline constexpr int dtkInsert = 1;
inline constexpr int dtkDelete = 2;
inline constexpr int dtkUpdate = 4;
inline constexpr int dtkAll = dtkInsert | dtkDelete | dtkUpdate;

// Whether the server always generates the column's values (DB2: GENERATED ALWAYS, an identity, an
// expression, a row-change timestamp or a period column), so that no INSERT or UPDATE may name it.
bool IsAlwaysGeneratedColumn(TMetaField* column);
// The target column names of the mappings whose target column the server always generates: what
// SetGeneratedColumns wants for the pair.
QSet<QString> AlwaysGeneratedColumns(TComparisonFieldMappings* mappings);
// Of those, the target column names whose values the server makes whatever the row's other values
// are (an identity, a row-change timestamp, a period column; not an expression): what
// SetServerValuedColumns wants for the pair.
QSet<QString> ServerValuedColumns(TComparisonFieldMappings* mappings);
// The target column names of the mappings whose target column is an identity generated by default
// (a value given by INSERT wins, and the identity does not advance past it): what
// SetByDefaultIdentityColumns wants for the pair.
QSet<QString> ByDefaultIdentityColumns(TComparisonFieldMappings* mappings);
// The target column names of the mappings whose target column holds single precision (REAL): what
// SetSinglePrecisionColumns wants for the pair.
QSet<QString> SinglePrecisionColumns(TComparisonFieldMappings* mappings);

// What a target column holds of a value, where the server would cut or round a value beyond it
// without a word (DB2 cuts a DECIMAL's extra fraction digits and a TIMESTAMP's, the time of a
// value for a DATE, the date for a TIME, and trailing blanks beyond a VARCHAR's length).
struct TColumnLimits {
  // Fraction digits of a DECIMAL or NUMERIC; -1: not such a column.
  int Scale = -1;
  // All digits of a DECIMAL or NUMERIC; 0: not known.
  int Precision = 0;
  // Fraction digits of a second of a TIMESTAMP (0 for a TIME); -1: not such a column.
  int FractionDigits = -1;
  bool DateOnly = false;
  bool TimeOnly = false;
  // The length of a VARCHAR, in characters or (below) bytes; 0: not such a column.
  int Length = 0;
  // Length counts bytes of UTF-8: a VARCHAR of a Unicode (UTF-8) DB2 database.
  bool LengthInBytes = false;
  // Length counts UTF-16 units (a character beyond the BMP takes two): a VARGRAPHIC of a Unicode
  // DB2 database (code page 1200).
  bool LengthInUtf16Units = false;
  // Significant digits of a DECFLOAT(16) or DECFLOAT(34); 0: not such a column.
  int DecFloatDigits = 0;
};
// The limits of the target columns of the mappings that have any, by target column name: what
// SetColumnLimits wants for the pair.
QHash<QString, TColumnLimits> TargetColumnLimits(TComparisonFieldMappings* mappings);

// The digits an exact decimal column holds in all and after the point.
struct TDecimalDigits {
  int Precision = 0;
  int Scale = 0;
};
// Raises EConvertError when the decimal text has more digits than the column holds (leading zeros
// and trailing zeros after the point are no digits lost; a precision of 0 or less is not known, and
// then only the scale is checked), and for NaN and the infinities; any other text that is no
// decimal number passes, for the server to judge.
void CheckDecimalDigits(const QString& text, const TDecimalDigits& digits);
// Raises EConvertError when the number text has more significant digits than a DECFLOAT of that
// many digits holds (16 or 34; leading and trailing zeros are no digits lost), or a magnitude beyond
// its exponents, which DB2 would round or refuse; NaN, the infinities and any text that is no
// decimal number pass, for the server to judge.
void CheckDecFloatDigits(const QString& text, int digits);
// Raises EConvertError when the date-time has more fraction digits of a second (trailing zeros
// aside) than the column holds; the message shows the value as `shown`, or its own text.
void CheckFractionDigits(const TExtractDateTime& value, int digits, const QString& shown = {});

// The date-time shifted to UTC and without its zone ("Z", "+hh", "+hh:mm", "+hhmm", "-..."); a
// value without a zone as it is. A time alone wraps around midnight. EConvertError naming the
// value for a zone it cannot read.
TExtractDateTime DateTimeInUtc(const TExtractDateTime& value);

class TDataDifferenceTransferrer {
 public:
  // (sender, row set, record number from 1, var skip)
  using TRecordEvent = std::function<void(TDataDifferenceTransferrer* sender, TDataRepository* rows,
                                          int recordNo, bool& skip)>;
  // (sender, var stop)
  using TQueryStopEvent = std::function<void(TDataDifferenceTransferrer* sender, bool& stop)>;
  using TNotifyEvent = std::function<void(TDataDifferenceTransferrer* sender)>;
  // (sender, message)
  using TWarningEvent = std::function<void(TDataDifferenceTransferrer* sender, const QString& message)>;

  // The extract implementation of the target (not owned, required).
  explicit TDataDifferenceTransferrer(TExtractImp* extractImp);
  TDataDifferenceTransferrer(const TDataDifferenceTransferrer&) = delete;
  TDataDifferenceTransferrer& operator=(const TDataDifferenceTransferrer&) = delete;

  TExtractImp* GetExtractImp() const { return FExtractImp; }
  // dtkInsert, dtkDelete, dtkUpdate; dtkAll after construction.
  int GetStatementKinds() const { return FStatementKinds; }
  void SetStatementKinds(int value) { FStatementKinds = value; }
  // Target column names (as in the column definitions) the server always generates. Set per pair.
  void SetGeneratedColumns(const QSet<QString>& names) { FGeneratedColumns = names; }
  const QSet<QString>& GetGeneratedColumns() const { return FGeneratedColumns; }
  // Of the generated columns, those no UPDATE of the row's other columns brings to the source's
  // value. A different row whose such column differs, or whose generated columns alone differ,
  // cannot be brought to the source's values: OnWarning names the row (its other columns are still
  // updated). Set per pair.
  void SetServerValuedColumns(const QSet<QString>& names) { FServerValuedColumns = names; }
  // Identity columns generated by default: rows inserted with the source's values leave the
  // identity where it was, so the target's next generated value may repeat one; OnWarning says so
  // once for the inserts of the pair. Set per pair.
  void SetByDefaultIdentityColumns(const QSet<QString>& names) { FByDefaultIdentityColumns = names; }
  // Target column names whose date-times keep their time zone. Set per pair.
  void SetZonedColumns(const QSet<QString>& names) { FZonedColumns = names; }
  // Target column names of single-precision columns (REAL): their values are written as the
  // single-precision values they round to, as the column holds them. Set per pair.
  void SetSinglePrecisionColumns(const QSet<QString>& names) { FSinglePrecisionColumns = names; }
  // Target column names with what their columns hold: a value beyond it fails its row (EConvertError
  // naming what the column would cut) instead of being written and cut by the server. Set per pair.
  void SetColumnLimits(const QHash<QString, TColumnLimits>& limits) { FColumnLimits = limits; }

  TRecordEvent OnRecord;
  TQueryStopEvent OnQueryStop;
  TDataLoaderErrorEvent OnError;
  TWarningEvent OnWarning;
  TNotifyEvent OnBeforeInsert;
  TNotifyEvent OnBeforeDelete;
  TNotifyEvent OnBeforeUpdate;
  // A row that cannot be synchronized as it is (a value no DB2 literal can carry on the script,
  // a value the target cannot hold): the message names the target, the row's key, the column
  // and why. The script, when written, carries it as an error comment where the statement would
  // be; the transfer goes on with the next row.
  TWarningEvent OnRowError;

  // The column definitions are the storage's own; the object name is the target's quoted
  // qualified name.
  void TransferToStream(const TColumnDefs* columnDefs, TDifferencesStorage* storage,
                        const QString& objectName, QIODevice* stream);
  void TransferToConnection(const TColumnDefs* columnDefs, TDifferencesStorage* storage,
                            const QString& objectName, TEngConnection* connection);
  void TransferToBoth(const TColumnDefs* columnDefs, TDifferencesStorage* storage, const QString& objectName,
                      TEngConnection* connection, QIODevice* stream);
  // Either destination may be null, not both.
  void Transfer(const TColumnDefs* columnDefs, TDifferencesStorage* storage, const QString& objectName,
                QIODevice* stream, TEngConnection* connection);

  // Rows the direct road (a connection and no script) sends in one statement: the INSERTs of a
  // pair as one multi-row INSERT, the DELETEs as one DELETE of their keys, the UPDATEs that set
  // the same columns as one UPDATE choosing each row's values by its key; never past the block of
  // 1000 statements they belong to, and ending early at a budget of values (512: an INSERT of
  // five columns goes 103 rows to a statement), statement text and bound bytes. Every value goes
  // as a literal made from its parsed value or bound (texts and bytes).
  // A batch the target refuses, or whose DELETE or UPDATE touches other than one row per row, is
  // undone and its rows run one by one in the same block, each as its own statement, so every
  // row's error, warning and count is what it is without batches. 1 sends every row alone.
  // The script road, and a target of another kind than DB2, always take one statement per row.
  int GetBatchRows() const { return FBatchRows; }
  void SetBatchRows(int value) { FBatchRows = std::max(1, value); }

  // An error answer of the last Transfer was abort.
  bool GetStopped() const { return FStopped; }
  // Statements the target rejected during the last Transfer.
  int GetErrorCount() const { return FErrorCount; }
  // Rows reported through OnRowError during the last Transfer.
  int GetRowErrorCount() const { return FRowErrorCount; }
  // The text OnWarning gets for a statement that touched no row.
  static QString NoRowWarning(const QString& objectName, const QString& statement);
  // The error of a statement that touched more than one row.
  static QString ManyRowsError(const QString& objectName, const QString& statement, qint64 rows);

 private:
  void TransferKind(int kind, const TColumnDefs* columnDefs, TDifferencesStorage* storage,
                    const QString& objectName, QIODevice* stream, TEngConnection* connection);
  // The direct road in batches (see SetBatchRows). skipRecord asks whether a row is left out (as
  // the dumper's OnSkipRecord); columnFilter chooses an UPDATE's columns.
  void TransferKindBatched(int kind, TExtractSource* source, const QString& objectName,
                           TEngConnection* connection,
                           const std::function<void(int recordNo, int recordCount, bool& skip)>& skipRecord,
                           const std::function<void(TExtractSource*, int, bool&)>& columnFilter);
  // The key conditions of the source's current row ("name = literal", joined by ", "; "none"
  // without key); column gets the first column whose literal fails (left as it is when none does).
  QString RowKeyText(TExtractSource* source, QString* column = nullptr) const;
  // executed: the row ran on the target (its values bound) and only the script lacks it.
  void RowFailed(int kind, TExtractSource* source, const QString& objectName, const QString& reason,
                 QIODevice* stream, bool executed);
  // OnWarning, before the inserts of a pair, of the values they cannot give as the source has them.
  void WarnOfInsertedValues(const TColumnDefs* columnDefs, const QString& objectName);
  // Counts the row error, writes it to the script as an error comment and hands it to OnRowError.
  void ReportRowError(const QString& message, QIODevice* stream);

  TExtractImp* FExtractImp;
  int FStatementKinds = dtkAll;
  int FBatchRows = 1000;
  QSet<QString> FGeneratedColumns;
  QSet<QString> FServerValuedColumns;
  QSet<QString> FByDefaultIdentityColumns;
  QSet<QString> FZonedColumns;
  QSet<QString> FSinglePrecisionColumns;
  QHash<QString, TColumnLimits> FColumnLimits;
  bool FStopped = false;
  int FErrorCount = 0;
  int FRowErrorCount = 0;
};
