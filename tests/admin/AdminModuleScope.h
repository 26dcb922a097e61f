#pragma once
// The program's administration module for one server kind, with databases of registered profiles,
// for tests on the database layer's side (whose headers clash with the settings classes').

#include "VGClassManager.h"

#include <QString>

class QObject;

#include <functional>
#include <memory>

class TConnectionOptions;
class TMetaDatabase;

class AdminModuleScope {
 public:
  // The program's form manager, made for the module (its class manager is current then).
  using TFormManagerMaker = std::function<std::unique_ptr<QObject>()>;
  // Starts the module ("sqlite", "pgsql", ...) with the form manager the maker makes (the plain
  // one without); the class manager and form manager of the kind are current until the scope ends.
  explicit AdminModuleScope(const char* serverKind, TFormManagerMaker formManager = {});
  // The same with the module's class manager class given (for tests that link only some servers'
  // modules; the kind's lookup lives with ClassManagerScope).
  explicit AdminModuleScope(TCommonClassManagerClass classManager, TFormManagerMaker formManager = {});
  ~AdminModuleScope();
  AdminModuleScope(const AdminModuleScope&) = delete;
  AdminModuleScope& operator=(const AdminModuleScope&) = delete;

  // A new profile with the alias and database name, its connection options set up by the caller,
  // registered in the server of the program's server manager that takes it; its database (owned
  // by the profile).
  TMetaDatabase* AddProfileDatabase(const QString& alias, const QString& databaseName,
                                    const std::function<void(TConnectionOptions*)>& setup = {});

 private:
  std::unique_ptr<class TdmDBACommon> FModule;
};
