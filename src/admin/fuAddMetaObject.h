#pragma once
// The base of the small dialogs that edit a part of a metadata object (a field, a parameter, and
// in the server modules data files, schedules and the like). The part is applied through the
// behaviour manager at once when its owner is on the server; for an owner not yet created it only
// has to be unique by name in its list. SetupControls fills the editors that depend on the
// database once the object is assigned; FillPropertySuite stores extra options into the object's
// property suite on OK (cleared first).
//
//   auto dialog = TfmAddObject::Make<TfmAddField>(nullptr, false, field);
//
// GUI thread only.

#include "fuAddObject.h"

class TMetaDatabase;
class TMetaObject;
class TMetaObjectList;

class TfmAddMetaObject : public TfmAddObject {
  Q_OBJECT
 public:
  // The separator above the buttons is shown.
  TfmAddMetaObject(QWidget* owner, bool editing, TVGObject* object);

  TMetaObject* GetMetaObject() const;
  TMetaObjectList* GetOwnerMetaList();
  TMetaObject* GetOwnerMetaObject();
  // The owner list's database, else the object's, else null.
  TMetaDatabase* GetDatabase();

  // An owner object exists, is a metadata object and is on the server.
  bool ShouldApplyImmediately() override;
  // The base, then the environment's new-object switch and SetupControls.
  void InitForObject() override;
  void PrepareObject() override;
  void ApplyObject() override;
  // The base; the property suite cleared, then FillPropertySuite.
  void SaveToObject() override;

  virtual void SetupControls() {}
  virtual void FillPropertySuite() {}
};
