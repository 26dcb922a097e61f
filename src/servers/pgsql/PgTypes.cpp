/*
 * Reads PostgreSQL catalog rows for types, composite types, range types, collations and extensions
 * into metadata objects, and turns those objects back into CREATE statements. Loading writes the
 * fields directly, while the setters go through one helper that reports a change to the object, so
 * edits are recorded and loads are not. For types and extensions a load without rfRows fills just
 * the part needed for a list, and a load with it fills the properties the script needs. The CREATE
 * text is built from the fields as they stand, and optional clauses with no value are left out.
 * Assign copies through the same setters, so differences count as edits of the target.
 */
#include "PgTypes.h"

#include "DBACoreClassManager.h"
#include "ModifyList.h"
#include "PgDataTypes.h"
#include "PgDatabase.h"
#include "PgDisplayProperties.h"
#include "StringProcs.h"
#include "uUnicode.h"

namespace {

// The text without the blanks and control characters (code 32 and below) at both ends: the
// character 0 a new type's default starts with goes too.
QString Trimmed(const QString& text) {
  // The text is the half-open range from first to last. For text of code 0 alone, first moves to 1
  // and meets last, so the result is empty. QString::trimmed would keep that character, because
  // code 0 is not white space.
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first).unicode() <= 32) ++first;
  while (last > first && text.at(last - 1).unicode() <= 32) --last;
  return text.mid(first, last - first);
}

// A catalog text that names no function ("-" for regproc 0) or nothing at all.
bool IsUnset(const QString& text) {
  const QString trimmed = Trimmed(text);
  return trimmed.isEmpty() || trimmed == u"-";
}

// Guards the one-letter catalog columns: at(0) on an empty string is out of range, so empty text
// gives the null character instead.
QChar FirstChar(const QString& text) {
  return text.isEmpty() ? QChar() : text.at(0);
}

// Writes a field on behalf of a setter. An equal value returns early, so setting the same thing
// twice leaves the object unchanged. PropertyChanged is called while the field still holds the old
// value; keep that order, since code it runs would otherwise see the new value already.
template <class T>
void SetRecorded(TMetaObject* object, T& field, const T& value) {
  if (field == value) return;
  object->PropertyChanged(mdChanged);
  field = value;
}

}  // namespace

// Only the kinds that have a letter of their own come from here. The row kinds of tables, views
// and sequences and the array kind are worked out later in TPgType::LoadFromQuery from relkind and
// typelem. Empty text and text longer than one character end in the exception too.
TPgTypeKind PgTypeKindOfLetter(const QString& letter) {
  if (letter.size() == 1) {
    switch (letter.at(0).toLower().unicode()) {
      case u'b':
        return ptkBase;
      case u'c':
        return ptkComposite;
      case u'd':
        return ptkDomain;
      case u'e':
        return ptkEnum;
      case u'p':
        return ptkPseudo;
      case u'r':
        return ptkRange;
      case u'm':
        return ptkMultiRange;
      default:
        break;
    }
  }
  throw Exception(QStringLiteral("TPgType.InternalRefresh.GetTypeKind: unknown type kind value."));
}

// ---------------------------------------------------------------------------------------------------
// TPgType

TPgType::TPgType(TVGObject* parent) : TMetaType(parent), FDefaultValue(QString(QChar(0))) {}

// This setter and those after it record a change only when the value differs. None of them checks
// its value: a letter that is not recognised, or an empty name, shows up later as a missing clause
// in GetDefinition.
void TPgType::SetPassedByValue(bool value) {
  SetRecorded(this, FPassedByValue, value);
}
void TPgType::SetAlignment(QChar value) {
  SetRecorded(this, FAlignment, value);
}
void TPgType::SetDelimiter(const QString& value) {
  SetRecorded(this, FDelimiter, value);
}
void TPgType::SetStorage(QChar value) {
  SetRecorded(this, FStorage, value);
}
// A negative length means variable and is scripted as VARIABLE; zero and above are written as the
// number itself.
void TPgType::SetInternalLength(int value) {
  SetRecorded(this, FInternalLength, value);
}
void TPgType::SetDefaultValue(const QString& value) {
  SetRecorded(this, FDefaultValue, value);
}
void TPgType::SetInputName(const QString& value) {
  SetRecorded(this, FInputName, value);
}
void TPgType::SetOutputName(const QString& value) {
  SetRecorded(this, FOutputName, value);
}
void TPgType::SetSendName(const QString& value) {
  SetRecorded(this, FSendName, value);
}
void TPgType::SetReceiveName(const QString& value) {
  SetRecorded(this, FReceiveName, value);
}
void TPgType::SetAnalyzeName(const QString& value) {
  SetRecorded(this, FAnalyzeName, value);
}
void TPgType::SetElementName(const QString& value) {
  SetRecorded(this, FElementName, value);
}

// The match is case-sensitive. A letter outside the four, including the null character of an
// alignment never set, gives empty text, which GetDefinition takes as a reason to leave the
// ALIGNMENT option out.
QString TPgType::AlignmentAsString() const {
  switch (FAlignment.unicode()) {
    case u'c':
      return QStringLiteral("char");
    case u's':
      return QStringLiteral("int2");
    case u'i':
      return QStringLiteral("int4");
    case u'd':
      return QStringLiteral("double");
    default:
      return QString();
  }
}

// As with the alignment, empty text for an unknown or unset letter makes GetDefinition drop the
// STORAGE option.
QString TPgType::StorageAsString() const {
  switch (FStorage.unicode()) {
    case u'p':
      return QStringLiteral("PLAIN");
    case u'e':
      return QStringLiteral("EXTERNAL");
    case u'm':
      return QStringLiteral("MAIN");
    case u'x':
      return QStringLiteral("EXTENDED");
    default:
      return QString();
  }
}

// For an array named _mytype with a data type kind from 40 to 43, the text starts as "_mytype",
// loses the underscore because an element name is set, and ends as "mytype[]". The underscore is
// kept when there is no element, since it is then part of the type's own name.
void TPgType::GetTypeText(QString& text) {
  text = FDataTypeKind >= 40 && FDataTypeKind <= 43 ? GetName() : PgDataTypeStandardName(FDataTypeKind);
  if (!FElementName.isEmpty() && text.startsWith(u'_')) text.remove(0, 1);
  if (FTypeKind == ptkArray) text += QStringLiteral("[]");
}

// Row types and domains get images of their own; the remaining kinds, arrays and enums among them,
// use the image of the base class.
int TPgType::GetImageIndex() {
  switch (FTypeKind) {
    case ptkComposite:
      return 65;
    case ptkTableRow:
      return 3;
    case ptkViewRow:
      return 11;
    case ptkSequenceRow:
      return 14;
    case ptkDomain:
      return 13;
    default:
      return TMetaType::GetImageIndex();
  }
}

// The answer depends on the kind found by LoadFromQuery. A new object starts as ptkBase and is no
// extension member, so only the base class can make it a system object.
bool TPgType::IsSystem() {
  return TMetaType::IsSystem() || FTypeKind != ptkBase || FExtensionMember;
}

// Works in two stages: the kind, the element and the row type's relation on every load, then the
// storage properties and functions when rfRows is set. An unknown typtype raises an exception
// before any of this class's own fields are written.
void TPgType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaType::LoadFromQuery(query, flags);
  FTypeKind = PgTypeKindOfLetter(query->GetString(QStringLiteral("typtype")));
  FExtensionMember = query->FieldExists(QStringLiteral("extension_member")) &&
                     query->GetBoolean(QStringLiteral("extension_member"));
  QString schema;
  GetSchemaName(schema);
  TPgDatabase* database = nullptr;
  // A PostgreSQL database object is asked for the kind; with any other owner the lookup goes by
  // name and schema alone.
  FDataTypeKind = AsPgDatabase(GetDatabase(), database) ? database->GetDataTypeKind(GetName(), schema, false)
                                                        : PgDataTypeKindOfName(GetName(), schema, false);
  // A typelem of "0" means no element, and the fields stay as they are. Otherwise a base type
  // becomes an array, while a type of another kind keeps its kind and only takes the element name.
  const auto readElement = [&] {
    if (query->GetString(QStringLiteral("typelem")) == u"0") return;
    if (FTypeKind == ptkBase) FTypeKind = ptkArray;
    FElementName = query->GetString(QStringLiteral("elemtype"));
  };
  readElement();
  // pg_type gives the row type of every relation the letter c, so the relation's own kind tells
  // them apart. With relkind "c" the type stands alone and stays ptkComposite; with "v" it becomes
  // ptkViewRow.
  if (FTypeKind == ptkComposite) {
    const QString relkind = query->GetString(QStringLiteral("relkind"));
    FStandaloneComposite = relkind == u"c";
    // Partitioned and foreign tables have row types as tables do; materialized views as views.
    if (relkind == u"r" || relkind == u"p" || relkind == u"f") FTypeKind = ptkTableRow;
    if (relkind == u"s") FTypeKind = ptkSequenceRow;
    if (relkind == u"v" || relkind == u"m") FTypeKind = ptkViewRow;
  }
  // A load for a list ends here. The fields below keep their earlier values, and their columns are
  // not read from the query.
  if (!(flags & rfRows)) return;
  FPassedByValue = query->GetBoolean(QStringLiteral("typbyval"));
  FAlignment = FirstChar(query->GetString(QStringLiteral("typalign")));
  FDelimiter = query->GetString(QStringLiteral("typdelim")).left(1);
  FStorage = FirstChar(query->GetString(QStringLiteral("typstorage")));
  bool number = false;
  // The length is parsed as a signed number, because the catalog uses negative values such as -1
  // for types of variable length.
  FInternalLength = query->GetString(QStringLiteral("typlen")).toInt(&number);
  if (!number) FInternalLength = 0;

  FDefaultValue = query->GetString(QStringLiteral("typdefault"));
  FInputName = query->GetString(QStringLiteral("typinput"));
  FOutputName = query->GetString(QStringLiteral("typoutput"));
  FRelationOID = query->GetInt64(QStringLiteral("typrelid"));
  FStandardName = query->GetString(QStringLiteral("stdname"));
  // The correction that follows needs both the element and the length, so it has to come after
  // typlen is read. For example, point has an element and a length of 16, so it goes back from
  // ptkArray to ptkBase; an int4 array has length -1 and stays an array.
  readElement();
  // A fixed-length type with an element (point, box, name) is subscripted but no array: arrays are
  // of variable length.
  if (FTypeKind == ptkArray && FInternalLength > 0) FTypeKind = ptkBase;
  // Schemas exist from 7.3 on. On 7.3 and 7.4 the input and output functions are qualified from
  // separate schema columns; from 8.0 their text is taken as it comes. The element is qualified on
  // all of these versions, but only if there is one, so that no schema stands without a name.
  const bool v73 = IsServerVersion(7, 3, 0, 0);
  if (v73) {
    if (!IsServerVersion(8, 0, 0, 0)) {
      FInputName = QualifyName(query->GetString(QStringLiteral("infnsp")), FInputName);
      FOutputName = QualifyName(query->GetString(QStringLiteral("outfnsp")), FOutputName);
    }
    if (!FElementName.isEmpty())
      FElementName = QualifyName(query->GetString(QStringLiteral("etnsp")), FElementName);
  } else {
    FPrintLength = query->GetString(QStringLiteral("typprtlen")).toInt();
  }
  // Read before 7.3 and from 7.4 on. On a 7.3 server both fields keep the values they had.
  if (IsServerVersion(7, 4, 0, 0) || !v73) {
    FSendName = query->GetString(QStringLiteral("typsend"));
    FReceiveName = query->GetString(QStringLiteral("typreceive"));
  }
  if (IsServerVersion(8, 0, 0, 0)) FAnalyzeName = query->GetString(QStringLiteral("typanalyze"));
}

// Leaves the text empty for a row that is not scripted here, so a caller has to expect an empty
// result. AsPgDatabase also fills the database pointer that the version checks below use, so that
// test has to stay first.
void TPgType::GetDefinition(QString& text) {
  text.clear();
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(GetDatabase(), database) || FTypeKind != ptkBase || FExtensionMember) return;
  QStringList options;
  // Tests the raw value but adds the finished clause. The test cannot be made on the clause, which
  // always holds at least its keyword. A function column of "-" is dropped this way, and so is the
  // single code 0 character of a default never set.
  const auto add = [&options](const QString& value, const QString& option) {
    if (!IsUnset(value)) options << option;
  };
  // The default is the type's external text: a string literal, whatever it holds.
  add(FDefaultValue, QStringLiteral("DEFAULT = ") + PgLiteralOf(this, Trimmed(FDefaultValue)));
  add(FElementName, QStringLiteral("ELEMENT = ") + QuotePgQualifiedName(this, FElementName.trimmed(), true));
  add(FDelimiter, QStringLiteral("DELIMITER = ") + PgLiteralOf(this, FDelimiter));
  add(FSendName, QStringLiteral("SEND = ") + QuotePgQualifiedName(this, FSendName.trimmed(), true));
  add(FReceiveName, QStringLiteral("RECEIVE = ") + QuotePgQualifiedName(this, FReceiveName.trimmed(), true));
  // The statistics function of the type (8.0); a name set for it is never dropped silently.
  if (database->IsServerVersion(8, 0, 0, 0))
    add(FAnalyzeName,
        QStringLiteral("ANALYZE = ") + QuotePgQualifiedName(this, FAnalyzeName.trimmed(), true));
  if (FPassedByValue) options << QStringLiteral("PASSEDBYVALUE");
  // The alignment and storage clauses are written for servers from 7.1 on. The keyword texts are
  // tested, not the letters, so an unknown letter gives no clause.
  if (database->IsServerVersion(7, 1, 0, 0)) {
    add(AlignmentAsString(), QStringLiteral("ALIGNMENT = ") + AlignmentAsString());
    add(StorageAsString(), QStringLiteral("STORAGE = ") + StorageAsString());
  }
  // All five values go into one arg call, which replaces the markers in a single pass; with
  // chained calls a "%2" inside a name would be replaced as well. The options bring their own
  // leading comma: with none, the list ends after INTERNALLENGTH, and with two, each stands on its
  // own line after a comma.
  text =
      QStringLiteral("CREATE TYPE %1 (\r\n  INPUT = %2,\r\n  OUTPUT = %3,\r\n  INTERNALLENGTH = %4%5\r\n);")
          .arg(GetDisplayName(1), PgQualifiedNameOf(this, FInputName), PgQualifiedNameOf(this, FOutputName),
               FInternalLength < 0 ? QStringLiteral("VARIABLE") : QString::number(FInternalLength),
               options.isEmpty() ? QString()
                                 : QStringLiteral(",\r\n  ") + options.join(QStringLiteral(",\r\n  ")));
}

// A source of another class gets no further than the base copy, and assigning an object to itself
// stops there too. The kind, the relation OID and the extension mark are not copied here, since
// they describe the catalog row and not the definition.
void TPgType::Assign(TObject* source) {
  TMetaType::Assign(source);
  auto* other = dynamic_cast<TPgType*>(source);
  if (!other || other == this) return;
  SetPassedByValue(other->FPassedByValue);
  SetDelimiter(other->FDelimiter);
  SetAlignment(other->FAlignment);
  SetStorage(other->FStorage);
  SetInternalLength(other->FInternalLength);
  SetInputName(other->FInputName);
  SetReceiveName(other->FReceiveName);
  SetElementName(other->FElementName);
  SetOutputName(other->FOutputName);
  SetSendName(other->FSendName);
  SetDefaultValue(other->FDefaultValue);
}

// ---------------------------------------------------------------------------------------------------
// TPgComplexType

TVGDisplayPropertiesClass TPgComplexTypes::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgComplexTypesDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TPgComplexType::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgComplexTypeDisplayProperties::ClassRef();
}

TVGObjectClass TPgComplexType::TClassMethods::GetOwnerClass() const {
  return TPgComplexTypes::ClassRef();
}

// The class manager supplies the field class registered for this container. The Contains test
// keeps it from being listed twice when the base class has already added it; with no manager, the
// list is what the base class gives.
void TPgComplexType::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TMetaFieldContainer::TClassMethods::GetChildClasses(classes, serverVersion);
  if (TDBACoreClassManager* manager = GetClassManager())
    if (TVGObjectClass field = manager->ClassMethods()->GetFieldClass(TPgComplexType::ClassRef());
        field && !classes.Contains(field))
      classes.Add(field);
}

bool TPgComplexType::IsDefinitionComplete() {
  return GetFields() && GetFields()->GetCount() > 0;
}

// Each attribute becomes one line of two blanks, its name and its column definition, and the lines
// are joined with commas. Attributes marked as deleted stay in the list but are skipped, so
// joining at the end leaves no stray comma where one of them was last.
void TPgComplexType::GetDefinition(QString& text) {
  QStringList attributes;
  for (int i = 0; GetFields() && i < GetFields()->GetCount(); ++i) {
    auto* field = dynamic_cast<TMetaField*>(GetFields()->GetItem(i));
    if (!field || field->IsDeleted()) continue;
    QString definition;
    field->GetColumnDefinition(definition);
    attributes << QStringLiteral("  ") + field->GetDisplayName(0) + u' ' + definition;
  }
  text = QStringLiteral("CREATE TYPE %1 AS (\r\n%2\r\n)")
             .arg(GetDisplayName(1), attributes.join(QStringLiteral(",\r\n"))) +
         PgTerminatorOf(this);
}

// The typrelid column is optional in the query; without it the relation OID keeps its earlier
// value.
void TPgComplexType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFieldContainer::LoadFromQuery(query, flags);
  if (query->FieldExists(QStringLiteral("typrelid")))
    FRelationOID = query->GetInt64(QStringLiteral("typrelid"));
}

// ---------------------------------------------------------------------------------------------------
// TPgRangeType

TVGDisplayPropertiesClass TPgRangeTypes::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgRangeTypesDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TPgRangeType::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgRangeTypeDisplayProperties::ClassRef();
}

TVGObjectClass TPgRangeType::TClassMethods::GetOwnerClass() const {
  return TPgRangeTypes::ClassRef();
}

// These setters store the text as given. For all but the subtype, an empty value makes
// GetDefinition leave the matching clause out.
void TPgRangeType::SetSubtype(const QString& value) {
  SetRecorded(this, FSubtype, value);
}
void TPgRangeType::SetSubtypeOperatorClass(const QString& value) {
  SetRecorded(this, FSubtypeOperatorClass, value);
}
void TPgRangeType::SetCollationName(const QString& value) {
  SetRecorded(this, FCollationName, value);
}
void TPgRangeType::SetCanonicalFunction(const QString& value) {
  SetRecorded(this, FCanonicalFunction, value);
}
void TPgRangeType::SetSubtypeDiffFunction(const QString& value) {
  SetRecorded(this, FSubtypeDiffFunction, value);
}

// The subtype arrives as an OID and is turned into a data type kind and then into a standard name:
// 23, the OID of int4, is looked up as a built-in type. Zero or text that is no number counts as
// user-defined.
void TPgRangeType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  bool number = false;
  const qint64 subtype = query->GetString(QStringLiteral("subtype_oid")).toLongLong(&number);
  const int kind = number && subtype != 0 ? PgDataTypeKindOfOid(subtype) : pkUserDefined;
  // Only built-in subtypes are named.
  FSubtype = kind >= 40 && kind <= 43 ? QString() : PgDataTypeStandardName(kind);
  FSubtypeOperatorClass = query->GetString(QStringLiteral("subtype_operator_class"));
  // Collations exist from 9.1 on. The schema is added only when there is a collation name, because
  // GetDefinition takes any text that is not empty for a collation to write.
  if (IsServerVersion(9, 1, 0, 0)) {
    const QString collation = query->GetString(QStringLiteral("collation_name"));
    FCollationName =
        collation.isEmpty()
            ? QString()
            : QualifyName(query->GetString(QStringLiteral("collation_namespace_name")), collation);
  }
  // Turns the "-" of a missing function into empty text, so GetDefinition can test these two
  // fields with isEmpty alone.
  const auto function = [query](const char* column) {
    const QString name = query->GetString(QString::fromLatin1(column));
    return IsUnset(name) ? QString() : name;
  };
  FCanonicalFunction = function("canonical_function");
  FSubtypeDiffFunction = function("subtype_diff_function");
}

// Each option starts with its own comma and line break, so any subset of them can follow SUBTYPE
// without further joining. The collation test relies on compare returning 0 for equal texts:
// pg_catalog.default, in any case, is left out because it names the default, and every other name
// is written.
void TPgRangeType::GetDefinition(QString& text) {
  QString options;
  if (!FSubtypeOperatorClass.isEmpty())
    options += QStringLiteral(",\r\n  SUBTYPE_OPCLASS = ") + PgIdentifierOf(this, FSubtypeOperatorClass);
  if (!FCollationName.isEmpty() &&
      FCollationName.compare(QLatin1String("pg_catalog.default"), Qt::CaseInsensitive))
    options += QStringLiteral(",\r\n  COLLATION = ") + QuotePgQualifiedName(this, FCollationName, false);
  if (!FCanonicalFunction.isEmpty())
    options += QStringLiteral(",\r\n  CANONICAL = ") + PgQualifiedNameOf(this, FCanonicalFunction);
  if (!FSubtypeDiffFunction.isEmpty())
    options += QStringLiteral(",\r\n  SUBTYPE_DIFF = ") + PgQualifiedNameOf(this, FSubtypeDiffFunction);
  text = QStringLiteral("CREATE TYPE %1 AS RANGE (\r\n  SUBTYPE = %2%3\r\n)")
             .arg(GetDisplayName(1), FSubtype, options) +
         PgTerminatorOf(this);
}

void TPgRangeType::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TPgRangeType*>(source);
  if (!other || other == this) return;
  SetSubtype(other->FSubtype);
  SetSubtypeOperatorClass(other->FSubtypeOperatorClass);
  SetCollationName(other->FCollationName);
  SetCanonicalFunction(other->FCanonicalFunction);
  SetSubtypeDiffFunction(other->FSubtypeDiffFunction);
}

// ---------------------------------------------------------------------------------------------------
// TPgCollation

TVGDisplayPropertiesClass TPgCollations::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaCollationsDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TPgCollation::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgCollationDisplayProperties::ClassRef();
}

TVGObjectClass TPgCollation::TClassMethods::GetOwnerClass() const {
  return TPgCollations::ClassRef();
}

void TPgCollation::SetCollate(const QString& value) {
  SetRecorded(this, FCollate, value);
}
void TPgCollation::SetCType(const QString& value) {
  SetRecorded(this, FCType, value);
}
// Only the exact value "i" matters to GetDefinition, where it selects the ICU form; other values,
// and an empty one, give the LOCALE or LC_COLLATE forms without a PROVIDER clause.
void TPgCollation::SetProvider(const QString& value) {
  SetRecorded(this, FProvider, value);
}

// The provider has to be read before the ICU locale, which falls back on it when the query has no
// icu_locale column. An ICU collation then takes its locale from the collate value, and any other
// collation gets an empty one.
void TPgCollation::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FCollate = query->GetString(QStringLiteral("collation_type"));
  FCType = query->GetString(QStringLiteral("classification_type"));
  FProvider = query->FieldExists(QStringLiteral("collation_provider"))
                  ? query->GetString(QStringLiteral("collation_provider"))
                  : QString();
  // Before 15 an ICU collation keeps its locale as both values.
  FIcuLocale = query->FieldExists(QStringLiteral("icu_locale"))
                   ? query->GetString(QStringLiteral("icu_locale"))
               : FProvider == u"i" ? FCollate
                                   : QString();
}

// Picks one of three forms. Provider "i" uses the ICU locale and ignores the other two values.
// Otherwise a collate of "C" with a ctype of "en_US" is written as LC_COLLATE and LC_CTYPE, while
// "C" for both shortens to LOCALE = 'C'.
void TPgCollation::GetDefinition(QString& text) {
  if (FProvider == u"i")
    text = QStringLiteral("CREATE COLLATION %1 (\r\n  PROVIDER = icu,\r\n  LOCALE = %2\r\n)")
               .arg(GetDisplayName(1), PgLiteralOf(this, FIcuLocale));
  else if (FCollate != FCType)
    text = QStringLiteral("CREATE COLLATION %1 (\r\n  LC_COLLATE = %2,\r\n  LC_CTYPE = %3\r\n)")
               .arg(GetDisplayName(1), PgLiteralOf(this, FCollate), PgLiteralOf(this, FCType));
  else
    text = QStringLiteral("CREATE COLLATION %1\r\n  (LOCALE = %2)")
               .arg(GetDisplayName(1), PgLiteralOf(this, FCollate));
  AppendIfMissing(text, PgTerminatorOf(this));
}

// The ICU locale has no setter and is copied directly, so a difference in it alone is not recorded
// as a change.
void TPgCollation::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TPgCollation*>(source);
  if (!other || other == this) return;
  SetCollate(other->FCollate);
  SetCType(other->FCType);
  SetProvider(other->FProvider);
  FIcuLocale = other->FIcuLocale;
}

// ---------------------------------------------------------------------------------------------------
// TPgExtension

TVGDisplayPropertiesClass TPgExtensions::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgExtensionsDisplayProperties::ClassRef();
}

TVGDisplayPropertiesClass TPgExtension::TClassMethods::GetDisplayPropertiesClass() const {
  return TPgExtensionDisplayProperties::ClassRef();
}

TVGObjectClass TPgExtension::TClassMethods::GetOwnerClass() const {
  return TPgExtensions::ClassRef();
}

void TPgExtension::SetVersion(const QString& value) {
  SetRecorded(this, FVersion, value);
}

void TPgExtension::SetSchemaName(const QString& value) {
  SetRecorded(this, FSchemaName, value);
}

// Adds the server's extensions after the base choices. Without a connected PostgreSQL database
// only the base choices are offered, and no query is tried.
void TPgExtension::GetNameChoices(TWideStrings* strings) {
  TMetaObject::GetNameChoices(strings);
  TPgDatabase* database = nullptr;
  if (!AsPgDatabase(GetDatabase(), database) || !database->GetConnected()) return;
  QStringList names;
  database->GetAvailableExtensionNames(names);
  for (const QString& name : names) strings->Add(name);
}

// The list is cleared first, so without a host the caller gets an empty list and not the versions
// of an earlier call. The name is compared with a catalog column and so goes in as a string
// literal, not as an identifier. The query sets no order, so the versions come in whatever order
// the server returns them.
void TPgExtension::GetAvailableVersions(QStringList& versions) {
  versions.clear();
  THost* host = GetHost();
  if (!host) return;
  host->QueryForEach(
      QStringLiteral("SELECT \"version\" FROM pg_available_extension_versions WHERE name = %1;")
          .arg(PgLiteralOf(this, GetName())),
      0, [&versions](TEngQuery* query, int) { versions << query->GetString(QStringLiteral("version")); });
}

// The version and the relocatable flag are read on every load; the schema and the description only
// with rfRows, and until then they keep their earlier values.
void TPgExtension::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  FVersion = query->GetString(QStringLiteral("extension_version"));
  FRelocatable = query->GetBoolean(QStringLiteral("extension_relocatable"));
  if (!(flags & rfRows)) return;
  FSchemaName = query->GetString(QStringLiteral("extension_namespace_name"));
  FDescription = query->GetString(QStringLiteral("extension_description"));
}

// The name is written without a schema, because an extension belongs to the database; the SCHEMA
// clause says only where its objects go. A schema of nothing but blanks counts as none, so that no
// blank identifier is written.
void TPgExtension::GetDefinition(QString& text) {
  // The version is a string literal: a version such as 1.0 is no identifier of its own.
  // Without a version the server installs its default one.
  text = QStringLiteral("CREATE EXTENSION ") + PgIdentifierOf(this, GetName());
  if (!FSchemaName.trimmed().isEmpty())
    text += QStringLiteral("\r\n  SCHEMA ") + PgIdentifierOf(this, FSchemaName);
  if (!FVersion.isEmpty()) text += QStringLiteral("\r\n  VERSION ") + PgLiteralOf(this, FVersion);
  AppendIfMissing(text, PgTerminatorOf(this));
}

// The version and schema go through the setters and count as changes where they differ. The
// relocatable flag and the description come from the server and have no setters, so they are
// copied without being recorded.
void TPgExtension::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TPgExtension*>(source);
  if (!other || other == this) return;
  SetVersion(other->FVersion);
  SetSchemaName(other->FSchemaName);
  FRelocatable = other->FRelocatable;
  FDescription = other->FDescription;
}
