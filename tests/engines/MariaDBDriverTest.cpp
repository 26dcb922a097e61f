// The MySQL driver against a real MariaDB server on loopback (scripts/services/mariadb).

#include "EngineTestSupport.h"
#include "StringProcs.h"
#include "TestDatabases.h"
#include "ZDbcMySql.h"
#include "ZeosConnection.h"

#include <QCoreApplication>
#include <QtNumeric>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// The test server's settings; empty when the environment names none.
std::optional<TZConnectionInfo> ServerInfo() {
  const QString host = qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST");
  if (host.isEmpty()) return std::nullopt;
  TZConnectionInfo info;
  info.Protocol = QStringLiteral("mariadb");
  info.HostName = host;
  // The port is 0 when the variable is unset or holds no number.
  info.Port = qEnvironmentVariableIntValue("DB2PCP_TEST_MYSQL_PORT");
  info.Database = MySQLTestDatabase();
  info.User = qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER");
  info.Password = qEnvironmentVariable("DB2PCP_TEST_MYSQL_PASSWORD");
  return info;
}

// A name of its own for each object a test creates, as other runs may share the server.
QString UniqueName(const char* stem) {
  // The counter is shared by all tests of the process and the process id keeps parallel runs
  // apart: in process 4711 the first call with "flt" gives flt_4711_1, the next call with "odd"
  // gives odd_4711_2.
  static std::atomic<int> counter = 0;
  return QStringLiteral("%1_%2_%3")
      .arg(QLatin1String(stem))
      .arg(QCoreApplication::applicationPid())
      .arg(++counter);
}

// SetUp fills info, and Open and Engine build connections from it, the first at driver level and
// the second through the engine classes. Tests add a DROP statement to dropAtEnd for each server
// object they create, and TearDown runs them in the order they were added.
class MariaDBDriverTest : public ::testing::Test {
 protected:
  TZConnectionInfo info;
  QStringList dropAtEnd;

  void SetUp() override {
    std::optional<TZConnectionInfo> server = ServerInfo();
    if (!server) {
      // A missing server is a skip on a developer's machine but a failure where CI is "true", so
      // that a broken test service cannot pass for a green run. Either way the test body does not
      // run.
      if (qEnvironmentVariable("CI") == u"true") FAIL() << "DB2PCP_TEST_MYSQL_HOST is not set";
      GTEST_SKIP() << "no MariaDB test server (DB2PCP_TEST_MYSQL_HOST)";
    }
    info = *server;
  }

  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when info holds no server to connect to.
    // The list is still empty then, so nothing is opened.
    if (dropAtEnd.isEmpty()) return;
    // The connections of the test body are locals and gone by now, so the drops need one of their
    // own. It logs in with info as the test left it, so a test that changes info must not leave
    // drops behind that need the old settings.
    auto c = Open();
    for (const QString& statement : dropAtEnd) c->ExecuteUpdate(statement);
  }

  std::unique_ptr<TZMySQLConnection> Open() {
    std::unique_ptr<IZConnection> c = DriverManager().GetConnection(info);
    auto* mysql = dynamic_cast<TZMySQLConnection*>(c.get());
    EXPECT_NE(mysql, nullptr);
    // Ownership moves from the interface pointer to the derived one: release gives the object up
    // without deleting it, and the return wraps the same object again. The cast has to come first,
    // while c still holds the pointer.
    c.release();
    return std::unique_ptr<TZMySQLConnection>(mysql);
  }

  // The table is created on the caller's connection, so that session's settings apply to it. The
  // drop is noted after the CREATE, which means a failed CREATE throws and leaves nothing to drop.
  QString NewTable(const char* stem, const QString& columns, TZMySQLConnection& c) {
    const QString name = UniqueName(stem);
    c.ExecuteUpdate(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
    dropAtEnd << QStringLiteral("DROP TABLE IF EXISTS %1").arg(name);
    return name;
  }

  // The settings are the same as for Open, but go through the properties of TZeosConnection, and
  // all of them are set before Connect uses them. The monitor is handed over at construction, so
  // it is in place when the login happens.
  TOwned<TZeosConnection> Engine(TEngSQLMonitor* monitor = nullptr) {
    auto c = MakeOwned<TZeosConnection>(monitor);
    c->SetProtocol(info.Protocol);
    c->SetHost(info.HostName);
    c->SetPort(info.Port);
    c->SetDatabase(info.Database);
    c->SetUserName(info.User);
    c->SetPassword(info.Password);
    c->Connect();
    return c;
  }
};

// A password with the characters connection strings and option files give meaning to, and
// non-ASCII ones, logs in as it is; one character less is refused naming the account, and the
// password shows nowhere.
TEST_F(MariaDBDriverTest, AnOddPasswordLogsInAsItIs) {
  const QString user = UniqueName("mdt_login");
  const QString password = QStringLiteral("a'b\"c;d=e{f}g\\h i host=evil é中");
  auto admin = Open();
  admin->ExecuteUpdate(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user));
  // In the SQL literal a backslash is written twice and so is a quote: g\h goes out as g\\h and
  // a'b as a''b. The two-argument arg fills both marks in one pass, so nothing inside the password
  // is taken for a mark.
  admin->ExecuteUpdate(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY '%2'")
                           .arg(user, QString(password).replace(QLatin1String("\\"), QLatin1String("\\\\"))
                                          .replace(u'\'', QLatin1String("''"))));
  dropAtEnd << QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(user);
  TZConnectionInfo login = info;
  login.User = user;
  login.Password = password;
  // The new account is granted no rights, so the login names no database; asking for the test
  // database could be refused for that reason and hide what is tested here.
  login.Database.clear();
  {
    std::unique_ptr<IZConnection> c = DriverManager().GetConnection(login);
    auto rs = c->ExecuteQuery(QStringLiteral("SELECT CURRENT_USER()"));
    ASSERT_TRUE(rs->Next());
    // CURRENT_USER() gives the account as name@host. Only the name and the @ are compared, as the
    // host part is not the point.
    EXPECT_TRUE(rs->GetString(0).startsWith(user + u'@')) << rs->GetString(0).toStdString();
  }
  // This cuts the last character, 中, and leaves the rest, so the refused password still contains
  // the word "evil" that the checks below search for in the message and the log.
  login.Password.chop(1);
  // The capture starts only now, so what it holds comes from the refused login and not from the
  // CREATE USER statement, which has to carry the password.
  TLogCapture log;
  try {
    DriverManager().GetConnection(login);
    ADD_FAILURE() << "a wrong password was accepted";
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Access denied for user '%1'").arg(user)))
        << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains(QStringLiteral("evil"))) << e.Message().toStdString();
  }
  EXPECT_FALSE(log.Contains(QStringLiteral("evil")));
}

TEST_F(MariaDBDriverTest, ColumnsComeWithTheirKindsAndValues) {
  auto c = Open();
  ASSERT_TRUE(c->GetServerVersion().contains(u"MariaDB")) << c->GetServerVersion().toStdString();
  const QString t = NewTable("types",
                             "id INT PRIMARY KEY, big BIGINT UNSIGNED, amount DECIMAL(10,2), ratio DOUBLE, "
                             "name VARCHAR(20), body TEXT, raw VARBINARY(8), flag BIT(1), day DATE, "
                             "stamp DATETIME(3), kind ENUM('a','b')",
                             *c);
  // Row 1 fills every column, and row 2 is NULL in all but the key, so one result covers both the
  // values and the NULL handling of each type.
  c->ExecuteUpdate(
      QStringLiteral("INSERT INTO %1 VALUES (1, 18446744073709551615, 12.50, 0.25, 'Zoë', 'long', "
                     "X'00FF', b'1', '2024-02-29', '2024-02-29 13:14:15.678', 'b'), "
                     "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)")
          .arg(t));
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t));
  // One entry holds what the result set must report for a column of row 1. A null text means the
  // expected text is made from the bytes of value, which is needed where they are no UTF-8.
  struct Column {
    const char* name;
    TZSQLType type;
    const char* typeName;
    QVariant value;
    const char* text;
  };
  // The entries stand in the order of the CREATE TABLE, as the loop pairs them with the columns by
  // index. Note that DECIMAL, VARCHAR and VARBINARY report their sizes in the type name, while
  // DATETIME(3) and ENUM('a','b') come back as the bare names.
  const Column columns[] = {
      {"id", TZSQLType::stInteger, "INT", qlonglong(1), "1"},
      {"big", TZSQLType::stLong, "BIGINT UNSIGNED", qulonglong(18446744073709551615ULL),
       "18446744073709551615"},
      {"amount", TZSQLType::stBigDecimal, "DECIMAL(10,2)", 12.5, "12.50"},
      {"ratio", TZSQLType::stDouble, "DOUBLE", 0.25, "0.25"},
      {"name", TZSQLType::stString, "VARCHAR(20)", QStringLiteral("Zoë"), "Zoë"},
      {"body", TZSQLType::stString, "TEXT", QStringLiteral("long"), "long"},
      {"raw", TZSQLType::stBytes, "VARBINARY(8)", QByteArray("\x00\xff", 2), nullptr},
      {"flag", TZSQLType::stBoolean, "BIT(1)", true, "1"},
      {"day", TZSQLType::stDate, "DATE", QDate(2024, 2, 29), "2024-02-29"},
      {"stamp", TZSQLType::stTimestamp, "DATETIME", QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15, 678)),
       "2024-02-29 13:14:15.678"},
      {"kind", TZSQLType::stString, "ENUM", QStringLiteral("b"), "b"},
  };
  ASSERT_EQ(rs->GetColumnCount(), int(std::size(columns)));
  ASSERT_TRUE(rs->Next());
  for (int i = 0; i < rs->GetColumnCount(); ++i) {
    const Column& expected = columns[i];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(rs->GetColumnName(i), QLatin1String(expected.name));
    // Names are looked up without regard to case: "ID" must find the column "id" at the same
    // index.
    EXPECT_EQ(rs->FindColumn(QString::fromLatin1(expected.name).toUpper()), i);
    EXPECT_EQ(rs->GetTableName(i), t);
    EXPECT_EQ(rs->GetOriginColumnName(i), QLatin1String(expected.name));
    EXPECT_EQ(rs->GetColumnType(i), expected.type);
    EXPECT_EQ(rs->GetColumnTypeName(i), QLatin1String(expected.typeName));
    EXPECT_FALSE(rs->IsNull(i));
    EXPECT_EQ(rs->GetValue(i), expected.value);
    // Binary values that are no UTF-8 come as text byte by byte.
    const QString text =
        expected.text ? QString::fromUtf8(expected.text) : QString::fromLatin1(expected.value.toByteArray());
    EXPECT_EQ(rs->GetString(i), text);
  }
  ASSERT_TRUE(rs->Next());
  // The loop starts at 1 because id, the primary key, is the one column of row 2 that holds a
  // value.
  for (int i = 1; i < rs->GetColumnCount(); ++i) {
    EXPECT_TRUE(rs->IsNull(i)) << i;
    EXPECT_TRUE(rs->GetValue(i).isNull()) << i;
  }
  EXPECT_FALSE(rs->Next());
  EXPECT_TRUE(rs->IsAfterLast());
  // Once Next has returned false there is no current row, and reading a column throws instead of
  // giving the last row's value again.
  EXPECT_THROW(rs->GetString(0), EZSQLException);
}

// The server writes a FLOAT's text with six digits (1.234567 as 1.23457, FLT_MAX as 3.40282e38,
// which it refuses to read back): a query with a FLOAT column reads the float itself, and its
// text reads back as that very float. Every other column of such a query arrives as the text
// protocol gives it.
TEST_F(MariaDBDriverTest, AFloatComesWithEveryDigitAndTheOtherColumnsAsBefore) {
  auto c = Open();
  const QString t =
      NewTable("flt",
               "id INT PRIMARY KEY, f FLOAT, g DOUBLE, d DECIMAL(65,30), u BIGINT UNSIGNED, "
               "z INT(6) ZEROFILL, ts DATETIME(6), stamp TIMESTAMP(3) NULL, tm TIME(6), dt DATE, "
               "y YEAR, bits BIT(64), flag BIT(1), s VARCHAR(60), m LONGTEXT, bin LONGBLOB, "
               "e ENUM('a','b c'), st SET('x','y'), j JSON",
               *c);
  // The f values sit at the edges of the type: row 2 is the greatest float, row 3 the smallest
  // normal one, and row 7 rounds to the smallest subnormal. Row 6 has more digits than a float
  // keeps, and row 8 is NULL. The other columns take their own extremes in rows 1 and 2, such as a
  // TIME of -838:59:59.999999 and a BIT(64) with its first and last bits set.
  c->ExecuteUpdate(
      QStringLiteral(
          "INSERT INTO %1 VALUES "
          "(1, 1.234567, 0.1, 12345678901234567890123456789012345.123456789012345678901234567890, "
          "18446744073709551615, 42, '2024-02-29 13:45:01.123456', '2024-02-29 13:45:01.5', "
          "'-838:59:59.999999', "
          "'1000-01-01', 2155, b'1000000000000000000000000000000000000000000000000000000000000001', b'1', "
          "'Grüße', REPEAT('long text ', 20000), REPEAT(x'00FF', 50000), 'b c', 'x,y', '{\"k\": [1, 2]}'),"
          "(2, 3.4028234e38, 1.7976931348623157e308, -0.000000000000000000000000000001, 0, 0, "
          "'1970-01-01 00:00:00', NULL, '100:00:00.5', '9999-12-31', 1901, b'0', b'0', '', '', x'', 'a', '', "
          "'null'),"
          "(3, 1.1754944e-38, -1.5e-20, 0, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, "
          "NULL, NULL),"
          "(4, -0.0, 0, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL),"
          "(5, 0.1, 1e-7, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL),"
          "(6, 123456789, 1e16, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL),"
          "(7, 1e-45, 1e-300, 1, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL),"
          "(8, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
          "NULL, NULL, "
          "NULL)")
          .arg(t));
  // The text protocol's reading of every column but the FLOAT, and the float widened to the
  // double that holds it exactly.
  const QString others =
      QStringLiteral("id, g, d, u, z, ts, stamp, tm, dt, y, bits, flag, s, m, bin, e, st, j");
  // Adding 0E0 turns f into a DOUBLE expression, so this query has no FLOAT column and is read
  // through the text protocol. Its result is the yardstick for the other one.
  auto text = c->ExecuteQuery(QStringLiteral("SELECT %1, f + 0E0 FROM %2 ORDER BY id").arg(others, t));
  // The select list is the same but for the bare f, which switches this query to the prepared
  // read. Both results stay open on one session and are stepped together, so row and column i mean
  // the same in each.
  auto binary = c->ExecuteQuery(QStringLiteral("SELECT %1, f FROM %2 ORDER BY id").arg(others, t));
  const int count = binary->GetColumnCount();
  ASSERT_EQ(text->GetColumnCount(), count);
  // The FLOAT is the last column. It is handed out as stDouble, since the value is widened, but
  // keeps the server's type name.
  EXPECT_EQ(binary->GetColumnType(count - 1), TZSQLType::stDouble);
  EXPECT_EQ(binary->GetColumnTypeName(count - 1), QStringLiteral("FLOAT"));
  // There is one text per row, in id order. 123456789 is stored as 123456792, the nearest float,
  // and 123456790 is a shorter number that still rounds to it. The greatest float is written
  // longer than needed to tell it apart, because 3.4028235e38 as a double lies above the float
  // maximum. The nullptr stands for the NULL in row 8.
  const char* const floats[] = {
      "1.234567", "3.4028234663852886e38", "1.1754944e-38", "0", "0.1", "123456790", "1e-45", nullptr};
  for (const char* expected : floats) {
    ASSERT_TRUE(text->Next());
    ASSERT_TRUE(binary->Next());
    SCOPED_TRACE(binary->GetString(0).toStdString());
    for (int i = 0; i < count - 1; ++i) {
      SCOPED_TRACE(binary->GetColumnName(i).toStdString());
      EXPECT_EQ(binary->GetColumnTypeName(i), text->GetColumnTypeName(i));
      EXPECT_EQ(binary->IsNull(i), text->IsNull(i));
      EXPECT_EQ(binary->GetString(i), text->GetString(i));
      EXPECT_EQ(binary->GetValue(i), text->GetValue(i));
    }
    const int f = count - 1;
    if (!expected) {
      EXPECT_TRUE(binary->IsNull(f));
      // A NULL has no text to read back, so the rest of the round trip is skipped for that row.
      continue;
    }
    EXPECT_EQ(binary->GetString(f), QLatin1String(expected));
    // The text reads back as the float the server holds, also the way the server reads it.
    const double back = binary->GetString(f).toDouble();
    // Text that rounds to the right float is not enough: its value as a double must not exceed the
    // float maximum either, or the server would refuse it.
    EXPECT_LE(std::fabs(back), double(std::numeric_limits<float>::max()));
    // The comparison is made as floats because the doubles differ: the text "0.1" reads as the
    // double 0.1, while the float widened by the server is 0.10000000149. Narrowed to float, both
    // are the same number.
    EXPECT_EQ(float(back), float(text->GetDouble(f)));
    // The reading back uses a session of its own, so the two results still open on c are left
    // alone.
    auto session = Open();
    // The text goes in unquoted as a number, is cast to FLOAT and widened by + 0E0. The result can
    // therefore be compared exactly with the double from the text query.
    auto reread =
        session->ExecuteQuery(QStringLiteral("SELECT CAST(%1 AS FLOAT) + 0E0").arg(binary->GetString(f)));
    ASSERT_TRUE(reread->Next());
    EXPECT_EQ(reread->GetDouble(0), text->GetDouble(f));
  }
  EXPECT_FALSE(binary->Next());
}

// Zero dates the session's SQL mode allows, TIMEs beyond a day, a latin1 column through the
// utf8mb4 connection and 20 MB large objects: the text protocol and a prepared read (a query with a
// FLOAT column) give each value whole and as the server holds it.
TEST_F(MariaDBDriverTest, ZeroDatesLongTimesAndLargeObjectsArriveWholeOnBothReadPaths) {
  auto c = Open();
  // This replaces the whole SQL mode of the session, dropping strict mode and the bans on zero
  // dates. It has to come before the INSERT, which would otherwise be open to refusal for
  // '0000-00-00' and '2024-00-00'.
  c->ExecuteUpdate(QStringLiteral("SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'"));
  const QString t = NewTable("odd",
                             "id INT PRIMARY KEY, zd DATE, zdt DATETIME(6), tm TIME(6), "
                             "l VARCHAR(10) CHARACTER SET latin1, lb LONGBLOB, lt LONGTEXT CHARACTER SET utf8mb4",
                             *c);
  // REPEAT builds the large values on the server, so the statement itself stays short. The blob is
  // 2 x 10485760 = 20971520 bytes, and the text is 10485759 x 2 + 4 = 20971522 bytes in UTF-8. The
  // server's max_allowed_packet must be large enough for both, as REPEAT gives NULL beyond it.
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1, '0000-00-00', '0000-00-00 00:00:00', "
                                  "'838:59:59.999999', 'café', REPEAT(x'00FF', 10485760), "
                                  "CONCAT(REPEAT('ä', 10485759), '😀')), "
                                  "(2, '2024-00-00', '2024-02-00 10:00:00.000001', '-12:00:00', '', x'', '')")
                       .arg(t));
  const QByteArray blob = QByteArray("\x00\xff", 2).repeated(10485760);
  // The same text is built here from UTF-16 units: 0xe4 is ä, and the closing emoji takes two
  // units. Placing it last shows a value cut short or split within a character.
  const QString text = QString(10485759, QChar(0xe4)) + QString::fromUtf8("😀");
  // Dates with a zero month or day are no QDate, so these columns are compared as text. The (6)
  // columns come with six decimals even where the INSERT gave none: -12:00:00 becomes
  // -12:00:00.000000.
  const QStringList expected[] = {
      {QStringLiteral("0000-00-00"), QStringLiteral("0000-00-00 00:00:00.000000"),
       QStringLiteral("838:59:59.999999"), QStringLiteral("café")},
      {QStringLiteral("2024-00-00"), QStringLiteral("2024-02-00 10:00:00.000001"),
       QStringLiteral("-12:00:00.000000"), QString()}};
  // The first pass is the text read, the second the prepared one. The extra FLOAT term goes to the
  // end of the select list, so indexes 0 to 5 mean the same columns in both.
  for (const char* term : {"", ", CAST(1.5 AS FLOAT)"}) {
    SCOPED_TRACE(term);
    auto rs = c->ExecuteQuery(
        QStringLiteral("SELECT zd, zdt, tm, l, lb, lt%1 FROM %2 ORDER BY id").arg(QLatin1String(term), t));
    for (int row = 0; row < 2; ++row) {
      ASSERT_TRUE(rs->Next());
      QStringList texts;
      for (int i = 0; i < 4; ++i) texts << rs->GetString(i);
      EXPECT_EQ(texts, expected[row]);
      EXPECT_EQ(rs->GetBytes(4), row == 0 ? blob : QByteArray());
      EXPECT_EQ(rs->GetString(5), row == 0 ? text : QString());
    }
    EXPECT_FALSE(rs->Next());
  }
}

// The warnings of a query read through a prepared statement are there to read, as a text
// statement's are (the SQL window shows them).
TEST_F(MariaDBDriverTest, APreparedQuerysWarningsAreThereToRead) {
  auto c = Open();
  // The row with seq = 1 divides by 0, which gives NULL and one warning; the row with seq = 2
  // gives 2 / 1 = 2. The cast to FLOAT is what sends the query through a prepared statement.
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT CAST(seq / (seq - 1) AS FLOAT) FROM seq_1_to_2"));
  ASSERT_TRUE(rs->Next());
  EXPECT_TRUE(rs->IsNull(0));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), QStringLiteral("2"));
  EXPECT_FALSE(rs->Next());
  EXPECT_EQ(c->GetWarningCount(), 1u);
  // The count is asked for twice on purpose: reading it must not clear it. Only the next
  // statement, the DO below, sets it back to 0.
  EXPECT_EQ(c->GetWarningCount(), 1u);
  EXPECT_EQ(c->ExecuteUpdate(QStringLiteral("DO 1")), 0);
  EXPECT_EQ(c->GetWarningCount(), 0u);
}

// A query is prepared before it runs, to learn whether it has a FLOAT column: the preparing
// changes none of what the session reports of the statement before it.
TEST_F(MariaDBDriverTest, AQueryReadsWhatTheSessionReportsOfTheStatementBeforeIt) {
  auto c = Open();
  const QString t = NewTable("counts", "id INT AUTO_INCREMENT PRIMARY KEY, v INT", *c);
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 (v) VALUES (1), (2), (3)").arg(t));
  EXPECT_EQ(c->ExecuteUpdate(QStringLiteral("UPDATE %1 SET v = v + 1").arg(t)), 3);
  for (const char* query : {"SELECT ROW_COUNT()", "SELECT ROW_COUNT(), CAST(1 AS FLOAT)"}) {
    SCOPED_TRACE(query);
    // The update is repeated before each query because ROW_COUNT() speaks of the statement just
    // before it, and after the SELECT of the first pass it would no longer give 3.
    c->ExecuteUpdate(QStringLiteral("UPDATE %1 SET v = v + 1").arg(t));
    auto rs = c->ExecuteQuery(QString::fromLatin1(query));
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetLong(0), 3);
  }
  // LIMIT 1 returns a single row, but SQL_CALC_FOUND_ROWS makes the server count all three, which
  // is the number FOUND_ROWS() must still give to the next query.
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT SQL_CALC_FOUND_ROWS id FROM %1 LIMIT 1").arg(t));
  // The result is read to its end first, so the next query follows a finished statement.
  while (rs->Next()) {
  }
  rs = c->ExecuteQuery(QStringLiteral("SELECT FOUND_ROWS(), CAST(1 AS FLOAT)"));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetLong(0), 3);
}

TEST_F(MariaDBDriverTest, ParametersBecomeEscapedLiteralsOutsideQuotesAndComments) {
  auto c = Open();
  const QString t = NewTable("params", "id INT, txt TEXT, bin BLOB", *c);
  // The value gathers what could break out of a literal or be taken for a parameter: quotes, a
  // backslash before a quote, a statement separator, comment dashes, both kinds of mark and a NUL
  // character. It must come back unchanged.
  const QString hostile = QStringLiteral("O'Reilly \\' \"x\" ; DROP TABLE %1; -- ? :id \x00 end").arg(t);
  // The length is given because the first byte is a NUL, which would otherwise end the string at
  // once. The others are a quote, a backslash and a byte that is no UTF-8.
  const QByteArray bytes("\x00\x27\x5c\xff", 4);
  TParams params;
  // The parameter is created as "ID" but written as :id in the statements, so names match without
  // regard to case.
  params.CreateParam(QStringLiteral("ID"), ptInput)->SetValue(7);
  params.CreateParam(QStringLiteral("txt"), ptInput)->SetValue(hostile);
  params.CreateParam(QStringLiteral("bin"), ptInput)->SetValue(bytes);
  qint64 affected = -1;
  // Marks in quotes and comments and the ":=" of an assignment stay as written.
  EXPECT_EQ(c->Execute(QStringLiteral("INSERT INTO %1 /* :id */ VALUES (:id, :txt, :bin) # :txt").arg(t),
                       &params, affected),
            nullptr);
  EXPECT_EQ(affected, 1);
  // Positional values are inserted once and not scanned again: the text ":id ?" must arrive as it
  // is. An empty QVariant becomes NULL.
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(t),
                   {8, QStringLiteral(":id ?"), QVariant()});
  // The same parameter list is used again although this statement names only :id, and names it
  // twice. Named parameters may thus go unused or repeat, unlike the positional ones checked
  // further down.
  auto rs = c->Execute(
      QStringLiteral("SELECT id, txt, bin, ':id', '?', @v := :id FROM %1 WHERE id >= :id ORDER BY id").arg(t),
      &params, affected);
  ASSERT_NE(rs, nullptr);
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetLong(0), 7);
  EXPECT_EQ(rs->GetString(1), hostile);
  EXPECT_EQ(rs->GetBytes(2), bytes);
  EXPECT_EQ(rs->GetString(3), QStringLiteral(":id"));
  EXPECT_EQ(rs->GetString(4), QStringLiteral("?"));
  EXPECT_EQ(rs->GetLong(5), 7);
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(1), QStringLiteral(":id ?"));
  EXPECT_TRUE(rs->IsNull(2));
  rs.reset();

  // With NO_BACKSLASH_ESCAPES a backslash is an ordinary character, in the text and in literals.
  c->ExecuteUpdate(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
  // In this mode the backslash in 'a\' does not escape the quote after it, so the literal ends
  // there and the ? is a real mark. Read with backslash escapes, the quote would stay open and the
  // ? would count as quoted text.
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 (id, bin, txt) VALUES (9, 'a\\', ?)").arg(t),
                   {QStringLiteral("b\\'c")});
  rs = c->ExecuteQuery(QStringLiteral("SELECT txt, bin FROM %1 WHERE id = 9").arg(t));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), QStringLiteral("b\\'c"));
  EXPECT_EQ(rs->GetString(1), QStringLiteral("a\\"));
  rs.reset();

  // The number of positional values must match the marks exactly, and both too few and too many
  // throw.
  EXPECT_THROW(c->ExecuteUpdate(QStringLiteral("SELECT ?, ?"), {1}), EZSQLException);
  EXPECT_THROW(c->ExecuteUpdate(QStringLiteral("SELECT ?"), {1, 2}), EZSQLException);
  // SQL has no literal for NaN, so the conversion throws rather than write something the server
  // would misread.
  EXPECT_THROW(c->GetLiteral(qQNaN()), EZSQLException);
  // One statement per text: a second one is never chained on.
  EXPECT_THROW(c->ExecuteUpdate(QStringLiteral("SELECT 1; DROP TABLE %1").arg(t)), EZSQLException);
  // The count can only succeed if the table is still there, which shows that the DROP in the
  // refused text did not run.
  EXPECT_EQ(c->ExecuteQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t))->Next(), true);
}

TEST_F(MariaDBDriverTest, Utf8BlobComesBackAsText) {
  const QString text = QStringLiteral("Ἀθῆναι · Москва · 東京 · 😀");
  // The BLOB object on its own: text in and out as UTF-8, invalid bytes widened, clones alike.
  TZMySQLUnicodeEnabledBLOB blob;
  blob.SetUnicodeString(text);
  EXPECT_EQ(blob.GetBytes(), text.toUtf8());
  EXPECT_EQ(blob.GetUnicodeString(), text);
  const std::unique_ptr<TZAbstractBlob> clone = blob.Clone();
  ASSERT_NE(dynamic_cast<TZMySQLUnicodeEnabledBLOB*>(clone.get()), nullptr);
  EXPECT_EQ(clone->GetUnicodeString(), text);
  // The original is changed after cloning, and the clone must keep the old text: the two share no
  // later changes.
  blob.SetUnicodeString(QStringLiteral("changed"));
  EXPECT_EQ(clone->GetUnicodeString(), text);
  // 0xe9 opens a three-byte UTF-8 sequence but a space follows, so the bytes as a whole are no
  // UTF-8. Each then becomes the character of the same number, giving "café ÿÃ".
  const QByteArray invalid("caf\xe9 \xff\xc3", 7);
  EXPECT_EQ(TZMySQLUnicodeEnabledBLOB(invalid).GetUnicodeString(), QString::fromLatin1(invalid));
  EXPECT_EQ(TZMySQLUnicodeEnabledBLOB().GetUnicodeString(), QString());

  // And as the server gives it back.
  auto c = Open();
  const QString t = NewTable("blobs", "id INT, data LONGBLOB", *c);
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1, ?), (2, ?), (3, NULL)").arg(t),
                   {text.toUtf8(), invalid});
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT data FROM %1 ORDER BY id").arg(t));
  // GetBlob is called on the driver's own class, hence the cast. The pointer is borrowed from rs
  // and ends with the reset below.
  auto* mysql = dynamic_cast<TZMySQLResultSet*>(rs.get());
  ASSERT_NE(mysql, nullptr);
  EXPECT_EQ(rs->GetColumnType(0), TZSQLType::stBytes);
  EXPECT_EQ(rs->GetColumnTypeName(0), QStringLiteral("LONGBLOB"));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), text);
  EXPECT_EQ(rs->GetBytes(0), text.toUtf8());
  EXPECT_EQ(mysql->GetBlob(0)->GetUnicodeString(), text);
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), QString::fromLatin1(invalid));
  EXPECT_EQ(rs->GetBytes(0), invalid);
  ASSERT_TRUE(rs->Next());
  // A NULL column has no BLOB object at all, whereas its text is just an empty string.
  EXPECT_EQ(mysql->GetBlob(0), nullptr);
  EXPECT_EQ(rs->GetString(0), QString());
  rs.reset();

  // Through the engine: the text of the column in queries and dataset fields is the UTF-8 text,
  // while its bytes stay the bytes.
  auto e = Engine();
  const QString select = QStringLiteral("SELECT data, id FROM %1 ORDER BY id").arg(t);
  auto q = e->CreateQuery();
  q->SetSQL(select);
  q->Open();
  QStringList texts;
  // The three rows are the valid text, the widened bytes and the NULL, which the query returns as
  // an empty string.
  for (; !q->GetEof(); q->Next()) texts << q->GetString(QStringLiteral("DATA"));
  EXPECT_EQ(texts, (QStringList{text, QString::fromLatin1(invalid), QString()}));
  q->Close();

  auto d = e->CreateDataset();
  d->SetSQL(select);
  d->Open();
  ASSERT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
  auto* field = dynamic_cast<TBlobField*>(d->GetField(0));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetAsString(), text);
  EXPECT_EQ(field->GetAsBytes(), text.toUtf8());
  // The variant holds the raw bytes, not the text, so code that passes a field's variant on does
  // not lose bytes that are no UTF-8.
  EXPECT_EQ(field->GetAsVariant(), QVariant(text.toUtf8()));
  // The field is not fetched again: it follows the current record, so after the move the same
  // pointer reads the next row.
  d->GetNativeDataset()->Next();
  EXPECT_EQ(field->GetAsString(), QString::fromLatin1(invalid));
  EXPECT_EQ(field->GetAsBytes(), invalid);
  d->GetNativeDataset()->Next();
  EXPECT_TRUE(field->IsNull());
  EXPECT_EQ(field->GetAsString(), QString());
}

// Reads as text, and as a prepared statement (a query with a FLOAT column): the parameter is a
// select-list term added to the queries.
class MariaDBReadPathTest : public MariaDBDriverTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MariaDBReadPathTest, RowsStreamAndStayReadableWhenTheSessionIsNeeded) {
  auto c = Open();
  const QLatin1String term(GetParam());
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT seq, CONCAT('r', seq)%1 FROM seq_1_to_5000").arg(term));
  auto* mysql = dynamic_cast<TZMySQLResultSet*>(rs.get());
  ASSERT_NE(mysql, nullptr);
  // Ten rows of 5000 are taken, so most of the result is still unread when the next statement
  // needs the session.
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(rs->Next());
  EXPECT_TRUE(mysql->IsStreaming());
  // Another statement on the same session: the rest is read ahead, the current row kept.
  auto other = c->ExecuteQuery(QStringLiteral("SELECT 'other', CAST(? AS FLOAT)"), {QVariant(2.5)});
  EXPECT_FALSE(mysql->IsStreaming());
  EXPECT_EQ(rs->GetLong(0), 10);
  EXPECT_EQ(rs->GetString(1), QStringLiteral("r10"));
  // The third column exists only when the term is added; for row 10 it is 10 + 0.5.
  if (!term.isEmpty()) {
    EXPECT_EQ(rs->GetString(2), QStringLiteral("10.5"));
  }
  ASSERT_TRUE(other->Next());
  EXPECT_EQ(other->GetString(0), QStringLiteral("other"));
  EXPECT_EQ(other->GetString(1), QStringLiteral("2.5"));
  // The count goes on from row 10, so the loop expects 11, 12 and so on. A row lost or repeated
  // where streaming changed to reading ahead would fail at that very row.
  qint64 last = 10;
  while (rs->Next()) EXPECT_EQ(rs->GetLong(0), ++last);
  EXPECT_EQ(last, 5000);
  EXPECT_EQ(rs->GetRow(), 5000);

  // A result left half read is dropped without disturbing the next statement.
  rs = c->ExecuteQuery(QStringLiteral("SELECT seq%1 FROM seq_1_to_5000").arg(term));
  ASSERT_TRUE(rs->Next());
  // The result is destroyed with 4999 rows unread. The DO that follows on the same session only
  // works if those rows no longer stand in its way.
  rs.reset();
  other.reset();
  EXPECT_EQ(c->ExecuteUpdate(QStringLiteral("DO 1")), 0);

  // Closing the connection under a streaming result leaves the result empty and harmless.
  rs = c->ExecuteQuery(QStringLiteral("SELECT seq%1 FROM seq_1_to_100000").arg(term));
  ASSERT_TRUE(rs->Next());
  c->Close();
  // After Close the result reports its end instead of throwing or touching the closed session.
  EXPECT_FALSE(rs->Next());
  // The connection goes before the result here, so destroying the result must not rely on a living
  // connection.
  c.reset();
  rs.reset();
}

TEST_F(MariaDBDriverTest, ScriptsRunWholeAndProcedureCallsLeaveTheSessionReady) {
  auto c = Open();
  const QString t = UniqueName("script");
  // The table is created by the script and not by NewTable, so its drop is noted by hand, and
  // beforehand in case the script stops halfway.
  dropAtEnd << QStringLiteral("DROP TABLE IF EXISTS %1").arg(t);
  // The SELECT in the middle returns rows nobody asks for. They have to be cleared away for the
  // UPDATE after it to run, which the sum below proves.
  c->ExecuteImmediate(
      QStringLiteral("CREATE TABLE %1 (a INT); INSERT INTO %1 VALUES (1), (2); SELECT * FROM %1; "
                     "UPDATE %1 SET a = a + 10")
          .arg(t));
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT SUM(a) FROM %1").arg(t));
  ASSERT_TRUE(rs->Next());
  // The rows 1 and 2 became 11 and 12, and 11 + 12 = 23.
  EXPECT_EQ(rs->GetLong(0), 23);
  rs.reset();
  // The script's error is raised; the statements before it have run.
  EXPECT_THROW(c->ExecuteImmediate(
                   QStringLiteral("INSERT INTO %1 VALUES (5); INSERT INTO nowhere_at_all VALUES (1)").arg(t)),
               EZSQLException);
  // Multi-statements were on for the script only.
  EXPECT_THROW(c->ExecuteUpdate(QStringLiteral("DO 1; DO 2")), EZSQLException);
  rs = c->ExecuteQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
  ASSERT_TRUE(rs->Next());
  // Two rows came from the first script and one, the 5, from the failed script's first statement.
  EXPECT_EQ(rs->GetLong(0), 3);
  rs.reset();
  // ExecuteQuery demands a result set, and a statement that gives none is an error rather than an
  // empty result.
  EXPECT_THROW(c->ExecuteQuery(QStringLiteral("DO 1")), EZSQLException);
}

TEST_F(MariaDBDriverTest, DelimiterScriptCreatesAProcedureThatCanBeCalled) {
  auto c = Engine();
  const QString proc = UniqueName("doubled");
  dropAtEnd << QStringLiteral("DROP PROCEDURE IF EXISTS %1").arg(proc);
  // The body has semicolons of its own, and one string holds both a semicolon and the $$
  // delimiter. A split at either within the body would send the server half a procedure.
  const QString script = QStringLiteral(
                             "DROP PROCEDURE IF EXISTS %1;\n"
                             "DELIMITER $$\n"
                             "CREATE PROCEDURE %1(IN a INT)\n"
                             "BEGIN\n"
                             "  DECLARE x INT DEFAULT 0;\n"
                             "  SET x = a * 2;\n"
                             "  SELECT x AS doubled, 'a;b$$' AS note;\n"
                             "  SELECT 'second result';\n"
                             "END$$\n"
                             "DELIMITER ;\n"
                             "SELECT 1;\n")
                             .arg(proc);
  // The batch the connection hands out splits at the changing delimiter and never sends the
  // DELIMITER commands themselves.
  TOwned<TEngBatch> batch = c->CreateBatch();
  ASSERT_TRUE(batch->InheritsFrom(TMySQLEngBatch::StaticClass()));
  batch->SetSQL(script);
  QStringList statements;
  batch->OnStatement = [&](TEngBatch*, int, const QString& sql) { statements << sql; };
  batch->Execute();
  // The three statements are the DROP, the whole CREATE PROCEDURE and the SELECT 1.
  ASSERT_EQ(statements.size(), 3) << statements.join(u'|').toStdString();
  // The body ends at END with the $$ removed, since the delimiter is for the client and no SQL the
  // server knows.
  EXPECT_TRUE(statements[1].endsWith(QStringLiteral("SELECT 'second result';\nEND")))
      << statements[1].toStdString();

  // Each call yields two result sets, of which only the first is read. The second round shows that
  // the leftovers of the first call do not block the session, and that the new parameter value
  // takes effect.
  for (int a : {21, 5}) {
    auto q = c->CreateQuery();
    q->SetSQL(QStringLiteral("CALL %1(:a)").arg(proc));
    q->Params().CreateParam(QStringLiteral("a"), ptInput)->SetValue(a);
    q->Open();
    ASSERT_FALSE(q->GetEof());
    EXPECT_EQ(q->GetString(QStringLiteral("DOUBLED")), QString::number(2 * a));
    EXPECT_EQ(q->GetString(QStringLiteral("note")), QStringLiteral("a;b$$"));
  }
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT 'ready'")), QStringLiteral("ready"));
}

TEST_F(MariaDBDriverTest, ALongStatementIsCancelledFromAnotherThread) {
  auto c = Engine();
  ASSERT_TRUE(c->CanCancelQueries());
  auto q = c->CreateQuery();
  q->SetSQL(QStringLiteral("SELECT SLEEP(60)"));
  // A cancel that comes before the statement reaches the server is lost: it is repeated.
  std::atomic<bool> done = false;
  // The thread uses q by reference, so it has to be joined before q goes out of scope.
  std::thread canceller([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      q->Cancel();
    }
  });
  const auto started = std::chrono::steady_clock::now();
  try {
    q->Open();
    ADD_FAILURE() << "not cancelled";
  } catch (const EQueryCancel& e) {
    EXPECT_EQ(e.Message(), sQueryExecutionCanceled);
  }
  // The flag is set whether or not the cancel worked, as the thread loops until it sees it and
  // join would wait forever. Joining before the next statement also keeps a late cancel from
  // hitting that one.
  done = true;
  canceller.join();
  // The limit is half the 60 seconds of the sleep, so a cancel that only takes effect when the
  // statement ends by itself fails here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  // Cancelling ends the statement, not the connection, which must still answer.
  EXPECT_EQ(c->GetSingleValue(QStringLiteral("SELECT 7")), QStringLiteral("7"));

  // A dataset opened on a worker thread, cancelled from this one.
  auto d = c->CreateDataset();
  d->SetSQL(QStringLiteral("SELECT SLEEP(60)"));
  // wait(100) returns false while the worker is still running, so the loop below sends another
  // cancel about every 100 ms until the thread has ended.
  auto thread = d->ExecuteInThread(emOpen);
  while (!thread->wait(100)) d->Cancel();
  // The worker's exception does not cross to this thread; the dataset keeps it as its error state.
  EXPECT_TRUE(d->HasError());
  EXPECT_EQ(d->GetLastErrorMessage(), sQueryExecutionCanceled);
}

TEST_P(MariaDBReadPathTest, AStatementKilledWhileItsRowsStreamFailsAtTheFetch) {
  auto c = Open();
  // Only row 50000 sleeps, the others give 0 at once. That keeps the statement running on the
  // server long enough for the interrupt to meet it after the first rows have arrived.
  auto rs = c->ExecuteQuery(QStringLiteral("SELECT seq, IF(seq = 50000, SLEEP(60), 0)%1 FROM seq_1_to_60000")
                                .arg(QLatin1String(GetParam())));
  // These rows are read before the other thread starts, so the query has been accepted and is
  // delivering when the first interrupt is sent.
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(rs->Next());
  std::atomic<bool> done = false;
  std::thread canceller([&] {
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      c->Interrupt();
    }
  });
  int code = 0;
  try {
    // Rows already under way may still arrive after the interrupt, so the loop reads on until the
    // fetch itself throws.
    while (rs->Next()) {
    }
    ADD_FAILURE() << "not interrupted";
  } catch (const EZSQLException& e) {
    code = e.GetErrorCode();
    if (code != 1317) ADD_FAILURE() << e.Message().toStdString();
  }
  done = true;
  // The thread must be finished before the connection is used again, or one more interrupt could
  // end the query below.
  canceller.join();
  EXPECT_EQ(code, 1317) << "ER_QUERY_INTERRUPTED";
  // Row 50000 is the one the server was sleeping on, so it can never have been delivered.
  EXPECT_LE(rs->GetRow(), 49999);
  rs = c->ExecuteQuery(QStringLiteral("SELECT 'still usable'"));
  ASSERT_TRUE(rs->Next());
  EXPECT_EQ(rs->GetString(0), QStringLiteral("still usable"));
}

// The term is pasted directly after the last column, hence its leading comma; the empty one leaves
// the query to the text protocol.
INSTANTIATE_TEST_SUITE_P(Reads, MariaDBReadPathTest, ::testing::Values("", ", CAST(seq + 0.5 AS FLOAT)"));

TEST_F(MariaDBDriverTest, TransactionsFollowTheServer) {
  auto c = Open();
  const QString t = NewTable("tx", "a INT", *c);
  // The count runs on c itself, so it sees that session's own uncommitted rows. The -1 marks a
  // query without a row and can match no expected count.
  auto count = [&] {
    auto rs = c->ExecuteQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    return rs->Next() ? rs->GetLong(0) : -1;
  };
  EXPECT_FALSE(c->InTransaction());
  c->StartTransaction();
  EXPECT_TRUE(c->InTransaction());
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
  c->Rollback();
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(count(), 0);

  // With autocommit off the connection counts as being in a transaction at once, without
  // StartTransaction and before any statement has run.
  c->SetAutoCommit(false);
  EXPECT_TRUE(c->InTransaction());
  c->ExecuteUpdate(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
  {
    // A second session must not see the uncommitted row. Together with the count of 1 after Commit
    // this shows that the INSERT really waited for it.
    auto other = Open();
    auto rs = other->ExecuteQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
    ASSERT_TRUE(rs->Next());
    EXPECT_EQ(rs->GetLong(0), 0);
  }
  c->Commit();
  EXPECT_EQ(count(), 1);
  c->SetAutoCommit(true);
  EXPECT_FALSE(c->InTransaction());
}

TEST_F(MariaDBDriverTest, TheMonitorNeverSeesThePassword) {
  TZeosSQLMonitor monitor;
  QStringList trace;
  // Each event becomes one line, "statement -> result", which is the form the checks at the end
  // search for.
  monitor.OnTrace = [&](QString& statement, QString& result) { trace << statement + " -> " + result; };
  monitor.SetActive(true);
  {
    auto c = Engine(&monitor);
    c->ExecSQL("DO 1");
    EXPECT_THROW(c->ExecSQL("SELECT * FROM nowhere_at_all"), EZSQLException);
  }
  // This changes the fixture's own settings, which is harmless as the test creates nothing on the
  // server and TearDown therefore opens no connection with them.
  info.Password += QStringLiteral("-wrong");
  try {
    // No monitor is passed to this login, yet its refusal is expected in the trace: the active
    // monitor also hears of connections made directly through the driver manager.
    DriverManager().GetConnection(info);
    ADD_FAILURE() << "connected with a wrong password";
  } catch (const EZSQLException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Access denied"))) << e.Message().toStdString();
    EXPECT_FALSE(e.Message().contains(info.Password));
  }
  monitor.SetActive(false);
  const QString all = trace.join(u'\n');
  // The arg calls fill the marks in ascending order: database and host together, then the port as
  // %3 and the user as %4.
  EXPECT_TRUE(all.contains(QStringLiteral("CONNECT TO \"%1\" ON \"%2:%3\" AS USER \"%4\" -> OK")
                               .arg(info.Database, info.HostName)
                               .arg(info.Port)
                               .arg(info.User)))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("DO 1 -> OK")));
  EXPECT_TRUE(all.contains(QStringLiteral("SELECT * FROM nowhere_at_all -> SQL Error: Table")));
  EXPECT_TRUE(all.contains(QStringLiteral("Access denied")));
  // The wrong password is the right one with "-wrong" added, so searching for the right one also
  // finds the wrong one if either shows up in the trace.
  EXPECT_FALSE(all.contains(qEnvironmentVariable("DB2PCP_TEST_MYSQL_PASSWORD"))) << all.toStdString();
}

}  // namespace
