#include "uActionList.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

const char* const kCategoryProperty = "category";

QList<TActionList*>& LiveLists() {
  static QList<TActionList*> lists;
  return lists;
}

// Watches the application's events and, after user input, runs one update pass over the action
// lists once the event loop is idle again.
class TActionUpdater : public QObject {
 public:
  TActionUpdater() { QCoreApplication::instance()->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!FPending && !FUpdating && IsInput(event->type())) {
      FPending = true;
      QTimer::singleShot(0, this, [this] {
        FPending = false;
        FUpdating = true;
        UpdateAllActionLists();
        FUpdating = false;
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::FocusIn:
      case QEvent::WindowActivate:
      case QEvent::Show:
        return true;
      default:
        return false;
    }
  }

  bool FPending = false;
  bool FUpdating = false;
};

void EnsureUpdater() {
  static QPointer<TActionUpdater> updater;
  if (!updater && QCoreApplication::instance()) {
    updater = new TActionUpdater;
    updater->setParent(QCoreApplication::instance());
  }
}

TActionList* ListOf(const QAction* action) {
  return action ? qobject_cast<TActionList*>(action->actionGroup()) : nullptr;
}

}  // namespace

TActionList::TActionList(QObject* owner) : QActionGroup(owner) {
  setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
  LiveLists().append(this);
  EnsureUpdater();
}

TActionList::~TActionList() {
  LiveLists().removeOne(this);
}

void TActionList::UpdateActions() {
  if (!FOnUpdate) return;
  // A handler may add or remove actions: walk a copy, skipping those gone meanwhile.
  QList<QPointer<QAction>> actions;
  for (QAction* action : this->actions()) actions << action;
  for (const QPointer<QAction>& action : actions)
    if (action) FOnUpdate(action);
}

void TActionList::UpdateAction(QAction* action) {
  if (FOnUpdate && action) FOnUpdate(action);
}

bool ExecuteAction(QAction* action) {
  if (!action) return false;
  if (TActionList* list = ListOf(action)) list->UpdateAction(action);
  if (!action->isEnabled()) return false;
  action->trigger();
  return true;
}

void UpdateAllActionLists() {
  const QList<TActionList*> lists = LiveLists();
  for (TActionList* list : lists) {
    if (!LiveLists().contains(list)) continue;
    auto* owner = qobject_cast<QWidget*>(list->parent());
    if (!owner || owner->isVisible()) list->UpdateActions();
  }
}

void BindButtonToAction(QAbstractButton* button, QAction* action) {
  if (!button || !action) return;
  // The caption goes over only when the action's changes, so a caption given to the button
  // itself (a translation, say) stays until then.
  // A button follows one action at a time: binding it again drops the link to the previous one
  // (wizards turn Next into Ready and Cancel into Close this way).
  const QString linkName = QStringLiteral("vgActionLink");
  delete button->findChild<QObject*>(linkName, Qt::FindDirectChildrenOnly);
  auto* link = new QObject(button);
  link->setObjectName(linkName);
  auto lastText = std::make_shared<QString>(action->text());
  button->setText(action->text());
  button->setEnabled(action->isEnabled());
  button->setVisible(action->isVisible());
  QObject::connect(action, &QAction::changed, link, [button, action, lastText] {
    if (action->text() != *lastText) {
      *lastText = action->text();
      button->setText(action->text());
    }
    button->setEnabled(action->isEnabled());
    button->setVisible(action->isVisible());
  });
  QObject::connect(button, &QAbstractButton::clicked, link, [action] { ExecuteAction(action); });
}

QString GetActionCategory(const QAction* action) {
  return action ? action->property(kCategoryProperty).toString() : QString();
}

void SetActionCategory(QAction* action, const QString& category) {
  if (action) action->setProperty(kCategoryProperty, category);
}

QAction* AddListAction(TActionList* list, const QString& caption, const QKeySequence& shortcut) {
  auto* action = new QAction(caption, list->parent() ? list->parent() : list);
  action->setShortcut(shortcut);
  list->addAction(action);
  return action;
}
