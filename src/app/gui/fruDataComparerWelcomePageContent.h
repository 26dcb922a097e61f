#pragma once
// The wizard's welcome page: the recent projects at the top (group title "Recent projects") and,
// below, the common welcome content with the company news (its close button hidden).
//
// The news: CreateCompanyNewsRefresher makes the page's news source. It fetches over https only
// (any other address fails before a connection is made), with the certificate checks of the feed
// reader; the items are shown as plain text. A feed that fails to load shows no items and no
// error window. The refresher is not owned and must outlive the page. GUI thread only.
#include "fruBase.h"
#include "uLocalizer.h"
#include "uRssFeed.h"

#include <memory>

class TfrmGroupTitle;
class TfrmRecentProjects;
class TfrmWelcomePageContent;

// A refresher of the feed at the address, cached in the file; an address that is not https makes
// every refresh fail with ERssFeedDownloadError.
std::unique_ptr<TRssFeedRefresher> CreateCompanyNewsRefresher(const QString& url, const QString& cacheFileName,
                                                              double maxAgeDays = 1);

class TfrmDataComparerWelcomePageContent : public TfrmBase {
  Q_OBJECT
 public:
  // A null refresher shows no news.
  TfrmDataComparerWelcomePageContent(QWidget* owner, TRssFeedRefresher* newsSource, ILocalizerPtr localizer);
  ~TfrmDataComparerWelcomePageContent() override;
  TfrmRecentProjects* GetRecentProjectsFrame() const { return frmRecentProjects; }
  TfrmWelcomePageContent* GetCommonContent() const { return frmCommon; }

  QWidget* pnlTop;
  QWidget* pnlRecentProjects;
  TfrmGroupTitle* frmGroupTitleRecentProjects;
  QWidget* pnlCommon;

 private:
  TfrmRecentProjects* frmRecentProjects;
  TfrmWelcomePageContent* frmCommon;
};
