#pragma once
// The host of MS SQL Server databases (TMsHost): the executor the databases and the server object
// share. When it connects it reads what the module asks later: the edition and engine edition
// (5 is an Azure SQL database, 4 Express, and 4 when the server does not say), the current and the
// system user, membership of sysadmin and securityadmin, whether the Agent tables in msdb can be
// read, and the server's collations. Every probe is guarded: a failing one leaves its default (an
// empty text, False, engine edition 4, an empty list) and the connect goes on.
//
// It also checks object permissions (PERMISSIONS(OBJECT_ID(...)), in another database through USE
// and back), lists database names, languages and full-text languages, and browses the server's
// file system through master's extended procedures (drives, one folder level, file existence).
//
// Quoting: database names go into USE bracketed ("]" doubled); object names and paths as N'...'
// literals with their quotes doubled.
//
// Threads: the metadata model's. Secrets: none (the engine keeps the credentials).

#include "ADOConnection.h"
#include "DBAConnectInfo.h"

#include <QStringList>

#include <vector>

class TMsConnection;

// One entry of a browse of the server's file system.
struct TFileSystemObject {
  QString Name;
  int ImageIndex = 0;
  int SelectedImageIndex = 0;
  int Kind = 0;  // 0 drive, 1 folder, 2 file
  QString FreeSpace;
};

class TMsHost : public TADOHost {
  VG_OBJECT(TMsHost, TADOHost)
 public:
  using TADOHost::TADOHost;

  // The default data and log folders of the server.
  void RefreshServerInfo() override;
  // The names of master's database list, ordered; only those the login can use when asked (not on
  // Azure, which has no HAS_DBACCESS filter).
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override;
  // "Microsoft® SQL Server™ version 7.0" ... "Microsoft® SQL Server™ 2016".
  void GetSupportedVersions(QStringList& versions) override;
  int GetLatestKnownVersion() override { return 12000000; }

  TMsConnection* GetMsConnection() const;
  // SELECT SERVERPROPERTY of the name: the first value; empty when it fails.
  QString GetServerProperty(const QString& name);
  // The first value of the first row; empty when there is none.
  QString GetSingleValue(const QString& sql);
  // The "name" column of every row.
  void FillNameList(const QString& sql, QStringList& list);
  void GetLanguages(QStringList& list);
  // The users of the named database (the connection's own for an empty name) that may own
  // objects.
  void GetDatabaseUsers(QStringList& list, const QString& database);
  void GetFullTextLanguages(QStringList& list);
  // The PERMISSIONS bit mask of the object, in the database when one is given; 0 on any failure of
  // the probe. A failed switch back to the connection's own database drops the connection and
  // raises, so no later statement runs in the other database.
  int GetPermissions(const QString& objectName, const QString& database);
  bool HasSelectPermission(const QString& objectName, const QString& database) {
    return (GetPermissions(objectName, database) & 1) != 0;
  }
  bool HasExecutePermission(const QString& objectName, const QString& database) {
    return (GetPermissions(objectName, database) & 32) != 0;
  }
  // IS_SRVROLEMEMBER of the role is 1; False on any failure.
  bool IsServerRoleMember(const QString& role);
  bool IsAzure() { return Major() >= 9 && FEngineEdition == 5; }
  bool IsExpress() { return Major() >= 9 && FEngineEdition == 4; }
  void GetFixedDrives(std::vector<TFileSystemObject>& list);
  void GetDirTree(std::vector<TFileSystemObject>& list, const QString& path, bool withFiles);
  bool FileExists(const QString& path);

  const QStringList& GetCollations() const { return FCollations; }
  int GetEngineEdition() const { return FEngineEdition; }
  const QString& GetDataFolder() const { return FDataFolder; }
  const QString& GetLogFolder() const { return FLogFolder; }
  bool GetCanReadSysSchedules() const { return FCanReadSysSchedules; }
  bool GetCanReadSysJobs() const { return FCanReadSysJobs; }
  bool GetCanReadSysJobSchedules() const { return FCanReadSysJobSchedules; }
  bool GetCanReadSysJobSteps() const { return FCanReadSysJobSteps; }
  bool GetCanManageLogins() const { return FCanManageLogins; }
  const QString& GetCurrentUser() const { return FCurrentUser; }
  const QString& GetSystemUser() const { return FSystemUser; }
  bool GetIsSecurityAdmin() const { return FIsSecurityAdmin; }
  bool GetIsSysAdmin() const { return FIsSysAdmin; }
  // The command time-out of the host's MS SQL connection options (60 without).
  int GetCommandTimeout() const;
  void SetCommandTimeout(int seconds);
  void Assign(TObject* source) override;

 protected:
  // The engine's connect, then the probes above.
  void DoConnect() override;

 private:
  int Major() { return GetServerVersion() / 1000000; }
  // Runs the statement row by row; an error ends it silently.
  void ForEachRow(const QString& sql, const std::function<void(TEngQuery*)>& row);
  QStringList FCollations;
  int FEngineEdition = 4;
  QString FDataFolder;
  QString FLogFolder;
  bool FCanReadSysSchedules = false;
  bool FCanReadSysJobs = false;
  bool FCanReadSysJobSchedules = false;
  bool FCanReadSysJobSteps = false;
  bool FCanManageLogins = false;
  QString FCurrentUser;
  QString FSystemUser;
  bool FIsSecurityAdmin = false;
  bool FIsSysAdmin = false;
};

// One connection profile entry of the MS SQL kind: besides the framework's settings, a flag, the
// connect time-out in seconds and the ODBC driver.
class TMsConnectItem : public TConnectItem {
  Q_OBJECT
  Q_PROPERTY(bool Flag MEMBER Flag)
  Q_PROPERTY(int ConnectTimeout MEMBER ConnectTimeout)
  Q_PROPERTY(QString ProviderName MEMBER ProviderName)
  VG_CLASS(TMsConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  // The base settings, and the three values from another MS SQL item.
  void Assign(const TPersistent* source) override;
  // The base reset, then a time-out of 60 seconds and the default driver.
  void Reset(int a, int b) override;

  bool Flag = false;
  int ConnectTimeout = 60;
  QString ProviderName;
};

class TMsConnectInfo : public TConnectInfo {
  VG_CLASS(TMsConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};
