/*
 * Implements lists and objects that stand for metadata objects living elsewhere. A pseudo list
 * that doesn't own its items follows them through destroy and refresh listeners, and a wrapper
 * holds a link to one object and passes questions such as path and comment on to it. A member list
 * first makes entries for the visible objects of its source list and then lets the base refresh
 * load the membership rows, which raise the member flag. Apart from these, ApplyDeletions runs the
 * scripts that carry out pending deletions and refreshes the lists concerned.
 */
#include "MetaPseudoLists.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "Host.h"
#include "uLocalizer.h"

#include <set>

// ---------------------------------------------------------------------------------------------------
// TPseudoObjectList

TPseudoObjectList::TPseudoObjectList(TVGObject* parent) : TMetaObjectList(parent) {
  // The base setter is enough here: the override only adds the moving of listeners, and the list
  // has no items yet.
  TMetaObjectList::SetOwnsItems(false);
  SetOptionBit4(false);
  SetNameIndexed(false);
  SetItemClass(TMetaObject::ClassRef());
}

TPseudoObjectList::~TPseudoObjectList() {
  // Items that are not owned can outlive the list, so its listeners must be taken off them first;
  // otherwise a later destroy or refresh would call into a list that is gone.
  if (!GetOwnsItems())
    for (int i = 0; i < GetCount(); ++i) Listen(GetItem(i), false);
}

void TPseudoObjectList::Listen(TVGObject* item, bool on) {
  // Listeners are used only while the items belong to someone else, so this returns at once for an
  // owning list. Each item reports its destruction, but only a TMetaObject also reports refreshes.
  if (!item || GetOwnsItems()) return;
  auto* meta = dynamic_cast<TMetaObject*>(item);
  if (on) {
    item->AddDestroyListener(this, TNotifyEvent::Bind<&TPseudoObjectList::OnItemDestroyed>(this));
    if (meta) meta->AddRefreshListener(this, TRefreshEvent::Bind<&TPseudoObjectList::OnItemRefreshed>(this));
  } else {
    item->RemoveDestroyListener(this);
    if (meta) meta->RemoveRefreshListener(this);
  }
}

void TPseudoObjectList::SetOwnsItems(bool flag) {
  if (flag == GetOwnsItems()) return;
  // Only one of the two loops has an effect, because Listen does nothing while the list owns its
  // items. Turning ownership on takes the listeners off in the first loop; turning it off adds
  // them in the second.
  for (int i = 0; i < GetCount(); ++i) Listen(GetItem(i), false);
  TMetaObjectList::SetOwnsItems(flag);
  for (int i = 0; i < GetCount(); ++i) Listen(GetItem(i), true);
}

void TPseudoObjectList::OnItemDestroyed(TObject* item) {
  auto* object = dynamic_cast<TVGObject*>(item);
  // The item is already being destroyed, so it is only taken out of the list; one that is no
  // longer in it is ignored.
  if (object && IndexOf(object) >= 0) Extract(object);
}

void TPseudoObjectList::OnItemRefreshed(TObject*, int flags) {
  // Nothing is loaded between the two calls: the pair alone turns the refresh of an item into one
  // of this list, with the same flags.
  BeginRefresh();
  EndRefresh(flags);
}

bool TPseudoObjectList::NeedsRefresh() {
  return !IsOwnerNew();
}

void TPseudoObjectList::ItemAdded(TVGObject* item) {
  TMetaObjectList::ItemAdded(item);
  Listen(item, true);
}

void TPseudoObjectList::ItemRemoved(TVGObject* item) {
  // Undoes ItemAdded in reverse order: the listeners go first, then the base does its part.
  if (item && !GetOwnsItems()) item->RemoveDestroyListener(this);
  if (auto* meta = dynamic_cast<TMetaObject*>(item); meta && !GetOwnsItems())
    meta->RemoveRefreshListener(this);
  TMetaObjectList::ItemRemoved(item);
}

// ---------------------------------------------------------------------------------------------------
// TOwnObjectList

namespace {

// Searches everything below the parent, depth first, for objects with the given owner name. The
// target list is left out, as it can hang below the same server and would otherwise be walked
// while it grows.
void CollectOwned(TVGObject* parent, const QString& ownerName, TMetaObjectList* into) {
  for (TVGObjectList* child : parent->GetChildLists()) {
    auto* list = dynamic_cast<TMetaObjectList*>(child);
    if (!list || list == into) continue;
    for (int i = 0; i < list->GetCount(); ++i) {
      TMetaObject* object = list->GetMetaItem(i);
      if (!object) continue;
      // An object can also stand in lists that merely refer to it. It counts only in the list it
      // names as its owner list, which keeps it from being added once for each such list.
      if (object->GetOwnerMetaList() == list && object->HasOwner() && object->GetOwner() == ownerName)
        into->Add(object);
      // Runs whether or not the object matched, since an object of this owner can sit below one of
      // another owner.
      CollectOwned(object, ownerName, into);
    }
  }
}

}  // namespace

void TOwnObjectList::ExecuteRefresh(TQueryInfoList*, int) {
  WithinUpdateOf(*this, [&] {
    // The old content goes even when there is no owner object or server, and the list then stays
    // empty.
    Clear();
    TMetaObject* owner = GetOwnerObject();
    TMetaObject* server = owner ? owner->GetServer() : nullptr;
    if (server) CollectOwned(server, owner->GetName(), this);
  });
}

// Collects the parents and the owner lists of the deleted items, each once, then runs the apply
// scripts of the modified parents as one batch. Three deleted items under two parents give at most
// two scripts. Parents without changes or with an empty script add nothing.
void ApplyDeletions(TMetaObjectList* list) {
  if (!list) return;
  std::vector<TMetaObject*> parents;
  std::vector<TMetaObjectList*> ownerLists;
  for (int i = 0; i < list->GetCount(); ++i) {
    TMetaObject* item = list->GetMetaItem(i);
    if (!item || !item->IsDeleted()) continue;
    TMetaObject* parent = item->GetParentObject();
    if (parent && std::find(parents.begin(), parents.end(), parent) == parents.end())
      parents.push_back(parent);
    TMetaObjectList* owner = item->GetOwnerMetaList();
    if (owner && std::find(ownerLists.begin(), ownerLists.end(), owner) == ownerLists.end())
      ownerLists.push_back(owner);
  }
  QStringList scripts;
  for (TMetaObject* parent : parents) {
    if (!parent->IsModified()) continue;
    QString script;
    parent->GetApplyScript(script);
    if (!script.isEmpty()) scripts << script;
  }
  const QString text = scripts.join(QStringLiteral("\r\n"));
  auto refreshOwners = [&] {
    for (TMetaObjectList* owner : ownerLists) owner->Refresh(rfList, TMetadataFilter());
  };
  // The owner lists are read again after a failure too, because part of the batch may have taken
  // effect by then; the error still goes on to the caller. With no script to run, or no database
  // or host, only the refresh happens.
  try {
    if (!text.isEmpty() && list->GetDatabase())
      if (THost* host = list->GetHost()) host->ExecBatchText(text, host->CanUseDDLTransaction());
  } catch (...) {
    refreshOwners();
    throw;
  }
  refreshOwners();
}

// ---------------------------------------------------------------------------------------------------
// TCustomObjectWrapper

namespace {

// Adds the link to the wrapped object to the kept state. If that link gives no TMetaObject on
// restoring, the wrapper ends up without one.
class TCustomObjectWrapperKeeper : public TMetaObjectKeeper {
  VG_CLASS(TCustomObjectWrapperKeeper, TMetaObjectKeeper)
 public:
  using TMetaObjectKeeper::TMetaObjectKeeper;
  TVGObjectLink Wrapped;
};

}  // namespace

TVGObjectKeeperClass TCustomObjectWrapper::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TCustomObjectWrapperKeeper>();
}

TCustomObjectWrapper::TCustomObjectWrapper(TVGObject* parent)
    : TMetaObject(parent), FWrapped(new TVGObjectLink()) {}

TCustomObjectWrapper::~TCustomObjectWrapper() = default;

TMetaObject* TCustomObjectWrapper::GetWrappedObject() {
  return dynamic_cast<TMetaObject*>(FWrapped->GetObject());
}

void TCustomObjectWrapper::SetWrappedObject(TMetaObject* object) {
  FWrapped->SetObject(object);
}

QString TCustomObjectWrapper::GetObjectPath(bool onlySelected, bool onlyVisible) {
  if (TMetaObject* wrapped = GetWrappedObject()) return wrapped->GetObjectPath(onlySelected, onlyVisible);
  return TMetaObject::GetObjectPath(onlySelected, onlyVisible);
}

void TCustomObjectWrapper::GetCommentText(QString& text) {
  if (TMetaObject* wrapped = GetWrappedObject())
    wrapped->GetCommentText(text);
  else
    TMetaObject::GetCommentText(text);
}

void TCustomObjectWrapper::GetDefinition(QString& text) {
  // Without a wrapped object the definition is empty and IsSystem answers false, whereas path,
  // comment and keyword fall back on the wrapper's own base.
  text.clear();
  if (TMetaObject* wrapped = GetWrappedObject()) wrapped->GetDefinition(text);
}

bool TCustomObjectWrapper::IsSystem() {
  TMetaObject* wrapped = GetWrappedObject();
  return wrapped && wrapped->IsSystem();
}

void TCustomObjectWrapper::GetTypeKeyword(int purpose, QString& text) {
  if (TMetaObject* wrapped = GetWrappedObject())
    wrapped->GetTypeKeyword(purpose, text);
  else
    TMetaObject::GetTypeKeyword(purpose, text);
}

bool TCustomObjectWrapper::CanEdit() {
  // The parent decides, not the wrapped object: an entry can be edited once its parent is no
  // longer new, and never without a parent.
  TMetaObject* parent = GetParentObject();
  return parent && !parent->IsNew();
}

void TCustomObjectWrapper::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::SaveToKeeper(keeper);
  if (auto* own = dynamic_cast<TCustomObjectWrapperKeeper*>(keeper))
    own->Wrapped.SetObject(GetWrappedObject());
}

void TCustomObjectWrapper::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaObject::LoadFromKeeper(keeper);
  if (auto* own = dynamic_cast<TCustomObjectWrapperKeeper*>(keeper))
    SetWrappedObject(dynamic_cast<TMetaObject*>(own->Wrapped.GetObject()));
}

// ---------------------------------------------------------------------------------------------------
// TCustomMember

void TCustomMember::SetIsMember(bool flag) {
  if (flag == FIsMember) return;
  // The change is recorded while the flag still has its old value, and MembershipChanged runs
  // after the new one is set, so an override reads the new state. Setting the same value again
  // does neither.
  PropertyChanged(mdFieldFlags);
  FIsMember = flag;
  MembershipChanged();
}

void TCustomMember::ResetMembership() {
  FIsMember = false;
  FWasMember = false;
}

void TCustomMember::GetMembershipCaption(QString& text) {
  text = LocalizeText(QStringLiteral("langGranted"), QStringLiteral("Granted"));
}

// Looks up the object to wrap in the list's source unless one is linked already. The OID decides
// when the list matches by OID and this entry has one; with an OID of 0 the name is used instead.
// A search without a result leaves the entry unbound.
void TCustomMember::Bind() {
  auto* list = dynamic_cast<TCustomMemberList*>(GetOwnerMetaList());
  if (!GetWrappedObject() && list) {
    if (TMetaObjectList* source = list->GetSourceList()) {
      TMetaObject* found = nullptr;
      if (list->MatchesByOID() && GetOID() != 0)
        found = source->FindByOID(GetOID(), false);
      else
        found = source->FindObject(GetName());
      SetWrappedObject(found);
    }
  }
  TMetaObject* parent = GetParentObject();
  // During an update or under a new parent the membership flags stay as they are. Otherwise a
  // bound entry starts as a non-member.
  if (IsUpdating() || (parent && parent->IsNew())) return;
  if (GetWrappedObject()) ResetMembership();
}

void TCustomMember::LoadFromQuery(TEngQuery* query, int flags) {
  TCustomObjectWrapper::LoadFromQuery(query, flags);
  if (!GetWrappedObject()) Bind();
  // The row itself is the proof of membership, so no column is read for it. This must follow Bind,
  // which can reset the flag.
  FIsMember = true;
}

void TCustomMember::StoreOriginalState() {
  TCustomObjectWrapper::StoreOriginalState();
  // The flag to compare with later: FIsMember set while FWasMember is not means a membership given
  // since.
  FWasMember = FIsMember;
}

// ---------------------------------------------------------------------------------------------------
// TCustomMemberList

TCustomMemberList::TCustomMemberList(TVGObject* parent) : TMetaObjectList(parent) {
  SetScopeOption(true);
  SetOptionBit1(false);
}

TCustomMemberList::~TCustomMemberList() {
  Unsubscribe();
}

bool TCustomMemberList::IsMemberVisible(TMetaObject* object) {
  return object && object->IsVisible();
}

bool TCustomMemberList::CanLoadMembership() {
  return !IsOwnerNew();
}

bool TCustomMemberList::MatchesByOID() {
  TMetaDatabase* database = GetDatabase();
  TMetaObjectList* source = GetSourceList();
  return database && source && database->ClassHasOID(source->GetItemClass(), false);
}

void TCustomMemberList::Subscribe() {
  if (FSubscribed) return;
  // The source is stored so that Unsubscribe takes the listener off the very list it was added to.
  // Repeated refreshes return above, which keeps it to one listener.
  FSource = GetSourceList();
  if (!FSource) return;
  FSource->AddDestroyListener(this, TNotifyEvent::Bind<&TCustomMemberList::SourceDestroyed>(this));
  FSubscribed = true;
}

void TCustomMemberList::Unsubscribe() {
  if (!FSubscribed) return;
  if (FSource) FSource->RemoveDestroyListener(this);
  FSource = nullptr;
  FSubscribed = false;
}

void TCustomMemberList::SourceDestroyed(TObject*) {
  // The source is going away, so no listener is removed from it. Clearing FSubscribed lets the
  // next refresh subscribe to the source list given then.
  FSource = nullptr;
  FSubscribed = false;
}

void TCustomMemberList::RebuildEntries() {
  TMetaObjectList* source = GetSourceList();
  WithinUpdateOf(*this, [&] {
    const bool byOID = MatchesByOID();
    TMetaListBuffer buffer(this, byOID);
    // The old entries are set aside so that they can be taken back for objects still in the
    // source. With old entries B and C and a source of A and B, the entry of B is reused, A gets a
    // new one and C is not taken back.
    buffer.StashAll();
    for (int i = 0; source && i < source->GetCount(); ++i) {
      TMetaObject* object = source->GetMetaItem(i);
      if (!IsMemberVisible(object)) continue;
      // The name and the OID are the keys TakeObject works with, so both must be set before it.
      buffer.SetName(object->GetName());
      buffer.OID = object->GetOID();
      auto* entry = dynamic_cast<TCustomMember*>(buffer.TakeObject());
      if (!entry) continue;
      entry->SetObjectName(object->GetName());
      entry->SetOID(object->GetOID());
      // Linked before Bind, which then skips its search and is left with resetting the membership.
      // The last two calls come after all changes, so that filling in the entry doesn't leave it
      // marked as new or modified.
      entry->SetWrappedObject(object);
      entry->Bind();
      entry->SetNew(false);
      entry->ClearChanges();
    }
  });
}

void TCustomMemberList::ExecuteRefresh(TQueryInfoList* list, int flags) {
  Subscribe();
  // The entries must stand before the rows are loaded, as rebuilding resets their membership.
  // Where membership can't be loaded, by default for a new owner, the entries are listed without a
  // query.
  RebuildEntries();
  if (CanLoadMembership()) TMetaObjectList::ExecuteRefresh(list, flags);
}

// ---------------------------------------------------------------------------------------------------
// TMetaListBuffer

TVGObject* TMetaListBuffer::FindRecyclable() {
  // Matching by OID keeps the entry of a renamed object: if the object with OID 42 changes its
  // name from A to B, its old entry is still found. Without OIDs the base search applies.
  if (!FByOID) return TVGListBuffer::FindRecyclable();
  TVGObjectList* buffer = GetBuffer();
  for (int i = 0; i < buffer->GetCount(); ++i)
    if (auto* object = dynamic_cast<TMetaObject*>(buffer->GetItem(i)); object && object->GetOID() == OID)
      return object;
  return nullptr;
}

void TMetaListBuffer::PrepareObject(TVGObject* object) {
  TVGListBuffer::PrepareObject(object);
  // In OID mode the object also receives the number it was requested by, whether reused or new.
  if (FByOID)
    if (auto* meta = dynamic_cast<TMetaObject*>(object)) meta->SetOID(OID);
}
