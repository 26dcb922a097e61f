// The InterBase/Firebird DML generator: its version-dependent literals and upsert as golden texts
// (2.1 against 2.5 and 3.0, and no version), and UPDATE OR INSERT run on the Firebird test server.

#include "ExtractRecord.h"
#include "IbFbExtractImp.h"
#include "IbFbScratchDatabase.h"
#include "uVersion.h"

TEST(IbFbExtractImp, LiteralsAndUpsertByServerVersion) {
  const TVGVersion v21(2010000), v25(2050000), v30(3000000);
  const QByteArray bytes("\x0A\x1B\xFF", 3);
  struct Case {
    const char* what;
    const TVGVersion* version;
    QString binary;  // empty: the value raises
    QString emptyBinary, trueLiteral, falseLiteral;
    bool upsert;
  } const cases[] = {
      {"no version", nullptr, QString(), "''", "'1'", "'0'", false},
      {"2.1", &v21, QString(), "''", "'1'", "'0'", true},
      {"2.5", &v25, "x'0A1BFF'", "x''", "'1'", "'0'", true},
      {"3.0", &v30, "x'0A1BFF'", "x''", "TRUE", "FALSE", true},
  };
  for (const Case& c : cases) {
    TIbFbExtractImp imp(c.version, nullptr);
    if (c.binary.isEmpty())
      EXPECT_THROW(TExtractRecord::Literal(imp, ftBlob, bytes), EDMLGenerationError) << c.what;
    else
      EXPECT_EQ(TExtractRecord::Literal(imp, ftBlob, bytes), c.binary) << c.what;
    EXPECT_EQ(TExtractRecord::Literal(imp, ftBlob, QByteArray("")), c.emptyBinary) << c.what;
    EXPECT_EQ(TExtractRecord::Literal(imp, ftBlob, QVariant()), "NULL") << c.what;
    EXPECT_EQ(TExtractRecord::Literal(imp, ftBoolean, true), c.trueLiteral) << c.what;
    EXPECT_EQ(TExtractRecord::Literal(imp, ftBoolean, false), c.falseLiteral) << c.what;
    EXPECT_EQ(imp.SupportsUpsert(), c.upsert) << c.what;
    EXPECT_EQ(imp.UseUpsertInDump(), c.upsert) << c.what;
    EXPECT_FALSE(imp.IsUpsertMultiStatement());
    EXPECT_EQ(imp.GetBeginTransactionStatement(), "") << c.what;
  }
  TIbFbExtractImp imp(&v21, nullptr);
  const TExtractRecord record{{"A", ftInteger, 1, true}, {"B", ftWideString, "x'y"}};
  EXPECT_EQ(imp.GetUpsertStatement(record.Source(), "T"),
            "UPDATE OR INSERT INTO T (A, B) VALUES (1, 'x''y')");
  EXPECT_EQ(imp.QuoteIdentifier("a\"b"), "\"a\"\"b\"");

  auto manager = CreateClassManager(TIbFbClassManager::ClassRef());
  EXPECT_EQ(manager->ClassMethods()->CreateExtractImp(nullptr)->ClassName(), "TIbFbExtractImp");
}

TEST(IbFbExtractImpOnServer, UpdateOrInsertLeavesTheRowWithEveryValueExact) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(3,
                          {"CREATE TABLE \"u t\" (K INTEGER NOT NULL PRIMARY KEY, D NUMERIC(18,2),"
                           " S VARCHAR(60) CHARACTER SET UTF8, B BLOB SUB_TYPE 0, TS TIMESTAMP, F BOOLEAN)",
                           "INSERT INTO \"u t\" VALUES (1, 0, 'old', NULL, NULL, FALSE)"});
  TIbFbConnection* c = db.Admin();
  TIbFbExtractImp imp(c->GetVersion(), nullptr);
  ASSERT_TRUE(imp.SupportsUpsert());
  QByteArray allBytes;
  for (int i = 0; i < 256; ++i) allBytes += char(i);
  const QString text = QString::fromUtf8("O'Brien \\ Grüße 日本 \xF0\x9F\x98\x80");
  const QString table = imp.QuoteIdentifier("u t");
  c->ExecSQL(imp.GetUpsertStatement(
      TExtractRecord{{"K", ftInteger, 1, true},
                     {"D", ftFMTBcd, "-1234567890123456.78", false, ftWideString},
                     {"S", ftWideString, text},
                     {"B", ftBlob, allBytes},
                     {"TS", ftTimeStamp, "2024-01-02 10:11:12.1234", false, ftWideString},
                     {"F", ftBoolean, true}}
          .Source(),
      table));
  c->ExecSQL(imp.GetUpsertStatement(TExtractRecord{{"K", ftInteger, 2, true},
                                                   {"D", ftFMTBcd, QVariant()},
                                                   {"S", ftWideString, ""},
                                                   {"B", ftBlob, QByteArray("")},
                                                   {"TS", ftTimeStamp, QVariant()},
                                                   {"F", ftBoolean, false}}
                                        .Source(),
                                    table));
  EXPECT_EQ(c->GetSingleValue("SELECT COUNT(*) FROM \"u t\""), "2");
  EXPECT_EQ(c->GetSingleValue("SELECT CAST(D AS VARCHAR(30)) FROM \"u t\" WHERE K = 1"),
            "-1234567890123456.78");
  EXPECT_EQ(c->GetSingleValue("SELECT S FROM \"u t\" WHERE K = 1"), text);
  EXPECT_EQ(c->GetSingleValue("SELECT CAST(TS AS VARCHAR(30)) FROM \"u t\" WHERE K = 1"),
            "2024-01-02 10:11:12.1234");
  EXPECT_EQ(c->GetSingleValue("SELECT CAST(F AS VARCHAR(5)) FROM \"u t\" WHERE K = 1"), "TRUE");
  EXPECT_EQ(
      c->GetSingleValue(QStringLiteral("SELECT COUNT(*) FROM \"u t\" WHERE K = 1 AND OCTET_LENGTH(B) = 256"
                                       " AND CAST(B AS VARCHAR(256) CHARACTER SET OCTETS) = x'%1'")
                            .arg(QString::fromLatin1(allBytes.toHex()))),
      "1");
  EXPECT_EQ(c->GetSingleValue(
                "SELECT IIF(D IS NULL, 'null', D) || '|' || S || '|' || OCTET_LENGTH(B) || '|' || "
                "IIF(TS IS NULL, 'null', TS) || '|' || CAST(F AS VARCHAR(5)) FROM \"u t\" WHERE K = 2"),
            "null||0|null|FALSE");
}
