/*
 * Collects rows into batches and passes each batch to a server-specific loader. Start resets the
 * state, AddRow has AppendRow write into FBatch, and SendBatch calls LoadBatch when the batch is
 * full or at Finish. Row numbers within a batch are turned into numbers within the whole load. A
 * failed batch closes the inserter, so Start must run again before more rows are accepted.
 */
#include "uBulkRowInserter.h"

QByteArray BulkValueText(const QVariant& value) {
  // Containers are sorted out by type first, since canConvert judges the type and not the content,
  // and would accept a QStringList.
  switch (value.typeId()) {
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QByteArrayList:
      break;
    default:
      if (value.canConvert<QString>()) return value.toString().toUtf8();
  }
  throw EBulkInsertError(QStringLiteral("A value of type %1 has no text to load; give it as a text")
                             .arg(QString::fromLatin1(value.typeName())));
}

// Zero or a negative size becomes 1, so any row that writes at least one byte is sent at once.
TBatchedBulkRowInserter::TBatchedBulkRowInserter(qint64 batchBytes) : FBatchBytes(batchBytes > 0 ? batchBytes : 1) {}

TBatchedBulkRowInserter::~TBatchedBulkRowInserter() = default;

void TBatchedBulkRowInserter::Start(int columnCount) {
  if (columnCount <= 0) throw EBulkInsertRowError(QStringLiteral("A bulk load needs at least one column"), 0, 0);
  FColumnCount = columnCount;
  FBatch.clear();
  FBatchFirstRow = 1;
  FBatchRows = 0;
  FRowCount = 0;
  FLoaded = 0;
  FOpen = true;
}

void TBatchedBulkRowInserter::AddRow(const QVariantList& values) {
  if (!FOpen) throw EBulkInsertRowError(QStringLiteral("The bulk load is not open"), 0, 0);
  // The number is stored in FRowCount only once the row is written, so a rejected row uses up no
  // number and the load stays open.
  const qint64 row = FRowCount + 1;
  if (values.size() != FColumnCount)
    throw EBulkInsertRowError(
        QStringLiteral("Row %1 has %2 values for %3 columns").arg(row).arg(values.size()).arg(FColumnCount), row, row);
  const qsizetype end = FBatch.size();
  try {
    AppendRow(FBatch, values);
  } catch (const EBulkInsertError& e) {
    // The row's part written so far is taken back: the batch holds whole rows only.
    FBatch.truncate(end);
    throw EBulkInsertRowError(QStringLiteral("Row %1: %2").arg(row).arg(e.Message()), row, row);
  }
  ++FBatchRows;
  FRowCount = row;
  // Tested after the append, so a batch can exceed FBatchBytes by part of a row; both counters
  // must already include this row.
  if (FBatch.size() >= FBatchBytes) SendBatch();
}

void TBatchedBulkRowInserter::SendBatch() {
  if (FBatchRows == 0) return;
  const qint64 first = FBatchFirstRow;
  const qint64 last = FBatchFirstRow + FBatchRows - 1;
  try {
    LoadBatch(FBatch, FBatchRows);
  } catch (const Exception& e) {
    // FBatch still holds the failed rows, and closing keeps a later Finish from sending them
    // again.
    FOpen = false;
    // The position counts within the batch: with first = 101 and 50 rows, position 3 is row 103,
    // while 0 or 51 reports rows 101 to 150.
    const qint64 at = FailedRowOf(e.Message());
    if (at > 0 && at <= FBatchRows)
      throw EBulkInsertRowError(QStringLiteral("Row %1: %2").arg(first + at - 1).arg(e.Message()), first + at - 1,
                                first + at - 1);
    throw EBulkInsertRowError(QStringLiteral("Rows %1 to %2: %3").arg(first).arg(last).arg(e.Message()), first, last);
  }
  FLoaded += FBatchRows;
  FBatch.clear();
  FBatchFirstRow = last + 1;
  FBatchRows = 0;
}

qint64 TBatchedBulkRowInserter::Finish() {
  if (!FOpen) throw EBulkInsertRowError(QStringLiteral("The bulk load is not open"), 0, 0);
  SendBatch();
  FOpen = false;
  return FLoaded;
}
