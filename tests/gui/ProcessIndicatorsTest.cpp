// Process indicators: the animation frame with its clock, text and Cancel button, the global
// indicator's state line set through the class manager's hook, and the managers that create, show
// and free the frame (a frame freed with its parent is only forgotten).
#include "VGClassManager.h"
#include "fruAnimate.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

TEST(AnimateFrame, ClockTextAndASingleCancel) {
  std::unique_ptr<TfrmAnimate> frame(CreateAnimateFrame(
      nullptr, nullptr, [](QWidget* owner) { return new TfrmAnimate(owner); },
      QStringLiteral("Executing query...")));
  EXPECT_TRUE(frame->IsAnimating());
  EXPECT_EQ(frame->GetResourceName(), "PROGRESS");
  EXPECT_EQ(frame->GetProgressText(), "Executing query...");

  // Past a day the clock wraps, as "hh:nn:ss" shows it.
  frame->SetStartTime(QDateTime::currentDateTime().addSecs(-(25 * 3600 + 61)));
  frame->tmrTimeCounterTimer();
  EXPECT_EQ(frame->GetTimeText(), "01:01:01");

  // Cancel appears once the owner allows it, and fires once.
  EXPECT_TRUE(frame->GetCancelButton()->isHidden());
  int cancels = 0;
  frame->OnCancel = [&] { ++cancels; };
  frame->OnQueryCanCancel = [](bool& allow) { allow = true; };
  frame->tmrTimeCounterTimer();
  EXPECT_FALSE(frame->GetCancelButton()->isHidden());
  EXPECT_TRUE(frame->GetCancelButton()->isEnabled());
  frame->GetCancelButton()->click();
  frame->GetCancelButton()->click();
  EXPECT_EQ(cancels, 1);
  frame->StartAnimation();
  frame->GetCancelButton()->click();
  EXPECT_EQ(cancels, 2);
  frame->Stop();
  EXPECT_FALSE(frame->IsAnimating());
}

TEST(ProcessIndicatorManager, ShowsTheGlobalIndicatorAndForgetsAFrameFreedWithItsParent) {
  auto parent = std::make_unique<QWidget>();
  parent->resize(400, 300);
  TProcessIndicatorManager manager;
  manager.StartIndicator(parent.get(), QStringLiteral("Refreshing"));
  ASSERT_TRUE(manager.IsActive());
  auto* frame = dynamic_cast<TfrmGlobalProcessIndicator*>(manager.GetFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->parentWidget(), parent.get());
  EXPECT_EQ(frame->geometry(), parent->rect());
  manager.SetTextIfActive(QStringLiteral("Refreshing tables"));
  QString text;
  manager.GetIndicatorText(text);
  EXPECT_EQ(text, "Refreshing tables");

  // The state line follows the process-state hook; an empty text and a negative image hide it.
  TCommonClassManager::ShowProcessState(QStringLiteral("Retrieving tables..."), 0);
  EXPECT_EQ(frame->GetStateLabel()->text(), "Retrieving tables...");
  EXPECT_FALSE(frame->GetStateLabel()->isHidden());
  EXPECT_FALSE(frame->GetStateImage()->isHidden());
  TCommonClassManager::ShowProcessState(QString(), -1);
  EXPECT_TRUE(frame->GetStateLabel()->isHidden());
  EXPECT_TRUE(frame->GetStateImage()->isHidden());

  parent.reset();
  EXPECT_EQ(manager.GetFrame(), nullptr);
  EXPECT_EQ(TCommonClassManager::GetProcessIndicator(), nullptr);
  manager.StopIndicator();
  EXPECT_FALSE(manager.IsActive());
}
