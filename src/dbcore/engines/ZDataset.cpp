/*
 * Runs a statement on the driver connection and turns the cursor's rows into dataset records.
 * InternalOpen executes the query and builds the field definitions, FetchRecord walks the cursor
 * forward, and InternalClose drops it. FPrefetched links the first two: it tells FetchRecord that
 * opening has already stepped onto the first row. Changing the connection or the SQL closes the
 * dataset first.
 */
#include "ZDataset.h"

#include "uCoreExceptions.h"

#include <algorithm>

TFieldType FieldTypeOfSQLType(TZSQLType type) {
  switch (type) {
    case TZSQLType::stBoolean:
      return ftBoolean;
    case TZSQLType::stInteger:
      return ftInteger;
    case TZSQLType::stLong:
      return ftLargeint;
    case TZSQLType::stDouble:
    case TZSQLType::stBigDecimal:
      return ftFloat;
    case TZSQLType::stCurrency:
      return ftCurrency;
    case TZSQLType::stBytes:
    case TZSQLType::stGUID:
      return ftBlob;
    default:
      // Dates and times stay text: the file keeps them in the storage format its creator chose.
      return ftWideString;
  }
}

TZReadOnlyQuery::TZReadOnlyQuery() = default;

TZReadOnlyQuery::~TZReadOnlyQuery() = default;

// Closes while the object is still whole, so virtual calls made during closing still reach this
// class.
void TZReadOnlyQuery::BeforeDestruction() {
  Close();
  TDataSet::BeforeDestruction();
}

void TZReadOnlyQuery::SetConnection(TZConnection* value) {
  if (value == FConnection) return;
  Close();
  FConnection = value;
}

void TZReadOnlyQuery::SetSQL(const QString& value) {
  if (value == FSQL) return;
  Close();
  FSQL = value;
}

IZConnection& TZReadOnlyQuery::CheckDbcConnection() const {
  if (!FConnection) throw EDatabaseError(QStringLiteral("Connection component not defined."));
  IZConnection* connection = FConnection->GetDbcConnection();
  if (!connection) throw EDatabaseError(QStringLiteral("Connection is not established"));
  return *connection;
}

void TZReadOnlyQuery::InternalOpen() {
  IZConnection& connection = CheckDbcConnection();
  FResultSet = connection.ExecuteQuery(FSQL);
  const int count = FResultSet->GetColumnCount();
  FieldDefs().clear();
  FColumnTypes.clear();
  // Columns without a declared type take their kind from the first row.
  const bool typesKnown = [&] {
    for (int i = 0; i < count; ++i)
      if (FResultSet->GetColumnTypeName(i).isEmpty()) return false;
    return true;
  }();
  // An empty result is fine here: the failed step is noticed later, when FetchRecord finds row
  // number 0.
  if (!typesKnown) FResultSet->Next();
  for (int i = 0; i < count; ++i) {
    TFieldDef def;
    def.Name = FResultSet->GetColumnName(i);
    def.DataType = FieldTypeOfSQLType(FResultSet->GetColumnType(i));
    FieldDefs().push_back(def);
    FColumnTypes.push_back(def.DataType);
  }
  FPrefetched = !typesKnown;
}

void TZReadOnlyQuery::InternalClose() {
  if (FResultSet) FResultSet->Close();
  FResultSet.reset();
  FPrefetched = false;
}

bool TZReadOnlyQuery::FetchRecord(TDataRecord& record) {
  if (!FResultSet) return false;
  // The cursor already stands on row 1, so the first fetch reads it without calling Next; stepping
  // again would lose that row.
  if (FPrefetched) {
    FPrefetched = false;
    if (FResultSet->GetRow() == 0) return false;
  } else if (!FResultSet->Next()) {
    return false;
  }
  const int count = std::min(int(record.size()), FResultSet->GetColumnCount());
  for (int i = 0; i < count; ++i) {
    // A null column leaves its slot untouched, so the record has to arrive with empty values.
    if (FResultSet->IsNull(i)) continue;
    switch (FColumnTypes[size_t(i)]) {
      case ftBoolean:
        record[size_t(i)] = FResultSet->GetBoolean(i);
        break;
      case ftBlob:
        record[size_t(i)] = FResultSet->GetBytes(i);
        break;
      default:
        record[size_t(i)] = FResultSet->GetValue(i);
    }
  }
  return true;
}

void TZReadOnlyQuery::ExecSQL() {
  IZConnection& connection = CheckDbcConnection();
  // Reset first, so a failing statement does not leave the previous count behind.
  FRowsAffected = -1;
  FRowsAffected = connection.ExecuteUpdate(FSQL);
}

void TZQuery::InternalPost(const TDataRecord&, bool) {
  RaiseOperationNotImplemented();
}

void TZQuery::InternalDelete(const TDataRecord&) {
  RaiseOperationNotImplemented();
}
