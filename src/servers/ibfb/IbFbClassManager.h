#pragma once
// The abstract factory of the InterBase/Firebird server kind (TIbFbClassManager): the server
// environment selects it by the display name "Firebird", and from then on the framework obtains
// every Firebird class from it: the connection options, engine connection and SQL monitor
// (uIbFbConnectionOptions, IbFbZEngine), the host, connect info and caption builders
// (DBAIbFbSQLHost), the catalog query manager (IbFbQueryManager), the database, server and schema
// (IbFbDatabase), the tables, columns and views (IbFbTables), the indexes, keys and checks
// (IbFbConstraints), the data types and their keepers (IbFbDataTypes), the script classes (IbFbSQL)
// and the vocabulary of the dialect (the keyword list of IbFbKeywords, the type and function names,
// the help topics and the sample script). TIbFbDictionary captions the Firebird-specific property
// columns. Object kinds whose Firebird classes are not built yet answer the framework's base
// classes.
//
// Usage:
//   auto manager = CreateClassManager(TIbFbClassManager::ClassRef());
//   SetCurrentClassManager(manager.get());
//   TOwned<TMetaDatabase> database = manager->ClassMethods()->CreateDatabase();
//
// Every answer is class-level; neither class holds state. Threads: any. Secrets: none.

#include "DBACoreClassManager.h"
#include "XSLTScriptBuilders.h"

class TIbFbClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("firebird"); }
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override {
      return CreateFirebirdUpdatableViewXSLTBuilder();
    }
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override {
      return CreateFirebirdDMLProcedureXSLTBuilder();
    }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("Firebird"); }
    // The name under which the formatter and the query builder know the dialect.
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("Interbase6"); }
    void GetHelpFileName(int, QString& fileName) const override { fileName = QStringLiteral("Firebird.chm"); }
    // The page of an object kind's help topic; other kinds leave the text as it is.
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    void GetReservedWords(QString& text) const override;
    void GetSampleSQL(QString& text) const override;

    // Infrastructure
    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TDBAScriptProcessorClass GetScriptProcessorClass() const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass ownerClass) const override;
    // Input or output: a Firebird routine has no input-output parameters.
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;
    TCustomObjectPropertiesClass GetTriggerTypeClass(TMetaObject* trigger) const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TDatabaseAliasBuilderClass GetDatabaseAliasBuilderClass() const override;
    TServerCaptionBuilderClass GetServerCaptionBuilderClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    // TIbFbExtractImp.
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;

    // Objects
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetTableClass() const override;
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetDomainClass() const override;
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetUDFClass() const override;
    // By the owner's class: an external function's parameter, a procedure's parameter, else the
    // framework's parameter.
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetExceptionClass() const override;
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetGroupClass(TVGObjectClass ownerClass) const override;
    // TIbFbUsers (read through the services manager), TIbFbRoles, TIbFbGrant.
    TVGObjectClass GetUsersClass(TMetaObject* owner) const override;
    TVGObjectClass GetGroupsClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetGrantClass() const override;
    TVGObjectClass GetProcessClass() const override;
    TVGObjectClass GetProcessesClass() const override;
    // TIbFbRefreshDependenciesStrategy.
    TRefreshDependenciesStrategyClass GetRefreshDependenciesStrategyClass() const override;
    // The server has none of these kinds.
    TVGObjectClass GetLanguageClass() const override { return {}; }
    TVGObjectClass GetRuleClass() const override { return {}; }
    TVGObjectClass GetFunctionClass() const override { return {}; }
    TVGObjectClass GetAggregateClass() const override { return {}; }
    TVGObjectClass GetOperatorClass() const override { return {}; }
    TVGObjectClass GetTypeClass() const override { return {}; }
    TVGObjectClass GetTableSpaceClass() const override { return {}; }

    // Lists
    TVGObjectClass GetFieldsClass() const override;
    TVGObjectClass GetIndexesClass() const override;
    TVGObjectClass GetForeignKeysClass() const override;
    TVGObjectClass GetIndexPartsClass() const override;
    TVGObjectClass GetTriggersClass() const override;

    // By the owner's class: the column, domain, procedure-parameter or external-function-parameter
    // type, else the plain Firebird type.
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    // The keepers of the Firebird data types, chosen by the object's exact class; else the
    // framework's choice.
    TVGObjectKeeperClass GetKeeperClass(TObject* object) const override;
    // Tables, views, procedures, domains, generators, external functions, exceptions, users and
    // roles.
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;

    // A database is a file; the server cannot list its databases; ownership statements are off by
    // default (objects have no owner that can change).
    bool IsFileDatabase() const override { return true; }
    bool CanListDatabases() const override { return false; }
    bool DefaultIncludeOwnershipSQL() const override { return false; }
  };
  VG_CLASS_MANAGER(TIbFbClassManager, TDBACoreClassManager)
};

// The captions of the Firebird-specific property columns.
class TIbFbDictionary : public TDBACoreDictionary {
  VG_CLASS(TIbFbDictionary, TDBACoreDictionary)
 public:
  // The localized caption of a property (its name compared without regard to case); any other
  // name comes back as it is.
  void GetPropertyCaption(const QString& propertyName, QString& caption) const override;
};
