// A forward-only read of 1,000,000 rows (id integer, name text, amount double) from the MariaDB
// test server, through the MariaDB C API directly (the baseline: mysql_use_result, rows streamed
// as the driver streams them), the driver's own result set, the engine query and the forward-only
// engine dataset. Needs the server of scripts/services/mariadb (DB2PCP_TEST_MYSQL_*); skipped
// without it.

#include "ReadBenchSupport.h"

#include <mysql.h>

namespace {

TServerTable gTable{
    QStringLiteral("mariadb"), QStringLiteral("DB2PCP_TEST_MYSQL"),
    QStringLiteral("select id, name, amount from bench_read order by id"), 1000000, [](IZConnection& c) {
      c.ExecuteImmediate(QStringLiteral("drop table if exists bench_read"));
      c.ExecuteImmediate(
          QStringLiteral("create table bench_read (id integer primary key, name text, amount double)"));
      c.ExecuteUpdate(QStringLiteral("insert into bench_read select seq, concat('name ', seq), "
                                     "seq * 0.25 from seq_1_to_%1")
                          .arg(gTable.Rows));
    }};

void BM_MariaDBCRead(benchmark::State& state) {
  TZConnectionInfo info;
  if (!PrepareServerTable(state, gTable, info)) return;
  MYSQL* handle = mysql_init(nullptr);
  if (!mysql_real_connect(handle, info.HostName.toUtf8().constData(), info.User.toUtf8().constData(),
                          info.Password.toUtf8().constData(), info.Database.toUtf8().constData(),
                          unsigned(info.Port), nullptr, 0) ||
      mysql_set_character_set(handle, "utf8mb4") != 0) {
    state.SkipWithError(mysql_error(handle));
    mysql_close(handle);
    return;
  }
  const QByteArray sql = gTable.Select.toUtf8();
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : state) {
    if (mysql_real_query(handle, sql.constData(), sql.size()) != 0) {
      state.SkipWithError(mysql_error(handle));
      break;
    }
    MYSQL_RES* result = mysql_use_result(handle);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      const unsigned long* lengths = mysql_fetch_lengths(result);
      for (int i = 0; i < 3; ++i) {
        benchmark::DoNotOptimize(row[i]);
        benchmark::DoNotOptimize(lengths[i]);
      }
      ++rows;
    }
    if (mysql_errno(handle) != 0) state.SkipWithError(mysql_error(handle));
    mysql_free_result(result);
  }
  mysql_close(handle);
  ReportRead(state, rows, gTable.Rows, before);
}
BENCHMARK(BM_MariaDBCRead)->Unit(benchmark::kMillisecond)->Iterations(3);

const bool gRegistered = RegisterServerReads("BM_MariaDB", gTable);

}  // namespace
