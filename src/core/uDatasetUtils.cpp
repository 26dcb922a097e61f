/*
 * Free functions that keep no state between calls: whatever they change lives in the dataset or
 * field passed in. The field creators all end in CreateDatasetField, which needs a closed dataset,
 * while the routines that edit or copy a record work on an open one. Storing a value and
 * duplicating a record both treat large-integer fields apart from the rest, so that 64-bit numbers
 * keep all their digits.
 */
#include "uDatasetUtils.h"

bool EnsureDatasetEditing(TDataSet* dataset) {
  VG_ASSERT(dataset, "uDatasetUtils: no dataset");
  // Insert mode counts as editing, so a caller that gets false leaves posting to whoever began the
  // edit.
  if (dataset->State() == dsEdit || dataset->State() == dsInsert) return false;
  dataset->Edit();
  return true;
}

bool IsBlobObjectField(const TField* field) {
  // The class test is what makes the static_cast in FindFirstBlobField valid; IsBlob alone is only
  // what the field reports.
  return field && field->IsBlob() && field->InheritsFrom(TBlobField::StaticClass());
}

TBlobField* FindFirstBlobField(const TDataSet* dataset) {
  VG_ASSERT(dataset, "uDatasetUtils: no dataset");
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField* field = dataset->Fields(i);
    if (IsBlobObjectField(field)) return static_cast<TBlobField*>(field);
  }
  return nullptr;
}

bool HasBlobField(const TDataSet* dataset) {
  return FindFirstBlobField(dataset) != nullptr;
}

bool IsTextField(const TField* field) {
  if (!field) return false;
  const TFieldType type = field->DataType();
  return type == ftString || type == ftMemo || type == ftWideString;
}

void SetFieldValue(TField* field, const QVariant& value) {
  VG_ASSERT(field, "uDatasetUtils: no field");
  if (value.isNull()) {
    field->Clear();
    return;
  }
  if (field->InheritsFrom(TLargeintField::StaticClass())) {
    // ok carries both tests: a value that fails the first is not converted, and toLongLong
    // overwrites ok with its own result. Either failure raises before the field is touched.
    bool ok = FloatFitsInt64(value);
    const qint64 number = ok ? value.toLongLong(&ok) : 0;
    if (!ok)
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                              .arg(VariantToFieldText(value), field->FieldName()));
    field->SetAsLargeInt(number);
    return;
  }
  field->SetAsVariant(value);
}

TField* CreateDatasetField(TDataSet* dataset, const TFieldClass& fieldClass, const QString& fieldName,
                           const QString& displayLabel, bool visible) {
  VG_ASSERT(dataset, "uDatasetUtils: no dataset");
  VG_ASSERT(fieldClass, "uDatasetUtils: no field class");
  // Owns the field until AddField takes it over, so an error while naming it frees it. After the
  // move only the returned pointer may be used.
  std::unique_ptr<TField> field(fieldClass.Create());
  field->SetFieldName(fieldName);
  TField* result = dataset->AddField(std::move(field));
  result->SetDisplayLabel(displayLabel);
  result->SetVisible(visible);
  return result;
}

TField* CreateFieldOfType(TDataSet* dataset, TFieldType fieldType, const QString& fieldName,
                          const QString& displayLabel, bool visible) {
  // A type without a default class fails the field class assertion in CreateDatasetField.
  return CreateDatasetField(dataset, DefaultFieldClass(fieldType), fieldName, displayLabel, visible);
}

TField* CreateIntegerField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel,
                           bool visible) {
  return CreateDatasetField(dataset, TFieldClass::Of<TIntegerField>(), fieldName, displayLabel, visible);
}

TField* CreateStringField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel, int size,
                          bool visible) {
  TField* field =
      CreateDatasetField(dataset, TFieldClass::Of<TStringField>(), fieldName, displayLabel, visible);
  // The field already belongs to the dataset here, so an error from SetSize leaves it there.
  field->SetSize(size);
  return field;
}

TField* CreateWideStringField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel,
                              int size, bool visible) {
  TField* field =
      CreateDatasetField(dataset, TFieldClass::Of<TWideStringField>(), fieldName, displayLabel, visible);
  field->SetSize(size);
  return field;
}

TField* CreateBooleanField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel,
                           bool visible) {
  return CreateDatasetField(dataset, TFieldClass::Of<TBooleanField>(), fieldName, displayLabel, visible);
}

void GetFieldNames(const TDataSet* dataset, QStringList* names) {
  VG_ASSERT(dataset, "uDatasetUtils: no dataset");
  VG_ASSERT(names, "uDatasetUtils: no string list");
  dataset->GetFieldNames(*names);
}

void DuplicateCurrentRecord(TDataSet* dataset) {
  VG_ASSERT(dataset, "uDatasetUtils: no dataset");
  const int count = dataset->FieldCount();
  std::vector<QVariant> values;
  values.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    TField* field = dataset->Fields(i);
    // Large integers travel as their text, as a value of another kind could round them.
    const bool large = field->InheritsFrom(TLargeintField::StaticClass());
    // As a double, 9007199254740993 would become 9007199254740992; its text keeps every digit. A
    // NULL stays a null variant, which the second loop tests for.
    values[size_t(i)] = large && !field->IsNull() ? QVariant(field->GetAsString()) : field->GetAsVariant();
  }
  // All values must be read before this call, as afterwards the fields refer to the new record.
  dataset->Insert();
  // An error while storing a value leaves the dataset in insert mode with the fields filled so
  // far; the caller has to cancel.
  for (int i = 0; i < count; ++i) {
    TField* field = dataset->Fields(i);
    const QVariant& value = values[size_t(i)];
    if (field->InheritsFrom(TLargeintField::StaticClass()) && !value.isNull())
      field->SetAsString(value.toString());
    else
      field->SetAsVariant(value);
  }
}

QVariant FieldValuesToVariant(const std::vector<TField*>& fields) {
  // A single field gives its bare value, not a list of one; no fields at all give an empty list.
  if (fields.size() == 1) return fields.front()->GetAsVariant();
  QVariantList values;
  values.reserve(qsizetype(fields.size()));
  for (TField* field : fields) values.append(field->GetAsVariant());
  return values;
}
