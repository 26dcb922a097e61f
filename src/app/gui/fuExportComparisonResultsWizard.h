#pragma once
// The wizard that exports the results of a comparison: the format and the output defaults, the
// per-pair options, then the row sets to export; Export runs the export in the operation progress
// form and reports success only when every file or table was written.
//
// Pages: tsBegin (format, output defaults), tsPairs (pairs grid), tsFinish (row sets, common export
// options). Changing the format to another one resets every pair's encoding to the default
// encoding; every entry of the pairs page gives every pair's file name the format's extension.
//
// The exporter is not owned and outlives the wizard. GUI thread only.
#include "fuCoreWizard.h"

#include <memory>

class QCheckBox;
class TComparisonResultExporter;
class TExportTypeState;
class TfrmAfterExportOptions;
class TfrmComparisonPairExportOptions;
class TfrmExportConstraintOptions;
class TfrmExportType;
class TfrmMultiFileExportDefaults;
class TfrmOptionTitle;

class TfmExportComparisonResultsWizard : public TfmCoreWizard {
  Q_OBJECT
 public:
  TfmExportComparisonResultsWizard(QWidget* owner, TComparisonResultExporter* exporter, int helpContext,
                                   TWizardImageFrameClass imageFrameClass, ILocalizerPtr localizer);
  ~TfmExportComparisonResultsWizard() override;

  bool CanGoNext() override;
  // On the last page, with some row set checked and some pair included.
  bool CanFinish() override;
  void BeforePageChange(QWidget* newPage, bool& allow) override;
  bool Finish() override;

  // The format chosen on the first page (an export format code).
  int GetExportType() const;
  void SetExportType(int code);
  void ExportTypeChanged(int code);
  const TExportTypeState* GetExportTypeState() const { return FState.get(); }
  // Writes the wizard's settings into the exporter (done by Finish).
  void CollectSettings();

  QWidget* GetBeginPage() const { return tsBegin; }
  QWidget* GetPairsPage() const { return tsPairs; }
  QWidget* GetFinishPage() const { return tsFinish; }
  TfrmExportType* GetExportTypeFrame() const { return frmExportType; }
  TfrmExportConstraintOptions* GetConstraintFrame() const { return frmExportConstraintOptions; }
  TfrmAfterExportOptions* GetAfterExportFrame() const { return frmAfterExportOptions; }
  TfrmMultiFileExportDefaults* GetDefaultsFrame() const { return frmDefaults; }
  TfrmComparisonPairExportOptions* GetPairOptionsFrame() const { return frmPairOptions; }
  QCheckBox* chSourceOnlyRows;
  QCheckBox* chTargetOnlyRows;
  QCheckBox* chDifferentRows;
  QCheckBox* chIdenticalRows;

 private:
  QString Localize(const char* key, const char* text) const;
  void ShowExportSettings();
  void SetOutputDefaults();
  void ApplyDefaults();

  TComparisonResultExporter* FExporter;
  std::unique_ptr<TExportTypeState> FState;
  int FLastAppliedType = 10;
  QWidget* tsPairs;
  TfrmExportType* frmExportType;
  TfrmExportConstraintOptions* frmExportConstraintOptions;
  TfrmAfterExportOptions* frmAfterExportOptions;
  QWidget* pnlAfterExportOptions;
  TfrmMultiFileExportDefaults* frmDefaults;
  TfrmOptionTitle* frmPairsTitle;
  TfrmComparisonPairExportOptions* frmPairOptions;
  TfrmOptionTitle* frmSetsTitle;
};
