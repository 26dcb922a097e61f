// The wizard's long runs: the connection test, the metadata refresh, the comparison and the
// synchronization, the run e-mail and the question asked when a connection is lost. The
// comparison and the synchronization are the console road's operations, run on a worker thread
// inside the operation progress form; whatever their events do to the form runs on the GUI thread.

#include "fuDataComparerWizard.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "EmailNotification.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "WizardInfoPanel.h"
#include "fruDataComparerConnectionOptions.h"
#include "fruDataComparerOptions.h"
#include "fruDataComparisonMappings.h"
#include "fruDataComparisonPairDifferences.h"
#include "fruDataComparisonProgress.h"
#include "fruDifferencesTransferringProgress.h"
#include "fuOperationProgress.h"
#include "uActionList.h"
#include "uCommonFormManager.h"
#include "uCompareDataOperation.h"
#include "uDataComparerConsoleRunner.h"
#include "uDataComparerWizardSettings.h"
#include "uDataComparisonPair.h"
#include "uDifferencesStorage.h"
#include "uPairToDifferencesStorageMap.h"
#include "uProgramSettings.h"
#include "uServerEnvironmentManager.h"
#include "uTransferDifferenceOperation.h"
#include "uVCLUtils.h"
#include "uVersionInfo.h"
#include "vgDialogs.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

#include <atomic>
#include <set>

namespace {

VG_DECLARE_EXCEPTION(ESynchronizationCancelled, EAbort);

// The synchronization as the progress form runs it. Cancel does not let the transfer end its open
// block as a normal end would (committing it): the next row raises, so the target's open block is
// rolled back, the run fails and its log says why. The target keeps whole blocks only.
class TWizardTransferRun : public ICancellableOperation {
 public:
  explicit TWizardTransferRun(std::unique_ptr<TTransferDifferenceOperation> operation)
      : FOperation(std::move(operation)) {}
  void Execute() override { FOperation->Execute(); }
  void Cancel() override { FCancelled.store(true); }
  TOperationProgressEvent GetOnProgress() const override { return FOperation->GetOnProgress(); }
  void SetOnProgress(TOperationProgressEvent event) override { FOperation->SetOnProgress(std::move(event)); }
  // Between two rows, on the worker.
  void CheckCancelled() const {
    if (FCancelled.load())
      throw ESynchronizationCancelled(QStringLiteral("The synchronization was cancelled by the user"));
  }
  bool IsCancelled() const { return FCancelled.load(); }
  TTransferDifferenceOperation* Operation() const { return FOperation.get(); }

 private:
  std::unique_ptr<TTransferDifferenceOperation> FOperation;
  std::atomic<bool> FCancelled{false};
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Connections and metadata

void TfmDataComparerWizard::TestConnections() {
  const TWaitCursor wait;
  ApplyConnectionOptions();
  {
    FEnvironments->ActivateSource();
    const auto target = qScopeGuard([this] { FEnvironments->ActivateTarget(); });
    try {
      if (TMetaDatabase* source = FEnvironments->GetSourceDatabase())
        THost::TestConnection(source->GetConnectionOptions());
    } catch (const Exception& error) {
      throw Exception(Localize("langFailedToSstablishConnectionToSourceDatabase",
                               "Failed to establish connection to source database: %s")
                          .replace(QStringLiteral("%s"), error.Message()));
    }
  }
  try {
    THost::TestConnection(FEnvironments->GetTargetDatabase()->GetConnectionOptions());
  } catch (const Exception& error) {
    throw Exception(Localize("langFailedToSstablishConnectionToTargetDatabase",
                             "Failed to establish connection to target database: %s")
                        .replace(QStringLiteral("%s"), error.Message()));
  }
  ShowInformation(
      Localize("langSourceAndTargetConnectionSuccess", "Both source and target connections are succeeded."));
}

bool TfmDataComparerWizard::RefreshMetadata() {
  const QString text = Localize("langRefreshingMetadata", "Refreshing Metadata...");
  // Connecting and reading the catalog can take long on a remote server: the window stays
  // responsive meanwhile, and only Cancel can be pressed.
  SetBusy(true, text);
  const auto idle = qScopeGuard([this] { SetBusy(false); });
  bool sourceRefreshed = false;
  {
    FEnvironments->ActivateSource();
    const auto target = qScopeGuard([this] { FEnvironments->ActivateTarget(); });
    try {
      sourceRefreshed = RefreshDatabase(FEnvironments->GetSourceDatabase(), text, false);
    } catch (const ERefreshCancelled&) {
      throw;
    } catch (const Exception& error) {
      throw Exception(Localize("langFailedToRefreshSourceDatabase", "Failed to refresh source database: %s")
                          .replace(QStringLiteral("%s"), error.Message()));
    }
  }
  if (!sourceRefreshed) return false;
  bool targetRefreshed = false;
  try {
    targetRefreshed = RefreshDatabase(FEnvironments->GetTargetDatabase(), text, true);
  } catch (const ERefreshCancelled&) {
    throw;
  } catch (const Exception& error) {
    throw Exception(Localize("langFailedToRefreshTargetDatabase", "Failed to refresh target database: %s")
                        .replace(QStringLiteral("%s"), error.Message()));
  }
  if (targetRefreshed) {
    FMetadataRefreshed = true;
    FConnectionChanged = false;
  }
  return targetRefreshed;
}

bool TfmDataComparerWizard::RefreshDatabase(TMetaDatabase* database, const QString& text, bool isTarget) {
  if (!database) throw Exception(QStringLiteral("No database of this side"));
  GetInfoPanel()->setToolTip(text);
  CheckRefreshCancelled();
  // The side's environment is made current on the worker itself, right before it is used, and on
  // the GUI thread again afterwards. A step that fails after a cancel was asked for failed because
  // of it (the connection given up): the refresh is cancelled, not failed.
  const auto activate = [this, isTarget] {
    if (isTarget)
      FEnvironments->ActivateTarget();
    else
      FEnvironments->ActivateSource();
  };
  const auto step = [&](const std::function<void()>& body) {
    try {
      RunOnWorkerThread([&] {
        activate();
        body();
      });
    } catch (...) {
      activate();
      CheckRefreshCancelled();
      throw;
    }
    activate();
    CheckRefreshCancelled();
  };
  step([&] {
    if (!database->Connect()) throw Exception(QStringLiteral("the connection was not established"));
  });
  if (OnDatabaseConnected) OnDatabaseConnected(database);
  if (isTarget) {
    auto* formManager = dynamic_cast<TDBAFormManager*>(GetFormManager());
    if (formManager && !formManager->CheckServerVersion(database)) {
      database->Disconnect();
      return false;
    }
  }
  step([&] { FEnvironments->PrepareDatabaseForComparison(database); });
  return true;
}

void TfmDataComparerWizard::CheckRefreshCancelled() const {
  if (FCancelRequested) throw ERefreshCancelled(QStringLiteral("The metadata refresh was cancelled"));
}

// ---------------------------------------------------------------------------------------------------
// Comparison

bool TfmDataComparerWizard::RunOperation(const std::shared_ptr<ICancellableOperation>& operation,
                                         TfrmProgress* frame, const QString& caption) {
  SetBusy(true, caption);
  const auto idle = qScopeGuard([this] { SetBusy(false); });
  TfmOperationProgress form(this, operation, frame, 0, true, GetLocalizer(), true, true);
  form.setWindowTitle(caption);
  form.SetCancelButtonPosition(1);
  form.exec();
  return !form.IsAborted();
}

void TfmDataComparerWizard::CompareSelection(const std::vector<TDataComparisonPair*>& pairs) {
  auto operation =
      std::make_shared<TCompareDataOperation>(pairs, FFieldValuesComparerClass, GetOperationFlags(),
                                              FSettings->GetDataComparisonOptions(), FStorageFactory.get());
  operation->SetOnPairCompared(
      [this](TCompareDataOperation*, TDataComparisonPair* pair, TOwned<TDifferencesStorage> storage) {
        // std::function needs a copyable callable: the storage travels in a shared holder.
        auto held = std::make_shared<TOwned<TDifferencesStorage>>(std::move(storage));
        RunOnMainThread([this, pair, held] {
          DropStorage(pair);
          FStorageMap->SetStorage(pair, held->get());
          FStorages[pair] = std::move(*held);
        });
      });
  operation->SetOnError([this](TCompareDataOperation*, TDataComparisonPair* pair, const QString& message) {
    RunOnMainThread([this, pair, message] {
      FCompareFailed = true;
      // The server's message seldom says which table it refused: the box names the pair.
      ShowErrorMessage(Localize("langPairComparisonFailed", "Comparison of %1 with %2 failed:")
                           .arg(pair->GetSourceName(), pair->GetTargetName()) +
                       QStringLiteral("\r\n") + message);
      FMappingPage->LocatePair(pair);
    });
  });
  // Each side's SELECT is built and opened with its own environment current.
  operation->SetOnActivateSide([this](bool source) {
    if (source)
      FEnvironments->ActivateSource();
    else
      FEnvironments->ActivateTarget();
  });
  TfrmDataComparisonProgress frame(nullptr, GetLocalizer());
  const bool completed = RunOperation(operation, &frame, Localize("langDataComparison", "Data comparison"));
  FEnvironments->ActivateTarget();
  // A cancelled comparison did not compare every pair: the page cannot be entered.
  if (!completed) FCompareFailed = true;
  FDifferencesPage->RefreshAllPairs();
  UpdateWizardActions();
}

void TfmDataComparerWizard::CompareAllPairs() {
  std::vector<TDataComparisonPair*> pairs;
  for (int i = 0; i < FPairs->GetCount(); ++i) pairs.push_back(FPairs->GetItem(i));
  CompareSelection(pairs);
}

void TfmDataComparerWizard::ComparePair(TDataComparisonPair* pair) {
  if (pair) CompareSelection({pair});
}

void TfmDataComparerWizard::ComparePairsWithDifferences() {
  std::vector<TDataComparisonPair*> pairs;
  for (int i = 0; i < FPairs->GetCount(); ++i)
    if (PairHasDifferences(FPairs->GetItem(i))) pairs.push_back(FPairs->GetItem(i));
  CompareSelection(pairs);
}

void TfmDataComparerWizard::CompareMissingPairs() {
  DropUnusedStorages();
  std::vector<TDataComparisonPair*> pairs;
  for (int i = 0; i < FPairs->GetCount(); ++i)
    if (!FStorageMap->GetStorage(FPairs->GetItem(i))) pairs.push_back(FPairs->GetItem(i));
  if (!pairs.empty()) CompareSelection(pairs);
}

void TfmDataComparerWizard::DropUnusedStorages() {
  std::set<TDataComparisonPair*> living;
  for (int i = 0; i < FPairs->GetCount(); ++i) living.insert(FPairs->GetItem(i));
  for (auto it = FStorages.begin(); it != FStorages.end();) {
    if (living.count(it->first)) {
      ++it;
      continue;
    }
    FStorageMap->RemovePair(it->first);
    it = FStorages.erase(it);
  }
  for (auto it = FUnresolvedPairs.begin(); it != FUnresolvedPairs.end();)
    it = living.count(it->first) ? std::next(it) : FUnresolvedPairs.erase(it);
}

bool TfmDataComparerWizard::PairHasDifferences(TDataComparisonPair* pair) const {
  TDifferencesStorage* storage = FStorageMap->GetStorage(pair);
  return storage && storage->HasDifferences();
}

bool TfmDataComparerWizard::AllPairsCompared() const {
  for (int i = 0; i < FPairs->GetCount(); ++i)
    if (!FStorageMap->GetStorage(FPairs->GetItem(i))) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Synchronization

bool TfmDataComparerWizard::Finish() {
  // Whatever ends this run before its outcome is known (a failure before it starts too) is no
  // success: the e-mail must not report the previous run's.
  FRunSucceeded = false;
  const bool logging = FOptionsPage->IsLoggingEnabled();
  const QString logFileName = FOptionsPage->GetLogFileName();
  {
    // A log or script named like the project, each other or a SQLite side's database file would
    // replace the user's file: nothing is written then.
    const QString log = logging ? logFileName : QString();
    const QString script = FOptionsPage->IsSaveScript() ? FOptionsPage->GetSyncScriptFileName() : QString();
    QString problem = OutputFilesProblem(log, script, FProjectFile);
    if (problem.isEmpty())
      problem = OutputDatabaseProblem(FEnvironments->GetSourceDatabase(), FEnvironments->GetTargetDatabase(),
                                      log, script);
    if (!problem.isEmpty()) {
      FRunSucceeded = false;
      ShowErrorMessage(problem);
      return false;
    }
  }
  std::unique_ptr<QFile> log;
  if (logging) {
    log = std::make_unique<QFile>(logFileName);
    // An existing log is replaced.
    if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw EFileError(QStringLiteral("Cannot create file %1: %2").arg(logFileName, log->errorString()));
  }
  // The e-mail goes out whatever happened, once the log is closed.
  const auto sendEmail = qScopeGuard([&] {
    if (!log) return;
    log->close();
    log.reset();
    SendRunEmail();
  });
  if (FOptionsPage->IsAutomaticReorder()) FPairs->SortByDependencies();

  TMetaDatabase* target = FEnvironments->GetTargetDatabase();
  TEngConnection* connection = target->GetHost() ? target->GetHost()->GetConnection() : nullptr;
  std::vector<TDataComparisonPair*> pairs;
  for (int i = 0; i < FPairs->GetCount(); ++i) pairs.push_back(FPairs->GetItem(i));
  const bool executeOnTarget = FOptionsPage->IsSyncIntoDatabase();
  auto run = std::make_shared<TWizardTransferRun>(std::make_unique<TTransferDifferenceOperation>(
      pairs, FApplicationCaption, log.get(), connection, FOptionsPage->GetSyncScriptFileName(),
      executeOnTarget, FOptionsPage->IsSaveScript(),
      GetClassManager()->ClassMethods()->GetExtractImpClass(connection, false), FStorageMap.get()));
  TTransferDifferenceOperation* operation = run->Operation();
  operation->SetBeforeTransferScript(FOptionsPage->BeforeSyncScript);
  operation->SetAfterTransferScript(FOptionsPage->AfterSyncScript);
  operation->SetBeforeEachTableScript(FOptionsPage->BeforeEachTableScript);
  operation->SetAfterEachTableScript(FOptionsPage->AfterEachTableScript);
  operation->SetOnTransferError(
      [this](TTransferDifferenceOperation*, const QString& message, bool& skipTable, bool& abort) {
        RunOnMainThread([&] { AskOnTransferError(message, skipTable, abort); });
      });
  operation->SetOnScriptError([](TTransferDifferenceOperation*, const QString& message, bool& abort) {
    RunOnMainThread([&] { abort = ShowMessageDlg(message, mtError, {mbAbort, mbIgnore}) == mrAbort; });
  });
  // Progress text at most every 100 ms; a cancel takes effect here, between two rows.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto lastReport = std::make_shared<qint64>(-1000);
  TWizardTransferRun* runner = run.get();
  operation->SetOnRecordTransferred([this, runner, clock, lastReport](TTransferDifferenceOperation*,
                                                                      TDataComparisonPair* pair, int done,
                                                                      int total) {
    runner->CheckCancelled();
    if (clock->elapsed() - *lastReport < 100) return;
    *lastReport = clock->elapsed();
    const QString name = pair ? pair->GetTargetName() : QString();
    RunOnMainThread([this, name, done, total] {
      if (!FTransferProgress) return;
      FTransferProgress->SetTotal(total);
      FTransferProgress->SetProgressCaption(
          Localize("langTransferringProgressMessage", "Transferring to %1: %2 of %3")
              .arg(name)
              .arg(done)
              .arg(total));
    });
  });
  operation->SetOnBeforeTransferScript([this, runner](TTransferDifferenceOperation*) {
    runner->CheckCancelled();
    RunOnMainThread([this] {
      if (FTransferProgress)
        FTransferProgress->SetProgressCaption(Localize("langExecuteBeforeScript", "Execute before script"));
    });
  });
  operation->SetOnAfterTransferScript([this](TTransferDifferenceOperation*) {
    RunOnMainThread([this] {
      if (FTransferProgress)
        FTransferProgress->SetProgressCaption(Localize("langExecuteAfterScript", "Execute after script"));
    });
  });

  TfrmDifferencesTransferringProgress frame(nullptr, GetLocalizer());
  FTransferProgress = &frame;
  const auto noFrame = qScopeGuard([this] { FTransferProgress = nullptr; });
  const bool completed =
      RunOperation(run, &frame, Localize("langDataSynchronization", "Data synchronization"));
  // The log's last bytes reach the disk only now: a log the disk refused (full, or its folder
  // gone) fails the run before any success is reported.
  QString logProblem;
  if (log) {
    const bool flushed = log->flush();
    log->close();
    if (!flushed || log->error() != QFileDevice::NoError)
      logProblem = QStringLiteral("Cannot write the log file %1: %2").arg(logFileName, log->errorString());
  }
  // A run that raised, was cancelled or had a statement or script fail did not succeed.
  FRunSucceeded = completed && operation->Succeeded() && logProblem.isEmpty();
  // A run cut short says which tables it did not finish, as the console run does.
  const QStringList left = operation->PairsLeft();
  const QString leftText = left.isEmpty()
                               ? QString()
                               : QStringLiteral("\r\n") + Localize("langTablesNotSynchronizedWhole",
                                                                   "Tables not synchronized whole: %1")
                                                              .arg(left.join(QStringLiteral(", ")));
  if (!logProblem.isEmpty())
    ShowErrorMessage(logProblem + leftText);
  else if (FRunSucceeded)
    ShowInformation(
        Localize("langSynchronizationSuccessfullyCompleted", "Synchronization successfully completed."));
  else if (completed)
    ShowErrorMessage(Localize("langSynchronizationCompletedWithErrors",
                              "Synchronization completed with errors. See the log for details.") +
                     leftText);
  else if (run->IsCancelled())
    ShowErrorMessage(Localize("langSynchronizationCancelled", "The synchronization was cancelled.") +
                     leftText);
  else if (!leftText.isEmpty())
    // The progress form has shown the error that ended the run.
    ShowErrorMessage(leftText.mid(2));
  // Whatever reached the target, the compared differences no longer describe it: sent again they
  // would insert their rows twice into a table without a unique key. They go; the differences page
  // compares anew when it is entered, and Ready waits for that.
  if (executeOnTarget) {
    ClearStorages();
    FDifferencesPage->RefreshAllPairs();
  }
  UpdateWizardActions();
  return true;
}

void TfmDataComparerWizard::AskOnTransferError(const QString& message, bool& skipTable, bool& abort) {
  TBehaviourOnTransferError answer = FSettings->GetBehaviourOnTransferError();
  if (FSettings->GetConfirmOnTransferError()) {
    bool dontAsk = false;
    const int pressed = ShowCustomButtonsDlgWithCheck(
        message, mtError,
        {Localize("langIgnore", "Ignore"), Localize("langSkipCurrentTable", "Skip current table"),
         Localize("langAbort", "Abort")},
        dontAsk, Localize("langDontShowThisMessageAgain", "Don't show this message again"), 0);
    // Closing the question otherwise stops the run: nothing is done that the user did not choose.
    answer = pressed >= 0 && pressed <= 2 ? static_cast<TBehaviourOnTransferError>(pressed)
                                          : TBehaviourOnTransferError::boteAbort;
    if (dontAsk) {
      FSettings->SetBehaviourOnTransferError(answer);
      FSettings->SetConfirmOnTransferError(false);
    }
  }
  skipTable = answer == TBehaviourOnTransferError::boteSkipTable;
  abort = answer == TBehaviourOnTransferError::boteAbort;
}

void TfmDataComparerWizard::SendRunEmail() {
  TSMTPEmail* email = FOptionsPage->GetEmail();
  if (email->Send(FOptionsPage->GetSendMode(), FRunSucceeded, FOptionsPage->GetLogFileName()) ==
      TSMTPEmail::TSendOutcome::Failed)
    ShowErrorMessage(QStringLiteral("The notification e-mail was not sent: %1").arg(email->GetLastError()));
}

QString TfmDataComparerWizard::ExpandEmailBody(const QString& text) const {
  return ::ExpandEmailBody(text, ProgramProductName(), GetFileVersionText(), QDateTime::currentDateTime(),
                           FRunSucceeded);
}

void TfmDataComparerWizard::AskReconnect(TMetaDatabase* database, bool& reconnect) {
  const QString side = database && database == FEnvironments->GetSourceDatabase()
                           ? Localize("langSource", "Source")
                           : Localize("langTarget", "Target");
  // The text comes with an HTML line break; the message box shows plain text.
  const QString text =
      Localize("langReconnectDatabase", "%s database connection has been lost.<br>Do you want to reconnect?")
          .replace(QStringLiteral("%s"), side)
          .replace(QStringLiteral("<br>"), QStringLiteral("\n"), Qt::CaseInsensitive);
  RunOnMainThread([&] { reconnect = ShowMessageDlg(text, mtError, mbYesNo) == mrYes; });
}
