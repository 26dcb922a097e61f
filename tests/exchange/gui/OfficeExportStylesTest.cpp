// The office formats' style frames offscreen over a real export engine's options: the border list
// of each format, edits that take effect at once (a cancelled dialog keeps them) while the strip
// type waits for SaveTo, the enabling rules and the resets (questions answered by a scripted
// prompt service). Pictures go to the test output folder.
#include "../../gui/GuiTestSupport.h"
#include "PromptService.h"
#include "TaskDialog.h"
#include "fruExportStripStyles.h"
#include "fruOfficeExportOptions.h"
#include "fruTreeListObject.h"
#include "uExport4Engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

// Checks the office export options frame against the options of a real TExportEngine. The frame
// works on the engine's own option objects, so most edits are verified by reading those objects
// right after a control changes. The strip type is the exception and is copied only by SaveTo.
// Resets are checked in the options and again in the controls.
TEST(OfficeExportOptions, BorderStylesDependOnTheFormat) {
  TExportEngine engine;
  struct TCase {
    TOfficeExportOptions* Options;
    int Styles;
  };
  // A count of 0 stands for a format without a border style choice, where the style box is
  // expected to be hidden and not just empty.
  const TCase cases[] = {{engine.DocxOptions(), 24},
                         {engine.XlsxOptions(), 13},
                         {engine.ODSOptions(), 0},
                         {engine.ODTOptions(), 0}};
  for (const TCase& c : cases) {
    TfrmOfficeExportOptions frame(nullptr, 0, nullptr, c.Options);
    TfrmExportBorderProperties* border = frame.GetBorderFrame();
    EXPECT_EQ(border->GetStyleBox()->count(), c.Styles);
    EXPECT_EQ(border->IsStyleHidden(), c.Styles == 0);
    EXPECT_FALSE(frame.GetStripFrame()->GetAction(QStringLiteral("Load style"))->isVisible());
  }
}

TEST(OfficeExportOptions, EditsTakeEffectAtOnceAndTheStripTypeWaitsForSave) {
  TExportEngine engine;
  TOfficeExportOptions* options = engine.XlsxOptions();
  // Added before the frame is built, so that the strip page has a style to select when the test
  // switches to it.
  options->GetStripStyles()->Add()->FontName = QStringLiteral("Strip Font");
  TfrmOfficeExportOptions frame(nullptr, 0, nullptr, options);
  frame.resize(620, 380);
  EXPECT_EQ(frame.CurrentStyle(), options->GetHeaderStyle());

  TfrmOfficeFontProperties* font = frame.GetEditor()->GetFontFrame();
  font->SetFontSize(16);
  font->SetAlignment(2);
  EXPECT_EQ(options->GetHeaderStyle()->FontSize, 16);
  EXPECT_EQ(options->GetHeaderStyle()->Alignment, 2);
  font->SetFontStyle(TfrmFontProperties::fsBold | TfrmFontProperties::fsStrikeOut);
  // The frame takes its own flag constants while the options hold TFontStyles, so this also checks
  // that bold and strikeout mean the same on both sides.
  EXPECT_EQ(options->GetHeaderStyle()->FontStyle, TFontStyles(fsBold | fsStrikeOut));

  // "Background color" only with "Allow background".
  EXPECT_FALSE(font->GetBackgroundButton()->isEnabled());
  font->SetAllowBackground(true);
  EXPECT_TRUE(font->GetBackgroundButton()->isEnabled());
  EXPECT_TRUE(options->GetHeaderStyle()->AllowBackground);
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // The reply has to be queued before the click, since the click itself asks for the colour.
  prompts.Push(TPromptReply::ChooseColour(QColor(0x11, 0x22, 0x33)));
  font->GetBackgroundButton()->click();
  // Colours are stored with blue in the high byte: red 0x11, green 0x22 and blue 0x33 become
  // 0x332211.
  EXPECT_EQ(options->GetHeaderStyle()->BackgroundColor, 0x332211);

  // Border: enabled only with "Use border"; every change goes straight into the options.
  TfrmExportBorderProperties* border = frame.GetBorderFrame();
  EXPECT_FALSE(border->GetStyleBox()->isEnabled());
  border->findChild<QCheckBox*>(QStringLiteral("chUseBorder"))->setChecked(true);
  EXPECT_TRUE(border->GetStyleBox()->isEnabled());
  EXPECT_TRUE(options->UseBorder);
  border->GetStyleBox()->setCurrentIndex(5);
  EXPECT_EQ(options->GetBorder()->Style, 5);

  // CurrentStyle follows the page: on page 1 it is the selected strip style and no longer the
  // header style.
  frame.GetPages()->setCurrentIndex(1);
  ASSERT_NE(frame.CurrentStyle(), nullptr);
  EXPECT_EQ(frame.CurrentStyle()->FontName, QStringLiteral("Strip Font"));
  frame.GetStripFrame()->SetStripType(2);
  SaveGrab(&frame, QStringLiteral("office-export-options"));
  EXPECT_EQ(options->GetStripStyles()->StripType, 0);
  frame.SaveTo();
  EXPECT_EQ(options->GetStripStyles()->StripType, 2);
}

TEST(OfficeExportOptions, ResetItemAndResetAll) {
  TExportEngine engine;
  TOfficeExportOptions* options = engine.DocxOptions();
  options->GetCaptionStyle()->FontName = QStringLiteral("Caption Font");
  options->GetDataStyle()->FontSize = 30;
  options->UseBorder = true;
  options->GetBorder()->Style = 3;
  options->GetStripStyles()->Add()->FontSize = 20;
  options->GetStripStyles()->StripType = 1;
  TfrmOfficeExportOptions frame(nullptr, 0, nullptr, options);
  // Entry 1 of the base list is the caption style. Resetting it must leave the data style's size
  // of 30 alone.
  frame.GetBaseList()->SelectIndex(1);
  frame.ResetItem();
  EXPECT_EQ(options->GetCaptionStyle()->FontName, QStringLiteral("Calibri"));
  EXPECT_EQ(options->GetDataStyle()->FontSize, 30);

  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // Answering No must change nothing, so the data size is still 30; the same call answered Yes
  // brings it to 11.
  prompts.Push(TPromptReply::Press(tdrNo));
  frame.ResetAll();
  EXPECT_EQ(options->GetDataStyle()->FontSize, 30);
  prompts.Push(TPromptReply::Press(tdrYes));
  frame.ResetAll();
  ASSERT_EQ(prompts.Asked().size(), 2);
  EXPECT_EQ(options->GetDataStyle()->FontSize, 11);
  EXPECT_FALSE(options->UseBorder);
  EXPECT_EQ(options->GetBorder()->Style, 0);
  // The added strip style stays in the list and only its values return to the defaults, here from
  // size 20 to 11.
  EXPECT_EQ(options->GetStripStyles()->GetStyle(0)->FontSize, 11);
  EXPECT_EQ(options->GetStripStyles()->StripType, 0);
  // The controls must follow the reset too, or a later SaveTo could write the old strip type back.
  EXPECT_FALSE(frame.GetBorderFrame()->GetUseBorder());
  EXPECT_EQ(frame.GetStripFrame()->GetStripType(), 0);
}
