/*
 * Turns Oracle catalog rows and stored source text into editable object types, type bodies and
 * collection types, and turns them back into SQL scripts. Loading reads the flag columns, then
 * hands the stored source to a parser. If the parser takes the source whole, its parts are kept
 * and the definition is rebuilt from them; otherwise a source-only flag makes the definition
 * repeat the stored text. For a new object type, the attributes and methods supply the declaration
 * block, and the methods also supply templates for a generated type body. A type and its body hold
 * no pointers to each other but meet by name in their schema's lists. The kind of a type decides
 * which child lists it has, so the lists are set up again after the kind is loaded or set.
 */
#include "OraTypes.h"

#include "MetaDataType.h"
#include "ModifyList.h"
#include "OraCommon.h"
#include "OraDataTypes.h"
#include "OraParsers.h"
#include "OraRoutines.h"
#include "uLocalizer.h"

#include <QRegularExpression>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// A column the query does not return and a column that is NULL both read as an empty string, so
// callers can ask for columns that a given server's query lacks. Numbers taken from the result
// with toInt then become 0.
QString Text(TEngQuery* query, const char* column) {
  const QString name = QLatin1String(column);
  if (!query->FieldExists(name) || query->FieldIsNullByName(name)) return QString();
  return query->GetString(name).trimmed();
}

// A missing or NULL column counts as no. Flags whose default is yes therefore need their own
// server check in the callers.
bool IsYes(TEngQuery* query, const char* column) {
  return Text(query, column) == QLatin1String("YES");
}

// The semicolon is set first, so an object without a database still gets a usable terminator; a
// database may replace it.
QString Terminator(TMetaObject* object) {
  QString text = QStringLiteral(";");
  if (TMetaDatabase* database = object->GetDatabase()) database->GetStatementTerminator(text);
  return text;
}

// Without a database there are no quoting rules to ask for, and the name comes back as it is.
QString Quote(TMetaObject* object, const QString& name) {
  TMetaDatabase* database = object->GetDatabase();
  return database ? database->QuoteIdentifier(name) : name;
}

// The schema and name quoted: SCOTT.T_SHAPE, "Odd"."Name".
QString QualifiedQuotedName(TMetaObject* object) {
  // The owner stays empty when the object has no schema name; the result is then the quoted name
  // alone, without a leading dot.
  QString owner;
  object->GetSchemaName(owner);
  const QString name = Quote(object, object->GetName());
  return owner.isEmpty() ? name : Quote(object, owner) + u'.' + name;
}

QString DefinitionCaption() {
  return LocalizeText(QStringLiteral("langDefinition"), QStringLiteral("Definition"));
}

bool ServerIsOracle9(TMetaObject* object) {
  auto* database = dynamic_cast<TOraDatabase*>(object->GetDatabase());
  // An object outside an Oracle database is treated as being on server 9, so the newer clauses are
  // written for it.
  return !database || database->IsOracle9();
}

// The object of that class and name in the object's schema list; null when none.
template <typename T>
T* Sibling(TMetaObject* object) {
  // The search goes through the parent's list of class T, which works because a type and its body
  // carry the same name in one schema. A missing parent, list or name, or an entry of another
  // class, gives null.
  TMetaObject* parent = object->GetParentObject();
  if (!parent) return nullptr;
  TMetaObjectList* list = parent->FindChildMetaList(T::ClassRef());
  return list ? dynamic_cast<T*>(list->FindObject(object->GetName())) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Attributes

void TOraObjField::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaField::LoadFromQuery(query, flags);
  FTypeModifier = Text(query, "TA_ATTR_TYPE_MOD");
  FCharacterSetName = Text(query, "TA_CHARACTER_SET_NAME");
  FAttributeNo = Text(query, "TA_ATTR_NO").toInt();
  // Inheritance is read from server 9 on; for older servers the attribute counts as the type's
  // own, whatever the row holds.
  FIsInherited = ServerIsOracle9(this) && IsYes(query, "TA_INHERITED");
}

void TOraObjField::GetTypeText(QString& text) {
  text.clear();
  TMetaDataType* type = GetDataType();
  // The text was cleared above, so an attribute without a data type yields an empty text and not
  // the caller's old one.
  if (!type) return;
  type->GetSQLClause(text);
  if (!type->IsBuiltIn() && !text.isEmpty()) text.prepend(QStringLiteral("REF "));
}

// The cascade argument is ignored: CASCADE is written in all cases, as Oracle refuses to alter a
// type that has dependents without being told how to treat them.
void TOraObjField::GetDropScript(QString& text, bool) {
  TMetaObject* type = GetParentObject();
  text = QStringLiteral("ALTER TYPE %1 DROP ATTRIBUTE %2 CASCADE;")
             .arg(type ? QualifiedQuotedName(type) : QString(), Quote(this, GetName()));
}

void TOraObjField::Assign(TObject* source) {
  TOraField::Assign(source);
  auto* other = dynamic_cast<TOraObjField*>(source);
  // After the base part is copied, a source of another class, or the object itself, has nothing
  // more to give.
  if (!other || other == this) return;
  FTypeModifier = other->FTypeModifier;
  FCharacterSetName = other->FCharacterSetName;
  FAttributeNo = other->FAttributeNo;
  FIsInherited = other->FIsInherited;
}

bool TOraObjFields::CanAcceptItems() {
  auto* type = dynamic_cast<TOraObjType*>(GetOwnerObject());
  return type && type->IsNew();
}

// ---------------------------------------------------------------------------------------------------
// Methods

namespace {

// Both templates start right after the AS line that GetBodyTemplate writes. That is where PL/SQL
// expects local declarations, hence the first comment placed before BEGIN.
const QString kProcedureTemplate = QStringLiteral(
    "\t/* Declare local procedure's variables here */\r\nBEGIN\r\n\t/* Type procedure's code here */ "
    "\r\n\tRETURN;\r\nEND;");
// RETURN NULL stands in for the result, since a PL/SQL function has to return an expression where
// a procedure uses a bare RETURN.
const QString kFunctionTemplate = QStringLiteral(
    "\t/* Declare local function's variables here */\r\nBEGIN\r\n\t/* Type function's code here */ "
    "\r\n\t/* Type returning result expression here. */\r\n\tRETURN NULL;\r\nEND;");

}  // namespace

TOraMethod::TOraMethod(TVGObject* parent) : TMetaFunction(parent) {
  // The base made a routine's parameter list before this class was known; the method's own list
  // answers whether its kind takes parameters.
  RecreateParameterList();
}

// The kind is used as an index, so the texts must stay in the order of the mkOra constants: 4
// gives CONSTRUCTOR FUNCTION. A number outside 0 to 6 gives an empty string and no read past the
// array.
QString TOraMethod::KindSQLText(int kind) {
  static const char* const texts[] = {"MEMBER PROCEDURE",     "MEMBER FUNCTION",      "STATIC PROCEDURE",
                                      "STATIC FUNCTION",      "CONSTRUCTOR FUNCTION", "MAP MEMBER FUNCTION",
                                      "ORDER MEMBER FUNCTION"};
  return kind >= 0 && kind <= mkOraOrderFunction ? QLatin1String(texts[kind]) : QString();
}

void TOraMethod::SetKind(int kind) {
  VG_ASSERT(kind >= 0 && kind <= mkOraOrderFunction, "TOraMethod.SetKind: unknown kind");
  // Setting the same kind again records no change. The parameters are not touched here either: a
  // method switched to a map function can still hold some, and GetParameterText leaves them out.
  if (FKind == kind) return;
  FKind = kind;
  PropertyChanged(156);
}

// This setter and the two after it return early on an equal value, so that writing back an
// unchanged property does not mark the method as changed.
void TOraMethod::SetIsFinal(bool value) {
  if (FIsFinal == value) return;
  FIsFinal = value;
  Changed();
}

void TOraMethod::SetIsInstantiable(bool value) {
  if (FIsInstantiable == value) return;
  FIsInstantiable = value;
  Changed();
}

void TOraMethod::SetIsOverriding(bool value) {
  if (FIsOverriding == value) return;
  FIsOverriding = value;
  Changed();
}

bool TOraMethod::IsFunctionKind() const {
  return FKind == mkOraMemberFunction || FKind == mkOraStaticFunction || FKind == mkOraConstructor ||
         FKind == mkOraMapFunction || FKind == mkOraOrderFunction;
}

// Climbs the whole parent chain, because the type need not be the direct parent; a method outside
// a type gives null.
TOraObjType* TOraMethod::GetObjType() {
  for (TMetaObject* object = GetParentObject(); object; object = object->GetParentObject())
    if (auto* type = dynamic_cast<TOraObjType*>(object)) return type;
  return nullptr;
}

QString TOraMethod::GetReturnText() {
  switch (FKind) {
    // Oracle requires an order method to return INTEGER, so the return type held by the method is
    // not consulted.
    case mkOraOrderFunction:
      return QStringLiteral("INTEGER");
    case mkOraMemberFunction:
    case mkOraStaticFunction:
    case mkOraMapFunction: {
      // A missing or nameless return type gives an empty text, and GetDeclaration then leaves out
      // the RETURN clause.
      return GetReturnType() && !GetReturnType()->GetName().isEmpty() ? OraArgumentTypeText(GetReturnType())
                                                                      : QString();
    }
    case mkOraConstructor:
      // User-defined constructors came with server 9, so older servers get no return clause here.
      return ServerIsOracle9(this) ? QStringLiteral("SELF AS RESULT") : QString();
    default:
      return QString();
  }
}

QString TOraMethod::GetParameterText() {
  QString text;
  if (FKind == mkOraOrderFunction) {
    TOraObjType* type = GetObjType();
    // An order method compares the object with one other of the same type. That other object is
    // the single parameter, named C, as in (C SCOTT.T_SHAPE); the method's own parameter list is
    // not used.
    text = QStringLiteral("C ") + (type ? QualifiedQuotedName(type) : QString());
  } else if (FKind != mkOraMapFunction) {  // a map function declares none, whatever its list holds
    QStringList parameters;
    for (int i = 0; i < GetParameterCount(); ++i) {
      TMetaParameter* parameter = GetParameter(i);
      // The result row of a function is no parameter of the declaration.
      if (parameter->GetName().isEmpty()) continue;
      // Both values go into one arg call, so a percent sign in a quoted name is not taken for a
      // placeholder. The trim drops the blank left behind when the type text is empty.
      parameters << QStringLiteral("%1 %2")
                        .arg(Quote(this, parameter->GetName()), OraArgumentTypeText(parameter->GetDataType()))
                        .trimmed();
    }
    text = parameters.join(QStringLiteral(", "));
  }
  // PL/SQL does not accept empty parentheses in a declaration, so a method without parameters gets
  // none.
  return text.isEmpty() ? QString() : u'(' + text + u')';
}

QString TOraMethod::GetModifiers() {
  // Servers before 9 have no type inheritance and do not know these words.
  if (!ServerIsOracle9(this)) return QString();
  QStringList modifiers;
  if (FIsOverriding) modifiers << QStringLiteral("OVERRIDING");
  if (FIsFinal) modifiers << QStringLiteral("FINAL");
  // Instantiable is the default in Oracle, so just the negative form is written. An overriding,
  // final, instantiable method gives OVERRIDING FINAL.
  if (!FIsInstantiable) modifiers << QStringLiteral("NOT INSTANTIABLE");
  return modifiers.join(u' ');
}

// Joins the parts that are not empty. A new member function AREA with return type NUMBER has no
// modifiers and no parameters, which leaves MEMBER FUNCTION AREA RETURN NUMBER. RebuildBody puts
// this text into the type's specification, and GetBodyTemplate uses it as the head of the
// implementation, so the two heads agree.
QString TOraMethod::GetDeclaration() {
  QStringList parts;
  // Skipping empty parts here keeps the join from leaving double blanks.
  const auto add = [&parts](const QString& part) {
    if (!part.isEmpty()) parts << part;
  };
  add(GetModifiers());
  add(KindSQLText(FKind));
  add(Quote(this, GetName()));
  add(GetParameterText());
  const QString result = GetReturnText();
  if (!result.isEmpty()) add(QStringLiteral("RETURN ") + result);
  return parts.join(u' ');
}

QString TOraMethod::GetBodyTemplate() {
  // A constructor is excluded even when it has a return type: it returns SELF implicitly, so its
  // body needs the bare RETURN of the procedure template.
  const bool function = FKind != mkOraConstructor && GetReturnType() && !GetReturnType()->GetName().isEmpty();
  QString text =
      GetDeclaration() + QStringLiteral("\r\nAS\r\n") + (function ? kFunctionTemplate : kProcedureTemplate);
  return text + kCRLF;
}

bool TOraMethod::IsImplemented() const {
  // A method that is not instantiable has no implementation by definition. An inherited one is
  // implemented by the parent type unless this type overrides it, while a constructor belongs to
  // its own type and is exempt from that test.
  return FIsInstantiable && (FKind == mkOraConstructor || !FIsInherited || FIsOverriding);
}

void TOraMethod::GetDefinition(QString& text) {
  // RebuildBody relies on the empty text of an existing method to leave it out of the block.
  text = IsNew() ? GetDeclaration() : QString();
}

void TOraMethod::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFunction::LoadFromQuery(query, flags);
  const bool v9 = ServerIsOracle9(this);
  FMethodType = Text(query, "TM_METHOD_TYPE");
  FResults = Text(query, "TM_RESULTS").toInt();
  // Before server 9 there are no such flags, so the method is taken as final and instantiable,
  // neither overriding nor inherited.
  FIsFinal = !v9 || IsYes(query, "TM_FINAL");
  FIsInstantiable = !v9 || IsYes(query, "TM_INSTANTIABLE");
  FIsOverriding = v9 && IsYes(query, "TM_OVERRIDING");
  FIsInherited = v9 && IsYes(query, "TM_INHERITED");
  const QString resultOwner = Text(query, "MRES_RESULT_TYPE_OWNER");
  const QString resultName = Text(query, "MRES_RESULT_TYPE_NAME");
  // The order of these tests matters. A constructor is recognised by returning the type it is
  // named after: in a row owned by SCOTT, method T_SHAPE with result SCOTT.T_SHAPE. It has a
  // result like other functions, so a later test would class it as a member or static function.
  // ORDER and MAP come next; for the rest, fewer than one result means a procedure and TM_STATIC
  // picks static or member.
  if (v9 && Text(query, "owner") == resultOwner && GetName() == resultName && !resultName.isEmpty())
    FKind = mkOraConstructor;
  else if (FMethodType == QLatin1String("ORDER"))
    FKind = mkOraOrderFunction;
  else if (FMethodType == QLatin1String("MAP"))
    FKind = mkOraMapFunction;
  else if (FResults < 1)
    FKind = IsYes(query, "TM_STATIC") ? mkOraStaticProcedure : mkOraMemberProcedure;
  else
    FKind = IsYes(query, "TM_STATIC") ? mkOraStaticFunction : mkOraMemberFunction;
  SetReturnTypeName(resultOwner.isEmpty() ? resultName : resultOwner + u'.' + resultName);
  // Stands last so that setting the return type just above does not leave a freshly loaded method
  // looking edited.
  ClearModifications(false);
}

void TOraMethod::Assign(TObject* source) {
  TMetaFunction::Assign(source);
  auto* other = dynamic_cast<TOraMethod*>(source);
  if (!other || other == this) return;
  // The fields are copied directly and not through the setters, so copying the kind does not
  // record change detail 156 here. A new field of the class has to be added to this list.
  FMethodType = other->FMethodType;
  FResults = other->FResults;
  FIsFinal = other->FIsFinal;
  FIsInstantiable = other->FIsInstantiable;
  FIsOverriding = other->FIsOverriding;
  FIsInherited = other->FIsInherited;
  FKind = other->FKind;
}

bool TOraMethodParameters::CanAcceptItems() {
  auto* method = dynamic_cast<TOraMethod*>(GetOwnerObject());
  // Two conditions apply: the method's kind must take parameters, and the general rules for Oracle
  // parameter lists must allow new items.
  return method && method->AcceptsParameters() && TOraParameters::CanAcceptItems();
}

bool TOraMethods::CanAcceptItems() {
  auto* type = dynamic_cast<TOraObjType*>(GetOwnerObject());
  return type && type->IsNew();
}

QString TOraMethods::GetBodyText() {
  QString text;
  for (int i = 0; i < GetCount(); ++i) {
    auto* method = dynamic_cast<TOraMethod*>(GetItem(i));
    // The template already ends with a line break; the second one makes a blank line between
    // methods.
    if (method && method->IsImplemented()) text += method->GetBodyTemplate() + kCRLF;
  }
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Object type

TOraObjType::TOraObjType(TVGObject* parent) : TOraGenericBodyContainer(parent) {
  // From server 9 on a new type starts as NOT FINAL, so that subtypes can be made under it. On
  // older servers it stays final, which keeps GetDefinition from writing a clause they do not
  // know.
  FIsFinal = !ServerIsOracle9(this);
  // The base made its lists before this class could add the attributes and methods.
  CreateChildLists();
}

void TOraObjType::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TOraGenericBodyContainer::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TOraMethod::ClassRef());
  classes.Add(TOraObjField::ClassRef());
}

void TOraObjType::CreateChildLists() {
  TOraGenericBodyContainer::CreateChildLists();
  // An incomplete type has neither list, so code using FMethods or FAttributes must be ready for
  // null. SetKind and LoadFromQuery call this method again once FKind has its new value.
  const bool wanted = FKind == okOraTypeSimple || FKind == okOraTypeDerived;
  SetupChildList(wanted, FMethods, -1, false, TOraMethods::ClassRef(), TOraMethod::ClassRef());
  SetupChildList(wanted, FAttributes, -1, false, TOraObjFields::ClassRef(), TOraObjField::ClassRef());
}

void TOraObjType::RebuildBody() {
  // An existing type keeps the block loaded from the server; rebuilding it would drop its methods,
  // as those give no definition text.
  if (!IsNew() || !FAttributes) return;
  // The first pass finds the widest quoted name, the second pads to it. With ID and NAME the width
  // is 4, so ID is followed by four blanks and NAME by two, and the types start in the same
  // column.
  int width = 0;
  QStringList names;
  for (int i = 0; i < FAttributes->GetCount(); ++i) {
    names << Quote(this, FAttributes->GetItem(i)->GetName());
    width = std::max(width, int(names.last().size()));
  }
  QStringList lines;
  for (int i = 0; i < FAttributes->GetCount(); ++i) {
    QString type;
    // The cast is unchecked and relies on the list having been set up for TOraObjField items.
    static_cast<TOraObjField*>(FAttributes->GetItem(i))->GetTypeText(type);
    lines << QStringLiteral("  ") + names[i].leftJustified(width) + QStringLiteral("  ") + type;
  }
  QString attributes = lines.join(QStringLiteral(",\r\n"));
  QStringList declarations;
  for (int i = 0; FMethods && i < FMethods->GetCount(); ++i) {
    QString declaration;
    static_cast<TMetaObject*>(FMethods->GetItem(i))->GetDefinition(declaration);
    if (!declaration.isEmpty()) declarations << declaration;
  }
  const QString methods = declarations.join(QStringLiteral(",\r\n  "));
  // Attributes and methods form one comma-separated list in Oracle, so the last attribute needs a
  // comma when a method follows.
  if (!attributes.isEmpty() && !methods.isEmpty()) attributes += u',';
  QString block;
  // The database chooses the comment form; without one a line comment is used. That form reaches
  // to the end of the line, so a line break must follow it.
  const auto comment = [this](const QString& text) {
    QString result;
    if (TMetaDatabase* database = GetDatabase())
      database->CommentOut(text, result);
    else
      result = QStringLiteral("-- ") + text;
    return result;
  };
  if (!attributes.isEmpty())
    block += comment(QStringLiteral("  Attributes declaration")) + kCRLF + attributes;
  if (!methods.isEmpty()) {
    if (!block.isEmpty()) block += kCRLF + kCRLF;
    block += comment(QStringLiteral("  Methods declaration")) + kCRLF + QStringLiteral("  ") + methods;
  }
  SetBody(QStringLiteral("(\r\n") + block + QStringLiteral("\r\n)"));
}

QString TOraObjType::GetGeneratedBodyText() {
  const QString methods = FMethods ? FMethods->GetBodyText() : QString();
  // Without a method to implement there is no body to create, and callers take the empty text as
  // nothing to do.
  if (methods.isEmpty()) return QString();
  // OR REPLACE is commented out, so the statement fails on an existing body and does not overwrite
  // it. The text is a complete CREATE statement, which TOraObjTypeBody::GetDefinition must return
  // without adding a head of its own. Both values are filled in by one arg call, so percent signs
  // inside the methods stay untouched.
  return QStringLiteral("CREATE /* OR REPLACE */ TYPE BODY %1\r\nAS\r\n\r\n%2\r\nEND;")
      .arg(QualifiedName(), methods);
}

bool TOraObjType::CanGenerateBody(int flags) {
  // Any flag other than 0 skips the search for an existing body. TOraObjTypeBody::RebuildBody
  // passes 1, as the body it is filling could itself be found by that search.
  if (flags == 0 && GetTypeBody()) return false;
  // This counts methods, not the ones to implement. A type with nothing but NOT INSTANTIABLE
  // methods passes here and still generates an empty text, so callers must check the text too.
  return FKind != okOraTypeIncompleted && FMethods && FMethods->GetCount() > 0;
}

QString TOraObjType::GetBodyCaption() const {
  return DefinitionCaption();
}

bool TOraObjType::IsOracle9() {
  return ServerIsOracle9(this);
}

QString TOraObjType::QualifiedName() {
  return QualifiedQuotedName(this);
}

void TOraObjType::SetIsFinal(bool value) {
  if (FIsFinal == value) return;
  FIsFinal = value;
  // Before server 9 the value is stored without a change detail, so no ALTER TYPE script arises
  // from it. SetIsInstantiable works the same way.
  if (IsOracle9()) PropertyChanged(mdOraTypeFinal);
}

void TOraObjType::SetIsInstantiable(bool value) {
  if (FIsInstantiable == value) return;
  FIsInstantiable = value;
  if (IsOracle9()) PropertyChanged(mdOraTypeInstantiable);
}

void TOraObjType::SetKind(int kind) {
  // The kinds are 0, 1 and 4, so each is named here; a range check would let 2 and 3 through.
  VG_ASSERT(kind == okOraTypeSimple || kind == okOraTypeDerived || kind == okOraTypeIncompleted,
            "TOraObjType.SetKind: unknown kind");
  if (FKind == kind) return;
  FKind = kind;
  Changed();
  // Must come after FKind is set, because the lists are chosen by it.
  CreateChildLists();
}

void TOraObjType::SetInvokerRights(int value) {
  if (FInvokerRights == value) return;
  FInvokerRights = value;
  PropertyChanged(6);
}

void TOraObjType::SetSuperType(const QString& owner, const QString& name) {
  const QString value = name.isEmpty() ? QString() : owner.isEmpty() ? name : owner + u'.' + name;
  // The owner is compared as well because the joined text can be ambiguous: owner A with name B
  // and no owner with name A.B both give A.B.
  if (FSuperType == value && FSuperTypeOwner == owner) return;
  FSuperType = value;
  FSuperTypeOwner = name.isEmpty() ? QString() : owner;
  FSuperTypeName = name;
  PropertyChanged(mdOraSuperType);
}

TOraObjType* TOraObjType::FindSuperType() {
  if (FSuperTypeName.isEmpty()) return nullptr;
  // Without an owner the parent type is looked up in this type's own schema; with one, that schema
  // is found among the database's name spaces first. A schema or list that is not there gives
  // null.
  TMetaObject* schema = GetParentObject();
  if (!FSuperTypeOwner.isEmpty()) {
    TMetaDatabase* database = GetDatabase();
    TMetaObjectList* schemas = database ? database->GetNameSpaces() : nullptr;
    schema = schemas ? dynamic_cast<TMetaObject*>(schemas->FindObject(FSuperTypeOwner)) : nullptr;
  }
  TMetaObjectList* types = schema ? schema->FindChildMetaList(TOraObjType::ClassRef()) : nullptr;
  return types ? dynamic_cast<TOraObjType*>(types->FindObject(FSuperTypeName)) : nullptr;
}

bool TOraObjType::IsDefinitionComplete() {
  // A derived type may add no attributes of its own, and an incomplete one has none yet, so
  // neither is tested.
  if (FKind != okOraTypeSimple) return true;
  TMetaObjectList* attributes = FindChildMetaList(TOraObjField::ClassRef());
  return attributes && attributes->GetCount() > 0;
}

void TOraObjType::GetObjectPrivileges(TPrivilegeSet& privileges) {
  // Each privilege is one bit at its mapped position. The 1 is converted to the set's type before
  // the shift, so the shift is done in the full width of the set.
  privileges = (TPrivilegeSet(1) << MapPrivilegeName(QStringLiteral("EXECUTE"))) |
               (TPrivilegeSet(1) << MapPrivilegeName(QStringLiteral("DEBUG"))) |
               (TPrivilegeSet(1) << MapPrivilegeName(QStringLiteral("UNDER")));
}

void TOraObjType::LoadFromQuery(TEngQuery* query, int flags) {
  TOraGenericBodyContainer::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  const bool v9 = IsOracle9();
  FIsPredefined = IsYes(query, "TYPE_PREDEFINED");
  FTypeId = v9 ? Text(query, "TYPE_TYPEID") : QString();
  // Cleared first, so that loading again after the type lost its parent leaves no old name behind.
  FSuperType.clear();
  FSuperTypeOwner.clear();
  FSuperTypeName.clear();
  const QString superOwner = v9 ? Text(query, "TYPE_SUPERTYPE_OWNER") : QString();
  const QString superName = v9 ? Text(query, "TYPE_SUPERTYPE_NAME") : QString();
  if (!superName.isEmpty()) {
    FSuperType = superOwner.isEmpty() ? superName : superOwner + u'.' + superName;
    FSuperTypeOwner = superOwner;
    FSuperTypeName = superName;
  }
  FIsInstantiable = !v9 || IsYes(query, "TYPE_INSTANTIABLE");
  FIsFinal = !v9 || IsYes(query, "TYPE_FINAL");
  FTypeOID = Text(query, "TYPE_TYPE_OID");
  if (!IsYes(query, "TYPE_INCOMPLETE")) {
    FKind = !FSuperType.isEmpty() && v9 ? okOraTypeDerived : okOraTypeSimple;
    // An invalid type is not parsed; GetDefinition checks the validity itself and writes the
    // stored source back.
    if (IsValid()) {
      const QString source = StoredBody();
      auto parser = TOraParserFactory::CreateObjTypeWithBodyParser(this);
      // A head the grammar rejects, or one with clauses the definition does not rebuild, keeps the
      // stored source: the definition is then that source.
      if (parser->Parse(source) && parser->OtherClauses.isEmpty()) {
        FInvokerRights = parser->InvokerRightsCurrentUser ? 1 : 0;
        // From here on the body is just the block, without the head, which GetDefinition builds
        // from the fields.
        SetBodyValue(parser->Body);
      } else {
        FSourceOnly = true;
      }
    }
  } else {
    FKind = okOraTypeIncompleted;
    if (IsValid()) SetBodyValue(QString());
  }
  // FKind is final at this point, so the lists now match the loaded kind.
  CreateChildLists();
}

void TOraObjType::GetDefinition(QString& text) {
  if (!IsValid() || FSourceOnly) {
    // A type's specification is one statement ending in the terminator (no PL/SQL block): the
    // loaded text's "/" line gives way to it.
    QString source = GetBody().trimmed();
    // Three characters are cut: carriage return, line feed and slash. The terminator is then added
    // only if the text does not already end with it, so it is not doubled.
    if (source.endsWith(QLatin1String("\r\n/"))) source.chop(3);
    text = QStringLiteral("CREATE OR REPLACE ") + source.trimmed();
    if (!text.endsWith(Terminator(this))) text += Terminator(this);
    return;
  }
  text = QStringLiteral("CREATE OR REPLACE TYPE ") + QualifiedName();
  const auto add = [&text](const QString& separator, const QString& part) {
    if (!part.isEmpty()) text += separator + part;
  };
  // The identifier is written just for a type being created. Quotes inside it are doubled to keep
  // the SQL literal whole.
  if (IsNew() && IsOracle9() && !FTypeOID.isEmpty()) {
    QString oid = FTypeOID;
    add(QStringLiteral("\r\n  "), QStringLiteral("OID '%1'").arg(oid.replace(u'\'', QStringLiteral("''"))));
  }
  if (FInvokerRights == 1) add(QStringLiteral("\r\n  "), QStringLiteral("AUTHID CURRENT_USER"));
  // An incomplete type is a bare forward declaration. Its body is empty after loading, and add
  // skips empty parts, so nothing like AS OBJECT follows the name.
  if (FKind == okOraTypeIncompleted) {
    add(kCRLF, GetBody());
  } else {
    QString kind = QStringLiteral("AS OBJECT");
    if (FKind == okOraTypeDerived) {
      kind = QStringLiteral("UNDER ") +
             (FSuperTypeOwner.isEmpty() ? Quote(this, FSuperTypeName)
                                        : Quote(this, FSuperTypeOwner) + u'.' + Quote(this, FSuperTypeName));
    }
    add(QStringLiteral("\r\n  "), kind);
    add(kCRLF, GetBody());
    // FINAL and INSTANTIABLE are Oracle's defaults, so just their negations are written, after the
    // block as the syntax demands.
    if (!FIsFinal) add(QStringLiteral("\r\n  "), QStringLiteral("NOT FINAL"));
    if (!FIsInstantiable) add(QStringLiteral("\r\n  "), QStringLiteral("NOT INSTANTIABLE"));
  }
  text += Terminator(this);
}

void TOraObjType::GetAlterPropertyScript(TModifyItem* item, QString& text) {
  text.clear();
  // A changed body takes precedence: the full definition already carries both flags, so their
  // details are marked applied too and no extra ALTER TYPE follows.
  if (HasChangeDetail(8)) {
    GetDefinition(text);
    for (int detail : {8, int(mdOraTypeFinal), int(mdOraTypeInstantiable)}) MarkChangesApplied(detail);
    return;
  }
  // One call gives at most one statement. If both flags changed, this call returns the FINAL part
  // and leaves detail 152 pending for the next one.
  if (HasChangeDetail(mdOraTypeFinal)) {
    text = QStringLiteral("ALTER TYPE ") + QualifiedName() + u' ' +
           (FIsFinal ? QStringLiteral("FINAL") : QStringLiteral("NOT FINAL")) + QStringLiteral(" CASCADE;");
    MarkChangesApplied(mdOraTypeFinal);
    return;
  }
  if (HasChangeDetail(mdOraTypeInstantiable)) {
    text = QStringLiteral("ALTER TYPE ") + QualifiedName() + u' ' +
           (FIsInstantiable ? QStringLiteral("INSTANTIABLE") : QStringLiteral("NOT INSTANTIABLE")) +
           QStringLiteral(" CASCADE;");
    MarkChangesApplied(mdOraTypeInstantiable);
    return;
  }
  (void)item;
}

void TOraObjType::Assign(TObject* source) {
  TOraGenericBodyContainer::Assign(source);
  auto* other = dynamic_cast<TOraObjType*>(source);
  if (!other || other == this) return;
  FIsFinal = other->FIsFinal;
  FIsPredefined = other->FIsPredefined;
  FIsInstantiable = other->FIsInstantiable;
  FKind = other->FKind;
  FTypeId = other->FTypeId;
  FTypeOID = other->FTypeOID;
  FInvokerRights = other->FInvokerRights;
  FSuperType = other->FSuperType;
  FSuperTypeOwner = other->FSuperTypeOwner;
  FSuperTypeName = other->FSuperTypeName;
  // Has to go along with the body text: without it a copy holding a whole stored source would get
  // a second head in GetDefinition.
  FSourceOnly = other->FSourceOnly;
}

TOraObjTypeBody* TOraObjType::GetTypeBody() {
  return Sibling<TOraObjTypeBody>(this);
}

// ---------------------------------------------------------------------------------------------------
// Object type body

QString TOraObjTypeBody::GetCompileDebugScript() {
  // Oracle has no ALTER TYPE BODY statement; the body is compiled through its type, with BODY at
  // the end.
  return QStringLiteral("ALTER TYPE %1\r\n  COMPILE DEBUG BODY;").arg(QualifiedQuotedName(this));
}

void TOraObjTypeBody::GetNameChoices(TWideStrings* strings) {
  if (!strings) return;
  // Cleared before the lookup, so a body without a schema or type list offers no names and not the
  // old ones.
  strings->Clear();
  TMetaObject* parent = GetParentObject();
  if (TMetaObjectList* types = parent ? parent->FindChildMetaList(TOraObjType::ClassRef()) : nullptr)
    types->FillNames(strings, true, false, true, true);
}

void TOraObjTypeBody::LoadFromQuery(TEngQuery* query, int flags) {
  TOraGenericBodyContainer::LoadFromQuery(query, flags);
  // FSourceOnly is not needed for an invalid body, since GetDefinition tests the validity first.
  if (!(flags & 1) || !IsValid()) return;
  auto parser = TOraParserFactory::CreateObjTypeBodyParser(this);
  const bool accepted = parser->Parse(StoredBody()) && parser->OtherClauses.isEmpty();
  // The body is the text from the first whole-word AS or IS; without one, or with a head the
  // grammar does not take whole, the source stays whole and is written back as stored.
  if (accepted && !parser->Body.isEmpty() && parser->Body != StoredBody())
    SetBodyValue(parser->Body);
  else
    FSourceOnly = true;
}

void TOraObjTypeBody::GetDefinition(QString& text) {
  if (!IsValid() || FSourceOnly) {
    // A type body is a PL/SQL block: the stored source keeps its "/" line.
    text = QStringLiteral("CREATE OR REPLACE ") + GetBody();
    return;
  }
  // A generated text brings its own CREATE head and is returned as it is.
  if (FBodyGenerated) {
    text = GetBody();
    return;
  }
  // The body text begins at AS or IS, so just the head is missing. OR REPLACE is left out for a
  // new body, which keeps it from overwriting one that already exists.
  text = QStringLiteral("CREATE %1TYPE BODY %2\r\n")
             .arg(IsNew() ? QString() : QStringLiteral("OR REPLACE "), QualifiedQuotedName(this)) +
         GetBody();
}

void TOraObjTypeBody::GetAlterPropertyScript(TModifyItem*, QString& text) {
  text.clear();
  if (!HasChangeDetail(8)) return;
  GetDefinition(text);
  MarkChangesApplied(8);
}

TOraObjType* TOraObjTypeBody::GetObjType() {
  return Sibling<TOraObjType>(this);
}

void TOraObjTypeBody::RebuildBody() {
  // Text already present in a new body is kept; generating applies to an empty one.
  if (!IsNew() || !StoredBody().isEmpty()) return;
  TOraObjType* type = GetObjType();
  if (!type || !type->CanGenerateBody(1)) return;
  const QString text = type->GetGeneratedBodyText();
  if (text.isEmpty()) return;
  SetBody(text);
  // Tells GetDefinition that the text is a full statement, so that no second CREATE line is put
  // before it.
  FBodyGenerated = true;
}

// ---------------------------------------------------------------------------------------------------
// Collection type

TOraCollection::TOraCollection(TVGObject* parent) : TOraGenericBodyContainer(parent) {
  // The base made the compile errors before this class could answer that it has none.
  CreateChildLists();
}

QString TOraCollection::GetBodyCaption() const {
  return DefinitionCaption();
}

QString TOraCollection::KindSQLText(int kind) {
  // An unknown kind gives an empty text, which makes GetDefinition leave out the kind line.
  switch (kind) {
    case ckOraCollectionVArray:
      return QStringLiteral("VARRAY");
    case ckOraCollectionNestedTable:
      return QStringLiteral("TABLE");
    default:
      return QString();
  }
}

QString TOraCollection::KindCaption(int kind) {
  switch (kind) {
    case ckOraCollectionVArray:
      return LocalizeText(QStringLiteral("langCollectionVArray"), QStringLiteral("Varying array"));
    case ckOraCollectionNestedTable:
      return LocalizeText(QStringLiteral("langCollectionNestedTable"), QStringLiteral("Nested table"));
    default:
      return QString();
  }
}

// NUMBER ( 5 , 2 ) becomes NUMBER(5,2): blanks go before and after the opening parenthesis, before
// the closing one and around commas. A blank after a closing parenthesis is kept, since words may
// follow it.
QString TOraCollection::NormalizeElementType(const QString& tokens) {
  QString text = tokens.simplified();
  static const QRegularExpression beforeOpen(QStringLiteral("\\s+\\("));
  static const QRegularExpression afterOpen(QStringLiteral("\\(\\s+"));
  static const QRegularExpression beforeClose(QStringLiteral("\\s+\\)"));
  static const QRegularExpression aroundComma(QStringLiteral("\\s*,\\s*"));
  text.replace(beforeOpen, QStringLiteral("("));
  text.replace(afterOpen, QStringLiteral("("));
  text.replace(beforeClose, QStringLiteral(")"));
  text.replace(aroundComma, QStringLiteral(","));
  return text;
}

void TOraCollection::SetKind(int kind) {
  VG_ASSERT(kind >= ckOraCollectionNone && kind <= ckOraCollectionNestedTable,
            "TOraCollection.SetKind: unknown kind");
  if (FKind == kind) return;
  FKind = kind;
  Changed();
}

void TOraCollection::SetElementType(const QString& type) {
  // Normalised before comparing, so a type that differs just in spacing, such as NUMBER (5, 2)
  // against NUMBER(5,2), is no change.
  const QString value = NormalizeElementType(type);
  if (FElementType == value) return;
  FElementType = value;
  Changed();
}

void TOraCollection::SetElementNotNull(bool value) {
  if (FElementNotNull == value) return;
  FElementNotNull = value;
  Changed();
}

void TOraCollection::SetLimit(int limit) {
  if (FLimit == limit) return;
  FLimit = limit;
  Changed();
}

void TOraCollection::LoadFromQuery(TEngQuery* query, int flags) {
  TOraGenericBodyContainer::LoadFromQuery(query, flags);
  if (!(flags & 1)) return;
  FLoadedWithProperties = true;
  QString source = StoredBody();
  // The closing slash line is a script separator and not part of the type's grammar, so it is cut
  // from this local copy before parsing.
  if (source.endsWith(QLatin1String("\r\n/"))) source.chop(3);
  auto parser = TOraParserFactory::CreateObjTypeParser(this);
  const bool accepted = parser->Parse(source);
  // The parser's kind 2 is a nested table and 3 a varying array; another value leaves the kind at
  // none, which makes the collection source-only below.
  FKind = parser->TypeKind == 2   ? ckOraCollectionNestedTable
          : parser->TypeKind == 3 ? ckOraCollectionVArray
                                  : ckOraCollectionNone;
  FObjectIdentifier = parser->ObjectIdentifier;
  FElementType = NormalizeElementType(parser->DataType);
  FLimit = parser->Limit;
  FElementNotNull = parser->ElementNotNull;
  // A source the grammar does not take whole, whose kind it cannot tell, or with a clause the
  // definition does not rebuild (NOT PERSISTABLE) is never rebuilt from half-read parts.
  FSourceOnly = !accepted || !parser->OtherClauses.isEmpty() || FKind == ckOraCollectionNone ||
                FElementType.isEmpty() || !IsValid();
  // A source-only collection skips this and keeps its full stored text, which GetDefinition needs.
  if (!FSourceOnly) SetBodyValue(parser->Body);
}

void TOraCollection::GetDefinition(QString& text) {
  if (FSourceOnly) {
    QString source = GetBody();
    if (source.endsWith(QLatin1String("\r\n/"))) source.chop(3);
    text = QStringLiteral("CREATE OR REPLACE ") + source.trimmed();
    if (!text.endsWith(Terminator(this))) text += Terminator(this);
    return;
  }
  // Built from the fields alone, not from the body. A varying array with limit 10, element type
  // NUMBER(5,2) and the not-null flag gives VARRAY (10) OF NUMBER(5,2) NOT NULL and the
  // terminator.
  text = QStringLiteral("CREATE OR REPLACE TYPE ") + QualifiedQuotedName(this) + QStringLiteral(" AS");
  const QString kind = KindSQLText(FKind);
  if (!kind.isEmpty()) text += QStringLiteral("\r\n  ") + kind;
  // The limit belongs to varying arrays; a nested table has none, so FLimit is not written for it.
  if (FKind == ckOraCollectionVArray) text += QStringLiteral(" (%1)").arg(FLimit);
  if (!FElementType.isEmpty()) {
    text += QStringLiteral(" OF ") + FElementType;
    if (FElementNotNull) text += QStringLiteral(" NOT NULL");
  }
  text += Terminator(this);
}

void TOraCollection::Assign(TObject* source) {
  TOraGenericBodyContainer::Assign(source);
  auto* other = dynamic_cast<TOraCollection*>(source);
  if (!other || other == this) return;
  FKind = other->FKind;
  FObjectIdentifier = other->FObjectIdentifier;
  FElementType = other->FElementType;
  FLimit = other->FLimit;
  FElementNotNull = other->FElementNotNull;
  FLoadedWithProperties = other->FLoadedWithProperties;
  FSourceOnly = other->FSourceOnly;
}
