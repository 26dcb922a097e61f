#include "OraDataContainer.h"

#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "OraDataTypes.h"
#include "uVersion.h"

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

namespace {

// The Oracle type of the column; null without one.
TOraDataType* OraTypeOf(const TMetaField* field) {
  // The data type is made on first use, hence the cast; reading it changes nothing.
  return field ? dynamic_cast<TOraDataType*>(const_cast<TMetaField*>(field)->GetDataType()) : nullptr;
}

bool IsNamed(const TOraDataType* type, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (type->GetTypeName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A server known to be older than version 10: by the engine connection's version, else by the
// version the column's database holds.
bool IsBefore10(const TVGVersion* version, const TMetaField* field) {
  if (version && version->GetValue() != 0) return !version->IsAtLeast(10, 0, 0, 0);
  TMetaDatabase* database = field ? const_cast<TMetaField*>(field)->GetDatabase() : nullptr;
  return database && database->IsServerVersion(1, 0, 0, 0) && !database->IsServerVersion(10, 0, 0, 0);
}

// The value as text in the format, named by the alias. YYYY drops the sign of a year before
// Christ, so such a value is written with it (SYYYY): the text then reads as no date the target
// can hold, and the row fails instead of standing for a date 2000 years later.
QString DateTimeText(const QString& value, const QString& alias, const QString& format) {
  return QStringLiteral("CASE WHEN %1 < DATE '0001-01-01' THEN TO_CHAR(%1, 'S%3') ELSE TO_CHAR(%1, '%3') END AS %2")
      .arg(value, alias, format);
}

}  // namespace

TOrderString TOracleDataContainerImp::GetComparisonOrderTerm(const QString& quotedColumn,
                                                             const TMetaField* field) {
  // Qualified by its table, the name cannot be taken for the select list's alias.
  QString key = quotedColumn;
  auto* container =
      field ? dynamic_cast<TMetaFieldContainer*>(const_cast<TMetaField*>(field)->GetParentObject()) : nullptr;
  if (container) key = container->GetSQLTableName() + u'.' + quotedColumn;
  TOraDataType* type = OraTypeOf(field);
  if (type && IsNamed(type, {"CHAR", "NCHAR", "VARCHAR2", "NVARCHAR2", "VARCHAR"})) {
    // RAW values compare byte by byte, whatever NLS_SORT says. UTL_I18N came with version 10;
    // before it the binary sort of the column's own character set is the nearest the server has.
    if (IsBefore10(GetServerVersion(), field))
      key = QStringLiteral("NLSSORT(%1, 'NLS_SORT=BINARY')").arg(key);
    else
      key = QStringLiteral("UTL_I18N.STRING_TO_RAW(%1, 'AL32UTF8')").arg(key);
  }
  return MakeOrderString(key + QStringLiteral(" ASC NULLS FIRST"), odNone);
}

QString TOracleDataContainerImp::GetComparisonSelectTerm(const QString& quotedColumn, const TMetaField* field) {
  TOraDataType* type = OraTypeOf(field);
  if (!type) return quotedColumn;
  // The decimal point is written as "." whatever the session's territory.
  if (IsNamed(type, {"NUMBER", "FLOAT", "INTEGER", "INT", "SMALLINT", "DECIMAL", "NUMERIC", "REAL",
                     "DOUBLE PRECISION"}))
    return QStringLiteral("TO_CHAR(%1, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''') AS %1").arg(quotedColumn);
  if (IsNamed(type, {"DATE"}))
    return DateTimeText(quotedColumn, quotedColumn, QStringLiteral("YYYY-MM-DD HH24:MI:SS"));
  if (IsNamed(type, {"TIMESTAMP"})) {
    const qint32 digits = type->GetSize();
    const QString fraction = digits >= 1 && digits <= 9 ? QStringLiteral(".FF%1").arg(digits) : QStringLiteral(".FF9");
    if (type->GetWithLocalTimeZone())
      // The instant, in UTC: the session's time zone would otherwise decide the text.
      return DateTimeText(QStringLiteral("(%1 AT TIME ZONE 'UTC')").arg(quotedColumn), quotedColumn,
                          QStringLiteral("YYYY-MM-DD HH24:MI:SS%1 TZH:TZM").arg(fraction));
    if (type->GetWithTimeZone())
      return DateTimeText(quotedColumn, quotedColumn, QStringLiteral("YYYY-MM-DD HH24:MI:SS%1 TZH:TZM").arg(fraction));
    return DateTimeText(quotedColumn, quotedColumn, QStringLiteral("YYYY-MM-DD HH24:MI:SS%1").arg(fraction));
  }
  return quotedColumn;
}
