// The Oracle DML generator as golden texts: literals, INSERT ALL, the MERGE upsert and the bulk
// loader's LOB forms.

#include "ExtractRecord.h"
#include "OraExtractImp.h"

// Compares the SQL text and loader markers of TOraExtractImp with fixed strings. The generator is
// constructed with two null pointers; values come from a literal table, and the upserts read
// theirs from a TExtractRecord whose key columns carry a true flag. The parts of a multi-row
// insert are checked one by one, in the order in which they make up the statement.
TEST(OraExtractImp, Literals) {
  TOraExtractImp imp(nullptr, nullptr);
  // The format mask follows the value: .FF is added only when the text has a fraction, as in
  // 01:02:03.5. Booleans become the numbers 1 and 0, and binary data becomes hex digits in plain
  // quotes.
  ExpectLiterals(imp,
                 {
                     {"date", ftDate, QDate(2024, 2, 29), "TO_TIMESTAMP('2024-02-29', 'YYYY-MM-DD')"},
                     {"time", ftTime, QTime(1, 2, 3), "TO_TIMESTAMP('01:02:03', 'HH24-MI-SS')"},
                     {"date-time", ftDateTime, QDateTime(QDate(2024, 1, 2), QTime(10, 11, 12)),
                      "TO_TIMESTAMP('2024-01-02 10:11:12', 'YYYY-MM-DD HH24-MI-SS')"},
                     {"fraction is read", ftTimeStamp, "2024-01-02 10:11:12.123456",
                      "TO_TIMESTAMP('2024-01-02 10:11:12.123456', 'YYYY-MM-DD HH24-MI-SS.FF')", ftWideString},
                     {"time fraction", ftTime, "01:02:03.5", "TO_TIMESTAMP('01:02:03.5', 'HH24-MI-SS.FF')",
                      ftWideString},
                     {"binary", ftBlob, QByteArray("\x0A\xFF", 2), "'0AFF'"},
                     {"true", ftBoolean, true, "1"},
                     {"false", ftBoolean, false, "0"},
                     {"string", ftWideString, "O'Brien", "'O''Brien'"},
                 });
  // Oracle opens a transaction by itself with the first change, so there is no statement to write.
  EXPECT_EQ(imp.GetBeginTransactionStatement(), "");
  EXPECT_TRUE(imp.SupportsUpsert());
  EXPECT_FALSE(imp.UseUpsertInDump());
  EXPECT_TRUE(imp.IsUpsertMultiStatement());
}

TEST(OraExtractImp, InsertAllAndBulkLobs) {
  TOraExtractImp imp(nullptr, nullptr);
  // INSERT ALL repeats the table and columns in an INTO clause for each row, so the header names
  // neither and the rows need no comma between them. The statement has to end in a query, and DUAL
  // supplies exactly one row, so that each INTO runs once.
  EXPECT_EQ(imp.GetMultiInsertHeader("T", "A, B"), "INSERT ALL");
  EXPECT_EQ(imp.FormatMultiInsertRow("T", "A, B", "1, 'x'"), "INTO T (A, B) VALUES (1, 'x')");
  EXPECT_EQ(imp.GetMultiInsertRowSeparator(), "");
  EXPECT_EQ(imp.GetMultiInsertFooter(), "\r\nSELECT * FROM DUAL");

  // A null LOB is written as the quoted word NULL and another null as an empty pair of quotes, so
  // the two loader forms must not be mixed up.
  EXPECT_EQ(imp.GetBulkLobNullValue(), "\"NULL\"");
  EXPECT_EQ(imp.GetBulkNullValue(), "\"\"");
  EXPECT_TRUE(imp.IsExternalFileColumn(TExtractColumnDef("B", ftBlob, "B", false)));
  EXPECT_TRUE(imp.IsExternalFileColumn(TExtractColumnDef("M", ftOraClob, "M", false)));
  EXPECT_FALSE(imp.IsExternalFileColumn(TExtractColumnDef("S", ftString, "S", false)));
}

TEST(OraExtractImp, MergeUpsert) {
  TOraExtractImp imp(nullptr, nullptr);
  const TExtractRecord record{{"k", ftInteger, 5, true}, {"a", ftInteger, 1}, {"b", ftWideString, "x"}};
  // DUAL has one row, so the MERGE makes one decision. The key k is left out of the SET list
  // because Oracle refuses to update a column used in the ON condition.
  EXPECT_EQ(imp.GetUpsertStatement(record.Source(), "t"),
            "MERGE INTO t USING DUAL ON ((k = 5))\r\n  WHEN MATCHED THEN UPDATE SET a = 1, b = 'x'\r\n"
            "    WHEN NOT MATCHED THEN INSERT (k, a, b) VALUES (5, 1, 'x')");
  // A key of two columns: one condition in the parentheses Oracle requires after ON.
  const TExtractRecord twoKeys{
      {"k1", ftInteger, 5, true}, {"k2", ftWideString, "b", true}, {"a", ftInteger, 1}};
  EXPECT_EQ(imp.GetUpsertStatement(twoKeys.Source(), "t"),
            "MERGE INTO t USING DUAL ON ((k1 = 5) AND (k2 = 'b'))\r\n  WHEN MATCHED THEN UPDATE SET a = 1\r\n"
            "    WHEN NOT MATCHED THEN INSERT (k1, k2, a) VALUES (5, 'b', 1)");
  // Only the key: no WHEN MATCHED branch, which could not be empty.
  const TExtractRecord keyOnly{{"k", ftInteger, 5, true}};
  EXPECT_EQ(imp.GetUpsertStatement(keyOnly.Source(), "t"),
            "MERGE INTO t USING DUAL ON ((k = 5))\r\n    WHEN NOT MATCHED THEN INSERT (k) VALUES (5)");
  const TExtractRecord noKey{{"a", ftInteger, 1}};
  // With no key there is nothing to put after ON.
  EXPECT_THROW(imp.GetUpsertStatement(noKey.Source(), "t"), EDMLGenerationError);
}
