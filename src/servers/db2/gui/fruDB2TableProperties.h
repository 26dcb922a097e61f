#pragma once
// The DB2 frames of tables and storage objects.
//
// Table frame (TfrmDB2TableProperties): one frame for base tables, materialized query tables,
// nicknames and views; a category whose part the object lacks is hidden. "Storage" names the
// tablespaces (chosen only while the table is new); "Table options" the DB2 options, of which
// append mode, volatile and lock size exist only for a table on the server and "Not logged
// initially" is chosen only while the table is new. "Block insert" and "Federated tool" are offered
// from server version 9. Name and owner are never edited here. "Statistics" shows, read-only, what
// the server's last analysis recorded for an existing table, materialized query table or nickname;
// it stays collapsed while the object was never analysed (no statistics time).
//
// Buffer pool, tablespace and container frames: their catalog options; what the server cannot
// change on an existing object is read-only.
//
// Every enumerated row keeps the DB2 code as item index + 1. Deferred: nothing reaches the object
// before SaveProperties; the object writes the statements. GUI thread only.

#include "fruDB2ObjectProperties.h"

class TDB2BufferPool;
class TDB2Container;
class TDB2MQTable;
class TDB2Nickname;
class TDB2Statistic;
class TDB2Storage;
class TDB2TableOptions;
class TDB2TableSpace;
class TDB2ViewOptions;

class TfrmDB2TableProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2TableProperties(QWidget* owner = nullptr);

  TcxCategoryRow* vcMQTOptions;
  TcxEditorRow* vrRefreshMode;
  TcxEditorRow* vrQueryOptimization;
  TcxEditorRow* vrMaintainedBy;
  TcxCategoryRow* vcNickNameOptions;
  TcxEditorRow* vrRemoteSchema;
  TcxEditorRow* vrRemoteTable;
  TcxEditorRow* vrServer;
  TcxEditorRow* vrOptions1;
  TcxEditorRow* vrOptions2;
  TcxCategoryRow* vcStorage;
  TcxEditorRow* vrTableSpace;
  TcxEditorRow* vrIndexTableSpace;
  TcxEditorRow* vrLongTableSpace;
  TcxEditorRow* vrPartitionMode;
  TcxCategoryRow* vcTableOptions;
  TcxEditorRow* vrDataCapture;
  TcxEditorRow* vrAppendMode;
  TcxEditorRow* vrVolatile;
  TcxEditorRow* vrValueCompression;
  TcxEditorRow* vrRestrictOnDrop;
  TcxEditorRow* vrNotLoggedInitially;
  TcxEditorRow* vrLockSize;
  TcxCategoryRow* vcViewOptions;
  TcxEditorRow* vrCheckOption;
  TcxEditorRow* vrReadOnly;
  TcxEditorRow* vrValid;
  TcxEditorRow* vrQualifier;
  TcxCategoryRow* vcStatistics;
  TcxEditorRow* vrStatsTime;
  TcxEditorRow* vrClustered;
  TcxEditorRow* vrConstChecked;
  TcxEditorRow* vrStatus;
  TcxEditorRow* vrStatisticsProfile;
  TcxEditorRow* vrCard;
  TcxEditorRow* vrNPages;
  TcxEditorRow* vrFPages;
  TcxEditorRow* vrOverflow;
  TcxEditorRow* vrParents;
  TcxEditorRow* vrChildren;
  TcxEditorRow* vrSelfRefs;
  TcxEditorRow* vrKeyColumns;
  TcxEditorRow* vrKeyUnique;
  TcxEditorRow* vrCheckCount;
  TcxEditorRow* vrActiveBlocks;
  TcxEditorRow* vrPercentFree;

  // Nothing reaches the object before SaveProperties.
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  // The object's parts; null where the object has none.
  TDB2Storage* GetStorage() const;
  TDB2TableOptions* GetTableOptions() const;
  TDB2ViewOptions* GetViewOptions() const;
  TDB2MQTable* GetMQTable() const;
  TDB2Nickname* GetNickname() const;
  TDB2Statistic* GetStatistic() const;

 private:
  void LoadNicknameOptions(TDB2Nickname* nickname);
  void LoadStatistics(TDB2Statistic* statistic);
  QList<TcxEditorRow*> StatisticRows() const;
};

class TfrmDB2BufferPoolProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2BufferPoolProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrBufferPoolID;
  TcxEditorRow* vrNumberOfPages;
  TcxEditorRow* vrPageSize;
  TcxEditorRow* vrPartitionGroups;
  TcxEditorRow* vrBlockPages;
  TcxEditorRow* vrBlockSize;
  TcxEditorRow* vrDeferred;

  TDB2BufferPool* GetBufferPool() const;
  bool NeedsObjectBackup() override { return false; }
  // The partition groups of the database are the items of "DB partition groups".
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;

  // The checked partition groups, in item order.
  QStringList GetCheckedPartitionGroups() const;
  void SetCheckedPartitionGroups(const QStringList& names);
  // The names of the checked items joined by ", ", or "All DB partition groups" without any.
  QString PartitionGroupsText() const;
  // The pop-up of the partition group row: a check list of the groups.
  QWidget* CreatePartitionGroupsPopup(QWidget* parent);

 private:
  // Bit i set: item i of the row is checked.
  qulonglong FPartitionGroupMask = 0;
};

class TfrmDB2TableSpaceProperties : public TfrmDB2ObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2TableSpaceProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrType;
  TcxEditorRow* vrPartitionGroup;
  TcxEditorRow* vrPageSize;
  TcxEditorRow* vrManagedBy;
  TcxEditorRow* vrExtentSize;
  TcxEditorRow* vrPrefetchSize;
  TcxEditorRow* vrBufferPool;
  TcxEditorRow* vrOverhead;
  TcxEditorRow* vrTransferRate;
  TcxEditorRow* vrDropRecovery;
  TcxEditorRow* vrFileSystemCaching;

  TDB2TableSpace* GetTableSpace() const;
  bool NeedsObjectBackup() override { return false; }
  void SetupRows() override;
  void LoadProperties() override;
  void UpdateEditableRows() override;
  void SaveProperties() override;
};

// Derives from the framework's frame: a container has no creation time of its own.
class TfrmDB2ContainerProperties : public TfrmObjectProperties {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TfrmDB2ContainerProperties(QWidget* owner = nullptr);

  TcxEditorRow* vrContainerType;
  TcxEditorRow* vrNumberOfPages;

  TDB2Container* GetContainer() const;
  bool NeedsObjectBackup() override { return false; }
  void LoadProperties() override;
  void SaveProperties() override;
};

void RegisterDB2TableAndStorageFrames();
