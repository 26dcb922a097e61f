#pragma once
// The contract of a long task: something the GUI's operation machinery (the progress form, a worker
// thread) can run without knowing what it does. The refresh of a metadata list is one of them.
//
// Threads: Execute may run on a worker thread (RunOnWorkerThread); everything else of an operation
// (Cancel, the progress subscription) is called on the GUI thread. Cancel only sets a flag that
// Execute polls, so it is safe while Execute runs elsewhere. An operation raises its progress on
// the GUI thread: from a worker it waits until the GUI thread has handled the event
// (TCancellableOperation::DoProgress does this).

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class TPropertySuite;

// One runnable operation.
class IOperation {
 public:
  virtual ~IOperation() = default;
  // Runs the operation; failures are raised to the runner.
  virtual void Execute() = 0;
};

using IOperationPtr = std::shared_ptr<IOperation>;

// Progress of an operation: a count the operation defines (rows, records, steps) and, for detailed
// progress frames, named counters and texts (or null).
using TOperationProgressEvent = std::function<void(QObject* sender, int position, TPropertySuite* info)>;

// An operation that can be asked to stop and reports its progress to one subscriber.
class ICancellableOperation : public IOperation {
 public:
  // Asks the running operation to stop at its next check point; returns at once.
  virtual void Cancel() = 0;
  virtual TOperationProgressEvent GetOnProgress() const = 0;
  virtual void SetOnProgress(TOperationProgressEvent event) = 0;
};

using ICancellableOperationPtr = std::shared_ptr<ICancellableOperation>;

// The usual base of a cancellable operation: the cancel flag and the progress subscriber.
class TCancellableOperation : public ICancellableOperation {
 public:
  void Cancel() override { FCancelled.store(true); }
  TOperationProgressEvent GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TOperationProgressEvent event) override { FOnProgress = std::move(event); }
  bool IsCancelled() const { return FCancelled.load(); }

 protected:
  // Raises the progress event on the GUI thread; from another thread it waits until the GUI thread
  // has handled it. Nothing without a subscriber.
  void DoProgress(int position, TPropertySuite* info = nullptr);

 private:
  std::atomic<bool> FCancelled{false};
  TOperationProgressEvent FOnProgress;
};

// An operation whose Execute calls a parameterless callback.
class TSimpleOperationImp : public IOperation {
 public:
  // An empty callback is an assertion failure.
  explicit TSimpleOperationImp(std::function<void()> callback);
  void Execute() override;

 private:
  std::function<void()> FCallback;
};

// Executes the callback on a worker thread while the calling thread keeps handling its events; an
// exception of the callback is raised again on the calling thread.
class TSimpleThreadedOperationImp : public TSimpleOperationImp {
 public:
  using TSimpleOperationImp::TSimpleOperationImp;
  void Execute() override;
};

// A threaded or a plain simple operation for the callback.
IOperationPtr CreateSimpleOperation(bool threaded, std::function<void()> callback);

// Runs the body on a new worker thread and returns when it has ended. Meanwhile the calling thread
// handles its events (a local event loop when it has an event dispatcher; the GUI stays responsive),
// so queued calls from the body reach it. An exception of the body is raised again here.
void RunOnWorkerThread(const std::function<void()>& body);

// Runs the call on the application's main thread: directly when already there (or when there is no
// application), else queued and waited for. An exception of the call is raised again in the
// calling thread.
void RunOnMainThread(const std::function<void()>& call);
