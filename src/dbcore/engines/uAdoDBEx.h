#pragma once
// The driver dataset of the ODBC engine's datasets (TEngADODataset): reads the rows of a statement
// run on an ODBC connection as navigation reaches them, or holds the rows of a further result of
// that statement, read whole. Its kin that reads long text as Unicode memo fields
// (TADOQueryExWithWideMemo), the refresh of a dataset's parameters from its cursor
// (SetParamsFromCursor), and the ODBC connection behind the data import's ODBC source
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

  // Whether a field made before opening may stand for a column of the definition. Such fields
  // take the columns' values in order: at opening each must name the column at its position
  // (EDatabaseError "Field '<name>' not found" otherwise) and pass this check (EDatabaseError "Type
  // mismatch for field '<name>', expecting: <field's type> actual: <column's type>" otherwise).
  // Here: the same data type, or the class this dataset makes for the column.
  virtual bool CheckFieldCompatibility(const TField* field, const TFieldDef& def) const;

 protected:
  void InternalOpen() override;
  bool FetchRecord(TDataRecord& record) override;

 private:
  TEngDataset* FOwner;
  TEngCursor* FSource = nullptr;
};

// Reads long text columns as Unicode memo fields (TMemoWideStringField) while wide memo mode is on,
// as it is from creation; with the mode off a long text column gets the dataset layer's plain memo
// field (TMemoField, TWideMemoField). In wide memo mode fields made before opening may also stand
// for a column of a related type: a string or wide-string field for a string, memo or
// wide-string column; a float, currency or BCD field for a float, currency or BCD column; a
// variant field for any column.
class TADOQueryExWithWideMemo : public TADOQueryEx {
  VG_CLASS(TADOQueryExWithWideMemo, TADOQueryEx)
 public:
  explicit TADOQueryExWithWideMemo(TEngDataset* owner) : TADOQueryEx(owner) {}
  bool GetWideMemo() const { return FWideMemo; }
  // Only while closed (the fields are made at opening).
  void SetWideMemo(bool value);
  bool CheckFieldCompatibility(const TField* field, const TFieldDef& def) const override;

 protected:
  TFieldClass GetFieldClass(const TFieldDef& def) const override;

 private:
  bool FWideMemo = true;
};

// Refreshes the output, in-out and result parameters of an ODBC dataset from its open cursor:
// the values a routine call gave back. Drivers hand them over once the statement's results are
// read to their end, so the dataset first reads every row of its result and the cursor then steps
// past any further result (read those first where they matter). Raises EDatabaseError when the
// dataset has no open cursor, and the driver's error when a value cannot be read.
void SetParamsFromCursor(TADOQueryEx* dataset);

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
