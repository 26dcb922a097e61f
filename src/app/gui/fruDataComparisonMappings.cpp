/*
 * Keeps two grids in step: one lists the pairs, the other the column mappings of whichever pair is
 * current. A move in the pairs grid reaches CurrentPairChanged through the controller's notifier,
 * and that binds the column controller to the new pair. Edits travel the other way, as the column
 * controller's callbacks refresh the pair's row. The actions change the pairs or their mappings
 * first and refresh the controllers afterwards, since the grids show what the controllers hold.
 * Mapping itself is left to configurators built from the options for each call.
 */
#include "fruDataComparisonMappings.h"

#include "MetaFieldContainer.h"
#include "TableMappingConfigurator.h"
#include "VGObjects.h"
#include "dmImages.h"
#include "fruColumnMappings.h"
#include "fruCoreGridPresentation.h"
#include "fruTableMappings.h"
#include "fruTitle.h"
#include "fuComparisonPairDataFilter.h"
#include "uActionList.h"
#include "uControllerUpdate.h"
#include "uDataComparerAppSettings.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "ucxGUITools.h"
#include "vgDialogs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Shows a pair's whole warnings as the tooltip of its warnings cell: the column is seldom wide
// enough for the sentences, which it shows shortened with an ellipsis.
class TWarningsTooltip : public QObject {
 public:
  TWarningsTooltip(TfrmcxGrid* grid, QObject* parent) : QObject(parent), FGrid(grid) {}
  // Runs for events of the grid's viewport, so the position in the event is already in the
  // coordinates indexAt expects. Returning false leaves the event to the usual handling; true ends
  // it here.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = FGrid->GetView()->indexAt(help->pos());
    if (!index.isValid() || index.column() != FGrid->FindColumnOfField(QStringLiteral("warnings")))
      return false;
    QString text = FGrid->GetModel()->CellText(index.row(), index.column());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The cell's rectangle makes the tooltip vanish once the mouse leaves the cell. An empty text
    // shows nothing and hides a tooltip still open.
    QToolTip::showText(help->globalPos(), text, qobject_cast<QWidget*>(watched),
                       FGrid->GetView()->visualRect(index));
    return true;
  }

 private:
  TfrmcxGrid* FGrid;
};

// The panel must have its layout before this is called. The panel owns the button; caption and
// click come from the action.
QPushButton* AddActionPushButton(QWidget* panel, QAction* action, const char* name) {
  auto* button = new QPushButton(panel);
  button->setObjectName(QLatin1String(name));
  button->setMinimumSize(110, 25);
  BindButtonToAction(button, action);
  panel->layout()->addWidget(button);
  return button;
}

}  // namespace

TfrmDataComparisonMappings::TfrmDataComparisonMappings(QWidget* owner, TAutoMappingOptions* options,
                                                       TDataComparerConfirmations* confirmations,
                                                       ILocalizerPtr localizer,
                                                       TDataComparisonPairList* pairs,
                                                       TVGObjectList* sourceObjects)
    : TfrmBase(owner),
      FLocalizer(std::move(localizer)),
      FOptions(options),
      FConfirmations(confirmations),
      FPairs(pairs),
      FSourceObjects(sourceObjects) {
  // Tests the members because the localizer parameter has been moved from by now. The source
  // objects are left out on purpose of the condition: they may be null, and the listener is then
  // not registered.
  VG_ASSERT(FLocalizer && FOptions && FConfirmations && FPairs,
            "TfrmDataComparisonMappings: missing argument");
  setObjectName(QStringLiteral("frmDataComparisonMappings"));
  const auto localize = [this](const char* key, const char* text) {
    return FLocalizer->LocalizeString(QLatin1String(key), QLatin1String(text));
  };

  alFrame = new TActionList(this);
  alFrame->setObjectName(QStringLiteral("alFrame"));
  aResetAllTableMappings = AddListAction(alFrame, QStringLiteral("Reset all pairs"));
  aRemovePair = AddListAction(alFrame, QStringLiteral("Remove pair"));
  aResetPair = AddListAction(alFrame, QStringLiteral("Reset pair"));
  aEditFilter = AddListAction(alFrame, QStringLiteral("Edit filter..."));
  aResetColumnMappings = AddListAction(alFrame, QStringLiteral("Reset all"));
  aRemoveWithCriticalErrors = AddListAction(alFrame, QStringLiteral("Remove pairs with critical errors"));
  connect(aResetAllTableMappings, &QAction::triggered, this, [this] { aResetAllTableMappingsExecute(); });
  connect(aRemovePair, &QAction::triggered, this, [this] { aRemovePairExecute(); });
  connect(aResetPair, &QAction::triggered, this, [this] { aResetPairExecute(); });
  connect(aEditFilter, &QAction::triggered, this, [this] { aEditFilterExecute(); });
  connect(aResetColumnMappings, &QAction::triggered, this, [this] { aResetColumnMappingsExecute(); });
  connect(aRemoveWithCriticalErrors, &QAction::triggered, this,
          [this] { aRemoveWithCriticalErrorsExecute(); });

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  pnlContent = new QWidget(this);
  pnlContent->setObjectName(QStringLiteral("pnlContent"));
  auto* content = new QVBoxLayout(pnlContent);
  content->setContentsMargins(0, 0, 0, 0);
  column->addWidget(pnlContent);
  auto* splitter = new QSplitter(Qt::Vertical, pnlContent);
  splitter->setObjectName(QStringLiteral("cxSplitter1"));
  splitter->setChildrenCollapsible(false);
  content->addWidget(splitter);

  const QList<QIcon>* images = TMappingImages::Get();

  // The pairs.
  pnlTables = new QWidget(splitter);
  pnlTables->setObjectName(QStringLiteral("pnlTables"));
  auto* tables = new QVBoxLayout(pnlTables);
  tables->setContentsMargins(0, 0, 0, 0);
  tables->setSpacing(0);
  tables->addWidget(CreateTitleFrameWithImage(this, localize("langTableMappings", "Table mappings"), nullptr,
                                              false, alNone, images, ImageIndex::FieldList, FLocalizer));
  auto* tablesRow = new QHBoxLayout();
  tables->addLayout(tablesRow, 1);
  // The controller comes before its grid, which receives it as a plain pointer. The destructor has
  // to undo this in the opposite order.
  FPairsController = CreateGuiController<TTableToTableMappingsController>(FPairs, FLocalizer, FSourceObjects);
  FPairsGrid = CreateFrame<TfrmCoreGridPresentation>(pnlTables, FPairsController.get(), images, false);
  FPairsGrid->setObjectName(QStringLiteral("frmTableMappings"));
  FPairsGrid->SetImmediateEditor(true);
  FPairsGrid->SetMultiSelect(true);
  FPairsGrid->DisableSortingAndFiltering();
  // The button inside a filter cell opens the same dialog as the "Edit filter..." action.
  FPairsGrid->GetGrid()->OnEditButtonClick = [this](TfrmcxGrid*, TField*, int) { EditFilter(); };
  tablesRow->addWidget(FPairsGrid, 1);
  FitPairRowsToWarnings();
  FitPairColumns();
  pnlTableMappingButtons = new QWidget(pnlTables);
  pnlTableMappingButtons->setObjectName(QStringLiteral("pnlTableMappingButtons"));
  auto* tableButtons = new QVBoxLayout(pnlTableMappingButtons);
  tableButtons->setContentsMargins(6, 6, 6, 6);
  buRemovePairs = new QToolButton(pnlTableMappingButtons);
  buRemovePairs->setObjectName(QStringLiteral("buRemovePairs"));
  buRemovePairs->setMinimumSize(110, 25);
  // The button's main part runs aRemovePair at once; its arrow opens the menu with both ways of
  // removing.
  buRemovePairs->setPopupMode(QToolButton::MenuButtonPopup);
  buRemovePairs->setDefaultAction(aRemovePair);
  auto* removeMenu = new QMenu(buRemovePairs);
  // The signal comes before the menu is shown, so the entries are in place when it opens.
  connect(removeMenu, &QMenu::aboutToShow, this, [this] { buRemovePairsDropDownMenuPopup(); });
  buRemovePairs->setMenu(removeMenu);
  tableButtons->addWidget(buRemovePairs);
  buResetPair = AddActionPushButton(pnlTableMappingButtons, aResetPair, "buResetPair");
  buEditFilter = AddActionPushButton(pnlTableMappingButtons, aEditFilter, "buEditFilter");
  buResetAllMappings =
      AddActionPushButton(pnlTableMappingButtons, aResetAllTableMappings, "buResetAllMappings");
  tableButtons->addStretch();
  tablesRow->addWidget(pnlTableMappingButtons);

  // The columns of the current pair.
  pnlColumns = new QWidget(splitter);
  pnlColumns->setObjectName(QStringLiteral("pnlColumns"));
  auto* columns = new QVBoxLayout(pnlColumns);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  columns->addWidget(CreateTitleFrameWithImage(this, localize("langColumnMappings", "Column mappings"),
                                               nullptr, false, alNone, images, ImageIndex::Field,
                                               FLocalizer));
  auto* columnsRow = new QHBoxLayout();
  columns->addLayout(columnsRow, 1);
  // Starts without a pair; the call of CurrentPairChanged at the end of the constructor binds the
  // first one.
  FColumnsController = CreateGuiController<TComparisonColumnMappingsController>(nullptr, FLocalizer);
  FColumnsGrid = CreateFrame<TfrmCoreGridPresentation>(pnlColumns, FColumnsController.get(), images, false);
  FColumnsGrid->setObjectName(QStringLiteral("frmColumnMappings"));
  FColumnsGrid->SetImmediateEditor(true);
  FColumnsGrid->DisableSortingAndFiltering();
  columnsRow->addWidget(FColumnsGrid, 1);
  pnlFieldMappingButtons = new QWidget(pnlColumns);
  pnlFieldMappingButtons->setObjectName(QStringLiteral("pnlFieldMappingButtons"));
  auto* fieldButtons = new QVBoxLayout(pnlFieldMappingButtons);
  fieldButtons->setContentsMargins(6, 6, 6, 6);
  buResetColumnMappings =
      AddActionPushButton(pnlFieldMappingButtons, aResetColumnMappings, "buResetColumnMappings");
  fieldButtons->addStretch();
  columnsRow->addWidget(pnlFieldMappingButtons);
  // Shares the height about 3 to 2 between pairs and columns, so 500 pixels give roughly 300 and
  // 200.
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  // A mapping edited in the column grid refreshes its pair's row (icon, warnings); a new source
  // table maps the pair's columns anew.
  FColumnsController->OnMappingsChanged = TNotifyEvent(
      +[](void* data, TObject*) { static_cast<TfrmDataComparisonMappings*>(data)->ReloadCurrentPair(); },
      this);
  // The plus sign turns the lambda, which captures nothing, into a plain function pointer; the
  // page arrives through the data argument instead. The order matters: the columns are mapped for
  // the new source table first, then the column grid shows them, and last the pair's row is
  // refreshed from the finished mapping.
  FColumnsController->OnPairSourceChanged = TNotifyEvent(
      +[](void* data, TObject*) {
        auto* page = static_cast<TfrmDataComparisonMappings*>(data);
        if (TDataComparisonPair* pair = page->FColumnsController->GetPair()) page->MapPairColumns(pair);
        page->FColumnsController->Refresh();
        page->ReloadCurrentPair();
      },
      this);
  // The destructor unsubscribes with the same binding, so the two must be changed together.
  FPairsController->GetChangeNotifier()->Subscribe(
      TNotifyEvent::Bind<&TfrmDataComparisonMappings::PairsControllerChanged>(this));

  if (FSourceObjects) {
    // Serves only as the key under which the listener is registered and later removed.
    FSourceObjectsListener = std::make_unique<TObject>();
    FSourceObjects->AddChangeListener(
        FSourceObjectsListener.get(),
        TVGListChangeEvent::Bind<&TfrmDataComparisonMappings::SourceObjectsChanged>(this));
  }
  // Nothing has told the column grid about the current pair yet. With an empty pair list there is
  // none, and the column controller stays unbound.
  CurrentPairChanged();
}

// The grids are children of the page, and Qt would delete them only in the base class destructor,
// after the controllers held as members are gone. They are therefore deleted by hand, each before
// the controller it points to. The listeners go first, so that no change calls back into a page
// half taken apart.
TfrmDataComparisonMappings::~TfrmDataComparisonMappings() {
  if (FSourceObjects && FSourceObjectsListener)
    FSourceObjects->RemoveChangeListener(FSourceObjectsListener.get());
  FPairsController->GetChangeNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfrmDataComparisonMappings::PairsControllerChanged>(this));
  delete FColumnsGrid;
  FColumnsGrid = nullptr;
  FColumnsController.reset();
  delete FPairsGrid;
  FPairsGrid = nullptr;
  FPairsController.reset();
}

// Which object changed does not matter: the list of names is rebuilt as a whole.
void TfrmDataComparisonMappings::SourceObjectsChanged(TVGObjectList*, TVGObject*) {
  RefreshSourceObjects();
}

void TfrmDataComparisonMappings::PairsControllerChanged(TObject*) {
  CurrentPairChanged();
}

// Null when no row is current, so callers have to test the result.
TDataComparisonPair* TfrmDataComparisonMappings::GetCurrentPair() const {
  return dynamic_cast<TDataComparisonPair*>(FPairsController->GetCurrentObject());
}

// Called from the notifier and again after direct changes, often for a pair that is already bound;
// the early return spares the column grid a rebuild then. The controller object stays the same for
// each pair, so the grid is detached and attached again to take up the new contents.
void TfrmDataComparisonMappings::CurrentPairChanged() {
  TDataComparisonPair* pair = GetCurrentPair();
  if (pair == FColumnsController->GetPair()) return;
  FColumnsController->BindPair(pair);
  FColumnsGrid->SetController(nullptr);
  FColumnsGrid->SetController(FColumnsController.get());
}

void TfrmDataComparisonMappings::ReloadCurrentPair() {
  // Takes the pair whose columns are on show, which is the one just edited, rather than asking the
  // pairs grid for its current row.
  if (TDataComparisonPair* pair = FColumnsController->GetPair()) FPairsController->RefreshObject(pair);
}

void TfrmDataComparisonMappings::FitPairColumns() {
  // The grid would share its width out equally. The warnings are sentences and take what the
  // names and the filter (seldom more than a short condition) leave; those keep the width their
  // texts need within bounds, and the user may drag them. The sections are made anew with the
  // columns, so the widths are set again then.
  TfrmcxGrid* grid = FPairsGrid->GetGrid();
  QTableView* view = grid->GetView();
  QHeaderView* header = view->horizontalHeader();
  const auto fit = [grid, view, header] {
    const int warnings = grid->FindColumnOfField(QStringLiteral("warnings"));
    // The model may know a column for which the header has no section yet, and setting the mode of
    // a missing section is not allowed. Such a call does nothing; a later signal runs the fit
    // again.
    if (warnings < 0 || warnings >= header->count()) return;
    const struct {
      const char* Field;
      int Least, Most, Pictures;
    } fixed[] = {{"source_table", 100, 240, 1}, {"target_table", 100, 240, 1}, {"filter", 60, 160, 0}};
    // The width is the larger of the caption plus 16 and the widest cell text plus 12, with 18
    // more for a picture, held within the bounds. A source table name of 150 pixels needs 150 + 18
    // + 12 = 180 and gets it; one of 300 needs 330 and is cut to 240. An empty filter column with
    // a short caption gets its least width, 60.
    for (const auto& column : fixed) {
      const int index = grid->FindColumnOfField(QLatin1String(column.Field));
      if (index < 0 || index >= header->count()) continue;
      int needed = header->fontMetrics().horizontalAdvance(
                       grid->GetModel()->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString()) +
                   16;
      for (int row = 0; row < grid->GetModel()->rowCount(); ++row)
        needed =
            std::max(needed, view->fontMetrics().horizontalAdvance(grid->GetModel()->CellText(row, index)) +
                                 column.Pictures * 18 + 12);
      header->setSectionResizeMode(index, QHeaderView::Interactive);
      header->resizeSection(index, std::clamp(needed, column.Least, column.Most));
    }
    header->setSectionResizeMode(warnings, QHeaderView::Stretch);
  };
  // The grid already has its columns here, so the first fit cannot wait for a signal. Edited cells
  // do not trigger a new fit, which leaves widths dragged by the user alone until rows or columns
  // are rebuilt.
  fit();
  TDataSetGridModel* model = grid->GetModel();
  connect(header, &QHeaderView::sectionCountChanged, this, fit);
  connect(model, &QAbstractItemModel::modelReset, this, fit);
  connect(model, &QAbstractItemModel::layoutChanged, this, fit);
  connect(model, &QAbstractItemModel::rowsInserted, this, fit);
}

void TfrmDataComparisonMappings::FitPairRowsToWarnings() {
  // A pair's warnings are one line each and tell why the pair cannot be compared: its row grows
  // to show every line, and goes back to the grid's usual height when they are gone.
  TfrmcxGrid* grid = FPairsGrid->GetGrid();
  TDataSetGridModel* model = grid->GetModel();
  const auto fit = [grid, model](int first, int last) {
    QTableView* view = grid->GetView();
    const int column = grid->FindColumnOfField(QStringLiteral("warnings"));
    const int usual = view->verticalHeader()->defaultSectionSize();
    // Without a warnings column the loop ends at once, as it does for an empty model, where the
    // last row is -1.
    for (int row = first; row <= last && column >= 0; ++row) {
      // Counts line feeds, so "\r\n" is one break and an empty text is one line. With a line
      // spacing of 15 and a usual height of 24, two lines give 2 * 15 + 8 = 38, while one line
      // gives 23 and keeps 24.
      const int lines = int(model->CellText(row, column).count(u'\n')) + 1;
      const int height = std::max(usual, lines * view->fontMetrics().lineSpacing() + 8);
      // Setting a height makes the view lay out its rows again, so rows that already fit are
      // skipped.
      if (view->rowHeight(row) != height) view->setRowHeight(row, height);
    }
  };
  grid->GetView()->viewport()->installEventFilter(new TWarningsTooltip(grid, this));
  const auto fitAll = [model, fit] { fit(0, model->rowCount() - 1); };
  connect(model, &QAbstractItemModel::modelReset, this, fitAll);
  connect(model, &QAbstractItemModel::layoutChanged, this, fitAll);
  connect(model, &QAbstractItemModel::rowsInserted, this,
          [fit](const QModelIndex&, int first, int last) { fit(first, last); });
  // Warnings can change while the row stays, for example after a mapping was edited, so changed
  // rows are measured again too.
  connect(model, &QAbstractItemModel::dataChanged, this,
          [fit](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            fit(topLeft.row(), bottomRight.row());
          });
}

// The rebuild may leave another row current, or none, so the column grid is brought in line
// afterwards.
void TfrmDataComparisonMappings::RefreshPairs() {
  FPairsController->Refresh();
  CurrentPairChanged();
}

// The names are renewed before the grid is attached again, so that it picks up the new ones.
void TfrmDataComparisonMappings::RefreshSourceObjects() {
  FPairsController->RefreshSourceTableNames();
  FPairsGrid->SetController(nullptr);
  FPairsGrid->SetController(FPairsController.get());
}

void TfrmDataComparisonMappings::LocatePair(TDataComparisonPair* pair) {
  FPairsController->LocateObject(pair);
  // Binds the columns at once, so they match the located pair when this returns.
  CurrentPairChanged();
}

// Maps only the columns; the pair keeps its source table. The configurator is built for each call
// and so follows the options as they are now. The pair must not be null.
void TfrmDataComparisonMappings::MapPairColumns(TDataComparisonPair* pair) {
  std::unique_ptr<TComparisonFieldMappingConfigurator> columns = BuildColumnConfigurator(FOptions);
  columns->MapColumns(pair);
}

void TfrmDataComparisonMappings::ResetPair(TDataComparisonPair* pair) {
  // A list of one limits the table mapping to this pair. The pair still belongs to FPairs, so the
  // temporary list must not own it.
  TDataComparisonPairList single(false);
  single.Add(pair);
  std::unique_ptr<TComparisonFieldMappingConfigurator> columns = BuildColumnConfigurator(FOptions);
  // Receives the column configurator as a plain pointer. Being declared later, it is destroyed
  // first, so the pointer stays valid throughout its life.
  std::unique_ptr<TTableMappingConfigurator> tables = BuildTableConfigurator(FOptions, columns.get());
  tables->MapTables(FSourceObjects, &single, true);
  FPairsController->RefreshObject(pair);
}

void TfrmDataComparisonMappings::EditFilter() {
  TDataComparisonPair* pair = GetCurrentPair();
  // A missing current pair gets the same message as a pair with one side unresolved.
  if (!pair || !pair->GetTargetTable() || !pair->GetSourceTable()) {
    ShowInformation(QStringLiteral("Both source and target table must be specified."));
    return;
  }
  // The row is refreshed only if the dialog reports a change by returning true.
  if (EditPairFilter(window(), pair, FLocalizer, FFilterSideCheck)) FPairsController->RefreshObject(pair);
}

// The flag is a reference into the confirmations, so a change here lasts beyond the call. Yes with
// the box ticked sets it to false, and the next call returns true without asking.
bool TfrmDataComparisonMappings::Confirm(bool& flag, const char* key, const char* question) {
  if (!flag) return true;
  bool dontShow = false;
  const bool yes =
      ConfirmWithCheck(FLocalizer->LocalizeString(QLatin1String(key), QLatin1String(question)), dontShow,
                       FLocalizer->LocalizeString(QStringLiteral("langDontShowThisMessageAgain"),
                                                  QStringLiteral("Don't show this message again")));
  // Leaves before the flag is touched: a ticked box counts only together with Yes, or later calls
  // would go ahead unasked after a No.
  if (!yes) return false;
  flag = !dontShow;
  return true;
}

void TfrmDataComparisonMappings::aResetAllTableMappingsExecute() {
  if (!Confirm(FConfirmations->ConfirmResetAllPairs, "langResetAllMappingsQuestion",
               "Do you want to restore default mappings?"))
    return;
  // One question covers the whole list, since ResetPair itself does not ask.
  for (int i = 0; i < FPairs->GetCount(); ++i) ResetPair(FPairs->GetItem(i));
  RefreshPairs();
}

void TfrmDataComparisonMappings::aRemovePairExecute() {
  if (!Confirm(FConfirmations->ConfirmRemovePairs, "langDoYouWantToRemoveSelectedPairs",
               "Do you want to remove selected pairs?"))
    return;
  // The removals and the rebuild of the grid run inside one controller update, so the rows are
  // renewed once the list is complete.
  InControllerUpdate(FPairsController.get(), [this] {
    std::vector<TCoreObject*> selected;
    FPairsGrid->GetSelectedObjects(selected);
    // The current row counts as selected, so the action also works when no row is marked. It may
    // then be in the vector twice, which does no harm to the search below.
    if (TCoreObject* current = FPairsController->GetCurrentObject()) selected.push_back(current);
    // The rows' objects are only compared: the list's own pairs are the ones removed (each once).
    std::vector<TDataComparisonPair*> doomed;
    for (int i = 0; i < FPairs->GetCount(); ++i)
      if (std::find(selected.begin(), selected.end(), static_cast<TCoreObject*>(FPairs->GetItem(i))) !=
          selected.end())
        doomed.push_back(FPairs->GetItem(i));
    // Removing is kept apart from the search: taking a pair out during the walk by index would
    // move the next one into its place and skip it.
    for (TDataComparisonPair* pair : doomed) FPairs->Remove(pair);
    RefreshPairs();
  });
  // The current pair is settled only after the update has ended. If the columns are already bound
  // to it, this returns at once.
  CurrentPairChanged();
  if (OnPairsRemoved) OnPairsRemoved(this);
}

void TfrmDataComparisonMappings::aResetPairExecute() {
  TDataComparisonPair* pair = GetCurrentPair();
  if (!pair) return;
  if (!Confirm(FConfirmations->ConfirmResetSinglePair, "langDoYouWantToResetMappingForPair",
               "Do you want to restore default mappings for the current pair?"))
    return;
  ResetPair(pair);
  // A reset can give the pair another source table, so the column names on offer are renewed
  // before the mappings are shown. CurrentPairChanged would not do it, as the pair is still the
  // same object.
  FColumnsController->RefreshSourceColumnNames();
  FColumnsController->Refresh();
}

void TfrmDataComparisonMappings::aResetColumnMappingsExecute() {
  TDataComparisonPair* pair = GetCurrentPair();
  if (!pair) return;
  if (!Confirm(FConfirmations->ConfirmResetAllColumnMappings, "langResetAllColumnMappingsQuestion",
               "Do you want to restore default column mappings?"))
    return;
  MapPairColumns(pair);
  // The column grid shows the new mappings first; the pair's row follows, because its warnings
  // depend on them.
  FColumnsController->Refresh();
  FPairsController->RefreshObject(pair);
}

void TfrmDataComparisonMappings::aRemoveWithCriticalErrorsExecute() {
  InControllerUpdate(FPairsController.get(), [this] {
    // Runs backwards so that a removal moves only pairs already visited. With errors in the second
    // and third of three pairs, index 2 goes, then index 1, and index 0 stays; counting up would
    // skip the third.
    for (int i = FPairs->GetCount() - 1; i >= 0; --i)
      if (FPairs->GetItem(i)->HasErrors()) FPairs->Remove(FPairs->GetItem(i));
    RefreshPairs();
  });
  CurrentPairChanged();
  if (OnPairsRemoved) OnPairsRemoved(this);
}

void TfrmDataComparisonMappings::buRemovePairsDropDownMenuPopup() {
  QMenu* menu = buRemovePairs->menu();
  // The menu is filled each time it opens, so the old entries must go first or they would pile up.
  // The actions belong to the action list and outlive this.
  menu->clear();
  AddActionButtonToMenu(aRemovePair, menu, false, -1, true, false);
  AddActionButtonToMenu(aRemoveWithCriticalErrors, menu, false, -1, false, true);
}
