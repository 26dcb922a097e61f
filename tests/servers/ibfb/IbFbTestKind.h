#pragma once
// The Firebird server kind of these tests: the module's class manager, with an engine connection
// that can pretend to be another server, and the settings of the loopback test server of
// scripts/services/firebird (DB2PCP_TEST_FB_*).

#include "DBAIbFbSQLHost.h"
#include "IbFbClassManager.h"
#include "IbFbDataTypes.h"
#include "IbFbDatabase.h"
#include "IbFbQueryManager.h"
#include "IbFbSQL.h"
#include "IbFbZEngine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>

// A Firebird connection that can pretend to be another server (the version text a server that is
// not Firebird reports), so the host's refusal can be seen on a real attachment.
class TTestIbFbConnection : public TIbFbConnection {
  VG_CLASS(TTestIbFbConnection, TIbFbConnection)
 public:
  using TIbFbConnection::TIbFbConnection;
  static inline QString FakeVersionText;
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override {
    TIbFbConnection::GetServerVersion(text, major, minor, release, build);
    if (!FakeVersionText.isEmpty()) text = FakeVersionText;
  }

 protected:
  TEngConnectionClass GetConnectionClass() const override {
    return TEngConnectionClass::Of<TTestIbFbConnection>();
  }
};

// The module's class manager with the connection that can pretend to be another server.
class TTestIbFbClassManager : public TIbFbClassManager {
 public:
  struct TClassMethods : TIbFbClassManager::TClassMethods {
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TTestIbFbConnection>();
    }
  };
  VG_CLASS_MANAGER(TTestIbFbClassManager, TIbFbClassManager)
};

// Makes the test kind's class manager current while it lives.
class TIbFbTestKind {
 public:
  TIbFbTestKind() : FManager(CreateClassManager(TTestIbFbClassManager::ClassRef())) {
    SetCurrentClassManager(FManager.get());
  }
  ~TIbFbTestKind() {
    SetCurrentClassManager(nullptr);
    TTestIbFbConnection::FakeVersionText.clear();
  }
  TIbFbTestKind(const TIbFbTestKind&) = delete;
  TIbFbTestKind& operator=(const TIbFbTestKind&) = delete;
  TDBACoreClassManager* Manager() const { return FManager.get(); }

 private:
  std::unique_ptr<TDBACoreClassManager> FManager;
};

// Whether the environment names the Firebird test server; under CI a missing server fails.
inline bool HasFirebirdTestServer() {
  if (!qEnvironmentVariable("DB2PCP_TEST_FB_HOST").isEmpty()) return true;
  if (qEnvironmentVariable("CI") == u"true") ADD_FAILURE() << "no Firebird test server (DB2PCP_TEST_FB_HOST)";
  return false;
}

// Points options at the Firebird test server.
inline void SetFirebirdTestOptions(TConnectionOptions* options) {
  options->SetHost(qEnvironmentVariable("DB2PCP_TEST_FB_HOST"));
  options->SetPort(qEnvironmentVariable("DB2PCP_TEST_FB_PORT").toInt());
  options->SetDatabase(qEnvironmentVariable("DB2PCP_TEST_FB_DATABASE"));
  options->SetLogin(qEnvironmentVariable("DB2PCP_TEST_FB_USER"));
  options->SetPassword(qEnvironmentVariable("DB2PCP_TEST_FB_PASSWORD"));
}

// A name no other test (or work tree sharing the server) uses at the same time.
inline QString UniqueFbName(const char* stem) {
  static std::atomic<int> counter{0};
  return QStringLiteral("%1_%2_%3")
      .arg(QLatin1String(stem))
      .arg(QCoreApplication::applicationPid())
      .arg(++counter);
}
