// The PostgreSQL DML generator: its literals, the DO-block upsert and the COPY values as golden
// texts, and the upsert run on the PostgreSQL test server.

#include "ExtractRecord.h"
#include "PgExtractImp.h"
#include "PgSQLClassManager.h"
#include "PgScratchSchema.h"
#include "uVersion.h"

namespace {

// Checks the SQL text that TPgExtractImp writes for literals, DO-block upserts and COPY values,
// first as exact strings without a connection and then by running upserts on a server. The golden
// tests pass a null or hand-made version, while the server fixture passes the version of its
// connection, because the version decides whether an upsert is offered. On the server a record
// becomes one statement, is executed, and is read back with a query. The Unicode sample is shared
// by all three groups.
const QString kUnicode = ExtractTestUnicode();

}  // namespace

TEST(PgExtractImp, Literals) {
  TPgExtractImp imp(nullptr, nullptr);
  // Quotes are doubled, and a text with a backslash or control character becomes an E literal;
  // character 26 is written in octal as \032. Binary values carry two backslashes per byte: the E
  // literal turns \\001 into \001, which the bytea input then reads as byte 1.
  ExpectLiterals(
      imp, {
               {"quote without E", ftWideString, "O'Brien", "'O''Brien'"},
               {"backslash gets the E prefix", ftWideString, "a\\b", "E'a\\\\b'"},
               {"control characters", ftString, QString("a\r\n\tb\b") + QChar(26), "E'a\\r\\n\\tb\\b\\032'"},
               {"Unicode stays", ftWideString, kUnicode, "'" + kUnicode + "'"},
               {"memo as string", ftMemo, "x\"y", "E'x\\\"y'"},
               {"bytes 1 and 255", ftBlob, QByteArray("\x01\xFF", 2), "E'\\\\001\\\\377'"},
               {"empty binary", ftBytes, QByteArray(""), "E''"},
               {"true", ftBoolean, true, "true"},
               {"false", ftBoolean, false, "false"},
           });
  // The name is split at the dot and each part is quoted by itself, with an inner quote doubled. A
  // name that holds a dot of its own therefore can't be passed this way.
  EXPECT_EQ(imp.QuoteIdentifier("s.a\"b"), "\"s\".\"a\"\"b\"");
  EXPECT_EQ(imp.GetBeginTransactionStatement(), "BEGIN TRANSACTION");

  auto manager = CreateClassManager(TPgClassManager::ClassRef());
  EXPECT_EQ(manager->ClassMethods()->CreateExtractImp(nullptr)->ClassName(), "TPgExtractImp");
}

TEST(PgExtractImp, TheUpsertIsADoBlockFromVersion9) {
  const TVGVersion v84(8040000), v90(9000000);
  // A null version counts as too old, so a generator without a connection offers no upsert.
  EXPECT_FALSE(TPgExtractImp(nullptr, nullptr).SupportsUpsert());
  EXPECT_FALSE(TPgExtractImp(&v84, nullptr).SupportsUpsert());
  TPgExtractImp imp(&v90, nullptr);
  EXPECT_TRUE(imp.SupportsUpsert());
  EXPECT_FALSE(imp.UseUpsertInDump());
  EXPECT_TRUE(imp.IsUpsertMultiStatement());

  const TExtractRecord record{{"k", ftInteger, 5, true}, {"a", ftInteger, 1}, {"b", ftWideString, "x'y"}};
  // The key column k goes into the WHERE and the INSERT but not into the SET. Quotes are doubled
  // twice: the value x'y becomes 'x''y' as a literal, and then ''x''''y'' inside the string given
  // to EXECUTE. The block reads ROW_COUNT because EXECUTE does not set FOUND in PL/pgSQL.
  EXPECT_EQ(imp.GetUpsertStatement(record.Source(), "t"),
            "DO\r\n$$\r\nDECLARE\r\n  updated int;\r\nBEGIN\r\n"
            "  EXECUTE 'UPDATE t SET a = 1, b = ''x''''y'' WHERE (k = 5)';\r\n"
            "  GET DIAGNOSTICS updated = ROW_COUNT;\r\n  IF updated = 0 THEN\r\n"
            "    EXECUTE 'INSERT INTO t (k, a, b) VALUES (5, 1, ''x''''y'')';\r\n  END IF;\r\nEND\r\n$$");

  // A value holding the dollar quote gets a tag of its own; a statement holding a backslash is an
  // E literal, which every setting of standard_conforming_strings reads alike.
  const TExtractRecord dollars{{"k", ftInteger, 5, true}, {"a", ftWideString, "$$\\"}};
  // The value's $$ would end a $$ body early, hence the $u$ tag. Its single backslash becomes two
  // in the value's own E literal and four in the outer one.
  EXPECT_EQ(imp.GetUpsertStatement(dollars.Source(), "t"),
            "DO\r\n$u$\r\nDECLARE\r\n  updated int;\r\nBEGIN\r\n"
            "  EXECUTE E'UPDATE t SET a = E''$$\\\\\\\\'' WHERE (k = 5)';\r\n"
            "  GET DIAGNOSTICS updated = ROW_COUNT;\r\n  IF updated = 0 THEN\r\n"
            "    EXECUTE E'INSERT INTO t (k, a) VALUES (5, E''$$\\\\\\\\'')';\r\n  END IF;\r\nEND\r\n$u$");

  // Only key columns: the block looks for the row instead of updating it.
  const TExtractRecord keys{{"k", ftInteger, 5, true}};
  // An UPDATE with an empty SET list is not valid SQL, so a SELECT supplies the row count that
  // decides on the INSERT.
  EXPECT_TRUE(
      imp.GetUpsertStatement(keys.Source(), "t").contains("EXECUTE 'SELECT 1 FROM t WHERE (k = 5)';"));
  const TExtractRecord noKey{{"a", ftInteger, 1}};
  // Without a key there is no condition to find the row by, so the generator throws instead of
  // writing a statement that would touch every row.
  EXPECT_THROW(imp.GetUpsertStatement(noKey.Source(), "t"), EDMLGenerationError);
}

TEST(PgExtractImp, CopyValues) {
  TPgExtractImp imp(nullptr, nullptr);
  // In COPY's CSV format an unquoted empty field reads as NULL by default, while the memo and
  // binary formatters below put their values in quotes.
  EXPECT_EQ(imp.GetBulkNullValue(), "");
  EXPECT_EQ(imp.GetBulkLobNullValue(), "");
  EXPECT_EQ(imp.FormatBulkMemo("a\"b" + kUnicode), "\"a\"\"b" + kUnicode + "\"");
  EXPECT_EQ(imp.FormatBulkWideMemo("\""), "\"\"\"\"");
  EXPECT_EQ(imp.FormatBulkBinary(QByteArray("\x01\\\"A\xFF", 5)), "\"\\001\\\\\"\"A\\377\"");
}

class PgExtractImpOnServer : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open("c2x_upsert",
         "CREATE SCHEMA c2x_upsert;"
         "CREATE TABLE c2x_upsert.\"u t\" (k int PRIMARY KEY, d numeric(31,2), s text, b bytea,"
         " ts timestamp(6), f boolean);"
         "INSERT INTO c2x_upsert.\"u t\" VALUES (1, 0, 'old', '\\x00', NULL, false);"
         "CREATE TABLE c2x_upsert.keys (k int PRIMARY KEY);");
    // This has to follow Open, since the version comes from the live connection.
    Imp = std::make_unique<TPgExtractImp>(Database->GetHost()->GetConnection()->GetVersion(), nullptr);
  }
  void Run(const TExtractRecord& record, const QString& table) {
    Database->GetHost()->GetConnection()->ExecSQL(Imp->GetUpsertStatement(record.Source(), table));
  }
  std::unique_ptr<TPgExtractImp> Imp;
};

TEST_F(PgExtractImpOnServer, TheDoBlockUpdatesOrInsertsWithEveryValueExact) {
  ASSERT_TRUE(Imp->SupportsUpsert());
  QByteArray allBytes;
  for (int i = 0; i < 256; ++i) allBytes += char(i);
  // The text holds both $$ and $u$, so neither can delimit the block and the generator must find
  // another tag.
  const QString text = QString("O'Brien $$ $u$ \\ \r\n\t\b") + QChar(26) + "\"" + kUnicode;
  const QString table = Imp->QuoteIdentifier("c2x_upsert.u t");
  // Row 1 exists, so this takes the UPDATE path. The number fills numeric(31,2) with 29 digits
  // before the point, more than a double can hold, which is why it travels as text.
  Run(TExtractRecord{{"k", ftInteger, 1, true},
                     {"d", ftFMTBcd, "12345678901234567890123456789.01", false, ftWideString},
                     {"s", ftWideString, text},
                     {"b", ftBlob, allBytes},
                     {"ts", ftTimeStamp, "2024-01-02 10:11:12.123456", false, ftWideString},
                     {"f", ftBoolean, true}},
      table);
  // Row 2 does not exist yet, so this takes the INSERT path. The null timestamp shows as empty
  // text in the row below, just like the empty string and the empty bytes.
  Run(TExtractRecord{{"k", ftInteger, 2, true},
                     {"d", ftFMTBcd, "-0.10", false, ftWideString},
                     {"s", ftWideString, ""},
                     {"b", ftBlob, QByteArray("")},
                     {"ts", ftTimeStamp, QVariant()},
                     {"f", ftBoolean, false}},
      table);
  EXPECT_EQ(Rows("SELECT k, d::text AS d, s, encode(b, 'hex') AS b, ts::text AS ts, f::text AS f "
                 "FROM c2x_upsert.\"u t\" ORDER BY k",
                 {"k", "d", "s", "b", "ts", "f"}),
            QStringList({"1|12345678901234567890123456789.01|" + text + "|" +
                             QString::fromLatin1(allBytes.toHex()) + "|2024-01-02 10:11:12.123456|true",
                         "2|-0.10|||" + QString() + "|false"}));

  // The literals read alike with standard_conforming_strings off: every backslash is in an E'..'.
  Database->GetHost()->GetConnection()->ExecSQL("SET standard_conforming_strings = off");
  // Only s and b are named besides the key, so the update leaves the other columns of row 2 alone.
  Run(TExtractRecord{{"k", ftInteger, 2, true},
                     {"s", ftWideString, "a\\b'c\r\n"},
                     {"b", ftBlob, QByteArray("\\\x01", 2)}},
      table);
  Database->GetHost()->GetConnection()->ExecSQL("SET standard_conforming_strings = on");
  // The bytes are a backslash, hex 5c, and 01.
  EXPECT_EQ(Value("SELECT s || '|' || encode(b, 'hex') FROM c2x_upsert.\"u t\" WHERE k = 2"),
            "a\\b'c\r\n|5c01");

  // A table of key columns only: the row is added once.
  const QString keys = Imp->QuoteIdentifier("c2x_upsert.keys");
  Run(TExtractRecord{{"k", ftInteger, 7, true}}, keys);
  Run(TExtractRecord{{"k", ftInteger, 7, true}}, keys);
  // The second run found the row and skipped its INSERT, which would otherwise have broken the
  // primary key.
  EXPECT_EQ(Value("SELECT count(*)::text || ':' || min(k)::text FROM c2x_upsert.keys"), "1:7");
}
