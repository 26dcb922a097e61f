/*
 * Shows comparison pairs with their row counts above a viewer of the current pair's rows, and
 * turns buttons and menus into storage changes or calls to the owner's callbacks. The storage map
 * is the shared state: the controller reads the counts and the filter decision from it, and
 * ShowCurrentPairDifferences takes from it the storage the viewer gets. Bulk including works on
 * the storage in the viewer, then redraws its rows. Nothing here watches the map, so
 * RefreshAllPairs has to be called after its contents change. The pairs frame uses the controller,
 * which fixes the order of creation and destruction.
 */
#include "fruDataComparisonPairDifferences.h"

#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "fruDataDifferencesViewer.h"
#include "fruTitle.h"
#include "frucxGrid.h"
#include "fuExportComparisonResultsWizard.h"
#include "uActionList.h"
#include "uComparisonResultExporter.h"
#include "uDataComparisonPair.h"
#include "uDatasetUtils.h"
#include "uDifferencesStorage.h"
#include "uException.h"
#include "uPairToDifferencesStorageMap.h"
#include "uVCLUtils.h"
#include "ucxGUITools.h"
#include "vgDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These names tie the parts together: CreateFields registers the fields under them,
// BoldNonEmptyCounts compares against them, and FitCountColumns and SetVisibleSets use them to
// find the columns. They are keys and must not be localized.
const QString kDifferentCount = QStringLiteral("different_row_count");
const QString kSourceOnlyCount = QStringLiteral("source_only_row_count");
const QString kTargetOnlyCount = QStringLiteral("target_only_row_count");
const QString kIdenticalCount = QStringLiteral("identical_row_count");

// The "include" kinds besides the sets: all three synchronized sets together.
constexpr int kAllSets = -1;

// The panel must already have a layout, as one from NewButtonColumn does, because it is used
// without a check. Buttons appear in the order of the calls.
QPushButton* AddPushButton(QWidget* panel, QAction* action, const char* name) {
  auto* button = new QPushButton(panel);
  button->setObjectName(QLatin1String(name));
  button->setMinimumSize(120, 25);
  BindButtonToAction(button, action);
  panel->layout()->addWidget(button);
  return button;
}

// The main part of the button runs the action and the arrow opens the menu. The menu starts empty;
// the caller connects its aboutToShow signal to a method that fills it.
QToolButton* AddDropDownButton(QWidget* panel, QAction* action, const QString& caption, const char* name) {
  auto* button = new QToolButton(panel);
  button->setObjectName(QLatin1String(name));
  button->setMinimumSize(120, 25);
  // A tool button has a fixed width by default; Preferred lets it grow to the width of the column
  // like the push buttons.
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  button->setDefaultAction(action);
  // The button keeps its own caption while it runs the action.
  button->setText(caption);
  // A tool button takes over the text of its default action whenever that action changes, even if
  // only its enabled state did. Enabling aIncludeAll would turn "Include all" into "Include all
  // rows" without this. Using the button as context ends the connection with it.
  QObject::connect(action, &QAction::changed, button, [button, caption] { button->setText(caption); });
  button->setMenu(new QMenu(button));
  panel->layout()->addWidget(button);
  return button;
}

QWidget* NewButtonColumn(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(6, 6, 6, 6);
  return panel;
}

}  // namespace

// --- TDataComparisonPairsWithDifferenceCountController

TDataComparisonPairsWithDifferenceCountController::TDataComparisonPairsWithDifferenceCountController(
    TDataComparisonPairList* pairs, TPairToDifferencesStorageMap* map, ILocalizerPtr localizer)
    : TDataComparisonPairsController(pairs, std::move(localizer)), FMap(map) {}

// CreateColumns and LoadRecord use the four field pointers without a check, so the fields must be
// created before either of them runs.
void TDataComparisonPairsWithDifferenceCountController::CreateFields() {
  TDataComparisonPairsController::CreateFields();
  FDifferentCount =
      CreateIntegerField(GetTable(), kDifferentCount,
                         Localize(QStringLiteral("langDifferent"), QStringLiteral("Different")), true);
  FSourceOnlyCount =
      CreateIntegerField(GetTable(), kSourceOnlyCount,
                         Localize(QStringLiteral("langSourceOnly"), QStringLiteral("Source only")), true);
  FTargetOnlyCount =
      CreateIntegerField(GetTable(), kTargetOnlyCount,
                         Localize(QStringLiteral("langTargetOnly"), QStringLiteral("Target only")), true);
  FIdenticalCount =
      CreateIntegerField(GetTable(), kIdenticalCount,
                         Localize(QStringLiteral("langIdentical"), QStringLiteral("Identical")), true);
}

void TDataComparisonPairsWithDifferenceCountController::CreateBands() {
  // The default band holds the names; both band captions are the same in every language.
  TDataComparisonPairsController::CreateBands();
  FCountBand = AddBand(QStringLiteral("Row count"));
}

void TDataComparisonPairsWithDifferenceCountController::CreateColumns() {
  TDataComparisonPairsController::CreateColumns();
  // The list order is the order in which the columns are added. FCountBand must be set by now, so
  // CreateBands has to run before this method.
  for (TField* field : {FDifferentCount, FSourceOnlyCount, FTargetOnlyCount, FIdenticalCount})
    AddColumn(field, -1, 0, FCountBand)->Alignment = 3;
}

// Copies the current sizes of the four row sets into the record. They are snapshots: a storage
// that changes later shows its new counts only after the record is loaded again. An object that is
// not a pair, a missing map and a pair without storage all give 0 in each column.
void TDataComparisonPairsWithDifferenceCountController::LoadRecord(TCoreObject* object) {
  TDataComparisonPairsController::LoadRecord(object);
  auto* pair = dynamic_cast<TDataComparisonPair*>(object);
  TDifferencesStorage* storage = pair && FMap ? FMap->GetStorage(pair) : nullptr;
  const auto count = [storage](TDifferencesSetKind kind) {
    return storage ? storage->GetRows(kind)->GetRecordCount() : 0;
  };
  FDifferentCount->SetAsInteger(count(dskDifferent));
  FSourceOnlyCount->SetAsInteger(count(dskSourceOnly));
  FTargetOnlyCount->SetAsInteger(count(dskTargetOnly));
  FIdenticalCount->SetAsInteger(count(dskIdentical));
}

// Installs AcceptPair as the row filter, or the null accepter to show every pair, and then
// refreshes so the new filter takes effect. The bound method refers to this controller, so the
// accepter must not be called after the controller is gone.
void TDataComparisonPairsWithDifferenceCountController::SetHideIdentical(bool value) {
  FHideIdentical = value;
  SetAccepter(
      value ? CreateSimpleAccepter(
                  TAcceptMethod::Bind<&TDataComparisonPairsWithDifferenceCountController::AcceptPair>(this))
            : GetNullAccepter());
  Refresh();
}

// Three cases: no storage accepts the pair, a storage with differences accepts it, and a storage
// without differences rejects it. The decision is made from the map at the time of the call, so a
// pair compared later is judged anew only on the next refresh.
void TDataComparisonPairsWithDifferenceCountController::AcceptPair(TObject* object, bool& accept) {
  auto* pair = dynamic_cast<TDataComparisonPair*>(object);
  TDifferencesStorage* storage = pair && FMap ? FMap->GetStorage(pair) : nullptr;
  // Pairs not compared yet stay in view.
  accept = !storage || storage->HasDifferences();
}

// --- TfrmDataComparisonPairDifferences

TfrmDataComparisonPairDifferences::TfrmDataComparisonPairDifferences(QWidget* owner,
                                                                     TPairToDifferencesStorageMap* map,
                                                                     TDataComparisonPairList* pairs,
                                                                     ILocalizerPtr localizer)
    : TfrmBase(owner),
      FLocalizer(localizer ? std::move(localizer) : GetNullLocalizer()),
      FMap(map),
      FPairs(pairs) {
  setObjectName(QStringLiteral("frmDataComparisonPairDifferences"));
  // FLocalizer can be called without a check because the initializer list replaces a null argument
  // with the null localizer. The constructor parameter may have been moved from there, so the rest
  // of this body must use the member.
  const auto localize = [this](const char* key, const char* text) {
    return FLocalizer->LocalizeString(QLatin1String(key), QLatin1String(text));
  };

  alFrame = new TActionList(this);
  alFrame->setObjectName(QStringLiteral("alFrame"));
  // A null category leaves the action without one, as for the actions on single row sets and the
  // export.
  const auto addAction = [this](const char* caption, const char* category) {
    QAction* action = AddListAction(alFrame, QLatin1String(caption));
    if (category) SetActionCategory(action, QLatin1String(category));
    return action;
  };
  aUpdate = addAction("Update", "Updating results");
  aUpdateAll = addAction("Update all pairs", "Updating results");
  aUpdateAllWithDifferences = addAction("Update all pairs containing differences", "Updating results");
  aIncludeAll = addAction("Include all rows", "Rows including");
  aExcludeAll = addAction("Exclude all rows", "Rows including");
  aIncludeAllSourceOnlyRows = addAction("Include all source only rows", nullptr);
  aIncludeAllTargetOnlyRows = addAction("Include all target only rows", nullptr);
  aIncludeAllDifferentRows = addAction("Include all different rows", nullptr);
  aExcludeAllSourceOnlyRows = addAction("Exclude all source only rows", nullptr);
  aExcludeAllTargetOnlyRows = addAction("Exclude all target only rows", nullptr);
  aExcludeAllDifferentRows = addAction("Exclude all different rows", nullptr);
  aExport = addAction("Export results...", nullptr);
  // The handler is installed before the pairs frame and the viewer exist. It can already run,
  // because GetCurrentPair and GetShownStorage return null while their widgets are missing.
  alFrame->SetOnUpdate([this](QAction* action) { alFrameUpdate(action); });

  // The callbacks are looked up on each trigger, so the owner can assign them after construction.
  // An unassigned callback makes the action do nothing.
  connect(aUpdate, &QAction::triggered, this, [this] {
    if (OnUpdatePair) OnUpdatePair(this, GetCurrentPair());
  });
  connect(aUpdateAll, &QAction::triggered, this, [this] {
    if (OnUpdateAllPairs) OnUpdateAllPairs(this);
  });
  connect(aUpdateAllWithDifferences, &QAction::triggered, this, [this] {
    if (OnUpdatePairsWithDifferences) OnUpdatePairsWithDifferences(this);
  });
  connect(aExport, &QAction::triggered, this, [this] { aExportExecute(); });
  // The kind is passed as an int so that kAllSets can travel the same way as the real set kinds;
  // SetIncluded tells them apart before casting.
  const auto bindInclude = [this](QAction* action, int kind, bool value) {
    connect(action, &QAction::triggered, this, [this, kind, value] { SetIncluded(kind, value); });
  };
  bindInclude(aIncludeAll, kAllSets, true);
  bindInclude(aExcludeAll, kAllSets, false);
  bindInclude(aIncludeAllSourceOnlyRows, dskSourceOnly, true);
  bindInclude(aIncludeAllTargetOnlyRows, dskTargetOnly, true);
  bindInclude(aIncludeAllDifferentRows, dskDifferent, true);
  bindInclude(aExcludeAllSourceOnlyRows, dskSourceOnly, false);
  bindInclude(aExcludeAllTargetOnlyRows, dskTargetOnly, false);
  bindInclude(aExcludeAllDifferentRows, dskDifferent, false);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName(QStringLiteral("spHorizontal"));
  // Keeps the user from dragging either half down to nothing.
  splitter->setChildrenCollapsible(false);
  spHorizontal = splitter;
  column->addWidget(splitter);
  const QList<QIcon>* images = &GetImagesModule()->ImageList;

  // The pairs with their counts.
  pnlPairs = new QWidget(splitter);
  pnlPairs->setObjectName(QStringLiteral("pnlPairs"));
  auto* pairsLayout = new QVBoxLayout(pnlPairs);
  pairsLayout->setContentsMargins(0, 0, 0, 0);
  pairsLayout->setSpacing(0);
  pairsLayout->addWidget(CreateTitleFrameWithImage(this, localize("langComparisonPairs", "Comparison pairs"),
                                                   nullptr, false, alNone, images, ImageIndex::FieldList,
                                                   FLocalizer));
  auto* pairsRow = new QHBoxLayout();
  pairsLayout->addLayout(pairsRow, 1);
  // The controller must exist before the pairs frame, which receives it as a plain pointer and
  // does not keep it alive.
  FController =
      CreateGuiController<TDataComparisonPairsWithDifferenceCountController>(FPairs, FMap, FLocalizer);
  FPairsFrame = CreateFrame<TfrmDataComparisonPairs>(pnlPairs, FController.get(), FPairs, FLocalizer);
  // Every cell is reported as handled, including those whose font BoldNonEmptyCounts leaves
  // unchanged.
  FPairsFrame->OnGetCellFont = [this](QObject*, TDataComparisonPair* pair, const QString& field, QFont& font,
                                      bool& handled) {
    BoldNonEmptyCounts(pair, field, font);
    handled = true;
  };
  // This may be raised while the constructor is still running and FViewer is null;
  // ShowCurrentPairDifferences returns early then, and the call at the end of the constructor
  // catches up.
  FPairsFrame->OnCurrentPairChanged = [this](QObject*) { ShowCurrentPairDifferences(); };
  QTableView* pairsView = FPairsFrame->GetPresentation()->GetGrid()->GetView();
  pairsView->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area such as the table view, Qt gives the position in viewport coordinates, so
  // the viewport must map it. Mapping through the view would shift the menu by the size of the
  // headers.
  connect(pairsView, &QWidget::customContextMenuRequested, this, [this, pairsView](const QPoint& at) {
    QMenu menu(this);
    FillPairsContextMenu(&menu);
    menu.exec(pairsView->viewport()->mapToGlobal(at));
  });
  pairsRow->addWidget(FPairsFrame, 1);
  FitCountColumns();
  pnlButtons = NewButtonColumn(pnlPairs, "pnlButtons");
  buUpdate = AddPushButton(pnlButtons, aUpdate, "buUpdate");
  buUpdateAll =
      AddDropDownButton(pnlButtons, aUpdateAll, localize("langUpdateAllButton", "Update all"), "buUpdateAll");
  // Filling the menu just before it opens rebuilds its entries each time.
  connect(buUpdateAll->menu(), &QMenu::aboutToShow, this,
          [this] { buUpdateAllDropDownMenuPopup(buUpdateAll->menu()); });
  buExport = AddPushButton(pnlButtons, aExport, "buExport");
  // The expanding spacer takes the spare height and keeps the buttons at the top of the column.
  pnlButtons->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  pairsRow->addWidget(pnlButtons);
  auto* bottom = new QWidget(pnlPairs);
  bottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(4, 4, 4, 4);
  chHideIdenticalObjects =
      new QCheckBox(localize("langHideIdenticalObjects", "Hide identical objects"), bottom);
  chHideIdenticalObjects->setObjectName(QStringLiteral("chHideIdenticalObjects"));
  // The clicked signal is not emitted by setChecked, so ticking the box from code does not change
  // the filter; SetHideIdentical has to be called for that.
  connect(chHideIdenticalObjects, &QCheckBox::clicked, this, [this] { chHideIdenticalObjectsClick(); });
  bottomLayout->addWidget(chHideIdenticalObjects);
  bottomLayout->addStretch();
  pairsLayout->addWidget(bottom);

  // The differences of the current pair.
  pnlDifferences = new QWidget(splitter);
  pnlDifferences->setObjectName(QStringLiteral("pnlDifferences"));
  auto* differencesLayout = new QVBoxLayout(pnlDifferences);
  differencesLayout->setContentsMargins(0, 0, 0, 0);
  differencesLayout->setSpacing(0);
  differencesLayout->addWidget(
      CreateTitleFrameWithImage(this, localize("langComparisonResults", "Comparison results"), nullptr, false,
                                alNone, images, ImageIndex::Field, FLocalizer));
  auto* differencesRow = new QHBoxLayout();
  differencesLayout->addLayout(differencesRow, 1);
  // The viewer starts without a storage and gets its first one from ShowCurrentPairDifferences
  // below.
  FViewer = CreateFrame<TfrmDataDifferencesViewer>(pnlDifferences, nullptr, FLocalizer);
  differencesRow->addWidget(FViewer, 1);
  auto* includeButtons = NewButtonColumn(pnlDifferences, "pnlIncludeButtons");
  buIncludeAll = AddDropDownButton(includeButtons, aIncludeAll,
                                   localize("langIncludeAllButton", "Include all"), "buIncludeAll");
  connect(buIncludeAll->menu(), &QMenu::aboutToShow, this,
          [this] { buIncludeAllDropDownMenuPopup(buIncludeAll->menu()); });
  buExcludeAll = AddDropDownButton(includeButtons, aExcludeAll,
                                   localize("langExcludeAllButton", "Exclude all"), "buExcludeAll");
  connect(buExcludeAll->menu(), &QMenu::aboutToShow, this,
          [this] { buExcludeAllDropDownMenuPopup(buExcludeAll->menu()); });
  includeButtons->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  differencesRow->addWidget(includeButtons);
  // The rows of the current pair get the larger part.
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  // The sizes act as proportions and match the stretch factors: 240 to 360 is 2 to 3, so about 900
  // pixels of height would be split into roughly 360 and 540.
  splitter->setSizes({240, 360});

  // Both calls need the finished page. The viewer gets its storage first, because the enabled
  // state of the include and exclude actions depends on it.
  ShowCurrentPairDifferences();
  alFrame->UpdateActions();
}

// Deletes the widgets by hand because Qt would delete the children only in the base destructor,
// after the FController member is gone, leaving the pairs frame with a dangling pointer. With
// FViewer set to null first, a pair change reported while the frame is being deleted ends at the
// check in ShowCurrentPairDifferences.
TfrmDataComparisonPairDifferences::~TfrmDataComparisonPairDifferences() {
  delete FViewer;
  FViewer = nullptr;
  delete FPairsFrame;
  FPairsFrame = nullptr;
  FController.reset();
}

// Returns null before the pairs frame is created and after it is deleted, besides whenever the
// frame itself has no current pair.
TDataComparisonPair* TfrmDataComparisonPairDifferences::GetCurrentPair() const {
  return FPairsFrame ? FPairsFrame->GetCurrentPair() : nullptr;
}

TDifferencesStorage* TfrmDataComparisonPairDifferences::GetShownStorage() const {
  return FViewer ? FViewer->GetStorage() : nullptr;
}

// Sets the viewer explicitly, so the result does not depend on the grid reporting a change, for
// instance when the pair is already current.
void TfrmDataComparisonPairDifferences::LocatePair(TDataComparisonPair* pair) {
  FController->LocateObject(pair);
  ShowCurrentPairDifferences();
}

// The order matters: rebuilding the rows can change the current pair, the viewer then follows that
// pair, and the actions are updated last because they look at the viewer's storage.
void TfrmDataComparisonPairDifferences::RefreshAllPairs() {
  FPairsFrame->RefreshPairRows();
  ShowCurrentPairDifferences();
  alFrame->UpdateActions();
}

// A pair without storage passes null on, so the rows of the previously shown pair do not stay in
// view. The viewer is checked before the current pair is asked for, which the constructor and
// destructor rely on.
void TfrmDataComparisonPairDifferences::ShowCurrentPairDifferences() {
  if (!FViewer) return;
  TDataComparisonPair* pair = GetCurrentPair();
  FViewer->SetStorage(pair && FMap ? FMap->GetStorage(pair) : nullptr);
}

// The font is only ever made bold and never reset. Identical counts match no branch and keep their
// font. For example, "source_only_row_count" turns bold when the storage has source only rows,
// while the same cell of a pair without storage is left alone.
void TfrmDataComparisonPairDifferences::BoldNonEmptyCounts(TDataComparisonPair* pair,
                                                           const QString& fieldName, QFont& font) {
  TDifferencesStorage* storage = FMap ? FMap->GetStorage(pair) : nullptr;
  if (!storage) return;
  bool bold = false;
  if (fieldName == kDifferentCount)
    bold = storage->HasDifferentRows();
  else if (fieldName == kSourceOnlyCount)
    bold = storage->HasSourceOnlyRows();
  else if (fieldName == kTargetOnlyCount)
    bold = storage->HasTargetOnlyRows();
  if (bold) font.setBold(true);
}

// Decides the enabled state of one action at a time. aUpdate follows the current pair, the row
// actions follow the storage in the viewer, and the export follows the map. A storage holding
// source only rows but no different rows enables aIncludeAllSourceOnlyRows and disables
// aIncludeAllDifferentRows. The two actions that update several pairs reach the last branch and
// stay enabled.
void TfrmDataComparisonPairDifferences::alFrameUpdate(QAction* action) {
  TDifferencesStorage* storage = GetShownStorage();
  if (action == aUpdate)
    action->setEnabled(GetCurrentPair() != nullptr);
  else if (action == aIncludeAllSourceOnlyRows || action == aExcludeAllSourceOnlyRows)
    action->setEnabled(storage && storage->HasSourceOnlyRows());
  else if (action == aIncludeAllTargetOnlyRows || action == aExcludeAllTargetOnlyRows)
    action->setEnabled(storage && storage->HasTargetOnlyRows());
  else if (action == aIncludeAllDifferentRows || action == aExcludeAllDifferentRows)
    action->setEnabled(storage && storage->HasDifferentRows());
  else if (action == aIncludeAll || action == aExcludeAll)
    action->setEnabled(storage && storage->HasDifferences());
  else if (action == aExport)
    // Something to export once a pair was compared.
    action->setEnabled(FMap && FMap->GetCount() > 0);
  else
    action->setEnabled(true);
}

void TfrmDataComparisonPairDifferences::aExportExecute() {
  // Every pair of the list, in order; those not compared are skipped by the export.
  TComparisonResultExporter exporter(FMap);
  for (int i = 0; i < FPairs->GetCount(); ++i) exporter.AddPair(FPairs->GetItem(i));
  // The wizard works with a pointer to the exporter. Declaring the exporter first means it is
  // destroyed after the wizard.
  TfmExportComparisonResultsWizard wizard(window(), &exporter, 0, &TfrmWizardImage::staticMetaObject,
                                          FLocalizer);
  // A second step of construction that has to come before the dialog is shown.
  wizard.AfterConstruction();
  wizard.exec();
}

// Works on the storage the viewer shows, so the change always applies to the rows on screen. The
// error is caught here because an exception must not leave a slot and pass through Qt's signal
// delivery.
void TfrmDataComparisonPairDifferences::SetIncluded(int kind, bool value) {
  TDifferencesStorage* storage = GetShownStorage();
  if (!storage) return;
  try {
    // Lives only inside the try block, so it is destroyed before the catch block runs and is no
    // longer active while the error message is open.
    TWaitCursor wait;
    if (kind == kAllSets)
      storage->SetAllIncluded(value);
    else
      storage->SetRowsIncluded(TDifferencesSetKind(kind), value);
  } catch (const Exception& error) {
    // The rows show what the storage holds after the failure.
    FViewer->RefreshRows();
    ShowErrorMessage(error.Message());
    return;
  }
  FViewer->RefreshRows();
}

// The first entry repeats the button's own default action, so the menu offers the complete choice.
// Clearing first keeps entries from piling up each time the menu opens.
void TfrmDataComparisonPairDifferences::buUpdateAllDropDownMenuPopup(QMenu* menu) {
  menu->clear();
  AddActionButtonToMenu(aUpdateAll, menu, false, -1, true, false);
  AddActionButtonToMenu(aUpdateAllWithDifferences, menu, false, -1, false, false);
}

// Offers all three sets together and then each one alone. Identical rows have no entry because
// they take no part in bulk including.
void TfrmDataComparisonPairDifferences::buIncludeAllDropDownMenuPopup(QMenu* menu) {
  menu->clear();
  AddActionButtonToMenu(aIncludeAll, menu, false, -1, true, false);
  AddActionButtonToMenu(aIncludeAllDifferentRows, menu, false, -1, false, true);
  AddActionButtonToMenu(aIncludeAllSourceOnlyRows, menu, false, -1, false, false);
  AddActionButtonToMenu(aIncludeAllTargetOnlyRows, menu, false, -1, false, false);
}

// Mirrors the include menu entry by entry, so a set added to one needs its counterpart in the
// other.
void TfrmDataComparisonPairDifferences::buExcludeAllDropDownMenuPopup(QMenu* menu) {
  menu->clear();
  AddActionButtonToMenu(aExcludeAll, menu, false, -1, true, false);
  AddActionButtonToMenu(aExcludeAllDifferentRows, menu, false, -1, false, true);
  AddActionButtonToMenu(aExcludeAllSourceOnlyRows, menu, false, -1, false, false);
  AddActionButtonToMenu(aExcludeAllTargetOnlyRows, menu, false, -1, false, false);
}

// The actions are updated before they are added so that the entries reflect the pair and storage
// shown at this moment.
void TfrmDataComparisonPairDifferences::FillPairsContextMenu(QMenu* menu) {
  menu->clear();
  alFrame->UpdateActions();
  AddActionButtonToMenu(aUpdate, menu, false, -1, false, false);
  AddActionButtonToMenu(aUpdateAll, menu, false, -1, false, false);
  AddActionButtonToMenu(aIncludeAll, menu, false, -1, false, true);
  AddActionButtonToMenu(aExcludeAll, menu, false, -1, false, false);
}

// Filtering can remove the current pair from the grid, so the viewer and then the actions are
// brought in line with whatever pair is current afterwards.
void TfrmDataComparisonPairDifferences::chHideIdenticalObjectsClick() {
  FController->SetHideIdentical(chHideIdenticalObjects->isChecked());
  ShowCurrentPairDifferences();
  alFrame->UpdateActions();
}

void TfrmDataComparisonPairDifferences::FitCountColumns() {
  // The grid shares its width out equally; the counts take only the room their numbers and
  // captions need, so the table names beside them are not cut. The sections are made anew with
  // the columns, so the widths are set again then.
  TfrmcxGrid* grid = FPairsFrame->GetPresentation()->GetGrid();
  QHeaderView* header = grid->GetView()->horizontalHeader();
  const auto fit = [grid, header] {
    for (const QString* name : {&kDifferentCount, &kSourceOnlyCount, &kTargetOnlyCount, &kIdenticalCount}) {
      const int column = grid->FindColumnOfField(*name);
      // The signals below can arrive while the grid is being rebuilt, when the model and header
      // may disagree on the number of columns. Qt requires an existing section here, so a column
      // that is missing or beyond the header is skipped and left to a later signal.
      if (column >= 0 && column < header->count())
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  };
  fit();
  // Rebuilding the columns with an unchanged number of sections need not report a new count, so
  // the model's reset and layout signals are listened to as well. Repeating the fit does no harm,
  // as it sets the same mode again.
  connect(header, &QHeaderView::sectionCountChanged, this, fit);
  connect(grid->GetModel(), &QAbstractItemModel::modelReset, this, fit);
  connect(grid->GetModel(), &QAbstractItemModel::layoutChanged, this, fit);
}

// Each flag is one bit. With flags 5, which is 1 + 4, the source only and different columns stay
// visible, while 5 & 2 and 5 & 8 are both 0 and hide the target only and identical columns.
void TfrmDataComparisonPairDifferences::SetVisibleSets(int flags) {
  FViewer->SetVisibleSets(flags);
  const std::pair<const QString*, int> columns[] = {
      {&kSourceOnlyCount, 1}, {&kTargetOnlyCount, 2}, {&kDifferentCount, 4}, {&kIdenticalCount, 8}};
  for (const auto& [name, flag] : columns)
    if (TColumnInfo* info = FController->FindColumn(*name)) info->Hidden = (flags & flag) == 0;
  // Hidden has only been changed in the column descriptions so far; this call carries it over to
  // the grid.
  FPairsFrame->ApplyColumnDescriptions();
}
