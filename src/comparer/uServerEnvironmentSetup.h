#pragma once
// Server kinds by name: which class manager (the abstract factory of a server module) serves the
// source kind a project names, and the reverse, the name of a class manager's kind. Names compare
// without regard to letter case; the reverse mapping answers the table's exact texts.
//
//   "MySQL" TMySQLClassManager, "PostgreSQL" TPgClassManager, "Firebird" TIbFbClassManager,
//   "SQLite" TSQLiteClassManager, "DB2" TDB2ClassManager (the target's own kind);
//   "MaxDB" TMaxDBClassManager;
//   any other name TADOClassManager, the generic "ODBC / OLE DB" kind (a source read through its
//   ODBC driver, whose connection string the project stores);
//   "MS SQL Server", "Oracle", "SQL Anywhere" and an empty name have no server module in
//   this program yet: asking for them raises EServerKindNotAvailable naming the kind.
//
// The object-properties factory of a kind belongs to the GUI; a setup carries the kind's name so
// that the wizard's form-manager factory can choose it (the console road needs none).
//
// Threads: stateless. Secrets: none.

#include "DBACoreClassManager.h"
#include "uException.h"

#include <QString>

#include <memory>

// A server kind this program has no module for.
VG_DECLARE_EXCEPTION(EServerKindNotAvailable, Exception);

// The name of the generic kind every unknown name maps to.
inline const QString kGenericServerKindName = QStringLiteral("ODBC / OLE DB");

class TServerEnvironmentSetup {
 public:
  TServerEnvironmentSetup(TDBACoreClassManagerClass classManagerClass, const QString& kindName)
      : FClassManagerClass(classManagerClass), FKindName(kindName) {}

  TDBACoreClassManagerClass GetClassManagerClass() const { return FClassManagerClass; }
  // The kind's name as the table spells it.
  const QString& GetKindName() const { return FKindName; }

 private:
  TDBACoreClassManagerClass FClassManagerClass;
  QString FKindName;
};

// A new setup for the kind; EServerKindNotAvailable for a kind without a module.
std::unique_ptr<TServerEnvironmentSetup> GetServerEnvironmentSetup(const QString& kindName);

// The kind name of the class manager's class (the first kind of the table whose class it is or
// descends from); empty for null or an unknown class.
void GetServerKindName(const TDBACoreClassManager* manager, QString& name);
