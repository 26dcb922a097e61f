// The SQL dump wizard writing 1,000,000 rows (integer key, text, numeric, timestamp, bytea) of a
// forward-only dataset on the PostgreSQL test server into a file, as its Ready button runs it
// (multi-row statements of 500 rows, the file written aside and put in place at the end): rows per
// second and the growth of the peak resident memory, which stays flat because the rows stream
// through the wizard and nothing keeps them. Runs offscreen. Needs the server of
// scripts/services/postgresql (DB2PCP_TEST_PG_*); skipped without it.

#include "BenchMemory.h"
#include "PgDumpBenchDatabase.h"

#include "fruGetDumpFrames.h"
#include "fuGetDump.h"
#include "uCoreTypes.h"
#include "uDataSet.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 1000000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "GetDumpWizardBench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

TPgDumpBenchDatabase& Bench() {
  App();
  static TPgDumpBenchDatabase bench(QStringLiteral("bench_wizard_dump"), Rows);
  return bench;
}

void BM_GetDumpWizard(benchmark::State& state) {
  if (!Bench().Ready) return state.SkipWithError("no PostgreSQL test server");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("dump.sql"));
  const double before = StatusKB("VmRSS");
  ResetPeak();
  qint64 rows = 0, bytes = 0;
  for (auto _ : state) {
    TOwned<TEngDataset> ds = Bench().Database->GetHost()->GetConnection()->CreateDataset();
    ds->SetSQL(QStringLiteral("SELECT id, name, amount, at, data FROM bench_wizard_dump ORDER BY id"));
    ds->SetUniDirectional(true);
    ds->Open();
    ds->CheckError();
    auto wizard = CreateForm<TfmGetDump>(nullptr, Rows, QString(), 500, 500, nullptr, ds->GetNativeDataset(),
                                         Bench().Database.get(), QStringLiteral("bench_copy"), nullptr);
    wizard->GetOutputFrame()->SetSaveToFile(true);
    wizard->GetOutputFrame()->SetFileName(file);
    wizard->GetOutputFrame()->SetEncodingIndex(int(teUTF8));
    int last = 0;
    wizard->SetOnProgress([&last](QObject*, int position, TPropertySuite*) { last = position; });
    wizard->Execute();
    rows += last;
    bytes = QFileInfo(file).size();
  }
  if (rows / qint64(state.iterations()) != Rows) state.SkipWithError("wrong row count");
  state.counters["rows_per_second"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  state.counters["peak_growth_MB"] = (StatusKB("VmHWM") - before) / 1024;
  state.counters["script_MB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK(BM_GetDumpWizard)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
