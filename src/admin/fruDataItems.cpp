#include "fruDataItems.h"

#include "DBACoreFormManager.h"
#include "uDataSet.h"
#include "uGUIController.h"

TfrmDataItems::TfrmDataItems(QWidget* owner) : TfrmItems(owner), mtItems(std::make_unique<TDataSet>()) {
  mtItems->AfterScroll = [this](TDataSet*) { RowChanged(); };
}

TfrmDataItems::~TfrmDataItems() {
  // The controller lets go of the table before the table goes.
  FController.reset();
}

std::unique_ptr<TVGObjectListController> TfrmDataItems::CreateController() {
  TControllerMaker maker;
  if (OnGetController) OnGetController(this, GetObjectList(), maker);
  if (maker) return maker();
  TCommonFormManager* manager = GetItemsFormManager();
  std::unique_ptr<TVGObjectListController> controller =
      manager ? manager->CreateListController(GetObjectList()) : nullptr;
  return controller ? std::move(controller) : std::make_unique<TVGObjectListController>();
}

void TfrmDataItems::BindController() {
  FController.reset();
  if (!GetObjectList()) {
    mtItems->Close();
    return;
  }
  FController = CreateController();
  if (OnControllerCreated) OnControllerCreated(this, FController.get());
  FController->OnObjectChanged = [this](TVGObjectListController*) { TfrmItems::AfterChange(true); };
  FController->OnFilterObject = [this](TVGObject* object, bool& accept) {
    accept = IsObjectVisible(object);
    if (accept && OnFilterObject) OnFilterObject(object, accept);
  };
  FController->Bind(mtItems.get(), GetObjectList());
  FController->OpenDataSet();
  AfterControllerCreated();
}

void TfrmDataItems::AfterListAssigned() {
  TfrmItems::AfterListAssigned();
  BindController();
}

void TfrmDataItems::RecreateController() {
  BindController();
  Refill();
}

void TfrmDataItems::BeforeListChanged() {
  TfrmItems::BeforeListChanged();
  if (GetObjectList() && !KeepsLayout() && CanSaveLayout()) {
    try {
      SaveLayout();
    } catch (...) {
      // A layout that cannot be stored does not keep the list from changing.
    }
  }
}

void TfrmDataItems::AfterListChanged() {
  TfrmItems::AfterListChanged();
  if (GetObjectList() && !KeepsLayout()) {
    try {
      RestoreLayout();
    } catch (...) {
      // A stored layout that does not fit is left alone.
    }
  }
}

void TfrmDataItems::BeginViewUpdate() {
  if (FController) FController->BeginUpdate();
}

void TfrmDataItems::EndViewUpdate() {
  if (FController) FController->EndUpdate();
}

void TfrmDataItems::Refill() {
  if (!FController) return;
  BeginUpdate();
  try {
    if (!mtItems->Active()) FController->OpenDataSet();
    FController->Refresh();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int TfrmDataItems::GetItemCount() {
  return mtItems->Active() ? mtItems->RecordCount() : 0;
}

TVGObject* TfrmDataItems::GetItem(int index) {
  if (!FController || !mtItems->Active() || index < 0) return nullptr;
  const int indexField = mtItems->IndexOfField(FController->GetObjectIndexField());
  const int objectField = mtItems->IndexOfField(FController->GetObjectField());
  for (int row = 0; mtItems->FetchUpTo(row); ++row) {
    const TDataRecord& values = mtItems->RecordAt(row);
    if (values[size_t(indexField)].toInt() == index && !values[size_t(indexField)].isNull())
      return TVGObjectListController::ObjectOfValue(values[size_t(objectField)]);
  }
  return nullptr;
}

TVGObject* TfrmDataItems::GetSelectedObject() {
  return FController ? FController->GetCurrentObject() : nullptr;
}

int TfrmDataItems::GetFocusedIndex() {
  if (!FController || !FController->HasRows()) return -1;
  return FController->GetObjectIndexField()->GetAsInteger();
}

void TfrmDataItems::SetFocusedObject(TVGObject* object) {
  if (FController && object) FController->LocateObject(object);
}

bool TfrmDataItems::LocateByName(const QString& name) {
  if (!FController || !FController->HasRows()) return false;
  const int nameField = mtItems->IndexOfField(FController->GetNameField());
  for (int row = 0; mtItems->FetchUpTo(row); ++row)
    if (mtItems->RecordAt(row)[size_t(nameField)].toString() == name) {
      mtItems->SetRecNo(row + 1);
      return true;
    }
  return false;
}

QString TfrmDataItems::GetSelectedObjectName() {
  return FController && FController->HasRows() ? FController->GetNameField()->GetAsString() : QString();
}

void TfrmDataItems::SetFocusedName(const QString& text) {
  if (!FController || !FController->HasRows()) return;
  mtItems->Edit();
  FController->GetNameField()->SetAsString(text);
  mtItems->Post();
}

void TfrmDataItems::BeforeChange() {
  TfrmItems::BeforeChange();
  if (!FController || !mtItems->Active()) return;
  const bool editing = mtItems->State() == dsEdit || mtItems->State() == dsInsert;
  if (TVGObject* object = FController->GetCurrentObject(); editing && object) FController->SaveRow(object);
}

void TfrmDataItems::AfterChange(bool value) {
  TfrmItems::AfterChange(value);
  if (FController) FController->ReloadCurrentRow();
}

void TfrmDataItems::RowChanged() {
  if (OnRowChanged) OnRowChanged(this);
  if (FController) FController->UpdateColumnEditing();
}

void TfrmDataItems::UpdateItem(TVGObject* object) {
  if (!FController) return;
  const int position = mtItems->Active() ? mtItems->RecNo() : 0;
  if (FController->LocateObject(object)) {
    FController->ReloadCurrentRow();
    if (position > 0 && position <= mtItems->RecordCount()) mtItems->SetRecNo(position);
  } else {
    Refill();
  }
}

void TfrmDataItems::GetLayoutKey(QString& key) {
  TfrmItems::GetLayoutKey(key);
  TVGObjectList* list = GetObjectList();
  if (!key.isEmpty() && list && list->IsUnion()) key += QLatin1Char('\\') + list->GetFullName(0, false);
}
