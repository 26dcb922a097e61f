#pragma once
// Hands the SQL editor the logical connection on which its statements run, and gives it back when
// the editor is done with it. The editor acquires the retriever before a run of statements, asks
// for the connection per statement and releases it afterwards (also after a failure); acquire and
// release alternate. The single-connection retriever holds one connection of a connection
// manager: the manager's main connection (shared with the rest of the program) or an extra one of
// its own, which is freed with the retriever.
//
//   auto retriever = std::make_shared<TSingleConnectionRetriever>(manager->AddConnection(), manager);
//   retriever->Acquire();
//   try { Run(retriever->GetConnection()); } catch (...) { retriever->Release(); throw; }
//   retriever->Release();
//
// GUI thread only.

#include <memory>

class TConnectionManager;
class TLogicalConnection;

class ISQLEditorConnectionRetriever {
 public:
  virtual ~ISQLEditorConnectionRetriever() = default;
  virtual void Acquire() = 0;
  virtual TLogicalConnection* GetConnection() = 0;
  virtual void Release() = 0;
};

using ISQLEditorConnectionRetrieverPtr = std::shared_ptr<ISQLEditorConnectionRetriever>;

class TCustomConnectionRetriever {
 public:
  // The manager is not owned.
  explicit TCustomConnectionRetriever(TConnectionManager* manager) : FManager(manager) {}
  virtual ~TCustomConnectionRetriever() = default;
  TConnectionManager* GetManager() const { return FManager; }

 protected:
  // Run when the connection is taken and when it is given back; nothing in the base.
  virtual void DoAcquire() {}
  virtual TLogicalConnection* DoGetConnection() = 0;
  virtual void DoRelease() {}

 private:
  TConnectionManager* FManager;
};

class TSingleConnectionRetriever : public TCustomConnectionRetriever, public ISQLEditorConnectionRetriever {
 public:
  // The connection is one of the manager's (its main connection or an extra one).
  TSingleConnectionRetriever(TLogicalConnection* connection, TConnectionManager* manager);
  // Hands the connection back to the manager, which frees it unless it is the main connection.
  ~TSingleConnectionRetriever() override;

  // Assertion failures ("Assertion failure", uSQLEditorConnectionRetriever) for a second acquire,
  // a release without acquire and a connection asked for outside an acquired span.
  void Acquire() override;
  TLogicalConnection* GetConnection() override;
  void Release() override;
  bool IsAcquired() const { return FAcquired; }

 protected:
  TLogicalConnection* DoGetConnection() override { return FConnection; }

 private:
  TLogicalConnection* FConnection;
  bool FAcquired = false;
};
