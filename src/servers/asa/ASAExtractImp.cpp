#include "ASAExtractImp.h"

void TASADataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                          QString& text) {
  text = QStringLiteral("SELECT TOP %1 START AT %2 * FROM %3").arg(rowCount).arg(offset + 1).arg(table);
}

QString TASAExtractImp::FormatBinary(const QByteArray& bytes) {
  if (bytes.isEmpty()) return QStringLiteral("''");
  return QStringLiteral("0x") + HexDigits(bytes);
}

QString TASAExtractImp::FormatBulkBinary(const QByteArray& bytes) {
  return QStringLiteral("0x") + HexDigits(bytes);
}

QString TASAExtractImp::FormatBulkMemo(const QString& text) {
  return FormatBulkBinary(text.toUtf8());
}
