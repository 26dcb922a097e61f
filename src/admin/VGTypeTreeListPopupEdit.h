#pragma once
// The drop-down edit of a data type: a TVGTreeListPopupEdit over the server's type tree list, bound
// to the data type being edited. The edit is read-only unless the server lets type names be typed.
// GUI thread only.

#include "VGTreeListPopupEdit.h"

class TcxTypeTreeList;
class TMetaDataType;

class TVGTypeTreeListPopupEdit : public TVGTreeListPopupEdit {
  Q_OBJECT
 public:
  explicit TVGTypeTreeListPopupEdit(QWidget* parent = nullptr);

  TcxTypeTreeList* GetTypeTreeList() const { return FTypeTree; }
  TMetaDataType* GetDataType() const { return FDataType; }
  // Binds the tree to the type's database and class.
  void SetDataType(TMetaDataType* dataType);

 protected:
  // The server's tree from the form manager when one is current, else the base tree.
  virtual TcxTypeTreeList* CreateTreeList();
  void GetNodeText(QString& text) override;

 private:
  TcxTypeTreeList* FTypeTree;
  TMetaDataType* FDataType = nullptr;
};
