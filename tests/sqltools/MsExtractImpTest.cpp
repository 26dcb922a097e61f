// The MS SQL Server DML generator as golden texts: literals, bracketed names, the UPDATE-then-INSERT
// upsert and a script whose begin and commit lines are followed by GO.

#include "ExtractRecord.h"
#include "MsExtractImp.h"
#include "uDataDumper.h"
#include "uDataExtractor.h"

#include <QBuffer>

// Compares the SQL text that TMsExtractImp builds with fixed strings, so that a changed space or
// line break fails a test. The generator is constructed with two null pointers and gets its fields
// and values straight from the test. Literals go through ExpectLiterals as a table, upserts take a
// TExtractRecord as their source, and the last test sends a record through a dumper, a transaction
// controller and an extractor into a memory buffer.
TEST(MsExtractImp, Literals) {
  TMsExtractImp imp(nullptr, nullptr);
  const QString unicode = ExtractTestUnicode();
  // T-SQL treats a backslash right before a line break as a line continuation and drops both, so
  // the literal is cut there and the backslash added as CHAR(92), or NCHAR(92) for wide text. Of
  // the two backslashes after y only the last one moves out; one at the very end of a value stays
  // inside the quotes.
  ExpectLiterals(
      imp, {
               {"date", ftDate, QDate(2024, 2, 29), "CONVERT(datetime, '2024-02-29', 120)"},
               {"time", ftTime, QTime(1, 2, 3), "CONVERT(datetime, '01:02:03', 120)"},
               {"date-time", ftDateTime, QDateTime(QDate(2024, 1, 2), QTime(10, 11, 12)),
                "CONVERT(datetime, '2024-01-02 10:11:12', 120)"},
               {"fraction needs datetime2", ftTimeStamp, "2024-01-02 10:11:12.1234567",
                "CONVERT(datetime2, '2024-01-02 10:11:12.1234567', 121)", ftWideString},
               {"time fraction", ftTime, "01:02:03.5", "CONVERT(datetime2, '01:02:03.5', 121)", ftWideString},
               {"year before 1753", ftDate, QDate(5, 1, 2), "CONVERT(datetime2, '0005-01-02', 121)"},
               {"zone", ftTimeStamp, "2024-01-02 10:11:12+05:30",
                "CONVERT(datetimeoffset, '2024-01-02 10:11:12+05:30')", ftWideString},
               {"binary", ftBlob, QByteArray("\x0A\x1B", 2), "0x0A1B"},
               {"empty binary", ftVarBytes, QByteArray(""), "''"},
               {"ASCII string", ftString, "O'Brien", "'O''Brien'"},
               {"non-ASCII 8-bit string", ftString, unicode, "N'" + unicode + "'"},
               {"wide string", ftWideString, "x'y", "N'x''y'"},
               {"memo", ftMemo, "a\\b", "'a\\b'"},
               {"backslash before a line break", ftString, "a\\\r\nb\\", "'a' + CHAR(92) + '\r\nb\\'"},
               {"wide backslash before a line break", ftWideString, "x\\\ny\\\\\nz",
                "N'x' + NCHAR(92) + N'\ny\\' + NCHAR(92) + N'\nz'"},
               {"boolean", ftBoolean, true, "'1'"},
               {"decimal", ftFMTBcd, "-0.000000001", "-0.000000001", ftWideString},
           });
  // The dot separates the parts and each gets its own brackets; a closing bracket inside a part is
  // doubled, so a]b becomes [a]]b].
  EXPECT_EQ(imp.QuoteIdentifier("dbo.a]b"), "[dbo].[a]]b]");
  EXPECT_EQ(imp.GetBeginTransactionStatement(), "BEGIN TRANSACTION");
  EXPECT_TRUE(imp.SupportsUpsert());
  EXPECT_TRUE(imp.UseUpsertInDump());
  EXPECT_TRUE(imp.IsUpsertMultiStatement());
}

TEST(MsExtractImp, UpdateThenInsertUpsert) {
  TMsExtractImp imp(nullptr, nullptr);
  const TExtractRecord record{
      {"k1", ftInteger, 5, true}, {"k2", ftInteger, 6, true}, {"a", ftInteger, 1}, {"b", ftWideString, "x"}};
  // @@ROWCOUNT tells of the statement just before it, so nothing may come between the UPDATE and
  // the IF. The keys k1 and k2 go into WHERE only, while the INSERT lists all four columns.
  EXPECT_EQ(imp.GetUpsertStatement(record.Source(), "t"),
            "UPDATE t SET\r\n  a = 1,\r\n  b = N'x'\r\nWHERE\r\n  (k1 = 5) AND\r\n  (k2 = 6);\r\n"
            "IF @@ROWCOUNT = 0\r\n  INSERT INTO t (k1, k2, a, b) VALUES (5, 6, 1, N'x')");
  // Nothing to update: the INSERT runs when the row is missing, not by the count of whatever ran
  // before.
  const TExtractRecord keys{{"k1", ftInteger, 5, true}, {"k2", ftInteger, QVariant(), true}};
  // A null key has to be tested with IS NULL: a comparison with = NULL would not find the existing
  // row, and the INSERT would run again.
  EXPECT_EQ(imp.GetUpsertStatement(keys.Source(), "t"),
            "IF NOT EXISTS (SELECT 1 FROM t WHERE (k1 = 5) AND (k2 IS NULL))\r\n"
            "  INSERT INTO t (k1, k2) VALUES (5, NULL)");
  const TExtractRecord noKey{{"a", ftInteger, 1}};
  // Without a key column there is no condition that could pick out the row.
  EXPECT_THROW(imp.GetUpsertStatement(noKey.Source(), "t"), EDMLGenerationError);
}

TEST(MsExtractImp, BeginAndCommitLinesAreFollowedByGo) {
  TMsExtractImp imp(nullptr, nullptr);
  const TExtractRecord record{{"[k]", ftInteger, 1, true}};
  TInsertDataDumper dumper(&imp);
  TBlockTransactionController controller(1000);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TDMLDataExtractorEx writer(&dumper, &out, teUTF8, &controller);
  writer.Dump(record.Source(), "[t]");
  // GO is read by the client tools as the end of a batch and must stand on a line of its own.
  EXPECT_EQ(QString::fromUtf8(out.data()),
            "BEGIN TRANSACTION\r\nGO\r\nINSERT INTO [t] ([k]) VALUES (1);\r\nCOMMIT\r\nGO\r\n");
}
