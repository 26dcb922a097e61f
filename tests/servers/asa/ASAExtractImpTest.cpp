// How SQL Anywhere reads windows of rows and writes data: TOP/START AT paging, 0x binary
// constants, 1 and 0 for Booleans, ";" after each statement and no batch terminator line, and the
// value forms of LOAD TABLE data files.

#include "ASAExtractImp.h"
#include "QStringPrinter.h"
#include "uDataDumper.h"
#include "uDataExtractor.h"
#include "uDataSet.h"
#include "uDatasetUtils.h"

#include <QBuffer>

#include <gtest/gtest.h>

// The container is made with a null argument, so each statement here is built from the quoted name
// and numbers passed in, with no server involved.
TEST(ASADataContainer, PagedSelectCountsFromOne) {
  TASADataContainerImp container(nullptr);
  EXPECT_TRUE(container.SupportsPaging());
  QString text;
  // The two numbers are a zero-based row offset and a row count. START AT is the offset plus one,
  // so offset 0 gives START AT 1 and offset 200 gives START AT 201.
  container.GetPagedSelect("\"dba\".\"T\"", 0, 50, text);
  EXPECT_EQ(text, "SELECT TOP 50 START AT 1 * FROM \"dba\".\"T\"");
  container.GetPagedSelect("\"dba\".\"T\"", 200, 100, text);
  EXPECT_EQ(text, "SELECT TOP 100 START AT 201 * FROM \"dba\".\"T\"");
  // The ordered and first-rows windows are the same window.
  container.GetOrderedPagedSelect("\"dba\".\"T\"", 200, 100, {"\"ID\""}, text);
  EXPECT_EQ(text, "SELECT TOP 100 START AT 201 * FROM \"dba\".\"T\"");
  container.GetSelectAll("\"dba\".\"T\"", text);
  EXPECT_EQ(text, "SELECT * FROM \"dba\".\"T\"");
  container.GetEmptyTableStatement("\"dba\".\"T\"", false, text);
  EXPECT_EQ(text, "DELETE FROM \"dba\".\"T\"");
}

TEST(ASAExtractImp, LiteralsAndBulkValueForms) {
  TASAExtractImp imp(nullptr, nullptr);
  EXPECT_EQ(imp.FormatBinary(QByteArray("\x0A\xFF", 2)), "0x0AFF");
  // Empty bytes become an empty string literal, not a 0x prefix without digits.
  EXPECT_EQ(imp.FormatBinary(QByteArray()), "''");
  EXPECT_EQ(imp.FormatBoolean(true), "1");
  EXPECT_EQ(imp.FormatBoolean(false), "0");
  EXPECT_EQ(imp.GetStatementTerminator(), ";");
  EXPECT_EQ(imp.GetBatchTerminator(), "");
  // The dot separates the owner from the name and each part gets its own quotes, while the space
  // stays inside its part.
  EXPECT_EQ(imp.QuoteIdentifier("dba.My Table"), "\"dba\".\"My Table\"");

  EXPECT_EQ(imp.FormatBulkMemo("abc"), "0x616263");
  // Text is written as the hex of its UTF-8 bytes, so this one character gives two bytes, C3 and
  // A9.
  EXPECT_EQ(imp.FormatBulkWideMemo(QString::fromUtf8("é")), "0xC3A9");
  // The explicit length of 2 keeps the leading zero byte, which would otherwise end the C string.
  EXPECT_EQ(imp.FormatBulkBinary(QByteArray("\x00\x7F", 2)), "0x007F");
  EXPECT_EQ(imp.GetBulkQuoteChar(), u'\'');
  EXPECT_EQ(imp.GetBulkFieldSeparator(), ",");
  EXPECT_EQ(imp.GetBulkNullValue(), "''");
  EXPECT_EQ(imp.GetBulkLobNullValue(), "''");
}

// A dumped INSERT script: the literals of each kind, ";" after every statement, nothing between.
TEST(ASAExtractImp, InsertScriptEndsEachStatement) {
  TASAExtractImp imp(nullptr, nullptr);
  TDataSet data;
  // The order of the fields must match the values in each row and the names added to the source
  // below, as all three are paired by position.
  std::vector<TField*> fields{CreateFieldOfType(&data, ftInteger, "ID", QString(), true),
                              CreateFieldOfType(&data, ftBoolean, "FLAG", QString(), true),
                              CreateFieldOfType(&data, ftBlob, "BIN", QString(), true),
                              CreateFieldOfType(&data, ftWideString, "NAME", QString(), true)};
  data.Open();
  const std::vector<std::vector<QVariant>> rows{{1, true, QByteArray("\x0A\xFF", 2), "It's"},
                                                {2, false, QByteArray(), QVariant()}};
  for (const auto& row : rows) {
    data.Append();
    // A null value is skipped, leaving its field unset, and is dumped as NULL. The empty
    // QByteArray in row 2 must not count as null, since its expected literal is ''.
    for (size_t i = 0; i < row.size(); ++i)
      if (!row[i].isNull()) fields[i]->SetAsVariant(row[i]);
    data.Post();
  }
  // Appending leaves the cursor on the last row.
  data.First();
  TDatasetExtractSource source(&data);
  // The column count before each add is the index of the matching field, running from 0 to 3.
  for (const char* name : {"ID", "FLAG", "BIN", "NAME"})
    source.AddColumn(name, fields[source.GetColumnCount()]->DataType(), imp.QuoteIdentifier(name),
                     QString(name) == u"ID");
  TInsertDataDumper dumper(&imp);
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  TDMLDataExtractorEx(&dumper, &out, teUTF8).Dump(&source, "\"dba\".\"T\"");
  EXPECT_EQ(
      QString::fromUtf8(out.data()),
      "INSERT INTO \"dba\".\"T\" (\"ID\", \"FLAG\", \"BIN\", \"NAME\") VALUES (1, 1, 0x0AFF, 'It''s');\r\n"
      "INSERT INTO \"dba\".\"T\" (\"ID\", \"FLAG\", \"BIN\", \"NAME\") VALUES (2, 0, '', NULL);\r\n");
}
