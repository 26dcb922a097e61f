/*
 * Turns a DB2 type name into a set of capabilities, and a catalog row or transfer kind into a type
 * that can write its own DDL text. Built-in types come from one static table, and the type's
 * enumeration selects a row of it by name. Capability questions go through GetTypeState, which
 * falls back to a blank user-type row when the name is not that of the selected row. Name and
 * selection drive each other, so a flag in the enumeration stops an update from echoing back.
 * Since capabilities hang on the name, loading code must set the name before it asks about size,
 * precision or bit data.
 */
#include "DB2DataTypes.h"

#include "DB2Common.h"

namespace {

// 2^30, held in 64 bits so that 2 * G - 1 (2147483647) is computed without overflowing a 32-bit
// int.
constexpr qint64 G = 1073741824;

// The family decides the type flags in Row. fCharacterLOB exists apart from fLargeObject because
// it counts as character and large object at once.
enum TFamily {
  fInteger,
  fFloat,
  fCharacter,
  fGraphic,
  fLargeObject,
  fCharacterLOB,
  fDate,
  fTime,
  fTimestamp,
  fXml
};

// Builds one table row. The caller passes the sizes and the clause switches, and the family yields
// the remaining flags, so these cannot contradict each other within a row. A size of -1 means the
// type has none.
TDB2DataTypeState Row(int code, const char* name, TFamily family, bool size, bool precision, bool unit,
                      bool bit, qint64 max, qint32 defaultSize, qint32 serverSize, qint32 serverPrecision,
                      const char* generation) {
  TDB2DataTypeState s;
  s.Code = code;
  s.Name = name;
  s.HasSize = size;
  s.HasPrecision = precision;
  s.HasLOBUnit = unit;
  s.AllowsBitData = bit;
  s.MaxSize = max;
  s.DefaultSize = defaultSize;
  s.DefaultServerSize = serverSize;
  s.DefaultServerPrecision = serverPrecision;
  s.BuiltIn = true;
  s.Integer = family == fInteger;
  s.Float = family == fFloat;
  s.Numeric = s.Integer || s.Float;
  // Graphic types count as character types too, so code that must tell them apart has to look at
  // Graphic.
  s.Character = family == fCharacter || family == fGraphic || family == fCharacterLOB;
  s.Graphic = family == fGraphic;
  s.LargeObject = family == fLargeObject || family == fCharacterLOB;
  s.Date = family == fDate;
  s.Time = family == fTime;
  // DATE and TIME belong to this family as well as TIMESTAMP. A caller that wants one of them must
  // test Date or Time first.
  s.TimestampFamily = family == fDate || family == fTime || family == fTimestamp;
  s.Xml = family == fXml;
  const QByteArray methods(generation);
  s.DefaultAllowed = methods.contains('D');
  s.FormulaAllowed = methods.contains('F');
  s.IdentityAllowed = methods.contains('I');
  return s;
}

// The codes identify the rows when the enumeration's selection is looked up, so they must stay
// unique. Synonyms such as INTEGER and INT get rows of their own, which keeps the spelling a type
// was given.
std::vector<TDB2DataTypeState> MakeTable() {
  std::vector<TDB2DataTypeState> t;
  const auto add = [&t](auto... args) { t.push_back(Row(args...)); };
  add(1, "SMALLINT", fInteger, false, false, false, false, -1, -1, -1, -1, "DFI");
  add(2, "INTEGER", fInteger, false, false, false, false, -1, -1, -1, -1, "DFI");
  add(3, "INT", fInteger, false, false, false, false, -1, -1, -1, -1, "DFI");
  add(4, "BIGINT", fInteger, false, false, false, false, -1, -1, -1, -1, "DFI");
  add(5, "FLOAT", fFloat, true, false, false, false, 24, 0, 0, -1, "DF");
  add(6, "REAL", fFloat, false, false, false, false, -1, -1, -1, -1, "DF");
  add(7, "DOUBLE", fFloat, false, false, false, false, -1, -1, -1, -1, "DF");
  add(8, "DOUBLE PRECISION", fFloat, false, false, false, false, -1, -1, -1, -1, "DF");
  // These codes must stay contiguous, because IsExactDecimal recognizes the four spellings by the
  // range 9 to 12. The default is DECIMAL(5,0) and the largest size 31.
  for (auto [code, name] : {std::pair{9, "DECIMAL"}, {10, "DEC"}, {11, "NUMERIC"}, {12, "NUM"}})
    add(code, name, fFloat, true, true, false, false, 31, 5, 5, 0, "DF");
  add(100, "CHARACTER", fCharacter, true, false, false, true, 254, 20, 1, -1, "DF");
  add(101, "CHAR", fCharacter, true, false, false, true, 254, 20, 1, -1, "DF");
  for (auto [code, name] : {std::pair{102, "VARCHAR"}, {103, "CHARACTER VARYING"}, {104, "CHAR VARYING"}})
    add(code, name, fCharacter, true, false, false, true, 32672, 20, -2, -1, "DF");
  add(105, "LONG VARCHAR", fCharacter, false, false, false, true, -1, -1, -1, -1, "D");
  add(200, "BLOB", fLargeObject, true, false, true, false, 2 * G - 1, 1048576, 1048576, -1, "D");
  add(201, "BINARY LARGE OBJECT", fLargeObject, true, false, true, false, 2 * G - 1, 1048576, 1048576, -1,
      "D");
  add(202, "CLOB", fCharacterLOB, true, false, true, false, 2 * G - 1, 1048576, 1048576, -1, "D");
  add(203, "CHARACTER LARGE OBJECT", fLargeObject, true, false, true, false, 2 * G - 1, 1048576, 1048576, -1,
      "D");
  // The limit counts double-byte characters, so it is about half that of BLOB: 1073741823 against
  // 2147483647. GRAPHIC (127 against 254) and VARGRAPHIC (16336 against 32672) follow the same
  // halving.
  add(205, "DBCLOB", fLargeObject, true, false, true, false, G - 1, 1048576, 1048576, -1, "D");
  add(300, "GRAPHIC", fGraphic, true, false, false, false, 127, 20, 1, -1, "DF");
  add(301, "VARGRAPHIC", fGraphic, true, false, false, false, 16336, 20, -2, -1, "DF");
  add(302, "LONG VARGRAPHIC", fGraphic, false, false, false, false, -1, -1, -1, -1, "D");
  add(400, "DATE", fDate, false, false, false, false, -1, -1, -1, -1, "DF");
  add(401, "TIME", fTime, false, false, false, false, -1, -1, -1, -1, "DF");
  add(402, "TIMESTAMP", fTimestamp, false, false, false, false, -1, -1, -1, -1, "DF");
  add(600, "XML", fXml, false, false, false, false, -1, -1, -1, -1, "");
  return t;
}

// The default-constructed row: not built in, with no size, precision or permitted generation
// method. It is static because callers receive a reference to it.
const TDB2DataTypeState& UserTypeState() {
  static const TDB2DataTypeState state;
  return state;
}

constexpr int kTimestampCode = 402;

// DECIMAL, DEC, NUMERIC and NUM.
bool IsExactDecimal(const TDB2DataTypeState& state) {
  return state.Code >= 9 && state.Code <= 12;
}
constexpr int kXmlCode = 600;

// Gives "HR.MONEY" for HR and MONEY, and the bare name when the schema is empty, so no leading dot
// appears.
QString Joined(const QString& schema, const QString& name) {
  return schema.isEmpty() ? name : schema + u'.' + name;
}

}  // namespace

// Built on the first call and constant afterwards, so references to its rows stay valid for the
// rest of the program.
const std::vector<TDB2DataTypeState>& DB2BuiltInTypes() {
  static const std::vector<TDB2DataTypeState> table = MakeTable();
  return table;
}

QString DB2LOBUnitLetter(int unit) {
  static const char* const letters[] = {"", "K", "M", "G"};
  // Unit 0 and a unit out of range both give an empty text, so neither adds a letter to a length.
  return unit >= 0 && unit < 4 ? QString::fromLatin1(letters[unit]) : QString();
}

void FillLOBUnitChoices(QList<TDB2CodeChoice>* list) {
  FillCodeList(list, {QStringLiteral("Bytes"), QStringLiteral("KBytes"), QStringLiteral("MBytes"),
                      QStringLiteral("GBytes")});
}

TDB2DataType::TDB2DataType(TVGObject* parent) : TMetaDataType(parent) {}

// Ties the type to the keeper that SaveToKeeper and LoadFromKeeper cast to. With another keeper
// class their casts would fail and the DB2 values would be skipped silently.
TVGObjectKeeperClass TDB2DataType::TClassMethods::GetKeeperClass() const {
  return TVGObjectKeeperClass::Of<TDB2DataTypeKeeper>();
}

const TDB2DataTypeState& TDB2DataType::GetTypeState() {
  const TDB2DataTypeState& row = GetTypeEnum()->GetSelectedRow();
  // The selection alone proves nothing, since a name without a table row leaves the old one in
  // place. A type renamed from INTEGER to HR.MONEY still has INTEGER selected, and this comparison
  // makes it answer as a user type.
  if (!IsNamed(QLatin1String(row.Name))) return UserTypeState();
  // The server decides at the time of asking: a type made before the connection knows it.
  if (row.Code == kXmlCode && !IsServerVersion(9, 0, 0, 0)) return UserTypeState();
  return row;
}

TDB2DataTypeEnum* TDB2DataType::GetTypeEnum() {
  if (!FTypeEnum) {
    FTypeEnum = MakeOwned<TDB2DataTypeEnum>(this);
    // Brings a new enumeration from its initial selection to the current name. NameChanged skips
    // an enumeration that does not exist yet, so this call catches up on earlier renames.
    FTypeEnum->FollowName(GetName());
  }
  return FTypeEnum.get();
}

void TDB2DataType::NameChanged() {
  TMetaDataType::NameChanged();
  if (FTypeEnum) FTypeEnum->FollowName(GetName());
}

// ---------------------------------------------------------------------------------------------------
// TDB2DataTypeEnum

void TDB2DataTypeEnum::FillStates() {
  for (const TDB2DataTypeState& row : DB2BuiltInTypes()) {
    const QString name = QLatin1String(row.Name);
    AddState(row.Code, name, name);
  }
}

// Looks the row up by code, not by position, so gaps in the numbering do no harm. A value without
// a row gives the user-type row.
const TDB2DataTypeState& TDB2DataTypeEnum::GetSelectedRow() {
  const int code = GetValue();
  for (const TDB2DataTypeState& row : DB2BuiltInTypes())
    if (row.Code == code) return row;
  return UserTypeState();
}

void TDB2DataTypeEnum::RecordStateChange() {
  if (!FFollowing) TSimpleMetaEnum::RecordStateChange();
}

// Carries a selection made from outside over to the type name. While FFollowing is set the change
// came from the name itself, and renaming again would send the two round in a circle.
void TDB2DataTypeEnum::Changed() {
  TSimpleMetaEnum::Changed();
  if (FFollowing) return;
  const TSimpleObjectState* state = GetState();
  auto* type = dynamic_cast<TDB2DataType*>(GetParent());
  // Nothing to do without a selected state, under a parent that is not a DB2 data type, or when
  // the name already agrees.
  if (!state || !type || type->IsNamed(state->SQLText)) return;
  FFollowing = true;
  try {
    type->SetObjectName(state->SQLText);
  } catch (...) {
    FFollowing = false;
    throw;
  }
  FFollowing = false;
}

// Carries the name over to the selection. FFollowing is cleared on the exception path too; left
// set, it would suppress later renames and change records.
void TDB2DataTypeEnum::FollowName(const QString& name) {
  FFollowing = true;
  try {
    SetStateBySQLText(name);
  } catch (...) {
    FFollowing = false;
    throw;
  }
  FFollowing = false;
}

void TDB2DataType::SetLOBUnit(int unit) {
  if (unit == FLOBUnit) return;
  RecordChange(2);
  FLOBUnit = unit;
}

void TDB2DataType::SetBitData(bool value) {
  if (value == FBitData) return;
  RecordChange(2);
  FBitData = value;
}

void TDB2DataType::SetTimestampDigits(qint32 value) {
  if (value == FTimestampDigits) return;
  RecordChange(2);
  FTimestampDigits = value;
}

// Null for a name with no type object, or one whose object does not implement the interface. The
// capability methods read null as "not allowed".
IDB2DataTypeInfo* TDB2DataType::GetTypeInfo() {
  return dynamic_cast<IDB2DataTypeInfo*>(GetTypeObject());
}

bool TDB2DataType::AllowsIdentity() {
  const TDB2DataTypeState& state = GetTypeState();
  // DB2 takes an identity on a DECIMAL of scale 0 too (DECIMAL(31,0) keys are common); read as a
  // plain column it would lose its identity in scripts and be written to by INSERTs DB2 refuses.
  if (state.BuiltIn) return state.IdentityAllowed || (IsExactDecimal(state) && GetPrecision() == 0);
  IDB2DataTypeInfo* info = GetTypeInfo();
  return info && info->AllowsIdentity();
}

bool TDB2DataType::AllowsFormula() {
  const TDB2DataTypeState& state = GetTypeState();
  if (state.BuiltIn) return state.FormulaAllowed;
  IDB2DataTypeInfo* info = GetTypeInfo();
  return info && info->AllowsFormula();
}

bool TDB2DataType::AllowsDefault() {
  const TDB2DataTypeState& state = GetTypeState();
  if (state.BuiltIn) return state.DefaultAllowed;
  IDB2DataTypeInfo* info = GetTypeInfo();
  return info && info->AllowsDefault();
}

bool TDB2DataType::AllowsGeneration(int method) {
  switch (method) {
    case gmNone:
      return true;
    case gmDefault:
      return AllowsDefault();
    case gmFormula:
      return AllowsFormula();
    case gmIdentity:
      return AllowsIdentity();
    // gmSystem ends up here as well, since no type capability in this class stands for it.
    default:
      return false;
  }
}

bool TDB2DataType::IsStructuredUserType() {
  if (IsBuiltIn()) return false;
  IDB2DataTypeInfo* info = GetTypeInfo();
  return info && info->IsStructuredType();
}

// Maps "no size" (-1) to 0. The largest table value, 2147483647, just fits the result, and the
// clamp protects the narrowing cast should a row ever exceed it.
qint32 TDB2DataType::GetMaxSize() {
  const qint64 max = GetTypeState().MaxSize;
  return max < 0 ? 0 : qint32(std::min<qint64>(max, std::numeric_limits<qint32>::max()));
}

bool TDB2DataType::WritesTimestampDigits() {
  if (GetTypeState().Code != kTimestampCode) return false;
  TMetaDatabase* database = GetDatabase();
  THost* host = database ? database->GetHost() : nullptr;
  const int version = host ? host->GetServerVersion() : 0;
  // Versions are packed as major * 1000000 + minor * 10000, so 9.7 is 9070000 and 9.5 is 9050000,
  // which gets no digits. Version 0 means unknown, also when there is no database or host, and
  // counts as new enough.
  return version == 0 || version >= 9070000;
}

void TDB2DataType::GetTypeText(QString& text) {
  if (IsReferenceType()) {
    TMetaDataType::GetTypeText(text);
    text = QStringLiteral("REF(%1)").arg(text);
    return;
  }
  // Size 2 with unit 2 gives "BLOB(2M)". Unit 0 means plain bytes and leaves the text to the base
  // class.
  if (HasLOBUnit() && FLOBUnit != 0) {
    text = QStringLiteral("%1(%2%3)").arg(GetName()).arg(GetSize()).arg(DB2LOBUnitLetter(FLOBUnit));
  } else if (WritesTimestampDigits() && FTimestampDigits >= 0) {
    text = QStringLiteral("TIMESTAMP(%1)").arg(FTimestampDigits);
  } else {
    TMetaDataType::GetTypeText(text);
  }
  // The unit goes inside the length: VARCHAR(10 CODEUNITS32), CLOB(1M CODEUNITS32); a length left
  // to its default is written then, since the unit needs one.
  // Only the string types take a unit: a type changed to another keeps no unit in its text.
  if (FCodeUnits32 && !FBitData &&
      NameIsOneOf({"CHARACTER", "CHAR", "VARCHAR", "CHARACTER VARYING", "CHAR VARYING", "CLOB",
                   "CHARACTER LARGE OBJECT", "GRAPHIC", "VARGRAPHIC", "DBCLOB"})) {
    // "VARCHAR(10)" becomes "VARCHAR(10 CODEUNITS32)" by inserting before the closing parenthesis.
    // A text without one gets a complete length clause.
    if (text.endsWith(u')'))
      text.insert(text.size() - 1, QStringLiteral(" CODEUNITS32"));
    else
      text += QStringLiteral("(%1 CODEUNITS32)").arg(GetSize());
  }
  // Appended last because the clause follows the length: "CHAR(10) FOR BIT DATA". The capability
  // is asked again here, so a flag left over from an earlier type name does not show.
  if (AllowsBitData() && FBitData) text += QStringLiteral(" FOR BIT DATA");
}

void TDB2DataType::GetSQLClause(QString& text) {
  // DECFLOAT is no type of the table, so its digits are written here; a bare DECFLOAT is DECFLOAT(34).
  if (FDecFloatDigits == 16 && IsNamed(QStringLiteral("DECFLOAT"))) {
    text = QStringLiteral("DECFLOAT(16)");
    return;
  }
  TMetaDataType::GetSQLClause(text);
  if (IsReferenceType()) text = QStringLiteral("REF(%1)").arg(text);
}

void TDB2DataType::GetDefaultValueChoices(QStringList& choices) {
  TMetaDataType::GetDefaultValueChoices(choices);
  // The order matters: IsDateTimeType is true for TIME and DATE too, so testing it first would
  // offer them CURRENT TIMESTAMP.
  if (IsTimeType())
    choices << QStringLiteral("CURRENT TIME");
  else if (IsDateType())
    choices << QStringLiteral("CURRENT DATE");
  else if (IsDateTimeType())
    choices << QStringLiteral("CURRENT TIMESTAMP");
  else if (IsCharacterType())
    choices << QStringLiteral("USER") << QStringLiteral("CURRENT SCHEMA");
}

// Lets the base class take over the values first, then picks a DB2 name from the kind and the
// loaded size. Kind 8 with size 200 becomes VARCHAR, with size 40000 CLOB. Size 0 also fails the
// limit check and goes to CLOB.
void TDB2DataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  const qint32 size = GetSize();
  const bool isUnsigned = info.Unsigned != 0;
  // The limits are the server's maxima of the types: a longer text goes into a CLOB rather than
  // into a column the server refuses.
  const auto within = [size](qint32 limit) { return size >= 1 && size <= limit; };
  QString name;
  // -1 keeps the size or precision the base class loaded; only kinds with a fixed shape override
  // them.
  qint32 newSize = -1;
  qint32 newPrecision = -1;
  switch (info.Kind) {
    case 0:
      name = QStringLiteral("CHAR");
      newSize = 1;
      break;
    case 1:
    case 2:
    case 12:
      // An unsigned value takes the next wider type, because DB2 integers are signed: 65535
      // exceeds SMALLINT's 32767 but fits INTEGER.
      name = isUnsigned ? QStringLiteral("INTEGER") : QStringLiteral("SMALLINT");
      break;
    case 3:
    case 4:
      name = isUnsigned ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
      break;
    case 5:
      name = QStringLiteral("BIGINT");
      break;
    case 6:
      name = within(254) ? QStringLiteral("CHAR") : QStringLiteral("CLOB");
      break;
    case 7:
      name = within(127) ? QStringLiteral("GRAPHIC") : QStringLiteral("CLOB");
      break;
    case 8:
    case 21:
    case 22:
      name = within(32672) ? QStringLiteral("VARCHAR") : QStringLiteral("CLOB");
      break;
    case 9:
      name = within(16336) ? QStringLiteral("VARGRAPHIC") : QStringLiteral("CLOB");
      break;
    case 10:
      name = QStringLiteral("CLOB");
      break;
    case 13:
      name = QStringLiteral("DATE");
      break;
    case 14:
      name = QStringLiteral("TIME");
      break;
    case 15:
    case 16:
      name = QStringLiteral("TIMESTAMP");
      break;
    case 17:
      name = QStringLiteral("NUMERIC");
      break;
    case 18:
      name = QStringLiteral("numeric");
      newSize = 18;
      newPrecision = 4;
      break;
    case 19:
    case 20:
      name = QStringLiteral("DOUBLE");
      break;
    case 23:
      name = QStringLiteral("CHAR");
      newSize = 38;
      break;
    default:  // 11 and every kind from 24 up
      name = QStringLiteral("BLOB");
      break;
  }
  // The name goes first, so that ApplyTypeDefaults below judges the size by the rules of the new
  // type.
  SetObjectName(name);
  if (newSize >= 0) SetSize(newSize);
  if (newPrecision >= 0) SetPrecision(newPrecision);
  // A size the chosen type cannot take (a CLOB of size 0) becomes the type's default.
  ApplyTypeDefaults();
}

void TDB2DataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDataType::LoadFromQuery(query, flags);
  FReference = false;
  const QString sourceName = query->GetString(QStringLiteral("SOURCE_NAME")).trimmed();
  QString name = Joined(query->GetString(QStringLiteral("SOURCE_SCHEMA")).trimmed(), sourceName);
  // The catalog names a reference column's type SYSIBM.REFERENCE.
  if (sourceName.compare(QLatin1String("REFERENCE"), Qt::CaseInsensitive) == 0) {
    FReference = true;
    name = Joined(query->GetString(QStringLiteral("TARGET_TYPESCHEMA")).trimmed(),
                  query->GetString(QStringLiteral("TARGET_TYPENAME")).trimmed());
  }
  // Must precede the reads below: HasSize, HasPrecision, GetTypeState and AllowsBitData answer for
  // the name set here.
  SetObjectName(name);
  // A CODEUNITS32 column's LENGTH counts its bytes (four per code point); its declared length is
  // STRINGUNITSLENGTH.
  FCodeUnits32 = DB2RowText(query, QStringLiteral("STRINGUNITS")) == u"CODEUNITS32";
  // A column declared VARCHAR(10 CODEUNITS32) has LENGTH 40 and STRINGUNITSLENGTH 10. Taking
  // LENGTH would make the column four times as long when its DDL is written.
  const int length =
      DB2RowInteger(query, FCodeUnits32 ? QStringLiteral("STRINGUNITSLENGTH") : QStringLiteral("LENGTH"));
  const int scale = DB2RowInteger(query, QStringLiteral("SCALE"));
  // The catalog reports a length for fixed types too, such as 4 for INTEGER. Storing 0 keeps it
  // from being taken for a declared size.
  SetSize(HasSize() ? length : 0);
  SetPrecision(HasPrecision() ? scale : 0);
  // The TIMESTAMP row has no precision, so the line above has stored 0 there and this field alone
  // holds the digits. Other types get -1.
  FTimestampDigits = GetTypeState().Code == kTimestampCode ? scale : -1;
  // DECFLOAT is no type of the table: its digits come from its length, which the size does not keep.
  FDecFloatDigits = IsNamed(QStringLiteral("DECFLOAT")) ? (length == 8 ? 16 : 34) : 0;
  FCodePage = query->GetString(QStringLiteral("CODEPAGE")).trimmed();
  // Code page 0 alone is not enough, since types without character data report it too. Only a type
  // that takes FOR BIT DATA may get the flag.
  FBitData = FCodePage == u"0" && AllowsBitData();
  // The length read is a plain count, so a column declared BLOB(2M) comes back as size 2097152
  // without a unit.
  FLOBUnit = 0;
}

void TDB2DataType::NameChanging(QString& value) {
  const int dot = value.indexOf(u'.');
  // "SYSIBM.INTEGER" becomes "INTEGER", the form the table rows are matched by. The comparison is
  // case-sensitive and covers only the part before the first dot, so "HR.MONEY" stays whole.
  if (dot >= 0 && QStringView(value).left(dot) == u"SYSIBM") value = value.mid(dot + 1);
  TMetaDataType::NameChanging(value);
}

// The base class copies first; a source of another class contributes nothing more. Bit data and
// LOB unit go through their setters, which record a change when the value differs, while the
// remaining fields are copied without a record.
void TDB2DataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  auto* other = dynamic_cast<TDB2DataType*>(source);
  if (!other || other == this) return;
  SetBitData(other->FBitData);
  SetLOBUnit(other->FLOBUnit);
  FReference = other->FReference;
  FCodePage = other->FCodePage;
  FTimestampDigits = other->FTimestampDigits;
  FDecFloatDigits = other->FDecFloatDigits;
  FCodeUnits32 = other->FCodeUnits32;
}

// Stores the DB2 values beside those of the base class. A field added here needs its counterpart
// in the keeper class and in LoadFromKeeper.
void TDB2DataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TDB2DataTypeKeeper*>(keeper)) {
    kept->Reference = FReference;
    kept->BitData = FBitData;
    kept->LOBUnit = FLOBUnit;
    kept->TimestampDigits = FTimestampDigits;
    kept->CodeUnits32 = FCodeUnits32;
  }
}

// Restores what SaveToKeeper stored. The two setters still record a change when the restored value
// differs from the current one.
void TDB2DataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TDB2DataTypeKeeper*>(keeper)) {
    SetBitData(kept->BitData);
    SetLOBUnit(kept->LOBUnit);
    FReference = kept->Reference;
    FTimestampDigits = kept->TimestampDigits;
    FCodeUnits32 = kept->CodeUnits32;
  }
}

// One shared object serves all calls and is renamed by each, so a pointer kept from an earlier
// call answers for the latest name. Ask it at once, and do not delete it: the static owner keeps
// it.
TDB2DataType* TDB2DataType::GetProbeDataType(const QString& name) {
  static TOwned<TMetaDataType> probe = TMetaDataType::Make(TDB2DataType::ClassRef(), nullptr);
  probe->SetObjectName(name);
  return static_cast<TDB2DataType*>(probe.get());
}
