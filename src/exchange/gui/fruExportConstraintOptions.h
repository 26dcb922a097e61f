#pragma once
// The last page's frames of the data export wizard (also used by the export of comparison
// results): the record range ("Export all records" or "Export only first" n records) and the
// actions after the export ("Open file" and "Print file", or "Open files" and "Print files" when
// an export writes several files). Each loads its options into its controls (LoadFrom) and writes
// them back (SaveTo). GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TExportOptions;
class TfrmOptionTitle;

class TfrmExportConstraintOptions : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmExportConstraintOptions(QWidget* owner = nullptr);
  ~TfrmExportConstraintOptions() override;
  // ExportMode chooses the radio button, ExportRecCount goes into the spin edit.
  void LoadFrom(const TExportOptions& options);
  // ExportMode exmNumber when "Export only first" is checked, else exmAll; ExportRecCount from the
  // spin edit either way.
  void SaveTo(TExportOptions* options) const;

  QRadioButton* GetExportAllButton() const { return raExportAll; }
  QRadioButton* GetExportOnlyButton() const { return raExportOnly; }
  QSpinBox* GetRecCountEdit() const { return edExportRecCount; }
  QLabel* GetRecordsLabel() const { return laRecords; }

 private:
  void UpdateEnabling();
  TfrmOptionTitle* frmTitle;
  QRadioButton* raExportAll;
  QRadioButton* raExportOnly;
  QSpinBox* edExportRecCount;
  QLabel* laRecords;
};

class TfrmAfterExportOptions : public TfrmBase {
  Q_OBJECT
 public:
  // A null localizer is an assertion failure.
  TfrmAfterExportOptions(QWidget* owner, bool multipleFiles, ILocalizerPtr localizer);
  ~TfrmAfterExportOptions() override;
  // ShowFile and PrintFile.
  void LoadFrom(const TExportOptions& options);
  void SaveTo(TExportOptions* options) const;

  QCheckBox* GetShowFileBox() const { return chShowFile; }
  QCheckBox* GetPrintFileBox() const { return chPrintFile; }

 private:
  TfrmOptionTitle* frmTitle;
  QCheckBox* chShowFile;
  QCheckBox* chPrintFile;
};
