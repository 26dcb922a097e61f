/*
 * Mirrors a set of selected objects into a boolean field of the controller's rows and reads the
 * user's checks back from it. The controller forwards four hooks to its manager: CreateFields
 * makes the field, CreateColumns puts a column over it, LoadRecord copies the selection into the
 * row and SaveRecord copies the row's check back. The field has to exist before the other three
 * run, because the manager keeps its pointer between the calls. Checks, single calls and the
 * select-all pair end in the manager's SetSelected. The controller for named items extends the
 * same hooks with the item's name.
 */
#include "uSelectCoreObjectController.h"

#include "uCoreExceptions.h"
#include "uDatasetUtils.h"
#include "uException.h"

namespace {
const QString kSelectedField = QStringLiteral("fn_selected");
}

// --- Selection manager

TSelectCoreObjectControllerSelectionManager::TSelectCoreObjectControllerSelectionManager(
    TCoreGuiController* controller, ILocalizerPtr localizer)
    : FController(controller), FLocalizer(std::move(localizer)) {}

// A caption that is empty or only spaces falls back to the localized "Selected"; FCaption itself
// stays as it was set.
QString TSelectCoreObjectControllerSelectionManager::FieldCaption() const {
  if (FCaption.trimmed().isEmpty())
    return FLocalizer->LocalizeString(QStringLiteral("langSelected"), "Selected");
  return FCaption;
}

// May be called before the field and the column exist: the caption is then only stored, and
// CreateSelectionField picks it up.
void TSelectCoreObjectControllerSelectionManager::SetSelectionCaption(const QString& caption) {
  if (caption == FCaption) return;
  FCaption = caption;
  if (FField) FField->SetDisplayLabel(FieldCaption());
  if (FColumn) FColumn->Caption = FieldCaption();
}

int TSelectCoreObjectControllerSelectionManager::GetSelectionColumnPosition() {
  return FColumn ? FColumn->Position : -1;
}

// Ignored while there is no column; the sort then brings the column list into line with the new
// position.
void TSelectCoreObjectControllerSelectionManager::SetSelectionColumnPosition(int position) {
  if (!FColumn) return;
  FColumn->Position = position;
  FController->GetColumns()->SortByPosition();
}

void TSelectCoreObjectControllerSelectionManager::CreateSelectionField(TDataSet* dataset) {
  FField = CreateBooleanField(dataset, kSelectedField, FieldCaption(), true);
}

// Binds the column to FField, so CreateSelectionField has to run first.
void TSelectCoreObjectControllerSelectionManager::CreateSelectionColumn(TCoreGuiController* controller) {
  FColumn = controller->AddEditableColumn(FField);
}

void TSelectCoreObjectControllerSelectionManager::LoadSelection(TCoreObject* object) {
  VG_ASSERT(object && object->InheritsFrom(TCoreObject::StaticClass()), "LoadSelection: not a core object");
  FField->SetAsBoolean(IsSelected(object));
}

// A check that was never set (null) counts as not selected.
void TSelectCoreObjectControllerSelectionManager::SaveSelection(TCoreObject* object) {
  SetSelected(object, !FField->IsNull() && FField->GetAsBoolean());
}

void TSelectCoreObjectControllerSelectionManager::SetSelected(TCoreObject* object, bool selected) {
  // Tested ahead of both branches, so unselecting an object of another collection raises as well,
  // and FSelected is not touched.
  if (!CollectionContains(FController->GetCollection(), object))
    throw EIntegrityViolation(QStringLiteral("Collection does not contain such an object"));
  // Adding only what is not there yet keeps one entry per object, so the selected count is a count
  // of objects.
  if (!selected)
    FSelected.Remove(object);
  else if (!FSelected.Contains(object))
    FSelected.Add(object);
}

void TSelectCoreObjectControllerSelectionManager::SelectAll() {
  ForEach(nullptr, [this](TCoreObject* object) { SelectObject(object); });
}

void TSelectCoreObjectControllerSelectionManager::UnselectAll() {
  ForEach(nullptr, [this](TCoreObject* object) { UnselectObject(object); });
}

// Walks by index and asks for the count on each pass, so an action must not add or remove objects
// of the collection: the items would shift under the index.
void TSelectCoreObjectControllerSelectionManager::ForEach(const TCoreObjectFilter& filter,
                                                          const TCoreObjectAction& action) {
  IObjectCollection* collection = FController->GetCollection();
  for (int i = 0; i < collection->GetCount(); ++i) {
    TCoreObject* object = collection->GetItem(i);
    if (!filter || filter(object)) action(object);
  }
}

// Runs in the order of the collection, not in the order of selecting. The filter is asked just
// before each action, so an action may unselect the object it is given.
void TSelectCoreObjectControllerSelectionManager::ForEachSelected(const TCoreObjectAction& action) {
  ForEach([this](TCoreObject* object) { return IsSelected(object); }, action);
}

TNullSelectCoreObjectControllerSelectionManager* TNullSelectCoreObjectControllerSelectionManager::Instance() {
  static TNullSelectCoreObjectControllerSelectionManager instance;
  return &instance;
}

// --- Controller with a selection

TSelectCoreObjectController::TSelectCoreObjectController(IObjectCollection* collection,
                                                         ILocalizerPtr localizer, IObjectAccepterPtr accepter,
                                                         bool selectable)
    : TCoreGuiController(collection, localizer, std::move(accepter)) {
  // The base got a copy of the localizer, not a move, because the manager needs it here.
  if (selectable)
    FOwnManager = std::make_unique<TSelectCoreObjectControllerSelectionManager>(this, localizer);
  FManager = FOwnManager ? static_cast<ISelectCoreObjectControllerSelectionManager*>(FOwnManager.get())
                         : TNullSelectCoreObjectControllerSelectionManager::Instance();
}

void TSelectCoreObjectController::CreateFields() {
  TCoreGuiController::CreateFields();
  FManager->CreateSelectionField(GetTable());
}

void TSelectCoreObjectController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  FManager->CreateSelectionColumn(this);
}

void TSelectCoreObjectController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  FManager->LoadSelection(object);
}

void TSelectCoreObjectController::SaveRecord(TCoreObject* object) {
  TCoreGuiController::SaveRecord(object);
  FManager->SaveSelection(object);
}

// With the last column at position 4 the selection column gets 5, and the manager's sort moves it
// behind.
void TSelectCoreObjectController::MoveSelectionColumnToEnd() {
  if (GetColumnCount() == 0) return;
  FManager->SetSelectionColumnPosition(GetColumn(GetColumnCount() - 1)->Position + 1);
}

void TSelectCoreObjectController::SetSelected(TCoreObject* object, bool selected) {
  FManager->SetSelected(object, selected);
  RefreshObject(object);
}

// The manager changes the whole selection first, so the rows are refreshed once and not once per
// object.
void TSelectCoreObjectController::SelectAll() {
  FManager->SelectAll();
  Refresh();
}

void TSelectCoreObjectController::UnselectAll() {
  FManager->UnselectAll();
  Refresh();
}

// --- Named items

QString TVGItemsGUIController::GetNameCaption() {
  return Localize(QStringLiteral("langName"), QStringLiteral("Name"));
}

void TVGItemsGUIController::CreateFields() {
  TSelectCoreObjectController::CreateFields();
  FNameField = CreateWideStringField(GetTable(), QStringLiteral("name"), GetNameCaption(), 255, true);
}

void TVGItemsGUIController::CreateColumns() {
  TSelectCoreObjectController::CreateColumns();
  AddColumn(FNameField, GetNameColumnWidth())->SetEditable(CanEditNames());
}

// An object that is not a TVGItem leaves the name field as the base loaded it.
void TVGItemsGUIController::LoadRecord(TCoreObject* object) {
  TSelectCoreObjectController::LoadRecord(object);
  if (auto* item = dynamic_cast<TVGItem*>(object)) FNameField->SetAsString(item->GetName());
}

void TVGItemsGUIController::SaveRecord(TCoreObject* object) {
  TSelectCoreObjectController::SaveRecord(object);
  auto* item = dynamic_cast<TVGItem*>(object);
  if (item && CanEditNames()) item->SetName(FNameField->GetAsString());
}

std::unique_ptr<TGUIControllerBookmark> TVGItemsGUIController::CreateBookmark() {
  // The row's name, not the item's: the item may be gone already when the collection announces
  // the change.
  return std::make_unique<TVGItemsGUIControllerBookmark>(GetCurrentObject(), FNameField->GetAsString());
}

// Looks for the name first, by exact comparison, so the row is found even when another object now
// carries that name. An empty name, a name no row has or a bookmark of another type goes to the
// base's search.
bool TVGItemsGUIController::GotoBookmark(TGUIControllerBookmark* bookmark) {
  if (auto* named = dynamic_cast<TVGItemsGUIControllerBookmark*>(bookmark)) {
    const QString name = named->Name;
    if (!name.isEmpty() &&
        LocateRow(FNameField, [&name](const QVariant& value) { return value.toString() == name; }))
      return true;
  }
  return TSelectCoreObjectController::GotoBookmark(bookmark);
}
