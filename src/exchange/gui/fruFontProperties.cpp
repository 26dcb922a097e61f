/*
 * Edits font attributes through combo boxes, toggle buttons and colour dialogs, and keeps colours
 * as integers with red in the low byte. The controls themselves hold name, size, style and
 * alignment; just the colours live in fields. Control signals and confirmed colour choices meet in
 * DoChange, which calls the owner's handler unless an update bracket is open. The RTF variant
 * fills the base frame's extra panel with alignment buttons and two more colours, and reports
 * through the same DoChange.
 */
#include "fruFontProperties.h"

#include "PromptService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// Red is the low byte: 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF. Bits above the low 24
// are ignored.
QColor WindowsColorToQColor(int color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The inverse of WindowsColorToQColor for opaque colours; alpha is dropped, so the top byte of the
// result is 0.
int QColorToWindowsColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void ShowColorSwatch(QAbstractButton* button, const QColor& color) {
  QPixmap swatch(14, 14);
  swatch.fill(color);
  QPainter painter(&swatch);
  painter.setPen(Qt::black);
  // A one pixel outline covers one pixel more than the given width and height, so 13 reaches the
  // last row and column of the 14 pixel swatch.
  painter.drawRect(0, 0, 13, 13);
  button->setIcon(QIcon(swatch));
}

// On cancel the argument keeps its value, which lets callers pass a field directly.
bool ChooseWindowsColor(int& color) {
  QColor colour = WindowsColorToQColor(color);
  if (!GetPromptService()->ExecuteColorDialog(colour)) return false;
  color = QColorToWindowsColor(colour);
  return true;
}

TfrmFontProperties::TfrmFontProperties(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmFontProperties"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* grid = new QGridLayout();
  auto* laFont = new QLabel(QStringLiteral("Font"), this);
  auto* laSize = new QLabel(QStringLiteral("Size"), this);
  cbFont = new QComboBox(this);
  cbFont->setObjectName(QStringLiteral("cbFont"));
  // Editable, so that a font this machine lacks keeps its name.
  cbFont->setEditable(true);
  cbFont->addItems(QFontDatabase::families());
  cbFont->setMinimumContentsLength(14);
  cbFontSize = new QComboBox(this);
  cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
  cbFontSize->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    cbFontSize->addItem(QString::number(size));
  laFont->setBuddy(cbFont);
  laSize->setBuddy(cbFontSize);
  grid->addWidget(laFont, 0, 0);
  grid->addWidget(laSize, 0, 1);
  grid->addWidget(cbFont, 1, 0);
  grid->addWidget(cbFontSize, 1, 1);
  grid->setColumnStretch(0, 1);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(2);
  pbFontColor = new QLabel(this);
  pbFontColor->setObjectName(QStringLiteral("pbFontColor"));
  pbFontColor->setFixedSize(22, 22);
  pbFontColor->setFrameShape(QFrame::Box);
  pbFontColor->setAutoFillBackground(true);
  buColor = new QToolButton(this);
  buColor->setObjectName(QStringLiteral("buColor"));
  buColor->setText(QStringLiteral("..."));
  buColor->setToolTip(QStringLiteral("Font color"));
  buBold = NewToggle(QStringLiteral("B"), QStringLiteral("Bold"), "buBold");
  QFont bold = buBold->font();
  bold.setBold(true);
  buBold->setFont(bold);
  buItalic = NewToggle(QStringLiteral("I"), QStringLiteral("Italic"), "buItalic");
  QFont italic = buItalic->font();
  italic.setItalic(true);
  buItalic->setFont(italic);
  buStrikeOut = NewToggle(QStringLiteral("S"), QStringLiteral("Strike Out"), "buStrikeOut");
  QFont strike = buStrikeOut->font();
  strike.setStrikeOut(true);
  buStrikeOut->setFont(strike);
  buUnderline = NewToggle(QStringLiteral("U"), QStringLiteral("Single"), "buUnderline");
  QFont underline = buUnderline->font();
  underline.setUnderline(true);
  buUnderline->setFont(underline);
  for (QWidget* w :
       std::initializer_list<QWidget*>{pbFontColor, buColor, buBold, buItalic, buStrikeOut, buUnderline})
    buttons->addWidget(w);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // Stays empty in this class. A derived frame installs its own layout on it, as
  // TfrmRTFFontProperties does.
  FExtra = new QWidget(this);
  layout->addWidget(FExtra);

  // The combo boxes are connected after they have been filled, so adding the items does not reach
  // DoChange.
  connect(cbFont, &QComboBox::currentTextChanged, this, [this] { DoChange(); });
  connect(cbFontSize, &QComboBox::currentTextChanged, this, [this] { DoChange(); });
  connect(buColor, &QToolButton::clicked, this, [this] { ChooseFontColor(); });
  // During construction the virtual FontSwatchColor resolves to this class's version. A derived
  // frame that overrides it has to call ShowFontColor again once it is built.
  ShowFontColor();
}

TfrmFontProperties::~TfrmFontProperties() = default;

QToolButton* TfrmFontProperties::NewToggle(const QString& text, const QString& hint, const char* name) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolTip(hint);
  button->setCheckable(true);
  button->setFixedSize(24, 24);
  // The toggled signal also comes from setChecked in code, so setters that work on these buttons
  // notify unless they run inside an update bracket.
  connect(button, &QToolButton::toggled, this, [this] { DoChange(); });
  return button;
}

void TfrmFontProperties::DoChange() {
  // FUpdating is a depth, not a flag: after two BeginUpdate calls one EndUpdate leaves 1 and the
  // handler stays silent. Calls must balance, as a negative depth silences it too. Changes made
  // inside a bracket are not reported later.
  if (FUpdating == 0 && FOnChange) FOnChange();
}

QString TfrmFontProperties::GetFontName() const {
  return cbFont->currentText();
}

void TfrmFontProperties::SetFontName(const QString& name) {
  cbFont->setCurrentText(name);
}

// The box is editable, so the text may be anything: " 12 " gives 12, while "10.5" or an empty text
// fails the integer conversion and gives 10.
int TfrmFontProperties::GetFontSize() const {
  bool ok = false;
  const int size = cbFontSize->currentText().trimmed().toInt(&ok);
  return ok ? size : 10;
}

void TfrmFontProperties::SetFontSize(int size) {
  cbFontSize->setCurrentText(QString::number(size));
}

int TfrmFontProperties::GetFontStyle() const {
  return (buBold->isChecked() ? fsBold : 0) | (buItalic->isChecked() ? fsItalic : 0) |
         (buUnderline->isChecked() ? fsUnderline : 0) | (buStrikeOut->isChecked() ? fsStrikeOut : 0);
}

// Each button that really changes sends its own notification. Going from style 0 to 3 (bold and
// italic) outside a bracket calls the handler twice, the first time with italic still off.
void TfrmFontProperties::SetFontStyle(int style) {
  buBold->setChecked(style & fsBold);
  buItalic->setChecked(style & fsItalic);
  buUnderline->setChecked(style & fsUnderline);
  buStrikeOut->setChecked(style & fsStrikeOut);
}

// Stores the value and repaints the swatch without calling DoChange; ChooseFontColor does that
// itself for a choice by the user.
void TfrmFontProperties::SetFontColor(int color) {
  FFontColor = color;
  ShowFontColor();
}

// Expects exactly one style bit; a combination such as fsBold | fsItalic matches no case and gives
// null.
QToolButton* TfrmFontProperties::GetStyleButton(int bit) const {
  switch (bit) {
    case fsBold:
      return buBold;
    case fsItalic:
      return buItalic;
    case fsUnderline:
      return buUnderline;
    case fsStrikeOut:
      return buStrikeOut;
    default:
      return nullptr;
  }
}

// Meant to be called once per frame: the getter and setter require exactly four buttons in
// FAlignmentButtons and otherwise return 0 or do nothing. The returned row is not yet in a layout,
// so the caller has to add it to one.
QHBoxLayout* TfrmFontProperties::AddAlignmentButtons(QWidget* panel) {
  auto* row = new QHBoxLayout();
  row->setSpacing(2);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  const std::pair<const char*, const char*> buttons[] = {
      {"L", "Left"}, {"C", "Center"}, {"R", "Right"}, {"J", "Fill"}};
  for (const auto& [text, hint] : buttons) {
    QToolButton* b = NewToggle(QString::fromLatin1(text), QString::fromLatin1(hint), "");
    b->setObjectName(QStringLiteral("bu") + QLatin1String(hint));
    // NewToggle created the button as a child of the frame; it has to move to the panel whose
    // layout will hold it.
    b->setParent(panel);
    group->addButton(b);
    row->addWidget(b);
    FAlignmentButtons << b;
  }
  row->addStretch(1);
  // Gives the exclusive group a checked button from the start. Later a change of alignment toggles
  // two buttons, the old one off and the new one on, so it reaches DoChange twice.
  FAlignmentButtons.first()->setChecked(true);
  return row;
}

// Button positions and alignment codes differ in the middle: position 1 is Center with code 2,
// position 2 is Right with code 1. With no other button checked the answer is left, 0.
int TfrmFontProperties::GetAlignmentButtons() const {
  if (FAlignmentButtons.size() != 4) return 0;
  if (FAlignmentButtons[1]->isChecked()) return 2;
  if (FAlignmentButtons[2]->isChecked()) return 1;
  if (FAlignmentButtons[3]->isChecked()) return 3;
  return 0;
}

void TfrmFontProperties::SetAlignmentButtons(int alignment) {
  if (FAlignmentButtons.size() != 4) return;
  // Indexed by alignment code and giving the button position: code 2 picks position 1, Center. A
  // code outside 0 to 3 falls back to Left.
  const int button[] = {0, 2, 1, 3};  // left, right, centre, fill
  FAlignmentButtons[alignment >= 0 && alignment <= 3 ? button[alignment] : 0]->setChecked(true);
}

QColor TfrmFontProperties::FontSwatchColor() const {
  return WindowsColorToQColor(FFontColor);
}

void TfrmFontProperties::ShowFontColor() {
  QPalette palette = pbFontColor->palette();
  // The Window colour is what the label paints behind itself, because the constructor turned on
  // autoFillBackground for it.
  palette.setColor(QPalette::Window, FontSwatchColor());
  pbFontColor->setPalette(palette);
}

void TfrmFontProperties::ChooseFontColor() {
  int color = FFontColor;
  if (!ChooseWindowsColor(color)) return;
  // The new colour is stored before DoChange so that a handler reading GetFontColor sees it.
  SetFontColor(color);
  DoChange();
}

// ---------------------------------------------------------------------------------------------------

TfrmRTFFontProperties::TfrmRTFFontProperties(QWidget* owner) : TfrmFontProperties(owner) {
  setObjectName(QStringLiteral("frmRTFFontProperties"));
  QWidget* panel = GetExtraPanel();
  auto* layout = new QGridLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  // Creates the buttons as children of the panel; the row itself joins the grid further down,
  // spanning both columns.
  QHBoxLayout* alignment = AddAlignmentButtons(panel);
  buBackgroundColor = new QToolButton(panel);
  buBackgroundColor->setObjectName(QStringLiteral("buBackgroundColor"));
  buBackgroundColor->setText(QStringLiteral("Background Color"));
  buHighlightColor = new QToolButton(panel);
  buHighlightColor->setObjectName(QStringLiteral("buHighlightColor"));
  buHighlightColor->setText(QStringLiteral("Highlight Color"));
  chAllowBackground = new QCheckBox(QStringLiteral("Allow background"), panel);
  chAllowBackground->setObjectName(QStringLiteral("chAllowBackground"));
  chAllowHighlight = new QCheckBox(QStringLiteral("Allow highlight"), panel);
  chAllowHighlight->setObjectName(QStringLiteral("chAllowHighlight"));
  layout->addLayout(alignment, 0, 0, 1, 2);
  layout->addWidget(buBackgroundColor, 1, 0);
  layout->addWidget(chAllowBackground, 1, 1);
  layout->addWidget(buHighlightColor, 2, 0);
  layout->addWidget(chAllowHighlight, 2, 1);
  connect(chAllowBackground, &QCheckBox::toggled, this, [this] { DoChange(); });
  connect(chAllowHighlight, &QCheckBox::toggled, this, [this] { DoChange(); });
  connect(buBackgroundColor, &QToolButton::clicked, this, [this] { ChooseBackgroundColor(); });
  connect(buHighlightColor, &QToolButton::clicked, this, [this] { ChooseHighlightColor(); });
}

TfrmRTFFontProperties::~TfrmRTFFontProperties() = default;

int TfrmRTFFontProperties::GetAlignment() const {
  return GetAlignmentButtons();
}

void TfrmRTFFontProperties::SetAlignment(int alignment) {
  SetAlignmentButtons(alignment);
}

bool TfrmRTFFontProperties::GetAllowHighlight() const {
  return chAllowHighlight->isChecked();
}

void TfrmRTFFontProperties::SetAllowHighlight(bool value) {
  chAllowHighlight->setChecked(value);
}

bool TfrmRTFFontProperties::GetAllowBackground() const {
  return chAllowBackground->isChecked();
}

void TfrmRTFFontProperties::SetAllowBackground(bool value) {
  chAllowBackground->setChecked(value);
}

void TfrmRTFFontProperties::ChooseBackgroundColor() {
  // Writes straight into the field, which a cancelled dialog leaves alone. The matching check box
  // is not touched, so choosing a colour does not tick "Allow background".
  if (!ChooseWindowsColor(FBackgroundColor)) return;
  DoChange();
}

void TfrmRTFFontProperties::ChooseHighlightColor() {
  if (!ChooseWindowsColor(FHighlightColor)) return;
  DoChange();
}
