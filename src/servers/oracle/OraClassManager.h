#pragma once
// The abstract factory of the Oracle server kind (TOracleClassManager): the engine classes
// (OraConnection.h), the host and connect info (OraHost.h), the catalog query manager
// (DBAOracleQueryManager.h), the server, database and schema and the object kinds built so far
// (OraObjects.h); the kinds whose Oracle classes are not built yet answer the framework's classes.
//
//   auto manager = CreateClassManager(TOracleClassManager::ClassRef());
//   SetCurrentClassManager(manager.get());
//   TOwned<TMetaDatabase> database = manager->ClassMethods()->CreateDatabase();
//
// Contract: every answer is class-level; the manager holds no state of its own.
//
// Threads: class operations without state, callable from any thread. Secrets: none.

#include "DBACoreClassManager.h"

class TOracleClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("oracle"); }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("Oracle"); }

    TVGObjectClass GetHostClass() const override;
    TEngConnectionClass GetConnectionClass() const override;
    TEngSQLMonitorClass GetSQLMonitorClass() const override;
    TConnectionOptionsClass GetConnectionOptionsClass() const override;
    TConnectInfoClass GetConnectInfoClass() const override;
    TDBACoreQueryManagerClass GetQueryManagerClass() const override;
    // The PL/SQL debugger's factory (TOraDebuggerFactory).
    TDebuggerFactoryClass GetDebuggerFactoryClass() const override;
    // By the owner: a column's, a routine's or argument's, else the plain Oracle type; an owner
    // is required.
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    // The status bag of every Oracle object (TOraObjectProperties).
    TCustomObjectPropertiesClass GetObjectPropertiesClass() const override;
    // The Oracle constraint state (TOraConstraint) for checks, foreign keys and key indexes.
    TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass ownerClass) const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
    // Oracle SQL: the formatter over the Oracle grammar, and script statements cut at ";" and "/"
    // lines and classified by the Oracle classification grammar.
    TFormatterEngineClass GetFormatterEngineClass(TObject* context) const override;
    TDBAStatementParserClass GetDBAStatementParserClass() const override;
    // Adds the schema class.
    void GetDatabaseObjectClasses(TVGClassList& classes) const override;

    TVGObjectClass GetServerClass() const override;
    TVGObjectClass GetDatabaseClass() const override;
    TVGObjectClass GetNameSpaceClass() const override;
    TVGObjectClass GetTableClass() const override;
    TVGObjectClass GetViewClass() const override;
    TVGObjectClass GetMViewClass() const override;
    // A view's and a cluster's columns have their own classes.
    TVGObjectClass GetFieldClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetIndexClass() const override;
    TVGObjectClass GetIndexPartClass() const override;
    TVGObjectClass GetForeignKeyClass() const override;
    TVGObjectClass GetForeignKeyPartClass() const override;
    TVGObjectClass GetCheckClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetTriggerClass(TVGObjectClass ownerClass = {}) const override;
    // A view trigger's timing is INSTEAD OF alone; a table trigger's any; a database or schema
    // trigger's BEFORE or AFTER.
    TCustomObjectPropertiesClass GetTriggerTypeClass(TMetaObject* trigger) const override;
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetFunctionClass() const override;
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    // By the routine's exact class (a class derived from a method takes the plain list).
    TVGObjectClass GetParametersClass(TVGObjectClass ownerClass = {}) const override;
    // The direction of an Oracle argument writes IN OUT (TOraParamScope).
    TCustomObjectPropertiesClass GetParamScopeClass(TVGObjectClass parameterClass) const override;
    // The export utility exp (TOracleDatabaseDumper).
    TDatabaseDumperClass GetDatabaseDumperClass() const override;
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetSynonymClass() const override;
    TVGObjectClass GetUserClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetUsersClass(TMetaObject* owner = nullptr) const override;
    TVGObjectClass GetUserProfileClass() const override;
    // A schema's or the database's trigger; the framework's for any other owner.
    TVGObjectClass GetSystemTriggerClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetSystemTriggersClass(TVGObjectClass ownerClass = {}) const override;

    // The page of the Oracle SQL reference for a help-topic kind; the contents page for a kind
    // without one.
    void GetHelpTopic(int topicIndex, int version, QString& topic) const override;
    void GetHelpFileName(int, QString& fileName) const override { fileName = QStringLiteral("Oracle.chm"); }
    void GetSQLDialectName(QString& name) const override { name = QStringLiteral("sqlOracle"); }
    void GetSampleSQL(QString& text) const override;
    // Comma-separated, in their kept order (OraWordLists.cpp).
    void GetReservedWords(QString& text) const override;
    void GetDataTypeNames(QString& text) const override;
    void GetFunctionNames(QString& text) const override;
    // ";" and a "/" line end statements.
    TStatementParserClass GetStatementParserClass(TEngConnection* connection) const override;
    // Databases are connect aliases: they are listed without a connection.
    bool IsConnectionNeededForDatabaseList() const override { return false; }
    // The Oracle keepers (a column's, a table's, the PARALLEL setting's), else the framework's choice.
    TVGObjectKeeperClass GetKeeperClass(TObject* object) const override;
    // Tables, columns, views, queues and queue tables.
    bool CanHaveComment(TVGObjectClass objectClass) const override;
  };
  VG_CLASS_MANAGER(TOracleClassManager, TDBACoreClassManager)
};
