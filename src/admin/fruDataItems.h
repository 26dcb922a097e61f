#pragma once
// The object list frame over a work table: a list controller (the class the form manager's
// properties factory names for the list, or one the owner supplies) fills mtItems with one row per
// shown object, and the presentations that derive from this frame show that table as a grid or a
// tree. The frame answers the selection questions of TfrmItems from the table's current row;
// presentations with several selected rows answer GetSelectedCount and GetSelectedObjects.
//
// The controller is recreated for every list; rows are found by their "Object", "Name" and
// "ObjectIndex" values without moving the visible row where the frame only looks.
//
// Threads: GUI thread only.

#include "fruItems.h"
#include "uCommonFormManager.h"

#include <functional>
#include <memory>

class TDataSet;
class TVGObjectListController;

class TfrmDataItems : public TfrmItems {
  Q_OBJECT
 public:
  explicit TfrmDataItems(QWidget* owner = nullptr);
  ~TfrmDataItems() override;

  TDataSet* GetItemsTable() const { return mtItems.get(); }
  TVGObjectList* GetList() const { return GetObjectList(); }
  TVGObjectListController* GetController() const { return FController.get(); }

  int GetItemCount() override;
  TVGObject* GetItem(int index) override;
  // One row at most: the current one (presentations with a multiple selection answer for it).
  int GetSelectedCount() override;
  TVGObject* GetSelectedObject() override;
  void SetFocusedObject(TVGObject* object) override;
  int GetFocusedIndex() override;
  void SetFocusedIndex(int index) override;
  QString GetSelectedObjectName() override;
  bool LocateByName(const QString& name) override;
  // The name is written into the current row and posted: the controller renames the object.
  void SetFocusedName(const QString& text) override;
  // The controller refills every row, keeping the current row by name, else by object.
  void Refill() override;
  void UpdateItem(TVGObject* object) override;
  // The row being edited is saved into its object first.
  void BeforeChange() override;
  // Then the current row shows the object again.
  void AfterChange(bool value) override;
  // The layout key of a union list also names the union.
  void GetLayoutKey(QString& key) override;

  // The controller class for the list; leaving it empty takes the factory's.
  using TControllerMaker = TObjectPropertiesFactory::TListControllerClass;
  std::function<void(QObject* sender, TVGObjectList* list, TControllerMaker& maker)> OnGetController;
  std::function<void(QObject* sender, TVGObjectListController* controller)> OnControllerCreated;
  // Asked for every object of a refill after the environment info accepted it.
  std::function<void(TVGObject*, bool&)> OnFilterObject;
  std::function<void(QObject* sender)> OnRowChanged;

 protected:
  virtual std::unique_ptr<TVGObjectListController> CreateController();
  virtual void AfterControllerCreated() {}
  // Whether the layout stays as it is across list changes; False (saved before, restored after).
  virtual bool KeepsLayout() { return false; }

  void AfterListAssigned() override;
  void RecreateController() override;
  void BeforeListChanged() override;
  void AfterListChanged() override;
  void BeginViewUpdate() override;
  void EndViewUpdate() override;
  // The controller's answer.
  bool RefreshListOnFirstShow() override;
  // After every move to another row: OnRowChanged, the controller's column editing.
  virtual void RowChanged();

  std::unique_ptr<TDataSet> mtItems;

 private:
  // The row of the object, -1 when it has none.
  int RowOfObject(TVGObject* object) const;
  int FieldIndex(const QString& name) const;

  std::unique_ptr<TVGObjectListController> FController;
};
