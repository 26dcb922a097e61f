#pragma once
// The data import wizard: imports files (or an ODBC data source) into one table. Page one picks
// the source format and the source, "Columns" maps source columns to the target columns (picked
// or dragged), the last page sets the run options; "&Import" (Ready) runs the import on a worker
// thread under the operation progress form with the import progress frame, while the GUI keeps
// answering (progress reaches it throttled, through queued calls). Scripts before and after the
// run go through the connection's script runner; the script after runs also when the import
// failed. After a run without errors and without abort, Cancel turns into Close; otherwise the
// wizard stays for another run.
//
// Usage:
//   TImportTargetColumns columns;
//   columns.FillFromSQL("SELECT * FROM \"s\".\"t\" WHERE 1 = 0", keys, connection);
//   TDeleteTableEmptier emptier(connection, extractImp->QuoteIdentifier...);
//   auto wizard = CreateForm<TfmDataImport>(nullptr, TDataImportTarget{...}, localizer);
//   wizard->Restore(node);  wizard->exec();  wizard->Store(node);
//
// The target's names reach SQL quoted by the dialect (each part of the table name; the columns by
// the import runner). The connection, extract implementation, target columns, emptier and ability
// are the caller's. Threads: the form on the GUI thread; Execute on the progress form's worker.
#include "fruImportOptionsController.h"
#include "fuCoreWizard.h"
#include "uCoreOperation.h"
#include "uImport3Common.h"
#include "uImport3TargetUtils.h"
#include "uImport3Utils.h"

#include <QStringList>

#include <atomic>
#include <memory>

class QCheckBox;
class QLabel;
class TADOConnectionWrapper;
class TBulkInsertAbility;
class TEngConnection;
class TExtractImp;
class TImportEngine;
class TPropertySuite;
class TStorageItem;
class TfmOperationProgress;
class TfrmGeneralImportOptions;
class TfrmImportColumns;
class TfrmImportProgress;
class TMetaObject;

// Empties the target before a run.
class ITableEmptier {
 public:
  virtual ~ITableEmptier() = default;
  virtual bool CanEmpty() = 0;
  virtual void Empty() = 0;
};

// "DELETE FROM <table>" on the connection; the table is an SQL reference the caller quoted.
class TDeleteTableEmptier : public ITableEmptier {
 public:
  TDeleteTableEmptier(TEngConnection* connection, const QString& sqlTableName)
      : FConnection(connection), FStatement(QStringLiteral("DELETE FROM ") + sqlTableName) {}
  // A table or view of the metadata model named objectName empties with the model's own
  // statement, which reaches its rows only (a PostgreSQL inheritance parent's, not its
  // children's); any other target with DELETE FROM sqlTableName.
  TDeleteTableEmptier(TEngConnection* connection, TMetaObject* target, const QString& objectName,
                      const QString& sqlTableName);
  bool CanEmpty() override { return FConnection != nullptr; }
  void Empty() override;

 private:
  TEngConnection* FConnection;
  QString FStatement;
};

// What the wizard imports into.
struct TDataImportTarget {
  TEngConnection* Connection = nullptr;  // connected
  TExtractImp* ExtractImp = nullptr;
  // The table and its schema as the catalog names them (unquoted); the schema may be empty.
  QString SchemaName;
  QString TableName;
  TImportTargetColumns* Columns = nullptr;
  ITableEmptier* Emptier = nullptr;
  // The server's data loader; none: rows go as statements.
  TBulkInsertAbility* BulkInsertAbility = nullptr;
  // The SQL editors of the scripts dialog; empty: the program's SQL editor.
  TSQLEditorFactory EditorFactory;
  QString InitialFolder;
  int HelpContext = 0;
};

class TfmDataImport : public TfmCoreWizard, public ICancellableOperation {
  Q_OBJECT
 public:
  // Asserts the connection (connected), columns, table name, extract implementation and emptier.
  TfmDataImport(QWidget* owner, const TDataImportTarget& target, ILocalizerPtr localizer,
                TWizardImageFrameClass imageFrameClass = nullptr);
  ~TfmDataImport() override;

  // The settings node: "import_type", the source keys, "default_data_formats" and the last page's
  // run options ("run_options"). Restore keeps a copy applied when the wizard is next shown or
  // activated (once).
  void Store(TStorageItem* node);
  void Restore(TStorageItem* node);
  void ApplyRestoredSettings();

  // ICancellableOperation: the import run, the engine's Cancel, the progress subscriber.
  void Execute() override;
  void Cancel() override;
  TOperationProgressEvent GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TOperationProgressEvent event) override { FOnProgress = std::move(event); }

  void ApplyImportType(int type);
  // The data sources of the source into the data source box.
  void LoadDataSources();
  // The frames' settings into the engine (quotes, delimiter, run options, skip count).
  void TakeSettings();
  // The header check box toggled.
  void HeaderChanged();

  bool CanGoNext() override;
  bool CanFinish() override;
  void BeforePageChange(QWidget* newPage, bool& allow) override;
  bool Finish() override;
  bool IsSizeable() override { return true; }

  int GetImportType() const;
  TImportEngine* GetEngine() const { return FEngine.get(); }
  TfrmGeneralImportOptions* GetGeneralOptions() const { return FGeneralOptions; }
  TfrmImportColumns* GetColumnsFrame() const { return FColumns; }
  TfrmImportOptionsController* GetOptionsController() const { return FOptionsController; }
  TfrmImportProgress* GetProgressFrame() const { return FProgressFrame.get(); }
  QCheckBox* GetHeaderBox() const { return chHeader; }
  QWidget* GetColumnsPage() const { return tsColumns; }
  QWidget* GetBeginPage() const { return tsBegin; }
  QWidget* GetFinishPage() const { return tsFinish; }
  const QStringList& GetSourceColumns() const { return FSourceColumns; }
  bool WasAborted() const { return FAborted; }
  int GetErrorCount() const { return FErrorCount; }
  const TImportRunResult& GetLastResult() const { return FLastResult; }
  QString GetSqlTableName() const { return FSqlTableName; }

  // Seen by the progress form once it is made, before it runs (tests drive it here).
  std::function<void(TfmOperationProgress*)> OnProgressFormCreated;

 protected:
  void DoShow() override;
  bool event(QEvent* event) override;

 private:
  void SourceChanged();
  void ClearSource();
  void SettleODBCConnection();
  void ReadSourceColumns();
  void Statistic(const char* name, int value);
  void ReportProgress(bool force);
  void OnGui(const std::function<void()>& call);
  // Runs the script through the connection's script runner; a failing statement raises naming
  // the script and the statement.
  void RunScript(const QString& script, bool before);

  ILocalizerPtr FLocalizer;
  TDataImportTarget FTarget;
  QString FSqlTableName;
  QString FDisplayTableName;
  std::unique_ptr<TImportEngine> FEngine;
  std::unique_ptr<TADOConnectionWrapper> FADOConnection;
  QStringList FSourceColumns;

  TfrmGeneralImportOptions* FGeneralOptions;
  QWidget* tsColumns;
  TfrmImportColumns* FColumns;
  QCheckBox* chHeader;
  TfrmImportOptionsController* FOptionsController;
  std::unique_ptr<TfrmImportProgress> FProgressFrame;

  std::unique_ptr<TPropertySuite> FStatistics;
  TOperationProgressEvent FOnProgress;
  int FProcessedCount = 0;
  int FErrorCount = 0;
  std::atomic<bool> FAborted{false};
  bool FDontAsk = false;
  qint64 FLastReport = 0;
  TImportRunResult FLastResult;
  QString FEffectiveLogFile;

  std::unique_ptr<TStorageItem> FRestoreNode;
  bool FApplyingType = false;
  bool FChangingSource = false;
};
