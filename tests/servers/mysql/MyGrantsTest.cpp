// Grants on the loopback MariaDB server: a fixture grants privileges on a table, a view and a
// procedure to a role and an account whose names hold quotes and blanks; they load with their grant
// states, and the scripts the model writes recreate equal grants on fresh objects, apply edits and
// revoke them.

#include "DBAMySQLHost.h"
#include "MetaGrantLoading.h"
#include "MetaKindSnapshots.h"
#include "MyGrants.h"
#include "MyServerFixture.h"
#include "MyTextParsers.h"
#include "uVersion.h"

namespace {

const QString kObjects = QStringLiteral(
    "CREATE TABLE m4_gt (a INT); CREATE VIEW m4_gv AS SELECT a FROM m4_gt;\n"
    "CREATE PROCEDURE m4_gp() SELECT 1;\n");
const QString kDropObjects = QStringLiteral(
    "DROP VIEW IF EXISTS m4_gv; DROP TABLE IF EXISTS m4_gt; DROP TABLE IF EXISTS m4_og; DROP PROCEDURE IF EXISTS m4_gp;\n");
const QString kDropGrantees = QStringLiteral(
    "DROP ROLE IF EXISTS 'm4 r''o\"le'; DROP USER IF EXISTS 'm4 u''x'@'%';\n"
    "DROP USER IF EXISTS 'm4 pw''u\"ser'@'%'; DROP USER IF EXISTS 'm4 typed'@'localhost';\n");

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
  // Letters beyond ASCII arrive as typed.
  const QString accented = QStringLiteral("p\u00e4ss \u00df\u20ac\\'");
  user->ChangePassword(accented);
  EXPECT_TRUE(loginWith(accented));
  EXPECT_FALSE(loginWith(QStringLiteral("p\u00e4ss \u00df\u20ac")));
  Exec(QStringLiteral("DROP USER 'm4 pw''u\"ser'@'%';"));
}

// Account statements typed in an editor run on the connection as they stand: a password literal
// with a backslash-escaped quote is masked whole in the SQL monitor, not cut at that quote.
TEST_F(MyGrants, ATypedPasswordWithAnEscapedQuoteIsMaskedWhole) {
  TEngConnection* connection = Database->GetHost()->GetConnection();
  const QStringList traced = TracedWhile(connection, [&] {
    connection->ExecSQL(
        QStringLiteral("CREATE USER 'm4 typed'@'localhost' IDENTIFIED BY 'fi\\'rst sEcret1'"));
    connection->ExecSQL(
        QStringLiteral("ALTER USER 'm4 typed'@'localhost' IDENTIFIED BY \"se\\\"cond sEcret2\""));
    connection->ExecSQL(
        QStringLiteral("SET PASSWORD FOR 'm4 typed'@'localhost' = PASSWORD('th\\'ird sEcret3')"));
  });
  ASSERT_EQ(traced.size(), 3);
  for (const QString& line : traced)
    EXPECT_FALSE(line.contains(QStringLiteral("sEcret"))) << line.toStdString();
  // What follows the literal is still shown.
  EXPECT_TRUE(traced[2].endsWith(QStringLiteral("= PASSWORD(***) -> OK"))) << traced[2].toStdString();
  Exec(QStringLiteral("DROP USER 'm4 typed'@'localhost';"));
}

// SHOW GRANTS lines as a 4.x server writes them: which object each one grants on.
TEST(MyGrantLines, ShowGrantsLinesMatchTheirObject) {
  struct TCase {
    const char* Line;
    const char* Kind;
    const char* Database;
    const char* Name;
    bool Matches;
  };
  const TCase cases[] = {
      // An escaped underscore in the database pattern stands for the plain one.
      {"GRANT ALL PRIVILEGES ON `my\\_db`.* TO 'u'@'localhost'", "DATABASE", "my_db", "", true},
      {"GRANT ALL PRIVILEGES ON `my\\_db`.* TO 'u'@'localhost'", "DATABASE", "myxdb", "", false},
      {"GRANT ALL PRIVILEGES ON `my\\_db`.* TO 'u'@'localhost'", "TABLE", "my_db", "t1", false},
      {"GRANT SELECT ON `%`.* TO 'u'@'%'", "DATABASE", "any", "", true},
      {"GRANT SELECT, INSERT ON `d`.`t1` TO 'u'@'%' WITH GRANT OPTION", "TABLE", "d", "t1", true},
      {"GRANT SELECT, INSERT ON `d`.`t1` TO 'u'@'%' WITH GRANT OPTION", "TABLE", "d", "t2", false},
      {"GRANT SELECT, INSERT ON `d`.`t1` TO 'u'@'%' WITH GRANT OPTION", "DATABASE", "d", "", false},
      {"GRANT SELECT ON `e`.`t1` TO 'u'@'%'", "TABLE", "d", "t1", false},
      {"GRANT USAGE ON *.* TO 'u'@'%' IDENTIFIED BY PASSWORD '*0123'", "DATABASE", "d", "", false},
      {"GRANT RELOAD, PROCESS ON *.* TO 'u'@'%'", "DATABASE", "d", "", false},
      {"GRANT EXECUTE ON PROCEDURE `d`.`p` TO 'u'@'%'", "PROCEDURE", "d", "p", true},
      {"GRANT EXECUTE ON PROCEDURE `d`.`p` TO 'u'@'%'", "FUNCTION", "d", "p", false},
      {"GRANT EXECUTE ON FUNCTION `d`.`f` TO 'u'@'%'", "FUNCTION", "d", "f", true},
      {"GRANT SELECT ON `d`.`v` TO 'u'@'%'", "VIEW", "d", "v", false},
  };
  for (const TCase& c : cases) {
    TMyGrantParser parser;
    parser.Parse(QString::fromUtf8(c.Line));
    EXPECT_EQ(MyGrantLineIsOn(*parser.GetGrantOptions(), QString::fromUtf8(c.Kind), QString::fromUtf8(c.Database),
                              QString::fromUtf8(c.Name)),
              c.Matches)
        << c.Line << " / " << c.Kind << " " << c.Database << "." << c.Name;
  }
  TMyGrantParser parser;
  parser.Parse(QStringLiteral("GRANT SELECT, INSERT ON `d`.`t1` TO 'o''q'@'%' WITH GRANT OPTION"));
  const TGrantOptions& options = *parser.GetGrantOptions();
  EXPECT_EQ(options.Privileges, QStringList({"SELECT", "INSERT"}));
  EXPECT_TRUE(options.GrantOption);
  EXPECT_EQ(FormatAccountName(options.GranteeUser, options.GranteeHost, false), "o'q@%");
}

// The privilege columns of the old catalogs: SET values of tables_priv and procs_priv, Y/N columns of db.
TEST(MyGrantLines, OldCatalogPrivilegeColumns) {
  QStringList privileges;
  bool grantable = true;
  SplitMyPrivilegeSet(QStringLiteral("Select,Insert,Create View"), privileges, grantable);
  EXPECT_EQ(privileges, QStringList({"Select", "Insert", "Create View"}));
  EXPECT_FALSE(grantable);
  SplitMyPrivilegeSet(QStringLiteral("Execute,Grant"), privileges, grantable);
  EXPECT_EQ(privileges, QStringList({"Execute"}));
  EXPECT_TRUE(grantable);
  SplitMyPrivilegeSet(QString(), privileges, grantable);
  EXPECT_TRUE(privileges.isEmpty());
  EXPECT_FALSE(grantable);
  const std::pair<const char*, const char*> columns[] = {
      {"Select_priv", "SELECT"},
      {"Lock_tables_priv", "LOCK TABLES"},
      {"Create_tmp_table_priv", "CREATE TEMPORARY TABLES"},
      {"Grant_priv", "GRANT OPTION"},
      {"Create_routine_priv", "CREATE ROUTINE"},
      {"Db", ""},
      {"User", ""},
      {"_priv", ""},
  };
  for (const auto& [column, keyword] : columns)
    EXPECT_EQ(MyDbPrivilegeColumnKeyword(QString::fromUtf8(column)), QString::fromUtf8(keyword)) << column;
}

// Before 5.0 the grants come from mysql.db and mysql.tables_priv; the test server has both, read
// with the database taking the server for a 4.1 one.
TEST_F(MyGrants, OldServersReadTheGrantTables) {
  const QString account = QStringLiteral("'m4 ol''d'@'%'");
  // A table of its own: the fixture's role has no place on a server without roles.
  Exec(QStringLiteral("DROP USER IF EXISTS %1; CREATE USER %1; CREATE TABLE m4_og (a INT);"
                      "GRANT SELECT, INSERT, LOCK TABLES, CREATE TEMPORARY TABLES ON %2.* TO %1 WITH GRANT OPTION;"
                      "GRANT SELECT, UPDATE ON m4_og TO %1;")
           .arg(account, Database->QuoteIdentifier(Database->GetName())));
  TVGVersion* version = Database->GetHost()->GetConnection()->GetVersion();
  const int current = version->GetValue();
  version->SetValue(PackVersionNumber(4, 1, 22, 0));
  ASSERT_FALSE(Database->AtLeast(5, 0, 0));
  const auto statesOf = [&](TMetaObject* object) {
    QStringList rows;
    TMetaObjectList* grants = object->GetObjectGrants();
    for (int i = 0; grants && i < grants->GetCount(); ++i)
      if (auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
          grant->GetGrantee()->GetName() == u"m4 ol'd@%")
        rows << GrantStatesText(grant);
    return rows;
  };
  auto table = MakeNamed<TMyTable>(Database.get(), "m4_og");
  table->SetNew(false);
  const QStringList tableGrants = statesOf(table.get());
  const QStringList databaseGrants = statesOf(Database.get());
  table.reset();
  version->SetValue(current);
  Exec(QStringLiteral("DROP USER %1; DROP TABLE m4_og;").arg(account));
  EXPECT_EQ(tableGrants, QStringList({"SELECT=Granted, UPDATE=Granted"}));
  EXPECT_EQ(databaseGrants, QStringList({"SELECT=Granted With Grant Option, INSERT=Granted With Grant Option, "
                                         "LOCK TABLES=Granted With Grant Option, "
                                         "CREATE TEMPORARY TABLES=Granted With Grant Option"}));
}

// An account that cannot read mysql.user reads the grants of a routine from its own SHOW GRANTS.
TEST_F(MyGrants, AnAccountWithoutTheUserTableReadsRoutineGrantsFromShowGrants) {
  const QString account = QStringLiteral("'m4 lim''it'@'%'");
  Exec(QStringLiteral("DROP USER IF EXISTS %1; CREATE USER %1 IDENTIFIED BY 'm4-Limited-7';"
                      "GRANT EXECUTE ON PROCEDURE %2.m4_gp TO %1 WITH GRANT OPTION;")
           .arg(account, Database->QuoteIdentifier(Database->GetName())));
  QStringList rows;
  {
    // A server of its own: the account's view of the users differs from the fixture's.
    TOwned<TMyServer> server = MakeOwned<TMyServer>();
    TOwned<TMyDatabase> limited = MakeOwned<TMyDatabase>();
    limited->SetParent(server.get());
    TConnectionOptions* options = limited->GetHost()->GetConnectionOptions();
    SetMySQLTestOptions(options);
    options->SetLogin(QStringLiteral("m4 lim'it"));
    options->SetPassword(QStringLiteral("m4-Limited-7"));
    options->SetDatabase(Database->GetName());
    limited->SetObjectName(Database->GetName());
    limited->Connect();
    ASSERT_FALSE(limited->GetMyHost()->GetCanReadUserTable());
    auto proc = MakeNamed<TMyProcedure>(limited.get(), "m4_gp");
    proc->SetNew(false);
    TMetaObjectList* grants = proc->GetObjectGrants();
    for (int i = 0; grants && i < grants->GetCount(); ++i) {
      auto* grant = static_cast<TMetaGrant*>(grants->GetItem(i));
      rows << grant->GetGrantee()->GetName() + QStringLiteral(": ") + GrantStatesText(grant);
    }
    proc.reset();
    limited->Disconnect();
    limited.reset();
  }
  Exec(QStringLiteral("DROP USER %1").arg(account));
  EXPECT_EQ(rows.join("\n").toStdString(), "m4 lim'it@%: EXECUTE=Granted With Grant Option");
}

}  // namespace
