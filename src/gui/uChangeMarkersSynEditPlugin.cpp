/*
 * Paints a bar beside changed lines and keeps, for every line, the state that picks its colour.
 * Modified receives the editor's text notifications and turns each into counter steps on the
 * touched line plus inserted or removed states below it. Keep and Restore move the states of
 * removed lines through the undo and redo stacks, which stay in step with the editor because they
 * push and pop in the order in which it undoes and redoes. AfterPaint then asks LineColor for each
 * visible row. The implementation class at the end creates and destroys the plug-in as the markers
 * are switched on and off.
 */
#include "uChangeMarkersSynEditPlugin.h"

#include "GUIStandards.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// --- lists ---

void TLineAttributeList::Insert(int index, const TLineState& state) {
  // An index equal to Count is accepted here and appends, unlike in Delete and Items, where the
  // last valid index is Count - 1.
  if (index < 0 || index > Count()) RaiseListIndexError(index);
  FItems.insert(FItems.begin() + index, state);
}

void TLineAttributeList::Delete(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  FItems.erase(FItems.begin() + index);
}

TLineState& TLineAttributeList::Items(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)];
}

const TLineState& TLineAttributeList::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)];
}

TLineAttributeList* TLineAttributeListStack::Peek() const {
  if (FItems.empty()) throw Exception(QStringLiteral("There is no items in stack"));
  return FItems.back().get();
}

void TLineAttributeListStack::Pop() {
  if (FItems.empty()) throw Exception(QStringLiteral("There is no items in stack"));
  FItems.pop_back();
}

TLineAttributeList* TLineAttributeListStack::Items(int index) const {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return FItems[size_t(index)].get();
}

// Both products are rounded up separately, so their sum can pass the channel limit: 255 and 255 at
// weight 0.5 give 128 + 128 = 256, which is capped to 255. With 255 and 240 the result is 128 +
// 120 = 248.
TColor BlendColors(TColor c1, TColor c2, double weight) {
  VG_ASSERT(weight >= 0 && weight <= 1, "uChangeMarkersSynEditPlugin: blend weight outside 0..1");
  auto channel = [weight](quint32 a, quint32 b) {
    return quint8(std::min(255.0, std::ceil(weight * a) + std::ceil((1 - weight) * b)));
  };
  const quint32 a = c1.Rgb(), b = c2.Rgb();
  return TColor::FromRgb(channel(a >> 16 & 0xFF, b >> 16 & 0xFF), channel(a >> 8 & 0xFF, b >> 8 & 0xFF),
                         channel(a & 0xFF, b & 0xFF));
}

// --- TChangeMarkersSynEditPlugin ---

TChangeMarkersSynEditPlugin::TChangeMarkersSynEditPlugin(TSynEditEx* editor) : TSynEditExPlugin(editor) {
  // The margin may already have a width, so the bar's 6 pixels are added to it; the destructor
  // takes the same amount off again.
  const int width = int(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, kChangeMarkersMargin));
  editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINTYPEN, kChangeMarkersMargin,
                        QsciScintillaBase::SC_MARGIN_SYMBOL);
  // An empty mask keeps Scintilla from drawing marker symbols in this margin, which leaves the
  // space to AfterPaint.
  editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINMASKN, kChangeMarkersMargin, 0L);
  editor->setMarginWidth(kChangeMarkersMargin, width + kChangeMarkersWidth);
  FConnection = QObject::connect(editor, &QsciScintillaBase::SCN_MODIFIED,
                                 [this](int position, int type, const char*, int, int linesAdded, int, int,
                                        int, int, int) { Modified(position, type, linesAdded); });
  // One state matches an empty document. For an editor that already holds text, Reset must follow,
  // since EnsureLine fills the lines it does not know as changed.
  FLineStates.Add({0, 0});
}

TChangeMarkersSynEditPlugin::~TChangeMarkersSynEditPlugin() {
  QObject::disconnect(FConnection);
  // The editor may be gone before the plug-in; there is then no margin to give back.
  if (TSynEditEx* editor = Editor()) {
    const int width =
        int(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, kChangeMarkersMargin));
    editor->setMarginWidth(kChangeMarkersMargin, std::max(0, width - kChangeMarkersWidth));
    editor->viewport()->update();
  }
}

void TChangeMarkersSynEditPlugin::Reset() {
  FLineStates.Clear();
  const int count = std::max(1, Editor()->LineCount());
  for (int i = 0; i < count; ++i) FLineStates.Add({0, 0});
  Editor()->viewport()->update();
}

// Zeroes the counters but leaves the flags, so a line with flag 1 goes from the modified to the
// saved colour while a line with flag 0 stays unmarked.
void TChangeMarkersSynEditPlugin::MarkSaved() {
  for (int i = 0; i < FLineStates.Count(); ++i) FLineStates.Items(i).Counter = 0;
  // A line brought back by undo or redo later differs from the text just saved.
  for (TLineAttributeListStack* stack : {&FUndoStates, &FRedoStates})
    for (int i = 0; i < stack->Count(); ++i)
      for (int j = 0; j < stack->Items(i)->Count(); ++j) ++stack->Items(i)->Items(j).Counter;
  Editor()->viewport()->update();
}

// Pads the list up to and including the line. A negative line adds nothing, so InsertStates may
// pass position - 1 for position 0.
void TChangeMarkersSynEditPlugin::EnsureLine(int line) {
  while (FLineStates.Count() <= line) FLineStates.Add({1, 1});
}

void TChangeMarkersSynEditPlugin::Mark(int line) {
  EnsureLine(line);
  TLineState& state = FLineStates.Items(line);
  ++state.Counter;
  state.Flag = 1;
}

// The counter may drop below zero: a line saved at 0 goes to -1 when its last change is undone,
// and a redo through Mark brings it back to 0, the saved state.
void TChangeMarkersSynEditPlugin::Unmark(int line) {
  EnsureLine(line);
  --FLineStates.Items(line).Counter;
}

// Copies the states without removing them, so it has to run before DeleteStates on the same range.
// Lines beyond the list are kept as changed, which makes the kept list always count entries long.
void TChangeMarkersSynEditPlugin::Keep(int first, int count, TLineAttributeListStack& stack) {
  auto list = std::make_unique<TLineAttributeList>();
  for (int i = first; i < first + count; ++i)
    list->Add(i < FLineStates.Count() ? FLineStates.Items(i) : TLineState{1, 1});
  stack.Push(std::move(list));
}

void TChangeMarkersSynEditPlugin::InsertStates(int position, int count, TLineState state) {
  // Insert rejects an index past the end, so the list is first filled up to the line above.
  EnsureLine(position - 1);
  for (int i = 0; i < count; ++i) FLineStates.Insert(position, state);
}

// Overwrites states that InsertStates has just put in place, then drops the list it used. The list
// on top belongs to the latest removal, which is the one that undo or redo reverses first.
void TChangeMarkersSynEditPlugin::Restore(int position, int count, TLineAttributeListStack& stack) {
  if (stack.Count() == 0) {
    // The lines went before the markers were on: nothing is known of them but that they changed.
    for (int i = position; i < position + count; ++i) FLineStates.Items(i) = {1, 1};
    return;
  }
  const TLineAttributeList* top = stack.Peek();
  for (int i = 0; i < top->Count() && position + i < FLineStates.Count(); ++i)
    FLineStates.Items(position + i) = top->Items(i);
  stack.Pop();
}

void TChangeMarkersSynEditPlugin::DeleteStates(int position, int count) {
  // The position stays fixed because each deletion moves the next state into it.
  for (int i = 0; i < count && position < FLineStates.Count(); ++i) FLineStates.Delete(position);
}

void TChangeMarkersSynEditPlugin::Modified(int position, int modificationType, int linesAdded) {
  const bool inserted = modificationType & QsciScintillaBase::SC_MOD_INSERTTEXT;
  const bool deleted = modificationType & QsciScintillaBase::SC_MOD_DELETETEXT;
  // Scintilla also sends this notification for changes of style, markers or folding, which do not
  // alter the text.
  if (!inserted && !deleted) return;
  TSynEditEx* editor = Editor();
  const int line = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(position)));
  // The number of lines is negative for a deletion; the direction is taken from the flags instead.
  const int count = std::abs(linesAdded);
  if (modificationType & QsciScintillaBase::SC_PERFORMED_UNDO) {
    Unmark(line);
    if (deleted) {
      // An insertion undone: its lines' states wait for a redo.
      if (count > 0) {
        Keep(line + 1, count, FRedoStates);
        DeleteStates(line + 1, count);
      }
    } else if (count > 0) {
      // A deletion undone: the lines come back with the states they had.
      InsertStates(line + 1, count, {0, 2});
      Restore(line + 1, count, FUndoStates);
    }
  } else {
    const bool redo = modificationType & QsciScintillaBase::SC_PERFORMED_REDO;
    // Counters below zero must turn positive before Mark adds one. A line undone past the save
    // stands at -1; without this step a new edit would make it 0 and show it as saved, whereas now
    // it becomes 1 and then 2.
    if (!redo) {
      // A new change ends the redo history.
      for (int i = 0; i < FLineStates.Count(); ++i)
        FLineStates.Items(i).Counter = std::abs(FLineStates.Items(i).Counter);
      FRedoStates.Clear();
    }
    Mark(line);
    if (inserted) {
      if (count > 0) {
        // The placeholder {0, 2} is replaced by the kept state on a redo, or becomes {1, 1}
        // through Mark for new text.
        InsertStates(line + 1, count, {0, 2});
        if (redo)
          Restore(line + 1, count, FRedoStates);
        else
          for (int i = 1; i <= count; ++i) Mark(line + i);
      }
    } else if (count > 0) {
      // A redone deletion passes here too, so its states are on the undo stack again for the next
      // undo.
      Keep(line + 1, count, FUndoStates);
      DeleteStates(line + 1, count);
    }
  }
  editor->viewport()->update();
}

// Asking for a line can lengthen the state list, so painting also fills in missing lines.
TColor TChangeMarkersSynEditPlugin::LineColor(int line) {
  EnsureLine(line);
  const TLineState& state = FLineStates.Items(line);
  if (state.Flag == 0) return clNone;
  return state.Counter != 0 ? ModifiedColor : SavedColor;
}

void TChangeMarkersSynEditPlugin::AfterPaint(QPainter* painter, const QRect&, int, int) {
  TSynEditEx* editor = Editor();
  if (!editor) return;
  const int height = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
  // The height is a divisor below.
  if (height <= 0) return;
  int gutter = 0;
  for (int margin = 0; margin <= kChangeMarkersMargin; ++margin)
    gutter += int(editor->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin));
  const int x = gutter - kChangeMarkersWidth;
  const TColor gutterColour = FromQColor(editor->palette().color(QPalette::Window));
  const int firstRow = int(editor->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
  // The extra row covers a line cut off at the bottom: a viewport of 605 pixels with rows of 20
  // gives 30 + 1 = 31 rows.
  const int rows = editor->viewport()->height() / height + 1;
  const int count = editor->LineCount();
  painter->save();
  for (int row = 0; row < rows; ++row) {
    // Rows on screen and document lines differ when lines are folded, and the states are indexed
    // by document line.
    const int line =
        int(editor->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, long(firstRow + row)));
    if (line >= count) break;
    const TColor colour = LineColor(line);
    if (colour == clNone) continue;
    const int y = row * height;
    painter->setPen(ToQColor(colour));
    painter->setBrush(ToQColor(colour));
    painter->drawRect(QRect(QPoint(x + 1, y), QPoint(x + 4, y + height - 1)));
    // The softer edges come after the bar because the bar's outline reaches column x + 5, which
    // the right edge then covers.
    painter->setPen(QPen(ToQColor(BlendColors(colour, gutterColour, 0.5)), 1, Qt::SolidLine));
    painter->drawLine(x, y, x, y + height - 1);
    painter->drawLine(x + 5, y, x + 5, y + height - 1);
  }
  painter->restore();
}

// --- TSynEditChangeMarkersImplementation ---

TSynEditChangeMarkersImplementation::TSynEditChangeMarkersImplementation(TDBASynMemo* memo) : FMemo(memo) {
  VG_ASSERT(memo != nullptr, "uChangeMarkersSynEditPlugin: no memo");
}

TSynEditChangeMarkersImplementation::~TSynEditChangeMarkersImplementation() = default;

// The colours live in the plug-in: with markers off, fixed defaults are returned and the setters
// do nothing. Switching the markers off drops colours set earlier.
TColor TSynEditChangeMarkersImplementation::GetMarkerColor1() {
  return FPlugin ? FPlugin->SavedColor : clLime;
}

TColor TSynEditChangeMarkersImplementation::GetMarkerColor2() {
  return FPlugin ? FPlugin->ModifiedColor : clYellow;
}

void TSynEditChangeMarkersImplementation::SetMarkerColor1(TColor value) {
  if (FPlugin) FPlugin->SavedColor = value;
}

void TSynEditChangeMarkersImplementation::SetMarkerColor2(TColor value) {
  if (FPlugin) FPlugin->ModifiedColor = value;
}

// Switching off destroys the states and both stacks, so switching on again starts without any
// history of earlier changes.
void TSynEditChangeMarkersImplementation::SetEnabled(bool value) {
  if (value == GetEnabled()) return;
  if (value)
    FPlugin = std::make_unique<TChangeMarkersSynEditPlugin>(FMemo);
  else
    FPlugin.reset();
}

void TSynEditChangeMarkersImplementation::ClearMarkers() {
  if (FPlugin) FPlugin->MarkSaved();
}

void TSynEditChangeMarkersImplementation::ResetLines() {
  if (FPlugin) FPlugin->Reset();
}
