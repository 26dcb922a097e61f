/*
 * Builds the SQL Anywhere texts that page through a table and order the rows of a comparison, and
 * writes binary values as hexadecimal constants, with bulk text first turned into UTF-8 bytes and
 * then sent down the same path.
 */
#include "ASAExtractImp.h"

#include "ASADataTypes.h"
#include "MetaField.h"

void TASADataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                          QString& text) {
  // An offset of 0 becomes START AT 1; an offset of 200 with 100 rows gives TOP 100 START AT 201.
  text = QStringLiteral("SELECT TOP %1 START AT %2 * FROM %3").arg(rowCount).arg(offset + 1).arg(table);
}

TOrderString TASADataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                          const TMetaField* field) {
  QString key = quotedColumn;
  // The data type is made on first use, hence the cast; reading it changes nothing.
  TMetaDataType* type = field ? const_cast<TMetaField*>(field)->GetDataType() : nullptr;
  if (type && type->IsCharacterType()) {
    auto* asa = dynamic_cast<TASADataType*>(type);
    const QString name = asa ? asa->BuiltInName() : type->GetTypeName().toUpper();
    // The trim must sit inside the conversion, so a CHAR column ends as CSCONVERT(RTRIM(c),
    // 'UTF-8'), while a VARCHAR keeps its trailing blanks.
    if (name == u"CHAR" || name == u"NCHAR") key = QStringLiteral("RTRIM(%1)").arg(key);
    key = QStringLiteral("CSCONVERT(%1, 'UTF-8')").arg(key);
  }
  return MakeOrderString(
      QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %2 ASC").arg(quotedColumn, key), odNone);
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
