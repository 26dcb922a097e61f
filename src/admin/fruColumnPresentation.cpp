/*
 * Fills a column view from its controller. BindView gives the view BuildColumns as its callback,
 * and a new list or a recreated controller asks the view to rebuild.
 */
#include "fruColumnPresentation.h"

#include "fruColumnView.h"
#include "uColumnInfo.h"
#include "uGUIController.h"

TfrmColumnPresentation::TfrmColumnPresentation(QWidget* owner) : TfrmPresentation(owner) {}

TfrmColumnView* TfrmColumnPresentation::GetColumnView() const {
  // The cast is unchecked, so the view must really be a TfrmColumnView.
  return static_cast<TfrmColumnView*>(GetView());
}

void TfrmColumnPresentation::BindView() {
  TfrmPresentation::BindView();
  TfrmColumnView* view = GetColumnView();
  view->SetColumnAutoWidth(true);
  view->OnBuildColumns = [this] { BuildColumns(); };
}

void TfrmColumnPresentation::BuildColumns() {
  // Runs even when there is no controller and no columns follow.
  BeforeBuildColumns();
  TVGObjectListController* controller = GetController();
  if (!controller) return;
  TfrmColumnView* view = GetColumnView();
  for (int i = 0; i < controller->GetColumnCount(); ++i)
    if (view->IsColumnVisible(controller->GetColumn(i))) view->AddColumn(controller->GetColumn(i));
}

void TfrmColumnPresentation::AfterListAssigned() {
  TfrmPresentation::AfterListAssigned();
  // With a kept layout the first list builds the columns and later ones leave them; otherwise each
  // list rebuilds.
  if (!KeepsLayout() || !FColumnsBuilt) GetColumnView()->RebuildColumns();
  FColumnsBuilt = true;
}

void TfrmColumnPresentation::RecreateController() {
  TfrmPresentation::RecreateController();
  // Rebuilds even when the layout is kept, because the column descriptions come from the
  // controller.
  GetColumnView()->RebuildColumns();
}

void TfrmColumnPresentation::ViewDblClick(QObject* sender) {
  TColumnInfo* focused = GetColumnView()->GetFocusedColumn();
  if (!focused || focused->ReadOnly) TfrmPresentation::ViewDblClick(sender);
}

void TfrmColumnPresentation::RowChanged() {
  TfrmPresentation::RowChanged();
  if (GetController() && !GetController()->IsReadOnly()) GetColumnView()->ApplyRowEditing();
}
