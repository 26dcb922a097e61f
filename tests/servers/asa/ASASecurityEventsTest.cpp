// SQL Anywhere users, groups, memberships, authorities and login mappings; remote servers, external
// logins and proxy tables; events and their schedules. Rows are read from a real SQLite result
// named as the module's queries name their columns, with the values the catalog keeps (SYS.SYSUSER
// with is_group counted from SYSUSERAUTHORITY, SYS.SYSLOGINMAP, SYS.SYSSERVER, SYS.SYSEXTERNLOGIN,
// SYS.SYSPROXYTAB, SYS.SYSEVENT, SYS.SYSSCHEDULE). Each script is split at GO and classified by the
// module's own statement parser.

#include "ASAEvents.h"
#include "ASAFixture.h"
#include "ASARemoteServers.h"
#include "ASAUsers.h"
#include "DBACoreHost.h"
#include "MetaProcedures.h"
#include "ModifyList.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

class ASASecurityEventsTest : public ASAFixture {
 public:
  void SetUp() override {
    ASAFixture::SetUp();
    MakeDatabase();
    Database->CreateDatabaseLists();
    Database->CreateChildLists();
  }
  template <typename T>
  T* Add(TMetaObjectList* list, const QString& name, bool onServer = true) {
    auto* object = dynamic_cast<T*>(list->AddNew());
    EXPECT_NE(object, nullptr);
    object->SetObjectName(name);
    if (onServer) object->SetNew(false);
    return object;
  }
  // The object loaded from one row (flags 1: a full load), its changes then cleared.
  template <typename T>
  T* Loaded(T* object, const QString& selectList) {
    TOwned<TEngQuery> row = Rows.Row(selectList);
    object->LoadFromQuery(row.get(), 1);
    object->ClearChanges();
    return object;
  }
  static QString Definition(TMetaObject* object) {
    QString text;
    object->GetDefinition(text);
    return text;
  }
  static QString Alter(TMetaObject* object) {
    QString text;
    object->GetAlterScript(text);
    return text;
  }
  static QString Drop(TMetaObject* object) {
    QString text;
    object->GetDropScript(text, false);
    return text;
  }
  TASAUser* User(const QString& name, const QString& isGroup) {
    return Loaded(Add<TASAUser>(Database->GetUsers(), name),
                  QStringLiteral("'%1' AS name, 7 AS oid, %2 AS is_group")
                      .arg(QString(name).replace(u'\'', QStringLiteral("''")), isGroup));
  }
  TSQLiteRows Rows;
};

// The save of an object under way, as the framework marks it while it builds the save's script.
class TSavingUser : public TASAUser {
 public:
  using TASAUser::TASAUser;
  void SetSaving(bool on) { on ? IncludeState(osSaving) : ExcludeState(osSaving); }
};

class TSavingRemoteLogin : public TASARemoteLogin {
 public:
  using TASARemoteLogin::TASARemoteLogin;
  void SetSaving(bool on) { on ? IncludeState(osSaving) : ExcludeState(osSaving); }
};

class TSavingRemoteServer : public TASARemoteServer {
 public:
  using TASARemoteServer::TASARemoteServer;
  void SetSaving(bool on) { on ? IncludeState(osSaving) : ExcludeState(osSaving); }
};

}  // namespace

TEST_F(ASASecurityEventsTest, GroupsAreUsersHoldingTheGroupAuthority) {
  TASAUser* staff = User("staff", "1");
  TASAUser* ann = User("ann", "0");
  TASAUser* odd = User("odd", "'x'");
  EXPECT_TRUE(staff->IsGroup());
  EXPECT_FALSE(ann->IsGroup());
  EXPECT_FALSE(odd->IsGroup());
  EXPECT_EQ(staff->GetImageIndex(), 66);
  EXPECT_NE(ann->GetImageIndex(), 66);
  // Only groups are candidates, and never the user itself.
  EXPECT_TRUE(ann->GetMemberOf()->IsMemberVisible(staff));
  EXPECT_FALSE(ann->GetMemberOf()->IsMemberVisible(odd));
  EXPECT_FALSE(staff->GetMemberOf()->IsMemberVisible(staff));
  EXPECT_EQ(ann->GetMemberOf()->GetSourceList(), Database->GetUsers());
}

TEST_F(ASASecurityEventsTest, UserScriptsQuoteNamesAndMaskThePassword) {
  TASAUser* staff = User("staff", "1");
  TASAUser* obrien = User("O'Brien \"x\"", "0");
  // Dropping a user is the one REVOKE CONNECT; the server drops the memberships with it.
  EXPECT_EQ(Drop(obrien), "REVOKE CONNECT FROM \"O'Brien \"\"x\"\"\"\r\nGO");
  EXPECT_EQ(Classified(Drop(obrien)).size(), 1);

  // Memberships: one granted and one revoked in one save.
  TASAUser* ann = User("ann", "0");
  TASAUser* managers = User("managers", "1");
  auto* join = Add<TASAMemberOf>(ann->GetMemberOf(), "staff");
  join->SetWrappedObject(staff);
  join->StoreOriginalState();
  auto* leave = Add<TASAMemberOf>(ann->GetMemberOf(), "managers");
  leave->SetWrappedObject(managers);
  leave->LoadFromQuery(Rows.Row("'managers' AS name").get(), 0);
  leave->StoreOriginalState();
  EXPECT_TRUE(leave->IsMember());
  EXPECT_EQ(Alter(join), "");
  join->SetIsMember(true);
  leave->SetIsMember(false);
  EXPECT_EQ(Alter(join), "GRANT MEMBERSHIP IN GROUP \"staff\" TO \"ann\"\r\nGO");
  EXPECT_EQ(Alter(leave), "REVOKE MEMBERSHIP IN GROUP \"managers\" FROM \"ann\"\r\nGO");

  // Authorities: the five, in their order, none held until the catalog or the user says so.
  auto* authorities = dynamic_cast<TASAAuthorities*>(ann->GetPermissions());
  ASSERT_NE(authorities, nullptr);
  ASSERT_EQ(authorities->GetCount(), 5);
  EXPECT_EQ(authorities->GetPermission(0)->GetOptions()->Caption, "Database Admin");
  authorities->GetPermission(1)->SetGranted(true);  // RESOURCE
  authorities->GetPermission(3)->SetGranted(true);  // BACKUP

  // A password change of an existing user writes GRANT CONNECT again with the memberships and
  // authorities; shown, the password is masked.
  ann->ClearChanges();
  ann->SetPassword("se\"cret");
  const QString shown = Alter(ann);
  EXPECT_EQ(shown,
            "GRANT CONNECT TO \"ann\" IDENTIFIED BY ******\r\nGO\r\n\r\n"
            "GRANT MEMBERSHIP IN GROUP \"staff\" TO \"ann\"\r\nGO\r\n\r\n"
            "GRANT RESOURCE TO \"ann\"\r\nGO\r\n\r\n"
            "GRANT BACKUP TO \"ann\"\r\nGO");
  EXPECT_FALSE(shown.contains("cret"));
  QStringList classified = Classified(shown);
  EXPECT_EQ(classified.size(), 4) << classified.join(u'|').toStdString();

  // While saving, the password goes in as a quoted identifier with its quotes doubled.
  auto saving = MakeOwned<TSavingUser>(Database->GetUsers());
  saving->SetObjectName("new one");
  saving->SetPassword("p\"w'\\");
  EXPECT_EQ(Definition(saving.get()), "GRANT CONNECT TO \"new one\" IDENTIFIED BY ******\r\nGO");
  saving->SetSaving(true);
  EXPECT_EQ(Definition(saving.get()), "GRANT CONNECT TO \"new one\" IDENTIFIED BY \"p\"\"w'\\\"\r\nGO");
  saving->SetSaving(false);
  // A user without a password is made without IDENTIFIED BY.
  EXPECT_EQ(Definition(staff), "GRANT CONNECT TO \"staff\"\r\nGO");
}

TEST_F(ASASecurityEventsTest, GrantOptionAndRevokeGrantOption) {
  TASAUser* ann = User("ann", "0");
  TOwned<TVGObject> proc(TMetaProcedure::ClassRef()->Create(nullptr));
  EXPECT_FALSE(ann->SupportsGrantOption(static_cast<TMetaObject*>(proc.get())));
  TASAGrant grant;
  EXPECT_FALSE(grant.SupportsRevokeGrantOption());
  TMetaObject::TPrivilegeSet privileges = 0;
  ann->GetGranteePrivileges(privileges);
  EXPECT_EQ(privileges, ASAPrivilegeSet({ASAPrivilege::Select, ASAPrivilege::Insert, ASAPrivilege::Update,
                                         ASAPrivilege::Delete, ASAPrivilege::Alter, ASAPrivilege::References,
                                         ASAPrivilege::Execute}));
}

TEST_F(ASASecurityEventsTest, LoginMappings) {
  TMetaObjectList* mappings = Database->GetLoginMappings();
  ASSERT_NE(mappings, nullptr);
  struct TCase {
    const char* Mode;
    const char* Keyword;
  };
  for (const TCase& c : {TCase{"1", "INTEGRATED LOGIN"}, TCase{"2", "KERBEROS LOGIN"}, TCase{"0", "KERBEROS LOGIN"},
                         TCase{"NULL", "KERBEROS LOGIN"}}) {
    auto* mapping = Loaded(Add<TASALoginMapping>(mappings, "CORP\\ann"),
                           QStringLiteral("'CORP\\ann' AS name, 5 AS oid, 'ann' AS user_name, %1 AS login_mode")
                               .arg(QLatin1String(c.Mode)));
    EXPECT_EQ(Definition(mapping),
              QStringLiteral("GRANT %1 TO \"CORP\\ann\"\r\n  AS USER \"ann\"\r\nGO").arg(QLatin1String(c.Keyword)))
        << c.Mode;
    EXPECT_EQ(Drop(mapping), QStringLiteral("REVOKE %1 FROM \"CORP\\ann\"\r\nGO").arg(QLatin1String(c.Keyword)));
    EXPECT_TRUE(mapping->NeedsRecreate());
    EXPECT_FALSE(mapping->CanCopy());
    EXPECT_FALSE(mapping->CanEditLoginMode());
  }
  auto* fresh = Add<TASALoginMapping>(mappings, "bob", false);
  EXPECT_TRUE(fresh->CanEditLoginMode());
  fresh->SetLoginModeByCaption("kerberos LOGIN");
  EXPECT_EQ(fresh->GetLoginMode(), 0);
  fresh->SetLoginModeByCaption("no such mode");
  EXPECT_EQ(fresh->GetLoginMode(), 1);
  EXPECT_EQ(fresh->GetLoginModeCaption(), "Integrated login");
  // A database user name cannot add SQL.
  fresh->SetDatabaseUser("x\" DROP");
  EXPECT_EQ(Definition(fresh), "GRANT INTEGRATED LOGIN TO \"bob\"\r\n  AS USER \"x\"\" DROP\"\r\nGO");
}

TEST_F(ASASecurityEventsTest, RemoteServers) {
  TMetaObjectList* servers = Database->GetRemoteServers();
  ASSERT_NE(servers, nullptr);
  auto* hq = Loaded(Add<TASARemoteServer>(servers, "hq"),
                    "'hq' AS name, 1 AS srvid, 'MSSODBC' AS srvclass, "
                    "'DSN=hq;UID=sa;PWD=top''sec\\ret' AS srvinfo, 'n' AS srvreadonly");
  EXPECT_EQ(hq->GetServerClass(), 6);
  EXPECT_FALSE(hq->IsReadOnly());
  EXPECT_EQ(hq->GetConnectionInfo(), "DSN=hq;UID=sa;PWD=top'sec\\ret");
  // Shown, the connection text's password is masked.
  EXPECT_EQ(Definition(hq), "CREATE SERVER \"hq\"\r\n  CLASS 'MSSODBC'\r\n  USING 'DSN=hq;UID=sa;PWD=******'\r\nGO");
  // Saving an existing server without changes still writes ALTER SERVER alone.
  EXPECT_EQ(Alter(hq), "ALTER SERVER \"hq\"\r\nGO");
  // An unknown class leaves the class as it was.
  auto* other = Loaded(Add<TASARemoteServer>(servers, "x"),
                       "'x' AS name, 'NOSUCH' AS srvclass, 'dsn' AS srvinfo, 'Y' AS srvreadonly");
  EXPECT_EQ(other->GetServerClass(), 8);
  EXPECT_TRUE(other->IsReadOnly());
  EXPECT_FALSE(other->CanEditConnectionInfo());

  // A new read-only server, saved: the connection text exact, its quotes and backslashes doubled.
  auto saving = MakeOwned<TSavingRemoteServer>(servers);
  saving->SetObjectName("new\"srv");
  EXPECT_TRUE(saving->CanEditServerClass());
  saving->SetServerClass(3);
  saving->SetConnectionInfo("DSN=a;PWD=p'w\\x");
  saving->SetReadOnly(true);
  saving->SetSaving(true);
  const QString create = Definition(saving.get());
  EXPECT_EQ(create,
            "CREATE SERVER \"new\"\"srv\"\r\n  CLASS 'SAODBC'\r\n  USING 'DSN=a;PWD=p''w\\\\x'\r\n  READ ONLY\r\nGO");
  EXPECT_FALSE(MaskSecrets(create).contains("p''w")) << MaskSecrets(create).toStdString();
  saving->SetSaving(false);
  EXPECT_EQ(Classified(create).size(), 1);

  // Class and connection changes are altered; a read-only change recreates.
  hq->SetServerClass(7);
  hq->SetConnectionInfo("DSN=hq2");
  EXPECT_EQ(Alter(hq), "ALTER SERVER \"hq\"\r\n  CLASS 'ORAODBC'\r\n  USING 'DSN=hq2'\r\nGO");
  EXPECT_FALSE(hq->NeedsRecreate());
  hq->SetReadOnly(true);
  EXPECT_TRUE(hq->NeedsRecreate());
}

TEST_F(ASASecurityEventsTest, ExternalLogins) {
  auto* hq = Add<TASARemoteServer>(Database->GetRemoteServers(), "hq");
  auto* login = Loaded(Add<TASARemoteLogin>(hq->GetRemoteLogins(), "ann"),
                       "'hq' AS contname, 'ann' AS name, 'sa' AS remote_login_name");
  EXPECT_EQ(login->GetRemoteLoginName(), "sa");
  EXPECT_EQ(login->GetRemoteServer(), hq);
  // Without a password there is no IDENTIFIED BY line.
  EXPECT_EQ(Definition(login), "CREATE EXTERNLOGIN \"ann\"\r\n  TO \"hq\"\r\n  REMOTE LOGIN \"sa\"\r\nGO");
  EXPECT_EQ(Drop(login), "DROP EXTERNLOGIN \"ann\" TO \"hq\"\r\nGO");
  EXPECT_FALSE(login->CanRename());
  EXPECT_FALSE(login->CanEditRemoteLogin());

  auto saving = MakeOwned<TSavingRemoteLogin>(hq->GetRemoteLogins());
  saving->SetObjectName("bob");
  saving->SetRemoteLoginName("r\"b");
  saving->SecureSetPassword("pa'ss\\");
  EXPECT_TRUE(saving->CanRename());
  const QString shown = Definition(saving.get());
  EXPECT_EQ(shown,
            "CREATE EXTERNLOGIN \"bob\"\r\n  TO \"hq\"\r\n  REMOTE LOGIN \"r\"\"b\"\r\n  IDENTIFIED BY ******\r\nGO");
  saving->SetSaving(true);
  EXPECT_EQ(Definition(saving.get()),
            "CREATE EXTERNLOGIN \"bob\"\r\n  TO \"hq\"\r\n  REMOTE LOGIN \"r\"\"b\"\r\n  IDENTIFIED BY 'pa''ss\\\\'\r\nGO");
  EXPECT_FALSE(MaskSecrets(Definition(saving.get())).contains("pa")) << MaskSecrets(Definition(saving.get())).toStdString();
  saving->SetSaving(false);
  EXPECT_EQ(Classified(shown).size(), 1);
}

TEST_F(ASASecurityEventsTest, RemoteTables) {
  TMetaObjectList* tables = Database->GetRemoteTables();
  ASSERT_NE(tables, nullptr);
  auto* proxy = Loaded(Add<TASARemoteTable>(tables, "remote orders"),
                       "'remote orders' AS name, 3006 AS oid, 'hq..or''ders' AS remote_location");
  EXPECT_EQ(proxy->GetLocation(), "hq..or'ders");
  const QString create = Definition(proxy);
  EXPECT_TRUE(create.startsWith("CREATE EXISTING TABLE ")) << create.toStdString();
  EXPECT_TRUE(create.endsWith("\"remote orders\"\r\n  AT 'hq..or''ders'")) << create.toStdString();
  QString keyword;
  proxy->GetTypeKeyword(kpDrop, keyword);
  EXPECT_EQ(keyword, "TABLE");
  proxy->GetTypeKeyword(kpComment, keyword);
  EXPECT_EQ(keyword, "TABLE");
  proxy->GetTypeKeyword(kpGeneral, keyword);
  EXPECT_EQ(keyword, "EXISTING TABLE");
  // A comment alone is altered; a location change recreates.
  proxy->SetComment("orders at head office");
  EXPECT_FALSE(proxy->NeedsRecreate());
  proxy->SetLocation("hq..orders2");
  EXPECT_TRUE(proxy->NeedsRecreate());
  EXPECT_TRUE(proxy->CanViewData());
  auto* fresh = Add<TASARemoteTable>(tables, "new proxy", false);
  EXPECT_FALSE(fresh->CanViewData());
  EXPECT_FALSE(fresh->CanEditData());
}

TEST_F(ASASecurityEventsTest, EventWithTwoSchedules) {
  auto* event = Add<TASAEvent>(Database->GetEvents(), "nightly", false);
  event->SetBody("BEGIN\r\n  CALL cleanup();\r\nEND");
  // Rows as SYS.SYSSCHEDULE keeps them: days_of_week 65 (Sunday, Saturday); the month mask of
  // days 1 and 15 with the sign bit (the last day of the month).
  auto* weekend = Loaded(Add<TASASchedule>(event->GetSchedules(), "weekend"),
                         "'weekend' AS name, 1 AS recurring, '01:00:00' AS start_time, NULL AS stop_time, "
                         "NULL AS start_date, 65 AS days_of_week, NULL AS days_of_month, NULL AS interval_units, "
                         "NULL AS interval_amt");
  auto* office = Loaded(Add<TASASchedule>(event->GetSchedules(), "office"),
                        "'office' AS name, 1 AS recurring, '08:00:00.000000' AS start_time, '18:30:00' AS stop_time, "
                        "'2027-01-04' AS start_date, NULL AS days_of_week, 2147500033 AS days_of_month, "
                        "'NN' AS interval_units, 30 AS interval_amt");
  EXPECT_EQ(weekend->ScheduleClause(), "SCHEDULE \"weekend\"\r\n  START TIME '01:00:00'\r\n  ON ('SUNDAY', 'SATURDAY')");
  EXPECT_EQ(office->GetDaysOfMonth(), 0x80004001u);
  const QString text = Definition(event);
  EXPECT_EQ(text,
            "CREATE EVENT \"nightly\"\r\n"
            "  SCHEDULE \"weekend\"\r\n"
            "    START TIME '01:00:00'\r\n"
            "    ON ('SUNDAY', 'SATURDAY'),\r\n"
            "  SCHEDULE \"office\"\r\n"
            "    BETWEEN '08:00:00' AND '18:30:00'\r\n"
            "    EVERY 30 MINUTES\r\n"
            "    ON (0, 1, 15)\r\n"
            "    START DATE '2027-01-04'\r\n"
            "  ENABLE\r\n"
            "  AT CONSOLIDATED\r\n"
            "HANDLER\r\n"
            "BEGIN\r\n  CALL cleanup();\r\nEND\r\nGO");
  EXPECT_EQ(Classified(text).size(), 1) << Classified(text).join(u'|').toStdString();

  // A changed schedule is deleted and added again.
  office->SetInterval(true, 0, 2);
  EXPECT_TRUE(office->NeedsRecreate());
  QString recreate;
  office->GetRecreateScript(recreate);
  EXPECT_EQ(recreate,
            "ALTER EVENT \"nightly\"\r\n  DELETE SCHEDULE \"office\"\r\nGO\r\n\r\n"
            "ALTER EVENT \"nightly\" ADD SCHEDULE \"office\"\r\n  BETWEEN '08:00:00' AND '18:30:00'\r\n"
            "  EVERY 2 HOURS\r\n  ON (0, 1, 15)\r\n  START DATE '2027-01-04'\r\nGO");
  EXPECT_EQ(Classified(recreate).size(), 2);

  // A time the catalog would never give is refused, not read as midnight.
  auto* broken = Add<TASASchedule>(event->GetSchedules(), "broken");
  EXPECT_THROW(broken->LoadFromQuery(Rows.Row("'broken' AS name, 'soon' AS start_time, NULL AS stop_time, "
                                              "NULL AS start_date, NULL AS days_of_week, NULL AS days_of_month, "
                                              "NULL AS interval_units, NULL AS interval_amt, 0 AS recurring")
                                         .get(),
                                     1),
               EConvertError);
  // Unit captions: an unknown one is Minute.
  weekend->SetIntervalUnitByCaption("second");
  EXPECT_EQ(weekend->GetIntervalUnit(), 2);
  weekend->SetIntervalUnitByCaption("fortnight");
  EXPECT_EQ(weekend->GetIntervalUnitCaption(), "Minute");
}

TEST_F(ASASecurityEventsTest, LoadedEventAltersItsChangedClauses) {
  auto* event = Loaded(Add<TASAEvent>(Database->GetEvents(), "low space"),
                       "'low space' AS name, 9 AS oid, 'N' AS enabled, 'a' AS location, "
                       "'event_condition(''DBFreePercent'') < 10' AS condition, 'NoSuchType' AS event_type_name, "
                       "'create event \"low space\" type DBDiskSpace handler\n\nbegin\n  message ''low'';\nend\n' "
                       "AS body");
  EXPECT_FALSE(event->IsEnabled());
  EXPECT_EQ(event->GetImageIndex(), 120);
  EXPECT_EQ(event->GetLocation(), 2);
  EXPECT_EQ(event->GetBody(), "begin\n  message 'low';\nend");
  EXPECT_EQ(Alter(event), "");
  // Cleared condition: WHERE NULL. A type the database does not list: DELETE TYPE.
  event->SetCondition("");
  event->SetEnabled(true);
  EXPECT_EQ(event->GetImageIndex(), 87);
  EXPECT_EQ(Alter(event), "ALTER EVENT \"low space\"\r\n  WHERE NULL\r\n  ENABLE\r\nGO");
  event->ClearChanges();
  event->SetLocationByCaption("remote");
  event->SetBody("begin\nend");
  EXPECT_EQ(Alter(event), "ALTER EVENT \"low space\"\r\n  AT REMOTE\r\nHANDLER\r\nbegin\nend\r\nGO");
  event->SetLocationByCaption("nowhere");
  EXPECT_EQ(event->GetLocation(), 1);
  // Its definition creates it afresh: no type or condition to take away is written.
  EXPECT_EQ(Definition(event), "CREATE EVENT \"low space\"\r\n  ENABLE\r\n  AT REMOTE\r\nHANDLER\r\nbegin\nend\r\nGO");
  EXPECT_EQ(Classified(Definition(event)).size(), 1);
}

// The classifier's codes and the module's classes match both ways: a script the class writes is
// classified with the code, and the code answers the class.
TEST_F(ASASecurityEventsTest, ClassifiedScriptsAnswerTheirClasses) {
  auto* event = Add<TASAEvent>(Database->GetEvents(), "nightly", false);
  auto* server = Add<TASARemoteServer>(Database->GetRemoteServers(), "hq", false);
  auto* mapping = Add<TASALoginMapping>(Database->GetLoginMappings(), "CORP\\ann", false);
  mapping->SetDatabaseUser("ann");
  struct TCase {
    TMetaObject* Object;
    int Code;
    TVGObjectClass Class;
  };
  for (const TCase& c : {TCase{event, satASAEvent, TASAEvent::ClassRef()},
                         TCase{server, satASAServer, TASARemoteServer::ClassRef()},
                         TCase{mapping, satASAIntegratedLogin, TASALoginMapping::ClassRef()}}) {
    TDBAASAStatementParser parser;
    parser.Parse(Definition(c.Object));
    ASSERT_EQ(parser.GetCount(), 1) << Definition(c.Object).toStdString();
    TMetaStatement* statement = parser.GetStatement(0);
    EXPECT_EQ(statement->GetObjectType(), c.Code) << Definition(c.Object).toStdString();
    EXPECT_EQ(statement->GetObjectClass(), c.Class) << Definition(c.Object).toStdString();
  }
}

// The class manager answers the module's security classes, and the database lists its events,
// login mappings, remote servers and proxy tables.
TEST_F(ASASecurityEventsTest, ClassManagerAndDatabaseLists) {
  const auto* kind = Manager->ClassMethods();
  EXPECT_EQ(kind->GetUserClass(), TASAUser::ClassRef());
  EXPECT_EQ(kind->GetGroupClass(), TASAGroup::ClassRef());
  EXPECT_EQ(kind->GetGrantClass(), TASAGrant::ClassRef());
  EXPECT_EQ(kind->GetPermissionsClass(), TASAAuthorities::ClassRef());
  EXPECT_EQ(kind->GetPermissionClass(), TASAAuthority::ClassRef());
  EXPECT_EQ(kind->GetAvailablePermissionsClass(), TASAAvailableAuthoruties::ClassRef());
  TASAAvailableAuthoruties offered;
  ASSERT_EQ(offered.GetCount(), 5);
  EXPECT_EQ(offered.GetInfo(0)->GetOptions()->Caption, "Database admin");
  EXPECT_EQ(offered.GetInfo(4)->GetOptions()->PrivilegeName, "GROUP");

  EXPECT_EQ(Database->GetEvents()->GetItemClass(), TASAEvent::ClassRef());
  EXPECT_EQ(Database->GetLoginMappings()->GetItemClass(), TASALoginMapping::ClassRef());
  EXPECT_EQ(Database->GetRemoteServers()->GetItemClass(), TASARemoteServer::ClassRef());
  EXPECT_EQ(Database->GetRemoteTables()->GetItemClass(), TASARemoteTable::ClassRef());
  EXPECT_EQ(dynamic_cast<TASAUser*>(Database->GetUsers()->AddNew()) != nullptr, true);
  EXPECT_FALSE(Database->ClassHasOID(TASASchedule::ClassRef(), false));
  EXPECT_FALSE(Database->ClassHasOID(TASARemoteLogin::ClassRef(), false));
  EXPECT_TRUE(Database->ClassHasOID(TASAEvent::ClassRef(), false));
}
