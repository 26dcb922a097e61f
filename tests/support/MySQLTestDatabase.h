#pragma once

#include <QString>

// The MariaDB test database of this test executable. Executables run in parallel and some list a
// whole database (a refresh of every table), so each has its own: the service creates the
// database named by DB2PCP_TEST_MYSQL_DATABASE and one per suffix an executable's build gives
// (MYSQL_TEST_DATABASE_SUFFIX).
#ifndef MYSQL_TEST_DATABASE_SUFFIX
#define MYSQL_TEST_DATABASE_SUFFIX ""
#endif
inline QString MySQLTestDatabase() {
  return qEnvironmentVariable("DB2PCP_TEST_MYSQL_DATABASE") + QStringLiteral(MYSQL_TEST_DATABASE_SUFFIX);
}
