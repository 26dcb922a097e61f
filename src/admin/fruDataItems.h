#pragma once
// The object list frame bound to a work table (mtItems) that a list controller fills from the
// list: one row per shown object, with the controller's columns. The controller is made anew for
// every list, by OnGetController when it answers, else by the form manager's factory. GUI thread
// only.

#include "fruItems.h"

#include <functional>
#include <memory>

class TDataSet;
class TField;
class TVGObjectListController;

class TfrmDataItems : public TfrmItems {
  Q_OBJECT
 public:
  using TControllerMaker = std::function<std::unique_ptr<TVGObjectListController>()>;

  explicit TfrmDataItems(QWidget* owner = nullptr);
  ~TfrmDataItems() override;

  TDataSet* GetItemsTable() const { return mtItems.get(); }
  TVGObjectList* GetList() const { return GetObjectList(); }
  TVGObjectListController* GetController() const { return FController.get(); }

  // The rows of mtItems (0 while it is closed).
  int GetItemCount() override;
  // The object of the row whose "ObjectIndex" is the index, the current row left alone.
  TVGObject* GetItem(int index) override;
  // The controller's current object.
  TVGObject* GetSelectedObject() override;
  int GetFocusedIndex() override;
  void SetFocusedObject(TVGObject* object) override;
  bool LocateByName(const QString& name) override;
  QString GetSelectedObjectName() override;
  // Writes the text into the current row's name and posts it (the controller renames the object).
  void SetFocusedName(const QString& text);
  // Inside the update bracket the controller fills every row again, keeping the current one.
  void Refill() override;
  // The row being edited is saved into its object first.
  void BeforeChange() override;
  // Then the current row shows the object again.
  void AfterChange(bool value) override;
  void GetLayoutKey(QString& key) override;

  // A controller maker for the list; left empty, the factory's is used.
  std::function<void(QObject* sender, TVGObjectList* list, TControllerMaker& maker)> OnGetController;
  std::function<void(QObject* sender, TVGObjectListController* controller)> OnControllerCreated;
  // Consulted for every object of a fill (after the environment info); accept False leaves it out.
  std::function<void(TVGObject* object, bool& accept)> OnFilterObject;
  std::function<void(QObject* sender)> OnRowChanged;

 protected:
  virtual std::unique_ptr<TVGObjectListController> CreateController();
  virtual void AfterControllerCreated() {}
  // Whether the layout stays when another list comes; False: it is saved and restored per list.
  virtual bool KeepsLayout() { return false; }
  // The controller anew for the same list.
  virtual void RecreateController();
  // After every move to another row: OnRowChanged, the controller's column editing.
  virtual void RowChanged();
  void AfterListAssigned() override;
  void BeforeListChanged() override;
  void AfterListChanged() override;
  void BeginViewUpdate() override;
  void EndViewUpdate() override;
  void UpdateItem(TVGObject* object) override;

  std::unique_ptr<TDataSet> mtItems;

 private:
  void BindController();
  std::unique_ptr<TVGObjectListController> FController;
};
