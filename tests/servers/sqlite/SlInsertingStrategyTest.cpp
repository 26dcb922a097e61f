// The inserting strategy on a real SQLite file: the statements it writes for each row of a
// dataset, run into an empty copy of the table, give the same values (whole floats as integers,
// texts with line breaks, backslashes and quotes in the database's own literal form, dates), and
// binary BLOB columns are left out of both the column list and the values.

#include "SQLiteTestSupport.h"

#include "DBACoreDataExtractor.h"
#include "uDataSet.h"

namespace {

class SlInsertingStrategyTest : public SlDatabaseFixture {};

TEST_F(SlInsertingStrategyTest, StatementsRunIntoACopyGiveTheSameValues) {
  Open(
      "CREATE TABLE src (i INTEGER, f REAL, s TEXT, d DATE, b BLOB);"
      "CREATE TABLE dst (i INTEGER, f REAL, s TEXT, d DATE, b BLOB);"
      "INSERT INTO src VALUES (1, 3.0, 'line' || char(10) || 'two \\ it''s \"q\"', '2024-01-02', x'00ff'),"
      " (2, 2.5, '', '1899-12-31', NULL), (3, 0.1, NULL, NULL, x'');");
  std::unique_ptr<TInsertingStrategy> strategy(
      GetClassManager()->ClassMethods()->GetInsertingStrategyClass().Create(Database, QStringLiteral("dst")));
  ASSERT_NE(strategy, nullptr);
  TOwned<TEngDataset> ds = Connection()->CreateDataset();
  ds->SetSQL(QStringLiteral("SELECT i, f, s, d, b FROM src ORDER BY i"));
  ds->Open();
  ds->CheckError();
  strategy->Prepare(ds->GetNativeDataset(), {}, {});
  EXPECT_FALSE(strategy->GetColumnList().contains(u'b')) << qPrintable(strategy->GetColumnList());
  QStringList statements;
  for (TDataSet* rows = ds->GetNativeDataset(); !rows->Eof(); rows->Next())
    statements << strategy->GetStatement();
  ASSERT_EQ(statements.size(), 3);
  EXPECT_TRUE(statements[0].contains(u"(1, 3, ")) << qPrintable(statements[0]);
  for (const QString& statement : statements) Connection()->ExecSQL(statement);
  const QString columns = QStringLiteral("i || '|' || quote(f) || '|' || quote(s) || '|' || quote(d)");
  EXPECT_EQ(
      Value(QStringLiteral("SELECT group_concat(%1, ';') FROM (SELECT * FROM dst ORDER BY i)").arg(columns)),
      Value(QStringLiteral("SELECT group_concat(%1, ';') FROM (SELECT * FROM src ORDER BY i)").arg(columns)));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM dst WHERE b IS NULL")), "3");
}

}  // namespace
