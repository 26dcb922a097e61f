#pragma once
// A presentation whose view has columns: the view's columns come from the controller's column
// descriptions (those the view shows), are built for every new list unless the layout is kept,
// and follow the editability of the current row. GUI thread only.

#include "fruPresentation.h"

class TfrmColumnView;

class TfrmColumnPresentation : public TfrmPresentation {
  Q_OBJECT
 public:
  explicit TfrmColumnPresentation(QWidget* owner = nullptr);
  TfrmColumnView* GetColumnView() const;
  // Only where there is no focused column or it is read-only: a double click into an editable
  // cell edits the cell.
  void ViewDblClick(QObject* sender) override;

 protected:
  virtual void BeforeBuildColumns() {}
  void BindView() override;
  void AfterListAssigned() override;
  void RecreateController() override;
  void RowChanged() override;
  void BuildColumns();

 private:
  bool FColumnsBuilt = false;
};
