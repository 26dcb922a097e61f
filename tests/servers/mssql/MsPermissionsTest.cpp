// The statement and server permissions of MS SQL principals: the transitions between grant, grant
// with grant option, deny and nothing as the statements a save writes; the statement permissions
// of 2000 and 7.0; the server-scope script wrapped for master; the permission, role member and
// notification queries as golden texts the T-SQL grammar parses; and the entries loaded from a
// recorded server's permission rows.

#include "DBACoreClassManager.h"
#include "MetaPermissions.h"
#include "MetaServer.h"
#include "MsRecordedSupport.h"
#include "MsSQLClassManager.h"
#include "MsSQLDatabase.h"
#include "MsSQLDialect.h"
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

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A principal of the database holding one permission list of the class the test gives; its save
// keeps the script instead of running it.
class TMsTestPrincipal : public TMetaCommonUser {
  VG_OBJECT(TMsTestPrincipal, TMetaCommonUser)
 public:
  using TMetaCommonUser::TMetaCommonUser;
  // The list is created through its class reference with this principal as owner, and AddChildList
  // ties it into what the principal saves. The returned pointer stays owned by Permissions, so
  // call this once per principal: a second call would destroy the list that earlier callers still
  // point to.
  TMsPrincipalPermissions* Use(TVGObjectClass listClass) {
    Permissions.reset(static_cast<TMetaObjectList*>(listClass->Create(this)));
    AddChildList(Permissions.get());
    return static_cast<TMsPrincipalPermissions*>(Permissions.get());
  }
  // SaveChanges ends up here, so a test reads Script right after saving. The text is replaced on
  // each save and not appended: the 2000 test saves three times and expects just the latest
  // statement each time.
  void ApplyChanges() override { GetApplyScript(Script); }
  void GetDefinition(QString& text) override { text = "CREATE USER " + GetDisplayName(0) + "\r\nGO"; }
  TOwned<TMetaObjectList> Permissions;
  QString Script;
};

const TMsQueryManager::TClassMethods* Qm() {
  return GetMsQueryManager();
}

// Gives each test a database named sales and an empty list of test principals below it. This
// fixture opens no connection; the server version and edition are set by hand, and a test changes
// them through Version.
class MsPermissions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The class manager has to be current before the database is created from it. TearDown runs
    // the other way round and clears it last, once the objects are gone.
    SetCurrentClassManager(Manager.get());
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TMsDataBase*>(Owned.get());
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use Db
    // without checking it.
    ASSERT_NE(Db, nullptr);
    Db->SetObjectName(QStringLiteral("sales"));
    Version(10);
    Principals = MakeOwned<TMetaObjectList>(Db);
    // AddNew creates items of this class, which the unchecked cast in Principal relies on.
    Principals->SetItemClass(TMsTestPrincipal::ClassRef());
  }
  void TearDown() override {
    // The principals are children of the database and go before it.
    Principals.reset();
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }
  // Each call sets both values, so leaving out the edition puts it back to 3. Code that depends on
  // the version sees the change at its next call, which is how one test can compare two versions.
  void Version(int major, int engineEdition = 3) {
    Db->GetHost()->SetServerVersion(PackServerVersion(major, 0, 0, 0));
    Db->SetEngineEdition(engineEdition);
  }
  // With isNew false, the default, the principal counts as existing on the server, so a save
  // writes the differences from the stored state. With isNew true it stands for one that is still
  // to be created.
  TMsTestPrincipal* Principal(const QString& name, bool isNew = false) {
    auto* principal = static_cast<TMsTestPrincipal*>(static_cast<TVGObject*>(Principals->AddNew()));
    principal->SetObjectName(name);
    principal->SetNew(isNew);
    return principal;
  }
  // An entry of a 2005 list in a state at its last refresh: nothing pending.
  static TMsSQL2005Permission* Entry2005(TMsPrincipalPermissions* list, const QString& keyword) {
    // The cast gives null if the list makes entries of another class, such as those of 2000. It is
    // checked with EXPECT_NE because gtest's ASSERT macros work only in functions returning void.
    auto* entry =
        dynamic_cast<TMsSQL2005Permission*>(list->AddPermission(MsPermissionCaption(keyword), keyword));
    EXPECT_NE(entry, nullptr);
    return entry;
  }

  // Declared first, so it is destroyed after the other members: the objects created with its help
  // never outlive it.
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TMsClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  // The same object as Owned, cast once to its real class. It owns nothing and is dead after Owned
  // is reset.
  TMsDataBase* Db = nullptr;
  TOwned<TMetaObjectList> Principals;
};

// Left unscoped so that a value converts to a number for the failure text: "2 -> 1" there means
// from GrantWithOption to Grant.
enum TState { None, Grant, GrantWithOption, Deny };

// Brings an entry into a state from any other one, leaning on the setters to clear what cannot
// coexist. GrantWithOption and Deny therefore need a single call each, and the test below checks
// that the grant option is gone after a deny.
void SetState(TMsSQL2005Permission* entry, TState state) {
  switch (state) {
    case None:
      entry->SetDenied(false);
      entry->SetGranted(false);
      break;
    case Grant:
      entry->SetGranted(true);
      // Granting alone would keep a grant option the entry already has, so the step from
      // GrantWithOption to Grant needs it switched off explicitly.
      entry->SetWithGrantOption(false);
      break;
    case GrantWithOption:
      entry->SetWithGrantOption(true);
      break;
    case Deny:
      entry->SetDenied(true);
      break;
  }
}

}  // namespace

// Every transition of one 2005 entry of a principal being saved, and the flags it leaves: one
// statement each, ended by GO; a deny or revoke of a permission held with grant option cascades.
TEST_F(MsPermissions, TransitionsOfA2005EntryBecomeTheirStatements) {
  // CASCADE appears exactly in the three rows that start from GrantWithOption, as SQL Server
  // refuses to deny or revoke a grantable permission without it. The apostrophe forces brackets
  // around the name but is not doubled inside them. The last row sets the same state again and
  // must write nothing.
  const struct {
    TState Old;
    TState New;
    const char* Statement;
  } rows[] = {
      {None, Grant, "GRANT CREATE TABLE TO [O'Brien]"},
      {None, GrantWithOption, "GRANT CREATE TABLE TO [O'Brien] WITH GRANT OPTION"},
      {None, Deny, "DENY CREATE TABLE TO [O'Brien]"},
      {Grant, None, "REVOKE CREATE TABLE FROM [O'Brien]"},
      {GrantWithOption, None, "REVOKE CREATE TABLE FROM [O'Brien] CASCADE"},
      {GrantWithOption, Grant, "REVOKE GRANT OPTION FOR CREATE TABLE FROM [O'Brien] CASCADE"},
      {Grant, GrantWithOption, "GRANT CREATE TABLE TO [O'Brien] WITH GRANT OPTION"},
      {GrantWithOption, Deny, "DENY CREATE TABLE TO [O'Brien] CASCADE"},
      {Grant, Deny, "DENY CREATE TABLE TO [O'Brien]"},
      {Deny, Grant, "GRANT CREATE TABLE TO [O'Brien]"},
      {Deny, None, "REVOKE CREATE TABLE FROM [O'Brien]"},
      {Grant, Grant, ""},
  };
  for (const auto& row : rows) {
    const std::string where = std::to_string(row.Old) + " -> " + std::to_string(row.New);
    // A fresh principal for each row, so no state or script carries over from the row before.
    TMsTestPrincipal* principal = Principal(QStringLiteral("O'Brien"));
    TMsPrincipalPermissions* list = principal->Use(TMsSQL2005DatabasePermissions::ClassRef());
    TMsSQL2005Permission* entry = Entry2005(list, QStringLiteral("CREATE TABLE"));
    SetState(entry, row.Old);
    // These three calls turn the old state into the one last read from the server. For
    // GrantWithOption to Grant the stored state then has the option and the current one lacks it,
    // which gives REVOKE GRANT OPTION FOR. Without them the old state would itself be a pending
    // change.
    entry->ClearChanges();
    principal->ClearChanges();
    entry->StoreOriginalState();
    SetState(entry, row.New);
    // The invariants: never granted and denied at once; the grant option only while granted.
    EXPECT_EQ(entry->IsDenied(), row.New == Deny) << where;
    EXPECT_EQ(entry->IsWithGrantOption(), row.New == GrantWithOption) << where;
    EXPECT_EQ(entry->IsGranted(), row.New != None) << where;
    principal->SaveChanges(false);
    // The row with an empty statement expects an empty script, without even a GO line.
    EXPECT_EQ(principal->Script, QString::fromUtf8(row.Statement) + (*row.Statement ? "\r\nGO" : ""))
        << where;
  }
}

// A new principal scripts its granted and denied entries only, without suffixes it cannot need.
TEST_F(MsPermissions, ANewPrincipalScriptsOnlyWhatItHolds) {
  // The bracket in the name tests the quoting: a]b has to come out as [a]]b], with the closing
  // bracket doubled.
  TMsTestPrincipal* principal = Principal(QStringLiteral("a]b"), true);
  TMsPrincipalPermissions* list = principal->Use(TMsSQL2005DatabasePermissions::ClassRef());
  Entry2005(list, QStringLiteral("CREATE VIEW"));
  Entry2005(list, QStringLiteral("BACKUP LOG"))->SetDenied(true);
  Entry2005(list, QStringLiteral("CONNECT"));
  Entry2005(list, QStringLiteral("CREATE TABLE"))->SetWithGrantOption(true);
  QString text;
  // The statements follow the order in which the entries were added, each with its own GO and a
  // blank line between them. CREATE VIEW and CONNECT hold no state and leave no trace, not even an
  // extra blank line.
  list->GetDefinitionScript(text);
  EXPECT_EQ(text,
            "DENY BACKUP LOG TO [a]]b]\r\nGO\r\n\r\nGRANT CREATE TABLE TO [a]]b] WITH GRANT OPTION\r\nGO");
}

// 2000 knows nine statement permissions by action code (7.0 eight: no CREATE FUNCTION), granted or
// denied without grant option.
TEST_F(MsPermissions, StatementPermissionsOf2000And70) {
  // Set before the list is filled, because the version decides which permissions FillPermissions
  // adds.
  Version(8);
  TMsTestPrincipal* principal = Principal(QStringLiteral("ann"));
  TMsPrincipalPermissions* list = principal->Use(TMsSQL2000DatabasePermissions::ClassRef());
  list->FillPermissions();
  QStringList keywords;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* entry = dynamic_cast<TMsSQL2000Permission*>(list->GetPermission(i));
    ASSERT_NE(entry, nullptr);
    // The action code doubles as the object id. The permission query returns p.action AS oid, so a
    // row read from sysprotects can be matched to its entry by that id.
    EXPECT_EQ(entry->GetOID(), entry->GetActionCode());
    keywords << entry->GetName() + u'=' + QString::number(entry->GetActionCode());
  }
  // This is the fill order, which is not alphabetical: the BACKUP permissions come after the
  // CREATE ones. Loaded lists keep it too, as the test with the recorded 2000 server shows.
  EXPECT_EQ(keywords, (QStringList{"CREATE DATABASE=203", "CREATE DEFAULT=233", "CREATE FUNCTION=178",
                                   "CREATE PROCEDURE=222", "CREATE RULE=236", "CREATE TABLE=198",
                                   "CREATE VIEW=207", "BACKUP DATABASE=228", "BACKUP LOG=235"}));
  EXPECT_EQ(list->GetPermission(1)->GetFullName(0, false), "Create Default");

  // Entries are found by the server's keyword and not by the caption shown to the user, such as
  // Create Table.
  auto* table = dynamic_cast<TMsPermission*>(list->FindObject(QStringLiteral("CREATE TABLE")));
  ASSERT_NE(table, nullptr);
  // Three saves of one entry in a row, where each must start from the state the last one wrote. If
  // the state at the start stayed the base, the final return to nothing would look unchanged and
  // the REVOKE would be missing.
  table->SetDenied(true);
  principal->SaveChanges(false);
  EXPECT_EQ(principal->Script, "DENY CREATE TABLE TO ann\r\nGO");
  // Granting is enough to lift the deny; no separate SetDenied(false) is needed.
  table->SetGranted(true);
  EXPECT_FALSE(table->IsDenied());
  principal->SaveChanges(false);
  EXPECT_EQ(principal->Script, "GRANT CREATE TABLE TO ann\r\nGO");
  table->SetGranted(false);
  principal->SaveChanges(false);
  EXPECT_EQ(principal->Script, "REVOKE CREATE TABLE FROM ann\r\nGO");

  Version(7);
  // A new principal and list, since the first list was filled for version 8 and still holds CREATE
  // FUNCTION.
  TMsPrincipalPermissions* old =
      Principal(QStringLiteral("bob"))->Use(TMsSQL2000DatabasePermissions::ClassRef());
  old->FillPermissions();
  EXPECT_EQ(old->GetCount(), 8);
  EXPECT_EQ(old->FindObject(QStringLiteral("CREATE FUNCTION")), nullptr);
}

// Server permissions run in master: the statements between USE master and USE [database], after a
// comment; a list with nothing to run scripts nothing at all.
TEST_F(MsPermissions, ServerScopeScriptsRunInMaster) {
  TMsTestPrincipal* login = Principal(QStringLiteral("O'Brien"));
  TMsPrincipalPermissions* list = login->Use(TMsSQL2005ServerPermissions::ClassRef());
  TMsSQL2005Permission* shutdown = Entry2005(list, QStringLiteral("SHUTDOWN"));
  Entry2005(list, QStringLiteral("VIEW SERVER STATE"));
  // The text starts out filled to prove that the call empties it and does not merely leave it
  // untouched. An entry without a state must not bring out the USE lines on their own.
  QString text = u"stale"_s;
  list->GetApplyScript(text);
  EXPECT_EQ(text, "");
  list->GetJoinedDefinitions(QStringLiteral("\r\n\r\n"), false, text);
  EXPECT_EQ(text, "");

  // From here on the deny is the one pending change, so the expected script holds a single
  // permission statement.
  login->ClearChanges();
  shutdown->SetDenied(true);
  login->SaveChanges(false);
  EXPECT_EQ(login->Script,
            "/* Permissions at the server scope require master database */\r\nUSE master\r\nGO\r\n\r\n"
            "DENY SHUTDOWN TO [O'Brien]\r\nGO\r\n\r\nUSE [sales]\r\nGO");
  // Three statements at their GO lines: the switch to master, the permission, the switch back.
  TDBAMsSQLStatementParser parser;
  parser.Parse(login->Script);
  // Fatal, because the lines below take statement 1 by its index.
  ASSERT_EQ(parser.GetCount(), 3);
  QStringList operations;
  for (int i = 0; i < parser.GetCount(); ++i) {
    parser.GetStatement(i)->GetOperation(text);
    operations << text;
  }
  EXPECT_EQ(operations.first(), "Use");
  EXPECT_EQ(operations.last(), "Use");
  // The middle statement is checked by its text, so that the permission itself is seen to stand
  // between the two switches. Trimming allows for line breaks the parser leaves around it.
  text = parser.GetStatement(1)->GetText();
  EXPECT_TRUE(text.trimmed().startsWith(u"DENY SHUTDOWN")) << text.toStdString();
}

TEST_F(MsPermissions, CaptionsOfTheServersKeywords) {
  EXPECT_EQ(MsPermissionCaption(QStringLiteral("ALTER ANY LOGIN")), "Alter Any Login");
  EXPECT_EQ(MsPermissionCaption(QStringLiteral("CONNECT")), "Connect");
  // Both spaces must survive: the caption changes the case of letters and nothing else, so
  // splitting the keyword into words and joining them with one space would fail here.
  EXPECT_EQ(MsPermissionCaption(QStringLiteral("VIEW ANY  DEFINITION")), "View Any  Definition");
}

// The list classes a principal gets by version and scope.
TEST_F(MsPermissions, ListClassesByVersionAndScope) {
  TVGObjectClass list, item;
  TMsTestPrincipal* user = Principal(QStringLiteral("ann"));
  // The principal sits below a database, which selects the database-scope classes. The same
  // principal gets the classes of 2000 after Version(8), so the choice is made at each call and
  // not kept.
  MsPermissionListClasses(user, list, item);
  EXPECT_EQ(list, TMsSQL2005DatabasePermissions::ClassRef());
  EXPECT_EQ(item, TMsSQL2005DatabasePermission::ClassRef());
  Version(8);
  MsPermissionListClasses(user, list, item);
  EXPECT_EQ(list, TMsSQL2000DatabasePermissions::ClassRef());
  EXPECT_EQ(item, TMsSQL2000Permission::ClassRef());
}

// ---------------------------------------------------------------------------------------------------
// Queries

TEST_F(MsPermissions, PermissionQueriesReadAsTheirGoldenTexts) {
  TMsTestPrincipal* principal = Principal(QStringLiteral("O'Brien"));
  // The id goes into the WHERE clause as a bare number, and the name of the principal does not
  // appear in these queries.
  principal->SetOID(5);
  QString sql;
  Qm()->GetSQL2000PermissionsQuery(principal, Db, sql);
  // Simplified turns line breaks and runs of spaces into single spaces, so the golden texts fix
  // the wording of a query but not its layout.
  EXPECT_EQ(sql.simplified(),
            "SELECT p.uid AS contoid, p.action AS oid, user_name(p.grantor) AS grantor, p.protecttype AS "
            "granttype FROM sysprotects p WHERE (p.uid = 5) AND (p.id = 0) ORDER BY p.uid");
  Qm()->GetDatabasePermissionsQuery(principal, Db, sql);
  EXPECT_EQ(sql.simplified(),
            "SELECT p.grantee_principal_id AS contoid, p.permission_name AS name, p.state, "
            "user_name(p.grantor_principal_id) AS grantor FROM sys.database_permissions p WHERE "
            "(p.grantee_principal_id = 5) AND (p.class = 0) ORDER BY p.grantee_principal_id");
  // Unlike the database query this one has no grantor column, which is why loaded server
  // permissions show an empty grantor.
  Qm()->GetServerPermissionsQuery(principal, Db, sql);
  EXPECT_EQ(sql.simplified(),
            "SELECT p.grantee_principal_id AS contoid, p.permission_name AS name, p.state FROM "
            "sys.server_permissions p WHERE (p.grantee_principal_id = 5) AND (p.class = 100) ORDER BY "
            "p.grantee_principal_id");
  // Sorted by name on the server, and the lists keep that order, so tests can address entries by
  // their position.
  EXPECT_EQ(Qm()->GetAvailableServerPermissionsQuery().simplified(),
            "SELECT p.permission_name AS name, p.type FROM sys.fn_builtin_permissions('SERVER') p ORDER BY "
            "p.permission_name");
  EXPECT_EQ(Qm()->GetAvailableDatabasePermissionsQuery().simplified(),
            "SELECT p.permission_name AS name, p.type FROM sys.fn_builtin_permissions('DATABASE') p ORDER BY "
            "p.permission_name");
  // Only principals have permissions.
  for (auto query : {&TMsQueryManager::TClassMethods::GetSQL2000PermissionsQuery,
                     &TMsQueryManager::TClassMethods::GetDatabasePermissionsQuery,
                     &TMsQueryManager::TClassMethods::GetServerPermissionsQuery}) {
    // Filled beforehand, so the check fails if a query method returns early without clearing its
    // output. The database is passed where a principal belongs.
    sql = u"stale"_s;
    (Qm()->*query)(Db, Db, sql);
    EXPECT_TRUE(sql.isEmpty());
  }
}

TEST_F(MsPermissions, RoleMemberAndNotificationQueries) {
  QString sql;
  Qm()->GetDatabaseRoleMembersQuery(Db, sql);
  EXPECT_EQ(
      sql.simplified(),
      "SELECT ROLES.[name] AS DbRole, MEMBERS.[name] AS MemberName, MEMBERS.sid AS MemberSid FROM "
      "sys.database_role_members ROLE_MEMBERS INNER JOIN sys.database_principals ROLES ON "
      "(ROLES.principal_id = ROLE_MEMBERS.role_principal_id) INNER JOIN sys.database_principals MEMBERS "
      "ON (MEMBERS.principal_id = ROLE_MEMBERS.member_principal_id)");
  QString server;
  Qm()->GetServerRoleMembersQuery(Db, server);
  // Compared without simplifying, so here the line breaks and the indentation are part of what is
  // tested.
  EXPECT_TRUE(server.startsWith(u"SELECT\r\n  r.name as [ServerRole],\r\n  p.name AS [MemberName]\r\nFROM"));
  EXPECT_TRUE(server.contains(u"sys.server_role_members m ON r.principal_id = m.role_principal_id"));
  TSQLParse<TMSSQLGrammar> parse;
  // The raw text is parsed, not the simplified one, and this has to happen before the calls for
  // version 8 overwrite sql.
  EXPECT_TRUE(parse.Parse(sql)) << sql.toStdString();
  EXPECT_TRUE(parse.Parse(server)) << server.toStdString();
  // Before 2005 there are no sys catalog views to select from, so the system procedures take their
  // place.
  Version(8);
  Qm()->GetDatabaseRoleMembersQuery(Db, sql);
  EXPECT_EQ(sql, "EXEC sp_helprolemember");
  Qm()->GetServerRoleMembersQuery(Db, sql);
  EXPECT_EQ(sql, "EXEC sp_helpsrvrolemember");
  // A database is required, and a null one raises instead of giving a query.
  EXPECT_THROW(Qm()->GetDatabaseRoleMembersQuery(nullptr, sql), EAssertionFailed);
  EXPECT_THROW(Qm()->GetServerRoleMembersQuery(nullptr, sql), EAssertionFailed);

  // An operator lists its alerts, an alert its operators; names are literals with quotes doubled.
  EXPECT_EQ(Qm()->GetOperatorJobsQuery(QStringLiteral("O'Brien")),
            "EXEC msdb..sp_help_operator_jobs @operator_name = N'O''Brien'");
  // The flag tells whose name is passed: true means an operator's, so its alerts are asked for,
  // and false means an alert's, so its operators are asked for.
  EXPECT_EQ(Qm()->GetAlertOperatorNotificationsQuery(QStringLiteral("O'Brien"), true),
            "EXEC msdb..sp_help_notification @object_type = N'ALERTS', @name = N'O''Brien', @enum_type = "
            "N'ALL', @notification_method = 7");
  EXPECT_TRUE(Qm()->GetAlertOperatorNotificationsQuery(QStringLiteral("disk full"), false)
                  .contains(u"@object_type = N'OPERATORS', @name = N'disk full'"));
  EXPECT_TRUE(parse.Parse(Qm()->GetAvailableServerPermissionsQuery()));
  // The procedure calls are one EXEC statement each, the name one literal.
  TDBAMsSQLStatementParser statements;
  // The name mixes a bracket with a quote. Inside a string literal only the quote is doubled,
  // giving N'a]b''c', and any slip would end the literal early and change how the text splits into
  // statements.
  statements.Parse(Qm()->GetOperatorJobsQuery(QStringLiteral("a]b'c")) + u"\r\nGO\r\n"_s +
                   Qm()->GetAlertOperatorNotificationsQuery(QStringLiteral("a]b'c"), false));
  ASSERT_EQ(statements.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    QString operation;
    statements.GetStatement(i)->GetOperation(operation);
    EXPECT_EQ(operation.toUpper(), "EXEC") << i;
  }
}

// ---------------------------------------------------------------------------------------------------
// Loading from a recorded server

namespace {

// SetUp passes the same version number separately to ScriptMsBanner, so change the two together.
const char* const kBanner2008 = "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64)";

// Adds a recorded server to the base fixture: statements sent over the connection get scripted
// replies, many of them selected from the tables of the fixture file. On takes the exact text of a
// statement, OnMatch a regular expression.
class MsPermissionRows : public MsPermissions {
 protected:
  void SetUp() override {
    Server = std::make_unique<TRecordedServer>(QStringList{sMsDefaultDriver});
    Server->UseFixture(QStringLiteral("mssql/principals.sql"));
    // The replies to the probes and the banner have to be in place before Connect below, which
    // asks for them.
    ScriptMsHostProbes(*Server);
    ScriptMsBanner(*Server, kBanner2008, "10.50.4000.0", "Enterprise Edition (64-bit)", 3);
    MsPermissions::SetUp();
    // The database belongs to its server object, as the server's logins see it.
    MsServer = MakeOwned<TMsServer>();
    // Sets the parent only. Owned still owns the database, so TearDown releases it before the
    // server object.
    Db->SetParent(MsServer.get());
    TConnectionOptions* options = Db->GetHost()->GetConnectionOptions();
    options->SetHost(QStringLiteral("db1"));
    options->SetDatabase(QStringLiteral("sales"));
    options->SetLogin(QStringLiteral("sa"));
    options->SetPassword(QStringLiteral("secret"));
    Db->GetHost()->Connect(true);
    // The key is the text the query builder itself produces, so the reply follows any change to
    // that query. The rows come from a plain table, as the fixture has no sys functions.
    Server->On(Qm()->GetAvailableDatabasePermissionsQuery())
        .ReturnsFixture(QStringLiteral("SELECT permission_name AS name, type FROM builtin_permissions WHERE "
                                       "class_desc = 'DATABASE' ORDER BY permission_name"));
  }
  void TearDown() override {
    Principals.reset();
    Owned.reset();
    MsServer.reset();
    // The base class resets the same pointers again, which does nothing by then, and clears the
    // class manager. The recorded server goes last, since the objects released above were
    // connected to it.
    MsPermissions::TearDown();
    Server.reset();
  }
  // Counts over all statements sent since the server was created, connecting included, so use a
  // fragment that appears only in the query you mean.
  int Sent(const QString& fragment) {
    int count = 0;
    for (const QString& statement : Server->Statements()) count += statement.contains(fragment) ? 1 : 0;
    return count;
  }
  // Sums up a list in its own order as name=state/grantor and leaves out entries without a state.
  // A whole loaded list can then be compared as one string.
  static QString States(TMsPrincipalPermissions* list) {
    QStringList states;
    for (int i = 0; i < list->GetCount(); ++i) {
      TMsPermission* entry = list->GetMsPermission(i);
      // Null for the entries of 2000, which have no grant option and so can never read as grant+.
      auto* e2005 = dynamic_cast<TMsSQL2005Permission*>(entry);
      // The first test that holds names the state. The grant option is tested before the plain
      // grant, because an entry that has it is granted as well and would otherwise read as grant.
      const QString state = entry->IsDenied()                     ? u"deny"_s
                            : e2005 && e2005->IsWithGrantOption() ? u"grant+"_s
                            : entry->IsGranted()                  ? u"grant"_s
                                                                  : QString();
      if (!state.isEmpty()) states << entry->GetName() + u'=' + state + u'/' + entry->GetGrantor();
    }
    return states.join(u", ");
  }

  std::unique_ptr<TRecordedServer> Server;
  TOwned<TMsServer> MsServer;
};

}  // namespace

// The database's permissions are read once from the server and copied into each principal's list;
// the principal's rows mark their entries (state W: with grant option, D: denied), object
// permissions stay out, and nothing counts as changed afterwards.
TEST_F(MsPermissionRows, DatabasePermissionsOfAUserLoadFromItsRows) {
  // The pattern demands the class condition along with the id, so a query that also fetched object
  // permissions would get no reply from here.
  Server
      ->OnMatch(QStringLiteral(".*FROM sys\\.database_permissions p.*\\(p\\.grantee_principal_id = 5\\) AND "
                               "\\(p\\.class = 0\\).*"))
      .ReturnsFixture(QStringLiteral(
          "SELECT p.grantee_principal_id AS contoid, p.permission_name AS name, p.state, u.name AS grantor "
          "FROM database_permissions p JOIN database_principals u ON u.principal_id = p.grantor_principal_id "
          "WHERE p.grantee_principal_id = 5 AND p.class = 0 ORDER BY p.grantee_principal_id"));
  TMsTestPrincipal* user = Principal(QStringLiteral("O'Brien"));
  user->SetOID(5);
  TMsPrincipalPermissions* list = user->Use(TMsSQL2005DatabasePermissions::ClassRef());
  list->Refresh(rfList, TMetadataFilter());
  // All six permissions the server lists are there, though the user has rows for just three of
  // them; the rest stay as entries without a state.
  EXPECT_EQ(list->GetCount(), 6);
  EXPECT_EQ(list->GetPermission(0)->GetFullName(0, false), "Alter Any User");
  EXPECT_EQ(dynamic_cast<TMsSQL2005Permission*>(list->GetPermission(0))->GetPermissionType(), "ALUS");
  EXPECT_EQ(States(list), "BACKUP LOG=deny/dbo, CONNECT=grant/dbo, CREATE TABLE=grant+/dbo");
  // A mark taken from a row must become the stored state too, or the next save would write every
  // loaded permission again.
  for (int i = 0; i < list->GetCount(); ++i) EXPECT_FALSE(list->GetMsPermission(i)->IsGrantChanged()) << i;

  // A second principal copies the list without asking the server again.
  TMsTestPrincipal* other = Principal(QStringLiteral("bob"));
  other->SetOID(99);
  // This principal has no rows of its own, so the column list comes with an empty set of rows.
  Server->OnMatch(QStringLiteral(".*grantee_principal_id = 99.*"))
      .Returns(QStringList{"contoid int", "name nvarchar(128)", "state char(1)", "grantor sysname"}, {});
  other->Use(TMsSQL2005DatabasePermissions::ClassRef())->Refresh(rfList, TMetadataFilter());
  // Still one after two refreshes: the second list was filled from what the database already
  // holds.
  EXPECT_EQ(Sent(u"fn_builtin_permissions"_s), 1);

  // Taking the grant option back from the loaded entry.
  auto* create = dynamic_cast<TMsSQL2005Permission*>(list->FindObject(QStringLiteral("CREATE TABLE")));
  ASSERT_NE(create, nullptr);
  // The loaded row supplies the old state here, where the transition test sets it by hand.
  create->SetWithGrantOption(false);
  user->SaveChanges(false);
  EXPECT_EQ(user->Script, "REVOKE GRANT OPTION FOR CREATE TABLE FROM [O'Brien] CASCADE\r\nGO");
}

// A login's server permissions: the server's list read once through the server object, the login's
// rows marking their entries; a deny of what was held with grant option cascades, in master.
TEST_F(MsPermissionRows, ServerPermissionsOfALoginLoadThroughTheServer) {
  Server->On(Qm()->GetAvailableServerPermissionsQuery())
      .ReturnsFixture(QStringLiteral("SELECT permission_name AS name, type FROM builtin_permissions WHERE "
                                     "class_desc = 'SERVER' ORDER BY permission_name"));
  Server->OnMatch(QStringLiteral(".*FROM sys\\.server_permissions p.*\\(p\\.grantee_principal_id = 259\\).*"))
      .ReturnsFixture(
          QStringLiteral("SELECT grantee_principal_id AS contoid, permission_name AS name, state FROM "
                         "server_permissions WHERE grantee_principal_id = 259 AND class = 100"));
  TMsServer* server = MsServer.get();
  // These logins are children of the server object and not of the database, so the fixture's
  // Principal cannot be used and the same steps are repeated here.
  TOwned<TMetaObjectList> logins = MakeOwned<TMetaObjectList>(server);
  logins->SetItemClass(TMsTestPrincipal::ClassRef());
  auto* login = static_cast<TMsTestPrincipal*>(static_cast<TVGObject*>(logins->AddNew()));
  login->SetObjectName(QStringLiteral("O'Brien"));
  login->SetNew(false);
  login->SetOID(259);
  TMsPrincipalPermissions* list = login->Use(TMsSQL2005ServerPermissions::ClassRef());
  list->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(list->GetCount(), 5);
  // Nothing follows the slash because the server query returns no grantor.
  EXPECT_EQ(States(list), "CONNECT SQL=grant/, SHUTDOWN=deny/, VIEW SERVER STATE=grant+/");
  EXPECT_EQ(server->GetAvailableServerPermissions()->GetCount(), 5);

  auto* state = dynamic_cast<TMsSQL2005Permission*>(list->FindObject(QStringLiteral("VIEW SERVER STATE")));
  ASSERT_NE(state, nullptr);
  state->SetDenied(true);
  login->SaveChanges(false);
  // The closing USE names sales although the login hangs below the server and not below the
  // database. Converting to std::string makes gtest print the script readably when the check
  // fails.
  EXPECT_EQ(login->Script.toStdString(),
            "/* Permissions at the server scope require master database */\r\nUSE master\r\nGO\r\n\r\n"
            "DENY VIEW SERVER STATE TO [O'Brien] CASCADE\r\nGO\r\n\r\nUSE [sales]\r\nGO");
  logins.reset();
}

// A row naming a permission the server's list lacks raises, naming it and the principal, instead
// of losing it from the grid and from the next save.
TEST_F(MsPermissionRows, AnUnknownPermissionRaises) {
  // The bracket after the 6 keeps longer ids such as 60 from matching.
  Server->OnMatch(QStringLiteral(".*sys\\.database_permissions p.*grantee_principal_id = 6\\).*"))
      .ReturnsFixture(QStringLiteral("SELECT p.grantee_principal_id AS contoid, p.permission_name AS name, "
                                     "p.state, u.name AS grantor FROM "
                                     "database_permissions p JOIN database_principals u ON u.principal_id = "
                                     "p.grantor_principal_id WHERE "
                                     "p.grantee_principal_id = 6 AND p.class = 0"));
  TMsTestPrincipal* role = Principal(QStringLiteral("reporting"));
  role->SetOID(6);
  TMsPrincipalPermissions* list = role->Use(TMsSQL2005DatabasePermissions::ClassRef());
  try {
    // Loaded directly and caught by hand, because EXPECT_THROW would not let the message be
    // checked.
    list->LoadGrants();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The permission \"ALTER LEDGER\" of \"reporting\" is not one this server lists.");
  }
}

// 2000: the statement permissions by action code; protect type 206 denies; an action code that is
// none of the nine raises.
TEST_F(MsPermissionRows, StatementPermissionsOf2000LoadByActionCode) {
  Version(8);
  // Both ids are prepared with one pattern: the rows of 5 hold known action codes, while those of
  // 7 include the one that must raise.
  for (const char* uid : {"5", "7"})
    Server->OnMatch(QStringLiteral(".*FROM sysprotects p.*p\\.uid = %1\\).*").arg(QLatin1String(uid)))
        .ReturnsFixture(
            QStringLiteral("SELECT p.uid AS contoid, p.action AS oid, u.name AS grantor, p.protecttype AS "
                           "granttype FROM sysprotects p LEFT JOIN sysusers u ON u.uid = p.grantor WHERE "
                           "p.uid = %1 AND p.id = 0 ORDER BY p.uid")
                .arg(QLatin1String(uid)));
  TMsTestPrincipal* user = Principal(QStringLiteral("O'Brien"));
  user->SetOID(5);
  TMsPrincipalPermissions* list = user->Use(TMsSQL2000DatabasePermissions::ClassRef());
  list->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(list->GetCount(), 9);
  // CREATE TABLE comes before BACKUP LOG as in the fill order of the list, whatever the order of
  // the rows.
  EXPECT_EQ(States(list), "CREATE TABLE=grant/dbo, BACKUP LOG=deny/dbo");

  TMsTestPrincipal* other = Principal(QStringLiteral("carl"));
  other->SetOID(7);
  EXPECT_THROW(other->Use(TMsSQL2000DatabasePermissions::ClassRef())->LoadGrants(), Exception);
}

// An Azure SQL Database before version 12 has no permission list and is not asked for one.
TEST_F(MsPermissionRows, AzureBefore12HasNoPermissions) {
  Version(11, 5);
  TMsTestPrincipal* user = Principal(QStringLiteral("O'Brien"));
  user->SetOID(5);
  // An empty reply is ready in case the rows are asked for, so the test depends only on the list
  // of available permissions not being requested.
  Server->OnMatch(QStringLiteral(".*sys\\.database_permissions.*"))
      .Returns(QStringList{"contoid int", "name nvarchar(128)", "state char(1)", "grantor sysname"}, {});
  TMsPrincipalPermissions* list = user->Use(TMsSQL2005DatabasePermissions::ClassRef());
  list->LoadGrants();
  EXPECT_EQ(list->GetCount(), 0);
  // An empty list alone would not prove the point, since a query could also have returned nothing;
  // the count shows that it was never sent.
  EXPECT_EQ(Sent(u"fn_builtin_permissions"_s), 0);
}
