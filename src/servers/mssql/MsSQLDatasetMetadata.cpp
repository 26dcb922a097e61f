/*
 * Works out where a result column comes from in the catalog and whether its data type makes it
 * currency. The currency test asks the base class first; the origin search asks it last, after its
 * own lookup by schema and table.
 */
#include "MsSQLDatasetMetadata.h"

#include "DBACoreHost.h"
#include "MetaDataType.h"
#include "MetaDatabase.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaTable.h"

bool TMsDatasetMetadata::IsCurrency(TEngDataset* dataset, const TField* field) {
  if (TEngDatasetMetadata::IsCurrency(dataset, field)) return true;
  auto* metaField = dynamic_cast<TMetaField*>(GetMetaField(dataset, field));
  return metaField && metaField->GetDataType() && metaField->GetDataType()->IsMoneyType();
}

TMetaObject* TMsDatasetMetadata::FindFieldByOrigin(TEngDataset* dataset, const TVGFieldInfo& origin) {
  TMetaDatabase* database = GetDatabase();
  if (database && database->GetNameSpaces() && !origin.ColumnName.isEmpty()) {
    const QString& qualified = origin.TableName;
    TMetaFieldContainer* resolved = nullptr;
    int matches = 0;
    // "a.b.c" is tried as schema "a" with "b.c", then as "a.b" with "c". The loop ends when no dot
    // is left (-1), or at once on a leading dot (0).
    for (qsizetype dot = qualified.indexOf(u'.'); dot > 0; dot = qualified.indexOf(u'.', dot + 1)) {
      auto* nameSpace =
          dynamic_cast<TMetaObject*>(database->GetNameSpaces()->FindByName(qualified.left(dot)));
      if (!nameSpace) continue;
      const QString name = qualified.mid(dot + 1);
      TMetaObject* container = nameSpace->FindMetaChild(name, TMetaTable::ClassRef());
      if (!container) container = nameSpace->FindMetaChild(name, TMetaView::ClassRef());
      auto* fields = dynamic_cast<TMetaFieldContainer*>(container);
      if (!fields) continue;
      resolved = fields;
      ++matches;
    }
    // A single match is final: the base search runs only when no split resolved.
    if (matches == 1) return resolved->FindField(origin.ColumnName);
    if (matches > 1) return nullptr;
  }
  return TEngDatasetMetadata::FindFieldByOrigin(dataset, origin);
}
