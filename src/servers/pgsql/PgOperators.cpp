/*
 * Turns PostgreSQL catalog rows into operators, aggregates, languages and casts, and writes their
 * CREATE statements from the fields so filled. LoadFromQuery works in two steps: a list load reads
 * little more than what identifies the object, and a load with rfRows reads what the script needs,
 * so GetDefinition has its full input only after the second. Operator and aggregate types arrive
 * as OIDs and are named through the owner's database, while cast types arrive as names. Names of
 * functions and other operators are kept as plain qualified text and are quoted when a script is
 * written.
 */
#include "PgOperators.h"

#include "ModifyList.h"
#include "PgDatabase.h"
#include "StringProcs.h"
#include "uLocalizer.h"

namespace {

// A catalog name qualified with its schema column (7.3 and later), the name alone without one.
QString QualifiedFrom(TMetaObject* object, TEngQuery* query, const char* nameColumn,
                      const char* schemaColumn) {
  const QString name = query->GetString(QString::fromLatin1(nameColumn));
  // A lone "-" counts as no name, because the server prints a function reference of OID zero that
  // way. The empty result then makes the script leave the clause out.
  if (name.isEmpty() || name == u"-") return QString();
  if (!object->IsServerVersion(7, 3, 0, 0) || !query->FieldExists(QString::fromLatin1(schemaColumn)))
    return name;
  return QualifyName(query->GetString(QString::fromLatin1(schemaColumn)), name);
}

// The characters the server allows in an operator's name.
bool IsOperatorName(const QString& name) {
  // The dot is not among these characters, and OperatorReference relies on that when it splits a
  // qualified name.
  static const QString allowed = QStringLiteral("+-*/<>=~!@#%^&|`?");
  if (name.isEmpty()) return false;
  for (const QChar c : name)
    if (!allowed.contains(c)) return false;
  return true;
}

// An operator another one refers to: OPERATOR(schema.name) with its schema, the name alone
// without; a name that is no operator is refused.
QString OperatorReference(TMetaObject* object, const QString& qualified) {
  // The last dot is the separator even when the schema itself contains dots, since an operator's
  // name cannot: "my.app.<=" splits into "my.app" and "<=".
  const qsizetype dot = qualified.lastIndexOf(u'.');
  const QString name = dot < 0 ? qualified : qualified.mid(dot + 1);
  // An operator's name cannot be quoted as an identifier and goes into the script as it stands, so
  // this check is what keeps other text out of the statement.
  if (!IsOperatorName(name))
    throw EPgOperatorNameError(QStringLiteral("\"%1\" is not a valid operator name.").arg(qualified));
  if (dot < 0) return name;
  return QStringLiteral("OPERATOR(%1.%2)").arg(PgIdentifierOf(object, qualified.left(dot)), name);
}

// SQLText feeds the scripts and the cast's display name, DisplayText the captions and qualified
// names of operators and aggregates. The two can differ for an unset type, which has a separate
// text for each use.
QString SQLText(TMetaDataType* type) {
  QString text;
  type->GetSQLClause(text);
  return text;
}

QString DisplayText(TMetaDataType* type) {
  QString text;
  type->GetDisplayText(text);
  return text;
}

bool IsMemberRow(TEngQuery* query) {
  // The column is tested first because not every query returns it; a row without it counts as no
  // member.
  return query->FieldExists(QStringLiteral("extension_member")) &&
         query->GetBoolean(QStringLiteral("extension_member"));
}

qint64 OidColumn(TEngQuery* query, const QString& column) {
  // OIDs are unsigned 32-bit numbers, so one such as 4000000000 would not fit an int. A missing
  // column or text that is no number gives 0, which SetFromOid takes as "no type".
  return query->FieldExists(column) ? query->GetString(column).toLongLong() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TPgSignatureType

void TPgSignatureType::SetFromOid(qint64 oid) {
  // OID zero means that there is no type here, as for the absent operand of a prefix operator.
  // FUnset then decides in GetSQLClause and GetDisplayText whether the unset text or the type's
  // own is given.
  FUnset = oid == 0;
  if (FUnset) {
    SetKind(UnsetKind());
    return;
  }
  TPgDatabase* database = nullptr;
  auto* owner = dynamic_cast<TMetaObject*>(GetParent());
  // The name comes from the database of the object that owns this type, so the type needs a
  // metadata object as its parent. Without one, or when the OID has no known name, the OID's
  // digits serve as the name: 12345 becomes "12345".
  const QString name =
      owner && AsPgDatabase(owner->GetDatabase(), database) ? database->TypeNameOfOID(oid) : QString();
  SetFromCatalog(name.isEmpty() ? QString::number(oid) : name, oid);
}

void TPgSignatureType::GetSQLClause(QString& text) {
  if (FUnset)
    text = UnsetSQLText();
  else
    TPgParameterType::GetSQLClause(text);
}

void TPgSignatureType::GetDisplayText(QString& text) {
  if (FUnset)
    text = UnsetDisplayText();
  else
    TPgParameterType::GetDisplayText(text);
}

// ---------------------------------------------------------------------------------------------------
// TPgOperator

TPgOperator::TPgOperator(TVGObject* parent)
    : TMetaOperator(parent),
      FLeftType(MakeOwned<TPgOperatorType>(this)),
      FRightType(MakeOwned<TPgOperatorType>(this)),
      FResultType(MakeOwned<TPgOperatorType>(this)) {}

TPgOperator::~TPgOperator() = default;

void TPgOperator::SetFunctionName(const QString& value) {
  // Setting the same value again raises no change. LoadFromQuery writes the field directly instead
  // of calling this setter, so loading from the server does not mark the operator as changed here.
  if (value == FFunctionName) return;
  PropertyChanged(mdChanged);
  FFunctionName = value;
}

QString TPgOperator::KindAsString() const {
  switch (FKind) {
    case pokPrefix:
      return QStringLiteral("Prefix");
    case pokPostfix:
      return QStringLiteral("Postfix");
    default:
      return QStringLiteral("Infix");
  }
}

// Operators may share a name and differ in their operand types, so both types belong to the full
// name, as in "+ (integer, integer)". An absent operand shows the unset text in its place.
QString TPgOperator::GetFullName(int mode, bool includeParents) {
  return QStringLiteral("%1 (%2, %3)")
      .arg(TMetaOperator::GetFullName(mode, includeParents), DisplayText(FLeftType.get()),
           DisplayText(FRightType.get()));
}

QString TPgOperator::GetQualifiedName() {
  return TMetaOperator::GetQualifiedName() +
         QStringLiteral("(%1, %2)").arg(DisplayText(FLeftType.get()), DisplayText(FRightType.get()));
}

QString TPgOperator::SQLOperatorName(bool qualified) {
  // The check comes before the decision on the schema, so an invalid name throws for the
  // unqualified form too. Every script that names this operator through here passes it.
  if (!IsOperatorName(GetName()))
    throw EPgOperatorNameError(QStringLiteral("\"%1\" is not a valid operator name.").arg(GetName()));
  TMetaDatabase* database = GetDatabase();
  QString schema;
  GetSchemaName(schema);
  // The schema is left out when it is not asked for, is empty, or the database has no namespaces.
  // With no database at hand a known schema is still written.
  if (!qualified || schema.isEmpty() || (database && !database->HasNameSpaces())) return GetName();
  return PgIdentifierOf(this, schema) + u'.' + GetName();
}

// Both operands are named here even when one is absent, unlike in GetDefinition: the position
// tells a prefix operator from a postfix one.
QString TPgOperator::GetOwnSQLName(bool qualified) {
  return QStringLiteral("%1 (%2, %3)")
      .arg(SQLOperatorName(qualified), SQLText(FLeftType.get()), SQLText(FRightType.get()));
}

void TPgOperator::GetDefinition(QString& text) {
  // The result is assigned only in the last statement. If an operator name is refused on the way,
  // the exception leaves the text empty and not half written.
  text.clear();
  // An extension creates its own members, so such an operator gets an empty script; callers must
  // expect that.
  if (FExtensionMember) return;
  const bool v73 = IsServerVersion(7, 3, 0, 0);
  QStringList options;
  // The server takes no type for the missing argument of a prefix or postfix operator: the
  // argument is left out.
  if (!FLeftType->IsUnset()) options << QStringLiteral("LEFTARG = ") + SQLText(FLeftType.get());
  if (!FRightType->IsUnset()) options << QStringLiteral("RIGHTARG = ") + SQLText(FRightType.get());
  // References to other operators go through OperatorReference, which checks the name and may
  // throw. Functions below go through PgQualifiedNameOf, since their names are ordinary
  // identifiers.
  if (!FCommutator.isEmpty())
    options << QStringLiteral("COMMUTATOR = ") + OperatorReference(this, FCommutator);
  if (!FNegator.isEmpty()) options << QStringLiteral("NEGATOR = ") + OperatorReference(this, FNegator);
  if (!FRestrictFunction.isEmpty())
    options << QStringLiteral("RESTRICT = ") + PgQualifiedNameOf(this, FRestrictFunction);
  if (!FJoinFunction.isEmpty()) options << QStringLiteral("JOIN = ") + PgQualifiedNameOf(this, FJoinFunction);
  if (FHashes) options << QStringLiteral("HASHES");
  if (v73 && FMerges) options << QStringLiteral("MERGES");
  if (!FLeftSort.isEmpty()) options << QStringLiteral("SORT1 = ") + OperatorReference(this, FLeftSort);
  if (!FRightSort.isEmpty()) options << QStringLiteral("SORT2 = ") + OperatorReference(this, FRightSort);
  if (v73 && !FLessThan.isEmpty()) options << QStringLiteral("LTCMP = ") + OperatorReference(this, FLessThan);
  if (v73 && !FGreaterThan.isEmpty())
    options << QStringLiteral("GTCMP = ") + OperatorReference(this, FGreaterThan);
  // The comma before the options is written only when there are some. With function f and just a
  // right operand of type integer the body is "PROCEDURE = f,", then "RIGHTARG = integer"; with no
  // options it ends after f. All values go into one arg call, which fills the places in a single
  // pass, so a percent sign in an operator's name is not read as another place.
  text = QStringLiteral("CREATE OPERATOR %1 (\r\n  PROCEDURE = %2%3\r\n)")
             .arg(SQLOperatorName(true), PgQualifiedNameOf(this, FFunctionName),
                  options.isEmpty() ? QString()
                                    : QStringLiteral(",\r\n  ") + options.join(QStringLiteral(",\r\n  "))) +
         PgTerminatorOf(this);
}

void TPgOperator::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaOperator::LoadFromQuery(query, flags);
  FExtensionMember = IsMemberRow(query);
  // The operand types are read for a list load as well, because GetFullName and GetQualifiedName
  // need them to tell operators of one name apart.
  FLeftType->SetFromOid(OidColumn(query, QStringLiteral("oprleft")));
  FRightType->SetFromOid(OidColumn(query, QStringLiteral("oprright")));
  // Without rfRows the fields below keep their earlier values.
  if (!(flags & rfRows)) return;
  FResultType->SetFromOid(OidColumn(query, QStringLiteral("oprresult")));
  FFunctionName = QualifiedFrom(this, query, "func", "funcnsp");
  FCommutator = QualifiedFrom(this, query, "comm", "cons");
  FNegator = QualifiedFrom(this, query, "negate", "nons");
  FRestrictFunction = QualifiedFrom(this, query, "restfunc", "rfuncnsp");
  FJoinFunction = QualifiedFrom(this, query, "joinfunc", "jfuncnsp");
  FHashes = query->GetBoolean(QStringLiteral("oprcanhash"));
  // The sort and comparison operators are not in the catalog of every server version. Where the
  // column is missing the name is emptied, so that a reload does not keep an old one.
  FLeftSort =
      query->FieldExists(QStringLiteral("lsort")) ? QualifiedFrom(this, query, "lsort", "lons") : QString();
  FRightSort =
      query->FieldExists(QStringLiteral("rsort")) ? QualifiedFrom(this, query, "rsort", "rons") : QString();
  // The comparison operators must be read before FMerges, which is derived from them: a "<" in
  // ltcmp alone makes it true, even when the query has no oprcanmerge column.
  const bool v73 = IsServerVersion(7, 3, 0, 0);
  FLessThan = v73 && query->FieldExists(QStringLiteral("ltcmp"))
                  ? QualifiedFrom(this, query, "ltcmp", "ltons")
                  : QString();
  FGreaterThan = v73 && query->FieldExists(QStringLiteral("gtcmp"))
                     ? QualifiedFrom(this, query, "gtcmp", "gtons")
                     : QString();
  // From 8.3 the catalog keeps the flag itself in place of the comparison operators.
  FMerges = v73 && (!FLessThan.isEmpty() || !FGreaterThan.isEmpty() ||
                    (query->FieldExists(QStringLiteral("oprcanmerge")) &&
                     query->GetBoolean(QStringLiteral("oprcanmerge"))));
  const QString kind = query->GetString(QStringLiteral("oprkind"));
  // The letter tells where the operator stands, not which operand it has: "l" is a prefix
  // operator, whose one operand is the right one. Any other letter, such as the catalog's "b",
  // gives infix.
  FKind = kind == u"l" ? pokPrefix : kind == u"r" ? pokPostfix : pokInfix;
}

void TPgOperator::Assign(TObject* source) {
  TMetaOperator::Assign(source);
  auto* other = dynamic_cast<TPgOperator*>(source);
  // The inherited part has been copied by now, so a source of another class still hands over what
  // the base class takes from it.
  if (!other || other == this) return;
  FLeftType->Assign(other->FLeftType.get());
  FRightType->Assign(other->FRightType.get());
  FResultType->Assign(other->FResultType.get());
  // The setter raises the change notice when the function differs; the fields after it are copied
  // without one.
  SetFunctionName(other->FFunctionName);
  FCommutator = other->FCommutator;
  FNegator = other->FNegator;
  FRestrictFunction = other->FRestrictFunction;
  FJoinFunction = other->FJoinFunction;
  FHashes = other->FHashes;
  FMerges = other->FMerges;
  FLeftSort = other->FLeftSort;
  FRightSort = other->FRightSort;
  FLessThan = other->FLessThan;
  FGreaterThan = other->FGreaterThan;
  FKind = other->FKind;
}

// ---------------------------------------------------------------------------------------------------
// TPgAggregate

TPgAggregate::TPgAggregate(TVGObject* parent)
    : TMetaAggregate(parent),
      FBaseType(MakeOwned<TPgAggregateType>(this)),
      FStateType(MakeOwned<TPgAggregateType>(this)),
      FFinalType(MakeOwned<TPgAggregateType>(this)) {}

TPgAggregate::~TPgAggregate() = default;

void TPgAggregate::SetStateFunction(const QString& value) {
  if (value == FStateFunction) return;
  PropertyChanged(mdChanged);
  FStateFunction = value;
}

void TPgAggregate::SetFinalFunction(const QString& value) {
  if (value == FFinalFunction) return;
  PropertyChanged(mdChanged);
  FFinalFunction = value;
}

void TPgAggregate::SetInitialCondition(const QString& value) {
  if (value == FInitialCondition) return;
  PropertyChanged(mdChanged);
  FInitialCondition = value;
}

QString TPgAggregate::GetFullCaption(int mode, bool includeParents) {
  return TMetaAggregate::GetFullCaption(mode, includeParents) + u' ' + DisplayText(FBaseType.get());
}

QString TPgAggregate::GetQualifiedName() {
  return TMetaAggregate::GetQualifiedName() + u' ' + DisplayText(FBaseType.get());
}

QString TPgAggregate::GetOwnSQLName(bool qualified) {
  QString schema;
  GetSchemaName(schema);
  QString name = PgIdentifierOf(this, GetName());
  if (qualified && !schema.isEmpty()) name = PgIdentifierOf(this, schema) + u'.' + name;
  // An aggregate without an argument type is addressed with a star, as in count(*), and not with
  // an empty list.
  return QStringLiteral("%1 (%2)").arg(name, FBaseType->IsUnset() ? QStringLiteral("*") : ArgumentsText());
}

QString TPgAggregate::ArgumentsText() {
  // FBaseType is the first argument and FFurtherTypes holds the second and later ones in order, so
  // the order of the list is part of the aggregate's signature.
  QStringList types{SQLText(FBaseType.get())};
  for (const TOwned<TPgAggregateType>& type : FFurtherTypes) types << SQLText(type.get());
  return types.join(QStringLiteral(", "));
}

void TPgAggregate::GetDefinition(QString& text) {
  text.clear();
  if (FExtensionMember) return;
  // The state function and state type are always written, even when empty. The optional parts are
  // joined afterwards with a comma in front, so the last line never ends in one.
  QString parts = QStringLiteral("  SFUNC = %1,\r\n  STYPE = %2")
                      .arg(QuotePgQualifiedName(this, FStateFunction, true), SQLText(FStateType.get()));
  QStringList optional;
  if (!FFinalFunction.isEmpty())
    optional << QStringLiteral("  FINALFUNC = ") + QuotePgQualifiedName(this, FFinalFunction, true);
  // The initial condition is the state's text form: a string literal of any length and content.
  if (!FInitialCondition.isEmpty())
    optional << QStringLiteral("  INITCOND = ") + PgLiteralOf(this, FInitialCondition);
  if (!optional.isEmpty()) parts += QStringLiteral(",\r\n") + optional.join(QStringLiteral(",\r\n"));
  QString schema;
  GetSchemaName(schema);
  QString name = PgIdentifierOf(this, GetName());
  if (!schema.isEmpty()) name = PgIdentifierOf(this, schema) + u'.' + name;
  // The BASETYPE form takes one argument only.
  if (FFurtherTypes.empty())
    text = QStringLiteral("CREATE AGGREGATE %1 (\r\n  BASETYPE = %2,\r\n%3\r\n)")
               .arg(name, SQLText(FBaseType.get()), parts);
  else
    text = QStringLiteral("CREATE AGGREGATE %1 (%2) (\r\n%3\r\n)").arg(name, ArgumentsText(), parts);
  text += PgTerminatorOf(this);
}

void TPgAggregate::ApplyChanges() {
  // This must be asked before the inherited call, since an aggregate that has been created no
  // longer counts as new afterwards.
  const bool created = IsNew();
  TMetaAggregate::ApplyChanges();
  if (!created) return;
  // The server keeps an aggregate as a row among the functions too, so the schema's function list
  // is reloaded after a creation. Nothing is done when the aggregate has no schema or the schema
  // has no function list.
  if (auto* schema = dynamic_cast<TMetaNameSpace*>(GetNameSpace()); schema && schema->GetFunctions())
    schema->GetFunctions()->Refresh(rfList, TMetadataFilter());
}

void TPgAggregate::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaAggregate::LoadFromQuery(query, flags);
  FExtensionMember = IsMemberRow(query);
  FStateType->SetFromOid(OidColumn(query, QStringLiteral("ttype")));
  if (!(flags & rfRows)) return;
  // The aggregate's own function row gives its argument (none for an aggregate over any rows) and
  // its result.
  const QStringList arguments =
      query->GetString(QStringLiteral("proargtypes")).split(u' ', Qt::SkipEmptyParts);
  // The argument OIDs come as one text separated by spaces. From "23 25" the base type takes 23
  // and the loop adds one further type for 25; an empty text gives OID 0, hence an unset base
  // type.
  FBaseType->SetFromOid(arguments.isEmpty() ? 0 : arguments.first().toLongLong());
  // The list is emptied first because the loop only appends; a second load would otherwise double
  // the arguments.
  FFurtherTypes.clear();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    FFurtherTypes.push_back(MakeOwned<TPgAggregateType>(this));
    FFurtherTypes.back()->SetFromOid(arguments.at(i).toLongLong());
  }
  FFinalType->SetFromOid(OidColumn(query, QStringLiteral("rettype")));
  FStateFunction = QualifiedFrom(this, query, "aggtransfn", "tfnnsp");
  FFinalFunction = QualifiedFrom(this, query, "aggfinalfn", "ffnnsp");
  FInitialCondition = query->GetString(QStringLiteral("agginitval"));
}

void TPgAggregate::Assign(TObject* source) {
  TMetaAggregate::Assign(source);
  auto* other = dynamic_cast<TPgAggregate*>(source);
  // Assigning an aggregate to itself must stop here: clearing FFurtherTypes below would empty the
  // source before the loop reads it.
  if (!other || other == this) return;
  FBaseType->Assign(other->FBaseType.get());
  FFurtherTypes.clear();
  for (const TOwned<TPgAggregateType>& type : other->FFurtherTypes) {
    // New type objects are made with this aggregate as parent instead of sharing the source's,
    // because a type looks up its database through its parent.
    FFurtherTypes.push_back(MakeOwned<TPgAggregateType>(this));
    FFurtherTypes.back()->Assign(type.get());
  }
  FStateType->Assign(other->FStateType.get());
  FFinalType->Assign(other->FFinalType.get());
  SetStateFunction(other->FStateFunction);
  SetFinalFunction(other->FFinalFunction);
  SetInitialCondition(other->FInitialCondition);
}

// ---------------------------------------------------------------------------------------------------
// TPgLanguage

void TPgLanguage::SetProcedural(bool value) {
  if (value == FProcedural) return;
  PropertyChanged(mdChanged);
  FProcedural = value;
}

void TPgLanguage::SetTrusted(bool value) {
  if (value == FTrusted) return;
  PropertyChanged(mdChanged);
  FTrusted = value;
}

QString TPgLanguage::GetHandlerFullName() const {
  return QualifyName(FHandlerSchema, FHandlerName);
}

QString TPgLanguage::GetValidatorFullName() const {
  return QualifyName(FValidatorSchema, FValidatorName);
}

void TPgLanguage::GetDefinition(QString& text) {
  text.clear();
  TPgDatabase* database = nullptr;
  // Outside a PostgreSQL database the script stays empty, because the version tests below need the
  // database object.
  if (!AsPgDatabase(GetDatabase(), database)) return;
  const QString trusted = FTrusted ? QStringLiteral("TRUSTED ") : QString();
  const QString validator =
      database->AtLeast(7, 3) && !FValidatorName.isEmpty()
          ? QStringLiteral("\r\n  VALIDATOR ") + QuotePgQualifiedName(this, GetValidatorFullName(), true)
          : QString();
  // The name as an identifier (a string literal before 7.2), so it cannot end the statement.
  const QString name =
      database->AtLeast(7, 2) ? PgIdentifierOf(this, GetName()) : PgLiteralOf(this, GetName());
  const QString handler = QuotePgQualifiedName(this, GetHandlerFullName(), true);
  // The short form names no handler and leaves it to the server to know the language. The other
  // forms differ only in layout: with handler h a trusted language x reads "CREATE TRUSTED
  // PROCEDURAL LANGUAGE x", then "HANDLER h".
  if (IsSystem() || FHandlerName.isEmpty())
    text = QStringLiteral("CREATE %1LANGUAGE %2%3;").arg(trusted, name, validator);
  else if (database->AtLeast(7, 2))
    text = QStringLiteral("CREATE %1PROCEDURAL LANGUAGE %2\r\n  HANDLER %3%4;")
               .arg(trusted, name, handler, validator);
  else
    text = QStringLiteral("CREATE %1PROCEDURAL LANGUAGE %2 HANDLER %3%4;")
               .arg(trusted, name, handler, validator);
}

void TPgLanguage::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaLanguage::LoadFromQuery(query, flags);
  if (!(flags & rfRows)) return;
  FProcedural = query->GetBoolean(QStringLiteral("lanispl"));
  FTrusted = query->GetBoolean(QStringLiteral("lanpltrusted"));
  FHandlerName = query->GetString(QStringLiteral("proname"));
  // Before 7.3 there are no schemas and no validators, so these columns are not read and the three
  // fields keep their values.
  if (!IsServerVersion(7, 3, 0, 0)) return;
  FHandlerSchema = query->GetString(QStringLiteral("hnsp"));
  FValidatorName = query->GetString(QStringLiteral("validator"));
  FValidatorSchema = query->GetString(QStringLiteral("vnsp"));
}

void TPgLanguage::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // The number is a bit position, not a mask: the set holds the single value 1 shifted left by 24,
  // or 16777216. The shift is done in TPrivilegeSet and not in int, so the width of that type
  // applies.
  constexpr int pkUsage = 24;
  privileges = IsServerVersion(7, 3, 0, 0) ? TPrivilegeSet(1) << pkUsage : TPrivilegeSet(0);
}

void TPgLanguage::Assign(TObject* source) {
  TMetaLanguage::Assign(source);
  auto* other = dynamic_cast<TPgLanguage*>(source);
  if (!other || other == this) return;
  SetProcedural(other->FProcedural);
  SetTrusted(other->FTrusted);
  FHandlerName = other->FHandlerName;
  FValidatorName = other->FValidatorName;
}

// ---------------------------------------------------------------------------------------------------
// TPgCast

void TPgExplicitCastContextState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langExplicit"), QStringLiteral("Explicit"));
}
void TPgAssignmentCastContextState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langAssignment"), QStringLiteral("Assignment"));
}
void TPgImplicitCastContextState::TClassMethods::GetCaption(QString& text) const {
  text = LocalizeText(QStringLiteral("langImplicit"), QStringLiteral("Implicit"));
}

void TPgCastContext::FillStateClasses(TVGClassList& classes) {
  classes.Add(TPgExplicitCastContextState::ClassRef());
  classes.Add(TPgAssignmentCastContextState::ClassRef());
  classes.Add(TPgImplicitCastContextState::ClassRef());
}

void TPgCastDataType::LoadFromColumns(TEngQuery* query, const QString& typeColumn,
                                      const QString& schemaColumn) {
  const QString schema = query->GetString(schemaColumn);
  const QString type = query->GetString(typeColumn);
  // A type of pg_catalog needs no schema, as the server searches that one by itself: "pg_catalog"
  // and "int4" give "int4", while "app" and "money2" give "app.money2".
  SetObjectName(schema.isEmpty() || schema.compare(QLatin1String("pg_catalog"), Qt::CaseInsensitive) == 0
                    ? type
                    : schema + u'.' + type);
}

TPgCast::TPgCast(TVGObject* parent)
    : TMetaCast(parent),
      FSourceType(MakeOwned<TPgCastDataType>(this)),
      FTargetType(MakeOwned<TPgCastDataType>(this)),
      FContext(MakeOwned<TPgCastContext>(this)) {}

TPgCast::~TPgCast() = default;

QString TPgCast::GetContextCaption() {
  QString text;
  FContext->GetDisplayText(text);
  return text;
}

void TPgCast::SetContextByName(const QString& name) {
  TVGObjectClass state = FContext->FindStateByKey(name);
  // A name that matches no state falls back to explicit, the narrowest context, so an unknown
  // value never makes the server apply the cast unasked.
  FContext->SetStateClass(state ? state : TPgExplicitCastContextState::ClassRef());
}

void TPgCast::GetContextCaptions(QStringList& captions) {
  // The call fills the indexes along with the captions; they are not needed here and are dropped.
  std::vector<int> indexes;
  FContext->GetStateCaptions(captions, indexes);
}

void TPgCast::SetFunctionName(const QString& value) {
  if (value == FFunctionName) return;
  PropertyChanged(mdChanged);
  FFunctionName = value;
}

TPgCastMethod TPgCast::GetMethod() const {
  // A function name outranks FInOut. Giving a loaded INOUT cast a function turns it into a
  // function cast, and clearing the name makes it INOUT again.
  if (!FFunctionName.isEmpty()) return TPgCastMethod::Function;
  return FInOut ? TPgCastMethod::InOut : TPgCastMethod::Binary;
}

QString TPgCast::GetDisplayName(int) {
  // A cast has no name on the server and is known by its pair of types. The SQL text is used and
  // the mode ignored, since GetDefinition puts this very string after CREATE CAST.
  return QStringLiteral("(%1 AS %2)").arg(SQLText(FSourceType.get()), SQLText(FTargetType.get()));
}

void TPgCast::AssignDefaultName() {
  // This text only fills the name field; the display name and the script are built from the types
  // and do not read it.
  SetObjectName(QStringLiteral("Casts' names cannot be specified"));
}

void TPgCast::GetDefinition(QString& text) {
  QString method;
  switch (GetMethod()) {
    case TPgCastMethod::Function:
      method = QStringLiteral("WITH FUNCTION %1(%2)")
                   .arg(PgQualifiedNameOf(this, FFunctionName), SQLText(FSourceType.get()));
      break;
    case TPgCastMethod::InOut:
      method = QStringLiteral("WITH INOUT");
      break;
    case TPgCastMethod::Binary:
      method = QStringLiteral("WITHOUT FUNCTION");
      break;
  }
  QString context;
  FContext->GetSQLClause(context);
  // The context follows the method, as the statement's grammar demands, and a context without a
  // clause adds no line. Types a and b without a function then give "CREATE CAST (a AS b)", then
  // "WITHOUT FUNCTION;".
  if (!context.isEmpty()) method += QStringLiteral("\r\n  ") + context;
  text = QStringLiteral("CREATE CAST %1\r\n  %2;").arg(GetDisplayName(0), method);
}

void TPgCast::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaCast::LoadFromQuery(query, flags);
  // Both types are read for a list load as well, because the display name consists of them.
  FSourceType->LoadFromColumns(query, QStringLiteral("srctyp"), QStringLiteral("srcnspname"));
  FTargetType->LoadFromColumns(query, QStringLiteral("trgtyp"), QStringLiteral("trgnspname"));
  if (!(flags & rfRows)) return;
  const QString context = query->GetString(QStringLiteral("castcontext"));
  // A value that is not exactly one letter leaves the context as it was. Of the letters, "a" means
  // assignment, "i" implicit and any other explicit.
  if (context.size() == 1)
    FContext->SetStateClass(context == u"a"   ? TPgAssignmentCastContextState::ClassRef()
                            : context == u"i" ? TPgImplicitCastContextState::ClassRef()
                                              : TPgExplicitCastContextState::ClassRef());
  const QString function = query->GetString(QStringLiteral("proname"));
  const QString schema = query->GetString(QStringLiteral("pronspname"));
  // The empty name is tested first: a schema joined to nothing would give a non-empty text, and
  // GetMethod would then report a function cast.
  FFunctionName = function.isEmpty() || schema.compare(QLatin1String("pg_catalog"), Qt::CaseInsensitive) == 0
                      ? function
                      : schema + u'.' + function;
  // Servers before 8.4 have no castmethod column, nor INOUT casts. The flag is then false, and a
  // cast without a function counts as binary.
  FInOut = query->FieldExists(QStringLiteral("castmethod")) &&
           query->GetString(QStringLiteral("castmethod")) == u"i";
}
