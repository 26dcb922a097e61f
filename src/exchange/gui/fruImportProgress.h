#pragma once
// The progress of a data import inside the operation progress form: where the rows come from (a
// file with its format's picture, or an ODBC data source), the target table, the counters of
// processed rows, inserted rows and insertion errors, and the time elapsed. The counters come from
// the statistics the import hands with each progress call ("Processed", "Errors", "Inserted").
// GUI thread only.
#include "fruModernProgress.h"

class QLabel;

class TfrmImportProgress : public TfrmModernProgress {
  Q_OBJECT
 public:
  TfrmImportProgress(QWidget* owner, const QString& title);
  ~TfrmImportProgress() override;

  // The bar, the time (only when it differs from the one shown) and, with statistics, the three
  // counters (a missing value shows 0).
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override;
  // The source in bold: a file name loses middle path parts to fit, any other text its end.
  void SetSource(const QString& text, int imageIndex, bool isFile);
  void SetTarget(const QString& text, int imageIndex);

  QLabel* GetSourceLabel() const { return laSourceValue; }
  QLabel* GetTargetLabel() const { return laTargetValue; }
  QLabel* GetProcessedLabel() const { return laProcessedValue; }
  QLabel* GetInsertedLabel() const { return laInsertedValue; }
  QLabel* GetErrorsLabel() const { return laErrorsValue; }
  QLabel* GetTimeLabel() const { return laTimeValue; }

 protected:
  void DoReset() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutInfo();

  QWidget* pnlInfo;
  QLabel* imSource;
  QLabel* laSourceValue;
  QLabel* imTarget;
  QLabel* laTargetValue;
  QLabel* laProcessedValue;
  QLabel* laInsertedValue;
  QLabel* laErrorsValue;
  QLabel* laTimeValue;
  QString FSourceText;
  bool FSourceIsFile = false;
  QString FLastTime;
};
