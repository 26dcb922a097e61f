// The program itself (db2pcp) on saved projects, as a user runs it unattended: a SQLite or
// PostgreSQL source, the DB2 stand-in as target. The program sees the stand-in through a
// preloaded library that drops the DB2-only statement tails (the in-process tests install a
// statement filter instead).
#include "ComparerSides.h"
#include "SmtpSink.h"
#include "StringProcs.h"
#include "uSMTPEmail.h"
#include "uTableMapping.h"
#include "uXMLStorage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

namespace {

// What a run of the program left behind.
struct TProgramRun {
  int ExitCode = -1;
  QString Out;
  QString Err;
};

const QStringList kTarget = {
    QStringLiteral("CREATE TABLE \"ITEMS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(40),"
                   " \"PRICE\" DECIMAL(31,2), \"STAMP\" TIMESTAMP(6))"),
    QStringLiteral("INSERT INTO \"ITEMS\" VALUES (1, 'same', 1.50, '2024-01-01 00:00:00.000001'),"
                   " (2, 'old', 2.00, NULL), (9, 'only in the target', NULL, NULL)"),
};
// The target's rows before any run.
const QStringList kTargetRows = {"1|same|1.50|2024-01-01 00:00:00.000001", "2|old|2.00",
                                 "9|only in the target"};
// The source's rows, as the target holds them after a synchronization.
const QStringList kSourceRows = {
    "1|same|1.50|2024-01-01 00:00:00.000001", QStringLiteral("2|neu, Grüße|2.25|2024-02-29 13:14:15.123456"),
    "3|it's new|12345678901234567890123456789.01|1999-12-31 23:59:59.999999", "4"};

const char* const kSQLiteSource =
    "CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY, NAME TEXT, PRICE TEXT, STAMP TEXT);"
    "INSERT INTO ITEMS VALUES (1, 'same', '1.50', '2024-01-01 00:00:00.000001');"
    "INSERT INTO ITEMS VALUES (2, 'neu, Grüße', '2.25', '2024-02-29 13:14:15.123456');"
    "INSERT INTO ITEMS VALUES (3, 'it''s new', '12345678901234567890123456789.01', '1999-12-31 "
    "23:59:59.999999');"
    "INSERT INTO ITEMS VALUES (4, NULL, NULL, NULL);";

// The log with each date and time replaced by "<time>".
QString LogShape(const QString& text) {
  static const QRegularExpression time(QStringLiteral(" at [^\\r\\n]+?(\\.\\r\\n| with \\d+ errors\\.)"));
  return QString(text).replace(time, QStringLiteral(" at <time>\\1"));
}

QString ReadText(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// Adds e-mail settings that send to the SMTP server on the loopback port, without login.
std::function<void(TStorageItem*)> MailSettings(quint16 port) {
  return [port](TStorageItem* options) {
    TSMTPEmail email;
    email.FromAddress = QStringLiteral("db2pcp@example.com");
    email.ToAddresses = QStringLiteral("dba@example.com");
    email.Subject = QStringLiteral("Pellacor result");
    email.SetBody({QStringLiteral("Completed %operation_result%.")});
    email.Host = QStringLiteral("127.0.0.1");
    email.Port = port;
    email.UseAuthentication = false;
    email.SaveTo(options->AddChild(QStringLiteral("email_settings")));
  };
}

class ConsoleRunTest : public ComparerSidesTest {
 protected:
  // Runs the program with the arguments in the test's folder.
  TProgramRun RunProgram(const QStringList& arguments) {
    QProcess process;
    StartProgram(process, arguments);
    return WaitForProgram(process);
  }
  // Starts the program with the arguments in the test's folder.
  void StartProgram(QProcess& process, const QStringList& arguments) {
    DB2StandInConfigDir();  // the stand-in's ODBC configuration in the environment
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DB2_STANDIN_PRELOAD));
    // The preloaded library comes before the sanitizer's runtime in a sanitized build.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":verify_asan_link_order=0"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      environment.insert(QLatin1String(name), FDir.filePath(QStringLiteral("home")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(FDir.path());
    process.start(QStringLiteral(DB2PCP_EXECUTABLE), arguments);
  }
  // Waits for the program's end; a run ended by a signal answers exit code -1.
  TProgramRun WaitForProgram(QProcess& process) {
    TProgramRun run;
    if (!process.waitForFinished(600000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the program did not end";
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
  }
  QString PathOf(const QString& name) const { return FDir.filePath(name); }

  // A project of the sides' options and one pair over the two objects, every target column mapped
  // to the source column of its name; without a key when asked. The options node gets the
  // attributes given.
  QString WriteProject(TMetaFieldContainer* source, TMetaFieldContainer* target, const QString& sourceKind,
                       const QList<QPair<QString, QString>>& sourceOptions, bool withKey = true,
                       const QList<QPair<QString, QString>>& options = {},
                       const std::function<void(TStorageItem*)>& addToOptions = {}) {
    TStorageItem root(QStringLiteral("pellacor_project"));
    TStorageItem* connections = root.AddChild(QStringLiteral("connection_options"));
    TStorageItem* sourceNode = connections->AddChild(QStringLiteral("source_connection_options"));
    for (const auto& [name, value] : sourceOptions) sourceNode->GetProperties()->Add(name, value);
    TStorageItem* targetNode = connections->AddChild(QStringLiteral("target_connection_options"));
    targetNode->GetProperties()->Add(QStringLiteral("login"), qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    targetNode->GetProperties()->Add(QStringLiteral("password"),
                                     ScrambleText(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD")));
    targetNode->GetProperties()->Add(QStringLiteral("database"), QStringLiteral("DB2SAMPLE"));
    connections->GetProperties()->Add(QStringLiteral("source_server_name"), sourceKind);

    TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
    TComparisonFieldMappings* mappings = pair.GetMappings();
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(source, name));
      if (!withKey) mappings->GetItem(i)->SetIsComparisonKey(false);
    }
    pair.SaveToStorage(
        root.AddChild(QStringLiteral("data_comparison_pairs"))->AddChild(QStringLiteral("pair")));
    TStorageItem* optionsNode = root.AddChild(QStringLiteral("options"));
    optionsNode->GetProperties()->Add(QStringLiteral("write_sync_into_database"), QStringLiteral("true"));
    for (const auto& [name, value] : options) optionsNode->GetProperties()->Add(name, value);
    if (addToOptions) addToOptions(optionsNode);
    const QString fileName = PathOf(QStringLiteral("p.db2pcp"));
    TXMLStorer(fileName).Store(&root);
    return fileName;
  }

  QString WriteSQLiteProject(bool withKey = true, const QList<QPair<QString, QString>>& options = {},
                             const std::function<void(TStorageItem*)>& addToOptions = {},
                             const QStringList& targetStatements = kTarget) {
    TMetaFieldContainer* source = OpenSQLiteSource(QString::fromUtf8(kSQLiteSource), QStringLiteral("ITEMS"));
    FTarget = OpenDB2Target(targetStatements, QStringLiteral("ITEMS"));
    EXPECT_TRUE(source && FTarget);
    if (!source || !FTarget) return QString();
    const QString file = source->GetDatabase()->GetConnectionOptions()->GetDatabase();
    return WriteProject(source, FTarget, QStringLiteral("SQLite"), {{QStringLiteral("database"), file}},
                        withKey, options, addToOptions);
  }

  QStringList TargetTable() {
    return TargetRows(
        QStringLiteral("SELECT concat_ws('|', \"ID\", \"NAME\", \"PRICE\", \"STAMP\") FROM "
                       "\"CMP_PAIRS\".\"ITEMS\" ORDER BY \"ID\""));
  }

  // The log of a run that compared and synchronized the one pair without error.
  static QString SynchronizedLog(const QString& source, const QString& target) {
    return QStringLiteral(
               "Data comparison started at <time>.\r\n\r\n"
               "Data comparison completed at <time>.\r\n\r\n"
               "Synchronization started at <time>.\r\n\r\n"
               "Executing before transferring script.\r\n\r\n"
               "Synchronization between %1 and %2 started .\r\n\r\n"
               "Synchronization between %1 and %2 completed.\r\n\r\n"
               "Executing after transferring script.\r\n\r\n"
               "Synchronization completed at <time>.\r\n")
        .arg(source, target);
  }

  // Replaces the text in the project file; false when the file does not hold it.
  static bool EditProject(const QString& project, const QString& from, const QString& to) {
    QString text = ReadText(project);
    if (!text.contains(from)) return false;
    text.replace(from, to);
    QFile file(project);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0 &&
           file.flush();
  }

  TMetaFieldContainer* FTarget = nullptr;
  QTemporaryDir FDir;
};

TEST_F(ConsoleRunTest, ScriptAndDirectSynchronizationMakeTheTargetEqualTheSource) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  const TProgramRun run = RunProgram({project, QStringLiteral("-sync_script"), QStringLiteral("out.sql"),
                                      QStringLiteral("-sync_db"), QStringLiteral("-log"),
                                      QStringLiteral("run.log"), QStringLiteral("-console")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Err, QString());
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
            SynchronizedLog(QStringLiteral("ITEMS"), FTarget->GetQualifiedName()));
  const QString script = ReadText(PathOf(QStringLiteral("out.sql")));
  // The script names the program by its caption: product, version and release date.
  EXPECT_TRUE(
      QRegularExpression(
          QStringLiteral("^-- Generated by Pellacor \\[Version [0-9.]+, Release date [^]\\r\\n]+\\]\\r\\n"))
          .match(script)
          .hasMatch())
      << script.toStdString();
  for (const char* statement : {"DELETE FROM", "UPDATE", "INSERT INTO", "COMMIT@"})
    EXPECT_TRUE(script.contains(QLatin1String(statement))) << statement << "\n" << script.toStdString();
  EXPECT_EQ(TargetTable(), kSourceRows);

  // A second run finds nothing to do (no pair lines); the old log is replaced, not appended to.
  const TProgramRun again = RunProgram({project, QStringLiteral("-sync_script"), QStringLiteral("out.sql"),
                                        QStringLiteral("-sync_db"), QStringLiteral("-log"),
                                        QStringLiteral("run.log"), QStringLiteral("-console")});
  EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
            QStringLiteral("Data comparison started at <time>.\r\n\r\n"
                           "Data comparison completed at <time>.\r\n\r\n"
                           "Synchronization started at <time>.\r\n\r\n"
                           "Executing before transferring script.\r\n\r\n"
                           "Executing after transferring script.\r\n\r\n"
                           "Synchronization completed at <time>.\r\n"));
  const QString second = ReadText(PathOf(QStringLiteral("out.sql")));
  EXPECT_FALSE(second.contains(QLatin1String("DELETE FROM")) || second.contains(QLatin1String("UPDATE")) ||
               second.contains(QLatin1String("INSERT INTO")))
      << second.toStdString();
  EXPECT_EQ(TargetTable(), kSourceRows);
}

TEST_F(ConsoleRunTest, WithoutSyncDbTheTargetIsUntouchedAndTheScriptMakesItEqual) {
  DB2_REQUIRE_STANDIN_ENV();
  // The project names a log and a script; the command line names only a script, which wins.
  const QString project = WriteSQLiteProject(true, {{QStringLiteral("sync_file_name"), PathOf("project.sql")},
                                                    {QStringLiteral("log_file_name"), PathOf("project.log")},
                                                    {QStringLiteral("email_sending"), QStringLiteral("0")}});
  const TProgramRun run =
      RunProgram({project, QStringLiteral("-c"), QStringLiteral("-ss"), QStringLiteral("out.sql")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(TargetTable(), kTargetRows);
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("project.log")))),
            SynchronizedLog(QStringLiteral("ITEMS"), FTarget->GetQualifiedName()));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("project.sql"))));
  const QString script = ReadText(PathOf(QStringLiteral("out.sql")));
  ASSERT_FALSE(script.isEmpty());
  FTarget->GetHost()->GetConnection()->RunScriptText(script);
  EXPECT_EQ(TargetTable(), kSourceRows);
}

TEST_F(ConsoleRunTest, APairWithoutKeyFailsTheRunWithoutSynchronizingAndMailsTheLog) {
  DB2_REQUIRE_STANDIN_ENV();
  TSmtpSink sink;
  ASSERT_TRUE(sink.Start());
  // E-mail only after a failed run.
  const QString project = WriteSQLiteProject(false, {{QStringLiteral("email_sending"), QStringLiteral("2")}},
                                             MailSettings(sink.Port()));
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-sync_script"), QStringLiteral("out.sql"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  const QString error =
      QStringLiteral("Error comparing ITEMS and %1: \r\nIt must be at least one comparison key")
          .arg(FTarget->GetQualifiedName());
  EXPECT_EQ(run.Err, QString(error).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + '\n');
  const QString log = ReadText(PathOf(QStringLiteral("run.log")));
  EXPECT_EQ(LogShape(log),
            QStringLiteral("Data comparison started at <time>.\r\n\r\n") + error +
                QStringLiteral("\r\n\r\nData comparison completed at <time> with 1 errors.\r\n"));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("out.sql"))));
  EXPECT_EQ(TargetTable(), kTargetRows);

  const std::vector<TSinkMessage> messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Attachment(QStringLiteral("run.log")), log.toUtf8());
  EXPECT_TRUE(messages[0].BodyText().startsWith(QStringLiteral("Completed with errors.")))
      << messages[0].BodyText().toStdString();

  // Without a log there is no e-mail, whatever the project's mode says.
  const TProgramRun unlogged = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db")});
  EXPECT_EQ(unlogged.ExitCode, 1);
  EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST_F(ConsoleRunTest, AnEmailThatCannotBeSentFailsTheRun) {
  DB2_REQUIRE_STANDIN_ENV();
  TSmtpSink sink;
  sink.RefuseRecipient(QStringLiteral("dba@example.com"));
  ASSERT_TRUE(sink.Start());
  const QString project = WriteSQLiteProject(true, {{QStringLiteral("email_sending"), QStringLiteral("1")}},
                                             MailSettings(sink.Port()));
  const TProgramRun run =
      RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_script"),
                  QStringLiteral("out.sql"), QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.startsWith(QStringLiteral("The notification e-mail was not sent: ")))
      << run.Err.toStdString();
  EXPECT_TRUE(sink.Messages().empty());
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
            SynchronizedLog(QStringLiteral("ITEMS"), FTarget->GetQualifiedName()));
}

TEST_F(ConsoleRunTest, AStatementTheTargetRejectsFailsTheRun) {
  DB2_REQUIRE_STANDIN_ENV();
  // The target refuses the source's large price; the other rows still go over (skip row).
  QStringList target = kTarget;
  target[0].replace(QStringLiteral("\"PRICE\" DECIMAL(31,2)"),
                    QStringLiteral("\"PRICE\" DECIMAL(31,2) CHECK (\"PRICE\" < 1000)"));
  const QString project = WriteSQLiteProject(true, {}, {}, target);
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains(QLatin1String("PRICE"))) << run.Err.toStdString();
  EXPECT_TRUE(
      ReadText(PathOf(QStringLiteral("run.log"))).contains(QLatin1String("Statement execution error: \r\n")));
  QStringList expected = kSourceRows;
  expected.removeAt(2);
  EXPECT_EQ(TargetTable(), expected);
}

TEST_F(ConsoleRunTest, APairNameWithoutSchemaThatTwoSchemasHoldFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  // The project names the target without its schema, and a second schema holds a table of that
  // name: picking either would synchronize a table the user may not have meant.
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  const QString qualified = FTarget->GetQualifiedName();
  ASSERT_TRUE(EditProject(project, QStringLiteral("target_name=\"%1\"").arg(qualified),
                          QStringLiteral("target_name=\"ITEMS\"")));
  TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS \"CMP_OTHER\" CASCADE"));
  TargetExec(QStringLiteral("CREATE SCHEMA \"CMP_OTHER\""));
  TargetExec(
      QStringLiteral("CREATE TABLE \"CMP_OTHER\".\"ITEMS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, "
                     "\"NAME\" VARCHAR(40), \"PRICE\" DECIMAL(31,2), \"STAMP\" TIMESTAMP(6))"));
  TargetExec(QStringLiteral("INSERT INTO \"CMP_OTHER\".\"ITEMS\" VALUES (7, 'other', NULL, NULL)"));
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  const QStringList other =
      TargetRows(QStringLiteral("SELECT concat_ws('|', \"ID\", \"NAME\") FROM \"CMP_OTHER\".\"ITEMS\""));
  TargetExec(QStringLiteral("DROP SCHEMA \"CMP_OTHER\" CASCADE"));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(
      run.Err.startsWith(QStringLiteral("Error comparing ITEMS and ITEMS: \nThe target database holds "
                                        "more than one table or view ITEMS: CMP_OTHER.ITEMS, %1")
                             .arg(qualified)))
      << run.Err.toStdString();
  EXPECT_EQ(TargetTable(), kTargetRows);
  EXPECT_EQ(other, QStringList{QStringLiteral("7|other")});
}

TEST_F(ConsoleRunTest, AMappedSourceColumnTheSourceLacksFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  // The project maps NAME from a source column that is not there (renamed since it was saved):
  // running on would leave the target's NAME as it is and call the run a success.
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  ASSERT_TRUE(
      EditProject(project, QStringLiteral("source=\"NAME\""), QStringLiteral("source=\"FULL_NAME\"")));
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  const QString error = QStringLiteral(
                            "Error comparing ITEMS and %1: \r\nThe source ITEMS has no column FULL_NAME "
                            "(mapped to NAME)")
                            .arg(FTarget->GetQualifiedName());
  EXPECT_EQ(run.Err, QString(error).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + '\n');
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
            QStringLiteral("Data comparison started at <time>.\r\n\r\n") + error +
                QStringLiteral("\r\n\r\nData comparison completed at <time> with 1 errors.\r\n"));
  EXPECT_EQ(TargetTable(), kTargetRows);
}

TEST_F(ConsoleRunTest, AnInterruptedRunKeepsOnlyWholeBlocksAndFails) {
  DB2_REQUIRE_STANDIN_ENV();
  // Enough source-only rows for many blocks of 1000 statements; the target starts empty.
  const int rows = 20000;
  const QString source = QStringLiteral(
                             "CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY, NAME TEXT, PRICE TEXT, STAMP TEXT);"
                             "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) "
                             "INSERT INTO ITEMS SELECT I, 'row ' || I, '1.25', NULL FROM N")
                             .arg(rows);
  struct TCase {
    int Signal;
    // The signal comes once the first block is stored, while later ones are being written;
    // otherwise as soon as the run has opened its log, while the pair is being compared.
    bool DuringSynchronization;
  };
  for (const TCase& c : {TCase{SIGINT, true}, TCase{SIGTERM, true}, TCase{SIGINT, false}}) {
    SCOPED_TRACE(testing::Message() << c.Signal
                                    << (c.DuringSynchronization ? " synchronizing" : " comparing"));
    TMetaFieldContainer* sourceTable = OpenSQLiteSource(source, QStringLiteral("ITEMS"));
    FTarget = OpenDB2Target({kTarget[0]}, QStringLiteral("ITEMS"));
    ASSERT_TRUE(sourceTable && FTarget);
    const QString file = sourceTable->GetDatabase()->GetConnectionOptions()->GetDatabase();
    const QString project =
        WriteProject(sourceTable, FTarget, QStringLiteral("SQLite"), {{QStringLiteral("database"), file}});
    const QString count = QStringLiteral("SELECT count(*) FROM \"CMP_PAIRS\".\"ITEMS\"");
    const QString logFile = PathOf(QStringLiteral("run.log"));
    QProcess process;
    StartProgram(process, {project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                           QStringLiteral("-log"), QStringLiteral("run.log")});
    const auto due = [&] {
      return c.DuringSynchronization ? TargetRows(count).value(0).toInt() > 0 : QFile::exists(logFile);
    };
    QElapsedTimer waited;
    waited.start();
    while (process.state() != QProcess::NotRunning && !due() && waited.elapsed() < 300000)
      process.waitForFinished(20);
    ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before the signal";
    ::kill(static_cast<pid_t>(process.processId()), c.Signal);
    const TProgramRun run = WaitForProgram(process);
    // The run stops between two rows, rolls the open block back and says so.
    const QString interrupted = QStringLiteral("The run was interrupted by %1")
                                    .arg(QLatin1String(c.Signal == SIGINT ? "SIGINT" : "SIGTERM"));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.endsWith(interrupted + u'\n')) << run.Err.toStdString();
    const int stored = TargetRows(count).value(0).toInt();
    const QString log = ReadText(logFile);
    if (c.DuringSynchronization) {
      EXPECT_GT(stored, 0);
      EXPECT_LT(stored, rows);
      EXPECT_EQ(stored % 1000, 0) << stored << " rows stored: a block was cut";
      EXPECT_TRUE(log.contains(QStringLiteral("Synchronization error:\r\n    ") + interrupted))
          << log.toStdString();
    } else {
      EXPECT_EQ(stored, 0);
      EXPECT_FALSE(log.contains(QLatin1String("Synchronization"))) << log.toStdString();
    }
    // The database objects of this round go before the next round's.
    TearDown();
    QFile::remove(file);
    QFile::remove(logFile);
  }
}

TEST_F(ConsoleRunTest, ALogTheDiskRefusesFailsTheRun) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  const TProgramRun run =
      RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_script"),
                  QStringLiteral("out.sql"), QStringLiteral("-log"), QStringLiteral("/dev/full")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains(QLatin1String("/dev/full"))) << run.Err.toStdString();
}

TEST_F(ConsoleRunTest, AMissingProjectIsNamedOnStandardErrorAndLeavesNoLog) {
  const TProgramRun run =
      RunProgram({QStringLiteral("missing.db2pcp"), QStringLiteral("-console"), QStringLiteral("-sync_db"),
                  QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_EQ(run.Err, QStringLiteral("Project file missing.db2pcp not found.\n"));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
}

TEST_F(ConsoleRunTest, HelpIncompleteConsoleOptionsAndTheWizardRunNothing) {
  const TProgramRun help = RunProgram({QStringLiteral("-help")});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage"))) << help.Out.toStdString();
  // A console run needs a script file or -sync_db: nothing runs.
  const TProgramRun incomplete = RunProgram({QStringLiteral("p.db2pcp"), QStringLiteral("-console")});
  EXPECT_NE(incomplete.ExitCode, 0);
  EXPECT_TRUE(incomplete.Err.startsWith(QStringLiteral("Usage"))) << incomplete.Err.toStdString();
  EXPECT_EQ(incomplete.Out, QString());
  // Without -console the wizard would open; this build has none.
  const TProgramRun wizard = RunProgram({QStringLiteral("p.db2pcp")});
  EXPECT_EQ(wizard.ExitCode, 2);
  EXPECT_TRUE(wizard.Err.startsWith(QStringLiteral("The wizard is not part of this build.")))
      << wizard.Err.toStdString();
}

TEST_F(ConsoleRunTest, ASideThatCannotConnectFailsTheRunBeforeAnyLog) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* source = OpenSQLiteSource(QString::fromUtf8(kSQLiteSource), QStringLiteral("ITEMS"));
  FTarget = OpenDB2Target(kTarget, QStringLiteral("ITEMS"));
  ASSERT_TRUE(source && FTarget);
  const QString secret = QStringLiteral("no-Such-Secret-42");
  const QString project = WriteProject(source, FTarget, QStringLiteral("PostgreSQL"),
                                       {{QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                                        {QStringLiteral("port"), QStringLiteral("1")},
                                        {QStringLiteral("login"), QStringLiteral("nobody")},
                                        {QStringLiteral("password"), ScrambleText(secret)},
                                        {QStringLiteral("database"), QStringLiteral("nothing")}});
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.startsWith(QStringLiteral("Failed to establish connection to source database: ")))
      << run.Err.toStdString();
  EXPECT_FALSE(run.Err.contains(secret));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
  EXPECT_EQ(TargetTable(), kTargetRows);
}

TEST_F(ConsoleRunTest, ATargetThatRefusesTheLoginFailsTheRunWithoutShowingThePassword) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString secret = QStringLiteral("no-Such-Secret-42");
  const QString sqliteProject = WriteSQLiteProject();
  {
    TXMLRestorer restorer;
    restorer.LoadFromFile(sqliteProject);
    ASSERT_NE(restorer.Root(), nullptr);
    restorer.Root()
        ->FindChild(QStringLiteral("connection_options"))
        ->FindChild(QStringLiteral("target_connection_options"))
        ->GetProperties()
        ->SetValue(QStringLiteral("password"), ScrambleText(secret));
    TXMLStorer(sqliteProject).Store(restorer.Root());
  }
  const TProgramRun target =
      RunProgram({sqliteProject, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                  QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(target.ExitCode, 1);
  EXPECT_TRUE(target.Err.startsWith(QStringLiteral("Failed to establish connection to target database: ")))
      << target.Err.toStdString();
  EXPECT_FALSE(target.Err.contains(secret)) << target.Err.toStdString();
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
}

TEST_F(ConsoleRunTest, PostgreSQLSourceConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  TMetaFieldContainer* source = OpenPgSource(
      QString::fromUtf8(
          "CREATE TABLE \"ITEMS\" (\"ID\" INTEGER PRIMARY KEY, \"NAME\" VARCHAR(40), \"PRICE\" NUMERIC(31,2),"
          " \"STAMP\" TIMESTAMP(6));"
          "INSERT INTO \"ITEMS\" VALUES (1, 'same', 1.50, '2024-01-01 00:00:00.000001'),"
          " (2, 'neu, Grüße', 2.25, '2024-02-29 13:14:15.123456'),"
          " (3, 'it''s new', 12345678901234567890123456789.01, '1999-12-31 23:59:59.999999'),"
          " (4, NULL, NULL, NULL);"),
      QStringLiteral("ITEMS"));
  FTarget = OpenDB2Target(kTarget, QStringLiteral("ITEMS"));
  ASSERT_TRUE(source && FTarget);
  const QString project = WriteProject(
      source, FTarget, QStringLiteral("PostgreSQL"),
      {{QStringLiteral("host"), qEnvironmentVariable("DB2PCP_TEST_PG_HOST")},
       {QStringLiteral("port"), qEnvironmentVariable("DB2PCP_TEST_PG_PORT")},
       {QStringLiteral("login"), qEnvironmentVariable("DB2PCP_TEST_PG_USER")},
       {QStringLiteral("password"), ScrambleText(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"))},
       {QStringLiteral("database"), PgTestDatabase()}});
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
            SynchronizedLog(source->GetQualifiedName(), FTarget->GetQualifiedName()));
  EXPECT_EQ(TargetTable(), kSourceRows);
}

// The threshold of differences kept in memory from the command line: 0 keeps all of them in the
// temporary file and the run synchronizes as before; a value that is no number runs nothing.
TEST_F(ConsoleRunTest, TheDiskStorageThresholdOptionKeepsTheDifferencesInAFile) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  const TProgramRun refused = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                          QStringLiteral("-disk_storage_threshold"), QStringLiteral("many")});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_TRUE(refused.Err.contains(QStringLiteral("The value of -disk_storage_threshold must be a number")))
      << refused.Err.toStdString();
  EXPECT_EQ(TargetTable(), kTargetRows);
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-dst"), QStringLiteral("0")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(TargetTable(), kSourceRows);
}

}  // namespace
