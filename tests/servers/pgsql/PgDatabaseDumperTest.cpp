// The pg_dump wrapper: its options, the argument vector per export mode (each name one argument,
// the password never among them), and real runs against the test server: a dump restores into
// an empty database with equal tables, no process command line shows the password while pg_dump
// runs, and a failing pg_dump's message and exit status reach the caller.

#include "PgScratchSchema.h"

#include "PgDatabaseDumper.h"
#include "PgSQLClassManager.h"
#include "ProcessListWatch.h"
#include "StringProcs.h"
#include "ZDbcPostgreSql.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// The settings go in as a bare pointer. Each test declares them before the dumper or keeps them in
// the fixture, so they outlive it.
std::unique_ptr<TPgSQLDatabaseDumper> MakeDumper(TDumperConnectionSettings* settings) {
  auto dumper = std::make_unique<TPgSQLDatabaseDumper>();
  dumper->Initialize();
  dumper->SetConnectionSettings(settings);
  return dumper;
}

TEST(PgDatabaseDumperArgumentsTest, OptionsTable) {
  TPgSQLDumpOptions options;
  TDumpOptionsCollection* list = options.GetOptions();
  // Seventeen options numbered 301 to 317 put option 301 + i at index i, as both ends show. The
  // tests below pick options by index, so an option inserted in the middle would silently move 9
  // and 16 to other options.
  ASSERT_EQ(list->GetCount(), 17);
  EXPECT_EQ(list->GetItem(0)->OptionID, 301);
  EXPECT_EQ(list->GetItem(16)->OptionID, 317);
  EXPECT_EQ(list->GetItem(16)->Name, QStringLiteral("format"));
  EXPECT_EQ(list->GetItem(16)->ValueChoices, QStringLiteral("c;t;p"));
  EXPECT_EQ(list->GetItem(7)->Description, QStringLiteral("dump the data in encoding ENCODING."));
  EXPECT_EQ(GetOptionEditorKind(*list->GetItem(2)), 3);
  EXPECT_EQ(GetOptionEditorKind(*list->GetItem(11)), 2);
}

TEST(PgDatabaseDumperArgumentsTest, ArgumentsByExportMode) {
  TDumperConnectionSettings settings{QStringLiteral("db.example"), 5433, QStringLiteral("dba"),
                                     QStringLiteral("s3cret pw")};
  auto dumper = MakeDumper(&settings);
  TCustomDumpOptions* options = dumper->GetOptions();
  options->DatabaseNames = {QStringLiteral("sales")};
  // The second name holds a space and double quotes. It must come out below as one list element
  // with the quotes unescaped, since the arguments do not pass through a shell.
  options->SchemaNames = {QStringLiteral("public"), QStringLiteral("my \"odd\" schema")};
  options->ExcludedSchemaNames = {QStringLiteral("tmp1"), QStringLiteral("tmp2")};
  options->TableNames = {QStringLiteral("public.orders")};
  options->OutputFileName = QStringLiteral("/tmp/out file.sql");
  // Item 16 is enabled before item 9, yet --no-owner precedes --format=p in the expected lists:
  // the arguments follow the option table, not the order of enabling.
  options->GetOptions()->GetItem(16)->Enabled = true;  // format
  options->GetOptions()->GetItem(16)->Value = QStringLiteral("p");
  // A switch needs Enabled and Checked here and becomes a bare --no-owner, while an option with a
  // Value becomes name=value.
  options->GetOptions()->GetItem(9)->Enabled = true;  // no-owner
  options->GetOptions()->GetItem(9)->Checked = true;

  // Database mode: selected schemas and tables are not dumped apart, exclusions still apply.
  options->ExportMode = emDatabase;
  // The lists are compared element by element, so order counts: connection, options, selections,
  // database, output file. SchemaNames and TableNames are still filled here and must leave no
  // trace.
  EXPECT_EQ(dumper->GetArgumentList(),
            (QStringList{"--host=db.example", "--port=5433", "--username=dba", "--verbose", "--no-owner",
                         "--format=p", "--exclude-schema=tmp1", "--exclude-schema=tmp2", "sales",
                         "--file=/tmp/out file.sql"}));
  // Nothing but the mode changes between the two calls, so the list has to be built afresh from
  // the current options at each call.
  options->ExportMode = emSchemasAndTables;
  EXPECT_EQ(dumper->GetArgumentList(),
            (QStringList{"--host=db.example", "--port=5433", "--username=dba", "--verbose", "--no-owner",
                         "--format=p", "--schema=public", "--schema=my \"odd\" schema", "--exclude-schema=tmp1",
                         "--exclude-schema=tmp2", "--table=public.orders", "sales", "--file=/tmp/out file.sql"}));
  // Searching for the first word alone also finds a password that was quoted or split at its
  // space. The password belongs in the input text instead, ended by CR LF.
  EXPECT_FALSE(dumper->GetCommandLine().contains(QLatin1String("s3cret")));
  EXPECT_EQ(dumper->GetInputText(), QStringLiteral("s3cret pw\r\n"));

  // Without a database the arguments end with the selections.
  options->DatabaseNames.clear();
  // The output file would otherwise be the last argument and hide what the next check looks at.
  options->OutputFileName.clear();
  EXPECT_EQ(dumper->GetArgumentList().last(), QStringLiteral("--table=public.orders"));

  options->ExportMode = emTables;
  // A try block instead of EXPECT_THROW, because the message is checked too: it must carry both
  // the number and the name of the mode.
  try {
    dumper->GetArgumentList();
    ADD_FAILURE() << "Tables mode was accepted";
  } catch (const E_DD_InvalidExportMode& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid export mode 4 - \"Tables\"."));
  }

  // Schemas and tables with nothing chosen is refused before pg_dump starts.
  options->ExportMode = emSchemasAndTables;
  options->SchemaNames.clear();
  options->ExcludedSchemaNames.clear();
  options->TableNames.clear();
  QString message;
  // ValidateOptions reports the refusal by its result and the message. The run below meets the
  // same state and must turn it into an exception.
  EXPECT_FALSE(dumper->ValidateOptions(message));
  EXPECT_EQ(message, QStringLiteral("Objects for export are not selected"));
  EXPECT_THROW(RunDatabaseDumper(dumper.get(), nullptr), EDatabaseDumper);
}

TEST(PgDatabaseDumperArgumentsTest, PasswordEntryReplacesAnyEarlier) {
  // Comparing the whole list shows that the old entry is gone, not merely followed by a second
  // one, and that unrelated entries keep their place.
  QStringList environment{QStringLiteral("A=1"), QStringLiteral("PGPASSWORD=old")};
  SetPgPasswordEntry(environment, QStringLiteral("new"));
  EXPECT_EQ(environment, (QStringList{QStringLiteral("A=1"), QStringLiteral("PGPASSWORD=new")}));
  QStringList empty;
  SetPgPasswordEntry(empty, QStringLiteral("x"));
  EXPECT_EQ(empty, QStringList{QStringLiteral("PGPASSWORD=x")});
}

// Runs pg_dump and psql against a scratch schema. SetUp fills the schema and takes over the
// connection settings. A test may then ask for one empty database to restore into, whose name is
// kept so that TearDown can drop it.
class PgDatabaseDumperTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // GoogleTest still calls TearDown after a skip here, so TearDown has to cope with a fixture
    // that was never opened.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // The rows hold what a dump can easily damage: NULLs, line breaks, semicolons, backslashes,
    // microseconds, fractions and binary data. For n = 3 the text is NULL; for n = 1 it is "row",
    // a line break, then "1 ;" and backslashes. The second table's name contains a space and a
    // double quote. A much smaller row count would also shorten the time in which pg_dump can be
    // seen running.
    Open(QStringLiteral("xb_dump"),
         QStringLiteral(
             "CREATE SCHEMA xb_dump;"
             "CREATE TABLE xb_dump.kinds (id integer PRIMARY KEY, t text, d numeric(30,10), f double precision, "
             "  ts timestamptz, bin bytea);"
             "CREATE TABLE xb_dump.\"Other \"\"Name\" (k text PRIMARY KEY, n bigint);"
             "INSERT INTO xb_dump.kinds SELECT n, CASE WHEN n % 3 = 0 THEN NULL ELSE E'row\\n' || n || ' ;\\\\' END, "
             "  n / 7.0, n / 3.0, timestamptz '2020-01-01 00:00:00.000001+00' + n * interval '1 second', "
             "  int4send(n) FROM generate_series(1, 200000) AS g(n);"
             "INSERT INTO xb_dump.\"Other \"\"Name\" VALUES ('a', 1), ('b', NULL);"));
    // Taken from the scratch connection after Open, so that the external programs reach the same
    // server as the test's own statements.
    Settings.Assign(Database->GetHost()->GetConnectionOptions(), Database->GetHost()->GetConnection());
  }
  void TearDown() override {
    if (!FRestore.isEmpty()) Exec(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(FRestore));
    PgScratchSchemaTest::TearDown();
  }
  // An empty database of the test server.
  QString CreateEmptyDatabase() {
    // The process id keeps parallel runs apart. The name is stored before the database is created,
    // so TearDown also cleans up when a later step fails.
    FRestore = QStringLiteral("xb_restore_%1").arg(QCoreApplication::applicationPid());
    Exec(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(FRestore));
    // template0 carries no local additions from template1 that could clash with the restored
    // objects. DROP and CREATE DATABASE are sent separately because PostgreSQL refuses both inside
    // a transaction block, and several statements in one string form one.
    Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0;").arg(FRestore));
    return FRestore;
  }
  // psql's first answer line to the query in the database.
  QString Psql(const QString& database, const QStringList& arguments) {
    QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    // The password travels in the environment, added to the inherited entries so that psql still
    // finds PATH and the rest.
    environment << QStringLiteral("PGPASSWORD=") + Settings.Password;
    TProcessListWatch output(QStringLiteral("psql"), QString());
    // -X ignores the user's psqlrc, and -At leaves bare values without headers or padding.
    // ON_ERROR_STOP matters most: without it psql -f exits with 0 even when statements of the
    // script failed, and a broken restore would pass the check below.
    const int code = RunConsoleProcess(QStringLiteral("psql"),
                                       QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-At", "-h", Settings.Host,
                                                   "-p", QString::number(Settings.Port), "-U", Settings.UserName,
                                                   "-d", database} +
                                           arguments,
                                       &output, nullptr, environment, QString());
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function returning QString.
    EXPECT_EQ(code, 0) << output.Err.toStdString();
    return output.Out.trimmed();
  }
  // Gives the row count, a colon and an MD5 sum, sorted first so that the physical row order does
  // not matter. The table name goes into the query as it stands, so the caller quotes it. An empty
  // table gives NULL and thus an empty answer, because string_agg over no rows is NULL.
  QString TableDigest(const QString& database, const QString& table) {
    return Psql(database, {"-c", QStringLiteral("SELECT count(*) || ':' || md5(string_agg(t::text, '|' ORDER BY t::text)) "
                                                "FROM xb_dump.%1 t")
                                     .arg(table)});
  }

  TDumperConnectionSettings Settings;

 private:
  // Empty until CreateEmptyDatabase runs, which tells TearDown whether there is anything to drop.
  QString FRestore;
};

TEST_F(PgDatabaseDumperTest, DumpRestoresIntoAnEmptyDatabase) {
  QTemporaryDir dir;
  auto dumper = MakeDumper(&Settings);
  TCustomDumpOptions* options = dumper->GetOptions();
  options->ExportMode = emSchemasAndTables;
  options->DatabaseNames = {PgTestDatabase()};
  options->SchemaNames = {QStringLiteral("xb_dump")};
  options->OutputFileName = dir.filePath(QStringLiteral("dump.sql"));
  options->GetOptions()->GetItem(9)->Enabled = true;  // no-owner
  options->GetOptions()->GetItem(9)->Checked = true;
  // A password the process list must never show.
  TProcessListWatch watch(QStringLiteral("pg_dump"), Settings.Password);
  RunDatabaseDumper(dumper.get(), &watch);
  // Without this check the next one could pass merely because the process was never observed.
  EXPECT_TRUE(watch.SawProgram) << "pg_dump was not seen running";
  EXPECT_FALSE(watch.SawSecret) << "the password showed in the process list";
  // --verbose makes pg_dump write its progress to standard error, with its own name in front.
  EXPECT_TRUE(watch.Err.contains(QLatin1String("pg_dump:"))) << "no verbose output reached the caller";
  EXPECT_TRUE(dumper->GetEnvironment().isEmpty()) << "the password stayed in the dumper's environment";

  // The dump creates schema xb_dump itself, so it needs a database without one. In the source
  // database the restore would stop at the first statement.
  const QString restored = CreateEmptyDatabase();
  Psql(restored, {"-f", options->OutputFileName});
  EXPECT_EQ(TableDigest(restored, QStringLiteral("kinds")), TableDigest(PgTestDatabase(), QStringLiteral("kinds")));
  // Two empty answers would also compare equal above; the count proves that the rows really
  // arrived.
  EXPECT_TRUE(TableDigest(restored, QStringLiteral("kinds")).startsWith(QLatin1String("200000:")));
  EXPECT_EQ(TableDigest(restored, QStringLiteral("\"Other \"\"Name\"")),
            TableDigest(PgTestDatabase(), QStringLiteral("\"Other \"\"Name\"")));
}

// pg_dump reads a database argument with "=" in it as a whole connection string and one that
// starts with "-" as options: such a name must reach it as the name of the database, never as
// settings (another database or host, which would get the password) or options.
TEST_F(PgDatabaseDumperTest, ADatabaseNameIsNeverReadAsSettingsOrOptions) {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  // Read as a connection string, the first name would lead to the test database, which has its own
  // xb_dump schema. The second starts like the pg_dump switch -x.
  for (const QString& name :
       {QStringLiteral("dbname=") + PgTestDatabase(), QStringLiteral("-xb_dump_") + pid}) {
    SCOPED_TRACE(name.toStdString());
    const QString quoted = u'"' + name + u'"';
    Exec(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(quoted));
    Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0;").arg(quoted));
    // Runs at the end of each pass, also on the continue below, and after the dumper and the
    // directory declared later are gone.
    const auto drop = qScopeGuard([&] { Exec(QStringLiteral("DROP DATABASE IF EXISTS %1;").arg(quoted)); });
    // psql's -d treats a value with "=" as a connection string too, so the odd name is passed as a
    // quoted dbname value. The schema has the same name as in the test database, so the schema
    // filter matches in both and only the table tells which one was dumped.
    Psql(QStringLiteral("dbname=") + QuotePgConnInfoValue(name),
         {"-c",
          "CREATE SCHEMA xb_dump; CREATE TABLE xb_dump.odd_only (k int); INSERT INTO xb_dump.odd_only "
          "VALUES (4711);"});
    QTemporaryDir dir;
    auto dumper = MakeDumper(&Settings);
    TCustomDumpOptions* options = dumper->GetOptions();
    options->ExportMode = emSchemasAndTables;
    options->DatabaseNames = {name};
    options->SchemaNames = {QStringLiteral("xb_dump")};
    options->OutputFileName = dir.filePath(QStringLiteral("dump.sql"));
    try {
      RunDatabaseDumper(dumper.get(), nullptr);
    } catch (const EDatabaseDumper& e) {
      ADD_FAILURE() << e.Message().toStdString();
      // There is no dump to read after a failure, but the other name is still tried.
      continue;
    }
    const QByteArray dump = LoadTextFile(options->OutputFileName);
    EXPECT_TRUE(dump.contains("odd_only")) << "another database was dumped";
    EXPECT_FALSE(dump.contains("kinds")) << "another database was dumped";
  }
}

TEST_F(PgDatabaseDumperTest, FailingDumpReportsMessageAndExitStatus) {
  auto dumper = MakeDumper(&Settings);
  dumper->GetOptions()->DatabaseNames = {QStringLiteral("xb_no_such_database")};
  try {
    RunDatabaseDumper(dumper.get(), nullptr);
    ADD_FAILURE() << "the failed dump was reported as done";
  } catch (const EDatabaseDumper& e) {
    // The message must join two sources: the exit status of the process and the text pg_dump
    // wrote. The second check expects the server's English wording.
    EXPECT_TRUE(e.Message().contains(QLatin1String("exit status 1"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QLatin1String("\"xb_no_such_database\" does not exist")))
        << e.Message().toStdString();
  }
  // A program that is not there.
  dumper->SetUtilityPath(QStringLiteral("/nonexistent/pg_dump"));
  // The same dumper is used again after its failed run. A program that cannot be started has no
  // exit status, yet it must raise the same exception type.
  EXPECT_THROW(RunDatabaseDumper(dumper.get(), nullptr), EDatabaseDumper);
}

}  // namespace
