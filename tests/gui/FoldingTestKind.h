/*
 * Lets code that asks the current class manager for a statement parser run without a real server
 * kind. The manager's method table names the classes to use: framework classes for connection,
 * monitor and data types, its own query manager, and TZStatementParser for splitting scripts. It
 * registers no database object classes. The guard creates the manager and makes it current, so it
 * has to exist before the code under test asks.
 */
#pragma once
// A server kind for the folding tests whose statement parser cuts scripts at ";" (the scanner's
// MySQL rules), made current while the guard lives.

#include "DBACoreClassManager.h"
#include "ZStatementParser.h"
#include "ZeosConnection.h"

class TFoldingKindQueryManager : public TDBACoreQueryManager {
  VG_QUERY_MANAGER(TFoldingKindQueryManager, TDBACoreQueryManager)
};

class TFoldingKindClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("folding"); }
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TZeosConnection>();
    }
    TEngSQLMonitorClass GetSQLMonitorClass() const override {
      return TEngSQLMonitorClass::Of<TEngSQLMonitor>();
    }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override {
      return TFoldingKindQueryManager::ClassRef();
    }
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass) const override {
      return TMetaDataType::ClassRef();
    }
    void GetDatabaseObjectClasses(TVGClassList&) const override {}
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("Folding"); }
    TDBAStatementParserClass GetDBAStatementParserClass() const override {
      return TDBAStatementParserClass::Of<TZStatementParser>();
    }
  };
  VG_CLASS_MANAGER(TFoldingKindClassManager, TDBACoreClassManager)
};

class TFoldingTestKind {
 public:
  TFoldingTestKind() : FManager(CreateClassManager(TFoldingKindClassManager::ClassRef())) {
    SetCurrentClassManager(FManager.get());
  }
  // Runs while FManager is still alive, so the current manager does not dangle. It sets null and
  // restores no earlier manager, so guards must not overlap.
  ~TFoldingTestKind() { SetCurrentClassManager(nullptr); }
  TFoldingTestKind(const TFoldingTestKind&) = delete;
  TFoldingTestKind& operator=(const TFoldingTestKind&) = delete;

 private:
  std::unique_ptr<TDBACoreClassManager> FManager;
};
