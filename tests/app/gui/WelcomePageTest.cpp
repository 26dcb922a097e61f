// The welcome page and the wizard picture, offscreen: recent projects most recent last, with the
// note for none and the open request of a click; the news source that fetches nothing but https
// (a plain http feed never loads and shows no items); the side picture.
#include "../../gui/GuiTestSupport.h"
#include "fruDataComparerWelcomePageContent.h"
#include "fruConnectionType.h"
#include "fruDataComparerWizardImage.h"
#include "fruGroupTitle.h"
#include "fruOverlay.h"
#include "fruRecentProjects.h"
#include "fruRssFeed.h"
#include "fruWelcomePageContent.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

// Each test builds one frame without a parent, fills or waits on it, and then reads the child
// widgets or the callback results to see what a user would get. The frames sit in unique_ptr
// because no Qt parent would delete them, and no state passes from one test to the next.
TEST(RecentProjects, NoProjectsShowOnlyTheNote) {
  auto frame = std::unique_ptr<TfrmRecentProjects>(CreateFrame<TfrmRecentProjects>(nullptr, GetNullLocalizer()));
  frame->FillRecentProjects({});
  EXPECT_EQ(frame->GetItemCount(), 0);
  // isHidden reads the overlay's own flag. isVisible would be false here in either case, since the
  // frame itself is not shown.
  EXPECT_FALSE(frame->GetOverlay()->isHidden());
  EXPECT_EQ(frame->GetOverlay()->GetText(), QStringLiteral("There are no recent projects."));
}

TEST(RecentProjects, TheMostRecentProjectIsLastAndAClickOpensItsFullPath) {
  auto frame = std::unique_ptr<TfrmRecentProjects>(CreateFrame<TfrmRecentProjects>(nullptr, GetNullLocalizer()));
  QStringList opened;
  frame->SetOnOpenProject([&](QObject*, const QString& fileName) { opened << fileName; });
  // As the settings keep them: most recent first.
  const QStringList recent{QStringLiteral("/home/dba/newest.db2pcp"), QStringLiteral("/home/dba/middle.db2pcp"),
                           QStringLiteral("/home/dba/<b>oldest</b>.db2pcp")};
  frame->FillRecentProjects(recent);
  EXPECT_TRUE(frame->GetOverlay()->isHidden());
  const std::vector<TfrmRecentProjectItem*> items = frame->GetItemsTopDown();
  ASSERT_EQ(items.size(), 3u);
  // The list is shown reversed: of three paths, recent[2] is the top item and recent[0] the bottom
  // one.
  EXPECT_EQ(items[0]->laProject->text(), recent[2]);
  // As rich text the <b> tags in this path would vanish from the label, so the format must stay
  // plain.
  EXPECT_EQ(items[0]->laProject->textFormat(), Qt::PlainText);
  EXPECT_EQ(items[2]->laProject->text(), recent[0]);
  items[2]->show();
  QTest::mouseClick(items[2]->laProject, Qt::LeftButton);
  // One click arrives as a mouse event and one as a direct handler call; both must reach the
  // frame's callback with the full path.
  items[0]->laProjectClick();
  EXPECT_EQ(opened, (QStringList{recent[0], recent[2]}));

  // Filling again replaces the items, also from inside an item's own click.
  items[1]->SetOnOpenProject([&](QObject*, const QString&) { frame->FillRecentProjects({recent[1]}); });
  // The refill runs while this item's click handler is still on the stack, so the item has to
  // outlive the call.
  items[1]->laProjectClick();
  // Deferred deletions wait for an event loop, so they are flushed here. The pointers in items may
  // dangle afterwards, hence the fresh GetItemsTopDown calls.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(frame->GetItemsTopDown().size(), 1u);
  EXPECT_EQ(frame->GetItemsTopDown()[0]->GetFileName(), recent[1]);
}

TEST(WelcomePage, APlainHttpFeedIsNeverFetchedAndShowsNoNews) {
  QTemporaryDir cache;
  ASSERT_TRUE(cache.isValid());
  // Declared before the page, which takes the raw pointer, so it is destroyed after it.
  const auto refresher = CreateCompanyNewsRefresher(QStringLiteral("http://127.0.0.1:9/news.xml"),
                                                    cache.filePath(QStringLiteral("News/CompanyNews.xml")));
  auto page = std::unique_ptr<TfrmDataComparerWelcomePageContent>(
      CreateFrame<TfrmDataComparerWelcomePageContent>(nullptr, refresher.get(), GetNullLocalizer()));
  EXPECT_EQ(page->frmGroupTitleRecentProjects->GetCaption(), QStringLiteral("Recent projects"));
  EXPECT_FALSE(page->GetCommonContent()->GetNewsTitle()->IsCloseButtonVisible());
  page->GetRecentProjectsFrame()->FillRecentProjects(
      {QStringLiteral("/home/dba/sales.db2pcp"), QStringLiteral("/home/dba/hr.db2pcp")});
  // The error, item and cache checks mean something only once loading has ended.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->GetCommonContent()->IsLoading(); }, 30000));
  EXPECT_TRUE(page->GetCommonContent()->GetLastError().contains(QStringLiteral("https")));
  EXPECT_EQ(page->GetCommonContent()->GetRssFeedFrame()->findChildren<QLabel*>(QStringLiteral("laCaption")).size(), 0);
  EXPECT_FALSE(QFile::exists(cache.filePath(QStringLiteral("News/CompanyNews.xml"))));
  page->resize(640, 480);
  page->show();
  SaveGrab(page.get(), QStringLiteral("welcome-page"));
}

TEST(WizardImage, ShowsTheProgramPictureWithTheHomePageLink) {
  auto image = std::unique_ptr<TfrmDataComparerWizardImage>(CreateFrame<TfrmDataComparerWizardImage>(nullptr));
  QString name;
  image->GetImageResourceName(name);
  EXPECT_EQ(name, QStringLiteral("LOGO"));
  // The resource name alone does not prove that a picture was loaded; the pixmap does.
  EXPECT_FALSE(image->GetImageControl()->pixmap().isNull());
  EXPECT_FALSE(image->laMainPage->text().isEmpty());
  image->resize(125, 360);
  image->show();
  SaveGrab(image.get(), QStringLiteral("wizard-image"));
}
