#include "uDatasetDataComparer.h"

#include "uDataRepository.h"
#include "uDifferencesStorage.h"

#include <QStringBuilder>

struct TDatasetDataComparer::TColumn {
  TField* Source = nullptr;
  TField* Target = nullptr;
  TFieldType SourceType = ftUnknown;
  TFieldType TargetType = ftUnknown;
  // A source Boolean stored in an integer target column goes in as 0 or 1.
  bool BooleanAsInteger = false;
  QString TargetName;
  QString SourceStoredName;  // "VG_SOURCE_" + target name
  QString TargetStoredName;  // "VG_TARGET_" + target name
};

namespace {

enum { kSourceSide = 0, kTargetSide = 1 };

void CheckField(TDataSet* dataset, const QString& name) {
  if (!dataset || !dataset->FindField(name))
    throw EFieldsDoesNotExistInDatasetError(QStringLiteral("Cannot find field ") + name +
                                            QStringLiteral(" in dataset"));
}

void SetType(std::vector<std::pair<QString, TFieldType>>& list, const QString& name, TFieldType type) {
  if (type == ftUnknown) return;
  for (auto& entry : list)
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
      entry.second = type;
      return;
    }
  list.emplace_back(name, type);
}

TFieldType TypeOf(const std::vector<std::pair<QString, TFieldType>>& list, const TField* field) {
  for (const auto& entry : list)
    if (entry.first.compare(field->FieldName(), Qt::CaseInsensitive) == 0) return entry.second;
  return field->DataType();
}

bool IsIntegerType(TFieldType type) {
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftLargeint || type == ftAutoInc;
}

void SetPair(std::vector<TDatasetDataComparer::TNamePair>& list, const QString& source,
             const QString& target) {
  for (auto& entry : list)
    if (entry.first == source) {
      entry.second = target;
      return;
    }
  list.emplace_back(source, target);
}

}  // namespace

TDatasetDataComparer::TDatasetDataComparer(TDataSet* source, TFieldValuesComparerClass keyComparerClass,
                                           const QStringList& targetKeyColumns,
                                           const QStringList& sourceKeyColumns, TDataSet* target)
    : TDatasetDataComparer(source, target, keyComparerClass) {
  if (targetKeyColumns.size() != sourceKeyColumns.size())
    throw EPrimaryKeyFieldsError(QStringLiteral("Primary key field count must be equal"));
  for (qsizetype i = 0; i < sourceKeyColumns.size(); ++i)
    AddMapping(sourceKeyColumns[i], targetKeyColumns[i], true);
}

TDatasetDataComparer::TDatasetDataComparer(TDataSet* source, TDataSet* target,
                                           TFieldValuesComparerClass keyComparerClass)
    : FSource(source),
      FTarget(target),
      FKeyComparer(keyComparerClass ? keyComparerClass.Create() : new TFieldValuesComparer()) {}

TDatasetDataComparer::~TDatasetDataComparer() = default;

void TDatasetDataComparer::AddMapping(const QString& sourceColumn, const QString& targetColumn, bool isKey,
                                      TFieldType sourceType, TFieldType targetType) {
  CheckField(FSource, sourceColumn);
  CheckField(FTarget, targetColumn);
  SetType(FSourceTypes, sourceColumn, sourceType);
  SetType(FTargetTypes, targetColumn, targetType);
  if (isKey) {
    FSourceKeyColumns.append(sourceColumn);
    FTargetKeyColumns.append(targetColumn);
    SetPair(FKeyMapping, sourceColumn, targetColumn);
    return;
  }
  if (FTargetKeyColumns.contains(targetColumn, Qt::CaseInsensitive))
    throw EPrimaryKeyFieldsError(
        QStringLiteral("Primary key field mapping must be initialized in constructor"));
  for (const auto& entry : FValueMapping)
    if (entry.first != sourceColumn && entry.second.compare(targetColumn, Qt::CaseInsensitive) == 0)
      throw EFieldMappingError(QStringLiteral("Mapping on target column ") + targetColumn +
                               QStringLiteral(" already exists"));
  SetPair(FValueMapping, sourceColumn, targetColumn);
}

void TDatasetDataComparer::ResolveColumns() {
  FColumns.clear();
  FColumns.reserve(FKeyMapping.size() + FValueMapping.size());
  for (const auto* list : {&FKeyMapping, &FValueMapping})
    for (const auto& [source, target] : *list) {
      TColumn column;
      column.Source = FSource->FieldByName(source);
      column.Target = FTarget->FieldByName(target);
      column.SourceType = TypeOf(FSourceTypes, column.Source);
      column.TargetType = TypeOf(FTargetTypes, column.Target);
      column.BooleanAsInteger = column.SourceType == ftBoolean && IsIntegerType(column.TargetType);
      column.TargetName = target;
      column.SourceStoredName = sSourceColumnPrefix + target;
      column.TargetStoredName = sTargetColumnPrefix + target;
      FColumns.push_back(std::move(column));
    }
}

int TDatasetDataComparer::CompareKeys() {
  for (size_t i = 0; i < FKeyMapping.size(); ++i) {
    const TColumn& column = FColumns[i];
    const int result = FKeyComparer->CompareValues(column.SourceType, column.Source->ValueRef(),
                                                   column.TargetType, column.Target->ValueRef());
    if (result != 0) return result < 0 ? -1 : 1;
  }
  return 0;
}

bool TDatasetDataComparer::ValuesEqual() const {
  for (size_t i = FKeyMapping.size(); i < FColumns.size(); ++i) {
    const TColumn& column = FColumns[i];
    if (!FieldValuesEqual(column.SourceType, column.Source->ValueRef(), column.TargetType,
                          column.Target->ValueRef(), FOptions))
      return false;
  }
  return true;
}

void TDatasetDataComparer::CheckOrder(int side, std::vector<QVariant>& previous, bool& hasPrevious) {
  const size_t keys = FKeyMapping.size();
  int order = 0;
  for (size_t i = 0; hasPrevious && order == 0 && i < keys; ++i) {
    const TColumn& column = FColumns[i];
    const TFieldType type = side == kSourceSide ? column.SourceType : column.TargetType;
    order = FKeyComparer->CompareValues(type, previous[i], type,
                                        (side == kSourceSide ? column.Source : column.Target)->ValueRef());
  }
  if (order > 0) {
    auto keyText = [&](auto valueOf) {
      QStringList parts;
      for (size_t i = 0; i < keys; ++i) {
        const QVariant& value = valueOf(i);
        parts.append(value.isNull() ? QStringLiteral("NULL") : VariantToFieldText(value));
      }
      return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    };
    const QString current = keyText([&](size_t i) -> const QVariant& {
      return (side == kSourceSide ? FColumns[i].Source : FColumns[i].Target)->ValueRef();
    });
    const QString before = keyText([&](size_t i) -> const QVariant& { return previous[i]; });
    throw EKeyOrderError(QStringLiteral("Pair ") + FPairName + QStringLiteral(": the ") +
                         (side == kSourceSide ? QStringLiteral("source") : QStringLiteral("target")) +
                         QStringLiteral(" rows are not in key order: key ") + current +
                         QStringLiteral(" follows key ") + before);
  }
  previous.resize(keys);
  for (size_t i = 0; i < keys; ++i)
    previous[i] = (side == kSourceSide ? FColumns[i].Source : FColumns[i].Target)->ValueRef();
  hasPrevious = true;
}

QVariant TDatasetDataComparer::StoredSourceValue(const TColumn& column) {
  const QVariant& value = column.Source->ValueRef();
  if (column.BooleanAsInteger && !value.isNull()) return QVariant(value.toBool() ? 1 : 0);
  return value;
}

void TDatasetDataComparer::AppendSide(IDataRepository* rows, int side) {
  rows->Append();
  rows->SetValue(sIncludedColumnName, true);
  for (const TColumn& column : FColumns)
    rows->SetValue(column.TargetName,
                   side == kSourceSide ? StoredSourceValue(column) : column.Target->ValueRef());
  rows->Post();
}

void TDatasetDataComparer::AppendDifferent(IDataRepository* rows) {
  rows->Append();
  rows->SetValue(sIncludedColumnName, true);
  for (const TColumn& column : FColumns) {
    rows->SetValue(column.SourceStoredName, StoredSourceValue(column));
    rows->SetValue(column.TargetStoredName, column.Target->ValueRef());
  }
  rows->Post();
}

void TDatasetDataComparer::Compare(IDataRepository* sourceOnly, IDataRepository* targetOnly,
                                   IDataRepository* different, IDataRepository* identical) {
  if ((FRowSets & (drsSourceOnly | drsTargetOnly | drsDifferent | drsIdentical)) == 0)
    throw ENotProcessingDifferencesError(QString());
  ResolveColumns();
  std::vector<QVariant> previousSource, previousTarget;
  bool hasSource = false, hasTarget = false;
  // Each side's order is checked when its row becomes current.
  if (!FSource->Eof()) CheckOrder(kSourceSide, previousSource, hasSource);
  if (!FTarget->Eof()) CheckOrder(kTargetSide, previousTarget, hasTarget);
  bool stop = false;
  auto nextSource = [&] {
    FSource->Next();
    if (!FSource->Eof()) CheckOrder(kSourceSide, previousSource, hasSource);
  };
  auto nextTarget = [&] {
    FTarget->Next();
    if (!FTarget->Eof()) CheckOrder(kTargetSide, previousTarget, hasTarget);
  };
  while (!stop) {
    const bool sourceEnd = FSource->Eof(), targetEnd = FTarget->Eof();
    if (sourceEnd && targetEnd) break;
    const int order = sourceEnd ? 1 : (targetEnd ? -1 : CompareKeys());
    int kind;
    if (order < 0) {
      kind = drkSourceOnly;
      if (FRowSets & drsSourceOnly) AppendSide(sourceOnly, kSourceSide);
      nextSource();
    } else if (order > 0) {
      kind = drkTargetOnly;
      if (FRowSets & drsTargetOnly) AppendSide(targetOnly, kTargetSide);
      nextTarget();
    } else {
      if (ValuesEqual()) {
        kind = drkIdentical;
        if (FRowSets & drsIdentical) AppendSide(identical, kTargetSide);
      } else {
        kind = drkDifferent;
        if (FRowSets & drsDifferent) AppendDifferent(different);
      }
      nextSource();
      nextTarget();
    }
    if (OnProgress) OnProgress(this, kind, stop);
  }
}

void TDatasetDataComparer::CompareInto(TDifferencesStorage* storage) {
  // The storage's definitions are the target columns' declared types; a type given to AddMapping wins.
  const TColumnDefs* defs = storage->GetColumnDefs();
  for (int i = 0; i < defs->Count(); ++i) {
    const TExtractColumnDef* def = defs->GetItem(i);
    bool given = false;
    for (const auto& entry : FTargetTypes)
      given = given || entry.first.compare(def->Name, Qt::CaseInsensitive) == 0;
    if (!given) SetType(FTargetTypes, def->Name, def->DataType);
  }
  IDataRepository* sourceOnly = storage->GetSourceOnlyRows();
  IDataRepository* targetOnly = storage->GetTargetOnlyRows();
  IDataRepository* different = storage->GetDifferentRows();
  IDataRepository* identical = storage->GetIdenticalRows();
  Compare(sourceOnly, targetOnly, different, identical);
}
