#include "uAdoDBEx.h"

void TADOQueryEx::LoadResult(TEngCursor& cursor) {
  Close();
  FSource = &cursor;
  try {
    Open();
    FetchAll();
  } catch (...) {
    FSource = nullptr;
    throw;
  }
  FSource = nullptr;
}

void TADOQueryEx::InternalOpen() {
  if (!FSource) {
    TEngNativeDataset::InternalOpen();
    return;
  }
  FieldDefs().clear();
  for (const TEngColumn& column : FSource->Columns)
    FieldDefs().push_back({column.Name, column.DataType, column.Size, column.Precision, column.Required});
}

bool TADOQueryEx::FetchRecord(TDataRecord& record) {
  if (FSource) return FOwner->FetchRow(*FSource, record);
  return TEngNativeDataset::FetchRecord(record);
}

// --- TADOConnectionWrapper

TADOConnectionWrapper::TADOConnectionWrapper() : FConnection(std::make_unique<TODBCConnection>()) {}

TADOConnectionWrapper::~TADOConnectionWrapper() = default;

void TADOConnectionWrapper::Close() {
  FConnection->Close();
}

void TADOConnectionWrapper::Reconnect() {
  FConnection = std::make_unique<TODBCConnection>();
  FConnection->SetConnectionString(FConnectionString);
  FConnection->Open();
}

std::unique_ptr<TODBCStatement> TADOConnectionWrapper::CreateQuery() {
  if (!FConnection->IsOpen()) Reconnect();
  return FConnection->CreateStatement();
}

std::unique_ptr<TODBCStatement> TADOConnectionWrapper::OpenSchema(TODBCCatalogFunction function,
                                                                  const QStringList& restrictions) {
  std::unique_ptr<TODBCStatement> statement = CreateQuery();
  statement->ExecuteCatalog(function, restrictions);
  return statement;
}
