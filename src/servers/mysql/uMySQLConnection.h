#pragma once
// The engine classes through which every MySQL operation reaches the server: the connection
// options of a MySQL profile (TMyConnectionOptions), the connection (TMyConnection), and the
// query, dataset, SQL monitor and query killer the framework obtains from it. They run on the
// driver layer's MySQL driver (ZDbcMySql, over MariaDB Connector/C). MariaDB servers are MySQL
// servers here: the connection maps MariaDB 10.x versions onto the MySQL version line, so every
// version rule of the module holds unchanged, and keeps the true MariaDB version apart.
//
// Usage: apply connection options, connect, then read the session's facts.
//   TOwned<TMyConnection> c = MakeOwned<TMyConnection>();
//   c->ApplyOptions(&options);          // a TMyConnectionOptions
//   c->Connect();                       // reads the version (MariaDB mapped), session id, user
//   c->GetVersion()->IsAtLeast(5, 7, 0, 0);
//   c->IsMariaDB(); c->GetMariaDBVersion();
//
// Text: the session always speaks utf8mb4, so four-byte characters survive; the option value
// "utf8" (the MySQL 3-byte set) is read as utf8mb4, and other client encodings are refused, as
// the driver decodes every text as UTF-8.
//
// Server output: the connection answers IServerOutput with the warnings of the last statement
// (SHOW WARNINGS), read straight after it, before any other statement clears them.
//
// Threads: as every engine connection. A running statement is cancelled from another thread by
// the query killer, which runs KILL QUERY on a clone of the connection.
//
// Secrets: the password reaches the library as a connection parameter, never inside a text that
// is logged; the SQL monitor masks it. The ODBC connection string of the options carries the
// password; whoever logs or shows it masks it first.

#include "ZeosConnection.h"
#include "uMySQLCommon.h"

#include <QStringList>

#include <memory>

class IZMySQLConnection;
class TZMySQLResultSet;
struct TMySQLFieldInfo;

inline const QString sMyClientEncodingNotSupported = QStringLiteral(
    "Client encoding '%1' is not supported: the MySQL connection exchanges text as UTF-8 (utf8mb4)");
inline const QString sMyInvalidVariableName = QStringLiteral("'%1' is not a valid server variable name");

// A name as a quoted identifier: in back quotes, inner back quotes doubled.
QString QuoteMySQLIdentifier(const QString& name);

// ---------------------------------------------------------------------------------------------------
// Connection options

class TMyConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TMyConnectionOptions, TConnectionOptions)
  Q_PROPERTY(bool AllowOldPassword READ GetAllowOldPassword WRITE SetAllowOldPassword)
 public:
  Q_INVOKABLE explicit TMyConnectionOptions(QObject* parent = nullptr);

  QString GetDefaultLogin() const override { return QStringLiteral("root"); }
  int GetDefaultPort() const override { return 3306; }
  QString GetDefaultClientEncoding() const override { return QStringLiteral("utf8"); }
  void GetClientEncodings(QStringList& list) const override;
  bool SupportsSSHTunnel() const override { return true; }
  bool SupportsHTTPTunnel() const override { return true; }
  bool HasDefaultClientEncoding() const override { return false; }
  // The ODBC string of the "MySQL ODBC 5.1 Driver" with host, port, login, password and database;
  // each value in braces where it holds a character that would end it early.
  QString GetADOConnectionString() const override;

  bool GetAllowOldPassword() const { return FAllowOldPassword; }
  // Nothing when equal; else Changing, store, Changed.
  void SetAllowOldPassword(bool value) { UpdateValue(FAllowOldPassword, value); }

  // The base defaults, client encoding "utf8", old passwords refused.
  void SetDefaults() override;
  // The base keys, then "allow_old_password".
  void SaveToStorage(TStorageItem* item) override;
  // The base keys; the client encoding is "utf8" whatever was stored (the session speaks utf8mb4
  // in any case); then "allow_old_password" (False when absent).
  void LoadFromStorage(TStorageItem* item) override;
  void AssignConnectionOptions(const TConnectionOptions* source) override;

 private:
  bool FAllowOldPassword = false;
};

// ---------------------------------------------------------------------------------------------------
// Connection

class TMyConnection : public TZeosConnection, public IServerOutput {
  VG_CLASS(TMyConnection, TZeosConnection)
 public:
  // Protocol "mysql-5" with the properties CLIENT_INTERACTIVE, CLIENT_MULTI_STATEMENTS,
  // CLIENT_MULTI_RESULTS and codepage.
  explicit TMyConnection(TEngSQLMonitor* monitor = nullptr);
  ~TMyConnection() override;

  // The base copy; from another TMyConnection also the allow-old-password setting.
  void Assign(const TObject* source) override;
  // The base assignment; the codepage from the options' client encoding ("utf8" read as utf8mb4);
  // the allow-old-password setting.
  void AssignOptions(const TConnectionOptions* options) override;
  QString GetProtocol(const TConnectionOptions* options) const override;
  QString GetHTTPTunnelProtocol() const override { return QStringLiteral("mysql-http-tunnel"); }

  // The "version" variable; see ParseServerVersionText.
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  // Major, minor and release of the first "N.N.N" of the text (left as given when there is none);
  // a text naming MariaDB sets isMariaDB and the true version (major.minor.release.0), and a
  // MariaDB 10.0 reads as 5.5, 10.1 as 5.6, 10.2 and later as 5.7, the release kept. Other
  // MariaDB majors are not mapped.
  static void ParseServerVersionText(const QString& text, int& major, int& minor, int& release,
                                     bool& isMariaDB, TVGVersion& mariaDBVersion);
  // "SELECT connection_id()".
  qint64 GetSessionID() override;
  int GetMaxSupportedMajorVersion() const override { return 8; }
  int GetMaxSupportedMinorVersion() const override { return 0; }
  // Server 4.1 or later.
  bool IsUTF8() const override;
  // Not through the HTTP tunnel, and server 5.0 or later.
  bool CanCancelQuery() const override;
  TEngQueryKillerClass GetQueryKillerClass() const override;
  TEngQueryClass GetQueryClass() const override;
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  // The inherited answer, or a driver error whose text holds "interrupt" (any case).
  bool IsQueryCancelError(const Exception& exception) const override;

  // "character_set_client" and "character_set_database".
  void GetClientCharset(QString& value) const override;
  void GetDatabaseCharset(QString& value) const override;
  // SET NAMES utf8mb4 for "utf8", "utf8mb4" or "utf8mb3" (any case); any other name raises
  // sMyClientEncodingNotSupported.
  void SetClientCharset(const QString& value) override;

  // START TRANSACTION, COMMIT and ROLLBACK as statements.
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  // The server's open-transaction flag of the session.
  bool InTransaction() const override;
  // Connects to the "mysql" database, drops the connection's database there and disconnects; the
  // database name is set back in every case, also when the drop fails (the error passes on).
  void DropDatabase() override;
  // Never raises.
  bool Ping() const override;

  // The second column of the single row of SHOW VARIABLES for the name; empty when no single row
  // with two columns comes back. A name that is not a plain variable name raises
  // sMyInvalidVariableName.
  QString GetVariable(const QString& name);
  // SET name = value; nothing when either is empty. The value is an SQL expression: the caller
  // quotes a text value (MySQLQuoteString with GetEscapeMode). The name is checked as by
  // GetVariable.
  void SetVariable(const QString& name, const QString& value);
  // Server 4.1 or later.
  bool SupportsCharsets() const;
  // The driver connection's MySQL operations; null when not connected.
  IZMySQLConnection* GetMySQLConnection() const;
  // The warnings of the last statement; 0 without a driver connection.
  int GetWarningCount() const;
  bool HasWarnings() const { return GetWarningCount() > 0; }
  // How the session reads string literals (see uMySQLCommon.h); backslash escapes when not
  // connected.
  TMySQLEscapeMode GetEscapeMode() const;
  // The text as a string literal of this session.
  QString QuoteString(const QString& text) const { return MySQLQuoteString(text, GetEscapeMode()); }

  bool IsMariaDB() const { return FIsMariaDB; }
  // The true MariaDB version of the last connect; empty for MySQL servers.
  TVGVersion* GetMariaDBVersion() const { return FMariaDBVersion.get(); }
  bool GetAllowOldPassword() const { return FAllowOldPassword; }
  // Stores the flag and sets the driver property "allow_old_password" to "Y" or "N".
  void SetAllowOldPassword(bool value);
  bool GetServerOutputEnabled() const { return FServerOutputEnabled; }

  // IServerOutput: the warnings of the last statement.
  bool GetEnabled() override { return FServerOutputEnabled; }
  void SetEnabled(bool value) override { FServerOutputEnabled = value; }
  // "Warning".
  void GetOutputName(QString& name) override { name = QStringLiteral("Warning"); }
  // The warnings belong to the last statement and are not collected.
  void Clear() override {}
  // While enabled and the last statement left warnings: the "Message" column of SHOW WARNINGS
  // appended; otherwise nothing.
  void GetLines(QStringList& lines) override;
  bool HasLines() override { return HasWarnings(); }

 protected:
  TEngConnectionClass GetConnectionClass() const override;

 private:
  // GetVariable on a const connection: reading a variable changes nothing the caller sees.
  QString ReadVariable(const QString& name) const;

  std::unique_ptr<TVGVersion> FMariaDBVersion;
  bool FIsMariaDB = false;
  bool FAllowOldPassword = false;
  bool FServerOutputEnabled = false;
};

// ---------------------------------------------------------------------------------------------------
// Statement objects

class TMyQuery : public TZeosQuery {
  VG_CLASS(TMyQuery, TZeosQuery)
 public:
  using TZeosQuery::TZeosQuery;
  // A statement that a cancel reached raises EQueryCancel "Query execution canceled", also when
  // the server ended it without an error (a cancelled SLEEP answers 1).
  void DoOpen() override;
  // The inherited reading; when that is False, whether the column's text is "YES" (any case), so
  // catalog columns such as IS_NULLABLE read as Booleans.
  bool GetBoolean(const QString& name) const override;
};

class TMySQLMonitor : public TZeosSQLMonitor {
  VG_CLASS(TMySQLMonitor, TZeosSQLMonitor)
 public:
  using TZeosSQLMonitor::TZeosSQLMonitor;
};

class TMyDataset : public TZeosDataset {
  VG_CLASS(TMyDataset, TZeosDataset)
 public:
  using TZeosDataset::TZeosDataset;
  // A cancel that arrives while the statement opens ends the open with EQueryCancel "Query
  // execution canceled", the dataset closed.
  void DoOpen() override;
  // Also the driver's "Can not open a Resultset" exactly.
  bool IsNoResultSetError(const Exception& error) const override;
  // The underlying table (or, for a derived table, the name the statement uses), the underlying
  // column (or the returned name), and the table's name in the statement as the second name.
  void GetFieldOrigin(const TField* field, TVGFieldInfo& origin) override;
  // The MySQL result set of the open statement; null without one.
  TZMySQLResultSet* GetMySQLResultSet();
};

// Cancels by KILL QUERY of the busy session, run on a clone of its connection.
class TMyQueryKiller : public TSQLQueryKiller {
  VG_CLASS(TMyQueryKiller, TSQLQueryKiller)
 public:
  void GetKillStatement(TEngQueryObject* queryObject, QString& statement) override;
};
