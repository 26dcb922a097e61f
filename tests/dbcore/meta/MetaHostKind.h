#pragma once
// The database side of the test server kind of the metadata tests (MetaTestKind.h): a SQLite
// kind and a PostgreSQL kind whose class managers add to the test kind's tables and fields the
// framework's host and server classes over the real client libraries, with query managers that
// also read real catalogs for the server lists (users and variables), hosts that list the
// server's databases, and databases that run their catalog queries on their own host.
//
// Each query manager counts the catalog queries of the server lists it built, so a test can tell
// how often the lists were filled. A query manager can be told to hand out a faulty users query.

#include "DBACoreClassManager.h"
#include "MetaTestKind.h"
#include "RealConnections.h"
#include "ServerManager.h"
#include "TestServerKind.h"
#include "ZeosConnection.h"

#include <QTemporaryDir>

// ---------------------------------------------------------------------------------------------------
// Engine connections that name their driver

class TTestSQLiteConnection : public TZeosConnection {
  VG_CLASS(TTestSQLiteConnection, TZeosConnection)
 public:
  using TZeosConnection::TZeosConnection;
  QString GetProtocol(const TConnectionOptions*) const override { return QStringLiteral("sqlite-3"); }
  void AssignOptions(const TConnectionOptions* options) override {
    TZeosConnection::AssignOptions(options);
    SetProtocol(GetProtocol(options));
  }

 protected:
  TEngConnectionClass GetConnectionClass() const override {
    return TEngConnectionClass::Of<TTestSQLiteConnection>();
  }
};

class TTestPgConnection : public TZeosConnection {
  VG_CLASS(TTestPgConnection, TZeosConnection)
 public:
  using TZeosConnection::TZeosConnection;
  QString GetProtocol(const TConnectionOptions*) const override { return QStringLiteral("postgresql-8"); }
  void AssignOptions(const TConnectionOptions* options) override {
    TZeosConnection::AssignOptions(options);
    SetProtocol(GetProtocol(options));
  }

 protected:
  TEngConnectionClass GetConnectionClass() const override {
    return TEngConnectionClass::Of<TTestPgConnection>();
  }
};

// ---------------------------------------------------------------------------------------------------
// Catalog queries of the server lists

struct TServerListQueries {
  // Server-list queries built so far (users and variables together).
  static inline int Built = 0;
  // The users query of the next loads names a table that does not exist.
  static inline bool FaultyUsers = false;
};

class TTestSQLiteQueryManager : public TMetaTestQueryManager {
 public:
  struct TClassMethods : TMetaTestQueryManager::TClassMethods {
    // SQLite has no users: the attached schemas stand in for them.
    void GetUsersQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int, QString& text) const override {
      ++TServerListQueries::Built;
      text = TServerListQueries::FaultyUsers
                 ? QStringLiteral("SELECT name AS \"Name\" FROM no_such_catalog")
                 : QStringLiteral("SELECT name AS \"Name\" FROM pragma_database_list");
    }
    void GetVariablesQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int, QString& text) const override {
      ++TServerListQueries::Built;
      text = QStringLiteral("SELECT compile_options AS \"Name\" FROM pragma_compile_options");
    }
  };
  VG_QUERY_MANAGER(TTestSQLiteQueryManager, TMetaTestQueryManager)
};

class TTestPgQueryManager : public TMetaTestQueryManager {
 public:
  struct TClassMethods : TMetaTestQueryManager::TClassMethods {
    void GetUsersQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int, QString& text) const override {
      ++TServerListQueries::Built;
      text = TServerListQueries::FaultyUsers
                 ? QStringLiteral("SELECT rolname AS \"Name\" FROM no_such_catalog")
                 : QStringLiteral("SELECT rolname AS \"Name\" FROM pg_roles");
    }
    void GetVariablesQuery(TMetaObject*, TMetaDatabase*, TVGObjectClass, int, QString& text) const override {
      ++TServerListQueries::Built;
      text = QStringLiteral(
          "SELECT name AS \"Name\", setting AS \"Value\", min_val AS \"MinValue\", max_val AS \"MaxValue\", "
          "boot_val AS \"DefaultValue\" FROM pg_settings");
    }
  };
  VG_QUERY_MANAGER(TTestPgQueryManager, TMetaTestQueryManager)
};

// ---------------------------------------------------------------------------------------------------
// Hosts and the implicit schema

class TTestSQLiteHost : public THost {
  VG_OBJECT(TTestSQLiteHost, THost)
 public:
  using THost::THost;
  void GetDatabaseNames(QStringList& strings, bool) override {
    ++Listed;
    GetConnection()->GetValueList(QStringLiteral("PRAGMA database_list"), QStringLiteral("name"), strings);
  }
  static inline int Listed = 0;
};

class TTestPgHost : public THost {
  VG_OBJECT(TTestPgHost, THost)
 public:
  using THost::THost;
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override {
    GetConnection()->GetValueList(
        onlyConnectable ? QStringLiteral("SELECT datname FROM pg_database WHERE datallowconn ORDER BY 1")
                        : QStringLiteral("SELECT datname FROM pg_database ORDER BY 1"),
        QString(), strings);
  }
};

// A schema with a table list and a view list, so the database can show them.
class TTestNameSpace : public TMetaNameSpace {
  VG_OBJECT(TTestNameSpace, TMetaNameSpace)
 public:
  // The test kind's databases keep their tables in a list of their own: the schema's lists hold
  // the framework's classes, so that look-ups by the kind's table class find the database's list.
  explicit TTestNameSpace(TVGObject* parent = nullptr) : TMetaNameSpace(parent) {
    CreateNameSpaceLists();
    GetTables()->SetItemClass(TMetaTable::ClassRef());
    GetViews()->SetItemClass(TMetaView::ClassRef());
  }
  bool SupportsViews() override { return true; }
};

// The test kind's databases, reading their catalogs through their own host.
class TTestSQLiteDatabase : public TMetaTestDatabase {
  VG_OBJECT(TTestSQLiteDatabase, TMetaTestDatabase)
 public:
  explicit TTestSQLiteDatabase(TVGObject* parent = nullptr) : TMetaTestDatabase(parent) {
    SetConnection(nullptr, SQLite);
  }
  TEngConnection* GetCatalogConnection() override { return TMetaDatabase::GetCatalogConnection(); }
};

class TTestPgDatabase : public TMetaTestDatabase {
  VG_OBJECT(TTestPgDatabase, TMetaTestDatabase)
 public:
  explicit TTestPgDatabase(TVGObject* parent = nullptr) : TMetaTestDatabase(parent) {
    SetConnection(nullptr, PostgreSQL, QStringLiteral("public"));
  }
  TEngConnection* GetCatalogConnection() override { return TMetaDatabase::GetCatalogConnection(); }
};

// ---------------------------------------------------------------------------------------------------
// Class managers

class TTestSQLiteClassManager : public TMetaTestClassManager {
 public:
  struct TClassMethods : TMetaTestClassManager::TClassMethods {
    TVGObjectClass GetDatabaseClass() const override { return TTestSQLiteDatabase::ClassRef(); }
    void GetServerKindId(QString& id) const override { id = QStringLiteral("test-sqlite"); }
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TTestSQLiteConnection>();
    }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TTestSQLiteQueryManager::ClassRef();
    }
    TVGObjectClass GetHostClass() const override { return TTestSQLiteHost::ClassRef(); }
    TVGObjectClass GetNameSpaceClass() const override { return TTestNameSpace::ClassRef(); }
    bool IsConnectionNeededForDatabaseList() const override { return true; }
  };
  VG_CLASS_MANAGER(TTestSQLiteClassManager, TMetaTestClassManager)
};

class TTestPgClassManager : public TMetaTestClassManager {
 public:
  struct TClassMethods : TMetaTestClassManager::TClassMethods {
    TVGObjectClass GetDatabaseClass() const override { return TTestPgDatabase::ClassRef(); }
    void GetServerKindId(QString& id) const override { id = QStringLiteral("test-pg"); }
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TTestPgConnection>();
    }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TTestPgQueryManager::ClassRef();
    }
    TVGObjectClass GetHostClass() const override { return TTestPgHost::ClassRef(); }
    TVGObjectClass GetNameSpaceClass() const override { return TTestNameSpace::ClassRef(); }
  };
  VG_CLASS_MANAGER(TTestPgClassManager, TMetaTestClassManager)
};

// ---------------------------------------------------------------------------------------------------
// The environment of one test: the class manager and the server manager current, databases made
// through them.

class TMetaHostEnvironment {
 public:
  explicit TMetaHostEnvironment(TDBACoreClassManagerClass cls) : FKind(cls) {
    FServers = std::make_unique<TServerManager>();
    SetServerManager(FServers.get());
    TServerListQueries::Built = 0;
    TServerListQueries::FaultyUsers = false;
  }
  ~TMetaHostEnvironment() {
    // The databases leave their servers before the servers go.
    FDatabases.clear();
    FServers.reset();
  }
  TMetaHostEnvironment(const TMetaHostEnvironment&) = delete;
  TMetaHostEnvironment& operator=(const TMetaHostEnvironment&) = delete;

  TServerManager* Servers() const { return FServers.get(); }
  TDBACoreClassManager* Manager() const { return FKind.Manager(); }

  // A database of the kind, placed under its server by its options (as a profile does).
  TMetaDatabase* NewDatabase(const std::function<void(TConnectionOptions*)>& setOptions) {
    FDatabases.push_back(Manager()->ClassMethods()->CreateDatabase());
    TMetaDatabase* database = FDatabases.back().get();
    setOptions(database->GetConnectionOptions());
    // An unchanged set of options still places the database.
    if (!database->GetMetaServer()) database->HostOptionsChanged(nullptr);
    return database;
  }
  // The SQLite file of the name in a scratch folder (created when missing).
  TMetaDatabase* NewSQLiteDatabase(const QString& fileName) {
    const QString path = FDir.filePath(fileName);
    if (!QFileInfo::exists(path)) CreateSQLiteDatabase(path, QString(), QString());
    return NewDatabase([&](TConnectionOptions* options) { options->SetDatabase(path); });
  }
  // A database on the PostgreSQL test server; null without one (the caller skips).
  TMetaDatabase* NewPgDatabase() {
    if (!HasPostgreSQLTestServer()) return nullptr;
    return NewDatabase(SetPostgreSQLTestOptions);
  }
  void Free(TMetaDatabase* database) {
    std::erase_if(FDatabases, [database](const TOwned<TMetaDatabase>& d) { return d.get() == database; });
  }
  const QTemporaryDir& Dir() const { return FDir; }

 private:
  TCurrentServerKind FKind;
  std::unique_ptr<TServerManager> FServers;
  std::vector<TOwned<TMetaDatabase>> FDatabases;
  QTemporaryDir FDir;
};
