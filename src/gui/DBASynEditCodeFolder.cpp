#include "DBASynEditCodeFolder.h"

#include "DBASynMemo.h"
#include "uTextSearch.h"

TSynEditCodeFolder::TSynEditCodeFolder(TDBASynMemo* memo) : FMemo(memo) {
  VG_ASSERT(memo != nullptr, "DBASynEditCodeFolder: no memo");
}

TSynEditCodeFolder::~TSynEditCodeFolder() = default;

bool TSynEditCodeFolder::Enabled() const {
  return FFolding && FFolding->Plugin() && FFolding->Plugin()->GetEnabled();
}

int TSynEditCodeFolder::CaretLine() const {
  int column = 0, line = 0;
  FMemo->GetCaretXY(column, line);
  return FFolding->Plugin()->DisplayedLine(line - 1);
}

void TSynEditCodeFolder::CollapseAll() {
  if (Enabled()) FFolding->CollapseAll();
}

void TSynEditCodeFolder::ExpandAll() {
  if (Enabled()) FFolding->ExpandAll();
}

void TSynEditCodeFolder::CollapseAtCaret() {
  if (Enabled()) FFolding->CollapseAt(CaretLine());
}

void TSynEditCodeFolder::ExpandAtCaret() {
  if (Enabled()) FFolding->ExpandAt(CaretLine());
}

void TSynEditCodeFolder::FoldSelection(const QString& caption) {
  if (!Enabled()) return;
  TCodeFoldingPlugin* plugin = FFolding->Plugin();
  const long from = FMemo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long to = FMemo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  int beginLine = 0, beginIndex = 0, endLine = 0, endIndex = 0;
  FMemo->lineIndexFromPosition(int(from), &beginLine, &beginIndex);
  FMemo->lineIndexFromPosition(int(to), &endLine, &endIndex);
  const int first = plugin->DisplayedLine(beginLine);
  FFolding->CollapseSelection(first, beginIndex + 1, plugin->DisplayedLine(endLine), endIndex + 1, caption);
  // Regions are found on request only here, so the new markers are looked at now.
  if (!FFolding->GetIsAutomaticUpdateEnabled()) FFolding->UpdateRegions();
  const int line = FFolding->GetSelectionCollapseType() == sctPrecise ? first + 1 : first;
  FFolding->CollapseAt(line);
}

bool TSynEditCodeFolder::GetActive() {
  return Enabled();
}

void TSynEditCodeFolder::SetActive(bool value) {
  // Switching off folding that was never on has nothing to undo; making the folding machinery
  // only to switch it off would analyse the text with the event loop running, also from inside a
  // frame's destructor.
  if (!FFolding && !value) {
    FMemo->FoldingBarShown = false;
    return;
  }
  if (!FFolding) {
    FFolding = std::make_unique<TMultiParserCodeFolding>();
    FFolding->SetOwnsParserWrappers(true);
    FFolding->AddParserWrapper(new THardRegionParserWrapper);
    auto script = std::make_unique<TDBAScriptParserWrapper>();
    FScriptWrapper = script.get();
    FFolding->AddParserWrapper(script.release());
    FFolding->SetIsAutomaticUpdateEnabled(false);
    // The statements of a long script are found on a worker thread while the editor stays
    // painted; the parser cannot stop early, so there is nothing to cancel.
    FFolding->ParserAnalyzer()->SetParseRunner([memo = FMemo](const std::function<void()>& parse) {
      return RunCancellable(
          memo, QStringLiteral("Finding the regions to fold..."),
          [&parse](const std::atomic_bool&) { parse(); }, false);
    });
    FFolding->SetEditor(FMemo);
  }
  FFolding->Plugin()->SetEnabled(value);
  FMemo->FoldingBarShown = value;
}

void TSynEditCodeFolder::Rescan() {
  if (Enabled()) FFolding->UpdateRegions();
}

QString TSynEditCodeFolder::GetUnfoldedText() {
  if (!Enabled()) return FMemo->text();
  return FFolding->GetTextList().join(QLatin1Char('\n'));
}

QString TSynEditCodeFolder::GetSelectedText() {
  if (!Enabled()) return FMemo->selectedText();
  return FFolding->GetSelectedText();
}

void TSynEditCodeFolder::SetFoldingBarColor(TColor value) {
  if (FFolding) FFolding->SetFoldingBarColor(value);
}

void TSynEditCodeFolder::SetHintWindowColor(TColor value) {
  if (FFolding) FFolding->SetHintWindowColor(value);
}

void TSynEditCodeFolder::SetConnection(TEngConnection* connection) {
  if (FScriptWrapper) FScriptWrapper->SetConnection(connection);
}
