#include "ClassManagerScope.h"

#include "DB2ClassManager.h"
#include "MySQLClassManager.h"
#include "SQLiteClassManager.h"
#include "VGClassManager.h"

#include <cstring>

namespace {
TDBACoreClassManagerClass ClassOfKind(const char* serverKind) {
  if (std::strcmp(serverKind, "sqlite") == 0) return TSQLiteClassManager::ClassRef();
  if (std::strcmp(serverKind, "mysql") == 0) return TMySQLClassManager::ClassRef();
  return TDB2ClassManager::ClassRef();
}
}  // namespace

ScopedClassManager::ScopedClassManager(const char* serverKind)
    : FManager(CreateClassManager(ClassOfKind(serverKind))) {
  SetCurrentClassManager(FManager.get());
}

ScopedClassManager::~ScopedClassManager() {
  SetCurrentClassManager(nullptr);
}
