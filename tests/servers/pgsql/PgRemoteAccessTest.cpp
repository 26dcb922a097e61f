// Foreign servers, user mappings and foreign tables on the loopback PostgreSQL test server (its
// handler-less foreign-data wrapper): a fixture creates them with quoted and mixed-case names and
// options; they load with every property, their create scripts recreate equal objects after they
// were dropped, option edits are applied as differences, and a mapping's password shows in no
// display text and no trace.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAPgSQLQueryManager.h"
#include "MetaKindSnapshots.h"
#include "PgFields.h"
#include "PgObjects.h"
#include "PgScratchSchema.h"
#include "uPgSQLConnection.h"

#include <QCoreApplication>

namespace {

// Checks how foreign-data options travel between PostgreSQL and the model, from loading through
// editing to the scripts written back. The first test works on an option list alone and needs no
// server. The others use a fixture that builds two servers, user mappings and a foreign table
// afresh, loads them through the model's own listing queries and flattens their state into one
// text. A script is proved by running it and comparing a newly loaded text with the expected one,
// so what counts is what the server holds, not what the edited objects hold in memory.
TEST(PgRemoteAccessOptions, DifferencesAgainstTheServersOptions) {
  TPgRemoteAccessOptions options;
  // The loaded array becomes both the current list and the baseline that later edits are compared
  // with.
  options.LoadFromArray(QStringLiteral("{host=a,port=1}"));
  // SetOptions reports whether the list changed; setting equal options gives false and leaves
  // nothing to alter.
  EXPECT_FALSE(options.SetOptions({QStringLiteral("host=a"), QStringLiteral("port=1")}));
  EXPECT_EQ(options.GetAlterClause(nullptr), QString());
  EXPECT_TRUE(options.SetOptions({QStringLiteral("host=b"), QStringLiteral("dbname=x")}));
  // Against host=a,port=1 the new list changes host (SET), adds dbname (no keyword) and lacks port
  // (DROP). Changes follow the order of the new list and the drops come last.
  EXPECT_EQ(options.GetDifferences(nullptr), QStringLiteral("SET host 'b', dbname 'x', DROP port"));
  // A second edit before saving still differs from what the server holds.
  EXPECT_TRUE(options.SetOptions({QStringLiteral("host=a")}));
  // The baseline is still host=a,port=1, so host is back to its old value and dbname was never
  // saved. Comparing with the previous edit instead would wrongly give SET host and DROP dbname.
  EXPECT_EQ(options.GetDifferences(nullptr), QStringLiteral("DROP port"));
  // Saving makes the current list the new baseline, so the same list no longer yields a clause.
  options.MarkSaved();
  EXPECT_EQ(options.GetAlterClause(nullptr), QString());

  // Elements in double quotes, a value with a comma and a quote; password values masked for display.
  options.LoadFromArray(QStringLiteral("{user=bob,\"password=p,a\\\"ss\",passfile=/x}"));
  // The comma inside the quoted element does not split it, and the escaped quote loses its
  // backslash, so three options come out, not four.
  EXPECT_EQ(options.GetOptions(), QStringList({QStringLiteral("user=bob"), QStringLiteral("password=p,a\"ss"),
                                               QStringLiteral("passfile=/x")}));
  // Only the value of password is masked; passfile shares the first letters but stays readable.
  EXPECT_EQ(options.GetDisplayText(), QStringLiteral("user=bob,password=******,passfile=/x"));
}

// Servers belong to the database, not to the scratch schema, so the process id keeps their names
// apart from those of another run: Pg9Plain in process 4711 becomes Pg9Plain_4711.
QString Unique(const char* name) {
  return QString::fromUtf8(name) + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
}

class PgRemoteAccess : public PgScratchSchemaTest {
 protected:
  // After a skip the test body does not run but TearDown still does, which is why TearDown checks
  // Database before using it.
  void SetUp() override {
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
    // The drops come first so that creation does not meet servers of the same name. The arg call
    // fills only the literal, as Drops() has already put in its own names.
    Open(QStringLiteral("pg9_fdw"),
         Drops() +
             QStringLiteral(
                 "CREATE SCHEMA pg9_fdw;\n"
                 "CREATE SERVER %1 TYPE 't''x' VERSION '1.0' FOREIGN DATA WRAPPER db2pcp_test_fdw "
                 "OPTIONS (host 'far', \"Port\" '5432');\n"
                 "CREATE USER MAPPING FOR CURRENT_USER SERVER %1 OPTIONS (user 'bob', password 'pa''s\\s');\n"
                 "CREATE USER MAPPING FOR PUBLIC SERVER %1;\n"
                 "CREATE SERVER %2 FOREIGN DATA WRAPPER db2pcp_test_fdw;\n"
                 "CREATE FOREIGN TABLE pg9_fdw.\"Far Table\" (id integer OPTIONS (column_name 'rid') NOT "
                 "NULL, "
                 "\"Note\" text DEFAULT 'x', code text OPTIONS (column_name 'c''d', \"Key\" '1') COLLATE "
                 "\"C\") "
                 "SERVER %1 OPTIONS (table_name 'r');\n")
                 .arg(QuotePgIdentifier(kServer), QuotePgIdentifier(kPlain)));
    Schema->SetNew(false);
  }
  // The drops need the open connection, so they run before the base class tears down. The loaded
  // objects were made with the database or schema as parent and are released before that too.
  void TearDown() override {
    if (Database) Exec(Drops());
    Tables.clear();
    Servers.clear();
    PgScratchSchemaTest::TearDown();
  }
  // CASCADE takes the mappings and foreign tables along with each server, while the schema stays,
  // so a script can recreate the table in it. IF EXISTS lets this run before creation and after a
  // test has dropped the servers itself.
  QString Drops() {
    return QStringLiteral("DROP SERVER IF EXISTS %1 CASCADE; DROP SERVER IF EXISTS %2 CASCADE;\n")
        .arg(QuotePgIdentifier(kServer), QuotePgIdentifier(kPlain));
  }
  // The object of that name loaded from its row of the kind's listing under the parent.
  template <class T>
  T* Load(TMetaObject* parent, const QString& name, std::vector<TOwned<T>>& keep) {
    // The vector owns the object and the caller gets a plain pointer, which is valid until
    // TearDown empties the vector.
    keep.push_back(MakeOwned<T>(parent));
    T* object = keep.back().get();
    object->SetObjectName(name);
    QString sql;
    TMetadataFilter filter;
    TPgQueryManager::ClassRef()->BuildObjectListQuery(T::ClassRef(), parent, Database.get(), {}, rfRows,
                                                      filter, sql);
    bool found = false;
    Database->GetHost()->QueryForEach(sql, 0, [&](TEngQuery* query, int) {
      // The filter is empty, so the listing also returns the other objects of this kind; rows with
      // another name are skipped here.
      if (query->GetString(QStringLiteral("name")) != name) return;
      object->LoadRow(query, rfRows);
      found = true;
    });
    // ASSERT_TRUE cannot be used in a function that returns a value. When the row is missing, the
    // failure is recorded and the object is still returned, without loaded properties.
    EXPECT_TRUE(found) << name.toStdString();
    object->SetNew(false);
    object->CreateChildLists();
    return object;
  }
  // Each call builds another object from the server's present state; objects returned earlier keep
  // their own edits.
  TPgForeignServer* LoadServer(const QString& name) {
    TPgForeignServer* server = Load(Database.get(), name, Servers);
    server->GetUserMappings()->Refresh(rfRows, TMetadataFilter());
    return server;
  }
  TPgForeignTable* LoadTable(const QString& name) {
    TPgForeignTable* table = Load(static_cast<TMetaObject*>(Schema), name, Tables);
    table->GetFields()->Refresh(rfRows, TMetadataFilter());
    return table;
  }
  // Mappings are sorted, so their listing order does not matter, but options keep their order and
  // a reordering shows as a difference. Passwords appear in clear here, because the comparison
  // must notice a wrong one.
  QString Text(TPgForeignServer* server) {
    QStringList mappings;
    for (int i = 0; i < server->GetUserMappings()->GetCount(); ++i) {
      auto* mapping = static_cast<TPgUserMapping*>(server->GetUserMappings()->GetItem(i));
      mappings << mapping->GetName() + QStringLiteral(" {") +
                      mapping->GetRemoteOptions().GetOptions().join(u',') + u'}';
    }
    mappings.sort();
    return QStringLiteral("%1 owner %2 wrapper %3 type [%4] version [%5] options {%6} mappings [%7]")
        .arg(server->GetName(), server->GetOwner(), server->GetWrapperName(), server->GetServerType(),
             server->GetServerVersion(), server->GetRemoteOptions().GetOptions().join(u','),
             mappings.join(u' '));
  }
  // Columns are not sorted: their position is part of what a recreated table must match.
  QString Text(TPgForeignTable* table) {
    QStringList columns;
    for (int i = 0; i < table->GetFields()->GetCount(); ++i) {
      auto* field = static_cast<TMetaField*>(table->GetFields()->GetItem(i));
      QString definition;
      field->GetColumnDefinition(definition);
      columns << field->GetName() + u' ' + definition;
    }
    return QStringLiteral("%1 server %2 options {%3} columns [%4]")
        .arg(table->GetName(), table->GetServerName(), table->GetRemoteOptions().GetOptions().join(u','),
             columns.join(QStringLiteral(", ")));
  }
  // Everything is loaded again on each call, so unsaved edits in earlier objects never reach this
  // text.
  QString Snapshot() {
    return Text(LoadServer(kServer)) + u'\n' + Text(LoadServer(kPlain)) + u'\n' + Text(LoadTable(kTable));
  }

  // The blank, the apostrophe and the capital make any unquoted or wrongly quoted use of this name
  // fail.
  const QString kServer = Unique("pg9 Srv'1");
  const QString kPlain = Unique("Pg9Plain");
  const QString kTable = QStringLiteral("Far Table");
  std::vector<TOwned<TPgForeignServer>> Servers;
  std::vector<TOwned<TPgForeignTable>> Tables;
};

TEST_F(PgRemoteAccess, ObjectsLoadWithEveryPropertyAndTheirScriptsRecreateThem) {
  // CURRENT_USER in the fixture resolves to this login. The expected text lists its mapping before
  // public, so the name has to sort before that word.
  const QString me = qEnvironmentVariable("DB2PCP_TEST_PG_USER");
  const QString loaded = Snapshot();
  EXPECT_EQ(
      loaded.toStdString(),
      QStringLiteral(
          "%1 owner %3 wrapper db2pcp_test_fdw type [t'x] version [1.0] options {host=far,Port=5432} "
          "mappings [%3 {user=bob,password=pa's\\s} public {}]\n"
          "%2 owner %3 wrapper db2pcp_test_fdw type [] version [] options {} mappings []\n"
          "Far Table server %1 options {table_name=r} columns [id integer OPTIONS (column_name 'rid') NOT "
          "NULL, Note text DEFAULT 'x'::text, code text OPTIONS (column_name 'c''d', \"Key\" '1') COLLATE "
          "pg_catalog.\"C\"]")
          .arg(kServer, kPlain, me)
          .toStdString());

  QString script;
  // Servers are scripted before the table that refers to them. No mapping script is collected: the
  // server's create script has to bring its mappings along, or the final comparison fails.
  for (const QString& name : {kServer, kPlain}) {
    QString part;
    LoadServer(name)->GetCreateScript(part);
    script += part + u'\n';
  }
  QString table;
  LoadTable(kTable)->GetCreateScript(table);
  script += table;
  // Without type and version the wrapper line follows the name.
  EXPECT_TRUE(script.contains(QStringLiteral("CREATE SERVER %1\r\n  FOREIGN DATA WRAPPER db2pcp_test_fdw;")
                                  .arg(QuotePgIdentifier(kPlain))))
      << script.toStdString();
  EXPECT_TRUE(
      script.contains(QStringLiteral("\r\n  TYPE 't''x'\r\n  VERSION '1.0'\r\n  FOREIGN DATA WRAPPER "
                                     "db2pcp_test_fdw\r\n    OPTIONS (host 'far', \"Port\" '5432');")))
      << script.toStdString();

  Exec(Drops());
  // The trace is searched for the password as it is spelled inside SQL, with its quote doubled.
  const QStringList traced = TracedWhile(Database->GetHost()->GetConnection(), [&] { Exec(script); });
  EXPECT_FALSE(traced.join(u'\n').contains(QStringLiteral("pa''s"))) << traced.join(u'\n').toStdString();
  EXPECT_EQ(Snapshot().toStdString(), loaded.toStdString());
}

// A mapping for a role named "PUBLIC" in capitals is that role's, not the mapping for PUBLIC.
TEST_F(PgRemoteAccess, AMappingForARoleNamedPublicKeepsItsRole) {
  // The role's name carries no process id, so one left by an earlier run is dropped first. The
  // plain server has no mappings of its own, which makes this its only one.
  Exec(QStringLiteral("DROP ROLE IF EXISTS \"PUBLIC\"; CREATE ROLE \"PUBLIC\" NOLOGIN;"
                      "CREATE USER MAPPING FOR \"PUBLIC\" SERVER %1 OPTIONS (user 'cap');")
           .arg(QuotePgIdentifier(kPlain)));
  QString script;
  LoadServer(kPlain)->GetCreateScript(script);
  // The view shows a mapping for PUBLIC as lower-case public, so the result tells the two cases
  // apart.
  const auto mappings = [&] {
    return Value(QStringLiteral("SELECT string_agg(usename, ',' ORDER BY usename) FROM pg_user_mappings "
                                "WHERE srvname = %1")
                     .arg(Database->QuotePgLiteral(kPlain)))
        .toStdString();
  };
  EXPECT_EQ(mappings(), "PUBLIC");
  Exec(QStringLiteral("DROP SERVER %1 CASCADE;").arg(QuotePgIdentifier(kPlain)));
  Exec(script);
  EXPECT_EQ(mappings(), "PUBLIC") << script.toStdString();
  // The server goes first, since PostgreSQL refuses to drop a role that a user mapping still
  // depends on.
  Exec(QStringLiteral("DROP SERVER %1 CASCADE; DROP ROLE \"PUBLIC\";").arg(QuotePgIdentifier(kPlain)));
}

TEST_F(PgRemoteAccess, OptionEditsAreAppliedAsDifferencesAndPasswordsAreMasked) {
  const QString me = qEnvironmentVariable("DB2PCP_TEST_PG_USER");
  TPgForeignServer* server = LoadServer(kServer);
  server->SetRemoteOptions({QStringLiteral("host=near"), QStringLiteral("dbname=x")});
  server->SetServerVersion(QStringLiteral("2.0"));
  TPgUserMapping* mapping = nullptr;
  for (int i = 0; i < server->GetUserMappings()->GetCount(); ++i)
    if (server->GetUserMappings()->GetItem(i)->GetName() == me)
      mapping = static_cast<TPgUserMapping*>(server->GetUserMappings()->GetItem(i));
  // The mapping is dereferenced next, so the test has to stop here if none matched.
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(mapping->GetRemoteOptions().GetDisplayText(), QStringLiteral("user=bob,password=******"));
  mapping->SetRemoteOptions({QStringLiteral("user=bob"), QStringLiteral("password=n'ew")});
  TPgForeignTable* table = LoadTable(kTable);
  table->SetRemoteOptions({QStringLiteral("table_name=s"), QStringLiteral("schema_name=Z")});

  QString script, part;
  server->GetAlterScript(part);
  // Options and version each end in their own semicolon: they are separate statements in one
  // script.
  EXPECT_TRUE(part.contains(QStringLiteral("OPTIONS (SET host 'near', dbname 'x', DROP \"Port\");")))
      << part.toStdString();
  EXPECT_TRUE(part.contains(QStringLiteral("\r\n  VERSION '2.0';"))) << part.toStdString();
  script += part + u'\n';
  // GetAlterScript replaces the text in part, so each result is appended to script before the next
  // call.
  mapping->GetAlterScript(part);
  EXPECT_EQ(part.toStdString(),
            QStringLiteral("ALTER USER MAPPING FOR %1\r\n  SERVER %2\r\n    OPTIONS (SET password 'n''ew');")
                .arg(Database->QuoteIdentifier(me), QuotePgIdentifier(kServer))
                .toStdString());
  script += part + u'\n';
  table->GetAlterScript(part);
  script += part + u'\n';
  // A column's options change as the differences too.
  auto* id = dynamic_cast<TPgForeignTableField*>(table->GetFields()->FindObject(QStringLiteral("id")));
  auto* code = dynamic_cast<TPgForeignTableField*>(table->GetFields()->FindObject(QStringLiteral("code")));
  ASSERT_NE(id, nullptr);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->GetRemoteOptions().GetOptions(), QStringList({"column_name=c'd", "Key=1"}));
  id->SetRemoteOptions({QStringLiteral("column_name=r 2"), QStringLiteral("x=it's")});
  // Key keeps its value and column_name is left out, so the script holds a single DROP.
  code->SetRemoteOptions({QStringLiteral("Key=1")});
  id->GetAlterScript(part);
  EXPECT_EQ(
      part.toStdString(),
      "ALTER FOREIGN TABLE pg9_fdw.\"Far Table\"\r\n  ALTER COLUMN id\r\n  OPTIONS (SET column_name 'r 2', x "
      "'it''s');");
  script += part + u'\n';
  code->GetAlterScript(part);
  EXPECT_EQ(
      part.toStdString(),
      "ALTER FOREIGN TABLE pg9_fdw.\"Far Table\"\r\n  ALTER COLUMN code\r\n  OPTIONS (DROP column_name);");
  script += part;
  const QStringList traced = TracedWhile(Database->GetHost()->GetConnection(), [&] { Exec(script); });
  EXPECT_FALSE(traced.join(u'\n').contains(QStringLiteral("n''ew"))) << traced.join(u'\n').toStdString();

  EXPECT_EQ(
      Snapshot().toStdString(),
      QStringLiteral(
          "%1 owner %3 wrapper db2pcp_test_fdw type [t'x] version [2.0] options {host=near,dbname=x} "
          "mappings [%3 {user=bob,password=n'ew} public {}]\n"
          "%2 owner %3 wrapper db2pcp_test_fdw type [] version [] options {} mappings []\n"
          "Far Table server %1 options {table_name=s,schema_name=Z} columns [id integer OPTIONS "
          "(column_name 'r 2', x 'it''s') NOT NULL, Note text DEFAULT 'x'::text, code text OPTIONS (\"Key\" "
          "'1') COLLATE pg_catalog.\"C\"]")
          .arg(kServer, kPlain, me)
          .toStdString());

  // An emptied version is removed.
  server = LoadServer(kServer);
  // This object was loaded after the script ran, so its baseline is version 2.0; the one edited
  // earlier was loaded with 1.0.
  server->SetServerVersion(QString());
  server->GetAlterScript(part);
  Exec(part);
  EXPECT_EQ(LoadServer(kServer)->GetServerVersion().toStdString(), "");
}

}  // namespace
