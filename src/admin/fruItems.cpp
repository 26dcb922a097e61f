/*
 * Binds a frame to one object list at a time and runs commands on the items of that list.
 * Assigning a list moves the destroy and change listeners over to it, may refresh it, and fills
 * the rows; later notifications then update one row or refill them all. Commands take the current
 * selection, work through the form manager or behaviour manager, and bring the rows or the list up
 * to date. Action states are recomputed from the selection, the read-only flag and wizard mode.
 * Wizard mode applies while the list's owner is new: Refresh then only refills the rows, and a
 * drop frees items instead of marking them.
 */
#include "fruItems.h"

#include "fuDBAClipboard.h"

#include "DBAAppSettings.h"
#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "DbaGuiUtils.h"
#include "GUIUtils.h"
#include "duCommon.h"
#include "GUIOptions.h"
#include "MetaObject.h"
#include "MetaPseudoLists.h"
#include "MetaUnion.h"
#include "StringProcs.h"
#include "VGClassManager.h"
#include "VGCommands.h"
#include "fuClipboard.h"
#include "uActionList.h"
#include "uLocalizer.h"
#include "uRegistryUtils.h"
#include "uVCLUtils.h"
#include "VGMisc.h"
#include "dmImages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

// BeginUpdate of a list, EndUpdate in any case.
class TListUpdate {
 public:
  // The pointer is kept raw and used again in the destructor, so the list must outlive the guard.
  // A null list makes both ends do nothing.
  explicit TListUpdate(TVGObjectList* list) : FList(list) {
    if (FList) FList->BeginUpdate();
  }
  ~TListUpdate() {
    if (FList) FList->EndUpdate();
  }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  TListUpdate(const TListUpdate&) = delete;
  TListUpdate& operator=(const TListUpdate&) = delete;

 private:
  TVGObjectList* FList;
};

// The administration option; its default (on) where the program has no administration settings.
bool AlwaysRefreshSubitems() {
  TDBAAppSettings* settings = GetAppSettings();
  return !settings || GetAlwaysRefreshSubitems(settings);
}

// Null for a null object as well as for one of another class, so callers can pass a parent or a
// selection straight in and test only the result.
TMetaObject* AsMeta(TVGObject* object) {
  return object && object->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(object) : nullptr;
}

IOrderable* OrderableOf(TVGObjectList* list) {
  return list ? static_cast<IOrderable*>(list) : nullptr;
}

}  // namespace

// Receives the notifications of the shown list for the frame (a widget is no framework object).
class TfrmItems::TListener : public TObject {
  VG_CLASS(TListener, TObject)
 public:
  // The frame owns its listener, so this back pointer holds for as long as the listener exists.
  explicit TListener(TfrmItems* frame) : FFrame(frame) {}
  void Destroyed(TObject* sender) { FFrame->ListDestroyedHandler(sender); }
  void Changed(TVGObjectList* list, TVGObject* item) { FFrame->ListChanged(list, item); }

 private:
  TfrmItems* FFrame;
};

TfrmItems::TfrmItems(QWidget* owner)
    : TfrmDBALocalized(owner),
      FListener(std::make_unique<TListener>(this)),
      FCommandList(std::make_unique<TVGCommandList>(false)) {
  setObjectName(QStringLiteral("frmItems"));
  // The class manager may supply a context of its own; without one a plain context keeps the
  // command menu working.
  if (TCommonClassManager* manager = GetCurrentClassManager())
    FCommandContext = manager->CreateCommandContext();
  else
    FCommandContext = std::make_unique<TVGCommandContext>();
  FCommandRegistry = CommonDataModule ? CommonDataModule->CreateCommandRegistry()
                                     : CreateCommandRegistry(Localized("langGeneral", "General"));
  CreateActions();
}

TfrmItems::~TfrmItems() {
  // This has to happen in the destructor body: the listener is a member and dies after it, and the
  // list would be left holding a pointer to it.
  Unsubscribe();
  FObjectList = nullptr;
}

void TfrmItems::CreateActions() {
  // Creates one action in the frame's list and connects it to a method without arguments. A null
  // method leaves it unconnected, as for the two moves, which connect themselves because they pass
  // a direction.
  const auto make = [this](const char* name, const char* caption, const QKeySequence& shortcut,
                           void (TfrmItems::*run)()) {
    QAction* action = AddListAction(alFrame, QString::fromLatin1(caption), shortcut);
    action->setObjectName(QLatin1String(name));
    if (run) connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    return action;
  };
  acNewObject = make("acNewObject", "New Object...", QKeySequence(Qt::Key_Insert), &TfrmItems::NewObject);
  acEditObject = make("acEditObject", "Edit Object...", QKeySequence(Qt::Key_Return), &TfrmItems::EditObject);
  acDropObject = make("acDropObject", "Drop Object", QKeySequence(Qt::Key_Delete), &TfrmItems::DropSelected);
  // A caption that only repeats the action's name is a placeholder until UpdateActionCaptions sets
  // the text for the item class.
  acRestoreDroppedObject =
      make("acRestoreDroppedObject", "acRestoreDroppedObject", {}, &TfrmItems::RestoreDroppedObject);
  acRenameObject = make("acRenameObject", "Rename Object", {}, &TfrmItems::RenameObject);
  acDescribeObject = make("acDescribeObject", "acDescribeObject", {}, &TfrmItems::DescribeObject);
  acEnableObject = make("acEnableObject", "acEnableObject", {}, &TfrmItems::ToggleEnabled);
  acCopyToClipboard = make("acCopyToClipboard", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &TfrmItems::CopyToClipboard);
  // setShortcuts replaces the shortcut given above, so Ctrl+C has to be listed again beside
  // Ctrl+Insert.
  acCopyToClipboard->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  // Qt runs slots in the order they were connected, so the paste state is read after the copy has
  // been made. The paste action is created further down, but the lambda looks it up only when
  // triggered.
  connect(acCopyToClipboard, &QAction::triggered, this, [this] { acPasteFromClipboard->setEnabled(CanPaste()); });
  acPasteFromClipboard =
      make("acPasteFromClipboard", "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), &TfrmItems::PasteFromClipboard);
  acPasteFromClipboard->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
  acRefresh = make("acRefresh", "Refresh", QKeySequence(Qt::Key_F5), &TfrmItems::Refresh);
  acMoveUp = make("acMoveUp", "Move up", QKeySequence(Qt::CTRL | Qt::Key_Up), nullptr);
  connect(acMoveUp, &QAction::triggered, this, [this] { MoveSelected(-1); });
  acMoveDown = make("acMoveDown", "Move down", QKeySequence(Qt::CTRL | Qt::Key_Down), nullptr);
  connect(acMoveDown, &QAction::triggered, this, [this] { MoveSelected(1); });
  acReorder = make("acReorder", "acReorder", {}, &TfrmItems::ReorderItems);
  // Hidden until SetObjectList knows whether the list has a significant order or can be reordered.
  acMoveUp->setVisible(false);
  acMoveDown->setVisible(false);
  acReorder->setVisible(false);

  // The list's main commands carry pictures: a window that presents the list (an object
  // editor's sub-items) offers exactly these on its navigation bar.
  const QSize pictureSize(16, 16);
  acNewObject->setIcon(LoadThemeIcon(QStringLiteral("list-add"), pictureSize));
  acEditObject->setIcon(LoadThemeIcon(QStringLiteral("document-edit"), pictureSize));
  acDropObject->setIcon(LoadThemeIcon(QStringLiteral("edit-delete"), pictureSize));
  acRefresh->setIcon(LoadThemeIcon(QStringLiteral("view-refresh"), pictureSize));

  SetActionMenuFlags(acCopyToClipboard, {amfBeginGroup, amfNoImageBar});
  SetActionMenuFlags(acPasteFromClipboard, {amfNoImageBar});

  TActionList* list = alFrame;
  list->SetOnUpdate([this, list](QAction* action) {
    // One recomputation per pass over the list: the pass starts with the first action.
    if (!list->actions().isEmpty() && action == list->actions().first()) UpdateActionsNow();
    alFrameUpdate(action);
  });
}

// ---------------------------------------------------------------------------------------------------
// The list

void TfrmItems::SetObjectList(TVGObjectList* list) {
  // Assigning the list already shown does nothing, not even a refill; Refresh is the way to read
  // the rows again.
  if (list == FObjectList) return;
  // Remembered before the swap: FirstListAssigned and the layout restore run when the frame goes
  // from no list to a list, not when one list replaces another. They run again after the frame has
  // been without a list.
  const bool hadList = FObjectList != nullptr;
  {
    TWaitCursor cursor;
    // The counter is raised directly, without BeginViewUpdate. A BeginUpdate and EndUpdate pair
    // inside the steps below therefore never reaches zero and leaves the view alone too.
    ++FUpdateCount;
    try {
      // Still sees the old list, with the listeners in place.
      BeforeListChanged();
      Unsubscribe();
      FObjectList = list;
      // Listening at once: a list destroyed while the steps below run (or raise) still unbinds.
      Subscribe();
      TMetaObject* owner = list ? AsMeta(list->GetParent()) : nullptr;
      // Must be settled before the layout is restored and the refresh is decided, since the layout
      // key suffix and the refresh condition both depend on it.
      FWizardMode = owner && owner->IsNew();
      UpdateActionCaptions();
      AfterListAssigned();
      const bool moves = ListMovesItems();
      acMoveUp->setVisible(moves);
      acMoveDown->setVisible(moves);
      acReorder->setVisible(ListReorders());
      if (!hadList && list) {
        FirstListAssigned();
        RestoreLayoutSafely();
      }
      AfterListChanged();
      if (list && RefreshListOnFirstShow()) {
        auto* refreshable = dynamic_cast<IRefreshable*>(list);
        if (refreshable && !FWizardMode) {
          // Lets pending events such as repaints through before a refresh that may take long,
          // while user input waits.
          QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
          // The events just processed may have assigned another list or destroyed this one, which
          // clears FObjectList. The pointer is therefore compared first, before the list is
          // touched through the refreshable interface. A list that is already refreshed, partly or
          // fully, is read again only when the option asks for it.
          if (FObjectList == list &&
              (!(refreshable->RefreshableIsRefreshed() || refreshable->RefreshableIsFullyRefreshed()) ||
               AlwaysRefreshSubitems()))
            if (TDBABehaviourManager* behaviour = GetBehaviour()) behaviour->RefreshList(list);
        }
      }
      Refill();
    } catch (...) {
      // The counter must go down on this path as well, or EndUpdate could never reach zero again
      // and the view would stay in its updating state.
      --FUpdateCount;
      throw;
    }
    --FUpdateCount;
  }
  // Puts the focus on the first row unless that row is both focused and selected. Focus index 0
  // alone is not enough: with nothing selected, GetSelectedObject is null and the row is focused
  // again.
  if (GetItemCount() > 0 && !(GetFocusedIndex() == 0 && GetSelectedObject())) SetFocusedIndex(0);
  alFrame->UpdateActions();
}

void TfrmItems::Subscribe() {
  if (!FObjectList) return;
  // Both events are registered under the listener object, the same key that Unsubscribe passes to
  // remove them.
  FObjectList->AddDestroyListener(FListener.get(), TNotifyEvent::Bind<&TListener::Destroyed>(FListener.get()));
  FObjectList->AddChangeListener(FListener.get(), TVGListChangeEvent::Bind<&TListener::Changed>(FListener.get()));
}

void TfrmItems::Unsubscribe() {
  if (!FObjectList) return;
  FObjectList->RemoveDestroyListener(FListener.get());
  FObjectList->RemoveChangeListener(FListener.get());
}

// The pointer is cleared before ListDestroyed runs, so the refill there finds no list instead of
// one being torn down.
void TfrmItems::ListDestroyedHandler(TObject* sender) {
  if (sender != FObjectList) return;
  FObjectList->RemoveChangeListener(FListener.get());
  FObjectList = nullptr;
  ListDestroyed();
}

void TfrmItems::ListDestroyed() {
  Refill();
}

void TfrmItems::ListChanged(TVGObjectList* list, TVGObject* item) {
  // A notification from a list that is no longer shown takes the listener off that list and is
  // otherwise ignored.
  if (list != FObjectList) {
    if (list) {
      list->RemoveChangeListener(FListener.get());
      list->RemoveDestroyListener(FListener.get());
    }
    return;
  }
  if (IsUpdating()) return;
  // A single live item needs only its own row updated. With no item, or one being destroyed that
  // must not be read any more, all rows are filled again.
  if (item && !item->IsDestroying())
    UpdateItem(item);
  else
    Refill();
}

void TfrmItems::BeginUpdate() {
  // Calls nest: only the step from 0 to 1 freezes the view, and only the step from 1 back to 0 in
  // EndUpdate releases it.
  if (FUpdateCount++ == 0) BeginViewUpdate();
}

void TfrmItems::EndUpdate() {
  // A surplus call at zero is ignored, so the counter cannot become negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0) EndViewUpdate();
}

void TfrmItems::SetReadOnly(bool value) {
  // The move actions show or hide at once; the enabled states that depend on the flag follow with
  // the next UpdateActionsNow.
  FReadOnly = value;
  const bool moves = ListMovesItems();
  acMoveUp->setVisible(moves);
  acMoveDown->setVisible(moves);
}

bool TfrmItems::IsObjectVisible(TVGObject* object) {
  if (!object) return false;
  // Where environment information exists, it alone decides; the object's own visibility counts
  // only without it.
  if (TVGEnvironmentInfo* info = GetEnvironmentInfo()) return info->IsObjectShown(object);
  return object->IsVisible();
}

bool TfrmItems::ListMovesItems() {
  IOrderable* orderable = OrderableOf(FObjectList);
  return orderable && orderable->IsPositionSignificant() && !FReadOnly;
}

bool TfrmItems::ListReorders() {
  IOrderable* orderable = OrderableOf(FObjectList);
  return orderable && orderable->CanReorder();
}

// ---------------------------------------------------------------------------------------------------
// Selection

int TfrmItems::GetItemCount() {
  return FObjectList ? FObjectList->GetCount() : 0;
}

TVGObject* TfrmItems::GetSelectedObject() {
  const int index = GetFocusedIndex();
  // A focused row counts only while something is selected, so a row that has the focus but no
  // selection yields null.
  return GetSelectedCount() > 0 && index >= 0 ? GetItem(index) : nullptr;
}

QString TfrmItems::GetSelectedObjectName() {
  TVGObject* object = GetSelectedObject();
  return object ? object->GetObjectName() : QString();
}

// Gives at most the focused object, whatever the selected count. The vector is emptied first.
void TfrmItems::GetSelectedObjects(std::vector<TVGObject*>& objects) {
  objects.clear();
  if (TVGObject* object = GetSelectedObject()) objects.push_back(object);
}

void TfrmItems::GetSelectedObjects(TVGLinkList* objects) {
  std::vector<TVGObject*> selected;
  GetSelectedObjects(selected);
  // Adds to what the caller's list already holds, unlike the vector overload, which clears its
  // target.
  for (TVGObject* object : selected) objects->Add(object);
}

TMetaObject* TfrmItems::GetSingleMetaSelection() {
  return GetSelectedCount() == 1 ? AsMeta(GetSelectedObject()) : nullptr;
}

bool TfrmItems::HoldsFocus() const {
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !(focus == this || isAncestorOf(focus))) return false;
  // An in-place editor of a grid cell is no place for object commands.
  if (!qobject_cast<QAbstractItemView*>(focus))
    for (QWidget* w = focus->parentWidget(); w && w != this; w = w->parentWidget())
      if (qobject_cast<QAbstractItemView*>(w)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Actions

TCommonFormManager* TfrmItems::GetItemsFormManager() const {
  // A manager given to this frame takes precedence over the program's.
  return FFormManager ? FFormManager : GetFormManager();
}

TDBABehaviourManager* TfrmItems::GetBehaviour() const {
  // Null when the manager is missing or is not a TDBAFormManager, so callers must be ready for no
  // behaviour manager.
  auto* manager = dynamic_cast<TDBAFormManager*>(GetItemsFormManager());
  return manager ? manager->GetItemsBehaviourManager() : nullptr;
}

bool TfrmItems::CanDrop() {
  std::vector<TVGObject*> selected;
  GetSelectedObjects(selected);
  // Only the first selected object is asked; it stands for the whole selection.
  return !selected.empty() && selected.front()->CanDrop();
}

bool TfrmItems::CanEdit() {
  if (!FEditingAllowed) return false;
  std::vector<TVGObject*> selected;
  GetSelectedObjects(selected);
  if (selected.empty() || !selected.front()->CanEdit()) return false;
  // Several objects can be edited together only if their editors are not modal, and never in
  // wizard mode. A list without an item class cannot answer that, so it refuses.
  if (selected.size() >= 2) {
    const TVGObjectClass itemClass = FObjectList ? FObjectList->GetItemClass() : TVGObjectClass();
    if (!itemClass || FWizardMode || itemClass->UsesModalEditor()) return false;
  }
  return true;
}

bool TfrmItems::CanRename() {
  TVGObject* object = GetSelectedObject();
  if (!object) return false;
  auto* manager = GetItemsFormManager();
  TBehaviourManager* behaviour = manager ? manager->GetBehaviourManager(object) : nullptr;
  // The behaviour manager's answer overrides the object's own, which is used only when there is no
  // such manager.
  return behaviour ? behaviour->CanRenameObject(object) : object->CanRename();
}

bool TfrmItems::CanCopy() {
  if (FWizardMode || GetSelectedCount() < 1 || !HoldsFocus()) return false;
  TVGObject* object = GetSelectedObject();
  return object && object->CanCopy();
}

bool TfrmItems::CanPaste() {
  if (FWizardMode || FReadOnly || !FObjectList || !HoldsFocus()) return false;
  // In a window that pastes objects the list says whether it takes the kind on the clipboard.
  if (qobject_cast<TfmDBAClipboard*>(window()))
    return FObjectList->CanPaste(TfmDBAClipboard::FirstObjectClassOnClipboard());
  return true;
}

void TfrmItems::CopyToClipboard() {
  // The top-level window does the copying. In a window of another kind, or when it refuses, the
  // action does nothing.
  if (auto* form = qobject_cast<TfmClipboard*>(window()); form && form->CanCopy()) form->Copy();
}

void TfrmItems::PasteFromClipboard() {
  if (auto* form = qobject_cast<TfmClipboard*>(window()); form && form->CanPaste()) form->Paste();
}

void TfrmItems::DoActionsUpdated() {
  if (OnActionsUpdated) OnActionsUpdated(this);
}

void TfrmItems::UpdateActionsNow() {
  // Without a list the actions keep their last state, and OnActionsUpdated is not called either.
  if (!FObjectList) return;
  const int selectedCount = GetSelectedCount();
  TMetaObject* single = GetSingleMetaSelection();
  TVGObject* selected = selectedCount == 1 ? GetSelectedObject() : nullptr;

  const bool moves = ListMovesItems();
  // The position counts within the object's owner list, the same list MoveSelected works on. With
  // three items, index 0 allows only the move down and index 2 only the move up, since 2 is not
  // below 3 - 1.
  const int index = selected ? selected->GetIndexInOwnerList() : -1;
  TVGObjectList* owner = selected ? selected->GetOwnerList() : nullptr;
  acMoveUp->setEnabled(moves && selected && index > 0);
  acMoveDown->setEnabled(moves && selected && owner && index >= 0 && index < owner->GetCount() - 1);
  acReorder->setEnabled(ListReorders() && GetItemCount() > 1);

  const bool describe = single && single->SupportsComments();
  // Visibility tells whether the object supports comments at all; read-only mode leaves the action
  // in sight but disabled. Enabling and disabling an object follows the same pattern.
  acDescribeObject->setVisible(describe);
  acDescribeObject->setEnabled(describe && !FReadOnly);

  auto* enableable = dynamic_cast<IEnableableObject*>(single);
  const bool enable = enableable && enableable->CanBeEnabled();
  acEnableObject->setVisible(enable);
  acEnableObject->setEnabled(enable && !FReadOnly);

  acEditObject->setEnabled(!FReadOnly && CanEdit());
  acRenameObject->setEnabled(selectedCount == 1 && !FReadOnly && CanRename());

  // Restore and drop exclude each other: an object already marked as deleted offers only the
  // restore.
  const bool restore = single && single->IsDeleted() && !FReadOnly && CanDrop();
  acRestoreDroppedObject->setEnabled(restore);
  acRestoreDroppedObject->setVisible(restore);
  acDropObject->setEnabled(selectedCount >= 1 && !FReadOnly && CanDrop() && !restore);

  auto* manager = GetItemsFormManager();
  TBehaviourManager* behaviour = manager ? manager->GetBehaviourManager(FObjectList) : nullptr;
  // The behaviour manager decides whether items can be added; the list is asked only when there is
  // none.
  acNewObject->setEnabled(!FReadOnly &&
                          (behaviour ? behaviour->CanAddItems(FObjectList) : FObjectList->CanAcceptItems()));

  acRefresh->setEnabled(!FWizardMode);
  acRefresh->setVisible(!FWizardMode);

  UpdateActionCaptions();
  acCopyToClipboard->setEnabled(CanCopy());
  acPasteFromClipboard->setEnabled(CanPaste());
  if (FWizardMode) {
    // CanCopy and CanPaste both refuse in wizard mode, so the two actions disappear there instead
    // of staying visible but disabled.
    acCopyToClipboard->setVisible(acCopyToClipboard->isEnabled());
    acPasteFromClipboard->setVisible(acPasteFromClipboard->isEnabled());
  } else {
    acCopyToClipboard->setVisible(true);
    acPasteFromClipboard->setVisible(true);
  }
  DoActionsUpdated();
}

void TfrmItems::UpdateActionCaptions() {
  TVGObjectClass cls = FObjectList ? FObjectList->GetItemClass() : TVGObjectClass();
  // Where captions follow the selection, a single selected object's own class takes precedence
  // over the list's item class, which matters for lists of mixed classes.
  if (UpdatesCaptionsOnPopup() && GetSelectedCount() == 1)
    if (TVGObject* object = GetSelectedObject()) cls = object->GetObjectClass();
  // Guarantees a usable class for the calls below, also with no list, no item class or items that
  // are not meta objects.
  if (!cls || !cls.InheritsFrom(TMetaObject::StaticClass())) cls = TMetaObject::ClassRef();

  acNewObject->setText(cls->GetClassActionCaption(akCreateNew));
  acRestoreDroppedObject->setText(FormatCaption(Localized("langRestoreDroppedObject", "Restore dropped %s"),
                                                cls->GetClassActionCaption(akLocalizedTypeName)));
  // With several objects selected the list supplies the captions; otherwise the class does.
  if (FObjectList && GetSelectedCount() > 1) {
    acEditObject->setText(FObjectList->GetActionCaption(akEdit));
    acDropObject->setText(FObjectList->GetActionCaption(akDrop));
    acEnableObject->setText(FObjectList->GetActionCaption(akEnable));
  } else {
    acEditObject->setText(cls->GetClassActionCaption(akEditBlank));
    acDropObject->setText(cls->GetClassActionCaption(akDropBlank));
    acEnableObject->setText(cls->GetClassActionCaption(akEnableBlank));
  }
  acReorder->setText(FObjectList ? FObjectList->GetActionCaption(akNone)
                                 : TVGObjectList::ClassRef()->GetClassActionCaption(akNone));
  acRenameObject->setText(cls->GetClassActionCaption(akRenameBlank));
  acDescribeObject->setText(cls->GetClassActionCaption(akDescribeBlank));
}

void TfrmItems::AddActionMenuItem(QAction* action, QObject* owner, QWidget* links) {
  TfrmDBALocalized::AddActionMenuItem(action, owner, links);
  auto* menu = qobject_cast<QMenu*>(links);
  // The clipboard commands go into the menu directly after Paste, and only in a real QMenu where
  // Paste itself is visible.
  if (action == acPasteFromClipboard && menu && action->isVisible())
    BuildCommandsMenu(menu, links, true, FCommandRegistry.get(), FCommandList.get(), this, FCommandContext.get());
}

void TfrmItems::BeforeShowPopupMenu() {
  TfrmDBALocalized::BeforeShowPopupMenu();
  if (UpdatesCaptionsOnPopup()) UpdateActionCaptions();
}

// ---------------------------------------------------------------------------------------------------
// Operations

void TfrmItems::AfterChange(bool value) {
  if (OnAfterChange) OnAfterChange(this, value);
}

void TfrmItems::NewObject() {
  if (!FObjectList) return;
  TVGObject* created = nullptr;
  {
    // The inner block ends the list update before the rows are refilled and the new object is
    // focused.
    TListUpdate update(FObjectList);
    TVGObject* parent = nullptr;
    // A union gathers items of several lists, so the parent for a new object comes from the
    // selected item, or else from the first member list. If neither exists, nothing is created.
    if (!FObjectList->IsUnion()) {
      parent = FObjectList->GetDirectParent();
    } else if (TVGObject* selected = GetSelectedObject()) {
      parent = selected->GetParent();
    } else if (TVGObjectList* first = static_cast<TVGUnion*>(FObjectList)->GetFirstMember()) {
      parent = first->GetParent();
    }
    if (parent)
      if (TCommonFormManager* manager = GetItemsFormManager())
        created = manager->AddObject(parent, FObjectList->GetItemClass());
  }
  if (created) {
    Refill();
    SetFocusedObject(created);
  }
}

void TfrmItems::EditObject() {
  if (!FEditingAllowed) return;
  // Each BeforeChange that returns is answered by exactly one AfterChange, also when the command
  // raises. RenameObject, DescribeObject and ToggleEnabled keep the same pairing.
  BeforeChange();
  try {
    TVGObject* object = GetSelectedObject();
    TMetaObject* meta = AsMeta(object);
    // The frame's form manager opens the editor (the behaviour manager's default hands it to the
    // program's manager, which a frame given a manager of its own must not bypass).
    TCommonFormManager* manager = GetItemsFormManager();
    if (object && manager && manager->EditObject(object, meta && meta->IsNew())) Refresh();
  } catch (...) {
    AfterChange(false);
    throw;
  }
  AfterChange(false);
}

void TfrmItems::RenameObject() {
  BeforeChange();
  try {
    TVGObject* object = GetSelectedObject();
    TCommonFormManager* manager = GetItemsFormManager();
    if (object && manager && manager->RenameObject(object)) {
      TDBABehaviourManager* behaviour = GetBehaviour();
      // The rename is handed on before the lists are refreshed. Wizard mode skips both steps, as
      // the owner does not exist yet, and only the rows are filled again.
      if (!FWizardMode && SaveAfterRename() && AsMeta(object) && behaviour) behaviour->ObjectChanged(object);
      if (behaviour && FObjectList && !FWizardMode) behaviour->RefreshListAll(FObjectList);
      Refill();
      SetFocusedObject(object);
    }
  } catch (...) {
    AfterChange(false);
    throw;
  }
  AfterChange(false);
}

void TfrmItems::DescribeObject() {
  TMetaObject* object = AsMeta(GetSelectedObject());
  if (!object) return;
  BeforeChange();
  try {
    if (auto* manager = dynamic_cast<TDBAFormManager*>(GetItemsFormManager())) manager->EditComment(object);
  } catch (...) {
    AfterChange(false);
    throw;
  }
  AfterChange(false);
}

void TfrmItems::ToggleEnabled() {
  TMetaObject* object = AsMeta(GetSelectedObject());
  auto* enableable = dynamic_cast<IEnableableObject*>(object);
  if (!enableable || !enableable->CanBeEnabled()) return;
  BeforeChange();
  try {
    enableable->SetEnabled(!enableable->GetEnabled());
    // The new state is saved at once, inside the try block, so a failed save still reaches
    // AfterChange before the exception travels on.
    object->SaveChanges(true);
  } catch (...) {
    AfterChange(false);
    throw;
  }
  AfterChange(false);
}

void TfrmItems::RestoreDroppedObject() {
  TMetaObject* object = GetSingleMetaSelection();
  if (!object || !object->IsDeleted()) return;
  TListUpdate update(FObjectList);
  // Taking back a drop only clears the deleted flag; the object itself was kept.
  object->SetDeleted(false);
}

void TfrmItems::DropSelected() {
  if (!FObjectList || GetSelectedCount() < 1) return;
  std::vector<TVGObject*> objects;
  GetSelectedObjects(objects);
  if (objects.empty()) return;
  // A list among the selection (a tree node of a list) stops the drop.
  for (TVGObject* object : objects)
    if (object->InheritsFrom(TVGObjectList::StaticClass())) return;
  bool cascade = false;
  TDBABehaviourManager* behaviour = GetBehaviour();
  // Without a behaviour manager a confirmation is assumed to be needed, and without settings the
  // question is asked.
  if (!behaviour || behaviour->NeedsDropConfirmation(this)) {
    TGUIAppSettings* settings = GetGUIAppSettings();
    const bool ask = !settings || settings->GetDropObject();
    const bool confirmed = objects.size() == 1 ? ConfirmDropObject(objects.front(), ask, cascade)
                                               : ConfirmDropObjects(FObjectList, ask, cascade);
    if (!confirmed) return;
  }
  DropObjects(objects, cascade);
}

void TfrmItems::DropObjects(const std::vector<TVGObject*>& objects, bool cascade) {
  TDBABehaviourManager* behaviour = GetBehaviour();
  {
    TListUpdate update(FObjectList);
    // Runs from last to first: when the selection is in list order, removing one object does not
    // shift the positions of those still to come.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      TVGObject* object = *it;
      TMetaObject* meta = AsMeta(object);
      // Items of a new owner, and objects that are not meta objects, are simply freed. The others
      // stay in the list marked as deleted, with 1 passed for a cascading drop and 0 otherwise.
      if (FWizardMode || !meta)
        TCoreObject::Free(object);
      else if (behaviour)
        behaviour->MarkDeleted(meta, cascade ? 1 : 0);
    }
  }
  // The guard above must have ended by now, or its own update would make IsListUpdating true. If
  // an outer update is still open, nothing is applied here.
  if (!FObjectList || FObjectList->IsListUpdating() || FWizardMode || !behaviour) return;
  // Who carries the marked drops out depends on the list: a union and a pseudo list are applied
  // themselves, while any other list hands its owner over as changed, provided the owner is
  // modified.
  if (FObjectList->InheritsFrom(TMetaUnion::StaticClass())) {
    behaviour->ApplyUnion(static_cast<TMetaUnion*>(FObjectList));
  } else if (FObjectList->InheritsFrom(TPseudoObjectList::StaticClass())) {
    behaviour->ApplyList(static_cast<TMetaObjectList*>(FObjectList));
  } else if (TMetaObject* owner = AsMeta(FObjectList->GetParent()); owner && owner->IsModified()) {
    behaviour->ObjectChanged(owner);
  }
}

void TfrmItems::Refresh() {
  TWaitCursor cursor;
  TVGObject* selected = GetSelectedObject();
  TMetaObject* parent = FObjectList ? AsMeta(FObjectList->GetParent()) : nullptr;
  TDBABehaviourManager* behaviour = GetBehaviour();
  // The list is read again only outside wizard mode, with a meta object as parent that is not
  // already refreshing, which keeps one refresh from starting inside another. In all other cases
  // the rows are just refilled.
  if (!FWizardMode && dynamic_cast<IRefreshable*>(FObjectList) && parent && !parent->IsRefreshing() && behaviour) {
    behaviour->RefreshList(FObjectList);
    FRefreshNeeded = false;
    // A refresh that changed nothing sends no change: the rows are read again all the same.
    Refill();
  } else {
    Refill();
  }
  // A refresh may replace the list's objects, so the remembered one is looked up before it gets
  // the focus back.
  if (selected && FObjectList && FObjectList->IndexOf(selected) >= 0) SetFocusedObject(selected);
}

void TfrmItems::MoveSelected(int delta) {
  TVGObject* object = GetSelectedCount() == 1 ? GetSelectedObject() : nullptr;
  if (!object) return;
  TVGObjectList* owner = object->GetOwnerList();
  if (!owner) return;
  const int index = owner->IndexOf(object);
  const int target = index + delta;
  // Rejects moves beyond either end: index 0 with delta -1 gives -1, and index 2 of three items
  // with delta 1 gives 3.
  if (index < 0 || target < 0 || target >= owner->GetCount()) return;
  owner->Move(index, target);
  if (delta > 0) SetFocusedObject(nullptr);
  SetFocusedObject(object);
}

void TfrmItems::ReorderItems() {
  if (!FObjectList) return;
  if (TCommonFormManager* manager = GetItemsFormManager())
    if (manager->ReorderItems(FObjectList, nullptr)) Refill();
}

// ---------------------------------------------------------------------------------------------------
// Definitions

void TfrmItems::GetSelectedDefinitions(QString& text) {
  if (!FObjectList) return;
  std::vector<TVGObject*> selected;
  GetSelectedObjects(selected);
  // Old marks are cleared first so that CountSelected counts the current selection only.
  for (TVGObject* item : *FObjectList)
    if (item) item->SetSelected(false);
  for (TVGObject* object : selected) object->SetSelected(true);
  const int marked = FObjectList->CountSelected();
  TDBABehaviourManager* behaviour = GetBehaviour();
  TVGEnvironmentInfo* info = GetEnvironmentInfo();
  const auto append = [&text](TMetaObject* meta) {
    QString definition;
    meta->GetDefinitionWithComments(definition);
    AppendStatement(text, definition);
  };
  // From a fifth of the list upwards one refresh of the whole list replaces a refresh per object.
  // With 100 items, 20 marked take this path and 19 do not. The division is an integer one, so
  // below five items the limit is 0 and a single marked item is enough.
  if (marked > 0 && marked >= FObjectList->GetCount() / 5) {
    if (behaviour && dynamic_cast<IRefreshable*>(FObjectList)) {
      // A list refresh may replace its objects and their marks: they are found again by name.
      QStringList names;
      for (TVGObject* object : selected) names << object->GetObjectName();
      behaviour->RefreshList(FObjectList);
      // Items that share a selected name are all marked. The old pointers in the selection are not
      // used after the refresh.
      for (TVGObject* item : *FObjectList)
        if (item) item->SetSelected(names.contains(item->GetObjectName()));
    }
    // This path yields the definitions in list order and leaves out objects that are not shown;
    // the other path follows the order of the selection.
    for (int i = 0; i < FObjectList->GetCount(); ++i) {
      TMetaObject* meta = AsMeta(FObjectList->GetItem(i));
      if (meta && meta->GetSelected() && (!info || info->IsObjectShown(meta))) append(meta);
    }
  } else {
    for (TVGObject* object : selected) {
      TMetaObject* meta = AsMeta(object);
      if (!meta) continue;
      // Each object is refreshed on its own just before its definition is read.
      if (behaviour && dynamic_cast<IRefreshable*>(meta)) behaviour->RefreshList(meta);
      append(meta);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Layout

QString TfrmItems::GetLayoutKeySuffix() {
  return FWizardMode ? QStringLiteral("Wizard") : QString();
}

void TfrmItems::GetLayoutKey(QString& key) {
  key.clear();
  TVGObject* parent = FObjectList ? FObjectList->GetParent() : nullptr;
  // An empty key means that no layout can be kept; CanSaveLayout relies on this.
  if (!parent) return;
  // Without the program's settings there is nowhere to keep a layout.
  TCommonAppSettings* settings = GetGUIAppSettings();
  if (!settings) return;
  const QString settingsPath = settings->GetRegistryPath();
  // Type names come from the program's classes, but a server module may name them as it likes: each
  // part is escaped so that no part can reach into another key.
  key = settingsPath + QStringLiteral("\\Windows\\Frames\\") +
         EscapeRegistryKeyName(parent->GetObjectClass()->GetClassActionCaption(akTypeName)) + QLatin1Char('\\') +
         EscapeRegistryKeyName(FObjectList->GetObjectClass()->GetClassActionCaption(akTypeName)) +
         QLatin1Char('\\') + GetLayoutKeySuffix();
}

bool TfrmItems::CanSaveLayout() {
  QString key;
  GetLayoutKey(key);
  // Layouts of wizard mode are not stored.
  return FObjectList && !FWizardMode && !key.isEmpty();
}

void TfrmItems::RestoreLayoutSafely() {
  try {
    if (CanRestoreLayout()) {
      RestoreLayout();
      // Runs only after a restore that did not raise.
      AfterRestoreLayout();
    }
  } catch (...) {
    // A layout that cannot be read leaves the default one.
  }
}

void TfrmItems::SaveLayoutBeforeDestruction() {
  // The destructor does not save, so this has to be called earlier, while the list is still
  // assigned: the layout key is built from the list and its parent.
  if (FObjectList) SaveLayoutSafely();
}

void TfrmItems::SaveLayoutSafely() {
  try {
    if (CanSaveLayout()) SaveLayout();
  } catch (...) {
    // The layout is a convenience: failing to store it must not stop the frame from closing.
  }
}
