/*
 * Connects the database framework to DB2: it builds the connection strings, works out the server
 * version and names the query, batch and dataset classes to be used for a connection. Statements
 * run as cursors pass through an optional filter before the ADO base class executes them.
 * TDB2Query reads fields by name, looking up the index first and then the value.
 */
#include "DB2Connection.h"

#include "uODBC.h"

namespace {

// An OLE DB attribute value: as it is, or in double quotes with inner ones doubled when it could
// end the attribute or lose blanks.
QString OLEDBValue(const QString& value) {
  // Either kind of quote or a semicolon forces quoting, as do blanks at the ends. The value a"b;c
  // becomes "a""b;c", with the inner quotes doubled before the outer ones are added.
  const bool plain =
      !value.contains(u';') && !value.contains(u'"') && !value.contains(u'\'') && value == value.trimmed();
  if (plain) return value;
  QString quoted = value;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2ConnectionOptions

TDB2ConnectionOptions::TDB2ConnectionOptions(QObject* parent) : TConnectionOptions(parent) {}

// All three values go into one arg call, which fills the places in a single pass; with chained
// calls, a password containing %3 would have that part replaced by the database name.
QString TDB2ConnectionOptions::GetOLEDBConnectionString() const {
  return QStringLiteral("Provider=IBMDADB2;User ID=%1;Password=%2;Data Source=%3")
      .arg(OLEDBValue(GetLogin()), OLEDBValue(GetPassword()), OLEDBValue(GetDatabase()));
}

QString TDB2ConnectionOptions::GetADOConnectionString() const {
  return ODBCAttribute(QStringLiteral("DSN"), GetDatabase());
}

// ---------------------------------------------------------------------------------------------------
// TDB2Connection

TDB2Connection::TDB2Connection(TEngSQLMonitor* monitor) : TEngADOConnection(monitor) {}

TEngConnectionClass TDB2Connection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TDB2Connection>();
}

// The database alias serves as the ODBC data source name; login and password are not part of this
// string.
void TDB2Connection::GetConnectionString(QString& value) const {
  QString alias;
  GetDatabase(alias);
  value = ODBCAttribute(QStringLiteral("DSN"), alias);
}

// The number holds the major version in the millions and the minor in the two digits below:
// 9070500 gives 9 and 7, 11050600 gives 11 and 5. The last four digits are dropped.
void DB2VersionFromNumber(const QString& text, int& major, int& minor) {
  bool ok = false;
  int value = text.trimmed().toInt(&ok);
  // Text that is no number counts as version 8.0, so callers get a usable version instead of an
  // error.
  if (!ok) value = 8000000;
  major = value / 1000000;
  minor = (value % 1000000) / 10000;
}

// Release and build stay 0; for 9070500 the text is "v9.7".
void TDB2Connection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  text.clear();
  major = minor = release = build = 0;
  // After an upgrade the table keeps a row per version; the newest is the one that runs.
  const QString number = GetSingleValue(QStringLiteral("SELECT MAX(VERSIONNUMBER) FROM SYSIBM.SYSVERSIONS"));
  DB2VersionFromNumber(number, major, minor);
  text = QStringLiteral("v%1.%2").arg(major).arg(minor);
}

TEngQueryClass TDB2Connection::GetQueryClass() const {
  return TEngQueryClass::Of<TDB2Query>();
}

TEngBatchClass TDB2Connection::GetBatchClass() const {
  return TEngBatchClass::Of<TDB2EngBatch>();
}

TEngDatasetClass TDB2Connection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TDB2Dataset>();
}

// The parameters are passed on unchanged, so a filter must leave the statement's parameter markers
// matching them.
std::unique_ptr<TEngCursor> TDB2Connection::ExecuteCursor(const QString& sql, const TParams* params) {
  return TEngADOConnection::ExecuteCursor(FStatementFilter ? FStatementFilter(sql) : sql, params);
}

// ---------------------------------------------------------------------------------------------------
// TDB2Query

bool TDB2Query::GetBoolean(const QString& name) const {
  // A missing field reads false here, whereas GetFieldAsString raises for it.
  const int index = GetFieldIndex(name);
  if (index < 0) return false;
  const QVariant value = GetFieldValue(index);
  // Only a genuine boolean counts; a text such as "Y" or the number 1 reads false.
  return value.typeId() == QMetaType::Bool && value.toBool();
}

void TDB2Query::GetFieldAsString(const QString& name, QString& text) const {
  const int index = GetFieldIndex(name);
  if (index < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
  GetFieldAsStringByIndex(index, text);
}
