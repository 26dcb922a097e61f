// The MySQL database, namespace and server: the dialect answers, server features and privilege sets
// by version, CREATE/ALTER DATABASE, the kinds a namespace and a server show, and on the loopback
// MariaDB server the database refresh, SHOW CREATE, a database created and dropped on a separate
// connection, and the server-level lists of a connected server.

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include "DBAMySQLHost.h"
#include "MyMetaSupport.h"
#include "RealConnections.h"
#include "uMySQLConnection.h"

namespace {

// Tests the metadata objects for MySQL in two groups. The first builds a small tree with a chosen
// server version, packed into one number by this function, and checks names, scripts, features,
// privileges and child kinds without a connection; changing the version on the same tree must
// change the answers. The second connects a database under a server object and compares what the
// objects show with what the server itself reports. Its tests change real server state, so the
// teardown, a restoring object or the test's own last statement puts it back.
constexpr int V(int major, int minor, int release, int build = 0) {
  return major * 1000000 + minor * 10000 + release * 100 + build;
}

TMetaObject::TPrivilegeSet Bits(std::initializer_list<int> kinds) {
  TMetaObject::TPrivilegeSet set = 0;
  // Each kind is a bit position: kind 3 sets the value 8. The 1 is converted before the shift, so
  // the shift happens in the width of the set and not of an int. An empty list gives 0.
  for (int kind : kinds) set |= TMetaObject::TPrivilegeSet(1) << kind;
  return set;
}

class MyDialect : public ::testing::Test {
 protected:
  TMyKindScope Kind;
};

TEST_F(MyDialect, NamesLiteralsAndScripts) {
  TMyMetaTree tree(V(5, 7, 0));
  TMyDatabase* db = tree.Database.get();
  // Backticks inside the name are doubled, then the whole is enclosed. The three at the end are
  // the doubled one of the name and the closing one.
  EXPECT_EQ(db->QuoteIdentifier(QStringLiteral("my `db`")), "`my ``db```");
  EXPECT_FALSE(db->NeedsQuoting(QStringLiteral("orders_2")));
  EXPECT_EQ(db->GetMaxIdentifierLength(), 64);
  EXPECT_EQ(db->QuoteStringLiteral(QStringLiteral("it's C:\\")), "it''s C:\\\\") << "no enclosing quotes";
  QString text;
  // A comment clause escapes the quote with a backslash and brings its own enclosing quotes,
  // unlike the string literal above, which doubles the quote and leaves enclosing it to the
  // caller.
  db->GetCommentClause(QStringLiteral("a 'b'"), text);
  EXPECT_EQ(text, "COMMENT 'a \\'b\\''");
  // An empty comment gives no clause at all and also clears the text left from the call before.
  db->GetCommentClause(QString(), text);
  EXPECT_EQ(text, QString());
  db->GetGrantTableKeyword(text);
  EXPECT_EQ(text, "TABLE");
  db->GetPrivilegeKeyword(mpCreateTemporaryTables, text);
  EXPECT_EQ(text, "CREATE TEMPORARY TABLES");

  db->GetDefinition(text);
  EXPECT_EQ(text, "CREATE DATABASE d;");
  // As long as neither option is set, the definition is the plain one-line statement above. With
  // values set, CREATE and ALTER share the same two clauses, each on its own line.
  TMyDatabaseNationalOptions* national = db->GetMyProperties()->GetNationalOptions();
  national->GetCharacterSet()->SetValue(QStringLiteral("utf8mb4"));
  national->GetCollation()->SetValue(QStringLiteral("utf8mb4_bin"));
  db->GetDefinition(text);
  EXPECT_EQ(text, "CREATE DATABASE d\r\n  CHARACTER SET utf8mb4\r\n  COLLATE utf8mb4_bin;");
  db->GetAlterScript(text);
  EXPECT_EQ(text, "ALTER DATABASE d\r\n  CHARACTER SET utf8mb4\r\n  COLLATE utf8mb4_bin;");
  EXPECT_EQ(db->GetDefaultCharacterSet(), "utf8mb4");
  // The plain drop script is empty, while the variant with IF EXISTS gives a statement. The text
  // held the ALTER script before, so the call must also clear it.
  db->GetDropScript(text, false);
  EXPECT_EQ(text, QString());
  db->GetDropIfExistsScript(text, false);
  EXPECT_EQ(text, "DROP DATABASE IF EXISTS d;");

  QStringList names;
  db->GetDataTypeNameList(names, true);
  EXPECT_EQ(names, QStringList({"STRING", "INTEGER", "REAL", "DECIMAL"}));
  // The list is replaced and not added to: 46 names, although the four general ones were in it
  // before.
  db->GetDataTypeNameList(names);
  EXPECT_EQ(names.size(), 46);
  EXPECT_EQ(names.first(), "CHAR");
  // Types follow the version at the time of the call, so the same database object loses NCHAR and
  // GEOMETRY for 3.23.58 and keeps BOOL.
  tree.SetVersion(V(3, 23, 58));
  db->GetDataTypeNameList(names);
  EXPECT_FALSE(names.contains("NCHAR"));
  EXPECT_FALSE(names.contains("GEOMETRY"));
  EXPECT_TRUE(names.contains("BOOL"));

  EXPECT_TRUE(db->IsSystem() == false);
  // The unusual capitals show that the system database is recognised without regard to case.
  TOwned<TMyDatabase> system = MakeNamed<TMyDatabase>(nullptr, "Information_Schema");
  EXPECT_TRUE(system->IsSystem());
}

TEST_F(MyDialect, FeaturesAndPrivilegesFollowTheServerVersion) {
  TMyMetaTree tree(V(5, 0, 0));
  TMyDatabase* db = tree.Database.get();
  TSupportedFeatures* features = db->GetFeatures();
  // The feature list is filled by Refresh from the version in force. Version 5.0.0 knows comments
  // only, 5.1.1 has four features.
  features->Refresh();
  EXPECT_EQ(features->GetNames(), QStringList({TSupportedFeatures::Comments}));
  tree.SetVersion(V(5, 1, 1));
  features->Refresh();
  EXPECT_EQ(features->GetNames().size(), 4);
  EXPECT_TRUE(db->SupportsInformationSchema());
  // With a build number this packs to 3220908: 3000000 + 220000 + 900 + 8.
  tree.SetVersion(V(3, 22, 9, 8));
  features->Refresh();
  EXPECT_TRUE(features->GetNames().isEmpty());
  // A name added twice is listed once, and a feature added as not supported is left out.
  features->AddFeature(QStringLiteral("x"), true);
  features->AddFeature(QStringLiteral("x"), true);
  features->AddFeature(QStringLiteral("y"), false);
  EXPECT_EQ(features->GetNames(), QStringList({"x"}));
  // Asked without a refresh, the features follow the version the host reports (a host connected
  // without the database's Connect).
  tree.SetVersion(V(5, 0, 2));
  // The limit lies between 5.0.1 and 5.0.2. Asking must rebuild the list for the new version,
  // which also drops the "x" added by hand above.
  EXPECT_TRUE(db->SupportsInformationSchema());
  EXPECT_FALSE(db->GetFeatures()->Contains(QStringLiteral("x")));
  tree.SetVersion(V(5, 0, 1));
  EXPECT_FALSE(db->SupportsInformationSchema());

  TMetaObject::TPrivilegeSet privileges = 0;
  tree.SetVersion(V(5, 0, 0));
  db->GetObjectPrivileges(privileges);
  // Compared as a whole set, so a privilege too many fails as well as one missing. Creating
  // routines, events and triggers are absent at 5.0.0 and appear in the checks for 5.1.6.
  EXPECT_EQ(privileges, Bits({mpCreate, mpSelect, mpInsert, mpUpdate, mpDelete, mpDrop, mpGrantOption,
                              mpIndex, mpAlter, mpCreateView, mpShowView, mpExecute, mpAlterRoutine,
                              mpLockTables, mpCreateTemporaryTables}));
  tree.SetVersion(V(5, 1, 6));
  db->GetObjectPrivileges(privileges);
  // One bit at a time: a mask of several bits would pass as soon as one of them was set.
  EXPECT_TRUE(privileges & Bits({mpCreateRoutine}));
  EXPECT_TRUE(privileges & Bits({mpEvent}));
  EXPECT_TRUE(privileges & Bits({mpTrigger}));
  tree.SetVersion(V(4, 0, 7));
  // The set still holds the privileges of 5.1.6, so the 0 expected here shows that the call
  // overwrites its argument rather than adding to it.
  db->GetRoutinePrivileges(privileges);
  EXPECT_EQ(privileges, 0u);
  db->GetObjectPrivileges(privileges);
  EXPECT_FALSE(privileges & Bits({mpLockTables}));

  // Versions of the server facts; MariaDB answers need a connection.
  tree.SetVersion(V(5, 7, 2));
  EXPECT_TRUE(db->SupportsTriggerOrder());
  EXPECT_FALSE(db->SupportsGeneratedColumns());
  EXPECT_FALSE(db->SupportsCheckConstraints());
  EXPECT_TRUE(db->SupportsEvents());
  EXPECT_FALSE(db->ServerHasRoles());
  // Roles are the difference between these two versions: no at 5.7.2, yes at 8.0.0.
  tree.SetVersion(V(8, 0, 0));
  EXPECT_TRUE(db->ServerHasRoles());
}

TEST_F(MyDialect, KindsOfNamespaceAndServerByVersion) {
  TVGClassList classes;
  // The child kinds are asked of the class with a version number, so no object or connection is
  // needed. An index of 0 or more means the kind is offered, a negative one that it is not.
  TMetaObject::MetaMethodsOf(TMyNameSpace::ClassRef())->GetChildClasses(classes, V(5, 0, 0));
  EXPECT_GE(classes.IndexOf(TMyProcedure::ClassRef()), 0);
  EXPECT_LT(classes.IndexOf(TMyView::ClassRef()), 0);
  EXPECT_LT(classes.IndexOf(TMyEvent::ClassRef()), 0);
  // Emptied between the calls, so that a kind found by the last call cannot pass for one found by
  // the next.
  classes.Clear();
  TMetaObject::MetaMethodsOf(TMyNameSpace::ClassRef())->GetChildClasses(classes, V(5, 1, 6));
  EXPECT_GE(classes.IndexOf(TMyView::ClassRef()), 0);
  EXPECT_GE(classes.IndexOf(TMyEvent::ClassRef()), 0);
  classes.Clear();
  TMetaObject::MetaMethodsOf(TMyServer::ClassRef())->GetChildClasses(classes, V(4, 1, 0));
  EXPECT_GE(classes.IndexOf(TMyUDF::ClassRef()), 0);
  EXPECT_LT(classes.IndexOf(TMyCharacterSet::ClassRef()), 0);
  classes.Clear();
  TMetaObject::MetaMethodsOf(TMyServer::ClassRef())->GetChildClasses(classes, V(5, 1, 15));
  EXPECT_GE(classes.IndexOf(TMyCharacterSet::ClassRef()), 0);
  EXPECT_GE(classes.IndexOf(TMyRemoteServer::ClassRef()), 0);
  classes.Clear();
  TMetaObject::MetaMethodsOf(TMyDatabase::ClassRef())->GetChildClasses(classes, 0);
  EXPECT_GE(classes.IndexOf(TMyNameSpace::ClassRef()), 0);
}

class MyDatabaseOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves before anything is created, and the test body does not run. The teardown still
    // does, which is why it first asks whether there is a database.
    if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
    Server = MakeOwned<TMyServer>();
    Database = MakeOwned<TMyDatabase>();
    // The parent, the connection options and the name must be in place before Connect.
    Database->SetParent(Server.get());
    SetMySQLTestOptions(Database->GetHost()->GetConnectionOptions());
    Database->SetObjectName(qEnvironmentVariable("DB2PCP_TEST_MYSQL_DATABASE"));
    Database->Connect();
  }
  void TearDown() override {
    if (!Database) return;
    // Both names belong to single tests, hence IF EXISTS. The database is the one called my2
    // `new`, with its backticks doubled.
    Exec(QStringLiteral("DROP DATABASE IF EXISTS `my2 ``new```; DROP TABLE IF EXISTS my2_shown;"));
    // Disconnected while the server object still exists; then the database goes before the parent
    // it refers to.
    Database->Disconnect();
    Database.reset();
    Server.reset();
  }
  void Exec(const QString& sql) { Database->GetHost()->ExecBatchText(sql, false); }
  bool DatabaseExists(const QString& name) {
    QStringList names;
    Database->GetHost()->GetDatabaseNames(names, false);
    return names.contains(name);
  }

  // Declared first and so destroyed last, after the server and database objects.
  TMyKindScope Kind;
  TOwned<TMyServer> Server;
  TOwned<TMyDatabase> Database;
};

TEST_F(MyDatabaseOnServer, DatabaseRefreshesAndShowsDefinitions) {
  // Two different settings are applied one after the other, so the second Refresh must replace
  // what the first one loaded. The test ends with utf8mb4 in force.
  Exec(QStringLiteral("ALTER DATABASE `%1` CHARACTER SET latin1 COLLATE latin1_general_ci")
           .arg(Database->GetName()));
  Database->Refresh();
  EXPECT_EQ(Database->GetCharacterSetName(), "latin1");
  EXPECT_EQ(Database->GetCollationName(), "latin1_general_ci");
  // What the catalog gives is no edit.
  EXPECT_FALSE(Database->IsModified());
  Exec(QStringLiteral("ALTER DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
           .arg(Database->GetName()));
  Database->Refresh();
  EXPECT_EQ(Database->GetCharacterSetName(), "utf8mb4");
  EXPECT_EQ(Database->GetFeatures()->GetNames().size(), 4);
  EXPECT_TRUE(Database->IsMariaDB());
  // The version test without a connection could not answer this for MariaDB; here the connected
  // host tells which server it is.
  EXPECT_TRUE(Database->SupportsCheckConstraints());
  QString info;
  Database->GetInfoText(info);
  EXPECT_TRUE(info.contains(QLatin1String("utf8mb4_general_ci"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QLatin1String("Client encoding: utf8"))) << info.toStdString();

  Exec(QStringLiteral("CREATE TABLE my2_shown (id INT)"));
  // This table object is made by hand and not loaded from the catalog: its name and its parent are
  // enough to ask the server for the definition.
  TOwned<TMyTable> table = MakeNamed<TMyTable>(Database.get(), "my2_shown");
  QString definition;
  Database->GetServerDefinitionOf(table.get(), definition);
  EXPECT_TRUE(definition.startsWith(QLatin1String("CREATE TABLE `my2_shown`"))) << definition.toStdString();
  TOwned<TMyTable> missing = MakeNamed<TMyTable>(Database.get(), "my2_missing");
  // A table the server does not know is an error for the caller, while no object at all, as below,
  // just gives an empty text.
  EXPECT_ANY_THROW(Database->GetServerDefinitionOf(missing.get(), definition));
  Database->GetServerDefinitionOf(nullptr, definition);
  EXPECT_EQ(definition, QString());
}

// A change writes the server's setting (a variable the connection also has a session copy of): the
// object shows the server's value right after the write, and the list read again shows the same,
// not the session's old copy; a new value, and DEFAULT as the value the server took for it.
TEST_F(MyDatabaseOnServer, AChangedVariableShowsTheServersValue) {
  QString original, session;
  Database->GetHost()->GetSingleValue(QStringLiteral("SELECT @@GLOBAL.sort_buffer_size"), original);
  // An empty value would leave the restoring statement below without a right-hand side, so the
  // test stops before that object exists.
  ASSERT_FALSE(original.isEmpty());
  // The server's setting is put back however the test ends.
  struct TRestore {
    THost* Host;
    QString Value;
    // Runs also when an assertion returns early. The object is local to the test, so the host it
    // points to is still connected: the teardown comes later.
    ~TRestore() { Host->ExecBatchText(QStringLiteral("SET GLOBAL sort_buffer_size = %1").arg(Value), false); }
  } restore{Database->GetHost(), original};
  TMetaObjectList* variables = Server->GetVariables();
  variables->Refresh(rfRows, TMetadataFilter());
  // Reads the setting past the metadata objects, as the value they are measured against.
  const auto global = [&] {
    QString value;
    Database->GetHost()->GetSingleValue(QStringLiteral("SELECT @@GLOBAL.sort_buffer_size"), value);
    return value;
  };
  const auto valueOf = [](TMyVariable* variable) {
    QString text;
    // A variable that was not found gives an empty text, which then fails the comparison instead
    // of crashing.
    if (variable) variable->GetValueText(text);
    return text;
  };
  const auto listed = [&] {
    variables->Refresh(rfRows, TMetadataFilter());
    return valueOf(dynamic_cast<TMyVariable*>(variables->FindObject(QStringLiteral("sort_buffer_size"))));
  };
  // A new value, one the server keeps as it is; then DEFAULT, which the server turns into its
  // compiled-in value.
  const QString changed = QString::number(original.toLongLong() + 1024 * 1024);
  for (const QString& written : {changed, QStringLiteral("DEFAULT")}) {
    SCOPED_TRACE(written.toStdString());
    // Looked up again in each pass, because listed() has refreshed the list since the pointer of
    // the last pass was taken.
    auto* variable = dynamic_cast<TMyVariable*>(variables->FindObject(QStringLiteral("sort_buffer_size")));
    ASSERT_NE(variable, nullptr);
    if (written == u"DEFAULT")
      variable->SetDefault();
    else
      variable->AssignValue(written);
    ASSERT_TRUE(variable->SaveChanges(false));
    const QString server = global();
    EXPECT_EQ(valueOf(variable), server) << "the object right after the write";
    EXPECT_FALSE(variable->IsModified());
    // Both sides must agree: in the first pass the server holds the new value, in the second it
    // must not. With an original of 2097152 the new value is 3145728, and DEFAULT has to bring
    // something else than that.
    EXPECT_EQ(server == changed, written == changed) << server.toStdString();
    Database->GetHost()->GetSingleValue(QStringLiteral("SELECT @@SESSION.sort_buffer_size"), session);
    // SET GLOBAL leaves the copy of an open session alone, so an object that read the session
    // value would still show the original here.
    EXPECT_EQ(session, original) << "the connection keeps its session copy";
    EXPECT_EQ(listed(), server);
  }
}

TEST_F(MyDatabaseOnServer, NewDatabaseIsCreatedAndDroppedOnASeparateConnection) {
  // The space and the backticks make every statement with this name depend on correct quoting.
  const QString name = QStringLiteral("my2 `new`");
  TOwned<TMyDatabase> created = MakeOwned<TMyDatabase>();
  // The new object has no parent and so no connection to share; the copied options let it open its
  // own.
  created->GetConnectionOptions()->Assign(Database->GetConnectionOptions());
  created->SetObjectName(name);
  // Marks the object as not yet on the server, so that ApplyChanges creates the database instead
  // of altering one.
  created->SetNew(true);
  created->GetMyProperties()->GetNationalOptions()->GetCharacterSet()->SetValue(QStringLiteral("latin1"));
  created->ApplyChanges();
  // Checked through the fixture's connection, which shows that the database is really on the
  // server and not just known to the object that made it.
  ASSERT_TRUE(DatabaseExists(name));
  QString charset;
  // QuoteMySQLString supplies the enclosing quotes itself, so the statement has none around the
  // placeholder.
  Database->GetHost()->GetSingleValue(
      QStringLiteral(
          "SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = %1")
          .arg(Database->QuoteMySQLString(name)),
      charset);
  EXPECT_EQ(charset, "latin1");
  bool done = false;
  // The result comes back through the second argument; the list of databases is asked afterwards
  // to confirm it.
  created->Drop(false, done);
  EXPECT_TRUE(done);
  EXPECT_FALSE(DatabaseExists(name));
  // A failing script is reported, and the separate connection goes with it.
  EXPECT_ANY_THROW(created->ExecuteOnServer(QStringLiteral("DROP DATABASE `my2 no such`;")));
}

TEST_F(MyDatabaseOnServer, ServerListsOfAConnectedServer) {
  EXPECT_TRUE(Server->HasGroups());
  auto* sets = dynamic_cast<TMyCharacterSets*>(Server->GetCharacterSets());
  ASSERT_NE(sets, nullptr);
  // A name not found leaves a null pointer, which the static cast keeps, so the assertion below
  // catches it.
  auto* utf8mb4 = static_cast<TMyCharacterSet*>(sets->FindObject(QStringLiteral("utf8mb4")));
  ASSERT_NE(utf8mb4, nullptr);
  EXPECT_EQ(utf8mb4->GetDefaultCollation(), "utf8mb4_general_ci");
  EXPECT_EQ(utf8mb4->GetFullName(0, false), "utf8mb4 (" + utf8mb4->GetDescription() + ")");
  TMyCollation* general =
      sets->FindCollation(QStringLiteral("utf8mb4"), QStringLiteral("utf8mb4_general_ci"));
  ASSERT_NE(general, nullptr);
  EXPECT_TRUE(general->IsDefault());
  EXPECT_EQ(general->GetFullName(0, false), "utf8mb4_general_ci  (Default)");
  // The way back from a collation to its character set; an unknown collation gives an empty name
  // and no error.
  EXPECT_EQ(sets->FindCharacterSetOfCollation(QStringLiteral("utf8mb4_bin")), "utf8mb4");
  EXPECT_EQ(sets->FindCharacterSetOfCollation(QStringLiteral("no_such")), QString());

  ASSERT_NE(Server->GetVariables(), nullptr);
  auto* packet =
      dynamic_cast<TMyVariable*>(Server->GetVariables()->FindObject(QStringLiteral("max_allowed_packet")));
  ASSERT_NE(packet, nullptr);
  QString value;
  packet->GetValueText(value);
  EXPECT_GT(value.toLongLong(), 0);
  // The scripts of server variables run as they are: a number, and a text as its literal.
  EXPECT_TRUE(packet->SupportsSetGlobal());
  QString script;
  packet->GetAlterScript(script);
  // The script sets the value just read, so running it tests the syntax without changing the
  // server's setting.
  EXPECT_EQ(script, "SET GLOBAL max_allowed_packet = " + value + ";");
  Exec(script);
  auto* mode = dynamic_cast<TMyVariable*>(Server->GetVariables()->FindObject(QStringLiteral("sql_mode")));
  ASSERT_NE(mode, nullptr);
  mode->GetAlterScript(script);
  // A text value must stand in quotes, where the number above stands bare. This script too writes
  // back the current value.
  EXPECT_TRUE(script.startsWith(QLatin1String("SET GLOBAL sql_mode = '"))) << script.toStdString();
  Exec(script);
  ASSERT_NE(Server->GetUDFs(), nullptr);
  EXPECT_EQ(Server->GetUDFs()->GetCount(), 0);
  ASSERT_NE(Server->GetRemoteServers(), nullptr);

  const QString login = qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER");
  const QString host = qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST");
  // The search takes the quoted form 'user'@'host', while the object found carries the name
  // without quotes. An unknown account gives null.
  TMetaObject* user = Server->FindGrantee(QStringLiteral("'%1'@'%2'").arg(login, host));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->GetName(), login + u'@' + host);
  EXPECT_EQ(Server->FindGrantee(QStringLiteral("'nobody'@'nowhere'")), nullptr);

  // Roles are listed apart from users and found by their name.
  Exec(QStringLiteral("DROP ROLE IF EXISTS my2_role; CREATE ROLE my2_role;"));
  // The role was created behind the objects' back, so both lists are read again before they are
  // compared.
  Server->RefreshUsers(rfRows);
  Server->RefreshGroups(rfRows);
  ASSERT_NE(Server->GetGroups(), nullptr);
  EXPECT_NE(Server->GetGroups()->FindObject(QStringLiteral("my2_role")), nullptr);
  // MariaDB keeps roles in the same system table as the accounts, so the user list has to leave
  // them out itself.
  for (int i = 0; i < Server->GetUsers()->GetCount(); ++i)
    EXPECT_FALSE(Server->GetUsers()->GetMetaItem(i)->GetName().startsWith(QLatin1String("my2_role")));
  // A role has no host part, so its bare name must be enough, and the result is the very object in
  // the group list.
  EXPECT_EQ(Server->FindGrantee(QStringLiteral("my2_role")),
            Server->GetGroups()->FindObject(QStringLiteral("my2_role")));
  // The teardown does not drop the role. One left behind by a test that stopped early is removed
  // by the IF EXISTS statement above.
  Exec(QStringLiteral("DROP ROLE my2_role;"));
}

// Before 5.0 character sets come from SHOW CHARACTER SET, with the columns that statement has.
TEST_F(MyDatabaseOnServer, CharacterSetsOfShowStatements) {
  // The host is told an older version while the real server stays connected. This comes before the
  // list is refreshed, since the version decides which statement reads it.
  Database->GetHost()->SetServerVersion(PackVersionNumber(4, 1, 22, 0));
  TMetaObjectList* sets = Server->GetCharacterSets();
  ASSERT_NE(sets, nullptr);
  sets->Refresh(rfRows, TMetadataFilter());
  auto* latin1 = static_cast<TMyCharacterSet*>(sets->FindObject(QStringLiteral("latin1")));
  ASSERT_NE(latin1, nullptr);
  EXPECT_EQ(latin1->GetDefaultCollation(), "latin1_swedish_ci");
  EXPECT_FALSE(latin1->GetDescription().isEmpty());
  QString info;
  latin1->GetInfoText(info);
  EXPECT_TRUE(info.contains(QLatin1String("Default collation: latin1_swedish_ci"))) << info.toStdString();
}

}  // namespace
