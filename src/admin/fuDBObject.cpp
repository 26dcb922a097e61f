#include "fuDBObject.h"

#include "MetaObject.h"

TfmDBObject::TfmDBObject(QWidget* owner) : QWidget(owner, Qt::Window) {}

TfmDBObject::~TfmDBObject() = default;

void TfmDBObject::SetObject(TMetaObject* object) {
  FObject = object;
  setWindowTitle(object ? object->GetFullName(0, false) : QString());
}
