/*
 * Follows one edited object through its life: SetObject swaps it, subscribes to its destruction,
 * has the editors made and loads them. Loading runs inside a counted update, so nested updates
 * reach the descendant's begin and end hooks once. If the object dies first, its notification
 * clears the editors and then drops the pointer, leaving the frame without an object.
 */
#include "fruCustomObjectProperties.h"

#include "VGObjects.h"
#include "fruTitle.h"
#include "uDebug.h"

TfrmCustomObjectProperties::TfrmCustomObjectProperties(QWidget* owner) : TfrmTitled(owner) {}

TfrmCustomObjectProperties::~TfrmCustomObjectProperties() {
  // Descendants are gone already: only the base's part of letting the object go is left.
  if (FObject)
    FObject->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfrmCustomObjectProperties::ObjectDestroying>(this));
  FObject = nullptr;
}

void TfrmCustomObjectProperties::SetObject(TVGObject* object) {
  if (object == FObject && !ReloadSameObject()) return;
  if (FObject) DetachObject();
  FObject = object;
  if (FObject) AttachObject();
  // This and the load below run for a null object too, so overrides of CreateEditors and
  // LoadProperties must cope with GetObject returning null.
  InitializeForObject();
  RefreshProperties();
  FModified = false;
}

void TfrmCustomObjectProperties::AttachObject() {
  FObject->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmCustomObjectProperties::ObjectDestroying>(this));
}

void TfrmCustomObjectProperties::DetachObject() {
  FObject->GetNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfrmCustomObjectProperties::ObjectDestroying>(this));
}

void TfrmCustomObjectProperties::ObjectDestroying(TObject*) {
  // FObject must stay set until both calls are done, because DetachObject reaches the notifier
  // through it; both exits then clear it.
  try {
    DetachObject();
    ObjectDestroyed();
  } catch (...) {
    FObject = nullptr;
    throw;
  }
  FObject = nullptr;
}

void TfrmCustomObjectProperties::ObjectDestroyed() {
  ClearEditors();
}

void TfrmCustomObjectProperties::InitializeForObject() {
  CreateEditors();
}

void TfrmCustomObjectProperties::RefreshProperties() {
  BeginUpdate();
  try {
    LoadProperties();
    UpdateEditableRows();
    AfterLoadProperties();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TfrmCustomObjectProperties::Reload() {
  RefreshProperties();
  FModified = false;
}

void TfrmCustomObjectProperties::BeginUpdate() {
  // Runs before the count rises, so IsUpdating is still false inside DoBeginUpdate.
  if (FUpdateCount == 0) DoBeginUpdate();
  ++FUpdateCount;
}

void TfrmCustomObjectProperties::EndUpdate() {
  // A surplus call at zero is ignored, so the count cannot go negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0) DoEndUpdate();
}

void TfrmCustomObjectProperties::SetModified(bool value) {
  FModified = value;
  if (OnModified) OnModified(this);
}

void TfrmCustomObjectProperties::DoModified() {
  SetModified(true);
}

void TfrmCustomObjectProperties::SaveProperties() {
  DebugCheck(FObject != nullptr, QStringLiteral("Object not assigned"));
}

int TfrmCustomObjectProperties::GetTotalHeight() {
  int height = GetContentHeight();
  if (IsTitleVisible()) height += frmTitle->height() + pnlTitle->height();
  return height;
}
