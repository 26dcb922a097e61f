// The PDF writer: a table laid out page by page with QPainter on a QPdfWriter. Cell texts wrap
// inside their column rather than being cut, so every character of a value is on the page.

#include "uExport4Engine.h"
#include "uExport4Exporters.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace {

QColor ColorOf(int bgr) {
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QFont FontOf(const TPDFFont& f) {
  // The standard fonts by family: 0-3 Helvetica, 4-7 Courier, 8-11 Times, 12 Symbol, 13 ZapfDingbats.
  const int base = qBound(0, f.Base, 13);
  QFont font;
  if (base < 4) {
    font.setFamily(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
  } else if (base < 8) {
    font.setFamily(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
  } else {
    font.setFamily(QStringLiteral("Times"));
    font.setStyleHint(QFont::Serif);
  }
  const int variant = base < 12 ? base % 4 : 0;
  font.setBold(variant == 1 || variant == 3);
  font.setItalic(variant == 2 || variant == 3);
  font.setPointSize(qMax(1, f.Size));
  return font;
}

class TPDFExporter : public TCustomExporter {
 public:
  explicit TPDFExporter(const TPDFWriterOptions& options) : FOptions(options) {}
  bool AcceptsColumnWidths() const override { return true; }
  bool AcceptsColumnAlign() const override { return true; }

 protected:
  void BeginExport() override {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
      throw EExportError(QStringLiteral("PDF export needs the graphical session (no fonts without it)"));
    FFile = std::make_unique<TPendingFile>(FileName);
    FWriter = std::make_unique<QPdfWriter>(&FFile->File());
    FWriter->setResolution(300);
    FWriter->setCreator(QStringLiteral("db2pcp"));
    const QPageLayout::Unit unit = FOptions.Units == 1   ? QPageLayout::Millimeter
                                   : FOptions.Units == 2 ? QPageLayout::Point
                                                         : QPageLayout::Inch;
    static const QPageSize::PageSizeId sizes[] = {
        QPageSize::Letter, QPageSize::Legal, QPageSize::A3,        QPageSize::A4,
        QPageSize::A5,     QPageSize::JisB5, QPageSize::FanFoldUS, QPageSize::FanFoldGerman};
    QPageSize size = FOptions.Format == 8 ? QPageSize(QSizeF(FOptions.Width, FOptions.Height),
                                                      FOptions.Units == 1   ? QPageSize::Millimeter
                                                      : FOptions.Units == 2 ? QPageSize::Point
                                                                            : QPageSize::Inch)
                                          : QPageSize(sizes[qBound(0, FOptions.Format, 7)]);
    FWriter->setPageLayout(QPageLayout(
        size, FOptions.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(FOptions.MarginLeft, FOptions.MarginTop, FOptions.MarginRight, FOptions.MarginBottom),
        unit));
    if (!FPainter.begin(FWriter.get()))
      throw EFileError(QStringLiteral("Cannot create file \"%1\"").arg(FileName));
    FPage = FPainter.viewport();
    FPage.moveTo(0, 0);
    FY = 0;
    // Column widths in characters of the data font, scaled to the page when too wide.
    // Measured on the painter, which lays the text out at the writer's resolution.
    FPainter.setFont(FontOf(FOptions.DataFont));
    const double charWidth = QFontMetricsF(FPainter.font(), FPainter.device()).horizontalAdvance(u'0');
    const double gap = FOptions.ColSpacing * charWidth / 3 + 4;
    // Too wide for the page: every column keeps room for its caption (or five characters), and
    // what the wider ones need beyond that shrinks in proportion.
    double total = 0, least = 0;
    std::vector<double> minimum;
    for (const TColumn& c : Columns) {
      const int chars = c.Width > 0 ? c.Width : qBound(8, qMax(int(c.Caption.size()), c.Field->Size()), 30);
      FWidths.push_back(chars * charWidth + 2 * gap);
      minimum.push_back(qMin(chars, qMax(int(c.Caption.size()), 5)) * charWidth + 2 * gap);
      total += FWidths.back();
      least += minimum.back();
    }
    if (total > FPage.width()) {
      const double factor = least < FPage.width() ? (FPage.width() - least) / (total - least) : 0;
      for (size_t i = 0; i < FWidths.size(); ++i) {
        FWidths[i] = minimum[i] + (FWidths[i] - minimum[i]) * factor;
        if (least >= FPage.width()) FWidths[i] *= FPage.width() / least;
      }
    }
    FGap = gap;
    for (const QString& line : Header) Line(line, FOptions.HeaderFont);
  }

  void Line(const QString& text, const TPDFFont& font) {
    FPainter.setFont(FontOf(font));
    CheckDrawable(text, nullptr);
    FPainter.setPen(ColorOf(font.Color));
    const QTextOption option = Wrapping(Qt::AlignLeft, kWrap);
    const QRectF bound = FPainter.boundingRect(QRectF(0, 0, FPage.width(), 1e6), text, option);
    NeedSpace(bound.height());
    FPainter.drawText(QRectF(0, FY, FPage.width(), bound.height()), text, option);
    FY += bound.height() * FOptions.RowSpacing;
  }

  void NeedSpace(double height) {
    if (FY > 0 && FY + height > FPage.height()) {
      FWriter->newPage();
      FY = 0;
    }
  }

  // Lines break between words; only a word wider than its cell breaks inside (so "w00005" never
  // shows as "w0" over "0005" where the word fits on a line of its own).
  static constexpr QTextOption::WrapMode kWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

  static QTextOption Wrapping(Qt::Alignment alignment, QTextOption::WrapMode mode) {
    QTextOption option(alignment);
    option.setWrapMode(mode);
    return option;
  }

  void Row(const QStringList& cells, const TPDFFont& font, bool caption) {
    FPainter.setFont(FontOf(font));
    for (int i = 0; i < int(Columns.size()); ++i)
      CheckDrawable(cells.value(i), caption ? nullptr : &Columns[i]);
    double height = 0;
    for (int i = 0; i < int(Columns.size()); ++i)
      height = qMax(height, TextRect(cells.value(i), FWidths[i], kWrap).height());
    height = height * FOptions.RowSpacing + FGap;
    if (height <= FPage.height()) {
      NeedSpace(height);
      DrawCells(cells, height, caption, kWrap, ColorOf(font.Color));
      return;
    }
    // Taller than a page: the cells' lines go on page after page, as many as each page holds;
    // drawn whole, the row would run off the page and its text past the first page be lost.
    std::vector<QStringList> lines;
    qsizetype count = 0;
    for (int i = 0; i < int(Columns.size()); ++i) {
      lines.push_back(CellLines(cells.value(i), FWidths[i]));
      count = qMax(count, lines.back().size());
    }
    const double one = TextRect(QStringLiteral("X"), 1e6, QTextOption::NoWrap).height();
    const double advance =
        (TextRect(QStringLiteral("X\nX"), 1e6, QTextOption::NoWrap).height() - one) * FOptions.RowSpacing;
    for (qsizetype first = 0; first < count;) {
      qsizetype n = qMin(count - first, qsizetype((FPage.height() - FY - FGap - one) / advance) + 1);
      if (n < 1 || FY + FGap + one > FPage.height()) {
        FWriter->newPage();
        FY = 0;
        continue;
      }
      QStringList part;
      for (const QStringList& cell : lines) part << cell.mid(first, n).join(u'\n');
      DrawCells(part, one + (n - 1) * advance + FGap, caption, QTextOption::NoWrap, ColorOf(font.Color));
      first += n;
      if (first < count) {
        FWriter->newPage();
        FY = 0;
      }
    }
  }

  // Whether the painter's font, or a font the text layout falls back to, has the character.
  bool Drawable(char32_t c) {
    const QString key = FPainter.font().key();
    QHash<char32_t, bool>& known = FDrawable[key];
    if (const auto found = known.constFind(c); found != known.constEnd()) return *found;
    bool drawable = QFontMetricsF(FPainter.font(), FPainter.device()).inFontUcs4(c);
    if (!drawable) {
      QTextLayout layout(QString::fromUcs4(&c, 1), FPainter.font(), FPainter.device());
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      const QList<QGlyphRun> runs = layout.glyphRuns();
      drawable = !runs.isEmpty();
      // Glyph 0 is the font's mark for a character it does not have.
      for (const QGlyphRun& run : runs)
        for (const quint32 glyph : run.glyphIndexes()) drawable = drawable && glyph != 0;
    }
    known.insert(c, drawable);
    return drawable;
  }

  // A character that no installed font has would be left out of the page without a word: the
  // export fails naming the value when exact output is asked, else the first such value is
  // reported as a warning.
  void CheckDrawable(const QString& text, const TColumn* column) {
    if (FMissingGlyphReported && !FOptions.ExactOutput) return;
    for (const char32_t c : QStringView(text).toUcs4()) {
      const QChar::Category category = QChar::category(c);
      if (category == QChar::Other_Control || category == QChar::Other_Format ||
          category == QChar::Separator_Space || category == QChar::Separator_Line ||
          category == QChar::Separator_Paragraph || Drawable(c))
        continue;
      const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
      const QString why =
          QStringLiteral("no installed font has the character %1 of \"%2\"").arg(code, text.left(80));
      if (FOptions.ExactOutput) {
        if (column) RaiseValueError(*column, why);
        throw EExportError(QStringLiteral("Cannot export to \"%1\": %2").arg(FileName, why));
      }
      Warn(column ? QStringLiteral(
                        "The value of field \"%1\" in row %2 is shown without a character in \"%3\": %4")
                        .arg(column->Name)
                        .arg(RowNumber())
                        .arg(FileName, why)
                  : QStringLiteral("A text is shown without a character in \"%1\": %2").arg(FileName, why));
      FMissingGlyphReported = true;
      return;
    }
  }

  // The room the text takes in a column of the width (gaps left out) under the wrapping.
  QRectF TextRect(const QString& text, double width, QTextOption::WrapMode mode) {
    return FPainter.boundingRect(QRectF(0, 0, qMax(1.0, width - 2 * FGap), 1e6), text,
                                 Wrapping(Qt::AlignLeft, mode));
  }

  // The lines the text breaks into in the column, as the wrapping of a whole cell breaks it.
  QStringList CellLines(const QString& text, double width) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines;
    for (const QString& paragraph : t.split(u'\n')) {
      QTextLayout layout(paragraph, FPainter.font(), FPainter.device());
      QTextOption option;
      option.setWrapMode(kWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      bool any = false;
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1.0, width - 2 * FGap));
        lines << paragraph.mid(line.textStart(), line.textLength());
        any = true;
      }
      layout.endLayout();
      if (!any) lines << QString();
    }
    return lines;
  }

  void DrawCells(const QStringList& cells, double height, bool caption, QTextOption::WrapMode wrap,
                 const QColor& color) {
    double x = 0;
    QPen grid(ColorOf(FOptions.GridLineColor));
    grid.setWidthF(FOptions.GridLineWidth * 300.0 / 72.0 / 2);
    for (int i = 0; i < int(Columns.size()); ++i) {
      const QRectF cell(x, FY, FWidths[i], height);
      if (FOptions.GridLineWidth > 0) {
        FPainter.setPen(grid);
        FPainter.drawRect(cell);
      }
      FPainter.setPen(color);
      const int align = caption ? 0 : Columns[i].Align;
      const Qt::Alignment h = align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
      FPainter.drawText(cell.adjusted(FGap, FGap / 2, -FGap, 0), cells.value(i),
                        Wrapping(h | Qt::AlignTop, wrap));
      x += FWidths[i];
    }
    FY += height;
  }

  void WriteCaptions() override {
    QStringList cells;
    for (const TColumn& c : Columns) cells << c.Caption;
    Row(cells, FOptions.CaptionFont, true);
  }
  void WriteRecord() override {
    QStringList cells;
    for (const TColumn& c : Columns) cells << DisplayText(c);
    Row(cells, FOptions.DataFont, false);
  }
  void EndExport() override {
    for (const QString& line : Footer) Line(line, FOptions.FooterFont);
    if (!FPainter.end()) throw EFileError(QStringLiteral("Cannot write file \"%1\"").arg(FileName));
    FWriter.reset();
    FFile->Commit();
  }
  void Discard() override {
    if (FPainter.isActive()) FPainter.end();
    FWriter.reset();
    FFile.reset();
  }

 private:
  TPDFWriterOptions FOptions;
  std::unique_ptr<TPendingFile> FFile;
  std::unique_ptr<QPdfWriter> FWriter;
  QPainter FPainter;
  QRectF FPage;
  double FY = 0;
  double FGap = 0;
  std::vector<double> FWidths;
  // Per font (its key), whether each character met so far can be drawn.
  QHash<QString, QHash<char32_t, bool>> FDrawable;
  bool FMissingGlyphReported = false;
};

}  // namespace

std::unique_ptr<TCustomExporter> CreatePDFExporter(const TPDFWriterOptions& options) {
  return std::make_unique<TPDFExporter>(options);
}
