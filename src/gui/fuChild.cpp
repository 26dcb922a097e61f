/*
 * Gives a document window its life cycle, whether it floats by itself or sits on a tab page.
 * Construction builds the placement storer and the two actions and registers with the form
 * manager; destruction undoes this and takes the tab page along. Docking is not stored but read
 * from the parent widget each time, so reparenting alone switches the behaviour. Qt events drive
 * the rest: activation and parent changes merge or withdraw the action lists, with FMergedInto
 * recording the main form that holds them. Caption and picture changes end in UpdateTab, which
 * does nothing for an undocked window.
 */
#include "fuChild.h"

#include "GUIOptions.h"
#include "StringProcs.h"
#include "cCxTabSheetEx.h"
#include "dmImages.h"
#include "fruAnimate.h"
#include "uActionList.h"
#include "uCommonFormManager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

constexpr int kTabCaptionLength = 15;

// The main form's area children are laid out in: a main window's central widget, else the form.
QRect MainClientArea(QWidget* mainForm) {
  QWidget* area = mainForm;
  if (auto* window = qobject_cast<QMainWindow*>(mainForm); window && window->centralWidget())
    area = window->centralWidget();
  // In screen coordinates, which is what setGeometry expects of a top-level window.
  return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
}

}  // namespace

TfmChild::TfmChild(QWidget* owner) : TfmDBAClipboard(owner) {
  FPlacementStorer = CreateFormStorer(this, true, true, 0);
  ObjectActions = new TActionList(this);
  ObjectActions->setObjectName(QStringLiteral("ObjectActions"));
  ObjectActions->SetOnUpdate([this](QAction* action) { ObjectActionsUpdate(action); });
  aRestorePosition = AddListAction(ObjectActions, QStringLiteral("Restore initial position"));
  aRestorePosition->setObjectName(QStringLiteral("aRestorePosition"));
  aRestorePosition->setToolTip(QStringLiteral("Restore Initial Position"));
  connect(aRestorePosition, &QAction::triggered, this, [this] { aRestorePositionExecute(); });
  aNewInstance = AddListAction(ObjectActions, QStringLiteral("Open new instance"));
  aNewInstance->setObjectName(QStringLiteral("aNewInstance"));
  aNewInstance->setToolTip(QStringLiteral("Open New Instance"));
  connect(aNewInstance, &QAction::triggered, this, [this] { aNewInstanceExecute(); });
  // Virtual calls made back on the window from here stop at this class, since the derived
  // constructors have not run yet.
  if (TCommonFormManager* manager = GetFormManager()) manager->RegisterChild(this);
  FProgress = std::make_unique<TAnimateManager>();
}

TfmChild::~TfmChild() {
  // Has to come first: the lists are found among the child objects, which are still alive here,
  // and FMergedInto must be empty before the parent changes below.
  UnmergeActionLists();
  // A docked window takes its page along, unless the page is what is being freed.
  if (TcxTabSheetEx* sheet = GetHostTabSheet(); sheet && !sheet->IsDestroying()) {
    // Detached first, so the page no longer owns a window that is half destroyed. From here on
    // GetHostTabSheet answers null, which is why the page is kept in a local.
    setParent(nullptr);
    // Freed later from the event loop, as callers further up the stack may still be using the
    // page; hiding it takes it off the screen until then.
    sheet->deleteLater();
    sheet->hide();
  }
  FProgress.reset();
  if (TCommonFormManager* manager = GetFormManager()) manager->UnregisterChild(this);
  FPlacementStorer.reset();
}

// ---- caption and tab ----

void TfmChild::SetInstanceNumber(int value) {
  if (FInstanceNumber == value) return;
  FInstanceNumber = value;
  UpdateCaption();
}

void TfmChild::GetFormCaption(QString& caption) {
  TfmDBAClipboard::GetFormCaption(caption);
  if (FInstanceNumber >= 1) caption += QStringLiteral(" [%1]").arg(FInstanceNumber + 1);
}

void TfmChild::GetDefaultCaption(QString& caption) {
  TfmDBAClipboard::GetDefaultCaption(caption);
}

// Clears the caller's string, so that leftover text is not taken for a hint. The other text
// getters below do the same, and an empty answer means there is none.
void TfmChild::GetTabHint(QString& text) {
  text.clear();
}

void TfmChild::GetGroupName(QString& text) {
  text.clear();
}

const TImageList* TfmChild::GetImageList() {
  return &GetImagesModule()->ImageList;
}

void TfmChild::RefreshImage() {
  UpdateImage();
  UpdateIcon();
}

void TfmChild::UpdateIcon() {
  const int index = GetImageIndex();
  const TImageList* images = GetImageList();
  // With 10 images the indexes 0 to 9 pass. For the default -1 the window and the action keep the
  // picture they had.
  if (images && index >= 0 && index < images->size()) {
    setWindowIcon(images->at(index));
    aNewInstance->setIcon(images->at(index));
  }
  // Runs for an index out of range too, so the caption still reaches the tab.
  UpdateTab(windowTitle(), index);
}

void TfmChild::UpdateTab(const QString& caption, int imageIndex) {
  TcxTabSheetEx* sheet = GetHostTabSheet();
  if (!sheet) return;
  sheet->SetCaption(TruncateText(caption, kTabCaptionLength, true));
  sheet->SetFullCaption(caption);
  // Set twice so that the tab repaints even when the index stays.
  sheet->SetImageIndex(-1);
  sheet->SetImageIndex(imageIndex);
}

// The direct parent decides: a window nested deeper inside a page, or one with no parent, counts
// as not docked.
TcxTabSheetEx* TfmChild::GetHostTabSheet() const {
  return qobject_cast<TcxTabSheetEx*>(parentWidget());
}

// ---- notifications ----

void TfmChild::NotifyMainForm(bool active) {
  if (!NotifiesMainForm()) return;
  QWidget* mainForm = GetApplicationMainForm();
  if (!mainForm || mainForm == this) return;
  QString text;
  GetNotificationText(text);
  // The event queue takes ownership and delivers later. The event carries its own copy of the
  // text, so a closing window may be gone by the time the main form reads it.
  QCoreApplication::postEvent(mainForm, new TChildNotifyEvent(text, active));
}

void TfmChild::GetNotificationText(QString& text) {
  text.clear();
}

// ---- placement ----

void TfmChild::ConfigurePlacementStorer() {
  QString key;
  QString section;
  GetPlacementKey(key);
  GetPlacementSection(section);
  FPlacementStorer->SetIniFileName(key);
  FPlacementStorer->SetIniSection(section);
}

void TfmChild::GetPlacementKey(QString& text) {
  text.clear();
}

void TfmChild::GetPlacementSection(QString& text) {
  text.clear();
}

void TfmChild::RestorePlacement() {
  try {
    ConfigurePlacementStorer();
    QString key;
    QString section;
    GetPlacementKey(key);
    GetPlacementSection(section);
    if (!key.isEmpty() && !section.isEmpty()) {
      const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
      // False in a single case, an MDI child that is minimized or maximized now. A normal window,
      // or one that is no MDI child, has its state handled as well.
      FPlacementStorer->SetStoreState(normal || !IsMDIChild());
      FPlacementStorer->RestorePlacement();
    }
  } catch (...) {
    // A placement that cannot be read leaves the window where it is.
  }
  // Reached after a restore, with empty texts and after an exception alike. CanStorePlacement
  // reads this flag.
  FPlacementRestored = true;
}

// Unlike RestorePlacement this lets exceptions through to the caller.
void TfmChild::StorePlacement() {
  ConfigurePlacementStorer();
  QString key;
  QString section;
  GetPlacementKey(key);
  GetPlacementSection(section);
  if (key.isEmpty() || section.isEmpty()) return;
  // A docked window has no window state of its own worth keeping, as the page dictates its size.
  FPlacementStorer->SetStoreState(!IsDocked());
  FPlacementStorer->SavePlacement();
}

void TfmChild::RestoreInitialPosition() {
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  if (FPositionScreenCenter) return;
  if (!(windowFlags() & Qt::WindowMaximizeButtonHint)) return;
  // Equal limits mean a fixed size, which the resize below would fight.
  if (minimumSize() == maximumSize()) return;
  QWidget* mainForm = GetApplicationMainForm();
  if (!mainForm || mainForm == this) return;
  const QRect area = MainClientArea(mainForm);
  // An area of 1000 x 700 at (100, 80) gives a window of 994 x 694 at (101, 81), leaving 5 pixels
  // free at the right and bottom.
  setGeometry(area.left() + 1, area.top() + 1, area.width() - 6, area.height() - 6);
}

// ---- refresh, actions, progress ----

void TfmChild::UpdateObjectActions() {
  const bool normal = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  aRestorePosition->setEnabled(normal && !IsDocked());
  aRestorePosition->setVisible(aRestorePosition->isEnabled());
}

// Called on idle updates. FUpdatingActions stops a nested call set off by the action changes
// themselves; FActionsUpdateDetached, once set, ends the updates for the rest of the window's
// life.
void TfmChild::ObjectActionsUpdate(QAction* /*action*/) {
  if (FUpdatingActions || FActionsUpdateDetached) return;
  FUpdatingActions = true;
  try {
    UpdateObjectActions();
  } catch (...) {
    // A failing update is not retried on every idle pass (the handler is running, so it is
    // switched off rather than taken away).
    FActionsUpdateDetached = true;
  }
  FUpdatingActions = false;
}

void TfmChild::RefreshWindow() {
  if (FRefreshing) return;
  // Set before processEvents, because a pending event handled there may ask for another refresh.
  FRefreshing = true;
  try {
    QCoreApplication::processEvents();
    RefreshContents();
  } catch (...) {
    // Without this reset one failed refresh would make each later one return at the top.
    FRefreshing = false;
    throw;
  }
  FRefreshing = false;
  UpdateIcon();
}

void TfmChild::ShowProgress(const QString& text) {
  ShowProgressOver(GetProgressControl(), text);
}

void TfmChild::ShowProgressOver(QWidget* control, const QString& text) {
  // Without a control the indicator covers the whole window.
  FProgress->StartIndicator(control ? control : this, text);
}

void TfmChild::HideProgress() {
  FProgress->StopIndicator();
}

bool TfmChild::IsProgressActive() const {
  // The null test matters at both ends of life: FProgress is created last in the constructor and
  // released before the window is unregistered.
  return FProgress && FProgress->IsActive();
}

void TfmChild::aRestorePositionExecute() {
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) RestoreInitialPosition();
}

void TfmChild::aNewInstanceExecute() {
  if (GetCanOpenNewInstance()) OpenNewInstance();
}

// ---- activation and closing ----

IActionListHost* TfmChild::MainActionHost() const {
  QWidget* mainForm = GetApplicationMainForm();
  if (!mainForm || mainForm == this) return nullptr;
  auto* host = dynamic_cast<IActionListHost*>(mainForm);
  return host && host->HasActionLists() ? host : nullptr;
}

void TfmChild::MergeActionLists() {
  IActionListHost* host = MainActionHost();
  if (!host) return;
  // Merging is asked for from several places, such as ActivateWindow and a parent change;
  // withdrawing first keeps a list from being added twice.
  UnmergeActionLists();
  QList<QActionGroup*> lists;
  CollectActionLists(lists);
  for (QActionGroup* list : lists) host->AddActionList(list);
  FMergedInto = GetApplicationMainForm();
}

void TfmChild::UnmergeActionLists() {
  if (!FMergedInto) return;
  auto* host = dynamic_cast<IActionListHost*>(FMergedInto.data());
  // Cleared before the lists are removed, so a nested call finds nothing left to do.
  FMergedInto = nullptr;
  if (!host) return;
  QList<QActionGroup*> lists;
  CollectActionLists(lists);
  for (QActionGroup* list : lists) host->RemoveActionList(list);
}

void TfmChild::CollectActionLists(QList<QActionGroup*>& lists) {
  // The search goes through all levels of children, so lists inside nested frames are found. The
  // contains test keeps out those the caller already put in.
  for (QActionGroup* list : findChildren<QActionGroup*>())
    if (!lists.contains(list)) lists.append(list);
}

void TfmChild::AddActionList(QActionGroup* list) {
  if (IsDocked()) {
    // While docked but not merged, the list is not passed on; the next MergeActionLists picks it
    // up if it belongs to a child.
    if (IActionListHost* host = MainActionHost(); host && FMergedInto) host->AddActionList(list);
    return;
  }
  TfmDBAClipboard::AddActionList(list);
}

void TfmChild::RemoveActionList(QActionGroup* list) {
  if (IsDocked() && FMergedInto)
    if (auto* host = dynamic_cast<IActionListHost*>(FMergedInto.data())) host->RemoveActionList(list);
  // Runs for a docked window too, which covers a list the form took while it was undocked.
  TfmDBAClipboard::RemoveActionList(list);
}

void TfmChild::ActivateWindow() {
  MergeActionLists();
  if (TcxTabSheetEx* sheet = GetHostTabSheet()) {
    if (TcxPageControlEx* pages = sheet->GetPageControl(); pages && pages->currentWidget() != sheet)
      pages->setCurrentWidget(sheet);
    return;
  }
  raise();
  activateWindow();
}

bool TfmChild::IsActiveChild() {
  // Docked, being the current page is enough, even when another application has the focus.
  if (TcxTabSheetEx* sheet = GetHostTabSheet()) {
    TcxPageControlEx* pages = sheet->GetPageControl();
    return pages && pages->currentWidget() == sheet;
  }
  return isActiveWindow();
}

void TfmChild::CloseWindow(bool force) {
  // The old value is put back rather than false, so a nested call or an earlier SetClosing(true)
  // keeps its effect.
  const bool wasClosing = FClosing;
  FClosing = true;
  try {
    TcxTabSheetEx* sheet = GetHostTabSheet();
    TcxPageControlEx* pages = sheet ? sheet->GetPageControl() : nullptr;
    // With force even a docked window closes directly instead of through its tab. Either way
    // FClosing makes FormCloseQuery skip CanCloseWindow.
    if (!force && pages)
      pages->CloseTab(sheet);
    else
      close();
  } catch (...) {
    FClosing = wasClosing;
    throw;
  }
  // The member can still be written after close(), because FormClose defers the deletion.
  FClosing = wasClosing;
}

void TfmChild::Loaded() {
  TfmDBAClipboard::Loaded();
  TCommonFormManager* manager = GetFormManager();
  // Without a manager the window counts as an MDI child; a tabbed manager alone turns that off.
  SetMDIChild(!(manager && manager->IsTabbedMDI()));
}

void TfmChild::FormCreate(QObject* sender) {
  // A new window is hidden already; the construction may run from its first show, which a hide
  // here would undo.
  FUpdatingActions = false;
  UpdateIcon();
  FPlacementStorer->AddStoredValue(QStringLiteral("State"), 255);
  // Called here and not in this class's constructor, where a derived override would not be
  // reached.
  DefinePlacementProperties(FPlacementStorer.get());
  TfmDBAClipboard::FormCreate(sender);
  FRefreshing = false;
  FCanOpenNewInstance = true;
}

void TfmChild::FormClose(QObject* sender) {
  TfmDBAClipboard::FormClose(sender);
  NotifyMainForm(false);
  // A closed document window is freed.
  deleteLater();
}

void TfmChild::FormCloseQuery(QObject* sender, bool& canClose) {
  TfmDBAClipboard::FormCloseQuery(sender, canClose);
  // Remembers the state for child windows even if the close is then refused. A minimized window
  // leaves the setting alone, unless the manager is tabbed, which records maximized.
  if (TGUIAppSettings* settings = GetGUIAppSettings()) {
    TCommonFormManager* manager = GetFormManager();
    if (manager && manager->IsTabbedMDI())
      settings->SetChildrenState(wsMaximized);
    else if (!isMinimized())
      settings->SetChildrenState(isMaximized() ? wsMaximized : wsNormal);
  }
  // An inherited refusal stands, and CanCloseWindow is then not asked.
  if (canClose && !FClosing) canClose = CanCloseWindow(false);
}

void TfmChild::FormActivate() {
  if (NotifiesMainForm()) NotifyMainForm(true);
  if (!IsDocked()) ActivateWindow();
}

void TfmChild::FormDeactivate() {
  if (!IsDocked()) UnmergeActionLists();
}

bool TfmChild::event(QEvent* event) {
  if (event->type() == TFormMessageEvent::EventType()) {
    const auto* message = static_cast<TFormMessageEvent*>(event);
    if (message->GetMessage() == kWindowNumberingMessage) {
      // A zero WParam changes nothing, yet the message still counts as handled.
      if (message->GetWParam() != 0) SetInstanceNumber(int(message->GetLParam()));
      return true;
    }
    if (message->GetMessage() == kChildNotificationMessage) {
      if (message->GetWParam() != 0)
        NotificationReceived(message->GetLParam());
      else
        NotificationCleared(message->GetLParam());
      return true;
    }
  }
  switch (event->type()) {
    case QEvent::ParentAboutToChange:
      // The old parent is still in place at this point, so the lists leave the main form before
      // the window moves.
      UnmergeActionLists();
      break;
    case QEvent::ParentChange: {
      const bool handled = TfmDBAClipboard::event(event);
      // The parent is the new one by now. The page takes over caption and picture, and the lists
      // are merged at once if it is the current page, as no page change will follow.
      UpdateTab(windowTitle(), GetImageIndex());
      if (TcxTabSheetEx* sheet = GetHostTabSheet();
          sheet && sheet->GetPageControl() && sheet->GetPageControl()->currentWidget() == sheet)
        MergeActionLists();
      return handled;
    }
    case QEvent::WindowActivate:
      if (!FActive) {
        // Set before the call, since FormActivate may call activateWindow, and a repeated
        // activation event must find the flag up.
        FActive = true;
        FormActivate();
      }
      break;
    case QEvent::WindowDeactivate:
      if (FActive) {
        FActive = false;
        FormDeactivate();
      }
      break;
    default:
      break;
  }
  return TfmDBAClipboard::event(event);
}

void TfmChild::changeEvent(QEvent* event) {
  TfmDBAClipboard::changeEvent(event);
  if (event->type() == QEvent::WindowTitleChange && IsDocked()) UpdateTab(windowTitle(), GetImageIndex());
}
