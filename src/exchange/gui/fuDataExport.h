#pragma once
// The data export wizard: exports one open dataset to a file through the export engine. Page one
// chooses the format and the file (with its encoding), page two ("Options") opens the fields,
// header and footer, data formats and format options dialogs, page three sets the record range
// and what happens after the export. Export is possible from every page once a file name is
// entered; it runs on the GUI thread under the operation progress form (Cancel stops the engine
// before its next row). A successful or stopped run closes the wizard; a failed one is reported
// and leaves it open with its options. The whole configuration, the chosen fields with their
// order included, is saved and loaded as an export configuration file (*.ecf).
//
// Threads: GUI thread only.
#include "fuTemplateWizard.h"
#include "uCoreOperation.h"
#include "uLocalizer.h"

#include <memory>

class QPushButton;
class TDataSet;
class TExportEngine;
class TPropertySuite;
class TStorageItem;
class TfmOperationProgress;
class TfrmAfterExportOptions;
class TfrmExportConstraintOptions;
class TfrmExportOptionsController;
class TfrmExportProgress;
class TfrmGeneralExportOptions;

class TfmDataExport : public TfmTemplateWizard, public ICancellableOperation {
  Q_OBJECT
 public:
  // The dataset and the localizer must be given (assertion failures). A non-null field list
  // becomes the exported fields. The file name starts as the folder (when given), a path
  // delimiter and the default file name.
  TfmDataExport(QWidget* owner, const QStringList* fieldNames, int totalRows, ILocalizerPtr localizer,
                TDataSet* dataset, const QString& defaultFolder, const QString& defaultFileName);
  ~TfmDataExport() override;

  // ICancellableOperation: the export run, the engine's Abort, the progress subscriber.
  void Execute() override;
  void Cancel() override;
  TOperationProgressEvent GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TOperationProgressEvent event) override { FOnProgress = std::move(event); }

  // The configuration: "target" and "engine_options", and "field_options" with the fields.
  void Store(TStorageItem* root);
  void Restore(TStorageItem* root);
  void SaveTemplateFile(const QString& fileName);
  // A file that cannot be read raises and changes nothing.
  void LoadTemplateFile(const QString& fileName);

  // Selects the format: the file filter and extension, the encoding's state, the options page.
  void UpdateTargetFormat(int code);
  void UpdateOptionsPage();
  void ReadOptionsFromFrames();
  void WriteOptionsToFrames();

  // Runs the export under the progress form.
  void aExportExecute();
  // The "Customize" links of the options page.
  void EditFields();
  void EditHeaderFooter();
  void EditDataFormats();
  void EditFormatOptions();

  bool CanGoNext() override;
  void UpdateWizardButtons() override;
  bool CanLoadTemplate() override { return true; }
  bool CanSaveTemplate() override { return true; }
  void LoadTemplate() override;
  void SaveTemplate() override;
  int GetHelpContextId() override { return 40020; }
  void GetStorageName(QString& name) override { name = QStringLiteral("DataExport"); }

  int GetExportType() const;
  TExportEngine* GetEngine() const { return FEngine.get(); }
  TfrmGeneralExportOptions* GetGeneralOptions() const { return FGeneralOptions; }
  TfrmExportOptionsController* GetOptionsController() const { return FOptionsController; }
  TfrmExportConstraintOptions* GetConstraintOptions() const { return FConstraintOptions; }
  TfrmAfterExportOptions* GetAfterExportOptions() const { return FAfterExportOptions; }
  TfrmExportProgress* GetProgressFrame() const { return FProgressFrame.get(); }
  QWidget* GetOptionsPage() const { return tsOptions; }
  QPushButton* GetExportButton() const { return buExport; }
  QAction* GetExportAction() const { return aExport; }
  bool WasAborted() const { return FAborted; }

  // Seen by the fields dialog once it is up (tests drive it here).
  std::function<void(class TfrmExportFieldsProperties*)> OnFieldsDialogShown;
  // Seen by the progress form once it is made, before it runs (tests drive it here).
  std::function<void(TfmOperationProgress*)> OnProgressFormCreated;

 private:
  void FileNameChanged();
  void RecordExported(int recordNumber);

  ILocalizerPtr FLocalizer;
  TDataSet* FDataSet;
  int FTotalRows;
  std::unique_ptr<TExportEngine> FEngine;
  QWidget* tsOptions;
  TfrmGeneralExportOptions* FGeneralOptions;
  TfrmExportOptionsController* FOptionsController;
  TfrmExportConstraintOptions* FConstraintOptions;
  TfrmAfterExportOptions* FAfterExportOptions;
  std::unique_ptr<TfrmExportProgress> FProgressFrame;
  std::unique_ptr<TPropertySuite> FProgressValues;
  TOperationProgressEvent FOnProgress;
  QPushButton* buExport;
  QAction* aExport;
  bool FAborted = false;
  bool FFinished = false;
  bool FUpdatingFormat = false;
};
