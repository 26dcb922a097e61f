// The InterBase/Firebird DML generator: its version-dependent literals and upsert as golden texts
// (2.1 against 2.5 and 3.0, and no version), and UPDATE OR INSERT run on the Firebird test server.

#include "ExtractRecord.h"
#include "IbFbExtractImp.h"
#include "IbFbScratchDatabase.h"
#include "uVersion.h"

#include <cmath>
#include <limits>
#include <random>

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
    if (c.binary.isEmpty()) {
      EXPECT_THROW(TExtractRecord::Literal(imp, ftBlob, bytes), EDMLGenerationError) << c.what;
    } else {
      EXPECT_EQ(TExtractRecord::Literal(imp, ftBlob, bytes), c.binary) << c.what;
    }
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

// isql reads CR LF inside a literal as LF, and no literal holds a NUL: every control character
// but tab is an ASCII_CHAR call joined to the rest (2.1 on; before, the plain literal).
TEST(IbFbExtractImp, ControlCharactersInTextsAreCharCalls) {
  const TVGVersion v20(2000000), v30(3000000);
  TIbFbExtractImp imp(&v30, nullptr);
  struct Case {
    QString text, literal;
  } const cases[] = {
      {"", "''"},
      {"it's\ta\\b", "'it''s\ta\\b'"},
      {"a\r\nb", "('a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b')"},
      {QString("\n") + QChar(0) + "x'" + QChar(31), "(ASCII_CHAR(10) || ASCII_CHAR(0) || 'x''' || ASCII_CHAR(31))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TExtractRecord::Literal(imp, ftWideString, c.text), c.literal);
    EXPECT_EQ(TExtractRecord::Literal(imp, ftMemo, c.text), c.literal);
  }
  TIbFbExtractImp old(&v20, nullptr);
  EXPECT_EQ(TExtractRecord::Literal(old, ftString, "a\r\nb"), "'a\r\nb'");
}

// Floating values: short texts as they are; a FLOAT's largest value as 16 digits the server reads
// as that float (the shortest text it reads as beyond the range); values beyond 64-bit integers in
// the exponent form (the server reads no integer literal that long); a double the server's reading
// of decimal digits cannot reach in its exact binary form.
TEST(IbFbExtractImp, FloatLiteralsTheServerReadsBackExactly) {
  TIbFbExtractImp imp(nullptr, nullptr);
  const struct {
    double Value;
    const char* Literal;
  } cases[] = {
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {1e23, "1e+23"},
      {std::numeric_limits<float>::max(), "3.402823466385289e+38"},
      {74855472898617900000.0, "7.48554728986179e+19"},
      {445693.99102811323, "(CAST(7656964461957855 AS DOUBLE PRECISION) / 17179869184)"},
      {-445693.99102811323, "-(CAST(7656964461957855 AS DOUBLE PRECISION) / 17179869184)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TExtractRecord::Literal(imp, ftFloat, c.Value).toStdString(), c.Literal);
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

// Binary floating values written as literals and read back bit for bit: a FLOAT column at the
// ends of its range (the server refuses a literal it reads as beyond the largest float), and
// DOUBLE PRECISION values whose shortest text has 17 digits, which the server's own reading of a
// literal (every digit gathered in a double, then one scaling by a power of ten) may round to a
// neighbour. Random values of every magnitude the server reads as literals besides.
TEST(IbFbExtractImpOnServer, FloatsReloadBitForBit) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(
      3, {"CREATE TABLE FLOATS (K INTEGER NOT NULL PRIMARY KEY, F FLOAT, D DOUBLE PRECISION)"});
  TIbFbConnection* c = db.Admin();
  TIbFbExtractImp imp(c->GetVersion(), nullptr);
  const float fmax = std::numeric_limits<float>::max();
  std::vector<std::pair<double, double>> rows = {
      {fmax, 3.4028234663852886e+38},
      {-fmax, -3.4028234663852886e+38},
      {std::numeric_limits<float>::min(), std::numeric_limits<double>::max()},
      {std::numeric_limits<float>::denorm_min(), -std::numeric_limits<double>::max()},
      {0.1f, 0.1},
      {1.0f / 3, 1.0 / 3},
      {16777216.0f, 9007199254740991.0},
      {-0.0f, 1e23},
      {1.0f, 445693.99102811323},
      {-1.0f, -445693.99102811323},
      {2.0f, 74855472898617900000.0},
      {3.0f, std::numeric_limits<double>::min()},
      {4.0f, std::numeric_limits<double>::denorm_min()},
  };
  std::mt19937_64 random(20240229);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-290, 300);
  std::uniform_int_distribution<int> floatExponent(-37, 37);
  for (int i = 0; i < 200; ++i)
    rows.emplace_back(float(mantissa(random) * std::pow(10.0, floatExponent(random))),
                      (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random)));
  // Each value by a statement of its own, so that one the server refuses leaves the others tested.
  for (size_t i = 0; i < rows.size(); ++i) {
    c->ExecSQL(QStringLiteral("INSERT INTO FLOATS (K) VALUES (%1)").arg(i));
    for (const auto& [column, value] : {std::pair{"F", rows[i].first}, std::pair{"D", rows[i].second}}) {
      const QString literal = TExtractRecord::Literal(imp, ftFloat, value);
      try {
        c->ExecSQL(QStringLiteral("UPDATE FLOATS SET %1 = %2 WHERE K = %3").arg(column, literal).arg(i));
      } catch (const Exception& e) {
        ADD_FAILURE() << literal.toStdString() << ": " << e.Message().toStdString();
      }
    }
  }
  std::unique_ptr<TEngCursor> cursor = c->RunCursor("SELECT K, F, D FROM FLOATS ORDER BY K", nullptr);
  TDataRecord values(size_t(cursor->GetColumnCount()));
  int read = 0;
  while (cursor->Fetch(values)) {
    const auto& [f, d] = rows.at(size_t(values[0].toInt()));
    EXPECT_EQ(values[1].toDouble(), f) << TExtractRecord::Literal(imp, ftFloat, f).toStdString();
    EXPECT_EQ(values[2].toDouble(), d) << TExtractRecord::Literal(imp, ftFloat, d).toStdString();
    ++read;
  }
  EXPECT_EQ(read, int(rows.size()));
}
