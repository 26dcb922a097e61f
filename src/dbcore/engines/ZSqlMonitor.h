#pragma once
// The SQL monitor component of the driver layer: while active it hears every statement that any
// connection of the driver layer reports, on the thread that ran it.

#include "ZDbcIntfs.h"

#include <functional>

class TZSQLMonitor : public IZLoggingListener {
 public:
  TZSQLMonitor() = default;
  ~TZSQLMonitor() override;
  TZSQLMonitor(const TZSQLMonitor&) = delete;
  TZSQLMonitor& operator=(const TZSQLMonitor&) = delete;

  bool GetActive() const { return FActive; }
  void SetActive(bool value);

  // Called for every log event while active.
  std::function<void(const TZLoggingEvent&)> OnTrace;

  void LogEvent(const TZLoggingEvent& event) override;

 private:
  bool FActive = false;
};
