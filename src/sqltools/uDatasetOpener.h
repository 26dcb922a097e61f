#pragma once
// Opening or executing a dataset for a result window, either directly on the GUI thread or on a
// worker thread while the GUI thread goes on serving its events, so that a long statement can be
// watched and cancelled; and the detail views a table editor describes from a table's foreign
// keys.
//
// TDatasetOpener::Execute returns once the execution has ended and OnFinished has run. On the
// threaded path a failing or cancelled statement never raises: the dataset keeps the error
// (HasError, GetLastErrorMessage, CheckError) and the owner reports it; Cancelled tells a
// cancelled run from a failed one. Cancel, called from the GUI thread while Execute pumps events
// (a Cancel button), reaches the server through the engine's cancel (the driver's own cancel
// request or a killer statement on another session), and the worker ends as soon as the server
// gives the statement up.
//
//   TDatasetOpener opener;
//   opener.OnFinished = [&](TDatasetOpener*) { ... };
//   opener.Execute(dataset, emOpen, true);   // a Cancel button may call opener.Cancel()
//   if (dataset->HasError()) ShowError(dataset->GetLastErrorMessage());
//
// Threads: Execute, Cancel, IsRunning and the destructor belong to the GUI thread (the thread of
// the application object); OnFinished is called there. A private watcher thread waits for each
// worker and hands its end to the GUI thread. Destroying an opener while it runs (from an event
// its Execute served) cancels the run and waits for it first; that Execute then returns without
// touching the opener, and OnFinished is not called.

#include "uException.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TEngDataset;
class TExecThread;
class TDataSet;
class TField;

// Waits for one worker at a time on a thread of its own, and calls OnThreadFinished on the GUI
// thread once the worker has ended. Busy from Watch until the worker has been released after that
// call.
class TThreadWatcher {
 public:
  // Starts the watcher thread at once.
  TThreadWatcher();
  // Stop.
  ~TThreadWatcher();

  // Takes the worker (required: assertion otherwise; also when a worker is being watched) and
  // starts watching it; busy from here on.
  void Watch(std::unique_ptr<TExecThread> worker);
  bool IsBusy() const { return FBusy.load(); }
  // Ends the watcher thread and waits for it. A worker still running is asked to end (the
  // cooperative flag only) and released when it has.
  void Stop();

  // Called on the GUI thread, the watcher as sender, once the watched worker has ended.
  std::function<void(TThreadWatcher* sender)> OnThreadFinished;

 private:
  void Run();
  void DeliverFinished();

  std::thread FThread;
  std::mutex FLock;
  std::condition_variable FSignal;
  std::unique_ptr<TExecThread> FWorker;
  bool FStartRequested = false;
  bool FStopRequested = false;
  std::atomic<bool> FBusy{false};
  // Lives in the GUI thread; the finish notification runs through it.
  std::unique_ptr<QObject> FContext;
};

class TDatasetOpener {
 public:
  TDatasetOpener();
  // Cancels a running execution and waits for its end (serving events meanwhile), then stops the
  // watcher.
  ~TDatasetOpener();
  TDatasetOpener(const TDatasetOpener&) = delete;
  TDatasetOpener& operator=(const TDatasetOpener&) = delete;

  // Mode as TEngDataset::Execute (emOpenOrExecute, emOpen, emExecute). Direct: runs on this thread
  // and lets the dataset's exception propagate after OnFinished. Threaded: never raises for the
  // statement (the dataset keeps the error); requires a dataset and no execution running already.
  void Execute(TEngDataset* dataset, int mode, bool inThread);
  // Requires a dataset of a threaded execution (assertion otherwise).
  void Cancel();
  bool IsRunning() const { return FWatcher.IsBusy(); }
  // The last threaded execution ended after a cancel request.
  bool Cancelled() const { return FCancelled; }
  TEngDataset* GetDataset() const { return FDataset; }

  // Called with the opener once an execution has ended (on the GUI thread).
  std::function<void(TDatasetOpener* sender)> OnFinished;

 private:
  void ThreadFinished(TThreadWatcher* sender);

  TThreadWatcher FWatcher;
  TEngDataset* FDataset = nullptr;
  bool FCancelRequested = false;
  bool FCancelled = false;
  // False once the destructor has begun.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// ---------------------------------------------------------------------------------------------------
// Master-detail items

// One detail view: the SELECT yielding the detail rows of the master's current row, and how the
// keys match. Field lists are separated by ";".
class TMasterDetailItem {
 public:
  QString MasterKeyFields;
  QString Caption;
  QString DetailKeyFields;
  QString SQL;
  QString KeyFields;
};

class TMasterDetailItems {
 public:
  void Add(const QString& caption, const QString& sql, const QString& masterKeyFields,
           const QString& keyFields, const QString& detailKeyFields);
  // List index error out of range.
  TMasterDetailItem* Items(int index) const;
  int Count() const { return int(FItems.size()); }

 private:
  std::vector<std::unique_ptr<TMasterDetailItem>> FItems;
};

// Keeps a detail dataset on the rows of a master dataset's current row: the detail SQL of an item
// names the detail key fields as parameters (":FIELD" for each field of DetailKeyFields, in the
// order of MasterKeyFields); whenever the master reaches another row (a scroll, an open, a refresh)
// the detail is re-opened with the master's key values bound to them. Without a master row the
// parameters are NULL, so the detail shows no rows. A failing detail keeps its error in the
// dataset, as every result dataset does.
VG_DECLARE_EXCEPTION(EMasterDetailError, Exception);

class TMasterDetailLink {
 public:
  // Neither dataset is owned; the detail takes the item's SQL. EMasterDetailError when the key
  // lists differ in length or name a master field the master does not have.
  TMasterDetailLink(TDataSet* master, TEngDataset* detail, const TMasterDetailItem& item);
  ~TMasterDetailLink();
  // Binds the master's current key values and re-opens the detail.
  void Refresh();
  // Re-opens that have been made so far.
  int GetRefreshCount() const { return FRefreshCount; }

 private:
  void MasterChanged();

  TDataSet* FMaster;
  TEngDataset* FDetail;
  QStringList FMasterFields;
  QStringList FDetailParams;
  QVariantList FLastKey;
  bool FHasLastKey = false;
  int FRefreshCount = 0;
  std::function<void(TDataSet*)> FPreviousScroll;
};
