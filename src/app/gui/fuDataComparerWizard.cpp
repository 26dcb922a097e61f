/*
 * Leads the user from the two connections through target tables, mapping and differences to the
 * synchronization options, and loads and saves that work as a project. PageChanging does the work
 * of a step before its page shows and can refuse the move. The pages share the environments, the
 * pairs, the selected targets and the storages of compared rows; pairs and lists only point at
 * tables the databases own, so ApplyConnectionOptions keeps the choice by name before it
 * disconnects and BindKeptSelection finds it again afterwards. FState decides how a save works and
 * what the caption says. Code that makes the source environment current puts the target back when
 * it is done.
 */
#include "fuDataComparerWizard.h"

#include "DataComparerProjectFile.h"
#include "GUIApplication.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "PromptService.h"
#include "QLocalSource.h"
#include "TableMappingConfigurator.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "fruCoreGridPresentation.h"
#include "fruDataComparerCommandLineBuilder.h"
#include "fruDataComparerConnectionOptions.h"
#include "fruDataComparerOptions.h"
#include "fruDataComparerWelcomePageContent.h"
#include "fruDataComparisonMappings.h"
#include "fruDataComparisonPairDifferences.h"
#include "fruMetaObjectCollection.h"
#include "fruRecentProjects.h"
#include "fruTableMappings.h"
#include "fruTitle.h"
#include "uActionList.h"
#include "uCommonFormManager.h"
#include "uConnectionOptions.h"
#include "uDataComparerCommandLineOptions.h"
#include "uDataComparerCommon.h"
#include "uDataComparerConsoleRunner.h"
#include "uDataComparerOptions.h"
#include "uDataComparerWizardSettings.h"
#include "uDataComparisonPair.h"
#include "uDataFields.h"
#include "uDatasetUtils.h"
#include "uDifferencesStorage.h"
#include "uFileUtils.h"
#include "uPairToDifferencesStorageMap.h"
#include "uPropertySuite.h"
#include "uServerEnvironmentManager.h"
#include "uVCLUtils.h"
#include "uXMLStorage.h"
#include "ucxGUITools.h"
#include "vgDialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QModelIndex>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The welcome page reads the news again when its cached copy is a week old.
constexpr double kNewsRefreshDays = 7;

// The options dialog opens at the comparer's own category.
constexpr int kOptionsCategory = 1000;

// The help contexts of tsBegin .. tsFinish.
constexpr int kFirstPageHelpContext = 200001;

QString DocumentsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The remembered connections and logging settings, kept between runs of the program.
QString RememberedSettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Recents.xml");
}

// Turns two callables into an IStoreRestore, so that lambdas can be handed to StoreToXMLFile and
// RestoreFromXMLFile. Calling an empty std::function throws, so a caller that needs one direction
// passes a lambda that does nothing for the other.
class TStoreRestoreCalls : public IStoreRestore {
 public:
  TStoreRestoreCalls(std::function<void(TStorageItem*)> store, std::function<void(TStorageItem*)> restore)
      : FStore(std::move(store)), FRestore(std::move(restore)) {}
  void Store(TStorageItem* item) override { FStore(item); }
  void Restore(TStorageItem* item) override { FRestore(item); }

 private:
  std::function<void(TStorageItem*)> FStore;
  std::function<void(TStorageItem*)> FRestore;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Target tables

bool TDataComparerTargetTablesController::HasPrimaryKey(TObject* object) {
  // The cast gives null for a null object and for one that is not a TMetaTable; both count as
  // having no primary key.
  auto* table = dynamic_cast<TMetaTable*>(object);
  return table && table->HasPrimaryKey();
}

void TDataComparerTargetTablesController::CreateFields() {
  TVGObjectCollectionGUIController::CreateFields();
  // The field has to exist before CreateColumns makes a column for it and before LoadRecord writes
  // to it.
  FPrimaryKeyStatus =
      CreateStringField(GetTable(), QStringLiteral("primary_key_status"),
                        Localize(QStringLiteral("langPrimaryKey"), QStringLiteral("Primary key")), 100, true);
}

void TDataComparerTargetTablesController::CreateColumns() {
  TVGObjectCollectionGUIController::CreateColumns();
  TColumnInfo* info = AddColumn(FPrimaryKeyStatus);
  // The column stands at index 5 of the target's columns, however many its controller made; its
  // sort key lies between its neighbours'.
  TColumnInfoList* columns = GetColumns();
  // The new column is the last one, so the smaller number keeps the index inside the list. With 8
  // columns the result is min(5, 7) = 5; with 4 it is min(5, 3) = 3, and the column stays where it
  // was added.
  const int index = std::min(kPrimaryKeyColumnIndex, columns->GetCount() - 1);
  columns->Move(columns->GetCount() - 1, index);
  // Moving the item does not change its sort key, so the key is set to follow the left neighbour:
  // after a neighbour at 40 it becomes 45. At index 0 there is no neighbour and the key stays as
  // AddColumn made it.
  if (index > 0) info->Position = columns->GetItem(index - 1)->Position + 5;
}

void TDataComparerTargetTablesController::LoadRecord(TCoreObject* object) {
  TVGObjectCollectionGUIController::LoadRecord(object);
  // This text is for display only. The red drawing on the target tables page asks HasPrimaryKey
  // again, because the text changes with the language.
  FPrimaryKeyStatus->SetAsString(HasPrimaryKey(object) ? QStringLiteral("OK")
                                                       : Localize(QStringLiteral("langNoPrimaryKeyDefined"),
                                                                  QStringLiteral("No primary key defined")));
}

// ---------------------------------------------------------------------------------------------------
// Project states

QString TDataComparerWizardState::Marked(const QString& caption) const {
  return FModified ? caption + QStringLiteral(" *") : caption;
}

// A command line names a project file and a new project has none. Declining the question or
// cancelling the file dialog gives False, and GenerateCommandLine then stops.
bool TNewProjectState::ConfirmCommandLine() {
  if (!ConfirmYesNo(
          LocalizeText(QStringLiteral("langSaveProjectForCommandLine"),
                       QStringLiteral("To generate actual command line, you should save the current "
                                      "project. Would you like to save it now?"))))
    return false;
  return Save();
}

QString TNewProjectState::GetCaption() const {
  return Marked(LocalizeText(QStringLiteral("langNewProject"), QStringLiteral("New project")));
}

bool TNewProjectState::Save() {
  // On success the wizard replaces its state, and this object is destroyed as SaveProjectAs
  // returns. Nothing here, nor in ConfirmCommandLine, may touch a member after the call.
  return FWizard->SaveProjectAs();
}

void TLoadedProjectState::Activate() {
  // The pairs are taken from the project once; later visits to the target tables page keep what
  // the user changed since. The flag is set last, so a load that raises is tried again on the next
  // visit. The metadata must be read by then, because the pairs look their tables up by name.
  if (FPairsLoaded) return;
  FWizard->LoadPairs();
  FWizard->RefreshTargetSelection();
  FPairsLoaded = true;
}

QString TLoadedProjectState::GetCaption() const {
  // The folder is left out: /work/sales.prj shows as "sales.prj", or "sales.prj *" with unsaved
  // changes.
  return Marked(QFileInfo(FWizard->GetProjectFile()).fileName());
}

bool TLoadedProjectState::Save() {
  // A failed write leaves as an exception, so the True below is reached only when the file was
  // written.
  FWizard->SaveProjectToCurrentFile();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Construction

TfmDataComparerWizard::TfmDataComparerWizard(QWidget* owner, int helpContext,
                                             TWizardImageFrameClass imageFrameClass, ILocalizerPtr localizer,
                                             const QString& applicationCaption,
                                             const QString& projectExtension,
                                             TFieldValuesComparerClass fieldValuesComparerClass)
    : TfmAdvancedWizard(owner, helpContext, imageFrameClass, std::move(localizer)),
      FApplicationCaption(applicationCaption),
      FProjectExtension(projectExtension),
      FFieldValuesComparerClass(fieldValuesComparerClass) {
  setObjectName(QStringLiteral("fmDataComparerWizard"));
  FSettings = std::make_unique<TDataComparerWizardSettings>();
  resize(820, 600);

  FSelectedTargets = std::make_unique<TVGObjectList>();
  // The tables belong to the side databases. A list that owned them would free objects the
  // databases still hold.
  FSelectedTargets->SetOwnsItems(false);
  FSourceObjects = std::make_unique<TVGObjectList>();
  FSourceObjects->SetOwnsItems(false);
  FEnvironments = std::make_unique<TServerEnvironmentManager>(DataComparerFormManagerHooks());
  FEnvironments->SetConnectionLostHandler(
      [this](TMetaDatabase* database, bool& reconnect) { AskReconnect(database, reconnect); });
  FPairs = std::make_unique<TDataComparisonPairList>(true);
  FStorageMap = std::make_unique<TPairToDifferencesStorageMap>();
  CreateStorageFactory();
  FProject = std::make_unique<TDataComparerProjectFile>();
  // The handlers that CreatePages connects use FState without a null check, so a state has to
  // exist before the pages do.
  FState = std::make_unique<TNewProjectState>(this);

  aSaveTemplateAs = AddListAction(WizardActions, QStringLiteral("Save project as..."));
  aSaveTemplateAs->setObjectName(QStringLiteral("aSaveTemplateAs"));
  connect(aSaveTemplateAs, &QAction::triggered, this, [this] { SaveProjectAs(); });
  aAbout = AddListAction(WizardActions, QStringLiteral("About"));
  aAbout->setObjectName(QStringLiteral("aAbout"));
  connect(aAbout, &QAction::triggered, this, [this] { ShowInformation(FApplicationCaption); });
  aLoadTemplate->setText(QStringLiteral("Load project..."));
  aSaveTemplate->setText(QStringLiteral("Save project"));
  // What the wizard waits for while a worker runs, beside the buttons.
  lbBusy = new QLabel(paButtons);
  lbBusy->setObjectName(QStringLiteral("lbBusy"));
  // With an ignored width a long text cannot widen the window; the stretch of 1 used below gives
  // the label the free room of the row instead.
  lbBusy->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lbBusy->hide();
  if (auto* row = qobject_cast<QBoxLayout*>(paButtons->layout()))
    row->insertWidget(row->indexOf(buTools) + 1, lbBusy, 1);

  // The pages come before the remembered settings, since restoring writes the logging values
  // straight into FOptionsPage.
  CreatePages();
  RestoreRememberedSettings();
  {
    // Filling the page can report changes. While FLoading is set ConnectionOptionsChanged ignores
    // them, so remembered values do not pass for an edit by the user. The guard clears the flag
    // even when a step raises.
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    FEnvironments->ActivateSource();
    // The source database can be missing, and the page then gets null for it. The target is used
    // without a check: it has to exist once its environment is active.
    TConnectionOptions* source = FEnvironments->GetSourceDatabase()
                                     ? FEnvironments->GetSourceDatabase()->GetConnectionOptions()
                                     : nullptr;
    FEnvironments->ActivateTarget();
    FConnectionPage->LoadFromOptions(source, FEnvironments->GetTargetDatabase()->GetConnectionOptions());
  }
  FState->SetModified(false);
  UpdateCaption();
  // This default is set before OnUserChange is assigned, so it cannot mark the new project as
  // modified.
  FOptionsPage->SetSyncIntoDatabase(true);
  // The finish page's values are the project's too: a change there is one to save.
  FOptionsPage->OnUserChange = [this] {
    // LoadProject sets the same controls while FLoading is on; its values come from the file and
    // leave nothing to save.
    if (FLoading) return;
    FState->SetModified(true);
    UpdateCaption();
  };
  FDifferencesPage->SetVisibleSets(GetOperationFlags());
  FRunSucceeded = true;
}

TfmDataComparerWizard::~TfmDataComparerWizard() {
  // The pages' frames go first: they show the pairs, the storages and both sides' objects, and
  // hold the sides' option frames. Then the storages (they refer to the pairs and the storage
  // folder), the pairs (they refer to both sides' objects) and last the sides.
  FDifferencesPage = nullptr;
  // The signals and the page-changing hook are cut first, so that taking the pages apart cannot
  // call PageChanged or PageChanging on a wizard that is half gone.
  QObject::disconnect(pcWizard, nullptr, nullptr, nullptr);
  pcWizard->SetOnPageChanging({});
  delete pcWizard;
  pcWizard = nullptr;
  // The welcome page (and its news worker) went with the pages.
  FNewsRefresher.reset();
  FTargetTablesController.reset();
  FStorageMap.reset();
  FStorages.clear();
  FStorageFactory.reset();
  FStorageFolder.reset();
  FUnresolvedPairs.clear();
  FPairs.reset();
  // Both lists are emptied while the objects they point to still exist; FEnvironments, reset
  // below, takes the databases and their tables with it.
  FSourceObjects->ClearWithoutFreeing();
  FSelectedTargets->ClearWithoutFreeing();
  FEnvironments.reset();
}

void TfmDataComparerWizard::AfterConstruction() {
  // A repeated call ends here, so the base's steps run once and the user is not thrown back to the
  // welcome page.
  if (IsConstructed()) return;
  TfmAdvancedWizard::AfterConstruction();
  GetInfoPanel()->SetCaption(FSettings->GetProductTitleName());
  pcWizard->SetActivePage(tsWelcome);
  // Called by hand, so that the image and the actions fit the first page even if activating it
  // reported no change.
  PageChanged();
}

QString TfmDataComparerWizard::Localize(const char* key, const char* text) const {
  // The key is read as Latin-1 and the text as UTF-8, so letters outside ASCII belong in the text
  // alone.
  return GetLocalizer()->LocalizeString(QLatin1String(key), QString::fromUtf8(text));
}

// Chooses where compared rows are kept: in an SQLite file inside a temporary folder, or in memory
// tables. It throws the previous factory and folder away, so it may run only while FStorages is
// empty; the constructor and ShowOptions keep to that.
void TfmDataComparerWizard::CreateStorageFactory() {
  // The factory goes before the folder: on some systems a file still held open cannot be deleted,
  // and the folder would stay behind.
  FStorageFactory.reset();
  FStorageFolder.reset();
  if (FSettings->GetStoreComparisonResultOnDisk()) {
    // The rows of both sides land in this folder: only its owner may read it, and it goes with the
    // wizard whatever happened.
    FStorageFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/db2pcp-XXXXXX"));
    // QTemporaryDir puts random characters in place of the six X, so several wizards can run side
    // by side. A failure raises here, before a factory is made over a folder that does not exist.
    if (!FStorageFolder->isValid())
      throw EFileError(QStringLiteral("Cannot create a folder for the comparison results in %1: %2")
                           .arg(QDir::tempPath(), FStorageFolder->errorString()));
    QFile::setPermissions(FStorageFolder->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FStorageFactory = std::make_unique<TSQLiteTableBasedDifferencesStorageFactory>(
        TDifferencesStorageFile::Create(FStorageFolder->path()));
  } else {
    FStorageFactory = std::make_unique<TMemTableBasedDifferencesStorageFactory>();
  }
}

QString TfmDataComparerWizard::GetStorageFolder() const {
  // Empty when the results are kept in memory.
  return FStorageFolder ? FStorageFolder->path() : QString();
}

void TfmDataComparerWizard::CreatePages() {
  tsWelcome = new QWidget;
  tsWelcome->setObjectName(QStringLiteral("tsWelcome"));
  pcWizard->InsertPage(tsWelcome,
                       Localize("langWelcomeTo", "Welcome to %s!")
                           .replace(QStringLiteral("%s"), FSettings->GetProductTitleName()),
                       tsBegin);
  // The news load on a worker; a feed that cannot be read leaves the page without news, silently.
  FNewsRefresher = CreateCompanyNewsRefresher(FSettings->GetNewsFeedAddress(),
                                              FSettings->GetNewsCacheFileName(), kNewsRefreshDays);
  // The frame gets a plain pointer to the refresher and must not outlive it, which is why the
  // destructor deletes the pages before it resets FNewsRefresher.
  FWelcomeContent =
      CreateFrame<TfrmDataComparerWelcomePageContent>(tsWelcome, FNewsRefresher.get(), GetLocalizer());
  (new QVBoxLayout(tsWelcome))->addWidget(FWelcomeContent);
  FWelcomeContent->GetRecentProjectsFrame()->SetOnOpenProject(
      [this](QObject*, const QString& fileName) { OpenRecentProject(fileName); });
  FillRecentProjects();

  // Connections.
  pcWizard->SetPageCaption(
      pcWizard->indexOf(tsBegin),
      Localize("langSetConnectionOptions", "Set source and target database connection options"));
  FConnectionPage =
      CreateFrame<TfrmDataComparerConnectionOptions>(tsBegin, FEnvironments.get(), GetLocalizer());
  // The page comes from the base wizard and may have a layout already. Qt refuses a second layout
  // on the same widget, so one is made only when there is none; tsFinish below is handled alike.
  if (!tsBegin->layout()) new QVBoxLayout(tsBegin);
  tsBegin->layout()->addWidget(FConnectionPage);
  // Set before OnChange is assigned, so the remembered server does not count as a change of
  // connection.
  FConnectionPage->SetSourceServerName(FSettings->GetSourceServerName());
  FConnectionPage->OnChange = [this](QObject*) { ConnectionOptionsChanged(); };
  FConnectionPage->OnTestConnection = [this](QObject*) { TestConnections(); };
  // CreateTargetTablesFrame asks the target database whether it has name spaces, so the target has
  // to be current before that page is built.
  FEnvironments->ActivateTarget();

  // Target tables.
  tsTargetTables = new QWidget;
  tsTargetTables->setObjectName(QStringLiteral("tsTargetTables"));
  InsertPage(tsTargetTables, Localize("langSelectTargetTables", "Select target tables to compare data"));
  CreateTargetTablesFrame(tsTargetTables);

  // Mapping.
  tsComparisonPairs = new QWidget;
  tsComparisonPairs->setObjectName(QStringLiteral("tsComparisonPairs"));
  InsertPage(tsComparisonPairs, Localize("langCustomizeTableMapping", "Customize table mapping"));
  // The frame keeps working on these very lists. FPairs and FSourceObjects are cleared and
  // refilled during the wizard's life, never replaced, or the page would be left with dangling
  // pointers. The same holds for FStorageMap and the differences page.
  FMappingPage = CreateFrame<TfrmDataComparisonMappings>(
      tsComparisonPairs, FSettings->GetAutoMappingOptions(), FSettings->GetConfirmations(), GetLocalizer(),
      FPairs.get(), FSourceObjects.get());
  (new QVBoxLayout(tsComparisonPairs))->addWidget(FMappingPage);
  FMappingPage->OnPairsRemoved = [this](QObject*) {
    // The selection has to follow the pairs that are left. A removed pair whose table stayed
    // selected would be created again by SyncPairsWithTargets on the next visit to this page.
    RefreshTargetSelection();
    DropUnusedStorages();
    FState->SetModified(true);
    UpdateCaption();
  };
  // A filter is checked on its own server: that side's environment is current meanwhile.
  FMappingPage->SetFilterSideCheck([this](bool source, const std::function<void()>& check) {
    // Only a source check needs a switch, since the target is current between steps. The guard
    // goes back to the target even when the check raises.
    if (source) FEnvironments->ActivateSource();
    const auto target = qScopeGuard([this] { FEnvironments->ActivateTarget(); });
    check();
  });

  // Differences.
  tsViewDifferences = new QWidget;
  tsViewDifferences->setObjectName(QStringLiteral("tsViewDifferences"));
  InsertPage(tsViewDifferences, Localize("langDataDifferencesView", "Data differences view"));
  FDifferencesPage = CreateFrame<TfrmDataComparisonPairDifferences>(tsViewDifferences, FStorageMap.get(),
                                                                    FPairs.get(), GetLocalizer());
  FDifferencesPage->OnUpdatePair = [this](QObject*, TDataComparisonPair* pair) { ComparePair(pair); };
  FDifferencesPage->OnUpdateAllPairs = [this](QObject*) { CompareAllPairs(); };
  FDifferencesPage->OnUpdatePairsWithDifferences = [this](QObject*) { ComparePairsWithDifferences(); };
  (new QVBoxLayout(tsViewDifferences))->addWidget(FDifferencesPage);

  // Synchronization options.
  pcWizard->SetPageCaption(
      pcWizard->indexOf(tsFinish),
      Localize("langSpecifySyncOptions", "Specify synchronization options and press Ready button"));
  FOptionsPage =
      CreateFrame<TfrmDataComparerOptions>(tsFinish, GetLocalizer(), TSQLEditorFactory(), FPairs.get());
  if (!tsFinish->layout()) new QVBoxLayout(tsFinish);
  tsFinish->layout()->addWidget(FOptionsPage);
  FOptionsPage->SetOnExpandText([this](const QString& text) { return ExpandEmailBody(text); });

  // The numbers follow the order of the pages: tsBegin gets 200001, tsTargetTables 200002, and so
  // on to 200005 for tsFinish. A page inserted in this list shifts the context of every page after
  // it.
  int context = kFirstPageHelpContext;
  for (QWidget* page : {tsBegin, tsTargetTables, tsComparisonPairs, tsViewDifferences, tsFinish})
    page->setProperty("helpContext", context++);
  tsWelcome->setProperty("helpContext", 0);
  FillPageComments();
}

void TfmDataComparerWizard::CreateTargetTablesFrame(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(CreateTitleFrameWithImage(page, Localize("langTargetTables", "Target tables"), nullptr,
                                              false, alNone, TMappingImages::Get(), 35, GetLocalizer()));
  TMetaDatabase* target = FEnvironments->GetTargetDatabase();
  FTargetTablesController = CreateGuiController<TDataComparerTargetTablesController>(
      FSelectedTargets.get(), GetLocalizer(), nullptr, true, target->HasNameSpaces());
  FTargetTablesFrame = CreateFrame<TfrmMetaObjectCollection>(
      page, FSelectedTargets.get(),
      std::vector<TVGObjectClass>{TMetaTable::ClassRef(), TMetaView::ClassRef()}, target, GetLocalizer(),
      FTargetTablesController.get());
  FTargetTablesFrame->SetAddCaption(Localize("langAddTargetTable", "Add target table..."));
  FTargetTablesFrame->SetEmptyText(
      Localize("langClickAddDataComparerTargetTable", "Click Add to add target tables to synchronize."));
  FTargetTablesFrame->buAddTable->setText(Localize("langAddTargetTable", "Add target table..."));
  // The primary key status of a view, and of a table without a primary key, is drawn in red.
  FTargetTablesFrame->OnCustomDrawCell = [this](TMetaObject* object, const QModelIndex& index, QString&,
                                                QColor& foreground) {
    TfrmcxGrid* grid = FTargetTablesFrame->GetPresentation()->GetGrid();
    // The column is looked up by its field on each draw, because CreateColumns may have placed it
    // before index 5. Other columns leave here with their colour untouched.
    if (index.column() != grid->FindColumnOfField(QStringLiteral("primary_key_status"))) return;
    if (!TDataComparerTargetTablesController::HasPrimaryKey(object)) foreground = Qt::red;
  };
  layout->addWidget(FTargetTablesFrame, 1);
}

// ---------------------------------------------------------------------------------------------------
// Navigation

int TfmDataComparerWizard::GetOperationFlags() const {
  return FSettings->GetOperationFlags();
}

void TfmDataComparerWizard::UpdateWizardActions() {
  // The base sets the actions from the Can hooks first. The lines below then override them, so
  // this call has to stay in front.
  TfmAdvancedWizard::UpdateWizardActions();
  if (!FBusy) return;
  // Nothing but Cancel while a worker runs: a tool or a page change would reach the databases (or
  // the current server kind) under its feet.
  for (QAction* action : {aBack, aNext, aReady, aHelpContext, aLoadTemplate, aSaveTemplate, aSaveTemplateAs,
                          aShowOptions, aGenerateCommandLine, aAbout})
    action->setEnabled(false);
  buTools->setEnabled(false);
}

// Brackets the time a worker runs: called with True before it and with False after it. Page
// content and tools are locked in between, while Cancel stays usable and leads to RequestCancel.
void TfmDataComparerWizard::SetBusy(bool busy, const QString& text) {
  FBusy = busy;
  // Cleared on the way in and on the way out, so a request made during one run cannot stop the
  // next.
  FCancelRequested = false;
  FConnectionPage->SetUpdatesSuspended(busy);
  pnlContent->setEnabled(!busy);
  buTools->setEnabled(!busy);
  // A menu opened before the worker started would still be there to click, so it is closed;
  // GetToolsMenu gives null when none is open.
  if (QMenu* menu = GetToolsMenu()) menu->close();
  // RequestCancel disables this button, so it has to be enabled again here, both for a new run and
  // after a cancelled one.
  buCancel->setEnabled(true);
  lbBusy->setText(text);
  lbBusy->setVisible(busy && !text.isEmpty());
  UpdateWizardActions();
}

void TfmDataComparerWizard::RequestCancel() {
  // Without a worker there is nothing to cancel, and a second Escape or click changes nothing.
  // Only a flag is set below; no running step is broken off by force.
  if (!FBusy || FCancelRequested) return;
  FCancelRequested = true;
  // The step running cannot be cut off (a server may take its time to answer): the wizard says
  // that it waits, and stops after it.
  buCancel->setEnabled(false);
  lbBusy->setText(
      Localize("langCancellingWaitingForServer", "Cancelling: waiting for the server to answer..."));
  lbBusy->show();
}

// Each page has its own condition on top of the base's. With no target table selected Next is off,
// with one it is on. A page not named here, such as the welcome page, needs nothing more than the
// base's consent.
bool TfmDataComparerWizard::CanGoNext() {
  if (FBusy || !TfmAdvancedWizard::CanGoNext()) return false;
  QWidget* page = pcWizard->GetActivePage();
  if (page == tsBegin) return FConnectionPage->IsValid();
  if (page == tsTargetTables) return FSelectedTargets->GetCount() > 0;
  if (page == tsComparisonPairs) return FPairs->GetCount() > 0;
  if (page == tsViewDifferences) return AllPairsCompared();
  return true;
}

bool TfmDataComparerWizard::CanFinish() {
  if (FBusy || !TfmAdvancedWizard::CanFinish()) return false;
  // Differences already sent to the target, or never compared, are nothing to synchronize.
  if (!AllPairsCompared()) return false;
  // At least one output has to be chosen: the target database, a script file, or both.
  if (!FOptionsPage->IsSyncIntoDatabase() && !FOptionsPage->IsSaveScript()) return false;
  // The file name counts only when a script is wanted, and a name of blanks counts as empty.
  // Database on and script off gives True; script on with a blank name gives False, even with the
  // database on.
  return !FOptionsPage->IsSaveScript() || !FOptionsPage->GetSyncScriptFileName().trimmed().isEmpty();
}

// Prepares the page about to open; setting allow to False keeps the user where they are. The
// branch depends on the page entered and not on the direction, so a move backwards to a page does
// its work again.
void TfmDataComparerWizard::PageChanging(QWidget* newPage, bool& allow) {
  const TWaitCursor wait;
  if (newPage == tsTargetTables) {
    FEnvironments->ActivateTarget();
    // With metadata already read and the connection unchanged the tables stay as they are, and
    // with them the pairs and their compared rows.
    if (!FMetadataRefreshed || FConnectionChanged) {
      ApplyConnectionOptions();
      try {
        allow = RefreshMetadata();
      } catch (const ERefreshCancelled&) {
        // The kept names are not bound in this case and stay in FKept, so the next attempt that
        // succeeds still brings the selection back.
        allow = false;
      }
      if (allow) BindKeptSelection();
    }
    // A loaded project takes its pairs at this point, which works only because the metadata was
    // read just before. After a refused refresh its pairs stay in the project file object.
    if (allow) FState->Activate();
  } else if (newPage == tsComparisonPairs) {
    // The order matters: the mapping done in SyncPairsWithTargets draws on the source objects, and
    // the page can show the result only after that.
    FillSourceObjects();
    SyncPairsWithTargets();
    FMappingPage->RefreshSourceObjects();
    FMappingPage->RefreshPairs();
  } else if (newPage == tsViewDifferences) {
    if (FPairs->HasErrors()) {
      ShowInformation(Localize("langCriticalErrorsInComparisonPairs",
                               "Some comparison pairs contain critical errors. You have either to fix these "
                               "errors or remove such pairs."));
      allow = false;
      return;
    }
    // Cleared first, so that a failure left over from an earlier comparison cannot refuse this
    // move.
    FCompareFailed = false;
    CompareMissingPairs();
    allow = !FCompareFailed;
    // Done even when the move is refused, so the page matches the results there are.
    FDifferencesPage->RefreshAllPairs();
  } else if (newPage == tsFinish) {
    // A default is filled in only where the name is blank, so a name from the user or the project
    // stays. The log file below follows the same rule.
    if (FOptionsPage->GetSyncScriptFileName().trimmed().isEmpty())
      FOptionsPage->SetSyncScriptFileName(QDir(DocumentsFolder()).filePath(QStringLiteral("output.sql")));
    if (FOptionsPage->GetLogFileName().trimmed().isEmpty())
      FOptionsPage->SetLogFileName(
          QDir(DocumentsFolder()).filePath(QStringLiteral("synchronization_log.txt")));
  }
}

void TfmDataComparerWizard::PageChanged() {
  QWidget* page = pcWizard->GetActivePage();
  // Away from its own page the action is off, so it cannot change the selection while the list is
  // out of sight.
  FTargetTablesFrame->aRemove->setEnabled(page == tsTargetTables);
  if (GetImageFrame()) pnlImage->setVisible(page == tsWelcome);
  UpdateWizardActions();
}

int TfmDataComparerWizard::GetWizardHelpContext() {
  return pcWizard->GetPageHelpContext(pcWizard->GetActivePageIndex());
}

void TfmDataComparerWizard::ApplyConnectionOptions() {
  // The disconnect frees both sides' tables and columns: what the user chose is kept by name.
  KeepSelectionByName();
  // Pairs that lose their tables report a change. While FRebinding is set PairChanged still drops
  // their compared rows, but does not mark the project as modified.
  FRebinding = true;
  const auto rebound = qScopeGuard([this] { FRebinding = false; });
  // The lists refer to the objects without owning them: emptied before the objects go.
  FSourceObjects->ClearWithoutFreeing();
  // The views are told while the objects still exist, so they let go of their rows before the
  // disconnect frees what those rows point to.
  FSourceObjects->NotifyChange(nullptr);
  FSelectedTargets->ClearWithoutFreeing();
  FSelectedTargets->NotifyChange(nullptr);
  FEnvironments->ActivateSource();
  // Each side is disconnected with its own environment current, because the two sides can be
  // different kinds of server.
  if (TMetaDatabase* source = FEnvironments->GetSourceDatabase()) source->Disconnect();
  FEnvironments->ActivateTarget();
  FEnvironments->GetTargetDatabase()->Disconnect();
  FMetadataRefreshed = false;
  TMetaDatabase* source = FEnvironments->GetSourceDatabase();
  // The page's values reach the option objects after both sides are disconnected, so they apply
  // from the next connect on.
  FConnectionPage->SaveToOptions(source ? source->GetConnectionOptions() : nullptr,
                                 FEnvironments->GetTargetDatabase()->GetConnectionOptions());
  FEnvironments->ActivateTarget();
}

void TfmDataComparerWizard::ConnectionOptionsChanged() {
  if (FLoading) return;
  // The two flags serve different readers. FConnectionChanged makes PageChanging reconnect and
  // read the metadata again; FConnectionEdited makes SaveProjectFile write the page's connections
  // instead of those read from the file. LoadProject sets the first and clears the second.
  FConnectionChanged = true;
  FConnectionEdited = true;
  FState->SetModified(true);
  UpdateCaption();
}

// ---------------------------------------------------------------------------------------------------
// Pairs and targets

void TfmDataComparerWizard::WatchPair(TDataComparisonPair* pair) {
  // Every pair put into FPairs needs this call. Without it an edited pair would keep rows compared
  // under its old mapping, and the project would not show as modified.
  pair->SetOnChanged(TNotifyEvent::Bind<&TfmDataComparerWizard::PairChangedEvent>(this));
}

void TfmDataComparerWizard::PairChangedEvent(TObject* sender) {
  if (auto* pair = dynamic_cast<TDataComparisonPair*>(sender)) PairChanged(pair);
}

void TfmDataComparerWizard::LoadPairs() {
  // The storages and the unresolved copies are keyed by pair pointers, so they go before the pairs
  // that FPairs then clears.
  ClearStorages();
  FUnresolvedPairs.clear();
  FPairs->Clear();
  FMappingPage->GetPairsController()->ClearPairNotes();
  const TStorageItem* stored = FProject->GetStoredPairs();
  FProject->LoadPairs(FPairs.get(), SideResolver(true), SideResolver(false));
  for (int i = 0; i < FPairs->GetCount(); ++i) {
    TDataComparisonPair* pair = FPairs->GetItem(i);
    // Pair i is matched with stored child i, which relies on LoadPairs making one pair for each
    // child in the stored order.
    if (stored && i < stored->GetChildCount()) NameMissingColumns(pair, stored->GetChild(i));
    // Watching starts after the pair was filled, so loading it does not mark the project as
    // modified.
    WatchPair(pair);
  }
}

// Makes the look-up a pair uses to turn a stored name into a table of one side. The wizard is held
// by pointer, so a resolver may be used only while the wizard lives; a name that is not found
// leaves the pair without that table, which NameMissingColumns tests for the target.
TDataComparisonPair::TResolver TfmDataComparerWizard::SideResolver(bool source) const {
  // The side's database is asked for at every look-up: changing the source kind makes another one.
  return [this, source](TMetaObjectReference* reference, TMetaObject*& object) {
    object =
        FindComparisonObject(source ? FEnvironments->GetSourceDatabase() : FEnvironments->GetTargetDatabase(),
                             reference->GetName());
  };
}

// Compares a freshly loaded pair with its stored form and notes on the mapping page what was lost.
// It runs after each load by name, from LoadPairs and from BindKeptSelection, and also keeps
// FUnresolvedPairs up to date.
void TfmDataComparerWizard::NameMissingColumns(TDataComparisonPair* pair, const TStorageItem* stored) {
  TTableToTableMappingsController* controller = FMappingPage->GetPairsController();
  TMetaFieldContainer* target = pair->GetTargetTable();
  if (!target) {
    // A pair whose target is gone stays, with its error, as it was stored: removing it is the
    // user's decision, and saving must not lose its mappings.
    auto copy = std::make_unique<TStorageItem>();
    copy->Assign(stored);
    FUnresolvedPairs[pair] = std::move(copy);
    // An empty list takes away notes an earlier load may have left under this target name.
    controller->SetPairNotes(pair->GetTargetName(), {});
    return;
  }
  // The target exists again, so the pair is saved from its live state from now on. An old copy
  // left here would overwrite the user's later edits in SaveProjectFile.
  FUnresolvedPairs.erase(pair);
  // A mapping whose column is gone would otherwise vanish (its target column) or read as not
  // mapped (its source column) without a word.
  TMetaFieldContainer* source = pair->GetSourceTable();
  QStringList notes;
  const TStorageItem* mappings = stored->FindChild(QStringLiteral("mappings"));
  // A stored pair without a mappings node leaves the pointer null; the loop then does not run and
  // the pair gets no notes.
  for (int i = 0; mappings && i < mappings->GetChildCount(); ++i) {
    const TPropertySuite* values = mappings->GetChild(i)->GetProperties();
    const QString sourceColumn = values->GetValue(QStringLiteral("source"));
    const QString targetColumn = values->GetValue(QStringLiteral("target"));
    const bool key = values->GetBool(QStringLiteral("is_comparison_key"), false);
    // The target column is tested first, and a mapping gives one note at most. For QTY mapped to
    // AMOUNT, a missing AMOUNT gives the first kind of note, worded by whether it was a key; if
    // only QTY is missing, the second kind names both columns. Without a source table no source
    // column is reported.
    if (!targetColumn.isEmpty() && !target->FindField(targetColumn))
      notes
          << (key ? Localize(
                        "langMissingTargetKeyColumn",
                        "The target column \"%1\" no longer exists: its mapping (a comparison key) is gone.")
                  : Localize("langMissingTargetColumn",
                             "The target column \"%1\" no longer exists: its mapping is gone."))
                 .arg(targetColumn);
    else if (!sourceColumn.isEmpty() && source && !source->FindField(sourceColumn))
      notes << Localize("langMissingSourceColumn",
                        "The source column \"%1\" no longer exists: the target column \"%2\" is not mapped.")
                   .arg(sourceColumn, targetColumn);
  }
  controller->SetPairNotes(pair->GetTargetName(), notes);
}

void TfmDataComparerWizard::KeepSelectionByName() {
  // Names kept earlier and not yet bound win. After a cancelled refresh the selected targets are
  // already empty, and keeping them again would replace the user's choice with nothing.
  if (FKept) return;
  auto kept = std::make_unique<TKeptSelection>();
  for (int i = 0; i < FPairs->GetCount(); ++i) {
    TDataComparisonPair* pair = FPairs->GetItem(i);
    auto node = std::make_unique<TStorageItem>(QStringLiteral("pair"));
    // A pair without its target table cannot give its mappings any more, so the copy taken when it
    // was loaded is passed on.
    if (const auto unresolved = FUnresolvedPairs.find(pair); unresolved != FUnresolvedPairs.end())
      node->Assign(unresolved->second.get());
    else
      pair->SaveToStorage(node.get());
    kept->Pairs[pair] = std::move(node);
  }
  for (int i = 0; i < FSelectedTargets->GetCount(); ++i)
    kept->Targets << FSelectedTargets->GetItem(i)->GetQualifiedName();
  FKept = std::move(kept);
}

void TfmDataComparerWizard::BindKeptSelection() {
  if (!FKept) return;
  // Moving the names out leaves FKept null. From here on KeptFormOf no longer answers with old
  // forms, and the next disconnect keeps the selection afresh.
  const std::unique_ptr<TKeptSelection> kept = std::move(FKept);
  FRebinding = true;
  const auto rebound = qScopeGuard([this] { FRebinding = false; });
  FMappingPage->GetPairsController()->ClearPairNotes();
  for (int i = 0; i < FPairs->GetCount(); ++i) {
    TDataComparisonPair* pair = FPairs->GetItem(i);
    const auto found = kept->Pairs.find(pair);
    // A pair the kept names do not know has nothing to be loaded from and stays as it is.
    if (found == kept->Pairs.end()) continue;
    // Loading into the same pair object, and not into a new one, keeps the pointers held by the
    // pages and by FUnresolvedPairs usable.
    pair->LoadFromStorage(found->second.get());
    NameMissingColumns(pair, found->second.get());
  }
  FSelectedTargets->ClearWithoutFreeing();
  TMetaDatabase* target = FEnvironments->GetTargetDatabase();
  // A table the newly connected server does not have drops out of the selection. Its pair stays in
  // FPairs as an unresolved one, so the mapping is not lost with it. The index test enters each
  // table once.
  for (const QString& name : kept->Targets)
    if (TMetaObject* object = FindComparisonObject(target, name))
      if (FSelectedTargets->IndexOf(object) < 0) FSelectedTargets->Add(object);
  FSelectedTargets->NotifyChange(nullptr);
}

// Gives the stored form to save in place of the live pair, or null when the pair can be saved as
// it is. FKept is asked first, because while the sides are disconnected it covers the unresolved
// pairs as well as those that have lost their tables.
const TStorageItem* TfmDataComparerWizard::KeptFormOf(TDataComparisonPair* pair) const {
  if (FKept)
    if (const auto found = FKept->Pairs.find(pair); found != FKept->Pairs.end()) return found->second.get();
  const auto unresolved = FUnresolvedPairs.find(pair);
  return unresolved != FUnresolvedPairs.end() ? unresolved->second.get() : nullptr;
}

// Derives the selection from the pairs: each target enters once and a missing one is left out.
// Pairs on A, A, B and on a table that is gone give A and B.
void TfmDataComparerWizard::RefreshTargetSelection() {
  FSelectedTargets->ClearWithoutFreeing();
  for (int i = 0; i < FPairs->GetCount(); ++i)
    if (TMetaFieldContainer* target = FPairs->GetItem(i)->GetTargetTable())
      if (FSelectedTargets->IndexOf(target) < 0) FSelectedTargets->Add(target);
  FSelectedTargets->NotifyChange(nullptr);
}

void TfmDataComparerWizard::SyncPairsWithTargets() {
  // Counting down keeps the remaining indexes right when a pair is removed.
  for (int i = FPairs->GetCount() - 1; i >= 0; --i) {
    TDataComparisonPair* pair = FPairs->GetItem(i);
    // A pair whose target is missing is the user's to remove (it shows its error).
    if (FUnresolvedPairs.count(pair)) continue;
    if (FSelectedTargets->IndexOf(pair->GetTargetTable()) < 0) {
      // The storage is keyed by the pair and refers to it, so it has to go before the pair is
      // removed.
      DropStorage(pair);
      FPairs->Remove(pair);
    }
  }
  for (int i = 0; i < FSelectedTargets->GetCount(); ++i) {
    auto* object = dynamic_cast<TMetaFieldContainer*>(FSelectedTargets->GetItem(i));
    // A table that already has a pair keeps it, together with the mapping and filters the user
    // gave it; new pairs are made just for tables without one.
    if (!object || FPairs->FindByTargetTable(object)) continue;
    auto* pair = new TDataComparisonPair(SideResolver(true), SideResolver(false));
    // The target is set before the pair is watched, so this step cannot reach PairChanged.
    pair->SetTargetTable(object);
    FPairs->Add(pair);
    WatchPair(pair);
  }
  // The table configurator is given the column configurator as a plain pointer, so both have to
  // live until MapTables has returned.
  auto columns = BuildColumnConfigurator(FSettings->GetAutoMappingOptions());
  auto tables = BuildTableConfigurator(FSettings->GetAutoMappingOptions(), columns.get());
  tables->MapTables(FSourceObjects.get(), FPairs.get(), false);
}

void TfmDataComparerWizard::FillSourceObjects() {
  // Filled again on each visit to the mapping page, since a reconnect frees the objects of the
  // visit before.
  FSourceObjects->ClearWithoutFreeing();
  for (TMetaObject* object : ComparisonObjectsOf(FEnvironments->GetSourceDatabase()))
    FSourceObjects->Add(object);
  FSourceObjects->NotifyChange(nullptr);
}

void TfmDataComparerWizard::ClearStorages() {
  // The map stays the one the differences page shows.
  for (auto& [pair, storage] : FStorages) FStorageMap->RemovePair(pair);
  // The storages are freed after their map entries are gone, so the differences page cannot find a
  // freed one. DropStorage keeps the same order for a single pair.
  FStorages.clear();
}

void TfmDataComparerWizard::DropStorage(TDataComparisonPair* pair) {
  FStorageMap->RemovePair(pair);
  FStorages.erase(pair);
}

void TfmDataComparerWizard::PairChanged(TDataComparisonPair* pair) {
  // Rows compared before the change no longer fit the pair, so they are dropped in either case,
  // ahead of the test for rebinding.
  DropStorage(pair);
  // Objects freed by a disconnect and found again by name change nothing the user made.
  if (FRebinding) return;
  FState->SetModified(true);
  UpdateCaption();
}

// ---------------------------------------------------------------------------------------------------
// Project commands

void TfmDataComparerWizard::UpdateCaption() {
  // With the application caption "Tool" an unsaved new project reads "Tool - New project *" in
  // English. It has to be called after each change of the state, the file name or the modified
  // mark.
  setWindowTitle(FApplicationCaption + QStringLiteral(" - ") + FState->GetCaption());
}

void TfmDataComparerWizard::LoadProject(const QString& fileName) {
  auto project = std::make_unique<TDataComparerProjectFile>();
  // The file is read into a project of its own, so one that cannot be read raises here while the
  // open project is still untouched.
  project->LoadFromFile(fileName);

  FLoading = true;
  const auto done = qScopeGuard([this] { FLoading = false; });
  // What was compared or chosen belongs to the project before.
  ClearStorages();
  FUnresolvedPairs.clear();
  FKept.reset();
  FMappingPage->GetPairsController()->ClearPairNotes();
  FPairs->Clear();
  FSelectedTargets->ClearWithoutFreeing();
  FSourceObjects->ClearWithoutFreeing();
  FProject = std::move(project);

  FConnectionPage->SetSourceServerName(FProject->SourceServerName);
  FEnvironments->ActivateSource();
  TMetaDatabase* source = FEnvironments->GetSourceDatabase();
  if (source) {
    // The old connection is closed before its options are overwritten, with the source environment
    // current; the target gets the same treatment below.
    source->Disconnect();
    FProject->LoadSourceConnectionOptions(source->GetConnectionOptions());
  }
  FEnvironments->ActivateTarget();
  TMetaDatabase* target = FEnvironments->GetTargetDatabase();
  target->Disconnect();
  FProject->LoadTargetConnectionOptions(target->GetConnectionOptions());
  FConnectionPage->LoadFromOptions(source ? source->GetConnectionOptions() : nullptr,
                                   target->GetConnectionOptions());
  FEnvironments->ActivateTarget();

  FOptionsPage->SetSyncIntoDatabase(FProject->WriteSyncIntoDatabase);
  FOptionsPage->SetSaveScript(FProject->SaveSyncScript);
  // An output that is switched off brings no file name along. The page then keeps the name it had,
  // and PageChanging fills in a default if it is blank.
  if (FProject->SaveSyncScript) FOptionsPage->SetSyncScriptFileName(FProject->SyncFileName);
  FOptionsPage->SetLoggingEnabled(FProject->EnableLogging);
  if (FProject->EnableLogging) FOptionsPage->SetLogFileName(FProject->LogFileName);
  FOptionsPage->SetSendMode(FProject->EmailSending);
  FProject->LoadEmailSettings(FOptionsPage->GetEmail());
  // A script the file does not hold becomes empty text; otherwise the script of the project before
  // would stay and run with this one.
  FOptionsPage->BeforeSyncScript = FProject->BeforeTransferScript.value_or(QString());
  FOptionsPage->AfterSyncScript = FProject->AfterTransferScript.value_or(QString());
  FOptionsPage->BeforeEachTableScript = FProject->BeforeEachTableScript.value_or(QString());
  FOptionsPage->AfterEachTableScript = FProject->AfterEachTableScript.value_or(QString());
  FOptionsPage->UpdateOptionControls();

  // Makes the next move to the target tables connect and read the metadata anew, even if the file
  // names the same servers as before.
  FConnectionChanged = true;
  FConnectionEdited = false;
  // Tells SaveProjectFile that the project holds values read from a file, so parts nobody changed
  // can be written back as they were.
  FProjectRead = true;
  FMetadataRefreshed = false;
  // False means that the pairs are still to be taken from the project. They need the metadata, so
  // that waits until the target tables page is entered.
  FState = std::make_unique<TLoadedProjectState>(this, false);
  FState->MarkLoaded();
  // Set before UpdateCaption, because the loaded state builds its caption from this name.
  FProjectFile = fileName;
  FSettings->AddRecentProject(QFileInfo(fileName).absoluteFilePath());
  FillRecentProjects();
  UpdateCaption();
  // Opening a project leads on from the welcome page to its connections.
  if (pcWizard->GetActivePage() == tsWelcome) pcWizard->SetActivePage(tsBegin);
  UpdateWizardActions();
}

// Brings FProject up to date from the pages and writes it. Connections and pairs are replaced only
// when there is something new to store, since the pages may not hold the project's own values yet;
// the options of the finish page are taken over each time.
void TfmDataComparerWizard::SaveProjectFile(const QString& fileName) {
  TDataComparerProjectFile& project = *FProject;
  // Only a loaded project can have pairs still waiting in its file; in other states FPairs is the
  // whole truth from the start.
  const bool pairsLoaded = dynamic_cast<TLoadedProjectState*>(FState.get())
                               ? static_cast<TLoadedProjectState*>(FState.get())->GetPairsLoaded()
                               : true;
  // Connections: as read, unless the page was edited or the project was not read from a file.
  if (FConnectionEdited || !FProjectRead) {
    project.SourceServerName = FConnectionPage->GetSourceServerName();
    TMetaDatabase* source = FEnvironments->GetSourceDatabase();
    TMetaDatabase* target = FEnvironments->GetTargetDatabase();
    FConnectionPage->SaveToOptions(source ? source->GetConnectionOptions() : nullptr,
                                   target->GetConnectionOptions());
    // Each side's options are stored with its own environment current, and the target is made
    // current again before its turn.
    FEnvironments->ActivateSource();
    project.StoreSourceConnectionOptions(source ? source->GetConnectionOptions() : nullptr);
    FEnvironments->ActivateTarget();
    project.StoreTargetConnectionOptions(target->GetConnectionOptions());
  }
  // Pairs: as read, until they were taken from the project; each pair whose target is missing as
  // it was stored, and every pair as it was kept while the databases are disconnected.
  if (pairsLoaded && (FState->IsModified() || !FProjectRead)) {
    // Storing is left out while a loaded project's pairs are still unread: FPairs is empty then,
    // and saving it would wipe the pairs in the file.
    project.StorePairs(FPairs.get());
    auto* stored = const_cast<TStorageItem*>(project.GetStoredPairs());
    // Pair i and stored child i belong together, because the children were written from FPairs
    // just above. Of three pairs where the second has lost its target, child 1 is overwritten with
    // its kept form while 0 and 2 stay as stored. The cast is needed because the project hands its
    // stored pairs out as const.
    for (int i = 0; stored && i < FPairs->GetCount() && i < stored->GetChildCount(); ++i)
      if (const TStorageItem* kept = KeptFormOf(FPairs->GetItem(i))) stored->GetChild(i)->Assign(kept);
  }
  project.WriteSyncIntoDatabase = FOptionsPage->IsSyncIntoDatabase();
  project.SaveSyncScript = FOptionsPage->IsSaveScript();
  // An output that is switched off is stored without its file name, so LoadProject has no name to
  // bring back for it.
  project.SyncFileName = FOptionsPage->IsSaveScript() ? FOptionsPage->GetSyncScriptFileName() : QString();
  project.EnableLogging = FOptionsPage->IsLoggingEnabled();
  project.LogFileName = FOptionsPage->IsLoggingEnabled() ? FOptionsPage->GetLogFileName() : QString();
  // Sending depends on logging: with logging off the mode is stored as 0, whatever the page shows,
  // and the e-mail settings below are left as the project had them.
  project.EmailSending = FOptionsPage->IsLoggingEnabled() ? FOptionsPage->GetSendMode() : 0;
  if (project.EnableLogging && project.EmailSending != 0)
    project.StoreEmailSettings(FOptionsPage->GetEmail());
  project.BeforeTransferScript = FOptionsPage->BeforeSyncScript;
  project.AfterTransferScript = FOptionsPage->AfterSyncScript;
  project.BeforeEachTableScript = FOptionsPage->BeforeEachTableScript;
  project.AfterEachTableScript = FOptionsPage->AfterEachTableScript;
  project.SaveToFile(fileName);
  // A write that raises skips this line, so a project that was not saved does not enter the recent
  // list.
  FSettings->AddRecentProject(QFileInfo(fileName).absoluteFilePath());
  FillRecentProjects();
}

bool TfmDataComparerWizard::SaveProjectAs() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = Localize("langSaveProjectAs", "Save project as");
  request.FileName = FProjectFile;
  request.Filter = QStringLiteral("Pellacor project (*.%1)|*.%1").arg(FProjectExtension);
  request.DefaultExtension = FProjectExtension;
  request.OverwritePrompt = true;
  request.Parent = this;
  // Cancelling the dialog ends here with the state, the file name and the modified mark unchanged.
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  const bool pairsLoaded = dynamic_cast<TLoadedProjectState*>(FState.get())
                               ? static_cast<TLoadedProjectState*>(FState.get())->GetPairsLoaded()
                               : true;
  const bool modified = FState->IsModified();
  // The new state takes over both facts from the old one, because SaveProjectFile reads them from
  // FState. A state that started out unmodified would make it skip changed pairs of a project read
  // from a file.
  std::unique_ptr<IDataComparerWizardState> state = std::make_unique<TLoadedProjectState>(this, pairsLoaded);
  state->SetModified(modified);
  const QString previousFile = FProjectFile;
  FProjectFile = request.FileName;
  // After the swap the local pointer holds the old state, which is put back if the save raises and
  // is destroyed when this method returns.
  std::swap(FState, state);
  try {
    SaveProjectToCurrentFile();
  } catch (...) {
    // Nothing was saved: the project stays the one it was, under its old name (or none).
    FProjectFile = previousFile;
    FState = std::move(state);
    UpdateCaption();
    throw;
  }
  return true;
}

void TfmDataComparerWizard::SaveProjectToCurrentFile() {
  // The modified mark is cleared only after the write; an exception leaves the project marked as
  // unsaved.
  SaveProjectFile(FProjectFile);
  FState->MarkSaved();
  UpdateCaption();
}

bool TfmDataComparerWizard::CanCloseProject() {
  if (!FState->IsModified()) return true;
  switch (ConfirmYesNoCancel(Localize("langSaveCurrentProject", "Save current project?"))) {
    case mrYes:
      // The answer is that of the save: cancelling the file dialog of a new project therefore
      // keeps the project open.
      return FState->Save();
    case mrNo:
      return true;
    default:
      return false;
  }
}

void TfmDataComparerWizard::OpenRecentProject(const QString& fileName) {
  // Tested before CanCloseProject, so the user is not asked to save a project that would then not
  // be replaced anyway.
  if (!QFileInfo(fileName).isFile()) {
    ShowErrorMessage(Localize("langProjectNotExists", "Project file \"%s\" does not exist")
                         .replace(QStringLiteral("%s"), ShortenFileName(fileName, 64)));
    return;
  }
  // As "Load project..." does: changes not saved are the user's to keep or drop.
  if (!CanCloseProject()) return;
  LoadProject(fileName);
}

void TfmDataComparerWizard::FillRecentProjects() {
  const QStringList names = FSettings->GetRecentProjects();
  FWelcomeContent->GetRecentProjectsFrame()->FillRecentProjects(names);
}

// ---------------------------------------------------------------------------------------------------
// Tools

void TfmDataComparerWizard::FillToolsMenu(QMenu* menu) {
  // Builds the whole menu itself and does not call the base, because the extra entries stand
  // between those the base would append.
  menu->addAction(aLoadTemplate);
  menu->addAction(aSaveTemplate);
  menu->addAction(aSaveTemplateAs);
  QMenu* recent = menu->addMenu(Localize("langRecentProjects", "Recent projects"));
  const QStringList names = FSettings->GetRecentProjects();
  // A recent project replaces the open one just as "Load project..." does, so it is offered on the
  // same pages; an empty list disables the submenu.
  recent->setEnabled(CanLoadTemplate() && !names.isEmpty());
  // The menu shows a shortened name, while the lambda keeps its own copy of the full one for
  // opening the file.
  for (const QString& name : names)
    connect(recent->addAction(ShortenFileName(name, 64)), &QAction::triggered, this,
            [this, name] { OpenRecentProject(name); });
  menu->addSeparator();
  menu->addAction(aShowOptions);
  menu->addSeparator();
  menu->addAction(aGenerateCommandLine);
  menu->addSeparator();
  FillLanguagesMenu(menu->addMenu(Localize("langLanguages", "Languages")));
  menu->addSeparator();
  menu->addAction(aAbout);
}

void TfmDataComparerWizard::FillLanguagesMenu(QMenu* menu) {
  // The built-in language first (index -1), then every installed one; the chosen one is checked.
  auto* source = dynamic_cast<TQFileLanguageSource*>(GetCurrentLanguageSource());
  QString builtIn = source ? source->GetOriginalName() : QString();
  // Without a file-based language source, or when it gives no name, the first entry reads
  // "English". With no such source it is also the sole entry.
  if (builtIn.isEmpty()) builtIn = QStringLiteral("English");
  const int active = FSettings->GetActiveLanguage();
  // The group makes the checked entries exclude each other and is freed together with the menu.
  auto* group = new QActionGroup(menu);
  const auto add = [&](const QString& name, int index) {
    QAction* action = menu->addAction(name);
    action->setCheckable(true);
    action->setChecked(index == active);
    group->addAction(action);
    // The index is copied, since the action fires after this method has returned and its locals
    // are gone.
    connect(action, &QAction::triggered, this, [this, index] { ChooseLanguage(index); });
  };
  add(builtIn, -1);
  // Two installed languages follow as 0 and 1, so -1 cannot be taken for a position in the
  // source's list.
  for (int i = 0; source && i < source->GetLanguageCount(); ++i) add(source->GetLanguageName(i), i);
}

void TfmDataComparerWizard::ChooseLanguage(int index) {
  ShowMessageDlg(
      Localize("langOptionsChangedWithRestart", "Your changes come into effect after application restart."),
      mtInformation, mbOKOnly);
  // Only the choice is stored; texts already on screen keep their language until the program
  // starts again.
  FSettings->SetActiveLanguage(index);
}

bool TfmDataComparerWizard::CanLoadTemplate() {
  QWidget* page = pcWizard->GetActivePage();
  return page == tsBegin || page == tsWelcome;
}

bool TfmDataComparerWizard::CanSaveTemplate() {
  const bool result = pcWizard->GetActivePage() != tsWelcome;
  // This hook is asked on every action update, so "Save project as..." is switched here along with
  // "Save project".
  aSaveTemplateAs->setEnabled(result);
  return result;
}

bool TfmDataComparerWizard::CanGenerateCommandLine() {
  return pcWizard->GetActivePage() != tsWelcome;
}

void TfmDataComparerWizard::LoadTemplate() {
  if (!CanCloseProject()) return;
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Open;
  request.Title = Localize("langLoadProject", "Load project");
  request.Filter = QStringLiteral("Pellacor project (*.%1)|*.%1").arg(FProjectExtension);
  request.DefaultExtension = FProjectExtension;
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request)) return;
  LoadProject(request.FileName);
}

void TfmDataComparerWizard::SaveTemplate() {
  // A new project asks for a file name; a loaded one writes over its own file.
  FState->Save();
}

void TfmDataComparerWizard::ShowOptions() {
  // The options dialog comes with the comparer's option pages (the program's form manager gives
  // them, for the target's environment); the wizard follows what it changed.
  FEnvironments->ActivateTarget();
  auto* manager = qobject_cast<TCommonFormManager*>(GetProgramFormManager());
  if (!manager)
    throw Exception(QStringLiteral("The options are not available: the program has no form manager."));
  manager->ExecuteOptionsDialog(kOptionsCategory);
  // The dialog may have changed the operation flags, so the visible sets are read from the
  // settings again.
  FDifferencesPage->SetVisibleSets(GetOperationFlags());
  // The choice between disk and memory may have changed too. Storages already filled may still
  // need the present folder, so a new factory is made only when there are none; otherwise the old
  // one stays in use.
  if (FStorages.empty()) CreateStorageFactory();
}

void TfmDataComparerWizard::GenerateCommandLine() {
  if (!FState->ConfirmCommandLine()) return;
  TDataComparerCommandLineOptions options;
  options.ProjectFileName = FProjectFile;
  options.Console = true;
  // The values come from the finish page as it stands now. File names are passed on only for
  // outputs that are switched on.
  options.SyncDb = FOptionsPage->IsSyncIntoDatabase();
  if (FOptionsPage->IsSaveScript()) options.SyncScriptFileName = FOptionsPage->GetSyncScriptFileName();
  if (FOptionsPage->IsLoggingEnabled()) options.LogFileName = FOptionsPage->GetLogFileName();
  options.Operations = GetOperationFlags() & 7;
  // The unattended run compares as the wizard does: rows the wizard shows as equal stay untouched.
  options.ComparisonOptions->Assign(FSettings->GetDataComparisonOptions());
  // The frame works on the options through a pointer. The dialog is declared after them, so it and
  // the frame are destroyed first.
  QDialog dialog(this);
  dialog.setWindowTitle(Localize("langCommandLineBuilder", "Command Line Builder"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* frame = CreateFrame<TfrmDataComparerCommandLineBuilder>(
      &dialog, FProjectExtension, &options, GetLocalizer(), QCoreApplication::applicationFilePath());
  layout->addWidget(frame);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // The Close button has the reject role, so it arrives as rejected and not as accepted.
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(640, 360);
  dialog.exec();
}

// ---------------------------------------------------------------------------------------------------
// Remembered settings and closing

void TfmDataComparerWizard::StoreRememberedSettings() {
  const QString fileName = RememberedSettingsFile();
  // On a first run the settings folder does not exist yet, and the file could not be created
  // without it.
  QDir().mkpath(QFileInfo(fileName).path());
  TStoreRestoreCalls calls(
      [this](TStorageItem* root) {
        // Each side's options are stored with its own environment current. Without a source
        // database its entry is left out, and the next start finds nothing to restore for it.
        FEnvironments->ActivateSource();
        if (TMetaDatabase* source = FEnvironments->GetSourceDatabase())
          source->GetConnectionOptions()->SaveToStorage(
              root->AddChild(QStringLiteral("SourceLastConnection")));
        FEnvironments->ActivateTarget();
        FEnvironments->GetTargetDatabase()->GetConnectionOptions()->SaveToStorage(
            root->AddChild(QStringLiteral("TargetLastConnection")));
        FOptionsPage->SaveToStorage(root->AddChild(QStringLiteral("LoggingOptions")));
      },
      [](TStorageItem*) {});
  try {
    StoreToXMLFile(&calls, fileName, QStringLiteral("Recents"));
    // The remembered connections hold the sides' (scrambled) passwords.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  } catch (const Exception& error) {
    // The window closes all the same; the user learns that the next start will not remember.
    ShowErrorMessage(Localize("langRecentSettingsNotSaved",
                              "The recent connections and logging settings were not saved: %1")
                         .arg(error.Message()));
  }
}

void TfmDataComparerWizard::RestoreRememberedSettings() {
  const QString fileName = RememberedSettingsFile();
  // On a first start there is no file, and both sides keep their default options.
  if (!QFileInfo(fileName).isFile()) return;
  TStoreRestoreCalls calls(
      [](TStorageItem*) {},
      [this](TStorageItem* root) {
        // A file without this entry leaves the source's options alone and still restores the
        // target's.
        if (TStorageItem* item = root->FindChild(QStringLiteral("SourceLastConnection"))) {
          FEnvironments->ActivateSource();
          if (TMetaDatabase* source = FEnvironments->GetSourceDatabase())
            source->GetConnectionOptions()->LoadFromStorage(item);
        }
        FEnvironments->ActivateTarget();
        if (TStorageItem* item = root->FindChild(QStringLiteral("TargetLastConnection")))
          FEnvironments->GetTargetDatabase()->GetConnectionOptions()->LoadFromStorage(item);
        FOptionsPage->LoadFromStorage(root->FindChild(QStringLiteral("LoggingOptions")));
      });
  try {
    RestoreFromXMLFile(&calls, fileName);
  } catch (const Exception& error) {
    // Remembered values are a convenience: a damaged file leaves the defaults.
    qWarning("%s", qPrintable(error.Message()));
  }
  // An exception can strike while the source is current, so the target is made current once more
  // outside the try block.
  FEnvironments->ActivateTarget();
}

bool TfmDataComparerWizard::CloseQuery() {
  // Cancel, Escape or the window's close button while a worker runs ask it to stop; the window
  // stays until it has.
  if (FBusy) {
    RequestCancel();
    return false;
  }
  // A save asked for here that fails raises: the close event keeps the window, and the error is
  // shown with the project still unsaved.
  return CanCloseProject() && TfmAdvancedWizard::CloseQuery();
}

void TfmDataComparerWizard::DoClose() {
  // The server name and the remembered values are read from the pages and databases, so both are
  // stored before the base closes the form. The constructor reads them back on the next start.
  FSettings->SetSourceServerName(FConnectionPage->GetSourceServerName());
  StoreRememberedSettings();
  TfmAdvancedWizard::DoClose();
}
