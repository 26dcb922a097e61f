/*
 * Adapts the data grid frame to the interface that object-list presentations expect of a column
 * view. Most calls are forwarded to the inner grid or its table view; what is added here is
 * integer validation, selection by index, hit testing and the link to the application's grid
 * options. The constructor creates the grid before anything else uses it, and the other methods
 * rely on it being there.
 */
#include "fruGrid.h"

#include "BandInfoList.h"
#include "GUIOptions.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uLocalizer.h"
#include "ucxGUIUtils.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Null when the settings or their GUI options are missing, so callers must check the result before
// reading an option.
TAppGrids* GridOptions() {
  TGUIAppSettings* settings = GetGUIAppSettings();
  return settings && settings->GetGUIOptions() ? settings->GetGUIOptions()->GetProperties()->GetGrids() : nullptr;
}

}  // namespace

TfrmGrid::TfrmGrid(QWidget* owner) : TfrmColumnView(owner) {
  resize(500, 331);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FGrid = new TfrmcxGrid(this);
  layout->addWidget(FGrid);
  // Blank text is valid and becomes a null variant, not zero. For example, " 42 " is stored as 42,
  // while "9223372036854775808", one past the 64-bit maximum, sets the error flag and leaves the
  // value alone.
  FGrid->OnValidateValue = [](const QString& text, QVariant& value, QString& errorText, bool& error) {
    if (IsValidInt64Text(text)) {
      value = text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed().toLongLong());
      return;
    }
    error = true;
    errorText = GetCurrentLocalizer()->LocalizeString(QStringLiteral("langInvalidIntValue"),
                                                      QStringLiteral("Invalid integer value"));
  };
  if (TAppGrids* options = GridOptions()) {
    FGrid->SetImmediateEditor(options->ImmediateEditor);
  }
  // Comes after the grid is created because GetControl dereferences FGrid.
  BindControl();
}

bool TfrmGrid::IsValidInt64Text(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return true;
  bool ok = false;
  // The number is discarded; only the flag matters, and it turns false for malformed text as well
  // as for overflow.
  trimmed.toLongLong(&ok);
  return ok;
}

QAbstractItemView* TfrmGrid::GetControl() const {
  return FGrid->GetView();
}

bool TfrmGrid::IsPointOnData(int x, int y) {
  QTableView* view = FGrid->GetView();
  // The point arrives in the view's coordinates, and the viewport is offset inside the view by the
  // headers. With the viewport at (30, 20), the point (35, 25) becomes (5, 5), while (10, 25)
  // becomes (-20, 5) and is rejected as lying on a header.
  const QPoint inViewport = QPoint(x, y) - view->viewport()->pos();
  if (!view->viewport()->rect().contains(inViewport)) return false;
  // Nothing there, or a record.
  return true;
}

void TfrmGrid::SelectAll() {
  FGrid->GetView()->selectAll();
}

int TfrmGrid::GetSelectedCount() {
  QItemSelectionModel* selection = FGrid->GetView()->selectionModel();
  // selectedRows counts only rows selected across all their columns, so a few selected cells in a
  // row do not count.
  return selection ? int(selection->selectedRows().size()) : 0;
}

void TfrmGrid::SelectIndex(int index) {
  QTableView* view = FGrid->GetView();
  QAbstractItemModel* model = view->model();
  // An index out of range returns before the selection is cleared, so the earlier selection
  // survives.
  if (!model || index < 0 || index >= model->rowCount()) return;
  view->clearSelection();
  // Selects the whole row without moving the current index, so the focused cell stays where it
  // was.
  view->selectionModel()->select(model->index(index, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfrmGrid::RestoreLayout(const QString& key) {
  TAppGrids* options = GridOptions();
  if (!options || !options->GetSaveColumns()) return;
  RestoreGridViewLayout(FGrid->GetView(), key, QString());
}

void TfrmGrid::SaveLayout(const QString& key) {
  StoreGridViewLayout(FGrid->GetView(), key, QString());
}

void TfrmGrid::SetColumnAutoWidth(bool value) {
  // Kept here as well because GetColumnAutoWidth answers from this field without asking the grid.
  FColumnAutoWidth = value;
  FGrid->SetColumnAutoWidth(value);
}

void TfrmGrid::ClearColumns() {
  FGrid->ClearColumns();
}

void TfrmGrid::ApplyRowEditing() {
  FGrid->GetView()->viewport()->update();
}

int TfrmGrid::ColumnIndexByFieldName(const QString& fieldName) {
  return FGrid->FindColumnOfField(fieldName);
}

TColumnInfo* TfrmGrid::GetFocusedColumn() {
  return FGrid->GetFocusedColumnInfo();
}

void TfrmGrid::AddColumn(TColumnInfo* info) {
  FGrid->AddColumn(info);
}

void TfrmGrid::SetDataSet(TDataSet* dataset) {
  FGrid->SetDataSet(dataset);
}

void TfrmGrid::SetReadOnly(bool value) {
  FGrid->SetReadOnly(value);
}

void TfrmGrid::SetEmptyText(const QString& text) {
  FGrid->SetEmptyText(text);
}

QString TfrmGrid::GetEmptyText() const {
  return FGrid->GetEmptyText();
}

bool TfrmGrid::IsGrouped() const {
  return FGrid->IsGrouped();
}

int TfrmGrid::GetGroupRowCount() const {
  return FGrid->GetGroupRowCount();
}

void TfrmGrid::FullExpand() {
  FGrid->FullExpand();
}

void TfrmGrid::FullCollapse() {
  FGrid->FullCollapse();
}

QVariant TfrmGrid::GetCellValue(int row, const QString& fieldName) const {
  return FGrid->GetRowFieldValue(row, fieldName);
}

bool TfrmGrid::IsDataCellAt(int x, int y) const {
  // A negative row from the grid means that no data row lies at the point.
  return FGrid->DataRowAt(QPoint(x, y)) >= 0;
}

QVariant TfrmGrid::GetValueAt(int x, int y, const QString& fieldName) const {
  return FGrid->GetValueAt(QPoint(x, y), fieldName);
}

void TfrmGrid::SetRowNumbers(bool show, int digitCount, bool leadingZeros) {
  FGrid->SetRowNumbers(show, digitCount, leadingZeros);
}

void TfrmGrid::AddBand(const TBandInfo& band) {
  FGrid->AddBand(band.GetCaption(), band.GetFixedLeft(), band.GetVisible());
}

int TfrmGrid::ContentHeight() {
  return FGrid->GetPreferredHeight();
}
