/*
 * Shows what an object depends on and what references it, as two trees divided by a splitter.
 * SetObject binds the object and listens for its destruction; LoadDependencies fills the object's
 * own dependency set from the database; ReloadLists sorts that set into two lists that own nothing
 * and has both presentations refill from them. Edit, rename, drop and selection queries go to one
 * active presentation, found by keyboard focus or, failing that, by the last one that had it. The
 * destructor undoes these ties in a fixed order: focus signal, destroy listener, then lists.
 */
#include "fruObjectDependencies.h"

#include "DBACoreClassManager.h"
#include "GUIUtils.h"
#include "MetaDatabase.h"
#include "MetaDependencies.h"
#include "MetaObject.h"
#include "MetaPseudoLists.h"
#include "VGCommands.h"
#include "dmImages.h"
#include "fruCustomTreeList.h"
#include "fruObjectDependenciesPresentation.h"
#include "fruTitled.h"
#include "uLocalizer.h"
#include "uVCLUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QString Localized(const char* key, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(key), QString::fromLatin1(text));
}

// Menu images of the two titles.
constexpr int kDependsOnImage = 535;
constexpr int kReferencedByImage = 536;
// The left panel never gets narrower than this when the frame is resized.
constexpr int kMinimumPanelWidth = 50;

}  // namespace

// Receives the destruction of the shown object for the frame.
class TfrmObjectDependencies::TListener : public TObject {
  VG_CLASS(TListener, TObject)
 public:
  explicit TListener(TfrmObjectDependencies* frame) : FFrame(frame) {}
  void Destroyed(TObject* sender) { FFrame->ObjectDestroyed(sender); }

 private:
  // Not owned. The frame owns the listener and unregisters it in its destructor, so the pointer
  // stays valid for as long as a notification can arrive.
  TfrmObjectDependencies* FFrame;
};

TfrmObjectDependencies::TfrmObjectDependencies(QWidget* owner, QMenu* popupMenu,
                                               TDBACoreClassManager* classManager)
    : TfrmAppBase(owner),
      FListener(std::make_unique<TListener>(this)),
      FReferencedBy(std::make_unique<TSilentPseudoObjectList>()),
      FDependsOn(std::make_unique<TSilentPseudoObjectList>()) {
  VG_ASSERT(classManager != nullptr, "TfrmObjectDependencies: no class manager");
  setObjectName(QStringLiteral("frmObjectDependencies"));
  FCommandContext = classManager->CreateCommandContext();
  // The listed objects belong to the metadata tree, so the lists must not free them when they are
  // cleared or destroyed.
  FReferencedBy->SetOwnsItems(false);
  FDependsOn->SetOwnsItems(false);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  spDependentObjects = new QSplitter(Qt::Horizontal, this);
  spDependentObjects->setObjectName(QStringLiteral("spDependentObjects"));
  spDependentObjects->setChildrenCollapsible(false);
  layout->addWidget(spDependentObjects);
  pnlDependsOnObjects = new QWidget(spDependentObjects);
  pnlDependsOnObjects->setObjectName(QStringLiteral("pnlDependsOnObjects"));
  pnlDependsOnObjects->setMinimumWidth(kMinimumPanelWidth);
  pnlDependentObjects = new QWidget(spDependentObjects);
  pnlDependentObjects->setObjectName(QStringLiteral("pnlDependentObjects"));
  spDependentObjects->addWidget(pnlDependsOnObjects);
  spDependentObjects->addWidget(pnlDependentObjects);
  // Extra width goes to the right panel by default; resizeEvent then sets both sizes itself to
  // keep the proportion.
  spDependentObjects->setStretchFactor(1, 1);

  FReferencedByPresentation =
      CreatePresentation(pnlDependentObjects, Localized("langReferencedBy", "Referenced by"), kReferencedByImage,
                         FReferencedBy.get(), popupMenu);
  FDependsOnPresentation = CreatePresentation(pnlDependsOnObjects, Localized("langDependsOn", "Depends on"),
                                              kDependsOnImage, FDependsOn.get(), popupMenu);
  // Starting with the left presentation means GetActivePresentation has a result even before
  // either side has had the focus.
  FLastActive = FDependsOnPresentation;
  // When the focus moves outside both presentations, or to no widget at all, FLastActive keeps its
  // value. A command started from a menu or toolbar therefore still acts on the side the user
  // worked in.
  FFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    for (TfrmObjectDependenciesPresentation* presentation : {FDependsOnPresentation, FReferencedByPresentation})
      if (now && presentation->isAncestorOf(now)) FLastActive = presentation;
  });
}

TfrmObjectDependencies::~TfrmObjectDependencies() {
  // Focus changes go on while the widgets below are destroyed.
  disconnect(FFocusConnection);
  // The object may outlive the frame, and its destroy notification would then reach a listener
  // that no longer exists.
  if (FObject) FObject->RemoveDestroyListener(FListener.get());
  // The presentations let go of the lists before the lists go.
  FReferencedByPresentation->SetObjectList(nullptr);
  // The presentations are child widgets and are destroyed by the QWidget base only after this
  // class's members, the lists among them, are gone.
  FDependsOnPresentation->SetObjectList(nullptr);
}

// Nests the parts as panel, titled frame, presentation. The list is handed over last, when the
// presentation already sits in its title and has its menu.
TfrmObjectDependenciesPresentation* TfrmObjectDependencies::CreatePresentation(QWidget* panel, const QString& title,
                                                                               int image,
                                                                               TSilentPseudoObjectList* list,
                                                                               QMenu* popupMenu) {
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  auto* titled = CreateFrame<TfrmTitled>(panel);
  panelLayout->addWidget(titled);
  titled->SetTitle(title);
  // Without an images module the title simply has no picture.
  if (TdmImages* images = GetImagesModule()) titled->SetImage(&images->MenuImages, image);
  auto* presentation = CreateFrame<TfrmObjectDependenciesPresentation>(titled);
  titled->SetClientControl(presentation);
  if (popupMenu) presentation->SetPopupMenu(popupMenu);
  presentation->SetObjectList(list);
  return presentation;
}

// Binding the same object again skips the listener and parent work but still reloads the lists, so
// the call also serves as a refresh. Null unbinds and leaves both lists empty.
void TfrmObjectDependencies::SetObject(TMetaObject* object) {
  if (object != FObject) {
    // The old object must lose the listener before FObject changes, since afterwards nothing here
    // remembers where it was registered.
    if (FObject) FObject->RemoveDestroyListener(FListener.get());
    FObject = object;
    if (FObject)
      FObject->AddDestroyListener(FListener.get(), TNotifyEvent::Bind<&TListener::Destroyed>(FListener.get()));
    TMetaDatabase* database = FObject ? FObject->GetDatabase() : nullptr;
    FReferencedBy->SetParent(database);
    FDependsOn->SetParent(database);
  }
  ReloadLists();
}

// FObject is cleared before ReloadLists, so the reload does not touch the dependency set of an
// object that is being destroyed. A notification from an object that is no longer shown is
// ignored.
void TfrmObjectDependencies::ObjectDestroyed(TObject* sender) {
  if (sender != FObject) return;
  FObject = nullptr;
  FReferencedBy->SetParent(nullptr);
  FDependsOn->SetParent(nullptr);
  ReloadLists();
}

// Does nothing without an object, a database or a current class manager of the expected type; the
// lists then keep their content. The strategy class comes from the current class manager, not from
// the one passed to the constructor.
void TfrmObjectDependencies::LoadDependencies() {
  if (!FObject) return;
  TMetaDatabase* database = FObject->GetDatabase();
  auto* classManager = dynamic_cast<TDBACoreClassManager*>(GetCurrentClassManager());
  if (!database || !classManager) return;
  try {
    database->GetDependenciesManager()->LoadDependencies(classManager->ClassMethods()->GetRefreshDependenciesStrategyClass(),
                                                         database, FObject->GetDependencies(), dmBoth, FObject);
  } catch (...) {
    // A load that breaks off may leave part of the relations behind. Clearing the set and
    // reloading empties both sides, so the user does not take a partial result for the full one;
    // the error then goes on to the caller.
    FObject->GetDependencies()->Clear();
    ReloadLists();
    throw;
  }
  ReloadLists();
}

void TfrmObjectDependencies::ReloadLists() {
  {
    FReferencedBy->BeginUpdate();
    FDependsOn->BeginUpdate();
    // Each BeginUpdate needs its EndUpdate, on the normal path as well as after an exception, so
    // both paths share this lambda.
    const auto end = [this] {
      FDependsOn->EndUpdate();
      FReferencedBy->EndUpdate();
    };
    try {
      FReferencedBy->ClearWithoutFreeing();
      FDependsOn->ClearWithoutFreeing();
      if (FObject) {
        TDependencies* dependencies = FObject->GetDependencies();
        VG_ASSERT(dependencies != nullptr, "TfrmObjectDependencies: the object has no dependency list");
        for (int i = 0; i < dependencies->GetRelationCount(); ++i) {
          TDependenceRelation* relation = dependencies->GetRelation(i);
          // The shown object's place in the relation decides the side. For a view V that reads
          // table T the relation is (V, T): the first end refers to V, so T goes to "Depends on".
          // For a query Q that reads V it is (Q, V): the first end is not V, so Q goes to
          // "Referenced by".
          const bool dependsOn = relation->GetFirst() && relation->GetFirst()->RefersTo(FObject);
          TSilentPseudoObjectList* list = dependsOn ? FDependsOn.get() : FReferencedBy.get();
          auto* object = dynamic_cast<TVGObject*>(dependsOn ? relation->GetSecondObject() : relation->GetFirstObject());
          // Drops ends that did not resolve to a TVGObject, an object's relation to itself, and
          // repeats: two relations to the same table give one entry.
          if (object && object != FObject && list->IndexOf(object) < 0) list->Add(object);
        }
      }
    } catch (...) {
      end();
      throw;
    }
    end();
  }
  // Refilled only after both lists have ended their update, so the trees are built from complete
  // lists.
  FReferencedByPresentation->Refill();
  FDependsOnPresentation->Refill();
}

// The live focus wins over FLastActive.
TfrmObjectDependenciesPresentation* TfrmObjectDependencies::GetActivePresentation() {
  QWidget* focus = QApplication::focusWidget();
  for (TfrmObjectDependenciesPresentation* presentation : {FDependsOnPresentation, FReferencedByPresentation})
    if (focus && presentation->isAncestorOf(focus)) return presentation;
  return FLastActive;
}

// The tree also holds nodes for object lists, which are no metadata objects; with such a node
// focused the result is null.
TVGObject* TfrmObjectDependencies::GetSelectedObject() {
  TVGObject* object = GetActivePresentation()->GetSelectedObject();
  return object && object->InheritsFrom(TMetaObject::StaticClass()) ? object : nullptr;
}

void TfrmObjectDependencies::EditSelected() {
  GetActivePresentation()->EditObject();
}

void TfrmObjectDependencies::RenameSelected() {
  GetActivePresentation()->RenameObject();
}

void TfrmObjectDependencies::DropSelected() {
  GetActivePresentation()->DropSelected();
}

QWidget* TfrmObjectDependencies::GetFocusControl() {
  return FDependsOnPresentation->GetView()->GetControl();
}

void TfrmObjectDependencies::GetSelectedObjects(TVGLinkList* objects) {
  // Adds one object at most, and nothing when the focused node is no metadata object.
  if (TVGObject* object = GetSelectedObject()) objects->Add(object);
}

// Keeps the left panel's share of the width when the frame is resized. The splitter handle has a
// fixed width, so it is taken off first: with a 5-pixel handle, frame widths of 805 and 1205 give
// 800 and 1200 usable pixels.
void TfrmObjectDependencies::resizeEvent(QResizeEvent* event) {
  TfrmAppBase::resizeEvent(event);
  const int oldWidth = event->oldSize().width();
  const int newWidth = event->size().width();
  // The first resize of a widget carries an invalid old size of -1, from which no proportion can
  // be taken.
  if (oldWidth <= 0 || oldWidth == newWidth || !pnlDependsOnObjects) return;
  const int splitter = spDependentObjects->handleWidth();
  const int usableOld = oldWidth - splitter;
  const int usableNew = newWidth - splitter;
  if (usableOld <= 0 || usableNew <= 0) return;
  const int left = std::max(kMinimumPanelWidth, ProportionalValue(pnlDependsOnObjects->width(), usableOld, usableNew));
  // In a very narrow frame the minimum wins: with 40 usable pixels the left panel asks for 50 and
  // the right one gets max(0, -10) = 0.
  spDependentObjects->setSizes({left, std::max(0, usableNew - left)});
}
