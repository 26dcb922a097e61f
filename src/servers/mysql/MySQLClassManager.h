#pragma once
// The abstract factory of the MySQL server kind (TMySQLClassManager): the server environment
// selects it by the server-kind name "MySQL", and from then on the framework obtains every
// MySQL-specific class from it: the engine classes (uMySQLConnection), the host and connect info
// (DBAMySQLHost), the dictionary, statement parser, identifier manager and foreign-key checker
// (DBAMySQLDictionary), the formatter, the dialect's word lists, the help topics and the on-line
// manual by server version. MariaDB servers are MySQL servers here. All answers are class-level;
// the manager holds no state. Object kinds whose MySQL classes are not built yet answer the
// framework's base classes; the catalog queries (DBAMySQLQueryManager), the server, database and
// namespace (MyDatabase), data types (MyDataTypes), server-level objects (MyServerObjects),
// tables (MyTables), columns (MyFields), indexes and foreign keys (MyIndexes), checks and server
// processes (MyChecks), partitions (MyPartitions), views (MyViews), triggers (MyTriggers) and the data grids'
// statements (MyDisplayProperties) are the module's own.

#include "DBACoreClassManager.h"
#include "XSLTScriptBuilders.h"

class TMySQLClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("mysql"); }
    std::unique_ptr<TUpdatableViewXSLTBuilder> CreateUpdatableViewXSLTBuilder() const override {
      return CreateMySQLUpdatableViewXSLTBuilder();
    }
    std::unique_ptr<TDMLProcedureXSLTBuilder> CreateDMLProcedureXSLTBuilder() const override {
      return CreateMySQLDMLProcedureXSLTBuilder();
    }
    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TFormatterEngineClass GetFormatterEngineClass(TObject* context) const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    // The reference page of an object kind's help topic; nothing (the text unchanged) for others.
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TDBACoreIdentManagerClass GetIdentManagerClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    // TMyFieldDataType for the columns, TMyMetaDataType for the others.
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetTableClass() const override;
    TVGObjectClass GetTablesClass() const override;
    // TMyViewField for the columns of views, TMyField otherwise.
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetFieldsClass() const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexesClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeysClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass) const override;
    TVGObjectClass GetChecksClass() const override;
    TVGObjectClass GetProcessClass() const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetViewsClass() const override;
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetFunctionClass() const override;
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetUDFClass() const override;
    // Table triggers with their order relations.
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetTriggersClass() const override;
    TVGObjectClass GetGrantClass() const override;
    // The routine lists that load their routines' parameters.
    TVGObjectClass GetProceduresClass() const override;
    TVGObjectClass GetFunctionsClass() const override;
    // MariaDB sequences.
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetGeneratorsClass() const override;
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const override;
    // TMyUsers: its users are of the class for the server's version.
    TVGObjectClass GetUsersClass(TMetaObject* owner = nullptr) const override;
    // The server's offered privileges, an account's or role's server privileges.
    TVGObjectClass GetAvailablePermissionsClass() const override;
    TVGObjectClass GetPermissionsClass() const override;
    TVGObjectClass GetPermissionClass() const override;
    TVGObjectClass GetGroupClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGroupsClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetVariableClass(TVGObjectClass ownerClass) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    // TMyExtractImp.
    TExtractImpClass GetExtractImpClass(TEngConnection* connection, bool flag) const override;
    bool SupportsBulkInsert() const override { return true; }
    TExecuteBulkInsertCommandStrategyClass GetExecuteBulkInsertCommandStrategyClass() const override;
    // None through the HTTP tunnel.
    std::unique_ptr<TBulkRowInserter> CreateBulkRowInserter(TEngConnection* connection) const override;
    TDatabaseDumperClass GetDatabaseDumperClass() const override;
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlMySQL"); }
    void GetSampleSQL(QString& text) const override;
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;
    void GetHelpFileName(int, QString& fileName) const override { fileName = QStringLiteral("MySQL.chm"); }
    // The on-line reference manual of the server's version: 8.0, 5.7, 5.6, or 5.5 for older ones.
    void GetHelpLocation(int version, QString& location) const override;
    // The inherited answer, or mysql, information_schema, performance_schema or sys (any case).
    bool IsSystemDatabase(const QString& name) const override;
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("MySQL"); }
    bool IsProductNameFirstInTitle() const override { return true; }
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
    TForeignKeyCheckerClass GetForeignKeyCheckerClass() const override;
  };
  VG_CLASS_MANAGER(TMySQLClassManager, TDBACoreClassManager)
};

// The site of the server's on-line manual.
inline const QString sMySQLDocumentationSite = QStringLiteral("https://dev.mysql.com");
