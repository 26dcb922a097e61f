// A MaxDB table as the source of a comparison pair whose target is a table of the DB2 stand-in:
// the source table is loaded from the recorded catalog by the module's own queries, the pair finds
// the key, and the source SELECT reads the keys in the comparer's one order (a text key by the
// bytes of its value, NULL first) and every column as the column itself.

#include "DB2ClassManager.h"
#include "DB2Connection.h"
#include "DB2Database.h"
#include "DB2StandIn.h"
#include "DB2Tables.h"
#include "Host.h"
#include "MaxRecordedScripts.h"
#include "QStringPrinter.h"
#include "uDataComparisonPair.h"

#include <gtest/gtest.h>

namespace {

// Makes a class manager current while it lives and puts the previous one back.
class TCurrentManager {
 public:
  explicit TCurrentManager(TDBACoreClassManager* manager) : FPrevious(GetCurrentClassManager()) {
    SetCurrentClassManager(manager);
  }
  ~TCurrentManager() { SetCurrentClassManager(FPrevious); }

 private:
  TCommonClassManager* FPrevious;
};

const char* const kTargetSchema = "MAXDB_PAIR";

class MaxComparisonPairTest : public max_recorded::MaxRecordedTest {
 public:
  void TearDown() override {
    if (Target) {
      TCurrentManager kind(DB2Manager.get());
      TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(QLatin1String(kTargetSchema)));
      Target->GetHost()->SetConnected(false);
      Target.reset();
    }
    if (Database) Database->GetHost()->SetConnected(false);
    max_recorded::MaxRecordedTest::TearDown();
    Server.reset();
  }

  // ADMIN."Order Lines" of the recorded 7.6 server, loaded with its columns: a key of an INTEGER
  // and a CHAR(8) ASCII, a FIXED(5,0) and a FIXED(38,10). The recorded driver is registered only
  // now: the stand-in's connection is open already, and the driver manager reads the drivers of
  // the one configuration folder of the process anew at each connect.
  TMaxTable* Source() {
    Server = std::make_unique<TRecordedServer>(QStringList{kMaxDBDefaultDriverName});
    Script(*Server);
    ScriptNoTableParts(*Server);
    Connect();
    TMetaObject* admin = Admin();
    EXPECT_NE(admin, nullptr);
    return admin ? Loaded<TMaxTable>(admin, QStringLiteral("Order Lines")) : nullptr;
  }

  // The stand-in's table MAXDB_PAIR.ORDER_LINES, made anew, loaded with its columns and key.
  TMetaFieldContainer* DB2Target() {
    TCurrentManager kind(DB2Manager.get());
    Target.reset(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
    ConnectDatabaseToDB2StandIn(Target.get());
    const QString schema = QLatin1String(kTargetSchema);
    TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
    TargetExec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    TargetExec(
        QStringLiteral(
            "CREATE TABLE \"%1\".\"ORDER_LINES\" (\"ORDER_ID\" INTEGER NOT NULL, \"CODE\" CHAR(8) "
            "NOT NULL, \"QTY\" INTEGER, \"PRICE\" NUMERIC(31,10), PRIMARY KEY (\"ORDER_ID\", \"CODE\"))")
            .arg(schema));
    TMetaObjectList* schemas = Target->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    TMetaObject* found = schemas->FindObject(schema);
    EXPECT_NE(found, nullptr);
    if (!found) return nullptr;
    TMetaObjectList* tables = found->FindChildMetaList(TDB2Table::ClassRef());
    tables->Refresh(rfList, TMetadataFilter());
    auto* table = dynamic_cast<TMetaFieldContainer*>(tables->FindObject(QStringLiteral("ORDER_LINES")));
    if (table) table->RefreshDefault();
    return table;
  }

  void TargetExec(const QString& sql) { Target->GetHost()->GetConnection()->ExecSQL(sql); }

  std::unique_ptr<TDBACoreClassManager> DB2Manager = CreateClassManager(TDB2ClassManager::ClassRef());
  TOwned<TMetaDatabase> Target;
  std::unique_ptr<TRecordedServer> Server;
};

TDataComparisonPair::TResolver ResolverOver(TMetaFieldContainer* object) {
  return [object](TMetaObjectReference* reference, TMetaObject*& found) {
    found = object && object->GetQualifiedName() == reference->GetName() ? object : nullptr;
  };
}

}  // namespace

TEST_F(MaxComparisonPairTest, PairWithADB2TableReadsTheSourceInTheComparersOrder) {
  DB2_REQUIRE_STANDIN_ENV();
  TMetaFieldContainer* target = DB2Target();
  ASSERT_NE(target, nullptr);
  TMaxTable* source = Source();
  ASSERT_NE(source, nullptr);
  QStringList keys;
  source->GetPrimaryKeyFieldNames(keys);
  EXPECT_EQ(keys, QStringList({"ORDER_ID", "Code"}));

  TDataComparisonPair pair(source, target, ResolverOver(source), ResolverOver(target));
  TComparisonFieldMappings* mappings = pair.GetMappings();
  const std::map<QString, QString> sourceOf = {
      {"ORDER_ID", "ORDER_ID"}, {"CODE", "Code"}, {"QTY", "QTY"}, {"PRICE", "PRICE"}};
  for (int i = 0; i < mappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = mappings->GetItem(i);
    QString name;
    mapping->GetTargetColumnName(name);
    mapping->SetSourceColumn(dynamic_cast<TMetaField*>(source->FindField(sourceOf.at(name))));
  }
  // The key comes from the target's primary key.
  EXPECT_TRUE(pair.HasComparisonKey());

  QString sql;
  {
    TCurrentManager kind(Manager.get());
    pair.GetSourceSelectSQL(sql);
  }
  EXPECT_EQ(
      sql,
      "SELECT ORDER_ID, \"Code\", QTY, PRICE FROM ADMIN.\"Order Lines\" ORDER BY CASE WHEN ORDER_ID IS NULL "
      "THEN 0 ELSE 1 END, ORDER_ID ASC, CASE WHEN \"Code\" IS NULL THEN 0 ELSE 1 END, HEX(RTRIM(\"Code\")) "
      "ASC");
  {
    TCurrentManager kind(DB2Manager.get());
    pair.GetTargetSelectSQL(sql);
  }
  // The target orders the same keys the same way: the pair's two reads meet in one order.
  EXPECT_EQ(
      sql,
      "SELECT ORDER_ID, CODE, QTY, PRICE FROM MAXDB_PAIR.ORDER_LINES ORDER BY ORDER_ID ASC NULLS FIRST, "
      "VARBINARY(RTRIM(CODE)) ASC NULLS FIRST");
}
