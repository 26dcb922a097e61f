#pragma once
// The data comparer wizard: the program's interactive face. Six pages lead from the welcome page
// over the connections, the choice of target tables and the table mapping to the comparison result
// and the synchronization options; the form loads, saves and remembers projects.
//
//   tsWelcome          welcome content with recent projects and news
//   tsBegin            "Set source and target database connection options"
//   tsTargetTables     "Select target tables to compare data" (metadata of both sides refreshed
//                      on a worker thread on entry, when the connections changed)
//   tsComparisonPairs  "Customize table mapping"
//   tsViewDifferences  "Data differences view" (the pairs without a result are compared on entry)
//   tsFinish           "Specify synchronization options and press Ready button" (Ready synchronizes)
//
// Contract:
// - A loaded project is the document the form writes back: what the user has not touched is saved
//   as it was read. In particular the pairs stay as stored until the target tables page has been
//   entered once; a pair whose target table the target database does not hold is kept as a pair
//   with an error (its warning says the target is missing; the user may remove it), and saving
//   writes its stored form back unchanged.
// - Comparison and synchronization run on a worker thread inside the modal operation progress form;
//   the GUI thread keeps handling events, so Cancel answers and the window repaints. Cancel stops
//   at the next row: a synchronization leaves the target with whole blocks only (the open block is
//   rolled back) and its log says it was cancelled. Their handlers carry their work over to the GUI
//   thread (RunOnMainThread).
// - While a worker runs (the metadata refresh, a comparison, a synchronization) the whole form is
//   disabled, buttons and tools included, but Cancel: it asks the refresh to stop and says that the
//   wizard waits for the server; nothing else reaches the databases meanwhile.
// - Applying the connection page disconnects both databases, which frees their tables and columns.
//   The pairs, their mappings, keys and filters and the chosen targets are kept by name until the
//   next successful refresh binds them again; a mapped column that no longer exists is named in its
//   pair's warnings. A project saved meanwhile writes the pairs as they were kept.
// - "Store intermediate results to disk" keeps the row sets in an owner-only temporary folder of the
//   wizard's own, removed with everything in it when the wizard is destroyed (also after a failure).
// - A synchronization that failed, was cancelled or raised is never reported as successful; the run
//   e-mail reports the real outcome.
//
// Threads: GUI thread only, but for the operations' Execute (see above). Secrets: the sides' and the
// e-mail account's passwords are held in their options objects and written to projects and to the
// remembered settings scrambled, in owner-only files.
//
// Usage:
//   auto wizard = CreateForm<TfmDataComparerWizard>(nullptr, 0,
//   &TfrmDataComparerWizardImage::staticMetaObject,
//                                                  localizer, caption, "db2pcp",
//                                                  TFieldValuesComparerClass());
//   wizard->LoadProject(fileName);
//   wizard->show();

#include "fruMetaObjectCollection.h"
#include "fuAdvancedWizard.h"
#include "uCoreObject.h"
#include "uDataComparisonPair.h"
#include "uException.h"
#include "uFieldValuesComparer.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QTemporaryDir;
class TDataComparerWizardSettings;
class TDataComparerProjectFile;
class TDataComparisonPair;
class TDataComparisonPairList;
class TDifferencesStorage;
class TDifferencesStorageFactory;
class TMetaDatabase;
class TPairToDifferencesStorageMap;
class TServerEnvironmentManager;
class TStorageItem;
class TTransferDifferenceOperation;
class TVGObjectList;
class TfrmDataComparerConnectionOptions;
class TfrmDataComparerOptions;
class TfrmDataComparerWelcomePageContent;
class TRssFeedRefresher;
class TfrmDataComparisonPairDifferences;
class TfrmDataComparisonMappings;
class TfrmDifferencesTransferringProgress;
class TfrmMetaObjectCollection;
class TfmDataComparerWizard;

// The metadata refresh stopped at the user's request (Cancel while it ran).
VG_DECLARE_EXCEPTION(ERefreshCancelled, EAbort);

// The chosen target tables with the columns of the object collection plus "Primary key": "OK" for a
// table with a primary key, "No primary key defined" for one without and for every view (their
// rows cannot be matched reliably).
class TDataComparerTargetTablesController : public TVGObjectCollectionGUIController {
  VG_CLASS(TDataComparerTargetTablesController, TVGObjectCollectionGUIController)
 public:
  // Where the "Primary key" column stands among the controller's columns.
  static constexpr int kPrimaryKeyColumnIndex = 5;
  using TVGObjectCollectionGUIController::TVGObjectCollectionGUIController;
  TField* GetPrimaryKeyStatusField() const { return FPrimaryKeyStatus; }
  // The object has a primary key (a view never has).
  static bool HasPrimaryKey(TObject* object);

 protected:
  void CreateFields() override;
  void CreateColumns() override;
  void LoadRecord(TCoreObject* object) override;

 private:
  TField* FPrimaryKeyStatus = nullptr;
};

// The project's state: new (never saved) or loaded from / saved to a file.
class IDataComparerWizardState {
 public:
  virtual ~IDataComparerWizardState() = default;
  virtual bool IsModified() const = 0;
  virtual void SetModified(bool value) = 0;
  // Entering the target tables page after a successful refresh.
  virtual void Activate() = 0;
  virtual void MarkLoaded() = 0;
  virtual void MarkSaved() = 0;
  // Whether the command line may be built now (a new project must be saved first).
  virtual bool ConfirmCommandLine() = 0;
  // "New project" or the project file's name, plus " *" when modified.
  virtual QString GetCaption() const = 0;
  // Saves the project where the state says; false when the user cancelled.
  virtual bool Save() = 0;
};

class TDataComparerWizardState : public IDataComparerWizardState {
 public:
  explicit TDataComparerWizardState(TfmDataComparerWizard* wizard) : FWizard(wizard) {}
  bool IsModified() const override { return FModified; }
  void SetModified(bool value) override { FModified = value; }
  void MarkLoaded() override { FModified = false; }
  void MarkSaved() override { FModified = false; }

 protected:
  QString Marked(const QString& caption) const;
  TfmDataComparerWizard* FWizard;
  bool FModified = false;
};

class TNewProjectState : public TDataComparerWizardState {
 public:
  using TDataComparerWizardState::TDataComparerWizardState;
  void Activate() override {}
  bool ConfirmCommandLine() override;
  QString GetCaption() const override;
  bool Save() override;
};

class TLoadedProjectState : public TDataComparerWizardState {
 public:
  TLoadedProjectState(TfmDataComparerWizard* wizard, bool pairsLoaded)
      : TDataComparerWizardState(wizard), FPairsLoaded(pairsLoaded) {}
  // Takes the project's pairs once (LoadPairs, RefreshTargetSelection).
  void Activate() override;
  bool ConfirmCommandLine() override { return true; }
  QString GetCaption() const override;
  // Writes the project file; a project whose pairs were never taken from the file is saved with
  // the pairs as stored.
  bool Save() override;
  bool GetPairsLoaded() const { return FPairsLoaded; }

 private:
  bool FPairsLoaded;
};

class TfmDataComparerWizard : public TfmAdvancedWizard {
  Q_OBJECT
 public:
  TfmDataComparerWizard(QWidget* owner, int helpContext, TWizardImageFrameClass imageFrameClass,
                        ILocalizerPtr localizer, const QString& applicationCaption,
                        const QString& projectExtension, TFieldValuesComparerClass fieldValuesComparerClass);
  ~TfmDataComparerWizard() override;

  void AfterConstruction() override;

  // --- Project commands
  // Reads the project (raising, naming the file, when it cannot); its pairs wait until the target
  // tables page is entered.
  void LoadProject(const QString& fileName);
  bool SaveProjectAs();
  void SaveProjectToCurrentFile();
  bool CanCloseProject();
  void OpenRecentProject(const QString& fileName);
  void UpdateCaption();
  int GetOperationFlags() const;

  // --- Overrides of the wizards
  // The inherited rules; while a worker runs every action is disabled.
  void UpdateWizardActions() override;
  bool CanGoNext() override;
  bool CanFinish() override;
  void BeforePageChange(QWidget* newPage, bool& allow) override { PageChanging(newPage, allow); }
  void PageChanged() override;
  bool Finish() override;
  bool IsSizeable() override { return true; }
  int GetWizardHelpContext() override;
  void FillToolsMenu(QMenu* menu) override;
  // "Languages": the built-in language, then the installed ones; choosing one says that it takes
  // effect at the next start and stores it in the settings.
  void FillLanguagesMenu(QMenu* menu);
  void ChooseLanguage(int index);
  bool SupportsOptions() override { return true; }
  bool SupportsCommandLine() override { return true; }
  bool SupportsTemplates() override { return true; }
  bool CanLoadTemplate() override;
  bool CanSaveTemplate() override;
  bool CanGenerateCommandLine() override;
  void LoadTemplate() override;
  void SaveTemplate() override;
  void ShowOptions() override;
  void GenerateCommandLine() override;

  // --- Runs (comparison, synchronization, connections)
  void TestConnections();
  bool RefreshMetadata();
  void CompareAllPairs();
  void ComparePair(TDataComparisonPair* pair);
  void ComparePairsWithDifferences();
  void CompareMissingPairs();
  void DropUnusedStorages();
  bool PairHasDifferences(TDataComparisonPair* pair) const;
  bool AllPairsCompared() const;
  QString ExpandEmailBody(const QString& text) const;
  // The connection-lost handler of both sides: asks, naming "Source" or "Target", whether to
  // reconnect.
  void AskReconnect(TMetaDatabase* database, bool& reconnect);

  // --- Remembered settings (the registry key below the settings' path + "\Recents")
  void StoreRememberedSettings();
  void RestoreRememberedSettings();

  // --- Parts, for the program's start-up and for tests
  TServerEnvironmentManager* GetEnvironments() const { return FEnvironments.get(); }
  TDataComparisonPairList* GetPairs() const { return FPairs.get(); }
  TVGObjectList* GetSelectedTargets() const { return FSelectedTargets.get(); }
  TPairToDifferencesStorageMap* GetStorageMap() const { return FStorageMap.get(); }
  TfrmDataComparerConnectionOptions* GetConnectionPage() const { return FConnectionPage; }
  TfrmMetaObjectCollection* GetTargetTablesFrame() const { return FTargetTablesFrame; }
  TDataComparerTargetTablesController* GetTargetTablesController() const {
    return FTargetTablesController.get();
  }
  TfrmDataComparisonMappings* GetMappingPage() const { return FMappingPage; }
  TfrmDataComparisonPairDifferences* GetDifferencesPage() const { return FDifferencesPage; }
  TfrmDataComparerOptions* GetOptionsPage() const { return FOptionsPage; }
  TfrmDataComparerWelcomePageContent* GetWelcomeContent() const { return FWelcomeContent; }
  IDataComparerWizardState* GetState() const { return FState.get(); }
  const QString& GetProjectFile() const { return FProjectFile; }
  bool GetRunSucceeded() const { return FRunSucceeded; }
  // A worker runs (see the contract); a cancel was asked for.
  bool IsBusy() const { return FBusy; }
  bool IsCancelRequested() const { return FCancelRequested; }
  // The line beside the buttons that says what the wizard waits for.
  QLabel* GetBusyLabel() const { return lbBusy; }
  // The folder of "Store intermediate results to disk" while it exists; empty otherwise.
  QString GetStorageFolder() const;
  QWidget* GetWelcomePage() const { return tsWelcome; }
  QWidget* GetBeginPage() const { return tsBegin; }
  QWidget* GetTargetTablesPage() const { return tsTargetTables; }
  QWidget* GetComparisonPairsPage() const { return tsComparisonPairs; }
  QWidget* GetViewDifferencesPage() const { return tsViewDifferences; }
  QWidget* GetFinishPage() const { return tsFinish; }
  QAction* GetSaveTemplateAsAction() const { return aSaveTemplateAs; }
  QAction* GetAboutAction() const { return aAbout; }

  // Called once a database connected, before anything runs on it (tests install the stand-in's
  // statement filter here).
  std::function<void(TMetaDatabase* database)> OnDatabaseConnected;

 protected:
  bool CloseQuery() override;
  void DoClose() override;

 private:
  friend class TLoadedProjectState;
  friend class TNewProjectState;

  void CreatePages();
  void CreateTargetTablesFrame(QWidget* page);
  // Disables the whole form but Cancel while a worker runs, saying what it waits for.
  void SetBusy(bool busy, const QString& text = QString());
  // Cancel (or closing the window) while a worker runs: the refresh stops after the step running.
  void RequestCancel();
  // Raises ERefreshCancelled when a cancel was asked for.
  void CheckRefreshCancelled() const;
  // Before both databases are disconnected: the pairs and the chosen targets by name (once; a
  // second disconnect before the next refresh finds them without objects).
  void KeepSelectionByName();
  // After a successful refresh: the kept pairs and targets bound to the new objects by name.
  void BindKeptSelection();
  // The mapped columns of the stored form that the pair's objects no longer have, named in its
  // warnings; a pair without its target keeps the stored form for saving.
  void NameMissingColumns(TDataComparisonPair* pair, const TStorageItem* stored);
  // Finds a pair's object by name among the side's tables, then views.
  TDataComparisonPair::TResolver SideResolver(bool source) const;
  // The stored form a save writes for the pair instead of its own: while the selection is kept by
  // name, or for a pair whose target is missing; null when none.
  const TStorageItem* KeptFormOf(TDataComparisonPair* pair) const;
  void CreateStorageFactory();
  void PageChanging(QWidget* newPage, bool& allow);
  void ApplyConnectionOptions();
  void ConnectionOptionsChanged();
  void PairChanged(TDataComparisonPair* pair);
  void DropStorage(TDataComparisonPair* pair);
  void ClearStorages();
  void LoadPairs();
  void RefreshTargetSelection();
  void SyncPairsWithTargets();
  void FillSourceObjects();
  void WatchPair(TDataComparisonPair* pair);
  void PairChangedEvent(TObject* sender);
  // Writes the project (as the document was read, with what the user changed) into the file.
  void SaveProjectFile(const QString& fileName);
  void FillRecentProjects();
  bool RefreshDatabase(TMetaDatabase* database, const QString& text, bool isTarget);
  void CompareSelection(const std::vector<TDataComparisonPair*>& pairs);
  // Runs the operation in the modal progress form on a worker thread; false when the form says the
  // run was aborted (an exception or Cancel).
  bool RunOperation(const std::shared_ptr<class ICancellableOperation>& operation, class TfrmProgress* frame,
                    const QString& caption);
  void SendRunEmail();
  void AskOnTransferError(const QString& message, bool& skipTable, bool& abort);
  QString Localize(const char* key, const char* text) const;

  std::unique_ptr<TDataComparerWizardSettings> FSettings;
  std::unique_ptr<TDataComparisonPairList> FPairs;
  std::unique_ptr<TVGObjectList> FSelectedTargets;
  std::unique_ptr<TVGObjectList> FSourceObjects;
  std::unique_ptr<TPairToDifferencesStorageMap> FStorageMap;
  std::map<TDataComparisonPair*, TOwned<TDifferencesStorage>> FStorages;
  std::unique_ptr<TServerEnvironmentManager> FEnvironments;
  std::unique_ptr<QTemporaryDir> FStorageFolder;
  std::unique_ptr<TDifferencesStorageFactory> FStorageFactory;
  // The pairs as the project stored them, for pairs whose target the target database lacks.
  std::map<TDataComparisonPair*, std::unique_ptr<TStorageItem>> FUnresolvedPairs;
  // The pairs (their stored forms) and the chosen targets' names while the databases are
  // disconnected; none otherwise.
  struct TKeptSelection {
    std::map<TDataComparisonPair*, std::unique_ptr<TStorageItem>> Pairs;
    QStringList Targets;
  };
  std::unique_ptr<TKeptSelection> FKept;
  // The databases are being disconnected or the pairs bound again: the pairs' changes are not the
  // user's.
  bool FRebinding = false;
  std::unique_ptr<TObject> FPairsListener;
  bool FRunSucceeded = true;
  bool FMetadataRefreshed = false;
  bool FConnectionChanged = true;
  // The connection page was edited since the project was read: its options are written anew.
  bool FConnectionEdited = false;
  // The document was read from a project file (not a new project).
  bool FProjectRead = false;
  bool FLoading = false;
  bool FCompareFailed = false;
  // A run is on a worker thread: the idle updates must not switch the current environment (the
  // connection page's check does) under the worker's feet.
  bool FBusy = false;
  bool FCancelRequested = false;
  std::unique_ptr<TDataComparerProjectFile> FProject;
  QString FProjectFile;
  std::unique_ptr<IDataComparerWizardState> FState;
  QString FApplicationCaption;
  QString FProjectExtension;
  TFieldValuesComparerClass FFieldValuesComparerClass;

  // Pages and their frames (owned by the pages).
  QWidget* tsWelcome;
  QWidget* tsTargetTables;
  QWidget* tsComparisonPairs;
  QWidget* tsViewDifferences;
  TfrmDataComparerWelcomePageContent* FWelcomeContent = nullptr;
  // The welcome page's news source; outlives the page.
  std::unique_ptr<TRssFeedRefresher> FNewsRefresher;
  TfrmDataComparerConnectionOptions* FConnectionPage = nullptr;
  TOwned<TDataComparerTargetTablesController> FTargetTablesController;
  TfrmMetaObjectCollection* FTargetTablesFrame = nullptr;
  TfrmDataComparisonMappings* FMappingPage = nullptr;
  TfrmDataComparisonPairDifferences* FDifferencesPage = nullptr;
  TfrmDataComparerOptions* FOptionsPage = nullptr;
  // While a synchronization runs.
  TfrmDifferencesTransferringProgress* FTransferProgress = nullptr;
  qint64 FLastProgress = 0;

  QAction* aSaveTemplateAs;
  QAction* aAbout;
  QLabel* lbBusy = nullptr;
};
