/*
 * Translates between server kind names and class manager classes through one fixed table, read in
 * both directions. Going from a name, a table match yields a setup or an exception, and only names
 * outside the table reach the generic kind. Going from a manager, the table's classes are tried
 * first and the generic class last.
 */
#include "uServerEnvironmentSetup.h"

#include "ASAClassManager.h"
#include "DB2ClassManager.h"
#include "DBAADOClassManager.h"
#include "IbFbClassManager.h"
#include "MaxDBClassManager.h"
#include "MsSQLClassManager.h"
#include "MySQLClassManager.h"
#include "OraClassManager.h"
#include "PgSQLClassManager.h"
#include "SQLiteClassManager.h"

namespace {

struct TServerKind {
  QString Name;
  // Null while the kind has no module.
  TDBACoreClassManagerClass ClassManagerClass;
};

// In the order the reverse mapping tests the classes.
const std::vector<TServerKind>& ServerKinds() {
  // Built once, on the first call, so the class references are not read during static
  // initialization.
  static const std::vector<TServerKind> kinds = {
      {QStringLiteral("MySQL"), TMySQLClassManager::ClassRef()},
      {QStringLiteral("PostgreSQL"), TPgClassManager::ClassRef()},
      {QStringLiteral("Firebird"), TIbFbClassManager::ClassRef()},
      {QStringLiteral("MS SQL Server"), TMsClassManager::ClassRef()},
      {QStringLiteral("SQLite"), TSQLiteClassManager::ClassRef()},
      {QStringLiteral("Oracle"), TOracleClassManager::ClassRef()},
      {QStringLiteral("MaxDB"), TMaxDBClassManager::ClassRef()},
      {QStringLiteral("SQL Anywhere"), TASAClassManager::ClassRef()},
      {QStringLiteral("DB2"), TDB2ClassManager::ClassRef()},
  };
  return kinds;
}

}  // namespace

std::unique_ptr<TServerEnvironmentSetup> GetServerEnvironmentSetup(const QString& kindName) {
  for (const TServerKind& kind : ServerKinds()) {
    // Case is ignored but surrounding blanks are not: "mysql" matches, while "MySQL " goes on to
    // the generic kind.
    if (kind.Name.compare(kindName, Qt::CaseInsensitive) != 0) continue;
    if (!kind.ClassManagerClass)
      throw EServerKindNotAvailable(
          QStringLiteral("Server kind not available: \"%1\" has no server module in this program")
              .arg(kind.Name));
    return std::make_unique<TServerEnvironmentSetup>(kind.ClassManagerClass, kind.Name);
  }
  // Any other name is a source read through its ODBC driver; a project naming no kind at all is
  // damaged rather than generic.
  if (kindName.trimmed().isEmpty())
    throw EServerKindNotAvailable(QStringLiteral("Server kind not available: \"%1\" names no server kind")
                                      .arg(kindName));
  // The name asked for is not kept: the setup carries the generic name.
  return std::make_unique<TServerEnvironmentSetup>(TADOClassManager::ClassRef(), kGenericServerKindName);
}

void GetServerKindName(const TDBACoreClassManager* manager, QString& name) {
  name.clear();
  if (!manager) return;
  for (const TServerKind& kind : ServerKinds()) {
    // An entry without a class is skipped before its class information is asked for.
    if (kind.ClassManagerClass && manager->InheritsFrom(kind.ClassManagerClass.Info())) {
      name = kind.Name;
      return;
    }
  }
  // Tested last, so a table class descending from this one would keep its own name.
  if (manager->InheritsFrom(TADOClassManager::ClassRef().Info())) name = kGenericServerKindName;
}
