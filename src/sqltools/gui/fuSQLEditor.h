#pragma once
// The SQL editor window of one database: any number of named queries, one per tab, each an SQL
// editor frame with its own result tabs and its own logical connection. The window runs the whole
// query, the statement at the caret or only the selection (results below, the row count in the
// result's messages), commits or rolls back what the tabs leave open (writing COMMIT and ROLLBACK
// into the profile's SQL log), keeps the queries of each database from one run of the program to
// the next, saves all of them into one script file, and hands the text to the query builder or the
// SQL script window.
//
// Stored queries: under the child windows' settings key, "<database>\Tools\SQLEditor\Queries" holds
// one value per query, named by the query; a text over 2048 UTF-8 bytes is kept in a file of the
// query folder (the user's data folder, the database name made file-safe, "SQLEditor") and the value
// names it ("$$$FILE$$$=<path>"). The store keeps Unicode text, so the value is the text itself.
//
// Contract: the database is never owned. Parameter values reach the statements bound, never pasted
// into the text (the frame's contract). A query that cannot be stored is reported, never lost
// silently: its tab stays. GUI thread only.
//
//   auto* window = new TfmSQLEditor();
//   window->SetDatabaseObject(database);
//   window->SetText("select * from t", false);
//   window->Execute();

#include "fuCustomSQLEditor.h"

#include <QString>
#include <QStringList>

class QMenu;
class QTabWidget;
class QTimer;
class TObject;
class TfrmSQLEditor;
class TRegistry;
class TDBAFormManager;

class TfmSQLEditor : public TfmCustomSQLEditor, public ISQLWindow {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "SQL Editor")
 public:
  Q_INVOKABLE explicit TfmSQLEditor(QWidget* owner = nullptr);
  ~TfmSQLEditor() override;

  // Before the change the open transactions are finalized (a refusal keeps the database) and the
  // queries stored; after it every tab is bound anew and the stored queries are loaded.
  void SetDatabaseObject(TMetaDatabase* database) override;

  // ---- what the form manager hands the window ----
  void SetEditorFeatures(bool snippetsEnabled, bool codeFoldingAllowed) override;
  bool HasText() override { return !IsEmpty(); }
  void AddPage() override { NewQuery(); }
  void SetText(const QString& text, bool flag) override;

  // ---- queries ----
  // The page index of the new tab; -1 when the user cancelled the name question.
  int NewQuery();
  TfrmSQLEditor* CreateQueryTab(const QString& name);
  void SaveCurrentQuery();
  void StoreQuery(const QString& name, const QString& text);
  // Empty when nothing is stored under the name.
  QString ReadStoredQuery(const QString& name);
  void LoadQueries();
  void SaveQueries();
  void DeleteQuery(bool confirm);
  void DeleteAllQueries(bool confirm);
  void RenameQuery();
  void OpenStoredQuery(const QString& name) override;
  // The combined text of every tab into a script file the user picks.
  void SaveAllToFile();
  // Writes the combined text of every tab in the code page; EFileError naming the file on failure.
  void WriteAllToFile(const QString& fileName, int codePage);

  // ---- running ----
  void Execute() override;
  void ExecuteSelection();
  void ExecuteAtCursor();
  void ExecuteAsScript();
  void OpenQueryBuilder();

  // ---- transactions ----
  void CommitTransaction();
  void RollbackTransaction();
  // True when the frame has nothing open any more (or the user chose to leave it so).
  bool FinalizeTransaction(TfrmSQLEditor* frame);
  bool FinalizeAllTransactions();
  bool InTransaction() override;
  bool CanClose() override;

  // ---- the window's slots ----
  TfrmEdit* GetEditFrame() override;
  TfrmSQLResult* GetActiveResult() override;
  bool IsExecuting() override;
  bool IsEmpty() override;
  void GetQueryName(QString& name) override;
  void SetQueryName(const QString& name) override;
  void GetSQLText(QString& text) override;
  void SetSQLText(const QString& text) override;
  void FocusEditor() override;
  // The options dialog at the SQL editor's page; on OK the options are applied.
  void Configure() override;
  // The tab position of the SQL editor settings.
  void ApplyOptions();
  void UpdateActions() override;
  void UpdateCaption() override;

  TfrmSQLEditor* ActiveFrame() const;
  TfrmSQLEditor* Frame(int index) const;
  int QueryCount() const;
  QString QueryName(int index) const;
  // "<children key>\<database key name>\Tools\SQLEditor"; empty without a database or settings.
  QString WindowKey() const;
  // The folder of the long queries' files.
  QString QueryFolder() const;
  // The form manager that opens the other windows and decides the connection use; the program's by
  // default.
  void SetFormManager(TDBAFormManager* manager) { FFormManager = manager; }
  TDBAFormManager* GetDBAFormManager() const;
  int GetImageIndex() override { return 31; }
  // The window's result height (0: half the client height).
  int GetResultHeight() const { return FResultHeight; }
  // Whether the stored queries are read on the next database change.
  bool GetRestore() const { return FRestore; }
  // Folds the regions of the active editor anew (the timer's work, three seconds after the last
  // change of any editor).
  void UpdateRegions();

  QTabWidget* pcQueries;
  QMenu* pmTabs;
  QAction* aNewQuery;
  QAction* aDeleteQuery;
  QAction* aDeleteAll;
  QAction* aSaveAll;
  QAction* aGetXMLDump;
  QAction* aQueryBuilder;
  QAction* aExecSelected;
  QAction* aRenameQuery;
  QAction* aCommit;
  QAction* aRollback;
  QAction* aExecScript;
  QAction* aSQLScript;
  QAction* aFormat;
  QAction* aExecuteCurrentStatement;
  TNavBarGroup* nbgTransact;
  QTimer* tmrUpdateRegions;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // kRestoreWindowMessage: a non-zero WParam means the caller restores the content, so the stored
  // queries are not read.
  bool event(QEvent* event) override;
  void ApplyStoredSettings(IFormStorer* storer) override;
  int StoredResultHeight() override { return FResultHeight; }
  QStringList StoredGroups() const override {
    return {QStringLiteral("nbgDatabase"), QStringLiteral("nbgTransact"), QStringLiteral("nbgData"),
            QStringLiteral("nbgFile")};
  }
  QString SettingsSection() const override { return QStringLiteral("SQLEditor"); }

 private:
  void BuildActions();
  void ApplyEditorOptions(TfrmSQLEditor* frame);
  void BindTabFrame(TfrmSQLEditor* frame);
  void LogWithTime(const QString& text);
  void ActiveTabChanging(int newIndex);
  void EditorTextChanged(TObject* sender);
  bool OpenQueriesKey(TRegistry& registry, bool canCreate) const;
  QString QueryCaption(int number) const;

  TDBAFormManager* FFormManager = nullptr;
  bool FRestore = true;
  bool FLoadingStoredQuery = false;
  bool FObjectLinks = true;
  bool FFindObjectInMenu = true;
  bool FSnippets = true;
  bool FCodeFolding = true;
  int FResultHeight = 0;
  int FCurrentIndex = -1;
  bool FChangingTabs = false;
};

// Registers the window class ("TfmSQLEditor") with the form manager's window registry.
void RegisterSQLEditorWindow();
