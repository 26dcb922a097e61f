/*
 * Decides which server-scope lists a server shows, and keeps them in step with its connection.
 * GetFacts gathers version, Azure state and permissions from the host; MsServerListWanted turns
 * them into a yes or no per kind without touching the server. SetupServerLists combines that
 * answer with the classes registered for the kind and makes or removes the list. DoServerConnect
 * prepares the engine edition and the companion connection to master before any list is built. The
 * performance counters are separate: they are loaded on first request and then served from memory.
 */
#include "MsSQLServer.h"

#include "DBACoreClassManager.h"
#include "MsSQLAgent.h"
#include "MsSQLDatabase.h"
#include "MsSQLHost.h"
#include "MsSQLLinkedServers.h"
#include "MsSQLPermissions.h"
#include "MsSQLSchedules.h"
#include "uException.h"
#include "uVersion.h"

#include <map>
#include <utility>

// ---------------------------------------------------------------------------------------------------
// Which lists a server has

bool MsServerHasCredentials(int major, bool azure) {
  return azure ? major >= 12 : major >= 9;
}

bool MsServerHasServerLogs(const TMsServerFacts& facts) {
  // An Azure SQL Database keeps no error log a login could read, whatever its role answers say.
  return !facts.Azure && facts.Major >= 8 && facts.ErrorLogFlag;
}

// The major version isn't tested here, since the flag already implies 9 or later. HasSchedules
// relies on this and leaves Major at 0.
bool MsServerHasSchedules(const TMsServerFacts& facts) {
  return !facts.Azure && facts.SchedulesFlag;
}

// Judges by the facts alone, so it can be called without a server. Azure at version 12 gets
// credentials and nothing else; an on-premises version 8 can have error logs, but no linked
// servers or server triggers.
bool MsServerListWanted(TMsServerListKind kind, const TMsServerFacts& f) {
  const bool onPremises = !f.Azure;
  const bool from2005 = f.Major >= 9 && onPremises;
  switch (kind) {
    case mslBackupDevices:
      return onPremises;
    case mslSchedules:
      return MsServerHasSchedules(f);
    case mslJobs:
      return onPremises && f.JobsFlag;
    case mslOperators:
      return onPremises && f.OperatorsProbe;
    case mslCategories:
      return onPremises && f.CategoriesProbe;
    case mslAlerts:
      return onPremises && f.AlertsProbe;
    case mslServerTriggers:
    case mslClrServerTriggers:
    case mslLinkedServers:
    case mslOleDbProviders:
      return from2005;
    case mslCredentials:
      return MsServerHasCredentials(f.Major, f.Azure);
    case mslErrorLogs:
      return MsServerHasServerLogs(f);
    case mslCount:
      break;
  }
  return false;
}

QList<TMsServerListKind> MsServerListsWanted(const TMsServerFacts& facts) {
  QList<TMsServerListKind> kinds;
  for (int k = 0; k < mslCount; ++k)
    if (MsServerListWanted(TMsServerListKind(k), facts)) kinds << TMsServerListKind(k);
  return kinds;
}

namespace {

// A static inside the function is built on first use, so a module may register its classes even
// during static initialization. Each kind maps to its list class first and its item class second.
std::map<int, std::pair<TVGObjectClass, TVGObjectClass>>& ListClasses() {
  static std::map<int, std::pair<TVGObjectClass, TVGObjectClass>> classes;
  return classes;
}

}  // namespace

void MsRegisterServerListClasses(TMsServerListKind kind, TVGObjectClass listClass, TVGObjectClass itemClass) {
  ListClasses()[kind] = {listClass, itemClass};
}

// Lists that already exist stay until the next SetupServerLists, which then treats the kind as
// unwanted.
void MsUnregisterServerListClasses(TMsServerListKind kind) {
  ListClasses().erase(kind);
}

// An unregistered kind gives an empty class, which callers use as the test for "not registered".
TVGObjectClass MsServerListItemClass(TMsServerListKind kind) {
  const auto found = ListClasses().find(kind);
  return found == ListClasses().end() ? TVGObjectClass() : found->second.second;
}

// ---------------------------------------------------------------------------------------------------
// TMsServer

void TMsServer::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaServer::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TMsDataBase::ClassRef());
  // The manager may be absent, and it may have no class for users, groups or variables; such gaps
  // are skipped so that no empty class enters the list.
  if (TDBACoreClassManager* manager = GetClassManager()) {
    const TDBACoreClassManagerMeta* m = manager->ClassMethods();
    for (TVGObjectClass cls :
         {m->GetUserClass(TMsServer::ClassRef()), m->GetGroupClass(TMsServer::ClassRef()),
          m->GetVariableClass(TMsServer::ClassRef())})
      if (cls) classes.Add(cls);
  }
  const auto add = [&classes](TMsServerListKind kind) {
    if (TVGObjectClass cls = MsServerListItemClass(kind)) classes.Add(cls);
  };
  // Only the version and the registration count here, not Azure or the login's permissions. A
  // class offered as a child may therefore still have no list on a particular server.
  for (TMsServerListKind kind : {mslBackupDevices, mslJobs, mslOperators, mslCategories, mslAlerts})
    add(kind);
  if (serverVersion >= PackServerVersion(8, 0, 0, 0)) add(mslErrorLogs);
  if (serverVersion >= PackServerVersion(9, 0, 0, 0))
    for (TMsServerListKind kind : {mslSchedules, mslServerTriggers, mslClrServerTriggers, mslCredentials,
                                   mslLinkedServers, mslOleDbProviders})
      add(kind);
}

TMsServer::TMsServer(TVGObject* parent) : TMetaServer(parent) {
  // The registrations come first, because SetupServerLists makes no list for a kind whose classes
  // are unknown.
  MsRegisterLinkedServerLists();
  MsRegisterAgentClasses();
  MsRegisterScheduleClasses();
  FAvailableServerPermissions = MakeOwned<TMsSQL2005AvailableServerPermissions>(this);
  FMasterDatabase = MakeOwned<TMsMasterDatabase>(this);
  FMasterDatabase->SetObjectName(QStringLiteral("master"));
  // The master database already exists on the server, so the object must not count as one still to
  // be created.
  FMasterDatabase->SetNew(false);
}

TMsServer::~TMsServer() {
  // Members would otherwise be destroyed in reverse order of declaration, the master database
  // first and the lists last. The explicit resets let the lists go while the permissions and the
  // master connection still exist.
  for (auto& list : FLists) list.reset();
  FAvailableServerPermissions.reset();
  FMasterDatabase.reset();
}

TMsHost* TMsServer::GetMsHost() {
  return dynamic_cast<TMsHost*>(GetHost());
}

bool TMsServer::IsAzure() {
  TMsHost* host = GetMsHost();
  return host && host->IsAzure();
}

bool TMsServer::HasCredentials() {
  return MsServerHasCredentials(GetMajorVersion(), IsAzure());
}

bool TMsServer::HasServerLogs() {
  TMsHost* host = GetMsHost();
  TMsServerFacts facts;
  facts.Major = GetMajorVersion();
  facts.Azure = IsAzure();
  // The version is tested before the host is asked, so an older server never gets the
  // securityadmin question.
  facts.ErrorLogFlag = host && facts.Major >= 8 && host->GetIsSecurityAdmin();
  return MsServerHasServerLogs(facts);
}

bool TMsServer::HasSchedules() {
  TMsHost* host = GetMsHost();
  TMsServerFacts facts;
  facts.Azure = IsAzure();
  facts.SchedulesFlag = host && host->GetCanReadSysSchedules();
  return MsServerHasSchedules(facts);
}

bool TMsServer::HasProcesses() {
  return !IsAzure() || GetMajorVersion() >= 12;
}

TMsServerFacts TMsServer::GetFacts() {
  TMsServerFacts facts;
  TMsHost* host = GetMsHost();
  // Without a host the default facts apply, and under those the backup devices are the one kind
  // still wanted.
  if (!host) return facts;
  facts.Major = GetMajorVersion();
  facts.Azure = host->IsAzure();
  facts.SchedulesFlag = host->GetCanReadSysSchedules();
  facts.JobsFlag = host->GetCanReadSysJobs();
  facts.ErrorLogFlag = facts.Major >= 8 && host->GetIsSecurityAdmin();
  // The probes are questions to msdb, so they need an open connection. When skipped they stay
  // false, and the operator, category and alert lists are not wanted.
  if (!facts.Azure && host->GetConnected()) {
    const QString msdb = QStringLiteral("msdb");
    facts.OperatorsProbe = host->HasExecutePermission(QStringLiteral("sp_help_operator"), msdb);
    facts.CategoriesProbe = host->HasSelectPermission(QStringLiteral("syscategories"), msdb);
    facts.AlertsProbe = host->HasExecutePermission(QStringLiteral("sp_help_alert"), msdb);
  }
  return facts;
}

void TMsServer::FillAvailableServerPermissions() {
  if (GetMajorVersion() < 9) return;
  FAvailableServerPermissions->FillIfEmpty();
}

void TMsServer::CreateChildLists() {
  TMetaServer::CreateChildLists();
  if (HasConnectedDatabases()) SetupServerLists();
}

void TMsServer::SetupServerLists() {
  // The facts are gathered once, ahead of the loop, so the permission probes don't run again for
  // each kind.
  const TMsServerFacts facts = GetFacts();
  for (int k = 0; k < mslCount; ++k) {
    // The loop index serves as the list kind, the key of the registered classes and the position
    // in FLists, so the enum has to stay contiguous from 0. Unwanted and unregistered kinds are
    // passed on as well, because that is how a list left from an earlier connection is removed.
    const auto found = ListClasses().find(k);
    const bool known = found != ListClasses().end();
    SetupChildList(known && MsServerListWanted(TMsServerListKind(k), facts), FLists[k], -1, true,
                   known ? found->second.first : TVGObjectClass(),
                   known ? found->second.second : TVGObjectClass());
  }
}

void TMsServer::DoServerConnect() {
  TMetaDatabase* own = GetDatabase();
  // The server lists are read while the database's own after-connect steps have yet to run: the
  // catalog queries must already know an Azure SQL Database (whose logins are elsewhere).
  if (auto* database = dynamic_cast<TMsDataBase*>(own); database && GetMsHost() && GetMajorVersion() >= 9)
    database->SetEngineEdition(GetMsHost()->GetEngineEdition());
  // On a reconnect the companion may still be open, and then its options are left alone.
  if (own && !FMasterDatabase->GetConnected()) {
    TConnectionOptions* options = FMasterDatabase->GetConnectionOptions();
    // Assign has to come before SetDatabase, as copying the options afterwards would bring back
    // the database name of the server's own connection.
    options->Assign(own->GetConnectionOptions());
    // The companion connection is to master, whatever database the server was reached through.
    options->SetDatabase(QStringLiteral("master"));
    // A login that may not open master (a contained user of Azure SQL Database) still works with
    // its own database: the companion stays closed and is tried again on the next connect.
    try {
      FMasterDatabase->Connect();
    } catch (const Exception&) {
    }
  }
  // Runs after the attempt on master, whether or not it succeeded. The server-scope lists follow
  // last, when the host can answer the permission questions in GetFacts.
  TMetaServer::DoServerConnect();
  SetupServerLists();
}

void TMsServer::DoServerDisconnect() {
  TMetaServer::DoServerDisconnect();
  // The companion may never have opened, since DoServerConnect tolerates a failure there, so its
  // state is checked first.
  if (FMasterDatabase->GetConnected()) FMasterDatabase->Disconnect();
}

void TMsServer::LoadObjectGrants(TMetaObjectList* list) {
  if (TMetaDatabase* database = GetDatabase()) database->FetchObjectGrants(this, list);
}

int TMsServer::GetImageIndex() {
  // Goes by the server's name and not by IsAzure, so the picture is right before any connection
  // exists. The suffix may stand anywhere in the name, which also covers a name followed by a
  // port, and case is ignored as in any host name.
  if (GetName().contains(AzureDomainSuffix, Qt::CaseInsensitive)) return AzureImageIndex;
  return TMetaServer::GetImageIndex();
}

// --- Performance counters

void TMsServer::LoadPerformanceCounters() {
  // An empty catalog counts as not loaded, so a read that returned no rows is repeated on the next
  // call.
  if (!FPerformanceCounters.empty()) return;
  THost* host = GetHost();
  if (!host) return;
  // Rows are collected in a local vector and moved into the member at the end. If the query fails
  // halfway, the catalog stays empty and the next call tries again, instead of serving a partial
  // list.
  std::vector<TPerformanceObject> loaded;
  host->QueryForEach(
      QStringLiteral("SELECT DISTINCT object_name = LTRIM(RTRIM(object_name)),       counter_name = "
                     "LTRIM(RTRIM(counter_name)),       instance_name = CASE instance_name WHEN '' THEN NULL "
                     "ELSE LTRIM(RTRIM(instance_name)) END  FROM master.dbo.sysperfinfo  WHERE (cntr_type <> "
                     "1073939459)"),
      0, [&loaded](TEngQuery* query, int) {
        loaded.push_back({query->GetString(QStringLiteral("object_name")),
                          query->GetString(QStringLiteral("counter_name")),
                          query->GetString(QStringLiteral("instance_name"))});
      });
  FPerformanceCounters = std::move(loaded);
}

namespace {

// Keeps the order of first appearance, at the cost of a linear search per name. The comparison is
// case-sensitive, so two spellings of one name are both listed.
void AddOnce(QStringList& strings, const QString& name) {
  if (!strings.contains(name)) strings << name;
}

}  // namespace

void TMsServer::GetPerformanceObjectNames(QStringList& strings) {
  // Loading comes before clearing, so a failed read leaves the caller's list as it was. The two
  // methods below keep the same order.
  LoadPerformanceCounters();
  strings.clear();
  for (const TPerformanceObject& counter : FPerformanceCounters) AddOnce(strings, counter.ObjectName);
}

void TMsServer::GetPerformanceCounterNames(const QString& objectName, QStringList& strings) {
  LoadPerformanceCounters();
  strings.clear();
  for (const TPerformanceObject& counter : FPerformanceCounters)
    if (counter.ObjectName.compare(objectName, Qt::CaseInsensitive) == 0)
      AddOnce(strings, counter.CounterName);
}

void TMsServer::GetPerformanceInstanceNames(const QString& objectName, const QString& counterName,
                                            QStringList& strings) {
  // Both names must match, ignoring case. A counter without instances adds one empty string, so
  // the result can hold an empty entry.
  LoadPerformanceCounters();
  strings.clear();
  for (const TPerformanceObject& counter : FPerformanceCounters)
    if (counter.ObjectName.compare(objectName, Qt::CaseInsensitive) == 0 &&
        counter.CounterName.compare(counterName, Qt::CaseInsensitive) == 0)
      AddOnce(strings, counter.InstanceName);
}
