#pragma once
// Routines that forms, grids, editors and the dataset metadata use on any dataset: creating fields
// at run time, storing a value into a field, finding BLOB fields, listing field names, copying the
// current record into a new one, and collecting field values into one value.
//
// A missing dataset, field, field class or list is a contract violation and fails an assertion;
// errors of the dataset (a read-only dataset, a value that does not convert) pass through.

#include "uDataSet.h"

#include <QStringList>
#include <QVariant>

#include <vector>

// Puts a dataset that is neither editing nor inserting into edit mode and answers true, telling the
// caller to post; answers false and changes nothing otherwise.
bool EnsureDatasetEditing(TDataSet* dataset);

// The field exists, reports itself as a BLOB and is a BLOB field.
bool IsBlobObjectField(const TField* field);
// The first field, in field order, for which IsBlobObjectField holds; null when none does.
TBlobField* FindFirstBlobField(const TDataSet* dataset);
bool HasBlobField(const TDataSet* dataset);
// A string, memo or wide-string field.
bool IsTextField(const TField* field);

// NULL clears the field; a large-integer field takes the value as a 64-bit integer; every other
// field takes the value through its variant assignment.
void SetFieldValue(TField* field, const QVariant& value);

// Creates a field of the class, owned by and attached to the (closed) dataset, with its name,
// display label and visibility.
TField* CreateDatasetField(TDataSet* dataset, const TFieldClass& fieldClass, const QString& fieldName,
                           const QString& displayLabel, bool visible);
// The default field class of the data type.
TField* CreateFieldOfType(TDataSet* dataset, TFieldType fieldType, const QString& fieldName,
                          const QString& displayLabel, bool visible);
TField* CreateIntegerField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel,
                           bool visible);
TField* CreateStringField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel, int size,
                          bool visible);
TField* CreateWideStringField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel,
                              int size, bool visible);
TField* CreateBooleanField(TDataSet* dataset, const QString& fieldName, const QString& displayLabel,
                           bool visible);

// Clears the list and adds every field's name in field order.
void GetFieldNames(const TDataSet* dataset, QStringList* names);

// Inserts a new record holding the values of the current one (large integers copied through their
// text); the new record is left in insert mode, not posted.
void DuplicateCurrentRecord(TDataSet* dataset);

// One field: its value; several: a list of their values in the given order.
QVariant FieldValuesToVariant(const std::vector<TField*>& fields);
