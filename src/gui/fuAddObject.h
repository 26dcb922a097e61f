#pragma once
// The base of the modal dialogs that edit one object (new or existing) and hand it back. OK writes
// the controls into the object and applies it (ShouldApplyImmediately) or, when it is not applied,
// checks its name against its owner list; a failure shows the error and keeps the dialog open with
// the object as the user left it. When the dialog edits an object the caller keeps (editing) and
// NeedsObjectBackup holds, Cancel puts the object back as it was when the dialog opened, and on OK
// the object's change record holds exactly the differences between that state and the user's.
//
// C++ calls no override from a base constructor, so a dialog is made through Make, which runs the
// construction order of the whole class (CreateControls, then AssignObject) once the object is
// complete; a dialog shown without it assigns its object when first shown.
//
//   auto dialog = TfmAddObject::Make<TfmAddMetaObject>(nullptr, true, field);
//   if (dialog->Execute()) ...
//
// The object is not owned and must outlive the dialog. GUI thread only.

#include "fuOKDialog.h"

#include <memory>
#include <utility>

class TCommonFormManager;
class TVGObject;
class TVGObjectKeeper;
class TVGObjectList;

class TfmAddObject : public TfmOKDialog {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Object Editor")
 public:
  // The object is required.
  TfmAddObject(QWidget* owner, bool editing, TVGObject* object);
  ~TfmAddObject() override;

  template <typename T, typename... Args>
  static std::unique_ptr<T> Make(Args&&... args) {
    auto dialog = std::make_unique<T>(std::forward<Args>(args)...);
    dialog->Construct();
    return dialog;
  }
  // CreateControls and AssignObject of the object given to the constructor; once.
  void Construct();

  // The form manager the dialog works for: the one that made it (set before Construct), else the
  // program's current one.
  TCommonFormManager* GetDialogFormManager() const;
  void SetDialogFormManager(TCommonFormManager* manager) { FFormManager = manager; }

  TVGObject* GetEditedObject() const { return FObject; }
  bool IsEditing() const { return FEditing; }
  bool IsLoading() const { return FLoading; }
  const QString& GetLoadedName() const { return FLoadedName; }
  TVGObjectList* GetOwnerList();
  TVGObject* GetOwnerObject();

  // PrepareObject, InitForObject and ReloadControls for an object.
  void AssignObject(TVGObject* object);
  // LoadFromObject with the loading flag set (restored also on exceptions), then the refresh.
  void ReloadControls();
  // UpdateControls and UpdatePreview, unless loading.
  void RefreshControls();

  void DoCloseQuery(bool& canClose) override;

  virtual void CreateControls() {}
  virtual bool ShouldApplyImmediately() { return true; }
  virtual bool CanAccept() { return true; }
  virtual void InitForObject();
  virtual void UpdateControls() {}
  virtual void LoadFromObject();
  virtual void SaveToObject() {}
  virtual void UpdatePreview() {}
  virtual void PrepareObject() {}
  virtual bool NeedsObjectBackup() { return false; }
  virtual void ApplyObject() {}

 protected:
  // Empty without an object; else the kind's caption and "Editor".
  virtual QString GetObjectCaption();
  void RenewCaption();
  // OK is enabled exactly when CanAccept.
  void UpdateActions();
  void showEvent(QShowEvent* event) override;

 private:
  void SetBackupKeeper(std::unique_ptr<TVGObjectKeeper> keeper);
  void SetEditedKeeper(std::unique_ptr<TVGObjectKeeper> keeper);
  void RestoreAfterFailure();

  TVGObject* FObject = nullptr;
  TVGObject* FInitialObject;
  TCommonFormManager* FFormManager = nullptr;
  std::unique_ptr<TVGObjectKeeper> FBackupKeeper;
  std::unique_ptr<TVGObjectKeeper> FEditedKeeper;
  bool FEditing;
  bool FLoading = false;
  bool FConstructed = false;
  QString FLoadedName;
};
