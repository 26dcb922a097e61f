#pragma once
// Engine connections of the tests on real servers: a SQLite file in a scratch folder, and
// the loopback PostgreSQL and MariaDB test servers of scripts/services (DB2PCP_TEST_PG_*,
// DB2PCP_TEST_MYSQL_*).

#include "TestDatabases.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uConnectionOptions.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

inline TOwned<TZeosConnection> ConnectSQLiteFile(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) CreateSQLiteDatabase(fileName, QString(), QString());
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(QStringLiteral("sqlite-3"));
  c->SetDatabase(fileName);
  c->Connect();
  return c;
}

// Whether the environment names a PostgreSQL test server; when it does not, the caller skips
// (under CI the missing server is a failure, reported here).
inline bool HasPostgreSQLTestServer() {
  if (!qEnvironmentVariable("DB2PCP_TEST_PG_HOST").isEmpty()) return true;
  if (qEnvironmentVariable("CI") == u"true")
    ADD_FAILURE() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";
  return false;
}

// Points connection options at the PostgreSQL test server.
inline void SetPostgreSQLTestOptions(TConnectionOptions* options) {
  options->SetHost(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"));
  options->SetPort(qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toInt());
  options->SetDatabase(PgTestDatabase());
  options->SetLogin(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  options->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
}

// Null when the environment names no PostgreSQL test server (see HasPostgreSQLTestServer). A
// server module's connection class may be asked for (the PostgreSQL module's, for its notices).
template <class TConnection = TZeosConnection>
TOwned<TConnection> ConnectPostgreSQL() {
  if (!HasPostgreSQLTestServer()) return nullptr;
  auto c = MakeOwned<TConnection>();
  c->SetProtocol(QStringLiteral("postgresql-8"));
  c->SetHost(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"));
  c->SetPort(qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toInt());
  c->SetDatabase(PgTestDatabase());
  c->SetUserName(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  c->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  c->Connect();
  return c;
}

// A PostgreSQL database of the calling executable's own on the test server, the shared test
// database's name followed by the suffix, created when missing (other executables refresh the
// shared one whole); null without a test server.
inline TOwned<TZeosConnection> ConnectOwnPostgreSQLDatabase(const QString& suffix) {
  auto shared = ConnectPostgreSQL();
  if (!shared) return nullptr;
  const QString database = PgTestDatabase() + suffix;
  {
    const auto exists = shared->CreateQuery();
    exists->SetSQL(QStringLiteral("select 1 from pg_database where datname = '%1'").arg(database));
    exists->Open();
    if (exists->GetEof()) shared->ExecSQL(QStringLiteral("create database \"%1\"").arg(database));
  }
  shared->Disconnect();
  shared->SetDatabase(database);
  shared->Connect();
  return shared;
}

// Whether the environment names a MariaDB test server (DB2PCP_TEST_MYSQL_*); when it does not,
// the caller skips (under CI the missing server is a failure, reported here).
inline bool HasMySQLTestServer() {
  if (!qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST").isEmpty()) return true;
  if (qEnvironmentVariable("CI") == u"true")
    ADD_FAILURE() << "no MariaDB test server (DB2PCP_TEST_MYSQL_HOST)";
  return false;
}

// Points connection options at the MariaDB test server.
inline void SetMySQLTestOptions(TConnectionOptions* options) {
  options->SetHost(qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST"));
  options->SetPort(qEnvironmentVariable("DB2PCP_TEST_MYSQL_PORT").toInt());
  options->SetDatabase(MySQLTestDatabase());
  options->SetLogin(qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER"));
  options->SetPassword(qEnvironmentVariable("DB2PCP_TEST_MYSQL_PASSWORD"));
}

// Sends the connection through the script of that name ("/tunnel/sqlite.php") on the HTTP tunnel
// test server, with the login its scripts ask for.
inline void SetTunnelTestOptions(THTTPTunnelOptions* tunnel, const QString& script) {
  tunnel->SetTunneling(true);
  tunnel->SetURL(qEnvironmentVariable("DB2PCP_TEST_TUNNEL_URL") + script);
  tunnel->GetHTTPAuthOptions()->SetLogin(qEnvironmentVariable("DB2PCP_TEST_TUNNEL_AUTH_USER"));
  tunnel->GetHTTPAuthOptions()->SetPassword(qEnvironmentVariable("DB2PCP_TEST_TUNNEL_AUTH_PASSWORD"));
}
