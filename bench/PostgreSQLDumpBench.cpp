// The SQL dump of 1,000,000 rows (integer key, text, numeric, timestamp, bytea) from the PostgreSQL
// test server through the common data extractor, into a file written aside, next to the plain
// forward-only read of the same rows through the engine dataset: rows per second of each, their
// ratio, and the growth of the peak resident memory (flat: the rows stream, nothing is kept).
// Needs the server of scripts/services/postgresql (DB2PCP_TEST_PG_*); skipped without it.

#include "BenchMemory.h"
#include "PgDumpBenchDatabase.h"

#include "DBACoreDataExtractor.h"
#include "DBACoreEngine.h"
#include "uColumnDefContainer.h"
#include "uDataFields.h"
#include "uDataSet.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 1000000;
const QString Select = QStringLiteral("SELECT id, name, amount, at, data FROM bench_dump ORDER BY id");

// The dump table with the plain forward-only read of its rows.
struct TBenchDatabase : TPgDumpBenchDatabase {
  TBenchDatabase() : TPgDumpBenchDatabase(QStringLiteral("bench_dump"), Rows) {}
  TOwned<TEngDataset> Open() {
    TOwned<TEngDataset> ds = Database->GetHost()->GetConnection()->CreateDataset();
    ds->SetSQL(Select);
    ds->SetUniDirectional(true);
    ds->Open();
    ds->CheckError();
    return ds;
  }
};

TBenchDatabase& Bench() {
  static TBenchDatabase bench;
  return bench;
}

void Report(benchmark::State& state, qint64 rows, double before) {
  state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  state.counters["peak_growth_MB"] = (StatusKB("VmHWM") - before) / 1024;
}

void BM_PgReadForDump(benchmark::State& state) {
  if (!Bench().Ready) return state.SkipWithError("no PostgreSQL test server");
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0;
  for (auto _ : state) {
    TOwned<TEngDataset> ds = Bench().Open();
    TDataSet* native = ds->GetNativeDataset();
    while (!native->Eof()) {
      for (int i = 0; i < native->FieldCount(); ++i)
        benchmark::DoNotOptimize(native->Fields(i)->GetAsString());
      ++rows;
      native->Next();
    }
  }
  Report(state, rows, before);
}
BENCHMARK(BM_PgReadForDump)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PgDump(benchmark::State& state) {
  if (!Bench().Ready) return state.SkipWithError("no PostgreSQL test server");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("dump.sql"));
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0, bytes = 0;
  for (auto _ : state) {
    TOwned<TEngDataset> ds = Bench().Open();
    auto extractor = GetClassManager()->ClassMethods()->CreateDataExtractor(Bench().Database.get());
    extractor->SetDatabase(Bench().Database.get());
    extractor->SetDataSet(ds->GetNativeDataset());
    extractor->SetTableName(QStringLiteral("bench_copy"));
    for (int i = 0; i < ds->GetFieldCount(); ++i) {
      TField* field = ds->GetField(i);
      extractor->GetColumnDefs()->Add(field->FieldName(), field->DataType(), field->FieldName(), false);
    }
    int last = 0;
    extractor->OnProgress = [&last](TCommonDataExtractor*, const QString&, int recordNo, int, bool&) {
      last = recordNo;
    };
    extractor->ExtractToFile(file, extractor->GetExtractImp(), teUTF8, Rows);
    rows += last;
    bytes = QFileInfo(file).size();
  }
  if (rows / qint64(state.iterations()) != Rows) state.SkipWithError("wrong row count");
  Report(state, rows, before);
  state.counters["script_MB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK(BM_PgDump)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
