#pragma once
// A class manager of the DB2 classes built so far, with the framework's answers for the rest, and
// a test fixture that makes it current while a test runs.

#include "DB2Connection.h"
#include "DB2DataTypes.h"
#include "DB2Database.h"
#include "DB2Host.h"
#include "DBACoreClassManager.h"
#include "DBADB2QueryManager.h"

#include <gtest/gtest.h>

class TDB2TestClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("db2"); }
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TDB2Connection>();
    }
    TEngSQLMonitorClass GetSQLMonitorClass() const override {
      return TEngSQLMonitorClass::Of<TDB2SQLMonitor>();
    }
    TConnectionOptionsClass GetConnectionOptionsClass() const override {
      return &TDB2ConnectionOptions::staticMetaObject;
    }
    TVGObjectClass GetHostClass() const override { return TDB2Host::ClassRef(); }
    TVGObjectClass GetDatabaseClass() const override { return TDB2Database::ClassRef(); }
    TVGObjectClass GetServerClass() const override { return TDB2Server::ClassRef(); }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override { return TDB2QueryManager::ClassRef(); }
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass) const override {
      return TDB2DataType::ClassRef();
    }
    void GetDatabaseObjectClasses(TVGClassList&) const override {}
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("DB2"); }
  };
  VG_CLASS_MANAGER(TDB2TestClassManager, TDBACoreClassManager)
};

// The DB2 test class manager is current during each test.
class DB2ClassManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override { SetCurrentClassManager(nullptr); }
  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TDB2TestClassManager::ClassRef());
};

// A DB2 object of the class under the parent, named.
template <typename T>
TOwned<T> MakeDB2(TVGObject* parent, const QString& name) {
  TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
  object->SetObjectName(name);
  return object;
}
