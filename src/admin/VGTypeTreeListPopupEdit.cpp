/*
 * Puts a type tree into the pop-up and ties both to one data type. The tree is made in the
 * constructor, so SetDataType can point it at the type's database and class without checking for
 * it.
 */
#include "VGTypeTreeListPopupEdit.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "MetaDataType.h"
#include "cxTypeTreeList.h"

TVGTypeTreeListPopupEdit::TVGTypeTreeListPopupEdit(QWidget* parent) : TVGTreeListPopupEdit(parent) {
  FTypeTree = CreateTreeList();
  FTypeTree->setVisible(true);
  SetPopupControl(FTypeTree);
}

TcxTypeTreeList* TVGTypeTreeListPopupEdit::CreateTreeList() {
  // A tree class that isn't registered, or a control of another type, falls through to the base
  // tree.
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
    if (IsWindowRegistered(manager->GetDBAPropertiesFactory()->GetTypeTreeListClassName()))
      if (auto* tree = qobject_cast<TcxTypeTreeList*>(manager->CreateTypeTreeList(this, nullptr))) return tree;
  return new TcxTypeTreeList(this);
}

void TVGTypeTreeListPopupEdit::SetDataType(TMetaDataType* dataType) {
  FDataType = dataType;
  // A null type leaves tree and read-only state as they were.
  if (!dataType) return;
  FTypeTree->SetDatabase(dataType->GetDatabase());
  FTypeTree->SetDataTypeClass(dataType->GetObjectClass());
  bool editable = false;
  if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
    editable = manager->GetDBAPropertiesFactory()->IsDataTypeNameEditable(dataType);
  SetReadOnly(!editable);
}

void TVGTypeTreeListPopupEdit::GetNodeText(QString& text) {
  FTypeTree->GetSelectedTypeName(text);
}
