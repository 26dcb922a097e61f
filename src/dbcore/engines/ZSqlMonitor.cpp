/*
 * Connects a trace callback to the driver manager's log events; registration follows the active
 * flag.
 */
#include "ZSqlMonitor.h"

TZSQLMonitor::~TZSQLMonitor() {
  // Unregisters first, so the manager is not left with a pointer to a destroyed listener.
  SetActive(false);
}

void TZSQLMonitor::SetActive(bool value) {
  // Keeps repeated calls from registering the listener twice.
  if (value == FActive) return;
  FActive = value;
  if (value)
    DriverManager().AddLoggingListener(this);
  else
    DriverManager().RemoveLoggingListener(this);
}

void TZSQLMonitor::LogEvent(const TZLoggingEvent& event) {
  // Without a callback the event is dropped.
  if (OnTrace) OnTrace(event);
}
