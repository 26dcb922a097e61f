// The drivers this program ships, registered with the driver manager on its first use. A new
// client library adds its driver here.

#include "ZDbcHttpTunnel.h"
#include "ZDbcInterbase6.h"
#include "ZDbcIntfs.h"
#include "ZDbcMySql.h"
#include "ZDbcPostgreSql.h"
#include "ZDbcSqLite.h"

void RegisterBuiltInDrivers(TZDriverManager& manager) {
  manager.RegisterDriver(std::make_unique<TZSQLiteDriver>());
  manager.RegisterDriver(std::make_unique<TZMySQLDriver>());
  manager.RegisterDriver(std::make_unique<TZPostgreSQLDriver>());
  manager.RegisterDriver(std::make_unique<TZInterbase6Driver>());
  RegisterHttpTunnelDrivers(manager);
}
