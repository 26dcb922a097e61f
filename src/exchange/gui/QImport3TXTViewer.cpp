/*
 * Shows text lines on a character grid and lets the mouse edit column borders over it. Loading
 * fills the line list and the longest length, from which the scroll ranges follow; both scroll
 * bars count characters and lines, not pixels. XOf and PositionAt convert between pixels and
 * positions for painting and mouse handling alike. A drag lives in two fields from press to
 * release, and the border list changes only at the release.
 */
#include "QImport3TXTViewer.h"

#include "uImport3Engine.h"
#include "uImport3Readers.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kLeftMargin = 4;
constexpr int kGrip = 3;
}  // namespace

TQImport3TXTViewer::TQImport3TXTViewer(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("TQImport3TXTViewer"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  viewport()->setFont(font);
  setFont(font);
  const QFontMetrics metrics(font);
  // At least 1, because the width is a divisor in PositionAt, UpdateScrollBars and painting.
  FCharWidth = std::max(1, metrics.horizontalAdvance(u'M'));
  FLineHeight = metrics.height();
  // Without tracking, moves arrive only while a button is down, and the cursor could not change
  // when hovering over a border.
  viewport()->setMouseTracking(true);
  setMinimumSize(300, 200);
}

TQImport3TXTViewer::~TQImport3TXTViewer() = default;

void TQImport3TXTViewer::LoadFromFile(const QString& fileName, int encodingIndex, int maxLines) {
  TQImportTextReader reader(fileName, ImportEncodingOf(encodingIndex));
  QStringList lines;
  QString line;
  QChar c;
  // True while characters have been read since the last line end, so an unterminated last line can
  // be told from the end of the text.
  bool any = false;
  while (lines.size() < maxLines && reader.Next(c)) {
    any = true;
    if (c == u'\r') {
      QChar next;
      // CR LF is consumed as one line end; a lone CR or a lone LF also ends a line.
      if (reader.Peek(next) && next == u'\n') reader.Next(next);
      lines << line;
      line.clear();
      any = false;
    } else if (c == u'\n') {
      lines << line;
      line.clear();
      any = false;
    } else if (c != QChar(0xFEFF) || !lines.isEmpty() || !line.isEmpty()) {
      line += c;
    }
  }
  // "a LF b" gives two lines and "a LF" gives one, with no empty line after the final break.
  if (any && lines.size() < maxLines) lines << line;
  SetLines(lines);
}

void TQImport3TXTViewer::SetLines(const QStringList& lines) {
  FLines = lines;
  FMaxLength = 0;
  for (const QString& line : FLines) FMaxLength = std::max(FMaxLength, int(line.size()));
  UpdateScrollBars();
  viewport()->update();
}

void TQImport3TXTViewer::AddBorder(int position) {
  // Repeats are dropped here and the list is sorted below; mousePressEvent relies on that order to
  // find the borders around a click.
  if (position < 0 || FBorders.contains(position)) return;
  FBorders << position;
  std::sort(FBorders.begin(), FBorders.end());
  viewport()->update();
}

void TQImport3TXTViewer::RemoveBorder(int position) {
  FBorders.removeAll(position);
  viewport()->update();
}

void TQImport3TXTViewer::ClearBorders() {
  FBorders.clear();
  viewport()->update();
}

void TQImport3TXTViewer::SelectRange(int offset, int width) {
  // No selection is stored as offset -1 with width 0, whatever offset was passed.
  FSelOffset = width > 0 ? offset : -1;
  FSelWidth = width > 0 ? width : 0;
  viewport()->update();
}

int TQImport3TXTViewer::XOf(int position) const {
  return kLeftMargin + position * FCharWidth - horizontalScrollBar()->value() * FCharWidth;
}

int TQImport3TXTViewer::PositionAt(int x) const {
  // Half a character is added so that the division rounds to the nearest boundary. With a width of
  // 8 and no scrolling, x = 15 gives 1 and x = 16 gives 2.
  const int position = (x - kLeftMargin + FCharWidth / 2) / FCharWidth + horizontalScrollBar()->value();
  return std::max(0, position);
}

int TQImport3TXTViewer::BorderNear(int x) const {
  for (int border : FBorders)
    if (std::abs(XOf(border) - x) <= kGrip) return border;
  return -1;
}

void TQImport3TXTViewer::UpdateScrollBars() {
  const int visibleColumns = std::max(1, (viewport()->width() - kLeftMargin) / FCharWidth);
  const int visibleLines = std::max(1, (viewport()->height() - RulerHeight()) / FLineHeight);
  // Two columns beyond the longest line stay reachable, leaving room for a border at its end. With
  // a length of 100 and 80 visible columns the range is 0 to 22.
  horizontalScrollBar()->setRange(0, std::max(0, FMaxLength + 2 - visibleColumns));
  horizontalScrollBar()->setPageStep(visibleColumns);
  verticalScrollBar()->setRange(0, std::max(0, int(FLines.size()) - visibleLines));
  verticalScrollBar()->setPageStep(visibleLines);
}

void TQImport3TXTViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TQImport3TXTViewer::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QPalette& pal = palette();
  painter.fillRect(viewport()->rect(), pal.base());
  const int firstColumn = horizontalScrollBar()->value();
  const int firstLine = verticalScrollBar()->value();
  const int ruler = RulerHeight();
  // The ruler: a tick per character, a number every ten.
  painter.fillRect(QRect(0, 0, viewport()->width(), ruler), pal.button());
  painter.setPen(pal.buttonText().color());
  // One extra column covers the partly visible one at the right edge.
  const int columns = viewport()->width() / FCharWidth + 1;
  for (int i = 0; i < columns; ++i) {
    const int position = firstColumn + i;
    const int x = XOf(position);
    if (position % 10 == 0) {
      painter.drawLine(x, ruler - 6, x, ruler);
      painter.drawText(x + 2, FLineHeight - 2, QString::number(position));
    } else if (position % 5 == 0) {
      painter.drawLine(x, ruler - 4, x, ruler);
    } else {
      painter.drawLine(x, ruler - 2, x, ruler);
    }
  }
  // The selected column.
  if (FSelWidth > 0)
    painter.fillRect(QRect(XOf(FSelOffset), ruler, FSelWidth * FCharWidth, viewport()->height() - ruler),
                     pal.highlight().color().lighter(170));
  // The text.
  painter.setPen(pal.text().color());
  int y = ruler;
  // Drawing stops at the bottom edge, and characters scrolled off to the left are cut from each
  // line.
  for (int line = firstLine; line < FLines.size() && y < viewport()->height(); ++line, y += FLineHeight)
    painter.drawText(kLeftMargin, y + painter.fontMetrics().ascent(), FLines.at(line).mid(firstColumn));
  // The borders.
  painter.setPen(QPen(Qt::red, 1));
  for (int border : FBorders) {
    // A dragged border is drawn at its target while the list still holds its old position.
    const int x = border == FDragBorder && FDragTo >= 0 ? XOf(FDragTo) : XOf(border);
    painter.drawLine(x, 0, x, viewport()->height());
  }
}

void TQImport3TXTViewer::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const int x = event->position().toPoint().x();
  // A press near a border starts a drag instead of a selection; the target stays -1 until the
  // mouse moves.
  FDragBorder = BorderNear(x);
  FDragTo = -1;
  if (FDragBorder >= 0) return;
  // A click inside a bordered column selects it.
  const int position = std::max(0, (x - kLeftMargin) / FCharWidth + horizontalScrollBar()->value());
  // Unlike PositionAt, the position above rounds down to the character under the mouse. With
  // borders 5 and 12, a click on character 7 selects offset 5, width 7; before the first border or
  // after the last, one side stays -1 and nothing is selected.
  int left = -1;
  int right = -1;
  for (int border : FBorders) {
    if (border <= position) left = border;
    if (border > position) {
      right = border;
      break;
    }
  }
  if (left < 0 || right < 0) return;
  SelectRange(left, right - left);
  if (OnRangeClicked) OnRangeClicked(left, right - left);
}

void TQImport3TXTViewer::mouseMoveEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  if (FDragBorder >= 0 && (event->buttons() & Qt::LeftButton)) {
    FDragTo = PositionAt(x);
    viewport()->update();
  }
  viewport()->setCursor(FDragBorder >= 0 || BorderNear(x) >= 0 ? Qt::SplitHCursor : Qt::IBeamCursor);
}

void TQImport3TXTViewer::mouseReleaseEvent(QMouseEvent* event) {
  if (FDragBorder < 0) return QAbstractScrollArea::mouseReleaseEvent(event);
  const int from = FDragBorder;
  const int to = FDragTo;
  FDragBorder = -1;
  FDragTo = -1;
  // A press without movement, a return to the start or a drop on another border leaves the list as
  // it was; the repaint puts the line back.
  if (to < 0 || to == from || FBorders.contains(to)) {
    viewport()->update();
    return;
  }
  FBorders.removeAll(from);
  AddBorder(to);
  // Called once the list holds the new position, so the handler can read the borders from the
  // viewer.
  if (OnBorderMoved) OnBorderMoved(from, to);
}

void TQImport3TXTViewer::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Ends any drag, so the release that follows the double click does not move a border.
  FDragBorder = -1;
  const int position = PositionAt(event->position().toPoint().x());
  if (FBorders.contains(position))
    RemoveBorder(position);
  else
    AddBorder(position);
}
