#pragma once
// The abstract factory of the PostgreSQL server kind (TPgClassManager): the server environment
// selects it by the server-kind name "PostgreSQL", and from then on the framework obtains every
// PostgreSQL-specific class from it: the engine classes (uPgSQLConnection), the host and connect
// info (DBAPgSQLHost), the dictionary, statement parser and identifier manager (DBAPgDictionary),
// the process class (uPgSQLProcess), the catalog query manager (DBAPgSQLQueryManager), the server,
// database, schema and tablespace classes (PgServer, PgDatabase), the tables (PgTables), their
// checks and foreign keys (PgConstraints), the indexes (PgIndexes), the views with their rules
// and triggers (PgViews, PgRules, PgTriggers), the columns and their data types (PgFields,
// PgDataTypes), the data grids' statements
// (PgSQLDataContainerImp), the dialect's word lists, the help topics and the help location by
// server version. All answers are class-level; the manager holds no state. Object
// kinds whose PostgreSQL classes are not built yet answer the framework's base classes.

#include "DBACoreClassManager.h"
#include "XSLTBuilders.h"

class TPgClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("postgresql"); }
    // Without a server version: the builder of a current server (no operation rules).
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override {
      return CreatePgUpdatableViewXSLTBuilder(0);
    }
    // Servers before 9.3 get the rules that perform the operations on the table.
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder(int serverVersion) const {
      return CreatePgUpdatableViewXSLTBuilder(serverVersion);
    }
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override {
      return CreatePgDMLProcedureXSLTBuilder();
    }
    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TFormatterEngineClass GetFormatterEngineClass(TObject* context) const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    // The page of an object kind's help topic; nothing (the text unchanged) for other kinds.
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TDBACoreIdentManagerClass GetIdentManagerClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetTableSpaceClass() const override;
    TVGObjectClass GetTableClass() const override;
    TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass = {}) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    // TPgExtractImp.
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
    bool SupportsBulkInsert() const override { return true; }
    TExecuteBulkInsertCommandStrategyClass GetExecuteBulkInsertCommandStrategyClass() const override;
    // None through the HTTP tunnel.
    std::unique_ptr<TBulkRowInserter> CreateBulkRowInserter(TEngConnection* connection) const override;
    TDatabaseDumperClass GetDatabaseDumperClass() const override;
    // The PL/pgSQL debugger's factory (PgDebugger.h).
    TDebuggerFactoryClass GetDebuggerFactoryClass() const override;
    TVGObjectClass GetProcessClass() const override;
    // By owner: the column variants' types, the table column's type, else the plain type.
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    // By container: composite-type attributes, foreign-table, view and table columns.
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetFieldsClass() const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetMViewClass() const override;
    TVGObjectClass GetRuleClass() const override;
    TVGObjectClass GetFunctionClass() const override;
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetGeneratorsClass() const override;
    // Parameters list their input types as the routine's signature; modes add VARIADIC.
    TVGObjectClass GetParametersClass(TVGObjectClass ownerClass = {}) const override;
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;
    TVGObjectClass GetDomainClass() const override;
    // Types, operators and aggregates of a schema; languages and casts of a database.
    TVGObjectClass GetTypeClass() const override;
    TVGObjectClass GetOperatorClass() const override;
    TVGObjectClass GetAggregateClass() const override;
    TVGObjectClass GetLanguageClass() const override;
    TVGObjectClass GetCastClass() const override;
    // Roles (pg_roles; before 8.1 the users of pg_user) and their grants.
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const override;
    // The groups of pg_group (servers before 8.1 only have them).
    TVGObjectClass GetGroupClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGrantClass() const override;
    // The PostgreSQL trigger, for tables and views.
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TCustomObjectPropertiesClass GetTriggerTypeClass(TMetaObject* trigger) const override;
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlPostgreSQL"); }
    void GetSampleSQL(QString& text) const override;
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;
    void GetHelpFileName(int, QString& fileName) const override {
      fileName = QStringLiteral("PostgreSQL.chm");
    }
    // The on-line manual of the server's version (9.6 pages for 9.6 and later, "current" below 8.4).
    void GetHelpLocation(int version, QString& location) const override;
    bool ShowFieldDataTypeInDescription() const override { return true; }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("PostgreSQL"); }
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
    TEngDatasetMetadataClass GetDatasetMetadataClass() const override;
    TRefreshDependenciesStrategyClass GetRefreshDependenciesStrategyClass() const override;
    // A role's own settings class for a role, the setting class for any other owner.
    TVGObjectClass GetVariableClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetVariablesClass(TVGObjectClass ownerClass = {}) const override;
  };
  VG_CLASS_MANAGER(TPgClassManager, TDBACoreClassManager)
};

// The site of the server's on-line manual.
inline const QString sPgDocumentationSite = QStringLiteral("https://www.postgresql.org");
