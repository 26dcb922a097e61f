// The Firebird row of the engine conformance table: the loopback test server of
// scripts/services/firebird.

#include "EngineConformance.h"

namespace {

// Describes Firebird to the shared EngineConformance suite, which is instantiated with this one
// value: connection settings, statements to run and column types paired with SQL literals. The
// environment is read inside the Settings callback, so building the description itself needs no
// server.
TEngineUnderTest FirebirdEngine() {
  TEngineUnderTest e;
  e.Name = "Firebird";
  e.Protocol = QStringLiteral("firebird-3.0");
  e.Settings = [](TZConnectionInfo& info, const QString&) {
    info.HostName = EnvironmentValue("DB2PCP_TEST_FB_HOST");
    // False reports that no host is configured; the remaining fields then stay as they were. A
    // port that is not a number becomes 0.
    if (info.HostName.isEmpty()) return false;
    info.Port = EnvironmentValue("DB2PCP_TEST_FB_PORT").toInt();
    info.Database = EnvironmentValue("DB2PCP_TEST_FB_DATABASE");
    info.User = EnvironmentValue("DB2PCP_TEST_FB_USER");
    info.Password = EnvironmentValue("DB2PCP_TEST_FB_PASSWORD");
    return true;
  };
  e.SelectOne = QStringLiteral("select 1 from rdb$database");
  // Each suspend hands out one row, so rows = 3 gives n = 1, 2, 3, with t zero-padded to 200
  // characters; 0 gives no rows.
  e.SeriesSQL = [](int rows) {
    return QStringLiteral(
               "execute block returns (n integer, t varchar(200)) as begin n = 0; "
               "while (n < %1) do begin n = n + 1; t = lpad(n, 200, '0'); suspend; end end")
        .arg(rows);
  };
  // The suspend stands after the loop, so no row arrives until the count is done. The bound
  // exceeds 32 bits, hence bigint.
  e.LongSQL = QStringLiteral(
      "execute block returns (n bigint) as begin n = 0; while (n < 100000000000) do n = n + 1; suspend; end");
  e.Types = {{"smallint", "2"},
             {"integer", "1"},
             {"bigint", "9000000000"},
             {"float", "1.5"},
             {"double precision", "2.5"},
             {"numeric(10,2)", "2.25"},
             {"decimal(18,4)", "-3.125"},
             {"varchar(20)", "'abc'"},
             {"char(3)", "'ab'"},
             {"char(16) character set octets", "x'00112233445566778899aabbccddeeff'"},
             {"blob sub_type text", "'long text'"},
             {"blob sub_type binary", "x'0102'"},
             {"date", "'2024-01-02'"},
             {"time", "'10:11:12'"},
             {"timestamp", "'2024-01-02 10:11:12'"},
             {"boolean", "true"}};
  return e;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Firebird, EngineConformance, ::testing::Values(FirebirdEngine()),
                         EngineConformanceName);
