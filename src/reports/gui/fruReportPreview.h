#pragma once
// The preview of a designed report (ReportDesign.h): its prepared pages on Qt's print preview,
// zoomed to fit the frame's width when asked.
//
// Contract: the report outlives the frame or is replaced first. GUI thread only.

#include "fruBase.h"

#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class TDesignedReport;

class TfrmReportPreview : public TfrmBase {
  Q_OBJECT
 public:
  explicit TfrmReportPreview(QWidget* owner = nullptr);
  ~TfrmReportPreview() override;

  void SetReport(TDesignedReport* report);
  TDesignedReport* GetReport() const { return FReport; }
  // An empty report script becomes "begin end."; the report is prepared anew and the preview
  // shows its pages. Errors of the run reach the caller.
  void PrepareReport();
  void SetZoom(double scale);
  // The page's width fills the frame (less 50 pixels); nothing without a report.
  void FitWidth();
  // The pages the preview shows.
  int GetPageCount() const;
  QPrintPreviewWidget* GetPreview() const { return frxPreview; }

 private:
  TDesignedReport* FReport = nullptr;
  std::unique_ptr<QPrinter> FPrinter;
  QPrintPreviewWidget* frxPreview;
};
