#pragma once
// The Firebird server kind of these tests: a class manager that names the module's options,
// engine connection, SQL monitor, host, connect info, builders, database, schema, object and data
// type classes, catalog queries and SQL classes (the module's own class manager comes later), and
// the settings of the loopback test server of scripts/services/firebird (DB2PCP_TEST_FB_*).

#include "DBACoreClassManager.h"
#include "DBAIbFbSQLHost.h"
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

class TTestIbFbClassManager : public TDBACoreClassManager {
 public:
  struct TClassMethods : TDBACoreClassManager::TClassMethods {
    void GetServerKindId(QString& id) const override { id = QStringLiteral("firebird"); }
    TEngConnectionClass GetConnectionClass() const override {
      return TEngConnectionClass::Of<TTestIbFbConnection>();
    }
    TEngSQLMonitorClass GetSQLMonitorClass() const override {
      return TEngSQLMonitorClass::Of<TIbFbSQLMonitor>();
    }
    TConnectionOptionsClass GetConnectionOptionsClass() const override {
      return &TIbFbConnectionOptions::staticMetaObject;
    }
    TVGObjectClass GetHostClass() const override { return TIbFbHost::ClassRef(); }
    TConnectInfoClass GetConnectInfoClass() const override {
      return TConnectInfoClass::Of<TIbFbConnectInfo>();
    }
    TDatabaseAliasBuilderClass GetDatabaseAliasBuilderClass() const override {
      return TDatabaseAliasBuilderClass::Of<TIbFbDatabaseAliasBuilder>();
    }
    TServerCaptionBuilderClass GetServerCaptionBuilderClass() const override {
      return TServerCaptionBuilderClass::Of<TIbFbServerCaptionBuilder>();
    }
    TDBACoreQueryManagerClass GetQueryManagerClass() const override { return TIbFbQueryManager::ClassRef(); }
    TVGObjectClass GetDatabaseClass() const override { return TIbFbDatabase::ClassRef(); }
    TVGObjectClass GetServerClass() const override { return TIbFbServer::ClassRef(); }
    TVGObjectClass GetNameSpaceClass() const override { return TIbFbNameSpace::ClassRef(); }
    TVGObjectClass GetTableClass() const override { return TIbFbTable::ClassRef(); }
    TVGObjectClass GetViewClass() const override { return TIbFbView::ClassRef(); }
    TVGObjectClass GetFieldClass(TVGObjectClass) const override { return TIbFbField::ClassRef(); }
    TVGObjectClass GetDomainClass() const override { return TIbFbDomain::ClassRef(); }
    TDBAStatementParserClass GetDBAStatementParserClass() const override {
      return TDBAStatementParserClass::Of<TDBAFirebirdStatementParser>();
    }
    TDataContainerImpClass GetDataContainerImpClass(TMetaObject*) const override {
      return TDataContainerImpClass::Of<TFirebirdDataContainerImp>();
    }
    // The data type of the owner's kind.
    TCustomObjectPropertiesClass GetDataTypeClass(TVGObjectClass owner) const override {
      if (owner && owner.InheritsFrom(TIbFbField::StaticClass())) return TIbFbFieldDataType::ClassRef();
      if (owner && owner.InheritsFrom(TIbFbDomain::StaticClass())) return TIbFbDomainDataType::ClassRef();
      if (owner && owner.InheritsFrom(TIbFbUDFParameter::StaticClass()))
        return TIbFbUDFParameterDataType::ClassRef();
      if (owner && owner.InheritsFrom(TIbFbProcParameter::StaticClass()))
        return TIbFbProcedureParameterDataType::ClassRef();
      return TIbFbDataType::ClassRef();
    }
    void GetDatabaseObjectClasses(TVGClassList& classes) const override {
      classes.Add(TIbFbTable::ClassRef());
      classes.Add(TIbFbView::ClassRef());
    }
    void GetServerDisplayName(QString& name) const override { name = QStringLiteral("Firebird"); }
  };
  VG_CLASS_MANAGER(TTestIbFbClassManager, TDBACoreClassManager)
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
