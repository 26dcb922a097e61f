/*
 * Lets the user tick objects in a grid and hands the ticked ones to the caller. The controller
 * holds the marks in FMarked, with FMarkedLookup beside it for membership tests; the grid's
 * "marked" field is a copy that LoadRecord fills and SaveRecord writes back. The frame's buttons
 * and the grid's default action change marks through the controller, which then reloads the
 * affected row or the whole grid. The window maker at the end runs the frame in a dialog and, once
 * it is accepted, appends the marked objects to the caller's list.
 */
#include "fruSelectVGObjects.h"

#include "DBACoreFormManager.h"
#include "DBAWindowRegistry.h"
#include "GUIStandards.h"
#include "VGMisc.h"
#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "fuCoreDialog.h"
#include "uCoreObjectList.h"
#include "uDatasetUtils.h"
#include "uException.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// --- Controller

TSelectVGObjectGUIController::TSelectVGObjectGUIController(TVGObjectList* list, bool groupByContainer,
                                                           bool groupByType, IObjectAccepterPtr accepter,
                                                           ILocalizerPtr localizer)
    : TVGObjectListGUIController(list, false, std::move(accepter), std::move(localizer)),
      FMarked(std::make_unique<TCoreObjectList>(false)),
      FGroupByContainer(groupByContainer),
      FGroupByType(groupByType) {}

TSelectVGObjectGUIController::~TSelectVGObjectGUIController() = default;

void TSelectVGObjectGUIController::CreateFields() {
  TVGObjectListGUIController::CreateFields();
  // CreateColumns, LoadRecord and SaveRecord use this field, so it has to exist before any of them
  // runs.
  FMarkedField = CreateBooleanField(GetTable(), QStringLiteral("marked"),
                                    Localize(QStringLiteral("langMarked"), QStringLiteral("Marked")), true);
  CreateContainerAndTypeFields();
}

void TSelectVGObjectGUIController::CreateColumns() {
  TVGObjectListGUIController::CreateColumns();
  // The grid draws no group rows: a grouping column leads the row instead, and the frame sorts by
  // it, so that objects of the same name in two schemas stand apart, each under its container.
  TColumnInfo* container = AddColumn(GetContainerField(), -1, 1);
  // The column is added in either case and merely hidden when the rows are not grouped by it; the
  // type column below works the same way.
  container->Hidden = !FGroupByContainer;
  TColumnInfo* type = AddColumn(GetTypeField(), -1, 2);
  type->Hidden = !FGroupByType;
  AddEditableColumn(FMarkedField, 60);
}

// The order matters, because SortByGroups adds its sort columns in this sequence: with both
// groupings on, rows sort by container, then type, then name.
QStringList TSelectVGObjectGUIController::GetGroupFieldNames() const {
  QStringList names;
  if (FGroupByContainer) names << GetContainerField()->FieldName();
  if (FGroupByType) names << GetTypeField()->FieldName();
  return names;
}

void TSelectVGObjectGUIController::LoadRecord(TCoreObject* object) {
  TVGObjectListGUIController::LoadRecord(object);
  // The mark belongs to this controller and not to the object, so the base class's loading cannot
  // supply it.
  FMarkedField->SetAsBoolean(IsMarked(object));
}

void TSelectVGObjectGUIController::SaveRecord(TCoreObject* object) {
  TVGObjectListGUIController::SaveRecord(object);
  // A null in the field counts as unmarked.
  const QVariant value = FMarkedField->Value();
  // The row is reloaded after the post anyway: no second reload from here.
  ChangeMark(object, !value.isNull() && value.toBool());
}

void TSelectVGObjectGUIController::SyncLookup() {
  // The set only ever holds what the list holds plus objects the list dropped when they were
  // destroyed; a size that differs shows such a drop.
  if (FMarkedLookup.size() == FMarked->Count()) return;
  FMarkedLookup.clear();
  for (TCoreObject* object : *FMarked) FMarkedLookup.insert(object);
}

// Changes the two containers and leaves the grid alone; reloading is up to the caller. Returns
// true only for a real change: marking an object that is already marked, or passing null, gives
// false.
bool TSelectVGObjectGUIController::ChangeMark(TCoreObject* object, bool marked) {
  // Has to precede the lookup: a new object may get the address of a destroyed one and would
  // otherwise pass as marked.
  SyncLookup();
  if (!object || FMarkedLookup.contains(object) == marked) return false;
  if (marked) {
    FMarked->Add(object);
    FMarkedLookup.insert(object);
  } else {
    FMarked->Remove(object);
    FMarkedLookup.remove(object);
  }
  return true;
}

bool TSelectVGObjectGUIController::IsMarked(TCoreObject* object) {
  SyncLookup();
  return FMarkedLookup.contains(object);
}

void TSelectVGObjectGUIController::Mark(TCoreObject* object) {
  SetMarked(object, true);
}

void TSelectVGObjectGUIController::Unmark(TCoreObject* object) {
  SetMarked(object, false);
}

void TSelectVGObjectGUIController::SetMarked(TCoreObject* object, bool marked) {
  VG_ASSERT(object != nullptr, "Common\\Units\\uVGObjectListGUIController: no object to mark or unmark");
  // Reloads the one row, and only when the mark really changed.
  if (ChangeMark(object, marked)) RefreshObject(object);
}

// Reloads the grid once at the end instead of one row per object. Null entries are passed over by
// ChangeMark. The reload is why TfrmSelectVGObjects::MarkSelected selects its rows again
// afterwards.
void TSelectVGObjectGUIController::SetMarkedAll(const std::vector<TCoreObject*>& objects, bool marked) {
  for (TCoreObject* object : objects) ChangeMark(object, marked);
  Refresh();
}

// Starts from an empty set, so a mark on an object that the accepters now reject goes too and does
// not linger without a row.
void TSelectVGObjectGUIController::MarkAll() {
  FMarked->Clear();
  FMarkedLookup.clear();
  IObjectCollection* collection = GetCollection();
  const int count = collection->GetCount();
  for (int i = 0; i < count; ++i) {
    TCoreObject* object = collection->GetItem(i);
    // Both tests must pass, the controller's own and the accepter's, so that objects left out of
    // the choice are not marked behind the user's back.
    if (object && AcceptsObject(object) && GetAccepter()->Accept(object)) ChangeMark(object, true);
  }
  Refresh();
}

void TSelectVGObjectGUIController::UnmarkAll() {
  FMarked->Clear();
  FMarkedLookup.clear();
  Refresh();
}

int TSelectVGObjectGUIController::GetMarkedCount() {
  return FMarked->Count();
}

TCoreObject* TSelectVGObjectGUIController::GetMarked(int index) {
  return FMarked->GetItem(index);
}

// The list must not own its items, because the marked objects belong elsewhere and an owning list
// would delete them along with itself.
void TSelectVGObjectGUIController::GetMarkedObjects(TVGObjectList* list) {
  VG_ASSERT(list != nullptr, "Common\\Units\\uVGObjectListGUIController: no list for the marked objects");
  VG_ASSERT(!list->GetOwnsItems(),
            "Common\\Units\\uVGObjectListGUIController: the list would own the marked objects");
  // Earlier content of the list is lost. A caller that wants to add to a list has to collect into
  // a separate one first, as the window maker below does.
  list->Clear();
  for (TCoreObject* object : *FMarked)
    if (auto* item = dynamic_cast<TVGObject*>(object)) list->Add(item);
}

// --- Frame

TfrmSelectVGObjects::TfrmSelectVGObjects(QWidget* owner, IRefreshAbilityPtr refreshAbility,
                                         bool showRowNumbers, bool groupByContainer, bool groupByType,
                                         IObjectAccepterPtr accepter, ILocalizerPtr localizer,
                                         TVGObjectList* objects)
    : TfrmBase(owner), FLocalizer(std::move(localizer)), FRefreshAbility(std::move(refreshAbility)) {
  // Checked first because the controller and the button captions made below depend on it.
  VG_ASSERT(FLocalizer != nullptr, "Common\\Frames\\fruSelectVGObjects: no localizer");
  setObjectName(QStringLiteral("frmSelectVGObjects"));
  TCommonFormManager* manager = GetFormManager();
  // The frame owns its environment info, which supplies the font colours for the name cells.
  // Without a form manager a default one serves.
  FEnvironmentInfo =
      manager ? manager->CreateEnvironmentInfo(nullptr) : std::make_unique<TVGEnvironmentInfo>();
  // Has to come before the presentation, which receives a plain pointer to the controller.
  FController = CreateGuiController<TSelectVGObjectGUIController>(objects, groupByContainer, groupByType,
                                                                  std::move(accepter), FLocalizer);
  FPresentation = CreateFrame<TfrmCoreGridPresentation>(this, FController.get(),
                                                        &GetImagesModule()->ImageList, showRowNumbers);
  FPresentation->setObjectName(QStringLiteral("frmPresentation"));
  FPresentation->SetMultiSelect(true);
  FPresentation->SetImmediateEditor(true);
  TfrmcxGrid* grid = FPresentation->GetGrid();
  grid->OnCustomDrawCell = [this](TfrmcxGrid* sender, const QModelIndex& index, QString&,
                                  QColor& foreground) {
    const TGridColumn& column = sender->GetColumn(index.column());
    // Only cells of the name field are coloured; for others the handler leaves the foreground as
    // it came.
    if (!column.Info || column.Info->FieldName != FController->GetNameField()->FieldName()) return;
    // The object is reached through its own field in the same row: the cell's value is turned back
    // into a pointer, and a row without a TVGObject keeps the default colour.
    const int objectColumn = sender->FindColumnOfField(FController->GetObjectField()->FieldName());
    auto* object = dynamic_cast<TVGObject*>(
        TCoreGuiController::ObjectOfValue(sender->GetModel()->CellValue(index.row(), objectColumn)));
    if (object) foreground = ToQColor(FEnvironmentInfo->GetFontColor(object));
  };
  FPresentation->OnDefaultAction = [this](TfrmCoreGridPresentation*) { ToggleCurrent(); };
  SortByGroups();

  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  pnlTop->setFixedHeight(41);
  const auto localize = [this](const char* key, const char* text) {
    return FLocalizer->LocalizeString(QLatin1String(key), QLatin1String(text));
  };
  int left = 8;
  const auto makeButton = [this, &left](const char* name, const QString& text,
                                        void (TfrmSelectVGObjects::*click)()) {
    auto* button = new QPushButton(text, pnlTop);
    button->setObjectName(QLatin1String(name));
    // Wide enough for the caption in the user's font, never narrower than the usual 105.
    button->setGeometry(left, 8, std::max(105, button->sizeHint().width()), 25);
    // QRect::right() is left + width - 1, so a button of width 105 at 8 ends at 112 and the next
    // one starts at 120.
    left = button->geometry().right() + 8;
    connect(button, &QPushButton::clicked, this, click);
    return button;
  };
  buMarkAll =
      makeButton("buMarkAll", localize("langMarkAll", "Mark &all"), &TfrmSelectVGObjects::buMarkAllClick);
  buUnmarkAll = makeButton("buUnmarkAll", localize("langUnmarkAll", "U&nmark all"),
                           &TfrmSelectVGObjects::buUnmarkAllClick);
  buMarkSelected = makeButton("buMarkSelected", localize("langMarkSelected", "&Mark selected"),
                              &TfrmSelectVGObjects::buMarkSelectedClick);
  buUnmarkSelected = makeButton("buUnmarkSelected", localize("langUnmarkSelected", "&Unmark selected"),
                                &TfrmSelectVGObjects::buUnmarkSelectedClick);
  buRefresh =
      makeButton("buRefresh", localize("langRefresh", "&Refresh"), &TfrmSelectVGObjects::buRefreshClick);
  // Without a refresh ability, as in the dialog registered below, the button is hidden, though its
  // width still counts in the panel's minimum.
  buRefresh->setVisible(FRefreshAbility && FRefreshAbility->CanRefresh());
  // By now left is past the last button: five buttons of 105 give 8 + 5 * 112 = 568, and the panel
  // cannot shrink until captions are cut off.
  pnlTop->setMinimumWidth(left);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FPresentation, 1);
  layout->addWidget(pnlTop);
  resize(640, 420);
}

// The deletion is explicit because the QWidget base would delete the child presentation only after
// the members were gone, while its draw handler still refers to FController and FEnvironmentInfo.
TfrmSelectVGObjects::~TfrmSelectVGObjects() {
  // Presentation, controller, environment: the view lets go of the controller's table first.
  delete FPresentation;
  FPresentation = nullptr;
  FController.reset();
  FEnvironmentInfo.reset();
}

void TfrmSelectVGObjects::SortByGroups() {
  TfrmcxGrid* grid = FPresentation->GetGrid();
  const QStringList groups = FController->GetGroupFieldNames();
  // Without grouping the grid keeps the sorting it already has.
  if (groups.isEmpty()) return;
  grid->ClearSorting();
  for (const QString& field : groups) grid->AddSortColumn(grid->FindColumnOfField(field), 1);
  // The name comes last, so it orders the rows inside each group.
  grid->AddSortColumn(grid->FindColumnOfField(FController->GetNameField()->FieldName()), 1);
}

void TfrmSelectVGObjects::GetSelectedObjects(TVGObjectList* list) {
  FController->GetMarkedObjects(list);
}

void TfrmSelectVGObjects::buMarkAllClick() {
  FController->MarkAll();
}

void TfrmSelectVGObjects::buUnmarkAllClick() {
  FController->UnmarkAll();
}

// Remembers the selected objects, not their row numbers, because SetMarkedAll reloads the grid and
// a row may then stand elsewhere.
void TfrmSelectVGObjects::MarkSelected(bool marked) {
  std::vector<TCoreObject*> selected;
  FPresentation->GetSelectedObjects(selected);
  try {
    FController->SetMarkedAll(selected, marked);
  } catch (...) {
    // The selection is put back on failure too, before the exception goes on to the caller.
    SelectObjects(selected);
    throw;
  }
  SelectObjects(selected);
}

void TfrmSelectVGObjects::SelectObjects(const std::vector<TCoreObject*>& objects) {
  TfrmcxGrid* grid = FPresentation->GetGrid();
  QItemSelectionModel* selection = grid->GetView()->selectionModel();
  const int objectColumn = grid->FindColumnOfField(FController->GetObjectField()->FieldName());
  // A set keeps the test for each row cheap when many objects are selected. Objects without a row
  // any more simply match nothing.
  const QSet<TCoreObject*> wanted(objects.begin(), objects.end());
  QItemSelection rows;
  TDataSetGridModel* model = grid->GetModel();
  for (int row = 0; row < model->rowCount(); ++row)
    if (wanted.contains(TCoreGuiController::ObjectOfValue(model->CellValue(row, objectColumn))))
      rows.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
  // Applies the collected rows in one step, which spares a selection change per row. The Select
  // flag adds to what is selected and clears nothing.
  selection->select(rows, QItemSelectionModel::Select);
}

void TfrmSelectVGObjects::buMarkSelectedClick() {
  MarkSelected(true);
}

void TfrmSelectVGObjects::buUnmarkSelectedClick() {
  MarkSelected(false);
}

void TfrmSelectVGObjects::ToggleCurrent() {
  // With no current row there is nothing to toggle. SetMarked reloads this single row, so the
  // selection needs no repair as it does in MarkSelected.
  if (TCoreObject* object = FController->GetCurrentObject())
    FController->SetMarked(object, !FController->IsMarked(object));
}

void TfrmSelectVGObjects::buRefreshClick() {
  // Asked again at the click, because the button's visibility was settled once in the constructor
  // and the ability may answer differently by now.
  if (!FRefreshAbility || !FRefreshAbility->CanRefresh()) return;
  IRefresherPtr refresher = FRefreshAbility->GetRefresher();
  if (!refresher) return;
  const QString caption = FLocalizer->LocalizeString(QStringLiteral("langRefreshingMetadata"),
                                                     QStringLiteral("Refreshing Metadata..."));
  TRefreshOperation operation(refresher);
  // The form manager runs the operation with progress shown; without one it runs directly, and
  // either way the grid is reloaded afterwards.
  if (TCommonFormManager* manager = GetFormManager())
    manager->RunWithProgress(&operation, this, true, caption);
  else
    operation.Execute();
  // Loads the rows anew from the refreshed metadata. LoadRecord asks IsMarked, which also drops
  // marks of objects that were destroyed meanwhile from the lookup.
  FController->Refresh();
}

// --- The dialog the form manager opens

void RegisterSelectVGObjectsWindow() {
  // Here hasSchemas turns on grouping by container and multipleClasses grouping by type, so the
  // extra columns appear only where they tell objects apart. The maker returns false, with the
  // target untouched, when the dialog is not accepted.
  RegisterWindowMaker<TDBAFormManager::TSelectObjectsMaker>(
      QStringLiteral("TfrmSelectVGObjects"),
      [](TVGObjectList* candidates, bool hasSchemas, int, bool multipleClasses, TVGObjectList* target,
         IObjectAccepterPtr accepter) {
        VG_ASSERT(target != nullptr, "Common\\Frames\\fruSelectVGObjects: no list for the selection");
        // An owning target would take the chosen objects out of their database's lists.
        VG_ASSERT(!target->GetOwnsItems(),
                  "Common\\Frames\\fruSelectVGObjects: the selection list owns its items");
        ILocalizerPtr localizer = GetCurrentLocalizer();
        // The frame has no parent and belongs to this pointer, which keeps it alive after the
        // dialog closes; the marks are read from it only then.
        std::unique_ptr<TfrmSelectVGObjects> frame(CreateFrame<TfrmSelectVGObjects>(
            nullptr, nullptr, true, hasSchemas, multipleClasses, std::move(accepter), localizer, candidates));
        const QString caption =
            localizer->LocalizeString(QStringLiteral("langSelectObjects"), QStringLiteral("Select objects"));
        if (!ExecuteFrameDialog(nullptr, caption, frame.get(), localizer, true, QString(),
                                frame->GetPresentation()->GetGrid()->GetView(), 4))
          return false;
        // GetSelectedObjects clears the list it fills, so a temporary one takes the marks and the
        // target keeps what it already held.
        TOwned<TVGObjectList> marked(new TVGObjectList());
        // Has to come before the list is filled: GetMarkedObjects asserts it, and an owning
        // temporary would delete the chosen objects on leaving this block.
        marked->SetOwnsItems(false);
        frame->GetSelectedObjects(marked.get());
        for (int i = 0; i < marked->GetCount(); ++i) target->Add(marked->GetItem(i));
        return true;
      });
}
