#pragma once
// The datasets of the driver layer: a query over one statement of a connection component, whose
// rows are read from the driver's forward-only result set as navigation reaches them (one row
// at a time when unidirectional).

#include "ZConnection.h"
#include "uDataSet.h"

class TZReadOnlyQuery : public TDataSet {
  VG_CLASS(TZReadOnlyQuery, TDataSet)
 public:
  TZReadOnlyQuery();
  ~TZReadOnlyQuery() override;
  void BeforeDestruction() override;

  TZConnection* GetConnection() const { return FConnection; }
  // Closes the query when the connection changes.
  void SetConnection(TZConnection* value);
  const QString& GetSQL() const { return FSQL; }
  // Closes an open query.
  void SetSQL(const QString& value);
  bool GetParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool value) { FParamCheck = value; }

  // Runs the statement, which returns no rows to keep; RowsAffected gives its count.
  void ExecSQL();
  qint64 RowsAffected() const { return FRowsAffected; }
  // The open result set; null when closed.
  IZResultSet* GetResultSet() const { return FResultSet.get(); }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool FetchRecord(TDataRecord& record) override;
  IZConnection& CheckDbcConnection() const;

 private:
  TZConnection* FConnection = nullptr;
  QString FSQL;
  bool FParamCheck = true;
  qint64 FRowsAffected = -1;
  std::unique_ptr<IZResultSet> FResultSet;
  std::vector<TFieldType> FColumnTypes;
  // The first row was read while opening (to learn the kinds of untyped columns).
  bool FPrefetched = false;
};

// The dataset of grids and result windows. Writing changed rows back is not offered: posting or
// deleting a record raises instead of keeping a change the database never sees.
class TZQuery : public TZReadOnlyQuery {
  VG_CLASS(TZQuery, TZReadOnlyQuery)
 protected:
  void InternalPost(const TDataRecord& record, bool inserting) override;
  void InternalDelete(const TDataRecord& record) override;
};

// The dataset field type of a driver column type.
TFieldType FieldTypeOfSQLType(TZSQLType type);
