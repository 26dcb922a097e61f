// Catalog refresh of the metadata model against real catalogs: a SQLite file and the loopback
// PostgreSQL test server (one scratch schema per run). The test server kind reads tables and
// their columns from sqlite_master/pragma_table_info and pg_class/pg_attribute.

#include "MetaObjectReference.h"
#include "MetaRefreshErrors.h"
#include "MetaTestKind.h"
#include "MetaTestSupport.h"
#include "MetaUnion.h"
#include "RealConnections.h"
#include "SQLMetadataLoader.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Follows whether an object was freed.
struct TFreedFlag {
  bool Freed = false;
  void Destroyed(TObject*) { Freed = true; }
  void Watch(TCoreObject* object) {
    object->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TFreedFlag::Destroyed>(this));
  }
};

struct TProcessStates {
  static void Hook(void* indicator, const QString& text, int image) {
    static_cast<TProcessStates*>(indicator)->Texts << text + "|" + QString::number(image);
  }
  QStringList Texts;
};

class MetaRefresh : public ::testing::TestWithParam<TMetaTestDatabase::TEngine> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FConnection = ConnectScratch(GetParam(), FDir, "m1model", FSchema);
    if (!FConnection) GTEST_SKIP() << "no PostgreSQL test server (DB2PCP_TEST_PG_HOST)";
    FDatabase = MakeOwned<TMetaTestDatabase>();
    FDatabase->SetObjectName("db");
    FDatabase->SetConnection(FConnection.get(), GetParam(), FSchema);
    Exec("CREATE TABLE t1 (id integer, name varchar(20))");
    Exec("CREATE TABLE t2 (a integer)");
    Exec("CREATE TABLE t3 (x integer, y integer, z text)");
  }
  void TearDown() override {
    FDatabase.reset();
    if (FConnection && !FSchema.isEmpty()) FConnection->ExecSQL("DROP SCHEMA " + FSchema + " CASCADE");
  }
  // Runs the statement with table names placed in the scratch schema.
  void Exec(const QString& statement) {
    QString sql = statement;
    if (!FSchema.isEmpty()) {
      for (const char* verb : {"CREATE TABLE ", "DROP TABLE ", "ALTER TABLE "})
        sql.replace(QLatin1String(verb), QLatin1String(verb) + FSchema + ".");
    }
    FConnection->ExecSQL(sql);
  }
  TMetaTestTables* Tables() { return FDatabase->GetTables(); }

  TCurrentServerKind FKind{TMetaTestClassManager::ClassRef()};
  QTemporaryDir FDir;
  TOwned<TZeosConnection> FConnection;
  QString FSchema;
  TOwned<TMetaTestDatabase> FDatabase;
};

TEST_P(MetaRefresh, TablesReuseTheirObjectsAndDroppedOnesGoUnlessLocked) {
  Tables()->RefreshAll();
  ASSERT_EQ(Names(Tables()), QStringList({"t1", "t2", "t3"}));
  EXPECT_TRUE(Tables()->IsRefreshed());
  TMetaObject* t1 = Tables()->FindObject("t1");
  TMetaObject* t2 = Tables()->FindObject("t2");
  TMetaObject* t3 = Tables()->FindObject("t3");
  EXPECT_FALSE(t1->IsNew());
  EXPECT_TRUE(t1->IsRefreshed());
  if (GetParam() == TMetaTestDatabase::PostgreSQL) {
    EXPECT_NE(t1->GetOID(), 0);
  }

  Tables()->ResetRefreshTime(false);
  Tables()->RefreshAll();
  EXPECT_EQ(Tables()->FindObject("t1"), t1);
  EXPECT_EQ(Tables()->FindObject("t2"), t2);
  EXPECT_EQ(Tables()->FindObject("t3"), t3);

  TFreedFlag t2Freed, t3Freed;
  t2Freed.Watch(t2);
  t3Freed.Watch(t3);
  FKind.Manager()->LockObject(t3);
  Exec("DROP TABLE t2");
  Exec("DROP TABLE t3");
  Tables()->RefreshAll();
  EXPECT_TRUE(t2Freed.Freed);
  EXPECT_FALSE(t3Freed.Freed) << "a locked object stays";
  EXPECT_EQ(Names(Tables()), QStringList({"t1", "t3"}));
  EXPECT_EQ(Tables()->FindObject("t1"), t1);

  FKind.Manager()->UnlockObject(t3);
  Tables()->RefreshAll();
  EXPECT_TRUE(t3Freed.Freed);
  EXPECT_EQ(Names(Tables()), QStringList({"t1"}));
}

// On PostgreSQL tables are found by their OID across drops, adds and renames on the server: each
// keeps its object, a new one gets an object that the next refresh finds again, and the columns
// of all tables go to the tables their rows name by OID.
TEST_P(MetaRefresh, TablesAreFoundByOIDAcrossDropsAddsAndRenames) {
  if (GetParam() != TMetaTestDatabase::PostgreSQL) GTEST_SKIP() << "SQLite tables carry no OID";
  Tables()->RefreshAll();
  TMetaObject* t2 = Tables()->FindObject("t2");
  TMetaObject* t3 = Tables()->FindObject("t3");
  ASSERT_TRUE(t2 && t3);
  Exec("DROP TABLE t1");
  Exec("ALTER TABLE t2 RENAME TO t2b");
  Exec("CREATE TABLE t4 (k integer)");
  Tables()->RefreshAll();
  QStringList names = Names(Tables());
  names.sort();
  EXPECT_EQ(names, QStringList({"t2b", "t3", "t4"}));
  EXPECT_EQ(Tables()->FindObject("t2b"), t2);
  EXPECT_EQ(Tables()->FindObject("t3"), t3);
  TMetaObject* t4 = Tables()->FindObject("t4");
  ASSERT_NE(t4, nullptr);
  ASSERT_NE(t4->GetOID(), 0);
  EXPECT_EQ(Tables()->FindByOID(t4->GetOID(), false), t4);

  Tables()->Refresh(rfList | rfChildren, TMetadataFilter());
  EXPECT_EQ(Tables()->GetCount(), 3);
  EXPECT_EQ(Tables()->FindObject("t4"), t4);
  EXPECT_EQ(Tables()->FindObject("t2b"), t2);
  EXPECT_EQ(Names(FDatabase->FindTable("t2b")->GetFields()), QStringList({"a"}));
  EXPECT_EQ(Names(FDatabase->FindTable("t4")->GetFields()), QStringList({"k"}));
}

TEST_P(MetaRefresh, FieldsOfAllTablesLoadWithOneQueryPerChildClass) {
  TStatementCounter counter(FConnection.get());
  Tables()->Refresh(rfList | rfChildren, TMetadataFilter());
  // One statement lists the tables, one lists the columns of all of them.
  ASSERT_EQ(counter.Statements.size(), 2) << counter.Statements.join("\n").toStdString();
  struct TExpected {
    const char* table;
    QStringList fields;
  };
  for (const TExpected& e :
       {TExpected{"t1", {"id", "name"}}, TExpected{"t2", {"a"}}, TExpected{"t3", {"x", "y", "z"}}}) {
    auto* table = FDatabase->FindTable(e.table);
    ASSERT_NE(table, nullptr) << e.table;
    ASSERT_NE(table->GetFields(), nullptr);
    EXPECT_EQ(Names(table->GetFields()), e.fields) << e.table;
    EXPECT_TRUE(table->GetFields()->IsRefreshed());
  }
  auto* name = static_cast<TMetaTestField*>(FDatabase->FindTable("t1")->GetFields()->FindObject("name"));
  EXPECT_TRUE(name->GetCatalogType().contains("20")) << name->GetCatalogType().toStdString();

  // A second pass reuses the column objects; a column dropped on the server goes, an added one
  // comes, each in the catalog's order.
  TMetaObject* x = FDatabase->FindTable("t3")->GetFields()->FindObject("x");
  TMetaObject* z = FDatabase->FindTable("t3")->GetFields()->FindObject("z");
  Exec("ALTER TABLE t3 DROP COLUMN y");
  Exec("ALTER TABLE t3 ADD COLUMN w integer");
  counter.Statements.clear();
  Tables()->Refresh(rfList | rfChildren, TMetadataFilter());
  EXPECT_EQ(counter.Statements.size(), 2);
  auto* t3 = FDatabase->FindTable("t3");
  EXPECT_EQ(Names(t3->GetFields()), QStringList({"x", "z", "w"}));
  EXPECT_EQ(t3->GetFields()->FindObject("z"), z);
  EXPECT_EQ(t3->GetFields()->FindObject("x"), x);
}

// Rows matched to the objects already there, new ones made and gone ones freed: the list ends in
// the catalog's order, and a kept table stays the same object.
TEST_P(MetaRefresh, ARefreshPutsTheTablesInTheCatalogsOrder) {
  Tables()->RefreshAll();
  TMetaObject* t2 = FDatabase->FindTable("t2");
  TMetaObject* t3 = FDatabase->FindTable("t3");
  Exec("CREATE TABLE t0 (a integer)");
  Exec("CREATE TABLE t25 (a integer)");
  Exec("DROP TABLE t1");
  Exec("CREATE TABLE t4 (a integer)");
  Tables()->RefreshAll();
  EXPECT_EQ(Names(Tables()), QStringList({"t0", "t2", "t25", "t3", "t4"}));
  EXPECT_EQ(FDatabase->FindTable("t2"), t2);
  EXPECT_EQ(FDatabase->FindTable("t3"), t3);
  // Unchanged rows leave every object where it is.
  Tables()->RefreshAll();
  EXPECT_EQ(Names(Tables()), QStringList({"t0", "t2", "t25", "t3", "t4"}));
}

TEST_P(MetaRefresh, ChildrenOfTheTablesLoadOnceAndTheirUnionCountsAsRefreshed) {
  Tables()->RefreshAll();
  TStatementCounter counter(FConnection.get());
  FDatabase->RefreshChildren(rfList | rfGrandChildren, {}, {}, TMetadataFilter());
  EXPECT_EQ(counter.Statements.size(), 1) << counter.Statements.join("\n").toStdString();
  EXPECT_EQ(Names(FDatabase->FindTable("t3")->GetFields()), QStringList({"x", "y", "z"}));
  TMetaUnion* columns = nullptr;
  for (int i = 0; i < FDatabase->GetUnionList()->GetCount(); ++i)
    if (auto* candidate = dynamic_cast<TMetaUnion*>(FDatabase->GetUnionList()->GetUnion(i));
        candidate && candidate->GetItemClass() == TMetaTestField::ClassRef())
      columns = candidate;
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns->GetCount(), 6);
  EXPECT_TRUE(columns->IsRefreshed());
  EXPECT_NE(columns->GetRefreshStamp(), 0);
  // A refreshed union is not read again.
  counter.Statements.clear();
  FDatabase->RefreshUnions();
  EXPECT_TRUE(counter.Statements.isEmpty());
}

TEST_P(MetaRefresh, OneTableRefreshesItsRowAndItsColumns) {
  Tables()->RefreshAll();
  auto* t3 = FDatabase->FindTable("t3");
  TStatementCounter counter(FConnection.get());
  t3->RefreshObject(rfRows | rfChildren, TMetadataFilter());
  EXPECT_TRUE(t3->IsFullyLoaded());
  EXPECT_EQ(Names(t3->GetFields()), QStringList({"x", "y", "z"}));
  EXPECT_EQ(counter.Statements.size(), 2);
  // The sibling tables were not touched.
  EXPECT_EQ(Names(Tables()), QStringList({"t1", "t2", "t3"}));
  EXPECT_EQ(FDatabase->FindTable("t1")->GetFields()->GetCount(), 0);
}

TEST_P(MetaRefresh, OneTableDroppedOnTheServerFailsItsRefreshByName) {
  // The table's own refresh reads no row: it says so, naming the table, and leaves the object (an
  // open window still holds it) where it was.
  Tables()->RefreshAll();
  auto* t2 = FDatabase->FindTable("t2");
  ASSERT_NE(t2, nullptr);
  t2->RefreshObject(rfRows | rfChildren, TMetadataFilter());
  Exec("DROP TABLE t2");
  try {
    t2->RefreshObject(rfRows | rfChildren, TMetadataFilter());
    ADD_FAILURE() << "no error for a dropped table";
  } catch (const EObjectGoneError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(t2->GetQualifiedName())))
        << e.Message().toStdString();
  }
  EXPECT_EQ(FDatabase->FindTable("t2"), t2);
  // The other tables refresh as before.
  FDatabase->FindTable("t3")->RefreshObject(rfRows | rfChildren, TMetadataFilter());
}

TEST_P(MetaRefresh, ReferenceFindsTheObjectAgainByPathAfterARefresh) {
  Tables()->RefreshAll();
  TMetaObject* old = Tables()->FindObject("t2");
  TMetaObjectReference reference(FDatabase.get());
  reference.SetObject(old);
  EXPECT_FALSE(reference.GetPath().isEmpty());
  int before = 0, after = 0;
  struct TCounter {
    int* count;
    void Changed(TObject*) { ++*count; }
  } beforeCounter{&before}, afterCounter{&after};
  reference.GetBeforeChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TCounter::Changed>(&beforeCounter));
  reference.GetAfterChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TCounter::Changed>(&afterCounter));

  // The table goes away on the server and comes back: the old object is freed with the first
  // refresh and a new one loaded by the second.
  TFreedFlag oldFreed;
  oldFreed.Watch(old);
  Exec("DROP TABLE t2");
  Tables()->RefreshAll();
  EXPECT_TRUE(oldFreed.Freed);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(reference.GetObject(), nullptr);
  Exec("CREATE TABLE t2 (b integer)");
  Tables()->RefreshAll();
  TMetaObject* renewed = reference.GetObject();
  ASSERT_NE(renewed, nullptr);
  EXPECT_EQ(renewed, Tables()->FindObject("t2"));
  EXPECT_EQ(renewed->GetName(), "t2");
}

// A table whose kind may or may not have foreign keys.
class TKeyedTable : public TMetaTestTable {
  VG_OBJECT(TKeyedTable, TMetaTestTable)
 public:
  using TMetaTestTable::TMetaTestTable;
  bool SupportsForeignKeys() override { return Keyed; }
  bool Keyed = true;
};

TEST_P(MetaRefresh, ForeignKeyReferencesRefreshThroughEachTablesOwnList) {
  Tables()->SetItemClass(TKeyedTable::ClassRef());
  Tables()->RefreshAll();
  auto* t1 = static_cast<TKeyedTable*>(Tables()->FindObject("t1"));
  auto* t2 = static_cast<TKeyedTable*>(Tables()->FindObject("t2"));
  auto* t3 = static_cast<TKeyedTable*>(Tables()->FindObject("t3"));
  ASSERT_TRUE(t1 && t2 && t3);
  // Every table of a kind with foreign keys keeps its own reference list, made with its lists.
  QStringList calls;
  for (TKeyedTable* table : {t1, t2, t3}) {
    ASSERT_NE(table->GetForeignKeyReferences(), nullptr);
    EXPECT_EQ(table->GetChildList(table->GetChildListCount() - 1), table->GetForeignKeyReferences())
        << "the reference list comes last";
    table->GetForeignKeyReferences()->OnRefresh = [&calls, table](TQueryInfoList* list, int flags) {
      calls << table->GetName() + ":" + QString::number(flags) + ":" +
                   ObjectIdentifiersToNames(list->Filter.Objects).join(",");
    };
  }
  t2->Keyed = false;

  TMetadataFilter filter;
  filter.Objects.append(TObjectIdentifier{"t1"});
  Tables()->RefreshItemsChildren(rfChildren, TMetaForeignKeyReference::ClassRef(), {}, filter);
  EXPECT_EQ(calls, QStringList({"t1:2:t1", "t3:2:t1"})) << "only the tables that have foreign keys";

  // Any other class is read from the catalog as usual.
  Tables()->RefreshItemsChildren(rfChildren, TMetaTestField::ClassRef(), {}, TMetadataFilter());
  ASSERT_TRUE(t3->GetFields());
  EXPECT_EQ(Names(t3->GetFields()), QStringList({"x", "y", "z"}));
}

TEST_P(MetaRefresh, ProcessStateHookHearsTheRefresh) {
  TProcessStates states;
  TCommonClassManager::SetProcessIndicator(&TProcessStates::Hook, &states);
  Tables()->Refresh(rfList | rfChildren, TMetadataFilter());
  TCommonClassManager::SetProcessIndicator(nullptr, nullptr);
  EXPECT_EQ(states.Texts, QStringList({"Refreshing Tables...|10", "Refreshing Fields...|11"}));
}

TEST_P(MetaRefresh, FailedCatalogQueryIsReportedAndLeavesTheListAsItWas) {
  Tables()->RefreshAll();
  const std::vector<TVGObject*> before(Tables()->begin(), Tables()->end());
  const qint64 stamp = Tables()->GetRefreshStamp();

  // A catalog query that fails at once (an unknown relation) ...
  FDatabase->TablesQueryOverride = "SELECT name AS \"Name\" FROM no_such_catalog";
  EXPECT_THROW(Tables()->RefreshAll(), EQueryOpenError);
  EXPECT_EQ(std::vector<TVGObject*>(Tables()->begin(), Tables()->end()), before);
  EXPECT_EQ(Tables()->GetRefreshStamp(), stamp);
  EXPECT_FALSE(Tables()->IsRefreshing());
  EXPECT_FALSE(Tables()->IsLoadLocked());

  // ... and one that fails after some rows, with a new table among the rows already read.
  Exec("CREATE TABLE t0 (n integer)");
  Exec("CREATE TABLE t9 (n integer)");
  FDatabase->TablesQueryOverride = GetParam() == TMetaTestDatabase::SQLite
                                       ? "SELECT name AS \"Name\", CASE WHEN name = 't9' THEN "
                                         "abs(length(name) - 9223372036854775807 - 3) END AS v"
                                         " FROM sqlite_master WHERE type = 'table'"
                                       : "SELECT c.oid AS \"OID\", c.relname AS \"Name\", 1 / (CASE WHEN "
                                         "c.relname = 't9' THEN 0 ELSE 1 END) AS v"
                                         " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                                         " WHERE c.relkind = 'r' AND n.nspname = '" +
                                             FSchema + "' ORDER BY c.relname";
  try {
    Tables()->RefreshAll();
    ADD_FAILURE() << "the refresh did not fail";
  } catch (const EQueryOpenError& error) {
    EXPECT_TRUE(error.Message().contains("Tables")) << error.Message().toStdString();
  }
  EXPECT_EQ(std::vector<TVGObject*>(Tables()->begin(), Tables()->end()), before);
  EXPECT_EQ(Names(Tables()), QStringList({"t1", "t2", "t3"}));

  // ... and one whose rows all arrive, but one of them cannot be read: the load fails as a whole
  // and names the object.
  FDatabase->TablesQueryOverride =
      GetParam() == TMetaTestDatabase::SQLite
          ? "SELECT name AS \"Name\", CASE WHEN name = 't2' THEN 'wide' ELSE '1' END AS \"Width\""
            " FROM sqlite_master WHERE type = 'table' ORDER BY name"
          : "SELECT c.oid AS \"OID\", c.relname AS \"Name\", CASE WHEN c.relname = 't2' THEN 'wide' ELSE '1' "
            "END"
            " AS \"Width\" FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
            " WHERE c.relkind = 'r' AND n.nspname = '" +
                FSchema + "' ORDER BY c.relname";
  try {
    Tables()->RefreshAll();
    ADD_FAILURE() << "the refresh did not fail";
  } catch (const EQueryOpenError& error) {
    EXPECT_TRUE(error.Message().contains("\"t2\"")) << error.Message().toStdString();
  }
  EXPECT_EQ(std::vector<TVGObject*>(Tables()->begin(), Tables()->end()), before);

  FDatabase->TablesQueryOverride.clear();
  Tables()->RefreshAll();
  EXPECT_EQ(Names(Tables()), QStringList({"t0", "t1", "t2", "t3", "t9"}));
}

TEST_P(MetaRefresh, AColumnsQueryThatDoesNotNameTheTablesFailsInsteadOfLoadingNothing) {
  Tables()->Refresh(rfList | rfChildren, TMetadataFilter());
  auto* t1 = FDatabase->FindTable("t1");
  ASSERT_NE(t1, nullptr);
  // Rows that cannot say which table they belong to: no column would be loaded anywhere.
  FDatabase->FieldsQueryOverride =
      GetParam() == TMetaTestDatabase::SQLite
          ? "SELECT p.name AS \"Name\" FROM sqlite_master m, pragma_table_info(m.name) p"
            " WHERE m.type = 'table'"
          : "SELECT a.attname AS \"Name\" FROM pg_attribute a WHERE a.attnum > 0 "
            "LIMIT 3";
  try {
    Tables()->Refresh(rfChildren, TMetadataFilter());
    ADD_FAILURE() << "the refresh did not fail";
  } catch (const EQueryOpenError& error) {
    EXPECT_TRUE(error.Message().contains("Cont")) << error.Message().toStdString();
  }
  EXPECT_EQ(Names(t1->GetFields()), QStringList({"id", "name"}));
  FDatabase->FieldsQueryOverride.clear();
}

INSTANTIATE_TEST_SUITE_P(Engines, MetaRefresh,
                         ::testing::Values(TMetaTestDatabase::SQLite, TMetaTestDatabase::PostgreSQL),
                         [](const auto& info) {
                           return std::string(info.param == TMetaTestDatabase::SQLite ? "SQLite"
                                                                                      : "PostgreSQL");
                         });

}  // namespace
