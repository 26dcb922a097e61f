/*
 * Collects a format, a file name and options in wizard pages and hands them to one TExportEngine
 * that lives as long as the form. The type list, a typed extension and a restored configuration
 * all meet in UpdateTargetFormat. The option dialogs work on the engine's own objects, while
 * encoding, record range and after-export actions stay in their frames until ReadOptionsFromFrames
 * copies them. Execute and Store therefore read the frames first, and Restore refills them last.
 * During a run the engine's events feed the progress frame, and FFinished and FAborted tell
 * aExportExecute how it ended.
 */
#include "fuDataExport.h"

#include "uException.h"

#include "CommonAppSettings.h"
#include "StringProcs.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "dmImages.h"
#include "duCommon.h"
#include "duCoreImages.h"
#include "fruExportConstraintOptions.h"
#include "fruExportFieldsProperties.h"
#include "fruExportOptionsController.h"
#include "fruExportProgress.h"
#include "fruGeneralExportOptions.h"
#include "fuOperationProgress.h"
#include "uActionList.h"
#include "uCustomForm.h"
#include "uDataSet.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"
#include "uExport4GUIUtils.h"
#include "uExport4StoringRoutines.h"
#include "uPropertySuite.h"
#include "uStorer.h"
#include "uXMLStorage.h"
#include "vgDialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Gives null while the common data module or its settings do not exist, so both callers test the
// result and then simply work without the application-wide formats.
TAppDataExport* AppDataExport() {
  if (!CommonDataModule || !CommonDataModule->GetSettings()) return nullptr;
  return CommonDataModule->GetSettings()->GetOptions()->GetProperties()->GetDataExport();
}

constexpr int kFieldsTitleImage = 0;
constexpr int kFieldsItemImage = 0;
}  // namespace

// Builds the engine and its events first, then the pages, then the Export button, and picks the
// starting format last. The order matters: UpdateTargetFormat needs the general frame and the
// options controller, and the button update at the end needs the Export action. The dataset is
// kept as a plain pointer and must outlive the form.
TfmDataExport::TfmDataExport(QWidget* owner, const QStringList* fieldNames, int totalRows,
                             ILocalizerPtr localizer, TDataSet* dataset, const QString& defaultFolder,
                             const QString& defaultFileName)
    : TfmTemplateWizard(owner),
      FLocalizer(std::move(localizer)),
      FDataSet(dataset),
      FTotalRows(totalRows),
      FEngine(std::make_unique<TExportEngine>()),
      FProgressValues(std::make_unique<TPropertySuite>()) {
  VG_ASSERT(FLocalizer, "fuDataExport: localizer must be assigned");
  VG_ASSERT(FDataSet, "fuDataExport: dataset must be assigned");
  setObjectName(QStringLiteral("fmDataExport"));
  SetFormCaption(FLocalizer->LocalizeString(QStringLiteral("langDataExport"), QStringLiteral("Data Export")));
  wipWizard->SetCaption(QStringLiteral("Data export wizard"));
  wipWizard->SetComments(
      {QStringLiteral("Select the destination format and file"),
       QStringLiteral("Set the fields, header and footer, data formats and format options"),
       QStringLiteral("Set the record range and the actions after export")});
  resize(720, 520);

  // The progress frame.
  FProgressFrame.reset(new TfrmExportProgress(nullptr, 0, &GetImagesModule()->ilLargeImages, FLocalizer,
                                              QStringLiteral("Exporting...")));
  // The frame has no parent widget and is held by FProgressFrame, because it is used again for
  // each run while the form around it is made and deleted every time.
  FProgressFrame->SetDataSourceVisible(false);

  // The engine.
  FEngine->OnBeginExport = [this](TExportEngine*) {
    // This runs once the engine starts, so the target shown is the file name and type of this run
    // and not those the wizard opened with. The start time goes into the values that
    // RecordExported passes to the progress subscriber.
    FProgressFrame->SetProgressCaption(
        FLocalizer->LocalizeString(QStringLiteral("langStarting"), QStringLiteral("Starting")));
    const int code = GetExportType();
    FProgressFrame->SetTarget(FGeneralOptions->GetFileName(), &GetCoreImages()->FileTypes,
                              GetExportTypeImageIndex(TDataExportType(code)));
    FProgressValues->SetValue(QStringLiteral("start_time"),
                              QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
  };
  FEngine->OnExportedRecord = [this](TExportEngine*, int recordNumber) { RecordExported(recordNumber); };
  FEngine->OnStopExport = [this](TExportEngine*, bool& canContinue) {
    // A stop is not an error: the engine's Execute can still return normally, and FAborted is then
    // the one sign that the file is incomplete.
    canContinue = false;
    FAborted = true;
  };
  FEngine->OnEndExport = [this](TExportEngine*) {
    // A stopped run ends here too, so the caption depends on FAborted and not on the event itself.
    FProgressFrame->SetProgressCaption(
        FAborted ? FLocalizer->LocalizeString(QStringLiteral("langAborted"), QStringLiteral("Aborted"))
                 : FLocalizer->LocalizeString(QStringLiteral("langFinished"), QStringLiteral("Finished")));
  };
  // The engine starts from the application's formats but is edited on its own; EditDataFormats
  // decides whether changes go back to the application.
  if (TAppDataExport* settings = AppDataExport()) FEngine->DataFormats()->Assign(settings->GetFormats());
  // Without a field list the engine's field options stay at their defaults; a list that is given
  // but empty is still assigned.
  if (fieldNames) FEngine->FieldOptions()->Fields = *fieldNames;

  // Page one: the format and the file, in place of the welcome texts.
  laWelcome->hide();
  laWill->hide();
  FGeneralOptions = CreateFrame<TfrmGeneralExportOptions>(tsBegin, FLocalizer);
  // The cast relies on the template giving this page a vertical box layout. The stretch of 1 lets
  // the frame take the space left by the hidden welcome labels.
  static_cast<QVBoxLayout*>(tsBegin->layout())->insertWidget(0, FGeneralOptions, 1);
  FGeneralOptions->SetOnTypeChange([this](QObject*, int code) { UpdateTargetFormat(code); });

  // Page two: the options.
  tsOptions = new QWidget();
  tsOptions->setObjectName(QStringLiteral("tsOptions"));
  auto* optionsLayout = new QVBoxLayout(tsOptions);
  FOptionsController = CreateFrame<TfrmExportOptionsController>(tsOptions, FLocalizer);
  optionsLayout->addWidget(FOptionsController);
  InsertPage(tsOptions, FLocalizer->LocalizeString(QStringLiteral("langOptions"), QStringLiteral("Options")));
  FOptionsController->SetOnFieldsClick([this] { EditFields(); });
  FOptionsController->SetOnHeaderFooterClick([this] { EditHeaderFooter(); });
  FOptionsController->SetOnDataFormatsClick([this] { EditDataFormats(); });
  FOptionsController->SetOnFormatOptionsClick([this] { EditFormatOptions(); });

  // Page three: the range and the actions.
  HideReadyText();
  auto* finish = static_cast<QVBoxLayout*>(tsFinish->layout());
  FConstraintOptions = CreateFrame<TfrmExportConstraintOptions>(tsFinish);
  FAfterExportOptions = CreateFrame<TfrmAfterExportOptions>(tsFinish, false, FLocalizer);
  finish->insertWidget(0, FConstraintOptions);
  finish->insertWidget(1, FAfterExportOptions);
  for (QWidget* frame :
       std::initializer_list<QWidget*>{FGeneralOptions, FOptionsController, FConstraintOptions,
                                       FAfterExportOptions, FProgressFrame.get()})
    FLocalizer->LocalizeObject(frame);

  // The Export button, before Cancel.
  aExport = new QAction(QStringLiteral("Export"), this);
  aExport->setObjectName(QStringLiteral("aExport"));
  connect(aExport, &QAction::triggered, this, &TfmDataExport::aExportExecute);
  buExport = new QPushButton(paButtons);
  buExport->setObjectName(QStringLiteral("buExport"));
  buExport->setFixedSize(77, 25);
  BindButtonToAction(buExport, aExport);
  // Inserting at the index of Cancel pushes Cancel one place to the right. If the button panel has
  // another kind of layout, the button is left out of it.
  if (auto* row = qobject_cast<QBoxLayout*>(paButtons->layout()))
    row->insertWidget(row->indexOf(buCancel), buExport);

  // The file name.
  QString fileName = defaultFileName;
  // With folder "/data" and name "orders.csv" the start value is "/data/orders.csv"; without a
  // folder the name is used as given.
  if (!defaultFolder.isEmpty()) fileName = QDir(defaultFolder).filePath(defaultFileName);
  // The name is set before its change handler is attached, so this assignment cannot select a
  // format; the lines below do that once, with a fallback.
  FGeneralOptions->SetFileName(fileName);
  FGeneralOptions->SetOnFileNameChange([this] { FileNameChanged(); });

  // A default name with the extension of a format starts with that format; else the first format,
  // or the next one when this platform has no writer for it.
  int code = ExportTypeHasWriter(0) ? 0 : 1;
  // An extension that belongs to no format raises an Exception, which is swallowed so that the
  // fallback code stays. A name without an extension skips the lookup.
  try {
    if (const QString suffix = QFileInfo(fileName).suffix(); !suffix.isEmpty())
      code = int(ExtensionToExportType(suffix));
  } catch (const Exception&) {
  }
  UpdateTargetFormat(code);
  // The frames must show the engine's defaults from the start, because ReadOptionsFromFrames later
  // overwrites the engine with whatever they contain.
  WriteOptionsToFrames();
  UpdateWizardButtons();
}

TfmDataExport::~TfmDataExport() = default;

int TfmDataExport::GetExportType() const {
  return FGeneralOptions->GetExportType();
}

// Makes one type current everywhere. A code outside 0 to DataExportTypeCount - 1 becomes 0, so
// callers that want to keep the present type must check the range themselves, as Restore does.
void TfmDataExport::UpdateTargetFormat(int code) {
  if (code < 0 || code >= DataExportTypeCount) code = 0;
  // While the flag is up FileNameChanged does not derive a type from the extension. Otherwise a
  // name change caused by the new filter or default extension could call this method again with
  // another type.
  FUpdatingFormat = true;
  const auto type = TDataExportType(code);
  FGeneralOptions->SetExportType(code);
  const TDataFileFormat fileFormat = ExportTypeToFileFormat(type);
  FGeneralOptions->SetFileFilter(GetDataFormatFilter(fileFormat, true), GetDataFormatExtension(fileFormat));
  // The encoding matters for text formats alone, so the control is disabled for the others; its
  // value stays and is still read by ReadOptionsFromFrames.
  FGeneralOptions->SetEncodingEnabled(IsTextExportType(type));
  FUpdatingFormat = false;
  UpdateOptionsPage();
  UpdateWizardButtons();
}

// Reads the type back from the general frame, so it must run after SetExportType; before that it
// would describe the previous format.
void TfmDataExport::UpdateOptionsPage() {
  const int code = GetExportType();
  const auto type = TDataExportType(code);
  FOptionsController->SetHeaderFooterApplicable(ExportTypeHasHeaderFooter(type));
  FOptionsController->SetFormatOptions(
      HasFormatOptionsDialog(code), GetExportTypeName(type),
      FLocalizer->LocalizeString(QStringLiteral("langSelectAdditionalOptions"),
                                 QStringLiteral("Select additional options for the result file.")));
}

// Lets a typed extension choose the format. Each keystroke may come here, so a half-typed
// extension such as "xl" has to be harmless: if it is unknown, the type stays as it is.
void TfmDataExport::FileNameChanged() {
  if (!FUpdatingFormat) {
    const QString suffix = QFileInfo(FGeneralOptions->GetFileNameText()).suffix();
    if (!suffix.isEmpty()) {
      try {
        const int code = int(ExtensionToExportType(suffix));
        // Without this comparison each further edit of a name with the same extension would
        // rebuild the filter and the options page for nothing.
        if (code != GetExportType()) UpdateTargetFormat(code);
      } catch (const Exception&) {
        // An extension without a format (or none known) leaves the choice as it is.
      }
    }
  }
  UpdateWizardButtons();
}

// Copies into the engine the settings that live only in widgets. Field, header and format options
// are missing here because their dialogs work on the engine directly.
void TfmDataExport::ReadOptionsFromFrames() {
  TExportOptions* options = FEngine->Options();
  FAfterExportOptions->SaveTo(options);
  FConstraintOptions->SaveTo(options);
  options->TextFileEncoding = TVGTextFileEncoding(FGeneralOptions->GetEncoding());
}

void TfmDataExport::WriteOptionsToFrames() {
  const TExportOptions* options = FEngine->Options();
  FAfterExportOptions->LoadFrom(*options);
  FConstraintOptions->LoadFrom(*options);
  FGeneralOptions->SetEncoding(int(options->TextFileEncoding));
}

bool TfmDataExport::CanGoNext() {
  return TfmTemplateWizard::CanGoNext() && FGeneralOptions && FGeneralOptions->HasFileName();
}

// The base class sets its own states first and this method then overrides them, so the order must
// stay. Export needs just a file name, while Ready also needs the last page.
void TfmDataExport::UpdateWizardButtons() {
  TfmTemplateWizard::UpdateWizardButtons();
  if (!FGeneralOptions || !aExport) return;
  const bool hasFile = FGeneralOptions->HasFileName();
  aNext->setEnabled(CanGoNext());
  aReady->setEnabled(hasFile && IsFinishPageActive());
  aExport->setEnabled(hasFile);
  // On the last page Export is the way on; no second button does the same.
  buNext->setVisible(!IsFinishPageActive());
}

// Runs one export modally and turns its outcome into the form's result: failure keeps the wizard
// open, a stop gives mrCancel and success gives mrOk.
void TfmDataExport::aExportExecute() {
  if (!FGeneralOptions->HasFileName()) return;
  FFinished = false;
  FAborted = false;
  FProgressFrame->Reset();
  FProgressFrame->SetExported(0, FTotalRows);
  // The form expects shared ownership of the operation, but the wizard owns itself, so the pointer
  // gets a deleter that does nothing. With a normal deleter the wizard would be destroyed along
  // with the progress form.
  auto* progress = new TfmOperationProgress(this, std::shared_ptr<ICancellableOperation>(this, [](auto*) {}),
                                            FProgressFrame.get(), FTotalRows, true, FLocalizer, false, true);
  progress->SetCancelButtonPosition(1);
  if (OnProgressFormCreated) OnProgressFormCreated(progress);
  progress->exec();
  delete progress;
  if (!FFinished) return;  // failed: reported by the progress form, the options stay
  // FFinished is tested first because a stopped run also sets it; only the two flags together
  // separate failed, stopped and complete runs.
  if (FAborted) {
    SetModalResult(mrCancel);
    return;
  }
  // The success message appears only when ShowExportWarnings returns false and the file is not
  // going to be opened anyway. The target name comes from the progress frame, which outlives the
  // form deleted above.
  if (!ShowExportWarnings(FEngine->Warnings()) && !FEngine->Options()->ShowFile)
    ShowInformation(FLocalizer
                        ->LocalizeString(QStringLiteral("langDataHasBeenExportedSuccessfully"),
                                         QStringLiteral("Data has been exported to file '%s' successfully."))
                        .replace(QStringLiteral("%s"), FProgressFrame->GetTargetFileName()));
  SetModalResult(mrOk);
}

void TfmDataExport::Execute() {
  ReadOptionsFromFrames();
  FAborted = false;
  FFinished = false;
  FEngine->Execute(GetExportType(), FDataSet, FGeneralOptions->GetFileName());
  // Reached only when the engine did not throw. An exception leaves the flag false, and
  // aExportExecute then keeps the wizard open.
  FFinished = true;
}

void TfmDataExport::Cancel() {
  FEngine->Abort();
}

void TfmDataExport::RecordExported(int recordNumber) {
  FProgressFrame->SetExported(recordNumber, FTotalRows);
  if (FOnProgress) FOnProgress(this, recordNumber + 1, FProgressValues.get());
}

void TfmDataExport::EditFields() {
  ShowFieldsPropertiesDialog(this, FDataSet, GetExportType(), FLocalizer, kFieldsTitleImage, kFieldsItemImage,
                             &GetCoreImages()->MenuImages, FEngine->FieldOptions(), OnFieldsDialogShown);
}

void TfmDataExport::EditHeaderFooter() {
  ShowHeaderFooterDialog(this, FEngine->HeaderFooterOptions(), FLocalizer);
}

void TfmDataExport::EditDataFormats() {
  // A cancelled dialog returns before the application settings are touched. After OK the formats
  // apply to this export in any case, and to later ones just when automatic saving is on.
  if (!ShowDataFormatsDialog(this, FEngine->DataFormats(), FLocalizer)) return;
  if (TAppDataExport* settings = AppDataExport(); settings && settings->GetAutoSaveFormat())
    settings->GetFormats()->Assign(FEngine->DataFormats());
}

void TfmDataExport::EditFormatOptions() {
  ShowFormatOptionsDialog(this, FEngine.get(), GetExportType(), FLocalizer, 0, 1,
                          &GetCoreImages()->MenuImages);
}

void TfmDataExport::Store(TStorageItem* root) {
  // The engine may hold older values than the widgets, so they are copied first; otherwise a saved
  // configuration would miss the latest edits on the pages.
  ReadOptionsFromFrames();
  root->GetProperties()->SetValue(QStringLiteral("target"), QString::number(GetExportType()));
  StoreExportEngine(FEngine.get(), root->AddChild(QStringLiteral("engine_options")));
  FEngine->FieldOptions()->Store(root->AddChild(QStringLiteral("field_options")));
}

void TfmDataExport::Restore(TStorageItem* root) {
  bool ok = false;
  const int target = root->GetProperties()->GetValue(QStringLiteral("target")).toInt(&ok);
  // A missing, non-numeric or out-of-range target keeps the current type: "abc" fails the
  // conversion and -1 fails the range test. Passing such a value on would select type 0 instead.
  UpdateTargetFormat(ok && target >= 0 && target < DataExportTypeCount ? target : GetExportType());
  if (TStorageItem* options = root->FindChild(QStringLiteral("engine_options")))
    RestoreExportEngine(FEngine.get(), options);
  if (TStorageItem* fields = root->FindChild(QStringLiteral("field_options")))
    FEngine->FieldOptions()->Restore(fields);
  // Refills the frames from the restored engine. Without this the next ReadOptionsFromFrames would
  // replace the restored options with the old widget values.
  WriteOptionsToFrames();
}

void TfmDataExport::SaveTemplateFile(const QString& fileName) {
  TStorageItem root(QStringLiteral("export_data"));
  Store(&root);
  TXMLStorer(fileName).Store(&root);
}

void TfmDataExport::LoadTemplateFile(const QString& fileName) {
  TStorageItem root;
  // The file is read into a local tree, so an exception leaves before Restore has touched the
  // wizard.
  ReadExportConfigurationFile(fileName, &root);
  Restore(&root);
}

void TfmDataExport::LoadTemplate() {
  QString fileName;
  if (ExecuteExportConfigDialog(false, fileName, this)) LoadTemplateFile(fileName);
}

void TfmDataExport::SaveTemplate() {
  QString fileName;
  if (ExecuteExportConfigDialog(true, fileName, this)) SaveTemplateFile(fileName);
}
