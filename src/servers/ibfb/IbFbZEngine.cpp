/*
 * Turns Firebird options into a live attachment and keeps the facts read from it. Settings become
 * property lines before connecting. Once attached, the connection stores the default character
 * set, ODS version and database dialect, and the feature tests and the query killer work from such
 * stored facts instead of asking the server again. Creating a database takes the same connect
 * path, with the CREATE DATABASE statement carried in a temporary property line. The dataset and
 * error helpers sort driver errors by exception class, message or code.
 */
#include "IbFbZEngine.h"

#include "StringProcs.h"
#include "ZDbcInterbase6.h"
#include "uCoreExceptions.h"
#include "uDataFields.h"
#include "uIbFbConnectionOptions.h"

#include <ibase.h>

#include <QRegularExpression>

namespace {

// Property keys are shared constants so that a line is written, read back and removed under one
// spelling. A key mistyped in a single place would leave a setting without effect, or leave the
// CREATE DATABASE line behind.
const QString kDialect = QStringLiteral("dialect");
const QString kRoleName = QStringLiteral("rolename");
const QString kCodePage = QStringLiteral("codepage");
const QString kWindowsAuth = QStringLiteral("windows_auth");
const QString kSkipDatabaseTriggers = QStringLiteral("skip_database_triggers");
const QString kCreateNewDatabase = QStringLiteral("createNewDatabase");
const QString kEmbeddedUser = QStringLiteral("SYSDBA");

// A character set name goes into CREATE DATABASE as it is: it must be a plain name.
QString CheckedCharacterSetName(const QString& name) {
  // "UTF8" and "WIN1252" pass; "UTF8 COLLATION X" fails on the blank and "8BIT" on the leading
  // digit. The caller trims the name first, because surrounding blanks would be refused too.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!plain.match(name).hasMatch())
    throw EDatabaseError(QStringLiteral("\"%1\" is not the name of a character set").arg(name));
  return name;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbConnection

TIbFbConnection::TIbFbConnection(TEngSQLMonitor* monitor)
    : TZeosConnection(monitor), FODSVersion(std::make_unique<TVGVersion>()) {
  SetProtocol(QStringLiteral("firebird-2.0"));
}

TIbFbConnection::~TIbFbConnection() = default;

TEngConnectionClass TIbFbConnection::GetConnectionClass() const {
  return TEngConnectionClass::Of<TIbFbConnection>();
}

// The cast gives null both without a driver connection and for one of another kind, so each caller
// tests the result and picks its own fallback.
IZInterbase6Connection* TIbFbConnection::GetFirebirdConnection() const {
  return dynamic_cast<IZInterbase6Connection*>(GetDbcConnection());
}

void TIbFbConnection::Assign(const TObject* source) {
  TZeosConnection::Assign(source);
  const auto* other = dynamic_cast<const TIbFbConnection*>(source);
  // A source of another class contributes just the base part. The ODS version and database dialect
  // are deliberately absent from the copies below: they describe one attachment, and
  // ReadConnectionInfo fills them when this connection opens its own.
  if (!other || other == this) return;
  FCharacterSet = other->FCharacterSet;
  FClientLibName = other->FClientLibName;
  FEmbedded = other->FEmbedded;
  FPageSize = other->FPageSize;
  // The property lines came with the base copy; the dialect is the one the other speaks now.
  SetDialect(other->GetDialect());
}

void TIbFbConnection::AssignOptions(const TConnectionOptions* options) {
  TZeosConnection::AssignOptions(options);
  SetCodePage(options->GetClientEncoding());
  // Options of another class still set the code page above, but leave the library name, role,
  // embedded flag and the two switches below as they were.
  if (const auto* fb = dynamic_cast<const TIbFbConnectionOptions*>(options)) {
    FClientLibName = fb->GetClientLibName();
    SetRoleName(fb->GetRoleName());
    FEmbedded = fb->IsEmbeddedServer();
    SetIsWindowsAuth(fb->GetIsWindowsAuth());
    // Written for both states, so that assigning options with the switch off overwrites a "-1"
    // left by earlier options.
    SetProperty(kSkipDatabaseTriggers,
                fb->GetSkipDatabaseTriggers() ? QStringLiteral("-1") : QStringLiteral("0"));
  }
}

QString TIbFbConnection::GetProtocol(const TConnectionOptions* options) const {
  const auto* fb = dynamic_cast<const TIbFbConnectionOptions*>(options);
  // Null options and options of another class fail the cast and end up with the networked protocol
  // as well.
  return fb && fb->GetServerType() == stEmbedded25 ? QStringLiteral("firebirdd-2.0")
                                                   : QStringLiteral("firebird-2.0");
}

bool TIbFbConnection::GetIsWindowsAuth() const {
  // A Boolean's text: "True" or "False", or a number (not 0 is true).
  const QString text = GetProperties().Value(kWindowsAuth).trimmed();
  // "TRUE" is accepted here. Otherwise the text must be a whole number: "-1" gives true, while
  // "0", "yes" and an empty or absent line give false.
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  bool number = false;
  const int value = text.toInt(&number);
  return number && value != 0;
}

void TIbFbConnection::SetIsWindowsAuth(bool value) {
  SetProperty(kWindowsAuth, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void TIbFbConnection::SetRoleName(const QString& value) {
  SetProperty(kRoleName, value);
}

void TIbFbConnection::SetCodePage(const QString& value) {
  SetProperty(kCodePage, value);
}

void TIbFbConnection::SetDialect(int value) {
  SetProperty(kDialect, QString::number(value));
}

int TIbFbConnection::GetDialect() const {
  const IZInterbase6Connection* connection = GetFirebirdConnection();
  return connection ? connection->GetDialect() : 3;
}

// FPageSize is not updated from the attached database. After a disconnect this method therefore
// returns the size kept for the next CREATE DATABASE again, not that of the database just left.
int TIbFbConnection::GetPageSize() const {
  IZInterbase6Connection* connection = GetFirebirdConnection();
  return connection ? connection->GetDBIntegerInfo(ibInfoPageSize) : FPageSize;
}

void TIbFbConnection::SetPageSize(int value) {
  // A database gets its page size when it is created, so a change while attached could not take
  // effect. The stored value is used by CreateDatabase.
  if (GetConnected()) throw EDatabaseError(sCouldNotChangePageSize);
  FPageSize = value;
}

bool TIbFbConnection::IsODSVersion(int major, int minor) const {
  // Compares with the version stored by ReadConnectionInfo and asks the server nothing. While
  // disconnected the stored version is 0.0, so a test such as 11.1 fails.
  return FODSVersion->IsAtLeast(major, minor, 0, 0);
}

bool TIbFbConnection::IsUTF8() const {
  // Before connecting this reflects whatever SetCharacterSet stored; after connecting, what
  // DoAfterConnect read. An empty name counts as not UTF8.
  return FCharacterSet.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0;
}

void TIbFbConnection::SetExplicitTransactions(bool value) {
  TZeosConnection::SetExplicitTransactions(value);
  SetAutoCommit(!value);
}

void TIbFbConnection::DoConnect() {
  // This must come before the base connect, which uses these settings. The former host, login and
  // password are overwritten for good, not restored after connecting.
  if (FEmbedded) {
    SetHost(QString());
    SetUserName(kEmbeddedUser);
    SetPassword(QString());
  }
  TZeosConnection::DoConnect();
}

void TIbFbConnection::DoDisconnect() {
  try {
    TZeosConnection::DoDisconnect();
  } catch (const Exception&) {
    // The attachment is gone either way; nothing the caller could do about it.
  }
}

void TIbFbConnection::DoAfterConnect() {
  // The base step runs first; the query below needs the open attachment. Its result replaces a
  // character set given through SetCharacterSet, so CreateDatabase has to read that value before
  // it connects.
  TZeosConnection::DoAfterConnect();
  try {
    // CHAR(63): the name comes padded.
    FCharacterSet =
        GetSingleValue(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).trimmed();
  } catch (const Exception&) {
    // Without this, the name from an earlier attachment or from SetCharacterSet would pass for the
    // character set of this database.
    FCharacterSet.clear();
  }
}

void TIbFbConnection::ReadConnectionInfo() {
  TZeosConnection::ReadConnectionInfo();
  IZInterbase6Connection* connection = GetFirebirdConnection();
  if (!connection) return;
  // For an on-disk structure 11.2 the two items return 11 and 2, the text becomes "11.2", and
  // IsODSVersion(11, 1) holds from then on.
  const int major = connection->GetDBIntegerInfo(ibInfoODSVersion);
  const int minor = connection->GetDBIntegerInfo(ibInfoODSMinorVersion);
  FODSVersion->SetVersion(major, minor, 0, 0);
  FODSVersion->SetText(QStringLiteral("%1.%2").arg(major).arg(minor));
  FDatabaseDialect = connection->GetDBIntegerInfo(ibInfoDBSQLDialect);
}

void TIbFbConnection::ClearConnectionInfo() {
  // The facts of the closed attachment must go, or IsODSVersion and CanCancelQuery would go on
  // answering for a database that is no longer attached.
  FODSVersion->Clear();
  FDatabaseDialect = 0;
  TZeosConnection::ClearConnectionInfo();
}

void TIbFbConnection::GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) {
  IZInterbase6Connection* connection = GetFirebirdConnection();
  text = connection ? connection->GetDBStringInfo(ibInfoFirebirdVersion) : QString();
  // The build is set to 0 when the text could be parsed. If parsing fails, all four numbers keep
  // the caller's values, so the caller should initialise them.
  if (ParseServerVersionText(text, major, minor, release)) build = 0;
}

bool TIbFbConnection::ParseServerVersionText(const QString& text, int& major, int& minor, int& release) {
  // "LI-V3.0.11.33703" gives 3, 0 and 11: the non-digits take "LI-V", and the dot after 11 closes
  // the match. "3.0.11.33703" fails for want of a leading non-digit, and "LI-V3.0.11" for want of
  // the last dot.
  static const QRegularExpression numbers(QStringLiteral("^\\D+(\\d+)\\.(\\d+)\\.(\\d+)\\."));
  const QRegularExpressionMatch match = numbers.match(text);
  if (!match.hasMatch()) return false;
  major = match.captured(1).toInt();
  minor = match.captured(2).toInt();
  release = match.captured(3).toInt();
  return true;
}

qint64 TIbFbConnection::GetSessionID() {
  if (!GetVersion()->IsAtLeast(1, 5, 0, 0)) return TZeosConnection::GetSessionID();
  // RDB$DATABASE holds exactly one row, so the query yields one value. It is the number that
  // MON$ATTACHMENT_ID shows for this attachment, which is what the query killer relies on.
  return GetSingleInt64(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
}

TEngQueryKillerClass TIbFbConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TIbFbQueryKiller>();
}

bool TIbFbConnection::CanCancelQuery() const {
  // Both tests are needed: a newer server can attach a database with an older on-disk structure,
  // which has no monitoring tables. Server 2.5 with structure 11.0 gives false.
  return GetVersion()->IsAtLeast(2, 1, 0, 0) && IsODSVersion(11, 1);
}

// The server drops the database of the current attachment, so the connection has to stay open
// until the driver has done its work.
void TIbFbConnection::DropDatabase() {
  // Nothing dropped must never look like a database dropped.
  CheckConnected();
  if (IZInterbase6Connection* connection = GetFirebirdConnection()) connection->DropDatabase();
  // The driver detached: the connection's own state follows.
  Disconnect();
}

TEngQueryClass TIbFbConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TIbFbQuery>();
}

TEngBatchClass TIbFbConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TFirebirdEngBatch>();
}

TEngDatasetClass TIbFbConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TIbFbDataset>();
}

bool TIbFbConnection::IsQueryCancelError(const Exception& exception) const {
  return TZeosConnection::IsQueryCancelError(exception) ||
         dynamic_cast<const EZIBQueryCanceled*>(&exception) != nullptr;
}

void TIbFbConnection::CreateDatabase() {
  // The statement is carried out as part of connecting, so an open connection has to be closed
  // first.
  if (GetConnected()) Disconnect();
  QString database, host, login, password;
  GetDatabase(database);
  GetHost(host);
  GetUserName(login);
  GetPassword(password);
  QString path = database;
  if (FEmbedded) {
    login = kEmbeddedUser;
    password.clear();
  } else {
    // 3050 is Firebird's standard port. Host "srv", no port and file "/data/a.fdb" give
    // "srv/3050:/data/a.fdb"; the embedded branch keeps the bare file name, so no network is
    // involved.
    const int port = GetPort() > 0 ? GetPort() : 3050;
    path = QStringLiteral("%1/%2:%3").arg(host).arg(port).arg(database);
  }
  QString statement = QStringLiteral("CREATE DATABASE ") + QuoteSQLString(path);
  // The embedded engine authenticates nobody: no password is sent to it.
  if (!login.isEmpty()) statement += QStringLiteral("\r\nUSER ") + QuoteSQLString(login);
  if (!password.isEmpty()) statement += QStringLiteral(" PASSWORD ") + QuoteSQLString(password);
  statement += QStringLiteral("\r\nPAGE_SIZE = %1").arg(FPageSize);
  // FCharacterSet may still hold the name read from an earlier attachment; set it beforehand if
  // the new database needs another. A refused name throws here, before the property line exists,
  // so there is nothing to clean up.
  if (const QString charset = FCharacterSet.trimmed(); !charset.isEmpty())
    statement += QStringLiteral("\r\nDEFAULT CHARACTER SET ") + CheckedCharacterSetName(charset);

  SetProperty(kCreateNewDatabase, statement);
  const auto finish = [this] {
    // If the line stayed, the next ordinary Connect would carry the CREATE DATABASE statement
    // again, and the password would remain among the properties.
    GetComponent()->Properties().Remove(kCreateNewDatabase);
    Disconnect();
  };
  try {
    Connect();
  } catch (...) {
    // Clean up first, then rethrow the original exception unchanged, so the caller sees the
    // server's own reason.
    finish();
    throw;
  }
  finish();
}

bool IsIbFbNoPermissionError(const Exception& error) {
  // The error code exists only on the driver's SQL exceptions, so any other class gives false
  // whatever its message says.
  const auto* sqlError = dynamic_cast<const EZSQLException*>(&error);
  return sqlError && sqlError->GetErrorCode() == isc_no_priv;
}

// ---------------------------------------------------------------------------------------------------
// TIbFbDataset

bool TIbFbDataset::IsNoResultSetError(const Exception& error) const {
  if (TZeosDataset::IsNoResultSetError(error)) return true;
  // The whole message must match, not a part of it, and the exception must be the driver's own, so
  // an unrelated error quoting the phrase is not swallowed.
  return dynamic_cast<const EZSQLException*>(&error) &&
         error.Message().compare(sCannotRetrieveResultsetData, Qt::CaseInsensitive) == 0;
}

void TIbFbDataset::GetFieldOrigin(const TField* field, TVGFieldInfo& origin) {
  // Emptied first, so that parts the base does not fill, such as the schema, cannot keep values
  // from a previous field.
  origin.Clear();
  TZeosDataset::GetFieldOrigin(field, origin);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbQueryKiller

void TIbFbQueryKiller::GetKillStatement(TEngQueryObject* queryObject, QString& statement) {
  // The cached id is essential: GetSessionID would run a SELECT on the very connection that is
  // busy. For session 42 the text ends in "(MON$ATTACHMENT_ID = 42)". The table exists where
  // CanCancelQuery returns true.
  statement = QStringLiteral("DELETE FROM MON$STATEMENTS WHERE (MON$ATTACHMENT_ID = %1)")
                  .arg(queryObject->GetConnection()->GetSessionIDCached());
}
