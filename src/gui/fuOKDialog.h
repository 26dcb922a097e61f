#pragma once
// The application OK dialog: a dialog with OK, Cancel and Help (TfrmOkCancel) at the bottom and
// its own controls in the client area above them. OnDialogCloseQuery may keep it open, knowing
// the modal result it is closing with.

#include "fuDialog.h"

#include <functional>

class QFrame;
class TfrmOkCancel;
class TfmOKDialog;

// (dialog, canClose, modalResult): clearing canClose keeps the dialog open.
using TDialogCloseQueryEvent = std::function<void(TfmOKDialog* dialog, bool& canClose, int modalResult)>;

class TfmOKDialog : public TfmDialog {
  Q_OBJECT
 public:
  // The buttons' bevel starts hidden.
  explicit TfmOKDialog(QWidget* owner = nullptr);
  ~TfmOKDialog() override;

  // Shows the dialog modally; True when it closed with OK.
  bool Execute();
  void EnableOK(bool value);
  void HideHelpButton();
  void ShowButtonsBevel(bool value);

  // The base hook, then OnDialogCloseQuery with the modal result the dialog is closing with.
  void DoCloseQuery(bool& canClose) override;

  TDialogCloseQueryEvent OnDialogCloseQuery;

  // Where descendants put their controls: the area above the buttons (it has no layout of its
  // own until one is given).
  QWidget* GetClientArea() const { return FClientArea; }
  TfrmOkCancel* GetButtonsFrame() const { return frmOkCancel; }

 protected:
  QFrame* bvButtons;
  QWidget* pnlButtons;
  TfrmOkCancel* frmOkCancel;

 private:
  QWidget* FClientArea;
};
