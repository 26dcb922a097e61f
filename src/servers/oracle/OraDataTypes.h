#pragma once
// The Oracle data type of columns, routine parameters and results: one constant table of the
// built-in types (size and precision, their bounds and the server's defaults) answers what applies
// to a type; character length semantics and the time-zone flags complete the type text.
//
// In this model Size is the length of character and RAW types, the precision of NUMBER and FLOAT,
// the fractional-second digits of TIMESTAMP and the leading-field digits of intervals; Precision is
// the scale of NUMBER and the fractional-second digits of INTERVAL DAY TO SECOND. The MAX-size
// flag marks a NUMBER written without precision (any value up to 38 digits, fractions included).
//
//   auto type = TMetaDataType::Make(TOraFieldDataType::ClassRef(), field);
//   type->LoadFromQuery(columnsQuery, 1);        // a row of the column catalog query
//   QString text; type->GetTypeText(text);       // "VARCHAR2(4000 CHAR)", "TIMESTAMP(3)" ...
//
// Contract:
// - Type names compare without regard to case.
// - A NUMBER without precision transfers as an exact numeric with its MAX-size flag, so a copied
//   column keeps its fractions; NUMBER(p,0) transfers as an integer kind by its digits.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaDataType.h"

class TEngQuery;

// One row of the built-in type table; -2 stands where the server has no default.
struct TOraDataTypeParams {
  const char* Name;
  bool HasSize;
  bool HasPrecision;
  qint32 DefaultSize;
  qint32 DefaultPrecision;
  qint32 MinSize;
  qint32 MaxSize;
  qint32 DefaultServerSize;
  qint32 DefaultServerPrecision;
};

// The built-in rows in table order; null for a name not in the table (compared without case).
const TOraDataTypeParams* FindOraDataTypeParams(const QString& name);
// The 22 supplied object types ("ANYTYPE" .. "SI_FEATURELIST").
const QStringList& OraSuppliedObjectTypes();

class TOraDataType : public TMetaDataType {
  VG_OBJECT(TOraDataType, TMetaDataType)
 public:
  // The default name "NUMBER" comes with Initialize; a new type is unlimited until sized.
  explicit TOraDataType(TVGObject* parent = nullptr);

  // The package-level type of a parameter (the catalog's type name beside a subname), else empty.
  const QString& GetTypeNameOfPackage() const { return FTypeName; }
  bool GetCharSemantics() const { return FCharSemantics; }
  bool GetWithTimeZone() const { return FWithTimeZone; }
  bool GetWithLocalTimeZone() const { return FWithLocalTimeZone; }
  void SetTypeNameOfPackage(const QString& value) { FTypeName = value; }
  void SetCharSemantics(bool value);
  void SetWithTimeZone(bool value);
  void SetWithLocalTimeZone(bool value);
  // Clears size, precision, the MAX-size flag, the package type name and the three flags.
  void ResetType();
  // A supplied object type by its name alone, any other as owner.name (the name without owner).
  void SetQualifiedTypeName(const QString& owner, const QString& typeName);

  bool HasSize() override;
  bool HasPrecision() override;
  qint32 GetMinSize() override;
  qint32 GetMaxSize() override;
  qint32 GetDefaultSize() override;
  qint32 GetDefaultPrecision() override;
  qint32 GetDefaultServerSize() override;
  qint32 GetDefaultServerPrecision() override;
  bool SupportsMaxSize() override;
  bool IsCharacterType() override;
  bool IsIntegerType() override;
  bool IsLargeObjectType() override;
  bool IsFloatType() override;
  // The interval types.
  bool IsDateType() override;
  // TIMESTAMP of any kind and DATE.
  bool IsDateTimeType() override;
  bool IsTimeType() override { return false; }
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("NUMBER"); }
  // The framework's answer, or true for a column of a cluster.
  bool CanChangeSize() override;
  void GetTypeText(QString& text) override;
  // Size and precision as the framework stores them, then the kind code of the value's source
  // names the Oracle type: integer kinds SMALLINT or INTEGER, exact kinds NUMERIC (one of them with
  // scale 4 when none is given), binary kinds BLOB, one kind VARCHAR(40), date kinds DATE and time
  // stamp kinds TIMESTAMP with the server's default digits, text kinds CHAR or VARCHAR up to 4000
  // characters and CLOB above. Any other kind (-1 among them) keeps the name. The framework's size
  // record carries no kind, so its callers reach only the inherited form.
  using TMetaDataType::SetSizeAndPrecision;
  void SetSizeAndPrecision(const TSizeAndPrecision& value, int kind);
  quint8 GetTransferKind() override;
  void SaveToTransferInfo(TVGDataTypeSerializationInfo& info) override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;
  void Assign(TObject* source) override;

 protected:
  const TOraDataTypeParams* Params() const { return FindOraDataTypeParams(GetName()); }
  // Size of a size that is written only when it differs from the type's default.
  QString SizeSuffix(qint32 value, qint32 defaultValue) const;

 private:
  QString FTypeName;
  bool FCharSemantics = false;
  bool FWithTimeZone = false;
  bool FWithLocalTimeZone = false;
};

// The columns of a catalog row that describe a type; no character length where the row has none.
struct TOraTypeColumns {
  const char* Owner;
  const char* Type;
  const char* Length;
  const char* Precision;
  const char* Scale;
  const char* CharLength;
  const char* CharUsed;
};

// The type of a column, read from a row of the column catalog query.
class TOraFieldDataType : public TOraDataType {
  VG_OBJECT(TOraFieldDataType, TOraDataType)
 public:
  using TOraDataType::TOraDataType;
  // TC_DATA_TYPE_OWNER, TC_DATA_TYPE ... of the column query.
  virtual const TOraTypeColumns& TypeColumns() const;
  // With the full-reading bit (1): TC_DATA_TYPE_OWNER, TC_DATA_TYPE, TC_DATA_LENGTH,
  // TC_DATA_PRECISION, TC_DATA_SCALE, and from version 9 TC_CHAR_LENGTH and TC_CHAR_USED.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // The framework's choices, then the server's functions that suit the type family.
  void GetDefaultValueChoices(QStringList& choices) override;
};

// The type of a routine argument: written without size (the server takes none).
class TOraParameterDataType : public TOraDataType {
  VG_OBJECT(TOraParameterDataType, TOraDataType)
 public:
  using TOraDataType::TOraDataType;
  bool HasSize() override { return false; }
  bool HasPrecision() override { return false; }
  bool SupportsMaxSize() override { return false; }
  // With the full-reading bit (1): ARG_DATA_TYPE, ARG_TYPE_OWNER, ARG_TYPE_NAME, ARG_TYPE_SUBNAME.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The type of an object type's attribute, of a method's result and of a method's argument: read
// as a column's and as an argument's.
class TOraObjFieldDataType : public TOraFieldDataType {
  VG_OBJECT(TOraObjFieldDataType, TOraFieldDataType)
 public:
  using TOraFieldDataType::TOraFieldDataType;
  // TA_ATTR_TYPE_OWNER, TA_ATTR_TYPE_NAME, TA_LENGTH, TA_PRECISION, TA_SCALE of the attribute query.
  const TOraTypeColumns& TypeColumns() const override;
};
class TOraMethodReturnDataType : public TOraParameterDataType {
  VG_OBJECT(TOraMethodReturnDataType, TOraParameterDataType)
 public:
  using TOraParameterDataType::TOraParameterDataType;
};
class TOraMethodParameterDataType : public TOraParameterDataType {
  VG_OBJECT(TOraMethodParameterDataType, TOraParameterDataType)
 public:
  using TOraParameterDataType::TOraParameterDataType;
};
