#pragma once
// A class manager of the DB2 classes built so far (the loader, the object properties, the
// constraints, the schema, table, view, column, index, key, trigger, check and routine classes, the data
// container), with the framework's answers for the rest, and a test fixture that makes it current while a
// test runs.

#include "DB2Connection.h"
#include "DB2DataTypes.h"
#include "DB2Database.h"
#include "DB2Host.h"
#include "DB2MetadataLoader.h"
#include "DB2Objects.h"
#include "DB2StandIn.h"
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
    TVGObjectClass GetSQLMetadataLoaderClass() const override { return TDB2SQLMetadataLoader::ClassRef(); }
    TCustomObjectPropertiesClass GetObjectPropertiesClass() const override {
      return TDB2ObjectProperties::ClassRef();
    }
    TCustomObjectPropertiesClass GetConstraintClass(TVGObjectClass) const override {
      return TDB2Constraint::ClassRef();
    }
    TVGObjectClass GetForeignKeyReferencesClass(TMetaObject*) const override {
      return TDB2ForeignKeyReferences::ClassRef();
    }
    TVGObjectClass GetNameSpaceClass() const override { return TDB2NameSpace::ClassRef(); }
    TVGObjectClass GetTableClass() const override { return TDB2Table::ClassRef(); }
    TVGObjectClass GetViewClass() const override { return TDB2View::ClassRef(); }
    TVGObjectClass GetFieldClass(TVGObjectClass) const override { return TDB2Field::ClassRef(); }
    TVGObjectClass GetIndexClass() const override { return TDB2Index::ClassRef(); }
    TVGObjectClass GetForeignKeyClass() const override { return TDB2ForeignKey::ClassRef(); }
    TVGObjectClass GetIndexPartClass() const override { return TDB2IndexPart::ClassRef(); }
    TVGObjectClass GetIndexPartsClass() const override { return TDB2IndexParts::ClassRef(); }
    TVGObjectClass GetForeignKeyPartClass() const override { return TDB2ForeignKeyPart::ClassRef(); }
    TVGObjectClass GetTriggerClass(TVGObjectClass) const override { return TDB2Trigger::ClassRef(); }
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject*) const override {
      return TDataContainerImpClass::Of<TDB2DataContainerImp>();
    }
    TVGObjectClass GetCheckClass(TVGObjectClass) const override { return TDB2Check::ClassRef(); }
    TVGObjectClass GetProcedureClass() const override { return TDB2SqlProcedure::ClassRef(); }
    TVGObjectClass GetFunctionClass() const override { return TDB2SqlFunction::ClassRef(); }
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

// A DB2 database connected to the stand-in while a test runs (none without the stand-in: the
// test asks DB2_REQUIRE_STANDIN_ENV first).
class DB2StandInDatabaseTest : public DB2ClassManagerTest {
 protected:
  void SetUp() override {
    DB2ClassManagerTest::SetUp();
    DB2StandInConfigDir();
    if (!HasDB2StandIn()) return;
    Owned.reset(static_cast<TMetaDatabase*>(TDB2Database::ClassRef()->Create(nullptr)));
    Db = static_cast<TDB2Database*>(Owned.get());
    THost* host = Db->GetHost();
    host->SetDatabaseName(QStringLiteral("DB2SAMPLE"));
    host->SetLogin(qEnvironmentVariable("DB2PCP_TEST_PG_USER"));
    host->SetPassword(qEnvironmentVariable("DB2PCP_TEST_PG_PASSWORD"));
    host->SetConnected(true);
    auto* connection = dynamic_cast<TDB2Connection*>(host->GetConnection());
    ASSERT_NE(connection, nullptr);
    connection->SetStatementFilter(DB2StandInFilter);
  }
  void TearDown() override {
    if (Db) Db->GetHost()->SetConnected(false);
    Owned.reset();
    DB2ClassManagerTest::TearDown();
  }

 public:
  void Exec(const QString& sql) { Db->GetHost()->GetConnection()->ExecSQL(sql); }

 protected:
  TOwned<TMetaDatabase> Owned;
  TDB2Database* Db = nullptr;
};

// A DB2 object of the class under the parent, named.
template <typename T>
TOwned<T> MakeDB2(TVGObject* parent, const QString& name) {
  TOwned<T> object(static_cast<T*>(T::ClassRef()->Create(parent)));
  object->SetObjectName(name);
  return object;
}

// A new item of the list, of the class asked, named; fails the test when the list makes another.
template <typename T>
T* AddNewDB2(TMetaObjectList* list, const QString& name) {
  auto* object = dynamic_cast<T*>(static_cast<TVGObject*>(list->AddNew()));
  EXPECT_NE(object, nullptr);
  if (object) object->SetObjectName(name);
  return object;
}
