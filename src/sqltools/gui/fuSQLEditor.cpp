/*
 * Runs a window of SQL queries, one tab each, and keeps their texts per database between sessions.
 * Each tab page holds one TfrmSQLEditor frame, which Frame() finds again, and the tab text serves
 * as the query's name and as its key in the store. Switching tabs stores the query being left,
 * while SaveQueries rewrites the whole set with tab order and active tab. A change of database
 * ends open transactions, saves under the old database, rebinds the frames and then loads.
 * FChangingTabs mutes the tab handler during such bulk changes, and FRestore decides whether
 * stored queries are read at all.
 */
#include "fuSQLEditor.h"

#include "fuBase.h"
#include "uMultiNotifier.h"

#include "DBAConnectionManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAStatementParser.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "OpenTextFileDialog.h"
#include "PromptService.h"
#include "StringProcs.h"
#include "VGClassManager.h"
#include "fruDBASynEditContainer.h"
#include "fruEdit.h"
#include "fruSQLEditor.h"
#include "fruSQLResult.h"
#include "uEncodingUtils.h"
#include "uLocalizer.h"
#include "uRegistry.h"
#include "uProfileSettings.h"
#include "uSQLEditorProfile.h"
#include "uSearchInfo.h"
#include "uSQLWindowActions.h"
#include "uFormStorer.h"
#include "vgDialogs.h"

#include <QAction>
#include <algorithm>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A stored value that starts with this mark holds the path of a file with the query text; any
// other value is the text itself.
const QString kFilePrefix = QStringLiteral("$$$FILE$$$=");
// Tells ReadStoredQuery how to decode query files. Texts kept directly in the registry do not
// depend on it.
const QString kStoredAsUTF8 = QStringLiteral("QueriesStoredAsUTF8");
// Holds a tab index, not a name, so it is meaningful only together with the stored order.
const QString kActiveQuery = QStringLiteral("ActiveQuery");
// The query names in tab order: the store lists its values sorted, which would lose the order the
// user gave the tabs and make "ActiveQuery" point at another query.
const QString kQueryOrder = QStringLiteral("QueryOrder");
// A longer query (in UTF-8 bytes) is kept in a file of its own.
constexpr int kMaxStoredQueryBytes = 2048;

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// Null when the manager is missing or of another kind; the users of the result check for that.
TDBAFormManager* DBAFormManager() {
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

// The database's name as a key: every backslash spelled out, at most 254 characters.
QString DatabaseKeyName(TMetaDatabase* database) {
  // A raw backslash would open another level of the key: "srv\db" becomes "srv$BACKSLASH$db". The
  // cut to 254 characters comes after the replacement, so it limits the final length.
  QString name = database->GetFullName(0, false);
  name.replace(QLatin1Char('\\'), QStringLiteral("$BACKSLASH$"));
  return name.left(254);
}

// The database's name as a folder name: dots and blanks as "_", characters no file name may hold
// left out.
QString DatabaseFolderName(TMetaDatabase* database) {
  // For example "my db.main*" becomes "my_db_main": the blank and the dot are replaced, the
  // asterisk is dropped.
  QString name;
  for (const QChar c : database->GetFullName(0, false)) {
    if (c == QLatin1Char('.') || c == QLatin1Char(' '))
      name += QLatin1Char('_');
    else if (!QStringLiteral("/\\:*?\"<>|").contains(c))
      name += c;
  }
  return name;
}

// The run commands share the same three keys and differ by modifier: Alt runs the selection, Shift
// runs as script, Ctrl runs at the cursor.
QList<QKeySequence> FunctionKeys(Qt::KeyboardModifiers modifiers) {
  return {QKeySequence(modifiers | Qt::Key_F9), QKeySequence(modifiers | Qt::Key_F8),
          QKeySequence(modifiers | Qt::Key_F5)};
}

// The line comment of the database's dialect.
QString Commented(const QString& text) {
  return QStringLiteral("-- ") + text;
}

}  // namespace

// BuildActions comes first because the tab menu below is filled with its actions, and ApplyOptions
// needs pcQueries to exist. No tab is made here; LoadQueries creates them when SetDatabaseObject
// runs.
TfmSQLEditor::TfmSQLEditor(QWidget* owner) : TfmCustomSQLEditor(owner) {
  setObjectName(QStringLiteral("fmSQLEditor"));
  setProperty("HelpContext", 20680);
  BuildActions();
  pcQueries = new QTabWidget(GetClientArea());
  pcQueries->setObjectName(QStringLiteral("pcQueries"));
  pcQueries->setMovable(true);
  pcQueries->setDocumentMode(true);
  // With this policy the tab bar opens no menu itself but emits the signal that shows pmTabs
  // below.
  pcQueries->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
  ApplyOptions();
  auto* layout = new QVBoxLayout(GetClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcQueries);

  pmTabs = new QMenu(this);
  pmTabs->addActions({aNewQuery, aDeleteQuery, aRenameQuery});
  pmTabs->addSeparator();
  pmTabs->addAction(aSaveToProfile);
  pmTabs->addSeparator();
  pmTabs->addAction(aQueryBuilder);
  connect(pcQueries->tabBar(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmTabs->popup(pcQueries->tabBar()->mapToGlobal(at)); });
  connect(pcQueries, &QTabWidget::currentChanged, this, [this](int index) { ActiveTabChanging(index); });

  tmrUpdateRegions = new QTimer(this);
  tmrUpdateRegions->setObjectName(QStringLiteral("tmrUpdateRegions"));
  // Each start() begins the countdown again, so the folding is rescanned three seconds after the
  // last change, once, and not at regular intervals.
  tmrUpdateRegions->setInterval(3000);
  tmrUpdateRegions->setSingleShot(true);
  connect(tmrUpdateRegions, &QTimer::timeout, this, [this] { UpdateRegions(); });
}

// Pages are deleted from the last to the first with the tab handler muted, since it would
// otherwise store queries and attach edit frames in a window that is being taken down.
TfmSQLEditor::~TfmSQLEditor() {
  tmrUpdateRegions->stop();
  // The frames use the database's connections: they go while the database is still there.
  FChangingTabs = true;
  while (pcQueries->count() > 0) delete pcQueries->widget(pcQueries->count() - 1);
}

void TfmSQLEditor::BuildActions() {
  aNewQuery = MakeWindowAction(this, "aNewQuery", L("langCreateNewQuery", "Create new query"), {QKeySequence(Qt::CTRL | Qt::Key_N)});
  aDeleteQuery = MakeWindowAction(this, "aDeleteQuery", L("langDeleteCurrentQuery", "Delete current query"),
                            {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D)});
  aDeleteAll = MakeWindowAction(this, "aDeleteAll", L("langDeleteAllQueries", "Delete all queries"));
  aSaveAll = MakeWindowAction(this, "aSaveAll", L("langSaveAllQueries", "Save all queries"));
  aGetXMLDump = MakeWindowAction(this, "aGetXMLDump", L("langGetXMLDump", "Get XML dump"));
  aGetXMLDump->setVisible(false);
  aGetXMLDump->setEnabled(false);
  aQueryBuilder = MakeWindowAction(this, "aQueryBuilder", L("langRunQueryBuilder", "Run Query Builder"),
                             {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B)});
  aExecSelected = MakeWindowAction(this, "aExecSelected", L("langExecuteSelectedOnly", "Execute selected only"),
                             FunctionKeys(Qt::AltModifier));
  aRenameQuery = MakeWindowAction(this, "aRenameQuery", L("langRenameQueryAction", "Rename query"));
  aCommit = MakeWindowAction(this, "aCommit", L("langCommitTransactionAction", "Commit transaction"),
                       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)});
  aRollback = MakeWindowAction(this, "aRollback", L("langRollbackTransactionAction", "Rollback transaction"),
                         {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)});
  aExecScript = MakeWindowAction(this, "aExecScript", L("langExecuteAsScript", "Execute as script"),
                           FunctionKeys(Qt::ShiftModifier));
  aSQLScript = MakeWindowAction(this, "aSQLScript", L("langRunSQLScriptEditor", "Run SQL Script Editor"));
  aFormat = MakeWindowAction(this, "aFormat", L("langFormatSQL", "Format SQL"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F)});
  aExecuteCurrentStatement = MakeWindowAction(this, "aExecuteCurrentStatement", L("langExecuteAtCursor", "Execute at cursor"),
                                        FunctionKeys(Qt::ControlModifier));
  aExecuteCurrentStatement->setToolTip(L("langExecuteAtCursorHint", "Execute SQL statement at cursor"));

  connect(aNewQuery, &QAction::triggered, this, [this] { NewQuery(); });
  connect(aDeleteQuery, &QAction::triggered, this, [this] { DeleteQuery(true); });
  connect(aDeleteAll, &QAction::triggered, this, [this] { DeleteAllQueries(true); });
  connect(aSaveAll, &QAction::triggered, this, [this] { SaveAllToFile(); });
  connect(aQueryBuilder, &QAction::triggered, this, [this] { OpenQueryBuilder(); });
  connect(aExecSelected, &QAction::triggered, this, [this] { ExecuteSelection(); });
  connect(aRenameQuery, &QAction::triggered, this, [this] { RenameQuery(); });
  connect(aCommit, &QAction::triggered, this, [this] { CommitTransaction(); });
  connect(aRollback, &QAction::triggered, this, [this] { RollbackTransaction(); });
  connect(aExecScript, &QAction::triggered, this, [this] {
    TfrmEdit* edit = GetEditFrame();
    // A long text is offered to the script window first, as Execute does.
    if (edit && edit->GetStatementCount() > 6) {
      ExecuteAction();
      return;
    }
    ExecuteAsScript();
  });
  connect(aSQLScript, &QAction::triggered, this, [this] { OpenInScriptWindow(); });
  connect(aFormat, &QAction::triggered, this, [this] {
    if (TfrmSQLEditor* frame = ActiveFrame()) frame->FormatSQL();
  });
  connect(aExecuteCurrentStatement, &QAction::triggered, this, [this] { ExecuteAtCursor(); });

  // The transaction group comes first, the general one second; the base's general group holds the
  // query management.
  nbgTransact = nbActions->AddGroup(QStringLiteral("nbgTransact"), L("langTransaction", "Transaction"));
  AddNavigationItem(nbgTransact, aCommit);
  AddNavigationItem(nbgTransact, aRollback);
  nbgGeneral->SetCaption(L("langQueryManagement", "Query management"));
  for (QAction* action : {aNewQuery, aDeleteQuery, aDeleteAll, aRenameQuery, aSaveAll})
    AddNavigationItem(nbgGeneral, action);
  TNavBarGroup* executing = nbActions->AddGroup(QStringLiteral("nbgExecuting"), L("langGeneral", "General"));
  for (QAction* action : {aExecute, aExecSelected, aExecuteCurrentStatement, aExecScript, aSQLScript,
                          aQueryBuilder, aFormat})
    AddNavigationItem(executing, action);
  // The order of these two calls matters: the transaction group takes place 0 first, and the
  // executing group then goes in right behind it at 1.
  nbActions->MoveGroup(nbgTransact, 0);
  nbActions->MoveGroup(executing, 1);
}

// ---- the database ----

void TfmSQLEditor::SetDatabaseObject(TMetaDatabase* database) {
  // A null database that replaces null is let through on purpose of the condition, so LoadQueries
  // still runs and gives the window a first tab.
  if (database == GetDatabase() && database) return;
  if (GetDatabase()) {
    // When the user cancels or a commit fails, the window stays on its old database with all its
    // tabs. This has to come before anything is saved or closed.
    if (!FinalizeAllTransactions()) return;
    // Must run before the base call, because the store's key and folder are derived from the
    // current database.
    SaveQueries();
    if (TfrmSQLEditor* frame = ActiveFrame()) frame->CloseResults();
  }
  TfmCustomSQLEditor::SetDatabaseObject(database);
  // Tabs that exist are bound to the new database at once. With FRestore set, LoadQueries replaces
  // them afterwards; without it they stay open with their texts.
  for (int i = 0; i < QueryCount(); ++i) {
    Frame(i)->CloseResults();
    BindTabFrame(Frame(i));
  }
  // The stored window properties (the result height) before the queries.
  if (IFormStorer* storer = GetPlacementStorer()) ApplyStoredSettings(storer);
  LoadQueries();
  // Formatting is offered only with a database and a class manager that supplies a formatter
  // class.
  aFormat->setEnabled(database && GetClassManager() &&
                      bool(GetClassManager()->ClassMethods()->GetSQLFormatterClass()));
  UpdateCaption();
}

// Without a database or host the frame is left as it is. The form manager decides whether the tab
// shares the main connection; without a manager, the host's own setting on secondary connections
// does.
void TfmSQLEditor::BindTabFrame(TfrmSQLEditor* frame) {
  TMetaDatabase* database = GetDatabase();
  if (!database || !database->GetHost()) return;
  THost* host = database->GetHost();
  TDBAFormManager* manager = GetDBAFormManager();
  const bool useMain = manager ? manager->UseSharedConnection(host) : !host->UsesSecondaryConnection();
  frame->BindDatabase(database, host->GetConnectionManager(), useMain, GetDatasetMetadata(),
                      host->GetConnectionManager()->GetFactory());
  frame->SetInitialDirectory(GetProfile() ? GetProfileScriptFolder(database) : QString());
}

// ---- what the form manager hands ----

void TfmSQLEditor::SetEditorFeatures(bool snippetsEnabled, bool codeFoldingAllowed) {
  // The two values are kept in members because tabs made later need them too: CreateQueryTab
  // applies them through ApplyEditorOptions.
  FSnippets = snippetsEnabled;
  FCodeFolding = codeFoldingAllowed;
  for (int i = 0; i < QueryCount(); ++i) ApplyEditorOptions(Frame(i));
}

void TfmSQLEditor::ApplyEditorOptions(TfrmSQLEditor* frame) {
  TfrmEdit* edit = frame->GetEditFrame();
  edit->SetSnippetsEnabled(FSnippets);
  edit->SetCodeFoldingAllowed(FCodeFolding);
  edit->SetObjectLinksEnabled(FObjectLinks);
  edit->SetFindObjectInMenu(FFindObjectInMenu);
}

void TfmSQLEditor::SetText(const QString& text, bool) {
  if (QueryCount() == 0) NewQuery();
  SetSQLText(text);
}

// ---- tabs ----

TfrmSQLEditor* TfmSQLEditor::Frame(int index) const {
  // QTabWidget returns null for an index out of range, so Frame(-1), and with it ActiveFrame() in
  // a window without tabs, gives null instead of failing. Only direct children are searched, which
  // finds the page's own frame.
  QWidget* page = pcQueries->widget(index);
  return page ? page->findChild<TfrmSQLEditor*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TfrmSQLEditor* TfmSQLEditor::ActiveFrame() const {
  return Frame(pcQueries->currentIndex());
}

int TfmSQLEditor::QueryCount() const {
  return pcQueries->count();
}

QString TfmSQLEditor::QueryName(int index) const {
  return pcQueries->tabText(index);
}

// QueryCaption(1) gives "Query &1" in English. Qt takes the ampersand as a mnemonic mark, but it
// is part of the tab text and therefore also of the name that is compared and stored.
QString TfmSQLEditor::QueryCaption(int number) const {
  return L("langQuery", "Query") + QStringLiteral(" &%1").arg(number);
}

// Returns the index of the new tab, or -1 when the name prompt is cancelled, in which case nothing
// has changed yet.
int TfmSQLEditor::NewQuery() {
  // The smallest number not taken by a tab.
  int number = 1;
  // Names are compared without regard to case. With "Query &1" and "Query &3" open, 1 is taken and
  // the next query becomes "Query &2".
  const auto taken = [this](const QString& name) {
    for (int i = 0; i < QueryCount(); ++i)
      if (QString::compare(QueryName(i), name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  while (taken(QueryCaption(number))) ++number;
  QString name = QueryCaption(number);
  // While OpenStoredQuery makes a tab it sets FLoadingStoredQuery: that tab is about to receive
  // the stored query's name, so asking for one would be pointless.
  if (GetSQLEditorWindowOptions().AskQueryName && !FLoadingStoredQuery &&
      !InputQuery(L("langNewQuery", "Create New Query..."), L("langNewQueryName", "New query name:"), name))
    return -1;
  SaveCurrentQuery();
  CreateQueryTab(name);
  // addTab appends, so the new tab is the last one.
  const int index = QueryCount() - 1;
  pcQueries->setCurrentIndex(index);
  FocusEditor();
  return index;
}

// Builds the page, the frame and its handlers, binds it to the database and fills it with the text
// stored under this name. The new tab is added but not selected by this method; callers choose the
// active tab.
TfrmSQLEditor* TfmSQLEditor::CreateQueryTab(const QString& name) {
  auto* page = new QWidget;
  page->setProperty("HelpContext", 20682);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  static TSearchInfo ownSearchInfo;
  TCommonFormManager* manager = GetFormManager();
  auto* frame = new TfrmSQLEditor(page, manager ? manager->GetSearchInfo() : &ownSearchInfo,
                                  TTextEditorFrameClass::Of<TfrmDBASynEditContainer>(), GetCurrentLocalizer(),
                                  GetSQLEditorWindowOptions().AutoCommit);
  frame->AfterConstruction();
  layout->addWidget(frame);
  frame->SetQueryName(name);
  // Results and failures go into the same log.
  frame->OnStatementExecuted = [this](TfrmSQLResult*, const QString& sql, const QString& text) { LogResult(sql, text); };
  frame->OnStatementFailed = [this](TfrmSQLResult*, const QString& sql, const QString& text) { LogResult(sql, text); };
  // Another tab's change of session database does not concern the caption, which speaks of the
  // active tab.
  frame->OnSessionDatabaseChanged = [this](TfrmSQLEditor* sender) {
    if (sender == ActiveFrame()) UpdateCaption();
  };
  // The former value is put back instead of plain false, because LoadQueries calls this with the
  // flag already set and needs it to stay so. The first tab added becomes current at once, and the
  // handler must not run for a frame that is not yet bound.
  const bool changing = FChangingTabs;
  FChangingTabs = true;
  const int index = pcQueries->addTab(page, name);
  FChangingTabs = changing;
  pcQueries->setTabIcon(index, QIcon());
  PrepareEditorTab(page);
  page->setProperty("HelpContext", 20682);
  BindTabFrame(frame);
  // Zero means that no height is known; half the window is taken then, 300 for a window 600 high.
  frame->SetResultHeight(FResultHeight > 0 ? FResultHeight : height() / 2);
  // Set after the height above, so that this starting value cannot be recorded as one the user
  // chose. Later changes become the default for tabs made afterwards.
  frame->OnResultHeightChanged = [this](TfrmSQLEditor*, int value) { FResultHeight = value; };
  AttachEditFrame(frame->GetEditFrame());
  TfrmEdit* edit = frame->GetEditFrame();
  edit->GetTextChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TfmSQLEditor::EditorTextChanged>(this));
  edit->SetFormattingAllowed(aFormat->isEnabled());
  // Quiet when there are no errors. The template holds three equal "%d" marks, so each is replaced
  // together with the words after it: 5 statements with 2 errors read "5 statement(s) analyzed, 3
  // statement(s) formatted (found 2 error(s)).".
  edit->OnFormatted = [](TfrmCustomEdit*, int total, int errors) {
    if (errors <= 0) return;
    ShowInformation(L("langFormatterResponse", "%d statement(s) analyzed, %d statement(s) formatted (found %d error(s)).")
                        .replace(QStringLiteral("%d statement(s) analyzed"), QString::number(total) + QStringLiteral(" statement(s) analyzed"))
                        .replace(QStringLiteral("%d statement(s) formatted"),
                                 QString::number(total - errors) + QStringLiteral(" statement(s) formatted"))
                        .replace(QStringLiteral("%d error(s)"), QString::number(errors) + QStringLiteral(" error(s)")));
  };
  ApplyEditorOptions(frame);
  // A name without a stored value yields an empty text. Either way the tab starts as unmodified,
  // since loading is not a change by the user.
  frame->SetEditorText(ReadStoredQuery(name));
  frame->SetModified(false);
  frame->SetFocus();
  return frame;
}

void TfmSQLEditor::EditorTextChanged(TObject*) {
  // Folding follows the text a while after the typing stops, not on every key.
  tmrUpdateRegions->start();
}

void TfmSQLEditor::UpdateRegions() {
  tmrUpdateRegions->stop();
  // Only the active tab is rescanned, and only while its folding is in use.
  if (TfrmEdit* edit = GetEditFrame(); edit && edit->IsCodeFoldingActive()) edit->RescanRegions();
}

// The tab widget has already switched when this is called, so the tab being left is known only
// from FCurrentIndex. Code that changes tabs with FChangingTabs set must bring FCurrentIndex up to
// date itself.
void TfmSQLEditor::ActiveTabChanging(int newIndex) {
  if (FChangingTabs) return;
  // The query that was active is kept before another one shows.
  if (FCurrentIndex >= 0 && FCurrentIndex < QueryCount() && FCurrentIndex != newIndex) {
    if (TfrmSQLEditor* frame = Frame(FCurrentIndex); frame && GetDatabase())
      StoreQuery(QueryName(FCurrentIndex), frame->GetText());
  }
  FCurrentIndex = newIndex;
  if (TfrmSQLEditor* frame = ActiveFrame()) AttachEditFrame(frame->GetEditFrame());
  UpdateCaption();
}

// ---- the store ----

QString TfmSQLEditor::WindowKey() const {
  // An empty result means that nothing can be stored, and the methods that save test for it. With
  // children key "K" and the database "srv\db" the key is "K\srv$BACKSLASH$db\Tools\SQLEditor".
  TMetaDatabase* database = GetDatabase();
  const QString children = GetSQLEditorWindowOptions().ChildrenWindowsKey;
  if (!database || children.isEmpty()) return QString();
  return children + QLatin1Char('\\') + DatabaseKeyName(database) + QStringLiteral("\\Tools\\SQLEditor");
}

QString TfmSQLEditor::QueryFolder() const {
  TMetaDatabase* database = GetDatabase();
  // Long queries are kept here: a database "srv.db" gets "srv_db/SQLEditor" below the application
  // data folder.
  if (!database) return QString();
  return QDir(GetSQLEditorWindowOptions().AppDataFolder).filePath(DatabaseFolderName(database) + QStringLiteral("/SQLEditor"));
}

bool TfmSQLEditor::OpenQueriesKey(TRegistry& registry, bool canCreate) const {
  // Readers pass false for canCreate, so that looking for a query does not leave an empty key
  // behind.
  const QString key = WindowKey();
  return !key.isEmpty() && registry.OpenKey(key + QStringLiteral("\\Queries"), canCreate);
}

// Writes one query to the registry, or to a file with the registry holding its path. Failures
// other than EAbort end in a message here and do not reach the caller, so saving several queries
// goes on after one has failed.
void TfmSQLEditor::StoreQuery(const QString& name, const QString& text) {
  if (!GetDatabase() || WindowKey().isEmpty()) return;
  try {
    TRegistry registry;
    if (!OpenQueriesKey(registry, true)) throw ERegistryException(QStringLiteral("The key of the queries cannot be made"));
    const QString folder = QueryFolder();
    QDir().mkpath(folder);
    // The present value decides the way: one that names a file means the text goes back into that
    // file, otherwise its size chooses.
    const QString current = registry.ValueExists(name) ? registry.ReadString(name) : QString();
    if (current.startsWith(kFilePrefix, Qt::CaseInsensitive)) {
      // The file stays the query's home, also once the text became short.
      SaveTextFile(current.mid(kFilePrefix.size()), text.toUtf8());
    } else {
      const QByteArray bytes = text.toUtf8();
      // The size counts in bytes, not characters: 1100 Cyrillic letters take 2200 bytes in UTF-8
      // and go into a file, while 1100 ASCII letters stay in the registry.
      if (bytes.size() > kMaxStoredQueryBytes) {
        // Takes the first free number: with Query0.sql and Query1.sql present the text goes into
        // Query2.sql.
        int number = 0;
        QString fileName;
        do {
          fileName = QDir(folder).filePath(QStringLiteral("Query%1.sql").arg(number++));
        } while (QFile::exists(fileName));
        // The file is written before the registry value that names it, so a failed write leaves no
        // value pointing to a missing file.
        SaveTextFile(fileName, bytes);
        registry.WriteString(name, kFilePrefix + fileName);
      } else {
        registry.WriteString(name, text);
      }
    }
    registry.Flush();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception&) {
    ShowErrorMessage(L("langCantSaveQuery", "Can't save query \"\"%s\"\": query is too large.")
                         .replace(QStringLiteral("%s"), name));
  }
}

// Gives an empty text when restoring is off or the name is not stored, and throws when a query's
// file cannot be read.
QString TfmSQLEditor::ReadStoredQuery(const QString& name) {
  if (!FRestore) return QString();
  TRegistry registry;
  if (!OpenQueriesKey(registry, false) || !registry.ValueExists(name)) return QString();
  bool asUTF8 = false;
  try {
    TRegistry window;
    if (window.OpenKey(WindowKey(), false) && window.ValueExists(kStoredAsUTF8)) asUTF8 = window.ReadBool(kStoredAsUTF8);
  } catch (const std::exception&) {
    // An unreadable flag reads as False.
  }
  // A value without the file mark is already the text; decoding below concerns files only.
  const QString value = registry.ReadString(name);
  if (!value.startsWith(kFilePrefix, Qt::CaseInsensitive)) return value;
  QFile file(value.mid(kFilePrefix.size()));
  // Throwing keeps a file that cannot be opened from passing for an empty query, which the next
  // save would then store as such.
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot read the query \"%1\" from \"%2\": %3").arg(name, file.fileName(), file.errorString()));
  const QByteArray bytes = file.readAll();
  return asUTF8 ? QString::fromUtf8(bytes) : DecodeWithCodePage(bytes, 0);
}

// Stores the active tab and notes that query files are written in UTF-8. The flag lies in the
// window's key, not among the queries, where it would show up as one more query name.
void TfmSQLEditor::SaveCurrentQuery() {
  TfrmSQLEditor* frame = ActiveFrame();
  if (!frame || !GetDatabase() || WindowKey().isEmpty()) return;
  StoreQuery(QueryName(pcQueries->currentIndex()), frame->GetText());
  try {
    TRegistry registry;
    if (registry.OpenKey(WindowKey(), true)) {
      registry.WriteBool(kStoredAsUTF8, true);
      registry.Flush();
    }
  } catch (const std::exception&) {
    // Without the flag the queries read as older storage; their texts are the same.
  }
}

// Rebuilds the tabs from the store with the tab handler muted, then does that handler's work once
// for the tab that ends up active. After it there is at least one tab.
void TfmSQLEditor::LoadQueries() {
  TDBAFormManager* manager = DBAFormManager();
  if (manager) manager->ShowProgress(this, L("langLoadingQueries", "Loading queries..."));
  FChangingTabs = true;
  try {
    // With restoring off, the present tabs are neither deleted nor replaced.
    if (FRestore) {
      while (pcQueries->count() > 0) delete pcQueries->widget(pcQueries->count() - 1);
      TRegistry registry;
      if (OpenQueriesKey(registry, false)) {
        QStringList names = registry.GetValueNames();
        TRegistry window;
        if (window.OpenKey(WindowKey(), false) && window.ValueExists(kQueryOrder)) {
          // The saved order is applied to the names that exist. With A, B and C stored and the
          // order "B, C, X", the tabs become B, C, A: X is gone from the store, and A, which the
          // order does not know, goes to the end.
          QStringList ordered;
          for (const QString& name : window.ReadString(kQueryOrder).split(QLatin1Char('\n')))
            if (names.contains(name) && !ordered.contains(name)) ordered << name;
          for (const QString& name : names)
            if (!ordered.contains(name)) ordered << name;
          names = ordered;
        }
        for (const QString& name : names) CreateQueryTab(name);
      }
    }
    if (QueryCount() == 0) CreateQueryTab(QueryCaption(1));
    int active = 0;
    TRegistry window;
    if (!WindowKey().isEmpty() && window.OpenKey(WindowKey(), false) && window.ValueExists(kActiveQuery))
      active = window.ReadInteger(kActiveQuery);
    // A stored index that no longer fits the number of tabs is ignored.
    if (active >= 0 && active < QueryCount()) pcQueries->setCurrentIndex(active);
  } catch (...) {
    // The flag and the progress display are put back before the exception goes on; left set, the
    // flag would keep later tab switches from storing anything.
    FChangingTabs = false;
    if (manager) manager->HideProgress();
    throw;
  }
  FChangingTabs = false;
  // The handler was muted, so the current index and the attached edit frame are set here.
  FCurrentIndex = pcQueries->currentIndex();
  if (TfrmSQLEditor* frame = ActiveFrame()) AttachEditFrame(frame->GetEditFrame());
  if (manager) manager->HideProgress();
}

// Clears the store and writes it anew from the tabs, so queries that were deleted or renamed leave
// nothing behind. Needs the database whose queries these are to be still set.
void TfmSQLEditor::SaveQueries() {
  if (!GetDatabase() || WindowKey().isEmpty()) return;
  {
    // The braces close this registry object before StoreQuery opens its own.
    TRegistry registry;
    registry.DeleteKey(WindowKey() + QStringLiteral("\\Queries"));
    registry.Flush();
  }
  // With both the values and the files gone, each text is placed afresh by its size: one that has
  // become short moves from its file back into the registry.
  QDir(QueryFolder()).removeRecursively();
  // In the order the user sees the tabs.
  for (int i = 0; i < QueryCount(); ++i) {
    StoreQuery(QueryName(i), Frame(i)->GetText());
    Frame(i)->GetEditFrame()->MarkChangesSaved();
  }
  TRegistry window;
  if (window.OpenKey(WindowKey(), true)) {
    window.WriteBool(kStoredAsUTF8, true);
    window.WriteInteger(kActiveQuery, pcQueries->currentIndex());
    QStringList order;
    // Names are joined by line breaks, which LoadQueries splits again; a tab name is entered as a
    // single line.
    for (int i = 0; i < QueryCount(); ++i) order << QueryName(i);
    window.WriteString(kQueryOrder, order.join(QLatin1Char('\n')));
    window.Flush();
  }
}

// With confirm false neither the question nor the transaction check takes place, so the caller
// must have ended the tab's transaction, as DeleteAllQueries does.
void TfmSQLEditor::DeleteQuery(bool confirm) {
  const int index = pcQueries->currentIndex();
  TfrmSQLEditor* frame = ActiveFrame();
  if (!frame) return;
  const QString name = QueryName(index);
  if (confirm) {
    if (!ConfirmYesNo(L("langDoYouWantDeleteQuery", "Do you really want to delete query '%s'?")
                          .replace(QStringLiteral("%s"), name)))
      return;
    // A transaction that stays open, by the user's choice or through an error, stops the deletion
    // before anything is removed.
    if (!FinalizeTransaction(frame)) return;
  }
  if (GetDatabase()) {
    TRegistry registry;
    if (OpenQueriesKey(registry, false) && registry.ValueExists(name)) {
      const QString value = registry.ReadString(name);
      // A long query also has a file, which goes together with the value that names it.
      if (value.startsWith(kFilePrefix, Qt::CaseInsensitive)) QFile::remove(value.mid(kFilePrefix.size()));
      registry.DeleteValue(name);
      registry.Flush();
    }
  }
  // Deleting the page changes the current tab, and FCurrentIndex may no longer fit; the handler
  // would store a text for the wrong moment. It is muted, and the index is read afresh below.
  FChangingTabs = true;
  delete pcQueries->widget(index);
  FChangingTabs = false;
  FCurrentIndex = pcQueries->currentIndex();
  // Deleting the last tab starts a new query. If its name prompt is cancelled the window has no
  // tab, and ActiveFrame() gives null.
  if (QueryCount() == 0) NewQuery();
  if (TfrmSQLEditor* active = ActiveFrame()) AttachEditFrame(active->GetEditFrame());
  UpdateCaption();
}

void TfmSQLEditor::DeleteAllQueries(bool confirm) {
  if (confirm && !ConfirmYesNo(L("langDoYouWantDeleteAll", "Do you really want to delete all queries?"))) return;
  // All transactions are settled before the first tab goes, so a cancel here leaves every query in
  // place.
  if (!FinalizeAllTransactions()) return;
  TDBAFormManager* manager = DBAFormManager();
  if (manager) manager->ShowProgress(this, L("langDeletingQueries", "Deleting queries..."));
  try {
    while (QueryCount() > 1) DeleteQuery(false);
    // The last tab is deleted outside the loop: DeleteQuery answers an empty window with a new
    // query, so a loop waiting for zero tabs would not end.
    DeleteQuery(false);
  } catch (const std::exception&) {
    // The queries deleted so far stay deleted.
  }
  if (manager) manager->HideProgress();
}

void TfmSQLEditor::RenameQuery() {
  const int index = pcQueries->currentIndex();
  if (index < 0) return;
  const QString oldName = QueryName(index);
  QString name = oldName;
  if (!InputQuery(L("langRenameQuery", "Rename Query %s...").replace(QStringLiteral("%s"), oldName),
                  L("langNewName", "New name:"), name))
    return;
  name = name.trimmed();
  // A blank name or the old one after trimming changes nothing.
  if (name.isEmpty() || name == oldName) return;
  if (GetDatabase()) {
    TRegistry registry;
    if (OpenQueriesKey(registry, false) && registry.ValueExists(oldName)) {
      // The value moves as it stands. For a long query that is the file's path, so the file keeps
      // its place and only the name pointing to it changes. The new value is written before the
      // old one is deleted.
      registry.WriteString(name, registry.ReadString(oldName));
      registry.DeleteValue(oldName);
      registry.Flush();
    }
  }
  pcQueries->setTabText(index, name);
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->SetQueryName(name);
  UpdateCaption();
}

// Puts a query of the profile into a tab: the one that already bears its name, else the only tab
// if it is blank, else a new one. The names are compared exactly, including case.
void TfmSQLEditor::OpenStoredQuery(const QString& name) {
  TDBAProfile* profile = GetProfile();
  if (!profile) return;
  FLoadingStoredQuery = true;
  int target = -1;
  for (int i = 0; i < QueryCount() && target < 0; ++i)
    if (QueryName(i) == name) target = i;
  // IsEmpty() means at most one tab, without text, so tab 0 can be taken without losing anything.
  if (target < 0) target = IsEmpty() ? 0 : NewQuery();
  FLoadingStoredQuery = false;
  const QString sql = StoredProfileQuery(profile, name);
  // A null text stops here, while an empty but non-null one is accepted as a query. A negative
  // target means that no tab was made.
  if (target < 0 || sql.isNull()) return;
  // The text goes into the tab that carries the name, never into another one.
  pcQueries->setCurrentIndex(target);
  const QString former = QueryName(target);
  if (former != name && GetDatabase()) {
    // The tab gives up its former name, so the value stored under it is removed. Left there, it
    // could come back as a query of its own at the next load.
    TRegistry registry;
    if (OpenQueriesKey(registry, false) && registry.ValueExists(former)) {
      registry.DeleteValue(former);
      registry.Flush();
    }
  }
  Frame(target)->SetEditorText(sql);
  pcQueries->setTabText(target, name);
  Frame(target)->SetQueryName(name);
  UpdateCaption();
}

// Writes all queries into one file in tab order, each below a comment line with its name, after a
// heading that is commented too. Failures reach the caller as exceptions.
void TfmSQLEditor::WriteAllToFile(const QString& fileName, int codePage) {
  QString title;
  GetApplicationTitle(title);
  QString text = Commented(title) + QStringLiteral("\r\n") + Commented(QString()) + QStringLiteral("\r\n") +
                 Commented(L("langSQLEditorQueries", "SQL Editor queries ")) + QStringLiteral("\r\n\r\n\r\n");
  for (int i = 0; i < QueryCount(); ++i)
    text += Commented(QueryName(i)) + QStringLiteral("\r\n\r\n") + Frame(i)->GetText() + QStringLiteral("\r\n");
  // Checked before the file is touched, so a text the chosen encoding cannot hold does not
  // overwrite an existing file. Unicode code pages can hold any text and skip the test.
  if (!IsUnicodeCodePage(codePage) && !CanEncodeText(text, codePage))
    throw EFileError(QStringLiteral("Cannot write file %1: the queries hold characters its encoding cannot store").arg(fileName));
  SaveTextFile(fileName, ByteOrderMarkOf(codePage) + EncodeWithCodePage(text, codePage));
  // Reached only when the file was written, so a failed save leaves the change marks in the
  // editors.
  for (int i = 0; i < QueryCount(); ++i) Frame(i)->GetEditFrame()->MarkChangesSaved();
}

void TfmSQLEditor::SaveAllToFile() {
  // The list runs parallel to the encodings offered in the dialog, so the index picked there
  // selects the code page here. The preset index 3 means UTF-8, as does any index outside the
  // list.
  static const QList<int> pages = {0, CP_UTF16LE, CP_UTF16BE, CP_UTF8};
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = L("langSaveAllQueries", "Save all queries");
  request.Filter = L("langSQLFiles", "SQL files") + QStringLiteral(" (*.sql)|*.sql");
  request.DefaultExtension = QStringLiteral("sql");
  request.OverwritePrompt = true;
  request.Encodings = TOpenTextFileDialog::DefaultEncodings();
  request.EncodingIndex = 3;
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request)) return;
  const int codePage = pages.value(request.EncodingIndex, CP_UTF8);
  try {
    WriteAllToFile(request.FileName, codePage);
  } catch (const EFileError& error) {
    ShowErrorMessage(error.Message());
  }
}

// ---- running ----

void TfmSQLEditor::Execute() {
  // The text is stored right after the run, so an executed query is kept without waiting for a tab
  // switch or the closing of the window.
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->ExecuteAll();
  SaveCurrentQuery();
}

void TfmSQLEditor::ExecuteSelection() {
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->ExecuteSelection();
}

void TfmSQLEditor::ExecuteAtCursor() {
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->ExecuteAtCursor();
}

void TfmSQLEditor::ExecuteAsScript() {
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->ExecuteAsScript();
}

// A manager set on the window itself wins over the global one.
TDBAFormManager* TfmSQLEditor::GetDBAFormManager() const {
  return FFormManager ? FFormManager : DBAFormManager();
}

// The builder window opens in any case, but it receives a text only when the first statement is a
// SELECT. From "SELECT 1; DELETE FROM t" it gets the SELECT; with the two swapped it gets nothing.
void TfmSQLEditor::OpenQueryBuilder() {
  TDBAFormManager* manager = GetDBAFormManager();
  TMetaDatabase* database = GetDatabase();
  if (!manager || !database) return;
  TfmDBNavChild* builder = manager->OpenQueryBuilder(database);
  QString text;
  GetSQLText(text);
  std::unique_ptr<TDBAStatementParser> parser =
      GetClassManager() ? GetClassManager()->ClassMethods()->CreateStatementParser(
                              database->GetHost() ? database->GetHost()->GetConnection() : nullptr)
                        : nullptr;
  if (!parser || !builder) return;
  parser->Parse(text);
  TMetaStatement* first = parser->GetFirstStatement();
  // Only the first statement is looked at; the builder composes a single SELECT.
  if (first && first->IsSelect())
    if (auto* window = dynamic_cast<TfmCustomSQLEditor*>(builder)) window->SetSQLText(first->GetText());
}

// ---- transactions ----

bool TfmSQLEditor::InTransaction() {
  TfrmSQLEditor* frame = ActiveFrame();
  return frame && frame->InTransaction();
}

void TfmSQLEditor::LogWithTime(const QString& text) {
  // A database without a commit or rollback text adds nothing to the log, not even the time.
  if (text.isEmpty()) return;
  LogComment(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
  LogText(QStringLiteral("\r\n\r\n") + text + QStringLiteral("\r\n"));
}

void TfmSQLEditor::CommitTransaction() {
  TfrmSQLEditor* frame = ActiveFrame();
  if (!frame) return;
  TSQLEditorWindowOptions options = GetSQLEditorWindowOptions();
  if (options.ConfirmCommit) {
    bool dontAsk = false;
    const bool yes = ConfirmWithCheck(L("langCommitTransaction", "Commit transaction?"), dontAsk,
                                      L("langDontAskText", "Don't ask me again"));
    // Evaluated before the answer, so "Don't ask me again" is remembered even when the user says
    // no this time. The other two settings are passed on unchanged.
    if (dontAsk) SetSQLEditorConfirmations(options.FinalizeTransactionMode, false, options.ConfirmRollback);
    if (!yes) return;
  }
  // If the commit throws, nothing is logged as committed.
  frame->Commit();
  QString text;
  GetCommitText(text);
  LogWithTime(text);
  // Brings the transaction commands up to date now instead of at the next periodic update.
  UpdateActions();
}

void TfmSQLEditor::RollbackTransaction() {
  TfrmSQLEditor* frame = ActiveFrame();
  if (!frame) return;
  TSQLEditorWindowOptions options = GetSQLEditorWindowOptions();
  if (options.ConfirmRollback) {
    bool dontAsk = false;
    const bool yes = ConfirmWithCheck(L("langRollbackTransaction", "Rollback transaction?"), dontAsk,
                                      L("langDontAskText", "Don't ask me again"));
    // As with the commit, the check box is stored whatever the answer was; here it turns off the
    // question for rollback alone.
    if (dontAsk) SetSQLEditorConfirmations(options.FinalizeTransactionMode, options.ConfirmCommit, false);
    if (!yes) return;
  }
  frame->Rollback();
  QString text;
  GetRollbackText(text);
  LogWithTime(text);
  UpdateActions();
}

// True means that no transaction is left open in this tab, so the caller may go on to close or
// delete it. False means stop. A missing frame or one without a transaction counts as settled.
bool TfmSQLEditor::FinalizeTransaction(TfrmSQLEditor* frame) {
  if (!frame || !frame->UpdateTransactionState()) return true;
  // A commit or rollback that fails leaves the transaction open: the user is told, and whatever
  // waited for the answer (closing, deleting the query) does not go on.
  const auto end = [frame](bool commit) {
    try {
      commit ? frame->Commit() : frame->Rollback();
    } catch (const Exception& error) {
      ShowErrorMessage(error.Message());
      return false;
    }
    // Even without an exception the state is asked again, and success is reported only if the
    // transaction has really ended.
    return !frame->UpdateTransactionState();
  };
  TSQLEditorWindowOptions options = GetSQLEditorWindowOptions();
  // Mode 1 commits and mode 2 rolls back without a question; any other value asks the user.
  switch (options.FinalizeTransactionMode) {
    case 1:
      return end(true);
    case 2:
      return end(false);
    default:
      break;
  }
  bool always = false;
  // The answer is the index of the button: 0 commits, 1 rolls back, and anything else, Cancel
  // included, leaves the transaction open and returns false.
  const int answer = ShowCustomButtonsDlgWithCheck(
      frame->GetQueryName() + QStringLiteral(": ") + L("langCommitTransaction", "Commit transaction?"), mtConfirmation,
      {QStringLiteral("&") + L("langCommit", "Commit"), QStringLiteral("&") + L("langRollback", "Rollback"),
       L("langCancel", "Cancel")},
      always, L("langAlwaysCommitActiveTransactions", "Always commit active transactions"), kTaskDialogCustomBase);
  if (answer == 0) {
    // Ticking the box together with Commit stores mode 1, so later calls commit without asking.
    // The box has no effect with Rollback or Cancel.
    if (always) SetSQLEditorConfirmations(1, options.ConfirmCommit, options.ConfirmRollback);
    return end(true);
  }
  if (answer == 1) return end(false);
  return false;
}

// Stops at the first tab that stays open. Transactions of earlier tabs that were already committed
// or rolled back remain so.
bool TfmSQLEditor::FinalizeAllTransactions() {
  for (int i = 0; i < QueryCount(); ++i)
    if (!FinalizeTransaction(Frame(i))) return false;
  return true;
}

// The base is asked first; if it refuses, no transaction is touched.
bool TfmSQLEditor::CanClose() {
  return TfmCustomSQLEditor::CanClose() && FinalizeAllTransactions();
}

void TfmSQLEditor::closeEvent(QCloseEvent* event) {
  if (!CanClose()) {
    event->ignore();
    return;
  }
  // Saved after the transactions are settled and the close is certain, and before the base handles
  // the event, while the database is still set.
  SaveQueries();
  // The base's close (not the inherited CanClose, which was asked above).
  TfmDBNavChild::closeEvent(event);
}

void TfmSQLEditor::ApplyStoredSettings(IFormStorer* storer) {
  TfmCustomSQLEditor::ApplyStoredSettings(storer);
  // A missing or negative height becomes 0, which the next line reads as half the window height.
  FResultHeight = std::max(0, storer->ReadInteger(QStringLiteral("ResultHeight"), 0));
  for (int i = 0; i < QueryCount(); ++i) Frame(i)->SetResultHeight(FResultHeight > 0 ? FResultHeight : height() / 2);
}

void TfmSQLEditor::showEvent(QShowEvent* event) {
  // Set before the base handles the event, so that queries loaded in the course of showing are
  // read from the store.
  FRestore = true;
  TfmCustomSQLEditor::showEvent(event);
}

bool TfmSQLEditor::event(QEvent* event) {
  if (event->type() == TFormMessageEvent::EventType()) {
    auto* message = static_cast<TFormMessageEvent*>(event);
    if (message->GetMessage() == kRestoreWindowMessage) {
      // A first parameter of 0 turns restoring on and any other value turns it off. The message is
      // consumed here and does not reach the base.
      FRestore = message->GetWParam() == 0;
      return true;
    }
  }
  return TfmCustomSQLEditor::event(event);
}

// ---- slots ----

TfrmEdit* TfmSQLEditor::GetEditFrame() {
  TfrmSQLEditor* frame = ActiveFrame();
  return frame ? frame->GetEditFrame() : nullptr;
}

TfrmSQLResult* TfmSQLEditor::GetActiveResult() {
  TfrmSQLEditor* frame = ActiveFrame();
  return frame ? frame->GetActiveResult() : nullptr;
}

bool TfmSQLEditor::IsExecuting() {
  // One running tab makes the whole window count as executing, also when another tab is in front.
  for (int i = 0; i < QueryCount(); ++i)
    if (Frame(i)->IsExecuting()) return true;
  return false;
}

bool TfmSQLEditor::IsEmpty() {
  TfrmEdit* edit = GetEditFrame();
  // Two or more tabs count as content even if all are blank. A single blank tab, or none, is
  // empty.
  return (!edit || edit->IsEmpty()) && QueryCount() < 2;
}

void TfmSQLEditor::GetQueryName(QString& name) {
  name = pcQueries->currentIndex() >= 0 ? QueryName(pcQueries->currentIndex()) : QString();
}

// Changes the tab and the frame only. The stored value keeps its old name here, unlike in
// RenameQuery, until SaveQueries rewrites the store.
void TfmSQLEditor::SetQueryName(const QString& name) {
  if (pcQueries->currentIndex() < 0) return;
  pcQueries->setTabText(pcQueries->currentIndex(), name);
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->SetQueryName(name);
}

void TfmSQLEditor::GetSQLText(QString& text) {
  TfrmSQLEditor* frame = ActiveFrame();
  text = frame ? frame->GetText() : QString();
}

void TfmSQLEditor::SetSQLText(const QString& text) {
  if (QueryCount() == 0) NewQuery();
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->SetEditorText(text);
}

void TfmSQLEditor::FocusEditor() {
  if (TfrmSQLEditor* frame = ActiveFrame()) frame->SetFocus();
}

void TfmSQLEditor::Configure() {
  TCommonFormManager* manager = GetFormManager();
  if (manager && manager->ExecuteOptionsDialog(3030)) ApplyOptions();
}

void TfmSQLEditor::ApplyOptions() {
  static const QTabWidget::TabPosition positions[] = {QTabWidget::North, QTabWidget::South, QTabWidget::West,
                                                      QTabWidget::East};
  const int position = GetSQLEditorWindowOptions().TabPosition;
  // Values from 0 to 3 select north, south, west and east in the order of the table; anything else
  // falls back to north.
  pcQueries->setTabPosition(positions[position >= 0 && position < 4 ? position : 0]);
}

void TfmSQLEditor::UpdateCaption() {
  // The base goes first because the status text set below is meant to replace what it shows.
  TfmCustomSQLEditor::UpdateCaption();
  // On the shared connection a USE among the query's statements decides where its next statements
  // run: the status bar names that database, not the one the window was opened for.
  TfrmSQLEditor* frame = ActiveFrame();
  THost* host = GetDatabase() ? GetDatabase()->GetHost() : nullptr;
  // The status bar is changed only when the session's database is known and differs from the
  // host's.
  if (frame && host && !frame->GetSessionDatabase().isEmpty() &&
      frame->GetSessionDatabase() != host->GetDatabaseName())
    SetStatusText(0, L("langDatabase", "Database") + QStringLiteral(": ") + frame->GetSessionDatabase());
  QString caption = L("langSQLEditor", "SQL Editor");
  if (pcQueries && pcQueries->currentIndex() >= 0)
    caption += QStringLiteral(": ") + QueryName(pcQueries->currentIndex());
  setWindowTitle(caption);
}

void TfmSQLEditor::UpdateActions() {
  TfmCustomSQLEditor::UpdateActions();
  TfrmSQLEditor* frame = ActiveFrame();
  // Without a tab the commands below keep the state they had.
  if (!frame) return;
  const bool transaction = frame->InTransaction();
  aCommit->setEnabled(transaction);
  aRollback->setEnabled(transaction);
  nbgTransact->setVisible(transaction);
  // A frame without Pages has no other page to show, so its editor counts as visible.
  const bool editorShown = frame->Pages == nullptr || frame->Pages->currentWidget() == frame->tsEdit;
  const bool empty = IsEmpty();
  // Disabled for a single blank tab, where there is nothing to delete, but enabled with two blank
  // tabs, since IsEmpty() is false then.
  aDeleteQuery->setEnabled(editorShown && !empty);
  aDeleteAll->setEnabled(editorShown && !empty);
  aSaveAll->setEnabled(editorShown && QueryCount() > 1);
  aSaveToProfile->setEnabled(!empty);
  // A run in any tab blocks these commands for the whole window, not just for the tab that is
  // running.
  const bool executing = IsExecuting();
  for (QAction* action : {aExecSelected, aExecuteCurrentStatement, aExecScript})
    action->setEnabled(!executing && GetDatabase());
}

// Registered by its meta object; the window's constructor takes just the owner.
void RegisterSQLEditorWindow() {
  RegisterWindowClass(&TfmSQLEditor::staticMetaObject);
}
