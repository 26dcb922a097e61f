// The ODBC client layer against psqlODBC, MariaDB Connector/ODBC and SQLite ODBC, and its
// connection-string texts.

#include "ODBCTestSupport.h"
#include "QStringPrinter.h"
#include "uODBC.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>

#include <QScopeGuard>

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The DB2 CLI driver reports its long types under codes of its own (unless LongDataCompat is
// set): each must read as a long field, never as short text whose value a bound buffer would cut,
// and the standard long codes the same way.
TEST(ODBCColumnTypes, LongTypesOfTheDB2DriverReadAsLongFields) {
  const std::pair<short, TFieldType> cases[] = {
      {-97, ftWideMemo},      // LONG VARGRAPHIC
      {-98, ftBlob},          // BLOB
      {-99, ftWideMemo},      // CLOB
      {-350, ftWideMemo},     // DBCLOB
      {-370, ftWideMemo},     // XML
      {-1, ftWideMemo},       // SQL_LONGVARCHAR (LONG VARCHAR)
      {-10, ftWideMemo},      // SQL_WLONGVARCHAR
      {-4, ftBlob},           // SQL_LONGVARBINARY
      {-3, ftVarBytes},       // SQL_VARBINARY
      {12, ftWideString},     // SQL_VARCHAR
      {32000, ftWideString},  // a code no driver uses reads as text
  };
  for (const auto& [code, type] : cases) EXPECT_EQ(ODBCFieldType(code), type) << code;
}

TEST(ODBCConnectionString, ValuesAreBracedAndSecretsMasked) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},       {"", ""},
      {" pad", "{ pad}"},       {"a=b", "a=b"},
      {"a;PWD=x", "{a;PWD=x}"}, {"close}brace", "{close}}brace}"},
      {"}}", "{}}}}}"},         {"{open", "{{open}"}};
  for (const auto& [value, quoted] : cases) {
    EXPECT_EQ(ODBCQuoteValue(QString::fromUtf8(value)), QString::fromUtf8(quoted)) << value;
    // Whatever the value holds, it reads back as one attribute with the same value.
    const auto parsed = ODBCParseConnectionString(QStringLiteral("DSN=x;PWD=") + ODBCQuoteValue(value) +
                                                  QStringLiteral(";UID=u"));
    ASSERT_EQ(parsed.size(), 3u) << value;
    EXPECT_EQ(parsed[1].second, QString::fromUtf8(value));
    EXPECT_EQ(parsed[2].first, QStringLiteral("UID"));
  }
  EXPECT_EQ(ODBCMaskConnectionString(QStringLiteral("DSN=a;UID=me;PWD={x;y}}z};Password=plain;Port=1")),
            QStringLiteral("DSN=a;UID=me;PWD=***;Password=***;Port=1"));
  EXPECT_EQ(ODBCMaskConnectionString(QStringLiteral("DRIVER={d};pwd=s")),
            QStringLiteral("DRIVER={d};pwd=***"));
}

class ODBCLayerTest : public ::testing::TestWithParam<std::string> {
 protected:
  QTemporaryDir scratch;
  TODBCTarget target;
  std::unique_ptr<TODBCConnection> connection;
  QStringList tables;

  void SetUp() override {
    target = ODBCTarget(GetParam(), scratch.path());
    ODBC_REQUIRE_TARGET(target);
    connection = Open();
  }

  void TearDown() override {
    if (!connection) return;
    for (const QString& table : tables) {
      try {
        connection->Execute(QStringLiteral("drop table %1").arg(table));
      } catch (const Exception&) {
      }
    }
  }

  std::unique_ptr<TODBCConnection> Open() {
    auto c = std::make_unique<TODBCConnection>();
    c->SetConnectionString(target.ConnectionString);
    c->SetCredentials(target.User, target.Password);
    c->Open();
    return c;
  }

  QString NewTable() {
    const QString name = QStringLiteral("odbc_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    tables << name;
    return name;
  }
};

TEST_P(ODBCLayerTest, ConnectsExecutesAndReadsTypedRowsWithBoundParameters) {
  ASSERT_TRUE(connection->IsOpen());
  EXPECT_FALSE(connection->GetDBMSName().isEmpty());
  const QString t = NewTable();
  connection->Execute(QStringLiteral("create table %1 (id integer primary key, name varchar(30), amount "
                                     "decimal(10,2), ratio double precision, born date, note varchar(10))")
                          .arg(t));
  auto s = connection->CreateStatement();
  s->Execute(
      QStringLiteral("insert into %1 (id, name, amount, ratio, born, note) values (?, ?, ?, ?, ?, ?)").arg(t),
      {1, QStringLiteral("Zoë; \"quoted\""), QStringLiteral("12.50"), 0.25, QDate(2024, 2, 29), QVariant()});
  EXPECT_EQ(s->RowsAffected(), 1);
  s->Execute(QStringLiteral("insert into %1 (id, name) values (?, ?)").arg(t), {2, QStringLiteral("b")});
  EXPECT_EQ(connection->Execute(QStringLiteral("update %1 set note = 'x' where id > 0").arg(t)), 2);
  EXPECT_EQ(connection->Execute(QStringLiteral("delete from %1 where id > 100").arg(t)), 0);

  s->Execute(
      QStringLiteral("select id, name, amount, ratio, born, note from %1 where id >= ? order by id").arg(t),
      {qint64(1)});
  ASSERT_TRUE(s->HasResultSet());
  ASSERT_EQ(s->ColumnCount(), 6);
  EXPECT_EQ(s->Columns()[0].Name.toLower(), QStringLiteral("id"));
  EXPECT_EQ(s->Columns()[1].DataType, ftWideString);
  EXPECT_EQ(s->Columns()[1].Size, 30);
  TDataRecord row;
  ASSERT_TRUE(s->Fetch(row));
  EXPECT_EQ(row[0].toInt(), 1);
  EXPECT_EQ(row[1].toString(), QStringLiteral("Zoë; \"quoted\""));
  EXPECT_EQ(row[2].toString().toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(row[3].toDouble(), 0.25);
  if (GetParam() != "SQLite") {
    EXPECT_EQ(row[4].toDate(), QDate(2024, 2, 29));
  }
  EXPECT_EQ(row[5].toString(), QStringLiteral("x"));
  ASSERT_TRUE(s->Fetch(row));
  EXPECT_EQ(row[0].toInt(), 2);
  EXPECT_TRUE(row[2].isNull());
  EXPECT_TRUE(row[4].isNull());
  EXPECT_FALSE(s->Fetch(row));
  EXPECT_FALSE(s->Fetch(row));
}

// A bound integer or date travels as the value it is or the statement fails: an unsigned number
// past the signed range (MariaDB's BIGINT UNSIGNED) keeps its digits instead of turning into -1, a
// whole number written as a decimal text counts, a fraction or a text of something else raises
// instead of becoming 4 or 0, a Boolean text counts by its words ("f" and "no" are false, where
// QVariant takes any text but "0" and "false" for true), and a text that is no calendar date
// reaches the driver as that text (stored as it is, or refused) instead of as the zero date.
TEST_P(ODBCLayerTest, IntegerBooleanAndDateParametersTravelExactlyOrFail) {
  const QString t = NewTable();
  const QString wide = GetParam() == "MariaDB"      ? QStringLiteral("bigint unsigned")
                       : GetParam() == "PostgreSQL" ? QStringLiteral("numeric(20)")
                                                    : QStringLiteral("varchar(30)");
  connection->Execute(
      QStringLiteral("create table %1 (id integer, w %2, b bigint, d date, f boolean)").arg(t, wide));
  auto s = connection->CreateStatement();
  const QString insert = QStringLiteral("insert into %1 (id, w, b, d, f) values (?, ?, ?, ?, ?)").arg(t);
  const std::vector<TFieldType> kinds = {ftInteger, ftLargeint, ftLargeint, ftDate, ftBoolean};
  s->Execute(insert,
             {1, qulonglong(18446744073709551615ULL), QStringLiteral("42.000"), QDate(2024, 2, 29),
              QStringLiteral("f")},
             kinds);
  s->Execute(insert,
             {2, QStringLiteral("18446744073709551614"), qlonglong(-9223372036854775807LL - 1), QVariant(),
              QStringLiteral("yes")},
             kinds);
  for (const QVariant& noInteger : {QVariant(3.7), QVariant(QStringLiteral("abc")), QVariant(1e19)})
    EXPECT_THROW(s->Execute(insert, {3, 0, noInteger, QVariant(), false}, kinds), EODBCError)
        << noInteger.toString().toStdString();
  EXPECT_THROW(s->Execute(insert, {3, 0, 0, QVariant(), QStringLiteral("maybe")}, kinds), EODBCError);
  bool dateStored = false;
  try {
    s->Execute(insert, {4, 0, 0, QStringLiteral("2024-02-30"), QStringLiteral("no")}, kinds);
    dateStored = true;
  } catch (const EODBCError&) {
  }
  s->Execute(QStringLiteral("select id, w, b, d, f from %1 order by id").arg(t));
  QStringList rows;
  TDataRecord row;
  while (s->Fetch(row))
    rows << QStringLiteral("%1 %2 %3 %4 %5")
                .arg(row[0].toString(), row[1].toString(), row[2].toString(),
                     row[3].isNull() ? QStringLiteral("NULL") : row[3].toString())
                .arg(row[4].toInt());
  QStringList expected = {"1 18446744073709551615 42 2024-02-29 0",
                          "2 18446744073709551614 -9223372036854775808 NULL 1"};
  // SQLite keeps the text; the servers refuse it.
  if (dateStored) expected << "4 0 0 2024-02-30 0";
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(dateStored, GetParam() == "SQLite");
}

TEST_P(ODBCLayerTest, TextBeyondAsciiArrivesWholeUnderTheCLocale) {
  // A console run under LANG=C: a driver without wide functions gets its texts converted by the
  // driver manager in the locale's character set, which must not cut them to ASCII.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const auto restore = qScopeGuard([&previous] { std::setlocale(LC_ALL, previous.c_str()); });
  std::unique_ptr<TODBCConnection> c = Open();
  const QString t = NewTable();
  // The driver manager converts for a driver without wide functions (SQLite's) through UCS-2,
  // which has no characters beyond the Basic Multilingual Plane.
  const QString text = GetParam() == "SQLite" ? QStringLiteral("h\u00e9llo \u65e5\u672c")
                                              : QStringLiteral("h\u00e9llo \u65e5\u672c \U0001F600");
  c->Execute(QStringLiteral("create table %1 (id integer, name varchar(40))").arg(t));
  c->Execute(QStringLiteral("insert into %1 values (1, '%2')").arg(t, text));
  auto s = c->CreateStatement();
  s->Execute(QStringLiteral("insert into %1 values (?, ?)").arg(t), {2, text});
  s->Execute(QStringLiteral("select name from %1 order by id").arg(t));
  TDataRecord row;
  for (int id = 1; id <= 2; ++id) {
    ASSERT_TRUE(s->Fetch(row));
    EXPECT_EQ(row[0].toString(), text) << "row " << id;
  }
}

// The driver's text arrives as it is, also where it names something beyond ASCII (SQLite ODBC
// answers its length in UTF-8 bytes, which would add NUL characters after it).
TEST_P(ODBCLayerTest, DriverErrorsCarryTheSQLStateAndNativeCode) {
  try {
    connection->Execute(QStringLiteral("select * from odbc_no_such_t\u00e4ble_here"));
    FAIL() << "no error";
  } catch (const EODBCError& e) {
    EXPECT_EQ(e.GetSQLState().size(), 5);
    EXPECT_NE(e.GetSQLState(), QStringLiteral("00000"));
    EXPECT_FALSE(e.GetRecords().empty());
    EXPECT_TRUE(e.Message().contains(QStringLiteral("SQLSTATE ") + e.GetSQLState()))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("odbc_no_such_t\u00e4ble_here")))
        << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains(QChar(0))) << e.Message().toStdString();
    EXPECT_FALSE(e.IsCancel());
  }
  // The connection stays usable.
  EXPECT_EQ(connection->Execute(QStringLiteral("select 1")), connection->Execute(QStringLiteral("select 1")));
}

TEST_P(ODBCLayerTest, AWrongPasswordFailsWithoutShowingIt) {
  if (GetParam() == "SQLite") GTEST_SKIP() << "SQLite has no passwords";
  TODBCConnection c;
  c.SetConnectionString(target.ConnectionString);
  const QString secret = QStringLiteral("wrong};PWD={") + target.Password;
  c.SetCredentials(target.User, secret);
  QStringList connectTexts;
  c.OnWillConnect = [&](const QString& text) { connectTexts << text; };
  try {
    c.Open();
    FAIL() << "connected with a wrong password";
  } catch (const EODBCError& e) {
    EXPECT_FALSE(e.GetSQLState().isEmpty());
    EXPECT_FALSE(e.Message().contains(secret));
  }
  EXPECT_FALSE(c.IsOpen());
  ASSERT_EQ(connectTexts.size(), 1);
  EXPECT_TRUE(connectTexts[0].endsWith(QStringLiteral("PWD=***"))) << connectTexts[0].toStdString();
  EXPECT_FALSE(connectTexts[0].contains(target.Password));
}

TEST_P(ODBCLayerTest, AMultiStatementBatchReturnsItsExtraResultSets) {
  if (GetParam() == "SQLite") GTEST_SKIP() << "SQLite ODBC runs one statement per call";
  auto s = connection->CreateStatement();
  s->Execute(QStringLiteral("select 1 as a; select 2 as b, 3 as c; select 'x' as d"));
  std::vector<std::vector<QString>> results;
  do {
    ASSERT_TRUE(s->HasResultSet());
    TDataRecord row;
    std::vector<QString> values;
    while (s->Fetch(row))
      for (const QVariant& v : row) values.push_back(v.toString());
    results.push_back(values);
  } while (s->MoreResults());
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0], std::vector<QString>{"1"});
  EXPECT_EQ(results[1], (std::vector<QString>{"2", "3"}));
  EXPECT_EQ(results[2], std::vector<QString>{"x"});
  EXPECT_FALSE(s->IsOpen());
}

TEST_P(ODBCLayerTest, ColumnOriginsComeFromTheDriver) {
  const QString t = NewTable();
  connection->Execute(QStringLiteral("create table %1 (id integer, name varchar(10))").arg(t));
  auto s = connection->CreateStatement();
  s->Execute(QStringLiteral("select x.name as shown, 1 + 1 as two from %1 x").arg(t));
  ASSERT_EQ(s->ColumnCount(), 2);
  EXPECT_EQ(s->Columns()[0].BaseTableName, t);
  // SQLite ODBC names the column by its label.
  EXPECT_EQ(s->Columns()[0].BaseColumnName,
            GetParam() == "SQLite" ? QStringLiteral("shown") : QStringLiteral("name"));
  EXPECT_TRUE(s->Columns()[1].BaseTableName.isEmpty());
}

TEST_P(ODBCLayerTest, CancelFromASecondThreadStopsALongStatement) {
  if (target.LongSQL.isEmpty()) GTEST_SKIP() << "no long statement for this driver";
  auto s = connection->CreateStatement();
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    connection->CancelRunning();
  });
  const auto start = std::chrono::steady_clock::now();
  try {
    s->Execute(target.LongSQL);
    TDataRecord row;
    while (s->Fetch(row)) {
    }
    ADD_FAILURE() << "not cancelled";
  } catch (const EODBCError& e) {
    EXPECT_TRUE(e.IsCancel()) << e.Message().toStdString();
  }
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(s->WasCancelled());
  // The connection runs the next statement.
  EXPECT_NO_THROW(connection->Execute(QStringLiteral("select 1")));
}

// With a stall time-out, a call whose server sends nothing for that long is cut short and says so;
// a connection idle between statements, or a reader that takes its time between rows, is left
// alone.
TEST_P(ODBCLayerTest, TheStallTimeOutEndsOnlyACallTheServerLeavesWaiting) {
  if (GetParam() == "SQLite") GTEST_SKIP() << "no server behind the driver";
  TODBCConnection c;
  c.SetConnectionString(target.ConnectionString);
  c.SetCredentials(target.User, target.Password);
  c.SetStallTimeout(1);
  c.Open();
  auto s = c.CreateStatement();
  s->Execute(target.SeriesSQL(1000));
  TDataRecord row;
  ASSERT_TRUE(s->Fetch(row));
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  int rows = 1;
  while (s->Fetch(row)) ++rows;
  EXPECT_EQ(rows, 1000);
  s.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_NO_THROW(c.Execute(QStringLiteral("select 1")));

  const auto start = std::chrono::steady_clock::now();
  try {
    c.Execute(GetParam() == "PostgreSQL" ? QStringLiteral("select pg_sleep(5)")
                                         : QStringLiteral("select sleep(5)"));
    ADD_FAILURE() << "the silent server was waited for";
  } catch (const EODBCError& e) {
    EXPECT_TRUE(e.Message().startsWith(
        QStringLiteral("No data received from the server for 1 seconds; the connection was closed (")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.GetSQLState().startsWith(QStringLiteral("08"))) << e.GetSQLState().toStdString();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
}

TEST_P(ODBCLayerTest, AForwardOnlyReadUsesBlockFetches) {
  auto s = connection->CreateStatement();
  s->Execute(target.SeriesSQL(1000));
  // SQLite does not keep texts within their declared length: they are read row by row there.
  EXPECT_EQ(s->IsBlockFetch(), GetParam() != "SQLite");
  TDataRecord row;
  int rows = 0;
  while (s->Fetch(row)) {
    ++rows;
    ASSERT_EQ(row[0].toLongLong(), rows);
    ASSERT_EQ(row[1].toString().size(), 200);
  }
  EXPECT_EQ(rows, 1000);
  if (GetParam() != "SQLite") {
    EXPECT_LT(s->FetchCalls(), 20);
  }
}

TEST_P(ODBCLayerTest, ValuesLongerThanTheDeclaredSizeAreReadWhole) {
  // PostgreSQL: an unbounded varchar is declared with a guessed size; SQLite does not enforce the
  // length a column declares.
  const QString t = NewTable();
  connection->Execute(QStringLiteral("create table %1 (n integer, v varchar(10))").arg(t));
  if (GetParam() == "MariaDB") GTEST_SKIP() << "MariaDB enforces declared lengths";
  auto s = connection->CreateStatement();
  QString sql;
  if (GetParam() == "PostgreSQL") {
    sql = QStringLiteral("select n, repeat('x', n)::varchar as v from generate_series(1, 3000) as g(n)");
  } else {
    for (int n : {1, 10, 11, 5000})
      s->Execute(QStringLiteral("insert into %1 values (?, ?)").arg(t), {n, QString(n, u'x')});
    sql = QStringLiteral("select n, v from %1 order by n").arg(t);
  }
  s->Execute(sql);
  // SQLite's texts are read one row at a time.
  EXPECT_EQ(s->IsBlockFetch(), GetParam() == "PostgreSQL");
  TDataRecord row;
  int rows = 0;
  while (s->Fetch(row)) {
    ++rows;
    ASSERT_EQ(row[1].toString().size(), row[0].toInt()) << "row " << rows;
    ASSERT_EQ(row[1].toString(), QString(row[0].toInt(), u'x'));
  }
  EXPECT_EQ(rows, GetParam() == "PostgreSQL" ? 3000 : 4);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ODBCLayerTest, ::testing::Values("PostgreSQL", "MariaDB", "SQLite"),
                         [](const auto& info) { return info.param; });

}  // namespace
