#pragma once
// The two sides of a comparison in the comparer's tests: a source on a real SQLite file, in a
// scratch schema of the PostgreSQL test server, in the MariaDB test database or in a scratch
// database of the Firebird test server, and a target table in a scratch schema of the DB2
// stand-in. Each side's database is made, loaded and used while its own class manager is
// current (TCurrentKind), as the comparer's environments do it.

#include "DB2ClassManager.h"
#include "DB2Connection.h"
#include "DB2Database.h"
#include "DB2StandIn.h"
#include "DB2Tables.h"
#include "DBAADOClassManager.h"
#include "Host.h"
#include "IbFbScratchDatabase.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "MyDatabase.h"
#include "MySQLClassManager.h"
#include "MyServerObjects.h"
#include "PgDatabase.h"
#include "PgSQLClassManager.h"
#include "PgServer.h"
#include "PgTables.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "SQLiteClassManager.h"
#include "SlConnectionOptions.h"
#include "SlDatabase.h"
#include "SlObjects.h"
#include "TestDatabases.h"
#include "ZDbcSqLite.h"
#include "uCorvaneConnectionOptions.h"
#include "uDataComparisonPair.h"
#include "uPgSQLConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Makes a class manager current while it lives and puts the previous one back.
class TCurrentKind {
 public:
  explicit TCurrentKind(TDBACoreClassManager* manager) : FPrevious(GetCurrentClassManager()) {
    SetCurrentClassManager(manager);
  }
  ~TCurrentKind() { SetCurrentClassManager(FPrevious); }
  TCurrentKind(const TCurrentKind&) = delete;
  TCurrentKind& operator=(const TCurrentKind&) = delete;

 private:
  TCommonClassManager* FPrevious;
};

// A resolver over the given objects: the one whose qualified name is the reference's name.
inline TDataComparisonPair::TResolver ResolverOver(const QList<TMetaFieldContainer*>& objects) {
  return [objects](TMetaObjectReference* reference, TMetaObject*& object) {
    object = nullptr;
    for (TMetaFieldContainer* candidate : objects)
      if (candidate && candidate->GetQualifiedName() == reference->GetName()) object = candidate;
  };
}

// The column of the container with exactly that name; null when it has none.
inline TMetaField* ColumnOf(TMetaFieldContainer* container, const QString& name) {
  return container ? dynamic_cast<TMetaField*>(container->FindField(name)) : nullptr;
}

// The table of that name in the schema (of the current class manager's table class), its list and
// columns loaded.
inline TMetaFieldContainer* LoadedTable(TMetaObject* schema, const QString& name) {
  EXPECT_NE(schema, nullptr);
  if (!schema) return nullptr;
  TMetaObjectList* tables = schema->FindChildMetaList(GetClassManager()->ClassMethods()->GetTableClass());
  EXPECT_NE(tables, nullptr);
  if (!tables) return nullptr;
  tables->Refresh(rfList, TMetadataFilter());
  auto* table = dynamic_cast<TMetaFieldContainer*>(tables->FindObject(name));
  EXPECT_NE(table, nullptr) << name.toStdString();
  if (table) table->RefreshFully();
  return table;
}

// The rows of a query on the connection, each as its values joined by "|" (NULL as "<null>"),
// every other value as the text the function gives of the query's column (the engine's text of
// the value when none is given).
inline QStringList ConnectionRows(TEngConnection* connection, const QString& sql,
                                  const std::function<QString(TEngQuery*, int)>& valueText = nullptr) {
  QStringList rows;
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  for (; !query->GetEof(); query->Next()) {
    QStringList values;
    for (int i = 0; i < query->GetFieldCount(); ++i) {
      QString text;
      if (valueText)
        text = valueText(query.get(), i);
      else
        query->GetFieldAsStringByIndex(i, text);
      values << (query->FieldIsNullByIndex(i) ? QStringLiteral("<null>") : text);
    }
    rows << values.join(u'|');
  }
  return rows;
}

class ComparerSidesTest : public ::testing::Test {
 protected:
  // The DB2 stand-in's scratch schema (upper case, so its catalog views list it).
  static constexpr const char* kTargetSchema = "CMP_PAIRS";
  // The PostgreSQL source's scratch schema.
  static constexpr const char* kPgSchema = "cmp_pairs_src";

  void TearDown() override {
    // The generic source first: it may read the native sources' tables.
    if (FODBCDatabase) {
      TCurrentKind kind(ODBCKind.get());
      FODBCDatabase->GetHost()->SetConnected(false);
      FODBCDatabase.reset();
    }
    if (FDB2Database) {
      TCurrentKind kind(DB2Kind.get());
      DropTargetSchemas();
      FDB2Database->GetHost()->SetConnected(false);
      FDB2Database.reset();
    }
    if (FPgDatabase) {
      TCurrentKind kind(PgKind.get());
      SourcePgExec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(QLatin1String(kPgSchema)));
      FPgDatabase->Disconnect();
      FPgDatabase.reset();
    }
    if (FMyDatabase) {
      TCurrentKind kind(MyKind.get());
      for (const QString& table : FMyTables)
        FMyDatabase->GetHost()->GetConnection()->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + table);
      FMyDatabase->GetHost()->SetConnected(false);
      FMyDatabase.reset();
      FMyServer.reset();
    }
    if (FFbScratch) {
      TCurrentKind kind(FbKind.get());
      FFbDatabase->GetHost()->SetConnected(false);
      FFbDatabase.reset();
      FFbScratch.reset();
    }
    CloseSQLiteTarget();
    if (FSQLiteDatabase) {
      TCurrentKind kind(SQLiteKind.get());
      FSQLiteDatabase->GetHost()->SetConnected(false);
      FSQLiteDatabase.reset();
    }
  }

  // --- SQLite source
  // A SQLite file made by the script (anew when one was made before), connected; its table (with
  // columns) of that name.
  TMetaFieldContainer* OpenSQLiteSource(const QString& script, const QString& table) {
    TCurrentKind kind(SQLiteKind.get());
    // Through the tunnel the file lies where the tunnel's web server may open it.
    const QString path = FSourceTunnelScript.isEmpty()
                             ? FDir.filePath(QStringLiteral("source.db"))
                             : qEnvironmentVariable("DB2PCP_TEST_TUNNEL_SQLITE_DIR") +
                                   QStringLiteral("/source-") + QFileInfo(FDir.path()).fileName() +
                                   QStringLiteral(".db");
    CloseSQLiteTarget();
    if (FSQLiteDatabase) {
      FSQLiteDatabase->GetHost()->SetConnected(false);
      FSQLiteDatabase.reset();
      QFile::remove(path);
    }
    CreateSQLiteDatabase(path, QString(), QString());
    {
      TOwned<TZeosConnection> connection = ConnectSQLiteFile(path);
      for (const QString& statement : script.split(u';', Qt::SkipEmptyParts))
        if (!statement.trimmed().isEmpty()) connection->ExecSQL(statement);
      connection->Disconnect();
    }
    if (!FSourceTunnelScript.isEmpty())
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther);
    FSQLiteDatabase.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
    auto* options = dynamic_cast<TSlConnectionOptions*>(FSQLiteDatabase->GetConnectionOptions());
    EXPECT_NE(options, nullptr);
    if (!options) return nullptr;
    options->SetDatabase(path);
    SetSourceTunnel(options);
    EXPECT_TRUE(FSQLiteDatabase->GetHost()->Connect(true));
    return SQLiteObject(table);
  }
  TMetaFieldContainer* SQLiteObject(const QString& name) {
    return SQLiteObjectIn(FSQLiteDatabase.get(), name);
  }
  // The object of that name in the SQLite source's file, through a second connection: the target
  // side of a comparison between two tables of the file, each side read on a connection of its
  // own as the program reads them.
  TMetaFieldContainer* SQLiteTargetObject(const QString& name) {
    TCurrentKind kind(SQLiteKind.get());
    if (!FSQLiteTargetDatabase) {
      FSQLiteTargetDatabase.reset(static_cast<TMetaDatabase*>(TSlDatabase::ClassRef()->Create(nullptr)));
      FSQLiteTargetDatabase->GetConnectionOptions()->SetDatabase(
          FSQLiteDatabase->GetConnectionOptions()->GetDatabase());
      EXPECT_TRUE(FSQLiteTargetDatabase->GetHost()->Connect(true));
    }
    return SQLiteObjectIn(FSQLiteTargetDatabase.get(), name);
  }
  void CloseSQLiteTarget() {
    if (!FSQLiteTargetDatabase) return;
    TCurrentKind kind(SQLiteKind.get());
    FSQLiteTargetDatabase->GetHost()->SetConnected(false);
    FSQLiteTargetDatabase.reset();
  }
  TMetaFieldContainer* SQLiteObjectIn(TMetaDatabase* database, const QString& name) {
    TCurrentKind kind(SQLiteKind.get());
    TMetaObject* schema = database->GetCurrentNameSpace();
    for (TVGObjectClass cls : {TSlTable::ClassRef(), TSlView::ClassRef()}) {
      TMetaObjectList* list = schema ? schema->FindChildMetaList(cls) : nullptr;
      if (!list) continue;
      if (list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
      if (auto* object = dynamic_cast<TMetaFieldContainer*>(list->FindObject(name))) return object;
    }
    return nullptr;
  }

  // The SQLite, PostgreSQL and MariaDB sources opened from now on go through the HTTP tunnel's
  // script of that name on the loopback tunnel server (scripts/services/httptunnel); empty: direct.
  QString FSourceTunnelScript;
  void SetSourceTunnel(TConnectionOptions* options) const {
    if (!FSourceTunnelScript.isEmpty())
      SetTunnelTestOptions(options->GetHTTPTunnelOptions(), FSourceTunnelScript);
  }

  // --- PostgreSQL source (the caller asks HasPostgreSQLTestServer first)
  // The scratch schema made anew by the script; its table or view (with columns) of that name. A
  // time zone names the connection's option of that name.
  TMetaFieldContainer* OpenPgSource(const QString& script, const QString& table,
                                    const QString& timeZone = QString()) {
    TCurrentKind kind(PgKind.get());
    if (FPgDatabase) FPgDatabase->Disconnect();
    FPgDatabase = MakeOwned<TPgDatabase>();
    SetPostgreSQLTestOptions(FPgDatabase->GetHost()->GetConnectionOptions());
    SetSourceTunnel(FPgDatabase->GetHost()->GetConnectionOptions());
    if (auto* options = dynamic_cast<TPgConnectionOptions*>(FPgDatabase->GetHost()->GetConnectionOptions()))
      options->SetTimeZone(timeZone);
    FPgDatabase->SetObjectName(PgTestDatabase());
    FPgDatabase->Connect();
    const QString drop = QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE;").arg(QLatin1String(kPgSchema));
    const QString create = QStringLiteral("CREATE SCHEMA %1;\nSET search_path TO %1;\n%2\nRESET search_path;")
                               .arg(QLatin1String(kPgSchema), script);
    if (FSourceTunnelScript.isEmpty()) {
      SourcePgExec(drop);
      SourcePgExec(create);
    } else {
      // Each tunnel request is a session of its own, which a search path would not outlive.
      TOwned<TZeosConnection> direct = ConnectPostgreSQL();
      direct->GetDbcConnection()->ExecuteImmediate(drop + create);
    }
    auto* schema = static_cast<TPgNameSpace*>(FPgDatabase->GetNameSpaces()->AddNew());
    schema->SetObjectName(QLatin1String(kPgSchema));
    QString oid;
    FPgDatabase->GetHost()->GetSingleValue(
        QStringLiteral("SELECT oid FROM pg_namespace WHERE nspname = '%1'").arg(QLatin1String(kPgSchema)),
        oid);
    schema->SetOID(oid.toLongLong());
    FPgDatabase->SetLastSystemOID(16383);
    schema->SetNew(false);
    schema->CreateChildLists();
    schema->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    FPgSchema = schema;
    return PgObject(table);
  }
  TMetaFieldContainer* PgObject(const QString& name) {
    TCurrentKind kind(PgKind.get());
    TMetaObject* object = FPgSchema->FindMetaChild(name, TMetaTable::ClassRef());
    if (!object) object = FPgSchema->FindMetaChild(name, TMetaView::ClassRef());
    auto* container = dynamic_cast<TMetaFieldContainer*>(object);
    if (container) container->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
    return container;
  }
  void SourcePgExec(const QString& sql) { FPgDatabase->GetHost()->ExecBatchText(sql, false); }

  // --- MariaDB source (the caller asks HasMySQLTestServer first)
  // The statements run one at a time in the test database; the tables they create are dropped
  // again at the end (the caller names them, quoted). The table of that name, with its columns.
  TMetaFieldContainer* OpenMySource(const QStringList& statements, const QStringList& dropAtEnd,
                                    const QString& table) {
    TCurrentKind kind(MyKind.get());
    FMyServer = MakeOwned<TMyServer>();
    FMyDatabase = MyKind->ClassMethods()->CreateDatabase();
    FMyDatabase->SetParent(FMyServer.get());
    SetMySQLTestOptions(FMyDatabase->GetHost()->GetConnectionOptions());
    SetSourceTunnel(FMyDatabase->GetHost()->GetConnectionOptions());
    FMyDatabase->SetObjectName(MySQLTestDatabase());
    FMyDatabase->Connect();
    FMyTables = dropAtEnd;
    for (const QString& name : FMyTables)
      FMyDatabase->GetHost()->GetConnection()->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + name);
    for (const QString& statement : statements) FMyDatabase->GetHost()->GetConnection()->ExecSQL(statement);
    return LoadedTable(FMyDatabase->GetDefaultNameSpace(), table);
  }

  // --- Firebird source (the caller asks HasFirebirdTestServer first)
  // A scratch database (dialect 3, UTF8) made by the statements, dropped at the end; the table of
  // that name, with its columns.
  TMetaFieldContainer* OpenFbSource(const QStringList& statements, const QString& table, int dialect = 3) {
    TCurrentKind kind(FbKind.get());
    FFbScratch = std::make_unique<TIbFbScratchDatabase>(dialect, statements);
    TOwned<TIbFbDatabase> database = FFbScratch->Open();
    FFbDatabase.reset(database.release());
    return LoadedTable(FFbDatabase->GetDefaultNameSpace(), table);
  }
  // The Firebird source connected anew with the client character set; the table of that name
  // loaded again.
  TMetaFieldContainer* ReconnectFbSource(const QString& clientEncoding, const QString& table) {
    TCurrentKind kind(FbKind.get());
    FFbDatabase->Disconnect();
    FFbDatabase->GetHost()->GetConnectionOptions()->SetClientEncoding(clientEncoding);
    FFbDatabase->Connect();
    return LoadedTable(FFbDatabase->GetDefaultNameSpace(), table);
  }

  // --- A source read through its ODBC driver (the generic kind)
  // Connection strings naming the driver library itself, so no ODBC configuration is needed: the
  // PostgreSQL and MariaDB test databases and the SQLite source file made by OpenSQLiteSource.
  static QString ODBCDriver(const char* library) {
    return QStringLiteral("Driver=/usr/lib/x86_64-linux-gnu/odbc/") + QLatin1String(library);
  }
  static QString PgODBCConnectionString() {
    return ODBCDriver("psqlodbcw.so") + QStringLiteral(";Servername=%1;Port=%2;Database=%3")
                                            .arg(qEnvironmentVariable("DB2PCP_TEST_PG_HOST"),
                                                 qEnvironmentVariable("DB2PCP_TEST_PG_PORT"),
                                                 PgTestDatabase());
  }
  static QString MyODBCConnectionString() {
    return ODBCDriver("libmaodbc.so") + QStringLiteral(";Server=%1;Port=%2;Database=%3")
                                            .arg(qEnvironmentVariable("DB2PCP_TEST_MYSQL_HOST"),
                                                 qEnvironmentVariable("DB2PCP_TEST_MYSQL_PORT"),
                                                 MySQLTestDatabase());
  }
  QString SQLiteODBCConnectionString() const {
    return ODBCDriver("libsqlite3odbc.so") + QStringLiteral(";Database=") +
           FDir.filePath(QStringLiteral("source.db"));
  }
  // The generic source connected by the string and credentials; its table or view of that name in
  // the schema (the database's one schema when empty), with its columns and key.
  TMetaFieldContainer* OpenODBCSource(const QString& connectionString, const QString& user,
                                      const QString& password, const QString& schemaName,
                                      const QString& table) {
    // The driver manager reads its configuration once per process: the stand-in's comes first.
    DB2StandInConfigDir();
    TCurrentKind kind(ODBCKind.get());
    if (FODBCDatabase) FODBCDatabase->GetHost()->SetConnected(false);
    FODBCDatabase = ODBCKind->ClassMethods()->CreateDatabase();
    auto* options = dynamic_cast<TADOConnectionOptions*>(FODBCDatabase->GetConnectionOptions());
    EXPECT_NE(options, nullptr);
    if (!options) return nullptr;
    options->SetConnectionString(connectionString);
    options->SetLogin(user);
    options->SetPassword(password);
    EXPECT_TRUE(FODBCDatabase->Connect());
    TMetaObject* schema = schemaName.isEmpty() ? FODBCDatabase->GetCurrentNameSpace() : nullptr;
    if (!schemaName.isEmpty()) {
      FODBCDatabase->GetNameSpaces()->Refresh(rfList, TMetadataFilter());
      schema = FODBCDatabase->GetNameSpaces()->FindObject(schemaName);
    }
    EXPECT_NE(schema, nullptr) << schemaName.toStdString();
    for (TVGObjectClass cls :
         {ODBCKind->ClassMethods()->GetTableClass(), ODBCKind->ClassMethods()->GetViewClass()}) {
      TMetaObjectList* list = schema ? schema->FindChildMetaList(cls) : nullptr;
      if (!list) continue;
      list->Refresh(rfList, TMetadataFilter());
      if (auto* object = dynamic_cast<TMetaFieldContainer*>(list->FindObject(table))) {
        object->RefreshChildren(rfRows | rfChildren, {}, {}, TMetadataFilter());
        return object;
      }
    }
    ADD_FAILURE() << "no " << table.toStdString() << " through ODBC";
    return nullptr;
  }

  // --- DB2 target (the caller asks DB2_REQUIRE_STANDIN_ENV first)
  // The statements (one at a time, in the stand-in's PostgreSQL dialect) run in the scratch
  // schema made anew; its table or view (with columns) of that name.
  TMetaFieldContainer* OpenDB2Target(const QStringList& statements, const QString& table) {
    TCurrentKind kind(DB2Kind.get());
    FDB2Database.reset(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
    THost* host = FDB2Database->GetHost();
    host->SetDatabaseName(QStringLiteral("DB2SAMPLE"));
    host->SetLogin(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    host->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
    host->SetConnected(true);
    auto* connection = dynamic_cast<TDB2Connection*>(host->GetConnection());
    EXPECT_NE(connection, nullptr);
    if (!connection) return nullptr;
    connection->SetStatementFilter(DB2StandInFilter);
    const QString schema = QLatin1String(kTargetSchema);
    DropTargetSchemas();
    TargetExec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(schema));
    TargetExec(QStringLiteral("SET search_path TO \"%1\"").arg(schema));
    for (const QString& statement : statements) TargetExec(statement);
    TargetExec(QStringLiteral("RESET search_path"));
    // PostgreSQL folds the unquoted names that DB2 writes for upper-case ones to lower case: a
    // lower-case schema of views, with their upper-case columns named in lower case, lets that
    // spelling reach every table (the catalog views list upper-case schemas only).
    TargetExec(QStringLiteral("CREATE SCHEMA %1").arg(schema.toLower()));
    const QStringList tables = TargetRows(
        QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = '%1' ORDER BY 1").arg(schema));
    for (const QString& name : tables) {
      const QStringList names = TargetRows(
          QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = '%1'"
                         " AND table_name = '%2' ORDER BY ordinal_position")
              .arg(schema, QString(name).replace(u'\'', QStringLiteral("''"))));
      // Names as one identifier each, a double quote in them doubled.
      const auto quoted = [](const QString& text) {
        return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
      };
      QStringList columns;
      for (const QString& column : names)
        columns << quoted(column) + QStringLiteral(" AS ") + quoted(Folded(column));
      // The quoted upper-case spelling too, for statements that quote every column name.
      for (const QString& column : names)
        if (Folded(column) != column) columns << quoted(column);
      const QString select =
          QStringLiteral(" AS SELECT %1 FROM \"%2\".%3").arg(columns.join(u','), schema, quoted(name));
      TargetExec(QStringLiteral("CREATE VIEW %1.").arg(schema.toLower()) + quoted(Folded(name)) + select);
    }
    return DB2Object(table);
  }
  TMetaFieldContainer* DB2Object(const QString& name) {
    TCurrentKind kind(DB2Kind.get());
    TMetaObjectList* schemas = FDB2Database->GetNameSpaces();
    if (schemas->GetCount() == 0) schemas->Refresh(rfList, TMetadataFilter());
    auto* schema = dynamic_cast<TMetaObject*>(schemas->FindObject(QLatin1String(kTargetSchema)));
    if (!schema) return nullptr;
    for (TVGObjectClass cls : {TDB2Table::ClassRef(), TDB2View::ClassRef()}) {
      TMetaObjectList* list = schema->FindChildMetaList(cls);
      if (!list) continue;
      // The list loads once: a refresh would remake the objects the test holds.
      if (list->GetCount() == 0) list->Refresh(rfList, TMetadataFilter());
      if (auto* object = dynamic_cast<TMetaFieldContainer*>(list->FindObject(name))) {
        // Loaded once: a refresh remakes the columns.
        if (!object->GetFields() || object->GetFields()->GetCount() == 0) object->RefreshDefault();
        return object;
      }
    }
    return nullptr;
  }
  // Connects the target database again (after its server was restarted), with the filter.
  void ReconnectDB2Target() {
    TCurrentKind kind(DB2Kind.get());
    THost* host = FDB2Database->GetHost();
    host->SetConnected(false);
    host->SetConnected(true);
    auto* connection = dynamic_cast<TDB2Connection*>(host->GetConnection());
    ASSERT_NE(connection, nullptr);
    connection->SetStatementFilter(DB2StandInFilter);
  }
  void TargetExec(const QString& sql) { FDB2Database->GetHost()->GetConnection()->ExecSQL(sql); }
  QStringList TargetRows(const QString& sql) {
    QStringList rows;
    TOwned<TEngQuery> query = FDB2Database->GetHost()->GetConnection()->CreateQuery();
    query->SetSQL(sql);
    query->Open();
    for (; !query->GetEof(); query->Next()) {
      QString text;
      query->GetFieldAsStringByIndex(0, text);
      rows << text;
    }
    return rows;
  }
  // The spelling PostgreSQL gives the name that DB2 writes for it.
  static QString Folded(const QString& name) { return name == name.toUpper() ? name.toLower() : name; }
  void DropTargetSchemas() {
    const QString schema = QLatin1String(kTargetSchema);
    TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema.toLower()));
    TargetExec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
  }

  // The rows of a query on the object's connection (see ConnectionRows).
  static QStringList Rows(TMetaFieldContainer* object, const QString& sql) {
    return ConnectionRows(object->GetHost()->GetConnection(), sql);
  }

  std::unique_ptr<TDBACoreClassManager> SQLiteKind = CreateClassManager(TSQLiteClassManager::ClassRef());
  std::unique_ptr<TDBACoreClassManager> PgKind = CreateClassManager(TPgClassManager::ClassRef());
  std::unique_ptr<TDBACoreClassManager> DB2Kind = CreateClassManager(TDB2ClassManager::ClassRef());
  std::unique_ptr<TDBACoreClassManager> MyKind = CreateClassManager(TMySQLClassManager::ClassRef());
  std::unique_ptr<TDBACoreClassManager> FbKind = CreateClassManager(TIbFbClassManager::ClassRef());
  std::unique_ptr<TDBACoreClassManager> ODBCKind = CreateClassManager(TADOClassManager::ClassRef());

 private:
  QTemporaryDir FDir;
  TOwned<TMetaDatabase> FSQLiteDatabase;
  TOwned<TMetaDatabase> FSQLiteTargetDatabase;
  TOwned<TMetaDatabase> FODBCDatabase;
  TOwned<TPgDatabase> FPgDatabase;
  TPgNameSpace* FPgSchema = nullptr;
  TOwned<TMetaDatabase> FDB2Database;
  TOwned<TMyServer> FMyServer;
  TOwned<TMetaDatabase> FMyDatabase;
  QStringList FMyTables;
  std::unique_ptr<TIbFbScratchDatabase> FFbScratch;
  TOwned<TMetaDatabase> FFbDatabase;
};

// Skips a test that needs the PostgreSQL test server when there is none (under CI a failure).
#define PG_REQUIRE_SERVER()                                                      \
  do {                                                                           \
    if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server"; \
  } while (false)

// The same for the MariaDB and the Firebird test server.
#define TUNNEL_REQUIRE_SERVER()                                                                 \
  do {                                                                                          \
    if (qEnvironmentVariable("DB2PCP_TEST_TUNNEL_URL").isEmpty()) {                             \
      if (qEnvironmentVariable("CI") == u"true") ADD_FAILURE() << "no HTTP tunnel test server"; \
      GTEST_SKIP() << "no HTTP tunnel test server";                                             \
    }                                                                                           \
  } while (false)

#define MY_REQUIRE_SERVER()                                              \
  do {                                                                   \
    if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server"; \
  } while (false)
#define FB_REQUIRE_SERVER()                                                  \
  do {                                                                       \
    if (!HasFirebirdTestServer()) GTEST_SKIP() << "no Firebird test server"; \
  } while (false)
