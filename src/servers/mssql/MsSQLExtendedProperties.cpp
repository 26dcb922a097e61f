/*
 * Keeps the extended properties of a database object and writes the statements that add, update
 * and drop them. A property is addressed by levels, pairs of type and name from the outermost
 * inwards, which the level classes derive from the object and its parents. A container ties the
 * property list to its owner object and registers it there as a child list. The MS_Description
 * property is kept out of that list and handled as the object's comment, but both routes end in
 * MsExtendedPropertyStatement.
 */
#include "MsSQLExtendedProperties.h"

#include "DBACoreEngine.h"
#include "MsSQLCommon.h"
#include "StringProcs.h"

namespace {

// Used both to filter the property list and to write comments. The two must agree, or a
// description would show up twice or not at all.
const QString sMsDescription = QStringLiteral("MS_Description");

// Null for a null object, for one without a database, and for a database of another class, so
// callers need a single test.
TMsDataBase* MsDatabaseOf(TMetaObject* object) {
  return object ? dynamic_cast<TMsDataBase*>(object->GetDatabase()) : nullptr;
}

// The schema an object lies in; the object itself for a schema.
QString SchemaNameOf(TMetaObject* object) {
  if (!object) return {};
  TMetaObject* schema = object->GetNameSpace();
  return schema ? schema->GetName() : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Level information

QString TMsSQLObjectLevelInformation::TypeKeyword(TMetaObject* object) {
  QString keyword;
  if (object) object->GetTypeKeyword(kpComment, keyword);
  return keyword;
}

// Only a database known to lack separate schemas gives USER; with no database at hand the answer
// is SCHEMA.
QString TMsSQLObjectLevelInformation::SchemaLevelType(TMetaObject* object) {
  TMsDataBase* database = MsDatabaseOf(object);
  return database && !database->HasSeparateSchemas() ? QStringLiteral("USER") : QStringLiteral("SCHEMA");
}

// The count decides how deep the address goes. For a column with three levels the result is SCHEMA
// dbo, TABLE Orders, COLUMN Id, in that order; with a count of 2 the level 2 methods are not
// called.
TMsPropertyLevels TMsSQLObjectLevelInformation::GetLevels() {
  TMsPropertyLevels levels;
  const int count = GetLevelCount();
  if (count >= 1) levels.emplace_back(GetLevel0Type(), GetLevel0Name());
  if (count >= 2) levels.emplace_back(GetLevel1Type(), GetLevel1Name());
  if (count >= 3) levels.emplace_back(GetLevel2Type(), GetLevel2Name());
  return levels;
}

// With one level the owner is itself the outermost object, so its own name and keyword are level
// 0.
QString TMsSQLObjectLevel1Information::GetLevel0Name() {
  return GetOwner() ? GetOwner()->GetName() : QString();
}

QString TMsSQLObjectLevel1Information::GetLevel0Type() {
  return TypeKeyword(GetOwner());
}

// With two levels the owner moves to level 1 and its schema becomes level 0.
QString TMsSQLObjectLevel2Information::GetLevel0Name() {
  return SchemaNameOf(GetOwner());
}

QString TMsSQLObjectLevel2Information::GetLevel0Type() {
  return SchemaLevelType(GetOwner());
}

QString TMsSQLObjectLevel2Information::GetLevel1Name() {
  return GetOwner() ? GetOwner()->GetName() : QString();
}

QString TMsSQLObjectLevel2Information::GetLevel1Type() {
  return TypeKeyword(GetOwner());
}

// With three levels the owner is a child object: its parent is level 1 and supplies the schema,
// and the owner itself is level 2.
QString TMsSQLObjectLevel3Information::GetLevel0Name() {
  return SchemaNameOf(GetOwner() ? GetOwner()->GetParentObject() : nullptr);
}

QString TMsSQLObjectLevel3Information::GetLevel1Name() {
  TMetaObject* parent = GetOwner() ? GetOwner()->GetParentObject() : nullptr;
  return parent ? parent->GetName() : QString();
}

QString TMsSQLObjectLevel3Information::GetLevel1Type() {
  return TypeKeyword(GetOwner() ? GetOwner()->GetParentObject() : nullptr);
}

QString TMsSQLObjectLevel3Information::GetLevel2Name() {
  return GetOwner() ? GetOwner()->GetName() : QString();
}

QString TMsSQLObjectLevel3Information::GetLevel2Type() {
  return TypeKeyword(GetOwner());
}

// ---------------------------------------------------------------------------------------------------
// Properties

TVGObjectClass TMetaExtendedProperty::TClassMethods::GetOwnerClass() const {
  return TMetaExtendedProperties::ClassRef();
}

void TMetaExtendedProperty::SetValue(const QString& value) {
  // Setting the same value again must not mark the property as changed. The new value is stored
  // before Changed runs, so whatever reacts to it reads the new one.
  if (value == FValue) return;
  FValue = value;
  Changed();
}

void TMetaExtendedProperty::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaObject::LoadFromQuery(query, flags);
  // Written straight to the field: SetValue would call Changed and make a freshly loaded property
  // look edited.
  FValue = query->GetString(QStringLiteral("value"));
}

void TMetaExtendedProperty::Assign(TObject* source) {
  TMetaObject::Assign(source);
  // A source of another class still has its base part assigned, and the value here stays as it
  // was.
  if (auto* other = dynamic_cast<TMetaExtendedProperty*>(source)) FValue = other->FValue;
}

TMetaExtendedProperties::TMetaExtendedProperties(TVGObject* parent) : TMetaObjectList(parent) {
  SetVisible(false);
}

TVGObjectClass TMsExtendedProperty::TClassMethods::GetOwnerClass() const {
  return TMsExtendedProperties::ClassRef();
}

TMetaObject* TMsExtendedProperty::GetPropertyOwner() {
  return GetParentObject();
}

// Update and Drop address the property by its original name, the one the server knows; Add uses
// the current name. After a rename from Note to Remark, Drop names Note and Add names Remark.
QString TMsExtendedProperty::Statement(TMsExtendedPropertyKind kind) {
  TMetaObject* owner = GetPropertyOwner();
  TMsDataBase* database = MsDatabaseOf(owner);
  QString name;
  GetOriginalName(name);
  if (kind == TMsExtendedPropertyKind::Add) name = GetName();
  TMsPropertyLevels levels;
  if (database) levels = database->GetExtendedPropertyLevels(owner);
  return MsExtendedPropertyStatement(kind, name, GetValue(), levels);
}

void TMsExtendedProperty::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaExtendedProperty::LoadFromQuery(query, flags);
  // The length check needs the "value_bytes" column; a query without it, or a NULL in it, skips
  // the check.
  if (!query->FieldExists(QStringLiteral("value_bytes")) || query->FieldIsNullByName(QStringLiteral("value_bytes")))
    return;
  const QString type = query->GetString(QStringLiteral("value_type")).trimmed().toLower();
  const bool eightBit = type == u"varchar" || type == u"char";
  // A varchar of 6000 bytes that arrived as 4000 characters was cut, and raising keeps the cut
  // text from being taken for the whole. Both tests are needed: in a double-byte code page 5000
  // bytes may be only 2500 characters, which is complete. Unicode types are left out because 4000
  // characters there already take 8000 bytes.
  if (eightBit && query->GetInt64(QStringLiteral("value_bytes")) > 4000 && GetValue().size() >= 4000)
    throw EDatabaseError(
        QStringLiteral("The extended property %1 holds a text longer than 4000 characters, which cannot be read "
                       "whole from this server")
            .arg(MsUnicodeLiteral(GetName())));
}

void TMsExtendedProperty::GetDefinition(QString& text) {
  text = Statement(TMsExtendedPropertyKind::Add);
}

void TMsExtendedProperty::GetAlterScript(QString& text) {
  text = Statement(TMsExtendedPropertyKind::Update);
}

void TMsExtendedProperty::GetDropScript(QString& text, bool) {
  text = Statement(TMsExtendedPropertyKind::Drop);
}

TMsExtendedProperties::TMsExtendedProperties(TVGObject* parent) : TMetaExtendedProperties(parent) {
  SetItemClass(TMsExtendedProperty::ClassRef());
}

// Refuses the description row in any letter case, since TMsCommentProperty writes that property.
bool TMsExtendedProperties::AcceptQueryRow(TEngQuery* query) {
  return query->GetString(QStringLiteral("name")).compare(sMsDescription, Qt::CaseInsensitive) != 0;
}

// Joins the Add statements in list order; an empty list gives an empty script.
QString TMsExtendedProperties::GetDefinitionScript() {
  QString script;
  for (int i = 0; i < GetCount(); ++i) {
    QString statement;
    GetMetaItem(i)->GetDefinition(statement);
    AppendParagraph(script, statement);
  }
  return script;
}

// ---------------------------------------------------------------------------------------------------
// Container

TExtendedPropertiesContainer::TExtendedPropertiesContainer(
    TMetaObject* owner, const TMsSQLObjectLevelInformation::TFactory& levels)
    : FOwner(owner), FLevels(levels(owner)), FProperties(MakeOwned<TMsExtendedProperties>(owner)) {
  // The owner keeps a plain pointer to the list, which belongs to this container, so the
  // destructor has to take it out again. The owner must outlive the container.
  if (FOwner) FOwner->AddChildList(FProperties.get());
}

TExtendedPropertiesContainer::~TExtendedPropertiesContainer() {
  // Runs before the members are destroyed, so the owner is never left with a pointer to a freed
  // list. The list may already have been removed from the owner, hence the test.
  if (FOwner && FOwner->HasChildList(FProperties.get())) FOwner->RemoveChildList(FProperties.get());
}

bool TExtendedPropertiesContainer::IsAvailable() {
  TMsDataBase* database = MsDatabaseOf(FOwner);
  return FEnabled && database && database->HasExtendedProperties();
}

// Copies the flag and the properties only; the owner and the level information remain this
// container's own.
void TExtendedPropertiesContainer::Assign(const TExtendedPropertiesContainer& source) {
  FEnabled = source.FEnabled;
  FProperties->Assign(source.FProperties.get());
}

void AppendExtendedPropertiesInfo(QString& text, TExtendedPropertiesContainer* container) {
  TMsExtendedProperties* list = container ? container->GetExtendedProperties() : nullptr;
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (auto* property = dynamic_cast<TMetaExtendedProperty*>(list->GetMetaItem(i)))
      AppendInfoLine(text, property->GetName(), property->GetValue());
}

// The list may hold objects of mixed kinds: those without the interface, or with no container, are
// passed over. A null list adds nothing.
void AppendExtendedPropertiesScripts(QString& text, TVGObjectList* list) {
  for (int i = 0; list && i < list->GetCount(); ++i)
    if (auto* owner = dynamic_cast<IExtendedPropertiesContainer*>(list->GetItem(i)))
      if (TExtendedPropertiesContainer* container = owner->GetExtendedPropertiesContainer())
        AppendParagraph(text, container->GetDefinitionScript());
}

// ---------------------------------------------------------------------------------------------------
// Comment

TMsCommentProperty::TMsCommentProperty(TVGObject* parent, const QStringList& levelTypes)
    : TStringObjectProperty(parent), FLevelTypes(levelTypes) {}

bool TMsCommentProperty::OwnerSupportsComments() {
  TMetaObject* owner = GetOwnerObject();
  return owner && owner->SupportsComments();
}

QString TMsCommentProperty::GetStatement(TMsExtendedPropertyKind kind) {
  // The levels: the column's schema, its table (or type) and the column, as the types name them;
  // without types given, those of the column's own extended properties (the schema as SCHEMA or
  // USER, the table or view by its keyword, the column), never none, which would address the
  // database itself.
  TMsPropertyLevels levels;
  // Exactly three level types select the explicit path below; any other number, including none,
  // leaves the levels to the database.
  if (FLevelTypes.size() != 3) {
    TMetaObject* column = GetOwnerObject();
    TMsDataBase* database = MsDatabaseOf(column);
    if (!database || !column)
      throw EDatabaseError(QStringLiteral("The comment cannot be written: its column belongs to no database"));
    levels = database->GetExtendedPropertyLevels(column);
  } else {
    TMetaObject* column = GetOwnerObject();
    TMetaObject* container = column ? column->GetParentObject() : nullptr;
    TMetaObject* schema = container ? container->GetNameSpace() : nullptr;
    const QString names[3] = {schema ? schema->GetName() : QString(),
                              container ? container->GetName() : QString(),
                              column ? column->GetName() : QString()};
    // Types and names are paired by position: types USER, TABLE, COLUMN with names dbo, Orders, Id
    // give USER dbo, TABLE Orders, COLUMN Id.
    for (int i = 0; i < 3; ++i)
      if (!names[i].isEmpty()) levels.emplace_back(FLevelTypes.at(i), names[i]);
  }
  return MsExtendedPropertyStatement(kind, sMsDescription, GetComment(), levels);
}

QString TMsCommentProperty::GetCreateScript() {
  // A new column has no description on the server yet, so an empty comment needs no statement and
  // any other is an Add.
  if (!OwnerSupportsComments() || GetComment().isEmpty()) return {};
  return GetStatement(TMsExtendedPropertyKind::Add);
}

QString TMsCommentProperty::GetAlterScript() {
  if (!OwnerSupportsComments() || !IsModified()) return {};
  const bool had = !GetSavedValue().trimmed().isEmpty();
  const bool has = !GetComment().isEmpty();
  // The server refuses to add a property that exists and to update or drop one that does not, so
  // the saved and current texts pick the statement: none to "Key" adds, "Key" to none drops, "Key"
  // to "Id" updates, and none to none writes nothing.
  if (!had && !has) return {};
  if (!had) return GetStatement(TMsExtendedPropertyKind::Add);
  if (!has) return GetStatement(TMsExtendedPropertyKind::Drop);
  return GetStatement(TMsExtendedPropertyKind::Update);
}
