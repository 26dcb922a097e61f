#pragma once
// The PostgreSQL table (TPgTable): the object a comparison reads from when PostgreSQL is the
// source. It reads the table row of the catalog query manager (DBAPgSQLQueryManager: "tablespace",
// "rowsecurity", "forcerowsecurity", the partitioning columns and on a full load the statistics;
// its property bag, TPgTableProperties82 of PgStorageOptions.h, reads "withoids" and "reloptions")
// and writes the PostgreSQL parts of CREATE TABLE: PARTITION OF after the name of a partition,
// then FOR VALUES, PARTITION BY, INHERITS, ON COMMIT, the WITH (...) storage options and
// TABLESPACE after the column list; after it, CLUSTER ON for a clustered key index made inside
// CREATE TABLE. Inherited columns (a partition's, a child's) are left out of the column list: the
// parent gives them. ALTER statements cover the tablespace, row-level security, attaching and
// detaching a partition, OIDs and the fill factor.
//
// It owns, beyond the framework's lists, the parent tables of an inheriting table (TPgParentTable,
// named by the parent's qualified name, in INHERITS order), the row-level security policies (from
// 9.5) and the partitions of a partitioned table (from 10; range or list partitions after the
// partitioning kind, PgInheritance.h).
//
// Usage:
//   auto* table = static_cast<TPgTable*>(schema->FindMetaChild("t", TMetaTable::ClassRef()));
//   table->RefreshFully();
//   QString sql; table->GetDefinition(sql);   // CREATE TABLE ... PARTITION BY RANGE (id); ...
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaTable.h"

class TPgDatabase;
class TPgTableProperties82;

// Change details of a PostgreSQL table beyond the framework's.
enum : int {
  pgmdTableSpace = 9,
  pgmdRowSecurity = 1001,
  pgmdForceRowSecurity = 1002,
  pgmdPartition = 1003,
};

// Partitioning strategies.
enum : int { ppkRange = 0, ppkList = 1, ppkHash = 2 };

class TPgTable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // TPgTableProperties82 on every server (see PgStorageOptions.h).
    TVGObjectClass GetPropertiesClass() const override;
  };
  VG_OBJECT(TPgTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;

  // The name begins with "pg_temp_" (in any case).
  bool IsTemporary() const { return FTemporary; }
  bool HasChild() const { return FHasChild; }
  int GetPages() const { return FPages; }
  qint64 GetRowCount() const { return FRowCount; }
  bool IsShared() const { return FShared; }
  // 0 PRESERVE ROWS, 1 DELETE ROWS, 2 DROP.
  int GetOnCommitAction() const { return FOnCommitAction; }
  void SetOnCommitAction(int value) { FOnCommitAction = value; }
  const QString& GetTableSpace() const { return FTableSpace; }
  void SetTableSpace(const QString& value);
  bool IsRowSecurityEnabled() const { return FRowSecurity; }
  void SetRowSecurityEnabled(bool value);
  bool IsRowSecurityForced() const { return FForceRowSecurity; }
  void SetRowSecurityForced(bool value);
  bool IsPartitioned() const { return FPartitioned; }
  void SetPartitioned(bool value) { FPartitioned = value; }
  int GetPartitionKind() const { return FPartitionKind; }
  // Switching the kind empties the partition list.
  void SetPartitionKind(int value);
  // A key of plain columns is named from the loaded fields on first use.
  const QString& GetPartitionKey();
  void SetPartitionKey(const QString& value) { FPartitionKey = value; }
  bool IsPartition() const { return FPartition; }
  void SetPartition(bool value);
  // The first parent's name; the parent list is loaded on first use.
  const QString& GetParentTableName();
  void SetParentTableName(const QString& value) { FParentTableName = value; }
  // The bound without the words FOR VALUES.
  const QString& GetPartitionBound() const { return FPartitionBound; }
  void SetPartitionBound(const QString& value) { FPartitionBound = value; }
  // The property bag: OIDs and the storage parameters.
  TPgTableProperties82* GetTableProperties();
  bool GetWithOIDs();
  void SetWithOIDs(bool value);
  // The storage parameters as name=value texts.
  const QStringList& GetRelationOptions();
  // 100 before 8.2, where setting it does nothing.
  int GetFillFactor();
  void SetFillFactor(int value);

  TMetaObjectList* GetParentTables() const { return FParents.get(); }
  TMetaObjectList* GetPolicies() const { return FPolicies.get(); }
  TMetaObjectList* GetPartitions() const { return FPartitions.get(); }
  // The parent's quoted qualified name where the database holds it; else the stored name.
  QString GetParentReference();

  void Assign(TObject* source) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void CreateChildLists() override;
  // The CREATE TABLE script with its child objects (indexes when asked); a partition without
  // columns of its own is written without a column list.
  void GetTableScript(bool withIndexes, QString& text);
  void GetDefinition(QString& text) override { GetTableScript(true, text); }
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool CanChangeOwner() override { return true; }
  // Own images for a child table, a partition and a partitioned table.
  int GetImageIndex() override;
  // Select, Insert, Update, Delete, References, Trigger; Rule before 8.2; Truncate from 8.4.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // The base text, then the parents of an inheriting table or the table a partition belongs to.
  void GetInfoText(QString& text) override;
  bool CheckRecommendations(QString& message) override;
  bool CanEmpty() override { return TMetaTable::CanEmpty() && !FPartitioned; }
  bool SupportsRules() override { return true; }
  bool SupportsTriggers() override { return true; }
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }
  bool CheckConnectionOnEmpty() override { return true; }
  void GetCreateTableNameSuffix(QString& text) override;
  void GetCreateTableBody(bool withPrimaryKey, bool withIndexes, QString& text, bool withChecks,
                          bool withForeignKeys) override;
  void GetTableOptionsClause(QString& text) override;
  void GetChildObjectsScript(bool withIndexes, bool withForeignKeys, QString& text, bool withChecks) override;
  bool IsScriptableChildList(TVGObjectList* list) override;
  void GetFieldNameByNumber(int number, QString& name) override;
  bool AllowsNoFields() override;

  // The table's own rows: a plain table is read with ONLY, so that an inheritance parent does not
  // return its children's rows as its own; a partitioned table holds its rows in its partitions.
  QString GetReadTableName();
  using TMetaTable::BuildSelectSQL;
  void BuildSelectSQL(const QStringList& columns, QString& sql, const QString& whereText,
                      const TOrderStrings& orderTerms) override;
  void GetSelectAllSQL(QString& text) override;
  void GetEmptySelectSQL(QString& text) override;
  void GetCountSQL(QString& text) override;
  // The table's own rows, as read above: ONLY for a plain table, so that emptying an inheritance
  // parent never deletes its children's rows (tables the user did not choose); a partitioned table
  // is emptied with its partitions, whose rows are its rows (and TRUNCATE ONLY is an error there).
  void GetDeleteAllSQL(bool truncate, QString& text) override;
  void GetSelectRowRangeSQL(int count, int offset, QString& text) override;

 private:
  TPgDatabase* PgDatabase();
  bool AtLeast(int major, int minor) { return IsServerVersion(major, minor, 0, 0); }
  // "ALTER TABLE <this>\r\n  <action>;".
  QString AlterTable(const QString& action);
  // The partition class of the partitioning kind.
  TVGObjectClass PartitionItemClass() const;
  // A clustered index written inside CREATE TABLE (a key constraint), whose own script is left out.
  TMetaObject* ClusteredInlineIndex();

  bool FTemporary = false;
  bool FHasChild = false;
  int FPages = 0;
  qint64 FRowCount = 0;
  bool FShared = false;
  int FOnCommitAction = 0;
  QString FTableSpace;
  bool FRowSecurity = false;
  bool FForceRowSecurity = false;
  bool FPartitioned = false;
  int FPartitionKind = ppkRange;
  QString FPartitionKey;
  // The attribute numbers of a key of plain columns, as loaded.
  QString FPartitionAttributes;
  bool FPartition = false;
  QString FParentTableName;
  QString FPartitionBound;
  TOwned<TMetaObjectList> FParents;
  TOwned<TMetaObjectList> FPolicies;
  TOwned<TMetaObjectList> FPartitions;
};
