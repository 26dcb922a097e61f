#pragma once
// The driver dataset of the ODBC engine's datasets (TEngADODataset): reads the rows of a statement
// run on an ODBC connection as navigation reaches them, or holds the rows of a further result of
// that statement, read whole. And the ODBC connection behind the data import's ODBC source
// (TADOConnectionWrapper).

#include "DBACoreHost.h"
#include "uODBC.h"

#include <memory>

class TADOQueryEx : public TEngNativeDataset {
  VG_CLASS(TADOQueryEx, TEngNativeDataset)
 public:
  explicit TADOQueryEx(TEngDataset* owner) : TEngNativeDataset(owner), FOwner(owner) {}

  // Opens on the current result of another dataset's cursor and reads every row of it; the
  // cursor is not kept, so it may step on to its next result afterwards.
  void LoadResult(TEngCursor& cursor);
  // The cursor of the statement this dataset runs; null while closed or for a loaded result.
  TEngCursor* GetResultCursor() const { return GetCursor(); }

 protected:
  void InternalOpen() override;
  bool FetchRecord(TDataRecord& record) override;

 private:
  TEngDataset* FOwner;
  TEngCursor* FSource = nullptr;
};

// The connection of the import's ODBC source: the import wizard owns one for its lifetime, sets
// the connection string the user gave and reconnects when it changes; the ODBC importer lists the
// source's tables through it and reads through its statements. The string is handed to the driver
// as it stands (credentials included), never logged or shown unmasked.
class TADOConnectionWrapper {
 public:
  TADOConnectionWrapper();
  ~TADOConnectionWrapper();
  TADOConnectionWrapper(const TADOConnectionWrapper&) = delete;
  TADOConnectionWrapper& operator=(const TADOConnectionWrapper&) = delete;

  // The string the next Reconnect uses.
  const QString& GetConnectionString() const { return FConnectionString; }
  void SetConnectionString(const QString& value) { FConnectionString = value; }
  void Close();
  // A new connection on the connection string, opened; a failure raises the driver's error and
  // leaves a new, closed connection.
  void Reconnect();
  bool IsOpen() const { return FConnection->IsOpen(); }
  TODBCConnection* GetConnection() const { return FConnection.get(); }
  // A statement on the connection (opened first when closed); the caller frees it before the
  // wrapper closes.
  std::unique_ptr<TODBCStatement> CreateQuery();
  // A catalog function's result (SQLTables, SQLColumns ...) with the given restrictions.
  std::unique_ptr<TODBCStatement> OpenSchema(TODBCCatalogFunction function, const QStringList& restrictions);

 private:
  QString FConnectionString;
  std::unique_ptr<TODBCConnection> FConnection;
};
