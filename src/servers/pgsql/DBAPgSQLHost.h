#pragma once
// The per-connection executor of the PostgreSQL module (TPgHost): metadata objects reach the
// engine connection (uPgSQLConnection) through it. It refuses servers older than 7.3, finds out
// whether the server side of the PL/pgSQL debugger is installed, and caches the server-level name
// lists the property frames offer (databases, users, tablespaces, encodings). The unit also holds
// the module's connect info and its item.
//
// Usage, with the PostgreSQL class manager current:
//   TOwned<TPgHost> host = MakeOwned<TPgHost>(database);   // or null for a temporary host
//   host->GetConnectionOptions()->Assign(&options);
//   host->Connect();            // "PostgreSQL version '...' not supported." below 7.3
//   host->RefreshServerInfo();  // the name lists
//
// Threads: the host's thread, as every host. Secrets: only those of its connection options.

#include "DBAConnectInfo.h"
#include "Host.h"

#include <QStringList>

class TPgConnection;

inline const QString sPgVersionNotSupported = QStringLiteral("PostgreSQL version '%1' not supported.");

class TPgHost : public THost {
  VG_OBJECT(TPgHost, THost)
 public:
  // The connection's database is template1 until options name another.
  explicit TPgHost(TVGObject* owner = nullptr);
  ~TPgHost() override;

  // PostgreSQL 9.4, packed.
  int GetLatestKnownVersion() override;
  // "PostgreSQL 7.3" ... "PostgreSQL 9.5".
  void GetSupportedVersions(QStringList& versions) override;
  // Connected: the databases of pg_database (only those that allow connections when asked);
  // otherwise the template databases.
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override;
  // The database, user and tablespace names and the server encodings.
  void RefreshServerInfo() override;
  void GetCharsetNames(QStringList& strings) override;

  void LoadValueList(const QString& sql, QStringList& strings);
  // pg_encoding_to_char for 0, 1, 2 ... up to the first empty answer; the defaults when not
  // connected.
  void LoadServerEncodings(QStringList& strings);
  static void FillDefaultEncodings(QStringList& strings);
  void EnsureServerEncodings();
  void GetServerEncodings(QStringList& strings);
  static void FillTemplateDatabases(QStringList& strings, bool onlyConnectable);
  void GetTemplateNames(QStringList& strings);
  void GetTableSpaceNames(QStringList& strings) { strings = FTableSpaceNames; }
  void GetUserNames(QStringList& strings) { strings = FUserNames; }
  void GetDatabaseNameByOid(qint64 oid, QString& name);
  bool SupportsTableSpaces();
  bool SupportsEnumTypes();
  bool IsEnterpriseDB();
  bool GetDebuggerAvailable() const { return FDebuggerAvailable; }
  TPgConnection* GetPgConnection() const;

 protected:
  // The base connect, then the version check and the debugger probe.
  void DoConnect() override;

 private:
  void CheckServerVersion();
  void ProbeDebugger();

  QStringList FDatabaseNames;
  QStringList FUserNames;
  QStringList FTableSpaceNames;
  QStringList FServerEncodings;
  bool FDebuggerAvailable = false;
};

// The PostgreSQL profile's item: new names lower-cased, and the "Use native type names" switch.
class TPgConnectItem : public TConnectItem {
  Q_OBJECT
  VG_CLASS(TPgConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  void Assign(const TPersistent* source) override;
  void Reset(int a, int b) override;
  bool UseNativeTypeNames = false;
};

class TPgConnectInfo : public TConnectInfo {
  VG_CLASS(TPgConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};
