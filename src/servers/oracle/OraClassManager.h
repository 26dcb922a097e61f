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
    // By the owner: a column's, a routine's or argument's, else the plain Oracle type; an owner
    // is required.
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass ownerClass) const override;
    TDBACoreDictionaryClass GetDictionaryClass() const override;
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject* object) const override;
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
    TVGObjectClass GetProcedureClass() const override;
    TVGObjectClass GetFunctionClass() const override;
    TVGObjectClass GetParameterClass(TVGObjectClass ownerClass = {}) const override;
    TVGObjectClass GetGeneratorClass() const override;
    TVGObjectClass GetSynonymClass() const override;
    // Schema triggers.
    TVGObjectClass GetSystemTriggerClass(TVGObjectClass ownerClass = {}) const override;
  };
  VG_CLASS_MANAGER(TOracleClassManager, TDBACoreClassManager)
};
