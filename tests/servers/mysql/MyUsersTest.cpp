// MySQL and MariaDB accounts: the statements of each server version's user class (golden texts,
// without a connection), and on the loopback MariaDB server an account named with a quote and a
// host with a wildcard read with its REQUIRE, limits, expiry and lock, created, locked, renamed and
// dropped through the model.

#include "QStringPrinter.h"

#include <QCoreApplication>

#include "MyServerFixture.h"
#include "MyServerPrivileges.h"
#include "MyUsers.h"

namespace {

class MyUserScripts : public ::testing::Test {
 protected:
  TMyKindScope Kind;
};

// A new user of the class under the tree's database at the version.
template <typename T>
QString Definition(int version, const std::function<void(TMyUser*)>& setUp) {
  TMyMetaTree tree(version);
  TOwned<T> user = MakeNamed<T>(tree.Database.get(), "bob");
  user->SetNew(true);
  setUp(user.get());
  QString text;
  user->GetDefinition(text);
  return text;
}

TEST_F(MyUserScripts, EachVersionWritesItsOwnStatements) {
  const auto setUp = [](TMyUser* user) {
    EXPECT_EQ(user->GetName(), "bob@%") << "a name without a host gets %";
    user->SetPassword(QStringLiteral("p'w"));
    TMyUserRequire require;
    require.Kind = 3;
    user->SetRequire(require);
    TMyUserLimits limits;
    limits.MaxQueriesPerHour = 10;
    user->SetLimits(limits);
  };
  EXPECT_EQ(Definition<TMyUser>(PackVersionNumber(3, 23, 58, 0), setUp),
            "GRANT USAGE ON *.*\r\n  TO 'bob'@'%'\r\n  IDENTIFIED BY 'p\\'w';");
  EXPECT_EQ(Definition<TMyUser_ForVersion_4>(PackVersionNumber(4, 1, 22, 0), setUp),
            "GRANT USAGE ON *.*\r\n  TO 'bob'@'%'\r\n  IDENTIFIED BY 'p\\'w'\r\nREQUIRE\r\n  SSL\r\n"
            "WITH\r\n  MAX_QUERIES_PER_HOUR 10;");
  EXPECT_EQ(Definition<TMyUser_ForVersion_5>(PackVersionNumber(5, 1, 73, 0), setUp),
            "CREATE USER 'bob'@'%';\r\n\r\nGRANT USAGE ON *.*\r\n  TO 'bob'@'%'\r\n  IDENTIFIED BY 'p\\'w'\r\n"
            "REQUIRE\r\n  SSL\r\nWITH\r\n  MAX_QUERIES_PER_HOUR 10;");
  EXPECT_EQ(Definition<TMyUser_ForVersion_8>(PackVersionNumber(8, 0, 30, 0),
                                             [&](TMyUser* user) {
                                               setUp(user);
                                               TMyUserPasswordExpiry expiry;
                                               expiry.State = 4;
                                               expiry.Days = 30;
                                               user->SetPasswordExpiry(expiry);
                                               user->SetAccountLocked(true);
                                             }),
            "CREATE USER 'bob'@'%'\r\n  IDENTIFIED BY 'p\\'w'\r\nREQUIRE\r\n  SSL\r\nWITH\r\n"
            "  MAX_QUERIES_PER_HOUR 10\r\nPASSWORD EXPIRE INTERVAL 30 DAY\r\nACCOUNT LOCK;");
}

TEST_F(MyUserScripts, DropFollowsTheVersion) {
  TMyMetaTree tree(PackVersionNumber(3, 23, 58, 0));
  TOwned<TMyUser> old = MakeNamed<TMyUser>(tree.Database.get(), "'o''q'@'h'");
  EXPECT_EQ(old->GetName(), "o'q@h");
  QString text;
  old->GetDropScript(text, false);
  EXPECT_EQ(text, "DELETE FROM mysql.columns_priv WHERE User = 'o\\'q' AND Host = 'h';\r\n\r\n"
                  "DELETE FROM mysql.tables_priv WHERE User = 'o\\'q' AND Host = 'h';\r\n\r\n"
                  "DELETE FROM mysql.db WHERE User = 'o\\'q' AND Host = 'h';\r\n\r\n"
                  "DELETE FROM mysql.user WHERE User = 'o\\'q' AND Host = 'h';");
  TOwned<TMyUser_ForVersion_4> four = MakeNamed<TMyUser_ForVersion_4>(tree.Database.get(), "a@b");
  four->GetDropScript(text, false);
  EXPECT_TRUE(text.startsWith("DELETE FROM mysql.columns_priv WHERE CAST(User AS CHAR) = 'a' AND CAST(Host AS CHAR) = 'b';"))
      << text.toStdString();
  TOwned<TMyUser_ForVersion_5> five = MakeNamed<TMyUser_ForVersion_5>(tree.Database.get(), "a@b");
  five->GetDropScript(text, false);
  EXPECT_EQ(text, "DROP USER 'a'@'b';");
  EXPECT_TRUE(five->MatchesAccount(QStringLiteral("a@%")));
  EXPECT_FALSE(five->MatchesAccount(QStringLiteral("x@b")));
}

class MyUsers : public TMyServerFixture {
 protected:
  static QString Suffix() { return QString::number(QCoreApplication::applicationPid()); }
  static QString Odd() { return QStringLiteral("m6 o'q") + Suffix(); }
  static QString Made() { return QStringLiteral("m6new") + Suffix(); }
  static QString Renamed() { return QStringLiteral("m6ren") + Suffix(); }
  QString SetUpSQL() override {
    return TearDownSQL() +
           QStringLiteral("CREATE USER 'm6 o\\'q%1'@'10.%' IDENTIFIED BY 'pw' REQUIRE SSL WITH "
                          "MAX_QUERIES_PER_HOUR 10 MAX_USER_CONNECTIONS 3 PASSWORD EXPIRE INTERVAL 30 DAY "
                          "ACCOUNT LOCK;"
                          "GRANT PROCESS, RELOAD ON *.* TO 'm6 o\\'q%1'@'10.%';"
                          "GRANT SELECT ON mysql.* TO 'm6 o\\'q%1'@'10.%';")
               .arg(Suffix());
  }
  QString TearDownSQL() override {
    return QStringLiteral("DROP USER IF EXISTS 'm6 o\\'q%1'@'10.%'; DROP USER IF EXISTS 'm6new%1'@'%'; "
                          "DROP USER IF EXISTS 'm6ren%1'@'%';")
        .arg(Suffix());
  }
  TMyUser* Find(const QString& name) {
    Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
    auto* user = dynamic_cast<TMyUser*>(Server->GetUsers()->FindObject(name));
    if (user) user->RefreshFully();
    return user;
  }
};

TEST_F(MyUsers, AnAccountLoadsWithEveryPropertyAndItsQuotedName) {
  TMyUser* user = Find(Odd() + "@10.%");
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(user->InheritsFrom(TMyUser_ForVersion_8::StaticClass())) << "every MariaDB server";
  EXPECT_EQ(user->GetUserName(), Odd());
  EXPECT_EQ(user->GetHostName(), "10.%");
  EXPECT_EQ(user->GetQuotedAccount(), QStringLiteral("'m6 o\\'q%1'@'10.%'").arg(Suffix()));
  EXPECT_EQ(user->GetRequire().Kind, 3);
  EXPECT_EQ(user->GetLimits().MaxQueriesPerHour, 10);
  EXPECT_EQ(user->GetLimits().MaxUserConnections, 3);
  EXPECT_EQ(user->GetPasswordExpiry().State, 4);
  EXPECT_EQ(user->GetPasswordExpiry().Days, 30);
  EXPECT_TRUE(user->GetAccountLocked());
  EXPECT_FALSE(user->IsModified());
}

TEST_F(MyUsers, ANewAccountIsCreatedLockedRenamedAndDropped) {
  auto* user = dynamic_cast<TMyUser*>(Server->GetUsers()->AddNew());
  ASSERT_NE(user, nullptr);
  user->SetObjectName(Made());
  EXPECT_EQ(user->GetName(), Made() + "@%");
  user->SetPassword(QStringLiteral("p'w\\1"));
  TMyUserLimits limits;
  limits.MaxQueriesPerHour = 500;
  user->SetLimits(limits);
  ASSERT_TRUE(user->SaveChanges(true));
  {
    TOwned<TMyDatabase> login = MakeOwned<TMyDatabase>();
    SetMySQLTestOptions(login->GetHost()->GetConnectionOptions());
    login->GetHost()->GetConnectionOptions()->SetLogin(Made());
    login->GetHost()->GetConnectionOptions()->SetPassword(QStringLiteral("p'w\\1"));
    login->GetHost()->GetConnectionOptions()->SetDatabase(QString());
    EXPECT_TRUE(login->Connect()) << "the password reached the server exactly";
    login->Disconnect();
  }
  TMyUser* saved = Find(Made() + "@%");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->GetLimits().MaxQueriesPerHour, 500);

  // Locking a saved account is an ALTER USER with the lock only.
  saved->SetAccountLocked(true);
  ASSERT_TRUE(saved->SaveChanges(true));
  EXPECT_TRUE(Find(Made() + "@%")->GetAccountLocked());

  TMyUser* renamed = Find(Made() + "@%");
  ASSERT_TRUE(renamed->CanRename());
  renamed->SetObjectName(Renamed());
  QString rename;
  renamed->GetRenameScript(rename);
  EXPECT_EQ(rename, QStringLiteral("RENAME USER 'm6new%1'@'%' TO 'm6ren%1'@'%';").arg(Suffix()));
  ASSERT_TRUE(renamed->SaveChanges(true));
  EXPECT_NE(Find(Renamed() + "@%"), nullptr);
  EXPECT_EQ(Find(Made() + "@%"), nullptr);

  bool done = false;
  Find(Renamed() + "@%")->Drop(false, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(Find(Renamed() + "@%"), nullptr);
}

// An account renamed in its window and then dropped before the save is dropped itself: the
// account of the typed name, which exists too, stays.
TEST_F(MyUsers, ADropWithAPendingRenameDropsTheLoadedAccount) {
  Exec(QStringLiteral("CREATE USER 'm6new%1'@'%'; CREATE USER 'm6ren%1'@'%';").arg(Suffix()));
  TMyUser* user = Find(Made() + "@%");
  ASSERT_NE(user, nullptr);
  ASSERT_TRUE(user->CanRename());
  user->SetObjectName(Renamed());
  EXPECT_NO_THROW(EXPECT_TRUE(user->DropAndFree(false)));
  EXPECT_EQ(Find(Made() + "@%"), nullptr);
  EXPECT_NE(Find(Renamed() + "@%"), nullptr);
}

// "NAME" of each granted server privilege of the account, read anew.
QStringList Granted(TMyUser* user) {
  TMetaObjectList* permissions = user->GetPermissions();
  if (!permissions) return {QStringLiteral("(no list)")};
  permissions->Refresh(rfRows, TMetadataFilter());
  QStringList names;
  for (int i = 0; i < permissions->GetCount(); ++i)
    if (auto* permission = dynamic_cast<TMetaPermission*>(permissions->GetItem(i)); permission && permission->IsGranted())
      names << permission->GetOptions()->PrivilegeName;
  names.sort();
  return names;
}

TEST_F(MyUsers, ServerPrivilegesAreReadChangedAndWrittenOnStar) {
  TMetaObjectList* available = Server->GetAvailablePermissions();
  ASSERT_NE(available, nullptr);
  QStringList offered;
  for (int i = 0; i < available->GetCount(); ++i) offered << available->GetItem(i)->GetName();
  EXPECT_TRUE(offered.contains("PROCESS") && offered.contains("SHOW DATABASES") && offered.contains("GRANT OPTION"))
      << offered.join(", ").toStdString();
  EXPECT_FALSE(offered.contains("USAGE"));

  TMyUser* user = Find(Odd() + "@10.%");
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(Granted(user), QStringList({"PROCESS", "RELOAD"})) << "the grant on mysql.* is no server privilege";

  TMetaObjectList* permissions = user->GetPermissions();
  auto* showDatabases = dynamic_cast<TMetaPermission*>(permissions->FindObject(QStringLiteral("SHOW DATABASES")));
  auto* reload = dynamic_cast<TMetaPermission*>(permissions->FindObject(QStringLiteral("RELOAD")));
  ASSERT_TRUE(showDatabases && reload);
  showDatabases->SetGranted(true);
  reload->SetGranted(false);
  ASSERT_TRUE(user->SaveChanges(true));
  EXPECT_EQ(Granted(Find(Odd() + "@10.%")), QStringList({"PROCESS", "SHOW DATABASES"}));

  // A new account's definition grants its checked privileges on *.*.
  auto* made = dynamic_cast<TMyUser*>(Server->GetUsers()->AddNew());
  made->SetObjectName(Made());
  made->GetPermissions()->Refresh(rfRows, TMetadataFilter());
  static_cast<TMetaPermission*>(made->GetPermissions()->FindObject(QStringLiteral("PROCESS")))->SetGranted(true);
  QString definition;
  made->GetDefinition(definition);
  EXPECT_EQ(definition, QStringLiteral("CREATE USER 'm6new%1'@'%';\r\n\r\nGRANT PROCESS ON *.* TO 'm6new%1'@'%';")
                            .arg(Suffix()));
  ASSERT_TRUE(made->SaveChanges(true));
  EXPECT_EQ(Granted(Find(Made() + "@%")), QStringList({"PROCESS"}));
}

TEST(MyServerPrivilegeLines, OnlyGlobalPrivilegeLinesCount) {
  EXPECT_TRUE(IsPrivilegeGrantLine("GRANT USAGE ON *.* TO `u`@`%`"));
  EXPECT_FALSE(IsPrivilegeGrantLine("GRANT `r` TO `u`@`%`"));
  EXPECT_FALSE(IsPrivilegeGrantLine("GRANT PROXY ON ''@'%' TO 'root'@'localhost' WITH GRANT OPTION"));
}

}  // namespace
