#pragma once
// Waiting for the PL/pgSQL debugger's threads in the tests: every wait has a deadline.

#include <QDeadlineTimer>
#include <QThread>

#include <functional>

// Polls until the condition holds; false after the deadline.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 15000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}
