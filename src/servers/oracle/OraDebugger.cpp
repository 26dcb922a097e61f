/*
 * Debugs a PL/SQL block with two Oracle sessions: a target thread runs the block in one, and a
 * debugger thread controls it from the other through DBMS_DEBUG. InternalActivate starts the
 * target, waits for its debug session identifier and then starts the debugger thread and a monitor
 * that reports the end. Step and run commands wake the debugger thread through SendCommand, while
 * breakpoints, stack and variables are handled by blocks run through RunOnDebugSession.
 * FThreadLock guards the threads and sessions, and EndSession closes each session once, told apart
 * by FGeneration. The factory at the end ties the debugger to the metadata model.
 */
#include "OraDebugger.h"

#include "MetaDatabase.h"
#include "OraClassManager.h"
#include "OraSource.h"
#include "OraTriggers.h"

#include <QCoreApplication>
#include <QThread>

using namespace std::chrono_literals;

namespace {

// How long a stop waits for the debugger thread before it cancels the session call that holds it.
constexpr std::chrono::milliseconds kStopWait{30000};
// How long the target's block may take to end once the debug session has let go of it.
constexpr std::chrono::milliseconds kTargetEndWait{5000};

}  // namespace

TPLSQLDebugger::TPLSQLDebugger(QObject* owner) : TCustomDebugger(owner) {}

// Deactivate may raise, which a destructor must not let out, so what it left behind is cleaned up
// after it. Dropping FAlive turns calls still queued by Post into no-ops, so that they do not
// reach a destroyed object.
TPLSQLDebugger::~TPLSQLDebugger() {
  try {
    Deactivate();
  } catch (...) {
  }
  FAlive.reset();
  JoinMonitor(true);
  std::lock_guard lock(FThreadLock);
  ReleaseThreadsLocked();
}

// Gives HandlePaused and EndSession the state to store. A stop in an exception handler counts as a
// step, while the exception itself has a state of its own; a value outside the enumeration ends as
// starting.
int TPLSQLDebugger::StateOfReason(TSuspensionReason reason) {
  switch (reason) {
    case TSuspensionReason::srNone:
    case TSuspensionReason::srInterpreterStarting:
    case TSuspensionReason::srTimeOut:
    case TSuspensionReason::srInstantiate:
      return dsStarting;
    case TSuspensionReason::srEnter:
    case TSuspensionReason::srReturn:
    case TSuspensionReason::srLine:
    case TSuspensionReason::srExceptionHandler:
      return dsStepped;
    case TSuspensionReason::srBreakpoint:
      return dsBreakpoint;
    case TSuspensionReason::srException:
      return dsException;
    case TSuspensionReason::srFinish:
    case TSuspensionReason::srInterrupt:
    case TSuspensionReason::srInterpreterExit:
    case TSuspensionReason::srAbort:
    case TSuspensionReason::srKernelExit:
      return dsFinished;
  }
  return dsStarting;
}

QString TPLSQLDebugger::Operation(const char* name) const {
  return ClassName() + QLatin1Char('.') + QLatin1String(name);
}

TConnectionOptionsClass TPLSQLDebugger::GetConnectionOptionsClass() const {
  return &TOraConnectionOptions::staticMetaObject;
}

std::unique_ptr<IOraDebugSession> TPLSQLDebugger::CreateSession() {
  const auto* options = qobject_cast<const TOraConnectionOptions*>(GetConnectionOptions());
  VG_ASSERT(options != nullptr, "OraDebugger: the connection options are no Oracle options");
  return std::make_unique<TOraDebugSession>(options);
}

bool TPLSQLDebugger::HasThreads() const {
  std::lock_guard lock(FThreadLock);
  return FTargetThread || FDebuggerThread || (FMonitorThread && !FMonitorThread->IsFinished());
}

// With silence the monitor is told to stop and to report nothing; without it the call waits until
// the monitor ends by itself, and its report still goes out.
void TPLSQLDebugger::JoinMonitor(bool silence) {
  TMonitorThread* monitor = nullptr;
  {
    std::lock_guard lock(FThreadLock);
    monitor = FMonitorThread.get();
    if (monitor && silence) {
      monitor->SetNotify(false);
      monitor->Terminate();
    }
  }
  // Without the lock: a monitor that is ending the session needs it.
  if (monitor) monitor->Join();
  std::lock_guard lock(FThreadLock);
  // The lock was free during the join, so the pointer is cleared only if it still holds the
  // monitor that was joined.
  if (FMonitorThread.get() == monitor) FMonitorThread.reset();
}

bool TPLSQLDebugger::InternalGetActive() const {
  std::lock_guard lock(FThreadLock);
  return FTargetThread && FDebuggerThread && !FTargetThread->IsFinished() && !FDebuggerThread->IsFinished();
}

// InternalGetActive takes FThreadLock again while it is held here, so the lock has to be a
// recursive one. Its answer also proves that FDebuggerThread is set before it is used.
bool TPLSQLDebugger::IsReady() {
  std::lock_guard lock(FThreadLock);
  return InternalGetActive() && FDebuggerThread->IsWaitingForCommand();
}

// ---------------------------------------------------------------------------------------------------
// Start and end

void TPLSQLDebugger::Post(std::function<void()> call) {
  // Runs the call at once when GUI synchronization is off, there is no application object or the
  // caller is already on its thread; otherwise the call is queued and Post returns without waiting
  // for it.
  QCoreApplication* application = QCoreApplication::instance();
  if (!GetSynchronizeWithGUI() || !application || QThread::currentThread() == application->thread()) {
    call();
    return;
  }
  // The queued call holds only a weak reference: once the destructor has reset FAlive, the lock
  // fails and the call is dropped.
  std::weak_ptr<int> alive = FAlive;
  QMetaObject::invokeMethod(
      application,
      [alive, call = std::move(call)] {
        if (alive.lock()) call();
      },
      Qt::QueuedConnection);
}

// Leaves either a started session or, on a failed start, none at all: the catch blocks stop and
// release what was begun. The caller must not hold FThreadLock, since it is released below while
// the target logs on.
void TPLSQLDebugger::InternalActivate() {
  DoBeforeDebuggingBegin();
  // A previous session whose threads ended on their own may not have reported its end yet.
  JoinMonitor(false);
  EndSession(FGeneration.load());
  std::unique_lock lock(FThreadLock);
  if (FTargetThread && FTargetThread->IsStarted() && !FTargetThread->IsFinished())
    throw E_DE_TargetSessionStillExecuting(
        QStringLiteral("Unable to set TargetSessionThread property. Target session thread still executing."));
  if (FDebuggerThread && FDebuggerThread->IsStarted() && !FDebuggerThread->IsFinished())
    throw E_DE_DebugSessionStillExecuting(
        QStringLiteral("Unable to set DebugSessionThread property. Debug session thread still executing."));
  ReleaseThreadsLocked();

  // Each session gets a new number, which its monitor passes to EndSession. If the end of session
  // 3 is still queued when session 4 begins, 3 no longer matches and the late call leaves session
  // 4 alone.
  const int generation = ++FGeneration;
  FEnded = false;
  FErrorMessage.clear();
  FState = dsStarting;
  FTargetSession = CreateSession();
  FDebugSession = CreateSession();
  FTargetThread = std::make_unique<TTargetSessionThread>(FTargetSession.get(), &FLibrary, GetStatementText(),
                                                         GetParams());
  try {
    FTargetThread->Start();
    // The target thread may need a while to log on; the lock stays free meanwhile so that the
    // state can be asked.
    TTargetSessionThread* target = FTargetThread.get();
    lock.unlock();
    const bool assigned = target->WaitForSessionID(FSessionIDTimeout);
    lock.lock();
    if (!assigned) {
      // A target that ended before it announced an identifier failed on its own and says why;
      // one still busy (logging on, or initializing) is stopped.
      const bool endedOnItsOwn = FTargetThread->IsFinished();
      // Breaks off the database call the thread may be held in, so that the Join below can return.
      if (!endedOnItsOwn) FTargetSession->Cancel();
      FTargetThread->Terminate();
      FTargetThread->Join();
      const auto failure = FTargetThread->GetFatalException();
      if (endedOnItsOwn && failure)
        throw E_DE_TargetSessionStartFailed(
            QStringLiteral("The PL/SQL debugger could not start the target session: %1")
                .arg(failure->Message()));
      throw E_DE_TargetSessionStartFailed(
          QStringLiteral(
              "The PL/SQL debugger's target session gave no debug session identifier within %1 seconds.")
              .arg(double(FSessionIDTimeout.count()) / 1000.0));
    }
    FDebuggerThread =
        std::make_unique<TDebuggerSessionThread>(FDebugSession.get(), &FLibrary, FTargetThread.get());
    try {
      FDebuggerThread->OnPaused = [this] { HandlePaused(); };
      FDebuggerThread->OnFirstSynchronization = [this] { Post([this] { DoAfterDebuggingBegin(); }); };
      FMonitorThread = std::make_unique<TMonitorThread>(FTargetThread.get(), FDebuggerThread.get());
      FMonitorThread->OnFinished = [this, generation] {
        Post([this, generation] { EndSession(generation); });
      };
      FMonitorThread->Start();
      FDebuggerThread->Start();
    } catch (...) {
      // The monitor holds plain pointers to both threads, so it is ended before either is
      // destroyed.
      if (FMonitorThread) {
        FMonitorThread->SetNotify(false);
        FMonitorThread->Terminate();
        FMonitorThread->Join();
        FMonitorThread.reset();
      }
      FDebuggerThread.reset();
      throw;
    }
  } catch (...) {
    if (FTargetThread) {
      if (!FTargetThread->IsFinished()) FTargetSession->Cancel();
      FTargetThread->Terminate();
      FTargetThread->Join();
      if (const auto failure = FTargetThread->GetFatalException()) FErrorMessage = failure->Message();
    }
    ReleaseThreadsLocked();
    FEnded = true;
    throw;
  }
}

// The state is updated before the event is posted, so a handler that asks for it already sees the
// reason of this stop.
void TPLSQLDebugger::HandlePaused() {
  TDebuggerSessionThread* thread = FDebuggerThread.get();
  if (thread) FState = StateOfReason(thread->GetLastReason());
  Post([this] { DoSourceEvent(); });
}

// Silencing the monitor comes first: otherwise it would see the threads end and report it as well,
// while this method calls EndSession itself.
void TPLSQLDebugger::InternalDeactivate() {
  JoinMonitor(true);
  int generation;
  {
    std::lock_guard lock(FThreadLock);
    if (!FTargetThread && !FDebuggerThread) return;
    generation = FGeneration.load();
    if (FDebuggerThread && FDebuggerThread->IsStarted()) {
      FDebuggerThread->SetNotify(false);
      // Gives the thread up to 30 seconds to come back to waiting for a command. A time-out is not
      // handled here, since EndSession waits again and then cancels the call.
      FDebuggerThread->WaitUntilWaiting(kStopWait);
      // It aborts the target, detaches and ends.
      FDebuggerThread->Terminate();
    }
  }
  EndSession(generation);
}

// The caller holds FThreadLock. The threads may be null or already finished, so this also serves
// after EndSession and after a failed start.
void TPLSQLDebugger::ReleaseThreadsLocked() {
  // The debugger thread first: the target waits in the server until the debug session lets go.
  if (FDebuggerThread) {
    FDebuggerThread->ClearPausedHandler();
    FDebuggerThread->Terminate();
    // Each thread gets a limited wait, 30 seconds for the debugger and 5 for the target, and then
    // its session call is cancelled. The Join that follows has no limit and relies on that cancel.
    if (FDebuggerThread->IsStarted() && !FDebuggerThread->WaitFor(kStopWait) && FDebugSession)
      FDebugSession->Cancel();
    FDebuggerThread->Join();
  }
  if (FTargetThread) {
    FTargetThread->Terminate();
    if (FTargetThread->IsStarted() && !FTargetThread->WaitFor(kTargetEndWait) && FTargetSession)
      FTargetSession->Cancel();
    FTargetThread->Join();
  }
  // The threads go before the sessions, because they work on them through plain pointers.
  FDebuggerThread.reset();
  FTargetThread.reset();
  if (FTargetSession) FTargetSession->Disconnect();
  if (FDebugSession) FDebugSession->Disconnect();
  FTargetSession.reset();
  FDebugSession.reset();
}

void TPLSQLDebugger::EndSession(int generation) {
  {
    std::lock_guard lock(FThreadLock);
    // Lets one call through per session. The monitor, InternalDeactivate and the next activation
    // can all ask for the same end, and a second call or an outdated number returns here without a
    // second event.
    if (generation != FGeneration.load() || FEnded) return;
    FEnded = true;
    if (FDebuggerThread) FState = StateOfReason(FDebuggerThread->GetLastReason());
    if (FDebuggerThread) {
      FDebuggerThread->ClearPausedHandler();
      FDebuggerThread->Terminate();
      if (FDebuggerThread->IsStarted() && !FDebuggerThread->WaitFor(kStopWait)) FDebugSession->Cancel();
      FDebuggerThread->Join();
      if (const auto failure = FDebuggerThread->GetFatalException()) FErrorMessage = failure->Message();
    }
    if (FTargetThread) {
      FTargetThread->Terminate();
      if (FTargetThread->IsStarted() && !FTargetThread->WaitFor(kTargetEndWait)) FTargetSession->Cancel();
      FTargetThread->Join();
      // The target's own failure is what the user needs to read first.
      if (const auto failure = FTargetThread->GetFatalException()) FErrorMessage = failure->Message();
      // The block's output parameters go back to the caller's list.
      const TParams& answered = FTargetThread->GetParams();
      // Input parameters keep the caller's values. The others are matched by name, and one that
      // the thread's list lacks is left as it was.
      for (int i = 0; i < GetParams()->Count(); ++i) {
        TParam* param = GetParams()->Items(i);
        if (param->ParamType() == ptInput) continue;
        if (const TParam* value = answered.FindParam(param->Name())) param->SetValue(value->Value());
      }
    }
    ReleaseThreadsLocked();
  }
  Post([this] { DoAfterDebuggingEnd(); });
}

// ---------------------------------------------------------------------------------------------------
// Commands

int TPLSQLDebugger::GetLine() {
  CheckReady(Operation("GetLine"));
  std::lock_guard lock(FThreadLock);
  // The session may end between CheckReady and the lock, so the pointer is tested again before it
  // is used. GetCurrentModuleIdentifier and SendCommand follow the same pattern.
  if (!FDebuggerThread) RaiseDebuggerIsInactive(Operation("GetLine"));
  return FDebuggerThread->GetRuntimeInfo().Line;
}

void TPLSQLDebugger::GetCurrentModuleIdentifier(TModuleIdentifier& identifier) {
  CheckReady(Operation("GetCurrentModuleIdentifier"));
  std::lock_guard lock(FThreadLock);
  if (!FDebuggerThread) RaiseDebuggerIsInactive(Operation("GetCurrentModuleIdentifier"));
  const TProgramInfo program = FDebuggerThread->GetRuntimeInfo().Program;
  identifier.Clear();
  identifier.ObjectType = program.SourceType;
  identifier.Owner = program.Owner;
  identifier.Name = program.Name;
}

int TPLSQLDebugger::GetPosition() {
  CheckReady(Operation("GetPosition"));
  return -1;
}

QString TPLSQLDebugger::GetErrorMessage() {
  // Needs no ready session: the text can be read after the end and stays until the next activation
  // clears it.
  std::lock_guard lock(FThreadLock);
  return FErrorMessage;
}

void TPLSQLDebugger::SendCommand(const QString& operation, int breakFlags, int informationFlags) {
  {
    std::lock_guard lock(FThreadLock);
    // A command for a session that is gone or has ended is dropped without an error; one for a
    // session that still runs but is not waiting is left to CheckReady.
    if (!FDebuggerThread || FDebuggerThread->IsFinished()) return;
  }
  CheckReady(operation);
  std::lock_guard lock(FThreadLock);
  if (!FDebuggerThread) RaiseDebuggerIsInactive(operation);
  // The flags go in before the wake-up, because the thread needs them when it resumes the block.
  FDebuggerThread->SetFlags(breakFlags, informationFlags);
  FLastBreakFlags = breakFlags;
  FLastInformationFlags = informationFlags;
  FDebuggerThread->SendCommand();
}

// With bfAnyCall the next stop may fall inside a called routine, whereas bfNextLine in StepOver
// passes over calls. Exceptions and their handlers stop the block in both.
void TPLSQLDebugger::StepInto() {
  SendCommand(Operation("StepInto"), BreakFlagsCode({bfAnyCall, bfException, bfExceptionHandler}),
              AllInformationFlags());
}

void TPLSQLDebugger::StepOver() {
  int line = 0;
  {
    std::lock_guard lock(FThreadLock);
    if (!FDebuggerThread || FDebuggerThread->IsFinished()) return;
    // Read under the lock but used after it is released; SendCommand checks the session again.
    line = FDebuggerThread->GetRuntimeInfo().Line;
  }
  // At line 0 the block has not reached its first line: stepping over must still enter it.
  const int flags = line != 0 ? BreakFlagsCode({bfNextLine, bfException, bfExceptionHandler})
                              : BreakFlagsCode({bfNextLine, bfAnyCall, bfException, bfExceptionHandler});
  SendCommand(Operation("StepOver"), flags, AllInformationFlags());
}

// No flag asks for a stop at a line, so the block runs on to a breakpoint, an exception, a handler
// or its end.
void TPLSQLDebugger::Run() {
  SendCommand(Operation("Run"), BreakFlagsCode({bfException, bfExceptionHandler}), AllInformationFlags());
}

void TPLSQLDebugger::InternalReset() {
  SendCommand(Operation("InternalReset"), BreakFlagsCode({bfAbortExecution}), 0);
}

void TPLSQLDebugger::RunOnDebugSession(const QString& block, TParams& binds) {
  // Held for the call: the session must not be released under it when the block ends meanwhile.
  std::lock_guard lock(FThreadLock);
  if (!FDebugSession || !FDebuggerThread || FDebuggerThread->IsFinished())
    RaiseDebuggerIsInactive(ClassName() + QStringLiteral(".DebugSession"));
  OraDebugTrace(QStringLiteral("[caller] executing on the debug session"));
  FDebugSession->Execute(block, binds);
}

// ---------------------------------------------------------------------------------------------------
// Breakpoints

void TPLSQLDebugger::InternalSetBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = Operation("InternalSetBreakPoint");
  CheckBreakPoint(breakPoint, operation);
  TDBMSDebugNamespace nameSpace;
  TLibunitType libunitType;
  DecodeSourceType(breakPoint->GetObjectType(), nameSpace, libunitType);
  CheckReady(operation);
  TParams binds;
  // The names have to match the placeholders of the library's block. Outputs are declared too, as
  // the results are fetched by these names afterwards.
  DeclareDebugVariable(binds, QStringLiteral("Namespace"), ftInteger, ptInput, int(nameSpace));
  DeclareDebugVariable(binds, QStringLiteral("Name"), ftString, ptInput, breakPoint->GetName());
  DeclareDebugVariable(binds, QStringLiteral("Owner"), ftString, ptInput, breakPoint->GetOwner());
  DeclareDebugVariable(binds, QStringLiteral("LibunitType"), ftInteger, ptInput, int(libunitType));
  DeclareDebugVariable(binds, QStringLiteral("xSetBreakpointResult"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("Line#"), ftInteger, ptInput, breakPoint->GetLine());
  DeclareDebugVariable(binds, QStringLiteral("xBreakPointID"), ftInteger, ptOutput);
  RunOnDebugSession(FLibrary.GetSetBreakpointSQL(), binds);
  // A missing result counts as -1 and so as a failure. A breakpoint the server refuses raises
  // nothing here: it is only marked as not installed.
  const int result = DebugVariableInt(binds, QStringLiteral("xSetBreakpointResult"), -1);
  breakPoint->SetInstalled(result == 0);
  breakPoint->SetBreakpointId(DebugVariableInt(binds, QStringLiteral("xBreakPointID"), -1));
  // The breakpoint's own enabled flag is passed on only once the server knows the breakpoint.
  if (breakPoint->GetInstalled()) SetBreakpointEnabledState(breakPoint, breakPoint->GetEnabled());
}

void TPLSQLDebugger::InternalDeleteBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = Operation("InternalDeleteBreakPoint");
  CheckBreakPoint(breakPoint, operation);
  CheckReady(operation);
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xDeleteBreakpointResult"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xBreakPointID"), ftInteger, ptInput,
                       breakPoint->GetBreakpointId());
  RunOnDebugSession(FLibrary.GetDeleteBreakpointSQL(), binds);
  // Unlike in InternalSetBreakPoint, the result is handed to CheckDBMSDebugResult, as -1 when none
  // came back.
  CheckDBMSDebugResult(DebugVariableInt(binds, QStringLiteral("xDeleteBreakpointResult"), -1));
}

void TPLSQLDebugger::InternalDisableBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = Operation("InternalDisableBreakPoint");
  CheckBreakPoint(breakPoint, operation);
  CheckReady(operation);
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xResult"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xBreakPointID"), ftInteger, ptInput,
                       breakPoint->GetBreakpointId());
  RunOnDebugSession(FLibrary.GetDisableBreakpointSQL(), binds);
  // A refusal by the server marks the breakpoint as not installed, yet the wanted state is
  // recorded either way.
  if (DebugVariableInt(binds, QStringLiteral("xResult"), -1) != 0) breakPoint->SetInstalled(false);
  breakPoint->SetEnabled(false);
}

void TPLSQLDebugger::InternalEnableBreakPoint(TBreakPoint* breakPoint) {
  const QString operation = Operation("InternalEnableBreakPoint");
  CheckBreakPoint(breakPoint, operation);
  CheckReady(operation);
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xResult"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xBreakPointID"), ftInteger, ptInput,
                       breakPoint->GetBreakpointId());
  RunOnDebugSession(FLibrary.GetEnableBreakpointSQL(), binds);
  if (DebugVariableInt(binds, QStringLiteral("xResult"), -1) != 0) breakPoint->SetInstalled(false);
  breakPoint->SetEnabled(true);
}

void TPLSQLDebugger::InternalShowBreakPoints(TBreakPointList& list) {
  CheckReady(Operation("InternalShowBreakPoints"));
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xResult"), ftString, ptOutput);
  RunOnDebugSession(FLibrary.GetShowBreakpointsSQL(), binds);
  // Cleared after the call, so an exception from it leaves the caller's list as it was.
  list.clear();
  for (const QString& entry : SplitDebugEntries(DebugVariableText(binds, QStringLiteral("xResult")))) {
    const auto pairs = ParseDebugPairs(entry);
    auto breakPoint = std::make_shared<TBreakPoint>();
    breakPoint->SetText(entry);
    const QString typeCode = DebugPairValue(pairs, QStringLiteral("LibunitType"));
    const TLibunitType type = typeCode.trimmed().isEmpty() ? TLibunitType::ltUnknown
                                                           : IntToLibunitType(DebugTextToInt(typeCode, -1));
    breakPoint->SetObjectType(LibunitTypeName(type));
    breakPoint->SetOwner(DebugPairValue(pairs, QStringLiteral("Owner")));
    breakPoint->SetName(DebugPairValue(pairs, QStringLiteral("Name")));
    breakPoint->SetLine(DebugTextToInt(DebugPairValue(pairs, QStringLiteral("Line#")), -1));
    // Status 0, also used when the entry has none, means not installed, and the bit of value 4
    // means disabled. So 1 gives installed and enabled, 5 (1 + 4) installed but disabled.
    const int status = DebugTextToInt(DebugPairValue(pairs, QStringLiteral("Status")), 0);
    breakPoint->SetInstalled(status != 0);
    breakPoint->SetEnabled((status & 4) == 0);
    breakPoint->SetBreakpointId(DebugTextToInt(DebugPairValue(pairs, QStringLiteral("Id")), -1));
    list.push_back(std::move(breakPoint));
  }
}

// ---------------------------------------------------------------------------------------------------
// Stack and values

void TPLSQLDebugger::GetCallStack(TStackEntries& entries) {
  CheckReady(Operation("GetCallStack"));
  // Cleared ahead of the call, unlike the breakpoint list, so a failure or an empty stack leaves
  // no old entries behind.
  entries.Clear();
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xBackTrace"), ftString, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xResult"), ftString, ptOutput);
  RunOnDebugSession(FLibrary.GetBacktraceSQL(), binds);
  const QStringList frames = SplitDebugEntries(DebugVariableText(binds, QStringLiteral("xResult")));
  if (frames.isEmpty()) return;
  // The printed trace is split into lines that are matched to the parsed frames by index; unified
  // line ends and dropped empty lines keep the two in step.
  QString listing = DebugVariableText(binds, QStringLiteral("xBackTrace"));
  listing.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QStringList printed = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (int i = 0; i < frames.size(); ++i) {
    const auto pairs = ParseDebugPairs(frames[i]);
    TStackEntry* entry = entries.Add();
    const QString typeCode = DebugPairValue(pairs, QStringLiteral("LibunitType"));
    const TLibunitType type = typeCode.trimmed().isEmpty() ? TLibunitType::ltUnknown
                                                           : IntToLibunitType(DebugTextToInt(typeCode, -1));
    entry->SetObjectType(LibunitTypeCaption(type));
    entry->SetName(DebugPairValue(pairs, QStringLiteral("Name")));
    entry->SetOwner(DebugPairValue(pairs, QStringLiteral("Owner")));
    entry->SetLine(DebugTextToInt(DebugPairValue(pairs, QStringLiteral("Line#")), -1));
    entry->SetEntryPointName(DebugPairValue(pairs, QStringLiteral("EntrypointName")));
    // With three frames and two printed lines the third entry gets no trace line.
    if (i < printed.size()) entry->SetBackTraceLine(printed[i]);
    entry->SetText(frames[i]);
  }
}

void TPLSQLDebugger::GetVariableValue(const QString& name, QVariant& value) {
  CheckReady(Operation("GetValue"));
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xResult"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xVariableName"), ftString, ptInput, name);
  DeclareDebugVariable(binds, QStringLiteral("xVariableValue"), ftString, ptOutput);
  RunOnDebugSession(FLibrary.GetValueSQL(), binds);
  CheckDBMSDebugResult(DebugVariableInt(binds, QStringLiteral("xResult"), -1), {32});
  const QVariant answer = binds.ParamByName(QStringLiteral("xVariableValue"))->Value();
  // The answer is always text, whatever the type of the variable, and a null is replaced by a
  // marker text.
  value = answer.isNull() ? QStringLiteral("<NULL>") : answer.toString();
}

void TPLSQLDebugger::SetVariableValue(const QString& name, const QVariant& value) {
  CheckReady(Operation("SetValue"));
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xResult"), ftInteger, ptOutput);
  // The name n and the value 5 give the statement n:=5; here. The value goes in as PL/SQL source,
  // so a string has to bring its own quotes.
  DeclareDebugVariable(binds, QStringLiteral("xAssignmentStatement"), ftString, ptInput,
                       name + QStringLiteral(":=") + value.toString() + QLatin1Char(';'));
  RunOnDebugSession(FLibrary.GetSetValueSQL(), binds);
  CheckDBMSDebugResult(DebugVariableInt(binds, QStringLiteral("xResult"), -1));
}

// ---------------------------------------------------------------------------------------------------
// Anonymous blocks and output

void TPLSQLDebugger::GetAnonymousModuleIdentifier(TModuleIdentifier& identifier) {
  // An anonymous block is told by its type alone; owner and name stay cleared.
  identifier.Clear();
  identifier.ObjectType = QStringLiteral("CURSOR");
}

void TPLSQLDebugger::GetAnonymousBlockTemplate(QString& text) {
  text = QStringLiteral(
      "declare\r\n\t/* Declare your local variables here. */\r\nbegin\r\n\t/* Enter your PL/SQL code here. "
      "*/\r\n "
      "return;\r\nend;");
}

void TPLSQLDebugger::GetServerOutput(QStringList& lines) {
  lines = FOutput;
}

// ---------------------------------------------------------------------------------------------------
// TOraDebuggerFactory

TDebuggerFactoryClass TOracleClassManager::TClassMethods::GetDebuggerFactoryClass() const {
  return TDebuggerFactoryClass::Of<TOraDebuggerFactory>();
}

TCustomDebuggerClass TOraDebuggerFactory::GetDebuggerClass() const {
  return TCustomDebuggerClass::Of<TPLSQLDebugger>();
}

TModuleIdentifierComparatorClass TOraDebuggerFactory::GetModuleIdentifierComparatorClass() const {
  return TModuleIdentifierComparatorClass::Of<TModuleIdentifierComparator>();
}

TMetaObject* TOraDebuggerFactory::FindModuleObject(const TModuleIdentifier& identifier,
                                                   TMetaDatabase* database) const {
  if (!database) return nullptr;
  const QString type = identifier.ObjectType.trimmed().toUpper();
  TVGObjectClass cls;
  // The routine classes as the class manager answers them.
  if (type == QLatin1String("PROCEDURE"))
    cls = TOracleClassManager::ClassRef()->GetProcedureClass();
  else if (type == QLatin1String("FUNCTION"))
    cls = TOracleClassManager::ClassRef()->GetFunctionClass();
  else if (type == QLatin1String("PACKAGE"))
    cls = TOraPackage::ClassRef();
  else if (type == QLatin1String("PACKAGE BODY"))
    cls = TOraPackageBody::ClassRef();
  else if (type == QLatin1String("TYPE"))
    cls = TOraObjType::ClassRef();
  else if (type == QLatin1String("TRIGGER"))
    cls = TOraTrigger::ClassRef();
  // Types without a class above, such as TYPE BODY or the CURSOR of an anonymous block, end here
  // without an object.
  if (!cls) return nullptr;
  TMetaObjectList* schemas = database->GetNameSpaces();
  TMetaObject* schema = schemas ? schemas->FindObject(identifier.Owner) : nullptr;
  if (!schema) return nullptr;
  auto* list = dynamic_cast<TMetaObjectList*>(schema->FindChildListByItemClass(cls, false));
  if (!list) return nullptr;
  // A list not yet read is loaded first; searching it as it is could miss objects that exist in
  // the database.
  if (!list->IsRefreshed()) list->RefreshAll();
  return list->FindObject(identifier.Name);
}

// Narrower than FindModuleObject: packages, types and triggers can be looked up there but are not
// offered here as things to debug.
void TOraDebuggerFactory::GetDebuggableClasses(TVGClassList& classes) const {
  classes.Add(TOracleClassManager::ClassRef()->GetFunctionClass());
  classes.Add(TOracleClassManager::ClassRef()->GetProcedureClass());
}
