/*
 * Shows one chosen metadata object, with name and class image, in a read-only edit whose pop-up
 * tree offers objects of a single class. A choice in the tree arrives in ObjectChosen, which
 * stores it, redraws the edit and raises OnChange. SetObject is the way in from code: it also
 * moves the tree to the object but raises no OnChange.
 */
#include "fruMetaObjectComboBox.h"

#include "MetaObject.h"
#include "VGTreeListPopupEdit.h"
#include "dmImages.h"
#include "fruMetaObjectTreeList.h"

TfrmMetaObjectComboBox::TfrmMetaObjectComboBox(QWidget* owner, TVGObjectClass objectClass, TVGObject* rootObject)
    : QWidget(owner), FObjectClass(objectClass) {
  resize(320, 22);
  peObject = new TcxImagePopupEdit(this);
  peObject->setObjectName(QStringLiteral("peObject"));
  peObject->SetReadOnly(true);
  FTreeFrame = CreateObjectTreePopupForClasses(
      this, peObject, TVGClassList{objectClass}, rootObject, [this] { peObject->ClosePopup(); },
      [this](TcxMetaObjectTreeList*, TVGObject* object) { ObjectChosen(object); });
  setFixedHeight(peObject->sizeHint().height());
  UpdateDisplay();
}

TMetaObject* TfrmMetaObjectComboBox::GetObject() const {
  return static_cast<TMetaObject*>(FObject.GetObject());
}

// Choosing the current object again changes nothing and raises no event. An object that is no
// metadata object counts as null and clears the choice.
void TfrmMetaObjectComboBox::ObjectChosen(TVGObject* object) {
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (meta == GetObject()) return;
  FObject.SetObject(meta);
  UpdateDisplay();
  if (OnChange) OnChange(this);
}

void TfrmMetaObjectComboBox::SetRootObject(TVGObject* object) {
  FTreeFrame->SetRootObject(object);
}

void TfrmMetaObjectComboBox::SetObject(TMetaObject* object) {
  if (object == GetObject()) return;
  // The tree is rooted at the object's parent before the object is selected in it. Setting null
  // keeps the present root.
  if (object) FTreeFrame->SetRootObject(object->GetParentObject());
  FObject.SetObject(object);
  FTreeFrame->SetSelectedObject(object);
  UpdateDisplay();
}

void TfrmMetaObjectComboBox::UpdateDisplay() {
  const TImageList& images = GetImagesModule()->ImageList;
  TMetaObject* object = GetObject();
  peObject->SetText(object ? object->GetName() : QString());
  peObject->SetImage(images.value(object ? TVGObject::ClassImageIndexOf(object->GetObjectClass()) : 0));
}

void TfrmMetaObjectComboBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  peObject->setGeometry(0, 0, width(), peObject->sizeHint().height());
  // The pop-up tree takes the edit's width.
  FTreeFrame->setMinimumWidth(width());
}
