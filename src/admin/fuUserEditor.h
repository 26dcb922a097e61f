#pragma once
// The editor of users: the database selector shows servers only, the Objects page lists what the
// user owns (not for predefined users), and "Change Password" edits the user's password, which the
// next save applies. Server modules derive their user editors from it. GUI thread only.

#include "fuDBCompileObject.h"

class ISecureObject;
class TfrmOwnObjectsPresentation;

class TfmUserEditor : public TfmDBCompileObject {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmUserEditor(QWidget* owner = nullptr);
  TfmUserEditor(QWidget* owner, TDBACoreClassManager* manager);

  void FormCreate(QObject* sender) override;
  void BindObjectInterfaces() override;
  void UpdateImage() override;
  void UpdateObjectActions() override;
  // Asks for the new password; on OK the modified indicator shows the pending change.
  void ChangePassword();

  ISecureObject* GetSecureObject() const { return FSecureObject; }
  TfrmOwnObjectsPresentation* GetOwnObjectsPresentation() const { return FOwnObjects; }

  QWidget* tsOwnObjects;
  QAction* aChangePassword;

 protected:
  void ObjectChanged() override;
  void DatabaseChanged(bool& accept) override;

 private:
  void Init();

  ISecureObject* FSecureObject = nullptr;
  TfrmOwnObjectsPresentation* FOwnObjects = nullptr;
};
