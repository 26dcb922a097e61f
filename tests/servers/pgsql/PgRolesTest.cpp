// Roles on the loopback PostgreSQL test server: a fixture creates roles named with quotes, blanks
// and mixed case, with attributes, settings and memberships; they load with every property, the
// scripts the model writes recreate equal roles after the roles were dropped, and edits are
// applied by the ALTER scripts. A new role's password is scripted only in the server's stored
// form. Roles belong to the whole cluster: the names carry the process id and are dropped in
// teardown.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MetaGrantLoading.h"
#include "MetaKindSnapshots.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"
#include "StringProcs.h"
#include "uPgSQLConnection.h"

#include <QCoreApplication>

namespace {

QString Unique(const char* name) {
  return QString::fromUtf8(name) + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
}

// One role's loaded state: attributes, settings and both membership lists.
QString RoleText(TPgRole* role) {
  const TPgRoleAttributes& a = role->GetAttributes();
  QStringList memberOf, members;
  for (const TPgRoleMembership& m : role->GetMemberOf())
    memberOf << m.Role + (m.AdminOption ? QStringLiteral(" (admin)") : QString());
  for (const TPgRoleMembership& m : role->GetMembers())
    members << m.Role + (m.AdminOption ? QStringLiteral(" (admin)") : QString());
  return QStringLiteral(
             "%1: login %2 inherit %3 createdb %4 super %5 createrole %6 limit %7 until [%8] "
             "settings [%9] member of [%10] members [%11]")
      .arg(role->GetName())
      .arg(int(a.Login))
      .arg(int(a.Inherit))
      .arg(int(a.CreateDatabase))
      .arg(int(a.SuperUser))
      .arg(int(a.CreateRole))
      .arg(a.ConnectionLimit)
      .arg(a.ValidUntil, role->GetSettings().join(u'|'), memberOf.join(u','), members.join(u','));
}

// A user or group of an old server named with quotes and blanks is written quoted in every
// statement, also where no database gives the quoting rules (scripts of a server not connected).
TEST(PgUsersAndGroups, NamesAreQuotedInEveryStatement) {
  auto group = MakeOwned<TPgGroup>();
  group->SetObjectName(QStringLiteral("Old \"G\"; x"));
  QString text;
  group->GetDefinition(text);
  EXPECT_EQ(text.toStdString(), "CREATE GROUP \"Old \"\"G\"\"; x\";");
  auto user = MakeOwned<TPgUser>();
  user->SetObjectName(QStringLiteral("u'ser \"X\""));
  user->GetDefinition(text);
  EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE USER \"u'ser \"\"X\"\"\""))) << text.toStdString();
}

class PgRoles : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Server = MakeOwned<TPgServer>();
    Open(QStringLiteral("pg9_roles"),
         Drops() + QStringLiteral("CREATE SCHEMA pg9_roles;\n"
                                  "CREATE ROLE %1 LOGIN NOINHERIT CREATEDB CONNECTION LIMIT 5 "
                                  "VALID UNTIL '2031-02-03 04:05:06+00';\n"
                                  "ALTER ROLE %1 SET search_path TO pg9_roles, \"Odd, one\";\n"
                                  "ALTER ROLE %1 SET work_mem TO '64kB';\n"
                                  "COMMENT ON ROLE %1 IS 'the clerk''s role';\n"
                                  "CREATE ROLE %2 CREATEROLE;\n"
                                  "CREATE ROLE %3;\n"
                                  "GRANT %2 TO %1 WITH ADMIN OPTION;\n"
                                  "GRANT %2 TO %3;\n")
                       .arg(Q(kClerk), Q(kBoss), Q(kPlain)));
  }
  void TearDown() override {
    if (Database) Exec(Drops());
    PgScratchSchemaTest::TearDown();
  }
  static QString Q(const QString& name) { return QuotePgIdentifier(name); }
  QString Drops() {
    QString sql;
    for (const QString& name : {kClerk, kBoss, kPlain, kNew})
      sql += QStringLiteral("DROP ROLE IF EXISTS %1;\n").arg(Q(name));
    return sql;
  }
  // The role as the server lists it now (the list read anew).
  TPgRole* Role(const QString& name) {
    Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
    return dynamic_cast<TPgRole*>(Server->GetUsers()->FindObject(name));
  }
  QString Texts() {
    QStringList texts;
    for (const QString& name : {kClerk, kBoss, kPlain}) {
      TPgRole* role = Role(name);
      EXPECT_NE(role, nullptr) << name.toStdString();
      if (role) texts << RoleText(role) + QStringLiteral(" comment [%1]").arg(role->GetComment());
    }
    return texts.join(u'\n');
  }

  const QString kClerk = Unique("pg9 Cl'erk \"X\"");
  const QString kBoss = Unique("Pg9Boss");
  const QString kPlain = Unique("pg9 pl\\ain \xc3\xbc");
  const QString kNew = Unique("pg9 New\"");
};

TEST_F(PgRoles, RolesLoadWithEveryPropertyAndTheirScriptsRecreateThem) {
  const QString loaded = Texts();
  // The expiry in the session's own time zone, as the server writes it.
  const QString until = Value(QStringLiteral("SELECT '2031-02-03 04:05:06+00'::timestamptz::text"));
  const QString want =
      QStringLiteral(
          "%1: login 1 inherit 0 createdb 1 super 0 createrole 0 limit 5 until [%4] "
          "settings [search_path=pg9_roles, \"Odd, one\"|work_mem=64kB] member of [%2 (admin)] members [] "
          "comment [the clerk's role]\n"
          "%2: login 0 inherit 1 createdb 0 super 0 createrole 1 limit -1 until [] settings [] member of [] "
          "members [%1 (admin),%3] comment []\n"
          "%3: login 0 inherit 1 createdb 0 super 0 createrole 0 limit -1 until [] settings [] member of "
          "[%2] "
          "members [] comment []")
          .arg(kClerk, kBoss, kPlain, until);
  ASSERT_EQ(loaded.toStdString(), want.toStdString());

  // Every role is created first, then the memberships between them are granted.
  QString creates, grants;
  for (const QString& name : {kClerk, kBoss, kPlain}) {
    TPgRole* role = Role(name);
    QString create, membership;
    role->GetCreateScript(create);
    role->GetMembershipScript(membership);
    // The create script holds the memberships too: they run once all roles exist.
    if (!membership.isEmpty()) create.remove(membership);
    creates += create + QStringLiteral("\n");
    grants += membership + QStringLiteral("\n");
  }
  EXPECT_TRUE(creates.contains(QStringLiteral("CREATE ROLE %1\r\n  LOGIN\r\n  NOINHERIT\r\n  VALID UNTIL "
                                              "'%2'\r\n  CREATEDB\r\n  NOSUPERUSER\r\n  "
                                              "NOCREATEROLE\r\n  CONNECTION LIMIT 5;")
                                   .arg(Q(kClerk), until)))
      << creates.toStdString();
  EXPECT_TRUE(grants.contains(QStringLiteral("GRANT %1 TO %2 WITH ADMIN OPTION;").arg(Q(kBoss), Q(kClerk))))
      << grants.toStdString();
  Exec(Drops());
  Exec(creates);
  Exec(grants);
  EXPECT_EQ(Texts().toStdString(), loaded.toStdString());

  // The drop scripts remove them.
  for (const QString& name : {kClerk, kBoss, kPlain}) {
    QString drop;
    Role(name)->GetDropScript(drop, false);
    Exec(drop);
  }
  Server->GetUsers()->Refresh(rfRows, TMetadataFilter());
  for (const QString& name : {kClerk, kBoss, kPlain})
    EXPECT_EQ(Server->GetUsers()->FindObject(name), nullptr) << name.toStdString();
}

TEST_F(PgRoles, AlterScriptsChangeOnlyWhatWasEdited) {
  TPgRole* clerk = Role(kClerk);
  TPgRoleAttributes a = clerk->GetAttributes();
  a.CreateDatabase = false;
  a.ValidUntil.clear();
  a.ConnectionLimit = -1;
  clerk->SetAttributes(a);
  clerk->SetSettings({QStringLiteral("work_mem=1MB"), QStringLiteral("statement_timeout=5s")});
  // The admin option is withdrawn from the membership in boss, and plain becomes a member.
  clerk->SetMemberOf({{kBoss, false, {}}});
  clerk->SetMembers({{kPlain, false, {}}});
  QString script;
  clerk->GetAlterScript(script);
  EXPECT_TRUE(script.contains(QStringLiteral("ALTER ROLE %1\r\n  VALID UNTIL 'infinity'\r\n  NOCREATEDB\r\n  "
                                             "CONNECTION LIMIT -1;")
                                  .arg(Q(kClerk))))
      << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("REVOKE ADMIN OPTION FOR %1 FROM %2;").arg(Q(kBoss), Q(kClerk))))
      << script.toStdString();
  EXPECT_FALSE(script.contains(QStringLiteral("INHERIT"))) << script.toStdString();
  Exec(script);

  TPgRole* boss = Role(kBoss);
  // Only switching CREATEDB on gives one line; removing a member revokes the membership.
  TPgRoleAttributes b = boss->GetAttributes();
  b.CreateDatabase = true;
  boss->SetAttributes(b);
  boss->SetMembers({{kClerk, false, {}}});
  boss->GetAlterScript(script);
  EXPECT_TRUE(script.contains(QStringLiteral("ALTER ROLE %1\r\n  CREATEDB;").arg(Q(kBoss))))
      << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("REVOKE %1 FROM %2;").arg(Q(kBoss), Q(kPlain))))
      << script.toStdString();
  Exec(script);

  EXPECT_EQ(
      Texts().toStdString(),
      QStringLiteral(
          "%1: login 1 inherit 0 createdb 0 super 0 createrole 0 limit -1 until [] settings "
          "[work_mem=1MB|statement_timeout=5s] member of [%2] members [%3] comment [the clerk's role]\n"
          "%2: login 0 inherit 1 createdb 1 super 0 createrole 1 limit -1 until [] settings [] member of [] "
          "members [%1] comment []\n"
          "%3: login 0 inherit 1 createdb 0 super 0 createrole 0 limit -1 until [] settings [] member of "
          "[%1] members [] comment []")
          .arg(kClerk, kBoss, kPlain)
          .toStdString());

  // Renaming keeps the role.
  TPgRole* plain = Role(kPlain);
  plain->SetObjectName(kNew);
  plain->GetRenameScript(script);
  EXPECT_TRUE(script.contains(QStringLiteral("ALTER ROLE %1 RENAME TO %2;").arg(Q(kPlain), Q(kNew))))
      << script.toStdString();
}

// Saving a role sends its changes to the server as one unit: every change arrives, and when the
// server refuses one of them none is left applied and the error names the refused statement.
TEST_F(PgRoles, SavedChangesArriveWholeOrNotAtAll) {
  const QString before = Texts();
  TPgRole* clerk = Role(kClerk);
  TPgRoleAttributes a = clerk->GetAttributes();
  a.ConnectionLimit = 7;
  clerk->SetAttributes(a);
  clerk->SetSettings({QStringLiteral("work_mem=not a size")});
  clerk->SetMembers({{kPlain, true, {}}});
  try {
    clerk->SaveChanges(true);
    ADD_FAILURE() << "a setting the server refused passed for saved";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("work_mem"))) << error.Message().toStdString();
  }
  EXPECT_EQ(Texts().toStdString(), before.toStdString());

  clerk = Role(kClerk);
  a = clerk->GetAttributes();
  a.ConnectionLimit = 7;
  clerk->SetAttributes(a);
  clerk->SetSettings({QStringLiteral("work_mem=2MB")});
  clerk->SetMembers({{kPlain, true, {}}});
  ASSERT_TRUE(clerk->SaveChanges(true));
  EXPECT_EQ(Value(QStringLiteral("SELECT rolconnlimit || ' ' || array_to_string(rolconfig, ',') FROM pg_roles "
                                 "WHERE rolname = %1")
                      .arg(QuoteSQLString(kClerk))),
            QStringLiteral("7 work_mem=2MB"));
  EXPECT_EQ(Value(QStringLiteral("SELECT admin_option::text FROM pg_auth_members WHERE roleid = %1::regrole "
                                 "AND member = %2::regrole")
                      .arg(QuoteSQLString(Q(kClerk)), QuoteSQLString(Q(kPlain)))),
            QStringLiteral("true"));
}

// A setting's name goes into the statement as a name: each part plain where it reads the same
// unquoted, else quoted, so that whatever it holds stays one name; an empty one is refused before
// anything is sent.
TEST_F(PgRoles, ASettingNameIsWrittenAsOneName) {
  TPgRole* clerk = Role(kClerk);
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"work_mem", "work_mem"},
      {"my_app.tenant_1", "my_app.tenant_1"},
      {"Work_Mem", "\"Work_Mem\""},
      {"myapp.user", "myapp.\"user\""},
      {"a b.c\"d", "\"a b\".\"c\"\"d\""},
      {"work_mem TO '1'; DROP ROLE x; --", "\"work_mem TO '1'; DROP ROLE x; --\""},
  };
  for (const auto& c : cases) {
    clerk->SetSettings({QString::fromUtf8(c.name) + QStringLiteral("=1")});
    QString script;
    clerk->GetAlterScript(script);
    EXPECT_TRUE(script.contains(QStringLiteral(" SET %1 TO '1';").arg(QString::fromUtf8(c.written))))
        << c.name << "\n" << script.toStdString();
  }
  // The server takes the last one for the one name it is, and refuses it.
  QString injected;
  clerk->GetAlterScript(injected);
  EXPECT_THROW(Exec(injected), Exception) << injected.toStdString();
  for (const QString& name : {QString(), QStringLiteral("a..b"), QStringLiteral(".x")}) {
    clerk->SetSettings({name + QStringLiteral("=1")});
    QString script;
    EXPECT_THROW(clerk->GetAlterScript(script), Exception) << name.toStdString() << script.toStdString();
    EXPECT_THROW(clerk->GetDefinition(script), Exception) << name.toStdString() << script.toStdString();
  }
  clerk->SetSettings({QStringLiteral("my_app.tenant_1=it's")});
  QString script;
  clerk->GetAlterScript(script);
  EXPECT_TRUE(script.contains(QStringLiteral("SET my_app.tenant_1 TO 'it''s';"))) << script.toStdString();
  // Values with quotes, a backslash, a comma and braces come back from the catalog's array as they
  // were set, and the definition sets them again exactly.
  Exec(QStringLiteral("ALTER ROLE %1 RESET ALL;"
                      "ALTER ROLE %1 SET application_name = E'it''s \"x\" \\\\ y, {z}';"
                      "ALTER ROLE %1 SET search_path = \"a b\", public;")
           .arg(Q(kClerk)));
  const QString config =
      QStringLiteral("SELECT rolconfig::text FROM pg_roles WHERE rolname = %1").arg(QuoteSQLString(kClerk));
  const QString before = Value(config);
  ASSERT_TRUE(before.contains(QStringLiteral("{z}")) && before.contains(QStringLiteral("search_path")))
      << before.toStdString();
  clerk = Role(kClerk);
  QString definition;
  clerk->GetDefinition(definition);
  Exec(QStringLiteral("ALTER ROLE %1 RESET ALL;").arg(Q(kClerk)) +
       definition.mid(definition.indexOf(QStringLiteral("ALTER ROLE"))).section(QStringLiteral("\r\n\r\n"), 0, 0));
  EXPECT_EQ(Value(config).toStdString(), before.toStdString()) << definition.toStdString();
}

// A new role's CREATE statement: only the login switched on gives the default clauses, and the
// password travels as the server's stored form; the role logs in with the clear password.
TEST_F(PgRoles, ANewRoleIsCreatedWithItsPasswordNeverInClear) {
  auto* role = dynamic_cast<TPgRole*>(Server->GetUsers()->AddNew());
  ASSERT_NE(role, nullptr);
  role->SetObjectName(kNew);
  TPgRoleAttributes a;
  a.Login = true;
  role->SetAttributes(a);
  QString text;
  role->GetCreateStatement(text);
  EXPECT_EQ(text,
            QStringLiteral("CREATE ROLE %1\r\n  LOGIN\r\n  INHERIT\r\n  NOCREATEDB\r\n  NOSUPERUSER\r\n  "
                           "NOCREATEROLE;")
                .arg(Q(kNew)));

  const QString password = QStringLiteral("s3cr'et \\pa\"ss");
  role->SetPassword(password);
  role->GetDefinition(text);
  EXPECT_FALSE(text.contains(QStringLiteral("s3cr"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("PASSWORD 'SCRAM-SHA-256$"))) << text.toStdString();
  const QStringList traced = TracedWhile(Database->GetHost()->GetConnection(), [&] { Exec(text); });
  EXPECT_FALSE(traced.join(u'\n').contains(QStringLiteral("SCRAM-SHA-256$")))
      << traced.join(u'\n').toStdString();

  auto other = MakeOwned<TPgDatabase>();
  SetPostgreSQLTestOptions(other->GetHost()->GetConnectionOptions());
  other->GetHost()->GetConnectionOptions()->SetLogin(kNew);
  other->GetHost()->GetConnectionOptions()->SetPassword(password);
  other->SetObjectName(PgTestDatabase());
  ASSERT_TRUE(other->Connect());
  QString who;
  other->GetHost()->GetSingleValue(QStringLiteral("SELECT current_user"), who);
  EXPECT_EQ(who, kNew);
  other->Disconnect();
}

}  // namespace
