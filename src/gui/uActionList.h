#pragma once
// Action lists: the actions of a form or frame gathered in one group, with an update handler that
// sets their state (enabled, checked, shortcuts) from the state of the window.
//
// The update handler runs for every action of a list whenever the program has handled user input
// (keys, mouse, focus changes, windows shown or activated): one deferred pass over every list whose
// owner is shown, as soon as the event loop is idle again. UpdateActions runs it at once.
//
// Actions carry two marks as properties: their integer tag (QLocalUtils' GetComponentTag) and
// their category, a text that menus may group them by.

#include <QActionGroup>
#include <QKeySequence>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;

class TActionList : public QActionGroup {
  Q_OBJECT
 public:
  // The handler is given each action of the list in turn.
  using TUpdateEvent = std::function<void(QAction* action)>;

  // A list of independent actions (none excludes another), owned by the owner.
  explicit TActionList(QObject* owner);
  ~TActionList() override;

  const TUpdateEvent& GetOnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TUpdateEvent handler) { FOnUpdate = std::move(handler); }

  // The update handler for every action of the list, in list order.
  void UpdateActions();
  // The update handler for one action.
  void UpdateAction(QAction* action);

 private:
  TUpdateEvent FOnUpdate;
};

// Brings the action up to date (through its list's handler) and triggers it when it is then
// enabled; True when it was triggered. Buttons bound to actions execute them this way, so a
// state that changed since the last update can never run a disabled action.
bool ExecuteAction(QAction* action);

// The update pass of every list whose owner is shown (or is no widget), at once.
void UpdateAllActionLists();

// Binds the button to the action: the button shows the action's caption (when it changes), enabled
// and visible state, and a click executes the action (ExecuteAction). Binding the button again
// replaces the action it follows.
void BindButtonToAction(QAbstractButton* button, QAction* action);

// The category of an action; empty by default.
QString GetActionCategory(const QAction* action);
void SetActionCategory(QAction* action, const QString& category);

// A new action of the list (owned by the list's owner), with the caption and shortcut.
QAction* AddListAction(TActionList* list, const QString& caption, const QKeySequence& shortcut = {});
