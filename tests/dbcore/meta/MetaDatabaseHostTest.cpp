// The metadata database, its host, the server objects, the server manager and the metadata
// compiler, on a real SQLite file and on the PostgreSQL test server.

#include "DBACoreEngine.h"
#include "MetaHostKind.h"
#include "MetadataCompiler.h"
#include "uDataFields.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Picks the class manager in SetUp, the way NewDatabase makes a database and the catalog that
// TableExists asks. Those places test only for SQLite, so a further value would run down the
// PostgreSQL branch until each of them is extended.
enum class TKind { SQLite, PostgreSQL };

// Turns the parameter into the last part of the test name, so a failure reads "/PostgreSQL"
// instead of "/1". Google Test accepts only letters, digits and underscores here, and the names
// must differ.
std::string KindName(const testing::TestParamInfo<TKind>& info) {
  return info.param == TKind::SQLite ? "SQLite" : "PostgreSQL";
}

// Installs compiler hooks for one test and removes them afterwards.
class THookGuard {
 public:
  // The hooks are shared state that outlives a test, and the ones installed below capture locals
  // of the test body by reference. Clearing them in a destructor also covers a failed ASSERT or an
  // exception, and it happens before TearDown runs its own statements.
  ~THookGuard() { MetadataCompilerHooks() = TMetadataCompilerHooks(); }
};

// One database kind per parameter; a second database on the same server is made on request.
class MetaDatabaseKindTest : public testing::TestWithParam<TKind> {
 protected:
  // The environment comes first because NewDatabase asks it for the database. Without a PostgreSQL
  // server the result is null and the test is skipped; TearDown still runs then, which is why it
  // checks FDatabase.
  void SetUp() override {
    FEnv = std::make_unique<TMetaHostEnvironment>(
        GetParam() == TKind::SQLite ? TTestSQLiteClassManager::ClassRef() : TTestPgClassManager::ClassRef());
    FDatabase = NewDatabase();
    if (!FDatabase) GTEST_SKIP() << "no PostgreSQL test server";
  }
  void TearDown() override {
    // Tables a test made are gone again, whatever the test left.
    if (FDatabase) {
      // A test may end disconnected, so the cleanup connects again; on a connected database that
      // changes nothing. Errors are swallowed because a failed cleanup must not hide the result of
      // the test, and IF EXISTS covers tests that made only one table or none.
      try {
        FDatabase->Connect();
        FDatabase->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS m1db_a"), false);
        FDatabase->ExecuteSQL(QStringLiteral("DROP TABLE IF EXISTS m1db_b"), false);
      } catch (const Exception&) {
      }
    }
    // Comes last: FDatabase is a plain pointer to an object obtained from the environment and must
    // not be used after this.
    FEnv.reset();
  }
  // Each call gives a further database object on the same storage: the SQLite ones open the same
  // file name. The tests rely on this to put two databases on one server and to look at tables
  // from a second connection. The result may be null for PostgreSQL.
  TMetaDatabase* NewDatabase() {
    return GetParam() == TKind::SQLite ? FEnv->NewSQLiteDatabase(QStringLiteral("one.db"))
                                       : FEnv->NewPgDatabase();
  }
  // Whether the table exists, asked on a connection of its own.
  bool TableExists(const QString& name) {
    // A second connection sees only committed work, so a table created in a transaction that is
    // still open counts as missing. That is what lets the script tests tell a commit from a mere
    // execution.
    TMetaDatabase* probe = NewDatabase();
    // The name is compared with its letter case. PostgreSQL stores unquoted names in lower case,
    // so pass it in lower case, as the tests spell their tables.
    const QString sql =
        GetParam() == TKind::SQLite
            ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(name)
            : QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = '%1'").arg(name);
    probe->Connect();
    QString value;
    probe->GetHost()->GetSingleValue(sql, value);
    probe->Disconnect();
    // While it lives, the probe sits on the same server as FDatabase; freeing it keeps the
    // server's database list as the test expects it.
    FEnv->Free(probe);
    return value.toInt() > 0;
  }

  std::unique_ptr<TMetaHostEnvironment> FEnv;
  // Not owned here. A test that frees the database has to set this to null, or TearDown would
  // connect through a dangling pointer.
  TMetaDatabase* FDatabase = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Kinds, MetaDatabaseKindTest, testing::Values(TKind::SQLite, TKind::PostgreSQL),
                         KindName);

// ---------------------------------------------------------------------------------------------------
// Servers follow their connected databases

TEST_P(MetaDatabaseKindTest, TheFirstConnectFillsTheServerListsOnceAndTheLastDisconnectEmptiesThem) {
  TMetaServer* server = FDatabase->GetMetaServer();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(FEnv->Servers()->GetServerCount(), 1);
  EXPECT_EQ(server->GetChildListCount(), 1) << "only the database list before a connect";

  ASSERT_TRUE(FDatabase->Connect());
  // The counter is static and compared as an absolute number, so it must stand at zero when the
  // test begins. One query for the users and one for the variables make 2.
  EXPECT_EQ(TServerListQueries::Built, 2) << "users and variables, read once";
  ASSERT_NE(server->GetUsers(), nullptr);
  ASSERT_NE(server->GetVariables(), nullptr);
  EXPECT_GT(server->GetUsers()->GetCount(), 0);
  EXPECT_GT(server->GetVariables()->GetCount(), 0);
  EXPECT_EQ(server->GetChildListCount(), 3);
  // Databases, users and variables give three lists, so index 2 is the last one.
  EXPECT_EQ(server->GetChildList(2), server->GetVariables()) << "the variables stay the last list";

  TMetaDatabase* second = NewDatabase();
  EXPECT_EQ(second->GetMetaServer(), server) << "the same options share one server";
  EXPECT_EQ(FEnv->Servers()->GetServerCount(), 1);
  ASSERT_TRUE(second->Connect());
  // The server counts its connected databases. Only the step from none to one reads the lists,
  // which is why the query counter does not move here, and only the step back to none empties
  // them.
  EXPECT_EQ(server->ConnectedDatabaseCount(), 2);
  EXPECT_EQ(TServerListQueries::Built, 2) << "a second connected database reads nothing again";

  ASSERT_TRUE(FDatabase->Disconnect());
  EXPECT_GT(server->GetUsers()->GetCount(), 0) << "one database is still connected";
  EXPECT_EQ(server->GetChildListCount(), 3);

  ASSERT_TRUE(second->Disconnect());
  EXPECT_EQ(server->GetUsers()->GetCount(), 0);
  EXPECT_EQ(server->GetVariables()->GetCount(), 0);
  EXPECT_EQ(server->GetChildListCount(), 1) << "only the database list after the last disconnect";

  // The next first connect fills them again.
  ASSERT_TRUE(FDatabase->Connect());
  // Two queries from the first fill and two from this one: the emptied lists are read again, not
  // restored from a copy.
  EXPECT_EQ(TServerListQueries::Built, 4);
  EXPECT_GT(server->GetUsers()->GetCount(), 0);
}

TEST_P(MetaDatabaseKindTest, AConnectedDatabaseThatIsFreedTellsItsServer) {
  TMetaDatabase* second = NewDatabase();
  TMetaServer* server = FDatabase->GetMetaServer();
  ASSERT_TRUE(FDatabase->Connect());
  ASSERT_TRUE(second->Connect());
  // Freed without a Disconnect, on purpose. Were it still counted as connected, the Disconnect of
  // FDatabase below would not be the last one and the server would keep three lists instead of
  // one.
  FEnv->Free(second);
  EXPECT_EQ(server->GetDatabases()->GetCount(), 1);
  EXPECT_EQ(server->GetChildListCount(), 3) << "one database is still connected";
  ASSERT_TRUE(FDatabase->Disconnect());
  EXPECT_EQ(server->GetChildListCount(), 1);
  FEnv->Free(FDatabase);
  // Keeps TearDown away from the freed object.
  FDatabase = nullptr;
  EXPECT_EQ(FEnv->Servers()->GetServerCount(), 0) << "a server without databases goes";
}

// A catalog query of the server lists that fails is reported: the connect fails as a whole and
// leaves neither a connected database nor half-filled server lists behind.
TEST_P(MetaDatabaseKindTest, AFailingCatalogQueryOfTheServerListsIsReported) {
  // Makes the query for the users fail while the database's own connection works, so the error
  // arises in the middle of the connect, after the engine has already logged in.
  TServerListQueries::FaultyUsers = true;
  try {
    FDatabase->Connect();
    FAIL() << "the connect must fail";
  } catch (const EQueryOpenError& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("no_such_catalog"))) << error.Message().toStdString();
  }
  EXPECT_FALSE(FDatabase->GetConnected());
  // A connecting state left set by the exception could block the next attempt; the successful
  // connect below, on the same object, shows that nothing of the failed one remains.
  EXPECT_FALSE(FDatabase->IsConnecting());
  EXPECT_EQ(FDatabase->GetMetaServer()->GetChildListCount(), 1);

  TServerListQueries::FaultyUsers = false;
  ASSERT_TRUE(FDatabase->Connect());
  EXPECT_GT(FDatabase->GetMetaServer()->GetUsers()->GetCount(), 0);
}

// The road of a comparison source: connect, load the table list and its columns from the
// catalog through the host, forget them on disconnect.
TEST_P(MetaDatabaseKindTest, AConnectedDatabaseLoadsItsTablesFromTheCatalogAndForgetsThemOnDisconnect) {
  // The cast is unchecked and relies on the environment making this class for both kinds; the base
  // class has no typed access to the table list.
  auto* database = static_cast<TMetaTestDatabase*>(FDatabase);
  // ExecDDL leaves the database connected afterwards, unlike ExecuteSQL on a disconnected host,
  // which disconnects again. The refresh below needs that open connection.
  FDatabase->ExecDDL(QStringLiteral("CREATE TABLE m1db_a (id INTEGER, name VARCHAR(20));\n"));
  ASSERT_TRUE(FDatabase->GetConnected()) << "a script connects the database";
  // The rfChildren flag brings in the columns along with the tables; the field checks below depend
  // on it.
  database->GetTables()->Refresh(rfList | rfChildren, TMetadataFilter());
  TMetaTestTable* table = database->FindTable(QStringLiteral("m1db_a"));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->GetFields(), nullptr);
  ASSERT_EQ(table->GetFields()->GetCount(), 2);
  EXPECT_EQ(table->GetFields()->GetItem(1)->GetName(), QStringLiteral("name"));

  // Tells a list that was read from one that was not, which the count alone cannot do: a catalog
  // without tables also gives 0.
  EXPECT_TRUE(database->GetTables()->IsRefreshed());

  ASSERT_TRUE(FDatabase->Disconnect());
  EXPECT_EQ(database->GetTables()->GetCount(), 0);
  EXPECT_FALSE(database->GetTables()->IsRefreshed()) << "an emptied list counts as never read";
  EXPECT_EQ(FDatabase->GetMetaServer()->GetChildListCount(), 1);
}

TEST_P(MetaDatabaseKindTest, TheServerManagersNameFilterHoldsForRefreshedListsWhileEnabled) {
  auto* database = static_cast<TMetaTestDatabase*>(FDatabase);
  FDatabase->ExecDDL(
      QStringLiteral("CREATE TABLE m1db_a (id INTEGER);\nCREATE TABLE m1db_b (id INTEGER);\n"));
  TServerManager* servers = FEnv->Servers();
  // The star stands for any rest of a name, so the pattern takes m1db_a and leaves out m1db_b. The
  // filter is also tied to classes, hence the table class added next.
  servers->FilterNames2 = QStringList({QStringLiteral("m1db_a*")});
  servers->FilterClasses.Add(TMetaTestTable::ClassRef());
  database->GetTables()->Refresh(rfList, TMetadataFilter());
  ASSERT_NE(database->FindTable(QStringLiteral("m1db_b")), nullptr);
  EXPECT_TRUE(database->FindTable(QStringLiteral("m1db_b"))->GetPassesNameFilter())
      << "the filter is disabled";

  servers->FilterEnabled = true;
  // The list is read again after the switch, and the tables are looked up anew instead of keeping
  // pointers across the refresh.
  database->GetTables()->Refresh(rfList, TMetadataFilter());
  EXPECT_TRUE(database->FindTable(QStringLiteral("m1db_a"))->GetPassesNameFilter());
  // A table that fails the filter is only marked: it stays in the list and FindTable still finds
  // it.
  EXPECT_FALSE(database->FindTable(QStringLiteral("m1db_b"))->GetPassesNameFilter());
}

// ---------------------------------------------------------------------------------------------------
// Scripts and statements

TEST_P(MetaDatabaseKindTest, AScriptWhoseThirdStatementFailsRollsBackAndNamesStatementTwo) {
  THookGuard guard;
  // Neither a statement index nor the -1 that stands for "no error", so a hook that is never
  // called shows up in the check.
  int errorIndex = -2;
  QString errorText;
  // The hook only reads the compiler and leaves its flag alone. The error therefore counts as
  // unhandled and still reaches the caller as an exception.
  MetadataCompilerHooks().OnError = [&](TMetadataCompiler* compiler, bool&) {
    errorIndex = compiler->GetErrorStatementIndex();
    errorText = compiler->GetErrorText();
  };
  ASSERT_TRUE(FDatabase->Connect());
  THost* host = FDatabase->GetHost();
  const bool autoCommit = host->GetConnection()->GetAutoCommit();
  // The third statement creates the table of the first again and fails. Indexes count from zero,
  // so the hook must report 2. Both earlier tables can vanish only because SQLite and PostgreSQL
  // allow CREATE TABLE inside a transaction.
  const QString script = QStringLiteral(
      "CREATE TABLE m1db_a (id INTEGER);\n"
      "CREATE TABLE m1db_b (id INTEGER);\n"
      "CREATE TABLE m1db_a (id INTEGER);\n");
  EXPECT_THROW(host->ExecBatchText(script, host->CanUseDDLTransaction()), Exception);
  EXPECT_EQ(errorIndex, 2);
  EXPECT_FALSE(errorText.isEmpty());
  EXPECT_FALSE(host->InTransaction());
  EXPECT_EQ(host->GetConnection()->GetAutoCommit(), autoCommit) << "the auto-commit state of before the run";
  EXPECT_FALSE(TableExists(QStringLiteral("m1db_a"))) << "the first statement was rolled back";
  EXPECT_FALSE(TableExists(QStringLiteral("m1db_b")));
}

// An error hook that absorbs the error still leaves no half-applied script open for a later commit.
TEST_P(MetaDatabaseKindTest, AnAbsorbedScriptErrorIsStillRolledBack) {
  THookGuard guard;
  // Setting the flag stops the exception, so the caller cannot learn of the failure from the call.
  // The rollback must not depend on the flag, or the table of the first statement would survive.
  MetadataCompilerHooks().OnError = [](TMetadataCompiler*, bool& handled) { handled = true; };
  ASSERT_TRUE(FDatabase->Connect());
  THost* host = FDatabase->GetHost();
  EXPECT_NO_THROW(host->ExecBatchText(
      QStringLiteral("CREATE TABLE m1db_a (id INTEGER);\nSELECT * FROM m1db_none;\n"), true));
  EXPECT_FALSE(host->InTransaction());
  EXPECT_FALSE(TableExists(QStringLiteral("m1db_a")));
}

TEST_P(MetaDatabaseKindTest, ASuccessfulScriptIsCommittedAndTheHooksRunInOrder) {
  THookGuard guard;
  QStringList calls;
  MetadataCompilerHooks().BeforeExecute = [&](TMetadataCompiler* compiler, bool&) {
    calls << QStringLiteral("before:%1").arg(compiler->GetUseTransaction());
  };
  MetadataCompilerHooks().AfterExecute = [&](TMetadataCompiler* compiler, bool&) {
    calls << QStringLiteral("after:%1:%2")
                 .arg(compiler->GetErrorText(), QString::number(compiler->GetErrorStatementIndex()));
  };
  FDatabase->ExecDDL(QStringLiteral("CREATE TABLE m1db_a (id INTEGER);\nINSERT INTO m1db_a VALUES (1);\n"));
  // The text "after::-1" has nothing between its colons because there is no error text, and -1
  // because no statement failed. The "before:1" shows that ExecDDL asked for a transaction by
  // itself.
  EXPECT_EQ(calls, QStringList({QStringLiteral("before:1"), QStringLiteral("after::-1")}));
  EXPECT_FALSE(FDatabase->InTransaction());
  EXPECT_TRUE(TableExists(QStringLiteral("m1db_a")));
}

TEST_P(MetaDatabaseKindTest, AnEmptyScriptDoesNotConnect) {
  // A transaction is requested here, yet with nothing to run there is no reason to open a
  // connection for it.
  FDatabase->GetHost()->ExecBatchText(QString(), true);
  EXPECT_FALSE(FDatabase->GetConnected());
}

TEST_P(MetaDatabaseKindTest, ExecuteSQLOnADisconnectedHostConnectsCommitsAndDisconnects) {
  THost* host = FDatabase->GetHost();
  FDatabase->ExecuteSQL(QStringLiteral("CREATE TABLE m1db_a (id INTEGER)"), false);
  ASSERT_FALSE(host->GetConnected());
  // The call connected and disconnected by itself. One remaining list means the server saw both
  // steps; a missed disconnect would leave the users and variables filled.
  EXPECT_EQ(FDatabase->GetMetaServer()->GetChildListCount(), 1) << "the short connect was told to the server";

  host->ExecuteSQL(QStringLiteral("INSERT INTO m1db_a VALUES (7)"), true);
  EXPECT_FALSE(host->GetConnected());
  ASSERT_TRUE(FDatabase->Connect());
  QString value;
  host->GetSingleValue(QStringLiteral("SELECT count(*) FROM m1db_a"), value);
  EXPECT_EQ(value, QStringLiteral("1")) << "the insert was committed";

  // Inside a transaction the caller opened, the statement neither commits nor rolls back.
  host->StartTransaction();
  // If the call committed on its own, the row 8 would outlive the caller's Rollback and the count
  // below would be 2 instead of 1.
  host->ExecuteSQL(QStringLiteral("INSERT INTO m1db_a VALUES (8)"), true);
  EXPECT_TRUE(host->InTransaction());
  host->Rollback();
  host->GetSingleValue(QStringLiteral("SELECT count(*) FROM m1db_a"), value);
  EXPECT_EQ(value, QStringLiteral("1"));

  // A failing statement rolls back what the call started and disconnects again.
  ASSERT_TRUE(FDatabase->Disconnect());
  // The exception must not skip the disconnect: a host that was disconnected before the call is
  // disconnected after it, whether the statement worked or not.
  EXPECT_THROW(host->ExecuteSQL(QStringLiteral("INSERT INTO m1db_none VALUES (1)"), true), Exception);
  EXPECT_FALSE(host->GetConnected());
}

// The metadata compiler on its own, on a real engine batch.
TEST_P(MetaDatabaseKindTest, TheCompilerReportsTheFailingStatementAndFinishesItsTransaction) {
  ASSERT_TRUE(FDatabase->Connect());
  THost* host = FDatabase->GetHost();
  TOwned<TMetadataCompiler> compiler = MakeOwned<TMetadataCompiler>(host);
  EXPECT_EQ(compiler->GetHost(), host);
  EXPECT_EQ(compiler->GetErrorStatementIndex(), -1);
  // Has to be set before Execute, which opens the transaction if none is open. Execute leaves it
  // open even on success; Finish ends it, with a commit when there was no error.
  compiler->SetUseTransaction(true);
  compiler->Execute(QStringLiteral("CREATE TABLE m1db_a (id INTEGER);\n"));
  EXPECT_TRUE(compiler->GetExecuted());
  EXPECT_FALSE(compiler->HasError());
  EXPECT_TRUE(compiler->InTransaction());
  compiler->Finish();
  EXPECT_FALSE(host->InTransaction());
  EXPECT_TRUE(TableExists(QStringLiteral("m1db_a")));

  // A transaction the caller opened is used as it is: nothing new is started.
  host->StartTransaction();
  TOwned<TMetadataCompiler> second = MakeOwned<TMetadataCompiler>(host);
  second->SetUseTransaction(true);
  EXPECT_THROW(
      second->Execute(QStringLiteral("INSERT INTO m1db_a VALUES (1);\nINSERT INTO m1db_none VALUES (1);\n")),
      Exception);
  // The first insert ran and the second failed, so the zero-based index is 1. After the exception
  // the transaction is still open, and the caller must call Finish to end it.
  EXPECT_EQ(second->GetErrorStatementIndex(), 1);
  EXPECT_TRUE(second->HasError());
  EXPECT_TRUE(host->InTransaction());
  // Finish also ends a transaction that the caller had opened, and rolls it back after an error.
  second->Finish();
  EXPECT_FALSE(host->InTransaction());

  // Without a transaction Finish does nothing: the script ran in the connection's own mode.
  TOwned<TMetadataCompiler> plain = MakeOwned<TMetadataCompiler>(host);
  plain->Execute(QStringLiteral("INSERT INTO m1db_a VALUES (2);\n"));
  plain->Finish();
  QString value;
  host->GetSingleValue(QStringLiteral("SELECT count(*) FROM m1db_a"), value);
  // Only the row 2 is there. The row 1 went with the rollback above; had Finish committed it, the
  // count would be 2.
  EXPECT_EQ(value, QStringLiteral("1"));
}

// ---------------------------------------------------------------------------------------------------
// The database's own lists

TEST_P(MetaDatabaseKindTest, WithoutSchemasTheImplicitSchemasListsAreTheDatabases) {
  int connects = 0;
  struct TCounter : TObject {
    int* Count;
    void Fire(TObject*) { ++*Count; }
  } counter;
  // The pointer has no initial value, so it is set before the subscription makes Fire reachable.
  counter.Count = &connects;
  FDatabase->GetConnectNotifier()->Subscribe(TNotifyEvent::Bind<&TCounter::Fire>(&counter));
  TMetaObjectList* queries = FDatabase->GetQueries();
  queries->AddNew()->SetObjectName(QStringLiteral("kept"));

  ASSERT_TRUE(FDatabase->Connect());
  auto* schema = static_cast<TTestNameSpace*>(FDatabase->GetCurrentNameSpaceObject());
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(schema->GetName(), QStringLiteral("public"));
  // The implicit schema is not shown as a level of its own: its tables and views hang directly on
  // the database, in that order, and the list of schemas is left out.
  EXPECT_FALSE(FDatabase->HasChildList(FDatabase->GetNameSpaces()));
  // Tables, views and queries are the least there can be. The queries are looked up from the end,
  // so a kind may put further lists in between.
  ASSERT_GE(FDatabase->GetChildListCount(), 3);
  EXPECT_EQ(FDatabase->GetChildList(0), schema->GetTables());
  EXPECT_EQ(FDatabase->GetChildList(1), schema->GetViews());
  EXPECT_EQ(FDatabase->GetChildList(FDatabase->GetChildListCount() - 1), queries);
  EXPECT_EQ(FDatabase->GetImageIndex(), 1);

  EXPECT_TRUE(FDatabase->Connect());
  EXPECT_EQ(connects, 1) << "connecting a connected database fires nothing";

  ASSERT_TRUE(FDatabase->Disconnect());
  // Disconnect takes the lists off the database, while the schema object is still read here and so
  // has to outlive it.
  EXPECT_FALSE(FDatabase->HasChildList(schema->GetTables()));
  EXPECT_FALSE(FDatabase->HasChildList(schema->GetViews()));
  EXPECT_EQ(queries->GetCount(), 1) << "the stored queries stay";
  EXPECT_EQ(FDatabase->GetImageIndex(), 2);
  EXPECT_TRUE(FDatabase->Disconnect()) << "disconnecting a disconnected database succeeds";
  // The counter is a local, and TearDown connects the database again, which would notify an object
  // that is gone. Binding the same method and object again gives an event equal to the subscribed
  // one.
  FDatabase->GetConnectNotifier()->Unsubscribe(TNotifyEvent::Bind<&TCounter::Fire>(&counter));
}

TEST_P(MetaDatabaseKindTest, TheEngineConnectionsEventsReachTheDatabasesHandlers) {
  TMetaDatabase* sender = nullptr;
  QString message;
  FDatabase->OnConnectionLost = [&](TMetaDatabase* database, bool& reconnect) {
    sender = database;
    reconnect = false;
  };
  FDatabase->OnConnectError = [&](TMetaDatabase*, const QString& text, bool& retry) {
    message = text;
    retry = false;
  };
  ASSERT_TRUE(FDatabase->Connect());
  TEngConnection* connection = FDatabase->GetHost()->GetConnection();
  // Starts with the opposite of what the handler sets, so false afterwards proves the call went
  // through. The events are raised by hand; no real connection is lost.
  bool reconnect = true;
  connection->DoConnectionLost(reconnect);
  EXPECT_EQ(sender, FDatabase);
  EXPECT_FALSE(reconnect);
  bool retry = true;
  connection->DoConnectError(QStringLiteral("refused"), retry);
  EXPECT_EQ(message, QStringLiteral("refused"));

  ASSERT_TRUE(FDatabase->Disconnect());
  EXPECT_FALSE(bool(connection->OnConnectionLost)) << "a disconnected database no longer listens";
}

TEST_P(MetaDatabaseKindTest, DatabaseNamesAreListedOnceUntilARefreshIsAsked) {
  if (GetParam() != TKind::SQLite) GTEST_SKIP() << "the count is kept by the SQLite host";
  ASSERT_TRUE(FDatabase->Connect());
  // Reset after the connect, so that only the calls below are counted. The second call is answered
  // from the kept names; the last argument, true in the third, forces a new listing.
  TTestSQLiteHost::Listed = 0;
  QStringList names;
  FDatabase->GetHost()->GetDatabaseNameList(names, false, false);
  FDatabase->GetHost()->GetDatabaseNameList(names, false, false);
  EXPECT_EQ(TTestSQLiteHost::Listed, 1);
  EXPECT_TRUE(names.contains(QStringLiteral("main")));
  FDatabase->GetHost()->GetDatabaseNameList(names, false, true);
  EXPECT_EQ(TTestSQLiteHost::Listed, 2);
}

TEST(MetaDatabasePgTest, DatabaseNamesComeThroughATemporaryHost) {
  TMetaHostEnvironment env(TTestPgClassManager::ClassRef());
  TMetaDatabase* database = env.NewPgDatabase();
  if (!database) GTEST_SKIP() << "no PostgreSQL test server";
  QStringList names;
  THost::FetchDatabaseNames(names, database->GetConnectionOptions(), true, true);
  EXPECT_TRUE(names.contains(qEnvironmentVariable("DB2PCP_TEST_PG_DATABASE")));
  EXPECT_FALSE(names.contains(QStringLiteral("template0"))) << "template0 accepts no connections";
  EXPECT_NO_THROW(THost::TestConnection(database->GetConnectionOptions()));
  // The names and the connection test work from the options alone, on a host of their own, so the
  // database object itself stays disconnected.
  EXPECT_FALSE(database->GetConnected());

  // Needs a server whose login rules ask for a password; one that lets the user in without it
  // would not raise.
  database->SetPassword(QStringLiteral("not the password"));
  EXPECT_THROW(THost::TestConnection(database->GetConnectionOptions()), Exception);
}

// ---------------------------------------------------------------------------------------------------
// The server manager, aliases and server placement (no connection needed)

class ServerManagerTest : public testing::Test {
 protected:
  TMetaHostEnvironment FEnv{TTestSQLiteClassManager::ClassRef()};
  // Makes a database without connecting it. Its options alone decide which server object it is
  // placed on, so made-up host names will do.
  TMetaDatabase* OnHost(const QString& host, int port, const QString& database) {
    return FEnv.NewDatabase([&](TConnectionOptions* options) {
      options->SetHost(host);
      options->SetPort(port);
      options->SetDatabase(database);
    });
  }
};

TEST_F(ServerManagerTest, ADuplicateAliasInOtherLetterCaseIsRefused) {
  TMetaDatabase* first = OnHost(QStringLiteral("h1"), 0, QStringLiteral("a"));
  TMetaDatabase* second = OnHost(QStringLiteral("h2"), 0, QStringLiteral("b"));
  first->SetAlias(QStringLiteral("Sales"));
  try {
    second->SetAlias(QStringLiteral("SALES"));
    FAIL() << "the alias is taken";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Database with alias 'SALES' already exists"));
  }
  // The refused call changes nothing: the second database still has no alias.
  EXPECT_EQ(second->GetAlias(), QString());
  // The check leaves out the database being renamed; otherwise its own "Sales" would block
  // "SALES".
  EXPECT_NO_THROW(first->SetAlias(QStringLiteral("SALES")))
      << "a database may change the case of its own alias";
  EXPECT_EQ(FEnv.Servers()->FindDatabaseByAlias(QStringLiteral("sales")), first);
}

TEST_F(ServerManagerTest, MakeUniqueAliasCountsUp) {
  TMetaDatabase* first = OnHost(QStringLiteral("h1"), 0, QStringLiteral("a"));
  TMetaDatabase* second = OnHost(QStringLiteral("h1"), 0, QStringLiteral("b"));
  TMetaDatabase* third = OnHost(QStringLiteral("h2"), 0, QStringLiteral("c"));
  first->SetAlias(QStringLiteral("db"));
  EXPECT_EQ(FEnv.Servers()->MakeUniqueAlias(first, QStringLiteral("db")), QStringLiteral("db"));
  // "DB" clashes with "db" regardless of case, and the suffix goes onto the spelling that was
  // asked for. The call reserves nothing, so the alias counts as taken only after SetAlias below.
  const QString alias2 = FEnv.Servers()->MakeUniqueAlias(second, QStringLiteral("DB"));
  EXPECT_EQ(alias2, QStringLiteral("DB(1)"));
  second->SetAlias(alias2);
  // "db" is held by the first database and "db(1)" by the second as "DB(1)", so the count goes on
  // to 2.
  EXPECT_EQ(FEnv.Servers()->MakeUniqueAlias(third, QStringLiteral("db")), QStringLiteral("db(2)"));
}

TEST_F(ServerManagerTest, ServersAreSharedBySameOptionsAndDroppedWithTheirLastDatabase) {
  TMetaDatabase* a = OnHost(QStringLiteral("h1"), 5000, QStringLiteral("a"));
  TMetaDatabase* b = OnHost(QStringLiteral("H1"), 5000, QStringLiteral("b"));
  TMetaDatabase* c = OnHost(QStringLiteral("h1"), 5001, QStringLiteral("c"));
  // Host names compare without letter case, so h1 and H1 on port 5000 share a server, while port
  // 5001 makes the second one.
  EXPECT_EQ(a->GetMetaServer(), b->GetMetaServer());
  EXPECT_NE(a->GetMetaServer(), c->GetMetaServer()) << "another port is another server";
  ASSERT_EQ(FEnv.Servers()->GetServerCount(), 2);
  TMetaServer* shared = a->GetMetaServer();
  EXPECT_TRUE(a->IsDescendantOf(shared));
  EXPECT_FALSE(c->IsDescendantOf(shared));
  EXPECT_EQ(shared->GetDatabases()->GetCount(), 2);
  EXPECT_EQ(shared->GetObjectName(), QStringLiteral("h1:5000")) << "a server without a name shows its host";

  // The base server holds users and variables besides databases, so the login counts too.
  TMetaDatabase* other = OnHost(QStringLiteral("h1"), 5000, QStringLiteral("d"));
  EXPECT_EQ(other->GetMetaServer(), shared);
  other->SetUserName(QStringLiteral("someone"));
  EXPECT_NE(other->GetMetaServer(), shared);
  FEnv.Free(other);

  // A change of options moves the database; the server it left stays while it has databases.
  c->SetPort(5000);
  EXPECT_EQ(c->GetMetaServer(), shared);
  EXPECT_EQ(FEnv.Servers()->GetServerCount(), 1);

  FEnv.Servers()->UnregisterDatabase(a);
  FEnv.Servers()->UnregisterDatabase(b);
  EXPECT_EQ(FEnv.Servers()->GetServerCount(), 1);
  FEnv.Servers()->UnregisterDatabase(c);
  EXPECT_EQ(FEnv.Servers()->GetServerCount(), 0);
}

TEST_F(ServerManagerTest, FindDatabaseByNameAnswersTheLaterServersMatch) {
  TMetaDatabase* early = OnHost(QStringLiteral("h1"), 0, QStringLiteral("a"));
  TMetaDatabase* late = OnHost(QStringLiteral("h2"), 0, QStringLiteral("b"));
  early->SetObjectName(QStringLiteral("SAMPLE"));
  late->SetObjectName(QStringLiteral("sample"));
  // Object names, unlike aliases, may repeat across servers. Both match here without regard to
  // case, and the later server's database wins.
  EXPECT_EQ(FEnv.Servers()->FindDatabaseByName(QStringLiteral("Sample")), late);
  EXPECT_EQ(FEnv.Servers()->FindDatabaseByName(QStringLiteral("other")), nullptr);

  TWideStringList aliases;
  early->SetAlias(QStringLiteral("E"));
  late->SetAlias(QStringLiteral("L"));
  FEnv.Servers()->GetDatabaseAliases(&aliases, false);
  ASSERT_EQ(aliases.GetCount(), 2);
  EXPECT_EQ(aliases.GetObject(0), early);
  // With true only connected databases are listed. The count of 0, after 2 entries before, also
  // shows that the call clears the list it is given.
  FEnv.Servers()->GetDatabaseAliases(&aliases, true);
  EXPECT_EQ(aliases.GetCount(), 0) << "none is connected";
}

TEST_F(ServerManagerTest, ServerAddressesAndVersions) {
  TMetaDatabase* database = OnHost(QStringLiteral("h1"), 0, QStringLiteral("a"));
  THost* host = database->GetHost();
  QString text;
  host->GetServerAddress(text);
  // Port 0 counts as not set and is left out of the address.
  EXPECT_EQ(text, QStringLiteral("h1"));
  database->SetPort(5433);
  host->GetServerAddress(text);
  EXPECT_EQ(text, QStringLiteral("h1:5433"));
  EXPECT_EQ(host->GetName(), QStringLiteral("h1")) << "the host takes the options' host name";

  struct TCase {
    int held;
    bool exact;
    bool expected;
  };
  for (const TCase& c :
       {TCase{PackServerVersion(9, 7, 0, 2), false, true}, TCase{PackServerVersion(10, 1, 0, 0), false, true},
        TCase{PackServerVersion(9, 6, 9, 9), false, false}, TCase{PackServerVersion(9, 7, 0, 0), true, true},
        TCase{PackServerVersion(9, 7, 0, 2), true, false}}) {
    host->SetServerVersion(c.held);
    EXPECT_EQ(host->IsServerVersion(9, 7, 0, 0, c.exact), c.expected) << c.held << " exact " << c.exact;
  }
}

TEST_F(ServerManagerTest, InfoTextNamesTheConnectionFacts) {
  TMetaDatabase* database = OnHost(QStringLiteral("h1"), 5000, QStringLiteral("a"));
  database->SetAlias(QStringLiteral("Main"));
  database->SetUserName(QStringLiteral("joe"));
  database->SetPassword(QStringLiteral("secret"));
  QString text;
  database->GetInfoText(text);
  // The whole text is compared, so the order of the facts, the CR LF between them and the missing
  // line end after the last are all fixed. The password is set but must not appear.
  EXPECT_EQ(text, QStringLiteral(
                      "Alias: Main\r\nDatabase name: a\r\nHost: h1\r\nPort number: 5000\r\nUser name: joe"));
  EXPECT_FALSE(text.contains(QStringLiteral("secret")));
}

TEST_F(ServerManagerTest, ServerLevelKindsAnswerTheirTypeCodesKeywordsAndOwnerLists) {
  struct TCase {
    TVGObjectClass cls;
    int type;
    const char* keyword;
    const char* grantKeyword;
    TVGObjectClass owner;
  };
  const TCase cases[] = {
      {TMetaDatabase::ClassRef(), otDatabase, "DATABASE", "DATABASE", TMetaDatabases::ClassRef()},
      {TMetaUser::ClassRef(), otUser, "USER", "", TMetaUsers::ClassRef()},
      {TMetaGroup::ClassRef(), otGroup, "GROUP", "GROUP", TMetaGroups::ClassRef()},
      {TMetaTableSpace::ClassRef(), otTableSpace, "TABLESPACE", "TABLESPACE", TMetaTableSpaces::ClassRef()},
  };
  for (const TCase& c : cases) {
    // The type code and the owner class are answered by the class alone; an object is created only
    // for the keywords.
    EXPECT_EQ(TMetaObject::MetaMethodsOf(c.cls)->GetObjectType(), c.type) << c.cls.ClassName().toStdString();
    EXPECT_EQ(c.cls->GetOwnerClass(), c.owner) << c.cls.ClassName().toStdString();
    TOwned<TMetaObject> object(static_cast<TMetaObject*>(c.cls->Create(nullptr)));
    QString keyword;
    object->GetTypeKeyword(0, keyword);
    EXPECT_EQ(keyword, QString::fromLatin1(c.keyword));
    // The variable still holds the first keyword. For the user, whose grant keyword is empty, the
    // call must overwrite "USER" with an empty text and not leave it untouched.
    object->GetTypeKeyword(1, keyword);
    EXPECT_EQ(keyword, QString::fromLatin1(c.grantKeyword));
  }
}

TEST(MetaVariableTest, UndefinedLimitsAndCaption) {
  TOwned<TMetaVariable> variable = MakeOwned<TMetaVariable>();
  variable->SetObjectName(QStringLiteral("work_mem"));
  variable->AssignValue(QStringLiteral("4096"));
  // An invalid QVariant stands for a limit that is not known and is shown as "Undefined"; a given
  // limit is shown as it was passed.
  variable->SetLimits(QVariant(), QStringLiteral("2147483647"), QVariant());
  QString text;
  variable->GetMinValueText(text);
  EXPECT_EQ(text, QStringLiteral("Undefined"));
  variable->GetMaxValueText(text);
  EXPECT_EQ(text, QStringLiteral("2147483647"));
  EXPECT_TRUE(variable->HasValue());
  EXPECT_EQ(variable->GetFullCaption(0, false), QStringLiteral("work_mem (4096)"));
  EXPECT_FALSE(variable->IsServerVariable());
}

}  // namespace
