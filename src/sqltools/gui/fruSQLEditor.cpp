/*
 * Splits the editor's text into statements, runs them one by one on a logical connection and shows
 * each run's outcome in a tab below the text. The Execute methods pick a text and its offset and
 * pass both to ExecuteText, which parses it, checks parameters, opens the connection and starts
 * each statement in a tab from ProvideResultFrame. Result frames report back to AfterResult, which
 * sets the tab image and brings the editor in line. Result frames point to statements the parser
 * owns, and these last until its next parse. BindDatabase must come before a run, since it
 * supplies the connection retriever.
 */
#include "fruSQLEditor.h"

#include "fruData.h"

#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAStatementParser.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "dmImages.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "fruSQLResult.h"
#include "uDataFields.h"
#include "uSQLEditorConnectionRetriever.h"
#include "uSQLParamNames.h"
#include "uSearchInfo.h"
#include "vgDialogs.h"

#include <QApplication>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// Control characters read as blanks when deciding whether a statement holds anything to run.
bool IsBlankStatement(const QString& text) {
  // Tab (9), line feed (10), carriage return (13) and space (32) all pass as blank; a no-break
  // space (160) counts as content. Empty text is blank too.
  for (QChar c : text)
    if (c > u' ') return false;
  return true;
}

// An image number outside the four constants, such as the -1 that SetDatabase passes, gives a null
// icon, which takes the tab's icon away.
QIcon ResultIcon(int image) {
  switch (image) {
    case TfrmSQLEditor::kFailedImage:
      return LoadThemeIcon(QStringLiteral("dialog-error"), QSize(16, 16));
    case TfrmSQLEditor::kRowsImage:
      return LoadThemeIcon(QStringLiteral("x-office-spreadsheet"), QSize(16, 16));
    case TfrmSQLEditor::kEmptyRowsImage:
      return LoadThemeIcon(QStringLiteral("text-x-generic"), QSize(16, 16));
    case TfrmSQLEditor::kNoDatasetImage:
      return LoadThemeIcon(QStringLiteral("dialog-information"), QSize(16, 16));
    default:
      return {};
  }
}

// Blocks the page control's change signal while it lives.
class TChangeEventOff {
 public:
  // blockSignals returns the earlier state, so guards can nest: an inner one puts back "blocked"
  // and only the outermost turns the signal on again. The page control must outlive the guard.
  explicit TChangeEventOff(QTabWidget* pages) : FPages(pages), FWasBlocked(pages->blockSignals(true)) {}
  ~TChangeEventOff() { FPages->blockSignals(FWasBlocked); }

 private:
  QTabWidget* FPages;
  bool FWasBlocked;
};

}  // namespace

TfrmSQLEditor::TfrmSQLEditor(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorClass,
                             ILocalizerPtr localizer, bool autoCommit)
    : TfrmDBALocalized(owner), FAutoCommit(autoCommit), FParams(std::make_unique<TParams>()) {
  setObjectName(QStringLiteral("frmSQLEditor"));
  // When the current class manager is of another kind the parser stays null. ExecuteText then does
  // nothing, and SetDatabase tries again to make one.
  if (auto* classManager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager()))
    FParser = classManager->ClassMethods()->CreateStatementParser(nullptr);
  // The localized text must keep its %d, because ProvideResultFrame puts a number there and counts
  // up until the caption is free.
  FResultCaption = L("langResultNo", "Result %d");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  paClient = new QWidget(this);
  paClient->setObjectName(QStringLiteral("paClient"));
  layout->addWidget(paClient);
  auto* clientLayout = new QVBoxLayout(paClient);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  Pages = new QTabWidget(paClient);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->tabBar()->hide();
  Pages->setDocumentMode(true);
  clientLayout->addWidget(Pages);
  tsEdit = new QWidget;
  tsEdit->setObjectName(QStringLiteral("tsEdit"));
  tsResult = new QWidget;
  tsResult->setObjectName(QStringLiteral("tsResult"));
  Pages->addTab(tsEdit, L("langEditor", "Editor"));
  Pages->addTab(tsResult, L("langResult", "&Result"));
  // The second page stays hidden here, in CloseResults and in AfterResult; results appear in
  // pcResult, under the editor on the first page.
  Pages->setTabVisible(1, false);

  auto* editLayout = new QVBoxLayout(tsEdit);
  editLayout->setContentsMargins(0, 0, 0, 0);
  spResult = new QSplitter(Qt::Vertical, tsEdit);
  spResult->setObjectName(QStringLiteral("spResult"));
  spResult->setChildrenCollapsible(false);
  editLayout->addWidget(spResult);
  paEditor = new QWidget(spResult);
  paEditor->setObjectName(QStringLiteral("paEditor"));
  auto* editorLayout = new QVBoxLayout(paEditor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  paEditorBottom = new QWidget(paEditor);
  paEditorBottom->setObjectName(QStringLiteral("paEditorBottom"));
  paEditorBottom->hide();
  pcResult = new QTabWidget(spResult);
  pcResult->setObjectName(QStringLiteral("pcResult"));
  pcResult->setDocumentMode(true);
  spResult->addWidget(paEditor);
  spResult->addWidget(pcResult);
  spResult->setStretchFactor(0, 3);
  spResult->setStretchFactor(1, 2);
  // The result area stays hidden until a statement is about to run, and GetResultHeight gives 0
  // for as long.
  pcResult->hide();

  FEditFrame = CreateFrame<TfrmEdit>(paEditor, localizer, editorClass, searchInfo);
  FEditFrame->setObjectName(QStringLiteral("frmEdit"));
  editorLayout->addWidget(FEditFrame);
  editorLayout->addWidget(paEditorBottom);
  FEditFrame->SetCodeFoldingEnabled(false);
  FEditFrame->SetSnippetsEnabled(true);
  FEditFrame->SetChangeMarkers(true);
  // Each text change sets FModifiedSinceExecution, which keeps SyncEditorWithResult from using
  // statement positions that no longer fit the text.
  FEditFrame->GetTextChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TfrmSQLEditor::EditorTextChanged>(this));

  connect(spResult, &QSplitter::splitterMoved, this, [this](int, int) {
    if (OnResultHeightChanged) OnResultHeightChanged(this, pcResult->height());
  });
  // Switching tabs moves the editor's mark or selection to that tab's statement and reads the
  // transaction state of its connection. Code that adds tabs or removes them during a run holds a
  // TChangeEventOff, so this does not fire halfway through.
  connect(pcResult, &QTabWidget::currentChanged, this, [this](int) {
    SyncEditorWithResult();
    UpdateTransactionState();
  });
}

TfrmSQLEditor::~TfrmSQLEditor() {
  // The result frames use the retriever's connection: they go first.
  while (pcResult->count() > 0) delete pcResult->widget(pcResult->count() - 1);
  FRetriever.reset();
  // The edit frame is a child widget, destroyed by the base class after this body, so it is
  // detached from the database here.
  if (FEditFrame) FEditFrame->SetDatabase(nullptr);
}

void TfrmSQLEditor::EditorTextChanged(TObject*) {
  FModifiedSinceExecution = true;
}

// A manager set on this frame wins over the program's. The result is null when the program's
// manager is not a TDBAFormManager, so callers test it.
TDBAFormManager* TfrmSQLEditor::GetFormManager() const {
  return FFormManager ? FFormManager : dynamic_cast<TDBAFormManager*>(::GetFormManager());
}

void TfrmSQLEditor::BindDatabase(TMetaDatabase* database, TConnectionManager* manager, bool useMainConnection,
                                 TEngDatasetMetadata* datasetMetadata, const TConnectionFactory* factory) {
  // The dataset metadata is not part of the check, so a caller may pass null for it.
  VG_ASSERT(database && manager && factory, "Assertion failure (fruSQLEditor)");
  FConnectionManager = manager;
  FUseMainConnection = useMainConnection;
  FDatasetMetadata = datasetMetadata;
  FFactory = factory;
  SetDatabase(database);
  // This runs even when SetDatabase returned early, so binding the same database again still
  // closes the results and sets up the connection anew.
  InitConnection();
}

void TfrmSQLEditor::SetDatabase(TMetaDatabase* database) {
  // Only the pointer is compared. A change of database through this method alone leaves the result
  // tabs and the connection retriever as they were; BindDatabase replaces those as well.
  if (database == FDatabase) return;
  for (int i = 0; i < pcResult->count(); ++i) SetResultImage(i, -1);
  FDatabase = database;
  FEditFrame->SetDatabase(database);
  // A frame made before any server kind was current gets its parser with its first database.
  if (!FParser && database)
    if (auto* classManager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager()))
      FParser = classManager->ClassMethods()->CreateStatementParser(nullptr);
  if (FParser) {
    THost* host = database ? database->GetHost() : nullptr;
    FParser->SetConnection(host ? host->GetConnection() : nullptr);
  }
}

void TfrmSQLEditor::InitConnection() {
  // The results go before the retriever because they use its connection.
  CloseResults();
  FRetriever.reset();
  // The remembered database belongs to the session of the old connection, so it must not be
  // selected on the new one.
  FSessionDatabase.clear();
  // Without a connection manager the retriever stays null: GetConnection then returns null and
  // ExecuteText fails its assertion.
  if (!FConnectionManager) return;
  TLogicalConnection* connection = nullptr;
  if (FUseMainConnection) {
    connection = FConnectionManager->GetMainConnection();
  } else {
    connection = FConnectionManager->AddConnection();
    // A lost extra connection is reported as the main one's is.
    TEngConnection* main = FConnectionManager->GetMainConnection()->GetEngineConnection();
    TEngConnection* own = connection->GetEngineConnection();
    own->OnConnectionLost = main->OnConnectionLost;
    own->OnConnectError = main->OnConnectError;
  }
  FRetriever = std::make_unique<TSingleConnectionRetriever>(connection, FConnectionManager);
}

TLogicalConnection* TfrmSQLEditor::GetConnection() const {
  if (!FRetriever) return nullptr;
  // During a run the retriever is already acquired and is only read. Otherwise it is acquired just
  // long enough to read the connection, so the caller gets a pointer without a hold on it.
  if (FRetriever->IsAcquired()) return FRetriever->GetConnection();
  FRetriever->Acquire();
  TLogicalConnection* connection = FRetriever->GetConnection();
  FRetriever->Release();
  return connection;
}

void TfrmSQLEditor::ShowInfo(const QString& text) {
  ShowInformation(text);
}

void TfrmSQLEditor::ExecuteAll() {
  const QString text = FEditFrame->GetEditorText();
  if (text.trimmed().isEmpty()) {
    ShowInfo(L("langEmptyQuery", "Empty Query."));
    return;
  }
  ExecuteText(text, emOpenOrExecute, 0);
}

void TfrmSQLEditor::ExecuteAsScript() {
  const QString text = FEditFrame->GetEditorText();
  if (text.trimmed().isEmpty()) {
    ShowInfo(L("langEmptyQuery", "Empty Query."));
    return;
  }
  ExecuteText(text, emExecute, 0);
}

void TfrmSQLEditor::ExecuteAtCursor() {
  TMetaStatement* statement = FindStatementAtCursor();
  if (!statement) {
    ShowInfo(L("langThereIsNoStatementAtCursor", "There is no SQL statement at cursor."));
    return;
  }
  // The parser's next parse frees the statement.
  const QString text = statement->GetText();
  const int start = statement->GetStartPos();
  // A statement at parser position 20 is parsed again on its own, where its first character is
  // position 1. The offset of 19 moves it back to 20.
  ExecuteText(text, emOpenOrExecute, start - 1);
}

void TfrmSQLEditor::ExecuteSelection() {
  if (FEditFrame->IsSelectionEmpty()) {
    ShowInfo(L("langEmptySelection", "Empty Selection."));
    return;
  }
  // The selection start counts from 0 and serves as the offset unchanged: for a selection at index
  // 10, parser position 1 becomes 11, which SelectStatement turns back into index 10.
  const int start = FEditFrame->GetSelStart();
  ExecuteText(FEditFrame->GetSelectedText(), emOpenOrExecute, start);
}

TMetaStatement* TfrmSQLEditor::FindStatementAtCursor() {
  if (!FParser) return nullptr;
  FParser->Parse(FEditFrame->GetEditorText());
  // Parser positions count from 1 over the CR LF form of the text, editor indexes from 0.
  const int caret = FEditFrame->GetSelStart() + 1;
  // With statements ending at 10 and 25, a caret at index 9 becomes 10 and finds the first; at
  // index 10 it becomes 11 and finds the second. A caret in the gap between two statements
  // therefore gets the later one, and a caret past the last end gets null.
  for (int i = 0; i < FParser->GetCount(); ++i) {
    TMetaStatement* statement = FParser->GetStatement(i);
    if (statement->GetEndPos() < caret) continue;
    if (i > 0 && FParser->GetStatement(i - 1)->GetEndPos() >= caret) return nullptr;
    return statement;
  }
  return nullptr;
}

// The host must support secondary connections in general and also be able to run on one now. The
// answer is passed to the result frames as their threaded flag.
bool TfrmSQLEditor::RunsOnSecondaryConnection() const {
  THost* host = FDatabase ? FDatabase->GetHost() : nullptr;
  return host && host->SupportsSecondaryConnections() && host->CanExecuteInSecondaryConnection();
}

void TfrmSQLEditor::ExecuteText(const QString& text, int mode, int baseOffset) {
  if (!FParser) return;
  // One run at a time: the parse below frees the statements of the previous run, which its result
  // frames point to.
  if (IsExecuting()) {
    ShowInfo(L("langAlreadyExecuted", "The query execution is already in progress."));
    return;
  }
  VG_ASSERT(FRetriever != nullptr, "Assertion failure (fruSQLEditor): no connection");
  FParser->Parse(text);
  // Text in which the parser finds no statement is run as a single one starting at position 1. If
  // it holds only blanks, the loop below skips it.
  if (FParser->GetCount() == 0 && !text.isEmpty()) FParser->AddStatementAt(text, 1, 0, int(text.size()) + 1);
  const int count = FParser->GetCount();
  const bool threaded = RunsOnSecondaryConnection();
  TDBAFormManager* manager = GetFormManager();
  // Stays true until a statement passes the blank and parameter checks. If none does, the old
  // tabs, the error mark and the session database are left alone and no connection is opened.
  bool first = true;
  // Where the editor's statements left the session (a USE among them), on the connection they ran on.
  THost* host = FDatabase ? FDatabase->GetHost() : nullptr;
  // The names are read as the parameter dialog read them.
  const TBackslashEscapes escapes =
      BackslashEscapesOf(manager ? manager->GetDBAClassManager() : ::GetClassManager());
  int firstRun = -1;
  // The hold spans the whole loop, so the statements share one connection. It is released on both
  // ways out: before the rethrow below and after the session database is read.
  FRetriever->Acquire();
  try {
    for (int i = 0; i < count; ++i) {
      TMetaStatement* statement = FParser->GetStatement(i);
      statement->OffsetPositions(baseOffset);
      const TBufferCoord position = FEditFrame->CharIndexToCaret(std::max(0, statement->GetStartPos() - 1));
      statement->SetLine(position.Line - 1);
      if (IsBlankStatement(statement->GetText()) || statement->IsBlank()) continue;
      if (manager) {
        TParams statementParams;
        // A refused parameter check skips this statement only; the loop goes on with the next.
        // FParams takes part in every check, which is how values last from one run to the next.
        if (!manager->CheckParams(statement->GetText(), &statementParams, FParams.get())) continue;
      }
      // These steps wait for the first statement that will really run. The modified flag is
      // cleared here because from now on the statement positions match the text.
      if (first) {
        first = false;
        firstRun = i;
        ClearErrorLine();
        FModifiedSinceExecution = false;
        PrepareResultArea();
      }
      // In an unthreaded run of several statements, the one about to start is selected to show
      // progress. A single statement leaves the user's caret and selection alone.
      if (!threaded && count > 1) {
        SelectStatement(statement);
        FEditFrame->GetEditor()->Invalidate();
      }
      TLogicalConnection* connection = FRetriever->GetConnection();
      TEngConnection* engine = connection->GetEngineConnection();
      // A lost connection raises "Connection lost"; the frame's own connection opens on first use.
      if (engine->GetConnected())
        engine->CheckConnection();
      else
        connection->Connect();
      // This needs an open connection, so it follows the connect, and it happens only before the
      // first statement run. Repeating it later would undo a USE that an earlier statement of the
      // same text had just made.
      if (i == firstRun) SelectSessionDatabaseAgain();
      // A connection whose transaction mode is fixed gets explicit transactions whatever the
      // setting. On others, auto commit on means false here and auto commit off means true.
      engine->SetExplicitTransactions(engine->IsTransactionModeFixed() ? true : !FAutoCommit);
      TfrmSQLResult* result = ProvideResultFrame(connection, i);
      // The result frame keeps this pointer so that the editor can be matched to its tab later;
      // the parser still owns the statement.
      result->SetStatement(statement);
      // An Exception raised in this block ends this statement only, and the loop goes on. One
      // raised above it, for example by a lost connection, ends the whole run and reaches the
      // caller.
      try {
        result->SetDatabase(FDatabase);
        // The statement's own parameters, with the values the user gave.
        TParams values;
        for (const QString& name : ParseSQLParamNames(statement->GetText(), escapes)) {
          TParam* param = values.CreateParam(name, ptInput);
          // A name that FParams does not know is still passed, as an input parameter without a
          // value set here.
          if (TParam* known = FParams->FindParam(name)) {
            param->SetDataType(known->DataType());
            param->SetValue(known->Value());
          }
        }
        result->Execute(statement->GetText(), statement->HasResultSet(), &values, mode, threaded);
      } catch (const Exception&) {
        // Starting the run failed; the result frame reports the statement's own errors.
      }
    }
  } catch (...) {
    FRetriever->Release();
    throw;
  }
  const QString before = FSessionDatabase;
  // Read while the retriever is still held, and only if something ran; otherwise the earlier name
  // stays.
  if (host && !first)
    FSessionDatabase = host->GetSessionDatabaseOn(FRetriever->GetConnection()->GetEngineConnection());
  FRetriever->Release();
  // Listeners are called after the release, and only when the name differs from the one before the
  // run.
  if (FSessionDatabase != before && OnSessionDatabaseChanged) OnSessionDatabaseChanged(this);
}

void TfrmSQLEditor::SelectSessionDatabaseAgain() {
  THost* host = FUseMainConnection && FDatabase ? FDatabase->GetHost() : nullptr;
  // Nothing is sent when no earlier run left a name or when the session is already there. If the
  // last run ended in database B and the host has since gone back to A, B is selected again.
  if (!host || FSessionDatabase.isEmpty() || host->GetSessionDatabase() == FSessionDatabase) return;
  try {
    host->SelectSessionDatabase(FSessionDatabase);
  } catch (Exception& e) {
    // Both values go into one arg call, so a percent sign in the database name is not taken for a
    // placeholder. The plain throw keeps the exception's own type along with the new message.
    e.SetMessage(QStringLiteral("The database %1 the editor's statements were switched to cannot be "
                                "selected again, so nothing was run.\n%2")
                     .arg(FSessionDatabase, e.Message()));
    throw;
  }
}

// Reuses the tab at the statement's index when there is one, binding it again because the database
// or connection may have changed. Otherwise it makes a frame, and the callbacks set below stay
// with it through later reuse.
TfrmSQLResult* TfrmSQLEditor::ProvideResultFrame(TLogicalConnection* connection, int index) {
  if (index < pcResult->count()) {
    if (auto* frame = qobject_cast<TfrmSQLResult*>(pcResult->widget(index))) {
      frame->Bind(FDatabase, connection, FFactory, FDatasetMetadata);
      return frame;
    }
  }
  // Finds the lowest free number: with "Result 1" and "Result 3" present, the new tab becomes
  // "Result 2".
  int n = 1;
  auto captionTaken = [this](const QString& caption) {
    for (int i = 0; i < pcResult->count(); ++i)
      if (pcResult->tabText(i).compare(caption, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  QString caption;
  for (;; ++n) {
    caption = QString(FResultCaption).replace(QStringLiteral("%d"), QString::number(n));
    if (!captionTaken(caption)) break;
  }
  TfrmSQLResult* frame = nullptr;
  TDBAFormManager* manager = GetFormManager();
  // A registered frame class is tried first. If none is registered, or the widget made is not a
  // TfrmSQLResult, the plain result frame takes its place.
  if (manager && IsWindowRegistered(manager->GetDBAPropertiesFactory()->GetSQLResultFrameClassName(TVGObjectClass())))
    frame = qobject_cast<TfrmSQLResult*>(manager->CreateSQLResultFrame(pcResult, nullptr, TVGObjectClass()));
  if (!frame) frame = CreateFrame<TfrmSQLResult>(pcResult);
  // A refreshed result runs its statement again outside the editor's run: on the shared
  // connection, in the database the editor's statements chose.
  frame->OnBeforeReopen = [this](TfrmSQLResult*) { SelectSessionDatabaseAgain(); };
  frame->Bind(FDatabase, connection, FFactory, FDatasetMetadata);
  {
    // Adding the first tab makes it current, which would fire the change handler before the
    // frame's callbacks are set.
    TChangeEventOff off(pcResult);
    // Skipped statements use up an index without getting a tab, so the index is capped: the third
    // statement (index 2) goes to position 0 when there are no tabs yet.
    pcResult->insertTab(std::min(index, pcResult->count()), frame, caption);
  }
  pcResult->tabBar()->setVisible(pcResult->count() > 1);
  // Closing one message sets the flag for the whole editor; AfterResult then hides the message of
  // later results that have a dataset.
  frame->OnMessageClosed = [this](TfrmSQLResult*) { FMessageClosed = true; };
  // Outside listeners hear of the result first, then the editor and tabs are updated. The failure
  // callback below keeps the same order.
  frame->OnFinished = [this](TfrmSQLResult* sender, const QString& sql, const QString& status) {
    if (OnStatementExecuted) OnStatementExecuted(sender, sql, status);
    AfterResult(sender);
  };
  frame->OnFailed = [this](TfrmSQLResult* sender, const QString& sql, const QString& error) {
    if (OnStatementFailed) OnStatementFailed(sender, sql, error);
    AfterResult(sender);
  };
  return frame;
}

void TfrmSQLEditor::PrepareResultArea() {
  TChangeEventOff off(pcResult);
  const int keep = FParser ? FParser->GetCount() : 0;
  // Drops the tabs beyond the number of statements and keeps the rest for reuse: with 5 tabs and 2
  // statements, indexes 4, 3 and 2 go. Working from the end keeps the remaining indexes unchanged.
  for (int i = pcResult->count() - 1; i >= keep; --i) delete pcResult->widget(i);
  pcResult->tabBar()->setVisible(pcResult->count() > 1);
  pcResult->show();
}

void TfrmSQLEditor::AfterResult(TfrmSQLResult* result) {
  const int index = pcResult->indexOf(result);
  // A failed result comes to the front. The change signal is off because the sync and the
  // transaction update follow below anyway; if several statements fail, the last to report stays
  // in front.
  if (result->IsFailed() && index >= 0) {
    TChangeEventOff off(pcResult);
    pcResult->setCurrentIndex(index);
  }
  SyncEditorWithResult();
  if (FMessageClosed && result->HasDataset() && !result->GetMessageStays()) result->SetMessageVisible(false);
  Pages->setTabVisible(1, false);
  Pages->setCurrentWidget(tsEdit);
  pcResult->show();
  if (index >= 0) {
    // Failure is tested first, so a failed result gets the failed image even if it has a dataset.
    // After that, 3 records give the rows image, 0 records the empty one, and no dataset leaves
    // the default.
    int image = kNoDatasetImage;
    if (result->IsFailed())
      image = kFailedImage;
    else if (result->HasDataset())
      image = result->GetRecordCount() > 0 ? kRowsImage : kEmptyRowsImage;
    SetResultImage(index, image);
  }
  UpdateTransactionState();
}

void TfrmSQLEditor::SetResultImage(int index, int image) {
  // The number is stored beside the icon because ResultImage cannot read it back from an icon.
  pcResult->tabBar()->setTabData(index, image);
  pcResult->setTabIcon(index, ResultIcon(image));
}

int TfrmSQLEditor::ResultImage(int index) const {
  const QVariant data = pcResult->tabBar()->tabData(index);
  // A tab that has not been given an image reports -1, the same as one whose image was cleared.
  return data.isValid() ? data.toInt() : -1;
}

void TfrmSQLEditor::SyncEditorWithResult() {
  // Keeps the method from entering itself if the editor or tab changes made below lead back here.
  if (FSyncing) return;
  FSyncing = true;
  if (FEditFrame->GetErrorLine() > 0) FEditFrame->ClearErrorMark();
  TfrmSQLResult* result = GetActiveResult();
  // After an edit the statement positions may point at other text, so the old error mark is
  // cleared and nothing new is marked or selected. A lone statement that succeeded is not selected
  // either.
  if (result && result->GetStatement() && !FModifiedSinceExecution) {
    TMetaStatement* statement = result->GetStatement();
    if (result->IsFailed())
      ShowStatementErrorAt(statement, result->GetErrorText());
    else if (FParser && FParser->GetCount() > 1)
      SelectStatement(statement);
  }
  FEditFrame->GetEditor()->Invalidate();
  FSyncing = false;
}

void TfrmSQLEditor::ShowStatementErrorAt(TMetaStatement* statement, const QString& error) {
  // The edit frame reads the statement's line and the error's token or line.
  FEditFrame->ShowStatementError(statement, error);
  if (FEditFrame->GetErrorLine() <= 0 && statement->GetLine() >= 0)
    FEditFrame->GetEditor()->SetErrorLine(statement->GetLine() + 1);
}

void TfrmSQLEditor::SelectStatement(TMetaStatement* statement) {
  // Parser positions start at 1, so a smaller start means the statement has no place in the text.
  // The start is lowered by one to become an editor index.
  if (!statement || statement->GetStartPos() < 1) return;
  FEditFrame->GetEditor()->SetSelection(statement->GetStartPos() - 1, statement->GetEndPos());
}

void TfrmSQLEditor::CloseResults() {
  TDBAFormManager* manager = GetFormManager();
  if (manager) manager->ShowProgressForm(L("langClosingResults", "Closing results..."));
  {
    // Keeps the change handler from syncing the editor with tabs that are about to be deleted.
    TChangeEventOff off(pcResult);
    for (int i = pcResult->count() - 1; i >= 0; --i) delete pcResult->widget(i);
  }
  Pages->setTabVisible(1, false);
  Pages->setCurrentWidget(tsEdit);
  pcResult->hide();
  if (manager) manager->HideProgressForm();
}

bool TfrmSQLEditor::IsExecuting() const {
  for (int i = 0; i < pcResult->count(); ++i)
    if (auto* frame = qobject_cast<TfrmSQLResult*>(pcResult->widget(i)); frame && frame->IsExecuting())
      return true;
  return false;
}

TfrmSQLResult* TfrmSQLEditor::GetActiveResult() const {
  return qobject_cast<TfrmSQLResult*>(pcResult->currentWidget());
}

int TfrmSQLEditor::ResultCount() const {
  return pcResult->count();
}

TfrmSQLResult* TfrmSQLEditor::Results(int index) const {
  return qobject_cast<TfrmSQLResult*>(pcResult->widget(index));
}

void TfrmSQLEditor::Commit() {
  // Acts on the connection of the result in front. With no result or no connection only the
  // transaction flag is refreshed.
  if (TfrmSQLResult* result = GetActiveResult(); result && result->GetConnection())
    result->GetConnection()->GetEngineConnection()->CommitTransaction();
  UpdateTransactionState();
}

void TfrmSQLEditor::Rollback() {
  if (TfrmSQLResult* result = GetActiveResult(); result && result->GetConnection())
    result->GetConnection()->GetEngineConnection()->RollbackTransaction();
  UpdateTransactionState();
}

bool TfrmSQLEditor::UpdateTransactionState() {
  TfrmSQLResult* result = GetActiveResult();
  // Starts from false, so a missing result, a missing connection or a closed one all count as no
  // transaction. InTransaction returns this stored value without asking the connection again.
  FInTransaction = false;
  if (result && result->GetConnection()) {
    TEngConnection* engine = result->GetConnection()->GetEngineConnection();
    FInTransaction = engine->GetConnected() && engine->InTransaction();
  }
  return FInTransaction;
}

void TfrmSQLEditor::SetEditorText(const QString& text) {
  FEditFrame->SetEditorText(text);
}

QString TfrmSQLEditor::GetText() const {
  return FEditFrame->GetEditorText();
}

void TfrmSQLEditor::SetModified(bool value) {
  // Sets the edit frame's own modified state; FModifiedSinceExecution is a separate flag and is
  // not touched here.
  FEditFrame->SetModified(value);
}

void TfrmSQLEditor::SetResultHeight(int height) {
  if (height <= 0 || height == pcResult->height()) return;
  const int total = spResult->height();
  // In a splitter 600 high, a height of 200 asks for 400 and 200. A height above the total leaves
  // 0 for the editor's share rather than a negative size.
  spResult->setSizes({std::max(0, total - height), height});
}

int TfrmSQLEditor::GetResultHeight() const {
  // isHidden tells whether the area itself was hidden, so its height is still reported while the
  // surrounding window is not on screen.
  return pcResult->isHidden() ? 0 : pcResult->height();
}

void TfrmSQLEditor::FormatSQL() {
  FEditFrame->FormatText(false);
}

void TfrmSQLEditor::SetInitialDirectory(const QString& path) {
  FEditFrame->SetInitialDir(path.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                : path);
}

void TfrmSQLEditor::ClearErrorLine() {
  FEditFrame->ClearErrorMark();
}

void TfrmSQLEditor::SetFocus() {
  FEditFrame->FocusEditor();
}

void RegisterSQLEditorFrames() {
  // ProvideResultFrame looks result frames up by class name in this registry, so a name registered
  // here has to match the one the properties factory returns.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmSQLResult"), [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmSQLResult>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmData"), [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmData>(owner); });
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(QStringLiteral("TfrmSQLEditor"), [](QWidget* owner) -> QWidget* {
    // Stands in when there is no form manager. Being static, it outlives the frames' creation and
    // is shared by the editors made this way.
    static TSearchInfo ownSearchInfo;
    TCommonFormManager* manager = ::GetFormManager();
    return CreateFrame<TfrmSQLEditor>(owner, manager ? manager->GetSearchInfo() : &ownSearchInfo,
                                      TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(), GetCurrentLocalizer(),
                                      true);
  });
}

void UnregisterSQLEditorFrames() {
  // The names must match those registered above, or the makers stay in the registry.
  UnregisterWindow(QStringLiteral("TfrmSQLResult"));
  UnregisterWindow(QStringLiteral("TfrmData"));
  UnregisterWindow(QStringLiteral("TfrmSQLEditor"));
}
