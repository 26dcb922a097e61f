#pragma once
// Object list controllers: they show a framework object list (TVGObjectList) in a work table that
// the caller owns, one row per accepted object with its name, image, container and position, and
// write an edited name back into its object. The common base keeps the column descriptions and the
// update bracket; subclasses add fields and columns and react to the list's changes through hooks
// (the base controller itself does not refresh on a change: subclasses decide).
//
// The table and the list are not owned; a list that is destroyed unbinds itself. GUI thread only.

#include "uColumnInfo.h"
#include "uDataSet.h"
#include "uObject.h"

#include <functional>
#include <memory>

class TVGObject;
class TVGObjectList;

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

 protected:
  virtual void CreateColumns() {}
  virtual void CreateFields() {}

 private:
  int FUpdateCount = 0;
  std::unique_ptr<TColumnInfoList> FColumns;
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

  // True when there is no list or the list is not editable in a grid.
  bool IsReadOnly() override;
  TDataSet* GetDataSet() override { return FTable; }

  TField* GetNameField() const { return FName; }
  TField* GetObjectField() const { return FObject; }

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
