/*
 * Carries edits of metadata objects to the metadata model and the server. Methods that take a
 * general object narrow it by a cast first, so an object of the wrong kind simply has no effect. A
 * paste applies the changed object before it reads the child lists of the pasted classes again.
 * Lists are applied by gathering statements into one script, which goes through ExecuteScript to
 * the host of the list's database.
 */
#include "DBABehaviourManager.h"

#include "DBACoreClassManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "MetaUnion.h"
#include "StringProcs.h"

namespace {

// The flags of a refresh that also loads the child lists of the pasted objects' kinds.
constexpr int kPasteRefreshFlags = 57;

// The walk starts at the object itself, so a metadata object is its own nearest one; null ends the
// loop at once and gives null.
TMetaObject* NearestMetaObject(TVGObject* object) {
  for (; object; object = object->GetParent())
    if (auto* meta = dynamic_cast<TMetaObject*>(object)) return meta;
  return nullptr;
}

TMetaObjectList* ListOf(TVGObject* objectOrList) {
  if (auto* list = dynamic_cast<TMetaObjectList*>(objectOrList)) return list;
  return nullptr;
}

}  // namespace

void TDBABehaviourManager::AfterPasteObjects(TVGObject* target, TVGLinkList* links) {
  TMetaObject* object = NearestMetaObject(target);
  if (!object) return;
  // The pasted kinds' lists show what the server holds now, whether applying worked or not; an
  // error of applying wins over one of refreshing.
  const TVGClassList* classes = links ? &links->GetClasses() : nullptr;
  try {
    ObjectChanged(object);
  } catch (...) {
    // The inner handler keeps a refresh error from leaving this block, so the bare throw below
    // rethrows the exception of ObjectChanged.
    try {
      if (classes) RefreshChildLists(object, *classes, kPasteRefreshFlags);
    } catch (...) {
    }
    throw;
  }
  // Reached only when applying succeeded, so an error of this refresh does go to the caller.
  if (classes) RefreshChildLists(object, *classes, kPasteRefreshFlags);
}

void TDBABehaviourManager::ObjectChanged(TVGObject* object) {
  if (auto* meta = dynamic_cast<TMetaObject*>(object)) ApplyObject(meta);
}

bool TDBABehaviourManager::SupportsDependencies(TMetaObject* object) {
  if (!object || !object->SupportsDependencies()) return false;
  // A server module that names no way of reading dependencies has none to show.
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  return manager && bool(manager->ClassMethods()->GetRefreshDependenciesStrategyClass());
}

bool TDBABehaviourManager::HasObjectPrivileges(TMetaObject* object) {
  // Starts at zero because the object fills it by reference: one bit set is enough for a yes.
  TMetaObject::TPrivilegeSet privileges = 0;
  object->GetObjectPrivileges(privileges);
  return privileges != 0;
}

bool TDBABehaviourManager::IsGrantee(TMetaObject* object) {
  return object->IsGrantee();
}

// ---- TImmediateBehaviourManager ----

void TImmediateBehaviourManager::ApplyObject(TMetaObject* object) {
  object->SaveChanges(false);
}

void TImmediateBehaviourManager::ExecuteScript(THost* host, const QString& script, bool useTransaction) {
  host->ExecBatchText(script, useTransaction);
}

void TImmediateBehaviourManager::ApplyUnion(TMetaUnion* unionObject) {
  unionObject->ApplyChanges();
}

void TImmediateBehaviourManager::ApplyList(TMetaObjectList* list) {
  QString script;
  list->GetApplyScript(script);
  TMetaDatabase* database = list->GetDatabase();
  // Trimming makes a script of spaces and line breaks count as empty, so nothing is sent for it.
  if (script.trimmed().isEmpty() || !database) return;
  ExecuteScript(database->GetHost(), script, database->GetHost()->CanUseDDLTransaction());
}

void TImmediateBehaviourManager::MarkDeleted(TMetaObject* object, int detail) {
  object->MarkDeleted(detail);
}

bool TImmediateBehaviourManager::DropObject(TMetaObject* object, bool cascade) {
  return object->DropAndFree(cascade);
}

void TImmediateBehaviourManager::RefreshList(TVGObject* objectOrList) {
  auto* refreshable = dynamic_cast<IRefreshable*>(objectOrList);
  if (!refreshable) return;
  TMetaObjectList* list = ListOf(objectOrList);
  // A list takes its flags from the class of its items, another object from its own class; a class
  // without metadata methods falls back to rfList.
  const TMetaObject::TClassMethods* methods =
      TMetaObject::MetaMethodsOf(list ? list->GetItemClass() : objectOrList->GetObjectClass());
  refreshable->RefreshableRefresh(methods ? methods->GetFullRefreshFlags() : rfList, TMetadataFilter());
}

void TImmediateBehaviourManager::RefreshListAll(TVGObject* objectOrList) {
  if (auto* refreshable = dynamic_cast<IRefreshable*>(objectOrList))
    refreshable->RefreshableRefresh(rfList, TMetadataFilter());
}

void TImmediateBehaviourManager::RefreshObject(TMetaObject* object) {
  object->RefreshDefault();
}

void TImmediateBehaviourManager::RefreshChildLists(TMetaObject* object, const TVGClassList& classes,
                                                   int flags) {
  // A class for which the object has no child list is passed over and the rest are still
  // refreshed.
  for (int i = 0; i < classes.GetCount(); ++i)
    if (TMetaObjectList* list = object->FindChildMetaList(classes.GetClass(i)))
      list->Refresh(flags, TMetadataFilter());
}

void TImmediateBehaviourManager::ApplyListScripts(TMetaObjectList* list) {
  TMetaDatabase* database = list ? list->GetDatabase() : nullptr;
  if (!database) return;
  QString script;
  for (int i = 0; i < list->GetCount(); ++i) {
    // The unchecked cast relies on a metadata list holding nothing but metadata objects.
    auto* item = static_cast<TMetaObject*>(list->GetItem(i));
    // Such an item has nothing on the server to create or to drop.
    if (item->IsNew() && item->IsDeleted()) continue;
    QString part;
    item->GetApplyScript(part);
    AppendStatement(script, part);
  }
  if (script.trimmed().isEmpty()) return;
  THost* host = database->GetHost();
  ExecuteScript(host, script, host->CanUseDDLTransaction());
}
