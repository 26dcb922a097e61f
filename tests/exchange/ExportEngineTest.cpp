// The export engine against real result sets (a SQLite file and a scratch schema on the PostgreSQL
// test server). Each written file is read back by a real reader of its format (readback.py:
// Python's csv, json, xml and html modules, openpyxl, odfpy; pdftotext), and compared cell by cell.

#include "ExportReadBack.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "ZeosConnection.h"
#include "uDataSet.h"
#include "uExport4HtmlTemplate.h"
#include "uExport4Engine.h"
#include "uExport4Exporters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using namespace exportreadback;

QString ReadText(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  return QString::fromUtf8(f.readAll());
}

// A hostile text: markup, quotes, the CSV delimiter, a line break and letters outside Latin-1.
const QString kHostile = QStringLiteral("</td><script>alert(1)</script> & \"q\", ;\\{}%$_#\nGrüße 東京");

class ExportEngineTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TOwned<TZeosConnection> sqlite;

  void SetUp() override {
    sqlite = ConnectSQLiteFile(dir.filePath(QStringLiteral("source.db")));
    sqlite->ExecSQL(
        QStringLiteral("create table t (id integer primary key, flag boolean, amount decimal(31,8), data "
                       "blob, name text, score real)"));
    sqlite->ExecSQL(QStringLiteral("insert into t values (1, 1, '1234567.12345678', x'00ff10', ?, 0.25)")
                        .replace(u'?', QStringLiteral("'") +
                                           QString(kHostile).replace(u'\'', QStringLiteral("''")) + u'\''));
    sqlite->ExecSQL(QStringLiteral("insert into t values (2, 0, '-0.5', x'', 'plain  two  blanks', -1.5)"));
    sqlite->ExecSQL(QStringLiteral("insert into t values (3, null, null, null, null, null)"));
  }

  TOwned<TEngDataset> Open(TZeosConnection* c, const QString& sql, bool forwardOnly = true) {
    auto d = c->CreateDataset();
    d->SetSQL(sql);
    d->SetUniDirectional(forwardOnly);
    d->Execute(emOpen);
    EXPECT_FALSE(d->HasError()) << d->GetLastErrorMessage().toStdString();
    return d;
  }

  QString Export(TExportEngine& engine, int code, const QString& name,
                 const QString& sql = QStringLiteral("select * from t order by id")) {
    auto d = Open(sqlite.get(), sql);
    const QString file = dir.filePath(name);
    engine.Execute(code, d->GetNativeDataset(), file);
    return file;
  }

  QStringList Leftovers() const {
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.removeAll(QStringLiteral("source.db"));
    return names;
  }
};

const std::vector<QString> kCaptions = {"id", "flag", "amount", "data", "name", "score"};
// The SQLite rows, each value in its exact form. (SQLite keeps decimals of up to 15 digits
// exactly; the PostgreSQL case below has longer ones.)
const Rows kSQLiteRows = {
    {"1", "true", "1234567.12345678", "00FF10", kHostile, "0.25"},
    {"2", "false", "-0.5", "", "plain  two  blanks", "-1.5"},
    {"3", kNull, kNull, kNull, kNull, kNull},
};

// Where a format cannot tell an empty value from none, both read back as none.
Rows NullsAsEmpty(Rows rows, const QString& empty) {
  for (auto& r : rows)
    for (QString& c : r)
      if (c == kNull || c.isEmpty()) c = empty;
  return rows;
}

TEST_F(ExportEngineTest, EveryTabularFormatReadsBackEveryValueExactly) {
  struct Case {
    TDataExportType type;
    const char* reader;
    bool captions;      // the reader sees the caption row
    const char* empty;  // what an empty or null cell reads as (nullptr: they stay apart)
  };
  const Case cases[] = {
      {TDataExportType::CSV, "csv", true, ""},       {TDataExportType::JSON, "json", false, nullptr},
      {TDataExportType::XML, "xml", false, nullptr}, {TDataExportType::Excel2007, "xlsx", true, "<null>"},
      {TDataExportType::ODS, "ods", true, "<null>"}, {TDataExportType::HTML, "html", true, ""},
      {TDataExportType::Word2007, "docx", true, ""}, {TDataExportType::ODT, "odt", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GetExportTypeName(c.type).toStdString());
    TExportEngine engine;
    PlainFormats(engine);
    const QString file =
        Export(engine, int(c.type), QStringLiteral("out.") + GetExportTypeExtension(int(c.type)));
    Rows expected = kSQLiteRows;
    if (c.captions) expected.insert(expected.begin(), kCaptions);
    if (c.empty) expected = NullsAsEmpty(expected, QString::fromUtf8(c.empty));
    Rows actual = ReadBack(QString::fromLatin1(c.reader), file);
    if (c.empty) actual = NullsAsEmpty(actual, QString::fromUtf8(c.empty));
    EXPECT_EQ(actual, expected) << Show(actual);
  }
  EXPECT_EQ(Leftovers().size(), std::size(cases)) << Leftovers().join(u' ').toStdString();
}

TEST_F(ExportEngineTest, DocumentFormatsCarryEveryValueEscapedForTheirMarkup) {
  TExportEngine engine;
  PlainFormats(engine);
  engine.HeaderFooterOptions()->Header = {QStringLiteral("Report <b>head</b> & {braces}")};
  engine.HeaderFooterOptions()->Footer = {QStringLiteral("End of report")};

  // PDF: the text layer holds the values (pdftotext reads it); the columns are wide enough for
  // each value to stand on one line.
  engine.FieldOptions()->Widths = {QStringLiteral("amount=30"), QStringLiteral("name=60")};
  const QString pdf = PdfText(Export(engine, int(TDataExportType::PDF), QStringLiteral("out.pdf")));
  for (const QString& v :
       {QStringLiteral("1234567.12345678"), QStringLiteral("alert(1)"), QStringLiteral("-0.5"),
        QStringLiteral("Report <b>head</b>"), QStringLiteral("End of report")})
    EXPECT_TRUE(QString(pdf).remove(u'\n').contains(v)) << v.toStdString() << "\n" << pdf.toStdString();

  // RTF: braces and backslashes escaped, non-ASCII letters as \u escapes, nothing raw.
  const QString rtf = ReadText(Export(engine, int(TDataExportType::RTF), QStringLiteral("out.rtf")));
  EXPECT_TRUE(rtf.startsWith(u"{\\rtf1"));
  EXPECT_TRUE(rtf.contains(u"\\\\\\{\\}%$_#\\line Gr\\u252?\\u223?e \\u26481?\\u20140?"))
      << rtf.toStdString();
  EXPECT_TRUE(rtf.contains(u"Report <b>head</b> & \\{braces\\}"));
  // Every line break convention is a line break, and other control characters keep their code.
  const QString breaks = ReadText(Export(
      engine, int(TDataExportType::RTF), QStringLiteral("breaks.rtf"),
      QStringLiteral(
          "select 'a' || char(13) || 'b' || char(13, 10) || 'c' || char(10) || 'd' || char(1) || 'e' as v")));
  EXPECT_TRUE(breaks.contains(u"a\\line b\\line c\\line d\\'01e")) << breaks.toStdString();
  // Word 97-2003 is the same writer under the other name.
  EXPECT_EQ(ReadText(Export(engine, int(TDataExportType::Word), QStringLiteral("out.doc"))), rtf);

  // LaTeX: every special character escaped.
  const QString tex = ReadText(Export(engine, int(TDataExportType::LaTeX), QStringLiteral("out.tex")));
  EXPECT_TRUE(tex.contains(u"\\textless{}/td\\textgreater{}\\textless{}script\\textgreater{}alert(1)"))
      << tex.toStdString();
  EXPECT_TRUE(tex.contains(u"\\& \"q\", ;\\textbackslash{}\\{\\}\\%\\$\\_\\#\\newline{}Grüße 東京"));
  EXPECT_TRUE(tex.contains(u"1234567.12345678 & "));

  // HTML: the hostile value is a cell's text, no script element (readback.py flags one).
  const Rows html = ReadBack(QStringLiteral("html"),
                             Export(engine, int(TDataExportType::HTML), QStringLiteral("out.html")));
  ASSERT_GE(html.size(), 2u);
  EXPECT_EQ(html[1][4], kHostile);
}

// The background colour a style allows (as the options' preview shows it) shades the cells of the
// rows it styles; white and a background not allowed shade nothing.
TEST_F(ExportEngineTest, RtfStyleBackgroundsShadeTheirCells) {
  TExportEngine engine;
  engine.RTFOptions()->Data.BackgroundColor = 0x00FFFF;  // yellow, as 0x00BBGGRR
  const QString sql = QStringLiteral("select id, name from t where id < 3 order by id");
  const QString rtf = ReadText(Export(engine, int(TDataExportType::RTF), QStringLiteral("shaded.rtf"), sql));
  const QString table = rtf.mid(rtf.indexOf(u"{\\colortbl;") + 11);
  const qsizetype yellow = table.left(table.indexOf(u'}')).split(u';').indexOf(u"\\red255\\green255\\blue0") + 1;
  ASSERT_GT(yellow, 0) << rtf.toStdString();
  // Two data rows of two cells; the caption row keeps the page's white.
  EXPECT_EQ(rtf.count(QStringLiteral("\\clcbpat%1\\clbrdrt").arg(yellow)), 4) << rtf.toStdString();
  EXPECT_EQ(rtf.count(u"\\clcbpat"), 4);

  engine.RTFOptions()->Data.AllowBackground = false;
  const QString plain = ReadText(Export(engine, int(TDataExportType::RTF), QStringLiteral("plain.rtf"), sql));
  EXPECT_FALSE(plain.contains(u"\\clcbpat")) << plain.toStdString();
}

TEST_F(ExportEngineTest, OfficeStylesReachTheCells) {
  TExportEngine engine;
  TOfficeExportOptions* o = engine.XlsxOptions();
  o->GetCaptionStyle()->FontStyle = fsBold;
  o->GetCaptionStyle()->FontSize = 14;
  o->GetCaptionStyle()->AllowBackground = true;
  o->GetCaptionStyle()->BackgroundColor = 0x0000FF;  // red, as 0x00BBGGRR
  o->GetDataStyle()->FontStyle = fsItalic;
  o->GetDataStyle()->FontColor = 0xFF0000;  // blue
  // Strips by row: the data rows take the strip styles in turn instead of the data style.
  o->GetStripStyles()->StripType = 2;
  for (int color : {0x00FF00, 0xFFFF00}) {
    TStyle* strip = o->GetStripStyles()->Add();
    strip->AllowBackground = true;
    strip->BackgroundColor = color;
  }
  o->UseBorder = true;
  o->GetBorder()->Style = 1;
  const Rows rows = ReadBack(QStringLiteral("xlsx-styles"),
                             Export(engine, int(TDataExportType::Excel2007), QStringLiteral("styled.xlsx"),
                                    QStringLiteral("select id from t order by id")));
  const Rows expected = {{"bold - 14 FF000000 FFFF0000 medium"},
                         {"- - 11 FF000000 FF00FF00 medium"},
                         {"- - 11 FF000000 FF00FFFF medium"},
                         {"- - 11 FF000000 FF00FF00 medium"}};
  EXPECT_EQ(rows, expected) << Show(rows);
  // Without strips the data style holds.
  o->GetStripStyles()->Clear();
  const Rows plain = ReadBack(QStringLiteral("xlsx-styles"),
                              Export(engine, int(TDataExportType::Excel2007), QStringLiteral("plain.xlsx"),
                                     QStringLiteral("select id from t where id = 1")));
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1][0], QStringLiteral("- italic 11 FF0000FF - medium"));
}

TEST_F(ExportEngineTest, PlainTextFormatsLayOutEveryValue) {
  TExportEngine engine;
  PlainFormats(engine);
  engine.DataFormats()->SetNullString(QStringLiteral("NULL"));
  // Fixed-width text: the columns line up at the widest value; numbers right-aligned.
  const QString txt = ReadText(Export(engine, int(TDataExportType::Text), QStringLiteral("out.txt"),
                                      QStringLiteral("select id, amount, score from t order by id")));
  EXPECT_EQ(txt, QStringLiteral("id amount           score\r\n"
                                " 1 1234567.12345678  0.25\r\n"
                                " 2             -0.5  -1.5\r\n"
                                " 3             NULL  NULL\r\n"));
  // DIF: numbers as numeric tuples with all their digits, texts quoted.
  const QString dif = ReadText(Export(engine, int(TDataExportType::DIF), QStringLiteral("out.dif"),
                                      QStringLiteral("select id, amount, name from t where id = 2")));
  EXPECT_TRUE(dif.contains(u"-1,0\r\nBOT\r\n0,2\r\nV\r\n0,-0.5\r\nV\r\n1,0\r\n\"plain  two  blanks\"\r\n"))
      << dif.toStdString();
  EXPECT_TRUE(dif.endsWith(u"-1,0\r\nEOD\r\n"));
  // SYLK: semicolons doubled; a line break has no SYLK form and fails naming the field and row.
  const QString slk = ReadText(Export(engine, int(TDataExportType::SYLK), QStringLiteral("out.slk"),
                                      QStringLiteral("select id, amount, 'a;b' as s from t where id = 1")));
  EXPECT_TRUE(slk.contains(u"C;Y2;X2;K1234567.12345678\r\nC;Y2;X3;K\"a;;b\"\r\n")) << slk.toStdString();
  try {
    Export(engine, int(TDataExportType::SYLK), QStringLiteral("bad.slk"));
    ADD_FAILURE() << "no error";
  } catch (const EExportError& e) {
    EXPECT_TRUE(e.Message().contains(u"field \"name\" in row 1")) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bad.slk"))));
}

// DIF and SYLK numbers are read into doubles by the programs that open them: an integer beyond
// 2^53 would lose its last digits there, so it goes as text with every digit; 2^53 itself is a
// number still.
TEST_F(ExportEngineTest, DifAndSylkWriteNumbersNoDoubleHoldsAsText) {
  TExportEngine engine;
  PlainFormats(engine);
  engine.Options()->AllowCaptions = false;
  const QString sql = QStringLiteral(
      "select 9007199254740993 as big, 9007199254740992 as edge, -9223372036854775807 - 1 as low");
  const QString dif = ReadText(Export(engine, int(TDataExportType::DIF), QStringLiteral("big.dif"), sql));
  EXPECT_TRUE(dif.contains(u"BOT\r\n1,0\r\n\"9007199254740993\"\r\n0,9007199254740992\r\nV\r\n"
                           u"1,0\r\n\"-9223372036854775808\"\r\n"))
      << dif.toStdString();
  const QString slk = ReadText(Export(engine, int(TDataExportType::SYLK), QStringLiteral("big.slk"), sql));
  EXPECT_TRUE(slk.contains(u"C;Y1;X1;K\"9007199254740993\"\r\nC;Y1;X2;K9007199254740992\r\n"
                           u"C;Y1;X3;K\"-9223372036854775808\"\r\n"))
      << slk.toStdString();
}

TEST_F(ExportEngineTest, DBFHoldsEachColumnAtItsWidestValue) {
  TExportEngine engine;
  const Rows rows =
      ReadBack(QStringLiteral("dbf"),
               Export(engine, int(TDataExportType::DBF), QStringLiteral("out.dbf"),
                      QStringLiteral("select id, flag, amount, score, data from t order by id")));
  const Rows expected = {{"ID", "FLAG", "AMOUNT", "SCORE", "DATA"},
                         {"1", "true", "1234567.12345678", "0.25", "00FF10"},
                         {"2", "false", "-0.50000000", "-1.50", kNull},
                         {"3", kNull, kNull, kNull, kNull}};
  EXPECT_EQ(rows, expected) << Show(rows);
}

TEST_F(ExportEngineTest, PostgreSQLColumnKindsArriveExactly) {
  if (!HasPostgreSQLTestServer()) GTEST_SKIP() << "no PostgreSQL test server";
  // A database of this executable's own: other test executables refresh the shared one whole.
  auto pg = ConnectOwnPostgreSQLDatabase(QStringLiteral("_exchange"));
  pg->ExecSQL(QStringLiteral("drop schema if exists export_kinds cascade"));
  pg->ExecSQL(QStringLiteral("create schema export_kinds"));
  pg->ExecSQL(
      QStringLiteral("create table export_kinds.k (i2 smallint, i4 integer, i8 bigint, n numeric(31,8), f4 "
                     "real, f8 double precision, "
                     "b boolean, d date, t time, ts timestamp(3), s text, v varchar(20), c char(4), bin "
                     "bytea, u uuid, j json)"));
  pg->ExecSQL(QStringLiteral(
      "insert into export_kinds.k values (-32768, 2147483647, -9223372036854775808, "
      "12345678901234567890.12345678, 0.25, "
      "0.1, true, '2024-02-29', '23:59:58', '2024-02-29 23:59:59.123', 'Grüße', 'v', 'ab', '\\x00ff', "
      "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '{\"a\": [1, 2]}'), "
      "(null, null, null, -0.00000001, null, null, false, null, null, null, null, null, null, null, null, "
      "null)"));
  const Rows exact = {{"-32768", "2147483647", "-9223372036854775808", "12345678901234567890.12345678",
                       "0.25", "0.1", "true", "2024-02-29", "23:59:58", "2024-02-29 23:59:59.123", "Grüße",
                       "v", "ab  ", "00FF", "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11", "{\"a\": [1, 2]}"},
                      {kNull, kNull, kNull, "-0.00000001", kNull, kNull, "false", kNull, kNull, kNull, kNull,
                       kNull, kNull, kNull, kNull, kNull}};
  for (const auto& [type, reader] :
       {std::pair{TDataExportType::JSON, "json"}, std::pair{TDataExportType::XML, "xml"},
        std::pair{TDataExportType::Excel2007, "xlsx"}, std::pair{TDataExportType::ODS, "ods"},
        std::pair{TDataExportType::CSV, "csv"}}) {
    SCOPED_TRACE(reader);
    TExportEngine engine;
    PlainFormats(engine);
    engine.DataFormats()->SetDateTimeFormat(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    engine.Options()->AllowCaptions = false;
    auto d = Open(pg.get(), QStringLiteral("select * from export_kinds.k order by n desc"));
    const QString file = dir.filePath(QStringLiteral("pg.") + GetExportTypeExtension(int(type)));
    engine.Execute(int(type), d->GetNativeDataset(), file);
    Rows actual = ReadBack(QString::fromLatin1(reader), file);
    Rows expected = exact;
    if (type == TDataExportType::CSV) {
      expected = NullsAsEmpty(expected, QString());
      actual = NullsAsEmpty(actual, QString());
    }
    EXPECT_EQ(actual, expected) << Show(actual);
  }
  pg->ExecSQL(QStringLiteral("drop schema export_kinds cascade"));
}

TEST_F(ExportEngineTest, AFailedExportLeavesTheEarlierFileAsItWas) {
  const QString file = dir.filePath(QStringLiteral("kept.csv"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier export\r\n");
  }
  TExportEngine engine;
  // The Windows-1252 code page has no letters for "東京": the export fails naming the value.
  engine.Options()->TextFileEncoding = teAnsi;
  SetAnsiCodePage(1252);
  try {
    auto d = Open(sqlite.get(), QStringLiteral("select * from t order by id"));
    engine.Execute(int(TDataExportType::CSV), d->GetNativeDataset(), file);
    ADD_FAILURE() << "no error";
  } catch (const EExportError& e) {
    EXPECT_TRUE(e.Message().contains(u"field \"name\" in row 1")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(u"東京"));
  }
  EXPECT_EQ(ReadText(file), QStringLiteral("earlier export\r\n"));
  EXPECT_EQ(Leftovers(), QStringList{QStringLiteral("kept.csv")});

  // Text the code page holds is written in it, and the earlier file is replaced whole.
  auto d = Open(sqlite.get(), QStringLiteral("select 'Grüße' as g"));
  engine.Execute(int(TDataExportType::CSV), d->GetNativeDataset(), file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\"g\"\r\n\"Gr\xFC\xDF"
                                    "e\"\r\n"));
  SetAnsiCodePage(0);

  // UTF-16 files start with their byte-order mark and carry every letter.
  engine.Options()->TextFileEncoding = teUTF16;
  const Rows rows = ReadBack(QStringLiteral("json"),
                             Export(engine, int(TDataExportType::JSON), QStringLiteral("u16.json"),
                                    QStringLiteral("select name from t where id = 1")),
                             {QStringLiteral("utf-16")});
  EXPECT_EQ(rows, (Rows{{kHostile}}));

  // A folder that does not exist fails before anything is written.
  EXPECT_THROW(Export(engine, int(TDataExportType::CSV), QStringLiteral("missing/out.csv")), EFileError);
}

// A character no installed font has would be missing from the page of a PDF reported written: the
// export warns naming the first such value, or fails when exact output is asked.
TEST_F(ExportEngineTest, PdfWarnsOfACharacterNoFontHasOrFailsForExactOutput) {
  const QString odd = QStringLiteral("odd ") + QString::fromUcs4(U"\U0010FFFD") + QStringLiteral(" here");
  sqlite->ExecSQL(QStringLiteral("create table g (id integer, label text)"));
  sqlite->ExecSQL(QStringLiteral("insert into g values (1, 'plain'), (2, '%1'), (3, '%1 again')").arg(odd));
  const QString query = QStringLiteral("select * from g order by id");
  TExportEngine engine;
  PlainFormats(engine);
  const QString file = Export(engine, int(TDataExportType::PDF), QStringLiteral("glyphs.pdf"), query);
  EXPECT_TRUE(QFile::exists(file));
  ASSERT_EQ(engine.Warnings().size(), 1) << engine.Warnings().join(u'\n').toStdString();
  const QString warning = engine.Warnings().first();
  for (const QString& part : {QStringLiteral("field \"label\" in row 2"), QStringLiteral("U+10FFFD"), odd})
    EXPECT_TRUE(warning.contains(part)) << part.toStdString() << "\n" << warning.toStdString();
  // Text the fonts hold leaves no warning behind.
  Export(engine, int(TDataExportType::PDF), QStringLiteral("plain.pdf"),
         QStringLiteral("select 'plain' as p"));
  EXPECT_TRUE(engine.Warnings().isEmpty());

  engine.PDFOptions()->ExactOutput = true;
  try {
    Export(engine, int(TDataExportType::PDF), QStringLiteral("exact.pdf"), query);
    ADD_FAILURE() << "a value missing a character was exported as exact";
  } catch (const EExportError& e) {
    EXPECT_TRUE(e.Message().contains(u"field \"label\" in row 2")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(u"U+10FFFD")) << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("exact.pdf"))));
}

// Print after export hands the print command the file after "--" (a name starting with "-" is no
// option of it), and a command that cannot be started is reported, the file kept.
TEST_F(ExportEngineTest, PrintAfterExportPassesTheFileAfterDashesAndReportsAFailedStart) {
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  const QString args = bin.filePath(QStringLiteral("args"));
  {
    QFile lp(bin.filePath(QStringLiteral("lp")));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                 .arg(args)
                 .toUtf8());
    lp.close();
    ASSERT_TRUE(lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  const QByteArray path = qgetenv("PATH");
  const QString cwd = QDir::currentPath();
  const auto restore = qScopeGuard([&] {
    qputenv("PATH", path);
    QDir::setCurrent(cwd);
  });
  qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  TExportEngine engine;
  engine.Options()->PrintFile = true;
  const QString name = QStringLiteral("-o sides=two.csv");
  {
    auto d = Open(sqlite.get(), QStringLiteral("select 1 as one"));
    engine.Execute(int(TDataExportType::CSV), d->GetNativeDataset(), name);
  }
  for (int wait = 0; wait < 200 && !QFile::exists(args); ++wait) QThread::msleep(50);
  EXPECT_EQ(ReadText(args), QStringLiteral("--\n") + name + u'\n');

  // No print command at all: the export says so, and its file stays.
  qputenv("PATH", QFile::encodeName(dir.path()));
  QFile::remove(name);
  try {
    auto d = Open(sqlite.get(), QStringLiteral("select 1 as one"));
    engine.Execute(int(TDataExportType::CSV), d->GetNativeDataset(), name);
    ADD_FAILURE() << "a print command that did not start was not reported";
  } catch (const EExportError& e) {
    EXPECT_TRUE(e.Message().contains(u"\"lp\" could not be started")) << e.Message().toStdString();
  }
  EXPECT_TRUE(QFile::exists(name));
}

TEST_F(ExportEngineTest, RowSelectionFieldsAndStopRequests) {
  sqlite->ExecSQL(QStringLiteral("create table n (a integer, b text, c text)"));
  sqlite->ExecSQL(
      QStringLiteral("with recursive s(x) as (select 1 union all select x + 1 from s where x < 120) insert "
                     "into n select x, 'b' || x, 'c' || x from s"));
  const QString sql = QStringLiteral("select * from n order by a");
  struct Case {
    TExportMode mode;
    int count, skip;
    QStringList fields;
    int first, rows;
  };
  const Case cases[] = {
      {exmAll, 100, 0, {}, 1, 120},           // all rows whatever the count
      {exmNumber, 100, 30, {}, 31, 90},       // at most 100 after 30 skipped
      {exmNumber, 10, 5, {"c", "a"}, 6, 10},  // two fields in the list's order
  };
  for (const Case& c : cases) {
    TExportEngine engine;
    PlainFormats(engine);
    engine.Options()->ExportMode = c.mode;
    engine.Options()->ExportRecCount = c.count;
    engine.Options()->SkipRecCount = c.skip;
    engine.FieldOptions()->Fields = c.fields;
    engine.FieldOptions()->Captions = {QStringLiteral("c=Column C")};
    int skipped = 0;
    engine.OnSkippedRecord = [&](TExportEngine*, int) { ++skipped; };
    const Rows rows = ReadBack(QStringLiteral("csv"),
                               Export(engine, int(TDataExportType::CSV), QStringLiteral("n.csv"), sql));
    ASSERT_EQ(rows.size(), size_t(c.rows + 1));
    EXPECT_EQ(skipped, c.skip);
    EXPECT_EQ(rows[1][c.fields.isEmpty() ? 0 : 1], QString::number(c.first));
    const std::vector<QString> captions = c.fields.isEmpty() ? std::vector<QString>{"a", "b", "Column C"}
                                                             : std::vector<QString>{"Column C", "a"};
    EXPECT_EQ(rows[0], captions);
  }

  // Without GoToFirstRecord the export starts at the current record, with it at the first.
  for (const bool first : {false, true}) {
    TExportEngine engine;
    engine.Options()->GoToFirstRecord = first;
    auto d = Open(sqlite.get(), sql, false);
    d->GetNativeDataset()->Next();
    d->GetNativeDataset()->Next();
    const QString file = dir.filePath(QStringLiteral("from.csv"));
    engine.Execute(int(TDataExportType::CSV), d->GetNativeDataset(), file);
    const Rows rows = ReadBack(QStringLiteral("csv"), file);
    ASSERT_EQ(rows.size(), first ? 121u : 119u);
    EXPECT_EQ(rows[1][0], first ? QStringLiteral("1") : QStringLiteral("3"));
  }

  // A stop request between rows: the handler is asked, the run ends and leaves no file.
  TExportEngine engine;
  engine.Abort();  // nothing runs: nothing happens
  int exported = 0, stops = 0, ends = 0;
  engine.OnExportedRecord = [&](TExportEngine* e, int n) {
    exported = n;
    if (n == 2) e->Abort();
  };
  engine.OnStopExport = [&](TExportEngine*, bool& canContinue) {
    ++stops;
    EXPECT_FALSE(canContinue);
  };
  engine.OnEndExport = [&](TExportEngine*) { ++ends; };
  Export(engine, int(TDataExportType::CSV), QStringLiteral("stopped.csv"), sql);
  EXPECT_EQ(exported, 2);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("stopped.csv"))));
  EXPECT_FALSE(engine.Exporting());

  // HTML: one file per 50 rows with multi-file on, one file with it off.
  for (const bool multi : {false, true}) {
    TExportEngine html;
    html.HTMLOptions()->UseMultiFile = multi;
    html.HTMLOptions()->MaxRecords = 50;
    const QString name = multi ? QStringLiteral("multi.html") : QStringLiteral("single.html");
    Export(html, int(TDataExportType::HTML), name, sql);
    const QStringList files =
        QDir(dir.path()).entryList({QFileInfo(name).completeBaseName() + QStringLiteral("*.html")});
    EXPECT_EQ(files.size(), multi ? 3 : 1) << files.join(u' ').toStdString();
    if (multi) {
      EXPECT_EQ(ReadBack(QStringLiteral("html"), dir.filePath(QStringLiteral("multi_3.html"))).size(), 21u);
      EXPECT_TRUE(ReadText(dir.filePath(QStringLiteral("multi_2.html")))
                      .contains(u"<a href=\"multi_3.html\">Next</a>"));
    }
  }

  // A predefined template writes the colours the options' preview shows for it.
  for (int templ = 1; templ <= 9; ++templ) {
    TExportEngine html;
    html.HTMLOptions()->Template = THTMLTemplate(templ);
    const QString name = QStringLiteral("template%1.html").arg(templ);
    Export(html, int(TDataExportType::HTML), name, sql);
    THTMLWriterOptions shown;
    ApplyHTMLStyleTemplate(templ, &shown);
    const QString text = ReadText(dir.filePath(name));
    for (int color : {shown.BackgroundColor, shown.HeaderRowBgColor, shown.OddRowBgColor, shown.TextColor})
      EXPECT_TRUE(text.contains(HTMLColorText(color), Qt::CaseInsensitive))
          << "template " << templ << ": " << HTMLColorText(color).toStdString();
  }
}

// A result with two columns of one name (a.id, b.id) exports both, each with its own values, when
// the fields are listed by name (as the data grid lists them) and when all are exported: the
// first was written twice and the second lost.
TEST_F(ExportEngineTest, TwoColumnsOfOneNameExportEachItsOwnValues) {
  const QString sql = QStringLiteral("select a.id, b.id from t a join t b on b.id = a.id + 1 order by a.id");
  for (const QStringList& fields : {QStringList(), QStringList{"id", "id"}}) {
    TExportEngine engine;
    PlainFormats(engine);
    engine.FieldOptions()->Fields = fields;
    const Rows rows = ReadBack(QStringLiteral("csv"),
                               Export(engine, int(TDataExportType::CSV), QStringLiteral("d.csv"), sql));
    EXPECT_EQ(rows, (Rows{{"id", "id"}, {"1", "2"}, {"2", "3"}})) << fields.size();
  }
}

TEST_F(ExportEngineTest, FormatCodesAndEmptySources) {
  TExportEngine engine;
  auto d = Open(sqlite.get(), QStringLiteral("select * from t where id < 0"));
  const auto message = [&](int code) {
    try {
      engine.Execute(code, d->GetNativeDataset(), dir.filePath(QStringLiteral("x")));
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  EXPECT_EQ(message(18), QStringLiteral("Unknown export type"));
  EXPECT_EQ(message(-1), QStringLiteral("Unknown export type"));
  EXPECT_EQ(message(0), QStringLiteral("Microsoft Excel export is not supported on this platform"));
  EXPECT_EQ(message(2), QStringLiteral("Microsoft Access export is not supported on this platform"));
  engine.Options()->ExportEmpty = false;
  EXPECT_EQ(message(int(TDataExportType::CSV)), QStringLiteral("Export source (dataset) is empty"));
  EXPECT_TRUE(Leftovers().isEmpty());

  engine.Options()->ExportEmpty = true;
  engine.HeaderFooterOptions()->Header = {QStringLiteral("head")};
  engine.HeaderFooterOptions()->Footer = {QStringLiteral("foot")};
  engine.CSVOptions()->SetDelimiter(u';');
  const QString file = Export(engine, int(TDataExportType::CSV), QStringLiteral("empty.csv"),
                              QStringLiteral("select * from t where id < 0"));
  EXPECT_EQ(ReadText(file),
            QStringLiteral("head\r\n\"id\";\"flag\";\"amount\";\"data\";\"name\";\"score\"\r\nfoot\r\n"));
}

TEST(ExportFormattingTest, NumbersKeepEveryDigit) {
  struct Case {
    const char* number;
    const char* picture;
    char16_t decimal, thousand;
    const char* expected;
  };
  const Case cases[] = {
      {"12345678901234567890.12345678", "#,###,##0.00", u',', u'.', "12.345.678.901.234.567.890,12345678"},
      {"-1234.5", "#,##0.00", u'.', u',', "-1,234.50"},
      {"-1234.5", "#,##0.00", u'.', 0, "-1234.50"},
      {"0.1", "0", u'.', 0, "0.1"},
      {"7", "$#,##0.00 USD", u'.', u',', "$7.00 USD"},
      {"1e-300", "#,##0.00", u',', u'.', "1e-300"},
      {"999", "#,###", u'.', u',', "999"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatExactNumber(QString::fromLatin1(c.number), QString::fromLatin1(c.picture),
                                QChar(c.decimal), QChar(c.thousand)),
              QString::fromUtf8(c.expected))
        << c.number << " " << c.picture;
}

TEST(ExportFormattingTest, FileNamesFromObjectNamesStayInTheFolder) {
  const QString folder = QStringLiteral("/exports/today");
  const std::pair<const char*, const char*> cases[] = {
      {"SCHEMA.TABLE", "SCHEMA.TABLE.csv"},
      {"../../etc/passwd", "___.._etc_passwd.csv"},
      {"..", "__.csv"},
      {"\"my\".'tab'\x01\n", "_my_._tab___.csv"},
      {"a/b\\c:d*e?f<g>h|i`", "a_b_c_d_e_f_g_h_i_.csv"},
      {"", "_.csv"},
  };
  for (const auto& [name, expected] : cases) {
    const QString file = ExportFileNameInFolder(folder, QString::fromUtf8(name), QStringLiteral("csv"));
    EXPECT_EQ(file, folder + u'/' + QString::fromUtf8(expected)) << name;
    EXPECT_EQ(QFileInfo(file).absolutePath(), folder);
  }
  EXPECT_LE(ExportFileNameInFolder(folder, QString(300, u'ü'), QStringLiteral("csv"))
                .mid(folder.size() + 1)
                .toUtf8()
                .size(),
            255);
  // A long name is shortened by whole characters: no half of a character outside the basic plane
  // is left at the cut (it would make an invalid file name).
  QString emoji;
  for (int i = 0; i < 300; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString shortened =
      ExportFileNameInFolder(folder, emoji, QStringLiteral("csv")).mid(folder.size() + 1);
  EXPECT_TRUE(QStringView(shortened).isValidUtf16());
  EXPECT_EQ(shortened, emoji.left(2 * 62) + QStringLiteral(".csv"));
}

}  // namespace
