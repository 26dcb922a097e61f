// HTML export style options offscreen: the style template files (*.htf) on real files, the live
// sample page (its HTML, clicks on its parts with the colour answered by a scripted prompt
// service), templates against loaded colours, and the options frame's loading, saving and
// enabling rules. Pictures of the frames go to the test output folder.
#include "../../gui/GuiTestSupport.h"
#include "PromptService.h"
#include "StyleFileTestSupport.h"
#include "fruHTMLExportOptions.h"
#include "fruHTMLExportStylePreview.h"
#include "fruHTMLViewer.h"
#include "uException.h"
#include "uExport4HtmlTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The colours all differ from one another, so two fields exchanged in saving or loading cannot go
// unnoticed. They are 0x00BBGGRR values: 0x102030 has red 0x30, green 0x20 and blue 0x10 and
// appears in a page as #302010. Fields not set here keep their defaults.
THTMLWriterOptions CustomLayout() {
  THTMLWriterOptions o;
  o.BackgroundColor = 0x102030;
  o.TextColor = 0x405060;
  o.TextFont = QStringLiteral("Courier New");
  o.TextFontSize = 12;
  o.LinkColor = 0x0000FE;
  o.VLinkColor = 0x0A0B0C;
  o.ALinkColor = 0xFFFFFF;
  o.HeaderRowBgColor = 0x123456;
  o.HeaderRowFontColor = 0x654321;
  o.TableFontColor = 0x111111;
  o.TableBgColor = 0x222222;
  o.OddRowBgColor = 0x333333;
  o.BorderColor = 0x444444;
  return o;
}

// The centre of the first occurrence of the text in the sample, in viewport coordinates; with
// "after" a point right of it in the same line.
QPoint PointOf(TfrmHTMLExportStylePreview* preview, const QString& text, int after = 0) {
  THtmlBrowser* browser = preview->GetViewer()->GetBrowser();
  // The search starts at the top of the document and respects case, so a word that differs only in
  // its capitals is passed over.
  const QTextCursor found = browser->document()->find(text, 0, QTextDocument::FindCaseSensitively);
  EXPECT_FALSE(found.isNull()) << text.toStdString();
  QTextCursor start(found);
  // cursorRect describes the caret at one position and not the selected area, so the start and the
  // end of the found text each need a cursor of their own.
  start.setPosition(found.selectionStart());
  QTextCursor end(found);
  end.setPosition(found.selectionEnd());
  const QRect a = browser->cursorRect(start), b = browser->cursorRect(end);
  // A point beyond the last letter misses the text but is still in its line. In a table cell it
  // therefore meets the background, where the centre of the text would meet the font.
  if (after > 0) return QPoint(b.right() + after, b.center().y());
  return QPoint((a.left() + b.right()) / 2, a.center().y());
}

std::unique_ptr<TfrmHTMLExportStylePreview> ShownPreview() {
  auto preview = std::make_unique<TfrmHTMLExportStylePreview>();
  preview->resize(520, 360);
  // The widget must be shown and its pending events handled before positions are asked for;
  // otherwise the page might not yet be laid out for the final size, and the points from PointOf
  // would be off.
  preview->show();
  QCoreApplication::processEvents();
  return preview;
}

}  // namespace

// The written file is compared with a literal text, then read back and written a second time. The
// first comparison fixes the format itself, the later ones show that reading loses nothing.
TEST(HTMLStyleTemplateFile, RoundTripsByteForByte) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("style.htf")),
                second = dir.filePath(QStringLiteral("again.htf"));
  const THTMLWriterOptions written = CustomLayout();
  SaveHTMLStyleTemplate(first, written);
  // Keys stand in a fixed order, lines end in CR LF and an empty line closes each section. Colours
  // are decimal: 0x102030 is 16 * 65536 + 32 * 256 + 48 = 1056816.
  EXPECT_EQ(ReadAll(first),
            QByteArray("[HTML options]\r\nBackground-color=1056816\r\nFont-color=4214880\r\n"
                       "Font-family=Courier New\r\nFont-size=12\r\nLinkColor=254\r\nVLinkColor=658188\r\n"
                       "ALinkColor=16777215\r\n\r\n[Table options]\r\nHeader-bgcolor=1193046\r\n"
                       "Header-color=6636321\r\nTable-color=1118481\r\nEven_row-bgcolor=2236962\r\n"
                       "Odd_row-bgcolor=3355443\r\nBorder-color=4473924\r\n\r\n"));
  THTMLWriterOptions read;
  // The result lists the keys that had to take a default, so an empty list means that every key
  // was present and readable.
  EXPECT_TRUE(LoadHTMLStyleTemplate(first, &read).isEmpty());
  // The whole objects can be compared because the fields the file does not hold have their
  // defaults on both sides.
  EXPECT_EQ(read, written);
  SaveHTMLStyleTemplate(second, read);
  EXPECT_EQ(ReadAll(second), ReadAll(first));
}

TEST(HTMLStyleTemplateFile, MissingOrDamagedKeysTakeTheirDefaultsAndAreNamed) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("damaged.htf"));
  // The bad values fail in different ways: "blue" is no number, -3 is no font size, and 99999999
  // lies above 16777215, the largest 24-bit colour. The lines end in LF alone and the second
  // section is written in small letters, both of which must be accepted.
  WriteAll(fileName,
           "[HTML options]\nBackground-color=255\nFont-color=blue\nFont-size=-3\n"
           "[table options]\nheader-bgcolor=16711680\nOdd_row-bgcolor=99999999\n");
  // Starting from other values than the defaults proves that the loader writes the defaults
  // itself; a key it merely skipped would keep its custom value.
  THTMLWriterOptions read = CustomLayout();
  const QStringList defaulted = LoadHTMLStyleTemplate(fileName, &read);
  const THTMLWriterOptions defaults;
  EXPECT_EQ(read.BackgroundColor, 255);
  EXPECT_EQ(read.HeaderRowBgColor, 0xFF0000);  // sections and keys without regard to case
  EXPECT_EQ(read.TextColor, defaults.TextColor);
  EXPECT_EQ(read.OddRowBgColor, defaults.OddRowBgColor);
  EXPECT_EQ(read.TextFontSize, defaults.TextFontSize);
  EXPECT_EQ(read.TextFont, defaults.TextFont);
  // Missing and unreadable keys are reported alike, in the loader's own order and not the file's:
  // the colours of both sections first, then the font family and size. The names have their
  // standard spelling, even for the section the file writes in small letters.
  EXPECT_EQ(
      defaulted,
      QStringList({"HTML options/Font-color", "HTML options/LinkColor", "HTML options/VLinkColor",
                   "HTML options/ALinkColor", "Table options/Header-color", "Table options/Table-color",
                   "Table options/Even_row-bgcolor", "Table options/Odd_row-bgcolor",
                   "Table options/Border-color", "HTML options/Font-family", "HTML options/Font-size"}));

  // A damaged line fails naming the file and leaves the options as they were; so does a missing file.
  WriteAll(fileName, "[HTML options]\nBackground-color=255\nnot a key\n");
  // The options are reset so that the last check can show a failed load changes nothing, not even
  // the background, whose valid line comes before the damaged one.
  read = CustomLayout();
  try {
    LoadHTMLStyleTemplate(fileName, &read);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(fileName)) << e.Message().toStdString();
  }
  // A missing file raises an error too, instead of being treated like a file in which every key
  // takes its default.
  EXPECT_THROW(LoadHTMLStyleTemplate(dir.filePath(QStringLiteral("none.htf")), &read), EFileError);
  EXPECT_EQ(read, CustomLayout());
}

// The preview is loaded twice with the same kind of layout. The template decides whether the
// layout's colours count: a predefined one overrides them, Custom shows them as they are.
TEST(HTMLStylePreview, APredefinedTemplateReplacesTheLoadedColoursAndCustomKeepsThem) {
  auto preview = ShownPreview();
  THTMLExportOptions options;
  options.Template = htColorFul;
  THTMLWriterOptions layout = CustomLayout();
  preview->LoadFrom(options, layout);
  EXPECT_EQ(preview->GetTemplateBox()->currentText(), QStringLiteral("ColorFul"));
  // The loaded layout has 0x102030 here, so this value can only come from the template. With its
  // bytes turned round it is the #339966 looked for in the page below.
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpBackground), 0x669933);
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpOddRow), 0x00F1FA);
  // Colours in the sample page are #rrggbb of the 0x00BBGGRR values.
  const QString html = preview->PreviewHtml();
  EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#339966\""))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#faf100\""))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("bgcolor=\"#cc0033\""))) << html.toStdString();  // header row

  options.Template = htCustom;
  // The name holds a tag, a quote and an ampersand. Put into the page unescaped, it could end an
  // attribute or start an element, so each of these characters must appear as its entity.
  layout.TextFont = QStringLiteral("<b>Evil\" & Co</b>");
  preview->LoadFrom(options, layout);
  EXPECT_EQ(preview->GetTemplate(), 0);
  const QString custom = preview->PreviewHtml();
  EXPECT_TRUE(custom.contains(QStringLiteral("bgcolor=\"#302010\""))) << custom.toStdString();
  EXPECT_TRUE(custom.contains(QStringLiteral("&lt;b&gt;Evil&quot; &amp; Co&lt;/b&gt;")))
      << custom.toStdString();
  EXPECT_FALSE(custom.contains(QStringLiteral("<b>Evil")));
  // The sample texts are escaped like any cell (" Marcella" keeps its blank).
  EXPECT_TRUE(custom.contains(QStringLiteral("> Marcella</a>")));

  THTMLExportOptions saved;
  THTMLWriterOptions savedLayout;
  savedLayout.CellPadding = 9;
  preview->SaveTo(&saved, &savedLayout);
  EXPECT_EQ(saved.Template, htCustom);
  EXPECT_EQ(savedLayout.OddRowBgColor, 0x333333);
  EXPECT_EQ(savedLayout.CellPadding, 9);  // not the preview's to change
}

TEST(HTMLStylePreview, ClickingAPartPicksItsColourAndSwitchesToCustom) {
  auto preview = ShownPreview();
  THTMLExportOptions options;
  options.Template = htGray;
  // The layout holds only defaults; the grey colours checked later are the template's.
  preview->LoadFrom(options, THTMLWriterOptions());
  SaveGrab(preview.get(), QStringLiteral("html-style-preview"));
  // The text positions are relative to the viewport and mouse events reach it and not the
  // surrounding browser widget, so the clicks are sent there.
  QWidget* viewport = preview->GetViewer()->GetBrowser()->viewport();

  struct TCase {
    QString Text;
    int After;
    TfrmHTMLExportStylePreview::TPart Part;
  };
  // The same word serves twice where the offset differs: on "John" itself the part is the table
  // font, 25 pixels to the right of it the cell's background. The rows of Marcella and Julia have
  // the odd row colour, the row of John the table's own.
  const TCase cases[] = {
      {QStringLiteral("Default text"), 0, TfrmHTMLExportStylePreview::hpText},
      {QStringLiteral("Visited link"), 0, TfrmHTMLExportStylePreview::hpVisitedLink},
      {QStringLiteral("Active link"), 0, TfrmHTMLExportStylePreview::hpActiveLink},
      {QStringLiteral("Name"), 0, TfrmHTMLExportStylePreview::hpHeaderFont},
      {QStringLiteral("Name"), 25, TfrmHTMLExportStylePreview::hpHeaderRow},
      {QStringLiteral("John"), 0, TfrmHTMLExportStylePreview::hpTableFont},
      {QStringLiteral("John"), 25, TfrmHTMLExportStylePreview::hpTableBack},
      {QStringLiteral("Marcella"), 25, TfrmHTMLExportStylePreview::hpOddRow},
      {QStringLiteral("Julia"), 25, TfrmHTMLExportStylePreview::hpOddRow},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(preview->PartAt(PointOf(preview.get(), c.Text, c.After)), c.Part) << c.Text.toStdString();
  // Five pixels from the lower right corner the point is outside the table, so only the page
  // background is left.
  EXPECT_EQ(preview->PartAt(QPoint(viewport->width() - 5, viewport->height() - 5)),
            TfrmHTMLExportStylePreview::hpBackground);

  TScriptedPromptService prompts;
  // The scope uses the service declared before it. Objects are destroyed in reverse order, so the
  // service outlives the scope that points to it.
  TPromptServiceScope scope(&prompts);
  // Cancelled: nothing changes, the template stays.
  prompts.Push(TPromptReply::Escape());
  // The reply is queued before the click because the click itself opens the prompt and waits for
  // its answer.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, PointOf(preview.get(), QStringLiteral("Marcella"), 25));
  ASSERT_EQ(prompts.Asked().size(), 1);
  // The prompt starts from the part's present colour, so the user changes what is shown and not
  // some default.
  EXPECT_EQ(prompts.Asked().at(0).Colour, QColor(0xEE, 0xEE, 0xEE));  // Gray's odd rows
  EXPECT_EQ(preview->GetTemplateBox()->currentText(), QStringLiteral("Gray"));
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpOddRow), 0xEEEEEE);

  prompts.Push(TPromptReply::ChooseColour(QColor(0x12, 0x34, 0x56)));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, PointOf(preview.get(), QStringLiteral("Marcella"), 25));
  EXPECT_EQ(preview->GetTemplateBox()->currentText(), QStringLiteral("Custom"));
  // The prompt works in red, green, blue order while the options keep blue in the high byte, so
  // #123456 is stored as 0x563412 and turned back for the page.
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpOddRow), 0x563412);
  EXPECT_TRUE(preview->PreviewHtml().contains(QStringLiteral("bgcolor=\"#123456\"")));
  // Only that colour changed.
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpHeaderRow), 0x808080);
  // Switching to Custom takes over the template's colours as a starting point; the parts that were
  // not clicked still have Gray's values.
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpTableBack), 0xFFFFFF);

  // Choosing a template in the box applies it.
  preview->GetTemplateBox()->activated(8);
  preview->GetTemplateBox()->setCurrentIndex(8);
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpHeaderRow), 0xE68F06);
}

TEST(HTMLStylePreview, TemplateButtonsSaveAndLoadFilesAndNameDefaultedKeys) {
  QTemporaryDir dir;
  auto preview = ShownPreview();
  THTMLExportOptions options;
  options.Template = htMurky;
  preview->LoadFrom(options, THTMLWriterOptions());
  TScriptedPromptService prompts;
  TPromptServiceScope scope(&prompts);
  // The name is given without an extension. Whether the file is then written with .htf added or
  // not, the lookup further down finds it.
  const QString fileName = dir.filePath(QStringLiteral("murky"));
  prompts.Push(TPromptReply::ChooseFile(fileName));
  preview->SaveTemplateClick();
  // Asked keeps every prompt in order, and its size is checked before an entry is read by its
  // index.
  ASSERT_EQ(prompts.Asked().size(), 1);
  EXPECT_EQ(prompts.Asked().at(0).File.Kind, TFileDialogKind::Save);
  EXPECT_EQ(prompts.Asked().at(0).File.Filter, QStringLiteral("HTML template file (*.htf)|*.htf"));
  const QString saved =
      QFile::exists(fileName + QStringLiteral(".htf")) ? fileName + QStringLiteral(".htf") : fileName;
  ASSERT_TRUE(QFile::exists(saved));

  // Another template is applied in between, so the Murky colours checked after loading must come
  // from the file and not from what was still on display.
  preview->ApplyTemplate(1);
  prompts.Push(TPromptReply::ChooseFile(saved));
  preview->LoadTemplateClick();
  // Colours from a file count as Custom, even when they equal those of a predefined template as
  // they do here.
  EXPECT_EQ(preview->GetTemplate(), 0);
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpBackground), 0x767631);
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpOddRow), 0x007836);
  EXPECT_EQ(prompts.Asked().size(), 2);  // no warning for a sound file

  const QString damaged = dir.filePath(QStringLiteral("damaged.htf"));
  // Only one key is present, so the others take their defaults and have to be named in the
  // warning.
  WriteAll(damaged, "[HTML options]\r\nBackground-color=0\r\n");
  prompts.Push(TPromptReply::ChooseFile(damaged));
  preview->LoadTemplateClick();
  // The two prompts from before are followed by the dialog that picks the file and then the
  // warning, which is therefore the entry at index 3.
  ASSERT_EQ(prompts.Asked().size(), 4);
  // Both texts of the message are joined, so it does not matter which of them names the file and
  // which the keys.
  const QString warning =
      prompts.Asked().at(3).Dialog.GetContent() + prompts.Asked().at(3).Dialog.GetInstruction();
  EXPECT_TRUE(warning.contains(damaged)) << warning.toStdString();
  EXPECT_TRUE(warning.contains(QStringLiteral("Table options/Header-bgcolor"))) << warning.toStdString();
  EXPECT_FALSE(warning.contains(QStringLiteral("Background-color"))) << warning.toStdString();
  // The warning does not stop the load: the one valid colour, black, is applied.
  EXPECT_EQ(preview->PartColor(TfrmHTMLExportStylePreview::hpBackground), 0);
}

TEST(HTMLExportOptionsFrame, LoadsAndSavesEveryOption) {
  auto frame = std::make_unique<TfrmHTMLExportOptions>();
  frame->resize(560, 420);
  TExportEngine engine;
  // Both pointers lead into the engine, so the assignments below change the very options that the
  // frame loads from it.
  THTMLExportOptions* o = engine.HTMLOptions();
  THTMLWriterOptions* w = engine.HTMLWriterOptions();
  o->Template = htCustom;
  o->Title = QStringLiteral("Orders");
  o->CSSUsingType = usExternal;
  o->CSSFileName = QStringLiteral("site.css");
  o->OverwriteCSSFile = false;
  o->UseMultiFile = true;
  o->MaxRecords = 250;
  o->GenerateIndex = true;
  *w = CustomLayout();
  // The single fields come after the assignment of the whole layout, which would otherwise
  // overwrite them with its defaults.
  w->IndexLinkTemplate = QStringLiteral("Part_");
  w->NavigationOnTop = false;
  w->IndexLinkTitle = QStringLiteral("Home");
  w->LastLinkTitle = QStringLiteral("End");
  w->BackgroundFile = QStringLiteral("back.png");
  w->BodyAttributes = {QStringLiteral("dir=\"ltr\"")};
  w->CellPadding = 7;
  // Zero is a real setting for the spacing and must not be taken for "not set".
  w->CellSpacing = 0;
  w->TableBorder = 3;
  w->TableBackgroundFile = QStringLiteral("table.png");
  w->TableAttributes = {QStringLiteral("id=\"t\""), QStringLiteral("class=\"x\"")};
  frame->LoadFrom(&engine);
  // Every page is opened and drawn before saving, so a page that changed its values on being shown
  // would spoil the comparison below.
  for (int page = 0; page < frame->GetPages()->count(); ++page) {
    frame->GetPages()->setCurrentIndex(page);
    SaveGrab(frame.get(), QStringLiteral("html-export-options-%1").arg(page));
  }

  // Saving goes to a second engine with its own options, so the values set above can get there
  // only through the frame.
  TExportEngine other;
  frame->SaveTo(&other);
  EXPECT_EQ(other.HTMLOptions()->Title, o->Title);
  EXPECT_EQ(other.HTMLOptions()->CSSUsingType, usExternal);
  EXPECT_EQ(other.HTMLOptions()->CSSFileName, o->CSSFileName);
  EXPECT_FALSE(other.HTMLOptions()->OverwriteCSSFile);
  EXPECT_TRUE(other.HTMLOptions()->UseMultiFile);
  EXPECT_EQ(other.HTMLOptions()->MaxRecords, 250);
  EXPECT_TRUE(other.HTMLOptions()->GenerateIndex);
  EXPECT_EQ(other.HTMLOptions()->Template, htCustom);
  // The writer options are compared as a whole, so any of the fields set above that was lost on
  // the way makes this fail.
  EXPECT_EQ(*other.HTMLWriterOptions(), *w);
}

TEST(HTMLExportOptionsFrame, NavigationControlsFollowMultiFileIndexAndPlacement) {
  auto frame = std::make_unique<TfrmHTMLExportOptions>();
  auto find = [&](const char* name) { return frame->findChild<QWidget*>(QString::fromLatin1(name)); };
  auto check = [&](const char* name) { return frame->findChild<QCheckBox*>(QString::fromLatin1(name)); };
  // The first four flags are the boxes to set, the last three the expected state. The index
  // template needs multi-file and the index; the first and last links need multi-file and a
  // navigation bar at the top or bottom; the index link needs all of these together.
  struct TCase {
    bool Multi, Index, Top, Bottom;
    bool IndexTemplate, FirstLink, IndexLink;
  };
  const TCase cases[] = {
      {false, true, true, true, false, false, false},  // without multi-file nothing applies
      {true, false, false, false, false, false, false}, {true, false, true, false, false, true, false},
      {true, true, false, false, true, false, false},   {true, true, true, false, true, true, true},
      {true, true, false, true, true, true, true},
  };
  for (const TCase& c : cases) {
    // Some of these boxes can be disabled by the case before. That does not matter, because
    // setChecked also works on a disabled box.
    check("chGenerateIndex")->setChecked(c.Index);
    check("chOnTop")->setChecked(c.Top);
    check("chOnBottom")->setChecked(c.Bottom);
    check("chUseMultiFile")->setChecked(c.Multi);
    // The label writes the inputs as digits, so 1010 in a failure means multi-file and top
    // navigation on, index and bottom navigation off.
    const std::string label =
        std::to_string(c.Multi) + std::to_string(c.Index) + std::to_string(c.Top) + std::to_string(c.Bottom);
    EXPECT_EQ(find("chGenerateIndex")->isEnabled(), c.Multi) << label;
    EXPECT_EQ(find("edMaxRecords")->isEnabled(), c.Multi) << label;
    EXPECT_EQ(find("edIndexLinkTemplate")->isEnabled(), c.IndexTemplate) << label;
    EXPECT_EQ(find("edFirstLink")->isEnabled(), c.FirstLink) << label;
    // The last link has no column of its own because it follows the same rule as the first.
    EXPECT_EQ(find("edLastLink")->isEnabled(), c.FirstLink) << label;
    EXPECT_EQ(find("edIndexLink")->isEnabled(), c.IndexLink) << label;
  }
  // A style sheet kept inside the page has no file, so neither its name nor the choice to
  // overwrite it can be edited. Choosing the external one must enable both again.
  frame->findChild<QRadioButton*>(QStringLiteral("rbInternal"))->setChecked(true);
  EXPECT_FALSE(find("edCSSFileName")->isEnabled());
  EXPECT_FALSE(find("chOverwriteCSSFile")->isEnabled());
  frame->findChild<QRadioButton*>(QStringLiteral("rbExternal"))->setChecked(true);
  EXPECT_TRUE(find("edCSSFileName")->isEnabled());
  EXPECT_TRUE(find("chOverwriteCSSFile")->isEnabled());
}
