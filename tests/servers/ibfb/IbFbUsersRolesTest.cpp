// Users, roles, role members and grants of a Firebird server and database, against the loopback
// test server: users are read through the services manager and changed with SQL as SYSDBA (the
// services script's administrator); roles, members and grants are read from a scratch database's
// catalog, scripted, and the scripts run into a second empty database read back equal.

#include "DBAIbFbSQLUser.h"
#include "IbFbListControllers.h"
#include "IbFbObjectPropertiesFactory.h"
#include "IbFbScratchDatabase.h"
#include "IbFbSecurityService.h"
#include "MetaGrantLoading.h"
#include "QStringPrinter.h"
#include "ShownList.h"
#include "fruIbFbObjectProperties.h"

#include <QtEndian>

namespace {

QString SysdbaPassword() {
  return qEnvironmentVariable("DB2PCP_TEST_FB_SYSDBA_PASSWORD");
}

// A user name no other test or work tree on the server uses at the same time.
QString UniqueUser(const char* stem) {
  return UniqueFbName(stem).toUpper();
}

// A server with one database on the scratch file, connected as the given login.
struct TServerWithDatabase {
  TOwned<TIbFbServer> Server;
  TOwned<TIbFbDatabase> Database;
  TServerWithDatabase(const TIbFbScratchDatabase& scratch, const QString& login, const QString& password) {
    Server = MakeOwned<TIbFbServer>();
    Database = TOwned<TIbFbDatabase>(static_cast<TIbFbDatabase*>(TIbFbDatabase::ClassRef()->Create(nullptr)));
    Database->SetParent(Server.get());
    TConnectionOptions* options = Database->GetHost()->GetConnectionOptions();
    SetFirebirdTestOptions(options);
    options->SetDatabase(scratch.File());
    options->SetLogin(login);
    options->SetPassword(password);
    Database->GetIbFbHost()->SetConnectionDialect(3);
    Database->Connect();
  }
  ~TServerWithDatabase() {
    if (Database && Database->GetConnected()) Database->Disconnect();
    Database.reset();
  }
  TIbFbUsers* Users() { return dynamic_cast<TIbFbUsers*>(Server->GetUsers()); }
  TIbFbUser* User(const QString& name) {
    Users()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TIbFbUser*>(Users()->FindObject(name));
  }
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
};

QString Quote(const QString& name) {
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QByteArray Text(int tag, const QByteArray& value) {
  QByteArray bytes;
  bytes.append(char(tag));
  bytes.append(char(value.size() & 0xFF));
  bytes.append(char(value.size() >> 8));
  return bytes + value;
}

QByteArray Number(int tag, int value) {
  QByteArray bytes(5, '\0');
  bytes[0] = char(tag);
  qToLittleEndian<qint32>(value, bytes.data() + 1);
  return bytes;
}

}  // namespace

TEST(IbFbSecurityServiceReply, ParsesUsersAndRefusesWhatItCannotRead) {
  // isc_spb_sec_username 7, firstname 10, middlename 11, lastname 12, userid 5, groupid 6, admin 13.
  const QByteArray reply = Text(7, "SYSDBA") + Number(5, 0) + Number(6, 0) + Number(13, 1) +
                           Text(7, "O'Brien X") + Text(10, "J\xC3\xB6") + Text(11, "") + Text(12, "B") +
                           Number(5, 42) + Number(6, -7);
  const std::vector<TIbFbUserInfo> users = TIbFbSecurityService::ParseUserList(reply);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[1].UserName, "O'Brien X");
  EXPECT_EQ(users[1].FirstName, QString::fromUtf8("J\xC3\xB6"));
  EXPECT_EQ(users[1].LastName, "B");
  EXPECT_EQ(users[1].UserID, 42);
  EXPECT_EQ(users[1].GroupID, -7);
  // Cut short, an unknown item, an item before any user name: never a shorter list.
  for (const QByteArray& broken :
       {reply.left(reply.size() - 2), reply + QByteArray(1, char(99)), Text(10, "first") + Text(7, "U")})
    EXPECT_THROW(TIbFbSecurityService::ParseUserList(broken), EDatabaseError) << broken.toHex().toStdString();
  EXPECT_EQ(TIbFbSecurityService::ServiceName({}), "service_mgr");
}

class IbFbUsersRoles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server (DB2PCP_TEST_FB_*)";
    if (SysdbaPassword().isEmpty()) GTEST_SKIP() << "no SYSDBA password of the test server";
  }
  void TearDown() override {
    // Users are server-wide: whatever a test made goes, also when it failed.
    if (Made.isEmpty() || !Scratch) return;
    try {
      TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
      for (const QString& user : Made) {
        try {
          admin.Exec(QStringLiteral("DROP USER %1").arg(Quote(user)));
        } catch (const Exception&) {
        }
      }
    } catch (const Exception& e) {
      ADD_FAILURE() << "cannot drop the test users: " << e.Message().toStdString();
    }
  }
  TIbFbTestKind Kind;
  std::unique_ptr<TIbFbScratchDatabase> Scratch;
  QStringList Made;
};

TEST_F(IbFbUsersRoles, UsersAreReadThroughTheServicesManagerWithEveryProperty) {
  Scratch = std::make_unique<TIbFbScratchDatabase>(3, QStringList());
  const QString odd = UniqueFbName("O'Brien x");
  Made << odd;
  TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
  admin.Exec(QStringLiteral("CREATE USER %1 PASSWORD 'pw1' FIRSTNAME 'Jo''e' MIDDLENAME 'M' LASTNAME 'Last'")
                 .arg(Quote(odd)));

  TIbFbUsers* users = admin.Users();
  ASSERT_NE(users, nullptr);
  users->Refresh(rfRows, TMetadataFilter());
  auto* user = dynamic_cast<TIbFbUser*>(users->FindObject(odd));
  ASSERT_NE(user, nullptr) << "the mixed-case name is kept as the server lists it";
  EXPECT_EQ(user->GetName(), odd);
  EXPECT_EQ(user->GetFirstName(), "Jo'e");
  EXPECT_EQ(user->GetMiddleName(), "M");
  EXPECT_EQ(user->GetLastName(), "Last");
  EXPECT_FALSE(user->IsNew());
  EXPECT_FALSE(user->IsModified());

  auto* publicUser = dynamic_cast<TIbFbUser*>(users->FindObject(QStringLiteral("PUBLIC")));
  ASSERT_NE(publicUser, nullptr);
  EXPECT_TRUE(publicUser->IsPredefined());
  auto* sysdba = dynamic_cast<TIbFbUser*>(users->FindObject(QStringLiteral("SYSDBA")));
  ASSERT_NE(sysdba, nullptr);
  EXPECT_TRUE(sysdba->IsSystem());
  EXPECT_FALSE(sysdba->IsGrantee());
  TMetaObject::TPrivilegeSet privileges = 1;
  sysdba->GetGranteePrivileges(privileges);
  EXPECT_EQ(privileges, 0u);

  // A second refresh keeps the objects of the users that still exist and drops the others.
  admin.Exec(QStringLiteral("DROP USER %1").arg(Quote(odd)));
  users->Refresh(rfRows, TMetadataFilter());
  EXPECT_EQ(users->FindObject(odd), nullptr);
  EXPECT_EQ(users->FindObject(QStringLiteral("SYSDBA")), sysdba);
}

TEST_F(IbFbUsersRoles, ANewUserIsCreatedAlteredAndDroppedWithSQLAndLogsInWithItsPassword) {
  Scratch = std::make_unique<TIbFbScratchDatabase>(3, QStringList());
  const QString name = UniqueUser("clerk");
  Made << name;
  TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
  TIbFbUsers* users = admin.Users();
  users->Refresh(rfRows, TMetadataFilter());

  auto* user = dynamic_cast<TIbFbUser*>(users->AddNew());
  ASSERT_NE(user, nullptr);
  user->SetObjectName(name.toLower());
  EXPECT_EQ(user->GetName(), name) << "a typed name is stored upper-cased";
  ASSERT_TRUE(user->IsSQLManaged());
  EXPECT_FALSE(user->GetPassword()->IsOptional()) << "a new user needs a password";
  user->GetPassword()->SetPassword(QStringLiteral("S3cr'et"));
  user->SetFirstName(QStringLiteral("Ann"));
  QString definition;
  user->GetDefinition(definition);
  EXPECT_EQ(definition,
            QStringLiteral("CREATE USER %1\r\n  PASSWORD 'S3cr''et'\r\n  FIRSTNAME 'Ann';").arg(name));
  ASSERT_TRUE(user->SaveChanges(true));

  // The password works, and is gone from the model.
  QString plain;
  user->GetPassword()->GetPlainText(plain);
  EXPECT_TRUE(plain.isEmpty());
  {
    TServerWithDatabase login(*Scratch, name, QStringLiteral("S3cr'et"));
    EXPECT_TRUE(login.Database->GetConnected());
  }

  TIbFbUser* loaded = admin.User(name);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetFirstName(), "Ann");
  EXPECT_TRUE(loaded->GetPassword()->IsOptional());
  loaded->SetMiddleName(QStringLiteral("x"));
  QString alter;
  loaded->GetAlterScript(alter);
  EXPECT_EQ(alter, QStringLiteral("ALTER USER %1\r\n  MIDDLENAME 'x';").arg(name));
  ASSERT_TRUE(loaded->SaveChanges(true));
  EXPECT_EQ(admin.User(name)->GetMiddleName(), "x");

  QString drop;
  admin.User(name)->GetDropScript(drop, false);
  EXPECT_EQ(drop, QStringLiteral("DROP USER %1;").arg(name));
  bool done = false;
  admin.User(name)->Drop(false, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(admin.User(name), nullptr);
}

TEST_F(IbFbUsersRoles, AnOrdinaryLoginConnectsAndSeesItself) {
  Scratch = std::make_unique<TIbFbScratchDatabase>(3, QStringList());
  TServerWithDatabase plain(*Scratch, qEnvironmentVariable("DB2PCP_TEST_FB_USER"),
                            qEnvironmentVariable("DB2PCP_TEST_FB_PASSWORD"));
  ASSERT_TRUE(plain.Database->GetConnected());
  TIbFbUsers* users = plain.Users();
  ASSERT_NE(users, nullptr);
  users->Refresh(rfRows, TMetadataFilter());
  EXPECT_NE(users->FindObject(qEnvironmentVariable("DB2PCP_TEST_FB_USER")), nullptr);
}

// A login without USAGE on a sequence still loads the sequences and the tables: the value it may
// not read is left unknown, and out of the sequence's script, instead of failing the whole load
// or standing in as 0.
TEST_F(IbFbUsersRoles, ALoginWithoutUsageOfASequenceLoadsItWithItsValueUnknown) {
  Scratch = std::make_unique<TIbFbScratchDatabase>(
      3, QStringList{
             "CREATE SEQUENCE FID_HIDDEN", "ALTER SEQUENCE FID_HIDDEN RESTART WITH 41",
             "CREATE SEQUENCE FID_SHOWN", "ALTER SEQUENCE FID_SHOWN RESTART WITH 7",
             "CREATE TABLE FID_AUTO (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 5), V INTEGER)",
             "INSERT INTO FID_AUTO (V) VALUES (1)"});
  const QString name = UniqueUser("reader");
  Made << name;
  {
    TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
    admin.Exec(QStringLiteral("CREATE USER %1 PASSWORD 'pw2'").arg(Quote(name)));
  }
  Scratch->Admin()->ExecSQL(QStringLiteral("GRANT USAGE ON SEQUENCE FID_SHOWN TO USER %1").arg(Quote(name)));
  if (Scratch->Admin()->InTransaction()) Scratch->Admin()->Commit();

  TServerWithDatabase reader(*Scratch, name, QStringLiteral("pw2"));
  TMetaObject* schema = reader.Database->GetDefaultNameSpace();
  ASSERT_NE(schema, nullptr);
  QList<TMetaObject*> objects;
  ASSERT_NO_THROW(objects = LoadUserObjects({schema->FindChildMetaList(TIbFbGenerator::ClassRef()),
                                             schema->FindChildMetaList(TIbFbTable::ClassRef())}));
  auto* hidden = Find<TIbFbGenerator>(objects, "FID_HIDDEN");
  auto* shown = Find<TIbFbGenerator>(objects, "FID_SHOWN");
  ASSERT_TRUE(hidden && shown);
  EXPECT_FALSE(hidden->IsValueKnown());
  EXPECT_TRUE(shown->IsValueKnown());
  EXPECT_EQ(shown->GetValue(), 7);
  QString script;
  hidden->GetCreateScript(script);
  EXPECT_TRUE(script.contains(u"CREATE SEQUENCE FID_HIDDEN")) << script.toStdString();
  EXPECT_FALSE(script.contains(u"RESTART") || script.contains(u"SET GENERATOR")) << script.toStdString();
  EXPECT_FALSE(hidden->GetFullCaption(0, false).contains(u"[0]"));
  shown->GetCreateScript(script);
  EXPECT_TRUE(script.contains(u"7;")) << script.toStdString();
  // The editor shows the unknown value empty, not as the 0 the object holds: saved so (another
  // property changed), the value stays unknown and out of the scripts; a 0 typed there is the
  // user's value and is set.
  {
    std::unique_ptr<TfrmIbFbGeneratorProperties> frame(CreateFrame<TfrmIbFbGeneratorProperties>(nullptr));
    frame->SetMetaObject(hidden);
    EXPECT_EQ(frame->GetRowText(frame->vrValue), QString());
    ASSERT_TRUE(frame->CanApply());
    frame->SaveProperties();
    hidden->GetCreateScript(script);
    EXPECT_FALSE(script.contains(u"SET GENERATOR")) << script.toStdString();
    EXPECT_TRUE(hidden->GetFullCaption(0, false).endsWith(u"[?]"));
    frame->Grid()->CommitValue(frame->vrValue, QStringLiteral("0"));
    ASSERT_TRUE(frame->CanApply());
    frame->SaveProperties();
    hidden->GetCreateScript(script);
    EXPECT_TRUE(script.contains(u"SET GENERATOR FID_HIDDEN TO 0;")) << script.toStdString();
    EXPECT_TRUE(hidden->GetFullCaption(0, false).endsWith(u"[0]"));
    frame->SetMetaObject(hidden);
    EXPECT_EQ(frame->GetRowText(frame->vrValue), QStringLiteral("0"));
  }
  // A new sequence copied from it records no changes: the value typed for the copy is its value,
  // and an empty row leaves it out.
  {
    TOwned<TIbFbGenerator> copy(static_cast<TIbFbGenerator*>(TIbFbGenerator::ClassRef()->Create(nullptr)));
    copy->Assign(hidden);
    copy->SetObjectName(QStringLiteral("FID_COPY"));
    copy->SetNew(true);
    std::unique_ptr<TfrmIbFbGeneratorProperties> frame(CreateFrame<TfrmIbFbGeneratorProperties>(nullptr));
    frame->SetMetaObject(copy.get());
    EXPECT_EQ(frame->GetRowText(frame->vrValue), QString());
    frame->SaveProperties();
    copy->GetDefinition(script);
    EXPECT_FALSE(script.contains(u"SET GENERATOR")) << script.toStdString();
    frame->Grid()->CommitValue(frame->vrValue, QStringLiteral("5"));
    frame->SaveProperties();
    copy->GetDefinition(script);
    EXPECT_TRUE(script.contains(u"FID_COPY TO 5;") || script.contains(u"RESTART WITH 5;"))
        << script.toStdString();
  }
  // A value typed in the editor is the user's, known or not: the CREATE script sets it as the
  // ALTER script does.
  hidden->SetCurrentValue(77);
  hidden->GetCreateScript(script);
  EXPECT_TRUE(script.contains(u"SET GENERATOR FID_HIDDEN TO 77;")) << script.toStdString();
  hidden->GetAlterScript(script);
  EXPECT_TRUE(script.contains(u"77;")) << script.toStdString();

  // The identity's own sequence cannot be read either: the table restarts it where it was declared.
  auto* table = Find<TIbFbTable>(objects, "FID_AUTO");
  ASSERT_NE(table, nullptr);
  table->GetCreateScript(script);
  EXPECT_TRUE(script.contains(u"GENERATED BY DEFAULT AS IDENTITY (START WITH 5)")) << script.toStdString();
  reader.Database->Disconnect();
}

namespace {

// "name|member|admin" of the visible entries of the role's member list, read anew.
QStringList Members(TIbFbRole* role) {
  TIbFbRoleMembers* members = role->GetMembers();
  members->Refresh(rfRows, TMetadataFilter());
  QStringList rows;
  for (int i = 0; i < members->GetCount(); ++i) {
    auto* member = dynamic_cast<TIbFbRoleMember*>(members->GetItem(i));
    if (!member || !members->IsMemberVisible(member->GetWrappedObject()) || !member->IsMember()) continue;
    rows << QStringLiteral("%1|%2").arg(member->GetName()).arg(int(member->GetAdminOption()));
  }
  rows.sort();
  return rows;
}

TIbFbRole* Role(TIbFbDatabase* database, const QString& name) {
  database->GetGroups()->Refresh(rfRows, TMetadataFilter());
  return dynamic_cast<TIbFbRole*>(database->GetGroups()->FindObject(name));
}

TOwned<TMetaObjectList> NewGrants() {
  TOwned<TMetaObjectList> list = MakeOwned<TMetaGrants>();
  list->SetItemClass(TIbFbGrant::ClassRef());
  return list;
}

// "grantee|privileges|with grant option" of the object's grants, read anew.
QStringList Grants(TIbFbDatabase* database, TMetaObject* object) {
  TOwned<TMetaObjectList> list = NewGrants();
  database->FetchObjectGrants(object, list.get());
  QStringList rows;
  for (int i = 0; i < list->GetCount(); ++i) {
    auto* grant = static_cast<TIbFbGrant*>(list->GetItem(i));
    // The owner's rights come with the object.
    if (grant->GetGrantee()->GetName() == qEnvironmentVariable("DB2PCP_TEST_FB_USER")) continue;
    rows << QStringLiteral("%1|%2|%3")
                .arg(grant->GetGrantee()->GetName())
                .arg(grant->GetPrivileges())
                .arg(grant->GetGrantOptions());
  }
  rows.sort();
  return rows;
}

}  // namespace

TEST_F(IbFbUsersRoles, RolesAndMembersLoadScriptAndRecreateEqual) {
  const QString clerk = UniqueUser("rclerk");
  const QString boss = UniqueUser("rboss");
  const QString odd = UniqueFbName("Odd Role'");
  Made << clerk << boss;
  Scratch = std::make_unique<TIbFbScratchDatabase>(3, QStringList());
  TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
  admin.Exec(QStringLiteral("CREATE USER %1 PASSWORD 'pw1'").arg(clerk));
  admin.Exec(QStringLiteral("CREATE USER %1 PASSWORD 'pw2'").arg(boss));
  admin.Exec(QStringLiteral("CREATE ROLE %1").arg(Quote(odd)));
  admin.Exec(QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION").arg(Quote(odd), boss));
  admin.Exec(QStringLiteral("GRANT %1 TO %2").arg(Quote(odd), clerk));
  admin.Exec(QStringLiteral("COMMIT"));
  admin.Server->GetUsers()->Refresh(rfRows, TMetadataFilter());

  TIbFbRole* role = Role(admin.Database.get(), odd);
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(Members(role), QStringList({boss + "|1", clerk + "|0"}));
  // SYSDBA is no candidate.
  EXPECT_FALSE(
      role->GetMembers()->IsMemberVisible(admin.Server->GetUsers()->FindObject(QStringLiteral("SYSDBA"))));
  TIbFbRole* system = Role(admin.Database.get(), QStringLiteral("RDB$ADMIN"));
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(system->IsSystem());

  QString definition;
  role->GetDefinition(definition);
  // The members in the order of the server's user list.
  const QString adminGrant = QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION;").arg(Quote(odd), boss);
  const QString plainGrant = QStringLiteral("GRANT %1 TO %2;").arg(Quote(odd), clerk);
  const QString create = QStringLiteral("CREATE ROLE %1;\r\n\r\n").arg(Quote(odd));
  EXPECT_TRUE(definition == create + adminGrant + "\r\n\r\n" + plainGrant ||
              definition == create + plainGrant + "\r\n\r\n" + adminGrant)
      << definition.toStdString();

  // Taking the admin option away from a member of an existing role.
  TIbFbRoleMembers* members = role->GetMembers();
  auto* bossEntry = dynamic_cast<TIbFbRoleMember*>(members->FindObject(boss));
  ASSERT_NE(bossEntry, nullptr);
  bossEntry->SetAdminOption(false);
  EXPECT_TRUE(bossEntry->IsAdminOptionChanged());
  // Saved as an existing role, the option is taken away by a revoke and a grant without it (a
  // plain grant would leave it).
  ASSERT_TRUE(role->SaveChanges(true));
  EXPECT_EQ(Members(Role(admin.Database.get(), odd)), QStringList({boss + "|0", clerk + "|0"}));

  // The definition run on an empty database makes an equal role.
  role = Role(admin.Database.get(), odd);
  role->GetDefinition(definition);
  TIbFbScratchDatabase empty(3, QStringList());
  TServerWithDatabase copy(empty, QStringLiteral("SYSDBA"), SysdbaPassword());
  copy.Exec(definition);
  copy.Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
  TIbFbRole* recreated = Role(copy.Database.get(), odd);
  ASSERT_NE(recreated, nullptr);
  EXPECT_EQ(Members(recreated), QStringList({boss + "|0", clerk + "|0"}));
}

TEST_F(IbFbUsersRoles, GrantsWithGrantOptionRoundTripAndViewsAreGrantedAsTables) {
  const QString clerk = UniqueUser("gclerk");
  Made << clerk;
  const QStringList objects = {
      "CREATE TABLE \"T q'\" (ID INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10))",
      "CREATE VIEW V_ONE AS SELECT ID FROM \"T q'\"",
      "CREATE PROCEDURE P_ONE RETURNS (X INTEGER) AS\nBEGIN\n  X = 1;\n  SUSPEND;\nEND",
      "CREATE ROLE R_READ",
  };
  Scratch = std::make_unique<TIbFbScratchDatabase>(3, objects);
  TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
  admin.Exec(QStringLiteral("CREATE USER %1 PASSWORD 'pw1'").arg(clerk));
  admin.Exec(QStringLiteral("GRANT SELECT, INSERT ON \"T q'\" TO USER %1 WITH GRANT OPTION").arg(clerk));
  admin.Exec(QStringLiteral("GRANT UPDATE ON \"T q'\" TO ROLE R_READ"));
  admin.Exec(QStringLiteral("GRANT SELECT ON V_ONE TO ROLE R_READ"));
  admin.Exec(QStringLiteral("GRANT EXECUTE ON PROCEDURE P_ONE TO USER %1").arg(clerk));
  admin.Exec(QStringLiteral("COMMIT"));
  admin.Server->GetUsers()->Refresh(rfRows, TMetadataFilter());

  TMetaObject* schema = admin.Database->GetDefaultNameSpace();
  const QList<TMetaObject*> loaded = LoadUserObjects({schema->FindChildMetaList(TIbFbTable::ClassRef()),
                                                      schema->FindChildMetaList(TIbFbView::ClassRef()),
                                                      schema->FindChildMetaList(TIbFbProcedure::ClassRef())});
  auto* table = Find<TIbFbTable>(loaded, "T q'");
  auto* view = Find<TIbFbView>(loaded, "V_ONE");
  auto* procedure = Find<TIbFbProcedure>(loaded, "P_ONE");
  ASSERT_TRUE(table && view && procedure);

  const auto bits = [](std::initializer_list<int> kinds) {
    quint64 set = 0;
    for (int kind : kinds) set |= quint64(1) << kind;
    return QString::number(set);
  };
  const QStringList tableGrants = Grants(admin.Database.get(), table);
  EXPECT_TRUE(tableGrants.contains(clerk + "|" + bits({1, 2}) + "|" + bits({1, 2})))
      << tableGrants.join(", ").toStdString();
  EXPECT_TRUE(tableGrants.contains("R_READ|" + bits({3}) + "|0")) << tableGrants.join(", ").toStdString();
  EXPECT_EQ(Grants(admin.Database.get(), view), QStringList({"R_READ|" + bits({1}) + "|0"}));
  EXPECT_TRUE(Grants(admin.Database.get(), procedure).contains(clerk + "|" + bits({23}) + "|0"));

  // Scripts: a view is granted ON TABLE; the grant option follows.
  TOwned<TMetaObjectList> viewGrants = NewGrants();
  admin.Database->FetchObjectGrants(view, viewGrants.get());
  ASSERT_EQ(viewGrants->GetCount(), 2) << "the owner's and the role's";
  QString viewScript;
  static_cast<TIbFbGrant*>(viewGrants->GetItem(1))->GetDefinition(viewScript);
  EXPECT_EQ(viewScript, "GRANT SELECT\r\n  ON TABLE V_ONE\r\nTO R_READ;");

  // Grants held by the user.
  TOwned<TMetaObjectList> held = NewGrants();
  admin.Database->FetchGranteeGrants(admin.Server->GetUsers()->FindObject(clerk), held.get());
  QStringList heldObjects;
  for (int i = 0; i < held->GetCount(); ++i)
    heldObjects << static_cast<TIbFbGrant*>(held->GetItem(i))->GetGrantObject()->GetName();
  heldObjects.sort();
  EXPECT_EQ(heldObjects, QStringList({"P_ONE", "T q'"}));

  // Every grant's script, run on an empty database with the same objects, reads back equal.
  QString script;
  for (TMetaObject* object : {static_cast<TMetaObject*>(table), static_cast<TMetaObject*>(view),
                              static_cast<TMetaObject*>(procedure)}) {
    TOwned<TMetaObjectList> grants = NewGrants();
    admin.Database->FetchObjectGrants(object, grants.get());
    for (int i = 0; i < grants->GetCount(); ++i) {
      auto* grant = static_cast<TIbFbGrant*>(grants->GetItem(i));
      // The owner's own rights come with the objects.
      if (grant->GetGrantee()->GetName() == qEnvironmentVariable("DB2PCP_TEST_FB_USER")) continue;
      QString part;
      grant->GetDefinition(part);
      script += part + QStringLiteral("\r\n");
    }
  }
  TIbFbScratchDatabase empty(3, objects);
  TServerWithDatabase copy(empty, QStringLiteral("SYSDBA"), SysdbaPassword());
  copy.Exec(script);
  copy.Exec(QStringLiteral("COMMIT"));
  copy.Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
  TMetaObject* copySchema = copy.Database->GetDefaultNameSpace();
  const QList<TMetaObject*> copied =
      LoadUserObjects({copySchema->FindChildMetaList(TIbFbTable::ClassRef()),
                       copySchema->FindChildMetaList(TIbFbView::ClassRef()),
                       copySchema->FindChildMetaList(TIbFbProcedure::ClassRef())});
  EXPECT_EQ(Grants(copy.Database.get(), Find<TIbFbTable>(copied, "T q'")), tableGrants);
  EXPECT_EQ(Grants(copy.Database.get(), Find<TIbFbView>(copied, "V_ONE")),
            Grants(admin.Database.get(), view));
  EXPECT_EQ(Grants(copy.Database.get(), Find<TIbFbProcedure>(copied, "P_ONE")),
            Grants(admin.Database.get(), procedure));
}

// A blank leading a quoted name is part of it: a grant on " G T" is no grant on "G T", and one to the
// role " G R" belongs to that role.
TEST_F(IbFbUsersRoles, GrantsKeepALeadingBlankOfTheirObjectAndGrantee) {
  Scratch = std::make_unique<TIbFbScratchDatabase>(
      3, QStringList({"CREATE TABLE \" G T\" (ID INTEGER)", "CREATE TABLE \"G T\" (ID INTEGER)",
                      "CREATE ROLE R_G", "CREATE ROLE \" G R\"", "GRANT SELECT ON \" G T\" TO ROLE R_G",
                      "GRANT UPDATE ON \"G T\" TO ROLE \" G R\""}));
  TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
  TMetaObject* schema = admin.Database->GetDefaultNameSpace();
  const QList<TMetaObject*> loaded = LoadUserObjects({schema->FindChildMetaList(TIbFbTable::ClassRef())});
  auto* lead = Find<TIbFbTable>(loaded, " G T");
  auto* plain = Find<TIbFbTable>(loaded, "G T");
  ASSERT_TRUE(lead && plain);

  // What the role R_G holds: the table with the blank.
  TIbFbRole* role = Role(admin.Database.get(), "R_G");
  ASSERT_NE(role, nullptr);
  TOwned<TMetaObjectList> held = NewGrants();
  admin.Database->FetchGranteeGrants(role, held.get());
  ASSERT_EQ(held->GetCount(), 1);
  EXPECT_EQ(static_cast<TIbFbGrant*>(held->GetItem(0))->GetGrantObject(), lead);

  // Who holds rights on "G T": the role with the blank.
  const quint64 update = quint64(1) << 3;
  EXPECT_TRUE(Grants(admin.Database.get(), plain).contains(" G R|" + QString::number(update) + "|0"))
      << Grants(admin.Database.get(), plain).join(", ").toStdString();
}

// The way older servers change users: add, modify and delete through the services manager, whose
// failures arrive as errors naming the user and never the password.
TEST_F(IbFbUsersRoles, TheServicesManagerAddsChangesAndDeletesUsers) {
  const QString name = UniqueUser("svc");
  Made << name;
  Scratch = std::make_unique<TIbFbScratchDatabase>(3, QStringList());
  TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
  const auto attach = [&](TIbFbSecurityService& service) {
    admin.Database->SetupSecurityService(service.Settings(), true);
    service.SetActive(true);
  };
  {
    TIbFbSecurityService service;
    attach(service);
    service.UserName = name;
    service.Password = QStringLiteral("Pw'one");
    service.FirstName = QStringLiteral("Eve");
    service.AddUser();
    // A second add of the same name fails loudly.
    try {
      service.AddUser();
      ADD_FAILURE() << "adding an existing user reported success";
    } catch (const EDatabaseError& e) {
      EXPECT_FALSE(e.Message().contains(QStringLiteral("Pw'one"))) << e.Message().toStdString();
    }
    service.FirstName = QStringLiteral("Eva");
    service.Password.clear();
    service.ModifyUser();
    service.DisplayUser(name);
    ASSERT_EQ(service.GetUserInfoCount(), 1);
    EXPECT_EQ(service.GetUserInfo(0).UserName, name);
    EXPECT_EQ(service.GetUserInfo(0).FirstName, "Eva");
  }
  {
    TServerWithDatabase login(*Scratch, name, QStringLiteral("Pw'one"));
    EXPECT_TRUE(login.Database->GetConnected()) << "the password of the add is kept by the change";
  }
  TIbFbSecurityService service;
  attach(service);
  service.UserName = name;
  service.DeleteUser();
  service.DisplayUsers();
  for (int i = 0; i < service.GetUserInfoCount(); ++i) EXPECT_NE(service.GetUserInfo(i).UserName, name);
  EXPECT_THROW(service.DeleteUser(), EDatabaseError);
}

TEST_F(IbFbUsersRoles, TheMemberListEditsTheAdminOptionUnlessTheMembershipChangesInTheSameRow) {
  const QString clerk = UniqueUser("lclerk");
  const QString boss = UniqueUser("lboss");
  const QString roleName = UniqueFbName("List Role");
  Made << clerk << boss;
  Scratch = std::make_unique<TIbFbScratchDatabase>(3, QStringList());
  TServerWithDatabase admin(*Scratch, QStringLiteral("SYSDBA"), SysdbaPassword());
  admin.Exec(QStringLiteral("CREATE USER %1 PASSWORD 'pw1'").arg(clerk));
  admin.Exec(QStringLiteral("CREATE USER %1 PASSWORD 'pw2'").arg(boss));
  admin.Exec(QStringLiteral("CREATE ROLE %1").arg(Quote(roleName)));
  admin.Exec(QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION").arg(Quote(roleName), boss));
  admin.Exec(QStringLiteral("COMMIT"));
  admin.Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
  TIbFbRole* role = Role(admin.Database.get(), roleName);
  ASSERT_NE(role, nullptr);
  ASSERT_EQ(Members(role), QStringList({boss + "|1"}));

  RegisterIbFbFrames();
  TDBAFormManager manager(Kind.Manager(), nullptr,
                          [] { return std::make_unique<TIbFbObjectPropertiesFactory>(); });
  TShownList members(&manager, role->GetMembers());
  EXPECT_NE(dynamic_cast<TIbFbRoleMembersController*>(members.Controller.get()), nullptr);
  const QStringList columns = members.Columns();
  EXPECT_EQ(columns.mid(columns.indexOf("AdminOption"), 2), QStringList({"AdminOption", "Grantor"}))
      << columns.join(',').toStdString();
  ASSERT_TRUE(members.Locate(boss));
  EXPECT_FALSE(members.Controller->FindColumn("AdminOption")->ReadOnly);
  EXPECT_TRUE(members.Value("Granted").toBool());
  EXPECT_TRUE(members.Value("AdminOption").toBool());
  EXPECT_EQ(members.Value("Grantor").toString(), "SYSDBA");

  // The membership stays: the admin option is taken away.
  members.Table.Edit();
  members.Table.FieldByName("AdminOption")->SetAsBoolean(false);
  members.Table.Post();
  // A new member with the admin option ticked in the same row: the membership alone this pass.
  ASSERT_TRUE(members.Locate(clerk));
  EXPECT_FALSE(members.Value("Granted").toBool());
  members.Table.Edit();
  members.Table.FieldByName("Granted")->SetAsBoolean(true);
  members.Table.FieldByName("AdminOption")->SetAsBoolean(true);
  members.Table.Post();
  auto* clerkEntry = dynamic_cast<TIbFbRoleMember*>(role->GetMembers()->FindObject(clerk));
  ASSERT_NE(clerkEntry, nullptr);
  EXPECT_TRUE(clerkEntry->IsMember());
  EXPECT_FALSE(clerkEntry->GetAdminOption());

  ASSERT_TRUE(role->SaveChanges(true));
  EXPECT_EQ(Members(Role(admin.Database.get(), roleName)), QStringList({boss + "|0", clerk + "|0"}));
}
