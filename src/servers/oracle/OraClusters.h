#pragma once
// Clusters: tables stored together by the values of their cluster key. An INDEX cluster finds its
// rows through its one cluster index, a HASH cluster through a hash of the key. A cluster is made
// with CREATE CLUSTER (and its index after it); on an existing cluster only the size, the caching,
// the storage and the parallel settings can change (ALTER CLUSTER), so the key and the hash
// settings are fixed once the cluster exists.
//
//   cluster->SetClusterType(octHash);
//   cluster->SetKeySize(512);
//   cluster->SetHashKeys(100);
//   cluster->GetDefinition(text);
//   // CREATE CLUSTER HR.EMP_CLU (\r\n    DEPTNO  NUMBER(2)\r\n  )\r\n  SIZE 512\r\n  HASHKEYS 100 ...
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "OraObjects.h"
#include "OraStorage.h"

// The cluster kinds by index: "DEFAULT", "INDEX", "HASH".
bool OraClusterTypeName(int index, QString& name);
enum TOraClusterType : int { octDefault = 0, octIndex = 1, octHash = 2 };

// The change a save turns into ALTER CLUSTER ... SIZE / CACHE.
enum TOraClusterDetail : int { mdOraClusterSizeCache = 140 };

// The cluster's own settings.
class TOraClusterProperties : public TCustomObjectProperties {
  VG_OBJECT(TOraClusterProperties, TCustomObjectProperties)
 public:
  struct TValues {
    bool RowDependencies = false;
    bool SingleTable = false;
    bool Cache = false;
    qint32 AvgBlocksPerKey = -1;
    qint32 KeySize = 0;
    qint32 HashKeys = -1;
    QString HashExpression;
    QString HashFunction;
    int ClusterType = octDefault;
  };
  using TCustomObjectProperties::TCustomObjectProperties;
  TValues Values;
  // With the full-reading bit (1) the CL_ columns; CL_DEPENDENCIES from server version 9.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
};

class TOraCluster : public TMetaFieldContainer, public IStorable {
 public:
  struct TClassMethods : TMetaFieldContainer::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraClusterDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    int GetFullRefreshFlags() const override { return 9; }
    int GetHelpTopicKind() const override { return 61; }
  };
  VG_OBJECT(TOraCluster, TMetaFieldContainer)
 public:
  explicit TOraCluster(TVGObject* parent = nullptr);
  ~TOraCluster() override;

  TOraClusterProperties* GetClusterProperties() const { return FProperties.get(); }
  const TOraClusterProperties::TValues& Values() const { return FProperties->Values; }
  TOraParallelProperties* GetParallel() const { return FParallel.get(); }
  TOraStorageProperties* GetStorage() const { return FStorage.get(); }
  TOraStorageProperties* GetStorageProperties() override { return FStorage.get(); }
  TMetaObjectList* GetClusterIndexes() const { return FClusterIndexes.get(); }
  // The clustered tables: the schema's tables that name this cluster.
  bool HasTables();

  // Size and caching change in place (change 140).
  void SetKeySize(qint32 value);
  void SetCache(bool value);
  // The kind, the hash settings and the row dependencies are part of what CREATE CLUSTER makes:
  // they can be set while the cluster is new, and an existing cluster refuses a different value
  // (the server cannot change them, and a change left unsent would be lost on save).
  void SetClusterType(int value);
  void SetSingleTable(bool value);
  void SetHashKeys(qint32 value);
  void SetHashExpression(const QString& value);
  void SetRowDependencies(bool value);

  // The key columns and the cluster index list.
  void CreateChildLists() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // The cluster settings as they are become the ones ALTER CLUSTER compares with.
  void StoreOriginalState() override;
  // CREATE CLUSTER with the key columns, the kind's settings, storage, parallel, row dependencies
  // and caching; the cluster index after a blank line.
  void GetDefinition(QString& text) override;
  // ALTER CLUSTER for storage (111), parallel (119), size and caching (140).
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // After a successful save the saved storage and parallel settings are the ones compared with.
  bool SaveChanges(bool refreshAfter) override;
  bool NeedsRecreate() override { return false; }
  bool ConserveDefinition() override { return false; }
  bool RecreateOnRename() override { return false; }
  bool CanViewData() override { return false; }
  bool SupportsIndexes() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("CLUSTER"); }

 private:
  void RequireNew(const char* setting);
  void KeepPhysical();

  TOwned<TOraParallelProperties> FParallel;
  TOwned<TOraStorageProperties> FStorage;
  TOwned<TOraClusterProperties> FProperties;
  TOraClusterProperties::TValues FKept;
  std::unique_ptr<TVGObjectKeeper> FKeptParallel;
  std::unique_ptr<TVGObjectKeeper> FKeptStorage;
  TOwned<TMetaObjectList> FClusterIndexes;
};

// The index of an INDEX cluster.
class TOraClusterIndex : public TOraIndex {
 public:
  struct TClassMethods : TOraIndex::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraClusterIndexDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TOraClusterIndex, TOraIndex)
 public:
  using TOraIndex::TOraIndex;
  TOraCluster* GetCluster();
  // Without an owner of its own the index is in its cluster's schema.
  QString GetDisplayName(int mode) override;
  QString GetQualifiedName() override;
  // The index's definition is the Oracle index's: CREATE INDEX with ON CLUSTER and the index's own
  // storage and parallel settings, so none of them is lost when the cluster is scripted.
  // "ALTER INDEX <index> RENAME TO <new name>" and the terminator.
  void GetRenameScript(QString& text) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("INDEX"); }
};

// A cluster has at most one index: the list takes one only while it is empty.
class TOraClusterIndexes : public TMetaObjectList {
  VG_OBJECT(TOraClusterIndexes, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  bool CanAcceptItems() override { return GetCount() == 0; }
  // A second index is refused with an error naming the cluster.
  TVGObject* PlaceObject(TVGObject* object, bool rename, int index) override;
};
