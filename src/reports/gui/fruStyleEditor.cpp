/*
 * Edits the fonts, colours and borders of a list of named report styles beside a painted sample
 * page. Selecting a list row, or clicking a part of the sample, leads to ShowStyle, which loads
 * the style into the controls. A change in a control goes through Edit into the selected style and
 * then repaints the sample. Loading must not count as editing, so ShowStyle disconnects the
 * controls and sets FShowing while it fills them. List rows, style indexes and the indexes kept in
 * the preview's parts are the same numbers.
 */
#include "fruStyleEditor.h"

#include "ColorComboBox.h"
#include "GUIStandards.h"
#include "ReportElements.h"
#include "uLocalizer.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* text) {
  return LocalizeText(QString::fromLatin1(key), QString::fromLatin1(text));
}

// "clPageTitle" -> "Page Title".
QString ColorCaption(const QString& name) {
  QString plain = name.startsWith(QLatin1String("cl")) ? name.mid(2) : name;
  QString caption;
  // A space goes before each capital but the first letter, so a run of capitals would be split
  // letter by letter.
  for (int i = 0; i < plain.size(); ++i) {
    if (i > 0 && plain[i].isUpper()) caption += u' ';
    caption += plain[i];
  }
  return caption;
}

// The font for the sample. A size in another unit than points, or one of zero or less, is drawn at
// 9 points; with decorations off, underline and strike-out are left out while bold and italic
// stay.
QFont StyleFont(const TElementStyle* style, bool decorations) {
  QFont font(style->Font.Name);
  font.setPointSize(style->FontSizeUnit == euPoints && style->Font.Size > 0 ? style->Font.Size : 9);
  font.setBold(style->Font.Style.testFlag(fsBold));
  font.setItalic(style->Font.Style.testFlag(fsItalic));
  // Underline together with strike-out is the model's code for text without decoration.
  const bool plain = style->Font.Style.testFlag(fsUnderline) && style->Font.Style.testFlag(fsStrikeOut);
  font.setUnderline(decorations && !plain && style->Font.Style.testFlag(fsUnderline));
  font.setStrikeOut(decorations && !plain && style->Font.Style.testFlag(fsStrikeOut));
  return font;
}

// NotSet and negative widths both count as no border, so callers have one value, 0, to test.
int Width(qint32 width) {
  return width == NotSet ? 0 : std::max(0, int(width));
}

// The border's sides that have a width, in its colour and line style.
void DrawBorder(QPainter& painter, const QRect& rect, const TElementStyle* style) {
  const TElementBorder& border = style->Border;
  if (border.LineStyle == blsNone) return;
  auto side = [&](qint32 width, QPoint from, QPoint to) {
    // Needed because a QPen of width 0 is not invisible: Qt draws it as a line one pixel wide.
    if (Width(width) == 0) return;
    QPen pen(ToQColor(border.Color), Width(width), border.LineStyle == blsDotted ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.drawLine(from, to);
  };
  side(border.TopWidth, rect.topLeft(), rect.topRight());
  side(border.BottomWidth, rect.bottomLeft(), rect.bottomRight());
  side(border.LeftWidth, rect.topLeft(), rect.bottomLeft());
  side(border.RightWidth, rect.topRight(), rect.bottomRight());
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Preview

TStylePreview::TStylePreview(TfrmStyleEditor* editor) : QWidget(editor), FEditor(editor) {
  setObjectName(QStringLiteral("pnlPreview"));
  setMinimumSize(360, 320);
}

// Searches from the part painted last to the first, so the topmost one wins where parts overlap.
// The page is added first and covers everything, which makes it the answer where nothing else was
// hit. Returns -1 when no part is there.
int TStylePreview::StyleAt(const QPoint& point) const {
  for (auto it = FParts.rbegin(); it != FParts.rend(); ++it)
    if (it->Rect.contains(point)) return it->StyleIndex;
  return -1;
}

void TStylePreview::mousePressEvent(QMouseEvent* event) {
  const int index = StyleAt(event->position().toPoint());
  if (index >= 0) FEditor->SelectStyle(index);
  QWidget::mousePressEvent(event);
}

void TStylePreview::paintEvent(QPaintEvent*) {
  // The parts are rebuilt with each paint, so hit testing matches what is on screen. Without
  // styles the list stays empty and clicks select nothing.
  FParts.clear();
  QPainter painter(this);
  TElementStyleList* styles = FEditor->GetStyles();
  if (!styles) return;
  auto style = [&](const char* name) { return FEditor->Style(name); };
  auto index = [&](const char* name) { return FEditor->StyleIndex(name); };
  auto background = [&](const TElementStyle* s, const QRect& rect) {
    if (s && s->BackgroundColor != clNone) painter.fillRect(rect, ToQColor(s->BackgroundColor));
  };
  // A text part: background, font and colour of the style; the part selects the style.
  auto text = [&](const char* name, const QRect& rect, const QString& caption, bool decorations, bool fill) {
    // A style missing from the list leaves its part out altogether, neither drawn nor clickable.
    const TElementStyle* s = style(name);
    if (!s) return;
    if (fill) background(s, rect);
    painter.setFont(StyleFont(s, decorations));
    painter.setPen(ToQColor(s->Font.Color));
    painter.drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
    FParts.push_back({rect, index(name)});
  };

  // The page: its colour, or the window colour when it has none.
  const TElementStyle* body = style("PageBody");
  const QRect page = rect();
  painter.fillRect(page, body && body->BackgroundColor != clNone ? ToQColor(body->BackgroundColor)
                                                                 : palette().color(QPalette::Base));
  // Added even when the list has no PageBody; the index is then -1, which mousePressEvent ignores.
  FParts.push_back({page, index("PageBody")});

  const int left = 10;
  const int w = page.width() - 20;
  // The last two arguments are decorations and fill.
  text("DatabaseName", QRect(left, 8, w, 18), QStringLiteral("SAMPLE"), false, true);
  auto headerLine = [&](int y) {
    const TElementStyle* s = style("HeaderLine");
    if (!s) return;
    const QRect line(left, y, w, 2);
    painter.fillRect(line, s->BackgroundColor != clNone ? ToQColor(s->BackgroundColor) : QColor(Qt::transparent));
    FParts.push_back({line.adjusted(0, -2, 0, 2), index("HeaderLine")});
  };
  headerLine(28);
  text("PageTitle", QRect(left, 32, w, 26), QStringLiteral("Table EMPLOYEE"), true, true);
  headerLine(60);

  text("Caption", QRect(left, 68, w, 18), QStringLiteral("Fields"), true, true);

  // The object table: header cells, then two rows of cells; a link in the second column.
  const int tableTop = 88;
  const int rowHeight = 18;
  // Three rows of 18 pixels make the table 54 high. At the minimum widget width of 360, w is 340,
  // the table 320 and each column 160.
  const QRect table(left + 10, tableTop, w - 20, rowHeight * 3);
  const int half = table.width() / 2;
  const TElementStyle* header = style("TableHeader");
  const TElementStyle* cell = style("TableCell");
  auto cellRect = [&](int row, int column) {
    return QRect(table.left() + column * half, table.top() + row * rowHeight, half, rowHeight);
  };
  const QStringList headers = {QStringLiteral("Name"), QStringLiteral("Type")};
  for (int c = 0; c < 2; ++c) {
    const QRect r = cellRect(0, c);
    text("TableHeader", r, headers[c], true, true);
    if (header) DrawBorder(painter, r, header);
  }
  // Two cells per row in reading order: row 2, column 1 gives (2 - 1) * 2 + 1 = 3, the empty
  // entry, whose place the link takes.
  const QStringList cells = {QStringLiteral("ID"), QStringLiteral("INTEGER"), QStringLiteral("DEPT_ID"), QString()};
  for (int row = 1; row <= 2; ++row)
    for (int c = 0; c < 2; ++c) {
      const QRect r = cellRect(row, c);
      text("TableCell", r, cells[(row - 1) * 2 + c], true, true);
      if (cell) DrawBorder(painter, r, cell);
    }
  // Drawn after the cells and without a fill, so the cell's background shows through. Being added
  // later, its part wins over the cell beneath; the 2 pixels left around it still select
  // TableCell.
  text("Link", cellRect(2, 1).adjusted(2, 2, -2, -2), QStringLiteral("DEPARTMENT"), true, false);
  if (const TElementStyle* s = style("Table")) {
    DrawBorder(painter, table, s);
    // The cells cover the table's inside and would take the clicks, so the table's own style is
    // selected by a strip 3 pixels high just above it.
    FParts.push_back({QRect(table.left() - 3, table.top() - 3, table.width() + 6, 3), index("Table")});
  }

  // The property table: caption cells, a value and a "(no value)" entry.
  const QRect params(left, tableTop + rowHeight * 3 + 14, w, rowHeight * 2);
  const int captionWidth = params.width() / 3;
  const TElementStyle* paramCaption = style("ParamTableCaption");
  const QStringList captions = {QStringLiteral("Owner"), QStringLiteral("Comment")};
  for (int row = 0; row < 2; ++row) {
    const QRect r(params.left(), params.top() + row * rowHeight, captionWidth, rowHeight);
    text("ParamTableCaption", r, captions[row], true, true);
    if (paramCaption) DrawBorder(painter, r, paramCaption);
  }
  const QRect value(params.left() + captionWidth, params.top(), params.width() - captionWidth, rowHeight);
  text("ParamTableText", value, QStringLiteral("DB2ADMIN"), true, true);
  if (const TElementStyle* s = style("ParamTableText")) DrawBorder(painter, value, s);
  // One row below the value, in the second row of the property table.
  text("ParamTableNoValue", value.translated(0, rowHeight), QStringLiteral("(no value)"), false, true);
  if (const TElementStyle* s = style("ParamTable")) {
    DrawBorder(painter, params, s);
    FParts.push_back({QRect(params.left() - 3, params.top() - 3, params.width() + 6, 3), index("ParamTable")});
  }

  // QRect::bottom is the last row inside the rectangle: the table starts at 88 + 54 + 14 = 156 and
  // is 36 high, so bottom is 191 and the text starts at 203.
  const int after = params.bottom() + 12;
  text("BaseText", QRect(left, after, w, 18), QStringLiteral("The list holds 2 objects."), false, true);
  text("Copyright", QRect(left, after + 24, w, 16), QStringLiteral("Generated by the program"), false, true);
}

// ---------------------------------------------------------------------------------------------------
// Frame

QList<std::pair<QString, TColor>> TfrmStyleEditor::ReportColors() {
  QList<std::pair<QString, TColor>> colors = TColorComboBox::StandardColors();
  const std::pair<const char*, TColor> named[] = {
      {"clPageTitle", TColor::FromRgb(0x33, 0x33, 0x99)}, {"clBorder", TColor::FromRgb(0x5E, 0x7D, 0xC2)},
      {"clHeader", TColor::FromRgb(0xC4, 0xD6, 0xF5)},    {"clHeaderLine", TColor::FromRgb(0xCC, 0xCC, 0xCC)},
      {"clLinkHover", TColor::FromRgb(0x33, 0x66, 0xFF)}, {"clWindow", clWindow},
      {"clNone", clNone}};
  // Compared by value, not by name: a colour that is already in the list keeps its existing
  // caption and is not offered twice.
  for (const auto& [name, color] : named) {
    bool present = false;
    for (const auto& entry : colors) present = present || entry.second == color;
    if (!present) colors.append({ColorCaption(QString::fromLatin1(name)), color});
  }
  return colors;
}

TfrmStyleEditor::TfrmStyleEditor(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmStyleEditor"));
  auto* layout = new QHBoxLayout(this);
  lbStyles = new QListWidget(this);
  lbStyles->setObjectName(QStringLiteral("lbStyles"));
  lbStyles->setMaximumWidth(180);
  layout->addWidget(lbStyles);

  auto* properties = new QVBoxLayout();
  layout->addLayout(properties, 1);
  auto* title = new QLabel(Localized("langStyleProperties", "Style Properties"), this);
  title->setObjectName(QStringLiteral("laStyleProperties"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  properties->addWidget(title);

  gbFont = new QGroupBox(Localized("langFont", "Font"), this);
  gbFont->setObjectName(QStringLiteral("gbFont"));
  auto* font = new QGridLayout(gbFont);
  cbFontName = new QFontComboBox(gbFont);
  cbFontName->setObjectName(QStringLiteral("cbFontName"));
  auto* flags = new QHBoxLayout();
  // Makes a toggle button whose letter shows the effect it stands for, by applying the given QFont
  // setter to the button's own font.
  auto flag = [&](const char* name, const char* caption, void (QFont::*set)(bool)) {
    auto* button = new QToolButton(gbFont);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setCheckable(true);
    QFont f = button->font();
    (f.*set)(true);
    button->setFont(f);
    flags->addWidget(button);
    return button;
  };
  tbBold = flag("tbBold", "B", &QFont::setBold);
  tbItalic = flag("tbItalic", "I", &QFont::setItalic);
  tbUnderline = flag("tbUnderline", "U", &QFont::setUnderline);
  tbStrikeOut = flag("tbStrikeOut", "S", &QFont::setStrikeOut);
  flags->addStretch();
  ccFontColor = new TColorComboBox(gbFont);
  ccFontColor->setObjectName(QStringLiteral("ccFontColor"));
  laFontSize = new QLabel(Localized("langSize", "Size:"), gbFont);
  seFontSize = new QSpinBox(gbFont);
  seFontSize->setObjectName(QStringLiteral("seFontSize"));
  // ShowStyle clamps to this same range, so the two have to be changed together.
  seFontSize->setRange(1, 100);
  font->addWidget(new QLabel(Localized("langName", "Name:"), gbFont), 0, 0);
  font->addWidget(cbFontName, 0, 1);
  font->addLayout(flags, 1, 1);
  font->addWidget(new QLabel(Localized("langColor", "Color:"), gbFont), 2, 0);
  font->addWidget(ccFontColor, 2, 1);
  font->addWidget(laFontSize, 3, 0);
  font->addWidget(seFontSize, 3, 1);
  properties->addWidget(gbFont);

  auto* backgroundRow = new QHBoxLayout();
  laBackground = new QLabel(Localized("langColor", "Color:"), this);
  ccBackground = new TColorComboBox(this);
  ccBackground->setObjectName(QStringLiteral("ccBackground"));
  backgroundRow->addWidget(laBackground);
  backgroundRow->addWidget(ccBackground, 1);
  properties->addLayout(backgroundRow);

  gbBorder = new QGroupBox(Localized("langBorder", "Border"), this);
  gbBorder->setObjectName(QStringLiteral("gbBorder"));
  auto* border = new QGridLayout(gbBorder);
  cbBorderStyle = new QComboBox(gbBorder);
  cbBorderStyle->setObjectName(QStringLiteral("cbBorderStyle"));
  // The row number is stored as the border's LineStyle and read back from it, so the order of
  // these entries must follow the values of the line styles.
  cbBorderStyle->addItems({Localized("langBorderStyleNone", "None"), Localized("langBorderStyleSolid", "Solid"),
                           Localized("langBorderStyleDotted", "Dotted")});
  ccBorderColor = new TColorComboBox(gbBorder);
  ccBorderColor->setObjectName(QStringLiteral("ccBorderColor"));
  border->addWidget(new QLabel(Localized("langStyle", "Style:"), gbBorder), 0, 0);
  border->addWidget(cbBorderStyle, 0, 1);
  border->addWidget(new QLabel(Localized("langColor", "Color:"), gbBorder), 1, 0);
  border->addWidget(ccBorderColor, 1, 1);
  properties->addWidget(gbBorder);
  properties->addStretch();

  pnlPreview = new TStylePreview(this);
  layout->addWidget(pnlPreview, 1);

  const auto colors = ReportColors();
  for (TColorComboBox* box : {ccFontColor, ccBackground, ccBorderColor}) box->SetColors(colors);

  connect(lbStyles, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when nothing is current, hence the lower bound.
    if (row >= 0 && FStyles && row < FStyles->Count()) ShowStyle(FStyles->Item(row));
  });
  // Connected after the boxes have been filled, so setting them up reaches no handler.
  Attach(true);
}

TfrmStyleEditor::~TfrmStyleEditor() = default;

// Connects or disconnects the controls that edit a style; the style list stays connected. Calls
// have to alternate, because attaching twice would run each handler twice for one change.
void TfrmStyleEditor::Attach(bool attached) {
  if (!attached) {
    for (QObject* control : std::initializer_list<QObject*>{cbFontName, ccFontColor, seFontSize, ccBackground,
                                                            cbBorderStyle, ccBorderColor, tbBold, tbItalic,
                                                            tbUnderline, tbStrikeOut})
      disconnect(control, nullptr, this, nullptr);
    return;
  }
  // Each control writes only its own value, so a font the system lacks keeps its stored name
  // until the user picks another.
  connect(cbFontName, &QFontComboBox::currentFontChanged, this,
          [this](const QFont& font) { Edit([&](TElementStyle* s) { s->Font.Name = font.family(); }); });
  connect(ccFontColor, &TColorComboBox::ColorChanged, this,
          [this] { Edit([&](TElementStyle* s) { s->Font.Color = ccFontColor->GetColorValue(); }); });
  connect(seFontSize, &QSpinBox::valueChanged, this, [this](int size) {
    Edit([&](TElementStyle* s) {
      // A size in another unit is left alone, as the spin box shows only a number and would change
      // its meaning.
      if (s->FontSizeUnit == euPoints) s->Font.Size = size;
    });
  });
  connect(ccBackground, &TColorComboBox::ColorChanged, this,
          [this] { Edit([&](TElementStyle* s) { s->BackgroundColor = ccBackground->GetColorValue(); }); });
  connect(cbBorderStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Qt reports -1 when no entry is current; the clamp turns that into 0, the first entry.
    Edit([&](TElementStyle* s) { s->Border.LineStyle = quint8(std::clamp(index, 0, 2)); });
  });
  connect(ccBorderColor, &TColorComboBox::ColorChanged, this,
          [this] { Edit([&](TElementStyle* s) { s->Border.Color = ccBorderColor->GetColorValue(); }); });
  // Each button sets or clears its own flag and leaves the others. With both underline and
  // strike-out on, StyleFont draws the text with neither.
  const std::pair<QToolButton*, TFontStyle> flags[] = {
      {tbBold, fsBold}, {tbItalic, fsItalic}, {tbUnderline, fsUnderline}, {tbStrikeOut, fsStrikeOut}};
  for (const auto& [button, flag] : flags)
    connect(button, &QToolButton::toggled, this,
            [this, flag](bool on) { Edit([&](TElementStyle* s) { s->Font.Style.setFlag(flag, on); }); });
}

// Takes over the list's OnChange, replacing a handler set there before, so changes made elsewhere
// repaint the sample too. They do not refresh the controls; Reload does that. Null empties both
// the list and the sample.
void TfrmStyleEditor::SetStyles(TElementStyleList* styles) {
  FStyles = styles;
  if (FStyles) FStyles->OnChange = [this](TElementStyleList*) { RefreshPreview(); };
  Reload();
}

void TfrmStyleEditor::Reload() {
  {
    // Clearing can move the current row, and the handler would then load a style in the middle of
    // the rebuild.
    const QSignalBlocker quiet(lbStyles);
    lbStyles->clear();
    if (FStyles)
      for (int i = 0; i < FStyles->Count(); ++i) {
        TElementStyle* style = FStyles->Item(i);
        lbStyles->addItem(style->Caption.isEmpty() ? style->Name : style->Caption);
      }
  }
  // Selection always returns to the first style, whichever was selected before.
  if (FStyles && FStyles->Count() > 0) SelectStyle(0);
  RefreshPreview();
}

void TfrmStyleEditor::SelectStyle(int index) {
  if (!FStyles || index < 0 || index >= FStyles->Count()) return;
  // QListWidget emits currentRowChanged only when the row really changes, so for the row already
  // current the controls have to be loaded directly.
  if (lbStyles->currentRow() != index)
    lbStyles->setCurrentRow(index);  // shows the style
  else
    ShowStyle(FStyles->Item(index));
}

TElementStyle* TfrmStyleEditor::GetSelectedStyle() const {
  const int row = lbStyles->currentRow();
  return FStyles && row >= 0 && row < FStyles->Count() ? FStyles->Item(row) : nullptr;
}

TElementStyle* TfrmStyleEditor::Style(const char* name) const {
  return FStyles ? FStyles->FindByName(QString::fromLatin1(name)) : nullptr;
}

// The position of the style with exactly this name, which is also its row in lbStyles; -1 without
// a list or a match.
int TfrmStyleEditor::StyleIndex(const char* name) const {
  if (!FStyles) return -1;
  for (int i = 0; i < FStyles->Count(); ++i)
    if (FStyles->Item(i)->Name == QLatin1String(name)) return i;
  return -1;
}

// Fills the controls from the style, then enables those that apply to it. The style itself is not
// changed.
void TfrmStyleEditor::ShowStyle(TElementStyle* style) {
  FShowing = true;
  // Without this the setters below would write back what the controls can hold instead of what is
  // stored: a size of 0 shows as 1, and a missing font as its substitute.
  Attach(false);
  cbFontName->setCurrentFont(QFont(style->Font.Name));
  tbBold->setChecked(style->Font.Style.testFlag(fsBold));
  tbItalic->setChecked(style->Font.Style.testFlag(fsItalic));
  tbUnderline->setChecked(style->Font.Style.testFlag(fsUnderline));
  tbStrikeOut->setChecked(style->Font.Style.testFlag(fsStrikeOut));
  const bool points = style->FontSizeUnit == euPoints;
  seFontSize->setValue(std::clamp(style->Font.Size, 1, 100));
  ccFontColor->SetColorValue(style->Font.Color);
  ccBackground->SetColorValue(style->BackgroundColor);
  // A line style above 2 is shown as the last entry, while the stored value stays.
  cbBorderStyle->setCurrentIndex(std::min<int>(style->Border.LineStyle, 2));
  ccBorderColor->SetColorValue(style->Border.Color);
  // Has to come after the last setter, or that setter would count as an edit.
  Attach(true);
  FShowing = false;

  // The style's name decides which groups apply. Names not listed here, such as TableCell, keep
  // everything enabled; Table keeps just its border, and Link can change its font's colour, size
  // and flags but not its name.
  const QString& name = style->Name;
  bool font = true, border = true, background = true, fontName = true;
  if (name == u"PageBody" || name == u"HeaderLine") {
    font = border = false;
  } else if (name == u"DatabaseName" || name == u"PageTitle" || name == u"ParamTableNoValue" ||
             name == u"BaseText" || name == u"Caption" || name == u"Copyright") {
    border = false;
  } else if (name == u"Table") {
    background = font = false;
  } else if (name == u"Link") {
    border = fontName = false;
  }
  gbFont->setEnabled(font);
  cbFontName->setEnabled(fontName);
  gbBorder->setEnabled(border);
  laBackground->setEnabled(background);
  ccBackground->setEnabled(background);
  // The size needs both a style with a font and a size in points, matching the check in the spin
  // box's handler.
  laFontSize->setEnabled(font && points);
  seFontSize->setEnabled(font && points);
}

// The one path by which the controls change a style. The change runs before Edit returns, so the
// handlers' lambdas may capture by reference. Nothing happens without a selected style or while
// ShowStyle is filling the controls.
void TfrmStyleEditor::Edit(const std::function<void(TElementStyle*)>& change) {
  TElementStyle* style = GetSelectedStyle();
  if (!style || FShowing) return;
  change(style);
  RefreshPreview();
}

void TfrmStyleEditor::RefreshPreview() {
  // update() only schedules a paint, and Qt merges several requests into one, so calling this
  // after each small change is cheap.
  pnlPreview->update();
}
