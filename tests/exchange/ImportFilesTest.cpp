// The import's file readers value by value, on files made byte by byte here: Excel 97-2003
// records (RK numbers, shared texts across continuation records, formula results, both date
// systems), Excel 2007 texts and numbers, DBF fields and code pages, delimited text at its edges.
// A damaged file fails naming it instead of loading part of its rows.

#include "uEncodingUtils.h"
#include "uImport3Readers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kNull = QStringLiteral("<null>");

QByteArray Le16(quint32 v) {
  QByteArray b(2, '\0');
  qToLittleEndian<quint16>(quint16(v), b.data());
  return b;
}
QByteArray Le32(quint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian<quint32>(v, b.data());
  return b;
}
QByteArray LeDouble(double v) {
  QByteArray b(8, '\0');
  qToLittleEndian<double>(v, b.data());
  return b;
}
QByteArray Utf16(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// --- Excel 97-2003: BIFF8 records in a compound document

QByteArray Rec(quint16 id, const QByteArray& body) {
  return Le16(id) + Le16(quint32(body.size())) + body;
}
QByteArray Bof(quint16 kind) {
  return Rec(0x0809, Le16(0x0600) + Le16(kind) + Le16(0) + Le16(0) + Le32(0) + Le32(6));
}
QByteArray Eof() {
  return Rec(0x000A, {});
}
QByteArray Xf(quint16 format) {
  return Rec(0x00E0, Le16(0) + Le16(format) + QByteArray(16, '\0'));
}
QByteArray Format(quint16 id, const char* code) {
  return Rec(0x041E, Le16(id) + Le16(quint32(strlen(code))) + '\0' + QByteArray(code));
}
QByteArray Cell(int row, int column, int xf) {
  return Le16(quint32(row)) + Le16(quint32(column)) + Le16(quint32(xf));
}
QByteArray Number(int row, int column, int xf, double value) {
  return Rec(0x0203, Cell(row, column, xf) + LeDouble(value));
}
QByteArray Rk(int row, int column, int xf, quint32 rk) {
  return Rec(0x027E, Cell(row, column, xf) + Le32(rk));
}
QByteArray LabelSst(int row, int column, quint32 index) {
  return Rec(0x00FD, Cell(row, column, 0) + Le32(index));
}
// A formula's cached result (8 bytes) with an empty expression.
QByteArray Formula(int row, int column, int xf, const QByteArray& result) {
  return Rec(0x0006, Cell(row, column, xf) + result + Le16(0) + Le32(0) + Le16(0));
}
QByteArray SpecialResult(quint8 kind, quint8 value) {
  return QByteArray(1, char(kind)) + '\0' + char(value) + QByteArray(3, '\0') + "\xFF\xFF";
}
// RK values: a 30-bit integer (flag 2) or the high 30 bits of a double, either divided by 100
// with flag 1.
quint32 RkInteger(qint32 value, bool hundredths = false) {
  return (quint32(value) << 2) | 2u | (hundredths ? 1u : 0u);
}
quint32 RkDouble(double value, bool hundredths = false) {
  quint64 bits;
  std::memcpy(&bits, &value, 8);
  return quint32(bits >> 32) | (hundredths ? 1u : 0u);
}

// The globals (formats: 0 general, 1 date, 2 time only, 3 date and time to the millisecond), one
// sheet "S" with the cells, as a workbook stream. sheetOffset: where BOUNDSHEET says it begins
// (-1: where it does).
QByteArray XlsStream(const QByteArray& globals, const QByteArray& cells, qint64 sheetOffset = -1) {
  QByteArray head = Bof(0x0005) + globals + Format(164, "hh:mm:ss") + Format(165, "yyyy-mm-dd hh:mm:ss.000") +
                    Xf(0) + Xf(14) + Xf(164) + Xf(165);
  const QByteArray tail = Eof();
  const qint64 offset = head.size() + 4 + 9 + tail.size();
  head +=
      Rec(0x0085, Le32(quint32(sheetOffset < 0 ? offset : sheetOffset)) + '\0' + '\0' + '\1' + '\0' + 'S');
  return head + tail + Bof(0x0010) + cells + Eof();
}

// A compound document holding the stream as its "Workbook" (or another name) in the mini stream,
// as writers store streams below 4096 bytes. loop: the stream's chain of mini sectors runs back
// to its start before its last sector.
QByteArray Compound(const QByteArray& stream, const QString& name = QStringLiteral("Workbook"),
                    bool loop = false) {
  constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
  const int mini = int((stream.size() + 63) / 64);
  EXPECT_LE(mini, 64);
  QByteArray container = stream + QByteArray(mini * 64 - stream.size(), '\0');
  container += QByteArray(int((512 - container.size() % 512) % 512), '\0');
  const int sectors = int(container.size() / 512);
  QByteArray fat = Le32(kFatSector) + Le32(kEnd) + Le32(kEnd);
  for (int i = 0; i < sectors; ++i) fat += Le32(i + 1 < sectors ? quint32(4 + i) : kEnd);
  while (fat.size() < 512) fat += Le32(kFree);
  QByteArray miniFat;
  for (int i = 0; i < mini; ++i)
    miniFat += Le32(i + 1 == mini ? kEnd : loop && i + 2 == mini ? 0 : quint32(i + 1));
  while (miniFat.size() < 512) miniFat += Le32(kFree);
  const auto entry = [](const QString& entryName, quint8 type, quint32 child, quint32 start, quint32 size) {
    const QByteArray n = Utf16(entryName) + QByteArray(2, '\0');
    return n.leftJustified(64, '\0') + Le16(quint32(n.size())) + char(type) + '\1' + Le32(kFree) +
           Le32(kFree) + Le32(child) + QByteArray(36, '\0') + Le32(start) + Le32(size) + Le32(0);
  };
  const QByteArray directory = (entry(QStringLiteral("Root Entry"), 5, 1, 3, quint32(container.size())) +
                                entry(name, 2, kFree, 0, quint32(stream.size())))
                                   .leftJustified(512, '\0');
  QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  header +=
      QByteArray(16, '\0') + Le16(0x3E) + Le16(3) + Le16(0xFFFE) + Le16(9) + Le16(6) + QByteArray(6, '\0');
  header += Le32(0) + Le32(1) + Le32(1) + Le32(0) + Le32(4096) + Le32(2) + Le32(1) + Le32(kEnd) + Le32(0);
  header += Le32(0);
  while (header.size() < 512) header += Le32(kFree);
  return header + fat + directory + miniFat + container;
}

// The shared texts: plain; 8-bit characters continued as 16-bit ones; a rich text whose runs run
// into the next continuation; 16-bit continued as 8-bit; one with extended data.
QByteArray SharedStrings() {
  QByteArray sst = Le32(6) + Le32(6);
  sst += Le16(5) + '\0' + "plain";
  sst += Le16(8) + '\0' + QByteArray("Gr\xFC\xDF");
  QByteArray first = Rec(0x00FC, sst);
  QByteArray c1 = QByteArray(1, '\1') + Utf16(QStringLiteral("e 日本"));
  c1 += Le16(4) + '\x08' + Le16(2) + "bold" + Le16(0) + Le16(1);
  QByteArray c2 = Le16(2) + Le16(0);
  c2 += Le16(5) + '\0' + "after";
  c2 += Le16(4) + '\1' + Utf16(QStringLiteral("€"));
  QByteArray c3 = QByteArray(1, '\0') + "uro";
  c3 += Le16(1) + '\x04' + Le32(3) + "x" + "\1\2\3";
  return first + Rec(0x003C, c1) + Rec(0x003C, c2) + Rec(0x003C, c3);
}

class ImportFilesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;

  QString WriteFile(const QString& name, const QByteArray& bytes) const {
    const QString file = dir.filePath(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    EXPECT_EQ(f.write(bytes), bytes.size());
    return file;
  }

  // Every row of the file through the reader: "line:v1|v2|...", NULL as <null>.
  static QStringList ReadRows(TQImport3& reader, const QStringList& keys) {
    reader.Map.clear();
    for (int i = 0; i < keys.size(); ++i) reader.Map << QStringLiteral("v%1=%2").arg(i).arg(keys[i]);
    QStringList rows;
    reader.OnUserDefinedImport = [&rows](TQImport3*, TQImportRow& row) {
      QStringList values;
      for (const TQImportRow::TValue& value : row.Values) values << (value.Missing ? kNull : value.Text);
      rows << QStringLiteral("%1:").arg(row.LineNumber) + values.join(u'|');
    };
    reader.Execute();
    EXPECT_TRUE(reader.Errors.isEmpty()) << reader.Errors.join(u'\n').toStdString();
    return rows;
  }

  QStringList ReadXls(const QByteArray& stream) {
    TQImport3XLS reader;
    reader.FileName = WriteFile(QStringLiteral("book.xls"), Compound(stream));
    return ReadRows(reader, {QStringLiteral("A"), QStringLiteral("B")});
  }

  // A workbook of one sheet "S" made by Python's zipfile: the lines of parts write its other
  // entries into the archive z (ns: the spreadsheet's namespace declaration).
  QString WriteXlsx(const QString& name, const QString& parts) const {
    static const char* const kHead = R"(import sys, zipfile
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("xl/workbook.xml", f'<workbook {ns} xmlns:r="{rel}"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
)";
    const QString file = dir.filePath(name);
    EXPECT_EQ(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                {QStringLiteral("-c"), QString::fromUtf8(kHead) + parts.mid(1), file}),
              0);
    return file;
  }

  // Expects a value of the file to fail to convert, naming the file and the cell.
  void ExpectConvertError(TQImport3& reader, const QStringList& keys, const QString& cell) {
    try {
      ReadRows(reader, keys);
      ADD_FAILURE() << "the file was read";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().contains(reader.FileName) && e.Message().contains(cell))
          << e.Message().toStdString();
    }
  }

  // Expects the reading to fail with an EFileError that names the file and says what.
  void ExpectFileError(TQImport3& reader, const QStringList& keys, const QString& what) {
    try {
      ReadRows(reader, keys);
      ADD_FAILURE() << "the file was read";
    } catch (const EFileError& e) {
      EXPECT_TRUE(e.Message().contains(reader.FileName)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(what)) << e.Message().toStdString();
    }
  }
};

}  // namespace

TEST_F(ImportFilesTest, XlsCellsReadAsTheWorkbookHoldsThem) {
  const double stamp = 45322 + 37230.5 / 86400;  // 2024-01-31 10:20:30.5
  QByteArray cells;
  cells += Rk(0, 0, 0, RkInteger(42)) + Rk(1, 0, 0, RkInteger(1234, true)) +
           Rk(2, 0, 0, RkInteger(-5, true)) + Rk(3, 0, 0, RkDouble(0.5)) + Rk(4, 0, 0, RkDouble(123, true)) +
           Rk(5, 0, 0, RkInteger(1200, true));
  cells += Number(6, 0, 0, 0.1 + 0.2) + Number(7, 0, 0, 1234567890.1234567);
  for (quint32 i = 0; i < 6; ++i) cells += LabelSst(8 + int(i), 0, i);
  cells += Formula(14, 0, 0, LeDouble(2.5));
  // A text result follows in a STRING record, here itself continued with 16-bit characters.
  cells += Formula(15, 0, 0, SpecialResult(0, 0)) + Rec(0x0207, Le16(6) + '\0' + QByteArray("Z\xFCr")) +
           Rec(0x003C, '\1' + Utf16(QStringLiteral("ich")));
  cells += Formula(16, 0, 0, SpecialResult(1, 1)) + Formula(17, 0, 0, SpecialResult(2, 0x07)) +
           Formula(18, 0, 0, SpecialResult(3, 0));
  cells += Number(19, 0, 1, 1) + Number(20, 0, 1, 59) + Number(21, 0, 1, 61) + Number(22, 0, 3, stamp) +
           Number(23, 0, 2, 0.75) + Rk(24, 0, 1, RkInteger(45322));
  cells += Rec(0x0205, Cell(25, 0, 0) + '\0' + '\0') + Rec(0x0205, Cell(25, 1, 0) + '\x2A' + '\1');
  cells += Rec(0x00BD, Le16(26) + Le16(0) + Le16(0) + Le32(RkInteger(1)) + Le16(0) +
                           Le32(RkDouble(123, true)) + Le16(1));
  cells += Rec(0x0201, Cell(27, 0, 0)) + Rec(0x0204, Cell(27, 1, 0) + Le16(3) + '\0' + "lbl");
  EXPECT_EQ(ReadXls(XlsStream(SharedStrings(), cells)), (QStringList{"1:42|<null>",
                                                                     "2:12.34|<null>",
                                                                     "3:-0.05|<null>",
                                                                     "4:0.5|<null>",
                                                                     "5:1.23|<null>",
                                                                     "6:12|<null>",
                                                                     "7:0.30000000000000004|<null>",
                                                                     "8:1234567890.1234567|<null>",
                                                                     "9:plain|<null>",
                                                                     "10:Grüße 日本|<null>",
                                                                     "11:bold|<null>",
                                                                     "12:after|<null>",
                                                                     "13:€uro|<null>",
                                                                     "14:x|<null>",
                                                                     "15:2.5|<null>",
                                                                     "16:Zürich|<null>",
                                                                     "17:1|<null>",
                                                                     "18:#DIV/0!|<null>",
                                                                     "19:|<null>",
                                                                     "20:1900-01-01|<null>",
                                                                     "21:1900-02-28|<null>",
                                                                     "22:1900-03-01|<null>",
                                                                     "23:2024-01-31 10:20:30.500|<null>",
                                                                     "24:18:00:00|<null>",
                                                                     "25:2024-01-31|<null>",
                                                                     "26:0|#N/A",
                                                                     "27:1|1.23",
                                                                     "28:<null>|lbl"}));

  // The 1904 date system counts from 1904-01-01.
  const QByteArray mode1904 = Rec(0x0022, Le16(1));
  EXPECT_EQ(
      ReadXls(XlsStream(mode1904, Number(0, 0, 1, 0) + Number(1, 0, 1, 1.5) + Rk(2, 0, 1, RkInteger(60)))),
      (QStringList{"1:1904-01-01|<null>", "2:1904-01-02 12:00:00|<null>", "3:1904-03-01|<null>"}));
}

TEST_F(ImportFilesTest, XlsDamagedOrCutShortFailsNamingTheFile) {
  const QByteArray cells = Number(0, 0, 0, 1) + LabelSst(1, 0, 1) + Number(2, 0, 0, 3);
  const QByteArray whole = XlsStream(SharedStrings(), cells);
  QByteArray tooManyTexts = SharedStrings(), billionsOfTexts = SharedStrings();
  tooManyTexts.replace(8, 4, Le32(9));
  // A count the room for the texts is not taken by.
  billionsOfTexts.replace(8, 4, Le32(0xFFFFFFFF));
  const struct {
    const char* name;
    QByteArray file;
    const char* what;
  } cases[] = {
      {"a record cut short", Compound(whole.left(whole.size() - 4 - 3)), "cut short"},
      {"no end of the sheet", Compound(whole.left(whole.size() - 4)), "cut short"},
      {"more shared texts counted than held", Compound(XlsStream(tooManyTexts, cells)), "cut short"},
      {"four billion shared texts counted", Compound(XlsStream(billionsOfTexts, cells)), "cut short"},
      {"a shared text it lacks", Compound(XlsStream(SharedStrings(), LabelSst(0, 0, 6))), "shared text"},
      {"a sheet outside the stream", Compound(XlsStream(SharedStrings(), cells, 60000)), "outside"},
      {"a formula's text without its STRING record",
       Compound(XlsStream(SharedStrings(), Formula(0, 0, 0, SpecialResult(0, 0)) + Number(1, 0, 0, 2))),
       "formula"},
      {"a cell beyond the 256 columns", Compound(XlsStream(SharedStrings(), cells + Number(3, 256, 0, 1))),
       "256 columns"},
      {"a sector chain that loops", Compound(whole, QStringLiteral("Workbook"), true), "chain"},
      {"the document cut", Compound(whole).left(1536 + 256), "cut short"},
      {"an Excel 95 workbook", Compound(whole, QStringLiteral("Book")), "Excel 95"},
      {"an encrypted workbook", Compound(XlsStream(Rec(0x002F, Le16(1) + QByteArray(52, '\0')), cells)),
       "encrypted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQImport3XLS reader;
    reader.FileName = WriteFile(QStringLiteral("damaged.xls"), c.file);
    ExpectFileError(reader, {QStringLiteral("A")}, QString::fromLatin1(c.what));
  }
  // A date cell whose serial is no date (the 1900 system's day 60, 29 February 1900; one far past
  // 9999-12-31) fails naming the cell and the file.
  for (const double serial : {60.0, 1e300}) {
    SCOPED_TRACE(serial);
    TQImport3XLS reader;
    reader.FileName = WriteFile(QStringLiteral("day.xls"), Compound(XlsStream({}, Number(4, 2, 1, serial))));
    ExpectConvertError(reader, {QStringLiteral("C")}, QStringLiteral("C5"));
  }
}

TEST_F(ImportFilesTest, XlsxTextsAndNumbersReadAsTheSpreadsheetShowsThem) {
  const struct {
    const char* parts;
    QStringList rows;
  } books[] = {
      // Rich runs joined, phonetic hints left out, spaces and line breaks kept; numbers that a
      // writer stored with 17 digits for a double read as the double's shortest text, other
      // numbers as written.
      {R"(
    z.writestr("xl/sharedStrings.xml", f'<sst {ns}><si><r><rPr><b/></rPr><t xml:space="preserve">  bold </t></r><r><t>tail</t></r>'
               '<rPh sb="0" eb="1"><t>PH</t></rPh></si><si><t xml:space="preserve"> lead\ntwo lines </t></si></sst>')
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet {ns}><sheetData>'
               '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
               '<c r="C1" t="inlineStr"><is><r><t xml:space="preserve">a </t></r><r><t>b</t></r><rPh sb="0" eb="1"><t>PH</t></rPh></is></c>'
               '<c r="D1" t="inlineStr"><is><t xml:space="preserve">  </t></is></c></row>'
               '<row r="2"><c r="A2"><v>1.1000000000000001</v></c><c r="B2"><v>0.30000000000000004</v></c>'
               '<c r="C2"><v>12345678901234.5678</v></c><c r="D2"><v>2.9999999999999999E-2</v></c></row>'
               '<row r="3"><c r="A3"><v>100</v></c><c r="B3"><v>123456789012345678</v></c><c r="C3"><v>1E-3</v></c>'
               '<c r="D3"><v>-0.10000000000000001</v></c></row>'
               '</sheetData></worksheet>')
)",
       {"1:  bold tail| lead\ntwo lines |a b|  ", "2:1.1|0.30000000000000004|12345678901234.5678|0.03",
        "3:100|123456789012345678|1E-3|-0.1"}},
      // "_xHHHH_" is the character HHHH in shared, inline and formula texts alike ("_x005F_" the
      // underscore of a literal escape); a sequence that is no escape stays. Long digit strings
      // keep every digit, as text or as a number.
      {R"(
    z.writestr("xl/sharedStrings.xml", f'<sst {ns}><si><t>_x0041__x005F_x0042_</t></si><si><r><t>x_x000D_</t></r><r><t>y</t></r></si>'
               '<si><t>12345678901234567890123</t></si></sst>')
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet {ns}><sheetData>'
               '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
               '<c r="C1" t="inlineStr"><is><t>_x00e9__x0001_ _x00G1_ _X0041_ _x004_</t></is></c>'
               '<c r="D1" t="str"><f>"_x0043_"</f><v>_x0043_</v></c></row>'
               '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>12345678901234567890123</v></c>'
               '<c r="C2" t="e"><v>#N/A</v></c></row>'
               '</sheetData></worksheet>')
)",
       {QStringLiteral("1:A_x0042_|x\ry|\u00e9\u0001 _x00G1_ _X0041_ _x004_|C"),
        "2:12345678901234567890123|12345678901234567890123|#N/A|"}},
  };
  for (const auto& book : books) {
    TQImport3Xlsx reader;
    reader.FileName = WriteXlsx(QStringLiteral("texts.xlsx"), QString::fromUtf8(book.parts));
    EXPECT_EQ(ReadRows(reader,
                       {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}),
              book.rows);
  }
}

TEST_F(ImportFilesTest, XlsxCellThatIsNoValueFailsNamingTheCell) {
  const char* parts = R"(
    z.writestr("xl/styles.xml", f'<styleSheet {ns}><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>')
    z.writestr("xl/sharedStrings.xml", f'<sst {ns}><si><t>only</t></si></sst>')
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet {ns}><sheetData><row r="1"><c r="A1"><v>1</v></c></row>'
               f'<row r="2"><c r="B2" CELL</c></row></sheetData></worksheet>')
)";
  // Dates beyond the years an ISO text holds, a shared text the workbook lacks, a logical value
  // that is neither.
  for (const char* cell :
       {R"(s="1"><v>-1E+300</v>)", R"(s="1"><v>1E+300</v>)", R"(s="1"><v>-700000</v>)", R"(s="1"><v>INF</v>)",
        R"(s="1"><v>3000000</v>)", R"(t="s"><v>1</v>)", R"(t="b"><v>2</v>)"}) {
    SCOPED_TRACE(cell);
    const QString file =
        WriteXlsx(QStringLiteral("bad.xlsx"),
                  QString::fromUtf8(parts).replace(QStringLiteral("CELL"), QString::fromUtf8(cell)));
    TQImport3Xlsx reader;
    reader.FileName = file;
    ExpectConvertError(reader, {QStringLiteral("A"), QStringLiteral("B")},
                       QStringLiteral("B2 of the sheet \"S\""));
  }
  // A sheet that breaks off after its first row fails naming the sheet and the file.
  TQImport3Xlsx cut;
  cut.FileName = WriteXlsx(QStringLiteral("cut.xlsx"), QString::fromUtf8(R"(
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet {ns}><sheetData><row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>2')
)"));
  // So does one whose bytes no longer match the archive's checksum.
  const QString damaged = WriteXlsx(QStringLiteral("damaged.xlsx"), QString::fromUtf8(R"(
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet {ns}><sheetData><row r="1"><c r="A1"><v>12345</v></c></row></sheetData></worksheet>')
)"));
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  bytes.replace("<v>12345</v>", "<v>12346</v>");
  file.seek(0);
  file.write(bytes);
  file.close();
  for (const QString& name : {cut.FileName, damaged}) {
    SCOPED_TRACE(name.toStdString());
    cut.FileName = name;
    try {
      ReadRows(cut, {QStringLiteral("A")});
      ADD_FAILURE() << "the sheet was read";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(u"sheet \"S\"") && e.Message().contains(name))
          << e.Message().toStdString();
    }
  }
}

TEST_F(ImportFilesTest, NumberFormatsTellDatesFromTimesAsTheSpreadsheetDoes) {
  // "m" is the minutes after an hour or before the seconds, else the month; a largest unit in
  // brackets counts past a day.
  using K = TExcelFormatKind;
  const struct {
    const char* code;
    TExcelFormatKind kind;
  } cases[] = {
      {"mm:ss", K::Time},
      {"[h]:mm:ss", K::Elapsed},
      {"[h]:mm", K::Elapsed},
      {"[mm]:ss", K::Elapsed},
      {"[Red][h]:mm", K::Elapsed},
      {"h:mm AM/PM", K::Time},
      {"hh:mm:ss.000", K::Time},
      {"yyyy-mm-dd", K::DateTime},
      {"dd/mm/yyyy hh:mm", K::DateTime},
      {"m/d/yy h:mm", K::DateTime},
      {"mmm yy", K::DateTime},
      {"[$-409]mmmm d, yyyy", K::DateTime},
      {"[Red]0.00;[Blue]-0.00", K::Number},
      {"0\\ \\d", K::Number},
      {"\"m\"0", K::Number},
      {"General", K::Number},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ExcelClassifyFormat(164, QString::fromLatin1(c.code)), c.kind);
  }
  // The built-in ones by their id alone.
  EXPECT_EQ(ExcelClassifyFormat(14, {}), K::DateTime);
  EXPECT_EQ(ExcelClassifyFormat(21, {}), K::Time);
  EXPECT_EQ(ExcelClassifyFormat(46, {}), K::Elapsed);
  EXPECT_EQ(ExcelClassifyFormat(49, {}), K::Number);
}

TEST_F(ImportFilesTest, SerialsReadAsTheirFormatShowsThemWithoutWrappingOrAnInventedDay) {
  // An elapsed time keeps its hours past a day (and its sign); a serial below one has no day in
  // the 1900 system, whatever the format, but is 1904-01-01 in the 1904 one.
  using K = TExcelFormatKind;
  const struct {
    double serial;
    TExcelFormatKind kind;
    bool date1904;
    const char* text;
  } cases[] = {
      {1.5, K::Elapsed, false, "36:00:00"},
      {0.25, K::Elapsed, false, "06:00:00"},
      {100 + 0.5 / 86400, K::Elapsed, true, "2400:00:00.500"},
      {-0.5 / 24, K::Elapsed, false, "-00:30:00"},
      {0.5, K::DateTime, false, "12:00:00"},
      {0, K::DateTime, false, "00:00:00"},
      {0.5 + 0.25 / 86400, K::Time, false, "12:00:00.250"},
      {0.5, K::DateTime, true, "1904-01-01 12:00:00"},
      {1.5, K::Time, false, "1900-01-01 12:00:00"},
      {45322.5, K::DateTime, false, "2024-01-31 12:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExcelSerialText(c.serial, c.kind, c.date1904), QString::fromLatin1(c.text));
  }
  EXPECT_THROW(ExcelSerialText(1e300, K::Elapsed, false), EConvertError);
  // A time-of-day column takes an elapsed time within a day and refuses a longer one rather
  // than wrap it around the clock.
  const TQImportFormats formats;
  const TQImportValueConverter converter(&formats);
  QTime time;
  QString fraction;
  converter.ToTime(ExcelSerialText(0.25, K::Elapsed, false), time, fraction);
  EXPECT_EQ(time, QTime(6, 0));
  EXPECT_THROW(converter.ToTime(ExcelSerialText(1.5, K::Elapsed, false), time, fraction), EConvertError);
  // An OLE date (an Access table's) has a day 0 and no day that is not in the calendar.
  EXPECT_EQ(OleDateText(0.5), QStringLiteral("1899-12-30 12:00:00"));
  EXPECT_EQ(OleDateText(1), QStringLiteral("1899-12-31"));
  EXPECT_EQ(OleDateText(60), QStringLiteral("1900-02-28"));
  EXPECT_EQ(OleDateText(61.25), QStringLiteral("1900-03-01 06:00:00"));

  // The same through both workbook readers. The .xls has the built-in elapsed format as its
  // first cell format, so its other formats move up by one (2: date).
  EXPECT_EQ(ReadXls(XlsStream(Xf(46), Number(0, 0, 0, 1.5) + Number(1, 0, 0, -0.5) + Number(2, 0, 2, 0.5))),
            (QStringList{"1:36:00:00|<null>", "2:-12:00:00|<null>", "3:12:00:00|<null>"}));
  const QString file = WriteXlsx(QStringLiteral("serials.xlsx"), QString::fromUtf8(R"(
    z.writestr("xl/styles.xml", f'<styleSheet {ns}><numFmts count="2"><numFmt numFmtId="164" formatCode="[h]:mm"/>'
               '<numFmt numFmtId="165" formatCode="yyyy-mm-dd hh:mm"/></numFmts><cellXfs><xf numFmtId="0"/>'
               '<xf numFmtId="46"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="14"/></cellXfs></styleSheet>')
    z.writestr("xl/worksheets/sheet1.xml", f'<worksheet {ns}><sheetData>'
               '<row r="1"><c r="A1" s="1"><v>1.5</v></c><c r="B1" s="2"><v>1.5</v></c><c r="C1" s="3"><v>0.5</v></c>'
               '<c r="D1" s="4"><v>45322</v></c><c r="E1" s="3"><v>45322.75</v></c></row>'
               '</sheetData></worksheet>')
)"));
  TQImport3Xlsx reader;
  reader.FileName = file;
  EXPECT_EQ(ReadRows(reader, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                              QStringLiteral("D"), QStringLiteral("E")}),
            QStringList{"1:36:00:00|36:00:00|12:00:00|2024-01-31|2024-01-31 18:00:00"});
}

namespace {

// A dBASE III table: ID N(5), AMOUNT N(20,4), OK L(1), NAME C(8), NOTE M(10); byte 29 names the
// code page of its texts.
// version: the table's first byte; notes: the memo references of the records (blank by default).
QByteArray DbfTable(quint8 codePageByte, const QList<QByteArray>& names, qint64 statedCount = -1,
                    quint8 version = 0x03, const QList<QByteArray>& notes = {}) {
  const struct {
    const char* name;
    char type;
    int length, decimals;
  } fields[] = {{"ID", 'N', 5, 0},
                {"AMOUNT", 'N', 20, 4},
                {"OK", 'L', 1, 0},
                {"NAME", 'C', 8, 0},
                {"NOTE", 'M', 10, 0}};
  const QByteArray amounts[] = {"12345678901234.5678", "-0.0100", "0.0000"};
  const char flags[] = {'T', '?', 'y', 'n', ' '};
  QByteArray records;
  for (int i = 0; i < names.size(); ++i)
    records += ' ' + QByteArray::number(i + 1).rightJustified(5, ' ') +
               amounts[i % 3].rightJustified(20, ' ') + flags[i % 5] + names[i].leftJustified(8, ' ') +
               notes.value(i).rightJustified(10, ' ');
  const int recordSize = 1 + 5 + 20 + 1 + 8 + 10;
  const int headerSize = 32 + 32 * 5 + 1;
  QByteArray dbf(32, '\0');
  dbf[0] = char(version);
  dbf.replace(4, 4, Le32(quint32(statedCount < 0 ? names.size() : statedCount)));
  dbf.replace(8, 2, Le16(headerSize));
  dbf.replace(10, 2, Le16(recordSize));
  dbf[29] = char(codePageByte);
  for (const auto& f : fields) {
    QByteArray d(32, '\0');
    d.replace(0, int(strlen(f.name)), f.name);
    d[11] = f.type;
    d[16] = char(f.length);
    d[17] = char(f.decimals);
    dbf += d;
  }
  return dbf + '\r' + records + '\x1A';
}

}  // namespace

TEST_F(ImportFilesTest, DbfFieldsReadExactlyInTheCodePageTheFileNames) {
  const QStringList keys = {QStringLiteral("ID"), QStringLiteral("AMOUNT"), QStringLiteral("OK"),
                            QStringLiteral("NAME"), QStringLiteral("NOTE")};
  // Numbers as their digits, not through a double; logical values T, F or empty ('?', ' ').
  TQImport3DBF reader;
  reader.FileName = WriteFile(QStringLiteral("t.dbf"), DbfTable(0, {"a", "b", "c", "d", "e"}));
  EXPECT_EQ(ReadRows(reader, keys),
            (QStringList{"0:1|12345678901234.5678|T|a|", "0:2|-0.0100||b|", "0:3|0.0000|T|c|",
                         "0:4|12345678901234.5678|F|d|", "0:5|-0.0100||e|"}));

  // The code page byte of the header wins over the chosen character set.
  const QString zhuk = QStringLiteral("Жук");
  const struct {
    quint8 byte;
    int codePage;
  } pages[] = {{0xC9, 1251}, {0x65, 866}, {0x03, 1252}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.codePage);
    if (!IsCodePageSupported(p.codePage)) continue;
    const QString text = p.codePage == 1252 ? QStringLiteral("Zoë") : zhuk;
    for (const TQImportDBFCharSet charSet : {dcsANSI, dcsOEM}) {
      TQImport3DBF paged;
      paged.CharSet = charSet;
      paged.FileName =
          WriteFile(QStringLiteral("paged.dbf"), DbfTable(p.byte, {EncodeWithCodePage(text, p.codePage)}));
      EXPECT_EQ(ReadRows(paged, {QStringLiteral("NAME")}), QStringList{"0:" + text});
    }
  }

  // A character field of 300 bytes: its width's high byte is where a number's decimals are.
  QByteArray wide(32, '\0');
  wide[0] = 0x03;
  wide.replace(4, 4, Le32(1));
  wide.replace(8, 2, Le16(32 + 64 + 1));
  wide.replace(10, 2, Le16(1 + 300 + 4));
  QByteArray text(32, '\0'), tail(32, '\0');
  text.replace(0, 4, "TEXT");
  text[11] = 'C';
  text[16] = char(300 - 256);
  text[17] = 1;
  tail.replace(0, 4, "TAIL");
  tail[11] = 'C';
  tail[16] = 4;
  const QByteArray long300 = QByteArray("0123456789").repeated(30);
  TQImport3DBF wideReader;
  wideReader.FileName =
      WriteFile(QStringLiteral("wide.dbf"), wide + text + tail + '\r' + ' ' + long300 + "tail" + '\x1A');
  EXPECT_EQ(ReadRows(wideReader, {QStringLiteral("TEXT"), QStringLiteral("TAIL")}),
            QStringList{"0:" + QString::fromLatin1(long300) + "|tail"});

  // More records stated than the file holds: no row is read as if the table were whole.
  TQImport3DBF cut;
  cut.FileName = WriteFile(QStringLiteral("cut.dbf"), DbfTable(0, {"a", "b", "c"}, 4));
  ExpectFileError(cut, keys, QStringLiteral("not a valid DBF file"));
  cut.FileName = WriteFile(QStringLiteral("cut.dbf"), DbfTable(0, {"a", "b", "c"}).chopped(20));
  ExpectFileError(cut, keys, QStringLiteral("not a valid DBF file"));
}

TEST_F(ImportFilesTest, DbfDatesReadAsDatesAndEmptyOnesAsEmpty) {
  // A table of one D(8) field: writers leave a date empty as blanks, zero bytes or zeros.
  const auto table = [](const QList<QByteArray>& days) {
    QByteArray dbf(32, '\0');
    dbf[0] = 0x03;
    dbf.replace(4, 4, Le32(quint32(days.size())));
    dbf.replace(8, 2, Le16(32 + 32 + 1));
    dbf.replace(10, 2, Le16(1 + 8));
    QByteArray field(32, '\0');
    field.replace(0, 3, "DAY");
    field[11] = 'D';
    field[16] = 8;
    dbf += field + '\r';
    for (const QByteArray& day : days) dbf += ' ' + day;
    return dbf + '\x1A';
  };
  TQImport3DBF reader;
  reader.FileName = WriteFile(QStringLiteral("days.dbf"),
                              table({"20240131", "        ", "00000000", QByteArray(8, '\0'), "00010101"}));
  EXPECT_EQ(ReadRows(reader, {QStringLiteral("DAY")}),
            (QStringList{"0:2024-01-31", "0:", "0:", "0:", "0:0001-01-01"}));
  for (const QByteArray& bad : {QByteArray("20241301"), QByteArray("2024013 "), QByteArray("2024-1-1")}) {
    SCOPED_TRACE(bad.toStdString());
    reader.FileName = WriteFile(QStringLiteral("bad.dbf"), table({"20240131", bad}));
    ExpectConvertError(reader, {QStringLiteral("DAY")}, QStringLiteral("\"DAY\""));
  }
}

TEST_F(ImportFilesTest, DelimitedTextAtItsEdges) {
  const auto utf32 = [](const QString& text) {
    QByteArray bytes;
    for (const uint c : text.toUcs4()) bytes += Le32(c);
    return bytes;
  };
  const QString row = QStringLiteral("é,\"x\r\ny\"\n1,2");
  const struct {
    const char* name;
    QByteArray bytes;
    TQImportEncoding encoding;
    QStringList rows;
  } cases[] = {
      {"no final line break", "a,b\n1,2", ctUtf8, {"1:a|b|<null>", "2:1|2|<null>"}},
      {"CR line ends", "a,b\r1,2\r", ctUtf8, {"1:a|b|<null>", "2:1|2|<null>"}},
      {"CR LF inside quotes", "a,\"x\r\ny\",z\r\n", ctUtf8, {"1:a|x\r\ny|z"}},
      {"doubled quotes and delimiters in quotes", "\"q\"\"q\",\"c,d\"\n", ctUtf8, {"1:q\"q|c,d|<null>"}},
      {"a quote inside an unquoted field", "ab\"c,d\n", ctUtf8, {"1:ab\"c|d|<null>"}},
      {"blank lines are no records", "a,b\r\n\r\n1,2\r\n\r\n\r\n", ctUtf8, {"1:a|b|<null>", "3:1|2|<null>"}},
      {"a quoted empty field is a record", "\"\"\n\n\"\"", ctUtf8, {"1:|<null>|<null>", "3:|<null>|<null>"}},
      {"UTF-8 BOM", "\xEF\xBB\xBF" + row.toUtf8(), ctWinDefined, {"1:é|x\r\ny|<null>", "3:1|2|<null>"}},
      {"UTF-16 LE BOM", "\xFF\xFE" + Utf16(row), ctWinDefined, {"1:é|x\r\ny|<null>", "3:1|2|<null>"}},
      {"UTF-32 LE BOM",
       QByteArray("\xFF\xFE\0\0", 4) + utf32(row),
       ctUtf8,
       {"1:é|x\r\ny|<null>", "3:1|2|<null>"}},
      {"a BOM over the chosen encoding",
       "\xEF\xBB\xBF" + row.toUtf8(),
       ctUtf16,
       {"1:é|x\r\ny|<null>", "3:1|2|<null>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQImport3ASCII reader;
    reader.Encoding = c.encoding;
    reader.FileName = WriteFile(QStringLiteral("t.csv"), c.bytes);
    EXPECT_EQ(ReadRows(reader, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}), c.rows);
  }
  // A UTF-16 file cut inside a character: no row arrives with a replacement character.
  TQImport3ASCII cut;
  cut.FileName =
      WriteFile(QStringLiteral("cut.csv"), "\xFF\xFE" + Utf16(QStringLiteral("a,b\n1,2\n3")) + "4");
  ExpectFileError(cut, {QStringLiteral("1")}, QStringLiteral("line 3"));
}

TEST_F(ImportFilesTest, DbfMemosReadFromTheMemoFileBesideTheTable) {
  const QByteArray grusse(
      "Gr\xFC\xDF"
      "e\r\nzwei");  // in Windows-1252, the table's code page
  const QList<QByteArray> names = {"a", "b", "c"};
  // dBASE III: 512-byte blocks, each text ended by 1A 1A.
  QByteArray dbt3 = Le32(3).leftJustified(512, '\0');
  dbt3 += QByteArray("first note\x1A\x1A").leftJustified(512, '\0');
  dbt3 += grusse + "\x1A\x1A";
  // dBASE IV: the block size in the header, each block stating its length after FF FF 08 00.
  QByteArray dbt4 = (Le32(3) + QByteArray(16, '\0') + Le16(64)).leftJustified(64, '\0');
  dbt4 += (QByteArray("\xFF\xFF\x08\x00", 4) + Le32(8 + 10) + "first note").leftJustified(64, '\0');
  dbt4 += QByteArray("\xFF\xFF\x08\x00", 4) + Le32(8 + quint32(grusse.size())) + grusse;
  // FoxPro: a 512-byte header with the block size big-endian, blocks stating type and length.
  const auto be32 = [](quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
  };
  QByteArray fpt = (be32(9) + QByteArray(2, '\0') + QByteArray(1, '\0') + char(64)).leftJustified(512, '\0');
  fpt += (be32(1) + be32(10) + "first note").leftJustified(64, '\0');
  fpt += be32(1) + be32(quint32(grusse.size())) + grusse;
  const struct {
    const char* name;
    quint8 version;
    const char* memoFile;
    QByteArray memo;
    QByteArray first, second;
  } cases[] = {
      {"dBASE III", 0x83, "t.dbt", dbt3, "1", "2"},
      {"dBASE IV", 0x8B, "t.dbt", dbt4, "1", "2"},
      {"FoxPro", 0xF5, "t.FPT", fpt, "8", "9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dir.path()).remove(QStringLiteral("t.dbt"));
    QDir(dir.path()).remove(QStringLiteral("t.FPT"));
    const QString memo = WriteFile(QString::fromLatin1(c.memoFile), c.memo);
    TQImport3DBF reader;
    reader.FileName =
        WriteFile(QStringLiteral("t.dbf"), DbfTable(0x03, names, -1, c.version, {c.first, c.second}));
    EXPECT_EQ(ReadRows(reader, {QStringLiteral("NOTE")}),
              (QStringList{"0:first note", "0:Grüße\r\nzwei", "0:"}));
    // A reference past the memo file's end, and a text that runs past it.
    reader.FileName =
        WriteFile(QStringLiteral("t.dbf"), DbfTable(0x03, names, -1, c.version, {c.first, "99"}));
    ExpectFileError(reader, {QStringLiteral("NOTE")}, memo);
    WriteFile(QString::fromLatin1(c.memoFile), c.memo.chopped(3));
    reader.FileName =
        WriteFile(QStringLiteral("t.dbf"), DbfTable(0x03, names, -1, c.version, {c.first, c.second}));
    ExpectFileError(reader, {QStringLiteral("NOTE")}, memo);
  }
  // A memo file too short for its header, or of no block size: the error names table and memo file.
  for (const QByteArray& damaged : {fpt.left(20), fpt.left(6) + QByteArray(2, '\0') + fpt.mid(8)}) {
    const QString memo = WriteFile(QStringLiteral("t.FPT"), damaged);
    TQImport3DBF reader;
    reader.FileName = WriteFile(QStringLiteral("t.dbf"), DbfTable(0x03, names, -1, 0xF5, {"8"}));
    ExpectFileError(reader, {QStringLiteral("NOTE")}, memo);
  }
}
