// Code folding on a real SQL memo: collapsing hides a region's lines and moves the regions below,
// the text and copies keep every hidden line, and edits keep the regions in step.
#include "DBASynEditCodeFolder.h"
#include "DBASynMemo.h"
#include "EditorHintWindow.h"
#include "FoldingTestKind.h"
#include "GuiTestSupport.h"
#include "cCF_CustomCodeFolding.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Thirty lines with marker regions on 10..14 and 20..24.
QStringList Script() {
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << QStringLiteral("select %1;").arg(i);
  lines[10] = "/* REGION first */";
  lines[14] = "/* ENDREGION */";
  lines[20] = "/* region second */";
  lines[24] = "/* EndRegion */";
  return lines;
}

class CodeFolding : public ::testing::Test {
 protected:
  void SetUp() override {
    memo = std::make_unique<TDBASynMemo>();
    memo->resize(600, 400);
    memo->setText(Script().join('\n'));
    folding.SetOwnsParserWrappers(true);
    folding.AddParserWrapper(new THardRegionParserWrapper);
    folding.SetIsAutomaticUpdateEnabled(false);
    folding.SetEditor(memo.get());
    folding.Plugin()->SetEnabled(true);
  }

  Ranges Regions() const {
    Ranges result;
    TFoldingRegionCollection* regions = folding.Plugin()->Regions();
    for (int i = 0; i < regions->Count(); ++i)
      result.emplace_back(regions->Items(i)->StartLine(), regions->Items(i)->EndLine());
    return result;
  }

  std::unique_ptr<TDBASynMemo> memo;
  TMultiParserCodeFolding folding;
};

}  // namespace

TEST_F(CodeFolding, CollapsingMovesTheRegionsBelowAndKeepsTheText) {
  const QString original = memo->text();
  EXPECT_EQ(Regions(), (Ranges{{10, 14}, {20, 24}}));

  folding.CollapseAt(10);
  EXPECT_EQ(Regions(), (Ranges{{10, 14}, {16, 20}}));
  EXPECT_TRUE(folding.Plugin()->Regions()->Items(0)->IsCollapsed());
  EXPECT_EQ(folding.Plugin()->DisplayedLines().size(), 26);
  EXPECT_EQ(folding.Plugin()->DisplayedLines()[11], "select 15;");
  EXPECT_EQ(folding.Plugin()->DocumentLine(16), 20);
  EXPECT_EQ(folding.Plugin()->DisplayedLine(12), 10);  // a hidden line maps to its region
  EXPECT_FALSE(memo->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 12L));

  // Both collapsed: the full text is the text as it was.
  folding.CollapseAt(16);
  EXPECT_EQ(folding.GetTextList().join('\n'), original);
  EXPECT_EQ(memo->text(), original);

  folding.ExpandAll();
  EXPECT_EQ(Regions(), (Ranges{{10, 14}, {20, 24}}));
  EXPECT_TRUE(memo->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, 12L));
  EXPECT_THROW(TMultiParserCodeFolding().CollapseAll(), E_CF_NoPlugin);
  EXPECT_THROW(TMultiParserCodeFolding().SetSelectionCollapseType(sctPrecise), E_CF_NoPlugin);
}

TEST_F(CodeFolding, SelectionsAndCopiesIncludeTheHiddenLines) {
  folding.CollapseAt(10);
  // One line selected on a collapsed region's first line: the whole region.
  memo->setSelection(10, 3, 10, 8);
  const QString region = Script().mid(10, 5).join('\n');
  EXPECT_EQ(folding.GetSelectedText(), region);

  // From line 9 (from its third character) into line 15 (displayed 11, up to its fourth).
  memo->setSelection(9, 2, 15, 3);
  const QString expected = QStringLiteral("lect 9;\n") + region + QStringLiteral("\nsel");
  EXPECT_EQ(folding.GetSelectedText(), expected);
  folding.CopySelectedTextToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text(), expected);

  // Inside one plain line: the control's own selection.
  memo->setSelection(3, 0, 3, 6);
  EXPECT_EQ(folding.GetSelectedText(), "select");
}

TEST_F(CodeFolding, EditsKeepTheRegionsInStep) {
  // Two lines inside the first region lengthen it; the second moves down.
  memo->insertAt("a\nb\n", 12, 0);
  EXPECT_EQ(Regions(), (Ranges{{10, 16}, {22, 26}}));
  // Two lines above both move them.
  memo->insertAt("c\nd\n", 2, 0);
  EXPECT_EQ(Regions(), (Ranges{{12, 18}, {24, 28}}));
  memo->undo();
  memo->undo();
  EXPECT_EQ(Regions(), (Ranges{{10, 14}, {20, 24}}));

  // Deleting all but the first line of a region frees it; deleting a whole region frees it.
  memo->setSelection(10, 18, 14, 15);
  memo->removeSelectedText();
  EXPECT_EQ(Regions(), (Ranges{{16, 20}}));
  memo->setSelection(16, 0, 21, 0);
  memo->removeSelectedText();
  EXPECT_EQ(Regions(), Ranges{});
}

TEST_F(CodeFolding, EditsAroundCollapsedRegionsLoseNoLine) {
  const QString original = memo->text();
  memo->insertAt("x", 2, 0);
  folding.CollapseAt(10);
  // A line added on the collapsed first line opens the region: nothing stays hidden after it.
  memo->setCursorPosition(10, 18);
  memo->SendScintilla(QsciScintillaBase::SCI_NEWLINE);
  EXPECT_FALSE(folding.Plugin()->Regions()->Items(0)->IsCollapsed());
  EXPECT_EQ(Regions(), (Ranges{{10, 15}, {21, 25}}));
  for (int line = 0; line < memo->LineCount(); ++line)
    EXPECT_TRUE(memo->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, long(line))) << line;

  // Undo works on the document, so the text comes back exactly, collapsed or not.
  folding.CollapseAt(21);
  memo->undo();
  memo->undo();
  EXPECT_EQ(memo->text(), original);
  EXPECT_EQ(folding.GetTextList().join('\n'), original);
}

TEST_F(CodeFolding, TheHintShowsOverTheEllipsisMarkerOnly) {
  folding.CollapseAt(20);
  TCodeFoldingPlugin* plugin = folding.Plugin();
  const int length = int(QStringLiteral("/* region second */").size());
  struct Case {
    int column;
    Qt::CursorShape cursor;
  };
  for (const Case& c : {Case{length + 1, Qt::IBeamCursor}, Case{length + 2, Qt::ArrowCursor},
                        Case{length + 4, Qt::ArrowCursor}, Case{length + 5, Qt::IBeamCursor}}) {
    EXPECT_EQ(plugin->CursorAt(c.column, 20), c.cursor) << c.column;
    EXPECT_EQ(plugin->HintWindow() != nullptr, c.cursor == Qt::ArrowCursor) << c.column;
  }
  plugin->CursorAt(length + 3, 20);
  ASSERT_NE(plugin->HintWindow(), nullptr);
  EXPECT_EQ(plugin->HintWindow()->text(), "select 21;\nselect 22;\nselect 23;\n/* EndRegion */");
  // Not on other lines, and not with hints off.
  EXPECT_EQ(plugin->CursorAt(length + 3, 10), Qt::IBeamCursor);
  folding.SetIsHintWindowEnabled(false);
  EXPECT_EQ(plugin->CursorAt(length + 3, 20), Qt::IBeamCursor);
}

TEST_F(CodeFolding, DisablingExpandsEverythingAndNarrowsTheBar) {
  const int height = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
  EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, kFoldingBarMargin), height);
  folding.CollapseAll();
  EXPECT_TRUE(folding.Plugin()->Regions()->Items(1)->IsCollapsed());
  memo->grab();  // paints the bar and the ellipsis markers
  folding.Plugin()->SetEnabled(false);
  EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, kFoldingBarMargin), 0);
  EXPECT_FALSE(folding.Plugin()->Regions()->Items(0)->IsCollapsed());
  EXPECT_FALSE(folding.Plugin()->Regions()->Items(1)->IsCollapsed());
}

TEST_F(CodeFolding, ClickingTheBarTogglesTheRegion) {
  TCodeFoldingPlugin* plugin = folding.Plugin();
  const int height = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
  const int left = int(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0L)) +
                   int(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 1L)) +
                   int(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 2L));
  const QPoint inRegion(left + height / 2, 12 * height + height / 2);  // beside line 12
  EXPECT_TRUE(plugin->ClickFoldingBar(inRegion, inRegion));
  EXPECT_TRUE(plugin->Regions()->Items(0)->IsCollapsed());
  int column = 0, line = 0;
  memo->GetCaretXY(column, line);
  EXPECT_EQ(line, 11);
  const QPoint onHeader(left + height / 2, 10 * height + height / 2);
  EXPECT_FALSE(plugin->ClickFoldingBar(onHeader, QPoint(left + height / 2, 3 * height)));
  EXPECT_TRUE(plugin->ClickFoldingBar(onHeader, onHeader));
  EXPECT_FALSE(plugin->Regions()->Items(0)->IsCollapsed());
}

TEST_F(CodeFolding, TheMouseTogglesRegionsAndShowsTheHiddenText) {
  const int height = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
  const int width = int(memo->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, "W"));
  int left = 0;
  for (int margin = 0; margin < kFoldingBarMargin; ++margin)
    left += int(memo->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, long(margin)));
  QWidget* viewport = memo->viewport();
  auto send = [viewport](QEvent::Type type, const QPoint& point) {
    QMouseEvent event(type, point, viewport->mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  // A click in the folding bar beside line 21 collapses the second region.
  const QPoint bar(left + height / 2, 21 * height + height / 2);
  send(QEvent::MouseButtonPress, bar);
  send(QEvent::MouseButtonRelease, bar);
  TFoldingRegion* second = folding.Plugin()->Regions()->Items(1);
  ASSERT_TRUE(second->IsCollapsed());

  // Hovering over the ellipsis marker shows the hidden text; a double click there expands.
  const long end = memo->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 20L);
  const int endX = int(memo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, end));
  const QPoint marker(endX + 2 * width + 1, 20 * height + height / 2);
  send(QEvent::MouseMove, marker);
  ASSERT_NE(folding.Plugin()->HintWindow(), nullptr);
  EXPECT_TRUE(folding.Plugin()->HintWindow()->text().startsWith("select 21;"));
  send(QEvent::MouseMove, QPoint(endX + 8 * width, 20 * height + height / 2));
  EXPECT_EQ(folding.Plugin()->HintWindow(), nullptr);
  send(QEvent::MouseButtonDblClick, marker);
  EXPECT_FALSE(second->IsCollapsed());
}

TEST_F(CodeFolding, RegionMarkersAroundASelection) {
  EXPECT_THROW(folding.CollapseSelection(5, 1, 4, 1, "x"), E_CF_PE_InvalidSelection);
  folding.CollapseSelection(2, 1, 4, 10, "Totals");
  EXPECT_EQ(memo->LineText(2), "/* REGION Totals */");
  EXPECT_EQ(memo->LineText(6), "/* ENDREGION */");
  EXPECT_EQ(memo->LineText(5), "select 4;");
  memo->undo();
  EXPECT_EQ(memo->text(), Script().join('\n'));

  folding.SetSelectionCollapseType(sctPrecise);
  folding.CollapseSelection(2, 4, 3, 5, "part");
  EXPECT_EQ(memo->text().split('\n').mid(2, 6),
            (QStringList{"sel", "/* REGION part */", "ect 2;", "sele", "/* ENDREGION */", "ct 3;"}));

  // A selection touching a collapsed region is left alone.
  folding.UpdateRegions();
  const QString before = memo->text();
  folding.CollapseAt(14);
  folding.CollapseSelection(13, 1, 15, 1, "no");
  EXPECT_EQ(folding.GetTextList().join('\n'), before);
}

TEST(CodeFoldingStatements, TheFolderFindsMarkerAndStatementRegions) {
  TFoldingTestKind kind;
  TDBASynMemo memo;
  memo.setText("select a,\n  b from t;\n/* REGION */\nx;\ny;\n/* ENDREGION */\ndelete\nfrom t;");
  TMultiParserCodeFolding folding;
  folding.SetOwnsParserWrappers(true);
  folding.AddParserWrapper(new THardRegionParserWrapper);
  folding.AddParserWrapper(new TDBAScriptParserWrapper);
  folding.SetEditor(&memo);
  TFoldingRegionCollection* regions = folding.Plugin()->Regions();
  ASSERT_EQ(regions->Count(), 3);
  EXPECT_EQ(regions->Items(0)->StartLine(), 2);
  EXPECT_EQ(regions->Items(1)->EndLine(), 1);
  EXPECT_EQ(regions->Items(2)->StartLine(), 6);
}

TEST_F(CodeFolding, TheHintShowsTheHiddenLinesAsPlainText) {
  QStringList lines = Script();
  lines[21] = "select * from t where a < b and c > 1";
  lines[22] = "-- <img src=\"file:///dev/zero\"> <b>bold</b>";
  memo->setText(lines.join('\n'));
  folding.UpdateRegions();
  folding.CollapseAt(20);
  TCodeFoldingPlugin* plugin = folding.Plugin();
  plugin->CursorAt(int(QStringLiteral("/* region second */").size()) + 3, 20);
  TEditorHintWindow* hint = plugin->HintWindow();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->text().contains(lines[21]));
  // The label shows its text as markup when it is rich text or looks like it.
  const bool markup = hint->textFormat() == Qt::RichText ||
                      (hint->textFormat() == Qt::AutoText && Qt::mightBeRichText(hint->text()));
  EXPECT_FALSE(markup);
  EXPECT_TRUE(SaveGrab(hint, "FoldingHintPlainText"));
}

// 20,000 statements of two lines each: long enough that finding them takes the folder a while.
static QString LongScript() {
  QString script;
  for (int i = 0; i < 20000; ++i) script += QStringLiteral("insert into t (id)\n  values (%1);\n").arg(i);
  return script;
}

TEST(CodeFolder, TheStatementsOfALongScriptAreFoundWhileTheGUIKeepsRunning) {
  TFoldingTestKind kind;
  TDBASynMemo memo;
  memo.setText(LongScript());
  TSynEditCodeFolder folder(&memo);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(5);
  folder.SetActive(true);
  EXPECT_GT(ticks, 0);
  ASSERT_NE(folder.Folding(), nullptr);
  EXPECT_EQ(folder.Folding()->Plugin()->Regions()->Count(), 20000);
  EXPECT_EQ(folder.Folding()->Plugin()->Regions()->Items(19999)->StartLine(), 39998);
}

// Frames switch folding off as they are destroyed: folding that was never on must not be made
// first, since its analysis of the text runs the event loop, then on a half-destroyed window.
TEST(CodeFolder, SwitchingOffFoldingThatWasNeverOnRunsNothing) {
  TFoldingTestKind kind;
  TDBASynMemo memo;
  memo.setText(LongScript());
  TSynEditCodeFolder folder(&memo);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(1);
  folder.SetActive(false);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(folder.Folding(), nullptr);
  EXPECT_FALSE(folder.GetActive());
  // Switched on afterwards, it works as ever.
  folder.SetActive(true);
  ASSERT_NE(folder.Folding(), nullptr);
  EXPECT_EQ(folder.Folding()->Plugin()->Regions()->Count(), 20000);
}
