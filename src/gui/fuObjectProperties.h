#pragma once
// The properties dialog of one framework object: the object's property frame under the title
// "Properties", the program's wizard picture on its left when the program has one, and OK / Cancel
// below. OK is enabled while the frame accepts its input; OK writes the frame's values into the
// object and hands it on (ApplyObject). When that fails the error is shown and the dialog stays
// open. When the dialog edits an object the caller keeps (editing) and the frame asks for a backup,
// Cancel puts the object back as it was when the dialog opened (TfmAddObject).
//
// The frame is the caller's (the form manager makes it for the object) or, when none is given, the
// form manager's frame for the object, made when the object is assigned. The dialog owns the frame;
// the object is not owned and must outlive the dialog. GUI thread only.
//
//   auto dialog = TfmAddObject::Make<TfmObjectProperties>(nullptr, true, object, frame);
//   if (dialog->Execute()) ...

#include "fuAddObject.h"

class QLabel;
class TfrmCustomObjectProperties;
class TfrmTitled;

class TfmObjectProperties : public TfmAddObject {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "Object Properties")
 public:
  TfmObjectProperties(QWidget* owner, bool editing, TVGObject* object, TfrmCustomObjectProperties* frame = nullptr);
  ~TfmObjectProperties() override;

  TfrmCustomObjectProperties* GetPropertiesFrame() const { return FFrame; }
  QLabel* GetPictureLabel() const { return imProperties; }
  TfrmTitled* GetTitleFrame() const { return frmTitledProperties; }
  // Two fifths of the screen height.
  static int DefaultHeight();
  int GetDefaultHeight() override { return DefaultHeight(); }
  // The frame's wanted height when it was made.
  int GetFrameDesiredHeight() const { return FDesiredHeight; }

  // Binds the frame to the object (made first when there is none), then the base.
  void InitForObject() override;
  bool CanAccept() override;
  void SaveToObject() override;
  // The frame's answer; False without a frame.
  bool NeedsObjectBackup() override;

 protected:
  // The frame for the object: the form manager's; null when the object has none.
  virtual TfrmCustomObjectProperties* CreatePropertiesFrame(TVGObject* object);
  // Empty without an object; else the kind's caption and "properties".
  QString GetObjectCaption() override;
  void showEvent(QShowEvent* event) override;

 private:
  void AttachFrame(TfrmCustomObjectProperties* frame);
  void AdjustHeight();

  TfrmCustomObjectProperties* FFrame = nullptr;
  QLabel* imProperties;
  TfrmTitled* frmTitledProperties;
  int FDesiredHeight = 0;
};
