/*
 * Builds the legend of format tokens as one HTML string and shows it in an information panel under
 * a title. DataFormatsLegend makes the text from a constant table; the frame's constructor puts it
 * in the panel's label, from which GetLegend reads it back. One flag decides the headings, the
 * numeric section, the title and the height together.
 */
#include "fruDataFormatsHint.h"

#include "fruModernInfoPanel.h"
#include "fruTitle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// Both texts go into the HTML unescaped and are read as Latin-1, so entries must be plain
// characters without markup signs.
struct TToken {
  const char* Token;
  const char* Description;
};
// Each description starts with a space because the line pattern puts none between the bold token
// and it.
constexpr TToken kTokens[] = {
    {"dd", " the day as a number with a leading zero or space (01-31)."},
    {"ddd", " the day as an abbreviation (Sun-Sat)"},
    {"dddd", " the day as a full name (Sunday-Saturday)"},
    {"mm", " the month as a number with a leading zero or space (01-12)."},
    {"mmm", " the month as an abbreviation (Jan-Dec)"},
    {"mmmm", " the month as a full name (January-December)"},
    {"yy", " the year as a two-digit number (00-99)."},
    {"yyyy", " the year as a four-digit number (0000-9999)."},
    {"hh", " the hour with a leading zero or space (00-23)"},
    {"nn", " the minute with a leading zero or space (00-59)."},
    {"ss", " the second with a leading zero or space (00-59)."},
    {"zzz", " the millisecond with a leading zero (000-999)."},
    {"ampm", " Specifies am or pm flag hours (0..12)"},
    {"ap", " Specifies a or p flag hours (0..12)"},
};
constexpr int kNumericExtraHeight = 75;
}  // namespace

// Without numeric formats the result has 14 lines, one per token; with them 18: a heading, the
// tokens, an empty line, a second heading and the separator note.
QString DataFormatsLegend(bool withNumericFormats) {
  QStringList lines;
  if (withNumericFormats) lines << QStringLiteral("<b>Date/Time formats</b>");
  for (const TToken& token : kTokens)
    lines << QStringLiteral("<b>%1</b>%2").arg(QLatin1String(token.Token), QLatin1String(token.Description));
  if (withNumericFormats) {
    // The empty string becomes two "<br>" in a row after joining, which shows as a blank line
    // between the sections.
    lines << QString() << QStringLiteral("<b>Numeric formats</b>")
          << QStringLiteral("Use \",\" and \".\" symbols (without quotes) to define positions of Thousand and "
                            "Decimal separators accordingly.");
  }
  return lines.join(QStringLiteral("<br>"));
}

TfrmDataFormatsHint::TfrmDataFormatsHint(QWidget* owner, ILocalizerPtr localizer, bool withNumericFormats)
    : TfrmBase(owner) {
  // A null localizer is allowed here; the substitute lets the title calls below go without a
  // check.
  if (!localizer) localizer = GetNullLocalizer();
  setObjectName(QStringLiteral("frmDataFormatsHint"));
  resize(260, 330);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  frmTitle = new TfrmTitle(pnlMain);
  main->addWidget(frmTitle);
  frmInfo = new TfrmModernInfoPanel(pnlMain);
  frmInfo->setObjectName(QStringLiteral("frmInfo"));
  main->addWidget(frmInfo, 1);
  layout->addWidget(pnlMain);
  if (withNumericFormats) {
    // Adds to the size set above: 330 + 75 gives a height of 405, with the width still 260.
    resize(width(), height() + kNumericExtraHeight);
    frmTitle->SetTitle(localizer->LocalizeString(QStringLiteral("langFormats"), QStringLiteral("Formats")));
  } else {
    frmTitle->SetTitle(
        localizer->LocalizeString(QStringLiteral("langDateTimeFormats"), QStringLiteral("Date time formats")));
  }
  // The panel escapes its text; the legend is our own markup, so it goes to the label as it is.
  QLabel* label = frmInfo->GetLinkLabel();
  label->setTextFormat(Qt::RichText);
  label->setText(DataFormatsLegend(withNumericFormats));
}

TfrmDataFormatsHint::~TfrmDataFormatsHint() = default;

// Returns the markup with its tags, as DataFormatsLegend made it, not the plain text the user
// sees.
QString TfrmDataFormatsHint::GetLegend() const {
  return frmInfo->GetLinkLabel()->text();
}
