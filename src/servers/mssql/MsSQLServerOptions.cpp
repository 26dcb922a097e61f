/*
 * Fills server option and process objects from query rows, and writes the statements that change
 * an option, grant privileges or kill a process. A load runs the base class first and then adds
 * the MS SQL columns; a full load of a process also sends a second query for its statement text. A
 * grant is put together from clauses, and the database found by GetDatabase decides how the names
 * in them are quoted. Text that must be a number is parsed before use, and raises EDatabaseError
 * when it is none.
 */
#include "MsSQLServerOptions.h"

#include "DBACoreEngine.h"
#include "Host.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "MsSQLLogins.h"
#include "MsSQLUsers.h"
#include "uException.h"

using namespace Qt::StringLiterals;

namespace {

// The column as text, empty when the row lacks it or holds NULL.
QString Column(TEngQuery* query, const QString& name) {
  return MsRowString(query, name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TMsVariable

void TMsVariable::LoadFromQuery(TEngQuery* query, int flags) {
  // Without flag 1 the limits already held go back into SetLimits unchanged, so a light load does
  // not lose them.
  TMetaObject::LoadFromQuery(query, flags);
  // An empty column becomes an invalid QVariant, which keeps "no value" apart from an empty
  // string.
  const auto read = [query](const QString& column) -> QVariant {
    const QString text = Column(query, column);
    return text.isEmpty() ? QVariant() : QVariant(text);
  };
  QVariant minValue = GetMinValue(), maxValue = GetMaxValue();
  if (flags & 1) {
    minValue = read(u"minimum"_s);
    maxValue = read(u"maximum"_s);
  }
  SetLimits(minValue, maxValue, GetDefaultValue());
  // The value the server runs with; loading it is no edit.
  const bool wasModified = IsModified();
  AssignValue(read(u"run_value"_s));
  // An option edited before the load keeps its modified mark; only for an untouched one is the
  // mark cleared.
  if (!wasModified) ClearChanges();
}

void TMsVariable::GetAlterScript(QString& text) {
  text.clear();
  QString value;
  GetValueText(value);
  bool ok = false;
  // The parsed number is written, not the text: " 4 " gives 4, while "4.5" and an empty value
  // leave ok false and raise.
  const qint64 number = value.trimmed().toLongLong(&ok);
  // The value is pasted into the statement: only a number may stand there.
  if (!ok)
    throw EDatabaseError(
        u"The value \"%1\" of server option \"%2\" is not a whole number"_s.arg(value, GetName()));
  // sp_configure only stores the new setting; the running value, which LoadFromQuery reads,
  // follows with RECONFIGURE. Both texts go in through one arg call, so a "%2" inside the option's
  // name is not replaced.
  MsAppendStatement(text,
                    u"EXEC sp_configure %1, %2"_s.arg(MsQuoteString(GetName()), QString::number(number)));
  MsAppendStatement(text, u"RECONFIGURE WITH OVERRIDE"_s);
}

// ---------------------------------------------------------------------------------------------------
// TMsGrant

void TMsGrant::GetObjectClause(QString& text) {
  text.clear();
  TMetaObject* object = GetGrantObject();
  // The text is already cleared, so an object that takes no type keyword in a grant yields an
  // empty clause rather than a stale one.
  if (!object || !object->UseTypeKeywordInGrant(false)) return;
  QString keyword;
  object->GetTypeKeyword(kpGrant, keyword);
  QString name;
  // Without a database there is no dialect to ask, and the bare name is bracketed with no
  // qualifier.
  if (TMetaDatabase* database = GetDatabase())
    database->GetObjectSQLName(object, true, name);
  else
    name = MsQuoteName(object->GetName());
  GetOnKeyword(text);
  // A securable of a class (a login, a certificate ...) is no object of a schema: without its class
  // the server would look for a table of that name.
  if (keyword.contains(u"::"_s)) text += keyword + u' ';
  text += name + u"\r\n"_s;
}

void TMsGrant::GetGranteeClause(QString& text) {
  text.clear();
  TMetaObject* grantee = GetGrantee();
  if (!grantee) return;
  if (TMetaDatabase* database = GetDatabase())
    database->GetObjectSQLName(grantee, false, text);
  else
    text = MsQuoteName(grantee->GetName());
}

// The secured object is asked before the grantee. A null result is allowed: the clause methods
// then quote with MsQuoteName.
TMetaDatabase* TMsGrant::GetDatabase() {
  if (TMetaDatabase* database = TMetaGrant::GetDatabase()) return database;
  if (TMetaObject* object = GetGrantObject())
    if (TMsDataBase* database = MsPrincipalDatabase(object)) return database;
  TMetaObject* grantee = GetGrantee();
  return grantee ? MsPrincipalDatabase(grantee) : nullptr;
}

void TMsGrant::GetApplyScript(QString& text) {
  TMetaGrant::GetApplyScript(text);
  auto* login = dynamic_cast<TMsLogin*>(GetGrantObject());
  // An empty script stays empty, so no pair of USE statements is written around nothing.
  if (!login || text.isEmpty()) return;
  TMsDataBase* database = MsPrincipalDatabase(login);
  if (database) text = WrapInMaster(text, database->GetName());
}

// ---------------------------------------------------------------------------------------------------
// Processes

TMsProcessObjectProperties::TMsProcessObjectProperties(TVGObject* parent)
    : TMetaProcessExtenedProperties(parent) {
  SQLHandle = AddStringProperty();
  Blocked = AddInt64Property();
  WaitType = AddStringProperty();
  WaitResource = AddStringProperty();
  WaitTime = AddStringProperty();
}

QString TMsProcessObjectProperties::SQLTextQuery(qint64 processId) {
  // The alias P_SQLTEXT is the column that LoadFromQuery reads back, so the two must change
  // together.
  return u"select text as %1 from sys.sysprocesses cross apply sys.dm_exec_sql_text(sql_handle) where spid=%2"_s
      .arg(u"P_SQLTEXT"_s, QString::number(processId));
}

void TMsProcessObjectProperties::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaProcessExtenedProperties::LoadFromQuery(query, flags);
  SQLHandle->SetValue(Column(query, u"SQL_HANDLE"_s).trimmed());
  const QString blocked = Column(query, u"P_BLOCKED"_s).trimmed();
  // Starts true because an empty column skips the conversion; it then counts as 0, not blocked.
  bool ok = true;
  const qint64 blocker = blocked.isEmpty() ? 0 : blocked.toLongLong(&ok);
  if (!ok) throw EDatabaseError(u"The blocking process \"%1\" is not a process number"_s.arg(blocked));
  Blocked->SetValue(blocker);
  WaitType->SetValue(Column(query, u"P_WAITTYPE"_s).trimmed());
  WaitResource->SetValue(Column(query, u"P_WAITRESOURCE"_s).trimmed());
  WaitTime->SetValue(Column(query, u"P_WAITTIME"_s).trimmed());
  // A light load ends here and leaves Lines and the SQL text as they were.
  if (!(flags & 1)) return;
  Lines.clear();
  TMetaObject* owner = GetOwnerObject();
  TMsDataBase* database = owner ? MsPrincipalDatabase(owner) : nullptr;
  // sys.dm_exec_sql_text exists from version 9 (2005) on, so an older server must not be sent the
  // query.
  if (!database || database->GetMajorVersion() < 9 || !database->GetHost()) return;
  // ProcessID must hold its value by now, as it selects the row. The callback appends to the
  // member Lines, hence the clearing above.
  database->GetHost()->QueryForEach(SQLTextQuery(ProcessID->GetValue()), 0, [this](TEngQuery* row, int) {
    QString line;
    row->GetFieldAsString(u"P_SQLTEXT"_s, line);
    Lines << line;
  });
  SQLText->SetValue(Lines.join(u"\r\n"_s));
}

// Null when the property set is of another kind; the getters below then return an empty string or
// 0.
TMsProcessObjectProperties* TMsProcess::MsProperties() {
  return dynamic_cast<TMsProcessObjectProperties*>(GetProperties());
}

bool TMsProcess::IsSystem() {
  QString host;
  GetClientHost(host);
  // A host name made up of blanks counts as none.
  return host.trimmed().isEmpty();
}

void TMsProcess::GetKillStatement(QString& text) {
  text = FormatKillStatement(u"KILL %1"_s);
  if (!text.endsWith(sMsStatementTerminator)) text += sMsStatementTerminator;
}

// Defines one text getter per property. ProgramName, Status, LastCall and Process come from the
// base property set and are reached through the same pointer.
#define MS_PROCESS_TEXT(Getter, Property)           \
  QString TMsProcess::Getter() {                    \
    TMsProcessObjectProperties* p = MsProperties(); \
    return p ? p->Property->GetValue() : QString(); \
  }
MS_PROCESS_TEXT(GetSQLHandle, SQLHandle)
MS_PROCESS_TEXT(GetWaitType, WaitType)
MS_PROCESS_TEXT(GetWaitResource, WaitResource)
MS_PROCESS_TEXT(GetWaitTime, WaitTime)
MS_PROCESS_TEXT(GetProgramName, ProgramName)
MS_PROCESS_TEXT(GetStatus, Status)
MS_PROCESS_TEXT(GetLastCall, LastCall)
MS_PROCESS_TEXT(GetProcessText, Process)
#undef MS_PROCESS_TEXT

qint64 TMsProcess::GetBlockedBy() {
  TMsProcessObjectProperties* p = MsProperties();
  return p ? p->Blocked->GetValue() : 0;
}
