#pragma once
// A background worker: runs a work event on a thread of its own and then its completion event on
// the GUI thread.
//
// Contract: Execute starts one run; while a run is in progress (until its completion event has
// run) Execute raises EBackgroundWorker. The work event must not touch widgets; what it fills is
// handed to the completion event, which runs on the GUI thread once the work has ended, with
// Cancelled true when the work raised (the exception is then reported as an uncaught exception of
// the program) or when the run was cancelled. Cancel only sets a flag the work may poll
// (GetCancelFlag); the worker's destructor cancels and waits for the work to end, and no completion
// event runs after that, so whatever the work uses may go right after the worker.
//
// Threads: the owner, Execute, Cancel and the destructor belong to the GUI thread.

#include "uException.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>

VG_DECLARE_EXCEPTION(EBackgroundWorker, Exception);

class TBackgroundWorker : public QObject {
  Q_OBJECT
 public:
  using TWorkEvent = std::function<void(TBackgroundWorker* worker)>;
  using TWorkCompleteEvent = std::function<void(TBackgroundWorker* worker, bool cancelled)>;

  explicit TBackgroundWorker(QObject* owner = nullptr);
  ~TBackgroundWorker() override;

  void SetOnWork(TWorkEvent handler) { FOnWork = std::move(handler); }
  void SetOnWorkComplete(TWorkCompleteEvent handler) { FOnWorkComplete = std::move(handler); }
  QThread::Priority GetPriority() const { return FPriority; }
  void SetPriority(QThread::Priority value) { FPriority = value; }

  // Raises EBackgroundWorker "The background worker named '<name>' is already running" while a
  // run is in progress.
  void Execute();
  bool IsWorking() const { return FThread != nullptr; }
  void Cancel() { FCancelled = true; }
  bool CancellationPending() const { return FCancelled.load(); }
  const std::atomic_bool* GetCancelFlag() const { return &FCancelled; }
  // Blocks until the work of the current run has ended (its completion event has not run yet).
  void WaitFor();

 private:
  void WorkEnded();

  TWorkEvent FOnWork;
  TWorkCompleteEvent FOnWorkComplete;
  QThread::Priority FPriority = QThread::NormalPriority;
  QThread* FThread = nullptr;
  std::exception_ptr FError;
  std::atomic_bool FCancelled{false};
};
