#pragma once
// The two server environments of a comparison. The framework reaches every server-specific class
// through process-wide current objects (the class manager, the query manager and the server
// manager, and in the GUI the form manager); a comparison works on two server kinds at once, the
// source and the DB2 target, so the manager keeps a complete environment for each side and makes
// one of them current before any work on that side.
//
// The target environment is whatever was current when the manager was made (the program's own
// DB2 environment, set up at start-up); the manager does not own its objects, only the target's
// root database, which it makes. The source environment is built by SetSourceServerKind and owned.
//
// Contract:
//   - callers activate a side before every step that touches it: restoring its connection
//     options, connecting, refreshing metadata, opening its SELECT, building DML for the target;
//   - objects of a side (databases, tables, columns) are made and freed while that side is
//     current;
//   - after the manager's own operations the target is current, except after SetSourceServerKind
//     and ActivateSource, which leave the source current.
//
//   TServerEnvironmentManager environments;           // the DB2 environment is current
//   environments.SetSourceServerKind("PostgreSQL");   // the source is current now
//   SetPostgreSQLOptions(environments.GetSourceDatabase()->GetConnectionOptions());
//   environments.GetSourceDatabase()->Connect();
//   environments.PrepareDatabaseForComparison(environments.GetSourceDatabase());
//   environments.ActivateTarget();
//   ...
//
// The console road has no form manager; the wizard hands the manager hooks that read, set and
// make form managers (TFormManagerHooks), so the GUI's classes stay out of this library.
//
// Threads: the globals are process-wide and unguarded: switch environments and work on a side on
// one thread at a time (the wizard switches on the GUI thread before it starts a worker).
// Secrets: the root databases hold the sides' connection options (passwords included); nothing
// here logs or stores them.

#include "MetaDatabase.h"
#include "uServerEnvironmentSetup.h"

#include <QObject>

#include <functional>
#include <memory>

class TDBACoreQueryManager;
class TServerManager;

class TServerEnvironmentManager {
 public:
  // The GUI's form manager as an opaque object: the current one, making one current, and making
  // one for a new source environment (its class manager and setup; the setup's kind name selects
  // the object-properties factory). Hooks left empty mean "no form manager".
  struct TFormManagerHooks {
    std::function<QObject*()> GetCurrent;
    std::function<void(QObject*)> SetCurrent;
    std::function<std::unique_ptr<QObject>(TDBACoreClassManager*, const TServerEnvironmentSetup&)> Create;
  };

  // Remembers the current class manager, query manager, server manager (and form manager) as the
  // target environment and makes the target root database with the target class manager. Without
  // a current class manager: EServerKindNotAvailable.
  explicit TServerEnvironmentManager(TFormManagerHooks formManagerHooks = {});
  // Activates the target, frees the target root database, then the source environment.
  ~TServerEnvironmentManager();

  TServerEnvironmentManager(const TServerEnvironmentManager&) = delete;
  TServerEnvironmentManager& operator=(const TServerEnvironmentManager&) = delete;

  // Builds the source environment of the kind (see uServerEnvironmentSetup.h) in place of the
  // current one and leaves it current. A kind without a module raises before anything changes;
  // a failure while building frees what was built and leaves the target current.
  void SetSourceServerKind(const QString& kindName);

  // The globals set to one side's objects.
  void ActivateSource();
  void ActivateTarget();

  // The kind name of the target class manager ("DB2" for the program's target).
  void GetTargetServerKindName(QString& name) const;
  // The kind name of the source environment; empty before SetSourceServerKind.
  QString GetSourceServerKindName() const;

  // Asked whether to reconnect when a root database loses its connection: given to the target
  // root database at once and to every source root database built later.
  void SetConnectionLostHandler(const TMetaDatabase::TConnectionLostEvent& handler);

  // Loads what a comparison needs of a connected root database, its side active: the database
  // itself, its object lists, the tables and views (of every schema where it has schemas), the
  // columns of all tables and views, and the foreign keys of all tables with their column pairs;
  // each kind of object by one refresh over the whole database.
  void PrepareDatabaseForComparison(TMetaDatabase* database);

  TMetaDatabase* GetSourceDatabase() const { return FSourceRootDatabase.get(); }
  TMetaDatabase* GetTargetDatabase() const { return FTargetRootDatabase.get(); }
  TDBACoreClassManager* GetSourceClassManager() const { return FSourceClassManager.get(); }
  TDBACoreClassManager* GetTargetClassManager() const { return FTargetClassManager; }

 private:
  void FreeSourceEnvironment();
  void BuildSourceEnvironment(std::unique_ptr<TServerEnvironmentSetup> setup);
  void SetGlobals(TDBACoreClassManager* classManager, TDBACoreQueryManager* queryManager,
                  TServerManager* serverManager, QObject* formManager);

  TFormManagerHooks FFormManagerHooks;
  TMetaDatabase::TConnectionLostEvent FConnectionLostHandler;

  std::unique_ptr<TServerEnvironmentSetup> FSourceSetup;
  std::unique_ptr<TDBACoreClassManager> FSourceClassManager;
  std::unique_ptr<TDBACoreQueryManager> FSourceQueryManager;
  std::unique_ptr<TServerManager> FSourceServerManager;
  std::unique_ptr<QObject> FSourceFormManager;
  TOwned<TMetaDatabase> FSourceRootDatabase;

  TDBACoreClassManager* FTargetClassManager = nullptr;
  TDBACoreQueryManager* FTargetQueryManager = nullptr;
  TServerManager* FTargetServerManager = nullptr;
  QObject* FTargetFormManager = nullptr;
  TOwned<TMetaDatabase> FTargetRootDatabase;
};
