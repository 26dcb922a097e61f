/*
 * Debugs a PL/SQL block through two database sessions, each driven by its own thread, with a third
 * thread watching for both to end. The target thread prepares its session, publishes the debug
 * session identifier through a semaphore and then blocks inside the block under test. The debugger
 * thread attaches with that identifier and alternates between waiting for a command and one
 * blocking continue call that returns at the next stop. Their hinge is the signal FReady: reset
 * while the debugger thread waits for a command, set while it works or has ended. Flags must
 * therefore be stored before the command is sent, and the target must count as executing before
 * its identifier is released.
 */
#include "OraDebuggerEngine.h"

#include "uODBC.h"

#include <QRegularExpression>
#include <QStringBuilder>

#include <vector>

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------------
// Trace

namespace {

std::mutex& TraceLock() {
  static std::mutex lock;
  return lock;
}

// Callers hold TraceLock while they use the returned reference.
TOraDebugTraceHandler& TraceHandler() {
  static TOraDebugTraceHandler handler;
  return handler;
}

// The first line of a block, enough to tell the calls apart in a trace.
QString FirstLine(const QString& block) {
  // Trimming comes first, so a block that opens with a line break still gives text: "\nbegin\n
  // null;" is traced as "begin ...".
  const QString text = block.trimmed();
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  return end < 0 ? text : text.left(end) + QStringLiteral(" ...");
}

// A bind name must start with a letter, which keeps the colon of ":=" and a numbered place such as
// ":1" from being taken for one.
bool IsIdentifierStart(QChar c) {
  return c.isLetter();
}

bool IsIdentifierPart(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$';
}

// An unknown kind counts as input and output: its value is sent and the answer is read back.
TODBCParamDirection DirectionOf(TParamType kind) {
  switch (kind) {
    case ptInput:
      return TODBCParamDirection::Input;
    case ptOutput:
    case ptResult:
      return TODBCParamDirection::Output;
    case ptUnknown:
    case ptInputOutput:
      break;
  }
  return TODBCParamDirection::InputOutput;
}

}  // namespace

void SetOraDebugTraceHandler(TOraDebugTraceHandler handler) {
  std::lock_guard lock(TraceLock());
  TraceHandler() = std::move(handler);
}

// The handler runs under the trace lock, so lines from several threads arrive one at a time. It
// must not trace or replace the handler itself, because the lock is not recursive.
void OraDebugTrace(const QString& line) {
  std::lock_guard lock(TraceLock());
  if (TraceHandler()) TraceHandler()(line);
}

QString OraDebugConnectText(const TOraConnectionOptions* options) {
  QString text = options->GetLogin() % QStringLiteral("/***@") % options->GetDatabase();
  if (options->GetConnectMode() != ocmNormal)
    text += QStringLiteral(" as ") + OraConnectModeToConnectAs(options->GetConnectMode());
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Sessions

QString OraDebugBindPlaces(const QString& block, QStringList& names) {
  // Names are listed once per place, repeats included, so that names[i] belongs to the i-th
  // question mark. For example "begin :a := f(:b, ':c'); end;" becomes "begin ? := f(?, ':c');
  // end;" with the names a and b.
  names.clear();
  QString result;
  result.reserve(block.size());
  const qsizetype n = block.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = block[i];
    if (c == u'\'' || c == u'"') {
      // A literal or a quoted name, with its doubled quotes.
      qsizetype j = i + 1;
      // A doubled quote is stepped over as a pair: in 'it''s' the quotes at 3 and 4 move j to 5,
      // and the one at 6 closes the literal. Without a closing quote j reaches n, the rest is
      // copied and the outer loop ends.
      while (j < n) {
        if (block[j] == c) {
          if (j + 1 < n && block[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      result += block.mid(i, j + 1 - i);
      i = j + 1;
    } else if (c == u'-' && i + 1 < n && block[i + 1] == u'-') {
      // Comments are copied unread, since an apostrophe in one would otherwise open a literal and
      // hide the binds after it. The line break itself is left to the next round.
      qsizetype j = i;
      while (j < n && block[j] != u'\r' && block[j] != u'\n') ++j;
      result += block.mid(i, j - i);
      i = j;
    } else if (c == u'/' && i + 1 < n && block[i + 1] == u'*') {
      const qsizetype end = block.indexOf(QStringLiteral("*/"), i + 2);
      const qsizetype j = end < 0 ? n : end + 2;
      result += block.mid(i, j - i);
      i = j;
    } else if (c == u':' && i + 1 < n && IsIdentifierStart(block[i + 1])) {
      qsizetype j = i + 1;
      while (j < n && IsIdentifierPart(block[j])) ++j;
      names << block.mid(i + 1, j - i - 1);
      result += u'?';
      i = j;
    } else {
      result += c;
      ++i;
    }
  }
  return result;
}

// Besides giving the code this serves as a check: the target thread calls it for each parameter
// and drops the result, so that an unsupported type fails before the block starts.
int ParamTypeToPLSType(TFieldType type) {
  // The debug blocks declare fewer types than the engine binds: no cursors, untyped or wide memo
  // values; the codes of the rest are the engine's.
  if (type != ftUnknown && type != ftWideMemo && type != ftCursor) {
    // The engine's own refusal is swallowed, so both kinds of unsupported type leave through the
    // one error below.
    try {
      return OraParamTypeCode(type);
    } catch (const EUnsupportedParamDataType&) {
    }
  }
  throw EDatabaseError(QStringLiteral("Unsupported param type %1 in call to %2.")
                           .arg(OraFieldTypeName(type), QStringLiteral("ParamTypeToPLSType")));
}

TOraDebugSession::TOraDebugSession(const TOraConnectionOptions* options)
    : FConnection(std::make_unique<TEngOraConnection>()), FConnectText(OraDebugConnectText(options)) {
  FConnection->AssignOptions(options);
  FConnection->SetConnectMode(options->GetConnectMode());
  FConnection->SetDriverName(options->GetDriverName());
  // A call may block for as long as the user ponders at a stop, so the command timeout is zero,
  // which in ODBC means no limit.
  FConnection->SetCommandTimeout(0);
}

TOraDebugSession::~TOraDebugSession() {
  Disconnect();
}

void TOraDebugSession::Connect() {
  std::lock_guard lock(FLock);
  FConnection->Connect();
}

// Shares the lock with Execute and therefore waits for a running call to return; Cancel is the way
// to cut that call short.
void TOraDebugSession::Disconnect() {
  std::lock_guard lock(FLock);
  try {
    if (FConnection->GetConnected()) FConnection->Disconnect();
  } catch (...) {
    // Leaving a session that is already broken has nothing left to report.
  }
}

// Takes no lock, so it answers even while another thread is blocked in Execute.
bool TOraDebugSession::GetConnected() const {
  return FConnection->GetConnected();
}

// Binds are matched by name and sent by position. A name used twice fills two places from the same
// parameter, and on the way back the later place's answer stays. Every name in the block needs a
// parameter; parameters the block does not name are ignored.
void TOraDebugSession::Execute(const QString& block, TParams& binds) {
  std::lock_guard lock(FLock);
  if (!FConnection->GetConnected())
    throw EDatabaseError(QStringLiteral("The debugger's session %1 is not connected").arg(FConnectText));
  QStringList names;
  const QString sql = OraDebugBindPlaces(block, names);
  std::vector<TParam*> places;
  std::vector<QVariant> values;
  std::vector<TFieldType> types;
  std::vector<TODBCParamDirection> directions;
  for (const QString& name : names) {
    TParam* param = binds.FindParam(name);
    if (!param)
      throw EDatabaseError(
          QStringLiteral("The bind variable \"%1\" of the debugger block has no value").arg(name));
    places.push_back(param);
    const TODBCParamDirection direction = DirectionOf(param->ParamType());
    directions.push_back(direction);
    // An output-only place is sent as null, so a stale value in the parameter never reaches the
    // server.
    values.push_back(direction == TODBCParamDirection::Output ? QVariant() : param->Value());
    types.push_back(param->DataType());
  }
  std::unique_ptr<TODBCStatement> statement = FConnection->GetComponent()->CreateStatement();
  statement->SetParamDirections(directions);
  statement->Execute(sql, values, types);
  // ODBC guarantees output parameters only after all results have been consumed, so they are
  // drained before any answer is read.
  while (statement->MoreResults()) {
  }
  for (size_t i = 0; i < places.size(); ++i) {
    if (directions[i] == TODBCParamDirection::Input) continue;
    QVariant value;
    // When the statement has no answer for a place, the parameter keeps the value it had.
    if (statement->GetOutputValue(int(i), value)) places[i]->SetValue(value);
  }
}

void TOraDebugSession::Cancel() {
  // No lock: the call to stop holds it.
  if (TODBCConnection* component = FConnection->GetComponent()) component->CancelRunning();
}

// ---------------------------------------------------------------------------------------------------
// Signals

void TDebugSignal::Set() {
  {
    std::lock_guard lock(FLock);
    FSet = true;
  }
  // Waiters for set and waiters for reset share one condition variable, so all are woken; waking a
  // single one could pick a thread whose condition does not hold.
  FChanged.notify_all();
}

void TDebugSignal::Reset() {
  {
    std::lock_guard lock(FLock);
    FSet = false;
  }
  FChanged.notify_all();
}

bool TDebugSignal::IsSet() const {
  std::lock_guard lock(FLock);
  return FSet;
}

// Leaves the signal set, so a wait that begins after Set returns true at once. Only Reset clears
// it.
bool TDebugSignal::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(FLock);
  return FChanged.wait_for(lock, timeout, [this] { return FSet; });
}

bool TDebugSignal::WaitForReset(std::chrono::milliseconds timeout) {
  std::unique_lock lock(FLock);
  return FChanged.wait_for(lock, timeout, [this] { return !FSet; });
}

// ---------------------------------------------------------------------------------------------------
// TSessionThread

TSessionThread::TSessionThread(IOraDebugSession* session, const TOracleQueryLibrary* library)
    : FSession(session), FLibrary(library) {}

TSessionThread::~TSessionThread() {
  // A subclass's destructor has joined already; this only covers a thread never joined.
  FTerminated = true;
  Join();
}

void TSessionThread::Start() {
  VG_ASSERT(!FStarted, "OraDebuggerEngine: a session thread runs once");
  FStarted = true;
  FThread = std::jthread([this] { ThreadMain(); });
}

// Only raises a flag; a database call in progress goes on until it returns.
void TSessionThread::Terminate() {
  FTerminated = true;
}

void TSessionThread::Join() {
  if (FThread.joinable()) FThread.join();
}

std::shared_ptr<const Exception> TSessionThread::GetFatalException() const {
  std::lock_guard lock(FErrorLock);
  return FFatalException;
}

// An exception that left the thread function would end the whole process, so each kind is caught
// and kept for GetFatalException. Clone preserves the concrete exception class.
void TSessionThread::ThreadMain() {
  try {
    Execute();
  } catch (const Exception& error) {
    Trace(QStringLiteral("ended by %1: %2").arg(error.ClassName(), error.Message()));
    std::lock_guard lock(FErrorLock);
    FFatalException.reset(error.Clone());
  } catch (const std::exception& error) {
    std::lock_guard lock(FErrorLock);
    FFatalException = std::make_shared<Exception>(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    std::lock_guard lock(FErrorLock);
    FFatalException = std::make_shared<Exception>(QStringLiteral("The debugger's session thread failed"));
  }
  // The error is stored and the executing flag cleared before the finish is signalled, so whoever
  // sees the thread finished also sees its final state.
  FExecuting = false;
  FFinished.Set();
}

void TSessionThread::Connect() {
  VG_ASSERT(FSession != nullptr, "OraDebuggerEngine: the session thread has no session");
  VG_ASSERT(!FSession->GetConnected(), "OraDebuggerEngine: the session is connected already");
  Trace(QStringLiteral("connecting as ") + FSession->GetConnectText());
  FSession->Connect();
  Trace(QStringLiteral("connected"));
  if (OnConnected) OnConnected();
}

// Does nothing without a session or connection, so error paths may call it whatever stage was
// reached.
void TSessionThread::Disconnect() {
  if (FSession && FSession->GetConnected()) {
    FSession->Disconnect();
    Trace(QStringLiteral("disconnected"));
  }
}

// Traces the first line of the block only; the bind values are not written.
void TSessionThread::Run(const QString& block, TParams& binds) {
  Trace(QStringLiteral("executing ") + FirstLine(block));
  FSession->Execute(block, binds);
}

void TSessionThread::Trace(const QString& line) const {
  OraDebugTrace(QStringLiteral("[%1] %2").arg(ThreadName(), line));
}

// ---------------------------------------------------------------------------------------------------
// TTargetSessionThread

TTargetSessionThread::TTargetSessionThread(IOraDebugSession* session, const TOracleQueryLibrary* library,
                                           const QString& targetSQL, const TParams* params)
    : TSessionThread(session, library), FTargetSQL(targetSQL) {
  // The answers of the block land in the thread's own FParams, not in the caller's object.
  if (params) FParams.Assign(*params);
}

// Joins here and not in the base class, because the thread still uses members that are gone once
// this destructor has ended. Execute does not look at the terminate flag, so the join lasts until
// the running block returns or is cancelled.
TTargetSessionThread::~TTargetSessionThread() {
  Terminate();
  Join();
}

// Waits in slices of at most 50 ms, so a target that fails early ends the wait early; a timeout of
// 120 ms is spent as 50, 50 and 20. Success consumes the semaphore's single release, so a second
// call finds nothing to acquire.
bool TTargetSessionThread::WaitForSessionID(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= 0ms) return FSessionIDAssigned.try_acquire();
    if (FSessionIDAssigned.try_acquire_for(std::min<std::chrono::steady_clock::duration>(left, 50ms)))
      return true;
    // The target may have released the identifier and finished since the last slice, hence one
    // more try before giving up.
    if (IsFinished()) return FSessionIDAssigned.try_acquire();
  }
}

QString TTargetSessionThread::GetDebugSessionID() const {
  std::lock_guard lock(FLock);
  return FDebugSessionID;
}

void TTargetSessionThread::Execute() {
  SetExecuting(false);
  try {
    Connect();
    TParams none;
    Run(Library()->GetEnableDebugSQL(), none);
    TParams binds;
    DeclareDebugVariable(binds, QStringLiteral("xSessionID"), ftString, ptOutput);
    Run(Library()->GetInitializeSQL(), binds);
    const QString id = DebugVariableText(binds, QStringLiteral("xSessionID"));
    if (id.isEmpty())
      throw EDebuggerError(QStringLiteral("DBMS_DEBUG.Initialize gave no debug session identifier"));
    {
      // Stored before the semaphore is released, so a successful WaitForSessionID finds the
      // identifier in place.
      std::lock_guard lock(FLock);
      FDebugSessionID = id;
    }
    Trace(QStringLiteral("debug session identifier assigned"));
    Run(Library()->GetDebugOnSQL(), none);

    // The block's parameters: those it reads are sent with their values, the others only receive.
    TParams targetBinds;
    for (int i = 0; i < FParams.Count(); ++i) {
      const TParam* param = FParams.Items(i);
      ParamTypeToPLSType(param->DataType());
      const bool sent = param->ParamType() == ptUnknown || param->ParamType() == ptInput ||
                        param->ParamType() == ptInputOutput;
      DeclareDebugVariable(targetBinds, param->Name(), param->DataType(), param->ParamType(),
                           sent ? param->Value() : QVariant());
    }
    // Must precede the release: the debugger thread returns at once when it finds the target not
    // executing, and it may start as soon as the semaphore is acquired.
    SetExecuting(true);
    FSessionIDAssigned.release();
    // Blocks for the whole debugging session; every stop happens on the server inside this one
    // call.
    Run(FTargetSQL, targetBinds);
    SetExecuting(false);
    // Reached only when the block succeeded, so after a failure the parameters keep their old
    // values.
    for (int i = 0; i < FParams.Count(); ++i) {
      TParam* param = FParams.Items(i);
      if (param->ParamType() == ptInput) continue;
      if (const TParam* answer = targetBinds.FindParam(param->Name())) param->SetValue(answer->Value());
    }
    Trace(QStringLiteral("target block finished"));
  } catch (...) {
    SetExecuting(false);
    Disconnect();
    throw;
  }
  Disconnect();
}

// ---------------------------------------------------------------------------------------------------
// TDebuggerSessionThread

TDebuggerSessionThread::TDebuggerSessionThread(IOraDebugSession* session, const TOracleQueryLibrary* library,
                                               TTargetSessionThread* targetThread)
    : TSessionThread(session, library), FTargetThread(targetThread) {}

TDebuggerSessionThread::~TDebuggerSessionThread() {
  Terminate();
  Join();
}

// The flag goes up before the signal, so the woken loop sees the termination and aborts the target
// instead of repeating the last command.
void TDebuggerSessionThread::Terminate() {
  TSessionThread::Terminate();
  FReady.Set();
}

// Carries no flags of its own: the loop reads those last given to SetFlags once it wakes, so
// SetFlags has to come first.
void TDebuggerSessionThread::SendCommand() {
  if (!IsWaitingForCommand()) RaiseDebuggerNotReady(QStringLiteral("SendCommand"));
  Trace(QStringLiteral("command: break flags %1, information flags %2")
            .arg(GetBreakFlags())
            .arg(GetInformationFlags()));
  FReady.Set();
}

// Returns false when time runs out, or when the thread has finished or was never started and so
// cannot come to wait.
bool TDebuggerSessionThread::WaitUntilWaiting(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!IsWaitingForCommand()) {
    if (IsFinished() || !IsStarted()) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    FReady.WaitForReset(std::min(left, WaitSlice));
  }
  return true;
}

bool TDebuggerSessionThread::IsTargetExecuting() const {
  return FTargetThread && FTargetThread->IsExecuting();
}

void TDebuggerSessionThread::SetFlags(int breakFlags, int informationFlags) {
  FBreakFlags = breakFlags;
  FInformationFlags = informationFlags;
}

TRuntimeInfo TDebuggerSessionThread::GetRuntimeInfo() const {
  std::lock_guard lock(FLock);
  return FRuntimeInfo;
}

// OnPaused is called under the same lock, so once this returns no call is running and none will
// follow.
void TDebuggerSessionThread::ClearPausedHandler() {
  std::lock_guard lock(FHandlerLock);
  OnPaused = nullptr;
}

// The runtime answer holds no source type, which ContinueDebug asks for separately; the previous
// one is carried over until then.
void TDebuggerSessionThread::ReadRuntime(const TParams& binds) {
  TRuntimeInfo info;
  info.ReadVariables(binds);
  std::lock_guard lock(FLock);
  info.Program.SourceType = FRuntimeInfo.Program.SourceType;
  FRuntimeInfo = info;
}

// Sends one continue, blocks until the target stops again, then looks up the source type of the
// program it stopped in. The default of -1 keeps a missing answer from passing for 0, the
// DBMS_DEBUG success code. The result is checked before the runtime is stored, so a failed call
// leaves the last known stop untouched.
TSuspensionReason TDebuggerSessionThread::ContinueDebug(int breakFlags, int informationFlags) {
  TParams binds;
  DeclareDebugVariable(binds, QStringLiteral("xContinueResult"), ftInteger, ptOutput);
  DeclareDebugVariable(binds, QStringLiteral("xBreakFlags"), ftInteger, ptInput, breakFlags);
  DeclareDebugVariable(binds, QStringLiteral("xInfoRequested"), ftInteger, ptInput, informationFlags);
  TRuntimeInfo::DeclareVariables(binds);
  Run(Library()->GetContinueSQL(), binds);
  CheckDBMSDebugResult(DebugVariableInt(binds, QStringLiteral("xContinueResult"), -1));
  const TSuspensionReason reason =
      IntToSuspensionReason(DebugVariableInt(binds, QStringLiteral("xReason"), -1));
  ReadRuntime(binds);

  const TProgramInfo program = GetRuntimeInfo().Program;
  TParams source;
  DeclareDebugVariable(source, QStringLiteral("xOwner"), ftString, ptInput, program.Owner);
  DeclareDebugVariable(source, QStringLiteral("xName"), ftString, ptInput, program.Name);
  DeclareDebugVariable(source, QStringLiteral("xNamespace"), ftInteger, ptInput, int(program.Namespace));
  DeclareDebugVariable(source, QStringLiteral("xResult"), ftString, ptOutput);
  Run(Library()->GetSourceTypeSQL(), source);
  {
    std::lock_guard lock(FLock);
    FRuntimeInfo.Program.SourceType = DebugVariableText(source, QStringLiteral("xResult"));
  }
  FLastReason = int(reason);
  Trace(QStringLiteral("stopped: %1").arg(SuspensionReasonName(reason)));
  return reason;
}

void TDebuggerSessionThread::Execute() {
  VG_ASSERT(FTargetThread != nullptr, "OraDebuggerEngine: the debugger thread has no target thread");
  bool firstRound = true;
  if (!IsTargetExecuting()) return;
  try {
    Connect();
    // Connecting takes time and the target may have ended meanwhile, so it is looked at again
    // before attaching.
    if (!IsTargetExecuting()) {
      Disconnect();
      return;
    }
    TParams attach;
    DeclareDebugVariable(attach, QStringLiteral("xSessionID"), ftString, ptInput,
                         FTargetThread->GetDebugSessionID());
    Run(Library()->GetAttachSessionSQL(), attach);
  } catch (...) {
    Disconnect();
    throw;
  }

  // A failing detach is only traced, so that the session is still closed and an error being
  // rethrown is not replaced.
  const auto detach = [this] {
    try {
      TParams none;
      Run(Library()->GetDetachSessionSQL(), none);
    } catch (const Exception& error) {
      Trace(QStringLiteral("detach failed: ") + error.Message());
    }
    Disconnect();
  };

  try {
    if (IsTargetExecuting()) {
      TParams binds;
      DeclareDebugVariable(binds, QStringLiteral("xSynchronizeResult"), ftInteger, ptOutput);
      TRuntimeInfo::DeclareVariables(binds);
      Run(Library()->GetSynchronizeSQL(), binds);
      CheckDBMSDebugResult(DebugVariableInt(binds, QStringLiteral("xSynchronizeResult"), -1));
      ReadRuntime(binds);

      const auto ends = [](TSuspensionReason reason) {
        return reason == TSuspensionReason::srInterpreterExit || reason == TSuspensionReason::srTimeOut ||
               reason == TSuspensionReason::srAbort || reason == TSuspensionReason::srKernelExit;
      };
      if (IsTargetExecuting() && !IsTerminated()) {
        // The first continue goes out without a user command and breaks at any call, moving the
        // target on from the synchronization point. Its information flags are kept for the next
        // commands until SetFlags replaces them.
        const int information = InformationFlagsCode({ifStackDepth, ifBreakpoint, ifLineInfo});
        FInformationFlags = information;
        // The base version is enough when the thread ends itself, as nobody has to be woken.
        if (ends(ContinueDebug(BreakFlagsCode({bfAnyCall}), information))) TSessionThread::Terminate();
      }
      while (!IsTerminated()) {
        // Has to come before the handlers: one that answers with a command at once would be
        // refused as not ready, or a later reset would wipe out its signal.
        FReady.Reset();
        if (firstRound) {
          if (OnFirstSynchronization) OnFirstSynchronization();
          firstRound = false;
        }
        if (GetNotify()) {
          std::lock_guard lock(FHandlerLock);
          if (OnPaused) OnPaused();
        }
        // Waiting in slices covers a Terminate whose signal was wiped by the reset above: its flag
        // is still noticed within one WaitSlice, as is a target that has gone.
        while (!FReady.WaitFor(WaitSlice)) {
          if (TargetGone()) TSessionThread::Terminate();
          if (IsTerminated()) break;
        }
        // A target that has ended has nothing left to abort: continuing it would only wait for
        // the server's time-out and report that as an error.
        if (TargetGone()) {
          TSessionThread::Terminate();
          break;
        }
        // After a termination one last continue aborts the block, so that the target thread's call
        // returns; the loop condition then ends the loop.
        const TSuspensionReason reason =
            IsTerminated() ? ContinueDebug(BreakFlagsCode({bfAbortExecution}), GetInformationFlags())
                           : ContinueDebug(GetBreakFlags(), GetInformationFlags());
        if (reason == TSuspensionReason::srFinish || ends(reason)) TSessionThread::Terminate();
      }
    }
  } catch (...) {
    FReady.Set();
    detach();
    throw;
  }
  // Set before detaching, so callers stop seeing a thread that waits for commands while it still
  // uses the session to leave.
  FReady.Set();
  detach();
}

// ---------------------------------------------------------------------------------------------------
// TMonitorThread

TMonitorThread::TMonitorThread(TTargetSessionThread* targetThread, TDebuggerSessionThread* debuggerThread)
    : FTargetThread(targetThread), FDebuggerThread(debuggerThread) {}

TMonitorThread::~TMonitorThread() {
  Terminate();
  Join();
}

void TMonitorThread::Start() {
  FThread = std::jthread([this] { Execute(); });
}

void TMonitorThread::Join() {
  if (FThread.joinable()) FThread.join();
}

// Ends when both threads have finished or when it is terminated itself. The target is checked once
// per round of a second, so the debugger thread may be told up to about a second after the
// target's end; the 20 ms slices only look for both ends and for a terminate.
void TMonitorThread::Execute() {
  bool bothEnded = false;
  while (!FTerminated && !bothEnded) {
    if (FTargetThread->IsFinished()) FDebuggerThread->Terminate();
    // Both ends within a second, looked at in short slices so that a terminate is seen soon.
    const auto deadline = std::chrono::steady_clock::now() + 1000ms;
    while (!FTerminated && std::chrono::steady_clock::now() < deadline) {
      if (FTargetThread->IsFinished() && FDebuggerThread->IsFinished()) {
        bothEnded = true;
        break;
      }
      std::this_thread::sleep_for(20ms);
    }
  }
  // Reported only for a natural end that was not silenced. The handler runs on this thread, which
  // therefore cannot be joined from inside it.
  if (!FTerminated && FNotify && OnFinished) OnFinished();
  FTargetThread = nullptr;
  FDebuggerThread = nullptr;
  if (OnTerminated) OnTerminated();
  // Signalled last, so a finished monitor has left its handlers and dropped its references to both
  // threads.
  FFinished.Set();
}
