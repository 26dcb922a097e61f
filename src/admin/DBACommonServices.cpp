/*
 * Makes the query manager and the server manager, publishes each as the current one, and frees
 * them in reverse order.
 */
#include "DBACommonServices.h"

#include "CurrentQueryManager.h"
#include "DBACoreClassManager.h"
#include "DBACoreHost.h"
#include "DBACoreQueryManager.h"
#include "ServerManager.h"

TDBAProcessServices::TDBAProcessServices() {
  FQueryManager = GetClassManager()->ClassMethods()->CreateQueryManager();
  SetQueryManager(FQueryManager.get());
  FServerManager = std::make_unique<TServerManager>();
  SetServerManager(FServerManager.get());
}

TDBAProcessServices::~TDBAProcessServices() {
  if (GetServerManager() == FServerManager.get()) SetServerManager(nullptr);
  FServerManager.reset();
  // A query manager made current by somebody else stays in place; the global pointer is cleared
  // before its object is freed.
  if (GetQueryManager() == FQueryManager.get()) SetQueryManager(nullptr);
  FQueryManager.reset();
}

bool IsLostConnection(const std::exception& exception) {
  return dynamic_cast<const ELostConnection*>(&exception) != nullptr;
}
