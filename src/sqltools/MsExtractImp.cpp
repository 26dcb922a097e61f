/*
 * Builds Transact-SQL literals and insert-or-update statements on top of the generic generator.
 * Dates and times take the base literal and pass through Convert, which picks the target type from
 * the value's zone, year and fraction. Narrow and wide strings share TransactSqlLiteral, which
 * splits a text at backslashes that stand before a line break. The upsert is put together from the
 * shared DML builders, with this object supplying the literals.
 */
#include "MsExtractImp.h"

#include "uSqlToolsDML.h"

#include <functional>

namespace {

bool HasNonAscii(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() > 127) return true;
  return false;
}

// Transact-SQL drops a backslash that ends a line inside a string constant, together with the line
// break (line continuation). Such a backslash is written outside the constant, as CHAR(92).
QString TransactSqlLiteral(const QString& text, bool national,
                           const std::function<QString(const QString&)>& quote) {
  const QString prefix = national ? QStringLiteral("N") : QString();
  QString result;
  qsizetype start = 0;
  // Stops one short of the end because the test reads the next character; a backslash that ends
  // the text stays in the last part.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'\\' || (text[i + 1] != u'\r' && text[i + 1] != u'\n')) continue;
    // The text a\<CR><LF>b becomes 'a' + CHAR(92) + '<CR><LF>b': the backslash is left out of both
    // parts and the line break opens the next one.
    result += prefix + quote(text.mid(start, i - start)) +
              (national ? QStringLiteral(" + NCHAR(92) + ") : QStringLiteral(" + CHAR(92) + "));
    start = i + 1;
  }
  return result + prefix + quote(text.mid(start));
}

}  // namespace

QString TMsExtractImp::Convert(const TExtractDateTime& value, const QString& baseLiteral) {
  // The zone is tested first, so a zoned value from 1700 still becomes datetimeoffset and not
  // datetime2.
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
  // Only the date is copied, so a fraction or zone in the value cannot change the type chosen for
  // a plain date.
  date.Date = value.Date;
  return Convert(date, TExtractImp::FormatDate(value));
}

QString TMsExtractImp::FormatTime(const TExtractDateTime& value) {
  TExtractDateTime time = value;
  // Clears the date in a copy, which leaves the zone and the fraction to decide the type.
  time.Date = QDate();
  return Convert(time, TExtractImp::FormatTime(value));
}

QString TMsExtractImp::FormatBinary(const QByteArray& bytes) {
  return bytes.isEmpty() ? QStringLiteral("''") : QStringLiteral("0x") + HexDigits(bytes);
}

QString TMsExtractImp::QuoteString(const QString& text) {
  // Names the base method explicitly; a plain QuoteString call would come back here without end.
  return TransactSqlLiteral(text, false,
                            [this](const QString& part) { return TExtractImp::QuoteString(part); });
}

QString TMsExtractImp::FormatAnsiString(const QString& text) {
  return HasNonAscii(text) ? FormatWideString(text) : QuoteString(text);
}

QString TMsExtractImp::FormatWideString(const QString& text) {
  return TransactSqlLiteral(text, true,
                            [this](const QString& part) { return TExtractImp::QuoteString(part); });
}

QString TMsExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  const QString insert = BuildInsertStatement(source, tableName, this);
  const QString update = BuildUpdateStatement(source, tableName, this);
  // @@ROWCOUNT reports on the statement just before it, so nothing may be put between the UPDATE
  // and the IF.
  if (!update.isEmpty()) return update + QStringLiteral(";\r\nIF @@ROWCOUNT = 0\r\n  ") + insert;
  const QString conditions = RequiredKeyCondition(source, tableName, this);
  return QStringLiteral("IF NOT EXISTS (SELECT 1 FROM %1 WHERE %2)\r\n  ").arg(tableName, conditions) +
         insert;
}
