/*
 * Runs a PL/pgSQL debugging session by queueing SQL to a command thread and folding the answers
 * into state guarded by FLock. The thread must report the session handle before the start, because
 * HandleStarted uses it to queue the wait for the first stop, the stack and the variables. A
 * step's answer queues a reload, and the variables' answer builds the query template in which the
 * watches are evaluated. Handlers change the state under the lock and call Notify after releasing
 * it, since a listener called directly may read that state at once.
 */
#include "PgDebugger.h"

#include "PgDatabase.h"
#include "PgRoutines.h"
#include "uPgSQLConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <utility>

namespace {

// A variable's value as a literal of the watch template: NULL stays the keyword.
QString WatchValueLiteral(const QString& value) {
  // The comparison ignores case and the value keeps its spelling, as SQL reads the keyword in any
  // case.
  if (value.toUpper() == QLatin1String("NULL")) return value;
  return PgDebuggerStringConstant(value);
}

}  // namespace

TPLPGDebugger::TPLPGDebugger(QObject* owner) : TCustomDebugger(owner) {}

TPLPGDebugger::~TPLPGDebugger() {
  // This has to happen here: once the base destructor runs, a virtual call no longer reaches
  // InternalDeactivate of this class.
  Deactivate();
}

TConnectionOptionsClass TPLPGDebugger::GetConnectionOptionsClass() const {
  return &TPgConnectionOptions::staticMetaObject;
}

void TPLPGDebugger::SetTargetModule(const TModuleIdentifier& module) {
  // Only the OID is kept. InternalActivate hands it to the command thread, so a change made later
  // does not affect a running session.
  FFunctionOid = module.ObjectId;
}

// ---------------------------------------------------------------------------------------------------
// Session

void TPLPGDebugger::InternalActivate() {
  // The previous thread must be gone before the state is cleared, because its handlers write to
  // the same fields. ReleaseSession also stores the old statement's error, which the block below
  // then wipes.
  ReleaseSession();
  DoBeforeDebuggingBegin();
  {
    std::lock_guard lock(FLock);
    // FWatches is left out on purpose of the reset: the expressions carry over to the next
    // session. The emptied FWatchSQL makes EvaluateWatches load the variables before it evaluates
    // anything.
    FCurrentLine = -1;
    FStackEntries.Clear();
    FBreakPoints.clear();
    FLocalVariables.clear();
    FWatchSQL.clear();
    FLastError.clear();
    FStatementError.clear();
  }
  // A negative handle means that the proxy is not attached yet; EvaluateWatches tests for it.
  FSessionHandle = -1;
  FProxyConnection = std::make_unique<TPGConnection>(GetConnectionOptions());
  FTargetConnection = std::make_unique<TPGConnection>(GetConnectionOptions());
  // The thread receives plain pointers to both connections, which stay owned here and must outlive
  // it.
  FCommandThread = std::make_unique<TCommandExecutionThread>(FProxyConnection.get(), FTargetConnection.get());
  FCommandThread->OnAttached = [this](TCommandExecutionThread*, int session) { HandleAttached(session); };
  FCommandThread->OnStarted = [this](TCommandExecutionThread*) { HandleStarted(); };
  FCommandThread->OnFinished = [this](TCommandExecutionThread*) { HandleFinished(); };
  // The callbacks and this flag are set before Start. A statement that ends at once would
  // otherwise have its false from HandleFinished overwritten by a late true.
  FActive = true;
  FCommandThread->Start(FFunctionOid, GetStatementText(), &FLibrary);
}

void TPLPGDebugger::InternalDeactivate() {
  ReleaseSession();
}

void TPLPGDebugger::ReleaseSession() {
  // With no thread left the block is skipped, so a repeated release keeps the statement error
  // saved the first time.
  if (FCommandThread) {
    // Ends a paused or running statement; bounded.
    FCommandThread->StopAndWait();
    {
      // The statement's error outlives its sessions: the user reads it after the end.
      std::lock_guard lock(FLock);
      FStatementError = FCommandThread->GetErrorMessage();
    }
    // The thread goes before the connections it points to.
    FCommandThread.reset();
  }
  FProxyConnection.reset();
  FTargetConnection.reset();
  FActive = false;
  FSessionHandle = -1;
}

bool TPLPGDebugger::IsReady() {
  // The order matters: the null test has to precede the call on the thread.
  return FActive.load() && FCommandThread && FCommandThread->IsRunning();
}

int TPLPGDebugger::GetLine() {
  std::lock_guard lock(FLock);
  return FCurrentLine;
}

void TPLPGDebugger::GetCurrentModuleIdentifier(TModuleIdentifier& identifier) {
  identifier.Clear();
  std::lock_guard lock(FLock);
  // Entry 0 is the innermost frame. Without a frame the identifier stays cleared.
  if (FStackEntries.Count() > 0) identifier.ObjectId = FStackEntries.Items(0)->GetObjectId();
}

QString TPLPGDebugger::GetErrorMessage() {
  {
    std::lock_guard lock(FLock);
    // Reading and clearing happen under one lock, so a message is handed out once. The block ends
    // before GetStatementError is called, because that may take FLock itself and std::mutex cannot
    // be locked twice by one thread.
    if (!FLastError.isEmpty()) return std::exchange(FLastError, QString());
  }
  return GetStatementError();
}

QString TPLPGDebugger::GetStatementError() const {
  // While the thread exists its own message is current; the saved copy counts after
  // ReleaseSession.
  if (FCommandThread) return FCommandThread->GetErrorMessage();
  std::lock_guard lock(FLock);
  return FStatementError;
}

void TPLPGDebugger::SetLastError(const QString& message) {
  // A command that fails because the function has just ended (the server answers "debugger
  // connection terminated") did not fail: the session is over, and its end tells why.
  if (FCommandThread && FCommandThread->WaitForStatementEnd(500)) return;
  // Locked only after the wait, so that readers of the state are not held up while the end of the
  // statement is awaited.
  std::lock_guard lock(FLock);
  FLastError = message;
}

void TPLPGDebugger::Queue(const QString& sql, TCommandFinishEvent handler, std::any data) {
  // Without a session the command is dropped silently and its handler does not run.
  if (!FCommandThread) return;
  FCommandThread->AddCommand(std::make_unique<TDebugCommand>(sql, std::move(data), std::move(handler)));
}

void TPLPGDebugger::Notify(TNotification notification) {
  // The notification is captured by value because a queued call runs after this method has
  // returned.
  auto raise = [this, notification] {
    switch (notification) {
      case TNotification::AfterBegin:
        DoAfterDebuggingBegin();
        break;
      case TNotification::Source:
        DoSourceEvent();
        break;
      case TNotification::AfterEnd:
        DoAfterDebuggingEnd();
        break;
    }
  };
  QCoreApplication* application = QCoreApplication::instance();
  // Without GUI synchronization or an application object, the listeners run in the calling thread,
  // which for the finish handlers is the command thread.
  if (!GetSynchronizeWithGUI() || !application || QThread::currentThread() == application->thread()) {
    raise();
    return;
  }
  // Queued, not blocking: the GUI thread may be waiting for the command thread (a stop), and a
  // handler may stop the debugger. Qt drops the call when the debugger is gone by then.
  QMetaObject::invokeMethod(this, raise, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------------
// Commands

void TPLPGDebugger::StepInto() {
  CheckReady(QStringLiteral("StepInto"));
  // The call returns once the command is queued. Line, stack and variables keep their old values
  // until the answer has passed through HandleStep and the reloads it queues; StepOver and Run
  // work the same way.
  Queue(FLibrary.GetStepIntoSQL(FSessionHandle), [this](const auto& args) { HandleStep(args); });
}

void TPLPGDebugger::StepOver() {
  CheckReady(QStringLiteral("StepOver"));
  Queue(FLibrary.GetStepOverSQL(FSessionHandle), [this](const auto& args) { HandleStep(args); });
}

void TPLPGDebugger::Run() {
  CheckReady(QStringLiteral("Run"));
  Queue(FLibrary.GetContinueSQL(FSessionHandle), [this](const auto& args) { HandleStep(args); });
}

void TPLPGDebugger::InternalReset() {
  // The answer needs no handling: the aborted statement ends, and HandleFinished then clears the
  // state.
  Queue(FLibrary.GetAbortTargetSQL(FSessionHandle), [](const TCommandFinishEventArgs&) {});
}

void TPLPGDebugger::InternalSetBreakPoint(TBreakPoint* breakPoint) {
  // Object id 0 stands for the debugged function. With FFunctionOid 16400, a breakpoint with id 0
  // goes to 16400 and one with id 16500 to that routine.
  const qint64 oid = breakPoint->GetObjectId() != 0 ? breakPoint->GetObjectId() : FFunctionOid;
  // FBreakPoints is not touched here. HandleBreakPointChanged fetches the server's list, so what
  // is shown is what the server accepted.
  Queue(FLibrary.GetSetBreakpointSQL(FSessionHandle, oid, breakPoint->GetLine()),
        [this](const auto& args) { HandleBreakPointChanged(args); });
}

void TPLPGDebugger::InternalDeleteBreakPoint(TBreakPoint* breakPoint) {
  // The same fallback as when setting, so a breakpoint set with id 0 is removed from the same
  // function.
  const qint64 oid = breakPoint->GetObjectId() != 0 ? breakPoint->GetObjectId() : FFunctionOid;
  Queue(FLibrary.GetDropBreakpointSQL(FSessionHandle, oid, breakPoint->GetLine()),
        [this](const auto& args) { HandleBreakPointChanged(args); });
}

void TPLPGDebugger::InternalShowBreakPoints(TBreakPointList& list) {
  std::lock_guard lock(FLock);
  // The list holds shared pointers, so the caller shares the breakpoint objects.
  // HandleBreakPointsLoaded builds new objects instead of changing these.
  list = FBreakPoints;
}

void TPLPGDebugger::GetCallStack(TStackEntries& entries) {
  entries.Clear();
  std::lock_guard lock(FLock);
  // Entries are copied one by one, so the caller's list survives the clearing of FStackEntries at
  // the next stop.
  for (int i = 0; i < FStackEntries.Count(); ++i) entries.Add()->Assign(FStackEntries.Items(i));
}

void TPLPGDebugger::GetVariableValue(const QString& expression, QVariant& value) {
  bool added = false;
  {
    std::lock_guard lock(FLock);
    // Expressions are compared as exact text: "a+b" and "a + b" are two watches.
    for (const auto& watch : FWatches)
      if (watch->Expression == expression) {
        value = watch->Value;
        return;
      }
    FWatches.push_back(std::make_shared<TWatchExpression>(TWatchExpression{expression, sPgWatchCalculating}));
    value = sPgWatchCalculating;
    added = true;
  }
  // Called after the lock is released, because EvaluateWatches takes it again.
  if (added) EvaluateWatches();
}

void TPLPGDebugger::SetVariableValue(const QString& name, const QVariant& value) {
  CheckReady(QStringLiteral("SetVariableValue"));
  // The server takes the first variable of the name unless told its line; the name means the
  // last one (an inner block's), as in the function and in the watches.
  int line = -1;
  {
    std::lock_guard lock(FLock);
    int count = 0;
    for (const TLocalVariable& variable : FLocalVariables)
      if (variable.Name == name) {
        ++count;
        line = variable.Line;
      }
    if (count < 2) line = -1;
  }
  // The name travels along for two uses: HandleDeposit puts it into its message, and its mere
  // presence tells HandleStep that an exhausted result is not a function return.
  Queue(
      FLibrary.GetDepositValueSQL(FSessionHandle, name, value.toString(), line),
      [this](const auto& args) { HandleDeposit(args); }, name);
}

std::vector<TLocalVariable> TPLPGDebugger::GetLocalVariables() const {
  std::lock_guard lock(FLock);
  return FLocalVariables;
}

std::vector<TWatchExpression> TPLPGDebugger::GetWatches() const {
  std::lock_guard lock(FLock);
  std::vector<TWatchExpression> watches;
  // The structs are copied, not the pointers, so the caller can read them without the lock.
  for (const auto& watch : FWatches) watches.push_back(*watch);
  return watches;
}

void TPLPGDebugger::EvaluateWatches() {
  // Before the proxy attached there is no frame to evaluate in; the first stop evaluates them.
  if (FSessionHandle.load() < 0 || !IsReady()) return;
  QString watchSQL;
  std::vector<std::shared_ptr<TWatchExpression>> watches;
  {
    std::lock_guard lock(FLock);
    watchSQL = FWatchSQL;
    // Copying the shared pointers keeps a watch alive until its answer arrives and lets the
    // queueing below run without the lock.
    watches = FWatches;
  }
  // No template exists yet, so the variables are fetched first. Their handler stores a non-empty
  // template and calls this method again, so the detour does not repeat; after a failed fetch it
  // does not call back.
  if (watchSQL.isEmpty()) {
    Queue(FLibrary.GetVariablesSQL(FSessionHandle),
          [this](const auto& args) { HandleVariablesLoaded(args); });
    return;
  }
  // One command per watch, so that a faulty expression spoils its own value and not those of the
  // others.
  for (const auto& watch : watches)
    Queue(
        FLibrary.FormatWatchSQL(watchSQL, watch->Expression),
        [this](const auto& args) { HandleWatchEvaluated(args); }, watch);
}

// ---------------------------------------------------------------------------------------------------
// Finish handlers (command thread)

void TPLPGDebugger::HandleAttached(int sessionHandle) {
  FSessionHandle = sessionHandle;
}

void TPLPGDebugger::HandleStarted() {
  const int session = FSessionHandle;
  // The order counts: the stack and the variables belong to the stop that the first command waits
  // for.
  Queue(FLibrary.GetWaitForBreakpointSQL(session),
        [this](const auto& args) { HandleBreakpointReached(args); });
  Queue(FLibrary.GetStackSQL(session), [this](const auto& args) { HandleStackLoaded(args); });
  Queue(FLibrary.GetVariablesSQL(session), [this](const auto& args) { HandleVariablesLoaded(args); });
}

void TPLPGDebugger::HandleBreakpointReached(const TCommandFinishEventArgs& args) {
  if (!args.IsError) Notify(TNotification::AfterBegin);
}

void TPLPGDebugger::HandleStep(const TCommandFinishEventArgs& args) {
  // A failed step queues no reload, so the last known stack and variables stay. The Source
  // notification gives listeners the occasion to fetch the message.
  if (args.IsError) {
    SetLastError(args.ErrorMessage);
    Notify(TNotification::Source);
    return;
  }
  // No new position: the function is returning and the session ends with it; asking for its
  // stack now would only fail.
  if (args.Query && args.Query->Eof() && !args.Data.has_value()) return;
  // A step that yielded a position and a successful assignment both arrive here, since a new value
  // can change variables and watches alike.
  const int session = FSessionHandle;
  Queue(FLibrary.GetStackSQL(session), [this](const auto& a) { HandleStackLoaded(a); });
  Queue(FLibrary.GetBreakpointsSQL(session), [this](const auto& a) { HandleBreakPointsLoaded(a); });
  // The variables' answer builds the watch template of this stop and evaluates the watches.
  Queue(FLibrary.GetVariablesSQL(session), [this](const auto& a) { HandleVariablesLoaded(a); });
}

void TPLPGDebugger::HandleDeposit(const TCommandFinishEventArgs& args) {
  // The server answers false, not an error, for a value the variable's type does not take.
  QString accepted;
  // When there is no query, the text stays empty and counts as a refusal.
  if (!args.IsError && args.Query) args.Query->GetFieldText(0, accepted);
  if (!args.IsError && accepted != QLatin1String("t")) {
    const QString name = std::any_cast<QString>(args.Data);
    SetLastError(QStringLiteral("The value could not be assigned to the variable \"%1\"").arg(name));
    Notify(TNotification::Source);
    return;
  }
  // Errors and accepted values share the path of a step: the error is recorded, or the frame is
  // reloaded.
  HandleStep(args);
}

void TPLPGDebugger::HandleStackLoaded(const TCommandFinishEventArgs& args) {
  if (args.IsError) {
    SetLastError(args.ErrorMessage);
    Notify(TNotification::Source);
    return;
  }
  {
    // The lock covers the whole rebuild, so a reader sees either the old stack or the complete new
    // one.
    std::lock_guard lock(FLock);
    FStackEntries.Clear();
    for (TPGQuery* query = args.Query; !query->Eof(); query->Next()) {
      TStackEntry* entry = FStackEntries.Add();
      QString text;
      entry->SetObjectType(QStringLiteral("FUNCTION"));
      query->GetFieldTextByName(QStringLiteral("targetName"), text);
      entry->SetName(text);
      query->GetFieldTextByName(QStringLiteral("func"), text);
      // Text that is not a number converts to 0, here and for the line.
      entry->SetObjectId(text.toLongLong());
      query->GetFieldTextByName(QStringLiteral("linenumber"), text);
      entry->SetLine(text.toInt());
      query->GetFieldTextByName(QStringLiteral("args"), text);
      entry->SetText(text);
    }
    // No frame: the function has left; there is no current line to show.
    FCurrentLine = FStackEntries.Count() > 0 ? FStackEntries.Items(0)->GetLine() : -1;
  }
  Notify(TNotification::Source);
}

void TPLPGDebugger::HandleBreakPointsLoaded(const TCommandFinishEventArgs& args) {
  // On an error the previous list stays in place and no message is recorded.
  if (args.IsError) return;
  // The list is filled outside the lock and moved in at the end, which keeps the locked stretch
  // short.
  TBreakPointList breakPoints;
  for (TPGQuery* query = args.Query; !query->Eof(); query->Next()) {
    auto breakPoint = std::make_shared<TBreakPoint>();
    QString text;
    query->GetFieldTextByName(QStringLiteral("linenumber"), text);
    breakPoint->SetLine(text.toInt());
    query->GetFieldTextByName(QStringLiteral("func"), text);
    breakPoint->GetInfo()->SetObjectId(text.toLongLong());
    breakPoint->SetEnabled(true);
    breakPoint->SetInstalled(true);
    breakPoints.push_back(breakPoint);
  }
  {
    std::lock_guard lock(FLock);
    FBreakPoints = std::move(breakPoints);
  }
  Notify(TNotification::Source);
}

void TPLPGDebugger::HandleBreakPointChanged(const TCommandFinishEventArgs& args) {
  if (args.IsError) {
    SetLastError(args.ErrorMessage);
    Notify(TNotification::Source);
    return;
  }
  // The list is read back from the server instead of being adjusted here, after setting as well as
  // after deleting.
  Queue(FLibrary.GetBreakpointsSQL(FSessionHandle), [this](const auto& a) { HandleBreakPointsLoaded(a); });
}

void TPLPGDebugger::HandleVariablesLoaded(const TCommandFinishEventArgs& args) {
  if (args.IsError) return;
  std::vector<TLocalVariable> variables;
  for (TPGQuery* query = args.Query; !query->Eof(); query->Next()) {
    TLocalVariable variable;
    query->GetFieldTextByName(QStringLiteral("name"), variable.Name);
    // Positional parameters ($1) are no names an expression can use.
    if (variable.Name.startsWith(QLatin1Char('$'))) continue;
    query->GetFieldTextByName(QStringLiteral("dtype"), variable.DataType);
    query->GetFieldTextByName(QStringLiteral("value"), variable.Value);
    QString line;
    // When the answer has no such column, Line keeps its default of -1.
    if (query->GetFieldTextByName(QStringLiteral("linenumber"), line)) variable.Line = line.toInt();
    variables.push_back(variable);
  }
  // A name declared again in an inner block (a FOR loop's variable) comes later in the server's
  // list and hides the outer one, as in the function; two columns of one name would make every
  // watch that names it ambiguous.
  QStringList columns;
  QStringList names;
  for (auto it = variables.rbegin(); it != variables.rend(); ++it) {
    if (names.contains(it->Name)) continue;
    names << it->Name;
    // The three texts are filled in by one call, so a value that itself contains "%2" is not
    // substituted again.
    columns.prepend(QStringLiteral("%1::%2 as %3")
                        .arg(WatchValueLiteral(it->Value), it->DataType, QuotePgIdentifier(it->Name)));
  }
  // The place %1 stays open for the watch expression. The variables are joined on by
  // concatenation, because a call of arg would fill that place. With no variables there is no
  // FROM, and an expression such as 1 + 1 can still be evaluated.
  QString watchSQL = QStringLiteral("SELECT (%1) as exprValue");
  if (!columns.isEmpty())
    watchSQL +=
        QStringLiteral(" FROM (SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(") localVars");
  {
    std::lock_guard lock(FLock);
    // The full list is kept, hidden outer variables included, because SetVariableValue counts the
    // declarations of a name. The template is replaced under the same lock, so the two belong to
    // the same stop.
    FLocalVariables = std::move(variables);
    FWatchSQL = watchSQL;
  }
  EvaluateWatches();
  Notify(TNotification::Source);
}

void TPLPGDebugger::HandleWatchEvaluated(const TCommandFinishEventArgs& args) {
  // The type must match exactly what EvaluateWatches queued, or any_cast throws.
  const auto watch = std::any_cast<std::shared_ptr<TWatchExpression>>(args.Data);
  // The error text stands unless the query succeeded. An empty result and a null field both read
  // as NULL.
  QString value = sPgWatchError;
  if (!args.IsError) {
    if (args.Query->Eof() || args.Query->IsFieldNull(0))
      value = QStringLiteral("NULL");
    else
      args.Query->GetFieldText(0, value);
  }
  {
    std::lock_guard lock(FLock);
    // The object is shared with FWatches, so this one assignment updates what GetVariableValue and
    // GetWatches return.
    watch->Value = value;
  }
  Notify(TNotification::Source);
}

void TPLPGDebugger::HandleFinished() {
  // Cleared before the notification, so a listener already finds the debugger inactive. The thread
  // and the connections are not freed here, as this runs in that very thread; ReleaseSession does
  // it later.
  FActive = false;
  {
    std::lock_guard lock(FLock);
    FStackEntries.Clear();
    FCurrentLine = -1;
    FLocalVariables.clear();
    // The watches stay and only their values are emptied, so the next session evaluates them again
    // without being asked.
    for (const auto& watch : FWatches) watch->Value.clear();
  }
  Notify(TNotification::AfterEnd);
}

// ---------------------------------------------------------------------------------------------------
// TPgDebuggerFactory

TCustomDebuggerClass TPgDebuggerFactory::GetDebuggerClass() const {
  return TCustomDebuggerClass::Of<TPLPGDebugger>();
}

TModuleIdentifierComparatorClass TPgDebuggerFactory::GetModuleIdentifierComparatorClass() const {
  return TModuleIdentifierComparatorClass::Of<TPGModuleIdentifierComparator>();
}

TMetaObject* TPgDebuggerFactory::FindModuleObject(const TModuleIdentifier& identifier,
                                                  TMetaDatabase* database) const {
  // A null database and one of another server kind both fail the cast and give null.
  auto* pgDatabase = dynamic_cast<TPgDatabase*>(database);
  if (!pgDatabase) return nullptr;
  // The second cast turns a pg_proc object of another class into null. The class required here is
  // the one GetDebuggableClasses announces, and the two should change together.
  return dynamic_cast<TPgFunction*>(
      pgDatabase->FindObjectByCatalog(QStringLiteral("pg_proc"), identifier.ObjectId));
}

void TPgDebuggerFactory::GetDebuggableClasses(TVGClassList& classes) const {
  classes.Add(TPgFunction::ClassRef());
}
