/*
 * Turns text into HTML or RTF by letting an editor that is not shown colour it. StyleText runs a
 * cloned lexer over the text and cuts it into runs of one style; the writers then look each run's
 * style number up in the clone kept beside the runs. TSynEditTextExport takes lexer, colours and
 * font from an editor control and writes a whole document to a stream. TSynHTMLExporter keeps its
 * own lexer and works in steps: HighlighterChanged prepares it, ExportLines fills FOutput, and
 * SaveToStream writes what is there, so the export has to come first.
 */
#include "cSynEditTextExport.h"

#include "GUIStandards.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QIODevice>

// These members are defaulted here, where the full QsciLexer class is included, because destroying
// the owned lexer needs it.
TStyledText::TStyledText() = default;
TStyledText::~TStyledText() = default;
TStyledText::TStyledText(TStyledText&&) noexcept = default;
TStyledText& TStyledText::operator=(TStyledText&&) noexcept = default;

TStyledText StyleText(const QsciLexer* lexer, const QString& text, const QColor& color, const QColor& paper,
                      const QFont& font) {
  TStyledText result;
  result.DefaultColor = color;
  result.DefaultPaper = paper;
  result.Font = font;
  if (!lexer) {
    // Without a lexer the text is a single run. Its style number 0 has no meaning, as LookOf
    // returns the defaults in that case.
    if (!text.isEmpty()) result.Runs.push_back({text, 0});
    return result;
  }
  // A clone is used because the caller's lexer may be attached to a visible editor, which
  // attaching it to the scratch editor would disturb.
  result.Lexer = TSynEditHighlighterImplementation::CloneLexer(lexer);
  // With a lexer present, its default colours replace the ones passed in.
  result.DefaultColor = result.Lexer->defaultColor();
  result.DefaultPaper = result.Lexer->defaultPaper();
  QsciScintilla scratch;
  // Makes editor positions count UTF-8 bytes, so they match the indexes into bytes below.
  scratch.setUtf8(true);
  scratch.setLexer(result.Lexer.get());
  const QByteArray bytes = text.toUtf8();
  scratch.SendScintilla(QsciScintillaBase::SCI_SETTEXT, static_cast<unsigned long>(0), bytes.constData());
  // Styles the whole text at once; Scintilla otherwise styles text as it is painted, and this
  // editor is not shown.
  scratch.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  const int size = static_cast<int>(bytes.size());
  int start = 0;
  int style = size > 0 ? static_cast<int>(scratch.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 0)) : 0;
  // Goes one step past the last byte, where the style -1 closes the final run. Byte styles 5, 5,
  // 11 give a run of two bytes at i = 2 and a run of one at i = 3. Empty text gives no runs.
  for (int i = 1; i <= size; ++i) {
    const int current =
        i < size ? static_cast<int>(scratch.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, i)) : -1;
    // A run ends only between whole UTF-8 characters.
    if (current == style || (i < size && (static_cast<unsigned char>(bytes.at(i)) & 0xC0) == 0x80)) continue;
    result.Runs.push_back({QString::fromUtf8(bytes.mid(start, i - start)), style});
    start = i;
    style = current;
  }
  // Detached before scratch is destroyed, since the lexer lives on in the result.
  scratch.setLexer(nullptr);
  return result;
}

namespace {

// What a run looks like once its style number is resolved. WriteStyledHTML compares it with the
// default look to decide whether a run needs a span.
struct TRunLook {
  QColor Color;
  QColor Paper;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool operator==(const TRunLook&) const = default;
};

TRunLook LookOf(const TStyledText& text, int style) {
  TRunLook look{text.DefaultColor, text.DefaultPaper};
  if (!text.Lexer) return look;
  look.Color = text.Lexer->color(style);
  look.Paper = text.Lexer->paper(style);
  const QFont font = text.Lexer->font(style);
  look.Bold = font.bold();
  look.Italic = font.italic();
  look.Underline = font.underline();
  return look;
}

QString HtmlColour(const QColor& colour) {
  return colour.name(QColor::HexRgb);
}

}  // namespace

QByteArray WriteStyledHTML(const TStyledText& text, bool fragment) {
  const TRunLook plain{text.DefaultColor, text.DefaultPaper};
  QString out;
  if (!fragment)
    out += QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Exported "
        "text</title>\n</head>\n<body>\n");
  out += QStringLiteral(
             "<pre style=\"font-family: '%1'; font-size: %2pt; color: %3; background-color: %4;\"><code>")
             .arg(text.Font.family().toHtmlEscaped())
             .arg(text.Font.pointSize() > 0 ? text.Font.pointSize() : 10)
             .arg(HtmlColour(text.DefaultColor), HtmlColour(text.DefaultPaper));
  for (const TStyledRun& run : text.Runs) {
    const QString escaped = run.Text.toHtmlEscaped();
    const TRunLook look = LookOf(text, run.Style);
    // Runs in the default look inherit it from the pre element. Blank runs are also written bare,
    // whatever their style.
    if (look == plain || run.Text.trimmed().isEmpty()) {
      out += escaped;
      continue;
    }
    QString css = QStringLiteral("color: %1;").arg(HtmlColour(look.Color));
    if (look.Paper != text.DefaultPaper)
      css += QStringLiteral(" background-color: %1;").arg(HtmlColour(look.Paper));
    if (look.Bold) css += QStringLiteral(" font-weight: bold;");
    if (look.Italic) css += QStringLiteral(" font-style: italic;");
    if (look.Underline) css += QStringLiteral(" text-decoration: underline;");
    out += QStringLiteral("<span style=\"%1\">%2</span>").arg(css, escaped);
  }
  out += QStringLiteral("</code></pre>\n");
  if (!fragment) out += QStringLiteral("</body>\n</html>\n");
  return out.toUtf8();
}

namespace {

QByteArray RtfEscape(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\n') {
      out += "\\par\n";
    } else if (u == '\t') {
      // The trailing space ends the control word and is not shown as text.
      out += "\\tab ";
    } else if (u == '\r') {
      // Dropped, so that a CR LF pair gives one paragraph break.
      continue;
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      // RTF takes the code as a signed 16-bit number: U+FF01 is 65281 and is written as -255. The
      // question mark is for readers that do not know the control word. Characters beyond 16 bits
      // go out as two surrogates.
      out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
    }
  }
  return out;
}

}  // namespace

QByteArray WriteStyledRTF(const TStyledText& text) {
  std::vector<QColor> colours;
  // Returns the colour's number in the table, adding it when new. Numbers start at 1 because the
  // table opens with an empty entry 0.
  auto colourIndex = [&colours](const QColor& colour) {
    for (size_t i = 0; i < colours.size(); ++i)
      if (colours[i] == colour) return static_cast<int>(i) + 1;
    colours.push_back(colour);
    return static_cast<int>(colours.size());
  };
  // Built before the header, because the colour table must stand ahead of the text but is complete
  // only after all runs have been seen.
  QByteArray body;
  const int defaultColour = colourIndex(text.DefaultColor);
  const int defaultPaper = colourIndex(text.DefaultPaper);
  for (const TStyledRun& run : text.Runs) {
    const TRunLook look = LookOf(text, run.Style);
    // Each run is a group of its own, so its formatting ends at the closing brace.
    body += "{\\cf" + QByteArray::number(colourIndex(look.Color)) + "\\highlight" +
            QByteArray::number(colourIndex(look.Paper));
    if (look.Bold) body += "\\b";
    if (look.Italic) body += "\\i";
    if (look.Underline) body += "\\ul";
    body += ' ';
    body += RtfEscape(run.Text);
    body += '}';
  }
  QByteArray out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern " + RtfEscape(text.Font.family()) + ";}}\n";
  out += "{\\colortbl ;";
  for (const QColor& colour : colours)
    out += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green()) +
           "\\blue" + QByteArray::number(colour.blue()) + ';';
  out += "}\n";
  const int size = text.Font.pointSize() > 0 ? text.Font.pointSize() : 10;
  // RTF sizes are in half points: 10 points becomes 20.
  out += "\\f0\\fs" + QByteArray::number(size * 2) + "\\cf" + QByteArray::number(defaultColour) +
         "\\highlight" + QByteArray::number(defaultPaper) + ' ';
  out += body;
  out += "\n}\n";
  return out;
}

namespace {

void WriteAll(QIODevice* stream, const QByteArray& bytes) {
  VG_ASSERT(stream != nullptr, "cSynEditTextExport: no stream");
  // A partial write counts as a failure, just like an error result of -1.
  if (stream->write(bytes) != bytes.size())
    throw EWriteError(QStringLiteral("Stream write error: %1").arg(stream->errorString()));
}

}  // namespace

TTextExportFormat TSynEditTextExport::ExporterClass(int type) {
  switch (type) {
    case tefRTF:
      return tefRTF;
    case tefHTML:
      return tefHTML;
    default:
      throw EInvalidOperation(QStringLiteral("Unsupported export type %1").arg(type));
  }
}

void TSynEditTextExport::ExportToStream(QIODevice* stream, const QString& text, int type) {
  VG_ASSERT(FControl != nullptr, "cSynEditTextExport: no editor control");
  // Checked before any styling, so an unsupported type throws with nothing written to the stream.
  const TTextExportFormat format = ExporterClass(type);
  QString lines = text;
  // The HTML writer does not drop carriage returns as RtfEscape does, so pairs are reduced here
  // for both formats.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const TStyledText styled =
      StyleText(FControl->lexer(), lines, FControl->color(), FControl->paper(), FControl->font());
  WriteAll(stream, format == tefHTML ? WriteStyledHTML(styled, false) : WriteStyledRTF(styled));
}

TSynHTMLExporter::TSynHTMLExporter() = default;

TSynHTMLExporter::~TSynHTMLExporter() = default;

void TSynHTMLExporter::HighlighterChanged() {
  // The lexer belongs to FImplementation. Without a highlighter this is the SQL lexer as it
  // stands, and for plain text it is null.
  FLexer = FImplementation.HighlighterFor(GetHighlighter());
  if (!GetHighlighter()) return;
  FImplementation.ApplyAttributes(GetHighlighter());
  FImplementation.ApplyWords(GetHighlighter());
  TSynEditHighlighterImplementation::ApplyFont(FLexer, GetFont());
}

void TSynHTMLExporter::SetFont(const QFont& font) {
  THTMLExporter::SetFont(font);
  // Passed on at once, so a font change needs no new HighlighterChanged.
  TSynEditHighlighterImplementation::ApplyFont(FLexer, font);
}

void TSynHTMLExporter::ExportLines() {
  const QStringList lines = GetLines() ? *GetLines() : QStringList();
  const TStyledText styled =
      StyleText(FLexer, lines.join(QLatin1Char('\n')), ToQColor(clWindowText), ToQColor(clWindow), GetFont());
  // Written as a fragment, without the html and body elements. Missing lines give an empty pre
  // block.
  FOutput = WriteStyledHTML(styled, true);
}

void TSynHTMLExporter::SaveToStream(QIODevice* stream) {
  WriteAll(stream, FOutput);
}
