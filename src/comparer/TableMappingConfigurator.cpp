/*
 * Pairs target tables with source objects by name, and then target columns with source columns.
 * MapTables picks the source object and hands the pair to MapColumns, which looks up a column per
 * target column and asks the accepter chain about both. BuildColumnConfigurator assembles that
 * chain from the options. The table configurator only borrows the column configurator, which must
 * therefore outlive it.
 */
#include "TableMappingConfigurator.h"

#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"

// ---------------------------------------------------------------------------------------------------
// Columns

TComparisonFieldMappingConfigurator::TComparisonFieldMappingConfigurator(IFieldAccepterPtr accepter)
    : FAccepter(std::move(accepter)) {
  // A null accepter becomes one that takes any field, so MapColumns can call it without a check.
  if (!FAccepter) FAccepter = std::make_shared<TAnyFieldAccepter>();
}

TComparisonFieldMappingConfigurator::~TComparisonFieldMappingConfigurator() = default;

TMetaField* TComparisonFieldMappingConfigurator::FindSourceColumn(TMetaFieldContainer* source,
                                                                  TMetaField* targetColumn) {
  if (!source || !targetColumn) return nullptr;
  const QString& name = targetColumn->GetName();
  // The exact lookup goes first so that a column differing only in letter case cannot win by
  // standing earlier. Without an exact match, target "Id" against source columns "ID" and "id"
  // gets "ID", the first in order.
  if (auto* exact = dynamic_cast<TMetaField*>(source->FindField(name))) return exact;
  TMetaObjectList* columns = source->GetFields();
  for (int i = 0; columns && i < columns->GetCount(); ++i) {
    auto* column = dynamic_cast<TMetaField*>(columns->GetItem(i));
    if (column && column->GetName().compare(name, Qt::CaseInsensitive) == 0) return column;
  }
  return nullptr;
}

void TComparisonFieldMappingConfigurator::MapColumns(TDataComparisonPair* pair) {
  TComparisonFieldMappings* mappings = pair->GetMappings();
  // Clearing before the target check leaves a pair without target columns with no mappings instead
  // of stale ones.
  mappings->Clear();
  TMetaFieldContainer* target = pair->GetTargetTable();
  TMetaObjectList* targetColumns = target ? target->GetFields() : nullptr;
  if (!targetColumns) return;
  TMetaFieldContainer* source = pair->GetSourceTable();
  for (int i = 0; i < targetColumns->GetCount(); ++i) {
    auto* targetColumn = dynamic_cast<TMetaField*>(targetColumns->GetItem(i));
    if (!targetColumn) continue;
    // Nothing marks a source column as taken: target columns "Id" and "ID" can both get a lone
    // source column "id". A null source gives null here, which leads to an unmapped entry.
    TMetaField* sourceColumn = FindSourceColumn(source, targetColumn);
    if (sourceColumn && FAccepter->Accept(sourceColumn) && FAccepter->Accept(targetColumn))
      mappings->Add(sourceColumn, targetColumn, sourceColumn->IsPrimaryKey());
    else
      mappings->Add(nullptr, targetColumn, targetColumn->IsPrimaryKey());
  }
}

// ---------------------------------------------------------------------------------------------------
// Tables

TTableMappingConfigurator::TTableMappingConfigurator(TComparisonFieldMappingConfigurator* columnConfigurator)
    : FColumnConfigurator(columnConfigurator) {}

TTableMappingConfigurator::~TTableMappingConfigurator() = default;

TMetaFieldContainer* TTableMappingConfigurator::FindSourceTable(TVGObjectList* sourceObjects,
                                                                TMetaFieldContainer* target) {
  if (!sourceObjects || !target) return nullptr;
  // A match that is not a field container fails the cast, and the search goes on by plain name.
  if (auto* same =
          dynamic_cast<TMetaFieldContainer*>(sourceObjects->FindByQualifiedName(target->GetQualifiedName())))
    return same;
  // The plain name ignores the schema, so target "sales.Orders" can get source "dbo.orders". With
  // several such objects the list order decides, and one object may serve several pairs.
  const QString& name = target->GetName();
  for (int i = 0; i < sourceObjects->GetCount(); ++i) {
    auto* object = dynamic_cast<TMetaFieldContainer*>(sourceObjects->GetItem(i));
    if (object && object->GetName().compare(name, Qt::CaseInsensitive) == 0) return object;
  }
  return nullptr;
}

void TTableMappingConfigurator::MapTables(TVGObjectList* sourceObjects, TDataComparisonPairList* pairs,
                                          bool remapAll) {
  for (int i = 0; i < pairs->GetCount(); ++i) {
    TDataComparisonPair* pair = pairs->GetItem(i);
    // A skipped pair also keeps its column mappings, so manual changes to them survive unless
    // remapAll is set.
    if (!remapAll && pair->GetSourceTable()) continue;
    pair->SetSourceTable(FindSourceTable(sourceObjects, pair->GetTargetTable()));
    // Runs even when no source was found, since mappings left from an earlier source would point
    // at columns of another table.
    FColumnConfigurator->MapColumns(pair);
  }
}

// ---------------------------------------------------------------------------------------------------
// Builders

std::unique_ptr<TComparisonFieldMappingConfigurator> BuildColumnConfigurator(
    const TAutoMappingOptions* options) {
  IFieldAccepterPtr accepter = std::make_shared<TAnyFieldAccepter>();
  // Wraps the chain built so far and the next accepter into a new pair, which becomes the chain.
  // With the timestamp and blob options on, the result is ((any AND no timestamp) AND no blob).
  const auto also = [&accepter](IFieldAccepterPtr next) {
    accepter = std::make_shared<TAndCompositeFieldAccepter>(accepter, std::move(next));
  };
  // Null options leave the accept-any start value alone, so columns are then matched by name only.
  if (options) {
    if (options->IgnoreTimestampColumns) also(std::make_shared<TRejectTimeStampFieldAccepter>());
    if (options->IgnoreBlobColumns) also(std::make_shared<TNonBlobFieldAccepter>());
    if (options->IgnoreAutoIncrementColumns) also(std::make_shared<TNonAutoincrementFieldAccepter>());
    if (options->IgnoreGUIDColumns) also(std::make_shared<TNonGUIDFieldAccepter>());
    if (options->IgnoreComputedColumns) also(std::make_shared<TNonComputedFieldAccepter>());
    if (options->IgnoreColumnsByMask)
      for (const QString& line : options->IgnoringMask)
        if (!line.trimmed().isEmpty()) also(std::make_shared<TRejectFieldByMaskAccepter>(line.trimmed()));
  }
  return std::make_unique<TComparisonFieldMappingConfigurator>(accepter);
}

std::unique_ptr<TTableMappingConfigurator> BuildTableConfigurator(
    const TAutoMappingOptions*, TComparisonFieldMappingConfigurator* columnConfigurator) {
  return std::make_unique<TTableMappingConfigurator>(columnConfigurator);
}
