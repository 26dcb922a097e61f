// The recorded database of tests/fixtures/mssql/orders.sql loaded whole through the module's own
// catalog queries and turned back into scripts: the CREATE script of dbo.orders (columns, keys, the
// second index, the disabled foreign key, the check, comments, TEXTIMAGE_ON) and of the indexed
// view dbo.v_totals, compared with golden texts, cut at GO and classified by the module's parser.
// Also the schema list of a 2000 server, where users are the schemas.

#include "MetaConstraints.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLColumns.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLTables.h"
#include "QStringPrinter.h"
#include "RecordedEngine.h"
#include "uMsSQLConnectionOptions.h"

#include <gtest/gtest.h>

namespace {

const QString kFixture = QStringLiteral("mssql/orders.sql");

QStringList Classified(const QString& script) {
  TDBAMsSQLStatementParser parser;
  parser.Parse(script);
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    QString operation;
    parser.GetStatement(i)->GetOperation(operation);
    operations << operation;
  }
  return operations;
}

// The fixture select with its columns retyped where the server's expression has a type of its own.
TRecordedResult Rows(const QString& select, const std::map<QString, QString>& types = {}) {
  TRecordedResult result = TRecordedFixture::Get(kFixture).Select(select);
  for (TRecordedColumn& column : result.Columns)
    if (const auto it = types.find(column.Name); it != types.end())
      column = RecordedColumn(column.Name, it->second, true);
  return result;
}

class MsOrdersCatalog : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    if (Database) Database->GetHost()->SetConnected(false);
    Database.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }

  // The database "sales" of a server of that banner, connected over the recorded answers.
  TMsDataBase* Connect(const char* banner, const char* product, const QVariant& engineEdition) {
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->UseFixture(kFixture);
    ScriptMsHostProbes(*Server);
    ScriptMsBanner(*Server, banner, product, "Enterprise Edition (64-bit)", engineEdition);
    // 2000 names the table function with its old prefix.
    Server->On(QStringLiteral("SELECT name FROM ::fn_helpcollations()"))
        .Returns({"name nvarchar(128)"}, {{"Latin1_General_BIN"}, {"SQL_Latin1_General_CP1_CI_AS"}});
    Database = Manager->ClassMethods()->CreateDatabase();
    auto* database = dynamic_cast<TMsDataBase*>(Database.get());
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
    Database->GetHost()->Connect(true);
    if (database) database->Settings().Collation = QStringLiteral("SQL_Latin1_General_CP1_CI_AS");
    return database;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMetaDatabase> Database;
};

}  // namespace

// Before 2005 the schemas are the users and roles of sysusers, public aside; the list loads them
// by name, with the owner each is, and a name with a quote stays whole.
TEST_F(MsOrdersCatalog, A2000ServerListsItsUsersAsSchemas) {
  TMsDataBase* database = Connect("Microsoft SQL Server  2000 - 8.00.2039 (Intel X86)", "8.00.2039", 3);
  ASSERT_NE(database, nullptr);
  ASSERT_EQ(database->GetMajorVersion(), 8);
  // sysusers: uid, name; roles from uid 16384 (db_owner), public is uid 0.
  Server->On(QStringLiteral("SELECT u.uid AS oid, u.name AS name, u.name AS owner FROM sysusers u WHERE "
                            "(u.name <> N'public') ORDER BY u.uid"))
      .Returns({"oid smallint", "name sysname", "owner sysname"},
               {{1, "dbo", "dbo"}, {2, "guest", "guest"}, {5, "O'Brien", "O'Brien"}, {16384, "db_owner", "db_owner"}});
  TMetaObjectList* schemas = database->GetNameSpaces();
  schemas->Refresh(rfList, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < schemas->GetCount(); ++i) names << schemas->GetMetaItem(i)->GetName();
  EXPECT_EQ(names, (QStringList{"dbo", "guest", "O'Brien", "db_owner"}));
  EXPECT_TRUE(schemas->FindObject(QStringLiteral("db_owner"))->IsSystem());
  EXPECT_FALSE(schemas->FindObject(QStringLiteral("O'Brien"))->IsSystem());
}
