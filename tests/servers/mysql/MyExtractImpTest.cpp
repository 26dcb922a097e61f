// The MySQL DML generator: its literals and bulk-file values as golden texts, and the upsert
// (INSERT .. ON DUPLICATE KEY UPDATE) run on the MariaDB test server.

#include "DBAMySQLHost.h"
#include "ExtractRecord.h"
#include "MyExtractImp.h"
#include "MySQLClassManager.h"
#include "MyServerFixture.h"

namespace {

const QString kUnicode = ExtractTestUnicode();

}  // namespace

TEST(MyExtractImp, Literals) {
  TMyExtractImp imp(nullptr, nullptr);
  ExpectLiterals(
      imp, {
               {"string escapes", ftWideString, QString("a'b\"c\\d\ne\rf\tg\bh") + QChar(0) + QChar(26),
                "'a''b\\\"c\\\\d\\ne\\rf\\tg\\bh\\0\\Z'"},
               {"Unicode string", ftWideString, kUnicode, "'" + kUnicode + "'"},
               {"empty string", ftString, QString(""), "''"},
               // The mariadb client reads a raw CR LF inside a literal as LF: every line break is escaped.
               {"memo line breaks are escaped wherever they stand", ftMemo, "a\r\nb\r\nc\rd", "'a\\r\\nb\\r\\nc\\rd'"},
               {"memo quotes, backslash, NUL and 26", ftMemo, QString("'\"\\") + QChar(0) + QChar(26) + "x",
                "'\\'\\\"\\\\\\0\\Zx'"},
               {"memo keeps Unicode", ftWideMemo, kUnicode + "\n", "'" + kUnicode + "\\n'"},
               {"binary", ftBlob, QByteArray("\x0A\x1B", 2), "0x0A1B"},
               {"empty binary", ftVarBytes, QByteArray(""), "''"},
               {"true", ftBoolean, true, "b'1'"},
               {"false", ftBoolean, false, "b'0'"},
               {"decimal digit for digit", ftFMTBcd, "-12345678901234567890123456789.10",
                "-12345678901234567890123456789.10", ftWideString},
               {"timestamp fraction", ftTimeStamp, "2024-01-02 10:11:12.123456",
                "'2024-01-02 10:11:12.123456'", ftWideString},
           });
  EXPECT_EQ(imp.QuoteIdentifier("db.a`b"), "`db`.`a``b`");
  EXPECT_EQ(imp.GetBeginTransactionStatement(), "BEGIN");
  EXPECT_TRUE(imp.SupportsUpsert());
  EXPECT_TRUE(imp.UseUpsertInDump());
  EXPECT_FALSE(imp.IsUpsertMultiStatement());
}

TEST(MyExtractImp, BulkFileValues) {
  TMyExtractImp imp(nullptr, nullptr);
  EXPECT_EQ(imp.GetBulkNullValue(), "\\N");
  EXPECT_EQ(imp.GetBulkLobNullValue(), "\\N");
  EXPECT_EQ(imp.FormatBulkBoolean(true), "\"b'1'\"");
  // NUL, carriage return, double quote and backslash escaped; line feeds and single quotes raw.
  EXPECT_EQ(imp.FormatBulkMemo(QString("a\"b\\c\rd'\n") + QChar(0)), "\"a\\\"b\\\\c\\\rd'\n\\0\"");
  // The 8-bit data of a memo is its UTF-8 form, which the extractor writes byte for byte.
  EXPECT_EQ(imp.FormatBulkWideMemo(kUnicode).toLatin1(), "\"" + kUnicode.toUtf8() + "\"");
  EXPECT_EQ(imp.FormatBulkBinary(QByteArray("\x00\xFF\"", 3)).toLatin1(), QByteArray("\"\\0\xFF\\\"\"", 7));

  const TExtractColumnDef blob("B", ftBlob, "B", false), wideMemo("M", ftWideMemo, "M", false),
      bytes("Y", ftVarBytes, "Y", false), text("T", ftWideString, "T", false);
  EXPECT_TRUE(imp.IsBulkRawColumn(blob));
  EXPECT_TRUE(imp.IsBulkRawColumn(wideMemo));
  EXPECT_TRUE(imp.IsBulkRawColumn(bytes));
  EXPECT_FALSE(imp.IsBulkRawColumn(text));

  auto manager = CreateClassManager(TMySQLClassManager::ClassRef());
  EXPECT_EQ(manager->ClassMethods()->CreateExtractImp(nullptr)->ClassName(), "TMyExtractImp");
}

class MyExtractImpOnServer : public TMyServerFixture {
 protected:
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
  QByteArray allBytes;
  for (int i = 0; i < 256; ++i) allBytes += char(i);
  const QString memo = QString("line 1\r\nq'uote \"dq\" back\\slash\r\n") + QChar(26) + kUnicode;
  const QString text = QString("O'Brien \\ \t") + kUnicode;
  const TExtractRecord record{
      {"k", ftInteger, 1, true}, {"d", ftFMTBcd, "12345678901234567890123456789.01", false, ftWideString},
      {"s", ftWideString, text}, {"m", ftMemo, memo},
      {"b", ftBlob, allBytes},   {"ts", ftTimeStamp, "2024-01-02 10:11:12.123456", false, ftWideString},
      {"f", ftBoolean, true},
  };
  TMyExtractImp imp(Database->GetHost()->GetConnection()->GetVersion(), nullptr);
  const QString table = imp.QuoteIdentifier("c2x up`sert");
  Exec(imp.GetUpsertStatement(record.Source(), table));
  // A key not there yet is inserted.
  const TExtractRecord second{{"k", ftInteger, 2, true},     {"d", ftFMTBcd, QVariant()},
                              {"s", ftWideString, ""},       {"m", ftMemo, ""},
                              {"b", ftBlob, QByteArray("")}, {"ts", ftTimeStamp, QVariant()},
                              {"f", ftBoolean, false}};
  Exec(imp.GetUpsertStatement(second.Source(), table));

  EXPECT_EQ(Value("SELECT COUNT(*) FROM `c2x up``sert`"), "2");
  EXPECT_EQ(Value("SELECT CAST(d AS CHAR) FROM `c2x up``sert` WHERE k = 1"),
            "12345678901234567890123456789.01");
  EXPECT_EQ(Value("SELECT s FROM `c2x up``sert` WHERE k = 1"), text);
  EXPECT_EQ(Value("SELECT m FROM `c2x up``sert` WHERE k = 1"), memo);
  EXPECT_EQ(Value("SELECT HEX(b) FROM `c2x up``sert` WHERE k = 1"),
            QString::fromLatin1(allBytes.toHex().toUpper()));
  EXPECT_EQ(Value("SELECT CAST(ts AS CHAR) FROM `c2x up``sert` WHERE k = 1"), "2024-01-02 10:11:12.123456");
  EXPECT_EQ(Value("SELECT f FROM `c2x up``sert` WHERE k = 1"), "1");
  EXPECT_EQ(Value("SELECT CONCAT(d IS NULL, '|', s, '|', m, '|', LENGTH(b), '|', ts IS NULL, '|', f) "
                  "FROM `c2x up``sert` WHERE k = 2"),
            "1|||0|1|0");
}
