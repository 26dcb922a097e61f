#pragma once
// The Oracle column (TOraField) and the LOB storage attributes every column owns
// (TOraLOBProperties).
//
// A column reads its definition and statistics from a row of the column catalog query
// (DBAOracleQueryManager.h: TC_* for the column, LOB_* for its LOB storage, CLUC_* for a cluster
// key column), writes the column part of CREATE TABLE, and the ALTER TABLE statements of each kind
// of change to an existing column: MODIFY of the type, the default and the nullability, ADD and
// DROP PRIMARY KEY, MODIFY LOB and MOVE LOB, RENAME COLUMN. A version-11 virtual column keeps its
// expression as the formula and is written "AS (expression)". An auto-increment column is emulated
// by a sequence and a BEFORE INSERT trigger whose names are quoted as every other name.
//
//   field->SetDefaultValue(QString());
//   QString text; field->GetAlterScript(text);  // ALTER TABLE APP.T\r\n  MODIFY (C DEFAULT NULL);
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "MetaDisplayProperties.h"
#include "MetaField.h"
#include "OraCommon.h"
#include "uException.h"

#include <QDateTime>
#include <QString>

#include <optional>

class TOraDatabase;
class TMetaCheck;

// A dataset column type Oracle has no column type for.
VG_DECLARE_EXCEPTION(EUnsupportedFieldType, Exception);

// Change details of Oracle columns.
enum : int {
  // The formula of a virtual column changed.
  mdOraFormula = 111,
  // The column became virtual or ordinary: it is made again.
  mdOraFormulaSwitched = 112,
  // A LOB attribute the server changes in place.
  mdOraLOBAttributes = 131,
  // A LOB attribute that needs the LOB moved (chunk size, storage in row, tablespace).
  mdOraLOBMove = 132,
};

enum TLOBCacheParameters { lcpNULL, lcpNoCache, lcpCache, lcpCacheReads };
enum TLOBFormat { lfNotApplicable, lfEndianSpecific, lfEndianNeutral };

// "", "NO CACHE", "CACHE", "CACHE READS".
QString LOBCacheParametersToStr(TLOBCacheParameters value);
// The value whose text equals the given one (case-insensitive); false for any other text.
bool TryStrToLOBCacheParameters(const QString& text, TLOBCacheParameters& value);
// As the try-form; raises EConvertError for an unknown text.
TLOBCacheParameters StrToLOBCacheParameters(const QString& text);

// The condition the server gives a column's NOT NULL: the column name in double quotes followed
// by " IS NOT NULL".
QString OraNotNullCondition(const QString& column);

// The storage attributes of a LOB column; -1 is "not set" for the numbers.
struct TOraLOBAttributes {
  QString IndexName;
  QString TablespaceName;
  TLOBFormat LOBFormat = lfNotApplicable;
  bool IsPartitioned = false;
  bool IsStorageInRow = false;
  qint32 ChunkSize = -1;
  qint32 FreePools = -1;
  qint32 PctVersion = -1;
  qint32 Retention = -1;
  TLOBCacheParameters Cache = lcpNULL;
  bool IsLogging = true;
  bool operator==(const TOraLOBAttributes&) const = default;
};

// The LOB storage attributes of one column. Each setter records a change on the column when the
// value differs: mdOraLOBMove for the chunk size, storage in row and tablespace, else
// mdOraLOBAttributes.
class TOraLOBProperties {
 public:
  explicit TOraLOBProperties(TMetaObject* owner) : FOwner(owner) {}
  const TOraLOBAttributes& Values() const { return FValues; }
  void Assign(const TOraLOBAttributes& values) { FValues = values; }

  void SetIndexName(const QString& value) { Set(FValues.IndexName, value, mdOraLOBAttributes); }
  void SetTablespaceName(const QString& value) { Set(FValues.TablespaceName, value, mdOraLOBMove); }
  void SetLOBFormat(TLOBFormat value) { Set(FValues.LOBFormat, value, mdOraLOBAttributes); }
  void SetIsPartitioned(bool value) { Set(FValues.IsPartitioned, value, mdOraLOBAttributes); }
  void SetIsStorageInRow(bool value) { Set(FValues.IsStorageInRow, value, mdOraLOBMove); }
  void SetChunkSize(qint32 value) { Set(FValues.ChunkSize, value, mdOraLOBMove); }
  void SetFreePools(qint32 value) { Set(FValues.FreePools, value, mdOraLOBAttributes); }
  void SetPctVersion(qint32 value) { Set(FValues.PctVersion, value, mdOraLOBAttributes); }
  void SetRetention(qint32 value) { Set(FValues.Retention, value, mdOraLOBAttributes); }
  void SetCache(TLOBCacheParameters value) { Set(FValues.Cache, value, mdOraLOBAttributes); }
  void SetIsLogging(bool value) { Set(FValues.IsLogging, value, mdOraLOBAttributes); }

  // With the full-reading bit (1) and without the statistics bit (0x40): the LOB_* columns
  // (FREEPOOLS and RETENTION from version 9, TABLESPACE_NAME, FORMAT and PARTITIONED from 10).
  void LoadFromQuery(TEngQuery* query, int flags, TOraDatabase* database);
  // The attributes as clause lines; against kept values only those that differ.
  QString GetStorageText(const TOraLOBAttributes* kept) const;
  // The whole storage text on one line.
  QString GetDisplayText() const;

 private:
  template <typename T>
  void Set(T& slot, const T& value, int detail) {
    if (slot == value) return;
    if (FOwner) FOwner->PropertyChanged(detail);
    slot = value;
  }
  TMetaObject* FOwner;
  TOraLOBAttributes FValues;
};

// The editable state of a column: the framework's, the LOB attributes and the formula.
class TOraFieldKeeper : public TMetaFieldKeeper {
  VG_CLASS(TOraFieldKeeper, TMetaFieldKeeper)
 public:
  using TMetaFieldKeeper::TMetaFieldKeeper;
  TOraLOBAttributes LOBAttributes;
  QString Formula;
};

// "LOB segment" and "LOB segments" in every language, with their images.
VG_META_DISPLAY(TOraLobSegmentInfoDisplayProperties, TMetaObjectDisplayProperties);
VG_META_DISPLAY(TOraLobSegmentInfoListDisplayProperties, TMetaObjectListDisplayProperties);

// A segment of a LOB column (one per partition of a partitioned LOB); the server makes them.
class TOraLobSegmentInfo : public TOraSegmentInfo {
 public:
  struct TClassMethods : TOraSegmentInfo::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraLobSegmentInfoDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraLobSegmentInfo, TOraSegmentInfo)
 public:
  using TOraSegmentInfo::TOraSegmentInfo;
  bool CanCreate(int) override { return false; }
};

// The LOB segments of a column; not shown in the tree.
class TOraLobSegmentInfoList : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TOraLobSegmentInfoListDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TOraLobSegmentInfoList, TMetaObjectList)
 public:
  explicit TOraLobSegmentInfoList(TVGObject* parent = nullptr);
};

class TOraField : public TMetaField {
 public:
  struct TClassMethods : TMetaField::TClassMethods {
    // The Oracle type of a dataset column ("VARCHAR2(20)", "NUMBER(10,2)" ...); a dataset type
    // Oracle has no column for raises EUnsupportedFieldType.
    void GetTypeNameForFieldType(int fieldType, int size, QString& text, int secondSize) const override;
    // The inherited classes, then the LOB segments.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraField, TMetaField)
 public:
  explicit TOraField(TVGObject* parent = nullptr);
  ~TOraField() override;
  // The segments of a LOB column (empty for other columns and until the list is refreshed).
  TMetaObjectList* GetLOBSegments() const { return FLOBSegments.get(); }
  // The inherited lists, then the LOB segments.
  void CreateChildLists() override;

  // --- Catalog values
  const QString& GetDataTypeMod() const { return FDataTypeMod; }
  qint32 GetDefaultLength() const { return FDefaultLength; }
  qint32 GetNumNulls() const { return FNumNulls; }
  qint32 GetNumBuckets() const { return FNumBuckets; }
  // Invalid when the column was never analysed.
  const QDateTime& GetLastAnalyzed() const { return FLastAnalyzed; }
  qint32 GetSampleSize() const { return FSampleSize; }
  const QString& GetCharacterSetName() const { return FCharacterSetName; }
  qint32 GetCharColDeclLength() const { return FCharColDeclLength; }
  bool GetGlobalStats() const { return FGlobalStats; }
  bool GetUserStats() const { return FUserStats; }
  qint32 GetAvgColLen() const { return FAvgColLen; }
  qint32 GetCharLength() const { return FCharLength; }
  const QString& GetCharUsed() const { return FCharUsed; }
  bool GetV80FmtImage() const { return FV80FmtImage; }
  bool GetDataUpgraded() const { return FDataUpgraded; }
  const QString& GetHistogram() const { return FHistogram; }
  const QString& GetClusterOwner() const { return FClusterOwner; }
  const QString& GetClusterName() const { return FClusterName; }
  const QString& GetClusterColumnName() const { return FClusterColumnName; }
  TOraLOBProperties* GetLOBProperties() { return &FLOBProperties; }

  // --- Virtual column
  const QString& GetFormula() const { return FFormula; }
  // Records mdOraFormula, and mdOraFormulaSwitched when the formula passes between empty and
  // not empty against the loaded one.
  void SetFormula(const QString& value);
  bool IsComputed() override { return !FFormula.trimmed().isEmpty(); }

  // The user-named check of the owning table whose condition is this column in double quotes
  // followed by " IS NOT NULL" (case-insensitive); null when there is none.
  TMetaCheck* FindNotNullCheck();
  // "LOB (col)\r\n  STORE AS (\r\n    <storage>\r\n  )"; only changed attributes once the column
  // is changed; empty when there is nothing to write.
  QString GetLOBStorageClause();
  bool IsOwnerVersion11();
  // The sequence (when CREATE_AUTO_INC_GENERATOR) and the BEFORE INSERT trigger that fill the
  // column, names from AUTO_INC_GENERATOR_NAME and AUTO_INC_TRIGGER_NAME quoted by the database.
  static QString GetAutoIncrementScript(TMetaDatabase* database, const QString& tableName,
                                        const QString& columnName, const TPropertySuite& suite);

  // --- Overrides
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void GetNullClause(QString& text) override;
  void GetColumnDefinition(QString& text) override;
  void GetCreateScript(QString& text) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetRenameScript(QString& text) override;
  bool CanHaveDefault() override { return TMetaField::CanHaveDefault() && !IsComputed(); }
  bool CanChangeNullability() override { return TMetaField::CanChangeNullability() && !IsComputed(); }
  bool CanBePrimaryKey() override;
  // New, or a server of version 9 or later.
  bool CanRename() override;
  bool NeedsColumnKeyword() override { return !IsNew(); }
  bool NeedsRecreate() override {
    return TMetaField::NeedsRecreate() || HasChangeDetail(mdOraFormulaSwitched);
  }
  // An auto-increment column is the primary key; a column that stops being one stops counting.
  void SetAutoIncrement(bool value) override;
  void SetPrimaryKey(bool value) override;
  // The key and the counter on, then the sequence SQ_<table> and trigger TR_BI_<table> under the
  // column's schema.
  void MakeAutoIncrementKey() override;
  void StoreOriginalState() override;
  // The kept state (TOraFieldKeeper, chosen by the class manager) takes the LOB attributes and
  // the formula along.
  bool UsesStateKeeper() override { return true; }
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;
  // Without keep, the kept LOB attributes go and the formula counts as loaded.
  void ClearModifications(bool keep) override;

 private:
  // Another column of the owning table is auto-increment (or, with keys, primary key).
  bool OtherColumnIs(bool autoIncrement, bool primaryKey);
  // New, integer, can be key, and no other column of the table is auto-increment or key.
  bool NeedsAutoIncrementObjects();
  QString AlterTableHead();
  QString GetFlagsScript();

  QString FDataTypeMod;
  qint32 FDefaultLength = 0;
  qint32 FNumNulls = 0;
  qint32 FNumBuckets = 0;
  QDateTime FLastAnalyzed;
  qint32 FSampleSize = 0;
  QString FCharacterSetName;
  qint32 FCharColDeclLength = 0;
  bool FGlobalStats = false;
  bool FUserStats = false;
  qint32 FAvgColLen = 0;
  qint32 FCharLength = 0;
  QString FCharUsed;
  bool FV80FmtImage = true;
  bool FDataUpgraded = false;
  QString FHistogram;
  QString FClusterOwner;
  QString FClusterName;
  QString FClusterColumnName;
  TOraLOBProperties FLOBProperties{this};
  TOwned<TMetaObjectList> FLOBSegments;
  // The LOB attributes as they were before the first change; set once the column changes.
  std::optional<TOraLOBAttributes> FKeptLOB;
  QString FFormula;
  QString FLoadedFormula;
};

// A column of a view: it changes only while new.
class TOraViewField : public TOraField {
  VG_OBJECT(TOraViewField, TOraField)
 public:
  using TOraField::TOraField;
  bool CanDrop() override;
  bool CanEdit() override;
  bool CanRename() override;
  bool CanModify() override;
};
