// Files the export writes and the import reads, at their edges: text an 8-bit code page cannot
// hold fails instead of turning into '?', the declared encoding is one readers know, a source or
// a file that fails half-way fails the run, and what the export writes (or other writers of the
// formats) reads back value for value through the import's own readers. Against a real SQLite
// file and files in a temporary folder, read back by real parsers (readback.py) and the readers.

#include "ExportReadBack.h"
#include "MyExtractImp.h"
#include "PgExtractImp.h"
#include "QStringPrinter.h"
#include "RealConnections.h"
#include "SlExtractImp.h"
#include "ZeosConnection.h"
#include "uDataSet.h"
#include "uExport4Engine.h"
#include "uExport4Exporters.h"
#include "uImport3Engine.h"
#include "uImport3Readers.h"
#include "uImport3Utils.h"
#include "uMySQLConnection.h"
#include "uVersion.h"
#include "uXMLStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <cstring>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace exportreadback;

class ExchangeFilesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  TOwned<TZeosConnection> sqlite;

  void SetUp() override {
    sqlite = ConnectSQLiteFile(dir.filePath(QStringLiteral("source.db")));
    sqlite->ExecSQL(QStringLiteral("create table t (id integer primary key, name text)"));
    sqlite->ExecSQL(QStringLiteral("insert into t values (1, 'Grüße'), (2, null)"));
  }

  QString Export(TExportEngine& engine, TDataExportType type, const QString& name,
                 const QString& sql = QStringLiteral("select id, name from t order by id")) {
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

  QString WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString file = dir.filePath(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size());
    return file;
  }

  // A CSV export to the name in the folder fails with a file error naming the file.
  void ExpectCsvFileError(const QString& name) {
    TExportEngine engine;
    try {
      Export(engine, TDataExportType::CSV, name);
      ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
      EXPECT_TRUE(e.Message().contains(u'"' + dir.filePath(name) + u'"')) << e.Message().toStdString();
    }
  }

  static QByteArray Bytes(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return f.readAll();
  }
};

TEST_F(ExchangeFilesTest, MarkupInAnEightBitCodePageDeclaresAnEncodingReadersKnow) {
  struct Case {
    TVGTextFileEncoding encoding;
    const char* name;
  };
  for (const Case& c : {Case{teOEM, "IBM437"}, Case{teMAC, "macintosh"}}) {
    SCOPED_TRACE(c.name);
    TExportEngine engine;
    PlainFormats(engine);
    engine.Options()->TextFileEncoding = c.encoding;
    // A parser that does not know the declared name refuses the whole file.
    const Rows xml = ReadBack(QStringLiteral("xml"), Export(engine, TDataExportType::XML, QStringLiteral("t.xml")));
    EXPECT_EQ(xml, (Rows{{"1", "Grüße"}, {"2", kNull}})) << Show(xml);
    const QByteArray html = Bytes(Export(engine, TDataExportType::HTML, QStringLiteral("t.html")));
    EXPECT_TRUE(html.contains(QByteArray("<meta charset=\"") + c.name + "\">")) << html.left(200).toStdString();
  }
}

TEST_F(ExchangeFilesTest, TextTheCodePageCannotHoldFailsAndLeavesNoFile) {
  // Captions, field names and header lines go to the file beside the values; none of them may
  // turn into '?' in an 8-bit code page.
  struct Case {
    TDataExportType type;
    const char* caption;  // of column "name"
    const char* header;
  };
  const Case cases[] = {
      {TDataExportType::Text, "€uro", ""},  // fixed-width captions
      {TDataExportType::JSON, "€uro", ""},  // object keys
      {TDataExportType::CSV, "", "Report → 2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GetExportTypeName(c.type).toStdString());
    TExportEngine engine;
    PlainFormats(engine);
    engine.Options()->TextFileEncoding = teOEM;
    if (*c.caption) engine.FieldOptions()->Captions = {QStringLiteral("name=") + QString::fromUtf8(c.caption)};
    if (*c.header) engine.HeaderFooterOptions()->Header = {QString::fromUtf8(c.header)};
    const QString file = dir.filePath(QStringLiteral("out.") + GetExportTypeExtension(int(c.type)));
    try {
      Export(engine, c.type, QFileInfo(file).fileName());
      ADD_FAILURE() << "no error; the file holds: " << Bytes(file).toStdString();
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
  }
  // An XML element is named after its column: a column name outside the code page fails as well.
  TExportEngine engine;
  engine.Options()->TextFileEncoding = teOEM;
  EXPECT_THROW(Export(engine, TDataExportType::XML, QStringLiteral("names.xml"),
                      QStringLiteral("select name as \"€uro\" from t")),
               Exception);
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

// The values of one column of a file read by an import reader, NULL as kNull.
QStringList ImportColumn(TQImport3& reader, const QString& key) {
  QStringList values;
  reader.Map = {QStringLiteral("v=") + key};
  reader.OnUserDefinedImport = [&](TQImport3*, TQImportRow& row) {
    values << (row.Values[0].Missing ? kNull : row.Values[0].Text);
  };
  reader.Execute();
  EXPECT_TRUE(reader.Errors.isEmpty()) << reader.Errors.join(u'\n').toStdString();
  return values;
}

TEST_F(ExchangeFilesTest, DbfTextReadsBackLetterForLetter) {
  sqlite->ExecSQL(QStringLiteral("insert into t values (3, 'Zoë 東京 ½')"));
  TExportEngine engine;
  const QString file = Export(engine, TDataExportType::DBF, QStringLiteral("t.dbf"));
  TQImport3DBF reader;
  reader.FileName = file;
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("NAME")),
            (QStringList{QStringLiteral("Grüße"), QString(), QStringLiteral("Zoë 東京 ½")}));
}

TEST_F(ExchangeFilesTest, AQueryThatFailsMidWayFailsTheExportAndLeavesNoFile) {
  // SQLite raises "integer overflow" when the row with x = 50 is stepped to, after rows were read.
  const QString sql = QStringLiteral(
      "with recursive s(x) as (select 1 union all select x + 1 from s where x < 120) "
      "select x, case when x = 50 then abs(-9223372036854775807 - 1) else x end as y from s");
  for (TDataExportType type : {TDataExportType::CSV, TDataExportType::JSON, TDataExportType::Excel2007}) {
    SCOPED_TRACE(GetExportTypeName(type).toStdString());
    TExportEngine engine;
    int exported = 0;
    engine.OnExportedRecord = [&](TExportEngine*, int n) { exported = n; };
    try {
      Export(engine, type, QStringLiteral("cut.") + GetExportTypeExtension(int(type)), sql);
      ADD_FAILURE() << "no error after " << exported << " rows";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(u"overflow", Qt::CaseInsensitive)) << e.Message().toStdString();
      // The message says which export failed, not only what the database said.
      EXPECT_TRUE(e.Message().contains(dir.filePath(QStringLiteral("cut.")))) << e.Message().toStdString();
      EXPECT_EQ(exported, 49);
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
  }
}

TEST_F(ExchangeFilesTest, ImportPreviewKeepsTheFractionOfASecond) {
  const QString file = WriteFile(QStringLiteral("times.csv"),
                                 "10:20:30.5,2024-01-31 10:20:30.25\n23:59:59.123456,2024-01-31T23:59:59.999999\n");
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("T"), ftTime, QStringLiteral("1"));
  columns.Add(QStringLiteral("TS"), ftDateTime, QStringLiteral("2"));
  TImportEngine engine;
  engine.GetCSVOptions()->SetDelimiter(u',');
  TDataSet table;
  PreviewImport(&columns, &engine, itCSV, nullptr, 10, &table, 0, teUTF8, QString(), QString(), file);
  QStringList shown;
  for (table.First(); !table.Eof(); table.Next())
    shown << table.Fields(0)->GetAsString() + u'|' + table.Fields(1)->GetAsString();
  EXPECT_EQ(shown, (QStringList{QStringLiteral("10:20:30.500|2024-01-31 10:20:30.250"),
                                QStringLiteral("23:59:59.123456|2024-01-31 23:59:59.999999")}));
}

// Files of this process may grow to the limit only while it lives: every write beyond fails
// (EFBIG), as on a full disk.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &FOld), 0);
    FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldSignal);
  }

 private:
  rlimit FOld{};
  void (*FOldSignal)(int) = nullptr;
};

const QString kPaddedRows = QStringLiteral(
    "with recursive s(x) as (select 1 union all select x + 1 from s where x < 3000) "
    "select x, printf('%060d', x) as padded from s");

TEST_F(ExchangeFilesTest, AFileThatCannotBeWrittenWholeFailsTheExport) {
  // No format may end "done" with a file cut short.
  const TFileSizeLimit limit(100000);
  const QString& sql = kPaddedRows;
  for (TDataExportType type : {TDataExportType::PDF, TDataExportType::CSV, TDataExportType::HTML,
                               TDataExportType::Excel2007, TDataExportType::DBF, TDataExportType::RTF}) {
    SCOPED_TRACE(GetExportTypeName(type).toStdString());
    TExportEngine engine;
    EXPECT_THROW(Export(engine, type, QStringLiteral("big.") + GetExportTypeExtension(int(type)), sql), Exception);
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
  }
}

TEST_F(ExchangeFilesTest, TextReadAsUtf8ThatIsNoUtf8FailsNamingFileAndLine) {
  const QString file = dir.filePath(QStringLiteral("latin1.csv"));
  const auto write = [&](const QByteArray& bytes) { WriteFile(QStringLiteral("latin1.csv"), bytes); };
  TQImport3ASCII reader;
  reader.FileName = file;
  reader.Encoding = ctUtf8;
  // A replacement character the file itself holds is text like any other.
  write("a\r\nb \xEF\xBF\xBD\r\n");
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("1")), (QStringList{QStringLiteral("a"), QStringLiteral("b \uFFFD")}));
  // "Zoë" in Latin-1 on line 3: no row may arrive with the letter replaced.
  write("a\r\nb\r\nZo\xEB\r\n");
  QStringList values;
  reader.OnUserDefinedImport = [&](TQImport3*, TQImportRow& row) { values << row.Values[0].Text; };
  try {
    reader.Execute();
    ADD_FAILURE() << "no error: " << values.join(u'|').toStdString();
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(file) && e.Message().contains(u"line 3")) << e.Message().toStdString();
  }
  EXPECT_FALSE(values.join(u'|').contains(QChar(0xFFFD))) << values.join(u'|').toStdString();
}


// A Visual FoxPro table: ID integer, PRICE currency, AT date-time, RATIO double, NOTES memo.
QByteArray FoxProTable() {
  struct Field {
    const char* name;
    char type;
    int length;
  };
  const Field fields[] = {{"ID", 'I', 4}, {"PRICE", 'Y', 8}, {"AT", 'T', 8}, {"RATIO", 'B', 8}, {"NOTES", 'M', 4}};
  auto le = [](quint64 v, int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
    return b;
  };
  auto dbl = [&](double d) {
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    return le(bits, 8);
  };
  const QByteArray records[] = {
      " " + le(quint32(-5), 4) + le(quint64(-123456789LL), 8) + le(quint64(QDate(2024, 1, 31).toJulianDay()), 4) +
          le(37230500, 4) + dbl(0.1) + le(0, 4),
      " " + le(2147483647, 4) + le(quint64(std::numeric_limits<qint64>::max()), 8) + le(0, 8) + dbl(-2.5) +
          le(7, 4)};
  const int headerSize = 32 + 32 * int(std::size(fields)) + 1 + 263;
  int recordSize = 1;
  for (const Field& f : fields) recordSize += f.length;
  QByteArray dbf(32, '\0');
  dbf[0] = char(0x30);
  dbf.replace(4, 4, le(std::size(records), 4));
  dbf.replace(8, 2, le(headerSize, 2));
  dbf.replace(10, 2, le(recordSize, 2));
  int offset = 1;
  for (const Field& f : fields) {
    QByteArray d(32, '\0');
    d.replace(0, qstrlen(f.name), f.name);
    d[11] = f.type;
    d.replace(12, 4, le(offset, 4));
    d[16] = char(f.length);
    dbf += d;
    offset += f.length;
  }
  dbf += '\r' + QByteArray(263, '\0');
  for (const QByteArray& r : records) dbf += r;
  return dbf + '\x1A';
}

TEST_F(ExchangeFilesTest, FoxProBinaryFieldsReadExactlyAndAMemoReferenceFails) {
  const QString file = WriteFile(QStringLiteral("fox.dbf"), FoxProTable());
  TQImport3DBF reader;
  reader.FileName = file;
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("ID")), (QStringList{QStringLiteral("-5"), QStringLiteral("2147483647")}));
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("PRICE")),
            (QStringList{QStringLiteral("-12345.6789"), QStringLiteral("922337203685477.5807")}));
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("AT")), (QStringList{QStringLiteral("2024-01-31 10:20:30.500"), QString()}));
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("RATIO")), (QStringList{QStringLiteral("0.1"), QStringLiteral("-2.5")}));
  // The first row's memo is empty; the second one's text is in the memo file, which is not read.
  QStringList notes;
  reader.Map = {QStringLiteral("v=NOTES")};
  reader.OnUserDefinedImport = [&](TQImport3*, TQImportRow& row) { notes << row.Values[0].Text; };
  try {
    reader.Execute();
    ADD_FAILURE() << "no error: " << notes.join(u'|').toStdString();
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(u"\"NOTES\"") && e.Message().contains(file)) << e.Message().toStdString();
  }
  EXPECT_EQ(notes, QStringList{QString()});
}

TEST_F(ExchangeFilesTest, AZeroInANullableFoxProFieldIsNotGuessedToBeZero) {
  QByteArray table = FoxProTable();
  const int headerSize = 32 + 32 * 5 + 1 + 263;
  table[32 + 18] = char(0x02);                            // ID may hold NULL
  table.replace(headerSize + 1, 4, QByteArray(4, '\0'));  // the first row's ID: zero bytes
  const QString file = WriteFile(QStringLiteral("nullable.dbf"), table);
  TQImport3DBF reader;
  reader.FileName = file;
  try {
    const QStringList ids = ImportColumn(reader, QStringLiteral("ID"));
    ADD_FAILURE() << "no error: " << ids.join(u'|').toStdString();
  } catch (const EConvertError& e) {
    EXPECT_TRUE(e.Message().contains(u"\"ID\"") && e.Message().contains(file) &&
                e.Message().contains(u"record 1"))
        << e.Message().toStdString();
  }
  // The other fields read as before.
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("RATIO")),
            (QStringList{QStringLiteral("0.1"), QStringLiteral("-2.5")}));
}

TEST_F(ExchangeFilesTest, XmlSubNodesReadBackNullAsNull) {
  TExportEngine engine;
  engine.XMLOptions()->DataLocation = 1;
  sqlite->ExecSQL(QStringLiteral("insert into t values (3, '')"));
  TQImport3XMLDoc reader;
  reader.FileName = Export(engine, TDataExportType::XML, QStringLiteral("nodes.xml"));
  reader.XPath = QStringLiteral("/export/rows/row");
  reader.DataLocation = tlSubNodes;
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("name")), (QStringList{QStringLiteral("Grüße"), kNull, QString()}));
}

TEST_F(ExchangeFilesTest, XlsxCellsWithoutReferencesKeepTheirColumnsAndBrokenStylesFail) {
  // Writers may leave out the reference of a row or cell: it follows the one before.
  const QString file = dir.filePath(QStringLiteral("plain.xlsx"));
  const char* script = R"(import sys, zipfile
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("xl/workbook.xml", f'<workbook {ns} xmlns:r="{rel}"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet {ns}><sheetData>'
               '<row><c t="inlineStr"><is><t>a</t></is></c><c><v>1.5</v></c></row>'
               '<row r="3"><c r="B3"><v>7</v></c><c t="inlineStr"><is><t>z</t></is></c></row>'
               '</sheetData></worksheet>')
    if len(sys.argv) > 2:
        z.writestr("xl/styles.xml", f'<styleSheet {ns}><numFmts count="1">')
)";
  ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file}), 0);
  TQImport3Xlsx reader;
  reader.FileName = file;
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("A")), (QStringList{QStringLiteral("a"), QString()}));
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("B")), (QStringList{QStringLiteral("1.5"), QStringLiteral("7")}));
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("C")), (QStringList{QString(), QStringLiteral("z")}));
  QList<qint64> lines;
  reader.OnUserDefinedImport = [&](TQImport3*, TQImportRow& row) { lines << row.LineNumber; };
  reader.Execute();
  EXPECT_EQ(lines, (QList<qint64>{1, 3}));

  // Cell styles that break off would leave dates as bare numbers: the workbook fails to open.
  ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QString::fromUtf8(script), file, QStringLiteral("broken")}),
            0);
  EXPECT_THROW(ImportColumn(reader, QStringLiteral("A")), EInvalidXML);
}

TEST_F(ExchangeFilesTest, XlsxFormulaWithoutItsComputedValueFailsNamingTheCell) {
  // Writers that are no spreadsheet program store formulas without their results: the cell's
  // value is unknown, not empty, and the sheet is not read as if it were.
  const QString file = dir.filePath(QStringLiteral("formulas.xlsx"));
  const char* script = R"(import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append([2, 'plain'])
ws.append([3, '=A1*2'])
wb.save(sys.argv[1])
)";
  ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QString::fromUtf8(script), file}),
            0);
  TQImport3Xlsx reader;
  reader.FileName = file;
  try {
    ImportColumn(reader, QStringLiteral("A"));
    ADD_FAILURE() << "the sheet was read";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("B2")) && e.Message().contains(file))
        << e.Message().toStdString();
  }
}

TEST_F(ExchangeFilesTest, XlsxDatesReadAsTheWorkbooksDateSystemWrites) {
  // A real writer's workbooks: the 1904 date system counts its serials from 1904-01-01, and the
  // 1900 system's serials before March 1900 count from 1900-01-01 as day 1 (its day 60 is the
  // 29 February 1900 the system pretends there was).
  const char* script = R"(import sys, datetime, openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904
wb = openpyxl.Workbook()
if sys.argv[2] == "1904":
    wb.epoch = CALENDAR_MAC_1904
ws = wb.active
for v in [datetime.date(2024, 2, 29), datetime.datetime(2024, 2, 29, 13, 14, 15), datetime.date(1900, 1, 1),
          datetime.date(1900, 2, 28), datetime.date(1900, 3, 1), datetime.date(1904, 1, 2)]:
    ws.append([v])
wb.save(sys.argv[1])
)";
  for (const QString& system : {QStringLiteral("1900"), QStringLiteral("1904")}) {
    SCOPED_TRACE(system.toStdString());
    const QString file = dir.filePath(QStringLiteral("dates%1.xlsx").arg(system));
    ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"), QString::fromUtf8(script), file, system}),
              0);
    TQImport3Xlsx reader;
    reader.FileName = file;
    EXPECT_EQ(ImportColumn(reader, QStringLiteral("A")),
              (QStringList{"2024-02-29", "2024-02-29 13:14:15", "1900-01-01", "1900-02-28", "1900-03-01",
                           "1904-01-02"}));
  }
  // Numbers whose format shows a unit after them ("5 d", "12 mm", "3 s") are numbers: the
  // escaped or filler letters are no date or time parts.
  const char* units = R"(import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for v, f in [(5, '0\\ \\d'), (12.5, '0.0\\ \\m\\m'), (3, '0_s'), (7, '0*h'), (45000, 'yyyy\\-mm\\-dd')]:
    ws.append([v])
    ws.cell(ws.max_row, 1).number_format = f
wb.save(sys.argv[1])
)";
  const QString unitsFile = dir.filePath(QStringLiteral("units.xlsx"));
  ASSERT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QString::fromUtf8(units), unitsFile}),
            0);
  TQImport3Xlsx unitsReader;
  unitsReader.FileName = unitsFile;
  EXPECT_EQ(ImportColumn(unitsReader, QStringLiteral("A")),
            (QStringList{"5", "12.5", "3", "7", "2023-03-15"}));
  // The 1900 system's day 60 stands for no date: it fails instead of becoming a day next to it.
  EXPECT_THROW(ExcelSerialText(60, TExcelFormatKind::DateTime, false), EConvertError);
  EXPECT_EQ(ExcelSerialText(60, TExcelFormatKind::DateTime, true), QStringLiteral("1904-03-01"));
}

TEST_F(ExchangeFilesTest, DifWritesInfinitiesAsTextNotAsNumbers) {
  // SQLite reads 1e999 as an infinite double.
  TExportEngine engine;
  const QByteArray dif = Bytes(Export(engine, TDataExportType::DIF, QStringLiteral("inf.dif"),
                                      QStringLiteral("select 1e999 as f, -1e999 as g, 0.5 as h")));
  EXPECT_TRUE(dif.contains("BOT\r\n1,0\r\n\"Infinity\"\r\n1,0\r\n\"-Infinity\"\r\n0,0.5\r\nV\r\n"))
      << dif.toStdString();
}

TEST_F(ExchangeFilesTest, ARowSpoolCutShortAtItsLastFlushFailsTheExport) {
  // The fixed-width text with widths from the values spools its rows first (QDataStream: per row
  // the cell count, then each cell's byte length and UTF-16 text). The limit lets every row but
  // the last reach the spool; the text file itself is about half as large and fits.
  qint64 spool = 0;
  for (int x = 1; x <= 3000; ++x) spool += 4 + (4 + 2 * QString::number(x).size()) + (4 + 2 * 60);
  const qint64 lastRow = 4 + (4 + 2 * 4) + (4 + 2 * 60);
  TExportEngine engine;
  engine.TXTOptions()->AutoCalcColumnWidth = true;
  int exported = 0;
  engine.OnExportedRecord = [&](TExportEngine*, int n) { exported = n; };
  {
    const TFileSizeLimit limit(rlim_t(spool - lastRow));
    try {
      const QString file = Export(engine, TDataExportType::Text, QStringLiteral("spooled.txt"), kPaddedRows);
      ADD_FAILURE() << "no error; lines written: " << Bytes(file).count("\r\n");
    } catch (const EFileError& e) {
      EXPECT_TRUE(e.Message().contains(u"spooled.txt")) << e.Message().toStdString();
    }
  }
  EXPECT_EQ(exported, 3000);
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

}  // namespace

// The texts of the rows the query gives, values joined by '|', NULL as "<null>".
static QStringList QueryRows(TEngConnection* connection, const QString& sql) {
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  QStringList rows;
  for (; !query->GetEof(); query->Next()) {
    QStringList values;
    for (int i = 0; i < query->GetFieldCount(); ++i) {
      QString text = QStringLiteral("<null>");
      if (!query->FieldIsNullByIndex(i)) query->GetFieldAsStringByIndex(i, text);
      values << text;
    }
    rows << values.join(u'|');
  }
  return rows;
}

// A session on the MariaDB test server.
static TOwned<TMyConnection> ConnectMariaDB() {
  TMyConnectionOptions options;
  SetMySQLTestOptions(&options);
  auto my = MakeOwned<TMyConnection>();
  my->ApplyOptions(&options);
  my->Connect();
  return my;
}

static TImportRunResult ImportCsv(TImportEngine& engine, TEngConnection* connection, TExtractImp* extractImp,
                                  TImportTargetColumns& columns, const QString& table, const QString& file) {
  engine.GetCSVOptions()->SetDelimiter(u',');
  engine.GetOptions()->SkipCount = 0;
  engine.SetColumnMap(&columns);
  return RunImport(iskStatements, &engine, connection, nullptr, nullptr, extractImp, &columns, table, 0,
                   teUTF8, QString(), QString(), file, itCSV);
}

TEST_F(ExchangeFilesTest, ImportedTimesKeepTheirTimeZone) {
  const QString file = WriteFile(QStringLiteral("zones.csv"),
                                 "1,2024-06-01 12:00:00+02:00,12:00:00+02\n"
                                 "2,2024-06-01T23:30:00.123456-05:30,23:30:00.5Z\n"
                                 "3,2024-06-01 08:00:00,08:00:00\n");
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("id"), ftInteger, QStringLiteral("1"));
  columns.Add(QStringLiteral("at"), ftDateTime, QStringLiteral("2"));
  columns.Add(QStringLiteral("t"), ftTime, QStringLiteral("3"));
  TVGVersion version;

  // SQLite keeps the texts as they are written: the offset must be among them.
  sqlite->ExecSQL(QStringLiteral("create table zones (id integer, at datetime, t time)"));
  TSlExtractImp sl(&version, nullptr);
  TImportEngine engine;
  TImportRunResult result = ImportCsv(engine, sqlite.get(), &sl, columns, QStringLiteral("zones"), file);
  EXPECT_TRUE(result.Succeeded()) << engine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(QueryRows(sqlite.get(), QStringLiteral("select id, at, t from zones order by id")),
            (QStringList{QStringLiteral("1|2024-06-01 12:00:00+02:00|12:00:00+02"),
                         QStringLiteral("2|2024-06-01 23:30:00.123456-05:30|23:30:00.5Z"),
                         QStringLiteral("3|2024-06-01 08:00:00|08:00:00")}));

  // MariaDB's DATETIME and TIME take no offset: those rows fail, rather than being stored as
  // another instant.
  if (HasMySQLTestServer()) {
    auto my = ConnectMariaDB();
    my->ExecSQL(QStringLiteral("drop table if exists exchange_files_zones"));
    my->ExecSQL(QStringLiteral("create table exchange_files_zones (id int, at datetime(6), t time)"));
    const auto drop = qScopeGuard([&] { my->ExecSQL(QStringLiteral("drop table exchange_files_zones")); });
    TMyExtractImp myImp(&version, nullptr);
    TImportEngine myEngine;
    result = ImportCsv(myEngine, my.get(), &myImp, columns, QStringLiteral("exchange_files_zones"), file);
    EXPECT_EQ(result.Failed, 2);
    EXPECT_EQ(QueryRows(my.get(), QStringLiteral("select id, at, t from exchange_files_zones")),
              (QStringList{QStringLiteral("3|2024-06-01 08:00:00.000000|08:00:00")}));
  }

  // PostgreSQL: the instant stored is the one the file names, whatever the session's zone.
  auto pg = ConnectOwnPostgreSQLDatabase(QStringLiteral("_exchange"));
  if (!pg) return;
  pg->ExecSQL(QStringLiteral("drop table if exists exchange_files_zones"));
  pg->ExecSQL(QStringLiteral("create table exchange_files_zones (id integer, at timestamptz(6), t timetz)"));
  const auto drop = qScopeGuard([&] { pg->ExecSQL(QStringLiteral("drop table exchange_files_zones")); });
  pg->ExecSQL(QStringLiteral("set time zone 'Asia/Tokyo'"));
  TPgExtractImp pgImp(&version, nullptr);
  TImportEngine pgEngine;
  result = ImportCsv(pgEngine, pg.get(), &pgImp, columns, QStringLiteral("exchange_files_zones"), file);
  EXPECT_TRUE(result.Succeeded()) << pgEngine.GetErrors().join(u'\n').toStdString();
  EXPECT_EQ(QueryRows(pg.get(), QStringLiteral("select id, to_char(at at time zone 'UTC', "
                                               "'YYYY-MM-DD HH24:MI:SS.US'), t::text from "
                                               "exchange_files_zones order by id")),
            (QStringList{QStringLiteral("1|2024-06-01 10:00:00.000000|12:00:00+02"),
                         QStringLiteral("2|2024-06-02 05:00:00.123456|23:30:00.5+00"),
                         QStringLiteral("3|2024-05-31 23:00:00.000000|08:00:00+09")}));
}

TEST_F(ExchangeFilesTest, AValueAMariaDBSessionWithoutStrictModeWouldCutFailsItsRow) {
  if (!HasMySQLTestServer()) GTEST_SKIP() << "no MariaDB test server";
  auto my = ConnectMariaDB();
  // A server set up without the strict modes stores such values cut or zeroed, with a warning.
  my->ExecSQL(QStringLiteral("set session sql_mode = ''"));
  my->ExecSQL(QStringLiteral("drop table if exists exchange_files_cut"));
  my->ExecSQL(QStringLiteral("create table exchange_files_cut (id int, code varchar(5), amount decimal(6,2))"));
  const auto drop = qScopeGuard([&] { my->ExecSQL(QStringLiteral("drop table exchange_files_cut")); });
  const QString file = WriteFile(QStringLiteral("cut.csv"),
                                 "1,abcde,1234.5\n"
                                 "2,abcdefgh,1.25\n"
                                 "3,ab,123456789\n"
                                 "4,xy,-0.01\n");
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("id"), ftInteger, QStringLiteral("1"));
  columns.Add(QStringLiteral("code"), ftString, QStringLiteral("2"));
  columns.Add(QStringLiteral("amount"), ftFMTBcd, QStringLiteral("3"));
  TVGVersion version;
  TMyExtractImp myImp(&version, nullptr);
  TImportEngine engine;
  const TImportRunResult result =
      ImportCsv(engine, my.get(), &myImp, columns, QStringLiteral("exchange_files_cut"), file);
  EXPECT_EQ(result.Written, 2);
  EXPECT_EQ(result.Failed, 2);
  const QString errors = engine.GetErrors().join(u'\n');
  EXPECT_TRUE(errors.contains(QStringLiteral("Source record number: 2"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("column 'code'"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("Source record number: 3"))) << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("column 'amount'"))) << errors.toStdString();
  EXPECT_EQ(QueryRows(my.get(), QStringLiteral("select id, code, amount from exchange_files_cut order by id")),
            (QStringList{QStringLiteral("1|abcde|1234.50"), QStringLiteral("4|xy|-0.01")}));
}

namespace {

// A PostgreSQL table's rows exported to a file and imported back into a copy of the table: the
// two tables' rows, as the server shows them. Target columns map to the file's columns in order
// ("A", "B"... for a workbook, "1", "2"... for a text file).
struct TPgRoundTrip {
  QString Name;        // prefix of the two tables
  QString ColumnsSql;  // their columns
  QString Values;      // the source rows
  std::vector<std::pair<QString, TFieldType>> Targets;
  TDataExportType ExportType;
  int ImportType;
  std::function<void(TExportEngine&)> SetUpExport = [](TExportEngine&) {};
  std::function<void(TImportEngine&, TImportTargetColumns&)> SetUpImport = [](TImportEngine&,
                                                                              TImportTargetColumns&) {};
};

void ExpectRoundTrip(const TPgRoundTrip& trip, const QString& file) {
  auto pg = ConnectOwnPostgreSQLDatabase(QStringLiteral("_exchange"));
  if (!pg) GTEST_SKIP() << "no PostgreSQL test server";
  const QString src = trip.Name + QStringLiteral("_src"), dst = trip.Name + QStringLiteral("_dst");
  pg->ExecSQL(QStringLiteral("drop table if exists %1, %2").arg(src, dst));
  pg->ExecSQL(QStringLiteral("create table %1 (%2)").arg(src, trip.ColumnsSql));
  pg->ExecSQL(QStringLiteral("create table %1 (%2)").arg(dst, trip.ColumnsSql));
  const auto drop = qScopeGuard([&] { pg->ExecSQL(QStringLiteral("drop table %1, %2").arg(src, dst)); });
  pg->ExecSQL(QStringLiteral("insert into %1 values %2").arg(src, trip.Values));
  auto dataset = pg->CreateDataset();
  dataset->SetSQL(QStringLiteral("select * from %1 order by id").arg(src));
  dataset->SetUniDirectional(true);
  dataset->Execute(emOpen);
  ASSERT_FALSE(dataset->HasError()) << dataset->GetLastErrorMessage().toStdString();
  TExportEngine exporter;
  trip.SetUpExport(exporter);
  exporter.Execute(int(trip.ExportType), dataset->GetNativeDataset(), file);
  dataset->Close();

  TImportTargetColumns columns;
  const bool workbook = trip.ImportType == itXLSX;
  for (int i = 0; i < int(trip.Targets.size()); ++i)
    columns.Add(trip.Targets[size_t(i)].first, trip.Targets[size_t(i)].second,
                workbook ? QString(QChar(u'A' + i)) : QString::number(i + 1));
  TVGVersion version;
  TPgExtractImp pgImp(&version, nullptr);
  TImportEngine engine;
  engine.GetOptions()->SkipCount = workbook ? 1 : 0;
  trip.SetUpImport(engine, columns);
  engine.SetColumnMap(&columns);
  const TImportRunResult result =
      RunImport(iskStatements, &engine, pg.get(), nullptr, nullptr, &pgImp, &columns, dst, 0, teUTF8,
                QString(), QString(), file, trip.ImportType);
  EXPECT_TRUE(result.Succeeded()) << engine.GetErrors().join(u'\n').toStdString();
  const QString all = QStringLiteral("select * from %1 order by id");
  const QStringList expected = QueryRows(pg.get(), all.arg(src));
  EXPECT_EQ(result.Written, expected.size());
  EXPECT_EQ(QueryRows(pg.get(), all.arg(dst)), expected);
}

}  // namespace

TEST_F(ExchangeFilesTest, PostgreSQLRowsGoThroughAWorkbookAndBackDigitForDigit) {
  // Values a spreadsheet's doubles cannot hold, codes and texts a spreadsheet would take for
  // numbers or formulas, and dates and times its serials would move: exported and imported back,
  // each lands as it was.
  TPgRoundTrip trip;
  trip.Name = QStringLiteral("exchange_files_book");
  trip.ColumnsSql = QStringLiteral(
      "id integer, d38 numeric(38,10), n20 numeric(30,20), big bigint, code varchar(10), formula text, "
      "born date, at timestamp(6)");
  trip.Values = QStringLiteral(
      "(1, 1234567890123456789012345678.0123456789, 1234567890.12345678901234567890, 9007199254740993, "
      "'00123', '=1+2', '1850-01-01', '1850-03-04 05:06:07.123456'), "
      "(2, -0.0000000001, 0.00000000000000000001, -9223372036854775808, '0', '@SUM(A1)', '1900-02-28', "
      "'2024-02-29 23:59:59.999999'), "
      "(3, null, null, null, '', '-1', null, null), "
      "(4, 0, 0, 0, '+1', '+x', '0001-01-01', '1899-12-30 00:00:00')");
  trip.Targets = {{"id", ftInteger},  {"d38", ftFMTBcd},   {"n20", ftFMTBcd}, {"big", ftLargeint},
                  {"code", ftString}, {"formula", ftMemo}, {"born", ftDate},  {"at", ftDateTime}};
  trip.ExportType = TDataExportType::Excel2007;
  trip.ImportType = itXLSX;
  trip.SetUpImport = [](TImportEngine&, TImportTargetColumns& columns) {
    // A workbook's empty cell is an empty text: the code column keeps it as one, the others as NULL.
    columns.Find(QStringLiteral("code"))->EmptyValuesAsNull = false;
  };
  ExpectRoundTrip(trip, dir.filePath(QStringLiteral("book.xlsx")));
}

// The workbook writes NULL as a blank cell and the empty text as a cell of empty text: read back,
// each is what it was, with the columns' empty values as NULL (the empty text became NULL).
TEST_F(ExchangeFilesTest, PostgreSQLRowsGoThroughAWorkbookAndBackWithNullAndEmptyApart) {
  TPgRoundTrip trip;
  trip.Name = QStringLiteral("exchange_files_book_empty");
  trip.ColumnsSql = QStringLiteral("id integer, t text, v varchar(10)");
  trip.Values = QStringLiteral("(1, '', null), (2, null, ''), (3, 'a', 'b'), (4, '', '')");
  trip.Targets = {{"id", ftInteger}, {"t", ftMemo}, {"v", ftString}};
  trip.ExportType = TDataExportType::Excel2007;
  trip.ImportType = itXLSX;
  ExpectRoundTrip(trip, dir.filePath(QStringLiteral("empty.xlsx")));
}

TEST_F(ExchangeFilesTest, PostgreSQLRowsGoThroughACsvFileAndBackWithNullAndEmptyApart) {
  // The delimiter, quotes and line breaks inside texts, a decimal comma, and the empty text next
  // to NULL written as a stated marker: the file read back gives every row as it was.
  TPgRoundTrip trip;
  trip.Name = QStringLiteral("exchange_files_csv");
  trip.ColumnsSql = QStringLiteral("id integer, t text, n numeric(30,20), big bigint, at timestamp(6)");
  trip.Values = QStringLiteral(
      "(1, 'a;b \"c\"' || chr(13) || chr(10) || 'd', 1234567890.12345678901234567890, 9223372036854775807, "
      "'1850-03-04 05:06:07.123456'), (2, '', -0.00000000000000000001, -1, '2024-02-29 23:59:59.999999'), "
      "(3, null, null, null, null), (4, 'Grüße 東京 NULL null', 0, 0, '0001-01-01 00:00:00')");
  trip.Targets = {{"id", ftInteger}, {"t", ftMemo}, {"n", ftFMTBcd}, {"big", ftLargeint}, {"at", ftDateTime}};
  trip.ExportType = TDataExportType::CSV;
  trip.ImportType = itCSV;
  trip.SetUpExport = [](TExportEngine& exporter) {
    PlainFormats(exporter);
    exporter.DataFormats()->SetDecimalSeparator(u',');
    exporter.DataFormats()->SetFloatFormat(QStringLiteral("0.##"));
    exporter.DataFormats()->SetNullString(QStringLiteral("\\N"));
    exporter.CSVOptions()->SetDelimiter(u';');
    exporter.Options()->AllowCaptions = false;
  };
  trip.SetUpImport = [](TImportEngine& engine, TImportTargetColumns& columns) {
    engine.GetCSVOptions()->SetDelimiter(u';');
    engine.GetDataFormats()->SetDecimalSeparator(u',');
    engine.GetDataFormats()->SetNullString(QStringLiteral("\\N"));
    columns.Find(QStringLiteral("t"))->EmptyValuesAsNull = false;
  };
  ExpectRoundTrip(trip, dir.filePath(QStringLiteral("rows.csv")));
}

TEST_F(ExchangeFilesTest, ABatchTheServerRefusesAtCommitFailsTheImport) {
  auto pg = ConnectOwnPostgreSQLDatabase(QStringLiteral("_exchange"));
  if (!pg) GTEST_SKIP() << "no PostgreSQL test server";
  pg->ExecSQL(QStringLiteral("drop table if exists exchange_files_child, exchange_files_parent"));
  pg->ExecSQL(QStringLiteral("create table exchange_files_parent (id integer primary key)"));
  pg->ExecSQL(QStringLiteral("insert into exchange_files_parent values (1)"));
  // The reference is checked at commit only: every insert passes, the commit of rows 3-4 fails.
  pg->ExecSQL(
      QStringLiteral("create table exchange_files_child (id integer primary key, parent integer "
                     "references exchange_files_parent deferrable initially deferred)"));
  const auto drop = qScopeGuard(
      [&] { pg->ExecSQL(QStringLiteral("drop table exchange_files_child, exchange_files_parent")); });
  const QString file = WriteFile(QStringLiteral("children.csv"), "1,1\n2,1\n3,99\n4,1\n5,1\n6,1\n");
  TImportTargetColumns columns;
  columns.Add(QStringLiteral("id"), ftInteger, QStringLiteral("1"));
  columns.Add(QStringLiteral("parent"), ftInteger, QStringLiteral("2"));
  TVGVersion version;
  TPgExtractImp pgImp(&version, nullptr);
  TImportEngine engine;
  engine.GetOptions()->CommitInterval = 2;
  try {
    const TImportRunResult result =
        ImportCsv(engine, pg.get(), &pgImp, columns, QStringLiteral("exchange_files_child"), file);
    ADD_FAILURE() << "the run ended with " << result.Written << " rows written and " << result.Failed
                  << " failed";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("rows 3 to 4"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("exchange_files_parent"))) << e.Message().toStdString();
  }
  // The batches committed before stay.
  EXPECT_EQ(QueryRows(pg.get(), QStringLiteral("select id from exchange_files_child order by id")),
            (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(ExchangeFilesTest, CsvWithoutAQuoteCharacterWritesPlainCellsAndFailsOnCellsThatNeedQuotes) {
  // An empty "Quote" box gives no quote character: cells are written as they are, and a cell
  // holding the delimiter or a line break cannot be told apart from its neighbours.
  TExportEngine engine;
  engine.CSVOptions()->SetDelimiter(u',');
  engine.CSVOptions()->SetQuoteChar(QChar());
  engine.Options()->AllowCaptions = false;
  const QString plain = Export(engine, TDataExportType::CSV, QStringLiteral("plain.csv"),
                               QStringLiteral("select 1 as id, 'Grüße \"x\"' as name"));
  EXPECT_EQ(Bytes(plain), QStringLiteral("1,Grüße \"x\"\r\n").toUtf8());
  QFile::remove(plain);
  for (const char* value : {"'a,b'", "'a' || char(10) || 'b'"}) {
    SCOPED_TRACE(value);
    try {
      Export(
          engine, TDataExportType::CSV, QStringLiteral("cells.csv"),
          QStringLiteral("select 1 as id, 'plain' as name union all select 2, %1").arg(QLatin1String(value)));
      ADD_FAILURE() << "no error";
    } catch (const EExportError& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("\"name\" in row 2"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
  }
  // An empty "Delimiter" box: the cells of a row cannot be kept apart at all.
  engine.CSVOptions()->SetDelimiter(QChar());
  EXPECT_THROW(Export(engine, TDataExportType::CSV, QStringLiteral("nodelimiter.csv")), EExportError);
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

TEST_F(ExchangeFilesTest, PdfCellTallerThanAPageGoesOnToTheNextPages) {
  // 3000 numbered words in one narrow cell: several pages of lines, all of which must be there,
  // each word whole on its line (lines break between words).
  const QString sql = QStringLiteral(
      "with recursive s(x) as (select 1 union all select x + 1 from s where x < 3000) "
      "select 1 as id, group_concat(printf('w%05d', x), ' ') as note from s");
  TExportEngine engine;
  engine.FieldOptions()->Widths = QStringList{QStringLiteral("note=30")};
  const QString file = Export(engine, TDataExportType::PDF, QStringLiteral("tall.pdf"), sql);
  static const QRegularExpression kSpace(QStringLiteral("\\s+"));
  QStringList words;
  for (const QString& token : PdfText(file).split(kSpace, Qt::SkipEmptyParts))
    if (token != u"id" && token != u"note" && token != u"1") words << token;
  QStringList expected;
  for (int x = 1; x <= 3000; ++x) expected << QStringLiteral("w%1").arg(x, 5, 10, QChar(u'0'));
  EXPECT_EQ(words.size(), expected.size());
  for (qsizetype i = 0; i < qMin(words.size(), expected.size()); ++i)
    if (words[i] != expected[i]) {
      ADD_FAILURE() << "word " << i + 1 << " reads \"" << words[i].toStdString() << "\", not "
                    << expected[i].toStdString();
      break;
    }
}

TEST_F(ExchangeFilesTest, PdfWordWiderThanItsCellBreaksInsideItAndKeepsEveryCharacter) {
  // One word far wider than its column: broken inside, never run on past the cell's edge.
  const QString word = QStringLiteral("0123456789").repeated(8);
  TExportEngine engine;
  engine.FieldOptions()->Widths = QStringList{QStringLiteral("note=10"), QStringLiteral("next=10")};
  const QString text = PdfText(Export(engine, TDataExportType::PDF, QStringLiteral("wide.pdf"),
                                      QStringLiteral("select '%1 tail' as note, 'next' as next").arg(word)));
  EXPECT_TRUE(QString(text).remove(u'\n').contains(word + QStringLiteral("tail")) ||
              QString(text).remove(u'\n').contains(word + QStringLiteral(" tail")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(word)) << "the word stands on one line: " << text.toStdString();
}

TEST(ImportValuesTest, AWallClockTimeInTheLocalZonesSpringGapReads) {
  // Under a zone that skips 02:00-03:00 on 2024-03-31 that wall-clock time is still a value of the
  // file: the column has no zone, and the server takes it as it stands.
  const QByteArray oldTz = qgetenv("TZ");
  const bool hadTz = qEnvironmentVariableIsSet("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const auto restore = qScopeGuard([&] {
    if (hadTz)
      qputenv("TZ", oldTz);
    else
      qunsetenv("TZ");
    tzset();
  });
  TQImportFormats formats;
  formats.DateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");
  const TQImportValueConverter converter(&formats);
  QDate date;
  QTime time;
  QString fraction;
  converter.ToDateTime(QStringLiteral("31.03.2024 02:30:00"), date, time, fraction);
  EXPECT_EQ(date, QDate(2024, 3, 31));
  EXPECT_EQ(time, QTime(2, 30));
  // A format with its zone keeps the file's offset with the time.
  formats.DateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss t");
  QString zone;
  converter.ToDateTime(QStringLiteral("31.03.2024 02:30:00 +05:30"), date, time, fraction, &zone);
  EXPECT_EQ(time, QTime(2, 30));
  EXPECT_EQ(zone, QStringLiteral("+05:30"));
}

TEST_F(ExchangeFilesTest, BinaryValuesGoThroughTextFilesAndBackByteForByte) {
  // The exports write a binary value as two hexadecimal digits a byte: imported back into the
  // binary column each lands as the bytes it was (zero bytes, line breaks, the delimiter, bytes that
  // are no UTF-8), not as the bytes of its digits. In a CSV file the empty value and NULL stay
  // apart; a workbook writes both as an empty cell, so it carries no empty value here.
  for (const bool workbook : {false, true}) {
    SCOPED_TRACE(workbook ? "xlsx" : "csv");
    TPgRoundTrip trip;
    trip.Name = QStringLiteral("exchange_files_bin");
    trip.ColumnsSql = QStringLiteral("id integer, b bytea");
    trip.Values = QStringLiteral("(1, '\\x00ff0d0a3b22c3'), (3, null), (4, '\\x4142')") +
                  (workbook ? QString() : QStringLiteral(", (2, '')"));
    trip.Targets = {{"id", ftInteger}, {"b", ftBlob}};
    trip.ExportType = workbook ? TDataExportType::Excel2007 : TDataExportType::CSV;
    trip.ImportType = workbook ? itXLSX : itCSV;
    if (!workbook) {
      trip.SetUpExport = [](TExportEngine& exporter) {
        PlainFormats(exporter);
        exporter.DataFormats()->SetNullString(QStringLiteral("\\N"));
        exporter.Options()->AllowCaptions = false;
      };
      trip.SetUpImport = [](TImportEngine& engine, TImportTargetColumns& columns) {
        engine.GetDataFormats()->SetNullString(QStringLiteral("\\N"));
        columns.Find(QStringLiteral("b"))->EmptyValuesAsNull = false;
      };
    }
    ExpectRoundTrip(trip, dir.filePath(workbook ? QStringLiteral("bin.xlsx") : QStringLiteral("bin.csv")));
  }
}

// A workbook cell holds at most 32767 characters: a longer text or the hexadecimal text of a
// longer binary value fails the export naming the field and row (the spreadsheet program cut
// the text, or refused the file, that the export had reported written). The limit itself and
// the OpenDocument spreadsheet (which has none) carry the value whole.
TEST_F(ExchangeFilesTest, WorkbookCellsLongerThanASpreadsheetHoldsFailTheExport) {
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
// based formats naming the field and row, goes escaped into JSON and CSV, and into a workbook as
// the spreadsheet's own escape (which the reader used here leaves as it is).
TEST_F(ExchangeFilesTest, TextsAtTheEdgesOfEachFormatsEscapingReadBackExactly) {
  const QString edgy = QStringLiteral("  \U0001D11E]]>\\\"'a,b;\t  ");
  const QString literal = u'\'' + QString(edgy).replace(u'\'', QStringLiteral("''")) + u'\'';
  const QString sql = QStringLiteral("select 1 as id, %1 as t, char(1) || 'x' as c").arg(literal);
  struct Case {
    TDataExportType type;
    const char* reader;
    bool captions;
    const char* control;  // the control character's cell as read back; null: the export fails
  };
  const Case cases[] = {
      {TDataExportType::CSV, "csv", true, "\u0001x"}, {TDataExportType::JSON, "json", false, "\u0001x"},
      {TDataExportType::XML, "xml", false, nullptr},  {TDataExportType::Excel2007, "xlsx", true, "_x0001_x"},
      {TDataExportType::ODS, "ods", true, nullptr},   {TDataExportType::Word2007, "docx", true, nullptr},
      {TDataExportType::ODT, "odt", true, nullptr},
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
    if (c.control) {
      rows = ReadBack(QString::fromLatin1(c.reader), Export(engine, c.type, name, sql));
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows.back().back(), QString::fromUtf8(c.control));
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

// Spreadsheet programs read "_xHHHH_" in a workbook text as the character HHHH: a text that holds
// such a sequence literally, or a control character XML cannot carry, goes into the workbook
// escaped and comes back from it as it was, captions included.
TEST_F(ExchangeFilesTest, WorkbookTextsThatLookLikeEscapesOrHoldControlCharactersComeBackAsTheyWere) {
  const QStringList texts = {QStringLiteral("_x0041_"),
                             QStringLiteral("a_x005F_b_x00e9_c"),
                             QStringLiteral("__x0041__x"),
                             QStringLiteral("_X0041_ _x00G1_ _x004_"),
                             QStringLiteral("\u0001\u001F\tline\r\nend\uFFFF"),
                             QStringLiteral("_x")};
  // As SQLite literals, the control characters by their codes.
  QStringList values;
  for (int i = 0; i < texts.size(); ++i) {
    QString literal;
    for (QChar c : texts[i])
      literal += (c.unicode() < 0x20 || c.unicode() > 0x7E)
                     ? QStringLiteral("'||char(%1)||'").arg(c.unicode())
                     : QString(c);
    values << QStringLiteral("(%1, '%2')").arg(i).arg(literal);
  }
  TExportEngine engine;
  PlainFormats(engine);
  const QString file =
      Export(engine, TDataExportType::Excel2007, QStringLiteral("escapes.xlsx"),
             QStringLiteral("select column2 as \"_x0042_\" from (values %1) order by column1")
                 .arg(values.join(u',')));
  QProcess unzip;
  unzip.start(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("
                      "'xl/worksheets/sheet1.xml'))"),
       file});
  ASSERT_TRUE(unzip.waitForFinished());
  const QByteArray sheet = unzip.readAllStandardOutput();
  EXPECT_TRUE(sheet.contains("_x005F_x0041_") && sheet.contains("_x0001__x001F_") &&
              sheet.contains("_xFFFF_"))
      << sheet.toStdString();
  TQImport3Xlsx reader;
  reader.FileName = file;
  EXPECT_EQ(ImportColumn(reader, QStringLiteral("A")), QStringList{QStringLiteral("_x0042_")} + texts);
}

// DBF names are ten ASCII characters: names cut to the same ten, or made alike by letters outside
// ASCII, each keep a name of their own and their own values.
TEST_F(ExchangeFilesTest, DbfNamesCutToTenCharactersStayApart) {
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
TEST_F(ExchangeFilesTest, MoreRowsThanAWorksheetHoldsFailTheExcel2007Export) {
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
TEST_F(ExchangeFilesTest, AQueryFailingMidWayLeavesTheEarlierFileOfEveryFormat) {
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

// An export over an earlier file replaces its content only: the file keeps its permissions (a
// file only its owner may read stays so), and a symbolic link stays a link to the file it names,
// which takes the new content. In every format.
TEST_F(ExchangeFilesTest, AReplacedFileKeepsItsPermissionsAndItsLinks) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
  const QString linked = dir.filePath(QStringLiteral("real/data.out"));
  const QString link = dir.filePath(QStringLiteral("link.out"));
  ASSERT_TRUE(QFile::link(linked, link));
  const QByteArray earlier("the earlier export\r\n");
  const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  for (int code = 0; code < DataExportTypeCount; ++code) {
    if (!ExportTypeHasWriter(code)) continue;
    const auto type = TDataExportType(code);
    SCOPED_TRACE(GetExportTypeName(type).toStdString());
    TExportEngine engine;
    const QString own = WriteFile(QStringLiteral("own.out"), earlier);
    ASSERT_TRUE(QFile::setPermissions(own, ownerOnly));
    Export(engine, type, QStringLiteral("own.out"));
    EXPECT_NE(Bytes(own), earlier);
    // Owner, group and others (the user's own flags depend on who runs the test).
    EXPECT_EQ(QFileInfo(own).permissions() & QFileDevice::Permissions(0x7077), ownerOnly);

    WriteFile(QStringLiteral("real/data.out"), earlier);
    Export(engine, type, QStringLiteral("link.out"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_NE(Bytes(linked), earlier);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("link.out"), QStringLiteral("own.out")}));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files),
              QStringList{QStringLiteral("data.out")});
  }
  // Links that lead round in a circle name no file: the export fails and leaves them as they were.
  const QString a = dir.filePath(QStringLiteral("a.csv")), b = dir.filePath(QStringLiteral("b.csv"));
  ASSERT_TRUE(QFile::link(b, a) && QFile::link(a, b));
  ExpectCsvFileError(QStringLiteral("a.csv"));
  EXPECT_TRUE(QFileInfo(a).isSymLink() && QFileInfo(b).isSymLink());
}

// A browser drops a NUL character from a page: a value holding one fails the HTML export, naming
// the field and row, where the page would have shown another value.
TEST_F(ExchangeFilesTest, HtmlRefusesANulCharacterABrowserWouldDrop) {
  TExportEngine engine;
  try {
    Export(engine, TDataExportType::HTML, QStringLiteral("nul.html"),
           QStringLiteral("select 'a' || char(0) || 'b' as v"));
    ADD_FAILURE() << "no error";
  } catch (const EExportError& e) {
    EXPECT_TRUE(e.Message().contains(u"field \"v\" in row 1")) << e.Message().toStdString();
  }
  EXPECT_TRUE(Files().isEmpty()) << Files().join(u' ').toStdString();
}

// An HTML export of several files (pages, index, style sheet) that fails on the way leaves every
// earlier file as it was: the style sheet is not replaced before the pages are.
TEST_F(ExchangeFilesTest, AFailedHtmlExportReplacesNoneOfItsFiles) {
  const QByteArray earlier("/* the earlier style sheet */\r\n");
  const QString css = WriteFile(QStringLiteral("Export.css"), earlier);
  // The index cannot be written where a folder has its name.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out_index.html")));
  TExportEngine engine;
  engine.HTMLOptions()->CSSUsingType = usExternal;
  engine.HTMLOptions()->GenerateIndex = true;
  try {
    Export(engine, TDataExportType::HTML, QStringLiteral("out.html"));
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_TRUE(e.Message().contains(dir.filePath(QStringLiteral("out_index.html")))) << e.Message().toStdString();
  }
  EXPECT_EQ(Bytes(css), earlier);
  EXPECT_EQ(Files(), QStringList{QStringLiteral("Export.css")});
}

// A file the user may not write (made read-only) is not replaced by the export either: the export
// fails naming it. (Root may write any file: the case needs another user.)
TEST_F(ExchangeFilesTest, AReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  const QByteArray earlier("the earlier export\r\n");
  const QString file = WriteFile(QStringLiteral("kept.csv"), earlier);
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  ExpectCsvFileError(QStringLiteral("kept.csv"));
  EXPECT_EQ(Bytes(file), earlier);
  EXPECT_EQ(Files(), QStringList{QStringLiteral("kept.csv")});
}

// A device as the target is written into, not replaced by a file: the null device takes the
// export, and a full disk (the full device) fails it naming the file. The device stays a device,
// and a pipe a pipe.
TEST_F(ExchangeFilesTest, ADeviceTargetIsWrittenIntoAndAFullDiskFailsTheExport) {
  // Devices of their own in the test's folder (as root); else the system's, which a user who is
  // not root cannot replace.
  const auto device = [&](const char* name, unsigned minor) {
    const QString file = dir.filePath(QString::fromLatin1(name));
    if (::mknod(QFile::encodeName(file).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0) return file;
    return QStringLiteral("/dev/") + QString::fromLatin1(name);
  };
  const QString null = device("null", 3), full = device("full", 7);
  for (TDataExportType type : {TDataExportType::CSV, TDataExportType::Excel2007, TDataExportType::DBF}) {
    SCOPED_TRACE(GetExportTypeName(type).toStdString());
    TExportEngine engine;
    auto d = sqlite->CreateDataset();
    d->SetSQL(QStringLiteral("select id, name from t order by id"));
    d->Execute(emOpen);
    engine.Execute(int(type), d->GetNativeDataset(), null);
    d->GetNativeDataset()->First();
    try {
      engine.Execute(int(type), d->GetNativeDataset(), full);
      ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
      EXPECT_TRUE(e.Message().contains(u'"' + full + u'"')) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << e.Message().toStdString();
    }
    for (const QString& file : {null, full}) {
      struct stat info {};
      ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
      EXPECT_TRUE(S_ISCHR(info.st_mode)) << file.toStdString();
    }
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({QStringLiteral("full.*-*"), QStringLiteral("null.*-*")}).isEmpty());
  }
  // A pipe nobody reads fails the export at once (it would wait for a reader for good) and stays a
  // pipe.
  const QString pipe = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ExpectCsvFileError(QStringLiteral("pipe"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(pipe).constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // With a reader at its other end the pipe takes the file (smaller than the pipe's buffer).
  TExportEngine engine;
  const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto closeReader = qScopeGuard([reader] { ::close(reader); });
  Export(engine, TDataExportType::CSV, QStringLiteral("pipe"));
  char bytes[256] = {};
  const ssize_t n = ::read(reader, bytes, sizeof bytes);
  const QByteArray csv("\"id\",\"name\"\r\n1,\"Gr\xC3\xBC\xC3\x9F" "e\"\r\n2,\r\n");
  EXPECT_EQ(QByteArray(bytes, int(qMax<ssize_t>(n, 0))), csv);
  // So does a pipe named by the link of its descriptor, whose text ("pipe:[...]") names no path.
  int ends[2] = {-1, -1};
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
  const auto closeEnds = qScopeGuard([ends] {
    ::close(ends[0]);
    ::close(ends[1]);
  });
  auto d = sqlite->CreateDataset();
  d->SetSQL(QStringLiteral("select id, name from t order by id"));
  d->Execute(emOpen);
  engine.Execute(int(TDataExportType::CSV), d->GetNativeDataset(), QStringLiteral("/proc/self/fd/%1").arg(ends[1]));
  const ssize_t m = ::read(ends[0], bytes, sizeof bytes);
  EXPECT_EQ(QByteArray(bytes, int(qMax<ssize_t>(m, 0))), csv);
}

// Column names with characters that are letters or digits to Unicode but no name characters to
// XML 1.0 ("µ", "²", "ª", "½") become names an XML reader takes, as elements and as attributes.
TEST_F(ExchangeFilesTest, XmlNodeNamesFromColumnNamesAreNamesXmlAllows) {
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

// LaTeX's row end "\\\\" takes a "*" or a "[...]" after it, blanks skipped, as its own: a row
// whose first value begins with one lost its star or failed the document. No line after a row end
// begins with either, and the values are all there.
TEST_F(ExchangeFilesTest, LaTeXRowsStartingWithAStarOrBracketAreNotTakenByTheRowEnd) {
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
TEST_F(ExchangeFilesTest, LaTeXCellsKeepLineBreaksOfEveryConvention) {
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
TEST_F(ExchangeFilesTest, DbfLogicalFieldsHoldOnlyBooleans) {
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
TEST_F(ExchangeFilesTest, HtmlLinksLeadToTheFilesWrittenWhateverTheirNames) {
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
TEST_F(ExchangeFilesTest, ATargetNameOfTheLongestLengthIsWrittenInEveryFormat) {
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
