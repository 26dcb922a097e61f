/*
 * Feeds dataset rows from one of two sources and checks fields made in advance against the columns
 * that arrive. Normally opening and fetching go to the base dataset; during LoadResult, FSource
 * points at a borrowed cursor and both steps switch to it. The wide memo variant changes only
 * which field class a column gets and which fields are accepted, through virtual calls made while
 * opening. The connection wrapper at the end opens its ODBC connection on demand and hands out
 * statements on it.
 */
#include "uAdoDBEx.h"

#include "ZDbcWideFields.h"

#include <iterator>

namespace {

QString FieldTypeName(TFieldType type) {
  // Indexed by the enumerator's value, so the order must follow TFieldType; a value past the end
  // is shown as its number.
  static const char* const kNames[] = {
      "Unknown",     "String",    "Smallint",  "Integer",       "Word",     "Boolean",    "Float",
      "Currency",    "BCD",       "Date",      "Time",          "DateTime", "Bytes",      "VarBytes",
      "AutoInc",     "Blob",      "Memo",      "Graphic",       "FmtMemo",  "ParadoxOle", "DBaseOle",
      "TypedBinary", "Cursor",    "FixedChar", "WideString",    "Largeint", "ADT",        "Array",
      "Reference",   "DataSet",   "OraBlob",   "OraClob",       "Variant",  "Interface",  "IDispatch",
      "Guid",        "TimeStamp", "FMTBcd",    "FixedWideChar", "WideMemo"};
  return size_t(type) < std::size(kNames) ? QString::fromLatin1(kNames[type]) : QString::number(int(type));
}

}  // namespace

void TADOQueryEx::LoadResult(TEngCursor& cursor) {
  Close();
  FSource = &cursor;
  try {
    Open();
    // Every row must be read while FSource is still set: once it is null, FetchRecord turns to the
    // base class and its own cursor.
    FetchAll();
  } catch (...) {
    // Cleared on failure too, or the next ordinary Open would read from a cursor that may be gone.
    FSource = nullptr;
    throw;
  }
  FSource = nullptr;
}

void TADOQueryEx::InternalOpen() {
  if (!FSource) {
    TEngNativeDataset::InternalOpen();
  } else {
    FieldDefs().clear();
    for (const TEngColumn& column : FSource->Columns)
      FieldDefs().push_back({column.Name, column.DataType, column.Size, column.Precision, column.Required});
  }
  // Fields made before opening take the values of the columns in their order: each must name its
  // column and be able to hold it.
  for (int i = 0; i < FieldCount(); ++i) {
    const TField* field = Fields(i);
    // With three fields and two columns, the third field gets no definition and is reported as not
    // found. Surplus columns are not checked.
    const TFieldDef* def = size_t(i) < FieldDefs().size() ? &FieldDefs()[size_t(i)] : nullptr;
    QString error;
    if (!def || def->Name.compare(field->FieldName(), Qt::CaseInsensitive) != 0)
      error = QStringLiteral("Field '%1' not found").arg(field->FieldName());
    else if (!CheckFieldCompatibility(field, *def))
      error = QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                  .arg(field->FieldName(), FieldTypeName(field->DataType()), FieldTypeName(def->DataType));
    if (!error.isEmpty()) throw EDatabaseError(error);
  }
}

bool TADOQueryEx::CheckFieldCompatibility(const TField* field, const TFieldDef& def) const {
  // GetFieldClass is virtual, so a TMemoWideStringField passes for a memo column in wide memo mode
  // even where the data types differ.
  return field->DataType() == def.DataType || GetFieldClass(def).Info() == field->ClassType();
}

bool TADOQueryEx::FetchRecord(TDataRecord& record) {
  if (FSource) return FOwner->FetchRow(*FSource, record);
  return TEngNativeDataset::FetchRecord(record);
}

// --- TADOQueryExWithWideMemo

namespace {

bool IsMemoType(TFieldType type) {
  return type == ftMemo || type == ftFmtMemo || type == ftWideMemo;
}

bool IsStringType(TFieldType type) {
  return type == ftString || type == ftFixedChar || type == ftWideString || type == ftFixedWideChar;
}

// Floating point, currency and BCD; this layer reads exact decimal columns as ftFMTBcd.
bool IsFloatLikeType(TFieldType type) {
  return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

}  // namespace

void TADOQueryExWithWideMemo::SetWideMemo(bool value) {
  CheckInactive();
  FWideMemo = value;
}

bool TADOQueryExWithWideMemo::CheckFieldCompatibility(const TField* field, const TFieldDef& def) const {
  if (FWideMemo) {
    const TFieldType type = field->DataType();
    // One direction only: a string field may stand for a memo column, but a memo field over a
    // string column falls through to the stricter base check.
    if (IsStringType(type) && (IsStringType(def.DataType) || IsMemoType(def.DataType))) return true;
    if (IsFloatLikeType(type) && IsFloatLikeType(def.DataType)) return true;
    if (type == ftVariant) return true;
  }
  return TADOQueryEx::CheckFieldCompatibility(field, def);
}

TFieldClass TADOQueryExWithWideMemo::GetFieldClass(const TFieldDef& def) const {
  if (!IsMemoType(def.DataType)) return TADOQueryEx::GetFieldClass(def);
  return FWideMemo ? TFieldClass::Of<TMemoWideStringField>() : DefaultFieldClass(def.DataType);
}

// --- TADOConnectionWrapper

TADOConnectionWrapper::TADOConnectionWrapper() : FConnection(std::make_unique<TODBCConnection>()) {}

TADOConnectionWrapper::~TADOConnectionWrapper() = default;

void TADOConnectionWrapper::Close() {
  FConnection->Close();
}

void TADOConnectionWrapper::Reconnect() {
  // Replacing the object closes the old connection: its statements lose their handles, pointers
  // from GetConnection dangle, and callbacks set on it are not carried over.
  FConnection = std::make_unique<TODBCConnection>();
  FConnection->SetConnectionString(FConnectionString);
  FConnection->Open();
}

std::unique_ptr<TODBCStatement> TADOConnectionWrapper::CreateQuery() {
  // An open connection is reused even if the connection string has changed since; only Reconnect
  // applies the new one.
  if (!FConnection->IsOpen()) Reconnect();
  return FConnection->CreateStatement();
}

std::unique_ptr<TODBCStatement> TADOConnectionWrapper::OpenSchema(TODBCCatalogFunction function,
                                                                  const QStringList& restrictions) {
  std::unique_ptr<TODBCStatement> statement = CreateQuery();
  // A null restriction means no restriction, while an empty one is passed on as text.
  statement->ExecuteCatalog(function, restrictions);
  return statement;
}
