/*
 * Loads dependency relations and keeps their ends findable after the objects behind them are
 * freed. LoadDependencies creates the strategy, takes the SQL from the query manager and hands
 * both to LoadRows, which asks the strategy for two items per row and passes complete pairs to
 * AddRelation. Dependence items find their object again by its path, and TDatabaseObjectReference
 * by name and class; both do so through a Resolve callback given to a TMetaObjectReference.
 * Queries need the catalog connection open.
 */
#include "MetaDependencies.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "DBACoreQueryManager.h"
#include "MetaDatabase.h"
#include "uMultiNotifier.h"

// ---------------------------------------------------------------------------------------------------
// References

TDatabaseObjectReference::TDatabaseObjectReference(TMetaDatabase* database,
                                                   const std::vector<TVGObjectClass>& classes)
    : FClasses(classes), FReference([this](TMetaObjectReference* reference, TMetaObject*& object) {
        // The callback captures this object, which is sound because the reference is a member and
        // ends with it.
        Resolve(reference, object);
      }) {
  // Goes through SetDatabase so that the subscription is made; FDatabase is still null here, so
  // any real database counts as a change.
  SetDatabase(database);
}

TDatabaseObjectReference::~TDatabaseObjectReference() {
  // Without this the notifier would later call into a freed object. A database that went first has
  // already set FDatabase to null, and its notifier is then left alone.
  if (FDatabase)
    FDatabase->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TDatabaseObjectReference::DatabaseDestroyed>(this));
}

void TDatabaseObjectReference::SetDatabase(TMetaDatabase* database) {
  // Setting the same database again keeps the reference and avoids a second subscription.
  if (database == FDatabase) return;
  if (FDatabase)
    FDatabase->GetNotifier()->Unsubscribe(
        TNotifyEvent::Bind<&TDatabaseObjectReference::DatabaseDestroyed>(this));
  FDatabase = database;
  if (FDatabase)
    FDatabase->GetNotifier()->Subscribe(
        TNotifyEvent::Bind<&TDatabaseObjectReference::DatabaseDestroyed>(this));
  // The old object belongs to the previous database, so it is dropped, also when the new database
  // is null.
  FReference.SetObject(nullptr);
}

void TDatabaseObjectReference::Resolve(TMetaObjectReference* reference, TMetaObject*& object) {
  object = nullptr;
  if (!FDatabase) return;
  // Place outranks class: with the classes table and view, a view in the database itself is taken
  // before a table in a schema, and a view in the first schema before a table in the second. Class
  // order decides only within one place.
  for (const TVGObjectClass& cls : FClasses)
    if ((object = FDatabase->FindMetaChild(reference->GetName(), cls))) return;
  // Objects of schemas are not the database's own children: they are found in the schemas' lists
  // by their name, or by their qualified name ("schema.name").
  if (TMetaObjectList* nameSpaces = FDatabase->GetNameSpaces())
    for (int i = 0; i < nameSpaces->GetCount(); ++i)
      if (auto* nameSpace = dynamic_cast<TMetaObject*>(nameSpaces->GetItem(i)))
        for (const TVGObjectClass& cls : FClasses)
          if ((object = nameSpace->FindMetaChild(reference->GetName(), cls))) return;
  // The last try understands quoted and qualified names, but it may answer an object of any class,
  // hence the check against the class list below. A found object of another class leaves the
  // result null.
  TMetaObject* found = FDatabase->FindObjectByName(reference->GetName(), QString());
  if (!found) return;
  for (const TVGObjectClass& cls : FClasses)
    if (found->GetObjectClass().InheritsFrom(cls)) {
      object = found;
      return;
    }
}

void TDatabaseObjectReference::GetDisplayName(int mode, QString& text) {
  if (TMetaObject* object = GetObject()) {
    text = object->GetDisplayName(mode);
    return;
  }
  // Without a database there are no quoting rules to apply, so the name is given bare.
  text = FDatabase ? FDatabase->QuoteQualifiedName(GetName()) : GetName();
}

void TDatabaseObjectReference::DatabaseDestroyed(TObject*) {
  // From here on Resolve finds nothing and the destructor no longer reaches for the notifier.
  FDatabase = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Dependence items

TMetaObjectDependenceItem::TMetaObjectDependenceItem(TMetaDatabase* database, TMetaObject* object)
    : FDatabase(database) {
  // With no object the reference is not even created, and the getters answer null or an empty
  // name.
  if (object) SetObject(object);
}

TMetaObjectDependenceItem::~TMetaObjectDependenceItem() = default;

TMetaObjectReference* TMetaObjectDependenceItem::GetReference() {
  // Created on first SetObject. GetMetaObject, RefersTo and GetName test for it instead of
  // creating it, so reading an empty item stays cheap.
  if (!FReference)
    FReference = std::make_unique<TMetaObjectReference>(
        [this](TMetaObjectReference* reference, TMetaObject*& object) { Resolve(reference, object); });
  return FReference.get();
}

void TMetaObjectDependenceItem::Resolve(TMetaObjectReference*, TMetaObject*& object) {
  // Found again by its last path below the database; the base item has no other way.
  object = nullptr;
  // The item gets no notice when its database goes, so the database must outlive any use that may
  // resolve. A path that leads to something other than a metadata object gives null.
  if (FDatabase && !FPath.isEmpty()) object = dynamic_cast<TMetaObject*>(FDatabase->FindByPath(FPath));
}

TMetaObject* TMetaObjectDependenceItem::GetMetaObject() {
  return FReference ? FReference->GetObject() : nullptr;
}

TCoreObject* TMetaObjectDependenceItem::GetObject() {
  return GetMetaObject();
}

void TMetaObjectDependenceItem::SetObject(TMetaObject* object) {
  GetReference()->SetObject(object);
  // Cleared before the early return, so an item never keeps the path of its previous object.
  FPath.clear();
  if (!object || !FDatabase) return;
  const QString path = object->GetObjectPath(false, false);
  // The prefix ends with the separator, so a database db1 does not match a path under db10. If the
  // separator were a slash, srv/db1/public/orders below srv/db1 would leave public/orders. An
  // object outside the database leaves the path empty and cannot be found again.
  const QString prefix = FDatabase->GetObjectPath(false, false) + cPathLevelSeparator;
  if (path.startsWith(prefix)) FPath = path.mid(prefix.size());
}

bool TMetaObjectDependenceItem::RefersTo(TObject* object) {
  // A null argument never matches, not even an item whose own object is gone.
  return FReference && object && FReference->GetObject() == object;
}

QString TMetaObjectDependenceItem::GetName() const {
  return FReference ? FReference->GetName() : QString();
}

// ---------------------------------------------------------------------------------------------------
// Strategies

TRefreshDependenciesStrategy::TRefreshDependenciesStrategy(TMetaDatabase* database) : FDatabase(database) {
  VG_ASSERT(FDatabase != nullptr, "MetaDependencies: a dependency strategy needs a database");
}

TRefreshDependenciesStrategy::~TRefreshDependenciesStrategy() = default;

void TRefreshDependenciesStrategy::AddRelation(TDependencies* dependencies, TDependenceItem* dependent,
                                               TDependenceItem* dependedOn) {
  // LoadRows does not free items that were passed on here; it frees only those of incomplete rows.
  dependencies->AddRelation(dependent, dependedOn);
}

TMetaObject* TRefreshDependenciesStrategy::FindObject(const QString& schemaName, const QString& name,
                                                      TVGObjectClass itemClass) {
  // The schema's child where the database keeps schemas, else the database's own (the implicit
  // schema's lists are the database's).
  if (schemaName.isEmpty() || !FDatabase->HasNameSpaces()) return FDatabase->FindMetaChild(name, itemClass);
  // An unknown schema gives null; the search does not fall back to the database's own children.
  TMetaObjectList* schemas = FDatabase->GetNameSpaces();
  TMetaObject* schema = schemas ? schemas->FindObject(schemaName) : nullptr;
  return schema ? schema->FindMetaChild(name, itemClass) : nullptr;
}

TMetaObject* TRefreshDependenciesStrategy::FindObjectByOID(qint64 oid) {
  return FDatabase->FindChildByOID(oid);
}

TDependenceItem* TImmediateObjectSearchRefreshDependenciesStrategy::ItemFor(TMetaObject* object) {
  // Null is passed through, and LoadRows takes it as a row that names no known object.
  return object ? new TMetaObjectDependenceItem(GetDatabase(), object) : nullptr;
}

TDependenceItem* TImmediateObjectSearchRefreshDependenciesStrategy::CreateDependentItem(TMetaObject* object) {
  return ItemFor(object);
}

TDependenceItem* TImmediateObjectSearchRefreshDependenciesStrategy::CreateDependedOnItem(
    TMetaObject* object) {
  return ItemFor(object);
}

TDependenceItem* TImmediateObjectSearchRefreshDependenciesStrategy::CreateDependentItemFromRow(
    TEngQuery* query) {
  // A server kind using this strategy needs to override only the two Find methods; the items
  // follow from what they answer.
  return ItemFor(FindDependentObject(query));
}

TDependenceItem* TImmediateObjectSearchRefreshDependenciesStrategy::CreateDependedOnItemFromRow(
    TEngQuery* query) {
  return ItemFor(FindDependedOnObject(query));
}

void TImmediateObjectSearchRefreshDependenciesStrategy::AddRelation(TDependencies* dependencies,
                                                                    TDependenceItem* dependent,
                                                                    TDependenceItem* dependedOn) {
  // The relation as read is added first. A view v using column t.c gives (v, t.c) and then (v, t).
  // With columns at both ends, a.x on b.y also gives (a, b.y) and (a.x, b), but not (a, b).
  TRefreshDependenciesStrategy::AddRelation(dependencies, dependent, dependedOn);
  // A column's table stands for the column as well.
  const auto tableOfField = [](TDependenceItem* item) -> TMetaObject* {
    // Both items are read again after the base call, so the set must not have freed them by then.
    auto* object = dynamic_cast<TMetaObject*>(item->GetObject());
    if (!object || !object->InheritsFrom(TMetaField::StaticClass())) return nullptr;
    TMetaObject* container = object->GetParentObject();
    // A field whose parent is not a field container is not lifted.
    return container && container->InheritsFrom(TMetaFieldContainer::StaticClass()) ? container : nullptr;
  };
  if (TMetaObject* table = tableOfField(dependent))
    dependencies->AddRelation(CreateDependentItem(table), dependedOn);
  // Only the table's end gets a new item; the other end is the same item as in the first relation,
  // so one item can stand in several relations.
  if (TMetaObject* table = tableOfField(dependedOn))
    dependencies->AddRelation(dependent, CreateDependedOnItem(table));
}

// ---------------------------------------------------------------------------------------------------
// The loader

void TDependenciesManager::LoadDependencies(TRefreshDependenciesStrategyClass strategyClass,
                                            TMetaDatabase* database, TDependencies* dependencies, int mode,
                                            TMetaObject* object) {
  VG_ASSERT(dependencies != nullptr, "MetaDependencies: a dependency load needs its set");
  VG_ASSERT(mode == dmAll || object != nullptr, "MetaDependencies: this dependency load needs an object");
  VG_ASSERT(bool(strategyClass), "MetaDependencies: a dependency load needs a strategy class");
  // Cleared before anything can fail, so after an error the set holds the rows read so far and
  // never the previous load's relations.
  dependencies->Clear();
  std::unique_ptr<TRefreshDependenciesStrategy> strategy(strategyClass.Create(database));
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return;
  const TDBACoreQueryManagerMeta* queries = manager->ClassMethods()->GetQueryManagerClass().Get();
  QString sql;
  switch (mode) {
    case dmAll:
      queries->GetAllDependenciesQuery(database, sql);
      LoadRows(*strategy, database, dependencies, sql, nullptr, nullptr);
      break;
    // The known object fills the depended-on end and the rows supply the dependents; dmUses is the
    // mirror of this.
    case dmUsedBy:
      queries->GetDependentObjectsQuery(object, database, sql);
      LoadRows(*strategy, database, dependencies, sql, nullptr, object);
      break;
    case dmUses:
      queries->GetObjectDependenciesQuery(object, database, sql);
      LoadRows(*strategy, database, dependencies, sql, object, nullptr);
      break;
    // Two queries fill the same set one after the other. If the second fails, the relations of the
    // first remain.
    case dmBoth:
      queries->GetDependentObjectsQuery(object, database, sql);
      LoadRows(*strategy, database, dependencies, sql, nullptr, object);
      queries->GetObjectDependenciesQuery(object, database, sql);
      LoadRows(*strategy, database, dependencies, sql, object, nullptr);
      break;
    // An unknown mode leaves the set empty without an error.
    default:
      break;
  }
}

void TDependenciesManager::LoadRows(TRefreshDependenciesStrategy& strategy, TMetaDatabase* database,
                                    TDependencies* dependencies, const QString& sql, TMetaObject* dependent,
                                    TMetaObject* dependedOn) {
  // Tested before the connection, so a server kind with no query for this mode gives an empty
  // result even when disconnected.
  if (sql.trimmed().isEmpty()) return;
  // On the connection the catalog queries use, as every catalog load does.
  TEngConnection* connection = database->GetCatalogConnection();
  if (!connection || !connection->GetConnected())
    throw EInvalidConnectionState(
        QStringLiteral("Could not load the dependencies: the database is not connected"));
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(sql);
  query->Open();
  while (!query->GetEof()) {
    // A known end gets a new item for each row, so relations from different rows do not share it.
    TDependenceItem* first = dependent ? strategy.CreateDependentItem(dependent)
                                       : strategy.CreateDependentItemFromRow(query.get());
    TDependenceItem* second = dependedOn ? strategy.CreateDependedOnItem(dependedOn)
                                         : strategy.CreateDependedOnItemFromRow(query.get());
    // A relation needs both ends. When only one was made, it joins no set and has to be freed
    // here.
    if (first && second) {
      strategy.AddRelation(dependencies, first, second);
    } else {
      if (first) TCoreObject::Free(first);
      if (second) TCoreObject::Free(second);
    }
    query->Next();
  }
  query->Close();
}

// ---------------------------------------------------------------------------------------------------
// Refreshers

TSchemaObjectRefresher::TSchemaObjectRefresher(TMetaDatabase* database, const TMetadataFilter& filter,
                                               int flags, const std::vector<TVGObjectClass>& classes)
    : FDatabase(database), FFilter(filter), FFlags(flags), FClasses(classes) {
  VG_ASSERT(FDatabase != nullptr, "MetaDependencies: a schema object refresher needs a database");
}

void TSchemaObjectRefresher::Refresh() {
  // The filter, flags and classes are the refresher's own copies, so Refresh can run later and
  // repeatedly. The database is a plain pointer and must still exist then.
  FDatabase->RefreshClasses(FClasses, FFilter, FFlags);
}
