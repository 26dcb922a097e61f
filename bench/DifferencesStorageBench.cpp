// Storing 1,000,000 differences in the disk variant of the differences storage (a temporary SQLite
// file, transactions of 1000 rows): the rows go to the file, so resident memory stays flat. The
// benchmark reports the peak resident memory after 100,000 and after 1,000,000 rows, their ratio,
// and rows per second.

#include "BenchMemory.h"
#include "uDifferencesStorage.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRows = 1000000;
// Must lie between 1 and kRows: the loop samples memory only when the row number equals it, and
// otherwise the first peak stays 0.
constexpr int kFirstMark = 100000;

// Both samples come from one fill of one storage. VmHWM is a high-water mark that nothing here
// resets, so the second figure includes the first, and a ratio near 1 means the later 900,000 rows
// needed no more memory.
void BM_DifferencesStorageDiskStore(benchmark::State& state) {
  QTemporaryDir dir;
  TColumnDefs columns;
  columns.Add(QStringLiteral("ID"), ftInteger, QStringLiteral("\"ID\""), true);
  columns.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("\"NAME\""), false, 100);
  columns.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("\"AMOUNT\""), false, 31);
  columns.Add(QStringLiteral("STAMP"), ftTimeStamp, QStringLiteral("\"STAMP\""), false);
  columns.Add(QStringLiteral("DATA"), ftBlob, QStringLiteral("\"DATA\""), false);
  const QString included = sIncludedColumnName;
  const QString id = QStringLiteral("ID"), name = QStringLiteral("NAME"), amount = QStringLiteral("AMOUNT"),
                stamp = QStringLiteral("STAMP"), data = QStringLiteral("DATA");
  const QByteArray bytes(64, '\x5a');
  double firstPeak = 0, lastPeak = 0;
  for (auto _ : state) {
    // Declared before the storage, so the storage is destroyed first, and the temporary folder
    // outlives both.
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(dir.path()));
    TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("dbo.Orders"), &columns);
    TDataRepository* rows = storage->GetSourceOnlyRows();
    storage->BeginBatch(1000);
    for (int i = 1; i <= kRows; ++i) {
      rows->Append();
      rows->SetValue(included, true);
      rows->SetValue(id, i);
      rows->SetValue(name, QStringLiteral("name %1").arg(i));
      rows->SetValue(amount, QStringLiteral("%1.50").arg(i));
      // Zero padding keeps six fraction digits: row 42 gives .000042, and row 1,000,000 wraps to
      // .000000 instead of growing a seventh digit.
      rows->SetValue(stamp,
                     QStringLiteral("2024-02-29 23:59:59.%1").arg(i % 1000000, 6, 10, QLatin1Char('0')));
      rows->SetValue(data, bytes);
      rows->Post();
      if (i == kFirstMark) firstPeak = StatusKB("VmHWM");
    }
    // Ended before the last sample and the count, so the closing batch's work is in both.
    storage->EndBatch();
    lastPeak = StatusKB("VmHWM");
    if (rows->GetRecordCount() != kRows) state.SkipWithError("rows are missing");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["peak_rss_100k_kB"] = firstPeak;
  state.counters["peak_rss_1M_kB"] = lastPeak;
  // A first peak of 0 gives 0 here instead of a division by zero; 50,000 kB then 51,000 kB would
  // give 1.02.
  state.counters["growth_ratio"] = firstPeak > 0 ? lastPeak / firstPeak : 0;
  std::printf("peak resident memory: %.0f kB after %d rows, %.0f kB after %d rows\n", firstPeak, kFirstMark,
              lastPeak, kRows);
}

}  // namespace

// One iteration, because a second would start with the high-water mark already raised by the
// first.
BENCHMARK(BM_DifferencesStorageDiskStore)->Iterations(1)->Unit(benchmark::kSecond);
