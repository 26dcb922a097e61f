#pragma once
// The result of one statement run from an SQL window: the rows of a result set in a grid above a
// message panel that tells how the run ended (rows fetched, rows affected, or the server's error).
// The frame runs the statement itself on the logical connection it is bound to, on the GUI thread
// or on a worker thread of its dataset opener, and keeps the statement it ran. The SQL editor frame
// keeps one result frame per statement; the query builder one for its query.
//
// Contract:
// - Execute never raises for the statement: its error is shown in the message panel, kept
//   (IsFailed, GetErrorText) and reported through OnFailed; a successful run ends with
//   OnFinished. Both carry the status or error text and arrive once per run, on the GUI thread.
// - Parameter values are bound to the statement (the engine's parameters), never pasted into it.
// - Rows are counted exactly: a result set is read to its end before its count is shown.
// GUI thread only. Secrets: none (the statement text is shown as the user wrote it).
//
//   auto* result = CreateFrame<TfrmSQLResult>(tab);
//   result->Bind(database, connection, factory, nullptr);
//   result->Execute("select * from t", true, &params, emOpenOrExecute, false);
//
// A statement source with a data container (a table's data page) is read page by page: the
// container's count query gives the total, a page navigator above the grid moves through the
// pages and each move reopens the page (ReloadPage). While a run connects, waits for the server or
// reads rows, a progress overlay covers the frame with what it is doing and, where the run can be
// stopped, a Cancel button; a cancelled statement ends with the server's error, a cancelled fetch
// keeps the rows read so far.

#include "fruDBALocalized.h"
#include "uCoreObject.h"
#include "uDataFields.h"
#include "uSQLStatements.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QTableView;
class QTimer;
class TDataLimitNavigator;
class TMasterDetailItems;
class TVGObject;
class TfrmAnimate;
class TfrmLimitNavigator;
class QToolButton;
class TConnectionFactory;
class TDataSet;
class TDatasetOpener;
class TEngDataset;
class TEngConnection;
class TEngDatasetMetadata;
class TLogicalConnection;
class TMetaDatabase;
class TMetaStatement;
class TfrmOutputMessages;
class TfrmcxGrid;
class TfrmData;

class TfrmSQLResult : public TfrmDBALocalized {
  Q_OBJECT
 public:
  // (sender, statement text, status text of a success or error text of a failure)
  using TResultEvent = std::function<void(TfrmSQLResult* sender, const QString& sql, const QString& text)>;

  explicit TfrmSQLResult(QWidget* owner = nullptr);
  ~TfrmSQLResult() override;

  // The database, connection and factory are not owned. Rebinding closes the previous result.
  void Bind(TMetaDatabase* database, TLogicalConnection* connection, const TConnectionFactory* factory,
            TEngDatasetMetadata* datasetMetadata);
  // The database alone (the connection stays).
  void SetDatabase(TMetaDatabase* database) { FDatabase = database; }
  TMetaDatabase* GetDatabase() const { return FDatabase; }
  TLogicalConnection* GetConnection() const { return FConnection; }

  // The statement the frame ran (or runs next); a copy with its positions is kept.
  void SetStatement(const TMetaStatement* statement);
  TMetaStatement* GetStatement() const { return FStatement.get(); }

  // Runs the text: mode 2 (emExecute) or a statement without a result set is executed, otherwise
  // opened, and executed instead when it yields no result set. Threaded runs go to a worker
  // thread while the GUI thread serves its events; the call returns when the run has ended. A
  // closed connection is opened first; a failed connect is shown as the error, reported through
  // OnFailed and raised.
  void Execute(const QString& sql, bool hasResultSet, TParams* params, int mode, bool threaded);
  // Runs a statement source (required). A source that yields no result set is executed. With a
  // data container the total comes from its count query (-1 when it fails or is not a number),
  // the page size becomes that total when all rows are asked for, and the navigator's page is
  // opened; otherwise the source's text. The grid is read-only when asked or when the result
  // cannot be edited. Errors as with the text form.
  void Execute(const ISQLStatementPtr& source, TParams* params, int mode, bool threaded, bool readOnly,
               int pageSize, bool allRows, bool closeDetails);
  // Runs the text again the way the last run went (mode, thread), without parameters.
  void Reopen(const QString& sql);
  // Reopens the navigator's current page (the navigator calls it on every move).
  void ReloadPage();
  // The page model of a container's rows; null until a container was run.
  TDataLimitNavigator* GetNavigator() const { return FNavigator.get(); }
  TfrmLimitNavigator* GetNavigatorFrame() const { return FNavigatorFrame; }
  IDataContainerPtr GetDataContainer() const { return FDataContainer; }
  // Asks a threaded run to stop (the server gives the statement up).
  void Cancel();
  void Close();

  bool IsExecuting() const { return FExecuting; }
  // The run is going on (the statement runs or its rows are read).
  bool IsBusy() const { return FExecuting || FFetching; }
  // Stops the running statement, or else the reading of its rows.
  void CancelExecution();
  bool IsFetching() const { return FFetching; }
  // The progress overlay (hidden at rest).
  TfrmAnimate* GetAnimation() const { return FAnimation; }
  bool IsFailed() const { return FFailed; }
  bool HasError() const { return FFailed; }
  // The run ended with a result set (which may hold no rows).
  bool HasResultSet() const { return HasDataset(); }
  // While set, success texts are not shown in the message panel; errors always are.
  bool GetSuppressInfoMessages() const { return FSuppressInfoMessages; }
  void SetSuppressInfoMessages(bool value) { FSuppressInfoMessages = value; }
  // The run ended with an open result set.
  bool HasDataset() const;
  TDataSet* GetDataSet() const;
  // Rows of the open result set; -1 without one.
  int GetRecordCount() const;
  // Rows a statement without a result set affected; -1 when unknown or not such a run.
  qint64 GetRowsAffected() const { return FRowsAffected; }
  QString GetStatusText() const { return FStatusText; }
  QString GetErrorText() const { return FErrorText; }

  // ---- the message panel ----
  TfrmOutputMessages* GetMessages() const { return FMessages; }
  bool IsMessageVisible() const;
  void SetMessageVisible(bool value);
  // A message marked to stay is not hidden by the user's earlier choice (errors are).
  bool GetMessageStays() const { return FMessageStays; }
  void SetMessageStays(bool value) { FMessageStays = value; }
  // The data frame that shows the rows (its grid is GetGrid).
  TfrmData* GetDataFrame() const { return FDataFrame; }
  TfrmcxGrid* GetGrid() const { return FGrid; }
  QString GetMessageTitle() const;

  // ---- the object the rows belong to, editing ----
  void SetObjectContext(TVGObject* object) { FObjectContext = object; }
  TVGObject* GetObjectContext() const { return FObjectContext; }
  bool GetReadOnlyResult() const { return FReadOnlyResult; }
  // A result set shown in a grid that takes edits.
  bool CanEditData() const;

  // ---- master-detail: detail rows below the grid, one tab per item ----
  // Closes the details shown, then opens one query per item (in order, on the statement's
  // connection) and shows it as a detail of the result. Requires a result set when items are
  // given. A failing item is freed and its error raised.
  void ShowDetails(const TMasterDetailItems* items);
  void CloseDetails();
  bool HasDetails() const { return !FDetails.empty(); }

  // ---- the grid (nothing without a result) ----
  // The layout under the key; nothing for an empty key.
  void SaveGridLayout(const QString& key);
  void RestoreGridLayout(const QString& key);
  // The grid's filter as an SQL condition; empty without one.
  QString GetFilterText() const;
  // The grid follows the dataset when it is opened or closed by others (a refresh of the owner):
  // its columns are made anew on open, a cell edit is given up on close. Detaching restores the
  // dataset's earlier hooks; a new run detaches first.
  void AttachDatasetEvents();
  void DetachDatasetEvents();
  // Whether a warning may show above a result none of whose fields is a primary-key field (its
  // rows cannot be told apart by a key; needs the dataset metadata given to Bind).
  void SetPrimaryKeyWarning(bool value);
  bool GetPrimaryKeyWarning() const { return FPrimaryKeyWarning; }
  bool IsPrimaryKeyWarningShown() const;
  QTableView* GetGridControl() const;

  // ---- operations on the rows (the form manager's wizards and dialogs) ----
  void ExportData(const QString& name);
  void GetDump(const QString& name);
  void PrintData();
  void DataInput();

  TResultEvent OnFinished;
  TResultEvent OnFailed;
  // Before Reopen runs the text again.
  std::function<void(TfrmSQLResult* sender)> OnBeforeReopen;
  // The user closed the message panel.
  std::function<void(TfrmSQLResult* sender)> OnMessageClosed;
  // Relayed from the grid's switch between its grid and card views.
  std::function<void(TfrmSQLResult* sender)> OnBeforeViewChange;
  std::function<void(TfrmSQLResult* sender)> OnAfterViewChange;
  // Relayed from the data frame's "Import Data..." and "Import record(s) from clipboard"; the
  // frame offers import only while one of them is set.
  std::function<void(TfrmSQLResult* sender)> OnImportData;
  std::function<void(TfrmSQLResult* sender)> OnImportFromClipboard;
  // The owner's hook into the data frame, handed the frame after every Execute that returns.
  std::function<void(TfrmSQLResult* sender, TfrmData* grid)> OnGridExecuted;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Runs the text; the navigator stays (a page of it may be what runs).
  void Run(const QString& sql, bool hasResultSet, TParams* params, int mode, bool threaded);
  // Opens a closed connection under the overlay; a failure is the run's error and raised.
  void EnsureConnected();
  // The total of the container's count query into total (-1 when it cannot be counted); False
  // when the user cancelled the count, which ends the run as cancelled.
  bool CountRows(const QString& countSQL, bool threaded, qint64& total);
  void RunEnded();
  // The run failed before it started: the error is shown and reported as the run's.
  void ReportFailure(const QString& sql, const QString& error);
  // Reads the rows of the result, in steps that keep the overlay's Cancel usable on a threaded
  // run; false when the user stopped it.
  bool FetchRows(TDataSet* data);
  void ShowAnimation(const QString& text, bool canCancel, std::function<void()> onCancel);
  void SetAnimationText(const QString& text);
  void HideAnimation();
  void UpdatePrimaryKeyWarning();
  void FreeDetail(size_t index);
  // Appends the text to the message panel (information is dropped while suppressed).
  void ShowMessageText(const QString& text, int kind);
  // The server's output of the run (notices, warnings, printed lines) into the message panel.
  void StartServerOutput(TEngConnection* connection);
  void FetchServerOutput();
  // Drops what the server printed and switches its output off, without asking it for more.
  void StopServerOutput();
  // The run's elapsed seconds with two decimals.
  QString Seconds() const;

  TMetaDatabase* FDatabase = nullptr;
  TLogicalConnection* FConnection = nullptr;
  const TConnectionFactory* FFactory = nullptr;
  TEngDatasetMetadata* FDatasetMetadata = nullptr;
  std::unique_ptr<TMetaStatement> FStatement;
  TOwned<TEngDataset> FDataset;
  std::unique_ptr<TDatasetOpener> FOpener;
  QString FSQL;
  QString FStatusText;
  QString FErrorText;
  qint64 FRowsAffected = -1;
  bool FExecuting = false;
  bool FFailed = false;
  bool FMessageStays = false;
  bool FSuppressInfoMessages = false;
  // The panel holds only "Executing...", which the run's first message replaces.
  bool FTransientMessage = false;
  QElapsedTimer FTimer;
  bool FLastHasResultSet = true;
  int FLastMode = 0;
  bool FLastThreaded = false;
  double FElapsedSeconds = 0;
  QSplitter* FSplitter = nullptr;
  TfrmData* FDataFrame = nullptr;
  // The data frame's grid.
  TfrmcxGrid* FGrid = nullptr;
  QWidget* FMessagePanel = nullptr;
  QToolButton* FCloseMessages = nullptr;
  // "Error" or "Information", after the last message shown.
  QLabel* FMessageTitle = nullptr;
  TfrmOutputMessages* FMessages = nullptr;
  QWidget* FGridPanel = nullptr;
  QLabel* FPrimaryKeyWarningLabel = nullptr;
  TfrmAnimate* FAnimation = nullptr;
  QTimer* FCancelRetry = nullptr;
  bool FAnimationCanCancel = false;
  std::function<void()> FAnimationCancel;
  bool FFetching = false;
  bool FFetchCancelled = false;
  bool FRunCancelled = false;
  IDataContainerPtr FDataContainer;
  std::shared_ptr<TDataLimitNavigator> FNavigator;
  TfrmLimitNavigator* FNavigatorFrame = nullptr;
  TVGObject* FObjectContext = nullptr;
  bool FReadOnlyResult = true;
  bool FPrimaryKeyWarning = false;
  bool FDatasetEventsAttached = false;
  std::function<void(TDataSet*)> FSavedAfterOpen;
  std::function<void(TDataSet*)> FSavedBeforeClose;
  std::vector<TOwned<TEngDataset>> FDetails;
};
