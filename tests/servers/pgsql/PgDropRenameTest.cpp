// Drops on the loopback PostgreSQL test server that name the object as the server holds it: a
// domain's check renamed in the editor and then dropped before the domain is saved drops that
// check, never another check of the typed name.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "PgTables.h"

namespace {

// Checks edits of the model by what they leave on the server: the drop of a renamed domain check,
// and the emptying of tables that have children or partitions. Each fixture builds a scratch
// schema from a script and loads it into Schema; a test then changes the loaded objects and reads
// the outcome with plain queries. The child lists must be created and refreshed before a test
// looks anything up, because the lookups search the loaded model.
class PgDropRename : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests may use Schema without
    // asking again.
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("r29_drop"),
         QStringLiteral("CREATE SCHEMA r29_drop;"
                        "CREATE DOMAIN r29_drop.d_two AS integer CONSTRAINT c_gone CHECK (VALUE > 0)"
                        " CONSTRAINT c_keep CHECK (VALUE < 100);"));
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->GetDomains()->Refresh(rfRows, TMetadataFilter());
    // The second pass asks for the children too, which the test needs to find the checks of d_two.
    Schema->GetDomains()->Refresh(rfRows | rfChildren, TMetadataFilter());
  }
  QString Checks() {
    return Rows(QStringLiteral("SELECT conname FROM pg_constraint c JOIN pg_type t ON t.oid = c.contypid "
                               "WHERE t.typname = 'd_two' ORDER BY conname"),
                {QStringLiteral("conname")})
        .join(u',');
  }
};

TEST_F(PgDropRename, ARenamedDomainCheckDroppedBeforeTheSaveDropsItself) {
  auto* domain = dynamic_cast<TPgDomain*>(Schema->GetDomains()->FindObject(QStringLiteral("d_two")));
  ASSERT_NE(domain, nullptr);
  ASSERT_NE(domain->GetChecks(), nullptr);
  TMetaObject* check = domain->GetChecks()->FindObject(QStringLiteral("c_gone"));
  ASSERT_NE(check, nullptr);
  ASSERT_TRUE(check->CanRename());
  // The new name is that of the other check. A drop written with the edited name would remove
  // c_keep and leave c_gone, so the drop has to use the name the server knows.
  check->SetObjectName(QStringLiteral("c_keep"));
  check->MarkDeleted(0);
  EXPECT_NO_THROW(domain->SaveChanges(true));
  // Only the right drop gives this text; dropping by the typed name would leave "c_gone".
  EXPECT_EQ(Checks().toStdString(), "c_keep");
}

// Emptying a table from the model: an inheritance parent loses its own rows only, its children
// keep theirs; a partitioned table's rows are its partitions' rows, so it empties whole.
class PgEmptyTable : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Open(QStringLiteral("r35_empty"),
         QStringLiteral(
             "CREATE SCHEMA r35_empty;"
             "CREATE TABLE r35_empty.parent (k integer);"
             "CREATE TABLE r35_empty.child (extra integer) INHERITS (r35_empty.parent);"
             "INSERT INTO r35_empty.parent VALUES (1);"
             "INSERT INTO r35_empty.child VALUES (2, 3), (4, 5);"
             "CREATE TABLE r35_empty.parted (k integer) PARTITION BY RANGE (k);"
             "CREATE TABLE r35_empty.part1 PARTITION OF r35_empty.parted FOR VALUES FROM (0) TO (10);"
             "INSERT INTO r35_empty.parted VALUES (1), (2);"));
    Schema->SetNew(false);
    Schema->CreateChildLists();
    Schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
  }
  TPgTable* Table(const QString& name) {
    return dynamic_cast<TPgTable*>(Schema->FindMetaChild(name, TMetaTable::ClassRef()));
  }
  QString Count(const QString& table) {
    return Value(QStringLiteral("SELECT COUNT(*) FROM r35_empty.%1").arg(table));
  }
};

TEST_F(PgEmptyTable, AParentKeepsItsChildrensRowsAPartitionedTableEmptiesWhole) {
  for (const bool truncate : {false, true}) {
    // TRUNCATE without ONLY reaches the inheriting child as well, so both passes start with one
    // parent row, two child rows and two partitioned rows. Otherwise the second pass would find
    // four rows in child.
    Exec(QStringLiteral(
        "TRUNCATE r35_empty.parent, r35_empty.parted;"
        "INSERT INTO r35_empty.parent VALUES (1); INSERT INTO r35_empty.child VALUES (2, 3), (4, 5);"
        "INSERT INTO r35_empty.parted VALUES (1), (2);"));
    TPgTable* parent = Table(QStringLiteral("parent"));
    ASSERT_NE(parent, nullptr);
    EXPECT_NO_THROW(parent->EmptyTable(truncate)) << truncate;
    // ONLY leaves out the rows of child, which a plain count of parent would include and report as
    // 2.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM ONLY r35_empty.parent")).toStdString(), "0")
        << truncate;
    EXPECT_EQ(Count(QStringLiteral("child")).toStdString(), "2") << truncate;

    TPgTable* parted = Table(QStringLiteral("parted"));
    ASSERT_NE(parted, nullptr);
    ASSERT_TRUE(parted->IsPartitioned());
    EXPECT_NO_THROW(parted->EmptyTable(truncate)) << truncate;
    // Keys 1 and 2 both fall in the range 0 to 10, so counting part1 directly shows whether the
    // partition itself was emptied.
    EXPECT_EQ(Count(QStringLiteral("part1")).toStdString(), "0") << truncate;
  }
}

}  // namespace
