/*
 * Loads the news on a worker and fills the news frame when the work has ended. StartLoading makes
 * an empty feed and starts the worker, the work fills the feed or leaves a message in FWorkError,
 * and ShowNews takes both over. FFeed, FForce and FWorkError are shared with the worker without a
 * lock, so the page's own code changes them only while no work runs, which StartLoading and
 * RefreshLinkClick check first.
 */
#include "fruWelcomePageContent.h"

#include "fruGroupTitle.h"
#include "fruOverlay.h"
#include "fruRssFeed.h"
#include "uBackgroundWorker.h"
#include "uException.h"
#include "uRssFeed.h"

#include <QTextDocument>
#include <QVBoxLayout>

TfrmWelcomePageContent::TfrmWelcomePageContent(QWidget* owner, ILocalizerPtr localizer,
                                               TRssFeedRefresher* refresher)
    : TfrmBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FRefresher(refresher) {
  setObjectName(QStringLiteral("frmWelcomePageContent"));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedSize(0, 0);
  layout->addWidget(pnlTop);
  pnlContent = new QWidget(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  layout->addWidget(pnlContent, 1);
  auto* contentLayout = new QHBoxLayout(pnlContent);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  pnlLeft = new QWidget(pnlContent);
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  pnlLeft->setFixedSize(0, 0);
  contentLayout->addWidget(pnlLeft);
  pnlNewsContent = new QWidget(pnlContent);
  pnlNewsContent->setObjectName(QStringLiteral("pnlNewsContent"));
  contentLayout->addWidget(pnlNewsContent, 1);
  auto* newsLayout = new QVBoxLayout(pnlNewsContent);
  newsLayout->setContentsMargins(8, 8, 8, 8);
  newsLayout->setSpacing(0);
  frmNewsTitle = CreateFrame<TfrmGroupTitle>(pnlNewsContent);
  frmNewsTitle->SetCaption(QStringLiteral("Latest company news"));
  newsLayout->addWidget(frmNewsTitle);
  frmRssFeed = CreateFrame<TfrmRssFeed>(pnlNewsContent);
  newsLayout->addWidget(frmRssFeed, 1);

  FWorker = std::make_unique<TBackgroundWorker>();
  FWorker->setObjectName(QStringLiteral("NewsWorker"));
  // The catches turn every failure into a message in FWorkError, so no exception leaves the work
  // and ShowNews needs only one path for failures.
  FWorker->SetOnWork([this](TBackgroundWorker* worker) {
    // The feed is this run's alone until the work has ended.
    try {
      FRefresher->Refresh(FFeed.get(), FForce, worker->GetCancelFlag());
    } catch (const Exception& e) {
      FWorkError = e.Message();
    } catch (const std::exception& e) {
      FWorkError = QString::fromLocal8Bit(e.what());
    } catch (...) {
      FWorkError = QStringLiteral("Unknown error");
    }
  });
  FWorker->SetOnWorkComplete([this](TBackgroundWorker*, bool cancelled) { ShowNews(cancelled); });

  frmNewsTitle->SetCloseButtonVisible(true);
  frmNewsTitle->SetOnClose([this] { CloseButtonClick(); });
  frmRssFeed->SetRefreshHandler([this] { RefreshLinkClick(); });
  frmRssFeed->SetMoreNewsUrl(GetCompanyNewsPageAddress());
  // Loading starts last, as it needs the frames, the worker and both of its handlers.
  StartLoading();
}

TfrmWelcomePageContent::~TfrmWelcomePageContent() {
  // The work uses the feed and the refresher: it ends before either may go.
  FWorker.reset();
}

bool TfrmWelcomePageContent::IsLoading() const {
  return FWorker->IsWorking();
}

void TfrmWelcomePageContent::StartLoading() {
  if (!FRefresher || FWorker->IsWorking()) return;
  // Each run gets a new feed, so items of an earlier run cannot mix with the new ones.
  FFeed = std::make_unique<TRssFeed>();
  FWorkError.clear();
  frmRssFeed->ShowOverlay(
      true, FLocalizer->LocalizeString(QStringLiteral("langLoadingNews"), QStringLiteral("Loading news...")));
  frmRssFeed->GetOverlay()->setToolTip(QString());
  frmRssFeed->Clear();
  FWorker->Execute();
}

void TfrmWelcomePageContent::ShowNews(bool cancelled) {
  // Forcing holds for one run only; the next plain StartLoading follows the refresher's usual rule
  // again.
  FForce = false;
  // The feed leaves the member here and is freed on return, whichever way the method ends.
  const std::unique_ptr<TRssFeed> feed = std::move(FFeed);
  FLastError = FWorkError;
  // A cancelled run counts as failed even if items had arrived, and gets a message of its own when
  // the work left none.
  if (cancelled && FLastError.isEmpty()) FLastError = QStringLiteral("Cancelled");
  if (!feed || feed->Count() == 0 || cancelled) {
    frmRssFeed->ShowOverlay(true, FLocalizer->LocalizeString(QStringLiteral("langUnableToLoadNews"),
                                                             QStringLiteral("Unable to load company news")));
    // The error may carry the server's own words: shown as text, never as markup.
    frmRssFeed->GetOverlay()->setToolTip(Qt::convertFromPlainText(FLastError, Qt::WhiteSpaceNormal));
    return;
  }
  // Each new item goes above the ones before: adding from the last shown up puts the first on top.
  for (int i = std::min(feed->Count(), MaxWelcomePageNews) - 1; i >= 0; --i) {
    // With eight items the index runs from 4 down to 0, with three from 2 down to 0.
    const TRssFeedItem* item = feed->Items(i);
    frmRssFeed->AddItem(item->Title, item->Link, item->Description, item->PubDate);
  }
  frmRssFeed->ShowOverlay(false);
}

void TfrmWelcomePageContent::RefreshLinkClick() {
  // The check comes before FForce is set: setting it during a run would change the flag the work
  // reads.
  if (!FRefresher || FWorker->IsWorking()) return;
  FForce = true;
  StartLoading();
}

void TfrmWelcomePageContent::CloseButtonClick() {
  // A load still running is not stopped here; its result goes into the hidden frame.
  pnlNewsContent->hide();
  if (FOnClose) FOnClose(this);
}
