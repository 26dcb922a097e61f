#pragma once
// The engine classes through which every InterBase/Firebird operation reaches the server: the
// connection (TIbFbConnection), its query, dataset and SQL monitor, and the query killer that
// cancels a running statement. They run on the driver layer's Firebird driver (ZDbcInterbase6,
// over the Firebird client library). The class manager hands these classes to the framework's
// connection factory; the host (DBAIbFbSQLHost) and the metadata objects reach the connection
// through the host.
//
// Usage: apply connection options, connect, then read the attachment's facts.
//   TOwned<TIbFbConnection> c = MakeOwned<TIbFbConnection>();
//   c->ApplyOptions(&options);          // a TIbFbConnectionOptions: role, server type, encoding
//   c->Connect();                       // server version, ODS version, dialects, character set
//   c->IsODSVersion(11, 1);             // feature tests of the metadata classes
//
// Settings that reach the driver travel as its property lines: "dialect", "rolename",
// "codepage", "windows_auth", "skip_database_triggers" and, only while a database is being
// created, "createNewDatabase".
//
// Threads: as every engine connection. A running statement is cancelled from another thread by
// the killer, which deletes the attachment's rows of MON$STATEMENTS over a second connection
// (server 2.1 and later with an on-disk structure of at least 11.1).
//
// Secrets: the embedded engine authenticates nobody, so an embedded connection sends the user
// SYSDBA and no password at all. CREATE DATABASE names the login and the password in its text:
// both are quoted as SQL literals, the driver logs the statement with the password masked, and
// the property line holding it is removed as soon as the database exists (or creating failed).

#include "ZeosConnection.h"
#include "uVersion.h"

#include <memory>

class TConnectionOptions;
class IZInterbase6Connection;

inline const QString sCouldNotChangePageSize =
    QStringLiteral("Could not change page size for active database");
// The driver's message for a statement that returned no result set.
inline const QString sCannotRetrieveResultsetData = QStringLiteral("Cannot retrieve Resultset data");

// Whether the error is the server's refusal for want of a permission (no USAGE on a sequence, no
// SELECT on a table).
bool IsIbFbNoPermissionError(const Exception& error);

class TIbFbConnection : public TZeosConnection {
  VG_CLASS(TIbFbConnection, TZeosConnection)
 public:
  // Protocol "firebird-2.0", page size 4096 for new databases.
  explicit TIbFbConnection(TEngSQLMonitor* monitor = nullptr);
  ~TIbFbConnection() override;

  // The base copy; from another TIbFbConnection also the character set, the client library name,
  // the embedded flag, the page size and the other's current dialect.
  void Assign(const TObject* source) override;
  // The base assignment (host, port, login, password, database, operating-system authentication,
  // protocol), "codepage" from the client encoding, and from Firebird options the client library
  // name, "rolename", the embedded flag, "windows_auth" and "skip_database_triggers".
  void AssignOptions(const TConnectionOptions* options) override;
  // "firebirdd-2.0" (the driver's embedded protocol) for the 2.5 embedded kind; "firebird-2.0"
  // otherwise (the 3.0 embedded kind reaches the embedded engine through a path without host).
  QString GetProtocol(const TConnectionOptions* options) const override;

  // "windows_auth" read as a Boolean; False when absent or not a Boolean.
  bool GetIsWindowsAuth() const override;
  void SetIsWindowsAuth(bool value) override;

  // The database's default character set equals "UTF8" (case ignored).
  bool IsUTF8() const override;
  bool IsTransactionModeFixed() const override { return false; }
  // Base, then auto-commit off while explicit transactions are on.
  void SetExplicitTransactions(bool value) override;
  // The version string of database information item 103 ("LI-V3.0.11.33703 Firebird 3.0"): the
  // three numbers after the leading letters are major, minor and release; without them the
  // numbers stay as given. Empty for a server that does not answer the item.
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  // The numbers of a version string: the first three dotted numbers after the leading non-digits,
  // followed by a further dot. False, and the numbers untouched, when the text has no such part.
  static bool ParseServerVersionText(const QString& text, int& major, int& minor, int& release);
  // CURRENT_CONNECTION from server 1.5 on; -1 before.
  qint64 GetSessionID() override;
  TEngQueryKillerClass GetQueryKillerClass() const override;
  // Server 2.1 or later with an on-disk structure of at least 11.1 (monitoring tables).
  bool CanCancelQuery() const override;
  int GetMaxSupportedMajorVersion() const override { return 4; }
  int GetMaxSupportedMinorVersion() const override { return 0; }
  // Deletes the attached database's file and detaches. Not connected: EInvalidConnectionState.
  void DropDatabase() override;
  TEngQueryClass GetQueryClass() const override;
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  // Also the driver's error of a cancelled Firebird statement.
  bool IsQueryCancelError(const Exception& exception) const override;

  // --- Operations of the host
  const QString& GetClientLibName() const { return FClientLibName; }
  void SetClientLibName(const QString& value) { FClientLibName = value; }
  void SetRoleName(const QString& value);
  void SetCodePage(const QString& value);
  void SetDialect(int value);
  // The client dialect of the open driver connection; 3 without one.
  int GetDialect() const;
  // The attached database's page size (information item 14); without a driver connection the
  // page size kept for CREATE DATABASE.
  int GetPageSize() const;
  // EDatabaseError "Could not change page size for active database" while connected.
  void SetPageSize(int value);
  // The ODS version of the attached database is at least major.minor.
  bool IsODSVersion(int major, int minor) const;
  // Creates the database the connection names (file name, host and port) with its login, page
  // size and, when set, the character set as default character set; the connection is left
  // disconnected, also when creating failed (the error passes on).
  void CreateDatabase();

  bool IsEmbedded() const { return FEmbedded; }
  // The database's default character set, read after connect (empty when that failed); also the
  // default character set of a database to be created.
  const QString& GetCharacterSet() const { return FCharacterSet; }
  void SetCharacterSet(const QString& value) { FCharacterSet = value; }
  // Major and minor of the attached database's on-disk structure; 0.0 while not connected.
  TVGVersion* GetODSVersion() const { return FODSVersion.get(); }
  // The attached database's SQL dialect; 0 while not connected.
  int GetDatabaseDialect() const { return FDatabaseDialect; }

 protected:
  // The embedded engine works on the file without host, as SYSDBA and without password, whatever
  // the options say.
  void DoConnect() override;
  // Errors while disconnecting are dropped.
  void DoDisconnect() override;
  // Reads the database's default character set; a failure leaves it empty.
  void DoAfterConnect() override;
  // Base (server version, session, user), then the ODS version and the database dialect.
  void ReadConnectionInfo() override;
  void ClearConnectionInfo() override;
  TEngConnectionClass GetConnectionClass() const override;

 private:
  // The open driver connection as a Firebird one; null when disconnected.
  IZInterbase6Connection* GetFirebirdConnection() const;

  bool FEmbedded = false;
  QString FClientLibName;
  QString FCharacterSet;
  std::unique_ptr<TVGVersion> FODSVersion;
  int FDatabaseDialect = 0;
  int FPageSize = 4096;
};

class TIbFbQuery : public TZeosQuery {
  VG_CLASS(TIbFbQuery, TZeosQuery)
 public:
  using TZeosQuery::TZeosQuery;
};

class TIbFbDataset : public TZeosDataset {
  VG_CLASS(TIbFbDataset, TZeosDataset)
 public:
  using TZeosDataset::TZeosDataset;
  // Also a driver error whose message is "Cannot retrieve Resultset data" (case ignored).
  bool IsNoResultSetError(const Exception& error) const override;
  // The table and column the driver reports for the field's column; no schema.
  void GetFieldOrigin(const TField* field, TVGFieldInfo& origin) override;
};

class TIbFbSQLMonitor : public TZeosSQLMonitor {
  VG_CLASS(TIbFbSQLMonitor, TZeosSQLMonitor)
 public:
  using TZeosSQLMonitor::TZeosSQLMonitor;
};

// Cancels by deleting the busy attachment's rows of MON$STATEMENTS over a second connection.
class TIbFbQueryKiller : public TSQLQueryKiller {
  VG_CLASS(TIbFbQueryKiller, TSQLQueryKiller)
 public:
  // "DELETE FROM MON$STATEMENTS WHERE (MON$ATTACHMENT_ID = <session id>)" with the session id the
  // busy connection read when it connected.
  void GetKillStatement(TEngQueryObject* queryObject, QString& statement) override;
};
