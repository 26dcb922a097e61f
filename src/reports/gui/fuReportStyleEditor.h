#pragma once
// The report style editor dialog: the style editor frame over the styles of one report, with
// "Restore Styles" (the built-in styles again), "Save As Default" (the styles every new report
// loads, kept in the settings under the reports key) and "Close". The edits act on the report's
// styles directly, so the report built after the dialog shows them.
//
// Contract: the report outlives the dialog. GUI thread only.

#include "fuOKDialog.h"

class QPushButton;
class TDatabaseReport;
class TfrmStyleEditor;

class TfmReportStyleEditor : public TfmOKDialog {
  Q_OBJECT
 public:
  // The report is required (assertion).
  TfmReportStyleEditor(QWidget* owner, TDatabaseReport* report);
  ~TfmReportStyleEditor() override;

  int GetHelpContextId() override { return 50033; }
  void FormShow(QObject* sender) override;

  // The report's InitStyles, then the frame lists them again.
  void RestoreStyles();
  // The styles into the settings key of the report styles (current user).
  void SaveAsDefault();

  TDatabaseReport* GetReport() const { return FReport; }
  TfrmStyleEditor* GetEditor() const { return frmStyleEditor; }
  QPushButton* buRestoreStyles;
  QPushButton* buSaveAsDefault;

 private:
  TDatabaseReport* FReport;
  TfrmStyleEditor* frmStyleEditor;
};
