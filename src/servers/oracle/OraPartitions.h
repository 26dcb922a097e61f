#pragma once
// The partitions of partitioned Oracle tables and indexes: the partitions and subpartitions with
// their storage and statistics, the partitioning key columns, and the partitioning property set
// that writes the PARTITION BY clause of the owner's CREATE statement. They are read-only: the
// server makes them with the owner, the user never creates, edits or drops one here.
//
//   TOraTablePartitionProps props(table, partitions, keys, subpartitionKeys);
//   props.LoadFromQuery(query, 1);          // PTNI_* of the table's row
//   QString clause = props.GetPartitionClause();
//   // PARTITION BY RANGE (SAL)\r\n  (    \r\n    PARTITION P1 VALUES LESS THAN(100) ...
//
// Contract: every partition, subpartition and key name is quoted by the Oracle identifier rules;
// high values are the server's own expression texts and are written as read.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "OraDisplayProperties.h"
#include "OraStorage.h"

#include <QDateTime>
#include <QString>

// A partition or subpartition of a table or an index.
class TOraCommonPartition : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraCommonPartitionDisplayProperties::ClassRef();
    }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TOraCommonPartition, TMetaObject)
 public:
  explicit TOraCommonPartition(TVGObject* parent = nullptr);
  ~TOraCommonPartition() override;

  TOraStorageProperties* GetStorage() const { return FStorage.get(); }
  bool GetLogging() const { return FLogging; }
  bool GetCompression() const { return FCompression; }
  // Logging (compression) switched off outright, as opposed to not given (NONE).
  bool GetLoggingOff() const { return FLoggingOff; }
  bool GetCompressionOff() const { return FCompressionOff; }
  qint64 GetNumRows() const { return FNumRows; }
  qint64 GetSampleSize() const { return FSampleSize; }
  const QDateTime& GetLastAnalyzed() const { return FLastAnalyzed; }
  bool GetUserStats() const { return FUserStats; }
  bool GetGlobalStats() const { return FGlobalStats; }
  const QString& GetHighValue() const { return FHighValue; }
  qint32 GetHighValueLength() const { return FHighValueLength; }
  bool GetIsComposite() const { return FIsComposite; }
  // For building partitions in memory (a copy, a test): the values the catalog gives otherwise.
  void SetLogging(bool value) {
    FLogging = value;
    FLoggingOff = !value;
  }
  void SetCompression(bool value) {
    FCompression = value;
    FCompressionOff = !value;
  }
  void SetHighValue(const QString& value) { FHighValue = value; }

  // The subpartitions of a partition; null for a subpartition.
  virtual TMetaObjectList* GetSubpartitions() { return nullptr; }

  // The inherited reading; with the full-reading bit (1) the storage (ST_*) and the PTN_* columns;
  // PTN_COMPRESSION and PTN_COMPOSITE only when the row has them, PTN_HIGH_VALUE(_LENGTH) from
  // server 9 on. A count that is no number reads 0.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  bool CanRename() override { return false; }
  bool CanModify() override { return false; }
  bool CanDrop() override { return false; }
  bool CanEdit() override { return false; }
  bool CanCreate(int) override { return false; }
  bool HasOwner() override { return false; }

 private:
  TOwned<TOraStorageProperties> FStorage;
  bool FLogging = false;
  bool FCompression = false;
  bool FLoggingOff = false;
  bool FCompressionOff = false;
  qint64 FNumRows = 0;
  qint64 FSampleSize = 0;
  QDateTime FLastAnalyzed;
  bool FUserStats = false;
  bool FGlobalStats = false;
  QString FHighValue;
  qint32 FHighValueLength = 0;
  bool FIsComposite = false;
};

// The index statistics of an index partition or subpartition.
class TOraCommonIndexPartition : public TOraCommonPartition {
  VG_OBJECT(TOraCommonIndexPartition, TOraCommonPartition)
 public:
  using TOraCommonPartition::TOraCommonPartition;
  qint64 GetBLevel() const { return FBLevel; }
  qint64 GetLeafBlocks() const { return FLeafBlocks; }
  qint64 GetDistinctKeys() const { return FDistinctKeys; }
  qint64 GetAvgLeafBlocksPerKey() const { return FAvgLeafBlocksPerKey; }
  qint64 GetAvgDataBlocksPerKey() const { return FAvgDataBlocksPerKey; }
  bool GetUsable() const { return FUsable; }
  qint64 GetClusteringFactor() const { return FClusteringFactor; }
  // The inherited reading, then the INDEXPTN_* columns the row has.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  qint64 FBLevel = 0;
  qint64 FLeafBlocks = 0;
  qint64 FDistinctKeys = 0;
  qint64 FAvgLeafBlocksPerKey = 0;
  qint64 FAvgDataBlocksPerKey = 0;
  bool FUsable = false;
  qint64 FClusteringFactor = 0;
};

// A list of partitions or subpartitions: filled from the catalog, never by the user.
class TOraCommonPartitions : public TMetaObjectList {
  VG_OBJECT(TOraCommonPartitions, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanAcceptItems() override { return false; }
};

class TOraTableSubpartition : public TOraCommonPartition {
  VG_OBJECT(TOraTableSubpartition, TOraCommonPartition)
 public:
  using TOraCommonPartition::TOraCommonPartition;
};
class TOraTableSubpartitions : public TOraCommonPartitions {
  VG_OBJECT(TOraTableSubpartitions, TOraCommonPartitions)
 public:
  using TOraCommonPartitions::TOraCommonPartitions;
};

class TOraTablePartition : public TOraCommonPartition {
 public:
  struct TClassMethods : TOraCommonPartition::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraTablePartition, TOraCommonPartition)
 public:
  using TOraCommonPartition::TOraCommonPartition;
  ~TOraTablePartition() override;
  TMetaObjectList* GetSubpartitions() override;
  void CreateChildLists() override;

 private:
  TOwned<TMetaObjectList> FSubpartitions;
};
class TOraTablePartitions : public TOraCommonPartitions {
  VG_OBJECT(TOraTablePartitions, TOraCommonPartitions)
 public:
  using TOraCommonPartitions::TOraCommonPartitions;
};

class TOraIndexSubpartition : public TOraCommonIndexPartition {
  VG_OBJECT(TOraIndexSubpartition, TOraCommonIndexPartition)
 public:
  using TOraCommonIndexPartition::TOraCommonIndexPartition;
};
class TOraIndexSubpartitions : public TOraCommonPartitions {
  VG_OBJECT(TOraIndexSubpartitions, TOraCommonPartitions)
 public:
  using TOraCommonPartitions::TOraCommonPartitions;
};

class TOraIndexPartition : public TOraCommonIndexPartition {
 public:
  struct TClassMethods : TOraCommonIndexPartition::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraIndexPartition, TOraCommonIndexPartition)
 public:
  using TOraCommonIndexPartition::TOraCommonIndexPartition;
  ~TOraIndexPartition() override;
  qint64 GetPctDirectAccess() const { return FPctDirectAccess; }
  const QString& GetDomainIndexOpStatus() const { return FDomainIndexOpStatus; }
  const QString& GetParameters() const { return FParameters; }
  TMetaObjectList* GetSubpartitions() override;
  void CreateChildLists() override;
  // The inherited reading, then INDPTN_PCT_DIRECT_ACCESS, and from server 9 on
  // INDPTN_DOMIDX_OPSTATUS and INDPTN_PARAMETERS.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  TOwned<TMetaObjectList> FSubpartitions;
  qint64 FPctDirectAccess = 0;
  QString FDomainIndexOpStatus;
  QString FParameters;
};
class TOraIndexPartitions : public TOraCommonPartitions {
  VG_OBJECT(TOraIndexPartitions, TOraCommonPartitions)
 public:
  using TOraCommonPartitions::TOraCommonPartitions;
};

// A column of the partitioning key (or of the subpartitioning key), in key order.
class TOraPartKeyColumn : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraPartKeyColumnDisplayProperties::ClassRef();
    }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TOraPartKeyColumn, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  bool CanRename() override { return false; }
  bool CanModify() override { return false; }
  bool CanDrop() override { return false; }
  bool CanCreate(int) override { return false; }
  bool HasOwner() override { return false; }
};
// Not derived from the partition key column: the catalog dispatch tells the two apart by class.
class TOraSubpartKeyColumn : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraSubpartKeyColumnDisplayProperties::ClassRef();
    }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TOraSubpartKeyColumn, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  bool CanRename() override { return false; }
  bool CanModify() override { return false; }
  bool CanDrop() override { return false; }
  bool CanCreate(int) override { return false; }
  bool HasOwner() override { return false; }
};
// The key-column lists are hidden: the partitioning property set shows the keys.
class TOraPartKeyColumns : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraPartKeyColumnsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraPartKeyColumns, TMetaObjectList)
 public:
  explicit TOraPartKeyColumns(TVGObject* parent = nullptr);
  bool CanAcceptItems() override { return false; }
};
class TOraSubpartKeyColumns : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraSubpartKeyColumnsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraSubpartKeyColumns, TMetaObjectList)
 public:
  explicit TOraSubpartKeyColumns(TVGObject* parent = nullptr);
  bool CanAcceptItems() override { return false; }
};

// How a table or index is partitioned, read from the owner's row (PTNI_*), and its PARTITION BY
// clause built from the partition list and the key lists the owner hands over (the owner keeps
// them; they must outlive this set).
class TOraCommonPartitionProps : public TMetaObjectProperties {
  VG_OBJECT(TOraCommonPartitionProps, TMetaObjectProperties)
 public:
  explicit TOraCommonPartitionProps(TVGObject* parent = nullptr);
  TOraCommonPartitionProps(TVGObject* parent, TMetaObjectList* partitions, TMetaObjectList* keyColumns,
                           TMetaObjectList* subpartitionKeyColumns);
  ~TOraCommonPartitionProps() override;

  void SetLists(TMetaObjectList* partitions, TMetaObjectList* keyColumns,
                TMetaObjectList* subpartitionKeyColumns);
  TOraStorageProperties* GetStorage() const { return FStorage.get(); }
  const QString& GetPartitioningType() const { return FPartitioningType; }
  const QString& GetSubpartitioningType() const { return FSubpartitioningType; }
  qint32 GetPartitionCount() const { return FPartitionCount; }
  qint32 GetSubpartitionCount() const { return FSubpartitionCount; }
  qint32 GetKeyCount() const { return FKeyCount; }
  qint32 GetSubKeyCount() const { return FSubKeyCount; }
  bool GetLogging() const { return FLogging; }
  // For building a partitioned owner in memory; the catalog sets them otherwise.
  void SetPartitioningType(const QString& value) { FPartitioningType = value; }
  void SetSubpartitioningType(const QString& value) { FSubpartitioningType = value; }
  void SetPartitionCount(qint32 value) { FPartitionCount = value; }
  void SetSubpartitionCount(qint32 value) { FSubpartitionCount = value; }

  // The text before PARTITION BY; empty here.
  virtual QString GetLocalityText() const { return QString(); }
  // Empty without partitions, "LOCAL" for a local index, else
  // "[locality ]PARTITION BY type (keys)[\r\n  SUBPARTITION BY type (keys)]\r\n  (<partitions>\r\n  )".
  QString GetPartitionClause();

  // The partitioning default storage (the DEF_ storage columns, as ST_*) and the PTNI_* columns;
  // counts that are no number read 0.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString PartitionText(TOraCommonPartition* partition, bool first);
  QString KeyList(TMetaObjectList* keys);

  TMetaObjectList* FPartitions = nullptr;
  TMetaObjectList* FKeyColumns = nullptr;
  TMetaObjectList* FSubpartitionKeyColumns = nullptr;
  TOwned<TOraStorageProperties> FStorage;
  QString FPartitioningType;
  QString FSubpartitioningType;
  qint32 FPartitionCount = 0;
  qint32 FSubpartitionCount = 0;
  qint32 FKeyCount = 0;
  qint32 FSubKeyCount = 0;
  bool FLogging = false;
};

// A table's partitioning: also whether new partitions are compressed (TABPTNI_COMPRESSION).
class TOraTablePartitionProps : public TOraCommonPartitionProps {
  VG_OBJECT(TOraTablePartitionProps, TOraCommonPartitionProps)
 public:
  using TOraCommonPartitionProps::TOraCommonPartitionProps;
  bool GetCompression() const { return FCompression; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  bool FCompression = false;
};

// An index's partitioning: LOCAL (equipartitioned with its table) or GLOBAL, and its alignment.
class TOraIndexPartitionProps : public TOraCommonPartitionProps {
  VG_OBJECT(TOraIndexPartitionProps, TOraCommonPartitionProps)
 public:
  using TOraCommonPartitionProps::TOraCommonPartitionProps;
  const QString& GetLocality() const { return FLocality; }
  void SetLocality(const QString& value) { FLocality = value; }
  const QString& GetAlignment() const { return FAlignment; }
  const QString& GetParameters() const { return FParameters; }
  QString GetLocalityText() const override { return FLocality; }
  // The inherited reading, then INDPTNI_LOCALITY, INDPTNI_ALIGNMENT and from server 9 on
  // INDPTNI_PARAMETERS.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FLocality;
  QString FAlignment;
  QString FParameters;
};
