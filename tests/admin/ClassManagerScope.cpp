#include "ClassManagerScope.h"

#include "AdminModuleScope.h"

#include "DB2ClassManager.h"
#include "DBAADOClassManager.h"
#include "DBACoreHost.h"
#include "MySQLClassManager.h"
#include "PgSQLClassManager.h"
#include "SQLiteClassManager.h"
#include "VGClassManager.h"

#include <cstring>

namespace {
TDBACoreClassManagerClass ClassOfKind(const char* serverKind) {
  if (std::strcmp(serverKind, "sqlite") == 0) return TSQLiteClassManager::ClassRef();
  if (std::strcmp(serverKind, "mysql") == 0) return TMySQLClassManager::ClassRef();
  if (std::strcmp(serverKind, "pgsql") == 0) return TPgClassManager::ClassRef();
  if (std::strcmp(serverKind, "corvane") == 0) return TADOClassManager::ClassRef();
  return TDB2ClassManager::ClassRef();
}
}  // namespace

namespace {
template <typename T>
TCommonClassManagerClass CommonClassOf() {
  return TCommonClassManagerClass(
      T::StaticClass(), []() -> TCommonClassManager* { return CreateClassManager(T::ClassRef()).release(); });
}
}  // namespace

TCommonClassManagerClass ClassManagerClassOf(const char* serverKind) {
  if (std::strcmp(serverKind, "sqlite") == 0) return CommonClassOf<TSQLiteClassManager>();
  if (std::strcmp(serverKind, "mysql") == 0) return CommonClassOf<TMySQLClassManager>();
  if (std::strcmp(serverKind, "pgsql") == 0) return CommonClassOf<TPgClassManager>();
  if (std::strcmp(serverKind, "corvane") == 0) return CommonClassOf<TADOClassManager>();
  return CommonClassOf<TDB2ClassManager>();
}

ScopedClassManager::ScopedClassManager(const char* serverKind)
    : FManager(CreateClassManager(ClassOfKind(serverKind))) {
  SetCurrentClassManager(FManager.get());
}

ScopedClassManager::~ScopedClassManager() {
  SetCurrentClassManager(nullptr);
}

void RaiseLostConnection() {
  throw ELostConnection(sConnectionLost);
}

// The administration module of a server kind: here, where the kinds are looked up.
AdminModuleScope::AdminModuleScope(const char* serverKind, TFormManagerMaker formManager)
    : AdminModuleScope(ClassManagerClassOf(serverKind), std::move(formManager)) {}
