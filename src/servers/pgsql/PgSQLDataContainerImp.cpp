#include "PgSQLDataContainerImp.h"

void TPgSQLDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                            QString& text) {
  text = QStringLiteral("SELECT * FROM %1 %2")
             .arg(table, QStringLiteral("LIMIT %1 OFFSET %2").arg(rowCount).arg(offset));
}

void TPgSQLDataContainerImp::GetStructureSelect(const QString& table, QString& text) {
  text = QStringLiteral("SELECT * FROM %1 %2").arg(table, QStringLiteral("LIMIT %1").arg(0));
}
