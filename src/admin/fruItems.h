#pragma once
// The object list frames: TfrmItems shows one framework object list (the tables of a schema, the
// columns of a table, the members of a role) with the object actions New, Edit, Drop, Restore
// dropped, Rename, Describe, Enable, Copy, Paste, Refresh, Move up, Move down and Reorder. It
// decides which actions are enabled, routes every change through the form manager's behaviour
// manager (so that it reaches the server at once) and keeps the selection across refreshes.
// TfrmDataItems (fruDataItems.h) binds the frame to a work table filled by a list controller; the
// visible grid or tree comes from the presentations that derive from it.
//
// Contract for subclasses: the selection is theirs (GetSelectedCount, SetFocusedIndex,
// GetSelectedObjects, LocateByName ...), and so is the layout (SaveLayout, RestoreLayout). The
// frame keeps no reference to a list beyond its lifetime: a list that is destroyed unbinds itself.
// Errors of the server while dropping, applying, renaming or refreshing reach the caller after the
// frame closed its update brackets; layout errors are ignored.
//
// Usage:
//   auto* frame = CreateFrame<TfrmGridPresentation>(parent);   // a presentation of the frame
//   frame->SetObjectList(schema->GetTables());                 // refreshed on first show
//   frame->acEditObject->trigger();                            // opens the focused table
//
// Threads: GUI thread only.

#include "EnableableObject.h"
#include "SelectedObjectsSource.h"
#include "fruDBALocalized.h"
#include "uEditCommands.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class TCommonFormManager;
class TDBABehaviourManager;
class TMetaObject;
class TVGCommandContext;
class TVGCommandList;
class TVGCommandRegistry;
class TVGObject;
class TVGObjectList;

class TfrmItems : public TfrmDBALocalized, public ISelectedObjectsSource, public IEditCommands {
  Q_OBJECT
 public:
  explicit TfrmItems(QWidget* owner = nullptr);
  ~TfrmItems() override;

  // The list shown (not owned); the same list again does nothing. See SetObjectList in the source
  // for the steps: controller, layout, first refresh, refill, focus on the first row.
  void SetObjectList(TVGObjectList* list);
  TVGObjectList* GetObjectList() const { return FObjectList; }

  bool GetReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool value);
  // The list's owner is a metadata object not yet on the server: changes stay in memory.
  bool IsWizardMode() const { return FWizardMode; }
  bool GetEditingAllowed() const { return FEditingAllowed; }
  void SetEditingAllowed(bool value) { FEditingAllowed = value; }
  bool IsRefreshNeeded() const { return FRefreshNeeded; }
  void SetRefreshNeeded(bool value) { FRefreshNeeded = value; }

  // Counted; the view is frozen while the count is above zero.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateCount > 0; }

  // The definitions (with comments) of the selected metadata objects, each refreshed first: the
  // whole list at once when at least a fifth of it is selected, else object by object.
  void GetSelectedDefinitions(QString& text);

  // --- selection and items (the subclasses answer)
  virtual int GetItemCount();
  virtual TVGObject* GetItem(int index) = 0;
  virtual int GetSelectedCount() = 0;
  virtual TVGObject* GetSelectedObject();
  virtual void SetFocusedObject(TVGObject* object) = 0;
  virtual int GetFocusedIndex() = 0;
  virtual void SetFocusedIndex(int index) = 0;
  virtual QString GetSelectedObjectName();
  virtual bool LocateByName(const QString& name) = 0;
  // The selected objects in order; the selected object alone in the base.
  virtual void GetSelectedObjects(std::vector<TVGObject*>& objects);
  // Writes the text as the focused object's name; nothing in the base.
  virtual void SetFocusedName(const QString&) {}

  // --- operations behind the actions
  virtual void NewObject();
  virtual void EditObject();
  virtual void RenameObject();
  virtual void DescribeObject();
  virtual void ToggleEnabled();
  virtual void RestoreDroppedObject();
  // The objects are freed (wizard mode, objects that are no metadata) or marked deleted, last to
  // first, inside the list's update; then the change is applied to the server.
  virtual void DropObjects(const std::vector<TVGObject*>& objects, bool cascade);
  // The Drop action: confirmation as the behaviour manager and the settings ask, then DropObjects.
  void DropSelected();
  // The Refresh action: the list again from the server (outside wizard mode), else the rows again;
  // the selected object is focused again.
  virtual void Refresh();
  void MoveSelected(int delta);
  void ReorderItems();
  // The rows again from the list; nothing in the base.
  virtual void Refill() {}
  // The object's row again (or the rows, when it joins or leaves them); a refill in the base.
  virtual void UpdateItem(TVGObject*) { Refill(); }

  // Before and after an edit of the focused object (editor, rename, comment, enable).
  virtual void BeforeChange() {}
  virtual void AfterChange(bool value);
  // Whether the frame's environment info shows the object (its own visibility without one).
  virtual bool IsObjectVisible(TVGObject* object);
  // Whether captions follow the selected object's class (they follow the list's item class).
  virtual bool UpdatesCaptionsOnPopup() { return false; }

  // --- action state
  // Recomputes every action's enabled, visible and caption state, then OnActionsUpdated.
  void UpdateActionsNow();
  void UpdateActionCaptions();
  virtual bool CanDrop();
  virtual bool CanEdit();
  virtual bool CanRename();

  // --- ISelectedObjectsSource
  void GetSelectedObjects(TVGLinkList* objects) override;
  // --- IEditCommands
  bool CanCopy() override;
  bool CanCut() override { return false; }
  bool CanPaste() override;
  bool CanRedo() override { return false; }
  bool CanSelectAll() override { return false; }
  bool CanUndo() override { return false; }
  bool IsAvailable() override { return true; }
  void CutToClipboard() override {}
  void CopyToClipboard() override;
  void PasteFromClipboard() override;
  void SelectAll() override {}
  void Undo() override {}
  void Redo() override {}

  // The settings key of the frame's layout: empty without a list parent, else the settings path,
  // "\Windows\Frames\", the parent's and the list's type names and GetLayoutKeySuffix (every part
  // escaped for the settings store).
  virtual void GetLayoutKey(QString& key);
  virtual QString GetLayoutKeySuffix();
  virtual bool CanSaveLayout();
  virtual bool CanRestoreLayout() { return CanSaveLayout(); }
  // The view's layout under GetLayoutKey; nothing in the base.
  virtual void SaveLayout() {}
  virtual void RestoreLayout() {}

  TVGCommandContext* GetCommandContext() const { return FCommandContext.get(); }
  TVGCommandRegistry* GetCommandRegistry() const { return FCommandRegistry.get(); }
  TVGCommandList* GetCommandList() const { return FCommandList.get(); }

  // Events.
  std::function<void(QObject* sender)> OnActionsUpdated;
  std::function<void(QObject* sender, bool value)> OnAfterChange;
  std::function<void(QObject* sender)> OnFocusedObjectChanged;

  QAction* acNewObject;
  QAction* acEditObject;
  QAction* acDropObject;
  QAction* acRestoreDroppedObject;
  QAction* acRenameObject;
  QAction* acDescribeObject;
  QAction* acEnableObject;
  QAction* acCopyToClipboard;
  QAction* acPasteFromClipboard;
  QAction* acRefresh;
  QAction* acMoveUp;
  QAction* acMoveDown;
  QAction* acReorder;

 protected:
  // Hooks of the list assignment, in the order SetObjectList calls them.
  virtual void BeforeListChanged() {}
  virtual void AfterListAssigned() {}
  virtual void FirstListAssigned() {}
  virtual void AfterListChanged() {}
  virtual void AfterRestoreLayout() {}
  virtual void DoActionsUpdated();
  // Whether a first display refreshes the list from the server; True in the base.
  virtual bool RefreshListOnFirstShow() { return true; }
  virtual void ListDestroyed();
  virtual void ListChanged(TVGObjectList* list, TVGObject* item);
  virtual void RecreateController() {}
  virtual void BeginViewUpdate() {}
  virtual void EndViewUpdate() {}
  // Whether a rename is applied to the server at once; True.
  virtual bool SaveAfterRename() { return true; }
  virtual void AfterFirstFocus() {}
  // Stores the layout when allowed, ignoring errors. The most derived frame calls it from its
  // destructor, while its SaveLayout can still be reached.
  void SaveLayoutBeforeDestruction();

  // The Paste entry of a popup menu is followed by the paste commands registered for the frame's
  // command context.
  void AddActionMenuItem(QAction* action, QObject* owner, QWidget* links) override;
  // The captions again when they follow the selected object (UpdatesCaptionsOnPopup).
  void BeforeShowPopupMenu() override;
  // The behaviour manager of object lists; null without an administration form manager.
  TDBABehaviourManager* GetBehaviour() const;
 public:
  // The form manager the frame works with: the current one unless one is set.
  void SetFormManager(TCommonFormManager* manager) { FFormManager = manager; }
  TCommonFormManager* GetItemsFormManager() const;
  // The behaviour manager of metadata objects of that form manager; null without one.
  TDBABehaviourManager* GetObjectBehaviourManager() const { return GetBehaviour(); }

 protected:
  // The first selected object, when exactly one is selected and it is a metadata object.
  TMetaObject* GetSingleMetaSelection();
  // The frame holds the keyboard focus (not in an in-place editor).
  bool HoldsFocus() const;
  // Whether the list moves its items (move up and down) and may be reordered.
  bool ListMovesItems();
  bool ListReorders();

 private:
  class TListener;
  friend class TListener;
  void CreateActions();
  void Subscribe();
  void Unsubscribe();
  void ListDestroyedHandler(TObject* sender);
  void RestoreLayoutSafely();
  void SaveLayoutSafely();

  std::unique_ptr<TListener> FListener;
  TCommonFormManager* FFormManager = nullptr;
  TVGObjectList* FObjectList = nullptr;
  bool FReadOnly = false;
  bool FWizardMode = false;
  bool FRefreshNeeded = false;
  bool FEditingAllowed = true;
  int FUpdateCount = 0;
  std::unique_ptr<TVGCommandList> FCommandList;
  std::unique_ptr<TVGCommandContext> FCommandContext;
  std::unique_ptr<TVGCommandRegistry> FCommandRegistry;
};
