// A forward-only read of 1,000,000 rows (id integer, name text, amount real) from a SQLite file,
// through the SQLite C API directly (the baseline), the driver's own result set, the engine query
// and the forward-only engine dataset. The engine reads should stay within 1.5 times the
// baseline; memory stays flat: every reader holds one row at a time. Each benchmark reports rows
// per second and the peak resident memory growth during the read.
//
// The Wide benchmarks read 100,000 rows of a table of 100 columns (integers, texts and reals in
// turn) the same four ways: a reader that pays for each value more than once per column would
// fall behind the baseline there, and the engine reads should stay within 1.5 times it too.
//
// After each engine dataset read the benchmark prints the fastest iteration of each read path
// against the baseline's and their ratio (run with --benchmark_repetitions for a best of more).

#include "ReadBenchSupport.h"
#include "ZDbcSqLite.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

#include <sqlite3.h>

namespace {

constexpr int kRows = 1000000;
const QString kSelect = QStringLiteral("select id, name, amount from t order by id");
constexpr int kWideRows = 100000;
constexpr int kWideColumns = 100;
const QString kWideSelect = QStringLiteral("select * from w order by c0");

// Column i of the wide table: an integer, a text or a real, in turn.
enum class TWideKind { wkInteger, wkText, wkReal };
TWideKind WideKind(int column) {
  return TWideKind(column % 3);
}

// The fastest iteration of each read path, narrow and wide.
struct TReadTimes {
  TFastestRead C, Driver, Query, Dataset;
};
TReadTimes gNarrow, gWide;

void PrintRatios(const char* table, const TReadTimes& times) {
  std::printf("%s:\n", table);
  PrintReadRatio("  driver read", times.Driver, "C API", times.C, 1.5);
  PrintReadRatio("  engine query read", times.Query, "C API", times.C, 1.5);
  PrintReadRatio("  engine dataset read", times.Dataset, "C API", times.C, 1.5);
}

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
    QStringList columns, values;
    for (int i = 0; i < kWideColumns; ++i) {
      static const char* const types[] = {"integer", "text", "real"};
      static const char* const expressions[] = {"i + %1", "'text ' || (i + %1)", "(i + %1) * 0.25"};
      columns << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(types[int(WideKind(i))]));
      values << QString::fromLatin1(expressions[int(WideKind(i))]).arg(i);
    }
    columns[0] += QStringLiteral(" primary key");
    c->ExecuteImmediate(QStringLiteral("create table w (%1)").arg(columns.join(QStringLiteral(", "))));
    c->ExecuteUpdate(
        QStringLiteral(
            "insert into w with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "select %2 from n")
            .arg(kWideRows)
            .arg(values.join(QStringLiteral(", "))));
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
void SQLiteCRead(benchmark::State& state, const QString& select, qint64 expectedRows, TFastestRead& time,
                 const std::function<void(sqlite3_stmt*)>& readRow) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(DatabaseFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    state.SkipWithError("cannot open the database");
    sqlite3_close_v2(db);
    return;
  }
  const QByteArray sql = select.toUtf8();
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : state) {
    time.Start();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
      state.SkipWithError("cannot prepare the statement");
      break;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      readRow(statement);
      ++rows;
    }
    sqlite3_finalize(statement);
    time.Stop();
  }
  sqlite3_close_v2(db);
  ReportRead(state, rows, expectedRows, before);
}

void BM_SQLiteCRead(benchmark::State& state) {
  SQLiteCRead(state, kSelect, kRows, gNarrow.C, [](sqlite3_stmt* statement) {
    benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
    benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
    benchmark::DoNotOptimize(sqlite3_column_bytes(statement, 1));
    benchmark::DoNotOptimize(sqlite3_column_double(statement, 2));
  });
}
BENCHMARK(BM_SQLiteCRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DriverRead(benchmark::State& state) {
  TZConnectionInfo info;
  info.Protocol = QStringLiteral("sqlite-3");
  info.Database = DatabaseFile();
  auto c = DriverManager().GetConnection(info);
  DriverRead(state, *c, kSelect, kRows, &gNarrow.Driver);
}
BENCHMARK(BM_DriverRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineQueryRead(benchmark::State& state) {
  EngineQueryRead(state, Connect, kSelect, kRows, &gNarrow.Query);
}
BENCHMARK(BM_EngineQueryRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EngineDatasetRead(benchmark::State& state) {
  EngineDatasetRead(state, Connect, kSelect, kRows, &gNarrow.Dataset);
  PrintRatios("3 columns, 1,000,000 rows", gNarrow);
}
BENCHMARK(BM_EngineDatasetRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WideSQLiteCRead(benchmark::State& state) {
  SQLiteCRead(state, kWideSelect, kWideRows, gWide.C, [](sqlite3_stmt* statement) {
    for (int i = 0; i < kWideColumns; ++i) {
      switch (WideKind(i)) {
        case TWideKind::wkInteger:
          benchmark::DoNotOptimize(sqlite3_column_int64(statement, i));
          break;
        case TWideKind::wkText:
          benchmark::DoNotOptimize(sqlite3_column_text(statement, i));
          benchmark::DoNotOptimize(sqlite3_column_bytes(statement, i));
          break;
        case TWideKind::wkReal:
          benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
          break;
      }
    }
  });
}
BENCHMARK(BM_WideSQLiteCRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WideDriverRead(benchmark::State& state) {
  TZConnectionInfo info;
  info.Protocol = QStringLiteral("sqlite-3");
  info.Database = DatabaseFile();
  auto c = DriverManager().GetConnection(info);
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : state) {
    gWide.Driver.Start();
    auto rs = c->ExecuteQuery(kWideSelect);
    while (rs->Next()) {
      for (int i = 0; i < kWideColumns; ++i) {
        switch (WideKind(i)) {
          case TWideKind::wkInteger:
            benchmark::DoNotOptimize(rs->GetLong(i));
            break;
          case TWideKind::wkText:
            benchmark::DoNotOptimize(rs->GetString(i));
            break;
          case TWideKind::wkReal:
            benchmark::DoNotOptimize(rs->GetDouble(i));
            break;
        }
      }
      ++rows;
    }
    gWide.Driver.Stop();
  }
  ReportRead(state, rows, kWideRows, before);
}
BENCHMARK(BM_WideDriverRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WideEngineQueryRead(benchmark::State& state) {
  EngineQueryRead(state, Connect, kWideSelect, kWideRows, &gWide.Query);
}
BENCHMARK(BM_WideEngineQueryRead)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WideEngineDatasetRead(benchmark::State& state) {
  EngineDatasetRead(state, Connect, kWideSelect, kWideRows, &gWide.Dataset);
  PrintRatios("100 columns, 100,000 rows", gWide);
}
BENCHMARK(BM_WideEngineDatasetRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
