// The program itself (db2pcp) on saved projects, as a user runs it unattended: a SQLite,
// PostgreSQL, MariaDB or Firebird source, the DB2 stand-in as target. The program sees the stand-in through a
// preloaded library that drops the DB2-only statement tails (the in-process tests install a
// statement filter instead).
#include "ComparerSides.h"
#include "SmtpSink.h"
#include "SourceKindCases.h"
#include "StringProcs.h"
#include "uSMTPEmail.h"
#include "uTableMapping.h"
#include "uXMLStorage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>

namespace {

// What a run of the program left behind.
struct TProgramRun {
  // The start value matches the answer for a run ended by a signal, so a result that was never
  // filled in cannot pass for the exit codes 0, 1 or 2 that the tests expect.
  int ExitCode = -1;
  QString Out;
  QString Err;
};

// The two statements stay separate because tests use them apart: the interruption test passes
// kTarget[0] alone to get an empty table, and the rejection test edits the column list in it.
// Against the source, row 1 is equal, row 2 differs in NAME, PRICE and STAMP, row 9 has no partner
// and rows 3 and 4 are absent, so one run needs an update, a delete and inserts.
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

// PRICE and STAMP are TEXT so that SQLite keeps the 31-digit price and the microseconds exactly as
// written; a numeric column would round the price to a double. ExpectSQLiteConverges replaces
// pieces of this text by their exact spelling, so the end of the column list and "INSERT INTO
// ITEMS VALUES" must stay as they are, or be changed there too.
const char* const kSQLiteSource =
    "CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY, NAME TEXT, PRICE TEXT, STAMP TEXT);"
    "INSERT INTO ITEMS VALUES (1, 'same', '1.50', '2024-01-01 00:00:00.000001');"
    "INSERT INTO ITEMS VALUES (2, 'neu, Grüße', '2.25', '2024-02-29 13:14:15.123456');"
    "INSERT INTO ITEMS VALUES (3, 'it''s new', '12345678901234567890123456789.01', '1999-12-31 "
    "23:59:59.999999');"
    "INSERT INTO ITEMS VALUES (4, NULL, NULL, NULL);";

// The log with each date and time replaced by "<time>".
QString LogShape(const QString& text) {
  // The lazy match runs from " at " to the first ".\r\n" or " with N errors." and cannot cross a
  // line end, since the class excludes both line-end characters. The ending is captured and put
  // back, so "completed at X with 1 errors." becomes "completed at <time> with 1 errors." and the
  // error count stays comparable.
  static const QRegularExpression time(QStringLiteral(" at [^\\r\\n]+?(\\.\\r\\n| with \\d+ errors\\.)"));
  // QString::replace changes the string in place, hence the copy of the const argument.
  return QString(text).replace(time, QStringLiteral(" at <time>\\1"));
}

// A file that cannot be opened reads as a null string, which compares equal to an empty one, so a
// lost log shows up as a text mismatch where a test expects lines. The file is opened without text
// translation, so the "\r\n" line ends that the expected logs spell out are kept.
QString ReadText(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

// Adds e-mail settings that send to the SMTP server on the loopback port, without login.
std::function<void(TStorageItem*)> MailSettings(quint16 port) {
  // WriteProject calls this lambda after MailSettings has returned, so the port is captured by
  // value.
  return [port](TStorageItem* options) {
    TSMTPEmail email;
    email.FromAddress = QStringLiteral("db2pcp@example.com");
    email.ToAddresses = QStringLiteral("dba@example.com");
    email.Subject = QStringLiteral("Pellacor result");
    // The program fills in the placeholder from the outcome: after a failed comparison the mail
    // reads "Completed with errors.", which the test of the pair without a key checks.
    email.SetBody({QStringLiteral("Completed %operation_result%.")});
    email.Host = QStringLiteral("127.0.0.1");
    email.Port = port;
    email.UseAuthentication = false;
    // The settings object writes its own node, so the element and attribute names are those of the
    // mail class and are not spelled a second time here.
    email.SaveTo(options->AddChild(QStringLiteral("email_settings")));
  };
}

// The fixture of the runs of the real executable. A test opens both sides in its own process
// through the base class, saves a project over them with WriteProject, starts the program on that
// file and then checks what is left: exit code, the two output streams, log, script, and the
// target's rows as read back over the test's own connection.
class ConsoleRunTest : public ComparerSidesTest {
 protected:
  // Runs the program with the arguments in the test's folder.
  TProgramRun RunProgram(const QStringList& arguments) {
    // The QProcess can be local because WaitForProgram returns only after the program has ended or
    // been killed, with its output copied into the result.
    QProcess process;
    StartProgram(process, arguments);
    return WaitForProgram(process);
  }
  // Starts the program with the arguments in the test's folder.
  void StartProgram(QProcess& process, const QStringList& arguments) {
    // This call has to precede the copy of the environment below: systemEnvironment() takes the
    // variables as they are at that moment, and later changes would not reach the program.
    DB2StandInConfigDir();  // the stand-in's ODBC configuration in the environment
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The library is set for the program alone; the test process goes on without it. An inherited
    // LD_PRELOAD value is replaced, not extended.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DB2_STANDIN_PRELOAD));
    // The preloaded library comes before the sanitizer's runtime in a sanitized build.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                           QStringLiteral(":verify_asan_link_order=0"));
    // Settings, data and cache go to a "home" folder inside the temporary directory, so a run
    // neither depends on the files of the user who runs the tests nor changes them.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      environment.insert(QLatin1String(name), FDir.filePath(QStringLiteral("home")));
    for (auto it = FEnvironment.cbegin(); it != FEnvironment.cend(); ++it)
      environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    // Relative names on the command line, such as "out.sql" and "run.log", therefore end up in the
    // test's folder, where PathOf finds them.
    process.setWorkingDirectory(FDir.path());
    // start() returns at once. That lets the interruption test send a signal and the time-out test
    // apply a shorter wait; the others go through RunProgram, which waits.
    process.start(QStringLiteral(DB2PCP_EXECUTABLE), arguments);
  }
  // Waits for the program's end; a run ended by a signal answers exit code -1.
  TProgramRun WaitForProgram(QProcess& process) {
    TProgramRun run;
    // Ten minutes bound a run that hangs. After the kill a second wait is needed so that the
    // process has really ended before its exit status and output are read.
    if (!process.waitForFinished(600000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the program did not end";
    }
    // QProcess gives a meaningful exit code only for a normal exit. The tests of interrupted runs
    // expect 1, so a program that simply died of SIGINT would show -1 here and fail them.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The two channels are kept apart because tests check that messages go to standard error and
    // that standard output stays empty when a run is refused.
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
                       const std::function<void(TStorageItem*)>& addToOptions = {},
                       const std::function<void(TStorageItem*)>& addToSource = {}) {
    // The tree is built with the program's own storage classes, and the pair saves itself, so the
    // file has the form the program reads. Connections come first, then the pair, then the
    // options; the callbacks add nodes that plain attributes cannot express, such as e-mail
    // settings or an HTTP tunnel.
    TStorageItem root(QStringLiteral("pellacor_project"));
    TStorageItem* connections = root.AddChild(QStringLiteral("connection_options"));
    TStorageItem* sourceNode = connections->AddChild(QStringLiteral("source_connection_options"));
    for (const auto& [name, value] : sourceOptions) sourceNode->GetProperties()->Add(name, value);
    if (addToSource) addToSource(sourceNode);
    TStorageItem* targetNode = connections->AddChild(QStringLiteral("target_connection_options"));
    // The target's login comes from the same environment variables as that of the PostgreSQL test
    // source.
    targetNode->GetProperties()->Add(QStringLiteral("login"), qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    // A password has to be stored scrambled: a plain one makes the program refuse the project, as
    // the test of passwords that do not decode shows.
    targetNode->GetProperties()->Add(QStringLiteral("password"),
                                     ScrambleText(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD")));
    // For the target, "database" names an ODBC data source; the time-out test points the same
    // attribute at a data source it defines itself.
    targetNode->GetProperties()->Add(QStringLiteral("database"), QStringLiteral("DB2SAMPLE"));
    // The source kind sits on the parent node of both sides, not on the source's own node, and
    // decides which kind of server the source options are meant for.
    connections->GetProperties()->Add(QStringLiteral("source_server_name"), sourceKind);

    TDataComparisonPair pair(source, target, ResolverOver({source}), ResolverOver({target}));
    TComparisonFieldMappings* mappings = pair.GetMappings();
    // Mappings are matched by name and not by position, so the source may order its columns
    // differently or have more of them. A source column without a namesake in the target, such as
    // BASE in the generated-column tests, is simply not mapped.
    for (int i = 0; i < mappings->GetCount(); ++i) {
      QString name;
      mappings->GetItem(i)->GetTargetColumnName(name);
      mappings->GetItem(i)->SetSourceColumn(ColumnOf(source, name));
      // Clearing the flag on each mapping leaves the pair with no key at all, which the program
      // reports as an error of the pair.
      if (!withKey) mappings->GetItem(i)->SetIsComparisonKey(false);
    }
    pair.SaveToStorage(
        root.AddChild(QStringLiteral("data_comparison_pairs"))->AddChild(QStringLiteral("pair")));
    TStorageItem* optionsNode = root.AddChild(QStringLiteral("options"));
    // This attribute is set in each project written here, yet a console run without -sync_db
    // leaves the target alone; a test below relies on that difference.
    optionsNode->GetProperties()->Add(QStringLiteral("write_sync_into_database"), QStringLiteral("true"));
    // Attributes are added before the callback runs, so the callback sees the complete options
    // node.
    for (const auto& [name, value] : options) optionsNode->GetProperties()->Add(name, value);
    if (addToOptions) addToOptions(optionsNode);
    // The name is fixed, so writing a second project in one test replaces the first. Tests also
    // use "p.db2pcp" literally, for example to name the project as a log file.
    const QString fileName = PathOf(QStringLiteral("p.db2pcp"));
    TXMLStorer(fileName).Store(&root);
    return fileName;
  }

  // Opens both sides, keeps the target in FTarget for the later checks and answers the project's
  // path. The answer is empty when a side could not be opened, so callers that go on to use the
  // path check it first.
  QString WriteSQLiteProject(bool withKey = true, const QList<QPair<QString, QString>>& options = {},
                             const std::function<void(TStorageItem*)>& addToOptions = {},
                             const QStringList& targetStatements = kTarget) {
    TMetaFieldContainer* source = OpenSQLiteSource(QString::fromUtf8(kSQLiteSource), QStringLiteral("ITEMS"));
    FTarget = OpenDB2Target(targetStatements, QStringLiteral("ITEMS"));
    // An ASSERT macro cannot be used in a function that returns a value; the expectation records
    // the failure and the next line leaves.
    EXPECT_TRUE(source && FTarget);
    if (!source || !FTarget) return QString();
    // The path is taken from the opened connection, so the program reads the same file that the
    // test has just filled.
    const QString file = source->GetDatabase()->GetConnectionOptions()->GetDatabase();
    return WriteProject(source, FTarget, QStringLiteral("SQLite"), {{QStringLiteral("database"), file}},
                        withKey, options, addToOptions);
  }

  // The source options of the PostgreSQL test server.
  static QList<QPair<QString, QString>> PgSourceOptions() {
    return {{QStringLiteral("host"), qEnvironmentVariable("DB2PCP_TEST_PG_HOST")},
            {QStringLiteral("port"), qEnvironmentVariable("DB2PCP_TEST_PG_PORT")},
            {QStringLiteral("login"), qEnvironmentVariable("DB2PCP_TEST_PG_USER")},
            {QStringLiteral("password"), ScrambleText(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"))},
            {QStringLiteral("database"), PgTestDatabase()}};
  }

  // concat_ws leaves NULL values out together with their separator, so row 4 with three NULL
  // columns reads "4", and row 2 without a STAMP reads "2|old|2.00". The ORDER BY makes the list
  // comparable with the expected rows as a whole.
  QStringList TargetTable() {
    return TargetRows(
        QStringLiteral("SELECT concat_ws('|', \"ID\", \"NAME\", \"PRICE\", \"STAMP\") FROM "
                       "\"CMP_PAIRS\".\"ITEMS\" ORDER BY \"ID\""));
  }

  // The log of a run that compared and synchronized the one pair without error.
  static QString SynchronizedLog(const QString& source, const QString& target) {
    // The text is compared exactly, including blank lines and the space before the full stop in
    // "started .". Both names go in through one arg() call, so a "%1" inside a name would not be
    // taken for a placeholder.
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
    // Answering false when the text is absent makes the calling ASSERT fail. Otherwise a changed
    // attribute spelling would leave the project unedited, and the test would check an ordinary
    // run.
    if (!text.contains(from)) return false;
    text.replace(from, to);
    QFile file(project);
    // The result includes the flush, so bytes the disk did not take count as a failure too. The
    // file object closes on return, before the caller starts the program.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0 &&
           file.flush();
  }

  // The options the source database stores, as a project holds them.
  static QList<QPair<QString, QString>> StoredOptions(TMetaFieldContainer* source) {
    // The connection writes its own attributes into a scratch item and they are read back from
    // there, so options that differ between MariaDB, Firebird and SQLite need no list of their own
    // here.
    TStorageItem item(QStringLiteral("options"));
    source->GetDatabase()->GetConnectionOptions()->SaveToStorage(&item);
    QList<QPair<QString, QString>> options;
    for (int i = 0; i < item.GetProperties()->GetCount(); ++i) {
      const TStorageItemProperty* property = item.GetProperties()->GetProperty(i);
      options.append({property->GetName(), property->GetValue()});
    }
    return options;
  }

  // A project over the source and the case's target, run twice: the first run synchronizes the
  // target to the case's rows, the second finds nothing to do.
  void ConvergeByConsole(TMetaFieldContainer* source, const QString& sourceKind, const TSourceKindCase& c) {
    // A failed ASSERT leaves this method but not the test that called it. The null check belongs
    // here because callers pass the result of opening the source straight in.
    ASSERT_TRUE(source);
    FTarget = OpenDB2Target(c.TargetStatements, c.TargetTable);
    ASSERT_TRUE(FTarget);
    // A source through the HTTP tunnel keeps its tunnel options in the project.
    const THTTPTunnelOptions* tunnel = source->GetDatabase()->GetConnectionOptions()->GetHTTPTunnelOptions();
    // The project is written once and used for both runs, so the difference between the runs comes
    // from the target's contents alone.
    const QString project = WriteProject(source, FTarget, sourceKind, StoredOptions(source), true, {}, {},
                                         [tunnel](TStorageItem* node) {
                                           // The node is added only for a tunnelled source, so a
                                           // direct one gets no "http_tunnel" element. The
                                           // captured pointer belongs to the source's connection
                                           // options, which stay alive while WriteProject runs;
                                           // the cast is needed because SaveToStorage is called on
                                           // a non-const object.
                                           if (tunnel->GetTunneling())
                                             const_cast<THTTPTunnelOptions*>(tunnel)->SaveToStorage(
                                                 node->AddChild(QStringLiteral("http_tunnel")));
                                         });
    const QStringList arguments = {project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                   QStringLiteral("-log"), QStringLiteral("run.log")};
    const TProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The full log is compared, not just the exit code, so an unexpected error line or a pair that
    // was skipped fails here.
    EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
              SynchronizedLog(source->GetQualifiedName(), FTarget->GetQualifiedName()));
    EXPECT_EQ(TargetRows(c.RowsQuery), c.Converged);
    const TProgramRun again = RunProgram(arguments);
    EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    // The pair lines appear in the log only when the pair has something to transfer, and the log
    // is rewritten by each run. Their absence shows that the second comparison saw equal tables,
    // which is stricter than finding the same rows afterwards.
    EXPECT_FALSE(
        ReadText(PathOf(QStringLiteral("run.log"))).contains(QStringLiteral("Synchronization between")))
        << ReadText(PathOf(QStringLiteral("run.log"))).toStdString();
    EXPECT_EQ(TargetRows(c.RowsQuery), c.Converged);
  }

  // Writes the text into the file of the test's folder; answers its path.
  QString WriteFile(const QString& name, const QString& text) {
    const QString fileName = PathOf(name);
    QFile file(fileName);
    // Zero written bytes are accepted because an empty text is a valid request: the time-out test
    // creates its empty SQLite database this way. EditProject, in contrast, demands more than
    // zero.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0);
    return fileName;
  }

  // The target of the current test, set by the helpers or by the test itself. Its qualified name
  // is part of the expected logs and messages, so it must be set before those are built.
  TMetaFieldContainer* FTarget = nullptr;
  // A new directory for each test, removed with the fixture. It holds the project, the logs and
  // the scripts, so a test that expects a file to be absent does not meet one left by another
  // test.
  QTemporaryDir FDir;
  // Set in the program's environment after everything else.
  QMap<QString, QString> FEnvironment;
};

// A project of connections only: the source's kind and attributes, the target's attributes.
QString ConnectionsProject(const QString& sourceKind, const QString& source, const QString& target) {
  // For runs that end while the project is read or a side is connected, so the list of pairs is
  // empty. The attribute strings go in as raw XML and must bring their own quotes. The entity test
  // replaces the "<data_comparison_pairs/>" element by its exact text.
  return QStringLiteral(
             "<pellacor_project>\r\n"
             "  <connection_options source_server_name=\"%1\">\r\n"
             "    <source_connection_options %2/>\r\n"
             "    <target_connection_options %3/>\r\n"
             "  </connection_options>\r\n"
             "  <data_comparison_pairs/>\r\n"
             "  <options write_sync_into_database=\"true\"/>\r\n"
             "</pellacor_project>\r\n")
      .arg(sourceKind, source, target);
}

TEST_F(ConsoleRunTest, ScriptAndDirectSynchronizationMakeTheTargetEqualTheSource) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  // The script and the direct synchronization are requested in one run, so both outputs come from
  // the same set of differences and neither may take the place of the other.
  const TProgramRun run = RunProgram({project, QStringLiteral("-sync_script"), QStringLiteral("out.sql"),
                                      QStringLiteral("-sync_db"), QStringLiteral("-log"),
                                      QStringLiteral("run.log"), QStringLiteral("-console")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // A successful run has to be silent on standard error, since an unattended caller may take
  // output there for a problem.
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
  // The data asks for each kind of statement: row 9 is deleted, row 2 updated, rows 3 and 4
  // inserted. "COMMIT@" also shows that "@" ends the statements of the script.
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
  // The second run writes the script again under the same name, so statements left over from the
  // first run would be found here as well.
  const QString second = ReadText(PathOf(QStringLiteral("out.sql")));
  EXPECT_FALSE(second.contains(QLatin1String("DELETE FROM")) || second.contains(QLatin1String("UPDATE")) ||
               second.contains(QLatin1String("INSERT INTO")))
      << second.toStdString();
  EXPECT_EQ(TargetTable(), kSourceRows);
}

// The source's SQLite file on a web server, reached through the shipped tunnel script: the run
// lists and reads the source through the tunnel and makes the target equal to it.
TEST_F(ConsoleRunTest, ASourceThroughTheHttpTunnelConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  TUNNEL_REQUIRE_SERVER();
  // This must be set before OpenSQLiteSource is called below, because the source's connection
  // options are made there and ConvergeByConsole copies the tunnel settings from them into the
  // project.
  FSourceTunnelScript = QStringLiteral("/tunnel/sqlite.php");
  TSourceKindCase c;
  c.TargetStatements = kTarget;
  c.TargetTable = QStringLiteral("ITEMS");
  c.RowsQuery = QStringLiteral(
      "SELECT concat_ws('|', \"ID\", \"NAME\", \"PRICE\", \"STAMP\") FROM \"CMP_PAIRS\".\"ITEMS\" ORDER BY "
      "\"ID\"");
  c.Converged = kSourceRows;
  ConvergeByConsole(OpenSQLiteSource(QString::fromUtf8(kSQLiteSource), QStringLiteral("ITEMS")),
                    QStringLiteral("SQLite"), c);
  // Without this check a source opened directly would pass the test too; the script's path in the
  // project shows that the program was told to use the tunnel.
  EXPECT_TRUE(ReadText(PathOf(QStringLiteral("p.db2pcp"))).contains(QStringLiteral("/tunnel/sqlite.php")));
}

TEST_F(ConsoleRunTest, WithoutSyncDbTheTargetIsUntouchedAndTheScriptMakesItEqual) {
  DB2_REQUIRE_STANDIN_ENV();
  // The project names a log and a script; the command line names only a script, which wins.
  const QString project = WriteSQLiteProject(true, {{QStringLiteral("sync_file_name"), PathOf("project.sql")},
                                                    {QStringLiteral("log_file_name"), PathOf("project.log")},
                                                    {QStringLiteral("email_sending"), QStringLiteral("0")}});
  // "-c" and "-ss" are the short forms of -console and -sync_script, tried here in place of the
  // long ones.
  const TProgramRun run =
      RunProgram({project, QStringLiteral("-c"), QStringLiteral("-ss"), QStringLiteral("out.sql")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // The project itself says write_sync_into_database="true"; a console run writes to the target
  // only when the command line asks for it.
  EXPECT_EQ(TargetTable(), kTargetRows);
  // The command line names no log, so the project's log file is used, while the project's script
  // name gives way to the one on the command line.
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("project.log")))),
            SynchronizedLog(QStringLiteral("ITEMS"), FTarget->GetQualifiedName()));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("project.sql"))));
  const QString script = ReadText(PathOf(QStringLiteral("out.sql")));
  // An empty script would run without error and then fail on the rows, hiding the real cause, so
  // the test stops here.
  ASSERT_FALSE(script.isEmpty());
  // The script runs over the test's own connection, which shows that its text is complete without
  // the program that wrote it.
  FTarget->GetHost()->GetConnection()->RunScriptText(script);
  EXPECT_EQ(TargetTable(), kSourceRows);
}

TEST_F(ConsoleRunTest, APairWithoutKeyFailsTheRunWithoutSynchronizingAndMailsTheLog) {
  DB2_REQUIRE_STANDIN_ENV();
  TSmtpSink sink;
  // The sink has to be listening before the project is written, because its port goes into the
  // e-mail settings.
  ASSERT_TRUE(sink.Start());
  // E-mail only after a failed run.
  const QString project = WriteSQLiteProject(false, {{QStringLiteral("email_sending"), QStringLiteral("2")}},
                                             MailSettings(sink.Port()));
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-sync_script"), QStringLiteral("out.sql"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  // The message is kept with the log's "\r\n". Standard error shows the same text with plain "\n",
  // so the check below converts a copy and leaves this one for the comparison with the log.
  const QString error =
      QStringLiteral("Error comparing ITEMS and %1: \r\nIt must be at least one comparison key")
          .arg(FTarget->GetQualifiedName());
  EXPECT_EQ(run.Err, QString(error).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + '\n');
  const QString log = ReadText(PathOf(QStringLiteral("run.log")));
  // The log ends with the comparison: a failed pair keeps the synchronization from starting, so no
  // "Synchronization started" line and no script file may exist.
  EXPECT_EQ(LogShape(log),
            QStringLiteral("Data comparison started at <time>.\r\n\r\n") + error +
                QStringLiteral("\r\n\r\nData comparison completed at <time> with 1 errors.\r\n"));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("out.sql"))));
  EXPECT_EQ(TargetTable(), kTargetRows);

  const std::vector<TSinkMessage> messages = sink.Messages();
  ASSERT_EQ(messages.size(), 1u);
  // The attachment is compared byte for byte with the finished log, closing line included, so a
  // mail sent before the log was complete would fail.
  EXPECT_EQ(messages[0].Attachment(QStringLiteral("run.log")), log.toUtf8());
  EXPECT_TRUE(messages[0].BodyText().startsWith(QStringLiteral("Completed with errors.")))
      << messages[0].BodyText().toStdString();

  // Without a log there is no e-mail, whatever the project's mode says.
  const TProgramRun unlogged = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db")});
  EXPECT_EQ(unlogged.ExitCode, 1);
  // The sink keeps the messages it has received, so a count still at one means that the second run
  // sent nothing.
  EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST_F(ConsoleRunTest, AnEmailThatCannotBeSentFailsTheRun) {
  DB2_REQUIRE_STANDIN_ENV();
  TSmtpSink sink;
  // The address must be the one MailSettings puts into ToAddresses; otherwise the sink would take
  // the mail and the run would succeed.
  sink.RefuseRecipient(QStringLiteral("dba@example.com"));
  ASSERT_TRUE(sink.Start());
  // Mode 1 sends mail after a successful run too. With the key in place the comparison and the
  // script succeed, so the exit code 1 can come only from the mail.
  const QString project = WriteSQLiteProject(true, {{QStringLiteral("email_sending"), QStringLiteral("1")}},
                                             MailSettings(sink.Port()));
  const TProgramRun run =
      RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_script"),
                  QStringLiteral("out.sql"), QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.startsWith(QStringLiteral("The notification e-mail was not sent: ")))
      << run.Err.toStdString();
  EXPECT_TRUE(sink.Messages().empty());
  // The log shows a run without errors: the mail goes out after the log is finished, so its
  // failure reaches only standard error and the exit code.
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
            SynchronizedLog(QStringLiteral("ITEMS"), FTarget->GetQualifiedName()));
}

TEST_F(ConsoleRunTest, AStatementTheTargetRejectsFailsTheRun) {
  DB2_REQUIRE_STANDIN_ENV();
  // The target refuses the source's large price; the other rows still go over (skip row).
  QStringList target = kTarget;
  // The replaced text must match the column definition in kTarget[0] exactly. The check constraint
  // admits 1.50 and 2.25, refuses the 29-digit price of row 3 and lets the NULL of row 4 pass,
  // since SQL takes an unknown result as satisfied.
  target[0].replace(QStringLiteral("\"PRICE\" DECIMAL(31,2)"),
                    QStringLiteral("\"PRICE\" DECIMAL(31,2) CHECK (\"PRICE\" < 1000)"));
  const QString project = WriteSQLiteProject(true, {}, {}, target);
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains(QLatin1String("PRICE"))) << run.Err.toStdString();
  // The message names the table the statement was for, on standard error and in the log.
  const QString rejected =
      QStringLiteral("The target table %1 rejected a statement: ").arg(FTarget->GetQualifiedName());
  // The run has one failing statement, so the message has to be the first thing on standard error.
  EXPECT_TRUE(run.Err.startsWith(rejected)) << run.Err.toStdString();
  const QString log = ReadText(PathOf(QStringLiteral("run.log")));
  EXPECT_TRUE(log.contains(QLatin1String("Statement execution error: \r\n")));
  EXPECT_TRUE(log.contains(rejected)) << log.toStdString();
  QStringList expected = kSourceRows;
  // Index 2 is the row with ID 3, the one the constraint refuses. The rest must match the source,
  // so the update of row 2, the insert of row 4 and the delete of row 9 took effect in spite of
  // the error.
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
  // The ASSERT matters here: with the qualified name still in the file the program would find a
  // single table and the test would check nothing.
  ASSERT_TRUE(EditProject(project, QStringLiteral("target_name=\"%1\"").arg(qualified),
                          QStringLiteral("target_name=\"ITEMS\"")));
  // Clears what an aborted earlier run may have left, since this schema is made and dropped by the
  // test itself.
  TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS \"CMP_OTHER\" CASCADE"));
  TargetExec(QStringLiteral("CREATE SCHEMA \"CMP_OTHER\""));
  TargetExec(
      QStringLiteral("CREATE TABLE \"CMP_OTHER\".\"ITEMS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, "
                     "\"NAME\" VARCHAR(40), \"PRICE\" DECIMAL(31,2), \"STAMP\" TIMESTAMP(6))"));
  TargetExec(QStringLiteral("INSERT INTO \"CMP_OTHER\".\"ITEMS\" VALUES (7, 'other', NULL, NULL)"));
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  // The rows are read before the schema is dropped, and the expectations come after the drop, so
  // the schema is gone whatever the outcome.
  const QStringList other =
      TargetRows(QStringLiteral("SELECT concat_ws('|', \"ID\", \"NAME\") FROM \"CMP_OTHER\".\"ITEMS\""));
  TargetExec(QStringLiteral("DROP SCHEMA \"CMP_OTHER\" CASCADE"));
  EXPECT_EQ(run.ExitCode, 1);
  // The candidates are listed with their schemas, CMP_OTHER before CMP_PAIRS, so the user can see
  // which name to write into the project.
  EXPECT_TRUE(
      run.Err.startsWith(QStringLiteral("Error comparing ITEMS and ITEMS: \nThe target database holds "
                                        "more than one table or view ITEMS: CMP_OTHER.ITEMS, %1")
                             .arg(qualified)))
      << run.Err.toStdString();
  EXPECT_EQ(TargetTable(), kTargetRows);
  // Both tables are checked, because a run that picked either of them would have changed its rows:
  // row 7 is not in the source and would be deleted.
  EXPECT_EQ(other, QStringList{QStringLiteral("7|other")});
}

TEST_F(ConsoleRunTest, AMappedColumnASideLacksFailsThePair) {
  DB2_REQUIRE_STANDIN_ENV();
  // The project maps NAME from or to a column that is not there (renamed since it was saved):
  // running on would leave the target's NAME as it is and call the run a success.
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  // The text as saved; each case starts from it, so the edit of the first case does not carry over
  // into the second.
  const QString saved = ReadText(project);
  const QString target = FTarget->GetQualifiedName();
  struct TCase {
    QString From, To, Problem;
  };
  // One case breaks the source side of the NAME mapping, the other the target side. The two
  // messages differ in wording, so a check made on one side only would fail one of the cases.
  for (const TCase& c :
       {TCase{"source=\"NAME\"", "source=\"FULL_NAME\"",
              "The source ITEMS has no column FULL_NAME (mapped to NAME)"},
        TCase{"target=\"NAME\"", "target=\"FULL_NAME\"",
              QStringLiteral("The target %1 has no column FULL_NAME (mapped from NAME)").arg(target)}}) {
    SCOPED_TRACE(c.To.toStdString());
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(saved.toUtf8());
    // The explicit close writes the buffered text to disk. EditProject opens the same path on its
    // own and would otherwise read an incomplete file.
    file.close();
    ASSERT_TRUE(EditProject(project, c.From, c.To));
    const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                        QStringLiteral("-log"), QStringLiteral("run.log")});
    EXPECT_EQ(run.ExitCode, 1);
    const QString error = QStringLiteral("Error comparing ITEMS and %1: \r\n%2").arg(target, c.Problem);
    EXPECT_EQ(run.Err, QString(error).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + '\n');
    EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
              QStringLiteral("Data comparison started at <time>.\r\n\r\n") + error +
                  QStringLiteral("\r\n\r\nData comparison completed at <time> with 1 errors.\r\n"));
    // ID, PRICE and STAMP are still mapped and could be synchronized; the untouched rows show that
    // the pair is given up as a whole.
    EXPECT_EQ(TargetTable(), kTargetRows);
  }
}

TEST_F(ConsoleRunTest, AnInterruptedRunKeepsOnlyWholeBlocksAndFails) {
  // 20000 rows make 20 blocks of 1000. That leaves time between the first stored block and the
  // last for the signal to arrive.
  DB2_REQUIRE_STANDIN_ENV();
  // Enough source-only rows for many blocks of 1000 statements; the target starts empty.
  const int rows = 20000;
  // The recursive query makes the rows inside SQLite, numbered from 1 up to the limit, which
  // spares the test a script of 20000 INSERT statements.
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
    // Just the CREATE statement is passed, so the count of rows in the target is the number of
    // rows this run has stored.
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
    // The count is read over the test's own connection, which does not see rows of a transaction
    // that is still open, so more than zero means that a block was committed. If the query answers
    // no row, value(0) is a null string and counts as 0, which means not yet.
    const auto due = [&] {
      return c.DuringSynchronization ? TargetRows(count).value(0).toInt() > 0 : QFile::exists(logFile);
    };
    QElapsedTimer waited;
    waited.start();
    // waitForFinished(20) serves as a pause of 20 milliseconds that also notices the end of the
    // program. The loop ends when the moment has come, when the program is gone or after five
    // minutes.
    while (process.state() != QProcess::NotRunning && !due() && waited.elapsed() < 300000)
      process.waitForFinished(20);
    // This has to stop the test and not merely record a failure: processId() is 0 for a process
    // that is not running, and kill(0, ...) would send the signal to the test's own process group.
    ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before the signal";
    ::kill(static_cast<pid_t>(process.processId()), c.Signal);
    const TProgramRun run = WaitForProgram(process);
    // The run stops between two rows, rolls the open block back and says so.
    const QString interrupted = QStringLiteral("The run was interrupted by %1")
                                    .arg(QLatin1String(c.Signal == SIGINT ? "SIGINT" : "SIGTERM"));
    EXPECT_EQ(run.ExitCode, 1);
    // Other messages may come first, so the end of the output is compared: the interruption is the
    // last thing reported.
    EXPECT_TRUE(run.Err.endsWith(interrupted + u'\n')) << run.Err.toStdString();
    const int stored = TargetRows(count).value(0).toInt();
    const QString log = ReadText(logFile);
    if (c.DuringSynchronization) {
      EXPECT_GT(stored, 0);
      // Fewer rows than the source has shows that the signal cut the run short; a run that had
      // already finished would store 20000.
      EXPECT_LT(stored, rows);
      // Rows are stored in blocks of 1000, so 3000 is a possible count and 3417 is not: the
      // remainder 417 would mean that part of the open block was kept.
      EXPECT_EQ(stored % 1000, 0) << stored << " rows stored: a block was cut";
      EXPECT_TRUE(log.contains(QStringLiteral("Synchronization error:\r\n    ") + interrupted))
          << log.toStdString();
    } else {
      EXPECT_EQ(stored, 0);
      // During the comparison no synchronization has begun, so the word must not occur in the log,
      // neither as a start line nor in an error heading.
      EXPECT_FALSE(log.contains(QLatin1String("Synchronization"))) << log.toStdString();
    }
    // The database objects of this round go before the next round's.
    TearDown();
    // The source file is removed after TearDown has run for this round. The framework calls
    // TearDown once more after the last round, so it has to stand being called repeatedly.
    QFile::remove(file);
    // The round that interrupts the comparison takes the existence of the log as its sign to send
    // the signal; a log from the round before would trigger it at once.
    QFile::remove(logFile);
  }
}

TEST_F(ConsoleRunTest, ALogTheDiskRefusesFailsTheRun) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  // On Linux /dev/full can be opened for writing, but writes to it fail as on a full disk. The
  // failure therefore comes from storing the text and not from opening the file.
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
  // A log created before the check of the project would stay behind as an empty file, or replace a
  // useful one from an earlier run.
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
}

TEST_F(ConsoleRunTest, HelpIncompleteConsoleOptionsAndTheWizardRunNothing) {
  const TProgramRun help = RunProgram({QStringLiteral("-help")});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage"))) << help.Out.toStdString();
  // It says what this build does, not that a wizard opens, and what the exit statuses mean.
  EXPECT_FALSE(help.Out.contains(QLatin1String("the wizard opens"))) << help.Out.toStdString();
  EXPECT_TRUE(help.Out.contains(QLatin1String("the wizard is not part of it"))) << help.Out.toStdString();
  // The line start and the spaces around each digit are part of the text searched for, so a 0, 1
  // or 2 elsewhere in the help does not count.
  for (const char* status : {"Exit status:", "\n  0  ", "\n  1  ", "\n  2  "})
    EXPECT_TRUE(help.Out.contains(QLatin1String(status))) << status;
  // A console run needs a script file or -sync_db: nothing runs.
  const TProgramRun incomplete = RunProgram({QStringLiteral("p.db2pcp"), QStringLiteral("-console")});
  EXPECT_NE(incomplete.ExitCode, 0);
  EXPECT_TRUE(incomplete.Err.startsWith(QStringLiteral("Usage"))) << incomplete.Err.toStdString();
  EXPECT_EQ(incomplete.Out, QString());
  // Without -console the wizard would open; this build has none.
  const TProgramRun wizard = RunProgram({QStringLiteral("p.db2pcp")});
  // Status 2 stands for a command line that cannot be run, as with an unknown option, and differs
  // from the 1 of a run that failed.
  EXPECT_EQ(wizard.ExitCode, 2);
  EXPECT_TRUE(wizard.Err.startsWith(QStringLiteral("The wizard is not part of this build.")))
      << wizard.Err.toStdString();
}

TEST_F(ConsoleRunTest, AnOptionTheProgramDoesNotKnowRunsNothing) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  // Each would leave the target untouched and end with success if it were dropped.
  for (const QStringList& wrong : {QStringList{"-sync-db"}, QStringList{"--sync_db"},
                                   QStringList{"-sync_db", "-frobnicate"}, QStringList{"-SYNC_DB"}}) {
    SCOPED_TRACE(wrong.join(u' ').toStdString());
    // Without the wrong option this command line is complete and would run, because it names a
    // script. The refusal can therefore come only from the option under test.
    const TProgramRun run =
        RunProgram(QStringList{project, QStringLiteral("-console"), QStringLiteral("-sync_script"),
                               QStringLiteral("out.sql"), QStringLiteral("-log"), QStringLiteral("run.log")} +
                   wrong);
    EXPECT_EQ(run.ExitCode, 2);
    // The unknown option is the last element of each case; in the third one the valid "-sync_db"
    // comes before it and must not be the one reported.
    EXPECT_TRUE(run.Err.startsWith(QStringLiteral("Unknown option %1\n\nUsage").arg(wrong.last())))
        << run.Err.toStdString();
    EXPECT_EQ(run.Out, QString());
    // Options are checked before any output is opened, so neither file may exist even though both
    // were named.
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("out.sql"))));
  }
  EXPECT_EQ(TargetTable(), kTargetRows);
}

TEST_F(ConsoleRunTest, ASideThatCannotConnectFailsTheRunBeforeAnyLog) {
  DB2_REQUIRE_STANDIN_ENV();
  // The SQLite source serves only to build the pair's column mappings. The project declares a
  // PostgreSQL server on loopback port 1 as its source, and that is where the program tries to
  // connect.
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
  // Connection errors often quote the parameters they were given; the password must not be among
  // them, neither on a terminal nor in a job's output.
  EXPECT_FALSE(run.Err.contains(secret));
  // The sides are connected before the log is opened, so a failed connection is reported on
  // standard error alone.
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
  EXPECT_EQ(TargetTable(), kTargetRows);
}

TEST_F(ConsoleRunTest, AServerThatAcceptsAndNeverAnswersFailsTheConnectAtTheTimeOut) {
  // The kernel completes every connection to a listening socket; nothing ever answers on them.
  QTcpServer listener;
  // No port is given, so the system picks a free one; it is read back below for the projects and
  // the ODBC data source. The test does not accept the connections or answer on them.
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
  const QString port = QString::number(listener.serverPort());
  const QString target =
      QStringLiteral("login=\"u\" password=\"%1\" database=\"DB2SAMPLE\"").arg(ScrambleText("p"));
  const QString server = QStringLiteral("host=\"127.0.0.1\" port=\"%1\" login=\"u\" password=\"%2\" ")
                             .arg(port, ScrambleText(QStringLiteral("p")));
  // The DB2 side reaches the listener through an ODBC data source of its own.
  DB2StandInConfigDir();
  const QString odbc = WriteFile(
      QStringLiteral("odbc.ini"),
      QStringLiteral("[DB2HANG]\nDriver=db2pcp DB2 stand-in\nServername=127.0.0.1\nPort=%1\nDatabase=x\n")
          .arg(port));
  FEnvironment.insert(QStringLiteral("ODBCINI"), odbc);
  // An empty file is an empty SQLite database: the source side of the DB2 case connects.
  WriteFile(QStringLiteral("source.db"), QString());
  struct TCase {
    QString Side, Kind, Source, Target;
  };
  // Two seconds keep the four cases short and differ clearly from the default, so a setting that
  // was ignored would be noticed.
  const QString timeout = QStringLiteral(" connect_timeout=\"2\"");
  // Three cases hang on the source with a different client library each, the fourth on the target
  // through ODBC. The source is connected first, so the fourth needs one that works, or the target
  // would not be reached.
  for (const TCase& c : {
           TCase{"source", "PostgreSQL", server + "database=\"x\"" + timeout, target},
           TCase{"source", "MySQL", server + "database=\"x\"" + timeout, target},
           TCase{"source", "Firebird", server + "database=\"/tmp/x.fdb\"" + timeout, target},
           TCase{"target", "SQLite", QStringLiteral("database=\"%1\"").arg(PathOf("source.db")),
                 QStringLiteral("login=\"u\" password=\"%1\" database=\"DB2HANG\"").arg(ScrambleText("p")) +
                     timeout},
       }) {
    SCOPED_TRACE(c.Kind.toStdString());
    const QString project =
        WriteFile(QStringLiteral("p.db2pcp"), ConnectionsProject(c.Kind, c.Source, c.Target));
    QProcess process;
    // StartProgram is used directly because RunProgram would wait up to ten minutes, far longer
    // than the limit this test is about.
    StartProgram(process, {project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                           QStringLiteral("-log"), QStringLiteral("run.log")});
    // Well inside the default of 30 seconds: the project's time-out is the one that ends the wait.
    if (!process.waitForFinished(20000)) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the program still waits for the server";
      // The output of a killed run says nothing about the time-out, so the remaining checks are
      // left out and the next case goes on.
      continue;
    }
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1);
    // The side is part of the message, so a failure of the wrong side, such as the SQLite source
    // of the last case, is not taken for the expected one.
    EXPECT_TRUE(err.startsWith(QStringLiteral("Failed to establish connection to %1 database: ").arg(c.Side)))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
  }
}

TEST_F(ConsoleRunTest, AFailureAfterTheLogIsOpenReachesTheLog) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  // The folder in the script's path does not exist. This is found out only when the
  // synchronization starts and creates the script, by which time the log is open.
  const TProgramRun run = RunProgram(
      {project, QStringLiteral("-console"), QStringLiteral("-sync_db"), QStringLiteral("-sync_script"),
       QStringLiteral("no/such/folder/out.sql"), QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  const QString error = QStringLiteral("Cannot create the synchronization script no/such/folder/out.sql: ");
  EXPECT_TRUE(run.Err.startsWith(error)) << run.Err.toStdString();
  const QString log = ReadText(PathOf(QStringLiteral("run.log")));
  // In the log the message stands under a heading and is indented by four spaces; on standard
  // error it comes without either.
  EXPECT_TRUE(log.contains(QStringLiteral("Synchronization error:\r\n    ") + error)) << log.toStdString();
  // The script is created before the first statement goes to the target, so a run that cannot
  // write its script changes nothing even with -sync_db.
  EXPECT_EQ(TargetTable(), kTargetRows);
}

TEST_F(ConsoleRunTest, OutputsThatWouldOverwriteTheProjectOrEachOtherAreRefused) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  const QString saved = ReadText(project);
  // A symbolic link gives the project a second name in the same folder, which a comparison of the
  // path texts alone would not recognize.
  ASSERT_TRUE(QFile::link(project, PathOf(QStringLiteral("link.db2pcp"))));
  const QStringList base = {project, QStringLiteral("-console"), QStringLiteral("-sync_db")};
  struct TCase {
    QStringList Arguments;
    QString Error;
  };
  // The cases name one file in different ways: by relative name, with a leading "./", through the
  // link, and by giving the same new name to both outputs. In the last case the file does not
  // exist yet, so the names have to be compared without it.
  for (const TCase& c : {
           TCase{{"-log", "p.db2pcp"}, "The log file p.db2pcp is the project file "},
           TCase{{"-sync_script", "./p.db2pcp"},
                 "The synchronization script ./p.db2pcp is the project file "},
           TCase{{"-log", "link.db2pcp"}, "The log file link.db2pcp is the project file "},
           TCase{{"-log", "out.sql", "-sync_script", "out.sql"},
                 "The log file out.sql is the synchronization script out.sql: nothing was written"},
       }) {
    SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
    const TProgramRun run = RunProgram(base + c.Arguments);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.startsWith(c.Error)) << run.Err.toStdString();
    // The project is compared with its saved text after each case, because opening it for writing
    // would already have emptied it.
    EXPECT_EQ(ReadText(project), saved);
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("out.sql"))));
  }
  // The project's own log file name is checked as well.
  ASSERT_TRUE(
      EditProject(project, QStringLiteral("write_sync_into_database=\"true\""),
                  QStringLiteral("write_sync_into_database=\"true\" log_file_name=\"%1\"").arg(project)));
  // The edited text is the new reference; comparing with the earlier one would fail although the
  // program wrote nothing.
  const QString edited = ReadText(project);
  const TProgramRun run = RunProgram(base);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.startsWith(QStringLiteral("The log file %1 is the project file ").arg(project)))
      << run.Err.toStdString();
  EXPECT_EQ(ReadText(project), edited);
  EXPECT_EQ(TargetTable(), kTargetRows);
}

TEST_F(ConsoleRunTest, AProjectThatDeclaresEntitiesIsRefusedBeforeItIsParsed) {
  // Each entity expands the one before it ten times over.
  QString entities = QStringLiteral("<!ENTITY e0 \"0123456789\">");
  for (int i = 1; i < 6; ++i)
    entities +=
        QStringLiteral("<!ENTITY e%1 \"%2\">").arg(i).arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10));
  const QString project =
      WriteFile(QStringLiteral("p.db2pcp"),
                QStringLiteral("<!DOCTYPE pellacor_project [%1]>\r\n").arg(entities) +
                    ConnectionsProject(QStringLiteral("SQLite"), QStringLiteral("database=\"s.db\""),
                                       QStringLiteral("database=\"DB2SAMPLE\""))
                        .replace(QStringLiteral("<data_comparison_pairs/>"),
                                 QStringLiteral("<before_transfer_script>&e5;</before_transfer_script>")));
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 1);
  // The whole of standard error is compared, so no expanded text and no second message of the
  // parser may follow.
  EXPECT_EQ(run.Err, QStringLiteral("Invalid project file \"%1\": its document type declares entities "
                                    "(<!ENTITY>), which project files do not use\n")
                         .arg(project));
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
}

TEST_F(ConsoleRunTest, AStoredPasswordThatDoesNotDecodeIsAnErrorNamingTheFileAndTheSide) {
  // A password in its proper stored form, used for the target of the second case so that the
  // source is the side at fault there.
  const QString good = QStringLiteral("password=\"%1\"").arg(ScrambleText(QStringLiteral("secret")));
  struct TCase {
    QString Source, Target, Side;
  };
  // Plain text, a scrambled text cut short, and one that decodes to bytes that are not UTF-8.
  for (const TCase& c : {
           // The password is checked while the project is read, before any connection. The other
           // attributes therefore need not lead to a server, and the tunnel, host or database
           // names are of no account.
           TCase{"database=\"s.db\"", "database=\"DB2SAMPLE\" password=\"secret\"", "target connection's"},
           TCase{"host=\"h\" password=\"" + ScrambleText("secret").chopped(1) + "\"", good,
                 "source connection's"},
           TCase{"database=\"s.db\"", "database=\"DB2SAMPLE\" password=\"6%A8\"", "target connection's"},
       }) {
    SCOPED_TRACE(c.Target.toStdString());
    const QString project = WriteFile(QStringLiteral("p.db2pcp"),
                                      ConnectionsProject(QStringLiteral("PostgreSQL"), c.Source, c.Target));
    const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                        QStringLiteral("-log"), QStringLiteral("run.log")});
    EXPECT_EQ(run.ExitCode, 1);
    // The message names the file, the side and the attribute but does not repeat the stored value,
    // and the exact comparison keeps it that way.
    EXPECT_EQ(run.Err,
              QStringLiteral("Invalid project file \"%1\": the %2 \"password\" is not stored scrambled as "
                             "the program stores it, so it cannot be read\n")
                  .arg(project, c.Side));
  }
}

TEST_F(ConsoleRunTest, ATargetThatRefusesTheLoginFailsTheRunWithoutShowingThePassword) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString secret = QStringLiteral("no-Such-Secret-42");
  const QString sqliteProject = WriteSQLiteProject();
  {
    // The password is changed through the storage classes and not by replacing text, so the value
    // is written with the escaping XML needs. The block ends the life of the loaded tree before
    // the program reads the file.
    TXMLRestorer restorer;
    restorer.LoadFromFile(sqliteProject);
    // The chain below follows child nodes without checks, so a project that did not load has to
    // end the test here.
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
  // The source is a valid SQLite file and connects, so the message has to speak of the target. The
  // password must not appear in it, since the server's own error text is passed on.
  EXPECT_TRUE(target.Err.startsWith(QStringLiteral("Failed to establish connection to target database: ")))
      << target.Err.toStdString();
  EXPECT_FALSE(target.Err.contains(secret)) << target.Err.toStdString();
  EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("run.log"))));
}

TEST_F(ConsoleRunTest, PostgreSQLSourceConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  // The same rows as in the SQLite source, but in real NUMERIC and TIMESTAMP columns, so the
  // values reach the comparison as typed data and must come out equal to the target's. The text is
  // decoded as UTF-8 because of the umlauts.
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
  // The project holds the test server's own options, so the program connects to the database in
  // which the source table was just created.
  const QString project = WriteProject(source, FTarget, QStringLiteral("PostgreSQL"), PgSourceOptions());
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-log"), QStringLiteral("run.log")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
            SynchronizedLog(source->GetQualifiedName(), FTarget->GetQualifiedName()));
  EXPECT_EQ(TargetTable(), kSourceRows);
}

// MariaDB and Firebird source tables of kinds once read wrongly (see SourceKindCases.h): a
// system-versioned table with binary keys and BIT(64), a table named like another but for case,
// and a Firebird table with a CHAR key holding a tab, a scaled computed column and NONE text.
TEST_F(ConsoleRunTest, MariaDBSourceOfVersionedBinaryKeysAndBit64Converges) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  const TSourceKindCase c = VersionedBinaryBitsCase();
  // The case brings its own statements, target, query and expected rows. A source that could not
  // be opened arrives as null and is reported by ConvergeByConsole.
  ConvergeByConsole(OpenMySource(c.SourceStatements, c.DropAtEnd, c.SourceTable), QStringLiteral("MySQL"), c);
}

TEST_F(ConsoleRunTest, MariaDBSourceNamedLikeAnotherButForCaseConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  MY_REQUIRE_SERVER();
  const TSourceKindCase c = MixedCaseNameCase();
  ConvergeByConsole(OpenMySource(c.SourceStatements, c.DropAtEnd, c.SourceTable), QStringLiteral("MySQL"), c);
}

TEST_F(ConsoleRunTest, FirebirdSourceOfCharKeysScaledColumnsAndNoneTextConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  FB_REQUIRE_SERVER();
  const TSourceKindCase c = FirebirdCharScaledNoneCase();
  // Firebird takes two steps: the table is created and filled over one connection, then opened
  // again with the client encoding of the case. The project is made from the second connection, so
  // the program reads with that encoding too.
  ASSERT_TRUE(OpenFbSource(c.SourceStatements, c.SourceTable));
  ConvergeByConsole(ReconnectFbSource(c.ClientEncoding, c.SourceTable), QStringLiteral("Firebird"), c);
}

}  // namespace

namespace {

// A table keyed by a binary string, with a column DB2 makes the values of (a row-change timestamp):
// the run compares and singles out rows by the key as a binary string (DB2 compares no BLOB),
// writes no value into the generated column, and a second run leaves the target as it is.
TEST_F(ConsoleRunTest, ATableKeyedByABinaryStringConverges) {
  DB2_REQUIRE_STANDIN_ENV();
  // The key X'0AFF' is equal on both sides, X'00' has another name in the target, and X'7F80'
  // exists only here. With X'01' in the target this asks for an update, an insert and a delete,
  // each found by a binary key.
  TMetaFieldContainer* source = OpenSQLiteSource(
      QStringLiteral("CREATE TABLE BITS (CODE BLOB PRIMARY KEY, NAME TEXT, CHANGED TEXT);"
                     "INSERT INTO BITS VALUES (X'0AFF', 'same', '2020-01-01 00:00:00');"
                     "INSERT INTO BITS VALUES (X'00', 'new name', '2020-01-01 00:00:00');"
                     "INSERT INTO BITS VALUES (X'7F80', 'only in the source', '2020-01-01 00:00:00');"),
      QStringLiteral("BITS"));
  // The stand-in's DB2 types live in its public schema, outside the scratch schema's path.
  FTarget = OpenDB2Target(
      {QStringLiteral(
           "CREATE TABLE \"BITS\" (\"CODE\" public.VARBINARY NOT NULL PRIMARY KEY, \"NAME\" VARCHAR(40),"
           " \"CHANGED\" TIMESTAMP(6) NOT NULL)"),
       QStringLiteral("CREATE TRIGGER \"BITS_GENERATED\" BEFORE INSERT OR UPDATE ON \"BITS\" FOR EACH ROW"
                      " EXECUTE FUNCTION public.db2_generate_row_values()"),
       QStringLiteral("DELETE FROM public.db2_column_options WHERE tabschema = current_schema()"),
       QStringLiteral("INSERT INTO public.db2_column_options"
                      " VALUES (current_schema(), 'BITS', 'CHANGED', 'ROW CHANGE TIMESTAMP')"),
       QStringLiteral(
           "INSERT INTO \"BITS\" (\"CODE\", \"NAME\") VALUES (X'0AFF', 'same'), (X'00', 'old name'),"
           " (X'01', 'only in the target')")},
      QStringLiteral("BITS"));
  ASSERT_TRUE(source && FTarget);
  const QString file = source->GetDatabase()->GetConnectionOptions()->GetDatabase();
  const QString project =
      WriteProject(source, FTarget, QStringLiteral("SQLite"), {{QStringLiteral("database"), file}});
  // The rows stand in byte order of the key, 00 before 0a before 7f, as the query sorts them.
  const QStringList expected = {"00|new name", "0aff|same", "7f80|only in the source"};
  // The key is shown in hexadecimal because its bytes are not text. CHANGED is left out, since the
  // target makes its values itself and they differ from run to run.
  const auto targetRows = [this] {
    return TargetRows(
        QStringLiteral("SELECT concat_ws('|', encode(\"CODE\", 'hex'), \"NAME\") FROM "
                       "\"CMP_PAIRS\".\"BITS\" ORDER BY \"CODE\""));
  };
  // The source says 2020 for CHANGED while the target has the time of the change, so the two
  // columns do not agree even after the first run. If the column took part in the comparison, the
  // second run would find updates to make.
  for (int run = 1; run <= 2; ++run) {
    const TProgramRun result = RunProgram({project, QStringLiteral("-sync_script"), QStringLiteral("out.sql"),
                                           QStringLiteral("-sync_db"), QStringLiteral("-console")});
    EXPECT_EQ(result.ExitCode, 0) << "run " << run << ": " << result.Err.toStdString();
    EXPECT_EQ(targetRows(), expected) << "run " << run;
    const QString script = ReadText(PathOf(QStringLiteral("out.sql")));
    // The column name is searched with its quotes, as an identifier in a statement. "BLOB" would
    // show that the key was written as a large object, which cannot stand in a comparison.
    EXPECT_FALSE(script.contains(QStringLiteral("BLOB")) || script.contains(QStringLiteral("\"CHANGED\"")))
        << script.toStdString();
    // X'01' is the row that only the target has, so its key must appear in the condition of the
    // first script. After that run nothing is left to do, and the second script holds no statement
    // that changes rows.
    if (run == 1)
      EXPECT_TRUE(script.contains(QStringLiteral("WHERE (\"CODE\" = X'01')"))) << script.toStdString();
    else
      EXPECT_FALSE(script.contains(QStringLiteral("UPDATE")) || script.contains(QStringLiteral("INSERT")) ||
                   script.contains(QStringLiteral("DELETE")))
          << script.toStdString();
  }
}

// Sources whose tables the comparison once read wrongly or not at all: an inheritance parent whose
// children hold rows of their own, a table with a stored generated column, SQLite tables with a
// column named check or a generated column. Each converges on the target.
class ConsoleRunOddSourcesTest : public ConsoleRunTest {
 protected:
  void ExpectConverges(TMetaFieldContainer* source, const QString& kind,
                       const QList<QPair<QString, QString>>& sourceOptions) {
    // Whatever the source looks like, the target is the same as in the other runs, so the same log
    // and the same four rows are expected from each odd source.
    FTarget = OpenDB2Target(kTarget, QStringLiteral("ITEMS"));
    ASSERT_TRUE(source && FTarget);
    const QString project = WriteProject(source, FTarget, kind, sourceOptions);
    const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                        QStringLiteral("-log"), QStringLiteral("run.log")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(LogShape(ReadText(PathOf(QStringLiteral("run.log")))),
              SynchronizedLog(source->GetQualifiedName(), FTarget->GetQualifiedName()));
    EXPECT_EQ(TargetTable(), kSourceRows);
  }
  // The SQLite source of the other runs with its column list's end replaced and its rows inserted
  // into the named columns.
  void ExpectSQLiteConverges(const QString& columnsEnd, const QString& newColumnsEnd,
                             const QString& insertColumns) {
    // QString::replace does nothing when the text is not found, so columnsEnd must be spelled as
    // in kSQLiteSource. The inserts have to name their columns because the table now has more of
    // them, or a generated one, and a plain VALUES list would no longer fit.
    const QString script = QString::fromUtf8(kSQLiteSource)
                               .replace(columnsEnd, newColumnsEnd)
                               .replace(QStringLiteral("INSERT INTO ITEMS VALUES"),
                                        QStringLiteral("INSERT INTO ITEMS (%1) VALUES").arg(insertColumns));
    TMetaFieldContainer* source = OpenSQLiteSource(script, QStringLiteral("ITEMS"));
    ASSERT_NE(source, nullptr);
    ExpectConverges(
        source, QStringLiteral("SQLite"),
        {{QStringLiteral("database"), source->GetDatabase()->GetConnectionOptions()->GetDatabase()}});
  }
};

TEST_F(ConsoleRunOddSourcesTest, PostgreSQLInheritanceParentWithAGeneratedColumn) {
  DB2_REQUIRE_STANDIN_ENV();
  PG_REQUIRE_SERVER();
  // The price goes into BASE and PRICE is computed from it, so PRICE has to be read as an ordinary
  // column although it cannot be inserted. BASE has no namesake in the target and stays unmapped.
  TMetaFieldContainer* source = OpenPgSource(
      QString::fromUtf8(
          "CREATE TABLE \"ITEMS\" (\"ID\" INTEGER PRIMARY KEY, \"NAME\" VARCHAR(40), \"BASE\" NUMERIC(31,2),"
          " \"PRICE\" NUMERIC(31,2) GENERATED ALWAYS AS (\"BASE\") STORED, \"STAMP\" TIMESTAMP(6));"
          "CREATE TABLE \"MORE_ITEMS\" (\"NOTE\" TEXT) INHERITS (\"ITEMS\");"
          "INSERT INTO \"ITEMS\" (\"ID\", \"NAME\", \"BASE\", \"STAMP\") VALUES"
          " (1, 'same', 1.50, '2024-01-01 00:00:00.000001'),"
          " (2, 'neu, Grüße', 2.25, '2024-02-29 13:14:15.123456'),"
          " (3, 'it''s new', 12345678901234567890123456789.01, '1999-12-31 23:59:59.999999'),"
          " (4, NULL, NULL, NULL);"
          // A child's rows are the child's: one of them even has the key of a parent's row.
          "INSERT INTO \"MORE_ITEMS\" (\"ID\", \"NAME\", \"NOTE\") VALUES (5, 'child', 'x'), (9, 'child', "
          "'y'),"
          " (1, 'child', 'z');"),
      QStringLiteral("ITEMS"));
  // If the child's rows were read with the parent's, the target would end up with rows 5 and 9,
  // and the key 1 would occur twice in the source. The expected result is the parent's four rows.
  ExpectConverges(source, QStringLiteral("PostgreSQL"), PgSourceOptions());
}

TEST_F(ConsoleRunOddSourcesTest, SQLiteTableWithAColumnNamedCheck) {
  DB2_REQUIRE_STANDIN_ENV();
  // The quoted column name and the table constraint use the same word, so the column list has to
  // be read with regard to the quotes. The extra column has a default and is not inserted, and
  // without a namesake in the target it is not mapped.
  ExpectSQLiteConverges(QStringLiteral("STAMP TEXT);"),
                        QStringLiteral("STAMP TEXT, `check` INT DEFAULT 1, CHECK (`check` > 0));"),
                        QStringLiteral("ID, NAME, PRICE, STAMP"));
}

TEST_F(ConsoleRunOddSourcesTest, SQLiteTableWithAGeneratedColumn) {
  DB2_REQUIRE_STANDIN_ENV();
  // The third value of each row goes into BASE and comes back as PRICE, which now stands last in
  // the table. The mapping by name still finds it, and the rows must equal those of the plain
  // source.
  ExpectSQLiteConverges(
      QStringLiteral("PRICE TEXT, STAMP TEXT);"),
      QStringLiteral("BASE TEXT, STAMP TEXT, PRICE TEXT GENERATED ALWAYS AS (BASE) VIRTUAL);"),
      QStringLiteral("ID, NAME, BASE, STAMP"));
}

// The threshold of differences kept in memory from the command line: 0 keeps all of them in the
// temporary file and the run synchronizes as before; a value that is no number runs nothing.
TEST_F(ConsoleRunTest, TheDiskStorageThresholdOptionKeepsTheDifferencesInAFile) {
  DB2_REQUIRE_STANDIN_ENV();
  const QString project = WriteSQLiteProject();
  ASSERT_FALSE(project.isEmpty());
  // "-sync_db" is given as well, so a run that ignored the bad value would change the target and
  // fail the check of its rows below.
  const TProgramRun refused = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                          QStringLiteral("-disk_storage_threshold"), QStringLiteral("many")});
  EXPECT_EQ(refused.ExitCode, 2);
  EXPECT_TRUE(refused.Err.contains(QStringLiteral("The value of -disk_storage_threshold must be a number")))
      << refused.Err.toStdString();
  EXPECT_EQ(TargetTable(), kTargetRows);
  // "-dst" is the short form of the option. No log or script is named: with -sync_db a console run
  // is complete without them.
  const TProgramRun run = RunProgram({project, QStringLiteral("-console"), QStringLiteral("-sync_db"),
                                      QStringLiteral("-dst"), QStringLiteral("0")});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(TargetTable(), kSourceRows);
}

}  // namespace
