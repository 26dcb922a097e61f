#pragma once
// Change markers of the SQL editor: a coloured bar in the gutter beside each line changed in this
// editor, in the modified colour while the line differs from the saved text and in the saved
// colour once saved. The plug-in keeps one state per document line and follows the control's
// modifications: a user's change or a redo is applied to the states, an undo is reverted, and the
// states of lines that a change removes are kept on two stacks so that undo and redo bring them
// back. Folding hides lines without changing the document, so the states need no mapping.
//
// A line state is a change counter and a flag (0 never changed, 1 changed, 2 re-created and about
// to be restored); the counter is 0 when the line matches the saved text. Undoing past the saved
// point gives negative counters, shown as modified; a new change after an undo ends the redo
// history and turns every counter positive.
//
// The markers take a margin of 6 pixels at the right of the gutter.
//
//   TSynEditChangeMarkersImplementation markers(memo);
//   markers.SetEnabled(true);
//   markers.ResetLines();    // after loading a text
//   markers.ClearMarkers();  // after saving it
//
// Errors: a change undone whose removed lines were never seen (made before the markers were on)
// comes back marked as changed instead of failing. GUI thread only. Secrets: none.

#include "DBASynMemo.h"
#include "uEditorPlugins.h"
#include "uException.h"

#include <QMetaObject>

#include <memory>
#include <vector>

struct TLineState {
  qint32 Counter = 0;
  quint8 Flag = 0;
  bool operator==(const TLineState&) const = default;
};

class TLineAttributeList {
 public:
  void Add(const TLineState& state) { FItems.push_back(state); }
  void Insert(int index, const TLineState& state);
  void Delete(int index);
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TLineState& Items(int index);
  const TLineState& Items(int index) const;

 private:
  std::vector<TLineState> FItems;
};

class TLineAttributeListStack {
 public:
  void Push(std::unique_ptr<TLineAttributeList> list) { FItems.push_back(std::move(list)); }
  // On an empty stack both raise "There is no items in stack".
  TLineAttributeList* Peek() const;
  void Pop();
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  TLineAttributeList* Items(int index) const;

 private:
  std::vector<std::unique_ptr<TLineAttributeList>> FItems;
};

// The colour a with weight, the rest b: per channel min(ceil(a x c1) + ceil((1 - a) x c2), 255).
TColor BlendColors(TColor c1, TColor c2, double weight);

// The margin of the control that holds the change markers.
constexpr int kChangeMarkersMargin = 4;
constexpr int kChangeMarkersWidth = 6;

class TChangeMarkersSynEditPlugin : public TSynEditExPlugin {
 public:
  explicit TChangeMarkersSynEditPlugin(TSynEditEx* editor);
  ~TChangeMarkersSynEditPlugin() override;

  TLineAttributeList& LineStates() { return FLineStates; }
  TLineAttributeListStack& UndoStates() { return FUndoStates; }
  TLineAttributeListStack& RedoStates() { return FRedoStates; }
  TColor SavedColor = TColor::FromRgb(108, 226, 108);
  TColor ModifiedColor = TColor::FromRgb(255, 238, 98);

  // Every line unmarked, one state per line.
  void Reset();
  // Marked lines turn to the saved colour.
  void MarkSaved();
  // The colour a line (from 0) is painted in; clNone when unmarked. A line beyond the states
  // counts as changed.
  TColor LineColor(int line);

  void AfterPaint(QPainter* painter, const QRect& clip, int firstLine, int lastLine) override;

 private:
  void Modified(int position, int modificationType, int linesAdded);
  void Mark(int line);
  void Unmark(int line);
  void Keep(int first, int count, TLineAttributeListStack& stack);
  void InsertStates(int position, int count, TLineState state);
  void Restore(int position, int count, TLineAttributeListStack& stack);
  void DeleteStates(int position, int count);
  void EnsureLine(int line);

  TLineAttributeList FLineStates;
  TLineAttributeListStack FUndoStates;
  TLineAttributeListStack FRedoStates;
  QMetaObject::Connection FConnection;
};

class TSynEditChangeMarkersImplementation : public IChangeMarkers {
 public:
  explicit TSynEditChangeMarkersImplementation(TDBASynMemo* memo);
  ~TSynEditChangeMarkersImplementation() override;

  TColor GetMarkerColor1() override;
  TColor GetMarkerColor2() override;
  void SetMarkerColor1(TColor value) override;
  void SetMarkerColor2(TColor value) override;
  bool GetEnabled() override { return FPlugin != nullptr; }
  void SetEnabled(bool value) override;
  void ClearMarkers() override;
  void ResetLines() override;

  TChangeMarkersSynEditPlugin* Plugin() const { return FPlugin.get(); }

 private:
  TDBASynMemo* FMemo;
  std::unique_ptr<TChangeMarkersSynEditPlugin> FPlugin;
};
