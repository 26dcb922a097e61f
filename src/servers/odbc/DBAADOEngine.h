#pragma once
// The data types of generic ODBC sources. A generic source has no fixed list of type names: the
// driver tells its types (SQLGetTypeInfo, read at every connect into TADOInternalDataTypes), and
// columns report an ODBC SQL type with sizes. Every ODBC SQL type is carried as a type code of the
// rowset type enumeration (ADOTypeFromSQLType; 130 national fixed character, 72 GUID, 135 time
// stamp, 131 exact numeric ...), from which TADODataType answers the framework's type questions
// and the server-neutral transfer kind that carries a source column's type to another server kind.
//
//   TADODataType* type = ...;                      // a column's type in a generic database
//   type->BindType(ADOTypeFromSQLType(SQL_WCHAR), 10);
//   type->GetTransferKind();                       // 9: national character
//
// Threads: used by the thread of its connection. Secrets: none.

#include "DBACorvaneConnection.h"
#include "MetaDataType.h"

#include <memory>
#include <vector>

// The type code of an ODBC SQL type; unsigned integer types get their unsigned codes. Types the
// table does not know (intervals, driver-specific codes) are national variable text (202), which
// is how the engine reads them.
int ADOTypeFromSQLType(short sqlType, bool isUnsigned = false);
// The name of a type code ("WChar", "GUID", "DBTimeStamp" ...); "<Unknown>" for other codes.
QString ADOTypeName(int adoType);

// One type of the driver's type list.
class TADOInternalDataType {
 public:
  virtual ~TADOInternalDataType() = default;
  bool UnsignedAttribute = false;
  bool IsLong = false;
  bool IsFixedLength = false;
  bool FixedPrecScale = false;
  bool AutoUniqueValue = false;
  bool BestMatch = false;
  bool Searchable = false;
  bool CaseSensitive = false;
  // The type code; 0 when unknown.
  qint32 DataType = 0;
  qint32 MinimumScale = 0;
  qint32 MaximumScale = 0;
  qint32 ColumnSize = 0;
  QString LiteralSuffix;
  QString TypeName;
  QString Guid;
  QString LiteralPrefix;
  QString CreateParams;
  QString LocalTypeName;
  // LocalTypeName when not empty, else TypeName.
  QString GetDisplayName() const { return LocalTypeName.isEmpty() ? TypeName : LocalTypeName; }
  virtual bool IsUnknown() const { return false; }
};

// The marker for no driver type.
class TADOUnknownDataType : public TADOInternalDataType {
 public:
  TADOUnknownDataType() { TypeName = QStringLiteral("<Unknown>"); }
  bool IsUnknown() const override { return true; }
};

// The driver's types in the driver's order, and the unknown marker.
class TADOInternalDataTypes {
 public:
  TADOInternalDataTypes();
  ~TADOInternalDataTypes();

  int Count() const { return int(FItems.size()); }
  TADOInternalDataType* Items(int index) const { return FItems.at(size_t(index)).get(); }
  TADOInternalDataType* GetUnknown() const { return FUnknown.get(); }
  void Add(std::unique_ptr<TADOInternalDataType> item) { FItems.push_back(std::move(item)); }
  void Clear() { FItems.clear(); }

  // Among the types of the code: the first that holds the size and is a best match; else the
  // last that holds the size; else the last of the code; else the unknown marker.
  TADOInternalDataType* FindByTypeAndSize(int typeCode, qint64 size) const;
  // The first type whose display name equals the name (case ignored); else the unknown marker.
  TADOInternalDataType* FindByName(const QString& name) const;

  // Appends a row of SQLGetTypeInfo: its SQL type becomes the type code; the first row of each SQL
  // type is its best match (drivers list the closest type first); long types are the long ODBC
  // codes. A MySQL type whose name holds "AUTO_INCREMENT" is skipped.
  void AddTypeInfoRow(const TCorvaneSchemaRow& row, bool isMySQL);

 private:
  std::vector<std::unique_ptr<TADOInternalDataType>> FItems;
  std::unique_ptr<TADOUnknownDataType> FUnknown;
};

// The type of one column or parameter of a generic source.
class TADODataType : public TMetaDataType {
  VG_OBJECT(TADODataType, TMetaDataType)
 public:
  explicit TADODataType(TVGObject* parent = nullptr);

  // The driver types this type is named from: those given, else those of the connection of the
  // owner's database; null when there are none.
  TADOInternalDataTypes* GetProviderTypes();
  void SetProviderTypes(TADOInternalDataTypes* types) { FProviderTypes = types; }
  // The driver type it is bound to (the unknown marker until one is found).
  const TADOInternalDataType* GetProviderType();
  qint32 GetADOType() const { return FADOType; }
  // The driver type's code when not 0, else the column's own code.
  qint32 GetEffectiveType();

  // The code and size of a column: binds the best driver type that holds the size and takes its
  // display name (a code the driver does not list keeps the code's own name); size and precision
  // (scale) are set.
  void BindType(qint32 adoType, qint32 size, qint32 precision = 0);
  // A column's row of a columns rowset: "DATA_TYPE" (a type code), "CHARACTER_MAXIMUM_LENGTH", or
  // when 0 "NUMERIC_PRECISION" and "NUMERIC_SCALE".
  void LoadFromSchemaRow(const TCorvaneSchemaRow& row);
  // The same columns of a column's row as the catalog loader reads it.
  void LoadFromQuery(TEngQuery* query, int flags) override;

  // The driver type of that name is bound, then the name is set.
  void SetObjectName(const QString& value) override;
  // The name; "<Unknown>" gives the code's own name.
  QString GetObjectName() override;
  // "CHAR", unless the driver lists types and none is named so: then the first one's name.
  void GetDefaultTypeName(QString& text) override;
  void Assign(TObject* source) override;

  bool IsCharacterType() override;
  bool IsIntegerType() override;
  bool IsFloatType() override;
  bool IsSinglePrecisionType() override { return GetEffectiveType() == 4; }
  // A column of binary floats or doubles by its own code, whatever driver type it is named from
  // (SQLite ODBC names a REAL column by its "numeric" type).
  bool IsBinaryFloatType() const { return FADOType == 4 || FADOType == 5; }
  bool IsMoneyType() override { return GetEffectiveType() == 6; }
  bool IsBooleanType() override { return GetEffectiveType() == 11; }
  bool IsDateType() override;
  bool IsTimeType() override;
  bool IsDateTimeType() override { return GetEffectiveType() == 135; }
  bool IsLargeObjectType() override;
  bool IsGuidType() override { return GetEffectiveType() == 72; }

  qint32 GetMaxSize() override;
  qint32 GetDefaultSize() override;
  qint32 GetDefaultServerSize() override { return 0; }
  qint32 GetDefaultServerPrecision() override { return 0; }
  // Decided only for a column being created, from the driver type's creation parameters.
  bool HasPrecision() override;
  bool HasSize() override;
  bool SupportsMaxSize() override;
  bool CanBeIndexed() override { return IsOwnerNew(); }
  bool CanHaveDefault() override { return IsOwnerNew(); }
  bool AllowsNullabilityChange() override { return IsOwnerNew(); }
  bool IsSizeEditable() override { return IsOwnerNew(); }
  bool IsPrecisionEditable() override { return IsOwnerNew(); }
  bool CanChangeSize() override { return IsOwnerNew(); }

  quint8 GetTransferKind() override;
  // The base record, unsigned for the unsigned integer codes.
  void SaveToTransferInfo(TVGDataTypeSerializationInfo& info) override;

 private:
  bool IsOwnerNew();
  QString CreateParamsUpper();
  // The connection of the owner's database when it is a generic one.
  TCorvaneConnection* OwnerConnection();

  TADOInternalDataTypes* FProviderTypes = nullptr;
  const TADOInternalDataType* FProviderType = nullptr;
  qint32 FADOType = 0;
};
