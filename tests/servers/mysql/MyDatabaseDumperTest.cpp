// The mariadb-dump wrapper: its options, the argument vector per export mode (the password never
// among them; an owner-only option file carries it while the program runs), the address through
// an SSH tunnel, and real runs against the test server: a dump restores into an empty database
// with equal tables, no process command line shows the password while the dump runs, and a
// failing dump's message and exit status reach the caller.

#include "MyServerFixture.h"

#include "MyDatabaseDumper.h"
#include "ProcessListWatch.h"
#include "StringProcs.h"
#include "uMySQLConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Checks the dump wrapper in two stages: first the arguments it builds and the settings it
// derives, with no server, then whole runs against one. Each test that builds arguments or runs a
// dump gets its dumper here; the dumper works from the caller's settings through a pointer, so
// they must outlive it, and a later change to them counts for the next run. Options, export mode
// and object names are set before the arguments are asked for. In a real run a process list watch
// collects the program's messages and looks for the password, and the dump is then judged by the
// written file or by restoring it.
std::unique_ptr<TMySQLDatabaseDumper> MakeDumper(TDumperConnectionSettings* settings) {
  auto dumper = std::make_unique<TMySQLDatabaseDumper>();
  dumper->Initialize();
  dumper->SetConnectionSettings(settings);
  return dumper;
}

TEST(MyDatabaseDumperArgumentsTest, OptionsTable) {
  TMySQLDumpOptions options;
  TDumpOptionsCollection* list = options.GetOptions();
  // An assertion, since the lookups below go up to index 62. The checked entries follow one rule,
  // OptionID = 401 + index: index 0 gives 401, index 51 gives 452 and index 62 gives 463. The
  // tests below address options by index, so an entry inserted in the middle would shift them.
  ASSERT_EQ(list->GetCount(), 63);
  EXPECT_EQ(list->GetItem(0)->OptionID, 401);
  EXPECT_EQ(list->GetItem(0)->Description, QStringLiteral("Dump all the tablespaces."));
  EXPECT_EQ(list->GetItem(62)->OptionID, 463);
  EXPECT_EQ(list->GetItem(62)->Name, QStringLiteral("xml"));
  EXPECT_EQ(list->GetItem(32)->Name, QStringLiteral("max_allowed_packet"));
  EXPECT_EQ(list->GetItem(32)->Description, QStringLiteral("."));
  EXPECT_EQ(list->GetItem(41)->Name, QStringLiteral("protocol"));
  EXPECT_EQ(list->GetItem(41)->ValueChoices, QStringLiteral("tcp;socket;pipe;memory"));
  EXPECT_EQ(list->GetItem(51)->OptionID, 452);
  EXPECT_EQ(list->GetItem(51)->Name, QStringLiteral("ssl"));
  EXPECT_EQ(list->GetItem(61)->Description, QStringLiteral("Dump only selected records; QUOTES mandatory!."));
}

TEST(MyDatabaseDumperArgumentsTest, ArgumentsByExportMode) {
  // The space in the password matters further down: the option file has to carry it inside quotes.
  TDumperConnectionSettings settings{QStringLiteral("db.example"), 3307, QStringLiteral("dba"),
                                     QStringLiteral("s3cret pw")};
  auto dumper = MakeDumper(&settings);
  TCustomDumpOptions* options = dumper->GetOptions();
  options->DatabaseNames = {QStringLiteral("d")};
  options->TableNames = {QStringLiteral("a"), QStringLiteral("b")};
  options->ExcludedTableNames = {QStringLiteral("c")};
  // A switch such as this one takes Enabled and Checked, and comes out as a bare name; an option
  // with a value, such as where, takes Enabled and Value, and comes out as name=value.
  options->GetOptions()->GetItem(48)->Enabled = true;  // single-transaction
  options->GetOptions()->GetItem(48)->Checked = true;
  options->GetOptions()->GetItem(61)->Enabled = true;  // where
  options->GetOptions()->GetItem(61)->Value = QStringLiteral("id > 5 AND name = 'x y'");
  options->ExportMode = emTables;
  // The where condition stays one list element without shell quotes, because the arguments are
  // compared as a vector and not as a command line. The excluded table c is qualified with the
  // database, giving d.c. The "--" ends the options, so what follows can only be the database and
  // its tables.
  EXPECT_EQ(
      dumper->GetArgumentList(),
      (QStringList{"--host=db.example", "--port=3307", "--user=dba", "--verbose", "--single-transaction",
                   "--where=id > 5 AND name = 'x y'", "--ignore-table=d.c", "--", "d", "a", "b"}));
  options->ExportMode = emDatabase;
  options->OutputFileName = QStringLiteral("/tmp/my dump.sql");
  // The first six arguments (host, port, user, verbose, single-transaction, where) are skipped as
  // unchanged. The tables a and b are still set, yet this mode leaves them out, and the output
  // file now adds --result-file.
  EXPECT_EQ(dumper->GetArgumentList().mid(6),
            (QStringList{"--ignore-table=d.c", "--result-file=/tmp/my dump.sql", "--", "d"}));
  options->ExportMode = emMultipleDatabases;
  options->DatabaseNames = {QStringLiteral("d"), QStringLiteral("e")};
  // Several databases need --databases: without it the dump program would take d as the database
  // and e as a table in it.
  EXPECT_EQ(dumper->GetObjectArguments(), (QStringList{"--databases", "--", "d", "e"}));
  options->ExportMode = emSchemas;
  // This mode has no arguments for the dump program, so it is refused with an exception that names
  // both its number, 2, and its title.
  try {
    dumper->GetObjectArguments();
    ADD_FAILURE() << "Schemas mode was accepted";
  } catch (const E_DD_InvalidExportMode& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid export mode 2 - \"Schemas\"."));
  }
  options->ExportMode = emTables;
  // The searched part stops before the space in the password, so quoting the whole password on the
  // command line would not hide it from this check.
  EXPECT_FALSE(dumper->GetCommandLine().contains(QLatin1String("s3cret")));
  EXPECT_EQ(dumper->GetFileFilter(), QStringLiteral("Plain text files (*.sql; *.txt)|*.sql;*txt|All files (*.*)|*.*"));

  // While a run is prepared the option file comes first; only the owner can read it, and it is
  // gone afterwards.
  options->ExportMode = emDatabase;
  dumper->BeforeRun();
  // The client programs accept --defaults-extra-file only as the very first argument, so its
  // position is checked and not just its presence.
  const QString first = dumper->GetArgumentList().first();
  ASSERT_TRUE(first.startsWith(QLatin1String("--defaults-extra-file="))) << first.toStdString();
  // Takes everything after the first "=", so a path that itself contains "=" stays whole.
  const QString file = first.section(u'=', 1);
  EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  QFile content(file);
  ASSERT_TRUE(content.open(QIODevice::ReadOnly));
  // The bytes are compared exactly: the group the client programs read, the value in double quotes
  // and a closing line break.
  EXPECT_EQ(content.readAll(), QByteArray("[client]\npassword=\"s3cret pw\"\n"));
  dumper->AfterRun();
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(MyDatabaseDumperArgumentsTest, ThroughSSHTunnelTheLocalEnd) {
  TMyConnectionOptions options;
  options.SetHost(QStringLiteral("db.internal"));
  options.SetPort(3306);
  options.SetLogin(QStringLiteral("dba"));
  options.GetSSHOptions()->SetSecure(true);
  TOwned<TMyConnection> connection = MakeOwned<TMyConnection>();
  // The connection is not opened; it only supplies the port of the tunnel's local end, which
  // differs from the 3306 in the options so that the check shows which of the two was taken.
  connection->SetPort(40123);
  TDumperConnectionSettings settings;
  settings.Assign(&options, connection.get());
  EXPECT_EQ(settings.Host, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(settings.Port, 40123);
  options.GetSSHOptions()->SetSecure(false);
  settings.Assign(&options, connection.get());
  EXPECT_EQ(settings.Host, QStringLiteral("db.internal"));
  EXPECT_EQ(settings.Port, 3306);
  // Through the HTTP tunnel the host is the database as the web server sees it ("localhost",
  // often): the dump program here would reach another server, and get the password.
  options.GetHTTPTunnelOptions()->SetTunneling(true);
  options.GetHTTPTunnelOptions()->SetURL(QStringLiteral("https://web.example/tunnel.php"));
  try {
    settings.Assign(&options, connection.get());
    ADD_FAILURE() << "a dump through the HTTP tunnel went to " << settings.Host.toStdString();
  } catch (const EDatabaseDumper& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("HTTP tunnel"))) << e.Message().toStdString();
  }
}

class MyDatabaseDumperTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    // The rows are chosen to be hard to carry over. For seq 1, t is "row", a line break, "1 ;" and
    // a backslash; for seq 3 it is NULL. The timestamps keep a microsecond, the blobs are 20 raw
    // bytes, and xb_other has a NULL number. seq_1_to_200000 is a table of MariaDB's sequence
    // engine, and that many rows keep the dump busy while the process list is watched.
    return QStringLiteral(
        "DROP TABLE IF EXISTS xb_kinds, xb_other, xb_skip;"
        "CREATE TABLE xb_kinds (id int PRIMARY KEY, t text, d decimal(30,10), g double, ts datetime(6), b blob);"
        "CREATE TABLE `xb_other` (k varchar(10) PRIMARY KEY, n bigint);"
        "CREATE TABLE xb_skip (id int);"
        "INSERT INTO xb_kinds SELECT seq, IF(seq % 3 = 0, NULL, CONCAT('row\\n', seq, ' ;\\\\')), seq / 7, seq / 3, "
        "  TIMESTAMP('2020-01-01 00:00:00.000001') + INTERVAL seq SECOND, UNHEX(SHA1(seq)) FROM seq_1_to_200000;"
        "INSERT INTO xb_other VALUES ('a', 1), ('b', NULL);");
  }
  QString TearDownSQL() override {
    QString sql = QStringLiteral("DROP TABLE IF EXISTS xb_kinds, xb_other, xb_skip;");
    // The restore database exists only in a test that asked for it. With an empty name the
    // statement would have no object and fail as a syntax error.
    if (!FRestore.isEmpty()) sql += QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(FRestore);
    return sql;
  }
  QString Value(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value;
  }
  // Returned by value; the tests keep the result in a local declared before the dumper, so it is
  // destroyed after the dumper that points to it.
  TDumperConnectionSettings Settings() {
    TDumperConnectionSettings settings;
    settings.Assign(Database->GetHost()->GetConnectionOptions(), Database->GetHost()->GetConnection());
    return settings;
  }
  QString CreateEmptyDatabase() {
    // The process id keeps test runs going on at the same time on one server apart. The name is
    // stored before the statements run, so the teardown drops the database even if a later step
    // fails.
    FRestore = QStringLiteral("xb_restore_%1").arg(QCoreApplication::applicationPid());
    Exec(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1;").arg(FRestore));
    return FRestore;
  }
  // Runs the dump script in the database with the server's own client.
  void Restore(const QString& database, const QString& script, const TDumperConnectionSettings& settings) {
    QFile file(script);
    // A failed assertion in this helper returns from the helper only; the calling test goes on to
    // its comparisons.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    // The client reads the password from this variable, which keeps it off the command line. The
    // rest of the system environment is passed along, so the program still finds its path and
    // libraries.
    environment << QStringLiteral("MYSQL_PWD=") + settings.Password;
    TSimpleConsoleInput input(file.readAll());
    TProcessListWatch output(QStringLiteral("mariadb"), QString());
    // With the host "localhost" the client would use the Unix socket and ignore the port;
    // --protocol=tcp makes both count. The target database is an argument because a dump of a
    // single database made without --databases does not select one itself.
    const int code = RunConsoleProcess(
        QStringLiteral("mariadb"),
        {"--protocol=tcp", "-h", settings.Host, "-P", QString::number(settings.Port), "-u", settings.UserName, database},
        &output, &input, environment, QString());
    EXPECT_EQ(code, 0) << output.Err.toStdString();
  }
  // Rows of the first table missing from the second.
  QString Missing(const QString& first, const QString& second) {
    // EXCEPT ALL counts duplicates: a row held twice by the first table and once by the second
    // leaves 1. It also treats NULLs as equal, which a join on the columns would not. One
    // direction finds just the rows lost, so callers ask both ways.
    return Value(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM %1 EXCEPT ALL SELECT * FROM %2) AS d")
                     .arg(first, second));
  }

 private:
  QString FRestore;
};

TEST_F(MyDatabaseDumperTest, DumpRestoresIntoAnEmptyDatabase) {
  QTemporaryDir dir;
  TDumperConnectionSettings settings = Settings();
  auto dumper = MakeDumper(&settings);
  TCustomDumpOptions* options = dumper->GetOptions();
  const QString source = MySQLTestDatabase();
  options->ExportMode = emDatabase;
  options->DatabaseNames = {source};
  options->ExcludedTableNames = {QStringLiteral("xb_skip")};
  options->OutputFileName = dir.filePath(QStringLiteral("dump.sql"));
  TProcessListWatch watch(QFileInfo(dumper->GetUtilityPath()).fileName(), settings.Password);
  RunDatabaseDumper(dumper.get(), &watch);
  // Without this, the next check would prove nothing: a program that was not seen cannot have
  // shown the password either.
  EXPECT_TRUE(watch.SawProgram) << "the dump program was not seen running";
  EXPECT_FALSE(watch.SawSecret) << "the password showed in the process list";
  // The dump program writes its progress to the error stream in verbose mode, so this line shows
  // that the stream reaches the caller also when the run succeeds.
  EXPECT_TRUE(watch.Err.contains(QLatin1String("-- Connecting to"))) << watch.Err.toStdString();

  const QString restored = CreateEmptyDatabase();
  Restore(restored, options->OutputFileName, settings);
  for (const char* table : {"xb_kinds", "xb_other"}) {
    const QString a = source + u'.' + QLatin1String(table);
    const QString b = restored + u'.' + QLatin1String(table);
    EXPECT_EQ(Missing(a, b), QStringLiteral("0")) << table;
    EXPECT_EQ(Missing(b, a), QStringLiteral("0")) << table;
  }
  // Two empty tables would also have no missing rows in either direction, so the number of rows is
  // checked on its own.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM %1.xb_kinds").arg(restored)), QStringLiteral("200000"));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '%1' AND "
                                 "table_name = 'xb_skip'")
                      .arg(restored)),
            QStringLiteral("0"));
}

// A table name that starts with "-" is a table to the dump program, never one of its options: a
// table "--where=..." made it dump no rows of the other tables, and named no error.
TEST_F(MyDatabaseDumperTest, ANameThatLooksLikeAnOptionIsDumpedAsATable) {
  // Read as an option, this is the condition 1=0, which holds for no row; the "-- " then starts an
  // SQL comment that swallows the rest. The dump would succeed and contain no data.
  const QString odd = QStringLiteral("--where=1=0 -- xb_odd");
  Exec(QStringLiteral("DROP TABLE IF EXISTS `%1`; CREATE TABLE `%1` (k int); INSERT INTO `%1` VALUES (4711);")
           .arg(odd));
  // The fixture's teardown does not know this table. The guard drops it on leaving the test, also
  // when the dump throws.
  const auto drop = qScopeGuard([&] { Exec(QStringLiteral("DROP TABLE IF EXISTS `%1`;").arg(odd)); });
  QTemporaryDir dir;
  TDumperConnectionSettings settings = Settings();
  auto dumper = MakeDumper(&settings);
  TCustomDumpOptions* options = dumper->GetOptions();
  options->ExportMode = emTables;
  options->DatabaseNames = {MySQLTestDatabase()};
  options->TableNames = {QStringLiteral("xb_other"), odd};
  options->OutputFileName = dir.filePath(QStringLiteral("dump.sql"));
  // A run needs no output object; null means that nobody watches it.
  RunDatabaseDumper(dumper.get(), nullptr);
  const QByteArray dump = LoadTextFile(options->OutputFileName);
  // Both tables are checked: rows of xb_other show that the odd name did not act as a filter, and
  // 4711 shows that the odd table itself was dumped.
  EXPECT_TRUE(dump.contains("INSERT INTO `xb_other` VALUES")) << dump.toStdString();
  EXPECT_TRUE(dump.contains("INSERT INTO `" + odd.toUtf8() + "` VALUES")) << dump.toStdString();
  EXPECT_TRUE(dump.contains("(4711)")) << dump.toStdString();
}

// The option file carries any password to the dump program as it is.
TEST_F(MyDatabaseDumperTest, AnOddPasswordReachesTheDumpProgramAsItIs) {
  const QString user = QStringLiteral("xb_dumper_%1").arg(QCoreApplication::applicationPid());
  // Quotes, "#", the backslash, a tab and the space at the end each have a meaning in an option
  // file or get lost there without quoting; the last letters need more than one byte in UTF-8.
  const QString password = QStringLiteral("a'b\"c;d=e{f}g\\h i #x\tz é中 ");
  QString literal = password;
  // Turns the password into the inside of an SQL literal: a'b becomes a''b, and g\h becomes g\\h.
  // The settings below get the password unescaped.
  literal.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(u'\'', QLatin1String("''"));
  // The three texts are filled in by one call, so a "%" and digit inside one of them would not be
  // taken for another placeholder. The rights are those for reading, locking and showing the
  // objects of this one database.
  Exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'; CREATE USER '%1'@'%' IDENTIFIED BY '%2'; "
                      "GRANT SELECT, LOCK TABLES, SHOW VIEW ON `%3`.* TO '%1'@'%';")
           .arg(user, literal, MySQLTestDatabase()));
  const auto drop = qScopeGuard([&] { Exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%';").arg(user)); });
  QTemporaryDir dir;
  TDumperConnectionSettings settings = Settings();
  settings.UserName = user;
  settings.Password = password;
  auto dumper = MakeDumper(&settings);
  TCustomDumpOptions* options = dumper->GetOptions();
  options->ExportMode = emTables;
  options->DatabaseNames = {MySQLTestDatabase()};
  options->TableNames = {QStringLiteral("xb_other")};
  options->OutputFileName = dir.filePath(QStringLiteral("dump.sql"));
  RunDatabaseDumper(dumper.get(), nullptr);
  // Dumped rows are the proof that the server accepted the password, since a refused login ends
  // the run with an exception.
  EXPECT_TRUE(LoadTextFile(options->OutputFileName).contains("INSERT INTO `xb_other` VALUES"));
}

TEST_F(MyDatabaseDumperTest, FailingDumpReportsMessageAndExitStatus) {
  TDumperConnectionSettings settings = Settings();
  auto dumper = MakeDumper(&settings);
  dumper->GetOptions()->DatabaseNames = {QStringLiteral("xb_no_such_database")};
  try {
    // No export mode is set, so this runs in the dumper's default mode. The exception must join
    // two sources: the exit status of the process and the text from its error stream.
    RunDatabaseDumper(dumper.get(), nullptr);
    ADD_FAILURE() << "the failed dump was reported as done";
  } catch (const EDatabaseDumper& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("exit status 2"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QLatin1String("Unknown database 'xb_no_such_database'")))
        << e.Message().toStdString();
  }
  // A wrong password: refused, and still nowhere on a command line.
  settings.Password = QStringLiteral("wrong-pw-4711");
  dumper->GetOptions()->DatabaseNames = {MySQLTestDatabase()};
  // Created after the password was changed, so it looks for the wrong one. The dumper is not given
  // the settings again; it sees the change through its pointer.
  TProcessListWatch watch(QFileInfo(dumper->GetUtilityPath()).fileName(), settings.Password);
  EXPECT_THROW(RunDatabaseDumper(dumper.get(), &watch), EDatabaseDumper);
  EXPECT_FALSE(watch.SawSecret);
}

}  // namespace
