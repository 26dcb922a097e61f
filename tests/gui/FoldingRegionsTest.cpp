// Folding regions and the finders that place them: explicit region comments and the statements of
// the current server kind's splitter.
#include "FoldingTestKind.h"
#include "cCF_Analyzer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Ranges = std::vector<std::pair<int, int>>;

Ranges RegionsOf(const TFoldingRegionCollection& regions) {
  Ranges result;
  for (int i = 0; i < regions.Count(); ++i)
    result.emplace_back(regions.Items(i)->StartLine(), regions.Items(i)->EndLine());
  return result;
}

Ranges Parse(TCustomParserWrapper& wrapper, const QStringList& lines) {
  wrapper.Source = &lines;
  Ranges result;
  auto list = wrapper.Parse();
  for (TStatementIndex i = 0; i < list->GetCount(); ++i)
    result.emplace_back(list->GetItem(i)->GetStartLine(), list->GetItem(i)->GetEndLine());
  return result;
}

QStringList Lines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("-- line %1").arg(i);
  return lines;
}

// A finder that fails on every block.
class TFailingWrapper : public TCustomParserWrapper {
 protected:
  void DoParse(IStatementSink*) override { throw EParserWrapperError("cannot parse"); }
};

}  // namespace

TEST(FoldingRegions, LengthAndEndLineRefuseOneLineRegions) {
  TFoldingRegionCollection regions;
  TFoldingRegion* region = regions.Add();
  region->SetStartLine(4);
  EXPECT_EQ(region->Length(), 1);
  region->SetEndLine(7);
  EXPECT_EQ(region->Length(), 4);
  try {
    region->SetEndLine(3);
    FAIL() << "an end line above the start was accepted";
  } catch (const E_FR_InvalidEndLine& e) {
    EXPECT_EQ(e.Message(),
              "TFoldingRegion: Unable to set value of property EndLine to 3. It cannot be less than 4 "
              "(StartLine).");
  }
  EXPECT_THROW(region->SetEndLine(4), E_FR_InvalidLength);
  EXPECT_THROW(region->SetLength(1), E_FR_InvalidLength);
  EXPECT_EQ(region->EndLine(), 7);

  try {
    ToLineIndex(-1);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(),
              "Unable to convert integer value -1 to value of type TLineIndex. Valid range 0..4294967295.");
  }
}

TEST(FoldingRegions, CollapsedLinesAndLookups) {
  TFoldingRegionCollection regions;
  TFoldingRegion* collapsed = regions.Add();
  collapsed->SetStartLine(2);
  collapsed->SetEndLine(5);
  TFoldingRegion* expanded = regions.Add();
  expanded->SetStartLine(10);
  expanded->SetEndLine(12);

  EXPECT_THROW(collapsed->DeleteCollapsedLine(0), E_FR_InvalidLineIndex);
  collapsed->AddCollapsedLine("a");
  collapsed->AddCollapsedLine("b");
  EXPECT_TRUE(collapsed->IsCollapsed());
  EXPECT_EQ(collapsed->GetCollapsedText(), "a\r\nb\r\n");
  EXPECT_EQ(collapsed->DisplayName(),
            "Index=0. StartLine=2. EndLine=5. IsCollapsed=True. Text=\"a\r\nb\r\n\".");

  // A collapsed region answers only on its first line, an expanded one on all of its lines.
  EXPECT_EQ(regions.FindByLine(2), collapsed);
  EXPECT_EQ(regions.FindByLine(3), nullptr);
  EXPECT_EQ(regions.FindByLine(11), expanded);
  EXPECT_EQ(regions.IndexOfLine(12), 1);
  // Overlap tests the full extent of collapsed regions too.
  EXPECT_EQ(regions.FindOverlapping(4, 4), collapsed);
  EXPECT_EQ(regions.FindOverlapping(6, 9), nullptr);
  EXPECT_EQ(regions.FindNearest(4), collapsed);  // a collapsed region counts from its first line
  EXPECT_EQ(regions.FindNearest(8), expanded);
  EXPECT_EQ(regions.FindNearest(13), expanded);

  EXPECT_EQ(collapsed->ExtractCollapsedLine(0), "a");
  collapsed->DeleteCollapsedLine(0);
  EXPECT_FALSE(collapsed->IsCollapsed());
  regions.DeleteExpanded();
  EXPECT_EQ(regions.Count(), 0);
}

TEST(FoldingRegions, HardRegionMarkers) {
  THardRegionParserWrapper wrapper;
  QStringList lines = Lines(8);
  lines[2] = "/*REGION*/";
  lines[5] = "   /* endregion */";
  EXPECT_EQ(Parse(wrapper, lines), (Ranges{{2, 5}}));

  // A later start replaces a pending one; a caption may follow the keyword.
  lines[3] = "/* Region \"Load data\" step 1 */";
  EXPECT_EQ(Parse(wrapper, lines), (Ranges{{3, 5}}));

  // An end alone, a line comment and an unclosed start make nothing.
  QStringList other = Lines(6);
  other[1] = "/* ENDREGION */";
  other[2] = "-- REGION";
  other[4] = "/* REGION never closed */";
  EXPECT_EQ(Parse(wrapper, other), Ranges{});

  // Other marker texts.
  wrapper.SetCommentStart("--");
  wrapper.SetCommentEnd("");
  EXPECT_EQ(Parse(wrapper, QStringList{"-- region", "x", "--ENDREGION"}), (Ranges{{0, 2}}));

  TCustomParserWrapper& base = wrapper;
  base.Source = nullptr;
  EXPECT_THROW(base.Parse(), E_PW_SourceIsNil);
}

TEST(FoldingRegions, StatementsOfTheServerKindBecomeRegions) {
  TFoldingTestKind kind;
  TParserWrapperAnalyzer analyzer;
  analyzer.SetOwnsParserWrappers(true);
  analyzer.AddParserWrapper(new THardRegionParserWrapper);
  analyzer.AddParserWrapper(new TDBAScriptParserWrapper);
  TFoldingRegionCollection regions;

  const QStringList script = {"select a,",     "  b from t;", "",    "delete from t;",
                              "insert into t", "values",      "(1,", "2);"};
  analyzer.UpdateFoldingRegions(&script, &regions);
  EXPECT_EQ(RegionsOf(regions), (Ranges{{0, 1}, {4, 7}}));

  // The marker wrapper claims 2..5 first; the statement wrapper parses 0..1 and 6..9 alone, its
  // lines shifted by the block's first line.
  const QStringList mixed = {"select 1",        "from t;",  "/* REGION */", "select 2", "from t;",
                             "/* ENDREGION */", "update t", "set a = 1;",   "select 3", "from u;"};
  analyzer.UpdateFoldingRegions(&mixed, &regions);
  EXPECT_EQ(RegionsOf(regions), (Ranges{{2, 5}, {0, 1}, {6, 7}, {8, 9}}));

  // A collapsed region keeps its place; expanded ones are found again or dropped.
  regions.Items(0)->AddCollapsedLine("hidden");
  const QStringList shorter = {"select 1", "from t;", "/* REGION */", "x;", "y;"};
  analyzer.UpdateFoldingRegions(&shorter, &regions);
  EXPECT_EQ(RegionsOf(regions), (Ranges{{2, 5}, {0, 1}}));

  // An empty text clears every region, collapsed ones included.
  const QStringList empty;
  analyzer.UpdateFoldingRegions(&empty, &regions);
  EXPECT_EQ(regions.Count(), 0);
  EXPECT_THROW(analyzer.UpdateFoldingRegions(&empty, nullptr), E_CFA_InvalidRegions);
  EXPECT_NE(analyzer.FindParserWrapper<IHardRegionMarkers>(), nullptr);
}

TEST(FoldingRegions, AFailingFinderKeepsTheRegionsFoundBeforeIt) {
  TParserWrapperAnalyzer analyzer;
  analyzer.SetOwnsParserWrappers(true);
  analyzer.AddParserWrapper(new THardRegionParserWrapper);
  analyzer.AddParserWrapper(new TFailingWrapper);
  TFoldingRegionCollection regions;
  QStringList lines = Lines(8);
  lines[1] = "/* REGION */";
  lines[3] = "/* ENDREGION */";
  EXPECT_THROW(analyzer.UpdateFoldingRegions(&lines, &regions), EParserWrapperError);
  EXPECT_EQ(RegionsOf(regions), (Ranges{{1, 3}}));
  EXPECT_EQ(regions.UpdateCount(), 0);
}
