/*
 * Offers a fixed set of quoting styles in a combo box and translates between the chosen row and a
 * pair of quote characters.
 */
#include "fruIdentifierQuoteChars.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
struct TQuoteStyle {
  const char* Caption;
  char16_t First;
  char16_t Last;
};
// The constructor adds the captions in this order, so a combo box index is also an index into this
// table. Row 0 must stay the unquoted style, because it is the fallback; its zeros come back as
// null QChars.
const TQuoteStyle kStyles[] = {
    {"None (table_name)", 0, 0},
    {"Double quotes (\"table_name\")", u'"', u'"'},
    {"Backticks (`table_name`)", u'`', u'`'},
    {"Square brackets ([table_name])", u'[', u']'},
    {"Single quotes ('table_name')", u'\'', u'\''},
};
}  // namespace

TfrmIdentifierQuoteChars::TfrmIdentifierQuoteChars(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmIdentifierQuoteChars"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  laQuotes = new QLabel(tr("Identifier quote characters"), this);
  laQuotes->setObjectName(QStringLiteral("laQuotes"));
  layout->addWidget(laQuotes);
  cbQuotes = new QComboBox(this);
  cbQuotes->setObjectName(QStringLiteral("cbQuotes"));
  for (const TQuoteStyle& style : kStyles) cbQuotes->addItem(QString::fromLatin1(style.Caption));
  cbQuotes->setCurrentIndex(0);
  laQuotes->setBuddy(cbQuotes);
  layout->addWidget(cbQuotes, 1);
}

TfrmIdentifierQuoteChars::~TfrmIdentifierQuoteChars() = default;

QChar TfrmIdentifierQuoteChars::GetFirstQuoteChar() const {
  // With no selection the index is -1, which is raised to 0 to stay inside the table.
  return QChar(kStyles[std::max(0, cbQuotes->currentIndex())].First);
}

QChar TfrmIdentifierQuoteChars::GetLastQuoteChar() const {
  return QChar(kStyles[std::max(0, cbQuotes->currentIndex())].Last);
}

void TfrmIdentifierQuoteChars::SetQuoteChars(QChar first, QChar last) {
  // Both characters must match one row. A mixed pair such as '[' with '"' matches none and selects
  // row 0, no quoting.
  int index = 0;
  for (int i = 0; i < int(std::size(kStyles)); ++i)
    if (QChar(kStyles[i].First) == first && QChar(kStyles[i].Last) == last) {
      index = i;
      break;
    }
  cbQuotes->setCurrentIndex(index);
}

void TfrmIdentifierQuoteChars::SetEnabled(bool enabled) {
  laQuotes->setEnabled(enabled);
  cbQuotes->setEnabled(enabled);
}
