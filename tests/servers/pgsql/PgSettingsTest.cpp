// The settings of a PostgreSQL server, role and database: the array texts they are rebuilt from,
// and on the loopback test server the server's settings as its connect loads them, a role's
// settings rebuilt from its configuration array, and the statements that change and reset them.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "PgMetaSupport.h"
#include "PgObjects.h"
#include "PgSQLTextUtils.h"
#include "PgSettings.h"
#include "RealConnections.h"

namespace {

TEST(PgSettingsText, ArrayTextsSplitIntoTheirElements) {
  const std::pair<const char*, QStringList> cases[] = {
      {"{search_path=public,work_mem=64MB}", {"search_path=public", "work_mem=64MB"}},
      // A quoted element keeps its commas; a backslash takes the next character as it stands.
      {R"({"search_path=\"$user\", public",work_mem=64MB})",
       {R"(search_path="$user", public)", "work_mem=64MB"}},
      {R"({"a=back\\slash"})", {R"(a=back\slash)"}},
      {"{}", {}},
      {"", {}},
  };
  for (const auto& [text, elements] : cases)
    EXPECT_EQ(ParseArrayText(QString::fromUtf8(text)), elements) << text;
  EXPECT_EQ(PgVariableKindOf(QStringLiteral("Bool")), pvkBoolean);
  EXPECT_EQ(PgVariableKindOf(QStringLiteral("enum")), pvkUnknown);
}

// A server with the test database below it, connected: the connect loads the server's settings.
class PgSettingsOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Server = MakeOwned<TPgServer>();
    Database = MakeOwned<TPgDatabase>(Server.get());
    Server->GetDatabases()->Add(Database.get());
    SetPostgreSQLTestOptions(Database->GetHost()->GetConnectionOptions());
    Database->SetObjectName(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE"));
    Database->Connect();
    Exec(
        QStringLiteral("DROP ROLE IF EXISTS pg3s_role; CREATE ROLE pg3s_role;"
                       "ALTER ROLE pg3s_role SET search_path = public, pg3s;"
                       "ALTER ROLE pg3s_role SET work_mem = '64MB';"));
  }
  void TearDown() override {
    if (!Database) return;
    Exec(QStringLiteral("DROP ROLE IF EXISTS pg3s_role;"));
    Database->Disconnect();
    Database.reset();
    Server.reset();
  }
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
  QString Value(const QString& sql) {
    QString value;
    Database->GetHost()->GetSingleValue(sql, value);
    return value;
  }
  // The role's configuration array as the roles query reads it.
  QString RoleConfig(TPgRole* role) {
    QString sql, config;
    TMetadataFilter filter;
    TPgQueryManager::ClassRef()->BuildObjectListQuery(TPgRole::ClassRef(), role, Database.get(), {}, rfRows,
                                                      filter, sql);
    Database->GetHost()->QueryForEach(
        sql, 0, [&](TEngQuery* query, int) { config = query->GetString(QStringLiteral("configuration")); });
    return config;
  }
  TPgVariable* Setting(TMetaObjectList* list, const char* name) {
    return dynamic_cast<TPgVariable*>(list->FindObject(QString::fromLatin1(name)));
  }

  TPgKindScope Kind;
  TOwned<TPgServer> Server;
  TOwned<TPgDatabase> Database;
};

TEST_F(PgSettingsOnServer, TheServerListsTheSettingsAClientMayChange) {
  TMetaObjectList* settings = Server->GetVariables();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->InheritsFrom(TPgVariables::StaticClass()));
  TPgVariable* workMem = Setting(settings, "work_mem");
  ASSERT_NE(workMem, nullptr);
  EXPECT_EQ(workMem->GetVarType(), pvkInteger);
  EXPECT_EQ(workMem->GetVarTypeAsString(), QStringLiteral("Integer"));
  QString text;
  workMem->GetMinValueText(text);
  EXPECT_EQ(text, QStringLiteral("64"));
  EXPECT_FALSE(workMem->GetDescription().isEmpty());
  EXPECT_EQ(workMem->GetLoadedValue(),
            Value(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'work_mem'")));
  // Settings of the server's start only are not listed.
  EXPECT_EQ(Setting(settings, "shared_buffers"), nullptr);
  EXPECT_EQ(settings->GetActionCaption(1), QStringLiteral("Server variables"));
  EXPECT_FALSE(settings->CanAcceptItems());

  // ALTER SYSTEM from 9.4, outside a transaction; SET before.
  workMem->AssignValue(QStringLiteral("8MB"));
  workMem->GetAlterScript(text);
  EXPECT_EQ(text, QStringLiteral("ALTER SYSTEM SET work_mem to '8MB';"));
  EXPECT_FALSE(workMem->UseTransaction());
  Database->GetHost()->SetServerVersion(PackVersionNumber(9, 3, 0, 0));
  workMem->GetAlterScript(text);
  EXPECT_EQ(text, QStringLiteral("SET work_mem to '8MB';"));
  EXPECT_TRUE(workMem->UseTransaction());
  // A server setting is never dropped.
  EXPECT_FALSE(workMem->CanDrop());
  workMem->GetDropScript(text, false);
  EXPECT_EQ(text, QString());
  TPgVariable* autocommit = Setting(settings, "enable_seqscan");
  ASSERT_NE(autocommit, nullptr);
  EXPECT_EQ(autocommit->GetVarType(), pvkBoolean);
  EXPECT_TRUE(autocommit->GetBooleanValue());
}

TEST_F(PgSettingsOnServer, ARoleRebuildsItsSettingsFromItsConfigurationArray) {
  TOwned<TPgRole> role = MakeOwned<TPgRole>(Server.get());
  role->SetObjectName(QStringLiteral("pg3s_role"));
  role->SetNew(false);
  TOwned<TPgVariables> list = MakeOwned<TPgVariables>(role.get());
  list->SetItemClass(TPgClassManager::ClassRef()->GetVariableClass(TPgRole::ClassRef()));
  const QString config = RoleConfig(role.get());
  EXPECT_EQ(config, QStringLiteral(R"({"search_path=public, pg3s",work_mem=64MB})"));

  list->LoadFromConfig(config);
  ASSERT_EQ(list->GetCount(), 2);
  TPgVariable* searchPath = Setting(list.get(), "search_path");
  TPgVariable* workMem = Setting(list.get(), "work_mem");
  ASSERT_TRUE(searchPath && workMem);
  EXPECT_TRUE(workMem->InheritsFrom(TPgRoleVariable::StaticClass()));
  QString text;
  searchPath->GetValueText(text);
  EXPECT_EQ(text, QStringLiteral("public, pg3s"));
  EXPECT_EQ(searchPath->GetVarType(), pvkString);
  workMem->GetValueText(text);
  EXPECT_EQ(text, QStringLiteral("64MB"));
  EXPECT_EQ(workMem->GetVarType(), pvkInteger);
  workMem->GetMaxValueText(text);
  EXPECT_EQ(text, QStringLiteral("2147483647"));
  EXPECT_EQ(workMem->GetDescription(), Setting(Server->GetVariables(), "work_mem")->GetDescription());
  EXPECT_FALSE(workMem->IsNew());
  EXPECT_TRUE(list->IsGridEditable());
  EXPECT_EQ(list->GetActionCaption(1), QStringLiteral("User Variables"));

  // The role's statements, exact, and they run.
  workMem->AssignValue(QStringLiteral("32MB"));
  workMem->GetDefinition(text);
  EXPECT_EQ(text, QStringLiteral("ALTER ROLE pg3s_role\r\n  SET work_mem TO '32MB';"));
  QString alter;
  workMem->GetAlterScript(alter);
  EXPECT_EQ(alter, text);
  EXPECT_TRUE(workMem->UseTransaction());
  Exec(text);
  // A list setting goes element by element: one literal would make one schema of "public, pg3s".
  searchPath->AssignValue(QStringLiteral("\"$user\", public, pg3s"));
  searchPath->GetDefinition(text);
  EXPECT_EQ(text, QStringLiteral("ALTER ROLE pg3s_role\r\n  SET search_path TO '$user', 'public', 'pg3s';"));
  Exec(text);
  EXPECT_EQ(RoleConfig(role.get()),
            QStringLiteral(R"({"search_path=\"$user\", public, pg3s",work_mem=32MB})"));
  searchPath->GetDropScript(text, false);
  EXPECT_EQ(text, QStringLiteral("ALTER ROLE pg3s_role\r\n  RESET search_path;"));
  Exec(text);
  EXPECT_EQ(RoleConfig(role.get()), QStringLiteral("{work_mem=32MB}"));

  // Rebuilt from the new array: the setting named again is the same object, the other is freed.
  list->LoadFromConfig(RoleConfig(role.get()));
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItem(0), workMem);

  // A setting added by hand learns the server setting's kind and description on refresh and keeps
  // its value.
  auto* added = static_cast<TPgVariable*>(list->AddNew());
  added->SetObjectName(QStringLiteral("statement_timeout"));
  added->AssignValue(QStringLiteral("5s"));
  EXPECT_TRUE(added->CanRename());
  added->ExecuteRefresh(nullptr);
  EXPECT_EQ(added->GetVarType(), pvkInteger);
  EXPECT_EQ(added->GetDescription(), Setting(Server->GetVariables(), "statement_timeout")->GetDescription());
  added->GetValueText(text);
  EXPECT_EQ(text, QStringLiteral("5s"));

  // A value with a quote stays one literal.
  workMem->AssignValue(QStringLiteral("it's"));
  workMem->GetDefinition(text);
  EXPECT_EQ(text, QStringLiteral("ALTER ROLE pg3s_role\r\n  SET work_mem TO 'it''s';"));
}

TEST_F(PgSettingsOnServer, ADatabaseSettingIsResetWithAlterDatabase) {
  TOwned<TPgVariables> list = MakeOwned<TPgVariables>(Database.get());
  list->SetItemClass(TPgClassManager::ClassRef()->GetVariableClass(TPgDatabase::ClassRef()));
  // A name that is no server setting (an extension's placeholder, say) gives no item.
  list->LoadFromConfig(QStringLiteral("{work_mem=16MB,pg3s.flavour=mint}"));
  ASSERT_EQ(list->GetCount(), 1);
  TPgVariable* workMem = Setting(list.get(), "work_mem");
  const QString name = Database->GetName();
  EXPECT_EQ(workMem->GetQualifiedName(), name + QStringLiteral(".work_mem"));
  EXPECT_TRUE(workMem->CanDrop());
  QString text;
  workMem->GetDropScript(text, false);
  EXPECT_EQ(text, QStringLiteral("ALTER DATABASE %1\r\n  RESET work_mem;").arg(name));
  EXPECT_EQ(list->GetActionCaption(1), QStringLiteral("Database variables"));
}

}  // namespace
