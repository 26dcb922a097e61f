// The unattended run end to end: the program (db2pcp -console -sync_db) compares a SQLite source
// of N rows with an empty table on the DB2 stand-in (reached over ODBC, as the program reaches DB2)
// and inserts all N rows, N = 100,000 and 1,000,000 differences; the peak resident memory of each
// run (flat: the differences past the threshold go to the temporary file and are read back one row
// at a time) and its time, beside a plain forward read of both sides of the larger run through the
// same drivers.
//
// The benchmark starts nothing itself (StandInBenchSupport.h): it runs the program of this build
// with the stand-in's preloaded statement filter of the tests' build. Its table lives in the schema
// FX2BENCH of the stand-in database, made anew for each run.

#include "BenchRounds.h"
#include "StandInBenchSupport.h"
#include "StringProcs.h"
#include "ZDbcSqLite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>

namespace {

QString MissingSetting() {
  const QString missing = MissingStandInSetting();
  if (!missing.isEmpty()) return missing;
  if (!QFile::exists(QStringLiteral(DB2_STANDIN_PRELOAD)))
    return QStringLiteral(DB2_STANDIN_PRELOAD " (build the tests too)");
  return QString();
}

const QString kDataSource = QStringLiteral("DB2SAMPLE");

QTemporaryDir& Work() {
  return StandInWork();
}

TOwned<TDB2Connection> ConnectTarget() {
  return ConnectStandIn(kDataSource);
}

TOwned<TZeosConnection> ConnectSource(const QString& file) {
  return ConnectSQLiteSource(file);
}

QString SourceFile(int rows) {
  return Work().filePath(QStringLiteral("source-%1.db").arg(rows));
}

// The source of ids 1..rows with a name and a decimal kept as text; the target table empty.
void MakeSides(int rows) {
  const QString file = SourceFile(rows);
  if (!QFile::exists(file)) {
    CreateSQLiteDatabase(file, QString(), QString());
    auto source = ConnectSource(file);
    source->ExecSQL(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT TEXT)"));
    source->ExecSQL(QStringLiteral("BEGIN"));
    source->ExecSQL(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO T SELECT i, 'name ' || i, i || '.50' FROM n")
            .arg(rows));
    source->ExecSQL(QStringLiteral("COMMIT"));
    source->Disconnect();
  }
  auto target = ConnectTarget();
  target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS \"FX2BENCH\" CASCADE"));
  target->ExecSQL(QStringLiteral("CREATE SCHEMA \"FX2BENCH\""));
  target->ExecSQL(
      QStringLiteral("CREATE TABLE \"FX2BENCH\".\"T\" (\"ID\" BIGINT NOT NULL PRIMARY KEY, "
                     "\"NAME\" VARCHAR(40), \"AMOUNT\" DECIMAL(31,2))"));
  // The program writes the table's name unquoted, which PostgreSQL folds to lower case: a view of
  // that name, with the columns in both spellings, leads it to the table.
  target->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS fx2bench CASCADE"));
  target->ExecSQL(QStringLiteral("CREATE SCHEMA fx2bench"));
  target->ExecSQL(
      QStringLiteral("CREATE VIEW fx2bench.t AS SELECT \"ID\" AS id, \"NAME\" AS name, "
                     "\"AMOUNT\" AS amount, \"ID\", \"NAME\", \"AMOUNT\" FROM \"FX2BENCH\".\"T\""));
  target->Disconnect();
}

QString WriteProject(int rows) {
  const QString project = Work().filePath(QStringLiteral("bench.db2pcp"));
  QFile file(project);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  const QString password = ScrambleText(StandInSetting("DB2PCP_TEST_PG_PASSWORD"))
                               .toHtmlEscaped()
                               .replace(u'"', QStringLiteral("&quot;"));
  file.write(QStringLiteral(
                 "<pellacor_project>\n"
                 "  <connection_options source_server_name=\"SQLite\">\n"
                 "    <source_connection_options database=\"%1\"/>\n"
                 "    <target_connection_options login=\"%2\" password=\"%3\" database=\"DB2SAMPLE\"/>\n"
                 "  </connection_options>\n"
                 "  <data_comparison_pairs>\n"
                 "    <pair source_name=\"T\" target_name=\"FX2BENCH.T\">\n"
                 "      <mappings>\n"
                 "        <field_mapping source=\"ID\" target=\"ID\" is_comparison_key=\"true\"/>\n"
                 "        <field_mapping source=\"NAME\" target=\"NAME\" is_comparison_key=\"false\"/>\n"
                 "        <field_mapping source=\"AMOUNT\" target=\"AMOUNT\" is_comparison_key=\"false\"/>\n"
                 "      </mappings>\n"
                 "    </pair>\n"
                 "  </data_comparison_pairs>\n"
                 "  <options write_sync_into_database=\"true\" email_sending=\"0\"/>\n"
                 "</pellacor_project>\n")
                 .arg(SourceFile(rows), StandInSetting("DB2PCP_TEST_PG_USER"), password)
                 .toUtf8());
  return project;
}

struct TRun {
  double Seconds = 0;
  double PeakMB = 0;
  int ExitCode = -1;
  QString Error;
};

// One console run of the program; its peak resident memory from the kernel's account of the
// children waited for (the run is the largest child of this process).
TRun RunProgram(int rows) {
  TRun run;
  MakeSides(rows);
  const QString project = WriteProject(rows);
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DB2_STANDIN_PRELOAD));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Work().filePath(QStringLiteral("home")));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(Work().path());
  QElapsedTimer clock;
  clock.start();
  process.start(QStringLiteral(DB2PCP_EXECUTABLE),
                {project, QStringLiteral("-console"), QStringLiteral("-sync_db"), QStringLiteral("-log"),
                 Work().filePath(QStringLiteral("run.log"))});
  process.waitForFinished(-1);
  run.Seconds = clock.elapsed() / 1000.0;
  run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Error = QString::fromUtf8(process.readAllStandardError()).trimmed();
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  run.PeakMB = usage.ru_maxrss / 1024.0;
  return run;
}

// A forward read of every row of both sides, as the comparison reads them.
double PlainRead(int rows) {
  auto source = ConnectSource(SourceFile(rows));
  auto target = ConnectTarget();
  qint64 read = 0;
  const double seconds = FastestRound([&] {
    read = ReadBothSides(
        source.get(), QStringLiteral("SELECT ID, NAME, AMOUNT FROM T ORDER BY ID"), target.get(),
        QStringLiteral("SELECT \"ID\", \"NAME\", \"AMOUNT\" FROM \"FX2BENCH\".\"T\" ORDER BY \"ID\""));
  });
  return read == 2 * qint64(rows) ? seconds : -1;
}

void BM_ConsoleRunOfAMillionDifferences(benchmark::State& state) {
  const QString missing = MissingSetting();
  if (!missing.isEmpty()) {
    std::fprintf(stderr, "console run benchmark: %s is missing\n", qPrintable(missing));
    state.SkipWithError("no stand-in");
    return;
  }
  ConfigureStandInDataSource(kDataSource, QStringLiteral("Protocol=7.4-2\n"));
  for (auto _ : state) {
    const TRun small = RunProgram(100000);
    const TRun large = RunProgram(1000000);
    if (small.ExitCode != 0 || large.ExitCode != 0) {
      std::fprintf(stderr, "the run failed: %s %s\n", qPrintable(small.Error), qPrintable(large.Error));
      state.SkipWithError("run failed");
      return;
    }
    // After the large run the target holds its million rows: both sides read in full.
    const double plain = PlainRead(1000000);
    // The stand-in database is the tests' too: its catalog lists no schema of the benchmark after it.
    auto target = ConnectTarget();
    target->ExecSQL(QStringLiteral("DROP SCHEMA \"FX2BENCH\" CASCADE"));
    target->ExecSQL(QStringLiteral("DROP SCHEMA fx2bench CASCADE"));
    target->Disconnect();
    state.counters["peak_100k_MB"] = small.PeakMB;
    state.counters["peak_1M_MB"] = large.PeakMB;
    std::printf(
        "console run (compare and insert directly) of 1,000,000 differences: %.1f s, peak memory %.1f MB "
        "(goal: under 200 MB; 100,000 differences: %.1f s, %.1f MB: flat); plain read of both sides %.2f s "
        "(ratio %.1f)\n",
        large.Seconds, large.PeakMB, small.Seconds, small.PeakMB, plain,
        plain > 0 ? large.Seconds / plain : 0);
  }
}

}  // namespace

BENCHMARK(BM_ConsoleRunOfAMillionDifferences)->Iterations(1)->Unit(benchmark::kSecond);
