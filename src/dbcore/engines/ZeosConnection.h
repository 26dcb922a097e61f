#pragma once
// The engine adapter over the driver layer (the connection component, driver connections and the
// driver manager's log): connection, query, dataset and SQL monitor of the server kinds whose
// client libraries have a driver there. Each server kind names its protocol (GetProtocol) and, when
// it has one, the protocol of its HTTP tunnel driver (GetHTTPTunnelProtocol); the driver manager
// finds the driver by that name.

#include "DBACoreHost.h"
#include "ZConnection.h"
#include "ZDataset.h"
#include "ZSqlMonitor.h"

// A connection over the driver layer's connection component (TZConnection), which opens driver
// connections of libsqlite3 (and of every client library that registers a driver).
class TZeosConnection : public TEngConnection {
  VG_CLASS(TZeosConnection, TEngConnection)
 public:
  explicit TZeosConnection(TEngSQLMonitor* monitor = nullptr);
  ~TZeosConnection() override;

  // Engine settings; from another TZeosConnection also the protocol and the property lines.
  void Assign(const TObject* source) override;

  void GetUserName(QString& value) const override { value = FComponent->GetUser(); }
  void SetUserName(const QString& value) override { FComponent->SetUser(value); }
  bool GetLoginPrompt() const override { return FLoginPrompt; }
  void SetLoginPrompt(bool value) override { FLoginPrompt = value; }
  int GetPort() const override { return FComponent->GetPort(); }
  void SetPort(int value) override { FComponent->SetPort(value); }
  void GetPassword(QString& value) const override { value = FComponent->GetPassword(); }
  void SetPassword(const QString& value) override { FComponent->SetPassword(value); }
  void GetDatabase(QString& value) const override { value = FComponent->GetDatabase(); }
  void SetDatabase(const QString& value) override { FComponent->SetDatabase(value); }
  void GetHost(QString& value) const override { value = FComponent->GetHostName(); }
  void SetHost(const QString& value) override { FComponent->SetHostName(value); }
  bool GetConnected() const override { return FComponent->GetConnected(); }

  // The engine's assignment, then the protocol: the tunnel protocol with the tunnel's property
  // lines when the options ask for the HTTP tunnel, else the server kind's protocol.
  void AssignOptions(const TConnectionOptions* options) override;
  bool IsHTTPTunneling() const override;
  bool GetAutoCommit() const override { return FComponent->GetAutoCommit(); }
  void SetAutoCommit(bool value) override { FComponent->SetAutoCommit(value); }
  void StartTransaction() override { FComponent->StartTransaction(); }
  bool InTransaction() const override { return FComponent->InTransaction(); }
  void Commit() override { FComponent->Commit(); }
  void Rollback() override { FComponent->Rollback(); }

  std::unique_ptr<TEngCursor> ExecuteCursor(const QString& sql, const TParams* params) override;
  // The driver connection runs the statement and sends it the stream's bytes as its inline data.
  void ExecuteCopyFromStream(const QString& statement, QIODevice* stream, int chunkSize) override;
  // The driver connection stops its running statement (SQLite: sqlite3_interrupt).
  void CancelRunningStatement() override;
  bool CanCancelQuery() const override;
  TEngQueryKillerClass GetQueryKillerClass() const override;

  TEngQueryClass GetQueryClass() const override;
  TEngDatasetClass GetDatasetClass() const override;
  // The batch of the protocol's server kind, which splits scripts in its dialect (DELIMITER,
  // SET TERM, dollar quotes, COPY data); the common batch for other protocols.
  TEngBatchClass GetBatchClass() const override;

  // Called right after the driver connection opened, before anything else runs on it.
  virtual void DoAfterImmediateConnect() {}
  // The driver protocol for these options; empty in the base (each server kind names its own).
  virtual QString GetProtocol(const TConnectionOptions* options) const;
  // The protocol of the server kind's HTTP tunnel driver; empty when it has none.
  virtual QString GetHTTPTunnelProtocol() const { return QString(); }

  void SetProtocol(const QString& value) { FComponent->SetProtocol(value); }
  QString GetProtocolName() const { return FComponent->GetProtocol(); }
  // Replaces the value of the named property line, or adds the line name=value.
  void SetProperty(const QString& name, const QString& value) {
    FComponent->Properties().SetValue(name, value);
  }
  const TZProperties& GetProperties() const { return FComponent->Properties(); }
  TZConnection* GetComponent() const { return FComponent.get(); }
  // The open driver connection; null when disconnected.
  IZConnection* GetDbcConnection() const { return FComponent->GetDbcConnection(); }

 protected:
  void DoConnect() override;
  void DoDisconnect() override;
  TEngConnectionClass GetConnectionClass() const override;
  // Drops the connection's database, which no session of its own may do: disconnects, connects to
  // the maintenance database, runs the drop (given the database's name) and disconnects. The
  // database name is set back in every case, and the connection is left disconnected also when
  // the drop fails (the error passes on).
  void DropDatabaseFrom(const QString& maintenanceDatabase,
                        const std::function<void(const QString& name)>& drop);

 private:
  std::unique_ptr<TZConnection> FComponent;
  bool FLoginPrompt = false;
  // The options asked for the HTTP tunnel.
  bool FTunnelRequested = false;
};

// The engine query over a Zeos connection: a forward cursor, created with parameter checking off.
class TZeosQuery : public TEngQuery {
  VG_CLASS(TZeosQuery, TEngQuery)
 public:
  using TEngQuery::TEngQuery;
  bool GetParamCheck() const override { return FParamCheck; }
  void SetParamCheck(bool value) override { FParamCheck = value; }
  // The SQL text, and from another TZeosQuery its settings.
  void Assign(const TObject* source) override;

 private:
  bool FParamCheck = false;
};

// The engine dataset over a Zeos connection; its driver dataset is a TZQuery.
class TZeosDataset : public TEngDataset {
  VG_CLASS(TZeosDataset, TEngDataset)
 public:
  using TEngDataset::TEngDataset;
  TDataSetClass GetNativeDatasetClass() const override;
  TZQuery* GetQuery() { return static_cast<TZQuery*>(GetNativeDataset()); }
  bool GetEditable() const override;
  bool GetParamCheck() const override { return FParamCheck; }
  void SetParamCheck(bool value) override;
  // Also the driver's "Can not open a Resultset", but only through the HTTP tunnel.
  bool IsNoResultSetError(const Exception& error) const override;
  // The results a procedure call returns after its first, each read into memory.
  void OpenAdditionalResultSets() override;
  void FreeAdditionalResultSet(TDataSet*& dataset) override;

 private:
  bool FParamCheck = true;
};

// The SQL monitor over the driver layer's monitor component: while active it traces every
// statement of every driver connection (the driver layer reports them all), with passwords and
// keys masked.
class TZeosSQLMonitor : public TEngSQLMonitor {
  VG_CLASS(TZeosSQLMonitor, TEngSQLMonitor)
 public:
  TZeosSQLMonitor();
  ~TZeosSQLMonitor() override;
  void UpdateActive() override;
  // The driver layer reports the statements; connections need no hook of their own.
  void HookConnection(TEngConnection*) override {}
  void UnhookConnection(TEngConnection*) override {}
  TZSQLMonitor* GetComponent() const { return FComponent.get(); }

 private:
  std::unique_ptr<TZSQLMonitor> FComponent;
};
