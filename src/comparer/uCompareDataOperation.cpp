#include "uCompareDataOperation.h"

#include "DBAADOEngine.h"
#include "DBAADOObjects.h"
#include "DBACoreHost.h"
#include "Host.h"
#include "MetaDataType.h"
#include "MetaField.h"
#include "MetaFieldContainer.h"
#include "MetaObject.h"
#include "uColumnDefContainer.h"
#include "uDataComparerOptions.h"
#include "uDataComparisonPair.h"
#include "uDatasetDataComparer.h"
#include "uDifferencesStorage.h"
#include "uFieldTypeKinds.h"
#include "uPropertySuite.h"
#include "uTableMapping.h"

namespace {

const qint64 cProgressIntervalMs = 100;
const int cStorageBatchRows = 1000;

// A forward-only, read-only dataset of the SELECT on the object's connection, open; the server's
// error raises naming the side ("source" or "target"), as an error while reading does (an
// interruption stays as it is).
TOwned<TEngDataset> OpenSide(TMetaFieldContainer* object, const QString& sql, const QString& side) {
  try {
    TOwned<TEngDataset> dataset = object->GetHost()->GetConnection()->CreateDataset();
    dataset->SetSQLText(sql);
    dataset->SetUniDirectional(true);
    dataset->SetEditable(false);
    dataset->Open();
    dataset->CheckError();
    return dataset;
  } catch (const EAbort&) {
    throw;
  } catch (Exception& e) {
    e.SetMessage(QStringLiteral("Opening the %1 failed: %2").arg(side, e.Message()));
    throw;
  }
}

// The kind the comparer reads a column's values as, from the column's declared type. Drivers deliver
// CHAR, DATE, TIME, exact decimals and some floating values as plain text fields; read as text, a CHAR's
// padding would count and a date would differ from the same date of a real date field. ftUnknown leaves the
// field's own type. Booleans are left to the field: a one-byte integer declared as Boolean would
// make 2 equal 1.
TFieldType DeclaredFieldType(TMetaField* column) {
  TMetaDataType* type = column ? column->GetDataType() : nullptr;
  if (!type) return ftUnknown;
  if (type->IsTimeType()) return ftTime;
  if (type->IsDateType()) return ftDate;
  if (type->IsDateTimeType()) return ftTimeStamp;
  if (type->IsCharacterType() && type->NameIsOneOf({"CHAR", "CHARACTER", "NCHAR", "BPCHAR", "NATIONAL CHAR",
                                                    "NATIONAL CHARACTER", "GRAPHIC"}))
    return ftFixedChar;
  if (!type->IsFloatType() && type->NameIsOneOf({"NUMERIC", "DECIMAL", "DEC", "NUMBER"})) return ftFMTBcd;
  // A floating column that a generic source reads as the text of every digit (SQLite through ODBC),
  // and a decimal one whose driver reads it as text (SQLite ODBC's DECIMAL).
  if (auto* ado = dynamic_cast<TADODataType*>(type); ado && ado->IsBinaryFloatType()) return ftFloat;
  if (auto* generic = dynamic_cast<TADOField*>(column); generic && generic->IsDeclaredDecimal())
    return ftFMTBcd;
  return ftUnknown;
}

// A column of single-precision floats (REAL, float4).
bool IsSinglePrecision(TMetaField* column) {
  TMetaDataType* type = column ? column->GetDataType() : nullptr;
  return type && type->IsSinglePrecisionType();
}

// A column whose values the server shows in the session's time zone (timestamptz).
bool IsSessionZoned(TMetaField* column) {
  TMetaDataType* type = column ? column->GetDataType() : nullptr;
  return type && type->IsSessionZonedType();
}

}  // namespace

TCompareDataOperation::TCompareDataOperation(const std::vector<TDataComparisonPair*>& pairs,
                                             TFieldValuesComparerClass keyComparerClass, int rowSets,
                                             const TDataComparisonOptions* options,
                                             TDifferencesStorageFactory* factory)
    : FPairs(pairs),
      FKeyComparerClass(keyComparerClass),
      FRowSets(rowSets),
      FFactory(factory),
      FProgressValues(std::make_unique<TPropertySuite>()) {
  VG_ASSERT(FFactory != nullptr, "TCompareDataOperation: no storage factory");
  if (options) {
    FTrimValues = options->IgnoreTrallingSpaces;
    FIgnoreCase = options->IgnoreCase;
  }
}

TCompareDataOperation::~TCompareDataOperation() = default;

void TCompareDataOperation::ReportProgress(bool force) {
  if (!force && FLastReport.isValid() && !FLastReport.hasExpired(cProgressIntervalMs)) return;
  FLastReport.start();
  FProgressValues->SetInt64(QStringLiteral("sourceRecordsCount"), FSourceRows);
  FProgressValues->SetInt64(QStringLiteral("targetRecordsCount"), FTargetRows);
  if (FOnProgress) RunOnMainThread([&] { FOnProgress(nullptr, 0, FProgressValues.get()); });
}

void TCompareDataOperation::ActivateSide(bool source) {
  if (FOnActivateSide) FOnActivateSide(source);
}

void TCompareDataOperation::RowClassified(int rowKind, bool& stop) {
  if (rowKind != drkTargetOnly) ++FSourceRows;
  if (rowKind != drkSourceOnly) ++FTargetRows;
  ReportProgress(false);
  stop = FStopped.load();
}

void TCompareDataOperation::ComparePair(TDataComparisonPair* pair) {
  TMetaFieldContainer* source = pair->GetSourceTable();
  TMetaFieldContainer* target = pair->GetTargetTable();
  if (!source || !target)
    throw ETableMappingError(QStringLiteral("Both source and target tables must be specified"));
  FCurrentPair = pair;
  FSourceRows = 0;
  FTargetRows = 0;
  FProgressValues->SetValue(QStringLiteral("sourceTableName"), pair->GetSourceName());
  FProgressValues->SetValue(QStringLiteral("targetTableName"), pair->GetTargetName());
  ReportProgress(true);

  QString sql;
  TOwned<TEngDataset> sourceData;
  try {
    ActivateSide(true);
    pair->GetSourceSelectSQL(sql);
    sourceData = OpenSide(source, sql, QStringLiteral("source"));
  } catch (...) {
    ActivateSide(false);
    throw;
  }
  ActivateSide(false);
  if (FStopped.load()) return;
  pair->GetTargetSelectSQL(sql);
  TOwned<TEngDataset> targetData = OpenSide(target, sql, QStringLiteral("target"));
  if (FStopped.load()) return;
  TDataSet* sourceRows = sourceData->GetNativeDataset();
  TDataSet* targetRows = targetData->GetNativeDataset();

  TColumnDefs columns;
  TDatasetDataComparer comparer(sourceRows, targetRows, FKeyComparerClass);
  TComparisonFieldMappings* mappings = pair->GetMappings();
  for (int i = 0; i < mappings->GetCount(); ++i) {
    TComparisonFieldMapping* mapping = mappings->GetItem(i);
    if (!mapping->GetSourceColumn()) continue;
    TMetaField* targetColumn = mapping->GetTargetColumn();
    const QString targetName = targetColumn->GetName();
    TField* field = targetRows->FieldByName(targetName);
    const TFieldType declared = DeclaredFieldType(targetColumn);
    // A date-time column is stored as what the target column is, not as the text field a driver
    // gives it: the transfer then writes a date-time literal, and a zoned source value as its UTC
    // instant (as text, its zone would reach the target and be dropped or refused there).
    const bool dateTime = declared == ftDate || declared == ftTime || declared == ftTimeStamp;
    TFieldType stored = dateTime ? declared : field->DataType();
    // A binary column too, as a large object or not: DB2 compares no large object, so a key of
    // VARBINARY or FOR BIT DATA must not get the BLOB literal a driver's LOB type would give it.
    if (IsBinaryFieldType(stored) && targetColumn->GetDataType())
      stored = targetColumn->GetDataType()->IsLargeObjectType() ? ftBlob : ftVarBytes;
    columns.Add(targetName, stored, targetColumn->GetDisplayName(0), mapping->GetIsComparisonKey(),
                field->Size());
    comparer.AddMapping(mapping->GetSourceColumn()->GetName(), targetName, mapping->GetIsComparisonKey(),
                        DeclaredFieldType(mapping->GetSourceColumn()), declared);
    // A single-precision side holds no more than single precision of either side's value; a wider
    // target holds a single-precision source's value as it is written, digit for digit.
    if (IsSinglePrecision(mapping->GetSourceColumn()) || IsSinglePrecision(targetColumn))
      comparer.SetSinglePrecision(targetName, !IsSinglePrecision(targetColumn));
    // A zoned value goes into a zone-less date-time as the source database's own time zone shows
    // it (the session keeps that zone): its wall-clock time, not its UTC instant.
    if (dateTime && IsSessionZoned(mapping->GetSourceColumn()) && !IsSessionZoned(targetColumn))
      comparer.SetSourceWallClock(targetName);
  }
  comparer.SetPairName(pair->GetSourceName() + QStringLiteral(" -> ") + pair->GetTargetName());
  comparer.SetTrimValues(FTrimValues);
  comparer.SetIgnoreCase(FIgnoreCase);
  comparer.SetRowSets(FRowSets);
  comparer.OnProgress = [this](TDatasetDataComparer*, int rowKind, bool& stop) {
    RowClassified(rowKind, stop);
  };

  // Freed on every way out but the hand-over: a failed or cancelled pair keeps no storage.
  TOwned<TDifferencesStorage> storage = FFactory->CreateStorage(pair->GetTargetName(), &columns);
  storage->BeginBatch(cStorageBatchRows);
  comparer.CompareInto(storage.get());
  storage->EndBatch();
  ReportProgress(true);
  if (FStopped.load()) return;
  if (FOnPairCompared) FOnPairCompared(this, pair, std::move(storage));
}

void TCompareDataOperation::Execute() {
  FStopped.store(false);
  for (TDataComparisonPair* pair : FPairs) {
    try {
      ComparePair(pair);
    } catch (const Exception& error) {
      if (!FOnError) throw;
      FOnError(this, pair, error.Message());
      return;
    }
    if (FStopped.load()) return;
  }
}
