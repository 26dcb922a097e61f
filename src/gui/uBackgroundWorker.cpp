#include "uBackgroundWorker.h"

#include "GUIApplication.h"

TBackgroundWorker::TBackgroundWorker(QObject* owner) : QObject(owner) {}

TBackgroundWorker::~TBackgroundWorker() {
  if (!FThread) return;
  Cancel();
  // The queued end of the run dies with this object: no completion event after this.
  FThread->disconnect(this);
  FThread->wait();
  delete FThread;
}

void TBackgroundWorker::Execute() {
  if (FThread)
    throw EBackgroundWorker(
        QStringLiteral("The background worker named '%1' is already running").arg(objectName()));
  FError = nullptr;
  FCancelled = false;
  FThread = QThread::create([this] {
    try {
      if (FOnWork) FOnWork(this);
    } catch (...) {
      FError = std::current_exception();
    }
  });
  // The thread's end is handed to this object's (the GUI) thread.
  connect(FThread, &QThread::finished, this, &TBackgroundWorker::WorkEnded, Qt::QueuedConnection);
  FThread->start(FPriority);
}

void TBackgroundWorker::WaitFor() {
  if (FThread) FThread->wait();
}

void TBackgroundWorker::WorkEnded() {
  if (!FThread) return;
  FThread->wait();
  delete FThread;
  FThread = nullptr;
  bool cancelled = FCancelled.load();
  if (FError) {
    cancelled = true;
    try {
      std::rethrow_exception(std::exchange(FError, nullptr));
    } catch (...) {
      HandleCurrentException(this);
    }
  }
  if (FOnWorkComplete) FOnWorkComplete(this, cancelled);
}
