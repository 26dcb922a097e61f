/*
 * Builds a frameless top-level window from four labels: one holds the picture, or the product name
 * on a coloured panel, and three hold the texts along the bottom edge. The constructor takes the
 * window size from the picture; showing or resizing the window then places the texts again from
 * its current width and height. With close-on-click set, the event handler turns a press, a lost
 * activation or a closing key into a close with deferred deletion.
 */
#include "fuSplash.h"

#include "CommonAppSettings.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"
#include "uVersionInfo.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int kMargin = 8;
constexpr QSize kDefaultSize(420, 260);

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

TfmSplash::TfmSplash(const QString& pictureResource, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("fmSplash"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Created before the text labels, because later siblings are stacked above earlier ones;
  // otherwise the picture would cover the texts.
  imSplash = MakeLabel(this, "imSplash", QString());
  QPixmap picture;
  // A picture that cannot be read leaves the plain panel.
  if (!pictureResource.isEmpty()) LoadPictureFromResource(picture, pictureResource);
  if (picture.isNull()) {
    resize(kDefaultSize);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x1f, 0x3a, 0x5f));
    setPalette(colours);
    QFont big = font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    imSplash->setFont(big);
    imSplash->setText(GetVersionValue(QStringLiteral("ProductName")));
    imSplash->setAlignment(Qt::AlignCenter);
    imSplash->setGeometry(rect());
    FTextColor = Qt::white;
  } else {
    imSplash->setPixmap(picture);
    imSplash->setGeometry(QRect(QPoint(0, 0), picture.size()));
    resize(picture.size());
  }
  laVer = MakeLabel(this, "laVer", QStringLiteral("Version"));
  laNumber = MakeLabel(this, "laNumber", GetVersionText());
  laRights =
      MakeLabel(this, "laRights",
                QStringLiteral("Copyright (c) %1. All rights reserved.").arg(QDate::currentDate().year()));
  // Comes last because it touches all four labels. It applies white on the plain panel and the
  // black default over a picture, until the caller sets another colour.
  SetTextColor(FTextColor);
}

TfmSplash::~TfmSplash() = default;

void TfmSplash::SetTextColor(const QColor& value) {
  FTextColor = value;
  for (QLabel* label : {imSplash, laVer, laNumber, laRights}) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, value);
    label->setPalette(colours);
  }
}

void TfmSplash::showEvent(QShowEvent* event) {
  // The caption is fetched again on each show, so it follows the localizer current at that moment.
  // The texts must be set before PlaceLabels, which works from the label widths.
  laVer->setText(
      GetCurrentLocalizer()->LocalizeString(QStringLiteral("langVersion"), QStringLiteral("Version")));
  laNumber->setText(GetVersionText());
  PlaceLabels();
  QWidget::showEvent(event);
}

void TfmSplash::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceLabels();
}

void TfmSplash::PlaceLabels() {
  for (QLabel* label : {laVer, laNumber, laRights}) label->adjustSize();
  // The version number at the bottom right, its caption one blank to its left, the rights notice
  // at the bottom left.
  const int bottom = height() - kMargin;
  laNumber->move(width() - kMargin - laNumber->width(), bottom - laNumber->height());
  // With a width of 420, a number label 40 wide goes to x = 420 - 8 - 40 = 372; with a blank of 4
  // and a caption 50 wide, the caption goes to 372 - 4 - 50 = 318.
  laVer->move(laNumber->x() - laVer->fontMetrics().horizontalAdvance(u' ') - laVer->width(),
              bottom - laVer->height());
  laRights->move(kMargin, bottom - laRights->height());
}

void TfmSplash::CloseAndFree() {
  close();
  // This runs inside the window's own event handler, so the deletion waits for the event loop;
  // deleting here would destroy an object still in use.
  deleteLater();
}

bool TfmSplash::event(QEvent* event) {
  if (FCloseOnClick) {
    switch (event->type()) {
      // A press on one of the labels arrives here as well, since a plain-text label passes it on
      // to its parent.
      case QEvent::MouseButtonPress:
      case QEvent::WindowDeactivate:
        CloseAndFree();
        return true;
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
          CloseAndFree();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QWidget::event(event);
}
