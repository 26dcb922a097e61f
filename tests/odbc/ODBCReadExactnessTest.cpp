// Values read through the ODBC layer arrive as the database holds them, in both reading paths
// (rows bound in blocks, and columns read one row at a time with SQLGetData): a value the
// driver's C structures cannot carry keeps its text instead of turning into another value.

#include "ODBCTestSupport.h"
#include "uODBC.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A value with its kind, so that a date and its text, or 3 and 3.5, read apart.
QString Shown(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("NULL");
  if (value.typeId() == QMetaType::QByteArray)
    return QStringLiteral("QByteArray:") + value.toByteArray().toHex();
  return QString::fromLatin1(value.typeName()) + u':' + value.toString();
}

class ODBCReadExactnessTest : public ::testing::TestWithParam<std::string> {
 protected:
  QTemporaryDir scratch;
  TODBCTarget target;
  std::unique_ptr<TODBCConnection> connection;
  QString table;

  void SetUp() override {
    target = ODBCTarget(GetParam(), scratch.path());
    ODBC_REQUIRE_TARGET(target);
    connection = std::make_unique<TODBCConnection>();
    connection->SetConnectionString(target.ConnectionString);
    connection->SetCredentials(target.User, target.Password);
    connection->Open();
    table = QStringLiteral("rx_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
  }

  void TearDown() override {
    if (!connection) return;
    try {
      connection->Execute(QStringLiteral("drop table %1").arg(table));
    } catch (const Exception&) {
    }
  }

  // The values of the columns (v unless named) by id, a row a line, read once in blocks of bound
  // rows where the driver allows it and once row by row (a long text column in the result makes
  // the layer read with SQLGetData).
  void ExpectRead(const QString& longType, const QStringList& expected, const QString& columns = "v") {
    for (const bool rowByRow : {false, true}) {
      SCOPED_TRACE(rowByRow ? "row by row" : "in blocks");
      auto s = connection->CreateStatement();
      s->Execute(QStringLiteral("select %1%2 from %3 order by id")
                     .arg(columns,
                          rowByRow ? QStringLiteral(", cast('x' as %1) as l").arg(longType) : QString(),
                          table));
      const int count = int(columns.count(u',')) + 1;
      TDataRecord row;
      QStringList got;
      while (s->Fetch(row)) {
        QStringList values;
        for (int i = 0; i < count; ++i) values << Shown(row[size_t(i)]);
        got << values.join(QStringLiteral(" | "));
      }
      EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
  }
};

// MariaDB's zero dates, PostgreSQL's infinite dates and years past 9999, a SQLite date column's
// other texts: the driver's date structure has no room for them, and the drivers filled it with
// NULL, a month or day 0, or (psqlODBC) today's date. Such a value keeps its text, as the native
// drivers keep it; a plain date reads as a date. psqlODBC gives no date's text as the server sends
// it: it writes "0000-00-00" for an infinite date and cuts a year of five digits, which is no date
// either, so nothing reads as a date the table does not hold.
TEST_P(ODBCReadExactnessTest, DatesBeyondTheDateStructureKeepTheirText) {
  QStringList values, expected;
  QString longType = QStringLiteral("text");
  if (GetParam() == "PostgreSQL") {
    values = {"'2024-02-29'", "'infinity'", "'-infinity'", "'12345-01-01'", "null"};
    expected = {"QDate:2024-02-29", "QString:0000-00-00", "QString:0000-00-00", "QString:1234-00-00", "NULL"};
  } else if (GetParam() == "MariaDB") {
    connection->Execute(QStringLiteral("set session sql_mode = ''"));
    values = {"'2024-02-29'", "'0000-00-00'", "'2024-00-00'", "'2024-02-00'", "null"};
    expected = {"QDate:2024-02-29", "QString:0000-00-00", "QString:2024-00-00", "QString:2024-02-00", "NULL"};
    longType = QStringLiteral("char(5000)");
  } else {
    // SQLite keeps whatever text a date column is given.
    values = {"'2024-02-29'", "'2024-02-30'", "'garbage'", "null"};
    expected = {"QDate:2024-02-29", "QString:2024-02-30", "QString:garbage", "NULL"};
  }
  connection->Execute(QStringLiteral("create table %1 (id integer, v date)").arg(table));
  for (int i = 0; i < values.size(); ++i)
    connection->Execute(QStringLiteral("insert into %1 values (%2, %3)").arg(table).arg(i).arg(values[i]));
  ExpectRead(longType, expected);
}

// A SQLite column keeps values of any kind whatever type it declares. SQLite ODBC converts them
// to the declared type's C type on its own: 3.5 in an INTEGER column read as 3, 1e30 as 1, a text
// as NULL, -1 in a BOOLEAN column as false, a BLOB in a text column as the text of an SQL literal
// ("X'FF00FE'"). Each value reads in the kind it is stored as, as the native SQLite driver reads
// it: a BLOB of UTF-8 text as that text, other bytes as bytes.
TEST_P(ODBCReadExactnessTest, SQLiteValuesOfAnotherKindThanTheColumnsArriveUnchanged) {
  if (GetParam() != "SQLite") GTEST_SKIP() << "the server keeps each column's values in its type";
  const std::pair<const char*, QStringList> cases[] = {
      {"integer",
       {"7", "-9223372036854775808", "3.5", "1e30", "10000000000000000000", "'abc'", "x'ff00'", "null"}},
      {"boolean", {"0", "1", "-1", "2", "'yes'", "null"}},
      {"double", {"0.5", "-2", "'xyz'", "null"}},
      {"varchar(20)", {"'héllo'", "x'636166c3a9'", "x'ff00fe'", "''", "null"}},
  };
  const QStringList expected[] = {
      {"int:7", "qlonglong:-9223372036854775808", "double:3.5", "double:1e+30", "double:1e+19", "QString:abc",
       "QByteArray:ff00", "NULL"},
      {"bool:false", "bool:true", "bool:true", "bool:true", "QString:yes", "NULL"},
      {"double:0.5", "double:-2", "QString:xyz", "NULL"},
      {"QString:héllo", "QString:café", "QByteArray:ff00fe", "QString:", "NULL"},
  };
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].first);
    connection->Execute(QStringLiteral("drop table if exists %1").arg(table));
    connection->Execute(QStringLiteral("create table %1 (id integer, v %2)").arg(table, cases[c].first));
    for (int i = 0; i < cases[c].second.size(); ++i)
      connection->Execute(
          QStringLiteral("insert into %1 values (%2, %3)").arg(table).arg(i).arg(cases[c].second[i]));
    ExpectRead(QStringLiteral("text"), expected[c]);
  }
}

// Every kind a server keeps arrives exactly, in both ways of reading: integers past 2^53, decimals
// of 38 digits with 10 after the point, doubles to the last bit, Booleans, GUIDs, times and time
// stamps to the microsecond; and a row of NULLs reads NULL in every kind.
TEST_P(ODBCReadExactnessTest, EveryKindArrivesExactlyAndNullStaysNull) {
  if (GetParam() == "SQLite") GTEST_SKIP() << "SQLite keeps its values by what they are, whatever the column";
  const bool pg = GetParam() == "PostgreSQL";
  connection->Execute(
      QStringLiteral(
          "create table %1 (id integer, b bigint, n numeric(38,10), d double precision, f boolean, "
          "g %2, tm time(6), ts %3)")
          .arg(table, QStringLiteral("uuid"),
               pg ? QStringLiteral("timestamp(6)") : QStringLiteral("datetime(6)")));
  connection->Execute(
      QStringLiteral("insert into %1 values (1, -9007199254740993, "
                     "-1234567890123456789012345678.0123456789, 0.30000000000000004, true, "
                     "'A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11', '23:59:59.999999', "
                     "'2024-02-29 23:59:59.000001'), (2, null, null, null, null, null, null, null)")
          .arg(table));
  // psqlODBC reads a Boolean as the text "1" (its BoolsAsChar default), MariaDB's is a TINYINT.
  ExpectRead(
      pg ? QStringLiteral("text") : QStringLiteral("char(5000)"),
      {QStringLiteral("qlonglong:-9007199254740993 | QString:-1234567890123456789012345678.0123456789 | "
                      "double:0.30000000000000004 | %1 | QString:a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11 | "
                      "QString:23:59:59.999999 | QString:2024-02-29 23:59:59.000001")
           .arg(pg ? QStringLiteral("QString:1") : QStringLiteral("int:1")),
       QStringLiteral("NULL | NULL | NULL | NULL | NULL | NULL | NULL")},
      QStringLiteral("b, n, d, f, g, tm, ts"));
}

// A reader that fetches row after row into one record has each text written over the text the
// record holds: a decimal, a time stamp or a text longer or shorter than the row's before arrives
// whole and with nothing of the one before it.
TEST_P(ODBCReadExactnessTest, TextsReadOverTheRecordsTextsArriveWhole) {
  if (GetParam() == "SQLite") GTEST_SKIP() << "SQLite keeps its values by what they are, whatever the column";
  const bool pg = GetParam() == "PostgreSQL";
  connection->Execute(QStringLiteral("create table %1 (id integer, n numeric(20,6), ts %2, v varchar(30))")
                          .arg(table, pg ? QStringLiteral("timestamp(6)") : QStringLiteral("datetime(6)")));
  connection->Execute(
      QStringLiteral(
          "insert into %1 values (1, -99999999999999.999999, '2024-02-29 23:59:59.123456', "
          "'a longer text \u00e9'), (2, 1.5, '2024-03-01 00:00:00', 'b'), "
          "(3, 12345678.25, '1999-12-31 23:59:59.5', '\u00f1 longer again'), (4, null, null, null)")
          .arg(table));
  // MariaDB writes every fraction digit of the column, psqlODBC those the value has.
  const QString zeros = pg ? QString() : QStringLiteral(".000000");
  const QString half = pg ? QStringLiteral(".5") : QStringLiteral(".500000");
  ExpectRead(
      pg ? QStringLiteral("text") : QStringLiteral("char(5000)"),
      {QStringLiteral("QString:-99999999999999.999999 | QString:2024-02-29 23:59:59.123456 | "
                      "QString:a longer text \u00e9"),
       QStringLiteral("QString:1.500000 | QString:2024-03-01 00:00:00%1 | QString:b").arg(zeros),
       QStringLiteral("QString:12345678.250000 | QString:1999-12-31 23:59:59%1 | QString:\u00f1 longer again")
           .arg(half),
       QStringLiteral("NULL | NULL | NULL")},
      QStringLiteral("n, ts, v"));
}

// Amounts the driver's double cannot carry: psqlODBC reports money as a floating-point column,
// and a numeric of 40 digits as a decimal; each arrives with every digit, never as a rounded
// amount, or the read fails.
TEST_P(ODBCReadExactnessTest, MoneyAndWideDecimalsArriveToTheLastDigit) {
  if (GetParam() != "PostgreSQL") GTEST_SKIP() << "money is PostgreSQL's";
  connection->Execute(
      QStringLiteral("create table %1 (id integer, m money, n numeric(40,20), u numeric)").arg(table));
  connection->Execute(
      QStringLiteral(
          "insert into %1 values (1, 92233720368547758.07, 12345678901234567890.12345678901234567891, "
          "123456789012345678901234567890123456789012345678901234567890.000000000000000000000000000001), "
          "(2, -92233720368547758.08, -0.00000000000000000001, 1e-300), (3, 1234.5, 0, 'NaN'), "
          "(4, null, null, null)")
          .arg(table));
  // An unconstrained numeric of 90 digits, of 300 places after the point, and NaN arrive whole.
  const QString tiny = QStringLiteral("QString:0.") + QString(299, u'0') + u'1';
  ExpectRead(
      QStringLiteral("text"),
      {"QString:92233720368547758.07 | QString:12345678901234567890.12345678901234567891 | "
       "QString:123456789012345678901234567890123456789012345678901234567890.000000000000000000000000000001",
       "QString:-92233720368547758.08 | QString:-0.00000000000000000001 | " + tiny,
       "QString:1234.50 | QString:0.00000000000000000000 | QString:NaN", "NULL | NULL | NULL"},
      QStringLiteral("m, n, u"));
  // Under a decimal-comma lc_monetary (where the server has one) the amount's text has no exact
  // reading here: the read fails rather than give 1.234 for "1.234,50 €".
  try {
    connection->Execute(QStringLiteral("set lc_monetary = 'de_DE.UTF-8'"));
  } catch (const Exception&) {
    return;
  }
  auto s = connection->CreateStatement();
  s->Execute(QStringLiteral("select m from %1 where id = 3").arg(table));
  TDataRecord row;
  EXPECT_THROW(s->Fetch(row), EODBCError);
}

// Long texts come in pieces of a fixed number of bytes: wherever a piece ends (inside a character
// of four UTF-8 bytes, between the two halves of a UTF-16 surrogate pair), every character arrives
// once and the text whole.
TEST_P(ODBCReadExactnessTest, LongTextsArriveWholeWhereverAPieceEnds) {
  connection->Execute(QStringLiteral("create table %1 (id integer, v %2)")
                          .arg(table, GetParam() == "MariaDB"
                                          ? QStringLiteral("longtext character set utf8mb4")
                                          : QStringLiteral("text")));
  QString pairs, mixed;
  while (pairs.size() < 600000) pairs += QStringLiteral("😀𝄞");
  for (int i = 0; mixed.size() < 600000; ++i) mixed += QStringLiteral("€ä%1😀").arg(i % 10);
  const QStringList texts = {pairs, u'a' + pairs, QStringLiteral("ab") + pairs, mixed, u'x' + mixed};
  auto s = connection->CreateStatement();
  for (int i = 0; i < texts.size(); ++i)
    s->Execute(QStringLiteral("insert into %1 values (?, ?)").arg(table), {i, texts[i]},
               {ftInteger, ftWideMemo});
  s->Execute(QStringLiteral("select id, v from %1 order by id").arg(table));
  TDataRecord row;
  int rows = 0;
  while (s->Fetch(row)) {
    ASSERT_EQ(row[0].toInt(), rows);
    const QString text = row[1].toString();
    EXPECT_EQ(text.size(), texts[rows].size()) << "text " << rows;
    EXPECT_TRUE(text == texts[rows]) << "text " << rows << " differs";
    ++rows;
  }
  EXPECT_EQ(rows, texts.size());
}

// A BIT column reads as the Boolean it holds, whichever way the driver writes it (MariaDB the byte
// 0 or 1, psqlODBC "0" or "1" for a boolean it reports as BIT), and a bit string that psqlODBC
// reports as BIT too (PostgreSQL's bit(5)) keeps its bits: read as the driver's Boolean, every
// string with a 1 in it ("00010" as well as "10101") would arrive as true.
TEST_P(ODBCReadExactnessTest, BitColumnsKeepTheirBitsAndBooleansReadAsBooleans) {
  if (GetParam() == "SQLite") GTEST_SKIP() << "SQLite keeps its values by what they are, whatever the column";
  const bool pg = GetParam() == "PostgreSQL";
  if (pg) {
    // Without BoolsAsChar psqlODBC reports a boolean as BIT.
    connection->Close();
    connection->SetConnectionString(target.ConnectionString + QStringLiteral(";BoolsAsChar=0"));
    connection->Open();
  }
  connection->Execute(QStringLiteral("create table %1 (id integer, f %2, b bit(5))")
                          .arg(table, pg ? QStringLiteral("boolean") : QStringLiteral("bit(1)")));
  connection->Execute(
      QStringLiteral(
          "insert into %1 values (1, %2, B'10101'), (2, %3, B'00010'), (3, %3, B'00000'), (4, null, null)")
          .arg(table, pg ? QStringLiteral("true") : QStringLiteral("b'1'"),
               pg ? QStringLiteral("false") : QStringLiteral("b'0'")));
  // MariaDB's bit(5) is binary.
  const QStringList expected = pg ? QStringList{"bool:true | QString:10101", "bool:false | QString:00010",
                                                "bool:false | QString:00000", "NULL | NULL"}
                                  : QStringList{"bool:true | QByteArray:15", "bool:false | QByteArray:02",
                                                "bool:false | QByteArray:00", "NULL | NULL"};
  ExpectRead(GetParam() == "MariaDB" ? QStringLiteral("char(5000)") : QStringLiteral("text"), expected,
             QStringLiteral("f, b"));
}

// A column's name arrives as it is, whatever its characters and however long the server lets it
// be: SQLite ODBC answers a name's length in UTF-8 bytes ("äbc" would arrive with a NUL character
// after it, "日本" with four), and the length of a name cut to the buffer it is asked in as the
// cut length (SQLite's names have no limit). The names of a table's columns, and aliases.
TEST_P(ODBCReadExactnessTest, ColumnNamesArriveAsTheyAre) {
  // PostgreSQL keeps 63 bytes of a name, MariaDB 64 characters of a column's, 255 bytes of an alias.
  const bool sqlite = GetParam() == "SQLite", mariadb = GetParam() == "MariaDB";
  const auto name = [](int length) { return QStringLiteral("\u00e4") + QString(length - 2, u'n') + u'z'; };
  const QStringList columns = {QStringLiteral("\u00e4bc"), QStringLiteral("\u65e5\u672c"),
                               name(sqlite    ? 1000
                                    : mariadb ? 64
                                              : 62)};
  const QString alias = name(sqlite ? 700 : mariadb ? 250 : 62);
  const QChar quote = mariadb ? u'`' : u'"';
  QStringList quoted;
  for (const QString& column : columns) quoted << quote + column + quote;
  connection->Execute(QStringLiteral("create table %1 (%2 integer)").arg(table, quoted.join(" integer, ")));
  auto s = connection->CreateStatement();
  s->Execute(QStringLiteral("select * from %1").arg(table));
  ASSERT_EQ(s->ColumnCount(), columns.size());
  for (int i = 0; i < columns.size(); ++i) {
    const TODBCColumn& column = s->Columns()[size_t(i)];
    EXPECT_EQ(column.Name.size(), columns[i].size()) << "column " << i;
    EXPECT_TRUE(column.Name == columns[i]) << "column " << i;
    EXPECT_TRUE(column.BaseColumnName.isEmpty() || column.BaseColumnName == columns[i]) << "column " << i;
  }
  s->Execute(QStringLiteral("select %2 as %3%4%3 from %1").arg(table, quoted.last(), quote, alias));
  ASSERT_EQ(s->ColumnCount(), 1);
  EXPECT_EQ(s->Columns()[0].Name.size(), alias.size());
  EXPECT_TRUE(s->Columns()[0].Name == alias);
}

// A connection closed while a statement's rows are being read (a disconnect elsewhere in the
// program frees the statement's handle) ends the read with an error: the rows read so far are not
// the whole result.
TEST_P(ODBCReadExactnessTest, ARowSetWhoseConnectionClosedFailsInsteadOfEnding) {
  auto s = connection->CreateStatement();
  s->Execute(target.SeriesSQL(1000));
  TDataRecord row;
  ASSERT_TRUE(s->Fetch(row));
  connection->Close();
  EXPECT_TRUE(s->IsDead());
  EXPECT_THROW(s->Fetch(row), EODBCError);
  connection.reset();
}

INSTANTIATE_TEST_SUITE_P(Drivers, ODBCReadExactnessTest, ::testing::Values("PostgreSQL", "MariaDB", "SQLite"),
                         [](const auto& info) { return info.param; });

}  // namespace
