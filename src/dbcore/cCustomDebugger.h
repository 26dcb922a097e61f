#pragma once
// The server-neutral routine debugger: its state guards, its events and the operations every
// server kind's debugger supplies. A server kind derives its debugger from TCustomDebugger and
// names it in its debugger factory (DebuggerFactory.h); the windows drive any debugger through
// this class alone.
//
// Life of a session:
//   inactive --Activate(module, statement)--> active --commands while IsReady--> Deactivate
//   --> inactive
// Activate refuses an active debugger, stores the statement, hands the module to
// SetTargetModule, calls PrepareActivation, then InternalActivate. The subclass starts its
// session there and raises, in this order, DoBeforeDebuggingBegin, DoAfterDebuggingBegin and
// DoSourceEvent for the first stop; each later stop at a new position raises DoSourceEvent, and
// the end of the session (Deactivate, Reset, the routine's end, a failure of the session) raises
// DoAfterDebuggingEnd once. When InternalActivate raises, Activate ends whatever the subclass had
// started before it passes the error on, so a failed start leaves the debugger inactive.
//
// What a subclass must keep:
//   - Active and IsReady answer the session's state; every command that needs the session checks
//     CheckReady with its name first (StepInto, StepOver, Run, GetCallStack, GetVariableValue and
//     SetVariableValue are called here without a guard), so a refused command changes nothing.
//   - A failure of the debugged execution or of the session raises E_DE_DebuggerLoopError (or
//     EDebuggerError) to the caller of the command and leaves the debugger in a state it can
//     answer truthfully: either still ready, or ended (inactive, DoAfterDebuggingEnd raised).
//   - InternalDeactivate ends the session and releases its connections and threads; it does
//     nothing on an inactive debugger. C++ does not dispatch a virtual call made in a base's
//     destructor to the subclass, so every concrete debugger calls Deactivate in its own
//     destructor.
//   - When SynchronizeWithGUI is set (the default), the Do* operations called on a worker thread
//     raise their events on the thread of the application object and wait for the handlers
//     (SynchronizedCall); the GUI thread must therefore not wait for that worker while it could
//     be raising an event.
//
//   auto debugger = factory->CreateDebugger(owner);
//   debugger->SetConnectionOptions(options);                 // only while inactive
//   debugger->OnSourceEvent = [&](TCustomDebugger* d) { ShowLine(d->GetLine()); };
//   debugger->Activate(module, "select f(1)");
//   debugger->StepInto();  ...  debugger->Run();
//   debugger->Deactivate();
//
// Threads: the debugger belongs to the thread that made it (the GUI thread); a subclass's own
// worker threads reach its events through the synchronization above.
//
// Secrets: the connection options carry a password; the debugger never shows or logs them.

#include "ModuleIdentifier.h"
#include "Persistent.h"
#include "cBreakpoint.h"
#include "cStackEntry.h"
#include "uConnectionOptions.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class TParams;
class TCustomDebugger;

// An event of the debugger; the sender is the debugger.
using TDebuggerNotifyEvent = std::function<void(TCustomDebugger* sender)>;

class TCustomDebugger : public TPersistent {
  Q_OBJECT
  VG_CLASS(TCustomDebugger, TPersistent)
 public:
  // SynchronizeWithGUI on, empty parameter list; the connection options are made on first use,
  // of the class GetConnectionOptionsClass answers.
  explicit TCustomDebugger(QObject* owner = nullptr);
  ~TCustomDebugger() override;

  TDebuggerNotifyEvent OnBeforeDebuggingBegin;
  TDebuggerNotifyEvent OnAfterDebuggingBegin;
  TDebuggerNotifyEvent OnAfterDebuggingEnd;
  // The debugger stopped at a new source position.
  TDebuggerNotifyEvent OnSourceEvent;

  bool GetSynchronizeWithGUI() const { return FSynchronizeWithGUI; }
  void SetSynchronizeWithGUI(bool value) { FSynchronizeWithGUI = value; }
  bool GetActive() const { return InternalGetActive(); }
  // The routine's parameters; owned.
  TParams* GetParams() const { return FParams.get(); }
  // Owned. Any change of them while the debugger is active raises E_DE_DebuggerIsActive
  // naming "Can`t change connection options, debugger is running", and changes nothing.
  TConnectionOptions* GetConnectionOptions() const;
  // Copies the given options (required: assertion otherwise); the owned object itself changes
  // nothing.
  void SetConnectionOptions(const TConnectionOptions* value);
  // The statement given to the last Activate.
  const QString& GetStatementText() const { return FStatementText; }

  // Starts a session on the module (see above). Raises E_DE_DebuggerIsActive for "Activate" when
  // a session runs.
  void Activate(const TModuleIdentifier& module, const QString& statementText);
  void Deactivate();
  // Aborts the debugged execution. Guarded by CheckReady ("Reset").
  void Reset();

  // Breakpoints: guarded by CheckReady and CheckBreakPoint with the operation's name, then the
  // subclass's operation.
  void SetBreakPoint(TBreakPoint* breakPoint);
  void DeleteBreakPoint(TBreakPoint* breakPoint);
  void EnableBreakPoint(TBreakPoint* breakPoint);
  // The operation is named "<class name>.DisableBreakPoint".
  void DisableBreakPoint(TBreakPoint* breakPoint);
  void SetBreakpointEnabledState(TBreakPoint* breakPoint, bool enabled);
  // The server's breakpoints, replacing the list's content. Guarded by CheckReady.
  void ShowBreakPoints(TBreakPointList& list);

  // The position of the last stop.
  virtual int GetLine() = 0;
  // The subclass's code for why execution last stopped; 0 when it has none.
  virtual int GetBreakReason() = 0;
  // The routine at the top of the stack.
  virtual void GetCurrentModuleIdentifier(TModuleIdentifier& identifier) = 0;
  // The position within the line; -1 when unknown.
  virtual int GetPosition() = 0;
  // The session can take a command now.
  virtual bool IsReady() = 0;
  // The text of the last error.
  virtual QString GetErrorMessage() = 0;
  virtual void StepInto() = 0;
  virtual void StepOver() = 0;
  virtual void Run() = 0;
  // Fills the stack, innermost frame first.
  virtual void GetCallStack(TStackEntries& entries) = 0;
  // E_DE_WatchGetError / E_DE_WatchSetError when the variable cannot be read or assigned.
  virtual void GetVariableValue(const QString& name, QVariant& value) = 0;
  virtual void SetVariableValue(const QString& name, const QVariant& value) = 0;
  virtual TConnectionOptionsClass GetConnectionOptionsClass() const;
  // The identifier of an anonymous block: cleared here.
  virtual void GetAnonymousModuleIdentifier(TModuleIdentifier& identifier);
  // The text a new anonymous block starts from: empty here.
  virtual void GetAnonymousBlockTemplate(QString& text);
  // The server's output lines of the session: none here.
  virtual void GetServerOutput(QStringList& lines);

 protected:
  // Each raises its event when one is set, through SynchronizedCall.
  virtual void DoBeforeDebuggingBegin();
  virtual void DoAfterDebuggingBegin();
  virtual void DoAfterDebuggingEnd();
  virtual void DoSourceEvent();

  virtual void InternalActivate() = 0;
  virtual void InternalDeactivate() = 0;
  virtual bool InternalGetActive() const = 0;
  virtual void InternalReset() = 0;
  virtual void InternalSetBreakPoint(TBreakPoint* breakPoint) = 0;
  virtual void InternalDeleteBreakPoint(TBreakPoint* breakPoint) = 0;
  virtual void InternalDisableBreakPoint(TBreakPoint* breakPoint) = 0;
  virtual void InternalEnableBreakPoint(TBreakPoint* breakPoint) = 0;
  virtual void InternalShowBreakPoints(TBreakPointList& list) = 0;
  // Called by Activate before InternalActivate: nothing here.
  virtual void PrepareActivation();
  // Receives the module given to Activate: nothing here.
  virtual void SetTargetModule(const TModuleIdentifier& module);

  // Runs the call on the thread of the application object and waits for it when SynchronizeWithGUI
  // is set and the caller is another thread; directly otherwise (also without an application
  // object). An exception of the call reaches the caller.
  void SynchronizedCall(const std::function<void()>& call);

  // The guards; each raises the matching error naming the operation, and changes nothing.
  void CheckInactive(const QString& operation) const;
  void CheckActive(const QString& operation) const;
  void CheckReady(const QString& operation);
  void CheckBreakPoint(const TBreakPoint* breakPoint, const QString& operation) const;

 private:
  void ConnectionOptionsChanging(TObject* sender);

  bool FSynchronizeWithGUI = true;
  QString FStatementText;
  std::unique_ptr<TParams> FParams;
  mutable std::unique_ptr<TConnectionOptions> FConnectionOptions;
};

// A debugger class with its virtual constructor (the owner).
using TCustomDebuggerClass = TMetaClass<TCustomDebugger, QObject*>;
