/*
 * Keeps a metadata object findable after a refresh has freed and recreated it, by remembering text
 * beside the pointer. Attaching subscribes to the target's change notifier, and a change notice
 * retakes the name and path. To find the target again, FindTarget uses the resolver if there is
 * one, otherwise the path below the root.
 */
#include "MetaObjectReference.h"

TMetaObjectReference::TMetaObjectReference(TVGObject* root) : FRoot(root) {
  if (FRoot) FRoot->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TMetaObjectReference::RootDestroyed>(this));
}

TMetaObjectReference::TMetaObjectReference(const TResolver& resolver) : FResolver(resolver) {
  VG_ASSERT(bool(FResolver), "MetaObjectReference: a resolver is required");
}

TMetaObjectReference::~TMetaObjectReference() {
  // The base detaches with its own hooks only: the rename subscription goes here.
  if (auto* target = dynamic_cast<TVGObject*>(GetCurrentTarget()))
    target->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TMetaObjectReference::TargetChanged>(this));
  // FRoot is null here if the root went away first, because RootDestroyed cleared it, so no freed
  // notifier is touched.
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
  // FPath has to outlive this call, since FindTarget reads it on the next lookup; hence false,
  // where SetObject passes true.
  SetTarget(nullptr, false);
}

void TMetaObjectReference::SetName(const QString& name) {
  if (name == FName) return;
  FName = name;
  // A name alone no longer matches the path taken before.
  if (FResolver) FPath.clear();
  SetTarget(nullptr, false);
}

TCoreObject* TMetaObjectReference::FindTarget() {
  if (FResolver) {
    if (FName.isEmpty()) return nullptr;
    TMetaObject* object = nullptr;
    FResolver(this, object);
    return object;
  }
  if (!FRoot || FPath.isEmpty()) return nullptr;
  return FRoot->FindByPath(FPath);
}

void TMetaObjectReference::StoreTargetIdentity() {
  auto* object = dynamic_cast<TVGObject*>(GetCurrentTarget());
  FPath.clear();
  FName.clear();
  if (!object) return;
  FName = object->GetQualifiedName();
  if (!FRoot) return;
  // The object's path without the levels of the root and above it.
  const QString path = object->GetObjectPath(false, false);
  const QString rootPath = FRoot->GetObjectPath(false, false);
  const QString prefix = rootPath + cPathLevelSeparator;
  // The prefix ends in the separator, so a root path db1 does not match an object under db10. An
  // object outside the root keeps its name but gets an empty path, and FindTarget then returns
  // null.
  if (path.startsWith(prefix)) FPath = path.mid(prefix.size());
}

void TMetaObjectReference::ClearTargetIdentity() {
  FPath.clear();
  FName.clear();
}

void TMetaObjectReference::AttachTarget() {
  TCoreObjectReference::AttachTarget();
  if (auto* object = dynamic_cast<TVGObject*>(GetCurrentTarget()))
    object->GetChangeNotifier()->Subscribe(TNotifyEvent::Bind<&TMetaObjectReference::TargetChanged>(this));
}

void TMetaObjectReference::DetachTarget() {
  // The target is read before the base detaches, the reverse of AttachTarget.
  if (auto* object = dynamic_cast<TVGObject*>(GetCurrentTarget()))
    object->GetChangeNotifier()->Unsubscribe(TNotifyEvent::Bind<&TMetaObjectReference::TargetChanged>(this));
  TCoreObjectReference::DetachTarget();
}

void TMetaObjectReference::TargetChanged(TObject*) {
  // The identity is taken first, so listeners that read GetName or GetPath see the new text.
  StoreTargetIdentity();
  FChangeNotifier.Notify();
}

void TMetaObjectReference::RootDestroyed(TObject*) {
  FRoot = nullptr;
}
