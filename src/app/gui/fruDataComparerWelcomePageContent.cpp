/*
 * Puts the page together in its constructor and supplies the news source that the caller passes
 * into it. The page only lays out panels and hands the localizer and the refresher on to the
 * frames that use them. The news source wraps an ordinary URL refresher: each Refresh first checks
 * the address and then either throws or passes the call through unchanged. The refresher has to be
 * made before the page, which keeps no ownership of it.
 */
#include "fruDataComparerWelcomePageContent.h"

#include "fruGroupTitle.h"
#include "fruRecentProjects.h"
#include "fruWelcomePageContent.h"

#include <QUrl>
#include <QVBoxLayout>

namespace {
// Refuses every address but https before anything is fetched.
class THttpsOnlyRssFeedRefresher : public TRssFeedRefresher {
 public:
  // Accepts an unsuitable address without complaint; it is only tested in Refresh, so the caller
  // meets the failure as a feed error there.
  THttpsOnlyRssFeedRefresher(const QString& url, const QString& cacheFileName, double maxAgeDays)
      : FRefresher(url, cacheFileName, maxAgeDays) {}
  void Refresh(TRssFeed* feed, bool force, const std::atomic_bool* cancelled) override {
    const QUrl url(FRefresher.GetUrl());
    // QUrl can be valid without naming a server, so the host is tested too. A text without a
    // scheme fails the comparison, while "HTTPS" in capitals passes it.
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
      throw ERssFeedDownloadError(
          QStringLiteral("The news feed %1 is not an https address; it is not loaded").arg(FRefresher.GetUrl()));
    FRefresher.Refresh(feed, force, cancelled);
  }

 private:
  TRssFeedFromUrlRefresher FRefresher;
};

void SetWindowColour(QWidget* panel) {
  // A plain child widget does not paint its own background, so the role set next would have no
  // effect without this.
  panel->setAutoFillBackground(true);
  panel->setBackgroundRole(QPalette::Base);
}
}  // namespace

std::unique_ptr<TRssFeedRefresher> CreateCompanyNewsRefresher(const QString& url, const QString& cacheFileName,
                                                              double maxAgeDays) {
  return std::make_unique<THttpsOnlyRssFeedRefresher>(url, cacheFileName, maxAgeDays);
}

TfrmDataComparerWelcomePageContent::TfrmDataComparerWelcomePageContent(QWidget* owner, TRssFeedRefresher* newsSource,
                                                                       ILocalizerPtr localizer)
    : TfrmBase(owner) {
  // The localizer is used without further checks below and is passed to both frames, so a null one
  // is replaced first.
  if (!localizer) localizer = GetNullLocalizer();
  setObjectName(QStringLiteral("frmDataComparerWelcomePageContent"));
  resize(600, 480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  SetWindowColour(pnlTop);
  auto* top = new QVBoxLayout(pnlTop);
  top->setContentsMargins(0, 0, 0, 0);
  pnlRecentProjects = new QWidget(pnlTop);
  pnlRecentProjects->setObjectName(QStringLiteral("pnlRecentProjects"));
  auto* recent = new QVBoxLayout(pnlRecentProjects);
  recent->setContentsMargins(8, 8, 8, 8);
  frmGroupTitleRecentProjects = CreateFrame<TfrmGroupTitle>(pnlRecentProjects);
  frmGroupTitleRecentProjects->setObjectName(QStringLiteral("frmGroupTitleRecentProjects"));
  frmGroupTitleRecentProjects->SetCaption(
      localizer->LocalizeString(QStringLiteral("langRecentProjects"), QStringLiteral("Recent projects")));
  frmGroupTitleRecentProjects->SetCloseButtonVisible(false);
  recent->addWidget(frmGroupTitleRecentProjects);
  frmRecentProjects = CreateFrame<TfrmRecentProjects>(pnlRecentProjects, localizer);
  frmRecentProjects->setMinimumHeight(110);
  recent->addWidget(frmRecentProjects);
  top->addWidget(pnlRecentProjects);
  layout->addWidget(pnlTop);

  pnlCommon = new QWidget(this);
  pnlCommon->setObjectName(QStringLiteral("pnlCommon"));
  SetWindowColour(pnlCommon);
  auto* common = new QVBoxLayout(pnlCommon);
  common->setContentsMargins(0, 0, 0, 0);
  frmCommon = CreateFrame<TfrmWelcomePageContent>(pnlCommon, localizer, newsSource);
  frmCommon->GetNewsTitle()->SetCloseButtonVisible(false);
  common->addWidget(frmCommon);
  // Only this panel has a stretch factor, so it takes the extra height when the page grows.
  layout->addWidget(pnlCommon, 1);
}

TfrmDataComparerWelcomePageContent::~TfrmDataComparerWelcomePageContent() = default;
