#pragma once
// Texts of loaded metadata objects for the server modules' round-trip tests, so that a test
// compares what it loaded before and after running the generated scripts as one string: a grant's
// privilege states, a sequence's options, and the statements the SQL monitor reported while a
// piece of work ran on a connection.

#include "DBACoreEngine.h"
#include "DBACoreHost.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

// "KEYWORD=State" of every privilege that is not "Non-granted", in kind order, joined by ", ".
inline QString GrantStatesText(TMetaGrant* grant) {
  QStringList states;
  for (int kind = 0; kind < 48; ++kind) {
    if (grant->GetPrivilegeState(kind) == gsNonGranted) continue;
    QString keyword, state;
    grant->GetPrivilegeKeyword(kind, keyword);
    grant->GetPrivilegeStateName(kind, state);
    states << keyword + QLatin1Char('=') + state;
  }
  return states.join(QStringLiteral(", "));
}

// "name start .. min .. max .. by .. cache .. cycle ..".
inline QString SequenceText(TMetaGenerator* sequence) {
  return QStringLiteral("%1 start %2 min %3 max %4 by %5 cache %6 cycle %7")
      .arg(sequence->GetName())
      .arg(sequence->GetValue())
      .arg(sequence->GetMinValue())
      .arg(sequence->GetMaxValue())
      .arg(sequence->GetIncrement())
      .arg(sequence->GetCache())
      .arg(sequence->GetCycle());
}

// "statement -> result" of everything the connection's own SQL monitor reported while the work
// ran (the monitor made active for it, its listener and state put back afterwards).
inline QStringList TracedWhile(TEngConnection* connection, const std::function<void()>& work) {
  QStringList traced;
  TEngSQLMonitor* monitor = connection ? connection->GetMonitor() : nullptr;
  if (!monitor) {
    ADD_FAILURE() << "the connection has no SQL monitor";
    work();
    return traced;
  }
  const TEngSQLMonitor::TTraceEvent listener = monitor->OnTrace;
  const bool active = monitor->GetActive();
  const auto restore = [&] {
    monitor->SetActive(active);
    monitor->OnTrace = listener;
  };
  monitor->OnTrace = [&](QString& statement, QString& result) { traced << statement + " -> " + result; };
  monitor->SetActive(true);
  try {
    work();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return traced;
}
