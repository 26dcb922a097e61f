/*
 * Puts the editor frame contract onto one Scintilla-based control, mostly by translating between
 * the contract's coordinates and the control's UTF-8 byte positions. CreateEditor has to run
 * first, because methods such as SetText use FEditor unchecked. Control signals, plug-in callbacks
 * and filtered viewport events flow outward as the frame's Do... events. Incoming text has its
 * line breaks reduced to line feeds before it reaches the control. Searches work on a QString copy
 * of the text and convert matches to byte positions afterwards. FHighlighter remembers the chosen
 * lexer, while ApplyLexer decides whether it is attached.
 */
#include "fruSynEditImp.h"

#include "DBASynMemo.h"
#include "GUIStandards.h"
#include "cSynEditTextExport.h"
#include "uException.h"
#include "uSearchInfo.h"
#include "uTextSearch.h"

#include <Qsci/qscilexer.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QVBoxLayout>

// Relays the control's plug-in notifications to the frame.
class TSynEditPluginEvents : public TSynEditExPlugin {
 public:
  TSynEditPluginEvents(TSynEditEx* editor, TfrmSynEditImp* frame) : TSynEditExPlugin(editor), FFrame(frame) {}
  void AfterPaint(QPainter* painter, const QRect& clip, int firstLine, int lastLine) override {
    FFrame->AfterPaint(painter, clip, firstLine, lastLine);
  }
  void LinesInserted(int firstLine, int count) override { FFrame->DoLinesInserted(firstLine, count); }
  void LinesDeleted(int firstLine, int count) override { FFrame->DoLinesDeleted(firstLine, count); }

 private:
  // Not owned. The frame holds this object and resets it in DestroyEditor, so the pointer stays
  // valid for the object's whole life.
  TfrmSynEditImp* FFrame;
};

namespace {

// Pairs are replaced before single carriage returns; the other order would turn each CR LF into
// two line feeds. "a\r\nb\rc" becomes "a\nb\nc", three lines.
QString ToLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

TfrmSynEditImp::TfrmSynEditImp(QWidget* owner)
    : TfrmTextEditorImp(owner), FHighlighters(std::make_unique<TSynEditHighlighterImplementation>()) {}

TfrmSynEditImp::~TfrmSynEditImp() {
  // Must happen here, while FHighlighters still exists. Left to the QWidget base destructor, the
  // control would be deleted as a child only after the members, with a lexer possibly still
  // attached.
  DestroyEditor();
}

// Builds the control, then its signal connections, then the plug-in relay. A repeated call while a
// control exists does nothing.
void TfrmSynEditImp::CreateEditor() {
  if (FEditor) return;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FEditor = new TDBASynMemo(this);
  layout->addWidget(FEditor);
  FEditor->SetScrollPastEof(false);
  FEditor->SetScrollPastEol(false);
  UpdateMargins();

  connect(FEditor, &TSynEditEx::TextChanged, this, [this]() { DoChange(FEditor); });
  connect(FEditor, &TSynEditEx::StatusChanged, this, [this]() { DoStatusChange(); });
  // The line-number margin grows with the number of digits.
  connect(FEditor, &QsciScintilla::linesChanged, this, [this]() {
    if (FShowLineNumbers) UpdateMargins();
  });
  // The signal carries no mouse position, so it is taken from the cursor and mapped to the
  // viewport. QScintilla counts lines from 0 and DoGutterClick gets them from 1, hence line + 1.
  connect(FEditor, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
    DoGutterClick(Qt::LeftButton, FEditor->viewport()->mapFromGlobal(QCursor::pos()), line + 1, margin);
  });
  // The handlers are members of the base frame, so the object pointer is cast to that class to
  // match the bound method.
  FEditor->OnSpecialLineColors = TSpecialLineColorsEvent::Bind<&TfrmTextEditorImp::DoSpecialLineColors>(
      static_cast<TfrmTextEditorImp*>(this));
  FEditor->OnIsLink = TIsLinkEvent::Bind<&TfrmTextEditorImp::DoIsLink>(static_cast<TfrmTextEditorImp*>(this));
  // In a scroll area, context menu and drag events arrive at the viewport and not at the control
  // itself, so the filter has to sit there.
  FEditor->viewport()->installEventFilter(this);
  FPluginEvents = std::make_unique<TSynEditPluginEvents>(FEditor, this);
}

// Takes things down in reverse order of dependence: the relay, which refers to both editor and
// frame, then the event filter and the lexer, and the control last. FEditor is nulled so that a
// second call, such as the one from the destructor, finds nothing to do.
void TfrmSynEditImp::DestroyEditor() {
  FPluginEvents.reset();
  if (FEditor) {
    FEditor->viewport()->removeEventFilter(this);
    FEditor->SetHighlighter(nullptr);
    delete FEditor;
    FEditor = nullptr;
  }
}

void TfrmSynEditImp::AfterPaint(QPainter*, const QRect&, int, int) {}

// Watches the control's viewport. Only a context menu request that a handler took is swallowed;
// drag and drop are reported to the frame and then go on to the control, so its own handling still
// runs.
bool TfrmSynEditImp::eventFilter(QObject* watched, QEvent* event) {
  if (FEditor && watched == FEditor->viewport()) {
    switch (event->type()) {
      case QEvent::ContextMenu: {
        bool handled = false;
        DoContextPopup(this, static_cast<QContextMenuEvent*>(event)->pos(), handled);
        if (handled) return true;
        break;
      }
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves the two
        // cases. The source is null when the drag started in another application.
        auto* drop = static_cast<QDropEvent*>(event);
        EditorDragOver(FEditor, drop->source(), drop->position().toPoint());
        break;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        EditorDragDrop(FEditor, drop->source(), drop->position().toPoint());
        break;
      }
      default:
        break;
    }
  }
  return TfrmTextEditorImp::eventFilter(watched, event);
}

// Recomputes margin widths from FGutterVisible, FShowLineNumbers, FGutterWidth and the line count.
// Whoever changes one of these must call it again. It does nothing before the control exists, so
// the setters that only lead here can be used early.
void TfrmSynEditImp::UpdateMargins() {
  if (!FEditor) return;
  FEditor->setMarginLineNumbers(0, FShowLineNumbers);
  if (!FGutterVisible) {
    // A hidden gutter hides the line numbers too, whatever FShowLineNumbers says; the flag is kept
    // for when the gutter returns.
    for (int margin = 0; margin < 3; ++margin) FEditor->setMarginWidth(margin, 0);
    return;
  }
  // The width is given as a sample of nines with one digit to spare and at least four: 50 lines
  // have 2 digits and get "9999", 1200 lines have 4 digits and get "99999". The minimum stops the
  // margin from jumping while a short text grows.
  const int digits = static_cast<int>(QString::number(std::max(1, FEditor->LineCount())).length());
  FEditor->setMarginWidth(0,
                          FShowLineNumbers ? QString(std::max(4, digits + 1), QLatin1Char('9')) : QString());
  if (!FShowLineNumbers) FEditor->setMarginWidth(0, 0);
  FEditor->setMarginWidth(1, FGutterWidth);
}

void TfrmSynEditImp::SetGutterVisible(bool value) {
  FGutterVisible = value;
  UpdateMargins();
}

TEditorScrollStyle TfrmSynEditImp::GetScrollBars() {
  const bool horizontal = FEditor->SendScintilla(QsciScintillaBase::SCI_GETHSCROLLBAR) != 0;
  const bool vertical = FEditor->SendScintilla(QsciScintillaBase::SCI_GETVSCROLLBAR) != 0;
  if (horizontal && vertical) return essBoth;
  if (horizontal) return essHorizontal;
  return vertical ? essVertical : essNone;
}

void TfrmSynEditImp::SetScrollBars(TEditorScrollStyle value) {
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, value == essHorizontal || value == essBoth);
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETVSCROLLBAR, value == essVertical || value == essBoth);
}

TEditorBorderStyle TfrmSynEditImp::GetBorderStyle() {
  // Every frame shape other than NoFrame is reported as a single border.
  return FEditor->frameShape() == QFrame::NoFrame ? ebrNone : ebrSingle;
}

void TfrmSynEditImp::SetBorderStyle(TEditorBorderStyle value) {
  FEditor->setFrameShape(value == ebrNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

int TfrmSynEditImp::GetLineHeight() {
  return static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
}

bool TfrmSynEditImp::CanPaste() {
  // A read-only editor refuses before the clipboard is asked. The clipboard may also have no data
  // object at all, hence the null test.
  if (FEditor->isReadOnly()) return false;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

int TfrmSynEditImp::GetTopLine() {
  return FEditor->firstVisibleLine() + 1;
}

void TfrmSynEditImp::SetTopLine(int line) {
  // Lines are counted from 1 here and from 0 in the control. Values of 1 and below scroll to the
  // very top.
  FEditor->setFirstVisibleLine(std::max(0, line - 1));
}

TBufferCoord TfrmSynEditImp::GetErrorPos() {
  return {FEditor->GetErrorColumn(), FEditor->GetErrorLine()};
}

void TfrmSynEditImp::SetErrorPos(const TBufferCoord& position) {
  // The control takes the line first, whereas TBufferCoord is built column first, as in
  // GetErrorPos. Swapped arguments would still compile, since both are integers.
  FEditor->SetErrorPos(position.Line, position.Char);
}

int TfrmSynEditImp::GetErrorLine() {
  return FEditor->GetErrorLine();
}

void TfrmSynEditImp::SetErrorLine(int line) {
  SetErrorPos({0, line});
}

TColor TfrmSynEditImp::GetBracketBackground() {
  return FEditor->BracketBackground;
}

TColor TfrmSynEditImp::GetBracketForeground() {
  return FEditor->BracketForeground;
}

void TfrmSynEditImp::SetBracketBackground(TColor value) {
  FEditor->BracketBackground = value;
  // Assigning the field only stores the colour; this call makes the control take it over.
  FEditor->ApplyBracketColours();
}

void TfrmSynEditImp::SetBracketForeground(TColor value) {
  FEditor->BracketForeground = value;
  FEditor->ApplyBracketColours();
}

void TfrmSynEditImp::SetShowLineNumbers(bool value) {
  FShowLineNumbers = value;
  UpdateMargins();
}

// Goes from a byte position to row and column and from there to a character index. CharIndexToPos
// is the way back used by the selection setters, so a change to one side needs the same change to
// the other. The search code counts with CharacterIndexOf instead.
int TfrmSynEditImp::GetSelStart() {
  int column = 0, line = 0;
  FEditor->PositionToRowCol(
      static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), column, line);
  return FEditor->RowColToCharIndex(column, line);
}

int TfrmSynEditImp::GetSelEnd() {
  int column = 0, line = 0;
  FEditor->PositionToRowCol(static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)),
                            column, line);
  return FEditor->RowColToCharIndex(column, line);
}

int TfrmSynEditImp::GetSelLength() {
  return GetSelEnd() - GetSelStart();
}

// Puts both anchor and caret at the index, which drops any existing selection. To select a range,
// call this first and SetSelEnd or SetSelLength afterwards.
void TfrmSynEditImp::SetSelStart(int index) {
  const TBufferCoord at = CharIndexToPos(index);
  const int position = FEditor->RowColToPosition(at.Char, at.Line);
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, position, position);
}

// Keeps the current start of the selection as the anchor and moves the caret to the index.
void TfrmSynEditImp::SetSelEnd(int index) {
  const long anchor = FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const TBufferCoord at = CharIndexToPos(index);
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, FEditor->RowColToPosition(at.Char, at.Line));
}

void TfrmSynEditImp::SetSelLength(int length) {
  SetSelEnd(GetSelStart() + length);
}

bool TfrmSynEditImp::CanRedo() {
  return FEditor->isRedoAvailable();
}

bool TfrmSynEditImp::CanUndo() {
  return FEditor->isUndoAvailable();
}

// Reports whether links are in effect, which can differ from the value given to SetHyperlinks when
// the highlighter does not allow links. Code that saves and restores the setting has to read
// HyperlinksOn, as ExportText does.
bool TfrmSynEditImp::GetHyperlinks() {
  return FEditor->LinksActive();
}

void TfrmSynEditImp::SetHyperlinks(bool value) {
  FEditor->HyperlinksOn = value;
  FEditor->RefreshLinks();
}

int TfrmSynEditImp::GetLineCount() {
  return FEditor->LineCount();
}

int TfrmSynEditImp::GetHighlightedLine() {
  return FEditor->GetHighlightedLine();
}

void TfrmSynEditImp::SetHighlightedLine(int line) {
  FEditor->SetHighlightedLine(line);
}

int TfrmSynEditImp::GetActiveLine() {
  return FEditor->GetActiveLine();
}

void TfrmSynEditImp::SetActiveLine(int line) {
  FEditor->SetActiveLine(line);
}

QString TfrmSynEditImp::GetWordAtCaret() {
  return FEditor->GetWordAtCaret();
}

QWidget* TfrmSynEditImp::GetEditorControl() {
  return FEditor;
}

TBufferCoord TfrmSynEditImp::GetCaretPos() {
  TBufferCoord result;
  FEditor->GetCaretXY(result.Char, result.Line);
  return result;
}

void TfrmSynEditImp::SetCaretPos(const TBufferCoord& position) {
  // The line goes first, so that the column is then set on the target line and not on the one the
  // caret is leaving.
  FEditor->SetCaretY(position.Line);
  FEditor->SetCaretX(position.Char);
}

bool TfrmSynEditImp::GetModified() {
  return FEditor->isModified();
}

void TfrmSynEditImp::SetModified(bool value) {
  FEditor->setModified(value);
}

bool TfrmSynEditImp::GetReadOnly() {
  return FEditor->isReadOnly();
}

void TfrmSynEditImp::SetReadOnly(bool value) {
  FEditor->setReadOnly(value);
}

bool TfrmSynEditImp::IsEmpty() {
  return FEditor->LineCount() == 0;
}

bool TfrmSynEditImp::IsSelectionEmpty() {
  return FEditor->selectedText().isEmpty();
}

// The undo list is emptied after the text is cleared, because clearing is itself an undoable step.
// The argument -1 removes markers of every kind. The error line stays as it is; Clear resets that
// as well.
void TfrmSynEditImp::ClearAll() {
  FEditor->clear();
  FEditor->markerDeleteAll(-1);
  FEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  FEditor->setModified(false);
  FEditor->InvalidateLineDecorations();
}

QString TfrmSynEditImp::GetSelText() {
  return FEditor->selectedText();
}

void TfrmSynEditImp::SetSelText(const QString& text) {
  FEditor->replaceSelectedText(ToLineFeeds(text));
}

QString TfrmSynEditImp::GetText() {
  return FEditor->text();
}

void TfrmSynEditImp::SetText(const QString& text) {
  FEditor->setText(ToLineFeeds(text));
}

void TfrmSynEditImp::Clear() {
  ClearAll();
  ClearErrorLine();
}

// Calls nest: only the outermost pair switches painting of the viewport off and on. With two
// BeginUpdate calls, the first EndUpdate just lowers the count to 1 and the second repaints.
void TfrmSynEditImp::BeginUpdate() {
  if (FUpdateCount++ == 0) FEditor->viewport()->setUpdatesEnabled(false);
}

void TfrmSynEditImp::EndUpdate() {
  // A surplus call is ignored; a negative count would make the next BeginUpdate miss its test for
  // 0 and leave painting on.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) {
    FEditor->viewport()->setUpdatesEnabled(true);
    FEditor->viewport()->update();
  }
}

bool TfrmSynEditImp::IsCaretInView() {
  int line = 0, index = 0;
  FEditor->getCursorPosition(&line, &index);
  const int first = FEditor->firstVisibleLine();
  const int rows = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  const int row = static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, line));
  // At least one row is assumed visible, so a control lower than one text line can still report
  // its caret as in view.
  return row >= first && row < first + std::max(1, rows);
}

void TfrmSynEditImp::Redo() {
  FEditor->redo();
}

void TfrmSynEditImp::Undo() {
  FEditor->undo();
}

void TfrmSynEditImp::CopyToClipboard() {
  FEditor->copy();
}

void TfrmSynEditImp::CutToClipboard() {
  FEditor->cut();
}

void TfrmSynEditImp::PasteFromClipboard() {
  FEditor->paste();
}

void TfrmSynEditImp::SelectAll() {
  FEditor->selectAll(true);
}

void TfrmSynEditImp::GetSelectionBounds(int& startLine, int& startColumn, int& endColumn, int& endLine) {
  const TBufferCoord start = CharIndexToPos(GetSelStart());
  const TBufferCoord end = CharIndexToPos(GetSelEnd());
  startLine = start.Line - 1;
  startColumn = start.Char;
  endColumn = end.Char - 1;
  endLine = end.Line - 1;
}

int TfrmSynEditImp::CharIndexAt(const TBufferCoord& position) {
  return FEditor->RowColToCharIndex(position.Char, position.Line);
}

TBufferCoord TfrmSynEditImp::PixelToCharPos(const QPoint& point) {
  TBufferCoord result;
  FEditor->PixelToCharPos(point, result.Char, result.Line);
  return result;
}

void TfrmSynEditImp::InsertText(const QString& text) {
  FEditor->replaceSelectedText(ToLineFeeds(text));
}

TBufferCoord TfrmSynEditImp::CharIndexToPos(int index) {
  TBufferCoord result;
  FEditor->CharIndexToRowCol(index, result.Char, result.Line);
  return result;
}

void TfrmSynEditImp::ClearErrorLine() {
  FEditor->ClearErrorLine();
}

QString TfrmSynEditImp::GetOpenQuote() {
  return FEditor->OpenQuote;
}

QString TfrmSynEditImp::GetCloseQuote() {
  return FEditor->CloseQuote;
}

void TfrmSynEditImp::SetOpenQuote(const QString& value) {
  FEditor->OpenQuote = value;
}

void TfrmSynEditImp::SetCloseQuote(const QString& value) {
  FEditor->CloseQuote = value;
}

// Attaches the remembered lexer, or none while highlighting is switched off. FHighlighter itself
// is untouched, so switching back on needs no descriptor. The comparison avoids setting a lexer
// that is already in place.
void TfrmSynEditImp::ApplyLexer() {
  QsciLexer* lexer = FSyntaxHighlighting ? FHighlighter : nullptr;
  if (FEditor->lexer() != lexer) FEditor->SetHighlighter(lexer);
}

// Attributes and font are put on the lexer before it is attached, and the control's own colours
// follow. A null descriptor only updates the lexer and leaves colours and link settings as they
// were.
void TfrmSynEditImp::ApplyHighlighter(TCustomHighlighter* descriptor) {
  FHighlighter = FHighlighters->HighlighterFor(descriptor);
  if (descriptor) {
    FHighlighters->ApplyAttributes(descriptor);
    TSynEditHighlighterImplementation::ApplyFont(FHighlighter, FEditor->font());
  }
  ApplyLexer();
  if (!descriptor) return;
  TTextAttribute* defaults = descriptor->GetDefault();
  FEditor->setColor(ToQColor(defaults->GetForeground()));
  FEditor->setPaper(ToQColor(defaults->GetBackground()));
  TTextAttribute* selected = descriptor->GetSelected();
  // Selection colours that the descriptor leaves at their default are not reset, so the control
  // keeps whatever it had.
  if (!selected->GetUseDefaultForeground())
    FEditor->setSelectionForegroundColor(ToQColor(selected->GetForeground()));
  if (!selected->GetUseDefaultBackground())
    FEditor->setSelectionBackgroundColor(ToQColor(selected->GetBackground()));
  FEditor->HyperlinksAllowed = descriptor->GetLinksEnabled();
  FEditor->RefreshLinks();
}

void TfrmSynEditImp::ApplyHighlighterWords(TCustomHighlighter* descriptor) {
  FHighlighters->ApplyWords(descriptor);
}

namespace {

// The editor's positions (UTF-8 bytes) of ascending character indexes into its text.
std::vector<long> BytePositions(const QString& text, const std::vector<qsizetype>& indexes) {
  // One pass serves all indexes, because i and bytes carry on from one index to the next; a
  // descending index would just repeat the last position. For the characters U+0061, U+00E9,
  // U+20AC and U+1F600, which take 1, 2, 3 and 4 bytes, index 3 gives byte 6 and index 5 gives
  // byte 10.
  std::vector<long> positions;
  positions.reserve(indexes.size());
  long bytes = 0;
  qsizetype i = 0;
  for (const qsizetype index : indexes) {
    while (i < index) {
      const char16_t c = text.at(i).unicode();
      // A character outside the basic plane takes two QString units but four UTF-8 bytes, so both
      // units are consumed together. An index pointing between them yields the position after the
      // character.
      if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
        bytes += 4;
        i += 2;
        continue;
      }
      bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
      ++i;
    }
    positions.push_back(bytes);
  }
  return positions;
}

long Utf8Length(const QString& text) {
  return long(text.toUtf8().size());
}

}  // namespace

qsizetype TfrmSynEditImp::CharacterIndexOf(long position) {
  // Counts UTF-16 code units from the start of the document, which is how QString indexes its
  // text. A plain byte position would be too large after any non-ASCII character.
  return qsizetype(FEditor->SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, 0UL, position));
}

// Example with 100 characters and 10 to 14 selected: the selected-text scope gives 10 to 14,
// forward from the cursor 14 to 100, backward 0 to 10, and otherwise the whole 0 to 100. A
// selected-text scope without a selection falls through to the origin test.
TfrmSynEditImp::TSearchRange TfrmSynEditImp::SearchRange(const TSearchInfo* search, const QString& text) {
  const qsizetype selStart =
      CharacterIndexOf(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
  const qsizetype selEnd = CharacterIndexOf(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
  TSearchRange range{0, text.size()};
  if (search->Scope == sscSelectedText && selStart < selEnd)
    range = {selStart, selEnd};
  else if (search->Origin == soriFromCursor) {
    // From the cursor: on from the end of the selection (the text just found), or back from its start.
    if (search->Direction == sdForward)
      range.From = selEnd;
    else
      range.To = selStart;
  }
  return range;
}

// Leaves the caret on the side where a search in the same direction would go on.
void TfrmSynEditImp::CollapseSelection(bool forward) {
  const long start = FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  const long at = forward ? end : start;
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, at, at);
}

void TfrmSynEditImp::SelectMatch(const QString& text, const TTextMatch& match, bool caretAtStart) {
  // SCI_SETSEL takes the anchor first and the caret second. A backward search swaps the ends, so
  // the caret stands at the start of the match.
  const std::vector<long> bytes = BytePositions(text, {match.Start, match.Start + match.Length});
  if (caretAtStart)
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, bytes[1], bytes[0]);
  else
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, bytes[0], bytes[1]);
}

bool TfrmSynEditImp::FindNext(TSearchInfo* search) {
  VG_ASSERT(search != nullptr, "fruSynEditImp: no search parameters");
  if (search->FindText.isEmpty()) return false;
  const TTextSearch searcher(search->FindText, search->Options);
  if (!searcher.IsValid()) throw ETextSearch(searcher.ErrorString());
  const bool forward = search->Direction == sdForward;
  // Text and range are fetched before the search starts, since the work function runs off the GUI
  // thread and must not touch the control. It uses only these copies and the searcher.
  const QString text = FEditor->text();
  const TSearchRange range = SearchRange(search, text);
  std::optional<TTextMatch> found;
  const bool completed =
      RunCancellable(this, QStringLiteral("Searching..."), [&](const std::atomic_bool& cancelled) {
        found = forward ? searcher.FindFirst(text, range.From, range.To, cancelled)
                        : searcher.FindLast(text, range.From, range.To, cancelled);
      });
  // A cancelled search counts as no match, even if found was already filled.
  if (!completed || !found) {
    CollapseSelection(forward);
    return false;
  }
  SelectMatch(text, *found, !forward);
  return true;
}

QPoint TfrmSynEditImp::ScreenPositionOf(long position) {
  const int x =
      static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
  const int y =
      static_cast<int>(FEditor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
  return FEditor->viewport()->mapToGlobal(QPoint(x, y));
}

void TfrmSynEditImp::ReplaceBytes(long start, long end, const QString& replacement) {
  const QByteArray bytes = replacement.toUtf8();
  // Works through Scintilla's target range, so the user's selection is not needed for the edit.
  // The byte count is passed explicitly, and an empty replacement simply deletes the range.
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
  FEditor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

bool TfrmSynEditImp::ReplaceNext(TSearchInfo* search) {
  VG_ASSERT(search != nullptr, "fruSynEditImp: no search parameters");
  // Only soReplaceAll without soReplace takes the bulk route. With both options set, a single
  // occurrence is handled below.
  if ((search->Options & soReplaceAll) && !(search->Options & soReplace)) {
    if (search->FindText.isEmpty()) return false;
    const QString text = FEditor->text();
    return ReplaceAll(search, text, SearchRange(search, text));
  }
  // One occurrence: found, asked about, replaced.
  if (!FindNext(search)) return false;
  // Without a prompt the action stays raReplace. If the handler picks an action that replaces
  // nothing, the match remains selected and the answer is still True, so the next forward search
  // from the cursor moves past it.
  TReplaceAction action = raReplace;
  if (search->Options & soPromptOnReplace) {
    const QPoint at = ScreenPositionOf(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    DoReplaceText(FEditor, search->FindText, search->ReplaceText, at, action);
  }
  if (action == raReplace || action == raReplaceAll) {
    // The replacement is worked out from the text as it stands before the edit, with the match
    // still in its context, so this has to precede replaceSelectedText.
    const QString text = FEditor->text();
    const TTextSearch searcher(search->FindText, search->Options);
    const qsizetype start =
        CharacterIndexOf(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const qsizetype end = CharacterIndexOf(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    FEditor->replaceSelectedText(searcher.Replacement(text, {start, end - start}, search->ReplaceText));
  }
  if (action == raReplaceAll) {
    // Yes to all: every later occurrence without a question.
    const QString text = FEditor->text();
    // The text is read again because the replacement above may have shifted every later index.
    // Going forward, the range starts behind the inserted text, so a replacement that contains the
    // search text is not matched again.
    const qsizetype caret = CharacterIndexOf(FEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const bool forward = search->Direction == sdForward;
    ReplaceAll(search, text, forward ? TSearchRange{caret, text.size()} : TSearchRange{0, caret});
  }
  return true;
}

// Works in two phases: all matches and their replacements are computed from the unchanged text,
// then the edits are made. Cancelling is possible only in the first phase, so it leaves the text
// untouched.
bool TfrmSynEditImp::ReplaceAll(TSearchInfo* search, const QString& text, const TSearchRange& range) {
  const TTextSearch searcher(search->FindText, search->Options);
  if (!searcher.IsValid()) throw ETextSearch(searcher.ErrorString());
  std::vector<TTextMatch> matches;
  std::vector<QString> replacements;
  const bool completed =
      RunCancellable(this, QStringLiteral("Searching..."), [&](const std::atomic_bool& cancelled) {
        matches = searcher.FindAll(text, range.From, range.To, cancelled);
        replacements.reserve(matches.size());
        for (const TTextMatch& match : matches) {
          if (cancelled) return;
          replacements.push_back(searcher.Replacement(text, match, search->ReplaceText));
        }
      });
  if (!completed || matches.empty()) {
    CollapseSelection(search->Direction == sdForward);
    return false;
  }
  // Layout: range start, then start and end of each match, then range end. Match i sits at 1 + 2i
  // and 2 + 2i; two matches make six entries, with the last match end at size - 2. The matches
  // must be in ascending order, as BytePositions needs.
  std::vector<qsizetype> indexes;
  indexes.reserve(matches.size() * 2 + 2);
  indexes.push_back(range.From);
  for (const TTextMatch& match : matches) {
    indexes.push_back(match.Start);
    indexes.push_back(match.Start + match.Length);
  }
  indexes.push_back(range.To);
  const std::vector<long> bytes = BytePositions(text, indexes);
  long delta = 0;
  FEditor->beginUndoAction();
  BeginUpdate();
  try {
    // Back to front, so the positions still to come stay where they were found.
    for (size_t i = matches.size(); i-- > 0;) {
      const long start = bytes[1 + 2 * i], end = bytes[2 + 2 * i];
      ReplaceBytes(start, end, replacements[i]);
      // Sums the growth in bytes. Three matches of 3 bytes replaced by 5 bytes each give 6, so a
      // scope of 10 to 50 is reselected as 10 to 56, and a last match that ended at 40 puts the
      // caret at 46.
      delta += Utf8Length(replacements[i]) - (end - start);
    }
  } catch (...) {
    // Painting and the undo group are closed on failure too; otherwise the viewport would stay
    // frozen and later edits would join this undo step. Replacements already made remain in the
    // text.
    EndUpdate();
    FEditor->endUndoAction();
    throw;
  }
  EndUpdate();
  FEditor->endUndoAction();
  if (search->Scope == sscSelectedText) {
    // The scope stays selected, grown or shrunk by the replacements.
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, bytes.front(), bytes.back() + delta);
  } else {
    const long lastEnd = bytes[bytes.size() - 2] + delta;
    FEditor->SendScintilla(QsciScintillaBase::SCI_SETSEL, lastEnd, lastEnd);
  }
  return true;
}

void TfrmSynEditImp::ApplyDisplayProperties(TEditorDisplayProperties* properties) {
  VG_ASSERT(properties != nullptr, "fruSynEditImp: no display properties");
  if (properties->ShowRightEdge) {
    FEditor->setEdgeMode(QsciScintilla::EdgeLine);
    FEditor->setEdgeColumn(properties->RightEdge);
  } else {
    FEditor->setEdgeMode(QsciScintilla::EdgeNone);
    FEditor->setEdgeColumn(0);
  }
  FGutterVisible = properties->GutterVisible;
  // The width of a hidden gutter is not taken over, so the previous one survives until a visible
  // gutter brings a new value.
  if (FGutterVisible) FGutterWidth = properties->GutterWidth;
  const QFont font = *properties->GetFont();
  FEditor->setFont(font);
  // The qualified call reaches the widget's own font, past the control's setFont. The margins come
  // last because the number margin is measured from sample text.
  FEditor->QWidget::setFont(font);
  TSynEditHighlighterImplementation::ApplyFont(FEditor->lexer(), font);
  UpdateMargins();
}

void TfrmSynEditImp::ApplyGeneralProperties(TEditorGeneralProperties* properties) {
  VG_ASSERT(properties != nullptr, "fruSynEditImp: no general properties");
  FEditor->setAutoIndent(properties->AutoIndent);
  // The option says insert and the control asks for overwrite, so the value is inverted;
  // TabsToSpaces is inverted below for the same reason.
  FEditor->setOverwriteMode(!properties->InsertMode);
  SetShowLineNumbers(properties->ShowLineNumbers);
  FEditor->setTabIndents(properties->SmartTabs);
  FEditor->setTabWidth(properties->TabWidth);
  FMaxUndo = properties->MaxUndo;
  // The highlighting switch is taken over only once a lexer has been selected, so ApplyHighlighter
  // should come before these options.
  if (FHighlighter) {
    FSyntaxHighlighting = properties->SyntaxHighlighting;
    ApplyLexer();
  }
  FEditor->setIndentationsUseTabs(!properties->TabsToSpaces);
  FEditor->setWhitespaceVisibility(properties->ShowSpecialChars ? QsciScintilla::WsVisible
                                                                : QsciScintilla::WsInvisible);
  FEditor->setEolVisibility(properties->ShowSpecialChars);
}

void TfrmSynEditImp::SetLines(const QStringList& lines) {
  ClearAll();
  FEditor->setText(ToLineFeeds(lines.join(QLatin1Char('\n'))));
}

void TfrmSynEditImp::LoadText(const QByteArray& bytes) {
  QByteArray content = bytes;
  // The UTF-8 byte order mark is dropped, as it would otherwise become an invisible first
  // character and shift every index by one.
  if (content.startsWith("\xEF\xBB\xBF")) content.remove(0, 3);
  ClearAll();
  FEditor->setText(ToLineFeeds(QString::fromUtf8(content)));
  // A freshly loaded text starts with an empty undo list and counts as unmodified.
  FEditor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  FEditor->setModified(false);
}

void TfrmSynEditImp::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  const QByteArray bytes = file.readAll();
  // Read errors are raised before LoadText is called, so the editor keeps its present text when
  // the file cannot be read.
  if (file.error() != QFileDevice::NoError)
    throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
  LoadText(bytes);
}

void TfrmSynEditImp::LoadFromStream(QIODevice* stream) {
  VG_ASSERT(stream != nullptr, "fruSynEditImp: no stream");
  LoadText(stream->readAll());
}

void TfrmSynEditImp::ExportText(QIODevice* stream, const QString& text, int type) {
  // The switch itself is restored, so links that the highlighter merely forbids stay switched on.
  const bool linksOn = FEditor->HyperlinksOn;
  SetHyperlinks(false);
  try {
    TSynEditTextExport(FEditor).ExportToStream(stream, text, type);
  } catch (...) {
    SetHyperlinks(linksOn);
    throw;
  }
  SetHyperlinks(linksOn);
}

void TfrmSynEditImp::ExportHTML(QIODevice* stream, const QString& text) {
  ExportText(stream, text, tefHTML);
}

void TfrmSynEditImp::ExportRTF(QIODevice* stream, const QString& text) {
  ExportText(stream, text, tefRTF);
}

// The index counts from 0, unlike the line numbers that FindLine returns, and an index outside the
// text raises a list index error.
QString TfrmSynEditImp::GetLine(int index) {
  if (index < 0 || index >= FEditor->LineCount()) RaiseListIndexError(index);
  return FEditor->LineText(index);
}

void TfrmSynEditImp::FindLine(const QString& text, int& position, int& line) {
  const int count = FEditor->LineCount();
  if (count == 0) {
    position = -1;
    line = -1;
    return;
  }
  for (int i = 0; i < count; ++i) {
    const qsizetype at = FEditor->LineText(i).indexOf(text);
    if (at >= 0) {
      position = static_cast<int>(at) + 1;
      line = i + 1;
      return;
    }
  }
  position = 0;
  line = -1;
}

void TfrmSynEditImp::ReplaceInLine(const QString& search, const QString& replacement) {
  int position = 0, line = 0;
  FindLine(search, position, line);
  if (line < 1) return;
  QString text = FEditor->LineText(line - 1);
  // Replaces every occurrence in this line, but later lines stay unchanged even if they contain
  // the text.
  text.replace(search, replacement);
  const long start = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
  // The line end position lies before the line break, so the break survives the replacement.
  const long end = FEditor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line - 1);
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, start);
  FEditor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, end);
  const QByteArray bytes = text.toUtf8();
  FEditor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

void TfrmSynEditImp::AppendText(const QString& text) {
  if (text.isEmpty()) return;
  QString lines = ToLineFeeds(text);
  // One closing line break is dropped, and a break is put in front when the present text lacks
  // one. Appending "a\nb\n" to "x" gives "x\na\nb", and to "x\n" the same.
  if (lines.endsWith(QLatin1Char('\n'))) lines.chop(1);
  if (FEditor->length() == 0)
    FEditor->setText(lines);
  else if (FEditor->text().endsWith(QLatin1Char('\n')))
    FEditor->append(lines);
  else
    FEditor->append(QLatin1Char('\n') + lines);
}
