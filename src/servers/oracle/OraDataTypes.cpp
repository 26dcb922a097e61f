/*
 * Describes Oracle data types by a table of names and limits, and converts them between dictionary
 * rows, DDL text and the numbered kinds used to carry a type to or from another server. The type's
 * name is the key to nearly everything: limits, defaults and the type tests look it up without
 * regard to case, so code that changes a type sets the name before it asks for defaults. Size and
 * precision carry different things by type, for example digits and scale for NUMBER, or day digits
 * and second fraction digits for INTERVAL DAY. The two dictionary loaders reset the type first and
 * then set only what the row's type needs.
 */
#include "OraDataTypes.h"

#include "DBACoreHost.h"
#include "OraObjects.h"

#include <QRegularExpression>

namespace {

// clang-format off
constexpr TOraDataTypeParams kTypes[] = {
    {"CHAR", true, false, 20, 0, 1, 4000, -2, -2},
    {"VARCHAR2", true, false, 50, 0, 1, 4000, -2, -2},
    {"NCHAR", true, false, 20, 0, 1, 2000, -2, -2},
    {"NVARCHAR2", true, false, 50, 0, 1, 4000, -2, -2},
    {"CHARACTER VARYING", true, false, 50, 0, 1, 4000, -2, -2},
    {"CHAR VARYING", true, false, 50, 0, 1, 4000, -2, -2},
    {"CHARACTER", true, false, 20, 0, 1, 4000, -2, -2},
    {"VARCHAR", true, false, 50, 0, 1, 4000, -2, -2},
    {"NUMBER", true, true, 9, 0, 1, 38, 0, 0},
    {"NUMERIC", true, true, 9, 0, 1, 38, 0, 0},
    {"DECIMAL", true, true, 9, 0, 1, 38, 0, 0},
    {"DEC", true, true, 9, 0, 1, 38, 0, 0},
    {"INTEGER", false, false, 0, 0, 0, 0, -2, -2},
    {"INT", false, false, 0, 0, 0, 0, -2, -2},
    {"SMALLINT", false, false, 0, 0, 0, 0, -2, -2},
    {"FLOAT", false, false, 0, 0, 0, 0, -2, -2},
    {"DOUBLE PRECISION", false, false, 0, 0, 0, 0, 38, 0},
    {"REAL", false, false, 0, 0, 0, 0, -2, -2},
    {"BINARY_FLOAT", false, false, 0, 0, 0, 0, -2, -2},
    {"BINARY_DOUBLE", false, false, 0, 0, 0, 0, -2, -2},
    {"LONG", false, false, 0, 0, 0, 0, -2, -2},
    {"LONG RAW", false, false, 0, 0, 0, 0, -2, -2},
    {"RAW", true, false, 128, 0, 1, 2000, -2, -2},
    {"DATE", false, false, 0, 0, 0, 0, -2, -2},
    {"TIMESTAMP", true, false, 6, 0, 0, 9, 6, -2},
    {"INTERVAL YEAR", true, false, 2, 0, 0, 9, 2, -2},
    {"INTERVAL DAY", true, true, 2, 6, 0, 9, 2, 6},
    {"BLOB", false, false, 0, 0, 0, 0, -2, -2},
    {"CLOB", false, false, 0, 0, 0, 0, -2, -2},
    {"NCLOB", false, false, 0, 0, 0, 0, -2, -2},
    {"BFILE", false, false, 0, 0, 0, 0, -2, -2},
    {"ROWID", false, false, 0, 0, 0, 0, -2, -2},
    {"UROWID", true, false, 4000, 0, 1, 4000, 4000, -2},
};
// clang-format on

bool StartsWith(const QString& name, const char* head) {
  // Matches the head of a name without regard to case, so a name that carries a suffix, such as
  // "TIMESTAMP(6)", is still recognised as a TIMESTAMP.
  return name.startsWith(QLatin1String(head), Qt::CaseInsensitive);
}

// Trims the value, because callers compare it with exact words and use an empty text as the sign
// that the column names nothing.
QString RowText(TEngQuery* query, const QString& name) {
  QString text;
  query->GetFieldAsString(name, text);
  return text.trimmed();
}

// 0 when the column is NULL or holds no whole number.
int RowInteger(TEngQuery* query, const QString& name) {
  bool ok = false;
  const int value = RowText(query, name).toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

// Compares the whole name, so "TIMESTAMP" finds its row but "TIMESTAMP(6)" finds none and gives
// null. The result points into the constant table: it stays valid for the whole run and is not the
// caller's to delete.
const TOraDataTypeParams* FindOraDataTypeParams(const QString& name) {
  for (const TOraDataTypeParams& row : kTypes)
    if (name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0) return &row;
  return nullptr;
}

// Upper-case names of types that are written without an owner. SetQualifiedTypeName upper-cases
// the name before it searches here, so a new entry must be in upper case to be found.
const QStringList& OraSuppliedObjectTypes() {
  static const QStringList names{
      "ANYTYPE",       "ANYDATA",       "ANYDATASET",        "XMLTYPE",           "URITYPE",
      "HTTPURITYPE",   "XDBURITYPE",    "DBURITYPE",         "SDO_GEOMETRY",      "SDO_GEORASTER",
      "ORDAUDIO",      "ORDIMAGE",      "ORDIMAGESIGNATURE", "ORDVIDEO",          "ORDDOC",
      "SI_STILLIMAGE", "SI_COLOR",      "SI_AVERAGECOLOR",   "SI_COLORHISTOGRAM", "SI_POSITIONALCOLOR",
      "SI_TEXTURE",    "SI_FEATURELIST"};
  return names;
}

TOraDataType::TOraDataType(TVGObject* parent) : TMetaDataType(parent) {}

// An equal value returns early and records no change. For a new value RecordChange runs while the
// field still holds the old one; the two time zone setters keep the same order.
void TOraDataType::SetCharSemantics(bool value) {
  if (value == FCharSemantics) return;
  RecordChange(2);
  FCharSemantics = value;
}

void TOraDataType::SetWithTimeZone(bool value) {
  if (value == FWithTimeZone) return;
  RecordChange(2);
  FWithTimeZone = value;
}

void TOraDataType::SetWithLocalTimeZone(bool value) {
  if (value == FWithLocalTimeZone) return;
  RecordChange(2);
  FWithLocalTimeZone = value;
}

// Brings the type back to an empty state before a row is loaded. Without it a MAX-size flag or a
// time zone flag from an earlier load would survive, since the loaders mostly set flags and do not
// clear them. The flags of this class are written directly here, so their setters record no
// change.
void TOraDataType::ResetType() {
  SetMaxSize(false);
  SetSize(0);
  SetPrecision(0);
  FTypeName.clear();
  FCharSemantics = false;
  FWithTimeZone = false;
  FWithLocalTimeZone = false;
}

// Builds "HR.ADDRESS_T" from owner HR and type ADDRESS_T, but plain "XMLTYPE" from owner SYS and
// type XMLTYPE. The list decides by the type name alone, and the name keeps the case it was given.
void TOraDataType::SetQualifiedTypeName(const QString& owner, const QString& typeName) {
  if (owner.isEmpty() || OraSuppliedObjectTypes().contains(typeName.toUpper()))
    SetObjectName(typeName);
  else
    SetObjectName(owner + u'.' + typeName);
}

// False for a name without a table row, and false while the MAX-size flag is set: a NUMBER without
// limits has neither size nor precision to write.
bool TOraDataType::HasSize() {
  const TOraDataTypeParams* row = Params();
  return row && row->HasSize && !GetMaxSizeFlag();
}

bool TOraDataType::HasPrecision() {
  const TOraDataTypeParams* row = Params();
  return row && row->HasPrecision && !GetMaxSizeFlag();
}

qint32 TOraDataType::GetMinSize() {
  const TOraDataTypeParams* row = Params();
  return row ? row->MinSize : 0;
}

qint32 TOraDataType::GetMaxSize() {
  const TOraDataTypeParams* row = Params();
  return row ? row->MaxSize : 0;
}

// Falls back to the server default when the table has no row for the name, which then gives 0.
qint32 TOraDataType::GetDefaultSize() {
  const TOraDataTypeParams* row = Params();
  return row ? row->DefaultSize : GetDefaultServerSize();
}

qint32 TOraDataType::GetDefaultPrecision() {
  const TOraDataTypeParams* row = Params();
  return row ? row->DefaultPrecision : GetDefaultServerPrecision();
}

// Reads the table for built-in types only and gives 0 for others. The value may be negative, as
// for DATE, so a caller that sets a size from it must test it first, as SetSizeAndPrecision does.
qint32 TOraDataType::GetDefaultServerSize() {
  const TOraDataTypeParams* row = IsBuiltIn() ? Params() : nullptr;
  return row ? row->DefaultServerSize : 0;
}

qint32 TOraDataType::GetDefaultServerPrecision() {
  const TOraDataTypeParams* row = IsBuiltIn() ? Params() : nullptr;
  return row ? row->DefaultServerPrecision : 0;
}

// The flag stands for a NUMBER without precision and scale, which LoadFromQuery recognises by both
// columns being NULL.
bool TOraDataType::SupportsMaxSize() {
  return NameIsOneOf({"NUMBER", "NUMERIC", "DECIMAL", "DEC"});
}

bool TOraDataType::IsCharacterType() {
  return NameIsOneOf({"CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2", "CHARACTER", "VARCHAR"});
}

// Goes by the name and does not look at the scale, so NUMBER(12,2) answers true as well. Code that
// needs whole numbers must also test GetPrecision, as GetTransferKind does.
bool TOraDataType::IsIntegerType() {
  return NameIsOneOf({"NUMBER", "NUMERIC", "DECIMAL", "DEC", "INTEGER", "INT", "SMALLINT"});
}

bool TOraDataType::IsLargeObjectType() {
  return NameIsOneOf({"BLOB", "CLOB", "NCLOB", "BFILE"});
}

bool TOraDataType::IsFloatType() {
  return NameIsOneOf({"FLOAT", "DOUBLE PRECISION", "REAL", "BINARY_FLOAT", "BINARY_DOUBLE"});
}

bool TOraDataType::IsDateType() {
  return NameIsOneOf({"INTERVAL YEAR", "INTERVAL DAY"});
}

// TIMESTAMP is matched by its head, so names with a size or zone suffix count too; DATE must match
// in full.
bool TOraDataType::IsDateTimeType() {
  return StartsWith(GetName(), "TIMESTAMP") || IsNamed(QStringLiteral("DATE"));
}

// Adds one case to the base class's rule: the size can also be changed when the column belongs to
// a cluster.
bool TOraDataType::CanChangeSize() {
  if (TMetaDataType::CanChangeSize()) return true;
  TMetaObject* table = GetOwnerTable();
  return table && table->InheritsFrom(TOraCluster::StaticClass());
}

// Leaves out a size equal to the default, which keeps the DDL text short: with a default of 6, a
// size of 6 gives nothing and a size of 3 gives "(3)".
QString TOraDataType::SizeSuffix(qint32 value, qint32 defaultValue) const {
  return value != defaultValue ? QStringLiteral("(%1)").arg(value) : QString();
}

// Handles the types whose text is not simply name, size and precision, and leaves the rest to the
// base class. Interval sizes stand inside the phrase: with defaults 2 and 6, day digits 3 and
// fraction digits 6 give "INTERVAL DAY(3) TO SECOND".
void TOraDataType::GetTypeText(QString& text) {
  const QString& name = GetName();
  // Tested first so that the unit is written: VARCHAR2 of size 50 becomes "VARCHAR2(50 CHAR)". The
  // flag has no effect on the national types, which are not in this list.
  if (FCharSemantics && NameIsOneOf({"CHAR", "VARCHAR2"})) {
    text = QStringLiteral("%1(%2 CHAR)").arg(name.toUpper()).arg(GetSize());
  } else if (StartsWith(name, "TIMESTAMP")) {
    text = QStringLiteral("TIMESTAMP") + SizeSuffix(GetSize(), GetApplicableDefaultSize());
    // The local flag counts only together with the zone flag; set alone, it adds nothing to the
    // text.
    if (FWithTimeZone)
      text +=
          FWithLocalTimeZone ? QStringLiteral(" WITH LOCAL TIME ZONE") : QStringLiteral(" WITH TIME ZONE");
  } else if (StartsWith(name, "INTERVAL YEAR")) {
    text = QStringLiteral("INTERVAL YEAR") + SizeSuffix(GetSize(), GetApplicableDefaultSize()) +
           QStringLiteral(" TO MONTH");
  } else if (StartsWith(name, "INTERVAL DAY")) {
    text = QStringLiteral("INTERVAL DAY") + SizeSuffix(GetSize(), GetApplicableDefaultSize()) +
           QStringLiteral(" TO SECOND") + SizeSuffix(GetPrecision(), GetApplicableDefaultPrecision());
  } else {
    TMetaDataType::GetTypeText(text);
  }
}

// Chooses the kind by exact upper-case name, with NUMBER split further by its digits. A name that
// no test knows, RAW and LONG among them, ends at the last line as kind 11, the same as BLOB.
quint8 TOraDataType::GetTransferKind() {
  const QString name = GetName().toUpper();
  if (name == u"SMALLINT") return 2;
  if (name == u"INT" || name == u"INTEGER") return 4;
  if (name == u"CHAR") return 6;
  if (name == u"NCHAR") return 7;
  if (name == u"VARCHAR" || name == u"VARCHAR2") return 8;
  if (name == u"NVARCHAR2") return 9;
  if (name == u"CLOB" || name == u"NCLOB") return 10;
  if (name == u"BLOB") return 11;
  if (name == u"DATE") return 15;
  if (name == u"TIMESTAMP") return 16;
  if (IsFloatType()) return 20;
  // A NUMBER without precision holds fractions: it travels as an exact numeric with its MAX-size
  // flag, never as a 32-bit integer.
  if (name == u"NUMBER" && GetPrecision() == 0 && !GetMaxSizeFlag()) {
    // Whole numbers are sorted by digits: NUMBER(4) gives kind 2, NUMBER(9) kind 4 and NUMBER(10)
    // kind 5. A size of 0 without the MAX-size flag also gives 4. NUMBER(12,2) never gets here and
    // leaves as kind 17.
    const qint32 size = GetSize();
    if (size >= 1 && size <= 4) return 2;
    if (size >= 10) return 5;
    return 4;
  }
  if (name == u"NUMBER" || name == u"DECIMAL" || name == u"DEC" || name == u"NUMERIC") return 17;
  return 11;
}

void TOraDataType::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  TMetaDataType::SaveToTransferInfo(info);
  // A NUMBER with scale 0 sends no digit count. LoadFromTransferInfo sets its own digits for the
  // integer kinds, so NUMBER(9), sent as kind 4, arrives as NUMBER(10) when the unsigned mark is
  // not set.
  if (IsNamed(QStringLiteral("NUMBER")) && GetPrecision() == 0) info.Size = 0;
}

// The base class takes over the plain values first; the switch then replaces the name and, for
// many kinds, the size and precision. An unknown kind keeps what the base class loaded.
void TOraDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  const bool flag = info.Unsigned != 0;
  // Read after the base class has loaded the info, because the text kinds below decide by this
  // size whether the type holds the value.
  const qint32 size = GetSize();
  auto number = [this](qint32 digits, qint32 scale = 0) {
    SetObjectName(QStringLiteral("NUMBER"));
    SetSize(digits);
    SetPrecision(scale);
  };
  // Text of a length the type holds, else the large-object type without size.
  auto text = [this, size](const char* name, qint32 limit, const char* lob) {
    // With the limit 4000, a CHAR of 4000 stays CHAR, while 4001 becomes CLOB. A size of 0 or less
    // counts as unknown length and also becomes the large-object type.
    const bool fits = size > 0 && size <= limit;
    SetObjectName(QLatin1String(fits ? name : lob));
    if (!fits) SetSize(0);
  };
  switch (info.Kind) {
    case 0:
      SetObjectName(QStringLiteral("RAW"));
      break;
    case 1:
      number(flag ? 5 : 3);
      break;
    case 2:
      number(flag ? 10 : 5);
      break;
    case 3:
      number(flag ? 19 : 7);
      break;
    case 4:
      number(flag ? 19 : 10);
      break;
    case 5:
      number(19);
      break;
    case 6:
      text("CHAR", 4000, "CLOB");
      break;
    case 7:
      text("NCHAR", 2000, "NCLOB");
      break;
    case 8:
    case 21:
    case 22:
      text("VARCHAR2", 4000, "CLOB");
      break;
    case 9:
      text("NVARCHAR2", 2000, "NCLOB");
      break;
    case 10:
      SetObjectName(QStringLiteral("CLOB"));
      break;
    case 11:
      SetObjectName(QStringLiteral("BLOB"));
      break;
    case 12:
      number(1);
      break;
    case 13:
    case 14:
    case 15:
    case 16:
      SetObjectName(QStringLiteral("DATE"));
      // Needs the name set just before, since the defaults are looked up by name.
      ApplyServerDefaults();
      break;
    case 17:
      SetObjectName(QStringLiteral("NUMBER"));
      break;
    case 18:
      number(18, 4);
      break;
    case 19:
    case 20:
      SetObjectName(QStringLiteral("FLOAT"));
      break;
    case 23:
      SetObjectName(QStringLiteral("VARCHAR2"));
      SetSize(40);
      break;
    default:
      break;
  }
  // Only the NUMBER family can be unlimited; the flag of a source integer or text means nothing here.
  if (info.Kind != 17 && GetMaxSizeFlag()) SetMaxSize(false);
  // Clears both numbers so that the type is a NUMBER without limits. A kind 17 without the flag
  // keeps the size and precision loaded by the base class.
  if (info.Kind == 17 && GetMaxSizeFlag()) {
    SetSize(0);
    SetPrecision(0);
  }
}

// The base class copies the common part from any source; the Oracle fields are copied only from
// another Oracle type. The flags go through their setters, so a change is recorded only where a
// flag differs.
void TOraDataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  auto* other = dynamic_cast<TOraDataType*>(source);
  if (!other || other == this) return;
  FTypeName = other->FTypeName;
  SetCharSemantics(other->FCharSemantics);
  SetWithTimeZone(other->FWithTimeZone);
  SetWithLocalTimeZone(other->FWithLocalTimeZone);
}

// ---------------------------------------------------------------------------------------------------

const TOraTypeColumns& TOraFieldDataType::TypeColumns() const {
  static const TOraTypeColumns columns{"TC_DATA_TYPE_OWNER", "TC_DATA_TYPE",  "TC_DATA_LENGTH",
                                       "TC_DATA_PRECISION",  "TC_DATA_SCALE", "TC_CHAR_LENGTH",
                                       "TC_CHAR_USED"};
  return columns;
}

// The two null entries make charLengths false in LoadFromQuery, which then takes the byte length
// and never reads the column behind CharUsed. Any new use of these two names needs the same guard.
const TOraTypeColumns& TOraObjFieldDataType::TypeColumns() const {
  // ALL_TYPE_ATTRS gives lengths in bytes only.
  static const TOraTypeColumns columns{
      "TA_ATTR_TYPE_OWNER", "TA_ATTR_TYPE_NAME", "TA_LENGTH", "TA_PRECISION", "TA_SCALE", nullptr, nullptr};
  return columns;
}

// Without bit 1 in the flags only the inherited loading runs and the type stays as it is. With it,
// the type is reset and worked out from the row, whose column names come from TypeColumns so that
// the same steps serve table columns and object type attributes.
void TOraFieldDataType::LoadFromQuery(TEngQuery* query, int flags) {
  if ((flags & 1) == 0) {
    TOraDataType::LoadFromQuery(query, flags);
    return;
  }
  ResetType();
  TOraDataType::LoadFromQuery(query, flags);
  const TOraTypeColumns& c = TypeColumns();
  const auto name = [](const char* column) { return QLatin1String(column); };
  const QString owner = RowText(query, name(c.Owner));
  const QString type = RowText(query, name(c.Type));
  const QString upper = type.toUpper();
  const int length = RowInteger(query, name(c.Length));
  const int precision = RowInteger(query, name(c.Precision));
  const int scale = RowInteger(query, name(c.Scale));
  // RowInteger gives 0 for NULL as well as for 0, so these two flags are what tells a plain NUMBER
  // from one with a declared precision or scale.
  const bool precisionNull = query->FieldIsNullByName(name(c.Precision));
  const bool scaleNull = query->FieldIsNullByName(name(c.Scale));
  auto* database = dynamic_cast<TOraDatabase*>(GetDatabase());
  // Character lengths in characters exist from version 9 (for columns); without a database the
  // row decides.
  const bool charLengths =
      c.CharLength && (database ? database->IsOracle9() : query->FieldExists(name(c.CharLength)));

  // Tested before the built-in names: a type with an owner is a named type, even if it is called
  // like a built-in one.
  if (!owner.isEmpty()) {
    SetQualifiedTypeName(owner, type);
  } else if (upper == u"CHAR" || upper == u"VARCHAR2" || upper == u"NCHAR" || upper == u"NVARCHAR2") {
    SetObjectName(upper);
    SetSize(charLengths ? RowInteger(query, name(c.CharLength)) : length);
    // National types also take their length in characters but need no flag, as their length is
    // always counted that way.
    if (charLengths && (upper == u"CHAR" || upper == u"VARCHAR2"))
      SetCharSemantics(RowText(query, name(c.CharUsed)) == u"C");
  } else if (upper == u"NUMBER" && precisionNull && scaleNull) {
    SetObjectName(upper);
    SetMaxSize(true);
  } else if (upper == u"NUMBER" && precisionNull) {
    // The dictionary shows a column declared INTEGER as NUMBER with a NULL precision and scale 0.
    // This branch relies on the one above having taken the rows where both are NULL.
    SetObjectName(QStringLiteral("INTEGER"));
  } else if (upper == u"NUMBER") {
    SetObjectName(upper);
    SetSize(precision);
    SetPrecision(scale);
  } else if (upper == u"FLOAT") {
    SetObjectName(upper);
    // 126 binary digits is the server's default precision.
    SetSize(precision == 126 ? 0 : precision);
  } else if (upper == u"RAW") {
    SetObjectName(upper);
    SetSize(length);
  } else if (upper.startsWith(u"TIMESTAMP")) {
    SetObjectName(QStringLiteral("TIMESTAMP"));
    // The dictionary keeps the fraction digits in the scale column: "TIMESTAMP(3) WITH TIME ZONE"
    // has scale 3, and the name is set without the digits so that the table finds it.
    SetSize(scale);
    static const QRegularExpression zoned(QStringLiteral("^.*WITH.*TIME ZONE$"));
    static const QRegularExpression local(QStringLiteral("^.*WITH LOCAL TIME ZONE$"));
    // "WITH LOCAL TIME ZONE" matches both patterns and sets both flags, which GetTypeText needs to
    // write the local form.
    if (zoned.match(upper).hasMatch()) {
      SetWithTimeZone(true);
      SetWithLocalTimeZone(local.match(upper).hasMatch());
    }
  } else if (upper.startsWith(u"INTERVAL YEAR")) {
    SetObjectName(QStringLiteral("INTERVAL YEAR"));
    SetSize(precision);
  } else if (upper.startsWith(u"INTERVAL DAY")) {
    SetObjectName(QStringLiteral("INTERVAL DAY"));
    SetSize(precision);
    SetPrecision(scale);
  } else {
    SetObjectName(type);
  }
}

// Maps another numbering of kinds than LoadFromTransferInfo does: 18 is VARCHAR(40) here but
// NUMBER(18,4) there, so the numbers must not be mixed. An unknown kind keeps its name and takes
// only the size and precision.
void TOraDataType::SetSizeAndPrecision(const TSizeAndPrecision& value, int kind) {
  TMetaDataType::SetSizeAndPrecision(value);
  const auto serverDefaults = [this] {
    // A negative table value means there is nothing to set. For TIMESTAMP, with 6 and -2, the size
    // becomes 6 and the precision stays; for DATE neither is touched. The name must be set before
    // this is called.
    if (GetDefaultServerSize() >= 0) SetSize(GetDefaultServerSize());
    if (GetDefaultServerPrecision() >= 0) SetPrecision(GetDefaultServerPrecision());
  };
  const auto text = [this, &value](const char* name) {
    // A size of 4000 keeps the named type and 4001 turns into CLOB without size. Unlike in
    // LoadFromTransferInfo, a size of 0 keeps the named type here.
    if (value.Size <= 4000) {
      SetObjectName(QLatin1String(name));
    } else {
      SetObjectName(QStringLiteral("CLOB"));
      SetSize(0);
    }
  };
  switch (kind) {
    case 0: case 1: case 4: case 13:
      SetObjectName(QStringLiteral("SMALLINT"));
      break;
    case 2: case 3: case 5: case 6: case 7:
      SetObjectName(QStringLiteral("INTEGER"));
      break;
    case 8: case 9: case 11: case 12:
      SetObjectName(QStringLiteral("NUMERIC"));
      break;
    case 10:
      SetObjectName(QStringLiteral("NUMERIC"));
      // Gives the value four decimals only when the caller brought no scale of its own.
      if (GetPrecision() == 0) SetPrecision(4);
      break;
    case 15: case 30: case 31: case 32: case 33: case 36: case 37:
      SetObjectName(QStringLiteral("BLOB"));
      break;
    case 18:
      SetObjectName(QStringLiteral("VARCHAR"));
      SetSize(40);
      break;
    case 19: case 20:
      SetObjectName(QStringLiteral("DATE"));
      serverDefaults();
      break;
    case 21: case 22: case 34: case 35:
      SetObjectName(QStringLiteral("TIMESTAMP"));
      serverDefaults();
      break;
    case 24: case 27:
      text("CHAR");
      break;
    case 25: case 26: case 28: case 29:
      text("VARCHAR");
      break;
    default:
      break;
  }
}

void TOraFieldDataType::GetDefaultValueChoices(QStringList& choices) {
  TOraDataType::GetDefaultValueChoices(choices);
  if (IsCharacterType())
    choices << QStringLiteral("USER");
  else if (IsDateType())
    choices << QStringLiteral("CURRENT_DATE") << QStringLiteral("SYSDATE");
  else if (IsDateTimeType())
    choices << QStringLiteral("CURRENT_TIMESTAMP") << QStringLiteral("LOCALTIMESTAMP")
            << QStringLiteral("CURRENT_DATE") << QStringLiteral("SYSDATE");
  else if (IsIntegerType())
    choices << QStringLiteral("UID");
}

// ---------------------------------------------------------------------------------------------------

void TOraParameterDataType::LoadFromQuery(TEngQuery* query, int flags) {
  // Follows the same flag rule as the column loader: without bit 1 the type is left alone.
  if ((flags & 1) == 0) {
    TOraDataType::LoadFromQuery(query, flags);
    return;
  }
  ResetType();
  TOraDataType::LoadFromQuery(query, flags);
  const QString dataType = RowText(query, QStringLiteral("ARG_DATA_TYPE"));
  const QString owner = RowText(query, QStringLiteral("ARG_TYPE_OWNER"));
  const QString typeName = RowText(query, QStringLiteral("ARG_TYPE_NAME"));
  const QString subName = RowText(query, QStringLiteral("ARG_TYPE_SUBNAME"));
  // The most specific name wins. A type declared inside a package has a subname and becomes
  // "OWNER.PACKAGE.TYPE"; a type of its own has only a type name; a built-in type has neither and
  // uses the data type column.
  if (!subName.isEmpty()) {
    SetTypeNameOfPackage(typeName);
    SetObjectName(owner + u'.' + typeName + u'.' + subName);
  } else if (!typeName.isEmpty()) {
    SetQualifiedTypeName(owner, typeName);
  } else {
    SetObjectName(dataType);
  }
}
