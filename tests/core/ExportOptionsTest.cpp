/*
 * Exercises the export options as a whole: the conversions between export types, file formats and
 * extensions, the defaults, storing and restoring, copying, and files of strip styles.
 * ChangeEverything fills a suite with values away from the defaults. The tests then pass it
 * through an XML file, a hand-built storage tree or Assign and look at what arrives. DumpOf turns
 * a suite into one line of text, which makes visible that storing writes just the values that
 * differ from the defaults. Files go to a temporary folder that each test makes for itself.
 */
#include "StorageDump.h"
#include "uException.h"
#include "uExport4Common.h"
#include "uXMLStorage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The open is checked with EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value. After a failed open the result is empty, so two unreadable files would compare
// equal; the recorded failure is what shows it.
QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return file.readAll();
}

QString DumpOf(TExportOptionSuite& suite) {
  TStorageItem root(QStringLiteral("export"));
  suite.Store(&root);
  return Dump(&root);
}

// A suite with something changed in every member.
void ChangeEverything(TExportOptionSuite& suite) {
  suite.GetCSV()->SetDelimiter(u'\t');
  suite.GetCSV()->SetQuoteStrings(false);
  suite.GetDataFormats()->SetDateFormat(QStringLiteral("yyyy-MM-dd"));
  suite.GetDataFormats()->SetNullString(QStringLiteral("<null>"));
  // The comma and the quotes in the caption would break a list stored with plain separators.
  suite.GetFieldOptions()->AddField(QStringLiteral("ID"), QStringLiteral("Key, \"primary\""), 1, 20);
  // An empty caption and a width of 0 still make entries, "NAME=" and "NAME=0", so the lists keep
  // one line per field.
  suite.GetFieldOptions()->AddField(QStringLiteral("NAME"), QString(), 2, 0);
  // The empty middle line has to come back as a line of its own: three entries, not two.
  suite.GetHeaderFooter()->Header = {QStringLiteral("Report"), QString(), QStringLiteral("a, b")};
  suite.GetHeaderFooter()->Footer = {QStringLiteral("Page")};
  suite.GetHTML()->Template = htMurky;
  suite.GetHTML()->Title = QStringLiteral("Orders <2024>");
  suite.GetHTML()->CSSUsingType = usExternal;
  suite.GetHTML()->MaxRecords = 500;
  suite.GetMDB()->TableName = QStringLiteral("ORDERS");
  suite.GetMDB()->AutoCreateTable = false;
  suite.GetDocx()->UseBorder = true;
  suite.GetDocx()->GetBorder()->Style = 3;
  suite.GetXlsx()->GetHeaderStyle()->FontStyle = TFontStyles(fsBold) | fsUnderline;
  suite.GetXlsx()->GetStripStyles()->StripType = 2;
  suite.GetXlsx()->GetStripStyles()->Add()->BackgroundColor = 0xEEEEEE;
  // This style stays at its defaults and so has no values to store, yet it must still count as the
  // second style after a restore.
  suite.GetXlsx()->GetStripStyles()->Add();
  suite.GetODS()->GetDataStyle()->FontName = QStringLiteral("DejaVu Sans");
  suite.GetODT()->GetCaptionStyle()->FontSize = 14;
  suite.GetTXT()->ColumnSpacing = 3;
  suite.GetXLS()->StripType = stRow;
  suite.GetXLS()->GetStripStyles()->Add()->AllowBackground = true;
}

}  // namespace

TEST(ExportConversions, FormatsTypesAndNames) {
  EXPECT_EQ(ExtensionToExportType("docx"), TDataExportType::Word2007);
  EXPECT_EQ(ExtensionToExportType("JSON"), TDataExportType::JSON);
  for (const char* extension : {"log", "accdb", "dll"}) {
    // EXPECT_THROW would not let the message be compared, hence the explicit try. ADD_FAILURE is
    // reached only when the conversion raises nothing.
    try {
      ExtensionToExportType(extension);
      ADD_FAILURE() << extension;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Cannot convert file type to export type");
    }
  }
  // Types and formats are numbered differently (17 becomes 20, 3 becomes 4), so a plain cast
  // between the two enums would pick the wrong one.
  EXPECT_EQ(static_cast<int>(ExportTypeToFileFormat(TDataExportType(17))), 20);
  EXPECT_EQ(static_cast<int>(ExportTypeToFileFormat(TDataExportType(3))), 4);
  // Every type goes to a format and back.
  for (int i = 0; i < DataExportTypeCount; ++i)
    EXPECT_EQ(FileFormatToExportType(ExportTypeToFileFormat(TDataExportType(i))), TDataExportType(i));
  EXPECT_EQ(GetExportTypeName(TDataExportType::ODS), "OpenDocument Spreadsheet");
  EXPECT_EQ(GetExportTypeImageIndex(TDataExportType::RTF), 8);
  EXPECT_EQ(GetExportTypeImageIndex(TDataExportType::DBF), 0);
  EXPECT_EQ(EncodingToExportPackEncoding(teUTF8), 3);
  EXPECT_EQ(EncodingToExportPackEncoding(teMAC), 2);
  EXPECT_TRUE(IsTextExportType(TDataExportType::JSON));
  EXPECT_FALSE(IsTextExportType(TDataExportType::LaTeX));
  // Having an options page and having additional options are separate questions: XML answers no to
  // the first and yes to the second.
  EXPECT_FALSE(ExportTypeHasOptionsPage(TDataExportType::XML));
  EXPECT_TRUE(ExportTypeHasAdditionalOptions(TDataExportType::XML));
  EXPECT_FALSE(ExportTypeHasAdditionalOptions(TDataExportType::LaTeX));

  QStringList list;
  FillXMLEncodings(&list);
  EXPECT_EQ(list.size(), 10);
  EXPECT_EQ(list.first(), "iso-8859-1");
  EXPECT_EQ(list.last(), "windows-1258");
  EXPECT_THROW(FillHTMLTemplateNames(nullptr), EAssertionFailed);
}

TEST(ExportOptions, NewSuiteHoldsTheDefaultsAndStoresNothing) {
  TExportOptionSuite suite;
  auto exportDefaults = TDataFormats::CreateForExport();
  // Both nodes carry the same name because the name is part of the dump; different names alone
  // would make the comparison fail.
  TStorageItem a("f"), b("f");
  suite.GetDataFormats()->Store(&a);
  exportDefaults->Store(&b);
  EXPECT_EQ(Dump(&a), Dump(&b));
  EXPECT_EQ(suite.GetDataFormats()->GetFloatFormat(), exportDefaults->GetFloatFormat());
  // The list of border styles depends on the format: 24 names for docx, 13 for xlsx and none for
  // ODS.
  EXPECT_EQ(suite.GetDocx()->BorderStyleNames.size(), 24);
  EXPECT_EQ(suite.GetXlsx()->BorderStyleNames.size(), 13);
  EXPECT_TRUE(suite.GetODS()->BorderStyleNames.isEmpty());
  EXPECT_EQ(suite.GetHTML()->Title, "Export Data");
  // The bare root name, with no brackets after it, means that neither a value nor a child node was
  // written.
  EXPECT_EQ(DumpOf(suite), "export");

  TExportOptions options;
  TStorageItem item("options");
  options.Store(&item);
  EXPECT_EQ(Dump(&item), "options");
}

TEST(ExportOptions, SuiteRoundTripsThroughAnXMLFileByteForByte) {
  QTemporaryDir dir;
  TExportOptionSuite suite;
  ChangeEverything(suite);
  const QString first = dir.filePath("first.xml"), second = dir.filePath("second.xml");
  StoreToXMLFile(&suite, first, "export");

  TExportOptionSuite restored;
  RestoreFromXMLFile(&restored, first);
  StoreToXMLFile(&restored, second, "export");
  // Equal files show that a second pass loses or reformats nothing. A member that Store left out
  // would be absent from both files and go unnoticed here, which is why single values are checked
  // below.
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));
  EXPECT_EQ(DumpOf(restored), DumpOf(suite));

  // Values arrive exactly, separators and quotes included.
  EXPECT_EQ(restored.GetCSV()->GetDelimiter(), u'\t');
  EXPECT_EQ(restored.GetFieldOptions()->Captions, QStringList({"ID=Key, \"primary\"", "NAME="}));
  EXPECT_EQ(restored.GetHeaderFooter()->Header, QStringList({"Report", "", "a, b"}));
  EXPECT_EQ(restored.GetHTML()->Title, "Orders <2024>");
  EXPECT_EQ(restored.GetHTML()->Template, htMurky);
  EXPECT_EQ(restored.GetXlsx()->GetHeaderStyle()->FontStyle, TFontStyles(fsBold) | fsUnderline);
  // ASSERT stops the test here if styles are missing, as GetStyle raises for an index past the
  // end.
  ASSERT_EQ(restored.GetXlsx()->GetStripStyles()->GetCount(), 2);
  EXPECT_EQ(restored.GetXlsx()->GetStripStyles()->GetStyle(0)->BackgroundColor, 0xEEEEEE);
  EXPECT_TRUE(*restored.GetXlsx()->GetStripStyles()->GetStyle(1) == TStyle());
  EXPECT_TRUE(restored.GetDocx()->UseBorder);
  EXPECT_EQ(restored.GetXLS()->StripType, stRow);

  TExportOptions options;
  options.ExportMode = exmNumber;
  options.ExportRecCount = 2500;
  options.TextFileEncoding = teUTF16;
  options.DatabaseFileName = QStringLiteral("/data/out file.mdb");
  StoreToXMLFile(&options, first, "options");
  TExportOptions options2;
  RestoreFromXMLFile(&options2, first);
  StoreToXMLFile(&options2, second, "options");
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));
  EXPECT_EQ(options2.ExportMode, exmNumber);
  EXPECT_EQ(options2.TextFileEncoding, teUTF16);
}

TEST(ExportOptions, StoredValuesMergeOverTheDefaults) {
  // A node that names a few values: the rest are the defaults, whatever the object held before.
  TStorageItem root("export");
  root.AddChild("html")->GetProperties()->SetValue("title", "Sales");
  root.AddChild("data_formats")->GetProperties()->SetValue("boolean_true", "Yes");
  TStorageItem* style = root.AddChild("excel2007")->AddChild("data_style");
  style->GetProperties()->SetValue("font_size", "9");
  // A style name that is not known is skipped without an error and the others count: the result is
  // italic alone, and only "italic" is written back.
  style->GetProperties()->SetValue("font_style", "italic,unknown");

  TExportOptionSuite suite;
  // Every member is changed first so that a Restore that merely overwrote the values named in the
  // node would leave traces the checks below find.
  ChangeEverything(suite);
  suite.Restore(&root);

  const TExportOptionSuite defaults;
  EXPECT_EQ(suite.GetHTML()->Title, "Sales");
  EXPECT_EQ(suite.GetHTML()->Template, htClassic);
  EXPECT_EQ(suite.GetHTML()->MaxRecords, 0);
  EXPECT_EQ(suite.GetDataFormats()->GetBooleanTrue(), "Yes");
  EXPECT_EQ(suite.GetDataFormats()->GetDateFormat(), defaults.GetDataFormats()->GetDateFormat());
  EXPECT_EQ(suite.GetDataFormats()->GetNullString(), defaults.GetDataFormats()->GetNullString());
  EXPECT_EQ(suite.GetDataFormats()->GetFloatFormat(), defaults.GetDataFormats()->GetFloatFormat());
  EXPECT_EQ(suite.GetXlsx()->GetDataStyle()->FontSize, 9);
  // Merging works value by value within a style too: the node gives a size of 9 but no font name,
  // so the name is the default.
  EXPECT_EQ(suite.GetXlsx()->GetDataStyle()->FontName, "Calibri");
  EXPECT_EQ(suite.GetXlsx()->GetDataStyle()->FontStyle, TFontStyles(fsItalic));
  EXPECT_EQ(suite.GetXlsx()->GetStripStyles()->GetCount(), 0);
  EXPECT_EQ(suite.GetCSV()->GetDelimiter(), defaults.GetCSV()->GetDelimiter());
  EXPECT_TRUE(suite.GetFieldOptions()->Fields.isEmpty());
  EXPECT_TRUE(suite.GetHeaderFooter()->IsEmpty());
  EXPECT_FALSE(suite.GetDocx()->UseBorder);
  EXPECT_EQ(suite.GetMDB()->TableName, "EXPORT_TABLE");
  EXPECT_EQ(suite.GetTXT()->ColumnSpacing, 1);
  EXPECT_EQ(suite.GetXLS()->StripType, stNone);
  // Only what differs from the defaults is written back.
  EXPECT_EQ(DumpOf(suite),
            "export[data_formats boolean_true=Yes,html title=Sales,excel2007[data_style font_size=9 "
            "font_style=italic]]");
}

TEST(ExportOptions, CopyingAndFieldOptions) {
  TExportOptionSuite suite;
  ChangeEverything(suite);
  TExportOptionSuite copy;
  copy.Assign(&suite);
  EXPECT_EQ(copy.GetXlsx()->GetStripStyles()->GetCount(), 2);
  EXPECT_EQ(copy.GetXlsx()->GetStripStyles()->StripType, 2);
  EXPECT_EQ(copy.GetXlsx()->GetHeaderStyle()->FontStyle, suite.GetXlsx()->GetHeaderStyle()->FontStyle);
  EXPECT_EQ(copy.GetDocx()->GetBorder()->Style, 3);
  // The office options copy their styles and border but not the use-border flag.
  EXPECT_FALSE(copy.GetDocx()->UseBorder);
  EXPECT_EQ(copy.GetFieldOptions()->Widths, QStringList({"ID=20", "NAME=0"}));
  // Assign takes an object of a matching kind; a suite and one of its members refuse each other in
  // both directions.
  EXPECT_THROW(copy.Assign(suite.GetHTML()), EConvertError);
  EXPECT_THROW(copy.GetHTML()->Assign(&suite), EConvertError);

  TExportFieldOptions fields;
  // Alignment is passed as a number and kept as a word: 1 becomes "AMOUNT=Right", while the width
  // 20 stays "AMOUNT=20".
  fields.AddField("AMOUNT", "Amount", 1, 20);
  EXPECT_EQ(fields.Alignments, QStringList({"AMOUNT=Right"}));
  EXPECT_EQ(fields.Widths, QStringList({"AMOUNT=20"}));
  fields.Clear();
  EXPECT_TRUE(fields.Fields.isEmpty() && fields.Captions.isEmpty());

  TOfficeExportOptions office;
  office.GetStripStyles()->Add()->FontSize = 20;
  office.GetStripStyles()->StripType = 1;
  office.UseBorder = true;
  office.GetFooterStyle()->FontColor = 255;
  // SetDefaults resets the strip styles in place and does not remove them: the one style stays and
  // its font size goes from 20 to 11. Restore, in the test above, ends with an empty list instead.
  office.SetDefaults();
  EXPECT_EQ(office.GetStripStyles()->GetCount(), 1);
  EXPECT_EQ(office.GetStripStyles()->GetStyle(0)->FontSize, 11);
  EXPECT_EQ(office.GetStripStyles()->StripType, 0);
  EXPECT_FALSE(office.UseBorder);
  EXPECT_EQ(office.GetFooterStyle()->FontColor, 0);
  EXPECT_THROW(office.GetStripStyles()->GetStyle(1), EListError);
}

TEST(ExportOptions, StripStyleFiles) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath("styles.ini");
  TStripStyles styles;
  styles.Add()->FontName = QStringLiteral("Arial");
  styles.Add();
  styles.GetStyle(1)->BackgroundColor = 0xC0C0C0;
  styles.GetStyle(1)->FontStyle = TFontStyles(fsBold);
  SaveXLSStripStyles(fileName, &styles);
  // Sections are numbered from 0, lines end in CR LF and a blank line closes each section. Colours
  // are written in decimal, so 0xC0C0C0 appears as 12632256.
  EXPECT_EQ(QString::fromUtf8(ReadBytes(fileName)),
            "[XLS_STYLE_0]\r\nfont_name=Arial\r\n\r\n"
            "[XLS_STYLE_1]\r\nfont_style=bold\r\nbackground_color=12632256\r\n\r\n");

  // Loading adds to the styles there are, one per section of the prefix.
  TStripStyles loaded;
  // This style takes index 0, so the two from the file land at 1 and 2. Its size of 8 must not
  // leak into them: the Arial section names no size and gets 11.
  loaded.Add()->FontSize = 8;
  LoadXLSStripStyles(fileName, &loaded);
  ASSERT_EQ(loaded.GetCount(), 3);
  EXPECT_EQ(loaded.GetStyle(1)->FontName, "Arial");
  EXPECT_EQ(loaded.GetStyle(1)->FontSize, 11);
  EXPECT_TRUE(*loaded.GetStyle(2) == *styles.GetStyle(1));
  TStripStyles none;
  // A file without sections of the wanted prefix is no error; it simply adds nothing.
  LoadRTFStripStyles(fileName, &none);
  EXPECT_EQ(none.GetCount(), 0);

  // Saving replaces the file; the RTF prefix, section names in any case.
  SaveRTFStripStyles(fileName, &styles);
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::Append));
  // Plain LF line ends, a lower-case section name and a gap in the numbering (9 after 1) are all
  // accepted. The [Other] section is passed over, so the count is 2 + 1 = 3.
  file.write("[rtf_strip_style_9]\nfont_size=20\n[Other]\nfont_size=30\n");
  file.close();
  LoadRTFStripStyles(fileName, &none);
  ASSERT_EQ(none.GetCount(), 3);
  EXPECT_EQ(none.GetStyle(2)->FontSize, 20);

  // A damaged file adds nothing and names its line; a missing one names the file.
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("font_size\n");
  file.close();
  TStripStyles untouched;
  try {
    LoadRTFStripStyles(fileName, &untouched);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("line 12")) << e.Message().toStdString();
  }
  // The sections before the bad line are valid, yet none of them is added: the list must stay as
  // it was unless the whole file can be read.
  EXPECT_EQ(untouched.GetCount(), 0);
  EXPECT_THROW(LoadXLSStripStyles(dir.filePath("missing.ini"), &untouched), EFileError);
}
