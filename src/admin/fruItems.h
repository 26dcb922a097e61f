#pragma once
// The frame that shows one object list (the tables of a schema, the columns of a table...) inside a
// window or an editor page. TfrmItems keeps the list, the read-only and wizard modes and the update
// bracket, and names the selection operations its descendants supply; TfrmDataItems (fruDataItems.h)
// binds it to a work table filled by a list controller, and the presentations (fruPresentation.h)
// add the visible grid or tree.
//
// The list is not owned; a list that is destroyed unbinds itself. GUI thread only.

#include "fruDBALocalized.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCommonFormManager;
class TDBABehaviourManager;
class TObject;
class TVGObject;
class TVGObjectList;

class TfrmItems : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmItems(QWidget* owner = nullptr);
  ~TfrmItems() override;

  // The same list again does nothing. Otherwise: BeforeListChanged, the list stored (wizard mode
  // when its owner is a new metadata object), AfterListAssigned, FirstListAssigned the first time,
  // AfterListChanged, Refill; then the first row is focused.
  void SetObjectList(TVGObjectList* list);
  TVGObjectList* GetObjectList() const { return FList; }

  // Nestable; the view is updated once at the end.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  bool GetReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool value) { FReadOnly = value; }
  // The list's owner is a metadata object not yet on the server.
  bool IsWizardMode() const { return FWizardMode; }
  // The form manager the frame works with; the current one unless one is set.
  void SetFormManager(TCommonFormManager* manager) { FFormManager = manager; }
  TCommonFormManager* GetItemsFormManager() const;
  // The behaviour manager of metadata objects of that form manager; null without one.
  TDBABehaviourManager* GetObjectBehaviourManager() const;
  bool GetEditingAllowed() const { return FEditingAllowed; }
  void SetEditingAllowed(bool value) { FEditingAllowed = value; }

  // --- Selection
  // The list's count; 0 without a list.
  virtual int GetItemCount();
  virtual TVGObject* GetItem(int index) = 0;
  virtual int GetSelectedCount() = 0;
  // The focused object when exactly one is selected.
  virtual TVGObject* GetSelectedObject();
  virtual void SetFocusedObject(TVGObject* object) = 0;
  virtual int GetFocusedIndex() = 0;
  virtual void SetFocusedIndex(int index) = 0;
  virtual QString GetSelectedObjectName();
  virtual bool LocateByName(const QString& name) = 0;
  // The selected objects in the view's order; cleared first.
  virtual void GetSelectedObjects(std::vector<TVGObject*>& objects);
  virtual bool CanSelectAll() { return false; }
  virtual void SelectAll() {}

  // --- Operations
  // The rows again from the list.
  virtual void Refill() {}
  // The form manager's editor of the selected object (when editing is allowed); the frame
  // refreshes when the editor answers True.
  virtual void EditObject();
  // The list again from the server when it can be refreshed, else the rows again; the selected
  // object is focused again.
  virtual void Refresh();
  // Marks the objects dropped (frees them in wizard mode, and anything that is no metadata object),
  // last first inside the list's update, then applies the change on the server: a union or a
  // pseudo list as a whole, else the owner object when it changed.
  virtual void DropObjects(const std::vector<TVGObject*>& objects, bool cascade);
  // Around an operation that changes the selected object: BeforeChange saves the row being
  // edited, AfterChange fires OnAfterChange.
  virtual void BeforeChange() {}
  virtual void AfterChange(bool value);
  // Whether the frame's environment info accepts the object (True without one).
  virtual bool IsObjectVisible(TVGObject* object);
  // The captions of the actions follow the selected object when the popup menu opens.
  virtual bool UpdatesCaptionsOnPopup() { return false; }

  // --- Layout: under the settings key "\Windows\Frames\<owner class>\<list class>[suffix]".
  virtual void GetLayoutKey(QString& key);
  virtual QString GetLayoutKeySuffix();
  virtual bool CanSaveLayout();
  virtual void SaveLayout() = 0;
  virtual void RestoreLayout() = 0;

  std::function<void(QObject* sender)> OnFocusedObjectChanged;
  std::function<void(QObject* sender, bool value)> OnAfterChange;

 protected:
  virtual void BeforeListChanged() {}
  virtual void AfterListAssigned() {}
  virtual void FirstListAssigned() {}
  virtual void AfterListChanged() {}
  virtual void BeginViewUpdate() {}
  virtual void EndViewUpdate() {}
  // The shown list changed: an object that is not being destroyed is updated, anything else
  // refills the rows.
  virtual void UpdateItem(TVGObject*) { Refill(); }
  // The shown list goes away.
  virtual void ListDestroyed();

 private:
  class TListListener;
  friend class TListListener;
  void Subscribe();
  void Unsubscribe();

  std::unique_ptr<TListListener> FListener;
  TCommonFormManager* FFormManager = nullptr;
  TVGObjectList* FList = nullptr;
  int FUpdateCount = 0;
  bool FReadOnly = false;
  bool FWizardMode = false;
  bool FEditingAllowed = true;
};
