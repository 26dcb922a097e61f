#pragma once
// The per-connection executor of the InterBase/Firebird module (TIbFbHost): metadata objects reach
// the engine connection (IbFbZEngine) and the connection options (uIbFbConnectionOptions) through
// it, it refuses servers that do not report a Firebird version, and it gives the connection facts
// that the database object and the property frames show (client library, character set, page
// size, dialects, ODS version). The unit also holds the module's connect info and its item, the
// database alias builder and the server caption builder.
//
// Usage, with the Firebird class manager current:
//   TOwned<TIbFbHost> host = MakeOwned<TIbFbHost>(database);   // or null for a temporary host
//   host->GetConnectionOptions()->Assign(&options);
//   host->Connect();           // EDatabaseError "Unknown server engine: ..." for other servers
//   host->GetODSVersion()->GetText(); host->GetDatabaseDialect(); host->GetDBCharSet();
//
// Threads: the host's thread, as every host. Secrets: only those of its connection options.

#include "DBAConnectInfo.h"
#include "Host.h"
#include "uDatabaseAliasBuilder.h"
#include "uIbFbConnectionOptions.h"
#include "uServerCaptionBuilder.h"

#include <utility>
#include <vector>

class TIbFbConnection;

inline const QString sUnknownServerEngine = QStringLiteral("Unknown server engine: %1.");

class TIbFbHost : public THost {
  VG_OBJECT(TIbFbHost, THost)
 public:
  // The connection's database empty; the server version text "FIREBIRD" until a connection reads
  // the real one.
  explicit TIbFbHost(TVGObject* owner = nullptr);
  ~TIbFbHost() override;

  // --- Capabilities and versions
  // True, except for the embedded engine of a server before 2.5.
  bool SupportsSecondaryConnections() override;
  // Firebird 2.5, packed.
  int GetLatestKnownVersion() override;
  // Firebird 1.0, 1.5, 2.0, 2.1, 2.5 and 3.0, as "Firebird x.y".
  void GetSupportedVersions(QStringList& versions) override;
  // The texts of GetSupportedVersions with their packed version numbers.
  static std::vector<std::pair<QString, int>> SupportedVersions();
  // A Firebird server does not list its databases: the list stays as it is.
  void GetDatabaseNames(QStringList&, bool) override {}
  // The HostName property.
  void GetServerAddress(QString& text) override;

  // The server version text, upper-cased, contains "FIREBIRD".
  bool IsFirebird();
  bool IsODSVersion(int major, int minor);
  void CreateDatabase();

  // --- Connection facts
  // The connection's host name; "localhost" when it is empty or blank.
  QString GetHostName() const;
  void SetHostName(const QString& value);
  // The engine connection's database (the Database property; GetDatabase is the owning database
  // object).
  QString GetConnectionDatabase() const;
  void SetConnectionDatabase(const QString& value);
  // Always TCP/IP; writing it is ignored.
  TIbFbNetProtocol GetProtocol() const { return npTCP; }
  void SetProtocol(TIbFbNetProtocol) {}
  QString GetRoleName() const;
  void SetRoleName(const QString& value);
  // The options' client library; "fbclient.dll" when they name none.
  QString GetClientLibName() const;
  void SetClientLibName(const QString& value);
  bool IsEmbeddedServer() const;
  QString GetDBCharSet() const;
  void SetDBCharSet(const QString& value);
  int GetDBPageSize() const;
  // EDatabaseError "Could not change page size for active database" while connected.
  void SetDBPageSize(int value);
  // 3 without a driver connection.
  int GetConnectionDialect() const;
  void SetConnectionDialect(int value);
  // 0 while not connected.
  int GetDatabaseDialect() const;
  TVGVersion* GetODSVersion() const;
  TIbFbConnection* GetIbFbConnection() const;
  TIbFbConnectionOptions* GetIbFbOptions() const;
  // Facts this host does not read: empty texts and zeros.
  QString GetDBFbServerName() const { return QString(); }
  QString GetDBFileName() const { return QString(); }
  QString GetClientVersion() const { return QString(); }
  QString GetConnectionPath() const { return QString(); }
  int GetDBPagesAllocation() const { return 0; }
  int GetDBDatabaseSize() const { return 0; }

 protected:
  // Connects; a server that is not Firebird is disconnected again and refused with
  // EDatabaseError "Unknown server engine: <version text>.".
  void DoConnect() override;
};

// A profile connection of the Firebird kind: names of new objects are upper-cased.
class TIbFbConnectItem : public TConnectItem {
  Q_OBJECT
  VG_CLASS(TIbFbConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  void Reset(int a, int b) override;
};

class TIbFbConnectInfo : public TConnectInfo {
  VG_CLASS(TIbFbConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};

// The alias of an embedded-engine profile is its database alone.
class TIbFbDatabaseAliasBuilder : public TDatabaseAliasBuilder {
  VG_CLASS(TIbFbDatabaseAliasBuilder, TDatabaseAliasBuilder)
 public:
  using TDatabaseAliasBuilder::TDatabaseAliasBuilder;
  // "%DATABASE_NAME%" for the embedded engine; the base template otherwise.
  void GetTemplate(QString& templ) const override;
  // The embedded engine has no host and no port: only the database is filled in.
  void Expand(const QString& templ, QString& text) const override;

 private:
  bool IsEmbedded() const;
};

// "Embedded server 3.0+" or "Embedded server 2.5-" for the embedded engine; otherwise the base
// caption, without the login and followed by "(Windows authentication)" when the operating system
// authenticates.
class TIbFbServerCaptionBuilder : public TServerCaptionBuilder {
  VG_CLASS(TIbFbServerCaptionBuilder, TServerCaptionBuilder)
 public:
  using TServerCaptionBuilder::TServerCaptionBuilder;
  void BuildCaption(bool showLogin, bool showPort, QString& caption) const override;
};
