// Roles and role membership: the MySQL 8 statements by golden text (a server tree without a
// connection), and on the loopback MariaDB server roles and users named with quotes and blanks:
// membership read both ways with the admin option and the default role, changed and created
// through the model and read back equal, and the grants each holds on the database's objects.

#include "QStringPrinter.h"

#include <QCoreApplication>

#include "MyServerFixture.h"
#include "MyRoles.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// MySQL 8, by golden text

class MySQL8Roles : public ::testing::Test {
 protected:
  // The version given to the tree is what selects the MySQL 8 forms, such as accounts with a host
  // part and SET DEFAULT ROLE ... TO; no server is asked.
  MySQL8Roles() : Tree(PackVersionNumber(8, 0, 30, 0)) {}
  // Clearing the changes after naming keeps the name from counting as a pending change.
  TOwned<TMyRole> MakeRole(const char* name) {
    TOwned<TMyRole> role = MakeNamed<TMyRole>(Tree.Database.get(), name);
    role->ClearChanges();
    return role;
  }
  // The role as a saved entry of the member-of list (what a refresh makes of the server's roles).
  static TMyMemberOf* Entry(TMetaObjectList* list, TMyRole* role) {
    // ClearChanges has to come last, so that nothing the setters above it did is left as a change.
    // The entry is given a plain pointer to the role, which the tests therefore declare before the
    // user so that it lives longer.
    auto* entry = dynamic_cast<TMyMemberOf*>(list->AddNew());
    entry->SetObjectName(role->GetName());
    entry->SetWrappedObject(role);
    entry->SetNew(false);
    entry->ClearChanges();
    return entry;
  }

  // Members are constructed in the order they are declared, so Kind is in place before Tree is
  // built and is destroyed after it.
  TMyKindScope Kind;
  TMyMetaTree Tree;
};

TEST_F(MySQL8Roles, ARoleIsAnAccountAndANewUserIsMadeWithItsRoles) {
  TOwned<TMyRole> role = MakeRole("x");
  role->SetNew(true);
  role->SetObjectName(QStringLiteral("o'r"));
  EXPECT_EQ(role->GetName(), "o'r@%") << "a new role takes the account form";
  // Name and host are quoted separately: o'r@% becomes 'o\'r'@'%', with the @ outside the quotes.
  EXPECT_EQ(role->GetDisplayName(0), "'o\\'r'@'%'");
  EXPECT_TRUE(role->CanRename());
  QString keyword;
  // GRANT names a role without any keyword before it, as the scripts below show, while CREATE
  // needs the word ROLE.
  role->GetTypeKeyword(kpGrant, keyword);
  EXPECT_EQ(keyword, "");
  role->GetTypeKeyword(0, keyword);
  EXPECT_EQ(keyword, "ROLE");
  QString definition;
  role->GetDefinition(definition);
  EXPECT_EQ(definition, "CREATE ROLE 'o\\'r'@'%';");
  role->SetNew(false);
  EXPECT_FALSE(role->CanRename()) << "a saved role keeps its name";

  TOwned<TMyRole> dev = MakeRole("dev@%");
  TOwned<TMyUser_ForVersion_8> user = MakeNamed<TMyUser_ForVersion_8>(Tree.Database.get(), "bob");
  user->SetNew(true);
  auto* memberOf = dynamic_cast<TMySQLUserMembersOf*>(user->GetMemberOf());
  ASSERT_NE(memberOf, nullptr);
  // Neither entry is made a member explicitly; setting the admin option or the default role is
  // enough to produce its GRANT.
  Entry(memberOf, role.get())->SetAdminOption(true);
  Entry(memberOf, dev.get())->SetDefaultRole(true);
  user->GetDefinition(definition);
  // The order matters when the script runs: the account must exist before it is granted a role,
  // and a role must be granted before it can be a default.
  EXPECT_EQ(definition, "CREATE USER 'bob'@'%';\r\n\r\n"
                        "GRANT 'o\\'r'@'%' TO 'bob'@'%' WITH ADMIN OPTION;\r\n\r\n"
                        "GRANT 'dev'@'%' TO 'bob'@'%';\r\n\r\n"
                        "SET DEFAULT ROLE 'dev'@'%' TO 'bob'@'%';");
}

TEST_F(MySQL8Roles, ChangesOfASavedUsersMembership) {
  TOwned<TMyRole> roleA = MakeRole("a@%");
  TOwned<TMyRole> roleB = MakeRole("b@%");
  TOwned<TMyUser_ForVersion_8> user = MakeNamed<TMyUser_ForVersion_8>(Tree.Database.get(), "u@h");
  TMetaObjectList* memberOf = user->GetMemberOf();
  TMyMemberOf* a = Entry(memberOf, roleA.get());
  TMyMemberOf* b = Entry(memberOf, roleB.get());
  // As the catalog would have it: a with the admin option and as the only default role.
  a->LoadMembership(true);
  a->LoadDefaultRole(true);
  // The stored state is what the apply script compares with later. Here a is a member with the
  // admin option and the default role, and b is not a member.
  for (TMyMemberOf* entry : {a, b}) {
    entry->StoreOriginalState();
    entry->ClearChanges();
  }

  a->SetAdminOption(false);
  QString text;
  memberOf->GetApplyScript(text);
  // A plain GRANT would leave an existing admin option in place, hence the REVOKE before it.
  EXPECT_EQ(text, "REVOKE 'a'@'%' FROM 'u'@'h';\r\n\r\nGRANT 'a'@'%' TO 'u'@'h';")
      << "the admin option is taken back by granting the membership again";

  // Restoring the option cancels the earlier difference, so the REVOKE and GRANT vanish from the
  // next script. The script is worked out from the stored and the current state, not from a log of
  // calls.
  a->SetAdminOption(true);
  a->SetDefaultRole(false);
  memberOf->GetApplyScript(text);
  // a was the only default role, so the remaining set is empty and is written as NONE.
  EXPECT_EQ(text, "SET DEFAULT ROLE NONE TO 'u'@'h';");

  b->SetIsMember(true);
  a->SetIsMember(false);
  EXPECT_FALSE(a->GetAdminOption()) << "leaving the role ends the admin option";
  memberOf->GetApplyScript(text);
  // The REVOKE stands before the GRANT and the default role comes last; it is still NONE because
  // a's default was cleared above and b was never made one.
  EXPECT_EQ(text, "REVOKE 'a'@'%' FROM 'u'@'h';\r\n\r\nGRANT 'b'@'%' TO 'u'@'h';\r\n\r\nSET DEFAULT ROLE NONE TO 'u'@'h';");
}

// ---------------------------------------------------------------------------------------------------
// MariaDB, on the server

class MariaDBRoles : public TMyServerFixture {
 protected:
  // Accounts and roles are server-wide, so each name ends in the process id; with 4711 the role is
  // m6 r'o4711. The SQL below spells the same names out with escaped quotes, so both spellings
  // must be changed together.
  static QString Pid() { return QString::number(QCoreApplication::applicationPid()); }
  static QString Role() { return QStringLiteral("m6 r'o") + Pid(); }
  static QString Sub() { return QStringLiteral("m6Sub") + Pid(); }
  static QString Made() { return QStringLiteral("m6 made'") + Pid(); }
  static QString UserName() { return QStringLiteral("m6 u'q") + Pid(); }
  // The key of a user in the server's list is name@host without quotes, unlike the quoted account
  // in the SQL.
  static QString User() { return UserName() + QStringLiteral("@10.%"); }
  static QString Table() { return QStringLiteral("m6t") + Pid(); }
  // The user holds the first role with the admin option and as default, and that role holds m6Sub,
  // so the user reaches m6Sub only indirectly. The table grants come at three levels, for the
  // table, for one column and for the whole server, so that the last test can tell them apart. SET
  // DEFAULT ROLE follows the grant because a role must be granted first.
  QString SetUpSQL() override {
    return TearDownSQL() +
           QStringLiteral("CREATE ROLE 'm6 r\\'o%1'; CREATE ROLE 'm6Sub%1'; "
                          "CREATE USER 'm6 u\\'q%1'@'10.%'; "
                          "GRANT 'm6 r\\'o%1' TO 'm6 u\\'q%1'@'10.%' WITH ADMIN OPTION; "
                          "GRANT 'm6Sub%1' TO 'm6 r\\'o%1'; "
                          "SET DEFAULT ROLE 'm6 r\\'o%1' FOR 'm6 u\\'q%1'@'10.%'; "
                          "CREATE TABLE m6t%1 (a INT, b INT); "
                          "GRANT SELECT, INSERT ON m6t%1 TO 'm6 u\\'q%1'@'10.%' WITH GRANT OPTION; "
                          "GRANT SELECT (a) ON m6t%1 TO 'm6 u\\'q%1'@'10.%'; "
                          "GRANT UPDATE ON m6t%1 TO 'm6 r\\'o%1'; "
                          "GRANT PROCESS ON *.* TO 'm6 r\\'o%1';")
               .arg(Pid());
  }
  // SetUpSQL runs this first and each test makes only some of the names, hence IF EXISTS
  // throughout. The made name is dropped both as a role and as a user at '%', because one test
  // creates it as the former and another as the latter.
  QString TearDownSQL() override {
    return QStringLiteral("DROP USER IF EXISTS 'm6 u\\'q%1'@'10.%'; DROP ROLE IF EXISTS 'm6 r\\'o%1'; "
                          "DROP ROLE IF EXISTS 'm6Sub%1'; DROP ROLE IF EXISTS 'm6 made\\'%1'; "
                          "DROP USER IF EXISTS 'm6 made\\'%1'@'%'; "
                          "DROP TABLE IF EXISTS m6t%1;")
        .arg(Pid());
  }
  // Membership joins users and roles, so both lists are read together. After a save the tests look
  // their user or role up again through here, so that the checks see what the server stored.
  void RefreshLists() {
    Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
    Server->GetGroups()->Refresh(rfRows, TMetadataFilter());
  }
  TMyRole* FindRole(const QString& name) {
    RefreshLists();
    return dynamic_cast<TMyRole*>(Server->GetGroups()->FindObject(name));
  }
  TMyUser_ForVersion_8* FindUser() {
    RefreshLists();
    return dynamic_cast<TMyUser_ForVersion_8*>(Server->GetUsers()->FindObject(User()));
  }
  // The entry of that name in the list, read anew.
  static TMyCustomMember* Entry(TMetaObjectList* list, const QString& name) {
    // A role or user that could be a member has an entry too, with IsMember() false, so finding an
    // entry does not yet mean membership. The name is the plain key, such as the one User()
    // returns.
    if (!list) return nullptr;
    list->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TMyCustomMember*>(list->FindObject(name));
  }
};

TEST_F(MariaDBRoles, MembershipShowsBothWays) {
  TMyUser_ForVersion_8* user = FindUser();
  ASSERT_NE(user, nullptr);
  // On MariaDB the user has its own list class, where the MySQL 8 tree gives a
  // TMySQLUserMembersOf; the two write different statements for the default role.
  ASSERT_TRUE(dynamic_cast<TMariaDBUserMembersOf*>(user->GetMemberOf()));
  auto* ofUser = dynamic_cast<TMyMemberOf*>(Entry(user->GetMemberOf(), Role()));
  ASSERT_NE(ofUser, nullptr);
  EXPECT_TRUE(ofUser->IsMember());
  EXPECT_TRUE(ofUser->GetAdminOption());
  EXPECT_TRUE(ofUser->GetDefaultRole());
  EXPECT_FALSE(Entry(user->GetMemberOf(), Sub())->IsMember()) << "held through the role, not granted to the user";
  EXPECT_FALSE(ofUser->IsModified());

  TMyRole* role = FindRole(Role());
  ASSERT_NE(role, nullptr);
  // A MariaDB role has no host part, so the quoted name ends without the @'%' seen for MySQL 8.
  EXPECT_EQ(role->GetDisplayName(0), QStringLiteral("'m6 r\\'o%1'").arg(Pid()));
  EXPECT_EQ(role->GetMemberOf()->FindObject(Role()), nullptr) << "never a member of itself";
  // The same grant is now read from the role's side and must show the same admin option.
  TMyCustomMember* userMember = Entry(role->GetUserMembers(), User());
  ASSERT_NE(userMember, nullptr);
  EXPECT_TRUE(userMember->IsMember());
  EXPECT_TRUE(userMember->GetAdminOption());
  // The direction counts: the role is a member of m6Sub, but m6Sub is not a member of the role.
  EXPECT_TRUE(Entry(role->GetMemberOf(), Sub())->IsMember());
  EXPECT_FALSE(Entry(role->GetRoleMembers(), Sub())->IsMember());

  TMyRole* sub = FindRole(Sub());
  ASSERT_NE(sub, nullptr);
  TMyCustomMember* roleMember = Entry(sub->GetRoleMembers(), Role());
  ASSERT_NE(roleMember, nullptr);
  EXPECT_TRUE(roleMember->IsMember());
  // This grant was set up without WITH ADMIN OPTION.
  EXPECT_FALSE(roleMember->GetAdminOption());
  EXPECT_FALSE(Entry(sub->GetUserMembers(), User())->IsMember());
}

TEST_F(MariaDBRoles, MembershipChangesRunAndReadBack) {
  TMyUser_ForVersion_8* user = FindUser();
  ASSERT_NE(user, nullptr);
  auto* role = dynamic_cast<TMariaDBUserMemberOf*>(Entry(user->GetMemberOf(), Role()));
  auto* sub = dynamic_cast<TMariaDBUserMemberOf*>(Entry(user->GetMemberOf(), Sub()));
  ASSERT_TRUE(role && sub);
  // Two changes with side effects: the role loses its admin option but stays a member, and making
  // m6Sub the default also makes it a membership and takes the default from the role.
  role->SetAdminOption(false);
  sub->SetDefaultRole(true);
  EXPECT_TRUE(sub->IsMember()) << "a default role is a role the user holds";
  EXPECT_FALSE(role->GetDefaultRole()) << "one default role";
  QString text;
  user->GetMemberOf()->GetApplyScript(text);
  // arg() replaces only a % followed by a digit, so the bare % of the host pattern stays as it is.
  const QString account = QStringLiteral("'m6 u\\'q%1'@'10.%'").arg(Pid());
  // The first two statements take back the admin option, the third grants m6Sub and the last makes
  // it the default. The old default needs no statement of its own, as SET DEFAULT ROLE replaces
  // it.
  EXPECT_EQ(text, QStringLiteral("REVOKE 'm6 r\\'o%1' FROM %2;\r\n\r\nGRANT 'm6 r\\'o%1' TO %2;\r\n\r\n"
                                 "GRANT 'm6Sub%1' TO %2;\r\n\r\nSET DEFAULT ROLE 'm6Sub%1' FOR %2;")
                      .arg(Pid(), account));
  ASSERT_TRUE(user->SaveChanges(true));

  // Read anew, so the expectations below test the rows on the server and not the values set above.
  TMyUser_ForVersion_8* again = FindUser();
  auto* roleAgain = dynamic_cast<TMyMemberOf*>(Entry(again->GetMemberOf(), Role()));
  auto* subAgain = dynamic_cast<TMyMemberOf*>(Entry(again->GetMemberOf(), Sub()));
  ASSERT_TRUE(roleAgain && subAgain);
  EXPECT_TRUE(roleAgain->IsMember());
  EXPECT_FALSE(roleAgain->GetAdminOption());
  EXPECT_FALSE(roleAgain->GetDefaultRole());
  EXPECT_TRUE(subAgain->IsMember());
  EXPECT_TRUE(subAgain->GetDefaultRole());

  // Clearing the only default role.
  subAgain->SetDefaultRole(false);
  again->GetMemberOf()->GetApplyScript(text);
  // Only the default changes: m6Sub stays granted, so there is no REVOKE.
  EXPECT_EQ(text, QStringLiteral("SET DEFAULT ROLE NONE FOR %1;").arg(account));
  ASSERT_TRUE(again->SaveChanges(true));
  EXPECT_FALSE(dynamic_cast<TMyMemberOf*>(Entry(FindUser()->GetMemberOf(), Sub()))->GetDefaultRole());
}

TEST_F(MariaDBRoles, ANewRoleIsMadeWithItsMembersAndDropped) {
  RefreshLists();
  auto* made = dynamic_cast<TMyRole*>(Server->GetGroups()->AddNew());
  ASSERT_NE(made, nullptr);
  made->SetObjectName(Made());
  EXPECT_EQ(made->GetName(), Made()) << "MariaDB roles are plain names";
  // The lists of an unsaved role must be filled before use, since the candidates looked up below
  // come from the refresh.
  made->GetUserMembers()->Refresh(rfRows, TMetadataFilter());
  made->GetRoleMembers()->Refresh(rfRows, TMetadataFilter());
  made->GetMemberOf()->Refresh(rfRows, TMetadataFilter());
  // The three calls cover the three kinds of link: a user in the new role, a role in the new role,
  // and the new role in another one.
  static_cast<TMyCustomMember*>(made->GetUserMembers()->FindObject(User()))->SetAdminOption(true);
  static_cast<TMyCustomMember*>(made->GetRoleMembers()->FindObject(Role()))->SetIsMember(true);
  static_cast<TMyCustomMember*>(made->GetMemberOf()->FindObject(Sub()))->SetIsMember(true);
  QString definition;
  made->GetDefinition(definition);
  // The role is created first, then come the roles it is granted, then the users and last the
  // roles it is granted to, whatever the order of the calls above.
  EXPECT_EQ(definition,
            QStringLiteral("CREATE ROLE 'm6 made\\'%1';\r\n\r\nGRANT 'm6Sub%1' TO 'm6 made\\'%1';\r\n\r\n"
                           "GRANT 'm6 made\\'%1' TO 'm6 u\\'q%1'@'10.%' WITH ADMIN OPTION;\r\n\r\n"
                           "GRANT 'm6 made\\'%1' TO 'm6 r\\'o%1';")
                .arg(Pid()));
  ASSERT_TRUE(made->SaveChanges(true));

  TMyRole* saved = FindRole(Made());
  ASSERT_NE(saved, nullptr);
  EXPECT_FALSE(saved->CanRename());
  TMyCustomMember* userMember = Entry(saved->GetUserMembers(), User());
  EXPECT_TRUE(userMember->IsMember() && userMember->GetAdminOption());
  EXPECT_TRUE(Entry(saved->GetRoleMembers(), Role())->IsMember());
  EXPECT_TRUE(Entry(saved->GetMemberOf(), Sub())->IsMember());

  bool done = false;
  // done reports whether the drop took place; the lookup after it reads the list again, to see
  // that the server no longer has the role.
  saved->Drop(false, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(FindRole(Made()), nullptr);
}

TEST_F(MariaDBRoles, ANewUserIsMadeWithItsRolesAndDefaultRole) {
  RefreshLists();
  auto* made = dynamic_cast<TMyUser_ForVersion_8*>(Server->GetUsers()->AddNew());
  ASSERT_NE(made, nullptr);
  made->SetObjectName(Made());
  TMetaObjectList* memberOf = made->GetMemberOf();
  memberOf->Refresh(rfRows, TMetadataFilter());
  // The default role and the admin option go to different roles, so a mix-up of the two flags
  // would show in the script and after reading back.
  static_cast<TMyMemberOf*>(memberOf->FindObject(Role()))->SetDefaultRole(true);
  static_cast<TMyMemberOf*>(memberOf->FindObject(Sub()))->SetAdminOption(true);
  QString definition;
  made->GetDefinition(definition);
  const QString account = QStringLiteral("'m6 made\\'%1'@'%'").arg(Pid());
  // SET DEFAULT ROLE follows straight after the grant of its own role and before the grant of the
  // next one, which is enough for it to run.
  EXPECT_EQ(definition, QStringLiteral("CREATE USER %2;\r\n\r\nGRANT 'm6 r\\'o%1' TO %2;\r\n\r\n"
                                       "SET DEFAULT ROLE 'm6 r\\'o%1' FOR %2;\r\n\r\n"
                                       "GRANT 'm6Sub%1' TO %2 WITH ADMIN OPTION;")
                            .arg(Pid(), account));
  ASSERT_TRUE(made->SaveChanges(true));

  RefreshLists();
  // The name was set without a host, and the account was created at '%', so the saved user is
  // found under the name with "@%" added.
  auto* saved = dynamic_cast<TMyUser_ForVersion_8*>(Server->GetUsers()->FindObject(Made() + QStringLiteral("@%")));
  ASSERT_NE(saved, nullptr);
  auto* role = dynamic_cast<TMyMemberOf*>(Entry(saved->GetMemberOf(), Role()));
  auto* sub = dynamic_cast<TMyMemberOf*>(Entry(saved->GetMemberOf(), Sub()));
  ASSERT_TRUE(role && sub);
  EXPECT_TRUE(role->IsMember() && role->GetDefaultRole() && !role->GetAdminOption());
  EXPECT_TRUE(sub->IsMember() && sub->GetAdminOption() && !sub->GetDefaultRole());
}

// "object: PRIVILEGES [grant option]" of each grant the grantee holds in the database.
QStringList GrantsOf(TMetaObject* grantee, TMetaDatabase* database) {
  // A missing list gives an empty result through the loop condition, and grants without an object
  // are passed over.
  TMetaObjectList* grants = grantee->GetGranteeGrants(database);
  QStringList lines;
  for (int i = 0; grants && i < grants->GetCount(); ++i) {
    auto* grant = dynamic_cast<TMetaGrant*>(grants->GetItem(i));
    if (!grant || !grant->GetGrantObject()) continue;
    QStringList kinds;
    // The privileges are a bit set with one bit for each kind, and the 1 is converted to the set's
    // type before the shift because an int would be too narrow for the high kinds. Keywords come
    // out in the order of the bits.
    for (int kind = 0; kind < 64; ++kind)
      if (grant->GetPrivileges() & (TMetaObject::TPrivilegeSet(1) << kind)) {
        QString keyword;
        database->GetPrivilegeKeyword(kind, keyword);
        kinds << keyword;
      }
    // A table with two privileges and the grant option gives "m6t4711: SELECT,INSERT +grant"; the
    // suffix appears once for the whole grant.
    lines << grant->GetGrantObject()->GetName() + ": " + kinds.join(u',') +
                 (grant->GetGrantOptions() ? QStringLiteral(" +grant") : QString());
  }
  // Sorted so that a comparison does not depend on the order in which the grants were loaded.
  lines.sort();
  return lines;
}

TEST_F(MariaDBRoles, GranteeGrantsComeFromShowGrants) {
  TMyUser_ForVersion_8* user = FindUser();
  ASSERT_NE(user, nullptr);
  // The setup made two grants to the user on this table, but SELECT on column a must not add a
  // second line, nor may the UPDATE that the user has through the role.
  EXPECT_EQ(GrantsOf(user, Database.get()), QStringList({Table() + ": SELECT,INSERT +grant"}))
      << "the column grant and the role's grants are none of the user's table grants";
  TMyRole* role = FindRole(Role());
  ASSERT_NE(role, nullptr);
  // PROCESS is granted on *.*, so it belongs to no object of this database and leaves only the
  // UPDATE.
  EXPECT_EQ(GrantsOf(role, Database.get()), QStringList({Table() + ": UPDATE"}))
      << "the server privilege and the held role's grants are not grants on the database's objects";
}

}  // namespace
