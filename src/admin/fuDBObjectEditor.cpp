/*
 * Builds the object editor window: a tab control with dependencies, permissions, grants and SQL
 * pages, a navigation bar and the actions behind both. Pages start empty; a tab change goes
 * through PagesChange to UpdateImage, which frees the frames of pages that were left and has
 * LoadActivePage make or reload the current one. ObjectChanged decides which pages and actions
 * suit the bound object. FPageChanging, FRevertingPage and FSQLLoading are shared guards against
 * re-entry, so code that moves tabs for its own purposes raises FPageChanging and puts the former
 * value back.
 */
#include "fuDBObjectEditor.h"

#include "DBAAppSettings.h"
#include "DBABehaviourManager.h"
#include "DBADatabaseOptions.h"
#include "DBACoreFormManager.h"
#include "DbaGuiUtils.h"
#include "GUIApplication.h"
#include "GUIOptions.h"
#include "GUIUtils.h"
#include "MetaDatabase.h"
#include "MetaEnvironmentInfo.h"
#include "MetaObject.h"
#include "VGClassManager.h"
#include "VGCommands.h"
#include "duCommon.h"
#include "fruCustomEdit.h"
#include "fruCustomGrants.h"
#include "fruEdit.h"
#include "fruItems.h"
#include "fruObjectDependencies.h"
#include "fruSQL.h"
#include "uActionList.h"
#include "uException.h"
#include "uFormStorer.h"
#include "uLocalizer.h"
#include "uRegistryUtils.h"
#include "uVCLUtils.h"
#include "QLocalUtils.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

// Strips the tab and menu markers for places that show plain text: "P&ermissions" becomes
// "Permissions". A doubled ampersand disappears too.
QString WithoutAccelerators(QString text) {
  return text.remove(u'&');
}

// Written by StorePlacement and read by RestoreActivePage; a different name would orphan the page
// indexes already stored.
const QString kActivePageIndex = QStringLiteral("Pages_ActivePageIndex");
// UpdateObjectActions finds the sub-item actions by this category, so an action given it is
// disabled there whenever no sub-item list exists.
const QString kSubItemsCategory = QStringLiteral("2_SubItems");
const QString kGrantsCategory = QStringLiteral("9_Grants");
// The page holds content that is made when the page is shown.
constexpr int kPendingPageTag = 1;
// Navigation items made at run time for the sub-items presentation's actions.
constexpr int kSubItemNavTag = 1;

// An action of the frame that the navigation bar shows: it has a picture and is not kept off bars
// with pictures.
bool IsNavigationAction(const QAction* action) {
  return ActionShowsImage(action);
}

// The matrix's twelve grant actions in the order of the window's own (tags 1 to 12).
QList<QAction*> FrameGrantActions(TfrmCustomGrants* frame) {
  // CopyGrantActions and the trigger handlers pair this list with the window's own actions by
  // position, so index 3 must be Deny on both sides. Changing the order here means changing
  // GetGrantActions and the arrays in CreateEditorActions as well.
  return {frame->acGrant,      frame->acGrantWGO,      frame->acRevoke,      frame->acDeny,
          frame->acGrantAll,   frame->acGrantAllWGO,   frame->acRevokeAll,   frame->acDenyAll,
          frame->acGrantOnAll, frame->acGrantOnAllWGO, frame->acRevokeOnAll, frame->acDenyOnAll};
}

// Frees a page's frame. The text editor of an SQL frame runs the event loop while it is destroyed:
// events still queued for the frame's own widgets would reach them half destroyed, so they go
// first.
template <typename T>
void FreeFrame(T*& frame) {
  if (!frame) return;
  QWidget* widget = frame;
  // The caller's pointer is cleared first, so code run by the event loop during the deletion sees
  // that the page has no frame.
  frame = nullptr;
  widget->hide();
  QCoreApplication::removePostedEvents(widget);
  // removePostedEvents covers the one receiver it is given, not its children, hence the walk
  // through the descendants.
  for (QObject* child : widget->findChildren<QObject*>()) QCoreApplication::removePostedEvents(child);
  delete widget;
}

}  // namespace

TfmDBObjectEditor::TfmDBObjectEditor(QWidget* owner) : TfmDBObject(owner) {
  Init();
}

TfmDBObjectEditor::TfmDBObjectEditor(QWidget* owner, TDBACoreClassManager* manager) : TfmDBObject(owner, manager) {
  Init();
}

// Runs in both constructors. Pages come before the actions, because CreateEditorActions ends by
// connecting to the tab control that CreatePages makes.
void TfmDBObjectEditor::Init() {
  FCommandList = std::make_unique<TVGCommandList>(false);
  // Without a class manager a plain command context is used, so FillWindowMenu has a context to
  // pass in either case.
  if (TCommonClassManager* manager = GetCurrentClassManager())
    FCommandContext = manager->CreateCommandContext();
  else
    FCommandContext = std::make_unique<TVGCommandContext>();
  FCommandRegistry = CommonDataModule ? CommonDataModule->CreateCommandRegistry()
                                     : CreateCommandRegistry(Localized("langGeneral", "General"));
  CreatePages();
  CreateEditorActions();
  nbgSQL->hide();
  if (TMetaEnvironmentInfo* info = dynamic_cast<TMetaEnvironmentInfo*>(GetEnvironmentInfo()))
    info->ShowNewObjects = true;
}

TfmDBObjectEditor::~TfmDBObjectEditor() {
  // The frames refer to the object and to the window's actions: they go before either.
  ClearSubObjectGroup();
  // The list is held in a copy because RemoveItem changes the group while the loop runs.
  const QList<QToolButton*> items = nbgSubObject->GetItems();
  for (QToolButton* item : items)
    if (GetComponentTag(item) == kSubItemNavTag) nbgSubObject->RemoveItem(item);
  // The callbacks capture this and update window actions; they are cut before the frames are
  // freed, so a frame on its way out cannot call back.
  if (FPermissionsFrame) FPermissionsFrame->OnActionsUpdated = nullptr;
  if (FGrantsFrame) FGrantsFrame->OnActionsUpdated = nullptr;
  FreeFrame(FSQLFrame);
  FreeFrame(FDependenciesFrame);
  FreeFrame(FPermissionsFrame);
  FreeFrame(FGrantsFrame);
  // Released in the reverse of the order in which Init made them.
  FCommandRegistry.reset();
  FCommandContext.reset();
  FCommandList.reset();
}

// Makes the four standard pages without content. Their position matters beyond the display, since
// StorePlacement remembers the active page by index.
void TfmDBObjectEditor::CreatePages() {
  // A box layout already on the client panel is reused; a new one is made only when there is none
  // of that kind.
  auto* layout = qobject_cast<QBoxLayout*>(paClient->layout());
  if (!layout) {
    layout = new QVBoxLayout(paClient);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  Pages = new QTabWidget(paClient);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->setUsesScrollButtons(false);
  Pages->tabBar()->setExpanding(false);
  Pages->setAcceptDrops(false);
  layout->addWidget(Pages);

  tsDepends = AddPage(QStringLiteral("tsDepends"), Localized("langDependencies", "&Dependencies"));
  auto* dependsLayout = new QVBoxLayout(tsDepends);
  dependsLayout->setContentsMargins(0, 0, 0, 0);
  dependsLayout->setSpacing(0);
  pnlDependenciesTop = new QWidget(tsDepends);
  pnlDependenciesTop->setObjectName(QStringLiteral("pnlDependenciesTop"));
  // With height zero the panel takes no room above the dependencies frame until something gives it
  // a height.
  pnlDependenciesTop->setFixedHeight(0);
  dependsLayout->addWidget(pnlDependenciesTop);
  tsGrants = AddPage(QStringLiteral("tsGrants"), Localized("langPermissions", "P&ermissions"));
  tsActiveGrants = AddPage(QStringLiteral("tsActiveGrants"), Localized("langGrantsPage", "&Grants"));
  tsSQL = AddPage(QStringLiteral("tsSQL"), Localized("langSQLPage", "&SQL"));
  // The tag lets IsPageContentPending report the page as unfilled; a page with tag 0 is never
  // taken as pending.
  for (QWidget* page : {tsDepends, tsGrants, tsActiveGrants, tsSQL}) SetComponentTag(page, kPendingPageTag);
}

// A negative index or one beyond the end appends. With four pages, index 2 inserts before the
// third, 4 lands at the end through insertTab, and 5 or -1 through addTab. The tab widget takes
// ownership of the page.
QWidget* TfmDBObjectEditor::AddPage(const QString& name, const QString& caption, int index) {
  auto* page = new QWidget;
  page->setObjectName(name);
  if (index < 0 || index > Pages->count())
    Pages->addTab(page, caption);
  else
    Pages->insertTab(index, page, caption);
  return page;
}

// Makes the actions, connects them and arranges the navigation bar. The order inside counts:
// groups are filled from actions that must exist already, and the page change signal is connected
// last.
void TfmDBObjectEditor::CreateEditorActions() {
  // An empty category or a tag of 0 means that the property is not set on the action.
  const auto make = [this](TActionList* list, const char* name, const QString& caption, const QString& category,
                           int tag) {
    QAction* action = AddListAction(list, caption);
    action->setObjectName(QLatin1String(name));
    if (!category.isEmpty()) SetActionCategory(action, category);
    if (tag) SetComponentTag(action, tag);
    return action;
  };
  TActionList* list = ObjectActions;
  aDuplicate = make(list, "aDuplicate", Localized("langDuplicate", "Duplicate"), {}, 4);
  aRefresh = make(list, "aRefresh", Localized("langRefresh", "Refresh"), {}, 0);
  aRefresh->setShortcut(QKeySequence(Qt::Key_F5));
  aRefresh->setShortcutContext(Qt::WindowShortcut);
  // A window-wide shortcut works only for an action that belongs to a widget, so being in the
  // action list is not enough for F5.
  addAction(aRefresh);
  aPrint = make(list, "aPrint", Localized("langPrintStructure", "Print structure"), {}, 0);
  aPrint->setVisible(false);
  // The three dependency actions get no text here; UpdateDependencyActions sets it from the
  // selected object, or from the class when nothing is selected.
  acEditDependObj = make(list, "acEditDependObj", QString(), {}, 0);
  acRenameDependObj = make(list, "acRenameDependObj", QString(), {}, 0);
  acDropDependObj = make(list, "acDropDependObj", QString(), {}, 0);
  const struct {
    const char* name;
    const char* key;
    const char* caption;
  } grants[] = {{"acGrant", "langGrant", "Grant"},
                {"acGrantWGO", "langGrantWGO", "Grant With Grant Option"},
                {"acRevoke", "langRevoke", "Revoke"},
                {"acDeny", "langDeny", "Deny"},
                {"acGrantAll", "langGrantAll", "Grant All"},
                {"acGrantAllWGO", "langGrantAllWGO", "Grant All With Grant Option"},
                {"acRevokeAll", "langRevokeAll", "Revoke All"},
                {"acDenyAll", "langDenyAll", "Deny All"},
                {"acGrantOnAll", "langGrantOnAll", "Grant On All"},
                {"acGrantOnAllWGO", "langGrantOnAllWGO", "Grant On All With Grant Option"},
                {"acRevokeOnAll", "langRevokeOnAll", "Revoke On All"},
                {"acDenyOnAll", "langDenyOnAll", "Deny On All"}};
  // Runs parallel to the table above: entry i takes its name and caption from grants[i] and gets
  // tag i + 1, so Grant has 1 and Deny On All has 12.
  QAction** grantActions[] = {&acGrant,      &acGrantWGO,      &acRevoke,      &acDeny,
                              &acGrantAll,   &acGrantAllWGO,   &acRevokeAll,   &acDenyAll,
                              &acGrantOnAll, &acGrantOnAllWGO, &acRevokeOnAll, &acDenyOnAll};
  for (int i = 0; i < 12; ++i)
    *grantActions[i] = make(list, grants[i].name, Localized(grants[i].key, grants[i].caption), kGrantsCategory, i + 1);
  aReport = make(list, "aReport", Localized("langReportStructure", "Report structure"), {}, 5);
  aRenameObject = make(list, "aRenameObject", Localized("langRenameObject", "Rename Object"), {}, 3);
  aDropObject = make(list, "aDropObject", Localized("langDropObject", "Drop Object"), {}, 6);
  const struct {
    const char* name;
    const char* key;
    const char* caption;
  } subItems[] = {{"aAddSubItem", "langAddSubItem", "Add SubItem"},
                  {"aEditSubItem", "langEditSubItem", "Edit SubItem"},
                  {"aDropSubItem", "langDropSubItem", "Drop SubItem"},
                  {"aRenameSubItem", "langRenameSubItem", "Rename SubItem"},
                  {"aCopySubItem", "langCopySubItem", "Copy SubItem"},
                  {"aPasteSubItem", "langPasteSubItem", "Paste SubItem"}};
  QAction** subItemActions[] = {&aAddSubItem, &aEditSubItem, &aDropSubItem, &aRenameSubItem, &aCopySubItem,
                                &aPasteSubItem};
  // Sub-item actions start hidden, since a plain editor has no sub-items presentation to serve.
  for (int i = 0; i < 6; ++i) {
    *subItemActions[i] =
        make(list, subItems[i].name, Localized(subItems[i].key, subItems[i].caption), kSubItemsCategory, i + 1);
    (*subItemActions[i])->setVisible(false);
  }
  aSQLScript = make(list, "aSQLScript", Localized("langCopyToSQLScript", "Copy to SQL Script Editor"), {}, 0);
  // Separate from ObjectActions, because BuildSubItemActions deletes the contents of this list
  // each time it rebuilds the group.
  SubitemActions = new TActionList(this);
  SubitemActions->setObjectName(QStringLiteral("SubitemActions"));

  connect(aDuplicate, &QAction::triggered, this, [this] { Duplicate(); });
  // A refresh that fails (the object gone from the server, a lost connection) is reported here:
  // unwound through the action's own code, it would leave that code half done.
  connect(aRefresh, &QAction::triggered, this, [this] {
    try {
      Refresh();
    } catch (...) {
      HandleCurrentException(this);
    }
  });
  connect(aPrint, &QAction::triggered, this, [this] { PrintStructure(); });
  connect(aReport, &QAction::triggered, this, [this] { ReportStructure(); });
  connect(aRenameObject, &QAction::triggered, this, [this] { RenameObject(); });
  connect(aDropObject, &QAction::triggered, this, [this] { DropObject(); });
  connect(aSQLScript, &QAction::triggered, this, [this] { CopyToSQLScript(); });
  connect(acEditDependObj, &QAction::triggered, this, [this] {
    // The frame exists only while its page is active or loading, so the action checks for it at
    // the moment it is triggered.
    if (FDependenciesFrame) FDependenciesFrame->EditSelected();
  });
  connect(acRenameDependObj, &QAction::triggered, this, [this] {
    if (FDependenciesFrame) FDependenciesFrame->RenameSelected();
  });
  connect(acDropDependObj, &QAction::triggered, this, [this] {
    if (FDependenciesFrame) FDependenciesFrame->DropSelected();
  });
  // A grant action of the window runs the same action of the frame on the active page.
  for (int i = 0; i < 12; ++i) {
    connect(*grantActions[i], &QAction::triggered, this, [this, i] {
      // Both grant pages share these actions. The active page picks the frame at trigger time, and
      // any page other than tsActiveGrants leads to the permissions frame.
      TfrmCustomGrants* frame = Pages->currentWidget() == tsActiveGrants ? FGrantsFrame : FPermissionsFrame;
      if (!frame) return;
      if (QAction* action = FrameGrantActions(frame).value(i)) ExecuteAction(action);
    });
  }

  // The navigation bar: General first (before "Show SQL Help" and the default-size item).
  TNavBarGroup* general = nbgGeneral;
  QList<QToolButton*> tail;
  // The items present so far are noted before the editor's own are added, as they could not be
  // told apart afterwards.
  for (QToolButton* item : general->GetItems()) tail << item;
  general->AddItem(aRefresh, QStringLiteral("nbiRefresh"));
  general->AddItem(aDuplicate, QStringLiteral("nbiDuplicate"));
  general->AddItem(aRenameObject, QStringLiteral("nbiRenameObject"));
  general->AddItem(aDropObject, QStringLiteral("nbiDropObject"));
  // No editor prints its structure: the item stays hidden.
  general->AddItem(aPrint, QStringLiteral("nbiPrint"))->hide();
  general->AddItem(aReport, QStringLiteral("nbiReport"));
  // The items that were there go after the editor's own: Show SQL Help, then the default size.
  if (auto* itemsLayout = tail.isEmpty() ? nullptr : qobject_cast<QBoxLayout*>(tail.first()->parentWidget()->layout())) {
    std::stable_sort(tail.begin(), tail.end(),
                     [this](QToolButton* a, QToolButton*) { return a->defaultAction() == aSQLHelp; });
    // Removing an item and adding it again moves it to the end of the layout, so going through the
    // tail in order rebuilds that order behind the new items.
    for (QToolButton* item : tail) {
      itemsLayout->removeWidget(item);
      itemsLayout->addWidget(item);
    }
  }
  nbgDatabase->SetCaption(Localized("langObject", "Object"));
  nbgDepends = nbActions->AddGroup(QStringLiteral("nbgDepends"), Localized("langDependenciesGroup", "Dependencies"));
  for (QAction* action : {acEditDependObj, acRenameDependObj, acDropDependObj}) nbgDepends->AddItem(action);
  nbgDepends->hide();
  nbgGrants = nbActions->AddGroup(QStringLiteral("nbgGrants"), Localized("langGrantsGroup", "Grants"));
  for (QAction* action : GetGrantActions()) nbgGrants->AddItem(action);
  nbgGrants->hide();
  nbgSQL = nbActions->AddGroup(QStringLiteral("nbgSQL"), Localized("langSQLGroup", "SQL"));
  nbgSQL->AddItem(aSQLScript, QStringLiteral("nbiSQLScript"));
  nbgSubObject = nbActions->AddGroup(QStringLiteral("nbgSubObject"), QString());
  nbgSubObject->hide();

  // Connected last: adding the first page already changes the current index, and PagesChange would
  // then work with actions and groups that do not exist yet.
  connect(Pages, &QTabWidget::currentChanged, this, &TfmDBObjectEditor::PagesChange);
}

QList<QAction*> TfmDBObjectEditor::GetGrantActions() const {
  return {acGrant,      acGrantWGO,      acRevoke,      acDeny,   acGrantAll,     acGrantAllWGO,
          acRevokeAll,  acDenyAll,       acGrantOnAll,  acGrantOnAllWGO, acRevokeOnAll, acDenyOnAll};
}

QList<QAction*> TfmDBObjectEditor::GetSubItemActions() const {
  return {aAddSubItem, aEditSubItem, aDropSubItem, aRenameSubItem, aCopySubItem, aPasteSubItem};
}

// Brings the window to a known start after the inherited creation: first page current, guards
// lowered, both grant pages hidden until ObjectChanged finds that the object has use for them.
void TfmDBObjectEditor::FormCreate(QObject* sender) {
  TfmDBObject::FormCreate(sender);
  FSQLLoading = false;
  FRefreshing = false;
  FPageChanging = false;
  FActivePageRestored = false;
  {
    // With signals blocked the move to the first tab does not reach PagesChange, so nothing is
    // loaded; FShownPage is therefore set by hand below.
    const QSignalBlocker blocker(Pages);
    if (Pages->count() > 0) Pages->setCurrentIndex(0);
  }
  FShownPage = Pages->currentWidget();
  // Stays this way until a grants frame reports its own action states through CopyGrantActions.
  for (QAction* action : GetGrantActions()) action->setEnabled(false);
  SetPageVisible(tsGrants, false);
  SetPageVisible(tsActiveGrants, false);
  nbgSubObject->hide();
}

// ---- pages ----

bool TfmDBObjectEditor::IsPageVisible(QWidget* page) const {
  const int index = Pages->indexOf(page);
  return index >= 0 && Pages->isTabVisible(index);
}

void TfmDBObjectEditor::SetPageVisible(QWidget* page, bool visible) {
  const int index = Pages->indexOf(page);
  if (index < 0 || Pages->isTabVisible(index) == visible) return;
  Pages->setTabVisible(index, visible);
}

// The current tab can be a hidden one, for instance when the last visible page has been hidden;
// that counts as no active page, so callers must expect null.
QWidget* TfmDBObjectEditor::GetActivePage() const {
  const int index = Pages->currentIndex();
  return index >= 0 && Pages->isTabVisible(index) ? Pages->widget(index) : nullptr;
}

// Ignores pages that are hidden or not in the tab control, so callers may ask for a page the
// object does not offer.
void TfmDBObjectEditor::SetActivePage(QWidget* page) {
  const int index = Pages->indexOf(page);
  if (index < 0 || !Pages->isTabVisible(index)) return;
  if (Pages->currentIndex() == index) {
    // Chosen again: nothing changes, but a page not shown yet gets its content.
    if (IsPageContentPending(page)) PagesChange(index);
    return;
  }
  Pages->setCurrentIndex(index);
}

// Does nothing while a visible page is current. Otherwise it takes the first visible tab, which
// fires PagesChange; callers that load the page themselves raise FPageChanging around the call.
void TfmDBObjectEditor::EnsureVisiblePageActive() {
  if (GetActivePage()) return;
  for (int i = 0; i < Pages->count(); ++i)
    if (Pages->isTabVisible(i)) {
      Pages->setCurrentIndex(i);
      return;
    }
}

// Decides whether PagesChange shows its own "Refreshing" progress for the page.
bool TfmDBObjectEditor::IsRefreshablePage(QWidget* page) {
  return page != tsSQL;
}

// For the standard pages the missing frame is the test. Another tagged page counts as pending
// while it has no direct child widgets; a bare layout does not make it filled.
bool TfmDBObjectEditor::IsPageContentPending(QWidget* page) {
  if (!page || GetComponentTag(page) == 0) return false;
  if (page == tsSQL) return !FSQLFrame;
  if (page == tsDepends) return !FDependenciesFrame;
  if (page == tsGrants) return !FPermissionsFrame;
  if (page == tsActiveGrants) return !FGrantsFrame;
  return page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

bool TfmDBObjectEditor::PagesPageChanging(QWidget* /*newPage*/) {
  return true;
}

void TfmDBObjectEditor::PagesChange(int index) {
  // The two index changes made further down arrive here again as nested calls, and this test ends
  // them at once.
  if (FRevertingPage) return;
  QWidget* target = Pages->widget(index);
  // No question is asked when the page left behind has been hidden, since it could not be brought
  // back.
  if (FShownPage && target != FShownPage && IsPageVisible(FShownPage)) {
    // The tab control has switched already: the page that was active comes back while the
    // window is asked, so that any question it asks sees the window as it was.
    const int shown = Pages->indexOf(FShownPage);
    {
      FRevertingPage = true;
      const auto reverted = qScopeGuard([this] { FRevertingPage = false; });
      Pages->setCurrentIndex(shown);
    }
    // On a refusal the earlier page is already current again and FShownPage still names it, so
    // returning is enough.
    if (!PagesPageChanging(target)) return;
    // The index is looked up anew, because pages may have been added, removed or hidden while the
    // question was open.
    const int again = Pages->indexOf(target);
    if (again < 0 || !Pages->isTabVisible(again)) return;
    FRevertingPage = true;
    const auto reverted = qScopeGuard([this] { FRevertingPage = false; });
    Pages->setCurrentIndex(again);
  }
  // Recorded even when FPageChanging is raised, so that the next change compares with the page
  // really shown.
  FShownPage = Pages->currentWidget();
  if (FPageChanging) return;
  QWidget* page = Pages->currentWidget();
  // A progress display that is already running belongs to an outer operation: this call neither
  // replaces it nor hides it at the end.
  const bool progress = page && IsRefreshablePage(page) && HasProgress() && !IsProgressActive();
  if (progress) {
    const QString caption = WithoutAccelerators(Pages->tabText(Pages->currentIndex()));
    ShowProgressOver(Pages, FormatCaption(Localized("langRefreshingObjects", "Refreshing %s..."), caption));
  }
  FPageChanging = true;
  // Shared by the normal and the failing path. The caption is read after loading, as LoadSQLPage
  // may have hidden its page and moved to another one.
  const auto finish = [this, progress] {
    QWidget* active = GetActivePage();
    FLastPageCaption = active ? WithoutAccelerators(Pages->tabText(Pages->indexOf(active))) : QString();
    FPageChanging = false;
    if (progress) HideProgress();
  };
  try {
    // While the window is still being constructed the change is noted but no content is loaded.
    if (IsConstructed()) UpdateImage();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// Keeps at most the active page's frame alive among the four standard pages. The price is that
// returning to a page builds its frame again and loses what the frame held.
void TfmDBObjectEditor::FreeInactivePageFrames() {
  QWidget* active = GetActivePage();
  if (FSQLFrame && active != tsSQL) {
    FreeFrame(FSQLFrame);
    nbgSQL->hide();
  }
  if (FDependenciesFrame && active != tsDepends) {
    FreeFrame(FDependenciesFrame);
    nbgDepends->hide();
  }
  if (FPermissionsFrame && active != tsGrants) {
    // The order matters: the callback is cut, the frame freed and its pointer cleared, and then
    // the update with no frame disables the grant actions.
    FPermissionsFrame->OnActionsUpdated = nullptr;
    FreeFrame(FPermissionsFrame);
    UpdatePermissionActions(nullptr);
    nbgGrants->hide();
  }
  if (FGrantsFrame && active != tsActiveGrants) {
    FGrantsFrame->OnActionsUpdated = nullptr;
    FreeFrame(FGrantsFrame);
    UpdateGrantActions(nullptr);
    nbgGrants->hide();
  }
}

// Refreshes what the window shows, after a binding, a refresh or a tab change. Frames of inactive
// pages go first, even when no object is bound.
void TfmDBObjectEditor::UpdateImage() {
  FreeInactivePageFrames();
  TMetaObject* object = GetObject();
  if (!object) return;
  if (!GetActivePage()) {
    // The former value is saved rather than assumed false, since PagesChange calls this method
    // with the flag raised. Raised, it keeps the tab move from loading the page a second time.
    const bool changing = FPageChanging;
    FPageChanging = true;
    EnsureVisiblePageActive();
    FPageChanging = changing;
  }
  TfrmItems* presentation = GetSubItemsPresentation();
  // For a class that does not refresh child lists by default, the sub-items presentation reloads
  // its list through its own refresh action, and the standard page load is skipped. During a
  // binding this branch is not taken.
  if (!object->MetaMethods()->RefreshesChildListsByDefault() && presentation && !IsBindingObject() &&
      presentation->GetObjectList()) {
    presentation->acRefresh->trigger();
    return;
  }
  LoadActivePage();
}

// A page that is not one of the four, or no active page, is left alone here; editors with pages of
// their own have to load those themselves.
void TfmDBObjectEditor::LoadActivePage() {
  QWidget* page = GetActivePage();
  if (page == tsSQL)
    LoadSQLPage();
  else if (page == tsDepends)
    LoadDependenciesPage();
  else if (page == tsGrants)
    LoadPermissionsPage();
  else if (page == tsActiveGrants)
    LoadActiveGrantsPage();
}

// FSQLLoading turns away nested calls, which can come in when showing the definition causes a
// refresh. The scope guard lowers it on each way out, exceptions included.
void TfmDBObjectEditor::LoadSQLPage() {
  if (FSQLLoading) return;
  FSQLLoading = true;
  const auto done = qScopeGuard([this] { FSQLLoading = false; });
  TMetaObject* object = GetObject();
  if (!object || !object->UsesOwnScriptGenerator()) {
    // The definition comes from a generator the object does not have: no SQL page.
    const bool changing = FPageChanging;
    // With the flag raised the tab move loads nothing, so the page that takes over is loaded
    // explicitly below. tsSQL is hidden by then, so that call does not come back here.
    FPageChanging = true;
    SetPageVisible(tsSQL, false);
    EnsureVisiblePageActive();
    FPageChanging = changing;
    if (GetActivePage() && GetActivePage() != tsSQL) LoadActivePage();
    return;
  }
  nbgSQL->show();
  if (!FSQLFrame) {
    TDBAFormManager* manager = GetDBAFormManager();
    QWidget* frame = manager ? manager->CreateSQLFrame(this, tsSQL) : nullptr;
    FSQLFrame = qobject_cast<TfrmSQL*>(frame);
    if (!FSQLFrame) {
      // Covers both failures: a frame of another type is freed, and deleting null does nothing
      // when none was made.
      delete frame;
      nbgSQL->hide();
      return;
    }
    if (!tsSQL->layout()) {
      auto* layout = new QVBoxLayout(tsSQL);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    tsSQL->layout()->addWidget(FSQLFrame);
    FSQLFrame->show();
  }
  // The options are read at each load, so changed settings take effect the next time the page is
  // refreshed. Without settings the frame keeps the values it has.
  if (TDBAAppSettings* settings = GetAppSettings()) {
    FSQLFrame->IncludeComment = GetIncCommentSQL(settings);
    FSQLFrame->IncludeDrop = GetIncDropSQL(settings);
    FSQLFrame->DropInComments = GetDropSQLInComments(settings);
    FSQLFrame->IncludeGrants = GetIncPermissionsSQL(settings);
    FSQLFrame->IncludeOwner = GetIncOwnershipSQL(settings);
    FSQLFrame->CheckExistence = GetCheckObjectExistenceInDropSQL(settings);
  }
  FSQLFrame->ShowDefinition(object);
}

void TfmDBObjectEditor::LoadDependenciesPage() {
  TMetaObject* object = GetObject();
  if (!FDependenciesFrame) {
    // The menu belongs to the window and is made once, while the frame is remade after each visit
    // to another page and gets the same menu again.
    if (!FDependenciesPopup) {
      FDependenciesPopup = new QMenu(this);
      FDependenciesPopup->setObjectName(QStringLiteral("pmDependencies"));
      FDependenciesPopup->addAction(acEditDependObj);
      FDependenciesPopup->addAction(acRenameDependObj);
      FDependenciesPopup->addAction(acDropDependObj);
      FDependenciesPopup->addSeparator();
      FDependenciesPopup->addAction(aRefresh);
    }
    FDependenciesFrame = new TfrmObjectDependencies(tsDepends, FDependenciesPopup, GetClassManager());
    FDependenciesFrame->setObjectName(QStringLiteral("frmObjectDependencies"));
    tsDepends->layout()->addWidget(FDependenciesFrame);
    FDependenciesFrame->show();
  }
  // Set on each load, because an existing frame may still show the object bound before.
  FDependenciesFrame->SetObject(object);
  FDependenciesFrame->LoadDependencies();
}

// A new frame is created for the object and needs no further load here. An existing one is
// reloaded for the same object and switched for another. Without a form manager the page stays
// empty.
void TfmDBObjectEditor::LoadPermissionsPage() {
  TMetaObject* object = GetObject();
  if (!FPermissionsFrame) {
    TDBAFormManager* manager = GetDBAFormManager();
    if (!manager) return;
    QWidget* frame = manager->CreateGrantsFrame(object, this, tsGrants);
    FPermissionsFrame = qobject_cast<TfrmCustomGrants*>(frame);
    if (!FPermissionsFrame) {
      delete frame;
      return;
    }
    // From here on the frame pushes changes of its actions to the window; the call at the end of
    // the method supplies the first state.
    FPermissionsFrame->OnActionsUpdated = [this](TfrmCustomGrants* sender) { UpdatePermissionActions(sender); };
    FPermissionsFrame->show();
  } else if (FPermissionsFrame->GetObject() == object) {
    FPermissionsFrame->Reload();
  } else {
    FPermissionsFrame->SetObject(object);
  }
  UpdatePermissionActions(FPermissionsFrame);
}

void TfmDBObjectEditor::LoadActiveGrantsPage() {
  TMetaObject* object = GetObject();
  if (!FGrantsFrame) {
    TDBAFormManager* manager = GetDBAFormManager();
    if (!manager) return;
    QWidget* frame = manager->CreateActiveGrantsFrame(object, GetDatabase(), tsActiveGrants, this);
    FGrantsFrame = qobject_cast<TfrmCustomGrants*>(frame);
    if (!FGrantsFrame) {
      delete frame;
      return;
    }
    FGrantsFrame->OnActionsUpdated = [this](TfrmCustomGrants* sender) { UpdateGrantActions(sender); };
    FGrantsFrame->show();
  } else if (FGrantsFrame->GetObject() == object) {
    FGrantsFrame->Reload();
  } else {
    // The database goes first, so that the object is set on a frame that already works in the
    // right one. Without a database the frame keeps its former one.
    if (GetDatabase()) FGrantsFrame->SetDatabase(GetDatabase());
    FGrantsFrame->SetObject(object);
  }
  UpdateGrantActions(FGrantsFrame);
}

// ---- the object ----

void TfmDBObjectEditor::ObjectChanged() {
  TfmDBObject::ObjectChanged();
  TMetaObject* object = GetObject();
  // Lets Unsubscribe end the update state for this binding too, even when the same object is bound
  // a second time.
  FReleasedObject = nullptr;
  if (!object) {
    NotifyMainForm(false);
    return;
  }
  for (int i = 0; i < Pages->count(); ++i) {
    QWidget* page = Pages->widget(i);
    SetHelpContextSafe(page, TDBAFormManager::GetTabSheetHelpContext(object, page->objectName()));
  }
  // Set after the loop on purpose: these fixed contexts replace what the lookup by page name gave
  // the four standard pages.
  SetHelpContextSafe(tsDepends, 53);
  SetHelpContextSafe(tsGrants, 51);
  SetHelpContextSafe(tsActiveGrants, 52);
  SetHelpContextSafe(tsSQL, 54);
  SetHelpContextSafe(this, TDBAFormManager::GetEditorHelpContext(object));

  {
    // Hiding the current tab makes the tab control pick another. With the flag raised these moves
    // are recorded but do not load pages that may be hidden a moment later.
    const bool changing = FPageChanging;
    FPageChanging = true;
    const auto restore = qScopeGuard([this, changing] { FPageChanging = changing; });
    const auto caption = [object](QAction* action, int kind) {
      const QString text = WithoutAccelerators(object->GetActionCaption(kind));
      action->setText(text);
      action->setToolTip(text);
    };
    caption(aDropObject, akDropBlank);
    caption(aRenameObject, akRenameBlank);
    caption(aDuplicate, akDuplicateBlank);
    TDBAFormManager* manager = GetDBAFormManager();
    TDBABehaviourManager* behaviour = manager ? manager->GetObjectWindowBehaviourManager() : nullptr;
    // Without a behaviour manager the dependencies and permissions pages are hidden, while the
    // grants page falls back on what the object says of itself.
    SetPageVisible(tsDepends, behaviour && behaviour->SupportsDependencies(object));
    SetPageVisible(tsGrants, behaviour ? behaviour->HasObjectPrivileges(object) : false);
    SetPageVisible(tsActiveGrants, behaviour ? behaviour->IsGrantee(object) : object->IsGrantee());
    SetPageVisible(tsSQL, object->UsesOwnScriptGenerator());
    UpdateIcon();
    TMetaObject::TPrivilegeSet privileges = 0;
    object->GetObjectPrivileges(privileges);
    // An object type without privileges has no use for the grant actions, so they are hidden and
    // not just disabled.
    if (privileges == 0)
      for (QAction* action : GetGrantActions()) action->setVisible(false);
    // Comes after the visibility is settled, because the stored page may be one this object does
    // not show; the next line covers an editor that restores none.
    if (RestoresActivePage()) RestoreActivePage();
    EnsureVisiblePageActive();
  }
  // While the object is being bound, the contents update that follows the binding loads the page.
  if (!IsBindingObject() && IsPageContentPending(GetActivePage())) PagesChange(Pages->currentIndex());
  NotifyMainForm(true);
}

void TfmDBObjectEditor::ObjectRefreshed() {
  // A page that loads its content refreshes the object: that does not reload the window.
  if (FPageChanging) return;
  TfmDBObject::ObjectRefreshed();
  UpdateCaption();
}

void TfmDBObjectEditor::ObjectDestroyed() {
  // The sub-item buttons are hidden before the inherited method closes the window, as they stand
  // for contents of the object that is going away.
  ClearSubObjectGroup();
  TfmDBObject::ObjectDestroyed();
}

// Runs before RefreshModifiedObject on both ways of leaving an object. That method skips an object
// still being updated, so ending the update here is what lets its unapplied changes be discarded.
void TfmDBObjectEditor::Unsubscribe() {
  TfmDBObject::Unsubscribe();
  TMetaObject* object = GetObject();
  // Leaving the object (closing the window, switching objects) lowers the update state the window
  // held, once.
  if (object && object != FReleasedObject && !object->IsDestroying() && object->IsUpdating() &&
      KeepsObjectInUpdate()) {
    // Remembered before EndUpdate, so that a nested or later Unsubscribe for the same object does
    // not lower the update count again.
    FReleasedObject = object;
    object->EndUpdate();
  }
}

int TfmDBObjectEditor::GetImageIndex() {
  TMetaObject* object = GetObject();
  return object ? object->GetImageIndex() : TfmDBObject::GetImageIndex();
}

void TfmDBObjectEditor::GetFormCaption(QString& caption) {
  TMetaObject* object = GetObject();
  if (!object) {
    TfmDBObject::GetFormCaption(caption);
    return;
  }
  caption = object->GetActionCaption(akLocalizedTypeName) + QStringLiteral(" - [") + object->GetQualifiedName() +
            QStringLiteral("]");
  // The first window has instance number 0 and gets no suffix; number 1 gives " [2]".
  if (GetInstanceNumber() > 0) caption += QStringLiteral(" [%1]").arg(GetInstanceNumber() + 1);
}

bool TfmDBObjectEditor::IsServerLevelObject() {
  TMetaObject* object = GetObject();
  return object && object->IsServerLevel();
}

TVGObjectList* TfmDBObjectEditor::GetSubItemsList() {
  TfrmItems* presentation = GetSubItemsPresentation();
  return presentation ? presentation->GetObjectList() : nullptr;
}

// Returns -1 both without a sub-items list and for a list whose item class has no metadata
// methods.
int TfmDBObjectEditor::GetSubItemsObjectType() {
  TVGObjectList* list = GetSubItemsList();
  if (!list) return -1;
  const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(list->GetItemClass());
  return methods ? methods->GetObjectType() : -1;
}

void TfmDBObjectEditor::GetNoObjectsCloseMessage(QString& text) {
  text = Localized("langDatabaseNoObjectsClose",
                   "This database contains no required objects. Click the OK button to close the editor.");
}

void TfmDBObjectEditor::GetNoObjectsBackMessage(QString& text) {
  text = Localized("langDatabaseNoObjectsBack",
                   "This database contains no required objects. Previous database will be selected.");
}

void TfmDBObjectEditor::NoObjectsLeft(bool keep) {
  // With keep set the window stays open although nothing is left to show.
  if (keep) return;
  SetClosing(true);
  close();
}

// ---- search ----

bool TfmDBObjectEditor::CanFind() {
  // Searching works on the text of the SQL page. The checks run from left to right, since the
  // frame, and the edit frame inside it, may be missing even while the page is active.
  return GetActivePage() == tsSQL && FSQLFrame && FSQLFrame->GetEditFrame() && FSQLFrame->GetEditFrame()->CanFind();
}

bool TfmDBObjectEditor::CanReplace() {
  return GetActivePage() == tsSQL && FSQLFrame && FSQLFrame->GetEditFrame() &&
         FSQLFrame->GetEditFrame()->CanReplace();
}

bool TfmDBObjectEditor::CanFindNext() {
  return GetActivePage() == tsSQL && FSQLFrame && FSQLFrame->GetEditFrame() &&
         FSQLFrame->GetEditFrame()->CanSearchAgain();
}

void TfmDBObjectEditor::Find() {
  if (GetActivePage() == tsSQL && FSQLFrame && FSQLFrame->GetEditFrame()) FSQLFrame->GetEditFrame()->Find();
}

void TfmDBObjectEditor::Replace() {
  if (GetActivePage() == tsSQL && FSQLFrame && FSQLFrame->GetEditFrame()) FSQLFrame->GetEditFrame()->Replace();
}

void TfmDBObjectEditor::FindNext() {
  if (GetActivePage() == tsSQL && FSQLFrame && FSQLFrame->GetEditFrame()) FSQLFrame->GetEditFrame()->SearchAgain();
}

// ---- grant actions ----

void TfmDBObjectEditor::CopyGrantActions(TfrmCustomGrants* frame) {
  // Copies the state of a frame's twelve actions to the window's own, matched by position. Without
  // a frame the window's actions are disabled but keep their text and visibility.
  const QList<QAction*> own = GetGrantActions();
  if (!frame) {
    for (QAction* action : own) action->setEnabled(false);
    return;
  }
  const QList<QAction*> theirs = FrameGrantActions(frame);
  bool navigation = false;
  for (int i = 0; i < own.size(); ++i) {
    QAction* source = theirs[i];
    QAction* target = own[i];
    if (!source) {
      target->setEnabled(false);
      continue;
    }
    target->setEnabled(source->isEnabled());
    target->setVisible(source->isVisible());
    target->setText(source->text());
    target->setIcon(source->icon());
    // One visible action with a picture is enough to show the group, even if it is disabled at the
    // moment.
    if (source->isVisible() && IsNavigationAction(source)) navigation = true;
  }
  // A button, unlike the group, also needs its action enabled: a visible but disabled Revoke has
  // no button in the bar.
  for (QAction* action : own)
    if (QToolButton* item = nbgGrants->FindItem(action)) item->setVisible(action->isEnabled() && action->isVisible());
  nbgGrants->setVisible(navigation);
}

void TfmDBObjectEditor::UpdatePermissionActions(QObject* /*sender*/) {
  if (!FPermissionsFrame) {
    CopyGrantActions(nullptr);
    // Both grant pages share the group, so it stays if the other page is the active one;
    // UpdateGrantActions mirrors this test.
    if (GetActivePage() != tsActiveGrants) nbgGrants->hide();
    return;
  }
  CopyGrantActions(FPermissionsFrame);
}

void TfmDBObjectEditor::UpdateGrantActions(QObject* /*sender*/) {
  if (!FGrantsFrame) {
    CopyGrantActions(nullptr);
    if (GetActivePage() != tsGrants) nbgGrants->hide();
    return;
  }
  CopyGrantActions(FGrantsFrame);
}

// ---- commands ----

void TfmDBObjectEditor::Duplicate() {
  TDBAFormManager* manager = GetDBAFormManager();
  if (manager && GetObject()) manager->ExecuteDuplicate(GetObject());
}

void TfmDBObjectEditor::ReportStructure() {
  TDBAFormManager* manager = GetDBAFormManager();
  if (manager && GetObject()) manager->ExecuteReportWizard(GetObject());
}

// The behaviour manager is told of the change only after a successful rename; the caption and icon
// are then rebuilt from the object's new name.
void TfmDBObjectEditor::RenameObject() {
  TMetaObject* object = GetObject();
  VG_ASSERT(object != nullptr, "TfmDBObjectEditor: no object to rename");
  TDBAFormManager* manager = GetDBAFormManager();
  if (!manager) return;
  if (!manager->RenameObject(object)) return;
  if (TDBABehaviourManager* behaviour = manager->GetObjectWindowBehaviourManager()) behaviour->ObjectChanged(object);
  UpdateCaption();
  UpdateIcon();
}

void TfmDBObjectEditor::DropObject() {
  TMetaObject* object = GetObject();
  if (!object) return;
  TGUIAppSettings* settings = GetGUIAppSettings();
  // Without settings the user is asked, so a missing configuration cannot turn into a silent drop.
  const bool ask = !settings || settings->GetDropObject();
  bool cascade = false;
  if (!ConfirmDropObject(object, ask, cascade)) return;
  TDBAFormManager* manager = GetDBAFormManager();
  TDBABehaviourManager* behaviour = manager ? manager->GetObjectWindowBehaviourManager() : nullptr;
  if (!behaviour) return;
  behaviour->DropObject(object, cascade);
  // The window's object is gone: whatever called this stops here without a message.
  throw EAbort(QString());
}

void TfmDBObjectEditor::CopyToSQLScript() {
  TDBAFormManager* manager = GetDBAFormManager();
  // The text comes from the SQL frame, so nothing happens when that page is not loaded.
  if (!manager || !GetDatabase() || !FSQLFrame) return;
  manager->OpenSQLScriptWithText(GetDatabase(), FSQLFrame->GetText(), false);
}

void TfmDBObjectEditor::Refresh() {
  // The guard lowers the flag even when the refresh throws; the handler of aRefresh then reports
  // the error.
  FRefreshing = true;
  const auto done = qScopeGuard([this] { FRefreshing = false; });
  RefreshWindow();
}

// ---- actions ----

void TfmDBObjectEditor::UpdateDependencyActions() {
  const QList<QAction*> actions = {acEditDependObj, acRenameDependObj, acDropDependObj};
  const bool active = GetActivePage() == tsDepends && FDependenciesFrame;
  // Needed because the actions outlive the frame: once the page is left there is no selection
  // behind them.
  if (!active) {
    for (QAction* action : actions) action->setEnabled(false);
    nbgDepends->hide();
    return;
  }
  TVGObject* selected = FDependenciesFrame->GetSelectedObject();
  if (selected) {
    // Editing is off for the window's own object, which is open here already; dropping and
    // renaming depend on what the object allows.
    acEditDependObj->setEnabled(selected != GetObject());
    acEditDependObj->setText(WithoutAccelerators(selected->GetActionCaption(akEditBlank)));
    acDropDependObj->setEnabled(selected->CanDrop());
    acDropDependObj->setText(WithoutAccelerators(selected->GetActionCaption(akDropBlank)));
    acRenameDependObj->setEnabled(selected->CanRename());
    acRenameDependObj->setText(WithoutAccelerators(selected->GetActionCaption(akRenameBlank)));
  } else {
    // With nothing selected the captions come from the general metadata class, so the disabled
    // menu items still carry a text.
    const TVGObjectClass methods = TMetaObject::ClassRef();
    for (QAction* action : actions) action->setEnabled(false);
    acEditDependObj->setText(WithoutAccelerators(methods->GetClassActionCaption(akEditBlank)));
    acDropDependObj->setText(WithoutAccelerators(methods->GetClassActionCaption(akDropBlank)));
    acRenameDependObj->setText(WithoutAccelerators(methods->GetClassActionCaption(akRenameBlank)));
  }
  SyncGroupWithActions(nbgDepends, actions);
}

void TfmDBObjectEditor::UpdateObjectActions() {
  TfmDBObject::UpdateObjectActions();
  // Stands in for the editor's other actions too: until CreateEditorActions has made it, there is
  // nothing below to update.
  if (!aRefresh) return;
  TMetaObject* object = GetObject();
  TDBAFormManager* manager = GetDBAFormManager();
  TDBABehaviourManager* behaviour = manager ? manager->GetObjectWindowBehaviourManager() : nullptr;
  aRefresh->setEnabled(object != nullptr);
  aReport->setEnabled(object && !object->IsPredefined());
  // The behaviour manager's answer takes precedence; the object's own is used when there is no
  // manager.
  aRenameObject->setEnabled(object && (behaviour ? behaviour->CanRenameObject(object) : object->CanRename()));
  aDropObject->setEnabled(object && object->CanDrop());
  aDuplicate->setEnabled(object && object->CanDuplicate());
  QWidget* page = GetActivePage();
  // Refreshes the shared grant actions from the frame of whichever grant page is active; on other
  // pages they are left as they are.
  if (page == tsGrants) UpdatePermissionActions(this);
  if (page == tsActiveGrants) UpdateGrantActions(this);
  UpdateDependencyActions();
  // Goes by category and not by GetSubItemActions, so an action that an editor adds under the same
  // category is disabled along with the standard ones.
  if (!GetSubItemsList())
    for (QAction* action : ObjectActions->actions())
      if (GetActionCategory(action) == kSubItemsCategory && action->isEnabled()) action->setEnabled(false);
  SyncGroupWithActions(nbgGeneral, {aRefresh, aDuplicate, aRenameObject, aDropObject, aReport});
  if (QToolButton* item = nbgGeneral->FindItem(aPrint)) item->hide();
  TfrmItems* presentation = GetSubItemsPresentation();
  if (presentation && !nbgSubObject->GetItems().isEmpty()) {
    QList<QAction*> actions;
    // The actions are taken from the buttons themselves, since they belong to the presentation's
    // frame and differ from one editor to another.
    for (QToolButton* item : nbgSubObject->GetItems())
      if (item->defaultAction()) actions << item->defaultAction();
    SyncGroupWithActions(nbgSubObject, actions);
  } else {
    nbgSubObject->hide();
  }
}

// ---- sub-items ----

void TfmDBObjectEditor::ClearSubObjectGroup() {
  // Hides the run-time buttons without removing them; removal is left to the next rebuild or to
  // the destructor.
  for (QToolButton* item : nbgSubObject->GetItems())
    if (GetComponentTag(item) == kSubItemNavTag) item->hide();
}

void TfmDBObjectEditor::SubItemsActionsChanged() {
  BuildSubItemActions();
  UpdateObjectActions();
}

// Rebuilds the sub-items group from the presentation's action list. Buttons are bound to the
// frame's own actions, so a click runs the frame's code directly and enabling follows by itself.
void TfmDBObjectEditor::BuildSubItemActions() {
  TfrmItems* presentation = GetSubItemsPresentation();
  nbgSubObject->setVisible(presentation != nullptr);
  if (!presentation) {
    for (QAction* action : GetSubItemActions()) {
      action->setVisible(false);
      // Cuts the connections from the action to this window, so it no longer triggers anything
      // here when there is no presentation.
      action->disconnect(this);
    }
    return;
  }
  presentation->OnActionsUpdated = [this](QObject*) { SubItemsActionsChanged(); };
  TVGObjectList* list = presentation->GetObjectList();
  nbgSubObject->SetCaption(list ? list->GetCaption() : QString());
  // The group is made anew: the actions made for it and its run-time items go first.
  for (QAction* action : SubitemActions->actions()) delete action;
  // Only tagged buttons are removed, so items an editor has placed in the group itself survive the
  // rebuild.
  const QList<QToolButton*> items = nbgSubObject->GetItems();
  for (QToolButton* item : items)
    if (GetComponentTag(item) == kSubItemNavTag) nbgSubObject->RemoveItem(item);
  const TActionList* frameActions = presentation->GetActionList();
  if (frameActions)
    for (QAction* action : frameActions->actions()) {
      if (!IsNavigationAction(action)) continue;
      QToolButton* item = nbgSubObject->AddItem(action);
      item->setText(WithoutAccelerators(action->text()));
      // The mark by which the next rebuild, ClearSubObjectGroup and the destructor recognise the
      // button.
      SetComponentTag(item, kSubItemNavTag);
    }
  nbgSubObject->setVisible(HasVisibleItems(nbgSubObject));
}

// ---- placement ----

void TfmDBObjectEditor::GetPlacementSection(QString& text) {
  // Builds a key of three parts joined by backslashes: alias A, type T and path P give A\T\P. The
  // alias is the database's for a database-level window, the bound object's name for a
  // server-level one, and otherwise that of the object's server.
  text.clear();
  TMetaObject* object = GetObject();
  TMetaObject* bound = GetDatabaseObject();
  QString alias;
  if (TMetaDatabase* database = GetDatabase(); database && !GetServerLevel())
    // A database opened without a profile has no alias: its name keeps the key apart from the
    // others (an empty key name would leave the placement unstored).
    alias = database->GetAlias().isEmpty() ? database->GetName() : database->GetAlias();
  else if (bound && GetServerLevel())
    alias = bound->GetName();
  else if (TMetaObject* owner = object ? object->GetServer() : nullptr)
    alias = owner->GetName();
  QString path;
  if (object && !object->GetName().isEmpty()) GetObjectPathText(path);
  const QString type = object ? object->GetActionCaption(akTypeName) : QString();
  // Alias and path are escaped because they come from user data and could hold characters that a
  // key name does not allow.
  text = EscapeRegistryKeyName(alias) + u'\\' + type + u'\\' + EscapeRegistryKeyName(path);
}

void TfmDBObjectEditor::StorePlacement() {
  // The value goes with the rest of the placement, which the inherited store writes.
  if (IFormStorer* storer = GetPlacementStorer(); storer && GetObject())
    storer->WriteInteger(kActivePageIndex, Pages->currentIndex());
  TfmDBObject::StorePlacement();
}

bool TfmDBObjectEditor::CanRestorePlacement() {
  // The placement is the object's: a window still without one (while it is made) has none yet.
  return GetObject() != nullptr;
}

void TfmDBObjectEditor::RestorePlacement() {
  // Registered before the inherited restore, which brings in the stored values; -1 marks a
  // placement that has no page stored.
  if (IFormStorer* storer = GetPlacementStorer()) storer->AddStoredValue(kActivePageIndex, -1);
  TfmDBObject::RestorePlacement();
  // Allows RestoreActivePage to run once more with the values just read.
  FActivePageRestored = false;
}

void TfmDBObjectEditor::RestoreActivePage() {
  // Once per restored placement: switching to another object later leaves the user on the page
  // they chose.
  if (FActivePageRestored) return;
  FActivePageRestored = true;
  IFormStorer* storer = GetPlacementStorer();
  int index = storer ? storer->ReadInteger(kActivePageIndex, -1) : -1;
  // Page sets differ between editors and can change, so a stored 7 in a window with five pages
  // falls back to 0, as does the default of -1.
  if (index < 0 || index >= Pages->count()) index = 0;
  const bool changing = FPageChanging;
  FPageChanging = true;
  Pages->setCurrentIndex(index);
  FPageChanging = changing;
  // The restored tab may be hidden for this object; the first visible one then takes its place,
  // again without loading it.
  if (!GetActivePage()) {
    FPageChanging = true;
    EnsureVisiblePageActive();
    FPageChanging = changing;
  }
}

// ---- the rest of the window ----

QWidget* TfmDBObjectEditor::GetDefaultFocusControl() {
  // Each test needs the page and its frame, because a page can be active before its content is
  // made. Failing both, the inherited choice applies.
  QWidget* page = GetActivePage();
  if (page == tsSQL && FSQLFrame && FSQLFrame->GetEditFrame()) return FSQLFrame->GetEditFrame()->GetEditorControl();
  if (page == tsDepends && FDependenciesFrame) return FDependenciesFrame->GetFocusControl();
  if (page == tsGrants && FPermissionsFrame) return FPermissionsFrame->GetGrid();
  if (page == tsActiveGrants && FGrantsFrame) return FGrantsFrame->GetGrid();
  return TfmDBObject::GetDefaultFocusControl();
}

int TfmDBObjectEditor::GetHelpContextId() {
  QWidget* focus = focusWidget();
  const bool inNavigation = focus && nbActions->isAncestorOf(focus);
  QWidget* page = GetActivePage();
  // The page's help wins unless the focus is in the navigation bar or the page has no context;
  // then the help for the whole editor is used.
  if (page && !inNavigation && GetHelpContext(page) != 0) return GetHelpContext(page);
  return GetObject() ? TDBAFormManager::GetEditorHelpContext(GetObject()) : TfmDBObject::GetHelpContextId();
}

void TfmDBObjectEditor::ShowSQLHelp() {
  QWidget* page = GetActivePage();
  int topic = 0;
  // Grant pages have a topic of their own, whatever the object is. Otherwise the object's class
  // names the topic, and 0 remains when no object is bound.
  if (page == tsGrants || page == tsActiveGrants)
    topic = 2;
  else if (GetObject())
    topic = GetObject()->MetaMethods()->GetHelpTopicKind();
  const int version = GetDatabase() ? GetDatabase()->GetServerVersion() : 0;
  ShowServerHelpTopic(topic, version);
}

void TfmDBObjectEditor::FillWindowMenu(QMenu* menu) {
  if (!menu) return;
  // Object commands need an object, but Refresh is added in either case, so the menu is not left
  // empty.
  if (GetObject()) BuildCommandsMenu(menu, menu, true, FCommandRegistry.get(), FCommandList.get(), this,
                                     FCommandContext.get());
  menu->addSeparator();
  menu->addAction(aRefresh);
}

void TfmDBObjectEditor::GetDesktopText(QString& text, int /*index*/) {
  text = QStringLiteral("ObjectEditor");
}

void TfmDBObjectEditor::FillDesktopItem(TDBAProfileWindow& item, int index) {
  TfmDBObject::FillDesktopItem(item, index);
  TMetaObject* object = GetObject();
  if (!object) return;
  item.ObjectType = object->GetKindCaption();
  // Uses the same path text as the placement key, so a backslash in the qualified name is stored
  // as "$" here too.
  GetObjectPathText(item.Name);
}

void TfmDBObjectEditor::GetSelectedObjects(TVGLinkList* objects) {
  if (objects && GetObject()) objects->Add(GetObject());
}

// ---- clipboard ----

bool TfmDBObjectEditor::CanCopy() {
  TfrmItems* presentation = GetSubItemsPresentation();
  return presentation ? presentation->CanCopy() : TfmDBObject::CanCopy();
}

bool TfmDBObjectEditor::CanCut() {
  TfrmItems* presentation = GetSubItemsPresentation();
  return presentation ? presentation->CanCut() : TfmDBObject::CanCut();
}

bool TfmDBObjectEditor::CanPaste() {
  TfrmItems* presentation = GetSubItemsPresentation();
  return presentation ? presentation->CanPaste() : TfmDBObject::CanPaste();
}
