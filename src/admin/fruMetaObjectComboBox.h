#pragma once
// An edit whose drop-down is the object tree frame for one object class under a root object: the
// chooser of the frame that generates a view from SQL. Setting the object from code fires nothing;
// choosing another object in the pop-up fires OnChange. GUI thread only.

#include "VGObjects.h"

#include <QWidget>

#include <functional>

class TcxImagePopupEdit;
class TfrmMetaObjectTreeList;
class TMetaObject;

class TfrmMetaObjectComboBox : public QWidget {
  Q_OBJECT
 public:
  TfrmMetaObjectComboBox(QWidget* owner, TVGObjectClass objectClass, TVGObject* rootObject);

  TcxImagePopupEdit* GetEdit() const { return peObject; }
  TfrmMetaObjectTreeList* GetTreeFrame() const { return FTreeFrame; }
  // Null once the shown object was destroyed.
  TMetaObject* GetObject() const;
  void SetRootObject(TVGObject* object);
  // Shows the object (the root becomes its parent object); no event.
  void SetObject(TMetaObject* object);

  std::function<void(TfrmMetaObjectComboBox* sender)> OnChange;

 protected:
  void ObjectChosen(TVGObject* object);
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateDisplay();

  TVGObjectClass FObjectClass;
  TcxImagePopupEdit* peObject;
  TfrmMetaObjectTreeList* FTreeFrame;
  // Follows the shown object: null once it is destroyed.
  TVGObjectLink FObject;
};
