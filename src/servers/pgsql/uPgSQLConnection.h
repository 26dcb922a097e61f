#pragma once
// The engine classes through which every PostgreSQL operation reaches the server: the connection
// options of a PostgreSQL profile (TPgConnectionOptions), the connection (TPgConnection) with its
// cache of enumeration types and its collector of server notices (TPgServerOutput), and the query,
// dataset, SQL monitor and query killer the framework obtains from it. They run on the driver
// layer's PostgreSQL driver (ZDbcPostgreSql, over libpq). The class manager hands these classes to
// the framework's connection factory; the host (DBAPgSQLHost) and the metadata objects reach the
// connection through the host.
//
// Usage: apply connection options, connect, then read the session's facts.
//   TOwned<TPgConnection> c = MakeOwned<TPgConnection>();
//   c->ApplyOptions(&options);          // a TPgConnectionOptions; an empty database is template1
//   c->Connect();                       // version, encoding flag, enumeration cache, notices
//   c->IsEnumType(oid);                 // what grids ask of a result column's type
//
// Transactions: the driver connection runs every statement in its own transaction until BEGIN
// opens a block (StartTransaction); COMMIT and ROLLBACK close it. InTransaction is the session's
// own transaction status, so a block opened by a script counts too. A COMMIT the server turned into
// a rollback (the block had failed) raises instead of passing for done.
//
// Threads: as every engine connection. Notices arrive on the thread that runs the statement, so
// the server-output collector is read on that thread too. A running statement is cancelled from
// another thread by the query killer, which runs pg_cancel_backend on a clone of the connection.
//
// Secrets: the password reaches libpq as a connection parameter of its own, never inside a
// connection string that is logged or shown; the SQL monitor sees the settings with it masked.
// The ODBC connection string of the options carries the password; whoever logs or shows it masks
// it first.

#include "ZeosConnection.h"

#include <QStringList>

#include <memory>
#include <vector>

class IZPostgreSQLConnection;
class IZPostgreSQLResultSet;
class TField;
struct pg_conn;

// A name as a quoted identifier: in double quotes, inner double quotes doubled.
QString QuotePgIdentifier(const QString& name);

inline const QString sPgClientEncodingNotSupported = QStringLiteral(
    "Client encoding '%1' is not supported: the PostgreSQL connection exchanges text as UTF-8");

// The driver's SQL state of a statement cancelled on request.
inline const QString sPgCancelSQLState = QStringLiteral("57014");

// ---------------------------------------------------------------------------------------------------
// Connection options

class TPgConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TPgConnectionOptions, TConnectionOptions)
 public:
  Q_INVOKABLE explicit TPgConnectionOptions(QObject* parent = nullptr);

  QString GetDefaultLogin() const override { return QStringLiteral("postgres"); }
  int GetDefaultPort() const override { return 5432; }
  QString GetDefaultDatabase() const override { return QStringLiteral("template1"); }
  bool SupportsSSHTunnel() const override { return true; }
  bool SupportsHTTPTunnel() const override { return true; }
  // The ODBC string of the "PostgreSQL Unicode" driver with database, host, port, login and
  // password; each value in braces where it holds a character that would end it early.
  QString GetADOConnectionString() const override;

  // The time zone the session shows zoned values in ("Europe/Berlin", "+02:00"); empty (the
  // default) keeps the one the database's own setting gives a new session.
  const QString& GetTimeZone() const { return FTimeZone; }
  void SetTimeZone(const QString& value) { UpdateValue(FTimeZone, value); }
  // The base keys, then "time_zone" when one is named.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;
  void AssignConnectionOptions(const TConnectionOptions* source) override;

 private:
  QString FTimeZone;
};

// ---------------------------------------------------------------------------------------------------
// Type-information cache

// A pg_type entry: its OID and its name.
class TPgTypeInfo {
 public:
  TPgTypeInfo(int oid, const QString& typeName) : Oid(oid), TypeName(typeName) {}
  virtual ~TPgTypeInfo() = default;
  int GetOid() const { return Oid; }

  int Oid;
  QString TypeName;
};

// An enumeration type with its labels in catalog order.
class TPgEnumTypeInfo : public TPgTypeInfo {
 public:
  using TPgTypeInfo::TPgTypeInfo;
  QStringList Labels;
};

// An owning list of type-information objects.
class TPgObjectInfos {
 public:
  void Add(std::unique_ptr<TPgTypeInfo> item) { FItems.push_back(std::move(item)); }
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  // Null when the index is out of range.
  TPgTypeInfo* GetItem(int index) const {
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
  }
  // The index of the first item with that OID; -1 when none.
  int IndexOfOid(int oid) const;

 private:
  std::vector<std::unique_ptr<TPgTypeInfo>> FItems;
};

class TPgEnumTypeInfos : public TPgObjectInfos {
 public:
  // The enumeration type with that OID; null when none.
  TPgEnumTypeInfo* FindByOid(int oid) const;
};

// ---------------------------------------------------------------------------------------------------
// Connection

class TPgConnection;

// The notices of a connection, collected while enabled. Installed on its connection while it
// lives; the connection keeps the only owning reference.
class TPgServerOutput : public IServerOutput {
 public:
  explicit TPgServerOutput(TPgConnection* connection);
  ~TPgServerOutput() override;
  bool GetEnabled() override { return FEnabled; }
  void SetEnabled(bool value) override { FEnabled = value; }
  void GetOutputName(QString& name) override { name.clear(); }
  void Clear() override { FMessages.clear(); }
  // Appends the collected notices without clearing them.
  void GetLines(QStringList& lines) override { lines.append(FMessages); }
  bool HasLines() override { return true; }
  // Keeps the text only while enabled.
  void AddNotice(TPgConnection* sender, const QString& text);

 private:
  TPgConnection* FConnection;
  QStringList FMessages;
  bool FEnabled = false;
};

class TPgConnection : public TZeosConnection, public IServerOutput {
  VG_CLASS(TPgConnection, TZeosConnection)
 public:
  using TNoticeEvent = std::function<void(TPgConnection* sender, const QString& message)>;

  // Protocol "postgresql-8"; an empty enumeration cache, loaded after every connect; the
  // server-output collector.
  explicit TPgConnection(TEngSQLMonitor* monitor = nullptr);
  ~TPgConnection() override;

  // The base copy; from another TPgConnection also the SQL_ASCII flag.
  void Assign(const TObject* source) override;
  QString GetProtocol(const TConnectionOptions* options) const override;
  // The base assignment; the time zone of PostgreSQL options (the driver's "timezone" property).
  void AssignOptions(const TConnectionOptions* options) override;
  QString GetHTTPTunnelProtocol() const override { return QStringLiteral("pg-http-tunnel"); }
  // An empty name stands for "template1".
  void SetDatabase(const QString& value) override;

  // "SELECT version()": the first "major.minor" of the text; release 0, build untouched; a text
  // without digits leaves the numbers as given. Also notes whether it names EnterpriseDB.
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  // Reads the major.minor of a version text as GetServerVersion does; false when nothing matched.
  static bool ParseServerVersionText(const QString& text, int& major, int& minor);
  // pg_backend_pid(); -1 when asking fails.
  qint64 GetSessionID() override;
  int GetMaxSupportedMajorVersion() const override { return 10; }
  bool IsUTF8() const override { return !FIsSQLASCII; }
  bool CanCancelQuery() const override { return !IsHTTPTunneling(); }
  TEngQueryKillerClass GetQueryKillerClass() const override;
  TEngQueryClass GetQueryClass() const override;
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;

  // The driver's own auto-commit stays on: no statement waits for a COMMIT nobody sends.
  bool GetAutoCommit() const override { return !InTransaction(); }
  void SetAutoCommit(bool) override {}
  // COMMIT and a new BEGIN, only while a transaction block is open.
  void CommitPendingChanges() override;
  // Never raises.
  bool Ping() const override;
  // The client encoding libpq reports; empty when not connected.
  void GetClientCharset(QString& value) const override;
  // SET CLIENT_ENCODING with the name as a quoted literal; only UTF-8 (UTF8, UNICODE), which the
  // driver reads: any other name raises sPgClientEncodingNotSupported.
  void SetClientCharset(const QString& value) override;
  // Connects to template1, drops the connection's database there and disconnects; the database
  // name is set back in every case, also when the drop fails (the error passes on).
  void DropDatabase() override;
  // Also the driver's error with SQL state 57014 (a statement cancelled on request).
  bool IsQueryCancelError(const Exception& exception) const override;

  // IServerOutput, answered by the collector.
  bool GetEnabled() override { return FServerOutput->GetEnabled(); }
  void SetEnabled(bool value) override { FServerOutput->SetEnabled(value); }
  void GetOutputName(QString& name) override { FServerOutput->GetOutputName(name); }
  void Clear() override { FServerOutput->Clear(); }
  void GetLines(QStringList& lines) override { FServerOutput->GetLines(lines); }
  bool HasLines() override { return FServerOutput->HasLines(); }
  TPgServerOutput* GetServerOutput() const { return FServerOutput.get(); }

  // The driver connection's PostgreSQL operations; null when not connected.
  IZPostgreSQLConnection* GetPgConnection() const;
  // The libpq handle; null when not connected.
  pg_conn* GetConnectionHandle() const;
  // Assertion failure when there is no PostgreSQL driver connection.
  void CheckPgConnection() const;

  // Not EnterpriseDB, and server 8.3 or later.
  bool SupportsEnumTypes() const;
  // Reads the enumeration types and their labels; a failure leaves the cache as far as it got.
  void ReloadEnumTypes();
  bool IsEnumType(int typeOid) const { return FEnumTypes.FindByOid(typeOid) != nullptr; }
  // The labels of the type; nothing for an unknown OID.
  void GetEnumLabels(int typeOid, QStringList& strings) const;
  const TPgEnumTypeInfos& GetEnumTypes() const { return FEnumTypes; }

  bool IsSQLASCII() const { return FIsSQLASCII; }
  bool IsEnterpriseDB() const { return FIsEnterpriseDB; }
  bool GetLoadEnumTypes() const { return FLoadEnumTypes; }
  void SetLoadEnumTypes(bool value) { FLoadEnumTypes = value; }
  const QString& GetApplicationName() const { return FApplicationName; }
  void SetApplicationName(const QString& value) { FApplicationName = value; }
  const QString& GetLastNotice() const { return FLastNotice; }

  // Runs COPY ... FROM STDIN with the stream's bytes.
  void ExecuteCopy(const QString& statement, QIODevice* stream, int chunkSize) {
    ExecuteCopyFromStream(statement, stream, chunkSize);
  }

  // Called with every notice (after LastNotice is set); the collector installs itself here.
  TNoticeEvent OnNotice;

 protected:
  TEngConnectionClass GetConnectionClass() const override;
  // The application name as the driver property "application_name".
  void DoBeforeConnect() override;
  // The encoding flag, the enumeration cache and the notice handler.
  void DoAfterConnect() override;

 private:
  void HandleNotice(const QString& message);

  TPgEnumTypeInfos FEnumTypes;
  std::unique_ptr<TPgServerOutput> FServerOutput;
  QString FLastNotice;
  QString FApplicationName;
  bool FIsSQLASCII = false;
  bool FLoadEnumTypes = true;
  bool FIsEnterpriseDB = false;
};

// ---------------------------------------------------------------------------------------------------
// Statement objects

class TPgQuery : public TZeosQuery {
  VG_CLASS(TPgQuery, TZeosQuery)
 public:
  using TZeosQuery::TZeosQuery;
};

class TPgSQLMonitor : public TZeosSQLMonitor {
  VG_CLASS(TPgSQLMonitor, TZeosSQLMonitor)
 public:
  using TZeosSQLMonitor::TZeosSQLMonitor;
};

// A dataset that knows the PostgreSQL facts of its result columns: type OIDs, origins by table OID
// and column number, enumeration labels.
class TPgDataset : public TZeosDataset {
  VG_CLASS(TPgDataset, TZeosDataset)
 public:
  using TZeosDataset::TZeosDataset;

  // A cancel that arrives while the statement opens ends the open with EQueryCancel "Query
  // execution canceled", the dataset closed.
  void DoOpen() override;
  // Over the driver connection: the table OID and column number of the column. Through the HTTP
  // tunnel: schema.table and the column name.
  void GetFieldOrigin(const TField* field, TVGFieldInfo& origin) override;

  // The dataset's connection when it is a TPgConnection.
  TPgConnection* GetPgConnection() const;
  // The PostgreSQL result set of the open statement; null without one.
  IZPostgreSQLResultSet* GetPgResultSet();
  // The pg_type OID of a result column; 0 for an index out of range or without a result set.
  int GetFieldTypeOid(int column);
  int GetFieldTableOid(int column);
  int GetFieldTableColumn(int column);
  bool IsEnumField(const TField* field);
  void GetEnumValues(const TField* field, QStringList& strings);
  // xml (142) or json (114).
  bool IsXmlOrJsonField(const TField* field);
  // timetz (1266) or timestamptz (1184).
  bool IsTimeZoneField(const TField* field);

 private:
  int FieldTypeOid(const TField* field);
};

// Cancels by pg_cancel_backend of the busy session, run on a clone of its connection; the busy
// connection's driver is told first, so a cancelled result set closed unread reports nothing later.
class TPgQueryKiller : public TSQLQueryKiller {
  VG_CLASS(TPgQueryKiller, TSQLQueryKiller)
 public:
  void KillQuery(TEngQueryObject* queryObject) override;
  void GetKillStatement(TEngQueryObject* queryObject, QString& statement) override;
};

// The pg_type OID of a dataset field's result column; 0 when the field is null or does not belong
// to a PostgreSQL dataset's driver dataset.
int GetPgFieldTypeOid(const TField* field);
