#include "ComparerEnvironments.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "TableMappingConfigurator.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Both sides loaded as a comparison loads them: the source on the PostgreSQL test server (when a
// test opens it), the target on the DB2 stand-in, each in a scratch schema dropped at the end.
class MappingSidesTest : public DB2ProgramEnvironmentTest {
 protected:
  void SetUp() override {
    DB2ProgramEnvironmentTest::SetUp();
    Environments = std::make_unique<TServerEnvironmentManager>();
  }
  void TearDown() override {
    Pairs.reset();
    for (auto it = FCleanups.rbegin(); it != FCleanups.rend(); ++it) (*it)();
    Environments.reset();
    DB2ProgramEnvironmentTest::TearDown();
  }

  // The target's scratch schema made by the statements (in the stand-in's PostgreSQL dialect,
  // %1 standing for the quoted schema) and loaded.
  TMetaObject* OpenTarget(const QString& schema, const QString& script) {
    Environments->ActivateTarget();
    TMetaDatabase* target = Environments->GetTargetDatabase();
    ConnectDatabaseToDB2StandIn(target);
    const QString quoted = '"' + schema + '"';
    FCleanups.push_back([this, target, quoted] {
      Environments->ActivateTarget();
      target->GetHost()->ExecBatchText("DROP SCHEMA IF EXISTS " + quoted + " CASCADE", false);
      target->GetHost()->SetConnected(false);
    });
    target->GetHost()->ExecBatchText(
        "DROP SCHEMA IF EXISTS " + quoted + " CASCADE;\nCREATE SCHEMA " + quoted + ";\n" + script.arg(quoted),
        false);
    Environments->PrepareDatabaseForComparison(target);
    return target->GetNameSpaces()->FindObject(schema);
  }

  // The same for a PostgreSQL source.
  TMetaObject* OpenPgSource(const QString& schema, const QString& script) {
    Environments->SetSourceServerKind("PostgreSQL");
    TMetaDatabase* source = Environments->GetSourceDatabase();
    SetPostgreSQLTestOptions(source->GetConnectionOptions());
    EXPECT_TRUE(source->Connect());
    FCleanups.push_back([this, source, schema] {
      Environments->ActivateSource();
      source->GetHost()->ExecBatchText("DROP SCHEMA IF EXISTS " + schema + " CASCADE", false);
      source->GetHost()->SetConnected(false);
    });
    source->GetHost()->ExecBatchText(
        "DROP SCHEMA IF EXISTS " + schema + " CASCADE;\nCREATE SCHEMA " + schema + ";\n" + script.arg(schema),
        false);
    Environments->PrepareDatabaseForComparison(source);
    return source->GetNameSpaces()->FindObject(schema);
  }

  static TMetaFieldContainer* ObjectOf(TMetaObject* schema, const QString& name) {
    const TDBACoreClassManagerMeta* kind = GetClassManager()->ClassMethods();
    for (TVGObjectClass cls : {kind->GetTableClass(), kind->GetViewClass()})
      if (TMetaObjectList* list = schema->FindChildMetaList(cls))
        if (auto* object = dynamic_cast<TMetaFieldContainer*>(list->FindObject(name))) return object;
    return nullptr;
  }

  // A pair list of the target objects, in this order.
  void MakePairs(TMetaObject* targetSchema, const QStringList& targets) {
    Pairs = std::make_unique<TDataComparisonPairList>(true);
    for (const QString& name : targets) {
      TMetaFieldContainer* target = ObjectOf(targetSchema, name);
      ASSERT_NE(target, nullptr) << name.toStdString();
      Pairs->Add(new TDataComparisonPair(nullptr, target, {}, {}));
    }
  }

  std::string PairOrder() {
    QStringList names;
    for (int i = 0; i < Pairs->GetCount(); ++i) names << Pairs->GetItem(i)->GetTargetTable()->GetName();
    return names.join(", ").toStdString();
  }

  std::unique_ptr<TServerEnvironmentManager> Environments;
  std::unique_ptr<TDataComparisonPairList> Pairs;

 private:
  std::vector<std::function<void()>> FCleanups;
};

// "TARGET<-SOURCE" per mapping (nothing after the arrow when unmapped), " key" for a key mapping.
std::string Mappings(TDataComparisonPair* pair) {
  QStringList items;
  for (int i = 0; i < pair->GetMappings()->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = pair->GetMappings()->GetItem(i);
    QString source;
    QString target;
    mapping->GetSourceColumnName(source);
    mapping->GetTargetColumnName(target);
    items << target + "<-" + source + (mapping->GetIsComparisonKey() ? " key" : "");
  }
  return items.join(", ").toStdString();
}

std::string SourceName(TDataComparisonPair* pair) {
  return pair->GetSourceTable() ? pair->GetSourceTable()->GetName().toStdString() : "<none>";
}

}  // namespace

TEST_F(MappingSidesTest, TargetTablesFindTheirSourcesAndColumnsTheOptionsAccept) {
  DB2_REQUIRE_STANDIN_ENV();
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TMetaObject* source =
      OpenPgSource("cmp_map_src",
                   "CREATE TABLE %1.\"ORDERS\" (\"ID\" integer PRIMARY KEY, \"Name\" varchar(20), "
                   "\"NAME\" varchar(20), \"ORDER_DATE\" date, \"CHANGED_AT\" timestamp, "
                   "\"Extra\" integer);\n"
                   "CREATE TABLE %1.\"CUSTOMERS\" (\"ID\" integer PRIMARY KEY, \"Title\" varchar(20));\n");
  ASSERT_NE(source, nullptr);
  TVGObjectList sources;
  sources.SetOwnsItems(false);
  for (const char* name : {"ORDERS", "CUSTOMERS"}) sources.Add(ObjectOf(source, name));
  TMetaFieldContainer* sourceOrders = ObjectOf(source, "ORDERS");

  TMetaObject* target =
      OpenTarget("CMP_MAP",
                 "CREATE TABLE %1.\"ORDERS\" (\"ID\" integer PRIMARY KEY, \"NAME\" varchar(20), "
                 "\"ORDER_DATE\" date, \"CHANGED_AT\" timestamp, \"MISSING\" integer);\n"
                 "CREATE TABLE %1.\"CUSTOMERS\" (\"ID\" integer PRIMARY KEY, \"TITLE\" varchar(20));\n"
                 "CREATE TABLE %1.\"LONELY\" (\"ID\" integer PRIMARY KEY);\n");
  ASSERT_NE(target, nullptr);
  MakePairs(target, {"ORDERS", "CUSTOMERS", "LONELY"});
  ASSERT_FALSE(HasFatalFailure());
  TDataComparisonPair* orders = Pairs->GetItem(0);
  TDataComparisonPair* customers = Pairs->GetItem(1);
  TDataComparisonPair* lonely = Pairs->GetItem(2);
  customers->SetSourceTable(sourceOrders);  // a source the user chose stays unless all are remapped

  TAutoMappingOptions options;
  options.IgnoreTimestampColumns = true;
  options.IgnoreColumnsByMask = true;
  options.IgnoringMask = {"*_DATE", ""};  // a blank line excludes nothing
  auto columns = BuildColumnConfigurator(&options);
  auto tables = BuildTableConfigurator(&options, columns.get());
  tables->MapTables(&sources, Pairs.get(), false);

  // The exact "NAME" wins over "Name"; a TIMESTAMP target column and ORDER_DATE (the mask) stay
  // unmapped although the source has both; a column the source lacks stays unmapped.
  EXPECT_EQ(SourceName(orders), "ORDERS");
  EXPECT_EQ(Mappings(orders), "ID<-ID key, NAME<-NAME, ORDER_DATE<-, CHANGED_AT<-, MISSING<-");
  EXPECT_EQ(SourceName(customers), "ORDERS");
  EXPECT_EQ(SourceName(lonely), "<none>");
  EXPECT_EQ(Mappings(lonely), "ID<- key");

  // Remapping all: the user's choice goes, and the letter case of a name does not matter.
  tables->MapTables(&sources, Pairs.get(), true);
  EXPECT_EQ(SourceName(customers), "CUSTOMERS");
  EXPECT_EQ(Mappings(customers), "ID<-ID key, TITLE<-Title");

  // Fresh options map the timestamp and the date as well.
  TAutoMappingOptions defaults;
  auto defaultColumns = BuildColumnConfigurator(&defaults);
  defaultColumns->MapColumns(orders);
  EXPECT_EQ(Mappings(orders),
            "ID<-ID key, NAME<-NAME, ORDER_DATE<-ORDER_DATE, CHANGED_AT<-CHANGED_AT, MISSING<-");
}

TEST_F(MappingSidesTest, PairsFollowTheForeignKeysOfTheirTargetTables) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaObject* target =
      OpenTarget("CMP_ORDER",
                 "CREATE TABLE %1.\"CUSTOMERS\" (\"ID\" integer PRIMARY KEY);\n"
                 "CREATE TABLE %1.\"ORDERS\" (\"ID\" integer PRIMARY KEY, \"CUSTOMER_ID\" integer REFERENCES "
                 "%1.\"CUSTOMERS\");\n"
                 "CREATE TABLE %1.\"PARTS\" (\"ID\" integer PRIMARY KEY, \"PARENT_ID\" integer REFERENCES "
                 "%1.\"PARTS\");\n"
                 "CREATE TABLE %1.\"CYCLE_A\" (\"ID\" integer PRIMARY KEY, \"B_ID\" integer);\n"
                 "CREATE TABLE %1.\"CYCLE_B\" (\"ID\" integer PRIMARY KEY, \"A_ID\" integer REFERENCES "
                 "%1.\"CYCLE_A\");\n"
                 "ALTER TABLE %1.\"CYCLE_A\" ADD FOREIGN KEY (\"B_ID\") REFERENCES %1.\"CYCLE_B\";\n"
                 "CREATE VIEW %1.\"ORDER_VIEW\" AS SELECT \"ID\" FROM %1.\"ORDERS\";\n");
  ASSERT_NE(target, nullptr);

  // The two tables of the simplest case: the referenced one goes first.
  MakePairs(target, {"ORDERS", "CUSTOMERS"});
  ASSERT_FALSE(HasFatalFailure());
  Pairs->SortByDependencies();
  EXPECT_EQ(PairOrder(), "CUSTOMERS, ORDERS");

  // A self-reference orders nothing, a view has no keys, and of two tables referencing each other
  // one key is given up: every pair stays, and pairs without dependencies keep their order.
  MakePairs(target, {"ORDERS", "PARTS", "ORDER_VIEW", "CUSTOMERS", "CYCLE_A", "CYCLE_B"});
  ASSERT_FALSE(HasFatalFailure());
  Pairs->SortByDependencies();
  EXPECT_EQ(PairOrder(), "PARTS, ORDER_VIEW, CUSTOMERS, CYCLE_B, ORDERS, CYCLE_A");
}
