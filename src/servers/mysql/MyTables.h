#pragma once
// MySQL base tables (TMyTable): a table reads itself from a row of the table list
// (information_schema.TABLES from 5.0, SHOW TABLE STATUS before), completes its options from the
// server's own SHOW CREATE TABLE text (cached until the next load: a full load costs one such
// statement), and writes the table options clause of CREATE TABLE, the ALTER TABLE of changed
// options, RENAME TABLE and the comment statement. Each table option is a sub-property that
// knows its clause and when it is written. Version differences (TYPE before 4.1, the engines a
// server knows, character sets from 4.1, row counts) are answered by the server version of the
// table's connection.
//
// Comparison: the comparison engine finds a table by name in the database's table list; its
// columns (MyFields.h) and keys (MyIndexes.h) give the column mappings and comparison keys.
//
// Threads: the metadata model's (one thread at a time). Secrets: the CONNECTION option of a
// FEDERATED table may name a remote account; it is written only into the table's own script.

#include "DBACoreEngine.h"
#include "MetaEnum.h"
#include "uMySQLProperties.h"

#include <functional>

class TMyPartitioningType;
class TMyPartitions;

// --- Engines
class TMyTableEngineCustomState : public TCustomObjectState {
 public:
  struct TClassMethods : TCustomObjectState::TClassMethods {
    virtual bool AllowsConnection() const { return false; }
    virtual bool AllowsUnion() const { return false; }
    virtual bool AllowsInsertMethod() const { return false; }
  };
  VG_OBJECT(TMyTableEngineCustomState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};

#define VG_MY_ENGINE(Name, SQLText, Index) \
  VG_OBJECT_STATE(Name, TMyTableEngineCustomState, SQLText, SQLText, SQLText, Index)
VG_MY_ENGINE(TMyTableEngineExampleState, "EXAMPLE", 1);
VG_MY_ENGINE(TMyTableEngineCSVState, "CSV", 2);
VG_MY_ENGINE(TMyTableEngineMyISAMState, "MyISAM", 3);
VG_MY_ENGINE(TMyTableEngineBlackholeState, "BLACKHOLE", 4);
VG_MY_ENGINE(TMyTableEngineBerkeleyDBState, "BerkeleyDB", 6);
VG_MY_ENGINE(TMyTableEngineInnoDBState, "InnoDB", 7);
VG_MY_ENGINE(TMyTableEngineArchiveState, "ARCHIVE", 8);
VG_MY_ENGINE(TMyTableEngineMemoryState, "MEMORY", 9);
VG_MY_ENGINE(TMyTableEngineHeapState, "HEAP", 11);
VG_MY_ENGINE(TMyTableEngineISAMState, "ISAM", 12);
VG_MY_ENGINE(TMyTableEngineFalconState, "FALCON", 13);
VG_MY_ENGINE(TMyTableEngineAriaState, "Aria", 14);
#undef VG_MY_ENGINE

class TMyTableEngineMRG_MyISAMState : public TMyTableEngineCustomState {
 public:
  struct TClassMethods : TMyTableEngineCustomState::TClassMethods {
    void GetCaption(QString& text) const override { text = QStringLiteral("MRG_MYISAM"); }
    void GetSQLText(QString& text) const override { text = QStringLiteral("MRG_MYISAM"); }
    int GetIndex() const override { return 5; }
    bool AllowsUnion() const override { return true; }
    bool AllowsInsertMethod() const override { return true; }
  };
  VG_OBJECT(TMyTableEngineMRG_MyISAMState, TMyTableEngineCustomState)
 public:
  using TMyTableEngineCustomState::TMyTableEngineCustomState;
};

class TMyTableEngineFederatedState : public TMyTableEngineCustomState {
 public:
  struct TClassMethods : TMyTableEngineCustomState::TClassMethods {
    void GetCaption(QString& text) const override { text = QStringLiteral("FEDERATED"); }
    void GetSQLText(QString& text) const override { text = QStringLiteral("FEDERATED"); }
    int GetIndex() const override { return 10; }
    bool AllowsConnection() const override { return true; }
  };
  VG_OBJECT(TMyTableEngineFederatedState, TMyTableEngineCustomState)
 public:
  using TMyTableEngineCustomState::TMyTableEngineCustomState;
};

// The table's engine: the states the server version knows, the keyword (TYPE before 4.1, else
// ENGINE) and the row column it is read from.
class TMyTableEngine : public TMetaEnum {
  VG_OBJECT(TMyTableEngine, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  // The database's default engine when the list has it, else MyISAM.
  TVGObjectClass GetDefaultStateClass() override;
  QString GetColumnName();
  QString GetKeyword();
  // What the property is called where it is shown: "Engine" from server 4.1 on, "Type" (the
  // option's old keyword) before; localized.
  QString GetCaption() override;
  // "ENGINE = InnoDB".
  void GetSQLClause(QString& text) override;
  // Always read: an unknown or empty name gives the default engine.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsInnoDB() { return StateIs(TMyTableEngineInnoDBState::ClassRef()); }
  bool IsMyISAM() { return StateIs(TMyTableEngineMyISAMState::ClassRef()); }
  bool IsMergeMyISAM() { return StateIs(TMyTableEngineMRG_MyISAMState::ClassRef()); }
  bool IsFederated() { return StateIs(TMyTableEngineFederatedState::ClassRef()); }
  const TMyTableEngineCustomState::TClassMethods* EngineMethods() {
    return static_cast<const TMyTableEngineCustomState::TClassMethods*>(GetState()->StateMethods());
  }

 private:
  bool OldServer() { return !IsServerVersion(4, 1, 0, 0); }
};

// --- Row formats
class TMyTableRowFormatCustomState : public TCustomObjectState {
  VG_OBJECT(TMyTableRowFormatCustomState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};
VG_OBJECT_STATE(TMyTableDefaultRowFormatState, TMyTableRowFormatCustomState, "DEFAULT", "langDefault",
                "Default", 1);
VG_OBJECT_STATE(TMyTableDynamicRowFormatState, TMyTableRowFormatCustomState, "DYNAMIC", "langDynamic",
                "Dynamic", 2);
VG_OBJECT_STATE(TMyTableFixedRowFormatState, TMyTableRowFormatCustomState, "FIXED", "langFixed", "Fixed", 3);
VG_OBJECT_STATE(TMyTableCompressedRowFormatState, TMyTableRowFormatCustomState, "COMPRESSED",
                "langCompressed", "Compressed", 4);
VG_OBJECT_STATE(TMyTableRedundantRowFormatState, TMyTableRowFormatCustomState, "REDUNDANT", "langRedundant",
                "Redundant", 5);
VG_OBJECT_STATE(TMyTableCompactRowFormatState, TMyTableRowFormatCustomState, "COMPACT", "langCompact",
                "Compact", 6);

// ROW_FORMAT, read from the SHOW CREATE TABLE text; written when not DEFAULT.
class TMyTableRowFormat : public TMetaEnum {
  VG_OBJECT(TMyTableRowFormat, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// --- Insert method of MRG_MYISAM tables
class TMyTableInsertMethodCustomState : public TCustomObjectState {
  VG_OBJECT(TMyTableInsertMethodCustomState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};
VG_OBJECT_STATE(TMyTableNoInsertMethodState, TMyTableInsertMethodCustomState, "NO", "langNo", "No", 1);
VG_OBJECT_STATE(TMyTableFirstInsertMethodState, TMyTableInsertMethodCustomState, "FIRST", "langFirst",
                "First", 2);
VG_OBJECT_STATE(TMyTableLastInsertMethodState, TMyTableInsertMethodCustomState, "LAST", "langLast", "Last",
                3);

// INSERT_METHOD, read from the SHOW CREATE TABLE text; written when changed.
class TMyTableInsertMethod : public TMetaEnum {
  VG_OBJECT(TMyTableInsertMethod, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// UNION of a MRG_MYISAM table: the merged tables, read from the SHOW CREATE TABLE text without
// the outer parentheses.
class TMyTableUnionTablesProperty : public TStringObjectProperty {
  VG_OBJECT(TMyTableUnionTablesProperty, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
  // "UNION = (<tables>)"; nothing for an empty text.
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// --- Numeric and Boolean options
// An integer option: "<keyword> = <value>", written when above 0 or modified.
class TMyTableIntegerOption : public TInt64ObjectProperty {
  VG_OBJECT(TMyTableIntegerOption, TInt64ObjectProperty)
 public:
  using TInt64ObjectProperty::TInt64ObjectProperty;
  virtual QString GetKeyword() const { return QString(); }
  void GetSQLClause(QString& text) override;
  // The option of the CREATE_OPTIONS column, 0 when missing.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMyTableAutoIncrementProperty : public TMyTableIntegerOption {
  VG_OBJECT(TMyTableAutoIncrementProperty, TMyTableIntegerOption)
 public:
  using TMyTableIntegerOption::TMyTableIntegerOption;
  QString GetKeyword() const override { return QStringLiteral("AUTO_INCREMENT"); }
  // Modified, or a new table with a value above 0.
  void GetSQLClause(QString& text) override;
  // The AUTO_INCREMENT column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

#define VG_MY_INT_OPTION(Name, Keyword)                                     \
  class Name : public TMyTableIntegerOption {                               \
    VG_OBJECT(Name, TMyTableIntegerOption)                                  \
   public:                                                                  \
    using TMyTableIntegerOption::TMyTableIntegerOption;                     \
    QString GetKeyword() const override { return QStringLiteral(Keyword); } \
  }
VG_MY_INT_OPTION(TMyTableAvgRowLengthProperty, "AVG_ROW_LENGTH");
VG_MY_INT_OPTION(TMyTableMaxRowsProperty, "MAX_ROWS");
VG_MY_INT_OPTION(TMyTableMinRowsProperty, "MIN_ROWS");
#undef VG_MY_INT_OPTION

// A Boolean option: "<keyword> = 1" when set, "= 0" only as a change of an existing table.
class TMyTableBoolOption : public TBoolObjectProperty {
  VG_OBJECT(TMyTableBoolOption, TBoolObjectProperty)
 public:
  using TBoolObjectProperty::TBoolObjectProperty;
  virtual QString GetKeyword() const { return QString(); }
  void GetSQLClause(QString& text) override;
  // The option of CREATE_OPTIONS equals 1.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

#define VG_MY_BOOL_OPTION(Name, Keyword)                                    \
  class Name : public TMyTableBoolOption {                                  \
    VG_OBJECT(Name, TMyTableBoolOption)                                     \
   public:                                                                  \
    using TMyTableBoolOption::TMyTableBoolOption;                           \
    QString GetKeyword() const override { return QStringLiteral(Keyword); } \
  }
VG_MY_BOOL_OPTION(TMyTableCheckSumProperty, "CHECKSUM");
VG_MY_BOOL_OPTION(TMyTablePackKeysProperty, "PACK_KEYS");
VG_MY_BOOL_OPTION(TMyTableDelayKeyWriteProperty, "DELAY_KEY_WRITE");
#undef VG_MY_BOOL_OPTION

// CONNECTION of a FEDERATED table (5.0 and later), read from the SHOW CREATE TABLE text.
class TMyTableConnectionProperty : public TStringObjectProperty {
  VG_OBJECT(TMyTableConnectionProperty, TStringObjectProperty)
 public:
  using TStringObjectProperty::TStringObjectProperty;
  // "CONNECTION = '<text>'" with the text a literal of the session; nothing for an empty text.
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The table's national options: loaded from TABLE_COLLATION (Collation before 5.0); the
// character set is the one that owns the collation.
class TMyTableLoadedNationalOptions : public TMyTableNationalOptions {
  VG_OBJECT(TMyTableLoadedNationalOptions, TMyTableNationalOptions)
 public:
  using TMyTableNationalOptions::TMyTableNationalOptions;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The options of a table, in the order of its options clause.
class TMyCustomTableProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMyCustomTableProperties, TCustomMetaObjectProperties)
 public:
  explicit TMyCustomTableProperties(TVGObject* parent = nullptr);
  void GetSeparator(QString& text) override { text = QStringLiteral("\r\n  "); }
  TMyTableEngine* GetEngine() const { return static_cast<TMyTableEngine*>(GetProperty(0)); }
  TMyTableAutoIncrementProperty* GetAutoIncrement() const {
    return static_cast<TMyTableAutoIncrementProperty*>(GetProperty(1));
  }
  TMyTableBoolOption* GetCheckSum() const { return static_cast<TMyTableBoolOption*>(GetProperty(3)); }
  TMyTableRowFormat* GetRowFormat() const { return static_cast<TMyTableRowFormat*>(GetProperty(4)); }
  TMyTableInsertMethod* GetInsertMethod() const { return static_cast<TMyTableInsertMethod*>(GetProperty(5)); }
  TMyTableUnionTablesProperty* GetUnionTables() const {
    return static_cast<TMyTableUnionTablesProperty*>(GetProperty(10));
  }
  TMyTableLoadedNationalOptions* GetNationalOptions() const {
    return static_cast<TMyTableLoadedNationalOptions*>(GetProperty(11));
  }
  TMyTableConnectionProperty* GetConnection() const {
    return static_cast<TMyTableConnectionProperty*>(GetProperty(12));
  }
};

// Runs the change of an existing table or column with STRICT_ALL_TABLES in the session's SQL mode, set
// back after. Outside strict mode MODIFY and CHANGE cut strings and clip numbers that the new type
// cannot hold with a mere warning, and DDL cannot be rolled back: strictly, the statement fails
// and the table keeps its rows as they were.
void RunMyTableChangeStrictly(TMetaObject* object, const std::function<void()>& apply);

class TMyTable : public TMetaTable, public IMyNationalDefaults {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override { return TMyCustomTableProperties::ClassRef(); }
    bool ClassHasOwner() const override { return false; }
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMyTable, TMetaTable)
 public:
  explicit TMyTable(TVGObject* parent = nullptr);
  ~TMyTable() override;

  TMyCustomTableProperties* GetMyProperties();
  TMyTableEngine* GetEngine() { return GetMyProperties()->GetEngine(); }
  // The first field, in field order, that is an auto-increment column.
  TMetaObject* GetAutoIncrementField();
  bool HasAutoIncrementField() { return GetAutoIncrementField() != nullptr; }
  bool HasModifiedOptions();
  // The properties clause of an ALTER TABLE.
  void GetAlterOptionsClause(QString& text);
  qint64 GetRowCount() const { return FRowCount; }
  qint64 GetDataLength() const { return FDataLength; }
  const QString& GetCreationTime() const { return FCreationTime; }

  // --- IMyNationalDefaults
  QString GetDefaultCharacterSet() override;
  QString GetDefaultCollation() override;

  // --- TMetaObject
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void ReadNameFromQuery(TEngQuery* query, QString& name) override;
  void GetServerDefinition(QString& text) override;
  void GetInfoText(QString& text) override;
  void GetAlterCommentScript(QString& text) override;
  void GetAlterScript(QString& text) override;
  void ApplyChanges() override;
  void GetRenameScript(QString& text) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

  // --- TMetaTable
  bool SupportsTriggers() override;
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override;
  bool CanBeReferenced() override { return GetEngine()->IsInnoDB(); }
  bool CheckConnectionOnEmpty() override { return true; }
  // The properties clause, the comment and (from 5.1) the partition clause.
  void GetTableOptionsClause(QString& text) override;
  // Never the partitions: they are written inside the partition clause.
  bool IsScriptableChildList(TVGObjectList* list) override;
  // The partition list (from 5.1) after the inherited lists.
  void CreateChildLists() override;
  // A RANGE or LIST partitioned table needs a partition.
  bool IsDefinitionComplete() override;

  // --- Partitioning (5.1 and later)
  bool SupportsPartitioning() { return IsServerVersion(5, 1, 0, 0); }
  TMyPartitioningType* GetPartitioningType() const { return FPartitioningType.get(); }
  const QString& GetPartitioningExpression() const { return FPartitioningExpression; }
  void SetPartitioningExpression(const QString& text);
  // The number of HASH or KEY partitions written while the list has none.
  int GetPartitionCount() const { return FPartitionCount; }
  void SetPartitionCount(int count) { FPartitionCount = count; }
  TMyPartitions* GetPartitions() const { return FPartitions.get(); }
  bool WasPartitioned() const { return FWasPartitioned; }
  // The partition list changed, or a loaded partitioned table lost its partitions.
  bool PartitionsChanged();
  // "PARTITION BY <type> (<expression>)" with the partition definitions or the count;
  // "REMOVE PARTITIONING" when a loaded partitioned table is saved without partitioning.
  void GetPartitionClause(QString& text);

 private:
  QString FServerDefinition;
  qint64 FRowCount = 0;
  qint64 FDataLength = 0;
  QString FCreationTime;
  TOwned<TMyPartitioningType> FPartitioningType;
  QString FPartitioningExpression;
  int FPartitionCount = 0;
  bool FWasPartitioned = false;
  TOwned<TMyPartitions> FPartitions;
};

// The database's tables; without the information schema the rows of views are skipped.
class TMyTables : public TMetaTables {
  VG_OBJECT(TMyTables, TMetaTables)
 public:
  using TMetaTables::TMetaTables;
  // The table of the name. Where the database compares names without case and two tables differ
  // only in case (tables made before the server began to fold names), picking either would
  // compare or change the wrong one: raises naming both.
  TVGObject* FindByName(const QString& name) override;
  bool AcceptQueryRow(TEngQuery* query) override;
  // The database's partition manager reads every table's partitioning first (5.1 and later).
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};
