// The MySQL DML generator: its literals and bulk-file values as golden texts, and the upsert
// (INSERT .. ON DUPLICATE KEY UPDATE) run on the MariaDB test server.

#include "DBAMySQLHost.h"
#include "ExtractRecord.h"
#include "MyExtractImp.h"
#include "MySQLClassManager.h"
#include "MyServerFixture.h"
#include "uVersion.h"

#include <QScopeGuard>

namespace {

// Checks TMyExtractImp first as a plain text generator without a connection, then by running its
// statements on the server and reading the stored values back. In the server tests the generator
// takes its version from the live connection, QuoteIdentifier supplies the table name, Exec runs
// the upsert and Value fetches the result. Both halves share this Unicode sample, so the
// characters checked in the literals are also stored and read back.
const QString kUnicode = ExtractTestUnicode();

}  // namespace

TEST(MyExtractImp, Literals) {
  // With no version given, the generator writes the utf8mb4 forms.
  TMyExtractImp imp(nullptr, nullptr);
  ExpectLiterals(
      imp, {
               // No backslash in any literal: a session with NO_BACKSLASH_ESCAPES reads them alike.
               {"quotes doubled, tab and double quote raw", ftWideString, "O'Brien \"x\"\ty",
                "'O''Brien \"x\"\ty'"},
               {"Unicode string", ftWideString, kUnicode, "'" + kUnicode + "'"},
               {"empty string", ftString, QString(""), "''"},
               // A client reads a raw CR LF inside a literal as LF: line breaks go into CHAR calls,
               // a run of them into one call.
               {"long lines: plain pieces and CHAR calls", ftMemo,
                "first line of the memo's text\r\nsecond line, " + kUnicode + "\\",
                "CONCAT('first line of the memo''s text', CHAR(13,10 USING utf8mb4), 'second line, " + kUnicode +
                    "', CHAR(92 USING utf8mb4))"},
               {"short text with backslash, NUL and 26: the shorter hex form", ftWideString,
                QString("a\\b'") + QChar(0) + QChar(26) + QChar(8) + "\r\n", "_utf8mb4 X'615C6227001A080D0A'"},
               {"memo of Unicode and a line feed in hex", ftWideMemo, QString::fromUtf8("\xC3\xA9\n"),
                "_utf8mb4 X'C3A90A'"},
               {"binary", ftBlob, QByteArray("\x0A\x1B", 2), "0x0A1B"},
               {"empty binary", ftVarBytes, QByteArray(""), "''"},
               {"true", ftBoolean, true, "b'1'"},
               {"false", ftBoolean, false, "b'0'"},
               {"decimal digit for digit", ftFMTBcd, "-12345678901234567890123456789.10",
                "-12345678901234567890123456789.10", ftWideString},
               {"timestamp fraction", ftTimeStamp, "2024-01-02 10:11:12.123456",
                "'2024-01-02 10:11:12.123456'", ftWideString},
           });
  // Servers before utf8mb4 take the utf8 forms.
  TVGVersion old;
  old.SetVersion(5, 1, 36, 0);
  TMyExtractImp oldImp(&old, nullptr);
  // The input ends in a backslash and the letter n, not in a line feed. The pieces win here by
  // length: 66 characters against 73 for the same 32 bytes as _utf8 X'..'. Two backslashes alone,
  // as in the next check, are shorter in hex.
  EXPECT_EQ(oldImp.QuoteString(QString("x").repeated(30) + "\\n"),
            "CONCAT('" + QString("x").repeated(30) + "', CHAR(92 USING utf8), 'n')");
  EXPECT_EQ(oldImp.QuoteString("\\\\"), "_utf8 X'5C5C'");
  // The dot separates two identifiers, each quoted on its own, and a backtick inside a name is
  // doubled.
  EXPECT_EQ(imp.QuoteIdentifier("db.a`b"), "`db`.`a``b`");
  EXPECT_EQ(imp.GetBeginTransactionStatement(), "BEGIN");
  EXPECT_TRUE(imp.SupportsUpsert());
  EXPECT_TRUE(imp.UseUpsertInDump());
  EXPECT_FALSE(imp.IsUpsertMultiStatement());
}

TEST(MyExtractImp, BulkFileValues) {
  TMyExtractImp imp(nullptr, nullptr);
  // \N is the null marker that LOAD DATA reads; it stands without quotes, unlike the values below.
  EXPECT_EQ(imp.GetBulkNullValue(), "\\N");
  EXPECT_EQ(imp.GetBulkLobNullValue(), "\\N");
  EXPECT_EQ(imp.FormatBulkBoolean(true), "\"b'1'\"");
  // NUL, carriage return, double quote and backslash escaped; line feeds and single quotes raw.
  EXPECT_EQ(imp.FormatBulkMemo(QString("a\"b\\c\rd'\n") + QChar(0)), "\"a\\\"b\\\\c\\\rd'\n\\0\"");
  // The 8-bit data of a memo is its UTF-8 form, which the extractor writes byte for byte.
  EXPECT_EQ(imp.FormatBulkWideMemo(kUnicode).toLatin1(), "\"" + kUnicode.toUtf8() + "\"");
  // The result carries one byte in each character, so toLatin1 gives back the file's bytes. The
  // lengths are passed because the input starts with a NUL, at which a plain C string would end: 3
  // bytes become 7 with two escapes and the outer quotes.
  EXPECT_EQ(imp.FormatBulkBinary(QByteArray("\x00\xFF\"", 3)).toLatin1(), QByteArray("\"\\0\xFF\\\"\"", 7));

  const TExtractColumnDef blob("B", ftBlob, "B", false), wideMemo("M", ftWideMemo, "M", false),
      bytes("Y", ftVarBytes, "Y", false), text("T", ftWideString, "T", false);
  // The memo and binary types are raw columns, an ordinary string is not.
  EXPECT_TRUE(imp.IsBulkRawColumn(blob));
  EXPECT_TRUE(imp.IsBulkRawColumn(wideMemo));
  EXPECT_TRUE(imp.IsBulkRawColumn(bytes));
  EXPECT_FALSE(imp.IsBulkRawColumn(text));

  // Reaches the generator through the class manager, to see that the manager creates this class.
  auto manager = CreateClassManager(TMySQLClassManager::ClassRef());
  EXPECT_EQ(manager->ClassMethods()->CreateExtractImp(nullptr)->ClassName(), "TMyExtractImp");
}

class MyExtractImpOnServer : public TMyServerFixture {
 protected:
  // The table name holds a blank and a backtick, which SQL writes doubled. The row with key 1 is
  // there so that an upsert of that key has to update; DECIMAL(31,2) and DATETIME(6) are just wide
  // enough for the test's values.
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS `c2x up``sert`;"
        "CREATE TABLE `c2x up``sert` (k INT PRIMARY KEY, d DECIMAL(31,2), s VARCHAR(40) CHARACTER SET "
        "utf8mb4,"
        " m TEXT CHARACTER SET utf8mb4, b BLOB, ts DATETIME(6), f TINYINT(1));"
        "INSERT INTO `c2x up``sert` VALUES (1, 0, 'old', 'old', x'00', NULL, 0);");
  }
  QString TearDownSQL() override { return QStringLiteral("DROP TABLE IF EXISTS `c2x up``sert`;"); }
  QString Value(const QString& sql) { return Database->GetHost()->GetConnection()->GetSingleValue(sql); }
};

TEST_F(MyExtractImpOnServer, UpsertLeavesTheRowWithEveryValueExact) {
  // Every byte value from 0 to 255 goes into the BLOB, so a byte that the literal drops or changes
  // shows up in the HEX comparison.
  QByteArray allBytes;
  for (int i = 0; i < 256; ++i) allBytes += char(i);
  const QString memo = QString("line 1\r\nq'uote \"dq\" back\\slash\r\n") + QChar(26) + kUnicode;
  const QString text = QString("O'Brien \\ \t") + kUnicode;
  // The true after the value of k marks the key column. The decimal and the timestamp are passed
  // as text: the decimal has 31 digits, more than a double can hold.
  const TExtractRecord record{
      {"k", ftInteger, 1, true}, {"d", ftFMTBcd, "12345678901234567890123456789.01", false, ftWideString},
      {"s", ftWideString, text}, {"m", ftMemo, memo},
      {"b", ftBlob, allBytes},   {"ts", ftTimeStamp, "2024-01-02 10:11:12.123456", false, ftWideString},
      {"f", ftBoolean, true},
  };
  TMyExtractImp imp(Database->GetHost()->GetConnection()->GetVersion(), nullptr);
  const QString table = imp.QuoteIdentifier("c2x up`sert");
  // Key 1 exists, so this takes the ON DUPLICATE KEY UPDATE path and has to replace the old
  // values.
  Exec(imp.GetUpsertStatement(record.Source(), table));
  // A key not there yet is inserted.
  const TExtractRecord second{{"k", ftInteger, 2, true},     {"d", ftFMTBcd, QVariant()},
                              {"s", ftWideString, ""},       {"m", ftMemo, ""},
                              {"b", ftBlob, QByteArray("")}, {"ts", ftTimeStamp, QVariant()},
                              {"f", ftBoolean, false}};
  Exec(imp.GetUpsertStatement(second.Source(), table));

  // Two rows mean that the first upsert changed its row and only the second one added a row.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM `c2x up``sert`"), "2");
  // The cast makes the server return the digits as text, so no conversion to a floating-point
  // number can round them.
  EXPECT_EQ(Value("SELECT CAST(d AS CHAR) FROM `c2x up``sert` WHERE k = 1"),
            "12345678901234567890123456789.01");
  EXPECT_EQ(Value("SELECT s FROM `c2x up``sert` WHERE k = 1"), text);
  EXPECT_EQ(Value("SELECT m FROM `c2x up``sert` WHERE k = 1"), memo);
  EXPECT_EQ(Value("SELECT HEX(b) FROM `c2x up``sert` WHERE k = 1"),
            QString::fromLatin1(allBytes.toHex().toUpper()));
  EXPECT_EQ(Value("SELECT CAST(ts AS CHAR) FROM `c2x up``sert` WHERE k = 1"), "2024-01-02 10:11:12.123456");
  EXPECT_EQ(Value("SELECT f FROM `c2x up``sert` WHERE k = 1"), "1");
  // CONCAT gives NULL as soon as one part is NULL, so d and ts go in as IS NULL tests. In the
  // result 1|||0|1|0 both are null, s and m are empty but not null, the BLOB has length 0 and f is
  // 0.
  EXPECT_EQ(Value("SELECT CONCAT(d IS NULL, '|', s, '|', m, '|', LENGTH(b), '|', ts IS NULL, '|', f) "
                  "FROM `c2x up``sert` WHERE k = 2"),
            "1|||0|1|0");
}

// A script may run in a session whose sql_mode holds NO_BACKSLASH_ESCAPES (the server's default or
// the user's): every text, inserted or compared, must read the same there as in any other.
TEST_F(MyExtractImpOnServer, TextsReadAlikeWhetherOrNotBackslashesEscape) {
  // The texts lead to both literal forms. The control characters are shorter in hex, while the
  // last text takes 73 characters as CONCAT with a CHAR call and 88 in hex.
  const QStringList texts = {
      QStringLiteral("a\\b\\\\c\\'d\\"),
      QStringLiteral("line 1\r\nline 2\rx\ny\tz"),
      QString(QChar(0)) + QChar(1) + QChar(26) + QChar(31) + QStringLiteral("\\0\\n"),
      QStringLiteral("it's \"q\" ") + kUnicode,
      QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789\r\n"),
  };
  TMyExtractImp imp(Database->GetHost()->GetConnection()->GetVersion(), nullptr);
  const QString table = imp.QuoteIdentifier("c2x up`sert");
  const QString mode = Value("SELECT @@SESSION.sql_mode");
  // The guard puts the mode back on every way out, including the early return of a failed ASSERT
  // in the loop.
  auto restore = qScopeGuard([&] { Exec(QStringLiteral("SET SESSION sql_mode = '%1'").arg(mode)); });
  for (const bool plainBackslashes : {false, true}) {
    SCOPED_TRACE(plainBackslashes ? "NO_BACKSLASH_ESCAPES" : "backslash escapes");
    Exec(QStringLiteral("SET SESSION sql_mode = '%1'")
             .arg(plainBackslashes ? mode + QStringLiteral(",NO_BACKSLASH_ESCAPES") : mode));
    // The server receives two backslashes between the quotes: one character when backslash
    // escapes, two when it does not. This proves that the mode is in force before any text is
    // tried.
    ASSERT_EQ(Value("SELECT LENGTH('\\\\')"), plainBackslashes ? "2" : "1");
    for (const QString& text : texts) {
      // An empty table makes each upsert an insert, and the queries below, which name no key, see
      // only the current text.
      Exec(QStringLiteral("DELETE FROM `c2x up``sert`"));
      const TExtractRecord record{{"k", ftInteger, 1, true}, {"s", ftWideString, text}, {"m", ftMemo, text}};
      Exec(imp.GetUpsertStatement(record.Source(), table));
      // The expected bytes are computed here from the original text, so they do not depend on how
      // the server reads a literal.
      const QString hex = QString::fromLatin1(text.toUtf8().toHex().toUpper());
      EXPECT_EQ(Value("SELECT CONCAT(HEX(s), '|', HEX(m)) FROM `c2x up``sert`"), hex + u'|' + hex)
          << imp.FormatWideString(text).toStdString();
      // Fields count from 0, so 1 and 2 are s and m. The same texts now stand as literals in a
      // WHERE clause and must find the row just stored.
      EXPECT_EQ(Value("SELECT COUNT(*) FROM `c2x up``sert` WHERE " + imp.FormatCondition(record.Source(), 1) +
                      " AND " + imp.FormatCondition(record.Source(), 2)),
                "1");
    }
  }
}
