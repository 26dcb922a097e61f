// The SQLite DML generator: its literals by the connection's date and time storage formats, and
// the upsert (INSERT .. ON CONFLICT DO UPDATE) run on a real SQLite file.

#include "ExtractRecord.h"
#include "SQLiteTestSupport.h"
#include "SlExtractImp.h"
#include "uPropertySuite.h"

#include <QLocale>

namespace {

// A generator whose property suite holds the three storage formats.
std::unique_ptr<TSlExtractImp> Generator(int dateTimeFormat, int dateFormat, int timeFormat) {
  // The suite is local and ends with this function, so the generator must take the three formats
  // in its constructor; a pointer kept for later would dangle.
  TPropertySuite properties;
  properties.AddInt(QStringLiteral("datetime_storage_format"), dateTimeFormat);
  properties.AddInt(QStringLiteral("date_storage_format"), dateFormat);
  properties.AddInt(QStringLiteral("time_storage_format"), timeFormat);
  return std::make_unique<TSlExtractImp>(nullptr, &properties);
}

// Uses EXPECT_TRUE because gtest allows its ASSERT macros only in functions that return void.
// After a failed parse the test therefore goes on with whatever the value holds.
TExtractDateTime Value(const QString& text) {
  TExtractDateTime value;
  EXPECT_TRUE(TExtractDateTime::TryParse(text, value)) << text.toStdString();
  return value;
}

}  // namespace

class SlExtractImpOnFile : public SQLiteFilesFixture {};

TEST(SlExtractImp, LiteralsByTheStorageFormats) {
  enum Kind { DateTime, Date, Time };
  struct Case {
    const char* what;
    // 0 writes text, 1 a Julian day number, 2 Unix seconds and 3 microseconds. A number outside
    // these, such as 9, falls back to text.
    int format;
    Kind kind;
    const char* value;
    const char* literal;
  } const cases[] = {
      {"text date-time keeps its fraction", 0, DateTime, "2024-01-02 10:11:12.123456",
       "'2024-01-02 10:11:12.123456'"},
      {"text date", 0, Date, "2024-02-29", "'2024-02-29'"},
      {"text time", 0, Time, "01:02:03.5", "'01:02:03.5'"},
      {"unknown format keeps the text", 9, DateTime, "2024-01-02 10:11:12", "'2024-01-02 10:11:12'"},
      {"Julian noon", 1, DateTime, "2000-01-01 12:00:00", "'2451545'"},
      {"Julian midnight", 1, DateTime, "1970-01-01 00:00:00", "'2440587.5'"},
      {"Julian date", 1, Date, "1970-01-01", "'2440587.5'"},
      {"Julian time on 1899-12-30", 1, Time, "06:00:00", "'2415018.75'"},
      {"Unix date-time", 2, DateTime, "2024-01-02 10:11:12", "1704190272"},
      {"Unix date", 2, Date, "1970-01-02", "86400"},
      {"Unix before 1970", 2, DateTime, "1969-12-31 23:59:59", "-1"},
      {"Unix rounds beyond half up", 2, DateTime, "1970-01-01 00:00:01.500001", "2"},
      {"Unix rounds half to even (up)", 2, DateTime, "1970-01-01 00:00:01.5", "2"},
      {"Unix rounds half to even (down)", 2, DateTime, "1970-01-01 00:00:02.5", "2"},
      {"Unix rounds below half down", 2, DateTime, "1970-01-01 00:00:02.499999", "2"},
      {"Unix half before 1970 to even", 2, DateTime, "1969-12-31 23:59:59.5", "0"},
      {"Unix takes the zone off", 2, DateTime, "1970-01-01 02:00:00+02:00", "0"},
      {"microseconds of whole seconds", 3, DateTime, "1970-01-01 00:01:00", "60000000"},
      {"microseconds keep the fraction", 3, DateTime, "2024-01-02 10:11:12.123456", "1704190272123456"},
      {"microseconds round beyond six digits", 3, DateTime, "1970-01-01 00:00:01.0000015", "1000002"},
      {"time in seconds", 2, Time, "01:02:03", "3723"},
      {"time in seconds drops the fraction", 2, Time, "01:02:03.9", "3723"},
      {"time in microseconds", 3, Time, "01:02:03", "3723000000"},
      {"time in microseconds keeps the fraction", 3, Time, "01:02:03.25", "3723250000"},
  };
  for (const Case& c : cases) {
    // Only the slot of the case's own kind gets the format and the other two stay 0, so a
    // generator that read the wrong property would write text and fail the case.
    auto imp = Generator(c.kind == DateTime ? c.format : 0, c.kind == Date ? c.format : 0,
                         c.kind == Time ? c.format : 0);
    const TExtractDateTime value = Value(QString::fromLatin1(c.value));
    const QString literal = c.kind == DateTime ? imp->FormatDateTime(value)
                            : c.kind == Date   ? imp->FormatDate(value)
                                               : imp->FormatTime(value);
    EXPECT_EQ(literal.toStdString(), c.literal) << c.what;
  }

  // A Julian number is a number whatever the locale says the decimal separator is.
  const QLocale saved;
  // The default locale belongs to the whole process. German writes a decimal comma, which would
  // turn the number into '2440587,5'.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(Generator(1, 0, 0)->FormatDateTime(Value("1970-01-01 00:00:00")), "'2440587.5'");
  // A failed EXPECT_EQ does not leave the test, so the locale is put back for later tests in that
  // case too.
  QLocale::setDefault(saved);

  // Without a property suite, every value is the text literal.
  TSlExtractImp plain(nullptr, nullptr);
  EXPECT_EQ(plain.FormatDateTime(Value("2024-01-02 10:11:12.5")), "'2024-01-02 10:11:12.5'");
  EXPECT_EQ(plain.FormatTime(Value("01:02:03")), "'01:02:03'");
}

TEST(SlExtractImp, BinaryValuesAndTheClassManagersAnswer) {
  TSlExtractImp imp(nullptr, nullptr);
  // The length is passed explicitly because the bytes contain a zero, at which QByteArray would
  // otherwise end.
  EXPECT_EQ(TExtractRecord::Literal(imp, ftBlob, QByteArray("\x0A\x1B\x00\xFF", 4)), "x'0A1B00FF'");
  // Empty and missing differ: an empty byte array is a BLOB of length zero, and only an invalid
  // QVariant becomes NULL.
  EXPECT_EQ(TExtractRecord::Literal(imp, ftBlob, QByteArray("")), "x''");
  EXPECT_EQ(TExtractRecord::Literal(imp, ftBlob, QVariant()), "NULL");
  // A NUL would end the statement's text, and the sqlite3 shell reads CR LF inside a literal as
  // LF: control characters but tab are char() calls.
  EXPECT_EQ(TExtractRecord::Literal(imp, ftWideString, QString("a\tb")), "'a\tb'");
  // The parentheses make the chain of || a single operand wherever the literal is placed.
  // Printable runs stay quoted with their apostrophes doubled, and each control character becomes
  // its own char() call.
  EXPECT_EQ(TExtractRecord::Literal(imp, ftWideString, QString("it's\r\n") + QChar(0) + "b" + QChar(1)),
            "('it''s' || char(13) || char(10) || char(0) || 'b' || char(1))");
  // A decimal handed over as text is quoted, which keeps its trailing zero. NaN takes the same
  // path, as SQL has no bare number for it.
  EXPECT_EQ(TExtractRecord::Literal(imp, ftFMTBcd, "-12.50", ftWideString), "'-12.50'");
  EXPECT_EQ(TExtractRecord::Literal(imp, ftFMTBcd, "NaN", ftWideString), "'NaN'");
  EXPECT_TRUE(imp.SupportsUpsert());
  EXPECT_TRUE(imp.UseUpsertInDump());
  EXPECT_FALSE(imp.IsUpsertMultiStatement());

  auto manager = CreateClassManager(TSQLiteClassManager::ClassRef());
  EXPECT_EQ(manager->ClassMethods()->CreateExtractImp(nullptr)->ClassName(), "TSlExtractImp");
}

TEST_F(SlExtractImpOnFile, TheClassManagersGeneratorWritesTheConnectionsStorageFormats) {
  TSlConnectionOptions options;
  options.SetDatabase(NewDatabase("formats.db"));
  options.SetDateTimeStorageFormat(TSlConnectionOptions::dtsfUnixTime);
  options.SetTimeStorageFormat(TSlConnectionOptions::tsfInSeconds);
  auto c = MakeOwned<TSlConnection>();
  c->AssignOptions(&options);
  c->Connect();
  auto manager = CreateClassManager(TSQLiteClassManager::ClassRef());
  // Here the formats come from the open connection rather than from a property suite. The date
  // format was not set in the options, so the date below is still written as text.
  const auto imp = manager->ClassMethods()->CreateExtractImp(c.get());
  EXPECT_EQ(imp->FormatDateTime(Value("1970-01-02 00:00:00")), "86400");
  EXPECT_EQ(imp->FormatTime(Value("01:02:03")), "3723");
  EXPECT_EQ(imp->FormatDate(Value("1970-01-02")), "'1970-01-02'");
}

TEST_F(SlExtractImpOnFile, UpsertAndTheStoredDatesRunOnSQLite) {
  auto c = MakeOwned<TSlConnection>();
  c->SetDatabase(NewDatabase("upsert.db"));
  c->Connect();
  // The quote inside the table name tests identifier quoting. The column types matter as well:
  // TEXT keeps a decimal's digits, while DECIMAL(10,2) has NUMERIC affinity and converts them.
  c->ExecSQL(
      "CREATE TABLE \"o\"\"t\" (k INTEGER PRIMARY KEY, d TEXT, n DECIMAL(10,2), s TEXT, b BLOB, ts TEXT)");
  // Key 1 is already there, so the first upsert has to take the update path, and the count of 1
  // below shows that no second row was added.
  c->ExecSQL("INSERT INTO \"o\"\"t\" VALUES (1, 1, 1, 'old', x'00', 'old')");

  const QString unicode = QString::fromUtf8("O'Brien Grüße 日本 \xF0\x9F\x98\x80");
  // The true after the value marks k as the key column, the one whose conflict turns the insert
  // into an update.
  const TExtractRecord record{
      {"k", ftInteger, 1, true},
      {"d", ftFMTBcd, "12345678901234567890123456789.01", false, ftWideString},
      {"n", ftFMTBcd, "12.50", false, ftWideString},
      {"s", ftWideString, unicode},
      {"b", ftBlob, QByteArray("\x00\x01\xFF'", 4)},
      {"ts", ftTimeStamp, "2024-01-02 10:11:12.123456", false, ftWideString},
  };
  TSlExtractImp imp(nullptr, nullptr);
  const QString table = imp.QuoteIdentifier("o\"t");
  c->ExecSQL(imp.GetUpsertStatement(record.Source(), table));
  EXPECT_EQ(c->GetSingleValue("SELECT count(*) FROM \"o\"\"t\""), "1");
  // A decimal keeps every digit in a TEXT column; a NUMERIC column makes it the number it is.
  EXPECT_EQ(c->GetSingleValue("SELECT d || ':' || typeof(n) || n || ':' || s || ':' || hex(b) || ':' || ts "
                              "FROM \"o\"\"t\""),
            "12345678901234567890123456789.01:real12.5:" + unicode + ":0001FF27:2024-01-02 10:11:12.123456");
  // A second upsert of the same key leaves one row with the new values.
  const TExtractRecord again{{"k", ftInteger, 1, true},   {"d", ftFMTBcd, "2.50", false, ftWideString},
                             {"n", ftFMTBcd, QVariant()}, {"s", ftWideString, "new"},
                             {"b", ftBlob, QVariant()},   {"ts", ftTimeStamp, QVariant()}};
  c->ExecSQL(imp.GetUpsertStatement(again.Source(), table));
  // b and n are tested with IS NULL because joining a NULL with || would make the whole result
  // NULL. The final 11 is two answers of 1: the update wrote the NULLs over the old values.
  EXPECT_EQ(
      c->GetSingleValue(
          "SELECT count(*) || ':' || d || ':' || s || ':' || (b IS NULL) || (n IS NULL) FROM \"o\"\"t\""),
      "1:2.50:new:11");

  // SQLite's own date functions read the stored forms as the same instants.
  const TExtractDateTime instant = Value("2024-01-02 10:11:12.5");
  // Without a modifier, strftime reads a number as a Julian day, which is the form that format 1
  // writes. The half second has to survive the conversion.
  EXPECT_EQ(c->GetSingleValue("SELECT strftime('%Y-%m-%d %H:%M:%f', " +
                              Generator(1, 0, 0)->FormatDateTime(instant) + ")"),
            "2024-01-02 10:11:12.500");
  // The 'unixepoch' modifier is needed, as the number would otherwise be taken for a Julian day.
  // The value has no fraction because this format rounds to whole seconds.
  EXPECT_EQ(
      c->GetSingleValue("SELECT datetime(" +
                        Generator(2, 0, 0)->FormatDateTime(Value("2024-01-02 10:11:12")) + ", 'unixepoch')"),
      "2024-01-02 10:11:12");
  // Dividing by 1000000.0 instead of 1000000 keeps the division in floating point; integer
  // division would lose the half second.
  EXPECT_EQ(c->GetSingleValue("SELECT strftime('%Y-%m-%d %H:%M:%f', " +
                              Generator(3, 0, 0)->FormatDateTime(instant) + " / 1000000.0, 'unixepoch')"),
            "2024-01-02 10:11:12.500");
}
