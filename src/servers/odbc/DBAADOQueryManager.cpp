/*
 * Turns a demand for a list of catalog objects into the encoded text of one schema rowset request.
 * The query methods look at the class of the given object to tell a database, a schema, a table or
 * a single item, and fill the restrictions by position from SchemaOf and TableNameOf. An empty
 * restriction limits nothing, so one method can serve a whole database as well as one item. Row
 * conditions cover what the positions cannot express, and the connection's server type decides the
 * exceptions, such as DB2's schema list and the key lists above table level.
 */
#include "DBAADOQueryManager.h"

#include "DBAADOObjects.h"
#include "DBACorvaneConnection.h"
#include "MetaFieldContainer.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"

using M = TDBAADOQueryManager::TClassMethods;

namespace {

// A null object belongs to no class, so callers can test an object without a null check of their
// own.
bool Is(TMetaObject* object, const TClass* cls) {
  return object && object->InheritsFrom(cls);
}

// The object itself or its nearest ancestor of the class; null when none.
TMetaObject* Up(TMetaObject* object, const TClass* cls) {
  for (TMetaObject* each = object; each; each = each->GetParentObject())
    if (each->InheritsFrom(cls)) return each;
  return nullptr;
}

// The schema restriction for an object. Empty means every schema: that is the answer for null and
// for the database itself.
QString SchemaOf(TMetaObject* object) {
  QString name;
  if (!object || Is(object, TMetaDatabase::StaticClass())) return name;
  if (Is(object, TMetaNameSpace::StaticClass())) {
    TMetaDatabase* database = object->GetDatabase();
    // Without namespaces in the database the schema object's own name must not become a
    // restriction, because rows whose TABLE_SCHEMA differs from it would be dropped.
    return database && database->HasNameSpaces() ? object->GetName() : QString();
  }
  object->GetSchemaName(name);
  return name;
}

// The table or view of the object (itself, or the one it belongs to); empty for a schema or the
// database.
QString TableNameOf(TMetaObject* object) {
  TMetaObject* container = Up(object, TMetaFieldContainer::StaticClass());
  return container ? container->GetName() : QString();
}

// A null connection answers false, so the early returns that depend on this test are not taken for
// it.
bool IsOneOfTheKeyServers(TCorvaneConnection* connection) {
  return connection && (connection->IsMySQL() || connection->IsPostgreSQL() || connection->IsSQLite());
}

bool ShowsSystemObjects(TMetaDatabase* database) {
  return database && database->GetShowSysObjects();
}

QString Encode(const TCorvaneSchemaRequest& request) {
  return EncodeSchemaRequest(request);
}

// Tables and views: one table or view when the object is one, else every one of the schema.
void TablesOfType(TMetaObject* object, TMetaDatabase* database, const QString& type, QString& text) {
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaTables;
  const bool one = Is(object, TMetaFieldContainer::StaticClass());
  // The type position stays empty and the TABLE_TYPE condition below selects instead, since it can
  // accept two types at once. The name is a pattern for the driver: A_1 also finds AB1, which
  // MeetsConditions then drops by comparing the row with the exact name.
  request.Restrictions = {QString(), SchemaOf(object), one ? object->GetName() : QString(), QString()};
  QStringList types = {type};
  // For the type VIEW this gives the accepted values VIEW and SYSTEM VIEW; they are compared with
  // the row's text exactly, including case.
  if (ShowsSystemObjects(database)) types << QStringLiteral("SYSTEM ") + type;
  request.Conditions.push_back({QStringLiteral("TABLE_TYPE"), types, false});
  text = Encode(request);
}

}  // namespace

void M::GetNameSpacesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int, TMetadataFilter&,
                           QString& text) const {
  text.clear();
  if (!Is(object, TMetaDatabase::StaticClass())) return;
  TCorvaneConnection* connection = ADOConnectionOf(object);
  TCorvaneSchemaRequest request;
  if (connection && connection->IsDB2()) {
    // DB2's schemata rowset lists schemas without tables too: the schemas of its tables instead.
    request.Schema = adSchemaTables;
    // The rows are tables here, so a schema with three tables comes back three times, and its name
    // stands in TABLE_SCHEMA instead of SCHEMA_NAME.
    request.Restrictions = {QString(), QString(), QString(), QString()};
    QStringList types = {QStringLiteral("TABLE"), QStringLiteral("VIEW")};
    if (ShowsSystemObjects(database)) types << QStringLiteral("SYSTEM TABLE") << QStringLiteral("SYSTEM VIEW");
    request.Conditions.push_back({QStringLiteral("TABLE_TYPE"), types, false});
  } else {
    request.Schema = adSchemaSchemata;
    request.Restrictions = {QString(), QString(), QString()};
  }
  text = Encode(request);
}

void M::GetTablesQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int, TMetadataFilter&,
                       QString& text) const {
  TablesOfType(object, database, QStringLiteral("TABLE"), text);
}

void M::GetViewsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass, int, QString& text) const {
  TablesOfType(object, database, QStringLiteral("VIEW"), text);
}

void M::GetFieldsQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, TMetadataFilter&,
                       QString& text) const {
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaColumns;
  const bool oneColumn = Is(object, TMetaField::StaticClass());
  request.Restrictions = {QString(), SchemaOf(object), TableNameOf(object),
                          oneColumn ? object->GetName() : QString()};
  // The sort starts at the first level the object leaves open: schema, table and position for a
  // database, position alone for one table. A single column needs no sort, and ReadSchemaRowset
  // then hands rows on as they are fetched instead of collecting them first.
  if (Is(object, TMetaDatabase::StaticClass()))
    request.Sort = {QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("ORDINAL_POSITION")};
  else if (Is(object, TMetaNameSpace::StaticClass()))
    request.Sort = {QStringLiteral("TABLE_NAME"), QStringLiteral("ORDINAL_POSITION")};
  else if (!oneColumn)
    request.Sort = {QStringLiteral("ORDINAL_POSITION")};
  text = Encode(request);
}

void M::GetIndexesQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, QString& text) const {
  text.clear();
  // The index call needs a table: the levels above read table by table (TADONamespaces).
  if (!Is(object, TMetaFieldContainer::StaticClass()) && !Is(object, TMetaIndex::StaticClass())) return;
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaIndexes;
  // The table name belongs in the fifth position; the third and fourth are the index name and
  // type. CatalogCall passes only positions 0, 1 and 4 to the driver.
  request.Restrictions = {QString(), SchemaOf(object), QString(), QString(), TableNameOf(object)};
  // One index is picked by its name. For a table the name must merely be filled, which drops the
  // statistics row that SQLStatistics can return for the table itself with a NULL index name.
  if (Is(object, TMetaIndex::StaticClass()))
    request.Conditions.push_back({QStringLiteral("INDEX_NAME"), {object->GetName()}, false});
  else
    request.Conditions.push_back({QStringLiteral("INDEX_NAME"), {}, true});
  text = Encode(request);
}

void M::GetIndexPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                           int flags, QString& text) const {
  // A part is read through its index: the request covers all parts of that index, not just the one
  // given.
  if (Is(object, TMetaIndexPart::StaticClass())) object = object->GetParentObject();
  GetIndexesQuery(object, database, refreshedClass, flags, text);
}

void M::GetForeignKeysQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, QString& text) const {
  text.clear();
  TCorvaneConnection* connection = ADOConnectionOf(object);
  const bool aboveTables = Is(object, TMetaDatabase::StaticClass()) || Is(object, TMetaNameSpace::StaticClass());
  // These servers' drivers need the table: their keys are read table by table.
  if (aboveTables && IsOneOfTheKeyServers(connection)) return;
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaForeignKeys;
  // The first three positions describe the referenced table and stay empty; the last three
  // describe the referencing one. The result is therefore the keys the table owns, not those
  // pointing at it.
  request.Restrictions = {QString(), QString(), QString(), QString(), SchemaOf(object), TableNameOf(object)};
  if (Is(object, TMetaForeignKey::StaticClass())) {
    auto* key = static_cast<TMetaForeignKey*>(object);
    // On SQLite the key is found by the table it references, not by its own name.
    if (connection && connection->IsSQLite())
      request.Conditions.push_back({QStringLiteral("PK_TABLE_NAME"), {key->GetForeignTableName()}, false});
    else
      request.Conditions.push_back({QStringLiteral("FK_NAME"), {object->GetName()}, false});
  }
  // The order is by column position alone, so the rows of one key need not be adjacent: keys A
  // with two columns and B with one can arrive as A1, B1, A2.
  request.Sort = {QStringLiteral("ORDINAL")};
  text = Encode(request);
}

void M::GetForeignKeyPartsQuery(TMetaObject* object, TMetaDatabase* database, TVGObjectClass refreshedClass,
                                int flags, QString& text) const {
  if (Is(object, TMetaForeignKeyPart::StaticClass())) object = object->GetParentObject();
  GetForeignKeysQuery(object, database, refreshedClass, flags, text);
}

void M::GetChecksQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, QString& text) const {
  text.clear();
  TCorvaneConnection* connection = ADOConnectionOf(object);
  // Leaving here keeps the text empty, so a source without check support gets no request.
  if (!connection || !connection->GetSupportsChecks()) return;
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaCheckConstraints;
  const QString schema = SchemaOf(object);
  request.Restrictions = {QString(), schema, TableNameOf(object), QString(), schema,
                          Is(object, TMetaCheck::StaticClass()) ? object->GetName() : QString()};
  text = Encode(request);
}

void M::GetProceduresQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, QString& text) const {
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaProcedures;
  const bool one = Is(object, TMetaCustomProcedure::StaticClass());
  // The fourth position, the type, has no counterpart in the catalog call: CatalogCall reads only
  // the first three.
  request.Restrictions = {QString(), SchemaOf(object), one ? object->GetName() : QString(), QString()};
  text = Encode(request);
}

void M::GetParametersQuery(TMetaObject* object, TMetaDatabase*, TVGObjectClass, int, QString& text) const {
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaProcedureParameters;
  const bool one = Is(object, TMetaParameter::StaticClass());
  // A parameter leads to its routine and a routine to itself. For a schema or database there is
  // none, and the parameters of all routines in range are requested.
  TMetaObject* routine = Up(object, TMetaCustomProcedure::StaticClass());
  request.Restrictions = {QString(), SchemaOf(object), routine ? routine->GetName() : QString(),
                          one ? object->GetName() : QString()};
  request.Sort = {QStringLiteral("ORDINAL_POSITION")};
  text = Encode(request);
}

void M::BuildObjectListQuery(TVGObjectClass itemClass, TMetaObject* object, TMetaDatabase* database,
                             TVGObjectClass refreshedClass, int flags, TMetadataFilter& filter,
                             QString& text) const {
  // Only the primary-key class is handled here, because it has no query method of its own in this
  // class.
  if (!itemClass.InheritsFrom(TADOPrimaryKey::StaticClass())) {
    TDBACoreQueryManager::TClassMethods::BuildObjectListQuery(itemClass, object, database, refreshedClass, flags,
                                                             filter, text);
    return;
  }
  text.clear();
  TCorvaneConnection* connection = ADOConnectionOf(object);
  // A primary-key object as the starting point also gives an empty text, as does a missing
  // connection.
  if (!connection || !connection->GetSupportsPrimaryKeys() || Is(object, TADOPrimaryKey::StaticClass())) return;
  const bool aboveTables = Is(object, TMetaDatabase::StaticClass()) || Is(object, TMetaNameSpace::StaticClass());
  if (aboveTables && IsOneOfTheKeyServers(connection)) return;
  TCorvaneSchemaRequest request;
  request.Schema = adSchemaPrimaryKeys;
  request.Restrictions = {QString(), SchemaOf(object), TableNameOf(object)};
  // Schema and table come before the position so that the columns of a compound key stay together,
  // in key order, when several tables are read at once.
  request.Sort = {QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("ORDINAL")};
  text = Encode(request);
}
