#pragma once
// The actions of the SQL windows: named, with their shortcuts working anywhere in the window.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

class TfrmEdit;

inline QAction* MakeWindowAction(QWidget* owner, const char* name, const QString& caption,
                                 const QList<QKeySequence>& shortcuts = {}) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QLatin1String(name));
  action->setShortcuts(shortcuts);
  action->setShortcutContext(Qt::WindowShortcut);
  owner->addAction(action);
  return action;
}

// The search commands of an SQL window over its edit frame (none: nothing to search): Find needs
// text, Replace also a writable editor, Find next also a search text.
bool EditCanFind(TfrmEdit* edit);
bool EditCanReplace(TfrmEdit* edit);
bool EditCanFindNext(TfrmEdit* edit);
