#pragma once
// The per-connection executor of the MySQL module (TMyHost): metadata objects reach the engine
// connection (uMySQLConnection) through it. At every connect it learns who the logged-in account
// is and what it may read (the mysql system tables, the SHOW VIEW privilege); it keeps the
// server's character sets with their collations and lists the server's databases. The catalog
// queries, the MySQL database, user, grant and UDF classes and the property frames read these
// answers. The unit also holds the module's connect info and its item.
//
// Usage, with the MySQL class manager current:
//   TOwned<TMyHost> host = MakeOwned<TMyHost>(database);   // or null for a temporary host
//   host->GetConnectionOptions()->Assign(&options);
//   host->Connect();            // current user, privileges, readable system tables
//   host->GetCurrentUser();     // 'user'@'host'
//   host->RefreshServerInfo();  // the character sets
//
// Threads: the host's thread, as every host. Secrets: only those of its connection options.

#include "DBAConnectInfo.h"
#include "Host.h"

#include <QStringList>

#include <memory>
#include <vector>

class TMyConnection;

// One character set of the server with its collations.
class TMyServerCharset {
 public:
  QString Name;
  QString Description;
  QString DefaultCollation;
  QStringList Collations;
  // "name (description)".
  QString GetDisplayText() const { return QStringLiteral("%1 (%2)").arg(Name, Description); }
};

class TMyHost : public THost {
  VG_OBJECT(TMyHost, THost)
 public:
  explicit TMyHost(TVGObject* owner = nullptr);
  ~TMyHost() override;

  // MySQL 5.6, packed.
  int GetLatestKnownVersion() override;
  // "MySQL 3.23", "MySQL 4.1", "MySQL 5.0", "MySQL 5.1", "MySQL 5.5", "MySQL 5.6", "MySQL 5.7".
  void GetSupportedVersions(QStringList& versions) override;
  // The packed numbers of GetSupportedVersions, in the same order.
  static QList<int> GetSupportedVersionNumbers();
  bool SupportsDDLTransactions() override { return false; }
  // Connected, the host's database is the current one again: a script window sharing the
  // connection may have run USE, and the model's statements (every script runs after this call)
  // name tables without their database.
  void SetConnected(bool value) override;
  // SELECT DATABASE() and USE on the host's connection.
  QString GetSessionDatabaseOn(TEngConnection* connection) override;
  void SelectSessionDatabase(const QString& name) override;
  // The "Database" column of SHOW DATABASES.
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override;
  // The inherited refresh, then the character sets when none are loaded.
  void RefreshServerInfo() override;
  // The names of the character sets, "default" first.
  void GetCharsetNames(QStringList& strings) override;

  // Whether the table can be read: never raises. On a 4.0.0 server through SHOW TABLES, else by
  // selecting no row from it.
  bool TableExists(const QString& schema, const QString& table);
  // CURRENT_USER() (USER() before 4.0) as a quoted account name.
  void ReadCurrentUser();
  // From the account's grant lines (5.0 and later): whether one grants ALL PRIVILEGES or SHOW
  // VIEW. Errors leave what was found so far.
  void ReadShowViewPrivilege();
  // Whether a GRANT line names ALL PRIVILEGES or SHOW VIEW among its privileges.
  static bool GrantAllowsShowView(const QString& grantLine);
  // Server 4.0 or later, or the user table is readable.
  bool CanReadGrants();

  // Loads the character sets when the list is empty.
  void EnsureCharsets();
  // The pseudo-set "default", then (4.1 and later) the server's sets with their collations.
  void LoadCharsets();
  void RefreshCharsets() { LoadCharsets(); }
  int GetCharsetCount() const { return int(FCharsets.size()); }
  // Null for an index out of range.
  TMyServerCharset* GetCharset(int index) const;

  // The account as the server knows it ('user'@'host'); empty before a connect.
  const QString& GetCurrentUser() const { return FCurrentUser; }
  bool GetCanReadUserTable() const { return FCanReadUserTable; }
  bool GetCanReadFuncTable() const { return FCanReadFuncTable; }
  bool GetCanShowViews() const { return FCanShowViews; }
  bool GetCanReadServersTable() const { return FCanReadServersTable; }

  bool IsMariaDB() const;
  // The true MariaDB version of the connection is at least major.minor.release.
  bool IsMariaDBVersion(int major, int minor, int release) const;
  // The engine connection as the module's; null when it is none.
  TMyConnection* GetMyConnection() const;

 protected:
  // The base connect, then the account, its privileges and the readable system tables.
  void DoConnect() override;

 private:
  QString FCurrentUser;
  bool FCanReadUserTable = true;
  bool FCanReadFuncTable = false;
  bool FCanShowViews = true;
  bool FCanReadServersTable = false;
  std::vector<std::unique_ptr<TMyServerCharset>> FCharsets;
};

// The MySQL profile's item: the default table engine of new tables, and a flag its reset sets.
class TMyConnectItem : public TConnectItem {
  Q_OBJECT
  VG_CLASS(TMyConnectItem, TConnectItem)
 public:
  // The engine text is GetDefaultEngineName ("InnoDB").
  explicit TMyConnectItem(TConnectInfo* owner = nullptr);
  void Assign(const TPersistent* source) override;
  // The inherited reset, and the flag set.
  void Reset(int a, int b) override;
  // The engine new tables get.
  static QString GetDefaultEngineName() { return QStringLiteral("InnoDB"); }

  QString DefaultEngine;
  bool EngineFlag = false;
};

class TMyConnectInfo : public TConnectInfo {
  VG_CLASS(TMyConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};
