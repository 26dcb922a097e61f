#include "DB2MetadataLoader.h"

#include "DB2Objects.h"

void TDB2SQLMetadataLoader::Load(TQueryInfoList* list, TMetaDatabase* database) {
  // A load may run inside another one's row (a detail refresh): each has its own pass.
  QHash<TMetaObject*, QString> outer;
  outer.swap(FTaken);
  try {
    TSQLMetadataLoader::Load(list, database);
  } catch (...) {
    FTaken.swap(outer);
    throw;
  }
  FTaken.swap(outer);
}

bool TDB2SQLMetadataLoader::IsKeyedClass(TVGObjectClass itemClass) {
  return itemClass && (itemClass.InheritsFrom(TDB2Function::StaticClass()) ||
                       itemClass.InheritsFrom(TDB2Procedure::StaticClass()) ||
                       itemClass.InheritsFrom(TDB2Method::StaticClass()));
}

void TDB2SQLMetadataLoader::FillKeyColumn(TQueryInfo* info, TQueryInfoList* list, int nestingLevel) {
  static const char* const columns[] = {"KeyName", "ContKeyName", "ContContKeyName", "ContContContKeyName"};
  if (!IsKeyedClass(info->ItemClass) || nestingLevel < 1 || nestingLevel > 4) {
    TSQLMetadataLoader::FillKeyColumn(info, list, nestingLevel);
    return;
  }
  info->KeyKind = kkDB2KeyName;
  info->KeyColumn = QLatin1String(columns[nestingLevel - 1]);
}

TMetaObject* TDB2SQLMetadataLoader::FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) {
  if (info->KeyKind != kkDB2KeyName) return TSQLMetadataLoader::FindObject(info, query, list);
  QString key;
  query->GetFieldAsString(info->KeyColumn, key);
  key = key.trimmed();
  // The routine of that specific name wherever it stands in the list: a new routine ahead of it
  // must not take its row.
  TMetaObject* unnamed = nullptr;
  for (int i = 0; i < list->GetCount(); ++i) {
    TMetaObject* object = list->GetMetaItem(i);
    IDB2KeynameInterface* keyed = object ? DB2Keyname(object) : nullptr;
    if (!keyed) continue;
    const QString name = keyed->GetKeyName();
    if (!key.isEmpty() && name.compare(key, Qt::CaseInsensitive) == 0) return object;
    if (!unnamed && name.isEmpty()) {
      const auto taken = FTaken.constFind(object);
      if (taken == FTaken.cend() || taken->compare(key, Qt::CaseInsensitive) == 0) unnamed = object;
    }
  }
  if (unnamed) FTaken.insert(unnamed, key);
  return unnamed;
}
