// The program under faults, as a user meets them in an unattended run: a connection that drops
// or stalls in the middle of a read or a synchronization (through a loopback proxy of the test's
// own), and a disk that refuses the differences storage or the script.
#include "ConsoleRun.h"
#include "FaultProxy.h"
#include "uConnectTimeout.h"

#include <QRandomGenerator>

#include <sys/resource.h>

namespace {

using namespace console_run;

// A PostgreSQL server of the test's own, made by the services script in a folder of its own on a
// free port, so that stopping it touches none of the servers other tests share; removed at the end.
// It holds a copy of the DB2 stand-in, as the shared one does.
class TOwnPgServer {
 public:
  TOwnPgServer() {
    // Under root the script runs the server as its service account, which must enter the folder.
    QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
  }
  ~TOwnPgServer() {
    if (FStarted) Run(QStringLiteral("stop"));
  }
  TOwnPgServer(const TOwnPgServer&) = delete;
  TOwnPgServer& operator=(const TOwnPgServer&) = delete;

  // Starts the server on a port no one listens on; false when it did not start.
  bool Start() {
    for (int attempt = 0; attempt < 10 && !FStarted; ++attempt) {
      // The services' ports are their base port plus an offset, below the range of outgoing ports.
      FOffset = 4000 + QRandomGenerator::global()->bounded(3000);
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, Port())) continue;
      probe.close();
      FStarted = Run(QStringLiteral("start"));
    }
    return FStarted;
  }
  // Immediate shutdown: every client loses its connection at once.
  bool Crash() { return Run(QStringLiteral("crash")); }
  // Starts the stopped server again on its files.
  bool Resume() { return Run(QStringLiteral("resume")); }
  quint16 Port() const { return quint16(25432 + FOffset); }

 private:
  bool Run(const QString& command) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DB2PCP_SERVICES_DIR"), FDir.filePath(QStringLiteral("services")));
    environment.insert(QStringLiteral("DB2PCP_PORT_OFFSET"), QString::number(FOffset));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TEST_FIXTURES_DIR "/../../scripts/services/postgresql"), {command});
    const bool ended = process.waitForFinished(180000);
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    if (!ended) process.kill();
    ADD_FAILURE() << "postgresql " << command.toStdString() << ": "
                  << process.readAllStandardError().toStdString();
    return false;
  }

  QTemporaryDir FDir;
  int FOffset = 0;
  bool FStarted = false;
};

class ConsoleFaultsTest : public ConsoleRunTest {
 protected:
  void TearDown() override {
    ConsoleRunTest::TearDown();
    // The test's own server outlives the fixture's connection to it.
    if (FOwnServer) {
      FOwnServer.reset();
      qputenv("ODBCINI", QFile::encodeName(DB2StandInConfigDir() + QStringLiteral("/user-odbc.ini")));
    }
  }

  // Starts a PostgreSQL server of the test's own and makes it the host of the DB2 stand-in, for the
  // test's own connections and the program's; false when it did not start.
  bool TargetOnOwnServer() {
    FOwnServer = std::make_unique<TOwnPgServer>();
    if (!FOwnServer->Start()) return false;
    const QString dataSources = TargetDataSourcesAt(FOwnServer->Port());
    qputenv("ODBCINI", QFile::encodeName(dataSources));
    FEnvironment.insert(QStringLiteral("ODBCINI"), dataSources);
    return true;
  }
  // The source options of the PostgreSQL test server, reached through the proxy.
  static QList<QPair<QString, QString>> PgSourceOptionsThrough(const TFaultProxy& proxy) {
    QList<QPair<QString, QString>> options = PgSourceOptions();
    for (auto& [name, value] : options) {
      if (name == QLatin1String("host")) value = QStringLiteral("127.0.0.1");
      if (name == QLatin1String("port")) value = QString::number(proxy.Port());
    }
    return options;
  }

  // Points the program's DB2 data source at the proxy, with the stand-in's other settings.
  void TargetThrough(const TFaultProxy& proxy) {
    FEnvironment.insert(QStringLiteral("ODBCINI"), TargetDataSourcesAt(proxy.Port()));
  }
  // The stand-in's data sources with the server on the loopback port; answers the file.
  QString TargetDataSourcesAt(quint16 port) {
    QString text = ReadText(DB2StandInConfigDir() + QStringLiteral("/user-odbc.ini"));
    text.replace(QRegularExpression(QStringLiteral("Servername=[^\\n]*\\nPort=[^\\n]*\\n")),
                 QStringLiteral("Servername=127.0.0.1\nPort=%1\n").arg(port));
    return WriteFile(QStringLiteral("odbc.ini"), text);
  }

  // A project of one pair: a SQLite source table ITEMS of the rows 1 .. rows and the target's ITEMS
  // table, empty; empty when a side did not open.
  QString NumberedRowsProject(int rows) {
    TMetaFieldContainer* source = OpenSQLiteSource(
        QStringLiteral("CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY, NAME TEXT, PRICE TEXT, STAMP TEXT);"
                       "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                       "INSERT INTO ITEMS SELECT I, 'row ' || I, '1.25', NULL FROM N")
            .arg(rows),
        QStringLiteral("ITEMS"));
    FTarget = OpenDB2Target({kTarget[0]}, QStringLiteral("ITEMS"));
    EXPECT_TRUE(source && FTarget);
    if (!source || !FTarget) return QString();
    const QString file = source->GetDatabase()->GetConnectionOptions()->GetDatabase();
    return WriteProject(source, FTarget, QStringLiteral("SQLite"), {{QStringLiteral("database"), file}});
  }
  // The rows the target's table holds.
  int TargetCount() {
    return TargetRows(QStringLiteral("SELECT count(*) FROM \"CMP_PAIRS\".\"ITEMS\"")).value(0).toInt();
  }

  // Starts the program, waits until the condition holds, then runs the fault; answers the run.
  // The condition is polled while the program runs; a run that ends before it fails the test.
  TProgramRun RunUntil(const QStringList& arguments, const std::function<bool()>& due,
                       const std::function<void()>& fault) {
    QProcess process;
    StartProgram(process, arguments);
    QElapsedTimer waited;
    waited.start();
    while (process.state() != QProcess::NotRunning && !due() && waited.elapsed() < 600000)
      process.waitForFinished(20);
    EXPECT_EQ(process.state(), QProcess::Running) << "the run ended before the fault";
    fault();
    return WaitForProgram(process);
  }

  std::unique_ptr<TOwnPgServer> FOwnServer;
};

QString Arg(const char* text) {
  return QString::fromLatin1(text);
}

// A PostgreSQL table whose rows are most of what the source sends in a run.
const char* const kWidePgSource =
    "CREATE TABLE \"ITEMS\" (\"ID\" INTEGER PRIMARY KEY, \"NAME\" VARCHAR(40), \"PRICE\" NUMERIC(31,2),"
    " \"STAMP\" TIMESTAMP(6));"
    "INSERT INTO \"ITEMS\" SELECT i, 'row ' || i || repeat('x', 30), 1.25, NULL"
    " FROM generate_series(1, 20000) AS i;";

TEST_F(ConsoleFaultsTest, ASourceDroppedInTheMiddleOfTheReadFailsThePairAndSynchronizesNothing) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TFaultProxy proxy(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"),
                    quint16(qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toUInt()));
  ASSERT_TRUE(proxy.Start());
  TMetaFieldContainer* source = OpenPgSource(QString::fromLatin1(kWidePgSource), QStringLiteral("ITEMS"));
  FTarget = OpenDB2Target(kTarget, QStringLiteral("ITEMS"));
  ASSERT_TRUE(source && FTarget);
  const QString project = WriteProject(source, FTarget, Arg("PostgreSQL"), PgSourceOptionsThrough(proxy));
  // A run that only writes a script measures what the source sends in a whole run.
  const TProgramRun measure = RunProgram({project, Arg("-console"), Arg("-sync_script"), Arg("whole.sql")});
  ASSERT_EQ(measure.ExitCode, 0) << measure.Err.toStdString();
  const qint64 whole = proxy.BytesFromServer();
  ASSERT_GT(whole, 20000 * 40);

  // The table's rows are most of it: half of it is in the middle of the read.
  proxy.DropAfter(whole / 2);
  const TProgramRun run = RunProgram({project, Arg("-console"), Arg("-sync_db"), Arg("-sync_script"),
                                      Arg("out.sql"), Arg("-log"), Arg("run.log")});
  EXPECT_TRUE(proxy.Broke());
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  const QString log = ReadText(PathOf(Arg("run.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("Error comparing %1 and ").arg(source->GetQualifiedName())))
      << log.toStdString();
  EXPECT_TRUE(log.contains(Arg("Reading the source failed: "))) << log.toStdString();
  EXPECT_TRUE(log.contains(Arg("with 1 errors."))) << log.toStdString();
  EXPECT_FALSE(log.contains(Arg("Synchronization between"))) << log.toStdString();
  // Nothing was taken from the short read: the target and the script are as before.
  EXPECT_EQ(TargetTable(), kTargetRows);
  const QString script = ReadText(PathOf(Arg("out.sql")));
  EXPECT_FALSE(script.contains(Arg("INSERT INTO")) || script.contains(Arg("DELETE FROM")) ||
               script.contains(Arg("UPDATE")))
      << script.left(2000).toStdString();
}

// A source that stops sending in the middle of the read, with the source's stall time-out of 5
// seconds: the run ends within it, failing the pair and naming the side, and synchronizes nothing.
TEST_F(ConsoleFaultsTest, AStalledSourceEndsTheRunWithinItsStallTimeOut) {
  DB2_REQUIRE_STANDIN_ENV();
  struct TCase {
    const char* Kind;
    std::function<TMetaFieldContainer*()> Open;
    bool Available;
  };
  const QString rows = QStringLiteral("20000");
  const TCase cases[] = {
      {"PostgreSQL", [&] { return OpenPgSource(QString::fromLatin1(kWidePgSource), Arg("ITEMS")); },
       HasPostgreSQLTestServer()},
      {"MySQL",
       [&] {
         return OpenMySource(
             {Arg("CREATE TABLE `ITEMS` (`ID` INTEGER PRIMARY KEY, `NAME` VARCHAR(40), `PRICE` DECIMAL(31,2),"
                  " `STAMP` DATETIME(6))"),
              Arg("INSERT INTO `ITEMS` SELECT seq, concat('row ', seq, repeat('x', 30)), 1.25, NULL FROM "
                  "seq_1_to_") +
                  rows},
             {Arg("`ITEMS`")}, Arg("ITEMS"));
       },
       HasMySQLTestServer()},
      {"Firebird",
       [&] {
         // Ten digits crossed five times over, cut to the rows wanted.
         QStringList statements = {
             Arg("CREATE TABLE DIGITS (D INTEGER)"),
             Arg("CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40),"
                 " PRICE NUMERIC(18,2), STAMP TIMESTAMP)")};
         for (int d = 0; d < 10; ++d) statements << QStringLiteral("INSERT INTO DIGITS VALUES (%1)").arg(d);
         statements << QStringLiteral(
                           "INSERT INTO ITEMS SELECT N, RPAD('row ' || N, 40, 'x'), 1.25, NULL FROM (SELECT"
                           " A.D * 10000 + B.D * 1000 + C.D * 100 + E.D * 10 + F.D + 1 AS N FROM DIGITS A,"
                           " DIGITS B, DIGITS C, DIGITS E, DIGITS F) WHERE N <= %1")
                           .arg(rows);
         return OpenFbSource(statements, Arg("ITEMS"));
       },
       HasFirebirdTestServer()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    if (!c.Available) {
      if (qEnvironmentVariable("CI") == QLatin1String("true")) ADD_FAILURE() << "no test server";
      continue;
    }
    TMetaFieldContainer* source = c.Open();
    FTarget = OpenDB2Target(kTarget, Arg("ITEMS"));
    ASSERT_TRUE(source && FTarget);
    QList<QPair<QString, QString>> options = StoredOptions(source);
    QString host, port;
    for (const auto& [name, value] : options) {
      if (name == QLatin1String("host")) host = value;
      if (name == QLatin1String("port")) port = value;
    }
    TFaultProxy proxy(host, quint16(port.toUInt()));
    ASSERT_TRUE(proxy.Start());
    for (auto& [name, value] : options) {
      if (name == QLatin1String("host")) value = QStringLiteral("127.0.0.1");
      if (name == QLatin1String("port")) value = QString::number(proxy.Port());
    }
    options.append({sStallTimeout, Arg("5")});
    const QString project = WriteProject(source, FTarget, Arg(c.Kind), options);
    const TProgramRun measure = RunProgram({project, Arg("-console"), Arg("-sync_script"), Arg("whole.sql")});
    ASSERT_EQ(measure.ExitCode, 0) << measure.Err.toStdString();
    const qint64 whole = proxy.BytesFromServer();
    ASSERT_GT(whole, 20000 * 40);

    proxy.StallAfter(whole / 2);
    QElapsedTimer stalled;
    const TProgramRun run = RunUntil(
        {project, Arg("-console"), Arg("-sync_db"), Arg("-log"), Arg("run.log")},
        [&] { return proxy.Broke(); }, [&] { stalled.start(); });
    // The time-out and the time a sanitized program takes to end.
    EXPECT_LT(stalled.elapsed(), 5000 + 15000);
    EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
    const QString log = ReadText(PathOf(Arg("run.log")));
    EXPECT_TRUE(log.contains(Arg("Reading the source failed: "))) << log.toStdString();
    EXPECT_TRUE(log.contains(Arg("with 1 errors."))) << log.toStdString();
    EXPECT_EQ(TargetTable(), kTargetRows);
    proxy.Stop();
    TearDown();
  }
}

// The target's connection breaks at about half of a direct synchronization of 200,000 rows: the
// run fails naming the pair and the statement its open block failed at, the target keeps whole
// blocks only, and a second run over a working connection completes it.
TEST_F(ConsoleFaultsTest, ATargetDroppedInTheMiddleOfASynchronizationKeepsWholeBlocksAndConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  const int rows = 200000;
  const QString project = NumberedRowsProject(rows);
  ASSERT_FALSE(project.isEmpty());
  TFaultProxy proxy(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"),
                    quint16(qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toUInt()));
  ASSERT_TRUE(proxy.Start());
  TargetThrough(proxy);
  const QStringList arguments = {project, Arg("-console"), Arg("-sync_db"), Arg("-log"), Arg("run.log")};
  const TProgramRun run = RunUntil(
      arguments, [&] { return TargetCount() >= rows / 2; }, [&] { proxy.DropAfter(0); });
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  const int stored = TargetCount();
  EXPECT_GE(stored, rows / 2);
  EXPECT_LT(stored, rows);
  EXPECT_EQ(stored % 1000, 0) << stored << " rows stored: a block was cut";
  // The log names the pair, the lost connection and the statement the open block failed at.
  const QString log = ReadText(PathOf(Arg("run.log")));
  EXPECT_TRUE(log.contains(
      QStringLiteral("Synchronization between ITEMS and %1 started").arg(FTarget->GetQualifiedName())))
      << log.toStdString();
  EXPECT_TRUE(log.contains(Arg("Synchronization error:\r\n    The connection to the target was lost: ")))
      << log.toStdString();
  // Rows go in batches: the dead link is met by a batch's INSERT (a DELETE's or UPDATE's batch
  // would meet it at its savepoint).
  EXPECT_TRUE(log.contains(Arg("Statement:\r\n    INSERT INTO ")) ||
              log.contains(Arg("Statement:\r\n    SAVEPOINT ")))
      << log.toStdString();

  proxy.Heal();
  const TProgramRun again = RunProgram(arguments);
  EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  EXPECT_EQ(TargetCount(), rows);
}

// A target that stops answering in the middle of a direct synchronization, with the target's stall
// time-out of 5 seconds: the ODBC driver's wait ends within it, the run fails naming the target and
// the stall, and the target keeps whole blocks only.
TEST_F(ConsoleFaultsTest, AStalledTargetEndsTheRunWithinItsStallTimeOut) {
  DB2_REQUIRE_STANDIN_ENV();
  const int rows = 20000;
  const QString project = NumberedRowsProject(rows);
  ASSERT_FALSE(project.isEmpty());
  TFaultProxy proxy(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"),
                    quint16(qEnvironmentVariable("DB2PCP_TEST_PG_PORT").toUInt()));
  ASSERT_TRUE(proxy.Start());
  TargetThrough(proxy);
  ASSERT_TRUE(EditProject(project, Arg("<target_connection_options "),
                          Arg("<target_connection_options stall_timeout=\"5\" ")));
  QElapsedTimer stalled;
  const TProgramRun run = RunUntil(
      {project, Arg("-console"), Arg("-sync_db"), Arg("-log"), Arg("run.log")},
      [&] { return TargetCount() >= 5000; },
      [&] {
        proxy.StallAfter(0);
        stalled.start();
      });
  // The time-out and the time a sanitized program takes to end.
  EXPECT_LT(stalled.elapsed(), 5000 + 15000);
  EXPECT_TRUE(proxy.Broke());
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  const QString log = ReadText(PathOf(Arg("run.log")));
  EXPECT_TRUE(
      log.contains(Arg("Synchronization error:\r\n    The connection to the target was lost: No data "
                       "received from the server for 5 seconds")))
      << log.toStdString();
  const int stored = TargetCount();
  EXPECT_LT(stored, rows);
  EXPECT_EQ(stored % 1000, 0) << stored << " rows stored: a block was cut";
}

// A project that sets the target's command time-out: a statement of the run that takes longer (here
// the before-transfer script) fails naming the time-out, and the log's last line says the run failed.
TEST_F(ConsoleFaultsTest, TheProjectsCommandTimeOutEndsALongerStatementOfTheRun) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = NumberedRowsProject(10);
  ASSERT_FALSE(project.isEmpty());
  ASSERT_TRUE(EditProject(project, Arg("<target_connection_options "),
                          Arg("<target_connection_options command_timeout=\"1\" ")));
  ASSERT_TRUE(EditProject(project, Arg("</pellacor_project>"),
                          Arg("<before_transfer_script>SELECT pg_sleep(3)@</before_transfer_script>"
                              "</pellacor_project>")));
  const TProgramRun run =
      RunProgram({project, Arg("-console"), Arg("-sync_db"), Arg("-log"), Arg("run.log")});
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(Arg("timeout"), Qt::CaseInsensitive) ||
              run.Err.contains(Arg("time-out"), Qt::CaseInsensitive))
      << run.Err.toStdString();
  const QString log = ReadText(PathOf(Arg("run.log")));
  EXPECT_TRUE(log.endsWith(Arg("Finished with errors: 1 script failed.\r\n"))) << log.toStdString();
}

// The target's server is stopped by immediate shutdown at about half of a direct synchronization
// of 200,000 rows: the run fails naming the pair and the lost connection, the target keeps whole
// blocks only, and once the server is up again a second run completes it.
TEST_F(ConsoleFaultsTest, ATargetServerStoppedInTheMiddleOfASynchronizationKeepsWholeBlocksAndConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  ASSERT_TRUE(TargetOnOwnServer());
  const int rows = 200000;
  const QString project = NumberedRowsProject(rows);
  ASSERT_FALSE(project.isEmpty());
  const QStringList arguments = {project, Arg("-console"), Arg("-sync_db"), Arg("-log"), Arg("run.log")};
  const TProgramRun run = RunUntil(
      arguments, [&] { return TargetCount() >= rows / 2; }, [&] { EXPECT_TRUE(FOwnServer->Crash()); });
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  const QString log = ReadText(PathOf(Arg("run.log")));
  EXPECT_TRUE(log.contains(
      QStringLiteral("Synchronization between ITEMS and %1 started").arg(FTarget->GetQualifiedName())))
      << log.toStdString();
  EXPECT_TRUE(log.contains(Arg("Synchronization error:\r\n    The connection to the target was lost: ")))
      << log.toStdString();
  // The pair's closing line is written whether or not its transfer failed.
  EXPECT_TRUE(log.contains(
      QStringLiteral("Synchronization between ITEMS and %1 completed.").arg(FTarget->GetQualifiedName())))
      << log.toStdString();

  ASSERT_TRUE(FOwnServer->Resume());
  ReconnectDB2Target();
  // Commits the server had not yet written out are lost with it; what it kept is whole blocks.
  const int stored = TargetCount();
  EXPECT_LT(stored, rows);
  EXPECT_EQ(stored % 1000, 0) << stored << " rows stored: a block was cut";
  const TProgramRun again = RunProgram(arguments);
  EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  EXPECT_EQ(TargetCount(), rows);
  EXPECT_EQ(TargetRows(QStringLiteral("SELECT count(*) FROM \"CMP_PAIRS\".\"ITEMS\" WHERE \"NAME\" = "
                                      "'row ' || \"ID\" AND \"PRICE\" = 1.25"))
                .value(0)
                .toInt(),
            rows);
}

// A file size limit in the program's process stands in for a full disk (the signal it raises is
// ignored, so a write fails as it does on a full disk).
TEST_F(ConsoleFaultsTest, AFullDiskFailsTheRunAndLeavesNoScriptLookingComplete) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = NumberedRowsProject(20000);
  ASSERT_FALSE(project.isEmpty());
  FEnvironment.insert(Arg("TMPDIR"), FDir.path());
  // A whole script, to know how it ends.
  const TProgramRun whole = RunProgram({project, Arg("-console"), Arg("-sync_script"), Arg("whole.sql")});
  ASSERT_EQ(whole.ExitCode, 0) << whole.Err.toStdString();
  const QString complete = ReadText(PathOf(Arg("whole.sql")));
  ASSERT_GT(complete.size(), 200000);
  const QString ending = complete.right(200);

  struct TCase {
    const char* Name;
    QStringList Arguments;
  };
  for (const TCase& c :
       {TCase{"the script file", {Arg("-sync_script"), Arg("out.sql")}},
        TCase{"the differences storage", {Arg("-sync_script"), Arg("out.sql"), Arg("-dst"), Arg("0")}}}) {
    SCOPED_TRACE(c.Name);
    QFile::remove(PathOf(Arg("out.sql")));
    QProcess process;
    process.setChildProcessModifier([] {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{64 * 1024, 64 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    StartProgram(process, QStringList{project, Arg("-console"), Arg("-log"), Arg("run.log")} + c.Arguments);
    const TProgramRun run = WaitForProgram(process);
    EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
    EXPECT_FALSE(run.Err.isEmpty());
    const QString script = ReadText(PathOf(Arg("out.sql")));
    EXPECT_FALSE(script.endsWith(ending)) << "a cut script looks complete";
    EXPECT_EQ(TargetCount(), 0);
  }
}

}  // namespace

namespace {

using namespace console_run;

// Ctrl+C in the middle of a long read (a million source rows) ends the run within seconds, not
// when the read is done: the run fails, says why, and synchronizes nothing.
TEST_F(ConsoleFaultsTest, AnInterruptDuringALongReadEndsTheRunPromptly) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenPgSource(
      Arg("CREATE TABLE \"ITEMS\" (\"ID\" INTEGER PRIMARY KEY, \"NAME\" VARCHAR(40), \"PRICE\" NUMERIC(31,2),"
          " \"STAMP\" TIMESTAMP(6));"
          "INSERT INTO \"ITEMS\" SELECT i, 'row ' || i, 1.25, NULL FROM generate_series(1, 1000000) AS i;"),
      Arg("ITEMS"));
  FTarget = OpenDB2Target({kTarget[0]}, Arg("ITEMS"));
  ASSERT_TRUE(source && FTarget);
  const QString project = WriteProject(source, FTarget, Arg("PostgreSQL"), PgSourceOptions());
  const QString logFile = PathOf(Arg("run.log"));
  QProcess process;
  StartProgram(process, {project, Arg("-console"), Arg("-sync_db"), Arg("-sync_script"), Arg("out.sql"),
                         Arg("-log"), Arg("run.log")});
  // The log is open once both sides are connected; the read is well under way two seconds later.
  QElapsedTimer waited;
  waited.start();
  while (process.state() != QProcess::NotRunning && !QFile::exists(logFile) && waited.elapsed() < 300000)
    process.waitForFinished(20);
  process.waitForFinished(2000);
  ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before the signal";
  QElapsedTimer stopping;
  stopping.start();
  ::kill(static_cast<pid_t>(process.processId()), SIGINT);
  const TProgramRun run = WaitForProgram(process);
  EXPECT_LT(stopping.elapsed(), 10000) << "the run went on reading after Ctrl+C";
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.endsWith(Arg("The run was interrupted by SIGINT\n"))) << run.Err.toStdString();
  EXPECT_EQ(run.Err.count(Arg("interrupted")), 1) << run.Err.toStdString();
  const QString log = ReadText(logFile);
  EXPECT_TRUE(log.contains(Arg("The run was interrupted by SIGINT"))) << log.toStdString();
  EXPECT_FALSE(log.contains(Arg("Synchronization between"))) << log.toStdString();
  EXPECT_EQ(TargetCount(), 0);
  EXPECT_FALSE(QFile::exists(PathOf(Arg("out.sql"))));
}

}  // namespace

namespace {

using namespace console_run;

// A run killed outright (SIGKILL, a machine stopping) in the middle of a synchronization cannot
// write the incomplete note: its script must not be found under the script's name, where it would
// read as a whole synchronization.
TEST_F(ConsoleFaultsTest, AKilledRunLeavesNoCutScriptUnderTheScriptsName) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = NumberedRowsProject(20000);
  ASSERT_FALSE(project.isEmpty());
  QProcess process;
  StartProgram(process, {project, Arg("-console"), Arg("-sync_db"), Arg("-sync_script"), Arg("out.sql")});
  QElapsedTimer waited;
  waited.start();
  while (process.state() != QProcess::NotRunning && TargetCount() == 0 && waited.elapsed() < 300000)
    process.waitForFinished(20);
  ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before the signal";
  ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
  const TProgramRun run = WaitForProgram(process);
  EXPECT_EQ(run.ExitCode, -1);
  EXPECT_GT(TargetCount(), 0);
  EXPECT_FALSE(QFile::exists(PathOf(Arg("out.sql"))))
      << ReadText(PathOf(Arg("out.sql"))).right(300).toStdString();
  // What was written stays, under a name that says what it is.
  EXPECT_TRUE(ReadText(PathOf(Arg("out.sql.incomplete"))).contains(Arg("INSERT INTO")));
}

}  // namespace
