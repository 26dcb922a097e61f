/*
 * Builds a three-page wizard around an exporter it does not own and runs the export at the end.
 * Choosing a format creates a state object, and that object decides which output fields, notices
 * and page moves are available. Entering the pairs page writes the defaults straight into the
 * exporter's items, while the remaining settings stay in the widgets until Finish collects them.
 * Finish then hands the exporter to an operation shown in a modal progress form, and reports the
 * outcome afterwards.
 */
#include "fuExportComparisonResultsWizard.h"

#include "PromptService.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "fruComparisonPairExportOptions.h"
#include "fruExportComparisonResultsProgress.h"
#include "fruExportConstraintOptions.h"
#include "fruExportType.h"
#include "fruMultiFileExportDefaults.h"
#include "fruOptionTitle.h"
#include "fuOperationProgress.h"
#include "uComparisonPairExportTypeState.h"
#include "uComparisonResultExporter.h"
#include "uEncodingUtils.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"
#include "uExport4GUIUtils.h"
#include "uExportComparisonResultsOperation.h"
#include "uFileUtils.h"
#include "vgDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

TfmExportComparisonResultsWizard::TfmExportComparisonResultsWizard(QWidget* owner,
                                                                   TComparisonResultExporter* exporter,
                                                                   int helpContext,
                                                                   TWizardImageFrameClass imageFrameClass,
                                                                   ILocalizerPtr localizer)
    : TfmCoreWizard(owner, helpContext, imageFrameClass, std::move(localizer)), FExporter(exporter) {
  setObjectName(QStringLiteral("fmExportComparisonResultsWizard"));
  setWindowTitle(Localize("langExportComparisonResultsWizard", "Export comparison results wizard"));
  wipWizard->SetCaption(Localize("langExportComparisonResults", "Export comparison results"));
  aReady->setText(Localize("langExportButton", "&Export"));
  resize(760, 600);

  // The first page: the format, then the output defaults.
  pcWizard->SetPageCaption(
      pcWizard->indexOf(tsBegin),
      Localize("langExportResultsBeginPage",
               "Select destination file format and set the default directory for the result files"));
  auto* begin = new QVBoxLayout(tsBegin);
  frmExportType = new TfrmExportType(tsBegin, GetLocalizer());
  frmExportType->setObjectName(QStringLiteral("frmExportType"));
  begin->addWidget(frmExportType);
  frmDefaults = new TfrmMultiFileExportDefaults(tsBegin, GetLocalizer());
  begin->addWidget(frmDefaults, 1);

  // The pairs page.
  tsPairs = new QWidget;
  tsPairs->setObjectName(QStringLiteral("tsPairs"));
  auto* pairs = new QVBoxLayout(tsPairs);
  frmPairsTitle = new TfrmOptionTitle(tsPairs);
  frmPairsTitle->setObjectName(QStringLiteral("frmPairsTitle"));
  frmPairsTitle->SetCaption(Localize("langComparisonPairs", "Comparison pairs"));
  frmPairsTitle->SetDescription(
      Localize("langComparisonPairsDescription",
               "Tick the pairs to export and adjust the names of their files or tables"));
  pairs->addWidget(frmPairsTitle);
  // The frame gets the address of the exporter's own item list, the same items that ApplyDefaults
  // changes, so nothing has to be copied back from this page when the wizard finishes.
  frmPairOptions = new TfrmComparisonPairExportOptions(tsPairs, GetLocalizer(), &FExporter->Items());
  pairs->addWidget(frmPairOptions, 1);
  InsertPage(tsPairs, Localize("langExportResultsPairsPage",
                               "Select comparison results to export and customize target options"));

  // The last page: the row sets.
  pcWizard->SetPageCaption(
      pcWizard->indexOf(tsFinish),
      Localize("langExportResultsFinishPage", "Set common export options and click Export to start"));
  auto* finish = new QVBoxLayout(tsFinish);
  frmSetsTitle = new TfrmOptionTitle(tsFinish);
  frmSetsTitle->setObjectName(QStringLiteral("frmSetsTitle"));
  frmSetsTitle->SetCaption(Localize("langDatasetsToExport", "Datasets to export  "));
  frmSetsTitle->SetDescription(
      Localize("langDatasetsToExportDescription", "Select comparison results to be exported"));
  finish->addWidget(frmSetsTitle);
  auto* sets = new QVBoxLayout;
  sets->setContentsMargins(20, 0, 0, 0);
  // Each box gets tsFinish as its parent explicitly, because the sets layout joins the page's
  // layout only after the boxes are made. The order of the calls is the order on screen.
  const auto check = [&](const char* name, const char* key, const char* text) {
    auto* box = new QCheckBox(Localize(key, text), tsFinish);
    box->setObjectName(QString::fromLatin1(name));
    sets->addWidget(box);
    return box;
  };
  chSourceOnlyRows = check("chSourceOnlyRows", "langSourceOnlyRows", "Source only rows");
  chTargetOnlyRows = check("chTargetOnlyRows", "langTargetOnlyRows", "Target only rows");
  chDifferentRows = check("chDifferentRows", "langDifferentRows", "Different rows");
  chIdenticalRows = check("chIdenticalRows", "langIdenticalRows", "Identical rows");
  finish->addLayout(sets);
  frmExportConstraintOptions = new TfrmExportConstraintOptions(tsFinish);
  frmExportConstraintOptions->setObjectName(QStringLiteral("frmExportConstraintOptions"));
  // Position 0 puts the constraint options above the row set title, although they are created
  // after it.
  finish->insertWidget(0, frmExportConstraintOptions);
  pnlAfterExportOptions = new QWidget(tsFinish);
  pnlAfterExportOptions->setObjectName(QStringLiteral("pnlAfterExportOptions"));
  auto* after = new QVBoxLayout(pnlAfterExportOptions);
  after->setContentsMargins(0, 0, 0, 0);
  frmAfterExportOptions = new TfrmAfterExportOptions(pnlAfterExportOptions, true, GetLocalizer());
  frmAfterExportOptions->setObjectName(QStringLiteral("frmAfterExportOptions"));
  after->addWidget(frmAfterExportOptions);
  finish->addWidget(pnlAfterExportOptions);
  finish->addStretch();

  // Connected only now because ExportTypeChanged uses the defaults frame, the pairs frame and the
  // after-export panel, which must all exist by then.
  frmExportType->SetOnChange([this](QObject*, int code) { ExportTypeChanged(code); });
  // CSV first: the Excel 97-2003 format the type frame starts with cannot be written here.
  SetExportType(ExportTypeHasWriter(GetExportType()) ? GetExportType() : int(TDataExportType::CSV));
  ShowExportSettings();
  SetOutputDefaults();
  FillPageComments();
  FLastAppliedType = 10;
}

// Defined here because the header only forward-declares TExportTypeState, and the unique_ptr needs
// the complete type to delete it.
TfmExportComparisonResultsWizard::~TfmExportComparisonResultsWizard() = default;

QString TfmExportComparisonResultsWizard::Localize(const char* key, const char* text) const {
  return GetLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromUtf8(text));
}

int TfmExportComparisonResultsWizard::GetExportType() const {
  return frmExportType->GetExportType();
}

// Calls the handler itself, so the state and the dependent frames follow a change made in code
// without relying on the frame's callback. A second run for the same code would only rebuild the
// state.
void TfmExportComparisonResultsWizard::SetExportType(int code) {
  frmExportType->SetExportType(code);
  ExportTypeChanged(code);
}

// Replaces the format's state and brings everything that depends on it into line. A code without a
// state is allowed: FState is then null, and every option below is switched off.
void TfmExportComparisonResultsWizard::ExportTypeChanged(int code) {
  std::unique_ptr<TExportTypeState> state = CreateExportTypeState(code);
  // The grid lets go of the old state before it is freed.
  frmPairOptions->SetExportTypeState(state.get());
  FState = std::move(state);
  // Reads FState, not the local variable, which is empty after the move.
  const bool encoding = FState && FState->SupportsEncoding();
  frmDefaults->EnableEncoding(encoding);
  frmDefaults->EnableDirectory(FState && FState->UsesFilePerPair());
  frmDefaults->EnableDatabaseFile(FState && FState->UsesDatabase());
  // Opening or printing concerns files only.
  pnlAfterExportOptions->setEnabled(FState && FState->UsesFilePerPair());
  // What this platform cannot write is said before the export, not after it.
  QString notice;
  // The database case is tested first, so such a format gets the SQLite notice even if it has no
  // writer of its own.
  if (FState && FState->UsesDatabase())
    notice =
        Localize("langAccessNotAvailable",
                 "Microsoft Access databases cannot be written on this platform: the results go into one "
                 "SQLite database file, one table per pair and row set.");
  else if (FState && !ExportTypeHasWriter(code))
    notice = Localize("langExportTypeNotAvailable", "%s export is not supported on this platform.")
                 .replace(QStringLiteral("%s"), GetExportTypeName(TDataExportType(code)));
  // Set even when no case applied, so that the message for the former format does not stay on the
  // page.
  frmDefaults->SetNotice(notice);
  // CanGoNext depends on the state just replaced, so the buttons have to be evaluated again.
  UpdateWizardActions();
}

// The reverse of CollectSettings, with the same bit for each box. For example, Sets = 5 is 1 + 4,
// which checks source only and different rows and clears the other two.
void TfmExportComparisonResultsWizard::ShowExportSettings() {
  frmExportConstraintOptions->LoadFrom(*FExporter->GetExportEngine()->Options());
  frmAfterExportOptions->LoadFrom(*FExporter->GetExportEngine()->Options());
  const int flags = FExporter->Sets;
  chSourceOnlyRows->setChecked(flags & 1);
  chTargetOnlyRows->setChecked(flags & 2);
  chDifferentRows->setChecked(flags & 4);
  chIdenticalRows->setChecked(flags & 8);
}

// Qt returns an empty path when it cannot determine the documents folder. CanGoNext then holds a
// file-per-pair format on the first page until a directory is entered.
void TfmExportComparisonResultsWizard::SetOutputDefaults() {
  frmDefaults->SetDefaultEncoding(int(teUTF8));
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  frmDefaults->SetDirectory(documents);
  frmDefaults->SetDatabaseFileName(CombinePath(documents, QStringLiteral("Differences.sqlite")));
}

bool TfmExportComparisonResultsWizard::CanGoNext() {
  if (!TfmCoreWizard::CanGoNext()) return false;
  if (IsBeginPageActive()) {
    if (!FState) return false;
    // A database format passes without a writer because its results go into a SQLite file instead.
    if (!FState->UsesDatabase() && !ExportTypeHasWriter(FState->GetExportType())) return false;
    if (FState->UsesFilePerPair() && frmDefaults->GetDirectory().trimmed().isEmpty()) return false;
    if (FState->UsesDatabase() && frmDefaults->GetDatabaseFileName().trimmed().isEmpty()) return false;
  }
  return true;
}

bool TfmExportComparisonResultsWizard::CanFinish() {
  if (!TfmCoreWizard::CanFinish()) return false;
  // An export of nothing would report a success that wrote no file.
  const bool someSet = chSourceOnlyRows->isChecked() || chTargetOnlyRows->isChecked() ||
                       chDifferentRows->isChecked() || chIdenticalRows->isChecked();
  // An empty item list also blocks the export, since any_of is false for an empty range.
  const auto& items = FExporter->Items();
  const bool somePair =
      std::any_of(items.begin(), items.end(), [](const auto& item) { return !item->Excluded; });
  return someSet && somePair;
}

void TfmExportComparisonResultsWizard::BeforePageChange(QWidget* newPage, bool& allow) {
  TfmCoreWizard::BeforePageChange(newPage, allow);
  // The base class decides first. If it refuses the move, the items keep their values.
  if (allow && newPage == tsPairs) {
    frmPairOptions->SetDefaultDirectory(frmDefaults->GetDirectory());
    ApplyDefaults();
  }
}

// Encodings are overwritten only when the format differs from the one last applied. If the user
// enters with CSV, edits a pair's encoding, goes back and returns still with CSV, the edit
// survives. File names are adjusted on every entry, because they may have been edited since.
void TfmExportComparisonResultsWizard::ApplyDefaults() {
  const int code = GetExportType();
  const bool typeChanged = code != FLastAppliedType;
  for (const auto& item : FExporter->Items()) {
    if (typeChanged) item->TextEncoding = frmDefaults->GetDefaultEncoding();
    if (FState) item->FileName = FState->AdjustFileName(item->FileName);
  }
  FLastAppliedType = code;
  // The items were changed behind the grid's back, so it has to read them again.
  frmPairOptions->RefreshRows();
}

// Must run before the operation starts, since the exporter knows nothing of these widgets. The row
// sets are packed into bits: source only and identical rows give 1 | 8 = 9. Pair settings are
// absent here because they already live in the exporter's items.
void TfmExportComparisonResultsWizard::CollectSettings() {
  FExporter->DefaultDirectory = frmDefaults->GetDirectory();
  FExporter->DatabaseFileName = frmDefaults->GetDatabaseFileName();
  int flags = 0;
  if (chSourceOnlyRows->isChecked()) flags |= 1;
  if (chTargetOnlyRows->isChecked()) flags |= 2;
  if (chDifferentRows->isChecked()) flags |= 4;
  if (chIdenticalRows->isChecked()) flags |= 8;
  FExporter->Sets = flags;
  frmExportConstraintOptions->SaveTo(FExporter->GetExportEngine()->Options());
  frmAfterExportOptions->SaveTo(FExporter->GetExportEngine()->Options());
}

// Returns true on every path, also after a cancelled or failed export; the paths differ only in
// whether the closing messages are shown.
bool TfmExportComparisonResultsWizard::Finish() {
  CollectSettings();
  auto operation = std::make_shared<TExportComparisonResultsOperation>(FExporter, GetExportType());
  // Has no parent and is declared outside the inner block, so it outlives the form that uses it.
  // Leaving the block also destroys the form before any closing message appears.
  TfrmExportComparisonResultsProgress frame(nullptr, GetLocalizer());
  {
    // The writers need the GUI thread; the form lets events through so that Cancel works.
    TfmOperationProgress form(this, operation, &frame, 0, true, GetLocalizer(), false, true);
    form.setWindowTitle(Localize("langExportComparisonResults", "Export comparison results"));
    form.exec();
    // Cancellation can be recorded in the form, the operation or the exporter, so all three are
    // asked. Any of them, or a failure, skips the warnings and the success message.
    if (form.IsAborted() || operation->IsCancelled() || operation->IsFailed() || FExporter->IsCancelled())
      return true;
  }
  // The success message appears only when ShowExportWarnings returns false.
  if (!ShowExportWarnings(FExporter->GetWarnings()))
    ShowInformation(Localize("langExportSuccessfullyCompleted", "Export completed successfully."));
  return true;
}
