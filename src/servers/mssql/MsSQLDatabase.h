#pragma once
// The root of an MS SQL Server database in the metadata model (TMsDataBase), its companion for the
// server's own "master" connection (TMsMasterDatabase), and the schema (TMsNameSpace). The database
// answers the T-SQL dialect to the framework (statements end with a line break and GO, names in
// brackets, the module's word lists, the server generation's capabilities), holds the database's
// settings (compatibility level, user access, recovery, page verify, the option bits ...) read from
// its catalog row, and writes the CREATE, ALTER and DROP DATABASE scripts, the compatibility-level
// script and the extended-property calls that keep comments ("MS_Description").
//
// Server generations: 7.0 sets options through sp_dboption; 2000 and later through ALTER DATABASE
// ... SET; 2005 and later write PAGE_VERIFY instead of TORN_PAGE_DETECTION and have schemas of
// their own; levels 60 to 160 are known, and a level the program does not know writes no
// compatibility script rather than a wrong one.
//
// Quoting: names between brackets have "]" doubled, texts between quotes "'" doubled (MsQuoteName,
// MsQuoteString, MsUnicodeLiteral), so a database named a]b'c stays one name in every script.
//
//   TMsDatabaseSettings settings;             // a database's settings, as read from its row
//   QString script = MsDatabaseOptionsScript("sales", settings, 10);
//   // USE master GO, ALTER DATABASE [sales] SET ... WITH NO_WAIT GO, USE [sales] GO
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaRoutines.h"

#include <QDateTime>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TExtendedPropertiesContainer;
class TMsSQL2005AvailableDatabasePermissions;

// The settings of one database that its scripts write.
struct TMsDatabaseSettings {
  int UserAccess = 2;  // 0 SINGLE_USER, 1 RESTRICTED_USER, 2 MULTI_USER
  bool ReadOnly = false;
  bool Online = true;
  int CursorDefault = 1;  // 0 LOCAL, 1 GLOBAL
  int Recovery = 2;       // 0 BULK_LOGGED, 1 FULL, 2 SIMPLE
  int PageVerify = 0;     // 0 CHECKSUM, 1 TORN_PAGE_DETECTION, 2 NONE
  int Parameterization = 0;
  int BrokerOption = 0;  // 0 none, 1 ENABLE_BROKER, 2 DISABLE_BROKER, 3 NEW_BROKER, 4 ERROR_...
  int Termination = 2;   // 0 ROLLBACK AFTER n SECONDS, 1 ROLLBACK IMMEDIATE, 2 NO_WAIT
  int TerminationSeconds = 0;
  // One bit per database option (MsDatabaseOptions2008's order): AUTO_CLOSE, AUTO_CREATE_STATISTICS,
  // AUTO_SHRINK, AUTO_UPDATE_STATISTICS and TORN_PAGE_DETECTION by default.
  quint32 Options = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 14);
  // Index into MsCompatibilityLevels; -1 for a level the program does not know.
  int CompatibilityLevel = -1;
  QString Collation;
  bool Option(int bit) const { return (Options >> bit) & 1u; }
  void SetOption(int bit, bool on) { Options = on ? Options | (1u << bit) : Options & ~(1u << bit); }
};

// The options script of a database on a server of that major version: on 2000 and later "USE
// master", "ALTER DATABASE [db]\r\nSET\r\n  <item>,\r\n ...\r\nWITH <termination>" and "USE [db]";
// on 7.0 one sp_dboption call per option. Each statement ends with GO.
QString MsDatabaseOptionsScript(const QString& database, const TMsDatabaseSettings& settings,
                                int majorVersion);
// "ALTER DATABASE [db]\r\n  SET COMPATIBILITY_LEVEL = <level>" on 2008 and later, "EXEC
// sp_dbcmptlevel 'db', <level>" before, with GO; empty for a level the program does not know.
QString MsCompatibilityLevelScript(const QString& database, int levelIndex, int majorVersion);
// CREATE DATABASE [db] with the files' ON and LOG ON clauses (each only when it has files) and
// COLLATE, then the compatibility-level script when the level differs from the server's own, then
// the statements that add the other filegroups and their files, then the options script.
QString MsCreateDatabaseScript(const QString& database, const TMsDatabaseSettings& settings, int majorVersion,
                               const QStringList& dataFileSpecs = {}, const QStringList& logFileSpecs = {},
                               const QString& storageScript = {});
// "USE master", on 2000 and later the backup-history and maintenance-plan cleanups, "DROP DATABASE
// [db]", each with GO.
QString MsDropDatabaseScript(const QString& database, int majorVersion);
// "SET <option> ON|OFF" with GO (the 2000 option names).
QString MsSetOptionStatement(int bit, bool on);
// The name a server error message points at (an object, a procedure, a column, a variable, the
// place of a syntax error, a configuration option); empty when none.
QString MsErrorToken(const QString& message);
// The built-in data type names of a server version, in the order the type lists show them.
QStringList MsDataTypeNames(int majorVersion);

// Extended-property calls: add, update, drop of a property of the object named by up to three
// (type, name) level pairs; the value's quotes doubled, every text a Unicode literal; with GO.
enum class TMsExtendedPropertyKind { Add, Update, Drop };
using TMsPropertyLevels = std::vector<std::pair<QString, QString>>;
QString MsExtendedPropertyStatement(TMsExtendedPropertyKind kind, const QString& property,
                                    const QString& value, const TMsPropertyLevels& levels);
// The comment of an object as its extended property "MS_Description": for a new object an add call
// (nothing without a comment); for an existing one an update, or an add where the server holds none
// yet, or a drop of the one it holds when the comment was cleared (IF EXISTS over
// fn_listextendedproperty).
QString MsCommentStatement(const QString& comment, const TMsPropertyLevels& levels, bool isNew);
// One catalog privilege row as the framework's privilege number (1 Select, 2 Insert, 3 Update,
// 4 Delete, 12 Alter, 20 References, 23 Execute, 27 Impersonate, 28 Receive, 29 Send, 30 View
// definition, 31 Control, 32 Take ownership; 0 for none) and kind (0 granted, 1 granted with grant
// option, 2 denied; -1 for none). From 2005 the row's "type" and "state" codes ("SL", "G", "W",
// "D", "R"; CONTROL is no privilege of a login); before, its "action" and "protecttype" numbers.
struct TMsPrivilege {
  int Privilege = 0;
  int Kind = -1;
};
TMsPrivilege MsPrivilegeOf2005Row(const QString& type, const QString& state, bool login);
TMsPrivilege MsPrivilegeOf2000Row(int action, int protectType);
// "EXEC sp_rename\r\n  N'<qualified name>',\r\n  N'<new name>', N'<class word>'" with GO.
QString MsRenameStatement(const QString& qualifiedName, const QString& newName, const QString& classWord);
// Before 2005 "EXEC sp_changeobjectowner '<name>', '<owner>'"; from 2005 "ALTER AUTHORIZATION\r\n
// ON <class> :: <name>\r\n  TO [<owner>]"; with GO.
QString MsOwnerStatement(const QString& classWord, const QString& qualifiedName, const QString& owner,
                         int majorVersion);

class TMsDataBase : public TMetaDatabase {
 public:
  // (IExtendedPropertiesContainer is answered through GetExtendedProperties: the database's own
  // properties have no levels.)
  struct TClassMethods : TMetaDatabase::TClassMethods {
    // Schemas, alias types below 2005, users, roles.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsDataBase, TMetaDatabase)
 public:
  explicit TMsDataBase(TVGObject* parent = nullptr);
  ~TMsDataBase() override;

  // The settings its scripts write (read from the catalog row, changed by the property grid).
  TMsDatabaseSettings& Settings() { return FSettings; }
  const TMsDatabaseSettings& Settings() const { return FSettings; }
  const QDateTime& GetCreateDate() const { return FCreateDate; }
  bool GetFullTextEnabled() const { return FFullTextEnabled; }

  // The major version of the server (0 before the first connect).
  int GetMajorVersion();
  // SERVERPROPERTY('EngineEdition'), read when connecting to 2005 and later: 5 is an Azure SQL
  // database, 4 the Express edition; 0 before.
  int GetEngineEdition() const { return FEngineEdition; }
  void SetEngineEdition(int value) { FEngineEdition = value; }
  bool IsAzure();
  // The database's own connection, then the server's companion connection to "master" when there
  // is one: an idle session keeps (or drops) both alike.
  void SetKeepConnectionAlive(bool value) override;
  // Comments (extended properties) can be read and written: set when connecting.
  bool HasExtendedProperties() const { return FHasExtendedProperties; }
  void SetHasExtendedProperties(bool value) { FHasExtendedProperties = value; }
  bool SupportsStorageOptions();
  bool SupportsEncryptionObjects();
  bool SupportsFullText();
  bool SupportsPartitioning() { return SupportsFullText(); }
  bool SupportsServiceBroker();
  bool SupportsAssemblies() { return GetMajorVersion() >= 9; }
  bool SupportsDatabaseTriggers() { return GetMajorVersion() >= 9; }
  bool HasDatabaseDomains() { return GetMajorVersion() < 9; }
  bool SupportsTableTypes() { return GetMajorVersion() >= 10; }
  bool IsVersion2016() { return GetMajorVersion() >= 13; }
  // The files, the partition functions and schemes and the full-text catalogs, each list made
  // while the server's generation is unknown or has the kind (CreateStorageLists, again when
  // connected); null otherwise.
  TMetaObjectList* GetDataFiles() const { return FDataFiles.get(); }
  TMetaObjectList* GetPartitionFunctions() const { return FPartitionFunctions.get(); }
  TMetaObjectList* GetPartitionSchemes() const { return FPartitionSchemes.get(); }
  TMetaObjectList* GetFullTextCatalogs() const { return FFullTextCatalogs.get(); }
  void CreateStorageLists();
  // The database's own extended properties (no levels).
  TExtendedPropertiesContainer* GetExtendedProperties() const { return FExtendedProperties.get(); }
  // The permissions the server knows at database scope (2005 and later), which the permission
  // lists of the database's principals copy; made on first use, filled once while empty.
  TMsSQL2005AvailableDatabasePermissions* GetAvailableDatabasePermissions();
  // The collation is the database's (without regard to case) or "database_default".
  bool IsDefaultCollation(const QString& collation) const;
  bool SameCollation(const QString& a, const QString& b) const;
  // Profile option "Always quote identifiers".
  bool AlwaysQuoteIdentifiers = false;

  // Scripts of this database on its server's version.
  QString GetOptionsScript();
  QString GetCompatibilityLevelScript();
  QString GetDropDatabaseScript();

  // --- Dialect
  void GetStatementTerminator(QString& text) override { text = QStringLiteral("\r\nGO"); }
  void GetIdentStartChars(TCharSet& chars) override;
  void GetIdentChars(TCharSet& chars) override;
  // Always with "Always quote identifiers"; else the framework's test, and every word of the
  // module's lists (whatever class manager is current).
  bool NeedsQuoting(const QString& name) override;
  void GetDefaultNameSpaceName(QString& name) override { name = QStringLiteral("dbo"); }
  void GetReservedWordList(QString& text) override;
  void GetFunctionNameList(QString& text) override;
  void GetDataTypeWordList(QString& text) override;
  void GetDataTypeNames(TWideStrings* strings) override;
  QString GetErrorToken(const QString& message) const { return MsErrorToken(message); }
  bool HasNameSpaces() override { return true; }
  bool HasUsers() override { return true; }
  bool HasGroups() override { return true; }
  bool HasTableSpaces() override { return true; }
  bool SupportsCrossDatabaseQueries() override { return true; }
  bool LowerCaseTypeNames() override { return true; }
  bool CanCreateViewFromSQL() override { return true; }
  bool HasSeparateSchemas() override { return GetMajorVersion() >= 9; }
  bool SupportsSQLDump() override { return GetMajorVersion() >= 10; }
  bool AllowsComments(TMetaObject* object) override;
  quint8 GetGrantModes() override { return 15; }
  // MsCommentStatement of the object's comment at its levels.
  void BuildCommentStatement(TMetaObject* object, QString& text) override;
  // The (type, name) levels of an object's extended properties: none for the database, one for a
  // schema or an object directly in the database, two for an object of a schema, three for a part
  // of such an object (a column, a constraint, a table's trigger).
  TMsPropertyLevels GetExtendedPropertyLevels(TMetaObject* object);
  void BuildRenameStatement(TMetaObject* object, QString& text) override;
  void BuildOwnerStatement(TMetaObject* object, QString& text) override;
  // The list an object's owner is picked from: a database is owned by a login of the server, which
  // the module lists with its logins (null until then); every other object by a user of this
  // database.
  TMetaObjectList* GetObjectOwnedList(TMetaObject* object);

  // Objects of the class carry the server's object ids: schemas (2005 and later), tables, views,
  // routines, types, rules, defaults, checks, files and filegroups, principals, triggers, keys,
  // certificates, the Service Broker objects ... (by the module's class names, so each kind answers
  // as it lands).
  bool ClassHasOID(TVGObjectClass cls, bool exact) override;
  // The framework's classes, then the module's securable classes that are built (schemas first from
  // 2005; extended procedures only in master).
  void GetGrantableClasses(int kind, TVGClassList& classes) override;
  // A database grants to its roles and users.
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  // The grants on the object from its permission rows, one grant per grantee; a grantee the
  // database does not list raises (naming it), a permission the program has no number for is left
  // out. Column permissions are no permissions on the object.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  // What a user or role holds on the loaded objects of the database; rows naming an object not
  // loaded are left out.
  void FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) override;

  // --- Property grid: value lists (cleared, then the captions; empty entries skipped) and setters
  // (a different value records detail 6, the collation 112, the compatibility level 1).
  void GetCompatibilityLevelValues(QStringList& list);
  static void GetCursorDefaultValues(QStringList& list);
  static void GetRecoveryValues(QStringList& list);
  static void GetUserAccessValues(QStringList& list);
  static void GetBrokerOptionValues(QStringList& list);
  static void GetParameterizationValues(QStringList& list);
  static void GetPageVerifyValues(QStringList& list);
  void SetUserAccess(int value);
  void SetReadOnly(bool value);
  void SetCursorDefault(int value);
  void SetRecovery(int value);
  void SetPageVerify(int value);
  void SetBrokerOption(int value);
  void SetParameterization(int value);
  void SetOption(int bit, bool on);
  void SetCollation(const QString& value);
  void SetCompatibilityLevel(int levelIndex);

  // --- Object
  // The framework's lines, then one per extended property of the database and "Collation" when
  // one is known.
  void GetInfoText(QString& text) override;
  // "<name> (Single User\Read-Only)" and the like when the access is restricted or read-only.
  QString GetFullName(int mode, bool includeParents) override;
  QString GetQualifiedName() override { return GetName(); }
  bool IsSystem() override;
  // Never for master, model and tempdb (exact names).
  bool CanChangeOwner() override;
  bool UseTransaction() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text.clear(); }
  // CREATE DATABASE of the settings, its compatibility level and options.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool) override { text.clear(); }
  // Detail 112: "ALTER DATABASE [db]\r\nCOLLATE <collation>"; detail 6: the options script;
  // detail 1: the compatibility-level script; others the framework's.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // The drop script (GetDropDatabaseScript) on the database's host, then the framework's drop;
  // done once the script ran.
  void Drop(bool cascade, bool& done) override;
  // The framework's fields, then the settings of the catalog row (see the implementation).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void AfterConnect() override;
  // The framework's lists, then the module's lists that depend on the server (certificates and
  // keys ...).
  void CreateDatabaseLists() override;

 private:
  // Certificates, asymmetric and symmetric keys where the database has them.
  void SetupKeyLists();
  TOwned<TMetaObjectList> FCertificates;
  TOwned<TMetaObjectList> FAsymmetricKeys;
  TOwned<TMetaObjectList> FSymmetricKeys;
  TMsDatabaseSettings FSettings;
  QDateTime FCreateDate;
  bool FFullTextEnabled = false;
  bool FHasExtendedProperties = false;
  int FEngineEdition = 0;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
  TOwned<TMsSQL2005AvailableDatabasePermissions> FAvailableDatabasePermissions;
  TOwned<TMetaObjectList> FDataFiles;
  TOwned<TMetaObjectList> FPartitionFunctions;
  TOwned<TMetaObjectList> FPartitionSchemes;
  TOwned<TMetaObjectList> FFullTextCatalogs;
};

// The database object of the server's own connection to "master": its name stays "master", and it
// never joins the server's database list.
class TMsMasterDatabase : public TMsDataBase {
  VG_OBJECT(TMsMasterDatabase, TMsDataBase)
 public:
  using TMsDataBase::TMsDataBase;
  void HostOptionsChanged(TObject* sender) override;
  void RegisterInServer() override {}
  void UnregisterFromServer() override {}

 protected:
  // The companion connection of the server object: connecting it is no connect of one of the
  // server's databases (no server bookkeeping).
  bool DoConnect() override;
};

// The property bag of every MS SQL object: its creation and modification dates, from the first of
// the row's columns "create_date", "date_created" and of "modify_date", "date_modified" (a text the
// conversion cannot read leaves the date as it was).
class TMsObjectProperties : public TMetaObjectProperties {
  VG_OBJECT(TMsObjectProperties, TMetaObjectProperties)
 public:
  using TMetaObjectProperties::TMetaObjectProperties;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  const QDateTime& GetCreateDate() const { return FCreateDate; }
  const QDateTime& GetModifyDate() const { return FModifyDate; }

 private:
  QDateTime FCreateDate;
  QDateTime FModifyDate;
};

// A catalog date-time text ("2012-06-28 08:36:30.123", ISO with "T") as a date-time; invalid when
// it is none.
QDateTime MsDateTimeFromText(const QString& text);

// The object named "master" (any letter case).
bool IsMsMasterDatabase(const TMetaObject* object);
// master, msdb, model and tempdb (any letter case).
bool MsIsSystemDatabase(const QString& name);

// A schema of an MS SQL database. The lists it carries follow the server generation: views,
// procedures and rules always; functions from 2000 (always while not connected); alias types,
// aggregates and synonyms from 2005; sequences from 2012 (12.0 on Azure); extended procedures only
// in master.
class TMsNameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // Tables and views: the levels a refresh of the columns of a whole database walks.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsNameSpace, TMetaNameSpace)
 public:
  explicit TMsNameSpace(TVGObject* parent = nullptr);

  bool SupportsViews() override { return true; }
  bool SupportsProcedures() override { return true; }
  bool SupportsRules() override { return true; }
  bool SupportsFunctions() override;
  bool SupportsDomains() override { return Version() >= 9; }
  bool SupportsAggregates() override { return Version() >= 9; }
  bool SupportsSynonyms() override { return Version() >= 9; }
  bool SupportsSequences() override;
  bool SupportsGenerators() override { return SupportsSequences(); }
  bool SupportsUDFs() override;

  // Schemas can be created on 2005 and later.
  bool CanCreate(int serverVersion) override;
  // "CREATE SCHEMA [name]" with GO.
  void GetDefinition(QString& text) override;
  // "SCHEMA", with " ::" for a GRANT.
  void GetTypeKeyword(int purpose, QString& text) override;
  // Never for dbo, guest, sys and INFORMATION_SCHEMA.
  bool CanChangeOwner() override;
  bool CanRename() override;
  bool UsesOwnScriptGenerator() override;
  // From 2005 also sys and INFORMATION_SCHEMA (any case); the fixed database roles' schemas always.
  bool IsSystem() override;
  bool SupportsDependencies() override { return false; }

  // The fixed schemas (dbo, guest, sys, INFORMATION_SCHEMA).
  bool IsFixedSchema() const;

 private:
  int Version();
};
