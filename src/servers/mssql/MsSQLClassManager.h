#pragma once
// The abstract factory of the MS SQL Server kind (TMsClassManager): the engine classes
// (DBAMsSQLConnection.h), the connection options (uMsSQLConnectionOptions.h), the dialect
// plug-ins (MsSQLDialect.h: statement parser, identifier quotes, dictionary, captions, data
// container), the formatter over the T-SQL grammar, the database and schema classes
// (MsSQLDatabase.h) and the word lists (MsSQLKeywords.h). Object kinds whose MS SQL classes are
// still to come answer the framework's classes.
//
//   auto manager = CreateClassManager(TMsClassManager::ClassRef());
//   SetCurrentClassManager(manager.get());
//   TOwned<TMetaDatabase> database = manager->ClassMethods()->CreateDatabase();
//
// Threads: class operations without state, callable from any thread. Secrets: none.

#include "DBACoreClassManager.h"

class IMsAssemblyReflector;

class TMsClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("mssql"); }
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TFormatterEngineClass GetFormatterEngineClass(TObject* context) const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TDBACoreIdentManagerClass GetIdentManagerClass() const override;
    TServerCaptionBuilderClass GetServerCaptionBuilderClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    // TMsObjectProperties: creation and modification dates.
    TCustomObjectPropertiesClass GetObjectPropertiesClass() const override;
    // TMsQueryManager: the catalog queries (MsSQLQueryManager.h).
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    // TMsParameterDataType for parameters, TMsDataType for every other owner.
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetHostClass() const override;
    // TMsServer: the server-scope lists, the master connection and the server permissions.
    TVGObjectClass GetServerClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetFieldsClass() const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetIndexesClass() const override;
    // TMsTable and TMsView (MsSQLTables.h).
    TVGObjectClass GetTableClass() const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    // TMsCheck for tables; none for any other owner.
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass = {}) const override;
    // TMsRule, the schema's rule objects, in a list of their own (TMsRules): they are no table
    // rules of the framework.
    TVGObjectClass GetRuleClass() const override;
    TVGObjectClass GetRulesClass() const override;
    // The principals: under the server its logins (TMsLogin) and server roles (TMsServerRole),
    // under a database its users (TMsUser) and roles (TMsRole) (MsSQLLogins.h, MsSQLRoles.h,
    // MsSQLUsers.h).
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGroupClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetUsersClass(TMetaObject* owner = nullptr) const override;
    TVGObjectClass GetGroupsClass(TVGObjectClass ownerClass = {}) const override;
    // The database's filegroups are its tablespaces (MsSQLFiles.h).
    TVGObjectClass GetTableSpaceClass() const override;
    TVGObjectClass GetTableSpacesClass() const override;
    // The server's options (TMsVariable), processes (TMsProcess) and grants (TMsGrant)
    // (MsSQLServerOptions.h).
    TVGObjectClass GetVariableClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetProcessClass() const override;
    TVGObjectClass GetGrantClass() const override;
    // TMsFieldKeeper for columns, TMsDataTypeKeeper for data types, else the framework's.
    TVGObjectKeeperClass GetKeeperClass(TObject* object) const override;
    // The Transact-SQL templates of generated procedures and updatable views (XSLTScriptBuilders.h).
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override;
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override;
    // TMsExtractImp: Transact-SQL literals.
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
    // The T-SQL reference: "tsqlref.chm" before 2005; the older online library from 2005 to 2012
    // (9.x to 11.x); the current online documentation from 2014 (12.0). GetHelpTopic gives the
    // page of a topic code for the generation, or the generation's fallback (see MsSQLHelp.cpp).
    void GetHelpFileName(int version, QString& fileName) const override;
    void GetHelpLocation(int version, QString& location) const override;
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    TForeignKeyCheckerClass GetForeignKeyCheckerClass() const override;
    // TMsDatasetMetadata: money columns are currency.
    TEngDatasetMetadataClass GetDatasetMetadataClass() const override;
    // TMsRefreshDependenciesStrategy.
    TRefreshDependenciesStrategyClass GetRefreshDependenciesStrategyClass() const override;
    // TMsWithCheckConstraint for foreign keys and checks, TMsConstraint for every other owner.
    TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass ownerClass) const override;
    // The object classes the module has, in the factory's order: tables, views, rules, defaults,
    // schemas.
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlMSSQL2K"); }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("MS SQL Server"); }
    void GetServerShortName(QString& name) const override { name = QStringLiteral("MS SQL"); }
    void GetSampleSQL(QString& text) const override;
    // master, msdb, model and tempdb, in any letter case.
    bool IsSystemDatabase(const QString& name) const override;
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    // --- Routines (MsSQLRoutines.h): procedures, functions, extended procedures and their
    // parameters with the two-state direction (input, input and output).
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetFunctionClass() const override;
    TVGObjectClass GetFunctionsClass() const override;
    TVGObjectClass GetUDFClass() const override;
    TVGObjectClass GetUDFsClass() const override;
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetParametersClass(TVGObjectClass ownerClass = {}) const override;
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;
    // Triggers: TMsTrigger in TMsTriggers for tables and views (timing TMsTriggerType), the DDL
    // triggers TMsSystemTrigger in TMsSystemTriggers (MsSQLTriggers.h).
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetTriggersClass() const override;
    TCustomObjectPropertiesClass GetTriggerTypeClass(TMetaObject* trigger) const override;
    TVGObjectClass GetSystemTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetSystemTriggersClass(TVGObjectClass ownerClass = {}) const override;
    // The CLR assembly inspector (MsSQLAssemblyReflector.h): the null one, which never loads code
    // read from a server.
    virtual IMsAssemblyReflector* GetAssemblyReflector() const;
  };
  VG_CLASS_MANAGER(TMsClassManager, TDBACoreClassManager)
};
