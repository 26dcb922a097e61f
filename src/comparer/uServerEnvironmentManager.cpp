#include "uServerEnvironmentManager.h"

#include "ADOConnection.h"
#include "CurrentQueryManager.h"
#include "DBACoreQueryManager.h"
#include "Host.h"
#include "MetaDatabase.h"
#include "MetaObject.h"
#include "ServerManager.h"
#include "uConnectTimeout.h"
#include "uConnectionOptions.h"

#include <QScopeGuard>

namespace {

// The database as messages name it: its name, else the database its options name.
QString DatabaseLabel(TMetaDatabase* database) {
  QString name = database->GetName();
  if (name.isEmpty() && database->GetConnectionOptions())
    name = database->GetConnectionOptions()->GetDatabase();
  return '"' + name + '"';
}

TMetaObjectList* ChildListOf(TMetaObject* owner, TVGObjectClass itemClass) {
  return dynamic_cast<TMetaObjectList*>(owner->FindChildListByItemClass(itemClass, false));
}

// A schema without the list its kind declares would leave the comparison without its tables or
// views: loading it must fail rather than offer an empty choice.
TMetaObjectList& RequiredChildList(TMetaObject* owner, TVGObjectClass itemClass, TMetaDatabase* database) {
  TMetaObjectList* list = ChildListOf(owner, itemClass);
  if (!list)
    throw Exception(QStringLiteral("The database %1 lists no %2 under %3")
                        .arg(DatabaseLabel(database), itemClass.ClassName(), owner->GetName()));
  return *list;
}

}  // namespace

TServerEnvironmentManager::TServerEnvironmentManager(TFormManagerHooks formManagerHooks)
    : FFormManagerHooks(std::move(formManagerHooks)) {
  FTargetClassManager = GetClassManager();
  if (!FTargetClassManager)
    throw EServerKindNotAvailable(QStringLiteral(
        "No target server environment: a class manager must be current before the comparison starts"));
  FTargetQueryManager = GetQueryManager();
  FTargetServerManager = GetServerManager();
  if (FFormManagerHooks.GetCurrent) FTargetFormManager = FFormManagerHooks.GetCurrent();
  FTargetRootDatabase = FTargetClassManager->ClassMethods()->CreateDatabase();
  FTargetRootDatabase->ResetChangeState();
}

TServerEnvironmentManager::~TServerEnvironmentManager() {
  ActivateTarget();
  FTargetRootDatabase.reset();
  FreeSourceEnvironment();
}

void TServerEnvironmentManager::SetGlobals(TDBACoreClassManager* classManager,
                                           TDBACoreQueryManager* queryManager, TServerManager* serverManager,
                                           QObject* formManager) {
  SetCurrentClassManager(classManager);
  SetQueryManager(queryManager);
  SetServerManager(serverManager);
  if (FFormManagerHooks.SetCurrent) FFormManagerHooks.SetCurrent(formManager);
}

void TServerEnvironmentManager::ActivateSource() {
  SetGlobals(FSourceClassManager.get(), FSourceQueryManager.get(), FSourceServerManager.get(),
             FSourceFormManager.get());
}

void TServerEnvironmentManager::ActivateTarget() {
  SetGlobals(FTargetClassManager, FTargetQueryManager, FTargetServerManager, FTargetFormManager);
}

void TServerEnvironmentManager::SetSourceServerKind(const QString& kindName) {
  // An unknown kind raises here, before the current source environment goes.
  std::unique_ptr<TServerEnvironmentSetup> setup = GetServerEnvironmentSetup(kindName);
  FreeSourceEnvironment();
  try {
    BuildSourceEnvironment(std::move(setup));
  } catch (...) {
    FreeSourceEnvironment();
    throw;
  }
}

void TServerEnvironmentManager::BuildSourceEnvironment(std::unique_ptr<TServerEnvironmentSetup> setup) {
  FSourceSetup = std::move(setup);
  // The class manager is current at once: the objects below ask the current one for their classes.
  FSourceClassManager = CreateClassManager(FSourceSetup->GetClassManagerClass());
  SetCurrentClassManager(FSourceClassManager.get());
  if (FFormManagerHooks.Create)
    FSourceFormManager = FFormManagerHooks.Create(FSourceClassManager.get(), *FSourceSetup);
  FSourceQueryManager = FSourceClassManager->ClassMethods()->CreateQueryManager();
  FSourceServerManager = std::make_unique<TServerManager>();
  FSourceRootDatabase = FSourceClassManager->ClassMethods()->CreateDatabase();
  FSourceRootDatabase->ResetChangeState();
  FSourceRootDatabase->OnConnectionLost = FConnectionLostHandler;
  ActivateSource();
}

void TServerEnvironmentManager::FreeSourceEnvironment() {
  if (!FSourceSetup && !FSourceClassManager) return;
  // The source objects go while their own kind is current; the target is current afterwards,
  // whatever happens.
  ActivateSource();
  const auto activateTarget = qScopeGuard([this] { ActivateTarget(); });
  FSourceRootDatabase.reset();
  FSourceQueryManager.reset();
  FSourceServerManager.reset();
  FSourceFormManager.reset();
  FSourceClassManager.reset();
  FSourceSetup.reset();
}

void TServerEnvironmentManager::GetTargetServerKindName(QString& name) const {
  GetServerKindName(FTargetClassManager, name);
}

QString TServerEnvironmentManager::GetSourceServerKindName() const {
  return FSourceSetup ? FSourceSetup->GetKindName() : QString();
}

void TServerEnvironmentManager::SetConnectionLostHandler(const TMetaDatabase::TConnectionLostEvent& handler) {
  FConnectionLostHandler = handler;
  FTargetRootDatabase->OnConnectionLost = handler;
}

void TServerEnvironmentManager::PrepareDatabaseForComparison(TMetaDatabase* database) {
  VG_ASSERT(database, "No database to prepare");
  const TDBACoreClassManagerMeta* kind = GetClassManager()->ClassMethods();
  // The lists below are made of the current kind's classes: the database's side must be active.
  if (!database->InheritsFrom(kind->GetDatabaseClass().Info()))
    throw Exception(
        QStringLiteral("The database %1 is not of the current server kind: activate its side first")
            .arg(DatabaseLabel(database)));
  if (!database->GetConnected())
    throw Exception(QStringLiteral("The database %1 is not connected").arg(DatabaseLabel(database)));
  // A comparison's statements (its sorted reads, the synchronization's statements, the run's
  // scripts) run as long as they need unless the project sets a limit: a large table must not fail
  // for its size alone. Only the ODBC engine (DB2, generic sources) limits statements by itself.
  if (auto* odbc = dynamic_cast<TEngADOConnection*>(database->GetHost() ? database->GetHost()->GetConnection()
                                                                        : nullptr))
    odbc->SetCommandTimeout(GetCommandTimeoutOption(database->GetConnectionOptions()));
  const TVGObjectClass tableClass = kind->GetTableClass();
  const TVGObjectClass viewClass = kind->GetViewClass();
  const TMetadataFilter filter;

  // Whole rows throughout: a comparison needs each column's type, key and NULL flags.
  database->RefreshObject(rfRows, filter);
  // Of a database with schemas only the schemas: its other lists (users, table spaces, a DB2
  // database's configuration and monitors) play no part in a comparison, and reading some of them
  // asks for monitoring rights a comparing user need not have.
  if (database->HasNameSpaces())
    database->GetNameSpaces()->Refresh(rfList, filter);
  else
    database->RefreshChildren(rfList | rfChildren, {}, {}, filter);

  // The lists whose items' children are loaded together: the schemas, whose tables and views
  // come first; or the table and view lists of the database's one implicit schema.
  const bool schemas = database->HasNameSpaces();
  std::vector<TMetaObjectList*> tableLists;
  if (schemas) {
    TMetaObjectList* nameSpaces = database->GetNameSpaces();
    nameSpaces->RefreshItemsChildren(rfRows | rfChildren, tableClass, {}, filter);
    nameSpaces->RefreshItemsChildren(rfRows | rfChildren, viewClass, {}, filter);
    // Columns and foreign keys of every schema at once.
    nameSpaces->RefreshItemsChildren(rfRows | rfGrandChildren, kind->GetFieldClass(tableClass), tableClass,
                                     filter);
    nameSpaces->RefreshItemsChildren(rfRows | rfGrandChildren, kind->GetFieldClass(viewClass), viewClass,
                                     filter);
    nameSpaces->RefreshItemsChildren(rfRows | rfGrandChildren, kind->GetForeignKeyClass(), tableClass,
                                     filter);
    for (int i = 0; i < nameSpaces->GetCount(); ++i)
      if (TMetaObject* schema = nameSpaces->GetMetaItem(i))
        tableLists.push_back(&RequiredChildList(schema, tableClass, database));
  } else {
    // Without schemas the tables and views live in the database's one implicit schema.
    TMetaObject* nameSpace = database->GetCurrentNameSpace();
    if (!nameSpace)
      throw Exception(QStringLiteral("The database %1 has no schema to load its tables from")
                          .arg(DatabaseLabel(database)));
    TMetaObjectList& tables = RequiredChildList(nameSpace, tableClass, database);
    tables.Refresh(rfRows, filter);
    tables.RefreshItemsChildren(rfRows | rfChildren, kind->GetFieldClass(tableClass), {}, filter);
    tables.RefreshItemsChildren(rfRows | rfChildren, kind->GetForeignKeyClass(), {}, filter);
    tableLists.push_back(&tables);
    if (viewClass) {
      TMetaObjectList& views = RequiredChildList(nameSpace, viewClass, database);
      views.Refresh(rfRows, filter);
      views.RefreshItemsChildren(rfRows | rfChildren, kind->GetFieldClass(viewClass), {}, filter);
    }
  }
  // The column pairs of the foreign keys lie one level deeper than a single refresh reaches from
  // the schemas: one refresh per table list.
  for (TMetaObjectList* tables : tableLists)
    tables->RefreshItemsChildren(rfRows | rfGrandChildren, kind->GetForeignKeyPartClass(),
                                 kind->GetForeignKeyClass(), filter);
}
