/*
 * Builds the common body of the SQL editor windows: actions with shortcuts, navigation groups, a
 * client area, a status bar, logging and stored settings. The commands work on whatever
 * GetEditFrame and GetActiveResult return at that moment, and both may be null. A run goes through
 * ExecuteAction, which may send a long script to the script window instead of calling Execute.
 * Action states are not pushed by events but recomputed by UpdateActions from a timer that runs
 * while the window is visible. AttachEditFrame ties one edit frame to the status bar, and the
 * destructor undoes that link.
 */
#include "fuCustomSQLEditor.h"
#include "uSQLWindowActions.h"
#include "uFormStorer.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBACoreStorage.h"
#include "DatasetMetadata.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "fruEdit.h"
#include "fruSQLResult.h"
#include "uHtmlHelp.h"
#include "uLocalizer.h"
#include "uSQLEditorProfile.h"
#include "vgDialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString L(const char* key, const char* text) {
  return LocalizeText(QLatin1String(key), QString::fromUtf8(text));
}

// A script longer than this is offered to the SQL script window.
constexpr int kMaxEditorStatements = 6;
// The SQL reference topic of the server's help.
constexpr int kSQLReferenceTopic = 22;

// Null when there is no current class manager or it is of another kind. The constructor then
// leaves FDatasetMetadata unset, and later uses test for it.
TDBACoreClassManager* CurrentDBAClassManager() {
  return dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
}

TDBAFormManager* DBAFormManager() {
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

}  // namespace

TfmCustomSQLEditor::TfmCustomSQLEditor(QWidget* owner) : TfmDBNavChild(owner) {
  if (TDBACoreClassManager* manager = CurrentDBAClassManager()) {
    SetClassManager(manager);
    FDatasetMetadata = manager->ClassMethods()->CreateDatasetMetadata(nullptr);
  }
  auto makeAction = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys = {}) {
    return AddWindowAction(name, caption, keys);
  };
  aExecute = makeAction("aExecute", L("langExecuteQuery", "Execute query"),
                        {QKeySequence(Qt::Key_F9), QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
  aExportData = makeAction("aExportData", L("langExportData", "Export data"), {QKeySequence(QStringLiteral("Ctrl+Shift+E"))});
  aGetDump = makeAction("aGetDump", L("langGetSQLDump", "Get SQL dump"), {QKeySequence(QStringLiteral("Ctrl+Alt+E"))});
  aImportData = makeAction("aImportData", L("langImportData", "Import data"));
  aPrintData = makeAction("aPrintData", L("langPrintData", "Print data"));
  aDataInput = makeAction("aDataInput", L("langDataInputForm", "Data input form"));
  aConfigure = makeAction("aConfigure", L("langConfigureSQLEditor", "Configure SQL Editor"));
  aSaveToProfile = makeAction("aSaveToProfile", L("langSaveToProfile", "Save to profile"));
  aLoad = makeAction("aLoad", L("langLoadFromFile", "Load from file"));
  aSave = makeAction("aSave", L("langSaveToFile", "Save to file"), {QKeySequence(QStringLiteral("Ctrl+S"))});

  connect(aExecute, &QAction::triggered, this, [this] { ExecuteAction(); });
  connect(aExportData, &QAction::triggered, this, [this] {
    if (TfrmSQLResult* result = GetActiveResult()) result->ExportData(QStringLiteral("data"));
  });
  connect(aGetDump, &QAction::triggered, this, [this] {
    if (TfrmSQLResult* result = GetActiveResult()) result->GetDump(QStringLiteral("data"));
  });
  connect(aPrintData, &QAction::triggered, this, [this] {
    if (TfrmSQLResult* result = GetActiveResult()) result->PrintData();
  });
  connect(aDataInput, &QAction::triggered, this, [this] {
    if (TfrmSQLResult* result = GetActiveResult()) result->DataInput();
  });
  connect(aConfigure, &QAction::triggered, this, [this] { Configure(); });
  connect(aSaveToProfile, &QAction::triggered, this, [this] { SaveToProfile(); });
  connect(aLoad, &QAction::triggered, this, [this] { LoadFromFile(); });
  connect(aSave, &QAction::triggered, this, [this] { SaveToFile(); });

  // The qualified call takes the base window's own client area. The SQL client widget and the
  // status bar are stacked in it, and FClientArea is the part left for the editor's content.
  auto* layout = new QVBoxLayout(TfmNavChild::GetClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  nbgFile = nbActions->AddGroup(QStringLiteral("nbgFile"), L("langFiles", "Files"));
  nbgData = nbActions->AddGroup(QStringLiteral("nbgData"), L("langDataManagement", "Data Management"));
  for (QAction* action : {aSaveToProfile, aLoad, aSave}) AddNavigationItem(nbgFile, action);
  for (QAction* action : {aExportData, aGetDump, aImportData, aPrintData, aDataInput})
    AddNavigationItem(nbgData, action);
  FClientArea = new QWidget(this);
  FClientArea->setObjectName(QStringLiteral("paSQLClient"));
  layout->addWidget(FClientArea, 1);

  stEditor = new QStatusBar(this);
  stEditor->setObjectName(QStringLiteral("stEditor"));
  stEditor->setSizeGripEnabled(false);
  // These are minimum widths. Panel 0 shows the database and panel 1 the caret text; panel 2 has
  // the stretch and takes the remaining width.
  const int widths[3] = {300, 80, 80};
  for (int i = 0; i < 3; ++i) {
    FStatusPanels[i] = new QLabel(stEditor);
    FStatusPanels[i]->setMinimumWidth(widths[i]);
    stEditor->addWidget(FStatusPanels[i], i == 2 ? 1 : 0);
  }
  layout->addWidget(stEditor);

  // Four updates a second are enough for the buttons to follow typing, results and the end of a
  // run without each of these having to notify the window. The timer is only set up here;
  // showEvent starts it.
  FUpdateTimer = new QTimer(this);
  FUpdateTimer->setInterval(250);
  connect(FUpdateTimer, &QTimer::timeout, this, [this] { UpdateActions(); });
  UpdateCaption();
}

TfmCustomSQLEditor::~TfmCustomSQLEditor() {
  // The edit frame is a child: it outlives this part of the window and may still notify.
  if (FAttachedEdit)
    FAttachedEdit->GetModifiedChangedNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfmCustomSQLEditor::EditorStatusChanged>(this));
}

// The action is added to the window itself as well as to any navigation group. Qt fires a shortcut
// only for an action that belongs to a widget, so the keys work even for an action with no visible
// item.
QAction* TfmCustomSQLEditor::AddWindowAction(const char* name, const QString& caption,
                                             const QList<QKeySequence>& keys) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QLatin1String(name));
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WindowShortcut);
  addAction(action);
  return action;
}

// The first setVisible is needed because changed() comes only with later changes. The item is the
// context of the connection, so the link ends when the item is destroyed.
QWidget* TfmCustomSQLEditor::AddNavigationItem(TNavBarGroup* group, QAction* action) {
  QToolButton* item = group->AddItem(action);
  // An item is visible exactly when its action is enabled.
  connect(action, &QAction::changed, item, [item, action] { item->setVisible(action->isEnabled()); });
  item->setVisible(action->isEnabled());
  return item;
}

// The base takes the database first, since UpdateCaption reads it back through GetDatabase. The
// metadata helper has to follow each change, or it would keep describing the old database.
void TfmCustomSQLEditor::SetDatabaseObject(TMetaDatabase* database) {
  TfmDBNavChild::SetDatabaseObject(database);
  if (FDatasetMetadata) FDatasetMetadata->SetDatabase(database);
  UpdateCaption();
}

void TfmCustomSQLEditor::PrepareEditorTab(QWidget* tab) {
  if (tab) tab->setProperty("HelpContext", 0);
}

// Without an edit frame the caller gets an empty string, not its old text.
void TfmCustomSQLEditor::GetSQLText(QString& text) {
  text = GetEditFrame() ? GetEditFrame()->GetEditorText() : QString();
}

void TfmCustomSQLEditor::LoadFromFile() {
  if (TfrmEdit* edit = GetEditFrame()) edit->GetTextEdit()->LoadFromFileWithDialog();
}

void TfmCustomSQLEditor::SaveToFile() {
  if (TfrmEdit* edit = GetEditFrame()) edit->GetTextEdit()->SaveToFileWithDialog();
}

// A missing edit frame counts as empty, which also keeps the save action disabled.
bool TfmCustomSQLEditor::IsEmpty() {
  TfrmEdit* edit = GetEditFrame();
  return !edit || edit->IsEmpty();
}

// The three tests build on each other: this one covers the null frame and the empty text, so the
// next two may use the pointer once it has passed. Replacing also needs a writable editor, and
// searching again needs an earlier search.
bool EditCanFind(TfrmEdit* edit) {
  return edit && !edit->IsEmpty();
}

bool EditCanReplace(TfrmEdit* edit) {
  return EditCanFind(edit) && !edit->IsReadOnly();
}

bool EditCanFindNext(TfrmEdit* edit) {
  return EditCanFind(edit) && edit->CanSearchAgain();
}

bool TfmCustomSQLEditor::CanFind() {
  return EditCanFind(GetEditFrame());
}

bool TfmCustomSQLEditor::CanReplace() {
  return EditCanReplace(GetEditFrame());
}

bool TfmCustomSQLEditor::CanFindNext() {
  return EditCanFindNext(GetEditFrame());
}

void TfmCustomSQLEditor::Find() {
  if (TfrmEdit* edit = GetEditFrame()) edit->Find();
}

void TfmCustomSQLEditor::Replace() {
  if (TfrmEdit* edit = GetEditFrame()) edit->Replace();
}

void TfmCustomSQLEditor::FindNext() {
  if (TfrmEdit* edit = GetEditFrame()) edit->SearchAgain();
}

// Moves the subscription from the old frame to the new one, so just one frame writes to the status
// bar; attaching the same frame twice still leaves one subscription. The direct call at the end
// fills the caret panel before the first notification. A null frame is a programming error.
void TfmCustomSQLEditor::AttachEditFrame(TfrmEdit* editFrame) {
  VG_ASSERT(editFrame != nullptr, "Assertion failure (fuCustomSQLEditor)");
  editFrame->SetCodeFoldingEnabled(false);
  if (FAttachedEdit)
    FAttachedEdit->GetModifiedChangedNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfmCustomSQLEditor::EditorStatusChanged>(this));
  FAttachedEdit = editFrame;
  editFrame->GetModifiedChangedNotifier()->Subscribe(TNotifyEvent::Bind<&TfmCustomSQLEditor::EditorStatusChanged>(this));
  EditorStatusChanged(nullptr);
}

void TfmCustomSQLEditor::EditorStatusChanged(TObject*) {
  if (FAttachedEdit) SetStatusText(1, FAttachedEdit->GetCaretText());
}

// Up to 6 statements run here at once; from 7 on the user is asked first. Yes opens the script
// window with the text and nothing runs here, No runs the script in this window all the same.
// Without an edit frame the count is 0, so Execute is called directly.
void TfmCustomSQLEditor::ExecuteAction() {
  TfrmEdit* edit = GetEditFrame();
  const int count = edit ? edit->GetStatementCount() : 0;
  if (count > kMaxEditorStatements &&
      ConfirmYesNo(LocalizeFormat(QStringLiteral("langOpenInScriptEditor"),
                                  QStringLiteral("The SQL script contains %1 statements. Do you want to open SQL "
                                                 "Script Editor to execute the script?"),
                                  count))) {
    OpenInScriptWindow();
    return;
  }
  Execute();
}

void TfmCustomSQLEditor::OpenInScriptWindow() {
  QString text;
  GetSQLText(text);
  if (TDBAFormManager* manager = DBAFormManager()) manager->OpenSQLScriptWithText(GetDatabase(), text, false);
}

// A profile set on the window wins over the one found for its database. The result can be null,
// and callers check it.
TDBAProfile* TfmCustomSQLEditor::GetProfile() const {
  return FProfile ? FProfile : FindDatabaseProfile(GetDatabase());
}

// The text is written only when a query of that name exists; otherwise the caller's string stays
// as it was. An object of another type under the same name counts as not found.
bool TfmCustomSQLEditor::FindStoredQuery(const QString& name, QString& sql) const {
  TDBAProfile* profile = GetProfile();
  TMetaObjectList* queries = profile ? profile->GetQueries() : nullptr;
  auto* query = queries ? dynamic_cast<TMetaQuery*>(queries->FindObject(name)) : nullptr;
  if (query) sql = query->GetSQL();
  return query != nullptr;
}

// Stores the text as a query in the profile: a name is proposed, the user confirms or changes it,
// the query is updated or added, and the profiles are written. Leaving the dialog or giving a
// blank name changes nothing.
void TfmCustomSQLEditor::SaveToProfile() {
  TDBAProfile* profile = GetProfile();
  if (!profile) return;
  QString name;
  GetQueryName(name);
  TMetaObjectList* queries = profile->GetQueries();
  if (name.isEmpty()) {
    const QString stem = L("langQuery", "Query") + QLatin1Char(' ');
    // Looks for the lowest free number: with "Query 1" and "Query 2" taken it proposes "Query 3".
    // Without a query list the first name is free at once.
    for (int n = 1;; ++n) {
      name = stem + QString::number(n);
      if (!queries || !queries->FindObject(name)) break;
    }
  }
  if (!InputQuery(L("langSaveQuery", "Save Query"), L("langSaveQueryAs", "Save query as:"), name)) return;
  name = name.trimmed();
  if (name.isEmpty()) return;
  QString sql;
  GetSQLText(sql);
  // The lookup uses the name the user confirmed, which may differ from the proposed one. An
  // existing query keeps its place and gets the new text.
  auto* query = queries ? dynamic_cast<TMetaQuery*>(queries->FindObject(name)) : nullptr;
  if (query)
    query->SetSQL(sql);
  else
    profile->AddQuery(name, sql);
  // From here on the window carries the confirmed name, so the next save proposes it again. The
  // editor is marked as saved before the profiles are written out.
  SetQueryName(name);
  if (TfrmEdit* edit = GetEditFrame()) edit->MarkChangesSaved();
  SaveDatabaseProfiles();
}

// Runs four times a second, so it only reads state and sets flags. The export, dump and print
// actions share one condition, an active result with a dataset, and the data group disappears with
// them. The order matters where an action takes its state from one set just before, as save does
// from load.
void TfmCustomSQLEditor::UpdateActions() {
  const bool executing = IsExecuting();
  TfrmSQLResult* result = GetActiveResult();
  aExportData->setEnabled(result && result->HasDataset());
  aGetDump->setEnabled(aExportData->isEnabled());
  aPrintData->setEnabled(aExportData->isEnabled());
  aImportData->setEnabled(false);
  aDataInput->setEnabled(aImportData->isEnabled());
  nbgData->setVisible(aExportData->isEnabled());
  aLoad->setEnabled(CanLoad());
  aSave->setEnabled(aLoad->isEnabled() && !IsEmpty());
  aSaveToProfile->setEnabled(GetProfile() != nullptr);
  // Keeps a second run from being started by button or shortcut while one is in progress.
  aExecute->setEnabled(!executing);
  nbgFile->setVisible(FilesGroupVisible());
}

// Puts the database's name into status panel 0, "(none)" without a database.
void TfmCustomSQLEditor::UpdateCaption() {
  TMetaDatabase* database = GetDatabase();
  QString name = L("langNone", "(none)");
  if (database) {
    name = database->GetFullName(0, false);
    // A file database has no object name of its own: its file names it.
    if (name.isEmpty() && database->GetHost()) name = database->GetHost()->GetDatabaseName();
  }
  SetStatusText(0, L("langDatabase", "Database") + QStringLiteral(": ") + name);
}

// Besides answering, this tells the user why the window stays open, so it is meant for a real
// attempt to close and not for a silent check.
bool TfmCustomSQLEditor::CanClose() {
  if (IsExecuting()) {
    ShowInformation(L("langAlreadyExecuted", "The query execution is already in progress."));
    return false;
  }
  return true;
}

// Ignoring the event keeps the window open. The base class sees only a close that will go ahead.
void TfmCustomSQLEditor::closeEvent(QCloseEvent* event) {
  if (!CanClose()) {
    event->ignore();
    return;
  }
  TfmDBNavChild::closeEvent(event);
}

void TfmCustomSQLEditor::GetPlacementKey(QString& text) {
  text = GetFormManagerOptions().SettingsKey;
}

void TfmCustomSQLEditor::GetPlacementSection(QString& text) {
  text = SettingsSection();
}

void TfmCustomSQLEditor::DefinePlacementProperties(IFormStorer* storer) {
  TfmDBNavChild::DefinePlacementProperties(storer);
  StoreSettings(storer);
}

// Declares the stored names with their defaults. StorePlacement and RestorePlacement build the
// same names, so a change must be made in all of them: a group called nbgFile, for instance, is
// kept as "nbgFile.Expanded".
void TfmCustomSQLEditor::StoreSettings(IFormStorer* storer) {
  storer->AddStoredValue(QStringLiteral("ResultHeight"), 0);
  for (const QString& group : StoredGroups()) storer->AddStoredValue(group + QStringLiteral(".Expanded"), true);
}

// Only groups that exist in the navigation bar are written, so a listed name without a group is
// passed over.
void TfmCustomSQLEditor::StorePlacement() {
  if (IFormStorer* storer = GetPlacementStorer()) {
    storer->WriteInteger(QStringLiteral("ResultHeight"), StoredResultHeight());
    for (const QString& name : StoredGroups())
      if (TNavBarGroup* group = nbActions->FindGroup(name))
        storer->WriteBoolean(name + QStringLiteral(".Expanded"), group->IsExpanded());
  }
  TfmDBNavChild::StorePlacement();
}

// A group with no stored value keeps its present state. ApplyStoredSettings comes after the base
// and the groups have been restored, and is skipped when there is no storer.
void TfmCustomSQLEditor::RestorePlacement() {
  TfmDBNavChild::RestorePlacement();
  IFormStorer* storer = GetPlacementStorer();
  if (!storer) return;
  for (const QString& name : StoredGroups())
    if (TNavBarGroup* group = nbActions->FindGroup(name))
      group->SetExpanded(storer->ReadBoolean(name + QStringLiteral(".Expanded"), group->IsExpanded()));
  ApplyStoredSettings(storer);
}

// The direct update spares the user a first quarter second with outdated buttons. From then on the
// timer does it until hideEvent stops it, so a hidden window costs nothing.
void TfmCustomSQLEditor::showEvent(QShowEvent* event) {
  TfmDBNavChild::showEvent(event);
  UpdateActions();
  FUpdateTimer->start();
}

void TfmCustomSQLEditor::hideEvent(QHideEvent* event) {
  FUpdateTimer->stop();
  TfmDBNavChild::hideEvent(event);
}

// Both the help location and the topic depend on the server version, so a manager and a database
// are needed; without them nothing happens.
void TfmCustomSQLEditor::ShowSQLHelp() {
  TDBACoreClassManager* manager = GetClassManager();
  TMetaDatabase* database = GetDatabase();
  if (!manager || !database) return;
  const int version = database->GetServerVersion();
  QString location, topic;
  manager->ClassMethods()->GetHelpLocation(version, location);
  manager->ClassMethods()->GetHelpTopic(kSQLReferenceTopic, version, topic);
  ShowHelp(location, topic);
}

// The flag tells a name set on the window from none set at all. A set but empty name is therefore
// respected, and LogText takes it as logging switched off, while an unset one falls back to the
// profile of the database.
QString TfmCustomSQLEditor::GetSQLLogFileName() const {
  if (FSQLLogFileNameSet) return FSQLLogFileName;
  return ProfileSQLLogFileName(GetDatabase());
}

// The log entries of this class pass through here, which makes it the one place where secrets are
// masked. The file is opened for appending and closed again for each entry, so it isn't held
// between runs.
void TfmCustomSQLEditor::LogText(const QString& text) {
  const QString fileName = GetSQLLogFileName();
  if (fileName.trimmed().isEmpty()) return;
  // The log is a convenience: a file that cannot be written costs the entry, not the run.
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  // The log keeps what ran, never a password a statement set (CREATE USER, CREATE SERVER, ...).
  file.write(MaskSecrets(text).toUtf8());
}

// The values go in through a single arg call with several arguments. Qt replaces them in one pass,
// so a "%1" inside the operation or the result text is logged as it is and not filled in.
void TfmCustomSQLEditor::LogResult(const QString& operation, const QString& result) {
  const QString entry = QStringLiteral("\r\n%1: %2\r\n%3: %4\r\n%5: %6\r\n")
                            .arg(L("langOccured", "Occured"),
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                 L("langOperation", "Operation"), operation, L("langResult", "Result"), result);
  LogText(entry);
}

// The database knows its own comment syntax and turns the text into a comment. Without a database
// the text is logged unchanged.
void TfmCustomSQLEditor::LogComment(const QString& text) {
  QString commented = text;
  if (GetDatabase()) GetDatabase()->CommentOut(text, commented);
  LogText(QStringLiteral("\r\n") + commented);
}

// Plain COMMIT is the starting value, which the class methods may replace with the server's own
// form. The terminator is added last so that it ends whichever form was chosen: with ";" the
// default becomes "COMMIT;". Without a database the terminator is empty.
void TfmCustomSQLEditor::GetCommitText(QString& text) {
  QString terminator;
  if (GetDatabase()) GetDatabase()->GetStatementTerminator(terminator);
  text = QStringLiteral("COMMIT");
  if (TDBACoreClassManager* manager = GetClassManager()) manager->ClassMethods()->GetCommitStatement(text);
  text += terminator;
}

// Unlike the commit text, the statement itself is fixed here, and only the terminator depends on
// the database.
void TfmCustomSQLEditor::GetRollbackText(QString& text) {
  QString terminator;
  if (GetDatabase()) GetDatabase()->GetStatementTerminator(terminator);
  text = QStringLiteral("ROLLBACK") + terminator;
}

// The panel number must be 0, 1 or 2. Neither this method nor SetStatusText checks it.
QString TfmCustomSQLEditor::GetStatusText(int panel) const {
  return FStatusPanels[panel]->text();
}

void TfmCustomSQLEditor::SetStatusText(int panel, const QString& text) {
  FStatusPanels[panel]->setText(text);
}
