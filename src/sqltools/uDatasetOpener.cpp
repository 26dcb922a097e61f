#include "uDatasetOpener.h"

#include "DBACoreHost.h"
#include "uDataSet.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace {

// The GUI thread's poll and the watcher's wait for a worker go in slices of this length.
constexpr int kSliceMs = 100;

QStringList SplitFieldList(const QString& text) {
  QStringList names;
  for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) names << name;
  }
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TThreadWatcher

TThreadWatcher::TThreadWatcher() : FContext(std::make_unique<QObject>()) {
  FThread = std::thread([this] { Run(); });
}

TThreadWatcher::~TThreadWatcher() {
  Stop();
}

void TThreadWatcher::Watch(std::unique_ptr<TExecThread> worker) {
  VG_ASSERT(worker, "uDatasetOpener: no worker to watch");
  std::lock_guard<std::mutex> lock(FLock);
  VG_ASSERT(!FBusy.load() && !FWorker, "uDatasetOpener: a worker is being watched already");
  // Busy from here: the GUI loop that follows must see the run until its notification has gone.
  FBusy = true;
  FWorker = std::move(worker);
  FStartRequested = true;
  FSignal.notify_all();
}

void TThreadWatcher::Stop() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopRequested = true;
    FSignal.notify_all();
  }
  if (FThread.joinable()) FThread.join();
}

void TThreadWatcher::Run() {
  for (;;) {
    std::unique_ptr<TExecThread> worker;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FSignal.wait(lock, [this] { return FStartRequested || FStopRequested; });
      if (FStopRequested && !FStartRequested) return;
      FStartRequested = false;
      // The worker is the watcher's from now on, so a next Watch can never touch it.
      worker = std::move(FWorker);
    }
    bool stopped = false;
    while (!worker->wait(QDeadlineTimer(kSliceMs))) {
      std::lock_guard<std::mutex> lock(FLock);
      if (FStopRequested) {
        worker->requestInterruption();
        stopped = true;
        break;
      }
    }
    if (!stopped) DeliverFinished();
    // Releasing waits for the worker's thread to end.
    worker.reset();
    FBusy = false;
    if (stopped) return;
  }
}

void TThreadWatcher::DeliverFinished() {
  if (!OnThreadFinished) return;
  // The GUI thread takes the notification while it serves its events; the watcher waits for it.
  QObject* context = FContext.get();
  if (context->thread() == QThread::currentThread()) {
    OnThreadFinished(this);
    return;
  }
  QMetaObject::invokeMethod(
      context, [this] { OnThreadFinished(this); }, Qt::BlockingQueuedConnection);
}

// ---------------------------------------------------------------------------------------------------
// TDatasetOpener

TDatasetOpener::TDatasetOpener() {
  FWatcher.OnThreadFinished = [this](TThreadWatcher* sender) { ThreadFinished(sender); };
}

TDatasetOpener::~TDatasetOpener() {
  // An Execute further up the stack (the opener destroyed from an event it served) must not touch
  // the opener again; the owner that goes is not told of the end.
  *FAlive = false;
  OnFinished = nullptr;
  // The watcher needs this thread to deliver the end of a run: cancel it and serve events until
  // it has gone, so that destruction never waits on a notification nobody can take.
  if (FWatcher.IsBusy()) {
    if (FDataset) FDataset->Cancel();
    while (FWatcher.IsBusy()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
      QThread::msleep(10);
    }
  }
  FWatcher.OnThreadFinished = nullptr;
  FWatcher.Stop();
}

void TDatasetOpener::Execute(TEngDataset* dataset, int mode, bool inThread) {
  FCancelRequested = false;
  FCancelled = false;
  if (!inThread) {
    try {
      dataset->Execute(mode);
    } catch (...) {
      if (OnFinished) OnFinished(this);
      throw;
    }
    if (OnFinished) OnFinished(this);
    return;
  }
  VG_ASSERT(dataset, "uDatasetOpener: no dataset to execute");
  VG_ASSERT(!FWatcher.IsBusy(), "uDatasetOpener: an execution is running already");
  FDataset = dataset;
  FWatcher.Watch(dataset->ExecuteInThread(mode));
  // Serve the application's events (a Cancel button among them) until the end has been handed
  // back. The watcher's notification itself arrives as an event.
  const std::shared_ptr<bool> alive = FAlive;
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
    if (!*alive) return;
    if (FWatcher.IsBusy()) QThread::msleep(10);
  } while (FWatcher.IsBusy());
}

void TDatasetOpener::Cancel() {
  VG_ASSERT(FDataset, "uDatasetOpener: no threaded execution to cancel");
  FCancelRequested = true;
  FDataset->Cancel();
}

void TDatasetOpener::ThreadFinished(TThreadWatcher*) {
  FCancelled = FCancelRequested;
  FCancelRequested = false;
  if (OnFinished) OnFinished(this);
}

// ---------------------------------------------------------------------------------------------------
// TMasterDetailItems

void TMasterDetailItems::Add(const QString& caption, const QString& sql, const QString& masterKeyFields,
                             const QString& keyFields, const QString& detailKeyFields) {
  auto item = std::make_unique<TMasterDetailItem>();
  item->Caption = caption;
  item->SQL = sql;
  item->MasterKeyFields = masterKeyFields;
  item->KeyFields = keyFields;
  item->DetailKeyFields = detailKeyFields;
  FItems.push_back(std::move(item));
}

TMasterDetailItem* TMasterDetailItems::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

// ---------------------------------------------------------------------------------------------------
// TMasterDetailLink

TMasterDetailLink::TMasterDetailLink(TDataSet* master, TEngDataset* detail, const TMasterDetailItem& item)
    : FMaster(master), FDetail(detail) {
  VG_ASSERT(master && detail, "uDatasetOpener: a master-detail link needs both datasets");
  FMasterFields = SplitFieldList(item.MasterKeyFields);
  FDetailParams = SplitFieldList(item.DetailKeyFields);
  if (FMasterFields.isEmpty() || FMasterFields.size() != FDetailParams.size())
    throw EMasterDetailError(
        QStringLiteral("Detail \"%1\": the master key fields (%2) do not match the detail "
                       "key fields (%3)")
            .arg(item.Caption, item.MasterKeyFields, item.DetailKeyFields));
  FDetail->SetSQLText(item.SQL);
  TParams* params = FDetail->GetParams();
  for (const QString& name : FDetailParams)
    if (!params || !params->FindParam(name))
      throw EMasterDetailError(
          QStringLiteral("Detail \"%1\": the statement has no parameter :%2").arg(item.Caption, name));
  // The master's own handlers keep running; the link adds itself after them.
  FPreviousScroll = FMaster->AfterScroll;
  FMaster->AfterScroll = [this](TDataSet* sender) {
    if (FPreviousScroll) FPreviousScroll(sender);
    MasterChanged();
  };
}

TMasterDetailLink::~TMasterDetailLink() {
  // The handler captured this link: a master outliving it gets its own handler back.
  FMaster->AfterScroll = FPreviousScroll;
}

void TMasterDetailLink::MasterChanged() {
  QVariantList key;
  if (FMaster->Active() && FMaster->RecNo() > 0) {
    for (const QString& name : FMasterFields) {
      TField* field = FMaster->FindField(name);
      if (!field)
        throw EMasterDetailError(QStringLiteral("The master has no field \"%1\" for its detail").arg(name));
      key << FMaster->GetFieldValue(field);
    }
  }
  // The same master key shows the same detail: no new read.
  if (FHasLastKey && key == FLastKey && FDetail->IsActive()) return;
  FLastKey = key;
  FHasLastKey = true;
  TParams* params = FDetail->GetParams();
  for (int i = 0; i < FDetailParams.size(); ++i)
    params->ParamByName(FDetailParams[i])->SetValue(key.isEmpty() ? QVariant() : key[i]);
  FDetail->Close();
  FDetail->Execute(emOpen);
  ++FRefreshCount;
}

void TMasterDetailLink::Refresh() {
  FHasLastKey = false;
  MasterChanged();
}
