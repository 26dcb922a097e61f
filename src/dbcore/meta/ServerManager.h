#pragma once
// The process-wide registry of servers: every metadata database hangs under the server object
// that stands for the server it connects to, and databases on the same server share one server
// object. The manager finds or creates the server of a database, drops servers that lost their
// last database, finds databases by alias or name across all servers, makes aliases unique, and
// holds the object name filter that every list applies after a refresh.
//
// The application creates the first manager at start-up and makes it current; each server
// environment of the comparison engine creates a manager of its own, current while the
// environment is.

#include "VGObjects.h"

#include <QStringList>

#include <functional>

class TMetaDatabase;
class TMetaObjectList;
class TMetaServer;

class TServerManager : public TObject {
  VG_CLASS(TServerManager, TObject)
 public:
  // The server list comes from the current class manager (the framework's list without one).
  TServerManager();
  ~TServerManager() override;

  TMetaObjectList* GetServers() const { return FServers.get(); }
  int GetServerCount() const;
  TMetaServer* GetServer(int index) const;
  TMetaServer* FindServer(const QString& name) const;

  // The first server that accepts the database; otherwise a new server added to the list.
  TMetaServer* FindOrCreateServer(TMetaDatabase* database);
  // From the last server to the first, every server without databases is freed.
  void RemoveEmptyServers();
  // The database leaves its server, which is freed when it has no database left.
  void UnregisterDatabase(TMetaDatabase* database);

  // Case ignored; every server is searched in list order and a match in a later server replaces
  // one of an earlier server (the first match within a server counts). Null when none.
  TMetaDatabase* FindDatabaseByAlias(const QString& alias) const;
  TMetaDatabase* FindDatabaseByName(const QString& name) const;
  // Cleared, then every database's alias with the database as object, all or only the connected
  // ones; nothing for null.
  void GetDatabaseAliases(TWideStrings* strings, bool connectedOnly) const;
  // The alias itself when no other database carries it (case ignored), else the alias followed by
  // "(1)", "(2)" ... the first text that no other database carries.
  QString MakeUniqueAlias(TMetaDatabase* database, const QString& alias) const;

  // The object name filter applied to every list after its refresh.
  bool FilterEnabled = false;
  QStringList FilterNames1;
  QStringList FilterNames2;
  TVGClassList FilterClasses;
  // When the filter is enabled: the list's ApplyNameFilter with FilterNames2 and FilterNames1
  // (each only when not empty) and FilterClasses.
  void ApplyFilter(TVGObjectList* list);

 private:
  // Every database of every server in list order; visit answers False to leave the rest of that
  // server's databases.
  void ForEachDatabase(const std::function<bool(TMetaDatabase*)>& visit) const;
  TMetaDatabase* FindInEveryServer(const std::function<bool(TMetaDatabase*)>& matches) const;
  // Whether a database other than the given one carries the alias (case ignored).
  bool IsAliasTaken(const QString& alias, TMetaDatabase* except) const;

  TOwned<TMetaObjectList> FServers;
};

// The current server manager (not owned); null until one is set.
TServerManager* GetServerManager();
void SetServerManager(TServerManager* manager);
