#pragma once
// The DB2 directory and host: the list of the databases the local client can reach without
// connecting, and the DB2 server versions the module knows. The client's database directory is
// the data source list of unixODBC (user and system odbc.ini, in the order the driver manager
// gives them): a DB2 database is cataloged here as an ODBC data source of the DB2 driver.
//
// Threads: the listing asks the driver manager only; it may run on any thread.

#include "ADOConnection.h"

#include <QStringList>

// The process-wide access to the database directory.
class TDB2PlainDriver {
 public:
  static TDB2PlainDriver& Instance();
  // Clears the list, then adds the name of every data source of the driver manager, trimmed of
  // blanks, in directory order. A driver manager that refuses the listing raises EODBCError.
  void GetDatabaseAliases(QStringList& list);

 private:
  TDB2PlainDriver() = default;
};

class TDB2Host : public TADOHost {
  VG_OBJECT(TDB2Host, TADOHost)
 public:
  using TADOHost::TADOHost;
  // The aliases of the database directory.
  void GetDatabaseNames(QStringList& strings, bool onlyConnectable) override;
  // 11.0.0.0.
  int GetLatestKnownVersion() override { return 11000000; }
  // Exactly "DB2 9", "DB2 10" and "DB2 11" (see DB2SupportedVersions).
  void GetSupportedVersions(QStringList& versions) override;
};

// The versions a DB2 host knows: "DB2 9", "DB2 10", "DB2 11", with the packed versions 9000000,
// 10000000 and 11000000 beside them; the lists are cleared first.
void DB2SupportedVersions(QStringList& names, QList<int>& packed);
