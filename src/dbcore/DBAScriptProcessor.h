#pragma once
// Runs an SQL script against a database: the engine's batch executes the statements one after the
// other, and the processor reports the batch's per-statement events as events about the statements
// of a statement parser that has split the same script (the caller parses it first, so that both
// lists match). Around the run it connects when needed, opens and ends a transaction (rolled back
// after a failure when RollbackOnError is set, committed otherwise), switches the server's output
// channel on and off, measures the time and counts the failing statements. It either shares the
// caller's connection or works on a private copy of it, connected for each run and closed after.
//
//   TDBAScriptProcessor processor(false, parserClass, batchClass);
//   processor.OnError = ...;
//   processor.SetAbortOnError(false);
//   processor.RollbackOnError = true;
//   processor.SetConnection(connection, true);
//   processor.Parse(script);
//   processor.ExecuteText(script);
//   processor.GetErrorCount();
//
// Runs on the calling thread; on the application's main thread it shows the SQL-wait cursor
// through the hook the user interface registers. Abort may be called from another thread while a
// run goes on.
//
// A session lost during a run ends it at the statement where the loss was found, whatever
// AbortOnError says: what follows would fail, or run on a new session outside the transaction.
// The connection's OnConnectionLost is not consulted during the run (no reconnect happens in the
// middle of a script); the owner learns of the loss afterwards, the next time the connection is
// checked.

#include "DBACoreHost.h"
#include "DBAStatementParser.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Shows the SQL-wait cursor (busy) or the default cursor again.
using TSQLWaitCursorHook = void (*)(bool busy);
// The user interface registers its cursor routine here; null unregisters it.
void SetSQLWaitCursorHook(TSQLWaitCursorHook hook);

class TDBAScriptProcessor : public TObject {
  VG_CLASS(TDBAScriptProcessor, TObject)
 public:
  // Fired when the batch reports a statement of the parser's list (after it ran).
  using TStatementEvent = std::function<void(TDBAStatementParser* parser, TMetaStatement* statement)>;
  // Fired for every failing statement, with the error's message. The statement is null when the
  // parser's list does not hold it (the script was not parsed, or the batch cut it differently);
  // the message then ends with a line naming the statement's number and text. Also fired, with a
  // null statement and not counted, for a commit refused after a run that stopped at a failing
  // statement (that statement's error is the one the run raises) and for a session lost during
  // the run (with the statement where the loss was found, when the parser's list holds it).
  using TErrorEvent =
      std::function<void(TDBAStatementParser* parser, TMetaStatement* statement, const QString& message)>;

  // The parser and the batch of the server kind are made at once, without a connection.
  TDBAScriptProcessor(bool showServerOutput, TDBAStatementParserClass parserClass, TEngBatchClass batchClass);
  ~TDBAScriptProcessor() override;

  // Shared: the caller's connection is used and never closed or freed here. Not shared: a copy of
  // it is made and connected at once (its connect error propagates; the batch and the parser then
  // stay without a connection). Null lets go of the connection.
  void SetConnection(TEngConnection* connection, bool shared);
  TEngConnection* GetConnection() const { return FConnection; }
  bool GetShared() const { return FShared; }

  void Parse(const QString& text) { FParser->Parse(text); }
  void Clear() { FParser->Clear(); }
  int GetStatementCount() const { return FParser->GetCount(); }
  bool HasParser() const { return FParser != nullptr; }
  TDBAStatementParser* GetParser() const { return FParser.get(); }
  TEngBatch* GetBatch() const { return FBatch.get(); }

  bool GetAbortOnError() const { return FAbortOnError; }
  // Also the batch's AbortOnError.
  void SetAbortOnError(bool value);

  // Runs a script. EInvalidConnectionState without a connection; connect errors and, with
  // AbortOnError, the first statement error propagate after the transaction was ended.
  void Execute(const TWideStrings& lines);
  // The text runs as it is (its line breaks are kept).
  void ExecuteText(const QString& text);

  // The failing statements of the last run, each counted whether or not the parser's list holds it.
  int GetErrorCount() const { return FErrorCount; }
  // The last run ended its open transaction with a rollback after a failure.
  bool GetRolledBack() const { return FRolledBack; }
  // Asks the run to stop: the statement running is cancelled on the server when the engine can
  // cancel it, and no further statement starts. The run then ends its transaction as after a
  // failure and raises EAbort; the cancelled statement is not counted as failing. Thread-safe;
  // nothing when no run goes on.
  void Abort();
  // The last run was stopped by Abort.
  bool GetAborted() const { return FAborted; }
  // The last run lost its session, at this statement (1-based, in the order the batch ran them).
  bool GetSessionLost() const { return FLostAtStatement > 0; }
  int GetLostAtStatement() const { return FLostAtStatement; }
  // Milliseconds of the last run that got past connecting.
  quint32 GetElapsedTime() const { return FElapsedTime; }
  void GetElapsedTimeText(QString& text) const;

  // The lines the server printed so far (then dropped there); nothing without server output.
  void GetServerOutputLines(QStringList& lines);
  // Empty without server output.
  void GetServerOutputName(QString& text);

  bool RollbackOnError = false;
  bool StartTransactionBeforeExecute = true;
  bool ShowServerOutput;
  TStatementEvent OnStatement;
  TErrorEvent OnError;

 protected:
  // Connects when needed and switches the server output on; on failure Finish runs first.
  virtual void Prepare();
  // Disconnects a private connection.
  virtual void Finish();
  // Runs when Prepare fails, before its error propagates.
  virtual void PrepareFailed() {}
  virtual bool IsConnected();
  // Runs the script through the batch inside the transaction.
  virtual void ExecuteStatements(const QString& script);

 private:
  void RunScript(const QString& script);
  void TryPrepare();
  void ReleaseConnection();
  void ConnectionDestroyed(TObject* sender);
  IServerOutput* ServerOutput() const;
  void EnableServerOutput();
  void DisableServerOutput();
  void HandleBatchStatement(int index);
  void HandleBatchError(int index, const QString& sql, const Exception& error);

  quint32 FElapsedTime = 0;
  TEngConnection* FConnection = nullptr;
  TOwned<TEngConnection> FOwnedConnection;  // the private connection
  TOwned<TEngBatch> FBatch;
  std::unique_ptr<TDBAStatementParser> FParser;
  int FErrorCount = 0;
  bool FAbortOnError = false;
  bool FShared = false;
  bool FRolledBack = false;
  std::atomic<bool> FRunning{false};
  std::atomic<bool> FAbortRequested{false};
  std::atomic<bool> FBatchRunning{false};
  bool FAborted = false;
  int FLostAtStatement = 0;
  // Whether a transaction was open before the statement that runs now, and after the last one.
  bool FInTransactionBefore = false;
  bool FInTransactionAfter = false;
};

// A class reference of script processors; the class manager names its server kind's and creates
// it with the server kind's statement parser and batch classes.
using TDBAScriptProcessorClass =
    TMetaClass<TDBAScriptProcessor, bool, TDBAStatementParserClass, TEngBatchClass>;
