/*
 * Loads the sessions of a Firebird server from query rows and writes the statement that ends one
 * of them. A process object keeps the attachment id and, from server version 3.0 on, some client
 * details; a separate property object holds the protocol, role and transaction settings.
 * GetKillStatement relies on the id LoadFromQuery stored, so a row has to be loaded first. The
 * list is offered only where the database supports monitoring.
 */
#include "DBAIbFbProcesses.h"

#include "IbFbDatabase.h"
#include "IbFbDisplayProperties.h"
#include "IbFbTables.h"
#include "uException.h"

namespace {

// An absent column reads as empty text, so a query may leave columns out without the load failing.
QString Trimmed(TEngQuery* query, const QString& column) {
  return query->FieldExists(column) ? query->GetString(column).trimmed() : QString();
}

// A flag of the monitoring tables (1 or 0); true when the column is absent or NULL.
bool FlagOrTrue(TEngQuery* query, const QString& column) {
  if (!query->FieldExists(column)) return true;
  const QString text = query->GetString(column).trimmed();
  if (text.isEmpty()) return true;
  bool ok = false;
  const int value = text.toInt(&ok);
  // Text that is no number also counts as true: "0" gives false, while "1" and "x" give true.
  return ok ? value != 0 : true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TIbFbProcessObjectProperties

TIbFbProcessObjectProperties::TIbFbProcessObjectProperties(TVGObject* parent)
    : TMetaProcessExtenedProperties(parent) {
  // The properties are created once here; LoadFromQuery uses these pointers unchecked and only
  // replaces their values.
  RemoteProtocol = AddStringProperty();
  Role = AddStringProperty();
  IsolationMode = AddStringProperty();
  ReadOnly = AddBoolProperty();
  AutoCommit = AddBoolProperty();
  AutoUndo = AddBoolProperty();
  ServerProcessID = AddIntegerProperty();
}

void TIbFbProcessObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  // The base load goes first so that the value given to Process below is the one that stays.
  TMetaProcessExtenedProperties::LoadFromQuery(query, flags);
  // The remote process id is what this server kind shows as the process.
  Process->SetValue(Trimmed(query, QStringLiteral("P_PROCESS")));
  RemoteProtocol->SetValue(Trimmed(query, QStringLiteral("P_PROTOCOL")));
  Role->SetValue(Trimmed(query, QStringLiteral("P_ROLE")));
  bool ok = false;
  // Empty, non-numeric or too large text fails the conversion and is stored as 0; "4711" gives
  // 4711.
  const int pid = Trimmed(query, QStringLiteral("P_SERVER_PID")).toInt(&ok);
  ServerProcessID->SetValue(ok ? pid : 0);
  IsolationMode->SetValue(Trimmed(query, QStringLiteral("P_ISOLATION_MODE")));
  ReadOnly->SetValue(FlagOrTrue(query, QStringLiteral("P_READ_ONLY")));
  AutoCommit->SetValue(FlagOrTrue(query, QStringLiteral("P_AUTO_COMMIT")));
  AutoUndo->SetValue(FlagOrTrue(query, QStringLiteral("P_AUTO_UNDO")));
}

// ---------------------------------------------------------------------------------------------------
// TIbFbProcess

TVGObjectClass TIbFbProcess::TClassMethods::GetPropertiesClass() const {
  return TIbFbProcessObjectProperties::ClassRef();
}

TVGObjectClass TIbFbProcess::TClassMethods::GetOwnerClass() const {
  return TIbFbProcesses::ClassRef();
}

TVGDisplayPropertiesClass TIbFbProcess::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbProcessDisplayProperties::ClassRef();
}

THost* TIbFbProcess::TClassMethods::GetRefreshHost(TMetaDatabase* database) const {
  auto* firebird = dynamic_cast<TIbFbDatabase*>(database);
  // A Firebird database refreshes its process list through its monitoring host; any other database
  // falls back to the framework's choice.
  return firebird ? firebird->GetMonitoringHost() : TMetaProcess::TClassMethods::GetRefreshHost(database);
}

void TIbFbProcess::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcess::LoadFromQuery(query, flags);
  const QString id = Trimmed(query, QStringLiteral("P_ATTACHMENT_ID"));
  bool ok = false;
  // Parsed as a 64-bit number. Empty text fails too, so a row lacking the column ends in the
  // exception below.
  FAttachmentID = id.toLongLong(&ok);
  // The kill statement is built on this number: a row without one is refused, not killed as 0.
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid attachment id").arg(id));
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  // On an older server, or without a Firebird database, these four fields are not touched.
  if (database && database->IsServerVersion(3, 0, 0, 0)) {
    FClientLibraryVersion = Trimmed(query, QStringLiteral("P_CLIENT_LIBRARY_VERSION"));
    FRemoteOSUser = Trimmed(query, QStringLiteral("P_REMOTE_OS_USER"));
    FRemoteHost = Trimmed(query, QStringLiteral("P_REMOTE_HOST"));
    FAuthMethod = Trimmed(query, QStringLiteral("P_AUTH_METHOD"));
  }
}

bool TIbFbProcess::IsSystem() {
  QString user;
  GetUserName(user);
  // A session whose user name is empty or only blanks counts as a system one.
  return user.trimmed().isEmpty();
}

void TIbFbProcess::GetKillStatement(QString& text) {
  // Deleting a row of MON$ATTACHMENTS is how Firebird closes that connection. The id is a number,
  // so it needs no quoting: id 42 ends the statement with MON$ATTACHMENT_ID = 42.
  text = QStringLiteral("DELETE FROM MON$ATTACHMENTS\r\nWHERE\r\n  MON$ATTACHMENT_ID = %1").arg(FAttachmentID);
}

// ---------------------------------------------------------------------------------------------------
// TIbFbProcesses

TVGDisplayPropertiesClass TIbFbProcesses::TClassMethods::GetDisplayPropertiesClass() const {
  return TIbFbProcessesDisplayProperties::ClassRef();
}

bool TIbFbProcesses::Available() {
  auto* database = dynamic_cast<TIbFbDatabase*>(GetDatabase());
  // A null cast gives false before SupportsMonitoring is reached.
  return database && database->SupportsMonitoring();
}
