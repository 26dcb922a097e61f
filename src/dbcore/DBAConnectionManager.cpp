/*
 * Creates the engine objects of one server kind and keeps the logical connections of one profile
 * in step with their shared options object. A connect runs from the manager through the logical
 * connection to its tuner, and the engine opens last. A change of the options comes back through
 * OptionsChanged, which gives them to the tunnel before the connections get tuner and settings.
 * FRetunePending remembers a hand-over the tunnel refused, and ConnectMain repeats it once the
 * tunnel is down. With secure SSH, extra connections have to connect after the main one and
 * disconnect before it, because the main one opens and closes the tunnel.
 */
#include "DBAConnectionManager.h"

#include "SecureBridgeSSHTunnel.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// TConnectionFactory

TConnectionFactory::TConnectionFactory(TConnectionOptionsClass optionsClass,
                                       TEngConnectionClass connectionClass, TEngBatchClass batchClass,
                                       TEngDatasetClass datasetClass, TEngQueryClass queryClass,
                                       TEngSQLMonitorClass monitorClass)
    : FOptionsClass(optionsClass),
      FConnectionClass(connectionClass),
      FBatchClass(batchClass),
      FDatasetClass(datasetClass),
      FQueryClass(queryClass) {
  // Up to here the class references are merely stored; nothing is created until the last check has
  // passed.
  VG_ASSERT(optionsClass, "DBAConnectionManager: no connection options class");
  VG_ASSERT(connectionClass, "DBAConnectionManager: no connection class");
  VG_ASSERT(batchClass, "DBAConnectionManager: no batch class");
  VG_ASSERT(datasetClass, "DBAConnectionManager: no dataset class");
  VG_ASSERT(queryClass, "DBAConnectionManager: no query class");
  VG_ASSERT(monitorClass, "DBAConnectionManager: no SQL monitor class");
  // The monitor class is used once and not kept. CreateConnection hands this one object to the
  // connections it makes, so they must not outlive the factory.
  FMonitor.reset(monitorClass.Create());
}

TConnectionFactory::~TConnectionFactory() = default;

std::unique_ptr<TConnectionOptions> TConnectionFactory::CreateOptions() const {
  return CreateConnectionOptions(FOptionsClass);
}

TOwned<TEngConnection> TConnectionFactory::CreateConnection() const {
  return TOwned<TEngConnection>(FConnectionClass.Create(FMonitor.get()));
}

TOwned<TEngQuery> TConnectionFactory::CreateQuery(TEngConnection* connection) const {
  return TOwned<TEngQuery>(FQueryClass.Create(connection));
}

TOwned<TEngBatch> TConnectionFactory::CreateBatch(TEngConnection* connection) const {
  return TOwned<TEngBatch>(FBatchClass.Create(connection));
}

TOwned<TEngDataset> TConnectionFactory::CreateDataset(TEngConnection* connection) const {
  return TOwned<TEngDataset>(FDatasetClass.Create(connection));
}

TEngSecureTunnelClass TConnectionFactory::GetTunnelClass() const {
  return TEngSecureTunnelClass::Of<TSecureBridgeSSHTunnel>();
}

// Asks GetTunnelClass instead of naming the class, so a factory that overrides the getter also
// changes the tunnel made here.
std::unique_ptr<TEngSecureTunnel> TConnectionFactory::CreateTunnel() const {
  return std::unique_ptr<TEngSecureTunnel>(GetTunnelClass().Create(sSSHRegistryPath));
}

// ---------------------------------------------------------------------------------------------------
// TSSHConnectionTuner

TSSHConnectionTuner::TSSHConnectionTuner(TEngSecureTunnel* tunnel) : FTunnel(tunnel) {
  VG_ASSERT(tunnel, "DBAConnectionManager: no tunnel");
}

// The tunnel has to be up before Tune, which reads the local port and refuses a tunnel that is not
// connected.
void TSSHConnectionTuner::PrepareMainConnection(TLogicalConnection* connection) {
  FTunnel->Connect();
  try {
    Tune(connection);
  } catch (...) {
    // The main connection will not connect: its tunnel does not stay open behind it.
    FTunnel->Disconnect();
    // TLogicalConnection::Connect calls PrepareConnect outside its try block, so a failure here
    // gets no other release of the tunnel.
    throw;
  }
}

void TSSHConnectionTuner::ReleaseMainConnection() {
  FTunnel->Disconnect();
}

// Rewrites the engine connection and leaves the options alone. With options db1:5432 and a tunnel
// listening on local port 50022, the engine gets localhost:50022 while the options keep db1:5432.
// ApplyOptions puts the options' values back, so tuning has to happen again before each connect.
// Both checks come before the first write, so a refused connection keeps its host and port.
void TSSHConnectionTuner::Tune(TLogicalConnection* connection) {
  const TConnectionOptions* options = connection->GetOptions();
  VG_ASSERT(options && options->GetSSHOptions() && options->GetSSHOptions()->GetSecure(),
            "DBAConnectionManager: SSH Connection tuner routines are applicable for secure connections only");
  // Port 0 would send the connection to the default port on this machine, to whatever listens
  // there, past the tunnel.
  if (!FTunnel->GetConnected() || FTunnel->GetLocalPort() <= 0) throw ESSHError(sSSHTunnelNotConnected);
  TEngConnection* engine = connection->GetEngineConnection();
  engine->SetPort(FTunnel->GetLocalPort());
  engine->SetHost(QStringLiteral("localhost"));
}

// ---------------------------------------------------------------------------------------------------
// TLogicalConnection

TLogicalConnection::TLogicalConnection(bool isMain, TLogicalConnectionEvent onFree, TConnectionTuner* tuner,
                                       const TConnectionFactory* factory, TConnectionOptions* options)
    : FOptions(options), FIsMain(isMain) {
  // If creating the engine connection or applying the options raises, the destructor does not run,
  // so OnFree is not fired for a half-built connection.
  VG_ASSERT(tuner, "DBAConnectionManager: no connection tuner");
  CreateEngineConnection(factory);
  ApplyOptions();
  FTuner = tuner;
  FOnFree = onFree;
}

TLogicalConnection::~TLogicalConnection() {
  if (FOnFree) FOnFree(this);
}

void TLogicalConnection::CreateEngineConnection(const TConnectionFactory* factory) {
  FEngineConnection = factory->CreateConnection();
}

void TLogicalConnection::ApplyOptions() {
  FEngineConnection->ApplyOptions(FOptions);
}

void TLogicalConnection::Connect() {
  // Stays outside the try block: the SSH tuner closes the tunnel itself when preparing fails, and
  // ReleaseTunnel would close it a second time.
  PrepareConnect();
  try {
    FEngineConnection->Connect();
  } catch (...) {
    ReleaseTunnel();
    throw;
  }
}

void TLogicalConnection::Disconnect() {
  // The engine may still talk to the server while it disconnects, so the tunnel has to stay up
  // until it is done.
  FEngineConnection->Disconnect();
  ReleaseTunnel();
}

bool TLogicalConnection::IsConnected() const {
  return FEngineConnection->GetConnected();
}

void TLogicalConnection::PrepareConnect() {
  if (FIsMain)
    FTuner->PrepareMainConnection(this);
  else
    FTuner->PrepareConnection(this);
}

void TLogicalConnection::ReleaseTunnel() {
  if (FIsMain) FTuner->ReleaseMainConnection();
}

// Compares the object, not the settings: connections of two managers with equal options answer
// False.
bool TLogicalConnection::UsesSameOptions(const TLogicalConnection* other) const {
  return other && other->FOptions == FOptions;
}

void TLogicalConnection::SetAutoCommit(bool value) {
  FEngineConnection->SetAutoCommit(value);
}
bool TLogicalConnection::InTransaction() const {
  return FEngineConnection->InTransaction();
}
void TLogicalConnection::CommitTransaction() {
  FEngineConnection->CommitTransaction();
}
void TLogicalConnection::RollbackTransaction() {
  FEngineConnection->RollbackTransaction();
}
void TLogicalConnection::SetExplicitTransactions(bool value) {
  FEngineConnection->SetExplicitTransactions(value);
}
bool TLogicalConnection::IsTransactionModeFixed() const {
  return FEngineConnection->IsTransactionModeFixed();
}

// ---------------------------------------------------------------------------------------------------
// TConnectionManager

TConnectionManager::TConnectionManager(const TConnectionFactory* factory) : FFactory(factory) {
  // The tunnel has to exist before the main connection, because CreateMainConnection asks
  // GetTuner, and an SSH tuner made there asserts that it is given a tunnel.
  VG_ASSERT(factory, "DBAConnectionManager: no connection factory");
  FOptions = factory->CreateOptions();
  FOptions->SetOnChanging(TNotifyEvent::Bind<&TConnectionManager::OptionsChanging>(this));
  FOptions->SetOnChange(TNotifyEvent::Bind<&TConnectionManager::OptionsChanged>(this));
  FTunnel = factory->CreateTunnel();
  FMainConnection.reset(CreateMainConnection());
}

TConnectionManager::~TConnectionManager() {
  try {
    DisconnectAll();
  } catch (...) {
    // A connection that cannot say goodbye is closed by freeing it below.
  }
  // The extra connections first: their OnFree takes them out of the list.
  while (!FConnections.empty()) delete FConnections.back();
  // The order follows the raw pointers: logical connections point at tuners and options, and the
  // SSH tuner points at the tunnel, so each is freed after those that use it.
  FMainConnection.reset();
  FSSHTuner.reset();
  FPlainTuner.reset();
  FTunnel.reset();
  FOptions.reset();
}

TLogicalConnection* TConnectionManager::CreateMainConnection() {
  return new TLogicalConnection(true, TLogicalConnectionEvent(), GetTuner(), FFactory, FOptions.get());
}

TLogicalConnection* TConnectionManager::AddConnection() {
  // The smart pointer holds the connection until the list has it. If push_back raises, the
  // connection is freed, and its OnFree finds nothing to remove.
  auto connection = std::make_unique<TLogicalConnection>(
      false, TLogicalConnectionEvent::Bind<&TConnectionManager::ExtractConnection>(this), GetTuner(),
      FFactory, FOptions.get());
  // The scripts are copied at this moment; a later change of the main connection's scripts does
  // not reach extra connections that already exist.
  if (FMainConnection) {
    TEngConnection* main = FMainConnection->GetEngineConnection();
    connection->GetEngineConnection()->AfterConnectScript = main->AfterConnectScript;
    connection->GetEngineConnection()->BeforeDisconnectScript = main->BeforeDisconnectScript;
  }
  FConnections.push_back(connection.get());
  return connection.release();
}

void TConnectionManager::ConnectMain() {
  // Options changed while the tunnel ran could not reach the tunnel and the connections then;
  // they must not be left behind silently now that they can.
  if (FRetunePending && !FTunnel->GetConnected()) RetuneConnections();
  FMainConnection->Connect();
}

TLogicalConnection* TConnectionManager::GetConnection(int index) const {
  if (index < 0 || index >= GetConnectionCount()) RaiseListIndexError(index);
  return FConnections[size_t(index)];
}

void TConnectionManager::ReleaseConnection(TLogicalConnection* connection) {
  if (!connection || connection == FMainConnection.get()) return;
  // The destructor fires OnFree, which is ExtractConnection, so the list entry goes without an
  // erase here.
  delete connection;
}

// A pointer that is not in the list is ignored. Removing an entry moves the later ones down, so
// indexes taken before are no longer valid.
void TConnectionManager::ExtractConnection(TLogicalConnection* connection) {
  auto it = std::find(FConnections.begin(), FConnections.end(), connection);
  if (it != FConnections.end()) FConnections.erase(it);
}

void TConnectionManager::DisconnectConnection(TLogicalConnection* connection) {
  if (connection->IsConnected()) connection->Disconnect();
}

void TConnectionManager::DisconnectExtraConnections() {
  for (TLogicalConnection* connection : FConnections) DisconnectConnection(connection);
}

void TConnectionManager::DisconnectAll() {
  DisconnectExtraConnections();
  DisconnectConnection(FMainConnection.get());
}

TConnectionTuner* TConnectionManager::GetTuner() {
  const TSSHConnectionOptions* ssh = FOptions->GetSSHOptions();
  return ssh && ssh->GetSecure() ? GetSSHTuner() : GetPlainTuner();
}

TConnectionTuner* TConnectionManager::GetPlainTuner() {
  if (!FPlainTuner) FPlainTuner = std::make_unique<TConnectionTuner>();
  return FPlainTuner.get();
}

TConnectionTuner* TConnectionManager::GetSSHTuner() {
  if (!FSSHTuner) FSSHTuner = std::make_unique<TSSHConnectionTuner>(FTunnel.get());
  return FSSHTuner.get();
}

// The flag is set before SetOptions and cleared after it, so it stays set when the connected
// tunnel raises. Tuners and engine connections are then left as they were.
void TConnectionManager::RetuneConnections() {
  FRetunePending = true;
  FTunnel->SetOptions(FOptions.get());
  FRetunePending = false;
  FMainConnection->SetTuner(GetTuner());
  FMainConnection->ApplyOptions();
  for (TLogicalConnection* connection : FConnections) {
    connection->SetTuner(GetTuner());
    connection->ApplyOptions();
  }
}

void TConnectionManager::OptionsChanged(TObject*) {
  // The options announce changes from the constructor of the manager on, before the main
  // connection exists.
  if (!FMainConnection) return;
  // If the tunnel refuses, the error leaves from here and OnOptionsChanged is not fired.
  RetuneConnections();
  if (OnOptionsChanged) OnOptionsChanged(this);
}

void TConnectionManager::Assign(const TPersistent* source) {
  if (const auto* other = AssignSourceAs<TConnectionManager>(source)) {
    FOptions->Assign(other->GetOptions());
    // Retunes even if the options announced no change during their Assign; this call by itself
    // does not fire OnOptionsChanged.
    RetuneConnections();
    return;
  }
  TPersistent::Assign(source);
}
