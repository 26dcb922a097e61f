/*
 * Shows PDF bytes in a QPdfView that exists only while a document is loaded. The file and device
 * loaders both end in the QByteArray overload of LoadFromStream, which checks the bytes, drops the
 * previous document and builds a chain: FBytes feeds FDevice, FDevice feeds FDocument, and
 * FDocument feeds FView. Since each link reads from the one before it, Unload takes them down in
 * the opposite order. FNotPDF turns false only when the whole chain stands, and HasDocument and
 * PageCount rely on it.
 */
#include "fruPDFViewer.h"

#include "uLocalizer.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>


namespace {
// A document larger than this is not handed to the renderer.
constexpr qint64 kMaxPdfSize = qint64(1) << 31;
}  // namespace

TfrmPDFViewer::TfrmPDFViewer(QWidget* owner) : QFrame(owner) {
  setObjectName(QStringLiteral("frmPDFViewer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pnlNoPdfInstalled = new QWidget(this);
  pnlNoPdfInstalled->setObjectName(QStringLiteral("pnlNoPdfInstalled"));
  auto* top = new QHBoxLayout(pnlNoPdfInstalled);
  top->addWidget(new QLabel(LocalizeText(QStringLiteral("langPdfNotInstalled"),
                                         QStringLiteral("The PDF viewer is not available.")),
                            pnlNoPdfInstalled));
  buDownload = new QPushButton(LocalizeText(QStringLiteral("langDownloadNow"), QStringLiteral("Download now!")),
                               pnlNoPdfInstalled);
  buDownload->setObjectName(QStringLiteral("buDownload"));
  // The renderer is built in; there is nothing to download.
  buDownload->setVisible(false);
  top->addWidget(buDownload);
  top->addStretch();
  pnlNoPdfInstalled->setVisible(!IsInstalled());
  layout->addWidget(pnlNoPdfInstalled);
  pnlNonValidPDF = new QWidget(this);
  pnlNonValidPDF->setObjectName(QStringLiteral("pnlNonValidPDF"));
  auto* overlay = new QVBoxLayout(pnlNonValidPDF);
  laNotPDF = new QLabel(LocalizeText(QStringLiteral("langNotAPdf"), QStringLiteral("Not a PDF")), pnlNonValidPDF);
  laNotPDF->setObjectName(QStringLiteral("laNotPDF"));
  laNotPDF->setAlignment(Qt::AlignCenter);
  QFont font = laNotPDF->font();
  font.setPointSize(font.pointSize() * 2);
  laNotPDF->setFont(font);
  // Disabled only for the greyed look; the label takes no input.
  laNotPDF->setEnabled(false);
  overlay->addWidget(laNotPDF);
  pnlNonValidPDF->setVisible(false);
  layout->addWidget(pnlNonValidPDF, 1);
  FDevice.setBuffer(&FBytes);
}

TfrmPDFViewer::~TfrmPDFViewer() {
  // FView is a child widget, which the QWidget destructor would delete only after FDocument,
  // FDevice and FBytes are gone. Unloading here removes the view while they still exist.
  Unload();
}

void TfrmPDFViewer::LoadFromStream(const QByteArray& data) {
  // The signature must be the very first bytes: empty data, or even a line break before "%PDF", is
  // turned away here.
  if (!data.startsWith("%PDF") || data.size() > kMaxPdfSize) {
    ShowNotPDF();
    return;
  }
  // The document reads from the device over our own copy of the (shared) bytes.
  Unload();
  FBytes = data;
  // QBuffer ignores setBuffer while it is open, so the Unload above, which closes it, has to come
  // first.
  FDevice.setBuffer(&FBytes);
  FDevice.open(QIODevice::ReadOnly);
  FDocument = std::make_unique<QPdfDocument>();
  FDocument->load(&FDevice);
  if (FDocument->status() != QPdfDocument::Status::Ready || FDocument->pageCount() <= 0) {
    ShowNotPDF();
    return;
  }
  FView = new QPdfView(this);
  FView->setObjectName(QStringLiteral("PdfView"));
  FView->setPageMode(QPdfView::PageMode::MultiPage);
  FView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  FView->setDocument(FDocument.get());
  static_cast<QVBoxLayout*>(layout())->addWidget(FView, 1);
  FNotPDF = false;
  FView->show();
  pnlNonValidPDF->setVisible(false);
  // While the frame itself is hidden the new view is not visible either and gets no focus here;
  // resizeEvent can give it later.
  if (FView->isVisible()) FView->setFocus();
}

void TfrmPDFViewer::LoadFromStream(QIODevice* stream) {
  LoadFromStream(stream->readAll());
}

void TfrmPDFViewer::LoadFromFile(const QString& fileName) {
  if (!IsInstalled())
    throw EPDFIsNotInstalledError(LocalizeText(QStringLiteral("langPdfViewerNotInstalled"),
                                               QStringLiteral("PDF Viewer is not installed")));
  QFile file(fileName);
  if (!QFileInfo::exists(fileName))
    throw EFileError(LocalizeText(QStringLiteral("langFileNotFound"), QStringLiteral("File %s not found"))
                         .replace(QStringLiteral("%s"), fileName));
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(QStringLiteral("Cannot read the file %1: %2").arg(fileName, file.errorString()));
  LoadFromStream(file.readAll());
}

void TfrmPDFViewer::SaveToFile(const QString& fileName) {
  QSaveFile file(fileName);
  // The checks run left to right, so commit is reached only after a full write. QSaveFile replaces
  // the target on commit, so a failure before that leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(FBytes) != FBytes.size() || !file.commit())
    throw EFileError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}

void TfrmPDFViewer::SaveAs() {
  if (!HasDocument()) return;
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({LocalizeText(QStringLiteral("langPdfFiles"), QStringLiteral("PDF files")) +
                             QStringLiteral(" (*.pdf)"),
                         LocalizeText(QStringLiteral("langAllFiles"), QStringLiteral("All files")) +
                             QStringLiteral(" (*)")});
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveToFile(dialog.selectedFiles().constFirst());
}

void TfrmPDFViewer::Unload() {
  if (FView) {
    // The view lets go of the document before either is destroyed; deleting the widget also takes
    // it out of the layout.
    FView->setDocument(nullptr);
    delete FView;
    FView = nullptr;
  }
  FDocument.reset();
  FDevice.close();
  FBytes.clear();
  FNotPDF = true;
}

int TfrmPDFViewer::PageCount() const {
  return FDocument && !FNotPDF ? FDocument->pageCount() : 0;
}

void TfrmPDFViewer::ShowNotPDF() {
  // A refused load therefore also removes the document shown before it.
  Unload();
  FNotPDF = true;
  pnlNonValidPDF->setVisible(true);
}

void TfrmPDFViewer::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // Focus moves only inside the active window, so resizing a background window does not take the
  // keyboard from elsewhere.
  if (FView && FView->isVisible() && FView->isEnabled() && isActiveWindow()) FView->setFocus();
}
