#include "SlAttached.h"

#include "MetaDisplayProperties.h"
#include "SlDisplayProperties.h"

TVGDisplayPropertiesClass TSlAttachedTables::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaTablesDisplayProperties::ClassRef();
}

TSlAttachedTables::TSlAttachedTables(TVGObject* parent) : TSimpleMetaObjectList(parent) {
  SetScopeOption(true);
  SetOptionBit1(true);
}

TVGDisplayPropertiesClass TSlAttachedTable::TClassMethods::GetDisplayPropertiesClass() const {
  return TMetaTableDisplayProperties::ClassRef();
}

void TSlAttachedTable::CreateChildLists() {
  // The inherited call has to come first, since it makes the field list that is then taken out.
  TMetaFieldContainer::CreateChildLists();
  if (TMetaObjectList* fields = GetFields()) RemoveChildList(fields);
}

void TSlAttachedTable::LoadFromQuery(TEngQuery* query, int flags) {
  TMetaFieldContainer::LoadFromQuery(query, flags);
  // The column comes from the "*" in SlAttachedTablesQuery, so narrowing that select would break
  // this read.
  Definition = query->GetString(QStringLiteral("sql"));
}

TVGDisplayPropertiesClass TSlAttachedDatabases::TClassMethods::GetDisplayPropertiesClass() const {
  return TSlAttachedDatabasesDisplayProperties::ClassRef();
}

TSlAttachedDatabases::TSlAttachedDatabases(TVGObject* parent) : TSimpleMetaObjectList(parent) {
  SetScopeOption(true);
  SetOptionBit1(true);
}

bool TSlAttachedDatabases::AcceptQueryRow(TEngQuery* query) {
  // A row without a usable seq counts as 0 and is refused like main; the first attached database
  // has seq 2 and is accepted.
  return query->GetIntegerDef(QStringLiteral("seq"), 0) > 1;
}

TVGDisplayPropertiesClass TSlAttachedDatabase::TClassMethods::GetDisplayPropertiesClass() const {
  return TSlAttachedDatabaseDisplayProperties::ClassRef();
}

void TSlAttachedDatabase::TClassMethods::GetChildClasses(TVGClassList& classes, int serverVersion) const {
  TSimpleMetaObject::TClassMethods::GetChildClasses(classes, serverVersion);
  classes.Add(TSlAttachedTable::ClassRef());
}

TSlAttachedDatabase::TSlAttachedDatabase(TVGObject* parent) : TSimpleMetaObject(parent) {
  // During construction the call reaches this class's version, not an override in a derived class.
  CreateChildLists();
}

TSlAttachedDatabase::~TSlAttachedDatabase() {
  // Uses the same member and index as the call in CreateChildLists, and runs while FTables and the
  // base object still exist.
  SetupChildList(false, FTables, -1, false, {}, {});
}

void TSlAttachedDatabase::CreateChildLists() {
  TSimpleMetaObject::CreateChildLists();
  SetupChildList(true, FTables, -1, false, TSlAttachedTables::ClassRef(), TSlAttachedTable::ClassRef());
}
