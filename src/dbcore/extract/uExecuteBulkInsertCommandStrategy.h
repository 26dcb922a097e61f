#pragma once
// The base of the per-server strategies that run a server's bulk-load command (load-data, copy,
// control-file or load-table) for a prepared data file.

#include "uObject.h"

#include <QString>
#include <QStringList>

class TEngConnection;
class TExecuteBulkInsertCommandStrategy;
using TExecuteBulkInsertCommandStrategyClass = TMetaClass<TExecuteBulkInsertCommandStrategy, TEngConnection*>;

class TExecuteBulkInsertCommandStrategy : public TObject {
  VG_CLASS(TExecuteBulkInsertCommandStrategy, TObject)
 public:
  // The connection is not owned; a missing one fails an assertion.
  explicit TExecuteBulkInsertCommandStrategy(TEngConnection* connection);
  ~TExecuteBulkInsertCommandStrategy() override;

  TEngConnection* GetConnection() const { return FConnection; }
  // A server strategy's own option (shown with the bulk-load option); False in the base.
  virtual bool GetStrategyOption() { return false; }
  // A server strategy keeps the value for the load command; nothing in the base.
  virtual void SetStrategyOption(bool) {}
  // Builds and runs the server's load command for the data file. Server modules implement it; the
  // base raises EOperationNotImplemented.
  virtual void Execute(const QStringList& columns, const QString& tableName, const QString& characterSet,
                       const QString& dataFileName);

 private:
  TEngConnection* FConnection;
};
