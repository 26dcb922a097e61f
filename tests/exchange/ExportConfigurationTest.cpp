// Export configuration files: every option written, read back into a fresh engine and written
// again gives the same bytes; partial files change only what they hold; damaged files change
// nothing and are named in the error.

#include "uExport4Common.h"
#include "uExport4Engine.h"
#include "uExport4StoringRoutines.h"
#include "uStorer.h"
#include "uXMLStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  return f.readAll();
}

void WriteFile(const QString& file, const QByteArray& text) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// The engine's options as a configuration text (to compare two engines).
QString Snapshot(TExportEngine& engine) {
  TStorageItem root(QStringLiteral("engine_options"));
  StoreExportEngine(&engine, &root);
  TXMLStoringVisitor visitor;
  root.Accept(&visitor);
  return visitor.GetText();
}

// An engine with a value other than the default in every group.
void ChangeEverything(TExportEngine& e) {
  e.Options()->ShowFile = true;
  e.Options()->GoToFirstRecord = true;
  e.Options()->ExportEmpty = false;
  e.Options()->SkipRecCount = 7;
  e.Options()->ExportRecCount = 42;
  e.Options()->ExportMode = exmNumber;
  e.Options()->TextFileEncoding = teUTF16;
  e.Options()->DatabaseFileName = QStringLiteral("/data/target \"db\".mdb");
  e.DataFormats()->SetFloatFormat(QStringLiteral("0.0000"));
  e.DataFormats()->SetThousandSeparator(QChar());
  e.DataFormats()->SetDecimalSeparator(u',');
  e.DataFormats()->SetNullString(QStringLiteral("<NULL>"));
  e.HeaderFooterOptions()->Header = {QStringLiteral("Line & one"), QStringLiteral("Line <two>")};
  e.XLSWriterOptions()->SheetTitle = QStringLiteral("Data");
  e.XLSWriterOptions()->Caption.FontStyle = 0x05;
  e.XLSWriterOptions()->Caption.Left.Style = 2;
  e.XLSWriterOptions()->StripStyles.resize(2);
  e.XLSWriterOptions()->StripStyles[1].Background = 12;
  e.XLSOptions()->StripType = stRow;
  e.XlsxOptions()->UseBorder = true;
  e.XlsxOptions()->GetBorder()->Color = 0x123456;
  e.XlsxOptions()->GetCaptionStyle()->FontStyle = fsBold | fsItalic;
  e.XlsxOptions()->GetStripStyles()->Add()->BackgroundColor = 0xEEEEEE;
  e.XlsxOptions()->GetStripStyles()->StripType = 2;
  e.ODSOptions()->GetDataStyle()->FontName = QStringLiteral("DejaVu Sans");
  e.ODTOptions()->GetFooterStyle()->Alignment = 2;
  e.DocxOptions()->GetHeaderStyle()->FontSize = 14;
  e.RTFOptions()->PageOrientation = 1;
  e.RTFOptions()->StripType = 2;
  e.RTFOptions()->StripStyles.resize(1);
  e.RTFOptions()->Caption.FontStyle = 0x0F;
  e.HTMLOptions()->Template = htCustom;
  e.HTMLOptions()->UseMultiFile = true;
  e.HTMLOptions()->MaxRecords = 50;
  e.HTMLWriterOptions()->TextColor = 0x0000FF;
  e.HTMLWriterOptions()->OddRowBgColor = 0x00FF00;
  e.HTMLWriterOptions()->BodyAttributes = {QStringLiteral("class=\"report\""), QStringLiteral("id=main")};
  e.HTMLWriterOptions()->NextLinkTitle = QStringLiteral("Weiter");
  e.MDBOptions()->TableName = QStringLiteral("RESULTS");
  e.PDFOptions()->Format = 8;
  e.PDFOptions()->Width = 5.5;
  e.PDFOptions()->Height = 8.25;
  e.PDFOptions()->Orientation = 1;
  e.PDFOptions()->RowSpacing = 1.5;
  e.PDFOptions()->DataFont.Base = 9;
  e.TXTOptions()->ColumnSpacing = 3;
  e.CSVOptions()->SetDelimiter(u'\t');
  e.CSVOptions()->SetQuoteStrings(false);
  e.XMLOptions()->DataLocation = 1;
  e.XMLOptions()->Encoding = QStringLiteral("UTF-8");
}

class ExportConfigurationTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ExportConfigurationTest, EveryOptionRoundTripsByteForByte) {
  TExportEngine first;
  ChangeEverything(first);
  SaveExportConfiguration(&first, int(TDataExportType::HTML), Path("a.ecf"));

  TExportEngine second;
  int format = -1;
  LoadExportConfiguration(&second, Path("a.ecf"), format);
  EXPECT_EQ(format, int(TDataExportType::HTML));
  SaveExportConfiguration(&second, format, Path("b.ecf"));
  EXPECT_EQ(Bytes(Path("a.ecf")), Bytes(Path("b.ecf")));

  // The values themselves arrived (not only their text).
  EXPECT_EQ(*second.XLSWriterOptions(), *first.XLSWriterOptions());
  EXPECT_EQ(*second.RTFOptions(), *first.RTFOptions());
  EXPECT_EQ(*second.PDFOptions(), *first.PDFOptions());
  EXPECT_EQ(*second.HTMLWriterOptions(), *first.HTMLWriterOptions());
  EXPECT_EQ(*second.XMLOptions(), *first.XMLOptions());
  EXPECT_EQ(second.HeaderFooterOptions()->Header, first.HeaderFooterOptions()->Header);
  EXPECT_EQ(second.CSVOptions()->GetDelimiter(), QChar(u'\t'));
  EXPECT_EQ(second.XlsxOptions()->GetStripStyles()->GetCount(), 1);
  EXPECT_TRUE(*second.XlsxOptions()->GetCaptionStyle() == *first.XlsxOptions()->GetCaptionStyle());
  EXPECT_EQ(second.Options()->TextFileEncoding, teUTF16);
  EXPECT_EQ(second.Options()->DatabaseFileName, first.Options()->DatabaseFileName);
  EXPECT_EQ(second.DataFormats()->GetThousandSeparator(), QChar());
  EXPECT_EQ(Snapshot(second), Snapshot(first));

  // The file's own forms: the tab as "#9", the misspelt orientation, the user page size, the
  // colours of the custom template, font styles as two hexadecimal digits.
  const QString text = QString::fromUtf8(Bytes(Path("a.ecf")));
  EXPECT_TRUE(text.startsWith(u"<export_data target=\"6\">")) << text.toStdString();
  EXPECT_TRUE(text.contains(u"<csv quote_strings=\"false\" delimiter=\"#9\"/>"));
  EXPECT_TRUE(text.contains(u"oreintation=\"1\""));
  EXPECT_TRUE(text.contains(u"format=\"8\" width=\"5.5\" height=\"8.25\""));
  EXPECT_TRUE(text.contains(u"text_color=\"16711680\"") || text.contains(u"text_color=\"255\""));
  EXPECT_TRUE(text.contains(u"font_style=\"03\""));
  EXPECT_TRUE(text.contains(u"<style>\r\n") || text.contains(u"<style "));
}

TEST_F(ExportConfigurationTest, PartialFilesChangeOnlyWhatTheyHold) {
  TExportEngine engine;
  ChangeEverything(engine);
  const QString before = Snapshot(engine);

  // Only the target: the format changes, no option does.
  WriteFile(Path("t.ecf"), "<export_data target=\"9\"/>");
  int format = 6;
  LoadExportConfiguration(&engine, Path("t.ecf"), format);
  EXPECT_EQ(format, 9);
  EXPECT_EQ(Snapshot(engine), before);

  // No header_footer: header and footer stay; an empty common_options element resets its
  // group to the defaults.
  WriteFile(Path("c.ecf"),
            "<export_data target=\"9\"><engine_options><common_options/></engine_options></export_data>");
  LoadExportConfiguration(&engine, Path("c.ecf"), format);
  EXPECT_TRUE(engine.Options()->ExportEmpty);
  EXPECT_EQ(engine.Options()->ExportRecCount, 100);
  EXPECT_EQ(engine.Options()->ExportMode, exmAll);
  EXPECT_EQ(engine.Options()->SkipRecCount, 0);
  EXPECT_EQ(engine.HeaderFooterOptions()->Header.size(), 2);

  // A template other than custom writes no colours, and reading one keeps the colours.
  engine.HTMLOptions()->Template = htGray;
  engine.PDFOptions()->Format = 3;
  SaveExportConfiguration(&engine, 6, Path("g.ecf"));
  const QString text = QString::fromUtf8(Bytes(Path("g.ecf")));
  EXPECT_FALSE(text.contains(u"text_color"));
  EXPECT_FALSE(text.contains(u"odd_row_bg_color"));
  EXPECT_FALSE(text.contains(u" width="));
  WriteFile(Path("h.ecf"),
            "<export_data><engine_options><html template=\"5\"><options text_color=\"1\"/>"
            "<table odd_row_bg_color=\"2\"/></html></engine_options></export_data>");
  LoadExportConfiguration(&engine, Path("h.ecf"), format);
  EXPECT_EQ(engine.HTMLOptions()->Template, htMS_Money);
  EXPECT_EQ(engine.HTMLWriterOptions()->TextColor, 0x0000FF);
  EXPECT_EQ(engine.HTMLWriterOptions()->OddRowBgColor, 0x00FF00);

  // Unreadable numbers and Booleans give the defaults, a malformed font style the empty set, a
  // space delimiter is read from its code; unknown elements and attributes are ignored.
  WriteFile(Path("u.ecf"),
            "<export_data><engine_options><unknown a=\"1\"/><txt auto_width=\"maybe\" column_spacing=\"x\"/>"
            "<csv delimiter=\"#32\" quote_char=\"''\"/><xlsx><caption font_style=\"3\"/></xlsx>"
            "<rtf><caption><font style=\"ZZ\"/></caption></rtf></engine_options></export_data>");
  LoadExportConfiguration(&engine, Path("u.ecf"), format);
  EXPECT_TRUE(engine.TXTOptions()->AutoCalcColumnWidth);
  EXPECT_EQ(engine.TXTOptions()->ColumnSpacing, 1);
  EXPECT_EQ(engine.CSVOptions()->GetDelimiter(), QChar(u' '));
  EXPECT_EQ(engine.CSVOptions()->GetQuoteChar(), QChar());
  EXPECT_EQ(engine.XlsxOptions()->GetCaptionStyle()->FontStyle, TFontStyles());
  EXPECT_EQ(engine.RTFOptions()->Caption.FontStyle, 0);
  // The Office strip styles are cleared whether or not the file has a strip element.
  EXPECT_EQ(engine.XlsxOptions()->GetStripStyles()->GetCount(), 0);
  SaveExportConfiguration(&engine, 9, Path("s.ecf"));
  EXPECT_TRUE(QString::fromUtf8(Bytes(Path("s.ecf"))).contains(u"delimiter=\"#32\""));
}

TEST_F(ExportConfigurationTest, AFileWithoutElementsFailsAndChangesNothing) {
  TExportEngine engine;
  ChangeEverything(engine);
  const QString before = Snapshot(engine);
  int format = 4;
  for (const QByteArray& text : {QByteArray("not xml at all"), QByteArray()}) {
    WriteFile(Path("bad.ecf"), text);
    try {
      LoadExportConfiguration(&engine, Path("bad.ecf"), format);
      ADD_FAILURE() << "no error for " << text.toStdString();
    } catch (const EInvalidXML& e) {
      EXPECT_TRUE(e.Message().startsWith(u"Invalid XML")) << e.Message().toStdString();
    }
  }
  EXPECT_THROW(LoadExportConfiguration(&engine, Path("missing.ecf"), format), EInvalidXML);
  EXPECT_EQ(format, 4);
  EXPECT_EQ(Snapshot(engine), before);

  // Assign copies every option group, the writers' own included.
  TExportEngine copy;
  copy.Assign(&engine);
  EXPECT_EQ(Snapshot(copy), before);
}

// Writes the file and gives its path.
QString WriteTo(const QString& file, const QByteArray& text) {
  WriteFile(file, text);
  return file;
}

// A configuration file that is cut short, missing or no XML fails naming the file, and the engine
// and the chosen format stay as they were: read leniently, a file cut short gave the options
// before the cut and kept the earlier values of the rest, as if loaded whole.
TEST_F(ExportConfigurationTest, ADamagedConfigurationFileFailsNamingItAndChangesNothing) {
  TExportEngine saved;
  saved.Options()->ExportEmpty = false;
  saved.CSVOptions()->SetDelimiter(u';');
  saved.XMLOptions()->DataLocation = 1;
  const QString whole = dir.filePath(QStringLiteral("whole.ecf"));
  SaveExportConfiguration(&saved, int(TDataExportType::CSV), whole);
  const QByteArray bytes = Bytes(whole);

  const QString files[] = {
      WriteTo(Path("cut.ecf"), bytes.left(bytes.indexOf("<html"))),
      WriteTo(Path("cut-in-tag.ecf"), bytes.left(bytes.indexOf("export_record_count"))),
      WriteTo(Path("text.ecf"), "not xml at all"),
      WriteTo(Path("empty.ecf"), QByteArray()),
      dir.filePath(QStringLiteral("missing.ecf")),
      dir.path(),
  };
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    TExportEngine engine;
    const QString before = Snapshot(engine);
    int format = int(TDataExportType::PDF);
    try {
      LoadExportConfiguration(&engine, file, format);
      ADD_FAILURE() << "no error";
    } catch (const EInvalidXML& e) {
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Invalid XML: \"%1\"").arg(file)))
          << e.Message().toStdString();
    }
    EXPECT_EQ(format, int(TDataExportType::PDF));
    EXPECT_EQ(Snapshot(engine), before);
  }

  // The whole file still loads, and so does one with a byte-order mark, a declaration and a
  // comment after its root, as other writers give.
  const QString declared =
      WriteTo(Path("declared.ecf"),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + bytes + "<!-- saved -->\r\n");
  for (const QString& file : {whole, declared}) {
    TExportEngine engine;
    int format = int(TDataExportType::PDF);
    LoadExportConfiguration(&engine, file, format);
    EXPECT_EQ(format, int(TDataExportType::CSV));
    EXPECT_EQ(Snapshot(engine), Snapshot(saved));
  }
}

// Header and footer lines with blanks or empty lines at their ends, and data formats of blanks,
// come back from the file as they were: the header lost its first empty line, the indent of its
// first line and the blanks at the end of its last.
TEST_F(ExportConfigurationTest, OptionsWithBlanksAtTheirEndsComeBackWhole) {
  const QStringList cases[] = {
      {QString(), QStringLiteral("  Indented"), QStringLiteral("tail  "), QString()},
      {QStringLiteral("\tTabbed")},
      {QString()},
      {QStringLiteral("Plain"), QStringLiteral("  inner  "), QStringLiteral("lines")},
  };
  for (const QStringList& lines : cases) {
    SCOPED_TRACE(lines.join(u'|').toStdString());
    TExportEngine first;
    first.HeaderFooterOptions()->Header = lines;
    first.HeaderFooterOptions()->Footer = lines;
    first.DataFormats()->SetThousandSeparator(u' ');
    first.DataFormats()->SetNullString(QStringLiteral(" - "));
    first.DataFormats()->SetBooleanTrue(QStringLiteral("\tyes"));
    const QString file = dir.filePath(QStringLiteral("h.ecf"));
    SaveExportConfiguration(&first, int(TDataExportType::CSV), file);
    TExportEngine second;
    int format = 0;
    LoadExportConfiguration(&second, file, format);
    EXPECT_EQ(second.HeaderFooterOptions()->Header, lines);
    EXPECT_EQ(second.HeaderFooterOptions()->Footer, lines);
    EXPECT_EQ(second.DataFormats()->GetThousandSeparator(), QChar(u' '));
    EXPECT_EQ(second.DataFormats()->GetNullString(), QStringLiteral(" - "));
    EXPECT_EQ(second.DataFormats()->GetBooleanTrue(), QStringLiteral("\tyes"));
    // Lines without such ends keep the file's plain form.
    EXPECT_EQ(QString::fromUtf8(Bytes(file)).contains(u"<header text="), &lines != &cases[3]);
  }
}

// The wizard's template keeps the field selection beside the engine's options: names and captions
// with commas, quotes, blanks at their ends and empty captions come back from the file as they were.
TEST_F(ExportConfigurationTest, FieldOptionsInATemplateComeBackWhole) {
  TExportFieldOptions first;
  first.AddField(QStringLiteral("plain"), QStringLiteral("Plain"), 0, 10);
  first.AddField(QStringLiteral("a,b"), QStringLiteral("Caption, with comma"), 1, 0);
  first.AddField(QStringLiteral("with \"quotes\""), QStringLiteral("  blanks at the ends  "), 2, 5);
  first.AddField(QStringLiteral("empty caption"), QString(), 0, 0);
  TStorageItem root(QStringLiteral("export_data"));
  first.Store(root.AddChild(QStringLiteral("field_options")));
  const QString file = dir.filePath(QStringLiteral("fields.ecf"));
  TXMLStorer(file).Store(&root);

  TStorageItem read;
  ReadExportConfigurationFile(file, &read);
  TExportFieldOptions second;
  ASSERT_NE(read.FindChild(QStringLiteral("field_options")), nullptr);
  second.Restore(read.FindChild(QStringLiteral("field_options")));
  EXPECT_EQ(second.Fields, first.Fields);
  EXPECT_EQ(second.Captions, first.Captions);
  EXPECT_EQ(second.Alignments, first.Alignments);
  EXPECT_EQ(second.Widths, first.Widths);
}

}  // namespace
