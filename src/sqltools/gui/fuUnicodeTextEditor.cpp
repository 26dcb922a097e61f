/*
 * Lets the user edit one string in a modal dialog and hands it back only when it was confirmed and
 * differs. EditUnicodeText notes whether the input holds Windows line breaks, runs the dialog, and
 * reads the memo through PlainTextOfMemo with that setting before it compares the result with the
 * original.
 */
#include "fuUnicodeTextEditor.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

TfmUnicodeTextEditor::TfmUnicodeTextEditor(QWidget* owner, ILocalizerPtr localizer)
    : TfmCoreOkDialog(owner, std::move(localizer)) {
  setObjectName(QStringLiteral("fmUnicodeTextEditor"));
  resize(520, 380);
  auto* content = new QVBoxLayout(ContentArea());
  content->setContentsMargins(8, 8, 8, 0);
  pnlEditor = new QWidget(ContentArea());
  pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
  auto* layout = new QVBoxLayout(pnlEditor);
  layout->setContentsMargins(0, 0, 0, 0);
  memo = new QPlainTextEdit(pnlEditor);
  memo->setObjectName(QStringLiteral("memo"));
  layout->addWidget(memo);
  content->addWidget(pnlEditor);
}

TfmUnicodeTextEditor::~TfmUnicodeTextEditor() = default;

// setPlainText splits the text into blocks and toRawText joins them with U+2029, the one character
// replaced here. A memo filled with "a\r\nb" gives "a\nb", or "a\r\nb" again when
// windowsLineBreaks is set.
QString PlainTextOfMemo(const QPlainTextEdit* memo, bool windowsLineBreaks) {
  QString text = memo->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, windowsLineBreaks ? QStringLiteral("\r\n") : QStringLiteral("\n"));
  return text;
}

QString TfmUnicodeTextEditor::GetText() const {
  return PlainTextOfMemo(memo);
}

void TfmUnicodeTextEditor::SetText(const QString& text) {
  memo->setPlainText(text);
}

bool TfmUnicodeTextEditor::GetReadOnly() const {
  return memo->isReadOnly();
}

void TfmUnicodeTextEditor::SetReadOnly(bool value) {
  memo->setReadOnly(value);
}

QWidget* TfmUnicodeTextEditor::GetDefaultFocusControl() {
  return memo;
}

bool EditUnicodeText(QWidget* owner, ILocalizerPtr localizer, QString& text, const QString& caption,
                     bool readOnly) {
  // The dialog gets a copy of the pointer, not a moved one, because the default caption below
  // still needs it.
  if (!localizer) localizer = GetCurrentLocalizer();
  TfmUnicodeTextEditor dialog(owner, localizer);
  dialog.AfterConstruction();
  dialog.setWindowTitle(caption.isEmpty() ? localizer->LocalizeString(QStringLiteral("langTextEditor"),
                                                                      QStringLiteral("Text editor"))
                                          : caption);
  // The memo keeps lines apart by "\n" alone; a text written with Windows line breaks gets them
  // back, so that showing a value never changes it.
  const bool crlf = text.contains(QLatin1String("\r\n"));
  dialog.SetText(text);
  dialog.SetReadOnly(readOnly);
  // OK in read-only mode counts as no change. On each false return the caller's text is untouched.
  if (!dialog.Execute() || readOnly) return false;
  const QString edited = PlainTextOfMemo(dialog.memo, crlf);
  if (edited == text) return false;
  text = edited;
  return true;
}
