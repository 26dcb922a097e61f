// The query builder on the loopback MariaDB server of scripts/services: names quoted with
// backticks, and a double-quoted text, which MariaDB reads as a string, is no column.

#include "BuilderRoundTrip.h"
#include "MyServerFixture.h"
#include "Screenshots.h"

#include <gtest/gtest.h>

namespace {

class QueryBuilderMyTest : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return QStringLiteral(
        "DROP TABLE IF EXISTS `q3qb Order Items`;"
        "CREATE TABLE `q3qb Order Items` (id INT PRIMARY KEY, `select` INT, `it``s` VARCHAR(10), `Naïve` "
        "VARCHAR(10),"
        " parent INT);"
        "INSERT INTO `q3qb Order Items` VALUES (1, 10, 'a''b', 'x', NULL), (2, 20, 'c', 'y', 1), (3, 30, "
        "NULL, 'z', 1);");
  }
  QString TearDownSQL() override { return QStringLiteral("DROP TABLE IF EXISTS `q3qb Order Items`;"); }
};

TEST_F(QueryBuilderMyTest, BacktickNamesAndSelfJoinsRunAsTyped) {
  TfrmSQLBuilder frame;
  frame.SetDatabase(Database.get());
  frame.resize(640, 300);
  THost* host = Database->GetHost();
  for (const char* sql :
       {"select c.`it``s`, p.`select`, c.`Naïve` from `q3qb Order Items` c left join `q3qb Order Items` p on "
        "p.id = c.parent order by c.id",
        "select c.id from `q3qb Order Items` c where c.`it``s` = 'a''b' or c.`select` > 25 order by 1 desc"})
    ExpectSameRowsAfterRoundTrip(&frame, host, QString::fromUtf8(sql));
  EXPECT_TRUE(frame.GetSQL().startsWith(u"SELECT c.id\nFROM `q3qb Order Items` c"))
      << frame.GetSQL().toStdString();

  // "id" is a string here: the builder cannot show it, and does not turn it into the column.
  EXPECT_THROW(frame.SetSQL(QStringLiteral("select \"id\" from `q3qb Order Items`")),
               EQueryBuilderParseError);

  // A table added from the catalog: each name quoted with backticks.
  TMyTable* table = LoadTable(QStringLiteral("q3qb Order Items"));
  ASSERT_NE(table, nullptr);
  frame.Clear();
  TQBTableItem* box = frame.AddTable(table);
  ASSERT_NE(box, nullptr);
  frame.GetBuilder()->SetColumnSelected(box, QStringLiteral("it`s"), true);
  frame.GetBuilder()->SetColumnSelected(box, QStringLiteral("select"), true);
  const QString sql = frame.GetSQL();
  EXPECT_EQ(BuilderRows(host, sql + QStringLiteral(" ORDER BY 2")),
            QStringList({"a'b|10", "c|20", "<null>|30"}))
      << sql.toStdString();
  frame.grab().save(ScreenshotPath("QueryBuilderMariaDB.png"));
}

}  // namespace
