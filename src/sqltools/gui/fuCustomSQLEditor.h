#pragma once
// The base of the SQL work windows that edit and run one query (the SQL editor window and the
// query builder window): the common actions (execute, data export, SQL dump, import, print, data
// input form, configure, save to profile, load, save), the navigation groups "Files" and "Data
// Management", the status bar (database, caret position, free text) and the profile's SQL log.
// Subclasses bring the editor and the result frames through the virtual slots below.
//
// Contract: the window owns its dataset metadata; the database is never owned. Every action's
// enabled state comes from UpdateActions, which the window runs on a timer while it is visible
// (and tests run directly). Writing the SQL log never raises: a log that cannot be written is
// skipped. GUI thread only. Secrets: none (the log holds the SQL the user ran).

#include "fuDBObject.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class IFormStorer;
class QAction;
class TNavBarGroup;
class QLabel;
class QStatusBar;
class QTimer;
class QVBoxLayout;
class TDBAProfile;
class TDBAStatementParser;
class TEngDatasetMetadata;
class TObject;
class TfrmEdit;
class TfrmSQLResult;

// Sent to an SQL window that is being restored (a saved desktop): WParam non-zero when the caller
// brings the window's content itself, so the window does not read its stored content.
inline constexpr int kRestoreWindowMessage = 0xB215;

class TfmCustomSQLEditor : public TfmDBNavChild {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfmCustomSQLEditor(QWidget* owner = nullptr);
  ~TfmCustomSQLEditor() override;

  // Also hands the database to the dataset metadata and the status bar.
  void SetDatabaseObject(TMetaDatabase* database) override;
  TEngDatasetMetadata* GetDatasetMetadata() const { return FDatasetMetadata.get(); }

  // ---- slots of the subclasses ----
  virtual void PrepareEditorTab(QWidget* tab);
  virtual void FocusEditor() {}
  virtual void GetSQLText(QString& text);
  virtual void SetSQLText(const QString&) {}
  virtual void Execute() {}
  virtual void Configure() {}
  virtual void LoadFromFile();
  virtual void SaveToFile();
  virtual bool IsEmpty();
  virtual void GetQueryName(QString& name) { name.clear(); }
  virtual void SetQueryName(const QString&) {}
  virtual bool CanLoad() { return GetEditFrame() != nullptr; }
  virtual bool FilesGroupVisible() { return CanLoad(); }
  virtual bool CanFind();
  virtual bool CanReplace();
  virtual bool CanFindNext();
  virtual void Find();
  virtual void Replace();
  virtual void FindNext();
  // Regions off; the caret position goes to status panel 1.
  virtual void AttachEditFrame(TfrmEdit* editFrame);
  virtual bool InTransaction() { return false; }
  virtual TfrmEdit* GetEditFrame() { return nullptr; }
  virtual TfrmSQLResult* GetActiveResult() { return nullptr; }
  virtual bool IsExecuting() { return false; }
  virtual void OpenStoredQuery(const QString&) {}

  // ---- actions ----
  // More than six statements offer the SQL script window instead.
  void ExecuteAction();
  void OpenInScriptWindow();
  void SaveToProfile();
  // Enabled and visible states of the actions and navigation groups.
  virtual void UpdateActions();
  // The window's caption, and "Database: <name>" in status panel 0.
  virtual void UpdateCaption();
  // False, after telling the user, while a query runs.
  virtual bool CanClose();
  void ShowSQLHelp() override;

  // ---- the SQL log of the profile ----
  void LogText(const QString& text);
  void LogResult(const QString& operation, const QString& result);
  void LogComment(const QString& text);
  void GetCommitText(QString& text);
  void GetRollbackText(QString& text);

  // The profile the window saves queries to; the profile store's profile of the database unless
  // one is given.
  void SetProfile(TDBAProfile* profile) { FProfile = profile; }
  // The SQL of the profile's saved query of that name; False when there is none.
  bool FindStoredQuery(const QString& name, QString& sql) const;
  TDBAProfile* GetProfile() const;
  // The SQL log file; the profile options' one unless one is given (empty: no log).
  void SetSQLLogFileName(const QString& fileName) { FSQLLogFileName = fileName; FSQLLogFileNameSet = true; }
  QString GetSQLLogFileName() const;

  // ---- stored window settings (the placement, under the GUI settings key and SettingsSection) ----
  void GetPlacementKey(QString& text) override;
  void GetPlacementSection(QString& text) override;
  void DefinePlacementProperties(IFormStorer* storer) override;
  // Also the stored values: the result height and the groups' expansion.
  void StorePlacement() override;
  void RestorePlacement() override;
  // Every close keeps the window's layout (not only the first one's).
  bool CanSavePlacement() override { return true; }

  QString GetStatusText(int panel) const;
  void SetStatusText(int panel, const QString& text);
  // Where subclasses put their pages.
  QWidget* GetClientArea() const { return FClientArea; }

  QAction* aExecute;
  QAction* aExportData;
  QAction* aGetDump;
  QAction* aImportData;
  QAction* aPrintData;
  QAction* aDataInput;
  QAction* aConfigure;
  QAction* aSaveToProfile;
  QAction* aLoad;
  QAction* aSave;
  TNavBarGroup* nbgFile;
  TNavBarGroup* nbgData;
  QStatusBar* stEditor;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // The stored values beyond the navigation bar's own ("nbActions.Width", "nbgGeneral.Expanded",
  // "SplitterClosed"): "ResultHeight" (default 0) and "<group>.Expanded" of StoredGroups.
  virtual void StoreSettings(IFormStorer* storer);
  // The navigation groups whose expansion is kept.
  virtual QStringList StoredGroups() const { return {}; }
  // The stored values reach the window (after reading them).
  virtual void ApplyStoredSettings(IFormStorer* /*storer*/) {}
  // The result area's height to store.
  virtual int StoredResultHeight() { return 0; }
  // The subkey of the window's settings.
  virtual QString SettingsSection() const { return QStringLiteral("SQLEditor"); }
  // A window action with the object name, caption and shortcuts (working anywhere in the window).
  QAction* AddWindowAction(const char* name, const QString& caption, const QList<QKeySequence>& keys = {});
  // A navigation item (a flat button bound to the action) in the group.
  QWidget* AddNavigationItem(TNavBarGroup* group, QAction* action);

 private:
  void EditorStatusChanged(TObject* sender);

  std::unique_ptr<TEngDatasetMetadata> FDatasetMetadata;
  QPointer<TfrmEdit> FAttachedEdit;
  TDBAProfile* FProfile = nullptr;
  QString FSQLLogFileName;
  bool FSQLLogFileNameSet = false;
  QWidget* FClientArea;
  QLabel* FStatusPanels[3];
  QTimer* FUpdateTimer;
};
