/*
 * Keeps a table in step with a collection of objects, one row for each accepted object, whose
 * address sits in a hidden field. AfterConstruction must run before other use: it creates the
 * fields and columns, opens the table and attaches the collection. Refresh carries objects into
 * rows, while the table events carry the user's posts and deletions back to the collection.
 * BeginUpdate and EndUpdate bracket these steps, so that the controller ignores the posts, scrolls
 * and collection notices it causes itself.
 */
#include "uCoreGUIController.h"

#include "uDatasetUtils.h"
#include "uException.h"

#include <exception>

// The collection is only kept here; AfterConstruction attaches it once the fields exist. Until
// then the null collection stands in, so FCollection can be used without a null test.
TCoreGuiController::TCoreGuiController(IObjectCollection* collection, ILocalizerPtr localizer,
                                       IObjectAccepterPtr accepter)
    : FLocalizer(std::move(localizer)),
      FAccepter(std::move(accepter)),
      FCollection(GetNullObjectCollection()),
      FKeptCollection(collection),
      FChangeNotifier(this),
      FColumns(std::make_unique<TColumnInfoList>()) {
  VG_ASSERT(FLocalizer, "TCoreGuiController: no localizer");
  VG_ASSERT(FAccepter, "TCoreGuiController: no accepter");
  InitController();
  FTable.reset(new TDataSet());
  FTable->BeforeDelete = [this](TDataSet* table) { TableBeforeDelete(table); };
  FTable->AfterScroll = [this](TDataSet* table) { TableAfterScroll(table); };
  FTable->AfterPost = [this](TDataSet* table) { TableAfterPost(table); };
}

TCoreGuiController::~TCoreGuiController() {
  TCoreGuiController::BeforeDestruction();
  // The handlers capture this; cleared first, they cannot run in a half-destroyed controller while
  // the table goes.
  FTable->BeforeDelete = nullptr;
  FTable->AfterScroll = nullptr;
  FTable->AfterPost = nullptr;
  FTable.reset();
  if (TMultiNotifier* notifier = FCollection->GetNotifier())
    notifier->Unsubscribe(TNotifyEvent::Bind<&TCoreGuiController::CollectionChanged>(this));
}

void TCoreGuiController::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  // Fields come first because columns copy their names and types, and bands come before columns
  // because AddColumn looks up the default band.
  CreateFields();
  CreateBands();
  CreateColumns();
  // An index of -1 means no default image. SetDefaultImage only stores its values, so it must be
  // called before this point, and its column must exist by now.
  if (FDefaultImageIndex != -1) SetColumnImageField(FDefaultImageColumn, FDefaultImageField);
  FColumns->SortByPosition();
  IObjectCollection* collection = FKeptCollection;
  FKeptCollection = nullptr;
  FTable->Open();
  // SetCollection would return early for a null argument, as the null collection is already in
  // place, so that case calls Refresh directly.
  if (collection)
    SetCollection(collection);
  else
    Refresh();
}

QString TCoreGuiController::Localize(const QString& key, const QString& text) const {
  return FLocalizer->LocalizeString(key, text);
}

// --- Fields, bands, columns

void TCoreGuiController::CreateFields() {
  FObjectField = CreateFieldOfType(FTable.get(), ftLargeint, QStringLiteral("object"), QString(), false);
  FDefaultImageField =
      CreateIntegerField(FTable.get(), QStringLiteral("default_image_index"), QString(), false);
}

void TCoreGuiController::CreateBands() {
  FDefaultBand = AddBand(GetDefaultBandCaption());
}

void TCoreGuiController::CreateColumns() {
  AddHiddenColumn(FObjectField);
}

TColumnInfo* TCoreGuiController::AddColumn(TField* field, int width, int position, TBandInfo* band) {
  VG_ASSERT(field, "AddColumn: no field");
  const int bandIndex = band ? FBands.IndexOf(band) : FBands.IndexOf(FDefaultBand);
  TColumnInfo* info = FColumns->AddColumn(field->FieldName(), field->DisplayLabel(), field->DataType(), false,
                                          field->Size(), width, position, bandIndex < 0 ? 0 : bandIndex);
  info->BoundFieldName = field->FieldName();
  return info;
}

TColumnInfo* TCoreGuiController::AddEditableColumn(TField* field, int width, int position) {
  return AddColumn(field, width, position)->SetEditable(true);
}

TColumnInfo* TCoreGuiController::AddComboColumn(TField* field, bool dropDownListOnly,
                                                const QStringList& items) {
  TColumnInfo* info = AddEditableColumn(field);
  info->EditorKind = cekComboBox;
  info->ListOnly = dropDownListOnly;
  info->PickList = items;
  return info;
}

TColumnInfo* TCoreGuiController::AddHiddenColumn(TField* field) {
  TColumnInfo* info = AddColumn(field, -1);
  info->Hidden = true;
  return info;
}

TColumnInfo* TCoreGuiController::FindColumn(const TField* field) const {
  VG_ASSERT(field, "FindColumn: no field");
  return FindColumn(field->FieldName());
}

TColumnInfo* TCoreGuiController::FindColumn(const QString& fieldName) const {
  for (int i = 0; i < FColumns->GetCount(); ++i) {
    TColumnInfo* info = FColumns->GetItem(i);
    if (info->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return info;
  }
  return nullptr;
}

void TCoreGuiController::SetColumnImageField(const QString& columnName, TField* imageField) {
  VG_ASSERT(imageField, "SetColumnImageField: no image field");
  VG_ASSERT(FindColumn(columnName), "SetColumnImageField: no such column in this controller");
  // Keys are lower-cased to match FindColumn, which ignores case: "Name" and "NAME" share one
  // entry.
  FImageFields.insert(columnName.toLower(), imageField->FieldName());
  if (!FindColumn(imageField)) AddHiddenColumn(imageField);
}

QString TCoreGuiController::GetColumnImageField(const QString& columnName) const {
  return FImageFields.value(columnName.toLower());
}

void TCoreGuiController::SetDefaultImage(const QString& columnName, int imageIndex) {
  FDefaultImageColumn = columnName;
  FDefaultImageIndex = imageIndex;
}

TBandInfo* TCoreGuiController::AddBand(const QString& caption, bool fixedLeft, bool visible) {
  return FBands.Add(caption, fixedLeft, visible);
}

// --- Collection

void TCoreGuiController::SetCollection(IObjectCollection* collection) {
  if (!collection) collection = GetNullObjectCollection();
  // Returning here avoids a second subscription, but also means that setting the same collection
  // again does not refresh.
  if (collection == FCollection) return;
  const TNotifyEvent handler = TNotifyEvent::Bind<&TCoreGuiController::CollectionChanged>(this);
  if (TMultiNotifier* notifier = FCollection->GetNotifier()) notifier->Unsubscribe(handler);
  FCollection = collection;
  if (TMultiNotifier* notifier = FCollection->GetNotifier()) notifier->Subscribe(handler);
  Refresh();
}

void TCoreGuiController::SetAccepter(IObjectAccepterPtr accepter) {
  FAccepter = accepter ? std::move(accepter) : GetNullAccepter();
}

void TCoreGuiController::CollectionChanged(TObject*) {
  // A notice that arrives during an update is dropped, and EndUpdate does not replay it.
  if (FTable->Active() && !IsUpdating()) Refresh();
}

// --- Rows

TCoreObject* TCoreGuiController::ObjectOfValue(const QVariant& value) {
  return value.isNull() ? nullptr : reinterpret_cast<TCoreObject*>(quintptr(value.toLongLong()));
}

TCoreObject* TCoreGuiController::GetCurrentObject() const {
  if (IsEmpty() && FTable->State() != dsInsert) return nullptr;
  return ObjectOfValue(FTable->FieldValueRef(FObjectField));
}

bool TCoreGuiController::IsEmpty() const {
  return !FTable->Active() || FTable->IsEmpty();
}

bool TCoreGuiController::LocateRow(const TField* field, const std::function<bool(const QVariant&)>& test) {
  const int index = FTable->IndexOfField(field);
  if (index < 0 || !FTable->Active()) return false;
  if (FTable->State() != dsBrowse) FTable->Post();
  for (int row = 0; FTable->FetchUpTo(row); ++row) {
    if (!test(FTable->RecordAt(row)[size_t(index)])) continue;
    // Rows count from 0 and record numbers from 1: a match at row 0 is record 1. Without a match
    // the cursor is not moved.
    FTable->SetRecNo(row + 1);
    return true;
  }
  return false;
}

bool TCoreGuiController::LocateObject(TCoreObject* object) {
  const qint64 value = qint64(reinterpret_cast<quintptr>(object));
  return LocateRow(FObjectField,
                   [value](const QVariant& v) { return !v.isNull() && v.toLongLong() == value; });
}

// Expects the table in edit or insert mode. A failure is held until the row is posted and then
// rethrown, so the row keeps whatever was filled in.
void TCoreGuiController::EditRow(const std::function<void()>& fill) {
  std::exception_ptr failure;
  try {
    fill();
  } catch (...) {
    failure = std::current_exception();
  }
  // The table never stays in edit or insert mode, whatever the object did.
  FTable->Post();
  if (failure) std::rethrow_exception(failure);
}

void TCoreGuiController::AppendRow(TCoreObject* object) {
  VG_ASSERT(object, "AppendRow: no object");
  // Callers hold an update open; otherwise the Post in EditRow would reach TableAfterPost and save
  // the row straight back to the object.
  FTable->Append();
  EditRow([&] { LoadRow(object); });
}

void TCoreGuiController::LoadRow(TCoreObject* object) {
  VG_ASSERT(object, "LoadRow: no object");
  LoadRecord(object);
}

void TCoreGuiController::SaveRow(TCoreObject* object) {
  VG_ASSERT(object, "SaveRow: no object");
  SaveRecord(object);
}

void TCoreGuiController::LoadRecord(TCoreObject* object) {
  // This address links the row to its object. A row without it is taken for one the user has just
  // appended.
  FObjectField->SetAsLargeInt(qint64(reinterpret_cast<quintptr>(object)));
  FDefaultImageField->SetAsInteger(FDefaultImageIndex);
}

std::unique_ptr<TGUIControllerBookmark> TCoreGuiController::CreateBookmark() {
  // Remembers the object and not a row number, so the place can be found again after a rebuild has
  // moved the row.
  return std::make_unique<TGUIControllerBookmark>(GetCurrentObject());
}

bool TCoreGuiController::GotoBookmark(TGUIControllerBookmark* bookmark) {
  return bookmark && bookmark->Object && LocateObject(bookmark->Object);
}

void TCoreGuiController::Refresh() {
  BeginUpdate();
  try {
    std::unique_ptr<TGUIControllerBookmark> bookmark;
    if (!IsEmpty()) bookmark = CreateBookmark();
    FTable->Close();
    FTable->Open();
    const int count = FCollection->GetCount();
    for (int i = 0; i < count; ++i) {
      TCoreObject* object = FCollection->GetItem(i);
      if (object && AcceptsObject(object) && FAccepter->Accept(object)) AppendRow(object);
    }
    if (!bookmark || !GotoBookmark(bookmark.get())) {
      FTable->First();
      // Inside the update this reaches DoChanged only; listeners hear from EndUpdate.
      NotifyChanged();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCoreGuiController::RefreshObject(TCoreObject* object) {
  VG_ASSERT(object, "RefreshObject: no object");
  if (IsEmpty()) return;
  BeginUpdate();
  try {
    std::unique_ptr<TGUIControllerBookmark> bookmark = CreateBookmark();
    // An object without a row changes nothing: no row is added, and the accepters are not asked
    // again.
    if (LocateObject(object)) {
      FTable->Edit();
      EditRow([&] { LoadRow(object); });
      GotoBookmark(bookmark.get());
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// --- Table events

void TCoreGuiController::TableBeforeDelete(TDataSet*) {
  // There is no IsUpdating test, so deletions from code remove the object as well. A row with no
  // object, like the one dropped when AddNew fails, leaves the collection alone.
  TCoreObject* object = GetCurrentObject();
  if (!object) return;
  // The collection's own change notice would rebuild the table in the middle of the deletion.
  BeginUpdate();
  try {
    FCollection->Remove(object);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCoreGuiController::TableAfterScroll(TDataSet*) {
  if (!IsUpdating()) NotifyChanged();
}

void TCoreGuiController::TableAfterPost(TDataSet*) {
  // Posts made while loading rows, and the ones further down, end here instead of recursing.
  if (IsUpdating()) return;
  BeginUpdate();
  std::exception_ptr failure;
  try {
    TCoreObject* object = GetCurrentObject();
    if (!object) {
      // A row the user appended: it gets a new item of the collection; without one the row goes.
      try {
        object = FCollection->AddNew();
      } catch (...) {
        FTable->Delete();
        throw;
      }
      FTable->Edit();
      FObjectField->SetAsLargeInt(qint64(reinterpret_cast<quintptr>(object)));
      FTable->Post();
    }
    try {
      SaveRow(object);
    } catch (...) {
      // A refusal is kept and not thrown yet, so that the row can be reloaded first.
      failure = std::current_exception();
    }
    // The row shows what the object holds now: values it computed or normalised, or its old
    // values when it refused the new ones.
    FTable->Edit();
    EditRow([&] { LoadRow(object); });
  } catch (...) {
    // An error already kept from SaveRow takes precedence over one from the reload.
    if (!failure) failure = std::current_exception();
  }
  EndUpdate();
  if (failure) std::rethrow_exception(failure);
}

// --- Updates

void TCoreGuiController::BeginUpdate() {
  // Only the step from 0 to 1 disables the controls; nested calls just count.
  if (FUpdateCount++ == 0) FTable->DisableControls();
}

void TCoreGuiController::EndUpdate() {
  // An extra EndUpdate leaves the count at 0. With two nested updates, the inner end takes 2 to 1
  // and calls DoChanged only; the outer takes 1 to 0, enables the controls and then notifies the
  // listeners.
  if (FUpdateCount > 0 && --FUpdateCount == 0) FTable->EnableControls();
  NotifyChanged();
}

void TCoreGuiController::NotifyChanged() {
  DoChanged();
  if (!IsUpdating() && !FTable->ControlsDisabled()) FChangeNotifier.Notify();
}
