#include "uDataLoader.h"

#include "uODBC.h"

#include <algorithm>

namespace {

// SQLSTATE class 40 (a deadlock, a lock timeout, a serialization failure): the server rolled back
// the whole unit of work, not only the statement, so the rows the open block had written are gone.
bool RolledBackTheTransaction(const EDatabaseError& error) {
  const auto* odbc = dynamic_cast<const EODBCError*>(&error);
  return odbc && odbc->GetSQLState().startsWith(QStringLiteral("40"));
}

// SQLSTATE class 08 (a connection exception: the server went away, the link broke) or the
// server's own word that it ended the session (PostgreSQL's 57P01 to 57P03): every further
// statement would fail the same way, so no answer may go on to the next row.
bool LostTheConnection(const EDatabaseError& error) {
  const auto* odbc = dynamic_cast<const EODBCError*>(&error);
  if (!odbc) return false;
  const QString& state = odbc->GetSQLState();
  return state.startsWith(QStringLiteral("08")) || state.startsWith(QStringLiteral("57P0"));
}

QString StatementErrorText(const QString& message, const QString& statement) {
  return QStringLiteral("%1\r\nStatement:\r\n%2").arg(message, statement);
}

const QString kLostPrefix = QStringLiteral("The connection to the target was lost: ");

// A batch's statement as a message shows it: its beginning, where it carries thousands of rows.
QString BatchText(const QString& statement) {
  constexpr qsizetype kShown = 1000;
  return statement.size() <= kShown ? statement : statement.left(kShown) + QStringLiteral(" ...");
}

}  // namespace

TDataLoader::TDataLoader(TAbstractDataDumper* inner, TTransactionController* controller,
                         TEngConnection* connection)
    : TDataDumperDecorator(inner),
      FConnection(connection),
      FController(controller ? controller : DefaultTransactionController()) {
  VG_ASSERT(connection, "The data loader needs a connection");
}

TDataLoader::~TDataLoader() = default;

void TDataLoader::Dump(TExtractSource* source, const QString& tableName) {
  FAbort = false;
  try {
    TDataDumperDecorator::Dump(source, tableName);
    // The last, incomplete block; a block that just ended was committed after its statement.
    if (FTransactionOpen && FCounter > 0) Commit();
  } catch (...) {
    RollbackOwnTransaction();
    throw;
  }
}

void TDataLoader::HandleProgress(const QString&, int, int, bool& stop) {
  if (FAbort) stop = true;
}

void TDataLoader::HandleOutput(const QString& text) {
  if (text.isEmpty()) return;
  if (FController->NeedsBegin(FCounter)) {
    FConnection->StartTransaction();
    FTransactionOpen = true;
  }
  Execute(text);
  ++FCounter;
  if (FController->NeedsCommit(FCounter)) Commit();
}

void TDataLoader::BeginIfDue() {
  // A batch that was undone leaves its block open with no statement counted yet.
  if (FController->NeedsBegin(FCounter) && !FTransactionOpen) {
    FConnection->StartTransaction();
    FTransactionOpen = true;
  }
}

void TDataLoader::ExecuteBound(const QString& statement, const TParams& params) {
  BeginIfDue();
  Execute(statement, &params);
  ++FCounter;
  if (FController->NeedsCommit(FCounter)) Commit();
}

void TDataLoader::Execute(const QString& statement, const TParams* params) {
  QString message;
  qint64 rows = -1;
  bool failed = false;
  bool transactionLost = false;
  try {
    if (params) {
      TOwned<TEngQuery> query = FConnection->CreateQuery();
      query->SetSQL(statement);
      query->Params().Assign(*params);
      rows = query->Execute();
    } else {
      rows = FConnection->ExecSQL(statement);
    }
  } catch (const EQueryCancel&) {
    // A cancelled statement stops the run: it is no rejected row to skip.
    throw;
  } catch (const EDatabaseError& error) {
    // A driver may word a broken link as another error (a bound statement's prepare says "no
    // connection to the server" under HY000); it knows the link is dead by then.
    if (LostTheConnection(error) || !FConnection->Ping()) {
      ++FErrorCount;
      FLastError = error.Message();
      FCounter = 0;
      throw ELostConnection(StatementErrorText(
          QStringLiteral("The connection to the target was lost: ") + error.Message(), statement));
    }
    message = error.Message();
    failed = true;
    transactionLost = FTransactionOpen && RolledBackTheTransaction(error);
  }
  if (failed) {
    StatementFailed(statement, message, transactionLost);
    return;
  }
  if (OnExecuted) OnExecuted(this, statement, rows);
}

int TDataLoader::RoomInBlock(int limit) const {
  for (int room = 1; room < limit; ++room)
    if (FController->NeedsCommit(FCounter + room)) return room;
  return std::max(limit, 1);
}

void TDataLoader::CommitOpenBlock() {
  if (FTransactionOpen && FCounter > 0) Commit();
}

void TDataLoader::ExecuteOwn(const QString& statement) {
  try {
    FConnection->ExecSQL(statement);
  } catch (const EQueryCancel&) {
    throw;
  } catch (const EDatabaseError& error) {
    if (!LostTheConnection(error)) throw;
    FCounter = 0;
    throw ELostConnection(StatementErrorText(
        QStringLiteral("The connection to the target was lost: ") + error.Message(), statement));
  }
}

bool TDataLoader::ExecuteBatch(const QString& statement, const TParams& params, int rows, qint64 expectedRows) {
  try {
    return RunBatch(statement, params, rows, expectedRows);
  } catch (const ELostConnection& lost) {
    // Found dead before the batch (its transaction or savepoint could not begin): the run's
    // message says so as for a statement that failed on the lost link.
    if (lost.Message().startsWith(kLostPrefix)) throw;
    ++FErrorCount;
    FLastError = lost.Message();
    FCounter = 0;
    throw ELostConnection(StatementErrorText(kLostPrefix + lost.Message(), BatchText(statement)));
  }
}

bool TDataLoader::RunBatch(const QString& statement, const TParams& params, int rows, qint64 expectedRows) {
  const bool guarded = !FSavepoint.isEmpty();
  const bool counted = expectedRows >= 0;
  VG_ASSERT(guarded || !counted, "A counted batch needs the savepoint statements");
  BeginIfDue();
  // A batch that needs no count is undone by the server when refused; a savepoint held across it
  // would meet drivers that emulate that undoing with savepoints of their own, and one set and let
  // go only to meet a dead link cost two round trips a batch: a dead link is found when the batch
  // fails (the driver's word or a ping).
  const bool held = guarded && counted;
  if (held) ExecuteOwn(FSavepoint);
  qint64 touched = -1;
  try {
    TOwned<TEngQuery> query = FConnection->CreateQuery();
    query->SetSQL(statement);
    query->Params().Assign(params);
    touched = query->Execute();
  } catch (const EQueryCancel&) {
    throw;
  } catch (const EDatabaseError& error) {
    // The driver may word a broken link as another error; it knows the link is dead by then, and
    // running the rows alone would only find the same.
    if (LostTheConnection(error) || !FConnection->Ping()) {
      ++FErrorCount;
      FLastError = error.Message();
      FCounter = 0;
      throw ELostConnection(StatementErrorText(kLostPrefix + error.Message(), BatchText(statement)));
    }
    if (FTransactionOpen && RolledBackTheTransaction(error)) {
      // The rows of the block before the batch are gone with it: no row may be reported written.
      ++FErrorCount;
      FLastError = error.Message();
      FCounter = 0;
      throw EDataLoaderError(StatementErrorText(
          error.Message() + QStringLiteral("\r\nThe server rolled back the transaction: the statements of "
                                           "this block before it were not stored."),
          BatchText(statement)));
    }
    // The server undid the refused statement alone (DB2 undoes a failed statement whole); its rows
    // are tried one by one.
    if (held) {
      ExecuteOwn(FRollbackToSavepoint);
      ExecuteOwn(FReleaseSavepoint);
    }
    return false;
  }
  if (held) {
    // A row found twice, or not at all: the batch is undone, and each row's own count says which.
    const bool miscounted = touched != expectedRows;
    if (miscounted) ExecuteOwn(FRollbackToSavepoint);
    ExecuteOwn(FReleaseSavepoint);
    if (miscounted) return false;
  }
  FCounter += rows;
  if (FController->NeedsCommit(FCounter)) Commit();
  return true;
}

void TDataLoader::StatementFailed(const QString& statement, const QString& message, bool transactionLost) {
  ++FErrorCount;
  FLastError = message;
  if (transactionLost) {
    // Skipping this row would report the block's earlier rows as written: no answer can save them.
    FCounter = 0;
    throw EDataLoaderError(StatementErrorText(
        message + QStringLiteral("\r\nThe server rolled back the transaction: the statements of this block "
                                 "before it were not stored."),
        statement));
  }
  if (!FOnError) {
    FCounter = 0;
    throw EDataLoaderError(StatementErrorText(message, statement));
  }
  try {
    FConnection->CommitPendingChanges();
  } catch (const Exception& hookError) {
    FCounter = 0;
    throw EDataLoaderError(
        StatementErrorText(message + QStringLiteral("\r\n") + hookError.Message(), statement));
  }
  try {
    FOnError(this, statement, FAbort, message);
  } catch (...) {
    FCounter = 0;
    throw;
  }
}

void TDataLoader::Commit() {
  FConnection->Commit();
  FTransactionOpen = false;
  FCounter = 0;
}

void TDataLoader::RollbackOwnTransaction() {
  FCounter = 0;
  if (!FTransactionOpen) return;
  FTransactionOpen = false;
  try {
    if (FConnection->InTransaction()) FConnection->Rollback();
  } catch (...) {
    // The error on its way out says what failed; a failed rollback must not hide it.
  }
}
