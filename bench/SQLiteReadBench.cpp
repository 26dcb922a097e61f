// A forward-only read of 1,000,000 rows (id integer, name text, amount real) from a SQLite file,
// through the SQLite C API directly (the baseline), the driver's own result set, the engine query
// and the forward-only engine dataset. The engine reads should stay within 1.5 times the
// baseline; memory stays flat: every reader holds one row at a time. Each benchmark reports rows
// per second and the peak resident memory growth during the read.

#include "ReadBenchSupport.h"
#include "ZDbcSqLite.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

constexpr int kRows = 1000000;
const QString kSelect = QStringLiteral("select id, name, amount from t order by id");

// One database of kRows rows for all benchmarks of the run.
const QString& DatabaseFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString file = dir.filePath(QStringLiteral("read.db"));
    CreateSQLiteDatabase(file, QString(), QString());
    TZConnectionInfo info;
    info.Protocol = QStringLiteral("sqlite-3");
    info.Database = file;
    auto c = DriverManager().GetConnection(info);
    c->ExecuteImmediate(QStringLiteral("create table t (id integer primary key, name text, amount real)"));
    c->ExecuteUpdate(
        QStringLiteral(
            "insert into t with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "select i, 'name ' || i, i * 0.25 from n")
            .arg(kRows));
    return file;
  }();
  return path;
}

TOwned<TZeosConnection> Connect() {
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(QStringLiteral("sqlite-3"));
  c->SetDatabase(DatabaseFile());
  c->Connect();
  return c;
}

// The baseline: a plain loop over the C API, each value read in its own type, opened the way the
// driver opens its files.
void BM_SQLiteCRead(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(DatabaseFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError("cannot open the database");
    sqlite3_close_v2(db);
    return;
  }
  const QByteArray sql = kSelect.toUtf8();
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
      state.SkipWithError("cannot prepare the statement");
      break;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
      benchmark::DoNotOptimize(sqlite3_column_bytes(statement, 1));
      benchmark::DoNotOptimize(sqlite3_column_double(statement, 2));
      ++rows;
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db);
  ReportRead(state, rows, kRows, before);
}
BENCHMARK(BM_SQLiteCRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DriverRead(benchmark::State& state) {
  TZConnectionInfo info;
  info.Protocol = QStringLiteral("sqlite-3");
  info.Database = DatabaseFile();
  auto c = DriverManager().GetConnection(info);
  DriverRead(state, *c, kSelect, kRows);
}
BENCHMARK(BM_DriverRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineQueryRead(benchmark::State& state) {
  EngineQueryRead(state, Connect, kSelect, kRows);
}
BENCHMARK(BM_EngineQueryRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineDatasetRead(benchmark::State& state) {
  EngineDatasetRead(state, Connect, kSelect, kRows);
}
BENCHMARK(BM_EngineDatasetRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
