#pragma once
// A small editor of a list of objects in a grid, with the buttons "Add", "Remove" and "Remove all"
// beside it. A subclass supplies the list, fills it, and makes the GUI controller and the grid
// presentation over it; the four steps run in this order once the frame is complete
// (AfterConstruction, so CreateFrame makes it). The grid is editable: "Add" appends a row and
// starts editing its first column; a posted row goes into its object at once.
//
//   auto* editor = CreateFrame<TfrmStringListEditor>(owner, title, "Value", "Option", &strings, localizer);
//
// Contract: the frame owns its list and controller and frees them (the controller first). GUI
// thread only.

#include "fruBase.h"
#include "uCoreGUIController.h"
#include "uCoreObjectList.h"

#include <QAction>

class QPushButton;
class TfrmCoreGridPresentation;

class TfrmGridEditor : public TfrmBase {
  Q_OBJECT
 public:
  // The localizer is required.
  TfrmGridEditor(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmGridEditor() override;

  // The four steps, a border of 4 pixels and the grid in editing mode.
  void AfterConstruction() override;

  TCoreObjectList* GetList() const { return FList.get(); }
  TCoreGuiController* GetController() const { return FController.get(); }
  TfrmCoreGridPresentation* GetPresentation() const { return FPresentation; }
  ILocalizerPtr GetLocalizer() const { return FLocalizer; }

  void aAddExecute();
  void aRemoveExecute();
  void aRemoveAllExecute();
  // "Remove" with a current object, "Remove all" with a list that is not empty.
  void alFrameUpdate();

  QWidget* pnlButtons;
  QPushButton* buAdd;
  QPushButton* buRemove;
  QPushButton* buRemoveAll;
  QAction* aAdd;
  QAction* aRemove;
  QAction* aRemoveAll;

 protected:
  virtual std::unique_ptr<TCoreObjectList> CreateList() = 0;
  virtual void LoadList() {}
  virtual TOwned<TCoreGuiController> CreateController() = 0;
  virtual TfrmCoreGridPresentation* CreatePresentation();
  // The presentation's area (left of the buttons).
  QWidget* GetClientPanel() const { return pnlClient; }

 private:
  void ControllerChanged(TObject*);

  ILocalizerPtr FLocalizer;
  std::unique_ptr<TCoreObjectList> FList;
  TOwned<TCoreGuiController> FController;
  TfrmCoreGridPresentation* FPresentation = nullptr;
  QWidget* pnlClient;
};
