#pragma once
// The tables, columns and views of a Firebird database: TIbFbTable with its column list
// (TIbFbFields) and columns (TIbFbField), and TIbFbView. They read their catalog rows from the
// module's catalog queries (IbFbQueryManager.h: "IsSystem", "RELATION_TYPE", "updatecount" of a
// table; "isprimarykey", "isnotnull", "isidentity", "primarykeyname", "defvalue" of a column;
// "issystem", "viewsource" of a view) and write their DDL: CREATE [GLOBAL TEMPORARY] TABLE with the
// auto-increment generator and trigger of a column, ALTER TABLE for added, dropped, renamed and
// changed columns (type, default, NOT NULL, the primary key over all its columns, identity,
// computed source), and the comments (COMMENT ON from Firebird 2.0, an UPDATE of RDB$DESCRIPTION
// before). A view keeps its complete CREATE VIEW statement as its query text once refreshed.
//
// A column's new type or domain is ALTER COLUMN ... TYPE. The server has no statement that changes
// the character set or collation of an existing column (writing its system tables directly would
// leave the stored text unconverted, and Firebird 3 refuses it): such a change raises an error that
// says so instead of a script that would do nothing or damage the data. Likewise an existing column
// does not become an identity column (or stop being one), and a default changes only from Firebird
// 2.0 on.
//
// Usage, with the Firebird class manager current:
//   auto* table = static_cast<TIbFbTable*>(schema->GetTables()->FindObject("T"));
//   table->RefreshFully();
//   QString sql; table->GetCreateScript(sql);   // the table, its keys, indexes, checks, comments
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"
#include "IbFbDependencies.h"

class TIbFbDatabase;
class TIbFbFieldDataType;

// The privilege kinds of Firebird grants (bits of a privilege set).
enum : int { ibpSelect = 0, ibpInsert = 1, ibpUpdate = 2, ibpDelete = 3, ibpReferences = 4, ibpExecute = 5 };

// Change details of a Firebird column beyond the framework's.
enum : int {
  ibmdType = 2,
  ibmdIdentity = 16,
  ibmdCollation = 101,
  ibmdCharacterSet = 102,
  ibmdDomain = 103,
  ibmdComputedSource = 110,
};

// The Firebird database of an object; null without one.
TIbFbDatabase* IbFbDatabaseOf(TMetaObject* object);
// An integer column of the row; the default when the row lacks it, it is NULL or no number.
int IbFbRowInt(TEngQuery* query, const QString& column, int defaultValue);
// A name column of the row without the blanks that pad it: only trailing ones, for a blank leading
// a quoted name is part of it.
QString IbFbRowName(TEngQuery* query, const QString& column);
// The object's comment as a literal's content: quotes doubled.
QString IbFbCommentLiteral(TMetaObject* object);
// A name inside a /* */ comment of a script, so that a "*/" in it cannot end the comment.
QString IbFbInComment(const QString& name);
// The set of exactly the privilege kinds.
void IbFbSetPrivileges(TMetaObject::TPrivilegeSet& privileges, std::initializer_list<int> kinds);

class TIbFbTable : public TMetaTable, public IFirebirdDependency {
 public:
  struct TClassMethods : TMetaTable::TClassMethods {
    // Columns, indexes, checks, foreign keys and the references of other tables' keys.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TIbFbTable, TMetaTable)
 public:
  using TMetaTable::TMetaTable;

  bool IsTemporary() const { return FTemporary; }
  void SetTemporary(bool value) { FTemporary = value; }
  // A temporary table that keeps its rows at commit.
  bool PreservesRows() const { return FPreservesRows; }
  void SetPreservesRows(bool value) { FPreservesRows = value; }
  // The number of formats the server keeps of the table (a full load); 1 when unknown.
  int GetUpdateCount() const { return FUpdateCount; }

  // --- Primary key (for the column scripts)
  // The name of the table's primary-key constraint, as the server has it; empty without one or
  // without a connection.
  void GetPrimaryKeyName(QString& name);
  // The display names of the key columns joined by ", ".
  void GetPrimaryKeyColumns(QString& text);
  // "ALTER TABLE <table>\r\n  DROP CONSTRAINT <key>;".
  void GetDropPrimaryKeyScript(QString& text);
  // "ALTER TABLE <table>\r\n  ADD CONSTRAINT <key>\r\n  PRIMARY KEY (<columns>);".
  void GetAddPrimaryKeyScript(QString& text);

  // "IsSystem", "RELATION_TYPE" (4 and 5 temporary, 4 keeps its rows) and, on a full load,
  // "updatecount".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "GLOBAL TEMPORARY " for a temporary table.
  void GetCreateTablePrefix(QString& text) override;
  // "ON COMMIT PRESERVE ROWS" for a temporary table that keeps its rows.
  void GetTableOptionsClause(QString& text) override;
  // The framework's script, then the auto-increment script of every auto-increment column.
  void GetCreateScript(QString& text) override;
  void GetCommentStatement(QString& text) override;
  int GetImageIndex() override;
  // Only a new table.
  bool CanRename() override { return IsNew(); }
  bool SupportsForeignKeys() override { return true; }
  bool SupportsChecks() override { return true; }
  bool SupportsTriggers() override { return true; }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override { privileges = 0; }
  bool IsGrantee() override { return false; }
  bool SupportsGrantOption(TMetaObject*) override { return false; }
  void Assign(TObject* source) override;

 private:
  bool FTemporary = false;
  bool FPreservesRows = false;
  int FUpdateCount = 1;

  // IFirebirdDependency: type code 0 both ways. It depends on what its general dependencies, its
  // foreign keys, its columns' domains and its computed columns name; others depend on it through
  // theirs and through their foreign keys and computed columns.
  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool) override { return fbdRelation; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;
};

// The keys of a column's auto-increment settings in its property suite: whether the generator is
// to be created, and the names of the generator, trigger and procedure (empty when none).
inline const QString kCreateAutoIncGenerator = QStringLiteral("CREATE_AUTO_INC_GENERATOR");
inline const QString kAutoIncGeneratorName = QStringLiteral("AUTO_INC_GENERATOR_NAME");
inline const QString kAutoIncTriggerName = QStringLiteral("AUTO_INC_TRIGGER_NAME");
inline const QString kAutoIncProcedureName = QStringLiteral("AUTO_INC_PROCEDURE_NAME");

class TIbFbField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    // The Firebird type of a dataset column type: size is the length, or the scale of a decimal,
    // whose precision is secondSize. A 64-bit integer is BIGINT, a floating-point value DOUBLE
    // PRECISION and an exact decimal DECIMAL, so that no value loses digits.
    void GetTypeNameForFieldType(int fieldType, int size, QString& text, int secondSize) const override;
    // GetTypeNameForFieldType with the column's size and precision.
    void GetTypeNameForDatasetField(TMetaDatabase* database, TField* field, QString& text) const override;
    // TIbFbFieldKeeper.
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TIbFbField, TMetaField)
 public:
  using TMetaField::TMetaField;

  TIbFbFieldDataType* GetFieldDataType();
  bool IsIdentity() const { return FIdentity; }
  // Records change 16 when the value differs.
  void SetIdentity(bool value);
  // "GENERATED BY DEFAULT AS IDENTITY" with the START WITH that makes a recreated column go on
  // after the value its sequence stands at (the declared start when that value is unknown);
  // from Firebird 4 on also GENERATED ALWAYS and INCREMENT BY where the column has them.
  QString IdentityClause();
  const QString& GetUniqueKeyName() const { return FUniqueKeyName; }
  const QString& GetPrimaryKeyName() const { return FPrimaryKeyName; }
  // The column's auto-increment settings in its property bag.
  QString GetAutoIncGeneratorName();
  bool GetCreateAutoIncGenerator();
  QString GetAutoIncTriggerName();
  QString GetAutoIncProcedureName();

  // The type clause and, as switched, CHARACTER SET, DEFAULT, identity, NOT NULL, PRIMARY KEY,
  // UNIQUE and COLLATE; a computed column is its COMPUTED BY clause alone.
  void GetColumnSpecification(bool notNull, bool primaryKey, bool withDefault, bool withCollation,
                              bool unique, QString& text);
  // ALTER TABLE ... ADD of the column under the name; for an existing table with a primary key a
  // new key column re-creates the key over all key columns.
  void GetAddColumnScript(const QString& name, QString& text);
  // The generator, trigger and procedure that number an auto-increment column; empty without a
  // generator name.
  void GetAutoIncrementScript(QString& text);

  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The own flag, or the domain's.
  bool IsNotNull() override;
  // The column's own flag only: a NOT NULL domain constrains its columns itself, and the flag
  // written on the column too would outlive a later DROP NOT NULL of the domain.
  void GetNullClause(QString& text) override;
  // As the owning table or view.
  bool IsSystem() override;
  bool IsComputed() override;
  // A COMPUTED BY column, or an identity GENERATED ALWAYS (Firebird 4 on).
  bool IsAlwaysGenerated() const override;
  bool CanRename() override { return TMetaField::CanRename() && GetOwnerTable() != nullptr; }
  bool CanBePrimaryKey() override { return TMetaField::CanBePrimaryKey() && GetOwnerTable() != nullptr; }
  bool CanHaveDefault() override { return TMetaField::CanHaveDefault() && !FIdentity; }
  bool CanChangeNullability() override { return TMetaField::CanChangeNullability() && !FIdentity; }
  // The add-column script of a column of a table; empty otherwise.
  void GetDefinition(QString& text) override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetRenameScript(QString& text) override;
  void GetAfterRenameScript(QString& text) override { text.clear(); }
  void GetCommentStatement(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetTypeText(QString& text) override;
  // Empty: the default is part of the type text.
  void GetDefaultClause(QString& text) override { text.clear(); }
  void GetColumnDefinition(QString& text) override;
  void GetInfoText(QString& text) override;
  void MakeAutoIncrementKey() override;
  void AssignFromDatasetField(TMetaDatabase* database, TField* field) override;
  void SaveToTransferInfo(TVGFieldSerializationInfo& info) override;
  void Assign(TObject* source) override;
  // The framework's values and the whole identity (its kind, start, step and the value it stands
  // at), so that Cancel puts them back.
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  TIbFbTable* GetIbFbTable();
  // The table's display name (qualified where asked), or the owner's name.
  QString TableDisplayName(int mode);
  // The NOT NULL and primary-key part of the alter script.
  void GetFieldFlagsScript(QString& text);
  // ALTER COLUMN ... TYPE with the type (a domain's name for a column of a domain).
  void GetAlterTypeScript(QString& text);

  bool FIdentity = false;
  // The START WITH of an identity column; 0 when none was given.
  qint64 FIdentityStart = 0;
  // The step of the identity's sequence, and the value it stands at (when the login may read it).
  qint64 FIdentityIncrement = 1;
  qint64 FIdentityValue = 0;
  bool FIdentityValueKnown = false;
  QString FUniqueKeyName;
  QString FPrimaryKeyName;
  // An identity GENERATED ALWAYS (RDB$IDENTITY_TYPE 0, Firebird 4 on).
  bool FIdentityAlways = false;
};

class TIbFbFieldKeeper : public TMetaFieldKeeper {
  VG_CLASS(TIbFbFieldKeeper, TMetaFieldKeeper)
 public:
  using TMetaFieldKeeper::TMetaFieldKeeper;
  bool Identity = false;
  bool IdentityAlways = false;
  qint64 IdentityStart = 0;
  qint64 IdentityIncrement = 1;
  qint64 IdentityValue = 0;
  bool IdentityValueKnown = false;
};

class TIbFbFields : public TMetaFields {
  VG_OBJECT(TIbFbFields, TMetaFields)
 public:
  using TMetaFields::TMetaFields;
  // The owner is a table.
  bool IsTableColumnList();
  bool CanReorder() override;
  std::unique_ptr<TVGReorderStrategy> CreateReorderStrategy() override;
  // The first identity column; null when none is.
  TIbFbField* GetIdentityColumn();
};

class TIbFbView : public TMetaView, public IFirebirdDependency {
 public:
  struct TClassMethods : TMetaView::TClassMethods {
    // Columns.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TIbFbView, TMetaView)
 public:
  using TMetaView::TMetaView;

  bool IsRebuilding() const { return FRebuilding; }
  // "issystem"; on a full load the stored source without its blank lines, the CHECK of a view made
  // WITH CHECK OPTION completed, as the query text.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The framework's refresh; then the complete CREATE VIEW statement becomes the query text.
  void RefreshChildren(int flags, TVGObjectClass itemClass, TVGObjectClass secondItemClass,
                       const TMetadataFilter& filter) override;
  // The framework's step; outside a refresh a text that names the view gives it that name.
  void SetQueryText(const QString& text) override;
  bool UsesSourceAsDefinition() override { return !IsNew() && !FRebuilding; }
  bool NeedsRecreate() override { return HasChangeDetail(mdBody); }
  bool RecreateOnRename() override { return true; }
  bool CanRename() override { return TMetaView::CanRename() && (IsFullyLoaded() || IsNew()); }
  bool IsUpdatable() override { return true; }
  bool SupportsTriggers() override { return true; }
  void GetCommentStatement(QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void GetGranteePrivileges(TPrivilegeSet& privileges) override;
  bool IsGrantee() override { return true; }
  bool SupportsGrantOption(TMetaObject*) override { return false; }
  // The framework's script, then the definition of each of the view's triggers.
  void GetCreateScript(QString& text) override;

  // IFirebirdDependency: depended on as a relation (0) or a view (1), depending as a view (1). It
  // depends on what its general dependencies and its columns' domains name; others depend on it
  // through theirs, their foreign keys and their computed columns.
  QString GetDependencyName() override { return GetName(); }
  int GetDependencyTypeCode(bool asDependent) override { return asDependent ? fbdView : fbdRelation; }
  // Firebird 3 keeps a view depended on as a view (1); the relation code stays for older servers.
  QList<int> GetDependedOnTypeCodes() override { return {fbdRelation, fbdView}; }
  void AddDependencyParts(TRefreshDependenciesSqlBuilder& builder, bool dependents) override;

 private:
  bool FRebuilding = false;
  // The view's source as the last full load read and repaired it.
  QString FStoredSource;
};
