/*
 * Builds Oracle literals, the parts of INSERT ALL and the MERGE statement on top of the generic
 * generator. Dates and times wrap the base literal in TO_TIMESTAMP with a format that must match
 * the literal's layout, so the two have to change together.
 */
#include "OraExtractImp.h"

#include "uSqlToolsDML.h"

namespace {

QString ToTimestamp(const TExtractDateTime& value, const QString& baseLiteral, QString format) {
  // A time with a fraction turns HH24-MI-SS into HH24-MI-SS.FF; without one the format stays as
  // passed in.
  if (value.HasTime() && !value.Fraction.isEmpty()) format += QStringLiteral(".FF");
  return QStringLiteral("TO_TIMESTAMP(%1, '%2')").arg(baseLiteral, format);
}

}  // namespace

QString TOraExtractImp::FormatDateTime(const TExtractDateTime& value) {
  return ToTimestamp(value, TExtractImp::FormatDateTime(value), QStringLiteral("YYYY-MM-DD HH24-MI-SS"));
}

QString TOraExtractImp::FormatDate(const TExtractDateTime& value) {
  return QStringLiteral("TO_TIMESTAMP(%1, 'YYYY-MM-DD')").arg(TExtractImp::FormatDate(value));
}

QString TOraExtractImp::FormatTime(const TExtractDateTime& value) {
  return ToTimestamp(value, TExtractImp::FormatTime(value), QStringLiteral("HH24-MI-SS"));
}

QString TOraExtractImp::FormatBinary(const QByteArray& bytes) {
  return u'\'' + HexDigits(bytes) + u'\'';
}

// Table and columns are ignored here because each INTO row names them itself.
QString TOraExtractImp::GetMultiInsertHeader(const QString&, const QString&) {
  return QStringLiteral("INSERT ALL");
}

QString TOraExtractImp::FormatMultiInsertRow(const QString& tableName, const QString& columnList,
                                             const QString& valueList) {
  return QStringLiteral("INTO %1 (%2) VALUES (%3)").arg(tableName, columnList, valueList);
}

QString TOraExtractImp::GetUpsertStatement(TExtractSource* source, const QString& tableName) {
  const QString conditions = RequiredKeyCondition(source, tableName, this);
  const QString update = BuildUpdateStatement(source, tableName, this, true, nullptr, false);
  // MERGE INTO already names the target, so the INSERT is built without a table.
  const QString insert = BuildInsertStatement(source, QString(), this, false);
  // DUAL supplies exactly one source row, so at most one row is inserted. Passing both arguments
  // in one arg call keeps a %1 or %2 inside a key value from being taken for a marker.
  QString result = QStringLiteral("MERGE INTO %1 USING DUAL ON (%2)").arg(tableName, conditions);
  if (!update.isEmpty()) result += QStringLiteral("\r\n  WHEN MATCHED THEN ") + update;
  result += QStringLiteral("\r\n    WHEN NOT MATCHED THEN ") + insert;
  return result;
}
