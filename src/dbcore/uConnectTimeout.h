#pragma once
// How long connecting and logging in to a database may take before they fail. A server that takes
// the connection and never answers would otherwise hold an unattended run for ever. Statements get
// no limit here: a long sorted read is legitimate.
//
// Connection options keep it ("connect_timeout" in their stored form, in seconds, written only when
// it is not the default); an engine connection hands it to its client library when it connects:
// libpq's connect_timeout, MYSQL_OPT_CONNECT_TIMEOUT, Firebird's isc_dpb_connect_timeout, ODBC's
// SQL_ATTR_LOGIN_TIMEOUT. The driver layer's connections carry it as their property line of that
// name.
//
// The stall time-out ("stall_timeout", seconds, off unless set) ends a statement whose server sends
// nothing for that long while an answer is awaited: a network that silently stops carrying data
// (a dead link behind a firewall that keeps the connection open) would otherwise hold an
// unattended run for ever. Off by default, since a legitimate long sort sends nothing either. libpq
// and the MariaDB client are bounded by their own means; Firebird's client and ODBC drivers by a
// watchdog on the connection's socket (TSocketStallWatch).
//
// The command time-out ("command_timeout", seconds, none unless set) bounds each statement of a
// comparison and synchronization run (the comparison's reads, the synchronization's statements, the
// run's scripts) on engines that offer a statement time-out (ODBC's SQL_ATTR_QUERY_TIMEOUT): a
// comparison of a large table legitimately sorts for longer than any fixed limit, so it gets
// none unless the project asks for one. The administration windows keep their engines' own
// defaults.
//
// Threads: as the options. Secrets: none.
//
// Usage:
//   SetConnectTimeout(options, 5);                 // a project may ask for less, or 0 for none
//   connection->ApplyOptions(options);             // the engine takes it over

#include <QString>

class TConnectionOptions;

// Seconds, unless the options say otherwise.
inline constexpr int cDefaultConnectTimeout = 30;
// The stored name and the driver layer's property line.
inline const QString sConnectTimeout = QStringLiteral("connect_timeout");

// Seconds; 0 for no limit of the program's own. Options that never had one set give the default.
int GetConnectTimeout(const TConnectionOptions* options);
// A negative value counts as 0.
void SetConnectTimeout(TConnectionOptions* options, int seconds);
// Seconds without data after which a waiting statement fails; 0 (the default) for none.
int GetStallTimeout(const TConnectionOptions* options);
// A negative value counts as 0.
void SetStallTimeout(TConnectionOptions* options, int seconds);
// The seconds a property line's value gives: 0 (off) for an empty, unreadable or negative value.
int StallTimeoutFromText(const QString& text);
// The message of a call that failed because its server sent nothing for the seconds given, with
// the client library's own error.
QString StallMessage(int seconds, const QString& libraryMessage);
// The stored name and the driver layer's property line.
inline const QString sStallTimeout = QStringLiteral("stall_timeout");

// Seconds a statement of a comparison run may take; 0 (the default) for no limit.
int GetCommandTimeoutOption(const TConnectionOptions* options);
// A negative value counts as 0.
void SetCommandTimeoutOption(TConnectionOptions* options, int seconds);
// The stored name.
inline const QString sCommandTimeout = QStringLiteral("command_timeout");

// The seconds a property line's value gives: the default for an empty or unreadable value, else the
// number (0 or less: no limit).
int ConnectTimeoutFromText(const QString& text);
