#pragma once
// The SQL Anywhere engines (database servers) that answer on the network, as the client's dblocate
// tool lists them. The tool is run directly with an argument vector (never through a shell), with
// a time limit; where it is not installed, fails or prints nothing usable, the list is empty and
// the user types the engine's name, host and port.
//
// dblocate prints a banner, a header with a dashed line under it and then one engine a line: its
// name and its address, "host:port" or "host" alone (the default port 2638 then); a blank line
// after them ends the list. Lines that are not of that form are left out, never guessed at. GUI thread (the
// search waits for the tool).

#include <QList>
#include <QString>
#include <QStringList>

struct TEngineInfo {
  QString EngineName;
  QString Address;
  int Port = 0;
  bool operator==(const TEngineInfo& other) const {
    return EngineName == other.EngineName && Address == other.Address && Port == other.Port;
  }
};

// The port an address without one stands for.
inline constexpr int kASADefaultEnginePort = 2638;

// The engines of dblocate's output, in the order printed.
QList<TEngineInfo> ParseDblocateOutput(const QString& output);

// Runs the program (dblocate on the search path when empty) with the arguments and reads what it
// prints; empty when it cannot be found or run, does not end within the time limit (it is then
// killed) or ends with an error.
QList<TEngineInfo> LocateASAEngines(const QString& program = QString(), const QStringList& arguments = {},
                                    int timeoutMs = 20000);

// Where dblocate is installed; empty when it is not on the search path.
QString FindDblocate();
