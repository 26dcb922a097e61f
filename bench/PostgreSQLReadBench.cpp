// A forward-only read of 1,000,000 rows (id integer, name text, amount double precision) from the
// PostgreSQL test server, through libpq directly (the baseline: single-row mode, as the driver
// streams), the driver's own result set, the engine query and the forward-only engine dataset.
// Needs the server of scripts/services/postgresql (DB2PCP_TEST_PG_*); skipped without it.

#include "ReadBenchSupport.h"

#include <libpq-fe.h>

namespace {

// Times a raw libpq read of a server table as the baseline and registers the driver and engine
// reads of the same table beside it. They share gTable: whichever benchmark runs first has
// PrepareServerTable build the table, and later ones reuse it. Each read's row total is checked
// against gTable.Rows.
TServerTable gTable{
    QStringLiteral("postgresql"), QStringLiteral("DB2PCP_TEST_PG"),
    QStringLiteral("select id, name, amount from bench_read order by id"), 1000000, [](IZConnection& c) {
      c.ExecuteImmediate(QStringLiteral("drop table if exists bench_read"));
      c.ExecuteImmediate(QStringLiteral(
          "create table bench_read (id integer primary key, name text, amount double precision)"));
      // For n = 3 this stores (3, 'name 3', 0.75).
      c.ExecuteUpdate(QStringLiteral("insert into bench_read select n, 'name ' || n, n * 0.25 "
                                     "from generate_series(1, %1) as g(n)")
                          .arg(gTable.Rows));
      c.ExecuteImmediate(QStringLiteral("analyze bench_read"));
    }};

void BM_LibpqRead(benchmark::State& state) {
  TZConnectionInfo info;
  if (!PrepareServerTable(state, gTable, info)) return;
  // Named locals, because the values array below keeps only pointers into these buffers.
  const QByteArray host = info.HostName.toUtf8(), port = QByteArray::number(info.Port),
                   database = info.Database.toUtf8(), user = info.User.toUtf8(),
                   password = info.Password.toUtf8();
  const char* const keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
  const char* const values[] = {host.constData(), port.constData(),     database.constData(),
                                user.constData(), password.constData(), "UTF8",
                                nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 0);
  // A failed connection still needs PQfinish, after its message has been read.
  if (PQstatus(conn) != CONNECTION_OK) {
    state.SkipWithError(PQerrorMessage(conn));
    PQfinish(conn);
    return;
  }
  const QByteArray sql = gTable.Select.toUtf8();
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : state) {
    // Single-row mode must be set right after sending, before the first PQgetResult; otherwise
    // libpq would hold the whole result in memory.
    if (!PQsendQuery(conn, sql.constData()) || !PQsetSingleRowMode(conn)) {
      state.SkipWithError(PQerrorMessage(conn));
      break;
    }
    // Reading until null also frees the connection for the next iteration's query.
    while (PGresult* result = PQgetResult(conn)) {
      if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
        for (int i = 0; i < 3; ++i) {
          benchmark::DoNotOptimize(PQgetisnull(result, 0, i));
          benchmark::DoNotOptimize(PQgetvalue(result, 0, i));
          benchmark::DoNotOptimize(PQgetlength(result, 0, i));
        }
        // The closing PGRES_TUPLES_OK result carries no rows, so it isn't counted.
        ++rows;
      } else if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        state.SkipWithError(PQresultErrorMessage(result));
      }
      PQclear(result);
    }
  }
  PQfinish(conn);
  // The total spans all iterations: 3,000,000 rows over 3 gives the expected 1,000,000.
  ReportRead(state, rows, gTable.Rows, before);
}
BENCHMARK(BM_LibpqRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// Must stay below gTable, which the registered benchmarks hold by reference.
const bool gRegistered = RegisterServerReads("BM_Pg", gTable);

}  // namespace
