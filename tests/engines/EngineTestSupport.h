#pragma once
// Captures every event the driver layer logs while it lives.

#include "ZDbcIntfs.h"

#include <mutex>

class TLogCapture : public IZLoggingListener {
 public:
  TLogCapture() { DriverManager().AddLoggingListener(this); }
  ~TLogCapture() override { DriverManager().RemoveLoggingListener(this); }

  void LogEvent(const TZLoggingEvent& event) override {
    std::lock_guard lock(FLock);
    FEvents.push_back(event);
  }

  // Whether any message or error text contains the text.
  bool Contains(const QString& text) const {
    std::lock_guard lock(FLock);
    for (const TZLoggingEvent& e : FEvents)
      if (e.Message.contains(text) || e.Error.contains(text)) return true;
    return false;
  }

  QStringList Messages() const {
    std::lock_guard lock(FLock);
    QStringList result;
    for (const TZLoggingEvent& e : FEvents) result.append(e.Message);
    return result;
  }

 private:
  mutable std::mutex FLock;
  std::vector<TZLoggingEvent> FEvents;
};
