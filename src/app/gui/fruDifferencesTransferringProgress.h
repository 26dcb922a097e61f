#pragma once
// The progress of a synchronization inside the operation progress form: the pair being
// synchronized, the statements written so far ("Rows processed: %d" from "recordsCount") and the
// time elapsed. Threads: as the comparison's progress frame.
#include "fruDataComparisonProgress.h"

class TfrmDifferencesTransferringProgress : public TfrmPairProgress {
  Q_OBJECT
 public:
  TfrmDifferencesTransferringProgress(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmDifferencesTransferringProgress() override;
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override;
  QLabel* laRecordCount;
};
