/*
 * Shows the child lists of one database object as tabs over a single grid, which is pointed at the
 * list of the current tab. SetObject runs Rebuild, which makes the grid on first need, swaps the
 * collected lists with their change listeners, refills the tab bar and ends in ShowCurrentList; a
 * click on a tab reaches the same ShowCurrentList through TabChanged. A tab's index is also its
 * list's index in FLists, so the two are refilled together. OnAcceptList is asked only during a
 * rebuild, so it is set before the object.
 */
#include "fruSubItems.h"

#include "DBACoreClassManager.h"
#include "DBACoreFormManager.h"
#include "MetaObject.h"
#include "dmImages.h"
#include "DBAWindowRegistry.h"
#include "fruDataItems.h"
#include "fruGrid.h"
#include "fruGridPresentation.h"
#include "frucxGrid.h"
#include "fruGridObjectProperties.h"
#include "uDebug.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Without a TDBACoreClassManager as the current class manager nothing is filtered out: the cast
// gives null and the list counts as enabled.
bool IsClassEnabled(TVGObjectList* list) {
  auto* manager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  return !manager || manager->IsObjectClassEnabled(list->GetItemClass());
}

QIcon ListIcon(TVGObjectList* list) {
  const int index = TVGObject::ClassImageIndexOf(list->GetObjectClass());
  TdmImages* images = GetImagesModule();
  return images && index >= 0 && index < images->ImageList.size() ? images->ImageList.at(index) : QIcon();
}

}  // namespace

bool HasSubItemLists(TVGObject* object,
                     const std::function<void(TfrmSubItems*, TVGObjectList*, bool&)>& acceptList) {
  if (!object) return false;
  for (int i = 0; i < object->GetChildListCount(); ++i) {
    TVGObjectList* list = object->GetChildList(i);
    if (!list || !list->IsVisible() || !IsClassEnabled(list)) continue;
    bool accept = true;
    // No frame exists yet at this point, so a handler shared with OnAcceptList must cope with a
    // null first argument.
    if (acceptList) acceptList(nullptr, list, accept);
    if (accept) return true;
  }
  return false;
}

// Receives the notifications of the shown lists for the frame.
class TfrmSubItems::TListener : public TObject {
  VG_CLASS(TListener, TObject)
 public:
  explicit TListener(TfrmSubItems* frame) : FFrame(frame) {}
  // The list and the object are dropped on purpose of the signature alone: the frame's owner
  // learns that something changed, not what.
  void Changed(TVGObjectList*, TVGObject*) { FFrame->ListNotified(); }

 private:
  TfrmSubItems* FFrame;
};

TfrmSubItems::TfrmSubItems(QWidget* owner)
    : TfrmDBALocalized(owner),
      FListener(std::make_unique<TListener>(this)),
      FLists(std::make_unique<TVGListCollection>()) {
  setObjectName(QStringLiteral("frmSubItems"));
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  tcSubitems = new QTabBar(this);
  tcSubitems->setObjectName(QStringLiteral("tcSubitems"));
  tcSubitems->setDocumentMode(true);
  tcSubitems->setExpanding(false);
  tcSubitems->setVisible(false);
  FLayout->addWidget(tcSubitems);
  connect(tcSubitems, &QTabBar::currentChanged, this, [this](int) {
    // Rebuild adds and removes tabs, which emits currentChanged; the flag keeps those signals from
    // showing a list while tabs and lists do not match yet.
    if (!FUpdatingTabs) TabChanged();
  });
}

TfrmSubItems::~TfrmSubItems() {
  if (auto* manager = ItemsFormManager(); manager && FPresentation)
    manager->RemoveGridActionHandler(FPresentation);
  // The lists are not owned and can live on, so the listener must leave them before FListener is
  // freed.
  ReleaseLists();
}

void TfrmSubItems::SetObject(TVGObject* object) {
  // The same pointer does nothing, even if the object's lists have changed since; passing null
  // first forces a rebuild.
  if (object == FObject) return;
  FObject = object;
  Rebuild();
}

void TfrmSubItems::SetTabPosition(int shape) {
  tcSubitems->setShape(QTabBar::Shape(shape));
  // Removing from the layout neither hides nor deletes the bar. With the grid present one item is
  // left, so "below" inserts at index 1 and "above" at 0.
  FLayout->removeWidget(tcSubitems);
  const bool bottom = shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
  FLayout->insertWidget(bottom ? FLayout->count() : 0, tcSubitems);
}

int TfrmSubItems::GetListCount() const {
  return FLists->GetCount();
}

TVGObjectList* TfrmSubItems::GetList(int index) const {
  return FLists->GetList(index);
}

TVGObjectList* TfrmSubItems::GetCurrentList() const {
  const int index = tcSubitems->currentIndex();
  return index >= 0 && index < FLists->GetCount() ? FLists->GetList(index) : nullptr;
}

void TfrmSubItems::SetFormManager(TDBAFormManager* manager) {
  FFormManager = manager;
}

TDBAFormManager* TfrmSubItems::ItemsFormManager() const {
  if (FFormManager) return FFormManager;
  return dynamic_cast<TDBAFormManager*>(GetFormManager());
}

TfrmDataItems* TfrmSubItems::CreatePresentation() {
  auto* manager = ItemsFormManager();
  // The form manager makes the grid presentation a program registered; else the framework's own.
  if (manager && IsWindowRegistered(QStringLiteral("TfrmGridPresentation")))
    return dynamic_cast<TfrmDataItems*>(manager->CreateGridPresentation(this, this));
  return CreateFrame<TfrmGridPresentation>(this);
}

void TfrmSubItems::ReleaseLists() {
  // The listeners go while FLists still names the lists, and the grid lets go of its list before
  // the collection is emptied.
  for (int i = 0; i < FLists->GetCount(); ++i)
    if (TVGObjectList* list = FLists->GetList(i)) list->RemoveChangeListener(FListener.get());
  if (FPresentation) FPresentation->SetObjectList(nullptr);
  FLists->Clear();
}

void TfrmSubItems::Rebuild() {
  // The grid is made once and kept for later objects, also while the object is null.
  if (FObject && !FPresentation) {
    FPresentation = CreatePresentation();
    if (FPresentation) {
      if (FFormManager) FPresentation->SetFormManager(FFormManager.data());
      FLayout->insertWidget(tcSubitems->shape() == QTabBar::RoundedSouth ? 0 : FLayout->count(), FPresentation, 1);
      FPresentation->OnAfterChange = [this](QObject*, bool) { ListNotified(); };
      FPresentation->OnFilterObject = [this](TVGObject* object, bool& accept) {
        if (OnAcceptObject) OnAcceptObject(object, accept);
      };
      // The main window acts on this grid through the form manager while it has the focus.
      if (auto* manager = ItemsFormManager())
        manager->AddGridActionHandler(FPresentation);
    }
  }
  ReleaseLists();
  if (FObject) {
    for (int i = 0; i < FObject->GetChildListCount(); ++i) {
      TVGObjectList* list = FObject->GetChildList(i);
      if (!list || !IsClassEnabled(list)) continue;
      bool accept = true;
      if (OnAcceptList) OnAcceptList(this, list, accept);
      if (accept) FLists->Add(list);
    }
    for (int i = 0; i < FLists->GetCount(); ++i)
      FLists->GetList(i)->AddChangeListener(FListener.get(),
                                            TVGListChangeEvent::Bind<&TListener::Changed>(FListener.get()));
  }

  FUpdatingTabs = true;
  const int count = FLists->GetCount();
  // With an equal count the tabs are relabelled in place and the current one stays: going from an
  // object with 5 lists on tab 2 to another with 5 stays on tab 2.
  if (tcSubitems->count() != count) {
    while (tcSubitems->count() > 0) tcSubitems->removeTab(0);
    for (int i = 0; i < count; ++i) tcSubitems->addTab(QString());
  }
  for (int i = 0; i < count; ++i) {
    TVGObjectList* list = FLists->GetList(i);
    tcSubitems->setTabText(i, list->GetActionCaption(akLocalizedTypeName));
    tcSubitems->setTabIcon(i, ListIcon(list));
    tcSubitems->setTabData(i, QVariant::fromValue(quintptr(list)));
  }
  tcSubitems->setVisible(count > 1);
  if (count > 0 && tcSubitems->currentIndex() < 0) tcSubitems->setCurrentIndex(0);
  FUpdatingTabs = false;

  // The tab signals were held back above, so the grid and the owner are brought up to date by
  // hand.
  ShowCurrentList();
  if (OnTabChanged) OnTabChanged(this);
}

void TfrmSubItems::ShowCurrentList() {
  TVGObjectList* list = GetCurrentList();
  if (FPresentation) {
    if (auto* grid = qobject_cast<TfrmGridPresentation*>(FPresentation); grid && list) {
      // Lists edited in place take one row at a time; the others may act on several.
      auto* metaList = dynamic_cast<TMetaObjectList*>(list);
      grid->GetGrid()->GetGridFrame()->SetGroupByBox(false);
      // A list that is not a TMetaObjectList gets single selection too.
      grid->GetGrid()->GetGridFrame()->SetMultiSelect(metaList && !metaList->IsGridEditable());
    }
    FPresentation->SetObjectList(list);
    FPresentation->setVisible(list != nullptr);
  }
  if (!list) return;
  // Only a titled frame that is the direct parent follows the tab; without a list it keeps its
  // last title.
  if (auto* titled = qobject_cast<TfrmTitled*>(parentWidget())) {
    titled->SetTitle(list->GetActionCaption(akLocalizedTypeName));
    if (TdmImages* images = GetImagesModule())
      titled->SetImage(&images->ImageList, TVGObject::ClassImageIndexOf(list->GetObjectClass()));
  }
}

void TfrmSubItems::TabChanged() {
  ShowCurrentList();
  FocusGrid();
  if (OnTabChanged) OnTabChanged(this);
}

void TfrmSubItems::FocusGrid() {
  if (FPresentation && FPresentation->isVisible()) FPresentation->setFocus();
}

void TfrmSubItems::ListNotified() {
  if (OnListChanged) OnListChanged(this);
}

int TfrmSubItems::GetContentHeight() {
  // A null presentation also gives null here and takes the fallback below.
  auto* container = dynamic_cast<IContentContainer*>(FPresentation);
  if (!container) {
    DebugCheckFmt(false, QStringLiteral("The presentation frame %1 does not implement interface IContentContainer"),
                  FPresentation ? QString::fromLatin1(FPresentation->metaObject()->className()) : QString());
    return 10000;
  }
  int height = container->ContentHeight();
  // isVisibleTo answers as if this frame were already on screen, so the height is right before the
  // window opens: content 200 and tabs 24 give 230.
  if (tcSubitems->isVisibleTo(this)) height += tcSubitems->sizeHint().height() + 6;
  return height;
}

bool TfrmSubItems::CanAutoSize() {
  return FLists->GetCount() == 1 && dynamic_cast<IContentContainer*>(FPresentation) != nullptr;
}
