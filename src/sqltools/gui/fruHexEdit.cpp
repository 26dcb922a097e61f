/*
 * Shows a byte array as lines of address, hex digits and text, lets the user edit it, and wraps
 * this editor in a form with a status bar, loading and saving. Typing, WriteBytes and deletion go
 * through Replace, which records an undo step before it changes FData; the calling method then
 * moves the caret. FCaret, FAnchor and FHighDigit hold the position, the other end of the
 * selection and the digit due next. The editor reports through Changed and CaretMoved: the form
 * refreshes its panels on both and runs OnChange on Changed. Loading and clearing through the form
 * block these signals.
 */
#include "fruHexEdit.h"

#include "uException.h"
#include "uLocalizer.h"

#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 4;
// Columns of the painted line: 8 address digits, then 16 byte pairs with a blank between bytes
// and an extra separator after each 4, then the text.
constexpr int kAddressChars = 8;
constexpr int kHexChars = TKHexEditor::kLineSize * 3 + TKHexEditor::kLineSize / 4;
constexpr int kUndoLimit = 1000;

// Column of a byte's first digit. Byte 0 starts at 10, byte 4 at 10 + 12 + 1 = 23, byte 15 at 10 +
// 45 + 3 = 58. Painting and AddressAt both use it, so a click lands on the byte that is drawn
// there.
int HexColumnOf(int byteInLine) {
  return kAddressChars + 2 + byteInLine * 3 + byteInLine / 4;
}
// First column of the text part: 8 + 2 + 52 + 1 = 63 with 16 bytes per line.
int TextColumn() {
  return kAddressChars + 2 + kHexChars + 1;
}
// The mask keeps the low four bits, so a whole byte may be passed for its second digit.
char HexDigit(int value) {
  return "0123456789ABCDEF"[value & 15];
}
// Returns 0 to 15 for a hex digit in either case, such as 11 for 'b', and -1 for other characters,
// which TypeDigit takes as "not mine".
int DigitValue(QChar c) {
  const char16_t u = c.toUpper().unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

TKHexEditor::TKHexEditor(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("kheHexEditor"));
  // The whole layout multiplies column numbers by one character width, so it needs a font with
  // equal widths.
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  setFont(font);
  const QFontMetrics metrics(font);
  FLineHeight = metrics.height();
  // AddressAt divides by this width, so it must not become 0. Both metrics must be set before
  // UpdateScrollBars, which divides by the line height.
  FCharWidth = qMax(1, metrics.horizontalAdvance(QLatin1Char('0')));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  UpdateScrollBars();
}

TKHexEditor::~TKHexEditor() = default;

void TKHexEditor::SetData(const QByteArray& data) {
  FData = data;
  // The recorded positions refer to the old content and would damage the new one.
  FUndo.clear();
  FCaret = 0;
  FAnchor = -1;
  FHighDigit = true;
  FModified = false;
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  viewport()->update();
  emit Changed();
  emit CaretMoved();
}

void TKHexEditor::SetModified(bool value) {
  // Changed also reports a switch of the modified flag, but just when the value really differs.
  if (FModified == value) return;
  FModified = value;
  emit Changed();
}

void TKHexEditor::SetReadOnly(bool value) {
  FReadOnly = value;
  // The caret has not moved; the signal is used to make listeners refresh what they show about the
  // mode.
  emit CaretMoved();
}

void TKHexEditor::SetInsertMode(bool value) {
  FInsertMode = value;
  emit CaretMoved();
}

void TKHexEditor::ClearUndo() {
  FUndo.clear();
}

void TKHexEditor::Undo() {
  // The history is kept while read-only, so undo works again once editing is allowed.
  if (FUndo.empty() || FReadOnly) return;
  const TUndoStep step = FUndo.back();
  FUndo.pop_back();
  // Reverses Replace: the bytes put in at that time are taken out and the removed ones return.
  // After 2 bytes were overwritten by 4, this replaces 4 bytes with the saved 2.
  FData.replace(step.Position, step.InsertedLength, step.Removed);
  FCaret = qBound<qint64>(0, step.Caret, FData.size());
  FAnchor = -1;
  // An undo counts as a change too, even when it brings back the loaded content.
  FModified = true;
  UpdateScrollBars();
  viewport()->update();
  emit Changed();
  emit CaretMoved();
}

// Accepts addresses outside the data and clamps them, so callers can pass FCaret - 1 at address 0.
// The size itself is allowed: it is the place after the last byte, where typing appends. FAnchor
// stays as it is, so the caller must set or clear it first.
void TKHexEditor::SetCaretAddress(qint64 address) {
  FCaret = qBound<qint64>(0, address, FData.size());
  FHighDigit = true;
  EnsureCaretVisible();
  viewport()->update();
  emit CaretMoved();
}

// The caret goes to the end without EnsureCaretVisible, so the view stays where it was.
void TKHexEditor::SelectAll() {
  FAnchor = 0;
  FCaret = FData.size();
  viewport()->update();
  emit CaretMoved();
}

// The single place where edits enter the history. A length of 0 inserts, empty bytes delete. The
// caret is left alone: callers move it afterwards and emit CaretMoved, so handlers of Changed
// still see the old caret.
void TKHexEditor::Replace(qint64 position, qint64 length, const QByteArray& bytes) {
  // The removed bytes and the caret must be saved before FData changes, as Undo needs both.
  TUndoStep step{position, FData.mid(position, length), bytes.size(), FCaret};
  // At the limit the oldest step is dropped, so the latest 1000 edits can be undone.
  if (FUndo.size() >= size_t(kUndoLimit)) FUndo.erase(FUndo.begin());
  FUndo.push_back(std::move(step));
  FData.replace(position, length, bytes);
  FModified = true;
  UpdateScrollBars();
  viewport()->update();
  emit Changed();
}

void TKHexEditor::DeleteSelection() {
  if (FReadOnly || FData.isEmpty()) return;
  qint64 start = SelStart();
  qint64 length = SelLength();
  // With no selection the byte at the caret goes; behind the last byte there is nothing to delete.
  if (length == 0) {
    if (FCaret >= FData.size()) return;
    start = FCaret;
    length = 1;
  }
  Replace(start, length, QByteArray());
  FAnchor = -1;
  FCaret = qMin(start, qint64(FData.size()));
  FHighDigit = true;
  emit CaretMoved();
}

// Enters one half of a byte and returns false if the character was not used, so that the key can
// be handled elsewhere. Typing A then 5 over 3C gives AC, then A5; in insert mode a new byte A0
// comes first, then A5. Each digit is an undo step of its own.
bool TKHexEditor::TypeDigit(QChar digit) {
  const int value = DigitValue(digit);
  if (value < 0 || FReadOnly) return false;
  // This also sets FHighDigit, so a digit typed over a selection begins a new byte.
  if (SelLength() > 0) DeleteSelection();
  if (FHighDigit) {
    // At the end there is no byte to overwrite, so overwrite mode appends as well.
    if (FInsertMode || FCaret >= FData.size()) {
      Replace(FCaret, 0, QByteArray(1, char(value << 4)));
    } else {
      const char old = FData.at(FCaret);
      Replace(FCaret, 1, QByteArray(1, char((value << 4) | (old & 0x0F))));
    }
    FHighDigit = false;
  } else {
    // The first digit left the caret on this byte; it moves on once both halves are entered.
    const char old = FData.at(FCaret);
    Replace(FCaret, 1, QByteArray(1, char((old & 0xF0) | value)));
    FHighDigit = true;
    ++FCaret;
  }
  EnsureCaretVisible();
  emit CaretMoved();
  return true;
}

void TKHexEditor::WriteBytes(const QByteArray& bytes) {
  if (FReadOnly || bytes.isEmpty()) return;
  if (SelLength() > 0) DeleteSelection();
  // Overwriting stops at the end of the data and the rest is appended: 4 bytes written 2 before
  // the end replace 2 and lengthen the data by 2.
  const qint64 replaced = FInsertMode ? 0 : qMin<qint64>(bytes.size(), FData.size() - FCaret);
  Replace(FCaret, replaced, bytes);
  FCaret += bytes.size();
  FHighDigit = true;
  EnsureCaretVisible();
  emit CaretMoved();
}

// Must run after each change of the data size or the viewport. With 100 lines and 20 visible the
// vertical range ends at 80, which puts the last line at the bottom.
void TKHexEditor::UpdateScrollBars() {
  const int visibleLines = qMax(1, viewport()->height() / FLineHeight);
  // The scroll bar counts lines; a value beyond int is not reached below 32 GB of data.
  verticalScrollBar()->setRange(0, int(qMax<qint64>(0, LineCount() - visibleLines)));
  verticalScrollBar()->setPageStep(visibleLines);
  verticalScrollBar()->setSingleStep(1);
  const int width = (TextColumn() + kLineSize + 1) * FCharWidth + 2 * kMargin;
  horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
}

void TKHexEditor::EnsureCaretVisible() {
  const qint64 line = FCaret / kLineSize;
  const int visibleLines = qMax(1, viewport()->height() / FLineHeight);
  QScrollBar* bar = verticalScrollBar();
  if (line < bar->value())
    bar->setValue(int(line));
  else if (line >= bar->value() + visibleLines)
    bar->setValue(int(line - visibleLines + 1));
}

// Turns a viewport point into an address. In the digits the last byte starting at or before the
// column wins, so the blank after a byte belongs to it: column 25 gives byte 4, column 26 byte 5.
// Points below the data give the address after the last byte.
qint64 TKHexEditor::AddressAt(const QPoint& point) const {
  const qint64 line = verticalScrollBar()->value() + (point.y() - kMargin) / FLineHeight;
  const int column = (point.x() + horizontalScrollBar()->value() - kMargin) / FCharWidth;
  int byte = 0;
  if (column >= TextColumn())
    byte = qBound(0, column - TextColumn(), kLineSize - 1);
  else
    for (int i = 0; i < kLineSize; ++i)
      if (column >= HexColumnOf(i)) byte = i;
  return qBound<qint64>(0, line * kLineSize + byte, FData.size());
}

void TKHexEditor::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QPalette& pal = palette();
  const int x0 = kMargin - horizontalScrollBar()->value();
  const qint64 first = verticalScrollBar()->value();
  // One line more than fits, for the partly visible one at the bottom.
  const int lines = viewport()->height() / FLineHeight + 1;
  const int ascent = fontMetrics().ascent();
  const qint64 selStart = SelStart();
  // The end is exclusive, so an empty selection highlights nothing.
  const qint64 selEnd = selStart + SelLength();
  // Separators: after the address and between the digits and the text.
  painter.setPen(pal.color(QPalette::Mid));
  const int sep1 = x0 + (kAddressChars + 1) * FCharWidth;
  const int sep2 = x0 + (TextColumn() - 1) * FCharWidth + FCharWidth / 2;
  painter.drawLine(sep1, 0, sep1, viewport()->height());
  painter.drawLine(sep2, 0, sep2, viewport()->height());
  const char* data = FData.constData();
  const qint64 size = FData.size();
  for (int i = 0; i < lines; ++i) {
    const qint64 line = first + i;
    const qint64 start = line * kLineSize;
    // Stops after the data. When the size is a multiple of the line size, the empty line behind it
    // is drawn just while the caret stands there: with 32 bytes, address 00000020 appears only for
    // a caret at 32. Empty data still shows its first address.
    if (start > size || (start == size && size > 0 && line > 0 && start != FCaret)) break;
    const int y = kMargin + i * FLineHeight;
    painter.setPen(pal.color(QPalette::PlaceholderText));
    painter.drawText(x0, y + ascent, QStringLiteral("%1").arg(start, kAddressChars, 16, QLatin1Char('0')).toUpper());
    for (int b = 0; b < kLineSize && start + b < size; ++b) {
      const qint64 address = start + b;
      const uchar value = uchar(data[address]);
      const int hx = x0 + HexColumnOf(b) * FCharWidth;
      const int tx = x0 + (TextColumn() + b) * FCharWidth;
      if (address >= selStart && address < selEnd) {
        painter.fillRect(hx, y, 2 * FCharWidth, FLineHeight, pal.color(QPalette::Highlight));
        painter.fillRect(tx, y, FCharWidth, FLineHeight, pal.color(QPalette::Highlight));
      }
      // Even bytes in blue, odd ones in the text colour, so that the pairs read apart.
      painter.setPen(b % 2 == 0 ? QColor(Qt::blue) : pal.color(QPalette::Text));
      const char pair[3] = {HexDigit(value >> 4), HexDigit(value), 0};
      painter.drawText(hx, y + ascent, QLatin1String(pair));
      painter.setPen(pal.color(QPalette::Text));
      // Bytes outside printable ASCII appear as a dot, so each byte keeps one column.
      const QChar shown = value >= 0x20 && value < 0x7F ? QChar(value) : QLatin1Char('.');
      painter.drawText(tx, y + ascent, QString(shown));
    }
  }
  // The caret, in the digits (on its digit) and in the text.
  const qint64 caretLine = FCaret / kLineSize;
  if (caretLine >= first && caretLine < first + lines) {
    const int y = kMargin + int(caretLine - first) * FLineHeight;
    const int b = int(FCaret % kLineSize);
    const int hx = x0 + (HexColumnOf(b) + (FHighDigit ? 0 : 1)) * FCharWidth;
    const int tx = x0 + (TextColumn() + b) * FCharWidth;
    const QColor caret = hasFocus() ? pal.color(QPalette::Text) : pal.color(QPalette::Mid);
    if (FInsertMode) {
      painter.fillRect(hx, y, 2, FLineHeight, caret);
    } else {
      painter.setPen(caret);
      // An outline one pixel wide covers one pixel more than the given size, hence the - 1.
      painter.drawRect(hx, y, FCharWidth - 1, FLineHeight - 1);
    }
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawRect(tx, y, FCharWidth - 1, FLineHeight - 1);
  }
}

void TKHexEditor::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  // The anchor must be fixed before the caret moves: with Shift, the old caret becomes the fixed
  // end unless a selection has already begun; without it, the selection is dropped.
  auto move = [&](qint64 to) {
    if (shift) {
      if (FAnchor < 0) FAnchor = FCaret;
    } else {
      FAnchor = -1;
    }
    SetCaretAddress(to);
  };
  const int page = qMax(1, viewport()->height() / FLineHeight) * kLineSize;
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
    return;
  }
  if (event->matches(QKeySequence::Undo)) {
    Undo();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left: move(FCaret - 1); return;
    case Qt::Key_Right: move(FCaret + 1); return;
    case Qt::Key_Up: move(FCaret - kLineSize); return;
    case Qt::Key_Down: move(FCaret + kLineSize); return;
    case Qt::Key_PageUp: move(FCaret - page); return;
    case Qt::Key_PageDown: move(FCaret + page); return;
    case Qt::Key_Home:
      move(event->modifiers() & Qt::ControlModifier ? 0 : FCaret - FCaret % kLineSize);
      return;
    // End goes to the last byte of the line, from 37 to 37 - 5 + 15 = 47, or to the data's end if
    // that comes first.
    case Qt::Key_End:
      move(event->modifiers() & Qt::ControlModifier ? FData.size()
                                                    : qMin<qint64>(FData.size(), FCaret - FCaret % kLineSize + kLineSize - 1));
      return;
    case Qt::Key_Insert: SetInsertMode(!FInsertMode); return;
    case Qt::Key_Delete: DeleteSelection(); return;
    case Qt::Key_Backspace:
      // With no selection and a caret past 0, this steps back so that DeleteSelection removes the
      // byte before the old position. The read-only test keeps the caret from moving when nothing
      // may be deleted.
      if (SelLength() == 0 && FCaret > 0 && !FReadOnly) {
        SetCaretAddress(FCaret - 1);
      }
      DeleteSelection();
      return;
    default: break;
  }
  const QString text = event->text();
  // Characters that are not hex digits, and digits while read-only, go on to the base class.
  if (text.size() == 1 && TypeDigit(text.at(0))) return;
  QAbstractScrollArea::keyPressEvent(event);
}

void TKHexEditor::mousePressEvent(QMouseEvent* event) {
  setFocus();
  // Set before the caret moves: a Shift click extends from the existing anchor or from the old
  // caret, a plain click ends the selection.
  FAnchor = (event->modifiers() & Qt::ShiftModifier) ? (FAnchor < 0 ? FCaret : FAnchor) : -1;
  SetCaretAddress(AddressAt(event->position().toPoint()));
}

void TKHexEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TKHexEditor::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The caret colour depends on the focus, so it has to be painted again.
  viewport()->update();
}

// ---------------------------------------------------------------------------------------------------

TfrmHexEditor::TfrmHexEditor(QWidget* owner) : TfrmAppBase(owner) {
  setObjectName(QStringLiteral("frmHexEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  kheHexEditor = new TKHexEditor(this);
  layout->addWidget(kheHexEditor, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  // A width of 0 marks the panel that takes the remaining space.
  const int widths[3] = {120, 100, 0};
  for (int i = 0; i < 3; ++i) {
    FPanels[i] = new QLabel(StatusBar);
    if (widths[i] > 0) FPanels[i]->setFixedWidth(widths[i]);
    StatusBar->addWidget(FPanels[i], widths[i] > 0 ? 0 : 1);
  }
  layout->addWidget(StatusBar);
  connect(kheHexEditor, &TKHexEditor::Changed, this, [this] {
    UpdateStatus();
    if (OnChange) OnChange();
  });
  connect(kheHexEditor, &TKHexEditor::CaretMoved, this, [this] { UpdateStatus(); });
  kheHexEditor->installEventFilter(this);
  UpdateStatus();
}

TfrmHexEditor::~TfrmHexEditor() = default;

// Loads without running OnChange, as the blocker holds back both signals; the panels must
// therefore be refreshed by hand. Empty data is not loaded and the present content stays; Reset
// clears it.
void TfrmHexEditor::LoadFromBuffer(const QByteArray& data) {
  if (!data.isEmpty()) {
    const QSignalBlocker blocker(kheHexEditor);
    kheHexEditor->SetData(data);
  }
  UpdateStatus();
}

void TfrmHexEditor::LoadFromStream(QIODevice* stream) {
  LoadFromBuffer(stream->readAll());
}

// A short write counts as a failure and throws. Saving leaves the modified flag as it is.
void TfrmHexEditor::SaveToStream(QIODevice* stream) const {
  const QByteArray& data = kheHexEditor->Data();
  if (stream->write(data) != data.size())
    throw EWriteError(QStringLiteral("Cannot write the data: %1").arg(stream->errorString()));
}

void TfrmHexEditor::SaveToFile(const QString& fileName) const {
  // QSaveFile writes to a temporary file and replaces the target in commit, so an existing file
  // survives a failed open or write. The chain stops at the first failure, and commit must come
  // last.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(kheHexEditor->Data()) != kheHexEditor->Size() ||
      !file.commit())
    throw EFileError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}

void TfrmHexEditor::SetReadOnly(bool value) {
  kheHexEditor->SetReadOnly(value);
  UpdateStatus();
}

void TfrmHexEditor::Reset() {
  const QSignalBlocker blocker(kheHexEditor);
  kheHexEditor->SetData(QByteArray());
  UpdateStatus();
}

void TfrmHexEditor::FocusIfCan() {
  if (kheHexEditor->isVisible() && kheHexEditor->isEnabled()) kheHexEditor->setFocus();
}

void TfrmHexEditor::UpdateStatus() {
  for (int i = 0; i < 3; ++i) FPanels[i]->setText(StatusText(i));
}

// Panel 0 shows line and offset in decimal, counted from 0: address 37 gives "2: 5". In panel 2
// the order decides: read-only comes before no data, and the typing mode shows just when neither
// applies.
QString TfrmHexEditor::StatusText(int panel) const {
  switch (panel) {
    case 0: {
      const qint64 address = IsEmpty() ? 0 : kheHexEditor->CaretAddress();
      return QStringLiteral(" %1: %2").arg(address / TKHexEditor::kLineSize).arg(address % TKHexEditor::kLineSize);
    }
    case 1: return IsModified() ? LocalizeText(QStringLiteral("langModified"), QStringLiteral("Modified")) : QString();
    case 2:
      if (IsReadOnly()) return LocalizeText(QStringLiteral("langReadOnly"), QStringLiteral("Read-Only"));
      if (IsEmpty()) return LocalizeText(QStringLiteral("langNoData"), QStringLiteral("(No Data)"));
      return IsInsertMode() ? LocalizeText(QStringLiteral("langInsert"), QStringLiteral("Insert"))
                            : LocalizeText(QStringLiteral("langOverwrite"), QStringLiteral("Overwrite"));
    default: return QString();
  }
}

void TfrmHexEditor::ShowStatusBar(bool value) {
  StatusBar->setVisible(value);
}

bool TfrmHexEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == kheHexEditor && event->type() == QEvent::FocusIn) {
    FPanels[2]->setText(LocalizeText(QStringLiteral("langNoData"), QStringLiteral("(No Data)")));
    // The zero timer runs after control returns to the event loop, and UpdateStatus then replaces
    // the text set above. With this as context, the call is dropped if the form is deleted first.
    QTimer::singleShot(0, this, [this] { UpdateStatus(); });
  }
  return TfrmAppBase::eventFilter(watched, event);
}
