#pragma once
// The MaxDB engine: the connection options of a MaxDB profile (server node, database, login and the
// name of the MaxDB ODBC driver), the engine connection over the ODBC engine with its version
// probe, the SQL monitor, the host with the versions the module knows, and the profile item.
//
// Contract:
// - The driver, the server node and the database reach the driver manager as the attributes
//   DRIVER, SERVERNODE and SERVERDB, each value quoted as an ODBC value, so that no value adds an
//   attribute; the user name and password never enter that string: the engine hands them to the
//   driver apart (braced UID and PWD).
// - After every connect the version is read from SYSINFO.VERSION: the ID trimmed as the version
//   text, MAJORVERSION, MINORVERSION, CORRECTIONLEVEL and BUILD as the numbers (0 where one is no
//   number). A probe that answers no row or fewer than five columns fails the connect with an
//   error naming the probe, and the connection is closed again: a version of 0 would read every
//   7.6 server as older and every catalog query would name the wrong columns.
// - A connect that the driver manager or the driver refuses (a driver that is not installed, a
//   wrong node or database, wrong credentials) raises the driver's error, its message naming the
//   driver, the node and the database.
//
//   TMaxConnection connection;
//   connection.SetHost("dbsrv"); connection.SetDatabase("MAXDB1");
//   connection.SetUserName("DBADMIN"); connection.SetPassword(password);
//   connection.Connect();                        // reads the version: 7.6.6.10
//
// Threads: a connection and its statements are used by one thread at a time.
// Secrets: the password lives in the engine only; the SQL monitor sees the masked string.

#include "ADOConnection.h"
#include "DBAConnectInfo.h"
#include "Host.h"
#include "uConnectionOptions.h"

// The driver name a new profile and a stored profile without one take.
inline const QString kMaxDBDefaultDriverName = QStringLiteral("SAP MaxDB MaxDB");
// The login a new MaxDB profile proposes.
inline const QString kMaxDBDefaultLogin = QStringLiteral("DBADMIN");
// The query of the version probe.
inline const QString kMaxDBVersionQuery =
    QStringLiteral("SELECT ID, MAJORVERSION, MINORVERSION, CORRECTIONLEVEL, BUILD FROM SYSINFO.VERSION");

class TMaxConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  Q_PROPERTY(QString DriverName READ GetDriverName WRITE SetDriverName)
  VG_CLASS(TMaxConnectionOptions, TConnectionOptions)
 public:
  Q_INVOKABLE explicit TMaxConnectionOptions(QObject* parent = nullptr);

  const QString& GetDriverName() const { return FDriverName; }
  // Nothing when equal; else Changing, store, Changed.
  void SetDriverName(const QString& value) { UpdateValue(FDriverName, value); }

  // The base defaults, then the default driver name (no events).
  void SetDefaults() override;
  // The base keys, then "driver_name".
  void SaveToStorage(TStorageItem* item) override;
  // The base keys, then "driver_name"; a missing or empty one gives the default driver name.
  void LoadFromStorage(TStorageItem* item) override;
  // The base copy, and the driver name from other MaxDB options.
  void AssignConnectionOptions(const TConnectionOptions* source) override;
  // "DRIVER=...;SERVERNODE=...;SERVERDB=..." with each value quoted as an ODBC value; no
  // credentials (see the unit comment).
  QString GetADOConnectionString() const override;
  QString GetDefaultLogin() const override { return kMaxDBDefaultLogin; }
  // A MaxDB connection has no port: captions and the same-connection test leave it out.
  bool HasPort() const override { return false; }

 private:
  QString FDriverName;
};

class TMaxConnection : public TEngADOConnection {
  VG_CLASS(TMaxConnection, TEngADOConnection)
 public:
  // The default driver name.
  explicit TMaxConnection(TEngSQLMonitor* monitor = nullptr);

  const QString& GetDriverName() const { return FDriverName; }
  void SetDriverName(const QString& value) { FDriverName = value; }

  // The base copy, and the driver name from another MaxDB connection.
  void Assign(const TObject* source) override;
  // The base assignment, and the driver name of MaxDB options.
  void AssignOptions(const TConnectionOptions* options) override;
  // "DRIVER=<driver>;SERVERNODE=<host>;SERVERDB=<database>", each value quoted as an ODBC value.
  void GetConnectionString(QString& value) const override;
  void GetProvider(QString& value) const override { value = FDriverName; }
  // What the probe of the last connect read (see the unit comment).
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  int GetMaxSupportedMajorVersion() const override { return 7; }
  int GetMaxSupportedMinorVersion() const override { return 8; }
  // TMaxDBEngBatch: scripts are cut at "//" lines.
  TEngBatchClass GetBatchClass() const override;

 protected:
  // Connects through the driver (a refused connect names driver, node and database), then reads
  // the version; a failed probe closes the connection again and raises.
  void DoConnect() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  void ProbeVersion();

  QString FDriverName;
  QString FVersionText;
  int FVersion[4] = {0, 0, 0, 0};
};

class TMaxSQLMonitor : public TADOSQLMonitor {
  VG_CLASS(TMaxSQLMonitor, TADOSQLMonitor)
 public:
  using TADOSQLMonitor::TADOSQLMonitor;
};

class TMaxHost : public TADOHost {
  VG_OBJECT(TMaxHost, TADOHost)
 public:
  using TADOHost::TADOHost;
  // "MaxDB 7.5", "MaxDB 7.6" and "MaxDB 7.7" (see MaxDBSupportedVersions).
  void GetSupportedVersions(QStringList& versions) override;
};

// The MaxDB ODBC drivers among the installed driver names, in their order: every name that holds
// "MaxDB" or "SAP" (letter case as written: "maxdb lower" is no MaxDB driver). The list is emptied
// first.
void FilterMaxDBODBCDrivers(const QStringList& installed, QStringList& list);
// The MaxDB ODBC drivers the driver manager knows (FilterMaxDBODBCDrivers over its driver names);
// the list is emptied first, and stays empty when the driver manager lists none.
void GetMaxDBODBCDrivers(QStringList& list);

// The versions a MaxDB host knows, with their packed numbers 7050000, 7060000 and 7070000 beside
// them; both lists are cleared first.
void MaxDBSupportedVersions(QStringList& names, QList<int>& packed);

// The MaxDB entry of a connection profile: new object names upper-cased, and the driver name.
class TMaxConnectItem : public TConnectItem {
  Q_OBJECT
  Q_PROPERTY(QString DriverName MEMBER DriverName)
  VG_CLASS(TMaxConnectItem, TConnectItem)
 public:
  using TConnectItem::TConnectItem;
  // The base settings, and the driver name from another MaxDB item.
  void Assign(const TPersistent* source) override;
  // The base reset, then upper-cased new names and the default driver name.
  void Reset(int a, int b) override;

  QString DriverName = kMaxDBDefaultDriverName;
};

class TMaxConnectInfo : public TConnectInfo {
  VG_CLASS(TMaxConnectInfo, TConnectInfo)
 public:
  using TConnectInfo::TConnectInfo;
  TConnectItemClass GetItemClass() const override;
};
