#include "OraDataContainer.h"

void TOraDictionary::GetDataLoaderDescription(QString& text) const {
  Localize(QStringLiteral("langOracleDataLoaderDescription"),
           QStringLiteral("SQL*Loader copies data from a file to a table."), text);
}

void TOraDictionary::GetBackupTerm(QString& text) const {
  Localize(QStringLiteral("langExport"), QStringLiteral("Export"), text);
}

void TOraDictionary::GetHostTerm(QString& text) const {
  Localize(QStringLiteral("langDatabaseGroup"), QStringLiteral("Database group"), text);
}

void TOraDictionary::GetServersTerm(QString& text) const {
  Localize(QStringLiteral("langDatabaseGroups"), QStringLiteral("Database groups"), text);
}

void TOraDictionary::GetDebuggerTerm(QString& text) const {
  Localize(QStringLiteral("langPlSQLDebugger"), QStringLiteral("PL/SQL Debugger"), text);
}

void TOraDictionary::GetDataLoaderTerm(QString& text) const {
  Localize(QStringLiteral("langOracleDataLoaderTerm"), QStringLiteral("SQL*Loader"), text);
}

void TOraDictionary::GetOSAuthenticationTerm(QString& text) const {
  Localize(QStringLiteral("langOperatingSystemAuthentication"),
           QStringLiteral("Operating system authentication"), text);
}

void TOracleDataContainerImp::GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount,
                                             QString& text) {
  text = QStringLiteral("select %1.rowid, %1.* from %1 where RowNum<=%2")
             .arg(table, QString::number(rowCount + offset));
}

void TOracleDataContainerImp::GetSelectAll(const QString& table, QString& text) {
  text = QStringLiteral("SELECT ROWID, T.* FROM ") + table + QStringLiteral(" T");
}

void TOracleDataContainerImp::GetFirstRowsSelect(const QString& table, qint64 offset, qint64 rowCount,
                                                 bool editable, QString& text) {
  if (editable)
    GetPagedSelect(table, offset, rowCount, text);
  else
    text = QStringLiteral("select * from %1 where RowNum<=%2").arg(table, QString::number(rowCount + offset));
}

void TOracleDataContainerImp::GetSelectAllEx(const QString& table, bool editable, QString& text) {
  if (editable)
    GetSelectAll(table, text);
  else
    text = QStringLiteral("SELECT * FROM ") + table;
}
