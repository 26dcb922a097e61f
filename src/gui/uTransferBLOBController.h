#pragma once
// BLOB transfer between one column of a dataset and one file per record: the export writes each
// record's BLOB into a file, the import reads each record's file back into the BLOB. The file name
// comes from a template of field tags ("%ID%.bin"), filled from the record's values.
//
// Contract: a run starts at the current record (callers go to the first) and goes to the end, or
// until Cancel; errors (file system, dataset) propagate and the records done so far keep their
// files or values. A file name made from record values never leaves the chosen folder: a name that
// would ("../x", an absolute name) stops the run with an error naming it.
// GUI thread (Cancel may come from the progress form between records). No secrets.

#include "fuCoreDialog.h"
#include "uCoreOperation.h"
#include "uLocalizer.h"

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class TDataSet;
class TField;
class TfrmModernInfoPanel;
class TfrmProgress;

inline const QString sFileNameTemplateMustNotBeEmpty = QStringLiteral("File name template must not be empty");

class TTransferBLOBOperation {
 public:
  explicit TTransferBLOBOperation(TDataSet* dataset);
  virtual ~TTransferBLOBOperation() = default;
  TTransferBLOBOperation(const TTransferBLOBOperation&) = delete;
  TTransferBLOBOperation& operator=(const TTransferBLOBOperation&) = delete;

  TDataSet* GetDataSet() const { return FDataSet; }
  QString GetFileNameTemplate() const { return FFileNameTemplate; }
  void SetFileNameTemplate(const QString& value) { FFileNameTemplate = value; }
  QString GetFieldName() const { return FFieldName; }
  void SetFieldName(const QString& value) { FFieldName = value; }
  QString GetDirectory() const { return FDirectory; }
  void SetDirectory(const QString& value) { FDirectory = value; }
  // Called after every record, with the dataset on the next record.
  void SetOnProgress(std::function<void(TDataSet*)> value) { FOnProgress = std::move(value); }

  // Raises "File name template must not be empty" for a blank template, and EDatabaseError when
  // the field is missing or holds no BLOB.
  void Execute();
  // Stops the run after the record in hand.
  void Cancel() { FCancelled = true; }
  bool IsCancelled() const { return FCancelled; }

  // The template with every "%<field name>%" (any case) replaced by the current record's value of
  // that field, inside the directory. Raises EFileError when the name would leave the directory.
  QString GetFileName() const;

 protected:
  virtual void Prepare() {}
  virtual bool AcceptsRecord(TField* /*blob*/) { return true; }
  virtual void TransferRecord(TField* /*blob*/) {}

 private:
  TDataSet* FDataSet;
  QString FFileNameTemplate;
  QString FFieldName;
  QString FDirectory;
  std::atomic<bool> FCancelled{false};
  std::function<void(TDataSet*)> FOnProgress;
};

// Writes each non-NULL BLOB into its file, creating the directory and replacing existing files (a
// later record with the same file name replaces the earlier one's file).
class TExportBLOBOperation : public TTransferBLOBOperation {
 public:
  using TTransferBLOBOperation::TTransferBLOBOperation;

 protected:
  void Prepare() override;
  bool AcceptsRecord(TField* blob) override;
  void TransferRecord(TField* blob) override;
};

// Reads each record's file into its BLOB; a record without a file takes the default file (when one
// is given, used as it stands) or stays as it is.
class TImportBLOBOperation : public TTransferBLOBOperation {
 public:
  using TTransferBLOBOperation::TTransferBLOBOperation;
  QString GetDefaultFileName() const { return FDefaultFileName; }
  void SetDefaultFileName(const QString& value) { FDefaultFileName = value; }

 protected:
  void TransferRecord(TField* blob) override;

 private:
  QString FDefaultFileName;
};

// ---------------------------------------------------------------------------------------------------
// The parameters frames

// An editable box whose drop-down offers tags: choosing one appends it to the text the box held
// when the list opened, so tags can be chained; closing the list without a choice changes nothing.
class TTagComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TTagComboBox(QWidget* parent = nullptr);
  void showPopup() override;

 private:
  QString FTextBeforePopup;
};

// Asks for the BLOB field, the folder and the file name template. OK is possible only when the
// folder and the template are not blank.
class TfrmTransferBLOBParameters : public QWidget, public IAcceptCheck {
  Q_OBJECT
 public:
  // An empty directory starts at the user's documents folder.
  TfrmTransferBLOBParameters(QWidget* owner, ILocalizerPtr localizer, TDataSet* dataset,
                             const QString& fileNameTemplate, const QString& directory,
                             const QString& fieldName);
  bool CanAccept() override;

  QString GetDirectory() const;
  // The name of the chosen field (empty when none is chosen).
  QString GetFieldName() const;
  QString GetFileNameTemplate() const;

  QComboBox* cbDirectory;
  QComboBox* txtFieldName;
  TTagComboBox* cbFileNameTemplate;
  TfrmModernInfoPanel* frmHint;

 protected:
  QWidget* pnlExportBLOBParameters;
  class QFormLayout* FLayout;
  TDataSet* FDataSet;
};

class TfrmImportBLOBParameters : public TfrmTransferBLOBParameters {
  Q_OBJECT
 public:
  TfrmImportBLOBParameters(QWidget* owner, ILocalizerPtr localizer, TDataSet* dataset,
                           const QString& fileNameTemplate, const QString& directory,
                           const QString& fieldName);
  QString GetDefaultFileName() const;
  QLineEdit* edDefaultFileName;
};

// ---------------------------------------------------------------------------------------------------
// The controllers: ask for the parameters, then run the operation in the progress form.

class TTransferBLOBController : public ICancellableOperation {
 public:
  virtual ~TTransferBLOBController();
  // Runs the operation; the progress caption ends as "Canceled." or "Completed".
  void Execute() override;
  void Cancel() override;
  TOperationProgressEvent GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TOperationProgressEvent event) override { FOnProgress = std::move(event); }

  TfrmTransferBLOBParameters* GetParametersFrame() const { return FParametersFrame.get(); }
  TTransferBLOBOperation* GetOperation() const { return FOperation.get(); }
  TfrmProgress* GetProgressFrame() const { return FProgressFrame.get(); }
  TDataSet* GetDataSet() const { return FDataSet; }
  ILocalizerPtr GetLocalizer() const { return FLocalizer; }
  // The field and folder the parameters start with.
  QString GetFieldName() const { return FFieldName; }
  QString GetDirectory() const { return FDirectory; }

  virtual void ApplyParameters();
  virtual QString GetProgressText() = 0;
  virtual QString GetCaption() = 0;

 protected:
  TTransferBLOBController(TDataSet* dataset, const QString& fieldName, ILocalizerPtr localizer,
                          const QString& directory);
  // Called by the subclass's factory once the object is whole.
  void Initialize();
  virtual std::unique_ptr<TfrmTransferBLOBParameters> CreateParametersFrame();
  virtual std::unique_ptr<TTransferBLOBOperation> CreateOperation() = 0;
  QString Localize(const QString& key, const QString& text) const;

 private:
  TDataSet* FDataSet;
  QString FFieldName;
  QString FDirectory;
  ILocalizerPtr FLocalizer;
  std::unique_ptr<TfrmTransferBLOBParameters> FParametersFrame;
  std::unique_ptr<TTransferBLOBOperation> FOperation;
  std::unique_ptr<TfrmProgress> FProgressFrame;
  TOperationProgressEvent FOnProgress;
};

class TExportBLOBController : public TTransferBLOBController {
 public:
  static std::unique_ptr<TExportBLOBController> Create(TDataSet* dataset, const QString& fieldName,
                                                       ILocalizerPtr localizer,
                                                       const QString& directory = {});
  QString GetProgressText() override;
  QString GetCaption() override;

 protected:
  using TTransferBLOBController::TTransferBLOBController;
  std::unique_ptr<TTransferBLOBOperation> CreateOperation() override;
};

class TImportBLOBController : public TTransferBLOBController {
 public:
  static std::unique_ptr<TImportBLOBController> Create(TDataSet* dataset, const QString& fieldName,
                                                       ILocalizerPtr localizer,
                                                       const QString& directory = {});
  void ApplyParameters() override;
  QString GetProgressText() override;
  QString GetCaption() override;

 protected:
  using TTransferBLOBController::TTransferBLOBController;
  std::unique_ptr<TfrmTransferBLOBParameters> CreateParametersFrame() override;
  std::unique_ptr<TTransferBLOBOperation> CreateOperation() override;
};

// The whole run the user sees: the parameters in a frame dialog, then, after OK, every record from
// the first in the progress form; the current record and the dataset's controls are restored
// afterwards (also on failure). False when the dialog was cancelled.
bool ExecuteTransfer(TTransferBLOBController* controller, QWidget* owner = nullptr);
