#include "WizardInfoPanel.h"

#include "GUIStandards.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Positions of the picture: the caption and the comment.
constexpr int kCaptionLeft = 20;
constexpr int kCaptionTop = 8;
constexpr int kCommentLeft = 40;
constexpr int kCommentRightGap = 16;
// The strip: its height and its distance from the bottom edge.
constexpr int kStripHeight = 5;
constexpr int kStripBottomGap = 6;

}  // namespace

TWizardInfoPanel::TWizardInfoPanel(QWidget* parent)
    : QWidget(parent),
      FColorStart(TColor::FromRgb(0, 0, 0x80)),
      FColorEnd(clWhite),
      FColor(clWhite),
      FCommentsFont(QStringLiteral("MS Sans Serif"), 8) {
  QFont captionFont(QStringLiteral("MS Sans Serif"), 8);
  captionFont.setBold(true);
  setFont(captionFont);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  resize(220, 60);
}

TWizardInfoPanel::~TWizardInfoPanel() = default;

QSize TWizardInfoPanel::sizeHint() const {
  return {220, 60};
}

void TWizardInfoPanel::SetCaption(const QString& caption) {
  if (caption == FCaption) return;
  FCaption = caption;
  update();
}

void TWizardInfoPanel::SetColorStart(TColor colour) {
  if (colour == FColorStart) return;
  FColorStart = colour;
  update();
}

void TWizardInfoPanel::SetColorEnd(TColor colour) {
  if (colour == FColorEnd) return;
  FColorEnd = colour;
  update();
}

void TWizardInfoPanel::SetColor(TColor colour) {
  if (colour == FColor) return;
  FColor = colour;
  update();
}

void TWizardInfoPanel::SetImage(const QImage& image) {
  FImage = image;
  update();
}

void TWizardInfoPanel::SetComments(const QStringList& comments) {
  FComments = comments;
  update();
}

void TWizardInfoPanel::SetCommentsFont(const QFont& font) {
  if (font == FCommentsFont) return;
  FCommentsFont = font;
  update();
}

void TWizardInfoPanel::SetPageIndex(int index) {
  FPageIndex = index;
  update();
}

QString TWizardInfoPanel::GetCurrentComment() const {
  if (FComments.isEmpty()) return DefaultComment();
  return FComments.at(std::clamp<qsizetype>(FPageIndex, 0, FComments.size() - 1));
}

QColor TWizardInfoPanel::GetStripColor(int band) const {
  const QColor start = ToQColor(FColorStart), end = ToQColor(FColorEnd);
  const auto step = [band](int from, int to) { return from + (to - from) * band / (kStripSteps - 1); };
  return QColor(step(start.red(), end.red()), step(start.green(), end.green()),
                step(start.blue(), end.blue()));
}

void TWizardInfoPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width(), h = height();
  painter.fillRect(rect(), ToQColor(FColor));
  painter.setPen(ToQColor(clBtnShadow));
  painter.drawLine(0, h - 1, w - 1, h - 1);

  // The picture at the right edge, centred vertically. A picture without transparency of its own
  // is drawn with the colour of its bottom-left pixel as the transparent one.
  if (!FImage.isNull()) {
    QImage picture = FImage;
    if (!picture.hasAlphaChannel()) {
      const QRgb key = picture.pixel(0, picture.height() - 1);
      picture = picture.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
          if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
      }
    }
    painter.drawImage(w - picture.width(), (h - picture.height()) / 2, picture);
  }

  painter.setPen(palette().color(QPalette::WindowText));
  painter.setFont(font());
  const QFontMetrics captionMetrics(font());
  painter.drawText(QPoint(kCaptionLeft, kCaptionTop + captionMetrics.ascent()), FCaption);

  // The comment, word-wrapped between its left margin and the picture, centred in the height left
  // between the caption line and the strip.
  // What the comments font leaves open is plain, not taken from the caption's bold font.
  QFont commentsFont = FCommentsFont;
  if (!(FCommentsFont.resolveMask() & QFont::WeightResolved)) commentsFont.setWeight(QFont::Normal);
  if (!(FCommentsFont.resolveMask() & QFont::StyleResolved)) commentsFont.setStyle(QFont::StyleNormal);
  painter.setFont(commentsFont);
  const int top = kCaptionTop + captionMetrics.height();
  const int bottom = h - kStripBottomGap - kStripHeight;
  const int right = w - (FImage.width() + kCommentRightGap);
  if (right > kCommentLeft && bottom > top) {
    const QRect area(kCommentLeft, top, right - kCommentLeft, bottom - top);
    const QRect needed = QFontMetrics(commentsFont).boundingRect(area, Qt::TextWordWrap, GetCurrentComment());
    QRect text = area;
    if (needed.height() < area.height()) text.setTop(top + (area.height() - needed.height()) / 2);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, GetCurrentComment());
  }

  // The strip of kStripSteps equal bands.
  const int stripTop = h - kStripBottomGap - kStripHeight;
  for (int band = 0; band < kStripSteps; ++band) {
    const int left = band * w / kStripSteps, next = (band + 1) * w / kStripSteps;
    if (next > left) painter.fillRect(QRect(left, stripTop, next - left, kStripHeight), GetStripColor(band));
  }
}
