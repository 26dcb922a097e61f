#pragma once
// The "Data comparison" page of the application options: how values compare (case, surrounding
// blanks), where the differences of a run are kept, which row sets a run processes and what a
// statement the target rejects does. It edits the option objects given at construction and the
// behaviour values of the application settings (none of them owned). GUI thread only.
#include "fruOptionsPage.h"

class TDataComparerAppSettings;
class TDataComparisonOptions;
class TPerformanceOptions;
class TcxCategoryRow;
class TcxEditorRow;
class TcxVerticalGrid;

class TfrmDataComparisonOptionsPage : public TfrmOptionsPage {
  Q_OBJECT
 public:
  TfrmDataComparisonOptionsPage(QWidget* owner, int pageId, int helpContext, TDataComparisonOptions* options,
                                TPerformanceOptions* performance, TDataComparerAppSettings* settings);
  ~TfrmDataComparisonOptionsPage() override;

  void ReadOptions() override;
  void WriteOptions() override;

  TcxVerticalGrid* vgDataComparisonOptions;
  TcxEditorRow* vrIgnoreCase;
  TcxEditorRow* vrIgnoreTrallingSpaces;
  TcxEditorRow* vrStoreComparisonResultsOnTheDisk;
  TcxEditorRow* vrProcessDifferentRecords;
  TcxEditorRow* vrProcessSourceOnlyRecords;
  TcxEditorRow* vrProcessTargetOnlyRecords;
  TcxEditorRow* vrProcessIdenticalRecords;
  TcxEditorRow* vrOnTransferError;

 private:
  TDataComparisonOptions* FOptions;
  TPerformanceOptions* FPerformance;
  TDataComparerAppSettings* FSettings;
};
