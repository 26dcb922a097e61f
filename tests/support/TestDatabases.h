#pragma once
// The test databases of this test executable on the loopback servers. Executables run in parallel
// and some refresh a whole database (every schema, every table) while others create and drop
// their tables, so an executable whose build names a suffix gets databases of its own: the
// services create the databases named by DB2PCP_TEST_PG_DATABASE and DB2PCP_TEST_MYSQL_DATABASE
// and one per suffix (PG_TEST_DATABASE_SUFFIX, MYSQL_TEST_DATABASE_SUFFIX).

#include <QString>

#ifndef MYSQL_TEST_DATABASE_SUFFIX
#define MYSQL_TEST_DATABASE_SUFFIX ""
#endif
#ifndef PG_TEST_DATABASE_SUFFIX
#define PG_TEST_DATABASE_SUFFIX ""
#endif

inline QString MySQLTestDatabase() {
  return qEnvironmentVariable("DB2PCP_TEST_MYSQL_DATABASE") + QStringLiteral(MYSQL_TEST_DATABASE_SUFFIX);
}

inline QString PgTestDatabase() {
  return qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE") + QStringLiteral(PG_TEST_DATABASE_SUFFIX);
}
