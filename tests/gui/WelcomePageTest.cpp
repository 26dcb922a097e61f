// The welcome page's news: the background worker, the news frames, and the whole page loading a
// feed from a loopback HTTPS server with test certificates.
#include "GUIApplication.h"
#include "GuiTestSupport.h"
#include "HttpsTestServer.h"
#include "UrlRecorder.h"
#include "fruGroupTitle.h"
#include "fruOverlay.h"
#include "fruRssFeed.h"
#include "fruRssFeedItem.h"
#include "fruWelcomePageContent.h"
#include "uBackgroundWorker.h"
#include "uLocalizer.h"
#include "uRssFeed.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Answers the page's texts with marked translations, to show the localizer is asked.
class MarkingLocalizer : public TNullLocalizer {
 public:
  // Every key except "langUnableToLoadNews" comes back in brackets, so "Loading news..." turns
  // into "[Loading news...]". A caption without brackets therefore did not pass through here,
  // apart from that one key.
  QString LocalizeString(const QString& key, const QString& defaultText) override {
    return key == "langUnableToLoadNews" ? defaultText : "[" + defaultText + "]";
  }
};

// Reads the labels themselves, from the top item down, so comparing the result checks both the
// texts and their order.
QStringList Captions(TfrmRssFeed* feed) {
  QStringList captions;
  for (TfrmRssFeedItem* item : feed->GetItemsTopDown()) captions << item->GetCaptionLabel()->text();
  return captions;
}

// isVisibleTo(feed) asks whether the overlay would show if the feed did, so this also works for
// pages that a test never shows. An empty result can mean a hidden overlay or one without text.
QString OverlayText(TfrmRssFeed* feed) {
  return feed->GetOverlay()->isVisibleTo(feed) ? feed->GetOverlay()->GetText() : QString();
}

}  // namespace

// The callbacks capture the locals of this test by reference, so each phase waits for its
// completion before it reads or reuses them. The three phases are a normal run, a work that
// throws, and a worker destroyed in the middle of its work.
TEST(BackgroundWorkerTest, WorksOnAThreadCompletesOnTheGuiThreadAndRunsOnceAtATime) {
  TBackgroundWorker worker;
  worker.setObjectName("News");
  QThread* workThread = nullptr;
  QThread* completeThread = nullptr;
  bool completed = false;
  // Starts as true so that the later check for false proves that the callback wrote it.
  bool wasCancelled = true;
  // Atomic because this thread sets it while the worker thread polls it.
  std::atomic_bool release{false};
  worker.SetOnWork([&](TBackgroundWorker*) {
    workThread = QThread::currentThread();
    while (!release) QThread::msleep(5);
  });
  worker.SetOnWorkComplete([&](TBackgroundWorker*, bool cancelled) {
    completeThread = QThread::currentThread();
    wasCancelled = cancelled;
    completed = true;
  });
  worker.Execute();
  // The first work cannot end before release is set, so the second Execute meets a running worker
  // whatever the timing.
  try {
    worker.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EBackgroundWorker& e) {
    EXPECT_EQ(e.Message(), "The background worker named 'News' is already running");
  }
  release = true;
  // qWaitFor processes events while it polls. The completion has to run on this very thread, which
  // a plain sleep would keep blocked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, 5000));
  EXPECT_NE(workThread, QThread::currentThread());
  EXPECT_EQ(completeThread, QThread::currentThread());
  EXPECT_FALSE(wasCancelled);
  EXPECT_FALSE(worker.IsWorking());

  // A work that raises completes as cancelled and its error is reported.
  QStringList reported;
  // The handler is shared by the whole application, so the previous one is kept here and put back
  // once the completion has arrived.
  const TExceptionEvent saved = GetApplicationExceptionHandler();
  SetApplicationExceptionHandler([&](QObject*, const std::exception& e) { reported << e.what(); });
  // Still true from the first run; without the reset the next wait would return at once. The
  // completion callback set above stays in use.
  completed = false;
  worker.SetOnWork([](TBackgroundWorker*) { throw Exception("work failed"); });
  worker.Execute();
  ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, 5000));
  SetApplicationExceptionHandler(saved);
  EXPECT_TRUE(wasCancelled);
  EXPECT_EQ(reported, QStringList{"work failed"});

  // Destroyed while working: the work is told to stop and waited for; no completion follows.
  completed = false;
  {
    // This worker's loop ends only on CancellationPending, so the destructor at the end of the
    // block has to raise that flag before it waits, or the test would hang.
    TBackgroundWorker busy;
    busy.SetOnWork([](TBackgroundWorker* self) {
      while (!self->CancellationPending()) QThread::msleep(5);
    });
    busy.SetOnWorkComplete([&](TBackgroundWorker*, bool) { completed = true; });
    busy.Execute();
  }
  // Runs the event loop for a moment, so that a completion still queued would be delivered and set
  // the flag before the check.
  QTest::qWait(50);
  EXPECT_FALSE(completed);
}

TEST(WelcomePageTest, OverlayCentresItsLinesAThirdDown) {
  TfrmOverlay overlay;
  overlay.resize(400, 600);
  overlay.show();
  // The first line break splits the text, while the one between double quotes does not, which
  // gives two lines instead of three. GetLines keeps the link tags as they were passed.
  overlay.SetText("Loading news...\r\nPlease <a>wait</a> or \"quoted\r\ntext\"");
  ASSERT_EQ(overlay.GetLabelCount(), 2);
  EXPECT_EQ(overlay.GetLines()[1], "Please <a>wait</a> or \"quoted\r\ntext\"");
  const int lineHeight = overlay.fontMetrics().height() + 4;
  // The two heights take both sides of the minimum: 600 / 3 = 200 is capped at 150, while 300 / 3
  // = 100 is used as it is. The second label sits one lineHeight below the first.
  for (const int height : {600, 300}) {
    SCOPED_TRACE(height);
    overlay.resize(400, height);
    const int top = std::min(150, height / 3);
    for (int i = 0; i < 2; ++i) {
      QLabel* label = overlay.GetLabel(i);
      EXPECT_EQ(label->y(), top + i * lineHeight);
      // The extra 20 matches the 20 pixels that a label is wider than its text. A label 120 wide
      // stands at (420 - 120) / 2 = 150, so its middle is 10 pixels right of the overlay's.
      EXPECT_EQ(label->x(), (400 + 20 - label->width()) / 2);
    }
  }
  EXPECT_EQ(overlay.GetLabel(0)->width(),
            overlay.GetLabel(0)->fontMetrics().horizontalAdvance("Loading news...") + 20);

  QStringList clicks;
  // Link and line both count from 0: "wait 0 1" is the first link, on the second line.
  overlay.SetOnLinkClick([&](TfrmOverlay*, const QString& text, int link, int line) {
    clicks << QString("%1 %2 %3").arg(text).arg(link).arg(line);
  });
  // Raises the label's signal directly, so the test need not find where the link is drawn.
  emit overlay.GetLabel(1)->linkActivated("#0");
  EXPECT_EQ(clicks, QStringList{"wait 0 1"});

  // The same text again keeps the labels.
  QLabel* first = overlay.GetLabel(0);
  overlay.SetText(overlay.GetText());
  // Comparing the pointers shows that the label was kept and not rebuilt with the same text.
  EXPECT_EQ(overlay.GetLabel(0), first);
}

TEST(WelcomePageTest, FeedFrameShowsPlainTextAndOpensOnlyWebLinks) {
  UrlRecorder desktop;
  TfrmRssFeed feed;
  feed.resize(340, 500);
  feed.show();
  // The panel depends on the address alone: hidden without one, shown once it is set, and hidden
  // again further down when the address is only blanks.
  EXPECT_FALSE(feed.GetMoreNewsPanel()->isVisibleTo(&feed));
  feed.SetMoreNewsUrl("https://news.example/all");
  EXPECT_TRUE(feed.GetMoreNewsPanel()->isVisibleTo(&feed));
  feed.AddItem("Older", "file:///etc/passwd", "", QDateTime());
  feed.AddItem("Script", "javascript:alert(1)", "", QDateTime());
  TfrmRssFeedItem* web =
      feed.AddItem("<b>Newest</b>", "https://news.example/1",
                   "A long description that has to wrap over more than one line of the item "
                   "frame, as news texts usually do.",
                   QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
  // Each added item goes above the earlier ones, so the captions read in reverse order of the
  // calls. The tags in the newest caption stay visible characters.
  EXPECT_EQ(Captions(&feed), (QStringList{"<b>Newest</b>", "Script", "Older"}));
  EXPECT_EQ(web->GetCaptionLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(web->GetDescriptionLabel()->textFormat(), Qt::PlainText);
  // The expected text uses the same default locale as the test process, so the check holds
  // whatever the regional settings are.
  EXPECT_EQ(web->GetDateLabel()->text(), QLocale().toString(QDate(2026, 3, 1), QLocale::ShortFormat));
  // The frame is as high as its wrapped description plus the margin.
  EXPECT_EQ(web->height(), web->GetDescriptionLabel()->geometry().bottom() + 1 + 8);
  // Proves that the description did wrap; with a single line the height check above would say
  // nothing about wrapping.
  EXPECT_GT(web->GetDescriptionLabel()->height(), web->GetDescriptionLabel()->fontMetrics().height());

  // Clicks all three captions, including those with the file: and javascript: links. Only the
  // https item and the "more news" address may reach the recorder.
  for (TfrmRssFeedItem* item : feed.GetItemsTopDown())
    QTest::mouseClick(item->GetCaptionLabel(), Qt::LeftButton);
  QTest::mouseClick(feed.GetMoreNewsLabel(), Qt::LeftButton);
  EXPECT_EQ(desktop.Urls, (QStringList{"https://news.example/1", "https://news.example/all"}));

  feed.SetMoreNewsUrl("  ");
  EXPECT_FALSE(feed.GetMoreNewsPanel()->isVisibleTo(&feed));
  feed.Clear();
  EXPECT_EQ(feed.GetItemCount(), 0);
}

// The text a widget's tool tip shows: rich text when Qt takes it for rich text, else the text as
// it is.
QString ShownToolTip(const QWidget* widget) {
  // simplified() folds line breaks and runs of blanks into single blanks, so callers compare with
  // an equally simplified text and layout differences between the two branches do not matter.
  const QString tip = widget->toolTip();
  QTextDocument shown;
  if (Qt::mightBeRichText(tip))
    shown.setHtml(tip);
  else
    shown.setPlainText(tip);
  return shown.toPlainText().simplified();
}

class WelcomePageFeedTest : public FeedServerTest {
 protected:
  void SetUp() override {
    // The base has to come first, since the response below is registered on the server it
    // prepares.
    FeedServerTest::SetUp();
    server.SetResponse("/bad.xml", "<rss version=\"1.0\"><channel/></rss>");
  }

  // Each path gets a cache folder of its own in the test's folder: "/feed.xml" loses its last four
  // characters and becomes "News/feed/CompanyNews.xml". The path must therefore end in a
  // four-character extension. An empty caFile leaves the test certificates unknown to the
  // refresher.
  std::unique_ptr<TRssFeedFromUrlRefresher> MakeRefresher(const QString& path, const QString& caFile) {
    auto refresher = std::make_unique<TRssFeedFromUrlRefresher>(
        server.Url(path), folder.filePath("News" + path.chopped(4) + "/CompanyNews.xml"), 7);
    refresher->SetCACertificatesFile(caFile);
    return refresher;
  }

  // Keeps events running until the page stops loading and returns false after 20 seconds, so
  // callers assert the result before they look at the items.
  static bool Loaded(TfrmWelcomePageContent& page) {
    return QTest::qWaitFor([&] { return !page.IsLoading(); }, 20000);
  }
  ILocalizerPtr localizer = std::make_shared<MarkingLocalizer>();
};

TEST_F(WelcomePageFeedTest, ShowsTheFirstFiveNewsWithTheFirstOnTopAndRefreshes) {
  // Declared before the pages, which take only a raw pointer, so it outlives both of them.
  auto refresher = MakeRefresher("/feed.xml", certificates.CAFile());
  {
    TfrmWelcomePageContent page(nullptr, localizer, refresher.get());
    page.resize(360, 700);
    page.show();
    TfrmRssFeed* feed = page.GetRssFeedFrame();
    // Checked before any event is processed, while the load is still under way. The brackets show
    // that the text came through the localizer.
    EXPECT_EQ(OverlayText(feed), "[Loading news...]");
    EXPECT_EQ(page.GetNewsTitle()->GetCaption(), "Latest company news");
    ASSERT_TRUE(Loaded(page));
    EXPECT_EQ(Captions(feed), (QStringList{"News 1", "News 2", "News 3", "News 4", "News 5"}));
    EXPECT_EQ(feed->GetItemsTopDown().first()->GetDescriptionLabel()->text(), "Text of news 1");
    EXPECT_EQ(feed->GetItemsTopDown().first()->GetLink(), "https://news.example/1");
    // The first item is drawn at the top.
    QCoreApplication::processEvents();
    SaveGrab(&page, "WelcomePageNews");
    EXPECT_LT(feed->GetItemsTopDown()[0]->y(), feed->GetItemsTopDown()[1]->y());
    EXPECT_TRUE(OverlayText(feed).isEmpty());
    EXPECT_TRUE(page.GetLastError().isEmpty());
    EXPECT_EQ(feed->GetMoreNewsUrl(), GetCompanyNewsPageAddress());
    EXPECT_EQ(server.RequestCount(), 1);

    // "Refresh" downloads again whatever the cache's age; a second click while loading is ignored.
    server.SetResponse("/feed.xml", MakeRssFeed(2));
    QTest::mouseClick(feed->GetRefreshLabel(), Qt::LeftButton);
    EXPECT_TRUE(page.IsLoading());
    QTest::mouseClick(feed->GetRefreshLabel(), Qt::LeftButton);
    ASSERT_TRUE(Loaded(page));
    EXPECT_EQ(Captions(feed), (QStringList{"News 1", "News 2"}));
    // Two requests in all: the first click went past the fresh cache, and the second click added
    // none.
    EXPECT_EQ(server.RequestCount(), 2);
  }
  // Another page reads the fresh cache without a download.
  TfrmWelcomePageContent page(nullptr, localizer, refresher.get());
  ASSERT_TRUE(Loaded(page));
  // Two items instead of five show that the refresh also rewrote the cache this new page reads.
  EXPECT_EQ(page.GetRssFeedFrame()->GetItemCount(), 2);
  EXPECT_EQ(server.RequestCount(), 2);
}

TEST_F(WelcomePageFeedTest, FailuresShowUnableToLoad) {
  HttpsTestServer rogue;
  ASSERT_TRUE(rogue.Start(certificates.RogueCert(), certificates.RogueKey()));
  // The array owns the refreshers, so each one outlives the page made from it in the loop. Entries
  // hold a unique_ptr and can only be visited by reference.
  const struct {
    const char* name;
    std::unique_ptr<TRssFeedFromUrlRefresher> refresher;
    const char* error;
  } cases[] = {
      {"bad feed", MakeRefresher("/bad.xml", certificates.CAFile()), "File is not in RSS 2.0 format"},
      {"untrusted certificate", MakeRefresher("/feed.xml", QString()), "SSL"},
      {"missing feed", MakeRefresher("/none.xml", certificates.CAFile()), "HTTP status 404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a localizer the texts are the defaults.
    TfrmWelcomePageContent page(nullptr, nullptr, c.refresher.get());
    ASSERT_TRUE(Loaded(page));
    TfrmRssFeed* feed = page.GetRssFeedFrame();
    EXPECT_EQ(OverlayText(feed), "Unable to load company news");
    EXPECT_EQ(feed->GetItemCount(), 0);
    // Only a fragment is compared, because the stored error may hold more text around it.
    EXPECT_TRUE(page.GetLastError().contains(c.error)) << page.GetLastError().toStdString();
    // The overlay shows the general message, while the detailed error is found in its tool tip.
    EXPECT_EQ(ShownToolTip(feed->GetOverlay()), page.GetLastError().simplified());
  }
}

TEST_F(WelcomePageFeedTest, TheServersErrorTextIsShownAsPlainText) {
  server.SetResponse("/busy.xml", "busy", 503, "<b>Busy</b> <img src=\"x\"> a < b");
  auto refresher = MakeRefresher("/busy.xml", certificates.CAFile());
  TfrmWelcomePageContent page(nullptr, nullptr, refresher.get());
  ASSERT_TRUE(Loaded(page));
  // Makes sure first that the markup arrived unchanged; otherwise the tool tip check could pass on
  // a text without any tags.
  ASSERT_TRUE(page.GetLastError().contains("<b>Busy</b> <img src=\"x\"> a < b"))
      << page.GetLastError().toStdString();
  EXPECT_EQ(ShownToolTip(page.GetRssFeedFrame()->GetOverlay()), page.GetLastError().simplified());
}

TEST_F(WelcomePageFeedTest, ClosingHidesTheNewsAndDestroyingWhileLoadingWaits) {
  auto refresher = MakeRefresher("/feed.xml", certificates.CAFile());
  QObject* closedBy = nullptr;
  {
    TfrmWelcomePageContent page(nullptr, localizer, refresher.get());
    page.SetOnClose([&](QObject* sender) { closedBy = sender; });
    page.show();
    ASSERT_TRUE(page.GetNewsTitle()->IsCloseButtonVisible());
    QTest::mouseClick(page.GetNewsTitle()->GetCloseButton(), Qt::LeftButton);
    // The sender handed to the callback is the page, not the title whose button was clicked.
    EXPECT_EQ(closedBy, &page);
    EXPECT_FALSE(page.GetNewsContent()->isVisibleTo(&page));
    // Guards the point of the block: the page has to be destroyed while its load runs, with the
    // refresher still alive.
    EXPECT_TRUE(page.IsLoading());  // gone while the news still load
  }
  // Without a refresher nothing loads.
  TfrmWelcomePageContent page(nullptr, localizer, nullptr);
  EXPECT_FALSE(page.IsLoading());
  // Lets events run, so that anything the destroyed page left queued would surface within this
  // test.
  QTest::qWait(100);
}
