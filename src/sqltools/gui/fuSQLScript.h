#pragma once
// The SQL script window of one database: the user edits a whole script (kept in a file of their
// choice), sees an outline of the objects it touches, and runs it (or the selection) through the
// server kind's script processor. Statement errors and the server's output land in the message
// list under the editor, each linked to its statement: selecting a message marks the statement's
// failing line in the editor. The status bar tells the caret position, the running statement and
// the result ("Done", "Done with %d error(s)", "Aborted", "Aborted after %d error(s)", with the
// elapsed time), and a summary message counts the statements run and failed. Scripts too large
// for the editor go to the run-script-from-file dialog.
//
// A script runs on a worker thread while the window keeps painting; the user's input is held back
// meanwhile (as under a modal dialog), except for the Abort action (its button, or Escape), which
// cancels the running statement on the server and stops the run before the next one.
//
// Contract:
// - A run never reports a failure as success: an error that ends it (a lost connection, a failed
//   commit) is listed and counted like a statement error.
// - A session lost during a run stops it there, whatever stop-on-error says, and the messages say
//   where and that the open transaction went with it; the rest never runs on a new session.
// - Executing the selection runs only the selected statements; they are numbered within the
//   selection, and a failing one is marked on its own line of the whole text.
// - Saving never writes a file the chosen encoding cannot hold unless the user agrees; a refused
//   save leaves the script modified. A loaded file is saved back with its own byte-order mark (or
//   none) and its own line breaks (CR LF or LF).
// GUI thread only; the outline is parsed on a worker thread while the window keeps serving events.
//
//   auto* window = new TfmSQLScript();
//   window->SetDatabaseObject(database);
//   window->SetText(script, false);
//   window->RunScript(false);

#include "fuDBObject.h"
#include "fuRunScriptFromFile.h"
#include "uLocalizer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QIODevice;
class QLabel;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBox;
class QTreeWidget;
class QTreeWidgetItem;
class TDBAScriptProcessor;
class TDBAStatementParser;
class TfrmEdit;
class TfrmMessageList;
class TMetaStatement;
class TObject;
class TVGClassList;

class TfmSQLScript : public TfmDBNavChild, public ISQLWindow, public IRunScriptFromFileHost, public IAfterLocalization {
  Q_OBJECT
  Q_CLASSINFO("DefaultCaption", "SQL Script Editor")
 public:
  Q_INVOKABLE explicit TfmSQLScript(QWidget* owner = nullptr);
  ~TfmSQLScript() override;

  // The edit frame, the outline parser and the processor follow the database (see the
  // implementation).
  void SetDatabaseObject(TMetaDatabase* database) override;

  // ---- what the form manager hands the window ----
  void SetEditorFeatures(bool snippetsEnabled, bool codeFoldingAllowed) override;
  bool HasText() override;
  void AddPage() override {}
  // The text replaces the script; the flag says whether it counts as modified.
  void SetText(const QString& text, bool flag) override;
  // The stream's bytes decoded from the code page (without its byte-order mark).
  void LoadFromStream(QIODevice* stream, int codePage);
  void SetModified(bool value);
  bool IsModified() const { return FModified; }

  // ---- the run-script-from-file dialog's host ----
  TEngConnection* GetScriptConnection() override;
  TStatementParserClass GetScriptParserClass() override;
  QString GetScriptDatabaseName() override;
  // The profile's script folder, else the user's documents folder.
  QString GetScriptFolder() override;

  // ---- options ----
  // Stop-on-error, rollback-on-error, start-transaction and server output from the SQL script
  // settings (their defaults without settings).
  void ApplyScriptOptions();
  bool GetStopOnError() const;
  void SetStopOnError(bool value);

  // ---- running ----
  void RunScript(bool selectionOnly);
  // Asks the running script to stop (the Abort action); nothing when none runs.
  void AbortRun();
  bool IsRunning() const { return FRunning; }
  // Errors and the statement count of the last run.
  int GetLastErrorCount() const { return FLastErrorCount; }
  int GetLastStatementCount() const { return FLastStatementCount; }

  // ---- files ----
  void NewScript();
  // Nothing for an empty name or a file too large for the editor.
  void LoadScript(const QString& fileName, int codePage);
  // Too large (and so not loaded): the user was asked whether to run it with the script runner.
  bool TooLargeForEditor(const QString& fileName);
  // True when the script was written.
  bool Save();
  bool SaveAs();
  bool CanDiscardChanges();
  // Without the flag: Yes, No and Cancel; with it: Yes and No only.
  bool CanClose(bool flag);
  QString GetFileName() const { return FFileName; }
  int GetFileCodePage() const { return FFileCodePage; }
  // The name the save dialog suggests: the first object named in the outline (not the first
  // group's), without double quotes; empty when none or longer than 256 characters.
  QString SuggestedFileName() const;

  // ---- outline ----
  // Parses the text (on a worker thread) and rebuilds the outline and the editor's regions.
  void ParseOutline();
  bool IsParsed() const { return FParsed; }
  // Focusing an outline node selects its statement in the editor.
  void FocusOutlineNode(QTreeWidgetItem* node);

  // ---- parts ----
  TfrmEdit* GetEditFrame() const { return FEditFrame; }
  TfrmMessageList* GetMessageList() const { return MessageList; }
  TDBAScriptProcessor* GetProcessor() const { return FProcessor.get(); }
  QString GetStatusText(int panel) const;
  // ---- stored settings (the placement, "SQLScript" under the GUI settings key) ----
  void GetPlacementKey(QString& text) override;
  void GetPlacementSection(QString& text) override;
  void DefinePlacementProperties(IFormStorer* storer) override;
  void StorePlacement() override;
  void RestorePlacement() override;
  // Every close keeps the window's layout (not only the first one's).
  bool CanSavePlacement() override { return true; }
  int GetImageIndex() override { return 29; }
  // The localized caption (with the file name when one was loaded or saved).
  void UpdateCaption();
  // A language change: the outline's groups, the caption and the status texts in the new language.
  void AfterLocalization() override;

  // ---- search, on the edit frame ----
  bool CanFind();
  bool CanReplace();
  bool CanFindNext();
  void Find();
  void Replace();
  void FindNext();

  TNavBarGroup* nbgExecuting;
  TNavBarGroup* nbgExplorer;
  QTreeWidget* tlExplorer;
  QSplitter* spMessages;
  TfrmMessageList* MessageList;
  QStatusBar* stScript;
  QTimer* Timer;
  QAction* aNew;
  QAction* aLoad;
  QAction* aSave;
  QAction* aSaveAs;
  QAction* aExecute;
  QAction* aExecSelected;
  QAction* aConfigure;
  QAction* aExecuteScriptFromFile;
  QAction* aNewInstance;
  QAction* aAbort;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildActions();
  void BuildLayout();
  void ScriptChanged();
  void EditorTextChanged(TObject* sender);
  void EditorStatusChanged(TObject* sender);
  void UpdateStatusTexts();
  void UpdateActions();
  void TimerFired();
  void RebuildOutlineClasses();
  void BuildOutline(TDBAStatementParser* parser);
  void StatementEvent(TMetaStatement* statement);
  void StatementError(TMetaStatement* statement, const QString& text);
  // "Executing statement %d of %d: (%s)" for the statement (1-based) that runs now.
  void ShowRunningStatement(int number);
  void ShowMessageStatement(int position);
  // A script the parser could not read (the reason given) runs none of its statements.
  void RunProcessor(const QString& text, const QString& unreadable);
  void BeginRun();
  void EndRun();
  // The processor runs the text on a worker thread while this thread serves events; its errors
  // come out here.
  void ExecuteOnWorker(const QString& text);
  // Runs the call on the window's thread (at once when already there), waiting for it.
  void OnWindowThread(const std::function<void()>& call);
  void WriteFile(const QString& fileName, int codePage, bool withByteOrderMark);
  bool ConfirmEncoding(const QString& text, int codePage);
  int ProcessorStatementNumber(TMetaStatement* statement) const;
  void SetOperationText(const QString& text);

  TfrmEdit* FEditFrame = nullptr;
  std::unique_ptr<TDBAStatementParser> FOutlineParser;
  std::unique_ptr<TVGClassList> FOutlineClasses;
  std::unique_ptr<TDBAScriptProcessor> FProcessor;
  QLabel* FPanels[3] = {};
  QString FFileName;
  int FFileCodePage = 65001;
  bool FModified = false;
  bool FParsed = false;
  bool FRunning = false;
  bool FLoading = false;
  int FLastErrorCount = 0;
  int FLastStatementCount = 0;
  int FRunStatements = 0;
  // The error texts listed during the run, and the number of the last failing statement.
  QStringList FListedErrors;
  int FLastFailedStatement = 0;
  // How the loaded file was written, so that saving it back changes only what the user edited:
  // its byte-order mark and its line breaks (the editor holds bare line feeds).
  bool FFileByteOrderMark = false;
  bool FFileCRLF = false;
  qint64 FLastRepaint = 0;
  // The number of the statement the run reported last.
  int FLastStatementNumber = 0;
  // An abort asked during the run is asked again until the run ends: a cancel that reaches the
  // server between two statements is lost there.
  QTimer* FAbortRetry = nullptr;
  bool FAbortAsked = false;
};

// Registers the window class ("TfmSQLScript") with the form manager's window registry, and the
// run-script-from-file dialog that the window opens.
void RegisterSQLScriptWindow();
