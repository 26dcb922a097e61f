/*
 * Lays a documentation report out as positioned atoms and paints them into one PDF file. Write
 * opens the file and starts the inherited traversal; BeginPage creates a flow as wide as the page
 * body, the element methods append to the flow on top of the FFlows stack, and EndPage cuts the
 * finished flow into PDF pages. Table cells and content blocks are laid out in flows of their own,
 * pushed for that time and then merged into the enclosing one. Finish paints the last footer and
 * commits the file, so an error or a cancelled run leaves a former file in place.
 */
#include "uPDFReportWriter.h"

#include "GUIStandards.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <typeinfo>

namespace pdflayout {

// One drawn thing of a laid-out page, in the coordinates of its flow (points).
struct TAtom {
  enum TKind : quint8 { akText, akImage, akFill, akLine };
  // Kind decides which of the other members count: Text, Font and Ascent for texts, Image for
  // pictures, Color for texts, fills and lines.
  TKind Kind = akText;
  QRectF Rect;
  QString Text;
  QFont Font;
  QColor Color;
  QImage Image;
  // Distance from the top of Rect down to the baseline; EndLine uses it to line up atoms of
  // different height.
  qreal Ascent = 0;
  // Texts and pictures are never cut by a page break; fills and lines are clipped.
  bool Whole() const { return Kind == akText || Kind == akImage; }
};

// A column of lines and blocks of a fixed width: a page body or a table cell.
class TFlow {
 public:
  // The device is needed for measuring: font metrics taken from the PDF device match what is
  // painted on it later.
  TFlow(qreal width, const QFont& baseFont, QPaintDevice* device)
      : Width(width), FBase(baseFont), FDevice(device) {}

  qreal Width;
  std::vector<TAtom> Atoms;

  // Word-wrapped text; new-line characters start new lines.
  void AddText(const QString& text, const QFont& font, const QColor& color, quint8 alignment, qreal indent) {
    // The last line stays open, so the next element continues on it. In "a", empty line, "b" the
    // second break meets an empty line and adds the height of one base font line.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    const QFontMetricsF metrics(font, FDevice);
    for (int p = 0; p < paragraphs.size(); ++p) {
      if (p > 0) NewLine();
      StartLine(alignment, indent);
      // A token is a word with the blanks after it, or the leading blanks of a paragraph. Joined
      // together the tokens give the paragraph again, so inner spacing survives.
      static const QRegularExpression tokens(QStringLiteral("\\S+\\s*|\\s+"));
      auto it = tokens.globalMatch(paragraphs[p]);
      while (it.hasNext()) {
        QString token = it.next().captured();
        qreal width = metrics.horizontalAdvance(token);
        const qreal room = Room();
        // Blanks at the end of a word may hang over the edge. With room 100 and 80 used, a token
        // 22 wide whose word alone takes 19 stays on the line; a word of 21 moves to the next one.
        if (width > room - FLineX && !FLine.empty() &&
            metrics.horizontalAdvance(token.trimmed()) > room - FLineX) {
          EndLine();
          StartLine(alignment, indent);
          if (token.trimmed().isEmpty()) continue;
        }
        // A word wider than the line is cut where the line ends.
        while (token.size() > 1) {
          const int fit = FitCount(token, metrics, Room() - FLineX);
          if (fit >= token.trimmed().size()) break;
          Append(token.left(fit), font, color, metrics);
          token = token.mid(fit);
          EndLine();
          StartLine(alignment, indent);
        }
        Append(token, font, color, metrics);
        width = 0;
      }
    }
  }

  void AddSpaces(int count, const QFont& font) {
    if (count <= 0) return;
    const QFontMetricsF metrics(font, FDevice);
    // Spaces go straight to the current line without wrapping, and join the text before them when
    // font and colour agree.
    Append(QString(count, QLatin1Char(' ')), font, Qt::black, metrics);
  }

  // A picture on the line, after the pictures already on it.
  void AddImage(const QImage& image, qreal width, qreal height, quint8 alignment) {
    StartLine(alignment, 0);
    // A picture wider than the column is still placed when the line is empty, as a further line
    // would offer no more room.
    if (FLineX + width > Room() && !FLine.empty()) EndLine();
    TAtom atom;
    atom.Kind = TAtom::akImage;
    atom.Image = image;
    atom.Rect = QRectF(FLineX, 0, width, height);
    // An ascent equal to the height makes the picture stand on the baseline of the text beside it.
    atom.Ascent = height;
    FLineX += width;
    FLine.push_back(std::move(atom));
  }

  // Ends the line; on an empty line, one empty line of the base font.
  void NewLine() {
    if (FLine.empty()) {
      FY += QFontMetricsF(FBase, FDevice).height();
      // Lets the next text set its own alignment and indent.
      FLineStarted = false;
    } else {
      EndLine();
    }
  }

  void EndLine() {
    FLineStarted = false;
    // Ending an empty line adds no height, so Height, AddBlock and AddGap can call this at will.
    if (FLine.empty()) return;
    qreal ascent = 0;
    qreal descent = 0;
    for (const TAtom& atom : FLine) {
      // Line height is the largest ascent plus the largest descent. A picture 10 high beside text
      // with ascent 6 and descent 2 gives 12, and the text moves down by 4 to share the baseline.
      ascent = std::max(ascent, atom.Ascent);
      descent = std::max(descent, atom.Rect.height() - atom.Ascent);
    }
    qreal shift = FIndent;
    const qreal free = std::max<qreal>(0, Width - FIndent - FLineX);
    if (FAlignment == eaCenter) shift += free / 2;
    if (FAlignment == eaRight) shift += free;
    for (TAtom& atom : FLine) {
      atom.Rect.translate(shift, FY + ascent - atom.Ascent);
      Atoms.push_back(std::move(atom));
    }
    FLine.clear();
    FLineX = 0;
    FY += ascent + descent;
  }

  // A laid-out block below the current line, at the horizontal offset.
  void AddBlock(std::vector<TAtom>&& atoms, qreal height, qreal x) {
    // The atoms arrive with coordinates relative to the block's own corner. The height is passed
    // separately because a block can be taller than its atoms, for instance by cell padding.
    EndLine();
    for (TAtom& atom : atoms) {
      atom.Rect.translate(x, FY);
      Atoms.push_back(std::move(atom));
    }
    FY += height;
  }

  void AddGap(qreal height) {
    EndLine();
    FY += height;
  }

  qreal Height() {
    // The open line is not in Atoms yet, so callers must ask for the height before they take the
    // atoms.
    EndLine();
    return FY;
  }

  // Gaps and blank lines do not count as content: a flow can be empty and still have a height.
  bool Empty() const { return Atoms.empty() && FLine.empty(); }

 private:
  // At least 1, so a very narrow column still gives the wrapping a positive width.
  qreal Room() const { return std::max<qreal>(1, Width - FIndent); }

  void StartLine(quint8 alignment, qreal indent) {
    // The first element on a line fixes its alignment and indent; later ones on the same line have
    // no say.
    if (FLineStarted) return;
    FLineStarted = true;
    FAlignment = alignment;
    // At most half the width is given to the indent, so a deep margin in a narrow cell leaves room
    // for text.
    FIndent = std::clamp<qreal>(indent, 0, Width / 2);
  }

  void Append(const QString& text, const QFont& font, const QColor& color, const QFontMetricsF& metrics) {
    // Marks the line as started with the previous values when the caller has not started one, as
    // with AddSpaces.
    StartLine(FAlignment, FIndent);
    const qreal width = metrics.horizontalAdvance(text);
    if (!FLine.empty()) {
      TAtom& last = FLine.back();
      // Neighbouring tokens of the same font and colour become one atom, so a plain line is
      // painted by a single call.
      if (last.Kind == TAtom::akText && last.Font == font && last.Color == color) {
        last.Text += text;
        last.Rect.setWidth(last.Rect.width() + width);
        FLineX += width;
        return;
      }
    }
    TAtom atom;
    atom.Kind = TAtom::akText;
    atom.Text = text;
    atom.Font = font;
    atom.Color = color;
    atom.Ascent = metrics.ascent();
    atom.Rect = QRectF(FLineX, 0, width, metrics.height());
    FLineX += width;
    FLine.push_back(std::move(atom));
  }

  // How many leading characters of the text fit into the width, at least one and never half of a
  // surrogate pair. Only the characters up to the width are measured: a word of many thousand
  // characters (a long literal in a view's body) is cut line by line in time proportional to it.
  static int FitCount(const QString& text, const QFontMetricsF& metrics, qreal width) {
    const auto next = [&](int at) {
      return at + (text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1);
    };
    // With characters 6 wide and a width of 20, three fit: the sum is 18, and a fourth would make
    // it 24.
    int fit = 0;
    qreal sum = 0;
    while (fit < text.size()) {
      const int end = next(fit);
      const qreal advance = metrics.horizontalAdvance(text.mid(fit, end - fit));
      if (sum + advance > width) break;
      sum += advance;
      fit = end;
    }
    // Kerning can make the run wider than its characters' sum.
    while (fit > 1 && metrics.horizontalAdvance(text.left(fit)) > width) --fit;
    // The step back above may have landed inside a surrogate pair; the whole pair then goes to the
    // next line.
    if (fit > 0 && fit < text.size() && text.at(fit).isLowSurrogate()) --fit;
    // One character or pair is returned even if it is too wide, otherwise the cutting loop in
    // AddText would not advance.
    return fit > 0 ? fit : next(0);
  }

  QFont FBase;
  QPaintDevice* FDevice;
  // Top of the current line; the open line adds its height when it ends.
  qreal FY = 0;
  // The open line: its atoms have top 0 and count x from the indent until EndLine moves them into
  // Atoms.
  std::vector<TAtom> FLine;
  qreal FLineX = 0;
  qreal FIndent = 0;
  quint8 FAlignment = eaNone;
  bool FLineStarted = false;
};

}  // namespace pdflayout

using pdflayout::TAtom;
using pdflayout::TFlow;

namespace {

constexpr qreal kPointsPerMillimetre = 72.0 / 25.4;
// Points on each side of a cell: a column 100 wide lays out its text in 96.
constexpr qreal kCellPadding = 2;
// Distance between two report pages that share one PDF page.
constexpr qreal kPageGap = 12;
// Strip taken from the bottom of the printable area for the running footer.
constexpr qreal kFooterHeight = 14;
// Size in points of the base font, and the 100 percent of relative style sizes.
constexpr int kBaseFontSize = 6;

QColor ColorOf(TColor color) {
  return ToQColor(color);
}

qreal MarginMm(qint32 value) {
  // Millimetres for a margin that the page style leaves open.
  return value == NotSet ? 10 : value;
}

TAtom Fill(const QRectF& rect, const QColor& color) {
  TAtom atom;
  atom.Kind = TAtom::akFill;
  atom.Rect = rect;
  atom.Color = color;
  return atom;
}

TAtom Line(const QPointF& from, const QPointF& to, const QColor& color) {
  TAtom atom;
  atom.Kind = TAtom::akLine;
  atom.Rect = QRectF(from, to);
  atom.Color = color;
  return atom;
}

}  // namespace

TPDFReportWriter::TPDFReportWriter() = default;

TPDFReportWriter::~TPDFReportWriter() {
  // The painter ends before its device, the device before the unsaved file is dropped.
  FPainter.reset();
  FPdf.reset();
  FFile.reset();
}

QFont TPDFReportWriter::BaseFont() const {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(kBaseFontSize);
  return font;
}

QFont TPDFReportWriter::FontOf(const TElementStyle* style) const {
  if (!style) style = &DefaultStyle;
  // The cache is keyed by the style's address and cleared by Write, so style edits between two
  // runs take effect.
  auto it = FFonts.find(style);
  if (it != FFonts.end()) return it->second;
  int size = style->Font.Size;
  if (style->FontSizeUnit == euPercent) {
    // 150 percent of the base size 6 gives 9.
    size = int(qint64(kBaseFontSize) * size / 100);
  } else if (size > 4) {
    // Absolute sizes above 4 shrink by 40 percent, the cut rounded down: 10 becomes 6 and 12
    // becomes 8.
    size -= int(size * 40 / 100);
  }
  QFont font(style->Font.Name);
  // Small percentages can round to 0, which is no valid font size, so 1 is the least.
  font.setPointSizeF(std::max(size, 1));
  font.setBold(style->Font.Style.testFlag(fsBold));
  font.setItalic(style->Font.Style.testFlag(fsItalic));
  font.setHintingPreference(QFont::PreferNoHinting);
  FFonts.emplace(style, font);
  return font;
}

void TPDFReportWriter::Write() {
  // Drops what an earlier run may have left behind, painter first, since it must end before the
  // device it paints on.
  FPainter.reset();
  FPdf.reset();
  FFile.reset();
  FFlows.clear();
  FFonts.clear();
  InFormatted = false;
  FPageOpen = false;
  FUsed = 0;
  FPdfPageCount = 0;
  // The folder is joined without a separator, so it has to end with one.
  FFileName = FOutputFolder + RootPageName + QStringLiteral(".pdf");
  FFooterNote = FooterNote();

  QDir().mkpath(FOutputFolder);
  // QSaveFile writes to a temporary file and replaces the target at commit, so a former report
  // survives until the new one is complete.
  FFile = std::make_unique<QSaveFile>(FFileName);
  if (!FFile->open(QIODevice::WriteOnly))
    throw EReportWriteError(
        QStringLiteral("Cannot write the report file \"%1\": %2").arg(FFileName, FFile->errorString()));
  FPdf = std::make_unique<QPdfWriter>(FFile.get());
  // At 72 dots per inch one device unit is one point, so layout values and font sizes share a
  // scale.
  FPdf->setResolution(72);
  FPdf->setPageSize(PageSize);
  const TElementStyle* body = Document->Styles.FindByName(QStringLiteral("PageBody"));
  const TElementMargin margin = body ? body->Margin : TElementMargin();
  FPdf->setPageMargins(
      QMarginsF(MarginMm(margin.Left), MarginMm(margin.Top), MarginMm(margin.Right), MarginMm(margin.Bottom)),
      QPageLayout::Millimeter);
  FPdf->setCreator(QStringLiteral("Documentation report"));
  FPdf->setTitle(RootPageName);
  FPainter = std::make_unique<QPainter>();
  if (!FPainter->begin(FPdf.get()))
    throw EReportWriteError(QStringLiteral("Cannot write the report file \"%1\"").arg(FFileName));
  const QRect paint = FPdf->pageLayout().paintRectPixels(72);
  // Measured after page size and margins are set. The origin is the corner of the printable area;
  // a printable height of 780 leaves 766 for the body.
  FBody = QRectF(0, 0, paint.width(), paint.height() - kFooterHeight);
  TReportWriter::Write();
}

void TPDFReportWriter::WritePage(TReportPage* page) {
  // Lists of objects are left out of the PDF.
  if (page->IsIndexPage) return;
  TReportWriter::WritePage(page);
}

// The footer's text is collected by FooterNote and painted at the foot of each PDF page instead.
void TPDFReportWriter::WriteFooter(TReportPage*) {}

// There is no file per report page; Finish completes the one that holds them together.
void TPDFReportWriter::SavePage(TReportPage*) {}

void TPDFReportWriter::Finish() {
  FireStage(rsWritingPages);
  // Without a painter there is no open document, as after a completed Finish.
  if (!FPainter) return;
  if (Cancelled) {
    FPainter.reset();
    FPdf.reset();
    FFile->cancelWriting();
    FFile.reset();
    return;
  }
  // A report that placed nothing still gets one page.
  if (!FPageOpen) StartPdfPage();
  // StartPdfPage paints the footer of a page when leaving it, which does not happen for the last
  // one.
  PaintRunningFooter();
  const bool painted = FPainter->end();
  FPainter.reset();
  FPdf.reset();
  // The file's last bytes reach the disk at the flush; a commit alone would take a failed flush
  // for success and put a file cut short in the former file's place.
  if (!painted || !FFile->flush() || !FFile->commit()) {
    // Read before the file object is released, since the message belongs to it.
    const QString error = FFile->errorString();
    FFile.reset();
    throw EReportWriteError(QStringLiteral("Cannot write the report file \"%1\": %2").arg(FFileName, error));
  }
  FFile.reset();
}

void TPDFReportWriter::BeginPage(TReportPage* page) {
  page->Text = FOutputFolder + page->Name + QStringLiteral(".pdf");
  FFlows.clear();
  // The bottom of the stack; cells and blocks push their flows above it and pop them again.
  FFlows.push_back(std::make_unique<TFlow>(FBody.width(), BaseFont(), FPdf.get()));
}

void TPDFReportWriter::EndPage(TReportPage*) {
  PlacePage(*FFlows.front());
  FFlows.clear();
}

void TPDFReportWriter::StartPdfPage() {
  // Beginning to paint has already opened the first PDF page, so newPage is needed from the second
  // on. The footer goes first because a page cannot be painted on once it is left.
  if (FPageOpen) {
    PaintRunningFooter();
    FPdf->newPage();
  }
  FPageOpen = true;
  ++FPdfPageCount;
  FUsed = 0;
  const TElementStyle* body = Document->Styles.FindByName(QStringLiteral("PageBody"));
  // Painted before the content so that it lies behind it, and extended over the footer strip.
  // White is skipped as the paper's own colour.
  if (body && body->BackgroundColor != clNone && body->BackgroundColor != clWhite)
    FPainter->fillRect(QRectF(QPointF(0, 0), FBody.size() + QSizeF(0, kFooterHeight)),
                       ColorOf(body->BackgroundColor));
}

void TPDFReportWriter::PaintRunningFooter() {
  const QFont font = BaseFont();
  const QFontMetricsF metrics(font, FPdf.get());
  const qreal top = FBody.bottom() + 2;
  FPainter->setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 0.5));
  FPainter->drawLine(QPointF(0, top), QPointF(FBody.width(), top));
  FPainter->setFont(font);
  FPainter->setPen(QColor(0x80, 0x80, 0x80));
  const qreal baseline = top + 2 + metrics.ascent();
  const QString number = QString::number(FPdfPageCount);
  const qreal numberWidth = metrics.horizontalAdvance(number);
  // The page number has priority: in a body 500 wide with a number 6 wide the note gets 482 and is
  // shortened with an ellipsis beyond that.
  const QString note = metrics.elidedText(FFooterNote, Qt::ElideRight, FBody.width() - numberWidth - 12);
  FPainter->drawText(QPointF(0, baseline), note);
  FPainter->drawText(QPointF(FBody.width() - numberWidth, baseline), number);
}

QString TPDFReportWriter::FooterNote() const {
  if (!Footer) return QString();
  QStringList texts;
  std::function<void(const TReportElementList&)> walk = [&](const TReportElementList& list) {
    for (int i = 0; i < list.Count(); ++i) {
      const TReportElement* element = list.GetItem(i);
      // Skips the navigation bar together with what it contains.
      if (element->Name == QLatin1String("NavBar")) continue;
      if (auto* container = dynamic_cast<const TReportElementContainer*>(element)) {
        // The type test takes plain text elements; classes derived from them, such as pictures,
        // add nothing to the note.
        walk(container->Elements);
      } else if (typeid(*element) == typeid(TReportElement) && !element->Text.trimmed().isEmpty()) {
        texts << element->Text;
      }
    }
  };
  walk(Footer->Elements);
  return texts.join(QLatin1Char(' '));
}

void TPDFReportWriter::PlacePage(TFlow& flow) {
  const qreal height = flow.Height();
  const qreal available = FBody.height();
  if (!FPageOpen) StartPdfPage();
  // A report page joins the current PDF page if it fits there whole. With 766 available and 300
  // used, one of 400 ends at 712; a following one of 60 would need 784 and starts a new page.
  if (FUsed > 0) {
    if (FUsed + kPageGap + height <= available) {
      PaintSlice(flow.Atoms, 0, height, FUsed + kPageGap);
      FUsed += kPageGap + height;
      return;
    }
    StartPdfPage();
  }
  // From the top of a PDF page, over as many pages as the content needs, never cutting a text.
  qreal from = 0;
  while (from < height) {
    qreal to = from + available;
    // Moves the break up to the top of a text or picture it would cut. That may make it cut
    // another one in a neighbouring cell, so the search repeats until nothing moves. With the
    // break at 766, a text from 760 to 770 moves it to 760, and one from 755 to 763 then moves it
    // to 755.
    for (bool moved = true; moved && to < height;) {
      moved = false;
      for (const TAtom& atom : flow.Atoms)
        if (atom.Whole() && atom.Rect.top() > from && atom.Rect.top() < to && atom.Rect.bottom() > to) {
          to = atom.Rect.top();
          moved = true;
        }
    }
    if (to <= from) to = from + available;
    to = std::min(to, height);
    PaintSlice(flow.Atoms, from, to, 0);
    // The last slice leaves its height here, so the next report page can follow below it.
    FUsed = to - from;
    from = to;
    if (from < height) StartPdfPage();
  }
}

void TPDFReportWriter::PaintSlice(const std::vector<TAtom>& atoms, qreal from, qreal to, qreal top) {
  QPainter& p = *FPainter;
  p.save();
  // The clip is set before the shift and so is in page coordinates; the shift then maps the flow's
  // position "from" to "top".
  p.setClipRect(QRectF(0, top, FBody.width(), to - from));
  p.translate(0, top - from);
  for (const TAtom& atom : atoms) {
    // A text or picture belongs to the slice that holds its top, so it is not painted twice. A
    // fill from 700 to 800 with a break at 766 is painted in both slices and clipped to 66 and 34.
    if (atom.Whole() ? (atom.Rect.top() < from || atom.Rect.top() >= to)
                     : (atom.Rect.bottom() < from || atom.Rect.top() >= to))
      continue;
    switch (atom.Kind) {
      case TAtom::akFill:
        p.fillRect(atom.Rect, atom.Color);
        break;
      case TAtom::akLine:
        p.setPen(QPen(atom.Color, 0.5));
        p.drawLine(atom.Rect.topLeft(), atom.Rect.bottomRight());
        break;
      case TAtom::akImage:
        p.drawImage(atom.Rect, atom.Image);
        break;
      case TAtom::akText:
        p.setFont(atom.Font);
        p.setPen(atom.Color);
        // Text is drawn from its baseline, not from its top.
        p.drawText(QPointF(atom.Rect.left(), atom.Rect.top() + atom.Ascent), atom.Text);
        break;
    }
  }
  // Undoes clip and shift, since the footer is painted in plain page coordinates.
  p.restore();
}

// Element marks, attributes and links leave no trace in the layout; the methods for texts,
// pictures and tables produce the output.
void TPDFReportWriter::BeginElement(TReportElement*) {}

void TPDFReportWriter::EndElement(TReportElement*) {}

void TPDFReportWriter::WriteAttributes(TReportElement*) {}

void TPDFReportWriter::WriteLinkStart(TReportElement*) {}

void TPDFReportWriter::WritePicture(TReportPicture* picture) {
  const TElementStyle* style = StyleOf(picture);
  quint8 alignment = style->Alignment;
  if (picture->Alignment != eaNone) alignment = picture->Alignment;
  // Pictures are scaled to 10 by 10 points whatever their own size.
  Flow().AddImage(picture->GetGraphic(), 10, 10, alignment);
}

void TPDFReportWriter::WriteSpaces(TReportSpaces* spaces) {
  Flow().AddSpaces(spaces->Count, BaseFont());
}

void TPDFReportWriter::WriteNewLine() {
  Flow().NewLine();
}

void TPDFReportWriter::WriteStartFormatted(TReportStartFormatted*) {
  WriteNewLine();
}

void TPDFReportWriter::WriteEndFormatted(TReportEndFormatted*) {
  WriteNewLine();
}

void TPDFReportWriter::WriteTextArea(TReportTextArea* area) {
  WriteText(area);
}

void TPDFReportWriter::WriteText(TReportElement* element) {
  QString text = element->Text;
  // AddText breaks at new-line characters; a carriage return left in would be measured and painted
  // as part of the text.
  text.remove(QLatin1Char('\r'));
  const TElementStyle* style = StyleOf(element);
  const QFont font = FontOf(style);
  const QColor color = ColorOf(style->Font.Color);
  qreal indent = 0;
  if (style->Margin.Left != NotSet && style->Margin.Left != DefaultStyle.Margin.Left)
    indent = style->Margin.Left;
  // Inside formatted text each element is a left-aligned block of its own with a gap above. An
  // empty one adds nothing, not even the gap.
  if (InFormatted) {
    if (text.isEmpty()) return;
    Flow().AddGap(5);
    Flow().AddText(text, font, color, eaLeft, std::max<qreal>(indent, 1));
    Flow().EndLine();
    return;
  }
  quint8 alignment = style->Alignment == eaCenter ? eaCenter : style->Alignment == eaRight ? eaRight : eaLeft;
  // The element's own alignment wins over its style's; LayoutCell uses this to pass on the
  // alignment of a cell.
  if (element->Alignment == eaLeft || element->Alignment == eaCenter || element->Alignment == eaRight)
    alignment = element->Alignment;
  Flow().AddText(text, font, color, alignment, indent);
}

void TPDFReportWriter::WriteContentBlock(TReportContentBlock* block) {
  const qreal width = Flow().Width;
  auto flow = LayoutCell(block, width, eaNone, nullptr);
  // The height comes before the atoms are moved, because asking for it adds the last open line to
  // them.
  const qreal height = flow->Height();
  Flow().AddBlock(std::move(flow->Atoms), height, 0);
}

std::unique_ptr<TFlow> TPDFReportWriter::LayoutCell(TReportElementContainer* cell, qreal width,
                                                    quint8 alignment, TElementStyle* style) {
  // While this flow is on top of the stack, WriteElement and what it calls write into it, nested
  // tables included.
  FFlows.push_back(std::make_unique<TFlow>(std::max<qreal>(width, 1), BaseFont(), FPdf.get()));
  for (int i = 0; i < cell->Elements.Count(); ++i) {
    TReportElement* element = cell->Elements.GetItem(i);
    // The cell's alignment and style reach its elements without changing the document.
    const quint8 ownAlignment = element->Alignment;
    TElementStyle* ownStyle = element->Style;
    // The cell's alignment replaces the element's own, whereas its style is lent just to elements
    // that have none.
    if (alignment != eaNone) element->Alignment = alignment;
    if (!element->Style) element->Style = style;
    try {
      WriteElement(element);
    } catch (...) {
      element->Alignment = ownAlignment;
      element->Style = ownStyle;
      throw;
    }
    element->Alignment = ownAlignment;
    element->Style = ownStyle;
  }
  std::unique_ptr<TFlow> flow = std::move(FFlows.back());
  FFlows.pop_back();
  return flow;
}

void TPDFReportWriter::WriteTable(TReportTable* table) {
  const qreal containerWidth = Flow().Width;
  const qreal x = table->Name == QLatin1String("ParamTable") ? 5 : 0;
  qreal tableWidth = containerWidth - x;
  if (table->Size.Width != NotSet)
    tableWidth = table->Size.WidthUnit == euPercent ? std::floor(containerWidth / 100 * table->Size.Width)
                                                    : qreal(table->Size.Width);
  tableWidth = std::clamp<qreal>(tableWidth, 1, containerWidth - x);
  // Points per percent of the table's width, for columns sized in percent.
  const qreal scale = tableWidth / 100;

  // Column widths from the header columns, or from the first row's cells.
  std::vector<qreal> widths;
  // Header columns may have widths in points or percent. Cells of a first row count in percent
  // alone; other widths there give an even share.
  const bool header = table->Columns.Count() > 0;
  if (header) {
    for (int i = 0; i < table->Columns.Count(); ++i) {
      const TReportElement* column = table->Columns.GetItem(i);
      if (column->Size.Width == NotSet)
        widths.push_back(std::floor(tableWidth / table->Columns.Count()));
      else if (column->Size.WidthUnit == euPercent)
        widths.push_back(std::floor(column->Size.Width * scale));
      else
        widths.push_back(column->Size.Width);
    }
  } else if (table->RowCount() > 0) {
    const TReportTableRow* first = table->Row(0);
    const int count = std::max(first->Elements.Count(), 1);
    for (int i = 0; i < first->Elements.Count(); ++i) {
      const TReportElement* cell = first->Elements.GetItem(i);
      if (cell->Size.Width == NotSet || cell->Size.WidthUnit != euPercent)
        widths.push_back(std::floor(tableWidth / count));
      else
        widths.push_back(std::floor(cell->Size.Width * scale));
    }
  }
  // A table with neither columns nor rows has nothing to show.
  if (widths.empty()) return;
  const qreal sum = std::accumulate(widths.begin(), widths.end(), qreal(0));
  const qreal room = containerWidth - x;
  // Rounding down loses fractions, and the last column takes up the rest. For a room of 395,
  // columns of 30 and 70 percent give 118 and 276, and the second grows to 277. Widths of 300 and
  // 200 in a room of 400 shrink to 240 and 160.
  if (sum < room) {
    widths.back() += room - sum;
  } else if (sum > room) {
    // Columns whose widths add up to more than the room share it in their proportions, so no
    // column runs off the page.
    for (qreal& w : widths) w = w * room / sum;
  }

  const QColor borderColor = table->Style ? ColorOf(table->Style->Border.Color) : QColor(Qt::black);
  // The style's top width merely switches the grid on; its lines have a fixed thickness.
  const bool borders = table->Style && table->Style->Border.TopWidth != NotSet;

  std::vector<TAtom> atoms;
  std::vector<qreal> rowTops;
  qreal y = 0;
  // Places one row at y and moves y below it. The three lists run parallel to the column widths,
  // one entry per column.
  auto placeRow = [&](const std::vector<std::unique_ptr<TFlow>>& cells, const std::vector<QColor>& fills,
                      qreal explicitHeight) {
    qreal height = 0;
    bool empty = true;
    for (const auto& cell : cells) {
      height = std::max(height, cell->Height());
      empty = empty && cell->Empty();
    }
    // Cells of height 8 and 16 make a row of 20 with the padding. An explicit height counts just
    // for rows without content, where it is taken as it is.
    height = empty && explicitHeight > 0 ? explicitHeight : height + 2 * kCellPadding;
    rowTops.push_back(y);
    qreal cellX = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      // The fill is added before the cell's atoms, so the text is painted on top of it.
      if (fills[i].isValid()) atoms.push_back(Fill(QRectF(cellX, y, widths[i], height), fills[i]));
      for (TAtom& atom : cells[i]->Atoms) {
        atom.Rect.translate(cellX + kCellPadding, y + kCellPadding);
        atoms.push_back(std::move(atom));
      }
      cellX += widths[i];
    }
    y += height;
  };

  if (header) {
    const TReportElement* first = table->Columns.GetItem(0);
    // The first column's background serves the whole header row; an invalid colour means no fill.
    const QColor background = first->Style && first->Style->BackgroundColor != clNone
                                  ? ColorOf(first->Style->BackgroundColor)
                                  : QColor();
    std::vector<std::unique_ptr<TFlow>> cells;
    std::vector<QColor> fills;
    for (int i = 0; i < table->Columns.Count(); ++i) {
      const TReportElement* column = table->Columns.GetItem(i);
      const TElementStyle* style = StyleOf(column);
      auto flow = std::make_unique<TFlow>(std::max<qreal>(widths[size_t(i)] - 2 * kCellPadding, 1),
                                          BaseFont(), FPdf.get());
      flow->AddText(column->Text, FontOf(style), ColorOf(style->Font.Color), eaLeft, 0);
      cells.push_back(std::move(flow));
      fills.push_back(background);
    }
    placeRow(cells, fills, 0);
  }

  FireRowTotal(table->RowCount());
  for (int r = 0; r < table->RowCount(); ++r) {
    TReportTableRow* row = table->Row(r);
    if (row->Name == QLatin1String("NavBar")) continue;
    std::vector<std::unique_ptr<TFlow>> cells;
    std::vector<QColor> fills;
    qreal explicitHeight = 0;
    // Runs over the columns, not the row's cells: a short row is filled up with empty flows, and
    // surplus cells are left out.
    for (size_t i = 0; i < widths.size(); ++i) {
      auto* cell = int(i) < row->Elements.Count()
                       ? dynamic_cast<TReportElementContainer*>(row->Elements.GetItem(int(i)))
                       : nullptr;
      if (!cell) {
        cells.push_back(std::make_unique<TFlow>(widths[i], BaseFont(), FPdf.get()));
        fills.emplace_back();
        continue;
      }
      if (cell->Size.Height != NotSet) explicitHeight = std::max<qreal>(explicitHeight, cell->Size.Height);
      cells.push_back(LayoutCell(cell, widths[i] - 2 * kCellPadding, cell->Alignment, cell->Style));
      fills.push_back(cell->Style && cell->Style->BackgroundColor != clNone
                          ? ColorOf(cell->Style->BackgroundColor)
                          : QColor());
    }
    placeRow(cells, fills, explicitHeight);
    FireRowStep();
  }

  if (borders && !rowTops.empty()) {
    const qreal width = std::accumulate(widths.begin(), widths.end(), qreal(0));
    // The end of the last row closes the grid, so n rows get n + 1 horizontal lines. Being added
    // last, the lines lie above the fills.
    rowTops.push_back(y);
    for (qreal top : rowTops) atoms.push_back(Line(QPointF(0, top), QPointF(width, top), borderColor));
    qreal cellX = 0;
    atoms.push_back(Line(QPointF(0, 0), QPointF(0, y), borderColor));
    for (qreal w : widths) {
      cellX += w;
      atoms.push_back(Line(QPointF(cellX, 0), QPointF(cellX, y), borderColor));
    }
  }
  Flow().AddGap(5);
  Flow().AddBlock(std::move(atoms), y, x);
  // The block has left no open line, so this adds one empty line below the table.
  WriteNewLine();
}
