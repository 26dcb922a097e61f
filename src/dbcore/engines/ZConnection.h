#pragma once
// The connection component of the driver layer: the settings of one connection (protocol, host,
// port, database, login, password, property lines), the driver connection it opens through the
// driver manager, auto-commit and transactions.

#include "ZDbcIntfs.h"

#include <functional>
#include <memory>

class TZConnection {
 public:
  TZConnection();
  ~TZConnection();
  TZConnection(const TZConnection&) = delete;
  TZConnection& operator=(const TZConnection&) = delete;

  const QString& GetProtocol() const { return FInfo.Protocol; }
  void SetProtocol(const QString& value) { FInfo.Protocol = value; }
  const QString& GetHostName() const { return FInfo.HostName; }
  void SetHostName(const QString& value) { FInfo.HostName = value; }
  int GetPort() const { return FInfo.Port; }
  void SetPort(int value) { FInfo.Port = value; }
  const QString& GetDatabase() const { return FInfo.Database; }
  void SetDatabase(const QString& value) { FInfo.Database = value; }
  const QString& GetUser() const { return FInfo.User; }
  void SetUser(const QString& value) { FInfo.User = value; }
  const QString& GetPassword() const { return FInfo.Password; }
  void SetPassword(const QString& value) { FInfo.Password = value; }
  // The property lines the driver reads when it opens.
  TZProperties& Properties() { return FInfo.Properties; }
  const TZProperties& Properties() const { return FInfo.Properties; }
  // The component never asks for a login itself.
  bool GetLoginPrompt() const { return false; }

  bool GetAutoCommit() const { return FAutoCommit; }
  void SetAutoCommit(bool value);

  // Opens the driver connection, then calls OnAfterImmediateConnect; when that raises, the
  // connection is closed again and the error passes on.
  void Connect();
  void Disconnect();
  bool GetConnected() const { return FConnection && !FConnection->IsClosed(); }
  void SetConnected(bool value) { value ? Connect() : Disconnect(); }
  // The open driver connection; null when disconnected.
  IZConnection* GetDbcConnection() const { return GetConnected() ? FConnection.get() : nullptr; }

  void StartTransaction();
  bool InTransaction() const;
  void Commit();
  void Rollback();

  std::function<void()> OnAfterImmediateConnect;

 private:
  IZConnection& CheckConnected() const;

  TZConnectionInfo FInfo;
  std::unique_ptr<IZConnection> FConnection;
  bool FAutoCommit = true;
};
