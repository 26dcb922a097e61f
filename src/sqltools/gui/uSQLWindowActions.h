#pragma once
// The actions of the SQL windows: named, with their shortcuts working anywhere in the window.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

inline QAction* MakeWindowAction(QWidget* owner, const char* name, const QString& caption,
                                 const QList<QKeySequence>& shortcuts = {}) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QLatin1String(name));
  action->setShortcuts(shortcuts);
  action->setShortcutContext(Qt::WindowShortcut);
  owner->addAction(action);
  return action;
}
