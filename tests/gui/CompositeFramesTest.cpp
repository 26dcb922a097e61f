// Composite frames: parts on tabs or stacked with splitters, titled wrappers that give their
// control back, and placements (active tab, open parts and sizes) stored and restored.
#include "fruComposite.h"
#include "fruGroupTitle.h"
#include "fruSplittedComposite.h"
#include "fruTitle.h"
#include "uRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A part that may not grow beyond a height.
class TLimitedPart : public QLabel, public IHeightLimited {
 public:
  // The part just reports its limit and does not apply it to itself, so any cut seen in a test is
  // the composite's work.
  explicit TLimitedPart(int limit) : FLimit(limit) {}
  int GetMaxHeight() override { return FLimit; }
  bool HasMaxHeight() override { return true; }

 private:
  int FLimit;
};

// The part starts as a child of the given parent, which lets a test check that the composite hands
// it back there. The height is a starting size that the composite may change.
QWidget* MakePart(QWidget* parent, int height) {
  auto* part = new QLabel(parent);
  part->resize(200, height);
  return part;
}

template <typename T>
std::unique_ptr<T> MakeComposite(const QString& key) {
  std::unique_ptr<T> composite(CreateComposite<T>(nullptr, nullptr, nullptr));
  composite->SetPlacementKey(key);
  // The 600 pixels of height are what the split tests divide among their parts, so their expected
  // heights depend on this number.
  composite->resize(400, 600);
  return composite;
}

// Showing the widget and running the pending events lets the layouts settle. Part heights read
// before that may not be final.
void ShowAndSettle(QWidget* widget) {
  widget->show();
  QApplication::processEvents();
}

}  // namespace

TEST(TabComposite, PartsTabsAndTheStoredActiveTab) {
  const QString key = QStringLiteral("Software\\Tests\\Composites\\Tabs");
  QWidget owner;
  QWidget* first = MakePart(&owner, 100);
  QWidget* second = MakePart(&owner, 100);
  {
    // The inner scope destroys this composite before the second one is built with the same key, so
    // what the second one restores can come from storage alone.
    auto composite = MakeComposite<TfrmTabComposite>(key);
    EXPECT_NE(composite->AddPart(first, "First"), nullptr);
    // A control can be a part once: adding it again answers null and leaves the count at 1,
    // whatever caption is given.
    EXPECT_EQ(composite->AddPart(first, "Again"), nullptr);
    EXPECT_EQ(composite->PartCount(), 1);
    EXPECT_TRUE(composite->GetPageControl()->tabBar()->isHidden());
    composite->AddPart(second, "Second");
    EXPECT_FALSE(composite->GetPageControl()->tabBar()->isHidden());
    EXPECT_EQ(composite->Parts(0)->Next, composite->Parts(1));
    composite->SetActivePart(composite->Parts(1));
    composite->SavePlacements();
  }
  // Destroying the composite gave the parts back.
  EXPECT_EQ(first->parentWidget(), &owner);
  auto composite = MakeComposite<TfrmTabComposite>(key);
  int changedTo = -1;
  composite->SetOnTabChanged([&](TfrmTabComposite*, int index) { changedTo = index; });
  // Arranging waits until EndUpdate and then happens once for both parts. The stored state was
  // saved for two parts, so it can be applied when both are present, not after the first.
  composite->BeginUpdate();
  composite->AddPart(first, "First");
  composite->AddPart(second, "Second");
  EXPECT_EQ(composite->ArrangeCount(), 0);
  composite->EndUpdate();
  EXPECT_EQ(composite->ArrangeCount(), 1);
  EXPECT_EQ(composite->ActivePart(), composite->Parts(1));
  // Restoring the stored tab also reports the change through the callback, here with index 1.
  EXPECT_EQ(changedTo, 1);

  // Stored for two parts, nothing is restored for three.
  QWidget* third = MakePart(&owner, 100);
  // Tab 0 is made active first, so that a wrongly restored index 1 would show.
  composite->GetPageControl()->setCurrentIndex(0);
  composite->AddPart(third, "Third");
  EXPECT_EQ(composite->ActivePart(), composite->Parts(0));
}

TEST(TabComposite, RemovingATitledPartGivesTheControlBackAndFreesTheWrapper) {
  QWidget owner;
  QWidget* part = MakePart(&owner, 80);
  auto composite = MakeComposite<TfrmTabComposite>(QString());
  TPlacementInfo* info = composite->AddTitledControl(part, "Columns");
  ASSERT_NE(info, nullptr);
  // A QPointer turns null when its object is destroyed, so it can be checked after the removal,
  // where a plain pointer would dangle.
  QPointer<TfrmTitled> wrapper = info->GetTitled();
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->GetTitleFrame()->GetTitle(), "Columns");
  // The part is found by the original control although the composite holds its wrapper. The same
  // lookup key makes a second AddTitledControl a duplicate, answered with null.
  EXPECT_EQ(composite->FindPart(part), info);
  EXPECT_EQ(composite->AddTitledControl(part, "Columns"), nullptr);
  composite->RemovePart(part);
  EXPECT_EQ(composite->PartCount(), 0);
  EXPECT_EQ(part->parentWidget(), &owner);
  // No events are processed by the test between the removal and this check, so the wrapper must be
  // gone when RemovePart returns. The part has to leave it first, because a QWidget deletes its
  // children.
  EXPECT_TRUE(wrapper.isNull());
}

TEST(SplitComposite, OnePartFillsTheFrameWithoutLinkOrSplitter) {
  QWidget owner;
  QWidget* only = MakePart(&owner, 100);
  auto composite = MakeComposite<TfrmSplittedComposite>(QString());
  TPlacementInfo* info = composite->AddTitledControl(only, "Data");
  ShowAndSettle(composite.get());
  EXPECT_EQ(composite->GetMainPlacement(), info);
  EXPECT_FALSE(info->GetTitled()->GetTitleFrame()->IsLinkVisible());
  EXPECT_FALSE(composite->GetSplitter()->isCollapsible(0));
  // The part gets nearly the whole frame: at least 590 of its 600 pixels.
  EXPECT_GE(composite->PartHeight(info), 590);
}

TEST(SplitComposite, StackedPartsHideMaximizeRestoreAndTheMainPartKeeps30Pixels) {
  QWidget owner;
  auto composite = MakeComposite<TfrmSplittedComposite>(QString());
  TPlacementInfo* top1 = composite->AddTitledControl(MakePart(&owner, 100), "Fields");
  TPlacementInfo* top2 = composite->AddTitledControl(MakePart(&owner, 100), "Indices");
  // The part added last becomes the main one. The two before it are stacked above and can be
  // hidden.
  TPlacementInfo* main = composite->AddTitledControl(MakePart(&owner, 100), "Data");
  ShowAndSettle(composite.get());
  TfrmTitle* mainTitle = main->GetTitled()->GetTitleFrame();

  EXPECT_EQ(composite->GetMainPlacement(), main);
  EXPECT_EQ(top1->GetTitled()->GetTitleFrame()->GetLinkLabel()->text(), "Hide");
  EXPECT_EQ(mainTitle->GetLinkLabel()->text(), "Maximize");
  EXPECT_TRUE(composite->IsPartOpen(top1));
  // All three parts start 100 high, so a taller main part shows that it takes the space left over
  // in the 600 pixels.
  EXPECT_GT(composite->PartHeight(main), composite->PartHeight(top1));

  // A drag towards the bottom stops where the main part keeps its 30 pixels.
  composite->DragSplitter(top2, 10000);
  EXPECT_GE(composite->PartHeight(main), 30);
  EXPECT_TRUE(composite->IsPartOpen(top2));
  // Setting a height from code obeys the same limit as dragging: 5000 is more than the frame has,
  // and the main part still keeps its 30.
  composite->SetPartHeight(top1, 5000);
  EXPECT_GE(composite->PartHeight(main), 30);

  // The click is a toggle. The first one closes both upper parts and changes the link to
  // "Restore", the second one reopens them and changes it back.
  composite->MaximizeClick();
  EXPECT_FALSE(composite->IsPartOpen(top1));
  EXPECT_FALSE(composite->IsPartOpen(top2));
  EXPECT_EQ(mainTitle->GetLinkLabel()->text(), "Restore");
  composite->MaximizeClick();
  EXPECT_TRUE(composite->IsPartOpen(top1));
  EXPECT_TRUE(composite->IsPartOpen(top2));
  EXPECT_EQ(mainTitle->GetLinkLabel()->text(), "Maximize");

  // "Hide" collapses its own part only.
  top1->GetTitled()->GetTitleFrame()->laLinkClick();
  EXPECT_FALSE(composite->IsPartOpen(top1));
  EXPECT_TRUE(composite->IsPartOpen(top2));
}

TEST(SplitComposite, StoredStatesAndSizesComeBackCutToTheLimit) {
  const QString key = QStringLiteral("Software\\Tests\\Composites\\Split");
  QWidget owner;
  auto* limited = new TLimitedPart(120);
  // The owner deletes the part at the end of the test. It is declared before the composites, so it
  // outlives them and can take its parts back.
  limited->setParent(&owner);
  limited->resize(200, 100);
  QWidget* other = MakePart(&owner, 100);
  QWidget* main = MakePart(&owner, 100);
  {
    auto composite = MakeComposite<TfrmSplittedComposite>(key);
    composite->AddPart(limited);
    composite->AddPart(other);
    composite->AddPart(main);
    ShowAndSettle(composite.get());
    composite->ClosePart(composite->Parts(1));
    composite->SavePlacements();
  }
  {
    // A size above the part's limit, as an older layout may have stored.
    TRegistry registry;
    // Placement_0 belongs to the first part. The key is opened without creating it, so this fails
    // if SavePlacements stored nothing there.
    ASSERT_TRUE(registry.OpenKey(key + QStringLiteral("\\Placement_0"), false));
    registry.WriteInteger(QStringLiteral("Size"), 400);
    // The changed size must be in the registry before the next composite reads it.
    registry.CloseKey();
    registry.Flush();
  }
  auto composite = MakeComposite<TfrmSplittedComposite>(key);
  composite->BeginUpdate();
  composite->AddPart(limited);
  composite->AddPart(other);
  composite->AddPart(main);
  composite->EndUpdate();
  ShowAndSettle(composite.get());
  EXPECT_TRUE(composite->IsPartOpen(composite->Parts(0)));
  // The stored 400 is cut to the part's limit of 120, and the result is exactly 120 because the
  // frame has room for it.
  EXPECT_EQ(composite->PartHeight(composite->Parts(0)), 120);
  EXPECT_FALSE(composite->IsPartOpen(composite->Parts(1)));
  composite->OpenPart(composite->Parts(1));
  // A part restored as closed must still open to a usable height and not to zero.
  EXPECT_GE(composite->PartHeight(composite->Parts(1)), 30);
}

TEST(GroupTitle, CaptionAndAnOptionalCloseButton) {
  std::unique_ptr<TfrmGroupTitle> title(CreateFrame<TfrmGroupTitle>());
  EXPECT_EQ(title->height(), 20);
  EXPECT_EQ(title->GetCaption(), "Start");
  EXPECT_FALSE(title->IsCloseButtonVisible());
  int closed = 0;
  title->SetOnClose([&] { ++closed; });
  title->SetCloseButtonVisible(true);
  // click() works on a button whose frame has not been shown, so no event loop is needed here.
  title->GetCloseButton()->click();
  EXPECT_EQ(closed, 1);
}
