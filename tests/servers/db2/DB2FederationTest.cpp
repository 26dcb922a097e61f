// DB2 federation: wrappers, federated servers with their options and nicknames, loaded from the
// stand-in's catalog and scripted as DB2 writes CREATE WRAPPER, CREATE SERVER and CREATE NICKNAME
// (checked as text: PostgreSQL has no statement of these forms).

#include "DB2ManagerFixture.h"
#include "DB2Objects.h"
#include "DB2TestClassManager.h"
#include "MetaDatabase.h"

#include <gtest/gtest.h>

namespace {

class DB2Federation : public DB2ManagerFixture {
 protected:
  TMetaObjectList* Wrappers() {
    if (!Db->GetWrappers()) Db->CreateDatabaseLists();
    return Db->GetWrappers();
  }
  static std::string Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text.toStdString();
  }
};

}  // namespace

// Wrappers with their library and option; servers with type, version and options read from the
// catalog when scripted, values kept in their letter case and quotes doubled; the nickname's
// remote object from its options, its lower-case remote schema quoted.
TEST_F(DB2Federation, WrappersServersAndNicknamesLoadFromTheStandIn) {
  DB2_REQUIRE_STANDIN_ENV();
  Connect();
  TMetaObjectList* wrappers = Wrappers();
  EXPECT_FALSE(wrappers->IsVisible());
  wrappers->Refresh(rfRows | rfList, TMetadataFilter());
  auto* drda = dynamic_cast<TDB2Wrapper*>(wrappers->FindObject("DRDA"));
  auto* odbc = dynamic_cast<TDB2Wrapper*>(wrappers->FindObject("ODBC"));
  ASSERT_NE(drda, nullptr);
  ASSERT_NE(odbc, nullptr);
  EXPECT_EQ(drda->GetWrapTypeText(), "Relation");
  EXPECT_EQ(drda->Library, "libdb2drda.so");
  EXPECT_EQ(Definition(drda),
            "CREATE WRAPPER DRDA\r\n  LIBRARY 'libdb2drda.so'\r\n  OPTIONS\r\n    (DB2_FENCED 'N')@");
  EXPECT_EQ(Definition(odbc), "CREATE WRAPPER ODBC\r\n  LIBRARY 'libdb2rcodbc.so'@");

  odbc->GetDataSources()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* marts = dynamic_cast<TDB2DataSource*>(odbc->GetDataSources()->FindObject("MARTS"));
  ASSERT_NE(marts, nullptr);
  EXPECT_EQ(marts->ServerType, "odbc");
  EXPECT_EQ(marts->GetComment(), "Data marts");
  EXPECT_EQ(marts->GetOptions()->GetCount(), 0);
  // The options come from the catalog as the statement is written; an empty version writes no clause.
  EXPECT_EQ(Definition(marts),
            "CREATE SERVER MARTS TYPE ODBC\r\n  \r\n  WRAPPER ODBC\r\n  OPTIONS(\r\n"
            "    ADD DBNAME 'Sales',\r\n    ADD NODE 'mart''s dsn')@");
  auto* node = dynamic_cast<TDB2DataSourceOption*>(marts->GetOptions()->FindObject("NODE"));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Value, "mart's dsn");
  EXPECT_EQ(node->OptionKey, "K2");

  drda->GetDataSources()->Refresh(rfRows | rfList, TMetadataFilter());
  auto* remote = dynamic_cast<TDB2DataSource*>(drda->GetDataSources()->FindObject("REMOTE1"));
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(Definition(remote),
            "CREATE SERVER REMOTE1 TYPE DB2/UDB\r\n  VERSION '11.1'\r\n  WRAPPER DRDA\r\n"
            "  OPTIONS(\r\n    ADD DBNAME 'SAMPLE')@");

  auto* hr = dynamic_cast<TDB2NameSpace*>(Schema("HR"));
  ASSERT_NE(hr, nullptr);
  EXPECT_FALSE(hr->GetNicknames()->IsVisible());
  hr->GetNicknames()->Refresh(rfRows | rfList, TMetadataFilter());
  ASSERT_EQ(hr->GetNicknames()->GetCount(), 1);
  auto* orders = dynamic_cast<TDB2Nickname*>(hr->GetNicknames()->GetItem(0));
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->GetName(), "REMOTE_ORDERS");
  EXPECT_EQ(orders->GetComment(), "Orders of the sales database");
  orders->GetOptions()->Refresh(rfRows | rfList, TMetadataFilter());
  EXPECT_EQ(orders->GetServerName(), "REMOTE1");
  EXPECT_EQ(orders->GetRemoteSchema(), "sales");
  EXPECT_EQ(orders->GetRemoteObjectName(), "REMOTE1.sales.ORDERS");
  EXPECT_EQ(Definition(orders), "CREATE NICKNAME HR.REMOTE_ORDERS\r\n  FOR REMOTE1.\"sales\".ORDERS@");
  EXPECT_FALSE(orders->IsSystem());
  EXPECT_EQ(orders->GetIndexes(), nullptr);
  EXPECT_EQ(orders->GetTriggers(), nullptr);
  EXPECT_NE(orders->GetForeignKeys(), nullptr);
  QString keyword;
  orders->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "TABLE");
  orders->GetTypeKeyword(kpDrop, keyword);
  EXPECT_EQ(keyword, "NICKNAME");
}

// Servers and nicknames made in memory: the type and version upper-cased, a type of "0" left out,
// no options no OPTIONS clause; a new nickname has its three options, empty.
TEST_F(DB2Federation, ServersAndNicknamesScriptInDB2Form) {
  MakeDatabase();
  auto* wrapper = AddNewDB2<TDB2Wrapper>(Wrappers(), "W");
  EXPECT_FALSE(wrapper->CanCreate(0));
  auto* server = AddNewDB2<TDB2DataSource>(wrapper->GetDataSources(), "S1");
  server->ServerType = "db2/udb";
  server->ServerVersion = "9";
  auto* node = AddNewDB2<TDB2DataSourceOption>(server->GetOptions(), "NODE");
  node->Value = "node1";
  EXPECT_EQ(Definition(server),
            "CREATE SERVER S1 TYPE DB2/UDB\r\n  VERSION '9'\r\n  WRAPPER W\r\n  OPTIONS(\r\n    ADD NODE "
            "'node1')@");
  auto* bare = AddNewDB2<TDB2DataSource>(wrapper->GetDataSources(), "S2");
  bare->ServerType = "0";
  bare->ServerVersion = "8.2";
  EXPECT_EQ(Definition(bare), "CREATE SERVER S2 \r\n  VERSION '8.2'\r\n  WRAPPER W\r\n  @");

  auto schema = MakeDB2<TDB2NameSpace>(Db, "HR");
  auto* nickname = AddNewDB2<TDB2Nickname>(static_cast<TMetaObjectList*>(schema->GetNicknames()), "SYSNICK");
  EXPECT_TRUE(nickname->IsSystem());
  TMetaObjectList* options = nickname->GetOptions();
  ASSERT_EQ(options->GetCount(), 3);
  EXPECT_EQ(options->GetItem(0)->GetName(), "Remote_Schema");
  EXPECT_EQ(options->GetItem(2)->GetName(), "Server");
  EXPECT_EQ(Definition(nickname), "CREATE NICKNAME HR.SYSNICK\r\n  FOR ..@");
  static_cast<TDB2NickNameOption*>(options->GetItem(0))->Value = "SALES";
  static_cast<TDB2NickNameOption*>(options->GetItem(1))->Value = "ORDERS";
  static_cast<TDB2NickNameOption*>(options->GetItem(2))->Value = "S1";
  EXPECT_EQ(Definition(nickname), "CREATE NICKNAME HR.SYSNICK\r\n  FOR S1.SALES.ORDERS@");
}
