#pragma once
// The top of the MySQL metadata tree: the server (TMyServer) with its server-level lists
// (databases, users, user-defined functions, variables, character sets, remote servers), the
// database (TMyDatabase) and its single namespace (TMyNameSpace), which only decides the object
// kinds a database shows by server version.
//
// The database is also the MySQL dialect every MySQL object scripts with: back-quoted names,
// ";" as terminator, string literals that read back exactly in the session's SQL mode, the
// server-version predicates (events, trigger order, generated columns, check constraints), the
// privilege sets of databases, tables and routines, and a small table of named server features
// (TSupportedFeatures) refreshed at every connect and whenever the host reports another server
// version. The catalog queries and SHOW CREATE name the database by its catalog name
// (GetCatalogName), so a database whose host was connected on its own loads as fully as one
// connected itself, or fails with an error. When MySQL is the comparison source, the engine
// connects a TMyDatabase, refreshes its tables and views through the namespace and asks it for
// quoted names.
//
// A new database is created, and a database dropped, through a separate connection without a
// current database (a database that does not exist cannot be the connection's own).
//
// Tables, views and partitions have units of their own (MyTables, MyViews, MyPartitions); the
// database owns the partition manager that caches its tables' partitioning. Object kinds of later
// issues (routines, events, users, roles, remote servers) are bare subclasses of the framework
// bases here.
//
// Threads: the metadata model's (one thread at a time). Secrets: only the connection options
// copied into the separate connection, which never leave it.

#include "DBACoreEngine.h"
#include "MyEvents.h"
#include "MyRemoteServers.h"
#include "MyRoles.h"
#include "MyUsers.h"
#include "MyRoutines.h"
#include "uMySQLProperties.h"

#include <QStringList>

class TMyHost;
class TMyPartitionManager;

// Bare kinds that later issues fill.
#define VG_MY_BARE_KIND(Name, Base) \
  class Name : public Base {        \
    VG_OBJECT(Name, Base)           \
   public:                          \
    using Base::Base;               \
  }

// The named server features a database asks by name.
class TSupportedFeatures : public TCustomObjectProperties {
  VG_OBJECT(TSupportedFeatures, TCustomObjectProperties)
 public:
  static inline const QString InformationSchema = QStringLiteral("Information Schema Supported");
  static inline const QString Triggers = QStringLiteral("Trigger Support");
  static inline const QString Comments = QStringLiteral("Comment supported");
  static inline const QString ReferentialConstraints = QStringLiteral("Has referential_constraints Table");

  using TCustomObjectProperties::TCustomObjectProperties;
  // Cleared, then each feature whose version test holds for the owner's server; remembers the
  // server version it answered for.
  void Refresh();
  // The server version of the last refresh (-1 before any).
  int GetVersion() const { return FVersion; }
  bool Contains(const QString& name) const { return FNames.contains(name); }
  // Adds the name once when present is set.
  void AddFeature(const QString& name, bool present);
  const QStringList& GetNames() const { return FNames; }

 private:
  QStringList FNames;
  int FVersion = -1;
};

// The character set and collation of a database.
class TMyDatabaseProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMyDatabaseProperties, TCustomMetaObjectProperties)
 public:
  explicit TMyDatabaseProperties(TVGObject* parent = nullptr);
  // DEFAULT_CHARACTER_SET_NAME and DEFAULT_COLLATION_NAME where the row has them.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  TMyDatabaseNationalOptions* GetNationalOptions() const {
    return static_cast<TMyDatabaseNationalOptions*>(GetProperty(0));
  }
};

// The table engines of new tables, InnoDB first.
void GetEngineNames(QStringList& names);
void GetDefaultEngineName(QString& name);

// The privilege kinds of the framework that MySQL grants.
enum : int {
  mpCreate = 0,
  mpSelect = 1,
  mpInsert = 2,
  mpUpdate = 3,
  mpDelete = 4,
  mpDrop = 5,
  mpReload = 6,
  mpShutdown = 7,
  mpProcess = 8,
  mpFile = 9,
  mpGrantOption = 10,
  mpIndex = 11,
  mpAlter = 12,
  mpShowDatabases = 13,
  mpSuper = 14,
  mpLockTables = 15,
  mpReplicationSlave = 16,
  mpReplicationClient = 17,
  mpTrigger = 21,
  mpCreateTemporaryTables = 22,
  mpExecute = 23,
  // MariaDB's DELETE HISTORY (system-versioned tables) in a slot no MySQL privilege uses.
  mpDeleteHistory = 37,
  mpCreateView = 41,
  mpShowView = 42,
  mpCreateRoutine = 43,
  mpAlterRoutine = 44,
  mpEvent = 45,
};

class TMyDatabase : public TMetaDatabase, public IMyNationalDefaults {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // The framework's kinds and the namespace.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    TVGObjectClass GetPropertiesClass() const override { return TMyDatabaseProperties::ClassRef(); }
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TMyDatabase, TMetaDatabase)
 public:
  explicit TMyDatabase(TVGObject* parent = nullptr);
  ~TMyDatabase() override;

  // The features of the server the host is connected to: refreshed whenever the server version
  // changed since they were last read, so a host connected on its own (without this database's
  // Connect) answers as its server does, as the catalog queries do.
  TSupportedFeatures* GetFeatures();
  bool HasFeature(const QString& name) { return GetFeatures()->Contains(name); }
  const QString& GetDefaultEngine() const { return FDefaultEngine; }
  void SetDefaultEngine(const QString& value) { FDefaultEngine = value; }
  TMyDatabaseProperties* GetMyProperties();
  TMyEvents* GetEvents() const { return FEvents.get(); }
  // The cache of the partitioning of the database's tables (made on first use).
  TMyPartitionManager* GetPartitionManager();
  TMyHost* GetMyHost() const;
  // The name the catalog knows the database by: the name it was loaded with, else its own name,
  // else the database its connection options open (a host connected on its own may leave the
  // object unnamed). Raises when none names a database: a catalog query filtered on an empty name
  // lists nothing, and an empty list would pass for an empty database.
  QString GetCatalogName();

  // --- Server facts
  bool AtLeast(int major, int minor, int release) { return IsServerVersion(major, minor, release, 0); }
  bool SupportsInformationSchema() { return HasFeature(TSupportedFeatures::InformationSchema); }
  bool SupportsEvents() { return AtLeast(5, 1, 6); }
  bool SupportsTriggerOrder() { return AtLeast(5, 7, 2) || IsMariaDBVersion(10, 2, 0); }
  bool SupportsGeneratedColumns() { return AtLeast(5, 7, 6) || IsMariaDBVersion(10, 2, 0); }
  bool SupportsCheckConstraints() { return IsMariaDBVersion(10, 2, 0); }
  bool IsMariaDB() const;
  bool IsMariaDBVersion(int major, int minor, int release) const;
  // Roles: MySQL 8.0, MariaDB 10.0.5.
  bool ServerHasRoles();
  // "TABLE" from 5.0.6, else empty.
  void GetGrantTableKeyword(QString& text) { text = AtLeast(5, 0, 6) ? QStringLiteral("TABLE") : QString(); }
  // The account cannot read mysql.user and the server is older than 5.0 or the object is a routine.
  bool UsesShowGrantsForGrants(TMetaObject* object);
  void GetTablePrivileges(TPrivilegeSet& privileges);
  void GetRoutinePrivileges(TPrivilegeSet& privileges);
  // "COMMENT '...'" with the text escaped; empty for no text.
  void GetCommentClause(const QString& text, QString& clause);
  // Runs the script on a separate connection of this database's options without a current
  // database; the connection is closed also when the script fails.
  void ExecuteOnServer(const QString& script);
  // The session's literal of the text (backslash escapes unless the session reads them plainly).
  QString QuoteMySQLString(const QString& text) const;
  QString GetCharacterSetName();
  QString GetCollationName();

  // --- IMyNationalDefaults
  QString GetDefaultCharacterSet() override { return GetCharacterSetName(); }
  QString GetDefaultCollation() override { return GetCollationName(); }

  // --- TMetaObject
  // The database's name, back-quoted where needed: a database has no qualifier.
  QString GetDisplayName(int mode) override;
  void GetInfoText(QString& text) override;
  // CREATE DATABASE with the character set and collation.
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool) override { text.clear(); }
  void GetDropIfExistsScript(QString& text, bool) override;
  // DROP DATABASE on a separate connection, then the framework's bookkeeping.
  void Drop(bool cascade, bool& done) override;
  // A new database not connected is created on a separate connection.
  void ApplyChanges() override;
  bool ConserveDefinition() override { return false; }
  // Without the information schema: the first column of the row (SHOW DATABASES).
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  bool IsSystem() override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

  // --- TMetaDatabase
  // The server's definition of the object through SHOW CREATE.
  void GetServerDefinitionOf(TMetaObject* object, QString& text) override;
  bool SupportsCrossDatabaseQueries() override { return true; }
  // The inherited lists, then events from 5.1.6.
  void CreateDatabaseLists() override;
  void GetIdentStartChars(TCharSet& chars) override;
  void GetIdentChars(TCharSet& chars) override;
  bool SupportsRowLimit() override { return true; }
  bool HasNameSpaces() override { return false; }
  bool SupportsSQLDump() override { return true; }
  void GetPrivilegeKeyword(int kind, QString& text) override;
  void GetPrivilegeCaption(int kind, QString& text) override;
  // The grants on the database, a table or view (information_schema) or a routine
  // (mysql.procs_priv), one per grantee; before 5.0 from mysql.db and mysql.tables_priv, and from
  // the account's own SHOW GRANTS where it cannot read mysql.user. A grantee or privilege the model does not know fails the
  // load naming the object.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  void GetGrantableClasses(int kind, TVGClassList& classes) override;
  void BuildCommentStatement(TMetaObject*, QString& text) override { text.clear(); }
  bool LowerCaseTypeNames() override { return true; }
  // Table, view and database names are case-sensitive on a server that stores them as given
  // (lower_case_table_names 0, read at connect); with 1 or 2 the server folds them. Before a
  // connection, or where the setting cannot be read, names compare without case.
  bool IsCaseSensitive() override { return FLowerCaseTableNames == 0; }
  // The server's lower_case_table_names as read at connect; -1 when unknown.
  int GetLowerCaseTableNames() const { return FLowerCaseTableNames; }
  void SetLowerCaseTableNames(int value) { FLowerCaseTableNames = value; }
  bool CanCreateViewFromSQL() override { return true; }
  int GetMaxIdentifierLength() { return 64; }
  // The text with single quotes doubled and, unless the session reads backslashes plainly,
  // backslashes doubled: between single quotes the literal reads back as the text. No enclosing
  // quotes, as every server kind's: the callers add them.
  QString QuoteStringLiteral(const QString& text) override;
  void GetDataTypeNames(TWideStrings* strings) override;
  // The data-type names of the server version in editor order (STRING, INTEGER, REAL, DECIMAL
  // for a UDF's return type).
  void GetDataTypeNameList(QStringList& names, bool udfReturnType = false);
  // The error position token of a server message.
  static QString GetErrorToken(const QString& message);

 protected:
  // The features, then the framework's steps.
  void AfterConnect() override;
  void ConnectFailed() override {}

 private:
  // The national options' clause after "\r\n  ", and ";".
  QString DatabaseStatement(const QString& verb);
  TOwned<TSupportedFeatures> FFeatures;
  TOwned<TMyEvents> FEvents;
  std::unique_ptr<TMyPartitionManager> FPartitionManager;
  QString FDefaultEngine = QStringLiteral("InnoDB");
  int FLowerCaseTableNames = -1;
};

// The object as a MySQL database: true and the database when it is one.
bool AsMyDatabase(TObject* object, TMyDatabase*& database);
// The object's database when it is a MySQL database; null otherwise (or without an object).
TMyDatabase* MyDatabaseOf(TMetaObject* object);

class TMyNameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // Tables; views from 5.0.1; procedures and functions from 5.0.0; events from 5.1.6; sequences
    // from 10.3 (a version only MariaDB has).
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMyNameSpace, TMetaNameSpace)
 public:
  // The lists of the kinds the database's server has; the implicit namespace is made at connect,
  // when the server version is known.
  explicit TMyNameSpace(TVGObject* parent = nullptr);
  // The kinds follow the server version: a namespace made before its host connected gets the
  // lists of its server's kinds once the version is known (at the database's connect, or at the
  // first look-up of a list after its host connected on its own), never an answer of "no views".
  void CompleteLists() { CreateNameSpaceLists(); }
  TVGObjectList* FindChildListByItemClass(TVGObjectClass itemClass, bool searchUnions) override;
  bool CanCreate(int) override { return false; }
  bool SupportsViews() override { return IsServerVersion(5, 0, 1, 0); }
  bool SupportsProcedures() override { return IsServerVersion(5, 0, 0, 0); }
  bool SupportsFunctions() override { return IsServerVersion(5, 0, 0, 0); }
  // MariaDB 10.3 and later.
  bool SupportsGenerators() override;
};

class TMyServer : public TMetaServer {
 public:
  struct TClassMethods : TMetaServer::TClassMethods {
    // Databases, users, UDFs, variables; character sets from 4.1.1; remote servers from 5.1.15.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMyServer, TMetaServer)
 public:
  explicit TMyServer(TVGObject* parent = nullptr);
  ~TMyServer() override;
  bool IsPredefined() override { return false; }
  bool HasGroups() override;
  // The rows of SHOW FULL PROCESSLIST (TMyProcess).
  bool HasProcesses() override { return true; }
  bool HasAvailablePermissions() override { return true; }
  bool CanLoadCharacterSets() { return GetServerVersion() >= 4010100; }
  TMetaObjectList* GetCharacterSets() const { return FCharacterSets.get(); }
  TMetaObjectList* GetUDFs() const { return FUDFs.get(); }
  TMetaObjectList* GetRemoteServers() const { return FRemoteServers.get(); }
  // The user whose name or account matches; then, on servers with roles, the role of the account.
  TMetaObject* FindGrantee(const QString& account);

 protected:
  // The framework's lists, then UDFs (mysql.func readable), character sets (refreshed) and remote
  // servers (mysql.servers readable).
  void DoServerConnect() override;

 private:
  TMyHost* Host();
  TOwned<TMetaObjectList> FCharacterSets;
  TOwned<TMetaObjectList> FUDFs;
  TOwned<TMetaObjectList> FRemoteServers;
};
