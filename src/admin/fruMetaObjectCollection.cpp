/*
 * Lets the user build a list of metadata objects in a grid, with buttons, a context menu and the
 * Delete key acting on it. Add, Remove and Remove all change the items list directly and then
 * refresh the controller, both inside one controller update. The controller's change notice leads
 * back to ControllerChanged, which brings the destruction subscriptions, the empty text and the
 * action states in line with the list. A listed object that is destroyed takes a second path: its
 * own notifier calls ItemDestroyed, which removes it from the list. The list, the controller and
 * the set of watched objects are the shared state.
 */
#include "fruMetaObjectCollection.h"

#include "DBACoreFormManager.h"
#include "MetaDatabase.h"
#include "dmImages.h"
#include "fruCoreGridPresentation.h"
#include "uActionList.h"
#include "uControllerUpdate.h"
#include "uDatasetUtils.h"
#include "uException.h"
#include "vgDialogs.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

// --- Controller

TVGObjectCollectionGUIController::TVGObjectCollectionGUIController(TVGObjectList* items,
                                                                   ILocalizerPtr localizer,
                                                                   IObjectAccepterPtr accepter,
                                                                   bool showTypeColumn,
                                                                   bool showContainerColumn)
    : TVGObjectListGUIController(items, false, std::move(accepter), std::move(localizer)),
      FShowTypeColumn(showTypeColumn),
      FShowContainerColumn(showContainerColumn) {}

void TVGObjectCollectionGUIController::CreateFields() {
  TVGObjectListGUIController::CreateFields();
  CreateContainerAndTypeFields();
}

// Both extra columns are added in every case and merely hidden when their flag is off, so the
// column set is the same for each combination of flags.
void TVGObjectCollectionGUIController::CreateColumns() {
  TVGObjectListGUIController::CreateColumns();
  AddColumn(GetContainerField())->Hidden = !FShowContainerColumn;
  AddColumn(GetTypeField())->Hidden = !FShowTypeColumn;
}

// --- Frame

namespace {

// Offers an object only when no member of the list has its qualified name, compared as the list
// compares names.
class TNotListedAccepter : public TObject, public IObjectAccepter {
 public:
  // The names are a snapshot taken here: objects added to the list later are not in the set. The
  // comparator has to be built with the list, because it asks that list how two names compare.
  explicit TNotListedAccepter(TVGObjectList* items) : FListed(TLess{items}) {
    for (int i = 0; i < items->GetCount(); ++i)
      if (TVGObject* item = items->GetItem(i)) FListed.insert(item->GetQualifiedName());
  }
  bool Accept(TObject* object) override {
    auto* item = dynamic_cast<TVGObject*>(object);
    return item && !FListed.count(item->GetQualifiedName());
  }

 private:
  // Names the list compares as equal fall into one set entry. If the list ignores case, for
  // example, a listed "Orders" also rejects "ORDERS".
  struct TLess {
    TVGObjectList* List;
    bool operator()(const QString& a, const QString& b) const { return List->CompareNames(a, b) < 0; }
  };
  std::set<QString, TLess> FListed;
};

}  // namespace

TfrmMetaObjectCollection::TfrmMetaObjectCollection(QWidget* owner, TVGObjectList* items,
                                                   const std::vector<TVGObjectClass>& allowedClasses,
                                                   TMetaDatabase* database, ILocalizerPtr localizer,
                                                   TVGObjectListGUIController* controller)
    : TfrmBase(owner),
      FLocalizer(std::move(localizer)),
      FItems(items),
      FAllowedClasses(allowedClasses),
      FDatabase(database),
      FController(controller) {
  VG_ASSERT(FLocalizer != nullptr, "fruMetaObjectCollection: no localizer");
  VG_ASSERT(FItems != nullptr, "fruMetaObjectCollection: no items");
  VG_ASSERT(FController != nullptr, "fruMetaObjectCollection: no controller");
  // An owning list would take the chosen tables out of their schemas.
  VG_ASSERT(!FItems->GetOwnsItems(), "fruMetaObjectCollection: the items list must not own its objects");
  setObjectName(QStringLiteral("frmMetaObjectCollection"));
  const auto localize = [this](const char* key, const char* text) {
    return FLocalizer->LocalizeString(QLatin1String(key), QLatin1String(text));
  };

  FPresentation =
      CreateFrame<TfrmCoreGridPresentation>(this, FController, &GetImagesModule()->ImageList, false);
  FPresentation->setObjectName(QStringLiteral("frmPresentation"));
  FPresentation->SetReadOnly(true);
  FPresentation->SetMultiSelect(true);
  TfrmcxGrid* grid = FPresentation->GetGrid();
  // The owner's handler is looked up at each draw, so it may be set or replaced after
  // construction. It receives a null object when the row's object cell holds no metadata object.
  grid->OnCustomDrawCell = [this](TfrmcxGrid* sender, const QModelIndex& index, QString& text,
                                  QColor& foreground) {
    if (!OnCustomDrawCell) return;
    const int objectColumn = sender->FindColumnOfField(FController->GetObjectField()->FieldName());
    auto* object = dynamic_cast<TMetaObject*>(
        TCoreGuiController::ObjectOfValue(sender->GetModel()->CellValue(index.row(), objectColumn)));
    OnCustomDrawCell(object, index, text, foreground);
  };
  QTableView* view = grid->GetView();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area Qt reports the position in viewport coordinates, hence the mapping through
  // the viewport and not the view. The unique_ptr frees the menu after it closes; otherwise each
  // right click would leave one more child on the frame.
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
    std::unique_ptr<QMenu> menu(CreateContextMenu(this));
    menu->exec(view->viewport()->mapToGlobal(at));
  });

  FViewport = view->viewport();
  laEmpty = new QLabel(FViewport);
  laEmpty->setObjectName(QStringLiteral("laEmpty"));
  laEmpty->setAlignment(Qt::AlignCenter);
  laEmpty->setWordWrap(true);
  laEmpty->setForegroundRole(QPalette::PlaceholderText);
  // The label covers most of the viewport, so without this a right click on an empty grid would
  // land on the label instead of the view.
  laEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
  FViewport->installEventFilter(this);

  alTables = new TActionList(this);
  alTables->setObjectName(QStringLiteral("alTables"));
  aAdd = AddListAction(alTables, localize("langAdd", "Add..."));
  aAdd->setObjectName(QStringLiteral("aAdd"));
  aRemove = AddListAction(alTables, localize("langRemove", "Remove"), QKeySequence(Qt::Key_Delete));
  aRemove->setObjectName(QStringLiteral("aRemove"));
  // Delete works only while the focus is in this frame or one of its children, so it does not take
  // the key from the rest of the window. The shortcut also needs the action to be added to the
  // frame itself, which addAction does below.
  aRemove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  aRemoveAll = AddListAction(alTables, localize("langRemoveAll", "Remove all"));
  aRemoveAll->setObjectName(QStringLiteral("aRemoveAll"));
  aAddInContextPopup = AddListAction(alTables, localize("langAdd", "Add..."));
  aAddInContextPopup->setObjectName(QStringLiteral("aAddInContextPopup"));
  // Shown only in the context menu, never on a button.
  SetActionMenuFlags(aAddInContextPopup, {amfHidden});
  addAction(aRemove);
  connect(aAdd, &QAction::triggered, this, [this] { aAddExecute(); });
  connect(aAddInContextPopup, &QAction::triggered, this, [this] { aAddExecute(); });
  connect(aRemove, &QAction::triggered, this, [this] { aRemoveExecute(); });
  connect(aRemoveAll, &QAction::triggered, this, [this] { aRemoveAllExecute(); });
  alTables->SetOnUpdate([this](QAction* action) { alTablesUpdate(action); });

  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 6, 0, 0);
  const auto makeButton = [this, buttons](const char* name, QAction* action) {
    auto* button = new QPushButton(pnlButtons);
    button->setObjectName(QLatin1String(name));
    BindButtonToAction(button, action);
    // Short captions still get a button of 90 pixels, while longer translations widen it: a hint
    // of 70 gives 90, a hint of 130 stays 130.
    button->setMinimumWidth(std::max(90, button->sizeHint().width()));
    buttons->addWidget(button);
    return button;
  };
  buAddTable = makeButton("buAddTable", aAdd);
  buRemove = makeButton("buRemove", aRemove);
  buRemoveAll = makeButton("buRemoveAll", aRemoveAll);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPresentation, 1);
  layout->addWidget(pnlButtons);

  // Subscribed only after the label and the actions exist, since ControllerChanged uses both. The
  // three calls that follow do the same work once for the items already in the list.
  FController->GetChangeNotifier()->Subscribe(
      TNotifyEvent::Bind<&TfrmMetaObjectCollection::ControllerChanged>(this));
  WatchItems();
  UpdateEmptyText();
  alTables->UpdateActions();
}

// The subscriptions go first, so that neither the controller nor a listed object can call into a
// half-destroyed frame. The filter is removed and FViewport cleared before the presentation is
// deleted, because the viewport belongs to the presentation's view and goes with it.
TfrmMetaObjectCollection::~TfrmMetaObjectCollection() {
  FController->GetChangeNotifier()->Unsubscribe(
      TNotifyEvent::Bind<&TfrmMetaObjectCollection::ControllerChanged>(this));
  for (TCoreObject* object : std::as_const(FWatched))
    object->GetNotifier()->Unsubscribe(TNotifyEvent::Bind<&TfrmMetaObjectCollection::ItemDestroyed>(this));
  FViewport->removeEventFilter(this);
  FViewport = nullptr;
  delete FPresentation;
  FPresentation = nullptr;
}

void TfrmMetaObjectCollection::SetEmptyText(const QString& text) {
  laEmpty->setText(text);
  UpdateEmptyText();
}

QString TfrmMetaObjectCollection::GetEmptyText() const {
  return laEmpty->text();
}

void TfrmMetaObjectCollection::SetAddCaption(const QString& text) {
  aAddInContextPopup->setText(text);
}

// Only the difference to the previous call is applied, so each object carries one subscription
// however often this runs. With A and B watched and B and C listed, A is unsubscribed, C is
// subscribed and B is left alone.
void TfrmMetaObjectCollection::WatchItems() {
  QSet<TCoreObject*> listed;
  for (int i = 0; i < FItems->GetCount(); ++i)
    if (TVGObject* item = FItems->GetItem(i)) listed.insert(item);
  const TNotifyEvent handler = TNotifyEvent::Bind<&TfrmMetaObjectCollection::ItemDestroyed>(this);
  for (TCoreObject* object : std::as_const(FWatched))
    if (!listed.contains(object)) object->GetNotifier()->Unsubscribe(handler);
  for (TCoreObject* object : std::as_const(listed))
    if (!FWatched.contains(object)) object->GetNotifier()->Subscribe(handler);
  FWatched = listed;
}

void TfrmMetaObjectCollection::ItemDestroyed(TObject* sender) {
  // Forgotten before anything else, so that a later WatchItems or the destructor does not reach
  // for the notifier of an object that is gone.
  FWatched.remove(dynamic_cast<TCoreObject*>(sender));
  auto* object = dynamic_cast<TVGObject*>(sender);
  if (!object) return;
  // The grid follows through the list's change notice once the controller is not updating.
  while (FItems->IndexOf(object) >= 0) FItems->Remove(object);
}

void TfrmMetaObjectCollection::ControllerChanged(TObject*) {
  WatchItems();
  UpdateEmptyText();
  alTables->UpdateActions();
}

void TfrmMetaObjectCollection::UpdateEmptyText() {
  // Leaves a margin of 8 pixels on each side: a viewport of 300 by 200 gives a label of 284 by
  // 184. The label is in no layout, so the resize event has to bring the code back here.
  laEmpty->setGeometry(FViewport->rect().adjusted(8, 8, -8, -8));
  laEmpty->setVisible(FItems->GetCount() == 0 && !laEmpty->text().isEmpty());
}

bool TfrmMetaObjectCollection::eventFilter(QObject* watched, QEvent* event) {
  if (FViewport && watched == FViewport && event->type() == QEvent::Resize) UpdateEmptyText();
  return TfrmBase::eventFilter(watched, event);
}

// The states are recomputed first, so the menu opens with entries that match the current row and
// list. The caller frees the menu or leaves that to the parent.
QMenu* TfrmMetaObjectCollection::CreateContextMenu(QWidget* parent) {
  alTables->UpdateActions();
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("pmTables"));
  menu->addAction(aAddInContextPopup);
  menu->addAction(aRemove);
  menu->addAction(aRemoveAll);
  return menu;
}

void TfrmMetaObjectCollection::alTablesUpdate(QAction* action) {
  if (action == aRemove)
    action->setEnabled(FController->GetCurrentObject() != nullptr);
  else if (action == aRemoveAll)
    action->setEnabled(FItems->GetCount() > 0);
  else
    action->setEnabled(true);
}

void TfrmMetaObjectCollection::aAddExecute() {
  TDBAFormManager* manager = FFormManager ? FFormManager : dynamic_cast<TDBAFormManager*>(GetFormManager());
  VG_ASSERT(manager != nullptr, "fruMetaObjectCollection: no form manager to select objects with");
  // Without classes there is nothing to choose from, and the upper bound passed to the dialog
  // below would be -1; with three classes it is 2.
  if (!FDatabase || FAllowedClasses.empty()) return;
  TOwned<TVGObjectList> chosen(new TVGObjectList());
  // The temporary list must not own the chosen objects, or leaving this function would destroy
  // objects that belong to their database.
  chosen->SetOwnsItems(false);
  auto accepter = std::make_shared<TNotListedAccepter>(FItems);
  if (!manager->SelectSchemaObjects(FDatabase, FAllowedClasses, chosen.get(), 0,
                                    int(FAllowedClasses.size()) - 1, accepter))
    return;
  InControllerUpdate(FController, [&] {
    for (int i = 0; i < chosen->GetCount(); ++i) {
      TVGObject* object = chosen->GetItem(i);
      // Whatever a dialog hands back, an object is listed once.
      if (object && accepter->Accept(object) && FItems->IndexOf(object) < 0) FItems->Add(object);
    }
    FController->Refresh();
  });
}

void TfrmMetaObjectCollection::aRemoveExecute() {
  // The selection is copied before the first removal, so changes to the grid cannot disturb the
  // loop. It may be empty although the action is enabled, because the action's state depends on
  // the current object and not on the selection.
  std::vector<TCoreObject*> selected;
  FPresentation->GetSelectedObjects(selected);
  if (selected.empty()) return;
  InControllerUpdate(FController, [&] {
    for (TCoreObject* object : selected)
      if (auto* item = dynamic_cast<TVGObject*>(object); item && FItems->IndexOf(item) >= 0)
        FItems->Remove(item);
    FController->Refresh();
  });
}

void TfrmMetaObjectCollection::aRemoveAllExecute() {
  if (FItems->GetCount() == 0) return;
  const QString question =
      FLocalizer->LocalizeString(QStringLiteral("langDoYouWantToRemoveAllItems"),
                                 QStringLiteral("Do you really want to remove all items?"));
  // Any answer but Yes leaves the list untouched. Clear then drops only the membership, as the
  // constructor insists on a list that does not own its objects.
  if (ShowMessageDlg(question, mtConfirmation, mbYesNo) != mrYes) return;
  InControllerUpdate(FController, [&] {
    FItems->Clear();
    FController->Refresh();
  });
}
