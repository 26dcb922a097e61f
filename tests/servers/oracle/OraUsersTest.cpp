// Oracle users, quotas and profiles: their CREATE and ALTER statements, the password that reaches
// only the statement a save sends, and the limits and sizes as the statements write them.

#include "DBACoreHost.h"
#include "OraConnection.h"
#include "OraRecordedScene.h"
#include "OraTestScene.h"
#include "OraUsers.h"

namespace {

// Each call builds the text afresh from the object's present state, so a test can change one
// property, or turn the saving state on, and compare again. An exception from the generator passes
// straight through, which the refusal checks on passwords rely on.
QString Definition(TMetaObject* object) {
  QString text;
  object->GetDefinition(text);
  return text;
}

// The text is the difference from the state last kept by StoreOriginalState, so it only means
// something for an object that has been given such a baseline.
QString Alter(TMetaObject* object) {
  QString text;
  object->GetAlterScript(text);
  return text;
}

// Objects whose save is under way, as the framework marks them while it builds the save's script.
class TSavingQuota : public TOraQuota {
 public:
  using TOraQuota::TOraQuota;
  // The state stays on until it is switched off. For a quota it decides which tablespace a drop
  // names: the current one, or the one it was loaded with.
  void SetSaving(bool on) { on ? IncludeState(osSaving) : ExcludeState(osSaving); }
};
class TSavingUser : public TOraUser {
 public:
  using TOraUser::TOraUser;
  // For a user this state decides whether the password is written as asterisks or in plain text,
  // and whether a missing one is an error.
  void SetSaving(bool on) { on ? IncludeState(osSaving) : ExcludeState(osSaving); }
};

class OraUsers : public OraSceneTest {
 protected:
  // The database lists as a connect to a version 10 server makes them.
  void SetUp() override {
    // The base set-up creates Db, which both following calls use.
    OraSceneTest::SetUp();
    // Gives a server version of 10 * 1000000 = 10000000, without dictionary access. It is set
    // before the lists are made, as it would be known by then after a real connect.
    Server(10);
    Db->CreateDatabaseLists();
  }
  // A user as loaded: not new, its original state kept.
  TOraUser* LoadedUser(const QString& name, int identifiedType) {
    auto* user = static_cast<TOraUser*>(TOraUser::ClassRef()->Create(Db->GetUsers()));
    user->SetObjectName(name);
    Db->GetUsers()->Add(user);
    user->SetIdentifiedType(identifiedType);
    user->SetDefaultTablespace(QStringLiteral("USERS"));
    user->SetTemporaryTablespace(QStringLiteral("TEMP"));
    user->SetNew(false);
    // This has to come after the setters: what they set becomes the baseline, so an ALTER asked
    // for right away is empty and later changes alone show up in it.
    user->StoreOriginalState();
    return user;
  }
};

}  // namespace

// The user stays new throughout, and the second half changes the same object. Clauses for a
// profile or an expired password appear only once set, while the ACCOUNT clause is written even
// when nobody touched the lock.
TEST_F(OraUsers, CreateUserWritesEachClauseOnItsOwnLine) {
  auto* user = static_cast<TOraUser*>(TOraUser::ClassRef()->Create(Db->GetUsers()));
  user->SetObjectName(QStringLiteral("APP_USER"));
  Db->GetUsers()->Add(user);
  user->SetIdentifiedType(TOraUser::itExternally);
  user->SetDefaultTablespace(QStringLiteral("USERS"));
  user->SetTemporaryTablespace(QStringLiteral("TEMP"));
  EXPECT_EQ(Definition(user).toStdString(),
            "CREATE USER APP_USER \r\n  IDENTIFIED EXTERNALLY\r\n  DEFAULT TABLESPACE USERS\r\n  TEMPORARY "
            "TABLESPACE TEMP\r\n  ACCOUNT UNLOCK;");
  EXPECT_EQ(OracleStatements(Definition(user)).size(), 1);

  // Globally identified: the external name is a literal; names that need quotes get them.
  user->SetIdentifiedType(TOraUser::itGlobally);
  // The apostrophe must be doubled inside the literal: o'neil becomes o''neil.
  user->SetExternalName(QStringLiteral("CN=o'neil,O=example"));
  user->SetDefaultTablespace(QStringLiteral("user data"));
  user->SetTemporaryTablespace(QStringLiteral("temp 2"));
  user->SetProfile(QStringLiteral("App Profile"));
  user->SetPasswordExpired(true);
  user->SetAccountLocked(true);
  EXPECT_EQ(
      Definition(user).toStdString(),
      "CREATE USER APP_USER \r\n  IDENTIFIED GLOBALLY AS 'CN=o''neil,O=example'\r\n  DEFAULT TABLESPACE "
      "\"user data\"\r\n  TEMPORARY TABLESPACE \"temp 2\"\r\n  PROFILE \"App Profile\"\r\n  PASSWORD "
      "EXPIRE\r\n  ACCOUNT LOCK;");
}

TEST_F(OraUsers, AlterWritesOnlyWhatChanged) {
  TOraUser* password = LoadedUser(QStringLiteral("APP_USER"), TOraUser::itByPassword);
  // No change means no text at all, not a bare ALTER USER head.
  EXPECT_TRUE(Alter(password).isEmpty());
  password->SetAccountLocked(true);
  EXPECT_EQ(Alter(password).toStdString(), "ALTER USER APP_USER \r\n  ACCOUNT LOCK;");

  // Changing the lock alone still repeats IDENTIFIED EXTERNALLY, whereas the password user above
  // gets no IDENTIFIED clause, because no new password was set.
  TOraUser* external = LoadedUser(QStringLiteral("EXT_USER"), TOraUser::itExternally);
  external->SetAccountLocked(true);
  EXPECT_EQ(Alter(external).toStdString(),
            "ALTER USER EXT_USER \r\n  IDENTIFIED EXTERNALLY\r\n  ACCOUNT LOCK;");

  // The temporary tablespace keeps its loaded value TEMP, so its clause is left out.
  TOraUser* moved = LoadedUser(QStringLiteral("MOVED"), TOraUser::itByPassword);
  moved->SetDefaultTablespace(QStringLiteral("DATA"));
  moved->SetProfile(QStringLiteral("P"));
  EXPECT_EQ(Alter(moved).toStdString(), "ALTER USER MOVED \r\n  DEFAULT TABLESPACE DATA\r\n  PROFILE P;");
}

TEST_F(OraUsers, PasswordIsMaskedOutsideTheSaveAndQuotesAreRefused) {
  TOraUser* user = LoadedUser(QStringLiteral("APP_USER"), TOraUser::itByPassword);
  // An apostrophe and a space are accepted. The mask is six asterisks for this ten-character
  // password, so it does not give the length away.
  user->SetPassword(QStringLiteral("s3cr'et pw"));
  const QString shown = Alter(user);
  EXPECT_EQ(shown.toStdString(), "ALTER USER APP_USER \r\n  IDENTIFIED BY ******;");
  EXPECT_FALSE(Definition(user).contains(QStringLiteral("s3cr")));
  // A double quote would end the quoted password within the statement. The refused call leaves the
  // earlier password in place, as the next check shows.
  EXPECT_THROW(user->SetPassword(QStringLiteral("a\"b")), EDatabaseError);
  EXPECT_EQ(user->GetPlainPassword(), "s3cr'et pw");

  // Only the statement a save sends carries it, quoted.
  TOwned<TSavingUser> saving = MakeOwned<TSavingUser>(Db->GetUsers());
  // The identification type is left at its default, which is by password.
  saving->SetObjectName(QStringLiteral("NEW_USER"));
  saving->SetDefaultTablespace(QStringLiteral("USERS"));
  EXPECT_EQ(
      Definition(saving.get()).toStdString(),
      "CREATE USER NEW_USER \r\n  IDENTIFIED BY ******\r\n  DEFAULT TABLESPACE USERS\r\n  ACCOUNT UNLOCK;");
  saving->SetSaving(true);
  // No password typed: the save is refused rather than sent without one.
  EXPECT_THROW(Definition(saving.get()), EDatabaseError);
  saving->SetPassword(QStringLiteral("pw 1'x"));
  // The password stands in double quotes, so its apostrophe is not doubled, unlike the one in an
  // external name.
  EXPECT_EQ(Definition(saving.get()).toStdString(),
            "CREATE USER NEW_USER \r\n  IDENTIFIED BY \"pw 1'x\"\r\n  DEFAULT TABLESPACE USERS\r\n  ACCOUNT "
            "UNLOCK;");
  saving->SetSaving(false);
}

TEST_F(OraUsers, SystemUsersAreCaseSensitive) {
  TOraUser* system = LoadedUser(QStringLiteral("SYSTEM"), TOraUser::itByPassword);
  // Oracle keeps a quoted lower-case name apart from SYSTEM, so this is an ordinary user that can
  // receive grants.
  TOraUser* lower = LoadedUser(QStringLiteral("system"), TOraUser::itByPassword);
  EXPECT_TRUE(system->IsSystem());
  EXPECT_FALSE(system->IsGrantee());
  EXPECT_FALSE(lower->IsSystem());
  EXPECT_TRUE(lower->IsGrantee());
}

TEST_F(OraUsers, QuotaSizesAndStatements) {
  Server(10, true);
  TOraUser* user = LoadedUser(QStringLiteral("APP_USER"), TOraUser::itExternally);
  ASSERT_NE(user->GetQuotas(), nullptr);
  TOwned<TSavingQuota> owned = MakeOwned<TSavingQuota>(user->GetQuotas());
  TSavingQuota* quota = owned.get();
  quota->SetTablespace(QStringLiteral("users"));
  EXPECT_EQ(quota->GetName(), "Quota on USERS");
  // The largest unit that divides the size evenly is used: 104857600 is 100 * 1024 * 1024,
  // 1073741824 is written 1G rather than 1024M, and 1500 is no multiple of 1024, so it stays in
  // bytes. -1 stands for unlimited.
  const struct {
    qint64 bytes;
    const char* text;
  } sizes[] = {{104857600, "100M"}, {1073741824, "1G"}, {1500, "1500"}, {-1, "UNLIMITED"}};
  for (const auto& size : sizes) {
    quota->SetMaxBytes(size.bytes);
    EXPECT_EQ(quota->GetSizeText().toStdString(), size.text);
  }
  // Text that is no size gives an unlimited quota; UNLIMITED in any case too.
  quota->SetSizeText(QStringLiteral("200M"));
  EXPECT_EQ(quota->GetMaxBytes(), 209715200);
  quota->SetSizeText(QStringLiteral("lots"));
  EXPECT_EQ(quota->GetMaxBytes(), -1);
  // A finite size goes in first, so that the -1 below comes from reading "unlimited" and is not
  // left over from "lots".
  quota->SetSizeText(QStringLiteral("100m"));
  quota->SetSizeText(QStringLiteral("unlimited"));
  EXPECT_EQ(quota->GetMaxBytes(), -1);

  quota->SetTablespace(QStringLiteral("USERS"));
  quota->SetMaxBytes(104857600);
  EXPECT_EQ(Definition(quota).toStdString(), "ALTER USER APP_USER QUOTA 100M ON USERS;");
  QString drop;
  // A quota is dropped by setting it to 0 on its tablespace.
  quota->GetDropScript(drop, false);
  EXPECT_EQ(drop.toStdString(), "ALTER USER APP_USER QUOTA 0 ON USERS;");
  // Only a quota added to the list reaches the user's own statement. The one held by the test was
  // never added, so the clause appears once.
  auto* listed = static_cast<TOraQuota*>(TOraQuota::ClassRef()->Create(user->GetQuotas()));
  user->GetQuotas()->Add(listed);
  listed->SetTablespace(QStringLiteral("USERS"));
  listed->SetSizeText(QStringLiteral("100M"));
  EXPECT_EQ(Definition(user).toStdString(),
            "CREATE USER APP_USER \r\n  IDENTIFIED EXTERNALLY\r\n  DEFAULT TABLESPACE USERS\r\n  TEMPORARY "
            "TABLESPACE TEMP\r\n  ACCOUNT UNLOCK\r\n  /* Quotas */\r\n  QUOTA 100M ON USERS;");

  // A loaded quota moved to another tablespace is recreated: dropped on the old one.
  quota->SetNew(false);
  quota->StoreOriginalState();
  EXPECT_FALSE(quota->NeedsRecreate());
  // Setting the same name again is no move: the value is compared with the loaded one.
  quota->SetTablespace(QStringLiteral("USERS"));
  EXPECT_FALSE(quota->NeedsRecreate());
  quota->SetTablespace(QStringLiteral("DATA"));
  EXPECT_TRUE(quota->NeedsRecreate());
  QString script;
  quota->GetApplyScript(script);
  EXPECT_TRUE(script.contains(QStringLiteral("ALTER USER APP_USER QUOTA 100M ON DATA;")))
      << script.toStdString();
  // While the change is saved, the drop names the tablespace as loaded.
  quota->SetSaving(true);
  // The quota now says DATA, yet the drop must hit USERS, or the old quota would remain and the
  // new one be zeroed.
  quota->GetDropScript(drop, false);
  quota->SetSaving(false);
  EXPECT_EQ(drop.toStdString(), "ALTER USER APP_USER QUOTA 0 ON USERS;");
}

TEST_F(OraUsers, ProfileStatements) {
  auto* profile = static_cast<TOraUserProfile*>(TOraUserProfile::ClassRef()->Create(Db->GetUserProfiles()));
  profile->SetObjectName(QStringLiteral("P"));
  Db->GetUserProfiles()->Add(profile);
  // Limits that are not set here come out as DEFAULT, since CREATE lists them all.
  profile->SetLimit(TOraUserProfile::plSessionsPerUser, 3);
  profile->SetLimit(TOraUserProfile::plIdleTime, TOraUserProfile::kUnlimited);
  profile->SetPrivateSgaText(QStringLiteral("64K"));
  profile->SetVerifyFunction(QStringLiteral("VERIFY_PW"));
  EXPECT_EQ(
      Definition(profile).toStdString(),
      "CREATE PROFILE P LIMIT\r\n  SESSIONS_PER_USER 3\r\n  CPU_PER_SESSION DEFAULT\r\n  CPU_PER_CALL "
      "DEFAULT\r\n  CONNECT_TIME DEFAULT\r\n  IDLE_TIME UNLIMITED\r\n  LOGICAL_READS_PER_SESSION "
      "DEFAULT\r\n  LOGICAL_READS_PER_CALL DEFAULT\r\n  COMPOSITE_LIMIT DEFAULT\r\n  PRIVATE_SGA 64K\r\n  "
      "FAILED_LOGIN_ATTEMPTS DEFAULT\r\n  PASSWORD_LIFE_TIME DEFAULT\r\n  PASSWORD_REUSE_TIME DEFAULT\r\n  "
      "PASSWORD_REUSE_MAX DEFAULT\r\n  PASSWORD_LOCK_TIME DEFAULT\r\n  PASSWORD_GRACE_TIME DEFAULT\r\n  "
      "PASSWORD_VERIFY_FUNCTION VERIFY_PW;");

  profile->SetNew(false);
  profile->StoreOriginalState();
  // The recorded changes are emptied along with the new baseline; the list may be null, hence the
  // test.
  if (TModifyList* changes = profile->GetModifyList()) changes->Clear();
  // A verify function differing only in case is no change, so the ALTER carries just the session
  // limit, 3 to 5.
  profile->SetVerifyFunction(QStringLiteral("verify_pw"));
  profile->SetLimit(TOraUserProfile::plSessionsPerUser, 5);
  EXPECT_EQ(Alter(profile).toStdString(), "ALTER PROFILE P LIMIT\r\n  SESSIONS_PER_USER 5;");

  // Limit texts as the catalog gives them; anything else is refused.
  EXPECT_EQ(TOraUserProfile::ParseLimitText(QStringLiteral("default")), TOraUserProfile::kDefault);
  EXPECT_EQ(TOraUserProfile::ParseLimitText(QStringLiteral("UNLIMITED")), TOraUserProfile::kUnlimited);
  // Empty text reads as 0, not as the default limit.
  EXPECT_EQ(TOraUserProfile::ParseLimitText(QString()), 0);
  EXPECT_EQ(TOraUserProfile::ParseLimitText(QStringLiteral("10")), 10);
  // A plain limit takes no size suffix, though PRIVATE_SGA accepts 64K. Unlike a quota, which
  // turns "lots" into unlimited, PRIVATE_SGA refuses it.
  EXPECT_THROW(TOraUserProfile::ParseLimitText(QStringLiteral("10K")), EDatabaseError);
  EXPECT_THROW(profile->SetPrivateSgaText(QStringLiteral("lots")), EDatabaseError);
}
