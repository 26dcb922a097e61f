// The SQL dump wizard's scripts run back exactly. A table of each server kind with awkward values
// (quotes, backslashes, line breaks, tabs, NUL and other control characters, characters beyond
// ASCII, decimals at full precision, integers at the ends of 64 bits, doubles that need 17 digits,
// times with fractions, binary values of every byte, NULLs beside empty values) is dumped by the
// wizard in the connection's own dialect into a file; the server's own client runs the script into
// an empty database that holds the same table; the rows of both, as the server itself writes them
// out, are equal. Columns the server computes are left out of the INSERTs, and identity columns
// whose values the script keeps go on numbering after them.

#include "ComparerSides.h"
#include "fruGetDumpFrames.h"
#include "fuGetDump.h"
#include "uCoreTypes.h"

#include <QCheckBox>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The outcome of one client run. Exit starts at -1, a value that no check for success accepts, and
// Err is kept apart from Out so a failed check can print the client's own message.
struct TClientRun {
  int Exit = -1;
  QString Out;
  QString Err;
};

// Runs a client program to its end; its standard input is the file when one is named.
TClientRun RunClient(const QString& program, const QStringList& arguments, const QString& input = QString(),
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  // The output is collected after the process has ended, so it is read in one piece. The wait is
  // limited to 120000 milliseconds, two minutes, to keep a client that hangs from blocking the
  // test run without end.
  QProcess process;
  // The environment is a parameter because the PostgreSQL and MariaDB helpers hand the password
  // over in it instead of on the command line.
  process.setProcessEnvironment(environment);
  if (!input.isEmpty()) process.setStandardInputFile(input);
  process.start(program, arguments);
  process.waitForFinished(120000);
  TClientRun run;
  // The exit code of a crashed process means nothing, so a crash is turned into -1 and cannot pass
  // for a 0.
  run.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

// The columns of a catalog table, as a data window hands them to the wizard.
class TTableContext : public ISQLDumpContext {
 public:
  // The table is borrowed, not owned: it has to stay alive as long as the wizard that holds this
  // context.
  explicit TTableContext(TMetaFieldContainer* table) : FTable(table) {}
  // Replaces whatever the vector held with the table's fields in their catalog order. The wizard
  // learns from these which columns the server computes, something the rows of the query alone do
  // not tell.
  void GetSourceFields(std::vector<TMetaObject*>& fields) override {
    fields.clear();
    for (int i = 0; i < FTable->GetFields()->GetCount(); ++i)
      fields.push_back(dynamic_cast<TMetaObject*>(FTable->GetFields()->GetItem(i)));
  }

 private:
  TMetaFieldContainer* FTable;
};

// Every byte value from 0 to 255, as hexadecimal digits.
QString AllBytesHex() {
  // The result has 512 digits, from "000102" to "fdfeff". The test tables turn it back into bytes
  // with their own functions or literals, so the bytes never pass through the SQL text as they
  // are.
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  return QString::fromLatin1(bytes.toHex());
}

// The values of the rows, read through the engine, each as a text that tells every value apart:
// bytes in hexadecimal, doubles in 17 digits, anything else as its text.
QStringList ExactRows(TEngConnection* connection, const QString& sql) {
  // The "x:" prefix keeps a binary value apart from a text with the same digits: the single byte 1
  // gives "x:01". Seventeen significant digits tell two neighbouring doubles apart, so
  // 0.30000000000000004 does not come out as 0.3.
  return ConnectionRows(connection, sql, [](TEngQuery* query, int i) {
    const QVariant value = query->GetFieldValue(i);
    if (value.typeId() == QMetaType::QByteArray)
      return QStringLiteral("x:") + QString::fromLatin1(value.toByteArray().toHex());
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
  });
}

// Dump writes a table's script to a file in Dir and returns its text; the tests then feed the same
// file, found through ScriptFile, to the server's client. What the returned text is used for is
// checks on the form of the script and messages of failed checks.
class GetDumpRoundTripTest : public ComparerSidesTest {
 protected:
  // The wizard over the rows of the query on the table's database, as a data window opens it for
  // the table: the script it writes in the native dialect (multi-row statements of two rows, or
  // single-row ones) to a file. The source columns the wizard left unselected go to leftOut.
  QString Dump(TMetaFieldContainer* table, const QString& select, bool multiRow, QStringList& leftOut) {
    TMetaDatabase* database = table->GetDatabase();
    TOwned<TEngDataset> rows = database->GetHost()->GetConnection()->CreateDataset();
    rows->SetSQL(select);
    // The rows are read forward once, which is all the wizard needs. A second dump of the same
    // table therefore opens a query of its own, as each call here does.
    rows->SetUniDirectional(true);
    rows->Open();
    rows->CheckError();
    auto wizard = CreateForm<TfmGetDump>(nullptr, 0, QString(), 500, 500, std::make_shared<TTableContext>(table),
                                         rows->GetNativeDataset(), database, table->GetName(), nullptr);
    // Collected before the wizard moves on, so this is the wizard's own selection as it opens,
    // with nothing changed by the test.
    for (int i = 0; i < wizard->GetFieldDefCount(); ++i)
      if (!wizard->IsFieldDefSelected(wizard->GetFieldDef(i))) leftOut << wizard->GetFieldDef(i)->GetSourceName();
    while (!wizard->IsFinishPageActive() && wizard->GetNextAction()->isEnabled()) wizard->GoNext();
    // The loop before ends at the finish page or at a disabled Next. This check tells the two
    // apart: a page that blocked would otherwise go unnoticed.
    EXPECT_TRUE(wizard->IsFinishPageActive());
    EXPECT_TRUE(wizard->IsNativeImpSelected());
    wizard->GetOptionsFrame()->SetUseMultiInsert(multiRow);
    // Each table in these tests has four rows, so with multi-row statements on, the script holds
    // two INSERTs of two rows. This covers both the separator inside a statement and the start of
    // a further one.
    wizard->GetOptionsFrame()->SetRecordsPerStatement(2);
    // The target already holds the table, made from the same DDL as the source, so a CREATE TABLE
    // in the script would fail there.
    wizard->GetCreateTableCheck()->setChecked(false);
    // The name is built the same way in ScriptFile; change both together. A second dump of a table
    // overwrites the first, so a script has to be run before the next Dump.
    const QString file = Dir.filePath(table->GetName() + QStringLiteral(".sql"));
    wizard->GetOutputFrame()->SetSaveToFile(true);
    wizard->GetOutputFrame()->SetFileName(file);
    // The clients are told or expected to read UTF-8, and the text is decoded as UTF-8 below;
    // another encoding here would break the characters beyond ASCII.
    wizard->GetOutputFrame()->SetEncodingIndex(int(teUTF8));
    wizard->Execute();
    EXPECT_TRUE(wizard->WasFinished());
    // The wizard works on the native dataset of rows, so it goes before that dataset is closed.
    wizard.reset();
    rows->Close();
    // Opened without text mode, so the line breaks of the script come back unchanged.
    QFile read(file);
    EXPECT_TRUE(read.open(QIODevice::ReadOnly)) << file.toStdString();
    return QString::fromUtf8(read.readAll());
  }
  QString ScriptFile(const QString& name) const { return Dir.filePath(name + QStringLiteral(".sql")); }

  // Holds the scripts, and for SQLite also the target databases, and removes them with the
  // fixture.
  QTemporaryDir Dir;
};

// --- SQLite

TEST_F(GetDumpRoundTripTest, SQLiteRowsComeBackExactly) {
  // The table has both kinds of generated column, gen computed on reading and gs stored in the
  // row. Neither accepts a value in an INSERT, so both have to be missing from the script.
  const QString ddl = QStringLiteral(
      "CREATE TABLE rt (id INTEGER PRIMARY KEY AUTOINCREMENT, txt TEXT, num NUMERIC, big INTEGER, dbl REAL, "
      "ts DATETIME, bin BLOB, gen TEXT GENERATED ALWAYS AS (upper(txt)) VIRTUAL, "
      "gs INTEGER GENERATED ALWAYS AS (big / 2) STORED)");
  // SQLite types values and not columns, and the rows make use of it: 'abc' stays a text in the
  // NUMERIC column and 'not a date' in the DATETIME one, so the wizard has to write what is stored
  // and not what the column type promises. The second row has empty values where the third has
  // NULLs. The doubles include 4.9e-324, the smallest above zero, and the integers are the two
  // ends of 64 bits.
  const QString rows =
      QStringLiteral(
          "INSERT INTO rt (txt, num, big, dbl, ts, bin) VALUES ('it''s \"q\" back\\slash' || char(13) || char(10) || "
          "'line2' || char(9) || 'tab' || char(1) || char(27) || ' é€😀', 12345678901234567890.123, "
          "9223372036854775807, 0.30000000000000004, '2024-02-29 23:59:59.123456', x'%1')"
          ";INSERT INTO rt (txt, num, big, dbl, ts, bin) VALUES ('', 'abc', -9223372036854775808, 4.9e-324, "
          "'1999-12-31T00:00:00Z', x'')"
          ";INSERT INTO rt (txt) VALUES (NULL)"
          ";INSERT INTO rt (txt, num, big, dbl, ts) VALUES ('a' || char(0) || 'b' || char(13), -0.000001, 0, "
          "-1.7976931348623157e308, 'not a date')")
          .arg(AllBytesHex());
  TCurrentKind kind(SQLiteKind.get());
  TMetaFieldContainer* table = OpenSQLiteSource(ddl + u';' + rows, QStringLiteral("rt"));
  ASSERT_NE(table, nullptr);
  // Each value with its storage class; REAL in the shortest text that reads back alike.
  QStringList columns;
  // The storage class in front tells apart values whose digits are equal: an empty text gives
  // "text:", an empty blob "blob:" and a NULL "null:". hex covers the bytes behind a NUL as well,
  // so the text with char(0) in its middle is compared as a whole.
  for (const char* column : {"id", "txt", "num", "big", "dbl", "ts", "bin", "gen", "gs"})
    columns << QStringLiteral("typeof(%1) || ':' || CASE typeof(%1) WHEN 'real' THEN quote(%1) ELSE hex(%1) END")
                   .arg(QLatin1String(column));
  const QString select = QStringLiteral("SELECT %1 FROM rt ORDER BY id;").arg(columns.join(QStringLiteral(", ")));
  const QString source = table->GetDatabase()->GetConnectionOptions()->GetDatabase();
  const TClientRun before = RunClient(QStringLiteral("sqlite3"), {source, select});
  // The values come out as hexadecimal digits or quoted numbers, without line breaks of their own,
  // so four line breaks mean four rows. Without this check two empty outputs would count as equal.
  EXPECT_EQ(before.Out.count(u'\n'), 4) << before.Err.toStdString();
  for (const bool multiRow : {false, true}) {
    SCOPED_TRACE(multiRow ? "multi-row statements" : "single-row statements");
    QStringList leftOut;
    const QString script = Dump(table, QStringLiteral("SELECT * FROM rt ORDER BY id"), multiRow, leftOut);
    EXPECT_EQ(leftOut, QStringList({"gen", "gs"}));
    // The NUL in the fourth row is written as a call, since a NUL inside the script's text would
    // not get through as part of a literal.
    EXPECT_TRUE(script.contains(QStringLiteral("char(0)"))) << script.toStdString();
    // Each round has a database file of its own, so the second script does not meet the rows of
    // the first.
    const QString target = Dir.filePath(multiRow ? QStringLiteral("multi.db") : QStringLiteral("single.db"));
    // With -bail the client stops at the first error instead of running the remaining statements.
    TClientRun made = RunClient(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), target, ddl});
    ASSERT_EQ(made.Exit, 0) << made.Err.toStdString();
    TClientRun run =
        RunClient(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), target}, ScriptFile(QStringLiteral("rt")));
    // Both the exit code and the error output have to be clean, so a complaint that does not
    // change the exit code fails the test too.
    ASSERT_TRUE(run.Exit == 0 && run.Err.isEmpty()) << run.Err.toStdString() << "\n" << script.toStdString();
    EXPECT_EQ(RunClient(QStringLiteral("sqlite3"), {target, select}).Out, before.Out) << script.toStdString();
    // The row numbers go on after the rows the script inserted.
    EXPECT_EQ(RunClient(QStringLiteral("sqlite3"),
                        {target, QStringLiteral("INSERT INTO rt (txt) VALUES ('next'); SELECT max(id) FROM rt;")})
                  .Out.trimmed(),
              QStringLiteral("5"));
  }
}

// --- PostgreSQL

namespace {
// psql takes the password from PGPASSWORD, which keeps it from asking for one and waiting for an
// answer that never comes.
QProcessEnvironment PgEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  return environment;
}
// psql on the database; -c for a statement, -f for a file.
TClientRun Psql(const QString& database, const QStringList& arguments) {
  // The switches reduce the output to bare rows: -X skips the user's start-up file, -q the status
  // messages, -A the alignment and -t the headings. ON_ERROR_STOP makes a script given with -f end
  // at its first error with an exit code other than 0; otherwise psql would go on and report
  // success. The connection values are filled in by a single arg call, so a percent sign in one of
  // them is not taken for a placeholder.
  return RunClient(QStringLiteral("psql"),
                   QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                               QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                               QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                                   .arg(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"),
                                        qEnvironmentVariable("DB2PCP_TEST_PG_PORT"), database,
                                        qEnvironmentVariable("DB2PCP_TEST_PG_USER"))} +
                       arguments,
                   QString(), PgEnvironment());
}
}  // namespace

TEST_F(GetDumpRoundTripTest, PostgreSQLRowsComeBackExactlyAndItsSequencesGoOn) {
  PG_REQUIRE_SERVER();
  // Three columns number themselves, each in its own way. id accepts a given value, a refuses one
  // in a plain INSERT, and ser is an integer whose default comes from a sequence. Given values for
  // id and ser do not move their sequences on.
  const QString ddl = QStringLiteral(
      "CREATE TABLE t (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
      "a int GENERATED ALWAYS AS IDENTITY, ser serial, txt text, vc varchar(60), num numeric(40,20), big bigint, "
      "dbl double precision, ts timestamp(6), tz timestamptz, d date, tm time(6), bin bytea, "
      "gen text GENERATED ALWAYS AS (upper(txt)) STORED);");
  // Backslashes are doubled once for C++ and once for the E'' literal, so four in the source are
  // one in the value. num fills all 40 digits, 20 on each side of the point. The last row has the
  // text 'NULL' beside real NULLs, which a dump that confuses the two would not bring back.
  const QString rows =
      QStringLiteral(
          "INSERT INTO t (txt, vc, num, big, dbl, ts, tz, d, tm, bin) VALUES "
          "(E'it''s \"q\" back\\\\slash\\r\\nline2\\ttab\\x01\\x1b é€😀', 'x;y', "
          "12345678901234567890.12345678901234567890, 9223372036854775807, 0.30000000000000004, "
          "'2024-02-29 23:59:59.123456', '2024-02-29 23:59:59.123456+05:30', '0001-01-01', '23:59:59.999999', "
          "decode('%1', 'hex')),"
          "('', '', -0.00000000000000000001, -9223372036854775808, 4.9e-324, '1999-12-31 00:00:00', "
          "'1999-12-31 00:00:00+00', '2024-02-29', '00:00:00', '\\x'::bytea),"
          "(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
          "('NULL', E'\\r', 0, 0, -1.7976931348623157e308, NULL, NULL, NULL, NULL, NULL);")
          .arg(AllBytesHex());
  TCurrentKind kind(PgKind.get());
  TMetaFieldContainer* table = OpenPgSource(ddl + rows, QStringLiteral("t"));
  ASSERT_NE(table, nullptr);
  QStringList leftOut;
  // ORDER BY id matters for more than a stable script. The column a is left out and numbered
  // afresh in the target, so it equals the source just because the rows are inserted in their
  // original order.
  const QString script = Dump(table, QStringLiteral("SELECT * FROM cmp_pairs_src.t ORDER BY id"), true, leftOut);
  // The identity GENERATED ALWAYS and the generated column; the identity BY DEFAULT and the serial
  // column keep their values.
  EXPECT_EQ(leftOut, QStringList({"a", "gen"}));

  const QString empty = PgTestDatabase() + QStringLiteral("_rt");
  // Removes a database left by an interrupted run. It is a call of its own because PostgreSQL
  // refuses to drop or create a database inside a transaction, and several statements in one -c
  // would share one.
  Psql(PgTestDatabase(), {QStringLiteral("-c"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(empty)});
  TClientRun made = Psql(PgTestDatabase(), {QStringLiteral("-c"), QStringLiteral("CREATE DATABASE %1").arg(empty)});
  ASSERT_EQ(made.Exit, 0) << made.Err.toStdString();
  // Runs also when an ASSERT below leaves the test early. It connects to the test database, since
  // a database cannot be dropped from a session connected to it.
  auto drop = qScopeGuard([&] {
    Psql(PgTestDatabase(), {QStringLiteral("-c"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(empty)});
  });
  // The table is made under its bare name in the new database, while the source lies in the schema
  // cmp_pairs_src; the two names in the copies below differ for this reason.
  made = Psql(empty, {QStringLiteral("-c"), ddl});
  ASSERT_EQ(made.Exit, 0) << made.Err.toStdString();
  const TClientRun run = Psql(empty, {QStringLiteral("-f"), ScriptFile(QStringLiteral("t"))});
  ASSERT_EQ(run.Exit, 0) << run.Err.toStdString() << "\n" << script.toStdString();

  // COPY writes one line per row: line breaks, tabs and backslashes inside values are escaped, and
  // NULL is \N. NULL, an empty text and the text 'NULL' thus stay three different things, and the
  // count of lines is the count of rows.
  const auto copy = [](const QString& database, const QString& name) {
    return Psql(database, {QStringLiteral("-c"), QStringLiteral("COPY (SELECT * FROM %1 ORDER BY id) TO STDOUT").arg(name)});
  };
  const TClientRun before = copy(PgTestDatabase(), QStringLiteral("cmp_pairs_src.t"));
  EXPECT_EQ(before.Out.count(u'\n'), 4) << before.Err.toStdString();
  EXPECT_EQ(copy(empty, QStringLiteral("t")).Out, before.Out) << script.toStdString();
  // Every generator goes on after the rows: the next row collides with none.
  const TClientRun next =
      Psql(empty, {QStringLiteral("-c"), QStringLiteral("INSERT INTO t (txt) VALUES ('next') RETURNING id, a, ser")});
  // The script has to move the sequences of id and ser past 4 by itself, or they would start again
  // at 1 and id would collide. The column a got there through the four inserts. The bars are the
  // separator of unaligned output.
  EXPECT_EQ(next.Out.trimmed(), QStringLiteral("5|5|5")) << next.Err.toStdString() << "\n" << script.toStdString();
}

// --- MariaDB

namespace {
// The mariadb client on the database, in UTF-8; -e for statements, or the script file as input.
TClientRun MariaDB(const QString& database, const QStringList& arguments, const QString& input = QString()) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The client reads the password from this variable, so it does not appear among the arguments.
  environment.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("DB2PCP_TEST_MYSQL_PASSWORD"));
  // -N leaves out the column names and -B separates values by tabs, escaping tabs and line breaks
  // inside them. The character set is utf8mb4 because the emoji in the texts takes four bytes. The
  // database follows the caller's arguments, as the client expects it after the options.
  return RunClient(QStringLiteral("mariadb"),
                   QStringList{QStringLiteral("-N"), QStringLiteral("-B"),
                               QStringLiteral("--default-character-set=utf8mb4"),
                               QStringLiteral("-h") + qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST"),
                               QStringLiteral("-P") + qEnvironmentVariable("DB2PCP_TEST_MYSQL_PORT"),
                               QStringLiteral("-u") + qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER")} +
                       arguments + QStringList{database},
                   input, environment);
}
}  // namespace

TEST_F(GetDumpRoundTripTest, MariaDBRowsComeBackExactly) {
  MY_REQUIRE_SERVER();
  // num has the full 65 digits, 35 before the point and 30 after it, and ubig reaches
  // 18446744073709551615, twice the range of a signed integer. gen and gs are the two kinds of
  // computed column, one calculated on reading and one stored.
  const QString ddl = QStringLiteral(
      "CREATE TABLE rt_dump (id BIGINT AUTO_INCREMENT PRIMARY KEY, txt VARCHAR(200), memo TEXT, "
      "num DECIMAL(65,30), big BIGINT, ubig BIGINT UNSIGNED, dbl DOUBLE, ts DATETIME(6), d DATE, tm TIME(6), "
      "bin BLOB, vb VARBINARY(300), gen VARCHAR(200) AS (UPPER(txt)) VIRTUAL, "
      "gs BIGINT AS (big DIV 2) PERSISTENT) DEFAULT CHARSET=utf8mb4");
  // CHAR has USING so that it yields a text in utf8mb4 and not a binary string. The one arg call
  // fills both places of %1, so bin and vb get all 256 bytes each. The last row is about
  // backslashes: one stands right before a quote and one at the very end of the value, where a
  // dump that reads them as escapes would lose the end of the literal.
  const QStringList rows = {
      QStringLiteral(R"(INSERT INTO rt_dump (txt, memo, num, big, ubig, dbl, ts, d, tm, bin, vb) VALUES )"
                     R"((CONCAT('it''s "q" back\\slash', CHAR(13 USING utf8mb4), CHAR(10 USING utf8mb4), 'line2', )"
                     R"(CHAR(9 USING utf8mb4), 'tab', CHAR(0 USING utf8mb4), CHAR(1 USING utf8mb4), )"
                     R"(CHAR(26 USING utf8mb4), ' é€😀'), )"
                     R"(CONCAT('memo', CHAR(13 USING utf8mb4), CHAR(10 USING utf8mb4), 'two', CHAR(13 USING utf8mb4), )"
                     R"('three', CHAR(10 USING utf8mb4)), )"
                     R"(12345678901234567890123456789012345.123456789012345678901234567890, 9223372036854775807, )"
                     R"(18446744073709551615, 0.30000000000000004e0, '2024-02-29 23:59:59.123456', '2024-02-29', )"
                     R"('23:59:59.999999', UNHEX('%1'), UNHEX('%1')))")
          .arg(AllBytesHex()),
      QStringLiteral(R"(INSERT INTO rt_dump (txt, memo, num, big, ubig, dbl, ts, d, tm, bin, vb) VALUES )"
                     R"(('', '', -0.000000000000000000000000000001, -9223372036854775808, 0, 2.2250738585072014e-308, )"
                     R"('1000-01-01 00:00:00', '1000-01-01', '00:00:00', '', ''))"),
      QStringLiteral("INSERT INTO rt_dump (txt) VALUES (NULL)"),
      QStringLiteral("INSERT INTO rt_dump (txt, memo, dbl, tm) VALUES ('NULL', CONCAT(CHAR(13 USING utf8mb4), "
                     "CHAR(13 USING utf8mb4), CHAR(10 USING utf8mb4), 'C:\\\\dir\\\\''x\\\\', "
                     "REPEAT('a long line ', 30), CHAR(13 USING utf8mb4), CHAR(10 USING utf8mb4), 'tail\\\\'), "
                     "-1.7976931348623157e308, '-838:59:59.999999')")};
  TCurrentKind kind(MyKind.get());
  TMetaFieldContainer* table =
      OpenMySource(QStringList{ddl} + rows, {QStringLiteral("rt_dump")}, QStringLiteral("rt_dump"));
  ASSERT_NE(table, nullptr);
  // Texts quoted as SQL literals, bytes in hexadecimal, numbers and times as the server writes them.
  const QString select = QStringLiteral(
      "SELECT id, QUOTE(txt), HEX(txt), QUOTE(memo), HEX(memo), num, big, ubig, dbl, ts, d, tm, HEX(bin), "
      "HEX(vb), bin IS NULL, vb IS NULL, QUOTE(gen), gs FROM rt_dump ORDER BY id");
  // QUOTE shows a NULL as the bare word and the text 'NULL' in quotes, while HEX beside it shows
  // the exact bytes. The two IS NULL columns give 1 or 0, so an empty binary value is not taken
  // for a missing one.
  const TClientRun before = MariaDB(MySQLTestDatabase(), {QStringLiteral("-e"), select});
  EXPECT_EQ(before.Out.count(u'\n'), 4) << before.Err.toStdString();
  const QString empty = MySQLTestDatabase() + QStringLiteral("_rt");
  // Set up before the database exists, which IF EXISTS allows, so it is dropped whichever step of
  // the loops ends the test.
  auto drop = qScopeGuard([&] {
    MariaDB(MySQLTestDatabase(), {QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(empty)});
  });
  for (const bool multiRow : {false, true}) {
    SCOPED_TRACE(multiRow ? "multi-row statements" : "single-row statements");
    QStringList leftOut;
    const QString script = Dump(table, QStringLiteral("SELECT * FROM rt_dump ORDER BY id"), multiRow, leftOut);
    EXPECT_EQ(leftOut, QStringList({"gen", "gs"}));
    // No backslash anywhere: the script reads the same in a session with NO_BACKSLASH_ESCAPES.
    EXPECT_FALSE(script.contains(u'\\')) << script.toStdString();
    // The values do contain backslashes and control characters, so the script has to spell them
    // otherwise: pieces of text joined by CONCAT with hexadecimal literals. The _utf8mb4 in front
    // makes such a literal a text; without it the server would take it as binary.
    EXPECT_TRUE(script.contains(QStringLiteral("CONCAT("))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("_utf8mb4 X'"))) << script.toStdString();
    // The one script runs under both modes, so with the outer loop there are four runs in all.
    for (const bool plainBackslashes : {false, true}) {
      SCOPED_TRACE(plainBackslashes ? "NO_BACKSLASH_ESCAPES" : "backslash escapes");
      // Starts each run with an empty database. The one before left its four rows and the row
      // 'next', whose ids would collide with those in the script.
      TClientRun made = MariaDB(MySQLTestDatabase(), {QStringLiteral("-e"),
                                                      QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 "
                                                                     "CHARACTER SET utf8mb4")
                                                          .arg(empty)});
      ASSERT_EQ(made.Exit, 0) << made.Err.toStdString();
      made = MariaDB(empty, {QStringLiteral("-e"), ddl});
      ASSERT_EQ(made.Exit, 0) << made.Err.toStdString();
      // The server's own mode takes backslashes as escapes (checked here).
      const QStringList mode =
          plainBackslashes ? QStringList{QStringLiteral("--init-command=SET SESSION sql_mode = "
                                                        "CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')")}
                           : QStringList{};
      // The server receives a literal of two backslashes. With escapes they are one character,
      // length 1; with NO_BACKSLASH_ESCAPES they are two. It is an ASSERT because a run in the
      // wrong mode would prove nothing.
      ASSERT_EQ(MariaDB(empty, mode + QStringList{QStringLiteral("-e"), QStringLiteral("SELECT LENGTH('\\\\')")})
                    .Out.trimmed(),
                plainBackslashes ? QStringLiteral("2") : QStringLiteral("1"));
      const TClientRun run = MariaDB(empty, mode, ScriptFile(QStringLiteral("rt_dump")));
      ASSERT_EQ(run.Exit, 0) << run.Err.toStdString() << "\n" << script.toStdString();
      EXPECT_EQ(MariaDB(empty, {QStringLiteral("-e"), select}).Out, before.Out) << script.toStdString();
      // Both statements go in one call because LAST_INSERT_ID belongs to the session. The ids 1 to
      // 4 came with the script, and the counter has to continue with 5.
      EXPECT_EQ(MariaDB(empty, {QStringLiteral("-e"),
                                QStringLiteral("INSERT INTO rt_dump (txt) VALUES ('next'); SELECT LAST_INSERT_ID()")})
                    .Out.trimmed(),
                QStringLiteral("5"));
    }
  }
}

// --- Firebird

TEST_F(GetDumpRoundTripTest, FirebirdRowsComeBackExactlyAndItsIdentityGoesOn) {
  FB_REQUIRE_SERVER();
  const QString ddl = QStringLiteral(
      "CREATE TABLE RT (ID BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, TXT VARCHAR(200), "
      "MEMO BLOB SUB_TYPE TEXT, NUM NUMERIC(18,9), BIG BIGINT, DBL DOUBLE PRECISION, TS TIMESTAMP, D DATE, "
      "TM TIME, BIN BLOB SUB_TYPE BINARY, VB VARCHAR(300) CHARACTER SET OCTETS, GEN COMPUTED BY (UPPER(TXT)))");
  // ASCII_CHAR builds the control characters that cannot stand in the literal readably. The lowest
  // 64-bit integer is written as -9223372036854775807 - 1, since 9223372036854775808 without its
  // sign does not fit in 64 bits. The times have four decimals, the resolution Firebird stores,
  // and num uses all 18 digits of its type.
  const QStringList rows = {
      QStringLiteral("INSERT INTO RT (TXT, MEMO, NUM, BIG, DBL, TS, D, TM, BIN, VB) VALUES ('it''s \"q\" back\\slash' "
                     "|| ASCII_CHAR(13) || ASCII_CHAR(10) || 'line2' || ASCII_CHAR(9) || 'tab' || ASCII_CHAR(0) || "
                     "ASCII_CHAR(1) || ' é€😀', 'memo' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'two' || ASCII_CHAR(13), "
                     "123456789.123456789, 9223372036854775807, 0.30000000000000004, '2024-02-29 23:59:59.1234', "
                     "'2024-02-29', '23:59:59.9999', x'%1', x'%1')")
          .arg(AllBytesHex()),
      QStringLiteral("INSERT INTO RT (TXT, MEMO, NUM, BIG, DBL, TS, D, TM, BIN, VB) VALUES ('', '', -0.000000001, "
                     "-9223372036854775807 - 1, 1.5e-300 / 3, '0001-01-01 00:00:00', '0001-01-01', "
                     "'00:00:00', x'', x'')"),
      QStringLiteral("INSERT INTO RT (TXT) VALUES (NULL)"),
      QStringLiteral("INSERT INTO RT (TXT, MEMO, DBL) VALUES ('NULL', ASCII_CHAR(10), -1.7976931348623157e308)")};
  TCurrentKind kind(FbKind.get());
  TMetaFieldContainer* table = OpenFbSource(QStringList{ddl} + rows, QStringLiteral("RT"));
  ASSERT_NE(table, nullptr);
  QStringList leftOut;
  // Single-row statements are the one form tried here, so there is no loop over both as for SQLite
  // and MariaDB.
  const QString script = Dump(table, QStringLiteral("SELECT * FROM RT ORDER BY ID"), false, leftOut);
  EXPECT_EQ(leftOut, QStringList({"GEN"}));
  EXPECT_TRUE(script.contains(QStringLiteral("ASCII_CHAR(13)"))) << script.toStdString();

  // The scratch database gets the same DDL and no rows. The client reaches it by its file name,
  // and the engine opens it later to read the result.
  TIbFbScratchDatabase empty(3, {ddl});
  // -b stops at the first error and -i names the script. -ch UTF8 has to match the encoding the
  // script was saved in, or the characters beyond ASCII would be stored wrongly.
  const TClientRun run = RunClient(
      QStringLiteral("isql-fb"),
      {QStringLiteral("-b"), QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-u"),
       qEnvironmentVariable("DB2PCP_TEST_FB_USER"), QStringLiteral("-p"), qEnvironmentVariable("DB2PCP_TEST_FB_PASSWORD"),
       QStringLiteral("-i"), ScriptFile(QStringLiteral("RT")),
       QStringLiteral("%1/%2:%3")
           .arg(qEnvironmentVariable("DB2PCP_TEST_FB_HOST"), qEnvironmentVariable("DB2PCP_TEST_FB_PORT"), empty.File())});
  ASSERT_TRUE(run.Exit == 0 && run.Err.isEmpty()) << run.Err.toStdString() << "\n" << script.toStdString();

  // Exact decimals and times as the server writes them; doubles in 17 digits, bytes in hexadecimal.
  const QString select = QStringLiteral(
      "SELECT ID, TXT, MEMO, CAST(NUM AS VARCHAR(40)), BIG, DBL, CAST(TS AS VARCHAR(30)), CAST(D AS VARCHAR(12)), "
      "CAST(TM AS VARCHAR(16)), BIN, VB, GEN FROM RT ORDER BY ID");
  // Both sides are read by the same query through the engine. The casts let the server write
  // decimals and times as text, so no conversion on the way can round them, while doubles and
  // bytes arrive as values and get their exact text from ExactRows.
  const QStringList before = ExactRows(table->GetHost()->GetConnection(), select);
  EXPECT_EQ(before.size(), 4);
  TOwned<TIbFbDatabase> target = empty.Open();
  EXPECT_EQ(ExactRows(target->GetHost()->GetConnection(), select), before) << script.toStdString();
  // The INSERT gives no ID, so the value comes from the identity's generator. Given values do not
  // move it on, so 5 shows that the script set it past the four rows.
  target->GetHost()->GetConnection()->ExecSQL(QStringLiteral("INSERT INTO RT (TXT) VALUES ('next')"));
  EXPECT_EQ(ExactRows(target->GetHost()->GetConnection(), QStringLiteral("SELECT MAX(ID) FROM RT")),
            QStringList({"5"}));
  // Closes the connection while the scratch database still exists; target is declared after empty
  // and is also destroyed before it.
  target->Disconnect();
}

}  // namespace
