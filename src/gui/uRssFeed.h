#pragma once
// The company news feed: the feed model (items in file order), the reader of RSS 2.0 files, and a
// refresher that keeps a local cache file of the feed, downloads it again when the cache is older
// than a given age, and reads the items from the cache.
//
// Contract: a file that is not RSS 2.0 raises ERssFeedFormatError; a malformed XML file raises the
// XML reader's EInvalidXML; a failed download raises ERssFeedDownloadError naming the address and
// the reason. The cache file is replaced only by a complete answer: a failed or cancelled download
// leaves an earlier cache as it was.
//
// Network: only http and https addresses are fetched. An https address is fetched with the
// certificate checks on, against the system's certificate authorities plus those of the
// refresher's CA file, and is never redirected to plain http; plain http is used only when the
// address itself says http. The system's proxy settings apply.
//
// Threads: Refresh runs on a worker thread (the welcome page's background worker); the feed it
// fills is handed to the GUI thread only after the work has ended. The refresher keeps no state
// that changes during a refresh; a cancel flag given to Refresh is polled while downloading.
//
// Usage:
//   TRssFeedFromUrlRefresher refresher(address, cacheFolder + "CompanyNews.xml", 7);
//   TRssFeed feed;
//   refresher.Refresh(&feed, false);  // downloads only when the cache is missing or old
//   for (int i = 0; i < feed.Count(); ++i) show(feed.Items(i)->Title);

#include "uException.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

VG_DECLARE_EXCEPTION(ERssFeedFormatError, Exception);
VG_DECLARE_EXCEPTION(ERssFeedDownloadError, Exception);

inline const QString sRssFeedFormatError = QStringLiteral("File is not in RSS 2.0 format");

// One news item. PubDate holds the date alone (no time); an invalid QDateTime when the item's date
// could not be read.
class TRssFeedItem {
 public:
  QString Description;
  QString Link;
  QString Title;
  QDateTime PubDate;
};

// The items of a feed in file order. Loading appends to the items already held.
class TRssFeed {
 public:
  TRssFeed();
  ~TRssFeed();
  TRssFeed(const TRssFeed&) = delete;
  TRssFeed& operator=(const TRssFeed&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  // 0-based; an index outside the list raises EListError.
  TRssFeedItem* Items(int index) const;
  TRssFeedItem* Add();
  void Clear();

  // Reads the items of an RSS 2.0 file: the root "rss" with version "2.0" (letter case ignored),
  // its first "channel" (any case), and every channel child named exactly "item".
  void LoadFromFile(const QString& fileName);

 private:
  std::vector<std::unique_ptr<TRssFeedItem>> FItems;
};

// The date of an RSS date text ("Wed, 02 Oct 2002 13:00:00 GMT" gives 2 October 2002, no time);
// an invalid QDateTime when the text is no date.
QDateTime ParseRssDate(const QString& text);

class TRssFeedRefresher {
 public:
  virtual ~TRssFeedRefresher() = default;
  // Fills the feed. cancelled, when given, is polled during slow steps; once it is set the refresh
  // stops with an error.
  virtual void Refresh(TRssFeed* feed, bool force, const std::atomic_bool* cancelled = nullptr) = 0;
};

class TRssFeedFromUrlRefresher : public TRssFeedRefresher {
 public:
  // The cache file name must not be blank (an assertion failure). maxAge in days.
  TRssFeedFromUrlRefresher(const QString& url, const QString& cacheFileName, double maxAge);

  const QString& GetUrl() const { return FUrl; }
  const QString& GetCacheFileName() const { return FCacheFileName; }
  double GetMaxAge() const { return FMaxAge; }
  // A PEM file of certificate authorities trusted for https besides the system's; empty for the
  // system's alone.
  const QString& GetCACertificatesFile() const { return FCACertificatesFile; }
  void SetCACertificatesFile(const QString& fileName) { FCACertificatesFile = fileName; }

  // True when the cache file does not exist or is older than the maximum age.
  bool NeedsDownload() const;
  // Creates the cache folder when missing, downloads the feed into the cache when forced or when
  // NeedsDownload, then reads the feed from the cache.
  void Refresh(TRssFeed* feed, bool force, const std::atomic_bool* cancelled = nullptr) override;

 private:
  QString FUrl;
  QString FCacheFileName;
  double FMaxAge;
  QString FCACertificatesFile;
};

// Downloads the address into the file (see the header's comment on the network rules). caFile as
// for the refresher's CA file. Raises ERssFeedDownloadError; the file is replaced only when the
// whole answer arrived.
void DownloadFeedFile(const QString& address, const QString& fileName, const QString& caFile = QString(),
                      const std::atomic_bool* cancelled = nullptr);

// The company's news feed and news page, and the cache file of the feed: "CompanyNews.xml" in the
// folder "News" of the program's data folder. The refresher of the welcome page keeps the cache
// for CompanyNewsMaxAge days.
QString GetCompanyNewsFeedAddress();
QString GetCompanyNewsPageAddress();
QString GetCompanyNewsCacheFileName();
inline constexpr double CompanyNewsMaxAge = 7;
std::unique_ptr<TRssFeedFromUrlRefresher> CreateCompanyNewsRefresher();
