#pragma once
// The properties dialog of a metadata object: the module's property frame for it, the object's
// lists read first through the behaviour manager (so the frame finds what it shows), and OK
// applying the object through the behaviour manager at once, unless its parent is not yet on the
// server (then the object only holds the user's values until its parent is created). Cancel
// touches nothing on the server. The form manager makes it for every metadata object.
//
//   auto dialog = TfmAddObject::Make<TfmMetaObjectProperties>(nullptr, true, check);
//   dialog->Execute();
//
// GUI thread only.

#include "fuObjectProperties.h"

class TCommonFormManager;
class TMetaObject;

// The metadata dialogs' two calls on the form manager's behaviour manager (nothing without one):
// the object's lists read again so that the dialog finds what it shows, and the finished object
// applied (saved to the server at once in immediate mode).
void RefreshDialogObjectLists(TCommonFormManager* manager, TVGObject* object);
void ApplyDialogObject(TCommonFormManager* manager, TVGObject* object);

class TfmMetaObjectProperties : public TfmObjectProperties {
  Q_OBJECT
 public:
  using TfmObjectProperties::TfmObjectProperties;

  // The edited object as a metadata object; null for other objects.
  TMetaObject* GetMetaObject() const;

  // True unless the object's parent is new.
  bool ShouldApplyImmediately() override;
  // The dialog's environment shows new objects exactly when the object is new; then the base.
  void InitForObject() override;
  // The behaviour manager refreshes the object's lists.
  void PrepareObject() override;
  // The behaviour manager's ObjectChanged: the object is saved to the server.
  void ApplyObject() override;
};
