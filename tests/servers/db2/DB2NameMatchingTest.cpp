// How the DB2 module matches object names on the stand-in: exactly, as DB2 does with delimited
// names ("Case8" and CASE8 are two tables).

#include "DB2ClassManager.h"
#include "DB2Objects.h"
#include "DB2StandIn.h"
#include "DB2TestClassManager.h"
#include "MetaDatabase.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Makes two SOUTH tables whose names differ only in case, reads them through the metadata lists
// and drops them again. The constructor sets the manager because googletest builds the test object
// before it calls SetUp.
class DB2NameMatchingTest : public DB2StandInDatabaseTest {
 protected:
  DB2NameMatchingTest() { Manager = CreateClassManager(TDB2ClassManager::ClassRef()); }
  // The tables are dropped here rather than at the end of the test, so a failed ASSERT that leaves
  // the test early still cleans up. Exec needs the connection, so the drops come before the base
  // TearDown; without a database there is nothing to drop.
  void TearDown() override {
    if (Db) {
      Exec(QStringLiteral(R"(DROP TABLE IF EXISTS "SOUTH"."Case8")"));
      Exec(QStringLiteral(R"(DROP TABLE IF EXISTS "SOUTH"."CASE8")"));
    }
    DB2StandInDatabaseTest::TearDown();
  }
  TMetaObjectList* Tables() {
    TMetaObjectList* schemas = Db->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    TMetaObject* south = schemas->FindObject(QStringLiteral("SOUTH"));
    return south ? south->FindChildMetaList(TDB2Table::ClassRef()) : nullptr;
  }
  // Anything that is not a field container gives an empty list, so the caller's comparison fails
  // instead of a null pointer being followed.
  static QStringList FieldNames(TMetaObject* table) {
    QStringList names;
    auto* container = dynamic_cast<TMetaFieldContainer*>(table);
    if (!container || !container->GetFields()) return names;
    for (int i = 0; i < container->GetFields()->GetCount(); ++i)
      names << container->GetFields()->GetItem(i)->GetName();
    return names;
  }
};

TEST_F(DB2NameMatchingTest, DelimitedNamesThatDifferInCaseAreDifferentObjects) {
  DB2_REQUIRE_STANDIN_ENV();
  Exec(QStringLiteral(R"(CREATE TABLE "SOUTH"."Case8" ("MIXED_COL" INTEGER))"));
  Exec(QStringLiteral(R"(CREATE TABLE "SOUTH"."CASE8" ("UPPER_COL" INTEGER))"));
  TMetaObjectList* tables = Tables();
  ASSERT_NE(tables, nullptr);
  // The first read creates every object; the second matches the rows to them.
  tables->Refresh(rfList, TMetadataFilter());
  tables->Refresh(rfList, TMetadataFilter());
  // Each table has one column of its own name, which shows whose row an object took: had "Case8"
  // been matched to the row of CASE8, its refresh would list UPPER_COL.
  const struct {
    const char* Name;
    const char* Column;
  } cases[] = {{"Case8", "MIXED_COL"}, {"CASE8", "UPPER_COL"}};
  for (const auto& c : cases) {
    TMetaObject* table = tables->FindObject(QString::fromLatin1(c.Name));
    ASSERT_NE(table, nullptr) << c.Name;
    EXPECT_EQ(table->GetName(), QString::fromLatin1(c.Name));
    table->RefreshDefault();
    EXPECT_EQ(FieldNames(table), QStringList({QString::fromLatin1(c.Column)})) << c.Name;
  }
  // No table has this spelling, so a lookup that ignored case would give itself away by returning
  // one of the two.
  EXPECT_EQ(tables->FindObject(QStringLiteral("case8")), nullptr);
}

}  // namespace
