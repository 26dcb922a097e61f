// Imports a CSV file of 1,000,000 rows (id integer, name text with quotes and commas, amount
// numeric(31,8), stamp timestamp) into a table of the PostgreSQL test server through the import
// engine's bulk load, next to psql's \copy of the same file into the same table (the baseline),
// and prints rows per second and the ratio of the two times. The bulk load runs the PostgreSQL
// module's loader (COPY) where the module offers one; otherwise it says so and runs the statement
// path in batches of 5000 rows, which is far slower.
// Needs the server of scripts/services/postgresql (DB2PCP_TEST_PG_*) and psql; skipped without.

#include "PgExtractImp.h"
#include "PgSQLClassManager.h"
#include "ReadBenchSupport.h"
#include "uImport3Utils.h"
#include "uPgSQLConnection.h"
#include "uVersion.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 1000000;

const QString kCreate = QStringLiteral(
    "create table bench_import (id integer primary key, name text, amount numeric(31,8), stamp timestamp)");

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// The CSV file, written once.
QString CsvFile() {
  static QString name;
  if (!name.isEmpty()) return name;
  name = Folder().filePath(QStringLiteral("import.csv"));
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return QString();
  QByteArray chunk = "id,name,amount,stamp\n";
  for (int n = 1; n <= kRows; ++n) {
    chunk += QByteArray::number(n) + ",\"name \"\"" + QByteArray::number(n) + "\"\", x\"," +
             QByteArray::number(n) + ".12345678,2024-01-01 " +
             QByteArray::number(n % 24).rightJustified(2, '0') + ":00:00\n";
    if (chunk.size() > (1 << 20)) {
      file.write(chunk);
      chunk.clear();
    }
  }
  file.write(chunk);
  return name;
}

TFastestRead gImport, gCopy;

void RecreateTable(TEngConnection* c) {
  c->ExecSQL(QStringLiteral("drop table if exists bench_import"));
  c->ExecSQL(kCreate);
}

void BM_PsqlCopyImport(benchmark::State& state) {
  TZConnectionInfo info;
  if (!ServerInfo(state, QStringLiteral("postgresql"), QStringLiteral("DB2PCP_TEST_PG"), info)) return;
  const QString file = CsvFile();
  TOwned<TZeosConnection> c = ConnectEngine(info);
  for (auto _ : state) {
    state.PauseTiming();
    RecreateTable(c.get());
    state.ResumeTiming();
    gCopy.Start();
    const QString error =
        RunPsql(info, QStringLiteral("\\copy bench_import from '%1' with (format csv, header)").arg(file));
    gCopy.Stop();
    if (!error.isEmpty()) {
      state.SkipWithError(error.toStdString().c_str());
      return;
    }
  }
  state.counters["rows_per_second"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PsqlCopyImport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ImportEngineBulk(benchmark::State& state) {
  TZConnectionInfo info;
  if (!ServerInfo(state, QStringLiteral("postgresql"), QStringLiteral("DB2PCP_TEST_PG"), info)) return;
  const QString file = CsvFile();
  // The module's loader runs COPY on its own connection class.
  TOwned<TPgConnection> c = ConnectEngine<TPgConnection>(info);
  QString versionText;
  int major = 0, minor = 0, release = 0, build = 0;
  c->GetServerVersion(versionText, major, minor, release, build);
  TVGVersion version;
  version.SetVersion(major, minor, release, build);
  TPgExtractImp extractImp(&version, nullptr);
  const auto kind = TPgClassManager::ClassRef();
  std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader;
  if (kind->SupportsBulkInsert())
    loader.reset(kind->GetExecuteBulkInsertCommandStrategyClass().Create(c.get()));
  std::printf("import bulk load through %s\n",
              loader ? "the PostgreSQL module's loader (COPY)"
                     : "statements (the PostgreSQL module offers no loader yet)");
  TImportRunResult result;
  for (auto _ : state) {
    state.PauseTiming();
    RecreateTable(c.get());
    TImportEngine engine;
    engine.GetCSVOptions()->SetDelimiter(u',');
    engine.GetOptions()->SkipCount = 1;
    TImportTargetColumns columns;
    columns.FillFromSQL(QStringLiteral("select * from bench_import where 1 = 0"), {QStringLiteral("id")},
                        c.get());
    for (int i = 0; i < columns.Count(); ++i) columns.Item(i)->MapValue = QString::number(i + 1);
    engine.SetColumnMap(&columns);
    state.ResumeTiming();
    gImport.Start();
    result = RunImport(iskBulk, &engine, c.get(), nullptr, loader.get(), &extractImp, &columns,
                       QStringLiteral("\"bench_import\""), 0, teUTF8, QString(), QString(), file, itCSV);
    gImport.Stop();
    if (!result.Succeeded() || result.Written != kRows) {
      state.SkipWithError(engine.GetErrors().isEmpty() ? "rows missing"
                                                       : engine.GetErrors().first().toStdString().c_str());
      return;
    }
  }
  const qint64 stored = c->GetRecordCount(QStringLiteral("bench_import"));
  if (stored != kRows) state.SkipWithError("the table does not hold every row");
  state.counters["rows_per_second"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
  PrintReadRatio("import engine bulk load", gImport, "psql \\copy", gCopy, 3.0);
}
BENCHMARK(BM_ImportEngineBulk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
