#include "SQLMetadataLoader.h"

#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "DBACoreQueryManager.h"
#include "MetaDatabase.h"
#include "MetaRefreshErrors.h"
#include "MetaUnion.h"
#include "uCoreObject.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

// A set of objects that drops a member the moment it is being destroyed (an address freed and then
// taken by an object the load creates is never a member), each look-up without a scan: a load asks
// once per row and once per item of its lists, and a scan made the load of a large schema take
// time with the square of its size.
class TObjectSet {
 public:
  TObjectSet() = default;
  TObjectSet(const TObjectSet&) = delete;
  TObjectSet& operator=(const TObjectSet&) = delete;
  ~TObjectSet() { Clear(); }

  bool Contains(const TCoreObject* object) const { return FMembers.contains(object); }
  int Count() const { return int(FMembers.size()); }
  void Add(TCoreObject* object) {
    if (object && FMembers.insert(object).second) object->GetNotifier()->Subscribe(Handler());
  }
  void Clear() {
    for (const TCoreObject* member : FMembers) {
      auto* object = const_cast<TCoreObject*>(member);
      if (object->HasNotifier()) object->GetNotifier()->Unsubscribe(Handler());
    }
    FMembers.clear();
  }

 private:
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TObjectSet::Destroyed>(this); }
  void Destroyed(TObject* sender) { FMembers.erase(dynamic_cast<TCoreObject*>(sender)); }

  std::unordered_set<const TCoreObject*> FMembers;
};

// The items of one list by OID as a load first found them, and the objects the load has given an
// OID since: a load keyed by OID asks once per row, and a scan of the list per row made the load of
// a large schema take time with the square of its size. The answer is the first item of the OID,
// as FindByOID gives it; one that was freed or no longer carries the OID is looked up again.
class TOIDIndex {
 public:
  explicit TOIDIndex(TMetaObjectList* list) : FList(list) {
    for (int i = 0; i < list->GetCount(); ++i) Add(list->GetMetaItem(i));
  }
  void Add(TMetaObject* object) {
    if (!object || object->GetOID() == 0 || FByOID.contains(object->GetOID())) return;
    FByOID.insert(object->GetOID(), object);
    FLive.Add(object);
  }
  TMetaObject* Find(qint64 oid) {
    const auto found = FByOID.constFind(oid);
    if (found == FByOID.cend()) return nullptr;
    if (FLive.Contains(*found) && (*found)->GetOID() == oid) return *found;
    TMetaObject* current = FList->FindByOID(oid, false);
    FByOID.remove(oid);
    Add(current);
    return current;
  }

 private:
  TMetaObjectList* FList;
  QHash<qint64, TMetaObject*> FByOID;
  TObjectSet FLive;
};

TMetaObjectList* AsMetaList(TVGObject* object) {
  return object && object->InheritsFrom(TMetaObjectList::StaticClass())
             ? static_cast<TMetaObjectList*>(object)
             : nullptr;
}

// Whether the query-info list refreshes one object: one level whose container is of its class.
bool IsSingleObjectLoad(TQueryInfoList* list) {
  if (list->Count() != 1) return false;
  const TQueryInfo& info = list->GetInfo(0);
  return info.Container && info.ItemClass && info.Container->InheritsFrom(info.ItemClass.Info());
}

// Walks the target lists of the last level: for each object of a level's target list, the next
// level's container is that object. The visitor gets each last-level target list; above the last
// level, the object visitor gets each object passed through.
void WalkTargetLists(TQueryInfoList* list, int level, const std::function<void(TMetaObjectList*)>& visit,
                     const std::function<void(TMetaObject*)>& passThrough = {}) {
  TMetaObjectList* target = list->GetInfo(level).GetTargetList();
  if (!target) return;
  if (level == list->Count() - 1) {
    visit(target);
    return;
  }
  TQueryInfo& next = list->GetInfo(level + 1);
  for (int i = 0; i < target->GetCount(); ++i) {
    next.Container = target->GetMetaItem(i);
    if (!next.Container) continue;
    WalkTargetLists(list, level + 1, visit, passThrough);
    if (passThrough) passThrough(next.Container);
  }
  next.Container = nullptr;
}

QString LoadedKindName(TQueryInfoList* list) {
  const TVGObjectClass cls = list->GetLastItemClass();
  if (!cls) return QString();
  const TVGObjectClass owner = cls->GetOwnerClass();
  return owner ? owner->GetClassActionCaption(akLocalizedTypeName) : cls->GetLocalizedTypeName();
}

}  // namespace

// What one load keeps: the objects it created and loaded (both lists follow the destruction of
// their objects), the stamps it cleared, and the errors of single rows.
struct TSQLMetadataLoader::TLoadState {
  TObjectSet Created;
  TObjectSet Loaded;
  struct TListStamps {
    TMetaObjectList* List;
    qint64 Rows;
    qint64 Refresh;
  };
  std::vector<TListStamps> Stamps;
  TMetaObject* SingleObject = nullptr;
  qint64 SingleStamp = 0;
  QStringList RowErrors;
  // The OID indexes of the lists the load looked in by OID (the lists themselves followed, as a
  // freed list's address may come back as another list's), and the list that received the
  // current row's object.
  std::unordered_map<const TMetaObjectList*, std::unique_ptr<TOIDIndex>> OIDIndexes;
  TObjectSet IndexedLists;
  TMetaObjectList* RowTarget = nullptr;

  TOIDIndex& OIDIndexOf(TMetaObjectList* list) {
    std::unique_ptr<TOIDIndex>& index = OIDIndexes[list];
    if (!index || !IndexedLists.Contains(list)) {
      index = std::make_unique<TOIDIndex>(list);
      IndexedLists.Add(list);
    }
    return *index;
  }
  // The object read its row in the list: later rows of its OID find it.
  void Learn(TMetaObjectList* list, TMetaObject* object) {
    if (list && IndexedLists.Contains(list)) OIDIndexes[list]->Add(object);
  }
  // A load that ran inside a row may have changed any list.
  void ForgetOIDIndexes() {
    IndexedLists.Clear();
    OIDIndexes.clear();
  }
};

// ---------------------------------------------------------------------------------------------------
// TQueryInfo and TQueryInfoList

TMetaObjectList* TQueryInfo::GetTargetList() const {
  if (!Container) return nullptr;
  return AsMetaList(Container->FindChildListByItemClass(ItemClass, false));
}

TMetaDatabase* TQueryInfoList::GetDatabase() {
  if (FInfos.empty() || !FInfos.front().Container) return nullptr;
  return FInfos.front().Container->GetDatabase();
}

TQueryInfo* TQueryInfoList::GetCurrentInfo() {
  if (Level < 0 || Level >= Count()) return nullptr;
  TQueryInfo* info = &GetInfo(Level);
  if (FLoader && info->Container && info->Container->GetDatabase())
    FLoader->FillKeyColumn(info, this, Count() - Level);
  return info;
}

void TQueryInfoList::FillKeyColumns() {
  TMetaDatabase* database = GetDatabase();
  if (!FLoader || !database) return;
  for (int i = 0; i < Count(); ++i) FLoader->FillKeyColumn(&GetInfo(i), this, Count() - i);
}

// ---------------------------------------------------------------------------------------------------
// TSQLMetadataLoader

void TSQLMetadataLoader::FillKeyColumn(TQueryInfo* info, TQueryInfoList* list, int nestingLevel) {
  const TVGObjectClass loadedClass = list->GetLastItemClass();
  const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(loadedClass);
  TMetaDatabase* database = list->GetDatabase();
  if (!methods || !database) return;
  TMetaObject* container = info->Container;
  const bool exact = container && info->ItemClass && container->GetObjectClass() == info->ItemClass;
  if (database->ClassHasOID(info->ItemClass, exact)) {
    info->KeyKind = kkOID;
    methods->GetOIDParamName(container, nestingLevel, info->KeyColumn);
  } else {
    info->KeyKind = kkName;
    methods->GetNameParamName(container, nestingLevel, info->KeyColumn);
  }
}

TMetaObject* TSQLMetadataLoader::FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) {
  switch (info->KeyKind) {
    case kkName: {
      QString name;
      query->GetFieldAsString(info->KeyColumn, name);
      return list->FindObject(name);
    }
    case kkOID: {
      // The whole 64-bit value: server identifiers above 2^31 (PostgreSQL OIDs) match as well.
      const qint64 oid = query->GetInt64Def(info->KeyColumn, 0);
      if (oid == 0) return nullptr;
      return FLoad ? FLoad->OIDIndexOf(list).Find(oid) : list->FindByOID(oid, false);
    }
    default:
      return nullptr;
  }
}

TMetaObject* TSQLMetadataLoader::FindOrCreate(TQueryInfoList* list, TMetaDatabase* database, TEngQuery* query,
                                              TLoadState& state) {
  TQueryInfo* info = list->GetCurrentInfo();
  if (!info) return nullptr;
  if (info->Container && info->ItemClass && info->Container->InheritsFrom(info->ItemClass.Info()))
    return info->Container;
  return Resolve(list, info, query, database, state);
}

TMetaObject* TSQLMetadataLoader::Resolve(TQueryInfoList* list, TQueryInfo* info, TEngQuery* query,
                                         TMetaDatabase* database, TLoadState& state) {
  TMetaObjectList* target = info->GetTargetList();
  if (!target) return nullptr;
  const bool search = !list->IsAtLastLevel() || !database->IsFirstRetrieval() || database->GetLoaderFlag();
  // A row names the container of its object by the level's key column: without that column no row
  // finds its container, and the load would end as if the catalog listed nothing.
  if (!list->IsAtLastLevel() && query->GetFieldIndex(info->KeyColumn) < 0)
    throw EQueryOpenError(QStringLiteral("the catalog query gives no column \"%1\" to find each row's %2")
                              .arg(info->KeyColumn, info->ItemClass ? info->ItemClass->GetLocalizedTypeName()
                                                                    : QStringLiteral("container")));
  TMetaObject* object = search ? FindObject(info, query, target) : nullptr;
  if (list->IsAtLastLevel()) {
    state.RowTarget = target;
    if (!object && target->AcceptQueryRow(query)) {
      TVGObject* made = target->AddNew();
      object =
          made && made->InheritsFrom(TMetaObject::StaticClass()) ? static_cast<TMetaObject*>(made) : nullptr;
      if (object) state.Created.Add(object);
    }
    return object;
  }
  ++list->Level;
  list->GetInfo(list->Level).Container = object;
  return FindOrCreate(list, database, query, state);
}

void TSQLMetadataLoader::BeginLoad(TQueryInfoList* list, TLoadState& state) {
  if (IsSingleObjectLoad(list)) {
    state.SingleObject = list->GetInfo(0).Container;
    state.SingleStamp = state.SingleObject->GetRefreshStamp();
    state.SingleObject->SetRefreshStamp(0);
    return;
  }
  WalkTargetLists(list, 0, [&](TMetaObjectList* target) {
    state.Stamps.push_back({target, target->GetRowsStamp(), target->GetRefreshStamp()});
    target->SetStamps(0, 0);
    target->BeginRefresh();
  });
}

void TSQLMetadataLoader::EndLoad(TQueryInfoList* list, TLoadState& state, bool succeeded) {
  if (state.SingleObject) {
    if (!succeeded) state.SingleObject->SetRefreshStamp(state.SingleStamp);
    return;
  }
  TDBACoreClassManager* manager = GetClassManager();
  const int flags = list->Flags;
  for (const TLoadState::TListStamps& stamps : state.Stamps) {
    TMetaObjectList* target = stamps.List;
    WithinUpdateOf(*target, [&] {
      for (int i = target->GetCount() - 1; i >= 0; --i) {
        TMetaObject* item = target->GetMetaItem(i);
        if (!item) continue;
        if (!succeeded) {
          // A failed load takes back what it created and keeps everything else.
          if (state.Created.Contains(item)) target->Delete(i);
          continue;
        }
        const bool keep = (state.Loaded.Contains(item) || (manager && manager->IsObjectLocked(item)) ||
                           item->IsPredefined()) &&
                          !item->IsVoid();
        if (!keep) {
          target->Delete(i);
          continue;
        }
        // The object's own lists may no longer match the row just read: they count as stale.
        if (state.Loaded.Contains(item))
          for (TVGObjectList* child : item->GetChildLists())
            if (TMetaObjectList* childList = AsMetaList(child)) childList->ResetRefreshTime(false);
      }
    });
    target->EndRefresh(succeeded ? flags : 0);
    if (!succeeded) target->SetStamps(stamps.Rows, stamps.Refresh);
  }
  if (!succeeded || list->Count() < 2) return;
  // The objects above the loaded level: their unions join the lists just loaded and count as
  // refreshed with them.
  WalkTargetLists(
      list, 0, [](TMetaObjectList*) {},
      [flags](TMetaObject* object) {
        object->CollectUnions();
        StampMetaUnions(object, flags);
      });
}

void TSQLMetadataLoader::Load(TQueryInfoList* list, TMetaDatabase* database) {
  TDBACoreClassManager* manager = GetClassManager();
  const TVGObjectClass loadedClass = list ? list->GetLastItemClass() : TVGObjectClass();
  if (manager && !manager->IsObjectClassEnabled(loadedClass)) return;
  VG_ASSERT(database != nullptr, "SQLMetadataLoader: a catalog load needs a database");
  VG_ASSERT(list != nullptr, "SQLMetadataLoader: a catalog load needs its query-info list");
  if (!manager) return;
  std::unique_ptr<TDBACoreQueryManager> queryManager = manager->ClassMethods()->CreateQueryManager();
  queryManager->BuildListQuery(list);
  if (list->SQL.trimmed().isEmpty()) return;
  // A load without a live connection would leave the lists as they were and stamp them as
  // refreshed: the caller learns that nothing was read.
  TEngConnection* connection = database->GetCatalogConnection();
  if (!connection || !connection->GetConnected())
    throw EInvalidConnectionState(
        QStringLiteral("Could not refresh %1: the database is not connected").arg(LoadedKindName(list)));

  const TMetaObject::TClassMethods* methods = TMetaObject::MetaMethodsOf(loadedClass);
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(list->SQL);
  TLoadState state;
  // The load's own indexes answer FindObject while it runs; an outer load, whose row this load
  // runs in, looks in its lists afresh afterwards.
  struct TCurrentLoad {
    TSQLMetadataLoader* Loader;
    TLoadState* Outer;
    ~TCurrentLoad() {
      Loader->FLoad = Outer;
      if (Outer) Outer->ForgetOIDIndexes();
    }
  } current{this, std::exchange(FLoad, &state)};
  bool begun = false;
  qint64 rows = 0;
  try {
    query->Open();
    BeginLoad(list, state);
    begun = true;
    const bool keepOrder = !database->IsFirstRetrieval() && methods && methods->KeepLoadOrder();
    TVGObject* lastParent = nullptr;
    TObjectSet seen;
    while (!query->GetEof()) {
      ++rows;
      list->Level = 0;
      state.RowTarget = nullptr;
      TMetaObject* object = FindOrCreate(list, database, query.get(), state);
      if (object && manager->IsObjectLocked(object)) object = nullptr;
      if (object) {
        if (keepOrder && object->GetParent() != lastParent) {
          lastParent = object->GetParent();
          seen.Clear();
        }
        try {
          object->LoadRow(query.get(), list->Flags);
          object->SetRefreshStamp(MetaTickCount());
          state.Loaded.Add(object);
          state.Learn(state.RowTarget, object);
        } catch (const Exception& error) {
          state.RowErrors << QStringLiteral("Refreshing error: type: \"%1\", name: \"%2\": %3")
                                 .arg(object->ClassName(), object->GetName(), error.Message());
        }
        const bool isRoot = list->Count() == 1 && object == list->GetInfo(0).Container;
        if (keepOrder && !seen.Contains(object) && !isRoot) {
          // An object already in its place (the rows come as they came last time) is left there
          // without looking for its position.
          const int position = seen.Count();
          TVGObjectList* owner = object->GetOwnerList();
          if (owner && (position >= owner->GetCount() || owner->GetItem(position) != object))
            object->MoveToIndex(position);
          seen.Add(object);
        }
      }
      query->Next();
    }
  } catch (const ELostConnection&) {
    if (begun) EndLoad(list, state, false);
    throw;
  } catch (const Exception& error) {
    if (begun) EndLoad(list, state, false);
    throw EQueryOpenError(
        QStringLiteral("Could not refresh %1: %2").arg(LoadedKindName(list), error.Message()));
  } catch (...) {
    // Any other error (a failed allocation, a library's own exception) puts the lists back too,
    // so none of them stays refreshing.
    if (begun) EndLoad(list, state, false);
    throw;
  }
  // An object that could not read its row fails the whole load, so the list is never left half
  // refreshed.
  if (!state.RowErrors.isEmpty()) {
    EndLoad(list, state, false);
    throw EQueryOpenError(QStringLiteral("Could not refresh %1: %2")
                              .arg(LoadedKindName(list), state.RowErrors.join(QStringLiteral("; "))));
  }
  // One object's refresh that read no row: the object is no longer on the server. Reported as a
  // success, the window would go on showing what the server does not hold. (The database itself
  // is the connection's own: its row may be keyed by a name the connection does not give it.)
  if (state.SingleObject && rows == 0 && state.SingleObject != database &&
      !state.SingleObject->IsPredefined()) {
    TMetaObject* object = state.SingleObject;
    EndLoad(list, state, false);
    throw EObjectGoneError(
        QStringLiteral("Could not refresh %1 \"%2\": the server no longer has it (it was dropped, or "
                       "re-created as an object it cannot be matched to)")
            .arg(object->GetObjectClass()->GetLocalizedTypeName(), object->GetQualifiedName()));
  }
  EndLoad(list, state, true);
}
