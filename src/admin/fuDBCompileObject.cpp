/*
 * Edits one database object in a window: its properties, sub items and body on one page, and its
 * rows or results on another. When an object is bound, it is cast to the interfaces that decide
 * what is offered; UpdateImage then builds the matching editors and fills them. Compile takes the
 * opposite way: editors into the object, the object through the behaviour manager to the server,
 * then everything read back. The flags FSaving, FLoadingObject, FLoadingEditors and
 * FReloadRequested keep notifications raised by the window's own work from being taken for outside
 * changes. While its lists can be edited in place, the object is held in an update state, which
 * must be ended before the window reloads or leaves it.
 */
#include "fuDBCompileObject.h"

#include "DBABehaviourManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "DBACoreHost.h"
#include "DBAWindowRegistry.h"
#include "DbaGuiUtils.h"
#include "DebugStartable.h"
#include "DebuggerFactory.h"
#include "GUIApplication.h"
#include "Host.h"
#include "MetaContainerInterfaces.h"
#include "MetaDatabase.h"
#include "MetaIndex.h"
#include "MetaObject.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "MetaTable.h"
#include "VGMisc.h"
#include "dmImages.h"
#include "fruCustomObjectProperties.h"
#include "fruDataItems.h"
#include "fruEdit.h"
#include "fruSQL.h"
#include "fruSelectMetaObject.h"
#include "fruSplittedComposite.h"
#include "fruSubItems.h"
#include "fuNavChild.h"
#include "uActionList.h"
#include "uClipboardImport.h"
#include "uDataFields.h"
#include "uFormStorer.h"
#include "uLocalizer.h"
#include "uObjectDataView.h"
#include "uSQLStatements.h"
#include "uStatementErrorPosition.h"
#include "vgDialogs.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>

namespace {

constexpr int kPropertiesImage = 18;

constexpr int kBodyImage = 31;
// The placement values the editor keeps beside its navigation bar's.
constexpr char kDatabaseGroupExpanded[] = "nbgDatabase.Expanded";
constexpr char kDataGroupExpanded[] = "nbgData.Expanded";
constexpr char kActivePageName[] = "Pages.ActivePage";

TDBAFormManager* FormManagerOf(const TfmDBNavChild* window) {
  return window->GetDBAFormManager();
}

// Null when the window has no form manager or that manager has no behaviour manager; callers test
// the result before using it.
TDBABehaviourManager* EditorBehaviour(const TfmDBNavChild* window) {
  TDBAFormManager* manager = FormManagerOf(window);
  return manager ? manager->GetObjectEditorBehaviourManager() : nullptr;
}

// Saving puts the object's pending changes back when the server refused them in a transaction it
// rolled back, so that the user can mend the fault and save again.
class TKeepChangesOnFailure {
 public:
  // The old setting is read before it is overwritten, so the destructor puts back whatever was
  // there and not simply false.
  explicit TKeepChangesOnFailure(TMetaObject* object)
      : FObject(object), FWas(object->GetKeepChangesOnFailedSave()) {
    FObject->SetKeepChangesOnFailedSave(true);
  }
  // Runs when the save throws as well, so the object has to outlive this guard.
  ~TKeepChangesOnFailure() { FObject->SetKeepChangesOnFailedSave(FWas); }

 private:
  TMetaObject* FObject;
  bool FWas;
};

}  // namespace

// Turns a 1-based position in the executed statement into a 1-based line of the editor text, or 0
// when the position lies outside the body. The trimmed body must stand in the statement character
// for character. Example: with the statement "CREATE x AS\nBEGIN\n  y;\nEND" and the body
// "\nBEGIN\n  y;\nEND", position 21 is the y. The body starts at offset 12, one line break
// precedes the y within it, and the editor has one blank line in front, so the result is 1 + 1 + 1
// = 3.
int BodyLineOfStatementPosition(const QString& statement, int position, const QString& body) {
  if (position <= 0 || position > statement.size() || body.trimmed().isEmpty()) return 0;
  const QString core = body.trimmed();
  // The body as the statement holds it; the nearest copy before the position when it is there
  // more than once (a routine may repeat its own text in a comment).
  qsizetype offset = statement.lastIndexOf(core, position - 1);
  if (offset < 0 || position - 1 >= offset + core.size()) offset = statement.indexOf(core);
  // The position is 1-based and the offset 0-based, hence the - 1. The copy covers offset up to,
  // but not including, offset + core.size(); a position in the statement's header gives 0.
  if (offset < 0 || position - 1 < offset || position - 1 >= offset + core.size()) return 0;
  // Lines the editor text has before the trimmed body.
  const int leading = static_cast<int>(body.left(body.indexOf(core)).count(u'\n'));
  const QString before = statement.mid(offset, position - 1 - offset);
  return leading + static_cast<int>(before.count(u'\n')) + 1;
}

TfmDBCompileObject::TfmDBCompileObject(QWidget* owner) : TfmDBObjectEditor(owner) {
  Init();
}

TfmDBCompileObject::TfmDBCompileObject(QWidget* owner, TDBACoreClassManager* manager)
    : TfmDBObjectEditor(owner, manager) {
  Init();
}

QString TfmDBCompileObject::Localized(const char* id, const char* text) const {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// The order matters: the pages come before the parts placed on them, and the actions exist before
// ConnectDataActions connects them.
void TfmDBCompileObject::Init() {
  tsProperties = AddPage(QStringLiteral("tsProperties"), Localized("langPropertiesPage", "&Properties"), 0);
  tsResults = AddPage(QStringLiteral("tsResults"), Localized("langResultsPage", "&Results"), 1);
  tsSynonyms = AddPage(QStringLiteral("tsSynonyms"), QString(), 2);
  SetPageVisible(tsSynonyms, false);
  CreatePropertiesParts();

  StatusBar = new QStatusBar(GetClientArea());
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  const int widths[3] = {300, 80, 80};
  for (int i = 0; i < 3; ++i) {
    FStatusPanels[i] = new QLabel(StatusBar);
    FStatusPanels[i]->setMinimumWidth(widths[i]);
    // Only the first panel has a stretch factor, so the database name takes the spare width and
    // the other two keep to their own.
    StatusBar->addWidget(FStatusPanels[i], i == 0 ? 1 : 0);
  }
  // A widget takes only one layout, so a new one is made only where the client area has none.
  if (auto* layout = qobject_cast<QBoxLayout*>(GetClientArea()->layout()))
    layout->addWidget(StatusBar);
  else if (!GetClientArea()->layout())
    (new QVBoxLayout(GetClientArea()))->addWidget(StatusBar);

  CreateCompileActions();
  ConnectDataActions();
  SetPageVisible(tsResults, false);
}

void TfmDBCompileObject::CreatePropertiesParts() {
  auto* layout = new QVBoxLayout(tsProperties);
  layout->setContentsMargins(0, 0, 0, 0);
  TdmImages* images = GetImagesModule();
  FComposite = CreateComposite<TfrmSplittedComposite>(this, tsProperties, images ? &images->MenuImages : nullptr);
  FComposite->setObjectName(QStringLiteral("frmComposite"));
  layout->addWidget(FComposite);
  // The body panel is made once and stays hidden outside the composite; EnsureBodyFrame adds it
  // when an object has a body, and FreeBodyFrame takes it out again.
  pnlBody = new QWidget(tsProperties);
  pnlBody->setObjectName(QStringLiteral("pnlBody"));
  auto* bodyLayout = new QVBoxLayout(pnlBody);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  pnlBody->hide();
}

void TfmDBCompileObject::CreateCompileActions() {
  TActionList* actions = GetObjectActions();
  // Makes an action with the object name, category and tag that the rest of the window relies on.
  // The object name also yields the name of the navigation bar item further down.
  const auto add = [&](const char* name, const char* id, const char* caption, const QString& category, int tag,
                       const QKeySequence& shortcut = {}) {
    QAction* action = AddListAction(actions, Localized(id, caption), shortcut);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("Category", category);
    action->setData(tag);
    return action;
  };
  const QString data = QStringLiteral("7_Data");
  aDataInput = add("aDataInput", "langDataInputForm", "Data input form", data, 1, QKeySequence("Ctrl+Alt+D"));
  aExportData = add("aExportData", "langExportData", "Export data", data, 2);
  aImportData = add("aImportData", "langImportData", "Import data", data, 3);
  aLoadData = add("aLoadData", "langLoadData", "Load data", data, 4);
  aGetDump = add("aGetDump", "langGetSQLDump", "Get SQL dump", data, 5);
  aGetXMLDump = add("aGetXMLDump", "langGetXMLDump", "Get XML dump", data, 6);
  aPrintData = add("aPrintData", "langPrintData", "Print data", data, 7);
  aGenerateQuery = add("aGenerateQuery", "langGenerateQuery", "Generate query", data, 0);
  aConfigure = add("aConfigure", "langConfigureEditor", "Configure editor", QStringLiteral("Windows"), 0);
  aCompile = add("aCompile", "langCompile", "Compile", QString(), 2, QKeySequence("Ctrl+F7"));
  // Replaces the single shortcut given in the call above, which is why Ctrl+F7 is listed again.
  aCompile->setShortcuts({QKeySequence("Ctrl+F7"), QKeySequence("Ctrl+F9")});
  aExecute = add("aExecute", "langExecute", "Execute", QString(), 1, QKeySequence("F9"));
  aStop = add("aStop", "langStop", "Stop", QString(), 0);
  aDebug = add("aDebug", "langDebug", "Debug", QString(), 0);
  aDesignBody = add("aDesignBody", "langDesign", "Design", QString(), 0);

  connect(aCompile, &QAction::triggered, this, [this] { Compile(); });
  connect(aExecute, &QAction::triggered, this, [this] { Execute(); });
  connect(aDebug, &QAction::triggered, this, [this] { StartDebugger(); });
  connect(aConfigure, &QAction::triggered, this, [this] { ConfigureEditor(); });
  // The plain refresh of the base gives way to the one that asks before losing changes.
  disconnect(aRefresh, &QAction::triggered, nullptr, nullptr);
  // A refresh that fails (the object gone from the server, a lost connection) is reported here:
  // unwound through the action's own code, it would leave that code half done.
  connect(aRefresh, &QAction::triggered, this, [this] {
    try {
      RefreshProperties();
    } catch (...) {
      HandleCurrentException(this);
    }
  });

  nbgData = GetNavBar()->AddGroup(QStringLiteral("nbgData"), Localized("langDataManagement", "Data Management"));
  for (QAction* action : {aGenerateQuery, aDataInput, aExportData, aGetDump, aGetXMLDump, aImportData, aLoadData,
                          aPrintData})
    nbgData->AddItem(action, QStringLiteral("nbi") + action->objectName().mid(1));
  for (QAction* action : {aCompile, aConfigure, aExecute, aStop, aDebug, aDesignBody})
    nbgGeneral->AddItem(action, QStringLiteral("nbi") + action->objectName().mid(1));
}

// The column layout is saved while the view still holds its rows, and both frames let go of the
// object before the child widgets are destroyed.
TfmDBCompileObject::~TfmDBCompileObject() {
  CloseData();
  if (FSubItemsFrame) FSubItemsFrame->SetObject(nullptr);
  if (FPropertiesFrame) FPropertiesFrame->SetObject(nullptr);
}

void TfmDBCompileObject::FormCreate(QObject* sender) {
  TfmDBObjectEditor::FormCreate(sender);
  FSaving = false;
  FReloadRequested = false;
  // The data group starts hidden, since it belongs to the Results page.
  nbgData->hide();
  aExecute->setVisible(false);
  aStop->setVisible(false);
  pnlBody->hide();
  for (QAction* action : {aGetXMLDump, aLoadData}) {
    action->setVisible(false);
    action->setEnabled(false);
  }
}

// ---- binding ----

void TfmDBCompileObject::BindObjectInterfaces() {
  TMetaObject* object = GetObject();
  // These pointers are other views of the bound object and own nothing. They must be taken anew at
  // each change of object, or they would point into the old one. A null object makes all five
  // null, as dynamic_cast passes null through.
  FExecutable = dynamic_cast<IExecutableObject*>(object);
  FDataContainer = dynamic_cast<IDataContainer*>(object);
  FParameterContainer = dynamic_cast<IParameterContainer*>(object);
  FBodyContainer = dynamic_cast<IBodyContainer*>(object);
  FDebugStartable = dynamic_cast<IDebugStartable*>(object);
}

void TfmDBCompileObject::ObjectChanged() {
  TfmDBObjectEditor::ObjectChanged();
  // An error belongs to the object it came from, so it is dropped before the next one is shown.
  FLastCompileError = {};
  TMetaObject* object = GetObject();
  if (!object) {
    Pages->setTabIcon(Pages->indexOf(tsProperties), QIcon());
    BindObjectInterfaces();
    return;
  }
  QString key;
  QString section;
  GetPlacementKey(key);
  GetPlacementSection(section);
  // The composite stores its part sizes under the window's own placement key and section, joined
  // by a backslash.
  FComposite->SetPlacementKey(key + u'\\' + section);
  BindObjectInterfaces();
  // The kind's name inside the caption is in lower case unless it is all upper case ("SQL").
  QString kind = object->GetActionCaption(akLocalizedTypeName);
  if (kind != kind.toUpper()) kind = kind.toLower();
  // Only an object with a body is "compiled"; for others the same action reads "Apply changes".
  aCompile->setText(FBodyContainer ? Localized("langCompileObject", "Compile %s").replace(QStringLiteral("%s"), kind)
                                   : Localized("langApplyChanges", "Apply changes"));
  UpdateDatabaseStatus();
  // If the window stayed on Results, UpdateImage would find that page active and read the new
  // object's rows. For a routine that means running it without the questions PagesPageChanging
  // asks.
  if (IsPageVisible(tsResults) && GetActivePage() == tsResults && FExecutable) SetActivePage(tsProperties);
}

// Releasing the object works on GetObject(), so this has to happen before the binding moves on.
// The body frame is freed and not reused, because EnsureBodyFrame sets the highlighter and caption
// only when it creates one.
void TfmDBCompileObject::BeforeObjectChange() {
  TfmDBObjectEditor::BeforeObjectChange();
  CloseData();
  ReleaseObjectFromUpdate(false);
  if (FSubItemsFrame) FSubItemsFrame->SetObject(nullptr);
  FreeBodyFrame();
}

void TfmDBCompileObject::ObjectRefreshed() {
  // Compile and UpdateImage update the window themselves once their work is done; following the
  // notification in between would refresh it halfway through.
  if (FSaving || FLoadingObject) return;
  TfmDBObjectEditor::ObjectRefreshed();
}

bool TfmDBCompileObject::AcceptsObject(TMetaObject* object) {
  if (object == GetObject() || !GetObject()) return TfmDBObjectEditor::AcceptsObject(object);
  // Only a change to a different object asks about unsaved changes. Cancelling, or a compile that
  // fails, refuses the new object, and the window stays where it is.
  return AskToSave() && TfmDBObjectEditor::AcceptsObject(object);
}

// ---- pages ----

bool TfmDBCompileObject::IsPropertiesPageActive() const {
  return GetActivePage() == tsProperties;
}

bool TfmDBCompileObject::IsRefreshablePage(QWidget* page) {
  // Reading rows may run a routine, so Results is kept out of the base's refresh; RefreshContents
  // deals with that page itself.
  return page != tsResults && TfmDBObjectEditor::IsRefreshablePage(page);
}

bool TfmDBCompileObject::IsDataShown() const {
  return IsObjectDataViewAvailable();
}

bool TfmDBCompileObject::IsExecuting() {
  return FDataView && FDataView->IsBusy();
}

// Reads the rows of the bound object into the view and tells whether that worked. False also
// stands for nothing to show and for a read already under way.
bool TfmDBCompileObject::ShowData() {
  TMetaObject* object = GetObject();
  if (!object || !FDataContainer || !IsDataShown()) return false;
  if (!FDataView) CreateDataView();
  if (FDataView->IsBusy()) return false;
  // The columns as the user left them are kept before the rows are read again.
  if (FDataObject == object) SaveDataLayout();
  FDataView->Bind(GetDatabase());
  // Set before the read and kept even if it fails: UpdateImage compares it with the bound object,
  // so a failed read is not started again at every update.
  FDataObject = object;
  // The window stays on its database and object while the rows are read.
  EnableSelectors(false);
  const bool read = FDataView->OpenData(FDataContainer, false);
  EnableSelectors(true);
  // The view shows the server's message itself; it is kept for the caller as well.
  FLastDataError = read ? QString() : FDataView->GetErrorText();
  if (read) {
    // The stored layout can be applied only now, when the columns exist.
    if (GetGridsSaveColumns()) FDataView->RestoreLayout(GetDataLayoutKey());
    DataShown();
  }
  UpdateObjectActions();
  return read;
}

void TfmDBCompileObject::EnableSelectors(bool enabled) {
  if (QWidget* selector = GetDatabaseSelector()) selector->setEnabled(enabled);
  if (QWidget* selector = GetObjectSelector()) selector->setEnabled(enabled);
}

// The layout is saved first because SaveDataLayout needs the rows still open. Clearing FDataObject
// makes a second call skip the saving and lets the next visit to the page read anew.
void TfmDBCompileObject::CloseData() {
  if (FDataObject) SaveDataLayout();
  FDataObject = nullptr;
  if (FDataView) FDataView->Close();
}

void TfmDBCompileObject::keyPressEvent(QKeyEvent* event) {
  // Escape stops the read of the Results page.
  if (event->key() == Qt::Key_Escape && IsExecuting()) {
    FDataView->Cancel();
    event->accept();
    return;
  }
  TfmDBObjectEditor::keyPressEvent(event);
}

bool TfmDBCompileObject::OffersData() {
  TMetaObject* object = GetObject();
  if (!object || !FDataContainer || !FDataContainer->CanViewData()) return false;
  // A new object is not on the server yet, so there is nothing to read.
  return !object->IsNew();
}

// Brings the window in line with the object, in this order: load it fully, settle which pages
// show, build the editors, take or drop the update hold, let the base update, and at last fill the
// editors. Filling comes last because it needs the frames to exist.
void TfmDBCompileObject::UpdateImage() {
  TMetaObject* object = GetObject();
  const bool loadEditors = object && IsPropertiesPageActive();
  // The editors show what a full load reads (a routine's source, a table's columns): an object
  // listed only by name is read whole first. Its own refresh notification is not followed here.
  if (loadEditors && !object->IsNew() && !object->IsFullyLoaded() && !object->IsModified() && !FLoadingObject) {
    FLoadingObject = true;
    // The flag is reset even if the refresh throws; left set, it would make ObjectRefreshed ignore
    // every later notification.
    const auto loaded = qScopeGuard([this] { FLoadingObject = false; });
    object->RefreshFully();
  }
  // The Results page stays hidden while it has no view to show the rows in.
  SetPageVisible(tsResults, IsDataShown() && (ShowsResultsPage() || OffersData()));
  // Rows are read anew each time the page is shown (a routine runs again).
  if (GetActivePage() != tsResults && FDataObject) CloseData();
  // The comparison with FDataObject keeps an ordinary update from reading the rows again while
  // they are already shown.
  if (GetActivePage() == tsResults && OffersData() && FDataObject != object) ShowData();
  if (FDataContainer) {
    QString caption;
    FDataContainer->GetDataCaption(caption);
    // The ampersand makes the first letter of the caption the tab's shortcut key.
    if (!caption.isEmpty()) Pages->setTabText(Pages->indexOf(tsResults), u'&' + caption);
  }
  // A predefined object has no editable properties, and aCompile is disabled for it in
  // UpdateObjectActions.
  SetPageVisible(tsProperties, object && !object->IsPredefined());
  if (FExecutable) {
    aExecute->setVisible(FExecutable->ExecutableCanExecute());
    aStop->setVisible(FExecutable->ExecutableCanStopExecution());
  }
  aConfigure->setVisible(object && HasEditorOptions());

  if (loadEditors) {
    FComposite->BeginUpdate();
    // The composite takes up its new parts in one go at the end of this block, also when building
    // one of them throws.
    const auto end = qScopeGuard([this] { FComposite->EndUpdate(); });
    UpdateSubItems();
    if (FBodyContainer)
      EnsureBodyFrame();
    else
      FreeBodyFrame();
    EnsurePropertiesFrame();
  }
  if (loadEditors) {
    if (!IsRefreshing()) HoldObjectInUpdate();
  } else {
    // Off the Properties page the hold is given up only if the object has no changes; a changed
    // object stays held until it is saved or let go.
    ReleaseObjectFromUpdate(true);
  }
  TfmDBObjectEditor::UpdateImage();
  // A newly bound object always fills the editors; otherwise they keep what the user changed.
  if (loadEditors && (FReloadRequested || IsBindingObject() || !IsModified())) {
    LoadEditorsFromObject();
    // The request is used up here. ReloadAfterSave looks at the flag to see whether this update
    // has already taken place.
    FReloadRequested = false;
    EditorsChanged(false);
  }
  UpdateModifiedIndicator();
}

// The sub items frame exists only while the object has lists to show, so it is created, rebound or
// deleted here as the object demands.
void TfmDBCompileObject::UpdateSubItems() {
  TMetaObject* object = GetObject();
  const auto accept = [](TfrmSubItems*, TVGObjectList* list, bool& accept) {
    auto* meta = dynamic_cast<TMetaObjectList*>(list);
    // Only object lists with bit 8 in their options are taken: options of 12 pass, options of 4 do
    // not. KeepsObjectInUpdate tests the same bit, so the two have to be changed together.
    accept = meta && (meta->GetOptions() & 8) != 0;
  };
  if (object && HasSubItemLists(object, accept)) {
    if (!FSubItemsFrame) {
      FSubItemsFrame = CreateFrame<TfrmSubItems>(this);
      FSubItemsFrame->setObjectName(QStringLiteral("frmSubItems"));
      // The list opens and changes its objects through the form manager that opened this window.
      FSubItemsFrame->SetFormManager(FormManagerOf(this));
      FSubItemsFrame->OnAcceptList = accept;
      FSubItemsFrame->OnAcceptObject = [this](TVGObject* item, bool& accept) {
        TVGEnvironmentInfo* info = GetEnvironmentInfo();
        // Without environment settings every item is shown.
        accept = !info || info->IsObjectShown(item);
      };
      FSubItemsFrame->OnListChanged = [this](TfrmSubItems*) {
        // Filling the editors also changes lists; only changes outside that count as the user's.
        if (!FLoadingEditors) UpdateModifiedIndicator();
      };
      FSubItemsFrame->OnTabChanged = [this](TfrmSubItems*) { BuildSubItemActions(); };
      FComposite->AddPart(FSubItemsFrame);
      FComposite->SetMainControl(FSubItemsFrame);
    }
    FSubItemsFrame->SetObject(object);
    BuildSubItemActions();
  } else if (FSubItemsFrame) {
    // The composite lets go of the frame before it is deleted, and the pointer is cleared before
    // the actions are rebuilt, so neither meets a dead frame.
    FComposite->RemovePart(FSubItemsFrame);
    delete FSubItemsFrame;
    FSubItemsFrame = nullptr;
    BuildSubItemActions();
  }
}

// Creates the body editor once per binding; later calls leave it alone. UpdateImage calls it only
// when FBodyContainer is set, and the caption lookup depends on that. If no frame can be made, the
// next update tries again.
void TfmDBCompileObject::EnsureBodyFrame() {
  if (!FBodyFrame) {
    TDBAFormManager* manager = FormManagerOf(this);
    FBodyFrame = manager ? qobject_cast<TfrmSQL*>(manager->CreateSQLFrame(this, pnlBody)) : nullptr;
    if (!FBodyFrame) return;
    FBodyFrame->setObjectName(QStringLiteral("frmBody"));
    pnlBody->layout()->addWidget(FBodyFrame);
    FBodyFrame->SetReadOnly(false);
    FBodyFrame->SetUseServerDefinition(true);
    if (auto* procedure = dynamic_cast<TMetaCustomProcedure*>(GetObject()))
      FBodyFrame->GetEditFrame()->SetHighlighterKind(procedure->GetBodyHighlighterKind());
    // FreeBodyFrame undoes this subscription with the same binding; the two must stay a pair.
    FBodyFrame->GetEditFrame()->GetTextChangedNotifier()->Subscribe(
        TNotifyEvent::Bind<&TfmDBCompileObject::BodyTextChanged>(this));
    QString caption;
    FBodyContainer->GetQueryTextCaption(caption);
    pnlBody->show();
    FComposite->AddTitledControl(pnlBody, caption.isEmpty() ? Localized("langBody", "Body") : caption, kBodyImage);
    // UpdateImage handles the sub items first, so when both are created in one pass the body ends
    // up as the main control.
    FComposite->SetMainControl(pnlBody);
  }
}

void TfmDBCompileObject::BodyTextChanged(TObject*) {
  // Text put in by LoadEditorsFromObject raises the same event and is not a change of the user's.
  if (!FLoadingEditors) EditorsChanged(true);
}

void TfmDBCompileObject::FreeBodyFrame() {
  if (!FBodyFrame) {
    pnlBody->hide();
    return;
  }
  // Notification and composite let go of the frame before it is deleted. The panel itself is kept
  // for the next object with a body.
  FBodyFrame->GetEditFrame()->GetTextChangedNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfmDBCompileObject::BodyTextChanged>(this));
  FComposite->RemovePart(pnlBody);
  delete FBodyFrame;
  FBodyFrame = nullptr;
  pnlBody->hide();
}

void TfmDBCompileObject::EnsurePropertiesFrame() {
  TMetaObject* object = GetObject();
  if (!object) return;
  if (FPropertiesFrame) {
    // Rebinding only for a different object keeps the values the user has typed for the current
    // one.
    if (FPropertiesFrame->GetObject() != object) FPropertiesFrame->SetObject(object);
    return;
  }
  TDBAFormManager* manager = FormManagerOf(this);
  if (!manager) return;
  QWidget* frame = manager->CreatePropertiesFrame(object, this, tsProperties);
  FPropertiesFrame = qobject_cast<TfrmCustomObjectProperties*>(frame);
  if (!FPropertiesFrame) {
    // The form manager gave back a widget of another class, or nothing: it is of no use here, and
    // deleting null does no harm.
    delete frame;
    return;
  }
  FPropertiesFrame->setObjectName(QStringLiteral("frmProperties"));
  FPropertiesFrame->SetTitleVisible(false);
  FPropertiesFrame->OnModified = [this](TfrmCustomObjectProperties*) {
    if (!FLoadingEditors) UpdateModifiedIndicator();
  };
  if (FPropertiesFrame->GetObject() != object) FPropertiesFrame->SetObject(object);
  FPropertiesFrame->setMinimumHeight(std::min(GetPropertiesFrameHeight(), 400));
  // Index 0 keeps the properties above the sub items and the body, although it is created after
  // them.
  FComposite->InsertPart(FPropertiesFrame, Localized("langProperties", "Properties"), 0, kPropertiesImage);
  FPropertiesFrame->show();
}

int TfmDBCompileObject::GetPropertiesFrameHeight() {
  const int wanted = FPropertiesFrame ? FPropertiesFrame->GetTotalHeight() + 1 : 0;
  // With a body, the properties get at most half the page, so that the body stays usable. A frame
  // of total height 500 asks for 501: on a page 600 high it gets 300 with a body, and without one
  // the caller's limit cuts it to 400.
  return FBodyContainer ? std::min(wanted, tsProperties->height() / 2) : wanted;
}

// ---- holding the object ----

bool TfmDBCompileObject::KeepsObjectInUpdate() {
  TMetaObject* object = GetObject();
  if (!object) return false;
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  // One list is enough: it must be visible, carry option bit 8, be editable in its grid, and hold
  // a class that is enabled. The last test is skipped when the class manager is of another type.
  for (int i = 0; i < object->GetChildListCount(); ++i) {
    auto* list = dynamic_cast<TMetaObjectList*>(object->GetChildList(i));
    if (!list || !list->IsVisible() || (list->GetOptions() & 8) == 0 || !list->IsGridEditable()) continue;
    if (manager && !manager->IsObjectClassEnabled(list->GetItemClass())) continue;
    return true;
  }
  return false;
}

// Takes at most one BeginUpdate at a time; FHoldingObject records it so that
// ReleaseObjectFromUpdate calls EndUpdate exactly once for it.
void TfmDBCompileObject::HoldObjectInUpdate() {
  TMetaObject* object = GetObject();
  if (FHoldingObject || !object || !KeepsObjectInUpdate()) return;
  object->BeginUpdate();
  FHoldingObject = true;
}

void TfmDBCompileObject::ReleaseObjectFromUpdate(bool onlyUnmodified) {
  TMetaObject* object = GetObject();
  if (!FHoldingObject || !object) {
    // Without an object there is nothing left to end, so a flag left over from the last one is
    // cleared.
    FHoldingObject = false;
    return;
  }
  if (onlyUnmodified && object->IsModified()) return;
  // Cleared before EndUpdate, so that a call coming back here from a notification does not end the
  // update twice.
  FHoldingObject = false;
  // An object already being destroyed is no longer called.
  if (!object->IsDestroying()) object->EndUpdate();
}

void TfmDBCompileObject::Unsubscribe() {
  // Leaving the object lets it go from the update state this window put it in, before the base
  // looks whether it is left with changes.
  ReleaseObjectFromUpdate(false);
  CloseData();
  TfmDBObjectEditor::Unsubscribe();
}

// ---- editors and the modified state ----

bool TfmDBCompileObject::IsModified() {
  if (FPropertiesFrame && FPropertiesFrame->IsModified()) return true;
  if (FBodyFrame && FBodyFrame->IsModified()) return true;
  TMetaObject* object = GetObject();
  // Edits in the sub item lists are not asked of their frame; they count through the object
  // itself.
  return object && object->IsModified();
}

// False means that the editors now match the object, so their modified flags are cleared. True
// comes from the user's typing and leaves the flags as they are.
void TfmDBCompileObject::EditorsChanged(bool fromEditor) {
  if (!fromEditor) {
    if (FPropertiesFrame) FPropertiesFrame->SetModified(false);
    if (FBodyFrame) FBodyFrame->SetModified(false);
  }
  UpdateModifiedIndicator();
}

void TfmDBCompileObject::UpdateModifiedIndicator() {
  // In the middle of a refresh or save the state is about to change, so nothing is shown. A caller
  // that wants the indicator updated must clear FSaving first, as Compile does on failure.
  if (IsRefreshing() || FSaving) return;
  RefreshObjectSelector();
  FStatusPanels[1]->setText(IsModified() ? Localized("langModified", "Modified") : QString());
  UpdateDatabaseStatus();
}

void TfmDBCompileObject::UpdateDatabaseStatus() {
  TMetaDatabase* database = GetDatabase();
  QString name = database ? database->GetAlias() : Localized("langNone", "(none)");
  // A database opened without a profile has no alias: its own name tells which one it is.
  if (database && name.isEmpty()) name = database->GetName();
  FStatusPanels[0]->setText(Localized("langDatabase", "Database") + QStringLiteral(": ") + name);
}

// A panel number outside 0 to 2 gives an empty text.
QString TfmDBCompileObject::GetStatusText(int panel) const {
  return panel >= 0 && panel < 3 ? FStatusPanels[panel]->text() : QString();
}

void TfmDBCompileObject::LoadEditorsFromObject() {
  TMetaObject* object = GetObject();
  if (!object) return;
  // Keeps the change handlers of the three frames quiet while values are put in; the guard resets
  // it on every way out.
  FLoadingEditors = true;
  const auto done = qScopeGuard([this] { FLoadingEditors = false; });
  if (FPropertiesFrame) {
    if (FPropertiesFrame->GetObject() != object)
      FPropertiesFrame->SetObject(object);
    else
      FPropertiesFrame->Reload();
  }
  if (FBodyFrame && FBodyContainer) {
    QString body;
    FBodyContainer->GetQueryText(body);
    FBodyFrame->GetEditFrame()->SetDatabase(object->GetDatabase());
    FBodyFrame->SetText(body);
    // Setting the text may mark the editor as changed, so the mark is taken off afterwards.
    FBodyFrame->SetModified(false);
  }
}

void TfmDBCompileObject::SaveEditorsToObject() {
  // The properties go first, so that the IsModified test below sees the object with them already
  // written.
  if (FPropertiesFrame) FPropertiesFrame->SaveProperties();
  if (FBodyFrame && FBodyContainer) {
    // An unchanged body still reaches the object as a change, so compiling it recompiles it.
    if (!IsModified()) FBodyContainer->SetQueryText(QString());
    // Blank lines around the text are trimmed here, so the body sent can start later than the one
    // in the editor. BodyLineOfStatementPosition adds the leading lines back.
    FBodyContainer->SetQueryText(TrimBlankLinesOf(FBodyFrame->GetText()));
  }
}

// The message is filled in before the check, so only the result tells whether there is an error.
// The control stays null: no single field is named here.
bool TfmDBCompileObject::ValidateInput(QString& message, QWidget*& control) {
  message = Localized("langErrorInInputFields", "There is an error in one or more input field(s).");
  control = nullptr;
  if (FPropertiesFrame && !FPropertiesFrame->IsInputValid()) return false;
  return true;
}

void TfmDBCompileObject::GetCompileQuestion(QString& text) {
  TMetaObject* object = GetObject();
  if (!object) {
    text = QStringLiteral("dev.msg: object is not defined. Please contact developers.");
    return;
  }
  text = Localized("langObjectHasBeenChangedCompile", "%s '%s' has been changed. Do you wish to compile it right now?");
  // Each replacement takes the first %s left, so the kind goes in first and the name second: Table
  // and orders give "Table 'orders' has been changed."
  text.replace(text.indexOf(QStringLiteral("%s")), 2, object->GetActionCaption(akLocalizedTypeName));
  text.replace(text.indexOf(QStringLiteral("%s")), 2, object->GetName());
}

// ---- saving ----

bool TfmDBCompileObject::Compile() {
  if (!IsPropertiesPageActive()) {
    // The editors are built and filled only while this page is active, so it has to be shown
    // before they are checked and saved.
    SetActivePage(tsProperties);
    QApplication::processEvents();
  }
  QString message;
  QWidget* control = nullptr;
  // Checked before anything is written to the object, so wrong input leaves it untouched.
  if (!ValidateInput(message, control)) {
    if (control && control->focusPolicy() != Qt::NoFocus && control->isEnabled()) control->setFocus();
    ShowErrorMessage(message);
    return false;
  }
  TMetaObject* object = GetObject();
  FLastCompileError = {};
  if (FBodyFrame) FBodyFrame->GetEditFrame()->ClearErrorMark();
  {
    // The flag is confined to this block: the reload after it needs ObjectRefreshed and
    // UpdateModifiedIndicator to work again.
    FSaving = true;
    const auto saved = qScopeGuard([this] { FSaving = false; });
    SaveEditorsToObject();
    if (object) {
      TDBABehaviourManager* behaviour = EditorBehaviour(this);
      if (behaviour) {
        TKeepChangesOnFailure keep(object);
        try {
          behaviour->ObjectChanged(object);
        } catch (const EAbort&) {
          // An abort shows no message here; it is passed on to the caller after the clean-up.
          CompileFailed();
          throw;
        } catch (const Exception& error) {
          CompileFailed();
          // Some errors also carry a position in the statement. Position 0 stands for none, and
          // ReportCompileError then marks no line.
          const auto* place = dynamic_cast<const IStatementErrorPosition*>(&error);
          // Cleared ahead of the guard because UpdateModifiedIndicator does nothing while it is
          // set.
          FSaving = false;
          ReportCompileError(error.Message(), place ? place->GetStatementPosition() : 0);
          UpdateModifiedIndicator();
          return false;
        }
      }
    }
  }
  if (object) ReloadAfterSave();
  if (!IsRefreshing()) EditorsChanged(false);
  AfterCompile();
  QString caption;
  GetFormCaption(caption);
  setWindowTitle(caption);
  return true;
}

// Shows the server's state after a save or a discarded change. The hold is dropped first and taken
// again by the guard on every way out, even when the refresh throws.
void TfmDBCompileObject::ReloadAfterSave() {
  ReleaseObjectFromUpdate(false);
  FReloadRequested = true;
  const auto hold = qScopeGuard([this] { HoldObjectInUpdate(); });
  // A new object has no server state to read back.
  if (TMetaObject* object = GetObject(); object && !object->IsNew())
    if (TDBABehaviourManager* behaviour = EditorBehaviour(this)) behaviour->RefreshObject(object);
  RefreshWindow();
  // RefreshWindow may already have run UpdateImage, which clears the flag; only if it did not are
  // the editors filled here.
  if (FReloadRequested) UpdateImage();
  if (!IsRefreshing()) EditorsChanged(false);
}

void TfmDBCompileObject::ReportCompileError(const QString& message, int position) {
  TMetaObject* object = GetObject();
  THost* host = object ? object->GetHost() : nullptr;
  FLastCompileError.Statement = host ? host->GetFailedStatement() : QString();
  if (FBodyFrame && position > 0 && !FLastCompileError.Statement.isEmpty()) {
    // The place is looked up in the statement as it was executed. This has to precede the masking
    // below, which can change its length and so shift the position.
    const QString body = FBodyFrame->GetText();
    const int line = BodyLineOfStatementPosition(FLastCompileError.Statement, position, body);
    if (line > 0) {
      FLastCompileError.Line = line;
      // The column within the line the server's position falls on.
      const QString statement = FLastCompileError.Statement.left(position - 1);
      // Example: in "ab\ncde", position 5 is the d. The text before it is "ab\nc", 4 characters
      // long with the line break at index 2, so the column is 4 - 2 = 2. On the first line
      // lastIndexOf gives -1, which adds the needed 1.
      const int column = static_cast<int>(statement.size() - statement.lastIndexOf(u'\n'));
      FBodyFrame->GetEditFrame()->SetErrorPosition(MakeBufferCoord(column, line));
    }
  }
  // The statement ran with the real values (a password of CREATE USER or CREATE SERVER, and the
  // server's message may quote it): the user and every later reader get it masked.
  FLastCompileError.Message = MaskSecrets(message);
  FLastCompileError.Statement = MaskSecrets(FLastCompileError.Statement);
  QString text = FLastCompileError.Message;
  if (!FLastCompileError.Statement.isEmpty())
    text += QStringLiteral("\n\n") + Localized("langFailedStatement", "Statement:") + u'\n' +
            FLastCompileError.Statement;
  ShowErrorMessage(text);
}

// True means that the caller may go on. Yes counts only if the compile succeeds, and cancelling
// gives false.
bool TfmDBCompileObject::AskToSave() {
  if (!IsModified()) return true;
  QString question;
  GetCompileQuestion(question);
  switch (ConfirmYesNoCancel(question)) {
    case mrYes:
      return Compile();
    case mrNo:
      // Nothing is discarded yet; the next UpdateImage on the Properties page reloads the editors.
      // A caller that wants to keep the changes must clear the flag, as PagesPageChanging does.
      FReloadRequested = true;
      return true;
    default:
      return false;
  }
}

bool TfmDBCompileObject::CanCloseWindow(bool force) {
  if (!TfmDBObjectEditor::CanCloseWindow(force)) return false;
  if (!force) {
    // A forced close skips this question, as does the setting that turns it off, but neither gets
    // past a read that is still running.
    if (GetConfirmExitEditor() && !AskToSave()) return false;
  }
  if (IsExecuting()) {
    ShowInformation(Localized("langAlreadyExecuted", "The query execution is already in progress."));
    return false;
  }
  return true;
}

void TfmDBCompileObject::RefreshProperties() {
  if (!IsPropertiesPageActive()) {
    Refresh();
    return;
  }
  if (AskToSave()) {
    // The user's choice to throw the changes away: the object shows the server's state again.
    if (TMetaObject* object = GetObject(); object && object->IsModified() && !object->IsNew()) {
      // The object has to leave the update state before the server's values are read into it.
      ReleaseObjectFromUpdate(false);
      if (TDBABehaviourManager* behaviour = EditorBehaviour(this)) behaviour->RefreshObject(object);
    }
    ReloadAfterSave();
  }
  UpdateModifiedIndicator();
}

void TfmDBCompileObject::RefreshContents() {
  TMetaObject* object = GetObject();
  // Refresh on the Results page reads the rows again.
  if (object && GetActivePage() == tsResults && OffersData()) {
    ShowData();
    return;
  }
  // A changed or new object goes to the base instead, so that reading it again does not overwrite
  // its changes.
  if (object && IsPropertiesPageActive() && !object->IsNew() && !object->IsModified()) {
    if (TDBABehaviourManager* behaviour = EditorBehaviour(this)) behaviour->RefreshObject(object);
    UpdateImage();
    return;
  }
  TfmDBObjectEditor::RefreshContents();
}

// ---- running ----

void TfmDBCompileObject::GetExecuteSQL(QString& text) {
  // The caller gets an empty text, not its old one, when the object cannot be executed.
  text.clear();
  if (FExecutable) FExecutable->ExecutableGetExecuteStatement(text);
}

// Collects the input values for a run and writes them into the routine's parameters. False means
// do not run: the read failed, the user cancelled, or there is nobody to ask. An object without
// visible input parameters gives true with no dialog.
bool TfmDBCompileObject::PrepareExecuteParameters() {
  if (!FParameterContainer) return true;
  TMetaObjectList* list = FParameterContainer->GetParameters();
  // The routine may have changed on the server since the editor read it: each run asks for the
  // parameters it has now. A failed read stops the run rather than call it with the old ones.
  if (list) {
    try {
      list->Refresh(rfRows, TMetadataFilter());
    } catch (const EAbort&) {
      return false;
    } catch (const Exception& error) {
      ShowErrorMessage(error.Message());
      return false;
    }
  }
  std::vector<TMetaParameter*> inputs;
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (auto* parameter = dynamic_cast<TMetaParameter*>(list->GetItem(i));
        parameter && parameter->IsVisible() && parameter->IsInput())
      inputs.push_back(parameter);
  if (inputs.empty()) return true;
  TDBAFormManager* manager = FormManagerOf(this);
  TMetaDatabase* database = GetDatabase();
  if (!manager || !database) return false;
  TParams params;
  for (TMetaParameter* parameter : inputs) {
    TParam* param =
        params.CreateParam(parameter->GetName(), parameter->IsInputOutput() ? ptInputOutput : ptInput);
    // The dialog starts with the value used last in this window; a name not seen before starts
    // without one.
    param->SetValue(FParameterInputs.value(parameter->GetName()));
  }
  // The dialog remembers the values entered per object, under the window's placement.
  QString key;
  QString section;
  GetPlacementKey(key);
  GetPlacementSection(section);
  const QString history = key.isEmpty() ? QString() : key + u'\\' + section;
  if (!manager->ExecuteSetParamValues(this, &params, history)) return false;
  for (size_t i = 0; i < inputs.size(); ++i) {
    // The dialog's parameters were created in the order of inputs, so the same index belongs to
    // both.
    const TParam* param = params.Items(int(i));
    // The value is remembered as typed; only the copy given to the parameter is quoted, so quotes
    // do not pile up from run to run.
    FParameterInputs.insert(inputs[i]->GetName(), param->Value());
    // The routine's call statement takes each value as written: a typed value goes in as a string
    // literal of the dialect (the server converts it to the parameter's type), so no value can
    // change the statement around it.
    inputs[i]->Value = param->IsNull()
                           ? QVariant()
                           : QVariant(u'\'' + database->QuoteStringLiteral(param->Value().toString()) + u'\'');
  }
  return true;
}

bool TfmDBCompileObject::ConfirmExecution() {
  TMetaObject* object = GetObject();
  // FExecuteRequested means that ExecuteIntoResults has already asked.
  if (!object || !FExecutable || FExecuteRequested || !GetConfirmProcedureExecution()) return true;
  QString text = Localized("langAllowSetResultPageMessage", "%s %s will be executed. Do you want to process?");
  text.replace(text.indexOf(QStringLiteral("%s")), 2, object->GetKindCaption());
  text.replace(text.indexOf(QStringLiteral("%s")), 2, object->GetName());
  bool dontAsk = false;
  const bool yes = ConfirmWithCheck(text, dontAsk, Localized("langDontAskText", "Don't ask me again"));
  // The wish not to be asked again is kept whether the answer was yes or no.
  if (dontAsk) SetConfirmProcedureExecution(false);
  return yes;
}

void TfmDBCompileObject::ShowAlreadyExecuting() {
  ShowInformation(Localized("langAlreadyExecuted", "The query execution is already in progress."));
}

bool TfmDBCompileObject::PagesPageChanging(QWidget* newPage) {
  // A read on the Results page holds the window there until it ends or the user cancels it.
  if (IsExecuting()) {
    ShowAlreadyExecuting();
    return false;
  }
  // A change made from inside another, such as Compile going back to Properties, must not ask the
  // questions again.
  if (IsPageChanging()) return TfmDBObjectEditor::PagesPageChanging(newPage);
  if (newPage == tsResults && FExecutable && OffersData()) {
    // Confirmation comes first, so that someone who declines to run is not asked about saving.
    const bool confirmed = ConfirmExecution() && AskToSave();
    // After a No the changes stay in the editors: without this line, the reload AskToSave
    // requested would wipe them when the user returns to Properties.
    FReloadRequested = false;
    if (!confirmed || !PrepareExecuteParameters()) return false;
  }
  QWidget* leaving = GetActivePage();
  // Each page has its own group in the navigation bar, and the group of the page being left is
  // hidden.
  if (leaving == tsResults)
    nbgData->hide();
  else if (leaving == tsProperties)
    nbgSubObject->hide();
  else if (leaving == tsSQL)
    nbgSQL->hide();
  return TfmDBObjectEditor::PagesPageChanging(newPage);
}

void TfmDBCompileObject::ExecuteIntoResults() {
  if (IsExecuting()) {
    ShowAlreadyExecuting();
    return;
  }
  // Asked here once: the page change that follows does not ask again.
  if (!ConfirmExecution()) return;
  // The page may have been hidden until now and has to be visible before it can be made active.
  SetPageVisible(tsResults, true);
  FExecuteRequested = true;
  const auto requested = qScopeGuard([this] { FExecuteRequested = false; });
  if (GetActivePage() != tsResults) {
    // The page change asks what running needs (saving, the parameters) and reads the rows.
    SetActivePage(tsResults);
    return;
  }
  // Run again where the rows are shown: with the values the user gives now.
  if (!AskToSave() || !PrepareExecuteParameters()) return;
  ShowData();
}

void TfmDBCompileObject::Execute() {
  TMetaObject* object = GetObject();
  if (!object || !FExecutable) return;
  // An object that yields rows runs by showing them on the Results page; the code below is for
  // those that only do something.
  if (OffersData() && IsDataShown()) {
    ExecuteIntoResults();
    return;
  }
  TMetaDatabase* database = GetDatabase();
  if (!database) return;
  // Saving comes before the parameters, because these are read from the server and have to match
  // what was just compiled.
  if (!ConfirmExecution() || !AskToSave() || !PrepareExecuteParameters()) return;
  QString sql;
  // The statement is built only now, since it takes up the values PrepareExecuteParameters has put
  // into the parameters.
  GetExecuteSQL(sql);
  const QString name = object->GetKindCaption() + u' ' + object->GetQualifiedName();
  try {
    database->ExecuteSQL(sql, false);
  } catch (const Exception& error) {
    // The server's own words follow, so that the user knows what to mend.
    ShowErrorMessage(Localized("langObjectExecutedWithErrors", "%s %s executed with errors!")
                         .replace(QStringLiteral("%s %s"), name) +
                     QStringLiteral("\n\n") + error.Message());
    return;
  }
  ShowInformation(Localized("langObjectExecutedSuccessfully", "%s %s executed successfully.")
                      .replace(QStringLiteral("%s %s"), name));
}

void TfmDBCompileObject::StartDebugger() {
  TMetaObject* object = GetObject();
  if (!CanStartDebugger(object, GetClassManager())) return;
  if (TDBAFormManager* manager = FormManagerOf(this)) manager->StartDebugger(object);
}

void TfmDBCompileObject::ConfigureEditor() {
  if (TDBAFormManager* manager = FormManagerOf(this)) manager->ExecuteOptionsDialog(4000);
}

// ---- the window ----

void TfmDBCompileObject::UpdateObjectActions() {
  TfmDBObjectEditor::UpdateObjectActions();
  TMetaObject* object = GetObject();
  if (object) aCompile->setEnabled(!object->IsPredefined());
  if (FExecutable) {
    aExecute->setEnabled(FExecutable->ExecutableCanExecute());
    aStop->setEnabled(false);
  } else {
    aExecute->setEnabled(false);
    aStop->setEnabled(false);
  }
  // A routine the server could debug stays disabled while the program has no debugger for its
  // server kind.
  aDebug->setEnabled(CanStartDebugger(object, GetClassManager()));
  aDesignBody->setEnabled(false);
  aConfigure->setEnabled(HasEditorOptions());
  UpdateDataActions();
  const QList<QAction*> general = {aCompile, aConfigure, aExecute, aStop, aDebug, aDesignBody};
  // Comes last, since the bar's items follow the states set above.
  TfmNavChild::SyncGroupWithActions(nbgGeneral, general);
}

QList<QAction*> TfmDBCompileObject::GetDataActions() const {
  return {aGenerateQuery, aDataInput, aExportData, aGetDump, aGetXMLDump, aImportData, aLoadData, aPrintData};
}

TfrmItems* TfmDBCompileObject::GetSubItemsPresentation() {
  // Null off the Properties page, even though the frame still exists then.
  return FSubItemsFrame && IsPropertiesPageActive() ? FSubItemsFrame->GetPresentation() : nullptr;
}

void TfmDBCompileObject::StorePlacement() {
  // Results is not remembered as the active page for an object that does not normally show it.
  if (!ShowsResultsPage() && GetActivePage() == tsResults) SetActivePage(tsProperties);
  StorePlacementValues();
  TfmDBObjectEditor::StorePlacement();
  FComposite->SavePlacements();
}

void TfmDBCompileObject::DefinePlacementProperties(IFormStorer* storer) {
  TfmDBObjectEditor::DefinePlacementProperties(storer);
  storer->AddStoredValue(QString::fromLatin1(kDatabaseGroupExpanded), true);
  storer->AddStoredValue(QString::fromLatin1(kDataGroupExpanded), true);
  storer->AddStoredValue(QString::fromLatin1(kActivePageName), QString());
}

void TfmDBCompileObject::StorePlacementValues() {
  IFormStorer* storer = GetPlacementStorer();
  // Without a bound object nothing is written, so an empty window does not overwrite the stored
  // values.
  if (!storer || !GetObject()) return;
  storer->WriteBoolean(QString::fromLatin1(kDatabaseGroupExpanded), nbgDatabase->IsExpanded());
  storer->WriteBoolean(QString::fromLatin1(kDataGroupExpanded), nbgData->IsExpanded());
  QWidget* page = GetActivePage();
  storer->WriteString(QString::fromLatin1(kActivePageName), page ? page->objectName() : QString());
}

void TfmDBCompileObject::RestorePlacement() {
  TfmDBObjectEditor::RestorePlacement();
  IFormStorer* storer = GetPlacementStorer();
  if (!storer) return;
  // The present state serves as the default, so a missing value leaves the group as it is.
  nbgDatabase->SetExpanded(storer->ReadBoolean(QString::fromLatin1(kDatabaseGroupExpanded), nbgDatabase->IsExpanded()));
  nbgData->SetExpanded(storer->ReadBoolean(QString::fromLatin1(kDataGroupExpanded), nbgData->IsExpanded()));
}

void TfmDBCompileObject::FillWindowMenu(QMenu* menu) {
  // Added before the base's entries, so that it stands at the top of the menu.
  if (aCompile->isEnabled()) menu->addAction(aCompile);
  TfmDBObjectEditor::FillWindowMenu(menu);
}

QWidget* TfmDBCompileObject::GetDefaultFocusControl() {
  if (IsPropertiesPageActive()) {
    // The body takes precedence, then the sub items, then the properties.
    if (FBodyFrame) return FBodyFrame->GetEditFrame()->GetEditorControl();
    if (FSubItemsFrame) return FSubItemsFrame;
    if (FPropertiesFrame) return FPropertiesFrame;
  }
  return TfmDBObjectEditor::GetDefaultFocusControl();
}

// ---- the data commands ----

void TfmDBCompileObject::ConnectDataActions() {
  // The handlers check for themselves that the rows are ready, so a command triggered at the wrong
  // moment does nothing.
  connect(aDataInput, &QAction::triggered, this, [this] { DataInput(); });
  connect(aExportData, &QAction::triggered, this, [this] { ExportData(); });
  connect(aImportData, &QAction::triggered, this, [this] { ImportData(); });
  connect(aGetDump, &QAction::triggered, this, [this] { GetDump(); });
  connect(aPrintData, &QAction::triggered, this, [this] { PrintData(); });
  connect(aGenerateQuery, &QAction::triggered, this, [this] { GenerateQuery(); });
}

// Called from ShowData the first time rows are wanted, so a window that never shows any has no
// view. Code elsewhere must expect FDataView to be null.
void TfmDBCompileObject::CreateDataView() {
  FDataView = CreateObjectDataView(tsResults);
  auto* layout = qobject_cast<QBoxLayout*>(tsResults->layout());
  if (!layout) {
    layout = new QVBoxLayout(tsResults);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  layout->addWidget(FDataView->GetWidget());
  FDataView->OnImportRequested = [this] { ImportData(); };
  // Without a registered import window the callback stays unset.
  if (IsWindowRegistered(ClipboardImportClassName()))
    FDataView->OnImportFromClipboardRequested = [this] { ImportFromClipboard(); };
  FDataView->OnCreatePrimaryKeyRequested = [this] { CreatePrimaryKey(); };
}

bool TfmDBCompileObject::IsDataReady() {
  // True only when the rows shown are those of the bound object. It also implies that
  // FDataContainer and FDataView are set, which the data commands rely on when they use them
  // unchecked.
  return OffersData() && GetActivePage() == tsResults && FDataView && FDataObject == GetObject() &&
         FDataView->HasData();
}

QString TfmDBCompileObject::GetDataLayoutKey() {
  QString key;
  QString section;
  GetPlacementKey(key);
  GetPlacementSection(section);
  return key + u'\\' + section + u'\\';
}

void TfmDBCompileObject::SaveDataLayout() {
  // Without open rows there are no columns to save, and the stored layout is left alone.
  if (FDataView && FDataView->HasData() && GetGridsSaveColumns()) FDataView->SaveLayout(GetDataLayoutKey());
}

void TfmDBCompileObject::UpdateDataActions() {
  const bool shown = IsDataReady();
  // The test of shown comes first because the container and the view may be null otherwise.
  // Editing needs the consent of both.
  const bool editable = shown && FDataContainer->CanEditData() && FDataView->CanEditData();
  // A command whose window the program does not bring is not offered.
  aDataInput->setEnabled(editable && IsWindowRegistered(QStringLiteral("TfmcxDataInputForm")));
  aExportData->setEnabled(shown && IsWindowRegistered(QStringLiteral("TfmDataExport")));
  aImportData->setEnabled(editable && IsWindowRegistered(QStringLiteral("TfmDataImport")));
  aGetDump->setEnabled(shown && IsWindowRegistered(QStringLiteral("TfmGetDump")));
  aPrintData->setEnabled(shown);
  aGenerateQuery->setEnabled(shown && FDataContainer->CanGenerateQuery());
  TfmNavChild::SyncGroupWithActions(nbgData, GetDataActions());
}

void TfmDBCompileObject::DataInput() {
  if (IsDataReady()) FDataView->DataInput();
}

void TfmDBCompileObject::ExportData() {
  if (IsDataReady()) FDataView->ExportData(GetObject()->GetName());
}

void TfmDBCompileObject::GetDump() {
  if (!IsDataReady()) return;
  // The wizard reads its table name as a qualified name: the object's own name, holding a dot or
  // capitals, goes to it quoted as one identifier.
  const QString name = GetObject()->GetName();
  TMetaDatabase* database = GetDatabase();
  FDataView->GetDump(database ? database->QuoteIdentifier(name) : name);
}

void TfmDBCompileObject::PrintData() {
  if (IsDataReady()) FDataView->PrintData();
}

void TfmDBCompileObject::ImportData() {
  TMetaObject* object = GetObject();
  TDBAFormManager* manager = FormManagerOf(this);
  if (!IsDataReady() || !manager || !FDataContainer->CanEditData()) return;
  if (manager->ExecuteImportWizard(this, GetDatabase(), object->GetQualifiedName(), object->GetName(), object))
    ReopenData();
}

bool TfmDBCompileObject::ImportFromClipboard() {
  TMetaObject* object = GetObject();
  if (!IsDataReady() || !FDataContainer->CanEditData()) return false;
  const bool imported = WindowMaker<TClipboardImportMaker>(
      ClipboardImportClassName(), Localized("langImportFromClipboard", "The import from the clipboard"))(
      this, GetDatabase(), object);
  // The rows are read again whatever the import reports, whereas ImportData does so only when its
  // wizard returns true.
  ReopenData();
  return imported;
}

// Adds an unsaved index to the table's list and lets the user finish it in the dialog. From AddNew
// on, each way out has to leave the index either saved or removed from the list.
bool TfmDBCompileObject::CreatePrimaryKey() {
  auto* table = dynamic_cast<TMetaTable*>(GetObject());
  TDBAFormManager* manager = FormManagerOf(this);
  TMetaObjectList* indexes = table ? table->GetIndexes() : nullptr;
  if (!indexes || !manager || table->IsNew()) return false;
  auto* index = dynamic_cast<TMetaIndex*>(indexes->AddNew());
  if (!index) return false;
  index->AssignDefaultName();
  index->SetPrimary(true);
  index->SetUnique(false);
  index->SetUniqueConstraint(false);
  // The dialog may lose the key (a refresh of the list elsewhere): the link tells.
  TVGObjectLink link(index);
  const auto dropUnsaved = [&] {
    // The link is asked before the pointer is used, since the index may be gone by now; one that
    // has been saved stays.
    if (link.GetObject() && index->IsNew()) indexes->Remove(index);
  };
  // The table stays locked in the class manager while the dialog is open, so nothing refreshes it
  // (and frees the new key) under the dialog; a lock someone else holds is left to them.
  TVGObjectLink tableLink(table);
  const bool lockedHere = !GetClassManager()->IsObjectLocked(table);
  if (lockedHere) GetClassManager()->LockObject(table);
  const auto unlock = [&] {
    if (lockedHere)
      if (TVGObject* left = tableLink.GetObject()) GetClassManager()->UnlockObject(left);
  };
  bool created = false;
  try {
    // The dialog's answer alone is not enough: the index must still exist and must no longer be
    // new.
    created = manager->EditObjectProperties(index) && link.GetObject() && !index->IsNew();
  } catch (...) {
    // The same clean-up as on the normal way out, after which the error goes on to the caller.
    unlock();
    dropUnsaved();
    throw;
  }
  unlock();
  if (!created) {
    dropUnsaved();
    return false;
  }
  if (TDBABehaviourManager* behaviour = EditorBehaviour(this)) {
    behaviour->RefreshList(indexes);
    // The fields are read again along with the indexes, as a primary key affects its columns too.
    behaviour->RefreshList(table->GetFields());
  }
  ReopenData();
  return true;
}

void TfmDBCompileObject::ReopenData() {
  // Rows that were not open are not read just because something changed.
  if (FDataObject) ShowData();
}

void TfmDBCompileObject::GenerateQuery() {
  TMetaDatabase* database = GetDatabase();
  TDBAFormManager* manager = FormManagerOf(this);
  if (!IsDataReady() || !database || !manager || !FDataContainer->CanGenerateQuery()) return;
  QString sql;
  FDataContainer->GetSelectAllSQL(sql);
  sql = sql.trimmed();
  // A terminator at the end has to go before a condition can be added: with ";" as the terminator,
  // "SELECT * FROM t;" becomes "SELECT * FROM t", and the filter "id > 5" then follows on a new
  // line as "WHERE id > 5".
  QString terminator;
  database->GetStatementTerminator(terminator);
  if (!terminator.isEmpty() && sql.endsWith(terminator, Qt::CaseInsensitive))
    sql = sql.left(sql.size() - terminator.size()).trimmed();
  // The grid's filter is a condition: it becomes the query's WHERE clause (the object's SELECT
  // has none of its own).
  const QString filter = FDataView->GetFilterText();
  if (!filter.isEmpty()) sql += QStringLiteral("\nWHERE ") + filter;
  FormatSQLText(sql, database);
  FGeneratedQueryWindow = manager->OpenSQLEditor(database, TrimBlankLinesOf(sql));
}
