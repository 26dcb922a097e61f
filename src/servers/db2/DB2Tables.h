#pragma once
// The DB2 objects that hold rows: base tables, views and materialized query tables, with the
// property sets a DB2 table carries (where its data lives, its statistics, the options that enter
// DDL) and the DB2 data container. They are what a comparison resolves and writes on a DB2 target,
// so their catalog rows must load exactly and their CREATE texts must be what DB2 accepts.
//
// Contract:
// - Loading never fails on a missing or odd catalog column: texts read empty, numbers 0, one-letter
//   codes 0 (their position in a code string, see CodeIndex).
// - The CREATE TABLE text is the framework's, with the options clause of GetTableOptionsClause
//   after the closing parenthesis; tablespace names are written as the catalog stores them.
// - A view's query text is its SELECT alone: the check option stays in the view options and comes
//   back through GetCheckOptionClause.
// - The six table options that can change in place record a property change with their detail
//   code; GetAlterPropertyScript turns each into one ALTER TABLE statement.
//
// Threads: the metadata model's (one thread at a time).

#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"
#include "DataContainerImp.h"

#include <QString>

// Detail codes of the table options' property changes.
enum : int {
  mdDB2RestrictOnDrop = 3001,
  mdDB2Volatile = 3002,
  mdDB2ValueCompression = 3003,
  mdDB2AppendMode = 3004,
  mdDB2DataCapture = 3005,
  mdDB2LockSize = 3006
};

// Where a table's data lives.
class TDB2Storage : public TCustomObjectProperties {
  VG_OBJECT(TDB2Storage, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  // TBSPACE, INDEX_TBSPACE (the data tablespace when empty), LONG_TBSPACE, PARTITION_MODE.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

  QString DataTableSpace;
  QString IndexTableSpace;
  QString LongTableSpace;
  // 1 hash on the partitioning key, 2 replicated; 0 unknown.
  int PartitionMode = 0;
};

// Statistics: shown only, never in DDL.
class TDB2Statistic : public TCustomObjectProperties {
  VG_OBJECT(TDB2Statistic, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "Normal", "Check pending", "Inoperative"; empty for 0.
  QString GetStatusCaption() const;

  QString StatsTime;
  QString StatisticsProfile;
  QString ConstChecked;
  qint64 Cardinality = 0;
  qint64 PagesWithRows = 0;
  qint64 PagesInUse = 0;
  qint64 OverflowRecords = 0;
  int ParentTables = 0;
  int ChildTables = 0;
  int SelfReferences = 0;
  int KeyColumns = 0;
  int UniqueConstraints = 0;
  int CheckConstraints = 0;
  int PercentFree = 0;
  qint64 ActiveBlocks = 0;
  int Status = 0;
  bool Clustered = false;
};

// The options of a table (or materialized query table) that enter DDL. The setters of the six
// options DB2 changes in place record a property change on the owning object.
class TDB2TableOptions : public TCustomObjectProperties {
  VG_OBJECT(TDB2TableOptions, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

  // "NONE", "CHANGES", "CHANGES INCLUDE LONGVAR COLUMNS"; empty for 0.
  static QString DataCaptureKeyword(int value);
  // "ROW", "TABLE", "BLOCKINSERT"; empty for 0.
  static QString LockSizeKeyword(int value);
  // The choices of the editors: "Block insert" only from server version 9, "Changes include
  // longvar columns" only for a table that exists.
  QStringList GetLockSizeCaptions();
  QStringList GetDataCaptureCaptions();

  bool GetRestrictOnDrop() const { return FRestrictOnDrop; }
  bool GetVolatile() const { return FVolatile; }
  bool GetValueCompression() const { return FValueCompression; }
  bool GetAppendMode() const { return FAppendMode; }
  int GetDataCapture() const { return FDataCapture; }
  int GetLockSize() const { return FLockSize; }
  void SetRestrictOnDrop(bool value);
  void SetVolatile(bool value);
  void SetValueCompression(bool value);
  void SetAppendMode(bool value);
  void SetDataCapture(int value);
  void SetLockSize(int value);

  // The ALTER TABLE statement of a pending change of one of the six options (with the owner's
  // terminator); empty for any other change.
  QString GetAlterStatement(TModifyItem* item);

  // 1 deferred, 2 immediate, 3 once (materialized query tables).
  int Refresh = 0;
  QString RefreshTime;
  bool RowCompression = false;
  bool NotLoggedInitially = false;
  QString Property;

 private:
  void Record(int detail);

  bool FRestrictOnDrop = false;
  bool FVolatile = false;
  bool FValueCompression = false;
  bool FAppendMode = false;
  int FDataCapture = 0;
  int FLockSize = 0;
};

// The clauses a table and a materialized query table write after their body, joined by
// "\r\n  ": data capture, tablespaces, compression, restrict on drop, not logged initially.
QString DB2StorageClauses(TDB2Storage* storage, TDB2TableOptions* options, bool serverVersion9);

// A base table.
class TDB2Table : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    // Columns, foreign keys, the keys referencing it, triggers, indexes, checks: what a refresh
    // with children loads for every table of a list.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2Table, TMetaTable)
 public:
  explicit TDB2Table(TVGObject* parent = nullptr);

  TDB2Storage* GetStorage() { return FStorage.get(); }
  TDB2Statistic* GetStatistic() { return FStatistic.get(); }
  TDB2TableOptions* GetTableOptions() { return FOptions.get(); }
  const QString& GetRowTypeSchema() const { return FRowTypeSchema; }
  const QString& GetRowTypeName() const { return FRowTypeName; }

  void Assign(TObject* source) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  // The framework's script; a table whose columns are dropped or change type or nullability is
  // reorganized at the end, which DB2 requires before the table can be used again.
  void GetApplyScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool SupportsTriggers() override { return true; }
  // Select, Insert, Update, Delete, Index, Alter, References, Control.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetTableOptionsClause(QString& text) override;
  // System-required indexes stay out of the table's script: the server makes them.
  bool IsScriptableChildObject(TMetaObject* object) override;
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }

 private:
  TOwned<TDB2Storage> FStorage;
  TOwned<TDB2Statistic> FStatistic;
  TOwned<TDB2TableOptions> FOptions;
  QString FRowTypeSchema;
  QString FRowTypeName;
};

// The options of a view: its check option, whether it is read only, its default schema.
class TDB2ViewOptions : public TMetaObjectProperties {
  VG_OBJECT(TDB2ViewOptions, TMetaObjectProperties)
 public:
  using TMetaObjectProperties::TMetaObjectProperties;
  // VIEWCHECK (code string "NLC"), READONLY, QUALIFIER.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // 1 none, 2 local, 3 cascaded; 0 unknown.
  int GetCheckOption() const { return FCheckOption; }
  // Records a general change on the owner when it differs.
  void SetCheckOption(int value);

  bool ReadOnly = false;
  QString Qualifier;

 private:
  int FCheckOption = 0;
};

// The query text of a DB2 view body: what follows the AS after the view's name and column list
// (the whole text when there is none), blanks collapsed, the trailing WITH ... CHECK OPTION or ROW
// MOVEMENT clause cut.
QString DB2ViewSelectText(const QString& body);

// A view.
class TDB2View : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    // Columns and triggers.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2View, TMetaView)
 public:
  explicit TDB2View(TVGObject* parent = nullptr);
  TDB2ViewOptions* GetViewOptions() { return FViewOptions.get(); }

  void Assign(TObject* source) override;
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  bool RecreateOnRename() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "TABLE" for GRANT (1) and COMMENT ON (3), the base word otherwise.
  void GetTypeKeyword(int purpose, QString& text) override;
  void GetCheckOptionClause(QString& text) override;
  bool IsUpdatable() override { return !FViewOptions->ReadOnly; }
  // The privileges of a table.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // Triggers on views (INSTEAD OF) from server version 8.1.
  bool SupportsTriggers() override { return IsServerVersion(8, 1, 0, 0); }

 private:
  TOwned<TDB2ViewOptions> FViewOptions;
};

// A materialized query table: a view with table storage.
class TDB2MQTable : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2MQTableDisplayProperties::ClassRef();
    }
    // Columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TDB2MQTable, TMetaView)
 public:
  explicit TDB2MQTable(TVGObject* parent = nullptr);

  TDB2Storage* GetStorage() { return FStorage.get(); }
  TDB2Statistic* GetStatistic() { return FStatistic.get(); }
  TDB2TableOptions* GetTableOptions() { return FOptions.get(); }
  TDB2ViewOptions* GetViewOptions() { return FViewOptions.get(); }
  bool GetQueryOptimization() const { return FQueryOptimization; }
  void SetQueryOptimization(bool value) { FQueryOptimization = value; }
  // 0 unset, 1 SYSTEM, 2 USER, 3 FEDERATED_TOOL.
  int GetMaintainedBy() const { return FMaintainedBy; }
  void SetMaintainedBy(int value) { FMaintainedBy = value; }

  void Assign(TObject* source) override;
  void GetDefinition(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  bool RecreateOnRename() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("TABLE"); }
  bool CanCreate(int) override { return false; }
  // The privileges of a table.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 private:
  TOwned<TDB2Storage> FStorage;
  TOwned<TDB2Statistic> FStatistic;
  TOwned<TDB2TableOptions> FOptions;
  TOwned<TDB2ViewOptions> FViewOptions;
  bool FQueryOptimization = false;
  int FMaintainedBy = 0;
};

// Paging asks DB2 for the rows up to the end of the window; the caller skips the leading ones.
class TDB2DataContainerImp : public TDataContainerImp {
  VG_CLASS(TDB2DataContainerImp, TDataContainerImp)
 public:
  using TDataContainerImp::TDataContainerImp;
  void GetPagedSelect(const QString& table, qint64 offset, qint64 rowCount, QString& text) override;
  bool SupportsPaging() override { return true; }
  // A character column (CHAR, VARCHAR, their FOR BIT DATA forms) is ordered by VARBINARY(c): a
  // binary string compares byte by byte with a proper prefix first, whatever the database's
  // collation, where character strings compare blank-padded; in a Unicode database the bytes are
  // UTF-8. A graphic column goes through VARCHAR first (its UTF-8, not its UTF-16). Numbers and
  // date-times keep their natural order. DB2 puts NULL last in an ascending order: from 11.1 the
  // term is "... ASC NULLS FIRST"; an older server (known by its version) gets the pair
  // "CASE WHEN c IS NULL THEN 0 ELSE 1 END, ... ASC", which the ORDER BY list takes as two keys.
  TOrderString GetComparisonOrderTerm(const QString& quotedColumn, const TMetaField* field) override;
};
