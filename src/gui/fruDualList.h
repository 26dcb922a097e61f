#pragma once
// The dual list: the user picks an ordered list of items out of the available ones. The
// available objects stand in a tree on the left, the chosen ones in a grid on the right (a work
// table of rows); buttons, double clicks move items across and up or down, and rows without a
// source ("virtual" items such as expressions) may be added on the right. ApplyToObjects writes the
// chosen rows back into the selected list, or marks the chosen available objects when there is
// none. Descendant frames (index columns, key columns) adjust captions, images and virtual items
// through the virtual operations. GUI thread only.

#include "fruDBALocalized.h"
#include "uDataSet.h"

#include <functional>

class QPushButton;
class QTreeWidgetItem;
class TfrmcxGrid;
class TfrmcxTreeList;
class TVGObject;
class TVGObjectList;

class TfrmDualList : public TfrmDBALocalized {
  Q_OBJECT
 public:
  explicit TfrmDualList(QWidget* owner = nullptr);
  ~TfrmDualList() override;

  void SetLists(TVGObjectList* available, TVGObjectList* selected);
  TVGObjectList* GetAvailableList() const { return FAvailable; }
  TVGObjectList* GetSelectedList() const { return FSelected; }
  // Both sides again from the lists (only with an available list).
  void Fill();
  void ApplyToObjects();
  // The rows differ from the selected list in count, or some row from the object at its position.
  bool IsChanged();

  void AddNode(QTreeWidgetItem* node);
  void AddSelectedNodes();
  void AddVirtualItem(const QString& name);
  void RemoveItem(const QString& name);
  void RemoveSelected();
  void RemoveCurrentItem();
  // Moves the first selected row by delta (-1 up, +1 down); nothing beyond either end.
  void MoveItem(int delta);
  void RenameCurrentItem(const QString& name);
  // Every row's caption in table order, joined by ", ".
  QString GetCaptionsText();
  int SelectedRowCount() const;
  void SetAllowAdd(bool value);
  bool GetAllowAdd() const { return FAllowAdd; }
  // The drop-down edit hosting the frame; "Close window" closes it without accepting.
  void SetHostingEdit(QWidget* edit) { FHostingEdit = edit; }

  TDataSet* GetItems() { return &mtItems; }
  TfrmcxTreeList* GetAvailableTree() const { return frmAvailableItems; }
  TfrmcxGrid* GetGrid() const { return grItems; }
  // The rows' names in table order.
  QStringList RowNames();

  std::function<void(QObject* sender)> OnItemAdded;
  std::function<void(QObject* sender)> OnItemRemoved;
  std::function<void(QObject* sender, QTreeWidgetItem* node, bool& allow)> OnCanAdd;

  QPushButton* bAllToRight = nullptr;
  QPushButton* bAllToLeft = nullptr;
  QPushButton* bToLeft = nullptr;
  QPushButton* bToRight = nullptr;
  QPushButton* bFieldUp = nullptr;
  QPushButton* bFieldDown = nullptr;
  QPushButton* buHide = nullptr;

  void bAllToRightClick();
  void bAllToLeftClick();
  void bToLeftClick();
  void bToRightClick();
  void bFieldUpClick() { MoveItem(-1); }
  void bFieldDownClick() { MoveItem(1); }
  void buHideClick();
  // A double click on a data row: a virtual row goes with RemoveVirtualItem, any other with RemoveItem.
  void RowDoubleClicked();

 protected:
  virtual bool IsVirtualObject(TVGObject*) { return false; }
  virtual void FillVirtualItem(const QString& name);
  virtual int GetVirtualImageIndex(const QString&) { return -1; }
  virtual void RemoveVirtualItem() { RemoveCurrentItem(); }
  virtual void FillItemFromNode(QTreeWidgetItem* node);
  virtual void FillNodeFromItem(QTreeWidgetItem* node);
  virtual void ApplyItemToObject(TVGObject* object);
  virtual void FillItemFromObject(TVGObject* object);
  virtual void FillNodeFromObject(QTreeWidgetItem* node, TVGObject* object);
  virtual QString GetItemCaption();
  virtual QString GetObjectCaption(TVGObject* object);
  virtual bool IsSameItem(TVGObject* object);
  virtual void ListsChanged() {}
  virtual void DoItemAdded();
  virtual void DoItemRemoved();
  virtual void DoCanAdd(QTreeWidgetItem* node, bool& allow);
  virtual void UpdateButtons();

 private:
  void AddObjectItem(TVGObject* object);
  QTreeWidgetItem* NewNode();
  bool LocateName(const QString& name);
  std::vector<int> SelectedRecords() const;

  TfrmcxTreeList* frmAvailableItems;
  TfrmcxGrid* grItems;
  TDataSet mtItems;
  TField* FName;
  TField* FNodeIndex;
  TField* FImageIndex;
  TField* FItemIndex;
  TField* FIsVirtual;
  TVGObjectList* FAvailable = nullptr;
  TVGObjectList* FSelected = nullptr;
  QWidget* FHostingEdit = nullptr;
  bool FAllowAdd = true;
};
