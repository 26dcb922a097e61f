#pragma once
// The database layer's process-wide services the common data module makes, kept apart from the
// module's own unit: the settings' storing classes and the engine share enumerator names.

#include <exception>
#include <memory>

class TDBACoreQueryManager;
class TServerManager;

// The current query manager (made by the current class manager) and a new server manager, both
// current for the life of the object; the destructor frees them in reverse order, and each stops
// being the current one.
class TDBAProcessServices {
 public:
  TDBAProcessServices();
  ~TDBAProcessServices();
  TDBAProcessServices(const TDBAProcessServices&) = delete;
  TDBAProcessServices& operator=(const TDBAProcessServices&) = delete;

  TServerManager* GetServerManager() const { return FServerManager.get(); }

 private:
  std::unique_ptr<TDBACoreQueryManager> FQueryManager;
  std::unique_ptr<TServerManager> FServerManager;
};

// Whether the exception reports a lost database connection (ELostConnection).
bool IsLostConnection(const std::exception& exception);
