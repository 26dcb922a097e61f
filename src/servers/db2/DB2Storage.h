#pragma once
// DB2 storage objects: tablespaces with their containers, and buffer pools.
//
// A tablespace (TDB2TableSpace) carries its management (system or database), data type, page,
// extent and prefetch sizes, buffer pool, overhead, transfer rate, partition group and two flags,
// and owns its containers (TDB2Container: a path, file or device and its size in pages). It writes
// CREATE TABLESPACE with the containers in its MANAGED BY clause, one ALTER TABLESPACE per changed
// property, and RENAME TABLESPACE. A container is added and dropped by an ALTER TABLESPACE of its
// own. A prefetch size of -1 is DB2's AUTOMATIC: it is shown and written so.
//
//   auto* space = static_cast<TDB2TableSpace*>(db->GetTableSpaces()->AddNew());
//   space->SetObjectName("TS1");
//   QString sql; space->GetDefinition(sql);
//   // CREATE TABLESPACE TS1\r\n  DROPPED TABLE RECOVERY OFF\r\n  FILE SYSTEM CACHING@
//
// A tablespace also lists the tables whose data it stores and the indexes it stores
// (TDB2TableSpaceTables, TDB2TableSpaceIndexes): lists of objects the schemas own, rebuilt on every
// refresh from what the schemas have loaded; nothing is read from the catalog for them.
//
// A buffer pool (TDB2BufferPool) has its size and page size, block pages and block size and the
// partition groups it is defined on (read by a query of its own); it writes CREATE BUFFERPOOL and
// ALTER BUFFERPOOL. DB2's default size (1000 pages) and AUTOMATIC (-2) are left out of CREATE.
//
// Names are written as the database quotes identifiers; container paths as SQL string literals.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"
#include "MetaPseudoLists.h"

#include <QString>
#include <QStringList>

class TDB2TableSpace;

class TDB2Container : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2ContainerDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2Container, TMetaObject)
 public:
  // The container-type choices.
  enum : quint8 { ctFile = 0, ctDevice = 1 };

  explicit TDB2Container(TVGObject* parent = nullptr);

  qint64 GetSize() const { return FSize; }
  void SetSize(qint64 value) { FSize = value; }
  qint64 GetUsablePages() const { return FUsablePages; }
  bool GetAccessible() const { return FAccessible; }
  const QString& GetContainerType() const { return FContainerType; }
  void SetContainerType(const QString& value) { FContainerType = value; }
  // A file (or path) rather than a raw device.
  bool IsFile() const;
  // "FILE" or "DEVICE".
  QString GetFileKeyword() const { return IsFile() ? QStringLiteral("FILE") : QStringLiteral("DEVICE"); }
  // The container as the tablespace's management writes it: the quoted path alone (system
  // managed), or "FILE|DEVICE 'name' size" (database managed; without the size when dropping).
  QString GetContainerClause(bool forDrop);
  TDB2TableSpace* GetTableSpace();

  // "ALTER TABLESPACE <space>\r\n  ADD (<clause>)" and the terminator; DROP without the size.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  // TOTALPAGES, USABLEPAGES, ACCESSIBLE and CONTAINER_TYPE on every load.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  qint64 FSize = 4096;
  qint64 FUsablePages = 0;
  bool FAccessible = false;
  QString FContainerType;
};

class TDB2Containers : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2ContainersDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2Containers, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// The tables whose data the owning tablespace stores, among the tables the schemas have loaded.
class TDB2TableSpaceTables : public TPseudoObjectList {
 public:
  struct TClassMethods : TPseudoObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaTablesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2TableSpaceTables, TPseudoObjectList)
 public:
  using TPseudoObjectList::TPseudoObjectList;
  bool NeedsRefresh() override { return true; }
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

// The indexes the owning tablespace stores (their table's index tablespace, which is the data
// tablespace unless the table names one), among the indexes the schemas' tables have loaded.
class TDB2TableSpaceIndexes : public TPseudoObjectList {
 public:
  struct TClassMethods : TPseudoObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMetaIndexesDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2TableSpaceIndexes, TPseudoObjectList)
 public:
  using TPseudoObjectList::TPseudoObjectList;
  bool NeedsRefresh() override { return true; }
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TDB2TableSpace : public TMetaTableSpace {
 public:
  struct TClassMethods : TMetaTableSpace::TClassMethods {
    // The object row and its own lists.
    int GetFullRefreshFlags() const override { return 9; }
  };
  VG_OBJECT(TDB2TableSpace, TMetaTableSpace)
 public:
  enum : quint8 { tmSystem = 1, tmDatabase = 2 };
  enum : quint8 { dtRegular = 1, dtLarge = 2, dtSystemTemporary = 3, dtUserTemporary = 4 };
  // The change details the setters record.
  enum : int {
    cdDropRecovery = 3001,
    cdBufferPool = 3002,
    cdOverhead = 3003,
    cdTransferRate = 3004,
    cdPrefetchSize = 3005,
    cdFileSystemCaching = 3006
  };

  explicit TDB2TableSpace(TVGObject* parent = nullptr);
  ~TDB2TableSpace() override;

  quint8 GetManagement() const { return FManagement; }
  void SetManagement(quint8 value) { FManagement = value; }
  // "SYSTEM", "DATABASE"; "System", "Database" as captions; empty for 0.
  QString GetManagementKeyword() const;
  QString GetManagementCaption() const;
  quint8 GetDataType() const { return FDataType; }
  void SetDataType(quint8 value) { FDataType = value; }
  // "REGULAR", "LARGE", "SYSTEM TEMPORARY", "USER TEMPORARY" and their captions; empty for 0.
  QString GetDataTypeKeyword() const;
  QString GetDataTypeCaption() const;

  QString PartitionGroup;
  QString ExtentSize;
  QString PageSize;
  const QString& GetOverhead() const { return FOverhead; }
  void SetOverhead(const QString& value);
  const QString& GetTransferRate() const { return FTransferRate; }
  void SetTransferRate(const QString& value);
  bool GetDropRecovery() const { return FDropRecovery; }
  void SetDropRecovery(bool value);
  // The shown prefetch size: "AUTOMATIC" for the catalog's -1.
  QString GetPrefetchSize() const;
  // Takes "AUTOMATIC" or a number; a change of the shown text is recorded.
  void SetPrefetchSize(const QString& value);
  const QString& GetBufferPool() const { return FBufferPool; }
  void SetBufferPool(const QString& value);
  bool GetFileSystemCaching() const { return FFileSystemCaching; }
  void SetFileSystemCaching(bool value);

  TDB2Containers* GetContainers() const { return FContainers.get(); }
  TMetaObjectList* GetTables() const { return FTables.get(); }
  TMetaObjectList* GetIndexes() const { return FIndexes.get(); }

  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // "RENAME TABLESPACE <loaded name> TO <new name>", both quoted as identifiers; no terminator.
  void GetRenameScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  // Usage.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsDependencies() override { return false; }

 private:
  // "ALTER TABLESPACE <name>\r\n  <clause>" and the terminator.
  QString AlterStatement(const QString& clause);

  quint8 FManagement = 0;
  quint8 FDataType = 0;
  QString FOverhead;
  QString FTransferRate;
  bool FDropRecovery = false;
  QString FPrefetchSize;
  QString FBufferPool;
  bool FFileSystemCaching = true;
  TOwned<TDB2Containers> FContainers;
  TOwned<TDB2TableSpaceTables> FTables;
  TOwned<TDB2TableSpaceIndexes> FIndexes;
};

class TDB2BufferPool : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2BufferPoolDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    bool ClassSupportsComments() const override { return false; }
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TDB2BufferPool, TMetaObject)
 public:
  enum : int { cdSize = 3001, cdBlocks = 3002 };

  using TMetaObject::TMetaObject;

  int GetIdentifier() const { return FIdentifier; }
  qint64 GetSize() const { return FSize; }
  void SetSize(qint64 value);
  QString PageSize;
  qint64 GetBlockSize() const { return FBlockSize; }
  void SetBlockSize(qint64 value);
  qint64 GetBlockPages() const { return FBlockPages; }
  void SetBlockPages(qint64 value);
  bool GetDeferred() const { return FDeferred; }
  void SetDeferred(bool value);
  QStringList PartitionGroups;

  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // On a detail load the row's numbers, then the partition groups by a query of their own.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("BUFFERPOOL"); }
  bool SupportsDependencies() override { return false; }

 private:
  int FIdentifier = 0;
  qint64 FSize = 0;
  qint64 FBlockSize = 0;
  qint64 FBlockPages = 0;
  bool FDeferred = false;
};

class TDB2BufferPools : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2BufferPoolsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2BufferPools, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};
