#pragma once
// The MS SQL Server engine: the engine connection, query, dataset, batch, query killer, SQL monitor
// and output delegate through which every statement of an MS SQL database travels. Runs on the ODBC
// engine (unixODBC) with the driver the profile names (FreeTDS by default): the connection string
// names the driver, the server and the database (MsODBCConnectionString), never the credentials.
//
// Contract: the login and password reach the driver apart from the string, as the engine hands them
// (braced UID and PWD). Operating-system authentication sends Trusted_Connection=Yes and no
// credentials; an empty login sends none either (a password without a login is never sent).
// Transactions are the server's (BEGIN TRAN, COMMIT, ROLLBACK; @@TRANCOUNT tells whether one is
// open), so a script's own BEGIN TRAN counts too. A failed connect names the server, the port and
// the driver; a driver the driver manager does not know is named as missing.
//
//   TMsConnection connection;
//   connection.AssignOptions(&options);           // TMsConnectionOptions: driver, server, login
//   connection.Connect();                         // reads @@VERSION: 10.50 for "10.50.4000"
//   connection.GetSingleValue("SELECT COUNT(*) FROM dbo.t");
//
// A procedure call's return-status row (first column "Velmora_Internal_Return_Status", then the
// output parameters) shows as message lines ("Return status = 0", "<label> = 5", "NULL" for a
// null), never as a grid.
//
// Threads: a connection and its statements are used by one thread at a time; a query killer may
// cancel from another. Secrets: the password lives in the engine only.

#include "ADOConnection.h"

#include <QStringList>

class TConnectionOptions;

// The name of the first column of a procedure call's return-status row.
inline const QString sMsReturnStatusField = QStringLiteral("Velmora_Internal_Return_Status");

// Major, minor and release of the first dotted number "a.b.c" of a version banner (release is
// always 0); false, with the numbers untouched, when the banner has none.
bool MsParseVersionBanner(const QString& banner, int& major, int& minor, int& release);

class TMsConnection : public TEngADOConnection {
  VG_CLASS(TMsConnection, TEngADOConnection)
 public:
  explicit TMsConnection(TEngSQLMonitor* monitor = nullptr);

  // The engine's settings; from another TMsConnection also the authentication and the driver.
  void Assign(const TObject* source) override;
  // The engine's assignment, then from MS SQL options the driver and the command time-out.
  void AssignOptions(const TConnectionOptions* options) override;
  bool GetIsWindowsAuth() const override { return FIsWindowsAuth; }
  void SetIsWindowsAuth(bool value) override { FIsWindowsAuth = value; }
  const QString& GetProviderType() const { return FProviderType; }
  void SetProviderType(const QString& value) { FProviderType = value; }

  // MsODBCConnectionString of the driver, host, database and authentication.
  void GetConnectionString(QString& value) const override;
  void GetProvider(QString& value) const override { value = FProviderType; }
  // None for operating-system authentication and for an empty login; else the engine's.
  void GetCredentials(QString& user, QString& password) const override;

  // "SELECT @@VERSION": the numbers of its first dotted number; the text is the banner on 7.0, the
  // server's "productversion" from 8.0 on.
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  // "SELECT @@SPID"; -1 when the answer is no number or the query fails.
  qint64 GetSessionID() override;
  // "SELECT CURRENT_USER".
  void GetCurrentUserName(QString& value) const override;
  // Cancelling needs the server's support of it: 9.0 and later.
  bool CanCancelQuery() const override;
  // "SELECT 1" runs: the session is alive.
  bool Ping() const override;
  int GetMaxSupportedMajorVersion() const override { return 16; }
  void GetMaxSupportedVersionText(QString& text) const override { text = QStringLiteral("2022"); }

  void StartTransaction() override;
  bool InTransaction() const override;
  void Commit() override;
  void Rollback() override;

  // The first value of SELECT SERVERPROPERTY with the name as a Unicode literal.
  QString GetServerProperty(const QString& name);
  // The folders of the master database's data and log files ("d" and "l" of the server's start
  // parameters); empty when the login may not read them.
  QString GetDefaultDataFolder() { return ReadStartupFolder(QStringLiteral("d")); }
  QString GetDefaultLogFolder() { return ReadStartupFolder(QStringLiteral("l")); }

  TEngQueryClass GetQueryClass() const override;
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  TEngQueryKillerClass GetQueryKillerClass() const override;
  TADOOutputDelegateClass GetOutputDelegateClass() const override;

 protected:
  // The engine's connect; a failure is reworded to name the server, the port and the driver.
  void DoConnect() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  QString ReadStartupFolder(const QString& code);

  bool FIsWindowsAuth = false;
  QString FProviderType;
};

class TMsQuery : public TEngADOQuery {
  VG_CLASS(TMsQuery, TEngADOQuery)
 public:
  using TEngADOQuery::TEngADOQuery;
};

// The grid dataset: a return-status row becomes server messages.
class TMsDataset : public TEngADODataset {
  VG_CLASS(TMsDataset, TEngADODataset)
 public:
  using TEngADODataset::TEngADODataset;

  void InternalExecute(int mode) override;
  // A new result takes the master's row anew.
  void DoOpen() override;
  // False when the dataset's own result is the return-status row.
  bool HasResultSet() override;
  // The engine's messages, then the return-status lines.
  void GetServerMessages(QString& text) const override;
  bool IsSpecialResultSet(TDataSet* dataset) override { return HasReturnStatus(dataset); }
  void ProcessSpecialResultSet(TDataSet* dataset) override { CollectReturnValues(dataset, FServerMessages); }

  // The dataset's first column is the return-status column.
  static bool HasReturnStatus(const TDataSet* dataset);
  // One line "<caption> = <value>" per column of the current row ("Return status" for the first
  // column, the display label for the others; "NULL" for a null); nothing at the end of the data.
  static void CollectReturnValues(TDataSet* dataset, QStringList& lines);

  // Master/detail on the client: with a master source and master fields set, a detail row is read
  // only when, for every position, its linked field (the master field's name when no linked field
  // is given for it) equals the master's field of that position in the master row current when the
  // first detail row was read; a NULL on either side never links. Fields are named ";"-separated;
  // a name the detail result or the master lacks fails the read, naming it. Reopen the detail
  // when the master moves.
  TDataSet* GetMasterSource() override { return FMasterSource; }
  void SetMasterSource(TDataSet* value) override;
  void GetMasterFields(QString& value) override { value = FMasterFields.join(u';'); }
  void SetMasterFields(const QString& value) override;
  void GetLinkedFields(QString& value) override { value = FLinkedFields.join(u';'); }
  void SetLinkedFields(const QString& value) override;
  bool FetchRow(TEngCursor& cursor, TDataRecord& values) override;
  // Whether a detail value links to a master value: values of one type by equality; numbers by
  // value whatever their type, also when one arrives as the exact decimal text the driver gives
  // (1 links to 1.00); other values by their text. NULL links to nothing.
  static bool LinkedValuesEqual(const QVariant& detail, const QVariant& master);

 private:
  QStringList FServerMessages;
  TDataSet* FMasterSource = nullptr;
  QStringList FMasterFields;
  QStringList FLinkedFields;
  // The linked columns and the master's values, taken at the first row of the cursor they were
  // taken for.
  const TEngCursor* FLinkCursor = nullptr;
  std::vector<std::pair<size_t, QVariant>> FLinks;
};

class TMsQueryKiller : public TEngADOQueryKiller {
  VG_CLASS(TMsQueryKiller, TEngADOQueryKiller)
};

// Scripts are cut at GO lines.
class TMsSQLEngBatch : public TCommonEngBatch {
  VG_CLASS(TMsSQLEngBatch, TCommonEngBatch)
 public:
  using TCommonEngBatch::TCommonEngBatch;
  TStatementParserClass GetStatementParserClass() const override;
};

class TMsSQLMonitor : public TADOSQLMonitor {
  VG_CLASS(TMsSQLMonitor, TADOSQLMonitor)
 public:
  using TADOSQLMonitor::TADOSQLMonitor;
};

// The server's PRINT output and informational messages, without the context changes every session
// reports at connect ("Changed database context", "Changed language setting").
class TDBAMsSQLPrintOutputDelegate : public TADOOutputDelegate {
  VG_CLASS(TDBAMsSQLPrintOutputDelegate, TADOOutputDelegate)
 public:
  using TADOOutputDelegate::TADOOutputDelegate;
  void GetOutputName(QString& name) override { name = QStringLiteral("PRINT"); }
  bool AcceptMessage(const TODBCDiagRecord& record) override;
};
