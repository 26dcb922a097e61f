/*
 * Writes a chart to a BMP, JPEG, PNG or PDF file and runs the two-page wizard that collects the
 * file name, format and image size. The format number ties the parts together: it is the row in
 * kFormats, the id of the radio button and the argument of ExportDiagramImage. A change of format,
 * folder or base name ends in the file name edit, whose text is what Export reads. The size fields
 * start from the chart's own size and follow each other through the ratio functions. Errors travel
 * as exceptions from ExportDiagramImage to aReadyExecute, which shows them and keeps the wizard
 * open.
 */
#include "fuDiagramWizard.h"

#include "PromptService.h"
#include "WizardInfoPanel.h"
#include "WizardPageControl.h"
#include "uException.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"
#include "vgDialogs.h"

#include <QAction>
#include <QButtonGroup>
#include <QChart>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace {

QString Text(const char* key, const char* value) {
  return LocalizeText(QString::fromLatin1(key), QString::fromUtf8(value));
}

// The row order must match the def... constants, because rows are looked up by format number and
// the radio buttons take their ids from the row index. The pattern text is appended to the
// translated description, hence its leading space. Rows marked false are still offered in the
// wizard, but ExportDiagramImage refuses them.
const TDiagramFormatInfo kFormats[] = {
    {"BMP", "bmp", "langBitmaps", "Bitmaps", " (*.bmp)|*.bmp", true},
    {"Metafile", "wmf", "langWindowsMetafiles", "Windows metafiles", " (*.wmf,*.emf)|*.wmf;*.emf", false},
    {"PDF", "pdf", "langPortableDocs", "Portable documents", " (*.pdf)|*.pdf", true},
    {"VML", "htm", "langVMLFiles", "VML files", " (*.htm)|*.htm", false},
    {"JPEG", "jpg", "langJPEGImages", "JPEG images", " (*.jpg,*.jpeg)|*.jpg;*.jpeg", true},
    {"PNG", "png", "langPNGImages", "PNG images", " (*.png)|*.png", true},
    {"GIF", "gif", "langGIFImages", "GIF images", " (*.gif)|*.gif", false},
    {"PCX", "pcx", "langPCXImages", "PCX images", " (*.pcx)|*.pcx", false},
    {"Postscript", "eps", "langPostscriptFiles", "Postscript files", " (*.eps)|*.eps", false},
};
constexpr int kFormatCount = int(sizeof(kFormats) / sizeof(kFormats[0]));

// A side beyond this is no chart image but a mistyped size: the pixels would not fit in memory.
constexpr int kMaxImageSide = 20000;

// Rounds numerator / denominator (denominator > 0) to the nearest integer, halves to even.
qint64 RoundHalfEven(qint64 numerator, qint64 denominator) {
  // C++ division truncates toward zero, so a negative remainder is moved up and the quotient down
  // to get the floor. For -5 / 2 the quotient -2 and remainder -1 become -3 and 1; twice the
  // remainder equals the denominator and -3 is odd, so the result is -2.
  qint64 quotient = numerator / denominator;
  qint64 remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  const qint64 twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

// Saturates instead of wrapping. A chart of 100 x 300 with a requested width of 2147483647 asks
// for about 6.4 billion pixels of height and gets 2147483647.
int ClampToInt(qint64 value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return int(value);
}

// Draws the chart laid out at the size into the painter's 0,0 .. width,height; the chart gets its
// former size back afterwards.
void RenderChart(QChart* chart, QPainter* painter, int width, int height) {
  // A chart can only be rendered through a scene. One that is already in a scene is drawn there;
  // otherwise a temporary scene is lent to it for the duration of the call.
  std::unique_ptr<QGraphicsScene> ownScene;
  QGraphicsScene* scene = chart->scene();
  if (!scene) {
    ownScene = std::make_unique<QGraphicsScene>();
    scene = ownScene.get();
    scene->addItem(chart);
  }
  const QRectF former = chart->geometry();
  // The chart is really resized, not scaled as a picture, so its contents are laid out for the
  // requested size. Activating the layout at once matters because a pending layout would otherwise
  // wait for the event loop, after the drawing is done.
  chart->setGeometry(QRectF(former.topLeft(), QSizeF(width, height)));
  if (chart->layout()) chart->layout()->activate();
  painter->setRenderHint(QPainter::Antialiasing);
  // Source and target rectangles have the same size, so the drawing is one to one; only the
  // chart's position in the scene is shifted to 0,0.
  scene->render(painter, QRectF(0, 0, width, height), QRectF(former.topLeft(), QSizeF(width, height)));
  chart->setGeometry(former);
  if (chart->layout()) chart->layout()->activate();
  // A scene deletes the items it still holds when it is destroyed. Without this the temporary
  // scene would take the caller's chart with it.
  if (ownScene) ownScene->removeItem(chart);
}

[[noreturn]] void RaiseWriteError(const QString& fileName, const QString& reason) {
  throw EWriteError(QStringLiteral("Cannot write the diagram image \"%1\": %2")
                          .arg(QDir::toNativeSeparators(fileName), reason));
}

}  // namespace

// Any number outside the table yields the bitmap row, including the -1 that GetFormat returns when
// no button is checked.
const TDiagramFormatInfo& DiagramFormatInfo(int item) {
  return item >= 0 && item < kFormatCount ? kFormats[item] : kFormats[defBitmap];
}

// Builds description and pattern pairs separated by bars. With the untranslated texts, PNG gives
// "PNG images (*.png)|*.png|All files (*.*)|*.*".
QString DiagramFormatFilter(int item) {
  const TDiagramFormatInfo& info = DiagramFormatInfo(item);
  return Text(info.FilterKey, info.FilterText) + QString::fromLatin1(info.Patterns) + QStringLiteral("|") +
         Text("langAllFiles", "All files") + QStringLiteral(" (*.*)|*.*");
}

// Scales the difference from the chart's size rather than the size itself, so the chart's own
// width returns exactly its own height. For a chart of 800 x 600 and width 400 the difference is
// -400 * 600 / 800 = -300, giving 300. Halves are settled on the difference: 200 x 101 at width
// 300 gives 50.5, rounded to 50, so 151. The arithmetic is widened to 64 bits before subtracting
// and multiplying. A chart without width keeps its height.
int DiagramHeightForWidth(int width, const QSize& chartSize) {
  if (chartSize.width() <= 0) return chartSize.height();
  return ClampToInt(RoundHalfEven(qint64(width - qint64(chartSize.width())) * chartSize.height(), chartSize.width()) +
                    chartSize.height());
}

// The mirror of DiagramHeightForWidth: 800 x 600 at height 300 gives -300 * 800 / 600 = -400, so
// 400.
int DiagramWidthForHeight(int height, const QSize& chartSize) {
  if (chartSize.height() <= 0) return chartSize.width();
  return ClampToInt(RoundHalfEven(qint64(height - qint64(chartSize.height())) * chartSize.width(), chartSize.height()) +
                    chartSize.width());
}

// All arguments are checked before the file is opened, so a refused export leaves the disk
// untouched. Failures are raised as exceptions; a normal return means the file was committed.
void ExportDiagramImage(QChart* chart, int format, const QString& fileName, int width, int height) {
  if (!chart) throw Exception(QStringLiteral("There is no diagram to export"));
  const TDiagramFormatInfo& info = DiagramFormatInfo(format);
  if (!info.Writable)
    throw EConvertError(QStringLiteral("Diagrams cannot be exported as %1 here: choose BMP, JPEG, PNG or PDF")
                            .arg(QString::fromLatin1(info.Item)));
  if (fileName.trimmed().isEmpty()) throw Exception(QStringLiteral("The destination file name is empty"));
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    throw EInvalidArgument(QStringLiteral("The image size %1 x %2 is out of range: each side must be 1 to %3 pixels")
                          .arg(width)
                          .arg(height)
                          .arg(kMaxImageSide));

  // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed export
  // does not destroy an existing file of that name.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) RaiseWriteError(fileName, file.errorString());
  if (format == defPDF) {
    QPdfWriter writer(&file);
    writer.setCreator(QCoreApplication::applicationName());
    // At 72 dots per inch one device unit is one point, so a page of width x height points matches
    // the coordinates RenderChart draws in. The zero margins keep the whole page usable, and
    // ExactMatch stops the size from being taken for a nearby standard page.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter;
    if (!painter.begin(&writer)) {
      file.cancelWriting();
      RaiseWriteError(fileName, QStringLiteral("the PDF writer did not start"));
    }
    RenderChart(chart, &painter, width, height);
    // Ending the painter finishes the PDF document; this must happen before the commit below.
    painter.end();
  } else {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
      file.cancelWriting();
      RaiseWriteError(fileName, QStringLiteral("no memory for an image of %1 x %2 pixels").arg(width).arg(height));
    }
    // A new QImage holds undefined pixels. White is also what shows wherever the chart paints
    // nothing or is translucent.
    image.fill(Qt::white);
    {
      // The inner block destroys the painter before the image is converted, so that painting is
      // complete by then.
      QPainter painter(&image);
      RenderChart(chart, &painter, width, height);
    }
    // Everything other than JPEG and PNG falls to BMP, which agrees with the bitmap row
    // DiagramFormatInfo gives for an unknown number.
    const char* kind = format == defJPEG ? "JPEG" : format == defPNG ? "PNG" : "BMP";
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    // JPEG is saved at quality 95; -1 leaves the other writers at their default.
    if (!opaque.save(&file, kind, format == defJPEG ? 95 : -1)) {
      file.cancelWriting();
      RaiseWriteError(fileName, QStringLiteral("the %1 writer failed").arg(QString::fromLatin1(kind)));
    }
  }
  if (!file.commit()) RaiseWriteError(fileName, file.errorString());
}

// ---------------------------------------------------------------------------------------------------

TfmDiagramWizard::TfmDiagramWizard(QWidget* owner) : TfmWizard(owner) {
  setObjectName(QStringLiteral("fmDiagramWizard"));
  SetFormCaption(Text("langExportDiagramWizard", "Export Diagram Wizard"));
  wipWizard->SetCaption(QStringLiteral("Export Diagram"));
  wipWizard->SetComments({QStringLiteral("Specify destination file name and format for exporting the diagram"),
                          QStringLiteral("Specify export options and click the Ready button")});
  laWelcome->setText(QStringLiteral(
      "Welcome to the Export Diagram Wizard!\r\nThis wizard allows you to export diagram as an image in most "
      "popular formats, such as Windows metafile, BMP, PDF, WML, JPEG and much more."));
  laWill->setText(QStringLiteral("The wizard will guide you through the process of exporting diagram into the "
                                 "graphical file."));

  // First page: the file and its format.
  auto* begin = static_cast<QVBoxLayout*>(tsBegin->layout());
  auto* laFileName = new QLabel(QStringLiteral("&Destination file name"), tsBegin);
  laFileName->setObjectName(QStringLiteral("laFileName"));
  edFileName = new QLineEdit(tsBegin);
  edFileName->setObjectName(QStringLiteral("edFileName"));
  laFileName->setBuddy(edFileName);
  QAction* browse = edFileName->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")),
                                          QLineEdit::TrailingPosition);
  browse->setObjectName(QStringLiteral("edFileNameButton"));
  browse->setText(QStringLiteral("..."));
  browse->setToolTip(QStringLiteral("Select destination file"));
  connect(browse, &QAction::triggered, this, [this] { edFileNameButtonClick(); });
  // Runs for typed text and for SetFileName alike, so the name proposed by the file dialog and the
  // Next button stay in step with the edit.
  connect(edFileName, &QLineEdit::textChanged, this, [this] {
    FDialogFileName = QFileInfo(edFileName->text()).fileName();
    UpdateWizardButtons();
  });
  rgDestFormat = new QGroupBox(QStringLiteral(" Destination format "), tsBegin);
  rgDestFormat->setObjectName(QStringLiteral("rgDestFormat"));
  auto* grid = new QGridLayout(rgDestFormat);
  FFormatButtons = new QButtonGroup(this);
  for (int i = 0; i < kFormatCount; ++i) {
    auto* button = new QRadioButton(QString::fromLatin1(kFormats[i].Item), rgDestFormat);
    button->setObjectName(QStringLiteral("rbFormat%1").arg(i));
    if (!kFormats[i].Writable) button->setToolTip(QStringLiteral("This format cannot be written here"));
    FFormatButtons->addButton(button, i);
    // Five buttons to a row: index 4 ends the first row and index 5 starts the second.
    grid->addWidget(button, i / 5, i % 5);
  }
  // Checked before the signal is connected, because FormatChanged should not run while the page is
  // half built; the constructor calls it once at its end.
  FFormatButtons->button(defBitmap)->setChecked(true);
  // A switch reports two toggles, one for the button released and one for the button checked. Only
  // the second counts.
  connect(FFormatButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) FormatChanged();
  });
  begin->insertWidget(2, laFileName);
  begin->insertWidget(3, edFileName);
  begin->insertWidget(4, rgDestFormat);

  // Last page: the image size and opening the file.
  auto* finish = static_cast<QVBoxLayout*>(tsFinish->layout());
  gbImageSize = new QGroupBox(QStringLiteral(" Image size "), tsFinish);
  gbImageSize->setObjectName(QStringLiteral("gbImageSize"));
  auto* size = new QGridLayout(gbImageSize);
  auto makeSpin = [this](const char* name) {
    auto* spin = new QSpinBox(gbImageSize);
    spin->setObjectName(QString::fromLatin1(name));
    // The spin box default would stop at 99. Zero is allowed so that a missing chart can be shown;
    // sizes that cannot be exported are refused by ExportDiagramImage, not here.
    spin->setRange(0, std::numeric_limits<int>::max());
    spin->setKeyboardTracking(false);
    return spin;
  };
  edWidth = makeSpin("edWidth");
  edHeight = makeSpin("edHeight");
  auto* laWidth = new QLabel(QStringLiteral("&Width"), gbImageSize);
  laWidth->setBuddy(edWidth);
  auto* laHeight = new QLabel(QStringLiteral("&Height"), gbImageSize);
  laHeight->setBuddy(edHeight);
  chKeepRatio = new QCheckBox(QStringLiteral("&Keep aspect ratio"), gbImageSize);
  chKeepRatio->setObjectName(QStringLiteral("chKeepRatio"));
  chKeepRatio->setChecked(true);
  size->addWidget(laWidth, 0, 0);
  size->addWidget(edWidth, 0, 1);
  size->addWidget(laHeight, 1, 0);
  size->addWidget(edHeight, 1, 1);
  size->addWidget(chKeepRatio, 2, 0, 1, 2);
  size->setColumnStretch(2, 1);
  chOpen = new QCheckBox(QStringLiteral("&Open exported diagram in associated program"), tsFinish);
  chOpen->setObjectName(QStringLiteral("chOpen"));
  // editingFinished comes on Enter or when the field loses focus, so the other side is not
  // recomputed from half-typed numbers.
  connect(edWidth, &QSpinBox::editingFinished, this, [this] { edWidthExit(); });
  connect(edHeight, &QSpinBox::editingFinished, this, [this] { edHeightExit(); });
  // When the ratio is switched back on, the width wins and the height is recomputed from it.
  connect(chKeepRatio, &QCheckBox::toggled, this, [this](bool on) {
    if (on) edWidthExit();
  });
  finish->insertWidget(0, gbImageSize);
  finish->insertWidget(1, chOpen);
  finish->insertStretch(2, 1);
  laReady->setText(QStringLiteral("Click \"Ready\" to export the diagram."));

  SetHelpContext(tsBegin, 50054);
  SetHelpContext(tsFinish, 50054);
  FormatChanged();
  resize(620, 420);
}

TfmDiagramWizard::~TfmDiagramWizard() = default;

void TfmDiagramWizard::FormCreate(QObject* sender) {
  TfmWizard::FormCreate(sender);
  edFileName->setFocus();
  UpdateWizardButtons();
}

int TfmDiagramWizard::GetFormat() const {
  return FFormatButtons->checkedId();
}

// Checking another button triggers FormatChanged, which also updates the extension in the file
// name. A number without a button changes nothing.
void TfmDiagramWizard::SetFormat(int item) {
  if (QAbstractButton* button = FFormatButtons->button(item)) button->setChecked(true);
}

QString TfmDiagramWizard::GetFileName() const {
  return edFileName->text();
}

void TfmDiagramWizard::SetFileName(const QString& fileName) {
  edFileName->setText(fileName);
}

QSize TfmDiagramWizard::ChartSize() const {
  return FChart ? FChart->size().toSize() : QSize();
}

// Setting the same chart again keeps the sizes already entered. Without a chart ChartSize is -1 x
// -1, which the spin boxes raise to their minimum of 0. The blocker keeps the check box from
// starting edWidthExit when it is turned on.
void TfmDiagramWizard::SetChart(QChart* chart) {
  if (chart == FChart) return;
  FChart = chart;
  const QSize size = ChartSize();
  const QSignalBlocker blockRatio(chKeepRatio);
  edWidth->setValue(size.width());
  edHeight->setValue(size.height());
  chKeepRatio->setChecked(true);
}

// Replaces only the folder of the current name: "/tmp/Sales.bmp" with folder "/out" becomes
// "/out/Sales.bmp". A blank folder falls back to the application's directory, then to the current
// one. FInitialFolder ends with a slash, which the joins rely on.
void TfmDiagramWizard::SetFolder(const QString& folder) {
  QString initial = folder.trimmed();
  if (initial.isEmpty()) {
    initial = QCoreApplication::applicationDirPath();
    if (initial.isEmpty()) initial = QDir::currentPath();
  }
  initial = QDir::cleanPath(initial);
  if (!initial.endsWith(QLatin1Char('/'))) initial += QLatin1Char('/');
  FInitialFolder = initial;
  SetFileName(FInitialFolder + QFileInfo(GetFileName()).fileName());
}

// Proposes folder, name and the extension of the chosen format. With "/out/Sales.bmp" shown and
// "Sales" remembered, choosing PNG gives "/out/Sales.png". An edit showing "/out/Q1.bmp" does not
// start with "Sales" and is left as it is. An empty name changes only the remembered one.
void TfmDiagramWizard::SetBaseName(const QString& name) {
  const QString current = GetFileName();
  QString folder = current.isEmpty() ? QString() : QFileInfo(current).path();
  // QFileInfo reports "." as the path of a bare file name. Clearing it lets the initial folder
  // take its place.
  if (!folder.isEmpty() && !current.contains(QLatin1Char('/'))) folder.clear();
  if (folder.isEmpty()) folder = FInitialFolder;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  if (!name.isEmpty()) {
    const QString shown = QFileInfo(current).fileName();
    if (!current.isEmpty() && !shown.startsWith(FLastBaseName)) {
      // The user named the file: only the remembered base name follows.
    } else {
      SetFileName(folder + name + QStringLiteral(".") + QString::fromLatin1(DiagramFormatInfo(GetFormat()).Extension));
    }
  }
  FLastBaseName = name;
}

// Passing the remembered base name back to SetBaseName is what swaps the extension in the edit;
// before any base name is set it leaves the edit alone.
void TfmDiagramWizard::FormatChanged() {
  const TDiagramFormatInfo& info = DiagramFormatInfo(GetFormat());
  FDialogDefaultExtension = QString::fromLatin1(info.Extension);
  FDialogFilter = DiagramFormatFilter(GetFormat());
  SetBaseName(FLastBaseName);
  UpdateWizardButtons();
}

// The first page needs a checked format and a name that is not just spaces; the other pages follow
// the base wizard's rule.
bool TfmDiagramWizard::CanGoNext() {
  if (pcWizard && pcWizard->GetActivePage() == tsBegin)
    return GetFormat() >= 0 && !GetFileName().trimmed().isEmpty();
  return TfmWizard::CanGoNext();
}

void TfmDiagramWizard::UpdateWizardButtons() {
  // The base goes first, so that the state of the Next button set below is the one that stays on
  // the first page.
  TfmWizard::UpdateWizardButtons();
  if (!pcWizard || !FFormatButtons) return;
  if (pcWizard->GetActivePage() == tsBegin) aNext->setEnabled(CanGoNext());
}

void TfmDiagramWizard::edFileNameButtonClick() {
  TFileDialogRequest request;
  request.Kind = TFileDialogKind::Save;
  request.Title = QStringLiteral("Select destination file");
  request.Filter = FDialogFilter;
  request.DefaultExtension = FDialogDefaultExtension;
  request.OverwritePrompt = true;
  const QFileInfo current(GetFileName().trimmed());
  // A bare or missing file name says nothing about a folder, so the dialog starts in the initial
  // one; otherwise it starts where the edit points.
  request.InitialFolder = current.fileName().isEmpty() || current.path() == QStringLiteral(".")
                              ? FInitialFolder
                              : current.absolutePath();
  request.FileName = FDialogFileName;
  request.Parent = this;
  // The dialog hands its choice back in the request. If it is cancelled, the edit keeps its text.
  if (GetPromptService()->ExecuteFileDialog(request)) SetFileName(request.FileName);
}

// The ratio is taken from the chart itself, not from the previous field values, so rounding does
// not add up over repeated edits. A chart with an empty side has no ratio and leaves the height
// alone.
void TfmDiagramWizard::edWidthExit() {
  if (!chKeepRatio->isChecked() || !FChart) return;
  const QSize chart = ChartSize();
  if (chart.width() <= 0 || chart.height() <= 0) return;
  const QSignalBlocker block(edHeight);
  edHeight->setValue(qMax(0, DiagramHeightForWidth(edWidth->value(), chart)));
}

void TfmDiagramWizard::edHeightExit() {
  if (!chKeepRatio->isChecked() || !FChart) return;
  const QSize chart = ChartSize();
  if (chart.width() <= 0 || chart.height() <= 0) return;
  const QSignalBlocker block(edWidth);
  edWidth->setValue(qMax(0, DiagramWidthForHeight(edHeight->value(), chart)));
}

void TfmDiagramWizard::Export() {
  const QString fileName = GetFileName().trimmed();
  // Throws on failure, so the lines below run only once the file is in place.
  ExportDiagramImage(FChart, GetFormat(), fileName, edWidth->value(), edHeight->value());
  // The desktop's handler of the file type, with the path as one argument: nothing of the name
  // reaches a shell. Whether it opens is the user's matter.
  if (chOpen->isChecked()) QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

void TfmDiagramWizard::aReadyExecute() {
  try {
    Export();
  } catch (const std::exception& error) {
    // The wizard stays open so that the user can choose another file or format.
    ShowExceptionMessage(&error);
    return;
  }
  // Reached only after a successful export; this result is what ends the modal wizard.
  SetModalResult(mrOk);
}

// Does nothing without a chart. The wizard lives on the stack and works on the caller's chart,
// which must therefore exist until ShowModal returns.
void ShowDiagramExportWizard(QChart* chart, const QString& baseName, const QString& folder) {
  if (!chart) return;
  TfmDiagramWizard wizard;
  wizard.AfterConstruction();
  wizard.SetChart(chart);
  wizard.SetBaseName(baseName);
  wizard.SetFolder(folder);
  wizard.ShowModal();
}
