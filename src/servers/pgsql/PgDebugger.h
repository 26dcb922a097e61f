#pragma once
// The PL/pgSQL debugger (TPLPGDebugger) that the debugger window drives, and the PostgreSQL
// debugger factory (TPgDebuggerFactory) the class manager hands out. Every server interaction
// goes through the command thread of PgDebuggerEngine.h: each user action becomes one or more
// commands whose finish handlers, run in the command thread, update the debugger's state and
// queue the follow-up commands (after a step: the stack, the breakpoints, the variables, the
// watches).
//
//   TPLPGDebugger debugger;
//   debugger.SetConnectionOptions(database->GetHost()->GetConnectionOptions());
//   debugger.OnSourceEvent = [](TCustomDebugger* d) { ShowLine(d->GetLine()); };
//   debugger.Activate({"FUNCTION", "public", "f", oid}, "SELECT * FROM f(1)");
//   ... once IsReady: debugger.StepOver(); debugger.SetBreakPoint(&bp); debugger.Run();
//   debugger.Deactivate();   // aborts a statement still paused, then releases the sessions
//
// State: inactive -> (Activate) active, waiting for the first stop -> attached (IsReady) -> each
// step, run or assignment reloads stack, breakpoints and variables and re-evaluates the watches
// -> the debugged statement ends (to its end, an error, or Reset) -> inactive, stack and watch
// values cleared, OnAfterDebuggingEnd. Deactivate releases the sessions in any state.
//
// Threads: the finish handlers write the debugger's state in the command thread under the
// debugger's lock; the GUI thread reads copies of it. The notifications reach the handlers on the
// GUI thread, queued (never blocking the command thread), so a handler may call any operation of
// the debugger, Deactivate included; a notification still queued when the debugger is destroyed is
// dropped.
//
// Secrets: the connection options' password goes to the two sessions only.

#include "DebuggerFactory.h"
#include "PgDebuggerEngine.h"
#include "cCustomDebugger.h"

#include <memory>
#include <mutex>
#include <vector>

// A watch expression and its last value ("Calculating..." until the first answer).
struct TWatchExpression {
  QString Expression;
  QString Value;
};

// A variable of the function's frame at the last stop.
struct TLocalVariable {
  QString Name;
  QString Value;
  QString DataType;
  // The line of its declaration; tells apart variables of one name.
  int Line = -1;
};

inline const QString sPgWatchCalculating = QStringLiteral("Calculating...");
inline const QString sPgWatchError = QStringLiteral("Error evaluating watch expression");

class TPLPGDebugger : public TCustomDebugger {
  VG_CLASS(TPLPGDebugger, TCustomDebugger)
 public:
  explicit TPLPGDebugger(QObject* owner = nullptr);
  ~TPLPGDebugger() override;

  int GetLine() override;
  int GetBreakReason() override { return 0; }
  // An identifier with only the object id of the routine at the top of the stack.
  void GetCurrentModuleIdentifier(TModuleIdentifier& identifier) override;
  int GetPosition() override { return -1; }
  // Attached, and no stop is under way.
  bool IsReady() override;
  // The last failed command's message (cleared by reading it); else the debugged statement's
  // error; else empty.
  QString GetErrorMessage() override;
  void StepInto() override;
  void StepOver() override;
  void Run() override;
  void GetCallStack(TStackEntries& entries) override;
  // The value of a watch expression: the first call adds the watch and answers
  // "Calculating..."; later calls answer its last value.
  void GetVariableValue(const QString& expression, QVariant& value) override;
  // Assigns the value (its text) to a variable of the current frame, the one the name means at the
  // stop when an inner block declares the name again; the variables are read anew.
  void SetVariableValue(const QString& name, const QVariant& value) override;
  TConnectionOptionsClass GetConnectionOptionsClass() const override;

  // The variables of the current frame at the last stop, without the positional parameters.
  std::vector<TLocalVariable> GetLocalVariables() const;
  std::vector<TWatchExpression> GetWatches() const;
  // The OID of the function being debugged.
  qint64 GetFunctionOid() const { return FFunctionOid; }
  // The debugged statement's or the sessions' error, kept after reading (GetErrorMessage reads a
  // command's error only once).
  QString GetStatementError() const;

 protected:
  void InternalActivate() override;
  void InternalDeactivate() override;
  bool InternalGetActive() const override { return FActive.load(); }
  void InternalReset() override;
  void InternalSetBreakPoint(TBreakPoint* breakPoint) override;
  void InternalDeleteBreakPoint(TBreakPoint* breakPoint) override;
  void InternalDisableBreakPoint(TBreakPoint*) override {}
  void InternalEnableBreakPoint(TBreakPoint*) override {}
  void InternalShowBreakPoints(TBreakPointList& list) override;
  void SetTargetModule(const TModuleIdentifier& module) override;

 private:
  enum class TNotification { AfterBegin, Source, AfterEnd };
  void Queue(const QString& sql, TCommandFinishEvent handler, std::any data = {});
  // Raises the notification on the GUI thread, queued; directly without one.
  void Notify(TNotification notification);
  void EvaluateWatches();
  void SetLastError(const QString& message);
  // Frees the command thread and both sessions, ending a statement still running first.
  void ReleaseSession();

  void HandleAttached(int sessionHandle);
  void HandleStarted();
  void HandleBreakpointReached(const TCommandFinishEventArgs& args);
  void HandleStep(const TCommandFinishEventArgs& args);
  void HandleDeposit(const TCommandFinishEventArgs& args);
  void HandleStackLoaded(const TCommandFinishEventArgs& args);
  void HandleBreakPointsLoaded(const TCommandFinishEventArgs& args);
  void HandleBreakPointChanged(const TCommandFinishEventArgs& args);
  void HandleVariablesLoaded(const TCommandFinishEventArgs& args);
  void HandleWatchEvaluated(const TCommandFinishEventArgs& args);
  void HandleFinished();

  TPostgreQueryLibrary FLibrary;
  std::unique_ptr<TPGConnection> FProxyConnection;
  std::unique_ptr<TPGConnection> FTargetConnection;
  std::unique_ptr<TCommandExecutionThread> FCommandThread;
  qint64 FFunctionOid = 0;
  std::atomic<bool> FActive = false;
  std::atomic<int> FSessionHandle = -1;

  // Guards everything below, written in the command thread and read in the GUI thread.
  mutable std::mutex FLock;
  int FCurrentLine = -1;
  TStackEntries FStackEntries;
  TBreakPointList FBreakPoints;
  std::vector<std::shared_ptr<TWatchExpression>> FWatches;
  std::vector<TLocalVariable> FLocalVariables;
  QString FWatchSQL;
  QString FLastError;
  // The statement's error kept when its sessions are released.
  QString FStatementError;
};

class TPgDebuggerFactory : public TDebuggerFactory {
  VG_CLASS(TPgDebuggerFactory, TDebuggerFactory)
 public:
  TPgDebuggerFactory() = default;
  TCustomDebuggerClass GetDebuggerClass() const override;
  TModuleIdentifierComparatorClass GetModuleIdentifierComparatorClass() const override;
  // The database's loaded function of the identifier's OID; null when none is loaded.
  TMetaObject* FindModuleObject(const TModuleIdentifier& identifier, TMetaDatabase* database) const override;
  void GetDebuggableClasses(TVGClassList& classes) const override;
};
