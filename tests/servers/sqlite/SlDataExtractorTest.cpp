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

// The upsert dump run into a file whose tables hold rows already (foreign keys enforced): a row
// whose key is there is updated in place and a new one inserted; nothing is deleted, so the children
// of a cascading foreign key keep their rows, the DELETE trigger never fires and the columns the dump
// does not carry keep their values. A dumped row whose key is new but whose second unique key
// another row holds fails, leaving that row as it was.
TEST_F(SlDataExtractorTest, UpsertDumpUpdatesRowsInPlaceAndDeletesNothing) {
  Open(QStringLiteral(
      "CREATE TABLE src (id INTEGER PRIMARY KEY, code TEXT, name TEXT, price NUMERIC);"
      "CREATE TABLE \"up t\" (id INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, name TEXT, price NUMERIC,"
      " note TEXT NOT NULL DEFAULT 'fresh', twice INT GENERATED ALWAYS AS (id * 2) STORED);"
      "CREATE TABLE kid (id INTEGER PRIMARY KEY, up INT NOT NULL REFERENCES \"up t\" (id) ON DELETE CASCADE);"
      "CREATE TABLE log (what TEXT);"
      "CREATE TRIGGER gone AFTER DELETE ON \"up t\" BEGIN INSERT INTO log VALUES ('deleted ' || old.id); END;"
      "CREATE TABLE pair (a INT, b TEXT, PRIMARY KEY (a, b));"
      "INSERT INTO \"up t\" (id, code, name, price, note) VALUES (1, 'a', 'one', 1, 'kept 1'),"
      " (2, 'b', 'two', 2, 'kept 2');"
      "INSERT INTO kid VALUES (10, 1), (20, 2);"
      "INSERT INTO pair VALUES (1, 'x');"
      "INSERT INTO src VALUES (1, 'a', 'one '' new', 1.5), (3, 'c', 'three', NULL), (4, 'b', 'four', 4);"));
  const auto rows = [this](const char* table, const char* columns) {
    return Value(QStringLiteral("SELECT group_concat(v, ' | ') FROM (SELECT %1 AS v FROM %2 ORDER BY 1)")
                     .arg(QLatin1String(columns), QLatin1String(table)));
  };
  const auto all = [&rows] {
    return rows("\"up t\"", "id || ':' || code || ':' || name || ':' || quote(price) || ':' || note || ':' || twice") +
           " / " + rows("kid", "id || ':' || up") + " / " + rows("log", "what");
  };
  const QStringList keys{QStringLiteral("id")};
  QString script = UpsertScriptOf(Database, QStringLiteral("SELECT * FROM src WHERE id < 4 ORDER BY id"),
                                  QStringLiteral("\"up t\""), keys);
  Database->GetHost()->ExecBatchText(script, false);
  EXPECT_EQ(all(), "1:a:one ' new:1.5:kept 1:2 | 2:b:two:2:kept 2:4 | 3:c:three:NULL:fresh:6 / 10:1 | 20:2 / ")
      << qPrintable(script);

  // Key 4 is new, code 'b' is row 2's.
  const std::string before = all();
  script = UpsertScriptOf(Database, QStringLiteral("SELECT * FROM src WHERE id = 4"), QStringLiteral("\"up t\""),
                          keys);
  EXPECT_THROW(Database->GetHost()->ExecBatchText(script, false), Exception) << qPrintable(script);
  EXPECT_EQ(all(), before);

  // Every column a key: a row that is there stays, a new one is inserted.
  script = UpsertScriptOf(Database, QStringLiteral("SELECT 1 AS a, 'x' AS b UNION ALL SELECT 3, 'y'"),
                          QStringLiteral("pair"), {QStringLiteral("a"), QStringLiteral("b")});
  Database->GetHost()->ExecBatchText(script, false);
  EXPECT_EQ(rows("pair", "a || ':' || b"), "1:x | 3:y") << qPrintable(script);

  // No key column (a table without a primary key): no row could be found to update.
  try {
    UpsertScriptOf(Database, QStringLiteral("SELECT * FROM src"), QStringLiteral("\"up t\""), {});
    ADD_FAILURE() << "an upsert without key columns was written";
  } catch (const EDMLGenerationError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"up t\""))) << e.Message().toStdString();
  }
}

}  // namespace
