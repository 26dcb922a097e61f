#pragma once
// The SQLite table-level object kinds: tables with their columns and data types, views, indexes
// with their parts, triggers, foreign keys and checks. SQLite keeps most of them only as CREATE
// text, so each kind takes its facts from that text (SlDDLParsers.h, SlDDLRoutines.h) and from the
// PRAGMAs (table_info, index_info, foreign_key_list). A table loads its columns, indexes, triggers,
// checks and foreign keys with itself. Since SQLite's ALTER TABLE only renames a table and adds a
// column, every other change of a table or of a child living in its CREATE text is one recreate
// script (copy out, drop, create, copy back, indexes and triggers again); every save, drop and
// column reorder runs it through TSlTable::ExecuteRecreateScript (foreign keys off before one
// transaction, checked before the commit), so that no row of another table is touched and a
// failure leaves the table and its data as they were.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaConstraints.h"
#include "MetaField.h"
#include "MetaForeignKey.h"
#include "MetaIndex.h"
#include "MetaTable.h"
#include "MetaTrigger.h"
#include "SlDDLRoutines.h"
#include "VGReordering.h"

#include <QHash>
#include <QSet>

VG_DECLARE_EXCEPTION(ESlRecreateError, Exception);

// The data type of an SQLite column. SQLite keeps a column's declared type as free text; the type
// reads it from the "type" column of PRAGMA table_info: the name is the text before "(", the size
// and precision the numbers inside ("NUMERIC(10,2)"). The families and bounds answer the framework
// from the type names SQLite's own affinity rules give meaning to; the transfer kinds map them to
// and from the server-neutral codes. Type names are written in lower case (the database asks so).
class TSlDataType : public TMetaDataType {
  VG_OBJECT(TSlDataType, TMetaDataType)
 public:
  using TMetaDataType::TMetaDataType;
  // Name, size and precision from a declared type. A parenthesised number that is no plain integer
  // (SQLite takes 0x20 or 10.5 there) gives no size; the declared text stays, and GetSizeProblem
  // says why.
  void SetTypeText(const QString& text);
  const QString& GetDeclaredText() const { return FDeclaredText; }
  // Empty unless the declared size was no plain integer.
  const QString& GetSizeProblem() const { return FSizeProblem; }
  // The declared text while name, size and precision are as declared, so that a recreate keeps
  // every declared size (DECIMAL(31,8), VARCHAR(0x20)); else the text of the parts.
  void GetSQLClause(QString& text) override;
  void Assign(TObject* source) override;
  // INTEGER on a library that knows AUTOINCREMENT (3.1 or later).
  bool IsIntegerAutoIncrementType();

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("INTEGER"); }
  bool HasSize() override;
  bool HasPrecision() override;
  bool IsCharacterType() override;
  bool IsIntegerType() override;
  bool IsFloatType() override;
  bool IsBooleanType() override;
  bool IsDateType() override;
  bool IsTimeType() override;
  bool IsDateTimeType() override;
  bool IsLargeObjectType() override;
  qint32 GetMaxSize() override;
  qint32 GetDefaultSize() override { return 50; }
  qint32 GetDefaultServerSize() override { return 0; }
  qint32 GetDefaultServerPrecision() override { return 0; }
  void GetDefaultValueChoices(QStringList& choices) override;
  quint8 GetTransferKind() override;
  // The unsigned flag of the record travels in its Reserved byte.
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;

 private:
  QString FDeclaredText;
  QString FDeclaredName;
  qint32 FDeclaredSize = 0;
  qint32 FDeclaredPrecision = 0;
  QString FSizeProblem;
};

// A field's state kept for undo: the inherited state, then the SQLite column settings.
class TSlFieldKeeper : public TMetaFieldKeeper {
  VG_CLASS(TSlFieldKeeper, TMetaFieldKeeper)
 public:
  using TMetaFieldKeeper::TMetaFieldKeeper;
  bool IsUnique = false;
  int PrimaryKeyConflict = 0;
  int NotNullConflict = 0;
  int UniqueConflict = 0;
  int CheckConflict = 0;
  QString CheckExpression;
  QString Collation;
  int Generated = 0;
  QString GeneratedExpression;
};

// A column of an SQLite table or view. PRAGMA table_info gives name, type, NOT NULL, default and
// key position; the table's CREATE text reader adds the column constraints the catalog does not
// report. Conflict algorithms are numbers of SQLiteConflictAlgorithms (0 the default, no clause).
// A new column is added with ALTER TABLE ... ADD COLUMN; every other column change recreates the
// table.
class TSlField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    int GetObjectType() const override { return otField; }
    bool ClassHasOwner() const override { return false; }
    bool ClassSupportsComments() const override { return false; }
    // A Boolean dataset column is BOOLEAN; the others as the base maps them.
    void GetTypeNameForFieldType(int fieldType, int size, QString& text, int secondSize) const override;
  };
  VG_OBJECT(TSlField, TMetaField)
 public:
  using TMetaField::TMetaField;
  // Every setting the CREATE text reader gives back to none (the catalog's NOT NULL, key flag and
  // type stay).
  void ResetConstraints();

  bool IsUnique() const { return FIsUnique; }
  int GetPrimaryKeyConflict() const { return FPrimaryKeyConflict; }
  int GetNotNullConflict() const { return FNotNullConflict; }
  int GetUniqueConflict() const { return FUniqueConflict; }
  int GetCheckConflict() const { return FCheckConflict; }
  const QString& GetCheckExpression() const { return FCheckExpression; }
  const QString& GetCollation() const { return FCollation; }
  // Each setter stores a different value and records the change (the field-flags detail for the
  // unique flag, a plain change for the others).
  void SetIsUnique(bool value);
  void SetPrimaryKeyConflict(int value);
  void SetNotNullConflict(int value);
  void SetUniqueConflict(int value);
  void SetCheckConflict(int value);
  void SetCheckExpression(const QString& value);
  void SetCollation(const QString& value);

  // "CHECK(expression)" with its conflict clause; empty without an expression.
  void GetCheckClause(QString& text);
  // "COLLATE name"; empty without a collation.
  void GetCollateClause(QString& text);
  // "ON CONFLICT <keyword>"; empty for 0 or a number out of range.
  static void GetConflictClause(int algorithm, QString& text);
  // One entry per constraint of the column that carries an ON CONFLICT clause, in the order NOT
  // NULL, UNIQUE, PRIMARY KEY, CHECK: "NOT NULL: ", "UNIQUE: ", "PRIMARY KEY ", "CHECK: " followed
  // by the clause's action.
  QStringList GetConflictSummary() const;
  // "AUTOINCREMENT" for an auto-increment INTEGER key on a library that knows it.
  void GetAutoIncrementClause(QString& text);
  // The non-default conflict algorithms, "NOT NULL: IGNORE <br> UNIQUE: REPLACE".
  void GetConstraintSummary(QString& text);
  TSlDataType* GetSlDataType() { return dynamic_cast<TSlDataType*>(GetDataType()); }

  // The type the CREATE text declares, as the reader found it.
  QString TypeName;

  // Generated columns (GENERATED ALWAYS AS (expression) VIRTUAL or STORED) take no value: the
  // server computes them. sgNone for any other column.
  enum TGeneratedKind : int { sgNone = 0, sgVirtual = 2, sgStored = 3 };
  int GetGenerated() const { return FGenerated; }
  void SetGenerated(int kind, const QString& expression);
  const QString& GetGeneratedExpression() const { return FGeneratedExpression; }
  bool IsComputed() override { return FGenerated != sgNone; }
  bool IsAlwaysGenerated() const override { return FGenerated != sgNone; }
  // "GENERATED ALWAYS AS (expression) STORED" for a generated column (which has no default);
  // else the inherited clause.
  void GetDefaultClause(QString& text) override;
  // Empty unless the declared size could not be read (TSlDataType::GetSizeProblem).
  QString GetTypeProblem();
  // The inherited text, then the type's problem when there is one.
  void GetInfoText(QString& text) override;

  // From a row of PRAGMA table_info, or of table_xinfo, whose "hidden" column tells a generated
  // column (its expression comes from the CREATE text).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // ALTER TABLE ... ADD COLUMN where the library has it (3.2 on) and takes the column
  // (AddsInPlace), else the table's recreate.
  void GetDefinition(QString& text) override;
  // What ADD COLUMN takes: no PRIMARY KEY or UNIQUE, no STORED generated column, no default of
  // CURRENT_TIME, CURRENT_DATE, CURRENT_TIMESTAMP or an expression in parentheses, and NOT NULL only
  // with a default other than NULL. Any other new column is added by recreating the table.
  bool AddsInPlace();
  // Every other change recreates the table; a view's column has no script.
  void GetAlterScript(QString& text) override;
  // A column whose only change is its name is renamed in place where the library can
  // (RenamesInPlace): the recreate would write the triggers back as they were, still naming the
  // old column, and leave views and other tables' foreign keys naming it too.
  void GetRenameScript(QString& text) override;
  bool RenamesInPlace();
  void GetDropScript(QString& text, bool cascade) override;
  bool RecreateOnRename() override { return true; }
  // A view's columns follow its query: they are neither renamed nor changed nor edited.
  bool CanRename() override { return TMetaField::CanRename() && GetOwnerTable() != nullptr; }
  bool CanModify() override { return TMetaField::CanModify() && GetOwnerTable() != nullptr; }
  bool CanEdit() override { return GetOwnerTable() != nullptr; }
  // The inherited apply, then the owner reloads fully: a recreate may change every child object.
  void ApplyChanges() override;
  // A dropped one is saved without its own reload; the table reloads afterwards (and frees it).
  bool SaveChanges(bool refreshAfter) override;
  // The drop script runs as a table change.
  void Drop(bool cascade, bool& done) override;
  void AfterMarkDeleted(int /*detail*/) override { SetDeleted(true); }
  void GetColumnDefinition(QString& text) override;
  void GetNullClause(QString& text) override;
  void GetPrimaryKeyClause(QString& text) override;
  void GetColumnConstraintClause(QString& text) override;
  void SetAutoIncrement(bool value) override;
  void SetPrimaryKey(bool value) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  void Assign(TObject* source) override;

 private:
  bool FIsUnique = false;
  int FPrimaryKeyConflict = 0;
  int FNotNullConflict = 0;
  int FUniqueConflict = 0;
  int FCheckConflict = 0;
  QString FCheckExpression;
  QString FCollation;
  int FGenerated = sgNone;
  QString FGeneratedExpression;
};

// The default of a column as PRAGMA table_info gives it, as a column definition writes it back: a
// literal (a signed number, a string, a blob, a word such as NULL or CURRENT_TIMESTAMP) stays as it
// is; any expression gains the enclosing parentheses the catalog left out, without which a CREATE
// TABLE does not take it.
QString SlDefaultFromCatalog(const QString& text);

class TSlForeignKey;

class TSlTable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    int GetObjectType() const override { return otTable; }
    bool ClassHasOwner() const override { return false; }
    // Fields, indexes, triggers, checks, foreign keys, references.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TSlTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  // Foreign keys while the database has them switched on in the module; checks always.
  bool SupportsForeignKeys() override;
  bool SupportsChecks() override { return true; }
  bool SupportsIndexes() override { return true; }
  bool SupportsTriggers() override { return true; }
  // The inherited CREATE TABLE script, then the trigger script of each foreign key.
  void GetCreateScript(QString& text) override;
  TSlField* FindSlField(const QString& name);

  // From a row of the tables query: the columns (PRAGMA table_info), the CREATE text and what
  // its reader adds to the columns.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Named like SQLite's own tables, or a shadow table of a full-text table.
  bool IsSystem() override;
  void GetTableOptionsClause(QString& text) override;
  // Only a key over several columns is a table constraint; one key column carries its own. A
  // WITHOUT ROWID table's key is written as its CREATE text declares it.
  void GetPrimaryKeyClause(QString& text) override;
  // The PRIMARY KEY clause of a WITHOUT ROWID table as its CREATE text declares it: the columns in
  // key order (under their current names) with their collations and sort orders, the conflict
  // clause and the constraint's name. SQLite lists no index for that key, and written from the
  // column flags alone it would lose all of them (a key COLLATE NOCASE would take 'A' and 'a').
  // False, with the text empty, for another table or when the key columns changed.
  bool GetDeclaredPrimaryKeyClause(QString& text);
  // The key column of a rowid table whose key index is one descending INTEGER column: declared
  // "INTEGER PRIMARY KEY DESC", the one form of an INTEGER key that is no alias of the rowid. Null
  // for any other table.
  TSlField* DescendingIntegerKey();
  // The name the table's text gives that key; empty without one.
  QString DescendingIntegerKeyName();
  // The name the table's text gives the key of a rowid table that no index carries (an INTEGER
  // key, the rowid), declared on the column or as a table constraint, while the field is still
  // that key's one column; empty otherwise.
  QString DeclaredColumnKeyName(TSlField* field);

  // The script that applies every pending change of the table by recreating it: the data go to a
  // temporary table (the table's name followed by 01, or the next free number), the table is
  // dropped and created from its changed definition, the data of the columns that exist on the
  // server come back (from their loaded names into their current names), the temporary table is
  // dropped and the plain indexes and the triggers are created again. The excluded object (a
  // column, key or check being dropped) is left out of the new definition.
  void BuildRecreateScript(QString& script) { BuildRecreateScriptWithout(nullptr, script); }
  void BuildRecreateScriptWithout(TMetaObject* excluded, QString& script);
  // On the clone: the index and foreign-key columns named like a column of the original that is
  // being renamed take the column's new name, which RenamedColumns holds too.
  void RenameReferencesOfRenamedFields(TSlTable* original);
  // The new name of each column being renamed, by its loaded name in lower case.
  QHash<QString, QString> RenamedColumns;
  // On the clone: the names of the columns the change adds.
  QSet<QString> AddedColumns;
  // Set while a recreate follows a rename in the same script: the table is then found under its
  // new name.
  bool RecreateAfterRename = false;
  // Set only on the clone that writes the new definition.
  bool ScriptingClone = false;
  // The inherited answer; the indexes and triggers are not written by the clone (the recreate
  // script writes them after the data are back).
  bool IsScriptableChildList(TVGObjectList* list) override;
  // The named columns become the key, in order, up to the first name that is no column; only the
  // first changes stays recorded, so that saving runs one recreate.
  void CreatePrimaryKey(const QStringList& fieldNames) override;
  // The key indexes are marked deleted; a key declared on the columns (no index carries it) is
  // taken off the columns.
  void DropPrimaryKey() override;
  // "ALTER TABLE old\r\n  RENAME TO new;".
  void GetRenameScript(QString& text) override;
  // DROP TABLE, then the drops of the triggers on the referenced tables that emulated its keys.
  void GetDropScript(QString& text, bool cascade) override;
  // The DROP TRIGGER statements of the triggers on other tables that emulated the keys; those on
  // this table itself (named serverName in the catalog) are added to own, lower case.
  QStringList EmulationTriggerDrops(const QList<TSlForeignKey*>& keys, const QString& serverName,
                                    QList<QPair<QString, QString>>& own);
  // A table that exists on the server and has a change only a recreate can make (a column changed
  // or dropped, a key, check or foreign key added, changed or dropped, a column added where the
  // library has no ADD COLUMN) applies all its pending changes with one recreate script: one
  // script per changed child would copy the table once per change, and each later copy would read
  // column names the earlier one already changed. A pending rename runs first (ALTER TABLE keeps
  // the other tables' references to the table), and the recreate works on the new name.
  void GetApplyScript(QString& text) override;
  // Whether a pending change needs the table recreated (see GetApplyScript).
  bool NeedsRecreateForChanges();
  // The apply script through ExecuteChangeScript; a new table is created as the framework does.
  void ApplyChanges() override;
  // Runs a script that changes the table through ExecuteRecreateScript on the host's connection,
  // connecting first. A failure raises with the message led by "Table <name> was not changed: ".
  void ExecuteChangeScript(const QString& script);
  // The inherited copy and, from another SQLite table, the facts of its CREATE text.
  void Assign(TObject* source) override;

  // Runs a table's recreate script so that no row of another table changes. Foreign-key
  // enforcement is switched off before the transaction (SQLite ignores the switch inside one), so
  // dropping the old table cascades to no child row; the script runs in one transaction; while
  // enforcement was on, PRAGMA foreign_key_check must find no violation before the commit; while it
  // was off, the change must leave no foreign key without a key or unique set to reference. Any
  // failure rolls back, leaving the table and its data as they were, and raises; enforcement is
  // restored in every case. An open transaction raises ESlRecreateError before anything runs.
  static void ExecuteRecreateScript(TEngConnection* connection, const QString& script);

  // The CREATE TABLE text as the catalog keeps it.
  QString Definition;
  bool WithoutRowid = false;
  // The CREATE text ends with the STRICT option (3.37 on): the columns take values of their
  // declared type only.
  bool Strict = false;
  bool IsFullTextAuxiliary = false;
  // The FOREIGN KEY and REFERENCES clauses of Definition.
  TForeignKeyInfos ForeignKeyInfos;
};

// The columns of a table or view. The columns of a table on the server are reordered by recreating
// the table in the new order; those of a new table or view move in memory only.
class TSlFields : public TMetaFields {
  VG_OBJECT(TSlFields, TMetaFields)
 public:
  using TMetaFields::TMetaFields;
  bool CanReorder() override;
  std::unique_ptr<TVGReorderStrategy> CreateReorderStrategy() override;
};

// Moves the columns in the list, then recreates the table in the new order and reloads the
// columns. A reorder that fails half way recreates nothing and puts the columns back in the order
// the server has, so the table never takes an order nobody asked for.
class TSlFieldReorderStrategy : public TVGSimpleReorderStrategy {
  VG_CLASS(TSlFieldReorderStrategy, TVGSimpleReorderStrategy)
 public:
  // The table must be given.
  TSlFieldReorderStrategy(IOrderable* orderable, TSlTable* table);
  void BeginReorder() override;
  void Apply(const QStringList& newOrder) override;
  void EndReorder() override;

 private:
  TSlTable* FTable;
  bool FApplyFailed = false;
  // The columns in their order before the reorder, put back when it fails.
  QList<TCoreObject*> FOriginalOrder;
};

class TSlView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    int GetObjectType() const override { return otView; }
    bool ClassHasOwner() const override { return false; }
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TSlView, TMetaView)
 public:
  using TMetaView::TMetaView;
  // From a row of the views query: the query text after AS (one starting with WITH or VALUES
  // too; from the first SELECT on when the text has no AS where expected), the view's column list,
  // and the columns (PRAGMA table_info). A view whose SELECT no longer compiles is loaded marked
  // broken instead of failing the refresh; it stays so until a save of the view.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The column list the CREATE text gives the view, "(a, b)" before AS: the names the view's
  // columns have instead of the query's.
  void GetDefinitionClause(int position, QString& text) override;
  void Assign(TObject* source) override;
  // CREATE VIEW, the broken view's error as a comment (outside a save), the view's triggers.
  void GetDefinition(QString& text) override;
  void ApplyChanges() override;
  void RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                       const TMetadataFilter& filter) override;
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  bool SupportsTriggers() override { return true; }
  bool SupportsColumnList() override { return false; }
  bool IsUpdatable() override { return IsServerVersion(3, 0, 0, 0); }

  bool StructureInvalid = false;
  QString StructureError;
  // The text inside the parentheses of the view's column list, as written; empty without one.
  QString ColumnList;
};

// One column term of an index: a column or (from 3.9) an expression, with its collation.
class TSlIndexPart : public TMetaIndexPart {
  VG_OBJECT(TSlIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  const QString& GetCollation() const { return FCollation; }
  void SetCollation(const QString& value);
  void GetCollationClause(QString& text) override;
  bool SupportsSortOrder() override { return true; }
  void Assign(TObject* source) override;

 private:
  QString FCollation;
};

class TSlIndexParts : public TMetaIndexParts {
  VG_OBJECT(TSlIndexParts, TMetaIndexParts)
 public:
  using TMetaIndexParts::TMetaIndexParts;
  bool IsPositionSignificant() override { return true; }
};

// An index of a table. The indexes SQLite makes for PRIMARY KEY and UNIQUE table constraints have
// no CREATE text; they are constraints, written inside CREATE TABLE under the name the table's
// text gives them, and changed or dropped by recreating the table. Plain indexes are created and
// dropped with CREATE INDEX and DROP INDEX.
class TSlIndex : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    int GetObjectType() const override { return otIndex; }
    bool ClassHasOwner() const override { return false; }
    bool ClassSupportsComments() const override { return false; }
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
  };
  VG_OBJECT(TSlIndex, TMetaIndex)
 public:
  using TMetaIndex::TMetaIndex;
  TMetaObjectList* GetParts() { return GetColumns(); }
  // The parts are SQLite parts whatever kind is current.
  void CreateChildLists() override;
  TSlIndexPart* FindPart(const QString& name);
  // A new part of that name at the end of the part list.
  TSlIndexPart* AddPart(const QString& name);

  // The name given in the table's CREATE text to the constraint the index serves; empty when the
  // constraint is unnamed or the index is a plain one.
  const QString& GetConstraintName() const { return FConstraintName; }
  void SetConstraintName(const QString& value);
  // The condition of a partial index's WHERE clause as written; empty for an index of every row.
  const QString& GetWhereCondition() const { return FWhereCondition; }
  // The number of SQLiteConflictAlgorithms of the ON CONFLICT clause of the constraint the index
  // serves; 0 without one.
  int GetConflict() const { return FConflict; }

  // From a row of the indexes query: the parts (PRAGMA index_info), then what the CREATE INDEX text
  // says (expressions, unique, collations, sort orders); an index without text serves a table
  // constraint, named from the table's CREATE text.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A named constraint by its constraint name; any other index by its unqualified name.
  QString GetDisplayName(int mode) override;
  // Named like SQLite's own indexes.
  bool IsSystem() override;
  bool CanModify() override { return !IsSystem(); }
  bool CanDrop() override { return true; }
  // The inherited constraint clause, then its ON CONFLICT clause.
  void GetInlineDefinition(QString& text) override;
  // "CREATE [UNIQUE ]INDEX name\r\n  ON table\r\n  (parts)[\r\n  WHERE condition];"; empty for a system
  // index.
  void GetDefinition(QString& text) override;
  void GetCreateScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void ApplyChanges() override;
  // A dropped one is saved without its own reload; the table reloads afterwards (and frees it).
  bool SaveChanges(bool refreshAfter) override;
  // The drop script runs as a table change.
  void Drop(bool cascade, bool& done) override;
  void StoreOriginalState() override;
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  bool SupportsDescendingColumns() override { return true; }
  bool SupportsExpressions() override { return IsServerVersion(3, 9, 0, 0); }
  void Assign(TObject* source) override;

 private:
  // The key flags of the table's columns go when the index stops being the primary key.
  void ClearPrimaryKeyFields();
  QString FConstraintName;
  QString FWhereCondition;
  int FConflict = 0;
  bool FLoadedAsConstraint = false;
  bool FLoadedAsPrimary = false;
};

class TSlTrigger : public TMetaTrigger {
 public:
  struct TClassMethods : TMetaTrigger::TClassMethods {
    int GetObjectType() const override { return otTrigger; }
    bool ClassHasOwner() const override { return false; }
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TSlTrigger, TMetaTrigger)
 public:
  explicit TSlTrigger(TVGObject* parent = nullptr);
  // sttBefore, sttAfter, sttInsteadOf.
  int Timing = sttBefore;
  // The number of SQLiteTriggerEvents.
  int Event = 0;
  // The columns of UPDATE OF, joined by ", ".
  QString UpdateColumns;
  bool ForEachStatement = false;
  // The expression of the WHEN clause, trimmed.
  QString WhenCondition;
  // Each setter records a change when the value differs.
  void SetTiming(int value);
  void SetEvent(int value);
  void SetUpdateColumns(const QString& value);
  void SetWhenCondition(const QString& value);
  // "BEFORE", "AFTER", "INSTEAD OF".
  QString GetTimingText() const;
  // Bit i for each field i of the owner (the first 32) named in UpdateColumns.
  qint32 GetUpdateColumnsMask();
  // The names of the owner's fields whose bits are set, joined by ", ".
  void GetUpdateColumnsFromMask(qint32 mask, QString& text);

  // From a row of the triggers query: the header from its reader, the WHEN condition, the body
  // from BEGIN on.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  // "DROP TRIGGER <loaded name>;".
  void GetDropScript(QString& text, bool cascade) override;
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  void Assign(TObject* source) override;
};

// A new trigger of table t is named t_ and the default name.
class TSlTriggers : public TMetaTriggers {
  VG_OBJECT(TSlTriggers, TMetaTriggers)
 public:
  using TMetaTriggers::TMetaTriggers;
  int GetNameGenerationKind() override { return 1; }
};

// The timings a trigger may take: INSTEAD OF on a view, BEFORE and AFTER on a table.
class TSlTriggerType : public TMetaTriggerType {
  VG_OBJECT(TSlTriggerType, TMetaTriggerType)
 public:
  using TMetaTriggerType::TMetaTriggerType;
  bool SupportsBefore() override { return !OnView(); }
  bool SupportsAfter() override { return !OnView(); }
  bool SupportsInsteadOf() override { return OnView(); }

 private:
  bool OnView();
};

// A column pair of a foreign key: the child column is its name, the parent column its referenced
// field name.
class TSlForeignKeyPart : public TMetaForeignKeyPart {
 public:
  struct TClassMethods : TMetaForeignKeyPart::TClassMethods {
    // "from" names the part in a row of PRAGMA foreign_key_list, "id" its key.
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
    void GetOIDParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TSlForeignKeyPart, TMetaForeignKeyPart)
 public:
  using TMetaForeignKeyPart::TMetaForeignKeyPart;
  // The inherited load, then the parent column from "to".
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The parts of one key: PRAGMA foreign_key_list lists the pairs of every key of the table, so a
// row belongs to the key whose OID its "id" is.
class TSlForeignKeyParts : public TMetaForeignKeyParts {
  VG_OBJECT(TSlForeignKeyParts, TMetaForeignKeyParts)
 public:
  using TMetaForeignKeyParts::TMetaForeignKeyParts;
  bool AcceptQueryRow(TEngQuery* query) override;
};

// A foreign key of a table, read from PRAGMA foreign_key_list; its id there is its OID (from 0).
// SQLite reports no constraint names: an unnamed key is named "Foreign_key" and its id + 1 in two
// digits, a named one takes its name from the table's CREATE text. A key lives inside CREATE
// TABLE, so every change recreates the table. The settings "create_triggers" and the name
// templates add the triggers that emulate the key where SQLite does not enforce it.
class TSlForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    int GetObjectType() const override { return otForeignKey; }
    bool ClassSupportsComments() const override { return false; }
    // All five actions from 3.6.0, none before.
    bool SupportsRule(int kind, int serverVersion) const override;
    void GetOIDParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TSlForeignKey, TMetaForeignKey)
 public:
  explicit TSlForeignKey(TVGObject* parent = nullptr);
  bool HasOIDValue() override { return true; }
  // The name as loaded from the server.
  void SetLoadedName(const QString& name) {
    SetObjectName(name);
    FLoadedName = name;
  }

  // The first row of the key: id, referenced table, the rules and the first column pair.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetCreateScript(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetRecreateScript(QString& text) override { GetAlterScript(text); }
  void GetDropScript(QString& text, bool cascade) override;
  // The inherited clause; without referenced columns the key references the parent table alone.
  // The deferral words follow the actions.
  void GetInlineDefinition(QString& text) override;
  // The inherited copy and the trigger settings.
  void Assign(TObject* source) override;
  void ApplyChanges() override;
  // A dropped one is saved without its own reload; the table reloads afterwards (and frees it).
  bool SaveChanges(bool refreshAfter) override;
  // The drop script runs as a table change.
  void Drop(bool cascade, bool& done) override;

  // The deferral words of the key's clause in the table's CREATE text ("DEFERRABLE INITIALLY
  // DEFERRED"), which PRAGMA foreign_key_list does not report; empty without any.
  QString Deferral;
  // Trigger emulation settings (property suite "create_triggers", the four templates, the two
  // cascade flags).
  bool CreateTriggers = false;
  QString InsertTemplate;
  QString UpdateTemplate;
  QString RefDeleteTemplate;
  QString RefUpdateTemplate;
  bool CascadeDelete = false;
  bool CascadeUpdate = false;
  // Set once the settings above were written (by the key's property frame): until then a new
  // key is offered with emulation on.
  bool TriggerSettingsStored = false;
  // The four triggers when CreateTriggers is set; empty otherwise.
  void GetForeignKeyTriggerScript(QString& text);
  // The tables and names of the four triggers that emulate the key (its templates, or the
  // default ones): parent update, parent delete, child insert, child update. Empty for a key whose
  // referenced columns cannot be made out, which never had triggers.
  QList<QPair<QString, QString>> EmulationTriggerNames();
  // A new key on a connection that does not start with enforcement on.
  bool OffersTriggerEmulation();
  bool ForeignKeysEnforced();
  // The key's MATCH clauses in the table's CREATE text ("MATCH FULL"), which PRAGMA
  // foreign_key_list does not report; empty without any.
  QString Match;
};

class TSlForeignKeys : public TMetaForeignKeys {
  VG_OBJECT(TSlForeignKeys, TMetaForeignKeys)
 public:
  using TMetaForeignKeys::TMetaForeignKeys;
  // The keys of PRAGMA foreign_key_list (one row per column pair), then their names from the
  // table's CREATE text.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  // The keys in the order the table's text declares them (the PRAGMA numbers the last one 0), new
  // ones last: a recreate keeps their order, and so the ids and the names made of them.
  void GetInlineDefinitions(bool withCaption, const QString& separator, QString& text) override;
};

// A CHECK constraint of a table (column-level ones included); SQLite lists checks nowhere but in
// the CREATE TABLE text, so they are read from it. Every change recreates the table.
class TSlCheck : public TMetaCheck {
 public:
  struct TClassMethods : TMetaCheck::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
    bool UsesModalEditor() const override { return true; }
  };
  VG_OBJECT(TSlCheck, TMetaCheck)
 public:
  using TMetaCheck::TMetaCheck;
  void GetCreateScript(QString& text) override { GetAlterScript(text); }
  void GetRecreateScript(QString& text) override { GetAlterScript(text); }
  void GetAlterScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void ApplyChanges() override;
  // A dropped one is saved without its own reload; the table reloads afterwards (and frees it).
  bool SaveChanges(bool refreshAfter) override;
  // The drop script runs as a table change.
  void Drop(bool cascade, bool& done) override;
};

class TSlChecks : public TMetaChecks {
  VG_OBJECT(TSlChecks, TMetaChecks)
 public:
  using TMetaChecks::TMetaChecks;
  // The CHECK clauses of the table's CREATE text, in text order, with their constraint names.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
  QStringList CheckTexts;
  QStringList CheckNames;
};
