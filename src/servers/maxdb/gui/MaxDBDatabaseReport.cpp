/*
 * Registers a capture-free maker that builds a fresh report on demand.
 */
#include "MaxDBDatabaseReport.h"

void RegisterMaxDBDatabaseReport() {
  RegisterDatabaseReportClass(QStringLiteral("TMaxDBDatabaseReport"),
                              [] { return std::make_unique<TMaxDBDatabaseReport>(); });
}
