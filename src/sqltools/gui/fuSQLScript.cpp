/*
 * A window for editing, outlining and running SQL scripts against a database. It keeps two
 * statement lists: FOutlineParser holds the one behind the outline tree, and FProcessor parses and
 * executes the script and numbers the statements in the messages. A run goes from RunScript
 * through BeginRun and the processor's Parse to RunProcessor, and ends in EndRun whether it
 * succeeds or throws. Parsing the outline and executing a script both take place on a worker
 * thread while the window serves events, with FRunning keeping the two apart. The processor's
 * events return to the window thread through OnWindowThread, which holds the worker until the
 * handler has finished.
 */
#include "fuSQLScript.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBAScriptProcessor.h"
#include "DBAStatementParser.h"
#include "DBAWindowRegistry.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "OpenTextFileDialog.h"
#include "PromptService.h"
#include "StringProcs.h"
#include "VGClassManager.h"
#include "fruEdit.h"
#include "fruMessageList.h"
#include "uProfileSettings.h"
#include "uEncodingUtils.h"
#include "uEnvironment.h"
#include "uCatalogText.h"
#include "ZipStream.h"
#include "uLocalizer.h"
#include "uSQLWindowActions.h"
#include "uFormStorer.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {

// Server output lines go to the message list under this kind; statement errors under 0.
constexpr int kErrorKind = 0;
// The run's own notes (rollback, statements left out, summary) are listed under this kind as well.
constexpr int kServerOutputKind = 2;
// The outline's statement nodes keep the statement's 1-based position here.
constexpr int kPositionRole = Qt::UserRole + 10;
// A status text while a run goes on is painted at most this often (milliseconds).
constexpr qint64 kRepaintInterval = 50;

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// The encodings the open and save dialogs offer, with their code pages.
const QList<int>& EncodingCodePages() {
  // The open and save dialogs answer with an index into their own encoding list, and that index is
  // looked up here. The order must therefore match TOpenTextFileDialog::DefaultEncodings().
  static const QList<int> pages = {0, CP_UTF16LE, CP_UTF16BE, CP_UTF8};
  return pages;
}
int EncodingIndexOf(int codePage) {
  // A code page that is not offered falls back to the last entry, UTF-8. CP_UTF16BE gives 2, while
  // an unlisted page gives 4 - 1 = 3.
  const qsizetype index = EncodingCodePages().indexOf(codePage);
  return index < 0 ? int(EncodingCodePages().size()) - 1 : int(index);
}

// Control characters as blanks, trimmed, cut to the length with "..." replacing the end.
QString ShortText(const QString& text, int length) {
  // Works on a copy, one character at a time, so a CR LF pair inside the text becomes two blanks.
  // With length 50, a text of 60 characters keeps its first 47 and gains three dots, 50 in all.
  // The callers pass 50 and 80; a length below 3 would make the cut negative.
  QString result = text;
  for (QChar& c : result)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  result = result.trimmed();
  if (result.size() > length) result = result.left(length - 3) + QStringLiteral("...");
  return result;
}

// While a script runs, the user's input is held back as under a modal dialog: only the buttons of
// the Abort action take clicks, Escape aborts, no command's shortcut fires and no window closes.
// Painting, timers and the run's own events go on.
class TRunInputGuard : public QObject {
 public:
  TRunInputGuard(QAction* abort, std::function<void()> onEscape) : FAbort(abort), FOnEscape(std::move(onEscape)) {
    // Installed on the application and not on one window, so that other windows and their menus
    // are held back too.
    QCoreApplication::instance()->installEventFilter(this);
  }
  // Tying the filter to the object's lifetime gives the input back even when an exception leaves
  // the run.
  ~TRunInputGuard() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      // Qt delivers a shortcut to the action that owns it, so the action itself is compared here
      // and not a widget.
      case QEvent::Shortcut:
        if (watched == FAbort) return false;
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick: {
        // The platform window hands the click on to the widget under the mouse.
        if (!watched->isWidgetType()) return false;
        // Buttons that carry the Abort action are recognised by their default action, wherever in
        // the window they sit.
        const auto* button = qobject_cast<QToolButton*>(watched);
        if (button && button->defaultAction() == FAbort) return false;
        break;
      }
      case QEvent::KeyPress:
        if (!watched->isWidgetType()) return false;
        // The event is ignored further down, so Qt may offer the same key press to the parent
        // widgets and FOnEscape may be called several times for one press. The callback has to
        // bear that; AbortRun does, as it returns once FAbortAsked is set.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) FOnEscape();
        break;
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Drop:
      case QEvent::Close:
        if (!watched->isWidgetType()) return false;
        break;
      default:
        return false;
    }
    // An accepted close event would still close the window.
    event->ignore();
    return true;
  }

 private:
  QAction* FAbort;
  std::function<void()> FOnEscape;
};

// Runs the work on a worker thread while this thread serves its events (without spinning: the
// worker's end wakes it); answers the work's error, if any.
std::exception_ptr RunWhileServingEvents(QObject* waker, const std::function<void()>& work) {
  // Written by the worker before it sets done and read here after the join, so it needs no lock.
  std::exception_ptr failure;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Must come before the wake-up call below. In the other order this thread could wake, find
    // done still false and go back to sleep with nothing left to wake it.
    done = true;
    // The empty call does nothing by itself: being queued to the waker, it ends the wait in
    // processEvents. The waker must therefore live in the thread that runs the loop.
    QMetaObject::invokeMethod(waker, [] {}, Qt::QueuedConnection);
  });
  while (!done.load()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  // The join has to follow the loop. While the work goes on, the worker may be blocked in
  // OnWindowThread until this thread serves its call, and joining then would leave both waiting
  // for each other.
  worker.join();
  return failure;
}

// The two catch-all groups have captions of their own; other classes show their localized type
// name, or the plain type name when there is no localized one.
QString ClassCaption(TVGObjectClass cls) {
  if (cls == TMiscStatement::ClassRef()) return L("langMiscStatements", "Miscellaneous statements");
  if (cls == TUnknownStatement::ClassRef()) return L("langUnknownStatements", "Unknown statements");
  QString caption = cls->GetLocalizedTypeName();
  if (caption.isEmpty()) caption = cls->GetTypeName();
  return caption;
}

}  // namespace

TfmSQLScript::TfmSQLScript(QWidget* owner) : TfmDBNavChild(owner) {
  setObjectName(QStringLiteral("fmSQLScript"));
  setProperty("HelpContext", 50010);
  // Without a class manager of this type there is neither parser nor processor. The window still
  // edits, loads and saves, and the run commands stay disabled.
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  if (manager) SetClassManager(manager);
  // The actions must exist before the layout, which puts them into the navigation bar and the
  // toolbar.
  BuildActions();
  BuildLayout();
  if (manager) {
    // Created without a connection; SetDatabaseObject supplies one when the window gets its
    // database.
    FOutlineParser = manager->ClassMethods()->CreateStatementParser(nullptr);
    FProcessor = manager->ClassMethods()->CreateScriptProcessor(GetSQLScriptOptions().ShowServerOutput);
  }
  if (FProcessor) {
    // The run's events come from its worker thread; the window handles them on its own.
    FProcessor->OnStatement = [this](TDBAStatementParser*, TMetaStatement* statement) {
      OnWindowThread([this, statement] { StatementEvent(statement); });
    };
    // The text is captured by reference. That holds because OnWindowThread returns only after the
    // handler has run.
    FProcessor->OnError = [this](TDBAStatementParser*, TMetaStatement* statement, const QString& text) {
      OnWindowThread([this, statement, &text] { StatementError(statement, text); });
    };
  }
  ApplyScriptOptions();
  // Must exist before RebuildOutlineClasses, which clears and refills it.
  FOutlineClasses = std::make_unique<TVGClassList>();
  RebuildOutlineClasses();
  UpdateCaption();
  FModified = false;
  UpdateStatusTexts();
  UpdateActions();
}

TfmSQLScript::~TfmSQLScript() {
  Timer->stop();
  // The subscriptions end before the editor is detached from the database, so that a notice it
  // might send then no longer reaches a window being destroyed.
  FEditFrame->GetTextChangedNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfmSQLScript::EditorTextChanged>(this));
  FEditFrame->GetModifiedChangedNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfmSQLScript::EditorStatusChanged>(this));
  // The editor and the processor let go of the database's connection before they go.
  if (FEditFrame) FEditFrame->SetDatabase(nullptr);
  FProcessor.reset();
  FOutlineParser.reset();
}

void TfmSQLScript::BuildActions() {
  aNew = MakeWindowAction(this, "aNew", L("langCreateNewScript", "Create new script"), {QKeySequence(Qt::CTRL | Qt::Key_N)});
  aLoad = MakeWindowAction(this, "aLoad", L("langLoadScriptFromFile", "Load script from file"),
                     {QKeySequence(Qt::CTRL | Qt::Key_O)});
  aSave = MakeWindowAction(this, "aSave", L("langSaveCurrentChanges", "Save current changes"),
                     {QKeySequence(Qt::CTRL | Qt::Key_S)});
  aSaveAs = MakeWindowAction(this, "aSaveAs", L("langSaveScriptAsNewFile", "Save script as new file"));
  aExecute = MakeWindowAction(this, "aExecute", L("langExecuteScript", "Execute script"),
                        {QKeySequence(Qt::Key_F9), QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
  aExecSelected = MakeWindowAction(this, "aExecSelected", L("langExecuteSelectedOnly", "Execute selected only"),
                             {QKeySequence(Qt::ALT | Qt::Key_F9), QKeySequence(Qt::ALT | Qt::Key_F8),
                              QKeySequence(Qt::ALT | Qt::Key_F5)});
  aConfigure = MakeWindowAction(this, "aConfigure", L("langConfigureSQLScriptEditor", "Configure SQL Script Editor"));
  aExecuteScriptFromFile =
      MakeWindowAction(this, "aExecuteScriptFromFile", L("langExecuteScriptFromFile", "Execute script from file"));
  aNewInstance = MakeWindowAction(this, "nbiNewInstance", L("langOpenNewInstance", "Open new instance"));
  aAbort = MakeWindowAction(this, "aAbort", L("langAbortScriptExecution", "Abort execution"));
  aAbort->setToolTip(L("langAbortScriptExecutionHint", "Abort execution (Esc): cancel the running statement"));
  // Shown only while a script runs, in the place of the file commands.
  aAbort->setEnabled(false);
  aAbort->setVisible(false);

  connect(aNew, &QAction::triggered, this, [this] { NewScript(); });
  connect(aLoad, &QAction::triggered, this, [this] {
    // Asked before the dialog opens, so a user who wants to keep the changes is not made to choose
    // a file first.
    if (!CanDiscardChanges()) return;
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::Open;
    request.Title = L("langOpenScriptFile", "Open script file");
    request.Filter = QStringLiteral("SQL scripts (*.sql)|*.sql|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
    request.InitialFolder = GetScriptFolder();
    request.Encodings = TOpenTextFileDialog::DefaultEncodings();
    // Offers the encoding of the current file. The user's choice is only a proposal to LoadScript,
    // where a byte order mark in the file overrules it.
    request.EncodingIndex = EncodingIndexOf(FFileCodePage);
    request.Parent = this;
    if (GetPromptService()->ExecuteFileDialog(request))
      LoadScript(request.FileName, EncodingCodePages().value(request.EncodingIndex, CP_UTF8));
  });
  connect(aSave, &QAction::triggered, this, [this] { Save(); });
  connect(aSaveAs, &QAction::triggered, this, [this] { SaveAs(); });
  connect(aExecute, &QAction::triggered, this, [this] { RunScript(false); });
  connect(aExecSelected, &QAction::triggered, this, [this] { RunScript(true); });
  connect(aAbort, &QAction::triggered, this, [this] { AbortRun(); });
  connect(aConfigure, &QAction::triggered, this, [this] {
    TCommonFormManager* manager = GetFormManager();
    // A running window takes over the changed options at once when the dialog answers true;
    // otherwise the processor keeps the ones it has.
    if (manager && manager->ExecuteOptionsDialog(3040)) ApplyScriptOptions();
  });
  connect(aExecuteScriptFromFile, &QAction::triggered, this, [this] {
    if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
      manager->ExecuteRunScriptFromFile(this, QString(), QString(), 0);
  });
  connect(aNewInstance, &QAction::triggered, this, [this] {
    if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager())) manager->OpenSQLScript(GetDatabase(), true);
  });
}

void TfmSQLScript::BuildLayout() {
  resize(900, 640);
  auto* root = new QHBoxLayout(TfmNavChild::GetClientArea());
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // The navigation bar: the base's general group manages the script, "General" runs it (second
  // place) and "Script outline" holds the outline.
  nbgGeneral->SetCaption(L("langScriptManagement", "Script management"));
  for (QAction* action : {aNew, aLoad, aSave, aSaveAs, aNewInstance}) nbgGeneral->AddItem(action);
  nbgExecuting = nbActions->AddGroup(QStringLiteral("nbgExecuting"), L("langGeneral", "General"));
  for (QAction* action : {aExecute, aExecSelected, aAbort, aExecuteScriptFromFile, aConfigure})
    nbgExecuting->AddItem(action);
  tlExplorer = new QTreeWidget;
  tlExplorer->setObjectName(QStringLiteral("tlExplorer"));
  tlExplorer->setColumnCount(1);
  tlExplorer->header()->hide();
  tlExplorer->setMinimumHeight(220);
  nbgExplorer = nbActions->AddGroup(QStringLiteral("nbgExplorer"), L("langScriptOutline", "Script outline"));
  nbgExplorer->SetControl(tlExplorer);
  nbActions->MoveGroup(nbgExecuting, 1);

  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("paClient"));
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);

  auto* toolBar = new QToolBar(client);
  toolBar->setObjectName(QStringLiteral("tbScript"));
  toolBar->addActions({aNew, aLoad, aSave});
  toolBar->addSeparator();
  toolBar->addActions({aExecute, aExecSelected, aAbort});
  clientLayout->addWidget(toolBar);

  spMessages = new QSplitter(Qt::Vertical, client);
  spMessages->setObjectName(QStringLiteral("spMessages"));
  // The editor comes from a maker registered under the class name, not from a constructor call.
  // The static cast relies on the maker of that name returning a TfrmEdit.
  FEditFrame = static_cast<TfrmEdit*>(WindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmEdit"), L("langSQLText", "The SQL text editor"))(this));
  FEditFrame->setObjectName(QString());
  FEditFrame->SetChangeMarkers(true);
  FEditFrame->SetSnippetsEnabled(true);
  spMessages->addWidget(FEditFrame);
  MessageList = new TfrmMessageList(client);
  MessageList->AfterConstruction();
  MessageList->hide();
  spMessages->addWidget(MessageList);
  spMessages->setStretchFactor(0, 3);
  spMessages->setStretchFactor(1, 1);
  clientLayout->addWidget(spMessages, 1);

  stScript = new QStatusBar(client);
  stScript->setObjectName(QStringLiteral("stScript"));
  stScript->setSizeGripEnabled(false);
  // Minimum widths of the three status panels: the caret position, the running operation and the
  // file name. The middle panel takes the space left over.
  const int widths[3] = {100, 150, 300};
  for (int i = 0; i < 3; ++i) {
    FPanels[i] = new QLabel(stScript);
    FPanels[i]->setMinimumWidth(widths[i]);
    if (i == 0) FPanels[i]->setAlignment(Qt::AlignCenter);
    stScript->addWidget(FPanels[i], i == 1 ? 1 : 0);
  }
  clientLayout->addWidget(stScript);
  root->addWidget(client, 1);

  // Started by AbortRun and stopped by EndRun; in between it repeats the abort request each
  // second. The call is made from the window thread while the worker is still inside ExecuteText.
  FAbortRetry = new QTimer(this);
  FAbortRetry->setInterval(1000);
  connect(FAbortRetry, &QTimer::timeout, this, [this] {
    if (FProcessor) FProcessor->Abort();
  });

  // Starts the outline parse later, outside the editor's change notice. TimerFired decides whether
  // a parse is needed at all.
  Timer = new QTimer(this);
  Timer->setSingleShot(true);
  Timer->setInterval(3000);
  connect(Timer, &QTimer::timeout, this, [this] { TimerFired(); });

  FEditFrame->GetTextChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TfmSQLScript::EditorTextChanged>(this));
  FEditFrame->GetModifiedChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TfmSQLScript::EditorStatusChanged>(this));

  connect(nbgExplorer->GetHeader(), &QToolButton::toggled, this, [this](bool expanded) {
    // Opening the outline parses the script soon.
    if (expanded && !FParsed) Timer->start(0);
  });
  // Moving through the tree selects the statement in the editor. BuildOutline blocks this signal
  // while it refills the tree.
  connect(tlExplorer, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { FocusOutlineNode(current); });

  // The number a message hands back is taken as a 1-based statement position, the one given to
  // AddMessage. Messages that belong to no statement carry 0, which ShowMessageStatement passes
  // over.
  const auto show = [this](QObject*, int data) { ShowMessageStatement(data); };
  MessageList->OnClick = show;
  MessageList->OnDblClick = show;
  MessageList->OnSelectionChanged = show;
  // The list's close button hides the list, and the splitter with it.
  connect(MessageList->GetCloseButton(), &QToolButton::clicked, this, [this] { MessageList->hide(); });
}

void TfmSQLScript::EditorTextChanged(TObject*) {
  ScriptChanged();
}

void TfmSQLScript::EditorStatusChanged(TObject*) {
  // The notice serves here to refresh the caret position; the window's own FModified is kept by
  // ScriptChanged and SetModified.
  FPanels[0]->setText(FEditFrame->GetCaretText());
}

// ---- the database ----

void TfmSQLScript::SetDatabaseObject(TMetaDatabase* database) {
  // Setting the same database again changes nothing. A null database goes through each time, so it
  // clears the outline and detaches the connection.
  if (database == GetDatabase() && database) return;
  TfmDBNavChild::SetDatabaseObject(database);
  FEditFrame->SetDatabase(database);
  RebuildOutlineClasses();
  // The tree's nodes refer to the parser's statements by position, so the two are cleared
  // together. FParsed goes back to false, which lets the next timer or opening of the outline
  // parse anew.
  if (FOutlineParser) FOutlineParser->Clear();
  tlExplorer->clear();
  FParsed = false;
  FEditFrame->SetInitialDir(GetScriptFolder());
  if (!FProcessor) return;
  // Detached first, so that a database without a host or connection leaves the processor with none
  // and not with the previous database's.
  FProcessor->SetConnection(nullptr, true);
  if (FOutlineParser) FOutlineParser->SetConnection(nullptr);
  THost* host = database ? database->GetHost() : nullptr;
  TEngConnection* connection = host ? host->GetConnection() : nullptr;
  if (!connection) return;
  if (FOutlineParser) FOutlineParser->SetConnection(connection);
  // Without secondary connections the script shares the host's; otherwise it runs on a copy of
  // its settings, so that a long script leaves the database's own connection free.
  FProcessor->SetConnection(connection, !host->UsesSecondaryConnection());
  UpdateCaption();
}

void TfmSQLScript::RebuildOutlineClasses() {
  // The database's classes come first, as far as the parser supports them, and the two catch-all
  // groups last. BuildOutline depends on both catch-alls being present, as it uses their indexes
  // unchecked. Without a database they are the whole list.
  FOutlineClasses->Clear();
  if (TMetaDatabase* database = GetDatabase()) {
    TDBAStatementParser* parser = FOutlineParser.get();
    database->GetChildClassTree(FOutlineClasses.get(), database->GetServerVersion(), [parser](TVGObjectClass cls) {
      // Without a parser there is nothing to ask, and each class is accepted.
      return !parser || TDBAStatementParser::IsObjectClassSupported(parser, cls);
    });
  }
  FOutlineClasses->Add(TMiscStatement::ClassRef());
  FOutlineClasses->Add(TUnknownStatement::ClassRef());
}

// ---- what the form manager hands ----

void TfmSQLScript::SetEditorFeatures(bool snippetsEnabled, bool codeFoldingAllowed) {
  FEditFrame->SetSnippetsEnabled(snippetsEnabled);
  FEditFrame->SetCodeFoldingAllowed(codeFoldingAllowed);
}

bool TfmSQLScript::HasText() {
  return !FEditFrame->IsEmpty();
}

void TfmSQLScript::SetText(const QString& text, bool flag) {
  // The text goes in before the flag is set: a change notice from the editor marks the script as
  // modified, and the caller's flag must have the last word.
  FEditFrame->SetEditorText(text);
  SetModified(flag);
}

void TfmSQLScript::LoadFromStream(QIODevice* stream, int codePage) {
  // Replaces the text and nothing else: the file name, the stored encoding and the line break
  // style stay as they were, unlike in LoadScript. A byte order mark takes precedence over the
  // code page passed in and is cut off before decoding, so that it does not end up in the text.
  QByteArray bytes = stream->readAll();
  int markLength = 0;
  const int marked = DetectByteOrderMark(bytes, &markLength);
  if (marked != 0 || markLength > 0) {
    bytes.remove(0, markLength);
    codePage = marked;
  }
  FEditFrame->SetEditorText(DecodeWithCodePage(bytes, codePage));
}

void TfmSQLScript::SetModified(bool value) {
  FModified = value;
  UpdateStatusTexts();
  UpdateActions();
}

// ---- the run-script-from-file host ----

TEngConnection* TfmSQLScript::GetScriptConnection() {
  // Null as long as there is no processor or no connected database object; UpdateActions keeps the
  // run-from-file command disabled then.
  return FProcessor ? FProcessor->GetConnection() : nullptr;
}

TStatementParserClass TfmSQLScript::GetScriptParserClass() {
  auto* manager = GetClassManager();
  // The parser class depends on the connection, so the answer can change with the database.
  return manager ? manager->ClassMethods()->GetStatementParserClass(GetScriptConnection()) : TStatementParserClass();
}

QString TfmSQLScript::GetScriptDatabaseName() {
  return GetDatabase() ? GetDatabase()->GetFullName(0, false) : QString();
}

QString TfmSQLScript::GetScriptFolder() {
  // The folder set in the profile for this database, or the user's documents folder when none is
  // set.
  const QString folder = GetProfileScriptFolder(GetDatabase());
  return folder.isEmpty() ? GetMyDocumentsFolder() : folder;
}

// ---- options ----

void TfmSQLScript::ApplyScriptOptions() {
  if (!FProcessor) return;
  // Read afresh at each call and copied into the processor, which does not follow later changes of
  // the options by itself.
  const TSQLScriptOptions options = GetSQLScriptOptions();
  FProcessor->SetAbortOnError(options.StopOnError);
  FProcessor->RollbackOnError = options.RollbackError;
  FProcessor->StartTransactionBeforeExecute = options.StartTransactionBeforeExecute;
  FProcessor->ShowServerOutput = options.ShowServerOutput;
}

bool TfmSQLScript::GetStopOnError() const {
  return FProcessor && FProcessor->GetAbortOnError();
}

void TfmSQLScript::SetStopOnError(bool value) {
  if (FProcessor) FProcessor->SetAbortOnError(value);
}

// ---- status ----

QString TfmSQLScript::GetStatusText(int panel) const {
  // Panels are numbered 0 to 2; a number outside that range gives an empty text.
  return panel >= 0 && panel < 3 ? FPanels[panel]->text() : QString();
}

void TfmSQLScript::SetOperationText(const QString& text) {
  FPanels[1]->setText(text);
}

void TfmSQLScript::UpdateStatusTexts() {
  QString text;
  if (FFileName.isEmpty()) {
    text = L("langNewScript", "New script");
  } else {
    // The name shortened from the left until it fits the panel.
    const QFontMetrics metrics(FPanels[2]->font());
    // Before the window is laid out the label can be narrower than its minimum, so the larger of
    // the two counts. With the minimum of 300 the name has at least 295 pixels.
    const int width = std::max(FPanels[2]->width(), FPanels[2]->minimumWidth()) - 5;
    text = metrics.horizontalAdvance(FFileName) <= width
               ? FFileName
               : metrics.elidedText(FFileName, Qt::ElideLeft, width);
    // When the panel has no room for more than the ellipsis, the bare file name is shown, even if
    // it gets clipped. The tooltip holds the full path in any case.
    if (text == QStringLiteral("…") || text.isEmpty()) text = QFileInfo(FFileName).fileName();
  }
  if (FModified) text.prepend(QLatin1Char('*'));
  FPanels[2]->setText(text);
  FPanels[2]->setToolTip(FFileName);
}

void TfmSQLScript::UpdateCaption() {
  if (FFileName.isEmpty()) {
    setWindowTitle(L("langScriptEditor", "SQL Script Editor"));
  } else {
    // The placeholder is replaced as plain text, so percent signs in a file name do no harm.
    setWindowTitle(L("langScriptEditorTitle", "SQL Script Editor - [%s]").replace(QStringLiteral("%s"), FFileName));
  }
}

void TfmSQLScript::AfterLocalization() {
  // The group captions are localized text and have to be built again. This is left out while
  // FRunning is set, because a worker may be filling the parser at that moment.
  if (FParsed && !FRunning) BuildOutline(FOutlineParser.get());
  UpdateCaption();
  UpdateStatusTexts();
}

bool TfmSQLScript::CanFind() {
  return EditCanFind(FEditFrame);
}

bool TfmSQLScript::CanReplace() {
  return EditCanReplace(FEditFrame);
}

bool TfmSQLScript::CanFindNext() {
  return EditCanFindNext(FEditFrame);
}

void TfmSQLScript::Find() {
  if (FEditFrame) FEditFrame->Find();
}

void TfmSQLScript::Replace() {
  if (FEditFrame) FEditFrame->Replace();
}

void TfmSQLScript::FindNext() {
  if (FEditFrame) FEditFrame->SearchAgain();
}

void TfmSQLScript::UpdateActions() {
  // FRunning is also set while the outline is parsed, so the file and run commands are off during
  // that time too. Execute needs just the processor, since a run connects by itself, while running
  // from a file needs a connection object to hand over.
  const bool idle = !FRunning;
  aLoad->setEnabled(idle);
  aSaveAs->setEnabled(idle);
  aSave->setEnabled(idle);
  aNew->setEnabled(idle);
  aExecute->setEnabled(idle && FProcessor);
  aExecSelected->setEnabled(idle && FProcessor);
  aExecuteScriptFromFile->setEnabled(idle && GetScriptConnection());
}

// ---- text changes and the outline ----

void TfmSQLScript::ScriptChanged() {
  // Set by NewScript while it empties the editor, so that the clearing does not count as the
  // user's change.
  if (FLoading) return;
  FParsed = false;
  FModified = true;
  UpdateStatusTexts();
  Timer->start();
}

void TfmSQLScript::TimerFired() {
  Timer->stop();
  const bool outlineShown = nbgExplorer->IsExpanded() && !nbgExplorer->isHidden() && !IsSplitterClosed();
  if (FParsed || !FOutlineParser || FRunning) return;
  // The parse serves the outline and code folding. With neither in view it is skipped and FParsed
  // stays false, so opening the outline later starts the timer again.
  if (!outlineShown && !FEditFrame->IsCodeFoldingActive()) return;
  ParseOutline();
}

void TfmSQLScript::ParseOutline() {
  if (!FOutlineParser || FRunning) return;
  SetOperationText(L("langParsingScript", "Parsing script..."));
  // Lets the status text appear before the parse begins. The editor's text is read afterwards, so
  // a key press served here is still part of it.
  QCoreApplication::processEvents();
  const QString text = FEditFrame->GetEditorText();
  FOutlineParser->Clear();
  // The parse runs on a worker while this thread serves events; running a script waits for it.
  FRunning = true;
  UpdateActions();
  // The worker gets a copy of the text and does not touch the editor. Its exceptions come back as
  // a value, so FRunning and the actions are reset on both paths.
  const std::exception_ptr failure = RunWhileServingEvents(this, [&] { FOutlineParser->Parse(text); });
  FRunning = false;
  UpdateActions();
  SetOperationText(QString());
  if (failure) {
    // An outline the parser could not build stays empty; the script itself is unaffected.
    FOutlineParser->Clear();
    // The old nodes hold positions in a list that is now empty, so they must go as well. FParsed
    // stays false after a failure.
    tlExplorer->clear();
    return;
  }
  BuildOutline(FOutlineParser.get());
  if (FEditFrame->IsCodeFoldingActive()) FEditFrame->RescanRegions();
  FParsed = true;
}

void TfmSQLScript::BuildOutline(TDBAStatementParser* parser) {
  // Works in two passes: the statements are first sorted into one list per outline class, then
  // each list becomes a group with a node per name and, below it, a node per operation.
  const int classCount = FOutlineClasses->GetCount();
  std::vector<std::vector<std::pair<QString, TMetaStatement*>>> lists(classCount);
  const int miscIndex = FOutlineClasses->IndexOf(TMiscStatement::ClassRef());
  const int unknownIndex = FOutlineClasses->IndexOf(TUnknownStatement::ClassRef());
  for (int i = 0; i < parser->GetCount(); ++i) {
    TMetaStatement* statement = parser->GetStatement(i);
    const QStringList& names = statement->GetObjectNames();
    // A statement that names no object, or that is a miscellaneous one, is listed by its own text,
    // cut to 50 characters.
    if (names.isEmpty() || statement->IsMiscStatement()) {
      const int index = statement->IsMiscStatement() ? miscIndex : unknownIndex;
      lists[index].emplace_back(ShortText(statement->GetText(), 50), statement);
      continue;
    }
    const TVGObjectClass objectClass = statement->GetObjectClass();
    int index = unknownIndex;
    for (int c = 0; c < classCount; ++c)
      if (FOutlineClasses->GetClass(c).InheritsFrom(objectClass)) {
        index = c;
        break;
      }
    // A statement with several names is entered once for each. With the names a and b and the
    // operation DROP, both a and b get a node "DROP a, b" that leads to the same place.
    for (const QString& name : names) lists[index].emplace_back(name, statement);
  }

  tlExplorer->setUpdatesEnabled(false);
  // Without the blocker, clearing and refilling the tree could change the current item, and
  // FocusOutlineNode would then move the selection in the editor.
  const QSignalBlocker blocker(tlExplorer);
  tlExplorer->clear();
  for (int c = 0; c < classCount; ++c) {
    auto& list = lists[c];
    // The comparison ignores case as the grouping below does, so equal names become neighbours.
    // The sort is stable, which keeps the operations under one name in script order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    auto* top = new QTreeWidgetItem(tlExplorer);
    const QString caption = ClassCaption(FOutlineClasses->GetClass(c));
    QTreeWidgetItem* nameNode = nullptr;
    QString lastName;
    for (const auto& [name, statement] : list) {
      // Names that differ only in case share a node, shown in the spelling that came first: Orders
      // and then orders give one node Orders.
      if (!nameNode || QString::compare(name, lastName, Qt::CaseInsensitive) != 0) {
        nameNode = new QTreeWidgetItem(top, {name});
        lastName = name;
      }
      QString operation;
      statement->GetOperation(operation);
      const int position = parser->IndexOf(statement) + 1;
      // Without an operation the name node itself leads to the statement. If several such
      // statements share a name, the last one's position stays.
      if (operation.isEmpty()) {
        nameNode->setData(0, kPositionRole, position);
        continue;
      }
      auto* node = new QTreeWidgetItem(
          nameNode, {(operation.trimmed() + QLatin1Char(' ') + statement->GetObjectNames().join(QStringLiteral(", ")))
                         .trimmed()});
      node->setData(0, kPositionRole, position);
    }
    // The number counts the distinct names in the group, not the statements: one table created and
    // then altered counts as 1.
    top->setText(0, top->childCount() > 0 ? QStringLiteral("%1 (%2)").arg(caption).arg(top->childCount()) : caption);
    // The kinds the script does not touch would only bury the ones it does.
    top->setHidden(top->childCount() == 0);
  }
  tlExplorer->setUpdatesEnabled(true);
}

void TfmSQLScript::FocusOutlineNode(QTreeWidgetItem* node) {
  if (!node || !FOutlineParser) return;
  QVariant position = node->data(0, kPositionRole);
  // A name node without a position of its own stands for its first operation.
  if (!position.isValid() && node->childCount() > 0) position = node->child(0)->data(0, kPositionRole);
  if (!position.isValid()) return;
  TMetaStatement* statement = FOutlineParser->GetStatement(position.toInt() - 1);
  // Statement positions count from 1, so a start of 0 or less has no place in the text to show.
  if (!statement || statement->GetStartPos() <= 0) return;
  // The editor counts from 0. A statement from 11 to 30 is selected from 10 to 29, and an end
  // before the start gives an empty selection.
  FEditFrame->SetSelStart(statement->GetStartPos() - 1);
  FEditFrame->SetSelEnd(std::max(statement->GetStartPos() - 1, statement->GetEndPos() - 1));
  FEditFrame->FocusEditor();
}

QString TfmSQLScript::SuggestedFileName() const {
  // The first object named in the outline, passing over the first group.
  for (int i = 1; i < tlExplorer->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tlExplorer->topLevelItem(i);
    if (top->childCount() == 0) continue;
    QString name = top->child(0)->text(0);
    // Quotes around the whole name are taken off for the file name: "Orders" with its quotes
    // becomes Orders. A name longer than 256 characters is dropped altogether and not shortened.
    if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2)
      name = name.mid(1, name.size() - 2);
    return name.size() > 256 ? QString() : name;
  }
  return QString();
}

// ---- running ----

int TfmSQLScript::ProcessorStatementNumber(TMetaStatement* statement) const {
  // Numbers are 1-based places in the processor's own list, not in the outline's. A null
  // statement, or one the list does not hold, gives 0, which stands for no statement throughout
  // the run.
  return statement && FProcessor ? FProcessor->GetParser()->IndexOf(statement) + 1 : 0;
}

void TfmSQLScript::StatementEvent(TMetaStatement* statement) {
  // Runs on the window thread while the worker waits in OnWindowThread, so the processor's output
  // and parser can be read here without a lock. Statements are counted even when they have no
  // number.
  ++FRunStatements;
  const int number = ProcessorStatementNumber(statement);
  if (number > 0) FLastStatementNumber = number;
  // The statement reported has run: the status names the one running now, the next of the list.
  if (number > 0) ShowRunningStatement(number + 1);
  QStringList lines;
  FProcessor->GetServerOutputLines(lines);
  if (!lines.isEmpty()) {
    QString source;
    FProcessor->GetServerOutputName(source);
    // With a source named X, the output line "ready" is listed as "X: ready"; without a source the
    // line stands alone.
    const QString prefix = source.isEmpty() ? QString() : source + QStringLiteral(": ");
    for (const QString& line : lines) MessageList->AddMessage(prefix + line, number, kServerOutputKind);
    MessageList->show();
  }
  // A script of thousands of statements would spend its time painting the status.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The time of the last painting is kept across calls, so quick statements in a row share one
  // repaint, while their messages and counts are still recorded one by one.
  if (now - FLastRepaint >= kRepaintInterval) {
    FLastRepaint = now;
    repaint();
  }
}

void TfmSQLScript::ShowRunningStatement(int number) {
  TDBAStatementParser* parser = FProcessor->GetParser();
  // After an abort request the text "Aborting..." must stay. The call made after the last
  // statement asks for one beyond the end and is ignored here too.
  if (FAbortAsked || number < 1 || number > parser->GetCount()) return;
  // The localized text has C-style placeholders, which are numbered first so that arg() can fill
  // them. The statement's text is filled in last; otherwise a %1 inside the SQL would be taken for
  // a placeholder. The result reads like "Executing statement 3 of 12: (select 1)".
  SetOperationText(L("langExecutingStatement", "Executing statement %d of %d: (%s)")
                       .replace(QStringLiteral("%d of %d"), QStringLiteral("%1 of %2"))
                       .replace(QStringLiteral("%s"), QStringLiteral("%3"))
                       .arg(number)
                       .arg(parser->GetCount())
                       .arg(ShortText(parser->GetStatement(number - 1)->GetText(), 80)));
}

void TfmSQLScript::StatementError(TMetaStatement* statement, const QString& text) {
  SetOperationText(QString());
  MessageList->show();
  // RunProcessor also calls this with a null statement for failures that belong to none. Those are
  // listed under 0 and leave FLastFailedStatement alone.
  const int number = ProcessorStatementNumber(statement);
  MessageList->AddMessage(text, number, kErrorKind);
  // Remembered so that RunProcessor can recognise the same error when the batch raises it again at
  // its end, and not list it twice.
  FListedErrors.append(text);
  if (number > 0) FLastFailedStatement = number;
}

void TfmSQLScript::ShowMessageStatement(int position) {
  // Positions refer to the processor's list from the latest run. Once NewScript has cleared that
  // list, old messages fall outside the range and lead nowhere.
  if (!FProcessor || position < 1 || position > FProcessor->GetStatementCount()) return;
  const QString text = MessageList->FocusedText();
  FEditFrame->ShowStatementError(FProcessor->GetParser()->GetStatement(position - 1), text);
}

void TfmSQLScript::RunScript(bool selectionOnly) {
  if (FRunning || !FProcessor) return;
  const QString whole = FEditFrame->GetEditorText();
  QString text;
  QString parsed = whole;
  if (selectionOnly) {
    text = FEditFrame->GetSelectedText();
    if (text.trimmed().isEmpty()) {
      ShowInformation(L("langEmptySelection", "Empty Selection."));
      return;
    }
    // Only the selected statements are listed, at their places in the whole text: what comes
    // before the selection stands as blanks (its line breaks kept), so that the messages and
    // the status texts name the statements where the user sees them.
    const int start = std::min(FEditFrame->GetSelStart(), FEditFrame->GetEditor()->GetSelEnd());
    // The selection offset is applied to the text with CR LF line breaks. Going through LF first
    // keeps existing CR LF pairs from getting a second CR.
    const QString crlf = QString(whole).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                             .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString before = crlf.left(start);
    for (QChar& c : before)
      if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) c = QLatin1Char(' ');
    before.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    parsed = before + text;
    // The batch gets the same padded text that was parsed, so its statements match the list by
    // position.
    text = parsed;
  } else {
    text = whole;
    if (text.trimmed().isEmpty()) {
      ShowInformation(L("langEmptyQuery", "Empty Query."));
      return;
    }
  }
  // FRunning must be set before events are served below, or a second run could start from inside
  // this one.
  BeginRun();
  try {
    // A script the parser cannot read would be cut at the same place by the batch: none of it
    // runs, and the reason is listed as the run's failure.
    QString unreadable;
    try {
      // Lists the statements before any is executed; the numbers in messages, the status text and
      // the count of statements left out come from this list.
      FProcessor->Parse(parsed);
    } catch (const Exception& error) {
      FProcessor->Clear();
      unreadable = error.Message();
    }
    QCoreApplication::processEvents();
    // An unreadable script is handed on as well, so that its failure gets the same messages and
    // counts as any other failed run.
    RunProcessor(text, unreadable);
  } catch (...) {
    // The commands, the cursor and the editor must be given back before the exception leaves, or
    // the window would stay locked.
    EndRun();
    throw;
  }
  EndRun();
}

void TfmSQLScript::BeginRun() {
  // Set before UpdateActions, which reads it to disable the commands.
  FRunning = true;
  FAbortAsked = false;
  // The old messages refer to statements by number, and the processor is about to get a new list.
  MessageList->Clear();
  FEditFrame->ClearErrorMark();
  // The statement positions stay valid only while the text does not change, so it is locked until
  // EndRun.
  FEditFrame->SetReadOnly(true);
  aLoad->setVisible(false);
  aSave->setVisible(false);
  aSaveAs->setVisible(false);
  UpdateActions();
  aAbort->setEnabled(true);
  aAbort->setVisible(true);
  // The arrow beside the hourglass: the Abort button still takes a click.
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

void TfmSQLScript::EndRun() {
  try {
    // A connection of the processor's own is closed after each run. A shared one belongs to the
    // database and is left open.
    if (FProcessor && !FProcessor->GetShared() && FProcessor->GetConnection() &&
        FProcessor->GetConnection()->GetConnected())
      FProcessor->GetConnection()->Disconnect();
  } catch (...) {
    // The run's result is what the user needs; a failing disconnect leaves nothing behind.
  }
  // Stopped here so that a leftover abort request cannot hit a later run.
  FAbortRetry->stop();
  aAbort->setEnabled(false);
  aAbort->setVisible(false);
  QApplication::restoreOverrideCursor();
  FEditFrame->SetReadOnly(false);
  // Must precede UpdateActions, which enables the commands again from this flag.
  FRunning = false;
  aLoad->setVisible(true);
  aSave->setVisible(true);
  aSaveAs->setVisible(true);
  UpdateActions();
}

void TfmSQLScript::AbortRun() {
  // The button and the Escape key both arrive here, and only the first request counts. The test of
  // the action matters because FRunning is also set during an outline parse, when Abort is
  // disabled and there is nothing to cancel.
  if (!FRunning || FAbortAsked || !FProcessor || !aAbort->isEnabled()) return;
  FAbortAsked = true;
  aAbort->setEnabled(false);
  SetOperationText(L("langAborting", "Aborting..."));
  // This only asks. The run is over when ExecuteText returns or throws on the worker, and until
  // then the timer repeats the request.
  FProcessor->Abort();
  FAbortRetry->start();
}

void TfmSQLScript::OnWindowThread(const std::function<void()>& call) {
  // The worker waits until the handler is done, so handlers can take references and read the
  // processor. A blocking call queued to one's own thread would never return, hence the direct
  // call. The wait ends only if the window thread serves events, as RunWhileServingEvents makes it
  // do.
  if (QThread::currentThread() == thread())
    call();
  else
    QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void TfmSQLScript::ExecuteOnWorker(const QString& text) {
  // Connecting may ask the user to log in, which belongs to this thread.
  if (TEngConnection* connection = FProcessor->GetConnection(); connection && !connection->GetConnected())
    connection->Connect();
  // Created after connecting, because the guard would also hold back the input of a login dialog.
  const TRunInputGuard guard(aAbort, [this] { AbortRun(); });
  // StatementEvent names the next statement after each one that has run, so the first has to be
  // named here.
  ShowRunningStatement(1);
  // The worker's exception is thrown again on the window thread, where RunProcessor sorts it by
  // type.
  if (const std::exception_ptr failure = RunWhileServingEvents(this, [&] { FProcessor->ExecuteText(text); }))
    std::rethrow_exception(failure);
}

void TfmSQLScript::RunProcessor(const QString& text, const QString& unreadable) {
  FRunStatements = 0;
  FLastStatementNumber = 0;
  FListedErrors.clear();
  FLastFailedStatement = 0;
  // Failures the processor did not count itself; they are added to its error count for the totals.
  int unlisted = 0;
  bool aborted = false;
  bool broken = false;
  const auto listFailure = [&](const QString& message) {
    // A statement error the batch raised again was listed already. Anything else that ended the
    // run (no connection, a lost one, a refused commit) is listed too, and counted when no
    // statement failed, so that such a run never reads as done without errors.
    if (FListedErrors.contains(message)) return;
    // The null statement keeps FLastFailedStatement at the last statement known to have failed.
    StatementError(nullptr, message);
    if (!unreadable.isEmpty() || FProcessor->GetErrorCount() == 0) ++unlisted;
  };
  try {
    // Thrown inside the try so that the parser's message is handled by the same code as an
    // execution error. Nothing has been sent to the database at this point.
    if (!unreadable.isEmpty()) throw Exception(unreadable);
    // An EAbort from here is the user's abort: it ends the run without being listed or counted as
    // an error.
    ExecuteOnWorker(text);
  } catch (const EAbort&) {
    aborted = true;
  } catch (const Exception& error) {
    broken = true;
    listFailure(error.Message());
  } catch (const std::exception& error) {
    broken = true;
    listFailure(QString::fromLocal8Bit(error.what()));
  }
  // The owner of a shared connection hears of its lost session now, after the run, and may connect
  // again: never in the middle of the script.
  if (FProcessor->GetSessionLost() && FProcessor->GetShared() && FProcessor->GetConnection()) {
    try {
      FProcessor->GetConnection()->CheckConnection();
    } catch (const Exception&) {
      // Still down: the messages have said so.
    }
  }
  // With an unreadable script ExecuteText was not called, so the processor's count does not belong
  // to this run and is left out: 0 + 1 gives one error. Two failed statements followed by a
  // repeated error give 2 + 0.
  const int errors = (unreadable.isEmpty() ? FProcessor->GetErrorCount() : 0) + unlisted;
  FLastErrorCount = errors;
  FLastStatementCount = FRunStatements;
  QString result;
  // An abort takes precedence in the result text, with the number of errors added if there were
  // some.
  if (aborted)
    result = errors == 0 ? L("langAborted", "Aborted")
                         : L("langAbortedAfterErrors", "Aborted after %d error(s)")
                               .replace(QStringLiteral("%d"), QString::number(errors));
  else
    result = errors == 0 ? L("langDone", "Done")
                         : L("langDoneWithErrors", "Done with %d error(s)")
                               .replace(QStringLiteral("%d"), QString::number(errors));
  // Zero stands for a run that did not start; otherwise the processor replaces it with its own
  // time.
  QString elapsed = FormatElapsedTime(quint32(0));
  if (unreadable.isEmpty()) FProcessor->GetElapsedTimeText(elapsed);
  SetOperationText(result + QStringLiteral("! (%1)").arg(elapsed));
  // Statements reported as run whose changes the rollback after a failure undid.
  if (FProcessor->GetRolledBack() && FRunStatements > 0)
    MessageList->AddMessage(aborted ? L("langScriptRunRolledBackAbort",
                                        "The transaction was rolled back after the abort: the changes of the "
                                        "statements run in it were not kept.")
                                    : L("langScriptRunRolledBack",
                                        "The transaction was rolled back after the error(s): the changes of the "
                                        "statements run in it were not kept."),
                            0, kServerOutputKind);
  // A run that stopped at a failing statement (or at a lost session, which ends any run) or was
  // aborted says which statements it left out.
  const int statementCount = FProcessor->GetStatementCount();
  const auto sayLeftOut = [&](const char* key, const char* text, int at) {
    // At 0 no statement is known, and at the last one nothing was left out. Stopping at 3 of 10
    // reports 10 - 3 = 7 statements as not run.
    if (at <= 0 || at >= statementCount) return;
    MessageList->AddMessage(L(key, text)
                                .replace(QStringLiteral("%d of %d"), QStringLiteral("%1 of %2"))
                                .replace(QStringLiteral("the %d"), QStringLiteral("the %3"))
                                .arg(at)
                                .arg(statementCount)
                                .arg(statementCount - at),
                            at, kServerOutputKind);
  };
  if (broken && (FProcessor->GetAbortOnError() || FProcessor->GetSessionLost()))
    sayLeftOut("langScriptRunStopped",
               "The run stopped at statement %d of %d; the %d statement(s) after it were not run.",
               FLastFailedStatement);
  if (aborted)
    sayLeftOut("langScriptRunAborted",
               "The run was aborted at statement %d of %d; the %d statement(s) after it were not run.",
               FLastStatementNumber);
  // The two numbers are told apart by the word after them, so 12 run and 1 failed gives "12
  // statement(s) executed, 1 failed."
  MessageList->AddMessage(L("langScriptRunSummary", "%d statement(s) executed, %d failed.")
                              .replace(QStringLiteral("%d statement"), QString::number(FRunStatements) +
                                                                           QStringLiteral(" statement"))
                              .replace(QStringLiteral("%d failed"), QString::number(errors) +
                                                                        QStringLiteral(" failed")),
                          0, kServerOutputKind);
  MessageList->show();
  if (errors > 0) {
    // The first failing statement is marked in the editor.
    QTreeWidget* tree = MessageList->GetOutputMessages()->GetTree();
    // Looks for the first row with the error image, so server output and notes listed before it
    // are passed over.
    for (int i = 0; i < MessageList->GetOutputMessages()->MessageCount(); ++i) {
      QTreeWidgetItem* item = MessageList->GetOutputMessages()->GetMessageItem(i);
      if (item->data(0, Qt::UserRole + 1).toInt() == kErrorMessageImage) {
        tree->setCurrentItem(item);
        break;
      }
    }
  }
}

// ---- files ----

void TfmSQLScript::NewScript() {
  if (!CanDiscardChanges()) return;
  // The script no longer belongs to a file, so the mark and line break style of the old one are
  // forgotten. The code page is kept, and the save dialog offers it again.
  FFileName.clear();
  FFileByteOrderMark = false;
  FFileCRLF = false;
  UpdateCaption();
  FLoading = true;
  FEditFrame->Clear();
  FLoading = false;
  // Empties the list that the old messages point into.
  if (FProcessor) FProcessor->Clear();
  FModified = false;
  UpdateStatusTexts();
  FParsed = false;
  // Parsing the now empty text brings the outline into line with the editor.
  ParseOutline();
}

bool TfmSQLScript::TooLargeForEditor(const QString& fileName) {
  const TSQLScriptOptions options = GetSQLScriptOptions();
  // A file of exactly the maximum size still opens; one byte more does not.
  if (options.CanEditLargeScripts || QFileInfo(fileName).size() <= qint64(options.EditableScriptMaxSize))
    return false;
  const QString question =
      L("langScriptFileToLargeExecuteWithScriptRunner",
        "The script file is larger than %d Kb. Do you want to execute it with the script runner?\r\n"
        "(you can change maximum script file in the Options|Tools|SQL Script page)")
          .replace(QStringLiteral("%d"), QString::number(options.EditableScriptMaxSize / 1024));
  if (ConfirmYesNo(question))
    if (auto* manager = dynamic_cast<TDBAFormManager*>(GetFormManager()))
      manager->ExecuteRunScriptFromFile(this, fileName, QString(), 0);
  // Answers true whether the user accepted the script runner or not: in both cases the file is not
  // loaded into the editor.
  return true;
}

void TfmSQLScript::LoadScript(const QString& fileName, int codePage) {
  // The callers settle unsaved changes beforehand; from here on the editor's text is replaced
  // without asking.
  if (fileName.isEmpty() || TooLargeForEditor(fileName)) return;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  SetOperationText(L("langLoadingScript", "Loading script from file..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when it fails midway, so the error must be checked before a
    // cut-off script is shown. The window's file fields are set after this point and keep the old
    // file if reading fails.
    if (file.error() != QFileDevice::NoError)
      throw EFOpenError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    int markLength = 0;
    const int marked = DetectByteOrderMark(bytes, &markLength);
    // The mark in the file outranks the encoding chosen in the dialog, and it is remembered so
    // that Save writes it again.
    if (markLength > 0) {
      bytes.remove(0, markLength);
      codePage = marked;
    }
    const QString text = DecodeWithCodePage(bytes, codePage);
    FFileName = fileName;
    FFileCodePage = codePage;
    FFileByteOrderMark = markLength > 0;
    // The file's line breaks are those of its first line.
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    // The test for > 0 covers a text without a line feed (-1) and one that starts with it (0),
    // where no character precedes it. In "a", CR, LF the line feed is at 2 and the CR at 1, so the
    // file counts as CR LF.
    FFileCRLF = lineFeed > 0 && text.at(lineFeed - 1) == QLatin1Char('\r');
    UpdateCaption();
    FEditFrame->SetEditorText(text);
    FEditFrame->MarkChangesSaved();
  } catch (...) {
    QApplication::restoreOverrideCursor();
    SetOperationText(QString());
    throw;
  }
  QApplication::restoreOverrideCursor();
  // Comes after the text is set, since the editor's change notice marks the script as modified.
  FModified = false;
  SetOperationText(QString());
  UpdateStatusTexts();
  ParseOutline();
}

bool TfmSQLScript::ConfirmEncoding(const QString& text, int codePage) {
  // Unicode encodings are accepted without trying; for others the whole text is tested, and the
  // user decides when something would be lost.
  if (IsUnicodeCodePage(codePage) || CanEncodeText(text, codePage)) return true;
  return ConfirmYesNo(L("langScriptEncodingLoss",
                        "The script holds characters that the chosen encoding cannot store; they would be "
                        "lost in the file. Save it in this encoding anyway?"));
}

void TfmSQLScript::WriteFile(const QString& fileName, int codePage, bool withByteOrderMark) {
  QString text = FEditFrame->GetEditorText();
  // For such files mixed breaks are first brought to LF and then to CR LF; replacing LF directly
  // would turn an existing CR LF into CR CR LF. Otherwise the editor's text is written with the
  // breaks it has.
  if (FFileCRLF)
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  QByteArray bytes = EncodeWithCodePage(text, codePage);
  if (withByteOrderMark) bytes.prepend(ByteOrderMarkOf(codePage));
  SaveTextFile(fileName, bytes);
  // Reached only if writing did not throw, so the change markers survive a failed save.
  FEditFrame->MarkChangesSaved();
}

bool TfmSQLScript::Save() {
  // A script without a file goes to the dialog. Otherwise the file keeps its own encoding and its
  // byte order mark, or the lack of one. False means that the user backed out, while a failed
  // write throws.
  if (FFileName.trimmed().isEmpty()) return SaveAs();
  if (!ConfirmEncoding(FEditFrame->GetEditorText(), FFileCodePage)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    WriteFile(FFileName, FFileCodePage, FFileByteOrderMark);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  SetModified(false);
  return true;
}

bool TfmSQLScript::SaveAs() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = L("langSaveScript", "Save script");
  request.Filter = QStringLiteral("SQL scripts (*.sql)|*.sql|Text files (*.txt)|*.txt|All Files (*.*)|*.*");
  request.DefaultExtension = QStringLiteral("sql");
  request.OverwritePrompt = true;
  // A new script is offered the name of the first object in the outline, as far as the outline has
  // been built.
  request.FileName = FFileName.isEmpty() ? SuggestedFileName() : FFileName;
  request.InitialFolder = GetScriptFolder();
  request.Encodings = TOpenTextFileDialog::DefaultEncodings();
  request.EncodingIndex = EncodingIndexOf(FFileCodePage);
  request.Parent = this;
  if (!GetPromptService()->ExecuteFileDialog(request)) return false;
  const int codePage = EncodingCodePages().value(request.EncodingIndex, CP_UTF8);
  if (!ConfirmEncoding(FEditFrame->GetEditorText(), codePage)) return false;
  // Written before the window takes over the new name and encoding, so a failed write leaves it
  // with the old file. A mark is asked for here whatever the old file had, and later saves keep
  // it.
  WriteFile(request.FileName, codePage, true);
  FFileName = request.FileName;
  FFileCodePage = codePage;
  FFileByteOrderMark = true;
  UpdateCaption();
  SetModified(false);
  return true;
}

bool TfmSQLScript::CanDiscardChanges() {
  if (!FModified) return true;
  const int answer = ConfirmYesNoCancel(
      L("langSaveChanges", "The script has been modified.\r\nDo you want to save changes?"));
  if (answer == mrYes) {
    Save();
    // Save can be cancelled in its dialog or refused over the encoding, so the flag decides and
    // not the answer Yes. Cancel itself ends below as false, and No as true.
    return !FModified;
  }
  return answer == mrNo;
}

bool TfmSQLScript::CanClose(bool flag) {
  // With the flag set the closing cannot be refused: the question has no Cancel, and the answer is
  // true even if the save was called off. Without it the user can keep the window open.
  if (!flag) return CanDiscardChanges();
  if (FModified && ConfirmYesNo(L("langSaveChanges", "The script has been modified.\r\nDo you want to save changes?")))
    Save();
  return true;
}

void TfmSQLScript::closeEvent(QCloseEvent* event) {
  // A worker may still be using the window's processor or outline parser, so closing is refused
  // while either a run or a parse goes on.
  if (FRunning || !CanClose(false)) {
    event->ignore();
    return;
  }
  TfmDBNavChild::closeEvent(event);
}

void TfmSQLScript::showEvent(QShowEvent* event) {
  TfmDBNavChild::showEvent(event);
  if (FEditFrame) FEditFrame->FocusEditor();
  // The file name is fitted again, because the panel may have had no real width when the text was
  // first set.
  UpdateStatusTexts();
}

// ---- stored settings: the GUI settings key, "SQLScript" ----

void TfmSQLScript::GetPlacementKey(QString& text) {
  text = GetFormManagerOptions().SettingsKey;
}

void TfmSQLScript::GetPlacementSection(QString& text) {
  text = QStringLiteral("SQLScript");
}

void TfmSQLScript::DefinePlacementProperties(IFormStorer* storer) {
  TfmDBNavChild::DefinePlacementProperties(storer);
  storer->AddStoredValue(QStringLiteral("nbgExplorer.Expanded"), true);
}

void TfmSQLScript::StorePlacement() {
  if (IFormStorer* storer = GetPlacementStorer())
    storer->WriteBoolean(QStringLiteral("nbgExplorer.Expanded"), nbgExplorer->IsExpanded());
  TfmDBNavChild::StorePlacement();
}

void TfmSQLScript::RestorePlacement() {
  TfmDBNavChild::RestorePlacement();
  // Without a stored value the group keeps its present state. Expanding it here can start the
  // first outline parse through the header's toggled signal.
  if (IFormStorer* storer = GetPlacementStorer())
    nbgExplorer->SetExpanded(storer->ReadBoolean(QStringLiteral("nbgExplorer.Expanded"), nbgExplorer->IsExpanded()));
}

void RegisterSQLScriptWindow() {
  RegisterWindowClass(&TfmSQLScript::staticMetaObject);
  // The window that runs scripts from a file is registered along with this one, which opens it
  // through the form manager.
  RegisterRunScriptFromFileWindow();
}
