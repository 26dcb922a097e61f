#pragma once
// Dataset metadata: what the columns of a query result are, learnt by joining each result column
// to the metadata column of the table or view it comes from (through the column's origin record
// and the database's metadata objects). Views of query results ask it whether a column holds large
// objects, XML, time zones, enumerations, sets, dates or currency, whether it is a primary-key
// column, and for the value list of an enumeration or set column.
//
// Contract: the object keeps a reference to the metadata database it consults (not owned); the
// database outlives it or is replaced through SetDatabase first. Nothing is cached: every answer is
// worked out again from the dataset and the metadata in memory, so the server is never queried
// here beyond what the dataset itself knows. A field that does not belong to the dataset's driver
// dataset, or a column computed by an expression, has no metadata column and answers "no".
// Server kinds derive from TEngDatasetMetadata and override the virtual operations where their
// catalog or driver knows more. A data view without a database holds TNullDatasetMetadata.
//
// Threads: used on the thread that owns the dataset and the metadata. Secrets: none.

#include "uObject.h"

#include <QStringList>

class TEngDataset;
class TField;
class TMetaDatabase;
class TMetaObject;
struct TVGFieldInfo;

class IDatasetMetadata {
 public:
  virtual ~IDatasetMetadata() = default;
  virtual bool IsLargeObject(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsXml(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsTimeZoneType(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsEnum(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsSet(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsDate(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsTime(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsDateTime(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsCurrency(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsPrimaryKey(TEngDataset* dataset, const TField* field) = 0;
  // Fill the list with the value list of an enumeration (set) column; a column that is none leaves
  // the list as it was.
  virtual void GetEnumValues(TEngDataset* dataset, const TField* field, QStringList* strings) = 0;
  virtual void GetSetValues(TEngDataset* dataset, const TField* field, QStringList* strings) = 0;
};

// Answers "no" to everything; the value lists come back empty.
class TNullDatasetMetadata : public TObject, public IDatasetMetadata {
  VG_CLASS(TNullDatasetMetadata, TObject)
 public:
  bool IsLargeObject(TEngDataset*, const TField*) override { return false; }
  bool IsXml(TEngDataset*, const TField*) override { return false; }
  bool IsTimeZoneType(TEngDataset*, const TField*) override { return false; }
  bool IsEnum(TEngDataset*, const TField*) override { return false; }
  bool IsSet(TEngDataset*, const TField*) override { return false; }
  bool IsDate(TEngDataset*, const TField*) override { return false; }
  bool IsTime(TEngDataset*, const TField*) override { return false; }
  bool IsDateTime(TEngDataset*, const TField*) override { return false; }
  bool IsCurrency(TEngDataset*, const TField*) override { return false; }
  bool IsPrimaryKey(TEngDataset*, const TField*) override { return false; }
  void GetEnumValues(TEngDataset*, const TField*, QStringList* strings) override;
  void GetSetValues(TEngDataset*, const TField*, QStringList* strings) override;
};

class TEngDatasetMetadata : public TObject, public IDatasetMetadata {
  VG_CLASS(TEngDatasetMetadata, TObject)
 public:
  explicit TEngDatasetMetadata(TMetaDatabase* database) : FDatabase(database) {}

  TMetaDatabase* GetDatabase() const { return FDatabase; }
  void SetDatabase(TMetaDatabase* database) { FDatabase = database; }

  // The metadata column of a result column; null for a null field, a field of another dataset, or
  // a column the metadata does not know.
  TMetaObject* GetMetaField(TEngDataset* dataset, const TField* field);
  // The column of the table (else view) of that name; null when either is unknown.
  TMetaObject* FindFieldInTable(const QString& tableName, const QString& columnName);

  // --- The server kind's hooks
  // By the origin's table name and column name, then by its alternative table name.
  virtual TMetaObject* FindFieldByOrigin(TEngDataset* dataset, const TVGFieldInfo& origin);
  // The metadata column's value list; a column the metadata does not know leaves the list as it
  // was. The metadata columns carry no value list yet, so the base fills nothing.
  virtual void GetEnumerationValues(TEngDataset* dataset, const TField* field, QStringList* strings);
  // The type tests: the metadata columns carry no data type yet, so the base answers False; server
  // kinds answer from what their driver reports.
  bool IsLargeObject(TEngDataset*, const TField*) override { return false; }
  bool IsXml(TEngDataset*, const TField*) override { return false; }
  bool IsTimeZoneType(TEngDataset*, const TField*) override { return false; }
  bool IsEnum(TEngDataset*, const TField*) override { return false; }
  bool IsSet(TEngDataset*, const TField*) override { return false; }
  bool IsDate(TEngDataset*, const TField*) override { return false; }
  bool IsTime(TEngDataset*, const TField*) override { return false; }
  bool IsDateTime(TEngDataset*, const TField*) override { return false; }
  // The driver field is a currency field; the metadata is not consulted.
  bool IsCurrency(TEngDataset* dataset, const TField* field) override;

  // --- Plain operations
  bool IsPrimaryKey(TEngDataset* dataset, const TField* field) override;
  // Only for an enumeration (set) column and a given list: GetEnumerationValues.
  void GetEnumValues(TEngDataset* dataset, const TField* field, QStringList* strings) override;
  void GetSetValues(TEngDataset* dataset, const TField* field, QStringList* strings) override;

 private:
  TMetaDatabase* FDatabase = nullptr;
};
