// The MS SQL grants queries and the server's process, error log and backup file queries: who holds
// which permission on the server and its logins (sys.server_permissions) and on database objects,
// what a user or role holds (one SELECT per securable class, joined), every text parsed by the
// T-SQL grammar, names with quotes as literals, and the numbers that go into statements refused
// when they are no numbers.

#include "MetaGrants.h"
#include "MetaProcess.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
#include "MsSQLLogins.h"
#include "MsSQLQueryManager.h"
#include "MsSQLServer.h"
#include "QStringPrinter.h"
#include "SQLGrammarTestUtils.h"
#include "uException.h"
#include "uMSSql.h"
#include "uMsSQLConnectionOptions.h"
#include "uVersion.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const TMsQueryManager::TClassMethods* Qm() {
  return GetMsQueryManager();
}

class MsGrants : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(Manager.get());
    Server = MakeOwned<TMsServer>();
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    ASSERT_NE(Db, nullptr);
    Db->SetParent(Server.get());
    Version(10);
    Schema = Add(Db, Manager->ClassMethods()->GetNameSpaceClass(), u"dbo"_s);
    Table = Add(Schema, Manager->ClassMethods()->GetTableClass(), u"orders"_s);
    User = Add(Db, Manager->ClassMethods()->GetUserClass(Db->GetObjectClass()), u"O'Brien"_s);
    Logins = MakeOwned<TMetaObjectList>(Server.get());
    Logins->SetItemClass(TMsLogin::ClassRef());
    Login = static_cast<TMetaObject*>(static_cast<TVGObject*>(Logins->AddNew()));
    Login->SetObjectName(u"O'Brien"_s);
    Login->SetNew(false);
  }
  void TearDown() override {
    Logins.reset();
    Owned.reset();
    Server.reset();
    SetCurrentClassManager(nullptr);
  }
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
  }
  static TMetaObject* Add(TMetaObject* parent, TVGObjectClass cls, const QString& name) {
    TMetaObjectList* list = parent->FindChildMetaList(cls);
    EXPECT_NE(list, nullptr) << cls.ClassName().toStdString();
    if (!list) return nullptr;
    auto* object = static_cast<TMetaObject*>(static_cast<TVGObject*>(list->AddNew()));
    object->SetObjectName(name);
    object->CreateChildLists();
    object->SetNew(false);
    return object;
  }
  static QString Grants(TMetaObject* object) {
    QString sql;
    Qm()->GetObjectGrantsQuery(object, sql);
    return sql;
  }
  static QString Privileges(TMetaObject* grantee) {
    QString sql;
    Qm()->GetGranteePrivilegesQuery(grantee, sql);
    return sql;
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMsServer> Server;
  TOwned<TMetaDatabase> Owned;
  TOwned<TMetaObjectList> Logins;
  TMsDataBase* Db = nullptr;
  TMetaObject* Schema = nullptr;
  TMetaObject* Table = nullptr;
  TMetaObject* User = nullptr;
  TMetaObject* Login = nullptr;
};

}  // namespace

// A login's grants on 2005 come from the server's permissions of class 101; a database object's
// from the database's, by id or by schema and name.
TEST_F(MsGrants, LoginAndServerGrantsComeFromTheServersPermissions) {
  TSQLParse<TMSSQLGrammar> parse;
  // A login is known by its name: the server's principal of that name, class 101.
  const QString login = Grants(Login);
  EXPECT_EQ(
      login,
      "SELECT u1.name AS grantee, u2.name AS grantor, p.type, p.state FROM sys.server_permissions p  INNER "
      "JOIN sys.server_principals u1 ON u1.principal_id = p.grantee_principal_id INNER JOIN "
      "sys.server_principals u2 ON u2.principal_id = p.grantor_principal_id  INNER JOIN "
      "sys.server_principals o ON o.principal_id = p.major_id WHERE (o.name = N'O''Brien') AND (p.class = "
      "101) ORDER BY p.grantee_principal_id");
  // The server itself offers no privileges to grant: no query.
  EXPECT_EQ(Grants(Server.get()), "");
  // A table not read yet: by its schema and name, never by its name alone.
  const QString table = Grants(Table);
  EXPECT_TRUE(table.contains(u"FROM sys.database_permissions p"_s)) << table.toStdString();
  EXPECT_TRUE(table.contains(u"(o.name = N'orders') AND (SCHEMA_NAME(o.schema_id) = N'dbo')"_s))
      << table.toStdString();
  for (const QString& sql : {login, table}) EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  // Before 2005 logins grant nothing.
  Version(8);
  EXPECT_EQ(Grants(Login), "");
}

// What a user holds: nine SELECTs on 2008 (the keys and certificates among them), fewer where
// the server has no encryption objects, each narrowed to the grantee as a literal; one text the
// grammar reads, ordered by name. Before 2005 sysprotects; a login holds nothing here.
TEST_F(MsGrants, GranteePrivilegesAreOneUnionPerSecurableClass) {
  TSQLParse<TMSSQLGrammar> parse;
  const QString sql = Privileges(User);
  EXPECT_EQ(sql.count(u"WHERE"_s), 9) << sql.toStdString();
  EXPECT_EQ(sql.count(u"(u1.name = N'O''Brien')"_s), 9) << sql.toStdString();
  EXPECT_EQ(sql.count(u" UNION "_s), 8) << sql.toStdString();
  EXPECT_TRUE(sql.endsWith(u" ORDER BY name"_s)) << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"o.type + '_DBPR' AS object_type"_s)) << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"o.type IN ('G', 'R', 'A')"_s)) << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"p.major_id = o.certificate_id AND p.class = 25"_s)) << sql.toStdString();
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  // Azure before 12 has no keys or certificates.
  Version(11, 5);
  EXPECT_EQ(Privileges(User).count(u" UNION "_s), 6);
  EXPECT_TRUE(parse.Parse(Privileges(User)));
  Version(8);
  const QString old = Privileges(User);
  EXPECT_EQ(
      old,
      "SELECT u.name + '.' + o.name AS name, o.type AS object_type, u.name AS contname, o.name AS objname, "
      "p.action, p.protecttype, p.columns FROM sysprotects p  INNER JOIN sysusers u1 ON u1.uid = p.uid INNER "
      "JOIN sysobjects o ON o.id = p.id INNER JOIN sysusers u ON u.uid = o.uid WHERE (u1.name = N'O''Brien') "
      "ORDER BY name");
  EXPECT_TRUE(parse.Parse(old)) << old.toStdString();
  EXPECT_EQ(Privileges(Login), "");
}

// The process list: master..sysprocesses without SQL_HANDLE on 2000, sys.sysprocesses with it
// from 2005; every process, no filter.
TEST_F(MsGrants, ProcessesOfEveryVersion) {
  TSQLParse<TMSSQLGrammar> parse;
  for (int major : {8, 9, 12}) {
    Version(major);
    QString sql;
    TMetadataFilter filter;
    Qm()->BuildObjectListQuery(TMetaProcess::ClassRef(), Server.get(), Db, {}, 0, filter, sql);
    EXPECT_TRUE(
        sql.startsWith(u"SELECT SYSP.spid AS oid, cast(SYSP.spid as varchar) + ' ' + rtrim(SYSP.loginame) "
                       "AS name"_s))
        << sql.toStdString();
    EXPECT_EQ(sql.contains(u"SQL_HANDLE"_s), major >= 9) << sql.toStdString();
    EXPECT_TRUE(
        sql.endsWith(major >= 9 ? u"FROM sys.sysprocesses SYSP"_s : u"FROM master..sysprocesses SYSP"_s))
        << sql.toStdString();
    EXPECT_FALSE(sql.contains(u"WHERE"_s));
    EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  }
}

// Error logs need a server that has them; a log's lines need details and a whole number, which
// is written as a number; a backup's files name its device and position.
TEST_F(MsGrants, ErrorLogAndBackupFileStatements) {
  EXPECT_EQ(Qm()->GetErrorLogsQuery(Db), "");
  EXPECT_EQ(Qm()->GetErrorLogsQuery(Server.get()), "") << "no host answers for error logs";
  EXPECT_EQ(Qm()->GetErrorLogLinesQuery(u"3"_s, kMsDetailsFlag), "exec sp_readerrorlog 3");
  EXPECT_EQ(Qm()->GetErrorLogLinesQuery(u" 0 "_s, kMsDetailsFlag), "exec sp_readerrorlog 0");
  EXPECT_EQ(Qm()->GetErrorLogLinesQuery(u"3"_s, 0), "");
  for (const char* bad : {"1; DROP TABLE t", "-1", "", "1e3", "99999999999"})
    EXPECT_THROW(Qm()->GetErrorLogLinesQuery(QString::fromLatin1(bad), kMsDetailsFlag), Exception) << bad;
  EXPECT_EQ(Qm()->GetBackupFilesQuery(u"nightly]x"_s, QString(), QString(), 2),
            "RESTORE FILELISTONLY FROM [nightly]]x] WITH NOUNLOAD, FILE = 2");
  EXPECT_EQ(Qm()->GetBackupFilesQuery(QString(), u"disk"_s, u"C:\\it's.bak"_s, 1),
            "RESTORE FILELISTONLY FROM DISK = N'C:\\it''s.bak' WITH NOUNLOAD, FILE = 1");
  EXPECT_THROW(Qm()->GetBackupFilesQuery(QString(), u"url"_s, u"x"_s, 1), Exception);
  EXPECT_THROW(Qm()->GetBackupFilesQuery(u"nightly"_s, QString(), QString(), 0), Exception);
  // The statements classify as the procedure call and the RESTORE they are.
  TDBAMsSQLStatementParser statements;
  statements.Parse(Qm()->GetErrorLogLinesQuery(u"3"_s, kMsDetailsFlag) + u"\r\nGO\r\n"_s +
                   Qm()->GetBackupFilesQuery(u"nightly"_s, QString(), QString(), 2));
  ASSERT_EQ(statements.GetCount(), 2);
  QString first;
  statements.GetStatement(0)->GetOperation(first);
  EXPECT_EQ(first.toUpper(), "EXEC");
  // The classifier has no RESTORE yet: its first words, meanwhile.
  EXPECT_TRUE(Qm()->GetBackupFilesQuery(u"nightly"_s, QString(), QString(), 2)
                  .startsWith(u"RESTORE FILELISTONLY FROM [nightly] WITH NOUNLOAD"_s));
}

// The grants a user holds load onto the loaded objects their rows name by schema and name; a user
// without permissions gets an empty list, not an error.
TEST_F(MsGrants, GranteeGrantsLoadOntoTheLoadedObjects) {
  TRecordedServer recorded({sMsDefaultDriver});
  recorded.UseFixture(u"mssql/server.sql"_s);
  ScriptMsHostProbes(recorded);
  ScriptMsBanner(recorded, "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)", "10.50.4000.0",
                 "Enterprise Edition (64-bit)", 3);
  // fn_builtin_permissions('DATABASE'): permission_name nvarchar(60), type char(4); two of them.
  recorded.On(Qm()->GetAvailableDatabasePermissionsQuery())
      .Returns(QStringList{"name nvarchar(60)", "type char(4)"}, {{"SELECT", "SL  "}, {"UPDATE", "UP  "}});
  TConnectionOptions* options = Db->GetHost()->GetConnectionOptions();
  options->SetHost(u"db1"_s);
  options->SetDatabase(u"sales"_s);
  options->SetLogin(u"sa"_s);
  options->SetPassword(u"secret"_s);
  Db->GetHost()->Connect(true);
  TMetaObject* schema = Db->GetNameSpaces()->FindObject(u"dbo"_s);
  if (!schema) schema = Add(Db, Manager->ClassMethods()->GetNameSpaceClass(), u"dbo"_s);
  TMetaObject* orders = schema->FindMetaChild(u"orders"_s, Manager->ClassMethods()->GetTableClass());
  if (!orders) orders = Add(schema, Manager->ClassMethods()->GetTableClass(), u"orders"_s);
  TMetaObject* nobody = Add(Db, Manager->ClassMethods()->GetUserClass(Db->GetObjectClass()), u"nobody"_s);
  // What the union returns for a grantee: its permissions on the objects (class 1).
  const QString held =
      u"SELECT s.name AS contname, o.name AS objname, o.type AS object_type, p.type AS type, p.state AS "
      u"state FROM "
      "all_objects o JOIN schemas s ON s.schema_id = o.schema_id JOIN database_permissions p ON p.major_id = "
      "o.object_id AND p.class = 1 AND p.minor_id = 0 JOIN database_principals u1 ON u1.principal_id = "
      "p.grantee_principal_id WHERE u1.name = '%1' ORDER BY o.name"_s;
  recorded.On(Privileges(User)).ReturnsFixture(held.arg(u"O''Brien"_s));
  recorded.On(Privileges(nobody)).ReturnsFixture(held.arg(u"nobody"_s));
  TMetaObjectList* grants = User->GetGranteeGrants(Db);
  ASSERT_NE(grants, nullptr);
  User->LoadGranteeGrants(Db, grants);
  ASSERT_EQ(grants->GetCount(), 1);
  auto* grant = dynamic_cast<TMetaGrant*>(grants->GetItem(0));
  ASSERT_NE(grant, nullptr);
  EXPECT_EQ(grant->GetGrantObject(), orders);
  EXPECT_EQ(grant->GetGrantee(), User);
  EXPECT_NE(grant->GetPrivileges(), 0u);
  EXPECT_NE(grant->GetGrantOptions(), 0u) << "UPDATE was granted with the grant option";
  TMetaObjectList* none = nobody->GetGranteeGrants(Db);
  ASSERT_NE(none, nullptr);
  nobody->LoadGranteeGrants(Db, none);
  EXPECT_EQ(none->GetCount(), 0);
  Db->GetHost()->SetConnected(false);
}
