/*
 * Carries a frame's actions through set-up, registration, focus changes and the popup menu. The
 * constructor only builds the parts; AfterConstruction, called by the creator or at the latest by
 * the first show, does the virtual set-up and registers the action lists, and a change of parent
 * withdraws and registers them again. On each list update alFrameUpdate lets the descendant
 * refresh its actions, then uses the focus to suspend or restore shortcuts through
 * TActionShortCutHolder, or to disable the action. Flags packed into an action's tag steer how
 * BuildPopupMenu arranges it.
 */
#include "fruBase.h"

#include "QLocalUtils.h"
#include "uActionList.h"
#include "uException.h"
#include "uVisualSchemeApplier.h"
#include "ucxGUITools.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Text editors keep their keys: the frame's shortcuts step aside while one of them has the focus.
bool IsTextEditor(const QWidget* control) {
  if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTextEdit*>(control) ||
      qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(control);
  return combo && combo->isEditable();
}

// Some visible action of the list has the category.
bool CategoryHasVisibleAction(const QList<QAction*>& actions, const QString& category) {
  return std::any_of(actions.begin(), actions.end(), [&category](const QAction* action) {
    return action->isVisible() && GetActionCategory(action) == category;
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Action tags

void SetActionMenuFlags(QAction* action, const TActionMenuFlags& flags) {
  int tag = 0;
  // Each flag's value is a bit position: values 1 and 3 give 2 + 8 = 10. The whole tag is
  // replaced, so an empty set clears it to 0.
  for (TActionMenuFlag flag : flags) tag |= 1 << flag;
  SetComponentTag(action, tag);
}

bool HasActionMenuFlag(const QAction* action, TActionMenuFlag flag) {
  return (GetComponentTag(action) & (1 << flag)) != 0;
}

bool ActionShowsImage(const QAction* action) {
  return action && !action->icon().isNull() && !HasActionMenuFlag(action, amfNoImageBar);
}

bool HasEnabledImageActions(TfrmBase* frame) {
  if (!frame || !frame->GetActionList()) return false;
  const QList<QAction*> actions = frame->GetActionList()->actions();
  return std::any_of(actions.begin(), actions.end(),
                     [](const QAction* action) { return ActionShowsImage(action) && action->isEnabled(); });
}

// ---------------------------------------------------------------------------------------------------
// TActionShortCutHolder

TActionShortCutHolder::TActionShortCutHolder() = default;

TActionShortCutHolder::~TActionShortCutHolder() = default;

TActionShortCutHolder::TRecord* TActionShortCutHolder::Find(const QAction* action) {
  for (const auto& record : FRecords)
    if (record->Action == action) return record.get();
  return nullptr;
}

const TActionShortCutHolder::TRecord* TActionShortCutHolder::Find(const QAction* action) const {
  return const_cast<TActionShortCutHolder*>(this)->Find(action);
}

void TActionShortCutHolder::SuspendShortCuts(QAction* action) {
  if (!action) return;
  // Records of actions that have gone make room first.
  std::erase_if(FRecords, [](const auto& record) { return !record->Action; });
  TRecord* record = Find(action);
  if (!record) {
    FRecords.push_back(std::make_unique<TRecord>());
    record = FRecords.back().get();
    record->Action = action;
  }
  // A second call must not save again: the action's list is empty by now and would overwrite the
  // saved shortcuts.
  if (record->Suspended) return;
  const QList<QKeySequence> shortcuts = action->shortcuts();
  // value(0) yields an empty sequence for an action without shortcuts, where at(0) would be out of
  // range.
  record->ShortCut = shortcuts.value(0);
  record->SecondaryShortCuts = shortcuts.mid(1);
  action->setShortcuts(QList<QKeySequence>());
  record->Suspended = true;
}

// Puts back exactly what was saved, so shortcuts given to the action while it was suspended are
// replaced. An action with no record, or one not suspended, is left alone.
void TActionShortCutHolder::RestoreShortCuts(QAction* action) {
  TRecord* record = Find(action);
  if (!record || !record->Suspended) return;
  QList<QKeySequence> shortcuts;
  // An empty first shortcut is put back only when others follow it, so that those keep their
  // places; with nothing saved the list stays empty.
  if (!record->ShortCut.isEmpty() || !record->SecondaryShortCuts.isEmpty()) shortcuts << record->ShortCut;
  shortcuts << record->SecondaryShortCuts;
  action->setShortcuts(shortcuts);
  record->Suspended = false;
}

bool TActionShortCutHolder::IsSuspended(const QAction* action) const {
  const TRecord* record = Find(action);
  return record && record->Suspended;
}

// ---------------------------------------------------------------------------------------------------
// TfrmBase

TfrmBase::TfrmBase(QWidget* owner)
    : QWidget(owner), FShortCutHolder(std::make_unique<TActionShortCutHolder>()) {
  SetLocalizationRoot(this);
  resize(302, 222);
  alFrame = new TActionList(this);
  alFrame->setObjectName(QStringLiteral("alFrame"));
  alFrame->SetOnUpdate([this](QAction* action) { alFrameUpdate(action); });
}

TfrmBase::~TfrmBase() {
  // Done here, while the frame still has its parent, before QWidget's destructor takes it out of
  // the widget tree.
  RegisterFrameActionLists(this, ralRemove);
}

// Holds the steps that need virtual calls, which would not reach a descendant from the
// constructor. Both the creator and showEvent may call it; the flag is set first, so a nested or
// later call does nothing.
void TfrmBase::AfterConstruction() {
  if (FConstructed) return;
  FConstructed = true;
  ApplyAppearance();
  InitializeFrame();
  NotifyFramesApplyOptions(this, true);
  // Comes after InitializeFrame, so that actions created there are taken in and registered too.
  TakeActionsIntoFrame();
  RegisterFrameActionLists(this, ralAdd);
}

void TfrmBase::GetActionLists(QList<QActionGroup*>& lists) {
  // Only direct children are searched, so the lists of frames nested inside stay with those
  // frames. Lists already present are not added twice.
  for (QActionGroup* list : findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly))
    if (!lists.contains(list)) lists.append(list);
}

void TfrmBase::ApplyOptions() {
  // InitializeFrame therefore runs again after the first set-up, and an override must bear being
  // repeated.
  InitializeFrame();
}

void TfrmBase::ApplyAppearance() {
  ApplyVisualScheme(this);
}

TVGEnvironmentInfo* TfrmBase::GetEnvironmentInfo() {
  // Only a found object is cached; without a holder the next call searches again. A change of
  // parent clears the cache, as the new form may hold another one.
  if (!FEnvironmentInfo)
    if (auto* holder = dynamic_cast<IEnvironmentInfoHolder*>(FindParentForm(this)))
      FEnvironmentInfo = holder->GetEnvironmentInfo();
  return FEnvironmentInfo;
}

void TfrmBase::ShowPopupMenu(bool openAtCursor) {
  const QPoint corner = mapToGlobal(QPoint(0, 0));
  // An assigned menu is shown as it is, without BeforeShowPopupMenu or BuildPopupMenu.
  if (FPopupMenu) {
    PopupMenuAt(FPopupMenu, corner, openAtCursor);
    return;
  }
  // A menu of its own, built now and freed once it has closed.
  auto* menu = new QMenu(this);
  // The queued connection lets the menu finish closing and deliver the chosen action before it is
  // deleted.
  connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater, Qt::QueuedConnection);
  BeforeShowPopupMenu();
  BuildPopupMenu(menu);
  PopupMenuAt(menu, corner, openAtCursor);
}

// The actions in list order, with one current submenu at most: an action that toggles its
// category's submenu (and whose category some visible action of the list has) closes the current
// submenu, going to the top level itself, or, without one, opens a new submenu captioned with the
// category (starting a group when the action does) and goes into it. Every other action goes into
// the current submenu, or the menu itself without one.
void TfrmBase::BuildPopupMenu(QMenu* menu) {
  VG_ASSERT(menu, "TfrmBase.BuildPopupMenu: no menu");
  TActionList* list = GetActionList();
  // Runs even when there is no action list, so an override can still put its own entries at the
  // top.
  PreparePopupMenu(menu);
  if (!list) return;
  const QList<QAction*> actions = list->actions();
  QMenu* subMenu = nullptr;
  // For A, B (toggle, "Export"), C, D (toggle, "Export") and E, with a visible action in that
  // category, the menu reads A, Export, D, E, and the submenu holds B and C: the opening toggle
  // goes inside, the closing one outside.
  for (QAction* action : actions) {
    const QString category = GetActionCategory(action);
    if (HasActionMenuFlag(action, amfCategoryToggle) && !category.isEmpty() &&
        CategoryHasVisibleAction(actions, category)) {
      if (subMenu) {
        subMenu = nullptr;
      } else {
        subMenu = new QMenu(category, menu);
        // The separator belongs to the outer menu, ahead of the submenu. The same flag adds none
        // inside, because the submenu is still empty when the action is added.
        if (HasActionMenuFlag(action, amfBeginGroup)) menu->addSeparator();
        menu->addMenu(subMenu);
      }
    }
    QWidget* links = subMenu ? static_cast<QWidget*>(subMenu) : menu;
    AddActionMenuItem(action, links, links);
  }
}

void TfrmBase::UpdateActions() {
  if (TActionList* list = GetActionList()) list->UpdateActions();
}

void TfrmBase::PreparePopupMenu(QMenu* /*menu*/) {}

void TfrmBase::DoUpdateActions() {}

void TfrmBase::BeforeShowPopupMenu() {}

TActionList* TfrmBase::GetActionList() {
  return alFrame;
}

bool TfrmBase::GetDrawBorder() {
  return false;
}

TColor TfrmBase::GetBorderColor() {
  return clGray;
}

void TfrmBase::InitializeFrame() {}

void TfrmBase::AddActionMenuItem(QAction* action, QObject* owner, QWidget* links) {
  if (HasActionMenuFlag(action, amfHidden)) return;
  // A group cannot begin before the first entry of a menu.
  const bool beginGroup = HasActionMenuFlag(action, amfBeginGroup) && !links->actions().isEmpty();
  AddActionButton(action, owner, links, HasActionMenuFlag(action, amfCheckButton), -1, false, beginGroup);
}

bool TfrmBase::ShortCutsFollowFocus() {
  return true;
}

bool TfrmBase::ActionsIgnoreFocus() {
  return FActionsIgnoreFocus;
}

void TfrmBase::alFrameUpdate(QAction* action) {
  // Comes first, since it may change the enabled state that the focus rule below narrows. It runs
  // for a null action too.
  DoUpdateActions();
  if (ActionsIgnoreFocus() || !action) return;
  const bool focusInFrame = IsFocusInFrame();
  if (ShortCutsFollowFocus()) {
    if (focusInFrame)
      FShortCutHolder->RestoreShortCuts(action);
    else
      FShortCutHolder->SuspendShortCuts(action);
  } else {
    // This line can only turn an action off, so DoUpdateActions has to enable it again once the
    // focus is back.
    action->setEnabled(action->isEnabled() && focusInFrame);
  }
}

void TfrmBase::FrameContextPopup(QObject* /*sender*/, const QPoint& mousePosition, bool& handled) {
  TActionList* list = GetActionList();
  // The position (-1, -1) stands for a request from the keyboard. A mouse click stays unhandled
  // here, and contextMenuEvent then ignores it, so that it passes on to the parent widget.
  if (list && !list->actions().isEmpty() && mousePosition == QPoint(-1, -1)) {
    handled = true;
    ShowPopupMenu(false);
  }
}

bool TfrmBase::IsFocusInFrame() const {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == this || isAncestorOf(focus)) && !IsTextEditor(focus);
}

void TfrmBase::TakeActionsIntoFrame() {
  QList<QActionGroup*> lists;
  GetActionLists(lists);
  for (QActionGroup* list : lists)
    for (QAction* action : list->actions()) {
      // Actions already on the frame are skipped, so the method can run again after each change of
      // parent.
      if (actions().contains(action)) continue;
      // Limits the shortcut to this frame and its children, so that two frames in one window can
      // use the same keys without making them ambiguous.
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(action);
    }
}

bool TfrmBase::event(QEvent* event) {
  // Qt sends this event while the old parent is still set, the last moment to withdraw the lists
  // from the old form; ParentChange follows with the new parent in place.
  if (event->type() == QEvent::ParentAboutToChange) {
    RegisterFrameActionLists(this, ralRemove);
  } else if (event->type() == QEvent::ParentChange) {
    FEnvironmentInfo = nullptr;
    // Before AfterConstruction nothing has been registered, and that call will register the lists
    // under whatever parent is then set.
    if (FConstructed) {
      TakeActionsIntoFrame();
      RegisterFrameActionLists(this, ralAdd);
    }
  }
  return QWidget::event(event);
}

void TfrmBase::showEvent(QShowEvent* event) {
  // Catches frames whose creator did not call AfterConstruction, so that set-up is complete before
  // they appear.
  if (!FConstructed) AfterConstruction();
  QWidget::showEvent(event);
}

void TfrmBase::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!GetDrawBorder()) return;
  QPainter painter(this);
  painter.setPen(ToQColor(GetBorderColor()));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than the rectangle's width and height. For a frame
  // of 302 by 222 it is drawn as 301 by 221, which keeps the right and bottom edges inside.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TfrmBase::contextMenuEvent(QContextMenuEvent* event) {
  bool handled = false;
  const QPoint position = event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->pos();
  FrameContextPopup(this, position, handled);
  if (handled)
    event->accept();
  else
    event->ignore();
}
