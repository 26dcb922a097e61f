#pragma once
// The news area of the welcome page: the group title "Latest company news" with a close button
// over the news frame, filled from the refresher on a background worker.
//
// Loading shows "Loading news..." and runs the refresher's Refresh on the worker; when the work has
// ended the page shows at most five items, the feed's first item on top, or "Unable to load company
// news" when the feed has none. Every failure of the refresh (no network, a refused certificate, a
// bad feed, file errors) ends that way and is never shown as an error; its message is kept
// (GetLastError) and shown as the overlay's tooltip. "Refresh" loads again, downloading whatever the
// cache's age; a refresh asked for while loading is ignored. Closing hides the news for the life of
// the page.
//
// Threads: only the refresh runs on the worker, on a feed that nothing else touches until the work
// has ended. Destroying the page while loading cancels the download and waits for the work to end.
// The refresher is not owned and must outlive the page.

#include "fruBase.h"
#include "uLocalizer.h"

#include <functional>
#include <memory>

class TBackgroundWorker;
class TfrmGroupTitle;
class TfrmRssFeed;
class TRssFeed;
class TRssFeedRefresher;

inline constexpr int MaxWelcomePageNews = 5;

class TfrmWelcomePageContent : public TfrmBase {
  Q_OBJECT
 public:
  TfrmWelcomePageContent(QWidget* owner, ILocalizerPtr localizer, TRssFeedRefresher* refresher);
  ~TfrmWelcomePageContent() override;

  void SetOnClose(std::function<void(QObject* sender)> handler) { FOnClose = std::move(handler); }
  // Starts loading (nothing without a refresher, or while loading).
  void StartLoading();
  bool IsLoading() const;
  // The message of the last failed refresh; empty after a successful one.
  const QString& GetLastError() const { return FLastError; }

  TfrmGroupTitle* GetNewsTitle() const { return frmNewsTitle; }
  TfrmRssFeed* GetRssFeedFrame() const { return frmRssFeed; }
  QWidget* GetNewsContent() const { return pnlNewsContent; }

  void RefreshLinkClick();
  void CloseButtonClick();

 private:
  void ShowNews(bool cancelled);

  QWidget* pnlContent;
  QWidget* pnlNewsContent;
  QWidget* pnlLeft;
  QWidget* pnlTop;
  TfrmGroupTitle* frmNewsTitle;
  TfrmRssFeed* frmRssFeed;
  ILocalizerPtr FLocalizer;
  TRssFeedRefresher* FRefresher;
  std::function<void(QObject* sender)> FOnClose;
  std::unique_ptr<TRssFeed> FFeed;
  bool FForce = false;
  QString FLastError;
  QString FWorkError;  // written by the work, read after it ended
  std::unique_ptr<TBackgroundWorker> FWorker;
};
