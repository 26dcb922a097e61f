// The news feed reader on files, and the refresher against a loopback HTTPS server with test
// certificates (a real TLS handshake, certificate checks on).
#include "HttpsTestServer.h"
#include "uException.h"
#include "uRssFeed.h"
#include "uXMLStorage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opening with WriteOnly truncates, so a loop can write the same name again for each case. The
// QFile closes as it goes out of scope on return, so the text is on disk before the caller reads
// the path.
QString WriteFile(const QTemporaryDir& folder, const QString& name, const QByteArray& text) {
  const QString fileName = folder.filePath(name);
  QFile file(fileName);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return fileName;
}

// Makes the file look written the given number of days ago.
void AgeFile(const QString& fileName, double days) {
  // The file has to be open for setFileTime, and ReadWrite leaves its content alone where
  // WriteOnly would truncate it. Fractions of a day count: 7.1 days is about 613440 seconds back.
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(qint64(-days * 86400)),
                               QFileDevice::FileModificationTime));
}

// Returns the raw bytes, so a cache can be compared with exactly what the server sent.
QByteArray ReadFile(const QString& fileName) {
  QFile file(fileName);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

}  // namespace

TEST(RssFeedTest, ReadsItemsOfTheFirstChannelInFileOrderAndAppends) {
  QTemporaryDir folder;
  // Root and channel in other letter cases are taken; an "Item" element is not an item; channel
  // texts are not items; missing parts stay empty.
  const QString fileName = WriteFile(folder, "feed.xml", R"(<RSS Version="2.0"><Channel>
      <title>Channel title</title><link>https://news.example/</link>
      <item><title>First</title><link>https://news.example/1</link>
        <description>One &amp; &lt;b&gt;bold&lt;/b&gt;</description>
        <pubDate>Wed, 02 Oct 2002 13:00:00 GMT</pubDate></item>
      <Item><title>Not an item</title></Item>
      <item><title>Second</title><pubDate>no date at all</pubDate></item>
    </Channel></RSS>)");
  TRssFeed feed;
  feed.LoadFromFile(fileName);
  ASSERT_EQ(feed.Count(), 2);
  EXPECT_EQ(feed.Items(0)->Title, "First");
  EXPECT_EQ(feed.Items(0)->Link, "https://news.example/1");
  EXPECT_EQ(feed.Items(0)->Description, "One & <b>bold</b>");
  // Only the day of pubDate is kept: 13:00 GMT becomes midnight of 2 October.
  EXPECT_EQ(feed.Items(0)->PubDate, QDateTime(QDate(2002, 10, 2), QTime(0, 0)));
  EXPECT_EQ(feed.Items(1)->Title, "Second");
  EXPECT_TRUE(feed.Items(1)->Link.isEmpty());
  // An unreadable date does not drop the item; it is kept with an invalid PubDate.
  EXPECT_FALSE(feed.Items(1)->PubDate.isValid());
  // Index 2 is one past the last of two items and raises instead of returning null.
  EXPECT_THROW(feed.Items(2), EListError);

  // Loading adds to what the feed already holds: the second pass makes 2 + 2 items, and index 2 is
  // the first item again. A caller who wants one document only needs a fresh feed.
  feed.LoadFromFile(fileName);
  ASSERT_EQ(feed.Count(), 4);
  EXPECT_EQ(feed.Items(2)->Title, "First");
}

// An invalid QDate in the table means that the text must not parse. The time may be missing, as in
// "Tue, 31 Dec 2024", but a day that does not exist, such as 30 February, makes the whole value
// invalid and is not moved into March.
TEST(RssFeedTest, RssDates) {
  const struct {
    const char* text;
    QDate date;
  } cases[] = {
      {"Wed, 02 Oct 2002 13:00:00 GMT", QDate(2002, 10, 2)},
      {"Wed, 02 Oct 2002 15:00:00 +0200", QDate(2002, 10, 2)},
      {"Tue, 31 Dec 2024", QDate(2024, 12, 31)},
      {"Mon, 30 Feb 2026 10:00:00 GMT", QDate()},
      {"yesterday", QDate()},
      {"", QDate()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QDateTime value = ParseRssDate(c.text);
    EXPECT_EQ(value.isValid(), c.date.isValid());
    if (c.date.isValid()) {
      EXPECT_EQ(value, QDateTime(c.date, QTime(0, 0)));
    }
  }
}

// Two kinds of refusal are told apart. Markup that parses but has the wrong root, another version
// or no version at all raises ERssFeedFormatError, while text that is no XML, the empty file
// included, raises EInvalidXML.
TEST(RssFeedTest, OtherDocumentsAreRefused) {
  QTemporaryDir folder;
  const struct {
    const char* text;
    bool formatError;
  } cases[] = {
      {"<rss version=\"0.91\"><channel><item><title>x</title></item></channel></rss>", true},
      {"<rss><channel/></rss>", true},
      {"<feed version=\"2.0\"><entry><title>x</title></entry></feed>", true},
      {"plain text, no markup", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TRssFeed feed;
    const QString fileName = WriteFile(folder, "bad.xml", c.text);
    if (c.formatError) {
      // The message is checked too, hence the catch block in place of EXPECT_THROW; ADD_FAILURE
      // reports the case where nothing is thrown.
      try {
        feed.LoadFromFile(fileName);
        ADD_FAILURE() << "no error";
      } catch (const ERssFeedFormatError& e) {
        EXPECT_EQ(e.Message(), "File is not in RSS 2.0 format");
      }
    } else {
      EXPECT_THROW(feed.LoadFromFile(fileName), EInvalidXML);
    }
    // A refused document leaves no items behind, even in the 0.91 case, whose channel does hold
    // one.
    EXPECT_EQ(feed.Count(), 0);
  }
  // A document without a channel holds no news.
  TRssFeed feed;
  feed.LoadFromFile(WriteFile(folder, "empty.xml", "<rss version=\"2.0\"><title>x</title></rss>"));
  EXPECT_EQ(feed.Count(), 0);
}

TEST(RssFeedTest, TheCompanyFeedIsCachedForAWeekInTheNewsFolder) {
  const std::unique_ptr<TRssFeedFromUrlRefresher> refresher = CreateCompanyNewsRefresher();
  EXPECT_TRUE(refresher->GetUrl().startsWith("https://"));
  EXPECT_TRUE(refresher->GetCacheFileName().endsWith("/News/CompanyNews.xml"));
  // The age is in days, as the tests below show by ageing a cache file.
  EXPECT_EQ(refresher->GetMaxAge(), 7);
}

class RssFeedDownloadTest : public FeedServerTest {
 protected:
  // The extra page is well-formed markup but no feed, so its download succeeds and only reading it
  // fails.
  void SetUp() override {
    FeedServerTest::SetUp();
    server.SetResponse("/notrss.xml", "<html><body>Moved</body></html>");
  }
};

TEST_F(RssFeedDownloadTest, DownloadsIntoANewCacheFolderAndKeepsAFreshCache) {
  // Neither "data" nor "News" exists yet in the temporary folder, so the refresh has to create
  // both.
  const QString cache = folder.filePath("data/News/CompanyNews.xml");
  TRssFeedFromUrlRefresher refresher(server.Url("/feed.xml"), cache, 7);
  refresher.SetCACertificatesFile(certificates.CAFile());
  // A cache file that does not exist counts as out of date.
  EXPECT_TRUE(refresher.NeedsDownload());

  TRssFeed feed;
  refresher.Refresh(&feed, false);
  ASSERT_EQ(feed.Count(), 8);
  EXPECT_EQ(feed.Items(0)->Title, "News 1");
  EXPECT_EQ(feed.Items(7)->PubDate, QDateTime(QDate(2026, 3, 8), QTime(0, 0)));
  // The cache holds the served bytes unchanged, not a document written again from the items.
  EXPECT_EQ(ReadFile(cache), MakeRssFeed(8));
  EXPECT_EQ(server.RequestCount(), 1);

  // A fresh cache is read without asking the server.
  EXPECT_FALSE(refresher.NeedsDownload());
  // Each refresh gets a feed of its own, because loading appends and would mix the counts.
  TRssFeed again;
  refresher.Refresh(&again, false);
  EXPECT_EQ(again.Count(), 8);
  EXPECT_EQ(server.RequestCount(), 1);

  // Forced, or older than the maximum age: downloaded again.
  server.SetResponse("/feed.xml", MakeRssFeed(3));
  // The server now offers three items while the cache still holds eight, so a count of 3 proves
  // that the forced refresh did not use the fresh cache.
  TRssFeed forced;
  refresher.Refresh(&forced, true);
  EXPECT_EQ(forced.Count(), 3);
  EXPECT_EQ(server.RequestCount(), 2);
  // The modification time of the cache file decides its age. With a maximum of 7 days, 6.9 is
  // still fresh and 7.1 is not.
  AgeFile(cache, 6.9);
  EXPECT_FALSE(refresher.NeedsDownload());
  AgeFile(cache, 7.1);
  EXPECT_TRUE(refresher.NeedsDownload());
  TRssFeed old;
  // Nothing is forced here; the age of the cache alone causes the third request.
  refresher.Refresh(&old, false);
  EXPECT_EQ(server.RequestCount(), 3);
}

TEST_F(RssFeedDownloadTest, FailedDownloadsRaiseClearErrorsAndKeepTheCache) {
  // The two-item cache is the content that must survive every failure below.
  const QString cache = WriteFile(folder, "CompanyNews.xml", MakeRssFeed(2));
  HttpsTestServer rogue;
  ASSERT_TRUE(rogue.Start(certificates.RogueCert(), certificates.RogueKey()));
  // The rogue server offers a valid feed, so a failure can only come from its certificate.
  rogue.SetResponse("/feed.xml", MakeRssFeed(8));
  const QString unreadableCA = WriteFile(folder, "none.pem", "no certificate here");

  const struct {
    QString name;
    QString url;
    QString caFile;
    QString reason;  // a part of the message after the address
  } cases[] = {
      // The system's authorities alone do not know the test's authority.
      {"untrusted authority", server.Url("/feed.xml"), QString(),
       "SSL handshake failed: The issuer certificate"},
      {"self-signed server", rogue.Url("/feed.xml"), certificates.CAFile(),
       "SSL handshake failed: The certificate is self-signed"},
      {"missing page", server.Url("/missing.xml"), certificates.CAFile(), "HTTP status 404"},
      {"unreadable CA file", server.Url("/feed.xml"), unreadableCA, "No certificate authorities"},
      {"file address", "file://" + cache, QString(), "only http and https"},
      {"script address", "javascript:alert(1)", QString(), "only http and https"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    TRssFeedFromUrlRefresher refresher(c.url, cache, 7);
    refresher.SetCACertificatesFile(c.caFile);
    TRssFeed feed;
    try {
      // The refresh is forced because the cache was just written; unforced, it would be read and
      // no download tried.
      refresher.Refresh(&feed, true);
      ADD_FAILURE() << "no error";
    } catch (const ERssFeedDownloadError& e) {
      // The case with the unreadable CA file is left out of the address check; its message is only
      // searched for the reason.
      if (!c.reason.startsWith("No certificate")) {
        EXPECT_TRUE(e.Message().startsWith("Unable to download the news feed from " + c.url + ": "))
            << e.Message().toStdString();
      }
      EXPECT_TRUE(e.Message().contains(c.reason, Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    EXPECT_EQ(feed.Count(), 0);
    EXPECT_EQ(ReadFile(cache), MakeRssFeed(2));
  }
  EXPECT_EQ(server.RequestCount(), 1);  // only the missing page got past the handshake
  EXPECT_EQ(rogue.RequestCount(), 0);

  // A downloaded document that is not a feed is a format error.
  TRssFeedFromUrlRefresher refresher(server.Url("/notrss.xml"), cache, 7);
  refresher.SetCACertificatesFile(certificates.CAFile());
  TRssFeed feed;
  // The download itself works here, so the error type differs from the ERssFeedDownloadError of
  // the cases above.
  EXPECT_THROW(refresher.Refresh(&feed, true), ERssFeedFormatError);
}

TEST_F(RssFeedDownloadTest, ACancelledDownloadStops) {
  const QString cache = folder.filePath("CompanyNews.xml");
  TRssFeedFromUrlRefresher refresher(server.Url("/feed.xml"), cache, 7);
  refresher.SetCACertificatesFile(certificates.CAFile());
  // The flag is set before the refresh starts, so the outcome does not depend on timing.
  // Cancelling is reported as a download error, and no cache file is left.
  std::atomic_bool cancelled{true};
  TRssFeed feed;
  EXPECT_THROW(refresher.Refresh(&feed, true, &cancelled), ERssFeedDownloadError);
  EXPECT_FALSE(QFileInfo::exists(cache));
}
