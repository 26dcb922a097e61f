/*
 * Paints labels whose text may be cut with an ellipsis, and lays out a bold caption beside an
 * icon. The cut text is worked out from the current width at each painting and never stored, so
 * text() stays complete. The caption frame has no layout and places its labels by hand.
 */
#include "VGLabel.h"

#include <QPainter>

#include <QStyle>
#include <algorithm>

TVGLabel::TVGLabel(QWidget* parent) : QLabel(parent) {}

void TVGLabel::SetEndEllipsis(bool value) {
  if (value == FEndEllipsis) return;
  FEndEllipsis = value;
  update();
}

QString TVGLabel::DisplayedText() const {
  if (!FEndEllipsis) return text();
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// Wrapped text is left to QLabel, since eliding yields a single line.
void TVGLabel::paintEvent(QPaintEvent* event) {
  if (!FEndEllipsis || wordWrap()) return QLabel::paintEvent(event);
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), DisplayedText(),
                        foregroundRole());
}

TfrmLabelWithIcon::TfrmLabelWithIcon(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmLabelWithIcon"));
  imLabel = new QLabel(this);
  imLabel->setObjectName(QStringLiteral("imLabel"));
  imLabel->setGeometry(0, 0, 16, 16);
  laLabel = new QLabel(QStringLiteral("Label text"), this);
  laLabel->setObjectName(QStringLiteral("laLabel"));
  QFont bold = laLabel->font();
  bold.setBold(true);
  laLabel->setFont(bold);
  // The caption starts 3 pixels right of the 16 pixel icon.
  laLabel->move(19, 3);
  laLabel->adjustSize();
  // 18 pixels high, or as high as the caption needs in the user's font.
  setMinimumHeight(std::max(18, 3 + laLabel->height()));
  resize(347, minimumHeight());
}

void TfrmLabelWithIcon::SetIcon(const QList<QIcon>& images, int index) {
  if (index < 0 || index >= images.size()) {
    imLabel->clear();
    return;
  }
  imLabel->setPixmap(images.at(index).pixmap(16, 16));
}

// Without a layout the label must be resized here, or a longer caption would be cut off.
void TfrmLabelWithIcon::SetCaption(const QString& text) {
  laLabel->setText(text);
  laLabel->adjustSize();
}
