/*
 * Refreshes, stamps and searches a union of metadata lists that belong to different objects. The
 * refresh variants pick flags and end in Refresh, which brackets the owner's query with
 * BeginRefresh and EndRefresh; a level counter makes nested calls part of the outermost one. The
 * questions about the loaded state are answered by the member lists, while the union's own stamps
 * are set separately. ApplyChanges gathers the scripts of modified owners, runs them through the
 * database and then refreshes.
 */
#include "MetaUnion.h"

#include "MetaDatabase.h"

namespace {

// Null for a null list as well as for one that is not a metadata list, so the member loops below
// can skip both with one test.
TMetaObjectList* AsMetaList(TVGObjectList* list) {
  return list && list->InheritsFrom(TMetaObjectList::StaticClass()) ? static_cast<TMetaObjectList*>(list)
                                                                    : nullptr;
}

}  // namespace

TMetaUnion::TMetaUnion(TVGObject* parent) : TVGUnion(parent) {}

TMetaUnion::~TMetaUnion() = default;

TMetaObject* TMetaUnion::GetOwnerObject() {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(parent)
                                                                    : nullptr;
}

TMetaDatabase* TMetaUnion::GetDatabase() {
  TMetaObject* owner = GetOwnerObject();
  return owner ? owner->GetDatabase() : nullptr;
}

// Only the step from 0 to 1 sets the state and opens the update; each call still needs its
// EndRefresh to bring the level back.
void TMetaUnion::BeginRefresh() {
  if (++FRefreshLevel == 1) {
    FState |= osRefreshing;
    BeginUpdate();
  }
}

// A call without an open refresh returns before the decrement, so the level cannot go below 0. The
// flags of the outermost call decide the stamps: rfRows sets both, rfList only the refresh stamp,
// and flags given to inner calls have no effect here.
void TMetaUnion::EndRefresh(int flags) {
  if (FRefreshLevel <= 0 || --FRefreshLevel > 0) return;
  FState &= quint8(~osRefreshing);
  const qint64 tick = MetaTickCount();
  if (flags & rfRows) FFullRefreshStamp = tick;
  if (flags & (rfRows | rfList)) FRefreshStamp = tick;
  FinishListRefresh(this, GetOwnerObject(), FOnRefreshed, FOnChildrenRefreshed, flags);
}

void TMetaUnion::Refresh(int flags, const TMetadataFilter& filter) {
  BeginRefresh();
  if (flags & (rfRows | rfList)) FRefreshingRows = true;
  // Runs on the normal and on the exception path, since a level left open would keep the union in
  // its refreshing state. The rows flag is cleared first, so it is already false when EndRefresh
  // notifies listeners.
  const auto finish = [&] {
    FRefreshingRows = false;
    EndRefresh(flags);
  };
  try {
    TMetaObject* owner = GetOwnerObject();
    const bool onServer = GetParent() && (!owner || !owner->IsNew());
    // A nested call sends no query of its own, and an owner that is still new has no children on
    // the server to read.
    if (FRefreshLevel == 1 && onServer && owner)
      owner->RefreshChildren(flags | rfGrandChildren, GetItemClass(), {}, filter);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TMetaUnion::RefreshAll() {
  FRefreshingRows = true;
  Refresh(rfList, TMetadataFilter());
}

void TMetaUnion::RefreshFull() {
  if (const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(GetItemClass()))
    Refresh(methods->GetFullRefreshFlags(), TMetadataFilter());
}

void TMetaUnion::RefreshDefault() {
  if (const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(GetItemClass()))
    Refresh(methods->GetRefreshFlags(), TMetadataFilter());
}

// Members that are not metadata lists are passed over, so a union without metadata lists counts as
// refreshed.
bool TMetaUnion::IsRefreshed() {
  for (int i = 0; i < GetMemberListCount(); ++i)
    if (TMetaObjectList* list = AsMetaList(GetMemberList(i)); list && !list->IsRefreshed()) return false;
  return true;
}

bool TMetaUnion::IsFullyRefreshed() {
  for (int i = 0; i < GetMemberListCount(); ++i)
    if (TMetaObjectList* list = AsMetaList(GetMemberList(i)); list && !list->IsRowsRefreshed()) return false;
  return true;
}

// The two cases touch different state: true sets only the union's own full stamp, false resets
// only the member lists and leaves the union's stamps as they are.
void TMetaUnion::ResetRefreshState(bool setFullStamp) {
  if (setFullStamp) {
    FFullRefreshStamp = MetaTickCount();
    return;
  }
  for (int i = 0; i < GetMemberListCount(); ++i)
    if (TMetaObjectList* list = AsMetaList(GetMemberList(i))) list->ResetRefreshTime(false);
}

void TMetaUnion::ApplyChanges() {
  QString script;
  for (int i = 0; i < GetMemberListCount(); ++i) {
    TVGObjectList* list = GetMemberList(i);
    TVGObject* parent = list ? list->GetParent() : nullptr;
    if (!parent || !parent->InheritsFrom(TMetaObject::StaticClass())) continue;
    auto* owner = static_cast<TMetaObject*>(parent);
    if (!owner->IsModified()) continue;
    QString part;
    owner->GetApplyScript(part);
    script += part + QStringLiteral("\r\n\r\n");
  }
  // Owners with an empty script still add line breaks; trimming removes them, so such a run ends
  // at the test below without reaching the server.
  script = script.trimmed();
  TMetaDatabase* database = GetDatabase();
  if (script.isEmpty() || !database) return;
  // An exception here leaves the method before the refresh, so the lists are not reloaded after a
  // failed script.
  database->ExecDDL(script);
  Refresh(rfRows | rfChildren, TMetadataFilter());
}

TMetaObject* TMetaUnion::FindByOID(qint64 oid) {
  for (int i = 0; i < GetMemberListCount(); ++i)
    if (TMetaObjectList* list = AsMetaList(GetMemberList(i)))
      if (TMetaObject* found = list->FindByOID(oid, false)) return found;
  return nullptr;
}

int TMetaUnion::CompareNames(const QString& a, const QString& b) {
  // As its members: a server may match the names of one kind of object otherwise than the rest
  // (routines or columns without case where table names have it).
  if (TVGObjectList* member = GetFirstMember()) return member->CompareNames(a, b);
  TMetaDatabase* database = GetDatabase();
  return database ? database->CompareObjectNames(a, b) : TVGUnion::CompareNames(a, b);
}

// Flags with rfList alone move only the refresh stamp; with rfRows the full stamp is set as well.
// Unions of other classes are skipped, which also makes the cast valid.
void StampMetaUnions(TVGObject* object, int flags) {
  if (!object || !(flags & (rfRows | rfList))) return;
  TUnionList* unions = object->GetUnionList();
  for (int i = 0; i < unions->GetCount(); ++i) {
    TVGUnion* candidate = unions->GetUnion(i);
    if (!candidate || !candidate->InheritsFrom(TMetaUnion::StaticClass())) continue;
    auto* metaUnion = static_cast<TMetaUnion*>(candidate);
    if (flags & rfRows) metaUnion->ResetRefreshState(true);
    metaUnion->SetRefreshStamp(MetaTickCount());
  }
}
