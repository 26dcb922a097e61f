#pragma once
// The MS SQL server object (TMsServer): the level above the databases of one server connection. It
// owns the server-scope lists (backup devices, the Agent's schedules, jobs, operators, categories
// and alerts, server DDL and CLR triggers, credentials, error logs, linked servers and OLE DB
// providers), a companion connection to the "master" database, the server-scope permissions a
// principal can be granted, and the server's performance counter catalog.
//
// Which lists exist follows the server: its version, whether it is an Azure SQL Database (engine
// edition 5), and what the connected login may read in msdb (the host's permission probes; a probe
// that fails counts as no permission). MsServerListWanted is that table; a kind's list is made
// once the module that builds the kind has registered its classes (MsRegisterServerListClasses).
//
//   TMsServerFacts facts;                 // 2008, not Azure, every probe answered
//   facts.Major = 10;
//   MsServerListWanted(mslJobs, facts);   // false until SELECT on msdb's sysjobs is granted
//
// Logins and server roles are the framework's users and groups lists of the server (their rows
// come from GetUsersQuery and GetGroupsQuery of the query manager).
//
// Threads: the metadata model's. Secrets: none (the master connection copies the options of the
// server's own database, whose engine keeps the credentials).

#include "DBACoreEngine.h"
#include "MetaServer.h"

#include <QStringList>

#include <array>
#include <vector>

class TMsHost;
class TMsMasterDatabase;
class TMsSQL2005AvailableServerPermissions;

// The server-scope lists, in the order the server makes them.
enum TMsServerListKind {
  mslBackupDevices,
  mslSchedules,
  mslJobs,
  mslOperators,
  mslCategories,
  mslAlerts,
  mslServerTriggers,
  mslClrServerTriggers,
  mslCredentials,
  mslErrorLogs,
  mslLinkedServers,
  mslOleDbProviders,
  mslCount
};

// What decides the server lists: the major version, Azure SQL Database, and the host's answers.
struct TMsServerFacts {
  int Major = 0;
  bool Azure = false;
  // Version 9 or later, not Azure, SELECT on msdb's sysschedules.
  bool SchedulesFlag = false;
  // SELECT on msdb's sysjobs.
  bool JobsFlag = false;
  // EXECUTE on msdb's sp_help_operator, SELECT on syscategories, EXECUTE on sp_help_alert.
  bool OperatorsProbe = false;
  bool CategoriesProbe = false;
  bool AlertsProbe = false;
  // Version 8 or later and a member of securityadmin.
  bool ErrorLogFlag = false;
};

// Credentials: from version 12 on Azure, from 9 elsewhere.
bool MsServerHasCredentials(int major, bool azure);
// Error logs: version 8 or later, not Azure, and the host's error-log flag.
bool MsServerHasServerLogs(const TMsServerFacts& facts);
// Schedules: not Azure and the host's schedules flag.
bool MsServerHasSchedules(const TMsServerFacts& facts);
// Whether the server has the list of that kind.
bool MsServerListWanted(TMsServerListKind kind, const TMsServerFacts& facts);
// The kinds the server has, in the order above.
QList<TMsServerListKind> MsServerListsWanted(const TMsServerFacts& facts);

// The list and item classes of a kind, given by the module that builds the kind's objects; a kind
// without classes gets no list. Registering again replaces the classes.
void MsRegisterServerListClasses(TMsServerListKind kind, TVGObjectClass listClass, TVGObjectClass itemClass);
void MsUnregisterServerListClasses(TMsServerListKind kind);
TVGObjectClass MsServerListItemClass(TMsServerListKind kind);

// One performance counter of the server: object, counter and instance (empty when none).
struct TPerformanceObject {
  QString ObjectName;
  QString CounterName;
  QString InstanceName;
};

class TMsServer : public TMetaServer {
 public:
  struct TClassMethods : TMetaServer::TClassMethods {
    // The framework's, then the databases, logins, server roles, options and the registered
    // server-scope kinds (error logs from 8; schedules, triggers, credentials, linked servers and
    // OLE DB providers from 9).
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsServer, TMetaServer)
 public:
  explicit TMsServer(TVGObject* parent = nullptr);
  ~TMsServer() override;

  TMsHost* GetMsHost();
  // The host reports an Azure SQL Database.
  bool IsAzure();
  int GetMajorVersion() { return GetServerVersion() / 1000000; }
  bool HasCredentials();
  bool HasServerLogs();
  bool HasSchedules();
  // The facts of the server lists as the host reports them; the msdb probes run only where the
  // server is not Azure.
  TMsServerFacts GetFacts();

  // The server's logins are its users; its server roles its groups (none on Azure); its options
  // its variables (none on Azure); processes are listed except on Azure before version 12.
  bool HasUsers() override { return true; }
  bool HasGroups() override { return !IsAzure(); }
  bool HasVariables() override { return !IsAzure(); }
  bool HasProcesses() override;

  // The list of that kind; null while the server has none.
  TMetaObjectList* GetServerList(TMsServerListKind kind) const { return FLists[kind].get(); }
  TMsMasterDatabase* GetMasterDatabase() const { return FMasterDatabase.get(); }
  TMsSQL2005AvailableServerPermissions* GetAvailableServerPermissions() const {
    return FAvailableServerPermissions.get();
  }
  // From version 9: the server-scope permissions the server knows, read once.
  void FillAvailableServerPermissions();

  // The inherited lists, then, while a database of the server is connected, the server-scope
  // lists of the facts (each made and refreshed at once, or removed when no longer wanted).
  void CreateChildLists() override;
  // The grants on the server, as its database reads them.
  void LoadObjectGrants(TMetaObjectList* list) override;
  bool UseTypeKeywordInGrant(bool) override { return false; }
  // The cloud picture for a server named under the Azure SQL Database domain.
  int GetImageIndex() override;

  // The performance counters: read once (SELECT DISTINCT over master.dbo.sysperfinfo) while the
  // catalog is empty; a failing read propagates and leaves it empty. Names are listed once each,
  // in catalog order, and objects and counters match without regard to case.
  void LoadPerformanceCounters();
  void GetPerformanceObjectNames(QStringList& strings);
  void GetPerformanceCounterNames(const QString& objectName, QStringList& strings);
  void GetPerformanceInstanceNames(const QString& objectName, const QString& counterName,
                                   QStringList& strings);
  int GetPerformanceCounterCount() const { return int(FPerformanceCounters.size()); }
  const TPerformanceObject& GetPerformanceCounter(int index) const { return FPerformanceCounters.at(index); }

  // The Azure SQL Database domain of server names.
  static inline const QString AzureDomainSuffix = QStringLiteral(".database.windows.net");
  static constexpr int AzureImageIndex = 327;

 protected:
  // The master database connects first (with the options of the server's own database, on
  // "master"), then the framework's lists and the server-scope lists.
  void DoServerConnect() override;
  // The framework's, then the master database disconnects.
  void DoServerDisconnect() override;

 private:
  void SetupServerLists();

  std::array<TOwned<TMetaObjectList>, mslCount> FLists;
  std::vector<TPerformanceObject> FPerformanceCounters;
  TOwned<TMsSQL2005AvailableServerPermissions> FAvailableServerPermissions;
  TOwned<TMsMasterDatabase> FMasterDatabase;
};
