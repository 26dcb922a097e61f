/*
 * Shows one feed entry with three plain-text labels that are positioned by hand instead of by a
 * layout. The constructor creates and fills the labels, then places them; each later resize places
 * them again for the new width. A left click on the caption travels through an event filter to
 * laCaptionClick, which hands the stored link to OpenWebLink. The height does not follow the text
 * until AdjustHeight is called.
 */
#include "fruRssFeedItem.h"

#include "GUIStandards.h"
#include "QLocalUtils.h"
#include "fruRssFeed.h"
#include "uException.h"
#include "uHtmlHelp.h"
#include "uVCLUtils.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>

namespace {

// QLabel has no clicked signal, so this filter watches the label's events from outside. Being a
// child of the label, it is deleted with it, and the handler goes too.
class TLabelClickFilter : public QObject {
 public:
  TLabelClickFilter(QLabel* label, std::function<void()> handler)
      : QObject(label), FHandler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The FHandler test matters because calling an empty std::function throws.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && FHandler)
      FHandler();
    // The base returns false, so the label still receives the click it was watched for.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> FHandler;
};

constexpr int kMargin = 8;

}  // namespace

void ConnectLabelClick(QLabel* label, std::function<void()> handler) {
  VG_ASSERT(label, "fruRssFeedItem: no label");
  label->installEventFilter(new TLabelClickFilter(label, std::move(handler)));
}

TfrmRssFeedItem::TfrmRssFeedItem(TfrmRssFeed* feedFrame, const QString& title, const QString& link,
                                 const QString& description, const QDateTime& date)
    : TfrmBase(feedFrame), FLink(link) {
  setObjectName(QStringLiteral("frmRssFeedItem"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  // The frame is still hidden here, so Qt holds the resize event back until it is shown;
  // resizeEvent needs the labels created below.
  resize(316, 92);

  laCaption = new QLabel(this);
  laCaption->setObjectName(QStringLiteral("laCaption"));
  laCaption->setTextFormat(Qt::PlainText);
  // The link blue of the welcome page.
  MakeHoverLinkLabel(laCaption, TColor::FromRgb(0x00, 0x66, 0xCC));
  ConnectLabelClick(laCaption, [this] { laCaptionClick(); });

  laDate = new QLabel(this);
  laDate->setObjectName(QStringLiteral("laDate"));
  laDate->setTextFormat(Qt::PlainText);
  laDate->setAlignment(Qt::AlignRight | Qt::AlignTop);
  QFont dateFont(QStringLiteral("Sans Serif"));
  dateFont.setPointSize(8);
  laDate->setFont(dateFont);
  SetComponentTag(laDate, 6000);  // the scheme keeps its look and font
  laDate->setForegroundRole(QPalette::Dark);

  laDescription = new QLabel(this);
  laDescription->setObjectName(QStringLiteral("laDescription"));
  laDescription->setTextFormat(Qt::PlainText);
  laDescription->setWordWrap(true);
  laDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  laCaption->setText(title);
  laDate->setText(date.isValid() ? QLocale().toString(date.date(), QLocale::ShortFormat) : QString());
  laDescription->setText(description);
  PlaceLabels();
}

void TfrmRssFeedItem::laCaptionClick() {
  OpenWebLink(FLink);
}

void TfrmRssFeedItem::PlaceLabels() {
  // At a width of 316, inner is 300. With a date 60 wide, the date starts at 248 and the caption
  // gets 300 - 60 - 8 = 232, ending 8 pixels before it. The lower bound of 1 keeps widths positive
  // in a very narrow frame.
  const int inner = std::max(1, width() - 2 * kMargin);
  const int dateWidth = laDate->sizeHint().width();
  laDate->setGeometry(width() - kMargin - dateWidth, kMargin, dateWidth, laDate->sizeHint().height());
  laCaption->setGeometry(kMargin, kMargin, std::max(1, inner - dateWidth - kMargin),
                         laCaption->sizeHint().height());
  // QRect::bottom() is the last row inside the rectangle, hence the + 1; the 4 is the gap below
  // the caption.
  const int top = laCaption->geometry().bottom() + 1 + 4;
  laDescription->setGeometry(kMargin, top, inner, laDescription->heightForWidth(inner));
}

void TfrmRssFeedItem::AdjustHeight() {
  // The wrapped height depends on the current width, so the labels are placed before the
  // description's bottom edge is read. A resize event caused by the new height only moves child
  // labels, so it cannot loop.
  PlaceLabels();
  setFixedHeight(laDescription->geometry().bottom() + 1 + kMargin);
}

void TfrmRssFeedItem::resizeEvent(QResizeEvent* event) {
  TfrmBase::resizeEvent(event);
  PlaceLabels();
}
