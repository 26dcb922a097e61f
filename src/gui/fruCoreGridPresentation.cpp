/*
 * Shows a controller's rows in a grid, pairs two such grids with move buttons, and builds a
 * sort-order dialog on that pair. A presentation binds the controller's table and columns, and two
 * notifier subscriptions tell it when rows change or the controller goes away. The dual list edits
 * no collection itself: a click hands the move to a handler, then both controllers and the buttons
 * are refreshed. The sorter supplies those handlers, loads captions from the grid into two
 * collections, and writes the sorted one back on OK. Captions are what link sort items to grid
 * columns.
 */
#include "fruCoreGridPresentation.h"

#include "fruModernInfoPanel.h"
#include "fruTitle.h"
#include "fuCoreDialog.h"
#include "uDatasetUtils.h"
#include "uException.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// --- Presentation

TfrmCoreGridPresentation::TfrmCoreGridPresentation(QWidget* owner, TCoreGuiController* controller,
                                                   const QList<QIcon>* images, bool rowNumbers)
    : TfrmBase(owner), FImages(images) {
  setObjectName(QStringLiteral("frmCoreGridPresentation"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  frmcxGrid = CreateFrame<TfrmcxGrid>(this);
  FInfoPanel = new TfrmModernInfoPanel(this, QStringLiteral("No data to display"));
  layout->addWidget(frmcxGrid);
  layout->addWidget(FInfoPanel);
  frmcxGrid->SetReadOnly(false);
  frmcxGrid->SetColumnAutoWidth(true);
  frmcxGrid->SetGroupByBox(false);
  frmcxGrid->SetAllowInserting(false);
  frmcxGrid->SetAllowDeleting(false);
  frmcxGrid->SetRowNumbers(rowNumbers, 3, false);
  frmcxGrid->OnCellImage = [this](TfrmcxGrid*, const QModelIndex& index) { return CellImage(index); };
  frmcxGrid->OnEditValueChanged = [this](TfrmcxGrid*, const QModelIndex&) {
    // Every edit goes into the object at once.
    TDataSet* table = FController ? FController->GetTable() : nullptr;
    // In browse state no edit is pending, so there is nothing to post.
    if (!table || table->State() == dsBrowse) return;
    try {
      table->Post();
    } catch (const Exception& error) {
      // A failed post is handed to the grid for reporting, so this exception does not escape the
      // callback.
      frmcxGrid->ReportEditError(error);
    }
  };
  frmcxGrid->OnEnterKey = [this](TfrmcxGrid*) {
    if (OnDefaultAction) OnDefaultAction(this);
  };
  frmcxGrid->OnRowDblClick = [this](TfrmcxGrid*) {
    if (OnDefaultAction) OnDefaultAction(this);
  };
  frmcxGrid->OnEditing = [this](TfrmcxGrid*, const QModelIndex&, bool&) {
    // A row in insert state is not reported, since the event is about editing an object that
    // already exists.
    if (FController && OnObjectEditing && FController->GetTable()->State() != dsInsert)
      OnObjectEditing(this, FController->GetCurrentObject());
  };
  // Comes last because it uses both child widgets. A null controller equals the initial
  // FController, so that call only shows the info panel and hides the grid.
  SetController(controller);
}

TfrmCoreGridPresentation::~TfrmCoreGridPresentation() {
  // Drops both subscriptions while the object is still whole; otherwise a controller that lives
  // longer would notify a destroyed presentation. The child widgets still exist here, as Qt
  // deletes them later, in the QWidget destructor.
  SetController(nullptr);
}

// Unbinds the old controller completely before binding the new one, so that columns and bands of
// two controllers never mix in the grid. Passing null leaves the grid empty and hidden behind the
// info panel.
void TfrmCoreGridPresentation::SetController(TCoreGuiController* controller) {
  if (controller == FController) {
    // Setting the same controller again rebuilds nothing; only the visibility of panel and grid is
    // brought into line.
    FInfoPanel->setVisible(!FController);
    frmcxGrid->setVisible(FController);
    return;
  }
  if (FController) {
    FController->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfrmCoreGridPresentation::ControllerDestroyed>(this));
    FController->GetChangeNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TfrmCoreGridPresentation::ControllerChanged>(this));
    // The grid lets go of the table before its columns and bands are cleared, and the old
    // controller is not touched after this block.
    frmcxGrid->SetDataSet(nullptr);
    frmcxGrid->ClearColumns();
    frmcxGrid->ClearBands();
  }
  FController = controller;
  if (FController) {
    FController->GetNotifier()->Subscribe(
        TNotifyEvent::Bind<&TfrmCoreGridPresentation::ControllerDestroyed>(this));
    FController->GetChangeNotifier()->Subscribe(
        TNotifyEvent::Bind<&TfrmCoreGridPresentation::ControllerChanged>(this));
    TDataSet* table = FController->GetTable();
    frmcxGrid->SetDataSet(table);
    for (int i = 0; i < FController->GetBandCount(); ++i) {
      TBandInfo* band = FController->GetBand(i);
      frmcxGrid->AddBand(band->GetCaption(), band->GetFixedLeft(), band->GetVisible());
    }
    frmcxGrid->BuildViewColumns(FController->GetColumns(), table);
  }
  FInfoPanel->setVisible(!FController);
  frmcxGrid->setVisible(FController);
}

// Does the unbinding half of SetController for a controller that is on its way out. It drops the
// change subscription but leaves the notifier that is delivering this very call alone.
void TfrmCoreGridPresentation::ControllerDestroyed(TObject*) {
  // The controller is going: its table with it.
  FController->GetChangeNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfrmCoreGridPresentation::ControllerChanged>(this));
  // Cleared before the grid is taken apart, so a grid callback that runs meanwhile finds no
  // controller and does nothing with it.
  FController = nullptr;
  frmcxGrid->SetDataSet(nullptr);
  frmcxGrid->ClearColumns();
  frmcxGrid->ClearBands();
  FInfoPanel->setVisible(true);
  frmcxGrid->setVisible(false);
}

void TfrmCoreGridPresentation::ControllerChanged(TObject*) {
  // Rows rebuilt or changed while the controller was updating reach the view now.
  frmcxGrid->GetModel()->Update();
}

// Finds the icon in steps: grid column, its field, the image field the controller pairs with it,
// the grid column of that image field, and the number in the same row. A step that finds nothing
// gives an empty icon.
QIcon TfrmCoreGridPresentation::CellImage(const QModelIndex& index) {
  if (!FImages || !FController) return QIcon();
  const TGridColumn& column = frmcxGrid->GetColumn(index.column());
  if (!column.Info) return QIcon();
  const QString imageField = FController->GetColumnImageField(column.Info->FieldName);
  if (imageField.isEmpty()) return QIcon();
  // The number is read through the grid model, so the image field needs a column of its own in the
  // grid.
  const int imageColumn = frmcxGrid->FindColumnOfField(imageField);
  if (imageColumn < 0) return QIcon();
  const QVariant value = frmcxGrid->GetModel()->CellValue(index.row(), imageColumn);
  // Null becomes -1 and fails the range check below. With three images, 2 gives the last one,
  // while 3 gives an empty icon.
  const int image = value.isNull() ? -1 : value.toInt();
  return image >= 0 && image < FImages->size() ? FImages->at(image) : QIcon();
}

void TfrmCoreGridPresentation::DisableSortingAndFiltering() {
  frmcxGrid->SetColumnSorting(false);
  frmcxGrid->SetColumnFiltering(false);
}

void TfrmCoreGridPresentation::RefreshController() {
  if (FController) FController->Refresh();
}

// Replaces the content of the list. Without a controller the list comes back empty.
void TfrmCoreGridPresentation::GetSelectedObjects(std::vector<TCoreObject*>& list) {
  list.clear();
  if (!FController) return;
  const int objectColumn = frmcxGrid->FindColumnOfField(FController->GetObjectField()->FieldName());
  QModelIndexList rows = frmcxGrid->GetView()->selectionModel()->selectedRows();
  // Qt does not promise an order for selected rows, so they are put in row order. With rows 5 and
  // 2 selected and row 7 current, the result is the objects of 2, 5 and 7.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& row : rows) {
    const QVariant value = frmcxGrid->GetModel()->CellValue(row.row(), objectColumn);
    // Rows that carry no object are left out, so the list holds no entry for them.
    if (!value.isNull()) list.push_back(TCoreGuiController::ObjectOfValue(value));
  }
  TCoreObject* current = FController->GetCurrentObject();
  // The search keeps a current object that is also selected from being listed, and acted on,
  // twice.
  if (current && std::find(list.begin(), list.end(), current) == list.end()) list.push_back(current);
}

// The list is collected before the first call, so an action that changes the selection does not
// change which objects are visited.
void TfrmCoreGridPresentation::ForEachSelectedObject(const TCoreObjectAction& action) {
  VG_ASSERT(action, "ForEachSelectedObject: no action");
  std::vector<TCoreObject*> list;
  GetSelectedObjects(list);
  for (TCoreObject* object : list) action(object);
}

// --- Dual list

TfrmCoreDualList::TfrmCoreDualList(QWidget* owner, ILocalizerPtr localizer,
                                   TCoreGuiController* leftController, TCoreGuiController* rightController,
                                   const QString& leftCaption, const QString& rightCaption,
                                   const QList<QIcon>* images)
    : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmCoreDualList"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  const auto makeSide = [this, layout, images](const QString& caption, TCoreGuiController* controller,
                                               const QString& name) {
    auto* panel = new QWidget(this);
    panel->setObjectName(name);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new TfrmTitle(panel);
    title->SetTitle(caption);
    auto* presentation = CreateFrame<TfrmCoreGridPresentation>(panel, controller, images, true);
    column->addWidget(title);
    column->addWidget(presentation);
    // Both sides get stretch 1 and share the spare width equally; the button strip is added
    // without stretch.
    layout->addWidget(panel, 1);
    return presentation;
  };
  const auto localize = [&localizer](const char* key, const char* text) {
    return localizer->LocalizeString(QLatin1String(key), QLatin1String(text));
  };
  FLeft = makeSide(leftCaption, leftController, QStringLiteral("pnlLeftContent"));
  auto* controls = new QWidget(this);
  controls->setObjectName(QStringLiteral("pnlControls"));
  auto* buttons = new QVBoxLayout(controls);
  const auto makeButton = [this, buttons](const QString& name, const QString& text, const QString& hint) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Adding the button to the layout moves it from this frame to the controls widget, which then
    // owns it.
    buttons->addWidget(button);
    return button;
  };
  buttons->addStretch();
  buMoveAllToRight = makeButton("buMoveAllToRight", ">>", localize("langAddAll", "Add All"));
  buMoveToRight = makeButton("buMoveToRight", ">", localize("langAddSelected", "Add Selected"));
  buMoveToLeft = makeButton("buMoveToLeft", "<", localize("langRemoveSelected", "Remove Selected"));
  buMoveAllToLeft = makeButton("buMoveAllToLeft", "<<", localize("langRemoveAll", "Remove All"));
  buttons->addStretch();
  // Added between the two makeSide calls, because the order of adding is the order along the row.
  layout->addWidget(controls);
  FRight = makeSide(rightCaption, rightController, QStringLiteral("pnlRightContent"));
  // The right side is sorted and filtered by its own order.
  FLeft->DisableSortingAndFiltering();
  FRight->DisableSortingAndFiltering();
  FRight->SetImmediateEditor(true);
  FLeft->OnDefaultAction = [this](TfrmCoreGridPresentation*) { buMoveToRightClick(); };
  FRight->OnDefaultAction = [this](TfrmCoreGridPresentation*) { buMoveToLeftClick(); };
  connect(buMoveAllToRight, &QPushButton::clicked, this, [this] { buMoveAllToRightClick(); });
  connect(buMoveToRight, &QPushButton::clicked, this, [this] { buMoveToRightClick(); });
  connect(buMoveToLeft, &QPushButton::clicked, this, [this] { buMoveToLeftClick(); });
  connect(buMoveAllToLeft, &QPushButton::clicked, this, [this] { buMoveAllToLeftClick(); });
  // Needs both sides and all four buttons, so it can only run once everything above exists.
  UpdateButtons();
}

// Both sides are refreshed after a move in either direction, because what one side shows can
// depend on the collection of the other. The buttons come last, since a refresh can change the
// current objects.
void TfrmCoreDualList::RefreshBoth() {
  FLeft->RefreshController();
  FRight->RefreshController();
  UpdateButtons();
}

// Moves the current object of the left controller, not the whole selection. Enter and double click
// also arrive here without passing through the button, so its disabled state is no protection and
// the null checks are needed.
void TfrmCoreDualList::buMoveToRightClick() {
  TCoreObject* object = FLeft->GetController() ? FLeft->GetController()->GetCurrentObject() : nullptr;
  if (!object || !OnMoveToRight) return;
  OnMoveToRight(object);
  RefreshBoth();
}

void TfrmCoreDualList::buMoveToLeftClick() {
  TCoreObject* object = FRight->GetController() ? FRight->GetController()->GetCurrentObject() : nullptr;
  if (!object || !OnMoveToLeft) return;
  // The handler may take the object out of its collection, so the pointer is not used after this
  // call.
  OnMoveToLeft(object);
  RefreshBoth();
}

// Unlike the single moves, this refreshes even when no handler is set. The handler gets the button
// as sender and decides itself what to move.
void TfrmCoreDualList::buMoveAllToRightClick() {
  if (OnMoveAllToRight) OnMoveAllToRight(buMoveAllToRight);
  RefreshBoth();
}

void TfrmCoreDualList::buMoveAllToLeftClick() {
  if (OnMoveAllToLeft) OnMoveAllToLeft(buMoveAllToLeft);
  RefreshBoth();
}

// Each pair of buttons follows the side it takes from: with a current object on the left only, the
// two add buttons are enabled and the two remove buttons are not.
void TfrmCoreDualList::UpdateButtons() {
  const bool right = FRight->GetController() && FRight->GetController()->GetCurrentObject();
  const bool left = FLeft->GetController() && FLeft->GetController()->GetCurrentObject();
  buMoveAllToLeft->setEnabled(right);
  buMoveToLeft->setEnabled(right);
  buMoveAllToRight->setEnabled(left);
  buMoveToRight->setEnabled(left);
}

// --- Sort column controllers

TSortColumnsGUIController::TSortColumnsGUIController(IObjectCollection* collection, ILocalizerPtr localizer)
    : TVGItemsGUIController(collection, std::move(localizer), GetNullAccepter(), false) {}

// This text is stored in the sorting field, offered in the combo and compared on saving, so these
// places must keep using the same two methods.
QString TSortColumnsGUIController::AscendingText() const {
  return Localize(QStringLiteral("langAscending"), QStringLiteral("Ascending"));
}

QString TSortColumnsGUIController::DescendingText() const {
  return Localize(QStringLiteral("langDescending"), QStringLiteral("Descending"));
}

void TSortColumnsGUIController::InitController() {
  // Image 1 is the ascending one, which matches a new TSortColumn, whose Descending starts as
  // false.
  SetDefaultImage(QStringLiteral("name"), 1);
}

void TSortColumnsGUIController::CreateFields() {
  TVGItemsGUIController::CreateFields();
  FSortingField =
      CreateWideStringField(GetTable(), QStringLiteral("sorting"),
                            Localize(QStringLiteral("langOrder"), QStringLiteral("Order")), 255, true);
}

void TSortColumnsGUIController::CreateColumns() {
  TVGItemsGUIController::CreateColumns();
  AddComboColumn(FSortingField, true, {AscendingText(), DescendingText()});
}

// Turns the flag into the localized text and the matching arrow: Descending true gives image 2,
// false gives image 1.
void TSortColumnsGUIController::LoadRecord(TCoreObject* object) {
  TVGItemsGUIController::LoadRecord(object);
  if (auto* column = dynamic_cast<TSortColumn*>(object)) {
    FSortingField->SetAsString(column->Descending ? DescendingText() : AscendingText());
    GetDefaultImageField()->SetAsInteger(column->Descending ? 2 : 1);
  }
}

// Reads the direction back from the text. Anything other than the descending text counts as
// ascending.
void TSortColumnsGUIController::SaveRecord(TCoreObject* object) {
  TVGItemsGUIController::SaveRecord(object);
  if (auto* column = dynamic_cast<TSortColumn*>(object))
    column->Descending = FSortingField->GetAsString() == DescendingText();
}

TAvailableColumnsGUIController::TAvailableColumnsGUIController(IObjectCollection* collection,
                                                               ILocalizerPtr localizer,
                                                               IObjectAccepterPtr accepter)
    : TVGItemsGUIController(collection, std::move(localizer), std::move(accepter), false) {}

void TAvailableColumnsGUIController::InitController() {
  SetDefaultImage(QStringLiteral("name"), 0);
}

// --- Column sorter

namespace {

// Accepts the available columns that are not sorted yet.
class TNotSortedAccepter : public TObject, public IObjectAccepter {
 public:
  explicit TNotSortedAccepter(std::function<bool(const QString&)> isSorted)
      : FIsSorted(std::move(isSorted)) {}
  // Asks the predicate on each call and keeps no result, so a refresh sees the sort list as it is
  // then. Objects that are not TVGItem are rejected.
  bool Accept(TObject* object) override {
    auto* item = dynamic_cast<TVGItem*>(object);
    return item && !FIsSorted(item->GetName());
  }

 private:
  std::function<bool(const QString&)> FIsSorted;
};

const TVGItemClass kPlainItem = TVGItemClass::Of<TVGItem>();
// The sort collection creates its items from this class, which is what the static casts to
// TSortColumn below rely on.
const TVGItemClass kSortItem = TVGItemClass::Of<TSortColumn>();

}  // namespace

TcxGridColumnSorter::TcxGridColumnSorter(ILocalizerPtr localizer, const QList<QIcon>* images)
    : FAvailable(kPlainItem, false),
      FSortColumns(kSortItem, false),
      FLocalizer(std::move(localizer)),
      FImages(images) {
  // Checks the member, because the parameter has already been moved from.
  VG_ASSERT(FLocalizer, "TcxGridColumnSorter: no localizer");
}

TcxGridColumnSorter::~TcxGridColumnSorter() = default;

// Compares captions exactly, including case.
bool TcxGridColumnSorter::IsSorted(const QString& name) {
  for (int i = 0; i < FSortColumns.GetCount(); ++i)
    if (FSortColumns.GetItem(i)->GetName() == name) return true;
  return false;
}

void TcxGridColumnSorter::LoadFromView(TfrmcxGrid* grid) {
  VG_ASSERT(grid, "LoadFromView: no grid");
  // Both collections start empty on each load, so choices left from an earlier dialog do not
  // return.
  FSortColumns.Clear();
  FAvailable.Clear();
  for (int i = 0; i < grid->GetColumnCount(); ++i) {
    const TColumnInfo* info = grid->GetColumn(i).Info;
    if (info) FAvailable.Add(info->Caption);
  }
  for (int column : grid->GetSortedColumns()) {
    const TGridColumn& c = grid->GetColumn(column);
    VG_ASSERT(c.SortOrder != 0, "LoadFromView: a sorted column without order");
    auto* item = static_cast<TSortColumn*>(FSortColumns.Add(c.Info ? c.Info->Caption : QString()));
    // Order 1 means ascending and other non-zero values descending; ApplyToView writes 1 and 2
    // accordingly.
    item->Descending = c.SortOrder != 1;
  }
}

void TcxGridColumnSorter::ApplyToView(TfrmcxGrid* grid) {
  VG_ASSERT(grid, "ApplyToView: no grid");
  for (int i = 0; i < grid->GetColumnCount(); ++i) {
    grid->GetColumn(i).SortOrder = 0;
    grid->GetColumn(i).SortIndex = -1;
  }
  int priority = 0;
  for (int s = 0; s < FSortColumns.GetCount(); ++s) {
    auto* item = static_cast<TSortColumn*>(FSortColumns.GetItem(s));
    for (int i = 0; i < grid->GetColumnCount(); ++i) {
      TGridColumn& column = grid->GetColumn(i);
      if (!column.Info || column.Info->Caption != item->GetName()) continue;
      column.SortOrder = item->Descending ? 2 : 1;
      // The priority advances only on a match. For the list A, X, B with no column X, A gets 0 and
      // B gets 1, without a gap for X.
      column.SortIndex = priority++;
      break;  // only the first column of the caption
    }
  }
  // Called once after all columns are set, so the model does not sort by a half-written order.
  grid->GetModel()->SortChanged();
}

// The sorter keeps the controllers while the owner widget gets the frame. The accepter and the
// handlers capture this sorter, so it must outlive the frame. Moves change only FSortColumns; the
// left side hides or shows captions through the accepter.
TfrmCoreDualList* TcxGridColumnSorter::CreateDualList(QWidget* owner) {
  FAvailableController = CreateGuiController<TAvailableColumnsGUIController>(
      &FAvailable, FLocalizer,
      std::make_shared<TNotSortedAccepter>([this](const QString& name) { return IsSorted(name); }));
  FSortController = CreateGuiController<TSortColumnsGUIController>(&FSortColumns, FLocalizer);
  auto* dual = CreateFrame<TfrmCoreDualList>(
      owner, FLocalizer, FAvailableController.get(), FSortController.get(),
      FLocalizer->LocalizeString(QStringLiteral("langAvailableColumns"), QStringLiteral("Available columns")),
      FLocalizer->LocalizeString(QStringLiteral("langColumnsToSort"), QStringLiteral("Columns to sort")),
      FImages);
  dual->OnMoveToRight = [this](TCoreObject* object) {
    if (auto* item = dynamic_cast<TVGItem*>(object)) FSortColumns.Add(item->GetName());
  };
  dual->OnMoveToLeft = [this](TCoreObject* object) { FSortColumns.Remove(object); };
  dual->OnMoveAllToRight = [this](QObject*) {
    for (int i = 0; i < FAvailable.GetCount(); ++i) {
      const QString name = FAvailable.GetItem(i)->GetName();
      // Checked for each name against the growing list, so a caption that is available twice is
      // added once.
      if (!IsSorted(name)) FSortColumns.Add(name);
    }
  };
  dual->OnMoveAllToLeft = [this](QObject*) { FSortColumns.Clear(); };
  return dual;
}

// Loads the grid's present order, shows the dialog and applies the result. On cancel the grid is
// left as it was, though the collections keep the abandoned choice until the next load.
bool TcxGridColumnSorter::Execute(TfrmcxGrid* grid) {
  VG_ASSERT(grid, "Execute: no grid");
  LoadFromView(grid);
  QWidget holder;
  auto* layout = new QVBoxLayout(&holder);
  layout->setContentsMargins(0, 0, 0, 0);
  TfrmCoreDualList* dual = CreateDualList(&holder);
  layout->addWidget(dual);
  const bool ok = ExecuteFrameDialog(
      grid,
      FLocalizer->LocalizeString(QStringLiteral("langAdvancedSorting"), QStringLiteral("Advanced sorting")),
      &holder, FLocalizer, true, QString(), nullptr, 4, [this, dual](TfmCoreDialog*) {
        if (OnDialogShown) OnDialogShown(dual);
      });
  // The presentations go with the holder before their controllers.
  delete dual;
  FSortController.reset();
  FAvailableController.reset();
  // Works from FSortColumns alone, so the controllers can already be gone.
  if (ok) ApplyToView(grid);
  return ok;
}
