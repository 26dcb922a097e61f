/*
 * Shows a text as one label per line and reports link clicks by index. SetText splits the text,
 * rewrites each line's links to numbered addresses, replaces the labels and places them; a resize
 * only places them again. Label i belongs to line i, since both lists are rebuilt together.
 */
#include "fruOverlay.h"

#include "uVCLUtils.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

const QRegularExpression& LinkPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"(<a(\s[^>]*)?>(.*?)</a>)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

}  // namespace

// Quotes toggle the state and stay in the line; a lone CR or LF does not split. The last piece is
// added even when empty, so an empty text gives one empty line, and a text ending in an unquoted
// CR LF gives an empty last line.
QStringList SplitOverlayLines(const QString& text) {
  QStringList lines;
  QString line;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'"') quoted = !quoted;
    if (!quoted && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      lines << line;
      line.clear();
      ++i;
      continue;
    }
    line += c;
  }
  lines << line;
  return lines;
}

QString StripOverlayMarkup(const QString& line) {
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  return QString(line).remove(tag);
}

TfrmOverlay::TfrmOverlay(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmOverlay"));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void TfrmOverlay::SetText(const QString& text) {
  // A new overlay already holds an empty text, so setting an empty one first creates no label.
  if (text == FText) return;
  FText = text;
  for (QLabel* label : FLabels) delete label;
  FLabels.clear();
  FLines = SplitOverlayLines(text);
  for (int lineIndex = 0; lineIndex < FLines.size(); ++lineIndex) {
    const QString& line = FLines[lineIndex];
    // Each link is addressed by its index: its own address is not needed to tell which was clicked.
    QStringList linkTexts;
    QString markup;
    qsizetype last = 0;
    for (auto it = LinkPattern().globalMatch(line); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      markup += line.mid(last, match.capturedStart() - last);
      markup += QStringLiteral("<a href=\"#%1\">%2</a>").arg(linkTexts.size()).arg(match.captured(2));
      // The label keeps markup inside the link, while the text reported on a click is stripped of
      // it.
      linkTexts << StripOverlayMarkup(match.captured(2));
      last = match.capturedEnd();
    }
    markup += line.mid(last);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("laLine%1").arg(lineIndex));
    label->setTextFormat(Qt::RichText);
    label->setText(markup);
    label->setFixedWidth(ScaleValue(label->fontMetrics().horizontalAdvance(StripOverlayMarkup(line))) + 20);
    label->setFixedHeight(label->fontMetrics().height());
    // The handler copies the link texts and the line index, because the local list is gone after
    // this pass of the loop.
    connect(label, &QLabel::linkActivated, this, [this, linkTexts, lineIndex](const QString& link) {
      const int index = link.mid(1).toInt();
      if (FOnLinkClick && index >= 0 && index < linkTexts.size())
        FOnLinkClick(this, linkTexts[index], index, lineIndex);
    });
    label->show();
    FLabels.push_back(label);
  }
  LayoutLabels();
}

void TfrmOverlay::LayoutLabels() {
  const int lineHeight = fontMetrics().height() + 4;
  const int top = std::min(150, height() / 3);
  for (size_t i = 0; i < FLabels.size(); ++i) {
    QLabel* label = FLabels[i];
    // The 20 offsets the extra width given to each label. A 100-pixel text in a 120-pixel label,
    // in a frame 300 wide, starts at (300 + 20 - 120) / 2 = 100 and ends at 200, so the text
    // itself is centred.
    label->move((width() + 20 - label->width()) / 2, top + int(i) * lineHeight);
  }
}

void TfrmOverlay::resizeEvent(QResizeEvent* event) {
  TfrmBase::resizeEvent(event);
  LayoutLabels();
}
