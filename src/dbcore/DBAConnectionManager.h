#pragma once
// The connections of one database profile: its connection options, the main logical connection,
// any number of extra ones (an SQL window may work on a connection of its own), and the SSH tunnel
// they share.
//
// A logical connection owns one engine connection and brackets its connect and disconnect with a
// connection tuner. The plain tuner does nothing; the SSH tuner starts the tunnel before the main
// connection connects, points every engine connection at the tunnel's local end ("localhost" and
// the forwarded port), and stops the tunnel after the main connection disconnected. Extra
// connections go through the tunnel the main connection opened.
//
// The connection factory, made by the class manager from the server kind's classes, creates the
// options, engine connections, queries, batches, datasets and the tunnel.

#include "DBACoreHost.h"
#include "Persistent.h"

#include <memory>
#include <vector>

class TLogicalConnection;

// Where every tunnel made by the factory keeps what it remembers between runs.
inline const QString sSSHRegistryPath = QStringLiteral("SOFTWARE\\Velmora\\SSHRoot\\");

// ---------------------------------------------------------------------------------------------------
// Connection factory

class TConnectionFactory : public TObject {
  VG_CLASS(TConnectionFactory, TObject)
 public:
  // Every class must be given (assertions); the SQL monitor is created from its class here and
  // lives as long as the factory.
  TConnectionFactory(TConnectionOptionsClass optionsClass, TEngConnectionClass connectionClass,
                     TEngBatchClass batchClass, TEngDatasetClass datasetClass, TEngQueryClass queryClass,
                     TEngSQLMonitorClass monitorClass);
  ~TConnectionFactory() override;

  // Options of the server kind with their defaults; the caller owns them.
  std::unique_ptr<TConnectionOptions> CreateOptions() const;
  // An engine connection reporting to the factory's monitor; the caller owns it.
  TOwned<TEngConnection> CreateConnection() const;
  TOwned<TEngQuery> CreateQuery(TEngConnection* connection) const;
  TOwned<TEngBatch> CreateBatch(TEngConnection* connection) const;
  TOwned<TEngDataset> CreateDataset(TEngConnection* connection) const;
  // TSecureBridgeSSHTunnel.
  virtual TEngSecureTunnelClass GetTunnelClass() const;
  // A tunnel of GetTunnelClass over the registry path sSSHRegistryPath; the caller owns it.
  std::unique_ptr<TEngSecureTunnel> CreateTunnel() const;

  TConnectionOptionsClass GetOptionsClass() const { return FOptionsClass; }
  TEngConnectionClass GetConnectionClass() const { return FConnectionClass; }
  TEngBatchClass GetBatchClass() const { return FBatchClass; }
  TEngDatasetClass GetDatasetClass() const { return FDatasetClass; }
  TEngQueryClass GetQueryClass() const { return FQueryClass; }
  // Owned by the factory.
  TEngSQLMonitor* GetMonitor() const { return FMonitor.get(); }

 private:
  TConnectionOptionsClass FOptionsClass;
  TEngConnectionClass FConnectionClass;
  TEngBatchClass FBatchClass;
  TEngDatasetClass FDatasetClass;
  TEngQueryClass FQueryClass;
  TOwned<TEngSQLMonitor> FMonitor;
};

// ---------------------------------------------------------------------------------------------------
// Connection tuners

class TConnectionTuner : public TObject {
  VG_CLASS(TConnectionTuner, TObject)
 public:
  // Before the main connection connects.
  virtual void PrepareMainConnection(TLogicalConnection*) {}
  // After the main connection disconnected, or failed to connect.
  virtual void ReleaseMainConnection() {}
  // Before an extra connection connects.
  virtual void PrepareConnection(TLogicalConnection*) {}
};

class TSSHConnectionTuner : public TConnectionTuner {
  VG_CLASS(TSSHConnectionTuner, TConnectionTuner)
 public:
  // The tunnel is not owned; it must be given (assertion).
  explicit TSSHConnectionTuner(TEngSecureTunnel* tunnel);

  // Tunnel.Connect, then Tune.
  void PrepareMainConnection(TLogicalConnection* connection) override;
  // Tunnel.Disconnect.
  void ReleaseMainConnection() override;
  void PrepareConnection(TLogicalConnection* connection) override { Tune(connection); }
  // The engine connection's port becomes the tunnel's local port and its host "localhost". The
  // connection's SSH options must be Secure ("SSH Connection tuner routines are applicable for
  // secure connections only"). While the tunnel is down (the main connection is not connected, or
  // the SSH session ended) ESSHError sSSHTunnelNotConnected: the connection is refused rather than
  // sent to a local port where no tunnel listens.
  void Tune(TLogicalConnection* connection);
  TEngSecureTunnel* GetTunnel() const { return FTunnel; }

 private:
  TEngSecureTunnel* FTunnel;
};

// ---------------------------------------------------------------------------------------------------
// Logical connection

// Called with a logical connection that is being destroyed.
using TLogicalConnectionEvent = TMethod<TLogicalConnection*>;

class TLogicalConnection : public TObject {
  VG_CLASS(TLogicalConnection, TObject)
 public:
  // The tuner must be given (assertion); the options are the manager's (not owned). The engine
  // connection is created by the factory and takes the options at once.
  TLogicalConnection(bool isMain, TLogicalConnectionEvent onFree, TConnectionTuner* tuner,
                     const TConnectionFactory* factory, TConnectionOptions* options);
  // OnFree first, then the engine connection is freed (it disconnects).
  ~TLogicalConnection() override;

  TEngConnection* GetEngineConnection() const { return FEngineConnection.get(); }
  TConnectionOptions* GetOptions() const { return FOptions; }
  TConnectionTuner* GetTuner() const { return FTuner; }
  void SetTuner(TConnectionTuner* tuner) { FTuner = tuner; }
  bool GetIsMain() const { return FIsMain; }

  // The engine connection takes host, port, login, password, database and operating-system
  // authentication from the options (a tuner may rewrite host and port when connecting).
  void ApplyOptions();
  // PrepareConnect, then the engine connects; when that fails the tunnel is released and the
  // error propagates.
  void Connect();
  // The engine disconnects, then the tunnel is released.
  void Disconnect();
  bool IsConnected() const;
  // The tuner's PrepareMainConnection for the main connection, PrepareConnection otherwise.
  void PrepareConnect();
  // The tuner's ReleaseMainConnection for the main connection; nothing for extra ones.
  void ReleaseTunnel();
  // other is given and works on the same options object.
  bool UsesSameOptions(const TLogicalConnection* other) const;

  // Forwarded to the engine connection.
  void SetAutoCommit(bool value);
  bool InTransaction() const;
  void CommitTransaction();
  void RollbackTransaction();
  void SetExplicitTransactions(bool value);
  bool IsTransactionModeFixed() const;

 protected:
  void CreateEngineConnection(const TConnectionFactory* factory);

 private:
  TOwned<TEngConnection> FEngineConnection;
  TConnectionOptions* FOptions;
  TConnectionTuner* FTuner = nullptr;
  bool FIsMain;
  TLogicalConnectionEvent FOnFree;
};

// ---------------------------------------------------------------------------------------------------
// Connection manager

class TConnectionManager : public TPersistent {
  Q_OBJECT
  VG_CLASS(TConnectionManager, TPersistent)
 public:
  // The factory is not owned and must be given (assertion). Creates the options (whose changes
  // retune the connections), the tunnel and the main connection.
  explicit TConnectionManager(const TConnectionFactory* factory);
  // DisconnectAll (errors of the disconnect are dropped), then frees the connections, the tuners,
  // the tunnel and the options.
  ~TConnectionManager() override;

  TConnectionOptions* GetOptions() const { return FOptions.get(); }
  TEngSecureTunnel* GetTunnel() const { return FTunnel.get(); }
  TLogicalConnection* GetMainConnection() const { return FMainConnection.get(); }
  const TConnectionFactory* GetFactory() const { return FFactory; }

  // A new extra connection, owned by the manager until ReleaseConnection; its engine connection
  // takes the main engine connection's after-connect and before-disconnect scripts.
  TLogicalConnection* AddConnection();
  // MainConnection.Connect; options changed while the tunnel was connected (which raised) are
  // taken first.
  void ConnectMain();
  // The extra connections.
  TLogicalConnection* GetConnection(int index) const;
  int GetConnectionCount() const { return int(FConnections.size()); }
  // Frees an extra connection; nothing for null or the main connection.
  void ReleaseConnection(TLogicalConnection* connection);
  // Takes an extra connection out of the list without freeing it.
  void ExtractConnection(TLogicalConnection* connection);
  // Disconnect when connected.
  void DisconnectConnection(TLogicalConnection* connection);
  void DisconnectExtraConnections();
  // The extra connections first, then the main connection (which stops the tunnel).
  void DisconnectAll();

  // The SSH tuner when the options' SSH options are Secure, else the plain one; each is created
  // on first request.
  TConnectionTuner* GetTuner();
  TConnectionTuner* GetPlainTuner();
  TConnectionTuner* GetSSHTuner();
  // The tunnel takes the options (raising while it is connected); every logical connection gets
  // the matching tuner and the options.
  void RetuneConnections();

  // From another manager: its options (which retunes through their change event), then
  // RetuneConnections. Other sources raise EConvertError.
  void Assign(const TPersistent* source) override;

  // Fired with the manager after a change of the options retuned the connections.
  TNotifyEvent OnOptionsChanged;

 protected:
  TLogicalConnection* CreateMainConnection();

 private:
  void OptionsChanged(TObject* sender);
  void OptionsChanging(TObject*) {}

  const TConnectionFactory* FFactory;
  std::unique_ptr<TConnectionOptions> FOptions;
  std::unique_ptr<TEngSecureTunnel> FTunnel;
  std::unique_ptr<TConnectionTuner> FPlainTuner;
  std::unique_ptr<TConnectionTuner> FSSHTuner;
  std::unique_ptr<TLogicalConnection> FMainConnection;
  // Owned.
  std::vector<TLogicalConnection*> FConnections;
  // A retune was refused by the connected tunnel.
  bool FRetunePending = false;
};
