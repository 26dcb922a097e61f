#pragma once
// The columns of MS SQL tables, views, table types and table-valued functions (TMsCustomField,
// TMsField for a table's column, TMsFields), their default (a default constraint of the table, a
// system-named one, or a default object bound with sp_bindefault), their bound rule, the default
// and rule objects of a schema (TMsDefault, TMsRule), a table's default constraints
// (TMsDefaultConstraint) and the minimal index facts a column's scripts need (TMsIndex).
//
// Contract:
// - A column reads its catalog row by the aliases of the column query ("is_primary_key",
//   "is_identity", "is_computed", "is_nullable", "typename", "length", "size", "prec", and with
//   full detail "comment", "is_rowguidcol", "is_replicated", "rule_schema", "rule_name",
//   "use_default_object", "default_schema", "default_name", "default_value", "column_formula",
//   "is_persisted", "ident_seed", "ident_incr"); a column the row lacks reads as empty, False or
//   the stated default.
// - GetColumnDefinition is what CREATE TABLE and ADD write after the quoted name: a computed
//   column "AS <formula> [PERSISTED [NOT NULL]] [PRIMARY KEY]"; any other the type with its
//   COLLATE clause, NOT NULL, the default, PRIMARY KEY, then IDENTITY(seed, increment) where the
//   type can carry it, and ROWGUIDCOL.
// - A changed column of a table becomes ALTER TABLE statements in the server's order: indexes that
//   hold the column and the primary key are dropped around a type or collation change and made
//   again afterwards (in reverse order); the old default and rule go before, the new ones after.
// - Names reach the system procedures (sp_bindefault, sp_bindrule, sp_unbindefault,
//   sp_unbindrule) as N'...' literals with their quotes doubled; bracketed names double "]".
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaField.h"
#include "MetaIndex.h"
#include "MsSQLDataTypes.h"
#include "MsSQLExtendedProperties.h"

class TMetaTable;
class TMsTablePartitionFileGroups;
class TMsCustomField;

// "schema.name" of a catalog row's two columns; the name alone without a schema.
QString MsQualifyName(const QString& schema, const QString& name);
// A name as written inside the system procedures: its parts bracketed (each "]" doubled) and
// joined by ".", the whole as N'...' with its quotes doubled.
QString MsProcedureNameLiteral(const QStringList& parts);
// The text without every pair of parentheses that encloses all of it ("((0))" gives "0";
// "(a)+(b)" stays).
QString MsStripEnclosingParentheses(const QString& text);
// The value of a default object's stored text (what follows the first whole-word AS outside
// strings, brackets and comments, blank lines and line breaks trimmed); raises "Unknown default
// definition!" without one. The value is cut from the original text.
QString MsDefaultValueOfDefinition(const QString& definition);
// The condition of a rule's stored text (what follows the first AS preceded by a blank, a line
// feed or a tab); raises "Unknown rule definition!" without one.
QString MsRuleConditionOfDefinition(const QString& definition);

// Registers the column, default, rule and index classes with the module's class registry.
void MsRegisterColumnClasses();

// ---------------------------------------------------------------------------------------------------
// Defaults and rules of a column

// A reference to an object of a schema by its schema and name.
struct TMsObjectName {
  QString Schema;
  QString Name;
  bool IsEmpty() const { return Name.isEmpty(); }
  bool operator==(const TMsObjectName& other) const { return Schema == other.Schema && Name == other.Name; }
  // "schema.name" (the name alone without a schema).
  QString Qualified() const { return MsQualifyName(Schema, Name); }
  // "[schema].[name]".
  QString Quoted() const;
  // "schema.name" split at the first dot.
  static TMsObjectName Parse(const QString& qualified);
};

// The default of a column: nothing here (view columns and the like).
class TAbstractDefaultValueProperty : public TCustomObjectProperties {
  VG_OBJECT(TAbstractDefaultValueProperty, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  virtual QString GetAddScript() { return {}; }
  virtual QString GetDropScript() { return {}; }
  virtual QString GetInlineClause() { return {}; }
  virtual QString GetBindScript() { return {}; }
  virtual QString GetValueText() { return {}; }
  virtual QString GetConstraintName() { return {}; }
  virtual QString GetBoundDefaultName() { return {}; }
  virtual void SetValueText(const QString&) {}
  // (bound default "schema.name", constraint name, value).
  virtual void SetDefault(const QString& boundDefault, const QString& constraintName, const QString& value);
  virtual QString GetDisplayText() { return {}; }
  void GetDisplayText(QString& text) override { text = GetDisplayText(); }
};

// Columns that cannot have a default: everything is ignored.
class TEmptyDefaultValueProperty : public TAbstractDefaultValueProperty {
  VG_OBJECT(TEmptyDefaultValueProperty, TAbstractDefaultValueProperty)
 public:
  using TAbstractDefaultValueProperty::TAbstractDefaultValueProperty;
  void SetDefault(const QString&, const QString&, const QString&) override {}
};

// The default of a table-valued function's column: only a value.
class TSimpleDefaultValueProperty : public TAbstractDefaultValueProperty {
  VG_OBJECT(TSimpleDefaultValueProperty, TAbstractDefaultValueProperty)
 public:
  using TAbstractDefaultValueProperty::TAbstractDefaultValueProperty;
  QString GetInlineClause() override;
  QString GetValueText() override { return FValue; }
  void SetValueText(const QString& text) override { FValue = text; }
  void SetDefault(const QString&, const QString&, const QString& value) override;
  QString GetDisplayText() override { return FValue; }
  void Assign(TObject* source) override;

 private:
  QString FValue;
};

// The default of a table's column: at most one of a bound default object, a default constraint
// (named, or with a name the server chose) and a bare value (a constraint named by the server once
// scripted). The values at the last load or save are kept: the alter script drops by them and adds
// by the current ones.
class TDefaultValueProperty : public TAbstractDefaultValueProperty {
  VG_OBJECT(TDefaultValueProperty, TAbstractDefaultValueProperty)
 public:
  using TAbstractDefaultValueProperty::TAbstractDefaultValueProperty;
  // Binds the default object, else adds the constraint (ADD [CONSTRAINT name] DEFAULT value FOR
  // column); empty without a default.
  QString GetAddScript() override;
  // Unbinds the default object, else drops the constraint; the loaded one while the property is
  // modified, else the current one.
  QString GetDropScript() override;
  // "CONSTRAINT [name] DEFAULT value" or "DEFAULT value"; empty for a bound default.
  QString GetInlineClause() override;
  QString GetBindScript() override;
  QString GetValueText() override { return FValue; }
  QString GetConstraintName() override { return FConstraintName; }
  // The constraint name at the last load or save.
  const QString& GetSavedConstraintName() const { return FSavedConstraintName; }
  QString GetBoundDefaultName() override { return FBoundDefault.Qualified(); }
  // Accepts only a bound default, only a value, a constraint name with a value, or nothing; any
  // other combination fails an assertion. A bare value keeps the current constraint name.
  void SetDefault(const QString& boundDefault, const QString& constraintName, const QString& value) override;
  QString GetDisplayText() override;
  void ResetValues() override;
  void SaveOriginalValues() override;
  void Assign(TObject* source) override;
  // Whether the default is a constraint the server named: it is written without a name.
  bool IsSystemNamed() const { return FSystemNamed; }
  void SetSystemNamed(bool value) { FSystemNamed = value; }
  TMsCustomField* GetField();

 private:
  QString TableName();
  QString ColumnName();
  QString AddStatement(const QString& constraintName, const QString& value);
  QString FValue;
  QString FConstraintName;
  TMsObjectName FBoundDefault;
  bool FSystemNamed = false;
  QString FSavedValue;
  QString FSavedConstraintName;
  TMsObjectName FSavedBoundDefault;
};

// The rule bound to a column (sp_bindrule); the rule bound before the last change is unbound
// first.
class TMsRuleReference : public TCustomObjectProperties {
  VG_OBJECT(TMsRuleReference, TCustomObjectProperties)
 public:
  using TCustomObjectProperties::TCustomObjectProperties;
  const TMsObjectName& GetRule() const { return FRule; }
  const TMsObjectName& GetPreviousRule() const { return FPrevious; }
  // A different rule ("schema.name") marks the property modified; the previous one is kept.
  void SetRuleName(const QString& qualified);
  // The rule as loaded: no change, and it becomes the previous one too.
  void LoadRuleName(const QString& qualified);
  // "EXEC sp_bindrule N'[schema].[rule]', N'<column>'" with GO; empty without a rule.
  QString GetBindScript(const QString& columnName);
  // "EXEC sp_unbindrule N'<column>'" with GO; empty when no rule was bound.
  QString GetUnbindScript(const QString& columnName);
  void ClearModified(bool keep) override;
  void GetDisplayText(QString& text) override { text = FRule.Qualified(); }
  void Assign(TObject* source) override;

 private:
  TMsObjectName FRule;
  TMsObjectName FPrevious;
};

// ---------------------------------------------------------------------------------------------------
// Columns

// The property set of a column: its bound rule, its comment and its default, made in this order.
// A column of a table or table type defaults to nothing here (TEmptyDefaultValueProperty).
class TMsCustomFieldProperties : public TCustomMetaObjectProperties {
  VG_OBJECT(TMsCustomFieldProperties, TCustomMetaObjectProperties)
 public:
  explicit TMsCustomFieldProperties(TVGObject* parent = nullptr);
  TMsRuleReference* GetRule() const { return FRule; }
  TMsCommentProperty* GetComment() const { return FComment; }
  TAbstractDefaultValueProperty* GetDefault() const { return FDefault; }

 protected:
  TMsCustomFieldProperties(TVGObject* parent, TVGObjectClass defaultClass);

 private:
  TMsRuleReference* FRule = nullptr;
  TMsCommentProperty* FComment = nullptr;
  TAbstractDefaultValueProperty* FDefault = nullptr;
};

// The property set of a table's column: its default is a default constraint or a bound default
// object (TDefaultValueProperty); a column of another kind of owner (a view) has none.
class TMsTableFieldProperties : public TMsCustomFieldProperties {
  VG_OBJECT(TMsTableFieldProperties, TMsCustomFieldProperties)
 public:
  explicit TMsTableFieldProperties(TVGObject* parent = nullptr);
};

class TMsCustomField : public TMetaField, public IExtendedPropertiesContainer {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    void GetTypeNameForFieldType(int fieldType, int size, QString& text, int secondSize) const override;
    // The framework's, and extended properties from 2000.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // TMsFieldKeeper.
    TVGObjectKeeperClass GetKeeperClass() const override;
    // TMsCustomFieldProperties: the rule, the comment and the default.
    TVGObjectClass GetPropertiesClass() const override;
  };
  VG_OBJECT(TMsCustomField, TMetaField)
 public:
  explicit TMsCustomField(TVGObject* parent = nullptr);
  ~TMsCustomField() override;

  TMsDataType* GetMsDataType() { return dynamic_cast<TMsDataType*>(GetDataType()); }
  const QString& GetFormula() const { return FFormula; }
  void SetFormula(const QString& value);
  bool GetPersisted() const { return FPersisted; }
  // Records detail 102; switching it off also clears the primary-key and not-null flags.
  void SetPersisted(bool value);
  bool GetRowGuidCol() const { return FRowGuidCol; }
  void SetRowGuidCol(bool value);
  int GetIdentitySeed() const { return FIdentitySeed; }
  int GetIdentityIncrement() const { return FIdentityIncrement; }
  void SetIdentitySeed(int value) { FIdentitySeed = value; }
  void SetIdentityIncrement(int value) { FIdentityIncrement = value; }
  bool GetNotForReplication() const { return FNotForReplication; }
  void SetNotForReplication(bool value) { FNotForReplication = value; }
  QString GetRuleName() { return GetRuleReference()->GetRule().Qualified(); }
  void SetRuleName(const QString& qualified) { GetRuleReference()->SetRuleName(qualified); }
  // The sub-properties of the column's property set.
  TMsCustomFieldProperties* GetFieldProperties();
  TMsRuleReference* GetRuleReference() { return GetFieldProperties()->GetRule(); }
  TAbstractDefaultValueProperty* GetDefaultProperty() { return GetFieldProperties()->GetDefault(); }
  TMsCommentProperty* GetCommentProperty() { return GetFieldProperties()->GetComment(); }
  // (bound default "schema.name", constraint name, value), through the default property.
  void SetDefault(const QString& boundDefault, const QString& constraintName, const QString& value);
  // The statements after CREATE TABLE and ADD: the bound default's and the rule's bindings.
  QString GetPostCreateScript();
  // Not computed, 2000 and later, and a character or user-defined type.
  bool CanHaveCollation();
  bool IsCollationEditable();
  virtual bool SupportsNotForReplication() { return false; }
  virtual bool CanBePersisted() { return false; }
  virtual bool CanHaveRule();
  // The column's name as the system procedures take it: its table's and its own.
  QString GetProcedureName();

  // --- Overrides
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }
  bool IsComputed() override { return FIsComputedFlag || !FFormula.trimmed().isEmpty(); }
  void GetColumnDefinition(QString& text) override;
  void GetDefaultClause(QString& text) override { text = GetDefaultProperty()->GetInlineClause(); }
  // NOT NULL for a column that is not null and not part of the primary key.
  void GetNullClause(QString& text) override;
  // Nothing where the table has a primary-key index: the index writes the key (its columns may not
  // be read yet, so the column could not tell that it is one of them); else the framework's.
  void GetPrimaryKeyClause(QString& text) override;
  void GetDefaultValue(QString& text) override { text = GetDefaultProperty()->GetDisplayText(); }
  // A default object's name binds it; other text is a value under the current constraint name;
  // empty text means no default.
  void SetDefaultValue(const QString& text) override;
  bool CanHaveDefault() override;
  bool CanRename() override;
  // A function's column: no default, no rule, and it can be dropped.
  bool CanDrop() override;
  // From 2005 Select and References of a function's column, Select, Insert, Update, Delete and
  // References of others; before, Select and Update.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool NeedsRecreate() override { return HasChangeDetail(116); }
  bool RecreateOnRename() override { return false; }
  QString GetComment();
  void SetComment(const QString& value) override;
  void GetCommentScript(QString& text) override { text = GetCommentProperty()->GetCreateScript(); }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void GetInfoText(QString& text) override;
  void ClearModifications(bool keep) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  // The framework's values, then the column's own, the default last.
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  bool IsAlwaysGenerated() const override { return FIsComputedFlag || !FFormula.trimmed().isEmpty(); }

 protected:
  int MajorVersion();
  // The column belongs to a function (a table-valued function's result).
  bool OwnedByFunction();

 private:
  QString FFormula;
  bool FIsComputedFlag = false;
  bool FPersisted = false;
  bool FRowGuidCol = false;
  bool FNotForReplication = false;
  int FIdentitySeed = 1;
  int FIdentityIncrement = 1;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
};

// A column kept for a revert: its formula, identity, ROWGUIDCOL, rule and default besides the
// framework's values.
class TMsFieldKeeper : public TMetaFieldKeeper {
  VG_CLASS(TMsFieldKeeper, TMetaFieldKeeper)
 public:
  using TMetaFieldKeeper::TMetaFieldKeeper;
  QString Formula;
  bool Persisted = false;
  bool RowGuidCol = false;
  int IdentitySeed = 1;
  int IdentityIncrement = 1;
  bool NotForReplication = false;
  QString RuleName;
  QString BoundDefault;
  QString ConstraintName;
  QString DefaultValue;
};

// The column of a table: the one that writes ADD, DROP and ALTER COLUMN statements.
class TMsField : public TMsCustomField {
 public:
  struct TClassMethods : TMsCustomField::TClassMethods {
    // TMsTableFieldProperties: the default of a table's column.
    TVGObjectClass GetPropertiesClass() const override;
  };
  VG_OBJECT(TMsField, TMsCustomField)
 public:
  using TMsCustomField::TMsCustomField;

  bool SupportsNotForReplication() override { return true; }
  bool CanBePersisted() override;
  // ALTER TABLE ... ADD <column>, then the bindings.
  void GetDefinition(QString& text) override;
  // The default's and the rule's removal, then ALTER TABLE ... DROP COLUMN.
  void GetDropScript(QString& text, bool cascade) override;
  void GetAlterScript(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetAlterCommentScript(QString& text) override { text = FCommentAlter(); }
  void SaveToTransferInfo(TVGFieldSerializationInfo& info) override;
  void LoadFromTransferInfo(const TVGFieldSerializationInfo& info) override;

 private:
  QString FCommentAlter() { return GetCommentProperty()->GetAlterScript(); }
  // "ALTER TABLE <table>\r\n  <clause>" with GO.
  QString TableStatement(const QString& clause);
};

// The columns of an MS SQL table.
class TMsFields : public TMetaFields {
  VG_OBJECT(TMsFields, TMetaFields)
 public:
  using TMetaFields::TMetaFields;
  // The column names joined by ", ", each bracketed where the database says it needs quoting.
  QString GetNamesText() override;
  TMetaField* GetPrimaryKeyField();
  TMetaField* GetIdentityField();
  // Some column is TEXT, NTEXT or IMAGE.
  bool HasLargeObjectColumn();
};

// ---------------------------------------------------------------------------------------------------
// Indexes and key constraints (MsSQLIndexes.cpp)

// Kinds of a secondary XML index.
enum TMsXmlIndexType : quint8 { xitPath = 0, xitValue = 1, xitProperty = 2 };

// An index of a table or view, and the primary key or unique constraint it backs: CLUSTERED and
// XML indexes, the WITH options in the 2000 form (bare words) and the 2005 form ("NAME = value"
// inside parentheses), the filegroup of an index apart from its table's, the SET statements an
// index of a view needs, and DROP INDEX in both forms.
//
//   CREATE UNIQUE CLUSTERED INDEX [ix]
//     ON [dbo].[t]
//     ([a], [b] DESC)
//     WITH (
//       FILLFACTOR = 80
//     )
//   GO
//
// A secondary XML index names the primary XML index of its column (USING XML INDEX ... FOR PATH,
// VALUE or PROPERTY); one whose primary is not among the table's indexes cannot be written.
class TMsIndexProperties;

class TMsIndex : public TMetaIndex, public IExtendedPropertiesContainer {
 public:
  struct TClassMethods : TMetaIndex::TClassMethods {
    // TMsIndexProperties: the data space (MsSQLStorage.h).
    TVGObjectClass GetPropertiesClass() const override;
    // The framework's, the included columns from 2005 (a whole table's refresh loads them with the
    // key columns), and extended properties from 2000.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TMsIndex, TMetaIndex)
 public:
  explicit TMsIndex(TVGObject* parent = nullptr);
  ~TMsIndex() override;
  TMsIndexProperties* GetIndexProperties();
  // The extended properties of the index (schema, table or view, index), MS_Description aside.
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }
  // With its parents: "schema.table.index"; else the framework's.
  QString GetFullName(int mode, bool includeParents) override;
  // An index of a table, or a new one: the server renames no index of a view.
  bool CanRename() override;
  bool IsClustered() const { return FClustered; }
  void SetClustered(bool value);
  int GetFillFactor() const { return FFillFactor; }
  void SetFillFactor(int value);
  bool GetPadIndex() const { return FPadIndex; }
  void SetPadIndex(bool value);
  bool GetIgnoreDupKey() const { return FIgnoreDupKey; }
  void SetIgnoreDupKey(bool value);
  bool GetStatisticsNoRecompute() const { return FNoRecompute; }
  void SetStatisticsNoRecompute(bool value);
  // Effective from 2000 on only.
  bool GetSortInTempDb();
  void SetSortInTempDb(bool value);
  bool GetAllowRowLocks() const { return FAllowRowLocks; }
  void SetAllowRowLocks(bool value);
  bool GetAllowPageLocks() const { return FAllowPageLocks; }
  void SetAllowPageLocks(bool value);
  int GetMaxDop() const { return FMaxDop; }
  void SetMaxDop(int value);
  bool IsXmlIndex() const { return FXml; }
  void SetXmlIndex(bool value) { FXml = value; }
  // Marks the primary XML index of a column.
  bool GetXmlFlag() const { return FXmlFlag; }
  void SetXmlFlag(bool value) { FXmlFlag = value; }
  TMsXmlIndexType GetXmlIndexType() const { return FXmlIndexType; }
  void SetXmlIndexType(TMsXmlIndexType value);
  // The filegroup (or partition scheme) of the index, its property set's data space; empty for the
  // server's default. A different name records a property change.
  QString GetFileGroup();
  void SetFileGroup(const QString& value);
  // Some column of the index is of type xml (2005 and later).
  bool HasXmlColumn();
  // This XML index is written as the PRIMARY XML index of its column.
  bool IsPrimaryXml();
  // The primary XML index this secondary one builds on: another index of the owner with the XML
  // flag and the same first column; null when there is none.
  TMsIndex* FindPrimaryXmlIndex();
  // The WITH items joined by ",\r\n" (see the class comment), from 2008 with the partitions'
  // DATA_COMPRESSION; empty when none applies.
  QString GetOptionsText();
  // The partitions with their data compression (2008 and later); null before.
  TMsTablePartitionFileGroups* GetPartitions() const;
  // The framework's lists, then from 2008 the partitions.
  void CreateChildLists() override;
  // "WITH (\r\n  items\r\n)" from 2005, "WITH\r\n  items" before; empty without items.
  QString GetWithClause();

  void Assign(TObject* source) override;
  // The framework's fields, then the clustered and XML flags; with details the options.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetIndexTypeKeyword(QString& text) override;
  // INCLUDE, the XML USING clause, WITH and the filegroup's ON, each on a line of its own.
  void GetIndexOptionsClause(QString& text) override;
  // An index of a view is preceded by the SET statements such an index needs.
  void GetDefinition(QString& text) override;
  void GetDropIndexScript(bool cascade, QString& text) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool IsEnabled() override;
  void SetEnabled(bool value) override;
  bool ReadIsUniqueFromQuery(TEngQuery* query) override;
  bool SupportsDescendingColumns() override;
  bool SupportsIncludedColumns() override;
  // Only a change of the comment alone keeps the index.
  bool NeedsRecreate() override;
  // A key whose name the server made is made again under its new name.
  bool RecreateOnRename() override;
  // While a rename is pending, the key is made again as named by the user: the system-named mark
  // is let go of for the script and put back afterwards.
  void GetRecreateScript(QString& text) override;
  // The framework's lines, then one line per extended property.
  void GetInfoText(QString& text) override;

 private:
  int MajorVersion();
  // Records a property change when the value differs.
  template <typename T>
  void Store(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }

  bool FClustered = false;
  int FFillFactor = 0;
  bool FPadIndex = false;
  bool FIgnoreDupKey = false;
  bool FNoRecompute = false;
  bool FSortInTempDb = false;
  bool FAllowRowLocks = true;
  bool FAllowPageLocks = true;
  int FMaxDop = 0;
  bool FXml = false;
  bool FXmlFlag = false;
  TMsXmlIndexType FXmlIndexType = xitPath;
  bool FLoadedClustered = false;
  bool FLoadedPrimary = false;
  bool FLoadedXml = false;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
  TOwned<TMetaObjectList> FPartitions;
};

// A column of an MS SQL index: descending order from 2000 on ("is_descending_key").
class TMsIndexPart : public TMetaIndexPart {
  VG_OBJECT(TMsIndexPart, TMetaIndexPart)
 public:
  using TMetaIndexPart::TMetaIndexPart;
  bool SupportsSortOrder() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The indexes of a table or view.
class TMsIndexes : public TMetaIndexes {
  VG_OBJECT(TMsIndexes, TMetaIndexes)
 public:
  using TMetaIndexes::TMetaIndexes;
};

// Some index of the list is clustered.
bool MsHasClusteredIndex(TMetaObjectList* indexes);

// ---------------------------------------------------------------------------------------------------
// Default and rule objects of a schema, default constraints of a table

// What default and rule objects share: the text the server stores, the value cut from it, the
// extended properties, and a new object when the value or the name changes.
class TMsSchemaTextObject : public TMetaObject, public IExtendedPropertiesContainer {
  VG_OBJECT(TMsSchemaTextObject, TMetaObject)
 public:
  explicit TMsSchemaTextObject(TVGObject* parent = nullptr);
  ~TMsSchemaTextObject() override;
  // The default's value, the rule's condition.
  const QString& GetValue() const { return FValue; }
  // A different value records detail 8: the object is made again.
  void SetValue(const QString& value);
  const QString& GetDefinitionText() const { return FDefinition; }
  // With full detail "definition" (2005 and later) or "text"; the value is cut from it.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE <keyword> [schema].[name] ... with GO, then the extended properties.
  void GetDefinition(QString& text) override;
  // DROP <keyword> [schema].[name] with GO.
  void GetDropScript(QString& text, bool cascade) override;
  bool NeedsRecreate() override { return HasChangeDetail(8); }
  bool RecreateOnRename() override { return NeedsRecreate(); }
  void GetTypeKeyword(int purpose, QString& text) override;
  bool IsSystem() override { return false; }
  TExtendedPropertiesContainer* GetExtendedPropertiesContainer() override {
    return FExtendedProperties.get();
  }

 protected:
  virtual QString Keyword() const { return {}; }
  virtual QString ValueOfDefinition(const QString& definition) const { return definition; }
  // The statement after "CREATE <keyword> <name>".
  virtual QString ValueClause() const { return {}; }

 private:
  QString FValue;
  QString FDefinition;
  std::unique_ptr<TExtendedPropertiesContainer> FExtendedProperties;
};

// A default object: CREATE DEFAULT [schema].[name] AS <value>.
class TMsDefault : public TMsSchemaTextObject {
 public:
  struct TClassMethods : TMsSchemaTextObject::TClassMethods {
    int GetHelpTopicKind() const override { return 110; }
  };
  VG_OBJECT(TMsDefault, TMsSchemaTextObject)
 public:
  using TMsSchemaTextObject::TMsSchemaTextObject;

 protected:
  QString Keyword() const override { return QStringLiteral("DEFAULT"); }
  QString ValueOfDefinition(const QString& definition) const override {
    return MsDefaultValueOfDefinition(definition);
  }
  QString ValueClause() const override { return QStringLiteral(" AS ") + GetValue(); }
};

// A rule object: CREATE RULE [schema].[name]\r\nAS\r\n  <condition>.
class TMsRule : public TMsSchemaTextObject {
  VG_OBJECT(TMsRule, TMsSchemaTextObject)
 public:
  using TMsSchemaTextObject::TMsSchemaTextObject;
  const QString& GetCondition() const { return GetValue(); }
  void SetCondition(const QString& value) { SetValue(value); }

 protected:
  QString Keyword() const override { return QStringLiteral("RULE"); }
  QString ValueOfDefinition(const QString& definition) const override {
    return MsRuleConditionOfDefinition(definition);
  }
  QString ValueClause() const override { return QStringLiteral("\r\nAS\r\n  ") + GetValue(); }
};

// The rule objects of a schema.
class TMsRules : public TMetaObjectList {
  VG_OBJECT(TMsRules, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

// A default constraint of a table: its value, its column and whether the server named it.
class TMsDefaultConstraint : public TMetaObject {
  VG_OBJECT(TMsDefaultConstraint, TMetaObject)
 public:
  using TMetaObject::TMetaObject;
  const QString& GetValue() const { return FValue; }
  void SetValue(const QString& value);
  const QString& GetFieldName() const { return FFieldName; }
  void SetFieldName(const QString& value);
  bool IsSystemNamed() const { return FSystemNamed; }
  bool IsDisabled() const { return FDisabled; }
  // The framework's fields, "column_name", "default_value" (enclosing parentheses removed),
  // "is_system_named", "is_disabled".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "DEFAULT <value>", after "CONSTRAINT [name] " unless the server named it.
  void GetInlineDefinition(QString& text);
  // "ALTER TABLE <table>\r\n  ADD [CONSTRAINT [name] \r\n    ]DEFAULT <value> FOR [column]" with GO;
  // empty without a value.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  bool NeedsRecreate() override { return true; }
  bool RecreateOnRename() override { return true; }
  void SetObjectName(const QString& name) override;
  void GetTypeKeyword(int purpose, QString& text) override;
  bool IsSystem() override { return false; }

 private:
  QString FValue;
  QString FFieldName;
  bool FSystemNamed = false;
  bool FDisabled = false;
};

// The default constraints of a table.
class TMsDefaultConstraints : public TMetaObjectList {
  VG_OBJECT(TMsDefaultConstraints, TMetaObjectList)
 public:
  explicit TMsDefaultConstraints(TVGObject* parent = nullptr);
  // The constraint of that name (as the catalog spells it); null when there is none.
  TMsDefaultConstraint* FindConstraint(const QString& name);
};
