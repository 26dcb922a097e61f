#include "MetaObjectReference.h"

TMetaObjectReference::TMetaObjectReference(TVGObject* root) : FRoot(root) {
  if (FRoot) FRoot->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TMetaObjectReference::RootDestroyed>(this));
}

TMetaObjectReference::~TMetaObjectReference() {
  if (FRoot)
    FRoot->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TMetaObjectReference::RootDestroyed>(this));
}

TMetaObject* TMetaObjectReference::GetObject() {
  TCoreObject* target = GetTarget();
  return target && target->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(target)
                                                                    : nullptr;
}

void TMetaObjectReference::SetObject(TMetaObject* object) {
  SetTarget(object, true);
}

void TMetaObjectReference::SetPath(const QString& path) {
  if (path == FPath) return;
  FPath = path;
  SetTarget(nullptr, false);
}

TCoreObject* TMetaObjectReference::FindTarget() {
  if (!FRoot || FPath.isEmpty()) return nullptr;
  return FRoot->FindByPath(FPath);
}

void TMetaObjectReference::StoreTargetIdentity() {
  auto* object = dynamic_cast<TVGObject*>(GetCurrentTarget());
  FPath.clear();
  if (!object || !FRoot) return;
  // The object's path without the levels of the root and above it.
  const QString path = object->GetObjectPath(false, false);
  const QString rootPath = FRoot->GetObjectPath(false, false);
  const QString prefix = rootPath + cPathLevelSeparator;
  if (path.startsWith(prefix)) FPath = path.mid(prefix.size());
}

void TMetaObjectReference::RootDestroyed(TObject*) {
  FRoot = nullptr;
}
