#pragma once
// The unattended run of a saved project: read the project, connect and load both sides, compare
// every pair, synchronize the target (by script and/or directly) when the comparison had no error,
// write the run log and send the notification e-mail. No window, no dialog: the run's messages go
// to the message handler (the start-up writes them to standard error) and its outcome to the
// caller.
//
// Contract:
// - Execute raises, before any log is written or e-mail sent, when the project cannot be read, the
//   log or the script file names the project file or the other one, or a side cannot be connected
//   or loaded.
// - Once the log is open, every failure reaches the log and makes the run fail: a pair that cannot
//   be compared ("Error comparing ..."; no synchronization then), a statement or a user script
//   the target rejects (with the target table named), an exception during the comparison or the
//   synchronization (its message is logged, the log is closed, the e-mail step runs, the exception
//   goes on to the caller).
// - A pair name finds its object by qualified name, or else by plain name in any schema; a plain
//   name that two schemas hold resolves to nothing, and the pair fails naming both.
// - SIGINT or SIGTERM during the comparison or the synchronization stops the run at the next row:
//   the target's open block is rolled back, the run fails ("The run was interrupted by SIGINT")
//   and is logged and e-mailed as such. A second signal ends the process at once.
// - Execute answers true only when the comparison, the synchronization and the e-mail (when one
//   was due) all succeeded.
// - The log is written only when a log file is named (command line first, else the project); the
//   e-mail is sent only when there is a log: always (mode 1) or after a failed run (mode 2).
// - The command line wins over the project: a script or log file given to the runner is kept;
//   the project's "write_sync_into_database" is not read (the runner's WriteIntoDatabase decides).
//
// Threads: everything runs on the calling thread; the server environments are process-wide, so
// one runner at a time. Secrets: the sides' and the e-mail account's passwords are read from the
// project and used, never logged or put into a message.
//
// Usage:
//   TDataComparerConsoleRunner runner(projectFile, TFieldValuesComparerClass(), caption,
//                                     GetClassManager(), logFile);
//   runner.SetSyncScriptFileName(scriptFile);
//   runner.SetWriteIntoDatabase(true);
//   runner.SetOnMessage([](const QString& text) { std::cerr << qPrintable(text) << '\n'; });
//   const bool succeeded = runner.Execute();

#include "uCoreObject.h"
#include "uDataComparerTypes.h"
#include "uFieldValuesComparer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFile;
class TDBACoreClassManager;
class TDataComparerProjectFile;
class TDataComparisonOptions;
class TDataComparisonPair;
class TDataComparisonPairList;
class TDifferencesStorage;
class TEmailNotification;
class TThresholdDifferencesStorageFactory;
class TMetaDatabase;
class TMetaObject;
class TPairToDifferencesStorageMap;
class TServerEnvironmentManager;
class TStorageItem;

class TDataComparerConsoleRunner {
 public:
  using TMessageEvent = std::function<void(const QString& message)>;

  // The class manager is the target's (not owned) and must be current: the target environment is
  // taken from the current globals.
  TDataComparerConsoleRunner(const QString& projectFileName,
                             TFieldValuesComparerClass fieldValuesComparerClass,
                             const QString& applicationCaption, TDBACoreClassManager* classManager,
                             const QString& logFileName);
  ~TDataComparerConsoleRunner();
  TDataComparerConsoleRunner(const TDataComparerConsoleRunner&) = delete;
  TDataComparerConsoleRunner& operator=(const TDataComparerConsoleRunner&) = delete;

  // Ignore case and ignore trailing spaces of the comparison.
  TDataComparisonOptions* GetComparisonOptions() const { return FComparisonOptions.get(); }
  // The row operations: insert 1, delete 2, update 4 (7 by default).
  void SetOperations(int value) { FOperations = value; }
  void SetWriteIntoDatabase(bool value) { FWriteIntoDatabase = value; }
  void SetSyncScriptFileName(const QString& value) { FSyncScriptFileName = value; }
  void SetTransferErrorBehaviour(TBehaviourOnTransferError value) { FTransferErrorBehaviour = value; }
  // The differences the run keeps in memory; past them it keeps them in a temporary file, so that
  // memory stays flat however many rows differ (0: all in the file). The performance option's
  // default until set.
  void SetDiskStorageThreshold(int rows) { FDiskStorageThreshold = rows; }
  // After Execute: whether the run's differences went to the temporary file.
  bool UsedDiskStorage() const;
  // The e-mail's "%product_name%" and "%product_version%".
  void SetProduct(const QString& name, const QString& version);
  void SetOnMessage(TMessageEvent event) { FOnMessage = std::move(event); }

  // The whole run (the contract above).
  bool Execute();

  // After Execute: the comparison and the synchronization succeeded (what the e-mail reports).
  bool GetSuccess() const { return FSuccess; }
  int GetErrorCount() const { return FErrorCount; }
  const QString& GetLogFileName() const { return FLogFileName; }
  const QString& GetSyncScriptFileName() const { return FSyncScriptFileName; }

 private:
  void ReadProject(TDataComparerProjectFile& project);
  // Raises EFileError when the log or the script would overwrite the project, or each other.
  void CheckOutputFiles() const;
  // Raises EFileError when the log or the script would overwrite a side's database file (SQLite).
  void CheckOutputsAgainstDatabases() const;
  // Removes the log and the script a previous run left once this run has connected, so that a
  // run failing before it writes them leaves nothing that reads as its output.
  void RemovePreviousOutputs() const;
  void ReadConnectionOptions(const TDataComparerProjectFile& project);
  void SetUpSourceEnvironment(const TDataComparerProjectFile& project);
  void ConnectAndRefresh();
  void ConnectAndPrepare(TMetaDatabase* database, const QString& side);
  void LoadPairs(const TDataComparerProjectFile& project);
  void ReadOptions(const TDataComparerProjectFile& project);
  void ReadScripts(const TDataComparerProjectFile& project);
  void OpenLog();
  void CloseLog();
  void RunComparison();
  void RunTransfer();
  void WriteComparisonCompleted();
  // Raises EFileError when the log takes the text only in part.
  void WriteLogLine(const QString& text, int lineBreaks);
  void ReportMessage(const QString& text);
  // Answers false when an e-mail was due and could not be sent.
  bool SendEmail();

  QString FProjectFileName;
  TDBACoreClassManager* FClassManager;
  std::unique_ptr<TServerEnvironmentManager> FEnvironments;
  std::unique_ptr<TDataComparisonPairList> FPairs;
  std::unique_ptr<TDataComparisonOptions> FComparisonOptions;
  int FOperations = 7;
  std::unique_ptr<TEmailNotification> FEmail;
  bool FSuccess = true;
  std::vector<TOwned<TDifferencesStorage>> FStorages;
  std::unique_ptr<TPairToDifferencesStorageMap> FStorageMap;
  QString FLogFileName;
  std::unique_ptr<QFile> FLog;
  int FErrorCount = 0;
  bool FWriteIntoDatabase = true;
  QString FSyncScriptFileName;
  QString FBeforeTransferScript;
  QString FAfterTransferScript;
  QString FBeforeEachTableScript;
  QString FAfterEachTableScript;
  QString FApplicationCaption;
  int FDiskStorageThreshold;
  std::unique_ptr<TThresholdDifferencesStorageFactory> FStorageFactory;
  TFieldValuesComparerClass FFieldValuesComparerClass;
  TBehaviourOnTransferError FTransferErrorBehaviour = TBehaviourOnTransferError::boteSkipRow;
  TMessageEvent FOnMessage;
  // Per pair, why it cannot compare what the project maps (empty when it can).
  std::vector<QString> FPairProblems;
};

// A resolver's look-up: the tables and views of the database whose qualified name is the name, or,
// when none is, those whose plain name is (a name without schema, in any schema); tables first.
std::vector<TMetaObject*> FindComparisonObjects(TMetaDatabase* database, const QString& name);
// Every table, then every view, of the database (of each schema where it has schemas): what a pair
// may compare on that side.
std::vector<TMetaObject*> ComparisonObjectsOf(TMetaDatabase* database);
// The one object FindComparisonObjects finds; null when it finds none or more than one (a name
// without schema that two schemas hold must not pick either).
TMetaObject* FindComparisonObject(TMetaDatabase* database, const QString& name);
// Why the loaded pair would not compare what its stored form maps: a mapped source column that the
// source lacks (the pair would read as "not mapped" and leave the target's column unsynchronized),
// or a mapped target column that the target lacks (the pair would drop the mapping); empty when
// nothing is amiss or a side is unresolved.
QString MappedColumnProblem(TDataComparisonPair* pair, const TStorageItem* storedPair);
// Whether the two names reach one file: the same file (hard or symbolic links included) when both
// exist, else the same place; never for a device or another non-regular file.
bool IsSameFile(const QString& first, const QString& second);
// Why the run may not write its log or script (either name may be empty: not written) where they
// are named: the project file (none when empty) or each other; empty when nothing is amiss.
QString OutputFilesProblem(const QString& logFile, const QString& scriptFile, const QString& projectFile);
// Why the run may not write its log or script where they are named: a side's database kept in a
// file here (SQLite), which the output would replace; empty when nothing is amiss.
QString OutputDatabaseProblem(TMetaDatabase* source, TMetaDatabase* target, const QString& logFile,
                              const QString& scriptFile);
// Why FindComparisonObject finds nothing for the name in the side's ("source", "target")
// database; empty when it finds the object.
QString ComparisonObjectProblem(TMetaDatabase* database, const QString& name, const QString& side);
