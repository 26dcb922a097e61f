#pragma once
// The SQL editor frame of the SQL windows: an SQL edit frame on top and a page control of result
// tabs below. It splits the edited text into statements, decides which to run (the whole text, the
// statement at the caret, or the selection), runs each in a result frame of its own on a logical
// connection of the database, and afterwards brings the editor and the result tabs in line: a
// failed statement is marked in the editor, a result tab shows by its image how its run ended.
//
// Contract:
// - The database, connection manager and connection factory are not owned; the frame owns the
//   connection retriever (and through it an extra logical connection unless it uses the main one),
//   the statement parser, the parameter values kept across runs and its result tabs.
// - Statement errors never raise from Execute*: each result frame shows and reports its own.
// - Parameter values go to the statements as bound parameters, never into their text.
// GUI thread only. Secrets: none.
//
//   auto* editor = new TfrmSQLEditor(parent, searchInfo, TTextEditorFrameClass::Of<...>(), localizer, true);
//   editor->BindDatabase(database, host->GetConnectionManager(), false, metadata, factory);
//   editor->SetEditorText("select * from t; select 2");
//   editor->ExecuteAll();

#include "fruDBALocalized.h"
#include "fruTextEditorImp.h"
#include "uLocalizer.h"

#include <QString>

#include <functional>
#include <memory>

class QSplitter;
class QTabWidget;
class QWidget;
class TConnectionFactory;
class TConnectionManager;
class TDBAFormManager;
class TDBAStatementParser;
class TObject;
class TEngDatasetMetadata;
class TLogicalConnection;
class TMetaDatabase;
class TMetaStatement;
class TParams;
class TSearchInfo;
class TSingleConnectionRetriever;
class TfrmEdit;
class TfrmSQLResult;

class TfrmSQLEditor : public TfrmDBALocalized {
  Q_OBJECT
 public:
  // (sender result frame, statement text, status or error text)
  using TStatementEvent = std::function<void(TfrmSQLResult* result, const QString& sql, const QString& text)>;

  // The edit frame gets the editor class and the localizer, statement regions off, code snippets
  // and change markers on.
  TfrmSQLEditor(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorClass,
                ILocalizerPtr localizer, bool autoCommit);
  ~TfrmSQLEditor() override;

  // Database, manager and factory must be given (assertion); SetDatabase, then InitConnection.
  void BindDatabase(TMetaDatabase* database, TConnectionManager* manager, bool useMainConnection,
                    TEngDatasetMetadata* datasetMetadata, const TConnectionFactory* factory);
  // Nothing when unchanged; otherwise the result images are cleared, and the edit frame
  // (completion) and the parser follow the database.
  void SetDatabase(TMetaDatabase* database);
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  // Closes the results and takes the main connection or a new extra one.
  void InitConnection();
  TLogicalConnection* GetConnection() const;

  // ---- running ----
  // The whole text: mode 0 opens each statement (executing it when it yields no rows), mode 2
  // (ExecuteAsScript) executes each without a result set.
  void ExecuteAll();
  void ExecuteAsScript();
  void ExecuteAtCursor();
  void ExecuteSelection();
  // The text is parsed and run statement by statement; base offset moves the statements'
  // positions into the editor's text (see the implementation).
  void ExecuteText(const QString& text, int mode, int baseOffset);
  // The first statement whose end is at or after the caret; null when none. The parser owns it.
  TMetaStatement* FindStatementAtCursor();
  void CloseResults();

  bool IsExecuting() const;
  TfrmSQLResult* GetActiveResult() const;
  int ResultCount() const;
  TfrmSQLResult* Results(int index) const;
  bool HasResults() const { return ResultCount() > 0; }
  TDBAStatementParser* GetParser() const { return FParser.get(); }
  TParams* GetParams() const { return FParams.get(); }

  // ---- transactions of the active result's connection ----
  void Commit();
  void Rollback();
  bool UpdateTransactionState();
  bool InTransaction() const { return FInTransaction; }

  // ---- the editor ----
  TfrmEdit* GetEditFrame() const { return FEditFrame; }
  void SetEditorText(const QString& text);
  QString GetText() const;
  void SetModified(bool value);
  void SetResultHeight(int height);
  int GetResultHeight() const;
  void FormatSQL();
  // The load and save dialogs' folder; empty means the documents folder.
  void SetInitialDirectory(const QString& path);
  void ClearErrorLine();
  void SetFocus();
  // Selects the statement's text in the editor and scrolls it into view.
  void SelectStatement(TMetaStatement* statement);
  // Whether the text changed since the last run started.
  bool IsModifiedSinceExecution() const { return FModifiedSinceExecution; }
  QString GetQueryName() const { return FQueryName; }
  void SetQueryName(const QString& name) { FQueryName = name; }
  bool GetMessageClosed() const { return FMessageClosed; }
  bool GetAutoCommit() const { return FAutoCommit; }

  // The form manager that checks parameters and makes result frames; the program's by default.
  void SetFormManager(TDBAFormManager* manager) { FFormManager = manager; }
  TDBAFormManager* GetFormManager() const;

  // On the host's shared connection: the database the editor's last run left the session in (a USE
  // among its statements), where its next statements run; empty before a run and on a connection
  // of the editor's own.
  const QString& GetSessionDatabase() const { return FSessionDatabase; }

  TStatementEvent OnStatementExecuted;
  TStatementEvent OnStatementFailed;
  // After a run that changed GetSessionDatabase.
  std::function<void(TfrmSQLEditor* sender)> OnSessionDatabaseChanged;
  std::function<void(TfrmSQLEditor* sender, int height)> OnResultHeightChanged;

  // The tab images of a result: failed, rows, a result set without rows, no result set.
  static constexpr int kFailedImage = 142;
  static constexpr int kRowsImage = 558;
  static constexpr int kEmptyRowsImage = 557;
  static constexpr int kNoDatasetImage = 556;
  int ResultImage(int index) const;

  QWidget* paClient = nullptr;
  QTabWidget* Pages = nullptr;
  QWidget* tsEdit = nullptr;
  QWidget* tsResult = nullptr;
  QWidget* paEditor = nullptr;
  QWidget* paEditorBottom = nullptr;
  QSplitter* spResult = nullptr;
  QTabWidget* pcResult = nullptr;

 private:
  void EditorTextChanged(TObject* sender);
  TfrmSQLResult* ProvideResultFrame(TLogicalConnection* connection, int index);
  // On the host's own connection: the database the editor's statements left the session in,
  // selected again; raises, naming it, when it cannot be.
  void SelectSessionDatabaseAgain();
  void PrepareResultArea();
  void AfterResult(TfrmSQLResult* result);
  void SyncEditorWithResult();
  void ShowStatementErrorAt(TMetaStatement* statement, const QString& error);
  void SetResultImage(int index, int image);
  bool RunsOnSecondaryConnection() const;
  void ShowInfo(const QString& text);

  bool FAutoCommit;
  TMetaDatabase* FDatabase = nullptr;
  std::unique_ptr<TDBAStatementParser> FParser;
  QString FQueryName;
  QString FResultCaption;
  bool FMessageClosed = false;
  TConnectionManager* FConnectionManager = nullptr;
  bool FUseMainConnection = false;
  // On the host's own connection: the database the editor's statements left the session in (a
  // USE among them), selected again before its next run, since the host's own statements switch
  // back to the host's database meanwhile.
  QString FSessionDatabase;
  std::unique_ptr<TSingleConnectionRetriever> FRetriever;
  const TConnectionFactory* FFactory = nullptr;
  TEngDatasetMetadata* FDatasetMetadata = nullptr;
  bool FInTransaction = false;
  TfrmEdit* FEditFrame = nullptr;
  std::unique_ptr<TParams> FParams;
  TDBAFormManager* FFormManager = nullptr;
  bool FModifiedSinceExecution = false;
  bool FSyncing = false;
};

// Registers the SQL editor frame ("TfrmSQLEditor") and the result frame ("TfrmSQLResult") with the
// window registry, and takes them off again.
void RegisterSQLEditorFrames();
void UnregisterSQLEditorFrames();
