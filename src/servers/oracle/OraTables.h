#pragma once
// The Oracle table (TOraTable): read from one row of the table catalog query (TBL_*, PP_*, ST_*
// columns), owning its storage, parallel and statistics property sets, and writing the Oracle
// table DDL: the options after the column list of CREATE TABLE, one ALTER TABLE per changed
// physical option, RENAME for an own table, and a recreate when the organisation changes.
//
//   table->SetCache(true);
//   QString text; table->GetAlterScript(text);   // "ALTER TABLE SCOTT.EMP CACHE;"
//
// The partitions of a partitioned table and its partition and subpartition key columns are child
// lists; how the table is partitioned comes from its own row (the PTNI_* columns), and
// GetPartitionClause writes the PARTITION BY clause from the two. An Express edition server has
// no partitions.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaTable.h"
#include "OraCommon.h"
#include "OraIndexes.h"
#include "OraPartitions.h"
#include "OraRecompile.h"
#include "OraStorage.h"

class TOraDatabase;

// The organisation of a table, with its SQL word and caption. Changing it recreates the table.
enum TOraTableType : int { ottStandard = 1, ottIndexOrganized = 2, ottCluster = 3 };
// "HEAP", "INDEX", "CLUSTER".
QString OraTableTypeWord(TOraTableType type);
// "STANDARD", "INDEX-ORGANIZED", "CLUSTERED".
QString OraTableTypeCaption(TOraTableType type);
// The type of a caption (exact); false for any other text.
bool OraTableTypeOfCaption(const QString& caption, TOraTableType& type);

// The change details of a table's options.
enum TOraTableDetail : int {
  mdOraTableLogging = 114,
  mdOraTableCompression = 115,
  mdOraTableCache = 116,
  mdOraTableMonitoring = 117,
  mdOraTableRowMovement = 120,
  mdOraTableType = 121
};

// The optimizer statistics of a table: the row count, sample size, analysis time and flags of the
// base, and the block and row-length figures, each -1 when the catalog gives no number.
class TOraTableStatistic : public TOraMultiRowContainerStatistic {
  VG_OBJECT(TOraTableStatistic, TOraMultiRowContainerStatistic)
 public:
  using TOraMultiRowContainerStatistic::TOraMultiRowContainerStatistic;
  QString GetNumRowsColumn() const override { return QStringLiteral("TBL_NUM_ROWS"); }
  QString GetSampleSizeColumn() const override { return QStringLiteral("TBL_SAMPLE_SIZE"); }
  QString GetLastAnalyzedColumn() const override { return QStringLiteral("TBL_LAST_ANALYZED"); }
  QString GetGlobalStatsColumn() const override { return QStringLiteral("TBL_GLOBAL_STATS"); }
  QString GetUserStatsColumn() const override { return QStringLiteral("TBL_USER_STATS"); }
  qint32 GetBlocks() const { return FBlocks; }
  qint32 GetEmptyBlocks() const { return FEmptyBlocks; }
  qint64 GetAvgSpace() const { return FAvgSpace; }
  qint64 GetChainCount() const { return FChainCount; }
  qint32 GetAvgRowLength() const { return FAvgRowLength; }
  qint32 GetAvgSpaceFreeListBlocks() const { return FAvgSpaceFreeListBlocks; }
  qint32 GetNumFreeListBlocks() const { return FNumFreeListBlocks; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  qint32 FBlocks = -1;
  qint32 FEmptyBlocks = -1;
  qint64 FAvgSpace = -1;
  qint64 FChainCount = -1;
  qint32 FAvgRowLength = -1;
  qint32 FAvgSpaceFreeListBlocks = -1;
  qint32 FNumFreeListBlocks = -1;
};

// The options of a table as they were when editing began.
class TOraTableKeeper : public TMetaObjectKeeper {
  VG_CLASS(TOraTableKeeper, TMetaObjectKeeper)
 public:
  using TMetaObjectKeeper::TMetaObjectKeeper;
  ~TOraTableKeeper() override;
  bool Secondary = false, RowDependencies = false, Cache = false, Partitioned = false, Nested = false;
  bool Monitoring = false, TableLock = false, BackedUp = false, SkipCorrupt = false, RowMovement = false;
  bool Compression = false, Logging = true;
  QString TableTypeOwner, TableTypeName, ObjectIdType, IOTType, ClusterName, ClusterOwner, Duration,
      IOTName;
  int TableType = ottStandard;
  // Owned; replacing one frees the old.
  void SetParallelKeeper(TVGObjectKeeper* keeper) { FParallel.reset(keeper); }
  void SetStorageKeeper(TVGObjectKeeper* keeper) { FStorage.reset(keeper); }
  TVGObjectKeeper* GetParallelKeeper() const { return FParallel.get(); }
  TVGObjectKeeper* GetStorageKeeper() const { return FStorage.get(); }

 private:
  std::unique_ptr<TVGObjectKeeper> FParallel;
  std::unique_ptr<TVGObjectKeeper> FStorage;
};

class TOraTable : public TMetaTable,
                  public IDependentObjectsHolder,
                  public IStorable,
                  public IOraIndexOrganized {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    // Indexes, checks, columns, foreign keys, triggers, references, partitions and the partition
    // and subpartition key columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraTable, TMetaTable)
 public:
  explicit TOraTable(TVGObject* parent = nullptr);
  ~TOraTable() override;

  void GetRecompileScript(bool debug, QString& text) override {
    TOraDependentObjectsHolderImp(this, false).GetRecompileScript(debug, text);
  }
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;

  // --- Properties
  bool GetLogging() const { return FLogging; }
  bool GetBackedUp() const { return FBackedUp; }
  bool GetCache() const { return FCache; }
  bool GetTableLock() const { return FTableLock; }
  bool GetPartitioned() const { return FPartitioned; }
  bool GetSecondary() const { return FSecondary; }
  bool GetNested() const { return FNested; }
  bool GetRowMovement() const { return FRowMovement; }
  bool GetSkipCorrupt() const { return FSkipCorrupt; }
  bool GetMonitoring() const { return FMonitoring; }
  bool GetRowDependencies() const { return FRowDependencies; }
  bool GetCompression() const { return FCompression; }
  const QString& GetClusterOwner() const { return FClusterOwner; }
  const QString& GetClusterName() const { return FClusterName; }
  const QString& GetIOTType() const { return FIOTType; }
  const QString& GetIOTName() const { return FIOTName; }
  const QString& GetTableTypeOwner() const { return FTableTypeOwner; }
  const QString& GetTableTypeName() const { return FTableTypeName; }
  const QString& GetDuration() const { return FDuration; }
  const QString& GetObjectIdType() const { return FObjectIdType; }
  TOraTableType GetTableType() const { return FTableType; }
  // Each records its change detail only when the value differs.
  void SetLogging(bool value) { Set(FLogging, value, mdOraTableLogging); }
  void SetCompression(bool value) { Set(FCompression, value, mdOraTableCompression); }
  void SetCache(bool value) { Set(FCache, value, mdOraTableCache); }
  void SetMonitoring(bool value) { Set(FMonitoring, value, mdOraTableMonitoring); }
  void SetRowMovement(bool value) { Set(FRowMovement, value, mdOraTableRowMovement); }
  void SetTableType(TOraTableType value) { Set(FTableType, value, mdOraTableType); }
  void SetClusterName(const QString& owner, const QString& name) {
    FClusterOwner = owner;
    FClusterName = name;
  }
  // MONITORING is the server's default from version 10.
  bool GetDefaultMonitoring();

  TOraStorageProperties* GetStorage() const { return FStorage.get(); }
  // The indexes of the table compare their storage with this one and write theirs only when it
  // differs; those of an index-organized table take no physical options of their own.
  TOraStorageProperties* GetStorageProperties() override { return FStorage.get(); }
  bool IsIndexOrganized() override { return FTableType == ottIndexOrganized; }
  TOraParallelProperties* GetParallel() const { return FParallel.get(); }
  TOraTableStatistic* GetStatistic() const { return FStatistic.get(); }
  // The partitions and the partition and subpartition key columns; null on an Express edition.
  TMetaObjectList* GetPartitions() const { return FPartitions.get(); }
  TMetaObjectList* GetPartKeyColumns() const { return FPartKeyColumns.get(); }
  TMetaObjectList* GetSubpartKeyColumns() const { return FSubpartKeyColumns.get(); }
  // How the table is partitioned, read from its row; its lists are the ones above. Null on an
  // Express edition.
  TOraTablePartitionProps* GetPartitionProps() const { return FPartitionProps.get(); }
  // The PARTITION BY clause; empty for a table that is not partitioned.
  virtual QString GetPartitionClause();
  // The temporary flag of the table's status properties.
  bool IsTemporary();

  // --- Overrides
  void CreateChildLists() override;
  void Assign(TObject* source) override;
  bool UsesStateKeeper() override { return true; }
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  // A new table; else only a table of the session user's own schema (exact case).
  bool CanRename() override;
  // The base, then the auto-increment sequence and trigger of the first counting column of a new
  // table.
  void GetCreateScript(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override { return TMetaTable::NeedsRecreate() || HasChangeDetail(mdOraTableType); }
  bool ConserveDefinition() override { return false; }
  // "RENAME old TO new": both unqualified, each quoted as the server needs it.
  void GetRenameScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int kind, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsTriggers() override { return true; }
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }
  bool CheckConnectionOnEmpty() override { return true; }
  void GetCreateTablePrefix(QString& text) override;
  void GetTableOptionsClause(QString& text) override;

 private:
  template <typename T>
  void Set(T& slot, const T& value, int detail) {
    if (slot == value) return;
    slot = value;
    PropertyChanged(detail);
  }
  TOraDatabase* OraDatabase();
  QString QualifiedClusterName();

  bool FLogging = true;
  bool FBackedUp = false;
  bool FCache = false;
  bool FTableLock = false;
  bool FPartitioned = false;
  bool FSecondary = false;
  bool FNested = false;
  bool FRowMovement = false;
  bool FSkipCorrupt = false;
  bool FMonitoring = false;
  bool FRowDependencies = false;
  bool FCompression = false;
  QString FClusterOwner, FClusterName, FIOTType, FIOTName, FTableTypeOwner, FTableTypeName, FDuration,
      FObjectIdType;
  TOraTableType FTableType = ottStandard;
  TOwned<TOraStorageProperties> FStorage;
  TOwned<TOraParallelProperties> FParallel;
  TOwned<TOraTableStatistic> FStatistic;
  TOwned<TMetaObjectList> FPartitions;
  TOwned<TMetaObjectList> FPartKeyColumns;
  TOwned<TMetaObjectList> FSubpartKeyColumns;
  TOwned<TOraTablePartitionProps> FPartitionProps;
};
