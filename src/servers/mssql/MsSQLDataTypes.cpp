/*
 * Implements how an MS SQL data type classifies itself, writes its SQL text, loads from catalog
 * rows and travels to and from other data types. Nearly every answer starts from the type name,
 * compared without regard to letter case; some questions fall through to the base type of a user
 * type. The loading methods set the name first, because whether a size or precision is read
 * depends on it, and then correct the size from the storage length. The text methods later compare
 * these values with what the server would assume and leave out what is redundant. The collation as
 * loaded is kept beside the current one, so that a deliberate choice can be told from an untouched
 * default.
 */
#include "MsSQLDataTypes.h"

#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "MetaField.h"
#include "MsSQLCommon.h"
#include "MsSQLDatabase.h"
#include "uException.h"
#include "uLocalizer.h"

#include <QRegularExpression>

namespace {

bool OneOf(const QString& name, std::initializer_list<const char*> names) {
  for (const char* candidate : names)
    if (name.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// As namespace-scope constants these lists keep their backing arrays for the whole run, so they
// can be handed to OneOf repeatedly without dangling. The kFractionalSecondTypes names must also
// stand in kSizedTypes, because GetTypeText writes their digits through HasSize.
const auto kSizedTypes = {"DECIMAL", "NUMERIC",   "CHAR",  "VARCHAR",        "NCHAR",     "NVARCHAR",
                          "BINARY",  "VARBINARY", "FLOAT", "DATETIMEOFFSET", "DATETIME2", "TIME"};
const auto kFractionalSecondTypes = {"DATETIMEOFFSET", "DATETIME2", "TIME"};

// From 2005 the storage length gives the (max) flag and the size of character and binary types
// (two bytes a character for the national ones).
void ApplyLength(TMetaDataType* type, int length) {
  // The flag is set or cleared for whatever type is passed, so a reload also removes an old (max).
  // GetTypeText asks SupportsMaxSize as well, so a length of -1 on another type does not produce
  // "(max)".
  type->SetMaxSize(length == -1);
  // nvarchar(50) is stored with length 100 and gets size 50. For (max), -1 / 2 is 0 in integer
  // division, the same size the other branch sets explicitly.
  if (OneOf(type->GetName(), {"NVARCHAR", "NCHAR"}))
    type->SetSize(length / 2);
  else if (OneOf(type->GetName(), {"VARCHAR", "CHAR", "BINARY", "VARBINARY"}))
    type->SetSize(length == -1 ? 0 : length);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Families

TVGObjectKeeperClass TMsDataType::TClassMethods::GetKeeperClass() const {
  // SaveToKeeper and LoadFromKeeper cast to this class; with a keeper of the inherited class the
  // casts would give null and the collation and xml options would silently be left out.
  return TVGObjectKeeperClass::Of<TMsDataTypeKeeper>();
}

int TMsDataType::MajorVersion() {
  TMetaDatabase* database = GetDatabase();
  // Keeps the millions of the version number: 9000000 to 9999999 give 9. Without a database the
  // result is 0, so the "from version" checks below take their oldest-server branch.
  return database ? database->GetServerVersion() / 1000000 : 0;
}

// Null also results when the type object is no domain or its data type is of another class, so
// callers must test the result. A type that names itself as its base gives null too, which keeps
// GetTransferKind and TypeCanBeIdentity from calling themselves on the same object without end.
TMsDataType* TMsDataType::GetBaseType() {
  if (IsBuiltIn()) return nullptr;
  auto* domain = dynamic_cast<TMetaDomain*>(GetTypeObject());
  auto* base = domain ? dynamic_cast<TMsDataType*>(domain->GetDomainDataType()) : nullptr;
  return base == this ? nullptr : base;
}

// The type's own name is tried first and the base is looked up only when that fails. It goes one
// level deep: the base's name is compared, not the base of the base.
bool TMsDataType::NamedOrBase(std::initializer_list<const char*> names) {
  if (OneOf(GetName(), names)) return true;
  TMsDataType* base = GetBaseType();
  return base && OneOf(base->GetName(), names);
}

// Looks at the type's own name only. A user type over varchar(20) therefore has no size here, and
// GetTypeText writes just its name, since the length belongs to the user type's definition.
bool TMsDataType::HasSize() {
  return OneOf(GetName(), kSizedTypes);
}

bool TMsDataType::HasPrecision() {
  return OneOf(GetName(), {"DECIMAL", "NUMERIC"});
}

bool TMsDataType::SupportsMaxSize() {
  return OneOf(GetName(), {"VARCHAR", "NVARCHAR", "VARBINARY"});
}

bool TMsDataType::CanBeIndexed() {
  return !OneOf(GetName(), {"BIT", "IMAGE", "NTEXT", "TEXT"});
}

bool TMsDataType::CanHaveDefault() {
  // The server generates timestamp values itself and accepts no default for such a column.
  return !IsNamed(QStringLiteral("TIMESTAMP"));
}

bool TMsDataType::IsCharacterType() {
  return NamedOrBase({"CHAR", "VARCHAR", "TEXT", "NCHAR", "NVARCHAR", "NTEXT", "SYSNAME"});
}

bool TMsDataType::IsIntegerType() {
  return NamedOrBase({"INT", "BIGINT", "SMALLINT", "TINYINT"});
}

bool TMsDataType::IsFloatType() {
  // DECIMAL and NUMERIC are exact: they are read and compared as decimals, never as floats.
  return NamedOrBase({"REAL", "FLOAT"});
}

bool TMsDataType::IsSinglePrecisionType() {
  return NamedOrBase({"REAL"});
}

bool TMsDataType::IsMoneyType() {
  return OneOf(GetName(), {"MONEY", "SMALLMONEY"});
}

// Wider than the name suggests: short BINARY and VARBINARY types count as well, while TEXT and
// NTEXT are answered by IsCharacterType instead.
bool TMsDataType::IsLargeObjectType() {
  return NamedOrBase({"IMAGE", "BINARY", "VARBINARY"});
}

bool TMsDataType::IsBooleanType() {
  return NamedOrBase({"BIT"});
}

bool TMsDataType::IsDateType() {
  return NamedOrBase({"DATE"});
}

bool TMsDataType::IsTimeType() {
  return NamedOrBase({"TIME"});
}

bool TMsDataType::IsDateTimeType() {
  // timestamp (rowversion) is a binary(8) row version, not a point in time.
  return NamedOrBase({"DATETIME", "SMALLDATETIME", "DATETIME2", "DATETIMEOFFSET"});
}

// These sizes are separate from those in GetDefaultServerSize. A varchar of size 50 differs from
// the server's assumed 1, so its text becomes "varchar(50)" and the size is not lost.
qint32 TMsDataType::GetDefaultSize() {
  const QString& name = GetName();
  if (OneOf(name, {"DECIMAL", "NUMERIC"})) return 18;
  if (OneOf(name, {"FLOAT"})) return 53;
  if (OneOf(name, {"CHAR", "NCHAR"})) return 10;
  if (OneOf(name, {"VARCHAR", "NVARCHAR", "BINARY", "VARBINARY"})) return 50;
  if (OneOf(name, kFractionalSecondTypes)) return 7;
  return 0;
}

qint32 TMsDataType::GetMaxSize() {
  const QString& name = GetName();
  if (OneOf(name, {"DECIMAL", "NUMERIC"})) return 38;
  if (OneOf(name, {"FLOAT"})) return 53;
  // Both limits are 8000 bytes; national characters take two bytes, hence 4000. Larger values need
  // (max), which is held as a flag and not as a size.
  if (OneOf(name, {"NCHAR", "NVARCHAR"})) return 4000;
  if (OneOf(name, {"CHAR", "VARCHAR", "BINARY", "VARBINARY"})) return 8000;
  if (OneOf(name, kFractionalSecondTypes)) return 7;
  return 2147483647;
}

// GetTypeText omits a size equal to this one, so each value must match what the server really
// assumes; a wrong one would silently create a column of another size.
qint32 TMsDataType::GetDefaultServerSize() {
  const QString& name = GetName();
  if (OneOf(name, {"DECIMAL", "NUMERIC"})) return 18;
  if (OneOf(name, {"FLOAT"})) return 53;
  // Goes through the virtual method so that routine parameters can answer differently from
  // columns.
  if (OneOf(name, {"CHAR", "NCHAR", "VARCHAR", "NVARCHAR", "BINARY", "VARBINARY"}))
    return GetDefaultCharLength();
  if (OneOf(name, kFractionalSecondTypes)) return 7;
  return TMetaDataType::GetDefaultServerSize();
}

qint32 TMsParameterDataType::GetDefaultCharLength() {
  // No real length equals -2, so the comparison in GetTypeText always differs and the length is
  // written. Without a database MajorVersion is 0, which also leads to -2.
  return MajorVersion() >= 9 ? 1 : -2;
}

// ---------------------------------------------------------------------------------------------------
// Texts

void TMsDataType::GetTypeText(QString& text) {
  const QString lower = GetName().toLower();
  // The server takes a cursor parameter only as VARYING output, so both words belong to the type
  // text.
  if (IsCursor()) {
    text = lower + QStringLiteral(" VARYING OUT");
    return;
  }
  // Must come before the size is looked at: a (max) type has size 0 after loading and would
  // otherwise be written as "varchar(0)".
  if (SupportsMaxSize() && GetMaxSizeFlag()) {
    text = lower + QStringLiteral("(max)");
    return;
  }
  // A user type keeps its letter case, because its name is case-sensitive on a database with such
  // a collation.
  text = IsBuiltIn() ? lower : GetName();
  // A scale can only be written after a size, so a scale other than 0 brings both: decimal(18,2)
  // is written in full although 18 is the default. With scale 0 the next branch decides: size 10
  // gives "decimal(10)", size 18 plain "decimal".
  if (HasPrecision() && GetPrecision() != GetDefaultServerPrecision())
    text += QStringLiteral("(%1,%2)").arg(GetSize()).arg(GetPrecision());
  else if (HasSize() && GetSize() != GetDefaultServerSize())
    text += QStringLiteral("(%1)").arg(GetSize());
  // The three parts are filled in by one call, so a percent sign inside the collection name is not
  // taken for a placeholder. Without a collection the DOCUMENT or CONTENT choice is not written at
  // all.
  if (IsXml() && !FXmlSchemaCollection.isEmpty())
    text = QStringLiteral("%1(%2 %3)")
               .arg(text, FXmlDocument ? QStringLiteral("DOCUMENT") : QStringLiteral("CONTENT"),
                    FXmlSchemaCollection);
}

void TMsDataType::GetSQLClause(QString& text) {
  TMetaDataType::GetSQLClause(text);
  if (!CollationApplies() || FCollation.isEmpty()) return;
  // The default collation is left out only while it is still the loaded one. If a column loaded
  // with another collation is set to the default, the clause is written; omitting it would hide
  // the change.
  if (IsDefaultCollation() && FCollation == FLoadedCollation) return;
  // A collation is a name of the server's list; anything else would be SQL of its own.
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]+$"));
  if (!valid.match(FCollation).hasMatch())
    throw Exception(QStringLiteral("\"%1\" is not a collation name").arg(FCollation));
  text += QStringLiteral(" COLLATE ") + FCollation;
}

void TMsDataType::GetDefaultValueChoices(QStringList& choices) {
  TMetaDataType::GetDefaultValueChoices(choices);
  if (IsCharacterType())
    choices << QStringLiteral("APP_NAME()") << QStringLiteral("HOST_NAME()") << QStringLiteral("NEWID()")
            << QStringLiteral("SYSTEM_USER") << QStringLiteral("CURRENT_USER")
            << QStringLiteral("CURRENT_TIMESTAMP");
  else if (IsDateType() || IsTimeType() || IsDateTimeType())
    choices << QStringLiteral("CURRENT_TIMESTAMP");
  else if (IsGuidType() && MajorVersion() >= 9)
    choices << QStringLiteral("NEWSEQUENTIALID()");
}

quint8 TMsDataType::GetTransferKind() {
  // A user type travels as its base type, since the receiving side need not know the user type.
  if (TMsDataType* base = GetBaseType()) return base->GetTransferKind();
  struct TKind {
    const char* Name;
    quint8 Kind;
  };
  static const TKind kinds[] = {{"TINYINT", 1},
                                {"SMALLINT", 2},
                                {"INT", 4},
                                {"BIGINT", 5},
                                {"CHAR", 6},
                                {"NCHAR", 7},
                                {"VARCHAR", 8},
                                {"NVARCHAR", 9},
                                {"NTEXT", 9},
                                {"TEXT", 10},
                                {"BIT", 12},
                                {"DATE", 13},
                                {"TIME", 14},
                                {"DATETIME", 15},
                                {"DATETIME2", 15},
                                {"SMALLDATETIME", 15},
                                {"DATETIMEOFFSET", 15},
                                {"NUMERIC", 17},
                                {"DECIMAL", 17},
                                {"MONEY", 18},
                                {"SMALLMONEY", 18},
                                {"FLOAT", 20},
                                {"REAL", 20},
                                {"UNIQUEIDENTIFIER", 23}};
  for (const TKind& kind : kinds)
    if (IsNamed(QLatin1String(kind.Name))) return kind.Kind;
  // Names not in the table, among them IMAGE, BINARY, VARBINARY, XML and TIMESTAMP, share this
  // kind, and LoadFromTransferInfo turns it into IMAGE.
  return 11;
}

void TMsDataType::SaveToTransferInfo(TVGDataTypeSerializationInfo& info) {
  TMetaDataType::SaveToTransferInfo(info);
  // Size and precision must come from the same type as the kind. A user type over varchar(20) has
  // kind 8 through its base, so 20 has to replace its own size.
  if (TMsDataType* base = GetBaseType()) {
    info.Size = base->GetSize();
    info.Precision = base->GetPrecision();
  }
}

void TMsDataType::LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) {
  TMetaDataType::LoadFromTransferInfo(info);
  const bool isUnsigned = info.Unsigned != 0;
  const int major = MajorVersion();
  const qint32 size = GetSize();
  QString name;
  switch (info.Kind) {
    case 1:
      name = isUnsigned ? QStringLiteral("SMALLINT") : QStringLiteral("TINYINT");
      break;
    case 2:
      // The server's SMALLINT and INT are signed, so an unsigned source needs the next wider type:
      // 65535 does not fit SMALLINT but fits INT.
      name = isUnsigned ? QStringLiteral("INT") : QStringLiteral("SMALLINT");
      break;
    case 3:
    case 4:
      name = isUnsigned ? QStringLiteral("BIGINT") : QStringLiteral("INT");
      break;
    case 5:
      name = QStringLiteral("BIGINT");
      break;
    case 6:
    case 7:
    case 8:
    case 9: {
      const bool national = info.Kind == 7 || info.Kind == 9;
      const bool fixed = info.Kind == 6 || info.Kind == 7;
      // The limit depends on the character width: size 5000 stays VARCHAR for kind 8 but becomes
      // NTEXT for kind 9. Size 0, which a (max) type has after loading, also goes to the text
      // types.
      if (size > 0 && size <= (national ? 4000 : 8000)) {
        name = QString(national ? "N" : "") + (fixed ? "CHAR" : "VARCHAR");
      } else {
        name = national ? QStringLiteral("NTEXT") : QStringLiteral("TEXT");
        // TEXT and NTEXT take no length, so the incoming size must not remain.
        SetSize(0);
      }
      break;
    }
    case 10:
      name = QStringLiteral("TEXT");
      break;
    case 11:
      name = QStringLiteral("IMAGE");
      break;
    case 13:
      // DATE and TIME exist from 2008 (major version 10); older servers, and a type without a
      // database, get DATETIME.
      name = major >= 10 ? QStringLiteral("DATE") : QStringLiteral("DATETIME");
      break;
    case 14:
      name = major >= 10 ? QStringLiteral("TIME") : QStringLiteral("DATETIME");
      break;
    case 15:
    case 16:
      name = QStringLiteral("DATETIME");
      break;
    case 17:
      name = QStringLiteral("NUMERIC");
      break;
    case 18:
      name = QStringLiteral("MONEY");
      break;
    case 19:
    case 20:
      name = QStringLiteral("FLOAT");
      break;
    case 21:
    case 22:
      name = QStringLiteral("VARCHAR");
      break;
    case 23:
      name = QStringLiteral("UNIQUEIDENTIFIER");
      break;
    default:
      // Kind 12, which GetTransferKind gives for BIT, has no case of its own and is handled here.
      name = info.Kind > 23 ? QStringLiteral("IMAGE") : QStringLiteral("BIT");
      break;
  }
  SetObjectName(name.toLower());
}

// ---------------------------------------------------------------------------------------------------
// Loading

void TMsDataType::LoadCollation(TEngQuery* query) {
  FCollation = MsRowString(query, QStringLiteral("collation_name"));
  while (FCollation.endsWith(u' ')) FCollation.chop(1);
  // Remembers the starting point for GetSQLClause. Both fields are set directly and not through
  // SetCollation, so loading does not count as a change.
  FLoadedCollation = FCollation;
}

void TMsDataType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaDataType::LoadFromQuery(query, flags);
  // Cleared first because the column is read only for rfRows from 2005; otherwise a reload could
  // keep the collection of an earlier row.
  FXmlSchemaCollection.clear();
  QString name = MsRowString(query, QStringLiteral("typename"));
  while (name.endsWith(u' ')) name.chop(1);
  static const char* const clrTypes[] = {"geometry", "geography", "hierarchyid"};
  for (const char* clr : clrTypes)
    if (name.compare(QStringLiteral("SYS.") + QLatin1String(clr), Qt::CaseInsensitive) == 0)
      name = QLatin1String(clr);
  // Has to precede the size and precision: HasSize, HasPrecision and ApplyLength all decide by
  // this name.
  SetObjectName(name);
  FLength = MsRowInt(query, QStringLiteral("length"), 0);
  SetSize(HasSize() ? MsRowInt(query, QStringLiteral("size"), 0) : 0);
  SetPrecision(HasPrecision() ? MsRowInt(query, QStringLiteral("prec"), 0) : 0);
  // For these types the digits come in the "prec" column: time(3) ends with size 3 and precision
  // 0, which GetTypeText writes as "time(3)".
  if (OneOf(GetName(), kFractionalSecondTypes)) {
    SetSize(MsRowInt(query, QStringLiteral("prec"), 0));
    SetPrecision(0);
  }
  const int major = MajorVersion();
  // Runs last so that the storage length overrides the "size" column for character and binary
  // types; on older servers the column's value stands.
  if (major >= 9) ApplyLength(this, FLength);
  if (flags & rfRows) {
    if (major >= 9) {
      FXmlDocument = MsRowBool(query, QStringLiteral("is_xml_document"));
      FXmlSchemaCollection = MsRowString(query, QStringLiteral("xml_collection_name"));
    }
    if (major >= 8) LoadCollation(query);
  }
}

namespace {

// Column names for one routine type, so that parameter and return rows share one loader. Size
// names the column with the length or total digits, Scale the one with the decimal places.
struct TTypeColumns {
  const char* Name;
  const char* Length;
  const char* Size;
  const char* Scale;
};

}  // namespace

// Not a member, so it cannot reach the private length and collation: the callers store FLength
// themselves and pass the collation loading as a callback. As in LoadFromQuery, the name is set
// before HasSize and HasPrecision are asked.
static void LoadRoutineType(TMsDataType* type, TEngQuery* query, int flags, const TTypeColumns& columns,
                            int major, const std::function<void(TEngQuery*)>& loadCollation) {
  type->SetObjectName(MsRowString(query, QLatin1String(columns.Name)).trimmed());
  const int length = MsRowInt(query, QLatin1String(columns.Length), 0);
  if (type->HasSize()) type->SetSize(MsRowInt(query, QLatin1String(columns.Size), 0));
  if (type->HasPrecision()) type->SetPrecision(MsRowInt(query, QLatin1String(columns.Scale), 0));
  if (major >= 9) ApplyLength(type, length);
  if ((flags & rfRows) && major >= 8) loadCollation(query);
}

void TMsDataType::LoadFromParameterRow(TEngQuery* query, int flags) {
  FLength = MsRowInt(query, QStringLiteral("input_type_length"), 0);
  LoadRoutineType(this, query, flags,
                  {"input_type", "input_type_length", "input_type_prec", "input_type_scale"}, MajorVersion(),
                  [this](TEngQuery* q) { LoadCollation(q); });
}

void TMsDataType::LoadFromReturnRow(TEngQuery* query, int flags) {
  FLength = MsRowInt(query, QStringLiteral("return_type_length"), 0);
  LoadRoutineType(this, query, flags,
                  {"return_type", "return_type_length", "return_type_prec", "return_type_scale"},
                  MajorVersion(), [this](TEngQuery* q) { LoadCollation(q); });
}

// ---------------------------------------------------------------------------------------------------
// Collation, xml, identity

bool TMsDataType::IsSameCollation(const QString& name) {
  auto* database = dynamic_cast<TMsDataBase*>(GetDatabase());
  // The database decides what counts as equal; only without one are the names compared directly,
  // ignoring case.
  if (database) return database->SameCollation(FCollation, name);
  return FCollation.compare(name, Qt::CaseInsensitive) == 0;
}

// Without an MS SQL database only the literal name "database_default" counts as the default.
bool TMsDataType::IsDefaultCollation() {
  auto* database = dynamic_cast<TMsDataBase*>(GetDatabase());
  return database ? database->IsDefaultCollation(FCollation)
                  : FCollation == QLatin1String("database_default");
}

bool TMsDataType::CollationApplies() {
  return MajorVersion() >= 8 && IsCharacterType() && IsBuiltIn();
}

bool TMsDataType::CanShowCollation() {
  return MajorVersion() >= 8 && (IsCharacterType() || !IsBuiltIn());
}

void TMsDataType::SetCollation(const QString& name) {
  // Also keeps the present spelling: a name judged equal does not replace the stored one.
  if (IsSameCollation(name)) return;
  MarkModified();
  // Where no COLLATE clause can be written, as for a user type, the value is still stored and the
  // object marked modified, but no collation change is recorded.
  if (CollationApplies()) RecordChange(112);
  FCollation = name;
}

void TMsDataType::SetXmlSchemaCollection(const QString& name) {
  const QString none = LocalizeText(QStringLiteral("langNone"), QStringLiteral("None"));
  const QString value = name == none ? QString() : name;
  // Compared after the translation, so choosing the word for none on an untyped xml column changes
  // nothing.
  if (value == FXmlSchemaCollection) return;
  MarkModified();
  RecordChange(2);
  FXmlSchemaCollection = value;
}

void TMsDataType::SetXmlDocument(bool value) {
  if (value == FXmlDocument) return;
  MarkModified();
  RecordChange(2);
  FXmlDocument = value;
}

bool TMsDataType::AllowsRuleOnMax() {
  return !OneOf(GetName(), {"TEXT", "NTEXT", "IMAGE", "TIMESTAMP", "XML"});
}

bool TMsDataType::TypeCanBeIdentity() {
  if (OneOf(GetName(), {"TINYINT", "SMALLINT", "INT", "BIGINT"})) return true;
  // numeric(10,0) qualifies and numeric(10,2) does not. A user type is neither an integer name nor
  // a decimal name itself, so it reaches the base below.
  if (HasPrecision()) return GetPrecision() == 0;
  TMsDataType* base = GetBaseType();
  return base && base->TypeCanBeIdentity();
}

bool TMsDataType::CanBeIdentity() {
  TVGObject* owner = GetParent();
  // An owner that is neither a user type nor a field, such as a routine parameter, leaves this
  // false and is refused whatever the type.
  bool ownerAllows = dynamic_cast<TMetaDomain*>(owner) != nullptr;
  if (auto* field = dynamic_cast<TMetaField*>(owner)) {
    ownerAllows = true;
    // The server allows one identity column per table. The field itself is skipped in the search,
    // so the column that already is the identity keeps its right to be one.
    if (auto* list = dynamic_cast<TVGObjectList*>(field->GetOwnerList()))
      for (int i = 0; i < list->GetCount(); ++i)
        if (auto* other = dynamic_cast<TMetaField*>(list->GetItem(i));
            other && other != field && other->IsAutoIncrement())
          ownerAllows = false;
  }
  return ownerAllows && TypeCanBeIdentity();
}

// ---------------------------------------------------------------------------------------------------
// Copies

void TMsDataType::Assign(TObject* source) {
  TMetaDataType::Assign(source);
  // Fields are copied directly, so no changes are recorded here. The loaded collation goes along,
  // which lets GetSQLClause decide for the copy as it does for the source.
  if (auto* other = dynamic_cast<TMsDataType*>(source); other && other != this) {
    FLength = other->FLength;
    FCollation = other->FCollation;
    FLoadedCollation = other->FLoadedCollation;
    FXmlDocument = other->FXmlDocument;
    FXmlSchemaCollection = other->FXmlSchemaCollection;
  }
}

void TMsDataType::SaveToKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::SaveToKeeper(keeper);
  if (auto* kept = dynamic_cast<TMsDataTypeKeeper*>(keeper)) {
    kept->Collation = FCollation;
    kept->XmlDocument = FXmlDocument;
    kept->XmlSchemaCollection = FXmlSchemaCollection;
  }
}

void TMsDataType::LoadFromKeeper(TVGObjectKeeper* keeper) {
  TMetaDataType::LoadFromKeeper(keeper);
  if (auto* kept = dynamic_cast<TMsDataTypeKeeper*>(keeper)) {
    // Restores through the setters, so values that differ from the present ones are marked and
    // recorded as changes. The loaded collation is not kept and remains the basis for the COLLATE
    // decision.
    SetCollation(kept->Collation);
    SetXmlDocument(kept->XmlDocument);
    SetXmlSchemaCollection(kept->XmlSchemaCollection);
  }
}
