/*
 * Builds the option panels for XML, text, CSV, Access and PDF export and moves settings between
 * the option objects and the controls. The first four keep no options of their own: LoadFrom fills
 * the controls and SaveTo reads them back, so the controls hold the state in between. The PDF
 * panel edits a private copy instead: its handlers write to that copy, ReloadGrid and
 * ShowCurrentFont display it, and SaveTo copies it out. Its FLoading flag tells a refresh made by
 * code from an edit made by the user.
 */
#include "fruExportFormatOptions.h"

#include "StringProcs.h"
#include "fruFontProperties.h"
#include "fruTreeListObject.h"
#include "uDataCommon.h"
#include "uExport4Common.h"
#include "uExport4Engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The stretch below the form takes the spare height, so the rows stay together at the top. Call it
// once per frame, since Qt does not install a second layout on a widget that has one.
QFormLayout* NewForm(QWidget* frame) {
  auto* layout = new QVBoxLayout(frame);
  auto* form = new QFormLayout();
  layout->addLayout(form);
  layout->addStretch(1);
  return form;
}

// An editable box also takes text that is not among the items, which the encoding, delimiter and
// quote boxes rely on; a fixed one can be read by index, as the data location is.
QComboBox* NewCombo(QWidget* parent, const char* name, const QStringList& items, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(editable);
  box->addItems(items);
  return box;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& text, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  return box;
}

}  // namespace

TfrmXMLExportOptions::TfrmXMLExportOptions(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmXMLExportOptions"));
  QFormLayout* form = NewForm(this);
  QStringList encodings;
  FillXMLEncodings(&encodings);
  edEncoding = NewCombo(this, "edEncoding", encodings, true);
  edDataLocation =
      NewCombo(this, "edDataLocation", {QStringLiteral("Attributes"), QStringLiteral("Subnodes")}, false);
  chStandalone = NewCheck(this, "chStandalone", QStringLiteral("Standalone"), true);
  form->addRow(QStringLiteral("Encoding"), edEncoding);
  form->addRow(QStringLiteral("Data location"), edDataLocation);
  form->addRow(chStandalone);
}

void TfrmXMLExportOptions::LoadFrom(const TXMLWriterOptions& options) {
  edEncoding->setCurrentText(options.Encoding);
  // The box has two entries, so a value outside 0 to 1 shows as the nearer one: 5 becomes 1
  // (Subnodes). SaveTo then writes the index shown, not the number loaded.
  edDataLocation->setCurrentIndex(qBound(0, options.DataLocation, 1));
  chStandalone->setChecked(options.StandAlone);
}

void TfrmXMLExportOptions::SaveTo(TXMLWriterOptions* options) const {
  options->Encoding = edEncoding->currentText();
  options->DataLocation = edDataLocation->currentIndex();
  options->StandAlone = chStandalone->isChecked();
}

TfrmTXTExportOptions::TfrmTXTExportOptions(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmTXTExportOptions"));
  QFormLayout* form = NewForm(this);
  chCalcColumnWidth = NewCheck(this, "chCalcColumnWidth", QStringLiteral("Calculate column width"), true);
  edSpacing = new QSpinBox(this);
  edSpacing->setObjectName(QStringLiteral("edSpacing"));
  // The range limits loaded values as well as typed ones: a spacing of 200 shows as 127, and
  // SaveTo writes 127.
  edSpacing->setRange(0, 127);
  form->addRow(chCalcColumnWidth);
  form->addRow(QStringLiteral("Spacing"), edSpacing);
}

void TfrmTXTExportOptions::LoadFrom(const TTXTOptions& options) {
  chCalcColumnWidth->setChecked(options.AutoCalcColumnWidth);
  edSpacing->setValue(options.ColumnSpacing);
}

void TfrmTXTExportOptions::SaveTo(TTXTOptions* options) const {
  options->AutoCalcColumnWidth = chCalcColumnWidth->isChecked();
  options->ColumnSpacing = edSpacing->value();
}

TfrmCSVExportOptions::TfrmCSVExportOptions(QWidget* owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmCSVExportOptions"));
  QFormLayout* form = NewForm(this);
  QStringList delimiters, quotes;
  FillDelimiters(&delimiters);
  FillQuoteChars(&quotes);
  chQuoteStrings = NewCheck(this, "chQuoteStrings", QStringLiteral("Quote strings"), true);
  cbComma = NewCombo(this, "cbComma", delimiters, true);
  cbQuote = NewCombo(this, "cbQuote", quotes, true);
  form->addRow(chQuoteStrings);
  form->addRow(QStringLiteral("Delimiter"), cbComma);
  form->addRow(QStringLiteral("Quote"), cbQuote);
}

void TfrmCSVExportOptions::LoadFrom(const TCSVOptions& options) {
  chQuoteStrings->setChecked(options.GetQuoteStrings());
  cbComma->setCurrentText(DelimiterToText(options.GetDelimiter()));
  // A null quote character shows as empty text; without the test the box would get a string
  // holding one NUL character.
  cbQuote->setCurrentText(options.GetQuoteChar().isNull() ? QString() : QString(options.GetQuoteChar()));
}

void TfrmCSVExportOptions::SaveTo(TCSVOptions* options) const {
  options->SetQuoteStrings(chQuoteStrings->isChecked());
  options->SetDelimiter(DelimiterFromText(cbComma->currentText()));
  options->SetQuoteChar(CharFromText(cbQuote->currentText()));
}

// FAvailable is set in the initializer list because the body already relies on it: GetNotice picks
// the label's text by it, and it decides whether the label shows and the controls are enabled.
TfrmMDBExportOptions::TfrmMDBExportOptions(QWidget* owner)
    : TfrmBase(owner), FAvailable(ExportTypeHasWriter(int(TDataExportType::Access))) {
  setObjectName(QStringLiteral("frmMDBExportOptions"));
  QFormLayout* form = NewForm(this);
  laNotice = new QLabel(GetNotice(), this);
  laNotice->setObjectName(QStringLiteral("laNotice"));
  laNotice->setWordWrap(true);
  laNotice->setMargin(6);
  laNotice->setVisible(!FAvailable);
  form->addRow(laNotice);
  edTableName = new QLineEdit(this);
  edTableName->setObjectName(QStringLiteral("edTableName"));
  chAutoCreateTable =
      NewCheck(this, "chAutoCreateTable", QStringLiteral("Create new table if it does not exist"), true);
  chEmptyTargetTable =
      NewCheck(this, "chEmptyTargetTable", QStringLiteral("Empty target table before exporting"), false);
  form->addRow(QStringLiteral("Table name"), edTableName);
  form->addRow(chAutoCreateTable);
  form->addRow(chEmptyTargetTable);
  // Disabling only stops the user's input; setting and reading the controls in code still works,
  // so LoadFrom and SaveTo need no test of FAvailable.
  for (QWidget* control : {static_cast<QWidget*>(edTableName), static_cast<QWidget*>(chAutoCreateTable),
                           static_cast<QWidget*>(chEmptyTargetTable)})
    control->setEnabled(FAvailable);
  setMinimumWidth(360);
}

QString TfrmMDBExportOptions::GetNotice() const {
  return FAvailable ? QString()
                    : QStringLiteral("%1 export is not available here: this platform has no writer for its "
                                     "database files.")
                          .arg(GetExportTypeName(TDataExportType::Access));
}

void TfrmMDBExportOptions::LoadFrom(const TMDBOptions& options) {
  edTableName->setText(options.TableName);
  chAutoCreateTable->setChecked(options.AutoCreateTable);
  chEmptyTargetTable->setChecked(options.EmptyTargetTable);
}

void TfrmMDBExportOptions::SaveTo(TMDBOptions* options) const {
  options->TableName = edTableName->text();
  options->AutoCreateTable = chAutoCreateTable->isChecked();
  options->EmptyTargetTable = chEmptyTargetTable->isChecked();
}

// ---------------------------------------------------------------------------------------------------
// PDF

namespace {

// A name's position is the value stored in a font's Base, so the order is fixed: RefreshPreview
// derives family, bold and italic from the same numbers. Adding or moving a name means changing
// that method too, and the limit of 13 in ShowCurrentFont.
const char* const kPDFFontNames[] = {
    "Helvetica",   "Helvetica Bold", "Helvetica Oblique", "Helvetica Bold Oblique",
    "Courier",     "Courier Bold",   "Courier Oblique,",  "Courier Bold Oblique",
    "Times Roman", "Times Bold",     "Times Italic,",     "Times Bold Italic",
    "Symbol",      "Zapf Dingbats"};

// Units: 0 inches, 1 millimetres, 2 dots (points).
double UnitsPerInch(int units) {
  // Any other value counts as inches. Dividing two results converts between units: from
  // millimetres to points the factor is 72 / 25.4, which turns 25.4 mm into 72 points.
  return units == 1 ? 25.4 : units == 2 ? 72.0 : 1.0;
}

// Takes the page in inches and scales both sides: Letter is 8.5 by 11 inches, so 215.9 by 279.4 mm
// or 612 by 792 points. The table must keep the order of the first eight entries of cbSize, as
// format is the index in both. The ninth, 8, has no size here, and ReloadGrid does not ask for it.
QSizeF StandardPageSize(int format, int units) {
  static const QPageSize::PageSizeId sizes[] = {
      QPageSize::Letter, QPageSize::Legal, QPageSize::A3,        QPageSize::A4,
      QPageSize::A5,     QPageSize::JisB5, QPageSize::FanFoldUS, QPageSize::FanFoldGerman};
  const QSizeF inches = QPageSize(sizes[qBound(0, format, 7)]).size(QPageSize::Inch);
  return inches * UnitsPerInch(units);
}

QDoubleSpinBox* NewFloat(QWidget* parent, const char* name) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(0, 100000);
  // The box rounds what it is given to three decimals, while the options keep the full value; code
  // must not copy a box back unless the user edited it.
  spin->setDecimals(3);
  return spin;
}

}  // namespace

// Creates and fills the controls first, connects them next and loads default options last. Filling
// a combo box moves its index from -1 to 0, which would call the edit handlers while other control
// pointers were still unset, so new controls belong above the connections.
TfrmPDFExportOptions::TfrmPDFExportOptions(QWidget* owner, int itemImageIndex, const TImageList* images)
    : TfrmBase(owner), FOptions(std::make_unique<TPDFWriterOptions>()) {
  setObjectName(QStringLiteral("frmPDFExportOptions"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* fonts = new QGroupBox(QStringLiteral("Fonts"), this);
  auto* fontsLayout = new QVBoxLayout(fonts);
  FFonts = new TfrmTreeListObject(fonts, images);
  // The list gets the addresses of fonts inside *FOptions, so that object must not be replaced
  // while the frame lives. LoadFrom assigns into it, which keeps the addresses valid.
  FFonts->AddItem(QStringLiteral("Header Font"), &FOptions->HeaderFont, itemImageIndex);
  FFonts->AddItem(QStringLiteral("Caption Font"), &FOptions->CaptionFont, itemImageIndex);
  FFonts->AddItem(QStringLiteral("Data Font"), &FOptions->DataFont, itemImageIndex);
  FFonts->AddItem(QStringLiteral("Footer Font"), &FOptions->FooterFont, itemImageIndex);
  FFonts->setMaximumHeight(96);
  fontsLayout->addWidget(FFonts);
  auto* fontForm = new QFormLayout();
  cbPDFFontName = new QComboBox(fonts);
  cbPDFFontName->setObjectName(QStringLiteral("cbPDFFontName"));
  for (const char* name : kPDFFontNames) cbPDFFontName->addItem(QString::fromLatin1(name));
  cbPDFFontEncoding = new QComboBox(fonts);
  cbPDFFontEncoding->setObjectName(QStringLiteral("cbPDFFontEncoding"));
  cbPDFFontEncoding->addItems({QStringLiteral("StandardEncoding"), QStringLiteral("WinAnsiEncoding"),
                               QStringLiteral("MacRomanEncoding"), QStringLiteral("PDFDocEncoding")});
  edPDFFontSize = new QSpinBox(fonts);
  edPDFFontSize->setObjectName(QStringLiteral("edPDFFontSize"));
  edPDFFontSize->setRange(1, 1000);
  buFontColor = new QPushButton(QStringLiteral("Font color..."), fonts);
  buFontColor->setObjectName(QStringLiteral("buFontColor"));
  fontForm->addRow(QStringLiteral("Base font name"), cbPDFFontName);
  fontForm->addRow(QStringLiteral("Font encoding"), cbPDFFontEncoding);
  fontForm->addRow(QStringLiteral("Font size"), edPDFFontSize);
  fontForm->addRow(buFontColor);
  fontsLayout->addLayout(fontForm);
  paPDFFontPreview = new QLabel(QStringLiteral("Sample"), fonts);
  paPDFFontPreview->setObjectName(QStringLiteral("paPDFFontPreview"));
  paPDFFontPreview->setAlignment(Qt::AlignCenter);
  paPDFFontPreview->setFrameShape(QFrame::StyledPanel);
  paPDFFontPreview->setMinimumHeight(56);
  fontsLayout->addWidget(paPDFFontPreview, 1);
  layout->addWidget(fonts, 1);

  auto* right = new QVBoxLayout();
  auto* page = new QGroupBox(QStringLiteral("Page"), this);
  auto* pageForm = new QFormLayout(page);
  cbUnits = new QComboBox(page);
  cbUnits->setObjectName(QStringLiteral("cbUnits"));
  cbUnits->addItems({QStringLiteral("Inches"), QStringLiteral("Millimeters"), QStringLiteral("Dots")});
  cbOrientation = new QComboBox(page);
  cbOrientation->setObjectName(QStringLiteral("cbOrientation"));
  cbOrientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
  cbSize = new QComboBox(page);
  cbSize->setObjectName(QStringLiteral("cbSize"));
  cbSize->addItems({QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("A3"),
                    QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("B5(JIS)"),
                    QStringLiteral("US Std Fanfold"), QStringLiteral("Fanfold"), QStringLiteral("User")});
  edHeight = NewFloat(page, "edHeight");
  edWidth = NewFloat(page, "edWidth");
  pageForm->addRow(QStringLiteral("Units"), cbUnits);
  pageForm->addRow(QStringLiteral("Orientation"), cbOrientation);
  pageForm->addRow(QStringLiteral("Size"), cbSize);
  pageForm->addRow(QStringLiteral("Height"), edHeight);
  pageForm->addRow(QStringLiteral("Width"), edWidth);
  right->addWidget(page);
  auto* margins = new QGroupBox(QStringLiteral("Margins"), this);
  auto* marginForm = new QFormLayout(margins);
  const char* const marginNames[] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    // Renamed on the next line because the name is put together at run time: the first box becomes
    // edMarginLeft. The member table below and ReloadGrid rely on the order left, right, top,
    // bottom.
    edMargins[i] = NewFloat(margins, "");
    edMargins[i]->setObjectName(QStringLiteral("edMargin") + QLatin1String(marginNames[i]));
    marginForm->addRow(QString::fromLatin1(marginNames[i]), edMargins[i]);
  }
  right->addWidget(margins);
  auto* grid = new QGroupBox(QStringLiteral("Grid"), this);
  auto* gridForm = new QFormLayout(grid);
  edColSpacing = NewFloat(grid, "edColSpacing");
  edRowSpacing = NewFloat(grid, "edRowSpacing");
  edLineWidth = new QSpinBox(grid);
  edLineWidth->setObjectName(QStringLiteral("edLineWidth"));
  edLineWidth->setRange(0, 100);
  buLineColor = new QPushButton(grid);
  buLineColor->setObjectName(QStringLiteral("buLineColor"));
  gridForm->addRow(QStringLiteral("Column spacing"), edColSpacing);
  gridForm->addRow(QStringLiteral("Row spacing"), edRowSpacing);
  gridForm->addRow(QStringLiteral("Line width"), edLineWidth);
  gridForm->addRow(QStringLiteral("Line color"), buLineColor);
  right->addWidget(grid);
  right->addStretch(1);
  layout->addLayout(right, 1);

  FFonts->SetOnFocusChange([this] { ShowCurrentFont(); });
  connect(cbPDFFontName, &QComboBox::currentIndexChanged, this, [this] { FontEdited(); });
  connect(cbPDFFontEncoding, &QComboBox::currentIndexChanged, this, [this] { FontEdited(); });
  connect(edPDFFontSize, &QSpinBox::valueChanged, this, [this] { FontEdited(); });
  connect(buFontColor, &QPushButton::clicked, this, [this] { ChooseFontColor(); });
  for (QComboBox* box : {cbUnits, cbOrientation, cbSize})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { PageEdited(); });
  // Only the value edited is taken, so that the others keep every digit they have.
  const std::pair<QDoubleSpinBox*, double TPDFWriterOptions::*> values[] = {
      {edHeight, &TPDFWriterOptions::Height},         {edWidth, &TPDFWriterOptions::Width},
      {edMargins[0], &TPDFWriterOptions::MarginLeft}, {edMargins[1], &TPDFWriterOptions::MarginRight},
      {edMargins[2], &TPDFWriterOptions::MarginTop},  {edMargins[3], &TPDFWriterOptions::MarginBottom}};
  // One handler body serves six boxes, each with a pointer to the option it edits. The pointer is
  // captured by value because the table is gone once the constructor returns.
  for (const auto& [spin, member] : values)
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, member](double value) {
      if (FLoading) return;
      // unique_ptr has no ->* operator, hence get().
      FOptions.get()->*member = value;
      ReloadGrid();
    });
  connect(edColSpacing, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    if (!FLoading) FOptions->ColSpacing = value;
  });
  connect(edRowSpacing, &QDoubleSpinBox::valueChanged, this, [this](double value) {
    if (!FLoading) FOptions->RowSpacing = value;
  });
  connect(edLineWidth, &QSpinBox::valueChanged, this, [this](int value) {
    if (!FLoading) FOptions->GridLineWidth = value;
  });
  connect(buLineColor, &QPushButton::clicked, this, [this] {
    if (ChooseWindowsColor(FOptions->GridLineColor))
      ShowColorSwatch(buLineColor, WindowsColorToQColor(FOptions->GridLineColor));
  });
  // The callback and all controls exist by now, so a focus change raised here can already show its
  // font.
  FFonts->SelectFirst();
  LoadFrom(TPDFWriterOptions());
}

// Defined here, where TPDFWriterOptions is complete; the header only declares it, and unique_ptr
// needs the full type to delete the copy.
TfrmPDFExportOptions::~TfrmPDFExportOptions() = default;

// The cast relies on the constructor adding nothing but TPDFFont objects to the list. The result
// points into the private copy, so writing through it changes the options at once, although the
// method is const.
TPDFFont* TfrmPDFExportOptions::CurrentFont() const {
  auto* font = static_cast<TPDFFont*>(FFonts->SelectedObject());
  return font ? font : &FOptions->HeaderFont;
}

void TfrmPDFExportOptions::ShowCurrentFont() {
  const TPDFFont* font = CurrentFont();
  // Without the flag the first setter could run FontEdited, which would store the encoding and
  // size still shown for the previous font into the one just focused.
  FLoading = true;
  // The limits apply to the display only: a Base of 20 shows as entry 13, and the font keeps 20
  // until one of the three controls is edited, when FontEdited stores all three.
  cbPDFFontName->setCurrentIndex(qBound(0, font->Base, 13));
  cbPDFFontEncoding->setCurrentIndex(qBound(0, font->Encoding, 3));
  edPDFFontSize->setValue(qMax(1, font->Size));
  FLoading = false;
  RefreshPreview();
}

void TfrmPDFExportOptions::FontEdited() {
  if (FLoading) return;
  TPDFFont* font = CurrentFont();
  font->Base = cbPDFFontName->currentIndex();
  font->Encoding = cbPDFFontEncoding->currentIndex();
  font->Size = edPDFFontSize->value();
  RefreshPreview();
}

void TfrmPDFExportOptions::ChooseFontColor() {
  if (ChooseWindowsColor(CurrentFont()->Color)) RefreshPreview();
}

// Stands in a screen font for the PDF font: Base 11 gives Times New Roman in bold italic, and a
// number without a family of its own, such as 13, falls back to Arial. The encoding has no effect
// on the sample.
void TfrmPDFExportOptions::RefreshPreview() {
  const TPDFFont* font = CurrentFont();
  const int base = font->Base;
  QFont preview(base >= 8 && base <= 11  ? QStringLiteral("Times New Roman")
                : base >= 4 && base <= 7 ? QStringLiteral("Courier New")
                : base == 12             ? QStringLiteral("Symbol")
                                         : QStringLiteral("Arial"));
  // The limit of 200 is for the sample alone; the size box allows up to 1000, and the font keeps
  // that.
  preview.setPointSize(qBound(1, font->Size, 200));
  // Up to 11 the styles repeat in fours: plain, bold, italic, both. Bold is therefore the odd
  // numbers, and italic those that leave 2 or 3 when divided by 4, such as 6 and 7; 12 and 13 get
  // neither.
  preview.setBold(base == 1 || base == 3 || base == 5 || base == 7 || base == 9 || base == 11);
  preview.setItalic(base == 2 || base == 3 || base == 6 || base == 7 || base == 10 || base == 11);
  paPDFFontPreview->setFont(preview);
  QPalette palette = paPDFFontPreview->palette();
  palette.setColor(QPalette::WindowText, WindowsColorToQColor(font->Color));
  paPDFFontPreview->setPalette(palette);
}

void TfrmPDFExportOptions::PageEdited() {
  if (FLoading) return;
  TPDFWriterOptions& o = *FOptions;
  const int units = cbUnits->currentIndex();
  // The test keeps a change of size or orientation from scaling the values again. The factor has
  // to be taken before Units is overwritten: from inches to millimetres it is 25.4 / 1, so a
  // margin of 0.5 becomes 12.7.
  if (units != o.Units) {
    // The values shown keep their length in the new units.
    const double factor = UnitsPerInch(units) / UnitsPerInch(o.Units);
    for (double* value : {&o.MarginLeft, &o.MarginRight, &o.MarginTop, &o.MarginBottom, &o.Width, &o.Height})
      *value *= factor;
    o.Units = units;
  }
  o.Orientation = cbOrientation->currentIndex();
  o.Format = cbSize->currentIndex();
  ReloadGrid();
}

void TfrmPDFExportOptions::ReloadGrid() {
  TPDFWriterOptions& o = *FOptions;
  // Format 8 is the "User" entry of cbSize, where width and height are kept as entered. Otherwise
  // they follow from format and units, so loaded or scaled values are overwritten before they are
  // shown.
  if (o.Format != 8) {
    const QSizeF size = StandardPageSize(o.Format, o.Units);
    o.Width = size.width();
    o.Height = size.height();
  }
  // While this is set the edit handlers return at once. Otherwise the first setter could start
  // PageEdited, which reads boxes not yet updated, and the value boxes would send rounded numbers
  // back into the options.
  FLoading = true;
  cbUnits->setCurrentIndex(qBound(0, o.Units, 2));
  cbOrientation->setCurrentIndex(qBound(0, o.Orientation, 1));
  cbSize->setCurrentIndex(qBound(0, o.Format, 8));
  edColSpacing->setValue(o.ColSpacing);
  edRowSpacing->setValue(o.RowSpacing);
  edLineWidth->setValue(o.GridLineWidth);
  ShowColorSwatch(buLineColor, WindowsColorToQColor(o.GridLineColor));
  edWidth->setValue(o.Width);
  edHeight->setValue(o.Height);
  const double margins[] = {o.MarginLeft, o.MarginRight, o.MarginTop, o.MarginBottom};
  for (int i = 0; i < 4; ++i) edMargins[i]->setValue(margins[i]);
  edWidth->setEnabled(o.Format == 8);
  edHeight->setEnabled(o.Format == 8);
  FLoading = false;
}

void TfrmPDFExportOptions::LoadFrom(const TPDFWriterOptions& options) {
  *FOptions = options;
  // Both refreshes are needed: ReloadGrid shows the page, margin and grid values, ShowCurrentFont
  // the focused font, whose values may have changed while the focus stayed where it was.
  ReloadGrid();
  ShowCurrentFont();
}

void TfrmPDFExportOptions::SaveTo(TPDFWriterOptions* options) const {
  // The grid values were taken as they were edited; untouched ones keep every digit.
  *options = *FOptions;
}
