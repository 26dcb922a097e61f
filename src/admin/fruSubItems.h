#pragma once
// The sub-items frame: the child lists of the edited object (fields, indexes, foreign keys, checks,
// triggers, parameters ...) as tabs over one grid presentation. The compile-object editor puts it
// on its Properties page (tabs at the bottom), the create-object wizard uses it too; each decides
// with HasSubItemLists whether the object has a list to show at all.
//
// The frame takes the lists the class manager enables and the owner accepts, in the object's own
// order; one list shows without tabs. Every change of a shown list, or of a row in the grid, is
// reported through OnListChanged. The object and its lists are not owned: a list that is destroyed
// leaves the frame.
//
// Usage:
//   auto* frame = CreateFrame<TfrmSubItems>(page);
//   frame->OnAcceptList = [](TfrmSubItems*, TVGObjectList* list, bool& accept) { ... };
//   frame->SetObject(table);     // tabs "Fields", "Indexes", ...; the grid shows the first list
//
// Threads: GUI thread only.

#include "fruDBALocalized.h"
#include "fruTitled.h"

#include <QPointer>

#include <functional>
#include <memory>

class QTabBar;
class QVBoxLayout;
class TfrmDataItems;
class TDBAFormManager;
class TObject;
class TVGListCollection;
class TVGObject;
class TVGObjectList;

class TfrmSubItems : public TfrmDBALocalized, public IHeightLimited {
  Q_OBJECT
 public:
  explicit TfrmSubItems(QWidget* owner = nullptr);
  ~TfrmSubItems() override;

  // A different object rebuilds the lists and tabs; null removes them.
  void SetObject(TVGObject* object);
  TVGObject* GetObject() const { return FObject; }
  // Tabs above (QTabBar::RoundedNorth) or below (QTabBar::RoundedSouth) the grid.
  void SetTabPosition(int shape);
  // The grid presentation (made on first need); null before.
  TfrmDataItems* GetPresentation() const { return FPresentation; }
  // The form manager the list works with (opening, creating, dropping its objects): the window's
  // where it was opened by another than the current one; else the current one. Set before the
  // object.
  void SetFormManager(TDBAFormManager* manager);
  QTabBar* GetTabControl() const { return tcSubitems; }
  void FocusGrid();

  int GetListCount() const;
  TVGObjectList* GetList(int index) const;
  // The list of the current tab; null when none.
  TVGObjectList* GetCurrentList() const;

  // The presentation's content height plus, with tabs shown, the tab height and 6; 10000 when the
  // presentation cannot tell its content height.
  int GetContentHeight();
  // Exactly one list is shown and the presentation can tell its content height.
  bool CanAutoSize();
  // The content-size request of a titled container.
  int GetMaxHeight() override { return GetContentHeight(); }
  bool HasMaxHeight() override { return CanAutoSize(); }

  std::function<void(TfrmSubItems*)> OnListChanged;
  std::function<void(TfrmSubItems*, TVGObjectList*, bool&)> OnAcceptList;
  std::function<void(TVGObject*, bool&)> OnAcceptObject;
  std::function<void(TfrmSubItems*)> OnTabChanged;

 protected:
  // The grid presentation on the frame: the form manager's. Subclasses may give another.
  virtual TfrmDataItems* CreatePresentation();

 private:
  class TListener;
  friend class TListener;
  void Rebuild();
  TDBAFormManager* ItemsFormManager() const;
  void ReleaseLists();
  void ShowCurrentList();
  void TabChanged();
  void ListNotified();

  TVGObject* FObject = nullptr;
  std::unique_ptr<TListener> FListener;
  std::unique_ptr<TVGListCollection> FLists;
  QTabBar* tcSubitems;
  QVBoxLayout* FLayout;
  TfrmDataItems* FPresentation = nullptr;
  // Watched: a form manager may go before the windows it opened.
  QPointer<TDBAFormManager> FFormManager;
  bool FUpdatingTabs = false;
};

// True at the first child list of the object that is visible, whose item class the class manager
// enables and that the handler accepts (asked with a null frame, accept preset to True).
bool HasSubItemLists(TVGObject* object,
                     const std::function<void(TfrmSubItems*, TVGObjectList*, bool&)>& acceptList);
