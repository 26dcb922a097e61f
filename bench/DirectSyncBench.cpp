// Direct synchronization into the DB2 stand-in (the PostgreSQL database shaped like DB2 that
// scripts/services/postgresql makes, reached through the DB2 engine over ODBC, as the program
// reaches DB2), in one run:
//   - 1,000,000 rows only in a SQLite source (an integer key, a text, a DECIMAL(31,8), a
//     TIMESTAMP(6) and a 16-byte BLOB) compared with the empty target table into the disk
//     differences storage and inserted by the transfer's direct road in batches; the same rows
//     loaded by psql's \copy from a CSV file into the same empty table; and the direct road row by
//     row (one INSERT and one round trip a row) over the first 100,000 of the rows, its rate set
//     beside the batched transfer's;
//   - 100,000 DELETEs (rows only in the target) and 100,000 UPDATEs of one column, the transfer
//     alone timed in batches and row by row;
//   - the growth of the peak resident memory during the batched 1,000,000-row run, and after its
//     first 100,000 rows, which stay alike when memory is flat.
// The summary line holds "direct sync/copy R": the whole direct synchronization (comparison and
// transfer) over the \copy. The load average is printed beside the figures: other processes on
// the machine change them. The benchmark starts nothing itself (StandInBenchSupport.h); its table
// lives in the schema SYNCBENCH of the stand-in database, made anew on each run. Each batched time
// is the faster of two rounds; the row-by-row times run once.

#include "BenchMemory.h"
#include "BenchRounds.h"
#include "DB2ExtractImp.h"
#include "StandInBenchSupport.h"
#include "ZDbcSqLite.h"
#include "uDataDifferenceTransferrer.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRows = 1000000;
constexpr int kChanges = 100000;

const QString kDataSource = QStringLiteral("DB2SYNCBENCH");
const QString kTable = QStringLiteral("\"SYNCBENCH\".\"T\"");

TOwned<TDB2Connection> ConnectTarget() {
  return ConnectStandIn(kDataSource);
}

struct TSides {
  QTemporaryDir Dir;
  QString Source;
  QString Csv;
  QString Error;
};

// The source rows: id, a name, a decimal with eight fraction digits and a time stamp with six, kept
// as texts, and 16 bytes; the same rows as a CSV file for \copy (bytes in PostgreSQL's hex form).
void MakeSides(TSides& sides) {
  sides.Source = sides.Dir.filePath(QStringLiteral("source.db"));
  sides.Csv = sides.Dir.filePath(QStringLiteral("rows.csv"));
  CreateSQLiteDatabase(sides.Source, QString(), QString());
  auto source = ConnectSQLiteSource(sides.Source);
  source->ExecSQL(QStringLiteral(
      "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount TEXT, stamp TEXT, payload BLOB)"));
  source->ExecSQL(QStringLiteral("BEGIN"));
  source->ExecSQL(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO t SELECT i, 'name ' || i, (i * 7) || '.' || substr('00000000' || i, -8), "
                     "'2024-02-29 23:59:59.' || substr('000000' || (i % 1000000), -6), "
                     "CAST(printf('%016x', i * 2654435761) AS BLOB) FROM n")
          .arg(kRows));
  source->ExecSQL(QStringLiteral("COMMIT"));
  {
    QFile csv(sides.Csv);
    if (!csv.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("cannot write the CSV file"));
    TOwned<TEngQuery> rows = source->CreateQuery();
    rows->SetSQL(QStringLiteral("SELECT id || ',' || name || ',' || amount || ',' || stamp || ',\\x' || "
                                "hex(payload) FROM t ORDER BY id"));
    rows->Open();
    QString line;
    for (; !rows->GetEof(); rows->Next()) {
      rows->GetFieldAsStringByIndex(0, line);
      csv.write(line.toUtf8());
      csv.write("\n");
    }
  }
  source->Disconnect();

  auto target = ConnectTarget();
  target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"SYNCBENCH\" CASCADE"));
  target->ExecSQL(QStringLiteral("CREATE SCHEMA \"SYNCBENCH\""));
  target->ExecSQL(QStringLiteral("CREATE TABLE %1 (\"ID\" INTEGER NOT NULL PRIMARY KEY, "
                                 "\"NAME\" VARCHAR(40), \"AMOUNT\" DECIMAL(31,8), \"STAMP\" TIMESTAMP(6), "
                                 "\"PAYLOAD\" public.BLOB)")
                      .arg(kTable));
  target->Disconnect();
}

// The stand-in's ODBC driver puts the bound values into the statement's text itself (escaped as
// the server reads them) instead of preparing each statement on the server: prepared, every
// statement costs a Parse, a Describe and a DEALLOCATE of its own, three round trips for a
// statement run once, and the server plans it again for its parameters. The values still reach
// the driver bound; only the stand-in's driver is set so.
TSides& Sides() {
  return StandInSidesOnce<TSides>(kDataSource, MakeSides, QStringLiteral("UseServerSidePrepare=0\n"));
}

TColumnDefs& Columns() {
  static TColumnDefs* columns = [] {
    auto* c = new TColumnDefs;
    c->Add(QStringLiteral("ID"), ftInteger, QStringLiteral("\"ID\""), true);
    c->Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("\"NAME\""), false, 40);
    c->Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("\"AMOUNT\""), false, 31);
    c->Add(QStringLiteral("STAMP"), ftTimeStamp, QStringLiteral("\"STAMP\""), false);
    c->Add(QStringLiteral("PAYLOAD"), ftBlob, QStringLiteral("\"PAYLOAD\""), false);
    return c;
  }();
  return *columns;
}

// The two SELECTs of the pair: the source's ids in (first, last], the target's whole table.
QString SourceSelect(int first, int last) {
  return QStringLiteral("SELECT id, name, amount, stamp, payload FROM t WHERE id > %1 AND id <= %2 ORDER BY id")
      .arg(first)
      .arg(last);
}
QString TargetSelect() {
  return QStringLiteral("SELECT \"ID\", \"NAME\", \"AMOUNT\", \"STAMP\", \"PAYLOAD\" FROM %1 ORDER BY \"ID\"")
      .arg(kTable);
}

// A comparison of the source's ids in (first, last] with the target into a disk storage in the folder.
TOwned<TDifferencesStorage> Compare(TEngConnection* source, TEngConnection* target, int first, int last,
                                    TDifferencesStorageFactory& factory) {
  TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("SYNCBENCH.T"), &Columns());
  auto sourceRows = OpenSide(source, SourceSelect(first, last));
  auto targetRows = OpenSide(target, TargetSelect());
  TDatasetDataComparer comparer(sourceRows->GetNativeDataset(), targetRows->GetNativeDataset());
  const char* sourceNames[] = {"id", "name", "amount", "stamp", "payload"};
  const char* targetNames[] = {"ID", "NAME", "AMOUNT", "STAMP", "PAYLOAD"};
  for (int i = 0; i < 5; ++i)
    comparer.AddMapping(QLatin1String(sourceNames[i]), QLatin1String(targetNames[i]), i == 0);
  comparer.SetPairName(QStringLiteral("main.t -> SYNCBENCH.T"));
  storage->BeginBatch(1000);
  comparer.CompareInto(storage.get());
  storage->EndBatch();
  return storage;
}

// The stored differences to the target, directly, in batches of batchRows (1: row by row); every
// rejected statement fails the benchmark.
void Transfer(TDifferencesStorage* storage, TEngConnection* target, int batchRows) {
  TDB2ExtractImp imp(nullptr, nullptr);
  TDataDifferenceTransferrer transfer(&imp);
  transfer.SetBatchRows(batchRows);
  TColumnLimits amount;
  amount.Scale = 8;
  amount.Precision = 31;
  TColumnLimits stamp;
  stamp.FractionDigits = 6;
  transfer.SetColumnLimits({{QStringLiteral("AMOUNT"), amount}, {QStringLiteral("STAMP"), stamp}});
  transfer.OnError = [](TDataLoader*, const QString&, bool& abort, const QString& message) {
    std::fprintf(stderr, "rejected: %s\n", qPrintable(message));
    abort = true;
  };
  transfer.OnRowError = [](TDataDifferenceTransferrer*, const QString& message) {
    std::fprintf(stderr, "row failed: %s\n", qPrintable(message));
  };
  transfer.TransferToConnection(storage->GetColumnDefs(), storage, kTable, target);
  if (transfer.GetErrorCount() + transfer.GetRowErrorCount() > 0)
    throw Exception(QStringLiteral("the transfer had errors"));
}

double Seconds(const QElapsedTimer& timer) {
  return double(timer.nsecsElapsed()) / 1e9;
}

qint64 TargetCount(TEngConnection* target) {
  return target->GetSingleValue(QStringLiteral("SELECT count(*) FROM %1").arg(kTable)).toLongLong();
}

// Compare and synchronize the source's ids in (first, last] into the empty target; the seconds of
// the whole, of the transfer alone into transferSeconds.
double DirectSync(TEngConnection* source, TEngConnection* target, int first, int last, int batchRows,
                  double& transferSeconds) {
  target->ExecSQL(QStringLiteral("TRUNCATE TABLE %1").arg(kTable));
  target->ExecSQL(QStringLiteral("VACUUM ANALYZE %1").arg(kTable));
  QElapsedTimer timer;
  timer.start();
  TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(Sides().Dir.path()));
  TOwned<TDifferencesStorage> storage = Compare(source, target, first, last, factory);
  QElapsedTimer transfer;
  transfer.start();
  Transfer(storage.get(), target, batchRows);
  transferSeconds = Seconds(transfer);
  const double seconds = Seconds(timer);
  if (TargetCount(target) != last - first) throw Exception(QStringLiteral("wrong row count after the sync"));
  return seconds;
}

// psql's \copy of the CSV file into the empty target.
double CopyIn(TEngConnection* target) {
  target->ExecSQL(QStringLiteral("TRUNCATE TABLE %1").arg(kTable));
  target->ExecSQL(QStringLiteral("VACUUM ANALYZE %1").arg(kTable));
  QProcess psql;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PGPASSWORD"), StandInSetting("DB2PCP_TEST_PG_PASSWORD"));
  psql.setProcessEnvironment(env);
  QElapsedTimer timer;
  timer.start();
  psql.start(QStringLiteral("psql"),
             {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
              QStringLiteral("-h"), StandInSetting("DB2PCP_TEST_PG_HOST"), QStringLiteral("-p"),
              StandInSetting("DB2PCP_TEST_PG_PORT"), QStringLiteral("-U"), StandInSetting("DB2PCP_TEST_PG_USER"),
              QStringLiteral("-d"), StandInSetting("DB2PCP_TEST_DB2_DATABASE"), QStringLiteral("-c"),
              QStringLiteral("\\copy %1 FROM '%2' WITH (FORMAT csv)").arg(kTable, Sides().Csv)});
  if (!psql.waitForFinished(-1) || psql.exitCode() != 0)
    throw Exception(QStringLiteral("psql failed: ") + QString::fromUtf8(psql.readAllStandardError()));
  const double seconds = Seconds(timer);
  if (TargetCount(target) != kRows) throw Exception(QStringLiteral("wrong row count after \\copy"));
  return seconds;
}

double DirectSync(TEngConnection* source, TEngConnection* target, int first, int last, int batchRows,
                  double& transferSeconds);

// The target holds the source's first 100,000 rows (synchronized in batches; its NAME changed
// after when changed) and, with extra, 100,000 rows beyond the source's ids.
void FillTarget(TEngConnection* source, TEngConnection* target, bool changed, bool extra) {
  double transfer = 0;
  DirectSync(source, target, 0, kChanges, 1000, transfer);
  if (changed) target->ExecSQL(QStringLiteral("UPDATE %1 SET \"NAME\" = \"NAME\" || ' changed'").arg(kTable));
  if (extra)
    target->ExecSQL(QStringLiteral("INSERT INTO %1 (\"ID\", \"NAME\") SELECT i, 'gone' FROM generate_series(%2, %3) AS g(i)")
                        .arg(kTable)
                        .arg(kRows + 1)
                        .arg(kRows + kChanges));
  target->ExecSQL(QStringLiteral("VACUUM ANALYZE %1").arg(kTable));
}

// The transfer alone of the differences the comparison of the source's first 100,000 rows with the
// target finds (all of one kind), batched or row by row.
double TransferChanges(TEngConnection* source, TEngConnection* target, bool changed, bool extra, int batchRows,
                       const char* kind) {
  FillTarget(source, target, changed, extra);
  TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(Sides().Dir.path()));
  TOwned<TDifferencesStorage> storage = Compare(source, target, 0, kChanges, factory);
  const int differences =
      storage->GetSourceOnlyRows()->GetRecordCount() + storage->GetTargetOnlyRows()->GetRecordCount() +
      storage->GetDifferentRows()->GetRecordCount();
  if (differences != kChanges) throw Exception(QStringLiteral("%1 differences, not %2").arg(differences).arg(kChanges));
  QElapsedTimer timer;
  timer.start();
  Transfer(storage.get(), target, batchRows);
  const double seconds = Seconds(timer);
  if (TargetCount(target) != kChanges) throw Exception(QStringLiteral("wrong row count after the %1").arg(kind));
  return seconds;
}

std::string LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return "unknown";
  return file.readAll().split(' ').mid(0, 3).join(' ').toStdString();
}

void BM_DirectSynchronization(benchmark::State& state) {
  TSides& sides = Sides();
  if (!sides.Error.isEmpty()) {
    std::fprintf(stderr, "Direct sync benchmark: %s\n", qPrintable(sides.Error));
    state.SkipWithError(qPrintable(sides.Error));
    return;
  }
  for (auto _ : state) {
    try {
      auto source = ConnectSQLiteSource(sides.Source);
      auto target = ConnectTarget();
      const std::string loadBefore = LoadAverage();
      double copy = 1e9;
      for (int round = 0; round < 2; ++round) copy = std::min(copy, CopyIn(target.get()));

      // Memory: the peak's growth over the first 100,000 rows, then over all 1,000,000.
      double transferSmall = 0;
      const double rssBefore = StatusKB("VmRSS");
      ResetPeak();
      DirectSync(source.get(), target.get(), 0, kChanges, 1000, transferSmall);
      const double peakSmall = (StatusKB("VmHWM") - rssBefore) / 1024.0;
      double sync = 1e9, transfer = 1e9, peakFull = 0;
      for (int round = 0; round < 2; ++round) {
        double transferSeconds = 0;
        const double before = StatusKB("VmRSS");
        ResetPeak();
        const double seconds = DirectSync(source.get(), target.get(), 0, kRows, 1000, transferSeconds);
        peakFull = std::max(peakFull, (StatusKB("VmHWM") - before) / 1024.0);
        if (seconds < sync) {
          sync = seconds;
          transfer = transferSeconds;
        }
      }
      double rowTransfer = 0;
      DirectSync(source.get(), target.get(), 0, kChanges, 1, rowTransfer);
      std::printf("load average: %s; 1,000,000 rows: direct sync %.2f s (transfer %.2f s), \\copy %.2f s, "
                  "direct sync/copy %.2f; row by row 100,000 rows transfer %.2f s\n",
                  LoadAverage().c_str(), sync, transfer, copy, sync / copy, rowTransfer);
      std::fflush(stdout);

      double deletes = 1e9, updates = 1e9;
      for (int round = 0; round < 2; ++round) {
        deletes = std::min(deletes, TransferChanges(source.get(), target.get(), false, true, 1000, "DELETEs"));
        updates = std::min(updates, TransferChanges(source.get(), target.get(), true, false, 1000, "UPDATEs"));
      }
      const double rowDeletes = TransferChanges(source.get(), target.get(), false, true, 1, "DELETEs");
      const double rowUpdates = TransferChanges(source.get(), target.get(), true, false, 1, "UPDATEs");
      const std::string loadAfter = LoadAverage();

      std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), loadAfter.c_str());
      std::printf("1,000,000 source-only rows: direct sync %.2f s (transfer %.2f s, %.0f rows/s), \\copy %.2f s",
                  sync, transfer, kRows / transfer, copy);
      std::printf("; row by row, the first 100,000 rows: transfer %.2f s, %.0f rows/s", rowTransfer,
                  kChanges / rowTransfer);
      std::printf("\npeak memory growth: %.1f MB after 100,000 rows, %.1f MB after 1,000,000\n", peakSmall, peakFull);
      std::printf("100,000 DELETEs: batched %.2f s, row by row %.2f s (%.1fx); 100,000 UPDATEs of one column: "
                  "batched %.2f s, row by row %.2f s (%.1fx)\n",
                  deletes, rowDeletes, rowDeletes / deletes, updates, rowUpdates, rowUpdates / updates);
      std::printf("summary: direct sync/copy %.2f", sync / copy);
      std::printf(", INSERT rows/s batched/row by row %.1f", (kRows / transfer) / (kChanges / rowTransfer));
      std::printf(", DELETE row by row/batched %.1f, UPDATE row by row/batched %.1f\n", rowDeletes / deletes,
                  rowUpdates / updates);
      std::fflush(stdout);
      state.counters["sync_s"] = sync;
      state.counters["copy_s"] = copy;
      target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"SYNCBENCH\" CASCADE"));
    } catch (const Exception& error) {
      std::fprintf(stderr, "Direct sync benchmark: %s\n", qPrintable(error.Message()));
      state.SkipWithError(qPrintable(error.Message()));
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_DirectSynchronization)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
