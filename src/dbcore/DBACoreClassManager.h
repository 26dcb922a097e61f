#pragma once
// The abstract factory of one server kind. Every server module derives its own class manager and
// answers the class-level operations below; the framework never names a server-specific class
// but asks the current class manager (GetClassManager) for it.
//
// The class-level operations answer for the server kind on the class reference, without an
// instance: start-up and the environment switch look server kinds up before any instance exists.
// They live in the manager's TClassMethods; a server module declares
//   struct TClassMethods : TDBACoreClassManager::TClassMethods { ...overrides... };
//   VG_CLASS_MANAGER(TMyClassManager, TDBACoreClassManager)
// in its class body, and an instance reaches them through ClassMethods(). An instance, made
// through its class reference (CreateClassManager), keeps what a server environment needs while
// it is active: the connection factory, the dictionary, the metadata loader, the debugger factory,
// the word lists of the dialect, the enabled and disabled object classes, the code snippets and
// the two save events.

#include "DBAConnectInfo.h"
#include "DBACoreDictionary.h"
#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "DBACoreIdentManager.h"
#include "DBACoreQueryManager.h"
#include "DBASQLFormatter.h"
#include "DBAScriptProcessor.h"
#include "DBAStatementParser.h"
#include "DataContainerImp.h"
#include "DebuggerFactory.h"
#include "ExtractImp.h"
#include "VGClassManager.h"
#include "uConnectionOptions.h"
#include "uCustomFormatterEngine.h"
#include "uBulkRowInserter.h"
#include "uExecuteBulkInsertCommandStrategy.h"
#include "uForeignKeyChecker.h"
#include "uStatementParser.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDBACoreClassManager;
class TConnectionFactory;
class TDatabaseAliasBuilder;
class TServerCaptionBuilder;
class TCodeSnippetGroup;
class TVGVersion;

// Classes of the framework that server kinds specialise and the class manager names. Each class
// reference creates its class with the arguments shown.
class TMetaParser;
class TBulkInsertAbility;
class TInsertingStrategy;
class TCommonDataExtractor;
class TCustomDatabaseDumper;
class TRefreshDependenciesStrategy;
class TEngDatasetMetadata;
class TUpdatableViewXSLTBuilder;
class TDMLProcedureXSLTBuilder;

using TMetaParserClass = TMetaClass<TMetaParser>;
// Created with the database and the table name.
using TInsertingStrategyClass = TMetaClass<TInsertingStrategy, TMetaDatabase*, const QString&>;
using TDatabaseDumperClass = TMetaClass<TCustomDatabaseDumper>;
// Created with the database.
using TRefreshDependenciesStrategyClass = TMetaClass<TRefreshDependenciesStrategy, TMetaDatabase*>;
using TEngDatasetMetadataClass = TMetaClass<TEngDatasetMetadata, TMetaDatabase*>;
using TConnectInfoClass = TMetaClass<TConnectInfo, TConnectInfoDefaultsClass>;
using TDatabaseAliasBuilderClass = TMetaClass<TDatabaseAliasBuilder, TConnectionOptions*>;
using TServerCaptionBuilderClass = TMetaClass<TServerCaptionBuilder, TConnectionOptions*>;

// The character data types: a data type whose name is one of these is a character type.
extern const QStringList CharacterTypeNames;

// ---------------------------------------------------------------------------------------------------
// Class-level operations

class TDBACoreClassManagerMeta {
 public:
  using TInstance = TDBACoreClassManager;
  virtual ~TDBACoreClassManagerMeta() = default;
  virtual const TClass* Info() const = 0;
  // The virtual constructor (see CreateClassManager).
  virtual TDBACoreClassManager* Create() const = 0;

  // The short identifier of the server kind, for instance "db2".
  virtual void GetServerKindId(QString& id) const = 0;

  // Infrastructure classes
  virtual TVGObjectClass GetSQLMetadataLoaderClass() const;
  virtual TVGObjectClass GetHostClass() const;
  virtual TEngConnectionClass GetConnectionClass() const = 0;
  virtual TMetaParserClass GetMetaParserClass() const;
  virtual TEngSQLMonitorClass GetSQLMonitorClass() const = 0;
  virtual TFormatterEngineClass GetFormatterEngineClass(TObject* context) const;
  virtual TDBAScriptProcessorClass GetScriptProcessorClass() const;
  virtual TDBAStatementParserClass GetDBAStatementParserClass() const;
  virtual void GetHelpTopic(int topicIndex, int version, QString& topic) const;
  virtual TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass ownerClass) const;
  virtual TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const;
  virtual TCustomObjectPropertiesClass GetTriggerTypeClass(TMetaObject* trigger) const;
  virtual TCustomObjectPropertiesClass GetObjectPropertiesClass() const;
  virtual TDBACoreDictionaryClass GetDictionaryClass() const;
  virtual TConnectInfoClass GetConnectInfoClass() const;
  virtual TDBACoreIdentManagerClass GetIdentManagerClass() const;
  virtual TVGObjectClass GetOwnObjectListClass(TMetaObject* user) const;
  virtual TVGObjectClass GetForeignKeyReferencesClass(TMetaObject* table) const;
  virtual TDatabaseAliasBuilderClass GetDatabaseAliasBuilderClass() const;
  virtual TServerCaptionBuilderClass GetServerCaptionBuilderClass() const;
  // None: the server kind has no database dumper.
  virtual TDatabaseDumperClass GetDatabaseDumperClass() const { return {}; }
  virtual TEngDatasetMetadataClass GetDatasetMetadataClass() const;
  virtual bool IsFormatterEngineAvailable() const { return true; }
  virtual TConnectionOptionsClass GetConnectionOptionsClass() const;
  // None: the server kind has no debugger.
  virtual TDebuggerFactoryClass GetDebuggerFactoryClass() const { return {}; }
  virtual TDBACoreQueryManagerClass GetQueryManagerClass() const = 0;

  // Metadata object classes; each answers the framework base of its kind (TMetaTable for
  // GetTableClass). Where a server kind chooses by the owner, the owner's class is passed.
  virtual TVGObjectClass GetServerClass() const;
  virtual TVGObjectClass GetDatabaseClass() const;
  virtual TVGObjectClass GetNameSpaceClass() const;
  virtual TVGObjectClass GetLanguageClass() const;
  virtual TVGObjectClass GetCastClass() const;
  virtual TVGObjectClass GetUserProfileClass() const;
  virtual TVGObjectClass GetMetaQueryClass() const;
  virtual TVGObjectClass GetTableClass() const;
  virtual TVGObjectClass GetFieldClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetIndexClass() const;
  virtual TVGObjectClass GetIndexPartClass() const;
  virtual TVGObjectClass GetIncludedIndexColumnClass() const;
  virtual TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetRuleClass() const;
  virtual TVGObjectClass GetForeignKeyClass() const;
  virtual TVGObjectClass GetForeignKeyPartClass() const;
  virtual TVGObjectClass GetCheckClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetViewClass() const;
  virtual TVGObjectClass GetMViewClass() const;
  virtual TVGObjectClass GetDomainClass() const;
  virtual TVGObjectClass GetProcedureClass() const;
  virtual TVGObjectClass GetFunctionClass() const;
  virtual TVGObjectClass GetUDFClass() const;
  virtual TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetGeneratorClass() const;
  virtual TVGObjectClass GetSequenceClass() const;
  virtual TVGObjectClass GetAggregateClass() const;
  virtual TVGObjectClass GetOperatorClass() const;
  virtual TVGObjectClass GetTypeClass() const;
  virtual TVGObjectClass GetSynonymClass() const;
  virtual TVGObjectClass GetExceptionClass() const;
  virtual TVGObjectClass GetSystemTriggerClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetGroupClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetTableSpaceClass() const;
  virtual TVGObjectClass GetVariableClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetProcessClass() const;

  // List classes; each answers the framework base of its list (TMetaTables for GetTablesClass).
  virtual TVGObjectClass GetServersClass() const;
  virtual TVGObjectClass GetDatabasesClass() const;
  virtual TVGObjectClass GetMetaQueriesClass() const;
  virtual TVGObjectClass GetNameSpacesClass() const;
  virtual TVGObjectClass GetLanguagesClass() const;
  virtual TVGObjectClass GetCastsClass() const;
  virtual TVGObjectClass GetUserProfilesClass() const;
  virtual TVGObjectClass GetTablesClass() const;
  virtual TVGObjectClass GetViewsClass() const;
  virtual TVGObjectClass GetMViewsClass() const;
  virtual TVGObjectClass GetDomainsClass() const;
  virtual TVGObjectClass GetProceduresClass() const;
  virtual TVGObjectClass GetFunctionsClass() const;
  virtual TVGObjectClass GetUDFsClass() const;
  virtual TVGObjectClass GetGeneratorsClass() const;
  virtual TVGObjectClass GetSequencesClass() const;
  virtual TVGObjectClass GetAggregatesClass() const;
  virtual TVGObjectClass GetOperatorsClass() const;
  virtual TVGObjectClass GetTypesClass() const;
  virtual TVGObjectClass GetSynonymsClass() const;
  virtual TVGObjectClass GetExceptionsClass() const;
  virtual TVGObjectClass GetSystemTriggersClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetFieldsClass() const;
  virtual TVGObjectClass GetIndexesClass() const;
  virtual TVGObjectClass GetTriggersClass() const;
  virtual TVGObjectClass GetRulesClass() const;
  virtual TVGObjectClass GetForeignKeysClass() const;
  virtual TVGObjectClass GetChecksClass() const;
  virtual TVGObjectClass GetParametersClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetIndexPartsClass() const;
  virtual TVGObjectClass GetIncludedIndexColumnsClass() const;
  virtual TVGObjectClass GetForeignKeyPartsClass() const;
  // The grant class (TMetaGrant), kept among the list classes.
  virtual TVGObjectClass GetGrantClass() const;
  virtual TVGObjectClass GetUsersClass(TMetaObject* owner = nullptr) const;
  virtual TVGObjectClass GetGroupsClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetTableSpacesClass() const;
  virtual TVGObjectClass GetVariablesClass(TVGObjectClass ownerClass = {}) const;
  virtual TVGObjectClass GetProcessesClass() const;
  virtual TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const = 0;

  // List creators: CreateObjectList with the matching list and item classes, for the owner.
  TOwned<TMetaObjectList> CreateMetaQueries(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateNameSpaces(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateLanguages(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateCasts(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateUserProfiles(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateTables(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateViews(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateMViews(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateDomains(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateProcedures(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateFunctions(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateUDFs(TMetaObject* owner) const;
  // The owner's class goes to both getters.
  TOwned<TMetaObjectList> CreateParameters(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateGenerators(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateSequences(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateAggregates(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateOperators(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateTypes(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateSynonyms(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateExceptions(TMetaObject* owner) const;
  // The owner's class goes to both getters.
  TOwned<TMetaObjectList> CreateSystemTriggers(TMetaObject* owner) const;
  // The owner goes to GetUsersClass, nothing to GetUserClass.
  TOwned<TMetaObjectList> CreateUsers(TMetaObject* owner) const;
  // The owner's class goes to both getters.
  TOwned<TMetaObjectList> CreateGroups(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateTableSpaces(TMetaObject* owner) const;
  // The owner's class goes to both getters.
  TOwned<TMetaObjectList> CreateVariables(TMetaObject* owner) const;

  // Privileges, data and texts
  virtual TVGObjectClass GetAvailablePermissionsClass() const;
  virtual TVGObjectClass GetPermissionInfoClass() const;
  virtual TVGObjectClass GetPermissionsClass() const;
  virtual TVGObjectClass GetPermissionClass() const;
  virtual TInsertingStrategyClass GetInsertingStrategyClass() const;
  virtual TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const;
  virtual bool SupportsBulkInsert() const { return false; }
  virtual TExecuteBulkInsertCommandStrategyClass GetExecuteBulkInsertCommandStrategyClass() const;
  // The row-by-row bulk loader on the connection (see uBulkRowInserter.h); none when the server
  // kind has no bulk loader or the connection cannot reach it (an HTTP tunnel).
  virtual std::unique_ptr<TBulkRowInserter> CreateBulkRowInserter(TEngConnection*) const { return nullptr; }
  // The name of the SQL highlighter dialect: "sqlStandard".
  virtual void GetSQLDialectName(QString& name) const;
  virtual void GetSampleSQL(QString& text) const { text.clear(); }
  // Every CR, LF and tab becomes a blank; then runs of blanks shrink to one.
  virtual void NormalizeSQLText(const QString& text, QString& result) const;
  virtual TRefreshDependenciesStrategyClass GetRefreshDependenciesStrategyClass() const;
  // The object classes of the server kind.
  virtual void GetDatabaseObjectClasses(TVGClassList& classes) const = 0;
  virtual void GetExtraSampleSQL(QString& text) const { text.clear(); }
  // Empty: no help file.
  virtual void GetHelpFileName(int version, QString& fileName) const;
  // The program folder followed by GetHelpFileName(version).
  virtual void GetHelpLocation(int version, QString& location) const;

  // Flags and names
  virtual bool CanFormatSQL() const { return true; }
  virtual bool CanListDatabases() const { return true; }
  virtual bool CanListDatabasesFor(TObject* /*a*/, TObject* /*b*/) const { return CanListDatabases(); }
  virtual bool IsFileDatabase() const { return false; }
  virtual bool CanCreateDatabase(TObject* /*x*/) const { return true; }
  virtual bool CanDropDatabase() const { return CanCreateDatabase(nullptr); }
  virtual bool IsConnectionNeededForDatabaseList() const { return true; }
  // The name equals GetDefaultDatabase exactly.
  virtual bool IsSystemDatabase(const QString& name) const;
  virtual bool IsGenericServerKind() const { return false; }
  // An empty text; the flag is UsesDatabaseAlias.
  virtual void GetDefaultDatabaseInfo(TConnectionOptions* options, QString& text, bool& flag) const;
  virtual bool CanHaveComment(TVGObjectClass /*objectClass*/) const { return true; }
  virtual bool ShowFieldDataTypeInDescription() const { return false; }
  virtual bool SpareFlagA() const { return false; }
  virtual bool SpareFlagB() const { return false; }
  virtual bool DefaultIncludeOwnershipSQL() const { return true; }
  virtual bool DefaultIncludeCommentSQL() const { return true; }
  virtual bool DefaultIncludePermissionsSQL() const { return true; }
  virtual bool SupportsSchemas() const { return true; }
  virtual bool SpareFlagC() const { return false; }
  virtual void GetServerDisplayName(QString& name) const = 0;
  // GetServerDisplayName.
  virtual void GetServerShortName(QString& name) const { GetServerDisplayName(name); }
  virtual bool IsProductNameFirstInTitle() const { return false; }

  // Last group
  // Asserts HasDatabaseDumper, then an initialized instance of GetDatabaseDumperClass.
  virtual std::unique_ptr<TCustomDatabaseDumper> CreateDatabaseDumper() const;
  // The keeper class of the object (see the implementation for the order of the tests).
  virtual TVGObjectKeeperClass GetKeeperClass(TObject* object) const;
  // Comma-separated lists of the dialect's words; empty here.
  virtual void GetReservedWords(QString& text) const { text.clear(); }
  virtual void GetDataTypeNames(QString& text) const { text.clear(); }
  virtual void GetFunctionNames(QString& text) const { text.clear(); }
  virtual TStatementParserClass GetStatementParserClass(TEngConnection* connection) const;
  // Every server kind supplies its builders; here they raise EOperationNotImplemented.
  virtual std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const;
  virtual std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const;
  virtual TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const;
  virtual bool SpareFlagE() const { return false; }
  virtual TForeignKeyCheckerClass GetForeignKeyCheckerClass() const;
  virtual bool SpareFlagD() const { return true; }

  // Creators over the class getters. The caller owns what they return.
  TOwned<THost> CreateHost(TMetaDatabase* database) const;
  TOwned<TCustomObjectProperties> CreateObjectProperties(TMetaObject* object) const;
  std::unique_ptr<TDBACoreDictionary> CreateDictionary() const;
  TOwned<TMetaObjectList> CreateOwnObjectList(TMetaObject* user) const;
  TOwned<TMetaObjectList> CreateServers() const;
  TOwned<TMetaObjectList> CreateDatabases(TMetaObject* server) const;
  // A list of the list class for the owner, with the item class set.
  TOwned<TMetaObjectList> CreateObjectList(TVGObjectClass listClass, TVGObjectClass itemClass,
                                           TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateFields(TMetaObject* container) const;
  TOwned<TMetaObjectList> CreateIndexParts(TMetaObject* index) const;
  TOwned<TMetaObjectList> CreateRules(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateForeignKeys(TMetaObject* table) const;
  TOwned<TMetaObjectList> CreateChecks(TMetaObject* owner) const;
  TOwned<TMetaObjectList> CreateForeignKeyParts(TMetaObject* foreignKey) const;
  TOwned<TMetaObjectList> CreateForeignKeyReferences(TMetaObject* table) const;
  TOwned<TCustomObjectProperties> CreateConstraint(TMetaObject* owner) const;
  TOwned<TCustomObjectProperties> CreateDataType(TMetaObject* owner) const;
  TOwned<TCustomObjectProperties> CreateDataType(TVGObjectClass ownerClass) const;
  TOwned<TMetaDatabase> CreateDatabase() const;
  TOwned<TCustomObjectProperties> CreateParamScope(TMetaObject* parameter) const;
  TOwned<TCustomObjectProperties> CreateTriggerType(TMetaObject* trigger) const;
  std::unique_ptr<TDBACoreIdentManager> CreateIdentManager() const;
  TFormatterEnginePtr CreateFormatterEngine(TObject* context) const;
  TOwned<TSQLMetadataLoader> CreateMetadataLoader() const;
  std::unique_ptr<TDBAScriptProcessor> CreateScriptProcessor(bool showServerOutput) const;
  std::unique_ptr<TDBAStatementParser> CreateStatementParser(TEngConnection* connection) const;
  std::unique_ptr<TDBACoreQueryManager> CreateQueryManager() const;
  // Created with the connection's server version.
  std::unique_ptr<TExtractImp> CreateExtractImp(TEngConnection* connection) const;
  std::unique_ptr<TCommonDataExtractor> CreateDataExtractor(TMetaDatabase* database) const;
  std::unique_ptr<TEngDatasetMetadata> CreateDatasetMetadata(TMetaDatabase* database) const;
  TDBASQLFormatterClass GetSQLFormatterClass() const;
  std::unique_ptr<TDBASQLFormatter> CreateSQLFormatter(TObject* context) const;

  // A TConnectionFactory from GetConnectionOptionsClass, GetConnectionClass, the batch, dataset
  // and query classes of the connection class, and GetSQLMonitorClass.
  std::unique_ptr<TConnectionFactory> CreateConnectionFactory() const;

  // Forwarders to the connection options class.
  QString GetDefaultDatabase() const;
  int GetDefaultPort() const;
  bool SupportsSSHTunnel() const;
  bool SupportsHTTPTunnel() const;
  bool HasPort() const;
  bool HasHost() const;
  bool HasDefaultClientEncoding() const;
  bool SupportsExplicitTransactions() const;
  void GetClientEncodings(QStringList& list) const;
  QString GetDatabaseFileFilter() const;
  QString GetDatabaseFileExtension() const;
  bool UsesDatabaseAlias() const;
  bool SupportsWindowsAuth() const;

  // Tests
  bool HasDebugger() const { return bool(GetDebuggerFactoryClass()); }
  bool HasDatabaseDumper() const { return bool(GetDatabaseDumperClass()); }
  // The help file of the newest version (asked with version 2147483647) is named.
  bool HasHelpFile() const;

  void GetCommitStatement(QString& text) const { text = QStringLiteral("COMMIT"); }
  void GetRollbackStatement(QString& text) const { text = QStringLiteral("ROLLBACK"); }

  // Null when the name is empty or the object has no database; otherwise the class of that name
  // (case ignored) among GetDatabaseObjectClasses.
  TVGObjectClass FindObjectClass(const QString& name, TMetaObject* object) const;

  // Build with a builder of the server kind's class, which is freed afterwards.
  void BuildDatabaseAlias(TConnectionOptions* options, QString& text, const QString& templ = QString()) const;
  void BuildServerCaption(TConnectionOptions* options, bool showLogin, bool showPort, QString& text) const;

  // Opens the help location at the topic with the registered help viewer; nothing without a help
  // file or a viewer.
  void ShowHelpTopic(int topicIndex, int version) const;
};

using TDBACoreClassManagerClass = TVGClassRef<TDBACoreClassManagerMeta>;

// Inside the body of every TDBACoreClassManager descendant.
#define VG_CLASS_MANAGER(Name, Base) VG_MANAGER_CLASS(Name, Base, TDBACoreClassManagerClass)

// ---------------------------------------------------------------------------------------------------
// The class manager instance

class TDBACoreClassManager : public TCommonClassManager {
  VG_CLASS(TDBACoreClassManager, TCommonClassManager)
 public:
  using TClassMethods = TDBACoreClassManagerMeta;
  // (object, var continue): setting continue to False cancels the save.
  using TBeforeSaveObjectEvent = std::function<void(TMetaObject* object, bool& doContinue)>;
  using TAfterSaveObjectEvent = std::function<void(TMetaObject* object)>;

  // Made through the class reference (CreateClassManager), which passes itself: the connection
  // factory, the object-properties class TCustomObjectProperties, the debugger factory when the
  // kind has a debugger, the metadata loader, the dictionary, empty class lists, and the word
  // lists of GetReservedWords (case kept), GetFunctionNames (lower-cased) and GetDataTypeNames
  // (case kept).
  explicit TDBACoreClassManager(TDBACoreClassManagerClass cls);
  ~TDBACoreClassManager() override;

  TDBACoreClassManagerClass GetManagerClass() const { return FClass; }
  const TDBACoreClassManagerMeta* ClassMethods() const { return FClass.Get(); }

  void GetServerKindId(QString& id) override { ClassMethods()->GetServerKindId(id); }
  // The server list of the global server manager.
  TVGObjectList* GetRootObjects() override;

  TConnectionFactory* GetConnectionFactory() const { return FConnectionFactory.get(); }
  TDBACoreDictionary* GetDictionary() const { return FDictionary.get(); }
  TSQLMetadataLoader* GetMetadataLoader() const { return FMetadataLoader.get(); }
  TDebuggerFactory* GetDebuggerFactory() const { return FDebuggerFactory.get(); }
  TCustomObjectPropertiesClass GetObjectPropertiesClassRef() const { return FObjectPropertiesClass; }
  void SetObjectPropertiesClass(TCustomObjectPropertiesClass cls) { FObjectPropertiesClass = cls; }
  TVGClassList* GetEnabledClasses() const { return FEnabledClasses.get(); }
  TVGClassList* GetDisabledClasses() const { return FDisabledClasses.get(); }
  const QStringList& GetReservedWordList() const { return FReservedWords; }
  const QStringList& GetFunctionNameList() const { return FFunctionNames; }
  const QStringList& GetDataTypeNameList() const { return FDataTypeNames; }

  // Through the connection factory; the caller owns the results.
  std::unique_ptr<TConnectionOptions> CreateConnectionOptions() const;
  TOwned<TEngConnection> CreateEngineConnection() const;
  TOwned<TEngQuery> CreateEngineQuery(TEngConnection* connection) const;
  TOwned<TEngBatch> CreateEngineBatch(TEngConnection* connection) const;
  TOwned<TEngDataset> CreateEngineDataset(TEngConnection* connection) const;

  // An instance of ObjectPropertiesClass for the object (TCustomObjectProperties when unset).
  TOwned<TCustomObjectProperties> CreateCustomObjectProperties(TMetaObject* object) const;
  // A bulk-insert ability with GetExecuteBulkInsertCommandStrategyClass and the dictionary's
  // data-loader term and option hint.
  std::unique_ptr<TBulkInsertAbility> CreateBulkInsertAbility(bool supported) const;

  // Lookups in the sorted word lists; case is ignored.
  bool IsReservedWord(const QString& word) const;
  bool IsFunctionName(const QString& word) const;
  bool IsReservedWordOrDataType(const QString& word) const;

  // False when the enabled list is not empty and lacks the class, or when the disabled list holds
  // the class or an ancestor of it; True otherwise.
  bool IsObjectClassEnabled(TVGObjectClass cls) const;

  // Reads "snippets.xml" of the program folder once into a kept group (errors leave what was read)
  // and assigns the kept group to the given one.
  void LoadCodeSnippets(TCodeSnippetGroup* group);
  // Where LoadCodeSnippets reads from: "snippets.xml" in the program folder.
  virtual QString GetCodeSnippetsFileName() const;

  TBeforeSaveObjectEvent OnBeforeSaveObject;
  TAfterSaveObjectEvent OnAfterSaveObject;
  // Fire the events when assigned; metadata objects call them around saving.
  void DoBeforeSaveObject(TMetaObject* object, bool& doContinue);
  void DoAfterSaveObject(TMetaObject* object);

 private:
  TDBACoreClassManagerClass FClass;
  std::unique_ptr<TConnectionFactory> FConnectionFactory;
  TCustomObjectPropertiesClass FObjectPropertiesClass;
  std::unique_ptr<TDebuggerFactory> FDebuggerFactory;
  TOwned<TSQLMetadataLoader> FMetadataLoader;
  std::unique_ptr<TDBACoreDictionary> FDictionary;
  std::unique_ptr<TVGClassList> FEnabledClasses;
  std::unique_ptr<TVGClassList> FDisabledClasses;
  QStringList FReservedWords;
  QStringList FFunctionNames;
  QStringList FDataTypeNames;
  std::unique_ptr<TCodeSnippetGroup> FCodeSnippets;
};

// A new class manager of the class; the caller owns it.
std::unique_ptr<TDBACoreClassManager> CreateClassManager(TDBACoreClassManagerClass cls);

// The current class manager (the one of the active server environment); null when none is set.
// A current manager of another kind than TDBACoreClassManager raises EInvalidCast.
TDBACoreClassManager* GetClassManager();

// Cuts the text at commas, trims each item, lower-cases it when asked, adds it, and sorts the
// list ignoring case.
void SplitCommaList(const QString& text, QStringList& list, bool lowerCase);

// Shows a help file (location) at a topic. The GUI registers the desktop's viewer; the console
// program has none.
using THelpViewer = std::function<void(const QString& location, const QString& topic)>;
void SetHelpViewer(const THelpViewer& viewer);

// Formats the text in place with the SQL formatter of the current class manager for the context
// (a connection or a metadata object); answers whether it formatted.
bool FormatSQLText(QString& text, TObject* context);
