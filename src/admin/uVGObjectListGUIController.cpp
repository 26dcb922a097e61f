/*
 * Shows a framework object list as grid rows and finds a row again after the list was rebuilt. The
 * adapter passes the list's changes on through its notifier, and the core controller consumes the
 * adapter as its collection. Fields are created first, columns are then built on them, and records
 * are loaded from and saved to the objects through those fields. The container and type fields are
 * optional, so code that uses them checks for null first.
 */
#include "uVGObjectListGUIController.h"

#include "uDatasetUtils.h"
#include "uException.h"

// --- Adapter

TVGObjectListToObjectCollectionAdapter::TVGObjectListToObjectCollectionAdapter(TVGObjectList* list)
    : FList(list), FNotifier(std::make_unique<TMultiNotifier>(this)) {
  VG_ASSERT(list != nullptr, "Common\\Units\\uVGObjectListGUIController: no list");
  FList->AddChangeListener(
      this, TVGListChangeEvent::Bind<&TVGObjectListToObjectCollectionAdapter::ListChanged>(this));
}

TVGObjectListToObjectCollectionAdapter::~TVGObjectListToObjectCollectionAdapter() {
  // The notifier goes first: a list change that arrives from here on finds FNotifier null and is
  // ignored by ListChanged.
  FNotifier.reset();
  FList->RemoveChangeListener(this);
}

// The cast also gives null for a null object, so that fails the assertion as well.
void TVGObjectListToObjectCollectionAdapter::Remove(TCoreObject* object) {
  auto* item = dynamic_cast<TVGObject*>(object);
  VG_ASSERT(item != nullptr, "Common\\Units\\uVGObjectListGUIController: the item is no object of a list");
  FList->Remove(item);
}

void TVGObjectListToObjectCollectionAdapter::ListChanged(TVGObjectList*, TVGObject*) {
  if (FNotifier) FNotifier->Notify();
}

// Without a list the adapter stays null, and the controller hands that null to the core controller
// as its collection.
vg_object_list_gui_controller_detail::TAdapterHolder::TAdapterHolder(TVGObjectList* list) {
  if (list) Adapter = std::make_unique<TVGObjectListToObjectCollectionAdapter>(list);
}

// --- Controller

TVGObjectListGUIController::TVGObjectListGUIController(TVGObjectList* list, bool useDisplayNames,
                                                       IObjectAccepterPtr accepter, ILocalizerPtr localizer)
    : TAdapterHolder(list),
      TCoreGuiController(Adapter.get(), std::move(localizer), accepter ? accepter : GetNullAccepter()),
      FUseDisplayNames(useDisplayNames),
      FAccepter(accepter ? std::move(accepter) : GetNullAccepter()) {}

// The adapter, a base made before the core controller, goes after it: the core controller leaves the
// adapter's notifier while the adapter still exists.
TVGObjectListGUIController::~TVGObjectListGUIController() = default;

void TVGObjectListGUIController::CreateFields() {
  TCoreGuiController::CreateFields();
  FNameField = CreateWideStringField(GetTable(), QStringLiteral("name"),
                                     Localize(QStringLiteral("langName"), QStringLiteral("Name")), 255, true);
  FImageField = CreateIntegerField(GetTable(), QStringLiteral("image_index"), QString(), true);
}

// Both fields must be made together: LoadRecord checks only the container field before it fills
// the two.
void TVGObjectListGUIController::CreateContainerAndTypeFields() {
  FContainerField = CreateWideStringField(
      GetTable(), QStringLiteral("container"),
      Localize(QStringLiteral("langContainer"), QStringLiteral("Container")), 255, true);
  FTypeField = CreateWideStringField(GetTable(), QStringLiteral("object_type"),
                                     Localize(QStringLiteral("langType"), QStringLiteral("Type")), 255, true);
}

void TVGObjectListGUIController::CreateColumns() {
  TCoreGuiController::CreateColumns();
  AddColumn(FNameField)->SetEditable(CanEditNames());
  SetColumnImageField(FNameField->FieldName(), FImageField);
}

// An object that is no TVGObject gets only what the core controller loads; its name and image are
// not set here.
void TVGObjectListGUIController::LoadRecord(TCoreObject* object) {
  TCoreGuiController::LoadRecord(object);
  if (auto* item = dynamic_cast<TVGObject*>(object)) {
    FNameField->SetAsString(FUseDisplayNames ? item->GetQualifiedName() : item->GetName());
    FImageField->SetAsInteger(item->GetImageIndex());
    if (FContainerField) {
      TVGObject* parent = item->GetParent();
      FContainerField->SetAsString(parent ? parent->GetName() : QString());
      FTypeField->SetAsString(item->GetActionCaption(akLocalizedTypeName));
    }
  }
}

void TVGObjectListGUIController::SaveRecord(TCoreObject* object) {
  TCoreGuiController::SaveRecord(object);
  auto* item = dynamic_cast<TVGObject*>(object);
  if (!item || !CanEditNames()) return;
  const QString name = FNameField->GetAsString();
  // A qualified name shown is not a name to give; only a changed plain name renames.
  if (!FUseDisplayNames && name != item->GetName()) item->SetObjectName(name);
}

// The name is taken from the row's cell, not from the object, so it is the qualified name when
// display names are on. GotoBookmark compares it with the same cell text, which keeps the two
// sides alike.
std::unique_ptr<TGUIControllerBookmark> TVGObjectListGUIController::CreateBookmark() {
  TField* container = FContainerField;
  return std::make_unique<TVGObjectListGUIControllerBookmark>(
      GetCurrentObject(), FNameField->GetAsString(), container ? container->GetAsString() : QString());
}

// Tries the bookmarked object first and, if that row does not carry the bookmarked texts, searches
// the rows by name and container. False means that neither way found a row.
bool TVGObjectListGUIController::GotoBookmark(TGUIControllerBookmark* bookmark) {
  auto* named = dynamic_cast<TVGObjectListGUIControllerBookmark*>(bookmark);
  if (!named) return TCoreGuiController::GotoBookmark(bookmark);
  TField* containerField = FContainerField;
  const auto sameRow = [&] {
    return FNameField->GetAsString() == named->Name &&
           (!containerField || containerField->GetAsString() == named->Container);
  };
  // The object is only compared: after a rebuild a new object may sit at a freed one's address, so
  // its row counts only when it still carries the bookmarked name.
  if (TCoreGuiController::GotoBookmark(bookmark) && sameRow()) return true;
  TDataSet* table = GetTable();
  const int nameIndex = table->IndexOfField(FNameField);
  const int containerIndex = containerField ? table->IndexOfField(containerField) : -1;
  if (!table->Active() || nameIndex < 0) return false;
  // A pending edit or insert is posted before the search, so the scan reads stored records and the
  // move does not start from a half-edited row.
  if (table->State() != dsBrowse) table->Post();
  // Rows are fetched only as far as the search needs, and the first match wins. For a bookmark
  // "orders" in "sales" with the rows orders/public and orders/sales, row 0 fails on the
  // container, row 1 matches, and the record number becomes 2 because record numbers start at 1.
  for (int row = 0; table->FetchUpTo(row); ++row) {
    const TDataRecord& record = table->RecordAt(row);
    if (record[size_t(nameIndex)].toString() != named->Name) continue;
    // Without a container field the index is -1 and the name alone decides.
    if (containerIndex >= 0 && record[size_t(containerIndex)].toString() != named->Container) continue;
    table->SetRecNo(row + 1);
    return true;
  }
  return false;
}
