/*
 * Holds the connection for a server's bulk load and supplies the fallback Execute, which ignores
 * its arguments and raises, so a strategy without its own cannot load.
 */
#include "uExecuteBulkInsertCommandStrategy.h"

#include "uCoreExceptions.h"

TExecuteBulkInsertCommandStrategy::TExecuteBulkInsertCommandStrategy(TEngConnection* connection)
    : FConnection(connection) {
  VG_ASSERT(connection != nullptr, "a bulk-insert strategy needs a connection");
}

TExecuteBulkInsertCommandStrategy::~TExecuteBulkInsertCommandStrategy() = default;

void TExecuteBulkInsertCommandStrategy::Execute(const QStringList&, const QString&, const QString&,
                                                const QString&) {
  RaiseOperationNotImplemented();
}
