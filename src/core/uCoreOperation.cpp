/*
 * Runs callbacks on a worker thread or on the main thread and carries their exceptions back to the
 * thread that asked. Progress raised inside a worker returns through RunOnMainThread, which needs
 * the main thread to be handling events: RunOnWorkerThread sees to that with its local loop.
 */
#include "uCoreOperation.h"

#include "uException.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>

void TCancellableOperation::DoProgress(int position, TPropertySuite* info) {
  if (!FOnProgress) return;
  RunOnMainThread([&] { FOnProgress(nullptr, position, info); });
}

TSimpleOperationImp::TSimpleOperationImp(std::function<void()> callback) : FCallback(std::move(callback)) {
  VG_ASSERT(FCallback != nullptr, "TSimpleOperationImp: the callback is not assigned");
}

void TSimpleOperationImp::Execute() {
  FCallback();
}

void TSimpleThreadedOperationImp::Execute() {
  RunOnWorkerThread([this] { TSimpleOperationImp::Execute(); });
}

IOperationPtr CreateSimpleOperation(bool threaded, std::function<void()> callback) {
  if (threaded) return std::make_shared<TSimpleThreadedOperationImp>(std::move(callback));
  return std::make_shared<TSimpleOperationImp>(std::move(callback));
}

void RunOnWorkerThread(const std::function<void()>& body) {
  std::exception_ptr failure;
  QThread* worker = QThread::create([&] {
    // An exception that left the thread's function would end the program, so it is kept for the
    // caller.
    try {
      body();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  worker->setObjectName(QStringLiteral("operation worker"));
  if (QAbstractEventDispatcher::instance(QThread::currentThread()) != nullptr) {
    QEventLoop loop;
    // Queued into this thread's loop, so an end before exec() is not missed.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec();
  } else {
    worker->start();
  }
  // finished is emitted shortly before the thread has really ended; a running QThread must not be
  // deleted.
  worker->wait();
  delete worker;
  if (failure) std::rethrow_exception(failure);
}

void RunOnMainThread(const std::function<void()>& call) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to the own thread would deadlock, so the call is made directly.
  if (app == nullptr || QThread::currentThread() == app->thread()) {
    call();
    return;
  }
  std::exception_ptr failure;
  // Blocking also keeps the captured references valid until the call has run.
  QMetaObject::invokeMethod(
      app,
      [&] {
        try {
          call();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}
