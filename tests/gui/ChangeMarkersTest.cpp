// Change markers follow typing, saving, undo and redo on a real SQL memo.
#include "DBASynMemo.h"
#include "uChangeMarkersSynEditPlugin.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChangeMarkers : public ::testing::Test {
 protected:
  void SetUp() override {
    memo = std::make_unique<TDBASynMemo>();
    QStringList lines;
    for (int i = 1; i <= 10; ++i) lines << QStringLiteral("line %1 text").arg(i);
    memo->setText(lines.join('\n'));
    memo->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    markers = std::make_unique<TSynEditChangeMarkersImplementation>(memo.get());
    markers->SetEnabled(true);
    markers->ResetLines();
    plugin = markers->Plugin();
    modified = plugin->ModifiedColor;
    saved = plugin->SavedColor;
  }

  // The colour of line n, counted from 1 as users count lines.
  TColor Line(int n) { return markers->Plugin()->LineColor(n - 1); }
  void Type(int line, int column, const QString& text) {
    memo->setCursorPosition(line - 1, column - 1);
    QTest::keyClicks(memo.get(), text);
  }

  std::unique_ptr<TDBASynMemo> memo;
  std::unique_ptr<TSynEditChangeMarkersImplementation> markers;
  TChangeMarkersSynEditPlugin* plugin = nullptr;
  TColor modified, saved;
};

}  // namespace

TEST_F(ChangeMarkers, TypingSavingAndUndoing) {
  EXPECT_EQ(Line(3), clNone);
  Type(3, 1, "ab");
  EXPECT_EQ(Line(3), modified);
  EXPECT_EQ(Line(2), clNone);
  EXPECT_EQ(Line(4), clNone);
  markers->ClearMarkers();
  EXPECT_EQ(Line(3), saved);
  memo->undo();
  EXPECT_EQ(memo->LineText(2), "line 3 text");
  EXPECT_EQ(Line(3), modified);
  EXPECT_LT(plugin->LineStates().Items(2).Counter, 0);

  // A new change after the undo ends the redo history and turns the counters positive.
  Type(5, 1, "z");
  EXPECT_GT(plugin->LineStates().Items(2).Counter, 0);
  EXPECT_EQ(plugin->RedoStates().Count(), 0);
  EXPECT_FALSE(memo->isRedoAvailable());
}

TEST_F(ChangeMarkers, MarkedLinesArePaintedAtTheGutterEdge) {
  Type(2, 1, "x");
  memo->resize(400, 300);
  const QImage picture = memo->viewport()->grab().toImage();
  int gutter = 0;
  for (int margin = 0; margin <= kChangeMarkersMargin; ++margin)
    gutter += int(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, long(margin)));
  const int height = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
  const int x = gutter - kChangeMarkersWidth + 2;
  EXPECT_EQ(picture.pixelColor(x, height + height / 2), QColor(255, 238, 98));
  EXPECT_NE(picture.pixelColor(x, height / 2), QColor(255, 238, 98));
}

TEST_F(ChangeMarkers, EnterMarksBothHalvesOfTheLine) {
  memo->setCursorPosition(4, 3);
  QTest::keyClick(memo.get(), Qt::Key_Return);
  EXPECT_EQ(memo->LineCount(), 11);
  EXPECT_EQ(Line(4), clNone);
  EXPECT_EQ(Line(5), modified);
  EXPECT_EQ(Line(6), modified);
  EXPECT_EQ(Line(7), clNone);
  EXPECT_EQ(plugin->LineStates().Count(), 11);
  memo->undo();
  EXPECT_EQ(plugin->LineStates().Count(), 10);
  EXPECT_EQ(Line(6), clNone);
  memo->redo();
  EXPECT_EQ(Line(5), modified);
  EXPECT_EQ(Line(6), modified);
}

TEST_F(ChangeMarkers, UndoingADeletionBringsBackTheLineStates) {
  // Lines 4 (saved) and 5 (modified) and 6 (never changed) get different states.
  Type(4, 1, "a");
  markers->ClearMarkers();
  Type(5, 1, "b");
  std::vector<TLineState> before;
  for (int i = 3; i <= 5; ++i) before.push_back(plugin->LineStates().Items(i));
  ASSERT_EQ(Line(4), saved);
  ASSERT_EQ(Line(5), modified);
  ASSERT_EQ(Line(6), clNone);

  // Lines 4 to 6 deleted whole, then the deletion undone.
  memo->setSelection(3, 0, 6, 0);
  memo->removeSelectedText();
  EXPECT_EQ(plugin->LineStates().Count(), 7);
  EXPECT_EQ(plugin->UndoStates().Count(), 1);
  memo->undo();
  EXPECT_EQ(plugin->LineStates().Count(), 10);
  EXPECT_EQ(Line(5), modified);
  EXPECT_EQ(Line(6), clNone);
  for (int i = 4; i <= 5; ++i) EXPECT_EQ(plugin->LineStates().Items(i), before[size_t(i - 3)]) << i;
  // The first line of the deletion was changed by it and by its undo: back to its counter.
  EXPECT_EQ(plugin->LineStates().Items(3).Counter, before[0].Counter);
}

TEST_F(ChangeMarkers, OffStateLinesBeyondTheStatesAndBlend) {
  // A line the states do not know yet counts as changed.
  EXPECT_EQ(plugin->LineColor(100), modified);
  EXPECT_EQ(BlendColors(TColor::FromRgb(255, 238, 98), TColor::FromRgb(240, 240, 240), 0.5),
            TColor::FromRgb(248, 239, 169));
  EXPECT_THROW(BlendColors(clBlack, clWhite, 1.5), EAssertionFailed);

  TLineAttributeListStack stack;
  try {
    stack.Pop();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "There is no items in stack");
  }

  // An undo of a change made before the markers were on finds no kept states: no failure, the
  // lines come back as changed.
  markers->SetEnabled(false);
  memo->setSelection(1, 0, 3, 0);
  memo->removeSelectedText();
  markers->SetEnabled(true);
  markers->ResetLines();
  memo->undo();
  EXPECT_EQ(memo->LineCount(), 10);
  EXPECT_EQ(Line(3), modified);

  markers->SetEnabled(false);
  EXPECT_EQ(markers->Plugin(), nullptr);
  markers->SetMarkerColor1(clRed);
  EXPECT_EQ(markers->GetMarkerColor1(), clLime);
  EXPECT_EQ(markers->GetMarkerColor2(), clYellow);
  EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, kChangeMarkersMargin), 0);
}
