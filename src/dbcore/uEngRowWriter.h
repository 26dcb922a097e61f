#pragma once
// Writing the rows of a query result back to its table: UPDATE, INSERT and DELETE statements whose
// values are bound parameters and whose WHERE names the table's full primary key, compared with
// the values the row had when it was read. Before an UPDATE, the columns it sets are read again
// and must still hold the values read: a change another session made meanwhile is refused, never
// overwritten. That read and the UPDATE share one transaction, the row locked by the read (SELECT
// ... FOR UPDATE, WITH LOCK; SQLite's write lock), so no change can land between them. A statement that
// changes no row (someone else deleted it) or more than one raises, so an edit never lands on another row
// unnoticed.
//
// CreateTableRowWriter looks at a result through its dataset metadata: every column must come
// from one table, the result must carry that table's whole primary key, and columns computed in
// the statement become read-only fields. When the result fails a condition, no writer is made and
// the reason is told (the data view shows it and stays read-only).
//
// Threads: the thread that owns the dataset and its connection. Secrets: none (values go as bound
// parameters, never into the statement text).

#include "DBACoreHost.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TEngDatasetMetadata;
class TWriteTransaction;

struct TEngRowWriterColumn {
  int FieldIndex = -1;
  // Quoted for the statement.
  QString QuotedName;
  bool Key = false;
};

class TEngTableRowWriter : public IEngRowWriter {
 public:
  // The connection is not owned; the table name is quoted already.
  TEngTableRowWriter(TEngConnection* connection, const QString& quotedTable,
                     std::vector<TEngRowWriterColumn> columns);
  // Fields of the result that are no columns of the table (by index, with their names): a changed
  // value in one of them is refused instead of being dropped silently.
  void SetFixedFields(std::vector<std::pair<int, QString>> fields) { FFixed = std::move(fields); }

  // Only the columns whose values changed are set; a row without changes runs nothing. A changed
  // fixed field raises before anything runs. The columns set are read back into newValues.
  void UpdateRow(const TDataRecord& oldValues, TDataRecord& newValues) override;
  // The columns that have a value (the server fills the rest with their defaults).
  void InsertRow(const TDataRecord& values) override;
  void DeleteRow(const TDataRecord& values) override;

  // Told after a save of what the user must know of it that is no failure: the row was written,
  // but what the server holds could not be read back.
  void SetOnNotice(std::function<void(const QString& message)> handler) { FOnNotice = std::move(handler); }

  const QString& GetQuotedTable() const { return FQuotedTable; }
  const std::vector<TEngRowWriterColumn>& GetColumns() const { return FColumns; }
  // The text of the last statement run (empty before the first).
  const QString& GetLastSQL() const { return FLastSQL; }

 private:
  // The key condition: "k = :kN" joined by " AND " ("k IS NULL" for a NULL value).
  QString KeyCondition(const TDataRecord& values, std::vector<std::pair<QString, QVariant>>& params) const;
  // Begins the transaction a row's check and write share (a savepoint inside the user's own);
  // a failure to begin names the row (verb: "update", ...).
  void BeginWrite(std::optional<TWriteTransaction>& transaction, const TDataRecord& values,
                  const char* verb) const;
  // Raises, before anything is written, when a NULL in the key matches other than one row.
  void CheckNullKeyFindsOneRow(const TDataRecord& values, const char* verb);
  // Raises, before anything is written, when a column the edit sets no longer holds the value
  // read (another session changed it meanwhile) or the row is gone.
  void CheckEditedColumnsUnchanged(const std::vector<const TEngRowWriterColumn*>& edited,
                                   const TDataRecord& oldValues);
  // The columns of the row with the key of keyValues, opened; locked for the rest of the
  // transaction when lock is set and the server locks rows.
  TOwned<TEngQuery> OpenColumns(const std::vector<const TEngRowWriterColumn*>& columns,
                                const TDataRecord& keyValues, bool lock) const;
  // Puts the values the server stored for the changed columns into newValues; false (newValues
  // left as they are) when no row holds their key.
  bool ReadBackColumns(const std::vector<const TEngRowWriterColumn*>& columns, TDataRecord& newValues);
  // The key of the row for messages: "k = value" joined by ", ".
  QString KeyText(const TDataRecord& values) const;
  // The rows that hold the key of the values now.
  qint64 CountRows(const TDataRecord& values);
  TOwned<TEngQuery> NewQuery(const QString& sql,
                             const std::vector<std::pair<QString, QVariant>>& params) const;
  // Runs the statement; a failure names the table and the columns written (verb: "update", ...).
  qint64 Run(const QString& sql, const std::vector<std::pair<QString, QVariant>>& params, const char* verb,
             const QStringList& columns);
  void CheckOneRow(qint64 rows, const char* verb);

  TEngConnection* FConnection;
  QString FQuotedTable;
  std::vector<TEngRowWriterColumn> FColumns;
  std::vector<std::pair<int, QString>> FFixed;
  QString FLastSQL;
  // Appended to the SELECT that checks a row before it is written, to lock it (" FOR UPDATE");
  // empty where the server has no row locks.
  QString FLockClause;
  std::function<void(const QString& message)> FOnNotice;
};

// A writer for the dataset's rows, or null with the reason why they cannot be written back.
// Fields that do not come from the table (expressions, a second copy of a column) are made
// read-only.
std::shared_ptr<IEngRowWriter> CreateTableRowWriter(TEngDataset* dataset, TEngDatasetMetadata* metadata,
                                                    QString& reason);
