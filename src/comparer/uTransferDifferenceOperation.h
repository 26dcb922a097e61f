#pragma once
// The synchronization run: for every compared pair, in list order, the selected differences become
// DELETE, UPDATE and INSERT statements that go to the synchronization script, to the target
// connection, or to both. Around them the operation runs the user's scripts (before and after the
// whole run, before and after each table), writes the run log of the synchronization, reports
// progress and asks its owner what to do about each statement the target rejects.
//
// Contract:
// - The pairs are taken in the order given; the caller sorts them by foreign-key dependencies when
//   referenced tables must come first. Every pair must have a storage in the map.
// - A statement the target rejects is logged (statement cut to 200 characters, the server's
//   message) and the owner answers skip row (nothing), skip table or abort. Whatever the answer,
//   the run's result is "with errors": Succeeded() is false after such a run. A failing user script
//   makes it false too, and so does a cancel.
// - An exception during the synchronization (writing the script, reading a row set, a target that
//   lost a whole block to a rejected statement) is logged as a run error entry, still runs the
//   current pair's after-each-table script, the after-transfer script and logs the "completed"
//   line; then Succeeded() is false and the exception goes on to the caller. The log never reads
//   as a clean run when the run failed, and the script then ends with an error comment saying
//   that it is incomplete.
// - A run that stops before its end (a cancel, an abort or skip-table answer, a failing script
//   answered with abort, an exception) ends its script with an error comment and its log with a
//   line naming the tables it did not synchronize whole; PairsLeft() answers them.
// - The script is written as "<name>.incomplete" and takes its name when closed: a run killed on
//   the way leaves the earlier script of that name as it was. Devices and links are written in place.
// - Log lines end in CRLF (once or twice) and are written as UTF-8, so names outside Latin-1 stay
//   readable; the script is UTF-8 without a byte-order mark. Nothing is logged without a log device.
// - A row that cannot be synchronized as it is (a value no DB2 literal can carry, on the script;
//   a value DB2 cannot hold) is logged as a row error naming the pair's target, the key and the
//   column, gets an error comment in the script, and makes the run's result "with errors"; the
//   run goes on with the next row. On the target such a long value is bound as a parameter.
// - A lost target connection (the loader's ELostConnection) ends the run at once with that one
//   error, whatever the owner would answer for a rejected statement.
// - A direct DELETE that touches no row (the target changed after the comparison) is logged as a
//   warning; a direct UPDATE that touches none is a row error of the run (its values were written
//   nowhere).
// - Rows whose inclusion column is false produce no statement (NULL counts as included) but are
//   counted in the progress.
//
// Threads: Execute may run on a worker thread; OnProgress is raised on the GUI thread (waiting for
// it), the other events on the thread of Execute. Cancel only sets a flag polled between
// statements.
//
// Usage:
//   TTransferDifferenceOperation op(pairs, "Product 1.0", &logFile, connection, "sync.sql", true, true,
//                                   TDB2ExtractImp::ClassRef(), &storages);
//   op.SetOnTransferError([](auto*, const QString&, bool& skipTable, bool& abort) {
//     AnswerTransferError(TBehaviourOnTransferError::boteSkipTable, skipTable, abort); });
//   op.Execute();
//   if (!op.Succeeded()) ...

#include "ExtractImp.h"
#include "uCoreOperation.h"
#include "uDataComparerTypes.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QFile;
class QIODevice;
class TDataComparisonPair;
class TDataRepository;
class TDifferencesStorage;
class TEngConnection;
class TPairToDifferencesStorageMap;
class TDataDifferenceTransferrer;
class TPropertySuite;
class TTransferDifferenceOperation;

// (sender, the server's message, var skip table, var abort); both answers start false.
using TTransferErrorEvent = std::function<void(TTransferDifferenceOperation* sender, const QString& message,
                                               bool& skipTable, bool& abort)>;
// (sender, the error message, var abort); the answer starts false.
using TTransferScriptErrorEvent =
    std::function<void(TTransferDifferenceOperation* sender, const QString& message, bool& abort)>;
// (sender, the row's message naming table, key, column and reason): a row that failed and was left
// as the target had it.
using TTransferRowErrorEvent =
    std::function<void(TTransferDifferenceOperation* sender, const QString& message)>;
// (sender, pair, rows processed in the pair, rows in the pair).
using TRecordTransferredEvent = std::function<void(TTransferDifferenceOperation* sender,
                                                   TDataComparisonPair* pair, int processed, int count)>;
using TTransferNotifyEvent = std::function<void(TTransferDifferenceOperation* sender)>;

// The answers of the error option: skip row answers neither, skip table skips the table, abort
// aborts.
void AnswerTransferError(TBehaviourOnTransferError behaviour, bool& skipTable, bool& abort);

// The log entry of a statement the target rejected: "Statement execution error: " CRLF
// "  Statement: " CRLF, the statement cut to 200 characters ("..." when cut) with every line
// indented by four blanks, CRLF, "  Error message:" CRLF, the message indented likewise, two CRLF.
QString StatementErrorLogText(const QString& statement, const QString& message);

// The log entry of an error that ends the run: "Synchronization error:" CRLF, the message with
// every line indented by four blanks, two CRLF.
QString RunErrorLogText(const QString& message);

// The log entry of a row the run could not synchronize (or write into the script): "Row error:"
// CRLF, the message with every line indented by four blanks, two CRLF.
QString RowErrorLogText(const QString& message);

// The script with every "%target_table%" (letters in any case) replaced by the name.
QString ReplaceTargetTableMacro(const QString& script, const QString& targetName);

class TTransferDifferenceOperation : public ICancellableOperation {
 public:
  // The pairs, the log device, the connection and the storages are not owned; the log device and
  // the connection may be null (no log; script only). The script file is replaced when written.
  // The statements' literals come from an extract implementation of the class, made for the
  // connection's server version (for none without a connection).
  TTransferDifferenceOperation(const std::vector<TDataComparisonPair*>& pairs, const QString& productText,
                               QIODevice* log, TEngConnection* connection, const QString& scriptFileName,
                               bool executeOnTarget, bool writeScript, TExtractImpClass extractImpClass,
                               TPairToDifferencesStorageMap* storages);
  ~TTransferDifferenceOperation() override;
  TTransferDifferenceOperation(const TTransferDifferenceOperation&) = delete;
  TTransferDifferenceOperation& operator=(const TTransferDifferenceOperation&) = delete;

  void Execute() override;
  void Cancel() override { FStopped.store(true); }
  TOperationProgressEvent GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TOperationProgressEvent event) override { FOnProgress = std::move(event); }

  // False after a run in which a statement or a script failed, an exception passed, or a cancel came.
  bool Succeeded() const { return FSucceeded; }
  bool IsStopped() const { return FStopped.load(); }

  void SetOnTransferError(TTransferErrorEvent event) { FOnTransferError = std::move(event); }
  void SetOnScriptError(TTransferScriptErrorEvent event) { FOnScriptError = std::move(event); }
  // Raised after the row's error is logged; the run fails either way.
  void SetOnRowError(TTransferRowErrorEvent event) { FOnRowError = std::move(event); }
  void SetOnRecordTransferred(TRecordTransferredEvent event) { FOnRecordTransferred = std::move(event); }
  void SetOnBeforeTransferScript(TTransferNotifyEvent event) { FOnBeforeTransferScript = std::move(event); }
  void SetOnAfterTransferScript(TTransferNotifyEvent event) { FOnAfterTransferScript = std::move(event); }

  void SetBeforeTransferScript(const QString& text) { FBeforeTransferScript = text; }
  void SetAfterTransferScript(const QString& text) { FAfterTransferScript = text; }
  void SetBeforeEachTableScript(const QString& text) { FBeforeEachTableScript = text; }
  void SetAfterEachTableScript(const QString& text) { FAfterEachTableScript = text; }

  TDataComparisonPair* GetCurrentPair() const { return FCurrentPair; }
  TPropertySuite* GetProgressValues() const { return FProgressValues.get(); }
  // After Execute: the target names of the pairs with differences the run did not write whole (the
  // one it stopped in, skipped tables, those it never reached); empty after a whole run.
  QStringList PairsLeft() const;

 private:
  // The transferrer's row event: counts and reports the row.
  void RecordHandler();
  // A statement the target rejected: logged, the run marked failed, the owner asked. Answers
  // whether the current pair's transfer ends (skip table or abort).
  bool StatementError(const QString& statement, const QString& message);
  // Before a statement kind starts on a non-empty set: its comment line in the script.
  void BeforeStatementKind(const QString& comment);
  void WriteLog(const QString& text);
  void WriteScript(const QString& text);
  void RunUserScript(const QString& text);
  void RunTableScript(const QString& logLine, const QString& text, const QString& targetObject);
  void TransferOnePair(TDataComparisonPair* pair, TDifferencesStorage* storage, const QString& targetObject);
  void Finish();
  // Closes the script and gives it its name; answers why it failed, empty when it did not.
  QString CloseScript();
  // An error ends the run: it is logged, then the run finishes as usual (the error goes on).
  void FailRun(const QString& message);
  // The script and the log of a run cut short say which tables it did not write whole.
  void NoteIncomplete(const QString& reason);
  // Counts a failure of the current pair (once a pair) and of a row, when one failed.
  void NoteFailure(bool row);
  // The log's last line of a run with errors, counting them ("Finished with errors: 1 pair and 3
  // rows failed."); empty for a run without.
  QString ErrorsLine() const;
  void ReportProgress(bool force);

  std::vector<TDataComparisonPair*> FPairs;
  QString FProductText;
  QIODevice* FLog;
  TEngConnection* FConnection;
  QString FScriptFileName;
  bool FExecuteOnTarget;
  bool FWriteScript;
  TPairToDifferencesStorageMap* FStorages;
  std::unique_ptr<TExtractImp> FExtractImp;
  std::unique_ptr<TDataDifferenceTransferrer> FTransferrer;

  TOperationProgressEvent FOnProgress;
  TTransferErrorEvent FOnTransferError;
  TTransferScriptErrorEvent FOnScriptError;
  TTransferRowErrorEvent FOnRowError;
  TRecordTransferredEvent FOnRecordTransferred;
  TTransferNotifyEvent FOnBeforeTransferScript;
  TTransferNotifyEvent FOnAfterTransferScript;

  QString FBeforeTransferScript;
  QString FAfterTransferScript;
  QString FBeforeEachTableScript;
  QString FAfterEachTableScript;

  TDataComparisonPair* FCurrentPair = nullptr;
  int FRowsProcessed = 0;
  int FRowsInPair = 0;
  bool FPairAborted = false;
  // What failed in the run: pairs (counted once each), rows, user scripts.
  bool FPairFailed = false;
  int FFailedPairs = 0;
  int FFailedRows = 0;
  int FFailedScripts = 0;
  // The pairs before this index were dealt with; of those, FCutPairs were not written whole.
  size_t FPairsReached = 0;
  QStringList FCutPairs;
  std::unique_ptr<QFile> FScript;
  // The name the script is written under until it is closed; empty when written in place.
  QString FScriptPartName;
  bool FSucceeded = true;
  std::atomic<bool> FStopped{false};
  std::unique_ptr<TPropertySuite> FProgressValues;
  QDateTime FLastReport;
};
