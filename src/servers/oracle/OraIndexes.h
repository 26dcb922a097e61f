#pragma once
// Oracle indexes: an index of a table or cluster, possibly the index behind a primary-key or unique
// constraint, with its Oracle attributes (bitmap, reverse key, compression, logging, visibility, the
// index type of a domain index), storage, PARALLEL setting, statistics and partitioning. Its
// columns are TOraIndexPart objects.
//
// Scripts: CREATE [UNIQUE|BITMAP] INDEX under the index's own schema with the physical options; a
// domain index writes INDEXTYPE IS with its parameters instead. A change of tablespace, storage,
// compression, logging, online or compute-statistics, or of a domain index's parameters, is one
// ALTER INDEX ... REBUILD; a change of PARALLEL one ALTER INDEX ... PARALLEL; visibility
// ALTER INDEX ... VISIBLE|INVISIBLE (Oracle 11 and later); a change of kind, bitmap, reverse key,
// domain or index type recreates the index.
//
//   auto* index = static_cast<TOraIndex*>(table->GetIndexes()->AddNew());
//   index->GetAttributes()->SetCompressedColumns(2);
//   QString text; index->GetDefinition(text);
//
// Contract: every name is quoted by the Oracle identifier rules; an index whose catalog type is
// DOMAIN (or that is marked a domain index) is never written without its INDEXTYPE IS clause: one
// without a known index type raises instead.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "OraCommon.h"
#include "OraDisplayProperties.h"
#include "OraPartitions.h"
#include "OraStorage.h"

// Change details of indexes.
enum TOraIndexDetail : int {
  mdOraIndexType = 161,
  mdOraIndexBitmap = 162,
  mdOraIndexDomain = 163,
  mdOraIndexTypeOwner = 181,
  mdOraIndexTypeName = 182,
  mdOraIndexParameters = 183,
  mdOraIndexComputeStatistic = 191,
  mdOraIndexNotSorted = 192,
  mdOraIndexOnline = 193,
  mdOraIndexReverse = 194,
  mdOraIndexCompression = 195,
  mdOraIndexLogging = 196,
  mdOraIndexInvisible = 197
};

// The index types the catalog names (INDEX_TYPE), in this order.
enum TOraIndexType : int {
  oitNormal = 0,
  oitBitmap = 1,
  oitFunctionBasedNormal = 2,
  oitFunctionBasedBitmap = 3,
  oitDomain = 4,
  oitIOTTop = 5,
  oitCluster = 6
};
// The type of a catalog text, matched ignoring case and surrounding blanks; 0 for an unknown text.
int OraIndexTypeFromText(const QString& text);
QString OraIndexTypeText(int type);

// A table that organizes its rows by its primary-key index (an index-organized table) answers
// True: its indexes take no physical options of their own.
class IOraIndexOrganized {
 public:
  virtual ~IOraIndexOrganized() = default;
  virtual bool IsIndexOrganized() = 0;
};

class TOraIndexAttributesKeeper : public TVGObjectKeeper {
  VG_CLASS(TOraIndexAttributesKeeper, TVGObjectKeeper)
 public:
  using TVGObjectKeeper::TVGObjectKeeper;
  bool Logging = true;
  qint32 CompressedColumns = -1;
  bool ComputeStatistic = false;
  bool NotSorted = false;
  bool Online = false;
  bool Reverse = false;
};

// The physical attributes of an index. Each setter records its change detail on the index only
// when the value differs (before the value changes).
class TOraIndexAttributes : public TCustomObjectProperties {
 public:
  struct TClassMethods : TCustomObjectProperties::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TOraIndexAttributes, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  bool GetLogging() const { return FLogging; }
  // -1 not compressed, 0 COMPRESS, n COMPRESS n.
  qint32 GetCompressedColumns() const { return FCompressedColumns; }
  bool GetComputeStatistic() const { return FComputeStatistic; }
  bool GetNotSorted() const { return FNotSorted; }
  bool GetOnline() const { return FOnline; }
  bool GetReverse() const { return FReverse; }
  void SetLogging(bool value) { Set(FLogging, value, mdOraIndexLogging); }
  void SetCompressedColumns(qint32 value) { Set(FCompressedColumns, value, mdOraIndexCompression); }
  void SetComputeStatistic(bool value) { Set(FComputeStatistic, value, mdOraIndexComputeStatistic); }
  void SetNotSorted(bool value) { Set(FNotSorted, value, mdOraIndexNotSorted); }
  void SetOnline(bool value) { Set(FOnline, value, mdOraIndexOnline); }
  // A reversed key makes the index plain and neither bitmap nor domain.
  void SetReverse(bool value);
  // With the full-reading bit (1): IND_LOGGING "YES"; IND_COMPRESSION "ENABLED" gives
  // IND_PREFIX_LENGTH (0 when none), else -1.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  // In the order CompressedColumns, Logging, Online, NotSorted, Reverse, ComputeStatistic.
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  template <typename T>
  void Set(T& slot, T value, int detail) {
    if (slot == value) return;
    RecordChange(detail);
    slot = value;
  }

  bool FLogging = true;
  qint32 FCompressedColumns = -1;
  bool FComputeStatistic = false;
  bool FNotSorted = false;
  bool FOnline = false;
  bool FReverse = false;
  // A reverse-key index read from the catalog keeps its kind.
  friend class TOraIndex;
};

// The statistics of an index (IND_ columns).
class TOraIndexStatistic : public TOraMultiRowContainerStatistic {
  VG_OBJECT(TOraIndexStatistic, TOraMultiRowContainerStatistic)
 public:
  using TOraMultiRowContainerStatistic::TOraMultiRowContainerStatistic;
  QString GetNumRowsColumn() const override { return QStringLiteral("IND_NUM_ROWS"); }
  QString GetSampleSizeColumn() const override { return QStringLiteral("IND_SAMPLE_SIZE"); }
  QString GetLastAnalyzedColumn() const override { return QStringLiteral("IND_LAST_ANALYZED"); }
  QString GetGlobalStatsColumn() const override { return QStringLiteral("IND_GLOBAL_STATS"); }
  QString GetUserStatsColumn() const override { return QStringLiteral("IND_USER_STATS"); }
};

// The kept state of an index: the framework's, the Oracle values and the kept attributes, storage
// and PARALLEL setting.
class TOraIndexKeeper : public TMetaIndexKeeper {
  VG_CLASS(TOraIndexKeeper, TMetaIndexKeeper)
 public:
  using TMetaIndexKeeper::TMetaIndexKeeper;
  int IndexType = 0;
  QString IndexTypeOwner;
  QString IndexTypeName;
  QString Parameters;
  bool Bitmap = false;
  bool Domain = false;
  bool Invisible = false;
  TOraIndexAttributesKeeper Attributes;
  TOraStoragePropertiesKeeper Storage;
  TOraParallelPropertiesKeeper Parallel;
};

class TOraIndex : public TMetaIndex, public IStorable {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraIndexDisplayProperties::ClassRef();
    }
    TVGObjectKeeperClass GetKeeperClass() const override;
    // The parts, then the partitions and the partition and subpartition key columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraIndex, TMetaIndex)
 public:
  explicit TOraIndex(TVGObject* parent = nullptr);
  ~TOraIndex() override;

  int GetIndexType() const { return FIndexType; }
  bool GetBitmap() const { return FBitmap; }
  bool GetDomain() const { return FDomain; }
  bool GetInvisible() const { return FInvisible; }
  const QString& GetIndexTypeOwner() const { return FIndexTypeOwner; }
  const QString& GetIndexTypeName() const { return FIndexTypeName; }
  const QString& GetParameters() const { return FParameters; }
  void SetIndexType(int value);
  // Bitmap on: the index becomes plain, its key is not reversed and it is no domain index.
  void SetBitmap(bool value);
  // Domain on: the index becomes plain and no bitmap index.
  void SetDomain(bool value);
  void SetInvisible(bool value);
  void SetIndexTypeOwner(const QString& value);
  void SetIndexTypeName(const QString& value);
  void SetParameters(const QString& value);
  // A DOMAIN index or one marked a domain index.
  bool IsDomainIndex() const { return FDomain || FIndexType == oitDomain; }
  // The catalog's type text when it is none of the known types (a LOB index ...): such an index is
  // never written.
  const QString& GetUnknownIndexType() const { return FUnknownIndexType; }

  qint32 GetPctThreshold() const { return FPctThreshold; }
  qint32 GetIncludeColumn() const { return FIncludeColumn; }
  const QString& GetStatus() const { return FStatus; }
  bool GetPartitioned() const { return FPartitioned; }
  bool GetTemporary() const { return FTemporary; }
  bool GetGenerated() const { return FGenerated; }
  bool GetSecondary() const { return FSecondary; }
  const QString& GetDuration() const { return FDuration; }
  qint32 GetPctDirectAccess() const { return FPctDirectAccess; }
  const QString& GetDomainIndexStatus() const { return FDomainIndexStatus; }
  const QString& GetDomainIndexOpStatus() const { return FDomainIndexOpStatus; }
  const QString& GetFunctionIndexStatus() const { return FFunctionIndexStatus; }
  bool GetJoinIndex() const { return FJoinIndex; }
  bool GetIOTRedundantPKeyElim() const { return FIOTRedundantPKeyElim; }

  TOraIndexAttributes* GetAttributes() const { return FAttributes.get(); }
  TOraParallelProperties* GetParallel() const { return FParallel.get(); }
  TOraIndexStorageProperties* GetStorage() const { return FStorage.get(); }
  TOraIndexStatistic* GetStatistic() const { return FStatistic.get(); }
  // Null on an Express edition (no partitioning) and before the child lists are made.
  TOraIndexPartitionProps* GetPartitionProps() const { return FPartitionProps.get(); }
  TMetaObjectList* GetPartitions() const { return FPartitions.get(); }
  TMetaObjectList* GetPartKeyColumns() const { return FPartKeyColumns.get(); }
  TMetaObjectList* GetSubpartKeyColumns() const { return FSubpartKeyColumns.get(); }
  TOraStorageProperties* GetStorageProperties() override { return FStorage.get(); }

  // The parent keeps storage and this index's storage is empty or the same.
  bool UsesTableStorage();
  // The index belongs to an index-organized table (or is its top index).
  bool BelongsToIndexOrganizedTable();
  // Empty for an index of an index-organized table; else the parallel clause, compression,
  // ONLINE, COMPUTE STATISTICS, REVERSE, NOLOGGING and (unless the table's storage is used) the
  // storage clause, one per line.
  QString GetPhysicalOptions();
  // "ALTER INDEX <schema>.<name> INVISIBLE;" (or without the word) on Oracle 11 and later; empty
  // before.
  QString GetVisibilityStatement();

  // The index's schema quoted, "." and the quoted name (mode other than 0); the quoted name (0).
  QString GetDisplayName(int mode) override;
  QString GetQualifiedName() override;
  // A plain index: CREATE [UNIQUE|BITMAP] INDEX <schema>.<name> ON <table> (<columns>) with the
  // options; a constraint's index: the base's ADD CONSTRAINT, and for an invisible one the
  // visibility statement after a blank line.
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override;
  // "ALTER INDEX <schema>.<old name>\r\n  RENAME TO <new name>;".
  void GetRenameScript(QString& text) override;
  void GetDropIndexScript(bool cascade, QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // IS_PRIMARY_KEY, IS_UNIQUE_CONSTRAINT, IS_UNIQUE: the server computes them as NUMBER, which
  // arrives as an exact decimal; any value other than zero (or NULL) is set.
  bool ReadIsPrimaryFromQuery(TEngQuery* query) override;
  bool ReadIsUniqueConstraintFromQuery(TEngQuery* query) override;
  bool ReadIsUniqueFromQuery(TEngQuery* query) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  bool UsesStateKeeper() override { return true; }
  // Without keep, the present state becomes the state later changes are compared with.
  void ClearModifications(bool keep) override;
  void CreateChildLists() override;
  bool HasOwner() override { return true; }
  void DoPrimaryChanged() override;
  void DoUniqueChanged() override;
  void DoUniqueConstraintChanged() override;
  void GetIndexTypeKeyword(QString& text) override;
  void GetIndexOptionsClause(QString& text) override;
  void GetOnTargetKeyword(QString& text) override;
  void GetAccessMethodClause(QString& text) override { text.clear(); }
  bool SupportsDescendingColumns() override { return true; }
  bool SupportsExpressions() override { return true; }

  // Whether the frame may offer the choice.
  bool CanBeBitmap();
  bool CanBeReverse();
  bool CanBeInvisible();

 private:
  friend class TOraIndexAttributes;
  // The reactions to a flag switched on.
  void BitmapSwitchedOn();
  void DomainSwitchedOn();
  void ReverseSwitchedOn();
  void KindBecameConstraintOrUnique();
  bool IsOracle11();
  // The kept values, or null before the first snapshot.
  TOraIndexKeeper* Kept() { return FKept.get(); }
  QString RebuildClause();
  QString DomainClause();

  int FIndexType = oitNormal;
  QString FUnknownIndexType;
  bool FBitmap = false;
  bool FDomain = false;
  bool FInvisible = false;
  QString FIndexTypeOwner;
  QString FIndexTypeName;
  QString FParameters;
  qint32 FPctThreshold = 0;
  qint32 FIncludeColumn = 0;
  QString FStatus;
  bool FPartitioned = false;
  bool FTemporary = false;
  bool FGenerated = false;
  bool FSecondary = false;
  QString FDuration;
  qint32 FPctDirectAccess = 0;
  QString FDomainIndexStatus;
  QString FDomainIndexOpStatus;
  QString FFunctionIndexStatus;
  bool FJoinIndex = false;
  bool FIOTRedundantPKeyElim = false;

  TOwned<TOraParallelProperties> FParallel;
  TOwned<TOraIndexStorageProperties> FStorage;
  TOwned<TOraIndexStatistic> FStatistic;
  TOwned<TOraIndexAttributes> FAttributes;
  TOwned<TMetaObjectList> FPartitions;
  TOwned<TMetaObjectList> FPartKeyColumns;
  TOwned<TMetaObjectList> FSubpartKeyColumns;
  TOwned<TOraIndexPartitionProps> FPartitionProps;
  std::unique_ptr<TOraIndexKeeper> FKept;
};

// A column of an index: descending unless INDC_DESCEND is "ASC" (full reading).
class TOraIndexPart : public TMetaIndexPart {
  VG_OBJECT(TOraIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  bool SupportsSortOrder() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The index of a cluster is in OraClusters.h.
