/*
 * Builds the DDL for structured types and their attributes and fills both from catalog rows or
 * from another object. A type's CREATE text is put together in one pass: supertype, attribute
 * list, options, then the headers of its SQL methods, with the terminator added last. Attributes
 * reach that text through the list's name template, which asks for properties by name, while a
 * single attribute writes its own ALTER TYPE statement and finds the type through its parent. The
 * constructor must create the child lists and the representation type first, because later steps
 * use them without a null check.
 */
#include "DB2Types.h"

#include "DB2Common.h"
#include "DB2Objects.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "StringProcs.h"

namespace {

QString Joined(const QString& schema, const QString& name) {
  // An empty name gives an empty result even when a schema is present, so a root type reports no
  // supertype. "HR" and "PERSON" give HR.PERSON; a name alone stays PERSON. The parts are not
  // quoted, so GetDefinition quotes them itself instead of using this text.
  if (name.isEmpty()) return QString();
  return schema.isEmpty() ? name : schema + u'.' + name;
}

void TrimRight(QString& text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
}

// The name and size set here must match the test in IsDefaultReferenceType, or a new type would
// get a needless REF USING clause.
void MakeRepresentationDefault(TDB2DataType* type) {
  type->SetObjectName(QStringLiteral("VARCHAR"));
  type->SetSize(16);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// TDB2UDSAttributes

QString TDB2UDSAttributes::GetNameTemplate(int) {
  // A lone attribute has no other row to line up with, so its template uses single blanks.
  return GetCount() == 1 ? QStringLiteral("{name} {datatype} {options}")
                         : QStringLiteral("{name}>>  {datatype}>>  {options}");
}

// ---------------------------------------------------------------------------------------------------
// TDB2UDSAttribute

TDB2UDSAttribute::TDB2UDSAttribute(TVGObject* parent)
    : TMetaObject(parent),
      FDataLinkOptions(MakeOwned<TDB2DataLinkOptions>(this)),
      FDataType(TMetaDataType::Make(TDB2DataType::ClassRef(), this)),
      FLOBOptions(MakeOwned<TDB2LOBOptions>(this)) {}

TDB2UDSAttribute::~TDB2UDSAttribute() = default;

// Null when the parent is not a structured type; the ALTER TYPE scripts then write an empty type
// name.
TDB2UDSType* TDB2UDSAttribute::GetStructuredType() {
  return dynamic_cast<TDB2UDSType*>(GetParentObject());
}

QString TDB2UDSAttribute::GetDefinitionText() {
  QString text = GetDisplayName(0);
  QString type;
  GetDataType()->GetSQLClause(type);
  text += u' ' + type;
  // The options are added only when there is text for them, so the definition never ends in a
  // blank of its own.
  if (GetDataType()->IsLargeObjectType()) {
    QString options;
    FLOBOptions->GetSQLClause(options);
    if (!options.isEmpty()) text += u' ' + options;
  }
  return text;
}

QString TDB2UDSAttribute::GetPropertyText(const QString& propertyName, bool forDisplay) {
  QString text;
  // Only the SQL form is answered here; a display request for the name falls through to the base
  // class.
  if (propertyName.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0 && !forDisplay)
    return GetDisplayName(0);
  if (propertyName.compare(QLatin1String("options"), Qt::CaseInsensitive) == 0) {
    // For a type that is not a large object the text stays empty, so the template's {options} part
    // adds nothing.
    if (GetDataType()->IsLargeObjectType()) FLOBOptions->GetSQLClause(text);
    return text;
  }
  if (propertyName.compare(QLatin1String("datatype"), Qt::CaseInsensitive) == 0) {
    if (forDisplay)
      GetDataType()->GetDisplayText(text);
    else
      GetDataType()->GetSQLClause(text);
    return text;
  }
  return TMetaObject::GetPropertyText(propertyName, forDisplay);
}

void TDB2UDSAttribute::GetDefinition(QString& text) {
  TDB2UDSType* type = GetStructuredType();
  // Both values go into one arg call, so a percent sign and digit inside a quoted name is not
  // taken for a placeholder.
  text = DB2Terminated(this, QStringLiteral("ALTER TYPE %1\r\n  ADD ATTRIBUTE %2")
                                 .arg(type ? type->GetDisplayName(1) : QString(), GetDefinitionText()));
}

void TDB2UDSAttribute::GetDropScript(QString& text, bool) {
  TDB2UDSType* type = GetStructuredType();
  text = DB2Terminated(this, QStringLiteral("ALTER TYPE %1\r\n  DROP ATTRIBUTE %2")
                                 .arg(type ? type->GetDisplayName(1) : QString(), GetDisplayName(0)));
}

void TDB2UDSAttribute::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Without bit 1 the row is not a detail load, and the fields below keep their present values.
  if (!(flags & 1)) return;
  TargetTypeSchema = DB2RowText(query, QStringLiteral("TARGET_TYPESCHEMA"));
  TargetTypeName = DB2RowText(query, QStringLiteral("TARGET_TYPENAME"));
  SourceTypeSchema = DB2RowText(query, QStringLiteral("SOURCE_TYPESCHEMA"));
  SourceTypeName = DB2RowText(query, QStringLiteral("SOURCE_TYPENAME"));
  FLOBOptions->LoadFromQuery(query, flags);
  GetDataType()->LoadFromQuery(query, flags);
  const QString features = DB2RowText(query, QStringLiteral("DL_FEATURES"));
  // A text of five characters or fewer is not parsed and leaves the datalink options as they were;
  // six or more are parsed.
  if (features.size() > 5) FDataLinkOptions->ParseFeatures(features);
}

void TDB2UDSAttribute::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TDB2UDSAttribute*>(source);
  if (!other || other == this) return;
  TargetTypeSchema = other->TargetTypeSchema;
  TargetTypeName = other->TargetTypeName;
  SourceTypeSchema = other->SourceTypeSchema;
  SourceTypeName = other->SourceTypeName;
  // The contents are copied into this attribute's own objects, so the two attributes share none of
  // them.
  GetDataType()->Assign(other->GetDataType());
  FDataLinkOptions->Assign(other->FDataLinkOptions.get());
  FLOBOptions->Assign(other->FLOBOptions.get());
}

// ---------------------------------------------------------------------------------------------------
// TDB2UDSType

TVGObjectClass TDB2UDSType::TClassMethods::GetOwnerClass() const {
  return TDB2UDSTypes::ClassRef();
}

void TDB2UDSType::TClassMethods::GetChildClasses(TVGClassList& classes, int) const {
  for (const TVGObjectClass cls :
       {TDB2UDSAttribute::ClassRef(), TDB2SqlMethod::ClassRef(), TDB2ExternalMethod::ClassRef()})
    classes.Add(cls);
}

TDB2UDSType::TDB2UDSType(TVGObject* parent)
    : TMetaObject(parent), FRepresentation(TMetaDataType::Make(TDB2DataType::ClassRef(), this)) {
  // Needs FRepresentation, which the initializer list has already made.
  MakeRepresentationDefault(GetRepresentationType());
  TDB2UDSType::CreateChildLists();
}

TDB2UDSType::~TDB2UDSType() = default;

QString TDB2UDSType::GetRootType() const {
  return Joined(RootSchema, RootName);
}

QString TDB2UDSType::GetSuperType() const {
  return Joined(SuperSchema, SuperName);
}

// VARCHAR with size 16 is the default; VARCHAR with size 20 is not, and a root type then writes a
// REF USING clause.
bool TDB2UDSType::IsDefaultReferenceType() {
  TDB2DataType* type = GetRepresentationType();
  return type->IsNamed(QStringLiteral("VARCHAR")) && type->GetSize() == 16;
}

void TDB2UDSType::ApplyDefaults() {
  Instantiable = true;
  MakeRepresentationDefault(GetRepresentationType());
}

void TDB2UDSType::Assign(TObject* source) {
  TMetaObject::Assign(source);
  auto* other = dynamic_cast<TDB2UDSType*>(source);
  if (!other || other == this) return;
  Instantiable = other->Instantiable;
  Final = other->Final;
  InlineLength = other->InlineLength;
  RootSchema = other->RootSchema;
  RootName = other->RootName;
  SuperSchema = other->SuperSchema;
  SuperName = other->SuperName;
  RefAsSourceFunction = other->RefAsSourceFunction;
  SourceAsRefFunction = other->SourceAsRefFunction;
  // The lists are set up before the source's attributes are assigned into them.
  CreateChildLists();
  FAttributes->Assign(other->FAttributes.get());
}

void TDB2UDSType::GetDefinition(QString& text) {
  text = QStringLiteral("CREATE TYPE ") + GetDisplayName(1);
  const QString lineBreak = QStringLiteral("\r\n  ");
  // The supertype's parts are quoted as every other name of the statement.
  if (!SuperName.isEmpty())
    text += lineBreak + QStringLiteral("UNDER ") +
            (SuperSchema.isEmpty() ? QString() : DB2QuotedName(this, SuperSchema) + u'.') +
            DB2QuotedName(this, SuperName);
  // With no attributes the whole AS clause is left out, since empty parentheses are not valid.
  if (FAttributes->GetCount() > 0) {
    QString attributes = lineBreak + FAttributes->ProcessTemplate(u',' + lineBreak);
    // An attribute without options can leave blanks after its data type; this removes them at the
    // end of the list, before the closing parenthesis.
    TrimRight(attributes);
    text += QStringLiteral(" AS (") + attributes + u')';
  }
  if (!Instantiable) text += lineBreak + QStringLiteral("NOT INSTANTIABLE");
  // Written only when the length differs from the natural one: a new type has 0 for both and gets
  // no clause, while 500 against 292 writes INLINE LENGTH 500.
  if (InlineLength != NaturalInlineLength)
    text += lineBreak + QStringLiteral("INLINE LENGTH %1").arg(InlineLength);
  text += lineBreak + QStringLiteral("MODE DB2SQL");
  if (WithFunctionAccess) text += lineBreak + QStringLiteral("WITH FUNCTION ACCESS");
  // A subtype takes its reference representation from its root type, so the clause is limited to
  // types without a supertype.
  if (!IsDefaultReferenceType() && SuperName.isEmpty()) {
    QString representation;
    GetRepresentationType()->GetSQLClause(representation);
    text += lineBreak + QStringLiteral("REF USING ") + representation;
  }
  if (!SourceAsRefFunction.isEmpty())
    text +=
        lineBreak + QStringLiteral("CAST (SOURCE AS REF) WITH ") + DB2QuotedName(this, SourceAsRefFunction);
  if (!RefAsSourceFunction.isEmpty())
    text +=
        lineBreak + QStringLiteral("CAST (REF AS SOURCE) WITH ") + DB2QuotedName(this, RefAsSourceFunction);
  const int methods = FMethods->GetCount();
  if (methods > 0) {
    text += u' ';
    for (int i = 0; i < methods; ++i) {
      // The cast is unchecked, so the list must hold only objects derived from TDB2Method.
      auto* method = static_cast<TDB2Method*>(FMethods->GetItem(i));
      text += QStringLiteral("\r\n\r\n  ") + method->GetCreateHeader();
      // A comma follows each header but the last: with two methods, only the first gets one.
      if (i + 1 < methods) text += QStringLiteral(", ");
    }
  }
  text = DB2Terminated(this, text);
}

void TDB2UDSType::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  GetRepresentationType()->LoadFromQuery(query, flags);
  Instantiable = DB2RowIs(query, QStringLiteral("INSTANTIABLE"), "Y");
  WithFunctionAccess = DB2RowIs(query, QStringLiteral("WITH_FUNC_ACCESS"), "Y");
  Final = DB2RowIs(query, QStringLiteral("FINAL"), "Y");
  // The two lengths are loaded together because GetDefinition compares them.
  InlineLength = DB2RowInteger(query, QStringLiteral("INLINE_LENGTH"));
  NaturalInlineLength = DB2RowInteger(query, QStringLiteral("NATURAL_INLINE_LENGTH"));
  SuperSchema = DB2RowText(query, QStringLiteral("SUPER_SCHEMA"));
  SuperName = DB2RowText(query, QStringLiteral("SUPER_NAME"));
  RootSchema = DB2RowText(query, QStringLiteral("ROOT_SCHEMA"));
  RootName = DB2RowText(query, QStringLiteral("ROOT_NAME"));
}

// The base lists come first, then the three lists of this class, each with its list class and item
// class. The constructor and Assign both call this.
void TDB2UDSType::CreateChildLists() {
  TMetaObject::CreateChildLists();
  SetupChildList(true, FAttributes, -1, false, TDB2UDSAttributes::ClassRef(), TDB2UDSAttribute::ClassRef());
  SetupChildList(true, FMethods, -1, false, TDB2Methods::ClassRef(), TDB2SqlMethod::ClassRef());
  SetupChildList(true, FExternalMethods, -1, false, TDB2ExternalMethods::ClassRef(),
                 TDB2ExternalMethod::ClassRef());
}
