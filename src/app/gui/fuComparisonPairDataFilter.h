#pragma once
// The "WHERE condition" dialog over the pair's filter frame: "Check conditions" checks both
// conditions and says so; OK checks them silently and closes only when both pass, then the pair
// takes them. Cancel leaves the pair as it was. GUI thread only.

#include "fruComparisonPairDataFilter.h"
#include "fuCoreOkDialog.h"

class TfmComparisonPairDataFilter : public TfmCoreOkDialog {
  Q_OBJECT
 public:
  TfmComparisonPairDataFilter(QWidget* owner, ILocalizerPtr localizer, TDataComparisonPair* pair);
  ~TfmComparisonPairDataFilter() override;

  TfrmComparisonPairDataFilter* GetFrame() const { return FFrame; }
  QPushButton* GetCheckConditionsButton() const { return buCheckConditions; }

  void buCheckConditionsClick();
  // Closes with OK only when both conditions pass.
  void aOkExecute();

 private:
  TfrmComparisonPairDataFilter* FFrame;
  QPushButton* buCheckConditions;
};

// Shows the dialog for the pair; on OK the pair takes the two filters and the answer is True.
// The side check (see TfrmComparisonPairDataFilter) is optional.
bool EditPairFilter(QWidget* owner, TDataComparisonPair* pair, ILocalizerPtr localizer,
                    TfrmComparisonPairDataFilter::TSideCheck sideCheck = {});
