/*
 * Connects to a PostgreSQL server and answers questions about it: its databases, users,
 * tablespaces, encodings and whether the debugger can be used. Connecting checks the version first
 * and then probes for the debugger. Refreshing fills name lists that later getters hand out
 * without asking the server; while those lists are empty, the getters fall back to fixed names.
 */
#include "DBAPgSQLHost.h"

#include "DBACoreHost.h"
#include "uCoreExceptions.h"
#include "uPgSQLConnection.h"
#include "uVersion.h"

TPgHost::TPgHost(TVGObject* owner) : THost(owner) {
  GetConnection()->SetDatabase(TPgConnectionOptions().GetDefaultDatabase());
}

TPgHost::~TPgHost() = default;

TPgConnection* TPgHost::GetPgConnection() const {
  // Null when the connection is of another class, so callers test the result before using it.
  return dynamic_cast<TPgConnection*>(GetConnection());
}

int TPgHost::GetLatestKnownVersion() {
  return PackVersionNumber(9, 4, 0, 0);
}

void TPgHost::GetSupportedVersions(QStringList& versions) {
  versions.clear();
  static const int known[][2] = {{7, 3}, {7, 4}, {7, 5}, {8, 0}, {8, 1}, {8, 2}, {8, 3},
                                 {8, 4}, {9, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}};
  for (const auto& v : known) versions.append(QStringLiteral("PostgreSQL %1.%2").arg(v[0]).arg(v[1]));
}

void TPgHost::DoConnect() {
  // Cleared before the base connects, so a failed connect does not keep the answer of an earlier
  // server.
  FDebuggerAvailable = false;
  THost::DoConnect();
  if (!GetConnection()->GetConnected()) return;
  // The version check comes first because it may disconnect and throw, and the probe needs a live
  // connection.
  CheckServerVersion();
  ProbeDebugger();
}

void TPgHost::CheckServerVersion() {
  TVGVersion* version = GetConnection()->GetVersion();
  const int packed = version->GetValue();
  // A packed version of 0 is let through; 7.2 is refused and 7.3 is the lowest known version
  // accepted.
  if (packed != 0 && packed < PackVersionNumber(7, 3, 0, 0)) {
    // The text is taken before disconnecting, so the message does not depend on what the version
    // object holds afterwards.
    const QString text = version->GetText();
    GetConnection()->Disconnect();
    throw EDatabaseError(sPgVersionNotSupported.arg(text));
  }
}

void TPgHost::ProbeDebugger() {
  FDebuggerAvailable = false;
  if (!GetConnection()->GetVersion()->IsAtLeast(8, 2, 0, 0) || GetConnection()->IsHTTPTunneling()) return;
  try {
    QString value;
    // The catalog is asked first, since calling a function the server does not have would raise an
    // error.
    GetSingleValue(QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname = 'pldbg_get_proxy_info';"),
                   value);
    bool ok = false;
    // The conversion on the left sets ok before the right side reads it, so the order of the two
    // tests matters.
    if (value.toInt(&ok) < 1 || !ok) return;
    GetSingleValue(QStringLiteral("SELECT proxyapiver FROM pldbg_get_proxy_info();"), value);
    // An interface version below 3, or one that is no number, leaves the debugger marked
    // unavailable.
    if (value.toInt(&ok) < 3 || !ok) return;
    FDebuggerAvailable = true;
  } catch (const Exception&) {
    // The probe never fails the connect.
  }
}

void TPgHost::GetDatabaseNames(QStringList& strings, bool onlyConnectable) {
  if (!GetConnected()) {
    FillTemplateDatabases(strings, onlyConnectable);
    return;
  }
  // The column is named "value" because LoadValueList reads its results under that name.
  LoadValueList(QStringLiteral("SELECT datname as value FROM pg_database %1 ORDER BY datname")
                    .arg(onlyConnectable ? QStringLiteral("WHERE datallowconn = True") : QString()),
                strings);
}

void TPgHost::RefreshServerInfo() {
  THost::RefreshServerInfo();
  // Templates are included here, whether or not they accept connections, as GetTemplateNames later
  // offers this list.
  GetDatabaseNameList(FDatabaseNames, false, true);
  LoadValueList(QStringLiteral("SELECT usename as value FROM pg_user ORDER BY usename;"), FUserNames);
  // The pg_tablespace catalog exists from 8.0 on; for older servers the list is emptied so that no
  // names of another server remain.
  if (SupportsTableSpaces())
    LoadValueList(QStringLiteral("SELECT spcname as value FROM pg_tablespace ORDER BY spcname;"),
                  FTableSpaceNames);
  else
    FTableSpaceNames.clear();
  EnsureServerEncodings();
}

void TPgHost::GetCharsetNames(QStringList& strings) {
  EnsureServerEncodings();
  GetServerEncodings(strings);
}

void TPgHost::LoadValueList(const QString& sql, QStringList& strings) {
  strings.clear();
  GetConnection()->GetValueList(sql, QStringLiteral("value"), strings);
}

void TPgHost::LoadServerEncodings(QStringList& strings) {
  strings.clear();
  if (!GetConnected()) {
    FillDefaultEncodings(strings);
    return;
  }
  TOwned<TEngQuery> query = CreateQuery();
  // Encoding numbers are tried from 0 until the server returns an empty name, which it does for a
  // number it does not know. Each number costs one query, and the query object is closed before
  // its next use.
  for (int number = 0;; ++number) {
    query->SetSQL(QStringLiteral("SELECT pg_encoding_to_char(%1) as serverenc").arg(number));
    query->Open();
    const QString name = query->GetString(QStringLiteral("serverenc"));
    query->Close();
    if (name.isEmpty()) break;
    strings.append(name);
  }
}

void TPgHost::FillDefaultEncodings(QStringList& strings) {
  strings = QStringList({QStringLiteral("SQL_ASCII"), QStringLiteral("UNICODE"), QStringLiteral("LATIN1")});
}

void TPgHost::EnsureServerEncodings() {
  // A filled list is kept, so the encoding queries are not repeated on each call.
  if (FServerEncodings.isEmpty()) LoadServerEncodings(FServerEncodings);
}

void TPgHost::GetServerEncodings(QStringList& strings) {
  // Runs no query: an empty cache gives the three default names. GetCharsetNames fills the cache
  // before calling this.
  if (FServerEncodings.isEmpty())
    FillDefaultEncodings(strings);
  else
    strings = FServerEncodings;
}

void TPgHost::FillTemplateDatabases(QStringList& strings, bool onlyConnectable) {
  strings.clear();
  strings.append(QStringLiteral("template1"));
  // PostgreSQL sets up template0 to refuse connections, so it is left out when only connectable
  // databases are wanted.
  if (!onlyConnectable) strings.append(QStringLiteral("template0"));
}

void TPgHost::GetTemplateNames(QStringList& strings) {
  if (FDatabaseNames.isEmpty())
    FillTemplateDatabases(strings, false);
  else
    strings = FDatabaseNames;
}

void TPgHost::GetDatabaseNameByOid(qint64 oid, QString& name) {
  GetConnection()->GetSingleValue(QStringLiteral("SELECT datname FROM pg_database WHERE oid = %1").arg(oid),
                                  name);
}

bool TPgHost::SupportsTableSpaces() {
  return IsServerVersion(8, 0, 0, 0, false);
}

bool TPgHost::SupportsEnumTypes() {
  TPgConnection* connection = GetPgConnection();
  // Without a PostgreSQL connection the answer is false, and the connection is not touched.
  return connection && connection->SupportsEnumTypes();
}

bool TPgHost::IsEnterpriseDB() {
  TPgConnection* connection = GetPgConnection();
  return connection && connection->IsEnterpriseDB();
}

// ---------------------------------------------------------------------------------------------------
// Connect info

void TPgConnectItem::Assign(const TPersistent* source) {
  TConnectItem::Assign(source);
  // An item of another class leaves this setting as it was; the common part is already copied.
  if (const auto* other = dynamic_cast<const TPgConnectItem*>(source))
    UseNativeTypeNames = other->UseNativeTypeNames;
}

void TPgConnectItem::Reset(int a, int b) {
  // The base reset runs first, so the PostgreSQL values set below are the ones that remain.
  TConnectItem::Reset(a, b);
  // PostgreSQL folds unquoted names to lower case.
  UpperCaseNewNames = false;
  LowerCaseNewNames = true;
  UseNativeTypeNames = false;
}

TConnectItemClass TPgConnectInfo::GetItemClass() const {
  return TConnectItemClass::Of<TPgConnectItem>();
}
