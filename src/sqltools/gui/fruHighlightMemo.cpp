/*
 * Stacks a "Highlight as" combo box over a memo and keeps the memo's highlighter in step with the
 * combo index. A choice made by the user reaches the memo through the combo's index signal;
 * SetHighlighter sets both sides itself. The combo holds the current kind for this frame, and
 * GetHighlighter reads it from there.
 */
#include "fruHighlightMemo.h"

#include "cCustomHighlighter.h"
#include "fruMemo.h"
#include "uLocalizer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfrmHighlightMemo::TfrmHighlightMemo(QWidget* owner, TSearchInfo* searchInfo, TTextEditorFrameClass editorFrameClass)
    : TfrmAppBase(owner) {
  setObjectName(QStringLiteral("frmHighlightMemo"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlHighlighters = new QWidget(this);
  pnlHighlighters->setObjectName(QStringLiteral("pnlHighlighters"));
  auto* bar = new QHBoxLayout(pnlHighlighters);
  bar->setContentsMargins(4, 4, 4, 4);
  laHighlight = new QLabel(LocalizeText(QStringLiteral("langHighlightAs"), QStringLiteral("Highlight as")),
                           pnlHighlighters);
  cbHighlighters = new QComboBox(pnlHighlighters);
  cbHighlighters->setObjectName(QStringLiteral("cbHighlighters"));
  // In the order of the highlighter kinds: the index is the kind.
  cbHighlighters->addItems({QStringLiteral("SQL"), QStringLiteral("XML"), QStringLiteral("Java"),
                            QStringLiteral("VBScript"), QStringLiteral("JScript"), QStringLiteral("Cmd batch"),
                            QStringLiteral("PHP"), QStringLiteral("CSS"), QStringLiteral("UnixShell Script"),
                            QStringLiteral("INI"), QStringLiteral("Plain text"), QStringLiteral("HTML")});
  laHighlight->setBuddy(cbHighlighters);
  bar->addWidget(laHighlight);
  bar->addWidget(cbHighlighters);
  bar->addStretch();
  layout->addWidget(pnlHighlighters);
  FMemo = CreateFrame<TfrmMemo>(this, searchInfo, editorFrameClass, GetLocalizer());
  layout->addWidget(FMemo);
  // Both sides are set by hand because the signal is connected further down, so this first index
  // change reaches no handler.
  cbHighlighters->setCurrentIndex(hkPlainText);
  FMemo->SetHighlighterKind(hkPlainText);
  // The combo reports -1 when nothing is selected; the memo then keeps its last kind.
  connect(cbHighlighters, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) FMemo->SetHighlighterKind(index);
  });
}

TfrmHighlightMemo::~TfrmHighlightMemo() = default;

void TfrmHighlightMemo::SetHighlighter(int index) {
  // The combo signals a change of index and nothing else, so the direct call below also covers an
  // index it already shows. On a real change the memo gets the same kind twice.
  cbHighlighters->setCurrentIndex(index);
  FMemo->SetHighlighterKind(index);
}

int TfrmHighlightMemo::GetHighlighter() const {
  return cbHighlighters->currentIndex();
}
