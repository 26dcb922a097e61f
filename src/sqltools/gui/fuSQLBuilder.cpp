/*
 * Keeps a visual SELECT designer and a text editor in step, and runs the SQL of either on a third
 * page. PageChanged carries text between the builder frame and the edit frame on a tab switch;
 * FCurrentPage remembers the page being left, and FPageChanging mutes that handler while code
 * moves the tabs itself. A run passes through ExecuteQuery, which turns away a second run, checks
 * parameters, binds the result frame to a connection and then executes. Diagrams are stored and
 * restored under a key built from the database alias, so storing has to happen before the database
 * changes. The modal dialog wraps the same builder frame around a single statement.
 */
#include "fuSQLBuilder.h"

#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "fruSQLBuilder.h"
#include "fruSQLResult.h"
#include "uDataFields.h"
#include "uFormStorer.h"
#include "uLocalizer.h"
#include "uRegistryStorage.h"
#include "uSQLEditorProfile.h"
#include "uSQLParamNames.h"
#include "uSearchInfo.h"
#include "uVisualQueryBuilder.h"
#include "vgDialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The key is read as Latin-1 and the text as UTF-8, so the literals passed as text may hold any
// character while the keys should stay plain.
QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// The cast gives null when no form manager is set or when it is of another kind, so callers test
// the result before using it.
TDBAFormManager* DBAFormManager() {
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

// The fallback is static because the edit frame is handed its address: it has to stay valid for as
// long as any window may use it.
TSearchInfo* SharedSearchInfo() {
  static TSearchInfo ownSearchInfo;
  TCommonFormManager* manager = GetFormManager();
  return manager ? manager->GetSearchInfo() : &ownSearchInfo;
}

// Empty without a database. Callers test for an empty terminator before comparing, because every
// string ends with the empty one.
QString Terminator(TMetaDatabase* database) {
  QString terminator;
  if (database) database->GetStatementTerminator(terminator);
  return terminator;
}

}  // namespace

// Builds the pages first and connects the signals last. Adding tabs and selecting the diagram
// already change the current tab, and PageChanged works with both frames, so it must not run
// before they exist. The result frame is not made here; EnsureResultFrame creates it at the first
// run.
TfmSQLBuilder::TfmSQLBuilder(QWidget* owner) : TfmCustomSQLEditor(owner), FParams(std::make_unique<TParams>()) {
  setObjectName(QStringLiteral("fmSQLBuilder"));
  setWindowTitle(L("langQueryBuilder", "Visual Query Builder"));
  aConfigure->setText(L("langConfigureQueryBuilder", "Configure Query Builder"));
  auto makeAction = [this](const char* name, const QString& caption) { return AddWindowAction(name, caption); };
  aClearQuery = makeAction("aClearQuery", L("langClearQuery", "Clear query"));
  aLoadDiagram = makeAction("aLoadDiagram", L("langLoadDiagram", "Load diagram"));
  aSaveDiagram = makeAction("aSaveDiagram", L("langSaveDiagram", "Save diagram"));
  aAddTables = makeAction("aAddTables", L("langAddTables", "Add Table(s)..."));
  aExecuteCurrentQuery = makeAction("aExecuteCurrentQuery", L("langExecuteCurrentQuery", "Execute current query"));
  aCreateViewFromSQL = makeAction("aCreateViewFromSQL", L("langCreateViewFromSQL", "Create view from SQL"));
  for (QAction* action : {aClearQuery, aAddTables, aLoadDiagram, aSaveDiagram, aExecuteCurrentQuery})
    AddNavigationItem(nbgFile, action);

  auto* layout = new QVBoxLayout(GetClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  pcSQLBuilder = new QTabWidget(GetClientArea());
  pcSQLBuilder->setObjectName(QStringLiteral("pcSQLBuilder"));
  layout->addWidget(pcSQLBuilder);
  tsDiagram = new QWidget;
  tsDiagram->setObjectName(QStringLiteral("tsDiagram"));
  tsEditor = new QWidget;
  tsEditor->setObjectName(QStringLiteral("tsEditor"));
  tsResult = new QWidget;
  tsResult->setObjectName(QStringLiteral("tsResult"));
  pcSQLBuilder->addTab(tsDiagram, L("langDiagram", "Diagram"));
  pcSQLBuilder->addTab(tsEditor, L("langEditor", "Editor"));
  pcSQLBuilder->addTab(tsResult, L("langResult", "Result"));
  // Index 2 is the result page, because the tabs are added as diagram 0, editor 1, result 2. Other
  // methods use the same literal, so the order of the addTab calls must stay.
  pcSQLBuilder->setTabVisible(2, false);
  for (QWidget* page : {tsDiagram, tsEditor, tsResult}) {
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
  }

  FEditFrame = CreateFrame<TfrmEdit>(tsEditor, GetCurrentLocalizer(),
                                     TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(), SharedSearchInfo());
  FEditFrame->SetFormattingAllowed(true);
  tsEditor->layout()->addWidget(FEditFrame);
  AttachEditFrame(FEditFrame);
  PrepareEditorTab(tsEditor);

  FBuilderFrame = CreateFrame<TfrmSQLBuilder>(tsDiagram);
  tsDiagram->layout()->addWidget(FBuilderFrame);
  // A text the parser rejects is reported twice: through this handler, which moves the user to the
  // spot, and through the exception that SetBuilderSQL turns into false.
  FBuilderFrame->SetOnParserError([this](const QString& message, int position) { ShowParserError(message, position); });
  // Has to follow the creation of the builder frame, which receives the options.
  ApplyOptions();
  pcSQLBuilder->setCurrentWidget(tsDiagram);

  connect(pcSQLBuilder, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
  // Both sides are emptied by hand. Clearing does not switch pages, so PageChanged would not carry
  // the empty text across.
  connect(aClearQuery, &QAction::triggered, this, [this] {
    SetBuilderSQL(QString());
    FEditFrame->Clear();
  });
  connect(aLoadDiagram, &QAction::triggered, this, [this] {
    if (FBuilderFrame->LoadDiagram() && pcSQLBuilder->currentWidget() == tsEditor)
      FEditFrame->SetEditorText(FBuilderFrame->GetSQL());
  });
  connect(aSaveDiagram, &QAction::triggered, this, [this] { FBuilderFrame->SaveDiagram(); });
  connect(aAddTables, &QAction::triggered, this, [this] { FBuilderFrame->AddTablesDialog(); });
  // Runs what the builder gives as its current query, not the whole statement, and leaves the
  // editor text as it is.
  connect(aExecuteCurrentQuery, &QAction::triggered, this, [this] { ExecuteQuery(FBuilderFrame->CurrentQuerySQL()); });
  connect(aCreateViewFromSQL, &QAction::triggered, this, [this] {
    QString sql;
    GetSQLText(sql);
    if (TDBAFormManager* manager = DBAFormManager(); manager && GetDatabase())
      manager->ExecuteCreateViewFromSQL(sql, GetDatabase());
  });
}

// The result frame goes first because it is bound to FResultConnection; only then may the
// connection be given back. This runs before the base destructor, while GetDatabase() can still
// lead to the connection manager.
TfmSQLBuilder::~TfmSQLBuilder() {
  delete FResultFrame;
  FResultFrame = nullptr;
  ReleaseResultConnection();
  FEditFrame->SetDatabase(nullptr);
}

// The main connection is shared, so it is only forgotten here, while an added one is handed back
// to its manager. The manager is reached through the current database, so call this before the
// window moves to another one.
void TfmSQLBuilder::ReleaseResultConnection() {
  if (!FResultConnection) return;
  THost* host = GetDatabase() ? GetDatabase()->GetHost() : nullptr;
  TConnectionManager* manager = host ? host->GetConnectionManager() : nullptr;
  if (manager && FResultConnection != manager->GetMainConnection()) manager->ReleaseConnection(FResultConnection);
  FResultConnection = nullptr;
}

// A null database is accepted: the old one is stored and detached, and the restore at the end then
// does nothing. Passing the database already set changes nothing.
void TfmSQLBuilder::SetDatabaseObject(TMetaDatabase* database) {
  if (database == GetDatabase()) return;
  if (GetDatabase()) {
    // Must come before the base call below, since DiagramKey reads the current database. Stored
    // later, the old diagram would land under the new database's key.
    StoreDiagramOfWindow();
    FBuilderFrame->Clear();
    // Same order as in the destructor: first the frame that uses the connection, then the
    // connection.
    delete FResultFrame;
    FResultFrame = nullptr;
    ReleaseResultConnection();
    pcSQLBuilder->setTabVisible(2, false);
  }
  TfmCustomSQLEditor::SetDatabaseObject(database);
  FEditFrame->SetDatabase(database);
  FBuilderFrame->SetDatabase(database);
  RestoreDiagramOfWindow();
}

void TfmSQLBuilder::Configure() {
  TCommonFormManager* manager = GetFormManager();
  if (manager && manager->ExecuteOptionsDialog(3050)) ApplyOptions();
}

// Without a DBA form manager there are no settings to read, and the builder keeps those it has.
void TfmSQLBuilder::ApplyOptions() {
  TDBAFormManager* manager = DBAFormManager();
  if (!manager) return;
  FBuilderFrame->SetAutoLink(QueryBuilderAutoLink(manager->GetSQLBuilderOptions()));
  FBuilderFrame->SetVisualOptions(QueryBuilderVisualOptions(manager->GetSQLBuilderOptions()));
}

void TfmSQLBuilder::SetEditorFeatures(bool snippetsEnabled, bool codeFoldingAllowed) {
  FEditFrame->SetSnippetsEnabled(snippetsEnabled);
  FEditFrame->SetCodeFoldingAllowed(codeFoldingAllowed);
}

void TfmSQLBuilder::FocusEditor() {
  if (pcSQLBuilder->currentWidget() == tsDiagram)
    FBuilderFrame->GetBuilder()->setFocus();
  else
    FEditFrame->FocusEditor();
}

// The result page counts as the editor here: any page but the diagram reads the editor text, which
// holds the SQL last copied or typed. SetSQLText makes the same choice for writing.
void TfmSQLBuilder::GetSQLText(QString& text) {
  text = pcSQLBuilder->currentWidget() == tsDiagram ? FBuilderFrame->GetSQL() : FEditFrame->GetEditorText();
}

void TfmSQLBuilder::SetSQLText(const QString& text) {
  if (pcSQLBuilder->currentWidget() == tsDiagram)
    SetBuilderSQL(text);
  else
    FEditFrame->SetEditorText(text);
}

// With ";" as terminator, "SELECT 1; " is trimmed to "SELECT 1;" and cut to "SELECT 1". One
// terminator is removed, not a series of them. When the builder throws, it is emptied so that no
// partly read diagram remains, and the caller learns of it by the false result.
bool TfmSQLBuilder::SetBuilderSQL(const QString& text) {
  QString sql = text.trimmed();
  const QString terminator = Terminator(GetDatabase());
  if (!terminator.isEmpty() && sql.endsWith(terminator)) sql.chop(terminator.size());
  try {
    FBuilderFrame->SetSQL(sql);
    return true;
  } catch (const Exception&) {
    FBuilderFrame->SetSQL(QString());
    return false;
  }
}

// Clearing the modified flag matters: PageChanged parses the editor only when it is modified, so a
// text that merely came from the diagram does not rebuild that diagram on the way back.
void TfmSQLBuilder::CopyBuilderToEditor() {
  FEditFrame->SetEditorText(FBuilderFrame->GetSQL());
  FEditFrame->SetModified(false);
}

// Qt signals after the switch, so the page being left is known only from FCurrentPage. The texts
// are brought in step here, and FCurrentPage moves on only when the switch stands.
void TfmSQLBuilder::PageChanged(int index) {
  if (FPageChanging) return;
  QWidget* leaving = pcSQLBuilder->widget(FCurrentPage);
  QWidget* entering = pcSQLBuilder->widget(index);
  bool parsed = true;
  if (leaving == tsDiagram) CopyBuilderToEditor();
  // An unmodified text equals what the builder gave, so it is not parsed again.
  if (leaving == tsEditor && FEditFrame->IsModified()) parsed = SetBuilderSQL(FEditFrame->GetEditorText());
  if (!parsed && entering == tsDiagram) {
    // The diagram stays closed until the text reads; the editor keeps its changes.
    FPageChanging = true;
    pcSQLBuilder->setCurrentIndex(FCurrentPage);
    FPageChanging = false;
    // Keeps the flag set so that the next attempt to open the diagram parses the corrected text.
    FEditFrame->SetModified(true);
    return;
  }
  if (!parsed) FEditFrame->SetModified(true);
  FCurrentPage = index;
  // What the commands may do depends on the page: a command given right after the switch must
  // not meet the state of the page left (the periodic update may have last run there, or while
  // a run was still going).
  UpdateActions();
}

// The tab move is muted because it can happen in the middle of PageChanged: going from editor (1)
// to diagram (0), FCurrentPage is still 1, and an unmuted move back would parse the same bad text
// again. FShowParserErrors silences only the message box, not the move to the editor.
void TfmSQLBuilder::ShowParserError(const QString& message, int position) {
  FPageChanging = true;
  pcSQLBuilder->setCurrentWidget(tsEditor);
  FCurrentPage = pcSQLBuilder->currentIndex();
  FPageChanging = false;
  // Positions from the parser count from 1 and the editor's from 0: position 1 puts the caret at
  // 0. Zero or less means no known place, and the caret stays.
  if (position > 0) FEditFrame->SetSelStart(position - 1);
  FEditFrame->FocusEditor();
  if (FShowParserErrors) ShowErrorMessage(message);
}

// From the diagram page the builder's SQL is first put into the editor, so both pages show what
// was run. The modified flag is saved and put back around that copy, because it tells whether the
// user changed the text, not whether code did.
void TfmSQLBuilder::Execute() {
  if (pcSQLBuilder->currentWidget() == tsDiagram) {
    const bool modified = FEditFrame->IsModified();
    FEditFrame->SetEditorText(FBuilderFrame->GetSQL());
    FEditFrame->SetModified(modified);
  }
  ExecuteQuery(FEditFrame->GetEditorText());
}

// The checks run from cheap to costly: blank text, a run in progress, then the parameters. Nothing
// visible changes and no connection is taken until all have passed.
void TfmSQLBuilder::ExecuteQuery(const QString& text) {
  if (text.trimmed().isEmpty()) return;
  // The commands' enabled state follows the window only at its next update: a command given
  // while a run still reads (its events are served meanwhile) must not rebind or release the
  // connection that run is using.
  if (IsExecuting()) {
    ShowInformation(L("langAlreadyExecuted", "The query execution is already in progress."));
    return;
  }
  TParams asked;
  TDBAFormManager* manager = DBAFormManager();
  // A false answer ends the run here. FParams belongs to the window and is handed in, so it can
  // carry parameter values from one run to the next.
  if (manager && !manager->CheckParams(text, &asked, FParams.get())) return;
  pcSQLBuilder->setTabVisible(2, true);
  EnsureResultFrame();
  // Logged before the run, so a statement that fails is in the log too.
  LogText(QStringLiteral("\r\n/*------ %1 --------*/\r\n\r\n%2\r\n")
              .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), text));
  // A set of its own is built with just the names found in this text, while FParams may also hold
  // parameters of other queries. A name that FParams does not know is still created, without type
  // or value.
  TParams values;
  // The names are read as the parameter dialog read them.
  const TBackslashEscapes escapes =
      BackslashEscapesOf(manager ? manager->GetDBAClassManager() : ::GetClassManager());
  for (const QString& name : ParseSQLParamNames(text, escapes)) {
    TParam* param = values.CreateParam(name, ptInput);
    if (TParam* known = FParams->FindParam(name)) {
      param->SetDataType(known->DataType());
      param->SetValue(known->Value());
    }
  }
  THost* host = GetDatabase() ? GetDatabase()->GetHost() : nullptr;
  // All three must hold: a host exists, it supports secondary connections, and it allows execution
  // in one now.
  const bool threaded = host && host->SupportsSecondaryConnections() && host->CanExecuteInSecondaryConnection();
  // The switch is muted so that it neither parses the editor nor copies the diagram in the middle
  // of a run; FCurrentPage is then set by hand, as PageChanged would have done.
  FPageChanging = true;
  pcSQLBuilder->setCurrentWidget(tsResult);
  FCurrentPage = pcSQLBuilder->currentIndex();
  FPageChanging = false;
  try {
    FResultFrame->Execute(text, true, &values, emOpenOrExecute, threaded);
  } catch (const Exception& e) {
    ShowErrorMessage(e.Message());
  }
  // The run has ended: the commands follow at once, not at the next timer tick.
  UpdateActions();
}

// Needs a database. The frame is made once and bound again for each run, while the connection
// under it may be replaced.
void TfmSQLBuilder::EnsureResultFrame() {
  VG_ASSERT(GetDatabase() != nullptr, "Assertion failure (fuSQLBuilder)");
  THost* host = GetDatabase()->GetHost();
  TConnectionManager* manager = host->GetConnectionManager();
  // Picks the main connection when sharing is wanted, otherwise adds one. Either way the
  // connection is open and in auto-commit mode when it is returned.
  auto freshConnection = [&]() {
    TDBAFormManager* formManager = DBAFormManager();
    const bool shared = formManager ? formManager->UseSharedConnection(host) : !host->UsesSecondaryConnection();
    TLogicalConnection* connection = shared ? manager->GetMainConnection() : manager->AddConnection();
    if (!connection->IsConnected()) connection->Connect();
    connection->SetAutoCommit(true);
    return connection;
  };
  if (FResultFrame) {
    // An added connection is given back and replaced before each further run. The main connection
    // is simply kept.
    if (FResultConnection != manager->GetMainConnection()) {
      ReleaseResultConnection();
      FResultConnection = freshConnection();
    }
    FResultFrame->Bind(GetDatabase(), FResultConnection, manager->GetFactory(), GetDatasetMetadata());
    return;
  }
  FResultConnection = freshConnection();
  FResultFrame = CreateFrame<TfrmSQLResult>(tsResult);
  tsResult->layout()->addWidget(FResultFrame);
  FResultFrame->Bind(GetDatabase(), FResultConnection, manager->GetFactory(), GetDatasetMetadata());
}

// The file is read into the editor whichever page is in view; on the diagram page it is then
// parsed as well. The modified flag makes a later switch from editor to diagram parse the loaded
// text.
void TfmSQLBuilder::LoadFromFile() {
  FEditFrame->GetTextEdit()->LoadFromFileWithDialog();
  if (pcSQLBuilder->currentWidget() == tsDiagram) SetBuilderSQL(FEditFrame->GetEditorText());
  FEditFrame->SetModified(true);
}

void TfmSQLBuilder::SaveToFile() {
  // While the diagram is in view the editor may hold an older text, so it is refreshed before
  // being saved.
  if (pcSQLBuilder->currentWidget() == tsDiagram) CopyBuilderToEditor();
  FEditFrame->GetTextEdit()->SaveToFileWithDialog();
}

bool TfmSQLBuilder::IsEmpty() {
  return pcSQLBuilder->currentWidget() == tsDiagram ? FBuilderFrame->HasNoTables() : FEditFrame->IsEmpty();
}

bool TfmSQLBuilder::CanLoad() {
  return pcSQLBuilder->currentWidget() == tsEditor;
}

bool TfmSQLBuilder::FilesGroupVisible() {
  return TfmCustomSQLEditor::FilesGroupVisible() || pcSQLBuilder->currentWidget() == tsDiagram;
}

// Null on the result page, so callers have to test for it.
TfrmEdit* TfmSQLBuilder::GetEditFrame() {
  return pcSQLBuilder->currentWidget() == tsResult ? nullptr : FEditFrame;
}

TfrmSQLResult* TfmSQLBuilder::GetActiveResult() {
  return pcSQLBuilder->currentWidget() == tsResult ? FResultFrame : nullptr;
}

bool TfmSQLBuilder::IsExecuting() {
  return FResultFrame && FResultFrame->IsExecuting();
}

void TfmSQLBuilder::OpenStoredQuery(const QString& name) {
  QString sql;
  // An unknown name leaves both the text and the current query name untouched.
  if (!FindStoredQuery(name, sql)) return;
  SetSQLText(sql);
  FQueryName = name;
}

void TfmSQLBuilder::UpdateActions() {
  TfmCustomSQLEditor::UpdateActions();
  QWidget* page = pcSQLBuilder->currentWidget();
  // False on the result page whatever the other pages hold, which turns off clearing, creating a
  // view and executing there.
  const bool clearPossible = (page == tsDiagram && !FBuilderFrame->HasNoTables()) || (page == tsEditor && !IsEmpty());
  aClearQuery->setEnabled(clearPossible);
  aCreateViewFromSQL->setEnabled(clearPossible && GetDatabase() && GetDatabase()->CanCreateViewFromSQL());
  aExecute->setEnabled(clearPossible && !IsExecuting());
  aExecuteCurrentQuery->setEnabled(page == tsDiagram && !FBuilderFrame->CurrentQueryHasNoTables());
  aAddTables->setEnabled(page == tsDiagram);
  aLoadDiagram->setEnabled(page == tsDiagram);
  aSaveDiagram->setEnabled(aLoadDiagram->isEnabled() && !FBuilderFrame->HasNoTables());
}

// With children key "K" and an alias "Sales" that needs no escaping, the result is
// "K\Sales\Tools\SQLBuilder". Storing and restoring both use this method, so a change here cuts
// off the diagrams already stored.
QString TfmSQLBuilder::DiagramKey() const {
  TMetaDatabase* database = GetDatabase();
  return GetFormManagerOptions().ChildrenWindowsKey + u'\\' + EscapeStorageKeyName(database ? database->GetAlias() : QString()) +
         QStringLiteral("\\Tools\\SQLBuilder");
}

void TfmSQLBuilder::RestoreDiagramOfWindow() {
  if (!GetDatabase()) return;
  // A stored diagram that no longer reads should not greet the user with a message box, so parser
  // messages are off for this one call.
  FShowParserErrors = false;
  FBuilderFrame->RestoreDiagram(DiagramKey());
  FShowParserErrors = true;
  FEditFrame->SetEditorText(FBuilderFrame->GetSQL());
  FEditFrame->SetModified(false);
}

void TfmSQLBuilder::StoreDiagramOfWindow() {
  // On the editor page the text may be newer than the diagram, so it is parsed first, without
  // messages.
  if (pcSQLBuilder->currentWidget() == tsEditor) {
    FShowParserErrors = false;
    SetBuilderSQL(FEditFrame->GetEditorText());
    FShowParserErrors = true;
  }
  if (GetDatabase()) FBuilderFrame->StoreDiagram(DiagramKey());
}

void TfmSQLBuilder::closeEvent(QCloseEvent* event) {
  // The base decides first. A refused close must not store anything or turn off the parser
  // messages of a window that stays open.
  TfmCustomSQLEditor::closeEvent(event);
  if (!event->isAccepted()) return;
  StoreDiagramOfWindow();
  FShowParserErrors = false;
}

// ---------------------------------------------------------------------------------------------------

TfmModalSQLBuilder::TfmModalSQLBuilder(QWidget* owner, TDBAQueryBuilder* settings, const QString& sql,
                                       TMetaDatabase* database)
    : TfmOKDialog(owner), FSQL(sql), FDatabase(database) {
  // The SQL is only remembered during construction; showEvent hands it to the builder once the
  // dialog has its size on screen.
  setWindowTitle(L("langQueryBuilder", "Visual Query Builder"));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(GetClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FBuilderFrame = CreateFrame<TfrmSQLBuilder>(GetClientArea());
  layout->addWidget(FBuilderFrame);
  FBuilderFrame->SetDatabase(database);
  // There is no editor page to jump to, so the position is ignored and only the message is shown.
  FBuilderFrame->SetOnParserError([](const QString& message, int) { ShowErrorMessage(message); });
  if (settings) {
    FBuilderFrame->SetAutoLink(QueryBuilderAutoLink(settings));
    FBuilderFrame->SetVisualOptions(QueryBuilderVisualOptions(settings));
  }
  resize(760, 520);
}

TfmModalSQLBuilder::~TfmModalSQLBuilder() = default;

void TfmModalSQLBuilder::FormCreate(QObject* sender) {
  TfmOKDialog::FormCreate(sender);
  // Sizeable, with the design size the smallest it gets.
  SetSizeable(true);
}

void TfmModalSQLBuilder::showEvent(QShowEvent* event) {
  TfmOKDialog::showEvent(event);
  // A second show must not load FSQL again, or it would replace what the user has built since.
  if (FShown) return;
  FShown = true;
  // One pixel more makes the frame lay its diagram out for the size the dialog has on the screen.
  resize(width(), height() + 1);
  try {
    QString sql = FSQL.trimmed();
    const QString terminator = Terminator(FDatabase);
    // The terminator cut here is added back by GetResultSQL, which looks at the untouched FSQL.
    if (!terminator.isEmpty() && sql.endsWith(terminator)) sql.chop(terminator.size());
    FBuilderFrame->SetSQL(sql);
  } catch (const Exception&) {
    // The parser-error handler has told the user; the diagram starts empty.
  }
}

// With terminator ";" and the incoming text "SELECT 1;", a built "SELECT a FROM t" comes back as
// "SELECT a FROM t;". Had the incoming text no terminator, the result has none either.
void TfmModalSQLBuilder::GetResultSQL(QString& sql) const {
  sql = FBuilderFrame->GetSQL().trimmed();
  const QString terminator = Terminator(FDatabase);
  if (terminator.isEmpty() || !FSQL.trimmed().endsWith(terminator)) return;
  // After a line comment (kept with the conditions) the terminator goes on a line of its own, or
  // the comment would swallow it.
  if (sql.mid(sql.lastIndexOf(QLatin1Char('\n')) + 1).contains(QStringLiteral("--")))
    sql += QLatin1Char('\n');
  sql += terminator;
}

// The window is registered by its meta object, the dialog by a function that runs it. In that
// function sql is both input and output: it is written only after OK, and on cancel the caller's
// text stays as it was.
void RegisterSQLBuilderWindows() {
  RegisterWindowClass(&TfmSQLBuilder::staticMetaObject);
  RegisterWindowMaker<TDBAFormManager::TQueryBuilderMaker>(
      QStringLiteral("TfmModalSQLBuilder"), [](QString& sql, TMetaDatabase* database) {
        TDBAFormManager* manager = DBAFormManager();
        TfmModalSQLBuilder dialog(nullptr, manager ? manager->GetSQLBuilderOptions() : nullptr, sql, database);
        if (!dialog.Execute()) return false;
        dialog.GetResultSQL(sql);
        return true;
      });
}

// These names must match the ones used on registration: the class name in the meta object and the
// string given to the maker.
void UnregisterSQLBuilderWindows() {
  UnregisterWindow(QStringLiteral("TfmSQLBuilder"));
  UnregisterWindow(QStringLiteral("TfmModalSQLBuilder"));
}
