// Users, groups, roles and grants read from the recorded catalog of a 7.6 server by the MaxDB
// module's own queries: the principals with their options, PUBLIC always listed, group members and
// role memberships; the grants on a table (one grant per grantee, grantable privileges as grant
// options, unknown grantees and privilege words skipped), a grantee's grants on tables and
// schemas, and a schema's grants to users.

#include "MaxRecordedScripts.h"
#include "MaxUsers.h"
#include "MetaGrants.h"
#include "QStringPrinter.h"

using namespace max_recorded;

namespace {

class MaxRecordedGrantsTest : public MaxRecordedTest {
 public:
  void SetUp() override {
    MaxRecordedTest::SetUp();
    Server = std::make_unique<TRecordedServer>(QStringList{kMaxDBDefaultDriverName});
    Script(*Server);
    ScriptNoTableParts(*Server);
    ScriptPrincipals(*Server);
    Connect();
  }
  void TearDown() override {
    if (Database) Database->GetHost()->SetConnected(false);
    MaxRecordedTest::TearDown();
    Server.reset();
  }

  std::unique_ptr<TRecordedServer> Server;
};

// "grantee on object: kind=state ..." for each grant, states 1 granted, 2 with grant option.
QStringList Describe(TMetaObjectList* grants) {
  QStringList lines;
  for (int i = 0; grants && i < grants->GetCount(); ++i) {
    auto* grant = dynamic_cast<TMetaGrant*>(grants->GetItem(i));
    QString line =
        grant->GetGrantee()->GetName() + QStringLiteral(" on ") + grant->GetGrantObject()->GetName() + u':';
    for (int kind = 0; kind < 48; ++kind)
      if (const int state = grant->GetPrivilegeState(kind); state != gsNonGranted)
        line += QStringLiteral(" %1=%2").arg(kind).arg(state);
    lines << line;
  }
  return lines;
}

QStringList Names(TMetaObjectList* list) {
  QStringList names;
  for (int i = 0; list && i < list->GetCount(); ++i) names << list->GetItem(i)->GetName();
  return names;
}

}  // namespace

TEST_F(MaxRecordedGrantsTest, PrincipalsLoadWithTheirOptionsAndPublicIsAlwaysListed) {
  TMetaObjectList* users = Database->GetUsers();
  users->Refresh(rfList | rfRows, TMetadataFilter());
  EXPECT_EQ(Names(users), QStringList({"ADMIN", "Clerk One", "PUBLIC"}));
  auto* clerk = dynamic_cast<TMaxUser*>(users->FindObject(QStringLiteral("Clerk One")));
  ASSERT_NE(clerk, nullptr);
  const TMaxPrincipalSettings& options = clerk->GetOptions();
  EXPECT_EQ(options.Mode, mpmStandard);
  EXPECT_FALSE(options.MultipleConnections);
  EXPECT_TRUE(options.ConnectEnabled);
  EXPECT_EQ(options.Timeout, 600);
  EXPECT_EQ(options.CostWarning, 500);
  EXPECT_EQ(options.CostLimit, 900);
  // The options and the password date are the user's property objects, read from the row.
  auto* properties = dynamic_cast<TMaxUserProperties*>(clerk->GetProperties());
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->PasswordChanged->GetValue(), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
  EXPECT_FALSE(clerk->IsModified());
  EXPECT_TRUE(users->FindObject(QStringLiteral("PUBLIC"))->IsPredefined());

  TMetaObjectList* groups = Database->GetGroups();
  groups->Refresh(rfList | rfRows, TMetadataFilter());
  EXPECT_EQ(Names(groups), QStringList({"AUDITORS"}));
  auto* auditors = dynamic_cast<TMaxGroup*>(groups->GetItem(0));
  ASSERT_NE(auditors, nullptr);
  EXPECT_EQ(auditors->GetOptions().Mode, mpmResource);
  auditors->GetMemberUsers()->Refresh(rfList, TMetadataFilter());
  EXPECT_EQ(Names(auditors->GetMemberUsers()), QStringList({"AUDIT1"}));

  TMetaObjectList* roles = Database->GetRoles();
  roles->Refresh(rfList | rfRows, TMetadataFilter());
  EXPECT_EQ(Names(roles), QStringList({"REPORTING"}));
  auto* reporting = dynamic_cast<TMaxRole*>(roles->GetItem(0));
  EXPECT_TRUE(reporting->HasPassword());
  QString script;
  reporting->GetDefinition(script);
  EXPECT_EQ(script, "CREATE ROLE REPORTING IDENTIFIED BY ******\r\n//");

  // The membership of the role, seen from the user and from the role.
  clerk->GetRoleMembers()->Refresh(rfList, TMetadataFilter());
  QStringList members;
  TMaxRoleMember* membership = nullptr;
  for (int i = 0; i < clerk->GetRoleMembers()->GetCount(); ++i) {
    auto* member = dynamic_cast<TMaxRoleMember*>(clerk->GetRoleMembers()->GetItem(i));
    if (!member->IsMember()) continue;
    members << member->GetName() + u'/' + member->GetGrantor();
    membership = member;
  }
  EXPECT_EQ(members, QStringList({"REPORTING/ADMIN"})) << Server->Statements().join(u'\n').toStdString();
  // The grantor and grant time are the membership's options; resetting the membership clears them.
  ASSERT_NE(membership, nullptr);
  EXPECT_EQ(membership->GetGrantTime(), QDateTime(QDate(2024, 3, 2), QTime(8, 0)));
  membership->ResetMembership();
  EXPECT_EQ(membership->GetGrantor(), "");
  EXPECT_FALSE(membership->GetGrantTime().isValid());
  reporting->GetGrantedUsers()->Refresh(rfList, TMetadataFilter());
  QStringList granted;
  for (int i = 0; i < reporting->GetGrantedUsers()->GetCount(); ++i) {
    auto* member = dynamic_cast<TMaxGrantedObject*>(reporting->GetGrantedUsers()->GetItem(i));
    if (member->IsMember()) granted << member->GetName();
  }
  EXPECT_EQ(granted, QStringList({"Clerk One"}));
}

TEST_F(MaxRecordedGrantsTest, TableGrantsAccumulatePerGranteeAndSkipWhatTheListsDoNotKnow) {
  TMetaObject* admin = Admin();
  ASSERT_NE(admin, nullptr);
  auto* orders = Loaded<TMaxTable>(admin, QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);
  // PUBLIC: SELECT granted, UPDATE with grant option, in one grant; "Clerk One": INSERT (the
  // privilege word OWNER adds nothing); the role REPORTING: SELECT; "GONE USER" is no grantee.
  EXPECT_EQ(
      Describe(orders->GetObjectGrants()),
      QStringList({"Clerk One on ORDERS: 2=1", "PUBLIC on ORDERS: 1=1 3=2", "REPORTING on ORDERS: 1=1"}));
  // The owner of the table is never offered a grant on it.
  EXPECT_EQ(orders->GetOwner(), "ADMIN");
  TMetaObject* owner = Database->GetUsers()->FindObject(orders->GetOwner());
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(owner->CanBeGrantedTo(orders));
  EXPECT_TRUE(Database->GetUsers()->FindObject(QStringLiteral("Clerk One"))->CanBeGrantedTo(orders));
}

// A table only listed so far is read with its details before its grants.
TEST_F(MaxRecordedGrantsTest, AListedTableIsReadWithItsDetailsBeforeItsGrants) {
  TMetaObject* admin = Admin();
  ASSERT_NE(admin, nullptr);
  TMetaObjectList* tables = admin->FindChildMetaList(TMaxTable::ClassRef());
  ASSERT_NE(tables, nullptr);
  tables->Refresh(rfList, TMetadataFilter());
  auto* orders = dynamic_cast<TMaxTable*>(tables->FindObject(QStringLiteral("ORDERS")));
  ASSERT_NE(orders, nullptr);
  ASSERT_FALSE(orders->IsFullyLoaded());
  const qsizetype before = Server->Statements().size();
  EXPECT_EQ(Describe(orders->GetObjectGrants()).size(), 3);
  EXPECT_TRUE(orders->IsFullyLoaded());
  const QStringList run = Server->Statements().mid(before);
  const auto position = [&run](std::initializer_list<const char*> parts) {
    for (qsizetype i = 0; i < run.size(); ++i) {
      bool all = true;
      for (const char* part : parts) all = all && run.at(i).contains(QLatin1String(part));
      if (all) return i;
    }
    return qsizetype(-1);
  };
  const qsizetype details = position({"TABLEID", "t.TABLENAME = 'ORDERS'"});
  const qsizetype grants = position({"TABLEPRIVILEGES", "ORDERS"});
  EXPECT_GE(details, 0) << run.join(u'\n').toStdString();
  EXPECT_GT(grants, details) << run.join(u'\n').toStdString();
}

TEST_F(MaxRecordedGrantsTest, GranteeGrantsCoverTablesAndSchemas) {
  Admin();
  TMetaObjectList* users = Database->GetUsers();
  users->Refresh(rfList, TMetadataFilter());
  TMetaObject* clerk = users->FindObject(QStringLiteral("Clerk One"));
  ASSERT_NE(clerk, nullptr);
  Loaded<TMaxTable>(Database->GetNameSpaces()->FindObject(QStringLiteral("ADMIN")), QStringLiteral("ORDERS"));
  TOwned<TMetaObjectList> grants = MakeOwned<TMetaObjectList>();
  grants->SetItemClass(TMetaGrant::ClassRef());
  Database->FetchGranteeGrants(clerk, grants.get());
  // The table DROPPED is not in the lists: its row is skipped. SALES: CREATEIN and ALTERIN.
  EXPECT_EQ(Describe(grants.get()), QStringList({"Clerk One on ORDERS: 2=1", "Clerk One on Order Lines: 1=2",
                                                 "Clerk One on SALES: 0=1 12=1"}));
}

TEST_F(MaxRecordedGrantsTest, SchemaGrantsGoToUsersOnly) {
  Admin();
  Database->GetUsers()->Refresh(rfList, TMetadataFilter());
  TMetaObject* sales = Database->GetNameSpaces()->FindObject(QStringLiteral("SALES"));
  ASSERT_NE(sales, nullptr);
  // The role REPORTING holds every schema privilege with the grant option, but schema grants are
  // shown for users.
  EXPECT_EQ(Describe(sales->GetObjectGrants()), QStringList({"Clerk One on SALES: 0=1 12=1"}));
}

// Saving a new user sends the password to the server as a quoted identifier, in a statement of its
// own; the script shown before carries "******", and a server error that repeats the password
// reaches the user masked.
TEST_F(MaxRecordedGrantsTest, SavingAUserSendsThePasswordOnlyToTheServer) {
  TMetaObjectList* users = Database->GetUsers();
  users->Refresh(rfList, TMetadataFilter());
  auto* user = dynamic_cast<TMaxUser*>(users->AddNew());
  ASSERT_NE(user, nullptr);
  user->SetObjectName(QStringLiteral("NEWUSER"));
  user->SetPassword(QStringLiteral("Secret1"));
  QString shown;
  user->GetApplyScript(shown);
  EXPECT_FALSE(shown.contains(QStringLiteral("Secret1"))) << shown.toStdString();
  Server->OnMatch(QStringLiteral("CREATE USER NEWUSER PASSWORD .*")).NoResultSet();
  user->SaveChanges(false);
  EXPECT_TRUE(Server->Statements().contains(QStringLiteral(
      "CREATE USER NEWUSER PASSWORD \"Secret1\"\r\n  STANDARD\r\n  ENABLE CONNECT\r\n  NOT EXCLUSIVE")))
      << Server->Statements().join(u'\n').toStdString();

  auto* other = dynamic_cast<TMaxUser*>(users->AddNew());
  other->SetObjectName(QStringLiteral("OTHER"));
  other->SetPassword(QStringLiteral("Hidden2"));
  Server->OnMatch(QStringLiteral("CREATE USER OTHER PASSWORD .*"))
      .Fails(QStringLiteral("42000"), -3005, QStringLiteral("Invalid SQL statement near \"Hidden2\""));
  try {
    other->SaveChanges(false);
    ADD_FAILURE() << "the failing save raised nothing";
  } catch (const Exception& error) {
    EXPECT_FALSE(error.Message().contains(QStringLiteral("Hidden2"))) << error.Message().toStdString();
  }
}
