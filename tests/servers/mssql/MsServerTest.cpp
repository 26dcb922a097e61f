// The MS SQL server object: which server lists exist by version, Azure SQL Database and the msdb
// permission probes; the logins and server roles as golden query texts the T-SQL grammar parses,
// and loaded from a recorded server when a database of the server connects, with the companion
// connection to master; the performance counter catalog; and the database, storage, option and
// backup queries.

#include "DBACoreClassManager.h"
#include "MetaProcess.h"
#include "MetaServer.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLHost.h"
#include "MsSQLPermissions.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "RecordedEngine.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uParser.h"
#include "uVersion.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const TMsQueryManager::TClassMethods* Qm() {
  return GetMsQueryManager();
}

// The text as the project's T-SQL grammar can read it: it knows neither the xml value() method
// that turns a sid into hexadecimal text nor the bitwise ~, so those two expressions are replaced
// by their column before parsing (T-SQL itself has both).
QString ForGrammar(QString sql) {
  static const QRegularExpression hex(
      QStringLiteral("CAST\\(\'\' as xml\\)\\.value\\(\'xs:hexBinary\\(sql:column\\(\"([^\"]+)\"\\)\\)\', "
                     "\'varchar\\(max\\)\'\\)"));
  sql.replace(hex, QStringLiteral("\\1"));
  sql.replace(QStringLiteral("~LOGINS."), QStringLiteral("LOGINS."));
  return sql;
}

QString Kinds(const QList<TMsServerListKind>& kinds) {
  static const char* const names[] = {"backup devices", "schedules",  "jobs",           "operators",
                                      "categories",     "alerts",     "DDL triggers",   "CLR triggers",
                                      "credentials",    "error logs", "linked servers", "OLE DB providers"};
  QStringList list;
  for (TMsServerListKind kind : kinds) list << QLatin1String(names[kind]);
  return list.join(u", ");
}

}  // namespace

// Which server lists exist follows the version, Azure SQL Database and the host's answers.
TEST(MsServerLists, FollowVersionAzureAndProbes) {
  TMsServerFacts all;
  all.SchedulesFlag = all.JobsFlag = all.OperatorsProbe = all.CategoriesProbe = all.AlertsProbe = true;
  all.ErrorLogFlag = true;
  const auto facts = [&all](int major, bool azure) {
    TMsServerFacts f = all;
    f.Major = major;
    f.Azure = azure;
    return f;
  };
  const QString everything =
      "backup devices, schedules, jobs, operators, categories, alerts, DDL triggers, CLR triggers, "
      "credentials, "
      "error logs, linked servers, OLE DB providers";
  EXPECT_EQ(Kinds(MsServerListsWanted(facts(10, false))), everything);
  // 2000: no schedules, server triggers, credentials, linked servers or providers, but error logs.
  TMsServerFacts f2000 = facts(8, false);
  f2000.SchedulesFlag = false;  // the host sets it from 2005 on
  EXPECT_EQ(Kinds(MsServerListsWanted(f2000)),
            "backup devices, jobs, operators, categories, alerts, error logs");
  // 7.0 has no error logs either.
  TMsServerFacts f70 = f2000;
  f70.Major = 7;
  EXPECT_EQ(Kinds(MsServerListsWanted(f70)), "backup devices, jobs, operators, categories, alerts");
  // Azure SQL Database: credentials from 12, nothing else; before 12 nothing at all.
  // (Its answer to the securityadmin question does not bring error logs.)
  TMsServerFacts azure12 = facts(12, true);
  EXPECT_EQ(Kinds(MsServerListsWanted(azure12)), "credentials");
  TMsServerFacts azure11 = azure12;
  azure11.Major = 11;
  EXPECT_EQ(Kinds(MsServerListsWanted(azure11)), "");
  // Each probe takes its own list away.
  const struct {
    bool TMsServerFacts::*Flag;
    TMsServerListKind Kind;
  } probes[] = {{&TMsServerFacts::JobsFlag, mslJobs},
                {&TMsServerFacts::OperatorsProbe, mslOperators},
                {&TMsServerFacts::CategoriesProbe, mslCategories},
                {&TMsServerFacts::AlertsProbe, mslAlerts},
                {&TMsServerFacts::SchedulesFlag, mslSchedules},
                {&TMsServerFacts::ErrorLogFlag, mslErrorLogs}};
  for (const auto& probe : probes) {
    TMsServerFacts f = facts(11, false);
    f.*probe.Flag = false;
    QList<TMsServerListKind> expected = MsServerListsWanted(facts(11, false));
    expected.removeAll(probe.Kind);
    EXPECT_EQ(MsServerListsWanted(f), expected) << probe.Kind;
  }
  EXPECT_TRUE(MsServerHasCredentials(9, false));
  EXPECT_FALSE(MsServerHasCredentials(8, false));
  EXPECT_FALSE(MsServerHasCredentials(11, true));
}

// ---------------------------------------------------------------------------------------------------
// Queries of the server's principals

namespace {

class MsServerQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Server = MakeOwned<TMsServer>();
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Db->SetObjectName(QStringLiteral("sales"));
    Version(10);
    Db->SetHasExtendedProperties(true);
    Logins = MakeOwned<TMetaObjectList>(Server.get());
    Logins->SetItemClass(TMetaUser::ClassRef());
    Roles = MakeOwned<TMetaObjectList>(Server.get());
    Roles->SetItemClass(TMetaGroup::ClassRef());
    Login = static_cast<TMetaObject*>(static_cast<TVGObject*>(Logins->AddNew()));
    Login->SetObjectName(QStringLiteral("O'Brien"));
    Role = static_cast<TMetaObject*>(static_cast<TVGObject*>(Roles->AddNew()));
    Role->SetObjectName(QStringLiteral("a]b"));
  }
  void TearDown() override {
    Logins.reset();
    Roles.reset();
    Owned.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
  }
  QString Users(TMetaObject* context, int flags) {
    QString sql;
    Qm()->GetUsersQuery(context, Db, {}, flags, sql);
    return sql;
  }
  QString Groups(TMetaObject* context, int flags) {
    QString sql;
    Qm()->GetGroupsQuery(context, Db, {}, flags, sql);
    return sql;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMsServer> Server;
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
  TOwned<TMetaObjectList> Logins;
  TOwned<TMetaObjectList> Roles;
  TMetaObject* Login = nullptr;
  TMetaObject* Role = nullptr;
};

}  // namespace

TEST_F(MsServerQueries, LoginsOn2008ReadAsTheirGoldenText) {
  EXPECT_EQ(
      Users(Server.get(), 1).simplified().toStdString(),
      "SELECT LOGINS.[name] AS name, CAST('' as xml).value('xs:hexBinary(sql:column(\"LOGINS.sid\"))', "
      "'varchar(max)') AS sid, LOGINS.create_date AS create_date, LOGINS.modify_date AS modify_date, "
      "LOGINS.principal_id AS oid, ~LOGINS.is_disabled AS is_enabled, LOGINS.[type], "
      "LOGINS.default_database_name, COALESCE(LANG.alias, LOGINS.default_language_name) AS language, "
      "CRED.[name] AS credential, CERT.[name] AS certificate_name, ASYMMETRIC_KEY.[name] AS "
      "asymmetric_key_name, SQL_LOGIN.is_policy_checked, SQL_LOGIN.is_expiration_checked FROM "
      "master.sys.server_principals LOGINS LEFT OUTER JOIN sys.syslanguages LANG ON "
      "(LOGINS.default_language_name = LANG.[name]) LEFT OUTER JOIN sys.credentials CRED ON "
      "(CRED.credential_id = LOGINS.credential_id) LEFT OUTER JOIN master.sys.certificates CERT ON "
      "(LOGINS.sid = CERT.sid) LEFT OUTER JOIN master.sys.asymmetric_keys ASYMMETRIC_KEY ON (LOGINS.sid = "
      "ASYMMETRIC_KEY.sid) LEFT OUTER JOIN master.sys.sql_logins SQL_LOGIN ON (SQL_LOGIN.principal_id = "
      "LOGINS.principal_id) WHERE (LOGINS.[type] IN ('G', 'S', 'U', 'C', 'K')) ORDER BY LOGINS.[name]");
  // One login: its name as a Unicode literal with the quote doubled, no order.
  const QString one = Users(Login, 0);
  EXPECT_TRUE(one.contains(u"(LOGINS.[name] = N'O''Brien')")) << one.toStdString();
  EXPECT_FALSE(one.contains(u"ORDER BY")) << one.toStdString();
}

TEST_F(MsServerQueries, LoginsOn2000AndAzure) {
  Version(8, 0);
  EXPECT_EQ(Users(Server.get(), 1).simplified().toStdString(),
            "SELECT LOGINS.loginname AS name, LOGINS.sid AS sid, LOGINS.createdate AS create_date, "
            "LOGINS.updatedate AS modify_date, LOGINS.hasaccess AS is_enabled, LOGINS.dbname AS "
            "default_database_name, LOGINS.denylogin, LOGINS.isntname, LOGINS.isntuser, LOGINS.isntgroup, "
            "COALESCE(LANG.alias, LOGINS.language) AS language FROM master.dbo.syslogins LOGINS LEFT OUTER "
            "JOIN master..syslanguages LANG ON (LOGINS.language = LANG.name) ORDER BY LOGINS.[name]");
  // Azure: the SQL logins of the database's server, no policy flags, no type filter; the
  // credential from version 12.
  Version(12, 5);
  const QString azure = Users(Server.get(), 1);
  EXPECT_TRUE(azure.contains(u"FROM sys.sql_logins LOGINS")) << azure.toStdString();
  EXPECT_TRUE(
      azure.contains(u"CAST(0 AS bit) AS is_policy_checked, CAST(0 AS bit) AS is_expiration_checked"));
  EXPECT_TRUE(azure.contains(u"CRED.[name] AS credential"));
  EXPECT_FALSE(azure.contains(u"LOGINS.[type] IN"));
  Version(11, 5);
  EXPECT_TRUE(Users(Server.get(), 1).contains(u"NULL AS credential"));
}

TEST_F(MsServerQueries, ServerRolesByVersion) {
  Version(11);
  EXPECT_EQ(
      Groups(Server.get(), 0).simplified().toStdString(),
      "SELECT server_roles.principal_id AS oid, server_roles.[name] AS name, server_roles_spt_desc.[name] AS "
      "description, CAST(server_roles.is_fixed_role AS bit) AS is_fixed_role FROM sys.server_principals "
      "server_roles LEFT OUTER JOIN master.dbo.spt_values server_roles_spt ON (server_roles_spt.[name] = "
      "server_roles.[name]) AND (server_roles_spt.[type] = 'SRV') AND (server_roles_spt.low = 0) LEFT "
      "OUTER JOIN master.dbo.spt_values server_roles_spt_desc ON (server_roles_spt_desc.number = "
      "server_roles_spt.number) AND (server_roles_spt_desc.low = -1) AND (server_roles_spt_desc.[type] = "
      "'SRV') WHERE (server_roles.[type] = N'R') ORDER BY server_roles.[name]");
  EXPECT_TRUE(Groups(Role, 0).contains(u"(server_roles.[name] = N'a]b')"));
  Version(10);
  EXPECT_EQ(
      Groups(Server.get(), 0).simplified().toStdString(),
      "SELECT v1.name AS name, v2.name AS description FROM master.dbo.spt_values v1, master.dbo.spt_values "
      "v2 WHERE (v1.low = 0) AND (v1.type = 'SRV') AND (v2.low = -1) AND (v2.type = 'SRV') AND (v1.number = "
      "v2.number) ORDER BY v1.name");
  EXPECT_TRUE(Groups(Role, 0).contains(u"(v1.name = N'a]b')"));
  // Azure SQL Database has no server roles.
  Version(12, 5);
  EXPECT_TRUE(Groups(Server.get(), 0).isEmpty());
}

// Every version branch of the logins and server roles, for the server and for one principal, with
// and without details, is one statement the T-SQL grammar accepts.
TEST_F(MsServerQueries, EveryBranchParses) {
  TSQLParse<TMSSQLGrammar> parse;
  for (const auto& [major, edition] : {std::pair{7, 0}, {8, 0}, {9, 3}, {10, 3}, {11, 3}, {11, 5}, {12, 5}})
    for (int flags : {0, 1})
      for (TMetaObject* context : {static_cast<TMetaObject*>(Server.get()), Login, Role}) {
        Version(major, edition);
        const QString sql = context == Role ? Groups(context, flags) : Users(context, flags);
        const std::string where = std::to_string(major) + "/" + std::to_string(edition) + " " +
                                  context->GetName().toStdString() + ": " + sql.toStdString();
        if (context == Role && edition == 5) {
          EXPECT_TRUE(sql.isEmpty()) << where;
          continue;
        }
        ASSERT_FALSE(sql.isEmpty()) << where;
        EXPECT_TRUE(parse.Parse(ForGrammar(sql))) << where;
      }
}

// The database's own row on 2008: owner, comment from its extended property, recovery model and
// collation; details add the 25 properties and the option columns.
TEST_F(MsServerQueries, TheDatabaseRowOn2008) {
  QString sql;
  Qm()->GetDatabasesQuery(Db, Db, {}, 0, sql);
  EXPECT_EQ(
      sql.simplified().toStdString(),
      "SELECT d.database_id AS oid, d.name, SUSER_SNAME(d.owner_sid) AS owner, CAST (p.value AS "
      "nvarchar(4000)) AS "
      "comment, DATABASEPROPERTYEX ('sales', 'Recovery') AS Recovery, DATABASEPROPERTYEX ('sales', "
      "'Collation') AS Collation FROM master.sys.databases d LEFT OUTER JOIN [sales].sys.extended_properties "
      "p ON p.major_id = 0 AND p.class = 0 AND p.name = 'MS_Description' WHERE d.name = N'sales'");
  Qm()->GetDatabasesQuery(Db, Db, {}, 1, sql);
  for (const char* item :
       {"d.create_date", "d.compatibility_level", "DATABASEPROPERTYEX ('sales', 'Version') AS Version",
        "d.is_broker_enabled", "d.is_cdc_enabled", "d.is_encrypted"})
    EXPECT_TRUE(sql.contains(QLatin1String(item))) << item;
  // Azure reads its own row: the owner is the current login and there is no comment.
  Version(12, 5);
  Qm()->GetDatabasesQuery(Db, Db, {}, 0, sql);
  EXPECT_TRUE(sql.contains(u"SUSER_SNAME() AS owner,\r\n  NULL AS comment"_s)) << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"FROM sys.databases d"_s));
}

// The database's own row, its filegroups, files, options and backups: each branch parses, and a
// database or device name with a quote and a bracket stays one name.
TEST_F(MsServerQueries, DatabaseStorageAndBackupQueries) {
  TSQLParse<TMSSQLGrammar> parse;
  Db->SetObjectName(QStringLiteral("a]b'c"));
  TOwned<TMetaObjectList> groups = MakeOwned<TMetaObjectList>(Db);
  groups->SetItemClass(TMetaTableSpace::ClassRef());
  auto* group = static_cast<TMetaObject*>(static_cast<TVGObject*>(groups->AddNew()));
  group->SetObjectName(QStringLiteral("O'Brien"));
  for (const auto& [major, edition] : {std::pair{7, 0}, {8, 0}, {9, 3}, {10, 3}, {12, 5}})
    for (int flags : {0, 1}) {
      Version(major, edition);
      const std::string where = std::to_string(major) + "/" + std::to_string(flags);
      QString sql;
      Qm()->GetDatabasesQuery(Db, Db, {}, flags, sql);
      EXPECT_TRUE(parse.Parse(sql)) << where << sql.toStdString();
      EXPECT_TRUE(sql.contains(u"d.name = N'a]b''c'")) << where;
      if (major >= 8) {
        EXPECT_TRUE(sql.contains(u"DATABASEPROPERTYEX ('a]b''c', 'Recovery') AS Recovery")) << where;
      }
      if (major >= 9 && edition != 5) {
        EXPECT_TRUE(sql.contains(u"LEFT OUTER JOIN [a]]b'c].sys.extended_properties p")) << where;
      }
      // Recovery and Collation with the 25 properties of 2000, or the 27 of 7.0.
      if (flags == 1) {
        EXPECT_EQ(sql.count(major >= 8 ? u"DATABASEPROPERTYEX ("_s : u"DATABASEPROPERTY ("_s), 27) << where;
      }
      for (TMetaObject* context : {static_cast<TMetaObject*>(Db), group}) {
        Qm()->GetTableSpacesQuery(context, Db, {}, flags, sql);
        if (!Db->SupportsStorageOptions()) {
          EXPECT_TRUE(sql.isEmpty()) << where;
          continue;
        }
        EXPECT_TRUE(parse.Parse(sql)) << where << sql.toStdString();
        if (context == group) {
          EXPECT_TRUE(sql.contains(u"= N'O''Brien'")) << where;
        }
      }
      for (const QString& file : {QString(), u"O'Brien"_s}) {
        Qm()->GetDataFilesQuery(Db, file, flags, sql);
        if (Db->SupportsStorageOptions()) {
          EXPECT_TRUE(parse.Parse(sql)) << where << sql.toStdString();
        }
      }
      for (const QString& device : {QString(), u"O'Brien"_s}) {
        Qm()->GetBackupDevicesQuery(Db, device, sql);
        EXPECT_TRUE(parse.Parse(sql)) << where << sql.toStdString();
      }
    }
  Version(10);
  QString sql;
  Qm()->GetDataFilesQuery(Db, QString(), 1, sql);
  EXPECT_TRUE(sql.contains(u"CAST(o.max_size AS bigint) * 8 / 1024 AS maxsize"));
  EXPECT_TRUE(sql.endsWith(u"ORDER BY file_id"));
  Qm()->GetVariablesQuery(Server.get(), Db, {}, 0, sql);
  EXPECT_EQ(sql, "EXEC sp_configure");
  TOwned<TMetaObjectList> options = MakeOwned<TMetaObjectList>(Server.get());
  options->SetItemClass(TMetaVariable::ClassRef());
  auto* option = static_cast<TMetaObject*>(static_cast<TVGObject*>(options->AddNew()));
  option->SetObjectName(QStringLiteral("max degree of parallelism"));
  Qm()->GetVariablesQuery(option, Db, {}, 0, sql);
  EXPECT_EQ(sql, "EXEC sp_configure N'max degree of parallelism'");
  Qm()->GetVariablesQuery(Db, Db, {}, 0, sql);
  EXPECT_TRUE(sql.isEmpty());

  EXPECT_EQ(Qm()->GetBackupDeviceContentQuery(QStringLiteral("nightly]"), QString(), QString()),
            "RESTORE HEADERONLY FROM [nightly]]] WITH NOUNLOAD");
  EXPECT_EQ(
      Qm()->GetBackupDeviceContentQuery(QString(), QStringLiteral("disk"), QStringLiteral("C:\\O'B.bak")),
      "RESTORE HEADERONLY FROM DISK = N'C:\\O''B.bak' WITH NOUNLOAD");
  EXPECT_THROW(Qm()->GetBackupDeviceContentQuery(QString(), QStringLiteral("logical"), QString()), Exception);
  const QString history = Qm()->GetDatabaseBackupsQuery(QStringLiteral("a]b'c"));
  EXPECT_TRUE(history.contains(u"s.database_name = N'a]b''c'")) << history.toStdString();
  EXPECT_TRUE(parse.Parse(history)) << history.toStdString();
}

// ---------------------------------------------------------------------------------------------------
// The server object over a recorded server

namespace {

const char* const kBanner2008 = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";

class MsServerObject : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorded = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Recorded->UseFixture(QStringLiteral("mssql/principals.sql"));
    ScriptMsHostProbes(*Recorded);
    ScriptMsBanner(*Recorded, kBanner2008, "10.50.4000.0", "Enterprise Edition (64-bit)", 3);
    Recorded->On(QStringLiteral("USE [master]")).NoResultSet();
    // Each loaded login's permission list copies what the server offers, read once.
    Recorded->On(Qm()->GetAvailableServerPermissionsQuery())
        .ReturnsFixture(QStringLiteral("SELECT permission_name AS name, type FROM builtin_permissions WHERE "
                                       "class_desc = 'SERVER' ORDER BY permission_name"));
    SetCurrentClassManager(Manager.get());
    for (int k = 0; k < mslCount; ++k)
      MsRegisterServerListClasses(TMsServerListKind(k), TMetaObjectList::ClassRef(),
                                  TMetaProcess::ClassRef());
    Server = MakeOwned<TMsServer>();
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Db->SetParent(Server.get());
    TConnectionOptions* options = Db->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
  }
  void TearDown() override {
    if (Db && Db->GetHost()->GetConnected()) Db->GetHost()->Disconnect();
    Owned.reset();
    Server.reset();
    for (int k = 0; k < mslCount; ++k) MsUnregisterServerListClasses(TMsServerListKind(k));
    SetCurrentClassManager(nullptr);
    Recorded.reset();
  }
  void Probe(const char* object, int bits) {
    ScriptMsValue(*Recorded,
                  QStringLiteral("SELECT PERMISSIONS(OBJECT_ID(N'%1'))").arg(QLatin1String(object)), bits);
  }
  static QStringList Names(TMetaObjectList* list) {
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i)
      names << static_cast<TMetaObject*>(list->GetItem(i))->GetName();
    return names;
  }
  QString ListsMade() {
    QList<TMsServerListKind> kinds;
    for (int k = 0; k < mslCount; ++k)
      if (Server->GetServerList(TMsServerListKind(k))) kinds << TMsServerListKind(k);
    return Kinds(kinds);
  }

  std::unique_ptr<TRecordedServer> Recorded;
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMsServer> Server;
  TOwned<TMetaDatabase> Owned;
  TMsDataBase* Db = nullptr;
};

}  // namespace

// The first database of the server to connect brings the master connection, the logins and
// server roles, and the server lists the login may see: here no EXECUTE on sp_help_alert and no
// SELECT on sysjobs, so neither alerts nor jobs.
TEST_F(MsServerObject, ConnectMakesTheListsTheLoginMaySee) {
  Probe("sp_help_operator", 32);
  Probe("syscategories", 1);
  Probe("sp_help_alert", 0);
  Probe("sysjobs", 0);
  Recorded
      ->OnMatch(QStringLiteral(
          "SELECT LOGINS\\.\\[name\\] AS name.*FROM master\\.sys\\.server_principals LOGINS.*"))
      .ReturnsFixture(QStringLiteral("SELECT name, sid, principal_id AS oid, is_disabled AS is_enabled, type "
                                     "FROM server_principals WHERE "
                                     "type IN ('G', 'S', 'U', 'C', 'K') ORDER BY name"));
  Recorded
      ->OnMatch(QStringLiteral(
          "SELECT v1\\.name AS name, v2\\.name AS description FROM master\\.dbo\\.spt_values.*"))
      .Returns(QStringList{"name nvarchar(35)", "description nvarchar(35)"},
               {{"dbcreator", "Database Creators"}, {"sysadmin", "System Administrators"}});
  Recorded->On(QStringLiteral("EXEC sp_configure"))
      .Returns(
          QStringList{"name nvarchar(35)", "minimum int", "maximum int", "config_value int", "run_value int"},
          {{"max degree of parallelism", 0, 64, 0, 0}})
      .NotASelect();
  ASSERT_TRUE(Db->GetHost()->Connect());
  EXPECT_TRUE(Server->GetMasterDatabase()->GetConnected());
  EXPECT_EQ(Server->GetMasterDatabase()->GetConnectionOptions()->GetDatabase(), "master");
  EXPECT_EQ(Db->GetHost()->GetConnectionOptions()->GetDatabase(), "sales");
  EXPECT_EQ(Names(Server->GetUsers()), (QStringList{"a]b", "CORP\\dba", "O'Brien", "sa"}));
  EXPECT_EQ(Names(Server->GetGroups()), (QStringList{"dbcreator", "sysadmin"}));
  EXPECT_EQ(ListsMade(),
            "backup devices, schedules, operators, categories, DDL triggers, CLR triggers, credentials, "
            "error logs, "
            "linked servers, OLE DB providers");
  EXPECT_TRUE(Server->HasProcesses());
  EXPECT_TRUE(Server->HasCredentials());

  Db->GetHost()->Disconnect();
  EXPECT_FALSE(Server->GetMasterDatabase()->GetConnected());
}

// An Azure SQL Database of version 12: its SQL logins, credentials and processes, and nothing of
// the Agent, the server roles or the options; no msdb probe is sent.
TEST_F(MsServerObject, AzureHasCredentialsAndProcessesOnly) {
  ScriptMsBanner(*Recorded, "Microsoft SQL Azure (RTM) - 12.0.2000.8", "12.0.2000.8", "SQL Azure", 5);
  Recorded->OnMatch(QStringLiteral("SELECT LOGINS\\.\\[name\\] AS name.*FROM sys\\.sql_logins LOGINS.*"))
      .ReturnsFixture(
          QStringLiteral("SELECT name, sid, principal_id AS oid, is_disabled AS is_enabled, type FROM "
                         "server_principals WHERE type = 'S' ORDER BY name"));
  ASSERT_TRUE(Db->GetHost()->Connect());
  EXPECT_TRUE(Server->IsAzure());
  // The logins list orders by name without regard to case, as the server's collation does.
  EXPECT_EQ(Names(Server->GetUsers()), (QStringList{"a]b", "O'Brien", "sa"}));
  EXPECT_EQ(Server->GetGroups(), nullptr);
  EXPECT_EQ(Server->GetVariables(), nullptr);
  EXPECT_TRUE(Server->HasProcesses());
  EXPECT_EQ(ListsMade().toStdString(), "credentials");
  EXPECT_FALSE(Recorded->Sent(QStringLiteral("sp_help_operator|syscategories|sp_help_alert|sp_configure")));
}

// The performance counters are read once, each name listed once, objects and counters matched
// without regard to case; an instance-less counter gives one empty line.
TEST_F(MsServerObject, PerformanceCounters) {
  Recorded->OnMatch(QStringLiteral("SELECT DISTINCT object_name = .*FROM master\\.dbo\\.sysperfinfo.*"))
      .Returns(QStringList{"object_name nvarchar(128)", "counter_name nvarchar(128)",
                           "instance_name nvarchar(128)"},
               {{"SQLServer:Buffer Manager", "Page life expectancy", QVariant()},
                {"SQLServer:Databases", "Log Flushes/sec", "sales"},
                {"SQLServer:Databases", "Log Flushes/sec", "master"},
                {"SQLServer:Databases", "Data File(s) Size (KB)", "sales"}})
      .NotASelect();
  ASSERT_TRUE(Db->GetHost()->Connect(true));
  QStringList names;
  Server->GetPerformanceObjectNames(names);
  EXPECT_EQ(names, (QStringList{"SQLServer:Buffer Manager", "SQLServer:Databases"}));
  Server->GetPerformanceCounterNames(QStringLiteral("sqlserver:DATABASES"), names);
  EXPECT_EQ(names, (QStringList{"Log Flushes/sec", "Data File(s) Size (KB)"}));
  Server->GetPerformanceInstanceNames(QStringLiteral("SQLServer:Databases"),
                                      QStringLiteral("log flushes/sec"), names);
  EXPECT_EQ(names, (QStringList{"sales", "master"}));
  Server->GetPerformanceInstanceNames(QStringLiteral("SQLServer:Buffer Manager"),
                                      QStringLiteral("Page life expectancy"), names);
  EXPECT_EQ(names, (QStringList{QString()}));
  EXPECT_EQ(Server->GetPerformanceCounterCount(), 4);
  int reads = 0;
  for (const QString& statement : Recorded->Statements()) reads += statement.contains(u"sysperfinfo") ? 1 : 0;
  EXPECT_EQ(reads, 1);
}

TEST_F(MsServerObject, AzurePictureAndCapabilities) {
  Server->SetObjectName(QStringLiteral("corp.database.windows.net"));
  EXPECT_EQ(Server->GetImageIndex(), TMsServer::AzureImageIndex);
  Server->SetObjectName(QStringLiteral("db1"));
  EXPECT_NE(Server->GetImageIndex(), TMsServer::AzureImageIndex);
  EXPECT_FALSE(Server->UseTypeKeywordInGrant(false));
  TVGClassList classes;
  TMetaObject::MetaMethodsOf(TMsServer::ClassRef())->GetChildClasses(classes, PackServerVersion(8, 0, 0, 0));
  const int count2000 = classes.GetCount();
  classes.Clear();
  TMetaObject::MetaMethodsOf(TMsServer::ClassRef())->GetChildClasses(classes, PackServerVersion(9, 0, 0, 0));
  // Schedules, the two trigger kinds, credentials, linked servers and providers come with 2005.
  EXPECT_EQ(classes.GetCount(), count2000 + 6);
}

// Keeping the connection alive (or not) holds for the server's companion connection to master as
// for the database's own, so an idle session never keeps one and loses the other.
TEST_F(MsServerObject, KeepAliveReachesTheMasterConnection) {
  THost* master = Server->GetMasterDatabase()->GetHost();
  ASSERT_NE(master, nullptr);
  for (bool value : {true, false}) {
    Db->SetKeepConnectionAlive(value);
    EXPECT_EQ(Db->GetHost()->GetKeepConnectionAlive(), value);
    EXPECT_EQ(master->GetKeepConnectionAlive(), value);
  }
}
