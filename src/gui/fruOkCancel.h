#pragma once
// The OK, Cancel and Help buttons at the bottom right of a dialog: OK (the default button) closes
// the form with mrOk, Cancel (also Escape) with mrCancel, Help asks for the help of the form.

#include "fruAppBase.h"

class QPushButton;

class TfrmOkCancel : public TfrmAppBase {
  Q_OBJECT
 public:
  explicit TfrmOkCancel(QWidget* owner = nullptr);
  ~TfrmOkCancel() override;

  void SetOKDefault(bool value);
  void SetOKEnabled(bool value);
  // Hides Help; OK and Cancel keep to the right edge, 8 pixels from it.
  void HideHelp();

  // The buttons' tops centre them in the frame's height.
  void FrameResize();
  // On a base form: the help of its GetHelpContextId, or of its own help context when that is 0.
  void buHelpClick();

  QPushButton* GetOKButton() const { return buOK; }
  QPushButton* GetCancelButton() const { return buCancel; }
  QPushButton* GetHelpButton() const { return buHelp; }
  QWidget* GetButtonPanel() const { return pnlButtons; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

  QWidget* pnlButtons;
  QPushButton* buOK;
  QPushButton* buCancel;
  QPushButton* buHelp;
};
