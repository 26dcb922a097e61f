#pragma once
// Makes the class manager of a server kind ("db2", "sqlite", "mysql", "pgsql") current for the life of the
// object. Kept apart from the database layer's headers, which clash with the storing classes'.

#include "VGClassManager.h"

#include <memory>

class TDBACoreClassManager;

// The class manager class of a server kind, for a data module's GetClassManagerClass.
TCommonClassManagerClass ClassManagerClassOf(const char* serverKind);

class ScopedClassManager {
 public:
  explicit ScopedClassManager(const char* serverKind);
  ~ScopedClassManager();
  TDBACoreClassManager* Get() const { return FManager.get(); }
  ScopedClassManager(const ScopedClassManager&) = delete;
  ScopedClassManager& operator=(const ScopedClassManager&) = delete;

 private:
  std::unique_ptr<TDBACoreClassManager> FManager;
};
