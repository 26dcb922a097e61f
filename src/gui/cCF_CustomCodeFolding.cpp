/*
 * Folds runs of lines in a Scintilla editor: the editor keeps the full text and merely hides
 * lines, while the regions count lines as displayed, so DocumentLine and DisplayedLine translate
 * between the two at every border. Clicks on the bar and double clicks on the ellipsis reach
 * CollapseRegion and ExpandRegion through the event filter, which also drives the hint window.
 * Line insertions and deletions move, resize or delete regions; while UpdateRegions runs the
 * analyzer they are queued and replayed afterwards. TCustomCodeFolding keeps the settings and
 * gives each editor it is attached to a new plug-in, and TMultiParserCodeFolding supplies the
 * analyzer and the marker texts.
 */
#include "cCF_CustomCodeFolding.h"

#include "EditorHintWindow.h"
#include "GUIStandards.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace {

// The collapsed regions in line order.
std::vector<TFoldingRegion*> CollapsedInOrder(const TFoldingRegionCollection& regions) {
  // The collection is in creation order, but DisplayedLine, DisplayedLines and the header searches
  // need rising start lines. The pointers are borrowed and end with their regions.
  std::vector<TFoldingRegion*> result;
  for (int i = 0; i < regions.Count(); ++i)
    if (regions.Items(i)->IsCollapsed()) result.push_back(regions.Items(i));
  std::sort(result.begin(), result.end(),
            [](const TFoldingRegion* a, const TFoldingRegion* b) { return a->StartLine() < b->StartLine(); });
  return result;
}

}  // namespace

// Mouse presses, double clicks and hovers of the editor's viewport.
class TCodeFoldingPlugin::TEventFilter : public QObject {
 public:
  explicit TEventFilter(TCodeFoldingPlugin* plugin) : FPlugin(plugin) {}

 protected:
  // Returning true keeps the event from the editor. Events of other objects, and those arriving
  // while folding is off, pass through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    TSynEditEx* editor = FPlugin->Editor();
    if (!editor || watched != editor->viewport() || !FPlugin->GetEnabled()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        // The bar is as wide as a line is high. A press inside it is remembered and swallowed, so
        // the editor does not start a selection there.
        const int left = FPlugin->BarLeft();
        if (point.x() < left || point.x() >= left + FPlugin->LineHeight()) return false;
        FPlugin->FPressPoint = point;
        return true;
      }
      case QEvent::MouseButtonRelease: {
        // An x of -1 means that no bar press is pending. With one pending the release is swallowed
        // wherever it happens, since the editor never saw the press.
        if (FPlugin->FPressPoint.x() < 0) return false;
        const QPoint press = FPlugin->FPressPoint;
        FPlugin->FPressPoint = QPoint(-1, -1);
        FPlugin->ClickFoldingBar(press, static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
      }
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::NoModifier) return false;
        int column = 0, line = 0;
        if (!ColumnAt(mouse->position().toPoint(), column, line)) return false;
        TFoldingRegion* region = FPlugin->Regions()->FindByLine(line);
        if (!region || !region->IsCollapsed() || region->StartLine() != line) return false;
        // The ellipsis lies just after the header's text. For a header of 10 characters columns 12
        // to 14 hit it, while 11 and 15 do not.
        const int length = int(editor->LineText(FPlugin->DocumentLine(line)).length());
        if (column <= length + 1 || column > length + 4) return false;
        FPlugin->ExpandRegion(region->Index());
        return true;
      }
      case QEvent::MouseMove: {
        int column = 0, line = 0;
        // CursorAt also shows or hides the hint, so it has to run on mouse moves even when the
        // cursor shape stays as it is. The move is then passed on to the editor.
        if (ColumnAt(static_cast<QMouseEvent*>(event)->position().toPoint(), column, line) &&
            FPlugin->CursorAt(column, line) == Qt::ArrowCursor)
          editor->viewport()->setCursor(Qt::ArrowCursor);
        return false;
      }
      default:
        return false;
    }
  }

 private:
  // The column (from 1, beyond the line's end as well) and displayed line under the point.
  bool ColumnAt(const QPoint& point, int& column, int& line) const {
    TSynEditEx* editor = FPlugin->Editor();
    const int height = FPlugin->LineHeight();
    if (height <= 0) return false;
    // Scintilla counts visible rows from the top of the text, so the row under the point is added
    // to the first visible one and then turned into a document line.
    const long visible =
        editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE) + point.y() / height;
    const int document = int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, visible));
    if (document >= editor->LineCount()) return false;
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, document);
    const int endX = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end));
    // At least 1, because the width is a divisor below.
    const int width = std::max(1, int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, "W")));
    const int length = int(editor->LineText(document).length());
    if (point.x() < endX) {
      column = int(editor->SendScintilla(QsciScintillaBase::SCI_CHARPOSITIONFROMPOINT, point.x(), point.y()));
      // Turns a position in the document into a column from 1 by taking off the line's start.
      column = std::max(
          1, column - int(editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, document)) + 1);
    } else {
      // Past the end, columns go on in steps of the width of a W. With 10 characters ending at x
      // 100 and a width of 8, x 117 gives 11 + 17 / 8 = 13.
      column = length + 1 + (point.x() - endX) / width;
    }
    line = FPlugin->DisplayedLine(document);
    return true;
  }

  TCodeFoldingPlugin* FPlugin;
};

// --- TCodeFoldingPlugin ---

TCodeFoldingPlugin::TCodeFoldingPlugin(TSynEditEx* editor)
    : TSynEditExPlugin(editor),
      FRegions(std::make_unique<TFoldingRegionCollection>()),
      FFilter(std::make_unique<TEventFilter>(this)),
      FViewport(editor->viewport()) {
  // The margin becomes a symbol margin with an empty marker mask, so Scintilla draws no markers in
  // it and AfterPaint has the strip to itself. It gets its width in SetEnabled.
  editor->viewport()->installEventFilter(FFilter.get());
  editor->AddMouseLeaveHandler(TMouseLeaveEvent::Bind<&TCodeFoldingPlugin::MouseLeft>(this));
  editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, kFoldingBarMargin,
                        QsciScintillaBase::SC_MARGIN_SYMBOL);
  editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, kFoldingBarMargin, 0L);
}

TCodeFoldingPlugin::~TCodeFoldingPlugin() {
  // Runs before the test for an editor, so the hint goes even when the editor is gone already.
  HideHint();
  TSynEditEx* editor = Editor();
  if (!editor) return;
  if (FViewport) FViewport->removeEventFilter(FFilter.get());
  editor->RemoveMouseLeaveHandler(TMouseLeaveEvent::Bind<&TCodeFoldingPlugin::MouseLeft>(this));
  // Every hidden line comes back.
  if (editor->LineCount() > 0)
    editor->SendScintilla(QsciScintillaBase::SCI_SHOWLINES, 0L, long(editor->LineCount() - 1));
  if (FEnabled) editor->setMarginWidth(kFoldingBarMargin, 0);
}

int TCodeFoldingPlugin::LineHeight() const {
  // Is 0 without an editor; the methods that divide by the height test for that first.
  return Editor() ? int(Editor()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0)) : 0;
}

// Adds up the widths of the margins left of the bar, which gives its x in the viewport. Needs an
// editor.
int TCodeFoldingPlugin::BarLeft() const {
  int left = 0;
  for (int margin = 0; margin < kFoldingBarMargin; ++margin)
    left += int(Editor()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin));
  return left;
}

void TCodeFoldingPlugin::Repaint() const {
  if (Editor()) Editor()->viewport()->update();
}

void TCodeFoldingPlugin::SetFoldingBarColor(TColor value) {
  if (value == FFoldingBarColor) return;
  FFoldingBarColor = value;
  Repaint();
}

void TCodeFoldingPlugin::SetEnabled(bool value) {
  if (value != FEnabled) {
    FEnabled = value;
    // The folding bar takes one line height of the gutter while folding is on.
    const int current =
        int(Editor()->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, kFoldingBarMargin));
    // The width is changed by one line height rather than set: 0 becomes 16 when folding goes on
    // and 0 again when it goes off. The lower bound covers a line height that has grown in
    // between.
    Editor()->setMarginWidth(kFoldingBarMargin,
                             std::max(0, current + (value ? LineHeight() : -LineHeight())));
  }
  // With folding off there is no bar to open a region with, so hidden lines must not stay behind.
  // This runs also when folding was off before.
  if (!value) ExpandAll();
  Repaint();
}

void TCodeFoldingPlugin::SetIsHintWindowEnabled(bool value) {
  if (value != FHintEnabled) HideHint();
  FHintEnabled = value;
}

// --- line mapping ---

int TCodeFoldingPlugin::DocumentLine(int displayedLine) const {
  int document = displayedLine;
  for (TFoldingRegion* region : CollapsedInOrder(*FRegions))
    if (region->StartLine() < displayedLine) document += region->CollapsedLineCount();
  return document;
}

int TCodeFoldingPlugin::DisplayedLine(int documentLine) const {
  int hidden = 0;
  for (TFoldingRegion* region : CollapsedInOrder(*FRegions)) {
    const int header = region->StartLine() + hidden;
    if (documentLine <= header) break;
    if (documentLine <= header + region->CollapsedLineCount()) return region->StartLine();
    hidden += region->CollapsedLineCount();
  }
  return documentLine - hidden;
}

QStringList TCodeFoldingPlugin::DisplayedLines() const {
  QStringList lines;
  TSynEditEx* editor = Editor();
  const int count = editor->LineCount();
  std::vector<TFoldingRegion*> collapsed = CollapsedInOrder(*FRegions);
  size_t next = 0;
  for (int document = 0; document < count; ++document) {
    lines << editor->LineText(document);
    // The line just added has the displayed number size - 1. If a collapsed region starts there,
    // the loop jumps over its hidden lines, so the analyzer sees the header alone and its ranges
    // come out in displayed lines.
    if (next < collapsed.size() && collapsed[next]->StartLine() == int(lines.size()) - 1)
      document += collapsed[next++]->CollapsedLineCount();
  }
  return lines;
}

// Rebuilds the editor's hidden lines from the regions. Everything is shown first, as an edit may
// have left lines hidden that no region covers any more.
void TCodeFoldingPlugin::SyncHiddenLines() {
  TSynEditEx* editor = Editor();
  const int count = editor->LineCount();
  if (count == 0) return;
  editor->SendScintilla(QsciScintillaBase::SCI_SHOWLINES, 0L, long(count - 1));
  for (TFoldingRegion* region : CollapsedInOrder(*FRegions)) {
    const int header = DocumentLine(region->StartLine());
    // Clipped to the last line of the text, which may have become shorter than the region expects.
    const int last = std::min(count - 1, header + region->CollapsedLineCount());
    if (header + 1 <= last)
      editor->SendScintilla(QsciScintillaBase::SCI_HIDELINES, long(header + 1), long(last));
  }
}

// --- collapse and expand ---

void TCodeFoldingPlugin::CollapseRegion(int index, bool keepCaret) {
  TFoldingRegion* region = FRegions->Items(index);
  if (region->IsCollapsed()) return;
  TSynEditEx* editor = Editor();
  const int header = DocumentLine(region->StartLine());
  // A region found before the text got shorter hides no more than the text holds.
  const int hidden = std::min(region->Length() - 1, editor->LineCount() - 1 - header);
  // With no line left below the header there is nothing to hide, and the region stays expanded.
  if (hidden < 1) return;
  // Storing the first line already makes the region collapsed, and the number of stored lines is
  // what the line mapping counts with.
  for (int i = 1; i <= hidden; ++i) region->AddCollapsedLine(editor->LineText(header + i));
  editor->SendScintilla(QsciScintillaBase::SCI_HIDELINES, long(header + 1), long(header + hidden));
  // Regions below move up by the hidden lines: after 2..5 is collapsed, a region at 8 starts at 5.
  // EndLine still gives 5 here, as collapsing leaves the length alone.
  for (int i = 0; i < FRegions->Count(); ++i) {
    TFoldingRegion* other = FRegions->Items(i);
    if (other != region && other->StartLine() > region->EndLine())
      other->SetStartLine(other->StartLine() - hidden);
  }
  // The caret may stand in a line that is now hidden, so it goes to the header. CollapseAll keeps
  // it and places it once at the end.
  if (!keepCaret) editor->setCursorPosition(header, 0);
  Repaint();
}

// Changes the model alone: the caller must show the lines in the editor, as ExpandRegion does
// directly and the line events do through SyncHiddenLines.
void TCodeFoldingPlugin::SetExpanded(int index) {
  TFoldingRegion* region = FRegions->Items(index);
  // Read before the hidden text is dropped, since the count is gone with it. Regions below the
  // header then move down by it, which undoes the shift made by CollapseRegion.
  const int count = region->CollapsedLineCount();
  region->SetCollapsedLines(nullptr);
  for (int i = 0; i < FRegions->Count(); ++i) {
    TFoldingRegion* other = FRegions->Items(i);
    if (other != region && other->StartLine() >= region->StartLine() + 1)
      other->SetStartLine(other->StartLine() + count);
  }
}

void TCodeFoldingPlugin::ExpandRegion(int index) {
  TFoldingRegion* region = FRegions->Items(index);
  if (!region->IsCollapsed()) return;
  const int header = DocumentLine(region->StartLine());
  const int count = region->CollapsedLineCount();
  SetExpanded(index);
  Editor()->SendScintilla(QsciScintillaBase::SCI_SHOWLINES, long(header + 1), long(header + count));
  Repaint();
}

void TCodeFoldingPlugin::CollapseAll() {
  if (FRegions->Count() == 0) return;
  int column = 0, line = 0;
  Editor()->GetCaretXY(column, line);
  // The nearest region is picked before anything collapses, while the caret's line (from 1, hence
  // the -1) still fits the displayed lines. Collapsing changes start lines but deletes no region,
  // so the pointer holds.
  TFoldingRegion* nearest = FRegions->FindNearest(DisplayedLine(line - 1));
  for (int i = 0; i < FRegions->Count(); ++i)
    if (!FRegions->Items(i)->IsCollapsed()) CollapseRegion(i, true);
  const int header = DocumentLine(nearest->StartLine());
  Editor()->setCursorPosition(header, 0);
  Editor()->ensureLineVisible(header);
}

void TCodeFoldingPlugin::ExpandAll() {
  for (int i = 0; i < FRegions->Count(); ++i) ExpandRegion(i);
}

void TCodeFoldingPlugin::UpdateRegions() {
  // A call made while the analyzer runs does nothing. The lock count also tells LinesInserted and
  // LinesDeleted to queue their events instead of touching regions the analyzer is working on.
  if (FLockCount > 0) return;
  ++FLockCount;
  // The line events queued meanwhile are replayed also when the analyzer fails, and its error
  // is passed on afterwards.
  std::exception_ptr failure;
  try {
    if (Analyzer) {
      const QStringList lines = DisplayedLines();
      Analyzer->UpdateFoldingRegions(&lines, FRegions.get());
    }
  } catch (...) {
    failure = std::current_exception();
  }
  --FLockCount;
  // The queue is taken out after the lock is released, so the member is empty for the next update.
  // The events are replayed in the order they came, as later line numbers build on earlier
  // changes.
  const std::vector<TLineEvent> queue = std::move(FQueue);
  FQueue.clear();
  for (const TLineEvent& event : queue) {
    if (event.Kind == 0)
      DoLinesDeleted(event.First, event.Count);
    else
      DoLinesInserted(event.First, event.Count);
  }
  Repaint();
  if (failure) std::rethrow_exception(failure);
}

// --- texts ---

void TCodeFoldingPlugin::GetText(QStringList* lines) const {
  // Gives the full text, hidden lines included, because the editor still holds them. What the list
  // held before is lost.
  VG_ASSERT(lines != nullptr, "cCF_CustomCodeFolding: no line list");
  lines->clear();
  TSynEditEx* editor = Editor();
  const int count = editor->LineCount();
  lines->reserve(count);
  for (int i = 0; i < count; ++i) lines->append(editor->LineText(i));
}

// Builds the selected text with collapsed regions whole: when the selection touches a header, its
// entire line and the hidden lines are taken, even if the selection starts or ends in the middle
// of it. An end that lies among hidden lines counts as being on the header.
QString TCodeFoldingPlugin::GetSelectedText() const {
  TSynEditEx* editor = Editor();
  const long from = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long to = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  int beginDoc = 0, beginIndex = 0, endDoc = 0, endIndex = 0;
  editor->lineIndexFromPosition(int(from), &beginDoc, &beginIndex);
  editor->lineIndexFromPosition(int(to), &endDoc, &endIndex);
  const int first = DisplayedLine(beginDoc);
  const int last = DisplayedLine(endDoc);
  // A displayed line with the hidden lines of the collapsed region it starts, when it starts one.
  auto withHidden = [&](int displayed, QStringList& out) {
    // Appends the line in either case; the result tells the caller whether a collapsed region
    // starts there. If not, the caller throws the list away and takes the selected part of the
    // line.
    const int document = DocumentLine(displayed);
    out << editor->LineText(document);
    const TFoldingRegion* region = FRegions->FindByLine(displayed);
    if (region && region->IsCollapsed() && region->StartLine() == displayed) {
      for (int i = 1; i <= region->CollapsedLineCount(); ++i) out << editor->LineText(document + i);
      return true;
    }
    return false;
  };
  QStringList parts;
  if (first == last) {
    if (!withHidden(first, parts)) return editor->selectedText();
    return parts.join(QLatin1Char('\n'));
  }
  QStringList head;
  if (withHidden(first, head))
    parts << head;
  else
    parts << editor->LineText(beginDoc).mid(beginIndex);
  // Lines between the first and the last are taken whole in either case, so the result does not
  // matter.
  for (int line = first + 1; line < last; ++line) withHidden(line, parts);
  // A selection that ends at index 0 of an ordinary line adds an empty last part, and the text
  // then ends with a line break.
  QStringList tail;
  if (withHidden(last, tail))
    parts << tail;
  else
    parts << editor->LineText(endDoc).left(endIndex);
  return parts.join(QLatin1Char('\n'));
}

void TCodeFoldingPlugin::CopySelectionToClipboard(QClipboard* clipboard) {
  if (!clipboard) clipboard = QApplication::clipboard();
  const QString text = GetSelectedText();
  // With nothing selected the clipboard keeps what it had.
  if (text.isEmpty()) return;
  clipboard->setText(text);
}

void TCodeFoldingPlugin::CutSelectionToClipboard(QClipboard* clipboard) {
  // The copy comes first, since removing the text also ends the selection it is read from.
  CopySelectionToClipboard(clipboard);
  Editor()->removeSelectedText();
}

void TCodeFoldingPlugin::InsertRegionMarkers(int startLine, int startChar, int endLine, int endChar,
                                             const QString& beginText, const QString& endText) {
  if (endLine < startLine || (endLine == startLine && endChar < startChar))
    throw E_CF_PE_InvalidSelection(
        QStringLiteral("Invalid selection. Start of selection (Line: %1. Character: %2) "
                       "should be after end of selection (Line: %3. Character: %4).")
            .arg(startLine)
            .arg(startChar)
            .arg(endLine)
            .arg(endChar));
  // The markers are not inserted when a collapsed region starts in the range; the call then
  // returns without an error and leaves the text as it was.
  for (int line = startLine; line <= endLine; ++line) {
    const TFoldingRegion* region = FRegions->FindByLine(line);
    if (region && region->IsCollapsed() && region->StartLine() == line) return;
  }
  TSynEditEx* editor = Editor();
  const int lastLine = std::max(0, editor->LineCount() - 1);
  const int startDoc = std::min(DocumentLine(startLine), lastLine);
  const int endDoc = std::min(DocumentLine(endLine), lastLine);
  const QString eol = QStringLiteral("\n");
  // Both insertions form one undo step.
  editor->beginUndoAction();
  if (SelectionCollapseType == sctEntireLine) {
    editor->insertAt(eol + endText, endDoc, int(editor->LineText(endDoc).length()));
    editor->insertAt(beginText + eol, startDoc, 0);
  } else {
    // Characters count from 1, indexes from 0, and both are held within the line. For "abcdef"
    // with characters 3 to 5 the result is "ab", the start marker, "cd", the end marker and "ef",
    // on five lines. Inserting the end first keeps the start index valid when both are on one
    // line.
    const int endIndex = std::clamp(endChar - 1, 0, int(editor->LineText(endDoc).length()));
    editor->insertAt(eol + endText + eol, endDoc, endIndex);
    const int startIndex = std::clamp(startChar - 1, 0, int(editor->LineText(startDoc).length()));
    editor->insertAt(eol + beginText + eol, startDoc, startIndex);
  }
  editor->endUndoAction();
  if (FAutomaticUpdate) UpdateRegions();
  Repaint();
}

// --- keeping regions in step with edits ---

void TCodeFoldingPlugin::ExpandEditedHeader(int documentLine) {
  for (TFoldingRegion* region : CollapsedInOrder(*FRegions)) {
    const int header = DocumentLine(region->StartLine());
    if (header <= documentLine && documentLine <= header + region->CollapsedLineCount()) {
      // Only the model is opened here; AfterLineEvent shows the lines. Expanding shifts other
      // regions, so the search stops at once.
      SetExpanded(region->Index());
      return;
    }
  }
}

void TCodeFoldingPlugin::LinesInserted(int firstLine, int count) {
  if (!Editor() || count <= 0) return;
  // The line number comes in from 1 and names the line the new ones follow. The first new line is
  // therefore one further down, which is what the + 1 below gives.
  const int document = firstLine - 1;
  // Noted before the edited region may be opened. Otherwise AfterLineEvent could find no collapsed
  // region and leave its lines hidden.
  const bool hadCollapsed = !CollapsedInOrder(*FRegions).empty();
  // New lines on a collapsed region's first line (or, through undo, among its hidden lines)
  // would separate the hidden lines from it: the region opens first.
  if (FEnabled && FLockCount == 0) ExpandEditedHeader(document);
  const int displayed = DisplayedLine(document) + 1;
  if (FLockCount > 0) {
    FQueue.push_back({1, displayed, count});
    return;
  }
  if (!FEnabled) return;
  DoLinesInserted(displayed, count);
  AfterLineEvent(hadCollapsed);
}

void TCodeFoldingPlugin::LinesDeleted(int firstLine, int count) {
  if (!Editor() || count <= 0) return;
  const int document = firstLine - 1;
  const bool hadCollapsed = !CollapsedInOrder(*FRegions).empty();
  if (FEnabled && FLockCount == 0) ExpandEditedHeader(document);
  // The lines of the document before the deletion, counted as displayed.
  const int displayed = DisplayedLine(document);
  const int displayedCount = DisplayedLine(document + count) - displayed;
  if (FLockCount > 0) {
    FQueue.push_back({0, displayed, displayedCount});
    return;
  }
  if (!FEnabled) return;
  DoLinesDeleted(displayed, displayedCount);
  AfterLineEvent(hadCollapsed);
}

void TCodeFoldingPlugin::AfterLineEvent(bool hadCollapsed) {
  // Hidden lines follow the regions; without collapsed regions before or after there are none.
  if (hadCollapsed || !CollapsedInOrder(*FRegions).empty()) SyncHiddenLines();
  if (FAutomaticUpdate) UpdateRegions();
  Repaint();
}

// A region grows when the new lines fall below its first line and no further than its last. For
// 2..6, two lines inserted at 4 give 2..8, at 2 they push it to 4..8, and at 7 they leave it
// alone. The region that grew starts above the line, so the shift does not move it as well.
void TCodeFoldingPlugin::DoLinesInserted(int displayedLine, int count) {
  const int line = displayedLine;
  for (int i = 0; i < FRegions->Count(); ++i) {
    TFoldingRegion* region = FRegions->Items(i);
    if (!region->IsCollapsed() && region->StartLine() < line && line <= region->EndLine()) {
      ExtendRegion(region, count);
      break;
    }
  }
  ShiftRegionsDown(line, count);
}

void TCodeFoldingPlugin::DoLinesDeleted(int displayedLine, int count) {
  // The count is 0 when the deleted lines were all hidden ones, which take no displayed line.
  if (count <= 0) return;
  const int first = displayedLine;
  const int last = first + count - 1;
  DeleteRegionsInRange(first, last);
  ShrinkRegions(first, count);
  ShiftRegionsUp(last, count);
}

void TCodeFoldingPlugin::ShiftRegionsDown(int fromLine, int count) {
  for (int i = 0; i < FRegions->Count(); ++i) {
    TFoldingRegion* region = FRegions->Items(i);
    if (region->StartLine() >= fromLine) region->SetStartLine(region->StartLine() + count);
  }
}

void TCodeFoldingPlugin::ExtendRegion(TFoldingRegion* region, int count) {
  region->SetEndLine(region->EndLine() + count);
}

void TCodeFoldingPlugin::ShiftRegionsUp(int afterLine, int count) {
  for (int i = 0; i < FRegions->Count(); ++i) {
    TFoldingRegion* region = FRegions->Items(i);
    if (region->StartLine() > afterLine) region->SetStartLine(region->StartLine() - count);
  }
}

void TCodeFoldingPlugin::DeleteRegionsInRange(int first, int last) {
  for (int i = FRegions->Count() - 1; i >= 0; --i) {
    TFoldingRegion* region = FRegions->Items(i);
    // A collapsed region goes with its header, since that is the one displayed line it has. An
    // expanded one must lie wholly in the range; one that is partly hit is left to ShrinkRegions.
    const bool inside = region->IsCollapsed() ? first <= region->StartLine() && region->StartLine() <= last
                                              : first <= region->StartLine() && region->EndLine() <= last;
    if (inside) FRegions->Delete(i);
  }
}

void TCodeFoldingPlugin::ShrinkRegions(int first, int count) {
  const int last = first + count - 1;
  TFoldingRegion* atFirst = FRegions->FindByLine(first);
  if (atFirst && !atFirst->IsCollapsed()) {
    // Counts the deleted lines that belong to this region. From 2..6, deleting 5 to 9 takes 2
    // lines and leaves length 3; from 2..10, deleting 4 to 5 takes 2 and leaves 7.
    const int lost = last > atFirst->EndLine() ? atFirst->EndLine() - first + 1 : count;
    // One line is no valid region, and SetLength would raise for it, so the region is removed.
    if (atFirst->Length() - lost <= 1)
      FRegions->Remove(atFirst);
    else
      atFirst->SetLength(atFirst->Length() - lost);
  }
  TFoldingRegion* atLast = FRegions->FindByLine(last);
  // When the deletion lies inside one region, both searches find it; the comparison keeps it from
  // shrinking twice.
  if (atLast && atLast != atFirst && !atLast->IsCollapsed() && atLast->StartLine() <= last) {
    const int lost = last - atLast->StartLine() + 1;
    if (atLast->Length() - lost <= 1) {
      FRegions->Remove(atLast);
    } else {
      const int length = atLast->Length() - lost;
      // What is left of the region begins after the deleted lines. ShiftRegionsUp then brings it
      // up to where they were.
      atLast->SetStartLine(last + 1);
      atLast->SetLength(length);
    }
  }
}

// --- painting ---

int TCodeFoldingPlugin::FirstVisibleRow() const {
  return int(Editor()->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}

QRect TCodeFoldingPlugin::OuterBox(int row) const {
  const int height = LineHeight();
  // Trims the height to a multiple of 3 and adds 1, so heights of 15, 16 and 17 all give 16. Rows
  // count from the top of the viewport, not from the start of the text.
  const int size = height - height % 3 + 1;
  return QRect(QPoint(BarLeft(), row * height), QPoint(BarLeft() + size, row * height + size));
}

QRect TCodeFoldingPlugin::InnerBox(int row) const {
  const QRect outer = OuterBox(row);
  const int size = outer.right() - outer.left();
  // Chosen so that the inner edges are an odd distance apart for either parity: a size of 16 gives
  // 16 - 3 - 4 = 9, and 13 gives 13 - 3 - 3 = 7.
  const int shrink = (size - 6) % 2 != 0 ? 3 : 4;
  return QRect(QPoint(outer.left() + 3, outer.top() + 3),
               QPoint(outer.right() - shrink, outer.bottom() - shrink));
}

void TCodeFoldingPlugin::DrawCollapsedBox(QPainter* painter, int row) {
  // The plus is the minus box with an upright stroke added. The box has to come first, as its
  // white filling would cover the stroke.
  DrawExpandedBox(painter, row);
  const QRect box = InnerBox(row);
  const int middle = (box.left() + box.right()) / 2;
  painter->setPen(Qt::black);
  painter->drawLine(middle, box.top() + 2, middle, box.bottom() - 2);
}

void TCodeFoldingPlugin::DrawExpandedBox(QPainter* painter, int row) {
  const QRect box = InnerBox(row);
  painter->setPen(ToQColor(FFoldingBarColor == clNone ? clGray : FFoldingBarColor));
  painter->setBrush(Qt::white);
  painter->drawRect(box);
  painter->setPen(Qt::black);
  const int centre = (box.top() + box.bottom()) / 2;
  painter->drawLine(box.left() + 2, centre, box.right() - 2, centre);
}

void TCodeFoldingPlugin::DrawRegionLine(QPainter* painter, int row) {
  const QRect box = InnerBox(row);
  const int middle = (box.left() + box.right()) / 2;
  painter->setPen(ToQColor(FFoldingBarColor == clNone ? clGray : FFoldingBarColor));
  // Spans the full height of the row, so the lines of neighbouring rows join into one.
  painter->drawLine(middle, row * LineHeight(), middle, (row + 1) * LineHeight() - 1);
}

void TCodeFoldingPlugin::DrawRegionEnd(QPainter* painter, int row) {
  const QRect outer = OuterBox(row);
  const QRect box = InnerBox(row);
  const int middle = (box.left() + box.right()) / 2;
  const int centre = (outer.top() + outer.bottom()) / 2;
  painter->setPen(ToQColor(FFoldingBarColor == clNone ? clGray : FFoldingBarColor));
  // Goes down to the middle of the row and then turns right, which closes the region on its last
  // line.
  painter->drawLine(middle, outer.top(), middle, centre);
  painter->drawLine(middle, centre, outer.right() - 3, centre);
}

void TCodeFoldingPlugin::AfterPaint(QPainter* painter, const QRect&, int, int) {
  if (!FEnabled || !Editor()) return;
  TSynEditEx* editor = Editor();
  const int height = LineHeight();
  if (height <= 0) return;
  painter->save();
  // Clears the whole strip first, since rows without a region are skipped below and would keep old
  // strokes.
  painter->fillRect(QRect(BarLeft(), 0, height, editor->viewport()->height()),
                    editor->palette().color(QPalette::Window));
  const int firstRow = FirstVisibleRow();
  // One row more than fits, for a line cut off at the bottom.
  const int rows = editor->viewport()->height() / height + 1;
  const int count = editor->LineCount();
  for (int row = 0; row < rows; ++row) {
    const int document =
        int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, long(firstRow + row)));
    if (document >= count) break;
    const int line = DisplayedLine(document);
    const TFoldingRegion* region = FRegions->FindByLine(line);
    if (!region) continue;
    // FindByLine returns a collapsed region for its header alone, so no comparison with the start
    // line is needed here.
    if (region->IsCollapsed()) {
      DrawCollapsedBox(painter, row);
    } else if (region->StartLine() == line) {
      DrawExpandedBox(painter, row);
    } else if (region->EndLine() == line) {
      const int next =
          int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, long(firstRow + row + 1)));
      // A wrapped line fills several rows. While the next row still belongs to the same document
      // line the stroke goes on, and the closing corner comes on the line's last row.
      if (next == document)
        DrawRegionLine(painter, row);
      else
        DrawRegionEnd(painter, row);
    } else {
      DrawRegionLine(painter, row);
    }
  }
  painter->restore();
}

void TCodeFoldingPlugin::AfterPaintRow(const QRect&, QPainter* painter, int row) {
  if (!FEnabled || !Editor()) return;
  TSynEditEx* editor = Editor();
  // Rows count from 1 here and from the start of the text, so 1 is taken off for Scintilla and the
  // first visible row for the y below.
  const int document = int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, long(row - 1)));
  if (document >= editor->LineCount()) return;
  const int line = DisplayedLine(document);
  const TFoldingRegion* region = FRegions->FindByLine(line);
  if (!region || !region->IsCollapsed()) return;
  // The ellipsis marker, one character right of the line's end.
  const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(document));
  const int width = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, "W"));
  const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, end)) + width;
  const int height = LineHeight();
  const int y = (row - 1 - FirstVisibleRow()) * height;
  painter->save();
  painter->setPen(QColor(128, 128, 128));
  painter->drawRect(QRect(QPoint(x, y), QPoint(x + 22, y + height - 1)));
  // Three small squares at offsets 4, 10 and 16 inside the frame of 22.
  for (int i = 0; i < 3; ++i)
    painter->drawRect(QRect(QPoint(x + 4 + 6 * i, y + height - 5), QPoint(x + 6 + 6 * i, y + height - 3)));
  painter->restore();
}

// --- mouse and hint ---

TFoldingRegion* TCodeFoldingPlugin::RegionAtBarPoint(const QPoint& point) const {
  const int height = LineHeight();
  // Integer division would take a y of -5 to row 0, so points above the viewport are turned away
  // first.
  if (height <= 0 || point.y() < 0) return nullptr;
  const int row = point.y() / height;
  if (!InnerBox(row).contains(point)) return nullptr;
  TSynEditEx* editor = Editor();
  const int document =
      int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, long(FirstVisibleRow() + row)));
  if (document >= editor->LineCount()) return nullptr;
  // An expanded region is found on each of its lines, so a click at the place of the box collapses
  // it from any of them and not just from the first.
  return FRegions->FindByLine(DisplayedLine(document));
}

bool TCodeFoldingPlugin::ClickFoldingBar(const QPoint& pressPoint, const QPoint& releasePoint) {
  TFoldingRegion* region = RegionAtBarPoint(pressPoint);
  // Works like a button: press and release must hit the same region, and moving off before the
  // release cancels the click.
  if (!region || region != RegionAtBarPoint(releasePoint)) return false;
  if (region->IsCollapsed())
    ExpandRegion(region->Index());
  else
    CollapseRegion(region->Index(), false);
  return true;
}

// Besides choosing the cursor, shows the hint over the ellipsis of a collapsed region and hides it
// everywhere else.
Qt::CursorShape TCodeFoldingPlugin::CursorAt(int column, int line) {
  TFoldingRegion* region = FRegions->FindByLine(line);
  if (FHintEnabled && region && region->IsCollapsed() && region->StartLine() == line) {
    const int document = DocumentLine(line);
    QString text = Editor()->LineText(document);
    const int tabWidth = std::max(1, Editor()->tabWidth());
    int length = 0;
    // Widens tabs to the next tab stop. With a tab width of 4, "a", a tab and "b" measure 1, then
    // 4, then 5, which puts the ellipsis at columns 7 to 9.
    for (QChar c : text) length = c == QLatin1Char('\t') ? (length / tabWidth + 1) * tabWidth : length + 1;
    if (column > length + 1 && column <= length + 4) {
      ShowHint(region, document);
      return Qt::ArrowCursor;
    }
  }
  HideHint();
  return Qt::IBeamCursor;
}

void TCodeFoldingPlugin::ShowHint(TFoldingRegion* region, int documentLine) {
  TSynEditEx* editor = Editor();
  QString text = region->CollapsedLines()->join(QLatin1Char('\n'));
  text.replace(QLatin1Char('\t'), QStringLiteral("  "));
  if (!FHintWindow) FHintWindow = std::make_unique<TEditorHintWindow>();
  // Mouse moves call this again and again, so a visible window that already has the text is left
  // alone.
  if (FHintWindow->text() != text || !FHintWindow->isVisible()) {
    FHintWindow->setFont(editor->font());
    FHintWindow->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; }").arg(ToQColor(HintWindowColor).name()));
    FHintWindow->setText(text);
    FHintWindow->setMaximumWidth(std::max(1, editor->width() - BarLeft()));
    FHintWindow->adjustSize();
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(documentLine));
    const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, start));
    // One line height below the header's start, so the hint does not cover the header.
    const int y =
        int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, start)) + LineHeight();
    FHintWindow->move(editor->viewport()->mapToGlobal(QPoint(x, y)));
    FHintWindow->show();
  }
}

void TCodeFoldingPlugin::HideHint() {
  // Destroys the window; ShowHint makes a new one when it is next needed.
  FHintWindow.reset();
}

void TCodeFoldingPlugin::MouseLeft(QObject*) {
  HideHint();
}

// --- TCustomCodeFolding ---

TCustomCodeFolding::TCustomCodeFolding() = default;

TCustomCodeFolding::~TCustomCodeFolding() {
  // Cut first, because the handler holds this object and would otherwise run after its end when
  // the editor goes later.
  QObject::disconnect(FEditorGone);
  FPlugin.reset();
}

void TCustomCodeFolding::SetEditor(TSynEditEx* editor) {
  if (editor == FEditor) return;
  // The old plug-in goes before the new editor is stored, and its destructor brings back the lines
  // it had hidden. The connection to the old editor is cut as well, or that editor's end would
  // take away the new plug-in.
  FPlugin.reset();
  QObject::disconnect(FEditorGone);
  FEditor = editor;
  if (!editor) return;
  // The plug-in goes with its editor.
  FEditorGone = QObject::connect(editor, &QObject::destroyed, [this]() {
    FPlugin.reset();
    // Forgotten so that a later editor at the same address is not taken for the one already set.
    FEditor = nullptr;
  });
  FPlugin = std::make_unique<TCodeFoldingPlugin>(editor);
  // The settings outlive the plug-ins, so a new one gets them here, before the first update uses
  // the analyzer and the automatic flag is relied on.
  FPlugin->SetIsAutomaticUpdateEnabled(FAutomaticUpdate);
  FPlugin->SetFoldingBarColor(FFoldingBarColor);
  FPlugin->Analyzer = Analyzer();
  FPlugin->MaxHintWindowHeight = FMaxHintWindowHeight;
  FPlugin->HintWindowColor = FHintWindowColor;
  FPlugin->SetIsHintWindowEnabled(FHintEnabled);
  FPlugin->UpdateRegions();
}

// An external analyzer is asked for on each call, is not owned, and is null when no handler
// supplies one; UpdateRegions then leaves the regions alone. The own analyzer is made on first
// use, when the virtual CreateAnalyzer reaches the derived class, and is kept for later editors.
TAbstractCFAnalyzer* TCustomCodeFolding::Analyzer() {
  if (ExternalAnalyzer) {
    TAbstractCFAnalyzer* external = nullptr;
    if (OnGetExternalAnalyzer) OnGetExternalAnalyzer(external);
    return external;
  }
  if (!FAnalyzer) FAnalyzer = CreateAnalyzer();
  return FAnalyzer.get();
}

TCodeFoldingPlugin* TCustomCodeFolding::RequirePlugin() const {
  if (!FPlugin) throw E_CF_NoPlugin(QStringLiteral("No code folding plugin installed."));
  return FPlugin.get();
}

TColor TCustomCodeFolding::GetFoldingBarColor() const {
  // The plug-in's value counts while there is one; otherwise the stored one, which the next
  // plug-in receives.
  return FPlugin ? FPlugin->GetFoldingBarColor() : FFoldingBarColor;
}

void TCustomCodeFolding::SetFoldingBarColor(TColor value) {
  FFoldingBarColor = value;
  if (FPlugin) FPlugin->SetFoldingBarColor(value);
}

TSelectionCollapseType TCustomCodeFolding::GetSelectionCollapseType() const {
  return FPlugin ? FPlugin->SelectionCollapseType : sctEntireLine;
}

void TCustomCodeFolding::SetSelectionCollapseType(TSelectionCollapseType value) {
  // This setting lives in the plug-in alone, so it can be set only while an editor is attached;
  // without one the getter reports sctEntireLine.
  RequirePlugin()->SelectionCollapseType = value;
}

bool TCustomCodeFolding::GetIsAutomaticUpdateEnabled() const {
  if (!FPlugin) return FAutomaticUpdate;
  // Both copies must agree, so the flag is to be changed through SetIsAutomaticUpdateEnabled of
  // this class and not on the plug-in.
  VG_ASSERT(FPlugin->GetIsAutomaticUpdateEnabled() == FAutomaticUpdate,
            "cCF_CustomCodeFolding: automatic update differs from the plug-in's");
  return FAutomaticUpdate;
}

void TCustomCodeFolding::SetIsAutomaticUpdateEnabled(bool value) {
  FAutomaticUpdate = value;
  if (FPlugin) FPlugin->SetIsAutomaticUpdateEnabled(value);
}

QString TCustomCodeFolding::GetSelectedText() const {
  return RequirePlugin()->GetSelectedText();
}

bool TCustomCodeFolding::GetIsHintWindowEnabled() const {
  return FPlugin ? FPlugin->GetIsHintWindowEnabled() : FHintEnabled;
}

void TCustomCodeFolding::SetIsHintWindowEnabled(bool value) {
  FHintEnabled = value;
  if (FPlugin) FPlugin->SetIsHintWindowEnabled(value);
}

TColor TCustomCodeFolding::GetHintWindowColor() const {
  return FPlugin ? FPlugin->HintWindowColor : FHintWindowColor;
}

void TCustomCodeFolding::SetHintWindowColor(TColor value) {
  FHintWindowColor = value;
  if (FPlugin) FPlugin->HintWindowColor = value;
}

int TCustomCodeFolding::GetMaxHintWindowHeight() const {
  return FPlugin ? FPlugin->MaxHintWindowHeight : FMaxHintWindowHeight;
}

void TCustomCodeFolding::SetMaxHintWindowHeight(int value) {
  FMaxHintWindowHeight = value;
  if (FPlugin) FPlugin->MaxHintWindowHeight = value;
}

void TCustomCodeFolding::CopySelectedTextToClipboard(QClipboard* clipboard) {
  RequirePlugin()->CopySelectionToClipboard(clipboard);
}

void TCustomCodeFolding::CutSelectedTextToClipboard(QClipboard* clipboard) {
  RequirePlugin()->CutSelectionToClipboard(clipboard);
}

void TCustomCodeFolding::CollapseAll() {
  RequirePlugin()->CollapseAll();
}

void TCustomCodeFolding::ExpandAll() {
  RequirePlugin()->ExpandAll();
}

void TCustomCodeFolding::CollapseAt(int line) {
  TCodeFoldingPlugin* plugin = RequirePlugin();
  // The line is a displayed one, from 0. Without a region on it the call does nothing.
  const int index = plugin->Regions()->IndexOfLine(line);
  if (index >= 0) plugin->CollapseRegion(index, false);
}

void TCustomCodeFolding::ExpandAt(int line) {
  TCodeFoldingPlugin* plugin = RequirePlugin();
  const int index = plugin->Regions()->IndexOfLine(line);
  if (index >= 0) plugin->ExpandRegion(index);
}

void TCustomCodeFolding::UpdateRegions() {
  RequirePlugin()->UpdateRegions();
}

void TCustomCodeFolding::GetText(QStringList* lines) const {
  RequirePlugin()->GetText(lines);
}

QStringList TCustomCodeFolding::GetTextList() const {
  QStringList lines;
  GetText(&lines);
  return lines;
}

void TCustomCodeFolding::CollapseSelection(int startLine, int startChar, int endLine, int endChar,
                                           const QString& caption) {
  TCodeFoldingPlugin* plugin = RequirePlugin();
  const QString blank = QStringLiteral(" ");
  const QString begin = CommentStart() + blank + RegionKeyword() + blank + caption + blank + CommentEnd();
  const QString end = CommentStart() + blank + EndRegionKeyword() + blank + CommentEnd();
  plugin->InsertRegionMarkers(startLine, startChar, endLine, endChar, begin, end);
}

// --- TMultiParserCodeFolding ---

std::unique_ptr<TAbstractCFAnalyzer> TMultiParserCodeFolding::CreateAnalyzer() {
  return std::make_unique<TParserWrapperAnalyzer>();
}

TParserWrapperAnalyzer* TMultiParserCodeFolding::ParserAnalyzer() {
  // Null when an external analyzer is of another type. Adding wrappers and reading or setting
  // their ownership need a TParserWrapperAnalyzer here.
  return dynamic_cast<TParserWrapperAnalyzer*>(Analyzer());
}

void TMultiParserCodeFolding::AddParserWrapper(TCustomParserWrapper* wrapper) {
  ParserAnalyzer()->AddParserWrapper(wrapper);
}

bool TMultiParserCodeFolding::GetOwnsParserWrappers() {
  return ParserAnalyzer()->OwnsParserWrappers();
}

void TMultiParserCodeFolding::SetOwnsParserWrappers(bool value) {
  ParserAnalyzer()->SetOwnsParserWrappers(value);
}

IHardRegionMarkers* TMultiParserCodeFolding::Markers() const {
  // The cast drops const because Analyzer may create the analyzer on first use. The markers are
  // those of the first wrapper added that has any; without one, the four getters below return
  // empty strings.
  auto* analyzer =
      dynamic_cast<TParserWrapperAnalyzer*>(const_cast<TMultiParserCodeFolding*>(this)->Analyzer());
  return analyzer ? analyzer->FindParserWrapper<IHardRegionMarkers>() : nullptr;
}

QString TMultiParserCodeFolding::RegionKeyword() const {
  IHardRegionMarkers* markers = Markers();
  return markers ? markers->GetRegionKeyword() : QString();
}

QString TMultiParserCodeFolding::EndRegionKeyword() const {
  IHardRegionMarkers* markers = Markers();
  return markers ? markers->GetEndRegionKeyword() : QString();
}

QString TMultiParserCodeFolding::CommentStart() const {
  IHardRegionMarkers* markers = Markers();
  return markers ? markers->GetCommentStart() : QString();
}

QString TMultiParserCodeFolding::CommentEnd() const {
  IHardRegionMarkers* markers = Markers();
  return markers ? markers->GetCommentEnd() : QString();
}
