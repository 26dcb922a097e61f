/*
 * Imports a file or an ODBC source into one database table through TImportEngine. The first page
 * fixes the type and source, leaving it reads the source columns, and the columns page maps them
 * in FTarget.Columns, which also decides whether the import may start. A change of type or source
 * goes through ClearSource, since columns and mappings belong to one source only. Finish gathers
 * the settings and opens the progress form, whose worker calls Execute; widget updates from there
 * go through OnGui. A restored configuration waits in FRestoreNode until the wizard is visible.
 */
#include "fuDataImport.h"

#include "MetaFieldContainer.h"
#include "StringProcs.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "duCoreImages.h"
#include "fruGeneralImportOptions.h"
#include "fruImportColumns.h"
#include "fruImportProgress.h"
#include "fruImportSourceFileName.h"
#include "fruImportType.h"
#include "fruWizardImage.h"
#include "fuOperationProgress.h"
#include "uAdoDBEx.h"
#include "uCustomForm.h"
#include "uDataFormats.h"
#include "uImport3Engine.h"
#include "uImport3GUIUtils.h"
#include "uImport3TargetUtils.h"
#include "uPropertySuite.h"
#include "uStorer.h"
#include "vgDialogs.h"

#include "uException.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Progress from the worker reaches the GUI at most this often (milliseconds).
constexpr qint64 kProgressInterval = 50;
constexpr int kTargetImageIndex = 3;

// The lambda that reads flags in ApplyRestoredSettings compares with exactly "true", so the
// spelling and case here are part of the stored format.
QString BoolText(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

qint64 NowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}
}  // namespace

// The delegated constructor first prepares the statement for the plain SQL table name. It is
// replaced only if the metadata object is a field container, carries the expected name and
// supplies a non-empty statement; in the other cases, a null target included, the first statement
// stays.
TDeleteTableEmptier::TDeleteTableEmptier(TEngConnection* connection, TMetaObject* target,
                                         const QString& objectName, const QString& sqlTableName)
    : TDeleteTableEmptier(connection, sqlTableName) {
  auto* container = dynamic_cast<TMetaFieldContainer*>(target);
  if (!container || container->GetName() != objectName) return;
  QString statement;
  container->GetDeleteAllSQL(false, statement);
  if (!statement.isEmpty()) FStatement = statement;
}

void TDeleteTableEmptier::Empty() {
  ExecuteStatement(FConnection, FStatement);
}

// The base class receives the localizer before the member initializer moves it, so the parameter
// must not be moved earlier. A null localizer becomes the null localizer in both places. The
// asserts then demand a connected connection, columns, a table name, an extract implementation and
// an emptier, since later code uses them without a test.
TfmDataImport::TfmDataImport(QWidget* owner, const TDataImportTarget& target, ILocalizerPtr localizer,
                             TWizardImageFrameClass imageFrameClass)
    : TfmCoreWizard(owner, target.HelpContext,
                    imageFrameClass ? imageFrameClass : &TfrmWizardImage::staticMetaObject,
                    localizer ? localizer : GetNullLocalizer()),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FTarget(target),
      FEngine(std::make_unique<TImportEngine>()),
      FADOConnection(std::make_unique<TADOConnectionWrapper>()),
      FStatistics(std::make_unique<TPropertySuite>()) {
  VG_ASSERT(IsConnectionConnected(FTarget.Connection), "fuDataImport: the connection must be connected");
  VG_ASSERT(FTarget.Columns, "fuDataImport: target columns must be assigned");
  VG_ASSERT(!FTarget.TableName.isEmpty(), "fuDataImport: the table name must be given");
  VG_ASSERT(FTarget.ExtractImp, "fuDataImport: the extract implementation must be assigned");
  VG_ASSERT(FTarget.Emptier, "fuDataImport: the table emptier must be assigned");
  setObjectName(QStringLiteral("fmDataImport"));
  // This name is quoted for SQL. The display name next to it is not: schema "sales" and table
  // "orders" are shown as "sales.orders", and an empty schema drops the dot.
  FSqlTableName = QuotedTableName(FTarget.ExtractImp, FTarget.SchemaName, FTarget.TableName);
  FDisplayTableName =
      FTarget.SchemaName.isEmpty() ? FTarget.TableName : FTarget.SchemaName + u'.' + FTarget.TableName;
  FEngine->SetADOConnection(FADOConnection.get());
  // The application's import formats are the starting point; ApplyRestoredSettings falls back to
  // them too when a stored configuration has none of its own.
  if (const TDataFormats* formats = ApplicationImportFormats()) FEngine->GetDataFormats()->Assign(formats);

  setWindowTitle(FLocalizer->LocalizeString(QStringLiteral("langDataImport"), QStringLiteral("Data import")));
  wipWizard->SetCaption(FLocalizer->LocalizeString(QStringLiteral("langDataImportWizard"),
                                                   QStringLiteral("Data import wizard")));
  aReady->setText(FLocalizer->LocalizeString(QStringLiteral("langImportButton"), QStringLiteral("&Import")));
  resize(820, 700);

  // Page one: the format and the source.
  auto* begin = new QVBoxLayout(tsBegin);
  FGeneralOptions = CreateFrame<TfrmGeneralImportOptions>(tsBegin, FLocalizer);
  begin->addWidget(FGeneralOptions);
  FGeneralOptions->GetSourceFrame()->SetInitialFolder(FTarget.InitialFolder);
  pcWizard->SetPageCaption(
      pcWizard->indexOf(tsBegin),
      FLocalizer->LocalizeString(QStringLiteral("langImportBeginPage"),
                                 QStringLiteral("Specify import format and source file name")));

  // "Columns".
  tsColumns = new QWidget();
  tsColumns->setObjectName(QStringLiteral("tsColumns"));
  auto* columns = new QVBoxLayout(tsColumns);
  chHeader = new QCheckBox(FLocalizer->LocalizeString(QStringLiteral("langFileContainsColumnHeaders"),
                                                      QStringLiteral("File contains column headers")),
                           tsColumns);
  chHeader->setObjectName(QStringLiteral("chHeader"));
  columns->addWidget(chHeader);
  // The frame works on the engine's data formats and on the target's column list themselves.
  // Mappings made there are thus what CanFinish tests and what Finish gives to the engine.
  FColumns = CreateFrame<TfrmImportColumns>(tsColumns, 0, 1, &GetCoreImages()->MenuImages, FLocalizer,
                                            FEngine->GetDataFormats(), FTarget.Columns, FEngine.get());
  columns->addWidget(FColumns, 1);
  InsertPage(tsColumns, FLocalizer->LocalizeString(
                            QStringLiteral("langImportColumnsPage"),
                            QStringLiteral("Set the accordance between source and target table fields")));

  // The last page.
  const TImportTargetAbilities abilities =
      ImportTargetAbilities(FTarget.ExtractImp, FTarget.BulkInsertAbility, FTarget.Emptier->CanEmpty());
  auto* finish = new QVBoxLayout(tsFinish);
  finish->setContentsMargins(0, 0, 0, 0);
  // The options on this page depend on what the target can do, including bulk insert and emptying
  // the table.
  FOptionsController =
      CreateFrame<TfrmImportOptionsController>(tsFinish, abilities, FTarget.EditorFactory, FLocalizer);
  finish->addWidget(FOptionsController);
  pcWizard->SetPageCaption(pcWizard->indexOf(tsFinish),
                           FLocalizer->LocalizeString(
                               QStringLiteral("langImportFinishPage"),
                               QStringLiteral("Customize common import options and click the Ready button")));
  FillPageComments();

  // It has no parent and is held by the wizard, because each run shows it in a new progress form
  // that is deleted afterwards.
  FProgressFrame.reset(new TfrmImportProgress(
      nullptr, FLocalizer->LocalizeString(QStringLiteral("langDataImport"), QStringLiteral("Data import"))));

  // The frames' events.
  FGeneralOptions->GetTypeFrame()->SetOnTypeChange([this](int type) { ApplyImportType(type); });
  FGeneralOptions->GetSourceFrame()->SetOnSourceChange([this] { SourceChanged(); });
  FGeneralOptions->GetSourceFrame()->SetOnDataSourceRequest([this] { LoadDataSources(); });
  connect(chHeader, &QCheckBox::toggled, this, &TfmDataImport::HeaderChanged);
  // The fixed-width map builder makes the source columns ("offset;width" of each column).
  FColumns->SetOnMapBuilt([this] {
    // A fixed-width source cannot name its columns, so the built map takes the place of a read.
    // Once the list is filled, ReadSourceColumns leaves it alone.
    FSourceColumns = FColumns->GetSourceList();
    UpdateWizardActions();
  });

  // The source settings start as a stored node without values would give them.
  const TImportSourceSettings defaults;
  // The source handler is already attached, so the flag keeps these two assignments from being
  // taken for a change by the user.
  FApplyingType = true;
  FGeneralOptions->GetSourceFrame()->SetDelimiter(defaults.CSVDelimiter);
  FGeneralOptions->GetSourceFrame()->SetQuote(defaults.CSVQuoteChar);
  FApplyingType = false;
  // Called even though the type does not change, because it gives the source controls and the
  // header box their first enabled states.
  ApplyImportType(FGeneralOptions->GetImportType());
  FOptionsController->LoadFrom(*FEngine->GetOptions());
}

TfmDataImport::~TfmDataImport() = default;

int TfmDataImport::GetImportType() const {
  return FGeneralOptions->GetImportType();
}

// Drops everything derived from the source: the cached columns, the mapping of each target column
// and what the columns frame shows. With no mapping left CanFinish gives false, so an import
// cannot start with names from another source.
void TfmDataImport::ClearSource() {
  FSourceColumns.clear();
  for (int i = 0; i < FTarget.Columns->Count(); ++i) FTarget.Columns->Item(i)->MapValue.clear();
  FColumns->SetSource(GetImportType(), FSourceColumns, 0, QString(), QString(), chHeader->isChecked(), 0,
                      QString());
}

void TfmDataImport::ApplyImportType(int type) {
  // The check precedes all changes, so a rejected type leaves the wizard as it was.
  CheckImportType(type);
  // Setting the filter and switching controls can fire the source change event. SourceChanged
  // returns at once while this flag is up, so it cannot pick a type from the old file name halfway
  // through the switch.
  FApplyingType = true;
  FGeneralOptions->SetImportType(type);
  TfrmImportSourceFileName* source = FGeneralOptions->GetSourceFrame();
  if (ImportTypeIsFile(type)) {
    const TDataFileFormat format = DataFileFormatOfImportType(type);
    source->SetFilter(GetDataFormatFilter(format, true), GetDataFormatExtension(format));
  }
  source->EnableEncoding(ImportTypeHasEncoding(type));
  source->EnableFileName(ImportTypeIsFile(type));
  source->EnablePassword(ImportTypeHasPassword(type));
  source->EnableConnectionString(ImportTypeHasConnectionString(type));
  source->EnableDataLocation(ImportTypeHasXMLDataLocation(type));
  source->EnableDataSource(ImportTypeHasDataSources(type));
  source->EnableDelimiter(ImportTypeHasDelimiter(type));
  // A type without a header row cannot have the box checked.
  chHeader->setEnabled(ImportTypeMayHaveHeader(type));
  if (!chHeader->isEnabled()) chHeader->setChecked(false);
  FApplyingType = false;
  ClearSource();
  UpdateWizardActions();
}

// Lets the file extension choose the type and then discards what was known about the former
// source. A name such as "orders" without an extension keeps the selected type.
void TfmDataImport::SourceChanged() {
  // The first flag filters out changes made by ApplyImportType and the restore, the second stops
  // this method from entering itself.
  if (FApplyingType || FChangingSource) return;
  FChangingSource = true;
  const int type = GetImportType();
  if (ImportTypeIsFile(type)) {
    const QString fileName = FGeneralOptions->GetSourceFrame()->GetFileName();
    if (!QFileInfo(fileName).suffix().isEmpty()) {
      try {
        const int byName = ImportTypeOfFileName(fileName);
        if (byName != type) {
          FChangingSource = false;
          ApplyImportType(byName);
          FChangingSource = true;
        }
      } catch (const Exception&) {
        // An unknown extension, or one of a format the import has no type for, keeps the type.
      }
    }
  }
  // Needed even when the type stays the same, because another file of that type can have other
  // columns.
  ClearSource();
  FChangingSource = false;
  UpdateWizardActions();
}

// Brings the ADO connection in line with the selected type. Other types close it; ODBC reuses an
// open connection if its string is unchanged and reconnects otherwise. A failed connect raises, so
// callers run this inside a try block.
void TfmDataImport::SettleODBCConnection() {
  const int type = GetImportType();
  if (type != itODBC) {
    FADOConnection->Close();
    return;
  }
  const QString connectionString = FGeneralOptions->GetSourceFrame()->GetConnectionString();
  if (connectionString != FADOConnection->GetConnectionString() || !FADOConnection->IsOpen()) {
    FADOConnection->Close();
    FADOConnection->SetConnectionString(connectionString);
    FADOConnection->Reconnect();
  }
}

void TfmDataImport::LoadDataSources() {
  const int type = GetImportType();
  if (!ImportTypeHasDataSources(type)) return;
  TfrmImportSourceFileName* source = FGeneralOptions->GetSourceFrame();
  try {
    // The list of an ODBC source comes through the connection, so it has to be settled before the
    // engine is asked.
    SettleODBCConnection();
    const TWaitCursor wait;
    QStringList list;
    FEngine->GetDataSources(type, source->GetResolvedFileName(), source->GetPassword(), list);
    source->SetDataSourceItems(list, ImportTypeDataSourceFromList(type));
  } catch (const std::exception& e) {
    ShowExceptionMessage(&e);
  }
}

// Copies the widget settings into the engine. It may be called any number of times, as each call
// starts again from the values in the options frame.
void TfmDataImport::TakeSettings() {
  TfrmImportSourceFileName* source = FGeneralOptions->GetSourceFrame();
  FEngine->SetIdentifierQuotes(source->GetFirstQuoteChar(), source->GetLastQuoteChar());
  FEngine->GetCSVOptions()->SetDelimiter(source->GetDelimiter());
  FEngine->GetCSVOptions()->SetQuoteChar(source->GetQuote());
  FOptionsController->SaveTo(FEngine->GetOptions());
  // The header line counts as one more skipped row. With 2 rows to skip and the box checked, the
  // engine gets 3. This depends on SaveTo having just written the plain 2; without it, repeated
  // calls would give 4, 5 and so on.
  if (chHeader->isChecked() && ImportTypeMayHaveHeader(GetImportType()))
    FEngine->GetOptions()->SkipCount += 1;
}

void TfmDataImport::ReadSourceColumns() {
  TfrmImportSourceFileName* source = FGeneralOptions->GetSourceFrame();
  const int type = GetImportType();
  // The list doubles as a cache: only an empty one is read, so returning to the first page and
  // going on again does not reopen the source. To force a read, clear the list first, as
  // HeaderChanged does.
  if (FSourceColumns.isEmpty() && ImportTypeCanReadSourceColumns(type)) {
    QStringList list;
    FEngine->GetSourceColumns(type, source->GetResolvedFileName(), source->GetDataLocation(),
                              source->GetPassword(), source->GetDataSource(), list, chHeader->isChecked(),
                              source->GetEncodingIndex());
    // Assigned only after the read succeeded, so an exception leaves the cache empty and the next
    // attempt reads again.
    FSourceColumns = list;
  }
  FColumns->SetSource(type, FSourceColumns, source->GetDataLocation(), source->GetPassword(),
                      source->GetDataSource(), chHeader->isChecked(), source->GetEncodingIndex(),
                      source->GetResolvedFileName());
}

// Whether the first line holds names changes the column list, so a list already read is dropped
// and read anew. An empty list means there is nothing to refresh yet. The settings are taken in
// both cases, because the header changes the skip count.
void TfmDataImport::HeaderChanged() {
  if (!FSourceColumns.isEmpty()) {
    FSourceColumns.clear();
    try {
      ReadSourceColumns();
    } catch (const std::exception& e) {
      ShowExceptionMessage(&e);
    }
  }
  TakeSettings();
}

bool TfmDataImport::CanGoNext() {
  if (!FGeneralOptions) return false;
  if (IsBeginPageActive()) return FGeneralOptions->IsComplete();
  return true;
}

// Also switches the preview, which needs a mapped column just as the import does, so calling this
// method has a visible effect.
bool TfmDataImport::CanFinish() {
  const bool mapped = FTarget.Columns && IsAnyColumnMapped(FTarget.Columns);
  if (FColumns) FColumns->EnablePreview(mapped);
  return mapped;
}

void TfmDataImport::BeforePageChange(QWidget* newPage, bool& allow) {
  try {
    if (IsBeginPageActive() && newPage != tsBegin) {
      // The order counts: the connection must be open and the delimiter and quotes must be in the
      // engine before the columns are read with them.
      SettleODBCConnection();
      TakeSettings();
      ReadSourceColumns();
    }
    if (newPage == tsColumns) {
      FColumns->Refresh();
      TakeSettings();
    }
  } catch (const std::exception& e) {
    // A source that cannot be opened keeps the user on the present page, where the settings can be
    // corrected.
    allow = false;
    ShowExceptionMessage(&e);
  }
}

// Callers pass lambdas that refer to their own local variables and use the results right
// afterwards, so the call must have finished when this returns.
void TfmDataImport::OnGui(const std::function<void()>& call) {
  RunOnMainThread(call);
}

void TfmDataImport::Statistic(const char* name, int value) {
  FStatistics->SetValue(QString::fromLatin1(name), QString::number(value));
}

// Limits the updates sent to the GUI. If the last one went out at 1000 ms, a record at 1030 is
// skipped and one at 1050 is reported. Nothing is lost, since the counters are running totals and
// the next report carries them. Errors, statistics and the final figures force a report.
void TfmDataImport::ReportProgress(bool force) {
  const qint64 now = NowMs();
  if (!force && now - FLastReport < kProgressInterval) return;
  FLastReport = now;
  if (FOnProgress) OnGui([this] { FOnProgress(this, FProcessedCount, FStatistics.get()); });
}

// Runs the import modally and returns true only for a run without abort, without errors and with a
// successful result.
bool TfmDataImport::Finish() {
  // Everything read from the widgets is read here, on the GUI thread, before the worker starts.
  TakeSettings();
  FEngine->SetColumnMap(FTarget.Columns);
  FProgressFrame->Reset();
  FAborted = false;
  FErrorCount = 0;
  FProcessedCount = 0;
  // An earlier run's result and log name are cleared, because a run that fails early never sets
  // them. Otherwise an old success would count again or an old log would open.
  FLastResult = TImportRunResult();
  FEffectiveLogFile.clear();
  // The empty deleter keeps the progress form from destroying the wizard, which is not owned by
  // this pointer.
  auto* progress = new TfmOperationProgress(this, std::shared_ptr<ICancellableOperation>(this, [](auto*) {}),
                                            FProgressFrame.get(), 0, false, FLocalizer, true, true);
  if (OnProgressFormCreated) OnProgressFormCreated(progress);
  progress->exec();
  // The state is read before the form is deleted. It covers failures that were reported by the
  // form and never set FAborted.
  const bool failed = progress->IsAborted();
  delete progress;
  if (failed) FAborted = true;
  TImportOptions* options = FEngine->GetOptions();
  // The log opens only if errors occurred, logging was on, the user asked for it and this run got
  // as far as naming its log file.
  if (FEngine->GetErrorTotal() > 0 && options->Logging && FOptionsController->GetShowLogOnError() &&
      !FEffectiveLogFile.isEmpty())
    QDesktopServices::openUrl(QUrl::fromLocalFile(FEffectiveLogFile));
  return !FAborted && FErrorCount == 0 && FLastResult.Succeeded();
}

void TfmDataImport::Execute() {
  FStatistics->Clear();
  FProcessedCount = 0;
  FErrorCount = 0;
  FAborted = false;
  // Zero makes the first record pass the interval test, so progress shows at once.
  FLastReport = 0;
  TfrmImportSourceFileName* source = FGeneralOptions->GetSourceFrame();
  const int type = GetImportType();
  QString fileName, dataSource, password, connectionString;
  int xmlLocation = 0, encoding = 0;
  int strategyKind = 1;
  OnGui([&] {
    fileName = source->GetFileName();
    dataSource = source->GetDataSource();
    password = source->GetPassword();
    xmlLocation = source->GetDataLocation();
    encoding = source->GetEncodingIndex();
    strategyKind = FOptionsController->GetStrategyKind();
  });

  // The handlers capture local values and the wizard, so they must not outlast the run. A
  // destructor removes them on every way out, exceptions included.
  struct TClearEvents {
    TImportEngine* Engine;
    ~TClearEvents() {
      Engine->OnBeforeImport = nullptr;
      Engine->OnAfterImport = nullptr;
      Engine->OnImportRecord = nullptr;
      Engine->OnImportError = nullptr;
      Engine->OnImportCancel = nullptr;
      Engine->OnStatistics = nullptr;
    }
  } clearEvents{FEngine.get()};
  FEngine->OnBeforeImport = [this, type](TQImport3* importer) {
    const int total = int(FEngine->GetTotalRecordCount());
    const QString file = importer->FileName;
    OnGui([this, total, type, file] {
      FProgressFrame->SetTotal(total);
      FProgressFrame->SetTitle(
          FLocalizer->LocalizeString(QStringLiteral("langImporting"), QStringLiteral("Importing...")));
      if (ImportTypeIsFile(type) && !file.isEmpty())
        FProgressFrame->SetSource(file, ImportTypeImageIndex(type), true);
    });
    FProcessedCount = 0;
    FErrorCount = 0;
    FAborted = false;
  };
  FEngine->OnAfterImport = [this](TQImport3*) {
    // The flag is copied on the worker, so the title describes the moment at which the engine
    // ended.
    const bool aborted = FAborted;
    OnGui([this, aborted] {
      FProgressFrame->SetTitle(
          aborted ? FLocalizer->LocalizeString(QStringLiteral("langAborted"), QStringLiteral("Aborted"))
                  : FLocalizer->LocalizeString(QStringLiteral("langFinished"), QStringLiteral("Finished")));
    });
  };
  FEngine->OnImportRecord = [this](TQImport3*) {
    ++FProcessedCount;
    Statistic("Processed", FProcessedCount);
    ReportProgress(false);
  };
  FEngine->OnImportError = [this](TQImport3* importer) {
    ++FErrorCount;
    Statistic("Errors", FErrorCount);
    // An error is reported without waiting for the interval, so the count is current when the
    // question appears. If the answer is not to continue, Cancel stops the engine and marks the
    // run as aborted.
    ReportProgress(true);
    if (!AskContinueAfterError(importer->LastErrorText, FDontAsk, FLocalizer)) Cancel();
  };
  FEngine->OnImportCancel = [this](TQImport3*) { FAborted = true; };
  FEngine->OnStatistics = [this](TImportEngine*, int inserted, int, int) {
    // The rows in the table by now (a bulk load reports a batch once the next one is read).
    Statistic("Inserted", inserted);
    ReportProgress(true);
  };

  // An ODBC source has no file to show, so the progress frame names the data source.
  const QString sourceLine = type == itODBC ? dataSource : fileName;
  OnGui([&] {
    FProgressFrame->SetTitle(
        FLocalizer->LocalizeString(QStringLiteral("langPreparing"), QStringLiteral("Preparing...")));
    FProgressFrame->SetSource(sourceLine, ImportTypeImageIndex(type), type != itODBC);
    FProgressFrame->SetTarget(FDisplayTableName, kTargetImageIndex);
  });

  TImportOptions* options = FEngine->GetOptions();
  try {
    // The table is emptied before the first script runs, so rows that this script inserts survive.
    // If emptying fails, the script before is skipped but the script after still runs.
    if (options->EmptyTarget && FTarget.Emptier->CanEmpty()) FTarget.Emptier->Empty();
    RunScript(options->ScriptBefore, true);
    // Finish uses this total to decide about the log, so errors of the previous run must not
    // remain in it.
    FEngine->SetErrorTotal(0);
    // The macros are expanded once per run and the result is kept. Expanding again in Finish could
    // give another timestamp and so the name of a file that does not exist.
    options->EffectiveLogFileName = ExpandTimestampMacros(options->LogFileNameTemplate);
    FEffectiveLogFile = options->Logging ? options->EffectiveLogFileName : QString();
    std::unique_ptr<TLogger> logger = CreateImportLogger(options);
    std::unique_ptr<TExecuteBulkInsertCommandStrategy> loader;
    // Other strategies get a null loader; only the bulk strategy needs one.
    if (strategyKind == iskBulk) loader = CreateImportLoader(FTarget.BulkInsertAbility, FTarget.Connection);
    FLastResult = RunImport(strategyKind, FEngine.get(), FTarget.Connection, logger.get(), loader.get(),
                            FTarget.ExtractImp, FTarget.Columns, FSqlTableName, xmlLocation, encoding,
                            password, dataSource, fileName, type);
    // The result's totals replace the counts gathered by the events, so the last report and the
    // return value of Finish agree with what was written.
    FErrorCount = int(FLastResult.Failed);
    Statistic("Errors", FErrorCount);
    Statistic("Inserted", int(FLastResult.Written));
    ReportProgress(true);
  } catch (...) {
    // The script after runs in any case (it may undo what the script before set up); the first
    // error is the one reported.
    try {
      RunScript(options->ScriptAfter, false);
    } catch (...) {
    }
    throw;
  }
  // It stands outside the try block on purpose: an error raised here is reported, and the script
  // is not run a second time by the handler above.
  RunScript(options->ScriptAfter, false);
}

void TfmDataImport::RunScript(const QString& script, bool before) {
  RunImportScript(FTarget.Connection, script, before);
}

void TfmDataImport::Cancel() {
  // The flag is set before the engine is told, so the closing title and the result of Finish
  // already see an aborted run.
  FAborted = true;
  FEngine->Cancel();
}

// Saves the run options next to the source settings, the header as a separate value.
void TfmDataImport::Store(TStorageItem* node) {
  TImportSourceSettings settings = FGeneralOptions->GetSettings();
  // Fetches the plain skip count again, without the row that TakeSettings adds for the header.
  // With 2 rows and a header, 2 and HasHeader are stored; storing 3 would skip 4 rows after a
  // restore.
  FOptionsController->SaveTo(FEngine->GetOptions());
  StoreImportSettings(settings, FEngine->GetDataFormats(), node, FEngine->GetOptions());
  // An existing node is reused, so storing twice into the same tree does not leave two sets of run
  // options.
  TStorageItem* run = node->FindChild(QStringLiteral("run_options"));
  if (!run) run = node->AddChild(QStringLiteral("run_options"));
  const TImportOptions* options = FEngine->GetOptions();
  TPropertySuite* values = run->GetProperties();
  values->SetValue(QStringLiteral("SkipCount"), QString::number(options->SkipCount));
  values->SetValue(QStringLiteral("ImportAll"), BoolText(options->ImportAll));
  values->SetValue(QStringLiteral("RecordCount"), QString::number(options->RecordCount));
  values->SetValue(QStringLiteral("EmptyTarget"), BoolText(options->EmptyTarget));
  values->SetValue(QStringLiteral("UpdateExisting"), BoolText(options->UpdateExisting == 1));
  values->SetValue(QStringLiteral("Logging"), BoolText(options->Logging));
  values->SetValue(QStringLiteral("LogFileName"), options->LogFileNameTemplate);
  values->SetValue(QStringLiteral("ShowLogOnError"), BoolText(FOptionsController->GetShowLogOnError()));
  values->SetValue(QStringLiteral("UseDataLoader"), BoolText(FOptionsController->GetUseLoader()));
  values->SetValue(QStringLiteral("HasHeader"), BoolText(chHeader->isChecked()));
}

// Keeps its own copy, so the caller may free the node at once. A hidden wizard applies it when
// shown, and a second call before that replaces the first.
void TfmDataImport::Restore(TStorageItem* node) {
  FRestoreNode = std::make_unique<TStorageItem>();
  FRestoreNode->Assign(node);
  if (isVisible()) ApplyRestoredSettings();
}

void TfmDataImport::ApplyRestoredSettings() {
  if (!FRestoreNode) return;
  // Applied once: applying again at every activation would undo what the user changed since
  // (a closed dialog activates the wizard again).
  const std::unique_ptr<TStorageItem> node = std::move(FRestoreNode);
  TImportSourceSettings settings;
  TImportOptions* options = FEngine->GetOptions();
  // Stored formats win. Without them a null is passed and the application's formats are assigned
  // instead, so formats from an earlier restore do not remain.
  if (node->FindChild(QStringLiteral("default_data_formats"))) {
    RestoreImportSettings(settings, FEngine->GetDataFormats(), node.get(), options);
  } else {
    RestoreImportSettings(settings, nullptr, node.get(), options);
    if (const TDataFormats* formats = ApplicationImportFormats()) FEngine->GetDataFormats()->Assign(formats);
  }
  // The type goes first because it enables the controls that the settings fill. It also lowers the
  // flag when it ends, which is why the flag is raised again for SetSettings; otherwise the
  // restored file name could select another type by its extension.
  ApplyImportType(settings.ImportType);
  FApplyingType = true;
  FGeneralOptions->SetSettings(settings);
  FApplyingType = false;
  if (TStorageItem* run = node->FindChild(QStringLiteral("run_options"))) {
    const TPropertySuite* values = run->GetProperties();
    // A missing value gives the fallback, while a present one is true only if it reads exactly
    // "true"; "True" or "1" counts as false.
    auto flag = [values](const char* name, bool fallback) {
      const QString text = values->GetValue(QString::fromLatin1(name));
      return text.isEmpty() ? fallback : text == u"true";
    };
    // Missing, non-numeric and too small values all give the fallback: a RecordCount of "0"
    // becomes 100 and a SkipCount of "-1" becomes 0.
    auto number = [values](const char* name, int fallback, int minimum) {
      bool ok = false;
      const int value = values->GetValue(QString::fromLatin1(name)).toInt(&ok);
      return ok && value >= minimum ? value : fallback;
    };
    options->SkipCount = number("SkipCount", 0, 0);
    options->ImportAll = flag("ImportAll", true);
    options->RecordCount = number("RecordCount", 100, 1);
    options->EmptyTarget = flag("EmptyTarget", false);
    options->UpdateExisting = flag("UpdateExisting", false) ? 1 : 0;
    options->Logging = flag("Logging", options->Logging);
    const QString logFile = values->GetValue(QStringLiteral("LogFileName"));
    if (!logFile.isEmpty()) options->LogFileNameTemplate = logFile;
    // The options frame must be loaded before the header box is set. Checking the box can call
    // HeaderChanged and so TakeSettings, which writes the frame's values over the restored
    // options.
    FOptionsController->LoadFrom(*options);
    FOptionsController->SetShowLogOnError(flag("ShowLogOnError", true));
    FOptionsController->SetUseLoader(flag("UseDataLoader", true));
    // ApplyImportType has already disabled the box for types without a header row, so a stored
    // header is ignored for those.
    chHeader->setChecked(chHeader->isEnabled() && flag("HasHeader", false));
  }
  // SetSettings ran with the change handler muted, so the columns and mappings of the former
  // source are cleared here.
  ClearSource();
  UpdateWizardActions();
}

void TfmDataImport::DoShow() {
  TfmCoreWizard::DoShow();
  ApplyRestoredSettings();
}

// Activation is a second chance to apply a waiting configuration; with none waiting the call does
// nothing. The event still goes on to the base class.
bool TfmDataImport::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) ApplyRestoredSettings();
  return TfmCoreWizard::event(event);
}
