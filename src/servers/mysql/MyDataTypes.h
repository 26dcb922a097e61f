#pragma once
// The data type of MySQL columns, routine parameters and function results (TMyMetaDataType).
// Each MySQL type keyword is a state class (TMyDataTypeState descendants) that answers every
// per-type question: the size and precision bounds and the server's defaults, UNSIGNED, ZEROFILL,
// AUTO_INCREMENT, character set, indexability, defaults and the server-neutral transfer kind. The
// state classes are grouped into families (strings, date-time, integers, floats, large objects,
// enumerations, booleans, spatial types); a type renamed within its family keeps its size where the
// two types agree on their bounds.
//
// Contract:
// - The type reads the text the catalog gives (COLUMN_TYPE): int(10) unsigned zerofill,
//   decimal(10,2), enum('a','b'); names are stored in lower case ("varchar", "int").
// - The DDL clause is the type text, then UNSIGNED, ZEROFILL and the character-set/collation
//   clause where they apply; ENUM and SET write their members as read: enum ('a','b').
// - A name without a state is a user-defined type: no size, transfer kind 11 (binary large object).
// - Transfer kinds go both ways (SaveToTransferInfo, LoadFromTransferInfo); ENUM and SET members
//   travel unquoted. Members are split at commas outside their quotes, so a member holding a comma
//   stays whole.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaDataType.h"
#include "MetaEnum.h"

#include <QStringList>

class TMyNationalOptions;

// The families of the MySQL types; a type renamed within its family may keep its size.
enum class TMyTypeFamily : quint8 {
  UserDefined,
  String,
  DateTime,
  Bit,
  Integer,
  Float,
  LargeObject,
  Enumeration,
  Boolean,
  Spatial,
};

// Every fact of one MySQL type keyword.
struct TMyDataTypeFacts {
  const char* Keyword = "";
  int Index = -1;
  // The lowest server version (packed) that offers the type; 0 for every version.
  int OfferedFrom = 0;
  TMyTypeFamily Family = TMyTypeFamily::UserDefined;
  bool HasSize = false;
  qint32 MinSize = 1;
  qint32 MaxSize = 2147483647;
  qint32 DefaultSize = -1;
  qint32 ServerSize = 1;
  bool HasPrecision = false;
  qint32 MinPrecision = 0;
  qint32 MaxPrecision = 30;
  qint32 DefaultPrecision = 2;
  qint32 ServerPrecision = 1;
  bool PrecisionRequiresSize = false;
  bool Unsigned = false;
  bool Zerofill = false;
  bool AutoIncrement = false;
  bool Charset = false;
  bool Indexable = true;
  bool DefaultAllowed = true;
  bool DefaultQuoted = false;
  quint8 TransferKind = 11;
};

// The base of the type states: the user-defined type's answers.
class TMyDataTypeState : public TCustomObjectState {
 public:
  struct TClassMethods : TCustomObjectState::TClassMethods {
    virtual const TMyDataTypeFacts& Facts() const;
    void GetCaption(QString& text) const override { GetSQLText(text); }
    int GetIndex() const override { return Facts().Index; }
    bool HasPrecision() const { return Facts().HasPrecision; }
    bool HasSize() const { return Facts().HasSize; }
    bool SupportsMaxSize() const { return false; }
    bool CanBeIndexed() const { return Facts().Indexable; }
    bool CanHaveDefault() const { return Facts().DefaultAllowed; }
    qint32 GetMaxSize() const { return Facts().MaxSize; }
    qint32 GetMinSize() const { return Facts().MinSize; }
    qint32 GetDefaultSize() const { return Facts().DefaultSize; }
    qint32 GetMinPrecision() const { return Facts().MinPrecision; }
    qint32 GetMaxPrecision() const { return Facts().MaxPrecision; }
    qint32 GetDefaultPrecision() const { return Facts().DefaultPrecision; }
    bool PrecisionRequiresSize() const { return Facts().PrecisionRequiresSize; }
    qint32 GetDefaultServerSize() const { return Facts().ServerSize; }
    qint32 GetDefaultServerPrecision() const { return Facts().ServerPrecision; }
    bool SupportsAutoIncrement() const { return Facts().AutoIncrement; }
    bool SupportsZerofill() const { return Facts().Zerofill; }
    bool SupportsUnsigned() const { return Facts().Unsigned; }
    bool SupportsCharset() const { return Facts().Charset; }
    // The other state class is of the same family (BIT and user-defined types: never).
    bool IsCompatibleWith(TVGObjectClass other) const;
    // DATETIME and TIMESTAMP: CURRENT_TIMESTAMP; BOOLEAN and BOOL: TRUE and FALSE.
    void AddDefaultValueChoices(QStringList& choices) const;
    bool QuotesDefaultValue() const { return Facts().DefaultQuoted; }
    quint8 GetTransferKind() const { return Facts().TransferKind; }
  };
  VG_OBJECT(TMyDataTypeState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
  static const TClassMethods* MethodsOf(TVGObjectClass cls) {
    return static_cast<const TClassMethods*>(cls.Get());
  }
};

// The state of a name no MySQL keyword matches.
class TMyUserDefinedDataTypeState : public TMyDataTypeState {
  VG_OBJECT(TMyUserDefinedDataTypeState, TMyDataTypeState)
 public:
  using TMyDataTypeState::TMyDataTypeState;
};

// The family classes.
#define VG_MY_TYPE_FAMILY(Name, Base) \
  class Name : public Base {          \
    VG_OBJECT(Name, Base)             \
   public:                            \
    using Base::Base;                 \
  }
VG_MY_TYPE_FAMILY(TMyCustomStringDataTypeState, TMyDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomCharBinaryDataTypeState, TMyCustomStringDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomVarcharVarbinaryDataTypeState, TMyCustomStringDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomDateTimeDataTypeState, TMyDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomNumericDataTypeState, TMyDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomIntegerDataTypeState, TMyCustomNumericDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomIntDataTypeState, TMyCustomIntegerDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomFloatDataTypeState, TMyCustomNumericDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomDoubleDataTypeState, TMyCustomFloatDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomDecimalDataTypeState, TMyCustomFloatDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomBlobDataTypeState, TMyDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomTinyBlobTextDataTypeState, TMyCustomBlobDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomBlobTextDataTypeState, TMyCustomBlobDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomMediumBlobTextDataTypeState, TMyCustomBlobDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomLongBlobTextDataTypeState, TMyCustomBlobDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomEnumerationDataTypeState, TMyDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomBooleanDataTypeState, TMyDataTypeState);
VG_MY_TYPE_FAMILY(TMyCustomSpatialDataTypeState, TMyDataTypeState);

// The facts of a keyword (any case); the user-defined type's for any other text.
const TMyDataTypeFacts& MyDataTypeFacts(const QString& keyword);

// A type keyword's state class: its facts come from the keyword's row of the type table.
#define VG_MY_TYPE_STATE(Name, Base, Keyword)                                            \
  class Name : public Base {                                                             \
   public:                                                                               \
    struct TClassMethods : Base::TClassMethods {                                         \
      const TMyDataTypeFacts& Facts() const override {                                   \
        static const TMyDataTypeFacts& facts = MyDataTypeFacts(QStringLiteral(Keyword)); \
        return facts;                                                                    \
      }                                                                                  \
      void GetSQLText(QString& text) const override { text = QStringLiteral(Keyword); }  \
    };                                                                                   \
    VG_OBJECT(Name, Base)                                                                \
   public:                                                                               \
    using Base::Base;                                                                    \
  }
VG_MY_TYPE_STATE(TMyCharDataTypeState, TMyCustomCharBinaryDataTypeState, "CHAR");
VG_MY_TYPE_STATE(TMyNCharDataTypeState, TMyCustomCharBinaryDataTypeState, "NCHAR");
VG_MY_TYPE_STATE(TMyBinaryDataTypeState, TMyCustomCharBinaryDataTypeState, "BINARY");
VG_MY_TYPE_STATE(TMyVarcharDataTypeState, TMyCustomVarcharVarbinaryDataTypeState, "VARCHAR");
VG_MY_TYPE_STATE(TMyNVarcharDataTypeState, TMyCustomVarcharVarbinaryDataTypeState, "NVARCHAR");
VG_MY_TYPE_STATE(TMyVarbinaryDataTypeState, TMyCustomVarcharVarbinaryDataTypeState, "VARBINARY");
VG_MY_TYPE_STATE(TMyDateTimeDataTypeState, TMyCustomDateTimeDataTypeState, "DATETIME");
VG_MY_TYPE_STATE(TMyDateDataTypeState, TMyCustomDateTimeDataTypeState, "DATE");
VG_MY_TYPE_STATE(TMyTimeDataTypeState, TMyCustomDateTimeDataTypeState, "TIME");
VG_MY_TYPE_STATE(TMyTimestampTypeState, TMyCustomDateTimeDataTypeState, "TIMESTAMP");
VG_MY_TYPE_STATE(TMyBitDataTypeState, TMyCustomNumericDataTypeState, "BIT");
VG_MY_TYPE_STATE(TMyTinyintDataTypeState, TMyCustomIntegerDataTypeState, "TINYINT");
VG_MY_TYPE_STATE(TMySmallintDataTypeState, TMyCustomIntegerDataTypeState, "SMALLINT");
VG_MY_TYPE_STATE(TMyYearDataTypeState, TMySmallintDataTypeState, "YEAR");
VG_MY_TYPE_STATE(TMyMediumintDataTypeState, TMyCustomIntegerDataTypeState, "MEDIUMINT");
VG_MY_TYPE_STATE(TMyIntDataTypeState, TMyCustomIntDataTypeState, "INT");
VG_MY_TYPE_STATE(TMyIntegerDataTypeState, TMyCustomIntDataTypeState, "INTEGER");
VG_MY_TYPE_STATE(TMyBigintDataTypeState, TMyCustomIntegerDataTypeState, "BIGINT");
VG_MY_TYPE_STATE(TMyFloatDataTypeState, TMyCustomDoubleDataTypeState, "FLOAT");
VG_MY_TYPE_STATE(TMyDoubleDataTypeState, TMyCustomDoubleDataTypeState, "DOUBLE");
VG_MY_TYPE_STATE(TMyDoublePrecisionDataTypeState, TMyCustomDoubleDataTypeState, "DOUBLE PRECISION");
VG_MY_TYPE_STATE(TMyRealDataTypeState, TMyCustomDoubleDataTypeState, "REAL");
VG_MY_TYPE_STATE(TMyDecimalDataTypeState, TMyCustomDecimalDataTypeState, "DECIMAL");
VG_MY_TYPE_STATE(TMyDecDataTypeState, TMyCustomDecimalDataTypeState, "DEC");
VG_MY_TYPE_STATE(TMyNumericDataTypeState, TMyCustomDecimalDataTypeState, "NUMERIC");
VG_MY_TYPE_STATE(TMyFixedDataTypeState, TMyCustomDecimalDataTypeState, "FIXED");
VG_MY_TYPE_STATE(TMyTinyBlobDataTypeState, TMyCustomTinyBlobTextDataTypeState, "TINYBLOB");
VG_MY_TYPE_STATE(TMyTinyTextDataTypeState, TMyCustomTinyBlobTextDataTypeState, "TINYTEXT");
VG_MY_TYPE_STATE(TMyBlobDataTypeState, TMyCustomBlobTextDataTypeState, "BLOB");
VG_MY_TYPE_STATE(TMyTextDataTypeState, TMyCustomBlobTextDataTypeState, "TEXT");
VG_MY_TYPE_STATE(TMyMediumBlobDataTypeState, TMyCustomMediumBlobTextDataTypeState, "MEDIUMBLOB");
VG_MY_TYPE_STATE(TMyMediumTextDataTypeState, TMyCustomMediumBlobTextDataTypeState, "MEDIUMTEXT");
VG_MY_TYPE_STATE(TMyLongBlobDataTypeState, TMyCustomLongBlobTextDataTypeState, "LONGBLOB");
VG_MY_TYPE_STATE(TMyLongTextDataTypeState, TMyCustomLongBlobTextDataTypeState, "LONGTEXT");
VG_MY_TYPE_STATE(TMyEnumDataTypeState, TMyCustomEnumerationDataTypeState, "ENUM");
VG_MY_TYPE_STATE(TMySetDataTypeState, TMyCustomEnumerationDataTypeState, "SET");
VG_MY_TYPE_STATE(TMyBooleanDataTypeState, TMyCustomBooleanDataTypeState, "BOOLEAN");
VG_MY_TYPE_STATE(TMyBoolDataTypeState, TMyCustomBooleanDataTypeState, "BOOL");
VG_MY_TYPE_STATE(TMyGeometryDataTypeState, TMyCustomSpatialDataTypeState, "GEOMETRY");
VG_MY_TYPE_STATE(TMyPointDataTypeState, TMyCustomSpatialDataTypeState, "POINT");
VG_MY_TYPE_STATE(TMyLinestringDataTypeState, TMyCustomSpatialDataTypeState, "LINESTRING");
VG_MY_TYPE_STATE(TMyPolygonDataTypeState, TMyCustomSpatialDataTypeState, "POLYGON");
VG_MY_TYPE_STATE(TMyMultiPointDataTypeState, TMyCustomSpatialDataTypeState, "MULTIPOINT");
VG_MY_TYPE_STATE(TMyMultiLinestringDataTypeState, TMyCustomSpatialDataTypeState, "MULTILINESTRING");
VG_MY_TYPE_STATE(TMyMultiPolygonDataTypeState, TMyCustomSpatialDataTypeState, "MULTIPOLYGON");
VG_MY_TYPE_STATE(TMyGeometryCollectionDataTypeState, TMyCustomSpatialDataTypeState, "GEOMETRYCOLLECTION");

// The state classes a server of the version offers, in the order editors list them; every class
// for version 0 (not known).
void GetMyDataTypeStateClasses(int serverVersion, TVGClassList& classes);

// The selected type state. Selecting a state records nothing: the type name records the change.
class TMyDataTypeEnum : public TMetaEnum {
  VG_OBJECT(TMyDataTypeEnum, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  // The classes of the owning database's server version.
  void FillStateClasses(TVGClassList& classes) override;
  void RecordStateChange() override {}
  // The user-defined state.
  TVGObjectClass GetDefaultStateClass() override { return TMyUserDefinedDataTypeState::ClassRef(); }
  const TMyDataTypeState::TClassMethods* Methods();
};

class TMyDataTypeUnsignedProperty : public TBoolObjectProperty {
  VG_OBJECT(TMyDataTypeUnsignedProperty, TBoolObjectProperty)
 public:
  using TBoolObjectProperty::TBoolObjectProperty;
  void GetSQLClause(QString& text) override { text = GetValue() ? QStringLiteral("UNSIGNED") : QString(); }
};

class TMyDataTypeZeroFillProperty : public TBoolObjectProperty {
  VG_OBJECT(TMyDataTypeZeroFillProperty, TBoolObjectProperty)
 public:
  using TBoolObjectProperty::TBoolObjectProperty;
  void GetSQLClause(QString& text) override { text = GetValue() ? QStringLiteral("ZEROFILL") : QString(); }
};

class TMyMetaDataType : public TMetaDataType {
 public:
  struct TClassMethods : TMetaDataType::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
    // The character-set/collation pair of the type (TMyNationalOptions).
    virtual TVGObjectClass GetNationalOptionsClass() const;
  };
  VG_OBJECT(TMyMetaDataType, TMetaDataType)
 public:
  explicit TMyMetaDataType(TVGObject* parent = nullptr);
  ~TMyMetaDataType() override;

  // --- Reading the catalog's type text
  // The leading run of letters and underscores: int(11) unsigned gives int.
  void SetNameFromTypeText(const QString& typeText);
  // "(m,d)" gives Size and Precision, "(m)" Size; any other text changes nothing.
  void ParseSizeAndPrecision(const QString& typeText);
  // The members between the parentheses of an enum(...) or set(...) text; empty for other texts.
  static QString ExtractValuesText(const QString& typeText);
  // The whole reading: name, size and precision (or the members), UNSIGNED and ZEROFILL as words.
  void ParseTypeText(const QString& typeText);

  // --- MySQL values
  TMyDataTypeEnum* GetStateEnum() const { return FState.get(); }
  const TMyDataTypeState::TClassMethods* State() const { return FState->Methods(); }
  bool StateIs(TVGObjectClass cls) const { return FState->StateIs(cls); }
  const QString& GetValuesText() const { return FValuesText; }
  // Records a change only when the text differs.
  void SetValuesText(const QString& text);
  // The members of an ENUM or SET as written (quotes kept), split at the commas between them.
  QStringList GetValueList() const;
  bool IsEnumeration() { return IsEnumType() || IsSetType(); }
  bool SupportsAutoIncrement() { return State()->SupportsAutoIncrement(); }
  bool SupportsUnsigned() { return State()->SupportsUnsigned(); }
  bool SupportsZerofill() { return State()->SupportsZerofill(); }
  bool IsUnsigned() { return SupportsUnsigned() && FUnsigned->GetValue(); }
  bool IsZerofill() { return SupportsZerofill() && FZerofill->GetValue(); }
  void SetUnsigned(bool value) { FUnsigned->SetValue(value); }
  void SetZerofill(bool value) { FZerofill->SetValue(value); }
  QString GetUnsignedClause() { return IsUnsigned() ? QStringLiteral("UNSIGNED") : QString(); }
  QString GetZerofillClause() { return IsZerofill() ? QStringLiteral("ZEROFILL") : QString(); }
  TMyNationalOptions* GetNationalOptions() const { return FNational.get(); }
  // The owner's server is 4.1.1 or later and the type takes a character set.
  bool HasNationalOptions();
  QString GetCharacterSet() const;
  void SetCharacterSet(const QString& value);
  QString GetCollation() const;
  void SetCollation(const QString& value);
  // The collation, or the localized "Default" when there is none.
  QString GetCollationCaption() const;
  // utf8 with utf8_general_ci.
  void SetDefaultNationalOptions();

  // --- Overrides
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("int"); }
  bool HasPrecision() override { return State()->HasPrecision(); }
  bool HasSize() override { return State()->HasSize(); }
  bool SupportsMaxSize() override { return State()->SupportsMaxSize(); }
  bool CanBeIndexed() override { return State()->CanBeIndexed(); }
  // The state's answer; large objects take a default on MariaDB 10.2.0 and later.
  bool CanHaveDefault() override;
  qint32 GetMaxSize() override { return State()->GetMaxSize(); }
  qint32 GetMinSize() override { return State()->GetMinSize(); }
  qint32 GetDefaultSize() override { return State()->GetDefaultSize(); }
  qint32 GetMinPrecision() override { return State()->GetMinPrecision(); }
  qint32 GetMaxPrecision() override { return State()->GetMaxPrecision(); }
  qint32 GetDefaultPrecision() override { return State()->GetDefaultPrecision(); }
  bool PrecisionRequiresSize() override { return State()->PrecisionRequiresSize(); }
  qint32 GetDefaultServerSize() override { return State()->GetDefaultServerSize(); }
  qint32 GetDefaultServerPrecision() override { return State()->GetDefaultServerPrecision(); }
  bool IsLargeObjectType() override { return Family() == TMyTypeFamily::LargeObject; }
  bool IsBooleanType() override;
  bool IsDateType() override { return StateIs(TMyDateDataTypeState::ClassRef()); }
  bool IsDateTimeType() override { return Family() == TMyTypeFamily::DateTime; }
  bool IsTimeType() override { return StateIs(TMyTimeDataTypeState::ClassRef()); }
  bool IsFloatType() override { return Family() == TMyTypeFamily::Float; }
  bool IsSinglePrecisionType() override { return IsFloatType() && IsNamed(QStringLiteral("FLOAT")); }
  bool IsIntegerType() override { return Family() == TMyTypeFamily::Integer; }
  bool IsEnumType() override { return StateIs(TMyEnumDataTypeState::ClassRef()); }
  bool IsSetType() override { return StateIs(TMySetDataTypeState::ClassRef()); }
  bool IsCharacterType() override;
  // The framework's text; ENUM and SET add a blank and their members in parentheses.
  void GetTypeText(QString& text) override;
  // The type text, UNSIGNED, ZEROFILL and the national options, joined by blanks.
  void GetSQLClause(QString& text) override;
  void GetDefaultValueChoices(QStringList& choices) override;
  quint8 GetTransferKind() override;
  void SaveToTransferInfo(TVGDataTypeSerializationInfo& info) override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;
  void ApplyTypeDefaults() override;
  void NameChanging(QString& value) override;
  void NameChanged() override;
  void Assign(TObject* source) override;
  bool IsModified() override;
  void ClearModified(bool keep) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 protected:
  // The national options made again of the class's own options class: a subclass calls it from
  // its constructor, where the class that answers is the subclass.
  void MakeNationalOptions();

 private:
  TMyTypeFamily Family() const { return State()->Facts().Family; }
  // The MariaDB version of the owner's connection is at least the given one.
  bool IsMariaDBVersion(int major, int minor, int release);
  TOwned<TMyDataTypeEnum> FState;
  TOwned<TMyNationalOptions> FNational;
  TOwned<TMyDataTypeUnsignedProperty> FUnsigned;
  TOwned<TMyDataTypeZeroFillProperty> FZerofill;
  QString FValuesText;
};

class TMyMetaDataTypeKeeper : public TMetaDataTypeKeeper {
  VG_CLASS(TMyMetaDataTypeKeeper, TMetaDataTypeKeeper)
 public:
  using TMetaDataTypeKeeper::TMetaDataTypeKeeper;
  int StateIndex = -1;
  QString ValuesText;
  QString Collation;
  QString CharacterSet;
  bool Unsigned = false;
  bool Zerofill = false;
};

// Splits a member list ('a','b,c',"d") at the commas outside quotes; the quotes stay.
QStringList SplitMyEnumMembers(const QString& text);
// A member without its enclosing quotes, doubled quotes inside made single.
QString UnquoteMyEnumMember(const QString& member);
