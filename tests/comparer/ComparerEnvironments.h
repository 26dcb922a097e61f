#pragma once
// The comparer's tests run in the program's setting: the DB2 environment (class manager and
// server manager) is current before an environment manager is made, and the source side is a
// real SQLite file or the PostgreSQL test server, the target the DB2 stand-in.

#include "DB2ClassManager.h"
#include "DB2Connection.h"
#include "DB2StandIn.h"
#include "DBACoreHost.h"
#include "Host.h"
#include "RealConnections.h"
#include "ServerManager.h"
#include "uServerEnvironmentManager.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// The program's DB2 environment, current while the fixture lives.
class DB2ProgramEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentClassManager(FClassManager.get());
    FServers = std::make_unique<TServerManager>();
    SetServerManager(FServers.get());
  }
  void TearDown() override {
    SetServerManager(nullptr);
    FServers.reset();
    SetCurrentClassManager(nullptr);
  }
  TDBACoreClassManager* ProgramClassManager() const { return FClassManager.get(); }
  TServerManager* ProgramServerManager() const { return FServers.get(); }

 private:
  std::unique_ptr<TDBACoreClassManager> FClassManager = CreateClassManager(TDB2ClassManager::ClassRef());
  std::unique_ptr<TServerManager> FServers;
};

// The statements a connection runs while the counter lives.
class TStatementRecorder {
 public:
  explicit TStatementRecorder(TEngConnection* connection) : FConnection(connection) {
    FMonitor.OnTrace = [this](QString& statement, QString&) { Statements << statement; };
    FMonitor.AddConnection(connection);
    FMonitor.SetActive(true);
  }
  ~TStatementRecorder() {
    FMonitor.SetActive(false);
    FMonitor.RemoveConnection(FConnection);
  }
  TStatementRecorder(const TStatementRecorder&) = delete;
  TStatementRecorder& operator=(const TStatementRecorder&) = delete;
  QStringList Statements;

 private:
  TEngConnection* FConnection;
  TEngSQLMonitor FMonitor;
};
