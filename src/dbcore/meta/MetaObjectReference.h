#pragma once
// A reference to a metadata object that survives the refreshes that free and recreate it.
//
// It remembers the object's qualified name (and, when made over a root object, the object's path
// below that root) and finds the object again on the next read after the old one went away: over
// the root by the path, otherwise through the resolver given at creation. While attached it
// follows the object's renames: the remembered name (and path) is taken anew and the change
// notifier fires.
//
// Usage:
//   TMetaObjectReference reference(database);          // by path below the database
//   reference.SetObject(field);
//   table->RefreshObject(rfRows | rfChildren, {});     // frees and reloads the fields
//   TMetaObject* again = reference.GetObject();        // the reloaded field of the same name

#include "MetaObject.h"
#include "uCoreObjectReference.h"

#include <functional>

class TMetaObjectReference : public TCoreObjectReference {
  VG_CLASS(TMetaObjectReference, TCoreObjectReference)
 public:
  // Finds the object of the reference's remembered name; null when there is none.
  using TResolver = std::function<void(TMetaObjectReference* reference, TMetaObject*& object)>;

  // Paths are taken below the root, which is not owned; a root that is freed leaves the reference
  // without targets.
  explicit TMetaObjectReference(TVGObject* root);
  // Names are resolved through the resolver (a missing resolver fails an assertion).
  explicit TMetaObjectReference(const TResolver& resolver);
  ~TMetaObjectReference() override;

  // The object, found again when needed; null when it cannot be found.
  TMetaObject* GetObject();
  // The object becomes the target and its name (and path) is remembered; null forgets them.
  void SetObject(TMetaObject* object);
  const QString& GetPath() const { return FPath; }
  // A different path drops the current object; the next read resolves the new path.
  void SetPath(const QString& path);
  // The qualified name of the object as last seen.
  const QString& GetName() const { return FName; }
  // A different name drops the current object; the next read resolves the new name.
  void SetName(const QString& name);
  TVGObject* GetRoot() const { return FRoot; }
  // Fires when the referenced object changed (it was renamed).
  TMultiNotifier* GetChangeNotifier() { return &FChangeNotifier; }

 protected:
  TCoreObject* FindTarget() override;
  void StoreTargetIdentity() override;
  void ClearTargetIdentity() override;
  void AttachTarget() override;
  void DetachTarget() override;

 private:
  void RootDestroyed(TObject* sender);
  void TargetChanged(TObject* sender);

  TVGObject* FRoot = nullptr;
  TResolver FResolver;
  QString FPath;
  QString FName;
  TMultiNotifier FChangeNotifier{this};
};
