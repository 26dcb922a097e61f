/*
 * Stacks two panels, each with a title above a memo, and converts memo text to and from lists of
 * lines. NewPanel builds both and hands the memo back through its edit argument, which the
 * constructor stores in a field. The setters join lines with newlines, and the getters split them
 * again through Lines.
 */
#include "fruHeaderAndFooter.h"

#include "fruOptionTitle.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
QWidget* NewPanel(QWidget* owner, const char* name, const QString& caption, QPlainTextEdit** edit,
                  const char* editName) {
  auto* panel = new QWidget(owner);
  panel->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = CreateFrame<TfrmOptionTitle>(panel);
  title->SetCaption(caption);
  title->SetDescription(QString());
  title->ShowCustomize(false);
  layout->addWidget(title);
  *edit = new QPlainTextEdit(panel);
  (*edit)->setObjectName(QString::fromLatin1(editName));
  (*edit)->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(*edit, 1);
  return panel;
}

// An empty memo must give an empty list, but splitting an empty string would give one empty line.
// A list holding a single empty line therefore reads back as no lines, while "a" followed by an
// empty line becomes "a\n" and reads back as two.
QStringList Lines(const QPlainTextEdit* edit) {
  const QString text = edit->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}
}  // namespace

TfrmHeaderAndFooter::TfrmHeaderAndFooter(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmHeaderAndFooter"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlHeader = NewPanel(this, "pnlHeader", QStringLiteral("Header"), &edHeader, "edHeader");
  pnlFooter = NewPanel(this, "pnlFooter", QStringLiteral("Footer"), &edFooter, "edFooter");
  // Equal stretch keeps both panels the same height on every resize.
  layout->addWidget(pnlHeader, 1);
  layout->addWidget(pnlFooter, 1);
  resize(420, 320);
}

TfrmHeaderAndFooter::~TfrmHeaderAndFooter() = default;

QStringList TfrmHeaderAndFooter::HeaderLines() const {
  return Lines(edHeader);
}

void TfrmHeaderAndFooter::SetHeaderLines(const QStringList& lines) {
  edHeader->setPlainText(lines.join(u'\n'));
}

QStringList TfrmHeaderAndFooter::FooterLines() const {
  return Lines(edFooter);
}

void TfrmHeaderAndFooter::SetFooterLines(const QStringList& lines) {
  edFooter->setPlainText(lines.join(u'\n'));
}
