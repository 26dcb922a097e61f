/*
 * Builds menu and bar items as QActions and pops menus up at screen positions. The Popup functions
 * work out a screen point and meet in PopupMenuAt, which styles the menu just before showing it.
 * The Add functions create an item, set its state, and finally link it through AddBarItemLink,
 * which decides its position and separator.
 */
#include "ucxGUITools.h"

#include "QLocalUtils.h"
#include "uException.h"
#include "ucxGUIUtils.h"
#include "ucxStyles.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <memory>

namespace {

void ShowActionState(const QAction* action, QAction* item) {
  item->setText(action->text());
  item->setIcon(action->icon());
  item->setToolTip(action->toolTip());
  item->setStatusTip(action->statusTip());
  item->setEnabled(action->isEnabled());
  item->setVisible(action->isVisible());
  // The check state is copied only if both sides are checkable, so AddActionButton must make the
  // item checkable before the first call.
  if (item->isCheckable() && action->isCheckable()) item->setChecked(action->isChecked());
}

}  // namespace

void PopupMenuAt(QMenu* menu, const QPoint& screenPoint, bool atCursor) {
  VG_ASSERT(menu, "No popup menu");
  ApplyPopupMenuScheme(menu);
  menu->popup(atCursor ? QCursor::pos() : screenPoint);
}

void PopupMenuAtCursor(QMenu* menu) {
  PopupMenuAt(menu, QPoint(), true);
}

void PopupMenuAtControlPoint(QMenu* menu, const QPoint& point, QWidget* control) {
  PopupMenuAt(menu, control ? control->mapToGlobal(point) : point, false);
}

void PopupMenuBelowButton(QWidget* button, QMenu* menu) {
  VG_ASSERT(button, "No button");
  VG_ASSERT(button->parentWidget(), "The button has no parent");
  PopupMenuAt(menu, button->mapToGlobal(QPoint(0, button->height())), false);
}

void ShowContextMenu(const QPoint& point, QWidget* control, bool& handled, const TFillMenuMethod& fill) {
  VG_ASSERT(fill, "No method to fill the menu");
  auto menu = std::make_unique<QMenu>();
  fill(menu.get());
  ApplyPopupMenuScheme(menu.get());
  // Set before exec, which blocks until the menu closes, so handlers run from the menu already see
  // it. The menu is freed on return, so no item may be kept.
  handled = true;
  menu->exec(control ? control->mapToGlobal(point) : point);
}

QAction* AddBarButton(const QString& caption, QObject* owner, QWidget* itemLinks, int tag, bool down,
                      bool checkable, int index, bool bold, bool beginGroup, const TBarItemClick& onClick) {
  // Without an owner the item belongs to the widget it is linked into.
  auto* item = new QAction(caption, owner ? owner : itemLinks);
  if (checkable) {
    item->setCheckable(true);
    item->setChecked(down);
  }
  SetComponentTag(item, tag);
  // The item is both sender and context, so the connection and the copied handler go away with it.
  if (onClick) QObject::connect(item, &QAction::triggered, item, [item, onClick] { onClick(item); });
  if (bold) SetBoldBarItemStyle(item);
  AddBarItemLink(itemLinks, item, beginGroup, index);
  return item;
}

QAction* AddActionButton(QAction* action, QObject* owner, QWidget* itemLinks, bool checkable, int index,
                         bool bold, bool beginGroup) {
  VG_ASSERT(action, "No action");
  auto* item = new QAction(owner ? owner : itemLinks);
  item->setCheckable(checkable);
  ShowActionState(action, item);
  // Changes flow one way, from action to item, and clicks the other way. Each connection ends when
  // either object is destroyed.
  QObject::connect(action, &QAction::changed, item, [action, item] { ShowActionState(action, item); });
  QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
  if (bold) SetBoldBarItemStyle(item);
  AddBarItemLink(itemLinks, item, beginGroup, index);
  return item;
}

QAction* AddActionButtonToMenu(QAction* action, QMenu* menu, bool checkable, int index, bool bold,
                               bool beginGroup) {
  VG_ASSERT(menu, "No popup menu");
  return AddActionButton(action, menu, menu, checkable, index, bold, beginGroup);
}

QMenu* AddSubMenu(QMenu* menu, const QStringList& texts, const QString& caption, int index,
                  const TBarItemClick& onClick) {
  VG_ASSERT(menu, "No popup menu");
  auto* subMenu = new QMenu(caption, menu);
  AddBarItemLink(menu, subMenu->menuAction(), false, index);
  // The position doubles as the tag, which lets the shared click handler tell the items apart.
  for (int i = 0; i < texts.size(); ++i)
    AddBarButton(texts[i], subMenu, subMenu, i, false, false, -1, false, false, onClick);
  return subMenu;
}
