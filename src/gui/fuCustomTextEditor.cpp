/*
 * Puts a memo frame into the content area of an OK/Cancel dialog and passes the text, read-only
 * state and highlighter kind straight to it. The dialog keeps no copy of the text, so GetText
 * returns what the memo holds at that moment. The modified flag lives one level deeper, in the
 * memo's text edit.
 */
#include "fuCustomTextEditor.h"

#include "fruMemo.h"

#include <QVBoxLayout>

TfmCustomTextEditor::TfmCustomTextEditor(QWidget* owner, TSearchInfo* searchInfo,
                                         TTextEditorFrameClass editorFrameClass, ILocalizerPtr localizer)
    : TfmCoreOkDialog(owner, localizer) {
  setObjectName(QStringLiteral("fmCustomTextEditor"));
  // The base class received a copy of the localizer because it is still needed here; this is its
  // last use, so it is moved.
  frmMemo = CreateFrame<TfrmMemo>(ContentArea(), searchInfo, editorFrameClass, std::move(localizer));
  auto* layout = new QVBoxLayout(ContentArea());
  // No bottom margin, as the button panel below brings its own.
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(frmMemo);
  resize(600, 450);
  SetSizeable(true);
}

TfmCustomTextEditor::~TfmCustomTextEditor() = default;

QString TfmCustomTextEditor::GetText() {
  return frmMemo->GetText();
}

void TfmCustomTextEditor::SetText(const QString& text) {
  frmMemo->SetText(text);
}

bool TfmCustomTextEditor::GetReadOnly() {
  return frmMemo->GetReadOnly();
}

void TfmCustomTextEditor::SetReadOnly(bool value) {
  frmMemo->SetReadOnly(value);
}

bool TfmCustomTextEditor::GetModified() {
  return frmMemo->GetTextEdit()->GetModified();
}

void TfmCustomTextEditor::SetModified(bool value) {
  frmMemo->GetTextEdit()->SetModified(value);
}

void TfmCustomTextEditor::SetHighlighterKind(int kind) {
  frmMemo->SetHighlighterKind(kind);
}

QWidget* TfmCustomTextEditor::GetDefaultFocusControl() {
  return frmMemo->GetTextEdit()->GetEditor()->GetEditorControl();
}
