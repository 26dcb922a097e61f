/*
 * Builds the Excel export options page: a palette colour picker, painters for border and fill
 * samples, editors for one cell format, and the frame that joins them. The frame keeps a working
 * copy of the writer options in FOptions and gives the format editor a pointer to the entry
 * selected in one of its two lists. Each edit passes from a control through change callbacks to
 * WriteBack, which stores it in that entry at once and repaints the sample. Colours travel as
 * palette indexes and become RGB only when drawn. LoadFrom must fill the working copy before
 * editing, and SaveTo hands it back.
 */
#include "fruXLSExportOptions.h"

#include "PromptService.h"
#include "TaskDialog.h"
#include "TaskDialogUtils.h"
#include "fruExportStripStyles.h"
#include "fruTreeListObject.h"
#include "uExport4StyleFiles.h"
#include "vgDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <array>

namespace {

// One palette slot. The position in kPalette is the index stored in the formats, so reordering the
// entries would change the colours of existing formats.
struct TPaletteEntry {
  const char* Name;
  // Red sits in the lowest byte: Brown, 0x003399, is red 0x99, green 0x33 and blue 0x00.
  int Color;  // 0x00BBGGRR
};

// Listed row by row as the dialog shows them, eight to a row. Index 10 is therefore row 1, column
// 2, Dark Yellow, and index 39 ends the fifth row with White.
constexpr std::array<TPaletteEntry, XLSPaletteSize> kPalette{{
    {"Black", 0x000000},
    {"Brown", 0x003399},
    {"Olive Green", 0x003333},
    {"Dark Green", 0x003300},
    {"Dark Teal", 0x663300},
    {"Dark Blue", 0x800000},
    {"Indigo", 0x993333},
    {"Gray-80%", 0x333333},
    {"Dark Red", 0x000080},
    {"Orange", 0x0066FF},
    {"Dark Yellow", 0x008080},
    {"Green", 0x008000},
    {"Teal", 0x808000},
    {"Blue", 0xFF0000},
    {"Blue-Gray", 0x996666},
    {"Gray-50%", 0x808080},
    {"Red", 0x0000FF},
    {"Light Orange", 0x0099FF},
    {"Lime", 0x00CC99},
    {"Sea Green", 0x669933},
    {"Aqua", 0xCCCC33},
    {"Light Blue", 0xFF6633},
    {"Violet", 0x800080},
    {"Gray-40%", 0x969696},
    {"Pink", 0xFF00FF},
    {"Gold", 0x00CCFF},
    {"Yellow", 0x00FFFF},
    {"Bright Green", 0x00FF00},
    {"Turquoise", 0xFFFF00},
    {"Sky Blue", 0xFFCC00},
    {"Plum", 0x663399},
    {"Gray-25%", 0xC0C0C0},
    {"Rose", 0xCC99FF},
    {"Tan", 0x99CCFF},
    {"Light Yellow", 0x99FFFF},
    {"Liht Green", 0xCCFFCC},
    {"Light Turquoise", 0xFFFFCC},
    {"Pale Blue", 0xFFCC99},
    {"Lavender", 0xFF99CC},
    {"White", 0xFFFFFF},
}};

// Edge of one palette cell in pixels. Painting and hit testing both use it, and eight columns by
// five rows take 176 by 110 pixels, which the fixed size of pbColors has to hold.
constexpr int kCell = 22;

// The 4 by 4 pixel cells of the fill patterns 1..18 (bit 3 is the leftmost pixel of a row).
constexpr std::array<std::array<quint8, 4>, 19> kPatterns{{
    {0x0, 0x0, 0x0, 0x0},  // none
    {0xF, 0xF, 0xF, 0xF},  // solid
    {0xA, 0x5, 0xA, 0x5},  // chess
    {0xE, 0xF, 0xB, 0xF},  // white spots
    {0x8, 0x2, 0x8, 0x2},  // black spots
    {0xF, 0xF, 0x0, 0x0},  // bold horizontal
    {0xC, 0xC, 0xC, 0xC},  // bold vertical
    {0xC, 0x6, 0x3, 0x9},  // bold diagonal right
    {0x3, 0x6, 0xC, 0x9},  // bold diagonal left
    {0xC, 0xC, 0x3, 0x3},  // bold chess
    {0xF, 0xB, 0xF, 0xE},  // ring mail
    {0xF, 0x0, 0x0, 0x0},  // thin horizontal
    {0x8, 0x8, 0x8, 0x8},  // thin vertical
    {0x1, 0x2, 0x4, 0x8},  // thin diagonal left
    {0x8, 0x4, 0x2, 0x1},  // thin diagonal right
    {0xF, 0x8, 0x8, 0x8},  // cells
    {0x9, 0x6, 0x6, 0x9},  // criss-cross
    {0x8, 0x0, 0x2, 0x0},  // thin spots
    {0x8, 0x0, 0x0, 0x0},  // thin-thin spots
}};

// Indexed by border style code, in the same order as the cases of DrawBorderStyleItem. The names
// serve as item tooltips, because the combo items themselves have no text.
const char* const kBorderStyleNames[14] = {"None",
                                           "Thin",
                                           "Medium",
                                           "Dashed",
                                           "Dotted",
                                           "Thick",
                                           "Double",
                                           "Hair",
                                           "Medium dashed",
                                           "Dash dot",
                                           "Medium dash dot",
                                           "Dash dot dot",
                                           "Medium dash dot dot",
                                           "Slanted dash dot"};

// Paints the items of a fixed list with a function.
class TPainterDelegate : public QStyledItemDelegate {
 public:
  using TPaint = std::function<void(QPainter&, const QRect&, int row, bool selected)>;
  // The paint function is kept for the delegate's whole life, so whatever it captures has to live
  // at least as long as the delegate.
  TPainterDelegate(QObject* parent, TPaint paint) : QStyledItemDelegate(parent), FPaint(std::move(paint)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The view reuses one painter for its rows, so pen and font changes made by FPaint are undone
    // before the next row is drawn.
    painter->save();
    FPaint(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    painter->restore();
  }
  // A fixed size is given because the items carry empty texts, which would say nothing about the
  // room the drawing needs.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {90, 18}; }

 private:
  TPaint FPaint;
};

// Draws the item shown in a closed combo box with the list's painter.
class TPaintedCombo : public QComboBox {
 public:
  // The function is stored twice, here for the closed box and in the delegate for the open list,
  // so both draw a row the same way.
  TPaintedCombo(QWidget* parent, TPainterDelegate::TPaint paint)
      : QComboBox(parent), FPaint(std::move(paint)) {
    // The combo box becomes the delegate's parent and so deletes it; setItemDelegate alone does
    // not take ownership.
    setItemDelegate(new TPainterDelegate(this, FPaint));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    // The base class draws the frame and arrow first; the item is then painted over the edit
    // field, which stays blank because the items have empty texts.
    QComboBox::paintEvent(event);
    QPainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With no current item the index is -1 and nothing is painted. The field is shrunk by one
    // pixel on each side, and the item is drawn in its unselected colours.
    if (currentIndex() >= 0) FPaint(painter, field.adjusted(1, 1, -1, -1), currentIndex(), false);
  }

 private:
  TPainterDelegate::TPaint FPaint;
};

}  // namespace

int XLSPaletteColor(int index) {
  // An index outside the palette gives 0, which is black, so a bad index in a format still
  // produces a drawable colour.
  return index >= 0 && index < XLSPaletteSize ? kPalette[size_t(index)].Color : 0;
}

QString XLSPaletteColorName(int index) {
  return index >= 0 && index < XLSPaletteSize ? QString::fromLatin1(kPalette[size_t(index)].Name) : QString();
}

QColor XLSPaletteQColor(int index) {
  // Out of range indexes come out black here too, through the fallback in XLSPaletteColor.
  return WindowsColorToQColor(XLSPaletteColor(index));
}

// ---------------------------------------------------------------------------------------------------
// Palette dialog

TfmExportXLSColorDialog::TfmExportXLSColorDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmExportXLSColorDialog"));
  setWindowTitle(QStringLiteral("Select Color"));
  auto* layout = new QVBoxLayout(this);
  pbColors = new QWidget(this);
  pbColors->setObjectName(QStringLiteral("pbColors"));
  pbColors->setFixedSize(177, 110);
  // Without tracking, move events arrive only while a button is held, and HoverAt could not follow
  // the pointer.
  pbColors->setMouseTracking(true);
  // pbColors is a plain QWidget, so its painting and mouse handling are done in eventFilter
  // instead of a subclass.
  pbColors->installEventFilter(this);
  layout->addWidget(pbColors, 0, Qt::AlignCenter);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmExportXLSColorDialog::SetSelected(int index) {
  // The index is clamped, so FSelected is a valid slot whatever the caller passes: -1 selects
  // Black, 100 selects the last entry.
  FSelected = qBound(0, index, XLSPaletteSize - 1);
  pbColors->update();
}

int TfmExportXLSColorDialog::IndexAt(const QPoint& point) {
  // Column plus eight times the row. A point at (50, 30) is column 2, row 1, so index 10. The
  // upper limit keeps points at the far edge within the palette.
  return qMin(point.x() / kCell + 8 * (point.y() / kCell), XLSPaletteSize - 1);
}

// Selects the cell under the point, and on a double click also closes the dialog as if OK had been
// pressed.
void TfmExportXLSColorDialog::PressAt(const QPoint& point, bool doubleClick) {
  SetSelected(IndexAt(point));
  if (doubleClick) accept();
}

// Sets the tooltip to the name of the colour under the pointer. Nothing is done while the pointer
// stays in the same cell, so the hint is not hidden on every move.
void TfmExportXLSColorDialog::HoverAt(const QPoint& point) {
  const int index = point.x() / kCell + 8 * (point.y() / kCell);
  // Unlike IndexAt this does not clamp: during a drag the pointer can leave the grid, and such
  // positions are ignored.
  if (index < 0 || index >= XLSPaletteSize || index == FHover) return;
  FHover = index;
  pbColors->setToolTip(XLSPaletteColorName(index));
  // A hint already up is replaced at once by the new colour's name.
  QToolTip::hideText();
}

// Handles the events of pbColors. Returning true ends the event here, while false lets the widget
// process it as well.
bool TfmExportXLSColorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pbColors) {
    switch (event->type()) {
      case QEvent::Paint:
        // Qt allows a widget to be painted only during its own paint event, so Paint must be
        // called from here and not directly; other code asks for a repaint with update().
        Paint();
        return true;
      case QEvent::MouseButtonPress:
        PressAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
      case QEvent::MouseButtonDblClick:
        // Qt sends this event in place of the second press, so the cell is selected again before
        // the dialog is accepted.
        PressAt(static_cast<QMouseEvent*>(event)->position().toPoint(), true);
        return true;
      case QEvent::MouseMove:
        HoverAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The move is only observed and still reaches the widget, as do the tooltip events that
        // fall through to the base filter.
        return false;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmExportXLSColorDialog::Paint() {
  QPainter painter(pbColors);
  painter.fillRect(pbColors->rect(), palette().button());
  for (int i = 0; i < XLSPaletteSize; ++i) {
    // The inverse of IndexAt: index 10 gives column 2, row 1, so the cell starts at (44, 22).
    const QRect cell((i % 8) * kCell, (i / 8) * kCell, kCell, kCell);
    if (i == FSelected) {
      // Sunken frame.
      painter.setPen(palette().dark().color());
      painter.drawLine(cell.topLeft(), cell.topRight());
      painter.drawLine(cell.topLeft(), cell.bottomLeft());
      painter.setPen(palette().light().color());
      painter.drawLine(cell.bottomLeft(), cell.bottomRight());
      painter.drawLine(cell.topRight(), cell.bottomRight());
    }
    // A 16 pixel swatch with a margin of 3 on each side fills the 22 pixel cell and leaves its
    // outermost pixels free for the selection frame.
    const QRect swatch(cell.left() + 3, cell.top() + 3, 16, 16);
    painter.fillRect(swatch, XLSPaletteQColor(i));
    painter.setPen(Qt::black);
    // drawRect with a one pixel pen covers one pixel more than the rectangle's width and height,
    // so it is reduced by one to keep the outline on the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  }
}

// Runs the palette dialog modally. The index is both the initial selection and the result, and it
// is written only when the dialog is accepted, so callers may pass a live field directly.
bool ChooseXLSColor(int& index) {
  TfmExportXLSColorDialog dialog(QApplication::activeWindow());
  dialog.SetSelected(index);
  if (dialog.exec() != QDialog::Accepted) return false;
  index = dialog.GetSelected();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Item painters

void DrawBorderStyleItem(int paletteColor, QPainter& painter, int borderStyle, bool selected,
                         const QRect& rect) {
  // The background is filled first, since the item may be drawn over an earlier state. Selected
  // rows use white for line and text in place of the palette colour.
  painter.fillRect(rect, selected ? QApplication::palette().highlight() : QApplication::palette().base());
  QPen pen(selected ? QColor(Qt::white) : XLSPaletteQColor(paletteColor));
  const int y = rect.center().y();
  const int left = rect.left() + 4, right = rect.right() - 4;
  switch (borderStyle) {
    // None has no line to show, so the word is drawn in black or white and the palette colour is
    // not used.
    case 0:
      painter.setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
      painter.drawText(rect, Qt::AlignCenter, QStringLiteral("None"));
      return;
    case 1:
      pen.setWidth(1);
      break;
    case 2:
      pen.setWidth(2);
      break;
    case 3:
      pen.setStyle(Qt::DashLine);
      break;
    case 4:
      pen.setStyle(Qt::DotLine);
      break;
    case 5:
      pen.setWidth(3);
      break;
    // A double line is two strokes one pixel above and below the centre. It cannot be made with a
    // pen style, so this case draws and returns itself.
    case 6:
      painter.setPen(pen);
      painter.drawLine(left, y - 1, right, y - 1);
      painter.drawLine(left, y + 1, right, y + 1);
      return;
    case 7:
      // Hair shares the dotted style with case 4 and is told apart by a lighter colour.
      pen.setStyle(Qt::DotLine);
      pen.setColor(pen.color().lighter(150));
      break;
    case 8:
      pen.setWidth(2);
      pen.setStyle(Qt::DashLine);
      break;
    case 9:
      pen.setStyle(Qt::DashDotLine);
      break;
    case 10:
      pen.setWidth(2);
      pen.setStyle(Qt::DashDotLine);
      break;
    case 11:
      pen.setStyle(Qt::DashDotDotLine);
      break;
    case 12:
      pen.setWidth(2);
      pen.setStyle(Qt::DashDotDotLine);
      break;
    case 13:
      pen.setWidth(2);
      // Dash lengths count in pen widths: at width 2 this is an 8 pixel dash, a 2 pixel gap, a 2
      // pixel dot and another 2 pixel gap. The call also switches the pen to a custom dash style.
      pen.setDashPattern({4, 1, 1, 1});
      break;
    // Unknown codes are drawn as a plain solid line.
    default:
      break;
  }
  painter.setPen(pen);
  painter.drawLine(left, y, right, y);
}

// Fills the rectangle by repeating a 4 by 4 cell from kPatterns. Set bits take the foreground
// colour and clear bits leave the background showing.
void DrawPatternItem(int foreground, int background, QPainter& painter, const QRect& rect, int pattern) {
  // Pattern 0 and anything past the table, 19 or more, is shown as the word None on white, and
  // both colours are ignored.
  if (pattern <= 0 || pattern >= int(kPatterns.size())) {
    painter.fillRect(rect, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignCenter, QStringLiteral("None"));
    return;
  }
  painter.fillRect(rect, XLSPaletteQColor(background));
  const QColor fore = XLSPaletteQColor(foreground);
  const auto& cell = kPatterns[size_t(pattern)];
  // Tiles start at the rectangle's top left corner, and pixels of the last tiles beyond its right
  // or bottom edge are skipped. Column 0 tests bit 3, so a row of 0xE (binary 1110) paints the
  // first three pixels and leaves the fourth as background.
  for (int y = rect.top(); y <= rect.bottom(); y += 4)
    for (int x = rect.left(); x <= rect.right(); x += 4)
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
          if ((cell[size_t(row)] >> (3 - col)) & 1 && x + col <= rect.right() && y + row <= rect.bottom())
            painter.fillRect(x + col, y + row, 1, 1, fore);
}

// ---------------------------------------------------------------------------------------------------
// XLS font editor

TfrmXLSFontProperties::TfrmXLSFontProperties(QWidget* owner) : TfrmFontProperties(owner) {
  setObjectName(QStringLiteral("frmXLSFontProperties"));
  QWidget* panel = GetExtraPanel();
  auto* layout = new QGridLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(2);
  // Adds one captioned line of toggle buttons and appends them to the given list in order. The
  // getters and setters turn list positions into stored codes, so this order must not change.
  auto row = [&](int r, const QString& caption, const QList<std::pair<QString, QString>>& buttons,
                 QList<QToolButton*>& list) {
    auto* label = new QLabel(caption, panel);
    layout->addWidget(label, r, 0);
    auto* box = new QHBoxLayout();
    box->setSpacing(2);
    for (const auto& [text, hint] : buttons) {
      QToolButton* b = NewToggle(text, hint, "");
      // The caption is part of the name because hints repeat: the two Center buttons become
      // buHorizontalCenter and buVerticalCenter.
      b->setObjectName(QStringLiteral("bu") + caption + hint.simplified().remove(u' '));
      b->setParent(panel);
      b->setFixedSize(QSize(28, 24));
      list << b;
      box->addWidget(b);
    }
    box->addStretch(1);
    layout->addLayout(box, r, 1);
  };
  QToolButton* single = GetUnderlineButton();
  // The single underline button comes from the base editor and has to go in first, so that the
  // four positions stand for single, double, single accounting and double accounting, codes 1 to
  // 4.
  FUnderline << single;
  row(0, QStringLiteral("Horizontal"),
      {{QStringLiteral("L"), QStringLiteral("Left")},
       {QStringLiteral("C"), QStringLiteral("Center")},
       {QStringLiteral("R"), QStringLiteral("Right")},
       {QStringLiteral("F"), QStringLiteral("Fill")}},
      FHorizontal);
  row(1, QStringLiteral("Underline"),
      {{QStringLiteral("UU"), QStringLiteral("Double")},
       {QStringLiteral("A"), QStringLiteral("Single Accounting")},
       {QStringLiteral("AA"), QStringLiteral("Double Accounting")}},
      FUnderline);
  row(2, QStringLiteral("Vertical"),
      {{QStringLiteral("T"), QStringLiteral("Top")},
       {QStringLiteral("C"), QStringLiteral("Center")},
       {QStringLiteral("B"), QStringLiteral("Bottom")}},
      FVertical);
  // Called after the rows are filled, because MakeOptionalGroup captures a copy of the list and
  // would miss buttons added later.
  MakeOptionalGroup(FHorizontal);
  MakeOptionalGroup(FUnderline);
  // One of the vertical buttons is always down.
  auto* vertical = new QButtonGroup(this);
  for (QToolButton* b : FVertical) vertical->addButton(b);
  vertical->setExclusive(true);
  // Bottom is the starting choice, so the exclusive group has a pressed button from the outset.
  FVertical.last()->setChecked(true);
  ShowFontColor();
}

TfrmXLSFontProperties::~TfrmXLSFontProperties() = default;

// Makes the buttons exclude each other but lets the pressed one be released again, leaving none
// down. An exclusive QButtonGroup would not allow that.
void TfrmXLSFontProperties::MakeOptionalGroup(const QList<QToolButton*>& buttons) {
  for (QToolButton* b : buttons)
    connect(b, &QToolButton::toggled, this, [this, b, buttons](bool down) {
      // Releasing the other buttons fires this handler again for each of them; the early return
      // ends those calls and leaves only the pressed button to do the work.
      if (!down) return;
      BeginUpdate();
      for (QToolButton* other : buttons)
        if (other != b) other->setChecked(false);
      EndUpdate();
    });
}

// Packs the styles into bits: 1 bold, 2 italic, 4 strikeout, so bold with strikeout gives 5.
// Underline has its own code and is not part of this value.
int TfrmXLSFontProperties::GetFontStyle() const {
  return (GetStyleButton(fsBold)->isChecked() ? 1 : 0) | (GetStyleButton(fsItalic)->isChecked() ? 2 : 0) |
         (GetStyleButton(fsStrikeOut)->isChecked() ? 4 : 0);
}

void TfrmXLSFontProperties::SetFontStyle(int style) {
  GetStyleButton(fsBold)->setChecked(style & 1);
  GetStyleButton(fsItalic)->setChecked(style & 2);
  GetStyleButton(fsStrikeOut)->setChecked(style & 4);
}

QColor TfrmXLSFontProperties::FontSwatchColor() const {
  // In this editor the base class's font colour holds a palette index, so it must be converted
  // before it can be shown.
  return XLSPaletteQColor(GetFontColor());
}

void TfrmXLSFontProperties::ChooseFontColor() {
  int index = GetFontColor();
  if (!ChooseXLSColor(index)) return;
  // The new index is stored before listeners are told, as they read it back through GetFontColor.
  SetFontColor(index);
  DoChange();
}

// Returns 0 when no button is down, otherwise the button's position plus one: left 1, center 2,
// right 3, fill 4.
int TfrmXLSFontProperties::GetHorAlignment() const {
  if (FHorizontal[1]->isChecked()) return 2;
  if (FHorizontal[2]->isChecked()) return 3;
  if (FHorizontal[3]->isChecked()) return 4;
  if (FHorizontal[0]->isChecked()) return 1;
  return 0;
}

void TfrmXLSFontProperties::SetHorAlignment(int alignment) {
  // Position i stands for code i + 1, so 0 or an unknown code releases all four buttons.
  for (int i = 0; i < 4; ++i) FHorizontal[i]->setChecked(alignment == i + 1);
}

// Returns the position of the pressed button plus one, or 0 for no underline. Double accounting,
// the fourth button, gives 4.
int TfrmXLSFontProperties::GetUnderline() const {
  for (int i = 0; i < 4; ++i)
    if (FUnderline[i]->isChecked()) return i + 1;
  return 0;
}

void TfrmXLSFontProperties::SetUnderline(int underline) {
  for (int i = 0; i < 4; ++i) FUnderline[i]->setChecked(underline == i + 1);
}

// The codes are 0 top, 1 center and 2 bottom. They start at zero, unlike the horizontal ones,
// because there is no unset state.
int TfrmXLSFontProperties::GetVertAlignment() const {
  if (FVertical[0]->isChecked()) return 0;
  if (FVertical[1]->isChecked()) return 1;
  return 2;
}

void TfrmXLSFontProperties::SetVertAlignment(int alignment) {
  // Only the wanted button needs setting, as the exclusive group releases the others. The clamp
  // keeps a bad code from indexing past the list.
  FVertical[qBound(0, alignment, 2)]->setChecked(true);
}

// ---------------------------------------------------------------------------------------------------
// Border editor

TfrmXLSExportBorderStyle::TfrmXLSExportBorderStyle(QWidget* owner, const QString& borderHint,
                                                   const QString& colorHint)
    : TfrmBase(owner) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The first word of the hint becomes the caption: "Top border" gives "Top".
  buBorder = new QPushButton(borderHint.section(u' ', 0, 0), this);
  buBorder->setObjectName(QStringLiteral("buBorder"));
  buBorder->setCheckable(true);
  buBorder->setToolTip(borderHint);
  buBorder->setMinimumWidth(64);
  buBorderColor = new QPushButton(this);
  buBorderColor->setObjectName(QStringLiteral("buBorderColor"));
  buBorderColor->setToolTip(colorHint);
  cbBorderStyle =
      new TPaintedCombo(this, [this](QPainter& painter, const QRect& rect, int row, bool selected) {
        DrawBorderStyleItem(FColor, painter, row, selected, rect);
      });
  cbBorderStyle->setObjectName(QStringLiteral("cbBorderStyle"));
  for (int i = 0; i < 14; ++i) cbBorderStyle->addItem(QString());
  for (int i = 0; i < 14; ++i)
    cbBorderStyle->setItemData(i, QString::fromLatin1(kBorderStyleNames[i]), Qt::ToolTipRole);
  cbBorderStyle->setMinimumWidth(110);
  layout->addWidget(buBorder);
  layout->addWidget(buBorderColor);
  layout->addWidget(cbBorderStyle, 1);
  ShowColorSwatch(buBorderColor, XLSPaletteQColor(FColor));
  // Connected after the items are added, because adding the first one makes it current and would
  // emit this signal during construction.
  connect(cbBorderStyle, &QComboBox::currentIndexChanged, this, [this](int style) {
    if (FUpdating) return;
    // The button follows the list: down for any style but None. FUpdating stops the button's own
    // handler from answering, so one user action gives one DoChange.
    FUpdating = true;
    buBorder->setChecked(style != 0);
    FUpdating = false;
    cbBorderStyle->update();
    DoChange();
  });
  connect(buBorder, &QPushButton::toggled, this, [this](bool down) {
    if (FUpdating) return;
    FUpdating = true;
    // Releasing the button selects None. Pressing it while None is selected picks style 1, Thin,
    // and a style already chosen is kept.
    if (!down)
      cbBorderStyle->setCurrentIndex(0);
    else if (cbBorderStyle->currentIndex() == 0)
      cbBorderStyle->setCurrentIndex(1);
    FUpdating = false;
    DoChange();
  });
  connect(buBorderColor, &QPushButton::clicked, this, [this] { ChooseColor(); });
}

int TfrmXLSExportBorderStyle::GetBorderStyle() const {
  // A combo box with no current item reports -1, which is returned as style 0, None.
  return qMax(0, cbBorderStyle->currentIndex());
}

// Loads a style without calling the change callback: FUpdating silences both controls while they
// are set.
void TfrmXLSExportBorderStyle::SetBorderStyle(int style) {
  FUpdating = true;
  cbBorderStyle->setCurrentIndex(qBound(0, style, 13));
  buBorder->setChecked(style != 0);
  FUpdating = false;
}

// Stores and shows a palette index without notifying anyone, so it can be used for loading;
// ChooseColor reports user changes itself.
void TfrmXLSExportBorderStyle::SetBorderColor(int index) {
  FColor = index;
  ShowColorSwatch(buBorderColor, XLSPaletteQColor(index));
  cbBorderStyle->update();
}

void TfrmXLSExportBorderStyle::ChooseColor() {
  int index = FColor;
  if (!ChooseXLSColor(index)) return;
  SetBorderColor(index);
  DoChange();
}

void TfrmXLSExportBorderStyle::DoChange() {
  if (FOnChange) FOnChange();
}

// ---------------------------------------------------------------------------------------------------
// Format editor

namespace {

// Draws a sample cell in layers: fill, then text, then borders, so that the border lines stay on
// top of both.
void DrawXLSFormatSample(QPainter& painter, const QRect& area, const TXLSFormat& f) {
  const QRect cell = area.adjusted(12, 12, -12, -12);
  if (f.Pattern > 0)
    DrawPatternItem(f.Foreground, f.Background, painter, cell, f.Pattern);
  else
    painter.fillRect(cell, Qt::white);
  QFont font(f.FontName);
  // Qt requires a point size above zero, and the upper limit of 72 bounds the size of the sample
  // text.
  font.setPointSize(qBound(1, f.FontSize, 72));
  font.setBold(f.FontStyle & 1);
  font.setItalic(f.FontStyle & 2);
  font.setStrikeOut(f.FontStyle & 4);
  // Qt fonts have a single kind of underline, so codes 1 to 4 look the same in the sample.
  font.setUnderline(f.Underline != 0);
  painter.setFont(font);
  painter.setPen(XLSPaletteQColor(f.FontColor));
  // Left also stands in for the unset alignment 0 and for fill, 4, which have no separate drawing
  // here.
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (f.HorAlignment == 2) horizontal = Qt::AlignHCenter;
  if (f.HorAlignment == 3) horizontal = Qt::AlignRight;
  const Qt::Alignment vertical = f.VertAlignment == 0   ? Qt::AlignTop
                                 : f.VertAlignment == 1 ? Qt::AlignVCenter
                                                        : Qt::AlignBottom;
  painter.drawText(cell.adjusted(3, 2, -3, -2), int(horizontal | vertical), QStringLiteral("Sample"));
  const std::pair<const TXLSFormat::TSide*, QLine> sides[] = {
      {&f.Top, QLine(cell.topLeft(), cell.topRight())},
      {&f.Bottom, QLine(cell.bottomLeft(), cell.bottomRight())},
      {&f.Left, QLine(cell.topLeft(), cell.bottomLeft())},
      {&f.Right, QLine(cell.topRight(), cell.bottomRight())}};
  for (const auto& [side, line] : sides) {
    if (side->Style == 0) continue;
    QPen pen(XLSPaletteQColor(side->Color));
    // Border lines are simplified to solid strokes one or two pixels wide, without dashes: style 1
    // gives one pixel, style 5 gives two.
    pen.setWidth(side->Style == 2 || side->Style == 5 || side->Style >= 8 ? 2 : 1);
    painter.setPen(pen);
    painter.drawLine(line);
  }
}

class TFormatSample : public QWidget {
 public:
  // Takes a function rather than a pointer, so each repaint asks for the format being edited at
  // that moment and needs no call when it changes.
  TFormatSample(QWidget* parent, std::function<const TXLSFormat*()> format)
      : QWidget(parent), FFormat(std::move(format)) {
    setObjectName(QStringLiteral("pbSample"));
    setMinimumHeight(70);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // With no format selected only the window background is drawn.
    if (const TXLSFormat* f = FFormat()) DrawXLSFormatSample(painter, rect(), *f);
  }

 private:
  std::function<const TXLSFormat*()> FFormat;
};

}  // namespace

TfrmXLSExportStyle::TfrmXLSExportStyle(QWidget* owner, TXLSFormat* format) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmXLSExportStyle"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcStyle = new QTabWidget(this);
  pcStyle->setObjectName(QStringLiteral("pcStyle"));
  FFont = new TfrmXLSFontProperties(pcStyle);
  pcStyle->addTab(FFont, QStringLiteral("Font"));
  auto* borders = new QWidget(pcStyle);
  auto* bordersLayout = new QVBoxLayout(borders);
  // The order top, bottom, left, right is repeated by the arrays in SetStyle and WriteBack. All
  // three must agree, or a side's settings would land on another side.
  const char* const sides[] = {"Top", "Bottom", "Left", "Right"};
  for (int i = 0; i < 4; ++i) {
    const QString side = QString::fromLatin1(sides[i]);
    FBorders[i] = new TfrmXLSExportBorderStyle(borders, side + QStringLiteral(" border"),
                                               side + QStringLiteral(" border color"));
    FBorders[i]->setObjectName(QStringLiteral("frm%1Border").arg(side));
    bordersLayout->addWidget(FBorders[i]);
    FBorders[i]->SetOnChange([this] { WriteBack(); });
  }
  bordersLayout->addStretch(1);
  pcStyle->addTab(borders, QStringLiteral("Borders"));
  auto* fill = new QWidget(pcStyle);
  auto* fillLayout = new QGridLayout(fill);
  auto* buBackground = new QPushButton(QStringLiteral("Background Color"), fill);
  buBackground->setObjectName(QStringLiteral("buBackgroundColor"));
  auto* buForeground = new QPushButton(QStringLiteral("Foreground Color"), fill);
  buForeground->setObjectName(QStringLiteral("buForegroundColor"));
  cbPattern = new TPaintedCombo(fill, [this](QPainter& painter, const QRect& rect, int row, bool) {
    // Without a format the patterns are shown in black, index 0, on white, index 39.
    DrawPatternItem(FFormat ? FFormat->Foreground : 0, FFormat ? FFormat->Background : 39, painter, rect,
                    row);
  });
  cbPattern->setObjectName(QStringLiteral("cbPattern"));
  // One item for each entry of kPatterns, so the row number is the pattern code itself.
  for (int i = 0; i < 19; ++i) cbPattern->addItem(QString());
  fillLayout->addWidget(buBackground, 0, 0);
  fillLayout->addWidget(buForeground, 0, 1);
  fillLayout->addWidget(cbPattern, 1, 0, 1, 2);
  fillLayout->setRowStretch(2, 1);
  pcStyle->addTab(fill, QStringLiteral("Fill"));
  layout->addWidget(pcStyle);
  pbSample = new TFormatSample(this, [this] { return FFormat; });
  layout->addWidget(pbSample, 1);

  FFont->SetOnChange([this] { WriteBack(); });
  connect(cbPattern, &QComboBox::currentIndexChanged, this, [this] { WriteBack(); });
  connect(buBackground, &QPushButton::clicked, this, [this] { ChooseBackground(); });
  connect(buForeground, &QPushButton::clicked, this, [this] { ChooseForeground(); });
  // Comes last because it fills controls that all have to exist by then.
  SetStyle(format);
}

// Points the editor at a format and loads the controls from it. The format is not copied or owned:
// it must stay valid until another SetStyle call replaces it. Null disables the tabs, leaves the
// old values in the controls, and turns WriteBack into a no-op.
void TfrmXLSExportStyle::SetStyle(TXLSFormat* format) {
  FFormat = format;
  pcStyle->setEnabled(format != nullptr);
  if (format) {
    // Without this flag, a control that signals a change while loading would run WriteBack and
    // overwrite the format with values still belonging to the previous one. It is cleared after
    // EndUpdate, so a notification from there is ignored too.
    FUpdating = true;
    FFont->BeginUpdate();
    FFont->SetFontName(format->FontName);
    FFont->SetFontSize(format->FontSize);
    FFont->SetFontStyle(format->FontStyle);
    FFont->SetFontColor(format->FontColor);
    FFont->SetUnderline(format->Underline);
    FFont->SetHorAlignment(format->HorAlignment);
    FFont->SetVertAlignment(format->VertAlignment);
    FFont->EndUpdate();
    // The clamp also affects storage: a pattern of 25 is shown as 18, and the next edit writes 18
    // back.
    cbPattern->setCurrentIndex(qBound(0, format->Pattern, 18));
    const TXLSFormat::TSide* sides[] = {&format->Top, &format->Bottom, &format->Left, &format->Right};
    for (int i = 0; i < 4; ++i) {
      FBorders[i]->SetBorderColor(sides[i]->Color);
      FBorders[i]->SetBorderStyle(sides[i]->Style);
    }
    FUpdating = false;
  }
  // The pattern list is painted in the format's colours, which can change while the selected row
  // stays the same, so a repaint is requested explicitly.
  cbPattern->update();
  pbSample->update();
}

// Copies the controls into the current format after any change, whichever control it came from.
// Foreground and Background are absent because the fill colour buttons write them directly.
void TfrmXLSExportStyle::WriteBack() {
  if (FUpdating || !FFormat) return;
  TXLSFormat& f = *FFormat;
  f.FontName = FFont->GetFontName();
  f.FontSize = FFont->GetFontSize();
  f.FontStyle = quint8(FFont->GetFontStyle());
  f.FontColor = FFont->GetFontColor();
  f.Underline = FFont->GetUnderline();
  f.HorAlignment = FFont->GetHorAlignment();
  f.VertAlignment = FFont->GetVertAlignment();
  f.Pattern = qMax(0, cbPattern->currentIndex());
  TXLSFormat::TSide* sides[] = {&f.Top, &f.Bottom, &f.Left, &f.Right};
  for (int i = 0; i < 4; ++i) {
    sides[i]->Color = FBorders[i]->GetBorderColor();
    sides[i]->Style = FBorders[i]->GetBorderStyle();
  }
  pbSample->update();
}

void TfrmXLSExportStyle::ChooseBackground() {
  // The dialog works on the format's own field, which keeps its value on Cancel. Reloading the
  // format afterwards repaints the pattern list and the sample.
  if (!FFormat || !ChooseXLSColor(FFormat->Background)) return;
  SetStyle(FFormat);
}

void TfrmXLSExportStyle::ChooseForeground() {
  if (!FFormat || !ChooseXLSColor(FFormat->Foreground)) return;
  SetStyle(FFormat);
}

// ---------------------------------------------------------------------------------------------------
// Options frame

namespace {
const QString kStyleFilter = QStringLiteral("Excel style file (*.xst)|*.xst|All files (*.*)|*.*");
}  // namespace

TfrmXLSExportOptions::TfrmXLSExportOptions(QWidget* owner, int itemImageIndex, int secondImageIndex,
                                           const TImageList* images)
    : TfrmBase(owner), FAvailable(ExportTypeHasWriter(int(TDataExportType::Excel))) {
  setObjectName(QStringLiteral("frmXLSExportOptions"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // GetNotice reads FAvailable, which is set in the initialiser list. The label is shown only when
  // there is no Excel writer, in place of the tabs.
  laNotice = new QLabel(GetNotice(), this);
  laNotice->setObjectName(QStringLiteral("laNotice"));
  laNotice->setWordWrap(true);
  laNotice->setAlignment(Qt::AlignCenter);
  laNotice->setMargin(12);
  laNotice->setVisible(!FAvailable);
  layout->addWidget(laNotice);
  pcOptions = new QTabWidget(this);
  pcOptions->setObjectName(QStringLiteral("pcOptions"));
  layout->addWidget(pcOptions, 1);

  auto* stylesPage = new QWidget(pcOptions);
  auto* stylesLayout = new QHBoxLayout(stylesPage);
  pcStyles = new QTabWidget(stylesPage);
  pcStyles->setObjectName(QStringLiteral("pcStyles"));
  FBaseList = new TfrmTreeListObject(pcStyles, images);
  // The list receives the addresses of formats inside FOptions, so FOptions may be assigned to but
  // has to stay in place while the list exists.
  const std::pair<const char*, TXLSFormat*> base[] = {{"HEADER", &FOptions.Header},
                                                      {"CAPTION", &FOptions.Caption},
                                                      {"AGGREGATE", &FOptions.Aggregate},
                                                      {"FOOTER", &FOptions.Footer},
                                                      {"HYPERLINK", &FOptions.Hyperlink}};
  for (const auto& [name, format] : base)
    FBaseList->AddItem(QString::fromLatin1(name), format, itemImageIndex);
  FBaseList->SelectFirst();
  pcStyles->addTab(FBaseList, QStringLiteral("Base"));
  FStrips =
      new TfrmExportStripStyles(pcStyles, secondImageIndex, images,
                                std::make_unique<TVectorStripStyleList<TXLSFormat>>(&FOptions.StripStyles));
  pcStyles->addTab(FStrips, QStringLiteral("Strip"));
  stylesLayout->addWidget(pcStyles, 2);
  auto* right = new QVBoxLayout();
  FEditor = new TfrmXLSExportStyle(stylesPage, &FOptions.Header);
  right->addWidget(FEditor, 1);
  AddResetButtons(
      stylesPage, right, [this] { ResetItem(); }, [this] { ResetAll(); });
  stylesLayout->addLayout(right, 3);
  pcOptions->addTab(stylesPage, QStringLiteral("Styles"));

  auto* advanced = new QWidget(pcOptions);
  auto* advancedLayout = new QVBoxLayout(advanced);
  auto* page = new QGroupBox(QStringLiteral("Page"), advanced);
  auto* pageForm = new QFormLayout(page);
  edHeader = new QLineEdit(page);
  edHeader->setObjectName(QStringLiteral("edHeader"));
  edFooter = new QLineEdit(page);
  edFooter->setObjectName(QStringLiteral("edFooter"));
  pageForm->addRow(QStringLiteral("Header"), edHeader);
  pageForm->addRow(QStringLiteral("Footer"), edFooter);
  auto* sheet = new QGroupBox(QStringLiteral("Sheet"), advanced);
  auto* sheetForm = new QFormLayout(sheet);
  edTitle = new QLineEdit(sheet);
  edTitle->setObjectName(QStringLiteral("edTitle"));
  sheetForm->addRow(QStringLiteral("Title"), edTitle);
  advancedLayout->addWidget(page);
  advancedLayout->addWidget(sheet);
  advancedLayout->addStretch(1);
  pcOptions->addTab(advanced, QStringLiteral("Advanced"));
  // When unavailable the tabs are hidden but still exist, so LoadFrom and SaveTo keep working and
  // carry the options through.
  pcOptions->setEnabled(FAvailable);
  pcOptions->setVisible(FAvailable);

  // These hooks are set once both lists and FEditor exist, because ShowCurrentFormat uses all
  // three; adding the tabs and selecting the first item above would otherwise trigger it too
  // early.
  FBaseList->SetOnFocusChange([this] { ShowCurrentFormat(); });
  FStrips->SetOnSelectionChange([this] { ShowCurrentFormat(); });
  FStrips->SetOnLoad([this] { LoadStyleClick(); });
  FStrips->SetOnSave([this] { SaveStyleClick(); });
  connect(pcStyles, &QTabWidget::currentChanged, this, [this] { ShowCurrentFormat(); });
  // Starts from default options with strip type 0, which also brings the lists and the editor into
  // step.
  LoadFrom(TXLSWriterOptions(), 0);
}

TfrmXLSExportOptions::~TfrmXLSExportOptions() = default;

QString TfrmXLSExportOptions::GetNotice() const {
  return FAvailable ? QString()
                    : QStringLiteral(
                          "%1 export is not supported on this platform, so its styles cannot be set here.")
                          .arg(GetExportTypeName(TDataExportType::Excel));
}

// Returns the format selected on the visible tab, or null if there is none. The casts are
// unchecked and depend on the lists handing out TXLSFormat pointers, which is what the constructor
// puts in them.
TXLSFormat* TfrmXLSExportOptions::CurrentFormat() const {
  if (pcStyles->currentIndex() == 0) return static_cast<TXLSFormat*>(FBaseList->SelectedObject());
  return static_cast<TXLSFormat*>(FStrips->SelectedStyle());
}

void TfrmXLSExportOptions::ShowCurrentFormat() {
  FEditor->SetStyle(CurrentFormat());
}

void TfrmXLSExportOptions::LoadFrom(const TXLSWriterOptions& options, int stripType) {
  // Assigning in place keeps the addresses of the five base formats valid. The strip styles are
  // replaced as a whole, so the strip list is refreshed before the editor is pointed at the
  // current format again.
  FOptions = options;
  edHeader->setText(options.PageHeader);
  edFooter->setText(options.PageFooter);
  edTitle->setText(options.SheetTitle);
  FStrips->SetStripType(stripType);
  FStrips->RefreshList();
  ShowCurrentFormat();
}

// Formats are already up to date in FOptions, since the editor writes into it on each change. The
// three texts are not, so they are taken from the edit fields after the copy. Both pointers must
// be non-null.
void TfrmXLSExportOptions::SaveTo(TXLSWriterOptions* options, int* stripType) const {
  *options = FOptions;
  options->PageHeader = edHeader->text();
  options->PageFooter = edFooter->text();
  options->SheetTitle = edTitle->text();
  *stripType = FStrips->GetStripType();
}

void TfrmXLSExportOptions::LoadFrom(TExportEngine* engine) {
  // The engine keeps the strip type in a separate options object from the formats, which is why it
  // travels as its own argument.
  LoadFrom(*engine->XLSWriterOptions(), int(engine->XLSOptions()->StripType));
}

void TfrmXLSExportOptions::SaveTo(TExportEngine* engine) const {
  int stripType = 0;
  SaveTo(engine->XLSWriterOptions(), &stripType);
  engine->XLSOptions()->StripType = TStripType(stripType);
}

// Puts the selected format back to its defaults. It is overwritten in place, so the list's pointer
// remains valid, and the editor is reloaded to show the new values. Nothing happens without a
// selection.
void TfrmXLSExportOptions::ResetItem() {
  if (TXLSFormat* format = CurrentFormat()) {
    *format = TXLSFormat();
    ShowCurrentFormat();
  }
}

void TfrmXLSExportOptions::ResetAll() {
  // Any answer other than Yes, including closing the box, leaves the formats alone.
  if (ShowMessageDlg(QStringLiteral("This will reset all formats in the selected list. Continue?"),
                     mtConfirmation, {mbYes, mbNo}) != mrYes)
    return;
  // Only the list on the visible tab is reset. The page header, footer and sheet title are not
  // touched.
  if (pcStyles->currentIndex() == 0) {
    for (TXLSFormat* f :
         {&FOptions.Header, &FOptions.Caption, &FOptions.Aggregate, &FOptions.Footer, &FOptions.Hyperlink})
      *f = TXLSFormat();
  } else {
    // Each strip style goes back to its defaults but stays in the list, so three styles remain
    // three.
    for (TXLSFormat& f : FOptions.StripStyles) f = TXLSFormat();
  }
  FStrips->RefreshList();
  ShowCurrentFormat();
}

// Reads a file into the strip styles only; the base formats are not passed to the loader. The list
// is refreshed to match, and the loader's result is handed on to the caller.
QStringList TfrmXLSExportOptions::LoadStyleFile(const QString& fileName) {
  const QStringList defaulted = LoadXLSStyleFile(fileName, &FOptions.StripStyles);
  FStrips->RefreshList();
  return defaulted;
}

// Writes the strip styles alone, so the base formats, page texts and strip type are not part of
// the file.
void TfrmXLSExportOptions::SaveStyleFile(const QString& fileName) const {
  SaveXLSStyleFile(fileName, FOptions.StripStyles);
}

// Leaves the file question to the shared helper and passes LoadStyleFile as the action for the
// chosen name, which keeps that method usable without a dialog.
void TfrmXLSExportOptions::LoadStyleClick() {
  LoadStyleFileAsked(this, kStyleFilter, QStringLiteral("xst"),
                     [this](const QString& fileName) { return LoadStyleFile(fileName); });
}

// The saving counterpart, with the same filter and default extension, so saved files show up under
// the load filter.
void TfrmXLSExportOptions::SaveStyleClick() {
  SaveStyleFileAsked(this, kStyleFilter, QStringLiteral("xst"),
                     [this](const QString& fileName) { SaveStyleFile(fileName); });
}
