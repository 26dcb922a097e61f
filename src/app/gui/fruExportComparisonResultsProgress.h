#pragma once
// The progress of a comparison results export inside the operation progress form: the pair being
// exported, "Export progress: <n> of <total> <set> rows" (at most every 100 milliseconds), the bar
// over the set's rows and the time elapsed. It reads what the export operation publishes
// ("DifferenceType", "RecordCount" and the pair's names). GUI thread only.
#include "fruDataComparisonProgress.h"

#include <QElapsedTimer>

class TfrmExportComparisonResultsProgress : public TfrmPairProgress {
  Q_OBJECT
 public:
  TfrmExportComparisonResultsProgress(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmExportComparisonResultsProgress() override;
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override;
  QLabel* laExportingInfo;

 private:
  QElapsedTimer FLastInfo;
};
