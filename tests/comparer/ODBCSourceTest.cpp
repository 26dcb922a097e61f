// A database read through its ODBC driver as a generic source ("ODBC / OLE DB") loads the same
// tables, views, columns, keys and indexes as its own server module loads from it: psqlODBC,
// MariaDB Connector/ODBC and SQLite ODBC against the PostgreSQL and MariaDB test servers and a
// SQLite file, each loaded both ways the way a comparison loads its source.

#include "ComparerEnvironments.h"
#include "DBAADOObjects.h"
#include "DB2StandIn.h"
#include "DBACorvaneConnection.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "PgConstraints.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "TestDatabases.h"
#include "uCorvaneConnectionOptions.h"
#include "uServerEnvironmentManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ends in a slash because the connection strings append the library's file name directly:
// "Driver=%1psqlodbcw.so" becomes Driver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so.
const char* const kDriverDir = "/usr/lib/x86_64-linux-gnu/odbc/";

// The same objects on every server; PostgreSQL folds the names to lower case for both readers.
const QStringList kShape = {
    "CREATE TABLE ODBC_PARENTS (ID integer NOT NULL PRIMARY KEY, CODE varchar(10) NOT NULL, NAME varchar(40))",
    "CREATE UNIQUE INDEX ODBC_PARENTS_CODE ON ODBC_PARENTS (CODE)",
    "CREATE TABLE ODBC_CHILDREN (PARENT_ID integer NOT NULL, LINE integer NOT NULL, NOTE varchar(100), "
    "PRIMARY KEY (PARENT_ID, LINE), FOREIGN KEY (PARENT_ID) REFERENCES ODBC_PARENTS (ID))",
    "CREATE INDEX ODBC_CHILDREN_NOTE ON ODBC_CHILDREN (NOTE, LINE)",
    "CREATE VIEW ODBC_PARENT_NAMES AS SELECT ID, NAME FROM ODBC_PARENTS",
};
// The order follows the dependencies: the view reads ODBC_PARENTS and the children's foreign key
// refers to it, so the parents go last. IF EXISTS lets the list run before the first creation as
// well as after the test.
const QStringList kDrop = {"DROP VIEW IF EXISTS ODBC_PARENT_NAMES", "DROP TABLE IF EXISTS ODBC_CHILDREN",
                           "DROP TABLE IF EXISTS ODBC_PARENTS"};

// Reduces a type to one of three words, since a driver and a server module may name the same type
// differently. The lengths are lost with it: varchar(10) and varchar(40) both read "text", so a
// differing length does not fail these tests.
QString TypeKind(TMetaField* field) {
  TMetaDataType* type = field->GetDataType();
  if (type->IsIntegerType()) return "int";
  if (type->IsCharacterType()) return "text";
  return "other";
}

// What the container's tables and views hold, without asking the server: columns in order with
// their kind, NOT NULL (!) and key (*) marks; the indexes other than the primary key's with their
// columns; the foreign keys with their column pairs (key names differ: SQLite names none).
std::string Described(TMetaObject* container, const TDBACoreClassManagerMeta* kind) {
  QStringList lines;
  for (const auto& [prefix, cls] :
       {std::pair{"T ", kind->GetTableClass()}, std::pair{"V ", kind->GetViewClass()}}) {
    TMetaObjectList* list = container->FindChildMetaList(cls);
    if (!list) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      auto* object = dynamic_cast<TMetaFieldContainer*>(list->GetMetaItem(i));
      if (!object || !object->GetName().startsWith("odbc_", Qt::CaseInsensitive)) continue;
      QStringList columns, key;
      for (int c = 0; c < object->GetFields()->GetCount(); ++c) {
        auto* field = static_cast<TMetaField*>(object->GetFields()->GetItem(c));
        columns << field->GetName() + " " + TypeKind(field) + (field->IsNotNull() ? "!" : "") +
                       (field->IsPrimaryKey() ? "*" : "");
        // Collected in field order and compared below with the text of an index's columns, so the
        // tables of kShape must declare their key columns in key order, as ODBC_CHILDREN does with
        // PARENT_ID, LINE.
        if (field->IsPrimaryKey()) key << field->GetName();
      }
      QString line = prefix + object->GetName() + ": " + columns.join(',');
      if (auto* table = dynamic_cast<TMetaTable*>(object)) {
        QStringList indexes;
        for (int k = 0; table->GetIndexes() && k < table->GetIndexes()->GetCount(); ++k) {
          auto* index = static_cast<TMetaIndex*>(table->GetIndexes()->GetMetaItem(k));
          QString names;
          index->GetColumnNamesText(false, names);
          // A reader may report the key's index without the primary flag, so an index whose
          // columns read the same as the key is left out too: for ODBC_CHILDREN the key gives
          // "PARENT_ID, LINE", and an index with that text is dropped while "NOTE, LINE" stays.
          if (index->IsPrimary() || names.compare(key.join(", "), Qt::CaseInsensitive) == 0) continue;
          indexes << "IX " + index->GetName() + (index->IsUnique() ? " unique" : "") + "(" + names + ")";
        }
        indexes.sort();
        if (!indexes.isEmpty()) line += "; " + indexes.join("; ");
        for (int k = 0; k < table->GetForeignKeys()->GetCount(); ++k) {
          auto* foreignKey = static_cast<TMetaForeignKey*>(table->GetForeignKeys()->GetMetaItem(k));
          // Has to come before the pairs are read, as a PostgreSQL key learns its referenced
          // column names from this call. Keys of other classes fail the cast and pass by
          // unchanged.
          if (auto* pgKey = dynamic_cast<TPgForeignKey*>(foreignKey)) pgKey->ResolveReferencedFieldNames();
          QStringList pairs;
          for (int p = 0; p < foreignKey->GetColumns()->GetCount(); ++p)
            pairs << foreignKey->GetColumns()->GetPart(p)->GetName() + "=" +
                         foreignKey->GetColumns()->GetPart(p)->GetReferencedFieldName();
          // Keeps what follows the last dot, so "odbc_meta.odbc_parents" and a bare "odbc_parents"
          // give the same text whether or not a reader qualifies the table.
          line += "; FK " + foreignKey->GetForeignTableName().section('.', -1) + "(" + pairs.join(',') + ")";
        }
      }
      lines << line;
    }
  }
  lines.sort();
  return lines.join('\n').toStdString();
}

// Loads the source as a comparison does, then its tables' indexes with their columns (one refresh
// per level), and describes the schema of that name (the database's one schema when empty).
std::string LoadAndDescribe(TServerEnvironmentManager& environments, TMetaDatabase* database,
                            const QString& schemaName) {
  environments.PrepareDatabaseForComparison(database);
  const TDBACoreClassManagerMeta* kind = GetClassManager()->ClassMethods();
  TMetaObject* schema =
      schemaName.isEmpty() ? database->GetCurrentNameSpace() : database->GetNameSpaces()->FindObject(schemaName);
  // A function that returns a value cannot use ASSERT_NE, so the failure is recorded here, and the
  // empty text returned below also fails the caller's comparison.
  EXPECT_NE(schema, nullptr) << schemaName.toStdString();
  if (!schema) return {};
  TMetaObjectList* tables = schema->FindChildMetaList(kind->GetTableClass());
  // Indexes first, then their parts: the second call fills the children of the indexes that this
  // one has loaded, and without it the index lines would have no column names.
  tables->RefreshItemsChildren(rfRows | rfChildren, kind->GetIndexClass(), {}, TMetadataFilter());
  tables->RefreshItemsChildren(rfRows | rfGrandChildren, kind->GetIndexPartClass(), kind->GetIndexClass(),
                               TMetadataFilter());
  // Created after the refreshes, so it sees just the statements sent while the text is built. An
  // accessor that loads on demand would show up here as a recorded statement.
  TStatementRecorder recorder(database->GetHost()->GetConnection());
  std::string described = Described(schema, kind);
  EXPECT_TRUE(recorder.Statements.isEmpty()) << recorder.Statements.join('\n').toStdString();
  return described;
}

// Connects the generic source by the connection string and credentials, as a profile or project
// stores them.
TMetaDatabase* ConnectODBCSource(TServerEnvironmentManager& environments, const QString& connectionString,
                                 const QString& user, const QString& password) {
  // The driver manager reads its configuration once per process: the stand-in's comes first, so
  // that the tests after this one still find its data sources.
  DB2StandInConfigDir();
  // Replaces the previous source, so a pointer to the native database must not be used after this
  // call; the tests take its description and disconnect it first.
  environments.SetSourceServerKind("ODBC / OLE DB");
  TMetaDatabase* source = environments.GetSourceDatabase();
  auto* options = dynamic_cast<TADOConnectionOptions*>(source->GetConnectionOptions());
  EXPECT_NE(options, nullptr);
  if (!options) return nullptr;
  options->SetConnectionString(connectionString);
  source->GetHost()->SetLogin(user);
  source->GetHost()->SetPassword(password);
  EXPECT_TRUE(source->Connect());
  EXPECT_TRUE(source->InheritsFrom(TADODatabase::StaticClass()));
  return source;
}

using ODBCSourceTest = DB2ProgramEnvironmentTest;

}  // namespace

TEST_F(ODBCSourceTest, PostgreSQLThroughItsDriverLoadsWhatTheModuleLoads) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  TServerEnvironmentManager environments;
  environments.SetSourceServerKind("PostgreSQL");
  TMetaDatabase* native = environments.GetSourceDatabase();
  SetPostgreSQLTestOptions(native->GetConnectionOptions());
  ASSERT_TRUE(native->Connect());
  // CASCADE clears what an interrupted run left. The search path sends the unqualified names of
  // kShape into odbc_meta, and RESET puts it back so that the load does not run with that schema
  // as the current one.
  native->GetHost()->ExecBatchText("DROP SCHEMA IF EXISTS odbc_meta CASCADE; CREATE SCHEMA odbc_meta; SET search_path TO odbc_meta;\n" +
                                       kShape.join(";\n") + ";\nRESET search_path;",
                                   false);
  const std::string expected = LoadAndDescribe(environments, native, "odbc_meta");
  // The literal text guards against both readers missing the same thing, which comparing them with
  // each other would not show. Here "parent_id int!*" is an integer column, NOT NULL and part of
  // the key.
  EXPECT_EQ(expected,
            "T odbc_children: parent_id int!*,line int!*,note text; IX odbc_children_note(note, line); "
            "FK odbc_parents(parent_id=id)\n"
            "T odbc_parents: id int!*,code text!,name text; IX odbc_parents_code unique(code)\n"
            "V odbc_parent_names: id int,name text");
  native->GetHost()->SetConnected(false);

  TMetaDatabase* source = ConnectODBCSource(
      environments,
      QString("Driver=%1psqlodbcw.so;Servername=%2;Port=%3;Database=%4")
          .arg(kDriverDir, qEnvironmentVariable("DB2PCP_TEST_PG_HOST"), qEnvironmentVariable("DB2PCP_TEST_PG_PORT"),
               PgTestDatabase()),
      qEnvironmentVariable("DB2PCP_TEST_PG_USER"), qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
  ASSERT_NE(source, nullptr);
  // Through this driver the schemas are visible, so the load below finds odbc_meta by name; the
  // MariaDB source reports no namespaces and is described through its current one.
  EXPECT_TRUE(source->HasNameSpaces());
  EXPECT_EQ(LoadAndDescribe(environments, source, "odbc_meta"), expected);
  source->GetHost()->ExecBatchText("DROP SCHEMA odbc_meta CASCADE", false);
  source->GetHost()->SetConnected(false);
}

TEST_F(ODBCSourceTest, MariaDBThroughItsDriverLoadsWhatTheModuleLoads) {
  if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
  TServerEnvironmentManager environments;
  environments.SetSourceServerKind("MySQL");
  TMetaDatabase* native = environments.GetSourceDatabase();
  SetMySQLTestOptions(native->GetConnectionOptions());
  native->SetObjectName(MySQLTestDatabase());
  ASSERT_TRUE(native->Connect());
  // The drops run first and clear the leftovers of an interrupted run, since these tables lie
  // directly in the test database instead of a schema of their own.
  for (const QString& statement : kDrop + kShape) native->GetHost()->GetConnection()->ExecSQL(statement);
  const std::string expected = LoadAndDescribe(environments, native, QString());
  // The view's ID reads "int!" here, unlike on PostgreSQL and SQLite: MariaDB passes the NOT NULL
  // of the base column on to the view.
  EXPECT_EQ(expected,
            "T ODBC_CHILDREN: PARENT_ID int!*,LINE int!*,NOTE text; IX ODBC_CHILDREN_NOTE(NOTE, LINE); "
            "FK ODBC_PARENTS(PARENT_ID=ID)\n"
            "T ODBC_PARENTS: ID int!*,CODE text!,NAME text; IX ODBC_PARENTS_CODE unique(CODE)\n"
            "V ODBC_PARENT_NAMES: ID int!,NAME text");
  native->GetHost()->SetConnected(false);

  TMetaDatabase* source = ConnectODBCSource(
      environments,
      QString("Driver=%1libmaodbc.so;Server=%2;Port=%3;Database=%4")
          .arg(kDriverDir, qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST"),
               qEnvironmentVariable("DB2PCP_TEST_MYSQL_PORT"), MySQLTestDatabase()),
      qEnvironmentVariable("DB2PCP_TEST_MYSQL_USER"), qEnvironmentVariable("DB2PCP_TEST_MYSQL_PASSWORD"));
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->HasNameSpaces());
  EXPECT_EQ(LoadAndDescribe(environments, source, QString()), expected);
  for (const QString& statement : kDrop) source->GetHost()->GetConnection()->ExecSQL(statement);
  source->GetHost()->SetConnected(false);
}

TEST_F(ODBCSourceTest, SQLiteThroughItsDriverLoadsWhatTheModuleLoads) {
  QTemporaryDir dir;
  const QString file = dir.filePath("source.db");
  {
    // The block ends this connection before the two readers open the file, so they find the
    // finished script's result and no competing writer.
    TOwned<TZeosConnection> connection = ConnectSQLiteFile(file);
    connection->RunScriptText(kShape.join(";\n") + ";\n");
  }
  TServerEnvironmentManager environments;
  environments.SetSourceServerKind("SQLite");
  TMetaDatabase* native = environments.GetSourceDatabase();
  native->GetConnectionOptions()->SetDatabase(file);
  ASSERT_TRUE(native->Connect());
  const std::string expected = LoadAndDescribe(environments, native, QString());
  // SQLite builds an index of its own for the two-column key of ODBC_CHILDREN; it is absent here
  // because its columns equal the key.
  EXPECT_EQ(expected,
            "T ODBC_CHILDREN: PARENT_ID int!*,LINE int!*,NOTE text; IX ODBC_CHILDREN_NOTE(NOTE, LINE); "
            "FK ODBC_PARENTS(PARENT_ID=ID)\n"
            "T ODBC_PARENTS: ID int!*,CODE text!,NAME text; IX ODBC_PARENTS_CODE unique(CODE)\n"
            "V ODBC_PARENT_NAMES: ID int,NAME text");
  native->GetHost()->SetConnected(false);

  // SQLite has no accounts, so login and password stay empty.
  TMetaDatabase* source =
      ConnectODBCSource(environments, QString("Driver=%1libsqlite3odbc.so;Database=%2").arg(kDriverDir, file),
                        QString(), QString());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(LoadAndDescribe(environments, source, QString()), expected);
  source->GetHost()->SetConnected(false);
}
