// The export's files at the edges of their formats and of their options: limits a reader of the
// format holds its cells to, configuration files that are damaged or cut short, and options whose
// text has blanks at its ends. Against a real SQLite file and files in a temporary folder.

#include "ExportReadBack.h"
#include "RealConnections.h"
#include "ZeosConnection.h"
#include "uDataSet.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"
#include "uExport4Exporters.h"
#include "uExport4StoringRoutines.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace exportreadback;

class ExportFileEdgesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TOwned<TZeosConnection> sqlite;

  void SetUp() override { sqlite = ConnectSQLiteFile(dir.filePath(QStringLiteral("source.db"))); }

  QString Export(TExportEngine& engine, TDataExportType type, const QString& name, const QString& sql) {
    auto d = sqlite->CreateDataset();
    d->SetSQL(sql);
    d->SetUniDirectional(true);
    d->Execute(emOpen);
    EXPECT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
    const QString file = dir.filePath(name);
    engine.Execute(int(type), d->GetNativeDataset(), file);
    return file;
  }

  QStringList Files() const {
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.removeAll(QStringLiteral("source.db"));
    return names;
  }

  QString WriteFile(const char* name, const QByteArray& bytes) const {
    const QString file = dir.filePath(QString::fromLatin1(name));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size());
    return file;
  }

  static QByteArray Bytes(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
  }
};

// The engine's options as a configuration text (to compare two engines).
QString Snapshot(TExportEngine& engine) {
  TStorageItem root(QStringLiteral("engine_options"));
  StoreExportEngine(&engine, &root);
  TXMLStoringVisitor visitor;
  root.Accept(&visitor);
  return visitor.GetText();
}

// A configuration file that is cut short, missing or no XML fails naming the file, and the engine
// and the chosen format stay as they were: read leniently, a file cut short gave the options
// before the cut and kept the earlier values of the rest, as if loaded whole.
TEST_F(ExportFileEdgesTest, ADamagedConfigurationFileFailsNamingItAndChangesNothing) {
  TExportEngine saved;
  saved.Options()->ExportEmpty = false;
  saved.CSVOptions()->SetDelimiter(u';');
  saved.XMLOptions()->DataLocation = 1;
  const QString whole = dir.filePath(QStringLiteral("whole.ecf"));
  SaveExportConfiguration(&saved, int(TDataExportType::CSV), whole);
  const QByteArray bytes = Bytes(whole);

  const QString files[] = {
      WriteFile("cut.ecf", bytes.left(bytes.indexOf("<html"))),
      WriteFile("cut-in-tag.ecf", bytes.left(bytes.indexOf("export_record_count"))),
      WriteFile("text.ecf", "not xml at all"),
      WriteFile("empty.ecf", QByteArray()),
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

  // The whole file still loads.
  TExportEngine engine;
  int format = int(TDataExportType::PDF);
  LoadExportConfiguration(&engine, whole, format);
  EXPECT_EQ(format, int(TDataExportType::CSV));
  EXPECT_EQ(Snapshot(engine), Snapshot(saved));
}

// Header and footer lines with blanks or empty lines at their ends, and data formats of blanks,
// come back from the file as they were: the header lost its first empty line, the indent of its
// first line and the blanks at the end of its last.
TEST_F(ExportFileEdgesTest, OptionsWithBlanksAtTheirEndsComeBackWhole) {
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

// A workbook cell holds at most 32767 characters: a longer text or the hexadecimal text of a
// longer binary value fails the export naming the field and row (the spreadsheet program cut
// the text, or refused the file, that the export had reported written). The limit itself and
// the OpenDocument spreadsheet (which has none) carry the value whole.
TEST_F(ExportFileEdgesTest, WorkbookCellsLongerThanASpreadsheetHoldsFailTheExport) {
  struct Case {
    TDataExportType type;
    const char* sql;
    const char* reader;  // nullptr: the export fails
    int length;
  };
  const Case cases[] = {
      {TDataExportType::Excel2007, "select 1 as id, printf('%.*c', 32768, 'x') as t", nullptr, 0},
      {TDataExportType::Excel2007, "select 1 as id, zeroblob(16384) as t", nullptr, 0},
      {TDataExportType::Excel2007, "select 1 as id, printf('%.*c', 32767, 'x') as t", "xlsx", 32767},
      {TDataExportType::ODS, "select 1 as id, printf('%.*c', 40000, 'x') as t", "ods", 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    TExportEngine engine;
    PlainFormats(engine);
    const QString name = QStringLiteral("long.") + GetExportTypeExtension(int(c.type));
    if (!c.reader) {
      try {
        Export(engine, c.type, name, QString::fromLatin1(c.sql));
        ADD_FAILURE() << "no error";
      } catch (const EExportError& e) {
        EXPECT_TRUE(e.Message().contains(u"field \"t\" in row 1")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(dir.filePath(name)));
      }
      EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
      continue;
    }
    const Rows rows =
        ReadBack(QString::fromLatin1(c.reader), Export(engine, c.type, name, QString::fromLatin1(c.sql)));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], QString(c.length, u'x'));
    QFile::remove(dir.filePath(name));
  }
}

// Texts at the edges of each format's escaping read back exactly through a real reader: a
// character outside the Basic Multilingual Plane, the end of a CDATA section, a backslash, quotes,
// the delimiter and blanks at both ends. A control character XML 1.0 cannot carry fails the XML
// based formats naming the field and row, and goes escaped into JSON and CSV.
TEST_F(ExportFileEdgesTest, TextsAtTheEdgesOfEachFormatsEscapingReadBackExactly) {
  const QString edgy = QStringLiteral("  \U0001D11E]]>\\\"'a,b;\t  ");
  const QString literal = u'\'' + QString(edgy).replace(u'\'', QStringLiteral("''")) + u'\'';
  const QString sql = QStringLiteral("select 1 as id, %1 as t, char(1) || 'x' as c").arg(literal);
  struct Case {
    TDataExportType type;
    const char* reader;
    bool captions;
    bool carriesControl;
  };
  const Case cases[] = {
      {TDataExportType::CSV, "csv", true, true},   {TDataExportType::JSON, "json", false, true},
      {TDataExportType::XML, "xml", false, false}, {TDataExportType::Excel2007, "xlsx", true, false},
      {TDataExportType::ODS, "ods", true, false},  {TDataExportType::Word2007, "docx", true, false},
      {TDataExportType::ODT, "odt", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GetExportTypeName(c.type).toStdString());
    TExportEngine engine;
    PlainFormats(engine);
    const QString name = QStringLiteral("edge.") + GetExportTypeExtension(int(c.type));
    Rows expected = {{QStringLiteral("1"), edgy}};
    if (c.captions) expected.insert(expected.begin(), {QStringLiteral("id"), QStringLiteral("t")});
    Rows rows =
        ReadBack(QString::fromLatin1(c.reader),
                 Export(engine, c.type, name, QStringLiteral("select 1 as id, %1 as t").arg(literal)));
    EXPECT_EQ(rows, expected) << Show(rows);
    if (c.carriesControl) {
      rows = ReadBack(QString::fromLatin1(c.reader), Export(engine, c.type, name, sql));
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows.back().back(), QStringLiteral("\u0001x"));
    } else {
      try {
        Export(engine, c.type, name, sql);
        ADD_FAILURE() << "no error";
      } catch (const EExportError& e) {
        EXPECT_TRUE(e.Message().contains(u"field \"c\" in row 1")) << e.Message().toStdString();
      }
    }
    QFile::remove(dir.filePath(name));
  }
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

// DBF names are ten ASCII characters: names cut to the same ten, or made alike by letters outside
// ASCII, each keep a name of their own and their own values.
TEST_F(ExportFileEdgesTest, DbfNamesCutToTenCharactersStayApart) {
  TExportEngine engine;
  const Rows rows = ReadBack(
      QStringLiteral("dbf"),
      Export(engine, TDataExportType::DBF, QStringLiteral("n.dbf"),
             QStringLiteral("select 1 as customer_name_first, 2 as customer_name_last, 3 as \"prénom\", "
                            "4 as \"pr_nom\", 5 as customer_2")));
  const Rows expected = {{"CUSTOMER_N", "CUSTOMER_2", "PR_NOM", "PR_NOM2", "CUSTOMER_3"},
                         {"1", "2", "3", "4", "5"}};
  EXPECT_EQ(rows, expected) << Show(rows);
}

// A worksheet has 1048576 rows: an export with more fails naming the file and leaves no workbook
// (the spreadsheet program dropped the rows beyond the last, of a workbook reported written). The
// captions count as a row: without them the same rows fit.
TEST_F(ExportFileEdgesTest, MoreRowsThanAWorksheetHoldsFailTheExcel2007Export) {
  const QString rows = QStringLiteral(
      "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1048576) select x from c");
  TExportEngine engine;
  const QString file = dir.filePath(QStringLiteral("rows.xlsx"));
  try {
    Export(engine, TDataExportType::Excel2007, QStringLiteral("rows.xlsx"), rows);
    ADD_FAILURE() << "no error";
  } catch (const EExportError& e) {
    EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(u"1048576 rows")) << e.Message().toStdString();
  }
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();

  engine.Options()->AllowCaptions = false;
  Export(engine, TDataExportType::Excel2007, QStringLiteral("rows.xlsx"), rows);
  EXPECT_EQ(Files(), QStringList{QStringLiteral("rows.xlsx")});
}

// Every format, when the query fails after rows were written: the export fails with the query's
// error, the earlier file of the name is left as it was and nothing else stays in the folder.
TEST_F(ExportFileEdgesTest, AQueryFailingMidWayLeavesTheEarlierFileOfEveryFormat) {
  // SQLite raises "integer overflow" when the row with x = 50 is stepped to, after rows were read.
  const QString sql = QStringLiteral(
      "with recursive s(x) as (select 1 union all select x + 1 from s where x < 120) "
      "select x, case when x = 50 then abs(-9223372036854775807 - 1) else x end as y from s");
  for (int code = 0; code < DataExportTypeCount; ++code) {
    if (!ExportTypeHasWriter(code)) continue;
    const auto type = TDataExportType(code);
    SCOPED_TRACE(GetExportTypeName(type).toStdString());
    const QByteArray earlier("the earlier export\r\n");
    const char* name = "kept.out";
    const QString file = WriteFile(name, earlier);
    TExportEngine engine;
    // Several files of an HTML export: each of them waits for the whole run.
    engine.HTMLOptions()->UseMultiFile = true;
    engine.HTMLOptions()->MaxRecords = 10;
    engine.HTMLOptions()->GenerateIndex = true;
    try {
      Export(engine, type, QString::fromLatin1(name), sql);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(u"overflow", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    EXPECT_EQ(Bytes(file), earlier);
    EXPECT_EQ(Files(), QStringList{QString::fromLatin1(name)});
  }
}

// Column names with characters that are letters or digits to Unicode but no name characters to
// XML 1.0 ("µ", "²", "ª", "½") become names an XML reader takes, as elements and as attributes.
TEST_F(ExportFileEdgesTest, XmlNodeNamesFromColumnNamesAreNamesXmlAllows) {
  const QString sql = QStringLiteral(
      "select 1 as \"dauer_µs\", 2 as \"fläche_m²\", 3 as \"ªb\", 4 as \"½\", 5 as \"·x\", 6 as \"x·y\"");
  for (int location : {0, 1}) {
    SCOPED_TRACE(location);
    TExportEngine engine;
    engine.XMLOptions()->DataLocation = location;
    const Rows rows =
        ReadBack(QStringLiteral("xml"), Export(engine, TDataExportType::XML, QStringLiteral("n.xml"), sql));
    EXPECT_EQ(rows, (Rows{{"1", "2", "3", "4", "5", "6"}})) << Show(rows);
  }
}

// The wizard's template keeps the field selection beside the engine's options: names and captions
// with commas, quotes, blanks at their ends and empty captions come back from the file as they were.
TEST_F(ExportFileEdgesTest, FieldOptionsInATemplateComeBackWhole) {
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

// LaTeX's row end "\\\\" takes a "*" or a "[...]" after it, blanks skipped, as its own: a row
// whose first value begins with one lost its star or failed the document. No line after a row end
// begins with either, and the values are all there.
TEST_F(ExportFileEdgesTest, LaTeXRowsStartingWithAStarOrBracketAreNotTakenByTheRowEnd) {
  TExportEngine engine;
  engine.Options()->AllowCaptions = false;
  QFile f(Export(engine, TDataExportType::LaTeX, QStringLiteral("t.tex"),
                 QStringLiteral("select 'first' as v, 1 as n union all select '*starred', 2 union all "
                                "select '  [1] note', 3 union all select '[x]', 4")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  int rows = 0;
  for (int i = 1; i < lines.size(); ++i) {
    if (!lines[i - 1].endsWith(u"\\\\")) continue;
    ++rows;
    const QString next = lines[i].trimmed();
    EXPECT_FALSE(next.startsWith(u'*') || next.startsWith(u'[')) << lines[i].toStdString();
  }
  EXPECT_EQ(rows, 4);
  const QString text = lines.join(u'\n');
  for (const char* v : {"*starred & 2", "  [1] note & 3", "[x] & 4"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(v))) << v << "\n" << text.toStdString();
}

// Every line break convention in a LaTeX cell is a line break: a lone CR was dropped and joined
// the words on its two sides.
TEST_F(ExportFileEdgesTest, LaTeXCellsKeepLineBreaksOfEveryConvention) {
  TExportEngine engine;
  engine.Options()->AllowCaptions = false;
  QFile f(
      Export(engine, TDataExportType::LaTeX, QStringLiteral("b.tex"),
             QStringLiteral("select 'a' || char(13) || 'b' || char(13, 10) || 'c' || char(10) || 'd' as v")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(u"a\\newline{}b\\newline{}c\\newline{}d \\\\")) << text.toStdString();
}

// A Boolean column whose values are not all Booleans ("maybe", 2) goes into DBF as text with every
// value as it is: the logical field turned each of them into T. A column of Booleans stays logical.
TEST_F(ExportFileEdgesTest, DbfLogicalFieldsHoldOnlyBooleans) {
  sqlite->ExecSQL(QStringLiteral("create table flags (n integer, good boolean, bad boolean)"));
  sqlite->ExecSQL(
      QStringLiteral("insert into flags values (1, 1, 1), (2, 0, 'maybe'), (3, null, 2), (4, 1, null)"));
  TExportEngine engine;
  const QString file = Export(engine, TDataExportType::DBF, QStringLiteral("f.dbf"),
                              QStringLiteral("select * from flags order by n"));
  const Rows rows = ReadBack(QStringLiteral("dbf"), file);
  const Rows expected = {{"N", "GOOD", "BAD"},
                         {"1", "true", "true"},
                         {"2", "false", "maybe"},
                         {"3", kNull, "2"},
                         {"4", "true", kNull}};
  EXPECT_EQ(rows, expected) << Show(rows);
  // The field descriptors' types: numeric, logical, character.
  const QByteArray bytes = Bytes(file);
  ASSERT_GT(bytes.size(), 32 * 4);
  EXPECT_EQ(bytes[32 + 11], 'N');
  EXPECT_EQ(bytes[64 + 11], 'L');
  EXPECT_EQ(bytes[96 + 11], 'C');
}

// The links between the files of an HTML export (navigation, index, style sheet) lead to the files
// written, whatever the file name holds: a "#", "?" or "%" in it made the browser look for another
// file (or read the rest as a fragment).
TEST_F(ExportFileEdgesTest, HtmlLinksLeadToTheFilesWrittenWhateverTheirNames) {
  sqlite->ExecSQL(QStringLiteral("create table n (a integer)"));
  sqlite->ExecSQL(QStringLiteral("insert into n values (1), (2), (3), (4), (5)"));
  TExportEngine engine;
  engine.HTMLOptions()->UseMultiFile = true;
  engine.HTMLOptions()->MaxRecords = 2;
  engine.HTMLOptions()->GenerateIndex = true;
  engine.HTMLOptions()->CSSUsingType = usExternal;
  engine.HTMLOptions()->CSSFileName = QStringLiteral("style #2?.css");
  Export(engine, TDataExportType::HTML, QStringLiteral("report #1 100% ?.html"),
         QStringLiteral("select a from n order by a"));
  const QStringList files = Files();
  ASSERT_EQ(files.size(), 5) << files.join(u' ').toStdString();  // three parts, the index, the style sheet
  static const QRegularExpression link(QStringLiteral("(?:href)=\"([^\"]*)\""));
  int links = 0;
  for (const QString& name : files) {
    if (!name.endsWith(u".html")) continue;
    const QUrl page = QUrl::fromLocalFile(dir.filePath(name));
    const QString html = QString::fromUtf8(Bytes(dir.filePath(name)));
    for (auto m = link.globalMatch(html); m.hasNext();) {
      const QString href = m.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
      const QUrl target = page.resolved(QUrl(href));
      ++links;
      EXPECT_TRUE(target.fragment().isEmpty() && !target.hasQuery()) << href.toStdString();
      EXPECT_TRUE(QFile::exists(target.toLocalFile())) << name.toStdString() << ": " << href.toStdString();
    }
  }
  EXPECT_GE(links, 10);
}

// A target whose name has the 255 bytes a file name may have (as the names the comparison export
// makes from long object names) is written in every format: the files written aside it took the
// whole name and a suffix, a name too long to create.
TEST_F(ExportFileEdgesTest, ATargetNameOfTheLongestLengthIsWrittenInEveryFormat) {
  const QString sql = QStringLiteral("select 1 as a, 'x' as b");
  for (int code = 0; code < DataExportTypeCount; ++code) {
    if (!ExportTypeHasWriter(code)) continue;
    const auto type = TDataExportType(code);
    SCOPED_TRACE(GetExportTypeName(type).toStdString());
    // Letters of two bytes and one of four (a surrogate pair) at the cut.
    const QString name =
        QFileInfo(ExportFileNameInFolder(
                      QString(), QString(100, u'é') + QStringLiteral("\U0001D11E") + QString(100, u'n'),
                      GetExportTypeExtension(code)))
            .fileName();
    ASSERT_EQ(name.toUtf8().size(), 255);
    TExportEngine engine;
    engine.Options()->AllowCaptions = false;
    Export(engine, type, name, sql);
    EXPECT_EQ(Files(), QStringList{name});
    QFile::remove(dir.filePath(name));
  }
}

}  // namespace
