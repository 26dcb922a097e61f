/*
 * Shows an object list's rows in a grid and keeps grid, selection and record position in step. The
 * constructor builds the view, and BindView ties it to mtItems, the data set the rows are read
 * from. When the list changes, AfterListChanged puts up a loading text; Refill later syncs the
 * model, replaces that text, expands the groups and selects the current record's row. Callers that
 * move to another object clear the selection first, because SelectFocusedRow adds to it. Objects
 * are read back from cells through the controller's object field.
 */
#include "fruGridPresentation.h"

#include "BandInfoList.h"
#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "GUIOptions.h"
#include "GUIStandards.h"
#include "VGMisc.h"
#include "VGObjects.h"
#include "dmImages.h"
#include "fruGrid.h"
#include "frucxGrid.h"
#include "uColumnInfo.h"
#include "uActionList.h"
#include "uDataSet.h"
#include "uGUIController.h"
#include "uLocalizer.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QLatin1String(key), QLatin1String(text));
}

// Null when the settings or their GUI options are missing; BindView then leaves the row numbers as
// they are.
TAppGrids* GridOptions() {
  TGUIAppSettings* settings = GetGUIAppSettings();
  return settings && settings->GetGUIOptions() ? settings->GetGUIOptions()->GetProperties()->GetGrids() : nullptr;
}

}  // namespace

TfrmGridPresentation::TfrmGridPresentation(QWidget* owner) : TfrmColumnPresentation(owner) {
  acExpandAll = new QAction(Localized("langExpandAll", "Expand all"), this);
  acExpandAll->setObjectName(QStringLiteral("acExpandAll"));
  acCollapseAll = new QAction(Localized("langCollapseAll", "Collapse all"), this);
  acCollapseAll->setObjectName(QStringLiteral("acCollapseAll"));
  // The grid is looked up when the action fires, so the actions can be connected before InitView
  // has made the view.
  connect(acExpandAll, &QAction::triggered, this, [this] { GetGrid()->FullExpand(); });
  connect(acCollapseAll, &QAction::triggered, this, [this] { GetGrid()->FullCollapse(); });
  // In the frame's popup menu, after the object actions.
  alFrame->addAction(acExpandAll);
  alFrame->addAction(acCollapseAll);
  SetActionMenuFlags(acExpandAll, {amfBeginGroup, amfNoImageBar});
  SetActionMenuFlags(acCollapseAll, {amfNoImageBar});
  // Done here because overrides such as CreateView and BindView can't be reached from the base
  // constructor. acExpandAllUpdate reads the grid, so it has to come after.
  InitView();
  acExpandAllUpdate();
}

TfrmCustomView* TfrmGridPresentation::CreateView() {
  return new TfrmGrid(this);
}

// The unchecked cast holds because CreateView makes nothing but a TfrmGrid.
TfrmGrid* TfrmGridPresentation::GetGrid() const {
  return static_cast<TfrmGrid*>(GetView());
}

void TfrmGridPresentation::BindView() {
  TfrmColumnPresentation::BindView();
  TfrmGrid* grid = GetGrid();
  TfrmcxGrid* frame = grid->GetGridFrame();
  grid->SetDataSet(mtItems.get());
  frame->SetMultiSelect(true);
  frame->OnCustomDrawCell = [this](TfrmcxGrid* frame, const QModelIndex& index, QString&, QColor& foreground) {
    // Name columns take the colour the environment gives the row's object.
    const TGridColumn& column = frame->GetColumn(index.column());
    // Leaving early keeps the foreground colour the grid passed in.
    if (!column.Info || !column.Info->ObjectColumn) return;
    TVGEnvironmentInfo* info = GetEnvironmentInfo();
    if (!info || !GetController()) return;
    TVGObject* object = TVGObjectListController::ObjectOfValue(
        GetGrid()->GetCellValue(index.row(), GetController()->GetObjectField()->FieldName()));
    if (!object) return;
    const QColor colour = ToQColor(info->GetObjectFontColor(object));
    if (colour.isValid()) foreground = colour;
  };
  frame->OnCellImage = [](TfrmcxGrid* frame, const QModelIndex& index) -> QIcon {
    const TGridColumn& column = frame->GetColumn(index.column());
    if (!column.Info || column.Info->ImageFieldName.isEmpty()) return QIcon();
    const QVariant value = frame->GetRowFieldValue(index.row(), column.Info->ImageFieldName);
    const TImageList& images = GetImagesModule()->ImageList;
    // A null value becomes -1 and so fails the range check below. With 10 images, 0 to 9 give an
    // icon, while 10 or -1 give an empty one.
    const int image = value.isNull() ? -1 : value.toInt();
    return image >= 0 && image < images.size() ? images.at(image) : QIcon();
  };
  if (TAppGrids* options = GridOptions(); options && options->GetRowNumbers()) {
    const TGUIGridRowNumbers* numbers = options->GetRowNumbers();
    grid->SetRowNumbers(numbers->DisplayRowNumbers, numbers->MaxDigitCount, numbers->DisplayLeadingZeros);
  }
  // A fixed band left empty and the band of the columns.
  grid->AddBand(TBandInfo(QString(), true, false));
  grid->AddBand(TBandInfo(QString(), false, true));
}

void TfrmGridPresentation::acExpandAllUpdate() {
  // Both tests count: a grouped grid over an empty list has no group rows, so there is nothing to
  // expand.
  const bool enabled = GetGrid()->IsGrouped() && GetGrid()->GetGroupRowCount() > 0;
  for (QAction* action : {acExpandAll, acCollapseAll}) {
    action->setEnabled(enabled);
    action->setVisible(enabled);
  }
}

// The custom text wins, then the callback's caption in angle brackets, then the localized pattern.
// A list whose full name is "Tables" gives "<No tables>" with the default text.
QString TfrmGridPresentation::GetEmptyText() {
  if (!FCustomEmptyText.isEmpty()) return FCustomEmptyText;
  TVGObjectList* list = GetObjectList();
  if (!list) return QString();
  QString caption;
  if (OnGetEmptyCaption) OnGetEmptyCaption(list, caption);
  if (!caption.isEmpty()) return QLatin1Char('<') + caption + QLatin1Char('>');
  return Localized("langNoItems", "<No %s>").replace(QLatin1String("%s"), list->GetFullName(0, false).toLower());
}

void TfrmGridPresentation::AfterListChanged() {
  TfrmColumnPresentation::AfterListChanged();
  TVGObjectList* list = GetObjectList();
  GetGrid()->SetEmptyText(list ? Localized("langLoadingItems", "Loading %s...")
                                     .replace(QLatin1String("%s"), list->GetFullName(0, false).toLower())
                               : QString());
}

void TfrmGridPresentation::Refill() {
  TfrmColumnPresentation::Refill();
  TfrmGrid* grid = GetGrid();
  // The rows were filled with the grid's controls off: it follows now, not at the next event.
  grid->GetGridFrame()->GetModel()->Resync();
  grid->SetReadOnly(!GetController() || GetController()->IsReadOnly());
  grid->SetEmptyText(GetEmptyText());
  // Groups the user had collapsed are open again after a refill. The actions are updated
  // afterwards, when the group rows are known.
  if (grid->IsGrouped()) grid->FullExpand();
  acExpandAllUpdate();
  SelectFocusedRow();
}

void TfrmGridPresentation::ClearSelection() {
  GetGrid()->GetGridFrame()->GetView()->clearSelection();
}

void TfrmGridPresentation::SelectFocusedRow() {
  TfrmcxGrid* frame = GetGrid()->GetGridFrame();
  TDataSet* table = mtItems.get();
  if (!table->Active() || table->IsEmpty()) return;
  // Record and view row are different numbers once group rows take up places, so the model
  // translates. A negative result means there is no row to select.
  const int row = frame->GetModel()->RowOfRecord(table->CurrentIndex());
  if (row < 0) return;
  frame->FollowDataSet(row);
  QTableView* view = frame->GetView();
  // Select without Clear adds the row to what is already selected; LocateByName and
  // SetFocusedObject therefore call ClearSelection first.
  view->selectionModel()->select(view->model()->index(row, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool TfrmGridPresentation::LocateByName(const QString& name) {
  ClearSelection();
  const bool found = TfrmColumnPresentation::LocateByName(name);
  // Runs whether or not the name was found, so that the selection cleared above comes back on the
  // current record.
  SelectFocusedRow();
  return found;
}

void TfrmGridPresentation::SetFocusedObject(TVGObject* object) {
  ClearSelection();
  TfrmColumnPresentation::SetFocusedObject(object);
  SelectFocusedRow();
}

void TfrmGridPresentation::BeforeChange() {
  TfrmColumnPresentation::BeforeChange();
  // Disabled until AfterChange. setEnabled does not count its calls, so a single AfterChange
  // enables the grid again.
  GetGrid()->setEnabled(false);
}

void TfrmGridPresentation::AfterChange(bool value) {
  TfrmColumnPresentation::AfterChange(value);
  GetGrid()->setEnabled(true);
}

void TfrmGridPresentation::GetSelectedObjects(std::vector<TVGObject*>& objects) {
  objects.clear();
  if (!mtItems->Active() || mtItems->IsEmpty() || !GetController()) return;
  // With one row or none selected, GetSelectedObject decides and the view's selection is not read.
  if (GetSelectedCount() == 1 || GetSelectedCount() == 0) {
    if (TVGObject* object = GetSelectedObject()) objects.push_back(object);
    return;
  }
  QTableView* view = GetGrid()->GetGridFrame()->GetView();
  QModelIndexList rows = view->selectionModel()->selectedRows();
  // Qt returns selected rows in no promised order. Selecting row 7 and then row 2 may give 7, 2;
  // sorting makes it 2, 7.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  const QString objectField = GetController()->GetObjectField()->FieldName();
  for (const QModelIndex& index : rows) {
    if (GetGrid()->GetGridFrame()->IsGroupRow(index.row())) continue;
    if (TVGObject* object = TVGObjectListController::ObjectOfValue(GetGrid()->GetCellValue(index.row(), objectField)))
      objects.push_back(object);
  }
}

// Coordinates outside a data row give a value without an object, hence null, as does a missing
// controller.
TVGObject* TfrmGridPresentation::ObjectAt(int x, int y) {
  if (!GetController()) return nullptr;
  return TVGObjectListController::ObjectOfValue(
      GetGrid()->GetValueAt(x, y, GetController()->GetObjectField()->FieldName()));
}

int TfrmGridPresentation::ContentHeight() {
  return GetGrid()->ContentHeight();
}

void RegisterGridPresentationFrame() {
  // Has to run before a frame is asked for by this name.
  RegisterWindowMaker<TDBAFormManager::TFrameMaker>(
      QStringLiteral("TfrmGridPresentation"),
      [](QWidget* owner) -> QWidget* { return CreateFrame<TfrmGridPresentation>(owner); });
}
