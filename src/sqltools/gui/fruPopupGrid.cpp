/*
 * Wraps a TfrmcxGrid for use in a drop-down and turns its key and double-click events into one
 * OnClose call. The frame does not close itself: the OnClose handler decides, and can call
 * ClosePopup.
 */
#include "fruPopupGrid.h"

#include "frucxGrid.h"
#include "ucxGridCellEditors.h"

#include <QVBoxLayout>

TfrmPopupGrid::TfrmPopupGrid(QWidget* owner) : QFrame(owner) {
  setObjectName(QStringLiteral("frmPopupGrid"));
  setFrameShape(QFrame::NoFrame);
  frmcxGrid = CreateFrame<TfrmcxGrid>(this);
  frmcxGrid->setObjectName(QStringLiteral("frmcxGrid"));
  frmcxGrid->SetGroupByBox(false);
  auto accept = [this](TfrmcxGrid* grid) {
    // Only a focused cell names a row to take.
    if (grid->GetFocusedField()) Close(true);
  };
  frmcxGrid->OnEnterKey = accept;
  frmcxGrid->OnRowDblClick = accept;
  frmcxGrid->OnEscapeKey = [this](TfrmcxGrid*) { Close(false); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frmcxGrid);
}

TfrmPopupGrid::~TfrmPopupGrid() = default;

void TfrmPopupGrid::Bind(TDataSet* dataset, bool readOnly) {
  frmcxGrid->SetDataSet(dataset);
  frmcxGrid->SetReadOnly(readOnly);
  // The old columns go first, so binding a second dataset does not keep those of the first. A
  // configurator has to be set before Bind to take part in this build.
  frmcxGrid->ClearColumns();
  frmcxGrid->BuildColumns();
  frmcxGrid->BestFitColumns();
}

void TfrmPopupGrid::SetColumnConfigurator(TColumnConfigurator configurator) {
  frmcxGrid->OnColumnInfoCreated = std::move(configurator);
}

void TfrmPopupGrid::ClosePopup() {
  QWidget* window = parentWidget();
  // Expects the chain frame, popup window, editor; with any other parents the call does nothing.
  if (auto* edit = window ? qobject_cast<TcxVGPopupEdit*>(window->parentWidget()) : nullptr)
    edit->ClosePopup();
}

void TfrmPopupGrid::Close(bool accepted) {
  if (OnClose) OnClose(this, accepted);
}
