#pragma once
// The engine under the PL/SQL debugger (OraDebugger.h): the two database sessions DBMS_DEBUG
// needs and the three threads that drive them.
//
// The target session (TTargetSessionThread) switches PL/SQL debugging on, asks DBMS_DEBUG for a
// debug session identifier, announces it (WaitForSessionID), and runs the block under test; the
// server suspends it inside that call whenever the interpreter stops. The debug session
// (TDebuggerSessionThread) attaches to the identifier, synchronizes with the target, and then
// loops: it says it is ready (IsWaitingForCommand), tells the debugger that the target paused,
// waits for a command (SendCommand with the break and information flags set before), and
// continues the target with it. The monitor (TMonitorThread) watches both: once the target has
// ended it ends the debugger thread, and once both have ended on their own it reports the end.
//
//   TOraDebugSession target(options), debug(options);
//   TOracleQueryLibrary library;
//   TTargetSessionThread targetThread(&target, &library, block, &params);
//   targetThread.Start();
//   if (!targetThread.WaitForSessionID(30000)) ...;        // no identifier: an error to show
//   TDebuggerSessionThread debugThread(&debug, &library, &targetThread);
//   debugThread.OnPaused = [&] { ... };                      // in the debugger thread
//   debugThread.Start();
//   ... once debugThread.IsWaitingForCommand(): debugThread.SetFlags(2082, 46); SendCommand();
//
// Sessions: IOraDebugSession is what the threads and the debugger need of a session: log on, run
// a block with named bind variables and read them back, cancel a running call. TOraDebugSession
// is that session over the Oracle ODBC engine, one ODBC connection per session. A session may be
// used from two threads (the debugger thread and, while that thread waits for a command, the
// caller's thread for breakpoints and values); its calls are serialized.
//
// Threads are std::jthread; the hand-over events are condition variables (TDebugSignal) and a
// binary semaphore for the session identifier. A thread's failure is kept as its fatal exception.
//
// Secrets: the sessions log on with the options' password; traces show it as "***".

#include "OraConnection.h"
#include "OraDebuggerLibrary.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

// ---------------------------------------------------------------------------------------------------
// Trace

// The debugger's trace lines go to the handler; without one (the default) they are dropped.
using TOraDebugTraceHandler = std::function<void(const QString& line)>;
void SetOraDebugTraceHandler(TOraDebugTraceHandler handler);
void OraDebugTrace(const QString& line);
// "user/***@database", " as SYSDBA" or " as SYSOPER" for a privileged connect: the password never.
QString OraDebugConnectText(const TOraConnectionOptions* options);

// ---------------------------------------------------------------------------------------------------
// Sessions

class IOraDebugSession {
 public:
  virtual ~IOraDebugSession() = default;
  virtual void Connect() = 0;
  // Never raises.
  virtual void Disconnect() = 0;
  virtual bool GetConnected() const = 0;
  // Runs the block; each ":name" place takes the bind variable of that name (an input's value is
  // sent; an output's, in-out's, unknown's or result's value is read back into it). A place
  // without a variable raises EDatabaseError naming it.
  virtual void Execute(const QString& block, TParams& binds) = 0;
  // From another thread: asks the server to stop the call running on the session.
  virtual void Cancel() = 0;
  // How the session logs on, for traces (the password masked).
  virtual QString GetConnectText() const = 0;
};

class TOraDebugSession : public IOraDebugSession {
 public:
  // Copies the options: user, password, alias, connect mode, driver, operating-system
  // authentication, connect time-out. Statements have no time-out (a debugged block waits in the
  // server as long as the user looks at it).
  explicit TOraDebugSession(const TOraConnectionOptions* options);
  ~TOraDebugSession() override;

  void Connect() override;
  void Disconnect() override;
  bool GetConnected() const override;
  void Execute(const QString& block, TParams& binds) override;
  void Cancel() override;
  QString GetConnectText() const override { return FConnectText; }

 private:
  std::unique_ptr<TEngOraConnection> FConnection;
  QString FConnectText;
  // Serializes the calls of the threads that share the session.
  std::mutex FLock;
};

// The block with each ":name" place outside literals, quoted names and comments turned into "?";
// the names in the order of their places.
QString OraDebugBindPlaces(const QString& block, QStringList& names);

// The Oracle external type code a parameter of the debugged block is bound as: 5 texts, 3
// integers, 4 numbers, 12 dates and times, 8 raw bytes, 113 BLOB, 112 CLOB, 97 fixed characters,
// 187 time stamps. Any other type raises EDatabaseError "Unsupported param type %s in call to
// ParamTypeToPLSType.".
int ParamTypeToPLSType(TFieldType type);

// ---------------------------------------------------------------------------------------------------
// Signals

// A flag that one thread sets or clears and another waits for (a manual-reset event).
class TDebugSignal {
 public:
  explicit TDebugSignal(bool initiallySet = false) : FSet(initiallySet) {}
  void Set();
  void Reset();
  bool IsSet() const;
  // True when the flag is (or becomes) set within the time.
  bool WaitFor(std::chrono::milliseconds timeout);
  // True when the flag is (or becomes) clear within the time.
  bool WaitForReset(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  bool FSet;
};

// ---------------------------------------------------------------------------------------------------
// Threads

class TSessionThread {
 public:
  // Neither the session nor the library is owned.
  TSessionThread(IOraDebugSession* session, const TOracleQueryLibrary* library);
  // Terminates the thread and waits for it.
  virtual ~TSessionThread();
  TSessionThread(const TSessionThread&) = delete;
  TSessionThread& operator=(const TSessionThread&) = delete;

  // Runs the thread (once).
  void Start();
  // Asks the thread to end; what it does then is the thread's.
  virtual void Terminate();
  bool IsTerminated() const { return FTerminated.load(); }
  bool IsStarted() const { return FStarted; }
  // The thread has run to its end (a thread never started has not).
  bool IsFinished() const { return FFinished.IsSet(); }
  // True when the thread has ended within the time.
  bool WaitFor(std::chrono::milliseconds timeout) { return FFinished.WaitFor(timeout); }
  // Waits for the end of a started thread; nothing otherwise. Call from one thread at a time.
  void Join();
  // The exception that ended the thread; null when it ended normally.
  std::shared_ptr<const Exception> GetFatalException() const;
  IOraDebugSession* GetSession() const { return FSession; }
  bool IsExecuting() const { return FExecuting.load(); }

  // Called in the thread right after its session connected.
  std::function<void()> OnConnected;

 protected:
  virtual void Execute() = 0;
  void Connect();
  void Disconnect();
  // Runs a block on the thread's session, traced.
  void Run(const QString& block, TParams& binds);
  void SetExecuting(bool value) { FExecuting = value; }
  const TOracleQueryLibrary* Library() const { return FLibrary; }
  void Trace(const QString& line) const;
  // The thread's name in traces.
  virtual QString ThreadName() const = 0;

 private:
  void ThreadMain();

  IOraDebugSession* FSession;
  const TOracleQueryLibrary* FLibrary;
  std::jthread FThread;
  bool FStarted = false;
  std::atomic<bool> FTerminated = false;
  std::atomic<bool> FExecuting = false;
  TDebugSignal FFinished;
  mutable std::mutex FErrorLock;
  std::shared_ptr<const Exception> FFatalException;
};

class TTargetSessionThread : public TSessionThread {
 public:
  // The parameters are copied.
  TTargetSessionThread(IOraDebugSession* session, const TOracleQueryLibrary* library,
                       const QString& targetSQL, const TParams* params);
  ~TTargetSessionThread() override;

  // True when the debug session identifier was announced within the time (the announcement is
  // taken: a second wait waits again). Returns early with false when the thread ended first.
  bool WaitForSessionID(std::chrono::milliseconds timeout);
  QString GetDebugSessionID() const;
  // The parameters with the values the block gave back; read once the thread has ended.
  const TParams& GetParams() const { return FParams; }

 protected:
  void Execute() override;
  QString ThreadName() const override { return QStringLiteral("target session"); }

 private:
  QString FTargetSQL;
  TParams FParams;
  mutable std::mutex FLock;
  QString FDebugSessionID;
  std::binary_semaphore FSessionIDAssigned{0};
};

class TDebuggerSessionThread : public TSessionThread {
 public:
  static constexpr std::chrono::milliseconds WaitSlice{500};

  // The target thread is not owned and must outlive this thread.
  TDebuggerSessionThread(IOraDebugSession* session, const TOracleQueryLibrary* library,
                         TTargetSessionThread* targetThread);
  ~TDebuggerSessionThread() override;

  // Also wakes a wait for a command, so that the thread aborts the target and ends at once.
  void Terminate() override;

  // The thread waits for a command (the ready signal is clear).
  bool IsWaitingForCommand() const { return !FReady.IsSet(); }
  // Lets the waiting thread continue with the flags set before; raises E_DE_DebuggerNotReady
  // when it does not wait.
  void SendCommand();
  // True once the thread waits for a command within the time; false when it ended first.
  bool WaitUntilWaiting(std::chrono::milliseconds timeout);
  // The target thread runs its block.
  bool IsTargetExecuting() const;

  void SetFlags(int breakFlags, int informationFlags);
  int GetBreakFlags() const { return FBreakFlags.load(); }
  int GetInformationFlags() const { return FInformationFlags.load(); }
  // A copy of the runtime record of the last stop.
  TRuntimeInfo GetRuntimeInfo() const;
  TSuspensionReason GetLastReason() const { return TSuspensionReason(FLastReason.load()); }
  bool GetNotify() const { return FNotify.load(); }
  void SetNotify(bool value) { FNotify = value; }

  // Called in the thread after every stop, while it waits for a command.
  std::function<void()> OnPaused;
  // Called in the thread before the first OnPaused.
  std::function<void()> OnFirstSynchronization;
  // Guards OnPaused against being cleared while the thread calls it.
  void ClearPausedHandler();

 protected:
  void Execute() override;
  QString ThreadName() const override { return QStringLiteral("debug session"); }

 private:
  TSuspensionReason ContinueDebug(int breakFlags, int informationFlags);
  void ReadRuntime(const TParams& binds);
  bool TargetGone() const { return !IsTargetExecuting(); }

  TTargetSessionThread* FTargetThread;
  // Set: the thread is busy; clear: it waits for a command.
  TDebugSignal FReady{true};
  std::atomic<bool> FNotify = true;
  std::atomic<int> FBreakFlags = 0;
  std::atomic<int> FInformationFlags = 0;
  std::atomic<int> FLastReason = 0;
  mutable std::mutex FLock;
  TRuntimeInfo FRuntimeInfo;
  std::mutex FHandlerLock;
};

class TMonitorThread {
 public:
  // Neither thread is owned; both must outlive the monitor's run.
  TMonitorThread(TTargetSessionThread* targetThread, TDebuggerSessionThread* debuggerThread);
  // Terminates the monitor and waits for it.
  ~TMonitorThread();
  TMonitorThread(const TMonitorThread&) = delete;
  TMonitorThread& operator=(const TMonitorThread&) = delete;

  void Start();
  void Terminate() { FTerminated = true; }
  bool IsFinished() const { return FFinished.IsSet(); }
  void Join();
  bool GetNotify() const { return FNotify.load(); }
  void SetNotify(bool value) { FNotify = value; }

  // Called in the monitor thread once both threads have ended on their own (not after
  // Terminate, not with the notify flag off).
  std::function<void()> OnFinished;
  // Called in the monitor thread as its last act.
  std::function<void()> OnTerminated;

 private:
  void Execute();

  TTargetSessionThread* FTargetThread;
  TDebuggerSessionThread* FDebuggerThread;
  std::jthread FThread;
  std::atomic<bool> FTerminated = false;
  std::atomic<bool> FNotify = true;
  TDebugSignal FFinished;
};
