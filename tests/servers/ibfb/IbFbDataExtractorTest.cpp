// The SQL dump of a Firebird table, as the dump wizard writes it (the dataset's own field types,
// the connection's generator), run into an empty copy of the table: every value comes back equal.

#include "DumpScript.h"
#include "IbFbScratchDatabase.h"

namespace {

const char* const kColumns =
    "(ID INTEGER NOT NULL PRIMARY KEY, N4 NUMERIC(18,4), N2 DECIMAL(9,2), S SMALLINT, B BIGINT, "
    "F FLOAT, D DOUBLE PRECISION, TS TIMESTAMP, TM TIME, DT DATE, "
    "V VARCHAR(40) CHARACTER SET UTF8, M BLOB SUB_TYPE TEXT CHARACTER SET UTF8, BIN BLOB SUB_TYPE 0, OK "
    "BOOLEAN)";

// Every column as text, so that the comparison is digit for digit.
const char* const kRowText =
    "SELECT ID, CAST(N4 AS VARCHAR(30)) AS N4, CAST(N2 AS VARCHAR(30)) AS N2, S, B, "
    "CAST(F AS VARCHAR(40)) AS F, CAST(D AS VARCHAR(40)) AS D, CAST(TS AS VARCHAR(30)) AS TS, "
    "CAST(TM AS VARCHAR(20)) AS TM, CAST(DT AS VARCHAR(20)) AS DT, V, M, "
    "OCTET_LENGTH(BIN) || (SELECT COUNT(*) FROM SRC S WHERE S.ID = X.ID AND "
    "CAST(S.BIN AS VARCHAR(100) CHARACTER SET OCTETS) IS NOT DISTINCT FROM "
    "CAST(X.BIN AS VARCHAR(100) CHARACTER SET OCTETS)) AS BIN, CAST(OK AS VARCHAR(5)) AS OK, "
    "IIF(N4 IS NULL, 'null', '') || IIF(TS IS NULL, 'null', '') || IIF(V IS NULL, 'null', '') AS NULLS "
    "FROM %1 X ORDER BY ID";

}  // namespace

TEST(IbFbDataExtractor, ADumpRunIntoAnEmptyTableGivesEqualRows) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(
      3, {QStringLiteral("CREATE TABLE SRC ") + kColumns, QStringLiteral("CREATE TABLE DST ") + kColumns,
          "INSERT INTO SRC VALUES (1, 922337203685477.5807, -9999999.99, -32768, 9223372036854775807, "
          "1.1, 0.1, '2024-02-29 13:45:01.1234', '23:59:59.9999', '0001-01-01', "
          "'O''Neil \\ \"dq\" Grüße', 'line 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'line 2', "
          "x'00FF275C', TRUE)",
          "INSERT INTO SRC VALUES (2, -0.0001, 0, 0, -1, -1.5e-20, 1.7976931348623157e308, "
          "'1900-01-01 00:00:00.0001', '00:00:00.0001', '9999-12-31', '', '', x'', FALSE)",
          "INSERT INTO SRC (ID) VALUES (3)"});
  TOwned<TIbFbDatabase> database = db.Open();
  const QString script =
      DumpScriptOf(database.get(), QStringLiteral("SELECT * FROM SRC ORDER BY ID"), QStringLiteral("DST"));
  for (const QString& statement : script.split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts))
    if (statement.trimmed().startsWith(u"INSERT")) db.Admin()->ExecSQL(statement);

  const QStringList columns{"ID", "N4", "N2", "S", "B",   "F",  "D",    "TS",
                            "TM", "DT", "V",  "M", "BIN", "OK", "NULLS"};
  const QStringList source = FbRows(database.get(), QString::fromLatin1(kRowText).arg("SRC"), columns);
  ASSERT_EQ(source.size(), 3);
  EXPECT_EQ(FbRows(database.get(), QString::fromLatin1(kRowText).arg("DST"), columns), source)
      << qPrintable(script);
}

// Text BLOBs and columns of character set NONE (which keep whatever bytes they are given) and
// binary BLOBs with zero bytes come back byte for byte; a NONE text that is no UTF-8 (a single-byte
// code page's) fails the dump rather than be written as other characters.
TEST(IbFbDataExtractor, TextBlobsOfCharacterSetNoneAndBinaryBlobsComeBackByteForByte) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
  const QString columns = QStringLiteral(
      "(ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20) CHARACTER SET NONE, "
      "M BLOB SUB_TYPE TEXT CHARACTER SET NONE, BIN BLOB SUB_TYPE 0, O VARCHAR(8) CHARACTER SET OCTETS)");
  TIbFbTestKind kind;
  TIbFbScratchDatabase db(
      3, {QStringLiteral("CREATE TABLE SRC ") + columns, QStringLiteral("CREATE TABLE DST ") + columns,
          "INSERT INTO SRC VALUES (1, 'Grüße € ÿ', 'Grüße € ÿ' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'x', "
          "x'000102037F80FEFF00', x'00FF00')",
          "INSERT INTO SRC VALUES (2, '', '', x'', x'')", "INSERT INTO SRC (ID) VALUES (3)"});
  TOwned<TIbFbDatabase> database = db.Open();
  const QString script =
      DumpScriptOf(database.get(), QStringLiteral("SELECT * FROM SRC ORDER BY ID"), QStringLiteral("DST"));
  for (const QString& statement : script.split(QStringLiteral(";\r\n"), Qt::SkipEmptyParts))
    if (statement.trimmed().startsWith(u"INSERT")) db.Admin()->ExecSQL(statement);
  // Each column's length in bytes, and whether the source row of the ID holds the same bytes.
  const char* const rows =
      "SELECT ID, COALESCE(OCTET_LENGTH(V), -1) || ' ' || COALESCE(OCTET_LENGTH(M), -1) || ' ' || "
      "COALESCE(OCTET_LENGTH(BIN), -1) || ' ' || COALESCE(OCTET_LENGTH(O), -1) AS L, "
      "(SELECT COUNT(*) FROM SRC S WHERE S.ID = X.ID AND "
      "CAST(S.V AS VARCHAR(40) CHARACTER SET OCTETS) IS NOT DISTINCT FROM CAST(X.V AS VARCHAR(40) CHARACTER "
      "SET "
      "OCTETS) AND CAST(S.M AS VARCHAR(100) CHARACTER SET OCTETS) IS NOT DISTINCT FROM "
      "CAST(X.M AS VARCHAR(100) CHARACTER SET OCTETS) AND CAST(S.BIN AS VARCHAR(100) CHARACTER SET OCTETS) "
      "IS NOT DISTINCT FROM CAST(X.BIN AS VARCHAR(100) CHARACTER SET OCTETS) AND S.O IS NOT DISTINCT FROM "
      "X.O) "
      "AS SAME FROM %1 X ORDER BY ID";
  const QStringList names{"ID", "L", "SAME"};
  const QStringList source = FbRows(database.get(), QString::fromLatin1(rows).arg("SRC"), names);
  ASSERT_EQ(source.size(), 3);
  EXPECT_EQ(FbRows(database.get(), QString::fromLatin1(rows).arg("DST"), names).join(u'\n').toStdString(),
            source.join(u'\n').toStdString())
      << qPrintable(script);
  db.Admin()->ExecSQL(QStringLiteral("INSERT INTO SRC VALUES (4, x'47729FDF6520806A', NULL, NULL, NULL)"));
  db.Admin()->ExecSQL(QStringLiteral("COMMIT"));
  EXPECT_THROW(
      DumpScriptOf(database.get(), QStringLiteral("SELECT * FROM SRC ORDER BY ID"), QStringLiteral("DST")),
      Exception);
}
