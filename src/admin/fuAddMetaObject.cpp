/*
 * Narrows the general add-object dialog to metadata objects. The getters cast the edited object
 * and its owners and give null when the kind does not fit, and the overrides extend the base steps
 * of setting up, preparing, applying and saving.
 */
#include "fuAddMetaObject.h"

#include "fuMetaObjectProperties.h"
#include "DBACoreEngine.h"
#include "MetaEnvironmentInfo.h"
#include "uPropertySuite.h"

TfmAddMetaObject::TfmAddMetaObject(QWidget* owner, bool editing, TVGObject* object)
    : TfmAddObject(owner, editing, object) {
  ShowButtonsBevel(true);
}

TMetaObject* TfmAddMetaObject::GetMetaObject() const {
  return dynamic_cast<TMetaObject*>(GetEditedObject());
}

TMetaObjectList* TfmAddMetaObject::GetOwnerMetaList() {
  return dynamic_cast<TMetaObjectList*>(GetOwnerList());
}

TMetaObject* TfmAddMetaObject::GetOwnerMetaObject() {
  return dynamic_cast<TMetaObject*>(GetOwnerObject());
}

TMetaDatabase* TfmAddMetaObject::GetDatabase() {
  // The owner list has precedence; the edited object is asked only when there is no such list.
  if (TMetaObjectList* list = GetOwnerMetaList()) return list->GetDatabase();
  if (TMetaObject* object = GetMetaObject()) return object->GetDatabase();
  return nullptr;
}

bool TfmAddMetaObject::ShouldApplyImmediately() {
  TMetaObject* owner = GetOwnerMetaObject();
  // False without an owner, and also for an owner that is itself still new.
  return owner && !owner->IsNew();
}

void TfmAddMetaObject::InitForObject() {
  TfmAddObject::InitForObject();
  if (TMetaObject* object = GetMetaObject()) {
    if (auto* info = dynamic_cast<TMetaEnvironmentInfo*>(GetEnvironmentInfo())) info->ShowNewObjects = object->IsNew();
    SetupControls();
  }
}

void TfmAddMetaObject::PrepareObject() {
  TfmAddObject::PrepareObject();
  RefreshDialogObjectLists(GetDialogFormManager(), GetEditedObject());
}

void TfmAddMetaObject::ApplyObject() {
  ApplyDialogObject(GetDialogFormManager(), GetEditedObject());
}

void TfmAddMetaObject::SaveToObject() {
  TfmAddObject::SaveToObject();
  // Emptied before FillPropertySuite, so entries from an earlier save do not linger.
  if (TMetaObject* object = GetMetaObject()) object->GetPropertySuite()->Clear();
  FillPropertySuite();
}
