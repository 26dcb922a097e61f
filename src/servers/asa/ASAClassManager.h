#pragma once
// The abstract factory of the SQL Anywhere server kind (TASAClassManager, kind "SQL Anywhere",
// id "sql_anywhere"). The comparison's server environment makes it current when a project's
// source is a SQL Anywhere database; from then on the framework obtains every SQL Anywhere class
// from it: the engine (ASAConnection.h), the host and database (ASADatabase.h), the data
// container and DML generator (ASAExtractImp.h), the statement parser and the dictionary, the
// dialect's word lists, help topics and sample script, the object classes (tables and their
// parts, views, sequences, domains, options, routines, users, groups, grants and authorities) and
// the LOAD TABLE bulk insert. The module's own kinds (events and schedules, login mappings,
// remote servers, external logins and proxy tables, publications, messages) are not asked of the
// manager: the database's lists name their classes. A kind with no SQL Anywhere class answers the
// framework's class.
//
//   auto manager = CreateClassManager(TASAClassManager::ClassRef());
//   SetCurrentClassManager(manager.get());
//   TOwned<TMetaDatabase> database = manager->ClassMethods()->CreateDatabase();
//
// Threads: class operations without state, callable from any thread. Secrets: none.

#include "DBACoreClassManager.h"
#include "DBACoreDictionary.h"

class TASAClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("sql_anywhere"); }

    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    // The topic of the help-topic kind; "Reference=Manual" for kinds without one.
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    TCustomObjectPropertiesClass GetObjectPropertiesClass() const override;
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetNameSpacesClass() const override;
    TVGObjectClass GetTableClass() const override;
    // TASAField for the columns of tables and views.
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetMViewClass() const override;
    TVGObjectClass GetTableSpaceClass() const override;
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetIndexClass() const override;
    TCustomObjectPropertiesClass GetTriggerTypeClass(TMetaObject* trigger) const override;
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetGeneratorsClass() const override;
    TVGObjectClass GetDomainClass() const override;
    TVGObjectClass GetVariableClass(TVGObjectClass ownerClass = {}) const override;
    // Routines: TASAProcedure, TASAFunction, TASAParameter in TASAParameters, TASAParamScope.
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetFunctionClass() const override;
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetParametersClass(TVGObjectClass ownerClass = {}) const override;
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;
    // LOAD TABLE ... USING CLIENT FILE (ASABulkInsert.h).
    bool SupportsBulkInsert() const override { return true; }
    TExecuteBulkInsertCommandStrategyClass GetExecuteBulkInsertCommandStrategyClass() const override;
    // Users (a user is a group when it holds the GROUP authority), grants and authorities.
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGroupClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGrantClass() const override;
    TVGObjectClass GetAvailablePermissionsClass() const override;
    TVGObjectClass GetPermissionsClass() const override;
    TVGObjectClass GetPermissionClass() const override;
    TRefreshDependenciesStrategyClass GetRefreshDependenciesStrategyClass() const override;
    TForeignKeyCheckerClass GetForeignKeyCheckerClass() const override;
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
    // The schemas, tables, views, materialized views, dbspaces, sequences, domains and messages.
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;

    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlSybase"); }
    void GetSampleSQL(QString& text) const override;
    bool CanListDatabases() const override { return true; }
    bool IsFileDatabase() const override { return true; }
    bool DefaultIncludeOwnershipSQL() const override { return false; }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("ASA"); }
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
  };
  VG_CLASS_MANAGER(TASAClassManager, TDBACoreClassManager)
};

// The SQL Anywhere terms: the LOAD TABLE loader and integrated login.
class TASADictionary : public TDBACoreDictionary {
  VG_CLASS(TASADictionary, TDBACoreDictionary)
 public:
  void GetDataLoaderDescription(QString& text) const override;
  void GetDataLoaderTerm(QString& text) const override;
  void GetOSAuthenticationTerm(QString& text) const override;
};
