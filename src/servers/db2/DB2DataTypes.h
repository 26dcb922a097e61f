#pragma once
// The data type of every typed DB2 object: columns, routine parameters and results, attributes,
// sequences and distinct types. A fixed table of the DB2 built-in types (the type's enumeration,
// which follows the type name) answers every capability question (size, precision, K/M/G unit, FOR
// BIT DATA, the value-generation methods a column of the type may use, the type family); any other
// name is a user type (structured or distinct), which answers the value-generation questions
// itself through IDB2DataTypeInfo.
//
// Contract:
// - The type reads itself from a catalog row (SOURCE_SCHEMA, SOURCE_NAME, LENGTH, SCALE, CODEPAGE,
//   TARGET_TYPESCHEMA and TARGET_TYPENAME of a reference) and writes the type text of DDL:
//   VARCHAR(30), BLOB(2M), CHAR(10) FOR BIT DATA, DECIMAL(31,2), TIMESTAMP(6), REF(...).
// - A built-in type loaded as SYSIBM.<name> is named <name>.
// - "XML" is a built-in type only on servers of version 9 or later; before, it is a user type.
// - TIMESTAMP carries its fractional-second digits (the catalog's SCALE) in the precision, so a
//   TIMESTAMP(12) target column is never written back as TIMESTAMP(6) and loses no digits; on a
//   server known to be older than 9.7, which has no such digits, the plain TIMESTAMP is written.
// - LoadFromTransferInfo maps every server-neutral transfer kind onto a DB2 type.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2Common.h"
#include "DBACoreEngine.h"
#include "MetaEnum.h"

#include <QStringList>

// What a user-defined type answers about the columns typed by it.
class IDB2DataTypeInfo {
 public:
  virtual ~IDB2DataTypeInfo() = default;
  virtual bool AllowsIdentity() = 0;
  virtual bool AllowsFormula() = 0;
  virtual bool AllowsDefault() = 0;
  virtual bool IsStructuredType() = 0;
};

// The value-generation methods of a DB2 column.
// gmSystem: a value DB2 makes itself that is neither identity nor expression: ROW CHANGE TIMESTAMP,
// ROW BEGIN, ROW END or TRANSACTION START ID (the generation text names which).
enum TDB2GenerationMethod : quint8 { gmNone = 0, gmDefault = 1, gmFormula = 2, gmIdentity = 3, gmSystem = 4 };

// One row of the built-in type table; -1 stands for "none" in the sizes.
struct TDB2DataTypeState {
  int Code = 700;
  const char* Name = "";
  bool AllowsBitData = false;
  bool HasSize = false;
  bool HasLOBUnit = false;
  bool HasPrecision = false;
  qint64 MaxSize = -1;
  qint32 DefaultServerPrecision = -1;
  qint32 DefaultSize = -1;
  qint32 DefaultServerSize = -1;
  bool Numeric = false;
  bool LargeObject = false;
  bool Character = false;
  bool BuiltIn = false;
  bool Graphic = false;
  bool TimestampFamily = false;
  bool Xml = false;
  bool DefaultAllowed = false;
  bool IdentityAllowed = false;
  bool FormulaAllowed = false;
  bool Date = false;
  bool Time = false;
  bool Integer = false;
  bool Float = false;
};

// The built-in rows, in table order; "XML" (the last) only from version 9 on.
const std::vector<TDB2DataTypeState>& DB2BuiltInTypes();

// The LOB size units: 0 none, 1 K, 2 M, 3 G.
QString DB2LOBUnitLetter(int unit);
// The cleared list with "Bytes", "KBytes", "MBytes", "GBytes", each with its unit as the code.
void FillLOBUnitChoices(QList<TDB2CodeChoice>* list);

class TDB2DataType;

// The built-in type table as the data type's enumeration: one record per built-in type (the type
// code as index, the name as caption and SQL text), SMALLINT selected at first. The data type keeps
// the selection on its name; selecting a record from outside renames the type and records change
// detail 2 on the owning column or parameter.
class TDB2DataTypeEnum : public TSimpleMetaEnum {
  VG_OBJECT(TDB2DataTypeEnum, TSimpleMetaEnum)
 public:
  using TSimpleMetaEnum::TSimpleMetaEnum;
  void FillStates() override;
  int GetChangeDetail() override { return 2; }
  void RecordStateChange() override;
  void Changed() override;
  // The built-in row of the selected record.
  const TDB2DataTypeState& GetSelectedRow();
  // Selects the record of the name without recording a change (the rename has recorded it); a name
  // of no built-in type leaves the selection.
  void FollowName(const QString& name);

 private:
  bool FFollowing = false;
};

class TDB2DataType : public TMetaDataType {
 public:
  struct TClassMethods : TMetaDataType::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TDB2DataType, TMetaDataType)
 public:
  explicit TDB2DataType(TVGObject* parent = nullptr);

  // The selected row of the type table when it is the type name's; the user-type row for every
  // other name (and for XML before version 9).
  const TDB2DataTypeState& GetTypeState();
  // The type table, made on first use and kept on the type name.
  TDB2DataTypeEnum* GetTypeEnum();

  // --- DB2 values
  const QString& GetCodePage() const { return FCodePage; }
  int GetLOBUnit() const { return FLOBUnit; }
  bool GetBitData() const { return FBitData; }
  bool GetReferenceFlag() const { return FReference; }
  // Store and record change detail 2 when the value differs.
  void SetLOBUnit(int unit);
  void SetBitData(bool value);
  void SetReferenceFlag(bool value) { FReference = value; }
  // The fractional-second digits of a TIMESTAMP; -1 for the server's default.
  qint32 GetTimestampDigits() const { return FTimestampDigits; }
  void SetTimestampDigits(qint32 value);
  // The significant digits a DECFLOAT column holds (16 or 34, by the catalog's length of 8 or 16
  // bytes); 0 for every other type.
  qint32 GetDecFloatDigits() const { return FDecFloatDigits; }
  // The length of a character type counts code points (CODEUNITS32, SYSCAT.COLUMNS.TYPESTRINGUNITS
  // of a Unicode database) rather than bytes: the size is the declared number of them
  // (STRINGUNITSLENGTH), and the type text carries the unit.
  bool GetCodeUnits32() const { return FCodeUnits32; }
  void SetCodeUnits32(bool value) { FCodeUnits32 = value; }

  // --- Capabilities
  bool HasLOBUnit() { return GetTypeState().HasLOBUnit; }
  bool AllowsBitData() { return GetTypeState().AllowsBitData; }
  bool AllowsIdentity();
  bool AllowsFormula();
  bool AllowsDefault();
  // gmNone always; the others by AllowsDefault, AllowsFormula, AllowsIdentity; other values never.
  bool AllowsGeneration(int method);
  bool IsStructuredUserType();
  bool IsReferenceType() { return IsStructuredUserType() && FReference; }
  // The user type object behind the name when it answers IDB2DataTypeInfo.
  IDB2DataTypeInfo* GetTypeInfo();

  // --- Overrides
  bool IsBuiltIn() override { return GetTypeState().BuiltIn; }
  void GetTypeText(QString& text) override;
  void GetSQLClause(QString& text) override;
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("INTEGER"); }
  bool HasPrecision() override { return GetTypeState().HasPrecision; }
  bool HasSize() override { return GetTypeState().HasSize; }
  bool CanHaveDefault() override { return AllowsDefault(); }
  bool IsCharacterType() override { return GetTypeState().Character; }
  bool IsTimeType() override { return GetTypeState().Time; }
  bool IsIntegerType() override { return GetTypeState().Integer; }
  bool IsLargeObjectType() override { return GetTypeState().LargeObject; }
  bool IsBooleanType() override { return false; }
  bool IsDateType() override { return GetTypeState().Date; }
  bool IsDateTimeType() override { return GetTypeState().TimestampFamily; }
  bool IsFloatType() override { return GetTypeState().Float; }
  // The catalog names every FLOAT(n) of up to 24 bits REAL.
  bool IsSinglePrecisionType() override { return IsFloatType() && IsNamed(QStringLiteral("REAL")); }
  bool IsMoneyType() override { return false; }
  bool IsSetType() override { return false; }
  bool IsEnumType() override { return false; }
  bool IsGuidType() override { return false; }
  bool IsXmlType() override { return GetTypeState().Xml; }
  qint32 GetMaxSize() override;
  qint32 GetDefaultSize() override { return GetTypeState().DefaultSize; }
  qint32 GetDefaultServerSize() override { return GetTypeState().DefaultServerSize; }
  qint32 GetDefaultServerPrecision() override { return GetTypeState().DefaultServerPrecision; }
  // The framework's choices, then CURRENT TIME, CURRENT DATE, CURRENT TIMESTAMP or USER and
  // CURRENT SCHEMA by the type family.
  void GetDefaultValueChoices(QStringList& choices) override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A name in the schema SYSIBM is the built-in type's bare name.
  void NameChanging(QString& value) override;
  void NameChanged() override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

  // One data type without owner, named as asked: the property frames ask it the capabilities of a
  // typed name.
  static TDB2DataType* GetProbeDataType(const QString& name);

 private:
  // TIMESTAMP with its fractional-second digits (the catalog's SCALE; -1 when none were read),
  // written unless the server is known to be older than 9.7.
  bool WritesTimestampDigits();
  TOwned<TDB2DataTypeEnum> FTypeEnum;
  QString FCodePage;
  qint32 FTimestampDigits = -1;
  qint32 FDecFloatDigits = 0;
  int FLOBUnit = 0;
  bool FReference = false;
  bool FBitData = false;
  bool FCodeUnits32 = false;
};

class TDB2DataTypeKeeper : public TMetaDataTypeKeeper {
  VG_CLASS(TDB2DataTypeKeeper, TMetaDataTypeKeeper)
 public:
  using TMetaDataTypeKeeper::TMetaDataTypeKeeper;
  bool Reference = false;
  bool BitData = false;
  int LOBUnit = 0;
  qint32 TimestampDigits = -1;
  bool CodeUnits32 = false;
};
