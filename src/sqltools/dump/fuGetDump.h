#pragma once
// The SQL dump wizard: writes the rows of an open dataset as a script of INSERT statements in the
// dialect of one of the DML generators (the connection's own, or MySQL, PostgreSQL, SQL Server,
// Oracle, Firebird or SQLite), single-row with a commit interval or multi-row with a number of
// rows per statement. The user names the table as the script shows it, picks, orders and renames
// the columns, may put a CREATE TABLE statement in front (with the connection's own generator),
// and sends the script to the database's SQL script window or saves it to a file in a chosen text
// encoding.
//
// The dump runs on the GUI thread inside the modal operation progress form, which lets window
// messages through while the rows are written so that Cancel answers; Cancel stops after the
// current row. A file is written aside and put in place only when the whole script is written:
// a failed or cancelled dump leaves no file under the user's name (an existing one stays as it
// was). The rows stream from the dataset's current row to its end; nothing holds more than the
// statement being written, except the script sent to the script window, which is the window's text.
//
// Threads: GUI thread only. Secrets: none.

#include "DBACoreFormManager.h"
#include "fuWizard.h"
#include "uCoreObject.h"
#include "uCoreObjectList.h"
#include "uCoreOperation.h"
#include "uLocalizer.h"
#include "uSelectCoreObjectController.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class TCommonDataExtractor;
class TDataSet;
class TEngDatasetMetadata;
class TExtractImp;
class TMetaField;
class TMetaDatabase;
class TPropertySuite;
class TfmOperationProgress;
class TfrmCoreGridPresentation;
class TfrmDataExtractOptions;
class TfrmExtractImps;
class TfrmGetDumpOutput;
class TfrmSQLDumpProgress;
class TfrmTitledOption;

// One column of the dump: the dataset field it reads and the name the script gives it.
class TSQLDumpFieldDef : public TCoreObject {
  VG_CLASS(TSQLDumpFieldDef, TCoreObject)
 public:
  TSQLDumpFieldDef(const QString& sourceName, int imageIndex)
      : FSourceName(sourceName), FTargetName(sourceName), FImageIndex(imageIndex) {}
  const QString& GetSourceName() const { return FSourceName; }
  const QString& GetTargetName() const { return FTargetName; }
  void SetTargetName(const QString& name) { FTargetName = name; }
  int GetImageIndex() const { return FImageIndex; }

 private:
  QString FSourceName;
  QString FTargetName;
  int FImageIndex;
};

// The column grid: Source (with the field's image), an editable Target, and the check column.
class TSelectSQLDumpFieldDefController : public TSelectCoreObjectController {
  VG_CLASS(TSelectSQLDumpFieldDefController, TSelectCoreObjectController)
 public:
  TSelectSQLDumpFieldDefController(IObjectCollection* collection, ILocalizerPtr localizer);

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;
  void SaveRecord(TCoreObject* object) override;

 private:
  TField* FSourceField = nullptr;
  TField* FImageField = nullptr;
  TField* FTargetField = nullptr;
};

class TfmGetDump : public TfmWizard, public ICancellableOperation {
  Q_OBJECT
 public:
  // The database is required (assertion failure); the context, the dataset and the localizer may
  // be null. The table name is read as SQL writes it, as the user may type it too: a name with a
  // dot of its own comes in quotes, else its parts are taken apart at the dot.
  TfmGetDump(QWidget* owner, int recordCount, const QString& dumpFolder, int rowsPerStatement, int commitAfter,
             ISQLDumpContextPtr dumpContext, TDataSet* dataset, TMetaDatabase* database, const QString& tableName,
             ILocalizerPtr localizer);
  ~TfmGetDump() override;

  // The edit shows the name; while the output has no file name, the file becomes the dump folder
  // joined with the name and ".sql".
  void SetTableName(const QString& name);
  QString GetTableName() const;
  // Rebuilds the column list from the dataset's fields; read-only fields start unselected.
  void SetDataset(TDataSet* dataset);

  // ICancellableOperation: the dump run, the stop request, the progress subscriber.
  void Execute() override;
  void Cancel() override { FCancelled = true; }
  TOperationProgressEvent GetOnProgress() const override { return FOnProgress; }
  void SetOnProgress(TOperationProgressEvent event) override { FOnProgress = std::move(event); }

  // The CREATE TABLE statement of the selected columns under the wizard's table name.
  QString GetCreateTableText();
  // The selected generator is the connection's own.
  bool IsNativeImpSelected();
  // The table or column name as the selected generator writes it.
  QString QuoteTableName(const QString& name);
  QString QuoteColumnName(const QString& name);

  void MoveFieldDef(int delta);
  void SelectAllFields();
  void ClearFieldSelection();
  bool IsFieldDefSelected(TSQLDumpFieldDef* def);
  void SetFieldDefSelected(TSQLDumpFieldDef* def, bool selected);
  int GetFieldDefCount() const { return FFieldDefs.Count(); }
  TSQLDumpFieldDef* GetFieldDef(int index) const;
  TSQLDumpFieldDef* FindFieldDef(const QString& sourceName) const;

  bool CanGoNext() override;
  bool CanFinish() override;
  void UpdateWizardButtons() override;
  int GetHelpContextId() override { return 40040; }
  void GetDefaultCaption(QString& caption) override;
  void GetStorageName(QString& name) override { name = QStringLiteral("GetSQLDump"); }

  QLineEdit* GetTableNameEdit() const { return edTableName; }
  QCheckBox* GetCreateTableCheck() const { return chCreateTable; }
  TfrmDataExtractOptions* GetOptionsFrame() const { return FOptionsFrame; }
  TfrmGetDumpOutput* GetOutputFrame() const { return FOutputFrame; }
  TfrmExtractImps* GetExtractImpsFrame() const { return frmExtractImps; }
  TfrmSQLDumpProgress* GetProgressFrame() const { return FProgressFrame.get(); }
  TfrmCoreGridPresentation* GetFieldsGrid() const { return FPresentation; }
  TSelectSQLDumpFieldDefController* GetController() const { return FController.get(); }
  QWidget* GetFieldsPage() const { return tsFields; }
  QAction* GetMoveUpAction() const { return aMoveFieldDefUp; }
  QAction* GetMoveDownAction() const { return aMoveFieldDefDown; }
  bool WasAborted() const { return FAborted; }
  bool WasFinished() const { return FFinished; }
  const QString& GetDumpFolder() const { return FDumpFolder; }

  // Seen by the progress form once it is made, before it runs (tests drive it here).
  std::function<void(TfmOperationProgress*)> OnProgressFormCreated;

 protected:
  void aReadyExecute() override;

 private:
  void FillExtractImps();
  void ExtractImpChanged();
  void UpdateFieldActions();
  void ControllerChanged(TObject* sender);
  void RowWritten(int recordNo, bool& stop);
  QString Localize(const char* key, const char* text) const;
  // The source table's column of that name: the data window's, else the catalog table's of the
  // name the rows came under; null when neither knows it.
  TMetaField* SourceField(const QString& name);
  // The generator's continuation statements of the selected columns, under the script's names.
  QString GetIdentityContinuationText(TExtractImp* imp);

  ILocalizerPtr FLocalizer;
  TMetaDatabase* FDatabase;
  QString FLastTableDisplayName;
  // The name the rows came under, before the user renamed the script's table.
  QString FSourceTableName;
  TDataSet* FDataset = nullptr;
  ISQLDumpContextPtr FDumpContext;
  int FRecordCount;
  std::unique_ptr<TCommonDataExtractor> FExtractor;
  TOperationProgressEvent FOnProgress;
  std::unique_ptr<TfrmSQLDumpProgress> FProgressFrame;
  std::unique_ptr<TPropertySuite> FProgressValues;
  bool FCancelled = false;
  int FRowsWritten = 0;
  QElapsedTimer FCountShown;
  bool FAborted = false;
  bool FFinished = false;
  TCoreObjectList FFieldDefs{true};
  TOwned<TSelectSQLDumpFieldDefController> FController;
  std::unique_ptr<TEngDatasetMetadata> FDatasetMetadata;
  QString FDumpFolder;

  QWidget* tsFields;
  QLineEdit* edTableName;
  QWidget* pnlSelectFields;
  TfrmCoreGridPresentation* FPresentation;
  TfrmExtractImps* frmExtractImps;
  QCheckBox* chCreateTable;
  TfrmTitledOption* FTitledOption;
  TfrmDataExtractOptions* FOptionsFrame;
  TfrmGetDumpOutput* FOutputFrame;
  QAction* aMoveFieldDefUp;
  QAction* aMoveFieldDefDown;
  QAction* aSelectAllFields;
  QAction* aClearFieldSelection;
};

// The wizard is offered as "TfmGetDump" to the form manager (its dump commands).
void RegisterGetDumpWindow();
void UnregisterGetDumpWindow();
