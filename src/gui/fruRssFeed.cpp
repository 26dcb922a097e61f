/*
 * Keeps a scrolling column in a fixed order: links panel, news items, overlay, stretch. AddItem
 * inserts below the links and Clear removes only the items, so the links panel must stay at index
 * 0. Adding an item and resizing the frame both end in AdjustItemHeights, which fits all items to
 * the visible width.
 */
#include "fruRssFeed.h"

#include "fruOverlay.h"
#include "fruRssFeedItem.h"
#include "uHtmlHelp.h"
#include "uVCLUtils.h"
#include "uVisualSchemeApplier.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr TColor kLinkColour = TColor::FromRgb(0x00, 0x66, 0xCC);
}

TfrmRssFeed::TfrmRssFeed(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmRssFeed"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlContent = new QScrollArea(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  pnlContent->setFrameShape(QFrame::NoFrame);
  // The content follows the viewport's width, so with the horizontal scroll bar off the items are
  // fitted to the width and not scrolled sideways.
  pnlContent->setWidgetResizable(true);
  pnlContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(pnlContent);
  // It needs no parent here, because setWidget below gives it to the scroll area.
  FContentWidget = new QWidget;
  FContentWidget->setAutoFillBackground(true);
  FContentWidget->setPalette(palette);
  FContentLayout = new QVBoxLayout(FContentWidget);
  FContentLayout->setContentsMargins(0, 0, 0, 0);
  FContentLayout->setSpacing(0);

  pnlMoreNewsLink = new QWidget(FContentWidget);
  pnlMoreNewsLink->setObjectName(QStringLiteral("pnlMoreNewsLink"));
  pnlMoreNewsLink->setFixedHeight(29);
  auto* links = new QHBoxLayout(pnlMoreNewsLink);
  links->setContentsMargins(8, 0, 8, 0);
  links->addStretch(1);
  laRefreshNews = new QLabel(QStringLiteral("Refresh"), pnlMoreNewsLink);
  laRefreshNews->setObjectName(QStringLiteral("laRefreshNews"));
  links->addWidget(laRefreshNews);
  auto* bevel = new QFrame(pnlMoreNewsLink);
  bevel->setFrameShape(QFrame::VLine);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setFixedHeight(12);
  links->addWidget(bevel);
  laMoreNews = new QLabel(QStringLiteral("More news..."), pnlMoreNewsLink);
  laMoreNews->setObjectName(QStringLiteral("laMoreNews"));
  links->addWidget(laMoreNews);
  for (QLabel* label : {laRefreshNews, laMoreNews}) MakeHoverLinkLabel(label, kLinkColour);
  ConnectLabelClick(laRefreshNews, [this] {
    if (FRefreshHandler) FRefreshHandler();
  });
  ConnectLabelClick(laMoreNews, [this] { laMoreNewsClick(); });
  // This matches the empty address the frame starts with: SetMoreNewsUrl returns early for an
  // unchanged address and would not hide the panel.
  pnlMoreNewsLink->hide();
  FContentLayout->addWidget(pnlMoreNewsLink);

  frmOverlay = CreateFrame<TfrmOverlay>(FContentWidget);
  // While shown, the overlay takes the spare height; while hidden, it leaves that height to the
  // stretch added after it.
  FContentLayout->addWidget(frmOverlay, 1);
  frmOverlay->hide();
  FContentLayout->addStretch(0);
  pnlContent->setWidget(FContentWidget);
}

TfrmRssFeed::~TfrmRssFeed() = default;

TfrmRssFeedItem* TfrmRssFeed::AddItem(const QString& title, const QString& link, const QString& description,
                                      const QDateTime& date) {
  auto* item = new TfrmRssFeedItem(this, title, link, description, date);
  item->AfterConstruction();
  // The item moves to the content widget only after its construction steps. A change of parent
  // hides a widget, hence the show() below.
  item->setParent(FContentWidget);
  // Right below the links, above the items added before.
  FContentLayout->insertWidget(1, item);
  FItems.push_back(item);
  ApplyVisualScheme(item);
  item->resize(FContentWidget->width(), item->height());
  item->show();
  AdjustItemHeights();
  return item;
}

void TfrmRssFeed::Clear() {
  // Deleting a widget also takes it out of its parent and layout, so only the list of pointers is
  // left to empty.
  for (TfrmRssFeedItem* item : FItems) delete item;
  FItems.clear();
}

QList<TfrmRssFeedItem*> TfrmRssFeed::GetItemsTopDown() const {
  // Items added as A, B, C are stored in that order but stand as C, B, A on the screen.
  QList<TfrmRssFeedItem*> items(FItems.rbegin(), FItems.rend());
  return items;
}

void TfrmRssFeed::SetMoreNewsUrl(const QString& address) {
  if (address == FMoreNewsUrl) return;
  FMoreNewsUrl = address;
  pnlMoreNewsLink->setVisible(!address.trimmed().isEmpty());
}

void TfrmRssFeed::laMoreNewsClick() {
  OpenWebLink(FMoreNewsUrl);
}

void TfrmRssFeed::ShowOverlay(bool visible, const QString& text) {
  // When hiding, the text argument is ignored and the overlay keeps its last text.
  if (visible) frmOverlay->SetText(text);
  frmOverlay->setVisible(visible);
}

void TfrmRssFeed::AdjustItemHeights() {
  // The viewport's width leaves out a visible vertical scroll bar, which the frame's own width
  // would include.
  const int width = pnlContent->viewport()->width();
  for (TfrmRssFeedItem* item : FItems) {
    item->resize(width, item->height());
    item->AdjustHeight();
  }
}

void TfrmRssFeed::resizeEvent(QResizeEvent* event) {
  TfrmBase::resizeEvent(event);
  AdjustItemHeights();
}
