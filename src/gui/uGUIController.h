#pragma once
// Object list controllers: they show a framework object list (TVGObjectList) in a work table that
// the caller owns, one row per accepted object with its name, image, container and position, and
// write an edited name back into its object. The common base keeps the column descriptions and the
// update bracket; subclasses add fields and columns and react to the list's changes through hooks
// (the base controller itself does not refresh on a change: subclasses decide).
//
// The plain object-list controller also shows the published properties of the list's item class,
// one column each. A framework class publishes properties when it derives from QObject as well
// as TVGObject: its Q_PROPERTY declarations are what it publishes, as for the settings storer. A
// class reference carries no meta-object, so such classes are made known once at start-up with
// RegisterPublishedClass; a class that is not registered publishes what its nearest registered
// ancestor publishes, and nothing when there is none.
//
// The table and the list are not owned; a list that is destroyed unbinds itself. GUI thread only.

#include "VGObjects.h"
#include "uColumnInfo.h"
#include "uDataSet.h"
#include "uObject.h"

#include <QObject>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace published_classes_detail {
void Register(const TClass* cls, const QMetaObject* meta);
}  // namespace published_classes_detail

template <typename T>
void RegisterPublishedClass() {
  static_assert(std::is_base_of_v<QObject, T> && std::is_base_of_v<TVGObject, T>);
  published_classes_detail::Register(T::StaticClass(), &T::staticMetaObject);
}

// The meta-object whose properties the class publishes; null when it publishes none.
const QMetaObject* GetPublishedClass(TVGObjectClass cls);

class TCommonGUIController : public TObject {
  VG_CLASS(TCommonGUIController, TObject)
 public:
  TCommonGUIController();
  ~TCommonGUIController() override;

  // Nestable; the first disables the dataset's controls, the last enables them.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  // Fields of the dataset (closed), with name, display label and visibility. A size of -1 means
  // 2000 for strings and 32767 for memos.
  TField* AddStringField(const QString& name, const QString& displayLabel, int size, bool visible);
  TField* AddMemoField(const QString& name, const QString& displayLabel, int size, bool visible);
  TField* AddIntegerField(const QString& name, const QString& displayLabel, bool visible);
  TField* AddBooleanField(const QString& name, const QString& displayLabel, bool visible);
  // 64-bit integers (identifiers and counters that outgrow 32 bits).
  TField* AddLargeIntField(const QString& name, const QString& displayLabel, bool visible);
  TField* AddDateTimeField(const QString& name, const QString& displayLabel, bool visible);

  // A description in band 1 (width -1 and position 0 as for any column list).
  TColumnInfo* AddColumn(TField* field, int width = -1, int position = 0);
  TColumnInfo* AddObjectColumn(TField* field, int position);
  TColumnInfo* AddGroupedColumn(TField* field, int width, int position);
  TColumnInfo* AddHiddenColumn(TField* field);
  void HideColumn(TField* field);
  // Compared without regard to case; null when there is none.
  TColumnInfo* FindColumn(const TField* field) const;
  TColumnInfo* FindColumn(const QString& fieldName) const;
  int GetColumnCount() const { return FColumns->GetCount(); }
  TColumnInfo* GetColumn(int index) const { return FColumns->GetItem(index); }
  TColumnInfoList* GetColumns() const { return FColumns.get(); }

  // Inside an update: the dataset closed, its fields removed, CreateFields, RebuildColumns.
  void RebuildAll();
  // The descriptions again: CreateColumns, sorted by position, all read-only when IsReadOnly.
  void RebuildColumns();
  void OpenDataSet();
  void CloseDataSet();
  void ReopenDataSet();

  virtual bool IsReadOnly() { return false; }
  virtual TDataSet* GetDataSet() { return nullptr; }
  // The class of the objects shown.
  virtual TVGObjectClass GetObjectClass() = 0;

  // The fields made for published properties (in declaration order).
  const std::vector<TField*>& GetPropertyFields() const { return FPropertyFields; }

 protected:
  // Whether the published properties of GetObjectClass get columns; False in the base.
  virtual bool UsePublishedProperties() { return false; }
  virtual bool AcceptProperty(const QString& /*name*/) { return true; }
  // The property's name in the base.
  virtual void GetPropertyCaption(const QString& name, QString& caption) { caption = name; }
  virtual void CreateColumns() {}
  virtual void CreateFields() {}
  // The object's published property values into their fields (the dataset in edit or insert mode):
  // enumerations and sets as their names, NULL for a property the object lacks.
  void LoadPublishedProperties(TVGObject* object);

 private:
  // A field per published property that the dataset has no field of (a Boolean field for a Boolean
  // property, else a text of 2000), each with a column; the fields of an earlier run are freed
  // first. An open dataset keeps its fields: only their columns are made again.
  void AddPublishedPropertyColumns();

  int FUpdateCount = 0;
  std::unique_ptr<TColumnInfoList> FColumns;
  std::vector<TField*> FPropertyFields;
};

class TVGObjectListController : public TCommonGUIController {
  VG_CLASS(TVGObjectListController, TCommonGUIController)
 public:
  TVGObjectListController();
  ~TVGObjectListController() override;

  // Takes the table (its after-post event), then SetObjectList.
  void Bind(TDataSet* table, TVGObjectList* list);
  // Another list: unsubscribed from the old, subscribed to the new, RebuildAll.
  void SetObjectList(TVGObjectList* list);
  TVGObjectList* GetObjectList() const { return FList; }
  void SetQualifiedNames(bool value) { FQualifiedNames = value; }
  // The Name cell holds the object's qualified name.
  bool GetQualifiedNames() const { return FQualifiedNames; }

  // Rebuilds the rows, keeping the current row by name first, then by object.
  void Refresh();
  TVGObject* GetCurrentObject() const;
  bool HasRows() const;
  bool LocateObject(TVGObject* object);
  void ReloadCurrentRow();
  void AppendRow(TVGObject* object);
  void LoadRow(TVGObject* object);
  // Unless read-only: SaveRecord, then AfterSaveRecord.
  void SaveRow(TVGObject* object);
  // Which columns the current row may edit (nothing while read-only or without a current row).
  void UpdateColumnEditing();
  // Whether a frame refreshes the list when it first shows it; True here.
  virtual bool RefreshesOnShow() { return true; }

  // True when there is no list or the list is not editable in a grid.
  bool IsReadOnly() override;
  // The list's item class; none without a list.
  TVGObjectClass GetObjectClass() override;
  TDataSet* GetDataSet() override { return FTable; }

  TField* GetNameField() const { return FName; }
  TField* GetObjectField() const { return FObject; }
  TField* GetImageIndexField() const { return FImageIndex; }
  TField* GetObjectIndexField() const { return FObjectIndex; }
  TField* GetContainerNameField() const { return FContainerName; }
  // The object of a value of the "Object" field; null for NULL.
  static TVGObject* ObjectOfValue(const QVariant& value);

  // After an edited row was written back (also when that failed).
  std::function<void(TVGObjectListController*)> OnObjectChanged;
  // Consulted for every object of a refresh; leaving accept False drops the object.
  std::function<void(TVGObject* object, bool& accept)> OnFilterObject;

 protected:
  // The list is a union: a grouped container column.
  virtual bool ShowsContainer();
  virtual void LoadRecord(TVGObject* object);
  // Renames the object with the "Name" value.
  virtual void SaveRecord(TVGObject* object);
  virtual void AfterSaveRecord(TVGObject*) {}
  // The name column is editable exactly when the object can be renamed and CanEditNames.
  virtual void UpdateColumnState(TVGObject* object);
  virtual void ItemChanged(TVGObject*) {}
  virtual void ListChanged() {}
  virtual bool AcceptsObject(TVGObject*) { return true; }
  virtual bool CanEditNames() { return true; }

  // Only this very class: its descendants show columns of their own.
  bool UsePublishedProperties() override;
  void CreateFields() override;
  void CreateColumns() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void ListChangeHandler(TVGObjectList* list, TVGObject* item);
  void ListDestroyed(TObject* sender);
  void TableAfterPost(TDataSet* table);

  TDataSet* FTable = nullptr;
  TDataSet::TDataSetNotifyEvent FSavedAfterPost;
  TVGObjectList* FList = nullptr;
  bool FQualifiedNames = false;
  TField* FObject = nullptr;
  TField* FOwnerList = nullptr;
  TField* FObjectIndex = nullptr;
  TField* FImageIndex = nullptr;
  TField* FContainerImageIndex = nullptr;
  TField* FName = nullptr;
  TField* FContainerName = nullptr;
};
