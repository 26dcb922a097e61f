/*
 * Holds the locked objects of one class manager and two registrations shared by the whole program:
 * the current manager and the process indicator. A lock covers a subtree, since the check climbs
 * from an object through its parents. Both registrations keep bare pointers, so whoever registers
 * an indicator has to unregister it before it dies.
 */
#include "VGClassManager.h"

#include "VGCommands.h"

namespace {

TCommonClassManager* GCurrentClassManager = nullptr;

struct TProcessIndicator {
  TProcessStateHook Hook = nullptr;
  void* Indicator = nullptr;
};

TProcessIndicator GProcessIndicator;

}  // namespace

TCommonClassManager::TCommonClassManager() = default;

TCommonClassManager::~TCommonClassManager() {
  // Destroying a manager that is not current must leave the registration of the current one alone.
  if (GCurrentClassManager == this) GCurrentClassManager = nullptr;
}

TVGCommandContextClass TCommonClassManager::GetCommandContextClass() {
  return TVGCommandContextClass::Of<TVGCommandContext>();
}

std::unique_ptr<TVGCommandContext> TCommonClassManager::CreateCommandContext() {
  return std::unique_ptr<TVGCommandContext>(GetCommandContextClass().Create());
}

bool TCommonClassManager::IsObjectLocked(TVGObject* object) {
  for (TVGObject* level = object; level; level = level->GetParent())
    if (FLockedObjects.Contains(level)) return true;
  return false;
}

void TCommonClassManager::LockObject(TVGObject* object) {
  // A child locked before its parent keeps its own entry and stays locked after the parent is
  // released.
  if (object && !IsObjectLocked(object)) FLockedObjects.Add(object);
}

void TCommonClassManager::UnlockObject(TVGObject* object) {
  if (object && FLockedObjects.Contains(object)) FLockedObjects.Remove(object);
}

void TCommonClassManager::SetProcessIndicator(TProcessStateHook hook, void* indicator) {
  GProcessIndicator = {hook, indicator};
}

void TCommonClassManager::ShowProcessState(const QString& text, int imageIndex) {
  if (GProcessIndicator.Hook) GProcessIndicator.Hook(GProcessIndicator.Indicator, text, imageIndex);
}

void* TCommonClassManager::GetProcessIndicator() {
  return GProcessIndicator.Indicator;
}

TCommonClassManager* GetCurrentClassManager() {
  return GCurrentClassManager;
}

void SetCurrentClassManager(TCommonClassManager* manager) {
  GCurrentClassManager = manager;
}
