#pragma once
// The confirmations page of the application options: one switch per question the program asks
// before it exits, drops an object, closes a changed editor, cancels a wizard or copies generated
// code. It edits the confirmations of the current GUI settings when the dialog loads and saves.
// GUI thread only.

#include "fruOptionsPage.h"

class QCheckBox;

class TfrmConfirmationsOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmConfirmationsOptionsPage(QWidget* owner, int pageId, int helpContext);
  ~TfrmConfirmationsOptionsPage() override;

  void ReadOptions() override;
  void WriteOptions() override;

  QCheckBox* chExit;
  QCheckBox* chDropObject;
  QCheckBox* chExitEditor;
  QCheckBox* chExitWizard;
  QCheckBox* chCopyGeneratedCode;
};
