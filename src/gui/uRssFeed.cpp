/*
 * Fetches a feed over http or https into a cache file and builds the item list from that file.
 * Refresh ties the steps together: it makes the folder, downloads when forced or when the cache is
 * stale, then always parses the cache, so fresh and cached news take the same path. The download
 * blocks its calling thread in a local event loop, where a timer watches the caller's cancel flag.
 * Errors leave as exceptions, and a failed download therefore ends the refresh before the feed is
 * touched.
 */
#include "uRssFeed.h"

#include "CommonAppSettings.h"
#include "StringProcs.h"
#include "uDateTimeUtils.h"
#include "uEnvironment.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace {

// No data for this long ends a download.
constexpr int kTransferTimeoutMs = 30000;
// How often a running download looks at its cancel flag.
constexpr int kCancelPollMs = 50;

// The proxy the system's settings name for each request (the environment's proxy variables here).
class TSystemProxyFactory : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    return systemProxyForQuery(query);
  }
};

[[noreturn]] void RaiseDownloadError(const QString& address, const QString& reason) {
  throw ERssFeedDownloadError(
      QStringLiteral("Unable to download the news feed from %1: %2").arg(address, reason));
}

// Starts from the default configuration and adds the file's authorities to those already there. A
// file name that yields no certificate raises an error instead of quietly going on with the
// default authorities alone.
QSslConfiguration MakeSslConfiguration(const QString& caFile) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!caFile.isEmpty()) {
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(caFile, QSsl::Pem);
    if (authorities.isEmpty())
      throw ERssFeedDownloadError(
          QStringLiteral("No certificate authorities could be read from \"%1\"").arg(caFile));
    configuration.addCaCertificates(authorities);
  }
  return configuration;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TRssFeed

TRssFeed::TRssFeed() = default;
TRssFeed::~TRssFeed() = default;

TRssFeedItem* TRssFeed::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

// The feed owns the item. The pointer stays valid while more items are added, because the vector
// moves only the owning pointers, and ends with Clear or the feed.
TRssFeedItem* TRssFeed::Add() {
  FItems.push_back(std::make_unique<TRssFeedItem>());
  return FItems.back().get();
}

void TRssFeed::Clear() {
  FItems.clear();
}

QDateTime ParseRssDate(const QString& text) {
  // The format reads the day name, day, month name and year; the time and zone that follow are
  // not read.
  const QDateTime value = ParseDateTimeByFormat(QStringLiteral("ddd, dd mmm yyyy"), text.trimmed());
  // Day zero from the parser also counts as no date, so callers have one case to test: an invalid
  // value.
  if (!value.isValid() || value.date() == DateTimeDayZero()) return {};
  return QDateTime(value.date(), QTime(0, 0));
}

// Both checks come before the first Add, so a file of the wrong format leaves the feed as it was.
// The version is compared as text: "2.00" is refused.
void TRssFeed::LoadFromFile(const QString& fileName) {
  auto root = std::make_unique<TStorageItem>();
  TRealXMLRestorer(fileName).Restore(root.get());
  if (root->GetName().compare(u"rss", Qt::CaseInsensitive) != 0 ||
      root->GetProperties()->GetValue(QStringLiteral("version")).compare(u"2.0", Qt::CaseInsensitive) != 0)
    throw ERssFeedFormatError(sRssFeedFormatError);
  // A document without a channel holds no news.
  const TStorageItem* channel = root->FindChild(QStringLiteral("channel"));
  if (!channel) return;
  for (int i = 0; i < channel->GetChildCount(); ++i) {
    const TStorageItem* node = channel->GetChild(i);
    if (node->GetName() != u"item") continue;
    TRssFeedItem* item = Add();
    item->Title = node->GetChildValue(QStringLiteral("title"));
    item->Link = node->GetChildValue(QStringLiteral("link"));
    item->Description = node->GetChildValue(QStringLiteral("description"));
    item->PubDate = ParseRssDate(node->GetChildValue(QStringLiteral("pubDate")));
  }
}

// ---------------------------------------------------------------------------------------------------
// Download

void DownloadFeedFile(const QString& address, const QString& fileName, const QString& caFile,
                      const std::atomic_bool* cancelled) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
    RaiseDownloadError(address, QStringLiteral("only http and https addresses can be fetched"));

  const auto isCancelled = [cancelled] { return cancelled && cancelled->load(); };
  // A flag already set ends the call before any request is sent.
  if (isCancelled()) RaiseDownloadError(address, QStringLiteral("cancelled"));

  QNetworkRequest request(url);
  // A secure address stays secure: no redirect to plain http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(kTransferTimeoutMs);
  if (scheme == u"https") request.setSslConfiguration(MakeSslConfiguration(caFile));

  QNetworkAccessManager manager;
  // The manager takes ownership of the factory, and it must be set before get so that this request
  // uses it.
  manager.setProxyFactory(new TSystemProxyFactory);
  QEventLoop loop;
  // Declared after the manager so that it is destroyed first; the manager is the reply's parent
  // and would otherwise delete it a second time.
  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer poll;
  if (cancelled) {
    // Aborting makes the reply emit finished, which quits the loop, so a cancel takes effect
    // within about 50 ms.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (isCancelled()) reply->abort();
    });
    poll.start(kCancelPollMs);
  }
  // A reply that has already finished would have called quit before the loop ran, and exec would
  // then wait for a signal that never comes again.
  if (!reply->isFinished()) loop.exec();
  poll.stop();

  // Tested before the reply's error, because an abort shows up there as an error too. A transfer
  // timeout leaves the flag clear and is reported below as a network failure. A flag set just as
  // the answer completes still discards the answer.
  if (isCancelled()) RaiseDownloadError(address, QStringLiteral("cancelled"));
  // Stays 0 when no HTTP answer came, as when the host is not found; the message then leaves the
  // status out.
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError)
    RaiseDownloadError(
        address, status == 0 ? reply->errorString()
                             : QStringLiteral("%1 (HTTP status %2)").arg(reply->errorString()).arg(status));
  // Some answers carry no network error and yet no feed, such as status 304; they must not replace
  // the cache.
  if (status < 200 || status > 299)
    RaiseDownloadError(address, QStringLiteral("the server answered with status %1").arg(status));
  // Written whole or not at all: a failure keeps an earlier cache.
  SaveTextFile(fileName, reply->readAll());
}

// ---------------------------------------------------------------------------------------------------
// TRssFeedFromUrlRefresher

TRssFeedFromUrlRefresher::TRssFeedFromUrlRefresher(const QString& url, const QString& cacheFileName,
                                                   double maxAge)
    : FUrl(url), FCacheFileName(cacheFileName), FMaxAge(maxAge) {
  VG_ASSERT(!cacheFileName.trimmed().isEmpty(), "uRssFeed: the cache file name is empty");
}

bool TRssFeedFromUrlRefresher::NeedsDownload() const {
  const QFileInfo info(FCacheFileName);
  if (!info.exists()) return true;
  // Milliseconds to days: 691200000 ms / 86400000 = 8 days, which exceeds a maximum of 7. Exactly
  // 7 days is still fresh, and so is a file dated in the future, whose age is negative.
  const double ageDays = double(info.lastModified().msecsTo(QDateTime::currentDateTime())) / 86400000.0;
  return ageDays > FMaxAge;
}

void TRssFeedFromUrlRefresher::Refresh(TRssFeed* feed, bool force, const std::atomic_bool* cancelled) {
  VG_ASSERT(feed, "uRssFeed: no feed to refresh");
  const QFileInfo info(FCacheFileName);
  // An existing cache file proves its folder exists, so the folder is made only when the file is
  // missing.
  if (!info.exists() && !QDir().mkpath(info.absolutePath()))
    throw EFileError(QStringLiteral("Unable to create directory \"%1\"").arg(info.absolutePath()));
  if (force || NeedsDownload()) DownloadFeedFile(FUrl, FCacheFileName, FCACertificatesFile, cancelled);
  // Loading appends, so a feed that is refreshed again keeps its earlier items unless the caller
  // clears it first.
  feed->LoadFromFile(FCacheFileName);
}

// ---------------------------------------------------------------------------------------------------
// The company's feed

namespace {
QString CompanySiteAddress() {
  return QStringLiteral("https://") +
         (AppSettings ? AppSettings->GetProductsDomain() : kCompanyProductsDomain);
}
}  // namespace

QString GetCompanyNewsFeedAddress() {
  return CompanySiteAddress() + QStringLiteral("/news/rss.xml");
}

QString GetCompanyNewsPageAddress() {
  return CompanySiteAddress() + QStringLiteral("/news/");
}

QString GetCompanyNewsCacheFileName() {
  const QString folder = AppSettings ? AppSettings->GetAppDataFolder() : GetAppDataFolder();
  // Joined without a separator, so the data folder must end in one.
  return folder + QStringLiteral("News/CompanyNews.xml");
}

// No CA file is set here; a caller that needs one sets it before Refresh.
std::unique_ptr<TRssFeedFromUrlRefresher> CreateCompanyNewsRefresher() {
  return std::make_unique<TRssFeedFromUrlRefresher>(GetCompanyNewsFeedAddress(),
                                                    GetCompanyNewsCacheFileName(), CompanyNewsMaxAge);
}
