#pragma once
// A multicast list of notify methods that tolerates listeners leaving while it calls them.

#include "uObject.h"

#include <memory>
#include <vector>

class TMultiNotifyObject : public TObject {
  VG_CLASS(TMultiNotifyObject, TObject)
 public:
  explicit TMultiNotifyObject(const TNotifyEvent& method) : Method(method) {}
  TNotifyEvent Method;
};

class TMultiNotifier : public TObject {
  VG_CLASS(TMultiNotifier, TObject)
 public:
  explicit TMultiNotifier(TObject* sender) : FSender(sender) {}
  ~TMultiNotifier() override;

  // Appends a subscription and returns its position; a method subscribed twice is called twice.
  int Subscribe(const TNotifyEvent& method);
  // Removes every subscription of the method (queued while a pass runs).
  void Unsubscribe(const TNotifyEvent& method);
  // One pass: the handlers present at its start, from the last to the first.
  void Notify();

  int Count() const { return static_cast<int>(FHandlers.size()); }
  bool IsNotifying() const { return FNotifying; }
  TObject* Sender() const { return FSender; }

 private:
  void QueueRemoval(TMultiNotifyObject* subscription);
  void ApplyRemovals();

  std::vector<std::unique_ptr<TMultiNotifyObject>> FHandlers;
  std::vector<TMultiNotifyObject*> FPendingRemovals;
  TObject* FSender;
  bool FNotifying = false;
};
