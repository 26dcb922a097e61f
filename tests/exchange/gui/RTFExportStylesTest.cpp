// The RTF writer's style frames offscreen: the strip-style files (*.rst) on real files, the font
// editor, the strip-style list over a writer's styles, and the RTF options frame editing its
// private copy (questions and file choices answered by a scripted prompt service). Pictures of
// the frames go to the test output folder.
#include "../../gui/GuiTestSupport.h"
#include "PromptService.h"
#include "StyleFileTestSupport.h"
#include "TaskDialog.h"
#include "fruExportStripStyles.h"
#include "fruFontProperties.h"
#include "fruRTFExportOptions.h"
#include "fruTreeListObject.h"
#include "uException.h"
#include "uExport4StyleFiles.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Covers RTF strip styles from the file up to the options frame. The file tests write and read
// style sections and check defaults and errors; the font editor and strip list tests check values,
// change events and button states. The options frame tests combine these parts: LoadFrom takes a
// copy, the editor changes the copy's current style, and SaveTo hands the result out. This helper
// supplies styles that differ from the defaults, so a lost value shows up.
TRTFStyle Style(const QString& font, int color, int alignment) {
  TRTFStyle s;
  s.FontName = font;
  s.FontSize = 14;
  // Bits 0, 1 and 3, which is 11 in decimal, the number expected in the style file.
  s.FontStyle = 0b1011;
  s.FontColor = color;
  s.BackgroundColor = 0x00FF00;
  s.HighlightColor = 0x0000FF;
  s.AllowHighlight = false;
  s.Alignment = alignment;
  return s;
}

}  // namespace

TEST(RTFStyleFile, RoundTripsByteForByteAndAppendsAfterExistingStyles) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("a.rst")), second = dir.filePath(QStringLiteral("b.rst"));
  const std::vector<TRTFStyle> styles{Style(QStringLiteral("Times New Roman"), 0x123456, 2), TRTFStyle()};
  SaveRTFStyleFile(first, styles);
  // Numbers are written in decimal: 0x123456 is 1193046, 0x00FF00 is 65280 and 0x0000FF is 255.
  // Lines end in CR LF, and a blank line separates the sections.
  EXPECT_TRUE(ReadAll(first).startsWith(
      "[RTF_STRIP_STYLE_0]\r\nFontName=Times New "
      "Roman\r\nFontSize=14\r\nFontStyle=11\r\nFontColor=1193046\r\n"
      "BackgroundColor=65280\r\nHighlightColor=255\r\nAllowHighlight=false\r\nAllowBackground=true\r\n"
      "Alignment=2\r\n\r\n[RTF_STRIP_STYLE_1]\r\n"));
  // The vector starts with one style of its own. Loading must append and not replace, so the two
  // styles of the file land at indices 1 and 2 and the size becomes 3.
  std::vector<TRTFStyle> read{TRTFStyle()};
  EXPECT_TRUE(LoadRTFStyleFile(first, &read).isEmpty());
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1], styles[0]);
  EXPECT_EQ(read[2], styles[1]);
  // Leaves out the style that was there before loading. With it the second file would have three
  // sections and could not equal the first.
  SaveRTFStyleFile(second, {read.begin() + 1, read.end()});
  EXPECT_EQ(ReadAll(second), ReadAll(first));
}

TEST(RTFStyleFile, MissingOrDamagedKeysTakeDefaultsAndOtherSectionsAreSkipped) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("damaged.rst"));
  // The section name is accepted in lower case and with number 7, although no sections 0 to 6
  // exist. Three values are unusable: "big" is no number, "yes" is not taken as a boolean, and 9
  // is no valid alignment. They become 10, true and 0, and the returned list names them as
  // section/key. The size 99 under [Other] must not leak in.
  WriteAll(fileName,
           "[Other]\nFontSize=99\n[rtf_strip_style_7]\nFontName=Courier\nFontSize=big\n"
           "FontColor=255\nAllowHighlight=yes\nAlignment=9\nFontStyle=3\nBackgroundColor=0\n"
           "HighlightColor=0\nAllowBackground=false\n");
  std::vector<TRTFStyle> read;
  const QStringList defaulted = LoadRTFStyleFile(fileName, &read);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].FontName, QStringLiteral("Courier"));
  EXPECT_EQ(read[0].FontColor, 255);
  EXPECT_EQ(read[0].FontSize, 10);
  EXPECT_TRUE(read[0].AllowHighlight);
  EXPECT_EQ(read[0].Alignment, 0);
  EXPECT_FALSE(read[0].AllowBackground);
  EXPECT_EQ(defaulted, QStringList({"rtf_strip_style_7/FontSize", "rtf_strip_style_7/AllowHighlight",
                                    "rtf_strip_style_7/Alignment"}));

  // A line that is neither a section nor a key with a value makes the whole load fail. The vector
  // keeps its one style, so the Arial section read before the bad line is not appended.
  WriteAll(fileName, "[RTF_STRIP_STYLE_0]\nFontName=Arial\ngarbage\n");
  EXPECT_THROW(LoadRTFStyleFile(fileName, &read), Exception);
  EXPECT_EQ(read.size(), 1u);
}

TEST(FontProperties, SizeStyleBitsAndChangeEvents) {
  TfrmRTFFontProperties font;
  int changes = 0;
  font.SetOnChange([&] { ++changes; });
  auto* size = font.findChild<QComboBox*>(QStringLiteral("cbFontSize"));
  // Text that is no number counts as size 10. It is still reported as a change, which together
  // with the 36 makes two.
  size->setCurrentText(QStringLiteral("abc"));
  EXPECT_EQ(font.GetFontSize(), 10);
  size->setCurrentText(QStringLiteral("36"));
  EXPECT_EQ(font.GetFontSize(), 36);
  EXPECT_EQ(changes, 2);
  // No bit, each bit alone, all four, and the middle two, so a button wired to the wrong bit would
  // show.
  for (int bits : {0, 1, 2, 4, 8, 0b1111, 0b0110}) {
    font.SetFontStyle(bits);
    EXPECT_EQ(font.GetFontStyle(), bits);
  }
  // Zero comes last, so it has to be set again after another value and cannot pass just by being
  // the initial state.
  for (int alignment : {1, 2, 3, 0}) {
    font.SetAlignment(alignment);
    EXPECT_EQ(font.GetAlignment(), alignment);
  }
  changes = 0;
  // Changes made between BeginUpdate and EndUpdate raise no event, and EndUpdate does not deliver
  // one afterwards either, so the counter stays 0.
  font.BeginUpdate();
  font.SetFontName(QStringLiteral("No Such Font Here"));
  font.SetFontStyle(5);
  font.SetAllowBackground(!font.GetAllowBackground());
  font.EndUpdate();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(font.GetFontName(), QStringLiteral("No Such Font Here"));  // kept though not installed

  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // A cancelled colour choice must not count as a change.
  prompts.Push(TPromptReply::Escape());
  font.findChild<QToolButton*>(QStringLiteral("buColor"))->click();
  EXPECT_EQ(changes, 0);
  prompts.Push(TPromptReply::ChooseColour(QColor(0x10, 0x20, 0x30)));
  font.findChild<QToolButton*>(QStringLiteral("buColor"))->click();
  // Red ends up in the low byte: (0x10, 0x20, 0x30) is stored as 0x302010, and pure red below as
  // 0x0000FF.
  EXPECT_EQ(font.GetFontColor(), 0x302010);
  prompts.Push(TPromptReply::ChooseColour(QColor(0xFF, 0, 0)));
  font.findChild<QToolButton*>(QStringLiteral("buHighlightColor"))->click();
  EXPECT_EQ(font.GetHighlightColor(), 0x0000FF);
  // One event for each of the two accepted colours and none for the cancelled choice.
  EXPECT_EQ(changes, 2);
}

TEST(ExportStripStyles, ListNamesButtonStatesAndMoves) {
  std::vector<TRTFStyle> styles{Style(QStringLiteral("A"), 1, 0), Style(QStringLiteral("B"), 2, 0)};
  // The list works directly on the vector it is given by pointer, so moves, additions and
  // deletions can be checked in styles itself. The vector has to outlive the frame.
  TfrmExportStripStyles frame(nullptr, 0, nullptr,
                              std::make_unique<TVectorStripStyleList<TRTFStyle>>(&styles));
  int selections = 0;
  frame.SetOnSelectionChange([&] { ++selections; });
  TfrmTreeListObject* list = frame.GetList();
  ASSERT_EQ(list->ItemCount(), 2);
  // Captions come from the position counted from 1, not from the style's contents.
  EXPECT_EQ(list->ItemText(1), QStringLiteral("STYLE_2"));
  EXPECT_EQ(frame.SelectedIndex(), 0);
  EXPECT_FALSE(frame.GetAction(QStringLiteral("Move style up"))->isEnabled());
  EXPECT_TRUE(frame.GetAction(QStringLiteral("Move style down"))->isEnabled());
  frame.MoveStyle(-1);  // the first cannot go up
  EXPECT_EQ(styles[0].FontName, QStringLiteral("A"));

  // The selection travels with the moved style: A goes from index 0 to 1 and stays selected, which
  // now disables moving down.
  frame.GetAction(QStringLiteral("Move style down"))->trigger();
  EXPECT_EQ(styles[1].FontName, QStringLiteral("A"));
  EXPECT_EQ(frame.SelectedIndex(), 1);
  EXPECT_EQ(frame.SelectedStyle(), &styles[1]);
  EXPECT_FALSE(frame.GetAction(QStringLiteral("Move style down"))->isEnabled());
  EXPECT_GT(selections, 0);

  frame.GetAction(QStringLiteral("Add style"))->trigger();
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(frame.SelectedIndex(), 2);
  // Compared with a freshly taken address, because adding to a vector may move its elements. A
  // style pointer obtained before an addition must not be used after it.
  EXPECT_EQ(frame.SelectedStyle(), &styles[2]);
  // Three deletions in a row work only if each one leaves a remaining style selected for the next.
  // After the last there is no selection, and the buttons that need one are disabled.
  frame.GetAction(QStringLiteral("Delete style"))->trigger();
  frame.GetAction(QStringLiteral("Delete style"))->trigger();
  frame.GetAction(QStringLiteral("Delete style"))->trigger();
  EXPECT_TRUE(styles.empty());
  EXPECT_EQ(frame.SelectedStyle(), nullptr);
  EXPECT_FALSE(frame.GetAction(QStringLiteral("Delete style"))->isEnabled());
  EXPECT_FALSE(frame.GetAction(QStringLiteral("Save style"))->isEnabled());

  frame.SetStripType(2);
  EXPECT_EQ(frame.GetStripType(), 2);
  frame.SetFileButtonsVisible(false);
  EXPECT_FALSE(frame.GetAction(QStringLiteral("Load style"))->isVisible());
}

TEST(RTFExportOptions, EditsAPrivateCopyUntilSaved) {
  TRTFWriterOptions options;
  options.PageOrientation = 1;
  options.StripType = 2;
  options.StripStyles = {Style(QStringLiteral("Courier New"), 0x0000FF, 1)};
  TfrmRTFExportOptions frame(nullptr, 0, nullptr);
  frame.resize(640, 360);
  frame.LoadFrom(options);
  // The caption style is edited first.
  EXPECT_EQ(frame.CurrentStyle(), &frame.GetOptions().Caption);
  // Entry 0 is the header style, entry 1 the caption.
  frame.GetBaseList()->SelectIndex(0);
  EXPECT_EQ(frame.CurrentStyle(), &frame.GetOptions().Header);
  frame.GetEditor()->GetFontFrame()->SetFontSize(18);
  frame.GetEditor()->GetFontFrame()->SetAlignment(2);
  EXPECT_EQ(frame.GetOptions().Header.FontSize, 18);
  EXPECT_EQ(frame.GetOptions().Header.Alignment, 2);
  EXPECT_EQ(options.Header.FontSize, 10);  // not before SaveTo

  frame.GetPages()->setCurrentIndex(1);
  ASSERT_NE(frame.CurrentStyle(), nullptr);
  EXPECT_EQ(frame.CurrentStyle()->FontName, QStringLiteral("Courier New"));
  SaveGrab(&frame, QStringLiteral("rtf-export-options"));
  frame.GetStripFrame()->SetStripType(1);

  // Starts out with defaults, so the values checked below can only have come from the frame.
  TRTFWriterOptions saved;
  frame.SaveTo(&saved);
  EXPECT_EQ(saved.Header.FontSize, 18);
  // The frame was never asked to change the orientation; it has to survive the way through
  // LoadFrom and SaveTo unchanged.
  EXPECT_EQ(saved.PageOrientation, 1);
  EXPECT_EQ(saved.StripType, 1);
  EXPECT_EQ(saved.StripStyles, options.StripStyles);
}

TEST(RTFExportOptions, ResetsAskAndLoadedStylesAreAppended) {
  QTemporaryDir dir;
  TRTFWriterOptions options;
  options.Header = Style(QStringLiteral("Courier New"), 0xFF, 3);
  TfrmRTFExportOptions frame(nullptr, 0, nullptr);
  frame.LoadFrom(options);
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);

  // No strip styles on "Strip styles": nothing to edit, "Reset Item" does nothing.
  frame.GetPages()->setCurrentIndex(1);
  EXPECT_EQ(frame.CurrentStyle(), nullptr);
  EXPECT_FALSE(frame.GetEditor()->GetFontFrame()->isEnabled());
  // No reply is queued for this call. The count of one question after ResetAll below also proves
  // that nothing was asked here.
  frame.ResetItem();

  frame.GetPages()->setCurrentIndex(0);
  prompts.Push(TPromptReply::Press(tdrNo));
  frame.ResetAll();
  ASSERT_EQ(prompts.Asked().size(), 1);
  // The wording may appear as the dialog's content or as its instruction; either is accepted.
  EXPECT_TRUE(
      prompts.Asked().at(0).Dialog.GetContent().contains(QStringLiteral("This will reset all formats")) ||
      prompts.Asked().at(0).Dialog.GetInstruction().contains(QStringLiteral("This will reset all formats")));
  EXPECT_EQ(frame.GetOptions().Header, options.Header);
  prompts.Push(TPromptReply::Press(tdrYes));
  frame.ResetAll();
  EXPECT_EQ(frame.GetOptions().Header, TRTFStyle());

  // Three styles in the file after three in the list give six.
  const QString fileName = dir.filePath(QStringLiteral("three.rst"));
  SaveRTFStyleFile(fileName,
                   {Style(QStringLiteral("X"), 1, 0), Style(QStringLiteral("Y"), 2, 0), TRTFStyle()});
  frame.GetPages()->setCurrentIndex(1);
  // These three defaults take indices 0 to 2, so the first loaded style, X, is expected at index 3
  // and the last one is captioned STYLE_6.
  for (int i = 0; i < 3; ++i) frame.GetStripFrame()->AddStyle();
  prompts.Push(TPromptReply::ChooseFile(fileName));
  frame.GetStripFrame()->GetAction(QStringLiteral("Load style"))->trigger();
  ASSERT_EQ(frame.GetOptions().StripStyles.size(), 6u);
  EXPECT_EQ(frame.GetOptions().StripStyles[3].FontName, QStringLiteral("X"));
  EXPECT_EQ(frame.GetStripFrame()->GetList()->ItemText(5), QStringLiteral("STYLE_6"));

  // The strip tab's "Reset All" resets the strip styles only.
  frame.GetEditor()->GetFontFrame()->SetFontSize(30);
  prompts.Push(TPromptReply::Press(tdrYes));
  frame.ResetAll();
  for (const TRTFStyle& style : frame.GetOptions().StripStyles) EXPECT_EQ(style, TRTFStyle());
}
