// Exports 1,000,000 rows (id integer, name text, amount numeric(31,8), stamp timestamp) from the
// PostgreSQL test server to CSV through the export engine over a forward-only dataset, next to
// psql's \copy of the same statement to a CSV file (the baseline), and prints rows per second,
// the ratio of the two times and the peak memory growth of the export (flat: one row at a time).
// psql's copy has the server format the rows (COPY); the engine reads them through the driver,
// so the export is also set against a mere forward-only read of the same rows.
// Needs the server of scripts/services/postgresql (DB2PCP_TEST_PG_*) and psql; skipped without.

#include "ReadBenchSupport.h"
#include "uExport4Engine.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TServerTable gTable{
    QStringLiteral("postgresql"), QStringLiteral("DB2PCP_TEST_PG"),
    QStringLiteral("select id, name, amount, stamp from bench_export order by id"), 1000000,
    [](IZConnection& c) {
      c.ExecuteImmediate(QStringLiteral("drop table if exists bench_export"));
      c.ExecuteImmediate(
          QStringLiteral("create table bench_export (id integer primary key, name text, amount "
                         "numeric(31,8), stamp timestamp)"));
      c.ExecuteUpdate(
          QStringLiteral("insert into bench_export select n, 'name \"' || n || '\", x', n * 1234.56789012, "
                         "timestamp '2024-01-01' + n * interval '1 second' "
                         "from generate_series(1, %1) as g(n)")
              .arg(gTable.Rows));
      c.ExecuteImmediate(QStringLiteral("analyze bench_export"));
    }};

TFastestRead gExport, gCopy, gRead;

// The same rows merely read through the forward-only engine dataset: what the export costs beyond
// reading is the export's own work.
void BM_EngineDatasetRead(benchmark::State& state) {
  TZConnectionInfo info;
  if (!PrepareServerTable(state, gTable, info)) return;
  EngineDatasetRead(
      state, [&info] { return ConnectEngine(info); }, gTable.Select, gTable.Rows, &gRead);
}
BENCHMARK(BM_EngineDatasetRead)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_PsqlCopyCsv(benchmark::State& state) {
  TZConnectionInfo info;
  if (!PrepareServerTable(state, gTable, info)) return;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("copy.csv"));
  for (auto _ : state) {
    gCopy.Start();
    const QString error =
        RunPsql(info, QStringLiteral("\\copy (%1) to '%2' with (format csv, header)").arg(gTable.Select, file));
    gCopy.Stop();
    if (!error.isEmpty()) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(double(gTable.Rows) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
}
BENCHMARK(BM_PsqlCopyCsv)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ExportEngineCsv(benchmark::State& state) {
  TZConnectionInfo info;
  if (!PrepareServerTable(state, gTable, info)) return;
  TOwned<TZeosConnection> c = ConnectEngine(info);
  auto d = c->CreateDataset();
  d->SetSQL(gTable.Select);
  d->SetUniDirectional(true);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("export.csv"));
  TExportEngine engine;
  engine.CSVOptions()->SetDelimiter(u',');
  engine.DataFormats()->SetDateTimeFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  qint64 rows = 0;
  engine.OnExportedRecord = [&rows](TExportEngine*, int) { ++rows; };
  const double before = StatusKB("VmRSS");
  ResetPeak();
  for (auto _ : state) {
    gExport.Start();
    d->Execute(emOpen);
    if (d->HasError()) {
      state.SkipWithError(d->GetLastErrorMessage().toStdString().c_str());
      return;
    }
    engine.Execute(int(TDataExportType::CSV), d->GetNativeDataset(), file);
    d->Close();
    gExport.Stop();
  }
  ReportRead(state, rows, gTable.Rows, before);
  state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
  PrintReadRatio("export engine CSV", gExport, "psql \\copy CSV", gCopy, 10.0);
  PrintReadRatio("export engine CSV", gExport, "engine dataset read", gRead, 3.0);
}
BENCHMARK(BM_ExportEngineCsv)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
