// The MariaDB row of the engine conformance table: the loopback test server of
// scripts/services/mariadb, through the MySQL driver.

#include "EngineConformance.h"
#include "TestDatabases.h"

namespace {

// The row is only data and two callbacks: building it touches neither the server nor the
// environment, since the variables are read when Settings is called.
TEngineUnderTest MariaDBEngine() {
  TEngineUnderTest e;
  e.Name = "MariaDB";
  e.Protocol = QStringLiteral("mariadb");
  e.Settings = [](TZConnectionInfo& info, const QString&) {
    info.HostName = EnvironmentValue("DB2PCP_TEST_MYSQL_HOST");
    // No host means no server to test, so the false comes back before any other field is filled.
    if (info.HostName.isEmpty()) return false;
    // An unset or non-numeric port becomes 0 here.
    info.Port = EnvironmentValue("DB2PCP_TEST_MYSQL_PORT").toInt();
    info.Database = MySQLTestDatabase();
    info.User = EnvironmentValue("DB2PCP_TEST_MYSQL_USER");
    info.Password = EnvironmentValue("DB2PCP_TEST_MYSQL_PASSWORD");
    return true;
  };
  e.SelectOne = QStringLiteral("select 1");
  // The sequence engine's virtual tables give the numbers without storing them.
  e.SeriesSQL = [](int rows) {
    // The row count becomes part of the table name: for 3 rows the query reads seq_1_to_3 and N
    // runs 1, 2, 3. Each T is padded on the left to 200 characters, so row 3 carries 199 zeros and
    // a 3.
    return QStringLiteral("select seq as N, lpad(seq, 200, '0') as T from seq_1_to_%1").arg(rows);
  };
  e.LongSQL = QStringLiteral("select sleep(300)");
  // Each pair is a column type and an SQL literal for it, so quotes, b'' and x'' prefixes are part
  // of the value. The bigint value lies beyond 32 bits, and the unsigned one is 2^64 - 1, beyond
  // any signed 64-bit integer.
  e.Types = {{"tinyint", "1"},
             {"boolean", "true"},
             {"smallint", "2"},
             {"mediumint", "3"},
             {"int", "4"},
             {"bigint", "9000000000"},
             {"bigint unsigned", "18446744073709551615"},
             {"float", "1.5"},
             {"double", "2.5"},
             {"decimal(10,2)", "2.25"},
             {"bit(1)", "b'1'"},
             {"bit(12)", "b'101010101010'"},
             {"year", "2024"},
             {"varchar(20)", "'abc'"},
             {"char(3)", "'ab'"},
             {"text", "'long text'"},
             {"longtext", "'longer text'"},
             {"binary(2)", "x'0102'"},
             {"varbinary(8)", "x'0102'"},
             {"blob", "x'0102'"},
             {"longblob", "'text in a blob'"},
             {"date", "'2024-01-02'"},
             {"time", "'10:11:12'"},
             {"datetime(3)", "'2024-01-02 10:11:12.345'"},
             {"timestamp null", "'2024-01-02 10:11:12'"},
             {"enum('a','b')", "'b'"},
             {"set('a','b')", "'a,b'"},
             {"json", "'{\"a\": 1}'"},
             {"geometry", "ST_GeomFromText('POINT(1 2)')"}};
  return e;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(MariaDB, EngineConformance, ::testing::Values(MariaDBEngine()),
                         EngineConformanceName);
