#pragma once
// A GUI controller shown in the grid frame: the presentation takes the controller's bands and
// column descriptions, binds its work table, draws the object images, posts every edit at once
// (so the controller writes it into the object) and reports the grid's events as events about
// objects. The core dual list puts two presentations side by side with move buttons; the column
// sorter of the grid uses it to let the user choose sort columns and their directions.
//
// Controllers are not owned: a controller that is destroyed first unbinds itself. GUI thread only.

#include "fruBase.h"
#include "frucxGrid.h"
#include "uSelectCoreObjectController.h"

#include <QIcon>
#include <QList>

#include <functional>
#include <vector>

class QPushButton;
class TfrmModernInfoPanel;
class TfrmTitle;

class TfrmCoreGridPresentation : public TfrmBase {
  Q_OBJECT
 public:
  TfrmCoreGridPresentation(QWidget* owner, TCoreGuiController* controller, const QList<QIcon>* images,
                           bool rowNumbers);
  ~TfrmCoreGridPresentation() override;

  void SetController(TCoreGuiController* controller);
  TCoreGuiController* GetController() const { return FController; }
  TfrmcxGrid* GetGrid() const { return frmcxGrid; }
  TfrmModernInfoPanel* GetInfoPanel() const { return FInfoPanel; }

  void SetReadOnly(bool value) { frmcxGrid->SetReadOnly(value); }
  bool GetReadOnly() const { return frmcxGrid->GetReadOnly(); }
  void SetAllowDeleting(bool value) { frmcxGrid->SetAllowDeleting(value); }
  void SetAllowInserting(bool value) { frmcxGrid->SetAllowInserting(value); }
  void SetMultiSelect(bool value) { frmcxGrid->SetMultiSelect(value); }
  void SetImmediateEditor(bool value) { frmcxGrid->SetImmediateEditor(value); }
  void SetBandHeaders(bool value) { frmcxGrid->SetBandHeaders(value); }
  void DisableSortingAndFiltering();
  void RefreshController();

  // The objects of the selected rows, then the current object when it is not among them.
  void GetSelectedObjects(std::vector<TCoreObject*>& list);
  void ForEachSelectedObject(const TCoreObjectAction& action);

  std::function<void(TfrmCoreGridPresentation*)> OnDefaultAction;
  std::function<void(TfrmCoreGridPresentation*, TCoreObject*)> OnObjectEditing;

 private:
  void ControllerDestroyed(TObject* sender);
  void ControllerChanged(TObject* sender);
  QIcon CellImage(const QModelIndex& index);

  TfrmcxGrid* frmcxGrid;
  TfrmModernInfoPanel* FInfoPanel;
  TCoreGuiController* FController = nullptr;
  const QList<QIcon>* FImages;
};

class TfrmCoreDualList : public TfrmBase {
  Q_OBJECT
 public:
  TfrmCoreDualList(QWidget* owner, ILocalizerPtr localizer, TCoreGuiController* leftController,
                   TCoreGuiController* rightController, const QString& leftCaption,
                   const QString& rightCaption, const QList<QIcon>* images);

  TfrmCoreGridPresentation* GetLeft() const { return FLeft; }
  TfrmCoreGridPresentation* GetRight() const { return FRight; }

  void buMoveToRightClick();
  void buMoveToLeftClick();
  void buMoveAllToRightClick();
  void buMoveAllToLeftClick();
  void UpdateButtons();

  std::function<void(TCoreObject*)> OnMoveToRight;
  std::function<void(TCoreObject*)> OnMoveToLeft;
  std::function<void(QObject* sender)> OnMoveAllToRight;
  std::function<void(QObject* sender)> OnMoveAllToLeft;

  QPushButton* buMoveAllToRight;
  QPushButton* buMoveToRight;
  QPushButton* buMoveToLeft;
  QPushButton* buMoveAllToLeft;

 private:
  void RefreshBoth();

  TfrmCoreGridPresentation* FLeft;
  TfrmCoreGridPresentation* FRight;
};

// A column to sort by: its caption and direction.
class TSortColumn : public TVGItem {
  VG_CLASS(TSortColumn, TVGItem)
 public:
  explicit TSortColumn(const QString& name) : TVGItem(name) {}
  bool Descending = false;
};

class TSortColumnsGUIController : public TVGItemsGUIController {
  VG_CLASS(TSortColumnsGUIController, TVGItemsGUIController)
 public:
  TSortColumnsGUIController(IObjectCollection* collection, ILocalizerPtr localizer);
  QString AscendingText() const;
  QString DescendingText() const;

 protected:
  void InitController() override;
  bool CanEditNames() override { return false; }
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  TField* FSortingField = nullptr;
};

class TAvailableColumnsGUIController : public TVGItemsGUIController {
  VG_CLASS(TAvailableColumnsGUIController, TVGItemsGUIController)
 public:
  TAvailableColumnsGUIController(IObjectCollection* collection, ILocalizerPtr localizer,
                                 IObjectAccepterPtr accepter);

 protected:
  void InitController() override;
  bool CanEditNames() override { return false; }
};

class TcxGridColumnSorter {
 public:
  // images: neutral, ascending, descending.
  TcxGridColumnSorter(ILocalizerPtr localizer, const QList<QIcon>* images);
  ~TcxGridColumnSorter();

  // The dialog over the grid's columns; the chosen order applied when it closes with OK.
  bool Execute(TfrmcxGrid* grid);

  // The grid's column captions as available columns; its sorted columns, by priority.
  void LoadFromView(TfrmcxGrid* grid);
  // Sort orders cleared, then each sort column in list order on the first grid column of its
  // caption; names without a column are skipped.
  void ApplyToView(TfrmcxGrid* grid);
  // The dual list over both collections, its moves wired; owned by the owner widget.
  TfrmCoreDualList* CreateDualList(QWidget* owner);

  TVGCollection* GetAvailableColumns() { return &FAvailable; }
  TVGCollection* GetSortColumns() { return &FSortColumns; }

  // The dialog's dual list, to drive it while it is shown.
  std::function<void(TfrmCoreDualList*)> OnDialogShown;

 private:
  bool IsSorted(const QString& name);

  TVGCollection FAvailable;
  TVGCollection FSortColumns;
  ILocalizerPtr FLocalizer;
  const QList<QIcon>* FImages;
  TOwned<TSortColumnsGUIController> FSortController;
  TOwned<TAvailableColumnsGUIController> FAvailableController;
};
