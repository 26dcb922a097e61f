#pragma once
// Generic ODBC sources of the module's tests over the drivers and data sources the ODBC engine's
// tests register in their throwaway odbcinst.ini and odbc.ini (ODBCTestSupport.h), opened the way
// the program opens a source: the generic class manager current, a database it made, the profile's
// connection string and credentials in the host's options, the host connected.

#include "DBAADOClassManager.h"
#include "DBACorvaneConnection.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "ODBCTestSupport.h"
#include "uCorvaneConnectionOptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class CorvaneSource {
 public:
  CorvaneSource() { SetCurrentClassManager(FManager.get()); }
  ~CorvaneSource() {
    if (FDatabase && FDatabase->GetHost()->GetConnected()) FDatabase->GetHost()->SetConnected(false);
    FDatabase.reset();
    SetCurrentClassManager(nullptr);
  }

  // Connects a new database of the generic kind to the target (through the database's own
  // connect, which names it and sets its quotes, when asked); null when that failed (the test has
  // then failed).
  TCorvaneConnection* Connect(const TODBCTarget& target, bool asDatabase = false) {
    FDatabase = FManager->ClassMethods()->CreateDatabase();
    THost* host = FDatabase->GetHost();
    auto* options = dynamic_cast<TADOConnectionOptions*>(host->GetConnectionOptions());
    EXPECT_NE(options, nullptr);
    if (!options) return nullptr;
    options->SetConnectionString(target.ConnectionString);
    host->SetLogin(target.User);
    host->SetPassword(target.Password);
    if (asDatabase) {
      EXPECT_TRUE(FDatabase->Connect());
    } else {
      host->SetConnected(true);
    }
    auto* connection = dynamic_cast<TCorvaneConnection*>(host->GetConnection());
    EXPECT_NE(connection, nullptr);
    return connection;
  }

  TDBACoreClassManager* GetManager() const { return FManager.get(); }
  TMetaDatabase* GetDatabase() const { return FDatabase.get(); }

 private:
  std::unique_ptr<TDBACoreClassManager> FManager = CreateClassManager(TADOClassManager::ClassRef());
  TOwned<TMetaDatabase> FDatabase;
};

// The names of the targets, for parameterised tests.
inline std::string TargetName(const testing::TestParamInfo<std::string>& info) {
  return info.param;
}
