/*
 * Wraps the operations a concrete debugger supplies in state checks, so a command refused by its
 * guard never reaches the Internal* method behind it. Activation requires an inactive session,
 * while breakpoint commands and Reset require one that is active and ready. Events travel the
 * other way: the subclass calls a Do* method, which passes the handler through SynchronizedCall to
 * the application's thread when needed. The connection options are made on demand and report back
 * here before they change, which ties them to the same session state.
 */
#include "cCustomDebugger.h"

#include "uDataFields.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace {
const QString kChangeOptionsOperation =
    QStringLiteral("Can`t change connection options, debugger is running");
}

TCustomDebugger::TCustomDebugger(QObject* owner) : TPersistent(owner), FParams(std::make_unique<TParams>()) {}

// The subclass has already ended its session (see the contract in the header).
TCustomDebugger::~TCustomDebugger() = default;

TConnectionOptions* TCustomDebugger::GetConnectionOptions() const {
  // Made on first use because a virtual call in the base constructor would not reach a subclass's
  // GetConnectionOptionsClass. The member is mutable so that this const getter can fill it.
  if (!FConnectionOptions) {
    FConnectionOptions = CreateConnectionOptions(GetConnectionOptionsClass());
    // Hooked once, right after creation, so later edits made directly through the returned pointer
    // are checked too, not just those through SetConnectionOptions.
    FConnectionOptions->SetOnChanging(
        TNotifyEvent::Bind<&TCustomDebugger::ConnectionOptionsChanging>(const_cast<TCustomDebugger*>(this)));
  }
  return FConnectionOptions.get();
}

void TCustomDebugger::SetConnectionOptions(const TConnectionOptions* value) {
  VG_ASSERT(value != nullptr, "cCustomDebugger: the connection options are not assigned");
  TConnectionOptions* own = GetConnectionOptions();
  if (value == own) return;
  own->Assign(value);
}

// The exception raised by CheckInactive is what stops the change.
void TCustomDebugger::ConnectionOptionsChanging(TObject*) {
  CheckInactive(kChangeOptionsOperation);
}

TConnectionOptionsClass TCustomDebugger::GetConnectionOptionsClass() const {
  return &TConnectionOptions::staticMetaObject;
}

void TCustomDebugger::Activate(const TModuleIdentifier& module, const QString& statementText) {
  CheckInactive(QStringLiteral("Activate"));
  // Stored after the guard, so a refused call keeps the running session's statement, and before
  // InternalActivate, so the subclass can read it there. A failed start leaves the new text in
  // place.
  FStatementText = statementText;
  SetTargetModule(module);
  PrepareActivation();
  try {
    InternalActivate();
  } catch (...) {
    // A session the subclass opened before it failed would otherwise hold its connection and
    // threads with nobody to end it. The start's own error is the one the caller needs.
    try {
      if (InternalGetActive()) InternalDeactivate();
    } catch (...) {
    }
    // The inner handler has finished by now, so this rethrows the start's error, not one from the
    // cleanup.
    throw;
  }
}

void TCustomDebugger::Deactivate() {
  InternalDeactivate();
}

void TCustomDebugger::Reset() {
  CheckReady(QStringLiteral("Reset"));
  InternalReset();
}

void TCustomDebugger::SetBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = QStringLiteral("SetBreakPoint");
  // State is checked before the argument: with no session, a null breakpoint is reported as an
  // inactive debugger.
  CheckReady(operation);
  CheckBreakPoint(breakPoint, operation);
  InternalSetBreakPoint(breakPoint);
}

void TCustomDebugger::DeleteBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = QStringLiteral("DeleteBreakPoint");
  CheckReady(operation);
  CheckBreakPoint(breakPoint, operation);
  InternalDeleteBreakPoint(breakPoint);
}

void TCustomDebugger::EnableBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = QStringLiteral("EnableBreakPoint");
  CheckReady(operation);
  CheckBreakPoint(breakPoint, operation);
  InternalEnableBreakPoint(breakPoint);
}

void TCustomDebugger::DisableBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = ClassName() + QStringLiteral(".DisableBreakPoint");
  CheckReady(operation);
  CheckBreakPoint(breakPoint, operation);
  InternalDisableBreakPoint(breakPoint);
}

void TCustomDebugger::SetBreakpointEnabledState(TBreakPoint* breakPoint, bool enabled) {
  // This guard makes a state error name this operation. A null breakpoint is caught later, so its
  // error names the enable or disable operation instead.
  CheckReady(QStringLiteral("SetBreakpointEnabledState"));
  if (enabled)
    EnableBreakPoint(breakPoint);
  else
    DisableBreakPoint(breakPoint);
}

void TCustomDebugger::ShowBreakPoints(TBreakPointList& list) {
  CheckReady(QStringLiteral("ShowBreakPoints"));
  // Cleared only after the guard, so a refused call leaves the caller's list intact.
  list.clear();
  InternalShowBreakPoints(list);
}

void TCustomDebugger::GetAnonymousModuleIdentifier(TModuleIdentifier& identifier) {
  identifier.Clear();
}

void TCustomDebugger::GetAnonymousBlockTemplate(QString& text) {
  text.clear();
}

void TCustomDebugger::GetServerOutput(QStringList&) {}

void TCustomDebugger::DoBeforeDebuggingBegin() {
  // With no handler set, a worker thread skips the switch to the application's thread and does not
  // wait.
  if (OnBeforeDebuggingBegin) SynchronizedCall([this] { OnBeforeDebuggingBegin(this); });
}

void TCustomDebugger::DoAfterDebuggingBegin() {
  if (OnAfterDebuggingBegin) SynchronizedCall([this] { OnAfterDebuggingBegin(this); });
}

void TCustomDebugger::DoAfterDebuggingEnd() {
  if (OnAfterDebuggingEnd) SynchronizedCall([this] { OnAfterDebuggingEnd(this); });
}

void TCustomDebugger::DoSourceEvent() {
  if (OnSourceEvent) SynchronizedCall([this] { OnSourceEvent(this); });
}

void TCustomDebugger::SynchronizedCall(const std::function<void()>& call) {
  QCoreApplication* application = QCoreApplication::instance();
  // The same-thread test is essential: a blocking queued call to the current thread would
  // deadlock.
  if (!FSynchronizeWithGUI || !application || QThread::currentThread() == application->thread()) {
    call();
    return;
  }
  // Carries a handler's exception back to the calling thread, since it must not escape into the Qt
  // event loop. Capturing locals by reference works because the caller blocks until the lambda has
  // run.
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      application,
      [&] {
        try {
          call();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
}

void TCustomDebugger::PrepareActivation() {}

void TCustomDebugger::SetTargetModule(const TModuleIdentifier&) {}

void TCustomDebugger::CheckInactive(const QString& operation) const {
  if (InternalGetActive()) RaiseDebuggerIsActive(operation);
}

void TCustomDebugger::CheckActive(const QString& operation) const {
  if (!InternalGetActive()) RaiseDebuggerIsInactive(operation);
}

void TCustomDebugger::CheckReady(const QString& operation) {
  // Activity comes first, so an inactive debugger is reported as inactive rather than not ready,
  // and IsReady is asked only of an active session.
  CheckActive(operation);
  if (!IsReady()) RaiseDebuggerNotReady(operation);
}

void TCustomDebugger::CheckBreakPoint(const TBreakPoint* breakPoint, const QString& operation) const {
  if (!breakPoint) RaiseBreakpointIsEmpty(operation);
}
