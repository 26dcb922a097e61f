// The editor options: the colour sets copied into and out of highlighter descriptors, the
// general and display groups over the editors' own property objects, and a changed colour shown
// by a freshly opened SQL editor.
#include "AdminTestSettings.h"
#include "ClassManagerScope.h"
#include "DBAEditorOptions.h"
#include "GUIStandards.h"
#include "FreshEditorColour.h"
#include "SettingsTestSupport.h"
#include "fruCustomTextEdit.h"
#include "fruSynEditImp.h"
#include "uLocalizer.h"
#include "uSearchInfo.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every test starts from the colours of SetDefaults() on its own object, so changes made in one
// test do not reach the next. The caller owns the result.
std::unique_ptr<TEditorProperties> DefaultEditorOptions() {
  auto options = std::make_unique<TEditorProperties>();
  options->SetDefaults();
  return options;
}

}  // namespace

TEST(EditorOptions, SQLDefaultsReachAHighlighter) {
  auto options = DefaultEditorOptions();
  auto sql = NewHighlighter<TSQLHighlighter>();
  // Copies from the option set into the descriptor; AssignFromHighlighter goes the other way.
  options->GetSQLSyn()->AssignToHighlighter(sql.get());
  EXPECT_EQ(sql->GetComment()->GetForeground(), clNavy);
  EXPECT_EQ(sql->GetComment()->GetBackground(), clWindow);
  EXPECT_EQ(sql->GetComment()->GetStyle(), TFontStyles(fsItalic));
  EXPECT_EQ(sql->GetKeyword()->GetForeground(), clWindowText);
  EXPECT_EQ(sql->GetKeyword()->GetStyle(), TFontStyles(fsBold));
  EXPECT_EQ(sql->GetLink()->GetForeground(), GetLinkColor());
  EXPECT_EQ(sql->GetLink()->GetStyle(), TFontStyles(fsUnderline));
}

TEST(EditorOptions, UseDefaultFlagsTakeTheDefaultAttributesColours) {
  auto options = DefaultEditorOptions();
  TEditorSQLSyn* syn = options->GetSQLSyn();
  syn->GetDefaultAttr()->Set(clMaroon, clYellow, {}, false, false);
  // The last two arguments are the use-default flags for foreground and background. Only the first
  // is set, so the symbol takes maroon from the default attribute instead of its own blue, but
  // keeps its own aqua background. The flag itself is copied too.
  syn->GetSymbolAttr()->Set(clBlue, clAqua, fsBold, true, false);
  auto sql = NewHighlighter<TSQLHighlighter>();
  syn->AssignToHighlighter(sql.get());
  EXPECT_EQ(sql->GetSymbol()->GetForeground(), clMaroon);
  EXPECT_EQ(sql->GetSymbol()->GetBackground(), clAqua);
  EXPECT_TRUE(sql->GetSymbol()->GetUseDefaultForeground());
}

TEST(EditorOptions, ASetOfAnotherLanguageCopiesTheCommonAttributesOnly) {
  auto options = DefaultEditorOptions();
  auto sql = NewHighlighter<TSQLHighlighter>();
  // Green is set beforehand as a marker: if the XML set wrote to the keyword attribute, which it
  // does not share with SQL, the green would be gone.
  sql->GetKeyword()->SetForeground(clGreen);
  options->GetXMLSyn()->AssignToHighlighter(sql.get());
  EXPECT_EQ(sql->GetSymbol()->GetForeground(), clBlue);  // the XML set's symbol colour
  EXPECT_EQ(sql->GetKeyword()->GetForeground(), clGreen);

  // And back: a set reads its own attributes only from a descriptor of its language.
  sql->GetKeyword()->SetForeground(clTeal);
  // The flag is cleared so that the keyword's own teal counts and not the default attribute's
  // colour.
  sql->GetKeyword()->SetUseDefaultForeground(false);
  options->GetSQLSyn()->AssignFromHighlighter(sql.get());
  EXPECT_EQ(options->GetSQLSyn()->GetKeyAttr()->GetForeground(), clTeal);
  // The descriptor is for SQL, so the PHP set leaves its keyword colour at the default although
  // both languages have keywords.
  options->GetPHPSyn()->AssignFromHighlighter(sql.get());
  EXPECT_EQ(options->GetPHPSyn()->GetKeyWordAttr()->GetForeground(), clWindowText);
}

TEST(EditorOptions, GeneralAndDisplayLiveInTheEditorsPropertyObjects) {
  auto options = DefaultEditorOptions();
  options->GetGeneral()->SetTabStops(3);
  options->GetGeneral()->SetShowLineNums(true);
  // Read from the property object and not through the group's getter, to prove that the setter
  // wrote through to it.
  EXPECT_EQ(options->GetGeneral()->GetPropertyObject()->TabWidth, 3);
  EXPECT_TRUE(options->GetGeneral()->GetPropertyObject()->ShowLineNumbers);
  options->GetDisplay()->SetRightMargin(120);
  EXPECT_EQ(options->GetDisplay()->GetPropertyObject()->RightEdge, 120);

  // A null font is allowed and selects the Courier New family.
  options->GetDisplay()->SetEditorFont(nullptr);
  EXPECT_EQ(options->GetDisplay()->GetPropertyObject()->GetFont()->family(), "Courier New");
}

TEST(EditorOptions, AChangedKeywordColourShowsInAFreshEditor) {
  auto options = DefaultEditorOptions();
  options->GetSQLSyn()->GetKeyAttr()->Set(clRed, clWindow, fsBold, false, true);
  // Makes sure that red is not what a fresh editor shows anyway; otherwise the check after
  // attaching would prove nothing.
  ASSERT_NE(FreshEditorKeywordColour(), QColor(Qt::red));

  // The test keeps ownership of the options. They are attached once, and the later change to blue
  // reaches the next fresh editor without attaching again.
  AttachEditorOptions(options.get());
  EXPECT_EQ(FreshEditorKeywordColour(), QColor(Qt::red));
  options->GetSQLSyn()->GetKeyAttr()->SetForeground(clBlue);
  EXPECT_EQ(FreshEditorKeywordColour(), QColor(Qt::blue));

  // Options that go take their attachment with them.
  options.reset();
  EXPECT_NE(FreshEditorKeywordColour(), QColor(Qt::blue));
}

using EditorOptionsStore = ConfigFolderTest;

TEST_F(EditorOptionsStore, StoredColoursReachTheEditorsOfTheNextStart) {
  ScopedClassManager manager("db2");
  {
    // The first settings object is destroyed at the end of this block, so the colour can reach the
    // second one only through what Save() stored.
    auto settings = NewAdminSettings();
    GetSQLSyn(settings.get())->GetKeyAttr()->Set(clGreen, clWindow, fsBold, false, true);
    ASSERT_TRUE(settings->Save());
  }
  auto settings = NewAdminSettings();
  ASSERT_TRUE(settings->Load());
  // clGreen is the half-bright green (0, 128, 0), not Qt::green. The test never attaches options
  // itself, so loading the settings must be enough for a fresh editor to use them.
  EXPECT_EQ(FreshEditorKeywordColour(), QColor(0, 0x80, 0));
}
