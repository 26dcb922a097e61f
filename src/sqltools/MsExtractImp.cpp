#include "MsExtractImp.h"

#include "uSqlToolsDML.h"

namespace {

bool HasNonAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 127) return true;
  return false;
}

}  // namespace

QString TMsExtractImp::Convert(const TExtractDateTime& value, const QString& baseLiteral) {
  if (!value.Zone.isEmpty()) return QStringLiteral("CONVERT(datetimeoffset, %1)").arg(baseLiteral);
  const bool early = value.HasDate() && value.Date < QDate(1753, 1, 1);
  if (early || (value.HasTime() && !value.Fraction.isEmpty()))
    return QStringLiteral("CONVERT(datetime2, %1, 121)").arg(baseLiteral);
  return QStringLiteral("CONVERT(datetime, %1, 120)").arg(baseLiteral);
}

QString TMsExtractImp::FormatDateTime(const TExtractDateTime& value) {
  return Convert(value, TExtractImp::FormatDateTime(value));
}

QString TMsExtractImp::FormatDate(const TExtractDateTime& value) {
  TExtractDateTime date;
  date.Date = value.Date;
  return Convert(date, TExtractImp::FormatDate(value));
}

QString TMsExtractImp::FormatTime(const TExtractDateTime& value) {
  TExtractDateTime time = value;
  time.Date = QDate();
  return Convert(time, TExtractImp::FormatTime(value));
}

QString TMsExtractImp::FormatBinary(const QByteArray& bytes) {
  return bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + HexDigits(bytes);
}

QString TMsExtractImp::FormatAnsiString(const QString& text) {
  return HasNonAscii(text) ? FormatWideString(text) : QuoteString(text);
}

QString TMsExtractImp::FormatWideString(const QString& text) {
  return u'N' + QuoteString(text);
}

QString TMsExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  const QString insert = BuildInsertStatement(source, tableName, this);
  const QString update = BuildUpdateStatement(source, tableName, this);
  if (!update.isEmpty()) return update + QStringLiteral(";\r\nIF @@ROWCOUNT = 0\r\n  ") + insert;
  const QString conditions = RequiredKeyCondition(source, tableName, this);
  return QStringLiteral("IF NOT EXISTS (SELECT 1 FROM %1 WHERE %2)\r\n  ").arg(tableName, conditions) +
         insert;
}
