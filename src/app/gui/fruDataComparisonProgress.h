#pragma once
// The progress of a comparison inside the operation progress form: the source and target table
// being compared, the rows read on each side ("Rows processed: %d") and the time elapsed
// ("Time elapsed: hh:nn:ss"). The compare operation publishes "sourceTableName",
// "targetTableName", "sourceRecordsCount" and "targetRecordsCount"; a missing text shows empty, a
// missing count 0.
//
// Threads: UpdateProgress runs on the GUI thread (the operation raises its progress there, the
// form throttles the repaint); it only sets label texts, so a run of many thousands of updates
// leaves the event loop free.
#include "fruModernProgress.h"
#include "uLocalizer.h"

class QLabel;
class TPropertySuite;

// The comparison's and the synchronization's common part: the table pictures, names and the
// elapsed time.
class TfrmPairProgress : public TfrmModernProgress {
  Q_OBJECT
 public:
  TfrmPairProgress(QWidget* owner, ILocalizerPtr localizer, int iconIndex, const QString& title);
  ~TfrmPairProgress() override;
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override;

  QLabel* imSourceTable;
  QLabel* imTargetTable;
  QLabel* laSourceTableCaption;
  QLabel* laTargetTableCaption;
  QLabel* laSourceTable;
  QLabel* laTargetTable;
  QWidget* pnlTimeElapsed;
  QLabel* laTimeElapsed;

 protected:
  QString Localize(const QString& key, const QString& text) const;
  // "Rows processed: %d".
  QString RowsProcessedText(int count) const;
  // A counter label under the name of the side (0 source, 1 target) or across (-1).
  QLabel* AddCounter(const QString& name, int side);
  ILocalizerPtr FLocalizer;
};

class TfrmDataComparisonProgress : public TfrmPairProgress {
  Q_OBJECT
 public:
  TfrmDataComparisonProgress(QWidget* owner, ILocalizerPtr localizer);
  ~TfrmDataComparisonProgress() override;
  void UpdateProgress(int position, TPropertySuite* info, qint64 elapsed) override;
  QLabel* laSourceRecordCount;
  QLabel* laTargetRecordCount;
};
