/*
 * Resolves the two ends of a dependency row to loaded metadata objects, and fetches the rest of a
 * long definition text. Both lookups turn the type code into a class first, then search by schema
 * and name, going through the container for child objects.
 */
#include "MsSQLDependencies.h"

#include "DBACoreClassManager.h"
#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MsSQLCommon.h"
#include "MsSQLQueryManager.h"

TMetaObject* TMsRefreshDependenciesStrategy::FindDependentObject(TEngQuery* query) {
  const TVGObjectClass cls = ObjectTypeCodeToClass(MsRowString(query, QStringLiteral("ref_objtype")));
  if (!cls) return nullptr;
  const QString name = MsRowString(query, QStringLiteral("ref_name"));
  const QString schema = MsRowString(query, QStringLiteral("ref_contcontname"));
  const QString container = MsRowString(query, QStringLiteral("ref_contname"));
  // No container means the object lies directly in the schema; otherwise the container is found
  // first and the name is looked up among its children.
  if (container.isEmpty()) return FindObject(schema, name, cls);
  const TVGObjectClass containerClass =
      ObjectTypeCodeToClass(MsRowString(query, QStringLiteral("ref_contobjtype")));
  if (!containerClass) return nullptr;
  TMetaObject* owner = FindObject(schema, container, containerClass);
  return owner ? owner->FindMetaChild(name, cls) : nullptr;
}

TMetaObject* TMsRefreshDependenciesStrategy::FindDependedOnObject(TEngQuery* query) {
  const TVGObjectClass cls = ObjectTypeCodeToClass(MsRowString(query, QStringLiteral("dep_objtype")));
  if (!cls) return nullptr;
  const QString schema = MsRowString(query, QStringLiteral("dep_contcontname"));
  const QString container = MsRowString(query, QStringLiteral("dep_contname"));
  // Anything but a column is named by "dep_contname" itself: table dbo.Orders has "dbo" and
  // "Orders" there, and only its column Id adds "dep_name".
  if (!cls.InheritsFrom(TMetaField::StaticClass())) return FindObject(schema, container, cls);
  // A column: its table, else its view.
  TDBACoreClassManager* manager = GetClassManager();
  if (!manager) return nullptr;
  TMetaObject* owner = FindObject(schema, container, manager->ClassMethods()->GetTableClass());
  if (!owner) owner = FindObject(schema, container, manager->ClassMethods()->GetViewClass());
  return owner ? owner->FindMetaChild(MsRowString(query, QStringLiteral("dep_name")), cls) : nullptr;
}

void LoadRemainingDefinitionText(TMetaObject* object, TEngQuery* row, int procedureNumber,
                                 const std::function<void(TEngQuery*)>& onRow) {
  if (!object || !row || MsRowInt(row, QStringLiteral("TextNotCompleted"), 0) != 1) return;
  TMetaDatabase* database = object->GetDatabase();
  TEngConnection* connection = database ? database->GetCatalogConnection() : nullptr;
  if (!connection) return;
  TOwned<TEngQuery> query = connection->CreateQuery();
  query->SetSQL(GetMsQueryManager()->GetRemainingTextQuery(object->GetOID(), procedureNumber));
  query->Open();
  // The callback gets the new query, not the caller's row, and must not move it: the loop calls
  // Next itself, so another step would skip a piece of text.
  for (; !query->GetEof(); query->Next()) onRow(query.get());
  query->Close();
}
