/*
 * Composes MaxDB text only; no statement is run here. The version picks the paging form, the
 * field's type picks the sort key, and binary and boolean values become MaxDB literals.
 */
#include "MaxDataContainer.h"

#include "MaxDatabase.h"
#include "MaxTables.h"
#include "uVersion.h"

void TMaxDBDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                            QString& text) {
  const TVGVersion* version = GetServerVersion();
  // An unknown version takes the older form: offset 100 with 50 rows gives "LIMIT 100 50", from
  // 7.7 "LIMIT 100, 50".
  if (version && version->GetValue() >= kMaxDB77)
    text = QStringLiteral("SELECT * FROM %1 LIMIT %2, %3").arg(table).arg(offset).arg(rowCount);
  else
    text = QStringLiteral("SELECT * FROM %1 LIMIT %2 %3").arg(table).arg(offset).arg(rowCount);
}

TOrderString TMaxDBDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                            const TMetaField* field) {
  QString key = quotedColumn;
  // The data type is made on first use, hence the cast; reading it changes nothing.
  auto* type = field ? dynamic_cast<TMaxDataType*>(const_cast<TMetaField*>(field)->GetDataType()) : nullptr;
  // A null field, or a type that is not TMaxDataType, sorts by the plain column.
  if (type && type->IsCharacterType()) {
    // RTRIM must sit inside HEX, where blanks are still blanks: "AB  " becomes 4142, not 41422020.
    if (type->IsNamed(QStringLiteral("CHAR"))) key = QStringLiteral("RTRIM(%1)").arg(key);
    key = QStringLiteral("HEX(%1)").arg(key);
  }
  return MakeOrderString(
      QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %2 ASC").arg(quotedColumn, key), odNone);
}

QString TMaxExtractImp::FormatBinary(const QByteArray& bytes) {
  return QStringLiteral("x'") + TExtractImp::FormatBinary(bytes) + u'\'';
}

QString TMaxExtractImp::FormatBoolean(bool value) {
  return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
