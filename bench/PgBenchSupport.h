#pragma once
// The connection of the benchmarks that read the PostgreSQL test server of scripts/services/postgresql
// through the metadata model (DB2PCP_TEST_PG_*).

#include "uConnectionOptions.h"

#include <QString>

inline void SetPostgreSQLBenchOptions(TConnectionOptions* options) {
  options->SetHost(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"));
  options->SetPort(qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toInt());
  options->SetDatabase(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE"));
  options->SetLogin(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
  options->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
}
