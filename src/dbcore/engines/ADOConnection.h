#pragma once
// The ODBC engine: the engine connection, query, batch, dataset, SQL monitor, query killer and
// output delegate of the server kinds that reach their servers through an ODBC driver (MS SQL
// Server, MaxDB, SQL Anywhere, Oracle, DB2 and any ODBC source). Runs on unixODBC through the
// client layer of uODBC; the class names are those the server modules build on.
//
// A server kind fills three points: GetConnectionString (the driver or DSN and its attributes,
// built from the engine's host, port and database, each value quoted with ODBCQuoteValue),
// GetProvider (the driver's name) and GetOutputDelegateClass. The user name and password never
// enter that string: the engine hands them to the driver apart, as braced UID and PWD.

#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "ZADOBatchSql.h"
#include "uAdoDBEx.h"
#include "uODBC.h"

class TADOOutputDelegate;
class TEngADOConnection;

using TADOOutputDelegateClass = TMetaClass<TADOOutputDelegate, TODBCConnection*>;

// Collects the informational messages (SQLSTATE class 01, server notices and prints) the
// statements of one ODBC connection leave, while active.
class TADOOutputDelegate : public TObject, public IServerOutput {
  VG_CLASS(TADOOutputDelegate, TObject)
 public:
  explicit TADOOutputDelegate(TODBCConnection* connection);
  ~TADOOutputDelegate() override;

  // The kind of output, put before each line shown; empty in the base.
  virtual void GetOutputName(QString& name) override { name.clear(); }
  // Whether a message is kept; every one in the base.
  virtual bool AcceptMessage(const TODBCDiagRecord& record);

  bool GetActive() const { return FActive; }
  // True hooks the connection's informational messages, False unhooks them; nothing when the
  // state does not change.
  void SetActive(bool value);
  void Clear() override { FMessages.clear(); }
  // Appends the collected lines to the list, then forgets them.
  void GetMessages(QStringList& lines);

  // IServerOutput
  bool GetEnabled() override { return GetActive(); }
  void SetEnabled(bool value) override { SetActive(value); }
  void GetLines(QStringList& lines) override { GetMessages(lines); }
  bool HasLines() override { return !FMessages.isEmpty(); }

 private:
  TODBCConnection* FConnection;
  QStringList FMessages;
  bool FActive = false;
};

// The engine connection over an ODBC connection (TODBCConnection).
class TEngADOConnection : public TEngConnection {
  VG_CLASS(TEngADOConnection, TEngConnection)
 public:
  explicit TEngADOConnection(TEngSQLMonitor* monitor = nullptr);
  ~TEngADOConnection() override;

  // Engine settings; from another TEngADOConnection also the connection string and the command
  // timeout.
  void Assign(const TObject* source) override;

  bool GetConnected() const override { return FComponent && FComponent->IsOpen(); }
  // The driver's word on whether the session is gone (known once a call met the broken link):
  // a connection check then asks whether to reconnect rather than failing statement after
  // statement.
  bool Ping() const override { return FComponent && !FComponent->IsConnectionDead(); }
  // The engine does not manage auto-commit: it answers False, and setting it does nothing.
  // Statements outside StartTransaction commit on their own.
  bool GetAutoCommit() const override { return false; }
  void SetAutoCommit(bool) override {}
  void BeforeDropDatabase() override {}
  void StartTransaction() override { FComponent->BeginTrans(); }
  bool InTransaction() const override { return FComponent->InTransaction(); }
  void Commit() override { FComponent->CommitTrans(); }
  void Rollback() override { FComponent->RollbackTrans(); }

  TEngQueryClass GetQueryClass() const override;
  // TEngADOBatch: the script runs statement by statement through the ODBC script runner.
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  // An EQueryCancel, or a driver error with SQLSTATE HY008 or 57014 or whose text mentions
  // "cancel" in any case.
  bool IsQueryCancelError(const Exception& exception) const override;

  // Runs the statement on a new ODBC statement; ":name" parameters become "?" markers bound in
  // order (a name used twice is bound twice), output, in-out and result parameters so that the
  // driver writes their values back (SetParamsFromCursor reads them). A cancelled statement raises
  // EQueryCancel.
  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override;
  void CancelRunningStatement() override;
  bool CanCancelQuery() const override { return true; }
  TEngQueryKillerClass GetQueryKillerClass() const override;

  // The server kind's points (see the unit comment).
  virtual TADOOutputDelegateClass GetOutputDelegateClass() const;
  // The base answers the string given to SetConnectionString (a generic ODBC source names its
  // DSN or driver there); server kinds build theirs from the engine's fields.
  virtual void GetConnectionString(QString& value) const { value = FConnectionString; }
  void SetConnectionString(const QString& value) { FConnectionString = value; }
  virtual void GetProvider(QString& value) const { value = FProvider; }
  void SetProvider(const QString& value) { FProvider = value; }

  // The engine's assignment, then the options' connect time-out as the ODBC login time-out.
  void AssignOptions(const TConnectionOptions* options) override;
  // Seconds a statement may run; 60 from creation, 0 for no limit.
  int GetCommandTimeout() const { return FComponent->GetCommandTimeout(); }
  void SetCommandTimeout(int seconds) { FComponent->SetCommandTimeout(seconds); }
  // Server-side (forward-only) cursors for the statements made from now on, or client-side
  // (static) ones. Server-side from creation.
  bool GetServerSideCursor() const { return FServerSideCursor; }
  void SetServerSideCursor(bool value) { FServerSideCursor = value; }

  // The ODBC connection; its connection string is set at each connect.
  TODBCConnection* GetComponent() const { return FComponent.get(); }
  // Made on first use from GetOutputDelegateClass; null when the server kind has none.
  TADOOutputDelegate* GetOutputDelegate();

 protected:
  void CreateNativeConnection();
  void DestroyNativeConnection();
  // Sets the ODBC connection's string to GetConnectionString and the credentials to those of
  // GetCredentials, then connects.
  void DoConnect() override;
  // The user name and password handed to the driver: the engine's. A server kind that sends none
  // in some cases (operating-system authentication) answers empty texts then.
  virtual void GetCredentials(QString& user, QString& password) const;
  void DoDisconnect() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  std::unique_ptr<TODBCConnection> FComponent;
  std::unique_ptr<TADOOutputDelegate> FOutputDelegate;
  bool FOutputDelegateMade = false;
  QString FProvider;
  QString FConnectionString;
  bool FServerSideCursor = true;
};

// The engine query over an ODBC connection: a forward cursor, made with parameter checking off.
class TEngADOQuery : public TEngQuery {
  VG_CLASS(TEngADOQuery, TEngQuery)
 public:
  using TEngQuery::TEngQuery;
  // The SQL text, and from another TEngADOQuery its settings.
  void Assign(const TObject* source) override;
  bool GetParamCheck() const override { return FParamCheck; }
  void SetParamCheck(bool value) override { FParamCheck = value; }
  // A Boolean column gives its value; a text column true when it begins with "T", "t", "Y" or
  // "y" or is "1"; a 32-bit or smaller integer column value <> 0; a 64-bit integer column, any
  // other column or none gives False.
  bool GetBoolean(const QString& name) const override;

 private:
  bool FParamCheck = false;
};

// The engine batch over the ODBC script runner (TZADOBatchSql, owned), which cuts the script with
// the scanner of its dialect (GetRunner()->Dialect; the runner's default unless a server kind
// sets it) and sends each statement as written on the connection's ODBC connection, stepping
// through every result of it. Each statement that ran fires the statement event with its 0-based
// number. A failing statement fires the statement event, then the error event with its number, an
// empty text and the error; the run then stops with that error while AbortOnError is set, and goes
// on when the listener cleared it.
class TEngADOBatch : public TEngBatch {
  VG_CLASS(TEngADOBatch, TEngBatch)
 public:
  explicit TEngADOBatch(TEngConnection* connection);
  ~TEngADOBatch() override;

  // The runner's script lines, as one text.
  void SetSQLText(const QString& text) override;
  void GetSQLText(QString& text) const override;
  // EInvalidConnectionState when the connection is not open; then the runner's ExecuteScript.
  void ExecuteScript() override;
  TZADOBatchSql* GetRunner() const { return FRunner.get(); }

 protected:
  // Gives the runner the ODBC connection of a TEngADOConnection (none otherwise).
  void ConnectionChanged() override;

 private:
  std::unique_ptr<TZADOBatchSql> FRunner;
  QString FCurrentStatement;
  int FStatementNo = 0;
};

// The engine dataset over an ODBC connection; its driver dataset is a TADOQueryEx.
class TEngADODataset : public TEngDataset {
  VG_CLASS(TEngADODataset, TEngDataset)
 public:
  using TEngDataset::TEngDataset;

  TDataSetClass GetNativeDatasetClass() const override;
  TADOQueryEx* GetQuery() { return static_cast<TADOQueryEx*>(GetNativeDataset()); }
  // A statement of this dataset's connection is running or fetching.
  bool CanCancel() const override;
  bool IsSingleTableResult() override { return true; }
  bool GetParamCheck() const override { return FParamCheck; }
  void SetParamCheck(bool value) override { FParamCheck = value; }
  // Runs with the connection's cursor kind set to this dataset's (server-side forward-only when
  // unidirectional, client-side static otherwise), then restores it.
  void DoOpen() override;
  void DoExecute() override;
  // Also the message "CommandText does not return a result set" in any case.
  bool IsNoResultSetError(const Exception& error) const override;
  // Table: the schema and table the driver names for the column, qualified; column: its base
  // column. Never fails.
  void GetFieldOrigin(const TField* field, TVGFieldInfo& origin) override;
  bool GetUniDirectional() override;
  void SetUniDirectional(bool value) override;
  // Reads the first result whole (the driver leaves it when it steps on), then wraps every further
  // result that has columns in a TADOQueryEx read whole: special ones go to
  // ProcessSpecialResultSet and are freed, the others are added as extra result sets. An error
  // ends the collection: the sets collected so far stay, and the error is kept as the dataset's
  // last error (HasError, CheckError).
  void OpenAdditionalResultSets() override;
  // Frees the dataset.
  void FreeAdditionalResultSet(TDataSet*& dataset) override;

  // Let a server kind turn some result sets into messages instead of grids.
  virtual bool IsSpecialResultSet(TDataSet*) { return false; }
  virtual void ProcessSpecialResultSet(TDataSet*) {}
  // True in every ODBC dataset.
  virtual bool IsADODataset() const { return true; }

 private:
  bool FParamCheck = true;
  bool FUniDirectional = false;
};

// Cancels a running statement of an ODBC connection: marks the object cancelled and asks the
// driver to stop the statement running or fetching on the connection (SQLCancel).
class TEngADOQueryKiller : public TEngQueryKiller {
  VG_CLASS(TEngADOQueryKiller, TEngQueryKiller)
 public:
  void KillQuery(TEngQueryObject* queryObject) override;
};

// The SQL monitor of ODBC connections: traces each statement with its outcome, and each connect
// and disconnect with the connection string (password masked), from the ODBC connection's events.
class TADOSQLMonitor : public TEngSQLMonitor {
  VG_CLASS(TADOSQLMonitor, TEngSQLMonitor)
 public:
  void HookConnection(TEngConnection* connection) override;
  void UnhookConnection(TEngConnection* connection) override;
};

// The host of the server kinds that reach their servers through the ODBC engine. It adds one
// query to the host's operations, answering False for every such host; a server module whose
// host needs to answer otherwise overrides it.
class TADOHost : public THost {
  VG_OBJECT(TADOHost, THost)
 public:
  using THost::THost;
  virtual bool GetADOHostFlag() const { return false; }
};
