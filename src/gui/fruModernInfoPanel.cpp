/*
 * Turns a text with marked links into rich text for one label and reports clicks by link number.
 * SetInfoText builds the HTML and the link list in one pass and writes a link's index in the list
 * as its address. The label hands that address back on a click, and ClickLink uses it to find the
 * link's text, so the two must be rebuilt together.
 */
#include "fruModernInfoPanel.h"

#include "GUIStandards.h"
#include "VGBackground.h"

#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr int kBorderWidth = 8;

// The panel's colours, as RGB.
constexpr TColor kTopColour = TColor::FromRgb(0xFC, 0xF7, 0xDF);
constexpr TColor kBottomColour = TColor::FromRgb(0xFA, 0xED, 0xBA);
constexpr TColor kFrameColour = TColor::FromRgb(0xB1, 0xAE, 0x7E);
constexpr TColor kTextColour = TColor::FromRgb(0x3A, 0x42, 0x45);

// Escaping comes before the line breaks are replaced; in the other order the inserted break tags
// would themselves be escaped and appear as text.
QString Escaped(const QString& text) {
  return text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

}  // namespace

TfrmModernInfoPanel::TfrmModernInfoPanel(QWidget* owner, const QString& text) : QWidget(owner) {
  setObjectName(QStringLiteral("frmModernInfoPanel"));
  FBackground = new TVGBackground(this, kTopColour, kBottomColour, kFrameColour, kBorderWidth);
  FLabel = new QLabel(FBackground);
  FLabel->setObjectName(QStringLiteral("llInfo"));
  FLabel->setTextFormat(Qt::RichText);
  FLabel->setWordWrap(true);
  FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FLabel->setAttribute(Qt::WA_TranslucentBackground);
  FLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  FLabel->setFont(QFont(GetStandardFontName(), GetStandardFontSize()));
  QPalette palette = FLabel->palette();
  palette.setColor(QPalette::WindowText, ToQColor(kTextColour));
  FLabel->setPalette(palette);
  connect(FLabel, &QLabel::linkActivated, this, [this](const QString& link) { ClickLink(link.toInt()); });

  auto* inner = new QVBoxLayout(FBackground);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(FLabel, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FBackground, 1);
  SetInfoText(text);
}

TfrmModernInfoPanel::~TfrmModernInfoPanel() = default;

void TfrmModernInfoPanel::SetInfoText(const QString& text) {
  // The lazy group ends a link at the nearest closing mark, so two links in one text stay apart,
  // and the dot also matches line breaks, so a link may span lines.
  static const QRegularExpression linkPattern(
      QStringLiteral("<a(\\s[^>]*)?>(.*?)</a>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  FText = text;
  FLinks.clear();
  const QString linkColour = ToQColor(GetLinkColor()).name();
  QString html;
  qsizetype position = 0;
  for (auto matches = linkPattern.globalMatch(text); matches.hasNext();) {
    const QRegularExpressionMatch match = matches.next();
    html += Escaped(text.mid(position, match.capturedStart() - position));
    const QString linkText = match.captured(2);
    // The size is read before the link is appended, so the first link gets 0 and the second 1.
    // Colour and text go in through one arg call, which keeps a "%3" inside the link text from
    // being taken for a placeholder.
    html += QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                .arg(FLinks.size())
                .arg(linkColour, Escaped(linkText));
    FLinks << linkText;
    position = match.capturedEnd();
  }
  html += Escaped(text.mid(position));
  FLabel->setText(html);
}

void TfrmModernInfoPanel::ClickLink(int linkNumber) {
  if (linkNumber < 0 || linkNumber >= FLinks.size()) return;
  if (OnLinkClick) OnLinkClick(this, linkNumber, FLinks.at(linkNumber));
}
