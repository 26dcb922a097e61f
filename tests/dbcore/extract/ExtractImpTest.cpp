// DML text generation: literals of every kind of value, the statements of a record, the pieces
// that frame a script and the bulk-file forms; column definitions and extract sources.

#include "ExtractImp.h"
#include "ExtractRecord.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"
#include "uPropertySuite.h"
#include "uVersion.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A dialect with a binary literal syntax, as the server modules give one.
class THexLiteralImp : public TExtractImp {
 public:
  using TExtractImp::TExtractImp;
  // The inherited form gives bare digits with no quoting, so a dialect has to wrap them itself.
  // The bytes 0A FF become x'0AFF', and an empty array still yields the complete literal x''.
  QString FormatBinary(const QByteArray& bytes) override { return "x'" + HexDigits(bytes) + "'"; }
};

// A work table of typed fields with rows appended by the test.
struct Table {
  TDataSet data;
  // Position i belongs to the i-th call of Add, which is the order in which Append expects its
  // values.
  std::vector<TField*> fields;
  // The callers add their fields before the first Append, because that call opens the dataset.
  TField* Add(TFieldType type, const QString& name) {
    fields.push_back(CreateFieldOfType(&data, type, name, QString(), true));
    return fields.back();
  }
  // One row; a null variant leaves the field NULL.
  void Append(const std::vector<QVariant>& values) {
    // Opened with the first row rather than at construction, so that the fields can be defined
    // beforehand. Later rows find it already active.
    if (!data.Active()) data.Open();
    data.Append();
    // A row may hold fewer values than there are fields, but not more, as the index into fields is
    // not checked. An empty string is not a null variant, so it is stored as '' and stays distinct
    // from NULL.
    for (size_t i = 0; i < values.size(); ++i)
      if (!values[i].isNull()) fields[i]->SetAsVariant(values[i]);
    data.Post();
  }
};

// The literal of one value held in a field of the given type, read as a column of the given type.
QString Literal(TExtractImp& imp, TFieldType fieldType, const QVariant& value, TFieldType columnType) {
  // The value passes through a real field: it is stored as fieldType, then read through a source
  // that declares the column as columnType. Letting the two differ shows what happens when a
  // dataset delivers, say, a timestamp as text.
  Table t;
  t.Add(fieldType, "V");
  t.Append({value});
  t.data.First();
  TDatasetExtractSource source(&t.data);
  source.AddColumn("V", columnType, "V", false);
  return imp.GetValueLiteral(&source, 0);
}

TEST(ExtractImp, LiteralsOfEveryKindOfValue) {
  // The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units, so handling
  // the text unit by unit must not split it. The full-width apostrophe resembles a quote but must
  // not be doubled.
  const QString nonAscii =
      QString::fromUtf8("Grüße 日本 \xF0\x9F\x98\x80 \xEF\xBC\x87");  // U+FF07 is no quote
  // A string field read as ftTimeStamp carries more precision than a QTime with its milliseconds
  // can hold. The picosecond case keeps all twelve fraction digits and the +05:30 zone, and just
  // the T between date and time turns into a blank.
  struct Case {
    const char* what;
    TFieldType fieldType;
    QVariant value;
    TFieldType columnType;
    // Doubles are expected in the shortest text that reads back as the same value: 1.5 stays
    // short, while 0.1 + 0.2 needs 17 digits. Decimals are expected digit for digit, including the
    // trailing zero of 12.50.
    QString literal;
  } const cases[] = {
      {"NULL text", ftWideString, QVariant(), ftString, "NULL"},
      {"NULL number", ftInteger, QVariant(), ftInteger, "NULL"},
      {"NULL binary", ftBlob, QVariant(), ftBlob, "NULL"},
      {"empty string", ftWideString, QString(""), ftString, "''"},
      {"empty memo", ftMemo, QString(""), ftMemo, "''"},
      {"empty binary", ftBlob, QByteArray(""), ftBlob, "x''"},
      {"quote", ftWideString, "O'Neil", ftString, "'O''Neil'"},
      {"non-ASCII", ftWideString, nonAscii, ftWideString, "'" + nonAscii + "'"},
      {"non-ASCII as 8-bit column", ftWideString, nonAscii, ftString, "'" + nonAscii + "'"},
      {"wide memo", ftWideMemo, nonAscii, ftWideMemo, "'" + nonAscii + "'"},
      {"fixed wide char", ftWideString, "a'b", ftFixedWideChar, "'a''b'"},
      {"integer", ftInteger, -5, ftInteger, "-5"},
      {"large integer", ftLargeint, std::numeric_limits<qint64>::min(), ftLargeint, "-9223372036854775808"},
      {"boolean true", ftBoolean, true, ftBoolean, "'1'"},
      {"boolean false", ftBoolean, false, ftBoolean, "'0'"},
      {"double needing 17 digits", ftFloat, 0.1 + 0.2, ftFloat, "0.30000000000000004"},
      {"double of 19 digits", ftFloat, 0.1234567890123456789, ftFloat, "0.12345678901234568"},
      {"short double", ftFloat, 1.5, ftFloat, "1.5"},
      {"large double", ftFloat, 1e300, ftFloat, "1e+300"},
      {"small double", ftFloat, -2.5e-10, ftFloat, "-2.5e-10"},
      {"currency", ftCurrency, 12.34, ftCurrency, "12.34"},
      {"NaN", ftFloat, std::numeric_limits<double>::quiet_NaN(), ftFloat, "'NaN'"},
      {"infinity", ftFloat, -std::numeric_limits<double>::infinity(), ftFloat, "'-Infinity'"},
      {"DECIMAL(31,8) upper limit", ftFMTBcd, "99999999999999999999999.99999999", ftFMTBcd,
       "99999999999999999999999.99999999"},
      {"DECIMAL(31,8) lower limit", ftFMTBcd, "-99999999999999999999999.99999999", ftFMTBcd,
       "-99999999999999999999999.99999999"},
      {"DECIMAL(31,8) smallest step", ftBCD, "0.00000001", ftBCD, "0.00000001"},
      {"decimal keeps trailing zeros", ftFMTBcd, "12.50", ftFMTBcd, "12.50"},
      {"decimal from text column", ftWideString, " +1234567890123456789.123 ", ftFMTBcd,
       "1234567890123456789.123"},
      {"date", ftDate, QDate(2024, 2, 29), ftDate, "'2024-02-29'"},
      {"date of year 5", ftDate, QDate(5, 1, 2), ftDate, "'0005-01-02'"},
      {"time with milliseconds", ftTime, QTime(10, 11, 12, 500), ftTime, "'10:11:12.5'"},
      {"date-time", ftDateTime, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890)), ftDateTime,
       "'2021-03-04 05:06:07.89'"},
      {"timestamp with microseconds", ftWideString, "2024-01-02 10:11:12.123456", ftTimeStamp,
       "'2024-01-02 10:11:12.123456'"},
      {"timestamp with picoseconds and zone", ftWideString, "2024-01-02T23:59:59.123456789012+05:30",
       ftTimeStamp, "'2024-01-02 23:59:59.123456789012+05:30'"},
      {"time with microseconds", ftWideString, "00:00:00.000001", ftTime, "'00:00:00.000001'"},
      {"bytes are binary", ftBytes, QByteArray("\x0A\xFF", 2), ftBytes, "x'0AFF'"},
      {"BLOB with NUL and high bytes", ftBlob, QByteArray("\x00\x80'", 3), ftBlob, "x'008027'"},
      {"variant holding bytes", ftVariant, QByteArray("\x01", 1), ftVariant, "x'01'"},
      {"variant holding text", ftVariant, "a'", ftVariant, "'a'''"},
      {"variant holding a number", ftVariant, qint64(42), ftUnknown, "42"},
      {"guid", ftWideString, "{0B4C-11}", ftGuid, "'{0B4C-11}'"},
  };
  // Neither a server version nor properties are needed for literals. The dialect with x'' is used
  // so that the binary rows show a finished literal.
  THexLiteralImp imp(nullptr, nullptr);
  // The label is printed on failure, since the loop gives all rows the same source position.
  for (const Case& c : cases)
    EXPECT_EQ(Literal(imp, c.fieldType, c.value, c.columnType), c.literal) << c.what;

  // Every literal reads back exactly where a number is written.
  for (const double d : {0.1, 1.0 / 3, 2.0 / 3 * 1e-300, 123456789.123456789, 5e-324, 1.7976931348623157e308})
    EXPECT_EQ(imp.FormatFloat(d).toDouble(), d);
}

// Runs against the base class itself, to pin down what a dialect inherits when it overrides
// nothing, and which inputs are refused with an exception instead of being written.
TEST(ExtractImp, BaseFormsAndErrors) {
  TExtractImp imp(nullptr, nullptr);
  EXPECT_EQ(imp.FormatBinary(QByteArray("\x0A\xFF", 2)), "0AFF");
  EXPECT_EQ(imp.FormatBinary(QByteArray()), "");
  // The input holds three quotes and each is doubled, which makes six, plus the enclosing pair.
  EXPECT_EQ(imp.QuoteString("it's ''"), "'it''s '''''");
  EXPECT_EQ(imp.FormatInt64(0), "0");
  // A valid number passes through with its spelling unchanged: no expansion of the exponent and no
  // zero added before the point. NaN is no numeric token in SQL, so it comes out quoted.
  EXPECT_EQ(imp.FormatDecimal("1E+5"), "1E+5");
  EXPECT_EQ(imp.FormatDecimal(".5"), ".5");
  EXPECT_EQ(imp.FormatDecimal("NaN"), "'NaN'");
  // A text that is no number never reaches the SQL unquoted.
  for (const char* bad : {"1; DROP TABLE T", "", "1.2.3", "0x10", "1,5"})
    EXPECT_THROW(imp.FormatDecimal(bad), EConvertError) << bad;
  // Text that does not parse as a date-time throws. Quoting it as it stands would move the error
  // to the server that runs the script.
  EXPECT_THROW(Literal(imp, ftWideString, "yesterday", ftDateTime), EConvertError);
  // An unsigned 64-bit value beyond the signed range (BIGINT UNSIGNED) is written with its digits,
  // never wrapped; as a 32-bit column's value it is refused.
  const QVariant unsignedBig(quint64(1) << 63);
  // 2^63 is one more than the largest signed 64-bit value. Passed through qint64 it would come out
  // as -9223372036854775808.
  EXPECT_EQ(Literal(imp, ftVariant, unsignedBig, ftVariant), "9223372036854775808");
  EXPECT_EQ(Literal(imp, ftVariant, unsignedBig, ftLargeint), "9223372036854775808");
  // This is 2^64 - 1, the largest unsigned 64-bit value. Its negative, on the next line, fits
  // neither the signed nor the unsigned range and is therefore refused.
  EXPECT_EQ(Literal(imp, ftWideString, "18446744073709551615", ftLargeint), "18446744073709551615");
  EXPECT_THROW(Literal(imp, ftWideString, "-18446744073709551615", ftLargeint), EConvertError);
  // An integer column's value as it is: beyond int in an INT column, a REAL an SQLite INTEGER column
  // kept; never rounded.
  EXPECT_EQ(Literal(imp, ftLargeint, qint64(1) << 40, ftInteger), "1099511627776");
  // The declared integer type does not force a conversion: 1.5 keeps its fraction, and 1e20, which
  // is beyond 64 bits, keeps its exponent form. A whole number such as 7.0 is written without a
  // decimal point.
  EXPECT_EQ(Literal(imp, ftFloat, 1.5, ftLargeint), "1.5");
  EXPECT_EQ(Literal(imp, ftFloat, 1e20, ftInteger), "1e+20");
  EXPECT_EQ(Literal(imp, ftFloat, 7.0, ftSmallint), "7");

  // Formatting neither depends on nor changes the locale.
  const QLocale saved;
  // German writes a decimal comma and groups digits with points, so locale-aware formatting would
  // turn 1234567.25 into 1.234.567,25. The default applies to the whole process, which is why the
  // previous one is kept in saved.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(imp.FormatFloat(1.5), "1.5");
  EXPECT_EQ(imp.FormatBulkFloat(1234567.25), "\"1234567.25\"");
  EXPECT_EQ(Literal(imp, ftTime, QTime(1, 2, 3), ftTime), "'01:02:03'");
  // 40 milliseconds are the fraction .040, and the trailing zero is dropped.
  EXPECT_EQ(imp.FormatBulkTime(TExtractDateTime::FromTime(QTime(1, 2, 3, 40))), "\"01:02:03.04\"");
  // Guards against an implementation that gets its result by switching the default locale and
  // leaving it switched.
  EXPECT_EQ(QLocale().language(), QLocale::German);
  // Without this the tests that run later in the same process would inherit the German default.
  QLocale::setDefault(saved);
}

TEST(ExtractImp, DateTimeValuesParseAndPrint) {
  TExtractDateTime v;
  // Blanks around the text are ignored. The checks below read v, so a failed parse has to end the
  // test here.
  ASSERT_TRUE(TExtractDateTime::TryParse(" 2024-01-02 03:04:05.1200 ", v));
  EXPECT_EQ(v.Date, QDate(2024, 1, 2));
  // Time holds whole seconds. The digits after the point are kept apart as text in Fraction,
  // without trailing zeros, so their number is not limited by QTime: .1200 becomes "12".
  EXPECT_EQ(v.Time, QTime(3, 4, 5));
  EXPECT_EQ(v.Fraction, "12");
  EXPECT_EQ(v.DateTimeText(), "2024-01-02 03:04:05.12");
  // The fraction text "12" means 0.12 seconds and so comes back as 120 milliseconds, not 12.
  EXPECT_EQ(v.ToDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 120)));
  ASSERT_TRUE(TExtractDateTime::TryParse("2024-01-02", v));
  // The same variable is reused, so this also shows that a successful parse clears the time left
  // over from the previous one.
  EXPECT_FALSE(v.HasTime());
  EXPECT_EQ(v.DateTimeText(), "2024-01-02");
  ASSERT_TRUE(TExtractDateTime::TryParse("10:11", v));
  // Seconds may be missing from the input and are filled in as 00.
  EXPECT_EQ(v.TimeText(), "10:11:00");
  // The refused texts are an empty one, a day that February lacks even in a leap year, an hour out
  // of range, a date and time run together, and a valid time followed by other text.
  for (const char* bad : {"", "2024-02-30", "25:00:00", "2024-01-0210:11:12", "10:11:12 junk"})
    EXPECT_FALSE(TExtractDateTime::TryParse(bad, v)) << bad;
}

// A source of two key columns and two value columns over a work table: ID, K2, A, B.
struct KeyedRows {
  // Declared before source, which keeps a pointer to t.data: members are destroyed in reverse
  // order, so the source goes first.
  Table t;
  std::unique_ptr<TDatasetExtractSource> source;
  KeyedRows(const std::vector<std::vector<QVariant>>& rows) {
    t.Add(ftInteger, "ID");
    t.Add(ftInteger, "K2");
    t.Add(ftInteger, "A");
    t.Add(ftWideString, "B");
    for (const auto& row : rows) t.Append(row);
    // After the appends the dataset stands on the last row, and the source reads from wherever the
    // dataset stands.
    t.data.First();
    // Created here and not as a plain member, because the fields and rows have to exist first.
    source = std::make_unique<TDatasetExtractSource>(&t.data, int(rows.size()));
    // The third argument is the name as it appears in the SQL. It is given without quotes here, so
    // the expected statements show bare names.
    source->AddColumn("ID", ftInteger, "ID", true);
    source->AddColumn("K2", ftInteger, "K2", true);
    source->AddColumn("A", ftInteger, "A", false);
    source->AddColumn("B", ftString, "B", false);
  }
};

TEST(ExtractImp, InsertUpdateAndDeleteStatements) {
  TExtractImp imp(nullptr, nullptr);
  // The second row has a NULL key part, a NULL value and an empty string, so that NULL and '' can
  // be told apart in each kind of statement.
  KeyedRows rows({{5, 3, 1, "x"}, {6, QVariant(), QVariant(), ""}});
  TExtractSource* s = rows.source.get();

  EXPECT_EQ(BuildInsertStatement(s, "T", &imp), "INSERT INTO T (ID, K2, A, B) VALUES (5, 3, 1, 'x')");
  // With the last argument false, INTO and the table name are left out, as the insert branch of a
  // merge statement requires.
  EXPECT_EQ(BuildInsertStatement(s, "", &imp, false), "INSERT (ID, K2, A, B) VALUES (5, 3, 1, 'x')");
  // Key columns go into the WHERE clause and the others into SET, so ID and K2 are not assigned.
  // The default layout spreads over several lines; the fourth argument below puts it on one.
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp),
            "UPDATE T SET\r\n  A = 1,\r\n  B = 'x'\r\nWHERE\r\n  (ID = 5) AND\r\n  (K2 = 3)");
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp, true),
            "UPDATE T SET A = 1, B = 'x' WHERE (ID = 5) AND (K2 = 3)");
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp, true, nullptr, false), "UPDATE SET A = 1, B = 'x'");
  EXPECT_EQ(BuildDeleteStatement(s, "T", &imp), "DELETE FROM T WHERE (ID = 5) AND (K2 = 3)");

  // The synchronization assigns only the columns whose values differ.
  const TColumnFilterEvent onlyB = [](TExtractSource* source, int index, bool& include) {
    // The filter answers through the reference parameter and decides about assignments alone. The
    // key conditions stay complete, as the expected text shows.
    include = source->GetColumnDef(index)->Name == "B";
  };
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp, false, onlyB),
            "UPDATE T SET\r\n  B = 'x'\r\nWHERE\r\n  (ID = 5) AND\r\n  (K2 = 3)");
  const TColumnFilterEvent none = [](TExtractSource*, int, bool& include) { include = false; };
  // When the filter leaves nothing to assign, the result is an empty text and not an UPDATE with
  // an empty SET list. The caller has to skip it.
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp, false, none), "");

  s->Next();
  EXPECT_EQ(BuildInsertStatement(s, "T", &imp), "INSERT INTO T (ID, K2, A, B) VALUES (6, NULL, NULL, '')");
  // In SQL a comparison with = NULL is never true, so a NULL key part needs IS NULL or the
  // statement would miss its row. In a SET list, "A = NULL" is the correct assignment.
  EXPECT_EQ(imp.FormatCondition(s, 1), "K2 IS NULL");
  EXPECT_EQ(BuildDeleteStatement(s, "T", &imp), "DELETE FROM T WHERE (ID = 6) AND (K2 IS NULL)");
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp, true),
            "UPDATE T SET A = NULL, B = '' WHERE (ID = 6) AND (K2 IS NULL)");

  // Without key columns no DELETE and no full UPDATE: either would hit every row of the table,
  // and an empty text would let a writer drop the change unseen.
  for (int i = 0; i < 2; ++i) s->GetColumnDef(i)->IsKey = false;
  // Each builder is wrapped in a function so that all three go through the same check; the third
  // one covers the single-line layout.
  for (const auto& build :
       std::vector<std::function<QString()>>{[&] { return BuildDeleteStatement(s, "\"T\"", &imp); },
                                             [&] { return BuildUpdateStatement(s, "\"T\"", &imp); },
                                             [&] { return BuildUpdateStatement(s, "\"T\"", &imp, true); }}) {
    // Caught by hand instead of with EXPECT_THROW because the message is examined too: it has to
    // name the table, quotes included, and the reason.
    try {
      build();
      ADD_FAILURE() << "a keyless statement was written";
    } catch (const EDMLGenerationError& e) {
      EXPECT_TRUE(e.Message().contains(u"table \"T\"")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(u"no key columns")) << e.Message().toStdString();
    }
  }
  // The short form for merge statements has no WHERE clause of its own.
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp, true, nullptr, false),
            "UPDATE SET ID = 6, K2 = NULL, A = NULL, B = ''");
  // No column left to assign.
  for (int i = 0; i < 4; ++i) s->GetColumnDef(i)->IsKey = true;
  // With nothing but key columns there is no change to lose, so the result is an empty text,
  // unlike the exception for a missing key.
  EXPECT_EQ(BuildUpdateStatement(s, "T", &imp), "");
}

TEST(ExtractImp, MultiRowInsertAndUpsertPieces) {
  TExtractImp imp(nullptr, nullptr);
  KeyedRows rows({{1, 1, 1, "x"}, {2, 2, 2, "y"}});
  TExtractSource* s = rows.source.get();
  // One column list serves the header and the rows, since the values of a row are matched to it by
  // position.
  const QString columns = BuildColumnList(s);
  EXPECT_EQ(columns, "ID, K2, A, B");
  QString text = imp.GetMultiInsertHeader("T", columns);
  // The separator is put before each row but the first, so no comma is left dangling after the
  // last. The line breaks come from this loop, not from the pieces.
  for (int row = 0; !s->GetEof(); ++row, s->Next()) {
    if (row > 0) text += imp.GetMultiInsertRowSeparator();
    text += "\r\n  " + imp.FormatMultiInsertRow("T", columns, BuildValueList(s, &imp));
  }
  text += imp.GetMultiInsertFooter();
  EXPECT_EQ(text, "INSERT INTO T (ID, K2, A, B) VALUES\r\n  (1, 1, 1, 'x'),\r\n  (2, 2, 2, 'y')");

  s->First();
  EXPECT_EQ(s->GetRecNo(), 1);
  EXPECT_FALSE(imp.SupportsUpsert());
  EXPECT_FALSE(imp.UseUpsertInDump());
  EXPECT_FALSE(imp.IsUpsertMultiStatement());
  // Without dialect support the result is an empty text rather than an exception, so the caller
  // can fall back to a plain INSERT.
  EXPECT_EQ(imp.GetUpsertStatementIfSupported(s, "T"), "");

  // Overrides just the support flag and the statement; UseUpsertInDump is left alone and is seen
  // below to follow the flag.
  class TReplaceImp : public TExtractImp {
   public:
    using TExtractImp::TExtractImp;
    bool SupportsUpsert() override { return true; }
    QString GetUpsertStatement(TExtractSource* source, const QString& table) override {
      // The last argument replaces the verb INSERT, while the column and value lists are built in
      // the usual way.
      return BuildInsertStatement(source, table, this, true, "REPLACE");
    }
  } replace(nullptr, nullptr);
  EXPECT_TRUE(replace.UseUpsertInDump());
  // The source was not moved back: the dataset still stands on its last record.
  EXPECT_EQ(replace.GetUpsertStatementIfSupported(s, "T"),
            "REPLACE INTO T (ID, K2, A, B) VALUES (2, 2, 2, 'y')");
}

TEST(ExtractImp, ScriptFramingAndDialectHooks) {
  TExtractImp imp(nullptr, nullptr);
  EXPECT_EQ(imp.GetBatchTerminator(), ";");
  EXPECT_EQ(imp.GetStatementTerminator(), ";");
  EXPECT_EQ(imp.GetScriptTerminator(), ";");
  EXPECT_EQ(imp.GetBeginTransactionStatement(), "BEGIN TRANSACTION");
  EXPECT_EQ(TExtractImp::GetCommitStatement(), "COMMIT");
  EXPECT_EQ(imp.GetNullLiteral(), "NULL");

  // Changes the batch terminator alone; the statement and script terminators are expected to
  // follow it without overrides of their own.
  class TAtImp : public TExtractImp {
   public:
    using TExtractImp::TExtractImp;
    QString GetBatchTerminator() override { return "@"; }
    QChar GetOpenQuoteChar() override { return '['; }
    QChar GetCloseQuoteChar() override { return ']'; }
    // Called for single characters, in addition to the doubling of quotes: the backslash becomes
    // two and the quote is still doubled.
    QString EscapeChar(QChar c) override { return c == '\\' ? QString("\\\\") : QString(c); }
  };
  TVGVersion version(11050000);
  TPropertySuite properties;
  properties.AddInt("datetime_storage_format", 2);
  TAtImp at(&version, &properties);
  EXPECT_EQ(at.GetStatementTerminator(), "@");
  EXPECT_EQ(at.GetScriptTerminator(), "@");
  // The version is kept as the caller's pointer and so has to outlive the object. The properties
  // are copied: the value is the same but the address differs.
  EXPECT_EQ(at.GetServerVersion(), &version);
  EXPECT_EQ(at.GetProperties()->GetInt("datetime_storage_format", 0), 2);
  EXPECT_NE(at.GetProperties(), &properties);
  EXPECT_EQ(at.QuoteString("a\\'"), "'a\\\\'''");

  // Identifiers: each part quoted once, inner quotes doubled.
  EXPECT_EQ(imp.QuoteIdentifier("SCHEMA.TABLE"), "\"SCHEMA\".\"TABLE\"");
  // A part that already carries quotes is not quoted again, so names may arrive in either form.
  EXPECT_EQ(imp.QuoteIdentifier("\"SCHEMA\".TABLE"), "\"SCHEMA\".\"TABLE\"");
  EXPECT_EQ(imp.QuoteIdentifier("A\"B"), "\"A\"\"B\"");
  // The point separates parts, and the brackets around Order are recognised because they are this
  // dialect's own quote characters.
  EXPECT_EQ(at.QuoteIdentifier("dbo.[Order]"), "[dbo].[Order]");
}

TEST(ExtractImp, BulkFileValueForms) {
  TExtractImp imp(nullptr, nullptr);
  EXPECT_EQ(imp.GetBulkFieldSeparator(), ";");
  EXPECT_EQ(imp.GetBulkQuoteCharValue(), QChar('"'));
  // NULL and an empty string look the same in the bulk file, as the check of FormatBulkString("")
  // below shows.
  EXPECT_EQ(imp.GetBulkNullValue(), "\"\"");
  EXPECT_EQ(imp.GetBulkLobNullValue(), "\"\"");
  // The separator inside the text needs no escape because the value is enclosed in quotes; the
  // inner quotes are doubled.
  EXPECT_EQ(imp.FormatBulkString("say \"hi\"; ok"), "\"say \"\"hi\"\"; ok\"");
  EXPECT_EQ(imp.FormatBulkWideString(QString::fromUtf8("ü")), QString::fromUtf8("\"ü\""));
  EXPECT_EQ(imp.FormatBulkString(""), "\"\"");
  const TExtractDateTime stamp =
      TExtractDateTime::FromDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)));
  EXPECT_EQ(imp.FormatBulkDate(stamp), "\"2024-01-02\"");
  EXPECT_EQ(imp.FormatBulkTime(stamp), "\"03:04:05.006\"");
  EXPECT_EQ(imp.FormatBulkDateTime(stamp), "\"2024-01-02 03:04:05.006\"");
  EXPECT_EQ(imp.FormatBulkFloat(0.1), "\"0.1\"");
  EXPECT_EQ(imp.FormatBulkDecimal("-0.00000001"), "\"-0.00000001\"");
  // Booleans differ from the other forms: they keep the single quotes of the SQL literal.
  EXPECT_EQ(imp.FormatBulkBoolean(true), "'1'");
  // The base class does not write the content of binary and memo values; a pair of quotes stands
  // in their place.
  EXPECT_EQ(imp.FormatBulkBinary(QByteArray("a")), "\"\"");
  EXPECT_EQ(imp.FormatBulkMemo("a"), "\"\"");
  TExtractColumnDef blob("D", ftBlob, "D", false);
  EXPECT_FALSE(imp.IsBulkRawColumn(blob));
  EXPECT_FALSE(imp.IsExternalFileColumn(blob));
}

// ---------------------------------------------------------------------------------------------------
// Column definitions and sources

TEST(ColumnDefs, FindAssignAndTypeTests) {
  TColumnDefs defs;
  defs.Add("Id", ftInteger, "\"Id\"", true, 4, "0");
  TExtractColumnDef* second = defs.Add("Name", ftMemo, "\"Name\"", false, 20, "'x'");
  defs.Add("Name", ftString, "\"Name2\"", false);
  second->Included = false;
  // Of two columns with the same name the first one is found, and the search distinguishes upper
  // and lower case.
  EXPECT_EQ(defs.FindByName("Name"), second);
  EXPECT_EQ(defs.FindByName("name"), nullptr);
  EXPECT_THROW(defs.GetItem(3), EListError);

  TColumnDefs copy;
  copy.Add("Old", ftString, "Old", false);
  // Replaces the existing content, so "Old" is gone. Included and DefaultValue are not carried
  // over: the copy shows true and an empty text although the original has false and 'x'.
  copy.Assign(&defs);
  ASSERT_EQ(copy.Count(), 3);
  const TExtractColumnDef* c = copy.GetItem(1);
  EXPECT_EQ(c->Name, "Name");
  EXPECT_EQ(c->DataType, ftMemo);
  EXPECT_EQ(c->SQLName, "\"Name\"");
  EXPECT_FALSE(c->IsKey);
  EXPECT_EQ(c->Size, 20);
  EXPECT_TRUE(c->Included);
  EXPECT_EQ(c->DefaultValue, "");
  EXPECT_TRUE(copy.GetItem(0)->IsKey);
  TVGVersion notAContainer;
  EXPECT_THROW(copy.Assign(&notAContainer), EConvertError);
  EXPECT_THROW(copy.Add("", ftString, "X", false), EAssertionFailed);
  EXPECT_THROW(copy.Add("X", ftString, "", false), EAssertionFailed);

  EXPECT_TRUE(c->IsMemo() && c->IsLob() && !c->IsBlob());
  EXPECT_TRUE(TExtractColumnDef("B", ftOraBlob, "B", false).IsBlob());
  EXPECT_TRUE(TExtractColumnDef("W", ftWideMemo, "W", false).IsMemo());
  // Bytes are written as binary literals, yet the type does not count as a LOB.
  EXPECT_FALSE(TExtractColumnDef("S", ftBytes, "S", false).IsLob());
}

TEST(ExtractSource, NestingRecordNumbersAndMissingFields) {
  // Counts how often the hooks really run, then passes on to the inherited versions so that the
  // source keeps working.
  struct TCountingSource : TDatasetExtractSource {
    using TDatasetExtractSource::TDatasetExtractSource;
    int begins = 0, ends = 0;
    void DoBeginExtract() override {
      ++begins;
      TDatasetExtractSource::DoBeginExtract();
    }
    void DoEndExtract() override {
      ++ends;
      TDatasetExtractSource::DoEndExtract();
    }
  };
  Table t;
  t.Add(ftInteger, "ID");
  t.Append({1});
  t.Append({2});
  t.data.First();
  TCountingSource s(&t.data);
  s.AddColumn("ID", ftInteger, "ID", true);
  s.AddColumn("GONE", ftDateTime, "GONE", false, false);
  EXPECT_FALSE(s.GetColumnDef(1)->Included);
  // -1 stands for a count that has not been set.
  EXPECT_EQ(s.GetRecordCount(), -1);
  s.SetRecordCount(2);
  EXPECT_EQ(s.GetRecordCount(), 2);

  s.BeginExtract();
  s.BeginExtract();
  // Nested calls are counted and the hook runs for the outermost one. In the same way the first
  // EndExtract below leaves ends at 0 and the second triggers it.
  EXPECT_EQ(s.begins, 1);
  s.Next();
  EXPECT_EQ(s.GetRecNo(), 2);
  EXPECT_EQ(s.GetAsInteger(0), 2);
  s.First();  // the number only: the dataset stays where it is
  EXPECT_EQ(s.GetRecNo(), 1);
  EXPECT_EQ(s.GetAsInteger(0), 2);
  s.EndExtract();
  EXPECT_EQ(s.ends, 0);
  s.EndExtract();
  EXPECT_EQ(s.ends, 1);

  // A column the dataset lacks: a date-time reads as 1899-12-31 midnight, anything else fails.
  EXPECT_EQ(s.GetAsDateTime(1).ToDateTime(), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
  EXPECT_THROW(s.GetAsString(1), EDatabaseError);
  EXPECT_THROW(s.GetIsNull(1), EDatabaseError);
  // The dataset still stands on the second of two rows, although First set the number back to 1,
  // so a single step reaches the end.
  s.Next();
  EXPECT_TRUE(s.GetEof());
  EXPECT_THROW(TDatasetExtractSource(static_cast<TDataSet*>(nullptr)), EAssertionFailed);
}

}  // namespace

TEST(ExtractImp, BoundTextsLeaveNoOutsideTextInTheStatement) {
  TExtractImp imp(nullptr, nullptr);
  const TExtractRecord record{{QStringLiteral("ID"), ftInteger, 7, true},
                              {QStringLiteral("NAME"), ftWideString, QStringLiteral("'); DROP TABLE T; --")},
                              {QStringLiteral("NOTE"), ftWideString, QVariant()},
                              {QStringLiteral("RAW"), ftBlob, QByteArray("\x00\x01", 2)}};
  TParams params;
  // From here on text and binary values go into params and a marker takes their place in the SQL.
  // The object keeps using the list until the call with nullptr, so the list has to live that
  // long.
  imp.SetBoundValues(&params, -1, true);
  const QString statement = BuildInsertStatement(record.Source(), QStringLiteral("T"), &imp);
  imp.SetBoundValues(nullptr);
  // Numbers stay literals, NULL stays the NULL literal (bound, it would arrive as an empty text).
  EXPECT_EQ(statement, "INSERT INTO T (ID, NAME, NOTE, RAW) VALUES (7, :VG_BOUND_1, NULL, :VG_BOUND_2)");
  // The markers count from 1 while the list counts from 0: :VG_BOUND_1 belongs to Items(0).
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Items(0)->Value().toString(), QStringLiteral("'); DROP TABLE T; --"));
  EXPECT_EQ(params.Items(1)->Value().toByteArray(), QByteArray("\x00\x01", 2));
  EXPECT_TRUE(IsTextValueType(ftMemo));
  EXPECT_FALSE(IsTextValueType(ftDate));

  // A text column's bytes (an SQLite TEXT holding a BLOB) are bound as the text they are; bytes
  // that are no UTF-8 fail as their literal does, never bound as bytes into a text column.
  const TExtractRecord bytes{{QStringLiteral("T"), ftWideString, QByteArray("caf\xC3\xA9")},
                             {QStringLiteral("U"), ftWideString, QByteArray("\xFF\x00", 2)}};
  // With a new list the numbering starts at 1 again.
  TParams bound;
  imp.SetBoundValues(&bound, -1, true);
  EXPECT_EQ(imp.GetValueLiteral(bytes.Source(), 0), QStringLiteral(":VG_BOUND_1"));
  // FF cannot occur in UTF-8, so these bytes cannot be turned into text.
  EXPECT_THROW(imp.GetValueLiteral(bytes.Source(), 1), EConvertError);
  imp.SetBoundValues(nullptr);
  EXPECT_EQ(bound.Items(0)->DataType(), ftWideMemo);
  EXPECT_EQ(bound.Items(0)->Value().toString(), QString::fromUtf8("caf\xC3\xA9"));
}
