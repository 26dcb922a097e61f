/*
 * Answers metadata questions about PostgreSQL result columns, mostly by casting the dataset to
 * TPgDataset and asking it. A dataset of another class gets a plain false, or just the inherited
 * values. The column search goes from table OID to table to column number, except through the HTTP
 * tunnel, where the base class searches.
 */
#include "PgDatasetMetaData.h"

#include "PgConstraints.h"

#include "DBACoreEngine.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "uPgSQLConnection.h"

namespace {

TPgDataset* AsPgDataset(TEngDataset* dataset) {
  return dynamic_cast<TPgDataset*>(dataset);
}

}  // namespace

TMetaObject* TPgDatasetMetaData::FindFieldByOrigin(TEngDataset* dataset, const TVGFieldInfo& origin) {
  TPgDataset* pg = AsPgDataset(dataset);
  TPgConnection* connection = pg ? pg->GetPgConnection() : nullptr;
  if (connection && connection->IsHTTPTunneling())
    return TEngDatasetMetadata::FindFieldByOrigin(dataset, origin);
  // OIDs and user column numbers start at 1, so smaller values mean that the result column has no
  // table column behind it.
  if (origin.TableOID < 1 || origin.ColumnNo < 1 || !GetDatabase()) return nullptr;
  // Foreign tables sit in the database's table lists as tables of their own class, so the search
  // by the table base class covers them too.
  auto* table = dynamic_cast<TMetaFieldContainer*>(
      GetDatabase()->FindObjectByOID(TMetaTable::ClassRef(), origin.TableOID));
  // An unknown table and a table without a field list both end in null here.
  TMetaObjectList* fields = table ? table->GetFields() : nullptr;
  if (!fields) return nullptr;
  for (int i = 0; i < fields->GetCount(); ++i) {
    auto* column = dynamic_cast<TMetaObject*>(fields->GetItem(i));
    // GetColumnNumber answers 0 for an object that is not a TMetaField; as the origin's number is
    // at least 1 by now, such an object cannot match.
    if (column && GetColumnNumber(column) == origin.ColumnNo) return column;
  }
  return nullptr;
}

qint64 TPgDatasetMetaData::GetColumnNumber(TMetaObject* column) {
  auto* field = dynamic_cast<TMetaField*>(column);
  return field ? field->GetColumnNumber() : 0;
}

void TPgDatasetMetaData::GetEnumerationValues(TEngDataset* dataset, const TField* field,
                                              QStringList* strings) {
  TEngDatasetMetadata::GetEnumerationValues(dataset, field, strings);
  // The labels are added after the inherited call, and a null list skips them.
  if (TPgDataset* pg = AsPgDataset(dataset); pg && strings) pg->GetEnumValues(field, *strings);
}

bool TPgDatasetMetaData::IsXml(TEngDataset* dataset, const TField* field) {
  TPgDataset* pg = AsPgDataset(dataset);
  return pg && pg->IsXmlOrJsonField(field);
}

bool TPgDatasetMetaData::IsTimeZoneType(TEngDataset* dataset, const TField* field) {
  TPgDataset* pg = AsPgDataset(dataset);
  return pg && pg->IsTimeZoneField(field);
}

bool TPgDatasetMetaData::IsEnum(TEngDataset* dataset, const TField* field) {
  TPgDataset* pg = AsPgDataset(dataset);
  return pg && pg->IsEnumField(field);
}

QString TPgDatasetMetaData::ReferencedColumnName(TMetaForeignKeyPart* part) {
  // Parts of another class fall back to the inherited name.
  if (auto* pgPart = dynamic_cast<TPgForeignKeyPart*>(part)) return pgPart->ResolveReferencedFieldName();
  return TEngDatasetMetadata::ReferencedColumnName(part);
}
