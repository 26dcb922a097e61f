#pragma once
// The executor of one database's SQL. A metadata database owns one host, made by the class
// manager's host factory; every server module derives its own. The host owns the connection
// manager whose main logical connection carries the engine connection; through it the host
// connects and disconnects (telling the database's server, which keeps the server-level lists
// of its connected databases), runs transactions, single statements and DDL scripts (the latter
// through a metadata compiler, with three process-wide hooks the GUI installs), walks query
// results, answers server-version questions and lists the server's databases.

#include "DBACoreHost.h"
#include "VGObjects.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TConnectionManager;
class TConnectionOptions;
class TMetaDatabase;
class TMetaServer;
class TMetadataCompiler;
class TQueryInfoList;

// A hook around the execution of a DDL script: the compiler that runs it and whether the hook
// took the step over.
using TMetadataCompilerHook = std::function<void(TMetadataCompiler* sender, bool& handled)>;

// The three hooks every host calls around its scripts; shared by all hosts. The GUI's form
// manager installs them when it is created and clears them when it is destroyed.
struct TMetadataCompilerHooks {
  TMetadataCompilerHook BeforeExecute;
  TMetadataCompilerHook AfterExecute;
  TMetadataCompilerHook OnError;
};
TMetadataCompilerHooks& MetadataCompilerHooks();

// Calls a handler for every row of a query with the flags given at creation (the handler must be
// given: assertion).
class TRefreshObjectStrategy : public TProcessRecordStrategy {
 public:
  using THandler = std::function<void(TEngQuery* query, int flags)>;
  TRefreshObjectStrategy(const THandler& handler, int flags);
  void ProcessRecord(TEngQuery* query) override;

 private:
  THandler FHandler;
  int FFlags;
};

// Packs a server version into one number: major * 1000000 + minor * 10000 + release * 100 + build.
constexpr int PackServerVersion(int major, int minor, int release, int build) {
  return major * 1000000 + minor * 10000 + release * 100 + build;
}

class THost : public TVGObject {
  VG_OBJECT(THost, TVGObject)
 public:
  // (sender, a, b, c): what the three arguments mean is the caller's business.
  using TNotifyHostEvent = std::function<void(THost* sender, const QVariant& a, const QVariant& b, const QVariant& c)>;

  // The owner is the database (or null for a temporary host). The connection manager is made
  // over the current class manager's connection factory (assertion: one is current).
  explicit THost(TVGObject* owner = nullptr);
  ~THost() override;

  // Disconnects, then takes the source host's port, login, password, login prompt and connection
  // options.
  void Assign(TObject* source) override;

  // --- Capabilities (server modules override)
  virtual bool SupportsDDLTransactions() { return true; }
  virtual bool CanExecuteInSecondaryConnection() { return true; }
  virtual bool SupportsSecondaryConnections() { return true; }
  virtual bool SupportsDatabaseSelection() { return true; }
  virtual bool AlwaysShowPort() { return false; }
  virtual bool IsHostUsable() { return true; }
  virtual int GetLatestKnownVersion() { return 0; }
  // A transaction around DDL scripts: the host supports one and does not tunnel over HTTP.
  bool CanUseDDLTransaction();
  bool UsesSecondaryConnection();

  // --- Connection state and options
  virtual bool GetConnected();
  // Nothing when unchanged; True connects with server bookkeeping, False disconnects.
  virtual void SetConnected(bool value);
  // The database the connection's unqualified names resolve in, where statements can switch it
  // (USE); empty where they cannot. A window sharing the host's connection keeps its own with these
  // across the host's statements, which switch back to the host's database.
  QString GetSessionDatabase() { return GetSessionDatabaseOn(GetConnection()); }
  // The same of another connection to this host (an editor's own).
  virtual QString GetSessionDatabaseOn(TEngConnection* /*connection*/) { return {}; }
  virtual void SelectSessionDatabase(const QString& /*name*/) {}
  TEngConnection* GetConnection() const;
  TConnectionOptions* GetConnectionOptions() const;
  TConnectionManager* GetConnectionManager() const { return FConnectionManager.get(); }
  QString GetLogin() const;
  void SetLogin(const QString& value);
  QString GetPassword() const;
  void SetPassword(const QString& value);
  int GetPort() const;
  void SetPort(int value);
  QString GetDatabaseName() const;
  void SetDatabaseName(const QString& value);
  bool GetLoginPrompt() const;
  void SetLoginPrompt(bool value);
  bool GetKeepConnectionAlive() const;
  void SetKeepConnectionAlive(bool value);
  bool IsHTTPTunneling() const;
  // The owner when it is a database.
  TMetaDatabase* GetDatabase() const;
  // The database's server; null without a database.
  virtual TMetaServer* GetServer();
  // The host name, with ":" and the port when the port is not 0 and differs from the server kind's
  // default port or AlwaysShowPort holds.
  virtual void GetServerAddress(QString& text);
  // The server caption of the options: with the login when the host's server has more than one
  // kind of child object, with the port when it differs from the default or AlwaysShowPort holds.
  QString GetFullName(int mode, bool includeParents) override;
  // The new name becomes the options' host name.
  void NameChanged() override;

  // --- Connecting
  // DoConnect; after a successful connect the server learns that one more of its databases is
  // connected, unless withoutServerBookkeeping. A failure calls ConnectFailed and propagates.
  bool Connect(bool withoutServerBookkeeping = false);
  // DoDisconnect; the server learns of it once the host is disconnected. True when disconnected.
  bool Disconnect();

  // --- Transactions
  // Connects the engine connection first when needed.
  virtual void StartTransaction();
  virtual void Commit();
  virtual void Rollback();
  virtual bool InTransaction();
  void CommitIfConnected();
  void RollbackIfConnected();
  // The engine connection's start of a transaction, without connecting first.
  void BeginTransaction();

  // --- Execution
  // New engine statements on the engine connection; the caller owns them.
  TOwned<TEngQuery> CreateQuery();
  TOwned<TEngBatch> CreateBatch();
  // Runs one statement (see the class comment of the implementation): connects and disconnects
  // again around it when the host was not connected; with useTransaction and no open transaction
  // it commits what it started, and rolls it back on an error. Server messages left by the
  // statement raise EDatabaseError.
  void ExecuteSQL(const QString& sql, bool useTransaction);
  // The lines' text through ExecBatchText; nothing for null.
  void ExecBatch(const QStringList* script, bool useTransaction);
  // Runs a script through a metadata compiler with the three hooks; see the implementation.
  void ExecBatchText(const QString& text, bool useTransaction);
  // The statement of the last ExecBatchText run that failed there; empty when that run failed
  // before any statement or succeeded. Editors show it and find the line at fault in it.
  const QString& GetFailedStatement() const { return FFailedStatement; }
  // The same run without hooks and without the final commit or rollback; errors are dropped.
  // Only for scripts whose failure does not matter.
  void ExecBatchTextSilently(const QString& text, bool useTransaction);
  // Runs the query and hands every row to the handler with the flags. The host must be connected
  // and be given a handler (assertions).
  void QueryForEach(const QString& sql, int flags, const TRefreshObjectStrategy::THandler& handler);
  int GetFirstRowValues(const QString& sql, QStringList& values, std::vector<bool>& nulls);
  void GetSingleValue(const QString& sql, QString& value);
  // The catalog query of the query-info list becomes the query's SQL.
  virtual void PrepareMetadataQuery(TEngQuery* query, TQueryInfoList* info);

  // --- Versions and server information
  virtual int GetServerVersion();
  virtual QString GetServerVersionText();
  void SetServerVersion(int number);
  void SetServerVersionText(const QString& text);
  // Exact: the packed numbers are equal; else the held one is at least the given one.
  bool IsServerVersion(int major, int minor, int release, int build, bool exact);
  virtual void RefreshServerInfo() {}
  virtual void GetCharsetNames(QStringList&) {}
  // The server's database names (only the connectable ones when asked); every server module
  // supplies it (the base raises EOperationNotImplemented).
  virtual void GetDatabaseNames(QStringList& strings, bool onlyConnectable);
  // The versions the server kind knows; every server module supplies it.
  virtual void GetSupportedVersions(QStringList& versions);
  // A copy of the cached names, filled through GetDatabaseNames when asked or when empty.
  void GetDatabaseNameList(QStringList& strings, bool onlyConnectable, bool refresh);
  void GetAllDatabaseNames(QStringList& strings, bool refresh) { GetDatabaseNameList(strings, false, refresh); }

  // A temporary host of the current server kind with the options connects without server
  // bookkeeping and is freed; connection errors propagate.
  static void TestConnection(const TConnectionOptions* options);
  // The database names through a temporary host with the options and the server kind's default
  // database; it connects first when the server kind needs a connection to list databases.
  static void FetchDatabaseNames(QStringList& strings, const TConnectionOptions* options, bool refresh,
                                 bool onlyConnectable);

  // --- Notifications
  virtual void NotifyEvent(const QVariant& a, const QVariant& b, const QVariant& c);
  TNotifyHostEvent OnNotify;
  // Fired after the connection options changed; the owning database binds its HostOptionsChanged.
  TNotifyEvent OnOptionsChanged;

 protected:
  virtual void DoConnect();
  virtual void DoDisconnect();
  virtual void ConnectFailed() {}

 private:
  void OptionsChanged(TObject* sender);

  QStringList FDatabaseNames;
  QStringList FConnectableDatabaseNames;
  bool FSavedAutoCommit = false;
  QString FFailedStatement;
  std::unique_ptr<TConnectionManager> FConnectionManager;
};

using THostClass = TVGObjectClass;
