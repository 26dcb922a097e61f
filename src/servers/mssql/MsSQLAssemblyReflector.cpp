/*
 * Resolves the inspector through the class methods of the current class manager on every call and
 * caches nothing, so a switch of manager takes effect at the next call. The load and list routines
 * then forward to whatever inspector was found.
 */
#include "MsSQLAssemblyReflector.h"

#include "MsSQLClassManager.h"

IMsAssemblyReflector* MsCurrentReflector() {
  TDBACoreClassManager* manager = GetClassManager();
  // The cast yields null for a manager of another kind, which callers treat as having no
  // inspector.
  const auto* methods = manager ? dynamic_cast<const TMsClassManager::TClassMethods*>(manager->ClassMethods())
                                : nullptr;
  return methods ? methods->GetAssemblyReflector() : nullptr;
}

bool MsEnsureReflector() {
  return MsCurrentReflector() != nullptr;
}

void MsReflectorLoadAssembly(const QString& base64Image) {
  if (IMsAssemblyReflector* reflector = MsCurrentReflector()) reflector->LoadAssembly(base64Image);
}

bool MsReflectorIsReady() {
  const IMsAssemblyReflector* reflector = MsCurrentReflector();
  return reflector && reflector->IsLoaded();
}

void MsReflectorGetClasses(QStringList& list) {
  list.clear();
  if (MsReflectorIsReady()) list = MsCurrentReflector()->GetClasses();
}

void MsReflectorGetMethods(QStringList& list, const QString& className, bool qualifyingOnly) {
  list.clear();
  if (MsReflectorIsReady()) list = MsCurrentReflector()->GetMethods(className, qualifyingOnly);
}
