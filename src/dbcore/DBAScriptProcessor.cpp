#include "DBAScriptProcessor.h"

#include "StringProcs.h"
#include "uCatalogText.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <exception>

namespace {

std::atomic<TSQLWaitCursorHook> gWaitCursorHook{nullptr};

quint32 TickCount() {
  using namespace std::chrono;
  return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The SQL-wait cursor while it lives; only the main thread touches the cursor.
class TWaitCursor {
 public:
  TWaitCursor() {
    const QCoreApplication* app = QCoreApplication::instance();
    FHook = app && QThread::currentThread() == app->thread() ? gWaitCursorHook.load() : nullptr;
    if (FHook) FHook(true);
  }
  ~TWaitCursor() { Release(); }
  void Release() {
    if (FHook) FHook(false);
    FHook = nullptr;
  }

 private:
  TSQLWaitCursorHook FHook;
};

// Runs the step; its error is kept when none is kept yet, so that the first error of a run is the
// one that propagates and every later step still runs.
template <typename Step>
void RunStep(std::exception_ptr& failure, Step step) {
  try {
    step();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

// A statement as an error message shows it: its first line, at most 200 characters.
QString ShortStatementText(const QString& sql) {
  constexpr int kMaxLength = 200;
  const QString text = sql.trimmed();
  const qsizetype lineEnd = text.indexOf(u'\n');
  if (lineEnd < 0) return TruncateText(text, kMaxLength, true);
  return AddEllipsis(TruncateText(text.left(lineEnd).trimmed(), kMaxLength - 3, false));
}

}  // namespace

void SetSQLWaitCursorHook(TSQLWaitCursorHook hook) {
  gWaitCursorHook.store(hook);
}

TDBAScriptProcessor::TDBAScriptProcessor(bool showServerOutput, TDBAStatementParserClass parserClass,
                                         TEngBatchClass batchClass)
    : ShowServerOutput(showServerOutput) {
  VG_ASSERT(parserClass && batchClass, "DBAScriptProcessor: parser and batch classes are required");
  FParser.reset(parserClass.Create(nullptr));
  FBatch.reset(batchClass.Create(nullptr));
  FBatch->OnStatement = [this](TEngBatch*, int index, const QString&) { HandleBatchStatement(index); };
  FBatch->OnError = [this](TEngBatch*, int index, const QString& sql, const Exception& error) {
    HandleBatchError(index, sql, error);
  };
  FBatch->AbortOnError = false;
}

TDBAScriptProcessor::~TDBAScriptProcessor() {
  FParser.reset();
  FBatch.reset();
  ReleaseConnection();
}

// --- Connection --------------------------------------------------------------------------------

void TDBAScriptProcessor::ReleaseConnection() {
  if (FBatch) FBatch->SetConnection(nullptr);
  if (FParser) FParser->SetConnection(nullptr);
  if (FConnection && FShared)
    FConnection->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TDBAScriptProcessor::ConnectionDestroyed>(this));
  FConnection = nullptr;
  FOwnedConnection.reset();
}

void TDBAScriptProcessor::ConnectionDestroyed(TObject*) {
  // A shared connection freed by its owner is forgotten (the batch lets go of it by itself).
  FConnection = nullptr;
  if (FParser) FParser->SetConnection(nullptr);
}

void TDBAScriptProcessor::SetConnection(TEngConnection* connection, bool shared) {
  ReleaseConnection();
  FShared = shared;
  if (!connection) return;
  if (shared) {
    FConnection = connection;
    FConnection->GetNotifier()->Subscribe(
        TNotifyEvent::Bind<&TDBAScriptProcessor::ConnectionDestroyed>(this));
  } else {
    FOwnedConnection = connection->Clone();
    FConnection = FOwnedConnection.get();
    TryPrepare();
  }
  FBatch->SetConnection(FConnection);
  FParser->SetConnection(FConnection);
}

bool TDBAScriptProcessor::IsConnected() {
  return FConnection && FConnection->GetConnected();
}

void TDBAScriptProcessor::Prepare() {
  try {
    if (!IsConnected()) FConnection->Connect();
    EnableServerOutput();
  } catch (...) {
    try {
      Finish();
    } catch (...) {
      // The error that stopped the preparation is the one to report.
    }
    throw;
  }
}

void TDBAScriptProcessor::Finish() {
  if (!FShared && FConnection) FConnection->Disconnect();
}

void TDBAScriptProcessor::TryPrepare() {
  try {
    Prepare();
  } catch (...) {
    PrepareFailed();
    throw;
  }
}

// --- Running -----------------------------------------------------------------------------------

void TDBAScriptProcessor::SetAbortOnError(bool value) {
  if (value == FAbortOnError) return;
  FAbortOnError = value;
  FBatch->AbortOnError = value;
}

void TDBAScriptProcessor::Execute(const TWideStrings& lines) {
  RunScript(lines.GetTextStr());
}

void TDBAScriptProcessor::ExecuteText(const QString& text) {
  RunScript(text);
}

void TDBAScriptProcessor::Abort() {
  if (!FRunning.load()) return;
  FAbortRequested = true;
  if (!FBatchRunning.load()) return;
  try {
    FBatch->Cancel();
  } catch (const Exception&) {
    // The statement then runs to its end; the request still stops the run after it.
  }
}

void TDBAScriptProcessor::RunScript(const QString& script) {
  FRolledBack = false;
  FAborted = false;
  FLostAtStatement = 0;
  FAbortRequested = false;
  FRunning = true;
  struct TRunning {
    std::atomic<bool>& Flag;
    ~TRunning() { Flag = false; }
  } running{FRunning};
  if (!FConnection) throw EInvalidConnectionState(sConnectionNotEstablished);
  if (FAbortOnError && RollbackOnError) FConnection->SetExplicitTransactions(true);
  TryPrepare();
  if (!IsConnected()) return;
  TWaitCursor cursor;
  const quint32 start = TickCount();
  std::exception_ptr failure;
  RunStep(failure, [&] {
    EnableServerOutput();
    ExecuteStatements(script);
  });
  FElapsedTime = TickCount() - start;
  // A dead session has no output to switch off.
  if (FLostAtStatement == 0) RunStep(failure, [this] { DisableServerOutput(); });
  cursor.Release();
  RunStep(failure, [this] { Finish(); });
  if (failure) std::rethrow_exception(failure);
}

void TDBAScriptProcessor::ExecuteStatements(const QString& script) {
  FErrorCount = 0;
  FBatch->SetSQL(script);
  TEngConnection* connection = FBatch->GetConnection();
  VG_ASSERT(connection, "DBAScriptProcessor: batch without connection");
  if (StartTransactionBeforeExecute && !connection->InTransaction()) connection->StartTransaction();
  FInTransactionBefore = FInTransactionAfter = connection->InTransaction();
  std::exception_ptr failure;
  {
    // No reconnect in the middle of a script: what follows would run on a new session, outside
    // the transaction that the statements before it ran in. The run stops at the loss instead.
    const TEngConnection::TConnectionLostEvent owners = connection->OnConnectionLost;
    connection->OnConnectionLost = [](TEngConnection*, bool& reconnect) { reconnect = false; };
    FBatch->SetCancelled(false);
    FBatchRunning = true;
    RunStep(failure, [this] { FBatch->ExecuteScript(); });
    FBatchRunning = false;
    FBatch->AbortOnError = FAbortOnError;
    connection->OnConnectionLost = owners;
  }
  FAborted = failure && FAbortRequested.load();
  if (FLostAtStatement > 0) {
    // The server ended the session, and with it any open transaction: nothing of it was
    // committed, though the statements before the loss were reported as run. There is nothing
    // left to commit or roll back.
    if (OnError) {
      const QString message =
          FInTransactionBefore
              ? QStringLiteral("The connection to the server was lost at statement %1: the server rolled back the "
                               "open transaction, so the statements run since the last commit were not committed.")
              : QStringLiteral("The connection to the server was lost at statement %1.");
      const int index = FLostAtStatement - 1;
      OnError(FParser.get(), index < FParser->GetCount() ? FParser->GetStatement(index) : nullptr,
              message.arg(FLostAtStatement));
    }
  } else if (connection->InTransaction()) {
    // A run the batch broke off failed too, whether or not its statement was in the parser's list.
    if (RollbackOnError && (FErrorCount > 0 || failure)) {
      RunStep(failure, [this, connection] {
        connection->Rollback();
        FRolledBack = true;
      });
    } else {
      try {
        connection->Commit();
      } catch (...) {
        // A run that stopped at a failing statement raises that statement's error; the refused
        // commit (the server dropped what ran before it) must still reach the user.
        if (failure && OnError) {
          try {
            throw;
          } catch (const Exception& error) {
            OnError(FParser.get(), nullptr, error.Message());
          } catch (...) {
          }
        }
        if (!failure) failure = std::current_exception();
        // A transaction that could not be committed is not left open for a later commit.
        RunStep(failure, [connection] {
          if (connection->InTransaction()) connection->Rollback();
        });
      }
    }
  }
  if (FAborted) throw EAbort(QStringLiteral("The script run was aborted"));
  if (failure) std::rethrow_exception(failure);
}

void TDBAScriptProcessor::HandleBatchStatement(int index) {
  FInTransactionBefore = FInTransactionAfter;
  if (FLostAtStatement == 0) FInTransactionAfter = FBatch->GetConnection()->InTransaction();
  if (index >= 0 && index < FParser->GetCount() && OnStatement)
    OnStatement(FParser.get(), FParser->GetStatement(index));
  // An abort stops the run here, after the statement that ran (or was cancelled): it fires before
  // the statement's error, so a cancelled statement is not counted as failing.
  if (FAbortRequested.load()) {
    FBatch->AbortOnError = true;
    throw EAbort(QStringLiteral("The script run was aborted"));
  }
}

void TDBAScriptProcessor::HandleBatchError(int index, const QString& sql, const Exception& error) {
  // Every failure counts, whether or not the parser's list holds the statement: a run with an
  // error must never pass for clean and be committed where it was to be rolled back.
  ++FErrorCount;
  // A failure may be the server ending the session: nothing after it can run in the same
  // session, so the run stops here whatever AbortOnError says.
  if (FLostAtStatement == 0 && !FBatch->GetConnection()->IsAlive()) {
    FLostAtStatement = index + 1;
    FBatch->AbortOnError = true;
  }
  if (!OnError) return;
  if (index >= 0 && index < FParser->GetCount()) {
    OnError(FParser.get(), FParser->GetStatement(index), error.Message());
    return;
  }
  // Without a statement of the list, the message itself says which statement failed.
  QString message = error.Message();
  if (!sql.isEmpty())
    message += QStringLiteral("\nStatement %1: %2").arg(index + 1).arg(ShortStatementText(sql));
  OnError(FParser.get(), nullptr, message);
}

void TDBAScriptProcessor::GetElapsedTimeText(QString& text) const {
  text = FormatElapsedTime(FElapsedTime);
}

// --- Server output -----------------------------------------------------------------------------

IServerOutput* TDBAScriptProcessor::ServerOutput() const {
  return dynamic_cast<IServerOutput*>(FConnection);
}

void TDBAScriptProcessor::EnableServerOutput() {
  if (IServerOutput* output = ServerOutput(); output && ShowServerOutput) output->SetEnabled(true);
}

void TDBAScriptProcessor::DisableServerOutput() {
  if (IServerOutput* output = ServerOutput()) output->SetEnabled(false);
}

void TDBAScriptProcessor::GetServerOutputLines(QStringList& lines) {
  IServerOutput* output = ServerOutput();
  if (!output || !output->HasLines()) return;
  output->GetLines(lines);
  output->Clear();
}

void TDBAScriptProcessor::GetServerOutputName(QString& text) {
  text.clear();
  if (IServerOutput* output = ServerOutput()) output->GetOutputName(text);
}
