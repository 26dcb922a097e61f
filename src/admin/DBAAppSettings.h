#pragma once
// The application settings of the administration GUI: the root of the stored settings, owner of
// the option tree (TDBAOptions, DBAOptions.h), and the answers the settings bases leave to their
// subclasses: which options class, the last part of the settings key (the current server kind's
// display name, so every program built on this layer keeps one settings key per target server
// kind, "...\DB2" for DB2), the product title and the help topics. A program derives its own
// settings from it with its product names and its options subclass (which publishes the
// application properties as "Application").
//
// Keys derived from the settings key (GetSettingsPath): "\Recents" (recent-value lists: "Hosts",
// "SSH", "Proxy", "HTTPUrl"), "\Windows" (window placements), "\Windows\Children" (child windows),
// "\Storage" (database profiles, written by the profile store).
//
// Contract:
// - One object per run, made by the common data module through its settings class while the class
//   manager of the target server kind is current (the key and the object-editor defaults are taken
//   from it), then loaded; saved when the options dialog closes with OK and at exit.
// - Load never raises: a settings file that cannot be parsed is renamed aside and reported
//   (GetLoadError, CommonAppSettings.h), and the defaults stay; Save raises ERegistryException
//   naming a file that cannot be written.
// - The per-profile and per-server option maps fill on first request and keep their objects until
//   the settings go; they are not stored here (the profile store keeps what it needs).
//
// Threads: the main thread. Secrets: none of its own.
//
//   auto settings = CreateAppSettings(&TMyProgramSettings::staticMetaObject);
//   settings->Load();
//   int limit = GetLimitCount(GetAppSettings());

#include "DBAOptions.h"
#include "GUIOptions.h"

#include <QString>

#include <memory>
#include <vector>

class TVGObject;
class TVGObjectLink;

// Sub-keys of the settings key: the database profiles, and the recent-value lists under "Recents"
// that the connection frames keep.
inline const QString kProfileStorageKeyName = QStringLiteral("Storage");
inline const QString kRecentHostsName = QStringLiteral("Hosts");
inline const QString kRecentSSHHostsName = QStringLiteral("SSH");
inline const QString kRecentProxyHostsName = QStringLiteral("Proxy");
inline const QString kRecentHTTPUrlsName = QStringLiteral("HTTPUrl");

// The colour a server is drawn with in the object trees; stored with the server by the profile
// store.
class TServerProperties : public TPersistent {
  Q_OBJECT
  VG_CLASS(TServerProperties, TPersistent)
 public:
  Q_INVOKABLE explicit TServerProperties(QObject* parent = nullptr);
  ~TServerProperties() override;
  void Assign(const TPersistent* source) override;

  // clNone: the tree's own colour.
  TColor FontColor = clNone;
};

// Framework objects mapped to persistent objects. An entry follows its object: once the object is
// destroyed the entry matches nothing (not even a new object at the same address).
class TVGAssociateList {
 public:
  // With owns, the list frees the persistent objects it holds.
  explicit TVGAssociateList(bool owns);
  ~TVGAssociateList();
  TVGAssociateList(const TVGAssociateList&) = delete;
  TVGAssociateList& operator=(const TVGAssociateList&) = delete;

  void Add(TVGObject* object, TPersistent* persistent);
  // The persistent of the first entry whose object is the given one; null when none.
  TPersistent* Find(const TVGObject* object) const;
  int GetCount() const { return static_cast<int>(FItems.size()); }

 private:
  struct TItem;
  std::vector<std::unique_ptr<TItem>> FItems;
  bool FOwns;
};

class TDBAAppSettings : public TGUIAppSettings {
  Q_OBJECT
  VG_CLASS(TDBAAppSettings, TGUIAppSettings)
 public:
  explicit TDBAAppSettings(QObject* parent = nullptr);
  ~TDBAAppSettings() override;

  // TDBAOptions; a program returns its own subclass.
  const QMetaObject* GetOptionsClass() const override;
  // The current class manager's server display name; without a current class manager
  // Exception.
  QString GetRegistryPartName() const override;
  // "<title name> for <server short name>" when the class manager puts the product name first,
  // else "<server short name> <product name>".
  QString GetProductTitle() const;
  // The administration topics (10000s profiles, 20000s SQL editor and query builder, 40000s data,
  // 50000s tools, 60000s options); any other context gets the GUI layer's answer.
  QString GetHelpTopic(int topicId) const override;
  // The inherited load; then every highlighter the program creates takes its colours from the
  // editor options (AttachEditorOptions), so a newly opened editor shows the stored colours.
  bool Load() override;

  TDBAOptions* GetDBAOptions();
  TDBAAppProperties* GetDBAProperties();

  TVGAssociateList* GetProfileOptionsMap() const { return FProfileOptionsMap.get(); }
  TVGAssociateList* GetServerPropertiesMap() const { return FServerPropertiesMap.get(); }

 protected:
  // The settings root is never copied.
  void AssignTo(TPersistent* dest) const override;
  // The per-profile options object (the profile store supplies the class).
  virtual std::unique_ptr<TPersistent> CreateProfileOptions() const;

 private:
  friend TPersistent* GetProfileOptions(TDBAAppSettings* settings, TVGObject* object);

  std::unique_ptr<TVGAssociateList> FProfileOptionsMap;
  std::unique_ptr<TVGAssociateList> FServerPropertiesMap;
};

// The program's settings as administration settings; null when there are none or they are of
// another kind.
TDBAAppSettings* GetAppSettings();

// The options of a profile-level object, made and kept on first request; null for a null object.
TPersistent* GetProfileOptions(TDBAAppSettings* settings, TVGObject* object);
// The same for a server object.
TServerProperties* GetServerProperties(TDBAAppSettings* settings, TVGObject* server);
// The windows key + "\Children".
void GetChildrenWindowsPath(TDBAAppSettings* settings, QString& path);
// The settings key ("\Software\<company>\<product>\<server kind>").
void GetSettingsPath(TDBAAppSettings* settings, QString& path);

// ---------------------------------------------------------------------------------------------------
// Single options. Each routine takes the settings (the program's when null; none at all is an
// internal error) and reads (Get) or writes (Set) one option of the tree.

TDBAOptions* GetAppOptions(TDBAAppSettings* settings);
TDBAAppProperties* GetAppProperties(TDBAAppSettings* settings);

TEditorCodeCase GetCodeCase(TDBAAppSettings* settings);
int GetCodeDelay(TDBAAppSettings* settings);
bool GetShowHyperlinks(TDBAAppSettings* settings);
bool GetShowLineNums(TDBAAppSettings* settings);
TEditorSQLSyn* GetSQLSyn(TDBAAppSettings* settings);
bool GetCodeFoldingEnabled(TDBAAppSettings* settings);
TColor GetCodeFoldingLineColor(TDBAAppSettings* settings);
TColor GetCodeFoldingHintBackColor(TDBAAppSettings* settings);

TRecentTypeInfoCollection* GetRecentTypes(TDBAAppSettings* settings);
TColor GetSystemColor(TDBAAppSettings* settings);
bool GetUseSystemColor(TDBAAppSettings* settings);
TColor GetInvalidColor(TDBAAppSettings* settings);
bool GetUseInvalidColor(TDBAAppSettings* settings);
bool GetAlwaysRefreshSubitems(TDBAAppSettings* settings);

int GetLimitCount(TDBAAppSettings* settings);
bool GetSelectAll(TDBAAppSettings* settings);
bool GetUseSharedConnection(TDBAAppSettings* settings);
int GetMaxRowCountForFullMode(TDBAAppSettings* settings);
bool GetAllwaysUseFullMode(TDBAAppSettings* settings);
void SetAllwaysUseFullMode(TDBAAppSettings* settings, bool value);
bool GetDisplaySimpleModeNotification(TDBAAppSettings* settings);
void SetDisplaySimpleModeNotification(TDBAAppSettings* settings, bool value);
bool GetDisplayNoPrimaryKeyNotification(TDBAAppSettings* settings);
void SetDisplayNoPrimaryKeyNotification(TDBAAppSettings* settings, bool value);

bool GetProcedureExecution(TDBAAppSettings* settings);
// Whether closing an editor with unsaved changes asks first.
bool GetExitEditor(TDBAAppSettings* settings);
void SetProcedureExecution(TDBAAppSettings* settings, bool value);
TFinalizeTransactionMode GetFinalizeTransactionMode(TDBAAppSettings* settings);
void SetFinalizeTransactionMode(TDBAAppSettings* settings, TFinalizeTransactionMode value);
bool GetCommitTransaction(TDBAAppSettings* settings);
void SetCommitTransaction(TDBAAppSettings* settings, bool value);
bool GetRollbackTransaction(TDBAAppSettings* settings);
void SetRollbackTransaction(TDBAAppSettings* settings, bool value);

bool GetAllowParams(TDBAAppSettings* settings);
bool GetSelectsInQB(TDBAAppSettings* settings);

bool GetScriptRollbackError(TDBAAppSettings* settings);
bool GetScriptStopOnError(TDBAAppSettings* settings);
bool GetScriptMultipleInstances(TDBAAppSettings* settings);
uint GetEditableScriptMaxSize(TDBAAppSettings* settings);
bool GetCanEditLargeScripts(TDBAAppSettings* settings);
bool GetStartTransactionBeforeExecute(TDBAAppSettings* settings);
bool GetShowServerOutput(TDBAAppSettings* settings);

QString GetLastReportName(TDBAAppSettings* settings);
void SetLastReportName(TDBAAppSettings* settings, const QString& value);
int GetLastWriterIndex(TDBAAppSettings* settings);
void SetLastWriterIndex(TDBAAppSettings* settings, int value);
QString GetReportPath(TDBAAppSettings* settings);
void SetReportPath(TDBAAppSettings* settings, const QString& value);
int GetReportPaperSize(TDBAAppSettings* settings);

bool GetAskQueryName(TDBAAppSettings* settings);
bool GetSQLEditorMultipleInstances(TDBAAppSettings* settings);
bool GetSQLEditorAutoCommit(TDBAAppSettings* settings);

bool GetQBAutoLink(TDBAAppSettings* settings);
TQBScriptFormat* GetQBFormat(TDBAAppSettings* settings);
TQBOptions GetQBGeneral(TDBAAppSettings* settings);
TQBPalette* GetQBPalette(TDBAAppSettings* settings);
TQBStyle* GetQBStyle(TDBAAppSettings* settings);
TQBVisibleTabs GetQBTabs(TDBAAppSettings* settings);
bool GetQBMultipleInstances(TDBAAppSettings* settings);

int GetBlobViewerInitTab(TDBAAppSettings* settings);
int GetTablesInitTab(TDBAAppSettings* settings);
bool GetShowDetailsByDefault(TDBAAppSettings* settings);

bool GetDropSQLInComments(TDBAAppSettings* settings);
bool GetIncCommentSQL(TDBAAppSettings* settings);
bool GetIncDropSQL(TDBAAppSettings* settings);
bool GetIncOwnershipSQL(TDBAAppSettings* settings);
bool GetIncPermissionsSQL(TDBAAppSettings* settings);
bool GetCheckObjectExistenceInDropSQL(TDBAAppSettings* settings);
TGUIGridRowNumbers* GetObjectsRowNumbers(TDBAAppSettings* settings);

// The SQL dump wizard's first commit-after count and records-per-statement count: 500 each,
// whatever is stored.
int GetDumpWizardCommitAfter(TDBAAppSettings* settings);
int GetDumpWizardRecordsPerStatement(TDBAAppSettings* settings);
