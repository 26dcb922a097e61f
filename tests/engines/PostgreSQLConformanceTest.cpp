// The PostgreSQL row of the engine conformance table: the loopback test server of
// scripts/services/postgresql.

#include "EngineConformance.h"

namespace {

// Builds the PostgreSQL entry for a parameterised test suite: how to connect, a few statements,
// and type names with sample literals. The connection lambda reads the environment when called,
// not when the entry is built.
TEngineUnderTest PostgreSQLEngine() {
  TEngineUnderTest e;
  e.Name = "PostgreSQL";
  e.Protocol = QStringLiteral("postgresql-8");
  e.Settings = [](TZConnectionInfo& info, const QString&) {
    info.HostName = EnvironmentValue("DB2PCP_TEST_PG_HOST");
    // An empty host returns false before the port, database and credentials are read.
    if (info.HostName.isEmpty()) return false;
    // An unset or non-numeric port becomes 0 here without an error.
    info.Port = EnvironmentValue("DB2PCP_TEST_PG_PORT").toInt();
    info.Database = EnvironmentValue("DB2PCP_TEST_PG_DATABASE");
    info.User = EnvironmentValue("DB2PCP_TEST_PG_USER");
    info.Password = EnvironmentValue("DB2PCP_TEST_PG_PASSWORD");
    return true;
  };
  e.SelectOne = QStringLiteral("select 1");
  e.SeriesSQL = [](int rows) {
    // Each T is zero-padded to 200 characters, so n = 42 gives 198 zeros and then 42; zero rows
    // give an empty result.
    return QStringLiteral("select n as N, lpad(n::text, 200, '0') as T from generate_series(1, %1) as g(n)")
        .arg(rows);
  };
  e.LongSQL = QStringLiteral("select pg_sleep(300)");
  // The values are SQL source, so texts carry their own quotes; the bytea literal reaches SQL as
  // '\x0102', two bytes. The bigint sample exceeds 32 bits.
  e.Types = {{"smallint", "2"},
             {"integer", "1"},
             {"bigint", "9000000000"},
             {"real", "1.5"},
             {"double precision", "2.5"},
             {"numeric(10,2)", "2.25"},
             {"money", "1.50"},
             {"varchar(20)", "'abc'"},
             {"char(3)", "'ab'"},
             {"text", "'long text'"},
             {"date", "'2024-01-02'"},
             {"time", "'10:11:12'"},
             {"timetz", "'10:11:12+02'"},
             {"timestamp", "'2024-01-02 10:11:12'"},
             {"timestamptz", "'2024-01-02 10:11:12+00'"},
             {"interval", "'1 day'"},
             {"boolean", "true"},
             {"bytea", "'\\x0102'"},
             {"uuid", "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"},
             {"json", "'{\"a\": 1}'"},
             {"jsonb", "'{\"a\": 1}'"},
             {"xml", "'<a/>'"},
             {"integer[]", "'{1,2}'"}};
  return e;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(PostgreSQL, EngineConformance, ::testing::Values(PostgreSQLEngine()),
                         EngineConformanceName);
