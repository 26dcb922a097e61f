#include "PgDependencies.h"

#include "PgDatabase.h"

namespace {

// An OID or sub-id column of the row; 0 when it is not a number.
qint64 IdOf(TEngQuery* query, const char* column) {
  bool ok = false;
  const qint64 value = query->GetString(QString::fromLatin1(column)).toLongLong(&ok);
  return ok ? value : 0;
}

// The column of the attribute number when the row names a column of a relation whose columns are
// loaded; otherwise the relation itself. A view reads a table through its columns, so a relation
// whose columns were never loaded still stands in the dependencies as a whole; its columns are not
// loaded from here, as the dependency query still streams its rows on the catalog connection.
TMetaObject* ColumnOf(TMetaObject* object, const QString& catalog, qint64 subId) {
  if (!object || subId <= 0 || catalog != u"pg_class" ||
      !object->InheritsFrom(TMetaFieldContainer::StaticClass()))
    return object;
  TMetaObjectList* fields = static_cast<TMetaFieldContainer*>(object)->GetFields();
  for (int i = 0; fields && i < fields->GetCount(); ++i) {
    TMetaObject* item = fields->GetMetaItem(i);
    if (item && item->InheritsFrom(TMetaField::StaticClass()) &&
        static_cast<TMetaField*>(item)->GetColumnNumber() == subId)
      return item;
  }
  return object;
}

TPgDatabase* PgDatabaseOf(TMetaDatabase* database) {
  TPgDatabase* pg = nullptr;
  return AsPgDatabase(database, pg) ? pg : nullptr;
}

}  // namespace

TMetaObject* TPgRefreshDependenciesStrategy::FindDependentObject(TEngQuery* query) {
  TMetaDatabase* database = GetDatabase();
  TMetaObject* object = nullptr;
  const QString catalog = query->GetString(QStringLiteral("ref_relname"));
  if (const qint64 view = IdOf(query, "view_oid"); view != 0) {
    object = database->FindObjectByOID(TMetaView::ClassRef(), view);
    if (!object) object = database->FindObjectByOID(TMetaMView::ClassRef(), view);
  } else if (const qint64 table = IdOf(query, "table_oid"); table != 0) {
    object = database->FindObjectByOID(TMetaTable::ClassRef(), table);
  } else if (TPgDatabase* pg = PgDatabaseOf(database)) {
    object = pg->FindObjectByCatalog(catalog, IdOf(query, "ref_contoid"));
  }
  object = ColumnOf(object, catalog, IdOf(query, "ref_oid"));
  // A view's own rule: the view stands for it wherever it matters.
  if (object && object->InheritsFrom(TMetaRule::StaticClass()) && object->GetName() == u"_RETURN") {
    TMetaObject* owner = object->GetParentObject();
    if (owner && owner->InheritsFrom(TMetaView::StaticClass())) return nullptr;
  }
  return object;
}

TMetaObject* TPgRefreshDependenciesStrategy::FindDependedOnObject(TEngQuery* query) {
  TPgDatabase* database = PgDatabaseOf(GetDatabase());
  if (!database) return nullptr;
  const QString catalog = query->GetString(QStringLiteral("dep_relname"));
  TMetaObject* object = database->FindObjectByCatalog(catalog, IdOf(query, "dep_contoid"));
  return ColumnOf(object, catalog, IdOf(query, "dep_oid"));
}
