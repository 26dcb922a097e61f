#pragma once
// The PL/SQL debugger (TPLSQLDebugger) that the debugger window drives, and the Oracle debugger
// factory (TOraDebuggerFactory) the class manager hands out.
//
// The debugger runs the block under test in a target session under DBMS_DEBUG and moves it on
// from a debug session, through the threads of OraDebuggerEngine.h: Activate starts the target
// thread, waits for its debug session identifier (an error to the caller when none comes within
// SessionIDTimeout), then starts the debugger thread and the monitor. Each stop raises
// OnSourceEvent while the debugger thread waits for a command (IsReady); StepInto, StepOver, Run
// and Reset send one. Breakpoints, the call stack and values run on the debug session from the
// caller's thread while the debugger thread waits.
//
//   TPLSQLDebugger debugger;
//   debugger.SetConnectionOptions(oracleOptions);
//   debugger.OnSourceEvent = [](TCustomDebugger* d) { ShowLine(d->GetLine()); };
//   debugger.Activate(module, routine->GetStartScript());
//   ... once IsReady: debugger.StepOver(); debugger.SetBreakPoint(bp.get()); debugger.Run();
//   debugger.Deactivate();   // aborts the block, joins the three threads, OnAfterDebuggingEnd
//
// State: inactive -> (Activate) active, stopping and continuing -> the block ends, fails or is
// aborted (Deactivate, Reset) -> the end routine: threads joined, sessions closed, output
// parameters copied back into Params, OnAfterDebuggingEnd once -> inactive.
//
// Threads: the debugger belongs to the GUI thread. With SynchronizeWithGUI (the default) the
// threads' notifications (after-begin, source, the end routine with after-end) are queued to the
// GUI thread, never waited for, so the GUI thread may wait for the threads (Deactivate) at any
// time; without it they run in the debugger thread or the monitor thread.
//
// Secrets: the connection options' password goes to the two sessions only; traces mask it.

#include "DebuggerFactory.h"
#include "OraDebuggerEngine.h"
#include "cCustomDebugger.h"

#include <chrono>
#include <memory>
#include <mutex>

// Replacing a thread that still runs.
VG_DECLARE_EXCEPTION(E_DE_TargetSessionStillExecuting, E_DE_InvalidOperation);
VG_DECLARE_EXCEPTION(E_DE_DebugSessionStillExecuting, E_DE_InvalidOperation);
// The target gave no debug session identifier in time, or failed before it did.
VG_DECLARE_EXCEPTION(E_DE_TargetSessionStartFailed, EDebuggerError);

class TPLSQLDebugger : public TCustomDebugger {
  VG_CLASS(TPLSQLDebugger, TCustomDebugger)
 public:
  explicit TPLSQLDebugger(QObject* owner = nullptr);
  ~TPLSQLDebugger() override;

  // Debugger states (GetState, GetBreakReason).
  enum : int { dsStarting = 0, dsStepped = 1, dsBreakpoint = 2, dsException = 3, dsFinished = 4 };
  static int StateOfReason(TSuspensionReason reason);

  // Requires ready; the line of the last stop.
  int GetLine() override;
  // The debugger state of the last stop.
  int GetBreakReason() override { return GetState(); }
  int GetState() const { return FState.load(); }
  // Requires ready: the current program's source type, owner and name.
  void GetCurrentModuleIdentifier(TModuleIdentifier& identifier) override;
  // Requires ready; -1.
  int GetPosition() override;
  // Active, and the debugger thread waits for a command.
  bool IsReady() override;
  // The message of the target's failure; empty when there is none.
  QString GetErrorMessage() override;
  void StepInto() override;
  void StepOver() override;
  void Run() override;
  void GetCallStack(TStackEntries& entries) override;
  // The variable's text; "<NULL>" for a null value. A DBMS_DEBUG error raises EDBMSDebugError.
  void GetVariableValue(const QString& name, QVariant& value) override;
  // Runs the assignment "<name>:=<value>;" in the current frame.
  void SetVariableValue(const QString& name, const QVariant& value) override;
  TConnectionOptionsClass GetConnectionOptionsClass() const override;
  // "CURSOR", no owner, no name.
  void GetAnonymousModuleIdentifier(TModuleIdentifier& identifier) override;
  void GetAnonymousBlockTemplate(QString& text) override;
  // The collected server output; nothing collects it, so it stays empty.
  void GetServerOutput(QStringList& lines) override;

  // How long Activate waits for the target's debug session identifier (30 s by default).
  std::chrono::milliseconds GetSessionIDTimeout() const { return FSessionIDTimeout; }
  void SetSessionIDTimeout(std::chrono::milliseconds value) { FSessionIDTimeout = value; }
  // The break flags and information flags of the last command sent.
  int GetLastBreakFlags() const { return FLastBreakFlags.load(); }
  int GetLastInformationFlags() const { return FLastInformationFlags.load(); }
  // The three threads exist (for the tests of their end).
  bool HasThreads() const;

 protected:
  void InternalActivate() override;
  void InternalDeactivate() override;
  bool InternalGetActive() const override;
  void InternalReset() override;
  void InternalSetBreakPoint(TBreakPoint* breakPoint) override;
  void InternalDeleteBreakPoint(TBreakPoint* breakPoint) override;
  void InternalDisableBreakPoint(TBreakPoint* breakPoint) override;
  void InternalEnableBreakPoint(TBreakPoint* breakPoint) override;
  void InternalShowBreakPoints(TBreakPointList& list) override;
  // A session of the debugger's options; the tests' seam.
  virtual std::unique_ptr<IOraDebugSession> CreateSession();

 private:
  // Sets the flags and sends them, when the debugger thread runs.
  void SendCommand(const QString& operation, int breakFlags, int informationFlags);
  // Runs a block on the debug session, which the debugger thread leaves to the caller while it
  // waits for a command.
  void RunOnDebugSession(const QString& block, TParams& binds);
  // Raises the call on the GUI thread, queued, when synchronizing; directly otherwise.
  void Post(std::function<void()> call);
  void HandlePaused();
  // Waits for the monitor thread and frees it; silenced first, it reports no end.
  void JoinMonitor(bool silence);
  // Ends the session of that generation once: joins the threads, closes the sessions, keeps the
  // target's error and output parameters, raises OnAfterDebuggingEnd.
  void EndSession(int generation);
  // Under FThreadLock: joins and frees the target and debugger threads and both sessions.
  void ReleaseThreadsLocked();
  QString Operation(const char* name) const;

  TOracleQueryLibrary FLibrary;
  std::unique_ptr<IOraDebugSession> FTargetSession;
  std::unique_ptr<IOraDebugSession> FDebugSession;
  std::unique_ptr<TTargetSessionThread> FTargetThread;
  std::unique_ptr<TDebuggerSessionThread> FDebuggerThread;
  std::unique_ptr<TMonitorThread> FMonitorThread;
  // Guards the thread and session references and the end routine.
  mutable std::recursive_mutex FThreadLock;
  std::atomic<int> FState = dsStarting;
  std::atomic<int> FGeneration = 0;
  bool FEnded = true;
  QString FErrorMessage;
  QStringList FOutput;
  std::chrono::milliseconds FSessionIDTimeout{30000};
  std::atomic<int> FLastBreakFlags = 0;
  std::atomic<int> FLastInformationFlags = 0;
  // Dropped on destruction, so that notifications still queued do nothing.
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

class TOraDebuggerFactory : public TDebuggerFactory {
  VG_CLASS(TOraDebuggerFactory, TDebuggerFactory)
 public:
  TOraDebuggerFactory() = default;
  TCustomDebuggerClass GetDebuggerClass() const override;
  TModuleIdentifierComparatorClass GetModuleIdentifierComparatorClass() const override;
  // The object of the identifier's type, owner and name in the database; its schema's list of
  // that class is loaded first when it was not. Null when there is none.
  TMetaObject* FindModuleObject(const TModuleIdentifier& identifier, TMetaDatabase* database) const override;
  // Procedures and functions.
  void GetDebuggableClasses(TVGClassList& classes) const override;
};
