#pragma once
// The database report wizard: its first page asks for the report's title, output folder, format
// (HTML or PDF) and reported object; its second for the kinds of objects to include and whether
// each gets pages of its own, whether empty properties show and whether the result opens when
// done, and offers the style editor. "Ready" builds the report in the operation progress window;
// the wizard closes when the build ran to its end, and the HTML root page or the PDF file is then
// opened through the desktop's handler of files when asked.
//
// The title, folder and format are kept in the report settings of the application options.
//
//   auto wizard = CreateForm<TfmDatabaseReportWiz>(nullptr, report);   // the report is required
//   wizard->ShowModal();
//
// Contract: the report and the reported object outlive the wizard. GUI thread only. An error of
// the build is shown by the progress window and leaves the wizard open, as a cancelled build does.

#include "fuWizard.h"
#include "uCoreOperation.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDatabaseReport;
class TfrmProgress;
class TfrmReportObjectSelector;
class TfrmTypesList;
class THTMLReportWriter;
class TPDFReportWriter;
class TReportWriter;
class TVGObject;

class TfmDatabaseReportWiz : public TfmWizard {
  Q_OBJECT
 public:
  TfmDatabaseReportWiz(QWidget* owner, TDatabaseReport* report);
  ~TfmDatabaseReportWiz() override;

  void FormCreate(QObject* sender) override;
  // The first page needs a title and a folder.
  bool CanGoNext() override;
  void UpdateWizardButtons() override;

  // Nothing for the object reported already; see the class comment of the header for the rest.
  void SetReportedObject(TVGObject* object);
  TVGObject* GetReportedObject() const { return FReportedObject; }
  TDatabaseReport* GetReport() const { return FReport; }
  // The writer of the chosen format.
  TReportWriter* GetSelectedWriter() const;
  // The file that "Show report after generating" opens.
  QString GetResultFileName() const;
  // The build as the progress window runs it; true when it ran to its end.
  bool BuildReport();
  // The style editor over the report.
  void EditStyles();
  // The stage text and progress of the last run.
  const QString& GetStageText() const { return FStageText; }
  int GetProgressPosition() const { return FPosition; }
  int GetProgressTotal() const { return FTotal; }

  QLineEdit* edTitle;
  QLineEdit* edPath;
  QComboBox* cbFormat;
  TfrmReportObjectSelector* frmSelectObject;
  QCheckBox* chShowReport;
  QCheckBox* chShowEmptyProperties;
  TfrmTypesList* frmTypes;
  QPushButton* buEditStyles;
  QPushButton* buSelectAll;
  QPushButton* buClearAll;

 protected:
  void pcWizardChange() override;
  void aReadyExecute() override;

 private:
  void ChooseFolder();
  void OnStage(int stage);
  void OnProgressTotal(int total);
  void OnProgressStep();
  // The title, folder and format into the report settings (nothing without settings).
  void StoreSettings();

  TDatabaseReport* FReport;
  TVGObject* FReportedObject = nullptr;
  std::unique_ptr<THTMLReportWriter> FHTMLWriter;
  std::unique_ptr<TPDFReportWriter> FPDFWriter;
  std::unique_ptr<TfrmProgress> FProgressFrame;
  std::function<void(int)> FProgressHandler;
  QString FStageText;
  int FPosition = 0;
  int FTotal = 0;
  bool FLeftFirstPage = false;
};
