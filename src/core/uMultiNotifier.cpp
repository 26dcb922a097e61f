#include "uMultiNotifier.h"

#include <algorithm>

TMultiNotifier::~TMultiNotifier() = default;

int TMultiNotifier::Subscribe(const TNotifyEvent& method) {
  FHandlers.push_back(std::make_unique<TMultiNotifyObject>(method));
  return static_cast<int>(FHandlers.size()) - 1;
}

void TMultiNotifier::Unsubscribe(const TNotifyEvent& method) {
  for (auto i = static_cast<qsizetype>(FHandlers.size()) - 1; i >= 0; --i) {
    if (!(FHandlers[i]->Method == method)) continue;
    if (FNotifying)
      QueueRemoval(FHandlers[i].get());
    else
      FHandlers.erase(FHandlers.begin() + i);
  }
}

void TMultiNotifier::QueueRemoval(TMultiNotifyObject* subscription) {
  FPendingRemovals.push_back(subscription);
}

void TMultiNotifier::ApplyRemovals() {
  for (auto q = FPendingRemovals.rbegin(); q != FPendingRemovals.rend(); ++q) {
    auto it = std::find_if(FHandlers.begin(), FHandlers.end(),
                           [&](const std::unique_ptr<TMultiNotifyObject>& h) { return h.get() == *q; });
    if (it != FHandlers.end()) FHandlers.erase(it);
  }
  FPendingRemovals.clear();
}

void TMultiNotifier::Notify() {
  FNotifying = true;
  try {
    // Subscriptions added during the pass land behind this position and wait for the next pass;
    // removals are only queued, so every position below stays valid.
    for (auto i = static_cast<qsizetype>(FHandlers.size()) - 1; i >= 0; --i) {
      const TNotifyEvent method = FHandlers[i]->Method;
      method(FSender);
    }
  } catch (...) {
    // A handler that raised ends the pass; its queued removals still apply now, so a handler
    // removed in this pass is not called once more by the next one.
    ApplyRemovals();
    FNotifying = false;
    throw;
  }
  ApplyRemovals();
  FNotifying = false;
}
