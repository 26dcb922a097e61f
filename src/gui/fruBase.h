#pragma once
// The base frame: every frame of the program (property pages, editors, grids, option pages,
// composites) descends from TfrmBase. The frame's actions behave as part of the form that hosts it:
// their shortcuts reach the whole form, they can follow the keyboard focus, and they can be shown
// as a context menu built on the fly from their tags.
//
// Like forms, frames are built in two steps: create them with CreateFrame<T>(...), which runs
// AfterConstruction after the constructor; a frame shown before that gets it then.
//
// Shortcuts: the frame's actions are the frame's own (Qt::WidgetWithChildrenShortcut on the
// frame); while the frame sits on a form that keeps action lists, the form takes them as well, so
// they work wherever the focus is on that form. The frame takes the actions its lists hold when it
// is made ready and each time it is placed on another parent.
//
// Action tags (GetComponentTag) carry the menu flags: bit 0 begins a group, bit 1 shows a check
// button, bit 2 keeps the action off bars with pictures, bit 3 hides it from menus, bit 4 opens
// (or closes) a submenu of the action's category.

#include "fuBase.h"
#include "uVCLUtils.h"

#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <set>

class QAction;
class QContextMenuEvent;
class TActionList;
class TVGEnvironmentInfo;

// The menu flags of action tags, by bit.
enum TActionMenuFlag {
  amfBeginGroup = 0,
  amfCheckButton = 1,
  amfNoImageBar = 2,
  amfHidden = 3,
  amfCategoryToggle = 4
};
using TActionMenuFlags = std::set<TActionMenuFlag>;

// The action's tag becomes the sum of 2^flag for the flags given (the old tag is replaced).
void SetActionMenuFlags(QAction* action, const TActionMenuFlags& flags);
// True when the action's tag carries the flag.
bool HasActionMenuFlag(const QAction* action, TActionMenuFlag flag);
// The action has a picture and its tag does not keep it off bars with pictures.
bool ActionShowsImage(const QAction* action);

// Keeps the shortcuts taken away from actions, to give them back later.
class TActionShortCutHolder {
 public:
  TActionShortCutHolder();
  ~TActionShortCutHolder();
  TActionShortCutHolder(const TActionShortCutHolder&) = delete;
  TActionShortCutHolder& operator=(const TActionShortCutHolder&) = delete;

  // Takes the action's shortcut and secondary shortcuts away and keeps them; an action already
  // suspended stays as it is.
  void SuspendShortCuts(QAction* action);
  // Gives a suspended action its shortcuts back; nothing for an action never suspended.
  void RestoreShortCuts(QAction* action);
  bool IsSuspended(const QAction* action) const;

 private:
  struct TRecord {
    QPointer<QAction> Action;
    QKeySequence ShortCut;
    QList<QKeySequence> SecondaryShortCuts;
    bool Suspended = false;
  };
  TRecord* Find(const QAction* action);
  const TRecord* Find(const QAction* action) const;

  std::vector<std::unique_ptr<TRecord>> FRecords;
};

class TfrmBase : public QWidget, public IActionListProvider, public IApplyOptions, public IAppearanceClient {
  Q_OBJECT
 public:
  explicit TfrmBase(QWidget* owner = nullptr);
  ~TfrmBase() override;

  // The appearance, InitializeFrame, and the options broadcast to the frames inside. Runs once.
  virtual void AfterConstruction();
  bool IsConstructed() const { return FConstructed; }

  // Every action list of the frame (its own children). A null list is an assertion failure.
  void GetActionLists(QList<QActionGroup*>& lists) override;
  // Runs InitializeFrame.
  void ApplyOptions() override;
  // Applies the current visual scheme to the frame.
  void ApplyAppearance() override;

  // The environment info of the form the frame is on; null when the form holds none.
  TVGEnvironmentInfo* GetEnvironmentInfo();

  // Pops up the assigned popup menu, or one built from the frame's actions, at the mouse cursor or
  // at the frame's top-left corner.
  void ShowPopupMenu(bool openAtCursor);
  // Adds the actions of GetActionList to the menu (see BuildPopupMenu in the source).
  void BuildPopupMenu(QMenu* menu);
  // The popup menu to show instead of a built one (not owned).
  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
  bool HasPopupMenu() const { return FPopupMenu != nullptr; }
  QMenu* GetPopupMenu() const { return FPopupMenu; }
  // Update of every action of GetActionList.
  void UpdateActions();

  // Hook called with a popup menu before the actions are added; empty.
  virtual void PreparePopupMenu(QMenu* menu);
  // Hook run first on every update of the frame's actions; empty.
  virtual void DoUpdateActions();
  // Hook run before a built popup menu is filled; empty.
  virtual void BeforeShowPopupMenu();
  // The frame's action list (alFrame).
  virtual TActionList* GetActionList();
  // False; when True the frame paints a one-pixel border in GetBorderColor.
  virtual bool GetDrawBorder();
  virtual TColor GetBorderColor();
  // Hook run at construction and whenever the hosting form re-applies options; empty.
  virtual void InitializeFrame();
  // Adds an item for the action to the menu (its owner) at the end; nothing for a hidden action.
  virtual void AddActionMenuItem(QAction* action, QObject* owner, QWidget* links);
  // True: the shortcuts follow the focus (when actions do not ignore it).
  virtual bool ShortCutsFollowFocus();
  // The actions-ignore-focus switch (True after construction).
  virtual bool ActionsIgnoreFocus();
  void SetActionsIgnoreFocus(bool value) { FActionsIgnoreFocus = value; }

  // The update of one action of alFrame.
  void alFrameUpdate(QAction* action);
  // The context menu: only when asked from the keyboard and the frame has actions.
  void FrameContextPopup(QObject* sender, const QPoint& mousePosition, bool& handled);

  TActionShortCutHolder* GetShortCutHolder() const { return FShortCutHolder.get(); }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  TActionList* alFrame;

 private:
  // True when the focused control lies inside the frame and is not a text editor.
  bool IsFocusInFrame() const;
  void TakeActionsIntoFrame();

  QPointer<QMenu> FPopupMenu;
  TVGEnvironmentInfo* FEnvironmentInfo = nullptr;
  std::unique_ptr<TActionShortCutHolder> FShortCutHolder;
  bool FActionsIgnoreFocus = true;
  bool FConstructed = false;
};

// True when some action of the frame's action list has a picture, may show it on bars and is
// enabled.
bool HasEnabledImageActions(TfrmBase* frame);

// A frame of the class, constructed and made ready (AfterConstruction). The frame belongs to its
// owner (its parent); without one, to the caller.
template <typename T, typename... Args>
T* CreateFrame(Args&&... args) {
  auto frame = std::make_unique<T>(std::forward<Args>(args)...);
  frame->AfterConstruction();
  return frame.release();
}
