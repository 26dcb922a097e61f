#include "PgSQLDataContainerImp.h"

#include "MetaField.h"
#include "uVersion.h"

void TPgSQLDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                            QString& text) {
  text = QStringLiteral("SELECT * FROM %1 %2")
             .arg(table, QStringLiteral("LIMIT %1 OFFSET %2").arg(rowCount).arg(offset));
}

void TPgSQLDataContainerImp::GetStructureSelect(const QString& table, QString& text) {
  text = QStringLiteral("SELECT * FROM %1 %2").arg(table, QStringLiteral("LIMIT %1").arg(0));
}

TOrderString TPgSQLDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                            const TMetaField* field) {
  QString key = quotedColumn;
  // The data type is made on first use, hence the cast; reading it changes nothing.
  TMetaDataType* type = field ? const_cast<TMetaField*>(field)->GetDataType() : nullptr;
  // COLLATE came with 9.1; an older server (known by its version) orders by its database's collation.
  const TVGVersion* version = GetServerVersion();
  if (version && version->GetValue() != 0 && !version->IsAtLeast(9, 1, 0, 0)) type = nullptr;
  if (type && type->IsEnumType())
    key += QStringLiteral("::text COLLATE \"C\"");
  else if (type && type->IsCharacterType())
    key += QStringLiteral(" COLLATE \"C\"");
  return MakeOrderString(key + QStringLiteral(" ASC NULLS FIRST"), odNone);
}

QString TPgSQLDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn,
                                                        const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  TMetaDataType* type = field ? const_cast<TMetaField*>(field)->GetDataType() : nullptr;
  if (!type || !type->IsMoneyType()) return quotedColumn;
  return QStringLiteral("%1::numeric AS %1").arg(quotedColumn);
}
