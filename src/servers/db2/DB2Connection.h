#pragma once
// The DB2 engine: the connection options of a DB2 profile and the engine connection, query,
// dataset and SQL monitor through which every catalog read, DDL statement and synchronization
// statement of a DB2 database travels. Runs on the ODBC engine (unixODBC): the database alias of
// the profile is the ODBC data source name, under which the DB2 ODBC/CLI driver is configured;
// host and port never reach the driver.
//
// Contract: the alias, user and password are kept apart; the alias becomes "DSN=<alias>" (quoted
// as an ODBC value), the credentials go to the driver as braced UID and PWD, never into a string
// that is logged or shown. SQL text and data travel as UTF-16 (the wide ODBC calls), never
// through an 8-bit code page. The server version is the highest VERSIONNUMBER of
// SYSIBM.SYSVERSIONS (a database upgraded from 9.7 to 11.1 keeps both rows).
//
//   TDB2Connection connection;
//   connection.SetDatabase("SAMPLE");           // the ODBC data source
//   connection.SetUserName("db2inst1");
//   connection.SetPassword(password);
//   connection.Connect();                        // reads the version: "v11.1"
//   connection.GetSingleValue("SELECT COUNT(*) FROM HR.EMP");
//
// Threads: a connection and its statements are used by one thread at a time.
// Secrets: the password lives in the engine only; the SQL monitor sees the masked string.

#include "ADOConnection.h"
#include "uConnectionOptions.h"

#include <functional>

// Connection options of a DB2 profile: login, password and the database alias; no host, no port.
class TDB2ConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TDB2ConnectionOptions, TConnectionOptions)
 public:
  Q_INVOKABLE explicit TDB2ConnectionOptions(QObject* parent = nullptr);

  // "Provider=IBMDADB2;User ID=...;Password=...;Data Source=..." for consumers that open the
  // database through an OLE DB provider. Each value that holds ";", a quote or outer blanks is
  // enclosed in double quotes (inner ones doubled), so no value adds attributes.
  QString GetOLEDBConnectionString() const;
  // "DSN=<alias>", the alias quoted as an ODBC value; no credentials.
  QString GetADOConnectionString() const override;
  bool HasPort() const override { return false; }
  bool HasHost() const override { return false; }
  bool UsesDatabaseAlias() const override { return true; }
};

// Rewrites a statement before it reaches the driver. Only tests install one (the DB2 stand-in
// cannot parse some DB2-only clauses); the program never does.
using TDB2StatementFilter = std::function<QString(const QString& sql)>;

class TDB2Connection : public TEngADOConnection {
  VG_CLASS(TDB2Connection, TEngADOConnection)
 public:
  explicit TDB2Connection(TEngSQLMonitor* monitor = nullptr);

  // "localhost" and port 0 always; host and port given are dropped.
  void GetHost(QString& value) const override { value = QStringLiteral("localhost"); }
  void SetHost(const QString&) override {}
  int GetPort() const override { return 0; }
  void SetPort(int) override {}

  // "DSN=<alias>".
  void GetConnectionString(QString& value) const override;
  void GetProvider(QString& value) const override { value = QStringLiteral("DB2"); }

  // Text "v<major>.<minor>" from the highest VERSIONNUMBER of SYSIBM.SYSVERSIONS (packed
  // major*1000000 + minor*10000); no row or a value that is not an integer gives 8.0. A failing
  // query raises to the caller of Connect.
  void GetServerVersion(QString& text, int& major, int& minor, int& release, int& build) override;
  void DropDatabase() override {}

  TEngQueryClass GetQueryClass() const override;
  TEngBatchClass GetBatchClass() const override;
  TEngDatasetClass GetDatasetClass() const override;

  // Every statement goes through the filter first when one is installed (tests only).
  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override;
  void SetStatementFilter(TDB2StatementFilter filter) { FStatementFilter = std::move(filter); }

 protected:
  TEngConnectionClass GetConnectionClass() const override;

 private:
  TDB2StatementFilter FStatementFilter;
};

// Packs a SYSVERSIONS VERSIONNUMBER text: major and minor of it; 8.0 for an empty or non-numeric
// text.
void DB2VersionFromNumber(const QString& text, int& major, int& minor);

class TDB2Query : public TEngADOQuery {
  VG_CLASS(TDB2Query, TEngADOQuery)
 public:
  using TEngADOQuery::TEngADOQuery;
  // True only for a Boolean column that holds true; False for a missing column or any other kind.
  bool GetBoolean(const QString& name) const override;
  // The column's text; a column the result does not have raises EDatabaseError "Field '<name>'
  // not found" (a catalog reader must not take a missing column for an empty value).
  void GetFieldAsString(const QString& name, QString& text) const override;
};

class TDB2Dataset : public TEngADODataset {
  VG_CLASS(TDB2Dataset, TEngADODataset)
 public:
  using TEngADODataset::TEngADODataset;
};

class TDB2SQLMonitor : public TADOSQLMonitor {
  VG_CLASS(TDB2SQLMonitor, TADOSQLMonitor)
 public:
  using TADOSQLMonitor::TADOSQLMonitor;
};
