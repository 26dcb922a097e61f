#pragma once
// The engine-neutral layer: the connection to one database server (TEngConnection), the SQL monitor
// it reports to, the statement objects made on it (TEngQuery, a forward cursor; TEngBatch, a script;
// TEngDataset, a dataset for grids and result windows that keeps its errors instead of raising
// them), the query killers that cancel a running statement, and TExecThread, which runs a dataset
// on a worker thread; and the secure tunnel (TEngSecureTunnel) through which a connection manager's
// connections may reach their server.
//
// Everything above the engines talks to these classes only. An engine (an adapter over one client
// library) derives its connection from TEngConnection and supplies a small set of operations:
//   - DoConnect, DoDisconnect, GetConnected (and Ping when it can test a session);
//   - ExecuteCursor: run one statement, with its parameters bound by name, and hand back a cursor
//     (TEngCursor) whose Fetch reads the next row; a statement without result set gives a cursor
//     without columns that carries the affected-row count;
//   - CancelRunningStatement, called from another thread, when CanCancelQuery says it can;
//   - StartTransaction, InTransaction, Commit, Rollback, GetAutoCommit, SetAutoCommit;
//   - GetConnectionClass, so the connection can be cloned.
// The neutral query, batch and dataset classes work on any engine through these; an engine may
// still give classes of its own (GetQueryClass, GetBatchClass, GetDatasetClass).
//
// Rows stream: a query holds one row at a time; a dataset reads rows as navigation reaches them
// (and holds one at a time when unidirectional). Statement text travels as QString; the engine
// converts it to its client's encoding.
//
// Threads: a connection and its statement objects are used by one thread at a time. While a dataset
// runs on a worker (TExecThread), the thread that started it may only call Cancel, which reaches
// the engine through CancelRunningStatement or a killer statement on a cloned connection.
//
// Secrets: the SQL monitor masks passwords and keys (those of its connections and the usual
// password and key clauses) before any listener sees a statement.

#include "uConnectionOptions.h"
#include "uCoreObject.h"
#include "uDataSet.h"
#include "uException.h"
#include "uStatementParser.h"
#include "uVersion.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TPropertySuite;
class TEngConnection;
class TEngQueryObject;
class TEngQuery;
class TEngBatch;
class TEngDataset;
class TExecThread;

// ---------------------------------------------------------------------------------------------------
// Errors

VG_DECLARE_EXCEPTION(ELostConnection, Exception);
VG_DECLARE_EXCEPTION(EInvalidConnectionState, Exception);
VG_DECLARE_EXCEPTION(EQueryCancel, EDatabaseError);
VG_DECLARE_EXCEPTION(EExecQueryError, Exception);
// A statement opened for rows returned none; it has run (once).
VG_DECLARE_EXCEPTION(ENoResultSet, EDatabaseError);

inline const QString sConnectionLost = QStringLiteral("Connection lost");
inline const QString sConnectionNotEstablished = QStringLiteral("Connection is not established");
inline const QString sQueryExecutionCanceled = QStringLiteral("Query execution canceled");
inline const QString sUnknownError = QStringLiteral("Unknown error");
inline const QString sNoResultSet = QStringLiteral("CommandText does not return a result set");

// A new exception of the same class with the same message; null for null. The caller owns it.
std::unique_ptr<Exception> CloneException(const Exception* exception);

// The user cancelled the login a connection with the login prompt asked for; nothing connected.
VG_DECLARE_EXCEPTION(ELoginCancelled, Exception);
inline const QString sLoginCancelled =
    QStringLiteral("The login to database '%s' was cancelled; the connection was not opened");

// Asks for the user name and the password of a connection whose login prompt is on, just before
// it connects: the database name, the user name (in and out) and the password (out); False when
// the user cancelled. With userNameReadOnly the user name is shown but cannot be changed. The
// graphical shell installs its login dialog here; without a hook (the console road) no one is
// asked and the connection uses what it has.
using TLoginDialogHook =
    std::function<bool(const QString& databaseName, QString& userName, QString& password)>;
using TLoginDialogExHook = std::function<bool(const QString& databaseName, QString& userName,
                                              QString& password, bool userNameReadOnly)>;
TLoginDialogHook GetLoginDialogHook();
void SetLoginDialogHook(TLoginDialogHook hook);
TLoginDialogExHook GetLoginDialogExHook();
void SetLoginDialogExHook(TLoginDialogExHook hook);

// ---------------------------------------------------------------------------------------------------
// Result columns and cursors: what an engine hands to the neutral layer

// Where a result column comes from.
struct TVGFieldInfo {
  QString TableName;
  // The name under which the statement refers to the table (its alias), where the engine reports it.
  QString AltTableName;
  QString ColumnName;
  int TableOID = 0;
  int ColumnNo = -1;

  void Clear() { *this = TVGFieldInfo(); }
  bool HasOriginInfo() const { return !TableName.isEmpty() || !AltTableName.isEmpty() || TableOID > 0; }
  bool SameOrigin(const TVGFieldInfo& other) const {
    return TableName == other.TableName && AltTableName == other.AltTableName && TableOID == other.TableOID;
  }
};

struct TEngColumn {
  TEngColumn() = default;
  TEngColumn(const QString& name, TFieldType dataType, int size = 0, int precision = 0, bool required = false)
      : Name(name), DataType(dataType), Size(size), Precision(precision), Required(required) {}
  QString Name;
  TFieldType DataType = ftUnknown;
  // Characters of text, bytes of binary data, digits after the point of decimals; 0 when unknown.
  int Size = 0;
  int Precision = 0;
  bool Required = false;
  // Binary data that holds text as UTF-8 (servers that keep text in binary columns): its text is
  // that text, as the server's own client reads it.
  bool UTF8Text = false;
  TVGFieldInfo Origin;
};

// The rows of one executed statement, read forward one at a time. An engine fills Columns when the
// statement has run and implements Fetch. Values follow the field kinds of uDataFields (a null
// QVariant is NULL). The cursor may hold client resources; it is freed before its connection
// closes.
class TEngCursor {
 public:
  virtual ~TEngCursor();
  int GetColumnCount() const { return int(Columns.size()); }
  const TEngColumn& GetColumn(int index) const { return Columns.at(size_t(index)); }
  // The next row into values (sized to the column count); false at the end. Values holds an
  // earlier row's values (or NULLs), whose storage the cursor may write over: every slot is
  // written, NULL where the cursor has no value. After false or an error the values are
  // unspecified.
  virtual bool Fetch(TDataRecord& values) = 0;
  // Reads the statement to its very end: the rows nobody asked for and every further result, so
  // that an error the server sends after them raises here instead of going unseen. The execute
  // path calls it before it reports success. The base fetches the remaining rows.
  virtual void FinishStatement();
  // Whether the statement may have returned further results (a procedure call); false in the base.
  virtual bool MayHaveMoreResults() const { return false; }
  // The statement's next result with columns, once this one was read to its end; null when there
  // is none (always in the base).
  virtual std::unique_ptr<TEngCursor> NextResultCursor() { return nullptr; }
  // The rows a statement without result set changed; -1 when unknown.
  qint64 RowsAffected = -1;
  std::vector<TEngColumn> Columns;
};

// ---------------------------------------------------------------------------------------------------
// SQL monitor

// The password, key and pass-phrase values in a statement or connection text replaced by "***":
// every occurrence of a known secret, name=value pairs (pwd, password, passwd, proxypass, authpass,
// database_key), PASSWORD '...', IDENTIFIED BY ..., KEY '...', PRAGMA key/rekey = ..., and the
// password of user:password@ in addresses.
QString MaskSecrets(const QString& text, const QStringList& knownSecrets = QStringList());

class TEngSQLMonitor : public TCoreObject {
  VG_CLASS(TEngSQLMonitor, TCoreObject)
 public:
  // Statement and result; the result is "OK" for a statement that succeeded.
  using TTraceEvent = std::function<void(QString& statement, QString& result)>;

  TEngSQLMonitor();
  ~TEngSQLMonitor() override;
  void BeforeDestruction() override;

  bool GetActive() const { return FActive; }
  void SetActive(bool value);
  // Hooks every registered connection (last first) when active, unhooks them otherwise.
  virtual void UpdateActive();
  // The base makes the connection report its statements here (while active); an engine monitor may
  // attach its client's own trace instead.
  virtual void HookConnection(TEngConnection* connection);
  virtual void UnhookConnection(TEngConnection* connection);

  // Null and listed connections are ignored.
  void AddConnection(TEngConnection* connection);
  void RemoveConnection(TEngConnection* connection);
  void RemoveAllConnections();
  int GetConnectionCount() const { return int(FConnections.size()); }
  TEngConnection* GetConnection(int index) const { return FConnections.at(size_t(index)); }

  // An empty result becomes "OK"; passwords and keys are masked in both texts; then OnTrace. The
  // listener runs on the thread that executed the statement.
  void DoTrace(QString& statement, QString& result);

  TTraceEvent OnTrace;

 private:
  std::vector<TEngConnection*> FConnections;
  bool FActive = false;
};

// ---------------------------------------------------------------------------------------------------
// Record-processing strategies: walk the rows of a query

class TProcessRecordStrategy {
 public:
  virtual ~TProcessRecordStrategy();
  virtual void ProcessRecord(TEngQuery* query) = 0;
  virtual void BeginProcess() {}
  virtual void EndProcess() {}
};

// Collects the text of one column (the first when the name is empty).
class TAddToStringsStrategy : public TProcessRecordStrategy {
 public:
  explicit TAddToStringsStrategy(const QString& columnName) : FColumnName(columnName) {}
  void ProcessRecord(TEngQuery* query) override;
  const QStringList& GetStrings() const { return FStrings; }

 private:
  QString FColumnName;
  QStringList FStrings;
};

// ---------------------------------------------------------------------------------------------------
// Query killers: cancel a running statement

class TEngQueryKiller : public TObject {
  VG_CLASS(TEngQueryKiller, TObject)
 public:
  virtual void KillQuery(TEngQueryObject* queryObject) = 0;
};

using TEngQueryKillerClass = TMetaClass<TEngQueryKiller>;

// Cannot cancel; the default of a connection.
class TNullQueryKiller : public TEngQueryKiller {
  VG_CLASS(TNullQueryKiller, TEngQueryKiller)
 public:
  void KillQuery(TEngQueryObject*) override {}
};

// Runs the server's kill statement on a clone of the busy connection, never on the busy one.
class TSQLQueryKiller : public TEngQueryKiller {
  VG_CLASS(TSQLQueryKiller, TEngQueryKiller)
 public:
  void KillQuery(TEngQueryObject* queryObject) override;
  // The statement that ends the running one (by session id, for instance); empty: nothing happens.
  virtual void GetKillStatement(TEngQueryObject* queryObject, QString& statement);
};

// Interrupts the statement through the engine's own thread-safe cancel (CancelRunningStatement).
class TNativeQueryKiller : public TEngQueryKiller {
  VG_CLASS(TNativeQueryKiller, TEngQueryKiller)
 public:
  void KillQuery(TEngQueryObject* queryObject) override;
};

// ---------------------------------------------------------------------------------------------------
// Connection

using TEngConnectionClass = TMetaClass<TEngConnection, TEngSQLMonitor*>;
using TEngQueryClass = TMetaClass<TEngQuery, TEngConnection*>;
using TEngBatchClass = TMetaClass<TEngBatch, TEngConnection*>;
using TEngDatasetClass = TMetaClass<TEngDataset, TEngConnection*>;
// The class of a SQL monitor (a connection factory creates its one monitor from it).
using TEngSQLMonitorClass = TMetaClass<TEngSQLMonitor>;

class TEngConnection : public TCoreObject {
  VG_CLASS(TEngConnection, TCoreObject)
 public:
  // (Sender, var Reconnect)
  using TConnectionLostEvent = std::function<void(TEngConnection* sender, bool& reconnect)>;
  // (Sender, Message, var Retry)
  using TConnectErrorEvent = std::function<void(TEngConnection* sender, const QString& message, bool& retry)>;

  // Not connected; the monitor is not owned (it may be null) and is forgotten when it is destroyed.
  explicit TEngConnection(TEngSQLMonitor* monitor = nullptr);
  ~TEngConnection() override;
  // Disconnects (while the engine's parts are whole) and lets go of the monitor and of the
  // statement objects still made on this connection. Engines free their client handles in their
  // destructors.
  void BeforeDestruction() override;

  // --- Connection parameters. The base keeps them; an engine may keep them in its client object.
  virtual void GetUserName(QString& value) const { value = FUserName; }
  virtual void SetUserName(const QString& value) { FUserName = value; }
  virtual bool GetLoginPrompt() const { return FLoginPrompt; }
  virtual void SetLoginPrompt(bool value) { FLoginPrompt = value; }
  virtual int GetPort() const { return FPort; }
  virtual void SetPort(int value) { FPort = value; }
  virtual void GetPassword(QString& value) const { value = FPassword; }
  virtual void SetPassword(const QString& value) { FPassword = value; }
  virtual void GetDatabase(QString& value) const { value = FDatabase; }
  virtual void SetDatabase(const QString& value) { FDatabase = value; }
  virtual void GetHost(QString& value) const { value = FHost; }
  virtual void SetHost(const QString& value) { FHost = value; }
  virtual bool GetIsWindowsAuth() const { return false; }
  virtual void SetIsWindowsAuth(bool) {}
  virtual void GetCurrentUserName(QString& value) const { GetUserName(value); }
  // Host, port, login, password, database and operating-system authentication, in this order.
  virtual void AssignOptions(const TConnectionOptions* options);
  void ApplyOptions(const TConnectionOptions* options) {
    if (options) AssignOptions(options);
  }
  // From another connection: disconnects first when connected, then port, user name, login prompt,
  // password, database, host, server version and operating-system authentication. Any other
  // source raises EConvertError.
  virtual void Assign(const TObject* source);
  // A connection of the same class on the same monitor with this one's parameters, not connected.
  TOwned<TEngConnection> Clone() const;

  // --- Connecting
  virtual bool GetConnected() const = 0;
  // With the login prompt on, the login dialog hook asks for the user name and password first
  // (a cancelled login raises ELoginCancelled naming the database and connects nothing).
  void Connect();
  void Disconnect();
  void SetConnected(bool value) { value ? Connect() : Disconnect(); }
  // EInvalidConnectionState "Connection is not established" when not connected.
  void CheckConnected() const;
  // Pings when due; a dead connection is disconnected, the owner is asked whether to reconnect
  // (OnConnectionLost; never on a TExecThread worker), and ELostConnection "Connection lost" is
  // raised when it is still down.
  void CheckConnection();
  bool IsCheckDue() const;
  bool IsAlive() const { return GetConnected() && Ping(); }
  // Tries Connect up to MaxReconnectAttempts times while OnConnectError asks to retry; without a
  // handler it tries once. Connect errors go to the handler, not to the caller.
  void ReconnectLoop();
  void DoConnectError(const QString& message, bool& retry);
  virtual void DoConnectionLost(bool& reconnect);
  virtual bool Ping() const { return true; }
  virtual bool IsReconnectError(const QString&) const { return false; }

  // --- Running statements
  // Runs one statement on the internal query and answers its affected-row count. Not connected:
  // EInvalidConnectionState "Connection is not established" (a write never passes for done
  // without running). Errors raise.
  qint64 ExecSQL(const QString& statement, bool rawText = false);
  // The first row's texts and NULL flags, one per column; answers the rows read (0 or 1): the
  // rest of the result is never read. 0 when not connected.
  int GetFirstRowValues(const QString& sql, QStringList& values, std::vector<bool>& nulls);
  // The first column of the first row; empty when there is no row.
  void GetSingleValue(const QString& sql, QString& value);
  QString GetSingleValue(const QString& sql);
  // The single value as a 64-bit integer; -1 when the query answers no row or NULL. A failing query
  // raises its error; a value that is not a number raises EConvertError.
  qint64 GetSingleInt64(const QString& sql);
  // "SELECT COUNT(*) FROM <table>"; the table text is an SQL reference the caller has quoted.
  // Errors raise as with GetSingleInt64.
  qint64 GetRecordCount(const QString& table);
  // The strategy sees every row; its EndProcess runs also when a row fails.
  void ForEachRecord(const QString& sql, TProcessRecordStrategy& strategy);
  // The text of one column (the first when the name is empty) of every row.
  void GetValueList(const QString& sql, const QString& columnName, QStringList& strings);
  // Runs the script on the internal batch, statement by statement; nothing for an empty text,
  // EInvalidConnectionState "Connection is not established" when not connected. The first error
  // raises.
  void RunScriptText(const QString& script);
  // The data go to ExecuteCopyFromStream as UTF-8 or, when raw, in the system code page they were
  // read in.
  void ExecuteCopyFromText(const QString& statement, const QString& text, bool rawText, int chunkSize);
  // Runs a statement with inline data (COPY ... FROM STDIN) fed from the stream. The base, for
  // engines without a bulk copy, refuses with EOperationNotSupported rather than drop the data.
  virtual void ExecuteCopyFromStream(const QString& statement, QIODevice* stream, int chunkSize);

  // --- What engines supply for statements
  // Runs one statement with its parameters (may be null) bound by name and answers its cursor. A
  // cancelled statement raises EQueryCancel; other errors raise the client's error.
  virtual std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params);
  // Interrupts the statement running on this connection. Called from another thread while the
  // connection's own thread waits for the statement: it must be thread-safe, and do nothing when
  // no statement runs.
  virtual void CancelRunningStatement() {}
  // ExecuteCursor with the statement and its outcome reported to the SQL monitor.
  std::unique_ptr<TEngCursor> RunCursor(const QString& sql, const TParams* params);
  // Reports a statement to the SQL monitor when it hooked this connection; an empty result is "OK".
  void TraceStatement(const QString& statement, const QString& result = QString());

  // --- Statement objects; the caller owns them
  virtual TEngQueryClass GetQueryClass() const;
  virtual TEngBatchClass GetBatchClass() const;
  virtual TEngDatasetClass GetDatasetClass() const;
  TOwned<TEngQuery> CreateQuery();
  TOwned<TEngBatch> CreateBatch();
  TOwned<TEngDataset> CreateDataset();

  // --- Transactions
  virtual bool GetAutoCommit() const = 0;
  virtual void SetAutoCommit(bool value) = 0;
  virtual bool IsTransactionModeFixed() const { return true; }
  virtual void SetExplicitTransactions(bool) {}
  virtual void StartTransaction() = 0;
  virtual bool InTransaction() const = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void CommitTransaction() { Commit(); }
  virtual void RollbackTransaction() { Rollback(); }
  virtual void CommitPendingChanges() {}

  // --- Server facts
  // The version's text, major, minor, release and build; the base leaves them as given.
  virtual void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build);
  virtual qint64 GetSessionID() { return -1; }
  qint64 GetSessionIDCached();
  void UpdateVersion();
  TVGVersion* GetVersion() const { return FServerVersion.get(); }
  virtual int GetMaxSupportedMajorVersion() const { return -1; }
  virtual int GetMaxSupportedMinorVersion() const { return -1; }
  virtual void GetMaxSupportedVersionText(QString& text) const;
  bool IsServerVersionSupported() const;
  QString GetCachedUserName() const { return FCurrentUserName; }
  virtual bool IsHTTPTunneling() const { return false; }
  // True when SQL text travels to the client as UTF-8.
  virtual bool IsUTF8() const { return false; }
  virtual void ServerTextToWide(const QString& text, QString& wideText) const { wideText = text; }
  virtual void GetClientCharset(QString& value) const { value.clear(); }
  virtual void SetClientCharset(const QString&) {}
  virtual void GetDatabaseCharset(QString& value) const { GetClientCharset(value); }
  virtual void WriteExtraProperties(TPropertySuite*) const {}
  virtual void BeforeDropDatabase() {}
  // Drops the connection's database; EOperationNotSupported for engines that cannot.
  virtual void DropDatabase();

  // --- Cancelling
  virtual TEngQueryKillerClass GetQueryKillerClass() const;
  virtual bool CanCancelQuery() const { return false; }
  bool CanCancelQueries() const { return GetConnected() && CanCancelQuery(); }
  TEngQueryKiller* GetQueryKiller();
  virtual bool IsQueryCancelError(const Exception& exception) const;

  // --- Monitor
  TEngSQLMonitor* GetMonitor() const { return FMonitor; }
  void AttachToMonitor();
  void DetachFromMonitor();

  // --- Settings and events
  bool AlwaysCheckConnection = true;
  qint64 LastCheckTime = 0;
  // How many times ReconnectLoop tries at most.
  int MaxReconnectAttempts = 3;
  QString AfterConnectScript;
  QString BeforeDisconnectScript;
  TConnectionLostEvent OnConnectionLost;
  TConnectErrorEvent OnConnectError;

 protected:
  // Opens and closes the client connection.
  virtual void DoBeforeConnect() {}
  virtual void DoConnect() = 0;
  virtual void DoAfterConnect() {}
  virtual void DoDisconnect() = 0;
  virtual void DoAfterDisconnect() {}
  virtual void ReadConnectionInfo();
  virtual void ClearConnectionInfo();
  // The class of this connection, for Clone.
  virtual TEngConnectionClass GetConnectionClass() const = 0;
  // Milliseconds of a steady clock.
  virtual qint64 GetTickCount() const;

 private:
  friend class TEngSQLMonitor;
  friend class TEngQueryObject;
  void MonitorDestroyed(TObject* sender);
  void RegisterQueryObject(TEngQueryObject* object);
  void UnregisterQueryObject(TEngQueryObject* object);
  // Disconnects the client; the before-disconnect script runs when asked.
  void DisconnectImpl(bool runScript);
  // The login dialog hook's question; the answer becomes the user name and password.
  void AskLogin();

  TEngSQLMonitor* FMonitor = nullptr;
  TEngSQLMonitor* FTraceMonitor = nullptr;
  std::unique_ptr<TVGVersion> FServerVersion;
  std::unique_ptr<TEngQueryKiller> FQueryKiller;
  TOwned<TEngQuery> FInternalQuery;
  TOwned<TEngBatch> FInternalBatch;
  std::vector<TEngQueryObject*> FQueryObjects;
  qint64 FSessionID = -1;
  QString FCurrentUserName;
  QString FUserName;
  QString FPassword;
  QString FDatabase;
  QString FHost;
  int FPort = 0;
  bool FLoginPrompt = false;
  // The password came from the login dialog.
  bool FLoggedInByPrompt = false;
};

// ---------------------------------------------------------------------------------------------------
// Statement objects

class TEngQueryObject : public TCoreObject {
  VG_CLASS(TEngQueryObject, TCoreObject)
 public:
  explicit TEngQueryObject(TEngConnection* connection);
  ~TEngQueryObject() override;

  TEngConnection* GetConnection() const { return FConnection; }
  // Nothing when unchanged; otherwise ConnectionChanging, store, ConnectionChanged.
  void SetConnection(TEngConnection* connection);
  bool GetRawText() const { return FRawText; }
  void SetRawText(bool value) { FRawText = value; }
  // Set by a query killer; the statement's outcome is then EQueryCancel.
  bool GetCancelled() const { return FCancelled; }
  void SetCancelled(bool value) { FCancelled = value; }

  virtual bool IsUTF8() const;
  virtual bool CanCancel() const { return true; }
  virtual void SetSQLText(const QString& text) { FSQLText = text; }
  virtual void GetSQLText(QString& text) const { text = FSQLText; }
  void SetSQL(const QString& text) { SetSQLText(text); }
  void GetSQL(QString& text) const { GetSQLText(text); }
  QString SQL() const {
    QString text;
    GetSQLText(text);
    return text;
  }

  bool CanBeCancelled() const;
  // Asks the connection's query killer to stop the running statement; nothing when it cannot.
  void Cancel();

  // For the statement objects and their driver datasets: runs the SQL text on the connection
  // (RunCursor), and reads the next row of a cursor. An error of a statement that was cancelled
  // becomes EQueryCancel "Query execution canceled", whatever the client called it.
  std::unique_ptr<TEngCursor> RunStatement(const TParams* params);
  // A kind may pass over rows (a client-side filter) by reading on.
  virtual bool FetchRow(TEngCursor& cursor, TDataRecord& values);
  // Reads the cursor's statement to its end (TEngCursor::FinishStatement), with the same
  // translation of a cancelled statement's error.
  void FinishStatement(TEngCursor& cursor);

 protected:
  virtual void ConnectionChanging(TEngConnection*) {}
  virtual void ConnectionChanged() {}
  // The connection is closing: release every client resource (cursors) now.
  virtual void ConnectionClosing() {}

 private:
  friend class TEngConnection;
  TEngConnection* FConnection = nullptr;
  QString FSQLText;
  std::atomic<bool> FCancelled{false};
  bool FRawText = false;
};

// A forward cursor for the framework's catalog and lookup queries: one row at a time.
class TEngQuery : public TEngQueryObject {
  VG_CLASS(TEngQuery, TEngQueryObject)
 public:
  explicit TEngQuery(TEngConnection* connection);
  ~TEngQuery() override;

  // CheckConnection, then DoOpen. A statement without result set leaves the query open on no rows.
  void Open();
  // CheckConnection, then DoExecute; the affected-row count.
  qint64 Execute();
  // The SQL text of another query; other sources raise EConvertError.
  virtual void Assign(const TObject* source);

  virtual bool GetActive() const { return FCursor != nullptr; }
  virtual bool GetBof() const { return FBof; }
  virtual bool GetEof() const { return FEof; }
  // 1-based; 0 without a row.
  virtual int GetRecNo() const { return FRecNo; }
  virtual void GetServerMessages(QString& text) const { text.clear(); }
  virtual bool GetParamCheck() const { return false; }
  virtual void SetParamCheck(bool) {}
  // The neutral query always reads forward.
  virtual bool GetUniDirectional() const { return true; }
  virtual void SetUniDirectional(bool) {}

  virtual void DoOpen();
  virtual qint64 DoExecute();
  virtual void Close();
  // Runs the statement again when the cursor has left its first row.
  virtual void First();
  // Reads to the last row.
  virtual void Last();
  // EDatabaseError: the cursor reads forward only.
  virtual void Prior();
  virtual void Next();
  virtual int GetFieldCount() const;
  // The rows read so far (all of them once at the end): counting never reads ahead.
  virtual int GetRecordCount() const { return FRecNo; }
  // Empty for an index out of range.
  virtual void GetFieldAsStringByIndex(int index, QString& text) const;
  virtual bool FieldIsNullByIndex(int index) const;
  // Empty when there is no such column.
  virtual void GetFieldAsString(const QString& name, QString& text) const;
  // A Boolean column gives its value, a number column value <> 0; other columns and missing
  // ones give false.
  virtual bool GetBoolean(const QString& name) const;
  // -1 when there is no such column (names compared without regard to case). A lookup that reads
  // the column: the lookup observer below is told of it.
  virtual int GetFieldIndex(const QString& name) const;
  // The same search as a probe: asking whether an optional column is there reads nothing, so the
  // observer is not told.
  int FindFieldIndex(const QString& name) const;
  bool FieldExists(const QString& name) const { return FindFieldIndex(name) != -1; }
  virtual void GetFieldName(int index, QString& text) const;

  // Told of every column a query looks up by name, before the lookup; null in the program. Tests
  // set it to check that what a loader reads is a column its statement selects.
  using TFieldLookupObserver = void (*)(const TEngQuery& query, const QString& name);
  static inline std::atomic<TFieldLookupObserver> FieldLookupObserver{nullptr};

  // The typed value of a column of the current row (null QVariant for NULL or no row).
  QVariant GetFieldValue(int index) const { return FieldValueRef(index); }
  // The same value where it lies, without a copy; valid until the query moves or closes. For
  // readers that only look at each value (the comparison).
  const QVariant& FieldValueRef(int index) const {
    return index >= 0 && size_t(index) < FRow.size() && FRecNo != 0 ? FRow[size_t(index)] : NullFieldValue();
  }
  QString GetString(const QString& name) const;
  // Raise EConvertError when the column's text is not a number.
  int GetInteger(const QString& name) const;
  qint64 GetInt64(const QString& name) const;
  int GetIntegerDef(const QString& name, int defaultValue) const;
  qint64 GetInt64Def(const QString& name, qint64 defaultValue) const;
  qint64 GetFieldAsInt64ByIndex(int index) const;
  int GetFieldAsIntegerByIndexDef(int index, int defaultValue) const;
  // The default when the column is absent or NULL.
  bool GetBooleanDef(const QString& name, bool defaultValue) const;
  bool FieldIsNullByName(const QString& name) const { return FieldIsNullByIndex(GetFieldIndex(name)); }
  // Hexadecimal digits of the column's bytes.
  void GetFieldAsHex(const QString& name, QString& text) const;

  // Bound by name when the statement runs.
  TParams& Params() { return FParams; }

 protected:
  void ConnectionChanging(TEngConnection* newConnection) override;
  void ConnectionClosing() override;

 private:
  void ReadRow();

  std::unique_ptr<TEngCursor> FCursor;
  TDataRecord FRow;
  // The row before the current one, whose storage the next row is read into.
  TDataRecord FSpare;
  TParams FParams;
  int FRecNo = 0;
  bool FBof = true;
  bool FEof = true;
};

// A script of several statements.
class TEngBatch : public TEngQueryObject {
  VG_CLASS(TEngBatch, TEngQueryObject)
 public:
  using TStatementEvent = std::function<void(TEngBatch* sender, int index, const QString& sql)>;
  using TErrorEvent =
      std::function<void(TEngBatch* sender, int index, const QString& sql, const Exception& error)>;

  explicit TEngBatch(TEngConnection* connection) : TEngQueryObject(connection) {}
  void Execute() { ExecuteScript(); }
  virtual void ExecuteScript() = 0;
  void DoStatementEvent(int index, const QString& sql);
  void DoErrorEvent(int index, const QString& sql, const Exception& error);

  // Fired for each statement with its 0-based index once it has run, also when it failed (then
  // before OnError).
  TStatementEvent OnStatement;
  // Fired for a failing statement with its index; the listener may clear AbortOnError to go on.
  TErrorEvent OnError;
  // Stop at the first failing statement and raise its error.
  bool AbortOnError = true;
};

class TVGBatchSQL;

// Runs its script through the script runner (TVGBatchSQL) with the statement parser of its server
// kind: statements holding only blanks and comments are skipped and take no index; statements with
// inline data (COPY FROM STDIN) go through the connection's copy operation. The runner's
// notifications become the batch's statement and error events. The script text is kept as given.
class TCommonEngBatch : public TEngBatch {
  VG_CLASS(TCommonEngBatch, TEngBatch)
 public:
  explicit TCommonEngBatch(TEngConnection* connection);
  ~TCommonEngBatch() override;

  bool IsUTF8() const override { return false; }
  // EInvalidConnectionState when the connection is not open; the first failing statement raises
  // its error while AbortOnError is set.
  void ExecuteScript() override;
  // The splitter of the server kind; the generic one in the base, for engines without a server
  // module of their own.
  virtual TStatementParserClass GetStatementParserClass() const;

 protected:
  // The runner, made on first use with GetStatementParserClass.
  TVGBatchSQL* GetRunner();

 private:
  std::unique_ptr<TVGBatchSQL> FRunner;
  // Statements reported so far in this run.
  int FStatementCounter = 0;
};

// The batches of the server kinds: each splits with its dialect's statement parser.
class TMySQLEngBatch : public TCommonEngBatch {
  VG_CLASS(TMySQLEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TPgSQLEngBatch : public TCommonEngBatch {
  VG_CLASS(TPgSQLEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TSQLiteEngBatch : public TCommonEngBatch {
  VG_CLASS(TSQLiteEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TFirebirdEngBatch : public TCommonEngBatch {
  VG_CLASS(TFirebirdEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TDB2EngBatch : public TCommonEngBatch {
  VG_CLASS(TDB2EngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TASAEngBatch : public TCommonEngBatch {
  VG_CLASS(TASAEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TOracleEngBatch : public TCommonEngBatch {
  VG_CLASS(TOracleEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TMaxDBEngBatch : public TCommonEngBatch {
  VG_CLASS(TMaxDBEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

// The optional capability of an engine connection that collects the text server code prints
// (a server output package, notices, warnings). A connection offers it by implementing this
// interface; callers ask for it with dynamic_cast.
class IServerOutput {
 public:
  virtual ~IServerOutput() = default;
  virtual bool GetEnabled() = 0;
  // Starts or stops collecting on the server.
  virtual void SetEnabled(bool value) = 0;
  // The name of the output channel, put before each line shown; may be empty.
  virtual void GetOutputName(QString& name) = 0;
  // Drops the collected lines.
  virtual void Clear() = 0;
  // Appends the collected lines (an implementation may first fetch pending lines from the server).
  virtual void GetLines(QStringList& lines) = 0;
  // Whether lines may be waiting.
  virtual bool HasLines() = 0;
};

// The names of the parameters (":name") of an SQL text in order of first appearance, each once
// (case ignored). Quoted texts and identifiers, comments and "::" casts are passed over.
QStringList GetSQLParamNames(const QString& sql);
// The index just after the escape string (E'...', a backslash taking the next character) whose
// "E" stands at open; the text's end when the string is not closed.
qsizetype EscapeStringEnd(const QString& sql, qsizetype open);

// A parameter reference in an SQL text: the index of its ":", its length with the ":", its name.
struct TSQLParamRef {
  qsizetype Pos = 0;
  qsizetype Length = 0;
  QString Name;
};
// Every parameter reference of an SQL text in order of appearance, repeats included; what
// GetSQLParamNames passes over is passed over here too.
std::vector<TSQLParamRef> FindSQLParamRefs(const QString& sql);

enum TEngExecuteMode : int { emOpenOrExecute = 0, emOpen = 1, emExecute = 2 };

// Writes the rows a dataset changes back to where they came from (uEngRowWriter.h). Each call
// raises when the server did not change exactly the one row meant; the dataset then keeps its
// edit so that nothing the user typed is lost.
class IEngRowWriter {
 public:
  virtual ~IEngRowWriter() = default;
  // The record as read (oldValues) and as edited (newValues), in field order. The columns written
  // come back in newValues as the server stored them.
  virtual void UpdateRow(const TDataRecord& oldValues, TDataRecord& newValues) = 0;
  virtual void InsertRow(const TDataRecord& values) = 0;
  virtual void DeleteRow(const TDataRecord& values) = 0;
};

// The driver dataset of the neutral TEngDataset: reads the rows of the engine's cursor as
// navigation reaches them. Editable only while a row writer is set, which writes each posted or
// deleted row back to its table.
class TEngNativeDataset : public TDataSet {
  VG_CLASS(TEngNativeDataset, TDataSet)
 public:
  explicit TEngNativeDataset(TEngDataset* owner) : FOwner(owner) {}
  ~TEngNativeDataset() override;

  TParams* GetParams() override { return &FParams; }
  bool CanModify() const override { return FRowWriter && TDataSet::CanModify(); }
  // Null makes the dataset read-only again.
  void SetRowWriter(std::shared_ptr<IEngRowWriter> writer) { FRowWriter = std::move(writer); }
  IEngRowWriter* GetRowWriter() const { return FRowWriter.get(); }
  // Runs the statement without keeping rows; answers the affected-row count.
  qint64 ExecuteStatement();
  qint64 GetRowsAffected() const { return FRowsAffected; }
  // The origin the engine reported for a field's column.
  bool GetColumnOrigin(const TField* field, TVGFieldInfo& origin) const;
  // Opens on a cursor the statement has already given (a further result of it) instead of
  // running the statement.
  void OpenOnCursor(std::unique_ptr<TEngCursor> cursor);
  bool MayHaveMoreResults() const { return FCursor && FCursor->MayHaveMoreResults(); }
  // The statement's next result (see TEngCursor::NextResultCursor); null while closed.
  std::unique_ptr<TEngCursor> NextResultCursor() { return FCursor ? FCursor->NextResultCursor() : nullptr; }

 protected:
  // The cursor of the open statement; null while closed.
  TEngCursor* GetCursor() const { return FCursor.get(); }
  void InternalOpen() override;
  void InternalClose() override;
  bool FetchRecord(TDataRecord& record) override;
  TFieldClass GetFieldClass(const TFieldDef& def) const override;
  // Binary fields of columns that hold UTF-8 text read and write their text so.
  void AfterCreateFields() override;
  void InternalPost(TDataRecord& record, bool inserting) override;
  void InternalDelete(const TDataRecord& record) override;

 private:
  std::shared_ptr<IEngRowWriter> FRowWriter;
  TEngDataset* FOwner;
  TParams FParams;
  std::unique_ptr<TEngCursor> FCursor;
  // Given by OpenOnCursor for the next open.
  std::unique_ptr<TEngCursor> FGivenCursor;
  std::vector<TVGFieldInfo> FOrigins;
  // The columns' UTF8Text, by field definition.
  std::vector<bool> FUTF8Text;
  qint64 FRowsAffected = -1;
};

using TDataSetClass = TMetaClass<TDataSet, TEngDataset*>;

// A dataset for grids and result windows: opens or executes any statement and keeps its error
// instead of raising it (HasError, CheckError).
class TEngDataset : public TEngQueryObject {
  VG_CLASS(TEngDataset, TEngQueryObject)
 public:
  explicit TEngDataset(TEngConnection* connection);
  ~TEngDataset() override;
  void BeforeDestruction() override;

  // Closes the dataset when the text changes (blank lines at either end do not count).
  void SetSQLText(const QString& text) override;

  // The driver dataset, made from GetNativeDatasetClass on first use.
  TDataSet* GetNativeDataset();
  virtual TDataSetClass GetNativeDatasetClass() const;
  // Master/detail links: EOperationNotImplemented "Operation not implemented" unless an engine
  // offers them.
  virtual TDataSet* GetMasterSource();
  virtual void SetMasterSource(TDataSet* value);
  virtual void GetMasterFields(QString& value);
  virtual void SetMasterFields(const QString& value);
  virtual void GetLinkedFields(QString& value);
  virtual void SetLinkedFields(const QString& value);
  virtual bool IsSingleTableResult();
  virtual bool GetEditable() const { return FEditable; }
  virtual void SetEditable(bool value);
  virtual bool GetParamCheck() const { return true; }
  virtual void SetParamCheck(bool) {}
  virtual void InternalExecute(int mode);
  // Opens the driver dataset when it is not active, after CheckConnected.
  virtual void DoOpen();
  virtual void DoClose();
  virtual void DoExecute();
  virtual qint64 GetRowsAffected();
  virtual bool HasResultSet();
  // The rows read so far; -1 when asking fails.
  virtual int GetRecordCount();
  int GetParamCount() {
    TParams* params = GetParams();
    return params ? params->Count() : 0;
  }
  virtual TParams* GetParams();
  // Errors that must not be kept: assertion failures (faults of the program).
  virtual bool IsFatalError(const Exception& error) const;
  // The error says that the statement returns no result set (it has run).
  virtual bool IsNoResultSetError(const Exception& error) const;
  // The error says that the statement did not run at all, so it may be executed instead of opened.
  virtual bool IsNotExecutedError(const Exception&) const { return false; }
  virtual void GetFieldOrigin(const TField* field, TVGFieldInfo& origin);
  virtual bool GetUniDirectional();
  virtual void SetUniDirectional(bool value);
  virtual void OpenAdditionalResultSets() {}
  virtual void FreeAdditionalResultSet(TDataSet*& dataset);
  virtual void GetServerMessages(QString& text) const { text.clear(); }
  virtual void BeforeExecute() {}
  virtual void AfterExecute() {}

  // BeforeExecute, ClearLastError, InternalExecute, AfterExecute (also when InternalExecute raises).
  void Execute(int mode);
  void Open() { Execute(emOpen); }
  void OpenDataset();
  void ExecuteStatement();
  void UpdateFieldReadOnly();
  void Close();

  // The message becomes the server's text (or "Unknown error"); the class ELostConnection for a
  // lost connection, EExecQueryError for everything else. Null clears.
  void SetLastError(const Exception* error);
  void ClearLastError();
  bool HasError() const { return FHasError; }
  QString GetLastErrorMessage() const { return FLastErrorMessage; }
  // Raises the stored error as a new exception of its class.
  void CheckError() const;
  bool IsActive() const { return FNativeDataset && FNativeDataset->Active(); }
  void CheckConnected() const;
  int GetFieldCount() const { return FNativeDataset ? FNativeDataset->FieldCount() : 0; }
  TField* GetField(int index) const;
  void ClearRequiredFlags();
  bool IsEditable();
  // -1 for a result set; otherwise the affected rows (-1 when unknown).
  qint64 GetRowsAffectedEx();
  void GetFieldOriginInfo(const TField* field, TVGFieldInfo& origin);
  void GetFirstTableName(QString& text);

  // Further result sets of the last execution (not owned by the list).
  int GetResultSetCount() const { return int(FResultSets.size()); }
  TDataSet* GetResultSet(int index) const { return FResultSets.at(size_t(index)); }
  void AddResultSet(TDataSet* dataset);
  void FreeAdditionalResultSets();
  void RefreshAdditionalResultSets();

  // Starts a worker thread that executes this dataset in the mode; the caller waits for it.
  std::unique_ptr<TExecThread> ExecuteInThread(int mode);

 protected:
  void ConnectionClosing() override;

 private:
  TOwned<TDataSet> FNativeDataset;
  std::vector<TDataSet*> FResultSets;
  QString FLastErrorMessage;
  bool FHasError = false;
  bool FLastErrorLost = false;
  bool FEditable = true;
};

// Runs a dataset's Execute(mode) on a worker thread, started at once. Errors the dataset does not
// keep (from its hooks, or fatal ones) are stored in the dataset unless it holds one already, and
// kept as the thread's FatalException. Destroying the thread object waits for it.
class TExecThread : public QThread {
 public:
  TExecThread(TEngDataset* dataset, int mode);
  ~TExecThread() override;
  TEngDataset* GetDataset() const { return FDataset; }
  int GetMode() const { return FMode; }
  const Exception* GetFatalException() const { return FFatalException.get(); }

 protected:
  void run() override;

 private:
  TEngDataset* FDataset;
  int FMode;
  std::unique_ptr<Exception> FFatalException;
};

// ---------------------------------------------------------------------------------------------------
// Secure tunnel: the SSH forwarding a connection goes through

VG_DECLARE_EXCEPTION(ESSHError, Exception);
// The SSH server's host key is unknown, was refused, or differs from the one on record.
VG_DECLARE_EXCEPTION(ESSHHostKeyError, ESSHError);

inline const QString sCannotChangeTunnelOptions =
    QStringLiteral("Cannot change options while tunnel is connected");
inline const QString sSSHTunnelNotConnected = QStringLiteral(
    "Cannot connect through the SSH tunnel: the tunnel is not connected (connect the main connection first)");

// An SSH server's host key that the known-hosts file does not list yet.
struct TSSHHostKeyInfo {
  QString Host;
  int Port = 0;
  // "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa"...
  QString KeyType;
  // "SHA256:" and the Base64 of the key's SHA-256 hash, as OpenSSH shows it.
  QString Fingerprint;
  // Where the key is recorded when the user trusts it.
  QString KnownHostsFile;
};
// Asked, on the thread that connects, whether to trust an unknown host key; true records the key
// in the known-hosts file and goes on. A GUI shows the fingerprint and lets the user decide; without
// a handler (the console road) unknown keys are refused.
using TSSHHostKeyConfirmation = std::function<bool(const TSSHHostKeyInfo& key)>;

// One question of a keyboard-interactive login; Echo is false for secrets (a password edit).
struct TSSHPrompt {
  QString Text;
  bool Echo = false;
};
// Fills responses (as many entries as prompts; entries left out count as empty) with the answers
// to the server's questions. Called on the thread that connects, only when the server sends a name
// or at least one question.
using TSSHKeyboardInteractiveHandler =
    std::function<void(const QString& name, const QString& instruction, const QList<TSSHPrompt>& prompts,
                       QStringList& responses)>;

// The tunnel of one connection manager: while connected, a local port on 127.0.0.1 forwards every
// connection made to it to the database server (the host and port of the connection options, as
// the SSH server sees them). It runs only when the SSH options are Secure; otherwise Connect and
// Disconnect do nothing.
class TEngSecureTunnel : public TObject {
  VG_CLASS(TEngSecureTunnel, TObject)
 public:
  // The registry path names where the tunnel keeps what it remembers between runs.
  explicit TEngSecureTunnel(const QString& registryPath);
  ~TEngSecureTunnel() override;

  // When Secure: opens the forwarding on a local port the system assigns (LocalPort); nothing when
  // already connected. Errors of the SSH client (unreachable server, refused host key or login,
  // unreadable key file) propagate, with nothing left open.
  void Connect();
  // When Secure: closes the forwarding and frees its port.
  void Disconnect();
  // Raises "Cannot change options while tunnel is connected" when connected; otherwise takes the
  // SSH settings and the database address of the options (nothing for null options).
  void SetOptions(const TConnectionOptions* options);

  virtual bool GetConnected() const = 0;
  bool GetSecure() const { return FSecure; }
  // The local end of the forwarding (on 127.0.0.1); 0 while not connected.
  int GetLocalPort() const { return FLocalPort; }
  const QString& GetRegistryPath() const { return FRegistryPath; }

  // The known-hosts file the server's host key is checked against; empty means the SSH client's
  // default (the user's ~/.ssh/known_hosts, and the system-wide list).
  const QString& GetKnownHostsFile() const { return FKnownHostsFile; }
  void SetKnownHostsFile(const QString& value) { FKnownHostsFile = value; }

  // This tunnel's handlers; when empty, the process-wide ones below.
  TSSHHostKeyConfirmation OnConfirmHostKey;
  TSSHKeyboardInteractiveHandler OnKeyboardInteractive;
  // The process-wide handlers, installed once by the GUI.
  static void SetDefaultHostKeyConfirmation(TSSHHostKeyConfirmation handler);
  static void SetDefaultKeyboardInteractiveHandler(TSSHKeyboardInteractiveHandler handler);
  TSSHHostKeyConfirmation GetHostKeyConfirmation() const;
  TSSHKeyboardInteractiveHandler GetKeyboardInteractiveHandler() const;

 protected:
  // Opens the forwarding. localPort is the port asked for (0: any the system assigns) and, on
  // return, the port listened on. Must leave nothing open when it raises.
  virtual void DoConnect(int& localPort) = 0;
  // Closes the forwarding; called also after the SSH session died by itself.
  virtual void DoDisconnect() = 0;
  // Secure := the SSH options' Secure; implementations take the rest.
  virtual void AssignOptions(const TConnectionOptions* options, const TSecureConnectionOptions* sshOptions);

 private:
  QString FRegistryPath;
  QString FKnownHostsFile;
  int FLocalPort = 0;
  bool FSecure = false;
};

// A class reference of tunnels; the virtual constructor takes the registry path.
using TEngSecureTunnelClass = TMetaClass<TEngSecureTunnel, const QString&>;
