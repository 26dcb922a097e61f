/*
 * Ties the framework's connection, query and dataset classes to MySQL and MariaDB through the Zeos
 * driver. Saved options become driver properties in AssignOptions, so they have to be assigned
 * before connecting. GetServerVersion then records what kind of server answered, and the feature
 * checks go by version numbers. Questions only the driver can answer, such as warnings,
 * transaction state and escape mode, go through GetMySQLConnection, which yields null while
 * disconnected. Cancelling takes two parts: the killer supplies a KILL QUERY for the running
 * session, and the DoOpen methods turn the cancelled flag into EQueryCancel.
 */
#include "uMySQLConnection.h"

#include "ZDbcMySql.h"
#include "uCoreExceptions.h"
#include "uPropertySuite.h"
#include "uStorer.h"

#include <QRegularExpression>

namespace {

// Both the key in stored options and the name of the driver property; with another text, saved
// settings would no longer be found and would load as false.
const QString kAllowOldPassword = QStringLiteral("allow_old_password");

// Plain variable names, optionally with a scope ("@@session.", "@@global."); nothing else may
// reach the text of SHOW VARIABLES or SET.
bool IsVariableName(const QString& name) {
  // Accepts "sql_mode" and "@@session.sql_mode"; refuses "@x" with its single at sign, "a b" and a
  // name that starts with a digit.
  static const QRegularExpression pattern(QStringLiteral("^(@@([A-Za-z]+\\.)?)?[A-Za-z_][A-Za-z0-9_]*$"));
  return pattern.match(name).hasMatch();
}

void CheckVariableName(const QString& name) {
  if (!IsVariableName(name)) throw EDatabaseError(sMyInvalidVariableName.arg(name));
}

// The session always speaks utf8mb4; "utf8" of stored options means the same to users.
bool IsUTF8EncodingName(const QString& name) {
  const QString n = name.trimmed().toLower();
  return n == u"utf8" || n == u"utf8mb4" || n == u"utf8mb3";
}

}  // namespace

QString QuoteMySQLIdentifier(const QString& name) {
  QString quoted = name;
  // Inner back quotes are doubled before the outer ones go on, so a`b becomes `a``b` and cannot
  // end the name early.
  quoted.replace(u'`', QStringLiteral("``"));
  return u'`' + quoted + u'`';
}

// ---------------------------------------------------------------------------------------------------
// TMyConnectionOptions

TMyConnectionOptions::TMyConnectionOptions(QObject* parent) : TConnectionOptions(parent) {
  // During construction this virtual call runs the version of this class, even when a derived
  // object is being built.
  SetDefaults();
}

void TMyConnectionOptions::GetClientEncodings(QStringList& list) const {
  // Of the UTF-8 names only "utf8" is offered; AssignOptions turns it into utf8mb4 for the driver.
  list = QStringLiteral(
             "armscii8,ascii,big5,binary,cp1250,cp1251,cp1256,cp1257,cp850,cp852,cp866,cp932,dec8,eucjpms,"
             "euckr,gb2312,gbk,geostd8,greek,hebrew,hp8,keybcs2,koi8r,koi8u,latin1,latin2,latin5,latin7,"
             "macce,macroman,sjis,swe7,tis620,ucs2,ujis,utf8")
             .split(u',');
}

QString TMyConnectionOptions::GetADOConnectionString() const {
  // All five values go in with one arg call, which replaces the markers in a single pass; chained
  // calls would also replace a "%1" that occurs inside a password.
  return QStringLiteral(
             "Provider=MSDASQL;Extended Properties=\"DRIVER={MySQL ODBC 5.1 "
             "Driver};SERVER=%1;PORT=%2;UID=%3;PWD=%4;DATABASE=%5;\"")
      .arg(QuoteOdbcValue(GetHost()), QString::number(GetPort()), QuoteOdbcValue(GetLogin()),
           QuoteOdbcValue(GetPassword()), QuoteOdbcValue(GetDatabase()));
}

void TMyConnectionOptions::SetDefaults() {
  TConnectionOptions::SetDefaults();
  SetClientEncoding(GetDefaultClientEncoding());
  FAllowOldPassword = false;
}

void TMyConnectionOptions::SaveToStorage(TStorageItem* item) {
  TConnectionOptions::SaveToStorage(item);
  item->GetProperties()->AddBool(kAllowOldPassword, FAllowOldPassword);
}

void TMyConnectionOptions::LoadFromStorage(TStorageItem* item) {
  TConnectionOptions::LoadFromStorage(item);
  // Whatever encoding the base class loaded gives way to the default one.
  SetClientEncoding(GetDefaultClientEncoding());
  SetAllowOldPassword(item->GetProperties()->GetBool(kAllowOldPassword, false));
}

void TMyConnectionOptions::AssignConnectionOptions(const TConnectionOptions* source) {
  TConnectionOptions::AssignConnectionOptions(source);
  // Options of another server type have no such setting; this object then keeps its own value.
  if (const auto* other = dynamic_cast<const TMyConnectionOptions*>(source))
    SetAllowOldPassword(other->FAllowOldPassword);
}

// ---------------------------------------------------------------------------------------------------
// TMyConnection

TMyConnection::TMyConnection(TEngSQLMonitor* monitor)
    : TZeosConnection(monitor), FMariaDBVersion(std::make_unique<TVGVersion>()) {
  SetProtocol(QStringLiteral("mysql-5"));
  // Makes the server apply its interactive_timeout to idle sessions instead of wait_timeout.
  SetProperty(QStringLiteral("CLIENT_INTERACTIVE"), QStringLiteral("TRUE"));
  // Lets one text carry several statements; their separate results need the multi-results flag as
  // well.
  SetProperty(QStringLiteral("CLIENT_MULTI_STATEMENTS"), QStringLiteral("Y"));
  SetProperty(QStringLiteral("CLIENT_MULTI_RESULTS"), QStringLiteral("Y"));
  SetProperty(QStringLiteral("codepage"), QStringLiteral("utf8mb4"));
}

TMyConnection::~TMyConnection() = default;

TEngConnectionClass TMyConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TMyConnection>();
}

void TMyConnection::Assign(const TObject* source) {
  TZeosConnection::Assign(source);
  if (const auto* other = dynamic_cast<const TMyConnection*>(source); other && other != this)
    SetAllowOldPassword(other->FAllowOldPassword);
}

void TMyConnection::AssignOptions(const TConnectionOptions* options) {
  TZeosConnection::AssignOptions(options);
  const QString encoding = options->GetClientEncoding();
  // An empty encoding and the UTF-8 names all give utf8mb4, which replaces the value set in the
  // constructor; another name such as "latin1" is passed on as it stands.
  SetProperty(QStringLiteral("codepage"),
              encoding.isEmpty() || IsUTF8EncodingName(encoding) ? QStringLiteral("utf8mb4") : encoding);
  if (const auto* my = dynamic_cast<const TMyConnectionOptions*>(options))
    SetAllowOldPassword(my->GetAllowOldPassword());
}

QString TMyConnection::GetProtocol(const TConnectionOptions*) const {
  return QStringLiteral("mysql-5");
}

void TMyConnection::SetAllowOldPassword(bool value) {
  // The field serves Assign and the property serves the driver, so both must change together.
  FAllowOldPassword = value;
  SetProperty(kAllowOldPassword, value ? QStringLiteral("Y") : QStringLiteral("N"));
}

// Takes the first group of three numbers in the text. Without one, the numbers keep the values the
// caller passed in, while the MariaDB flag is still set from the text and the MariaDB version is
// left cleared.
void TMyConnection::ParseServerVersionText(const QString& text, int& major, int& minor, int& release,
                                           bool& isMariaDB, TVGVersion& mariaDBVersion) {
  static const QRegularExpression pattern(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)"));
  mariaDBVersion.Clear();
  isMariaDB = text.contains(QStringLiteral("mariadb"), Qt::CaseInsensitive);
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return;
  major = match.captured(1).toInt();
  minor = match.captured(2).toInt();
  release = match.captured(3).toInt();
  if (!isMariaDB) return;
  mariaDBVersion.SetVersion(major, minor, release, 0);
  mariaDBVersion.SetText(text);
  // MariaDB 10 is treated as the MySQL generation it resembles, so that version checks written for
  // MySQL work: "10.1.48-MariaDB" is recorded as MariaDB 10.1.48 but reported as 5.6.48. 10.0 maps
  // to 5.5, and 10.2 and later to 5.7. Other major versions stay as they are.
  if (major == 10) {
    major = 5;
    minor = minor == 0 ? 5 : minor == 1 ? 6 : 7;
  }
}

void TMyConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  // The base call comes first because it fills all the numbers, build included; they stand when
  // the variable's text cannot be parsed.
  TZeosConnection::GetServerVersion(text, major, minor, release, build);
  text = GetVariable(QStringLiteral("version"));
  // The MariaDB facts belong to the last connect: the same connection may reach another server.
  ParseServerVersionText(text, major, minor, release, FIsMariaDB, *FMariaDBVersion);
}

qint64 TMyConnection::GetSessionID() {
  return GetSingleInt64(QStringLiteral("SELECT connection_id()"));
}

bool TMyConnection::IsUTF8() const {
  return GetVersion()->IsAtLeast(4, 1, 0, 0);
}

bool TMyConnection::SupportsCharsets() const {
  return GetVersion()->IsAtLeast(4, 1, 0, 0);
}

bool TMyConnection::CanCancelQuery() const {
  // KILL QUERY, the statement TMyQueryKiller supplies, exists from MySQL 5.0 on.
  return !IsHTTPTunneling() && GetVersion()->IsAtLeast(5, 0, 0, 0);
}

TEngQueryKillerClass TMyConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TMyQueryKiller>();
}

TEngQueryClass TMyConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TMyQuery>();
}

TEngBatchClass TMyConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TMySQLEngBatch>();
}

TEngDatasetClass TMyConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TMyDataset>();
}

bool TMyConnection::IsQueryCancelError(const Exception& exception) const {
  if (TZeosConnection::IsQueryCancelError(exception)) return true;
  // A killed statement fails with the server error "Query execution was interrupted", which the
  // driver raises as an ordinary SQL error; only its text tells it from others.
  return dynamic_cast<const EZSQLException*>(&exception) &&
         exception.Message().contains(QStringLiteral("interrupt"), Qt::CaseInsensitive);
}

QString TMyConnection::GetVariable(const QString& name) {
  CheckVariableName(name);
  // "_" matches any character in LIKE; escaped, the pattern names the one variable. The name
  // holds no quote or backslash (checked above), so the literal reads the same in every SQL mode.
  QString pattern = name;
  // character_set_client becomes character\_set\_client.
  pattern.replace(u'_', QStringLiteral("\\_"));
  QStringList values;
  std::vector<bool> nulls;
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQL(QStringLiteral("SHOW VARIABLES LIKE '%1'").arg(pattern));
  query->Open();
  if (query->GetEof() || query->GetFieldCount() < 2) return QString();
  QString value;
  query->GetFieldAsStringByIndex(1, value);
  // The value is read before moving on. A second row means the pattern was not unique, and the
  // result is then empty, as it is when no row is found.
  query->Next();
  return query->GetEof() ? value : QString();
}

QString TMyConnection::ReadVariable(const QString& name) const {
  if (!GetConnected()) return QString();
  // The cast is needed because GetVariable runs a query and so is not const; the const getters
  // below come through here and get an empty text while disconnected.
  return const_cast<TMyConnection*>(this)->GetVariable(name);
}

void TMyConnection::SetVariable(const QString& name, const QString& value) {
  if (name.isEmpty() || value.isEmpty()) return;
  CheckVariableName(name);
  // The value is inserted as an SQL expression, so a string value must arrive already quoted. An
  // empty name or value has returned above without a statement.
  ExecSQL(QStringLiteral("SET %1 = %2").arg(name, value));
}

void TMyConnection::GetClientCharset(QString& value) const {
  value = ReadVariable(QStringLiteral("character_set_client"));
}

void TMyConnection::GetDatabaseCharset(QString& value) const {
  value = ReadVariable(QStringLiteral("character_set_database"));
}

void TMyConnection::SetClientCharset(const QString& value) {
  TZeosConnection::SetClientCharset(value);
  // The driver decodes every text it reads as UTF-8: another client encoding would garble
  // values, and the 3-byte utf8 would lose characters outside the basic plane.
  if (!IsUTF8EncodingName(value)) throw EDatabaseError(sMyClientEncodingNotSupported.arg(value));
  // Each accepted spelling ends here, so a stored "utf8" also gets four-byte characters.
  ExecSQL(QStringLiteral("SET NAMES utf8mb4"));
}

void TMyConnection::StartTransaction() {
  ExecSQL(QStringLiteral("START TRANSACTION"));
}

void TMyConnection::Commit() {
  ExecSQL(QStringLiteral("COMMIT"));
}

void TMyConnection::Rollback() {
  ExecSQL(QStringLiteral("ROLLBACK"));
}

bool TMyConnection::InTransaction() const {
  IZMySQLConnection* my = GetMySQLConnection();
  // Without a driver connection the base class answers.
  return my ? my->InTransaction() : TZeosConnection::InTransaction();
}

void TMyConnection::DropDatabase() {
  // The base routine receives "mysql" as the database to work from and this callback, which
  // performs the drop with the name quoted.
  DropDatabaseFrom(QStringLiteral("mysql"), [this](const QString& name) {
    ExecSQL(QStringLiteral("DROP DATABASE %1").arg(QuoteMySQLIdentifier(name)));
  });
}

bool TMyConnection::Ping() const {
  // A ping reports only yes or no: a driver error counts as no, just as a missing connection does.
  try {
    IZMySQLConnection* my = GetMySQLConnection();
    return my && my->Ping();
  } catch (...) {
    return false;
  }
}

IZMySQLConnection* TMyConnection::GetMySQLConnection() const {
  // Null while disconnected and also when the connection belongs to another driver, so callers
  // must test the result.
  return GetConnected() ? dynamic_cast<IZMySQLConnection*>(GetDbcConnection()) : nullptr;
}

int TMyConnection::GetWarningCount() const {
  IZMySQLConnection* my = GetMySQLConnection();
  return my ? int(my->GetWarningCount()) : 0;
}

TMySQLEscapeMode TMyConnection::GetEscapeMode() const {
  IZMySQLConnection* my = GetMySQLConnection();
  // Without a connection the server's default mode is assumed, in which backslashes escape.
  return my && my->GetNoBackslashEscapes() ? TMySQLEscapeMode::NoBackslash : TMySQLEscapeMode::Backslash;
}

void TMyConnection::GetLines(QStringList& lines) {
  if (!FServerOutputEnabled) return;
  IZMySQLConnection* my = GetMySQLConnection();
  // Statements that use no table leave the server's message list as it was: without warnings of
  // the last statement, SHOW WARNINGS would repeat those of an earlier one.
  if (!my || my->GetWarningCount() == 0) return;
  // Straight on the driver connection: the framework's connection check before a statement may
  // talk to the server first, and the warnings must be read before anything else runs.
  const QString sql = QStringLiteral("SHOW WARNINGS");
  std::unique_ptr<IZResultSet> rs = my->ExecuteQuery(sql);
  const int column = rs->FindColumn(QStringLiteral("Message"));
  while (rs->Next())
    if (column >= 0) lines.append(rs->GetString(column));
  rs->Close();
  // The statement bypassed the framework's own execution, so it is reported to the monitor by
  // hand, once the warnings have been read.
  TraceStatement(sql);
}

// ---------------------------------------------------------------------------------------------------
// Statement objects

void TMyQuery::DoOpen() {
  TZeosQuery::DoOpen();
  // A killed statement may end without an error, so a normal return does not prove the result
  // complete; it is closed and reported as cancelled.
  if (GetCancelled()) {
    Close();
    throw EQueryCancel(sQueryExecutionCanceled);
  }
}

bool TMyQuery::GetBoolean(const QString& name) const {
  // Columns that answer in words count too: "YES" in any case is true, "NO" is false.
  if (TZeosQuery::GetBoolean(name)) return true;
  QString text;
  GetFieldAsString(name, text);
  return text.compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0;
}

void TMyDataset::DoOpen() {
  // The flag of an earlier run must go before opening, or this run would be reported as cancelled.
  SetCancelled(false);
  TZeosDataset::DoOpen();
  if (GetCancelled()) {
    if (IsActive()) GetNativeDataset()->Close();
    throw EQueryCancel(sQueryExecutionCanceled);
  }
}

bool TMyDataset::IsNoResultSetError(const Exception& error) const {
  if (TZeosDataset::IsNoResultSetError(error)) return true;
  // Text without a result set is recognised by the driver's message, compared as a whole.
  return dynamic_cast<const EZSQLException*>(&error) && error.Message() == sCanNotOpenResultSet;
}

TZMySQLResultSet* TMyDataset::GetMySQLResultSet() {
  auto* query = dynamic_cast<TZQuery*>(GetNativeDataset());
  return query ? dynamic_cast<TZMySQLResultSet*>(query->GetResultSet()) : nullptr;
}

void TMyDataset::GetFieldOrigin(const TField* field, TVGFieldInfo& origin) {
  TZMySQLResultSet* rs = field ? GetMySQLResultSet() : nullptr;
  if (!rs) {
    TZeosDataset::GetFieldOrigin(field, origin);
    return;
  }
  const TMySQLFieldInfo info = rs->GetFieldInfo(GetNativeDataset()->IndexOfField(field));
  // For SELECT a.id AS x FROM t a, the origin is table t and column id, with a as the alternative
  // name. An expression has no original names, so its displayed column name is used and
  // AltTableName stays untouched.
  origin.TableName = info.OrgTable.isEmpty() ? info.Table : info.OrgTable;
  origin.ColumnName = info.OrgName.isEmpty() ? info.Name : info.OrgName;
  if (!origin.TableName.isEmpty()) origin.AltTableName = info.Table;
}

void TMyQueryKiller::GetKillStatement(TEngQueryObject* queryObject, QString& statement) {
  // Ends the running statement but keeps the session. The cached id is used because the busy
  // connection cannot be asked for it now.
  statement = QStringLiteral("KILL QUERY %1").arg(queryObject->GetConnection()->GetSessionIDCached());
}
