#pragma once
// The DB2 stand-in of the tests: the PostgreSQL database shaped like DB2 that
// scripts/services/postgresql creates (tests/fixtures/db2/standin.sql), reached through the
// PostgreSQL ODBC driver under the data source name "DB2SAMPLE". The driver and the data sources
// are registered in a throwaway odbcinst.ini and odbc.ini for this process only (ODBCSYSINI,
// ODBCINI); the machine's ODBC configuration is never read or written. A second data source,
// "TOOLSDB", exists only to be listed.

#include "DB2Connection.h"

#include <QString>

#include <gtest/gtest.h>

class TMetaDatabase;

// Writes the configuration once per process and answers its folder.
const QString& DB2StandInConfigDir();

// A connection to the stand-in with the test statement filter installed (it drops the DB2-only
// clauses FOR FETCH ONLY, FOR READ ONLY, WITH UR and a savepoint's ON ROLLBACK RETAIN CURSORS, which the stand-in cannot parse, and reads
// TABLE(f(...)) as f(...)); null when
// the environment names no stand-in (the caller skips; under CI that is a failure).
TOwned<TDB2Connection> ConnectDB2StandIn();

// Connects a database object of the DB2 kind (current while it connects) to the stand-in as the
// program does (the database's Connect, which makes its lists), the statement filter installed on
// the host's connection first.
void ConnectDatabaseToDB2StandIn(TMetaDatabase* database);

// The filter itself.
QString DB2StandInFilter(const QString& sql);

// Whether the environment names the stand-in (DB2PCP_TEST_PG_HOST, DB2PCP_TEST_DB2_DATABASE).
bool HasDB2StandIn();

// Skips the test without the stand-in (under CI a failure); the connection is null then.
#define DB2_REQUIRE_STANDIN(connection)                                                \
  do {                                                                                 \
    if (!(connection)) {                                                               \
      if (qEnvironmentVariable("CI") == u"true") FAIL() << "no DB2 stand-in server";   \
      GTEST_SKIP() << "no DB2 stand-in (DB2PCP_TEST_DB2_DATABASE) in the environment"; \
    }                                                                                  \
  } while (false)

// The same for tests that connect by other ways.
#define DB2_REQUIRE_STANDIN_ENV()                                                      \
  do {                                                                                 \
    DB2StandInConfigDir();                                                             \
    if (!HasDB2StandIn()) {                                                            \
      if (qEnvironmentVariable("CI") == u"true") FAIL() << "no DB2 stand-in server";   \
      GTEST_SKIP() << "no DB2 stand-in (DB2PCP_TEST_DB2_DATABASE) in the environment"; \
    }                                                                                  \
  } while (false)
