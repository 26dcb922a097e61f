// The office writers: Excel 2007 workbooks, Word 2007 documents and OpenDocument spreadsheets and
// texts, each a ZIP package of XML parts. The rows go to a spool file first and are packed with the
// small parts once complete, so memory stays flat whatever the number of rows.
//
// Spreadsheet cells carry numbers as numbers only when a double holds them exactly (at most 15
// significant digits); longer decimals and big integers are text cells with every digit.

#include "uExport4Engine.h"
#include "uExport4Exporters.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <list>

namespace {

// Accepts ASCII digits and letters in either case. QChar::isDigit would also take digits of other
// scripts, which do not form an escape.
bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// A workbook text as the spreadsheet programs read it back: they take "_xHHHH_" for the UTF-16
// unit HHHH, so the underscore that opens such a literal text is itself written "_x005F_", and a
// control character XML cannot carry is written as its escape.
QString XlsxEncodeText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    // The bound i + 6 < size keeps all seven characters of the pattern inside the text, so a
    // shorter tail passes unchanged. For "_x0041_x0042_" both the first and the middle underscore
    // open an escape, which gives "_x005F_x0041_x005F_x0042_"; the last underscore has nothing
    // after it and stays as it is.
    const bool literalEscape = u == '_' && i + 6 < text.size() &&
                               (text[i + 1] == u'x' || text[i + 1] == u'X') && text[i + 6] == u'_' &&
                               std::all_of(text.begin() + i + 2, text.begin() + i + 6, IsHexDigit);
    // Both cases share one output form, built from the code of the character itself: an underscore
    // is 0x5F and gives "_x005F_", the control character 1 gives "_x0001_". Tab, line feed and
    // carriage return are legal in XML and go through unescaped.
    if (literalEscape || (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
      out +=
          QStringLiteral("_x") + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper() + u'_';
    else
      out += text[i];
  }
  return out;
}

// The color keeps red in its lowest byte and blue in the third, while the file formats want red
// first, so the bytes are emitted from the low end up. For example 0x336699 gives "996633".
// Anything above the third byte is masked away.
QString Rgb(int color) {
  return QStringLiteral("%1%2%3")
      .arg(color & 0xFF, 2, 16, QChar(u'0'))
      .arg((color >> 8) & 0xFF, 2, 16, QChar(u'0'))
      .arg((color >> 16) & 0xFF, 2, 16, QChar(u'0'))
      .toUpper();
}

// Turns a zero-based column index into spreadsheet letters. This is base 26 without a zero digit,
// hence n - 1 in both the remainder and the division: index 25 gives "Z", index 26 gives "AA", and
// index 27 starts with n = 28, yields "B", goes on with n = 1 and yields "A", so "AB".
QString ColumnLetters(int index) {
  QString s;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar(u'A' + (n - 1) % 26));
  return s;
}

// A ZIP package written aside its target.
class TZipPackage {
 public:
  // The pending file supplies a temporary name, and libzip opens that file by name. ZIP_TRUNCATE
  // ignores whatever it contains, but without ZIP_CREATE the file has to exist already. A failure
  // is reported under the target's name, which is the one the user knows.
  explicit TZipPackage(const QString& target) : FTarget(target) {
    FTemp = std::make_unique<TPendingFile>(target);
    FTemp->Finish();
    int error = 0;
    FZip = zip_open(QFile::encodeName(FTemp->TempName()).constData(), ZIP_TRUNCATE, &error);
    if (!FZip) throw EFileError(QStringLiteral("Cannot create file \"%1\"").arg(target));
  }
  // Reached with an open archive when packing threw before Commit. The archive is dropped without
  // being written; after Commit the pointer is null and there is nothing left to release.
  ~TZipPackage() {
    if (FZip) zip_discard(FZip);
  }
  // libzip does not copy the buffer and reads it as late as zip_close. FData therefore holds a
  // reference to the bytes for the life of the package, and a list leaves its elements in place as
  // more parts are added. The 0 tells libzip not to free the memory itself.
  void Add(const QString& name, const QByteArray& data, bool stored = false) {
    FData.push_back(data);
    zip_source_t* src = zip_source_buffer(FZip, FData.back().constData(), FData.back().size(), 0);
    AddSource(name, src, stored);
  }
  // The file's content is read during zip_close, not here, so the file must still exist, complete
  // and under the same name, when Commit runs. Start 0 and length -1 mean the whole file.
  void AddFile(const QString& name, const QString& file) {
    zip_source_t* src = zip_source_file(FZip, QFile::encodeName(file).constData(), 0, -1);
    AddSource(name, src, false);
  }
  void Commit() {
    // A failed zip_close leaves the archive open and still owned by the caller. The message has to
    // be fetched before zip_discard frees the handle that holds it, and the null pointer keeps the
    // destructor from discarding a second time.
    if (zip_close(FZip) != 0) {
      const QString why = QString::fromUtf8(zip_strerror(FZip));
      zip_discard(FZip);
      FZip = nullptr;
      throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, why));
    }
    // A successful zip_close has freed the handle. The pending file is committed last, when the
    // archive on disk is complete.
    FZip = nullptr;
    FTemp->Commit();
  }

 private:
  // Takes charge of the source: zip_file_add owns it once it succeeds, but after a failure it
  // still belongs to the caller and is freed here. A null source means that creating it failed,
  // and the archive holds the reason.
  void AddSource(const QString& name, zip_source_t* src, bool stored) {
    if (!src)
      throw EFileError(
          QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, QString::fromUtf8(zip_strerror(FZip))));
    const zip_int64_t index =
        zip_file_add(FZip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(src);
      throw EFileError(
          QStringLiteral("Cannot write file \"%1\". %2").arg(FTarget, QString::fromUtf8(zip_strerror(FZip))));
    }
    // Entries are compressed by default; this one is kept as plain bytes.
    if (stored) zip_set_file_compression(FZip, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }

  QString FTarget;
  std::unique_ptr<TPendingFile> FTemp;
  zip_t* FZip = nullptr;
  // Bytes of the parts added from memory, which libzip points into until the archive is closed or
  // discarded.
  std::list<QByteArray> FData;
};

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The four styles and the strips of a run, by index: 0 header, 1 caption, 2 data, 3 footer, 4.. strips.
struct TStyleSet {
  // Plain pointers to styles that belong to the exporter's FOptions, so the set must not be used
  // after those options are gone.
  std::vector<TStyle*> Styles;
  // 0 turns the strips off, 1 alternates them by column, any other value by row.
  int StripType = 0;
  int StripCount = 0;
  bool UseBorder = false;
  int BorderColor = 0;
  // An index into the list of border names of the format being written, not a name itself.
  int BorderStyle = 0;
};

// Writes a run in two stages. BeginExport, WriteCaptions, WriteRecord and EndExport turn the lines
// and rows into markup, which passes through FBuffer into the spool file. EndExport then builds
// the package: the Pack method of the format adds the small parts, and WrapSpool puts the spooled
// markup between the head and tail of the main part. Every method branches on FKind: 0 is the
// workbook, 1 the Word document, 2 the OpenDocument spreadsheet, and 3 the OpenDocument text. FRow
// and FCol give the position of the next cell.
class TOfficeExporter : public TCustomExporter {
 public:
  // Works on its own copy of the options. The style pointers are collected after Assign and from
  // that copy, not from the caller's object, which may be gone by the time rows arrive.
  TOfficeExporter(int kind, const TOfficeExportOptions& options) : FKind(kind) {
    FOptions.Assign(&options);
    FOptions.UseBorder = options.UseBorder;
    FOptions.BorderStyleNames = options.BorderStyleNames;
    // The order fixes the numbers used throughout: TextLine passes 0 and 3, WriteCaptions 1,
    // DataStyle 2 or, for strips, 4 and up. The strip styles must follow these four.
    FSet.Styles = {FOptions.GetHeaderStyle(), FOptions.GetCaptionStyle(), FOptions.GetDataStyle(),
                   FOptions.GetFooterStyle()};
    for (int i = 0; i < FOptions.GetStripStyles()->GetCount(); ++i)
      FSet.Styles.push_back(FOptions.GetStripStyles()->GetStyle(i));
    FSet.StripCount = FOptions.GetStripStyles()->GetCount();
    FSet.StripType = FOptions.GetStripStyles()->StripType;
    // The cell styles of an OpenDocument text get no border, whatever the options say.
    FSet.UseBorder = FOptions.UseBorder && kind != 3;
    FSet.BorderColor = FOptions.GetBorder()->Color;
    FSet.BorderStyle = FOptions.GetBorder()->Style;
  }

 protected:
  bool Spreadsheet() const { return FKind == 0 || FKind == 2; }
  // A workbook escapes the characters XML cannot carry; the other formats have no way to.
  bool CanCarry(const QString& text) const { return FKind == 0 || XmlCanCarry(text); }

  // The spool gets a name derived from the target's, with the X's replaced by Qt to make it
  // unique, and the file is removed when the object is destroyed.
  void BeginExport() override {
    FSpool = std::make_unique<QTemporaryFile>(AsideFileName(FileName, QStringLiteral("body")) +
                                              QStringLiteral("XXXXXX"));
    if (!FSpool->open()) throw EFileError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
    // Header lines come before the table. In a document they are paragraphs above it, so the table
    // opens after them; in a spreadsheet they are the first rows of the sheet, whose opening tags
    // are added later by the Pack methods.
    for (const QString& line : Header) TextLine(line, 0);
    if (!Spreadsheet()) BeginTable();
  }

  // A style index of a data cell.
  int DataStyle(int column) const {
    // Without strips all data cells share style 2; this also keeps the remainder below from
    // dividing by zero.
    if (FSet.StripCount == 0 || FSet.StripType == 0) return 2;
    // With two strips, column 3 gets 4 + 3 % 2 = 5. By row, row number 1 gets style 4, row 2 style
    // 5 and row 3 style 4 again.
    const int n = FSet.StripType == 1 ? column : RowNumber() - 1;
    return 4 + n % FSet.StripCount;
  }

  void WriteCaptions() override {
    BeginRow();
    for (const TColumn& c : Columns) {
      if (!CanCarry(c.Caption)) RaiseValueError(c, QStringLiteral("the caption holds a control character"));
      TextCell(c.Caption, 1);
    }
    EndRow();
  }

  // Documents take the display text of a value, spreadsheets a typed cell built from its machine
  // text. Each column must produce exactly one cell, nulls included, because the cell writers
  // advance FCol and a skipped cell would shift the rest of the row to the left.
  void WriteRecord() override {
    BeginRow();
    for (int i = 0; i < int(Columns.size()); ++i) {
      const TColumn& c = Columns[i];
      const int style = DataStyle(i);
      const TExportValueKind kind = Kind(c);
      if (!Spreadsheet()) {
        const QString text = DisplayText(c);
        if (!XmlCanCarry(text))
          RaiseValueError(c, QStringLiteral("the text holds a control character the format cannot carry"));
        TextCell(text, style);
        continue;
      }
      switch (kind) {
        case TExportValueKind::Null:
          EmptyCell(style);
          break;
        case TExportValueKind::Integer:
        case TExportValueKind::Decimal:
        case TExportValueKind::Float: {
          const QString text = MachineText(c);
          // NaN and infinity have no numeric form in a cell, so such floats end up as text. For
          // integers and decimals the test is true without converting the value.
          const bool finite = kind != TExportValueKind::Float || std::isfinite(Value(c).toDouble());
          // A float came from a double already, so its text is a number at any length. Integers
          // and decimals have to pass FitsDouble; otherwise the cell would show a rounded value,
          // and they go out as text instead.
          if (finite && (kind == TExportValueKind::Float || FitsDouble(text))) {
            NumberCell(text, style);
          } else {
            CheckCellLength(text, c);
            TextCell(text, style);
          }
          break;
        }
        case TExportValueKind::Boolean:
          BooleanCell(Value(c).toBool(), style);
          break;
        case TExportValueKind::Date:
        case TExportValueKind::DateTime:
          // The OpenDocument spreadsheet has a date cell that takes the ISO text directly. A
          // workbook gets dates through the text branch below, as strings.
          if (FKind == 2) {
            DateCell(MachineText(c), style);
            break;
          }
          [[fallthrough]];
        default: {
          const QString text = MachineText(c);
          if (!CanCarry(text))
            RaiseValueError(c, QStringLiteral("the text holds a control character the format cannot carry"));
          CheckCellLength(text, c);
          TextCell(text, style);
        }
      }
    }
    EndRow();
  }

  // A workbook cell holds at most 32767 characters: the spreadsheet program cuts a longer text
  // (or refuses the file), so the value would not arrive whole.
  void CheckCellLength(const QString& text, const TColumn& c) const {
    // Counted in UTF-16 units on the text before any escaping, so the escapes added by
    // XlsxEncodeText do not use up the limit. A text of exactly 32767 passes.
    constexpr qsizetype kMaxCellText = 32767;
    if (FKind == 0 && text.size() > kMaxCellText)
      RaiseValueError(c, QStringLiteral("the text has %1 characters, more than the %2 a workbook cell holds")
                             .arg(text.size())
                             .arg(kMaxCellText));
  }

  // The order matters: the table is closed before the footer lines, which are paragraphs in a
  // document, and the buffer is flushed before the spool is read, or the last rows would be lost.
  // In a spreadsheet the footer lines are simply further rows. An exception while packing destroys
  // the package uncommitted.
  void EndExport() override {
    if (!Spreadsheet()) EndTable();
    for (const QString& line : Footer) TextLine(line, 3);
    Flush();
    RewindSpool(FSpool.get(), FileName);
    TZipPackage zip(FileName);
    switch (FKind) {
      case 0:
        PackXlsx(zip);
        break;
      case 1:
        PackDocx(zip);
        break;
      default:
        PackOdf(zip);
    }
    // This is the moment libzip reads the parts, FPart among them, so no temporary file may be
    // released earlier.
    zip.Commit();
    FSpool.reset();
  }

  void Discard() override { FSpool.reset(); }

 private:
  // Collects small pieces of markup and writes them out once more than 65536 UTF-16 units are
  // waiting. The check comes after a whole piece is appended, so a flush does not cut through one.
  void Out(const QString& text) {
    FBuffer += text;
    if (FBuffer.size() > (1 << 16)) Flush();
  }
  void Flush() {
    const QByteArray bytes = FBuffer.toUtf8();
    FBuffer.clear();
    // The write returns -1 on an error and may be short on a full disk; either way the count
    // differs from the size of the encoded bytes.
    if (FSpool->write(bytes) != bytes.size())
      throw EFileError(QStringLiteral("Cannot write file \"%1\"").arg(FSpool->fileName()));
  }

  // --- Rows and cells per format
  void BeginRow() {
    // FRow counts from 1 over header lines, captions, data and footer alike, as the row numbers in
    // a workbook do. FCol counts from 0.
    ++FRow;
    FCol = 0;
    // Rows beyond the last one a worksheet has are dropped by the spreadsheet program when it
    // opens the workbook.
    constexpr int kMaxSheetRows = 1048576;
    // Row 1048576 is still accepted, the next one throws. The other formats are not limited here.
    if (FKind == 0 && FRow > kMaxSheetRows)
      throw EExportError(
          QStringLiteral(
              "Cannot export to \"%1\": a worksheet holds at most %2 rows (header, captions and footer "
              "included)")
              .arg(FileName)
              .arg(kMaxSheetRows));
    switch (FKind) {
      case 0:
        Out(QStringLiteral("<row r=\"%1\">").arg(FRow));
        break;
      case 1:
        Out(QStringLiteral("<w:tr>"));
        break;
      default:
        Out(QStringLiteral("<table:table-row>"));
    }
  }
  void EndRow() {
    switch (FKind) {
      case 0:
        Out(QStringLiteral("</row>\r\n"));
        break;
      case 1:
        Out(QStringLiteral("</w:tr>\r\n"));
        break;
      default:
        Out(QStringLiteral("</table:table-row>\r\n"));
    }
  }
  // The address of the cell about to be written: FCol 2 in FRow 5 is "C5". The cell writers must
  // call it before they advance FCol.
  QString Ref() const { return ColumnLetters(FCol) + QString::number(FRow); }

  // Text of ODF paragraphs: runs of blanks, tabs and line breaks kept.
  static QString OdfText(const QString& text) {
    // Readers collapse blank runs and drop blanks at a paragraph's ends: such blanks are written
    // as text:s, so every blank survives.
    QString out = QStringLiteral("<text:p>");
    // True while nothing has been written in the current paragraph, so that blanks found now are
    // leading ones.
    bool lineStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == u' ') {
        qsizetype n = 1;
        while (i + n < text.size() && text[i + n] == u' ') ++n;
        // The run ends a line if the text stops or a line break follows; a carriage return counts
        // too, since it comes before the line feed in CRLF.
        const bool lineEnd = i + n == text.size() || text[i + n] == u'\n' || text[i + n] == u'\r';
        // Between other characters one plain blank survives and the element carries the rest: "a
        // b" becomes "a", a blank, a text:s with count 1, "b". At either end of a line the plain
        // blank would be dropped, so all n go into the element: "  a" starts with a count of 2.
        if (lineStart || lineEnd) {
          out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(n);
        } else {
          out += u' ';
          if (n > 1) out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(n - 1);
        }
        // The loop adds the last step itself, so the index stops on the final blank of the run.
        i += n - 1;
        lineStart = false;
        continue;
      }
      lineStart = false;
      if (c == u'\t') {
        out += QStringLiteral("<text:tab/>");
      } else if (c == u'\n') {
        // A line feed starts a new paragraph, and blanks after it are leading again. The carriage
        // return of a CRLF pair is skipped, so the pair gives one break.
        out += QStringLiteral("</text:p><text:p>");
        lineStart = true;
      } else if (c != u'\r') {
        out += XmlEscape(QString(c));
      }
    }
    return out + QStringLiteral("</text:p>");
  }

  // A w:t element holds text alone, so it is closed around each break or tab and opened again:
  // "a", tab, "b" becomes two w:t elements with a w:tab between them, all in one run. The preserve
  // attribute is repeated because it applies per element and keeps leading and trailing blanks.
  static QString DocxRuns(const QString& text) {
    QString out = QStringLiteral("<w:t xml:space=\"preserve\">");
    for (QChar c : text) {
      if (c == u'\n')
        out += QStringLiteral("</w:t><w:br/><w:t xml:space=\"preserve\">");
      else if (c == u'\t')
        out += QStringLiteral("</w:t><w:tab/><w:t xml:space=\"preserve\">");
      else if (c != u'\r')
        out += XmlEscape(QString(c));
    }
    return out + QStringLiteral("</w:t>");
  }

  QString DocxRunProps(int style) const {
    const TStyle* s = FSet.Styles[style];
    QString p =
        QStringLiteral("<w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\"/>").arg(XmlEscape(s->FontName));
    if (s->FontStyle.testFlag(fsBold)) p += QStringLiteral("<w:b/>");
    if (s->FontStyle.testFlag(fsItalic)) p += QStringLiteral("<w:i/>");
    if (s->FontStyle.testFlag(fsStrikeOut)) p += QStringLiteral("<w:strike/>");
    // w:sz counts half-points, hence the doubling: a 10 point font is written as 20.
    p += QStringLiteral("<w:color w:val=\"%1\"/><w:sz w:val=\"%2\"/>")
             .arg(Rgb(s->FontColor))
             .arg(s->FontSize * 2);
    // Underline stands apart from the other font flags because the schema orders the children of
    // w:rPr, and w:u comes after w:color and w:sz.
    if (s->FontStyle.testFlag(fsUnderline)) p += QStringLiteral("<w:u w:val=\"single\"/>");
    return p + QStringLiteral("</w:rPr>");
  }
  QString DocxParagraph(const QString& text, int style) const {
    // Indexed by the style's alignment; qBound clamps a value outside 0 to 3, so the array is not
    // read beyond its ends.
    static const char* const jc[] = {"left", "right", "center", "both"};
    return QStringLiteral("<w:p><w:pPr><w:jc w:val=\"%1\"/></w:pPr><w:r>")
               .arg(QLatin1String(jc[qBound(0, FSet.Styles[style]->Alignment, 3)])) +
           DocxRunProps(style) + DocxRuns(text) + QStringLiteral("</w:r></w:p>");
  }

  void TextCell(const QString& text, int style) {
    switch (FKind) {
      case 0:
        // The text sits in the cell itself as an inline string, so the package needs no shared
        // string table. It is appended after the arg calls, not passed through them, so a "%1"
        // inside a value stays as it is. Workbook escapes go first and XML escaping second.
        Out(QStringLiteral("<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                .arg(Ref())
                .arg(style + 1) +
            XmlEscape(XlsxEncodeText(text)) + QStringLiteral("</t></is></c>"));
        break;
      case 1: {
        const TStyle* s = FSet.Styles[style];
        QString shade =
            s->AllowBackground
                ? QStringLiteral("<w:tcPr><w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/></w:tcPr>")
                      .arg(Rgb(s->BackgroundColor))
                : QString();
        // A Word cell must contain at least one paragraph, which DocxParagraph supplies even for
        // an empty text.
        Out(QStringLiteral("<w:tc>") + shade + DocxParagraph(text, style) + QStringLiteral("</w:tc>"));
        break;
      }
      default:
        Out(QStringLiteral("<table:table-cell table:style-name=\"ce%1\" office:value-type=\"string\">")
                .arg(style) +
            OdfText(text) + QStringLiteral("</table:table-cell>"));
    }
    ++FCol;
  }
  // Called for nulls in the two spreadsheet formats. The cell is written without a value but with
  // its style, so background and border stay unbroken across the row.
  void EmptyCell(int style) {
    if (FKind == 0)
      Out(QStringLiteral("<c r=\"%1\" s=\"%2\"/>").arg(Ref()).arg(style + 1));
    else
      Out(QStringLiteral("<table:table-cell table:style-name=\"ce%1\"/>").arg(style));
    ++FCol;
  }
  // A workbook cell without a type attribute is a number. OpenDocument needs the number twice, as
  // the value to calculate with and as the paragraph to show.
  void NumberCell(const QString& number, int style) {
    if (FKind == 0)
      Out(QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>").arg(Ref()).arg(style + 1).arg(number));
    else
      Out(QStringLiteral("<table:table-cell table:style-name=\"ce%1\" office:value-type=\"float\" "
                         "office:value=\"%2\"><text:p>%2</text:p></table:table-cell>")
              .arg(style)
              .arg(number));
    ++FCol;
  }
  void BooleanCell(bool value, int style) {
    if (FKind == 0)
      Out(QStringLiteral("<c r=\"%1\" s=\"%2\" t=\"b\"><v>%3</v></c>")
              .arg(Ref())
              .arg(style + 1)
              .arg(value ? 1 : 0));
    else
      Out(QStringLiteral("<table:table-cell table:style-name=\"ce%1\" office:value-type=\"boolean\" "
                         "office:boolean-value=\"%2\"><text:p>%3</text:p></table:table-cell>")
              .arg(style)
              .arg(value ? QStringLiteral("true") : QStringLiteral("false"),
                   value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    ++FCol;
  }
  // Written for the OpenDocument spreadsheet alone, hence no branch on the format.
  void DateCell(const QString& iso, int style) {
    Out(QStringLiteral("<table:table-cell table:style-name=\"ce%1\" office:value-type=\"date\" "
                       "office:date-value=\"%2\"><text:p>%2</text:p></table:table-cell>")
            .arg(style)
            .arg(iso));
    ++FCol;
  }

  // A header or footer line: a row of one cell in a spreadsheet, a paragraph in a document.
  void TextLine(const QString& line, int style) {
    if (!CanCarry(line))
      throw EExportError(QStringLiteral("A header or footer line holds a control character"));
    if (Spreadsheet()) {
      BeginRow();
      TextCell(line, style);
      EndRow();
    } else if (FKind == 1) {
      Out(DocxParagraph(line, style) + QStringLiteral("\r\n"));
    } else {
      // OdfText opens with "<text:p>", which is 8 characters long. mid(8) cuts that tag off so
      // that the one carrying the paragraph style can take its place; the closing tag from OdfText
      // is kept.
      Out(QStringLiteral("<text:p text:style-name=\"P%1\">").arg(style) + OdfText(line).mid(8));
      Out(QStringLiteral("\r\n"));
    }
  }

  void BeginTable() {
    if (FKind == 1) {
      QString borders;
      if (FOptions.UseBorder) {
        // The style is an index into the names the options dialog offers.
        QStringList names;
        FillDocxBorderStyleNames(&names);
        // An index outside the list falls back to the first name.
        const QString s = names.value(FSet.BorderStyle, names.value(0));
        // One attribute set serves all six edges. w:sz is in eighths of a point here, so 4 is a
        // line of half a point.
        const QString b = QStringLiteral("w:val=\"%1\" w:sz=\"4\" w:space=\"0\" w:color=\"%2\"")
                              .arg(s, Rgb(FSet.BorderColor));
        borders = QStringLiteral(
                      "<w:tblBorders><w:top %1/><w:left %1/><w:bottom %1/><w:right %1/><w:insideH "
                      "%1/><w:insideV %1/></w:tblBorders>")
                      .arg(b);
      }
      Out(QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>") + borders +
          QStringLiteral("</w:tblPr><w:tblGrid>"));
      // One entry per column without a width; together with the automatic table width this leaves
      // the layout to the word processor.
      for (size_t i = 0; i < Columns.size(); ++i) Out(QStringLiteral("<w:gridCol/>"));
      Out(QStringLiteral("</w:tblGrid>\r\n"));
    } else {
      // The repeat count must be positive, so an export without columns still declares one.
      Out(QStringLiteral("<table:table table:name=\"Table1\"><table:table-column "
                         "table:number-columns-repeated=\"%1\"/>\r\n")
              .arg(qMax<size_t>(1, Columns.size())));
    }
  }
  void EndTable() { Out(FKind == 1 ? QStringLiteral("</w:tbl>\r\n") : QStringLiteral("</table:table>\r\n")); }

  // --- Packages
  void PackXlsx(TZipPackage& zip) {
    // Each part added below needs a content type here: the .rels files by extension, the three XML
    // parts by an override with their full path. A new part of another type needs its own
    // override.
    zip.Add(QStringLiteral("[Content_Types].xml"),
            QByteArray(kXmlHead) +
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/workbook.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                "<Override PartName=\"/xl/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                "</Types>");
    zip.Add(QStringLiteral("_rels/.rels"),
            QByteArray(kXmlHead) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"xl/workbook.xml\"/>"
                "</Relationships>");
    zip.Add(QStringLiteral("xl/workbook.xml"),
            QByteArray(kXmlHead) +
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // rId1 here must match the r:id of the sheet in workbook.xml, which is how the sheet is found.
    // The styles part is found by its relationship type.
    zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"),
            QByteArray(kXmlHead) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/>"
                "</Relationships>");
    // Style i of the set is cell format i + 1 (format 0 is the workbook default).
    QString fonts = QStringLiteral("<font><sz val=\"11\"/><name val=\"Calibri\"/></font>");
    // The format reserves the first two fills, none and gray125, for these patterns, so fills of
    // the styles start at index 2.
    QString fills = QStringLiteral(
        "<fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
        "patternType=\"gray125\"/></fill>");
    QString borders = QStringLiteral("<border><left/><right/><top/><bottom/><diagonal/></border>");
    QStringList borderNames;
    FillXlsxBorderStyleNames(&borderNames);
    const QString bs = borderNames.value(FSet.BorderStyle, borderNames.value(0));
    const QString bc = QStringLiteral("<color rgb=\"FF%1\"/>").arg(Rgb(FSet.BorderColor));
    // Border 1 is defined in any case, which keeps the border count at 2; the cell formats refer
    // to it or to the empty border 0.
    borders += QStringLiteral(
                   "<border><left style=\"%1\">%2</left><right style=\"%1\">%2</right><top "
                   "style=\"%1\">%2</top><bottom style=\"%1\">%2</bottom><diagonal/></border>")
                   .arg(bs, bc);
    QString xfs = QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>");
    int fillCount = 2;
    for (size_t i = 0; i < FSet.Styles.size(); ++i) {
      const TStyle* s = FSet.Styles[i];
      fonts += QStringLiteral("<font>") +
               (s->FontStyle.testFlag(fsBold) ? QStringLiteral("<b/>") : QString()) +
               (s->FontStyle.testFlag(fsItalic) ? QStringLiteral("<i/>") : QString()) +
               (s->FontStyle.testFlag(fsStrikeOut) ? QStringLiteral("<strike/>") : QString()) +
               (s->FontStyle.testFlag(fsUnderline) ? QStringLiteral("<u/>") : QString()) +
               QStringLiteral("<sz val=\"%1\"/><color rgb=\"FF%2\"/><name val=\"%3\"/></font>")
                   .arg(s->FontSize)
                   .arg(Rgb(s->FontColor), XmlEscape(s->FontName));
      // Fill 0 is the empty one. Styles with a background take the next free index, which
      // therefore differs from the style's own: if only styles 0 and 2 have one, they get fills 2
      // and 3.
      int fillId = 0;
      if (s->AllowBackground) {
        fills += QStringLiteral(
                     "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF%1\"/><bgColor "
                     "indexed=\"64\"/></patternFill></fill>")
                     .arg(Rgb(s->BackgroundColor));
        fillId = fillCount++;
      }
      static const char* const align[] = {"left", "right", "center", "justify"};
      // fontId i + 1 matches the font just appended, after the default font 0. Texts wrap, so line
      // breaks inside a value show as separate lines.
      xfs += QStringLiteral(
                 "<xf numFmtId=\"0\" fontId=\"%1\" fillId=\"%2\" borderId=\"%3\" applyFont=\"1\" "
                 "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\"><alignment horizontal=\"%4\" "
                 "wrapText=\"1\"/></xf>")
                 .arg(int(i) + 1)
                 .arg(fillId)
                 .arg(FSet.UseBorder ? 1 : 0)
                 .arg(QLatin1String(align[qBound(0, s->Alignment, 3)]));
    }
    // The counts must equal the number of elements. Fonts and cell formats have one more than the
    // styles because of the default entry: four styles and two strips give 7.
    zip.Add(
        QStringLiteral("xl/styles.xml"),
        (QString::fromLatin1(kXmlHead) +
         QStringLiteral(
             "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
             "<fonts count=\"%1\">%2</fonts><fills count=\"%3\">%4</fills><borders count=\"2\">%5</borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
             "borderId=\"0\"/></cellStyleXfs>"
             "<cellXfs count=\"%6\">%7</cellXfs></styleSheet>")
             .arg(FSet.Styles.size() + 1)
             .arg(fonts)
             .arg(fillCount)
             .arg(fills, borders)
             .arg(FSet.Styles.size() + 1)
             .arg(xfs))
            .toUtf8());
    WrapSpool(
        zip, QStringLiteral("xl/worksheets/sheet1.xml"),
        QByteArray(kXmlHead) +
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>\r\n",
        "</sheetData></worksheet>\r\n");
  }

  // Needs no styles part, since the runs, cells and table in the spooled markup carry their
  // formatting themselves.
  void PackDocx(TZipPackage& zip) {
    zip.Add(QStringLiteral("[Content_Types].xml"),
            QByteArray(kXmlHead) +
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" "
                "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/word/document.xml\" "
                "ContentType=\"application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                "</Types>");
    zip.Add(QStringLiteral("_rels/.rels"),
            QByteArray(kXmlHead) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                "Target=\"word/document.xml\"/>"
                "</Relationships>");
    // w:sectPr must be the last child of the body, which is why it belongs to the tail, after the
    // footer paragraphs.
    WrapSpool(zip, QStringLiteral("word/document.xml"),
              QByteArray(kXmlHead) +
                  "<w:document "
                  "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>\r\n",
              "<w:sectPr/></w:body></w:document>\r\n");
  }

  // Style i of the set is written twice, as cell style "ce" plus i and as paragraph style "P" plus
  // i, because the two families are separate. These are the names the cell writers and TextLine
  // refer to.
  QString OdfStyles() const {
    QString styles;
    for (size_t i = 0; i < FSet.Styles.size(); ++i) {
      const TStyle* s = FSet.Styles[i];
      static const char* const align[] = {"start", "end", "center", "justify"};
      QString text =
          QStringLiteral(
              "<style:text-properties fo:font-family=\"%1\" fo:font-size=\"%2pt\" "
              "fo:color=\"#%3\"%4%5%6%7/>")
              .arg(XmlEscape(s->FontName))
              .arg(s->FontSize)
              .arg(Rgb(s->FontColor))
              .arg(s->FontStyle.testFlag(fsBold) ? QStringLiteral(" fo:font-weight=\"bold\"") : QString())
              .arg(s->FontStyle.testFlag(fsItalic) ? QStringLiteral(" fo:font-style=\"italic\"") : QString())
              .arg(s->FontStyle.testFlag(fsUnderline)
                       ? QStringLiteral(" style:text-underline-style=\"solid\"")
                       : QString())
              .arg(s->FontStyle.testFlag(fsStrikeOut)
                       ? QStringLiteral(" style:text-line-through-style=\"solid\"")
                       : QString());
      QString cell = QStringLiteral("<style:table-cell-properties");
      if (s->AllowBackground)
        cell += QStringLiteral(" fo:background-color=\"#%1\"").arg(Rgb(s->BackgroundColor));
      // Only the color of the border options is used here; width and line type are fixed.
      if (FSet.UseBorder)
        cell += QStringLiteral(" fo:border=\"0.06pt solid #%1\"").arg(Rgb(FSet.BorderColor));
      cell += QStringLiteral("/>");
      const QString para = QStringLiteral("<style:paragraph-properties fo:text-align=\"%1\"/>")
                               .arg(QLatin1String(align[qBound(0, s->Alignment, 3)]));
      styles += QStringLiteral("<style:style style:name=\"ce%1\" style:family=\"table-cell\">").arg(i) +
                cell + para + text + QStringLiteral("</style:style>");
      styles += QStringLiteral("<style:style style:name=\"P%1\" style:family=\"paragraph\">").arg(i) + para +
                text + QStringLiteral("</style:style>");
    }
    return styles;
  }

  void PackOdf(TZipPackage& zip) {
    const QByteArray mime = FKind == 2 ? QByteArray("application/vnd.oasis.opendocument.spreadsheet")
                                       : QByteArray("application/vnd.oasis.opendocument.text");
    // The OpenDocument package rules want this entry first and uncompressed, so that a program can
    // tell the file type from the leading bytes. Nothing may be added before it.
    zip.Add(QStringLiteral("mimetype"), mime, true);
    zip.Add(
        QStringLiteral("META-INF/manifest.xml"),
        QByteArray(kXmlHead) +
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
            "manifest:version=\"1.2\">"
            "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"" +
            mime +
            "\"/><manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
            "</manifest:manifest>");
    // For a spreadsheet the head also opens the table, since BeginTable is skipped there; the tail
    // closes it. In a text document the table tags are already in the spool, between the header
    // and footer paragraphs.
    const QByteArray head =
        QByteArray(kXmlHead) +
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
        "<office:automatic-styles>" +
        OdfStyles().toUtf8() + "</office:automatic-styles><office:body>" +
        (FKind == 2
             ? QStringLiteral("<office:spreadsheet><table:table table:name=\"Sheet1\"><table:table-column "
                              "table:number-columns-repeated=\"%1\"/>\r\n")
                   .arg(qMax<size_t>(1, Columns.size()))
                   .toUtf8()
             : QByteArray("<office:text>\r\n"));
    const QByteArray tail =
        FKind == 2
            ? QByteArray("</table:table></office:spreadsheet></office:body></office:document-content>\r\n")
            : QByteArray("</office:text></office:body></office:document-content>\r\n");
    WrapSpool(zip, QStringLiteral("content.xml"), head, tail);
  }

  // The spooled body between a head and a tail, as one part of the package.
  void WrapSpool(TZipPackage& zip, const QString& name, const QByteArray& head, const QByteArray& tail) {
    // A member rather than a local, because the package reads this file when it is committed, long
    // after this method has returned. Destroying it here would delete the file under libzip.
    FPart = std::make_unique<QTemporaryFile>(AsideFileName(FileName, QStringLiteral("part")) +
                                             QStringLiteral("XXXXXX"));
    if (!FPart->open()) throw EFileError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
    bool ok = FPart->write(head) == head.size();
    RewindSpool(FSpool.get(), FileName);
    char buffer[1 << 16];
    // After the loop 0 means the end of the spool and a negative value a read error, so both the
    // copy and the final check depend on it.
    qint64 n = 0;
    while (ok && (n = FSpool->read(buffer, sizeof buffer)) > 0) ok = FPart->write(buffer, n) == n;
    // The flush is needed because libzip opens the file by its name and would miss bytes still
    // held in Qt's buffer.
    ok = ok && n == 0 && FPart->write(tail) == tail.size() && FPart->flush();
    if (!ok)
      throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, FPart->errorString()));
    zip.AddFile(name, FPart->fileName());
  }

  int FKind;
  // Owns the styles that FSet points to.
  TOfficeExportOptions FOptions;
  TStyleSet FSet;
  std::unique_ptr<QTemporaryFile> FSpool;
  // The assembled main part; it has to outlive the commit of the package.
  std::unique_ptr<QTemporaryFile> FPart;
  QString FBuffer;
  int FRow = 0;
  int FCol = 0;
};

}  // namespace

// The kind goes from 0 to 3, in the order workbook, Word document, OpenDocument spreadsheet,
// OpenDocument text. The options are copied, so the caller may change or free them afterwards.
std::unique_ptr<TCustomExporter> CreateOfficeExporter(int kind, const TOfficeExportOptions& options) {
  return std::make_unique<TOfficeExporter>(kind, options);
}
