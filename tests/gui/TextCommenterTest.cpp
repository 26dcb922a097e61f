// Commenting and uncommenting the selected part of a text in block and line mode, with the markers
// taken from a database's dialect.
#include "cTextCommenter.h"

#include "MetaDatabase.h"
#include "uException.h"

#include <gtest/gtest.h>

namespace {

// A dialect without block comments, as DB2 servers before version 9.
class TLineCommentsOnlyDatabase : public TMetaDatabase {
 public:
  using TMetaDatabase::TMetaDatabase;
  // Empty block markers are what switches the commenter to line mode: SetMarkers() then leaves
  // UseBlocks false. The line marker stays the one inherited from TMetaDatabase.
  void GetBlockCommentStart(QString& text) override { text.clear(); }
  void GetBlockCommentEnd(QString& text) override { text.clear(); }
};

// Reads the three markers through the virtual getters, so the database class passed in decides
// whether the commenter works with blocks or with lines.
void SetupFromDialect(TTextCommenter& commenter, TMetaDatabase* database) {
  QString blockStart, blockEnd, lineStart;
  database->GetBlockCommentStart(blockStart);
  database->GetBlockCommentEnd(blockEnd);
  database->GetLineCommentStart(lineStart);
  commenter.SetMarkers(blockStart, blockEnd, lineStart);
}

// One call and its result. Lines count from 0 and columns from 1, and the end column belongs to
// the selection: 1, 6, 8, 1 on "line one" covers "one". An end column below the start column on
// the same line means a caret without a selection. The end column comes before the end line, in
// the order Comment() and Uncomment() take them.
struct TCase {
  const char* Name;
  bool Blocks;
  bool Uncomment;
  QStringList Lines;
  int StartLine, StartColumn, EndColumn, EndLine;
  QStringList Expected;
};

// Runs one case on a fresh commenter, so no markers or lines carry over from the case before.
void RunCase(const TCase& c) {
  TTextCommenter commenter;
  if (c.Blocks) {
    TOwned<TMetaDatabase> database(new TMetaDatabase(nullptr));
    SetupFromDialect(commenter, database.get());
  } else {
    TOwned<TMetaDatabase> database(new TLineCommentsOnlyDatabase(nullptr));
    SetupFromDialect(commenter, database.get());
  }
  // Checked before the text is touched, so that a wrong mode shows up as such and not just as a
  // wrong result.
  EXPECT_EQ(commenter.UseBlocks, c.Blocks) << c.Name;
  QStringList lines = c.Lines;
  // The commenter edits the list in place through this pointer, hence the local copy of the
  // constant case.
  commenter.Lines = &lines;
  if (c.Uncomment)
    commenter.Uncomment(c.StartLine, c.StartColumn, c.EndColumn, c.EndLine);
  else
    commenter.Comment(c.StartLine, c.StartColumn, c.EndColumn, c.EndLine);
  EXPECT_EQ(lines, c.Expected) << c.Name;
}

}  // namespace

TEST(TextCommenter, Comment) {
  const QStringList five = {"l0", "line one", "select a,", "  b", "from t"};
  const TCase cases[] = {
      // No selection (end column below the start column): the caret line, in both modes.
      {"caret, block mode",
       true,
       false,
       five,
       2,
       3,
       2,
       2,
       {"l0", "line one", "--select a,", "  b", "from t"}},
      {"caret, line mode",
       false,
       false,
       five,
       2,
       3,
       2,
       2,
       {"l0", "line one", "--select a,", "  b", "from t"}},
      {"caret in an empty line", true, false, {"a", "", "b"}, 1, 1, 0, 1, {"a", "", "b"}},
      {"caret in a blank line", false, false, {"a", " \t", "b"}, 1, 1, 0, 1, {"a", " \t", "b"}},
      {"caret after two spaces",
       true,
       false,
       five,
       3,
       1,
       0,
       3,
       {"l0", "line one", "select a,", "  --b", "from t"}},
      {"already commented", true, false, {"  -- x"}, 0, 1, 0, 0, {"  -- x"}},
      {"caret below the last line", true, false, {"a", "b"}, 5, 1, 0, 5, {"a", "--b"}},
      // A selection on one line.
      {"one line, block mode",
       true,
       false,
       five,
       1,
       6,
       8,
       1,
       {"l0", "line /*one*/", "select a,", "  b", "from t"}},
      {"one line, line mode",
       false,
       false,
       five,
       1,
       6,
       8,
       1,
       {"l0", "--line one", "select a,", "  b", "from t"}},
      // Several lines: the markers at the selection's ends, or every line.
      {"lines 2 to 4, block mode",
       true,
       false,
       five,
       2,
       1,
       4,
       4,
       {"l0", "line one", "/*select a,", "  b", "from*/ t"}},
      {"lines 2 to 4, line mode",
       false,
       false,
       five,
       2,
       1,
       4,
       4,
       {"l0", "line one", "--select a,", "  --b", "--from t"}},
      {"ends after the last line", true, false, {"a", "b"}, 0, 1, 0, 2, {"/*a", "b", "*/"}},
  };
  for (const TCase& c : cases) RunCase(c);
}

// Just the marker goes, not the space after it, so "  -- b" becomes "   b" with three spaces. In
// block mode a start marker and a later end marker are both needed, otherwise the text stays. In
// line mode a caret on a commented line takes the whole commented run around it, up to the first
// plain line or the edge of the text, while a selection touches just its own lines.
TEST(TextCommenter, Uncomment) {
  const TCase cases[] = {
      {"caret in a line comment", true, true, {"a", "  -- b"}, 1, 3, 2, 1, {"a", "   b"}},
      {"caret inside a block", true, true, {"x /* a", "b */ y"}, 1, 1, 0, 1, {"x  a", "b  y"}},
      {"block on the caret line", true, true, {"x/*ab*/y"}, 0, 5, 4, 0, {"xaby"}},
      {"caret outside any block", true, true, {"/*a*/ b"}, 0, 7, 6, 0, {"/*a*/ b"}},
      {"selection over a block",
       true,
       true,
       {"/*select a,", "  b", "from*/ t"},
       0,
       1,
       6,
       2,
       {"select a,", "  b", "from t"}},
      {"only an end marker selected", true, true, {"a */", "b"}, 0, 1, 1, 1, {"a */", "b"}},
      {"end marker before the start marker", true, true, {"a */ /* b"}, 0, 1, 9, 0, {"a */ /* b"}},
      {"selected lines, line mode",
       false,
       true,
       {"--a", "b", "  --c", "--d"},
       0,
       1,
       2,
       2,
       {"a", "b", "  c", "--d"}},
      {"commented run around the caret, line mode",
       false,
       true,
       {"x", "--a", "--b", "--c", "y"},
       2,
       1,
       0,
       2,
       {"x", "a", "b", "c", "y"}},
      {"commented run up to the edges", false, true, {"--a", "--b"}, 1, 1, 0, 1, {"a", "b"}},
      {"caret on a plain line, line mode", false, true, {"--a", "b"}, 1, 1, 0, 1, {"--a", "b"}},
  };
  for (const TCase& c : cases) RunCase(c);
}

TEST(TextCommenter, HelpersAndMissingLines) {
  TTextCommenter commenter;
  commenter.SetMarkers("/*", "*/", "--");
  EXPECT_TRUE(commenter.IsLineCommented("   --x"));
  EXPECT_FALSE(commenter.IsLineCommented("x --y"));
  EXPECT_EQ(commenter.RemoveLineComment("  --a --b"), "  a --b");
  // Columns 2 to 3 include both ends, so "bc" is wrapped. An end column of 1 with a start of 3 is
  // refused by an assertion.
  EXPECT_EQ(commenter.WrapInBlock("abcdef", 2, 3), "a/*bc*/def");
  EXPECT_THROW(commenter.WrapInBlock("abc", 3, 1), EAssertionFailed);
  // Lines was not set on this commenter, and Comment() asserts that it is.
  EXPECT_THROW(commenter.Comment(0, 1, 0, 0), EAssertionFailed);
  commenter.SetMarkers("", "", "rem ");
  EXPECT_FALSE(commenter.UseBlocks);
  // The line marker is found after leading spaces and regardless of case.
  EXPECT_TRUE(commenter.IsLineCommented("  REM x"));
}
