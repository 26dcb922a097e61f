/*
 * Builds the SQLite forms of the grid's paging query and comparison order as plain text.
 */
#include "SQLiteDataContainerImp.h"

void TSQLiteDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                             QString& text) {
  // Both outer parts go into one arg call, so a percent sign in the table name is not taken for a
  // placeholder. The table is inserted as given, without quoting.
  text = QStringLiteral("SELECT * FROM %1 %2")
             .arg(table, QStringLiteral("LIMIT %1 OFFSET %2").arg(rowCount).arg(offset));
}

TOrderString TSQLiteDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField*) {
  return MakeOrderString(quotedColumn + QStringLiteral(" COLLATE BINARY"), odAscending);
}
