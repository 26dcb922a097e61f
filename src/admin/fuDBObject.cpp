/*
 * Ties a document window to one metadata object and keeps the selectors, caption, image and icon
 * in step with it. A choice in the object selector arrives at SetObject, which moves the listener
 * from the old object to the new one, aligns the database selector and lets derived windows react
 * through their hooks. FObject is a plain pointer kept valid by the destroy notification, so
 * subscribing and replacing it have to stay in that order. Leaving an object, by switching or
 * closing, ends in RefreshModifiedObject.
 */
#include "fuDBObject.h"

#include "uChildWindowsKey.h"
#include "DBABehaviourManager.h"
#include "DBACoreFormManager.h"
#include "MetaDatabase.h"
#include "MetaEnvironmentInfo.h"
#include "MetaObject.h"
#include "MetaServer.h"
#include "fruSelectMetaObject.h"
#include "uLocalizer.h"
#include "vgDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString Localized(const char* id, const char* text) {
  return GetCurrentLocalizer()->LocalizeString(QString::fromLatin1(id), QString::fromLatin1(text));
}

}  // namespace

// Hears the bound object's refreshes and destruction for the window.
class TfmDBObject::TListener : public TObject {
  VG_CLASS(TListener, TObject)
 public:
  explicit TListener(TfmDBObject* window) : FWindow(window) {}
  void Refreshed(TObject*, int) { FWindow->ObjectRefreshed(); }
  void Destroyed(TObject*) { FWindow->ObjectDestroyed(); }

 private:
  TfmDBObject* FWindow;
};

TfmDBObject::TfmDBObject(QWidget* owner) : TfmDBNavChild(owner) {
  Init();
}

TfmDBObject::TfmDBObject(QWidget* owner, TDBACoreClassManager* manager) : TfmDBNavChild(owner, manager) {
  Init();
}

void TfmDBObject::Init() {
  FListener = std::make_unique<TListener>(this);
  frmSelectMetaObject = new TfrmSelectMetaObject(nbgDatabaseControl);
  frmSelectMetaObject->setObjectName(QStringLiteral("frmSelectMetaObject"));
  nbgDatabaseControl->layout()->addWidget(frmSelectMetaObject);
  // Without environment info the filter leaves the decision to CanShowObject alone; otherwise both
  // must agree.
  frmSelectMetaObject->SetObjectFilter([this](TcxMetaObjectTreeList*, TVGObject* object, bool& accept) {
    TVGEnvironmentInfo* info = GetEnvironmentInfo();
    accept = (!info || info->IsObjectShown(object)) && CanShowObject(object);
  });
  frmSelectMetaObject->OnSelect = [this](TfrmSelectMetaObject* sender, TVGObject* object) {
    ObjectSelected(sender, object);
  };
  frmSelectMetaObject->OnObjectRefreshed = [this](TfrmSelectMetaObject*, TVGObject*) { UpdateObjectCaption(); };
  frmSelectMetaObject->SetFolderNameMode(1);
  frmSelectDatabase->OnObjectRefreshed = [this](TfrmSelectMetaObject*, TVGObject*) { RefreshObjectSelector(); };
  frmSelectDatabase->SetShowServersAndDatabases(true);
  ArrangeNavigationBar();
}

// The handlers capture this, so they are cleared before the selector is emptied: whatever
// SetRootObject sets off then finds no handler into a half-destroyed window.
TfmDBObject::~TfmDBObject() {
  Unsubscribe();
  frmSelectMetaObject->OnSelect = nullptr;
  frmSelectMetaObject->OnObjectRefreshed = nullptr;
  frmSelectDatabase->OnObjectRefreshed = nullptr;
  frmSelectMetaObject->SetRootObject(nullptr);
}

void TfmDBObject::FormCreate(QObject* sender) {
  TfmDBNavChild::FormCreate(sender);
}

TVGObjectClass TfmDBObject::GetObjectClass() {
  return TMetaObject::ClassRef();
}

void TfmDBObject::ObjectSelected(TfrmSelectMetaObject*, TVGObject* object) {
  SetObject(dynamic_cast<TMetaObject*>(object));
}

void TfmDBObject::SetObject(TMetaObject* object) {
  // The FBindingObject test stops re-entry: selecting the object in the selector further down can
  // report back through OnSelect and ObjectSelected to this method.
  if (object == FObject || FBindingObject) return;
  if (object && !AcceptsObject(object)) return;
  // The previous object may be destroyed while the window binds the new one.
  TVGObjectLink previous(FObject);
  const bool hadObject = FObject != nullptr;
  // Progress is shown for a switch between objects, not for the first binding of a new window.
  if (hadObject) ShowProgress(QString());
  FBindingObject = true;
  try {
    BeforeObjectChange();
    // Has to run while FObject still points to the old object, since Unsubscribe works on FObject.
    Unsubscribe();
    FObject = object;
    if (object) {
      // A server has no parent database to look up, so it is bound to the database selector itself
      // and the object selector is left alone.
      if (dynamic_cast<TMetaServer*>(object)) {
        SetServerLevel(true);
        frmSelectDatabase->SetConnectServerOnDemand(true);
        frmSelectDatabase->SetShowSchemas(false);
        BindDatabaseObject(object);
      } else {
        SetServerLevel(object->IsServerLevel());
        frmSelectDatabase->SetConnectServerOnDemand(GetServerLevel());
        // The first bound object fixes the class the selector offers; later bindings find a count
        // above zero and keep it.
        if (frmSelectMetaObject->GetObjectClassCount() == 0) {
          frmSelectMetaObject->AddObjectClass(object->GetObjectClass());
          TVGObject* parent = object->GetParent();
          if (dynamic_cast<TMetaDatabase*>(parent) || dynamic_cast<TMetaServer*>(parent))
            frmSelectDatabase->SetShowSchemas(false);
        }
        // An object already beneath the current database object needs no rebinding; otherwise its
        // parent is bound.
        if (!GetDatabaseObject() || !object->IsDescendantOf(GetDatabaseObject()))
          BindDatabaseObject(dynamic_cast<TMetaObject*>(object->GetParent()));
        // The root comes before the selection, because the object is to be found in the tree below
        // that root.
        if (frmSelectMetaObject->GetRootObject() != GetDatabaseObject())
          frmSelectMetaObject->SetRootObject(GetDatabaseObject());
        frmSelectMetaObject->SetSelectedObject(object);
      }
    }
    ObjectChanged();
    UpdateObjectCaption();
    UpdateImage();
    UpdateIcon();
    Subscribe();
  } catch (...) {
    FBindingObject = false;
    HideProgress();
    throw;
  }
  // The binding is over before the old object is refreshed, so notifications from that refresh
  // meet a window in its normal state.
  FBindingObject = false;
  HideProgress();
  try {
    RefreshModifiedObject(dynamic_cast<TMetaObject*>(previous.GetObject()));
  } catch (...) {
    // The window shows the new object; a failed refresh of the one left changes nothing here.
  }
}

void TfmDBObject::RefreshModifiedObject(TMetaObject* object) {
  // An object in an update state is skipped as well, so a window that holds one must end the
  // update before it calls this.
  if (!object || object->IsDestroying() || object->IsUpdating() || !object->IsModified()) return;
  TDBAFormManager* manager = GetDBAFormManager();
  if (TDBABehaviourManager* behaviour = manager ? manager->GetObjectWindowBehaviourManager() : nullptr)
    behaviour->RefreshObject(object);
}

void TfmDBObject::UpdateObjectCaption() {
  if (!FObject) return;
  SetFormCaption(FObject->GetFullName(0, false));
  QString caption;
  GetFormCaption(caption);
  setWindowTitle(caption);
}

QString TfmDBObject::GetObjectName() const {
  return FObject ? FObject->GetName() : QString();
}

QString TfmDBObject::GetQualifiedObjectName() const {
  return FObject ? FObject->GetQualifiedName() : QString();
}

// Placement keys join their parts with a backslash, so one inside a name would add a level: a\b
// becomes a$b.
void TfmDBObject::GetObjectPathText(QString& text) {
  text = FObject ? FObject->GetQualifiedName().replace(u'\\', u'$') : QString();
}

void TfmDBObject::Subscribe() {
  if (!FObject) return;
  FObject->AddDestroyListener(FListener.get(), TNotifyEvent::Bind<&TListener::Destroyed>(FListener.get()));
  FObject->AddRefreshListener(FListener.get(), TRefreshEvent::Bind<&TListener::Refreshed>(FListener.get()));
}

// Leaves FObject set, and does not touch the listener lists of an object that is already being
// destroyed.
void TfmDBObject::Unsubscribe() {
  if (!FObject || FObject->IsDestroying()) return;
  FObject->RemoveDestroyListener(FListener.get());
  FObject->RemoveRefreshListener(FListener.get());
}

void TfmDBObject::ObjectRefreshed() {
  UpdateImage();
  UpdateIcon();
}

void TfmDBObject::ObjectDestroyed() {
  SetClosing(true);
  // Cleared before the selector and close() run, so that closeEvent has no object left to
  // unsubscribe from or refresh.
  FObject = nullptr;
  frmSelectMetaObject->SetRootObject(nullptr);
  close();
  // A null receiver means queued calls of this thread's objects are delivered now, before the
  // object's destruction goes on.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void TfmDBObject::NoObjectsInNode(bool& accept) {
  ShowInformation(Localized("langNodeNoObjectsBack",
                            "This node contains no required objects. Previous node will be selected."));
  accept = false;
}

void TfmDBObject::DatabaseChanged(bool& accept) {
  TfmDBNavChild::DatabaseChanged(accept);
  if (auto* info = dynamic_cast<TMetaEnvironmentInfo*>(GetEnvironmentInfo()))
    if (TMetaDatabase* database = GetDatabase()) info->ShowSystemObjects = database->GetShowSysObjects();
  if (frmSelectMetaObject->GetRootObject() != GetDatabaseObject()) frmSelectMetaObject->SetRootObject(GetDatabaseObject());
  const bool directChild = FObject && FObject->GetParent() == GetDatabaseObject();
  frmSelectMetaObject->SetFolderNameMode(directChild ? 0 : 1);
  // During a binding an empty selection is normal, as SetObject changes the database first and
  // selects the object afterwards.
  if (!frmSelectMetaObject->GetSelectedObject() && !FBindingObject && FObject && GetDatabaseObject())
    NoObjectsInNode(accept);
}

void TfmDBObject::RefreshSelectors() {
  // Taken before the inherited refresh, which may change the binding, so that the rebuild can
  // return to this object.
  TMetaObject* bound = FObject;
  TfmDBNavChild::RefreshSelectors();
  RebuildKeepingSelection(frmSelectMetaObject, bound);
}

void TfmDBObject::RefreshObjectSelector() {
  frmSelectMetaObject->Rebuild();
}

void TfmDBObject::ArrangeSelectors() {
  TfmDBNavChild::ArrangeSelectors();
  frmSelectMetaObject->updateGeometry();
}

int TfmDBObject::GetSelectorsHeight() {
  return TfmDBNavChild::GetSelectorsHeight();
}

void TfmDBObject::spNavBarAfterOpen() {
  TfmDBNavChild::spNavBarAfterOpen();
}

TVGObject* TfmDBObject::GetPasteTarget() {
  return FObject;
}

bool TfmDBObject::CanStorePlacement() {
  return TfmDBNavChild::CanStorePlacement() && FObject != nullptr;
}

bool TfmDBObject::NotifiesMainForm() {
  return TfmDBNavChild::NotifiesMainForm() && FObject != nullptr;
}

void TfmDBObject::GetNotificationText(QString& text) {
  text = FObject ? FObject->GetActionCaption(1) : QString();
}

void TfmDBObject::GetPlacementKey(QString& text) {
  text = GetChildWindowsPlacementKey();
}

void TfmDBObject::GetTabHint(QString& text) {
  text.clear();
  if (FObject) FObject->GetInfoText(text);
  AppendDatabaseHint(text);
}

void TfmDBObject::ApplyTabFont(QFont& font) {
  TVGEnvironmentInfo* info = GetEnvironmentInfo();
  if (!info || !FObject) return;
  const TFontStyles style = info->GetObjectFontStyle(FObject);
  font.setBold(style.testFlag(fsBold));
  font.setItalic(style.testFlag(fsItalic));
  font.setUnderline(style.testFlag(fsUnderline));
  font.setStrikeOut(style.testFlag(fsStrikeOut));
}

void TfmDBObject::RefreshContents() {
  UpdateImage();
  UpdateIcon();
}

void TfmDBObject::closeEvent(QCloseEvent* event) {
  TfmDBNavChild::closeEvent(event);
  // A refused close leaves the subscription in place. FLeft makes the leaving happen once, even if
  // further close events arrive.
  if (!event->isAccepted() || FLeft) return;
  // The object the user leaves loses its unapplied changes.
  FLeft = true;
  // Comes before the refresh, so the window does not hear it; derived windows also end their
  // update state here, without which RefreshModifiedObject would skip the object.
  Unsubscribe();
  TMetaObject* object = FObject;
  try {
    // Exceptions must not leave a Qt event handler, so a failed refresh is dropped and the window
    // still closes.
    RefreshModifiedObject(object);
  } catch (...) {
  }
}
