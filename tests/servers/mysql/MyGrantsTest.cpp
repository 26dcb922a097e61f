// Grants on the loopback MariaDB server: a fixture grants privileges on a table, a view and a
// procedure to a role and an account whose names hold quotes and blanks; they load with their grant
// states, and the scripts the model writes recreate equal grants on fresh objects, apply edits and
// revoke them.

#include "MetaGrantLoading.h"
#include "MetaKindSnapshots.h"
#include "MyGrants.h"
#include "MyServerFixture.h"

namespace {

const QString kObjects = QStringLiteral(
    "CREATE TABLE m4_gt (a INT); CREATE VIEW m4_gv AS SELECT a FROM m4_gt;\n"
    "CREATE PROCEDURE m4_gp() SELECT 1;\n");
const QString kDropObjects = QStringLiteral(
    "DROP VIEW IF EXISTS m4_gv; DROP TABLE IF EXISTS m4_gt; DROP PROCEDURE IF EXISTS m4_gp;\n");
const QString kDropGrantees = QStringLiteral(
    "DROP ROLE IF EXISTS 'm4 r''o\"le'; DROP USER IF EXISTS 'm4 u''x'@'%';\n"
    "DROP USER IF EXISTS 'm4 pw''u\"ser'@'%';\n");

class MyGrants : public TMyServerFixture {
 protected:
  QString SetUpSQL() override {
    return kDropObjects + kDropGrantees + kObjects +
           QStringLiteral(
               "CREATE ROLE 'm4 r''o\"le'; CREATE USER 'm4 u''x'@'%';\n"
               "GRANT SELECT, INSERT ON m4_gt TO 'm4 r''o\"le';\n"
               "GRANT UPDATE, DELETE ON m4_gt TO 'm4 u''x'@'%' WITH GRANT OPTION;\n"
               "GRANT SELECT ON m4_gv TO 'm4 u''x'@'%';\n"
               "GRANT EXECUTE ON PROCEDURE m4_gp TO 'm4 r''o\"le';\n"
               "GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE m4_gp TO 'm4 u''x'@'%' WITH GRANT OPTION;\n");
  }
  QString TearDownSQL() override { return kDropObjects + kDropGrantees; }
  TMyNameSpace* NameSpace() { return static_cast<TMyNameSpace*>(Database->GetDefaultNameSpace()); }
  std::vector<TMetaObject*> Objects() {
    for (TMetaObjectList* list :
         {NameSpace()->GetTables(), NameSpace()->GetViews(), NameSpace()->GetProcedures()})
      list->Refresh(rfRows, TMetadataFilter());
    return {NameSpace()->GetTables()->FindObject("m4_gt"), NameSpace()->GetViews()->FindObject("m4_gv"),
            NameSpace()->GetProcedures()->FindObject("m4_gp")};
  }
  // The grants of the test's grantees on the three objects, each privilege with its state.
  QStringList Snapshot() {
    QStringList rows;
    for (TMetaObject* object : Objects()) {
      EXPECT_NE(object, nullptr);
      if (!object) continue;
      TMetaObjectList* grants = object->GetObjectGrants();
      EXPECT_NE(grants, nullptr) << object->GetName().toStdString();
      if (!grants) continue;
      for (int i = 0; i < grants->GetCount(); ++i) {
        auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
        if (!grant->GetGrantee()->GetName().startsWith(QStringLiteral("m4 "))) continue;
        rows << QStringLiteral("%1 to %2: %3")
                    .arg(object->GetName(), grant->GetGrantee()->GetName(), GrantStatesText(grant));
      }
    }
    rows.sort();
    return rows;
  }
  TMetaGrant* GrantOf(TMetaObject* object, const QString& grantee) {
    TMetaObjectList* grants = object->GetObjectGrants();
    for (int i = 0; i < grants->GetCount(); ++i)
      if (auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
          grant->GetGrantee()->GetName() == grantee)
        return grant;
    return nullptr;
  }
  QString Scripts(bool drop) {
    QString script;
    for (TMetaObject* object : Objects()) {
      TMetaObjectList* grants = object->GetObjectGrants();
      for (int i = 0; i < grants->GetCount(); ++i) {
        auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
        if (!grant->GetGrantee()->GetName().startsWith(QStringLiteral("m4 "))) continue;
        QString text;
        if (drop)
          grant->GetDropScript(text, false);
        else
          grant->GetDefinition(text);
        script += text + QStringLiteral("\n");
      }
    }
    return script;
  }
};

TEST_F(MyGrants, GrantsLoadWithTheirStatesAndTheirScriptsRecreateAndRevokeThem) {
  const QStringList loaded = Snapshot();
  const QStringList want = {
      "m4_gp to m4 r'o\"le: EXECUTE=Granted",
      "m4_gp to m4 u'x@%: EXECUTE=Granted With Grant Option, ALTER ROUTINE=Granted With Grant Option",
      "m4_gt to m4 r'o\"le: SELECT=Granted, INSERT=Granted",
      "m4_gt to m4 u'x@%: UPDATE=Granted With Grant Option, DELETE=Granted With Grant Option",
      "m4_gv to m4 u'x@%: SELECT=Granted",
  };
  EXPECT_EQ(loaded.join("\n").toStdString(), want.join("\n").toStdString());

  // The drop scripts revoke them all (dropping an object leaves its grants on the server).
  const QString script = Scripts(false);
  Exec(Scripts(true));
  EXPECT_EQ(Snapshot().join("\n").toStdString(), "");
  // The definitions grant them again.
  Exec(script);
  EXPECT_EQ(Snapshot().join("\n").toStdString(), loaded.join("\n").toStdString()) << script.toStdString();
}

TEST_F(MyGrants, EditedGrantStatesAreAppliedOnTheServer) {
  TMetaObject* table = Objects()[0];
  ASSERT_NE(table, nullptr);
  TMetaGrant* role = GrantOf(table, QStringLiteral("m4 r'o\"le"));
  ASSERT_NE(role, nullptr);
  role->SetPrivilegeState(mpInsert, gsNonGranted);
  role->SetPrivilegeState(mpUpdate, gsGrantedWithOption);
  QString script;
  role->GetApplyScript(script);
  Exec(script);
  // The grant option is the grantee's on the whole object: the role's SELECT takes it as well.
  TMetaGrant* account = GrantOf(table, QStringLiteral("m4 u'x@%"));
  ASSERT_NE(account, nullptr);
  account->SetPrivilegeState(mpUpdate, gsGranted);
  account->SetPrivilegeState(mpDelete, gsGranted);
  account->GetApplyScript(script);
  Exec(script);
  EXPECT_EQ(Snapshot().filter(QStringLiteral("m4_gt")).join("\n").toStdString(),
            "m4_gt to m4 r'o\"le: SELECT=Granted With Grant Option, UPDATE=Granted With Grant Option\n"
            "m4_gt to m4 u'x@%: UPDATE=Granted, DELETE=Granted");
}

// The new password is a literal of the session (quotes, a backslash, a colon and a question mark),
// the account logs in with it, and the SQL monitor never shows it.
TEST_F(MyGrants, APasswordChangeLogsInAndAppearsInNoTrace) {
  Exec(QStringLiteral(
           "DROP USER IF EXISTS 'm4 pw''u\"ser'@'%'; CREATE USER 'm4 pw''u\"ser'@'%' IDENTIFIED BY 'old';"
           "GRANT SELECT ON %1.* TO 'm4 pw''u\"ser'@'%';")
           .arg(Database->QuoteIdentifier(Database->GetName())));
  const QString password = QStringLiteral("n3w 'pa\"ss\\word;:x ?");
  auto* user = dynamic_cast<TMyUser*>(FindGrantee(Database.get(), QStringLiteral("m4 pw'u\"ser@%")));
  ASSERT_NE(user, nullptr);

  const QStringList traced =
      TracedWhile(Database->GetHost()->GetConnection(), [&] { user->ChangePassword(password); });
  // The statement itself goes past the monitor: no trace holds any part of the password.
  for (const QString& fragment : {QStringLiteral("pa\"ss"), QStringLiteral("word;:x")})
    EXPECT_FALSE(traced.join("\n").contains(fragment)) << traced.join("\n").toStdString();

  const auto loginWith = [&](const QString& secret) {
    TOwned<TMyDatabase> other = MakeOwned<TMyDatabase>();
    SetMySQLTestOptions(other->GetHost()->GetConnectionOptions());
    other->GetHost()->GetConnectionOptions()->SetDatabase(Database->GetName());
    other->GetHost()->GetConnectionOptions()->SetLogin(QStringLiteral("m4 pw'u\"ser"));
    other->GetHost()->GetConnectionOptions()->SetPassword(secret);
    other->SetObjectName(Database->GetName());
    bool connected = false;
    try {
      connected = other->Connect();
      QString who;
      other->GetHost()->GetSingleValue(QStringLiteral("SELECT CURRENT_USER()"), who);
      EXPECT_EQ(who, QStringLiteral("m4 pw'u\"ser@%"));
      other->Disconnect();
    } catch (const Exception&) {
      connected = false;
    }
    return connected;
  };
  EXPECT_TRUE(loginWith(password));
  EXPECT_FALSE(loginWith(QStringLiteral("old")));
  Exec(QStringLiteral("DROP USER 'm4 pw''u\"ser'@'%';"));
}

}  // namespace
