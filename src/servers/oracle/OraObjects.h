#pragma once
// The Oracle classes of the metadata model: the server and database nodes, the schema with its
// lists, and one class per Oracle object kind, each derived from the framework base of its kind.
// The Oracle catalog query manager (DBAOracleQueryManager.h) picks a catalog query by these
// classes and resolves the context of a refresh into schema, table, index and so on by class
// membership, so the classes and their bases are a contract: a package routine is a function, a
// database trigger a system trigger, a public synonym or link a synonym or link, a cluster index an
// index, an object type attribute a column.
//
// The kinds carry what the catalog queries ask of them (the keyword of their compile errors, the
// owner); their catalog rows, DDL and properties grow on them with the Oracle object kinds.
//
//   auto* schema = static_cast<TOraNameSpace*>(database->GetNameSpaces()->FindObject("HR"));
//   schema->GetTables()->Refresh(rfList, TMetadataFilter());
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "MetaDatabase.h"
#include "MetaForeignKey.h"
#include "MetaServer.h"
#include "OraDisplayProperties.h"
#include "OraErrors.h"
#include "OraFields.h"
#include "OraIndexes.h"
#include "OraPartitions.h"
#include "OraRecompile.h"

#include <QString>
#include <QStringList>

class TOraHost;

// The objects whose compile errors the server keeps (ALL_ERRORS): code objects and triggers.
class IOraCompileErrors {
 public:
  virtual ~IOraCompileErrors() = default;
  // The errors of the last compilation (a TOraErrors child list); null while the object keeps none.
  virtual TMetaObjectList* GetCompileErrors() { return nullptr; }
};

// The 25 schemas of the server's own components, in the catalog queries' order.
extern const QStringList OracleSystemSchemas;

// ---------------------------------------------------------------------------------------------------
// Server and database

class TOraServer : public TMetaServer {
  VG_OBJECT(TOraServer, TMetaServer)
 public:
  using TMetaServer::TMetaServer;
  // Users and variables belong to the database.
  bool HasUsers() override { return false; }
  bool HasVariables() override { return false; }
};

class TOraDatabase : public TMetaDatabase {
 public:
  struct TClassMethods : TMetaDatabase::TClassMethods {
    bool ClassHasOwner() const override { return false; }
    // The inherited classes, then schemas, directories, roles, database triggers, database links,
    // public synonyms and public database links.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraDatabase, TMetaDatabase)
 public:
  // Makes the directories, roles, public synonyms and public database links lists; names of new
  // objects are upper-cased.
  explicit TOraDatabase(TVGObject* parent = nullptr);
  ~TOraDatabase() override;

  TMetaObjectList* GetDirectories() const { return FDatabaseLists[0].get(); }
  TMetaObjectList* GetRoles() const { return FDatabaseLists[1].get(); }
  TMetaObjectList* GetPublicSynonyms() const { return FDatabaseLists[2].get(); }
  TMetaObjectList* GetPublicDatabaseLinks() const { return FDatabaseLists[3].get(); }

  // The host when it is an Oracle host, else null.
  TOraHost* GetOraHost();
  // The host's facts; False without an Oracle host.
  bool HasDictionaryAccess();
  bool IsOracle9();
  bool IsOracle10();
  bool IsOracle11();
  bool IsExpressEdition();
  // Profiles from server version 9.
  bool HasUserProfiles() { return IsServerVersion(9, 0, 0, 0); }
  // The host's session user when known, else the base's user name.
  QString GetUserName() override;
  // Oracle names are upper-cased unless quoted.
  bool IsCaseSensitive() override { return true; }

  bool HasNameSpaces() override { return true; }
  bool HasSeparateSchemas() override { return false; }
  bool HasUsers() override { return true; }
  bool HasTableSpaces() override { return true; }
  bool HasProcesses() override { return true; }
  bool HasAvailablePermissions() override { return true; }
  bool SupportsDebugging() override { return IsOracle9(); }
  bool SupportsSQLDump() override { return true; }
  bool CanCreateViewFromSQL() override { return true; }
  bool CanDrop() override { return false; }
  bool UsesOwnScriptGenerator() override { return false; }
  // Tables and views read their data a page at a time (GetOraPageSelect).
  bool SupportsRowLimit() override { return true; }
  // The inherited lists, then the roles and the users.
  void GetGranteeLists(int kind, std::vector<TMetaObjectList*>& lists) override;
  // The inherited classes, then tables, views, sequences, procedures, functions, packages,
  // materialized views, directories, libraries and object types.
  void GetGrantableClasses(int kind, TVGClassList& classes) override;
  // The privileges on the object, one grant per grantee (users, then roles); rows of unknown
  // grantees and of privileges without a kind are left out; only "YES" is grantable.
  void FetchObjectGrants(TMetaObject* object, TMetaObjectList* list) override;
  // The privileges the user or role holds, one grant per object found in memory.
  void FetchGranteeGrants(TMetaObject* grantee, TMetaObjectList* list) override;
  // Revoke, grant and grant with grant option; no deny.
  quint8 GetGrantModes() override { return 0b0111; }
  // The built-in types, then the supplied object types.
  void GetDataTypeNames(TWideStrings* strings) override;
  // GetDataTypeNames, then SYS_REFCURSOR for the types of routine arguments (a data-type class
  // derived from TOraParameterDataType) from version 9. A type list that knows what it types
  // (a type tree of argument types) asks this; the framework's list knows no data-type class.
  void GetDataTypeNamesFor(TWideStrings* strings, TVGObjectClass dataTypeClass);
  // The inherited classes (domains), then the object types: the classes a data type may name
  // when types are looked up in memory (the type tree, a column's type object).
  void GetUserTypeClasses(TVGClassList& classes) override;
  // Objects belong to users.
  TMetaObjectList* GetObjectOwnedList() { return GetUsers(); }
  // "COMMENT ON <kind> <name>\r\n  IS '<comment>';" with the comment on one line (line breaks and
  // tabs become blanks) and its quotes doubled.
  void BuildCommentStatement(TMetaObject* object, QString& text) override;
  // The server's own DDL of the object (DBMS_METADATA.GET_DDL with kind, name and schema bound);
  // empty when the server answers no row.
  void GetServerDefinitionOf(TMetaObject* object, QString& text) override;
  // The inherited reading, then the database properties: DATABASE_PROPERTIES from version 9,
  // the session's NLS parameters before.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // One "name|description|value" line per property, in the server's order.
  const QStringList& GetDatabaseProperties() const { return FDatabaseProperties; }

  // The module's own answers, for the editors and wizards that ask them of an Oracle database:
  // Jobs are kept in their schema's list but not shown in the schema tree; every other object is.
  static bool ShowInSchemaTree(TMetaObject* object);
  static int GetMaxIdentifierLength() { return 30; }
  static QString GetDefaultIntegerType() { return QStringLiteral("INTEGER"); }
  static QString GetDefaultStringType() { return QStringLiteral("VARCHAR2"); }
  // The identifier an invalid-identifier error (ORA-00904: "NAME": invalid identifier) names, for
  // the editor to mark; empty for any other message.
  static QString GetErrorToken(const QString& message);

 private:
  QStringList FDatabaseProperties;
  TOwned<TMetaObjectList> FDatabaseLists[4];
};

// The built-in type names in the order the type lists show them.
extern const QStringList OracleBuiltInTypeNames;

// ---------------------------------------------------------------------------------------------------
// Object kinds

#define VG_ORA_CLASS(Name, Base) \
  class Name : public Base {     \
    VG_OBJECT(Name, Base)        \
   public:                       \
    using Base::Base;            \
  }

// A kind with a fixed type keyword ("PACKAGE BODY") and compile errors.
#define VG_ORA_CODE_CLASS(Name, Base, Keyword)                                           \
  class Name : public Base, public IOraCompileErrors {                                   \
    VG_OBJECT(Name, Base)                                                                \
   public:                                                                               \
    using Base::Base;                                                                    \
    void GetTypeKeyword(int, QString& text) override { text = QStringLiteral(Keyword); } \
  }

#define VG_ORA_LIST_CLASS(Name) VG_ORA_CLASS(Name, TMetaObjectList)

// A kind shown with its own display properties (OraDisplayProperties.h).
#define VG_ORA_SHOWN_CLASS(Name, Base, Display)                                                            \
  class Name : public Base {                                                                               \
   public:                                                                                                 \
    struct TClassMethods : Base::TClassMethods {                                                           \
      TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override { return Display::ClassRef(); } \
    };                                                                                                     \
    VG_OBJECT(Name, Base)                                                                                  \
   public:                                                                                                 \
    using Base::Base;                                                                                      \
  }
#define VG_ORA_SHOWN_LIST_CLASS(Name, Display) VG_ORA_SHOWN_CLASS(Name, TMetaObjectList, Display)

// Tables, views and their parts
// A table keeps its check constraints (a named NOT NULL check among them).
//
// The data page of a table or view reads one page at a time (GetOraPageSelect); the columns must be
// known, as they are once the object is loaded.
// The objects whose dependents the editors and the debugger recompile (IDependentObjectsHolder):
// tables, views, packages, procedures and functions; the code among them are code objects.
#define VG_ORA_DEPENDENTS(IsCode)                                                \
  void GetRecompileScript(bool debug, QString& text) override {                  \
    TOraDependentObjectsHolderImp(this, IsCode).GetRecompileScript(debug, text); \
  }

// Tables and views: OraTables.h and OraViews.h (included at the end of this header).
class TOraTable;
class TOraView;
// Materialized views: OraMaterializedViews.h (included at the end of this header).
class TOraMaterializedView;
// Rows offset + 1 .. offset + count of the container, cut on the server in the order of its primary
// key (a table without one in ROWID order; a view without one reads all its rows), with the
// container's columns and nothing else:
//   SELECT c FROM (SELECT c, ROWNUM AS PAGE_ROW FROM (SELECT c FROM t ORDER BY k)
//     WHERE ROWNUM <= offset + count) WHERE PAGE_ROW > offset
// ROWNUM numbers the rows of its own query level as they are read, before that level's ORDER BY
// and never past a row it rejects, so the order sits one level down and the rows before the page
// are dropped one level up, by the number kept. A LONG column cannot be read through a subquery,
// and unknown columns cannot be named: those containers read all their rows (GetSelectAllSQL).
void GetOraPageSelect(TMetaFieldContainer* container, int count, int offset, QString& text);
// A column of a cluster key (the table and view columns are in OraFields.h).
VG_ORA_SHOWN_CLASS(TOraClusterField, TOraField, TOraClusterFieldDisplayProperties);
// Indexes and their parts are in OraIndexes.h.
// A column of a foreign key: the referenced column is FK_FIELD_NAME.
class TOraForeignKeyPart : public TMetaForeignKeyPart {
  VG_OBJECT(TOraForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};
// A check constraint. The server keeps a column's NOT NULL as a check of its own ("C" IS NOT
// NULL, with a generated name): such a check is the column's, hidden and never written.
// The state Oracle keeps of a check, foreign key or key constraint. A setter records its change
// detail on the constraint's owner when the value differs: making it deferrable or not recreates
// it; the others change in place (MODIFY CONSTRAINT).
enum TOraConstraintDetail : int {
  mdOraDeferrable = 201,
  mdOraDeferred = 202,
  mdOraEnabled = 203,
  mdOraValidated = 204
};
class TOraConstraint : public TCommonConstraint {
  VG_OBJECT(TOraConstraint, TCommonConstraint)
 public:
  using TCommonConstraint::TCommonConstraint;
  bool GetEnabled() const { return FEnabled; }
  bool GetDeferrable() const { return FDeferrable; }
  bool GetDeferred() const { return FDeferred; }
  bool GetValidated() const { return FValidated; }
  bool GetUserNamed() const { return FUserNamed; }
  void SetEnabled(bool value) { Set(FEnabled, value, mdOraEnabled); }
  void SetDeferrable(bool value) { Set(FDeferrable, value, mdOraDeferrable); }
  void SetDeferred(bool value) { Set(FDeferred, value, mdOraDeferred); }
  void SetValidated(bool value) { Set(FValidated, value, mdOraValidated); }
  // CNSTR_STATUS "ENABLED" and CNSTR_GENERATED "USER NAME"; with the full-reading bit (1) also
  // CNSTR_DEFERRABLE "DEFERRABLE", CNSTR_DEFERRED "DEFERRED" and CNSTR_VALIDATED "VALIDATED".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // "DEFERRABLE INITIALLY DEFERRED" when both hold, "DISABLE", "NOVALIDATE", as they apply.
  QString GetStateWords() const;
  // "ALTER <owner's owner> ...\r\n  MODIFY CONSTRAINT <name> <word>" with its terminator for a
  // change of detail 202 to 204; empty for any other detail.
  QString GetModifyScript(int detail);
  // GetModifyScript; the owner's changes of that detail are then covered.
  QString TakeModifyScript(int detail);
  // "ALTER <owner's owner> ...\r\n  RENAME CONSTRAINT <old> TO <new>" with its terminator.
  QString GetRenameScript();

 private:
  template <typename T>
  void Set(T& slot, const T& value, int detail) {
    if (slot == value) return;
    if (TMetaObject* owner = GetOwnerObject()) owner->PropertyChanged(detail);
    slot = value;
  }
  QString AlterPrefix();

  bool FEnabled = true;
  bool FDeferrable = false;
  bool FDeferred = false;
  bool FValidated = true;
  bool FUserNamed = true;
};

class TOraCheck : public TMetaCheck {
  VG_OBJECT(TOraCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  TOraConstraint* GetOraConstraint();
  // The state words after the condition.
  void GetCheckOptionsClause(QString& text) override;
  bool IsEnabled() override;
  void SetEnabled(bool value) override;
  bool SupportsEnabling() override { return true; }
  // The image of a disabled constraint while disabled.
  int GetImageIndex() override { return IsEnabled() ? TMetaCheck::GetImageIndex() : 117; }
  // "ALTER TABLE <table> ENABLE|DISABLE CONSTRAINT <name>" with its terminator.
  void GetEnableScript(bool enable, QString& text) override;
  // MODIFY CONSTRAINT for the state changed in place.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetRenameScript(QString& text) override;
  bool NeedsRecreate() override { return TMetaCheck::NeedsRecreate() || HasChangeDetail(mdOraDeferrable); }
  bool RecreateOnRename() override { return false; }
  // The inherited reading, then the condition (CNSTR_SEARCH_CONDITION) and whether the user named
  // it (CNSTR_GENERATED "USER NAME").
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A generated NOT NULL check of a NOT NULL column of the owner.
  bool IsColumnNotNull();
  bool IsVisible() override { return TMetaCheck::IsVisible() && !IsColumnNotNull(); }
  void GetDefinition(QString& text) override;
  void GetInlineDefinition(QString& text) override;
};
// A foreign key: ON DELETE only (NO ACTION, the default, written as nothing; no ON UPDATE), its
// state after the rules, changed like a check's.
class TOraForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    bool SupportsRule(int kind, int) const override { return kind == rkDelete; }
  };
  VG_OBJECT(TOraForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
  TOraConstraint* GetOraConstraint();
  // The inherited reading; the referenced table CNSTR_R_OWNER.CNSTR_R_TABLE_NAME and, with the
  // full-reading bit, the delete rule CNSTR_DELETE_RULE. A name the server made (empty or SYS_...)
  // names no constraint in the statements.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetRulesClause(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetRenameScript(QString& text) override;
  bool NeedsRecreate() override {
    return TMetaForeignKey::NeedsRecreate() || HasChangeDetail(mdOraDeferrable);
  }
  bool RecreateOnRename() override { return false; }
};
// The table and view triggers are in OraTriggers.h.

// Code objects
// The procedures, functions, package routines and their arguments are in OraRoutines.h.
// Packages, object types, their bodies, collection types and Java sources keep their source as
// lines on the server: they are the source containers of OraSource.h.
// The methods and attributes of object types are in OraTypes.h.
// Libraries are in OraLibraries.h (included at the end).
// The database and schema triggers are in OraSystemTriggers.h.

// Other schema objects
// Sequences are in OraSequences.h (included at the end).
class TOraGenerator;
// The synonyms, private and public, are in OraSynonyms.h.
// Database links and directories are in OraLinks.h, queues and queue tables in OraQueues.h,
// clusters and their indexes in OraClusters.h (included at the end).
VG_ORA_SHOWN_CLASS(TOraRole, TMetaObject, TOraRoleDisplayProperties);
// Jobs are in OraJobs.h (included at the end).
class TOraJob;

// Partitions are in OraPartitions.h.

// The schema's own lists
VG_ORA_SHOWN_LIST_CLASS(TOraDatabaseLinks, TOraDatabaseLinksDisplayProperties);
VG_ORA_LIST_CLASS(TOraPackages);
VG_ORA_LIST_CLASS(TOraPackageBodies);
VG_ORA_SHOWN_LIST_CLASS(TOraObjTypes, TOraObjTypesDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraObjTypeBodies, TOraObjTypeBodiesDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraCollections, TOraCollectionsDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraJavaSources, TOraJavaSourcesDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraJobs, TOraJobsDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraQueues, TOraQueuesDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraClusters, TOraClustersDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraLibraries, TOraLibrariesDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraDatabaseTriggers, TOraDatabaseTriggersDisplayProperties);
VG_ORA_SHOWN_LIST_CLASS(TOraDirectories, TOraDirectoriesDisplayProperties);
VG_ORA_LIST_CLASS(TOraRoles);
VG_ORA_SHOWN_LIST_CLASS(TOraPublicDatabaseLinks, TOraPublicDatabaseLinksDisplayProperties);

#undef VG_ORA_CLASS
#undef VG_ORA_CODE_CLASS
#undef VG_ORA_LIST_CLASS
#undef VG_ORA_SHOWN_CLASS
#undef VG_ORA_SHOWN_LIST_CLASS

// ---------------------------------------------------------------------------------------------------
// Schema

// A schema is a user's set of objects. It keeps the framework's lists of tables, views,
// materialized views, procedures, functions, sequences, synonyms and schema triggers, then its own
// lists in this order: database links, packages, package bodies, object types, object type bodies,
// collection types, Java sources, jobs, queues, queue tables, clusters, libraries; the database
// triggers stand right after the schema triggers (last when there is no schema-trigger list).
class TOraNameSpace : public TMetaNameSpace {
 public:
  struct TClassMethods : TMetaNameSpace::TClassMethods {
    // GRANT, COMMENT ON and DROP address the owning user.
    bool ClassHasOwner() const override { return false; }
    // TOraTable, TOraView, TOraMaterializedView, TOraProcedure, TOraFunction, TOraGenerator,
    // TOraSynonym, TOraDatabaseLink, TOraPackage, TOraPackageBody, TOraObjType, TOraObjTypeBody,
    // TOraJavaSource, TOraLibrary, TOraJob, TOraQueue, TOraQueueTable, TOraCluster,
    // TOraSchemaTrigger, TOraDatabaseTrigger, TOraCollection.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraNameSpace, TMetaNameSpace)
 public:
  explicit TOraNameSpace(TVGObject* parent = nullptr);
  ~TOraNameSpace() override;

  bool SupportsViews() override { return true; }
  bool SupportsMViews() override { return true; }
  bool SupportsProcedures() override { return true; }
  bool SupportsFunctions() override { return true; }
  bool SupportsGenerators() override { return true; }
  bool SupportsSynonyms() override { return true; }
  bool SupportsSystemTriggers() override { return true; }

  // The base lists, then the schema's own in their order.
  void CreateChildLists() override;

  TMetaObjectList* GetDatabaseLinks() const { return FLists[0].get(); }
  TMetaObjectList* GetPackages() const { return FLists[1].get(); }
  TMetaObjectList* GetPackageBodies() const { return FLists[2].get(); }
  TMetaObjectList* GetObjTypes() const { return FLists[3].get(); }
  TMetaObjectList* GetObjTypeBodies() const { return FLists[4].get(); }
  TMetaObjectList* GetCollections() const { return FLists[5].get(); }
  TMetaObjectList* GetJavaSources() const { return FLists[6].get(); }
  TMetaObjectList* GetJobs() const { return FLists[7].get(); }
  TMetaObjectList* GetQueues() const { return FLists[8].get(); }
  TMetaObjectList* GetQueueTables() const { return FLists[9].get(); }
  TMetaObjectList* GetClusters() const { return FLists[10].get(); }
  TMetaObjectList* GetLibraries() const { return FLists[11].get(); }
  TMetaObjectList* GetDatabaseTriggers() const { return FLists[12].get(); }

  // Only while the schema is new.
  bool CanRename() override { return IsNew(); }
  // A schema has no DDL of its own.
  void GetDefinition(QString& text) override { text.clear(); }
  bool ConserveDefinition() override { return false; }
  // The name is one of the system users' (OracleSystemSchemas).
  bool IsSystem() override;
  // "USER" for every purpose.
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("USER"); }
  bool CanCreate(int) override { return false; }
  bool SupportsAlter() override { return false; }

 private:
  static constexpr int kOwnListCount = 13;
  TOwned<TMetaObjectList> FLists[kOwnListCount];
};

// The table and view classes build on the kinds above.
#include "OraTables.h"
#include "OraViews.h"
// The triggers need the schema objects above (compile errors); the system triggers come with them.
#include "OraTriggers.h"
// The routines need the compile errors and the recompilation of dependents above.
#include "OraRoutines.h"
// Libraries build on the schema objects above.
#include "OraLibraries.h"
// Materialized views, sequences, jobs, links, directories, queues and clusters build on the kinds
// and lists above.
#include "OraClusters.h"
#include "OraJobs.h"
#include "OraLinks.h"
#include "OraMaterializedViews.h"
#include "OraQueues.h"
#include "OraSequences.h"
