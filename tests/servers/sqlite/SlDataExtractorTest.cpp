// The SQL dump of an SQLite table, as the dump wizard writes it (the dataset's own field types, the
// connection's generator), run into an empty copy of the table in the same file: every value comes
// back with its value and its storage class, also where a column holds another kind of value than
// its declared type says (SQLite keeps what it is given).

#include "DumpScript.h"
#include "SQLiteTestSupport.h"

namespace {

const char* const kColumns =
    "(id INTEGER PRIMARY KEY, i INTEGER, small INT, r REAL, n NUMERIC, dt DATETIME, s TEXT, b BLOB)";

class SlDataExtractorTest : public SlDatabaseFixture {
 protected:
  // Every row's values of the columns with their storage classes, as SQLite quotes them (form
  // "quote") or in hexadecimal digits (form "hex": a text that is no UTF-8 as it is).
  QStringList Typed(const QString& table, const QStringList& names, const char* form = "quote") {
    QStringList columns;
    for (const QString& name : names)
      columns << QStringLiteral("typeof(%1) || %2(%1)").arg(name, QLatin1String(form));
    QStringList rows;
    TOwned<TEngQuery> query = Database->CreateQuery();
    query->SetSQL(QStringLiteral("SELECT %1 AS v FROM %2 ORDER BY id")
                      .arg(columns.join(QStringLiteral(" || '|' || ")), table));
    query->Open();
    for (; !query->GetEof(); query->Next()) rows << query->GetString(QStringLiteral("v"));
    return rows;
  }
  // Every column of the kColumns tables.
  QStringList Rows(const QString& table, const char* form = "quote") {
    return Typed(table, {"i", "small", "r", "n", "dt", "s", "b"}, form);
  }
  QStringList HexRows(const QString& table) { return Rows(table, "hex"); }
};

TEST_F(SlDataExtractorTest, ADumpRunIntoAnEmptyTableGivesEveryValueAndItsStorageClassBack) {
  Open(QStringLiteral(
           "CREATE TABLE src %1; CREATE TABLE dst %1;"
           "INSERT INTO src VALUES (1, 9223372036854775807, 9223372036854775807, 0.30000000000000004, "
           "0.30000000000000004, 2460000.123456789, 'O''Neil \\ \"dq\"' || char(10) || 'x', x'00FF27');"
           "INSERT INTO src VALUES (2, -9223372036854775808, -2147483649, 1e300, "
           "123456789012345678, '2024-02-29 13:45:01.123456', '', x'');"
           "INSERT INTO src VALUES (3, 1.5, 2.25, 5, -1e-300, 1700000000, 'x', x'0a');"
           "INSERT INTO src VALUES (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL);")
           .arg(QLatin1String(kColumns)));
  const QString script =
      DumpScriptOf(Database, QStringLiteral("SELECT * FROM src ORDER BY id"), QStringLiteral("dst"));
  Database->GetHost()->ExecBatchText(script, false);
  const QStringList source = Rows(QStringLiteral("src"));
  ASSERT_EQ(source.size(), 4);
  EXPECT_EQ(Rows(QStringLiteral("dst")).join(u'\n').toStdString(), source.join(u'\n').toStdString())
      << qPrintable(script);
}

// A money column keeps what SQLite is given: a whole number beyond a double's 53 bits comes back
// with all its digits, a fraction as the REAL it is.
TEST_F(SlDataExtractorTest, MoneyColumnsComeBackWithAllTheirDigits) {
  Open(
      QStringLiteral("CREATE TABLE src (id INTEGER PRIMARY KEY, m MONEY, c CURRENCY(19,4));"
                     "CREATE TABLE dst (id INTEGER PRIMARY KEY, m MONEY, c CURRENCY(19,4));"
                     "INSERT INTO src VALUES (1, 9007199254740993, -922337203685477580), (2, 12.34, "
                     "0.30000000000000004), (3, NULL, 1e300);"));
  const QString script =
      DumpScriptOf(Database, QStringLiteral("SELECT * FROM src ORDER BY id"), QStringLiteral("dst"));
  Database->GetHost()->ExecBatchText(script, false);
  const auto rows = [this](const char* table) {
    return Typed(QLatin1String(table), {"m", "c"}).join(u' ').toStdString();
  };

  const std::string expected = "integer9007199254740993|integer-922337203685477580 real12.34|real";
  EXPECT_EQ(rows("src").substr(0, expected.size()), expected);
  EXPECT_EQ(rows("dst"), rows("src")) << qPrintable(script);
  // The grid and the comparison read the same exact value.
  TOwned<TEngQuery> query = Database->CreateQuery();
  query->SetSQL(QStringLiteral("SELECT m FROM src WHERE id = 1"));
  query->Open();
  EXPECT_EQ(query->GetString(QStringLiteral("m")).toStdString(), "9007199254740993");
}

// Values whose storage class differs from their column's declared type come back as they were: a
// BLOB (of bytes that are no UTF-8 text too) in a TEXT column, text and a BLOB in number and date
// columns.
TEST_F(SlDataExtractorTest, ValuesOfAnotherStorageClassThanTheirColumnComeBackAsTheyWere) {
  Open(
      QStringLiteral("CREATE TABLE src %1; CREATE TABLE dst %1;"
                     "INSERT INTO src VALUES (1, 'abc', 'x', 'text', 'n/a', 'soon', x'FF00FE', x'AA');"
                     "INSERT INTO src VALUES (2, x'01', x'C3A9', x'FF', x'80', x'00', x'E282AC', x'BB');"
                     "INSERT INTO src VALUES (3, 7, 8, 9, 10, 11, 'ok', x'');"
                     "INSERT INTO src VALUES (4, NULL, NULL, NULL, NULL, NULL, CAST(x'C328' AS TEXT), NULL);")
          .arg(QLatin1String(kColumns)));
  const QString script =
      DumpScriptOf(Database, QStringLiteral("SELECT * FROM src ORDER BY id"), QStringLiteral("dst"));
  Database->GetHost()->ExecBatchText(script, false);
  const QStringList source = HexRows(QStringLiteral("src"));
  const QStringList copy = HexRows(QStringLiteral("dst"));
  ASSERT_EQ(source.size(), 4);
  ASSERT_EQ(copy.size(), 4);
  EXPECT_EQ(copy.mid(0, 3).join(u'\n').toStdString(), source.mid(0, 3).join(u'\n').toStdString())
      << qPrintable(script);
  // A text whose bytes are no UTF-8 keeps its bytes (as a BLOB: the dump has no text literal of them).
  EXPECT_TRUE(copy.at(3).endsWith(QStringLiteral("C328|null"))) << qPrintable(copy.at(3));
}

// Zero bytes: a text holding one (SQLite keeps it, where the statement's text would end at it),
// BLOBs of UTF-8 text with one, in a BLOB and in a TEXT column.
TEST_F(SlDataExtractorTest, ZeroBytesComeBackAsTheyWere) {
  Open(QStringLiteral(
           "CREATE TABLE src %1; CREATE TABLE dst %1;"
           "INSERT INTO src VALUES (1, NULL, NULL, NULL, NULL, NULL, 'a' || char(0) || 'b', x'610062');"
           "INSERT INTO src VALUES (2, NULL, NULL, NULL, NULL, NULL, x'00', CAST('a' || char(0) AS BLOB));"
           "INSERT INTO src VALUES (3, NULL, NULL, NULL, NULL, NULL, char(0), x'');")
           .arg(QLatin1String(kColumns)));
  const QString script =
      DumpScriptOf(Database, QStringLiteral("SELECT * FROM src ORDER BY id"), QStringLiteral("dst"));
  Database->GetHost()->ExecBatchText(script, false);
  const auto rows = [this](const char* table) {
    return Typed(QLatin1String(table), {"s", "b"}, "hex").join(u'\n').toStdString();
  };
  EXPECT_EQ(rows("dst"), rows("src")) << qPrintable(script);
}

// A BOOLEAN column keeps whatever it is given; the dump writes it back as it was, not as 1 or 0.
TEST_F(SlDataExtractorTest, BooleanColumnsKeepWhatTheyHold) {
  Open(QStringLiteral(
      "CREATE TABLE src (id INTEGER PRIMARY KEY, f BOOLEAN);"
      "CREATE TABLE dst (id INTEGER PRIMARY KEY, f BOOLEAN);"
      "INSERT INTO src VALUES (1, 0), (2, 1), (3, 2), (4, 'yes'), (5, 0.5), (6, x'01'), (7, 'f'),"
      "(8, NULL);"));
  const QString script =
      DumpScriptOf(Database, QStringLiteral("SELECT * FROM src ORDER BY id"), QStringLiteral("dst"));
  Database->GetHost()->ExecBatchText(script, false);
  const auto rows = [this](const char* table) {
    return Typed(QLatin1String(table), {"f"}).join(u' ').toStdString();
  };

  EXPECT_EQ(rows("dst"), rows("src")) << qPrintable(script);
}

}  // namespace
