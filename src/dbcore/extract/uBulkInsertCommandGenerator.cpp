/*
 * Keeps its own copies of the table, file, columns and encoding, which a derived BuildCommand
 * reads through the getters.
 */
#include "uBulkInsertCommandGenerator.h"

TBulkInsertCommandGenerator::TBulkInsertCommandGenerator(const QStringList& columns, const QString& tableName,
                                                         const QString& fileName, const QString& encoding)
    : FTableName(tableName), FFileName(fileName), FColumns(columns), FEncoding(encoding) {}

TBulkInsertCommandGenerator::~TBulkInsertCommandGenerator() = default;
