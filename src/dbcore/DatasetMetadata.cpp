#include "DatasetMetadata.h"

#include "DBACoreEngine.h"
#include "DBACoreHost.h"
#include "MetaDatabase.h"
#include "MetaFieldContainer.h"
#include "uDataFields.h"
#include "uDataSet.h"

void TNullDatasetMetadata::GetEnumValues(TEngDataset*, const TField*, QStringList* strings) {
  if (strings) strings->clear();
}

void TNullDatasetMetadata::GetSetValues(TEngDataset*, const TField*, QStringList* strings) {
  if (strings) strings->clear();
}

TMetaObject* TEngDatasetMetadata::GetMetaField(TEngDataset* dataset, const TField* field) {
  if (!dataset || !field || dataset->GetNativeDataset()->IndexOfField(field) < 0) return nullptr;
  TVGFieldInfo origin;
  dataset->GetFieldOriginInfo(field, origin);
  return FindFieldByOrigin(dataset, origin);
}

TMetaObject* TEngDatasetMetadata::FindFieldInTable(const QString& tableName, const QString& columnName) {
  if (!FDatabase) return nullptr;
  auto* container = dynamic_cast<TMetaFieldContainer*>(FDatabase->FindTableOrView(tableName));
  return container ? container->FindField(columnName) : nullptr;
}

TMetaObject* TEngDatasetMetadata::FindFieldByOrigin(TEngDataset*, const TVGFieldInfo& origin) {
  if (origin.TableName.isEmpty() || origin.ColumnName.isEmpty()) return nullptr;
  if (TMetaObject* found = FindFieldInTable(origin.TableName, origin.ColumnName)) return found;
  // The alias under which the statement named the table.
  return origin.AltTableName.isEmpty() ? nullptr : FindFieldInTable(origin.AltTableName, origin.ColumnName);
}

void TEngDatasetMetadata::GetEnumerationValues(TEngDataset*, const TField*, QStringList*) {}

bool TEngDatasetMetadata::IsCurrency(TEngDataset*, const TField* field) {
  return field && field->DataType() == ftCurrency;
}

bool TEngDatasetMetadata::IsPrimaryKey(TEngDataset* dataset, const TField* field) {
  auto* metaField = dynamic_cast<TMetaField*>(GetMetaField(dataset, field));
  return metaField && metaField->IsPrimaryKey();
}

void TEngDatasetMetadata::GetEnumValues(TEngDataset* dataset, const TField* field, QStringList* strings) {
  if (field && strings && IsEnum(dataset, field)) GetEnumerationValues(dataset, field, strings);
}

void TEngDatasetMetadata::GetSetValues(TEngDataset* dataset, const TField* field, QStringList* strings) {
  if (field && strings && IsSet(dataset, field)) GetEnumerationValues(dataset, field, strings);
}
