#pragma once
// The Oracle engine: the connection options of an Oracle profile and the engine connection,
// query, dataset and SQL monitor through which every catalog read, DDL statement and comparison
// SELECT of an Oracle source travels. Runs on the ODBC engine (unixODBC) with the user's Oracle
// ODBC driver; no Oracle driver ships with the program.
//
// Contract:
// - The database of a profile is the net service name (alias) handed to the client. The alias
//   reaches the driver as "DSN=<alias>" when the driver manager knows a data source of that name
//   and no driver is named in the options, otherwise as "DRIVER=<driver>;DBQ=<alias>" (the driver
//   the options name, else the first Oracle driver installed). Every value is quoted as an ODBC
//   value.
// - The user name and password never enter that string: the ODBC engine hands them to the driver
//   as braced UID and PWD. With operating-system authentication none are sent, even when filled.
// - SYSDBA and SYSOPER reach the driver as its privilege attribute where the module knows the
//   driver's attribute; with any other driver the connect fails saying so, never silently as a
//   normal session.
// - A failed connect names the alias and the driver (or the data source); a driver the driver
//   manager does not know is said to be not installed. The driver's SQLSTATE and native code stay.
// - A cancel is recognised by SQLSTATE HY008 or the native code 1013, a killed session (fatal) by
//   the native code 28: ODBC drivers put their own prefixes before the "ORA-" text, so the text is
//   never what decides.
// - The server version is the database's compatibility level (SYS.DATABASE_COMPATIBLE_LEVEL), not
//   the banner: "11.2.0.0.0" gives 11.2.
// - Parameters: each parameter's data type maps to an Oracle external type code; a type without one
//   (and an input cursor, which no ODBC driver binds) raises EUnsupportedParamDataType naming it
//   before anything is sent. LOB and time stamp input values are bound (binary and long text,
//   time stamps as text with every fraction digit), never left out.
//
//   TEngOraConnection connection;
//   connection.SetDatabase("ORCL");          // the net service name
//   connection.SetUserName("scott");
//   connection.SetPassword(password);
//   connection.Connect();                    // version from the compatibility level: 11.2
//
// Threads: a connection and its statements are used by one thread at a time; the query killer
// cancels from another. Secrets: the password lives in the engine only; the SQL monitor sees the
// masked connection string.

#include "ADOConnection.h"
#include "uConnectionOptions.h"

#include <QString>

// ---------------------------------------------------------------------------------------------------
// Connection options

// Stored as its ordinal 0, 1, 2.
enum TOraConnectMode { ocmNormal = 0, ocmSysOper = 1, ocmSysDBA = 2 };

class TOraConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  Q_PROPERTY(int ConnectMode READ GetConnectModeValue WRITE SetConnectModeValue)
  Q_PROPERTY(QString DriverName READ GetDriverName WRITE SetDriverName)
  VG_CLASS(TOraConnectionOptions, TConnectionOptions)
 public:
  Q_INVOKABLE explicit TOraConnectionOptions(QObject* parent = nullptr);

  TOraConnectMode GetConnectMode() const { return FConnectMode; }
  // An equal value changes nothing and notifies nobody; otherwise Changing, store, Changed.
  void SetConnectMode(TOraConnectMode value) { UpdateValue(FConnectMode, value); }
  // The ODBC driver of the alias; empty for a data source of the alias's name or the default
  // Oracle driver.
  const QString& GetDriverName() const { return FDriverName; }
  void SetDriverName(const QString& value) { UpdateValue(FDriverName, value); }

  // The base defaults, normal connect mode, no driver named.
  void SetDefaults() override;
  // The base keys, then "connect_mode" (the ordinal) and "odbc_driver".
  void SaveToStorage(TStorageItem* item) override;
  // The base keys; "connect_mode" (0 when absent; a value out of range reads as normal) and
  // "odbc_driver".
  void LoadFromStorage(TStorageItem* item) override;
  // The base copy; from Oracle options also the connect mode and the driver.
  void AssignConnectionOptions(const TConnectionOptions* source) override;
  // "login@database"; " via " and the tunnel URL when the HTTP tunnel is on. Never the port.
  QString GetDisplayText() const override;
  // The ODBC connection string of the alias (see the unit comment); no credentials.
  QString GetADOConnectionString() const override;
  int GetDefaultPort() const override { return 1521; }
  bool HasPort() const override { return false; }
  bool HasHost() const override { return false; }
  bool SupportsWindowsAuth() const override { return true; }
  bool SupportsExplicitTransactions() const override { return false; }
  bool UsesDatabaseAlias() const override { return true; }

 private:
  int GetConnectModeValue() const { return int(FConnectMode); }
  void SetConnectModeValue(int value);

  TOraConnectMode FConnectMode = ocmNormal;
  QString FDriverName;
};

// The drivers of the driver manager whose name holds "Oracle" (in any case), in its order.
QStringList OraDriverNames();
// The driver used when the options name none and the alias is no data source: the first Oracle
// driver installed, else "Oracle ODBC Driver".
QString OraDefaultDriverName();
// The connection string of an alias (see the unit comment).
QString OraConnectionString(const QString& alias, const QString& driverName);
// The privilege attribute ("NAME=value") that asks the driver for the connect mode; empty for a
// normal session. A driver whose attribute the module does not know raises EOracleHostError
// naming the mode and the driver.
QString OraPrivilegeAttribute(TOraConnectMode mode, const QString& driverName);
// "NORMAL", "SYSOPER", "SYSDBA".
QString OraConnectModeToConnectAs(TOraConnectMode mode);

// ---------------------------------------------------------------------------------------------------
// Errors and diagnostics

VG_DECLARE_EXCEPTION(EOracleHostError, Exception);
VG_DECLARE_EXCEPTION(EParamError, EOracleHostError);
VG_DECLARE_EXCEPTION(EUnsupportedParamDataType, EParamError);

// The native error code of some diagnostic record of an ODBC error is the code.
bool OraHasNativeError(const Exception& error, int code);
// A cancel: EQueryCancel, or an ODBC error with SQLSTATE HY008 or native code 1013 (ORA-01013).
bool OraIsCancelError(const Exception& error);
// The session was killed: an ODBC error with native code 28 (ORA-00028).
bool OraIsSessionKilledError(const Exception& error);

// ---------------------------------------------------------------------------------------------------
// Parameters

// The Oracle external type code a parameter of the data type travels as: 5 texts, 3 integers,
// 4 floating and exact numbers, 12 dates and times, 8 raw bytes, 113 BLOB, 112 CLOB (long texts),
// 116 cursors, 97 fixed characters, 187 time stamps; an unknown type (the value's own kind) as a
// text. Any other type raises EUnsupportedParamDataType "Unsupported parameter data type %s." with
// the type's name.
int OraParamTypeCode(TFieldType type);
// The codes of cursors, LOBs, BFILEs, objects, REFs and time stamps.
bool IsComplexOraType(int code);
// "name = value" per parameter whose kind is among the kinds, lines joined by CR LF; "<cursor>" for
// a cursor parameter, "NULL" for a null value.
QString OraParamsToText(const TParams* params, const QList<TParamType>& kinds);
// Checks that every parameter can travel: its type has a code, and an input value of a cursor
// (which ODBC cannot bind) raises EUnsupportedParamDataType naming the parameter.
void CheckOraParams(const TParams* params);
// The name of a field type ("ftADT").
QString OraFieldTypeName(TFieldType type);

// ---------------------------------------------------------------------------------------------------
// Engine

// The major and minor numbers of a compatibility-level text ("11.2.0.0.0" gives 11 and 2, "10.2"
// gives 10 and 2); a text without a point and a second number leaves them as they are.
void OraVersionFromCompatibilityLevel(const QString& text, int& major, int& minor);

// The server output of an Oracle session (DBMS_OUTPUT): enabling runs DBMS_OUTPUT.ENABLE with a
// buffer of 1,000,000 bytes, disabling DBMS_OUTPUT.DISABLE; the lines are fetched with an
// anonymous block that calls DBMS_OUTPUT.GET_LINE with two output binds (line, status) until the
// status is no longer 0, and handed over in the order the server printed them.
class TOraServerOutputDelegate : public TADOOutputDelegate {
  VG_CLASS(TOraServerOutputDelegate, TADOOutputDelegate)
 public:
  explicit TOraServerOutputDelegate(TODBCConnection* connection);

  void GetOutputName(QString& name) override { name = QStringLiteral("DBMS_OUTPUT"); }
  bool GetEnabled() override { return FEnabled; }
  // Nothing when unchanged; the server's error raises and leaves the state as it was.
  void SetEnabled(bool value) override;
  void Clear() override { FLines.clear(); }
  // When enabled, the pending lines are fetched first; the collected lines are appended, then
  // forgotten.
  void GetLines(QStringList& lines) override;
  bool HasLines() override { return FEnabled || !FLines.isEmpty(); }

 private:
  void FetchPendingLines();

  TODBCConnection* FConnection;
  bool FEnabled = false;
  QStringList FLines;
};

class TEngOraConnection : public TEngADOConnection {
  VG_CLASS(TEngOraConnection, TEngADOConnection)
 public:
  explicit TEngOraConnection(TEngSQLMonitor* monitor = nullptr);

  bool GetIsWindowsAuth() const override { return FIsWindowsAuth; }
  void SetIsWindowsAuth(bool value) override { FIsWindowsAuth = value; }
  TOraConnectMode GetConnectMode() const { return FConnectMode; }
  void SetConnectMode(TOraConnectMode value) { FConnectMode = value; }
  const QString& GetDriverName() const { return FDriverName; }
  void SetDriverName(const QString& value) { FDriverName = value; }
  // The engine settings; from another Oracle connection also the connect mode and driver.
  void Assign(const TObject* source) override;
  // The base (host, port, login, password, database, operating-system authentication, time-out);
  // from Oracle options also the connect mode and the driver.
  void AssignOptions(const TConnectionOptions* options) override;

  // The alias's connection string with the privilege attribute of the connect mode.
  void GetConnectionString(QString& value) const override;
  void GetProvider(QString& value) const override { value = QStringLiteral("Oracle"); }
  // TOraServerOutputDelegate.
  TADOOutputDelegateClass GetOutputDelegateClass() const override;

  // The compatibility level through "SELECT \"VALUE\" AS VER FROM SYS.DATABASE_COMPATIBLE_LEVEL";
  // the numbers keep their values when the text does not match; the release becomes 0.
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  int GetMaxSupportedMajorVersion() const override { return 12; }
  int GetMaxSupportedMinorVersion() const override { return 1; }
  bool IsQueryCancelError(const Exception& exception) const override { return OraIsCancelError(exception); }
  bool IsTransactionModeFixed() const override { return false; }

  TEngQueryClass GetQueryClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  // TEngOraBatch: scripts cut by the Oracle rules.
  TEngBatchClass GetBatchClass() const override;
  // The parameters are checked (CheckOraParams) before the statement reaches the driver.
  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override;

 protected:
  // Without credentials under operating-system authentication; a failure names the alias and the
  // driver (see the unit comment).
  void DoConnect() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  bool FIsWindowsAuth = false;
  TOraConnectMode FConnectMode = ocmNormal;
  QString FDriverName;
};

// A script of the connection, cut by the Oracle rules: a PL/SQL unit (CREATE PACKAGE BODY ...,
// an anonymous block) runs whole up to its "/" line, which is never sent as a statement of its own.
class TEngOraBatch : public TEngADOBatch {
  VG_CLASS(TEngOraBatch, TEngADOBatch)
 public:
  explicit TEngOraBatch(TEngConnection* connection);
};

class TEngOraQuery : public TEngADOQuery {
  VG_CLASS(TEngOraQuery, TEngADOQuery)
 public:
  using TEngADOQuery::TEngADOQuery;
  // A Boolean column its value, a number column value <> 0 (an exact NUMBER, which arrives as its
  // digits, too); other text ("Y" among them), missing columns and NULL give False.
  bool GetBoolean(const QString& name) const override;
};

class TEngOraDataset : public TEngADODataset {
  VG_CLASS(TEngOraDataset, TEngADODataset)
 public:
  using TEngADODataset::TEngADODataset;
  // The base, or a killed session (native code 28).
  bool IsFatalError(const Exception& error) const override;
  // The listing of the input and input-output parameters under "Input parameters" before a run,
  // that of the output, input-output and result parameters under "Output parameters" after it
  // (also after a failure), as the run's server messages.
  void BeforeExecute() override;
  void AfterExecute() override;
  void GetServerMessages(QString& text) const override { text = FServerMessages; }
  // The base's origin, except that the table DUAL is no table to edit and its column DUMMY no
  // column; never fails.
  void GetFieldOrigin(const TField* field, TVGFieldInfo& origin) override;

 private:
  void AppendListing(const QString& header, const QList<TParamType>& kinds);

  QString FServerMessages;
};

// The origin rule of DUAL (an empty table and column) and of its column DUMMY (an empty column).
void OraAdjustFieldOrigin(TVGFieldInfo& origin);

class TEngOraSQLMonitor : public TADOSQLMonitor {
  VG_CLASS(TEngOraSQLMonitor, TADOSQLMonitor)
 public:
  using TADOSQLMonitor::TADOSQLMonitor;
};
