// The SQL dump of a PostgreSQL table with every column kind, run into an empty copy of the table
// on the test server: the rows come back equal value by value (exact decimals and floats,
// microsecond timestamps, binary data with zero bytes, NULL apart from empty). A dump that fails
// midway leaves no file behind and its script no closing COMMIT; the transaction options frame the
// statements as asked.

#include "DumpScript.h"
#include "PgScratchSchema.h"

#include "DBACoreDataExtractor.h"
#include "ExtractImp.h"
#include "uColumnDefContainer.h"
#include "uDataFields.h"
#include "uDataSet.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// These tests write the rows of a table in dump_src as an SQL script, run that script against a
// table of the same shape in dump_dst, and compare the two. SetUp creates both schemas and fills
// the source alone, so whatever appears in the target came from a script. The rows are compared as
// text made by the server, which keeps client-side conversions out of the check. A test that runs
// several scripts empties the target before each one, and the remaining tests check what a
// broken-off or refused dump leaves behind.
const char* const TableScript =
    "CREATE TABLE %1.\"All \"\"Kinds\" (id integer PRIMARY KEY, s smallint, b bigint, d numeric(38,12), "
    "r real, f double precision, m money, ok boolean, t text, v varchar(20), c char(3), dt date, tm time, "
    "ts timestamp, tz timestamptz, iv interval, bin bytea, j json, u uuid);";

// Row 1 holds limits and characters that need escaping: the bytea 00 ff 27 00 5c contains zero
// bytes, a quote and a backslash. Row 2 holds zeros, empty values and very small or large numbers,
// and row 3 is NULL in all columns but the key.
const char* const RowsScript =
    "INSERT INTO %1.\"All \"\"Kinds\" VALUES "
    "(1, -32768, 9223372036854775807, 12345678901234567890.123456789012, 3.4028235e38, 0.1, 12.34, true, "
    "E'line\\nbreak \\\\ back ''quote'' \"dq\" \\t tab €', 'x', 'ab ', '0001-01-01', '23:59:59.999999', "
    "'2024-02-29 13:45:01.123456', '2024-06-30 12:00:00.5+02', '1 year 2 days 00:00:01.5', "
    "'\\x00ff27005c', '{\"a\": [1, \"\\u00e9\"]}', 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'),"
    "(2, 0, -1, -0.000000000001, -1.5e-45, 1.7976931348623157e308, -0.01, false, '', '', '   ', "
    "'2999-12-31', "
    "'00:00:00', '1900-01-01 00:00:00', '1970-01-01 00:00:00+00', '-3 hours', '\\x', '[]', "
    "'00000000-0000-0000-0000-000000000000'),"
    "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
    "NULL, "
    "NULL);";

class PgDataExtractorTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // arg replaces every %1 in the string it is called on, so each piece gets its schema before
    // the pieces are joined. The texts go through fromUtf8 because the rows contain a euro sign.
    const QString script = QStringLiteral("CREATE SCHEMA dump_src; CREATE SCHEMA dump_dst;") +
                           QString::fromUtf8(TableScript).arg(QStringLiteral("dump_src")) +
                           QString::fromUtf8(TableScript).arg(QStringLiteral("dump_dst")) +
                           QString::fromUtf8(RowsScript).arg(QStringLiteral("dump_src"));
    Open(QStringLiteral("dump_src"), script);
  }
  void TearDown() override {
    // Database is null when the test was skipped. The target schema is dropped first, while the
    // connection is still there to run the statement.
    if (Database) Exec(QStringLiteral("DROP SCHEMA IF EXISTS dump_dst CASCADE;"));
    PgScratchSchemaTest::TearDown();
  }

  // An extractor over all columns of the source table, writing statements for the target table.
  std::unique_ptr<TCommonDataExtractor> Extractor(TEngDataset* dataset) {
    return DumpExtractor(Database.get(), dataset, QStringLiteral("dump_dst.\"All \"\"Kinds\""));
  }
  // The caller owns the dataset, and an extractor receives just a bare pointer to it. The tests
  // therefore declare the dataset first, so that it is destroyed last.
  TOwned<TEngDataset> OpenSource() {
    TOwned<TEngDataset> ds = Database->GetHost()->GetConnection()->CreateDataset();
    ds->SetSQL(QStringLiteral("SELECT * FROM dump_src.\"All \"\"Kinds\" ORDER BY id"));
    ds->Open();
    ds->CheckError();
    return ds;
  }
  QStringList Table(const char* schema) {
    // Casting the whole row to text gives one string per row. In it a NULL column leaves nothing
    // between the commas while an empty string appears as "", so the two cannot compare as equal.
    return PgScratchSchemaTest::Rows(
        QStringLiteral("SELECT k::text AS r FROM %1.\"All \"\"Kinds\" k ORDER BY id")
            .arg(QLatin1String(schema)),
        {QStringLiteral("r")});
  }
};

TEST_F(PgDataExtractorTest, ADumpRunIntoAnEmptyTableGivesEqualRows) {
  TOwned<TEngDataset> ds = OpenSource();
  auto extractor = Extractor(ds.get());
  // With three rows, a commit after every two gives one COMMIT after row 2 and the closing one
  // after row 3.
  extractor->SetCommitAfter(2);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("dump.sql"));
  extractor->ExtractToFile(file, extractor->GetExtractImp(), teUTF8, -1);
  EXPECT_FALSE(extractor->GetStopped());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString script = QString::fromUtf8(f.readAll());
  // Commits after every two statements and at the end.
  EXPECT_EQ(script.count(u"COMMIT"), 2) << qPrintable(script);
  Exec(script);
  const QStringList source = Table("dump_src");
  // The size check keeps two empty tables from passing as equal.
  ASSERT_EQ(source.size(), 3);
  EXPECT_EQ(Table("dump_dst"), source);
  // NULL and empty stay apart.
  EXPECT_EQ(Value(QStringLiteral(
                "SELECT count(*) FROM dump_dst.\"All \"\"Kinds\" WHERE t = '' AND bin = ''::bytea")),
            u"1");
}

TEST_F(PgDataExtractorTest, EdgeDatesTimesZonesAndArraysComeBackEqualInAnotherTimeZone) {
  const QString columns = QStringLiteral(
      "(id int PRIMARY KEY, tz timetz, ts timestamp, tstz timestamptz, d date, t time, n numeric, f real, "
      "a text[], iv interval);");
  // The last statement sets the zone the dump is written in. The instant 2024-03-31 01:30+13 is
  // 12:30 UTC on the 30th and shows there as 10:00-02:30. Written without its offset and read in
  // Kathmandu (+05:45), it would become 04:15 UTC, more than eight hours off.
  Exec(QStringLiteral("CREATE TABLE dump_src.edge ") + columns +
       QStringLiteral("CREATE TABLE dump_dst.edge ") + columns +
       QStringLiteral(
           "INSERT INTO dump_src.edge VALUES "
           "(1, '10:00:00.123456+05:30', 'infinity', '-infinity', 'infinity', '24:00:00', 'NaN', 'NaN', "
           "'{\"a\\\"b\\\\\", NULL, \"c,d\", \"\"}', '-1 mon +2 days -00:00:00.000001'),"
           "(2, '23:59:59.999999-12', '0044-03-15 12:00:00.5 BC', '2024-03-31 01:30:00.000001+13', "
           "'4713-01-01 BC', '00:00:00.000001', '-0.000000000000000000000000000001', '-Infinity', '{}', "
           "'178000000 years');"
           "SET TIME ZONE 'America/St_Johns';"));
  const QString script =
      DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM dump_src.edge ORDER BY id"),
                   QStringLiteral("dump_dst.edge"));
  // One INSERT per row is expected; the assertion stops the test before an incomplete script is
  // run.
  ASSERT_EQ(script.count(u"INSERT INTO"), 2) << qPrintable(script);
  // The script is run where the session's time zone is another one.
  Exec(QStringLiteral("SET TIME ZONE 'Asia/Kathmandu';") + script + QStringLiteral("SET TIME ZONE 'UTC';"));
  // Both tables are read after the session has gone to UTC, so the zone used for display is the
  // same on both sides. Joined into a std::string, the rows print readably when they differ.
  const auto rows = [this](const char* schema) {
    return PgScratchSchemaTest::Rows(
               QStringLiteral("SELECT k::text AS r FROM %1.edge k ORDER BY id").arg(QLatin1String(schema)),
               {QStringLiteral("r")})
        .join(u'\n')
        .toStdString();
  };
  EXPECT_EQ(rows("dump_dst"), rows("dump_src")) << qPrintable(script);
}

// Money is written in the source session's lc_monetary ("$1,234.50", or "1.234,50 €"), which a
// session with another lc_monetary refuses: the script reads its amounts in the source's
// lc_monetary, whatever the session that runs it uses. Needs a second locale on the server.
TEST_F(PgDataExtractorTest, MoneyReloadsExactlyUnderAnotherLcMonetary) {
  // A decimal-comma locale, by the names systems give it.
  QString other;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    try {
      // A locale the server lacks makes SET fail, and the loop then tries the next name. The first
      // one accepted is kept in other, and if none is, the test is skipped.
      Exec(QStringLiteral("SET lc_monetary = '%1';").arg(QLatin1String(name)));
      other = QStringLiteral("SET lc_monetary = '%1';").arg(QLatin1String(name));
      break;
    } catch (const Exception&) {
    }
  }
  if (other.isEmpty()) GTEST_SKIP() << "the server has no de_DE or fr_FR locale";
  const QString c = QStringLiteral("SET lc_monetary = 'C';");
  // Money is a 64-bit count of hundredths here, so 92233720368547758.07 and -92233720368547758.08
  // are its two limits. The amounts are inserted under the C locale, before the other one comes
  // into play.
  Exec(c + QStringLiteral("CREATE TABLE dump_src.money (id int PRIMARY KEY, m money);"
                          "CREATE TABLE dump_dst.money (id int PRIMARY KEY, m money);"
                          "INSERT INTO dump_src.money VALUES (1, 92233720368547758.07), "
                          "(2, -92233720368547758.08), (3, 1234.5), (4, -0.01), (5, NULL);"));
  // Going through numeric gives the same text under any lc_monetary, so the comparison does not
  // depend on the locale in force. The coalesce makes a NULL amount visible as a word.
  const auto amounts = [this](const char* schema) {
    return PgScratchSchemaTest::Rows(
               QStringLiteral("SELECT coalesce(m::numeric::text, 'NULL') AS r FROM %1.money ORDER BY id")
                   .arg(QLatin1String(schema)),
               {QStringLiteral("r")})
        .join(u' ')
        .toStdString();
  };
  ASSERT_EQ(amounts("dump_src"), "92233720368547758.07 -92233720368547758.08 1234.50 -0.01 NULL");
  // Dumped in one lc_monetary, run in the other, both ways.
  for (const auto& [dumpIn, runIn] : {std::pair{c, other}, std::pair{other, c}}) {
    SCOPED_TRACE(dumpIn.toStdString());
    Exec(dumpIn);
    const QString script =
        DumpScriptOf(Database.get(), QStringLiteral("SELECT * FROM dump_src.money ORDER BY id"),
                     QStringLiteral("dump_dst.money"));
    // The previous pass left its rows in the target, and their primary keys would collide with the
    // ones inserted now.
    Exec(runIn + QStringLiteral("DELETE FROM dump_dst.money;"));
    try {
      Exec(script);
    } catch (const Exception& e) {
      ADD_FAILURE() << "the script failed: " << e.Message().toStdString() << "\n" << script.toStdString();
      // A script that breaks off can leave its transaction open and aborted; the rollback lets the
      // comparison and the next pass still run.
      Exec(QStringLiteral("ROLLBACK;"));
    }
    EXPECT_EQ(amounts("dump_dst"), amounts("dump_src")) << script.toStdString();
  }
  Exec(c);
}

TEST_F(PgDataExtractorTest, MultiRowStatementsCommitAsAsked) {
  struct Case {
    bool commitEach;
    int commits;
  };
  // Three rows at two per statement make two INSERTs, one of two rows and one of a single row.
  // Committing after each gives two COMMITs; without it the script has none.
  for (const Case c : {Case{false, 0}, Case{true, 2}}) {
    TOwned<TEngDataset> ds = OpenSource();
    auto extractor = Extractor(ds.get());
    extractor->SetUseMultiInsert(true);
    extractor->SetRowsPerStatement(2);
    extractor->SetCommitAfterEachStatement(c.commitEach);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    extractor->Extract(&buffer, extractor->GetExtractImp(), teUTF8, -1);
    const QString script = QString::fromUtf8(buffer.data());
    EXPECT_EQ(script.count(u"INSERT INTO"), 2) << qPrintable(script);
    EXPECT_EQ(script.count(u"COMMIT"), c.commits) << qPrintable(script);
    // The rows of the earlier case are removed first, since the same keys are inserted again.
    Exec(QStringLiteral("DELETE FROM dump_dst.\"All \"\"Kinds\";") + script);
    EXPECT_EQ(Table("dump_dst"), Table("dump_src"));
  }
}

TEST_F(PgDataExtractorTest, ADumpFailingMidwayLeavesNoFileAndNoClosingCommit) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("dump.sql"));
  // Throwing from the progress callback at record 2 of 3 breaks the dump off when it is already
  // under way, as a lost connection would.
  const auto failAtSecondRow = [](TCommonDataExtractor*, const QString&, int recordNo, int, bool&) {
    if (recordNo == 2) throw EReadError(QStringLiteral("connection lost"));
  };
  {
    TOwned<TEngDataset> ds = OpenSource();
    auto extractor = Extractor(ds.get());
    extractor->OnProgress = failAtSecondRow;
    EXPECT_THROW(extractor->ExtractToFile(file, extractor->GetExtractImp(), teUTF8, -1), EReadError);
    // ExtractToFile passes the exception on and also removes the unfinished file.
    EXPECT_FALSE(QFile::exists(file));
  }
  TOwned<TEngDataset> ds = OpenSource();
  auto extractor = Extractor(ds.get());
  extractor->OnProgress = failAtSecondRow;
  // A device handed in by the caller keeps what was already written. The script must therefore say
  // itself that it is incomplete, and must not end in a COMMIT that would make half the rows
  // permanent.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_THROW(extractor->Extract(&buffer, extractor->GetExtractImp(), teUTF8, -1), EReadError);
  const QString script = QString::fromUtf8(buffer.data());
  EXPECT_TRUE(script.contains(u"-- ERROR: the script is incomplete")) << qPrintable(script);
  EXPECT_FALSE(script.contains(u"COMMIT")) << qPrintable(script);
}

TEST_F(PgDataExtractorTest, WithoutDatabaseOrRowsNothingIsWritten) {
  // Naming the database at creation is not enough for Extract: it looks for the one given through
  // SetDatabase first, and for a data source after that. The two attempts below meet these checks
  // in turn.
  auto extractor = GetClassManager()->ClassMethods()->CreateDataExtractor(Database.get());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  try {
    extractor->Extract(&buffer, extractor->GetExtractImp(), teUTF8, -1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Can`t find Database");
  }
  extractor->SetDatabase(Database.get());
  try {
    extractor->Extract(&buffer, extractor->GetExtractImp(), teUTF8, -1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Can`t find IDataContainer interface");
  }
  // Both checks come before any output, so a refused dump leaves the device untouched.
  EXPECT_TRUE(buffer.data().isEmpty());
}

}  // namespace

// The one-row INSERT writer writes a float's NaN and infinities, and a decimal's NaN, as literals
// the server reads as those values: bare words (nan, inf) would be taken for column names.
TEST_F(PgDataExtractorTest, InsertingStrategyWritesNonFiniteNumbersAsTheServerReadsThem) {
  const QString columns = QStringLiteral("(id int, f double precision, r real, n numeric(20,6));");
  // The finite values test exactness beside the special ones: 12345678901234.123456 has 14 digits
  // before the point and 6 after it, which fills numeric(20,6) completely.
  Exec(QStringLiteral("CREATE TABLE dump_src.nonfinite ") + columns +
       QStringLiteral("CREATE TABLE dump_dst.nonfinite ") + columns +
       QStringLiteral("INSERT INTO dump_src.nonfinite VALUES (1, 'NaN', 'Infinity', 'NaN'), "
                      "(2, '-Infinity', '-Infinity', -0.000001), (3, 0.1, 1.5, 12345678901234.123456);"));
  // The strategy is created directly from the class the class manager names for this server, so
  // its statements are tested without an extractor around them.
  std::unique_ptr<TInsertingStrategy> strategy(
      GetClassManager()->ClassMethods()->GetInsertingStrategyClass().Create(
          Database.get(), QStringLiteral("dump_dst.nonfinite")));
  TOwned<TEngDataset> ds = Database->GetHost()->GetConnection()->CreateDataset();
  ds->SetSQL(QStringLiteral("SELECT * FROM dump_src.nonfinite ORDER BY id"));
  ds->Open();
  ds->CheckError();
  // Prepare comes before the loop because GetStatement takes no row as an argument: it writes the
  // INSERT for the row the dataset stands on, and Next moves on to the following one.
  strategy->Prepare(ds->GetNativeDataset(), {}, {});
  QString script;
  for (TDataSet* rows = ds->GetNativeDataset(); !rows->Eof(); rows->Next())
    script += strategy->GetStatement() + u'\n';
  Exec(script);
  const auto rows = [this](const char* schema) {
    return PgScratchSchemaTest::Rows(
        QStringLiteral("SELECT k::text AS r FROM %1.nonfinite k ORDER BY id").arg(QLatin1String(schema)),
        {QStringLiteral("r")});
  };
  // The script is printed on a mismatch, so the literal the server read differently can be seen.
  EXPECT_EQ(rows("dump_dst"), rows("dump_src")) << qPrintable(script);
}
