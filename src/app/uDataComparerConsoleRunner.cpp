#include "uDataComparerConsoleRunner.h"
#include "Logger.h"

#include "DBACoreClassManager.h"
#include "DataComparerProjectFile.h"
#include "EmailNotification.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaTable.h"
#include "uCompareDataOperation.h"
#include "uDataComparerCommandLineOptions.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uServerEnvironmentManager.h"
#include "uTransferDifferenceOperation.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <csignal>

#include <signal.h>
#include <sys/stat.h>

namespace {

VG_DECLARE_EXCEPTION(ERunInterrupted, Exception);

// The signal that asked the run to stop; 0 while none did.
volatile std::sig_atomic_t gInterruptSignal = 0;

extern "C" void NoteInterruptSignal(int signal) {
  gInterruptSignal = signal;
}

// While it lives, SIGINT and SIGTERM ask the run to stop at the next row or progress step rather
// than end the process: the target's open block is rolled back, and the log, the e-mail and the
// exit status say the run failed. The first signal puts the default action back, so a second one
// ends the process at once (the server then rolls back what is open). A signal the process was
// started to ignore stays ignored.
class TInterruptGuard {
 public:
  TInterruptGuard() {
    gInterruptSignal = 0;
    for (TSignal& entry : FSignals) {
      if (sigaction(entry.Number, nullptr, &entry.Previous) != 0 || entry.Previous.sa_handler == SIG_IGN)
        continue;
      struct sigaction action {};
      action.sa_handler = NoteInterruptSignal;
      sigemptyset(&action.sa_mask);
      // Calls in progress (a statement on the target) go on; the run stops after them.
      action.sa_flags = SA_RESTART | SA_RESETHAND;
      entry.Installed = sigaction(entry.Number, &action, nullptr) == 0;
    }
  }
  ~TInterruptGuard() {
    for (TSignal& entry : FSignals)
      if (entry.Installed) sigaction(entry.Number, &entry.Previous, nullptr);
  }
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

 private:
  struct TSignal {
    int Number;
    struct sigaction Previous {};
    bool Installed = false;
  };
  TSignal FSignals[2] = {{SIGINT}, {SIGTERM}};
};

// The message of the exception being handled.
QString CurrentExceptionMessage() {
  try {
    throw;
  } catch (const Exception& error) {
    return error.Message();
  } catch (const std::exception& error) {
    return QString::fromLocal8Bit(error.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

// Raises once a signal asked the run to stop.
void CheckInterrupted() {
  const int signal = gInterruptSignal;
  if (signal == 0) return;
  throw ERunInterrupted(QStringLiteral("The run was interrupted by %1")
                            .arg(QLatin1String(signal == SIGINT ? "SIGINT" : "SIGTERM")));
}

const QString cCRLF = QStringLiteral("\r\n");

// The system's short date and long time: the short date-time form drops the seconds in many locales.
QString NowText() {
  return LogDateTimeText(QDateTime::currentDateTime());
}

// The schemas of the database, or its one implicit schema.
std::vector<TMetaObject*> NameSpacesOf(TMetaDatabase* database) {
  std::vector<TMetaObject*> result;
  if (database->HasNameSpaces()) {
    TMetaObjectList* list = database->GetNameSpaces();
    for (int i = 0; list && i < list->GetCount(); ++i)
      if (TMetaObject* schema = list->GetMetaItem(i)) result.push_back(schema);
  } else if (TMetaObject* schema = database->GetCurrentNameSpace()) {
    result.push_back(schema);
  }
  return result;
}

// The objects in the schemas whose qualified name (or, with byName, plain name) is the name,
// tables before views.
std::vector<TMetaObject*> FindIn(const std::vector<TMetaObject*>& schemas, const QString& name, bool byName) {
  std::vector<TMetaObject*> found;
  for (TVGObjectClass cls : {TMetaTable::ClassRef(), TMetaView::ClassRef()})
    for (TMetaObject* schema : schemas) {
      TMetaObjectList* list = schema->FindChildMetaList(cls);
      for (int i = 0; list && i < list->GetCount(); ++i) {
        TMetaObject* object = list->GetMetaItem(i);
        if (object && (byName ? object->GetName() : object->GetQualifiedName()) == name)
          found.push_back(object);
      }
    }
  return found;
}

}  // namespace

std::vector<TMetaObject*> FindComparisonObjects(TMetaDatabase* database, const QString& name) {
  if (!database || name.isEmpty()) return {};
  const std::vector<TMetaObject*> schemas = NameSpacesOf(database);
  std::vector<TMetaObject*> found = FindIn(schemas, name, false);
  if (found.empty()) found = FindIn(schemas, name, true);
  return found;
}

std::vector<TMetaObject*> ComparisonObjectsOf(TMetaDatabase* database) {
  std::vector<TMetaObject*> found;
  if (!database) return found;
  const std::vector<TMetaObject*> schemas = NameSpacesOf(database);
  for (TVGObjectClass cls : {TMetaTable::ClassRef(), TMetaView::ClassRef()})
    for (TMetaObject* schema : schemas) {
      TMetaObjectList* list = schema->FindChildMetaList(cls);
      for (int i = 0; list && i < list->GetCount(); ++i)
        if (TMetaObject* object = list->GetMetaItem(i)) found.push_back(object);
    }
  return found;
}

TMetaObject* FindComparisonObject(TMetaDatabase* database, const QString& name) {
  const std::vector<TMetaObject*> found = FindComparisonObjects(database, name);
  return found.size() == 1 ? found.front() : nullptr;
}

QString MappedColumnProblem(TDataComparisonPair* pair, const TStorageItem* storedPair) {
  TMetaFieldContainer* source = pair->GetSourceTable();
  TMetaFieldContainer* target = pair->GetTargetTable();
  if (!source || !target || !storedPair) return QString();
  const TStorageItem* mappings = storedPair->FindChild(QStringLiteral("mappings"));
  for (int i = 0; mappings && i < mappings->GetChildCount(); ++i) {
    const TPropertySuite* values = mappings->GetChild(i)->GetProperties();
    const QString sourceColumn = values->GetValue(QStringLiteral("source"));
    const QString targetColumn = values->GetValue(QStringLiteral("target"));
    if (!sourceColumn.isEmpty() && !source->FindField(sourceColumn))
      return QStringLiteral("The source %1 has no column %2 (mapped to %3)")
          .arg(pair->GetSourceName(), sourceColumn, targetColumn);
    // The loaded pair drops a mapping whose target column is gone: the column the user meant to
    // synchronize would never converge.
    if (!targetColumn.isEmpty() && !target->FindField(targetColumn))
      return QStringLiteral("The target %1 has no column %2 (mapped from %3)")
          .arg(pair->GetTargetName(), targetColumn, sourceColumn);
  }
  return QString();
}

bool IsSameFile(const QString& first, const QString& second) {
  const QFileInfo a(first), b(second);
  if (a.exists() && b.exists()) {
    // A device (/dev/null, /dev/stdout) may take both outputs.
    if (!a.isFile() || !b.isFile()) return false;
    struct stat sa {
    }, sb{};
    // Hard links and symbolic links to one file are one file.
    if (::stat(QFile::encodeName(first).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(second).constData(), &sb) == 0)
      return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  // A file not yet made: its folder's real path and its name.
  const auto path = [](const QFileInfo& info) {
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
  };
  return path(a) == path(b);
}

QString OutputFilesProblem(const QString& logFile, const QString& scriptFile, const QString& projectFile) {
  const auto refused = [](const QString& what, const QString& fileName, const QString& other) {
    return QStringLiteral("The %1 %2 is the %3: nothing was written").arg(what, fileName, other);
  };
  const QString project = QStringLiteral("project file %1").arg(projectFile);
  if (!logFile.isEmpty() && !projectFile.isEmpty() && IsSameFile(logFile, projectFile))
    return refused(QStringLiteral("log file"), logFile, project);
  if (!scriptFile.isEmpty() && !projectFile.isEmpty() && IsSameFile(scriptFile, projectFile))
    return refused(QStringLiteral("synchronization script"), scriptFile, project);
  if (!logFile.isEmpty() && !scriptFile.isEmpty() && IsSameFile(logFile, scriptFile))
    return refused(QStringLiteral("log file"), logFile,
                   QStringLiteral("synchronization script %1").arg(scriptFile));
  return QString();
}

QString OutputDatabaseProblem(TMetaDatabase* source, TMetaDatabase* target, const QString& logFile,
                              const QString& scriptFile) {
  const std::pair<TMetaDatabase*, QString> sides[] = {{source, QStringLiteral("source")},
                                                      {target, QStringLiteral("target")}};
  for (const auto& [database, side] : sides) {
    const QString file = database ? database->GetConnectionOptions()->GetDatabase() : QString();
    // Only a database kept in a file here (SQLite) is one an output could replace.
    if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
    for (const auto& [what, name] : {std::pair{QStringLiteral("log file"), logFile},
                                     std::pair{QStringLiteral("synchronization script"), scriptFile}})
      if (!name.isEmpty() && IsSameFile(name, file))
        return QStringLiteral("The %1 %2 is the %3 database %4: nothing was written")
            .arg(what, name, side, file);
  }
  return QString();
}

QString ComparisonObjectProblem(TMetaDatabase* database, const QString& name, const QString& side) {
  const std::vector<TMetaObject*> found = FindComparisonObjects(database, name);
  if (found.size() == 1) return QString();
  if (found.empty()) return QStringLiteral("The %1 database holds no table or view %2").arg(side, name);
  QStringList names;
  for (TMetaObject* object : found) names << object->GetQualifiedName();
  return QStringLiteral(
             "The %1 database holds more than one table or view %2: %3; name it with its schema "
             "in the project")
      .arg(side, name, names.join(QStringLiteral(", ")));
}

TDataComparerConsoleRunner::TDataComparerConsoleRunner(const QString& projectFileName,
                                                       TFieldValuesComparerClass fieldValuesComparerClass,
                                                       const QString& applicationCaption,
                                                       TDBACoreClassManager* classManager,
                                                       const QString& logFileName)
    : FProjectFileName(projectFileName),
      FClassManager(classManager),
      FEnvironments(std::make_unique<TServerEnvironmentManager>()),
      FPairs(std::make_unique<TDataComparisonPairList>(true)),
      FComparisonOptions(std::make_unique<TDataComparisonOptions>()),
      FEmail(std::make_unique<TEmailNotification>()),
      FStorageMap(std::make_unique<TPairToDifferencesStorageMap>()),
      FLogFileName(logFileName),
      FApplicationCaption(applicationCaption),
      FDiskStorageThreshold(TPerformanceOptions::kDefaultDiskStorageThreshold),
      FFieldValuesComparerClass(fieldValuesComparerClass) {}

TDataComparerConsoleRunner::~TDataComparerConsoleRunner() {
  // The storages and pairs belong to the sides' objects: they go before the environments.
  FEmail.reset();
  FStorageFactory.reset();
  FStorageMap.reset();
  FStorages.clear();
  FComparisonOptions.reset();
  FPairs.reset();
  FEnvironments.reset();
}

void TDataComparerConsoleRunner::SetProduct(const QString& name, const QString& version) {
  FEmail->SetProduct(name, version);
}

bool TDataComparerConsoleRunner::Execute() {
  FErrorCount = 0;
  FSuccess = true;
  {
    TDataComparerProjectFile project;
    ReadProject(project);
    // The files the run writes are known, and checked, before anything connects.
    ReadOptions(project);
    CheckOutputFiles();
    ReadConnectionOptions(project);
    CheckOutputsAgainstDatabases();
    ConnectAndRefresh();
    LoadPairs(project);
    ReadScripts(project);
    // Only a run that got this far has outputs of its own to put in their place: one that could
    // not connect leaves the previous run's log and script as they were.
    RemovePreviousOutputs();
  }

  const TInterruptGuard interruptions;
  if (!FLogFileName.isEmpty()) OpenLog();
  bool emailSent = true;
  try {
    RunComparison();
    if (FErrorCount > 0) {
      FSuccess = false;
    } else {
      CheckInterrupted();
      RunTransfer();
    }
  } catch (...) {
    // The run failed whatever the operations reported so far.
    FSuccess = false;
    CloseLog();
    if (!FLogFileName.isEmpty()) SendEmail();
    throw;
  }
  CloseLog();
  if (!FLogFileName.isEmpty()) emailSent = SendEmail();
  // A signal after the last check still fails the run: the caller cannot tell what it cut short.
  CheckInterrupted();
  return FSuccess && emailSent;
}

void TDataComparerConsoleRunner::ReadProject(TDataComparerProjectFile& project) {
  project.LoadFromFile(FProjectFileName);
}

void TDataComparerConsoleRunner::CheckOutputFiles() const {
  const QString problem = OutputFilesProblem(FLogFileName, FSyncScriptFileName, FProjectFileName);
  if (!problem.isEmpty()) throw EFileError(problem);
}

void TDataComparerConsoleRunner::CheckOutputsAgainstDatabases() const {
  const QString problem =
      OutputDatabaseProblem(FEnvironments->GetSourceDatabase(), FEnvironments->GetTargetDatabase(),
                            FLogFileName, FSyncScriptFileName);
  if (!problem.isEmpty()) throw EFileError(problem);
}

void TDataComparerConsoleRunner::RemovePreviousOutputs() const {
  for (const auto& [what, name] :
       {std::pair{QStringLiteral("log file"), FLogFileName},
        std::pair{QStringLiteral("synchronization script"), FSyncScriptFileName}}) {
    const QFileInfo info(name);
    // A device (/dev/null) or a folder is no file a run leaves behind.
    if (name.isEmpty() || !info.isFile()) continue;
    QFile file(name);
    // A link stays a link: the file it points to is emptied instead.
    const bool done =
        info.isSymLink() ? file.open(QIODevice::WriteOnly | QIODevice::Truncate) : file.remove();
    if (!done)
      throw EFileError(
          QStringLiteral("Cannot remove the previous %1 %2: %3").arg(what, name, file.errorString()));
  }
}

void TDataComparerConsoleRunner::ReadConnectionOptions(const TDataComparerProjectFile& project) {
  SetUpSourceEnvironment(project);
  {
    FEnvironments->ActivateSource();
    const auto target = qScopeGuard([this] { FEnvironments->ActivateTarget(); });
    if (TMetaDatabase* source = FEnvironments->GetSourceDatabase())
      project.LoadSourceConnectionOptions(source->GetConnectionOptions());
  }
  if (TMetaDatabase* target = FEnvironments->GetTargetDatabase())
    project.LoadTargetConnectionOptions(target->GetConnectionOptions());
}

void TDataComparerConsoleRunner::SetUpSourceEnvironment(const TDataComparerProjectFile& project) {
  QString kind = project.SourceServerName;
  if (kind.isEmpty()) FEnvironments->GetTargetServerKindName(kind);
  FEnvironments->SetSourceServerKind(kind);
  FEnvironments->ActivateTarget();
}

void TDataComparerConsoleRunner::ConnectAndRefresh() {
  {
    FEnvironments->ActivateSource();
    const auto target = qScopeGuard([this] { FEnvironments->ActivateTarget(); });
    ConnectAndPrepare(FEnvironments->GetSourceDatabase(), QStringLiteral("source"));
  }
  ConnectAndPrepare(FEnvironments->GetTargetDatabase(), QStringLiteral("target"));
}

void TDataComparerConsoleRunner::ConnectAndPrepare(TMetaDatabase* database, const QString& side) {
  try {
    if (!database->Connect()) throw Exception(QStringLiteral("the connection was not established"));
  } catch (const Exception& error) {
    throw Exception(
        QStringLiteral("Failed to establish connection to %1 database: %2").arg(side, error.Message()));
  }
  try {
    FEnvironments->PrepareDatabaseForComparison(database);
  } catch (const Exception& error) {
    throw Exception(QStringLiteral("Failed to refresh %1 database: %2").arg(side, error.Message()));
  }
}

void TDataComparerConsoleRunner::LoadPairs(const TDataComparerProjectFile& project) {
  TMetaDatabase* source = FEnvironments->GetSourceDatabase();
  TMetaDatabase* target = FEnvironments->GetTargetDatabase();
  project.LoadPairs(
      FPairs.get(),
      [source](TMetaObjectReference* reference, TMetaObject*& object) {
        object = FindComparisonObject(source, reference->GetName());
      },
      [target](TMetaObjectReference* reference, TMetaObject*& object) {
        object = FindComparisonObject(target, reference->GetName());
      });
  FPairProblems.clear();
  const TStorageItem* stored = project.GetStoredPairs();
  for (int i = 0; i < FPairs->GetCount(); ++i)
    FPairProblems.push_back(MappedColumnProblem(
        FPairs->GetItem(i), stored && i < stored->GetChildCount() ? stored->GetChild(i) : nullptr));
}

void TDataComparerConsoleRunner::ReadOptions(const TDataComparerProjectFile& project) {
  if (!project.HasOptions) return;
  // What the runner was given stands for the command line, which wins where both give a value.
  TDataComparerCommandLineOptions given;
  given.LogFileName = FLogFileName;
  given.SyncScriptFileName = FSyncScriptFileName;
  given.SyncDb = FWriteIntoDatabase;
  given.Operations = FOperations;
  given.ComparisonOptions->Assign(FComparisonOptions.get());
  const TConsoleRunOptions run = MergeRunOptions(given, project);
  FLogFileName = run.LogFileName;
  FSyncScriptFileName = run.SyncScriptFileName;
  FEmail->SetSendMode(run.EmailSending);
  project.LoadEmailSettings(FEmail->GetEmail());
}

void TDataComparerConsoleRunner::ReadScripts(const TDataComparerProjectFile& project) {
  if (project.BeforeTransferScript) FBeforeTransferScript = *project.BeforeTransferScript;
  if (project.AfterTransferScript) FAfterTransferScript = *project.AfterTransferScript;
  if (project.BeforeEachTableScript) FBeforeEachTableScript = *project.BeforeEachTableScript;
  if (project.AfterEachTableScript) FAfterEachTableScript = *project.AfterEachTableScript;
}

void TDataComparerConsoleRunner::OpenLog() {
  auto log = std::make_unique<QFile>(FLogFileName);
  // An existing log is replaced, not appended to.
  if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFileError(QStringLiteral("Cannot create file %1: %2").arg(FLogFileName, log->errorString()));
  FLog = std::move(log);
}

void TDataComparerConsoleRunner::CloseLog() {
  if (!FLog) return;
  FLog->close();
  const bool failed = FLog->error() != QFileDevice::NoError;
  const QString reason = FLog->errorString();
  FLog.reset();
  if (failed) {
    FSuccess = false;
    ReportMessage(QStringLiteral("Cannot write the log file %1: %2").arg(FLogFileName, reason));
  }
}

void TDataComparerConsoleRunner::WriteLogLine(const QString& text, int lineBreaks) {
  if (!FLog) return;
  QString line = text;
  for (int i = 0; i < lineBreaks; ++i) line += cCRLF;
  const QByteArray bytes = line.toUtf8();
  if (FLog->write(bytes) != bytes.size())
    throw EFileError(
        QStringLiteral("Cannot write the log file %1: %2").arg(FLogFileName, FLog->errorString()));
}

void TDataComparerConsoleRunner::ReportMessage(const QString& text) {
  if (FOnMessage) FOnMessage(text);
}

bool TDataComparerConsoleRunner::UsedDiskStorage() const {
  return FStorageFactory && FStorageFactory->UsesFile();
}

void TDataComparerConsoleRunner::RunComparison() {
  FStorageFactory = std::make_unique<TThresholdDifferencesStorageFactory>(FDiskStorageThreshold);
  WriteLogLine(QStringLiteral("Data comparison started at %1.").arg(NowText()), 2);
  std::vector<TDataComparisonPair*> pairs;
  for (int i = 0; i < FPairs->GetCount(); ++i) pairs.push_back(FPairs->GetItem(i));
  TCompareDataOperation operation(pairs, FFieldValuesComparerClass, FOperations, FComparisonOptions.get(),
                                  FStorageFactory.get());
  operation.SetOnPairCompared([this](auto*, TDataComparisonPair* pair, TOwned<TDifferencesStorage> storage) {
    FStorageMap->SetStorage(pair, storage.get());
    FStorages.push_back(std::move(storage));
  });
  operation.SetOnProgress([](QObject*, int, TPropertySuite*) { CheckInterrupted(); });
  // Each side's SELECT is built and opened with its own environment current.
  operation.SetOnActivateSide([this](bool source) {
    if (source)
      FEnvironments->ActivateSource();
    else
      FEnvironments->ActivateTarget();
  });
  const auto failPair = [this](TDataComparisonPair* pair, const QString& message) {
    ++FErrorCount;
    // A side whose name found no object, or more than one, says which and why.
    QString reason;
    if (!pair->GetSourceTable())
      reason = ComparisonObjectProblem(FEnvironments->GetSourceDatabase(), pair->GetSourceName(),
                                       QStringLiteral("source"));
    if (reason.isEmpty() && !pair->GetTargetTable())
      reason = ComparisonObjectProblem(FEnvironments->GetTargetDatabase(), pair->GetTargetName(),
                                       QStringLiteral("target"));
    const QString text =
        QStringLiteral("Error comparing %1 and %2: \r\n%3")
            .arg(pair->GetSourceName(), pair->GetTargetName(), reason.isEmpty() ? message : reason);
    WriteLogLine(text, 2);
    ReportMessage(text);
  };
  operation.SetOnError([failPair](auto*, TDataComparisonPair* pair, const QString& message) {
    // An interruption that ended the pair's read ends the run, and is told once, as the run's error,
    // not also as the pair's.
    CheckInterrupted();
    failPair(pair, message);
  });
  // The completion line is logged also when the comparison ends with an exception.
  try {
    // A pair that would not compare what its project maps fails before any pair is read: the
    // run then synchronizes nothing, as after any pair that fails.
    const auto problem = std::find_if(FPairProblems.begin(), FPairProblems.end(),
                                      [](const QString& text) { return !text.isEmpty(); });
    if (problem != FPairProblems.end())
      failPair(FPairs->GetItem(int(problem - FPairProblems.begin())), *problem);
    else
      operation.Execute();
  } catch (...) {
    try {
      // The log says why the comparison ended, as standard error does.
      WriteLogLine(QStringLiteral("Data comparison error: \r\n%1").arg(CurrentExceptionMessage()), 2);
      WriteComparisonCompleted();
    } catch (...) {
      // The first failure is the one to report.
    }
    throw;
  }
  WriteComparisonCompleted();
}

void TDataComparerConsoleRunner::WriteComparisonCompleted() {
  if (FErrorCount <= 0)
    WriteLogLine(QStringLiteral("Data comparison completed at %1.").arg(NowText()), 2);
  else
    WriteLogLine(
        QStringLiteral("Data comparison completed at %1 with %2 errors.").arg(NowText()).arg(FErrorCount), 1);
}

void TDataComparerConsoleRunner::RunTransfer() {
  TMetaDatabase* target = FEnvironments->GetTargetDatabase();
  TEngConnection* connection = target->GetHost() ? target->GetHost()->GetConnection() : nullptr;
  std::vector<TDataComparisonPair*> pairs;
  for (int i = 0; i < FPairs->GetCount(); ++i) pairs.push_back(FPairs->GetItem(i));
  // The pairs keep the project's order.
  TTransferDifferenceOperation operation(
      pairs, FApplicationCaption, FLog.get(), connection, FSyncScriptFileName, FWriteIntoDatabase,
      !FSyncScriptFileName.isEmpty(), FClassManager->ClassMethods()->GetExtractImpClass(connection, false),
      FStorageMap.get());
  operation.SetOnTransferError(
      [this](TTransferDifferenceOperation* sender, const QString& message, bool& skipTable, bool& abort) {
        // The operation has logged the statement; the table it was for is said here, in the log and on
        // standard error alike.
        TDataComparisonPair* pair = sender->GetCurrentPair();
        const QString text = pair ? QStringLiteral("The target table %1 rejected a statement: %2")
                                        .arg(pair->GetTargetName(), message)
                                  : message;
        WriteLogLine(text, 2);
        ReportMessage(text);
        AnswerTransferError(FTransferErrorBehaviour, skipTable, abort);
      });
  // A row refused before it reached the target (a value its column would cut) is said on standard
  // error as well as in the log, as a row the target refuses is.
  operation.SetOnRowError([this](auto*, const QString& message) { ReportMessage(message); });
  // A failing user script stops the synchronization.
  operation.SetOnScriptError([this](auto*, const QString& message, bool& abort) {
    ReportMessage(message);
    abort = true;
  });
  // Between two rows: the loader rolls back the open block when the run stops here.
  operation.SetOnRecordTransferred([](auto*, TDataComparisonPair*, int, int) { CheckInterrupted(); });
  operation.SetBeforeTransferScript(FBeforeTransferScript);
  operation.SetAfterTransferScript(FAfterTransferScript);
  operation.SetBeforeEachTableScript(FBeforeEachTableScript);
  operation.SetAfterEachTableScript(FAfterEachTableScript);
  // A run cut short says on standard error, as in the log, which tables it did not finish; the
  // error that ended it comes last.
  const auto reportLeft = [this, &operation] {
    const QStringList left = operation.PairsLeft();
    if (!left.isEmpty())
      ReportMessage(QStringLiteral("Tables not synchronized whole: %1").arg(left.join(QStringLiteral(", "))));
  };
  try {
    operation.Execute();
  } catch (...) {
    reportLeft();
    throw;
  }
  reportLeft();
  FSuccess = operation.Succeeded();
}

bool TDataComparerConsoleRunner::SendEmail() {
  if (FEmail->Send(FSuccess, FLogFileName) != TSMTPEmail::TSendOutcome::Failed) return true;
  ReportMessage(QStringLiteral("The notification e-mail was not sent: %1").arg(FEmail->GetLastError()));
  return false;
}
