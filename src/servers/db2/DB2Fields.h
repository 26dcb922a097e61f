#pragma once
// The column of a DB2 table, view, materialized query table or nickname, with the property objects
// it owns: the identity options (DB2Common.h), the LOB options of a large-object column and the
// datalink options of a DATALINK column.
//
// Contract:
// - A column reads its catalog row (the DB2 column query) into its data type, nullability, key
//   membership, value generation (a default, a generated expression, identity, or a value DB2 makes
//   itself: row-change timestamp, row begin, row end, transaction start ID; with the timing ALWAYS
//   or BY DEFAULT), identity options, LOB and datalink options, scope, inline length and
//   compression; a row with both DEFAULT and TEXT is a default. A generated column the catalog
//   calls none of these (a server without the row-change and period columns) is still read as
//   generated, of a kind it cannot script. A list row (without the detail columns) keeps what the
//   column's last detail row gave.
// - GetColumnDefinition writes what CREATE TABLE and ALTER TABLE ... ADD put after the name, and
//   every pending change of an existing table column turns into its ALTER TABLE statements; view
//   columns produce none.
// - A generation method the data type does not allow is refused with "Generation method not
//   allowed for type %s"; the column then keeps what it had.
// - Default texts and expressions are DDL fragments and are written as held.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2Common.h"
#include "DB2DataTypes.h"

// Change details a DB2 column records besides the framework's.
enum : int { mdDB2Compression = 2001, mdDB2Generation = 2002, mdDB2Identity = 4100 };

// Logging and compaction of a large-object column: NOT LOGGED, COMPACT.
class TDB2LOBOptions : public TCustomObjectProperties {
  VG_OBJECT(TDB2LOBOptions, TCustomObjectProperties)
 public:
  explicit TDB2LOBOptions(TVGObject* parent = nullptr) : TCustomObjectProperties(parent) {}
  bool GetLogged() const { return FLogged; }
  bool GetCompact() const { return FCompact; }
  void SetLogged(bool value) { FLogged = value; }
  void SetCompact(bool value) { FCompact = value; }
  // "NOT LOGGED" when not logged, "COMPACT" when compact, blank-separated; empty otherwise.
  void GetSQLClause(QString& text) override;
  // LOGGED = "Y", COMPACT = "Y".
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  bool FLogged = true;
  bool FCompact = false;
};

// The link options of a DATALINK column as the catalog's DL_FEATURES reports them; never in DDL.
class TDB2DataLinkOptions : public TCustomObjectProperties {
  VG_OBJECT(TDB2DataLinkOptions, TCustomObjectProperties)
 public:
  explicit TDB2DataLinkOptions(TVGObject* parent = nullptr) : TCustomObjectProperties(parent) {}
  // Reads the features from position 2 on; the owner calls it for values of six characters or more.
  void ParseFeatures(const QString& text);
  void Assign(TObject* source) override;

  bool LinkControlFile = false;
  bool IntegrityAll = false;
  bool Recovery = false;
  // 1 file system, 2 blocked, 3 admin requiring token update, 4 admin not requiring it.
  quint8 WritePermission = 0;
  // 1 file system, 2 database.
  quint8 ReadPermission = 0;
  // 1 restore, 2 delete, 3 not applicable.
  quint8 OnUnlink = 0;
};

class TDB2Field : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    // TDB2FieldKeeper.
    TVGObjectKeeperClass GetKeeperClass() const override;
    void GetTypeNameForFieldType(int fieldType, int size, QString& text, int secondSize) const override;
  };
  VG_OBJECT(TDB2Field, TMetaField)
 public:
  explicit TDB2Field(TVGObject* parent = nullptr);
  ~TDB2Field() override;

  TDB2DataType* GetDB2DataType();
  TDB2IdentityOptions* GetIdentityOptions() { return FIdentityOptions.get(); }
  TDB2LOBOptions* GetLOBOptions() { return FLOBOptions.get(); }
  TDB2DataLinkOptions* GetDataLinkOptions() { return FDataLinkOptions.get(); }

  // The stored method when the data type allows it, else none.
  int GetGenerationMethod();
  // The generation text when the stored method is the given one, else empty.
  QString GetGenerationText(int method);
  // Records change 2002 when method or text differ; refuses a method the type does not allow.
  void SetGeneration(int method, const QString& text);
  bool CanBeIdentity();
  bool GetGeneratedByDefault() const { return FGeneratedByDefault; }
  void SetGeneratedByDefault(bool value) { FGeneratedByDefault = value; }
  bool GetCompressSystemDefault() const { return FCompressSystemDefault; }
  void SetCompressSystemDefault(bool value);
  // IMPLICITLY HIDDEN: left out of SELECT * and of INSERT without a column list.
  bool IsImplicitlyHidden() const { return FImplicitlyHidden; }
  int GetInlineLength() const { return FInlineLength; }
  void SetInlineLength(int value) { FInlineLength = value; }
  bool IsDataLink() const { return FIsDataLink; }
  const QString& GetScopeSchema() const { return FScopeSchema; }
  const QString& GetScopeTableName() const { return FScopeTableName; }
  void SetScope(const QString& schema, const QString& table) {
    FScopeSchema = schema;
    FScopeTableName = table;
  }
  // "BY DEFAULT" or "ALWAYS".
  QString GetGenerationTiming() const;
  // Whether DB2 makes every value of the column itself (GENERATED ALWAYS: an identity, an
  // expression, a row-change timestamp, a row-begin, row-end or transaction-start-ID column), so
  // that no INSERT or UPDATE may name it.
  bool IsAlwaysGenerated() const override;
  // GENERATED ... AS IDENTITY (...), GENERATED ... AS (expression), GENERATED ... FOR EACH ROW ON
  // UPDATE AS ROW CHANGE TIMESTAMP, GENERATED ALWAYS AS ROW BEGIN (ROW END, TRANSACTION START ID);
  // empty otherwise.
  QString GetGenerationClause();
  QString GetIdentityOptionsClause();
  // DEFAULT <text> for a default, else the generation clause.
  QString GetGenerationSetClause();

  // --- Overrides
  bool CanRename() override { return IsNew(); }
  bool CanDrop() override;
  bool CanChangeNullability() override;
  bool CanBePrimaryKey() override;
  bool CanHaveDefault() override;
  bool IsAutoIncrement() override { return GetGenerationMethod() == gmIdentity; }
  bool IsComputed() override { return FGenerationMethod == gmFormula && !FGenerationText.isEmpty(); }
  void GetDefaultValue(QString& text) override;
  void SetAutoIncrement(bool value) override;
  void SetDefaultValue(const QString& text) override;
  void GetColumnDefinition(QString& text) override;
  void GetCommentStatement(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void StoreOriginalState() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  // Restores the kept column; a kept generation its restored data type does not allow raises
  // "Data integrity error after update" (the restored values stay).
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  bool IsServerVersion9();
  TOwned<TDB2DataLinkOptions> FDataLinkOptions;
  TOwned<TDB2LOBOptions> FLOBOptions;
  TOwned<TDB2IdentityOptions> FIdentityOptions;
  int FInlineLength = 0;
  bool FCompressSystemDefault = false;
  bool FIsDataLink = false;
  bool FImplicitlyHidden = false;
  QString FScopeTableName;
  QString FScopeSchema;
  QString FGenerationText;
  QString FSavedGenerationText;
  quint8 FGenerationMethod = gmNone;
  quint8 FSavedGenerationMethod = gmNone;
  bool FGeneratedByDefault = false;
  bool FKeeperLoading = false;
};

// A DB2 column kept for a revert: its generation, timing, compression, inline length, LOB flags,
// scope and identity options besides the framework's values.
class TDB2FieldKeeper : public TMetaFieldKeeper {
  VG_CLASS(TDB2FieldKeeper, TMetaFieldKeeper)
 public:
  using TMetaFieldKeeper::TMetaFieldKeeper;
  QString GenerationText;
  QString SavedGenerationText;
  quint8 GenerationMethod = gmNone;
  quint8 SavedGenerationMethod = gmNone;
  bool GeneratedByDefault = false;
  bool CompressSystemDefault = false;
  int InlineLength = 0;
  bool ImplicitlyHidden = false;
  bool Logged = true;
  bool Compact = false;
  QString ScopeTableName;
  QString ScopeSchema;
  TDB2IdentityOptionsKeeper Identity;
};
