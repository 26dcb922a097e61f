#pragma once
// The paging bar a data frame places in its bar: the options frame bound to a row-window model
// (ILimitNavigator). UpdateView shows the page size, the hints "LIMIT <n> OFFSET <m>" of each move
// and which moves make sense: backward moves away from the first page, forward moves while the
// known row count lies past the window; an unknown count (-1) allows only backward moves, and
// after "fetch all" nothing is enabled. GUI thread only.

#include "fruDBALocalized.h"
#include "uLimitNavigator.h"

class TfrmLimitOptions;

class TfrmLimitNavigator : public TfrmDBALocalized {
  Q_OBJECT
 public:
  TfrmLimitNavigator(QWidget* owner, const ILimitNavigatorPtr& navigator);
  ~TfrmLimitNavigator() override;

  // Shows the navigator's state when it differs from the held one.
  void SetNavigator(const ILimitNavigatorPtr& navigator);
  ILimitNavigatorPtr GetNavigator() const { return FNavigator; }
  void UpdateView();
  TfrmLimitOptions* GetOptions() const { return frmLimitOptions; }

 private:
  ILimitNavigatorPtr FNavigator;
  TfrmLimitOptions* frmLimitOptions;
  // The page size shown is being set by UpdateView, not by the user.
  bool FUpdating = false;
};
