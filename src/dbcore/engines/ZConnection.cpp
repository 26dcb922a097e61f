/*
 * Opens one driver connection from the stored settings and passes auto-commit and transaction
 * calls on to it. FConnection can be set and still report itself closed, so the transaction calls
 * test GetConnected, not the pointer.
 */
#include "ZConnection.h"

TZConnection::TZConnection() = default;

TZConnection::~TZConnection() {
  try {
    Disconnect();
  } catch (...) {
  }
}

void TZConnection::SetAutoCommit(bool value) {
  FAutoCommit = value;
  if (GetConnected()) FConnection->SetAutoCommit(value);
}

void TZConnection::Connect() {
  if (GetConnected()) return;
  FConnection.reset();
  std::unique_ptr<IZConnection> connection = DriverManager().GetConnection(FInfo);
  // Done before the connection is stored, so a failure here leaves the component disconnected.
  if (!FAutoCommit) connection->SetAutoCommit(false);
  FConnection = std::move(connection);
  if (OnAfterImmediateConnect) {
    try {
      OnAfterImmediateConnect();
    } catch (...) {
      Disconnect();
      throw;
    }
  }
}

void TZConnection::Disconnect() {
  if (!FConnection) return;
  // Moved out first: if Close throws, the component already counts as disconnected and the local
  // still frees the object.
  std::unique_ptr<IZConnection> connection = std::move(FConnection);
  connection->Close();
}

IZConnection& TZConnection::CheckConnected() const {
  if (!GetConnected()) throw EZSQLException(QStringLiteral("Connection is not established"));
  return *FConnection;
}

void TZConnection::StartTransaction() {
  CheckConnected().StartTransaction();
}

bool TZConnection::InTransaction() const {
  return GetConnected() && FConnection->InTransaction();
}

void TZConnection::Commit() {
  CheckConnected().Commit();
}

void TZConnection::Rollback() {
  CheckConnected().Rollback();
}
