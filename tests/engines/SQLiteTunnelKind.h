#pragma once
// A server kind whose protocol is SQLite 3 and whose HTTP tunnel protocol is the SQLite tunnel
// driver's, with connection options that offer the tunnel.

#include "ZeosConnection.h"
#include "uConnectionOptions.h"

class TTestSQLiteConnection : public TZeosConnection {
 public:
  using TZeosConnection::TZeosConnection;
  QString GetProtocol(const TConnectionOptions*) const override { return QStringLiteral("sqlite-3"); }
  QString GetHTTPTunnelProtocol() const override { return QStringLiteral("sqlite-http-tunnel"); }
};

class TTunnelOptions : public TConnectionOptions {
 public:
  bool SupportsHTTPTunnel() const override { return true; }
};
