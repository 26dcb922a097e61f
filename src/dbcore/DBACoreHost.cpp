#include "DBACoreHost.h"

#include "uCoreExceptions.h"
#include "uEncodingUtils.h"

#include <QBuffer>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>

std::unique_ptr<Exception> CloneException(const Exception* exception) {
  return std::unique_ptr<Exception>(exception ? exception->Clone() : nullptr);
}

TEngCursor::~TEngCursor() = default;

void TEngCursor::FinishStatement() {
  TDataRecord row(Columns.size());
  while (!Columns.empty() && Fetch(row)) {
  }
}

TProcessRecordStrategy::~TProcessRecordStrategy() = default;

void TAddToStringsStrategy::ProcessRecord(TEngQuery* query) {
  QString text;
  if (FColumnName.isEmpty())
    query->GetFieldAsStringByIndex(0, text);
  else
    query->GetFieldAsString(FColumnName, text);
  FStrings.append(text);
}

// ---------------------------------------------------------------------------------------------------
// Masking of secrets

namespace {

const QString kMask = QStringLiteral("***");
// A quoted value in single or double quotes, doubled quotes inside. MySQL and MariaDB also escape
// a quote with a backslash: that form is tried first, so such a literal is masked whole and not cut
// at its escaped quote (where it reads on as the standard form, more is masked, never less); the
// standard form stays for a value that ends in a backslash.
#define VG_QUOTED R"('(?:[^'\\]|''|\\.)*'|"(?:[^"\\]|""|\\.)*"|'(?:[^']|'')*'|"(?:[^"]|"")*")"

const std::vector<QRegularExpression>& MaskPatterns() {
  static const auto options = QRegularExpression::CaseInsensitiveOption;
  static const std::vector<QRegularExpression> patterns = {
      // name=value pairs of connection strings and property lists, and replication settings
      // (MASTER_PASSWORD='secret')
      QRegularExpression(
          R"((\b(?:(?:\w+_)?(?:pwd|password|passwd)|proxypass|authpass|database_key)\s*=\s*)()" VG_QUOTED
          R"(|\{[^}]*\}|(?:[^;&\s]|\s(?!\s*\w+\s*=))*))",
          options),
      // T-SQL secrets of credentials and linked-server logins: SECRET = 'secret',
      // @rmtpassword = N'secret'
      QRegularExpression(R"((\b(?:secret|rmtpassword)\s*=\s*)(N?'(?:[^']|'')*'))", options),
      // IDENTIFIED [WITH plugin] BY secret (quoted or not)
      QRegularExpression(R"((\bidentified\s+(?:(?:with|via)\s+\w+\s+)?by\s+)()" VG_QUOTED R"(|[^\s;]+))",
                         options),
      // PASSWORD 'secret', PASSWORD('secret'), KEY 'secret'; PostgreSQL's escape string E'secret' too
      QRegularExpression(R"((\bpassword\s*\(?\s*)(E'(?:[^'\\]|''|\\.)*'))", options),
      // PostgreSQL's dollar-quoted string ($$secret$$, $tag$secret$tag$) and Unicode escape
      // string (U&'secret' [UESCAPE 'c'])
      QRegularExpression(
          R"((\bpassword\s*\(?\s*)(\$((?:[A-Za-z_\x{80}-\x{FFFF}][A-Za-z0-9_\x{80}-\x{FFFF}]*)?)\$[\s\S]*?\$\3\$))",
          options),
      QRegularExpression(R"((\bpassword\s*\(?\s*)(U&'(?:[^']|'')*'(?:\s*UESCAPE\s*'(?:[^']|'')*')?))", options),
      QRegularExpression(R"((\bpassword\s*\(?\s*)()" VG_QUOTED R"())", options),
      QRegularExpression(R"((\bkey\s+)('(?:[^']|'')*'))", options),
      // PRAGMA key = secret, PRAGMA rekey('secret')
      QRegularExpression(R"((\bpragma\s+(?:\w+\.)?(?:re)?key\s*(?:=|\()\s*)()" VG_QUOTED R"(|[^\s;)]+))",
                         options),
      // scheme://user:secret@host
      QRegularExpression(R"((\b[a-z][a-z0-9+.-]*://[^/\s:@]*:)([^@\s/]*)(?=@))", options),
  };
  return patterns;
}

#undef VG_QUOTED

}  // namespace

QString MaskSecrets(const QString& text, const QStringList& knownSecrets) {
  QString result = text;
  for (const QString& secret : knownSecrets)
    if (!secret.isEmpty()) result.replace(secret, kMask);
  for (const QRegularExpression& pattern : MaskPatterns())
    result.replace(pattern, QStringLiteral("\\1") + kMask);
  return result;
}

// ---------------------------------------------------------------------------------------------------
// TEngSQLMonitor

TEngSQLMonitor::TEngSQLMonitor() = default;

TEngSQLMonitor::~TEngSQLMonitor() {
  RemoveAllConnections();
}

void TEngSQLMonitor::BeforeDestruction() {
  RemoveAllConnections();
  TCoreObject::BeforeDestruction();
}

void TEngSQLMonitor::SetActive(bool value) {
  if (FActive == value) return;
  FActive = value;
  UpdateActive();
}

void TEngSQLMonitor::UpdateActive() {
  for (size_t i = FConnections.size(); i-- > 0;) {
    if (FActive)
      HookConnection(FConnections[i]);
    else
      UnhookConnection(FConnections[i]);
  }
}

void TEngSQLMonitor::HookConnection(TEngConnection* connection) {
  connection->FTraceMonitor = this;
}

void TEngSQLMonitor::UnhookConnection(TEngConnection* connection) {
  if (connection->FTraceMonitor == this) connection->FTraceMonitor = nullptr;
}

void TEngSQLMonitor::AddConnection(TEngConnection* connection) {
  if (!connection || std::find(FConnections.begin(), FConnections.end(), connection) != FConnections.end())
    return;
  FConnections.push_back(connection);
  HookConnection(connection);
}

void TEngSQLMonitor::RemoveConnection(TEngConnection* connection) {
  if (!connection) return;
  UnhookConnection(connection);
  FConnections.erase(std::remove(FConnections.begin(), FConnections.end(), connection), FConnections.end());
}

void TEngSQLMonitor::RemoveAllConnections() {
  while (!FConnections.empty()) RemoveConnection(FConnections.back());
}

void TEngSQLMonitor::DoTrace(QString& statement, QString& result) {
  if (result.isEmpty()) result = QStringLiteral("OK");
  QStringList secrets;
  for (TEngConnection* connection : FConnections) {
    QString password;
    connection->GetPassword(password);
    if (!password.isEmpty()) secrets.append(password);
  }
  // Longer secrets first, so that a secret inside another is not left half masked.
  std::sort(secrets.begin(), secrets.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  statement = MaskSecrets(statement, secrets);
  result = MaskSecrets(result, secrets);
  if (OnTrace) OnTrace(statement, result);
}

// ---------------------------------------------------------------------------------------------------
// TEngConnection: life cycle

TEngConnection::TEngConnection(TEngSQLMonitor* monitor)
    : FMonitor(monitor), FServerVersion(std::make_unique<TVGVersion>(0, QString())) {
  if (FMonitor)
    FMonitor->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TEngConnection::MonitorDestroyed>(this));
}

TEngConnection::~TEngConnection() {
  // A connection freed by a plain delete has no engine left to disconnect; the links to the
  // monitor and to the statement objects are dropped all the same.
  FInternalBatch.reset();
  FInternalQuery.reset();
  for (TEngQueryObject* object : FQueryObjects) object->FConnection = nullptr;
  FQueryObjects.clear();
  if (FMonitor) {
    FMonitor->RemoveConnection(this);
    FMonitor->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TEngConnection::MonitorDestroyed>(this));
    FMonitor = nullptr;
  }
}

void TEngConnection::BeforeDestruction() {
  if (FMonitor)
    FMonitor->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TEngConnection::MonitorDestroyed>(this));
  if (GetConnected()) {
    try {
      Disconnect();
    } catch (const Exception&) {
      // Nothing can be reported from a destructor; the engine closes its handle when it goes.
    }
  }
  DetachFromMonitor();
  FMonitor = nullptr;
  FQueryKiller.reset();
  FInternalQuery.reset();
  FInternalBatch.reset();
  TCoreObject::BeforeDestruction();
}

void TEngConnection::MonitorDestroyed(TObject*) {
  FMonitor = nullptr;
  FTraceMonitor = nullptr;
}

void TEngConnection::RegisterQueryObject(TEngQueryObject* object) {
  FQueryObjects.push_back(object);
}

void TEngConnection::UnregisterQueryObject(TEngQueryObject* object) {
  FQueryObjects.erase(std::remove(FQueryObjects.begin(), FQueryObjects.end(), object), FQueryObjects.end());
}

// ---------------------------------------------------------------------------------------------------
// Parameters

void TEngConnection::AssignOptions(const TConnectionOptions* options) {
  VG_ASSERT(options, "DBACoreHost: no connection options");
  SetHost(options->GetHost());
  SetPort(options->GetPort());
  SetUserName(options->GetLogin());
  SetPassword(options->GetPassword());
  SetDatabase(options->GetDatabase());
  SetIsWindowsAuth(options->GetIsWindowsAuth());
}

void TEngConnection::Assign(const TObject* source) {
  const auto* other = dynamic_cast<const TEngConnection*>(source);
  if (!other) RaiseAssignError(source, this);
  if (other == this) return;
  if (GetConnected()) Disconnect();
  QString text;
  SetPort(other->GetPort());
  other->GetUserName(text);
  SetUserName(text);
  SetLoginPrompt(other->GetLoginPrompt());
  other->GetPassword(text);
  SetPassword(text);
  other->GetDatabase(text);
  SetDatabase(text);
  other->GetHost(text);
  SetHost(text);
  FServerVersion->Assign(other->FServerVersion.get());
  SetIsWindowsAuth(other->GetIsWindowsAuth());
}

TOwned<TEngConnection> TEngConnection::Clone() const {
  TOwned<TEngConnection> clone(GetConnectionClass().Create(FMonitor));
  clone->Assign(this);
  // The user answered the login once: a secondary connection carries that answer and does not
  // ask again.
  if (FLoggedInByPrompt) clone->SetLoginPrompt(false);
  return clone;
}

namespace {

TLoginDialogHook& LoginDialogHook() {
  static TLoginDialogHook hook;
  return hook;
}

TLoginDialogExHook& LoginDialogExHook() {
  static TLoginDialogExHook hook;
  return hook;
}

}  // namespace

TLoginDialogHook GetLoginDialogHook() {
  return LoginDialogHook();
}

void SetLoginDialogHook(TLoginDialogHook hook) {
  LoginDialogHook() = std::move(hook);
}

TLoginDialogExHook GetLoginDialogExHook() {
  return LoginDialogExHook();
}

void SetLoginDialogExHook(TLoginDialogExHook hook) {
  LoginDialogExHook() = std::move(hook);
}

void TEngConnection::AskLogin() {
  const TLoginDialogHook hook = GetLoginDialogHook();
  if (!hook) return;
  QString database, userName, password;
  GetDatabase(database);
  GetUserName(userName);
  if (!hook(database, userName, password)) {
    QString message = sLoginCancelled;
    throw ELoginCancelled(message.replace(QStringLiteral("%s"), database));
  }
  SetUserName(userName);
  SetPassword(password);
  FLoggedInByPrompt = true;
}

// ---------------------------------------------------------------------------------------------------
// Connecting

void TEngConnection::Connect() {
  if (GetConnected()) return;
  if (GetLoginPrompt()) AskLogin();
  AttachToMonitor();
  try {
    DoBeforeConnect();
    DoConnect();
    VG_ASSERT(GetConnected(), "DBACoreHost: the engine did not connect");
  } catch (...) {
    DetachFromMonitor();
    throw;
  }
  ReadConnectionInfo();
  RunScriptText(AfterConnectScript);
  DoAfterConnect();
}

void TEngConnection::Disconnect() {
  DisconnectImpl(true);
}

void TEngConnection::DisconnectImpl(bool runScript) {
  try {
    // A connection that is already closed has no session left to say goodbye to.
    if (runScript && GetConnected()) RunScriptText(BeforeDisconnectScript);
    // Cursors hold client resources that must go before the client connection does.
    const std::vector<TEngQueryObject*> objects = FQueryObjects;
    for (TEngQueryObject* object : objects) object->ConnectionClosing();
    if (GetConnected()) DoDisconnect();
    ClearConnectionInfo();
    DoAfterDisconnect();
  } catch (...) {
    DetachFromMonitor();
    throw;
  }
  DetachFromMonitor();
}

void TEngConnection::CheckConnected() const {
  if (!GetConnected()) throw EInvalidConnectionState(sConnectionNotEstablished);
}

qint64 TEngConnection::GetTickCount() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool TEngConnection::IsCheckDue() const {
  if (AlwaysCheckConnection) return true;
  return GetTickCount() - LastCheckTime > 20000;
}

void TEngConnection::CheckConnection() {
  if (!IsCheckDue()) return;
  LastCheckTime = GetTickCount();
  if (IsAlive()) return;
  // The session is gone: no before-disconnect script can run, and closing a dead client
  // connection may fail without telling anything new.
  try {
    DisconnectImpl(false);
  } catch (const Exception&) {
  }
  // On a dataset's worker thread the loss is an error: the owner's handler may ask the user, and
  // that belongs to the thread that waits.
  if (!dynamic_cast<TExecThread*>(QThread::currentThread())) {
    bool reconnect = false;
    DoConnectionLost(reconnect);
    if (reconnect) ReconnectLoop();
  }
  if (!GetConnected()) throw ELostConnection(sConnectionLost);
}

void TEngConnection::DoConnectionLost(bool& reconnect) {
  if (OnConnectionLost) OnConnectionLost(this, reconnect);
}

void TEngConnection::DoConnectError(const QString& message, bool& retry) {
  if (OnConnectError) OnConnectError(this, message, retry);
}

void TEngConnection::ReconnectLoop() {
  bool retry = true;
  for (int attempt = 0; retry && attempt < std::max(1, MaxReconnectAttempts); ++attempt) {
    try {
      Connect();
      retry = false;
    } catch (const Exception& error) {
      // Without a handler nobody can ask for another try.
      retry = false;
      DoConnectError(error.Message(), retry);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Server facts

void TEngConnection::GetServerVersion(QString&, int&, int&, int&, int&) {}

void TEngConnection::UpdateVersion() {
  QString text;
  int major = 0, minor = 0, release = 0, build = 0;
  GetServerVersion(text, major, minor, release, build);
  FServerVersion->SetText(text);
  FServerVersion->SetVersion(major, minor, release, build);
}

void TEngConnection::ReadConnectionInfo() {
  UpdateVersion();
  FSessionID = GetSessionID();
  GetCurrentUserName(FCurrentUserName);
}

void TEngConnection::ClearConnectionInfo() {
  FSessionID = -1;
  FCurrentUserName.clear();
}

qint64 TEngConnection::GetSessionIDCached() {
  if (FSessionID == -1 && GetConnected()) FSessionID = GetSessionID();
  return FSessionID;
}

void TEngConnection::GetMaxSupportedVersionText(QString& text) const {
  const int major = GetMaxSupportedMajorVersion();
  const int minor = GetMaxSupportedMinorVersion();
  text = minor == -1 ? QString::number(major) : QStringLiteral("%1.%2").arg(major).arg(minor);
}

bool TEngConnection::IsServerVersionSupported() const {
  const int major = GetMaxSupportedMajorVersion();
  if (major == -1) return true;
  const int minor = GetMaxSupportedMinorVersion();
  const int firstUnknown =
      minor == -1 ? PackVersionNumber(major + 1, 0, 0, 0) : PackVersionNumber(major, minor + 1, 0, 0);
  return FServerVersion->GetValue() < firstUnknown;
}

void TEngConnection::DropDatabase() {
  RaiseOperationNotSupported();
}

// ---------------------------------------------------------------------------------------------------
// Monitor, killer and statement classes

void TEngConnection::AttachToMonitor() {
  if (FMonitor) FMonitor->AddConnection(this);
}

void TEngConnection::DetachFromMonitor() {
  if (FMonitor) FMonitor->RemoveConnection(this);
}

void TEngConnection::TraceStatement(const QString& statement, const QString& result) {
  TEngSQLMonitor* monitor = FTraceMonitor;
  if (!monitor || !monitor->GetActive()) return;
  QString text = statement;
  QString outcome = result;
  monitor->DoTrace(text, outcome);
}

TEngQueryKillerClass TEngConnection::GetQueryKillerClass() const {
  return TEngQueryKillerClass::Of<TNullQueryKiller>();
}

TEngQueryKiller* TEngConnection::GetQueryKiller() {
  if (!FQueryKiller) FQueryKiller.reset(GetQueryKillerClass().Create());
  return FQueryKiller.get();
}

bool TEngConnection::IsQueryCancelError(const Exception& exception) const {
  return dynamic_cast<const EQueryCancel*>(&exception) != nullptr;
}

TEngQueryClass TEngConnection::GetQueryClass() const {
  return TEngQueryClass::Of<TEngQuery>();
}

TEngBatchClass TEngConnection::GetBatchClass() const {
  return TEngBatchClass::Of<TCommonEngBatch>();
}

TEngDatasetClass TEngConnection::GetDatasetClass() const {
  return TEngDatasetClass::Of<TEngDataset>();
}

TOwned<TEngQuery> TEngConnection::CreateQuery() {
  return TOwned<TEngQuery>(GetQueryClass().Create(this));
}

TOwned<TEngBatch> TEngConnection::CreateBatch() {
  return TOwned<TEngBatch>(GetBatchClass().Create(this));
}

TOwned<TEngDataset> TEngConnection::CreateDataset() {
  return TOwned<TEngDataset>(GetDatasetClass().Create(this));
}

// ---------------------------------------------------------------------------------------------------
// Running statements

std::unique_ptr<TEngCursor> TEngConnection::ExecuteCursor(const QString&, const TParams*) {
  RaiseOperationNotImplemented();
}

std::unique_ptr<TEngCursor> TEngConnection::RunCursor(const QString& sql, const TParams* params) {
  std::unique_ptr<TEngCursor> cursor;
  try {
    cursor = ExecuteCursor(sql, params);
  } catch (const Exception& error) {
    TraceStatement(sql, error.Message().isEmpty() ? sUnknownError : error.Message());
    throw;
  }
  TraceStatement(sql);
  return cursor;
}

qint64 TEngConnection::ExecSQL(const QString& statement, bool rawText) {
  // A write that runs nothing must not pass for done.
  CheckConnected();
  if (!FInternalQuery) FInternalQuery = CreateQuery();
  FInternalQuery->SetRawText(rawText);
  FInternalQuery->SetSQL(statement);
  return FInternalQuery->Execute();
}

int TEngConnection::GetFirstRowValues(const QString& sql, QStringList& values, std::vector<bool>& nulls) {
  values.clear();
  nulls.clear();
  // A read on a closed connection would pass for "no row" (a version of -1, an empty setting).
  CheckConnected();
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQL(sql);
  query->Open();
  if (query->GetEof()) return 0;
  for (int i = 0; i < query->GetFieldCount(); ++i) {
    QString text;
    query->GetFieldAsStringByIndex(i, text);
    values.append(text);
    nulls.push_back(query->FieldIsNullByIndex(i));
  }
  return 1;
}

void TEngConnection::GetSingleValue(const QString& sql, QString& value) {
  QStringList values;
  std::vector<bool> nulls;
  value = GetFirstRowValues(sql, values, nulls) > 0 && !values.isEmpty() ? values.first() : QString();
}

QString TEngConnection::GetSingleValue(const QString& sql) {
  QString value;
  GetSingleValue(sql, value);
  return value;
}

qint64 TEngConnection::GetSingleInt64(const QString& sql) {
  const QString text = GetSingleValue(sql).trimmed();
  if (text.isEmpty()) return -1;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not an integer (the answer of: %2)").arg(text, sql));
  return value;
}

qint64 TEngConnection::GetRecordCount(const QString& table) {
  return GetSingleInt64(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
}

void TEngConnection::ForEachRecord(const QString& sql, TProcessRecordStrategy& strategy) {
  CheckConnection();
  TOwned<TEngQuery> query = CreateQuery();
  query->SetSQL(sql);
  query->Open();
  strategy.BeginProcess();
  try {
    for (; !query->GetEof(); query->Next()) strategy.ProcessRecord(query.get());
  } catch (...) {
    strategy.EndProcess();
    throw;
  }
  strategy.EndProcess();
}

void TEngConnection::GetValueList(const QString& sql, const QString& columnName, QStringList& strings) {
  TAddToStringsStrategy strategy(columnName);
  ForEachRecord(sql, strategy);
  strings = strategy.GetStrings();
}

void TEngConnection::RunScriptText(const QString& script) {
  if (script.isEmpty()) return;
  CheckConnected();
  if (!FInternalBatch) FInternalBatch = CreateBatch();
  FInternalBatch->SetSQL(script);
  FInternalBatch->Execute();
}

void TEngConnection::ExecuteCopyFromText(const QString& statement, const QString& text, bool rawText,
                                         int chunkSize) {
  // Raw text was read in the system code page and goes back to the server in it, byte for byte.
  QByteArray bytes = rawText ? EncodeWithCodePage(text, ThreadAnsiCodePage()) : text.toUtf8();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  ExecuteCopyFromStream(statement, &buffer, chunkSize > 0 ? chunkSize : int(bytes.size()));
}

void TEngConnection::ExecuteCopyFromStream(const QString& statement, QIODevice*, int) {
  // Inline data dropped here would be rows lost without a word.
  throw EOperationNotSupported(
      QStringLiteral("This connection cannot load the inline data of the statement: %1").arg(statement));
}
