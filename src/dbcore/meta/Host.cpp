/*
 * Runs a database's SQL over the engine connection that the connection manager's main logical
 * connection carries. Options such as login, port and database live in the manager's connection
 * options, and the host name is kept in step with them in both directions. Connecting and
 * disconnecting also tell the database's server, except for temporary hosts, which have no
 * database. Single statements go through an engine query, scripts through a metadata compiler with
 * the shared hooks; both take care to leave transactions and auto-commit as they found them when
 * something throws. Most methods need a current class manager or an engine connection.
 */
#include "Host.h"

#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "MetaServer.h"
#include "MetadataCompiler.h"
#include "uCoreExceptions.h"
#include "uDataFields.h"
#include "uDebug.h"
#include "uVersion.h"

namespace {

TDBACoreClassManager* RequireClassManager() {
  TDBACoreClassManager* manager = GetClassManager();
  VG_ASSERT(manager != nullptr, "DBACoreEngine: no class manager is current for the host");
  return manager;
}

// Runs work and, whatever happens, restores the engine connection's auto-commit state when the
// work changed it.
template <typename F>
void KeepingAutoCommit(TEngConnection* connection, F&& work) {
  // The state is read before the work, which may itself connect. It is put back only on a
  // connection that is still open and whose value differs, so a work that drops the connection
  // causes no further call on it. With a null connection the work simply runs.
  const bool saved = connection ? connection->GetAutoCommit() : false;
  const auto restore = [&] {
    if (connection && connection->GetConnected() && connection->GetAutoCommit() != saved)
      connection->SetAutoCommit(saved);
  };
  try {
    work();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

}  // namespace

TMetadataCompilerHooks& MetadataCompilerHooks() {
  // Created on the first call and shared by every host, so a hook installed once acts on the
  // scripts of all of them.
  static TMetadataCompilerHooks hooks;
  return hooks;
}

// ---------------------------------------------------------------------------------------------------
// TRefreshObjectStrategy

TRefreshObjectStrategy::TRefreshObjectStrategy(const THandler& handler, int flags)
    : FHandler(handler), FFlags(flags) {
  // Checked here so that ProcessRecord can call the handler for each row without testing it.
  VG_ASSERT(bool(FHandler), "DBACoreEngine: the row handler is missing");
}

void TRefreshObjectStrategy::ProcessRecord(TEngQuery* query) {
  FHandler(query, FFlags);
}

// ---------------------------------------------------------------------------------------------------
// THost

THost::THost(TVGObject* owner) : TVGObject(owner) {
  // The manager must exist before the callback is bound, and every option accessor below goes
  // through it.
  FConnectionManager = std::make_unique<TConnectionManager>(RequireClassManager()->GetConnectionFactory());
  FConnectionManager->OnOptionsChanged = TNotifyEvent::Bind<&THost::OptionsChanged>(this);
}

THost::~THost() {
  // The manager disconnects on its own destruction; it must not call back into a host being torn
  // down.
  if (FConnectionManager) FConnectionManager->OnOptionsChanged = TNotifyEvent();
  FConnectionManager.reset();
}

void THost::Assign(TObject* source) {
  // Closes the connection before any option changes. The base part is then copied from whatever
  // source is given, while the connection settings are taken only from another host.
  SetConnected(false);
  TVGObject::Assign(source);
  if (!source || !source->InheritsFrom(THost::StaticClass())) return;
  auto* other = static_cast<THost*>(source);
  SetPort(other->GetPort());
  SetLogin(other->GetLogin());
  SetPassword(other->GetPassword());
  SetLoginPrompt(other->GetLoginPrompt());
  FConnectionManager->Assign(other->FConnectionManager.get());
}

bool THost::CanUseDDLTransaction() {
  return SupportsDDLTransactions() && !IsHTTPTunneling();
}

bool THost::UsesSecondaryConnection() {
  return SupportsSecondaryConnections() && CanExecuteInSecondaryConnection();
}

// --- Connection state and options

bool THost::GetConnected() {
  TEngConnection* connection = GetConnection();
  return connection && connection->GetConnected();
}

void THost::SetConnected(bool value) {
  if (value == GetConnected()) return;
  if (value)
    Connect(false);
  else
    Disconnect();
}

TEngConnection* THost::GetConnection() const {
  TLogicalConnection* main = FConnectionManager->GetMainConnection();
  return main ? main->GetEngineConnection() : nullptr;
}

TConnectionOptions* THost::GetConnectionOptions() const {
  return FConnectionManager->GetOptions();
}

QString THost::GetLogin() const {
  return GetConnectionOptions()->GetLogin();
}

void THost::SetLogin(const QString& value) {
  GetConnectionOptions()->SetLogin(value);
}

QString THost::GetPassword() const {
  return GetConnectionOptions()->GetPassword();
}

void THost::SetPassword(const QString& value) {
  GetConnectionOptions()->SetPassword(value);
}

int THost::GetPort() const {
  return GetConnectionOptions()->GetPort();
}

void THost::SetPort(int value) {
  GetConnectionOptions()->SetPort(value);
}

QString THost::GetDatabaseName() const {
  return GetConnectionOptions()->GetDatabase();
}

void THost::SetDatabaseName(const QString& value) {
  GetConnectionOptions()->SetDatabase(value);
}

bool THost::GetLoginPrompt() const {
  TEngConnection* connection = GetConnection();
  return connection && connection->GetLoginPrompt();
}

void THost::SetLoginPrompt(bool value) {
  if (TEngConnection* connection = GetConnection()) connection->SetLoginPrompt(value);
}

// The engine keeps a connection alive by checking it before statements and reconnecting.
bool THost::GetKeepConnectionAlive() const {
  TEngConnection* connection = GetConnection();
  return connection && connection->AlwaysCheckConnection;
}

void THost::SetKeepConnectionAlive(bool value) {
  if (TEngConnection* connection = GetConnection()) connection->AlwaysCheckConnection = value;
}

bool THost::IsHTTPTunneling() const {
  return GetConnectionOptions()->GetHTTPTunnelOptions()->GetTunneling();
}

TMetaDatabase* THost::GetDatabase() const {
  // A temporary host has no parent, so this gives null, GetServer gives null too, and the server
  // bookkeeping is skipped.
  TVGObject* owner = const_cast<THost*>(this)->GetParent();
  return owner && owner->InheritsFrom(TMetaDatabase::StaticClass()) ? static_cast<TMetaDatabase*>(owner)
                                                                    : nullptr;
}

TMetaServer* THost::GetServer() {
  TMetaDatabase* database = GetDatabase();
  return database ? database->GetMetaServer() : nullptr;
}

void THost::GetServerAddress(QString& text) {
  TConnectionOptions* options = GetConnectionOptions();
  text = options->GetHost();
  const int port = options->GetPort();
  // With a default port of 3306, host "db1" gives "db1:3307" for port 3307 and plain "db1" for
  // 3306, or "db1:3306" when AlwaysShowPort holds. Port 0 is never shown.
  if (port != 0 && (port != options->GetDefaultPort() || AlwaysShowPort())) text += u':' + QString::number(port);
}

QString THost::GetFullName(int, bool) {
  TConnectionOptions* options = GetConnectionOptions();
  TMetaServer* server = GetServer();
  const bool showLogin = server && server->GetChildKindCount() > 1;
  const bool showPort = options->GetPort() != options->GetDefaultPort() || AlwaysShowPort();
  QString caption;
  RequireClassManager()->ClassMethods()->BuildServerCaption(options, showLogin, showPort, caption);
  return caption;
}

void THost::NameChanged() {
  TVGObject::NameChanged();
  GetConnectionOptions()->SetHost(GetName());
}

void THost::OptionsChanged(TObject*) {
  const QString host = GetConnectionOptions()->GetHost();
  // The name follows the options only when it differs by more than case: "DB1" against "db1" is
  // left alone. The test also keeps this method and NameChanged, which writes the name into the
  // options, from setting each other in turn. Listeners are told either way.
  if (GetName().compare(host, Qt::CaseInsensitive) != 0) SetObjectName(host);
  if (OnOptionsChanged) OnOptionsChanged(this);
}

// --- Connecting

bool THost::Connect(bool withoutServerBookkeeping) {
  bool result = false;
  try {
    DoConnect();
    // Success is read back from the connection, not assumed: a DoConnect that returns without
    // connecting yields false, with no bookkeeping and no ConnectFailed call.
    result = GetConnected();
    if (result && !withoutServerBookkeeping)
      if (TMetaServer* server = GetServer()) {
        try {
          server->DatabaseConnected();
        } catch (...) {
          // The server could not read its lists: the connect fails as a whole rather than leave a
          // connected database whose server lists are half filled.
          try {
            DoDisconnect();
            server->DatabaseDisconnected();
          } catch (const Exception&) {
          }
          // The cleanup handler has ended by here, so this rethrows the DatabaseConnected error
          // and not one from the cleanup. The outer handler then calls ConnectFailed.
          throw;
        }
      }
  } catch (...) {
    ConnectFailed();
    throw;
  }
  return result;
}

bool THost::Disconnect() {
  DoDisconnect();
  // The state is read again so that the server is told only when the connection is really closed.
  const bool disconnected = !GetConnected();
  if (disconnected)
    if (TMetaServer* server = GetServer()) server->DatabaseDisconnected();
  return disconnected;
}

void THost::DoConnect() {
  FConnectionManager->ConnectMain();
}

void THost::DoDisconnect() {
  if (!GetConnected()) return;
  TEngConnection* connection = GetConnection();
  // Nothing of an unfinished transaction may be left to the server's own end-of-session choice.
  if (connection->IsAlive() && connection->InTransaction()) connection->Rollback();
  FConnectionManager->DisconnectAll();
}

// --- Transactions

void THost::StartTransaction() {
  TEngConnection* connection = GetConnection();
  VG_ASSERT(connection != nullptr, "DBACoreEngine: the host has no engine connection");
  // Opens the engine connection directly, not through Connect, so the server is not told of it.
  if (!connection->GetConnected()) connection->Connect();
  connection->StartTransaction();
}

void THost::Commit() {
  GetConnection()->Commit();
}

void THost::Rollback() {
  GetConnection()->Rollback();
}

bool THost::InTransaction() {
  // The connected test comes first and guards the call on the engine connection, which can be
  // null.
  return GetConnected() && GetConnection()->InTransaction();
}

void THost::CommitIfConnected() {
  if (GetConnected()) Commit();
}

void THost::RollbackIfConnected() {
  if (GetConnected()) Rollback();
}

void THost::BeginTransaction() {
  GetConnection()->StartTransaction();
}

// --- Execution

TOwned<TEngQuery> THost::CreateQuery() {
  return RequireClassManager()->CreateEngineQuery(GetConnection());
}

TOwned<TEngBatch> THost::CreateBatch() {
  return RequireClassManager()->CreateEngineBatch(GetConnection());
}

void THost::ExecuteSQL(const QString& sql, bool useTransaction) {
  const bool wasConnected = GetConnected();
  const auto restoreConnection = [&] {
    if (!wasConnected && GetConnected()) Disconnect();
  };
  try {
    if (!wasConnected) SetConnected(true);
    // A transaction is started only when none is open. One the caller opened earlier is therefore
    // neither committed nor rolled back here, even on an error; ending it stays with the caller.
    const bool startedTransaction = !InTransaction() && useTransaction;
    if (startedTransaction) BeginTransaction();
    try {
      TOwned<TEngQuery> query = CreateQuery();
      query->SetSQL(sql);
      query->Execute();
      QString messages;
      query->GetServerMessages(messages);
      // Messages count as a failure although Execute returned. Throwing before the commit sends
      // the statement to the rollback below.
      if (!messages.isEmpty()) throw EDatabaseError(messages);
      if (startedTransaction) Commit();
    } catch (...) {
      // The transaction may already have ended, for example when the commit itself failed, so it
      // is tested again before the rollback. The query is already freed by then, and the
      // disconnect follows only after this.
      if (startedTransaction && InTransaction()) Rollback();
      throw;
    }
  } catch (...) {
    restoreConnection();
    throw;
  }
  restoreConnection();
}

void THost::ExecBatch(const QStringList* script, bool useTransaction) {
  DebugCheck(script != nullptr, QStringLiteral("Object SQLScript: TStrings is not assigned in the THost.ExecBatch method"));
  if (!script) return;
  ExecBatchText(script->join(u'\n'), useTransaction);
}

void THost::ExecBatchText(const QString& text, bool useTransaction) {
  // Cleared before the empty test, so an empty script also leaves no failed statement from an
  // earlier run.
  FFailedStatement.clear();
  if (text.isEmpty()) return;
  FSavedAutoCommit = GetConnection() ? GetConnection()->GetAutoCommit() : false;
  KeepingAutoCommit(GetConnection(), [&] {
    // Unlike ExecuteSQL, the host stays connected after the script.
    SetConnected(true);
    TOwned<TMetadataCompiler> compiler = MakeOwned<TMetadataCompiler>(this);
    compiler->SetUseTransaction(useTransaction);
    compiler->SetSQL(text);
    const TMetadataCompilerHooks& hooks = MetadataCompilerHooks();
    bool handled = false;
    try {
      // A hook that sets handled here replaces the whole run: Execute, AfterExecute and Finish are
      // all skipped. Set by AfterExecute, it skips only Finish, and ending the transaction is then
      // up to the hook.
      if (hooks.BeforeExecute) hooks.BeforeExecute(compiler.get(), handled);
      if (!handled) {
        compiler->Execute(compiler->GetSQL());
        if (hooks.AfterExecute) hooks.AfterExecute(compiler.get(), handled);
        if (!handled) compiler->Finish();
      }
    } catch (...) {
      FFailedStatement = compiler->GetErrorStatement();
      // Handled is already true only when a hook took the step over and then threw itself, so its
      // error passes on without OnError or Finish.
      if (handled) throw;
      if (hooks.OnError) hooks.OnError(compiler.get(), handled);
      // A script that failed half-way is never left open for a later commit, also when the error
      // hook absorbed the error. The script's own error is the one to report when both fail.
      try {
        compiler->Finish();
      } catch (...) {
        // When OnError absorbed the script's error, a failure of Finish is the only one left and
        // is raised. Otherwise it is dropped and the script's error is rethrown below.
        if (handled) throw;
      }
      if (!handled) throw;
    }
  });
}

void THost::ExecBatchTextSilently(const QString& text, bool useTransaction) {
  if (text.isEmpty()) return;
  try {
    // Auto-commit is restored before the error reaches the handler. Only Exception and its
    // descendants are dropped; anything else still propagates.
    KeepingAutoCommit(GetConnection(), [&] {
      SetConnected(true);
      TOwned<TMetadataCompiler> compiler = MakeOwned<TMetadataCompiler>(this);
      compiler->SetUseTransaction(useTransaction);
      compiler->SetSQL(text);
      compiler->Execute(text);
    });
  } catch (const Exception&) {
  }
}

void THost::QueryForEach(const QString& sql, int flags, const TRefreshObjectStrategy::THandler& handler) {
  VG_ASSERT(GetConnected(), "DBACoreEngine: the host is not connected");
  VG_ASSERT(GetConnection() != nullptr, "DBACoreEngine: the host has no engine connection");
  VG_ASSERT(bool(handler), "DBACoreEngine: the row handler is missing");
  TRefreshObjectStrategy strategy(handler, flags);
  GetConnection()->ForEachRecord(sql, strategy);
}

int THost::GetFirstRowValues(const QString& sql, QStringList& values, std::vector<bool>& nulls) {
  return GetConnection()->GetFirstRowValues(sql, values, nulls);
}

void THost::GetSingleValue(const QString& sql, QString& value) {
  GetConnection()->GetSingleValue(sql, value);
}

void THost::PrepareMetadataQuery(TEngQuery* query, TQueryInfoList* info) {
  query->SetSQL(info->SQL);
}

// --- Versions and server information

int THost::GetServerVersion() {
  TEngConnection* connection = GetConnection();
  // An unknown version reads as 0, so the "at least" form of IsServerVersion fails for any
  // positive version.
  return connection && connection->GetVersion() ? connection->GetVersion()->GetValue() : 0;
}

QString THost::GetServerVersionText() {
  TEngConnection* connection = GetConnection();
  return connection && connection->GetVersion() ? connection->GetVersion()->GetText() : QString();
}

void THost::SetServerVersion(int number) {
  if (TEngConnection* connection = GetConnection(); connection && connection->GetVersion())
    connection->GetVersion()->SetValue(number);
}

void THost::SetServerVersionText(const QString& text) {
  if (TEngConnection* connection = GetConnection(); connection && connection->GetVersion())
    connection->GetVersion()->SetText(text);
}

bool THost::IsServerVersion(int major, int minor, int release, int build, bool exact) {
  const int held = GetServerVersion();
  // Version 8.0.21 packs to 8002100, so it is at least 5.7 (5070000) but not 8.1 (8010000). The
  // order holds only while minor, release and build stay below 100: 5.100 would pack to 6000000,
  // the same as 6.0.
  const int asked = PackServerVersion(major, minor, release, build);
  return exact ? held == asked : held >= asked;
}

void THost::GetDatabaseNames(QStringList&, bool) {
  throw EOperationNotImplemented(QStringLiteral("%1 does not list the databases of its server").arg(ClassName()));
}

void THost::GetSupportedVersions(QStringList&) {
  throw EOperationNotImplemented(QStringLiteral("%1 does not list its supported versions").arg(ClassName()));
}

void THost::GetDatabaseNameList(QStringList& strings, bool onlyConnectable, bool refresh) {
  // The full and the connectable names are cached apart. An empty cache counts as not filled, so a
  // server without names is asked again on each call. Names are read into a local list first,
  // which keeps the old cache when the query throws.
  QStringList& cache = onlyConnectable ? FConnectableDatabaseNames : FDatabaseNames;
  if (refresh || cache.isEmpty()) {
    QStringList names;
    GetDatabaseNames(names, onlyConnectable);
    cache = names;
  }
  strings = cache;
}

void THost::TestConnection(const TConnectionOptions* options) {
  // The host is owned by this scope and is freed, and so disconnected, also when Connect throws.
  TOwned<THost> host = RequireClassManager()->ClassMethods()->CreateHost(nullptr);
  host->GetConnectionOptions()->Assign(options);
  host->Connect(true);
}

void THost::FetchDatabaseNames(QStringList& strings, const TConnectionOptions* options, bool refresh,
                               bool onlyConnectable) {
  const TDBACoreClassManagerMeta* kind = RequireClassManager()->ClassMethods();
  TOwned<THost> host = kind->CreateHost(nullptr);
  host->GetConnectionOptions()->Assign(options);
  // Must follow Assign, which would otherwise put the options' own database back.
  host->SetDatabaseName(kind->GetDefaultDatabase());
  if (kind->IsConnectionNeededForDatabaseList()) host->Connect(true);
  // The host is new and its caches are empty, so the names are read afresh whatever refresh says.
  host->GetDatabaseNameList(strings, onlyConnectable, refresh);
}

void THost::NotifyEvent(const QVariant& a, const QVariant& b, const QVariant& c) {
  if (OnNotify) OnNotify(this, a, b, c);
}
