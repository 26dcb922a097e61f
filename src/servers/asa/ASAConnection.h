#pragma once
// The SQL Anywhere engine: the connection options of a SQL Anywhere profile and the engine
// connection, query, dataset, SQL monitor and query killer through which everything the module
// reads from or writes to a SQL Anywhere database travels. Runs on the ODBC engine (unixODBC) with
// the SQL Anywhere ODBC driver the user installed, named in the options ("driver_name").
//
// The connection keeps the driver-connection fields of the SQL Anywhere client: the engine (server)
// name, the database (a name, or a database file), and the properties "CommLinks" (the TCP address
// as 'TCPIP{HOST=db1; PORT=2638}', absent for a local engine), "ASTART", "ASTOP" and "INT"
// (integrated login). At connect they become the driver's connection parameters:
//   DRIVER=<driver>;ENG=<engine>;DBN=<database> (DBF=<file> for a database file);
//   LINKS=tcpip(host=<host>;port=<port>);ASTART=YES|NO;ASTOP=YES|NO;Integrated=YES;CharSet=UTF-8
// each value quoted as an ODBC value, except LINKS, which the driver reads with its parentheses
// (a host or port holding ";", "(" or ")" is refused rather than passed on). Text travels as UTF-8
// (CharSet) and through the wide ODBC calls, so messages and names arrive readable whatever the
// database's character set.
//
//   TASAConnection connection;
//   connection.SetEngineName("demo");
//   connection.SetHost("db1");
//   connection.SetPort(2638);             // CommLinks 'TCPIP{HOST=db1; PORT=2638}'
//   connection.SetDatabase("sales");
//   connection.SetUserName("dba");
//   connection.SetPassword(password);
//   connection.Connect();                  // version, blocking off, character set, DBA flag
//
// Threads: a connection and its statements are used by one thread at a time; the query killer
// cancels from another thread through SQLCancel on the running statement's own session.
// Secrets: the user name and password never enter the connection string; the engine hands them to
// the driver apart (none with integrated login) and the SQL monitor sees the masked string.

#include "ADOConnection.h"
#include "uConnectionOptions.h"

#include <QMap>

// The name of the driver the options name until the user picks another.
inline const QString sASADefaultDriverName = QStringLiteral("SQL Anywhere 16");

// Connection options of a SQL Anywhere profile.
class TASAConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TASAConnectionOptions, TConnectionOptions)
  Q_PROPERTY(QString EngineName READ GetEngineName WRITE SetEngineName)
  Q_PROPERTY(bool AutoStartDatabase READ GetAutoStartDatabase WRITE SetAutoStartDatabase)
  Q_PROPERTY(bool AutoStopDatabase READ GetAutoStopDatabase WRITE SetAutoStopDatabase)
  Q_PROPERTY(QString DriverName READ GetDriverName WRITE SetDriverName)
 public:
  Q_INVOKABLE explicit TASAConnectionOptions(QObject* parent = nullptr);

  // The engine (database server) to connect to; empty by default.
  const QString& GetEngineName() const { return FEngineName; }
  void SetEngineName(const QString& value) { UpdateValue(FEngineName, value); }
  // Whether the engine may start the database when it is not running (ASTART).
  bool GetAutoStartDatabase() const { return FAutoStartDatabase; }
  void SetAutoStartDatabase(bool value) { UpdateValue(FAutoStartDatabase, value); }
  // Whether the engine stops the database when its last connection ends (ASTOP).
  bool GetAutoStopDatabase() const { return FAutoStopDatabase; }
  void SetAutoStopDatabase(bool value) { UpdateValue(FAutoStopDatabase, value); }
  // The ODBC driver (its name in odbcinst.ini) the connection opens.
  const QString& GetDriverName() const { return FDriverName; }
  void SetDriverName(const QString& value) { UpdateValue(FDriverName, value); }

  // The base defaults, then no engine name and the default driver.
  void SetDefaults() override;
  // The base copy; from other SQL Anywhere options also the engine name, the auto-stop and the
  // auto-start flags, in this order, and the driver.
  void AssignConnectionOptions(const TConnectionOptions* source) override;
  // The base keys, then "engine_name", "auto_stop_database", "auto_start_database", and
  // "driver_name" when not the default; reading keeps the current value of an absent key.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

  // The ODBC connection string of these options, without credentials (see the unit comment).
  QString GetADOConnectionString() const override;
  // "CommLinks=tcpip;ENG=<engine>;DBN=<database>", each value quoted as an ODBC value; the
  // credentials are the engine's to add, never part of a string.
  QString GetDriverConnectionString() const override;
  // "DBA"; no password is offered: the user types it.
  QString GetDefaultLogin() const override { return QStringLiteral("DBA"); }
  QString GetDefaultPassword() const override { return QString(); }
  int GetDefaultPort() const override { return 2638; }
  bool HasPort() const override { return true; }
  bool HasDefaultClientEncoding() const override { return false; }
  bool SupportsWindowsAuth() const override { return true; }
  QString GetDefaultDatabase() const override { return QString(); }
  QString GetDatabaseFileExtension() const override { return QStringLiteral("db"); }
  QString GetDatabaseFileFilter() const override {
    return QStringLiteral("SQL Anywhere database files (*.db)|*.db");
  }

 private:
  QString FEngineName;
  bool FAutoStartDatabase = false;
  bool FAutoStopDatabase = false;
  QString FDriverName = sASADefaultDriverName;
};

// The ODBC connection string of a SQL Anywhere connection (see the unit comment); LINKS only for a
// host, its port only when not 0. A host or port that holds ";", "(" or ")" raises EDatabaseError
// naming it. No credentials.
QString ASAODBCConnectionString(const QString& driver, const QString& engine, const QString& database,
                                const QString& host, int port, const QString& autoStart,
                                const QString& autoStop, bool integrated);

class TASAConnection : public TEngADOConnection {
  VG_CLASS(TASAConnection, TEngADOConnection)
 public:
  explicit TASAConnection(TEngSQLMonitor* monitor = nullptr);

  // --- Driver-connection fields and properties (names compared without regard to case)
  void GetEngineName(QString& value) const { value = FEngineName; }
  void SetEngineName(const QString& value) { FEngineName = value; }
  bool HasProperty(const QString& name) const;
  QString GetProperty(const QString& name) const;
  void SetProperty(const QString& name, const QString& value);
  void RemoveProperty(const QString& name);
  // Property "ASTART" / "ASTOP" equals "YES" in any case; the setters write "YES" or "NO".
  bool GetAutoStartDatabase() const;
  void SetAutoStartDatabase(bool value);
  bool GetAutoStopDatabase() const;
  void SetAutoStopDatabase(bool value);
  void GetDriverName(QString& value) const { value = FDriverName; }
  void SetDriverName(const QString& value) { FDriverName = value; }

  // The HOST part of "CommLinks"; empty when it is absent or of another form.
  void GetHost(QString& value) const override;
  // "localhost" (any case) or blanks remove "CommLinks"; any other host writes it, with the
  // current port when that is not 0.
  void SetHost(const QString& value) override;
  // The PORT part of "CommLinks"; 0 when absent or not a number.
  int GetPort() const override;
  // With a host and a port other than 0 "CommLinks" gets both; otherwise nothing changes.
  void SetPort(int value) override;
  // Property "INT" equals "YES" in any case; the setter writes "YES" or "NO".
  bool GetIsWindowsAuth() const override;
  void SetIsWindowsAuth(bool value) override;

  // The engine's copy; from another SQL Anywhere connection also its engine name, driver and
  // properties.
  void Assign(const TObject* source) override;
  // The engine's assignment; from SQL Anywhere options also the engine name, ASTART, ASTOP and the
  // driver.
  void AssignOptions(const TConnectionOptions* options) override;

  // ASAODBCConnectionString of the fields.
  void GetConnectionString(QString& value) const override;
  void GetProvider(QString& value) const override { value = FDriverName; }

  // The database character set the server reported after the last connect; empty before.
  const QString& GetDatabaseCharset() const { return FDatabaseCharset; }
  void GetDatabaseCharset(QString& value) const override { value = FDatabaseCharset; }
  // Whether the login holds DBA authority; read at every connect.
  bool GetIsDBA() const { return FIsDBA; }
  // The database character set is UTF-8 (any case).
  bool IsUTF8() const override;

  // "<product> <version>" of the server; major, minor and release from its first "d.d.d".
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  // CONNECTION_PROPERTY('Number').
  qint64 GetSessionID() override;
  // Servers of major version 17 and later are newer than this module knows.
  int GetMaxSupportedMajorVersion() const override { return 16; }

  // The value of a connection property of the fixed list this module reads ("Number", "CharSet",
  // "blocking", "allow_read_client_file"); empty for an empty name, without running anything. A
  // name outside the list raises EInvalidArgument naming it: names are never put into SQL unchecked.
  void GetConnectionOption(const QString& name, QString& value);
  // SET OPTION <name> = <value> for an option of the fixed list this module sets ("blocking",
  // "allow_read_client_file"); nothing when either is empty. A value of letters, digits and "_" is
  // written as it is; any other as a string literal. A name outside the list raises
  // EInvalidArgument.
  void SetConnectionOption(const QString& name, const QString& value);

  TEngQueryClass GetQueryClass() const override;
  // Scripts split at their "GO" lines: the server never receives a GO.
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  TEngQueryKillerClass GetQueryKillerClass() const override;

 protected:
  // Connects with the driver's parameters and the credentials (none with integrated login); a
  // failure names the engine, the host and port and the driver, with the driver manager's words.
  void DoConnect() override;
  // Blocking off (an error is ignored), the database character set (an error is ignored), then
  // the DBA flag of the login (an error fails the connect).
  void DoAfterConnect() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  void ReadIsDBA();
  void WriteCommLinks(const QString& host, int port);

  QString FEngineName;
  QString FDriverName = sASADefaultDriverName;
  QMap<QString, QString> FProperties;  // upper-cased name -> value
  QString FDatabaseCharset;
  bool FIsDBA = false;
};

class TASAQuery : public TEngADOQuery {
  VG_CLASS(TASAQuery, TEngADOQuery)
 public:
  using TEngADOQuery::TEngADOQuery;
};

// Native error codes of SQL Anywhere the dataset treats apart.
inline constexpr int cASARowLockedError = -210;
inline constexpr int cASACursorNotOpenError = -180;

class TASADataset : public TEngADODataset {
  VG_CLASS(TASADataset, TEngADODataset)
 public:
  using TEngADODataset::TEngADODataset;
  // Also a row locked by another connection (native error -210): the session does not wait for
  // locks (blocking is off), and such an error is raised at once, never kept as the last error.
  bool IsFatalError(const Exception& error) const override;
  // Also a cursor that could not be opened (native error -180): the statement returns no rows and
  // did not run, so an open of it is run again as an execute.
  bool IsNotExecutedError(const Exception& error) const override;
  // The framework's steps, and a fatal error raised whatever the mode.
  void InternalExecute(int mode) override;
};

class TASASQLMonitor : public TADOSQLMonitor {
  VG_CLASS(TASASQLMonitor, TADOSQLMonitor)
 public:
  using TADOSQLMonitor::TADOSQLMonitor;
};

// Cancels the running statement on its own session (SQLCancel); no second connection is opened.
class TASAQueryKiller : public TEngADOQueryKiller {
  VG_CLASS(TASAQueryKiller, TEngADOQueryKiller)
 public:
  void KillQuery(TEngQueryObject* queryObject) override;
};
