#include "MetadataCompiler.h"

#include "Host.h"

TMetadataCompiler::TMetadataCompiler(TVGObject* host) : TVGObject(host) {}

THost* TMetadataCompiler::GetHost() {
  TVGObject* parent = GetParent();
  return parent && parent->InheritsFrom(THost::StaticClass()) ? static_cast<THost*>(parent) : nullptr;
}

TEngConnection* TMetadataCompiler::GetConnection() {
  THost* host = GetHost();
  return host ? host->GetConnection() : nullptr;
}

bool TMetadataCompiler::InTransaction() {
  THost* host = GetHost();
  return host && host->InTransaction();
}

void TMetadataCompiler::StartTransactionStep(TEngConnection* connection) {
  if (!connection->GetConnected()) connection->Connect();
  try {
    if (InTransaction() && FExecuted) connection->Rollback();
    if (!InTransaction()) connection->StartTransaction();
  } catch (const Exception& error) {
    if (!connection->IsReconnectError(error.Message())) {
      FErrorText = error.Message();
      throw;
    }
    // The engine says the session is gone: open it once more, with no further retry.
    connection->Disconnect();
    connection->Connect();
    if (connection->InTransaction()) connection->Rollback();
    connection->StartTransaction();
  }
}

void TMetadataCompiler::Execute(const QString& text) {
  FErrorText.clear();
  FSQL = text;
  THost* host = GetHost();
  VG_ASSERT(host != nullptr, "MetadataCompiler: the compiler has no host");
  TOwned<TEngBatch> batch = host->CreateBatch();
  FErrorStatement.clear();
  batch->OnError = [this](TEngBatch*, int index, const QString& sql, const Exception&) {
    FErrorStatementIndex = index;
    FErrorStatement = sql;
  };
  batch->SetSQL(FSQL);
  if (FUseTransaction) StartTransactionStep(GetConnection());
  FExecuted = true;
  try {
    batch->Execute();
    FErrorText.clear();
  } catch (const Exception& error) {
    FErrorText = error.Message();
    throw;
  }
}

void TMetadataCompiler::Commit() {
  if (!FUseTransaction || !InTransaction()) return;
  try {
    GetConnection()->Commit();
  } catch (Exception& error) {
    // The script's work must go with a refused commit, or the next commit of the connection would
    // apply what was reported as failed. The Firebird driver has rolled the transaction back
    // itself by now (with auto-commit off it has started an empty one, which the rollback here
    // only trades for another); a driver whose server keeps the transaction open after refusing the
    // commit (SQLite over a deferred foreign key) has it rolled back here. The refusal is the
    // error to report, and a rollback that fails too is said with it: the work may then still be
    // pending.
    try {
      if (InTransaction()) GetConnection()->Rollback();
    } catch (const Exception& rollbackError) {
      error.SetMessage(
          error.Message() +
          QStringLiteral("\nRolling the transaction back failed too, so its changes may still be "
                         "pending on this connection: ") +
          rollbackError.Message());
    }
    FErrorText = error.Message();
    throw;
  }
}

void TMetadataCompiler::Rollback() {
  if (FUseTransaction && InTransaction()) GetConnection()->Rollback();
}

void TMetadataCompiler::Finish() {
  if (HasError())
    Rollback();
  else
    Commit();
}
