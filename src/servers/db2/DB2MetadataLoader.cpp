#include "DB2MetadataLoader.h"

#include "DB2Objects.h"

#include <utility>

void TDB2SQLMetadataLoader::Load(TQueryInfoList* list, TMetaDatabase* database) {
  // A load may run inside another one's row (a detail refresh): each has its own pass. The outer
  // pass gets back the routines its rows took, but indexes its lists afresh, as the framework's
  // OID indexes are: the inner load may have added routines to them or freed some.
  struct TOuterPass {
    TDB2SQLMetadataLoader* Loader;
    TPass Pass;
    ~TOuterPass() {
      Loader->FPass = std::move(Pass);
      Loader->FPass.Indexes.clear();
    }
  } outer{this, std::exchange(FPass, TPass())};
  TSQLMetadataLoader::Load(list, database);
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

TDB2SQLMetadataLoader::TKeyIndex& TDB2SQLMetadataLoader::KeyIndexOf(TMetaObjectList* list) {
  auto found = FPass.Indexes.find(list);
  if (found != FPass.Indexes.end()) return *found;
  TKeyIndex& index = FPass.Indexes[list];
  for (int i = 0; i < list->GetCount(); ++i) {
    TMetaObject* object = list->GetMetaItem(i);
    IDB2KeynameInterface* keyed = object ? DB2Keyname(object) : nullptr;
    if (!keyed) continue;
    const QString name = keyed->GetKeyName();
    if (name.isEmpty())
      index.Unnamed.push_back(object);
    else if (!index.Named.contains(name))
      index.Named.insert(name, object);
  }
  return index;
}

TMetaObject* TDB2SQLMetadataLoader::FindObject(TQueryInfo* info, TEngQuery* query, TMetaObjectList* list) {
  if (info->KeyKind != kkDB2KeyName) return TSQLMetadataLoader::FindObject(info, query, list);
  QString key;
  query->GetFieldAsString(info->KeyColumn, key);
  key = key.trimmed();
  TKeyIndex& index = KeyIndexOf(list);
  // The routine of that specific name wherever it stands in the list: a new routine ahead of it
  // must not take its row.
  if (!key.isEmpty())
    if (const auto named = index.Named.constFind(key); named != index.Named.cend()) return *named;
  for (TMetaObject* object : index.Unnamed) {
    const auto taken = FPass.Taken.constFind(object);
    if (taken != FPass.Taken.cend() && *taken != key) continue;
    if (taken == FPass.Taken.cend()) FPass.Taken.insert(object, key);
    // The further rows of that routine find it by its specific name, which its row gives it.
    if (!key.isEmpty()) index.Named.insert(key, object);
    return object;
  }
  return nullptr;
}
