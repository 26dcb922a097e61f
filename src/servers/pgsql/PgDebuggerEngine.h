#pragma once
// The engine under the PL/pgSQL debugger (PgDebugger.h): the two sessions a debugged function
// needs and the threads that drive them, over the server's debugger extension (the pldbg_*
// functions of pldbgapi, which the server loads as plugin_debugger).
//
// The target session arms the function (plpgsql_oid_debug) and runs the statement that calls it;
// when the function reaches a breakpoint, the server stops it and sends the notice
// "PLDBGBREAK:<port>" on the target session, and the proxy session attaches to that port
// (pldbg_attach_to_port) and sends every further debugger command. The command thread
// (TCommandExecutionThread) owns the proxy session's use: it connects both sessions, starts the
// statement thread (TDebugExecutionThread) on the target, waits for the break notice, attaches,
// and then runs the queued commands (TDebugCommand) one by one, each answering through its finish
// event. One attach per run: once the statement ends or a stop is asked for, the thread ends.
//
//   TPGConnection proxy(options), target(options);
//   TPostgreQueryLibrary library;
//   TCommandExecutionThread thread(&proxy, &target);
//   thread.OnAttached = [&](TCommandExecutionThread*, int session) { handle = session; };
//   thread.Start(functionOid, "SELECT * FROM f(1)", &library);
//   thread.AddCommand(std::make_unique<TDebugCommand>(library.GetStepOverSQL(handle), {}, onStep));
//   thread.RequestStop();   // ends the debugged statement, then the thread (bounded)
//
// Never hanging: a target stopped at a breakpoint waits for its proxy for ever and ignores a
// cancel request, and one whose proxy leaves waits for a new proxy. So a stop does not merely
// leave: it aborts the target through the proxy (attaching first when a break notice is still
// unanswered, through a fresh proxy session when ours was lost), cancels a target that runs, and
// as a last resort, when the statement has still not ended after StopTimeoutMs, shuts the
// sessions' sockets so that no call of ours stays blocked. A statement that failed while attached
// (its own session lost) gets the abort as well: on the server it may still be paused.
//
// Threads: four take part. The caller's thread (the GUI thread) makes the objects, adds commands
// and asks for the stop; the command thread runs everything on the proxy session and calls
// OnAttached, OnStarted, the commands' finish events and OnFinished; the statement thread blocks
// in the target session until the statement ends; the notice callback runs in the statement
// thread and only notes the port and wakes the command thread. The command queue and the few
// fields read across threads are guarded by locks.
//
// Secrets: the sessions log in with the options' password; it is never logged or shown.

#include "ModuleIdentifier.h"
#include "uThreadEx.h"

#include <QString>

#include <any>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class IZPostgreSQLConnection;
class IZResultSet;
class TConnectionOptions;
class TZConnection;
struct pg_conn;

inline const QString sPgDebuggerNotInstalled = QStringLiteral(
    "The PL/pgSQL debugger is not installed in the database \"%1\": the server must load plugin_debugger "
    "(shared_preload_libraries) and the database needs the pldbgapi extension (CREATE EXTENSION pldbgapi)");

// The text as a string constant that reads the same whatever standard_conforming_strings says
// (E'...' with quotes and backslashes doubled).
QString PgDebuggerStringConstant(const QString& text);

// One session of the debugger: a plain driver connection (protocol "postgresql") with a notice
// callback, made from the debugger's connection options.
class TPGConnection {
 public:
  // Host, port, database, user and password of the options.
  explicit TPGConnection(const TConnectionOptions* options);
  ~TPGConnection();
  TPGConnection(const TPGConnection&) = delete;
  TPGConnection& operator=(const TPGConnection&) = delete;

  TZConnection* GetConnection() const { return FConnection.get(); }
  // Called with every notice of this session, on the thread that runs its statement.
  std::function<void(const QString& message)> OnNotice;

  // Opens the session and installs the notice callback.
  void Connect();
  void Disconnect();
  bool GetConnected() const;
  // The open driver connection; null when disconnected.
  IZPostgreSQLConnection* GetPlainDriver() const;
  pg_conn* GetConnectionHandle() const;
  // Open and not lost: false once the server or the network has dropped the session.
  bool IsUsable() const;
  // From any thread: asks the server to cancel the statement in progress; nothing when the
  // session is closed.
  void Interrupt();
  // From any thread, the last resort of a stop: shuts the session's socket, so that a call
  // blocked on it ends at once with an error (and so does every later one).
  void Abandon();

 private:
  std::unique_ptr<TZConnection> FConnection;
  // Guards the driver connection against Interrupt and Abandon from another thread while the
  // session's own thread closes it.
  mutable std::mutex FLock;
};

// A statement on a session and its rows, read one row at a time.
class TPGQuery {
 public:
  explicit TPGQuery(TPGConnection* connection);
  ~TPGQuery();
  TPGQuery(const TPGQuery&) = delete;
  TPGQuery& operator=(const TPGQuery&) = delete;

  TPGConnection* GetConnection() const { return FConnection; }
  const QString& GetSQL() const { return FSQL; }
  void SetSQL(const QString& value) { FSQL = value; }
  // Runs one statement that returns rows and stands on the first row (Eof when none).
  void Open();
  // Runs the text as it stands (it may hold several statements); rows it returns are dropped.
  void ExecSQL();
  void Close();
  void Next();
  bool Eof() const;
  // The value of the current row's column as text; false when there is no such column.
  bool GetFieldText(int index, QString& text) const;
  bool GetFieldTextByName(const QString& name, QString& text) const;
  bool IsFieldNull(int index) const;

 private:
  TPGConnection* FConnection;
  QString FSQL;
  std::unique_ptr<IZResultSet> FResult;
  bool FEof = true;
};

// Runs the debugged statement on the target session, in a thread of its own.
class TDebugExecutionThread : public QThread {
 public:
  // Starts at once.
  explicit TDebugExecutionThread(TPGQuery* query, std::function<void(TDebugExecutionThread*)> onFinished);
  // Waits for the statement to end.
  ~TDebugExecutionThread() override;

  // The statement has ended.
  bool IsDone() const { return FDone.load(); }
  // The statement's error; empty when it succeeded. Read once IsDone.
  QString GetErrorMessage() const;

 protected:
  void run() override;

 private:
  TPGQuery* FQuery;
  std::function<void(TDebugExecutionThread*)> FOnFinished;
  mutable std::mutex FLock;
  QString FErrorMessage;
  std::atomic<bool> FDone = false;
};

// The SQL texts of the debugger extension's calls; each is filled with the session handle first.
class TPostgreQueryLibrary {
 public:
  QString GetOidDebugSQL(qint64 functionOid) const;
  QString GetAttachToPortSQL(int port) const;
  QString GetWaitForBreakpointSQL(int session) const;
  QString GetStackSQL(int session) const;
  QString GetStepOverSQL(int session) const;
  QString GetStepIntoSQL(int session) const;
  QString GetContinueSQL(int session) const;
  QString GetSetBreakpointSQL(int session, qint64 functionOid, int line) const;
  QString GetDropBreakpointSQL(int session, qint64 functionOid, int line) const;
  QString GetAbortTargetSQL(int session) const;
  QString GetBreakpointsSQL(int session) const;
  QString GetVariablesSQL(int session) const;
  // The variable's name and the new value travel as string literals; the value reaches the
  // variable as the text it is (the word NULL, in any case, as the null).
  // The line tells apart variables of one name (-1: the first of the name).
  QString GetDepositValueSQL(int session, const QString& variableName, const QString& value,
                             int line = -1) const;
  // The template's first %1 marker replaced by the expression.
  QString FormatWatchSQL(const QString& watchTemplate, const QString& expression) const;
};

class TPGQuery;

// How a debugger command ended.
struct TCommandFinishEventArgs {
  bool IsError = false;
  QString ErrorMessage;
  // The command's rows, standing on the first; null on error.
  TPGQuery* Query = nullptr;
  std::any Data;
};

using TCommandFinishEvent = std::function<void(const TCommandFinishEventArgs& args)>;

// One statement for the proxy session and who hears of its end.
class TDebugCommand {
 public:
  TDebugCommand(const QString& sql, std::any data, TCommandFinishEvent onFinish)
      : SQL(sql), OnFinish(std::move(onFinish)), Data(std::move(data)) {}

  void DoFinished(TPGQuery* query);
  void DoError(const QString& message);

  QString SQL;
  TCommandFinishEvent OnFinish;
  std::any Data;
};

// The queue of commands between the threads that add them and the command thread.
class TCommandPipe {
 public:
  void Push(std::unique_ptr<TDebugCommand> command);
  // The first command; null when none arrives within 100 ms.
  std::unique_ptr<TDebugCommand> Pop();
  int Count() const;

 private:
  mutable std::mutex FLock;
  std::condition_variable FEvent;
  std::deque<std::unique_ptr<TDebugCommand>> FItems;
};

// A flag one thread sets and another waits for (manual reset).
class TDebugEvent {
 public:
  void Set();
  void Reset();
  bool IsSet() const;
  // True when the flag is set within the time.
  bool WaitFor(int milliseconds);

 private:
  mutable std::mutex FLock;
  std::condition_variable FCondition;
  bool FSet = false;
};

class TCommandExecutionThread : public TThreadEx {
 public:
  // How long a stop waits for the debugged statement to end before it shuts the sessions.
  static constexpr int StopTimeoutMs = 10000;

  // Neither session is owned; both must outlive the thread.
  TCommandExecutionThread(TPGConnection* proxyConnection, TPGConnection* targetConnection);
  // Asks for the stop and waits for the thread to end.
  ~TCommandExecutionThread() override;

  // Lets the thread run on the function and the statement.
  void Start(qint64 functionOid, const QString& statement, const TPostgreQueryLibrary* library);
  // The thread owns the command from now on; a command queued after the command loop ended is
  // never run.
  void AddCommand(std::unique_ptr<TDebugCommand> command);
  // Attached, and the statement still runs.
  bool IsRunning() const;
  // True when the debugged statement has ended or ends within the time.
  bool WaitForStatementEnd(int milliseconds);
  // The proxy is attached (commands are being served).
  bool GetRunning() const { return FRunning.load(); }
  // The statement's error (or the session's, when the debugging could not start or went wrong);
  // empty while there is none.
  QString GetErrorMessage() const;
  // The port of the last break notice; -1 when it could not be read.
  int GetBreakPort() const { return FBreakPort.load(); }
  // From any thread: ends the debugged statement and then the thread (see the header comment);
  // returns at once.
  void RequestStop();
  // Asks for the stop and waits for the thread to end, bounded: a command the proxy is still
  // waiting on after two seconds gets its target cancelled, and after StopTimeoutMs more both
  // sessions' sockets are shut.
  void StopAndWait();
  // The notice handler of the target session (public for the tests of the notice text).
  void HandleNotice(const QString& message);

  // Called in the command thread: after attaching, with the debugger's session handle.
  std::function<void(TCommandExecutionThread* sender, int sessionHandle)> OnAttached;
  // Called in the command thread right after OnAttached, before the first command is served.
  std::function<void(TCommandExecutionThread* sender)> OnStarted;
  // Called in the command thread when it ends (also when it could not connect).
  std::function<void(TCommandExecutionThread* sender)> OnFinished;

 protected:
  void run() override;

 private:
  void ConnectAll();
  void HandleStatementFinished(TDebugExecutionThread* thread);
  // Runs one command on the proxy and hands its end to the command.
  void RunCommand(TDebugCommand& command);
  // Attaches the proxy to the port of the last break notice; the session handle.
  int Attach();
  // Makes sure the statement ends (abort through the proxy, cancel, shut sockets), bounded.
  void EndStatement();
  void SetErrorMessage(const QString& message, bool keepFirst);

  TPGConnection* FProxyConnection;
  TPGConnection* FTargetConnection;
  const TPostgreQueryLibrary* FLibrary = nullptr;
  TCommandPipe FPipe;
  TDebugEvent FStopEvent;
  TDebugEvent FBreakEvent;
  std::atomic<int> FBreakPort = -1;
  qint64 FFunctionOid = 0;
  QString FStatement;
  std::unique_ptr<TPGQuery> FStatementQuery;
  std::unique_ptr<TDebugExecutionThread> FExecutionThread;
  std::atomic<bool> FRunning = false;
  TDebugEvent FStatementDone;
  // Attached and not yet aborted: the session handle, else -1.
  int FSessionHandle = -1;
  mutable std::mutex FLock;
  QString FErrorMessage;
};
