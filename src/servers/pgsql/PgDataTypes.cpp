/*
 * Turns PostgreSQL's catalog description of a type (name, OID, type letter, modifier) into a
 * numeric kind plus size, precision, array dimensions and collation, and writes those back as SQL
 * or display text. A name passes through NameChanging, which strips array marks, and
 * SetObjectName, which looks up the kind; a load then lets a known OID overrule that kind.
 * ApplyTypeModifier decodes the packed modifier and must run after the kind is known. Setting a
 * name clears dimensions and modifier details, so loads, copies and keeper restores set the name
 * first. TPgInternalDataType holds a name-to-OID map that helps tell real arrays from names that
 * merely start with an underscore.
 */
#include "PgDataTypes.h"

#include "DBACoreEngine.h"
#include "PgFields.h"
#include "PgObjects.h"
#include "uDataFields.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// Indexed by kind, so the order must stay in step with the pk constants: kind 0 has OID 21, kind 1
// has 23. A 0 marks a kind without a fixed OID, such as 6 to 8 and 40 to 43.
constexpr std::array<qint64, PgDataTypeKindCount> KindOids{
    21,   23,   20,   700,  701,  1700, 0,    0,    0,    790,  1042, 1043, 25,   17,   1114, 1184,
    1186, 1082, 1083, 1266, 16,   600,  628,  601,  603,  602,  604,  718,  650,  869,  829,  1560,
    1562, 19,   26,   142,  114,  3802, 2950, 18,   0,    0,    0,    0,    3904, 3926, 3906, 3908,
    3910, 3912, 2276, 2277, 2283, 2275, 2281, 2280, 2249, 2279, 2278, 2282, 3614, 3615};

bool KindIn(int kind, std::initializer_list<int> kinds) {
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

// Both ends belong to the range.
bool KindInRange(int kind, int first, int last) {
  return kind >= first && kind <= last;
}

// Transfer kinds of the server-neutral record.
enum : quint8 {
  // The numbers are shared with LoadFromTransferInfo, whose cases read them back, so a value
  // changed here must change there too. Reading accepts more numbers than are written here, for
  // instance 1, 3 and 15.
  pgtkBit = 0,
  pgtkSmallInt = 2,
  pgtkInteger = 4,
  pgtkBigInt = 5,
  pgtkFixedChar = 6,
  pgtkVarChar = 8,
  pgtkLongText = 10,
  pgtkBlob = 11,
  pgtkBoolean = 12,
  pgtkDate = 13,
  pgtkTime = 14,
  pgtkTimestamp = 16,
  pgtkExactNumeric = 17,
  pgtkMoney = 18,
  pgtkSingleFloat = 19,
  pgtkDoubleFloat = 20,
  pgtkGuid = 23,
};

// The interval modifier's precision bits when no fractional digits were given.
constexpr int IntervalFullPrecision = 0xFFFF;
// The interval modifier's field bits when every field is allowed.
constexpr int IntervalFullRange = 0x7FFF;

// The fields of an interval modifier's high bits as the server writes them ("day to second");
// empty for all fields or a combination the server does not make.
QString IntervalFieldsText(int range) {
  // Bit positions as the server packs them into the modifier. "day to second" is 8 + 1024 + 2048 +
  // 4096 = 7176.
  enum : int { Month = 1 << 1, Year = 1 << 2, Day = 1 << 3, Hour = 1 << 10, Minute = 1 << 11, Second = 1 << 12 };
  static const std::pair<int, const char*> texts[] = {
      {Year, "year"},
      {Month, "month"},
      {Day, "day"},
      {Hour, "hour"},
      {Minute, "minute"},
      {Second, "second"},
      {Year | Month, "year to month"},
      {Day | Hour, "day to hour"},
      {Day | Hour | Minute, "day to minute"},
      {Day | Hour | Minute | Second, "day to second"},
      {Hour | Minute, "hour to minute"},
      {Hour | Minute | Second, "hour to second"},
      {Minute | Second, "minute to second"},
  };
  // The whole set of bits must match; a subset such as day and minute without hour finds nothing
  // and gives the empty text.
  for (const auto& [bits, text] : texts)
    if (bits == range) return QString::fromLatin1(text);
  return QString();
}

// The first dot outside double quotes; -1 when there is none.
qsizetype SchemaDot(const QString& name) {
  // A doubled quote inside a quoted part flips the flag twice and so leaves it as it was; no
  // special case is needed for it.
  bool quoted = false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name.at(i) == u'"')
      quoted = !quoted;
    else if (name.at(i) == u'.' && !quoted)
      return i;
  }
  return -1;
}

// The schema part (empty without one) and the name part of "schema.name"; a part holding a dot
// is in double quotes.
void SplitTypeName(const QString& name, QString& schema, QString& bare) {
  // Quotes stay on the parts: "a.b".c splits into the schema "a.b", quotes included, and the name
  // c.
  const qsizetype dot = SchemaDot(name);
  if (dot < 0) {
    schema.clear();
    bare = name;
  } else {
    schema = name.left(dot);
    bare = name.mid(dot + 1);
  }
}

// A part of a type's "schema.name" as the catalog gives it: in double quotes when it holds a dot,
// so that the dot is no separator.
QString TypeNamePart(const QString& part) {
  // Only a dot brings quotes, because SchemaDot is what has to read the result; capitals or blanks
  // alone leave the part bare. The name my.type becomes "my.type" in quotes, with inner quotes
  // doubled.
  if (!part.contains(u'.')) return part;
  return u'"' + QString(part).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The catalog's type letter (typtype) where the query reads it; empty where it does not.
QString TypeLetter(TEngQuery* query) {
  // Callers treat the empty text as "not known", which is different from a letter that rules
  // something out.
  const QString field = QStringLiteral("TypeType");
  return query->FieldExists(field) ? query->GetString(field).trimmed() : QString();
}

}  // namespace

// Gives 0 both for a kind out of range and for a kind that has no fixed OID.
qint64 PgDataTypeKindOid(int kind) {
  return kind >= 0 && kind < PgDataTypeKindCount ? KindOids[size_t(kind)] : 0;
}

int PgDataTypeKindOfOid(qint64 oid) {
  // Without this test an OID of 0 would match the first 0 in the table and come back as kind 6.
  if (oid == 0) return pkUserDefined;
  for (int kind = 0; kind < PgDataTypeKindCount; ++kind)
    if (KindOids[size_t(kind)] == oid) return kind;
  return pkUserDefined;
}

// Maps 0 to 7, 1 to 6 and 2 to 8, the serial kinds of the same width; other kinds come back
// unchanged.
int PgSerialKindOf(int kind) {
  static const int serial[] = {7, 6, 8};
  return kind >= 0 && kind <= 2 ? serial[kind] : kind;
}

// ---------------------------------------------------------------------------------------------------
// TPgMetaDataType

TPgMetaDataType::TPgMetaDataType(TVGObject* parent) : TMetaDataType(parent) {
  SetSize(0);
}

TVGObjectKeeperClass TPgMetaDataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TPgMetaDataTypeKeeper>();
}

// Null when there is no database or it is of another class, so callers have to test the result.
TPgDatabase* TPgMetaDataType::GetPgDatabase() {
  return dynamic_cast<TPgDatabase*>(GetDatabase());
}

bool TPgMetaDataType::UsesNativeTypeNames() {
  TPgDatabase* database = GetPgDatabase();
  return database && database->GetUseNativeTypeNames();
}

// Built-in types are known by their bare names, so pg_catalog.int4 must become int4 before the
// name is split and its kind looked up.
void TPgMetaDataType::NormalizeName(QString& name) {
  static const QString prefix = QStringLiteral("pg_catalog.");
  if (name.startsWith(prefix, Qt::CaseInsensitive)) name.remove(0, prefix.size());
}

QString TPgMetaDataType::GetArraySuffix() const {
  return FArrayDimensions > 0 ? QStringLiteral("[]").repeated(FArrayDimensions) : QString();
}

// An equal value returns early so that no change is recorded; the change is recorded before the
// field is overwritten.
void TPgMetaDataType::SetArrayDimensions(int value) {
  if (value == FArrayDimensions) return;
  RecordChange(2);
  FArrayDimensions = value;
}

void TPgMetaDataType::SetCollationName(const QString& name) {
  if (name == FCollationName) return;
  RecordChange(2);
  FCollationName = name;
}

// A known OID settles the kind at once. Otherwise the type object with that OID is looked up among
// the database's objects and its name replaces the current one; when none is found, the name stays
// and the kind is user-defined.
void TPgMetaDataType::SetTypeOid(qint64 oid) {
  FTypeOid = oid;
  FKind = PgDataTypeKindOfOid(oid);
  if (FKind != pkUserDefined) return;
  TPgDatabase* database = GetPgDatabase();
  TMetaObject* object = database ? database->FindObjectByCatalog(QStringLiteral("pg_type"), oid) : nullptr;
  if (!object) return;
  const TMetaObject* schema = object->GetParentObject();
  const bool qualified = schema && schema->InheritsFrom(TMetaNameSpace::StaticClass());
  // A type object is never an array: a leading underscore is its own.
  SetCatalogName(qualified ? TypeNamePart(schema->GetName()) + u'.' + TypeNamePart(object->GetName())
                           : TypeNamePart(object->GetName()),
                 false);
  // Setting the name may have resolved it to a built-in kind, for a user type that shares a
  // built-in name. The OID has already shown that it is none, so the kind is put back.
  FKind = pkUserDefined;
}

// Sets a name while telling NameChanging, through FNameIsNoArray, whether a leading underscore may
// mean an array. With mayBeArray true, _mood becomes mood with one dimension; with false it stays
// _mood with none.
void TPgMetaDataType::SetCatalogName(const QString& name, bool mayBeArray) {
  FNameIsNoArray = !mayBeArray;
  try {
    SetObjectName(name);
  } catch (...) {
    // The flag must not outlive a failed call, or the next ordinary rename would take _int4 for a
    // plain name.
    FNameIsNoArray = false;
    throw;
  }
  FNameIsNoArray = false;
  // The catalog names the blank-padded char bpchar: its "char" is the one-byte type, also as the
  // element of an array (_char), whose OID is no kind's.
  if (GetName() == u"char") FKind = 39;
}

void TPgParameterType::SetFromCatalog(const QString& name, qint64 oid) {
  TPgDatabase* database = GetPgDatabase();
  const TPgInternalDataType* types = database ? &database->GetInternalDataTypes() : nullptr;
  // A type the map does not know keeps the reading by name.
  const bool mayBeArray = !types || types->GetTypeName(oid).isEmpty() || types->IsArrayType(oid);
  SetCatalogName(name, mayBeArray);
  // The OID is kept for the debugger; the kind stays the one the name gave (an array's OID has
  // no kind of its own).
  const QString given = GetName();
  // SetTypeOid can replace both name and kind, so both are noted first and restored after it.
  const int kind = GetKind();
  SetTypeOid(oid);
  SetKind(kind);
  if (GetName() != given) SetCatalogName(name, mayBeArray);
}

// Refuses the serial kinds 6 to 8, kinds 40 and 42 and the range 50 to 59. Kind 43 and
// user-defined types depend on the type object, so they are refused too while that object cannot
// be found.
bool TPgMetaDataType::AllowsArrays() {
  if (KindIn(FKind, {6, 7, 8, 40, 42}) || KindInRange(FKind, 50, 59)) return false;
  if (FKind != pkUserDefined && FKind != 43) return true;
  // A user type allows arrays when it is a base type (not itself an array).
  TMetaObject* object = GetTypeObject();
  return object && object->InheritsFrom(TMetaType::StaticClass()) &&
         !object->InheritsFrom(TPgComplexType::StaticClass());
}

// A built-in type answers with the spelling for its kind, not the text it was given: the internal
// name when the database asks for native names and one exists, else the standard name.
QString TPgMetaDataType::GetObjectName() {
  if (!IsBuiltIn()) return GetName();
  const QString internal = PgDataTypeInternalName(FKind);
  return UsesNativeTypeNames() && !internal.isEmpty() ? internal : PgDataTypeStandardName(FKind);
}

// The kind is looked up from GetName(), after NameChanging has removed array marks and the
// pg_catalog prefix, so _int4 and int4 resolve alike. When ResolvesKindFromName() is false the old
// kind stays.
void TPgMetaDataType::SetObjectName(const QString& value) {
  TMetaDataType::SetObjectName(value);
  if (!ResolvesKindFromName()) return;
  QString schema, bare;
  SplitTypeName(GetName(), schema, bare);
  if (TPgDatabase* database = GetPgDatabase())
    FKind = database->GetDataTypeKind(bare, schema, true);
  else
    FKind = PgDataTypeKindOfName(bare, schema, true);
}

void TPgMetaDataType::NameChanging(QString& value) {
  TMetaDataType::NameChanging(value);
  // Dimensions belong to the name being replaced; the new one starts from none and earns its own
  // below.
  FArrayDimensions = 0;
  FArrayFromName = false;
  NormalizeName(value);
  // The catalog's array spelling of a type of any schema: pg4._mood.
  QString schema, bare;
  // For pg4._mood the schema is pg4 and the bare name _mood, so one character goes at index 3 + 1
  // = 4 and leaves pg4.mood. In a quoted bare name the underscore sits one place further, behind
  // the quote.
  SplitTypeName(value, schema, bare);
  const bool quotedBare = bare.startsWith(QStringLiteral("\"_"));
  if (!FNameIsNoArray && (bare.startsWith(u'_') || quotedBare)) {
    FArrayFromName = true;
    FArrayDimensions = 1;
    value.remove((schema.isEmpty() ? 0 : schema.size() + 1) + (quotedBare ? 1 : 0), 1);
  }
  // Brackets overrule the underscore's single dimension: integer[][] becomes integer with two.
  if (value.contains(QStringLiteral("[]"))) {
    FArrayDimensions = int(value.count(QStringLiteral("[]")));
    value.remove(QStringLiteral("[]"));
  }
  value = value.trimmed();
}

// The stored name has lost its brackets, so integer[] would otherwise pass as the same type as
// integer.
bool TPgMetaDataType::IsSameName(const QString& value) {
  return TMetaDataType::IsSameName(value) && FArrayDimensions == 0;
}

// Kind and OID are copied as they are, not worked out again from the name. The dimensions come
// last, since setting a name resets them.
void TPgMetaDataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  auto* other = dynamic_cast<TPgMetaDataType*>(source);
  if (!other || other == this) return;
  FTypeOid = other->FTypeOid;
  FKind = other->FKind;
  FBaseKind = other->FBaseKind;
  SetCollationName(other->FCollationName);
  SetArrayDimensions(other->FArrayDimensions);
}

void TPgMetaDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TPgMetaDataTypeKeeper*>(keeper)) {
    kept->CollationName = FCollationName;
    kept->ArrayDimensions = FArrayDimensions;
  }
}

// The base call restores the name, which zeroes the dimensions, so the kept count has to be
// applied after it.
void TPgMetaDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TPgMetaDataTypeKeeper*>(keeper)) {
    SetCollationName(kept->CollationName);
    SetArrayDimensions(kept->ArrayDimensions);
  }
}

// An array is refused whatever its element type, and user-defined types are allowed. Kind 9 and
// kinds 21 to 27 are among those refused.
bool TPgMetaDataType::CanBeIndexed() {
  if (FArrayDimensions != 0) return false;
  return KindInRange(FKind, 0, 8) || KindInRange(FKind, 10, 20) || KindInRange(FKind, 28, 34) ||
         FKind == 38 || FKind == pkUserDefined;
}

// Serial kinds 6 to 8 are left out: a serial column already gets its default from its sequence.
bool TPgMetaDataType::CanHaveDefault() {
  return KindInRange(FKind, 0, 5) || KindInRange(FKind, 9, 11) || KindInRange(FKind, 13, 31) ||
         KindInRange(FKind, 33, 36) || KindIn(FKind, {38, 41, 43});
}

// Also decides whether CollationSuffix writes anything, so a kind added here starts to print its
// collation.
bool TPgMetaDataType::IsCharacterType() {
  return KindIn(FactKind(), {10, 11, 12, 33});
}

bool TPgMetaDataType::IsIntegerType() {
  return KindIn(FactKind(), {0, 1, 2, 6, 7, 8, 34});
}

bool TPgMetaDataType::IsDateTimeType() {
  return KindIn(FactKind(), {14, 15, 16, 19});
}

// For date and time kinds the size is the number of fractional second digits, which PostgreSQL
// limits to 6.
qint32 TPgMetaDataType::GetMaxSize() {
  return KindIn(FKind, {5, 10, 11, 31, 32}) ? 2147483647 : 6;
}

qint32 TPgMetaDataType::GetDefaultSize() {
  if (KindIn(FKind, {10, 11, 31, 32})) return 30;
  return FKind == 5 ? 18 : 0;
}

// Builds name, modifier and array brackets for a built-in type; any other type gets its bare name
// here, and GetSQLClause adds the brackets itself.
void TPgMetaDataType::GetTypeText(QString& text) {
  text = GetObjectName();
  if (!IsBuiltIn()) return;
  QString modifier;
  // Both numbers are written when the precision differs from the server's own, or when the size
  // does and the type cannot give a precision without it. Otherwise the size goes alone, and a
  // size of 0 counts as not given unless WritesZeroSize() holds.
  if (HasPrecision() &&
      (GetPrecision() != ServerPrecision() || (GetSize() != ServerSize() && PrecisionRequiresSize())))
    modifier = QStringLiteral("(%1,%2)").arg(GetSize()).arg(GetPrecision());
  else if (HasSize() && ((GetSize() > 0 && GetSize() != ServerSize()) || WritesZeroSize()))
    modifier = QStringLiteral("(%1)").arg(GetSize());
  // The fractional digits of "timestamp with time zone" belong after its first word, those of an
  // interval after its fields ("interval day to second(3)").
  const qsizetype blank = KindIn(FKind, {14, 15, 18, 19}) ? text.indexOf(u' ') : -1;
  if (FKind == 16 && !GetIntervalFields().isEmpty()) text += u' ' + GetIntervalFields();
  // With size 3, "timestamp with time zone" has its first blank at 9 and becomes "timestamp(3)
  // with time zone". A one-word name has no blank and takes the modifier at its end.
  if (blank > 0)
    text.insert(blank, modifier);
  else
    text += modifier;
  // Brackets follow the modifier, as in numeric(10,2)[].
  text += GetArraySuffix();
}

// The text starts with a blank so that callers can append it directly. The default collation is
// left out because it says nothing beyond the type itself.
QString TPgMetaDataType::CollationSuffix() {
  if (!IsCharacterType() || FCollationName.isEmpty() ||
      FCollationName.compare(QStringLiteral("pg_catalog.default"), Qt::CaseInsensitive) == 0)
    return QString();
  TMetaDatabase* database = GetDatabase();
  return QStringLiteral(" COLLATE ") +
         (database ? database->QuoteQualifiedName(FCollationName) : FCollationName);
}

// The one-byte type is shown as sys_char to keep it apart from char; GetSQLClause accepts that
// name as well and turns it into the quoted form.
void TPgMetaDataType::GetDisplayText(QString& text) {
  if (IsOneByteChar()) {
    text = QStringLiteral("sys_char") + GetArraySuffix();
    return;
  }
  GetTypeText(text);
  text += CollationSuffix();
}

void TPgMetaDataType::GetSQLClause(QString& text) {
  // The one-byte internal type is written "char" in quotes, apart from the blank-padded char.
  if (IsOneByteChar() || IsNamed(QStringLiteral("sys_char"))) {
    text = QStringLiteral("\"char\"") + GetArraySuffix();
    return;
  }
  if (IsBuiltIn()) {
    GetTypeText(text);
  } else {
    GetQualifiedTypeName(text);
    text += GetArraySuffix();
  }
  text += CollationSuffix();
}

// Without bit 1 in the flags nothing is read and the type keeps its state. Otherwise the order
// matters: the name first, as it resets kind and dimensions, then the OID, the dimensions and the
// collation.
void TPgMetaDataType::LoadFromQuery(TEngQuery* query, int flags) {
  if (!(flags & 1)) return;
  QString name = query->GetString(QStringLiteral("TypeName")).trimmed();
  const QString schema = query->GetString(QStringLiteral("TypeSchema")).trimmed();
  TMetaDatabase* database = GetDatabase();
  // Each part is quoted on its own if it holds a dot, so that the joining dot remains the
  // separator.
  if (!schema.isEmpty() && (!database || database->HasNameSpaces()))
    name = TypeNamePart(schema) + u'.' + TypeNamePart(name);
  // Arrays are base types: an enumeration, a domain, a composite or a range named with a leading
  // underscore of its own is no array.
  const QString letter = TypeLetter(query);
  // When the query gives no type letter, an underscore is still read as an array mark.
  SetCatalogName(name, letter.isEmpty() || letter == u"b");
  bool numeric = false;
  // An OID that is no number counts as 0, which matches no kind, so the kind found by name stands.
  const qint64 oid = query->GetString(QStringLiteral("TypeOid")).toLongLong(&numeric);
  FTypeOid = numeric ? oid : 0;
  // The catalog's OID of a built-in type is surer than its name: "char" (OID 18) is not char.
  if (const int kind = PgDataTypeKindOfOid(FTypeOid); kind != pkUserDefined) FKind = kind;
  // A dimension count that is no number raises, as every unexpected catalog value does.
  const int dimensions = query->GetInteger(QStringLiteral("TypeDimCount"));
  // The catalog may give 0 dimensions for a column that is an array; the underscore then still
  // makes it one. For _int4, a count of 0 gives one dimension and a count of 2 gives two.
  SetArrayDimensions(dimensions == 0 && FArrayFromName ? 1 : dimensions);
  QString collation;
  // Collations per column exist from PostgreSQL 9.1 on. Without them the empty text is still set
  // below, which clears a collation left from an earlier load.
  if (IsServerVersion(9, 1, 0, 0) && query->FieldExists(QStringLiteral("collation_name"))) {
    const QString collationName = query->GetString(QStringLiteral("collation_name"));
    const QString collationSchema = query->GetString(QStringLiteral("collation_namespace_name"));
    if (!collationName.isEmpty())
      collation = collationSchema.isEmpty() ? collationName : collationSchema + u'.' + collationName;
  }
  SetCollationName(collation);
}

void TPgMetaDataType::GetDefaultValueChoices(QStringList& choices) {
  TMetaDataType::GetDefaultValueChoices(choices);
  // The first matching branch wins, and its choices are added to those of the base class.
  if (IsCharacterType())
    choices << QStringLiteral("CURRENT_USER") << QStringLiteral("USER") << QStringLiteral("SESSION_USER")
            << QStringLiteral("current_database()");
  else if (IsDateType())
    choices << QStringLiteral("CURRENT_DATE");
  else if (IsTimeType())
    choices << QStringLiteral("CURRENT_TIME") << QStringLiteral("CURRENT_TIMESTAMP")
            << QStringLiteral("LOCALTIME");
  else if (IsDateTimeType())
    choices << QStringLiteral("CURRENT_DATE") << QStringLiteral("CURRENT_TIME")
            << QStringLiteral("CURRENT_TIMESTAMP") << QStringLiteral("pg_postmaster_start_time()")
            << QStringLiteral("LOCALTIMESTAMP");
  else if (IsNamed(QStringLiteral("inet")))
    choices << QStringLiteral("inet_client_addr()") << QStringLiteral("inet_server_addr()");
  else if (IsNamed(QStringLiteral("INTEGER")))
    choices << QStringLiteral("inet_client_port()") << QStringLiteral("inet_server_port()");
  else if (IsBooleanType())
    choices << QStringLiteral("FALSE") << QStringLiteral("TRUE");
}

quint8 TPgMetaDataType::GetTransferKind() {
  // Enumeration values on the owner field come before the kind, so such a field travels as an
  // enumeration whatever its type is.
  if (auto* field = dynamic_cast<TMetaField*>(GetOwnerField())) {
    QStringList values;
    field->GetEnumerationValuesList(values);
    if (!values.isEmpty()) return tkEnumeration;
  }
  // Serial kinds travel as the plain integer of their width: the sequence behind them is not part
  // of the type.
  switch (FKind) {
    case 0:
    case 7:
      return pgtkSmallInt;
    case 1:
    case 6:
      return pgtkInteger;
    case 2:
    case 8:
      return pgtkBigInt;
    case 3:
      return pgtkSingleFloat;
    case 4:
      return pgtkDoubleFloat;
    case 5:
      return pgtkExactNumeric;
    case 9:
      return pgtkMoney;
    case 10:
      return pgtkFixedChar;
    case 11:
      return pgtkVarChar;
    case 12:
      return pgtkLongText;
    case 14:
    case 15:
      return pgtkTimestamp;
    case 17:
      return pgtkDate;
    case 18:
      return pgtkTime;
    case 20:
      return pgtkBoolean;
    case 31:
    case 32:
      return pgtkBit;
    case 38:
      return pgtkGuid;
    case 43:
      return tkEnumeration;
    // Kinds without a case of their own, 13 and 16 among them, travel as a blob.
    default:
      return pgtkBlob;
  }
}

void TPgMetaDataType::GetPlainTypeText(QString& text) {
  // The array is indexed from kind 6, so its order must follow the kinds: 6 is integer, 7
  // smallint, 8 bigint. This is PgSerialKindOf the other way round.
  if (KindInRange(FKind, 6, 8)) {
    static const char* const plain[] = {"integer", "smallint", "bigint"};
    text = QString::fromLatin1(plain[FKind - 6]);
    return;
  }
  TMetaDataType::GetPlainTypeText(text);
}

void TPgMetaDataType::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  TMetaDataType::SaveToTransferInfo(info);
  // The labels travel only with the enumeration kind, and only when a field owns the type, since
  // the field is what supplies them.
  if (info.Kind == tkEnumeration) {
    if (auto* field = dynamic_cast<TMetaField*>(GetOwnerField()))
      field->GetEnumerationValuesList(info.Values);
  }
}

// Picks a PostgreSQL type name for a server-neutral kind. A size of -1 means that the size is left
// alone; 0 or more replaces it once the name is set.
void TPgMetaDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  const bool isUnsigned = info.Unsigned != 0;
  QString name;
  qint32 size = -1;
  switch (info.Kind) {
    case 0:
      name = QStringLiteral("bit");
      if (info.Size == 0) size = 1;
      break;
    case 1:
    case 2:
      // PostgreSQL has no unsigned integers, so the next wider type is taken: an unsigned 16-bit
      // value reaches 65535, while smallint ends at 32767.
      name = isUnsigned ? QStringLiteral("integer") : QStringLiteral("smallint");
      break;
    case 3:
    case 4:
      name = isUnsigned ? QStringLiteral("bigint") : QStringLiteral("integer");
      break;
    case 5:
      name = QStringLiteral("bigint");
      break;
    case 6:
    case 7:
    case 8:
    case 9:
      name = info.Kind < 8 ? QStringLiteral("char") : QStringLiteral("varchar");
      // Size 255 still gives char or varchar; 256, 0 or a negative size gives text, whose size is
      // set to 0 because text takes none.
      if (info.Size >= 256 || info.Size <= 0) {
        name = QStringLiteral("text");
        size = 0;
      }
      break;
    case 10:
      name = QStringLiteral("text");
      break;
    case 11:
      name = QStringLiteral("bytea");
      break;
    case 12:
      name = QStringLiteral("boolean");
      break;
    case 13:
      name = QStringLiteral("date");
      break;
    case 14:
      name = QStringLiteral("time without time zone");
      break;
    case 15:
    case 16:
      name = QStringLiteral("timestamp without time zone");
      break;
    case 17:
      name = QStringLiteral("numeric");
      break;
    case 18:
      name = QStringLiteral("money");
      break;
    case 19:
      name = QStringLiteral("real");
      break;
    case 20:
      name = QStringLiteral("double precision");
      break;
    case 21:
    case 22:
      name = QStringLiteral("varchar");
      break;
    case 23:
      // The uuid type exists from PostgreSQL 8.3 on; older servers get a char of 38.
      if (IsServerVersion(8, 3, 0, 0)) {
        name = QStringLiteral("uuid");
      } else {
        name = QStringLiteral("char");
        size = 38;
      }
      break;
    default:
      name = QStringLiteral("bytea");
      break;
  }
  SetObjectName(name);
  if (size >= 0) SetSize(size);
}

// ---------------------------------------------------------------------------------------------------
// TPgMeasurableType

bool TPgMeasurableType::HasSize() {
  // With the maximum-size flag set the type counts as having no size, so GetTypeText writes no
  // modifier.
  return KindIn(GetKind(), {5, 10, 11, 14, 15, 16, 18, 19, 31, 32}) && !GetMaxSizeFlag();
}

// Kinds 10 and 31 have a size but are missing here: in SQL a char or bit without a length has
// length one, not an open one.
bool TPgMeasurableType::SupportsMaxSize() {
  return KindIn(GetKind(), {5, 11, 14, 15, 16, 18, 19, 32});
}

// Decodes the packed modifier by kind; -1 means that none was given. Flags, size and precision are
// all reset first, so nothing from an earlier modifier survives an early return.
void TPgMeasurableType::ApplyTypeModifier(int typmod) {
  FZeroDigits = false;
  FIntervalFields.clear();
  SetSize(0);
  SetPrecision(0);
  SetMaxSize(true);
  // A blank-padded char without a modifier has no length limit, unlike char, which means char(1);
  // the flag keeps the two apart for GetTypeText and GetMinSize.
  FUnlimitedChar = typmod == -1 && FactKind() == 10;
  if (typmod == -1) return;
  SetMaxSize(false);
  const int kind = FactKind();
  qint32 size = 0;
  qint32 precision = 0;
  if (kind == 5) {
    // The size sits above bit 16 and everything is offset by 4. For numeric(10,2) the modifier is
    // 655366: less 4 it is 655362, giving size 10 and low bits 2. A scale of -2 has the low bits
    // 2046; flipping bit 10 gives 1022, and less 1024 that is -2.
    size = ((typmod - 4) >> 16) & 0xFFFF;
    // Scales from -1000 to 1000: the sign is bit 10 of the low 11 bits.
    precision = (((typmod - 4) & 0x7FF) ^ 0x400) - 0x400;
  } else if (kind == 10 || kind == 11) {
    // The length is stored with 4 added: varchar(20) has the modifier 24.
    size = typmod - 4;
  } else if (KindIn(kind, {14, 15, 18, 19, 31, 32})) {
    size = typmod;
    // Zero fractional digits, as in timestamp(0), is a real choice and not a missing size, so it
    // is noted apart. Bit strings have no such case.
    FZeroDigits = size == 0 && kind != 31 && kind != 32;
  } else if (kind == 16) {
    // An interval with fields but no fractional digits keeps the full-precision mark in its low
    // bits: that is no size.
    size = typmod & 0xFFFF;
    // The high bits hold the fields, the low 16 the digits. "day to second(3)" has 7176 above and
    // 3 below, so the size is 3 and the fields read "day to second"; a plain interval(3) has the
    // full range and gets no field text.
    const int range = (typmod >> 16) & IntervalFullRange;
    if (range != IntervalFullRange) FIntervalFields = IntervalFieldsText(range);
    if (size == IntervalFullPrecision) {
      SetMaxSize(true);
      size = 0;
    } else {
      FZeroDigits = size == 0;
    }
  }
  SetSize(size);
  SetPrecision(precision);
}

// These details describe the type that had the old name, so a rename drops them; whoever restores
// them must do so after setting the name.
void TPgMeasurableType::NameChanging(QString& value) {
  TPgMetaDataType::NameChanging(value);
  FZeroDigits = false;
  FIntervalFields.clear();
  FUnlimitedChar = false;
}

// From PostgreSQL 15 on, numeric accepts scales from -1000 to 1000, negative ones included; other
// kinds and older servers keep the general limits.
qint32 TPgMeasurableType::GetMinPrecision() {
  return GetKind() == 5 && IsServerVersion(15, 0, 0, 0) ? -1000 : TPgMetaDataType::GetMinPrecision();
}

qint32 TPgMeasurableType::GetMaxPrecision() {
  return GetKind() == 5 && IsServerVersion(15, 0, 0, 0) ? 1000 : TPgMetaDataType::GetMaxPrecision();
}

// Size 0 must be valid for a char without a length, as that is what ApplyTypeModifier stores for
// it.
qint32 TPgMeasurableType::GetMinSize() {
  return FUnlimitedChar && GetKind() == 10 ? 0 : TPgMetaDataType::GetMinSize();
}

void TPgMeasurableType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TPgMetaDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TPgMetaDataTypeKeeper*>(keeper)) {
    kept->ZeroDigits = FZeroDigits;
    kept->IntervalFields = FIntervalFields;
    kept->UnlimitedChar = FUnlimitedChar;
  }
}

void TPgMeasurableType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  // The kept name clears them as any new name does; they come back after it.
  TPgMetaDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TPgMetaDataTypeKeeper*>(keeper)) {
    FZeroDigits = kept->ZeroDigits;
    FIntervalFields = kept->IntervalFields;
    FUnlimitedChar = kept->UnlimitedChar;
  }
}

// Writing a char without a length under its standard name would declare a char of one character,
// so the internal name is used instead.
void TPgMeasurableType::GetTypeText(QString& text) {
  if (FUnlimitedChar && GetKind() == 10 && GetSize() == 0)
    text = PgDataTypeInternalName(10) + GetArraySuffix();
  else
    TPgMetaDataType::GetTypeText(text);
}

void TPgMeasurableType::Assign(TObject* source) {
  TPgMetaDataType::Assign(source);
  if (auto* other = dynamic_cast<TPgMeasurableType*>(source); other && other != this) {
    FZeroDigits = other->FZeroDigits;
    FIntervalFields = other->FIntervalFields;
    FUnlimitedChar = other->FUnlimitedChar;
  }
}

// The base load comes first because the modifier is decoded by kind. A query without a TypeMod
// field is treated as giving no modifier.
void TPgMeasurableType::LoadFromQuery(TEngQuery* query, int flags) {
  TPgMetaDataType::LoadFromQuery(query, flags);
  ApplyTypeModifier(query->GetIntegerDef(QStringLiteral("TypeMod"), -1));
}

// ---------------------------------------------------------------------------------------------------
// TPgDomainBaseType

void TPgDomainBaseType::GetQualifiedTypeName(QString& text) {
  // While the owner is still new the name is used as it stands, with no schema added.
  if (IsOwnerNew())
    text = GetName();
  else
    TPgMeasurableType::GetQualifiedTypeName(text);
}

// ---------------------------------------------------------------------------------------------------
// TPgFieldType

bool TPgFieldType::IsOwnerFieldNew() {
  TMetaObject* field = GetOwnerField();
  return field && field->IsNew();
}

bool TPgFieldType::IsOwnerLocalField() {
  // Only a table column knows it is inherited; every other column is the container's own.
  auto* column = dynamic_cast<TPgField*>(GetOwnerField());
  return !column || column->GetAttIsLocal();
}

// Shows an existing integer column whose default calls nextval as the matching serial: kind 1 with
// such a default becomes 6. A new column keeps the type it was given, and a kind that is already
// serial is left alone.
void TPgFieldType::SetObjectName(const QString& value) {
  TPgMeasurableType::SetObjectName(value);
  if (IsSerialKind()) return;
  TMetaObject* field = GetOwnerField();
  if (!field || field->IsNew() || !IsPlainIntegerKind()) return;
  QString defaultValue;
  static_cast<TMetaField*>(field)->GetDefaultValue(defaultValue);
  if (!defaultValue.trimmed().startsWith(QStringLiteral("nextval("))) return;
  SetKind(PgSerialKindOf(GetKind()));
}

void TPgFieldType::LoadFromQuery(TEngQuery* query, int flags) {
  // Bit 1 is forced on, so a field's type is read on each load, whatever part of the field was
  // asked for.
  TPgMeasurableType::LoadFromQuery(query, flags | 1);
  const QString letter = TypeLetter(query);
  // The letter overrules the kind found by name: c is a composite type and e an enumeration, which
  // PostgreSQL has from 8.3 on.
  if (letter == u"c")
    SetKind(42);
  else if (letter == u"e" && IsServerVersion(8, 3, 0, 0))
    SetKind(43);
  if (letter == u"b" && GetName().startsWith(u'_') && GetArrayDimensions() == 0) SetArrayDimensions(1);
  // Cleared first, so a column that no longer has a domain type, or whose domain rests on a user
  // type, keeps no old base kind.
  SetBaseKind(-1);
  if (letter == u"d" && query->FieldExists(QStringLiteral("BaseTypeOid"))) {
    const int base = PgDataTypeKindOfOid(query->GetString(QStringLiteral("BaseTypeOid")).toLongLong());
    if (base == pkUserDefined) return;
    // Must be in place before the modifier is decoded again, since ApplyTypeModifier chooses its
    // reading by FactKind().
    SetBaseKind(base);
    const int typmod = query->GetIntegerDef(QStringLiteral("TypeMod"), -1);
    // The column's own modifier wins; a domain column usually has -1, and the domain's modifier
    // then counts. For a domain over numeric(10,2) that gives size 10 and precision 2.
    ApplyTypeModifier(typmod != -1 ? typmod : query->GetIntegerDef(QStringLiteral("BaseTypeMod"), -1));
  }
}

// ---------------------------------------------------------------------------------------------------
// TPgInternalDataType

namespace {

// Fills the two containers of Load through references, so it must not outlive that call. Fields
// are read by position and depend on the column order of the SELECT there.
class TPgInternalDataTypeProcessRecordStrategy : public TProcessRecordStrategy {
 public:
  TPgInternalDataTypeProcessRecordStrategy(QHash<QString, qint64>& oids, QSet<qint64>& arrays)
      : FOids(oids), FArrays(arrays) {}
  void ProcessRecord(TEngQuery* query) override {
    QString oidText, name, schema, qualified, array;
    query->GetFieldAsStringByIndex(0, oidText);
    query->GetFieldAsStringByIndex(1, name);
    query->GetFieldAsStringByIndex(2, schema);
    query->GetFieldAsStringByIndex(3, qualified);
    query->GetFieldAsStringByIndex(4, array);
    bool numeric = false;
    const qint64 oid = oidText.toLongLong(&numeric);
    // Throwing here ends Load before its swap, so the maps of the previous load stay whole.
    if (!numeric) throw EDatabaseError(QStringLiteral("Unexpected type OID \"%1\" in pg_type").arg(oidText));
    name = TypeNamePart(name);
    // Keys look like int4 for a system type and pg4.mood for one from another schema, with a part
    // quoted if it holds a dot.
    if (qualified == u"1") name = TypeNamePart(schema) + u'.' + name;
    FOids.insert(name, oid);
    if (array == u"1") FArrays.insert(oid);
  }

 private:
  QHash<QString, qint64>& FOids;
  QSet<qint64>& FArrays;
};

}  // namespace

// Reads into local containers and swaps them in only at the end: a query that fails halfway leaves
// the old names and arrays in place, and the two always come from the same load.
void TPgInternalDataType::Load(TEngConnection* connection) {
  QHash<QString, qint64> oids;
  QSet<qint64> arrays;
  TPgInternalDataTypeProcessRecordStrategy strategy(oids, arrays);
  // Types of the public schema on are named with their schema; a true array has an element type
  // and a variable length.
  connection->ForEachRecord(QStringLiteral("SELECT t.oid, t.typname, ns.nspname, (t.typnamespace >= 2200)::int AS qualified,\r\n"
                                           "  (t.typlen = -1 AND t.typelem <> 0)::int AS is_array\r\nFROM pg_type t\r\n"
                                           "INNER JOIN pg_namespace ns ON\r\n  ns.oid = t.typnamespace"),
                            strategy);
  FOids.swap(oids);
  FArrayOids.swap(arrays);
}

bool TPgInternalDataType::IsArrayType(qint64 oid) const {
  return FArrayOids.contains(oid);
}

// The name must match the key exactly, schema and letter case included; an unknown name gives 0.
qint64 TPgInternalDataType::GetTypeOid(const QString& name) const {
  return FOids.value(name, 0);
}

// Searches the map by value, which walks its entries, so it is slow for use in a loop. An unknown
// OID gives an empty text, which SetFromCatalog takes to mean that the map cannot tell whether the
// type is an array.
QString TPgInternalDataType::GetTypeName(qint64 oid) const {
  return FOids.key(oid);
}
