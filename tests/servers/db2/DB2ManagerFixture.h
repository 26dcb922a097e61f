#pragma once
// TDB2ClassManager as the current class manager while a test runs, and a DB2 database that the
// manager made, connected to the DB2 stand-in when a test asks for it.

#include "DB2ClassManager.h"
#include "DB2Connection.h"
#include "DB2Database.h"
#include "DB2StandIn.h"
#include "Host.h"

#include <gtest/gtest.h>

class DB2ManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override { SetCurrentClassManager(Manager.get()); }
  void TearDown() override {
    if (Db && Db->GetHost()->GetConnected()) Db->GetHost()->SetConnected(false);
    Owned.reset();
    SetCurrentClassManager(nullptr);
  }

  // A database of the manager's class, not connected.
  TDB2Database* MakeDatabase() {
    Owned = Manager->ClassMethods()->CreateDatabase();
    Db = dynamic_cast<TDB2Database*>(Owned.get());
    return Db;
  }

  // The database connected to the stand-in through its host, with the stand-in's statement filter.
  void Connect() {
    MakeDatabase();
    ASSERT_NE(Db, nullptr);
    ConnectDatabaseToDB2StandIn(Db);
  }

  // The schemas refreshed, and the named one.
  TMetaObject* Schema(const QString& name) {
    TMetaObjectList* schemas = Db->GetNameSpaces();
    schemas->Refresh(rfList, TMetadataFilter());
    return schemas->FindObject(name);
  }

  std::unique_ptr<TDBACoreClassManager> Manager = CreateClassManager(TDB2ClassManager::ClassRef());
  TOwned<TMetaDatabase> Owned;
  TDB2Database* Db = nullptr;
};
