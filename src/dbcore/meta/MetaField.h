#pragma once
// The column of a table or view (TMetaField), and the items named after such a column that keys and
// indexes are made of (TFieldBasedItem and its list).
//
// A field owns its data type (made on first use from the class manager's data-type class for the
// field's class), holds its nullability, default value, primary-key and auto-increment flags, display
// width and alignment, records their changes for the owning table's apply script, and writes the
// column definition that CREATE TABLE puts after the column name, and the ALTER ... ADD and
// ALTER ... DROP statements of one column. Server kinds derive their field class and override the
// clause operations; the base reads none of the flags from a catalog row, the server class does.
//
// A default value of the single character #0 means "no default": an empty text is stored as #0, so
// a default that is an empty string literal ('') stays distinguishable from none.
//
// Usage:
//   field->SetNotNull(true); field->SetDefaultValue(" 0 ");
//   QString definition; field->GetColumnDefinition(definition);   // "INTEGER NOT NULL DEFAULT 0"
//   field->GetDefinition(definition);   // "ALTER TABLE t\r\n  ADD c INTEGER NOT NULL DEFAULT 0;"
//
// Threads: as every metadata object, one thread at a time.

#include "MetaDataType.h"
#include "MetaObject.h"

class TField;
class TMetaTable;
class TMetaIndex;

// What fields, indexes and keys ask of the table (or other field container) they belong to; each
// answers for a null or column-less container as for an empty one.
// The number of fields flagged primary key.
int CountPrimaryKeyFields(TMetaObject* container);
// The first index flagged primary; null when none is.
TMetaIndex* FindPrimaryKeyIndex(TMetaObject* container);
// The container's foreign-key list; null when it keeps none.
TMetaObjectList* FindForeignKeyList(TMetaObject* container);

// The statement terminator of the object's database; ";" without one.
QString StatementTerminatorOf(TMetaObject* object);
// Keeps the property the class manager made when it is of the wanted kind, else a plain one of
// that kind under the owner (no class manager, or one that answers another kind).
template <typename T>
void AdoptMadeProperty(TOwned<T>& slot, TOwned<TCustomObjectProperties> made, TVGObject* owner) {
  if (made && made->InheritsFrom(T::StaticClass()))
    slot.reset(static_cast<T*>(made.release()));
  else
    slot = MakeOwned<T>(owner);
}

// A column carried between server kinds.
struct TVGFieldSerializationInfo {
  bool NotNull = false;
  bool PrimaryKey = false;
  bool AutoIncrement = false;
  bool HasDefault = false;
  QString Default;
  // The default is one of the source data type's predefined choices.
  bool DefaultIsChoice = false;
  qint32 Reserved1 = 0;
  qint32 Reserved2 = 0;
};

// The text that stands for "no default".
inline QString NoDefaultValue() {
  return QString(QChar(0));
}

class TMetaField : public TMetaObject {
 public:
  struct TClassMethods : TMetaObject::TClassMethods {
    int GetObjectType() const override { return otField; }
    bool ClassHasOwner() const override { return false; }
    int GetHelpTopicKind() const override { return 1; }
    bool UseAddNewCaption() const override { return true; }
    bool UsesModalEditor() const override { return true; }
    // The class manager's fields list class.
    TVGObjectClass GetOwnerClass() const override;
    // The class manager's data-type class for this field class (TMetaDataType without one).
    virtual TVGObjectClass GetDataTypeClass() const;
    // The server type name of a dataset column: the sizes as the dataset field gives them, then
    // GetTypeNameForFieldType. Empty for no field.
    virtual void GetTypeNameForDatasetField(TMetaDatabase* database, TField* field, QString& text) const;
    // The base mapping of dataset field types to type names; server field classes replace it.
    virtual void GetTypeNameForFieldType(int fieldType, int size, QString& text, int secondSize) const;
  };
  VG_OBJECT(TMetaField, TMetaObject)

 public:
  explicit TMetaField(TVGObject* parent = nullptr);
  ~TMetaField() override;
  const TClassMethods* FieldMethods() const { return static_cast<const TClassMethods*>(ClassMethods()); }

  // The data type, made on first use.
  TMetaDataType* GetDataType();

  // --- Flags and values
  bool IsNullable() const { return FNullable; }
  // The catalog's nullability; not used by the texts of the base.
  void SetNullable(bool value) { FNullable = value; }
  virtual bool IsNotNull() { return FNotNull; }
  virtual bool IsPrimaryKey() { return FPrimaryKey; }
  virtual bool IsAutoIncrement() { return FAutoIncrement; }
  virtual void GetDefaultValue(QString& text) { text = FDefaultValue; }
  bool HasDefaultValue() const { return FDefaultValue != NoDefaultValue(); }
  bool IsNotNullChanged() const { return FNotNullChanged; }
  bool IsPrimaryKeyChanged() const { return FPrimaryKeyChanged; }
  int GetColumnNumber() const { return FColumnNumber; }
  void SetColumnNumber(int number) { FColumnNumber = number; }
  // The width the grid gives the column: the data type's size while it is -1; 5 to 25.
  virtual int GetDisplayWidth();
  void SetDisplayWidth(int width) { FDisplayWidth = width; }
  const QString& GetAlignmentValue() const { return FAlignment; }
  void SetAlignment(const QString& alignment) { FAlignment = alignment; }
  // The alignment, or "Right" for a numeric type and "Left" for any other while it is empty.
  void GetAlignment(QString& text);

  // Setters record a property change (detail 6 for the flags, 5 for the default) when the value
  // differs.
  virtual void SetNotNull(bool value);
  // True also makes the column NOT NULL (without recording that).
  virtual void SetPrimaryKey(bool value);
  virtual void SetAutoIncrement(bool value);
  // An empty text means no default.
  virtual void SetDefaultValue(const QString& text);
  // SetPrimaryKey(True), then SetAutoIncrement(True).
  virtual void MakeAutoIncrementKey();
  // The data type takes the other field's data type.
  virtual void AssignDataType(TMetaField* field);

  // --- Clauses
  virtual bool NeedsColumnKeyword() { return false; }
  // "COLUMN " when NeedsColumnKeyword, else empty.
  void GetColumnKeywordText(QString& text);
  // The data type's SQL clause.
  virtual void GetTypeText(QString& text);
  // "DEFAULT <trimmed default>", empty without a default.
  virtual void GetDefaultClause(QString& text);
  // "PRIMARY KEY" for the only primary-key field of a table whose key no index carries.
  virtual void GetPrimaryKeyClause(QString& text);
  virtual void GetColumnConstraintClause(QString& text) { text.clear(); }
  virtual void GetNullClause(QString& text);
  // What CREATE TABLE writes after the column name: type, NULL, DEFAULT, PRIMARY KEY and the
  // constraint clauses, blank-separated.
  virtual void GetColumnDefinition(QString& text);
  virtual void GetEnumerationValues(QStringList& /*strings*/) {}
  // Cleared, then GetEnumerationValues.
  void GetEnumerationValuesList(QStringList& strings);
  // The default is one of the data type's default-value choices.
  bool IsDefaultAmongChoices();

  // --- Capabilities
  virtual bool CanBePrimaryKey();
  virtual bool CanChangeNullability();
  virtual bool CanHaveDefault();
  virtual bool IsComputed() { return false; }

  // --- Table
  // The owner when it is a table; null otherwise.
  TMetaTable* GetOwnerTable();
  // The owner table has a foreign key with a column of exactly this name.
  bool IsForeignKeyColumn();
  // The field is a primary-key field of a table whose primary-key index holds its name; with
  // checkSingle, and the table has at most one primary-key field.
  bool IsInPrimaryKeyIndex(bool checkSingle);

  // --- Dataset columns and transfer
  virtual void AssignFromDatasetField(TMetaDatabase* database, TField* field);
  virtual void SaveToTransferInfo(TVGFieldSerializationInfo& info);
  virtual void LoadFromTransferInfo(const TVGFieldSerializationInfo& info);
  // The server makes every value of the column itself and refuses one an INSERT names (a computed
  // or generated column, an identity GENERATED ALWAYS): a data script leaves the column out. An
  // identity BY DEFAULT is no such column: its values are kept.
  virtual bool IsAlwaysGenerated() const { return false; }

  // --- Data type forwarders
  void SetSize(qint32 value) { GetDataType()->SetSize(value); }
  void SetPrecision(qint32 value) { GetDataType()->SetPrecision(value); }
  void SetMaxSize(bool value) { GetDataType()->SetMaxSize(value); }
  void SetDataTypeName(const QString& name) { GetDataType()->SetObjectName(name); }
  qint32 GetTypeSize() { return GetDataType()->GetSize(); }
  QString GetDataTypeName() { return GetDataType()->GetName(); }
  // The data type's display text.
  void GetDataTypeText(QString& text) { GetDataType()->GetDisplayText(text); }
  bool IsNumeric() { return GetDataType()->IsNumericType(); }
  bool IsCharacterType() { return GetDataType()->IsCharacterType(); }
  bool IsIntegerType() { return GetDataType()->IsIntegerType(); }
  bool IsFloatType() { return GetDataType()->IsFloatType(); }
  bool IsMoneyType() { return GetDataType()->IsMoneyType(); }
  bool IsBooleanType() { return GetDataType()->IsBooleanType(); }
  bool IsDateType() { return GetDataType()->IsDateType(); }
  bool IsTimeType() { return GetDataType()->IsTimeType(); }
  bool IsDateTimeType() { return GetDataType()->IsDateTimeType(); }
  bool IsLargeObjectType() { return GetDataType()->IsLargeObjectType(); }
  bool IsSetType() { return GetDataType()->IsSetType(); }
  bool IsEnumType() { return GetDataType()->IsEnumType(); }

  // --- Overrides
  void Assign(TObject* source) override;
  // The visitor's field visit.
  void Accept(TMetaObjectVisitor& visitor) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  // Inherited lines, the data type where the class manager shows it, and one line per foreign key
  // of the table that uses the column.
  void GetInfoText(QString& text) override;
  int GetImageIndex() override;
  bool CanDuplicate() override { return GetOwnerTable() != nullptr; }
  bool CanDrop() override;
  bool CanCreate(int /*serverVersion*/) override { return false; }
  bool SupportsDependencies() override { return false; }
  bool HasOwner() override { return false; }
  void ClearModifications(bool keep) override;
  // ALTER <owner> ADD of the column; empty without an owner list that accepts items.
  void GetDefinition(QString& text) override;
  // ALTER <owner> DROP of the column; empty without a parent object.
  void GetDropScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int purpose, QString& text) override;

 private:
  TOwned<TMetaDataType> FDataType;
  bool FNullable = true;
  QString FDefaultValue = NoDefaultValue();
  int FColumnNumber = 0;
  bool FNotNull = false;
  bool FPrimaryKey = false;
  bool FAutoIncrement = false;
  bool FNotNullChanged = false;
  bool FPrimaryKeyChanged = false;
  int FDisplayWidth = -1;
  QString FAlignment;
};

// The columns of a table or view.
class TMetaFields : public TMetaObjectList {
  VG_OBJECT(TMetaFields, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
  TMetaField* GetField(int index) { return static_cast<TMetaField*>(GetItem(index)); }
};

// An item named after a column of the field container two levels up (item, key or index,
// container): a column of an index or a key.
class TFieldBasedItem : public TSimpleMetaObject {
  VG_OBJECT(TFieldBasedItem, TSimpleMetaObject)
 public:
  using TSimpleMetaObject::TSimpleMetaObject;
  // The container's field named like the item; null when the grandparent is no field container.
  TMetaField* GetField();
  const QString& GetColumnName() const { return GetName(); }
  void SetColumnName(const QString& name) { SetObjectName(name); }
  // The field's image when the field exists.
  int GetImageIndex() override;
};

class TFieldBasedItems : public TSimpleMetaObjectList {
  VG_OBJECT(TFieldBasedItems, TSimpleMetaObjectList)
 public:
  using TSimpleMetaObjectList::TSimpleMetaObjectList;
};
