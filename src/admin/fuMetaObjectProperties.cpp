/*
 * Connects the properties dialog to the behaviour manager: PrepareObject has the object's lists
 * read again and ApplyObject reports the finished object as changed. Both go through free
 * functions that take the form manager as a parameter and do nothing when it is null.
 */
#include "fuMetaObjectProperties.h"

#include "DBABehaviourManager.h"
#include "DBACoreEngine.h"
#include "MetaEnvironmentInfo.h"

TMetaObject* TfmMetaObjectProperties::GetMetaObject() const {
  return dynamic_cast<TMetaObject*>(GetEditedObject());
}

bool TfmMetaObjectProperties::ShouldApplyImmediately() {
  // An object without a parent counts as ready to apply; a parent that is itself new holds it
  // back.
  TMetaObject* object = GetMetaObject();
  TMetaObject* parent = object ? object->GetParentObject() : nullptr;
  return !(parent && parent->IsNew());
}

void TfmMetaObjectProperties::InitForObject() {
  if (TMetaObject* object = GetMetaObject())
    if (auto* info = dynamic_cast<TMetaEnvironmentInfo*>(GetEnvironmentInfo())) info->ShowNewObjects = object->IsNew();
  TfmObjectProperties::InitForObject();
}

void TfmMetaObjectProperties::PrepareObject() {
  TfmObjectProperties::PrepareObject();
  RefreshDialogObjectLists(GetDialogFormManager(), GetEditedObject());
}

void TfmMetaObjectProperties::ApplyObject() {
  ApplyDialogObject(GetDialogFormManager(), GetEditedObject());
}

void RefreshDialogObjectLists(TCommonFormManager* manager, TVGObject* object) {
  if (!manager) return;
  // RefreshList belongs to TDBABehaviourManager, so with another kind of manager, or none, the
  // lists stay as they are.
  if (auto* behaviour = dynamic_cast<TDBABehaviourManager*>(manager->GetBehaviourManager(object)))
    behaviour->RefreshList(object);
}

void ApplyDialogObject(TCommonFormManager* manager, TVGObject* object) {
  if (!manager) return;
  if (TBehaviourManager* behaviour = manager->GetBehaviourManager(object)) behaviour->ObjectChanged(object);
}
