#pragma once
// Columns of MySQL tables and views: TMyField and TMyViewField (all behaviour in TMyCustomField)
// read themselves from a row of the column list (information_schema.COLUMNS from 5.0, SHOW
// COLUMNS before) and give the column definition that CREATE TABLE and the ALTER TABLE
// CHANGE/MODIFY statements use. The column's type is a TMyFieldDataType with the column's
// character set and collation.
//
// Defaults: MySQL reports COLUMN_DEFAULT as the bare value; MariaDB (10.2.7 and later) already
// writes it as SQL (string literals quoted, NULL as the word NULL, expressions bare), so a
// MariaDB default is kept as it stands and only a MySQL default is quoted here. Either way the
// loaded default is the text the DEFAULT clause writes back.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MyDataTypes.h"

// The data type of a column: the catalog's type text and name, the national options of the
// column, UNSIGNED and ZEROFILL, and the members of ENUM and SET.
class TMyFieldDataType : public TMyMetaDataType {
 public:
  struct TClassMethods : TMyMetaDataType::TClassMethods {
    TVGObjectClass GetNationalOptionsClass() const override;
  };
  VG_OBJECT(TMyFieldDataType, TMyMetaDataType)
 public:
  explicit TMyFieldDataType(TVGObject* parent = nullptr) : TMyMetaDataType(parent) { MakeNationalOptions(); }
  // COLUMN_TYPE and DATA_TYPE from 5.0 (Type before); CHARACTER_SET_NAME and COLLATION_NAME.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// A field's state kept for undo: the inherited state, the ON UPDATE flag and the generation.
class TMyCustomFieldKeeper : public TMetaFieldKeeper {
  VG_CLASS(TMyCustomFieldKeeper, TMetaFieldKeeper)
 public:
  using TMetaFieldKeeper::TMetaFieldKeeper;
  bool OnUpdate = false;
  QString GenerationExpression;
  bool Stored = false;
};

// The change detail of a changed generation expression.
inline constexpr int mdGenerationExpression = 150;

class TMyCustomField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    TVGObjectClass GetDataTypeClass() const override { return TMyFieldDataType::ClassRef(); }
    TVGObjectKeeperClass GetKeeperClass() const override;
    bool ClassSupportsComments() const override { return true; }
    void GetNameParamName(TMetaObject* owner, int level, QString& name) const override;
  };
  VG_OBJECT(TMyCustomField, TMetaField)
 public:
  using TMetaField::TMetaField;

  TMyFieldDataType* GetMyDataType() { return static_cast<TMyFieldDataType*>(GetDataType()); }
  bool GetOnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(bool value);
  const QString& GetGenerationExpression() const { return FGenerationExpression; }
  // Records the generation change when the text differs.
  void SetGenerationExpression(const QString& text);
  bool IsStored() const { return FStored; }
  void SetStored(bool value);
  bool IsUnsigned() { return GetMyDataType()->IsUnsigned(); }
  bool IsZerofill() { return GetMyDataType()->IsZerofill(); }
  void SetUnsigned(bool value) { GetMyDataType()->SetUnsigned(value); }
  void SetZerofill(bool value) { GetMyDataType()->SetZerofill(value); }
  virtual bool SupportsGenerated();
  // The type supports AUTO_INCREMENT, the column can be a key and is not computed, and the table
  // has no other auto-increment column.
  bool CanBeAutoIncrementKey();
  // "ON UPDATE CURRENT_TIMESTAMP" applies: TIMESTAMP, or DATETIME from 5.6.5.
  bool HasOnUpdateClause();
  // Whether a MySQL COLUMN_DEFAULT text must be quoted to be a literal of the column's type.
  bool DefaultNeedsQuotes(const QString& text);
  void GetAutoIncrementClause(QString& text);
  void GetCommentClause(QString& text);
  // The properties, the data type or a change of name, definition, nullability, comment or
  // generation.
  bool HasOwnChanges() override;

  // --- TMetaObject
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetAlterScript(QString& text) override;
  void ApplyChanges() override;
  void GetRenameScript(QString& text) override;
  // Column comments exist from 4.1.
  virtual bool CommentsSupported() { return IsServerVersion(4, 1, 0, 0); }
  bool IsModified() override { return TMetaField::IsModified() || HasOwnChanges(); }
  void ClearModifications(bool keep) override;
  void GetInfoText(QString& text) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  void Assign(TObject* source) override;

  // --- TMetaField
  bool IsAutoIncrement() override;
  void SetAutoIncrement(bool value) override;
  void GetTypeText(QString& text) override;
  void GetDefaultClause(QString& text) override;
  void GetColumnConstraintClause(QString& text) override;
  void GetNullClause(QString& text) override;
  void GetColumnDefinition(QString& text) override;
  void GetEnumerationValues(QStringList& strings) override;
  bool CanHaveDefault() override { return TMetaField::CanHaveDefault() && !IsComputed(); }
  bool IsComputed() override { return SupportsGenerated() && !FGenerationExpression.trimmed().isEmpty(); }
  // A VIRTUAL or PERSISTENT (STORED) generated column.
  bool IsAlwaysGenerated() const override { return const_cast<TMyCustomField*>(this)->IsComputed(); }
  void SaveToTransferInfo(TVGFieldSerializationInfo& info) override;

 private:
  // The default as the catalog row gives it, made the text of a DEFAULT clause.
  void LoadDefault(TEngQuery* query);
  bool FOnUpdate = false;
  QString FGenerationExpression;
  bool FStored = false;
};

class TMyField : public TMyCustomField {
  VG_OBJECT(TMyField, TMyCustomField)
 public:
  using TMyCustomField::TMyCustomField;
};

// A column of a view: it follows the view's query and is never edited on its own.
class TMyViewField : public TMyField {
 public:
  struct TClassMethods : TMyField::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMyViewField, TMyField)
 public:
  using TMyField::TMyField;
  bool CanEdit() override { return false; }
  bool CanRename() override { return false; }
  bool CanModify() override { return false; }
  bool CanBePrimaryKey() override { return false; }
  bool CommentsSupported() override { return false; }
  bool SupportsGenerated() override { return false; }
};

// The field list: reordered by ALTER TABLE ... MODIFY ... AFTER on existing tables.
class TMyFields : public TMetaFields {
  VG_OBJECT(TMyFields, TMetaFields)
 public:
  using TMetaFields::TMetaFields;
  // Column names are never case-sensitive on the server, whatever it does with table names.
  int CompareNames(const QString& a, const QString& b) override {
    return QString::compare(a, b, Qt::CaseInsensitive);
  }
  bool CanReorder() override;
  std::unique_ptr<TVGReorderStrategy> CreateReorderStrategy() override;
};
