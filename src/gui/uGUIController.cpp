/*
 * Presents the objects of a list as dataset rows and describes the grid columns that show them.
 * The common part builds fields and then columns through overridable steps, and can add one of
 * each per published property. The list part binds a table and a list: setting a list rebuilds the
 * fields, Refresh fills the rows, and a post by the user writes the row back to its object and
 * reloads it. Rows hold object addresses without owning the objects, so they are dropped when the
 * list is destroyed. BeginUpdate and EndUpdate bracket the controller's own changes.
 */
#include "uGUIController.h"

#include "StoringClasses.h"
#include "VGObjectListStoring.h"
#include "VGObjects.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>

#include <exception>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

// Turns an address into a number that fits a large integer field. ObjectOfValue and
// GetCurrentObject turn it back, which is valid only while the object lives.
qint64 ObjectValue(const void* object) {
  return qint64(reinterpret_cast<quintptr>(object));
}

// The integer value of an enumeration or a set, whatever the size of its type.
int OrdinalOf(const QVariant& value) {
  const void* data = value.constData();
  // The variant holds the enumeration in its own size, so the bytes are read at that width. The
  // signed types keep negative values: a single byte 0xFF gives -1.
  switch (value.metaType().sizeOf()) {
    case 1:
      return *static_cast<const qint8*>(data);
    case 2:
      return *static_cast<const qint16*>(data);
    default:
      return *static_cast<const qint32*>(data);
  }
}

// The table is created on the first call, so classes can register during static initialization,
// whatever order the source files are initialized in.
QHash<const TClass*, const QMetaObject*>& PublishedClasses() {
  static QHash<const TClass*, const QMetaObject*> classes;
  return classes;
}

}  // namespace

// --- Published classes

void published_classes_detail::Register(const TClass* cls, const QMetaObject* meta) {
  // Registering a class again replaces its earlier entry.
  PublishedClasses().insert(cls, meta);
}

const QMetaObject* GetPublishedClass(TVGObjectClass cls) {
  // Walks from the class up through its parents, so a class that is not registered itself takes
  // the entry of its nearest registered ancestor.
  for (const TClass* c = cls.Info(); c; c = c->ClassParent())
    if (const QMetaObject* meta = PublishedClasses().value(c, nullptr)) return meta;
  return nullptr;
}

// --- Common controller

TCommonGUIController::TCommonGUIController() : FColumns(std::make_unique<TColumnInfoList>()) {}

TCommonGUIController::~TCommonGUIController() = default;

void TCommonGUIController::BeginUpdate() {
  // Calls nest: only the first disables the controls and only the matching last EndUpdate enables
  // them, so each call needs its partner on exception paths too.
  if (FUpdateCount++ == 0 && GetDataSet()) GetDataSet()->DisableControls();
}

void TCommonGUIController::EndUpdate() {
  // A surplus call at count 0 is ignored, so the count never goes negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && GetDataSet()) GetDataSet()->EnableControls();
}

TField* TCommonGUIController::AddStringField(const QString& name, const QString& displayLabel, int size,
                                             bool visible) {
  // A size of -1 asks for the default of 2000.
  return CreateWideStringField(GetDataSet(), name, displayLabel, size == -1 ? 2000 : size, visible);
}

TField* TCommonGUIController::AddMemoField(const QString& name, const QString& displayLabel, int size,
                                           bool visible) {
  TField* field = CreateFieldOfType(GetDataSet(), ftWideMemo, name, displayLabel, visible);
  field->SetSize(size == -1 ? 32767 : size);
  return field;
}

TField* TCommonGUIController::AddIntegerField(const QString& name, const QString& displayLabel,
                                              bool visible) {
  return CreateIntegerField(GetDataSet(), name, displayLabel, visible);
}

TField* TCommonGUIController::AddBooleanField(const QString& name, const QString& displayLabel,
                                              bool visible) {
  return CreateBooleanField(GetDataSet(), name, displayLabel, visible);
}

TField* TCommonGUIController::AddLargeIntField(const QString& name, const QString& displayLabel,
                                               bool visible) {
  return CreateFieldOfType(GetDataSet(), ftLargeint, name, displayLabel, visible);
}

TField* TCommonGUIController::AddDateTimeField(const QString& name, const QString& displayLabel,
                                               bool visible) {
  return CreateFieldOfType(GetDataSet(), ftDateTime, name, displayLabel, visible);
}

TColumnInfo* TCommonGUIController::AddColumn(TField* field, int width, int position) {
  VG_ASSERT(field, "AddColumn: no field");
  // The column copies the field's name, label, type and size as they are now; later changes to the
  // field need RebuildColumns to show.
  TColumnInfo* info = FColumns->AddColumn(field->FieldName(), field->DisplayLabel(), field->DataType(),
                                          field->DataType() == ftWideMemo, field->Size(), width, position, 1);
  info->BoundFieldName = field->FieldName();
  return info;
}

TColumnInfo* TCommonGUIController::AddObjectColumn(TField* field, int position) {
  TColumnInfo* info = AddColumn(field, -1, position);
  info->ObjectColumn = true;
  return info;
}

TColumnInfo* TCommonGUIController::AddGroupedColumn(TField* field, int width, int position) {
  TColumnInfo* info = AddColumn(field, width, position);
  info->Grouped = true;
  return info;
}

TColumnInfo* TCommonGUIController::AddHiddenColumn(TField* field) {
  TColumnInfo* info = AddColumn(field);
  info->Hidden = true;
  return info;
}

void TCommonGUIController::HideColumn(TField* field) {
  if (TColumnInfo* info = FindColumn(field)) info->Hidden = true;
}

TColumnInfo* TCommonGUIController::FindColumn(const TField* field) const {
  VG_ASSERT(field, "FindColumn: no field");
  return FindColumn(field->FieldName());
}

TColumnInfo* TCommonGUIController::FindColumn(const QString& fieldName) const {
  // Ignores case and returns the first match, or null when the field has no column.
  for (int i = 0; i < FColumns->GetCount(); ++i)
    if (FColumns->GetItem(i)->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
      return FColumns->GetItem(i);
  return nullptr;
}

void TCommonGUIController::RebuildAll() {
  // Controls stay disabled until the new columns stand, and the catch block restores the count
  // before passing the error on.
  BeginUpdate();
  try {
    if (TDataSet* dataset = GetDataSet()) {
      // Closed first, because the set of fields is about to change; this method does not open it
      // again, so the rows need a Refresh afterwards.
      dataset->Close();
      while (dataset->FieldCount() > 0) dataset->RemoveField(dataset->Fields(dataset->FieldCount() - 1));
    }
    // These pointers name fields just removed from the dataset. They must be cleared before
    // columns are built from them.
    FPropertyFields.clear();
    // Fields come before columns, since each column is made from an existing field.
    CreateFields();
    RebuildColumns();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCommonGUIController::RebuildColumns() {
  FColumns->Clear();
  CreateColumns();
  if (UsePublishedProperties()) AddPublishedPropertyColumns();
  // Sorting and the read-only pass come last so that they also cover the published property
  // columns. Read-only overrides what CreateColumns set.
  FColumns->SortByPosition();
  if (IsReadOnly())
    for (int i = 0; i < FColumns->GetCount(); ++i) FColumns->GetItem(i)->ReadOnly = true;
}

void TCommonGUIController::AddPublishedPropertyColumns() {
  TDataSet* dataset = GetDataSet();
  if (!dataset) return;
  const bool open = dataset->Active();
  // With the dataset closed, the property fields are made anew. The old ones must go first, or the
  // FindField test below would find them and skip their columns.
  if (!open) {
    for (TField* field : FPropertyFields) dataset->RemoveField(field);
    FPropertyFields.clear();
  }
  const QMetaObject* meta = GetPublishedClass(GetObjectClass());
  if (!meta) return;
  // objectName belongs to QObject and is no published property.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const QString name = QString::fromLatin1(property.name());
    // An open dataset keeps its fields, so here columns are only added again for the property
    // fields that exist already.
    if (open) {
      for (TField* field : FPropertyFields)
        if (field->FieldName() == name) AddColumn(field);
      continue;
    }
    // Fixed fields win over properties of the same name: with a field "ImageIndex" present, a
    // property "ImageIndex" gets no second field or column.
    if (dataset->FindField(name) || !AcceptProperty(name)) continue;
    QString caption;
    GetPropertyCaption(name, caption);
    // Non-boolean properties are shown as text, whatever their type; LoadPublishedProperties does
    // the conversion.
    TField* field = IsBooleanProperty(property) ? AddBooleanField(name, caption, true)
                                                : AddStringField(name, caption, 2000, true);
    FPropertyFields.push_back(field);
    AddColumn(field);
  }
}

void TCommonGUIController::LoadPublishedProperties(TVGObject* object) {
  const TPublishedObject published = PublishVGObject(object);
  // The class description comes from the object, not from the list's item class, as objects in one
  // list can differ in class.
  const QMetaObject* meta = published.IsNull() ? nullptr : published.GetMetaObject();
  for (TField* field : FPropertyFields) {
    const int index = meta ? meta->indexOfProperty(field->FieldName().toLatin1().constData()) : -1;
    // A property this object lacks is set to null, which also wipes the value a reloaded row held
    // before.
    if (index < 0) {
      SetFieldValue(field, QVariant());
      continue;
    }
    const QMetaProperty property = meta->property(index);
    const QVariant value = published.Read(property);
    // Flags are tested before enumerations because Qt reports a flag property as both. Set flags
    // are written as names joined by "|".
    if (property.isFlagType()) {
      SetFieldValue(field, QString::fromLatin1(property.enumerator().valueToKeys(OrdinalOf(value))));
    } else if (property.isEnumType()) {
      const int ordinal = OrdinalOf(value);
      const char* key = property.enumerator().valueToKey(ordinal);
      // A value without a name is shown as its number rather than left blank.
      SetFieldValue(field, key ? QVariant(QString::fromLatin1(key)) : QVariant(ordinal));
    } else if (value.typeId() == QMetaType::QStringList) {
      SetFieldValue(field, value.toStringList().join(u','));
    } else {
      SetFieldValue(field, value);
    }
  }
}

void TCommonGUIController::OpenDataSet() {
  if (GetDataSet()) GetDataSet()->Open();
}

void TCommonGUIController::CloseDataSet() {
  if (GetDataSet()) GetDataSet()->Close();
}

void TCommonGUIController::ReopenDataSet() {
  // Refresh relies on this to drop the old rows before it appends new ones.
  CloseDataSet();
  OpenDataSet();
}

// --- Object list controller

TVGObjectListController::TVGObjectListController() = default;

TVGObjectListController::~TVGObjectListController() {
  // Both the list and the table hold callbacks that point to this object, so they must be taken
  // back before it goes.
  Unsubscribe();
  if (FTable) FTable->AfterPost = FSavedAfterPost;
}

void TVGObjectListController::Bind(TDataSet* table, TVGObjectList* list) {
  // Gives the previous table its own handler back before another table, or the same one, is
  // hooked.
  if (FTable) FTable->AfterPost = FSavedAfterPost;
  FTable = table;
  if (FTable) {
    // Saved before it is replaced; the new handler calls it first, so the table's own reaction to
    // a post still runs before the row is saved to its object.
    FSavedAfterPost = FTable->AfterPost;
    FTable->AfterPost = [this](TDataSet* dataset) {
      if (FSavedAfterPost) FSavedAfterPost(dataset);
      TableAfterPost(dataset);
    };
  }
  SetObjectList(list);
}

void TVGObjectListController::SetObjectList(TVGObjectList* list) {
  // Setting the list already in use does nothing: no new subscription and no rebuild.
  if (list == FList) return;
  // Must run while FList still names the old list, because the subscriptions are removed through
  // it.
  Unsubscribe();
  FList = list;
  Subscribe();
  // Item class, container column and read-only state depend on the list, so fields and columns are
  // built anew. The rows follow with Refresh.
  RebuildAll();
}

void TVGObjectListController::Subscribe() {
  if (!FList) return;
  FList->GetNotifier()->Subscribe(TNotifyEvent::Bind<&TVGObjectListController::ListDestroyed>(this));
  FList->AddChangeListener(this, TVGListChangeEvent::Bind<&TVGObjectListController::ListChangeHandler>(this));
}

void TVGObjectListController::Unsubscribe() {
  if (!FList) return;
  FList->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TVGObjectListController::ListDestroyed>(this));
  FList->RemoveChangeListener(this);
}

void TVGObjectListController::ListDestroyed(TObject*) {
  FList->RemoveChangeListener(this);
  // Cleared before the dataset is reopened, so nothing called from there, nor the destructor
  // later, reaches the dying list.
  FList = nullptr;
  // The rows name objects of the list that goes: they go too.
  if (FTable && FTable->Active()) ReopenDataSet();
}

void TVGObjectListController::ListChangeHandler(TVGObjectList*, TVGObject* item) {
  // A null item stands for a change to the list as a whole, otherwise just that object changed.
  if (item)
    ItemChanged(item);
  else
    ListChanged();
}

bool TVGObjectListController::ShowsContainer() {
  // Also false without a list, since the cast of a null pointer gives null.
  return dynamic_cast<TVGUnion*>(FList) != nullptr;
}

bool TVGObjectListController::UsePublishedProperties() {
  // True for this exact class only; a derived class gets no automatic property columns unless it
  // overrides this.
  return ClassType() == TVGObjectListController::StaticClass();
}

TVGObjectClass TVGObjectListController::GetObjectClass() {
  return FList ? FList->GetItemClass() : TVGObjectClass();
}

bool TVGObjectListController::IsReadOnly() {
  return TCommonGUIController::IsReadOnly() || !FList || !FList->IsGridEditable();
}

void TVGObjectListController::CreateFields() {
  FObject = CreateFieldOfType(FTable, ftLargeint, QStringLiteral("Object"), QString(), false);
  FOwnerList = CreateFieldOfType(FTable, ftLargeint, QStringLiteral("OwnerList"), QString(), false);
  FObjectIndex = AddIntegerField(QStringLiteral("ObjectIndex"), QString(), false);
  FName = AddStringField(QStringLiteral("Name"), Localized("langName", "Name"), 2000, true);
  // Created even when no container is shown, because LoadRecord fills it for every row; only its
  // visibility depends on the list.
  FContainerName = AddStringField(QStringLiteral("ContainerName"),
                                  Localized("langContainerName", "Container name"), 2000, ShowsContainer());
  FImageIndex = AddIntegerField(QStringLiteral("ImageIndex"), QString(), false);
  FContainerImageIndex = AddIntegerField(QStringLiteral("ContainerImageIndex"), QString(), false);
}

void TVGObjectListController::CreateColumns() {
  AddHiddenColumn(FObject);
  TColumnInfo* name = AddObjectColumn(FName, -99);
  // This is the setting for the whole column; UpdateColumnState narrows it for the current object.
  name->SetEditable(CanEditNames());
  name->FooterCount = true;
  name->VisibleLevel = 1;
  name->TreeColumn = true;
  name->ImageFieldName = FImageIndex->FieldName();
  // The image number is no column to look at: the name column finds it through ImageFieldName.
  AddHiddenColumn(FImageIndex);
  if (ShowsContainer()) {
    TColumnInfo* container = AddObjectColumn(FContainerName, -100);
    container->Grouped = true;
    container->ImageFieldName = FContainerImageIndex->FieldName();
    AddHiddenColumn(FContainerImageIndex);
  }
}

void TVGObjectListController::LoadRecord(TVGObject* object) {
  // The table must already be in insert or edit mode, as set by AppendRow or ReloadCurrentRow.
  FObject->SetAsLargeInt(ObjectValue(object));
  FObjectIndex->SetAsInteger(object->GetIndexInOwnerList());
  FName->SetAsString(FQualifiedNames ? object->GetQualifiedName() : object->GetFullName(0, false));
  FImageIndex->SetAsInteger(object->GetImageIndex());
  // Without a container column the parent is not asked for; the name then stays empty and the
  // image index is -1.
  TVGObject* parent = ShowsContainer() ? object->GetParent() : nullptr;
  FContainerName->SetAsString(parent ? parent->GetFullName(0, false) : QString());
  FContainerImageIndex->SetAsInteger(parent ? parent->GetImageIndex() : -1);
  if (object->GetOwnerList()) FOwnerList->SetAsLargeInt(ObjectValue(object->GetOwnerList()));
}

void TVGObjectListController::SaveRecord(TVGObject* object) {
  // Only the name goes back to the object; edits in other fields are undone by the reload that
  // follows a save.
  object->SetObjectName(FName->GetAsString());
}

void TVGObjectListController::UpdateColumnState(TVGObject* object) {
  // Both must agree: an object that can be renamed stays read-only where the controller forbids
  // editing names, and the reverse.
  if (TColumnInfo* name = FindColumn(FName)) name->ReadOnly = !(object->CanRename() && CanEditNames());
}

TVGObject* TVGObjectListController::ObjectOfValue(const QVariant& value) {
  if (value.isNull()) return nullptr;
  return reinterpret_cast<TVGObject*>(quintptr(value.toLongLong()));
}

TVGObject* TVGObjectListController::GetCurrentObject() const {
  if (!HasRows() || FObject->IsNull()) return nullptr;
  return reinterpret_cast<TVGObject*>(quintptr(FObject->GetAsLargeInt()));
}

void TVGObjectListController::UpdateColumnEditing() {
  // RebuildColumns has locked every column of a read-only grid; going on could unlock the name
  // column again for an object that can be renamed.
  if (IsReadOnly()) return;
  if (TVGObject* object = GetCurrentObject()) UpdateColumnState(object);
}

bool TVGObjectListController::HasRows() const {
  return FTable && FTable->Active() && !FTable->IsEmpty();
}

bool TVGObjectListController::LocateObject(TVGObject* object) {
  if (!HasRows()) return false;
  const int index = FTable->IndexOfField(FObject);
  const qint64 value = ObjectValue(object);
  // Rows are fetched as the search goes, until FetchUpTo reports no more. Rows count from 0 and
  // record numbers from 1, so a match at row 4 sets record 5. Without a match the cursor stays
  // where it was.
  for (int row = 0; FTable->FetchUpTo(row); ++row) {
    const QVariant& v = FTable->RecordAt(row)[size_t(index)];
    if (v.isNull() || v.toLongLong() != value) continue;
    FTable->SetRecNo(row + 1);
    return true;
  }
  return false;
}

void TVGObjectListController::AppendRow(TVGObject* object) {
  FTable->Append();
  LoadRow(object);
}

void TVGObjectListController::LoadRow(TVGObject* object) {
  // The error is held back until the row is posted, then passed on, so the caller still learns of
  // it.
  std::exception_ptr failure;
  try {
    LoadRecord(object);
    if (UsePublishedProperties()) LoadPublishedProperties(object);
  } catch (...) {
    failure = std::current_exception();
  }
  // Posted even when loading failed: the table never stays in edit or insert mode.
  FTable->Post();
  if (failure) std::rethrow_exception(failure);
}

void TVGObjectListController::SaveRow(TVGObject* object) {
  if (IsReadOnly()) return;
  SaveRecord(object);
  AfterSaveRecord(object);
}

void TVGObjectListController::ReloadCurrentRow() {
  TVGObject* object = GetCurrentObject();
  if (!object) return;
  // Keeps the Post inside LoadRow from being taken for a user's edit, which would save and reload
  // the row again.
  BeginUpdate();
  try {
    FTable->Edit();
    LoadRow(object);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (!IsReadOnly()) UpdateColumnState(object);
}

void TVGObjectListController::Refresh() {
  BeginUpdate();
  try {
    QString name;
    TVGObject* current = nullptr;
    // Name and address are taken before the rows vanish. The address is only compared later, never
    // followed, so the object may have been deleted since.
    const bool remembered = HasRows();
    if (remembered) {
      name = FName->GetAsString();
      current = GetCurrentObject();
    }
    ReopenDataSet();
    if (FList) {
      for (int i = 0; i < FList->GetCount(); ++i) {
        TVGObject* object = FList->GetItem(i);
        if (!object || !AcceptsObject(object)) continue;
        bool accept = true;
        // The handler can only narrow the choice: it is not asked about an object AcceptsObject
        // has refused.
        if (OnFilterObject) OnFilterObject(object, accept);
        if (accept) AppendRow(object);
      }
    }
    if (HasRows()) {
      bool found = false;
      // The name is tried first, so the cursor also finds an object created anew under the same
      // name. With names A, B, B and the cursor on the third row, it lands on the second.
      if (remembered && !name.isEmpty()) {
        const int index = FTable->IndexOfField(FName);
        for (int row = 0; !found && FTable->FetchUpTo(row); ++row)
          if (FTable->RecordAt(row)[size_t(index)].toString() == name) {
            FTable->SetRecNo(row + 1);
            found = true;
          }
      }
      // Reached when the name is gone, as after a rename: the same object is then found by its
      // address.
      if (!found && current) found = LocateObject(current);
      // Appending leaves the cursor at the last new row, so it is moved to the top.
      if (!found) FTable->First();
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TVGObjectListController::TableAfterPost(TDataSet*) {
  TVGObject* object = GetCurrentObject();
  // Ends here for posts the controller makes itself while filling or reloading rows; those values
  // came from the object and need no saving.
  if (!object || IsUpdating()) return;
  std::exception_ptr failure;
  try {
    SaveRow(object);
  } catch (...) {
    failure = std::current_exception();
  }
  // Also after a failure: the owner hears of it and the row shows the object's real state.
  if (OnObjectChanged) OnObjectChanged(this);
  // The reload replaces what was typed with what the object took: if it refuses the new name, the
  // old one reappears before the error is passed on.
  ReloadCurrentRow();
  if (failure) std::rethrow_exception(failure);
}
