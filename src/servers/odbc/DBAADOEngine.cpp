/*
 * Translates the type descriptions of an ODBC driver into ADO type codes and answers questions
 * about a column's type from them. AddTypeInfoRow fills a connection's list of driver types, one
 * row at a time and in driver order, which later lookups depend on. A TADODataType is then bound
 * to an entry of that list, either by code and size when metadata is loaded or by name when the
 * name is set. The classification, size and transfer methods work from the bound entry, falling
 * back to the stored ADO code when the entry has none.
 */
#include "DBAADOEngine.h"

#include "Host.h"
#include "MetaDatabase.h"
#include "MetaObject.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace {

// Type codes of the DB2 CLI driver outside the standard set.
constexpr short kSQLLongVarGraphic = -97;
constexpr short kSQLBlob = -98;
constexpr short kSQLClob = -99;
constexpr short kSQLDBClob = -350;
constexpr short kSQLXML = -370;

// Covers the standard long types and the driver-specific ones above. The result only fills IsLong;
// the ADO code is chosen separately in ADOTypeFromSQLType, so a new long type has to be added in
// both places.
bool IsLongSQLType(short sqlType) {
  switch (sqlType) {
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_LONGVARBINARY:
    case kSQLLongVarGraphic:
    case kSQLBlob:
    case kSQLClob:
    case kSQLDBClob:
    case kSQLXML:
      return true;
    default:
      return false;
  }
}

// Only padded text and binary types count as fixed length; numbers and dates answer false.
bool IsFixedLengthSQLType(short sqlType) {
  return sqlType == SQL_CHAR || sqlType == SQL_WCHAR || sqlType == SQL_BINARY;
}

// Null, missing or non-numeric values become 0, and large ones are clamped instead of wrapping. A
// reported column size of 4294967295 becomes 2147483647, where a plain cast would give -1.
qint32 IntOf(const QVariant& value) {
  bool ok = false;
  const qint64 number = value.toLongLong(&ok);
  if (!ok) return 0;
  return qint32(
      std::clamp<qint64>(number, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Any nonzero number is true. Text that is not a number, such as "Y", reads as 0 and therefore as
// false.
bool FlagOf(const QVariant& value) {
  return !value.isNull() && IntOf(value) != 0;
}

}  // namespace

// The sign only matters for the four integer types: SQL_INTEGER gives 19 when unsigned and 3
// otherwise. Both the ODBC 2 and ODBC 3 date and time codes are accepted. A code not listed here
// becomes 202, wide text, so an unfamiliar driver type is still treated as characters.
int ADOTypeFromSQLType(short sqlType, bool isUnsigned) {
  switch (sqlType) {
    case SQL_CHAR:
      return 129;
    case SQL_VARCHAR:
      return 200;
    case SQL_LONGVARCHAR:
    case kSQLClob:
      return 201;
    case SQL_WCHAR:
      return 130;
    case SQL_WVARCHAR:
      return 202;
    case SQL_WLONGVARCHAR:
    case kSQLLongVarGraphic:
    case kSQLDBClob:
    case kSQLXML:
      return 203;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return 131;
    case SQL_TINYINT:
      return isUnsigned ? 17 : 16;
    case SQL_SMALLINT:
      return isUnsigned ? 18 : 2;
    case SQL_INTEGER:
      return isUnsigned ? 19 : 3;
    case SQL_BIGINT:
      return isUnsigned ? 21 : 20;
    case SQL_REAL:
      return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return 5;
    case SQL_BIT:
      return 11;
    case SQL_BINARY:
      return 128;
    case SQL_VARBINARY:
      return 204;
    case SQL_LONGVARBINARY:
    case kSQLBlob:
      return 205;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return 133;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return 134;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return 135;
    case SQL_GUID:
      return 72;
    default:
      return 202;
  }
}

// The fallback text matters to TADODataType::GetObjectName, which looks for exactly "<Unknown>"
// before asking this function for a better name.
QString ADOTypeName(int adoType) {
  switch (adoType) {
    case 0:
      return QStringLiteral("Empty");
    case 2:
      return QStringLiteral("SmallInt");
    case 3:
      return QStringLiteral("Integer");
    case 4:
      return QStringLiteral("Single");
    case 5:
      return QStringLiteral("Double");
    case 6:
      return QStringLiteral("Currency");
    case 7:
      return QStringLiteral("Date");
    case 8:
      return QStringLiteral("BSTR");
    case 9:
      return QStringLiteral("IDispatch");
    case 10:
      return QStringLiteral("Error");
    case 11:
      return QStringLiteral("Boolean");
    case 12:
      return QStringLiteral("Variant");
    case 13:
      return QStringLiteral("IUnknown");
    case 14:
      return QStringLiteral("Decimal");
    case 16:
      return QStringLiteral("TinyInt");
    case 17:
      return QStringLiteral("UnsignedTinyInt");
    case 18:
      return QStringLiteral("UnsignedSmallInt");
    case 19:
      return QStringLiteral("UnsignedInt");
    case 20:
      return QStringLiteral("BigInt");
    case 21:
      return QStringLiteral("UnsignedBigInt");
    case 64:
      return QStringLiteral("FileTime");
    case 72:
      return QStringLiteral("GUID");
    case 128:
      return QStringLiteral("Binary");
    case 129:
      return QStringLiteral("Char");
    case 130:
      return QStringLiteral("WChar");
    case 131:
      return QStringLiteral("Numeric");
    case 132:
      return QStringLiteral("UserDefined");
    case 133:
      return QStringLiteral("DBDate");
    case 134:
      return QStringLiteral("DBTime");
    case 135:
      return QStringLiteral("DBTimeStamp");
    case 136:
      return QStringLiteral("Chapter");
    case 137:
      return QStringLiteral("DBFileTime");
    case 138:
      return QStringLiteral("PropVariant");
    case 139:
      return QStringLiteral("VarNumeric");
    case 200:
      return QStringLiteral("VarChar");
    case 201:
      return QStringLiteral("LongVarChar");
    case 202:
      return QStringLiteral("VarWChar");
    case 203:
      return QStringLiteral("LongVarWChar");
    case 204:
      return QStringLiteral("VarBinary");
    case 205:
      return QStringLiteral("LongVarBinary");
    default:
      return QStringLiteral("<Unknown>");
  }
}

// ---------------------------------------------------------------------------------------------------
// TADOInternalDataTypes

TADOInternalDataTypes::TADOInternalDataTypes() : FUnknown(std::make_unique<TADOUnknownDataType>()) {}

TADOInternalDataTypes::~TADOInternalDataTypes() = default;

// Among entries of the code, the best match wins if it is large enough, then the last entry that
// fits, then the last one of that code even if too small. With entries 255 (best match) and 4000,
// size 100 finds the first, 1000 the second, and 5000 also the second. The list keeps ownership of
// the result, and a code without entries gives the unknown type instead of null.
TADOInternalDataType* TADOInternalDataTypes::FindByTypeAndSize(int typeCode, qint64 size) const {
  TADOInternalDataType* lastFitting = nullptr;
  TADOInternalDataType* lastOfCode = nullptr;
  for (const auto& item : FItems) {
    if (item->DataType != typeCode) continue;
    lastOfCode = item.get();
    if (item->ColumnSize >= size) {
      if (item->BestMatch) return item.get();
      lastFitting = item.get();
    }
  }
  if (lastFitting) return lastFitting;
  if (lastOfCode) return lastOfCode;
  return FUnknown.get();
}

// The first entry with the name wins, ignoring case. A failed search returns the unknown type, so
// callers test IsUnknown and not null.
TADOInternalDataType* TADOInternalDataTypes::FindByName(const QString& name) const {
  for (const auto& item : FItems)
    if (item->GetDisplayName().compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return FUnknown.get();
}

void TADOInternalDataTypes::AddTypeInfoRow(const TCorvaneSchemaRow& row, bool isMySQL) {
  const QString typeName = row.value(QStringLiteral("TYPE_NAME")).toString();
  // MySQL rows for auto-increment variants are left out; otherwise they would compete with the
  // ordinary integer types in the lookups by code and by name.
  if (isMySQL && typeName.toUpper().contains(QStringLiteral("AUTO_INCREMENT"))) return;
  auto item = std::make_unique<TADOInternalDataType>();
  const short sqlType = short(IntOf(row.value(QStringLiteral("DATA_TYPE"))));
  // Has to be read before the next line, which needs the sign to choose the ADO code. A null
  // attribute, usual for types that are not numeric, counts as signed.
  item->UnsignedAttribute = FlagOf(row.value(QStringLiteral("UNSIGNED_ATTRIBUTE")));
  item->DataType = ADOTypeFromSQLType(sqlType, item->UnsignedAttribute);
  // ODBC 2 drivers name two columns differently.
  item->ColumnSize =
      IntOf(row.contains(QStringLiteral("COLUMN_SIZE")) ? row.value(QStringLiteral("COLUMN_SIZE"))
                                                        : row.value(QStringLiteral("PRECISION")));
  item->AutoUniqueValue = FlagOf(row.contains(QStringLiteral("AUTO_UNIQUE_VALUE"))
                                     ? row.value(QStringLiteral("AUTO_UNIQUE_VALUE"))
                                     : row.value(QStringLiteral("AUTO_INCREMENT")));
  item->IsLong = IsLongSQLType(sqlType);
  item->IsFixedLength = IsFixedLengthSQLType(sqlType);
  item->FixedPrecScale = FlagOf(row.value(QStringLiteral("FIXED_PREC_SCALE")));
  item->Searchable = FlagOf(row.value(QStringLiteral("SEARCHABLE")));
  item->CaseSensitive = FlagOf(row.value(QStringLiteral("CASE_SENSITIVE")));
  item->MinimumScale = IntOf(row.value(QStringLiteral("MINIMUM_SCALE")));
  item->MaximumScale = IntOf(row.value(QStringLiteral("MAXIMUM_SCALE")));
  item->TypeName = typeName;
  item->LiteralPrefix = row.value(QStringLiteral("LITERAL_PREFIX")).toString();
  item->LiteralSuffix = row.value(QStringLiteral("LITERAL_SUFFIX")).toString();
  item->CreateParams = row.value(QStringLiteral("CREATE_PARAMS")).toString();
  item->LocalTypeName = row.value(QStringLiteral("LOCAL_TYPE_NAME")).toString();
  // Drivers list the types of one SQL type closest first.
  item->BestMatch = true;
  // The new item is not in the list yet, so it is compared only with earlier rows, and the first
  // row of each ADO code stays the best match. Codes are compared after translation: SQL_DECIMAL
  // and SQL_NUMERIC both become 131, so only the first of the two keeps the mark.
  for (const auto& other : FItems)
    if (other->DataType == item->DataType) item->BestMatch = false;
  FItems.push_back(std::move(item));
}

// ---------------------------------------------------------------------------------------------------
// TADODataType

TADODataType::TADODataType(TVGObject* parent) : TMetaDataType(parent) {}

TCorvaneConnection* TADODataType::OwnerConnection() {
  TMetaDatabase* database = GetDatabase();
  THost* host = database ? database->GetHost() : nullptr;
  return host ? dynamic_cast<TCorvaneConnection*>(host->GetConnection()) : nullptr;
}

// An explicitly set list takes priority. Otherwise the connection's list is looked up on each call
// and not stored, so the answer follows the owner object; without a generic connection it is null.
TADOInternalDataTypes* TADODataType::GetProviderTypes() {
  if (FProviderTypes) return FProviderTypes;
  TCorvaneConnection* connection = OwnerConnection();
  return connection ? connection->GetProviderTypes() : nullptr;
}

// Callers use the result without a null check, so an unbound type gets the unknown type of its
// list, or a shared static one when there is no list.
const TADOInternalDataType* TADODataType::GetProviderType() {
  if (FProviderType) return FProviderType;
  static const TADOUnknownDataType unknown;
  TADOInternalDataTypes* types = GetProviderTypes();
  return types ? types->GetUnknown() : &unknown;
}

// The driver entry decides if it carries a code; the ADO code of the last load or assignment
// serves only when that code is 0.
qint32 TADODataType::GetEffectiveType() {
  const qint32 code = GetProviderType()->DataType;
  return code != 0 ? code : FADOType;
}

// The stored code is set even if the driver lists no matching type, so that GetEffectiveType and
// GetObjectName still have something to work from. The provider entry must be found before the
// name, which is taken from it.
void TADODataType::BindType(qint32 adoType, qint32 size, qint32 precision) {
  FADOType = adoType;
  TADOInternalDataTypes* types = GetProviderTypes();
  FProviderType = types ? types->FindByTypeAndSize(adoType, size) : nullptr;
  const TADOInternalDataType* bound = GetProviderType();
  QString name = bound->GetDisplayName();
  // MySQL drivers that list no national fixed type: "nchar"; MS SQL Server's xml type is read as
  // national text.
  if (bound->IsUnknown() && adoType == 130) {
    TCorvaneConnection* connection = OwnerConnection();
    if (connection && connection->IsMySQL()) name = QStringLiteral("nchar");
  }
  if (!bound->IsUnknown() && adoType == 130 &&
      name.compare(QStringLiteral("XML"), Qt::CaseInsensitive) == 0) {
    TCorvaneConnection* connection = OwnerConnection();
    if (connection && connection->IsMSSQL()) name = QStringLiteral("ntext");
  }
  // The base method is called on purpose: this class's own SetObjectName would search again by
  // name and replace the entry just chosen by code and size.
  TMetaDataType::SetObjectName(name);
  SetSize(size);
  SetPrecision(precision);
}

// DATA_TYPE is passed on as an ADO code here, whereas AddTypeInfoRow receives an SQL type and
// translates it. A character length of 30 gives size 30 and precision 0. Without a length, the
// numeric columns are used: precision 10 and scale 2 give size 10 and precision 2, so the
// precision property holds the scale.
void TADODataType::LoadFromSchemaRow(const TCorvaneSchemaRow& row) {
  const qint32 code = IntOf(row.value(QStringLiteral("DATA_TYPE")));
  qint32 size = IntOf(row.value(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")));
  qint32 precision = 0;
  if (size == 0) {
    size = IntOf(row.value(QStringLiteral("NUMERIC_PRECISION")));
    precision = IntOf(row.value(QStringLiteral("NUMERIC_SCALE")));
  }
  BindType(code, size, precision);
}

void TADODataType::LoadFromQuery(TEngQuery* query, int) {
  TCorvaneSchemaRow row;
  for (const char* column : {"DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE"}) {
    const int index = query->GetFieldIndex(QLatin1String(column));
    // Columns absent from the result are simply not inserted and later read as 0.
    if (index >= 0) row.insert(QLatin1String(column), query->GetFieldValue(index));
  }
  LoadFromSchemaRow(row);
}

// Rebinds to the driver type of that name but leaves FADOType alone, so the earlier code remains
// the fallback of GetEffectiveType.
void TADODataType::SetObjectName(const QString& value) {
  TADOInternalDataTypes* types = GetProviderTypes();
  FProviderType = types ? types->FindByName(value) : nullptr;
  TMetaDataType::SetObjectName(value);
}

// For a type the driver does not list, the ADO name is shown instead, for example "VarWChar" for
// code 202. The stored name itself is not changed.
QString TADODataType::GetObjectName() {
  const QString name = TMetaDataType::GetObjectName();
  if (name.compare(QStringLiteral("<Unknown>"), Qt::CaseInsensitive) == 0) return ADOTypeName(FADOType);
  return name;
}

void TADODataType::GetDefaultTypeName(QString& text) {
  TMetaDataType::GetDefaultTypeName(text);
  TADOInternalDataTypes* types = GetProviderTypes();
  // The base default is kept if the driver knows it or has listed no types at all; otherwise the
  // first listed type is used, since the driver would not recognise the other name.
  if (types && types->Count() > 0 && types->FindByName(text)->IsUnknown())
    text = types->Items(0)->GetDisplayName();
}

void TADODataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  auto* other = dynamic_cast<TADODataType*>(source);
  if (!other || other == this) return;
  FADOType = other->FADOType;
  // Provider entries belong to the list of one connection. When source and target use different
  // lists, the type is looked up again by code and size in the target's own list, which can also
  // change its name.
  if (other->GetProviderTypes() != GetProviderTypes())
    BindType(FADOType, other->GetSize(), other->GetPrecision());
}

bool TADODataType::IsCharacterType() {
  switch (GetEffectiveType()) {
    case 8:
    case 129:
    case 130:
    case 200:
    case 201:
    case 202:
    case 203:
      return true;
    default:
      return false;
  }
}

bool TADODataType::IsIntegerType() {
  switch (GetEffectiveType()) {
    case 2:
    case 3:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return true;
    default:
      return false;
  }
}

// Currency, Decimal and Numeric are included, so this means numbers with a fraction and not just
// binary floating point.
bool TADODataType::IsFloatType() {
  switch (GetEffectiveType()) {
    case 4:
    case 5:
    case 6:
    case 14:
    case 131:
      return true;
    default:
      return false;
  }
}

// A DBTimeStamp, code 135, is neither a date here nor a time in IsTimeType, which does accept the
// two file time codes.
bool TADODataType::IsDateType() {
  const qint32 code = GetEffectiveType();
  return code == 7 || code == 133;
}

bool TADODataType::IsTimeType() {
  const qint32 code = GetEffectiveType();
  return code == 64 || code == 134 || code == 137;
}

// All binary codes count, including the short fixed and variable ones. Long text, 201 and 203, is
// reported by IsCharacterType instead.
bool TADODataType::IsLargeObjectType() {
  const qint32 code = GetEffectiveType();
  return code == 128 || code == 204 || code == 205;
}

qint32 TADODataType::GetMaxSize() {
  return GetProviderType()->ColumnSize;
}

qint32 TADODataType::GetDefaultSize() {
  if (IsCharacterType()) return 20;
  if (IsNumericType()) return 10;
  return 0;
}

bool TADODataType::IsOwnerNew() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->IsNew();
}

QString TADODataType::CreateParamsUpper() {
  return GetProviderType()->CreateParams.toUpper();
}

// The driver's creation parameters decide, and only while the owner is new. "precision,scale"
// makes both this and HasSize true, while "length" makes only HasSize true. The scale is what gets
// stored as precision, hence the word searched for.
bool TADODataType::HasPrecision() {
  return IsOwnerNew() && CreateParamsUpper().contains(QStringLiteral("SCALE"));
}

bool TADODataType::HasSize() {
  if (!IsOwnerNew()) return false;
  const QString params = CreateParamsUpper();
  return params.contains(QStringLiteral("PRECISION")) || params.contains(QStringLiteral("LENGTH"));
}

bool TADODataType::SupportsMaxSize() {
  return IsOwnerNew() && CreateParamsUpper().contains(QStringLiteral("MAX"));
}

// Unsigned types share a kind with a wider signed type where there is one: UnsignedTinyInt goes
// with SmallInt and UnsignedSmallInt with Integer. UnsignedInt and UnsignedBigInt both go with
// BigInt, and SaveToTransferInfo adds the flag that tells them apart.
quint8 TADODataType::GetTransferKind() {
  switch (GetEffectiveType()) {
    case 16:
      return 1;
    case 2:
    case 17:
      return 2;
    case 3:
    case 18:
      return 4;
    case 19:
    case 20:
    case 21:
      return 5;
    case 4:
      return 19;
    case 5:
      return 20;
    case 6:
      return 18;
    case 14:
    case 131:
      return 17;
    case 11:
      return 12;
    case 7:
    case 133:
      return 13;
    case 134:
      return 14;
    case 64:
    case 135:
    case 137:
      return 16;
    case 72:
      return 23;
    case 129:
    case 200:
    case 201:
      return 8;
    case 130:
    case 202:
    case 203:
      return 9;
    case 128:
    case 204:
    case 205: {
      // Some drivers report date and time types of their own as binary.
      const QString name = GetName().toUpper();
      if (name == u"DATE") return 13;
      if (name == u"TIME" || name == u"TIMETZ") return 14;
      if (name == u"DATETIME") return 15;
      if (name == u"TIMESTAMP" || name == u"TIMESTAMPTZ") return 16;
      return 11;
    }
    default:
      return 11;
  }
}

void TADODataType::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  TMetaDataType::SaveToTransferInfo(info);
  // The flag is set after the base call so that this value is the one that stands. It is taken
  // from the same effective type as the transfer kind, which keeps the two consistent.
  const qint32 code = GetEffectiveType();
  info.Unsigned = code == 17 || code == 18 || code == 19 || code == 21 ? 1 : 0;
}
