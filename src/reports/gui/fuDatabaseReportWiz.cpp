/*
 * Gathers the settings of a database report over two pages, puts them into the caller's
 * TDatabaseReport and runs its build behind a progress window. The constructor lays out the
 * controls; FormCreate then makes the writers, restores the stored settings and takes over the
 * report's object. Entering the last page copies title and folder into the report, and BuildReport
 * adds the remaining choices and connects the report's callbacks, which drive the caption and
 * position of the progress frame. aReadyExecute wraps BuildReport in an operation and closes the
 * wizard once that has completed. The report is shared with the caller and not owned here.
 */
#include "fuDatabaseReportWiz.h"

#include "DBACoreEngine.h"
#include "DatabaseReport.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaObject.h"
#include "BrowseFolderDialog.h"
#include "ReportSettings.h"
#include "ReportWindows.h"
#include "WizardInfoPanel.h"
#include "cSynEditTextExport.h"
#include "fruProgress.h"
#include "fruReportObjectSelector.h"
#include "fruTypesList.h"
#include "fuOperationProgress.h"
#include "uLocalizer.h"
#include "uPDFReportWriter.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Both arguments are read as Latin-1, so keys and texts passed here must stay within that
// character set.
QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// The build as the operation progress window runs it; cancelling asks the report to stop.
class TReportBuildOperation : public TCancellableOperation {
 public:
  explicit TReportBuildOperation(TfmDatabaseReportWiz* wizard) : FWizard(wizard) {}
  // Completed keeps its initial false when the build throws, so aReadyExecute treats an error like
  // a build that did not finish.
  void Execute() override { Completed = FWizard->BuildReport(); }
  void Cancel() override {
    TCancellableOperation::Cancel();
    // The report has a cancel flag of its own besides the operation's; BuildReport clears it
    // before the next run and aReadyExecute reads it afterwards.
    FWizard->GetReport()->SetCancelled(true);
  }
  // Passes the position that OnProgressStep delivers through FProgressHandler on to the
  // operation's own notification.
  void Progress(int position) { DoProgress(position); }
  bool Completed = false;

 private:
  TfmDatabaseReportWiz* FWizard;
};

}  // namespace

TfmDatabaseReportWiz::TfmDatabaseReportWiz(QWidget* owner, TDatabaseReport* report)
    : TfmWizard(owner), FReport(report) {
  // The other methods use FReport without testing it, the destructor included, so null is refused
  // here.
  VG_ASSERT(report != nullptr, "DBA\\Forms\\fuDatabaseReportWiz: no report");
  setObjectName(QStringLiteral("fmDatabaseReportWiz"));
  SetFormCaption(Localized("langDatabaseReportWiz", "Database Report Wizard"));
  wipWizard->SetCaption(Localized("langDatabaseReportWiz", "Database Report Wizard"));
  wipWizard->SetComments({QStringLiteral("Select an object to report and specify general report settings"),
                          QStringLiteral("Choose reporting objects and edit styles if necessary")});
  laWelcome->setText(QStringLiteral("Welcome to the Database Report Wizard!\r\nThis wizard allows you to create "
                                    "HTML or PDF report for the structure of the selected object in a whole or "
                                    "partially."));
  laWill->setText(QStringLiteral("This wizard will guide you through the process of selecting reporting elements "
                                 "and setting other report options."));
  resize(640, 460);

  // First page: title, folder, format and object.
  auto* begin = static_cast<QVBoxLayout*>(tsBegin->layout());
  auto* form = new QFormLayout();
  edTitle = new QLineEdit(tsBegin);
  edTitle->setObjectName(QStringLiteral("edTitle"));
  edPath = new QLineEdit(tsBegin);
  edPath->setObjectName(QStringLiteral("edPath"));
  QAction* browse = edPath->addAction(QIcon::fromTheme(QStringLiteral("folder-open")), QLineEdit::TrailingPosition);
  browse->setToolTip(QStringLiteral("Select folder for Database Report"));
  connect(browse, &QAction::triggered, this, [this] { ChooseFolder(); });
  cbFormat = new QComboBox(tsBegin);
  cbFormat->setObjectName(QStringLiteral("cbFormat"));
  frmSelectObject = CreateFrame<TfrmReportObjectSelector>(tsBegin);
  form->addRow(QStringLiteral("Report &title"), edTitle);
  form->addRow(QStringLiteral("Report &path"), edPath);
  form->addRow(QStringLiteral("Report &format"), cbFormat);
  form->addRow(QStringLiteral("&Reported object"), frmSelectObject);
  // The shortcut letter of a label moves the focus to its buddy. For the object selector the form
  // knows the whole frame as the field, while the focus belongs in the combo box inside it, so the
  // label is looked up by the frame and given the combo box.
  for (QWidget* field : {static_cast<QWidget*>(edTitle), static_cast<QWidget*>(edPath),
                         static_cast<QWidget*>(cbFormat), static_cast<QWidget*>(frmSelectObject->GetComboBox())})
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(field == frmSelectObject->GetComboBox()
                                                                     ? static_cast<QWidget*>(frmSelectObject)
                                                                     : field)))
      label->setBuddy(field);
  begin->insertLayout(2, form);
  tsBegin->setProperty("helpContext", 50031);
  // Title and folder decide whether Next is enabled, so each edit of either one evaluates the
  // buttons again.
  connect(edTitle, &QLineEdit::textChanged, this, [this] { UpdateWizardButtons(); });
  connect(edPath, &QLineEdit::textChanged, this, [this] { UpdateWizardButtons(); });

  // Second page: kinds, switches and styles above the ready text.
  auto* finish = static_cast<QVBoxLayout*>(tsFinish->layout());
  frmTypes = CreateFrame<TfrmTypesList>(tsFinish);
  frmTypes->setObjectName(QStringLiteral("frmTypes"));
  auto* buttons = new QHBoxLayout();
  buEditStyles = new QPushButton(QStringLiteral("&Edit Styles..."), tsFinish);
  buEditStyles->setObjectName(QStringLiteral("buEditStyles"));
  buSelectAll = new QPushButton(QStringLiteral("Select All"), tsFinish);
  buSelectAll->setObjectName(QStringLiteral("buSelectAll"));
  buClearAll = new QPushButton(QStringLiteral("Clear All"), tsFinish);
  buClearAll->setObjectName(QStringLiteral("buClearAll"));
  buttons->addWidget(buEditStyles);
  buttons->addStretch();
  buttons->addWidget(buSelectAll);
  buttons->addWidget(buClearAll);
  chShowReport = new QCheckBox(QStringLiteral("Show report after generating"), tsFinish);
  chShowReport->setObjectName(QStringLiteral("chShowReport"));
  chShowReport->setChecked(true);
  chShowEmptyProperties = new QCheckBox(QStringLiteral("Show empty properties"), tsFinish);
  chShowEmptyProperties->setObjectName(QStringLiteral("chShowEmptyProperties"));
  chShowEmptyProperties->setChecked(true);
  // The base page starts with a stretch above the ready text: the grid takes its room.
  delete finish->takeAt(0);
  // The stretch factor 1 gives the kinds list the spare height of the page; the rows inserted
  // below it keep their natural height.
  finish->insertWidget(0, frmTypes, 1);
  finish->insertLayout(1, buttons);
  finish->insertWidget(2, chShowEmptyProperties);
  finish->insertWidget(3, chShowReport);
  laReady->setText(QStringLiteral("Click \"Ready\" to generate the report."));
  tsFinish->setProperty("helpContext", 50032);
  connect(buSelectAll, &QPushButton::clicked, this, [this] { frmTypes->SelectAll(); });
  connect(buClearAll, &QPushButton::clicked, this, [this] { frmTypes->ClearAll(); });
  connect(buEditStyles, &QPushButton::clicked, this, [this] { EditStyles(); });
}

TfmDatabaseReportWiz::~TfmDatabaseReportWiz() {
  // The report outlives the wizard and these callbacks capture the wizard, so they are cleared
  // before it goes away. The report must therefore still exist at this point.
  FReport->OnStage = nullptr;
  FReport->OnProgressTotal = nullptr;
  FReport->OnProgressStep = nullptr;
}

void TfmDatabaseReportWiz::FormCreate(QObject* sender) {
  TfmWizard::FormCreate(sender);
  // Called when the user picks another object. Unlike SetReportedObject it leaves the selector and
  // the kinds list as they are, so exclusions already chosen stay.
  frmSelectObject->OnChange = [this](TVGObject* object) {
    // Another object of the same kind: only the reported object changes.
    if (!object || object == FReportedObject) return;
    FReportedObject = object;
    FReport->ReportedObject = object;
  };
  // Leaves queries and field-based items, with the classes derived from them, out of the kinds
  // offered on the second page.
  frmTypes->OnFilterClass = [](TVGObjectClass cls, bool& accept) {
    accept = !cls.InheritsFrom(TMetaQuery::ClassRef()) && !cls.InheritsFrom(TFieldBasedItem::ClassRef());
  };
  edTitle->setFocus();
  // Both writers are made up front and live as long as the wizard, so GetSelectedWriter can hand
  // out plain pointers to them.
  FHTMLWriter = std::make_unique<THTMLReportWriter>(TSynHTMLExporter::Create);
  FPDFWriter = std::make_unique<TPDFReportWriter>();
  // The position of an item is its meaning: GetSelectedWriter takes index 1 for PDF, and the index
  // is what StoreSettings keeps.
  cbFormat->addItem(QIcon::fromTheme(QStringLiteral("text-html")), QStringLiteral("HTML"));
  cbFormat->addItem(QIcon::fromTheme(QStringLiteral("application-pdf")), QStringLiteral("PDF"));
  TReportWizardSettings settings;
  if (LoadReportWizardSettings(settings)) {
    // A stored index outside the list falls back to HTML: with two formats, 0 and 1 are taken
    // over, while -1 or 2 gives 0.
    cbFormat->setCurrentIndex(
        settings.LastWriterIndex >= 0 && settings.LastWriterIndex < cbFormat->count() ? settings.LastWriterIndex : 0);
    edTitle->setText(settings.LastReportName);
    edPath->setText(settings.ReportPath);
  }
  // FReportedObject is still null here, so a report without an object returns at once and leaves
  // the selector unfilled.
  SetReportedObject(FReport->ReportedObject);
  UpdateWizardButtons();
  FProgressFrame = std::make_unique<TfrmProgress>();
}

bool TfmDatabaseReportWiz::CanGoNext() {
  if (IsBeginPageActive() && (edTitle->text().isEmpty() || edPath->text().isEmpty())) return false;
  return TfmWizard::CanGoNext();
}

void TfmDatabaseReportWiz::UpdateWizardButtons() {
  TfmWizard::UpdateWizardButtons();
  // Comes after the base class has set its buttons, so that the check for title and folder has the
  // last word on Next.
  aNext->setEnabled(CanGoNext());
}

void TfmDatabaseReportWiz::ChooseFolder() {
  TBrowseFolderDialog dialog(this);
  dialog.SetTitle(QStringLiteral("Select folder for Database Report"));
  dialog.SetDirectory(edPath->text());
  if (dialog.Execute()) edPath->setText(QDir::toNativeSeparators(dialog.GetDirectory()));
}

void TfmDatabaseReportWiz::pcWizardChange() {
  TfmWizard::pcWizardChange();
  if (IsFinishPageActive()) {
    // The report gets its title and folder here and not in BuildReport, so a caller that builds
    // without passing through this page has to set both itself.
    FReport->RootPageName = edTitle->text();
    FReport->OutputFolder = edPath->text();
    // mkpath also succeeds when the folder exists already, so the message appears for folders that
    // really cannot be made.
    if (!QDir().mkpath(edPath->text())) {
      // Back to the page where the folder is typed.
      ShowErrorMessage(QStringLiteral("The folder \"%1\" cannot be created.").arg(edPath->text()));
      GoBack();
    }
  }
}

void TfmDatabaseReportWiz::SetReportedObject(TVGObject* object) {
  if (object == FReportedObject) return;
  // Stored before the selector is filled: if selecting the object below triggers OnChange, the
  // handler sees the same object and does nothing.
  FReportedObject = object;
  FReport->ReportedObject = object;
  frmSelectObject->Clear();
  auto* meta = dynamic_cast<TMetaObject*>(object);
  if (!meta) return;
  TMetaDatabase* schemaSource = nullptr;
  frmSelectObject->SetObjectClass(meta->GetObjectClass());
  // A server-level object is chosen among the children of its parent, others among the objects of
  // their own database. For a database the list is narrowed to connected ones.
  if (meta->IsServerLevel() && meta->GetParent()) {
    frmSelectObject->SetRootObject(meta->GetParent());
    if (auto* database = dynamic_cast<TMetaDatabase*>(meta)) {
      schemaSource = database;
      frmSelectObject->SetAcceptFilter([](TVGObject* candidate, bool& accept) {
        auto* other = dynamic_cast<TMetaDatabase*>(candidate);
        accept = other && other->GetConnected();
      });
    }
  } else {
    schemaSource = GetObjectDatabase(meta);
    frmSelectObject->SetRootObject(schemaSource);
  }
  frmSelectObject->Refresh();
  // The reported object is offered even where its parent does not list it.
  frmSelectObject->AddObject(object);
  frmSelectObject->SetSelectedObject(object);
  // Stays false for server-level objects other than databases, because schemaSource is null for
  // them.
  FReport->IncludeUnionLists = schemaSource && schemaSource->HasNameSpaces();
  // A database without schemas of its own keeps its lists in its implicit schema.
  TVGObject* kindsRoot = object;
  if (auto* database = dynamic_cast<TMetaDatabase*>(meta); database && !database->HasNameSpaces())
    if (TMetaObject* implicit = database->GetCurrentNameSpace()) kindsRoot = implicit;
  // The root comes first, then the report's exclusions are applied to the list. BuildReport reads
  // the user's choice back from this frame into the same two members.
  frmTypes->SetRootObject(kindsRoot);
  frmTypes->ApplyExclusions(FReport->ClassesWithoutPages, FReport->ExcludedClasses);
}

TReportWriter* TfmDatabaseReportWiz::GetSelectedWriter() const {
  // Anything but index 1 means HTML, including -1 for a combo box without a selection.
  return cbFormat->currentIndex() == 1 ? static_cast<TReportWriter*>(FPDFWriter.get()) : FHTMLWriter.get();
}

QString TfmDatabaseReportWiz::GetResultFileName() const {
  // The PDF writer composes its file name while writing, so this is meaningful after a build. The
  // HTML name is derived from the report: folder "out" and title "Sales" give "out/Sales" followed
  // by the writer's extension.
  if (GetSelectedWriter() == FPDFWriter.get()) return FPDFWriter->GetFileName();
  return QDir(FReport->OutputFolder).filePath(FReport->RootPageName + FHTMLWriter->Extension);
}

void TfmDatabaseReportWiz::EditStyles() {
  ExecuteReportStyleEditor(FReport);
}

void TfmDatabaseReportWiz::StoreSettings() {
  StoreReportWizardSettings({edTitle->text(), edPath->text(), cbFormat->currentIndex()});
}

// Stage texts for the caption. Stage 0 shows its text at once and lets the window repaint; the
// texts of stages 1 to 3 appear with the next progress step. An unknown stage keeps the previous
// text.
void TfmDatabaseReportWiz::OnStage(int stage) {
  switch (stage) {
    case 0:
      FStageText = Localized("langRefreshingMetadata", "Refreshing Metadata...");
      FProgressFrame->SetProgressCaption(FStageText);
      QApplication::processEvents();
      break;
    case 1:
      FStageText = Localized("langBuildObjLists", "Building object lists");
      break;
    case 2:
      FStageText = Localized("langMakingPages", "Making pages");
      break;
    case 3:
      FStageText = Localized("langWritingPages", "Writing pages");
      break;
    default:
      break;
  }
}

void TfmDatabaseReportWiz::OnProgressTotal(int total) {
  FTotal = total;
  // A new total starts a new count, so the position restarts with it.
  FPosition = 0;
  FProgressFrame->SetTotal(total);
}

void TfmDatabaseReportWiz::OnProgressStep() {
  ++FPosition;
  // With the stage text "Making pages", the third of 12 steps reads "Making pages (3 from 12)" in
  // the default wording.
  FProgressFrame->SetProgressCaption(
      LocalizeFormat(QStringLiteral("langProcessFrom"), QStringLiteral("%1 (%2 from %3)"), FStageText, FPosition, FTotal));
  // The handler is set while aReadyExecute runs its window; a direct call of BuildReport has none.
  if (FProgressHandler) FProgressHandler(FPosition);
}

bool TfmDatabaseReportWiz::BuildReport() {
  FPosition = 0;
  // Stored before the build, so the entries are kept even when it fails or is cancelled.
  StoreSettings();
  FReport->ShowEmptyProperties = chShowEmptyProperties->isChecked();
  FReport->OnStage = [this](int stage) { OnStage(stage); };
  FReport->OnProgressTotal = [this](int total) { OnProgressTotal(total); };
  FReport->OnProgressStep = [this] { OnProgressStep(); };
  frmTypes->GetExclusions(FReport->ClassesWithoutPages, FReport->ExcludedClasses);
  // A cancelled build leaves the wizard open with the flag still set; without this reset the next
  // attempt would start out cancelled.
  FReport->SetCancelled(false);
  return FReport->Build(GetSelectedWriter());
}

void TfmDatabaseReportWiz::aReadyExecute() {
  auto operation = std::make_shared<TReportBuildOperation>(this);
  // The handler holds a bare pointer. The shared pointer in this method keeps the operation alive
  // until after the handler is cleared below.
  FProgressHandler = [op = operation.get()](int position) { op->Progress(position); };
  FProgressFrame->Reset();
  {
    // The inner block ends the progress window before the result is judged and opened.
    TfmOperationProgress progress(this, operation, FProgressFrame.get(), 0, true, GetCurrentLocalizer(), false, true);
    progress.setWindowTitle(GetExplicitCaption());
    progress.exec();
  }
  FProgressHandler = nullptr;
  // Both conditions are needed for a full result: the build returned true and no cancel request
  // reached the report.
  if (!operation->Completed || FReport->Cancelled) return;
  SetModalResult(mrOk);
  if (chShowReport->isChecked()) {
    const QString file = GetResultFileName();
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  }
}
