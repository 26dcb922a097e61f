#pragma once
// The import wizard's dealings with its target that need the database layer: the quoted table
// name, what the target's dialect and server can do, the scripts run around an import, emptying
// the table and making the server's data loader. Kept apart so that the wizard's own unit sees no
// engine header. Any thread (the caller's connection is used by one thread at a time).
#include "fruImportOptionsController.h"

#include <QString>

#include <memory>

class TBulkInsertAbility;
class TEngConnection;
class TExecuteBulkInsertCommandStrategy;
class TExtractImp;

// Each part quoted with the dialect's quote characters, a closing quote inside doubled.
QString QuotedTableName(TExtractImp* extractImp, const QString& schemaName, const QString& tableName);
// Upsert support of the dialect and the loader of the ability (none when it is null or off).
TImportTargetAbilities ImportTargetAbilities(TExtractImp* extractImp, TBulkInsertAbility* ability,
                                             bool canEmpty);
bool IsConnectionConnected(TEngConnection* connection);
// The script through the connection's script runner; a failing statement raises an Exception
// naming the script ("before" or "after") and the statement.
void RunImportScript(TEngConnection* connection, const QString& script, bool before);
void ExecuteStatement(TEngConnection* connection, const QString& sql);
// The server's loader for the connection; null when the ability offers none.
std::unique_ptr<TExecuteBulkInsertCommandStrategy> CreateImportLoader(TBulkInsertAbility* ability,
                                                                      TEngConnection* connection);
