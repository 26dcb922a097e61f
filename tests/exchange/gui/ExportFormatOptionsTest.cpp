// The option frames of the XML, text, CSV and Access formats offscreen: what they load is what
// they save, and the CSV frame's delimiter and quote texts.
#include "../../gui/GuiTestSupport.h"
#include "fruExportFormatOptions.h"
#include "fruTreeListObject.h"
#include "uDataCommon.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

// Each format gets its values in one options object, passes them through a frame and reads them
// back into a second, newly made object, so a value that was set can only arrive by way of the
// frame's controls or state. The XML options are compared as a whole, the other two field by
// field.
TEST(ExportFormatOptions, XMLTextAndAccessRoundTrip) {
  TXMLWriterOptions xml;
  // No predefined encoding has this name, so the frame has to keep free text as it was given
  // instead of falling back to an entry it knows.
  xml.Encoding = QStringLiteral("my-own-encoding");
  xml.DataLocation = 1;
  xml.StandAlone = false;
  TfrmXMLExportOptions xmlFrame;
  xmlFrame.LoadFrom(xml);
  TXMLWriterOptions xmlSaved;
  xmlFrame.SaveTo(&xmlSaved);
  EXPECT_EQ(xmlSaved, xml);

  TTXTOptions text;
  text.AutoCalcColumnWidth = false;
  text.ColumnSpacing = 127;
  TfrmTXTExportOptions textFrame;
  textFrame.LoadFrom(text);
  TTXTOptions textSaved;
  textFrame.SaveTo(&textSaved);
  EXPECT_FALSE(textSaved.AutoCalcColumnWidth);
  EXPECT_EQ(textSaved.ColumnSpacing, 127);

  TMDBOptions access;
  access.TableName = QStringLiteral("ORDERS");
  access.AutoCreateTable = false;
  access.EmptyTargetTable = true;
  TfrmMDBExportOptions accessFrame;
  accessFrame.LoadFrom(access);
  TMDBOptions accessSaved;
  accessFrame.SaveTo(&accessSaved);
  EXPECT_EQ(accessSaved.TableName, QStringLiteral("ORDERS"));
  EXPECT_FALSE(accessSaved.AutoCreateTable);
  EXPECT_TRUE(accessSaved.EmptyTargetTable);
  SaveGrab(&accessFrame, QStringLiteral("mdb-export-options"));
}

TEST(ExportFormatOptions, CSVDelimiterAndQuoteTexts) {
  TfrmCSVExportOptions frame;
  TCSVOptions options;
  // The delimiter is stored as one character but shown as a word where the character itself would
  // be invisible: a stored tab must appear as TAB.
  options.SetDelimiter(u'\t');
  frame.LoadFrom(options);
  auto* delimiter = frame.findChild<QComboBox*>(QStringLiteral("cbComma"));
  auto* quote = frame.findChild<QComboBox*>(QStringLiteral("cbQuote"));
  EXPECT_EQ(delimiter->currentText(), QStringLiteral("TAB"));
  struct TCase {
    QString Typed;
    QChar Stored;
  };
  // Names match without regard to case, # followed by a decimal code gives that character (#124 is
  // '|'), and a single character stands for itself. An empty text or one that fits none of these
  // forms, such as "ab", is stored as the null character.
  const TCase cases[] = {{QStringLiteral("tab"), u'\t'}, {QStringLiteral("Space"), u' '},
                         {QStringLiteral("#124"), u'|'}, {QStringLiteral(";"), u';'},
                         {QString(), QChar()},           {QStringLiteral("ab"), QChar()}};
  for (const TCase& c : cases) {
    delimiter->setCurrentText(c.Typed);
    // A new target for each case keeps the delimiter of the case before from passing as this one's
    // result.
    TCSVOptions saved;
    frame.SaveTo(&saved);
    EXPECT_EQ(saved.GetDelimiter(), c.Stored) << c.Typed.toStdString();
  }
  // The quote box reads the same # notation, so #39 becomes an apostrophe. The quote character is
  // saved even though quoting is switched off below; the two settings are independent.
  quote->setCurrentText(QStringLiteral("#39"));
  frame.findChild<QCheckBox*>(QStringLiteral("chQuoteStrings"))->setChecked(false);
  TCSVOptions saved;
  frame.SaveTo(&saved);
  EXPECT_EQ(saved.GetQuoteChar(), u'\'');
  EXPECT_FALSE(saved.GetQuoteStrings());
}

TEST(PDFExportOptions, PageEditsDeriveSizesAndConvertUnits) {
  TfrmPDFExportOptions frame;
  TPDFWriterOptions options;
  // With format 8 the page size is the user's own, so the width and height editors stay enabled
  // and show the loaded 5 and 7.
  options.Format = 8;
  options.Width = 5;
  options.Height = 7;
  options.MarginLeft = 1;
  options.MarginTop = 0.7874015748;  // more digits than the editor shows
  options.RowSpacing = 1.23456789;
  options.HeaderFont.Base = 5;
  frame.LoadFrom(options);
  SaveGrab(&frame, QStringLiteral("pdf-export-options"));
  auto* size = frame.findChild<QComboBox*>(QStringLiteral("cbSize"));
  auto* units = frame.findChild<QComboBox*>(QStringLiteral("cbUnits"));
  auto* width = frame.findChild<QDoubleSpinBox*>(QStringLiteral("edWidth"));
  auto* height = frame.findChild<QDoubleSpinBox*>(QStringLiteral("edHeight"));
  EXPECT_TRUE(width->isEnabled());
  EXPECT_DOUBLE_EQ(width->value(), 5);

  // The switch converts the lengths already loaded: a margin of 1 becomes 25.4 and a width of 5
  // becomes 127. The options are held to 1e-9, the editors only to 0.005, because they show
  // rounded values.
  units->setCurrentIndex(1);  // millimetres
  EXPECT_NEAR(frame.GetOptions().MarginLeft, 25.4, 1e-9);
  EXPECT_NEAR(frame.findChild<QDoubleSpinBox*>(QStringLiteral("edMarginLeft"))->value(), 25.4, 0.005);
  EXPECT_NEAR(width->value(), 127, 0.005);

  // A named size fills in width and height and locks both editors. The values arrive in
  // millimetres because that unit was chosen before.
  size->setCurrentIndex(3);  // A4
  EXPECT_FALSE(width->isEnabled());
  EXPECT_FALSE(height->isEnabled());
  EXPECT_NEAR(width->value(), 210, 0.5);
  EXPECT_NEAR(height->value(), 297, 0.5);
  size->setCurrentIndex(8);
  EXPECT_TRUE(height->isEnabled());

  // Without a focused font the header font is edited.
  frame.GetFontList()->GetTree()->setCurrentItem(nullptr);
  // The addresses are compared, not the contents: the current font is a part of the frame's own
  // options, so edits of it land there directly.
  EXPECT_EQ(frame.CurrentFont(), &frame.GetOptions().HeaderFont);
  frame.findChild<QSpinBox*>(QStringLiteral("edPDFFontSize"))->setValue(17);
  EXPECT_EQ(frame.GetOptions().HeaderFont.Size, 17);
  // Base 5 was loaded for the header font, and changing the size to 17 must leave it alone, so the
  // preview is still bold.
  EXPECT_TRUE(frame.GetPreview()->font().bold());  // Courier Bold
  // Selecting the entry first decides which font the name box edits; here that is the data font.
  frame.GetFontList()->SelectIndex(2);
  frame.findChild<QComboBox*>(QStringLiteral("cbPDFFontName"))->setCurrentIndex(10);  // Times Italic
  EXPECT_EQ(frame.GetOptions().DataFont.Base, 10);
  EXPECT_TRUE(frame.GetPreview()->font().italic());

  frame.findChild<QDoubleSpinBox*>(QStringLiteral("edColSpacing"))->setValue(2.5);
  TPDFWriterOptions saved;
  frame.SaveTo(&saved);
  EXPECT_EQ(saved.Units, 1);
  EXPECT_EQ(saved.Format, 8);
  EXPECT_DOUBLE_EQ(saved.ColSpacing, 2.5);
  EXPECT_EQ(saved.HeaderFont.Size, 17);
  // The frame edits its own copy, so the object it was loaded from still has the size 10 after 17
  // was set and saved.
  EXPECT_EQ(options.HeaderFont.Size, 10);
  EXPECT_DOUBLE_EQ(saved.MarginTop, 0.7874015748 * 25.4);  // other edits did not round it
  // The spacing is not converted by the change of units, and it comes back exactly, with all its
  // digits, although it was loaded with more of them than a rounded editor would keep.
  EXPECT_EQ(saved.RowSpacing, 1.23456789);
}
