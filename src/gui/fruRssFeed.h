#pragma once
// The news frame of the welcome page: a "Refresh" and a "More news..." link at the top, the news
// items below them (each new item above the earlier ones) and an overlay for messages such as
// "Loading news..." over the rest. "More news..." opens the more-news address in the user's browser
// (http and https only) and is shown only while that address is not blank. GUI thread.

#include "fruBase.h"

#include <QDateTime>
#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TfrmOverlay;
class TfrmRssFeedItem;

class TfrmRssFeed : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmRssFeed(QWidget* owner = nullptr);
  ~TfrmRssFeed() override;

  // A new item frame above the items already there.
  TfrmRssFeedItem* AddItem(const QString& title, const QString& link, const QString& description,
                           const QDateTime& date);
  // Frees every item frame.
  void Clear();
  void SetMoreNewsUrl(const QString& address);
  const QString& GetMoreNewsUrl() const { return FMoreNewsUrl; }
  // The "Refresh" link's click handler.
  void SetRefreshHandler(std::function<void()> handler) { FRefreshHandler = std::move(handler); }
  void ShowOverlay(bool visible, const QString& text = QString());

  int GetItemCount() const { return int(FItems.size()); }
  // The item frames from the top down.
  QList<TfrmRssFeedItem*> GetItemsTopDown() const;
  TfrmOverlay* GetOverlay() const { return frmOverlay; }
  QWidget* GetMoreNewsPanel() const { return pnlMoreNewsLink; }
  QLabel* GetRefreshLabel() const { return laRefreshNews; }
  QLabel* GetMoreNewsLabel() const { return laMoreNews; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AdjustItemHeights();
  void laMoreNewsClick();

  QScrollArea* pnlContent;
  QWidget* FContentWidget;
  QVBoxLayout* FContentLayout;
  QWidget* pnlMoreNewsLink;
  QLabel* laRefreshNews;
  QLabel* laMoreNews;
  TfrmOverlay* frmOverlay;
  std::vector<TfrmRssFeedItem*> FItems;  // owned as children, in the order added
  QString FMoreNewsUrl;
  std::function<void()> FRefreshHandler;
};
