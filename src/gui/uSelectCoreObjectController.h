/*
 * Splits a grid controller from the way its selection is kept. The controller talks only to the
 * manager interface and its pointer is set for good in the constructor, so no call has to ask
 * whether selecting is possible. The real manager works on the controller's collection, field and
 * column; the null one ignores the same calls. Subclasses add their own fields and columns by
 * overriding the protected hooks and calling the inherited version first, as the controller for
 * named items does.
 */
#pragma once
// GUI controllers with a check column: a selection manager keeps the selected objects of the
// collection (objects that are destroyed drop out by themselves) and the "fn_selected" field of
// every row. A controller that is not selectable gets the null manager, which answers as if
// nothing were selected and adds no column. Controllers of named items (TVGItem) show and rename
// their items. GUI thread only.

#include "uCoreGUIController.h"
#include "uCoreObjectList.h"
#include "uItems.h"

#include <functional>

using TCoreObjectFilter = std::function<bool(TCoreObject*)>;
using TCoreObjectAction = std::function<void(TCoreObject*)>;

// What a controller asks of its selection. The two Create calls belong to setting up the table,
// field before column; LoadSelection and SaveSelection then run per row, in opposite directions.
class ISelectCoreObjectControllerSelectionManager {
 public:
  virtual ~ISelectCoreObjectControllerSelectionManager() = default;
  // The caption as it was set, which may be blank while the column shows the default one.
  virtual QString GetSelectionCaption() = 0;
  virtual void SetSelectionCaption(const QString& caption) = 0;
  // -1 when there is no selection column.
  virtual int GetSelectionColumnPosition() = 0;
  virtual void SetSelectionColumnPosition(int position) = 0;
  // The index counts in the selection's own order, which need not be the order ForEachSelected
  // uses.
  virtual TCoreObject* GetSelected(int index) = 0;
  virtual int GetSelectedCount() = 0;
  virtual void CreateSelectionField(TDataSet* dataset) = 0;
  virtual void CreateSelectionColumn(TCoreGuiController* controller) = 0;
  virtual void LoadSelection(TCoreObject* object) = 0;
  virtual void SaveSelection(TCoreObject* object) = 0;
  virtual bool IsSelected(TCoreObject* object) = 0;
  // Raises EIntegrityViolation "Collection does not contain such an object" for an object of
  // another collection; the selection is then unchanged.
  virtual void SetSelected(TCoreObject* object, bool selected) = 0;
  virtual bool HasSelection() = 0;
  virtual void SelectObject(TCoreObject* object) = 0;
  virtual void UnselectObject(TCoreObject* object) = 0;
  virtual void SelectAll() = 0;
  virtual void UnselectAll() = 0;
  // Every object of the collection, in its order, that the filter (when set) lets through.
  virtual void ForEach(const TCoreObjectFilter& filter, const TCoreObjectAction& action) = 0;
  virtual void ForEachSelected(const TCoreObjectAction& action) = 0;
};

// Serves one controller and is owned by it, so the plain pointer back to the controller holds as
// long as the manager lives.
class TSelectCoreObjectControllerSelectionManager : public TObject,
                                                    public ISelectCoreObjectControllerSelectionManager {
  VG_CLASS(TSelectCoreObjectControllerSelectionManager, TObject)
 public:
  TSelectCoreObjectControllerSelectionManager(TCoreGuiController* controller, ILocalizerPtr localizer);

  QString GetSelectionCaption() override { return FCaption; }
  void SetSelectionCaption(const QString& caption) override;
  int GetSelectionColumnPosition() override;
  void SetSelectionColumnPosition(int position) override;
  TCoreObject* GetSelected(int index) override { return FSelected.GetItem(index); }
  int GetSelectedCount() override { return FSelected.Count(); }
  void CreateSelectionField(TDataSet* dataset) override;
  void CreateSelectionColumn(TCoreGuiController* controller) override;
  void LoadSelection(TCoreObject* object) override;
  void SaveSelection(TCoreObject* object) override;
  bool IsSelected(TCoreObject* object) override { return FSelected.Contains(object); }
  void SetSelected(TCoreObject* object, bool selected) override;
  bool HasSelection() override { return FSelected.Count() > 0; }
  void SelectObject(TCoreObject* object) override { SetSelected(object, true); }
  void UnselectObject(TCoreObject* object) override { SetSelected(object, false); }
  void SelectAll() override;
  void UnselectAll() override;
  void ForEach(const TCoreObjectFilter& filter, const TCoreObjectAction& action) override;
  void ForEachSelected(const TCoreObjectAction& action) override;

 private:
  QString FieldCaption() const;

  TCoreGuiController* FController;  // its collection is the one selected from
  ILocalizerPtr FLocalizer;
  // Holds an object at most once; SetSelected adds only objects found in the controller's
  // collection.
  TCoreObjectList FSelected{false};
  // Null until CreateSelectionColumn; the position calls check for that.
  TColumnInfo* FColumn = nullptr;
  // Null until CreateSelectionField. LoadSelection and SaveSelection use it without a check, so
  // they may only run after it.
  TField* FField = nullptr;
  QString FCaption;
};

// Nothing selected, nothing selectable.
class TNullSelectCoreObjectControllerSelectionManager : public TObject,
                                                        public ISelectCoreObjectControllerSelectionManager {
  VG_CLASS(TNullSelectCoreObjectControllerSelectionManager, TObject)
 public:
  QString GetSelectionCaption() override { return QString(); }
  void SetSelectionCaption(const QString&) override {}
  // The same answer the real manager gives before its column exists.
  int GetSelectionColumnPosition() override { return -1; }
  void SetSelectionColumnPosition(int) override {}
  TCoreObject* GetSelected(int) override { return nullptr; }
  int GetSelectedCount() override { return 0; }
  void CreateSelectionField(TDataSet*) override {}
  void CreateSelectionColumn(TCoreGuiController*) override {}
  void LoadSelection(TCoreObject*) override {}
  void SaveSelection(TCoreObject*) override {}
  bool IsSelected(TCoreObject*) override { return false; }
  void SetSelected(TCoreObject*, bool) override {}
  bool HasSelection() override { return false; }
  void SelectObject(TCoreObject*) override {}
  void UnselectObject(TCoreObject*) override {}
  void SelectAll() override {}
  void UnselectAll() override {}
  // Visits nothing even when the collection holds objects, so this is no way to walk the
  // collection of a controller that may not be selectable.
  void ForEach(const TCoreObjectFilter&, const TCoreObjectAction&) override {}
  void ForEachSelected(const TCoreObjectAction&) override {}

  static TNullSelectCoreObjectControllerSelectionManager* Instance();
};

// Adds the selection to the base controller by passing each step on to FManager. Objects must
// belong to the controller's collection when selecting is on; when it is off, selection calls have
// no effect on the selection.
class TSelectCoreObjectController : public TCoreGuiController {
  VG_CLASS(TSelectCoreObjectController, TCoreGuiController)
 public:
  TSelectCoreObjectController(IObjectCollection* collection, ILocalizerPtr localizer,
                              IObjectAccepterPtr accepter, bool selectable);

  // Never null, and not the caller's to delete. Changing the selection through the manager does
  // not refresh rows; the controller's SetSelected, SelectAll and UnselectAll do.
  ISelectCoreObjectControllerSelectionManager* GetSelectionManager() const { return FManager; }
  bool IsSelected(TCoreObject* object) { return FManager->IsSelected(object); }
  bool HasSelection() { return FManager->HasSelection(); }
  void ForEachSelected(const TCoreObjectAction& action) { FManager->ForEachSelected(action); }
  void SetSelectionColumnPosition(int position) { FManager->SetSelectionColumnPosition(position); }
  void MoveSelectionColumnToEnd();
  // Then the object's row is reloaded.
  void SetSelected(TCoreObject* object, bool selected);
  void SelectAll();
  void UnselectAll();

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  // Empty when the controller is not selectable.
  std::unique_ptr<TSelectCoreObjectControllerSelectionManager> FOwnManager;
  // Points to FOwnManager or to the shared null manager, so it must not be deleted through this
  // pointer.
  ISelectCoreObjectControllerSelectionManager* FManager;
};

// Named items: a "name" column; a name typed in renames the item.
class TVGItemsGUIControllerBookmark : public TGUIControllerBookmark {
  VG_CLASS(TVGItemsGUIControllerBookmark, TGUIControllerBookmark)
 public:
  TVGItemsGUIControllerBookmark(TCoreObject* object, const QString& name)
      : TGUIControllerBookmark(object), Name(name) {}
  // The name the row showed when the bookmark was made; when it is empty only the object can lead
  // back to the row.
  QString Name;
};

class TVGItemsGUIController : public TSelectCoreObjectController {
  VG_CLASS(TVGItemsGUIController, TSelectCoreObjectController)
 public:
  using TSelectCoreObjectController::TSelectCoreObjectController;
  // Null until CreateFields has run.
  TField* GetNameField() const { return FNameField; }

 protected:
  virtual QString GetNameCaption();
  // Asked twice: for making the column editable and again before a name is written to the item. An
  // override returning false therefore also keeps SaveRecord from renaming.
  virtual bool CanEditNames() { return true; }
  virtual int GetNameColumnWidth() { return 100; }

  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;
  std::unique_ptr<TGUIControllerBookmark> CreateBookmark() override;
  bool GotoBookmark(TGUIControllerBookmark* bookmark) override;

 private:
  TField* FNameField = nullptr;
};
