#pragma once
// The connection options of a generic ODBC profile: the ODBC connection string exactly as the user
// typed it (a DSN, or a driver with its attributes) and the seconds a statement may run. Stored
// under "connection_string" and "command_timeout" beside the framework's keys.
//
// Secrets: a connection string may carry a password (PWD=...); the profile keeps the string as
// typed, so the login and password options are the place for credentials: the connection hands
// them to the driver apart from the string (see DBACorvaneConnection.h).
//
// Threads: an options object is used by one thread at a time.

#include "uConnectionOptions.h"

class TADOConnectionOptions : public TConnectionOptions {
  Q_OBJECT
  VG_CLASS(TADOConnectionOptions, TConnectionOptions)
  Q_PROPERTY(QString ConnectionString READ GetConnectionString WRITE SetConnectionString)
  Q_PROPERTY(int Timeout READ GetTimeout WRITE SetTimeout)
 public:
  Q_INVOKABLE explicit TADOConnectionOptions(QObject* parent = nullptr);

  const QString& GetConnectionString() const { return FConnectionString; }
  void SetConnectionString(const QString& value) { UpdateValue(FConnectionString, value); }
  // Seconds; the driver's command timeout. 30 by default.
  int GetTimeout() const { return FTimeout; }
  void SetTimeout(int value) { UpdateValue(FTimeout, value); }

  // The base defaults, then a timeout of 30 seconds.
  void SetDefaults() override;
  // The base copy, and from other generic options also the string and the timeout.
  void AssignConnectionOptions(const TConnectionOptions* source) override;
  // The base keys, then "connection_string" and "command_timeout"; an absent key keeps the value.
  void SaveToStorage(TStorageItem* item) override;
  void LoadFromStorage(TStorageItem* item) override;

  // The connection string: the driver opens exactly that.
  QString GetADOConnectionString() const override { return FConnectionString; }
  bool HasPort() const override { return false; }
  bool HasHost() const override { return false; }
  bool SupportsSSHTunnel() const override { return false; }

 private:
  QString FConnectionString;
  int FTimeout = 30;
};
