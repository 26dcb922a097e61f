// Comparing wide rows: a SQLite source with the DB2 stand-in (the PostgreSQL database shaped like
// DB2 that scripts/services/postgresql makes, reached through the DB2 engine over ODBC, as the
// program reaches DB2), through the sorted-merge comparer into the disk differences storage, for
// 16,000 rows of a 32 KB text and for 2,000 rows of a 1 MB CLOB, each on two cores and on all the
// process may use. It prints the peak resident memory the comparison grew by beside the bound
// its byte budgets set (a batch's budget times the batches a side's queue holds, for both sides,
// and the rows' writer's queue): rows of documents must take no more memory than narrow ones.
//
// About 1% of the rows differ, some are only on one side. The driver of the stand-in holds the
// rows of a round trip of its cursor whole: the data source here fetches 64 rows of the 32 KB text
// and 4 of the 1 MB CLOB a round trip, which the driver keeps beside the comparison's own memory
// and which the growth printed includes.
//
// The benchmark starts nothing itself (StandInBenchSupport.h) and says so when the stand-in's
// settings are missing. Its tables live in the schema WIDEBENCH of the stand-in database, made anew
// on each run; the source files in a temporary folder (about 2.5 GB). One round each: the figure is
// memory, which the machine's load does not change.

#include "BenchMemory.h"
#include "BenchRounds.h"
#include "StandInBenchSupport.h"
#include "ZDbcSqLite.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sched.h>

#include <cstdio>
#include <string>

namespace {

const QString kDataSource = QStringLiteral("WIDEBENCH");

struct TCase {
  const char* Name;
  const char* Table;
  int Rows;
  // Characters of each row's text.
  int TextChars;
  // Rows the driver fetches a round trip.
  int RowsPerFetch;
};

const TCase kCases[] = {{"16,000 rows of a 32 KB text", "T32K", 16000, 32768, 64},
                        {"2,000 rows of a 1 MB CLOB", "T1M", 2000, 1000000, 4}};

struct TSides {
  QTemporaryDir Dir;
  QString Error;
};

QString SourceFile(TSides& sides, const TCase& c) {
  return sides.Dir.filePath(QStringLiteral("%1.db").arg(QLatin1String(c.Table)));
}

// Source ids 1..rows, each text the id, a colon and zeros up to the length; the target the same but
// without every 250th id, with one character more at every 100th id from 7, and with 1% of the rows
// of its own beyond the source's.
void MakeSides(TSides& sides) {
  auto target = ConnectStandIn(kDataSource);
  target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"WIDEBENCH\" CASCADE"));
  target->ExecSQL(QStringLiteral("CREATE SCHEMA \"WIDEBENCH\""));
  for (const TCase& c : kCases) {
    const QString file = SourceFile(sides, c);
    CreateSQLiteDatabase(file, QString(), QString());
    auto source = ConnectSQLiteSource(file);
    source->ExecSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, tx TEXT)"));
    source->ExecSQL(QStringLiteral("BEGIN"));
    // hex() of n zero bytes is 2n zeros.
    source->ExecSQL(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO t SELECT i, substr(i || ':' || hex(zeroblob(%2)), 1, %3) FROM n")
            .arg(c.Rows)
            .arg(c.TextChars / 2 + 1)
            .arg(c.TextChars));
    source->ExecSQL(QStringLiteral("COMMIT"));
    source->Disconnect();
    target->ExecSQL(QStringLiteral("CREATE TABLE \"WIDEBENCH\".\"%1\" (\"ID\" BIGINT NOT NULL PRIMARY KEY, "
                                   "\"TX\" public.CLOB)")
                        .arg(QLatin1String(c.Table)));
    target->ExecSQL(
        QStringLiteral("INSERT INTO \"WIDEBENCH\".\"%1\" SELECT i, left(i || ':' || repeat('0', %2), %2) || "
                       "CASE WHEN mod(i, 100) = 7 THEN 'x' ELSE '' END FROM generate_series(1, %3) AS g(i) "
                       "WHERE i > %4 OR mod(i, 250) <> 0")
            .arg(QLatin1String(c.Table))
            .arg(c.TextChars)
            .arg(c.Rows + c.Rows / 100)
            .arg(c.Rows));
  }
  target->Disconnect();
}

TSides& Sides() {
  return StandInSidesOnce<TSides>(kDataSource, MakeSides);
}

// The first two cores of the process's, or all of them.
cpu_set_t Cores(bool two) {
  cpu_set_t all;
  CPU_ZERO(&all);
  sched_getaffinity(0, sizeof all, &all);
  if (!two) return all;
  cpu_set_t first;
  CPU_ZERO(&first);
  for (int core = 0, taken = 0; core < CPU_SETSIZE && taken < 2; ++core)
    if (CPU_ISSET(core, &all)) {
      CPU_SET(core, &first);
      ++taken;
    }
  return first;
}

// One comparison of the case on the cores; the growth of the peak resident memory during it, in MB,
// and the rows it classified as the data promise them (false when not).
double Compare(const TCase& c, bool twoCores, bool& right) {
  TSides& sides = Sides();
  const cpu_set_t all = Cores(false), chosen = Cores(twoCores);
  // The comparison's threads inherit the cores of the thread that starts them.
  sched_setaffinity(0, sizeof chosen, &chosen);
  // The drivers fetch as few wide rows a round trip as the case says, through a data source of
  // the case's own name (see ConfigureStandInDataSource): under the name the sides were made
  // through, the driver fetched 4000 rows a round trip, all 2,000 documents at once.
  const QString dataSource = kDataSource + QLatin1Char('_') + QLatin1String(c.Table);
  ConfigureStandInDataSource(dataSource, QString(), c.RowsPerFetch);
  auto source = ConnectSQLiteSource(SourceFile(sides, c));
  auto target = ConnectStandIn(dataSource);
  QTemporaryDir folder;
  TColumnDefs columns;
  columns.Add(QStringLiteral("ID"), ftLargeint, QStringLiteral("\"ID\""), true);
  columns.Add(QStringLiteral("TX"), ftWideMemo, QStringLiteral("\"TX\""), false);
  // Memory an earlier comparison freed goes back first, so that the growth is this one's.
  malloc_trim(0);
  const double before = StatusKB("VmRSS");
  ResetPeak();
  {
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(folder.path()));
    TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("WIDEBENCH.T"), &columns);
    auto sourceRows = OpenSide(source.get(), QStringLiteral("SELECT id, tx FROM t ORDER BY id"));
    auto targetRows = OpenSide(target.get(), QStringLiteral("SELECT \"ID\", \"TX\" FROM \"WIDEBENCH\".\"%1\" "
                                                            "ORDER BY \"ID\"")
                                                 .arg(QLatin1String(c.Table)));
    TDatasetDataComparer comparer(sourceRows->GetNativeDataset(), targetRows->GetNativeDataset());
    comparer.AddMapping(QStringLiteral("id"), QStringLiteral("ID"), true);
    comparer.AddMapping(QStringLiteral("tx"), QStringLiteral("TX"), false);
    comparer.SetPairName(QStringLiteral("main.t -> WIDEBENCH.") + QLatin1String(c.Table));
    storage->BeginBatch(1000);
    comparer.CompareInto(storage.get());
    storage->EndBatch();
    right = storage->GetSourceOnlyRows()->GetRecordCount() == c.Rows / 250 &&
            storage->GetTargetOnlyRows()->GetRecordCount() == c.Rows / 100 &&
            storage->GetDifferentRows()->GetRecordCount() == c.Rows / 100;
  }
  const double grown = (StatusKB("VmHWM") - before) / 1024;
  sched_setaffinity(0, sizeof all, &all);
  return grown;
}

void BM_WideRowsCompare(benchmark::State& state) {
  const QString& error = Sides().Error;
  if (!error.isEmpty()) {
    std::fprintf(stderr, "wide rows benchmark: %s\n", qPrintable(error));
    state.SkipWithError(qPrintable(error));
    return;
  }
  const double bound = double(TDatasetDataComparer::ReadAheadBytesBound()) / (1024 * 1024);
  bool allUnder = true;
  for (auto _ : state) {
    for (const TCase& c : kCases)
      for (const bool two : {true, false}) {
        bool right = false;
        const double grown = Compare(c, two, right);
        const cpu_set_t used = Cores(two);
        const int cores = CPU_COUNT(&used);
        allUnder = allUnder && grown < bound;
        // The driver's round trip holds about this many MB of rows (UTF-8 from the server).
        const double driverMB = double(c.RowsPerFetch) * c.TextChars / (1024 * 1024);
        std::printf(
            "%s on %d cores (load average %.1f): peak memory growth %.1f MB, bound %.1f MB (a batch's budget "
            "x the batches a side's queue holds x 2 sides + the writer's queue): %s; the driver's round trip "
            "of %d rows about %.1f MB of it%s\n",
            c.Name, cores, LoadAverage(), grown, bound, grown < bound ? "under it" : "OVER IT",
            c.RowsPerFetch, driverMB, right ? "" : "; WRONG CLASSIFICATION");
        if (!right) state.SkipWithError("wrong classification");
      }
  }
  state.counters["bound_MB"] = bound;
  if (!allUnder) state.SkipWithError("the peak memory grew over the bound");
}

}  // namespace

BENCHMARK(BM_WideRowsCompare)->Iterations(1)->Unit(benchmark::kSecond);
