#pragma once
// The SQLite table-level object kinds: tables with their columns and data types, views, indexes
// with their parts, triggers and foreign keys. Each kind keeps the facts the readers find in its
// CREATE text (SlDDLParsers.h). Tables and columns load from the catalog (the tables query,
// PRAGMA table_info) and write their scripts; since SQLite's ALTER TABLE only renames a table and
// adds a column, every other table change is a recreate script (copy out, drop, create, copy
// back), run through TSlTable::ExecuteRecreateScript so that no row of another table is touched
// and a failure leaves the table as it was.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "SlDDLRoutines.h"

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
  // Name, size and precision from a declared type. Raises a conversion error when a parenthesised
  // number is not an integer.
  void SetTypeText(const QString& text);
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
  // "AUTOINCREMENT" for an auto-increment INTEGER key on a library that knows it.
  void GetAutoIncrementClause(QString& text);
  // The non-default conflict algorithms, "NOT NULL: IGNORE <br> UNIQUE: REPLACE".
  void GetConstraintSummary(QString& text);
  TSlDataType* GetSlDataType() { return dynamic_cast<TSlDataType*>(GetDataType()); }

  // The type the CREATE text declares, as the reader found it.
  QString TypeName;

  // From a row of PRAGMA table_info.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // ALTER TABLE ... ADD COLUMN where the library has it (3.2 on), else the table's recreate.
  void GetDefinition(QString& text) override;
  // Every other change recreates the table; a view's column has no script.
  void GetAlterScript(QString& text) override;
  void GetRenameScript(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  bool RecreateOnRename() override { return true; }
  // A view's columns follow its query: they are neither renamed nor changed nor edited.
  bool CanRename() override { return TMetaField::CanRename() && GetOwnerTable() != nullptr; }
  bool CanModify() override { return TMetaField::CanModify() && GetOwnerTable() != nullptr; }
  bool CanEdit() override { return GetOwnerTable() != nullptr; }
  // The inherited apply, then the owner reloads fully: a recreate may change every child object.
  void ApplyChanges() override;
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
};

// The default of a column as PRAGMA table_info gives it, as a column definition writes it back: an
// expression that calls a function ("(" before any quote) gains enclosing parentheses.
QString SlDefaultFromCatalog(const QString& text);

class TSlTable : public TMetaTable {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    int GetObjectType() const override { return otTable; }
  };
  VG_OBJECT(TSlTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;
  bool SupportsForeignKeys() override { return true; }
  bool SupportsIndexes() override { return true; }
  bool SupportsTriggers() override { return true; }
  TSlField* FindSlField(const QString& name);

  // From a row of the tables query: the columns (PRAGMA table_info), the CREATE text and what
  // its reader adds to the columns.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Named like SQLite's own tables, or a shadow table of a full-text table.
  bool IsSystem() override;
  void GetTableOptionsClause(QString& text) override;
  // Only a key over several columns is a table constraint; one key column carries its own.
  void GetPrimaryKeyClause(QString& text) override;

  // The script that applies every pending change of the table by recreating it: the data go to a
  // temporary table (the table's name followed by 01, or the next free number), the table is
  // dropped and created from its changed definition, the data of the columns that exist on the
  // server come back (from their loaded names into their current names), the temporary table is
  // dropped and the plain indexes and the triggers are created again. The excluded object (a
  // column, key or check being dropped) is left out of the new definition.
  void BuildRecreateScript(QString& script) { BuildRecreateScriptWithout(nullptr, script); }
  void BuildRecreateScriptWithout(TMetaObject* excluded, QString& script);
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
  // The inherited copy and, from another SQLite table, the facts of its CREATE text.
  void Assign(TObject* source) override;

  // Runs a table's recreate script so that no row of another table changes. Foreign-key
  // enforcement is switched off before the transaction (SQLite ignores the switch inside one), so
  // dropping the old table cascades to no child row; the script runs in one transaction; while
  // enforcement was on, PRAGMA foreign_key_check must find no violation before the commit. Any
  // failure rolls back, leaving the table and its data as they were, and raises; enforcement is
  // restored in every case. An open transaction raises ESlRecreateError before anything runs.
  static void ExecuteRecreateScript(TEngConnection* connection, const QString& script);

  // The CREATE TABLE text as the catalog keeps it.
  QString Definition;
  bool WithoutRowid = false;
  bool IsFullTextAuxiliary = false;
  // The FOREIGN KEY and REFERENCES clauses of Definition.
  TForeignKeyInfos ForeignKeyInfos;
};

class TSlView : public TMetaView {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    int GetObjectType() const override { return otView; }
  };
  VG_OBJECT(TSlView, TMetaView)
 public:
  using TMetaView::TMetaView;
  bool SupportsTriggers() override { return true; }
};

// One column term of an index.
class TSlIndexPart : public TMetaIndexPart {
  VG_OBJECT(TSlIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  bool Descending = false;
  QString Collation;
};

class TSlIndexParts : public TMetaIndexParts {
  VG_OBJECT(TSlIndexParts, TMetaIndexParts)
 public:
  using TMetaIndexParts::TMetaIndexParts;
  bool IsPositionSignificant() override { return true; }
};

class TSlIndex : public TMetaIndex {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    int GetObjectType() const override { return otIndex; }
  };
  VG_OBJECT(TSlIndex, TMetaIndex)
 public:
  explicit TSlIndex(TVGObject* parent = nullptr);
  ~TSlIndex() override;
  TMetaObjectList* GetParts() const { return FParts.get(); }
  TSlIndexPart* FindPart(const QString& name);
  // A new part of that name at the end of the part list.
  TSlIndexPart* AddPart(const QString& name);

  bool Unique = false;
  // The name given in the table's CREATE text to the constraint the index serves; empty when the
  // constraint is unnamed or the index is a plain one.
  QString ConstraintName;

 private:
  TOwned<TMetaObjectList> FParts;
};

class TSlTrigger : public TMetaTrigger {
 public:
  struct TClassMethods : TMetaTrigger::TClassMethods {
    int GetObjectType() const override { return otTrigger; }
  };
  VG_OBJECT(TSlTrigger, TMetaTrigger)
 public:
  using TMetaTrigger::TMetaTrigger;
  // sttBefore, sttAfter, sttInsteadOf.
  int Timing = sttBefore;
  // The number of SQLiteTriggerEvents.
  int Event = 0;
  // The columns of UPDATE OF, joined by ", ".
  QString UpdateColumns;
  bool ForEachStatement = false;
};

// Foreign keys carry the numeric id PRAGMA foreign_key_list gives them.
class TSlForeignKey : public TMetaForeignKey {
 public:
  struct TClassMethods : TMetaForeignKey::TClassMethods {
    int GetObjectType() const override { return otForeignKey; }
  };
  VG_OBJECT(TSlForeignKey, TMetaForeignKey)
 public:
  using TMetaForeignKey::TMetaForeignKey;
};
