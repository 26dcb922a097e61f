// Grants on the loopback PostgreSQL test server: a fixture grants privileges on a table, its
// columns, a sequence and a function to a role named with quotes and a blank (and to PUBLIC); they load with
// their grant states, and the scripts the model writes recreate equal grants on fresh objects,
// apply edits and revoke them.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "MetaGrantLoading.h"
#include "MetaKindSnapshots.h"
#include "PgGrants.h"
#include "PgObjects.h"
#include "PgRoutines.h"
#include "PgScratchSchema.h"
#include "uPgSQLConnection.h"

namespace {

const QString kSchema = QStringLiteral("m4_grants");

// The owner of the objects, whose own entries every ACL holds once anything was granted.
QString PgTestUser() {
  return qEnvironmentVariable("DB2PCP_TEST_PG_USER");
}
// The role's name holds both kinds of quote and a blank.
const QString kRole = QStringLiteral("\"m4 gr\"\"ant'ee\"");
const QString kPasswordRole = QStringLiteral("\"m4 pw\"\"u'ser\"");

const QString kObjects = QStringLiteral(
    "CREATE SCHEMA m4_grants;\n"
    "CREATE TABLE m4_grants.t (a integer, \"Mixed Col\" text);\n"
    "CREATE SEQUENCE m4_grants.s;\n"
    "CREATE FUNCTION m4_grants.f(x integer) RETURNS integer LANGUAGE sql AS 'SELECT x';\n");

class PgGrants : public PgScratchSchemaTest {
 protected:
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    Server = MakeOwned<TPgServer>();
    Open(kSchema, QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 NOLOGIN;\n").arg(kRole) + kObjects +
                      QStringLiteral("GRANT SELECT, INSERT ON m4_grants.t TO %1;\n"
                                     "GRANT UPDATE, TRUNCATE ON m4_grants.t TO %1 WITH GRANT OPTION;\n"
                                     "GRANT SELECT ON m4_grants.t TO PUBLIC;\n"
                                     "GRANT USAGE ON SEQUENCE m4_grants.s TO %1 WITH GRANT OPTION;\n"
                                     "GRANT EXECUTE ON FUNCTION m4_grants.f(integer) TO %1;\n"
                                     "GRANT SELECT (a), UPDATE (\"Mixed Col\") ON m4_grants.t TO %1;\n"
                                     "GRANT INSERT (\"Mixed Col\") ON m4_grants.t TO %1 WITH GRANT OPTION;\n"
                                     "GRANT REFERENCES (a) ON m4_grants.t TO PUBLIC;\n")
                          .arg(kRole));
  }
  void TearDown() override {
    if (Database)
      Exec(QStringLiteral(
               "DROP SCHEMA IF EXISTS m4_grants CASCADE; DROP ROLE IF EXISTS %1; DROP ROLE IF EXISTS %2; "
               "DROP ROLE IF EXISTS \"PUBLIC\"; "
               "DROP ROLE IF EXISTS \"m4 middle\"; DROP ROLE IF EXISTS \"m4 owner\";")
               .arg(kRole, kPasswordRole));
    PgScratchSchemaTest::TearDown();
  }
  void Load() {
    Schema->SetOID(
        Value(QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = 'm4_grants'")).toLongLong());
    Schema->SetNew(false);
    Schema->CreateChildLists();
    for (TMetaObjectList* list : {Schema->GetTables(), Schema->GetGenerators(), Schema->GetFunctions()})
      list->Refresh(rfRows, TMetadataFilter());
    if (auto* table = dynamic_cast<TMetaFieldContainer*>(Schema->GetTables()->FindObject("t")))
      table->GetFields()->Refresh(rfRows, TMetadataFilter());
  }
  // The table, the sequence, the function and the table's two columns.
  std::vector<TMetaObject*> Objects() {
    auto* table = dynamic_cast<TMetaFieldContainer*>(Schema->GetTables()->FindObject("t"));
    return {table, Schema->GetGenerators()->FindObject("s"), Schema->GetFunctions()->FindObject("f"),
            table ? table->GetFields()->FindObject("a") : nullptr,
            table ? table->GetFields()->FindObject("Mixed Col") : nullptr};
  }
  // The table's grant to the role (read anew with the table's grants).
  TMetaGrant* TableGrant() {
    TMetaObjectList* grants = Objects()[0]->GetObjectGrants();
    for (int i = 0; grants && i < grants->GetCount(); ++i)
      if (static_cast<TMetaGrant*>(grants->GetItem(i))->GetGrantee()->GetName() == u"m4 gr\"ant'ee")
        return static_cast<TMetaGrant*>(grants->GetItem(i));
    return nullptr;
  }
  // Every grant of the three objects but the owner's: object, grantee and each privilege's state.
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
        if (grant->GetGrantee()->GetName() == PgTestUser()) continue;
        rows << QStringLiteral("%1 to %2: %3")
                    .arg(object->GetName(), grant->GetGrantee()->GetName(), GrantStatesText(grant));
      }
    }
    rows.sort();
    return rows;
  }
  // The script of every grant's definition (or drop) on the three objects, the owner's left out.
  QString Scripts(bool drop) {
    QString script;
    for (TMetaObject* object : Objects()) {
      TMetaObjectList* grants = object->GetObjectGrants();
      for (int i = 0; i < grants->GetCount(); ++i) {
        auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
        if (grant->GetGrantee()->GetName() == PgTestUser()) continue;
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

TEST_F(PgGrants, GrantsLoadWithTheirStatesAndTheirScriptsRecreateAndRevokeThem) {
  Load();
  const QStringList loaded = Snapshot();
  const QStringList want = {
      "Mixed Col to m4 gr\"ant'ee: INSERT (\"Mixed Col\")=Granted With Grant Option, UPDATE (\"Mixed "
      "Col\")=Granted",
      "a to PUBLIC: REFERENCES (a)=Granted",
      "a to m4 gr\"ant'ee: SELECT (a)=Granted",
      // Granting EXECUTE writes PostgreSQL's default grant to PUBLIC into the function's list.
      "f to PUBLIC: EXECUTE=Granted",
      "f to m4 gr\"ant'ee: EXECUTE=Granted",
      "s to m4 gr\"ant'ee: USAGE=Granted With Grant Option",
      "t to PUBLIC: SELECT=Granted",
      "t to m4 gr\"ant'ee: SELECT=Granted, INSERT=Granted, UPDATE=Granted With Grant Option, "
      "TRUNCATE=Granted With Grant Option",
  };
  EXPECT_EQ(loaded.join("\n").toStdString(), want.join("\n").toStdString());
  // A loaded grant has nothing to apply.
  QString apply;
  static_cast<TMetaGrant*>(Objects()[0]->GetObjectGrants()->GetItem(0))->GetApplyScript(apply);
  EXPECT_EQ(apply, QString());

  // Fresh objects without grants take equal grants from the scripts.
  const QString script = Scripts(false);
  EXPECT_TRUE(script.contains(QStringLiteral("TO PUBLIC;"))) << script.toStdString();
  EXPECT_TRUE(script.contains(QStringLiteral("TO \"m4 gr\"\"ant'ee\""))) << script.toStdString();
  Exec(QStringLiteral("DROP SCHEMA m4_grants CASCADE;") + kObjects);
  Load();
  Exec(script);
  EXPECT_EQ(Snapshot().join("\n").toStdString(), loaded.join("\n").toStdString());

  // The drop scripts revoke them all.
  Exec(Scripts(true));
  EXPECT_EQ(Snapshot().join("\n").toStdString(), "");
}

// The grants a role holds, read from the grantee's side, are those the objects list for it.
TEST_F(PgGrants, AGranteesGrantsAreThoseTheObjectsListForIt) {
  Load();
  QStringList fromObjects;
  for (const QString& row : Snapshot())
    if (row.contains(QStringLiteral(" to m4 gr"))) fromObjects << row;
  TMetaObject* role = FindGrantee(Database.get(), QStringLiteral("m4 gr\"ant'ee"));
  ASSERT_NE(role, nullptr);
  TMetaObjectList* grants = role->GetGranteeGrants(Database.get());
  ASSERT_NE(grants, nullptr);
  QStringList fromGrantee;
  for (int i = 0; i < grants->GetCount(); ++i) {
    auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
    fromGrantee << QStringLiteral("%1 to %2: %3")
                       .arg(grant->GetGrantObject()->GetName(), role->GetName(), GrantStatesText(grant));
  }
  fromGrantee.sort();
  EXPECT_EQ(fromGrantee.join("\n").toStdString(), fromObjects.join("\n").toStdString());
}

TEST_F(PgGrants, EditedGrantStatesAreAppliedOnTheServer) {
  Load();
  TMetaGrant* grant = TableGrant();
  ASSERT_NE(grant, nullptr);
  grant->SetPrivilegeState(pgpInsert, gsNonGranted);         // revoked
  grant->SetPrivilegeState(pgpUpdate, gsGranted);            // kept, without the option
  grant->SetPrivilegeState(pgpDelete, gsGrantedWithOption);  // new, with the option
  QString script;
  grant->GetApplyScript(script);
  Exec(script);
  EXPECT_EQ(Snapshot().filter(QStringLiteral("t to m4")).join("\n").toStdString(),
            "t to m4 gr\"ant'ee: SELECT=Granted, UPDATE=Granted, DELETE=Granted With Grant Option, "
            "TRUNCATE=Granted With Grant Option");
}

// An object nobody granted anything on has no ACL in the catalog, yet PUBLIC holds the server's
// defaults on it (EXECUTE of a function): they are shown, and revoking them takes them away.
TEST_F(PgGrants, DefaultPrivilegesOfAnObjectWithoutACLAreShownAndRevocable) {
  Exec(QStringLiteral("CREATE FUNCTION m4_grants.g() RETURNS integer LANGUAGE sql AS 'SELECT 1';"));
  Load();
  TMetaObject* function = Schema->GetFunctions()->FindObject("g");
  ASSERT_NE(function, nullptr);
  TMetaObjectList* grants = function->GetObjectGrants();
  ASSERT_NE(grants, nullptr);
  QStringList rows;
  TMetaGrant* forPublic = nullptr;
  for (int i = 0; i < grants->GetCount(); ++i) {
    auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
    const QString grantee = grant->GetGrantee()->GetName();
    rows << (grantee == PgTestUser() ? QStringLiteral("owner") : grantee) + QStringLiteral(": ") +
                GrantStatesText(grant);
    if (dynamic_cast<TPgPublicGrantee*>(grant->GetGrantee())) forPublic = grant;
  }
  rows.sort();
  EXPECT_EQ(rows.join("\n").toStdString(), "PUBLIC: EXECUTE=Granted");
  ASSERT_NE(forPublic, nullptr);
  forPublic->SetPrivilegeState(FindPrivilegeKind(Database.get(), QStringLiteral("EXECUTE")), gsNonGranted);
  QString script;
  forPublic->GetApplyScript(script);
  Exec(script);
  EXPECT_EQ(
      Value(QStringLiteral("SELECT has_function_privilege('public', 'm4_grants.g()', 'EXECUTE')::text")),
      QStringLiteral("false"));
}

// A REVOKE takes away only what the revoking role granted: a privilege the grantee holds from
// another grantor stays on the server, the statement succeeds all the same, and that is reported.
TEST_F(PgGrants, ARevokeTheServerDoesNotCarryOutIsReported) {
  Exec(QStringLiteral(
           "DROP ROLE IF EXISTS \"m4 middle\"; CREATE ROLE \"m4 middle\" NOLOGIN;"
           "GRANT USAGE ON SCHEMA m4_grants TO \"m4 middle\";"
           "GRANT DELETE ON m4_grants.t TO \"m4 middle\" WITH GRANT OPTION; GRANT \"m4 middle\" TO "
           "CURRENT_USER;"
           "SET ROLE \"m4 middle\"; GRANT DELETE ON m4_grants.t TO %1 WITH GRANT OPTION; RESET ROLE;")
           .arg(kRole));
  Load();
  TMetaGrant* grant = TableGrant();
  ASSERT_NE(grant, nullptr);
  // Revoked: SELECT, which the owner granted, and DELETE, which the middle role granted.
  grant->SetPrivilegeState(pgpSelect, gsNonGranted);
  grant->SetPrivilegeState(pgpDelete, gsNonGranted);
  try {
    grant->ApplyChanges();
    ADD_FAILURE() << "a revoke the server did not carry out passed for done";
  } catch (const Exception& error) {
    EXPECT_EQ(
        error.Message().toStdString(),
        "\"m4 gr\"ant'ee\" still holds DELETE (granted by \"m4 middle\") on m4_grants.t: a privilege is "
        "revoked only by the role that granted it (or a superuser acting as that role)");
  }
  // What the owner granted is gone.
  EXPECT_EQ(Snapshot().filter(QStringLiteral("t to m4 gr")).join("\n").toStdString(),
            "t to m4 gr\"ant'ee: INSERT=Granted, UPDATE=Granted With Grant Option, "
            "DELETE=Granted With Grant Option, TRUNCATE=Granted With Grant Option");
  Exec(QStringLiteral(
           "SET ROLE \"m4 middle\"; REVOKE DELETE ON m4_grants.t FROM %1; RESET ROLE;"
           "REVOKE ALL ON m4_grants.t FROM \"m4 middle\"; REVOKE ALL ON SCHEMA m4_grants FROM \"m4 middle\";"
           "DROP ROLE \"m4 middle\";")
           .arg(kRole));
}

// A GRANT of what the connected role may not pass on succeeds with a mere warning and grants
// nothing: the grant is reported as not carried out, whether a privilege or its grant option.
TEST_F(PgGrants, AGrantTheServerDoesNotCarryOutIsReported) {
  // The table passes to another owner, who lets the connected role read it without the option.
  Exec(QStringLiteral(
           "DROP ROLE IF EXISTS \"m4 owner\"; CREATE ROLE \"m4 owner\" NOLOGIN;"
           "GRANT USAGE, CREATE ON SCHEMA m4_grants TO \"m4 owner\"; GRANT \"m4 owner\" TO CURRENT_USER;"
           "ALTER TABLE m4_grants.t OWNER TO \"m4 owner\";"
           "SET ROLE \"m4 owner\"; GRANT SELECT ON m4_grants.t TO SESSION_USER; RESET ROLE;"
           "REVOKE \"m4 owner\" FROM CURRENT_USER;"));
  Load();
  // Read first: reading the grants again makes the list anew.
  const std::string before = Snapshot().filter(QStringLiteral("t to m4 gr")).join("\n").toStdString();
  TMetaGrant* grant = TableGrant();
  ASSERT_NE(grant, nullptr);
  grant->SetPrivilegeState(pgpDelete, gsGranted);
  grant->SetPrivilegeState(pgpSelect, gsGrantedWithOption);
  try {
    grant->ApplyChanges();
    ADD_FAILURE() << "a grant the server did not carry out passed for done";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message().toStdString(),
              "\"m4 gr\"ant'ee\" was not granted the grant option of SELECT, DELETE on m4_grants.t: a "
              "role grants only what it owns or holds with the grant option");
  }
  EXPECT_EQ(Snapshot().filter(QStringLiteral("t to m4 gr")).join("\n").toStdString(), before);
}

// Names the statements must quote: a table, a column and a function whose argument is of a type
// of such a name, granted to roles named by a reserved word and with letters beyond ASCII. The
// scripts revoke every grant and then give each back as it was.
TEST_F(PgGrants, GrantsOnAwkwardNamesRoundTrip) {
  const QStringList roles = {QStringLiteral("select"), QStringLiteral("R\u00f4le \u00fcn\u00ef")};
  QString setup;
  for (const QString& role : roles)
    setup += QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1;").arg(QuotePgIdentifier(role));
  Exec(setup + QStringLiteral(
                   "CREATE TYPE m4_grants.\"My \"\"Type\" AS (a integer);"
                   "CREATE TABLE m4_grants.\"T'ab \"\"le\" (\"co\"\"l\" integer, \"Sel ect\" text);"
                   "CREATE FUNCTION m4_grants.\"F n\"(x m4_grants.\"My \"\"Type\", y character varying) "
                   "RETURNS integer LANGUAGE sql AS 'SELECT 1';"
                   "CREATE FUNCTION m4_grants.\"F n\"(x integer) RETURNS integer LANGUAGE sql AS 'SELECT 2';"
                   "REVOKE ALL ON FUNCTION m4_grants.\"F n\"(m4_grants.\"My \"\"Type\", character varying) "
                   "FROM PUBLIC;"
                   "GRANT SELECT, UPDATE ON m4_grants.\"T'ab \"\"le\" TO \"select\" WITH GRANT OPTION;"
                   "GRANT INSERT (\"co\"\"l\") ON m4_grants.\"T'ab \"\"le\" TO %1;"
                   "GRANT UPDATE (\"Sel ect\") ON m4_grants.\"T'ab \"\"le\" TO \"select\";"
                   "GRANT EXECUTE ON FUNCTION m4_grants.\"F n\"(m4_grants.\"My \"\"Type\", character varying) "
                   "TO %1, \"select\";")
                   .arg(QuotePgIdentifier(roles[1])));
  Load();
  const auto objects = [&] {
    auto* table = dynamic_cast<TMetaFieldContainer*>(Schema->GetTables()->FindObject("T'ab \"le"));
    std::vector<TMetaObject*> list;
    if (!table) return list;
    table->GetFields()->Refresh(rfRows, TMetadataFilter());
    list = {table, table->GetFields()->FindObject("co\"l"), table->GetFields()->FindObject("Sel ect")};
    for (int i = 0; i < Schema->GetFunctions()->GetCount(); ++i)
      if (Schema->GetFunctions()->GetMetaItem(i)->GetName() == u"F n")
        list.push_back(Schema->GetFunctions()->GetMetaItem(i));
    return list;
  };
  // Each object's grants to the two roles, and their scripts.
  const auto read = [&](QString* definitions, QString* drops) {
    QStringList rows;
    for (TMetaObject* object : objects()) {
      TMetaObjectList* grants = object ? object->GetObjectGrants() : nullptr;
      for (int i = 0; grants && i < grants->GetCount(); ++i) {
        auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
        if (!roles.contains(grant->GetGrantee()->GetName())) continue;
        rows << QStringLiteral("%1 to %2: %3")
                    .arg(object->GetName(), grant->GetGrantee()->GetName(), GrantStatesText(grant));
        QString text;
        grant->GetDefinition(text);
        if (definitions) *definitions += text + QStringLiteral("\n");
        grant->GetDropScript(text, false);
        if (drops) *drops += text + QStringLiteral("\n");
      }
    }
    rows.sort();
    return rows.join(u'\n').toStdString();
  };
  QString definitions, drops;
  const std::string loaded = read(&definitions, &drops);
  ASSERT_EQ(loaded,
            "F n to R\u00f4le \u00fcn\u00ef: EXECUTE=Granted\n"
            "F n to select: EXECUTE=Granted\n"
            "Sel ect to select: UPDATE (\"Sel ect\")=Granted\n"
            "T'ab \"le to select: SELECT=Granted With Grant Option, UPDATE=Granted With Grant Option\n"
            "co\"l to R\u00f4le \u00fcn\u00ef: INSERT (\"co\"\"l\")=Granted");
  Exec(drops);
  EXPECT_EQ(read(nullptr, nullptr), "") << drops.toStdString();
  Exec(definitions);
  EXPECT_EQ(read(nullptr, nullptr), loaded) << definitions.toStdString();
  // The other function of the name was never touched.
  EXPECT_EQ(Value(QStringLiteral("SELECT has_function_privilege('select', 'm4_grants.\"F n\"(integer)', "
                                 "'EXECUTE')::text")),
            QStringLiteral("true"));
  EXPECT_EQ(Value(QStringLiteral("SELECT proacl::text FROM pg_proc WHERE proname = 'F n' AND pronargs = 1")),
            QString());
  Exec(QStringLiteral("DROP SCHEMA m4_grants CASCADE; DROP ROLE %1; DROP ROLE %2;")
           .arg(QuotePgIdentifier(roles[0]), QuotePgIdentifier(roles[1])));
}

// A role may be named "PUBLIC" (only the lower-case name is reserved): its grants are written to
// that role, never to the keyword PUBLIC, which would reach every role of the server.
TEST_F(PgGrants, ARoleNamedPublicInCapitalsIsNotEveryone) {
  Exec(
      QStringLiteral("DROP ROLE IF EXISTS \"PUBLIC\"; CREATE ROLE \"PUBLIC\" NOLOGIN;"
                     "GRANT DELETE ON m4_grants.t TO \"PUBLIC\";"));
  Load();
  // Who holds what on the table by grantee OID: 0 is PUBLIC.
  const auto held = [&] {
    return Value(
               QStringLiteral(
                   "SELECT string_agg(h, ', ' ORDER BY h) FROM (SELECT CASE e.grantee WHEN 0 THEN 'everyone' "
                   "ELSE r.rolname END || ' ' || e.privilege_type AS h FROM pg_class c "
                   "CROSS JOIN LATERAL aclexplode(c.relacl) e LEFT JOIN pg_roles r ON r.oid = e.grantee "
                   "WHERE c.oid = 'm4_grants.t'::regclass AND (e.grantee = 0 OR r.rolname = 'PUBLIC')) x"))
        .toStdString();
  };
  ASSERT_EQ(held(), "PUBLIC DELETE, everyone SELECT");
  TMetaGrant* role = nullptr;
  TMetaObjectList* grants = Objects()[0]->GetObjectGrants();
  for (int i = 0; i < grants->GetCount(); ++i)
    if (auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
        !dynamic_cast<TPgPublicGrantee*>(grant->GetGrantee()) && grant->GetGrantee()->GetName() == u"PUBLIC")
      role = grant;
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(GrantStatesText(role).toStdString(), "DELETE=Granted");
  role->SetPrivilegeState(pgpDelete, gsNonGranted);
  role->SetPrivilegeState(pgpInsert, gsGranted);
  QString script;
  role->GetApplyScript(script);
  Exec(script);
  EXPECT_EQ(held(), "PUBLIC INSERT, everyone SELECT") << script.toStdString();
}

// The password is sent as a literal that reads back exactly (quotes, a backslash, a colon and a
// question mark), the role logs in with it, and the SQL monitor never shows it.
TEST_F(PgGrants, APasswordChangeLogsInAndAppearsInNoTrace) {
  const QString login = QStringLiteral("m4 pw\"u'ser");
  const QString& quoted = kPasswordRole;
  const QString password = QStringLiteral("n3w 'pa\"ss\\word;:x ?");
  Exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'old';").arg(quoted));
  auto* user = dynamic_cast<TPgRole*>(FindGrantee(Database.get(), login));
  ASSERT_NE(user, nullptr);

  const QStringList traced =
      TracedWhile(Database->GetHost()->GetConnection(), [&] { user->ChangePassword(password); });
  // The statement itself goes past the monitor: no trace holds any part of the password.
  for (const QString& fragment : {QStringLiteral("pa\"ss"), QStringLiteral("word;:x")})
    EXPECT_FALSE(traced.join("\n").contains(fragment)) << traced.join("\n").toStdString();

  const auto loginWith = [&](const QString& secret) {
    auto other = MakeOwned<TPgDatabase>();
    SetPostgreSQLTestOptions(other->GetHost()->GetConnectionOptions());
    other->GetHost()->GetConnectionOptions()->SetLogin(login);
    other->GetHost()->GetConnectionOptions()->SetPassword(secret);
    other->SetObjectName(PgTestDatabase());
    bool connected = false;
    try {
      connected = other->Connect();
      QString who;
      other->GetHost()->GetSingleValue(QStringLiteral("SELECT current_user"), who);
      EXPECT_EQ(who, login);
      other->Disconnect();
    } catch (const Exception&) {
      connected = false;
    }
    return connected;
  };
  EXPECT_TRUE(loginWith(password));
  EXPECT_FALSE(loginWith(QStringLiteral("old")));
  // Letters beyond ASCII arrive as typed.
  const QString accented = QStringLiteral("p\u00e4ss \u00df\u20ac\\'");
  user->ChangePassword(accented);
  EXPECT_TRUE(loginWith(accented));
  EXPECT_FALSE(loginWith(QStringLiteral("p\u00e4ss \u00df\u20ac")));
  Exec(QStringLiteral("DROP ROLE %1;").arg(quoted));
}

}  // namespace
