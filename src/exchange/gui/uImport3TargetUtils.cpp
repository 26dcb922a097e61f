/*
 * Wraps the database calls an import needs around its run. The table name and the abilities come
 * from the dialect's extract implementation, the loader from the bulk insert ability, and scripts
 * and single statements run on the connection passed in. Nothing is kept between calls, so the
 * caller decides the order and owns the connection. Failures reach the caller as exceptions.
 */
#include "uImport3TargetUtils.h"

#include "DBACoreHost.h"
#include "ExtractImp.h"
#include "uBulkInsertAbility.h"
#include "uExecuteBulkInsertCommandStrategy.h"

namespace {
// Doubling the closing quote keeps it from ending the name early: with [ and ] the name a]b
// becomes [a]]b]. A null opening quote means the dialect has none, and the name is returned as it
// is.
QString QuotePart(const QString& name, QChar open, QChar close) {
  if (open.isNull()) return name;
  QString inner = name;
  inner.replace(close, QString(2, close));
  return open + inner + close;
}
}  // namespace

QString QuotedTableName(TExtractImp* extractImp, const QString& schemaName, const QString& tableName) {
  const QChar open = extractImp->GetOpenQuoteChar();
  const QChar close = extractImp->GetCloseQuoteChar();
  const QString table = QuotePart(tableName, open, close);
  // Schema and table are quoted apart and the dot stays outside the quotes: s and t give "s"."t",
  // while an empty schema gives just "t".
  return schemaName.isEmpty() ? table : QuotePart(schemaName, open, close) + u'.' + table;
}

TImportTargetAbilities ImportTargetAbilities(TExtractImp* extractImp, TBulkInsertAbility* ability,
                                             bool canEmpty) {
  TImportTargetAbilities abilities;
  abilities.SupportsUpsert = extractImp->SupportsUpsert();
  abilities.UsesUpsertInDump = extractImp->UseUpsertInDump();
  abilities.CanEmpty = canEmpty;
  // Without a supported ability the loader fields keep their defaults; the upsert fields above do
  // not depend on it.
  if (ability && ability->IsSupported()) {
    abilities.BulkInsert = true;
    abilities.LoaderName = ability->GetLoaderTerm();
    abilities.LoaderDescription = ability->GetOptionHint();
  }
  return abilities;
}

bool IsConnectionConnected(TEngConnection* connection) {
  return connection && connection->GetConnected();
}

void RunImportScript(TEngConnection* connection, const QString& script, bool before) {
  if (script.trimmed().isEmpty()) return;
  TOwned<TEngBatch> batch = connection->CreateBatch();
  // Stays -1 unless the batch reports a failing statement, which tells a statement's error from
  // one raised outside any statement.
  int failedIndex = -1;
  QString failedStatement;
  batch->OnError = [&](TEngBatch*, int index, const QString& sql, const Exception&) {
    failedIndex = index;
    failedStatement = sql.trimmed();
  };
  batch->SetSQL(script);
  try {
    batch->Execute();
  } catch (const Exception& e) {
    const QString which = before ? QStringLiteral("before") : QStringLiteral("after");
    if (failedIndex < 0)
      throw Exception(QStringLiteral("The script %1 import failed: %2").arg(which, e.Message()));
    // The index counts from 0, so the first statement is reported as 1. Statement and message go
    // into one arg call because Qt then fills both places in a single pass; in separate calls a %4
    // inside the SQL would be taken for a placeholder.
    throw Exception(QStringLiteral("The script %1 import failed at statement %2:\n%3\n%4")
                        .arg(which)
                        .arg(failedIndex + 1)
                        .arg(failedStatement, e.Message()));
  }
}

void ExecuteStatement(TEngConnection* connection, const QString& sql) {
  connection->ExecSQL(sql);
}

std::unique_ptr<TExecuteBulkInsertCommandStrategy> CreateImportLoader(TBulkInsertAbility* ability,
                                                                      TEngConnection* connection) {
  if (!ability || !ability->IsSupported()) return nullptr;
  return std::unique_ptr<TExecuteBulkInsertCommandStrategy>(ability->GetStrategyClass().Create(connection));
}
