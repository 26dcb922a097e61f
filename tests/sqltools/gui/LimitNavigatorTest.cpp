// The row-window model and the paging bar over it: the window's SELECT, the moves, and what the
// bar offers at each point.

#include "fruLimitNavigator.h"
#include "fruLimitOptions.h"
#include "uDataLimitNavigator.h"

#include <QSpinBox>
#include <QToolButton>

#include "Screenshots.h"

#include <gtest/gtest.h>

namespace {

// A table whose server can (or cannot) read a window of rows.
class TTestContainer : public TCoreDataContainerImp {
 public:
  explicit TTestContainer(bool rowLimit) : TCoreDataContainerImp(QStringLiteral("T")), FRowLimit(rowLimit) {}
  bool SupportsRowLimit() override { return FRowLimit; }
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override {
    text = QStringLiteral("select * from \"T\" limit %1 offset %2").arg(count).arg(offset);
  }

 private:
  bool FRowLimit;
};

struct TNavigatorFixture {
  explicit TNavigatorFixture(qint64 count, int limit, bool rowLimit = true)
      : Navigator(
            std::make_shared<TDataLimitNavigator>(std::make_shared<TTestContainer>(rowLimit), count, limit)) {
    Navigator->OnChange = [this](TDataLimitNavigator* n) {
      QString sql;
      n->GetSQL(sql);
      Read << sql;
    };
  }
  std::shared_ptr<TDataLimitNavigator> Navigator;
  // The statements the owner ran, one per change.
  QStringList Read;
};

TEST(DataLimitNavigatorTest, MovesTheWindowAndAsksForTheNextBlockOnDemand) {
  TNavigatorFixture f(95, 10);
  QString sql;
  f.Navigator->GetSQL(sql);
  EXPECT_EQ(sql, u"select * from \"T\" limit 10 offset 0");
  f.Navigator->Next();
  f.Navigator->Next();
  f.Navigator->Prior();
  f.Navigator->Last();
  f.Navigator->First();
  EXPECT_EQ(f.Read,
            QStringList({"select * from \"T\" limit 10 offset 10", "select * from \"T\" limit 10 offset 20",
                         "select * from \"T\" limit 10 offset 10", "select * from \"T\" limit 10 offset 90",
                         "select * from \"T\" limit 10 offset 0"}));
  // The same page size fires nothing; another keeps the offset.
  f.Navigator->Next();
  f.Read.clear();
  f.Navigator->SetLimit(10);
  f.Navigator->SetLimit(25);
  EXPECT_EQ(f.Read, QStringList({"select * from \"T\" limit 25 offset 10"}));
}

TEST(DataLimitNavigatorTest, LastPageAndClampedMoves) {
  struct Case {
    qint64 Count;
    int Limit;
    int StartOffset;
    int OffsetAfterLast;
  } cases[] = {{95, 10, 0, 90}, {100, 10, 0, 90}, {0, 1000, 0, 0}, {-1, 10, 30, 30}, {50, 0, 0, 0}};
  for (const Case& c : cases) {
    TNavigatorFixture f(c.Count, c.Limit);
    for (int i = 0; c.Limit > 0 && i < c.StartOffset / c.Limit; ++i) f.Navigator->Next();
    f.Navigator->Last();
    EXPECT_EQ(f.Navigator->GetOffset(), c.OffsetAfterLast) << c.Count << "/" << c.Limit;
  }
  // Prior from offset 5 with page size 10 stops at 0.
  TNavigatorFixture f(100, 5);
  f.Navigator->Next();
  f.Navigator->SetLimit(10);
  f.Navigator->Prior();
  EXPECT_EQ(f.Navigator->GetOffset(), 0);
}

TEST(DataLimitNavigatorTest, FetchAllReadsEverythingAndInitStartsOver) {
  TNavigatorFixture f(5000, 1000);
  f.Navigator->Next();
  f.Navigator->FetchAllRecords();
  f.Navigator->FetchAllRecords();
  EXPECT_EQ(f.Read, QStringList({"select * from \"T\" limit 1000 offset 1000", "select * from \"T\"",
                                 "select * from \"T\""}));
  EXPECT_FALSE(f.Navigator->IsLimited());
  f.Read.clear();
  f.Navigator->Init(std::make_shared<TTestContainer>(true), 10, 3);
  EXPECT_TRUE(f.Read.isEmpty());
  EXPECT_TRUE(f.Navigator->IsLimited());
  EXPECT_EQ(f.Navigator->GetOffset(), 0);
  // A container that cannot limit rows always reads them all.
  TNavigatorFixture whole(5000, 1000, false);
  QString sql;
  whole.Navigator->GetSQL(sql);
  EXPECT_EQ(sql, u"select * from \"T\"");
  EXPECT_FALSE(whole.Navigator->IsLimited());
}

struct TBarState {
  bool First, Prior, Next, Last, Limit, FetchAll;
  QString LastHint;
};

TBarState ReadBar(TfrmLimitNavigator& bar) {
  TfrmLimitOptions* o = bar.GetOptions();
  return {o->buFirst->isEnabled(), o->buPrev->isEnabled(),     o->buNext->isEnabled(), o->buLast->isEnabled(),
          o->edLimit->isEnabled(), o->buFetchAll->isEnabled(), o->buLast->toolTip()};
}

TEST(LimitNavigatorFrameTest, OffersTheMovesThatMakeSense) {
  TNavigatorFixture f(95, 10);
  TfrmLimitNavigator bar(nullptr, f.Navigator);
  bar.show();
  bar.grab().save(ScreenshotPath("LimitNavigator.png"));
  TBarState s = ReadBar(bar);
  EXPECT_FALSE(s.First || s.Prior);
  EXPECT_TRUE(s.Next && s.Last && s.Limit && s.FetchAll);
  EXPECT_EQ(s.LastHint, u"LIMIT 10 OFFSET 90");
  EXPECT_EQ(bar.GetOptions()->buNext->toolTip(), u"LIMIT 10 OFFSET 10");
  // The buttons drive the model; the owner re-reads and updates the bar.
  bar.GetOptions()->buLast->click();
  bar.UpdateView();
  s = ReadBar(bar);
  EXPECT_TRUE(s.First && s.Prior);
  EXPECT_FALSE(s.Next || s.Last);
  EXPECT_EQ(bar.GetOptions()->buPrev->toolTip(), u"LIMIT 10 OFFSET 80");
  // The page size from the editor.
  bar.GetOptions()->edLimit->setValue(40);
  EXPECT_EQ(f.Navigator->GetLimit(), 40);
  // Fetch all: the whole table, and nothing more to page.
  bar.GetOptions()->buFetchAll->click();
  bar.UpdateView();
  s = ReadBar(bar);
  EXPECT_FALSE(s.First || s.Prior || s.Next || s.Last || s.Limit || s.FetchAll);
  EXPECT_EQ(f.Read.last(), u"select * from \"T\"");
}

TEST(LimitNavigatorFrameTest, UnknownAndEmptyCounts) {
  // Unknown count after two pages forward: only the backward moves; fetch all is not offered, as
  // reading an unknown number of rows whole is what paging is there to avoid.
  TNavigatorFixture unknown(-1, 10);
  unknown.Navigator->Next();
  unknown.Navigator->Next();
  TfrmLimitNavigator bar(nullptr, unknown.Navigator);
  TBarState s = ReadBar(bar);
  EXPECT_TRUE(s.First && s.Prior);
  EXPECT_FALSE(s.Next || s.Last || s.Limit || s.FetchAll);
  EXPECT_EQ(s.LastHint, u"ALL");
  // No rows, page size 1000: nothing to move to.
  TNavigatorFixture empty(0, 1000);
  bar.SetNavigator(empty.Navigator);
  s = ReadBar(bar);
  EXPECT_FALSE(s.First || s.Prior || s.Next || s.Last);
  EXPECT_EQ(s.LastHint, u"LIMIT 1000 OFFSET 0");
  // Without a navigator the bar hides its buttons.
  bar.SetNavigator(nullptr);
  EXPECT_TRUE(bar.GetOptions()->isHidden());
}

}  // namespace
