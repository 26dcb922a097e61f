#pragma once
// Where an MS SQL table or index keeps its rows: the data space (a filegroup, or from 2005 on a
// partition scheme with its partitioning column) as a property of the object's property set. A
// table's and an index's property sets (TMsTableProperties, TMsIndexProperties) each hold one data
// space: the partitioning kind when the database can partition (2005 and later, not Express),
// else the plain filegroup kind. The objects read and write their filegroup through them.
//
//   auto* properties = static_cast<TMsTableProperties*>(table->GetProperties());
//   properties->SetFileGroup("DATA");        // CREATE TABLE ... ON [DATA]
//   properties->GetDataSpace()->GetClause(); // "ON [DATA]"
//
// The partitions of a partitioned table or index (TMsTablePartitionFileGroups) keep each
// partition's data compression and write the DATA_COMPRESSION option, per partition where they
// differ: "DATA_COMPRESSION = ROW\r\n  ON PARTITIONS (1 TO 2,5)".
//
// Names are bracketed with "]" doubled. Threads: the metadata model's. Secrets: none.

#include "CustomObjectProperties.h"
#include "MetaEnum.h"
#include "MetaObject.h"

// A filegroup named by the catalog row ("groupname", trailing blanks dropped; the row's column is
// given by the owner's property set); the clause is "ON [name]", empty without a name. Two data
// spaces are the same when they name the same filegroup (in any letter case, as the server's
// default collation compares names).
class TMsDataspaceProperty : public TMetaObjectReferenceProperty {
  VG_OBJECT(TMsDataspaceProperty, TMetaObjectReferenceProperty)
 public:
  explicit TMsDataspaceProperty(TVGObject* parent = nullptr);
  // The filegroup or partition scheme.
  const QString& GetDataSpaceName() const { return GetReferenceName(); }
  void SetDataSpaceName(const QString& name) { NameChanged(name); }
  // The partitioning column: none for the plain kind; setting it is ignored there.
  virtual QString GetPartitionColumn() const { return {}; }
  virtual void SetPartitionColumn(const QString&) {}
  // The catalog column naming the data space ("groupname" for tables, "group_name" for indexes
  // on 2000).
  void SetNameColumn(const QString& column) { FNameColumn = column; }
  // "ON [name]"; empty without a name.
  virtual QString GetClause();
  void GetSQLClause(QString& text) override { text = GetClause(); }
  virtual bool IsSameDataSpace(TMsDataspaceProperty* other);
  // With the full-load flag: the name from the name column, trailing blanks dropped.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ResetValues() override;

 protected:
  // The database's filegroup of the name (any letter case); null without one.
  TMetaObject* ResolveObject(const QString& name) override;

 private:
  QString FNameColumn;
};

// A filegroup or a partition scheme ("dataspacetype" "PS") with its partitioning column
// ("partition_column"); the clause of a scheme with a column is "ON [scheme]([column])".
class TMsDataspaceWithPartitioningProperty : public TMsDataspaceProperty {
  VG_OBJECT(TMsDataspaceWithPartitioningProperty, TMsDataspaceProperty)
 public:
  using TMsDataspaceProperty::TMsDataspaceProperty;
  QString GetPartitionColumn() const override { return FPartitionColumn; }
  // A different column marks the property modified.
  void SetPartitionColumn(const QString& column) override;
  bool IsPartitionScheme() const { return !FPartitionColumn.isEmpty(); }
  QString GetClause() override;
  // Also the partitioning column, in any letter case.
  bool IsSameDataSpace(TMsDataspaceProperty* other) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveOriginalValues() override { FSavedPartitionColumn = FPartitionColumn; }
  void ResetValues() override;
  const QString& GetSavedPartitionColumn() const { return FSavedPartitionColumn; }

 protected:
  // The database's partition scheme of the name where it can partition, else its filegroup.
  TMetaObject* ResolveObject(const QString& name) override;

 private:
  QString FPartitionColumn;
  QString FSavedPartitionColumn;
};

// What the table and index property sets share: the one data-space sub-property, of the kind the
// owner's database calls for when the set is made.
class TMsDataSpaceOwnerProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMsDataSpaceOwnerProperties, TCustomMetaObjectProperties)
 public:
  explicit TMsDataSpaceOwnerProperties(TVGObject* parent = nullptr);
  TMsDataspaceProperty* GetDataSpace() const { return FDataSpace; }
  // The data space's name.
  const QString& GetFileGroup() const { return FDataSpace->GetDataSpaceName(); }
  void SetFileGroup(const QString& value) { FDataSpace->SetDataSpaceName(value); }
  QString GetPartitionColumn() const { return FDataSpace->GetPartitionColumn(); }
  void SetPartitionColumn(const QString& value) { FDataSpace->SetPartitionColumn(value); }

 protected:
  // Makes the data space reading its name from the column.
  void MakeDataSpace(const QString& nameColumn);

 private:
  TMsDataspaceProperty* FDataSpace = nullptr;
};

// A table's property set: its data space, named by "groupname".
class TMsTableProperties : public TMsDataSpaceOwnerProperties {
  VG_OBJECT(TMsTableProperties, TMsDataSpaceOwnerProperties)
 public:
  explicit TMsTableProperties(TVGObject* parent = nullptr);
};

// An index's property set: its data space, named by "group_name" (what the 2000 catalog gives;
// from 2005 the index row names none and the data space stays empty, the table's).
class TMsIndexProperties : public TMsDataSpaceOwnerProperties {
  VG_OBJECT(TMsIndexProperties, TMsDataSpaceOwnerProperties)
 public:
  explicit TMsIndexProperties(TVGObject* parent = nullptr);
};

// ---------------------------------------------------------------------------------------------------
// Data compression

// NONE (0), ROW (1), PAGE (2).
class TCompressionMode : public TSimpleMetaEnum {
  VG_OBJECT(TCompressionMode, TSimpleMetaEnum)
 public:
  enum : int { cmMixed = -1, cmNone = 0, cmRow = 1, cmPage = 2 };
  using TSimpleMetaEnum::TSimpleMetaEnum;
  void FillStates() override;
};

// The compression of a whole table or index: MIXED (-1) when its partitions differ, then the three.
class TObjectCompressionMode : public TCompressionMode {
  VG_OBJECT(TObjectCompressionMode, TCompressionMode)
 public:
  using TCompressionMode::TCompressionMode;
  void FillStates() override;
};

// One partition of a table or index: its number ("partition_number"), compression
// ("data_compression_mode": 0 none, 1 row, 2 page) and data space.
class TMsTablePartitionFileGroup : public TSimpleMetaObject {
 public:
  struct TClassMethods : TSimpleMetaObject::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TMsTablePartitionFileGroup, TSimpleMetaObject)
 public:
  explicit TMsTablePartitionFileGroup(TVGObject* parent = nullptr);
  ~TMsTablePartitionFileGroup() override;
  int GetPartitionNumber() const { return FPartitionNumber; }
  void SetPartitionNumber(int value) { FPartitionNumber = value; }
  TCompressionMode* GetCompression() const { return FCompression.get(); }
  TMsDataspaceProperty* GetDataspace() const { return FDataspace.get(); }
  // A compression the row names none of raises (naming the partition).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsModified() override;
  void Assign(TObject* source) override;

 private:
  int FPartitionNumber = 1;
  TOwned<TCompressionMode> FCompression;
  TOwned<TMsDataspaceProperty> FDataspace;
};

// The partitions of one table or index, hidden in trees, with the compression of the whole.
class TMsTablePartitionFileGroups : public TSimpleMetaObjectList {
  VG_OBJECT(TMsTablePartitionFileGroups, TSimpleMetaObjectList)
 public:
  explicit TMsTablePartitionFileGroups(TVGObject* parent = nullptr);
  ~TMsTablePartitionFileGroups() override;
  TObjectCompressionMode* GetObjectCompression() const { return FObjectCompression.get(); }
  // The items' compression indexes, in list order.
  std::vector<int> GetPartitionModes();
  // The 1-based numbers of the partitions compressed so.
  void GetPartitionsWithCompression(int mode, std::vector<int>& numbers);
  // None when every partition is none (or there is none), else Row or Page when every one is,
  // else Mixed.
  void UpdateObjectCompression();
  // The whole's compression follows the partitions just read.
  void AfterRefresh() override { UpdateObjectCompression(); }
  // The DATA_COMPRESSION option of a new table or index; empty for none.
  void GetJoinedDefinitions(QString& text);
  // The DATA_COMPRESSION option of a rebuild of an existing one.
  void GetRebuildCompressionClause(QString& text);
  bool IsModified() override;
  // The list's owner is an index, or a new table: per-partition compression may be edited.
  bool IsOwnerIndexOrNewTable();

 private:
  TOwned<TObjectCompressionMode> FObjectCompression;
};

// Runs of numbers as "1 TO 3,5"; empty for none.
QString MsFormatPartitionRanges(const std::vector<int>& numbers);
// The compression options for the modes of the partitions (0 none, 1 row, 2 page) under the object
// mode (-1 mixed, 0, 1, 2): for a new object (rebuild false) or a rebuild of an existing one.
QString MsCompressionClause(int objectMode, const std::vector<int>& partitionModes, bool rebuild);
