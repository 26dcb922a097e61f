/*
 * Keeps server objects in one owned list and reaches databases only through the servers that hold
 * them. Registration takes a server from FindOrCreateServer, and UnregisterDatabase undoes it. The
 * alias and name look-ups and the uniqueness check all run on ForEachDatabase, so they read the
 * live lists on each call and there is no index to keep in step.
 */
#include "ServerManager.h"

#include "DBACoreClassManager.h"
#include "MetaServer.h"

namespace {

TServerManager* gServerManager = nullptr;

}  // namespace

TServerManager* GetServerManager() {
  return gServerManager;
}

// The previous manager is neither freed nor returned: a caller that switches for a while must
// fetch it first to put it back.
void SetServerManager(TServerManager* manager) {
  gServerManager = manager;
}

TServerManager::TServerManager() {
  TDBACoreClassManager* manager = GetClassManager();
  // The choice is made once, so a class manager set later does not change this list.
  if (manager) {
    FServers = manager->ClassMethods()->CreateServers();
  } else {
    FServers.reset(new TMetaServers());
    FServers->SetItemClass(TMetaServer::ClassRef());
  }
}

TServerManager::~TServerManager() {
  // Destroying a manager that is not current leaves the current one in place. The pointer is
  // cleared before the servers go, so code running during their destruction gets null instead of a
  // half-destroyed manager.
  if (gServerManager == this) gServerManager = nullptr;
  FServers.reset();
}

int TServerManager::GetServerCount() const {
  return FServers->GetCount();
}

TMetaServer* TServerManager::GetServer(int index) const {
  return static_cast<TMetaServer*>(FServers->GetItem(index));
}

// The comparison is exact, case included, unlike the alias and database name look-ups.
TMetaServer* TServerManager::FindServer(const QString& name) const {
  for (TVGObject* server : *FServers)
    if (server->GetObjectName() == name) return static_cast<TMetaServer*>(server);
  return nullptr;
}

TMetaServer* TServerManager::FindOrCreateServer(TMetaDatabase* database) {
  for (TVGObject* item : *FServers) {
    auto* server = static_cast<TMetaServer*>(item);
    if (server->AcceptsDatabase(database)) return server;
  }
  // The database is not attached here: until the caller does that, the new server is empty and
  // RemoveEmptyServers would free it.
  TVGObject* created = FServers->AddNew();
  VG_ASSERT(created && created->InheritsFrom(TMetaServer::StaticClass()), "ServerManager: the server class is not a server");
  return static_cast<TMetaServer*>(created);
}

void TServerManager::RemoveEmptyServers() {
  // Backwards, because a deletion shifts the later items down.
  for (int i = FServers->GetCount() - 1; i >= 0; --i)
    if (GetServer(i)->GetDatabases()->GetCount() == 0) FServers->Delete(i);
}

void TServerManager::UnregisterDatabase(TMetaDatabase* database) {
  if (!database) return;
  // Read before the parent is cleared, while the database is still linked to its server.
  TMetaServer* server = database->GetMetaServer();
  database->SetParent(nullptr);
  if (server && server->GetDatabases()->GetCount() == 0) FServers->Remove(server);
}

void TServerManager::ForEachDatabase(const std::function<bool(TMetaDatabase*)>& visit) const {
  for (TVGObject* item : *FServers) {
    TMetaDatabases* databases = static_cast<TMetaServer*>(item)->GetDatabases();
    for (int i = 0; i < databases->GetCount(); ++i)
      if (!visit(databases->GetDatabase(i))) break;
  }
}

TMetaDatabase* TServerManager::FindInEveryServer(const std::function<bool(TMetaDatabase*)>& matches) const {
  TMetaDatabase* result = nullptr;
  // The first match within a server stops that server's walk; a later server's match wins.
  ForEachDatabase([&](TMetaDatabase* database) {
    if (!matches(database)) return true;
    // With matches a1 and a2 in the first server and b1 in the second, the result is a1, then b1;
    // a2 is never visited.
    result = database;
    return false;
  });
  return result;
}

TMetaDatabase* TServerManager::FindDatabaseByAlias(const QString& alias) const {
  return FindInEveryServer(
      [&](TMetaDatabase* database) { return database->GetAlias().compare(alias, Qt::CaseInsensitive) == 0; });
}

TMetaDatabase* TServerManager::FindDatabaseByName(const QString& name) const {
  return FindInEveryServer(
      [&](TMetaDatabase* database) { return database->GetName().compare(name, Qt::CaseInsensitive) == 0; });
}

void TServerManager::GetDatabaseAliases(TWideStrings* strings, bool connectedOnly) const {
  if (!strings) return;
  strings->Clear();
  ForEachDatabase([&](TMetaDatabase* database) {
    if (!connectedOnly || database->GetConnected()) strings->AddObject(database->GetAlias(), database);
    return true;
  });
}

bool TServerManager::IsAliasTaken(const QString& alias, TMetaDatabase* except) const {
  bool taken = false;
  ForEachDatabase([&](TMetaDatabase* database) {
    if (database != except && database->GetAlias().compare(alias, Qt::CaseInsensitive) == 0) taken = true;
    return true;
  });
  return taken;
}

QString TServerManager::MakeUniqueAlias(TMetaDatabase* database, const QString& alias) const {
  if (!IsAliasTaken(alias, database)) return alias;
  // The number goes on the original alias: with "Sales" and "Sales(1)" taken, n = 2 gives
  // "Sales(2)", not "Sales(1)(1)".
  for (int n = 1;; ++n) {
    const QString candidate = alias + QStringLiteral("(%1)").arg(n);
    if (!IsAliasTaken(candidate, database)) return candidate;
  }
}

void TServerManager::ApplyFilter(TVGObjectList* list) {
  if (!FilterEnabled || !list) return;
  list->ApplyNameFilter(FilterNames2.isEmpty() ? nullptr : &FilterNames2,
                        FilterNames1.isEmpty() ? nullptr : &FilterNames1, &FilterClasses);
}
