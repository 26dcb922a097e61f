#pragma once
// The properties dialog of one framework object: the object's property frame (made by the form
// manager) under the title "Properties", the program's wizard picture on its left when the program
// has one, and OK / Cancel below. OK is enabled while the frame accepts its input; OK writes the
// frame's values into the object and hands it on (ApplyObject). When that fails the error is shown
// and the dialog stays open; with restore-on-cancel the object is then put back as it was, and
// Cancel puts it back too (from a copy of its state taken when the dialog opened).
//
// The dialog owns the frame; the object is not owned and must outlive the dialog. GUI thread only.
//
//   TfmObjectProperties dialog(nullptr, true, object, frame);
//   if (dialog.Execute()) ...

#include "fuOKDialog.h"

#include <memory>

class QLabel;
class TfrmCustomObjectProperties;
class TVGObject;
class TVGObjectKeeper;

class TfmObjectProperties : public TfmOKDialog {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Object Properties")
 public:
  // The object and the frame are required; the frame is bound to the object here.
  TfmObjectProperties(QWidget* owner, bool restoreOnCancel, TVGObject* object,
                      TfrmCustomObjectProperties* frame);
  ~TfmObjectProperties() override;

  TVGObject* GetEditedObject() const { return FObject; }
  TfrmCustomObjectProperties* GetPropertiesFrame() const { return FFrame; }
  QLabel* GetPictureLabel() const { return imProperties; }
  // Two fifths of the screen height.
  static int DefaultHeight();

  void DoCloseQuery(bool& canClose) override;

 protected:
  // Hands the finished object on; nothing in the base.
  virtual void ApplyObject() {}
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateOk();
  void AdjustHeight();
  void RestoreObject();

  TVGObject* FObject;
  TfrmCustomObjectProperties* FFrame;
  QLabel* imProperties;
  bool FRestoreOnCancel;
  std::unique_ptr<TVGObjectKeeper> FBackup;
};
