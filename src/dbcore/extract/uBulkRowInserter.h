#pragma once
// Loading rows into one table through the server's bulk loader, row by row: open for a table and
// its columns, add the rows' values, finish. The rows go to the server in batches (one load
// command each) while they are added, so memory stays bounded whatever the row count; Finish
// sends the last batch. Transactions are the caller's: a failed batch is not loaded, batches
// loaded before it stay unless the caller rolls back.
//
// Every failure raises EBulkInsertRowError: the server's message with the number (from 1, in the
// order of AddRow) of the row at fault when the server names it, otherwise the range of rows of
// the batch that failed. A batch the server loads only in part (rows skipped, values cut or
// changed with warnings) is a failure too.
//
// Values: a null QVariant is NULL; QByteArray is binary data; bool, integers, floating-point
// numbers (written in their shortest exact form), QDate, QTime, QDateTime and texts are written
// in the server's text forms. A text reaches the server as it stands, so exact decimals and
// timestamps with microseconds are best handed over as text.
//
// Threads: one thread at a time, the connection's.

#include "uException.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

VG_DECLARE_EXCEPTION(EBulkInsertError, Exception);

class EBulkInsertRowError : public EBulkInsertError {
 public:
  // firstRow..lastRow is the range the failure lies in; both equal when the row is known; 0 when
  // no row is concerned (opening, a finished inserter).
  EBulkInsertRowError(const QString& message, qint64 firstRow, qint64 lastRow)
      : EBulkInsertError(message), FFirstRow(firstRow), FLastRow(lastRow) {}
  QString ClassName() const override { return QStringLiteral("EBulkInsertRowError"); }
  Exception* Clone() const override { return new EBulkInsertRowError(*this); }
  qint64 GetFirstRow() const { return FFirstRow; }
  qint64 GetLastRow() const { return FLastRow; }
  // The row at fault; 0 when only the range is known.
  qint64 GetRow() const { return FFirstRow == FLastRow ? FFirstRow : 0; }

 private:
  qint64 FFirstRow;
  qint64 FLastRow;
};

// The UTF-8 text of a value the loaders write as text (a text, a number, a UUID...). A list or a
// map has no such text (read as one, it would arrive as an empty text): EBulkInsertError.
QByteArray BulkValueText(const QVariant& value);

class TBulkRowInserter {
 public:
  virtual ~TBulkRowInserter() = default;
  // The table in SQL form (qualified and quoted as the caller's dialect needs) and the plain names
  // of the target columns, which the inserter quotes; the rows' values come in this order.
  virtual void Open(const QString& tableSQLName, const QStringList& columns) = 0;
  // One value per column; a different count raises.
  virtual void AddRow(const QVariantList& values) = 0;
  // Sends what is left; the rows loaded in all. The inserter can be opened again afterwards.
  virtual qint64 Finish() = 0;
  // Rows added since Open.
  virtual qint64 GetRowCount() const = 0;
};

// The batching of the server loaders: rows are written into a batch of about batchBytes, which
// goes to the server when full and at Finish. A server answers how a row is written, how a batch
// is loaded, and which row of a batch a failure message names.
class TBatchedBulkRowInserter : public TBulkRowInserter {
 public:
  explicit TBatchedBulkRowInserter(qint64 batchBytes);
  ~TBatchedBulkRowInserter() override;

  void AddRow(const QVariantList& values) override;
  qint64 Finish() override;
  qint64 GetRowCount() const override { return FRowCount; }

 protected:
  // Open's common part: an empty batch, no rows, the column count to check rows against.
  void Start(int columnCount);
  // One row, its line end included; an EBulkInsertError fails the row.
  virtual void AppendRow(QByteArray& batch, const QVariantList& values) = 0;
  // Loads the batch of rows; raises the server's failure.
  virtual void LoadBatch(QByteArray& batch, qint64 rows) = 0;
  // The row of the batch (from 1) the failure message names; 0 when it names none.
  virtual qint64 FailedRowOf(const QString& message) const = 0;

 private:
  void SendBatch();

  qint64 FBatchBytes;
  int FColumnCount = 0;
  QByteArray FBatch;
  qint64 FBatchFirstRow = 1;
  qint64 FBatchRows = 0;
  qint64 FRowCount = 0;
  qint64 FLoaded = 0;
  bool FOpen = false;
};
