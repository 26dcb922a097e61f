#include "fuDBObject.h"

#include "MetaDatabase.h"
#include "MetaObject.h"

TfmDBObject::TfmDBObject(QWidget* owner) : QWidget(owner, Qt::Window) {}

TfmDBObject::~TfmDBObject() = default;

void TfmDBObject::SetObject(TMetaObject* object) {
  FObject = object;
  setWindowTitle(object ? object->GetFullName(0, false) : QString());
}

TfmDBNavChild::TfmDBNavChild(QWidget* owner) : QWidget(owner, Qt::Window) {}

TfmDBNavChild::~TfmDBNavChild() = default;

void TfmDBNavChild::SetDatabaseObject(TMetaDatabase* database) {
  FDatabase = database;
  setWindowTitle(database ? database->GetFullName(0, false) : QString());
}
