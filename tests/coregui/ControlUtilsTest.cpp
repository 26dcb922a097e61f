/*
 * Checks two widget helpers: whether a control can really be used, given the state of its parents,
 * and how one action is made to mirror another. The action test copies repeatedly between the same
 * pair, changing the source in between, so it also covers what a repeated copy must not duplicate.
 */
#include "uControlUtils.h"

#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ControlUtils, ControlIsUsableOnlyWhenItAndItsWindowAreEnabledAndShown) {
  QWidget window;
  auto* panel = new QWidget(&window);
  auto* button = new QWidget(panel);
  EXPECT_FALSE(IsControlReallyEnabled(button));  // the window was never shown
  window.show();
  EXPECT_TRUE(IsControlReallyEnabled(button));
  // Only the parent is disabled; Qt passes that on to the button.
  panel->setEnabled(false);
  EXPECT_FALSE(IsControlReallyEnabled(button));
  panel->setEnabled(true);
  panel->hide();
  EXPECT_FALSE(IsControlReallyEnabled(button));
  EXPECT_FALSE(IsControlReallyEnabled(nullptr));
}

TEST(ControlUtils, CopiedActionForwardsOnceAndFollowsTheIcon) {
  QAction source("&Refresh"), target;
  source.setToolTip("Refresh the list");
  source.setShortcuts({QKeySequence("F5"), QKeySequence("Ctrl+R")});
  source.setEnabled(false);
  source.setProperty("helpContext", 42);
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  source.setIcon(QIcon(pixmap));
  int runs = 0;
  QObject::connect(&source, &QAction::triggered, [&] { ++runs; });

  CopyActionProperties(&source, &target, false);
  // The second copy must not connect the forwarding again, or the single trigger below would count
  // 2 runs.
  CopyActionProperties(&source, &target, false);
  EXPECT_EQ(target.text(), "&Refresh");
  EXPECT_EQ(target.toolTip(), "Refresh the list");
  EXPECT_EQ(target.property("helpContext").toInt(), 42);
  EXPECT_TRUE(target.isEnabled());  // state is copied only when asked
  EXPECT_TRUE(target.shortcuts().isEmpty());
  EXPECT_TRUE(target.isVisible());
  // A disabled QAction ignores activation, so the source is enabled before the forwarded trigger.
  source.setEnabled(true);
  target.trigger();
  EXPECT_EQ(runs, 1);

  source.setEnabled(false);
  CopyActionProperties(&source, &target, true);
  EXPECT_FALSE(target.isEnabled());
  EXPECT_EQ(target.shortcuts().size(), 2);

  // Without an icon on the source, the next copy hides the target.
  source.setIcon(QIcon());
  CopyActionProperties(&source, &target, true);
  EXPECT_FALSE(target.isVisible());
}
