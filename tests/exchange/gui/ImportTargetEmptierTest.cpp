// "Empty target" of an import into a table of the PostgreSQL test server: the table's own rows go,
// the rows of a table inheriting from it stay.
#include "../../servers/pgsql/PgScratchSchema.h"
#include "PgTables.h"
#include "QStringPrinter.h"
#include "fuDataImport.h"

#include <gtest/gtest.h>

namespace {

// Exercises TDeleteTableEmptier on a live PostgreSQL server, using a parent table and a child that
// inherits from it. SetUp creates both tables with rows and loads the schema's metadata, because
// the test has to find the parent as a metadata object. After emptying, the row counts are read
// from the server, not from the metadata.
class ImportTargetEmptierTest : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("r35_imp"),
         QStringLiteral("CREATE SCHEMA r35_imp;"
                        "CREATE TABLE r35_imp.parent (k integer);"
                        "CREATE TABLE r35_imp.child (extra integer) INHERITS (r35_imp.parent);"
                        "INSERT INTO r35_imp.parent VALUES (1);"
                        "INSERT INTO r35_imp.child VALUES (2, 3), (4, 5);"));
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  }
};

TEST_F(ImportTargetEmptierTest, EmptyingAnInheritanceParentKeepsItsChildsRows) {
  TMetaObject* parent = Schema->FindMetaChild(QStringLiteral("parent"), TMetaTable::ClassRef());
  ASSERT_NE(parent, nullptr);
  TDeleteTableEmptier emptier(Database->GetHost()->GetConnection(), parent, QStringLiteral("parent"),
                              QStringLiteral("r35_imp.parent"));
  ASSERT_TRUE(emptier.CanEmpty());
  EXPECT_NO_THROW(emptier.Empty());
  // ONLY counts the rows stored in the parent itself. Without it the child's two rows, k = 2 and k
  // = 4, would be included and the count would be 2.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ONLY r35_imp.parent")).toStdString(), "0");
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM r35_imp.child")).toStdString(), "2");
}

}  // namespace
