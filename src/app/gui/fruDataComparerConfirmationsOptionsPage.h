#pragma once
// The comparer's "Confirmations" page of the application options: one switch per question the
// wizard asks before it resets mappings, removes pairs or goes on after a rejected statement. It
// edits the confirmations object given at construction (not owned). GUI thread only.
#include "fruOptionsPage.h"

class QCheckBox;
class TDataComparerConfirmations;

class TfrmDataComparerConfirmationsOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmDataComparerConfirmationsOptionsPage(QWidget* owner, int pageId, int helpContext,
                                           TDataComparerConfirmations* confirmations);
  ~TfrmDataComparerConfirmationsOptionsPage() override;

  void ReadOptions() override;
  void WriteOptions() override;

  QCheckBox* chConfirmResetAllPairs;
  QCheckBox* chConfirmResetAllColumnMappings;
  QCheckBox* chConfirmResetSinglePair;
  QCheckBox* chConfirmRemovePairs;
  QCheckBox* chConfirmOnTransferError;

 private:
  TDataComparerConfirmations* FConfirmations;
};
