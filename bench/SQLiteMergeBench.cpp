// Comparing two SQLite files of 1,000,000 rows with 30,000 differences (10,000 rows only in the
// source, 10,000 only in the target, 10,000 with a changed value) through the sorted-merge comparer
// into the disk differences storage, against a plain forward read of each file alone through the
// same driver (the dataset walked with Next: the goal's measure; and, for what the hand-over
// between the threads costs, its rows read straight into two batches of records that stay in the
// reading core's cache, as the merge's readers take them) and against the sqldiff tool on the
// same files; the merge also with both sides read
// in place on the merge's thread, with the classified rows written in place (not on the
// comparer's writing thread) and without storing the target-only rows (the burst at the end).
// Each benchmark times its work in five rounds and keeps the fastest (other processes on the
// machine make single rounds noisy); the last prints the ratios measured in this run, the threads
// the merge ran on, the cores it could use and the machine's load average, and the CPU time the
// merge and the reads used (all threads together, and each of the merge's threads), which a busy
// machine changes far less than their times, and the rows' writer's CPU time per stored row.
// Run it under taskset to see a machine of fewer cores.

#include "BenchMemory.h"
#include "BenchRounds.h"
#include "PlainReadLoop.h"
#include "ZDbcSqLite.h"
#include "ZeosConnection.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kEachKind = 10000;
constexpr int kRounds = 5;

struct TFiles {
  QTemporaryDir Dir;
  QString Source, Target;
  double SourceSeconds = 0, TargetSeconds = 0, SourceRecordsSeconds = 0, TargetRecordsSeconds = 0,
         MergeSeconds = 0, MergeReadInPlaceSeconds = 0, MergeInPlaceSeconds = 0,
         MergeTargetOnlyUnstoredSeconds = 0, SqldiffSeconds = 0;
  // The least CPU time of a round, all threads together.
  double SourceCpu = 0, TargetCpu = 0, SourceRecordsCpu = 0, TargetRecordsCpu = 0, MergeCpu = 0;
  // The least CPU time each of the merge's threads used in a round (the merge's own thread, the
  // target's and the source's reader, the rows' writer).
  std::vector<double> ThreadCpu;
  int Threads = 0;
  // How even the cores ran before the merge's rounds and after the last benchmark.
  TCoreSpeeds CoresBefore, CoresAfter;
};

TOwned<TZeosConnection> Connect(const QString& file) {
  auto c = MakeOwned<TZeosConnection>();
  c->SetProtocol(QStringLiteral("sqlite-3"));
  c->SetDatabase(file);
  c->Connect();
  return c;
}

// The source holds ids 1..1,000,000; the target lacks 10,000 of them, has 10,000 others and a changed
// name in 10,000 more.
void MakeFile(const QString& file, bool target) {
  CreateSQLiteDatabase(file, QString(), QString());
  auto c = Connect(file);
  c->ExecSQL(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount TEXT, stamp TEXT)"));
  c->ExecSQL(QStringLiteral("BEGIN"));
  c->ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO t SELECT i, 'name ' || i, i || '.50', "
                            "'2024-02-29 23:59:59.' || substr('000000' || (i %% 1000000), -6) FROM n")
                 .arg(kRows)
                 .replace(QStringLiteral("%%"), QStringLiteral("%")));
  if (target) {
    // Every 100th id from 50: gone; every 100th from 25: changed; 10,000 new ids beyond the source's.
    c->ExecSQL(QStringLiteral("DELETE FROM t WHERE id % 100 = 50"));
    c->ExecSQL(QStringLiteral("UPDATE t SET name = name || ' changed' WHERE id % 100 = 25"));
    c->ExecSQL(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                   "INSERT INTO t SELECT i, 'name ' || i, i || '.50', '2024-02-29 23:59:59.000000' FROM n")
                   .arg(kRows + 1)
                   .arg(kRows + kEachKind));
  }
  c->ExecSQL(QStringLiteral("COMMIT"));
  c->Disconnect();
}

TFiles& Files() {
  // Destroyed at exit, so the two 60 MB files leave with their temporary folder.
  static const std::unique_ptr<TFiles> files = [] {
    auto f = std::make_unique<TFiles>();
    f->Source = f->Dir.filePath(QStringLiteral("source.db"));
    f->Target = f->Dir.filePath(QStringLiteral("target.db"));
    MakeFile(f->Source, false);
    MakeFile(f->Target, true);
    return f;
  }();
  return *files;
}

const QString kSelect = QStringLiteral("SELECT id, name, amount, stamp FROM t ORDER BY id");

TOwned<TEngDataset> OpenForward(TZeosConnection* c) {
  auto d = c->CreateDataset();
  d->SetSQL(kSelect);
  d->SetUniDirectional(true);
  d->Execute(emOpen);
  d->CheckError();
  return d;
}

// A plain forward read of one file, every value of every row; the rows read.
qint64 PlainRead(TZeosConnection* c) {
  auto d = OpenForward(c);
  return ReadEveryValue(d->GetNativeDataset());
}

// The same read as the merge's readers take the rows: straight into records of their own.
qint64 RecordsRead(TZeosConnection* c) {
  auto d = OpenForward(c);
  return ReadEveryRecordInto(d->GetNativeDataset());
}

// Each file read alone by the read, in rounds: the fastest round's time and the least CPU time of
// each into the figures.
template <typename TRead>
void ReadEachFile(benchmark::State& state, TRead read, double& sourceSeconds, double& sourceCpu,
                  double& targetSeconds, double& targetCpu) {
  TFiles& files = Files();
  auto source = Connect(files.Source), target = Connect(files.Target);
  qint64 sourceRows = 0, targetRows = 0;
  for (auto _ : state) {
    const TRoundFigures sourceRead = FastestRoundAndCpu([&] { sourceRows = read(source.get()); }, kRounds);
    const TRoundFigures targetRead = FastestRoundAndCpu([&] { targetRows = read(target.get()); }, kRounds);
    sourceSeconds = sourceRead.Seconds;
    sourceCpu = sourceRead.CpuSeconds;
    targetSeconds = targetRead.Seconds;
    targetCpu = targetRead.CpuSeconds;
  }
  if (sourceRows != kRows || targetRows != kRows) state.SkipWithError("wrong row count");
}

void BM_RecordsReadOfEachFile(benchmark::State& state) {
  TFiles& files = Files();
  ReadEachFile(state, RecordsRead, files.SourceRecordsSeconds, files.SourceRecordsCpu,
               files.TargetRecordsSeconds, files.TargetRecordsCpu);
}

void BM_PlainReadOfEachFile(benchmark::State& state) {
  TFiles& files = Files();
  ReadEachFile(state, PlainRead, files.SourceSeconds, files.SourceCpu, files.TargetSeconds, files.TargetCpu);
}

// One merge of the two files into a disk storage in the folder, its classification checked.
void Merge(benchmark::State& state, TZeosConnection* sourceConnection, TZeosConnection* targetConnection,
           const TColumnDefs& columns, const QString& folder, bool readAhead, bool writeBehind,
           int rowSets = kDefaultDataRowSets);

// The merge with its sides read ahead on threads of their own (as many as the cores allow) or in
// place on the merge's thread, its rows written behind or in place.
void EngineMerge(benchmark::State& state, bool readAhead, bool writeBehind, double& seconds,
                 double* cpu = nullptr, int rowSets = kDefaultDataRowSets) {
  TFiles& files = Files();
  auto source = Connect(files.Source), target = Connect(files.Target);
  TColumnDefs columns;
  columns.Add(QStringLiteral("id"), ftLargeint, QStringLiteral("\"id\""), true);
  columns.Add(QStringLiteral("name"), ftWideString, QStringLiteral("\"name\""), false);
  columns.Add(QStringLiteral("amount"), ftFMTBcd, QStringLiteral("\"amount\""), false, 31);
  columns.Add(QStringLiteral("stamp"), ftTimeStamp, QStringLiteral("\"stamp\""), false);
  QTemporaryDir dir;
  const double before = StatusKB("VmRSS");
  ResetPeak();
  for (auto _ : state) {
    const TRoundFigures figures = FastestRoundAndCpu(
        [&] {
          Merge(state, source.get(), target.get(), columns, dir.path(), readAhead, writeBehind, rowSets);
        },
        kRounds);
    seconds = figures.Seconds;
    if (cpu) *cpu = figures.CpuSeconds;
  }
  state.counters["rss_before_MB"] = before / 1024;
  state.counters["peak_growth_MB"] = (StatusKB("VmHWM") - before) / 1024;
}

void BM_EngineMergeIntoDiskStorage(benchmark::State& state) {
  Files().CoresBefore = MeasureCoreSpeeds();
  EngineMerge(state, true, true, Files().MergeSeconds, &Files().MergeCpu);
}

void BM_EngineMergeReadingInPlace(benchmark::State& state) {
  EngineMerge(state, false, true, Files().MergeReadInPlaceSeconds);
}

void BM_EngineMergeWritingRowsInPlace(benchmark::State& state) {
  EngineMerge(state, true, false, Files().MergeInPlaceSeconds);
}

// The merge without storing its target-only rows: the benchmark's last 10,000 target rows are all
// target-only, a burst that the rows' writer stores after the last read (a stored row costs ten
// times a read one). The difference to the full merge is that tail.
void BM_EngineMergeNotStoringTargetOnlyRows(benchmark::State& state) {
  EngineMerge(state, true, true, Files().MergeTargetOnlyUnstoredSeconds, nullptr,
              drsSourceOnly | drsDifferent);
}

void Merge(benchmark::State& state, TZeosConnection* sourceConnection, TZeosConnection* targetConnection,
           const TColumnDefs& columns, const QString& folder, bool readAhead, bool writeBehind, int rowSets) {
  {
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(folder));
    TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("t"), &columns);
    auto sourceRows = OpenForward(sourceConnection);
    auto targetRows = OpenForward(targetConnection);
    TDatasetDataComparer comparer(sourceRows->GetNativeDataset(), targetRows->GetNativeDataset());
    for (const char* name : {"id", "name", "amount", "stamp"})
      comparer.AddMapping(QLatin1String(name), QLatin1String(name),
                          QLatin1String(name) == QLatin1String("id"));
    comparer.SetPairName(QStringLiteral("t"));
    comparer.SetReadAhead(readAhead);
    comparer.SetWriteBehind(writeBehind);
    comparer.SetRowSets(rowSets);
    storage->BeginBatch(1000);
    comparer.CompareInto(storage.get());
    storage->EndBatch();
    if (readAhead && writeBehind && rowSets == kDefaultDataRowSets) {
      TFiles& files = Files();
      files.Threads = comparer.GetThreadsUsed();
      const std::vector<double>& cpu = comparer.GetThreadCpuSeconds();
      if (files.ThreadCpu.size() != cpu.size()) files.ThreadCpu = cpu;
      for (size_t i = 0; i < cpu.size(); ++i) files.ThreadCpu[i] = std::min(files.ThreadCpu[i], cpu[i]);
    }
    if (storage->GetSourceOnlyRows()->GetRecordCount() != kEachKind ||
        storage->GetTargetOnlyRows()->GetRecordCount() != (rowSets & drsTargetOnly ? kEachKind : 0) ||
        storage->GetDifferentRows()->GetRecordCount() != kEachKind)
      state.SkipWithError("wrong classification");
  }
}

void BM_SqldiffOnTheSameFiles(benchmark::State& state) {
  TFiles& files = Files();
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqldiff"));
  if (tool.isEmpty()) {
    state.SkipWithError("sqldiff not found (package sqlite3-tools)");
    return;
  }
  for (auto _ : state) {
    files.SqldiffSeconds = FastestRound(
        [&] {
          QProcess process;
          process.setStandardOutputFile(QProcess::nullDevice());
          process.start(tool, {QStringLiteral("--table"), QStringLiteral("t"), files.Source, files.Target});
          process.waitForFinished(-1);
          if (process.exitCode() != 0) state.SkipWithError("sqldiff failed");
        },
        kRounds);
  }
  files.CoresAfter = MeasureCoreSpeeds();
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  const double slower = std::max(files.SourceSeconds, files.TargetSeconds);
  const double slowerRecords = std::max(files.SourceRecordsSeconds, files.TargetRecordsSeconds);
  // What the merge's busiest thread had to do against the slower read's own work: the ratio the
  // merge reaches where each of its threads has a core of its own, which a busy machine does not
  // give it.
  QString threads;
  for (const double cpu : files.ThreadCpu)
    threads += (threads.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(cpu, 'f', 3);
  const double busiest =
      files.ThreadCpu.empty() ? 0 : *std::max_element(files.ThreadCpu.begin(), files.ThreadCpu.end());
  std::printf(
      "merge on %d threads (%d cores usable, load average %.1f): %.2f s; the source read alone %.2f s, "
      "the target %.2f s: merge/slower side %.2f (goal <= 1.1), merge/both sides read in turn %.2f; each "
      "side read alone as the merge's readers take its rows: the source %.2f s, the target %.2f s: "
      "merge/slower side %.2f; "
      "sqldiff %.2f s: merge/sqldiff %.2f (goal <= 0.8); both sides read in place: merge/slower side "
      "%.2f, merge/sqldiff %.2f; the rows written in place: merge/slower side %.2f, merge/sqldiff %.2f; "
      "the target-only rows not stored: merge/slower side %.2f; "
      "CPU time of all threads: the merge %.2f s, the source read %.2f s, the target %.2f s, merge/both "
      "reads %.2f; CPU time of the reads as the merge's readers take the rows: the source %.2f s, the target "
      "%.2f s; CPU time of each of the merge's threads (merge, target reader, source reader, writer): "
      "%s s, the busiest/the slower read %.2f; the writer %.2f us of CPU time per stored row; before the "
      "merge's rounds %s, after the last benchmark %s (where some cores are slow, a ratio of times "
      "says on which cores the threads ran)\n",
      files.Threads, TDatasetDataComparer::UsableCores(), LoadAverage(), files.MergeSeconds,
      files.SourceSeconds, files.TargetSeconds, ratio(files.MergeSeconds, slower),
      ratio(files.MergeSeconds, files.SourceSeconds + files.TargetSeconds), files.SourceRecordsSeconds,
      files.TargetRecordsSeconds, ratio(files.MergeSeconds, slowerRecords), files.SqldiffSeconds,
      ratio(files.MergeSeconds, files.SqldiffSeconds), ratio(files.MergeReadInPlaceSeconds, slower),
      ratio(files.MergeReadInPlaceSeconds, files.SqldiffSeconds), ratio(files.MergeInPlaceSeconds, slower),
      ratio(files.MergeInPlaceSeconds, files.SqldiffSeconds),
      ratio(files.MergeTargetOnlyUnstoredSeconds, slower), files.MergeCpu, files.SourceCpu, files.TargetCpu,
      ratio(files.MergeCpu, files.SourceCpu + files.TargetCpu), files.SourceRecordsCpu,
      files.TargetRecordsCpu, qPrintable(threads), ratio(busiest, std::max(files.SourceCpu, files.TargetCpu)),
      files.ThreadCpu.empty() ? 0.0 : files.ThreadCpu.back() * 1e6 / (3 * kEachKind),
      CoreSpeedsText(files.CoresBefore).c_str(), CoreSpeedsText(files.CoresAfter).c_str());
}

}  // namespace

BENCHMARK(BM_PlainReadOfEachFile)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordsReadOfEachFile)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineMergeIntoDiskStorage)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineMergeReadingInPlace)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineMergeWritingRowsInPlace)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineMergeNotStoringTargetOnlyRows)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_SqldiffOnTheSameFiles)->Iterations(1)->Unit(benchmark::kSecond);
