/*
 * Checks which class manager a server kind's name selects, how the environment manager switches
 * between a source and the DB2 target, and what preparing a database for a comparison loads. The
 * loading tests take a database from the manager, connect and prepare it, then turn the loaded
 * objects into sorted text for one expected shape, while a statement recorder shows that reading
 * them sent nothing. The current class, server and query managers are shared by the whole program
 * and change with the active side, so the helpers must run while the database's own side is
 * active.
 */
#include "../servers/ibfb/IbFbScratchDatabase.h"
#include "../servers/ibfb/IbFbTestKind.h"
#include "ADOConnection.h"
#include "ASAClassManager.h"
#include "ComparerEnvironments.h"
#include "CurrentQueryManager.h"
#include "DBAADOClassManager.h"
#include "DBACoreQueryManager.h"
#include "IbFbClassManager.h"
#include "MaxDBClassManager.h"
#include "MetaForeignKey.h"
#include "MetaTable.h"
#include "MsSQLClassManager.h"
#include "MySQLClassManager.h"
#include "OraClassManager.h"
#include "PgConstraints.h"
#include "PgSQLClassManager.h"
#include "SQLiteClassManager.h"
#include "TestDatabases.h"
#include "ZDbcSqLite.h"
#include "uConnectTimeout.h"
#include "uConnectionOptions.h"
#include "uODBC.h"
#include "uServerEnvironmentManager.h"
#include "uStorer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString KindOfCurrent() {
  QString name;
  GetServerKindName(GetClassManager(), name);
  return name;
}

// Stands in for a form manager: records which server kind was current when it went.
class TFormManagerProbe : public QObject {
 public:
  TFormManagerProbe(QString kind, QStringList* log) : FKind(std::move(kind)), FLog(log) {}
  // Asks for the current kind at the moment of destruction, so "SQLite freed while SQLite current"
  // shows that the manager had made the old side current before freeing it.
  ~TFormManagerProbe() override { *FLog << FKind + " freed while " + KindOfCurrent() + " current"; }

 private:
  QString FKind;
  QStringList* FLog;
};

// What the database holds, without asking the server: per table or view of the container its
// columns, and per table its foreign keys with their column pairs.
std::string Loaded(TMetaObject* container, TVGObjectClass tableClass, TVGObjectClass viewClass) {
  QStringList lines;
  for (const auto& [prefix, cls] : {std::pair{"T ", tableClass}, std::pair{"V ", viewClass}}) {
    TMetaObjectList* list = container->FindChildMetaList(cls);
    if (!list) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* object = dynamic_cast<TMetaFieldContainer*>(list->GetMetaItem(i));
      QStringList columns;
      for (int c = 0; c < object->GetFields()->GetCount(); ++c)
        columns << object->GetFields()->GetItem(c)->GetName();
      QString line = prefix + object->GetName() + ": " + columns.join(',');
      if (auto* table = dynamic_cast<TMetaTable*>(object)) {
        for (int k = 0; k < table->GetForeignKeys()->GetCount(); ++k) {
          auto* key = static_cast<TMetaForeignKey*>(table->GetForeignKeys()->GetMetaItem(k));
          // PostgreSQL names the referenced columns from the loaded columns of the referenced table.
          if (auto* pgKey = dynamic_cast<TPgForeignKey*>(key)) pgKey->ResolveReferencedFieldNames();
          QStringList pairs;
          for (int p = 0; p < key->GetColumns()->GetCount(); ++p)
            pairs << key->GetColumns()->GetPart(p)->GetName() + "=" +
                         key->GetColumns()->GetPart(p)->GetReferencedFieldName();
          // Takes the last section after a dot, so "cmp_env_source.CUSTOMERS" reads CUSTOMERS and
          // one expected text serves servers with and without schemas.
          line += "; FK " + key->GetForeignTableName().section('.', -1) + "(" + pairs.join(',') + ")";
        }
      }
      lines << line;
    }
  }
  // Sorted because the servers may list their objects in different orders; the "T " and "V "
  // prefixes put tables ahead of views.
  lines.sort();
  return lines.join('\n').toStdString();
}

// Shared by the tests for SQLite, PostgreSQL, DB2, MariaDB and Firebird, so it holds names and key
// pairs but no types, which differ between them. Loaded filters nothing by name: one extra table
// or view in the prepared schema or database breaks the comparison.
const std::string kExpectedShape =
    "T CUSTOMERS: ID,NAME\n"
    "T ORDERS: ID,CUSTOMER_ID,ORDER_DATE; FK CUSTOMERS(CUSTOMER_ID=ID)\n"
    "V ORDER_DATES: ID,ORDER_DATE";

using ServerEnvironmentTest = DB2ProgramEnvironmentTest;

}  // namespace

TEST(ServerKinds, NamesSelectTheirClassManagersWhateverTheLetterCase) {
  struct Case {
    const char* name;
    TDBACoreClassManagerClass cls;
    const char* canonical;
  };
  const Case cases[] = {
      {"SQLite", TSQLiteClassManager::ClassRef(), "SQLite"},
      {"sqlite", TSQLiteClassManager::ClassRef(), "SQLite"},
      {"SQLITE", TSQLiteClassManager::ClassRef(), "SQLite"},
      {"PostgreSQL", TPgClassManager::ClassRef(), "PostgreSQL"},
      {"postgresql", TPgClassManager::ClassRef(), "PostgreSQL"},
      {"MySQL", TMySQLClassManager::ClassRef(), "MySQL"},
      {"Firebird", TIbFbClassManager::ClassRef(), "Firebird"},
      {"DB2", TDB2ClassManager::ClassRef(), "DB2"},
      {"db2", TDB2ClassManager::ClassRef(), "DB2"},
      {"maxdb", TMaxDBClassManager::ClassRef(), "MaxDB"},
      {"SQL Anywhere", TASAClassManager::ClassRef(), "SQL Anywhere"},
      {"ms sql server", TMsClassManager::ClassRef(), "MS SQL Server"},
      {"ORACLE", TOracleClassManager::ClassRef(), "Oracle"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TServerEnvironmentSetup> setup = GetServerEnvironmentSetup(c.name);
    EXPECT_EQ(setup->GetClassManagerClass(), c.cls) << c.name;
    EXPECT_EQ(setup->GetKindName(), c.canonical) << c.name;
    // The reverse mapping answers the table's spelling for an instance of the class.
    std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(c.cls);
    // A value set beforehand shows that the function overwrites it instead of leaving it alone.
    QString name = "stale";
    GetServerKindName(manager.get(), name);
    EXPECT_EQ(name, c.canonical) << c.name;
  }
  QString name = "stale";
  GetServerKindName(nullptr, name);
  EXPECT_TRUE(name.isEmpty());
}

TEST(ServerKinds, KindsWithoutAModuleRaiseAnErrorNamingTheKind) {
  // Empty and blank names are refused, while other unknown names fall to the generic kind, as the
  // next test shows. The second member is the quoted text expected in the message, with the blanks
  // kept: two spaces appear as two spaces between the quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"", "\"\""},
      {"  ", "\"  \""},
  };
  for (const auto& [kind, named] : cases) {
    try {
      GetServerEnvironmentSetup(kind);
      ADD_FAILURE() << kind << " gave a setup";
    } catch (const EServerKindNotAvailable& e) {
      EXPECT_TRUE(e.Message().startsWith("Server kind not available")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(named)) << e.Message().toStdString();
    }
  }
}

TEST(ServerKinds, AnyOtherNameIsTheGenericODBCKind) {
  // The name asked for is not kept: "Informix" comes back as "ODBC / OLE DB", so the canonical
  // name cannot tell which database lies behind the driver.
  for (const char* kind : {"Informix", "ODBC / OLE DB", "Corvane"}) {
    std::unique_ptr<TServerEnvironmentSetup> setup = GetServerEnvironmentSetup(kind);
    EXPECT_EQ(setup->GetClassManagerClass(), TADOClassManager::ClassRef()) << kind;
    EXPECT_EQ(setup->GetKindName(), "ODBC / OLE DB") << kind;
  }
  std::unique_ptr<TDBACoreClassManager> manager = CreateClassManager(TADOClassManager::ClassRef());
  QString name;
  GetServerKindName(manager.get(), name);
  EXPECT_EQ(name, "ODBC / OLE DB");
}

TEST_F(ServerEnvironmentTest, SwitchingTheSourceKindFreesEachSourceWithItsKindCurrentAndEndsOnTheTarget) {
  // Declared outside the inner block so that it outlives the environment manager and still holds
  // the entry written while the manager is destroyed.
  QStringList log;
  QObject targetFormManager;
  // Stands for the program's current form manager: the hooks read and replace this pointer, so the
  // test can see which side is in place.
  QObject* currentFormManager = &targetFormManager;
  TServerEnvironmentManager::TFormManagerHooks hooks;
  hooks.GetCurrent = [&] { return currentFormManager; };
  hooks.SetCurrent = [&](QObject* formManager) { currentFormManager = formManager; };
  // The returned probe belongs to the environment manager, and its end marks the end of the source
  // side. The class manager passed in is already the current one, so a form manager may rely on it
  // while being built.
  hooks.Create = [&](TDBACoreClassManager* classManager, const TServerEnvironmentSetup& setup) {
    EXPECT_EQ(classManager, GetClassManager()) << "made for the new class manager, which is current";
    return std::make_unique<TFormManagerProbe>(setup.GetKindName(), &log);
  };
  {
    TServerEnvironmentManager environments(hooks);
    QString target;
    environments.GetTargetServerKindName(target);
    EXPECT_EQ(target, "DB2");
    EXPECT_EQ(environments.GetTargetDatabase()->GetDatabase(), environments.GetTargetDatabase());
    EXPECT_EQ(environments.GetSourceDatabase(), nullptr);

    environments.SetSourceServerKind("sqlite");
    EXPECT_EQ(KindOfCurrent(), "SQLite");
    EXPECT_EQ(environments.GetSourceServerKindName(), "SQLite");
    EXPECT_NE(GetServerManager(), ProgramServerManager());
    EXPECT_NE(GetQueryManager(), nullptr);
    EXPECT_NE(currentFormManager, &targetFormManager);
    ASSERT_NE(environments.GetSourceDatabase(), nullptr);
    EXPECT_NE(dynamic_cast<TSQLiteClassManager*>(environments.GetSourceClassManager()), nullptr);

    // Puts the program's managers back without freeing the source: the log stays empty until the
    // next change of kind.
    environments.ActivateTarget();
    EXPECT_EQ(GetClassManager(), ProgramClassManager());
    EXPECT_EQ(GetServerManager(), ProgramServerManager());
    EXPECT_EQ(currentFormManager, &targetFormManager);

    environments.SetSourceServerKind("PostgreSQL");
    // The target was current when the kind changed, yet the old source went with its own kind in
    // place, so the manager switches back to it for the time of the destruction. The single entry
    // also shows that it was freed once.
    EXPECT_EQ(log.join(" / ").toStdString(), "SQLite freed while SQLite current");
    EXPECT_EQ(KindOfCurrent(), "PostgreSQL");

    // Every kind with a module builds its environment without a connection.
    for (const char* kind : {"MySQL", "Firebird", "DB2", "SQLite", "PostgreSQL"}) {
      // Every pass replaces the previous source, and DB2 is accepted as a source beside the DB2
      // target. The last pass leaves PostgreSQL, which the checks after the loop rely on.
      environments.SetSourceServerKind(kind);
      EXPECT_EQ(KindOfCurrent(), kind);
      ASSERT_NE(environments.GetSourceDatabase(), nullptr) << kind;
      EXPECT_TRUE(environments.GetSourceDatabase()->InheritsFrom(
          GetClassManager()->ClassMethods()->GetDatabaseClass().Info()))
          << kind;
    }
    log.clear();

    // A project naming no kind changes nothing.
    EXPECT_THROW(environments.SetSourceServerKind(""), EServerKindNotAvailable);
    // The name is refused before the present source is touched; had the source been freed, the log
    // read after the block would hold a further entry.
    EXPECT_EQ(environments.GetSourceServerKindName(), "PostgreSQL");
    EXPECT_EQ(KindOfCurrent(), "PostgreSQL");
  }
  EXPECT_EQ(log.join(" / ").toStdString(), "PostgreSQL freed while PostgreSQL current");
  EXPECT_EQ(GetClassManager(), ProgramClassManager());
  EXPECT_EQ(GetServerManager(), ProgramServerManager());
  EXPECT_EQ(currentFormManager, &targetFormManager);
}

TEST_F(ServerEnvironmentTest, TheConnectionLostHandlerReachesBothRootDatabases) {
  TServerEnvironmentManager environments;
  int asked = 0;
  environments.SetConnectionLostHandler([&](TMetaDatabase*, bool& reconnect) {
    ++asked;
    reconnect = false;
  });
  // The source is made after the handler was set, so the manager has to pass the handler on to a
  // source created later as well as to the target.
  environments.SetSourceServerKind("SQLite");
  for (TMetaDatabase* database : {environments.GetTargetDatabase(), environments.GetSourceDatabase()}) {
    ASSERT_TRUE(database->OnConnectionLost);
    bool reconnect = true;
    database->OnConnectionLost(database, reconnect);
    EXPECT_FALSE(reconnect);
  }
  EXPECT_EQ(asked, 2);
}

TEST_F(ServerEnvironmentTest, WithoutACurrentClassManagerThereIsNoTarget) {
  // The constructor derives its target from the current class manager, so with none set it throws
  // instead of starting without a target.
  SetCurrentClassManager(nullptr);
  EXPECT_THROW(TServerEnvironmentManager(), EServerKindNotAvailable);
}

TEST_F(ServerEnvironmentTest, PreparingASQLiteSourceLoadsTablesViewsColumnsAndForeignKeys) {
  QTemporaryDir dir;
  const QString file = dir.filePath("source.db");
  {
    TOwned<TZeosConnection> connection = ConnectSQLiteFile(file);
    connection->RunScriptText(
        "CREATE TABLE CUSTOMERS (ID INTEGER PRIMARY KEY, NAME TEXT);\n"
        "CREATE TABLE ORDERS (ID INTEGER PRIMARY KEY, CUSTOMER_ID INTEGER REFERENCES CUSTOMERS (ID), "
        "ORDER_DATE TEXT);\n"
        "CREATE VIEW ORDER_DATES AS SELECT ID, ORDER_DATE FROM ORDERS;\n");
  }
  TServerEnvironmentManager environments;
  environments.SetSourceServerKind("SQLite");
  TMetaDatabase* source = environments.GetSourceDatabase();
  source->GetConnectionOptions()->SetDatabase(file);
  try {
    environments.PrepareDatabaseForComparison(source);
    ADD_FAILURE() << "a database that is not connected was prepared";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "The database \"" + file + "\" is not connected");
  }
  ASSERT_TRUE(source->Connect());
  // Setting the source kind left the source side current, so the target has to be activated before
  // it can be prepared. With no source set, as in the DB2 test further down, the target is current
  // from the start.
  EXPECT_THROW(environments.PrepareDatabaseForComparison(environments.GetTargetDatabase()), Exception)
      << "the target's side is not active";
  environments.PrepareDatabaseForComparison(source);

  const TDBACoreClassManagerMeta* kind = GetClassManager()->ClassMethods();
  TStatementRecorder recorder(source->GetHost()->GetConnection());
  EXPECT_EQ(Loaded(source->GetCurrentNameSpace(), kind->GetTableClass(), kind->GetViewClass()),
            kExpectedShape);
  EXPECT_TRUE(recorder.Statements.isEmpty()) << recorder.Statements.join('\n').toStdString();
  source->GetHost()->SetConnected(false);
}

namespace {

// QString::arg replaces every %1, so a single argument qualifies all five places. The quoted names
// keep their capitals on PostgreSQL, which folds unquoted ones to lower case, and so match the
// shared expected text. The schema goes in as written: the DB2 test passes it with its quotes.
const char* const kShapeScript =
    "CREATE TABLE %1.\"CUSTOMERS\" (\"ID\" integer PRIMARY KEY, \"NAME\" varchar(40));\n"
    "CREATE TABLE %1.\"ORDERS\" (\"ID\" integer PRIMARY KEY, \"CUSTOMER_ID\" integer REFERENCES "
    "%1.\"CUSTOMERS\" (\"ID\"), \"ORDER_DATE\" date);\n"
    "CREATE VIEW %1.\"ORDER_DATES\" AS SELECT \"ID\", \"ORDER_DATE\" FROM %1.\"ORDERS\";\n";

// Loads the database for a comparison, then answers what one schema holds without asking the
// server again.
std::string PrepareAndDescribe(TServerEnvironmentManager& environments, TMetaDatabase* database,
                               const QString& schemaName) {
  environments.PrepareDatabaseForComparison(database);
  const TDBACoreClassManagerMeta* kind = GetClassManager()->ClassMethods();
  TStatementRecorder recorder(database->GetHost()->GetConnection());
  TMetaObject* schema = database->GetNameSpaces()->FindObject(schemaName);
  EXPECT_NE(schema, nullptr) << schemaName.toStdString();
  std::string loaded = schema ? Loaded(schema, kind->GetTableClass(), kind->GetViewClass()) : std::string();
  EXPECT_TRUE(recorder.Statements.isEmpty()) << recorder.Statements.join('\n').toStdString();
  return loaded;
}

}  // namespace

TEST_F(ServerEnvironmentTest, PreparingAPostgreSQLSourceLoadsItsSchemas) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TServerEnvironmentManager environments;
  environments.SetSourceServerKind("PostgreSQL");
  TMetaDatabase* source = environments.GetSourceDatabase();
  SetPostgreSQLTestOptions(source->GetConnectionOptions());
  ASSERT_TRUE(source->Connect());
  const QString schema = "cmp_env_source";
  source->GetHost()->ExecBatchText(
      "DROP SCHEMA IF EXISTS cmp_env_source CASCADE; CREATE SCHEMA cmp_env_source;\n" +
          QString(kShapeScript).arg(schema),
      false);
  EXPECT_EQ(PrepareAndDescribe(environments, source, schema), kExpectedShape);
  source->GetHost()->ExecBatchText("DROP SCHEMA cmp_env_source CASCADE", false);
  source->GetHost()->SetConnected(false);
}

TEST_F(ServerEnvironmentTest, PreparingTheDB2TargetLoadsItsSchemas) {
  DB2_REQUIRE_STANDIN_ENV();
  TServerEnvironmentManager environments;
  TMetaDatabase* target = environments.GetTargetDatabase();
  ConnectDatabaseToDB2StandIn(target);
  const QString schema = "CMP_ENV";
  target->GetHost()->ExecBatchText("DROP SCHEMA IF EXISTS \"CMP_ENV\" CASCADE; CREATE SCHEMA \"CMP_ENV\";\n" +
                                       QString(kShapeScript).arg("\"CMP_ENV\""),
                                   false);
  // The comparison reads the schemas and what they hold, none of the database's own lists (the
  // configuration and snapshot views ask for monitoring rights).
  TStatementRecorder recorder(target->GetHost()->GetConnection());
  // PrepareAndDescribe starts a second recorder after its preparation; this outer one also covers
  // the preparation, whose statements are examined below.
  EXPECT_EQ(PrepareAndDescribe(environments, target, schema), kExpectedShape);
  for (const QString& statement : recorder.Statements)
    for (const char* view : {"SYSIBMADM.", "SYSCAT.DBAUTH", "SYSCAT.TABLESPACES", "SYSCAT.EVENTMONITORS",
                             "SYSCAT.BUFFERPOOLS", "SYSCAT.DBPARTITIONGROUPS"})
      EXPECT_FALSE(statement.contains(QLatin1String(view), Qt::CaseInsensitive)) << statement.toStdString();
  // Without this the loop above would also pass if nothing had been recorded.
  EXPECT_FALSE(recorder.Statements.isEmpty());
  target->GetHost()->ExecBatchText("DROP SCHEMA \"CMP_ENV\" CASCADE", false);
  target->GetHost()->SetConnected(false);
}

// A comparison's statements on the DB2 target (over ODBC) get no time limit unless the project's
// connection options set "command_timeout"; the administration windows keep the engine's 60
// seconds. With DB2PCP_TEST_LONG_STATEMENTS set, a statement of 65 seconds shows that no limit
// of the driver's or the engine's own cuts it.
TEST_F(ServerEnvironmentTest, TheComparisonsStatementsRunWithoutATimeLimitUnlessTheProjectSetsOne) {
  DB2_REQUIRE_STANDIN_ENV();
  TServerEnvironmentManager environments;
  TMetaDatabase* target = environments.GetTargetDatabase();
  ConnectDatabaseToDB2StandIn(target);
  auto* connection = dynamic_cast<TEngADOConnection*>(target->GetHost()->GetConnection());
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->GetCommandTimeout(), 60);
  // The statement attribute the driver holds for a statement run now.
  const auto statementTimeout = [&] {
    // A new statement on every call shows the limit a statement would get now; the trivial query
    // is run first, so that the value read is the one in force for an executed statement.
    auto statement = connection->GetComponent()->CreateStatement();
    statement->Execute(QStringLiteral("SELECT 1"));
    return statement->GetQueryTimeout();
  };

  // The project's option, as its stored form gives it.
  TStorageItem stored(QStringLiteral("target_connection_options"));
  stored.GetProperties()->Add(QStringLiteral("command_timeout"), QStringLiteral("1"));
  target->GetConnectionOptions()->LoadFromStorage(&stored);
  // Preparation carries the option over to the connection, so it is run again further down after
  // the option has changed.
  environments.PrepareDatabaseForComparison(target);
  EXPECT_EQ(statementTimeout(), 1);
  try {
    // Three seconds against a limit of one: the statement has to be interrupted, and success here
    // would mean that the limit was read but not enforced.
    connection->ExecSQL(QStringLiteral("SELECT pg_sleep(3)"));
    ADD_FAILURE() << "the statement outlived its time-out";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("timeout"), Qt::CaseInsensitive) ||
                e.Message().contains(QStringLiteral("time-out"), Qt::CaseInsensitive))
        << e.Message().toStdString();
  }
  TStorageItem saved(QStringLiteral("target_connection_options"));
  target->GetConnectionOptions()->SaveToStorage(&saved);
  EXPECT_EQ(saved.GetProperties()->GetValue(QStringLiteral("command_timeout")), QStringLiteral("1"));

  // Without the option: no limit.
  SetCommandTimeoutOption(target->GetConnectionOptions(), 0);
  // Zero stands for no limit, in the option as in the ODBC statement attribute; the engine's 60
  // seconds must not come back in its place.
  environments.PrepareDatabaseForComparison(target);
  EXPECT_EQ(statementTimeout(), 0);
  // Two seconds would have failed under the former limit of one, so success shows that the old
  // value is gone.
  EXPECT_NO_THROW(connection->ExecSQL(QStringLiteral("SELECT pg_sleep(2)")));
  // Left to an environment variable because it takes over a minute; 65 seconds lies past the
  // engine's 60, which the two-second statement cannot rule out.
  if (!qEnvironmentVariableIsEmpty("DB2PCP_TEST_LONG_STATEMENTS")) {
    EXPECT_NO_THROW(connection->ExecSQL(QStringLiteral("SELECT pg_sleep(65)")));
  }
  // The zero is not written, so a project without a limit is stored with no entry at all instead
  // of "0".
  TStorageItem unset(QStringLiteral("target_connection_options"));
  target->GetConnectionOptions()->SaveToStorage(&unset);
  EXPECT_FALSE(unset.GetProperties()->Exists(QStringLiteral("command_timeout")));
  target->GetHost()->SetConnected(false);
}

namespace {

// Loads a database without schemas for a comparison; what its one implicit schema holds, without
// asking the server again.
std::string PrepareAndDescribeImplicit(TServerEnvironmentManager& environments, TMetaDatabase* database) {
  environments.PrepareDatabaseForComparison(database);
  const TDBACoreClassManagerMeta* kind = GetClassManager()->ClassMethods();
  TStatementRecorder recorder(database->GetHost()->GetConnection());
  // The implicit schema is the current namespace, so no name is needed; it covers the whole
  // database, and tables left there by something else would appear in the text.
  std::string loaded = Loaded(database->GetCurrentNameSpace(), kind->GetTableClass(), kind->GetViewClass());
  EXPECT_TRUE(recorder.Statements.isEmpty()) << recorder.Statements.join('\n').toStdString();
  return loaded;
}

}  // namespace

TEST_F(ServerEnvironmentTest, PreparingAMariaDBSourceLoadsItsDatabase) {
  if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
  TServerEnvironmentManager environments;
  environments.SetSourceServerKind("MySQL");
  TMetaDatabase* source = environments.GetSourceDatabase();
  SetMySQLTestOptions(source->GetConnectionOptions());
  source->SetObjectName(MySQLTestDatabase());
  ASSERT_TRUE(source->Connect());
  // View, then child, then parent, as a table cannot go while a foreign key refers to it. The same
  // text cleans up before and after, so an interrupted run does not block the next.
  const QString drop =
      "DROP VIEW IF EXISTS ORDER_DATES; DROP TABLE IF EXISTS ORDERS; DROP TABLE IF EXISTS CUSTOMERS;";
  // The key is written as a table-level clause since some MySQL and MariaDB versions accept
  // REFERENCES on a column without creating a key, and the FK part of the expected text would then
  // be missing.
  source->GetHost()->ExecBatchText(
      drop +
          "CREATE TABLE CUSTOMERS (ID integer PRIMARY KEY, NAME varchar(40));\n"
          "CREATE TABLE ORDERS (ID integer PRIMARY KEY, CUSTOMER_ID integer, ORDER_DATE "
          "date, FOREIGN KEY (CUSTOMER_ID) REFERENCES CUSTOMERS (ID));\n"
          "CREATE VIEW ORDER_DATES AS SELECT ID, ORDER_DATE FROM ORDERS;\n",
      false);
  EXPECT_EQ(PrepareAndDescribeImplicit(environments, source), kExpectedShape);
  source->GetHost()->ExecBatchText(drop, false);
  source->GetHost()->SetConnected(false);
}

TEST_F(ServerEnvironmentTest, PreparingAFirebirdSourceLoadsItsDatabase) {
  if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server";
  // A database file of its own: the shape lists every table of the database, and other tests
  // running beside this one create theirs in the shared test database.
  TIbFbScratchDatabase scratch(
      3,
      {"CREATE TABLE CUSTOMERS (ID integer NOT NULL PRIMARY KEY, NAME varchar(40))",
       "CREATE TABLE ORDERS (ID integer NOT NULL PRIMARY KEY, CUSTOMER_ID integer REFERENCES CUSTOMERS (ID), "
       "ORDER_DATE date)",
       "CREATE VIEW ORDER_DATES AS SELECT ID, ORDER_DATE FROM ORDERS"});
  // Ends the scratch database's own connection before the source opens the file; the object itself
  // has to stay, as its file is used until the end of the test.
  scratch.Admin()->Disconnect();
  TServerEnvironmentManager environments;
  environments.SetSourceServerKind("Firebird");
  TMetaDatabase* source = environments.GetSourceDatabase();
  SetFirebirdTestOptions(source->GetConnectionOptions());
  // Set after the common options, so the scratch file is the database opened whatever those
  // options named.
  source->GetConnectionOptions()->SetDatabase(scratch.File());
  ASSERT_TRUE(source->Connect());
  EXPECT_EQ(PrepareAndDescribeImplicit(environments, source), kExpectedShape);
  source->GetHost()->SetConnected(false);
}
