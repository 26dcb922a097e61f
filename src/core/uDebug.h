#pragma once
// Debug checks and traces, which have no effect in the program, and the one-line text of an
// exception for log lines.

#include "uException.h"

#include <QString>

// States an invariant; no effect.
inline void DebugCheck(bool /*condition*/, const QString& /*message*/) {}

// Formats the message with QString::arg ("%1", "%2", ...), then DebugCheck. The formatting
// always runs, as it would if the check were live.
template <typename... Args>
void DebugCheckFmt(bool condition, const QString& format, const Args&... args) {
  QString message = format;
  ((message = message.arg(args)), ...);
  DebugCheck(condition, message);
}

// Names the exception E that would be raised with the message; no effect.
template <typename E>
void DebugRaise(const QString& /*message*/) {}

// Traces a step of a worker; no effect.
inline void DebugTrace(const QString& /*text*/) {}

// The exception's class name, " - " and its message ("EFoo - bar"); empty for none.
QString ExceptionDebugText(const Exception* e);
inline QString ExceptionDebugText(const Exception& e) {
  return ExceptionDebugText(&e);
}
