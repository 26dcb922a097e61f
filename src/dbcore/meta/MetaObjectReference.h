#pragma once
// A reference to a metadata object that survives the refreshes that free and recreate it: it
// remembers the object's path below a root object (a database, say) and finds the object again
// by that path on the next read after the old one went away.

#include "MetaObject.h"
#include "uCoreObjectReference.h"

class TMetaObjectReference : public TCoreObjectReference {
  VG_CLASS(TMetaObjectReference, TCoreObjectReference)
 public:
  // Paths are taken below the root, which is not owned; a root that is freed leaves the reference
  // without targets.
  explicit TMetaObjectReference(TVGObject* root);
  ~TMetaObjectReference() override;

  // The object, found again by its path when needed; null when the path leads nowhere.
  TMetaObject* GetObject();
  // The object becomes the target and its path is remembered; null forgets the path.
  void SetObject(TMetaObject* object);
  const QString& GetPath() const { return FPath; }
  // A different path drops the current object; the next read resolves the new path.
  void SetPath(const QString& path);
  TVGObject* GetRoot() const { return FRoot; }

 protected:
  TCoreObject* FindTarget() override;
  void StoreTargetIdentity() override;
  void ClearTargetIdentity() override { FPath.clear(); }

 private:
  void RootDestroyed(TObject* sender);

  TVGObject* FRoot;
  QString FPath;
};
