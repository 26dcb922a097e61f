#pragma once
// Popup menus and bar items. A bar item is a QAction; the "item links" it is linked into are the
// widget that shows actions (a QMenu, QToolBar or QMenuBar), in the order of its actions().
// Menus take the standard font of the current scheme before they pop up.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

// Pops the menu up at the screen point, or at the mouse cursor. Without a menu: an assertion
// failure.
void PopupMenuAt(QMenu* menu, const QPoint& screenPoint, bool atCursor);
void PopupMenuAtCursor(QMenu* menu);
// The point is in the control's coordinates when a control is given, else on the screen.
void PopupMenuAtControlPoint(QMenu* menu, const QPoint& point, QWidget* control);
// Pops the menu up at the button's bottom-left corner. The button and its parent are required.
void PopupMenuBelowButton(QWidget* button, QMenu* menu);

// Fills a context menu with items.
using TFillMenuMethod = std::function<void(QMenu* menu)>;
// Makes a menu of its own, lets the fill method add the items, shows it at the point (in the
// control's coordinates when a control is given) until it closes, sets handled and frees the
// menu. The fill method is required.
void ShowContextMenu(const QPoint& point, QWidget* control, bool& handled, const TFillMenuMethod& fill);

// The click handler of a bar item; the sender is the item clicked.
using TBarItemClick = std::function<void(QAction* sender)>;

// A new item owned by the owner (the item links without one), with the caption, tag and click handler; when
// checkable, checked as down says; bold in the bold bar item style. It is linked into the item links at the
// index (appended for -1), after a separator when it begins a group.
QAction* AddBarButton(const QString& caption, QObject* owner, QWidget* itemLinks, int tag, bool down,
                      bool checkable, int index, bool bold, bool beginGroup, const TBarItemClick& onClick);
// The same for an item that stands for an action: it shows the action's text, icon, tips, enabled
// and visible state (following later changes) and triggering it triggers the action. Owned by
// the owner; returns the new item.
QAction* AddActionButton(QAction* action, QObject* owner, QWidget* itemLinks, bool checkable, int index,
                         bool bold, bool beginGroup);
// AddActionButton into the menu itself.
QAction* AddActionButtonToMenu(QAction* action, QMenu* menu, bool checkable, int index, bool bold,
                               bool beginGroup);
// A sub-menu with the caption linked into the menu at the index, holding one item per text whose
// tag is the text's position (0, 1, ...); all items share the click handler.
QMenu* AddSubMenu(QMenu* menu, const QStringList& texts, const QString& caption, int index,
                  const TBarItemClick& onClick);
