/*
 * Applies the row, bar, menu and text styles and the menu-building helpers to real Qt widgets and
 * an image, then reads back fonts, colours, tags and positions. Several widgets start with a
 * foreign font or colour, so a helper that did nothing would fail the check. The bar test goes
 * through the current scheme, which is global state set by SetCurrentScheme before the bars and
 * menus are styled. The menu tests build menus, trigger their actions and open popups; null
 * arguments are expected to raise EAssertionFailed.
 */
#include "GUIStandards.h"
#include "GuiTestSupport.h"
#include "QLocalUtils.h"
#include "duStyles.h"
#include "uException.h"
#include "ucxGUITools.h"
#include "ucxStyles.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Writes a separator as "-", so one list comparison checks the order, the captions and the group
// breaks of a menu together.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* action : actions) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return texts;
}

// Compares family and point size only; weight and slant are left out, so a bold variant of the
// standard font passes too.
bool HasStandardFont(const QFont& font) {
  return font.family() == GetStandardFontName() && font.pointSize() == GetStandardFontSize();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Rows, bars and menus of the scheme

TEST(StylesTest, EditorRowsSwitchBetweenEditableAndReadOnly) {
  QTreeWidget grid;
  grid.setColumnCount(3);
  auto* row = new QTreeWidgetItem(&grid, QStringList{"Name", "CUSTOMERS", "x"});
  // Column 1 gets a colour of its own first: the grey expected below must replace it, and the
  // later switch to editable must remove it without bringing the red back.
  row->setForeground(1, Qt::red);

  SetEditorRowEditable(row, false);
  // The row's tag carries the state: -1 stands for read-only, 0 for editable.
  EXPECT_EQ(GetEditorRowTag(row), -1);
  EXPECT_FALSE(IsEditorRowEditable(row));
  const QColor grey = ToQColor(clGrayText);
  for (int column = 0; column < 3; ++column) EXPECT_EQ(row->foreground(column).color(), grey) << column;
  EXPECT_EQ(row->font(0).family(), GetStandardFontName());
  EXPECT_EQ(row->font(2).family(), GetSecondStandardFontName());

  SetPropertyRowEditable(row, true);
  EXPECT_EQ(GetEditorRowTag(row), 0);
  EXPECT_TRUE(IsEditorRowEditable(row));
  // Asks for the role's data instead of the colour, because foreground() returns a default brush
  // for an unset role as well. Only an invalid variant shows that the colour was removed.
  for (int column = 0; column < 3; ++column) EXPECT_FALSE(row->data(column, Qt::ForegroundRole).isValid());

  // The content style alone leaves the header as it is.
  SetReadOnlyRowContentStyle(row);
  EXPECT_FALSE(row->data(0, Qt::ForegroundRole).isValid());
  EXPECT_EQ(row->foreground(1).color(), grey);

  SetPropertyMultiRowEditable(row, false);
  EXPECT_FALSE(IsEditorRowEditable(row));
  EXPECT_THROW(SetEditorRowEditable(nullptr, true), EAssertionFailed);
}

TEST(StylesTest, BarManagersMenusBoldItemsAndPasswordEdits) {
  TAppearanceScheme scheme;
  InitOffice11Scheme(&scheme);
  // The bar style has to be in the scheme before ApplyBarManagerScheme runs, which leaves it on
  // the window as a dynamic property that is read back below.
  scheme.GetBarOptions()->BarStyle = bmsEnhanced;
  SetCurrentScheme(&scheme);

  QMainWindow window;
  window.setFont(QFont("Courier", 14));
  QToolBar* toolBar = window.addToolBar("Main");
  QMenuBar* menuBar = window.menuBar();
  ApplyBarManagerScheme(&window);
  EXPECT_TRUE(HasStandardFont(toolBar->font()));
  EXPECT_TRUE(HasStandardFont(menuBar->font()));
  EXPECT_EQ(window.property(LookProperty::kBarStyle).toInt(), bmsEnhanced);

  QMenu menu;
  menu.setFont(QFont("Courier", 14));
  ApplyPopupMenuScheme(&menu);
  EXPECT_TRUE(HasStandardFont(menu.font()));

  QAction item("Bold");
  SetBoldBarItemStyle(&item);
  EXPECT_TRUE(item.font().bold());

  QLineEdit edit;
  SetPasswordEditStyle(&edit);
  EXPECT_EQ(edit.echoMode(), QLineEdit::Password);

  EXPECT_THROW(ApplyBarManagerScheme(nullptr), EAssertionFailed);
  EXPECT_THROW(ApplyPopupMenuScheme(nullptr), EAssertionFailed);
  EXPECT_THROW(SetBoldBarItemStyle(nullptr), EAssertionFailed);
  EXPECT_THROW(SetCurrentScheme(nullptr), EAssertionFailed);
  InitOffice11Scheme(&scheme);
  SetCurrentScheme(&scheme);
}

TEST(StylesTest, SharedStylesAndTheStylesModule) {
  EXPECT_EQ(GetReadOnlyRowHeaderStyle()->TextColor, clGrayText);
  EXPECT_TRUE(GetCategoryStyle()->Font->bold());
  EXPECT_EQ(GetCategoryStyle()->Color, clBtnFace);
  EXPECT_TRUE(GetVerticalGridSelectionStyle()->Color.has_value());
  EXPECT_EQ(GetVerticalGridSelectionStyle()->TextColor, clWindowText);
  EXPECT_EQ(GetStylesModule()->CardBorderStyle.Color, clBtnShadow);
  EXPECT_EQ(GetStylesModule()->CardRowCaptionStyle.Color, TColor::FromRgb(0xD2, 0xD2, 0xD2));
  EXPECT_FALSE(GetStylesModule()->CardBackgroundStyle.Color.has_value());

  QString filter;
  GetAssembliesFilter(filter);
  EXPECT_EQ(filter, "Assemblies (*.dll; *.exe)|*.dll; *.exe|");
}

TEST(StylesTest, RowValueTextIsWrittenOnTheRowBackground) {
  QImage image(60, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The rectangle covers x 10 to 59 of the 60 pixel wide image. Pixel 5 lies left of it and stays
  // white, while pixel (11, 1) is inside it but in the margin, so it is blue without any text.
  DrawRowValueText("Wide", &painter, {QRect(10, 0, 50, 20), TColor::FromRgb(0, 0, 0xFF)},
                   TColor::FromRgb(0xFF, 0, 0), "Tahoma", fsBold);
  painter.end();
  EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::white)) << "outside the clip rectangle";
  EXPECT_EQ(image.pixelColor(11, 1), QColor(Qt::blue)) << "the margin keeps the background";
  bool red = false;
  // Smoothed glyph edges mix red with the blue behind them, so a pixel counts as text when red is
  // above 128 and blue below 128. Both loops stop at the first hit.
  for (int x = 12; x < 60 && !red; ++x)
    for (int y = 2; y < 20 && !red; ++y)
      red = image.pixelColor(x, y).red() > 128 && image.pixelColor(x, y).blue() < 128;
  EXPECT_TRUE(red) << "the text is written in its colour";
}

// ---------------------------------------------------------------------------------------------------
// Menus and bar items

TEST(MenusTest, SubMenusBarButtonsAndActionButtons) {
  QMenu menu;
  menu.addAction("First");
  menu.addAction("Last");
  QList<int> clicked;
  // Position 1 puts the submenu between "First" (0) and "Last" (1). Its items are tagged 0, 1, 2
  // in the order of the captions, and the handler tells them apart by the sender's tag.
  QMenu* sub = AddSubMenu(&menu, {"Zero", "One", "Two"}, "Numbers", 1,
                          [&clicked](QAction* sender) { clicked << GetComponentTag(sender); });
  EXPECT_EQ(Texts(menu.actions()), QStringList({"First", "Numbers", "Last"}));
  EXPECT_EQ(menu.actions()[1]->menu(), sub);
  ASSERT_EQ(sub->actions().size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetComponentTag(sub->actions()[i]), i);
  sub->actions()[2]->trigger();
  sub->actions()[0]->trigger();
  EXPECT_EQ(clicked, QList<int>({2, 0}));

  // Goes in at position 0 with a separator in front of it, so "First" moves from index 0 to index
  // 2.
  QAction* down = AddBarButton("Down", &menu, &menu, 7, true, true, 0, true, true, nullptr);
  EXPECT_EQ(Texts(menu.actions()), QStringList({"-", "Down", "First", "Numbers", "Last"}));
  EXPECT_TRUE(down->isChecked());
  EXPECT_TRUE(down->font().bold());
  EXPECT_EQ(GetComponentTag(down), 7);
  EXPECT_EQ(down->parent(), &menu);

  QAction source("Refresh");
  int triggered = 0;
  QObject::connect(&source, &QAction::triggered, [&triggered] { ++triggered; });
  // Position -1 appends the item at the end of the menu. The item is an action of its own that
  // passes its trigger on to the source, whose handler therefore runs once.
  QAction* item = AddActionButtonToMenu(&source, &menu, false, -1, false, false);
  EXPECT_EQ(menu.actions().last(), item);
  EXPECT_EQ(item->text(), "Refresh");
  item->trigger();
  EXPECT_EQ(triggered, 1);
  // Changed after the item was made, so the checks below show a lasting connection and not a copy
  // taken at creation.
  source.setText("Reload");
  source.setEnabled(false);
  EXPECT_EQ(item->text(), "Reload") << "the item follows its action";
  EXPECT_FALSE(item->isEnabled());

  EXPECT_THROW(AddSubMenu(nullptr, {}, "x", 0, nullptr), EAssertionFailed);
  EXPECT_THROW(AddActionButton(nullptr, &menu, &menu, false, 0, false, false), EAssertionFailed);
}

TEST(MenusTest, PopupsTakeTheSchemeAndShowWhereAsked) {
  QWidget window;
  window.setGeometry(100, 100, 200, 100);
  auto* button = new QPushButton("Menu", &window);
  button->setGeometry(10, 20, 80, 30);
  window.show();
  QMenu menu;
  menu.addAction("Item");
  menu.setFont(QFont("Courier", 14));
  PopupMenuBelowButton(button, &menu);
  EXPECT_TRUE(menu.isVisible());
  EXPECT_TRUE(HasStandardFont(menu.font()));
  // The button is 30 pixels high, so (0, 30) is the point just under its left edge. With the
  // window at (100, 100) and the button at (10, 20) that is (110, 150) on the screen; mapToGlobal
  // keeps the check right if the window manager places the window elsewhere.
  EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 30)));
  menu.close();

  PopupMenuAtControlPoint(&menu, QPoint(5, 6), &window);
  EXPECT_EQ(menu.pos(), window.mapToGlobal(QPoint(5, 6)));
  menu.close();

  // A button without a parent is refused, although the button and the menu both exist.
  QPushButton orphan;
  EXPECT_THROW(PopupMenuBelowButton(&orphan, &menu), EAssertionFailed);
  EXPECT_THROW(PopupMenuAt(nullptr, QPoint(), true), EAssertionFailed);
}

TEST(MenusTest, AContextMenuIsFilledShownAndFreed) {
  QWidget window;
  window.show();
  bool handled = false;
  // A QPointer turns null when its object is destroyed, which lets the test see the deletion
  // without touching the freed menu.
  QPointer<QMenu> shown;
  // ShowContextMenu comes back only after the menu has closed, so the closing must be scheduled
  // beforehand. The timer fires while the menu is open and finds it through the pointer set by the
  // fill callback.
  QTimer::singleShot(50, [&shown] {
    if (shown) shown->close();
  });
  ShowContextMenu(QPoint(3, 4), &window, handled, [&shown](QMenu* menu) {
    menu->addAction("Copy");
    shown = menu;
  });
  EXPECT_TRUE(handled);
  EXPECT_TRUE(shown.isNull()) << "the menu is freed once it closes";
  EXPECT_THROW(ShowContextMenu(QPoint(), nullptr, handled, nullptr), EAssertionFailed);
}
