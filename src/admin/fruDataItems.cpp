/*
 * Presents an object list through a dataset, mtItems, which a list controller fills and keeps in
 * touch with the objects. Each assigned list gets a new controller, and RecreateController wires
 * its callbacks before binding and opening the table. The current record of the table is the
 * selection: moving it fires AfterScroll, which leads to RowChanged and the listeners. Lookups
 * scan the rows by field value, and edits pass between row and object through the controller.
 */
#include "fruDataItems.h"

#include "VGMisc.h"
#include "uDataSet.h"
#include "uGUIController.h"
#include "uRegistryUtils.h"

TfrmDataItems::TfrmDataItems(QWidget* owner) : TfrmItems(owner), mtItems(std::make_unique<TDataSet>()) {
  setObjectName(QStringLiteral("frmDataItems"));
  mtItems->AfterScroll = [this](TDataSet*) { RowChanged(); };
}

TfrmDataItems::~TfrmDataItems() {
  // Detached first, so that a scroll during teardown cannot call RowChanged on an object that is
  // being destroyed.
  mtItems->AfterScroll = nullptr;
  // The controller leaves the table before the table goes.
  FController.reset();
}

// The first source that answers wins: a maker set by OnGetController, then the form manager, then
// the plain controller.
std::unique_ptr<TVGObjectListController> TfrmDataItems::CreateController() {
  TControllerMaker controllerClass;
  if (OnGetController) OnGetController(this, GetObjectList(), controllerClass);
  if (controllerClass) return controllerClass();
  if (TCommonFormManager* manager = GetItemsFormManager()) return manager->CreateListController(GetObjectList());
  return std::make_unique<TVGObjectListController>();
}

void TfrmDataItems::AfterListAssigned() {
  TfrmItems::AfterListAssigned();
  RecreateController();
}

void TfrmDataItems::RecreateController() {
  // The old controller goes before its table is closed. With no list the method stops after that,
  // leaving a closed table and a null FController, which the other methods check for.
  FController.reset();
  mtItems->Close();
  TVGObjectList* list = GetObjectList();
  if (!list) return;
  FController = CreateController();
  // Runs before the callbacks below are set and before Bind, so a listener sees an unbound
  // controller, and anything it puts into OnObjectChanged or OnFilterObject is replaced.
  if (OnControllerCreated) OnControllerCreated(this, FController.get());
  // Names the base class to skip this class's AfterChange, which would also reload the current
  // row.
  FController->OnObjectChanged = [this](TVGObjectListController*) { TfrmItems::AfterChange(true); };
  FController->OnFilterObject = [this](TVGObject* object, bool& accept) {
    // The environment decides first, and OnFilterObject is asked only about objects still
    // accepted, so it cannot bring back one the environment hides.
    if (TVGEnvironmentInfo* info = GetEnvironmentInfo()) accept = info->IsObjectShown(object);
    if (accept && OnFilterObject) OnFilterObject(object, accept);
  };
  FController->Bind(mtItems.get(), list);
  FController->OpenDataSet();
  FController->Refresh();
  AfterControllerCreated();
}

void TfrmDataItems::BeforeListChanged() {
  TfrmItems::BeforeListChanged();
  // The layout key can depend on the current list, as GetLayoutKey shows for unions, so the save
  // is done in the hook before the change and the restore in the one after it.
  if (GetObjectList() && !KeepsLayout()) {
    try {
      SaveLayout();
    } catch (...) {
      // A layout that cannot be stored is lost; the list change goes on.
    }
  }
}

void TfrmDataItems::AfterListChanged() {
  TfrmItems::AfterListChanged();
  if (GetObjectList() && !KeepsLayout()) {
    try {
      RestoreLayout();
    } catch (...) {
      // The default layout stays.
    }
  }
}

void TfrmDataItems::Refill() {
  BeginUpdate();
  try {
    if (FController) FController->Refresh();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TfrmDataItems::BeginViewUpdate() {
  if (FController) FController->BeginUpdate();
}

void TfrmDataItems::EndViewUpdate() {
  if (FController) FController->EndUpdate();
}

int TfrmDataItems::FieldIndex(const QString& name) const {
  const TField* field = mtItems->FindField(name);
  return field ? mtItems->IndexOfField(field) : -1;
}

// Returns a row counted from 0, or -1 for a null object, a missing column or a closed table.
// SetRecNo counts from 1, hence the row + 1 in the callers.
int TfrmDataItems::RowOfObject(TVGObject* object) const {
  const int column = FieldIndex(QStringLiteral("Object"));
  if (!object || column < 0 || !mtItems->Active()) return -1;
  for (int row = 0; mtItems->FetchUpTo(row); ++row)
    if (TVGObjectListController::ObjectOfValue(mtItems->RecordAt(row)[size_t(column)]) == object) return row;
  return -1;
}

int TfrmDataItems::GetItemCount() {
  return mtItems->Active() ? mtItems->RecordCount() : 0;
}

// The index is matched against the ObjectIndex field, not the row position: if the first row holds
// ObjectIndex 2, GetItem(2) returns that row's object. Rows with a null index are passed over.
TVGObject* TfrmDataItems::GetItem(int index) {
  const int indexColumn = FieldIndex(QStringLiteral("ObjectIndex"));
  const int objectColumn = FieldIndex(QStringLiteral("Object"));
  if (!mtItems->Active() || indexColumn < 0 || objectColumn < 0) return nullptr;
  for (int row = 0; mtItems->FetchUpTo(row); ++row) {
    const auto& record = mtItems->RecordAt(row);
    if (!record[size_t(indexColumn)].isNull() && record[size_t(indexColumn)].toInt() == index) {
      return TVGObjectListController::ObjectOfValue(record[size_t(objectColumn)]);
    }
  }
  return nullptr;
}

int TfrmDataItems::GetSelectedCount() {
  return GetSelectedObject() ? 1 : 0;
}

TVGObject* TfrmDataItems::GetSelectedObject() {
  return FController ? FController->GetCurrentObject() : nullptr;
}

void TfrmDataItems::SetFocusedObject(TVGObject* object) {
  if (FController && object) FController->LocateObject(object);
}

int TfrmDataItems::GetFocusedIndex() {
  if (!mtItems->Active() || mtItems->IsEmpty()) return -1;
  const TField* field = mtItems->FindField(QStringLiteral("ObjectIndex"));
  return field && !field->IsNull() ? field->GetAsInteger() : -1;
}

// An index that no row carries leaves the current record where it is.
void TfrmDataItems::SetFocusedIndex(int index) {
  const int column = FieldIndex(QStringLiteral("ObjectIndex"));
  if (!mtItems->Active() || column < 0) return;
  for (int row = 0; mtItems->FetchUpTo(row); ++row) {
    const QVariant& cell = mtItems->RecordAt(row)[size_t(column)];
    if (!cell.isNull() && cell.toInt() == index) {
      mtItems->SetRecNo(row + 1);
      return;
    }
  }
}

QString TfrmDataItems::GetSelectedObjectName() {
  if (!mtItems->Active() || mtItems->IsEmpty()) return {};
  const TField* field = mtItems->FindField(QStringLiteral("Name"));
  return field ? field->GetAsString() : QString();
}

// Takes the first row whose name matches exactly, including case; without a match the current
// record does not move.
bool TfrmDataItems::LocateByName(const QString& name) {
  const int column = FieldIndex(QStringLiteral("Name"));
  if (!mtItems->Active() || column < 0) return false;
  for (int row = 0; mtItems->FetchUpTo(row); ++row)
    if (mtItems->RecordAt(row)[size_t(column)].toString() == name) {
      mtItems->SetRecNo(row + 1);
      return true;
    }
  return false;
}

void TfrmDataItems::SetFocusedName(const QString& text) {
  TField* field = mtItems->FindField(QStringLiteral("Name"));
  if (!field || !mtItems->Active() || mtItems->IsEmpty()) return;
  // The field can be written only in edit state, and Post completes the change; the check above
  // keeps an empty table, which has no row to rename, out of this.
  mtItems->Edit();
  field->SetAsString(text);
  mtItems->Post();
}

void TfrmDataItems::UpdateItem(TVGObject* object) {
  if (!FController || !mtItems->Active()) return;
  const int row = RowOfObject(object);
  // An object without a row, such as one newly added, cannot be reloaded singly, so the whole list
  // is refreshed.
  if (row < 0) {
    Refill();
    return;
  }
  // ReloadCurrentRow works on the current record, so the table moves there and back: with record 3
  // current and the object in row 4, it goes to record 5, reloads, and returns to 3.
  const int current = mtItems->RecNo();
  mtItems->SetRecNo(row + 1);
  FController->ReloadCurrentRow();
  if (current > 0) mtItems->SetRecNo(current);
}

void TfrmDataItems::BeforeChange() {
  TfrmItems::BeforeChange();
  if (!FController) return;
  const TDataSetState state = mtItems->State();
  // Only a row being edited or inserted holds input that the object may lack; in other states
  // nothing is written.
  if (state != dsEdit && state != dsInsert) return;
  if (TVGObject* object = FController->GetCurrentObject()) FController->SaveRow(object);
}

void TfrmDataItems::AfterChange(bool value) {
  TfrmItems::AfterChange(value);
  if (FController) FController->ReloadCurrentRow();
}

bool TfrmDataItems::RefreshListOnFirstShow() {
  return !FController || FController->RefreshesOnShow();
}

void TfrmDataItems::RowChanged() {
  if (OnRowChanged) OnRowChanged(this);
  // The controller can be null here, because the table may scroll while none is attached.
  if (FController) FController->UpdateColumnEditing();
  if (OnFocusedObjectChanged) OnFocusedObjectChanged(this);
}

void TfrmDataItems::GetLayoutKey(QString& key) {
  TfrmItems::GetLayoutKey(key);
  TVGObjectList* list = GetObjectList();
  // Gives each union its own subkey, so Items becomes Items\A for a union named A. The name is
  // escaped because a backslash separates keys in a registry path. An empty key stays empty.
  if (!key.isEmpty() && list && list->IsUnion())
    key += QLatin1Char('\\') + EscapeRegistryKeyName(list->GetFullName(0, false));
}
