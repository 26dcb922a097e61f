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

#include <QString>

#include <atomic>
#include <functional>

class TDataSet;
class TField;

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
