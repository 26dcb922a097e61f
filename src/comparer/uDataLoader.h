#pragma once
// The data loader: a dumper decorator that executes every statement its inner dumper makes on a
// connection, besides handing it outwards as usual (to a script writer, for example). When the
// loader wraps a script writer, each statement is executed here before the writer writes it: a
// statement whose error leaves the loader never reaches the script, and the script then ends with
// the writer's error note instead of a COMMIT. A statement that an OnError handler skips is
// still written (the handler and the error count say that it failed).
//
// Transactions follow the transaction controller: a transaction starts where it says one must
// begin, a commit follows the statement after which it says one is due, and a block left open
// when the inner dumper has finished gets a final commit. That final commit comes after a wrapped
// script writer has written its own closing COMMIT; when it fails, the error still leaves the
// loader and fails the run.
//
// A statement the server rejects (a database error) is never passed over in silence; what the run
// sees:
//   - GetErrorCount counts it (an error of the run), GetLastError keeps the server's message;
//   - without an OnError handler the loader raises EDataLoaderError naming the statement and
//     the server's message;
//   - with a handler, the connection's after-error hook runs first (PostgreSQL ends its broken
//     transaction there); when the hook raises (the open block was rolled back, not committed),
//     the loader raises EDataLoaderError with the statement, the server's message and the
//     hook's message; otherwise the handler gets the statement and the message and may set
//     abort, which stops the dump before the next record;
//   - whenever an error leaves the loader, a transaction the loader opened is rolled back, so no
//     later COMMIT passes the failed block off as done.
// A statement that fails because the connection is gone (SQLSTATE class 08, or the server ending
// the session) raises ELostConnection naming the statement at once, whatever a handler would
// answer: every further row would fail the same way. A cancelled statement, a connection found
// dead before a statement and every other error go on to the caller as they are.
//
// Threads: a loader and its connection are used by one thread at a time.
//
// Usage:
//   TInsertDataDumper dumper(generator);
//   TBlockTransactionController blocks(1000);
//   TDataLoader loader(&dumper, &blocks, connection);
//   loader.SetOnError([](TDataLoader*, const QString& sql, bool& abort, const QString& message) {...});
//   loader.Dump(&source, quotedTableName);

#include "DBACoreHost.h"
#include "uDataDumper.h"
#include "uException.h"

#include <QString>

#include <functional>

VG_DECLARE_EXCEPTION(EDataLoaderError, Exception);

class TDataLoader;

// (sender, statement text, var abort, error message)
using TDataLoaderErrorEvent =
    std::function<void(TDataLoader* sender, const QString& statement, bool& abort, const QString& message)>;
// (sender, statement text, rows the statement touched: the driver's count, -1 when it gives none)
using TDataLoaderExecutedEvent =
    std::function<void(TDataLoader* sender, const QString& statement, qint64 rowsAffected)>;

class IDataLoader {
 public:
  virtual ~IDataLoader() = default;
  virtual TDataLoaderErrorEvent GetOnError() const = 0;
  virtual void SetOnError(const TDataLoaderErrorEvent& value) = 0;
};

class TDataLoader : public TDataDumperDecorator, public IDataLoader {
  VG_CLASS(TDataLoader, TDataDumperDecorator)
 public:
  // The dumper and the connection are required and not owned; the controller is not owned (the
  // shared plain one, which never begins or commits, when null).
  TDataLoader(TAbstractDataDumper* inner, TTransactionController* controller, TEngConnection* connection);
  ~TDataLoader() override;

  // Runs the inner dumper, executing each of its statements; then commits an open block. Errors
  // go on to the caller after a transaction the loader opened is rolled back.
  void Dump(TExtractSource* source, const QString& tableName) override;

  TDataLoaderErrorEvent GetOnError() const override { return FOnError; }
  void SetOnError(const TDataLoaderErrorEvent& value) override { FOnError = value; }
  // After each statement the server accepted.
  TDataLoaderExecutedEvent OnExecuted;

  TEngConnection* GetConnection() const { return FConnection; }
  TTransactionController* GetTransactionController() const { return FController; }
  // Executes one statement with its parameters bound (a value that no literal can carry), as a
  // statement of the inner dumper is executed: in the current block, its error to OnError. It
  // does not reach a wrapped script writer.
  void ExecuteBound(const QString& statement, const TParams& params);
  // Executes one statement that carries the work of `rows` statements of the current block (a
  // multi-row statement), its parameters bound, as those statements would run: the block begins
  // before it, counts all of them, and commits after it when they end it. The caller keeps a
  // batch inside the block (RoomInBlock). With expectedRows 0 or more a savepoint
  // (SetSavepointStatements) is held across the statement, which must touch exactly that many
  // rows; without, no savepoint is set (the server undoes a refused statement whole).
  // Answers true when the server took the batch. Answers false, with nothing of the batch left
  // in the block and no error counted, when the server refused it or it touched another number
  // of rows: the caller then runs its rows one by one (ExecuteBound), so each row's own error or
  // count reaches OnError and OnExecuted. A lost connection raises ELostConnection, a
  // transaction the server rolled back EDataLoaderError, as for one statement; a cancelled
  // batch raises EQueryCancel.
  bool ExecuteBatch(const QString& statement, const TParams& params, int rows, qint64 expectedRows = -1);
  // The statements the current block takes before its commit is due (at most limit).
  int RoomInBlock(int limit) const;
  // The statements that set, roll back to and release the savepoint of a guarded batch, in the
  // target's dialect.
  void SetSavepointStatements(const QString& set, const QString& rollbackTo, const QString& release) {
    FSavepoint = set;
    FRollbackToSavepoint = rollbackTo;
    FReleaseSavepoint = release;
  }
  // For a caller that runs its statements by ExecuteBound and ExecuteBatch instead of Dump: commits
  // a block left open, and rolls back a transaction of the loader on the way out of an error.
  void CommitOpenBlock();
  void RollbackOpenBlock() { RollbackOwnTransaction(); }
  // Set by an error handler; stops the dump before the next record.
  bool GetAbort() const { return FAbort; }
  // Statements executed since the last transaction start (failed ones included).
  int GetStatementCounter() const { return FCounter; }
  // Statements the server rejected during the loader's life, and the last one's message.
  int GetErrorCount() const { return FErrorCount; }
  QString GetLastError() const { return FLastError; }

 protected:
  void HandleProgress(const QString& tableName, int recordNo, int recordCount, bool& stop) override;
  void HandleOutput(const QString& text) override;

 private:
  void Execute(const QString& statement, const TParams* params = nullptr);
  void BeginIfDue();
  bool RunBatch(const QString& statement, const TParams& params, int rows, qint64 expectedRows);
  // A statement of the loader's own (a savepoint's); a lost connection raises ELostConnection.
  void ExecuteOwn(const QString& statement);
  // transactionLost: the server rolled back the whole open transaction, so no answer may go on.
  void StatementFailed(const QString& statement, const QString& message, bool transactionLost);
  void Commit();
  void RollbackOwnTransaction();

  TEngConnection* FConnection;
  TTransactionController* FController;
  bool FAbort = false;
  int FCounter = 0;
  // A transaction this loader started is open.
  bool FTransactionOpen = false;
  int FErrorCount = 0;
  QString FLastError;
  TDataLoaderErrorEvent FOnError;
  QString FSavepoint;
  QString FRollbackToSavepoint;
  QString FReleaseSavepoint;
};
