#pragma once
// What happens when the user changes metadata objects in the GUI. Windows and frames never apply
// changes themselves: they ask the form manager for its behaviour manager and call it. The base
// gives neutral answers; the immediate manager, the one the form manager makes, turns every change
// into server DDL at once (saving an edited object, dropping it, applying pasted objects, running
// collected scripts).
//
// Contract: errors of the server calls (saving, dropping, running a script) reach the caller,
// which reports them. GUI thread only.

#include "uCommonFormManager.h"

class TMetaObject;
class TMetaObjectList;
class TMetaUnion;
class TVGClassList;
class THost;

class TDBABehaviourManager : public TBehaviourManager {
 public:
  // For the nearest metadata object at or above the target (none: nothing): ObjectChanged, then
  // its child lists of the pasted classes are refreshed, also when applying the object raised.
  void AfterPasteObjects(TVGObject* target, TVGLinkList* links) override;
  // A metadata object is applied (ApplyObject).
  void ObjectChanged(TVGObject* object) override;

  virtual void ApplyObject(TMetaObject*) {}
  virtual void ExecuteScript(THost*, const QString& /*script*/, bool /*useTransaction*/) {}
  virtual void ApplyUnion(TMetaUnion*) {}
  virtual void ApplyList(TMetaObjectList*) {}
  virtual void MarkDeleted(TMetaObject*, int /*detail*/) {}
  // True when the object is gone; the base drops nothing.
  virtual bool DropObject(TMetaObject*, bool /*cascade*/) { return false; }
  virtual void RefreshList(TVGObject*) {}
  virtual void RefreshListAll(TVGObject*) {}
  virtual void RefreshObject(TMetaObject*) {}
  virtual void RefreshChildLists(TMetaObject*, const TVGClassList&, int /*flags*/) {}
  virtual void ApplyListScripts(TMetaObjectList*) {}

  // Whether dropping from the frame asks the user first (as the settings say); True here.
  virtual bool NeedsDropConfirmation(QObject* /*frame*/) { return true; }
  // The object supports them and its server module can read them.
  bool SupportsDependencies(TMetaObject* object);
  bool HasObjectPrivileges(TMetaObject* object);
  bool IsGrantee(TMetaObject* object);
  // A target is needed; then the target's answer.
  bool CanPaste(TVGObject* target, TVGLinkList* links) { return target && CanPasteObjects(target, links); }
};

class TImmediateBehaviourManager : public TDBABehaviourManager {
 public:
  // Saves the object's changes on the server.
  void ApplyObject(TMetaObject* object) override;
  void ExecuteScript(THost* host, const QString& script, bool useTransaction) override;
  void ApplyUnion(TMetaUnion* unionObject) override;
  // Runs the list's apply script on its database.
  void ApplyList(TMetaObjectList* list) override;
  void MarkDeleted(TMetaObject* object, int detail) override;
  // A new object is only freed; any other is dropped on the server and freed when that was done.
  bool DropObject(TMetaObject* object, bool cascade) override;
  // With the item class's full refresh flags, or with the list flag for RefreshListAll.
  void RefreshList(TVGObject* objectOrList) override;
  void RefreshListAll(TVGObject* objectOrList) override;
  void RefreshObject(TMetaObject* object) override;
  void RefreshChildLists(TMetaObject* object, const TVGClassList& classes, int flags) override;
  // The apply scripts of the items (but those both new and dropped), joined and run on the list's
  // database in one batch, inside a DDL transaction where the server allows one.
  void ApplyListScripts(TMetaObjectList* list) override;
};
