#pragma once
// The light OK dialog: a modal form with OK and Cancel at the bottom. OK is enabled while the
// dialog can accept (CanAccept, checked on every update of its actions and again when OK is
// pressed); with the Cancel button switched off, OK takes Cancel's place.

#include "fuModalForm.h"

class QAction;
class QFrame;
class QPushButton;
class TActionList;

class TfmCoreOkDialog : public TfmModalForm {
  Q_OBJECT
 public:
  TfmCoreOkDialog(QWidget* owner, ILocalizerPtr localizer);
  ~TfmCoreOkDialog() override;

  // Shows the dialog modally; True when it closed with OK.
  bool Execute();
  // The height of the button panel and the bottom line together.
  int ButtonsHeight() const;

  // True.
  virtual bool CanAccept();
  // None.
  virtual QWidget* GetDefaultFocusControl();

  bool GetShowCancel() const { return FShowCancel; }
  void SetShowCancel(bool value) { FShowCancel = value; }

  void aOkExecute();
  void alFormUpdate(QAction* action);
  // When shown: readied as every dialog (PrepareDialogForm), the default focus control focused,
  // OK's state brought up to date, and without the Cancel button OK in its place.
  void FormShow(QObject* sender);

  QPushButton* GetOkButton() const { return buOk; }
  QPushButton* GetCancelButton() const { return buCancel; }
  QAction* GetOkAction() const { return aOk; }
  TActionList* GetFormActions() const { return alForm; }

 protected:
  void DoShow() override;
  // The area above the buttons.
  QWidget* ContentArea() const { return FContentArea; }

  QFrame* bvBottom;
  QWidget* pnlButtons;
  QPushButton* buCancel;
  QPushButton* buOk;
  TActionList* alForm;
  QAction* aOk;

 private:
  QWidget* FContentArea;
  bool FShowCancel = true;
};
