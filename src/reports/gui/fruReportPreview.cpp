/*
 * Shows a report in Qt's print preview: PrepareReport runs the report and then has the preview
 * repaint, which calls back through paintRequested to print the prepared pages on FPrinter.
 * SetReport alone neither prepares nor repaints.
 */
#include "fruReportPreview.h"

#include "ReportDesign.h"

#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

TfrmReportPreview::TfrmReportPreview(QWidget* owner)
    : TfrmBase(owner), FPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)) {
  setObjectName(QStringLiteral("frmReportPreview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frxPreview = new QPrintPreviewWidget(FPrinter.get(), this);
  frxPreview->setObjectName(QStringLiteral("frxPreview"));
  layout->addWidget(frxPreview);
  connect(frxPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
    if (FReport) FReport->Print(printer);
  });
}

TfrmReportPreview::~TfrmReportPreview() {
  // The preview control goes before the printer it paints on.
  delete frxPreview;
}

void TfrmReportPreview::SetReport(TDesignedReport* report) {
  FReport = report;
}

void TfrmReportPreview::PrepareReport() {
  if (!FReport) return;
  // The default script is written into the report itself, so it stays there after the preview.
  if (FReport->ScriptText.trimmed().isEmpty()) FReport->ScriptText = QStringLiteral("begin end.");
  FReport->PrepareReport();
  frxPreview->updatePreview();
}

void TfrmReportPreview::SetZoom(double scale) {
  if (scale > 0) frxPreview->setZoomFactor(scale);
}

void TfrmReportPreview::FitWidth() {
  if (!FReport) return;
  // Millimetres to pixels at 96 per inch: a 210 mm page is about 794 pixels, so a preview 450 wide
  // gets the zoom 400 / 794, about 0.5.
  const double page = FReport->PaperWidth * 96 / 25.4;
  const double width = frxPreview->width() - 50;
  if (page > 0 && width > 0) SetZoom(width / page);
}

int TfrmReportPreview::GetPageCount() const {
  return frxPreview->pageCount();
}
