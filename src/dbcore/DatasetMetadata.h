#pragma once
// Dataset metadata: what the columns of a query result are, learnt by joining each result column
// to the metadata column of the table or view it comes from (through the column's origin record
// and the database's metadata objects). Views of query results ask it whether a column holds large
// objects, XML, time zones, enumerations, sets, dates or currency, whether it is a primary-key,
// auto-increment, computed or NOT NULL column, for the value list of an enumeration or set
// column, and which foreign keys of the underlying tables can serve the result's columns as
// lookups. It also builds a table definition from the columns of a result.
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

#include "uCoreObject.h"
#include "uObject.h"

#include <QStringList>

#include <functional>
#include <vector>

class TEngDataset;
class TField;
class TMetaDatabase;
class TMetaField;
class TMetaForeignKey;
class TMetaForeignKeyPart;
class TMetaObject;
class TMetaTable;
struct TVGFieldInfo;

// One foreign key of the underlying tables whose columns all appear in a result.
struct TDatasetLookupInfo {
  // "SELECT * FROM <quoted referenced table>".
  QString SelectSQL;
  // As the key stores it, unquoted.
  QString ReferencedTableName;
  // The qualified name of the table that owns the key.
  QString TableName;
  // Per key column, in key order: the result column carrying it and the referenced column.
  std::vector<const TField*> Fields;
  QStringList ReferencedColumns;
};
using TDatasetLookupInfos = std::vector<TDatasetLookupInfo>;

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
  virtual bool IsAutoIncrement(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsComputed(TEngDataset* dataset, const TField* field) = 0;
  virtual bool IsNotNull(TEngDataset* dataset, const TField* field) = 0;
  // Fill the list with the value list of an enumeration (set) column; a column that is none leaves
  // the list as it was.
  virtual void GetEnumValues(TEngDataset* dataset, const TField* field, QStringList* strings) = 0;
  virtual void GetSetValues(TEngDataset* dataset, const TField* field, QStringList* strings) = 0;
  // A single-column foreign key on the column's table column: the referenced column and
  // "SELECT * FROM <referenced table>"; False (both empty) when there is none.
  virtual bool GetLookupInfo(TEngDataset* dataset, const TField* field, QString& referencedColumn,
                             QString& statement) = 0;
  // Every foreign key whose columns all appear in the result, keys with most columns first; a
  // result column serves one key at most.
  virtual void GetLookupInfos(TEngDataset* dataset, TDatasetLookupInfos& infos) = 0;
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
  bool IsAutoIncrement(TEngDataset*, const TField*) override { return false; }
  bool IsComputed(TEngDataset*, const TField*) override { return false; }
  bool IsNotNull(TEngDataset*, const TField*) override { return false; }
  void GetEnumValues(TEngDataset*, const TField*, QStringList* strings) override;
  void GetSetValues(TEngDataset*, const TField*, QStringList* strings) override;
  bool GetLookupInfo(TEngDataset*, const TField*, QString& referencedColumn, QString& statement) override;
  void GetLookupInfos(TEngDataset*, TDatasetLookupInfos& infos) override { infos.clear(); }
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
  // was.
  virtual void GetEnumerationValues(TEngDataset* dataset, const TField* field, QStringList* strings);
  // The type tests answer from the metadata column's data type (False without one); server kinds
  // answer from what their driver reports where it knows more. No time zones in the base.
  bool IsLargeObject(TEngDataset* dataset, const TField* field) override;
  bool IsXml(TEngDataset* dataset, const TField* field) override;
  bool IsTimeZoneType(TEngDataset*, const TField*) override { return false; }
  bool IsEnum(TEngDataset* dataset, const TField* field) override;
  bool IsSet(TEngDataset* dataset, const TField* field) override;
  bool IsDate(TEngDataset* dataset, const TField* field) override;
  bool IsTime(TEngDataset* dataset, const TField* field) override;
  bool IsDateTime(TEngDataset* dataset, const TField* field) override;
  // The driver field is a currency field; the metadata is not consulted.
  bool IsCurrency(TEngDataset* dataset, const TField* field) override;

  // --- Plain operations
  bool IsPrimaryKey(TEngDataset* dataset, const TField* field) override;
  bool IsAutoIncrement(TEngDataset* dataset, const TField* field) override;
  bool IsComputed(TEngDataset* dataset, const TField* field) override;
  bool IsNotNull(TEngDataset* dataset, const TField* field) override;
  // Only for an enumeration (set) column and a given list: GetEnumerationValues.
  void GetEnumValues(TEngDataset* dataset, const TField* field, QStringList* strings) override;
  void GetSetValues(TEngDataset* dataset, const TField* field, QStringList* strings) override;
  bool GetLookupInfo(TEngDataset* dataset, const TField* field, QString& referencedColumn,
                     QString& statement) override;
  void GetLookupInfos(TEngDataset* dataset, TDatasetLookupInfos& infos) override;

  // The first foreign key of the column's table with exactly this one column (names compared
  // exactly); null for a column of a view or of a table without foreign keys.
  TMetaForeignKey* FindSingleColumnForeignKey(TMetaObject* metaField);

  // A new table (the caller owns it) named tableName, owned by the database, with one column per
  // result column named in names (every column, in field order, when names is empty) that the
  // filter accepts; the filter's flag carries over from one column to the next. Null without a
  // dataset.
  using TFieldFilter = std::function<void(const TField* field, bool& accept)>;
  TOwned<TMetaTable> BuildTableFromDataset(TEngDataset* dataset, TMetaDatabase* database,
                                           const QStringList& names, const TFieldFilter& filter,
                                           const QString& tableName);
  // A new column of the table's column class filled from the result column; not yet in the
  // table's column list.
  TMetaField* CreateFieldFromDatasetField(TMetaTable* table, const TField* field);

 protected:
  // The name of the column a key column refers to; servers whose keys load the referenced columns
  // by number complete the name here.
  virtual QString ReferencedColumnName(TMetaForeignKeyPart* part);

 private:
  bool BuildLookupInfo(TMetaForeignKey* key, const std::vector<TMetaObject*>& metaFields,
                       const std::vector<const TField*>& resultFields, std::vector<TMetaObject*>& used,
                       TDatasetLookupInfo& info);

  TMetaDatabase* FDatabase = nullptr;
};
