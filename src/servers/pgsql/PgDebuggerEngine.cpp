/*
 * Runs a PL/pgSQL function under the server's debugger on two sessions, with one thread blocked in
 * the debugged statement and another steering it. A break notice arrives in the statement thread,
 * stores the port and sets an event; the command thread wakes, attaches the proxy session to that
 * port and works through the command queue until the statement ends or a stop is asked for. The
 * two threads meet through event flags, atomics and short locks, and no lock of a session is held
 * while a statement runs on it. Ending follows a fixed order: end the statement, close the proxy,
 * join the statement thread, free its query, close the target.
 */
#include "PgDebuggerEngine.h"

#include "PgSQLTextUtils.h"
#include "ZConnection.h"
#include "ZDbcPostgreSql.h"
#include "uConnectionOptions.h"
#include "uException.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <sys/socket.h>

#include <chrono>
#include <utility>

// The escaped text is wrapped as E'...', so it's becomes E'it''s'. The result carries its own
// quotes and goes into a statement as it is.
QString PgDebuggerStringConstant(const QString& text) {
  QString escaped;
  EscapePgStringLiteral(text, escaped);
  return QStringLiteral("E'") + escaped + QLatin1Char('\'');
}

// ---------------------------------------------------------------------------------------------------
// TPGConnection

TPGConnection::TPGConnection(const TConnectionOptions* options)
    : FConnection(std::make_unique<TZConnection>()) {
  FConnection->SetProtocol(QStringLiteral("postgresql"));
  // A connect holds the session's lock, which a stop waits for: never without an end.
  FConnection->Properties().SetValue(QStringLiteral("connect_timeout"), QStringLiteral("15"));
  // Without options the connection has only its protocol and its connect timeout.
  if (!options) return;
  FConnection->SetHostName(options->GetHost());
  FConnection->SetPort(options->GetPort());
  FConnection->SetDatabase(options->GetDatabase());
  FConnection->SetUser(options->GetLogin());
  FConnection->SetPassword(options->GetPassword());
}

TPGConnection::~TPGConnection() {
  Disconnect();
}

void TPGConnection::Connect() {
  std::lock_guard lock(FLock);
  FConnection->Connect();
  // The driver object is asked for after the connect, so OnNotice hears nothing sent during the
  // login. The callback looks OnNotice up at each notice; set it before a statement runs, since it
  // is read in that statement's thread.
  if (auto* driver = dynamic_cast<IZPostgreSQLConnection*>(FConnection->GetDbcConnection()))
    driver->SetNoticeHandler([this](const QString& message) {
      if (OnNotice) OnNotice(message);
    });
}

void TPGConnection::Disconnect() {
  std::lock_guard lock(FLock);
  FConnection->Disconnect();
}

bool TPGConnection::GetConnected() const {
  std::lock_guard lock(FLock);
  return FConnection->GetConnected();
}

// Takes no lock, here or in GetConnectionHandle: IsUsable and Abandon call them with FLock held,
// and a std::mutex locked twice by one thread would block it.
IZPostgreSQLConnection* TPGConnection::GetPlainDriver() const {
  return dynamic_cast<IZPostgreSQLConnection*>(FConnection->GetDbcConnection());
}

pg_conn* TPGConnection::GetConnectionHandle() const {
  IZPostgreSQLConnection* driver = GetPlainDriver();
  return driver ? driver->GetConnectionHandle() : nullptr;
}

bool TPGConnection::IsUsable() const {
  std::lock_guard lock(FLock);
  pg_conn* handle = GetConnectionHandle();
  // PQstatus reports what libpq already knows and sends nothing, so a drop shows here after a call
  // on the session has failed.
  return handle && PQstatus(handle) == CONNECTION_OK;
}

void TPGConnection::Interrupt() {
  std::lock_guard lock(FLock);
  if (IZConnection* connection = FConnection->GetDbcConnection()) connection->Interrupt();
}

void TPGConnection::Abandon() {
  std::lock_guard lock(FLock);
  pg_conn* handle = GetConnectionHandle();
  const int socket = handle ? PQsocket(handle) : -1;
  // The socket is shut down but not closed: libpq still owns the descriptor, and closing it here
  // would let its number be reused under a call in progress. Disconnect still has to follow.
  if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

// ---------------------------------------------------------------------------------------------------
// TPGQuery

TPGQuery::TPGQuery(TPGConnection* connection) : FConnection(connection) {}

TPGQuery::~TPGQuery() {
  Close();
}

// A null connection and a closed session end in the same exception. The driver is used without the
// connection's FLock, which is what lets Interrupt and Abandon get through while a statement
// blocks.
static IZConnection& OpenDriver(TPGConnection* connection) {
  IZConnection* driver = connection ? connection->GetConnection()->GetDbcConnection() : nullptr;
  if (!driver) throw EZSQLException(QStringLiteral("Connection is not established"));
  return *driver;
}

void TPGQuery::Open() {
  Close();
  FResult = OpenDriver(FConnection).ExecuteQuery(FSQL);
  // The result set starts before its first row, so one step is needed to stand on it; a result
  // without rows sets FEof at once.
  FEof = !FResult->Next();
}

void TPGQuery::ExecSQL() {
  Close();
  OpenDriver(FConnection).ExecuteImmediate(FSQL);
}

void TPGQuery::Close() {
  if (FResult) {
    // The result leaves the field before it is closed, so a Close that throws still frees it and a
    // second Close, as from the destructor, finds nothing to do.
    std::unique_ptr<IZResultSet> result = std::move(FResult);
    result->Close();
  }
  FEof = true;
}

void TPGQuery::Next() {
  if (FResult && !FEof) FEof = !FResult->Next();
}

bool TPGQuery::Eof() const {
  return FEof;
}

// Columns count from 0: with three columns, 0 to 2 are valid. A null value returns true with an
// empty text, so IsFieldNull is needed to tell it from an empty string.
bool TPGQuery::GetFieldText(int index, QString& text) const {
  text.clear();
  if (!FResult || FEof || index < 0 || index >= FResult->GetColumnCount()) return false;
  if (!FResult->IsNull(index)) text = FResult->GetString(index);
  return true;
}

bool TPGQuery::GetFieldTextByName(const QString& name, QString& text) const {
  text.clear();
  return FResult && GetFieldText(FResult->FindColumn(name), text);
}

// Without a current row, or with an index out of range, the answer is also true.
bool TPGQuery::IsFieldNull(int index) const {
  if (!FResult || FEof || index < 0 || index >= FResult->GetColumnCount()) return true;
  return FResult->IsNull(index);
}

// ---------------------------------------------------------------------------------------------------
// TDebugExecutionThread

TDebugExecutionThread::TDebugExecutionThread(TPGQuery* query,
                                             std::function<void(TDebugExecutionThread*)> onFinished)
    : FQuery(query), FOnFinished(std::move(onFinished)) {
  // Started last, when the query, the callback and the flags already have their values, because
  // run may begin before the constructor returns.
  start();
}

TDebugExecutionThread::~TDebugExecutionThread() {
  // run uses the query, the callback and this object's fields, so none of them may go before it
  // has returned.
  wait();
}

QString TDebugExecutionThread::GetErrorMessage() const {
  std::lock_guard lock(FLock);
  return FErrorMessage;
}

void TDebugExecutionThread::run() {
  QString error;
  try {
    FQuery->ExecSQL();
  } catch (const std::exception& e) {
    // Whatever ended the statement is the user's answer; nothing may escape a thread.
    const auto* own = dynamic_cast<const Exception*>(&e);
    error = own ? own->Message() : QString::fromUtf8(e.what());
  }
  {
    std::lock_guard lock(FLock);
    FErrorMessage = error;
  }
  // The message is stored before the flag, so whoever sees IsDone finds it complete. The callback
  // comes after the flag: IsDone can be true while the target session is still being closed, and
  // code that needs it closed waits for FStatementDone instead.
  FDone = true;
  if (FOnFinished) FOnFinished(this);
}

// ---------------------------------------------------------------------------------------------------
// TPostgreQueryLibrary

QString TPostgreQueryLibrary::GetOidDebugSQL(qint64 functionOid) const {
  return QStringLiteral("SELECT * FROM plpgsql_oid_debug(%1)").arg(functionOid);
}

QString TPostgreQueryLibrary::GetAttachToPortSQL(int port) const {
  return QStringLiteral("SELECT * FROM pldbg_attach_to_port(%1)").arg(port);
}

QString TPostgreQueryLibrary::GetWaitForBreakpointSQL(int session) const {
  return QStringLiteral("SELECT * FROM pldbg_wait_for_breakpoint(%1)").arg(session);
}

QString TPostgreQueryLibrary::GetStackSQL(int session) const {
  // The level orders the rows but is not returned, so a reader has to take a frame's depth from
  // its row position.
  return QStringLiteral("SELECT targetName, args, linenumber, func FROM pldbg_get_stack(%1) ORDER BY level")
      .arg(session);
}

QString TPostgreQueryLibrary::GetStepOverSQL(int session) const {
  return QStringLiteral("SELECT * FROM pldbg_step_over(%1)").arg(session);
}

QString TPostgreQueryLibrary::GetStepIntoSQL(int session) const {
  return QStringLiteral("SELECT * FROM pldbg_step_into(%1)").arg(session);
}

QString TPostgreQueryLibrary::GetContinueSQL(int session) const {
  return QStringLiteral("SELECT * FROM pldbg_continue(%1)").arg(session);
}

QString TPostgreQueryLibrary::GetSetBreakpointSQL(int session, qint64 functionOid, int line) const {
  return QStringLiteral("SELECT * FROM pldbg_set_breakpoint(%1,%2,%3)")
      .arg(session)
      .arg(functionOid)
      .arg(line);
}

QString TPostgreQueryLibrary::GetDropBreakpointSQL(int session, qint64 functionOid, int line) const {
  return QStringLiteral("SELECT * FROM pldbg_drop_breakpoint(%1,%2,%3)")
      .arg(session)
      .arg(functionOid)
      .arg(line);
}

QString TPostgreQueryLibrary::GetAbortTargetSQL(int session) const {
  return QStringLiteral("SELECT * FROM pldbg_abort_target(%1)").arg(session);
}

QString TPostgreQueryLibrary::GetBreakpointsSQL(int session) const {
  return QStringLiteral("SELECT * FROM pldbg_get_breakpoints(%1)").arg(session);
}

QString TPostgreQueryLibrary::GetVariablesSQL(int session) const {
  // format_type turns the type's oid into a readable name; with NULL as the modifier the length is
  // left out, so a varchar(20) variable shows as character varying.
  return QStringLiteral(
             "SELECT name, varClass, value, pg_catalog.format_type( dtype, NULL ) as dtype, isconst, "
             "linenumber FROM "
             "pldbg_get_variables(%1)")
      .arg(session);
}

QString TPostgreQueryLibrary::GetDepositValueSQL(int session, const QString& variableName,
                                                 const QString& value, int line) const {
  // Name and value are the user's text: literals, so a quote in them cannot end them early. The
  // server evaluates the value as an expression in the function's session ("1+1" would become 2,
  // a quote would be refused), so it travels as a literal of its own, the text exactly; the word
  // NULL, as the variables show a null, stays the keyword.
  const QString expression = value.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("NULL")
                                 : PgDebuggerStringConstant(value);
  // The value is quoted twice, once as the expression the server evaluates and once as the
  // argument that carries it: abc becomes E'abc' and travels as E'E''abc'''. An entry such as "
  // null " becomes the bare word NULL and is quoted once, as E'NULL'.
  return QStringLiteral("SELECT * FROM pldbg_deposit_value(%1,%2,%3,%4)")
      .arg(session)
      .arg(PgDebuggerStringConstant(variableName))
      .arg(line)
      .arg(PgDebuggerStringConstant(expression));
}

QString TPostgreQueryLibrary::FormatWatchSQL(const QString& watchTemplate, const QString& expression) const {
  // Only the template's own marker: the variables' values behind it may hold "%1" too.
  QString text = watchTemplate;
  // A template without the marker comes back unchanged and the expression is dropped.
  const qsizetype marker = text.indexOf(QLatin1String("%1"));
  if (marker >= 0) text.replace(marker, 2, expression);
  return text;
}

// ---------------------------------------------------------------------------------------------------
// TDebugCommand, TCommandPipe, TDebugEvent

void TDebugCommand::DoFinished(TPGQuery* query) {
  if (!OnFinish) return;
  TCommandFinishEventArgs args;
  // The query is a local of RunCommand and closes when the handler returns, so a handler must read
  // the rows it wants during the call and not keep the pointer.
  args.Query = query;
  args.Data = Data;
  OnFinish(args);
}

void TDebugCommand::DoError(const QString& message) {
  if (!OnFinish) return;
  TCommandFinishEventArgs args;
  args.IsError = true;
  args.ErrorMessage = message;
  args.Data = Data;
  OnFinish(args);
}

void TCommandPipe::Push(std::unique_ptr<TDebugCommand> command) {
  {
    std::lock_guard lock(FLock);
    FItems.push_back(std::move(command));
  }
  // Notified after the lock is released, so the woken thread does not run straight into a held
  // mutex.
  FEvent.notify_one();
}

std::unique_ptr<TDebugCommand> TCommandPipe::Pop() {
  std::unique_lock lock(FLock);
  // The condition is checked before waiting, so a command pushed earlier is taken at once. The
  // time limit lets the command loop look at the stop flag and the statement's end even when
  // nobody sends a command.
  if (!FEvent.wait_for(lock, std::chrono::milliseconds(100), [this] { return !FItems.empty(); }))
    return nullptr;
  std::unique_ptr<TDebugCommand> command = std::move(FItems.front());
  FItems.pop_front();
  return command;
}

int TCommandPipe::Count() const {
  std::lock_guard lock(FLock);
  return int(FItems.size());
}

void TDebugEvent::Set() {
  {
    std::lock_guard lock(FLock);
    FSet = true;
  }
  FCondition.notify_all();
}

void TDebugEvent::Reset() {
  std::lock_guard lock(FLock);
  FSet = false;
}

bool TDebugEvent::IsSet() const {
  std::lock_guard lock(FLock);
  return FSet;
}

bool TDebugEvent::WaitFor(int milliseconds) {
  std::unique_lock lock(FLock);
  // Returns at once when the flag is already set, and leaves it set: the waiting side calls Reset
  // when the event may come again.
  return FCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return FSet; });
}

// ---------------------------------------------------------------------------------------------------
// TCommandExecutionThread

TCommandExecutionThread::TCommandExecutionThread(TPGConnection* proxyConnection,
                                                 TPGConnection* targetConnection)
    : FProxyConnection(proxyConnection), FTargetConnection(targetConnection) {}

TCommandExecutionThread::~TCommandExecutionThread() {
  StopAndWait();
}

void TCommandExecutionThread::StopAndWait() {
  RequestStop();
  if (wait(QDeadlineTimer(2000))) return;
  // Still in a command: the proxy waits for a target that runs (a step over a long statement).
  // Cancelled, the target stops and the command returns.
  FTargetConnection->Interrupt();
  // The longer limit leaves EndStatement its own StopTimeoutMs. With the first wait, that is 2 +
  // 12 = 14 seconds before the sockets are shut.
  if (wait(QDeadlineTimer(StopTimeoutMs + 2000))) return;
  FProxyConnection->Abandon();
  FTargetConnection->Abandon();
  // No limit here: the thread uses this object's fields and both sessions, so returning earlier
  // would let them be destroyed under it.
  wait();
}

void TCommandExecutionThread::Start(qint64 functionOid, const QString& statement,
                                    const TPostgreQueryLibrary* library) {
  // The library is kept as a pointer and must outlive the run. All three fields are set before
  // start, because run reads them without a lock.
  FLibrary = library;
  FStatement = statement;
  FFunctionOid = functionOid;
  start();
}

void TCommandExecutionThread::AddCommand(std::unique_ptr<TDebugCommand> command) {
  FPipe.Push(std::move(command));
}

bool TCommandExecutionThread::IsRunning() const {
  // Turns false as soon as a stop is requested, while GetRunning stays true until the thread has
  // cleaned up.
  return FRunning.load() && !FStopEvent.IsSet();
}

QString TCommandExecutionThread::GetErrorMessage() const {
  std::lock_guard lock(FLock);
  return FErrorMessage;
}

void TCommandExecutionThread::SetErrorMessage(const QString& message, bool keepFirst) {
  std::lock_guard lock(FLock);
  // With keepFirst an earlier message stays, so errors that merely follow from the first one do
  // not hide it.
  if (!keepFirst || FErrorMessage.isEmpty()) FErrorMessage = message;
}

void TCommandExecutionThread::RequestStop() {
  FStopEvent.Set();
}

void TCommandExecutionThread::HandleNotice(const QString& message) {
  if (!message.contains(QLatin1String("PLDBGBREAK"))) return;
  static const QRegularExpression pattern(QStringLiteral("PLDBGBREAK:(\\d*)"));
  const QRegularExpressionMatch match = pattern.match(message);
  bool ok = false;
  // "PLDBGBREAK:1234" gives port 1234. "PLDBGBREAK:" still matches, with no digits, and the failed
  // conversion gives -1.
  const int port = match.hasMatch() ? match.captured(1).toInt(&ok) : -1;
  FBreakPort = ok ? port : -1;
  // Set after the port is stored, since Attach reads the port as soon as the command thread wakes.
  FBreakEvent.Set();
}

void TCommandExecutionThread::HandleStatementFinished(TDebugExecutionThread* thread) {
  SetErrorMessage(thread->GetErrorMessage(), true);
  // Runs in the statement thread. The session is closed before FStatementDone is set, and
  // EndStatement relies on that order when it decides to abort a statement that failed.
  FTargetConnection->Disconnect();
  FStatementDone.Set();
}

bool TCommandExecutionThread::WaitForStatementEnd(int milliseconds) {
  return FStatementDone.WaitFor(milliseconds);
}

void TCommandExecutionThread::ConnectAll() {
  // The handler is in place before the session opens, so no notice of the debugged statement can
  // find it empty.
  FTargetConnection->OnNotice = [this](const QString& message) { HandleNotice(message); };
  FTargetConnection->Connect();
  FProxyConnection->Connect();
}

int TCommandExecutionThread::Attach() {
  TPGQuery attach(FProxyConnection);
  attach.SetSQL(FLibrary->GetAttachToPortSQL(FBreakPort.load()));
  attach.Open();
  QString text;
  // The result needs no check: with no row or a null the text is empty, the conversion fails and
  // the exception below follows.
  attach.GetFieldText(0, text);
  bool ok = false;
  const int session = text.toInt(&ok);
  if (!ok) throw EDebuggerError(QStringLiteral("The debugger could not attach to the function: no session"));
  return session;
}

void TCommandExecutionThread::RunCommand(TDebugCommand& command) {
  TPGQuery query(FProxyConnection);
  query.SetSQL(command.SQL);
  try {
    // Blocks until the server answers, which for a step or continue means until the target stops
    // again or ends. An error goes to the command's handler and not to the loop, so the next
    // command is still served.
    query.Open();
    command.DoFinished(&query);
  } catch (const Exception& e) {
    command.DoError(e.Message());
  }
  query.Close();
}

void TCommandExecutionThread::EndStatement() {
  // There is no statement thread when arming the function failed, and so nothing to end.
  if (!FExecutionThread) return;
  if (FExecutionThread->IsDone() && FSessionHandle >= 0 && !FExecutionThread->GetErrorMessage().isEmpty() &&
      FStatementDone.WaitFor(StopTimeoutMs)) {
    // The statement failed here, perhaps only because its session was lost: on the server the
    // function may still wait at its breakpoint for our proxy, holding its transaction. Our side
    // of its session is closed by now, so a function that really ended has left with it; the
    // abort ends one still paused.
    const int session = std::exchange(FSessionHandle, -1);
    try {
      TPGQuery abort(FProxyConnection);
      abort.SetSQL(FLibrary->GetAbortTargetSQL(session));
      abort.Open();
    } catch (const Exception& e) {
      Log(e.Message());
    }
  }
  QDeadlineTimer deadline(StopTimeoutMs);
  // Already expired, so the first pass that reaches the cancel sends it at once; later ones follow
  // about a second apart.
  QDeadlineTimer nextCancel(0);
  // The proxy session was lost while attached: the target waits for a new proxy, deaf to cancel
  // and terminate requests, so it ends only through a fresh session attached to it.
  bool reattach = false;
  // Each pass takes one step. An attached target is aborted; an unanswered break notice is
  // attached to, and the next pass aborts it; otherwise the target is cancelled and given 50 ms.
  // The deadline is looked at between steps and does not cut short a call in progress.
  while (!FExecutionThread->IsDone() && !deadline.hasExpired()) {
    try {
      if (FSessionHandle >= 0) {
        // Paused (or about to pause) under our proxy: the server ends the statement.
        const int session = FSessionHandle;
        FSessionHandle = -1;
        TPGQuery abort(FProxyConnection);
        abort.SetSQL(FLibrary->GetAbortTargetSQL(session));
        abort.Open();
        continue;
      }
      if (FBreakEvent.IsSet() || reattach) {
        // A target waiting for a proxy ignores a cancel; it ends only through an attached proxy.
        FBreakEvent.Reset();
        if (!FProxyConnection->IsUsable()) {
          FProxyConnection->Disconnect();
          FProxyConnection->Connect();
        }
        // After a lost proxy this uses the port of the last break notice again, through the new
        // session.
        FSessionHandle = Attach();
        reattach = false;
        continue;
      }
    } catch (const Exception& e) {
      // A failure does not leave the loop: it goes on to the cancel and the short wait, which also
      // keep repeated failures from spinning.
      Log(e.Message());
      FSessionHandle = -1;
      if (!FProxyConnection->IsUsable()) reattach = true;
    }
    if (nextCancel.hasExpired()) {
      FTargetConnection->Interrupt();
      nextCancel.setRemainingTime(1000);
    }
    FExecutionThread->wait(QDeadlineTimer(50));
  }
  if (!FExecutionThread->IsDone()) {
    // Stored before the sockets are shut, because the error that this causes in the statement
    // thread would otherwise be the first message and be kept.
    SetErrorMessage(
        QStringLiteral("The debugged statement did not end when asked to; its session was closed"), true);
    FTargetConnection->Abandon();
  }
}

void TCommandExecutionThread::run() {
  try {
    ConnectAll();
  } catch (const Exception& e) {
    // Without the sessions nothing runs; the debugger hears of it like of any end.
    SetErrorMessage(e.Message(), true);
    // The target connects first, so it may be open when the proxy's connect has failed.
    FTargetConnection->Disconnect();
    if (OnFinished) OnFinished(this);
    return;
  }
  try {
    // Arming belongs to the session, so it runs on the target and before the statement that calls
    // the function.
    TPGQuery arm(FTargetConnection);
    arm.SetSQL(FLibrary->GetOidDebugSQL(FFunctionOid));
    try {
      arm.ExecSQL();
    } catch (const EZSQLException& e) {
      // An undefined function: the database lacks the debugger's extension.
      if (e.GetSQLState() != QLatin1String("42883")) throw;
      throw EDebuggerError(sPgDebuggerNotInstalled.arg(FTargetConnection->GetConnection()->GetDatabase()));
    }
    FStatementQuery = std::make_unique<TPGQuery>(FTargetConnection);
    FStatementQuery->SetSQL(FStatement);
    FExecutionThread = std::make_unique<TDebugExecutionThread>(
        FStatementQuery.get(), [this](TDebugExecutionThread* thread) { HandleStatementFinished(thread); });
    while (!FExecutionThread->IsDone() && !FStopEvent.IsSet()) {
      // The 100 ms limit lets the loop notice a stop, or a statement that ended without reaching a
      // breakpoint.
      if (!FBreakEvent.WaitFor(100)) continue;
      FBreakEvent.Reset();
      const int session = Attach();
      // Stored before the callbacks run, so that EndStatement can abort the target even if one of
      // them throws.
      FSessionHandle = session;
      if (FExecutionThread->IsDone()) break;
      if (OnAttached) OnAttached(this, session);
      if (OnStarted) OnStarted(this);
      // Set after both callbacks, so IsRunning is still false inside them.
      FRunning = true;
      while (!FStopEvent.IsSet() && !FExecutionThread->IsDone()) {
        std::unique_ptr<TDebugCommand> command = FPipe.Pop();
        if (command) RunCommand(*command);
      }
      break;
    }
  } catch (const Exception& e) {
    // The statement's own error, when there is one, tells the user more.
    SetErrorMessage(e.Message(), true);
  }
  try {
    // Reached after a normal end, a stop and an error alike, so the cleanup below does not start
    // with a statement nobody has tried to end.
    EndStatement();
  } catch (const Exception& e) {
    Log(e.Message());
  }
  FProxyConnection->Disconnect();
  // Destroying the thread object waits for the statement thread, which uses FStatementQuery and
  // the target session; both may go only after it.
  FExecutionThread.reset();
  FStatementQuery.reset();
  FTargetConnection->Disconnect();
  FRunning = false;
  // Called from the thread that is ending but has not ended, so a handler must not destroy this
  // object or wait for it.
  if (OnFinished) OnFinished(this);
}
