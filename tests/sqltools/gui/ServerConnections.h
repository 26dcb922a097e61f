#pragma once
// Engine connections to the loopback test servers of scripts/services (DB2PCP_TEST_PG_*,
// DB2PCP_TEST_MYSQL_*, DB2PCP_TEST_FB_*) and to SQLite files, with a statement of each server
// that runs far longer than any test waits.

#include "RealConnections.h"
#include "uPgSQLConnection.h"

#include <QString>

#include <gtest/gtest.h>

struct TServerUnderTest {
  const char* Name;
  const char* Prefix;  // of the environment variables
  const char* Protocol;
  const char* LongSQL;
  const char* SelectOne;
};

inline const TServerUnderTest kLongStatementServers[] = {
    {"PostgreSQL", "DB2PCP_TEST_PG_", "postgresql-8", "select pg_sleep(60)", "select 1"},
    {"MariaDB", "DB2PCP_TEST_MYSQL_", "mariadb", "select sleep(60)", "select 1"},
    {"Firebird", "DB2PCP_TEST_FB_", "firebird-3.0",
     "execute block returns (n bigint) as begin n = 0; while (n < 100000000000) do n = n + 1; suspend; end",
     "select 1 from rdb$database"},
};

// Null, with a skip (a failure under CI), when the environment names no such server.
inline TOwned<TZeosConnection> ConnectServer(const TServerUnderTest& s) {
  const QString prefix = QString::fromLatin1(s.Prefix);
  const QString host = qEnvironmentVariable(qPrintable(prefix + "HOST"));
  if (host.isEmpty()) {
    if (qEnvironmentVariable("CI") == u"true") ADD_FAILURE() << "no " << s.Name << " test server";
    return nullptr;
  }
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(QString::fromLatin1(s.Protocol));
  c->SetHost(host);
  c->SetPort(qEnvironmentVariable(qPrintable(prefix + "PORT")).toInt());
  c->SetDatabase(qEnvironmentVariable(qPrintable(prefix + "DATABASE")));
  c->SetUserName(qEnvironmentVariable(qPrintable(prefix + "USER")));
  c->SetPassword(qEnvironmentVariable(qPrintable(prefix + "PASSWORD")));
  c->Connect();
  return c;
}
