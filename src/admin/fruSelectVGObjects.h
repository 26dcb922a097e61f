#pragma once
// The frame in which the user marks objects of a database: a grid of the objects with a check
// column "Marked", the container (schema) and kind of each object as leading sorted columns when
// the caller groups by them, buttons that mark and unmark all or the selected rows, and an optional
// metadata refresh. The form manager shows it in the modal "Select objects" dialog
// (RegisterSelectVGObjectsWindow) and hands back the marked objects in marking order.
//
// Marks live in the controller and survive a filter of the grid and a rebuild of the rows; an
// object destroyed while marked leaves the marks by itself.
//
//   TfrmSelectVGObjects* frame = CreateFrame<TfrmSelectVGObjects>(owner, nullptr, true, hasSchemas,
//                                                                   severalKinds, nullptr, localizer,
//                                                                   candidates);
//   ... the user marks rows ...
//   frame->GetSelectedObjects(target);   // target must not own its items
//
// Contract: the objects' list outlives the frame. GUI thread only.

#include "fruBase.h"
#include "uRefresher.h"
#include "uVGObjectListGUIController.h"

#include <QHash>

class QPushButton;
class QWidget;
class TCoreObjectList;
class TfrmCoreGridPresentation;
class TVGEnvironmentInfo;

class TSelectVGObjectGUIController : public TVGObjectListGUIController {
  VG_CLASS(TSelectVGObjectGUIController, TVGObjectListGUIController)
 public:
  TSelectVGObjectGUIController(TVGObjectList* list, bool groupByContainer, bool groupByType,
                               IObjectAccepterPtr accepter, ILocalizerPtr localizer);
  ~TSelectVGObjectGUIController() override;

  void Mark(TCoreObject* object);
  void Unmark(TCoreObject* object);
  void SetMarked(TCoreObject* object, bool marked);
  // Marks (or unmarks) the objects in their order, then reloads the rows once: a selection of
  // thousands of rows costs one rebuild, not one row search per object.
  void SetMarkedAll(const std::vector<TCoreObject*>& objects, bool marked);
  bool IsMarked(TCoreObject* object);
  // Every accepted object of the collection in collection order, whether a filter of the grid
  // shows it or not.
  void MarkAll();
  void UnmarkAll();
  int GetMarkedCount();
  TCoreObject* GetMarked(int index);
  // The list is cleared and gets the marked objects in marking order; it must not own its items.
  void GetMarkedObjects(TVGObjectList* list);

  TField* GetMarkedField() const { return FMarkedField; }
  // The fields the rows are grouped by, outermost first.
  QStringList GetGroupFieldNames() const;

 protected:
  bool CanEditNames() override { return false; }
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  // The lookup set follows the marked list, which drops destroyed objects on its own.
  void SyncLookup();
  // The mark changed without reloading a row; false when it already was so (or no object).
  bool ChangeMark(TCoreObject* object, bool marked);

  std::unique_ptr<TCoreObjectList> FMarked;
  QSet<TCoreObject*> FMarkedLookup;
  bool FGroupByContainer;
  bool FGroupByType;
  TField* FMarkedField = nullptr;
};

class TfrmSelectVGObjects : public TfrmBase {
  Q_OBJECT
 public:
  // The localizer is required; a null refresh ability (or one that cannot refresh) hides Refresh.
  TfrmSelectVGObjects(QWidget* owner, IRefreshAbilityPtr refreshAbility, bool showRowNumbers,
                      bool groupByContainer, bool groupByType, IObjectAccepterPtr accepter,
                      ILocalizerPtr localizer, TVGObjectList* objects);
  ~TfrmSelectVGObjects() override;

  void GetSelectedObjects(TVGObjectList* list);
  TSelectVGObjectGUIController* GetController() const { return FController.get(); }
  TfrmCoreGridPresentation* GetPresentation() const { return FPresentation; }

  void buMarkAllClick();
  void buUnmarkAllClick();
  void buMarkSelectedClick();
  void buUnmarkSelectedClick();
  void buRefreshClick();

  QWidget* pnlTop;
  QPushButton* buMarkAll;
  QPushButton* buUnmarkAll;
  QPushButton* buMarkSelected;
  QPushButton* buUnmarkSelected;
  QPushButton* buRefresh;

 private:
  void MarkSelected(bool marked);
  // Selects the rows of the objects again (a rebuilt sorted view forgets its selection).
  void SelectObjects(const std::vector<TCoreObject*>& objects);
  void ToggleCurrent();
  // Group columns first, then the name, all ascending.
  void SortByGroups();

  ILocalizerPtr FLocalizer;
  IRefreshAbilityPtr FRefreshAbility;
  TOwned<TSelectVGObjectGUIController> FController;
  TfrmCoreGridPresentation* FPresentation = nullptr;
  std::unique_ptr<TVGEnvironmentInfo> FEnvironmentInfo;
};

// Registers the "Select objects" dialog under the class name the form manager asks for
// ("TfrmSelectVGObjects"): the candidates in the frame, on OK the marked ones added to the target.
void RegisterSelectVGObjectsWindow();
