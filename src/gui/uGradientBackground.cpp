/*
 * Keeps three colours and paints the whole client area from them in layers, each over the last:
 * the flat top colour, the inset gradient, the frame.
 */
#include "uGradientBackground.h"

#include "GUIStandards.h"

#include <QLinearGradient>
#include <QPainter>

TGradientBackground::TGradientBackground(QWidget* parent, TColor top, TColor bottom, TColor frame,
                                         int borderWidth)
    : QWidget(parent), FTop(top), FBottom(bottom), FFrame(frame) {
  setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
}

TGradientBackground::~TGradientBackground() = default;

void TGradientBackground::SetColours(TColor top, TColor bottom, TColor frame) {
  FTop = top;
  FBottom = bottom;
  FFrame = frame;
  update();
}

void TGradientBackground::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, ToQColor(FTop));
  const QRect inner = area.adjusted(2, 2, -2, -2);
  // A panel 4 pixels wide or high leaves nothing inside the inset, and then only the flat fill and
  // frame are drawn.
  if (inner.isValid()) {
    QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
    gradient.setColorAt(0, ToQColor(FTop));
    gradient.setColorAt(1, ToQColor(FBottom));
    painter.fillRect(inner, gradient);
  }
  painter.setPen(ToQColor(FFrame));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen draws the far edges at x + width, so a 100-pixel panel needs width 99 to keep
  // column 99 visible.
  painter.drawRect(area.adjusted(0, 0, -1, -1));
}
