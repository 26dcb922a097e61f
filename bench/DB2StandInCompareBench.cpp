// Comparing 1,000,000 rows of a SQLite source with 1,000,000 rows on the DB2 stand-in (the
// PostgreSQL database shaped like DB2 that scripts/services/postgresql makes, reached through the
// DB2 engine over ODBC, as the program reaches DB2) with 30,000 differences (10,000 rows only in the
// source, 10,000 only in the target, 10,000 with a changed value), through the sorted-merge comparer
// into the disk differences storage; against a plain forward read of each side alone through the
// same drivers (the dataset walked with Next: the goal's measure; and, for what the hand-over
// between the threads costs, its rows read straight into records of the reader's own as the
// comparison's readers take them); and the peak resident memory of the comparison after 100,000
// rows and after 1,000,000. It prints the threads the comparison ran on, the cores it could use,
// on how many of them the server's process may run too, and the machine's load average beside the
// ratios, and the CPU time of each read and of each of the comparison's threads, which a busy
// machine changes far less than their times.
//
// A DB2 server runs on a machine of its own; the stand-in's server runs on this one, and where it
// shares the comparison's cores it takes their time from the comparison's threads, not from the
// single-threaded reads. To measure the comparison as a user meets it, keep the server on cores of
// its own: `taskset -a -p -c 5-7 <the postmaster's process id>` (its connections inherit that) and
// `taskset -c 0-4` for the benchmark.
//
// The benchmark starts nothing itself (StandInBenchSupport.h) and says so when the stand-in's
// settings are missing. Its table lives in the schema C3BENCH of the stand-in database, made anew
// on each run. Each time is the fastest of five rounds (other processes on the machine make
// single rounds noisy).

#include "BenchMemory.h"
#include "BenchRounds.h"
#include "StandInBenchSupport.h"
#include "ZDbcSqLite.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kEachKind = 10000;
constexpr int kRounds = 5;

const QString kDataSource = QStringLiteral("DB2BENCH");

TOwned<TDB2Connection> ConnectTarget() {
  return ConnectStandIn(kDataSource);
}

struct TSides {
  QTemporaryDir Dir;
  QString Source;
  QString Error;
  double SourceSeconds = 0, TargetSeconds = 0, SourceRecordsSeconds = 0, TargetRecordsSeconds = 0,
         CompareSeconds = 0, InPlaceSeconds = 0, PeakSmallMB = 0, PeakFullMB = 0;
  // The least CPU time of a read (its one thread), and the least each of the comparison's threads
  // used in a round (the merge's own, the target's and the source's reader, the rows' writer).
  double SourceCpu = 0, TargetCpu = 0, SourceRecordsCpu = 0, TargetRecordsCpu = 0;
  // The least CPU time of the target read the readers' way on a thread of its own, alone: what the
  // comparison's target reader costs without the merge beside it.
  double TargetThreadCpu = 0;
  std::vector<double> ThreadCpu;
  int Threads = 0;
};

// The source file holds ids 1..1,000,000 with a name, a decimal kept as text and a time stamp with
// microseconds; the target the same rows as DECIMAL(31,2) and TIMESTAMP(6), but without every 100th
// id from 50, with a changed name at every 100th id from 25, and with 10,000 ids beyond the source's.
void MakeSides(TSides& sides) {
  sides.Source = sides.Dir.filePath(QStringLiteral("source.db"));
  CreateSQLiteDatabase(sides.Source, QString(), QString());
  auto source = ConnectSQLiteSource(sides.Source);
  source->ExecSQL(
      QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, amount TEXT, stamp TEXT)"));
  source->ExecSQL(QStringLiteral("BEGIN"));
  source->ExecSQL(
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                     "INSERT INTO t SELECT i, 'name ' || i, i || '.50', "
                     "'2024-02-29 23:59:59.' || substr('000000' || (i % 1000000), -6) FROM n")
          .arg(kRows));
  source->ExecSQL(QStringLiteral("COMMIT"));
  source->Disconnect();

  auto target = ConnectTarget();
  target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"C3BENCH\" CASCADE"));
  target->ExecSQL(QStringLiteral("CREATE SCHEMA \"C3BENCH\""));
  target->ExecSQL(
      QStringLiteral("CREATE TABLE \"C3BENCH\".\"T\" (\"ID\" BIGINT NOT NULL PRIMARY KEY, "
                     "\"NAME\" VARCHAR(40), \"AMOUNT\" DECIMAL(31,2), \"STAMP\" TIMESTAMP(6))"));
  target->ExecSQL(
      QStringLiteral(
          "INSERT INTO \"C3BENCH\".\"T\" SELECT i, CASE WHEN i % 100 = 25 THEN 'name ' || i || ' changed' "
          "ELSE 'name ' || i END, i + 0.5, timestamp '2024-02-29 23:59:59' + (i % 1000000) * "
          "interval '1 microsecond' FROM generate_series(1, %1) AS g(i) WHERE i > %2 OR i % 100 <> 50")
          .arg(kRows + kEachKind)
          .arg(kRows));
  target->ExecSQL(QStringLiteral("ANALYZE \"C3BENCH\".\"T\""));
  target->Disconnect();
}

TSides& Sides() {
  return StandInSidesOnce<TSides>(kDataSource, MakeSides);
}

bool Ready(benchmark::State& state) {
  const QString& error = Sides().Error;
  if (error.isEmpty()) return true;
  std::fprintf(stderr, "DB2 stand-in benchmark: %s\n", qPrintable(error));
  state.SkipWithError(qPrintable(error));
  return false;
}

// The two SELECTs of the pair, up to a last id (all rows for 0).
QString SourceSelect(int lastId) {
  return QStringLiteral("SELECT id, name, amount, stamp FROM t%1 ORDER BY id")
      .arg(lastId ? QStringLiteral(" WHERE id <= %1").arg(lastId) : QString());
}

QString TargetSelect(int lastId) {
  return QStringLiteral(
             "SELECT \"ID\", \"NAME\", \"AMOUNT\", \"STAMP\" FROM \"C3BENCH\".\"T\"%1 ORDER BY \"ID\"")
      .arg(lastId ? QStringLiteral(" WHERE \"ID\" <= %1").arg(lastId) : QString());
}

// Each side read alone by the read, in rounds: the fastest round's time and the least CPU time of
// each into the figures.
template <typename TRead>
void ReadEachSide(benchmark::State& state, TRead read, double& sourceSeconds, double& sourceCpu,
                  double& targetSeconds, double& targetCpu) {
  if (!Ready(state)) return;
  TSides& sides = Sides();
  auto source = ConnectSQLiteSource(sides.Source);
  auto target = ConnectTarget();
  qint64 sourceRows = 0, targetRows = 0;
  for (auto _ : state) {
    const TRoundFigures sourceRead =
        FastestRoundAndCpu([&] { sourceRows = read(source.get(), SourceSelect(0)); }, kRounds);
    const TRoundFigures targetRead =
        FastestRoundAndCpu([&] { targetRows = read(target.get(), TargetSelect(0)); }, kRounds);
    sourceSeconds = sourceRead.Seconds;
    sourceCpu = sourceRead.CpuSeconds;
    targetSeconds = targetRead.Seconds;
    targetCpu = targetRead.CpuSeconds;
  }
  if (sourceRows != kRows || targetRows != kRows) state.SkipWithError("wrong row count");
}

void BM_PlainReadOfEachSide(benchmark::State& state) {
  TSides& sides = Sides();
  ReadEachSide(state, ReadSide, sides.SourceSeconds, sides.SourceCpu, sides.TargetSeconds, sides.TargetCpu);
}

void BM_RecordsReadOfEachSide(benchmark::State& state) {
  TSides& sides = Sides();
  ReadEachSide(state, ReadSideRecords, sides.SourceRecordsSeconds, sides.SourceRecordsCpu,
               sides.TargetRecordsSeconds, sides.TargetRecordsCpu);
}

// The target read the readers' way on a thread of its own, in rounds: the least CPU time of that
// thread.
void BM_RecordsReadOfTargetOnThread(benchmark::State& state) {
  if (!Ready(state)) return;
  TSides& sides = Sides();
  auto target = ConnectTarget();
  qint64 rows = 0;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      double cpu = 0;
      std::thread reader([&] {
        rows = ReadSideRecords(target.get(), TargetSelect(0));
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        cpu = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
      });
      reader.join();
      if (round == 0 || cpu < sides.TargetThreadCpu) sides.TargetThreadCpu = cpu;
    }
  }
  if (rows != kRows) state.SkipWithError("wrong row count");
}

// On how many of the cores this process may use the stand-in server's process for the connection
// may run as well; -1 where that cannot be told.
int CoresSharedWithServer(TDB2Connection* target) {
  bool number = false;
  int pid = 0;
  try {
    pid = target->GetSingleValue(QStringLiteral("SELECT pg_backend_pid()")).toInt(&number);
  } catch (...) {
    return -1;  // not a PostgreSQL server behind the data source
  }
  cpu_set_t ours, server;
  // A process id of 0 would name this process.
  if (!number || pid <= 0 || sched_getaffinity(0, sizeof ours, &ours) != 0 ||
      sched_getaffinity(pid, sizeof server, &server) != 0)
    return -1;
  cpu_set_t both;
  CPU_AND(&both, &ours, &server);
  return CPU_COUNT(&both);
}

// What the benchmark's line says of the server's cores.
std::string ServerCores(int shared) {
  if (shared < 0) return "the server's cores unknown";
  if (shared == 0) return "none of them the server's";
  return std::to_string(shared) + " of them also the server's";
}

// One comparison of the rows up to the last id (all for 0) into a disk storage in the folder; the
// growth of the peak resident memory during it, in MB.
double Compare(benchmark::State& state, TEngConnection* source, TEngConnection* target, int lastId,
               const QString& folder, bool readAhead = true) {
  TColumnDefs columns;
  columns.Add(QStringLiteral("ID"), ftLargeint, QStringLiteral("\"ID\""), true);
  columns.Add(QStringLiteral("NAME"), ftWideString, QStringLiteral("\"NAME\""), false, 40);
  columns.Add(QStringLiteral("AMOUNT"), ftFMTBcd, QStringLiteral("\"AMOUNT\""), false, 31);
  columns.Add(QStringLiteral("STAMP"), ftTimeStamp, QStringLiteral("\"STAMP\""), false);
  const double before = StatusKB("VmRSS");
  ResetPeak();
  {
    TSQLiteTableBasedDifferencesStorageFactory factory(TDifferencesStorageFile::Create(folder));
    TOwned<TDifferencesStorage> storage = factory.CreateStorage(QStringLiteral("C3BENCH.T"), &columns);
    auto sourceRows = OpenSide(source, SourceSelect(lastId));
    auto targetRows = OpenSide(target, TargetSelect(lastId));
    TDatasetDataComparer comparer(sourceRows->GetNativeDataset(), targetRows->GetNativeDataset());
    const char* sourceNames[] = {"id", "name", "amount", "stamp"};
    const char* targetNames[] = {"ID", "NAME", "AMOUNT", "STAMP"};
    for (int i = 0; i < 4; ++i)
      comparer.AddMapping(QLatin1String(sourceNames[i]), QLatin1String(targetNames[i]), i == 0);
    comparer.SetPairName(QStringLiteral("main.t -> C3BENCH.T"));
    comparer.SetReadAhead(readAhead);
    storage->BeginBatch(1000);
    comparer.CompareInto(storage.get());
    storage->EndBatch();
    if (readAhead && !lastId) {
      TSides& sides = Sides();
      sides.Threads = comparer.GetThreadsUsed();
      const std::vector<double>& cpu = comparer.GetThreadCpuSeconds();
      if (sides.ThreadCpu.size() != cpu.size()) sides.ThreadCpu = cpu;
      for (size_t i = 0; i < cpu.size(); ++i) sides.ThreadCpu[i] = std::min(sides.ThreadCpu[i], cpu[i]);
    }
    // Up to a last id inside the source, the target's extra ids are not read.
    const int each = lastId ? lastId / 100 : kEachKind;
    if (storage->GetSourceOnlyRows()->GetRecordCount() != each ||
        storage->GetTargetOnlyRows()->GetRecordCount() != (lastId ? 0 : kEachKind) ||
        storage->GetDifferentRows()->GetRecordCount() != each)
      state.SkipWithError("wrong classification");
  }
  return (StatusKB("VmHWM") - before) / 1024;
}

void BM_CompareIntoDiskStorage(benchmark::State& state) {
  if (!Ready(state)) return;
  TSides& sides = Sides();
  auto source = ConnectSQLiteSource(sides.Source);
  auto target = ConnectTarget();
  QTemporaryDir dir;
  const int sharedWithServer = CoresSharedWithServer(target.get());
  const TCoreSpeeds coresBefore = MeasureCoreSpeeds();
  for (auto _ : state) {
    sides.PeakSmallMB = Compare(state, source.get(), target.get(), kRows / 10, dir.path());
    sides.PeakFullMB = 0;
    sides.CompareSeconds = FastestRound(
        [&] {
          sides.PeakFullMB =
              std::max(sides.PeakFullMB, Compare(state, source.get(), target.get(), 0, dir.path()));
        },
        kRounds);
    // The same with both sides read in place, for what reading them ahead gains.
    sides.InPlaceSeconds =
        FastestRound([&] { Compare(state, source.get(), target.get(), 0, dir.path(), false); }, kRounds);
  }
  state.counters["peak_growth_100k_MB"] = sides.PeakSmallMB;
  state.counters["peak_growth_1M_MB"] = sides.PeakFullMB;
  const double slower = std::max(sides.SourceSeconds, sides.TargetSeconds);
  const double slowerRecords = std::max(sides.SourceRecordsSeconds, sides.TargetRecordsSeconds);
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  // What the comparison's busiest thread had to do against the slower read's own work: the ratio
  // the comparison reaches where each of its threads has a core of its own.
  QString threads;
  for (const double cpu : sides.ThreadCpu)
    threads += (threads.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(cpu, 'f', 2);
  const double busiest =
      sides.ThreadCpu.empty() ? 0 : *std::max_element(sides.ThreadCpu.begin(), sides.ThreadCpu.end());
  std::printf(
      "compare on %d threads (%d cores usable, %s, load average %.1f): %.2f s; the source read "
      "alone %.2f s, the target %.2f s: compare/slower side %.2f (goal <= 1.1), compare/both sides read in "
      "turn %.2f; each side read alone as the comparison's readers take its rows: the source %.2f s, the "
      "target %.2f s: compare/slower side %.2f; both sides read in place: compare/slower side %.2f; peak "
      "memory growth %.1f MB after 100,000 rows, "
      "%.1f MB after 1,000,000 (goal: flat); CPU time of the reads: the source %.2f s, the target %.2f s; "
      "as the comparison's readers take the rows: the source %.2f s, the target %.2f s (on a thread of its "
      "own %.2f s); of each of the comparison's threads (merge, target reader, source reader, writer): %s s, "
      "the "
      "busiest/the slower read %.2f; before the comparison's rounds %s, after them %s (where some cores "
      "are slow, a ratio of times says on which cores the threads ran)\n",
      sides.Threads, TDatasetDataComparer::UsableCores(), ServerCores(sharedWithServer).c_str(),
      LoadAverage(), sides.CompareSeconds, sides.SourceSeconds, sides.TargetSeconds,
      ratio(sides.CompareSeconds, slower),
      ratio(sides.CompareSeconds, sides.SourceSeconds + sides.TargetSeconds), sides.SourceRecordsSeconds,
      sides.TargetRecordsSeconds, ratio(sides.CompareSeconds, slowerRecords),
      ratio(sides.InPlaceSeconds, slower), sides.PeakSmallMB, sides.PeakFullMB, sides.SourceCpu,
      sides.TargetCpu, sides.SourceRecordsCpu, sides.TargetRecordsCpu, sides.TargetThreadCpu,
      qPrintable(threads), ratio(busiest, std::max(sides.SourceCpu, sides.TargetCpu)),
      CoreSpeedsText(coresBefore).c_str(), CoreSpeedsText(MeasureCoreSpeeds()).c_str());
}

}  // namespace

BENCHMARK(BM_PlainReadOfEachSide)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordsReadOfEachSide)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecordsReadOfTargetOnThread)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CompareIntoDiskStorage)->Iterations(1)->Unit(benchmark::kSecond);
