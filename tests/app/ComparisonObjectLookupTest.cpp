// How a project's pair names find their objects in a connected, loaded database: tables first,
// then views, by qualified name, else by plain name.
#include "ComparerSides.h"
#include "MetaTable.h"
#include "uDataComparerConsoleRunner.h"

namespace {

class ComparisonObjectLookupTest : public ComparerSidesTest {};

TEST_F(ComparisonObjectLookupTest, TablesThenViewsByQualifiedOrPlainName) {
  TMetaFieldContainer* table = OpenSQLiteSource(
      QStringLiteral(
          "CREATE TABLE ITEMS (ID INTEGER PRIMARY KEY); CREATE VIEW ITEM_IDS AS SELECT ID FROM ITEMS;"),
      QStringLiteral("ITEMS"));
  TMetaFieldContainer* view = SQLiteObject(QStringLiteral("ITEM_IDS"));
  ASSERT_TRUE(table && view);
  TMetaDatabase* database = table->GetDatabase();
  EXPECT_EQ(FindComparisonObject(database, table->GetQualifiedName()), table);
  EXPECT_EQ(FindComparisonObject(database, QStringLiteral("ITEMS")), table);
  EXPECT_EQ(FindComparisonObject(database, view->GetQualifiedName()), view);
  EXPECT_TRUE(dynamic_cast<TMetaView*>(FindComparisonObject(database, QStringLiteral("ITEM_IDS"))));
  EXPECT_EQ(FindComparisonObject(database, QStringLiteral("items")), nullptr);
  EXPECT_EQ(FindComparisonObject(database, QStringLiteral("NOTHING")), nullptr);
  EXPECT_EQ(FindComparisonObject(nullptr, QStringLiteral("ITEMS")), nullptr);
}

}  // namespace
