/*
 * Copies BLOB field values to files, or files into BLOB fields, for the records of a dataset. An
 * operation walks the records and leaves the single transfer to its subclass; a controller joins
 * it to a parameters frame and a progress frame. Create builds the three, ApplyParameters carries
 * the user's entries into the operation, and Execute runs it. ExecuteTransfer goes through these
 * steps with dialogs and returns to the earlier record. The operation starts at the current
 * record, so whoever runs it has to place the dataset first.
 */
#include "uTransferBLOBController.h"

#include "StringProcs.h"
#include "fruModernInfoPanel.h"
#include "fruProgress.h"
#include "fuOperationProgress.h"
#include "uDataSet.h"
#include "uEnvironment.h"
#include "uException.h"
#include "ucxGUIUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TTransferBLOBOperation::TTransferBLOBOperation(TDataSet* dataset) : FDataSet(dataset) {}

// Replaces each %field% tag by the current record's value, ignoring the case of the field name,
// and joins the result to the folder. Text that matches no field stays in the name.
QString TTransferBLOBOperation::GetFileName() const {
  QString name = FFileNameTemplate;
  for (int i = 0; i < FDataSet->FieldCount(); ++i) {
    TField* field = FDataSet->Fields(i);
    name.replace(QLatin1Char('%') + field->FieldName() + QLatin1Char('%'), field->GetAsString(),
                 Qt::CaseInsensitive);
  }
  // Record values are outside input: the name must stay a plain relative name inside the folder.
  const QString folder = QDir::cleanPath(FDirectory);
  // cleanPath resolves ".." before the comparison: for the folder "/out" the name "a/../b.jpg"
  // gives "/out/b.jpg" and passes, while "../x.jpg" gives "/x.jpg" and raises.
  const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
  // The closing slash matters: without it "/out2/x" would count as lying in "/out". A root folder
  // already ends with one.
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  if (name.isEmpty() || QDir::isAbsolutePath(name) || !path.startsWith(prefix))
    throw EFileError(QStringLiteral("The file name \"%1\" made from the template leaves the folder \"%2\"")
                         .arg(name, FDirectory));
  return path;
}

// Checks the template and the field before touching the dataset, then runs from the current record
// to the end. An exception from a record ends the whole run, and the records done before it stay
// done.
void TTransferBLOBOperation::Execute() {
  if (FFileNameTemplate.trimmed().isEmpty()) throw Exception(sFileNameTemplateMustNotBeEmpty);
  TField* blob = FDataSet->FindField(FFieldName);
  if (!blob) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(FFieldName));
  if (!blob->IsBlob()) throw EDatabaseError(QStringLiteral("Field '%1' is not a BLOB field").arg(FFieldName));
  // Cleared at the start of each run, so only a Cancel that comes during the run counts.
  FCancelled = false;
  FDataSet->DisableControls();
  // Enables the controls again on every way out, exceptions included.
  struct Enable {
    TDataSet* DataSet;
    ~Enable() { DataSet->EnableControls(); }
  } enable{FDataSet};
  Prepare();
  while (!FDataSet->Eof()) {
    if (AcceptsRecord(blob)) TransferRecord(blob);
    // Moves on before reporting, so the progress handler sees the dataset on the next record.
    // Skipped records are reported too, which keeps the progress in step with the record count.
    FDataSet->Next();
    if (FOnProgress) FOnProgress(FDataSet);
    // Looked at between records only: the one in hand is always finished, and a cancelled run
    // leaves the dataset where it stopped.
    if (FCancelled) break;
  }
}

// mkpath makes missing parent folders as well and succeeds when the folder is already there.
void TExportBLOBOperation::Prepare() {
  if (!QDir().mkpath(GetDirectory()))
    throw EFileError(QStringLiteral("Cannot create folder %1").arg(GetDirectory()));
}

// A null BLOB writes no file.
bool TExportBLOBOperation::AcceptsRecord(TField* blob) {
  return !blob->IsNull();
}

void TExportBLOBOperation::TransferRecord(TField* blob) {
  SaveTextFile(GetFileName(), blob->GetAsBytes());
}

// Falls back to the default file when the record's own file is missing; with neither the record is
// left as it is. The default name is used as entered and not joined to the folder.
void TImportBLOBOperation::TransferRecord(TField* blob) {
  QString fileName = GetFileName();
  if (!QFileInfo::exists(fileName) && !FDefaultFileName.isEmpty()) fileName = FDefaultFileName;
  if (!QFileInfo::exists(fileName)) return;
  // Read before Edit, so a file that cannot be read does not leave the record in edit state.
  const QByteArray bytes = LoadTextFile(fileName);
  TDataSet* dataset = GetDataSet();
  dataset->Edit();
  try {
    blob->SetAsBytes(bytes);
    dataset->Post();
  } catch (...) {
    // Takes the record out of edit state before the error goes on to end the run.
    dataset->Cancel();
    throw;
  }
}

// ---------------------------------------------------------------------------------------------------

TTagComboBox::TTagComboBox(QWidget* parent) : QComboBox(parent) {
  // Editable, as the template mixes free text with tags; NoInsert keeps typed text from being
  // added to the list.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // The combo box replaces the whole text by the chosen item, so the handler puts the earlier text
  // back in front: "photo_" and a choice of "%id%" give "photo_%id%".
  connect(this, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { setEditText(FTextBeforePopup + itemText(index)); });
}

// The text has to be saved before the popup opens, as it is gone once an item is chosen.
void TTagComboBox::showPopup() {
  FTextBeforePopup = currentText();
  QComboBox::showPopup();
}

TfrmTransferBLOBParameters::TfrmTransferBLOBParameters(QWidget* owner, ILocalizerPtr localizer,
                                                       TDataSet* dataset, const QString& fileNameTemplate,
                                                       const QString& directory, const QString& fieldName)
    : QWidget(owner), FDataSet(dataset) {
  VG_ASSERT(dataset, "dataset");
  // The localizer may be null here; the English text is then shown.
  auto text = [&](const char* key, const char* value) {
    return localizer ? localizer->LocalizeString(QLatin1String(key), QLatin1String(value))
                     : QString::fromLatin1(value);
  };
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pnlExportBLOBParameters = new QWidget(this);
  pnlExportBLOBParameters->setObjectName(QStringLiteral("pnlExportBLOBParameters"));
  outer->addWidget(pnlExportBLOBParameters);
  // Kept in a member so that a subclass can add rows below these.
  FLayout = new QFormLayout(pnlExportBLOBParameters);

  cbDirectory = new QComboBox(pnlExportBLOBParameters);
  cbDirectory->setObjectName(QStringLiteral("cbDirectory"));
  cbDirectory->setEditable(true);
  // Without a given directory the user's documents folder is proposed.
  cbDirectory->setEditText(directory.isEmpty() ? GetMyDocumentsFolder() : directory);
  txtFieldName = new QComboBox(pnlExportBLOBParameters);
  txtFieldName->setObjectName(QStringLiteral("txtFieldName"));
  // The box shows display names; the field is given by its name.
  const TField* selected = fieldName.isEmpty() ? nullptr : dataset->FindField(fieldName);
  FillBlobFieldsCombo(txtFieldName, dataset, 7, selected ? selected->DisplayLabel() : QString());
  cbFileNameTemplate = new TTagComboBox(pnlExportBLOBParameters);
  cbFileNameTemplate->setObjectName(QStringLiteral("cbFileNameTemplate"));
  for (int i = 0; i < dataset->FieldCount(); ++i)
    cbFileNameTemplate->addItem(QLatin1Char('%') + dataset->Fields(i)->DisplayLabel() + QLatin1Char('%'));
  cbFileNameTemplate->setEditText(fileNameTemplate);

  FLayout->addRow(text("langTargetDirectory", "Target directory"), cbDirectory);
  FLayout->addRow(text("langFieldName", "Field name"), txtFieldName);
  FLayout->addRow(text("langFileNameTemplate", "File name template"), cbFileNameTemplate);
  frmHint = new TfrmModernInfoPanel(
      this,
      text("langIterateBLOBsHint",
           "You can use field name tags in the File name template edit box e.g. %first_name%_%last_name%.jpg "
           "(where first_name and last_name are fields from the source dataset)."));
  frmHint->setObjectName(QStringLiteral("frmHint"));
  outer->addWidget(frmHint);
}

// Asks only for a directory and a template that are not blank; the field is checked when the
// operation executes.
bool TfrmTransferBLOBParameters::CanAccept() {
  return !GetDirectory().trimmed().isEmpty() && !GetFileNameTemplate().trimmed().isEmpty();
}

QString TfrmTransferBLOBParameters::GetDirectory() const {
  return cbDirectory->currentText();
}

// Reads the item's data as an index into the dataset's fields, so the fields must not change while
// the frame is in use. No choice or an index out of range gives an empty name.
QString TfrmTransferBLOBParameters::GetFieldName() const {
  const QVariant index = txtFieldName->currentData();
  if (!index.isValid() || index.toInt() < 0 || index.toInt() >= FDataSet->FieldCount()) return QString();
  return FDataSet->Fields(index.toInt())->FieldName();
}

QString TfrmTransferBLOBParameters::GetFileNameTemplate() const {
  return cbFileNameTemplate->currentText();
}

TfrmImportBLOBParameters::TfrmImportBLOBParameters(QWidget* owner, ILocalizerPtr localizer, TDataSet* dataset,
                                                   const QString& fileNameTemplate, const QString& directory,
                                                   const QString& fieldName)
    : TfrmTransferBLOBParameters(owner, localizer, dataset, fileNameTemplate, directory, fieldName) {
  // The base constructor has already built the panel and its layout, so this row comes last.
  edDefaultFileName = new QLineEdit(pnlExportBLOBParameters);
  edDefaultFileName->setObjectName(QStringLiteral("edDefaultFileName"));
  FLayout->addRow(localizer ? localizer->LocalizeString(QStringLiteral("langDefaultFileName"),
                                                        QStringLiteral("Default file name"))
                            : QStringLiteral("Default file name"),
                  edDefaultFileName);
}

QString TfrmImportBLOBParameters::GetDefaultFileName() const {
  return edDefaultFileName->text();
}

// ---------------------------------------------------------------------------------------------------

TTransferBLOBController::TTransferBLOBController(TDataSet* dataset, const QString& fieldName,
                                                 ILocalizerPtr localizer, const QString& directory)
    : FDataSet(dataset), FFieldName(fieldName), FDirectory(directory), FLocalizer(std::move(localizer)) {
  VG_ASSERT(dataset, "dataset");
  // Replaced here so that Localize and the subclasses can use the localizer without a null check.
  if (!FLocalizer) FLocalizer = GetNullLocalizer();
}

TTransferBLOBController::~TTransferBLOBController() = default;

// Separate from the constructor because it calls functions that subclasses override, and a base
// constructor would not reach those. Create calls it before handing the controller out.
void TTransferBLOBController::Initialize() {
  FParametersFrame = CreateParametersFrame();
  FOperation = CreateOperation();
  // Uses the progress frame that is made only below; this holds because the callback does not run
  // before Execute.
  FOperation->SetOnProgress([this](TDataSet* dataset) {
    FProgressFrame->SetProgressCaption(GetProgressText());
    if (FOnProgress) FOnProgress(nullptr, dataset->RecNo(), nullptr);
  });
  FProgressFrame = std::make_unique<TfrmProgress>();
}

std::unique_ptr<TfrmTransferBLOBParameters> TTransferBLOBController::CreateParametersFrame() {
  return std::make_unique<TfrmTransferBLOBParameters>(nullptr, FLocalizer, FDataSet, QString(), FDirectory,
                                                      FFieldName);
}

QString TTransferBLOBController::Localize(const QString& key, const QString& text) const {
  return FLocalizer->LocalizeString(key, text);
}

// Has to run after the user has filled in the frame and before Execute: the operation keeps its
// own copies of these values and does not look at the frame.
void TTransferBLOBController::ApplyParameters() {
  FOperation->SetFileNameTemplate(FParametersFrame->GetFileNameTemplate());
  FOperation->SetFieldName(FParametersFrame->GetFieldName());
  FOperation->SetDirectory(FParametersFrame->GetDirectory());
}

// The final caption tells a cancelled run from a complete one. An exception skips it and leaves
// the last progress text.
void TTransferBLOBController::Execute() {
  FOperation->Execute();
  FProgressFrame->SetProgressCaption(
      FOperation->IsCancelled() ? Localize(QStringLiteral("langCancelled"), QStringLiteral("Canceled."))
                                : Localize(QStringLiteral("langCompleted"), QStringLiteral("Completed")));
}

// Returns without waiting; the operation stops after the record it is working on.
void TTransferBLOBController::Cancel() {
  FOperation->Cancel();
}

std::unique_ptr<TExportBLOBController> TExportBLOBController::Create(TDataSet* dataset,
                                                                     const QString& fieldName,
                                                                     ILocalizerPtr localizer,
                                                                     const QString& directory) {
  // Held by a unique_ptr before Initialize runs, so the controller is freed when that raises.
  std::unique_ptr<TExportBLOBController> controller(
      new TExportBLOBController(dataset, fieldName, std::move(localizer), directory));
  controller->Initialize();
  return controller;
}

std::unique_ptr<TTransferBLOBOperation> TExportBLOBController::CreateOperation() {
  return std::make_unique<TExportBLOBOperation>(GetDataSet());
}

QString TExportBLOBController::GetProgressText() {
  return Localize(QStringLiteral("langExporting"), QStringLiteral("Exporting..."));
}

QString TExportBLOBController::GetCaption() {
  return Localize(QStringLiteral("langExportBLOBsToFiles"), QStringLiteral("Export BLOBs to files"));
}

std::unique_ptr<TImportBLOBController> TImportBLOBController::Create(TDataSet* dataset,
                                                                     const QString& fieldName,
                                                                     ILocalizerPtr localizer,
                                                                     const QString& directory) {
  std::unique_ptr<TImportBLOBController> controller(
      new TImportBLOBController(dataset, fieldName, std::move(localizer), directory));
  controller->Initialize();
  return controller;
}

std::unique_ptr<TfrmTransferBLOBParameters> TImportBLOBController::CreateParametersFrame() {
  return std::make_unique<TfrmImportBLOBParameters>(nullptr, GetLocalizer(), GetDataSet(), QString(),
                                                    GetDirectory(), GetFieldName());
}

std::unique_ptr<TTransferBLOBOperation> TImportBLOBController::CreateOperation() {
  return std::make_unique<TImportBLOBOperation>(GetDataSet());
}

// Adds the one value the base does not know.
void TImportBLOBController::ApplyParameters() {
  TTransferBLOBController::ApplyParameters();
  // Both casts are unchecked and rely on CreateOperation and CreateParametersFrame of this class,
  // so an override of either has to return a type derived from the import one.
  static_cast<TImportBLOBOperation*>(GetOperation())
      ->SetDefaultFileName(
          static_cast<TfrmImportBLOBParameters*>(GetParametersFrame())->GetDefaultFileName());
}

QString TImportBLOBController::GetProgressText() {
  return Localize(QStringLiteral("langImporting"), QStringLiteral("Importing..."));
}

QString TImportBLOBController::GetCaption() {
  return Localize(QStringLiteral("langImportBLOBsFromFiles"), QStringLiteral("Import BLOBs from files"));
}

// Asks for the parameters, then runs the transfer in a progress form. False means only that the
// parameters dialog was not accepted; the dataset has not been moved then.
bool ExecuteTransfer(TTransferBLOBController* controller, QWidget* owner) {
  VG_ASSERT(controller, "controller");
  if (!ExecuteFrameDialog(owner, controller->GetCaption(), controller->GetParametersFrame(),
                          controller->GetLocalizer(), true, QString(), nullptr, 8))
    return false;
  TDataSet* dataset = controller->GetDataSet();
  dataset->DisableControls();
  // Read before First below moves the dataset.
  const int recNo = dataset->RecNo();
  struct Restore {
    TDataSet* DataSet;
    int RecNo;
    ~Restore() {
      // Back to the record that was current, when it still exists.
      if (RecNo > 0 && RecNo <= DataSet->RecordCount() && DataSet->State() == dsBrowse) {
        // Walks by record number, not by key: for 5 it goes to the first record and on until RecNo
        // is 5, and Eof ends the walk if that number is not reached. A dataset that is not in
        // browse state is left where it is.
        DataSet->First();
        while (DataSet->RecNo() < RecNo && !DataSet->Eof()) DataSet->Next();
      }
      DataSet->EnableControls();
    }
  } restore{dataset, recNo};
  // The operation starts at the current record, so this makes it cover the whole dataset.
  dataset->First();
  controller->ApplyParameters();
  // The controller stays its creator's: the form gets a reference that owns nothing.
  ICancellableOperationPtr operation(std::shared_ptr<void>(), controller);
  // The controller has to outlive the form, which the reference does not ensure by itself. The
  // record count gives the form its total.
  TfmOperationProgress form(nullptr, operation, controller->GetProgressFrame(), dataset->RecordCount(), false,
                            controller->GetLocalizer(), false, true);
  // The form is destroyed before Restore runs, so the dataset is moved back only after the form is
  // gone.
  form.exec();
  return true;
}
