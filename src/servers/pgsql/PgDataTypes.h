#pragma once
// The data types of PostgreSQL columns, domains, function results and parameters
// (TPgMetaDataType and its column variants). A type carries, besides the framework's name, size,
// precision and unlimited flag, one of the module's 62 type kinds (PgDatabase.h), the pg_type OID,
// the number of array dimensions and the collation. The kind answers every per-type question
// (sizes, defaults, indexability, the type families) and decides whether the standard or the
// catalog name is shown.
//
// Contract:
// - A name with a leading "_" (the catalog's spelling of an array type) or with "[]" suffixes is
//   stored bare with its dimensions counted: "_int4" is int4 with one dimension, "integer[][]"
//   integer with two; a "pg_catalog." prefix is dropped.
// - Column types read the catalog's type modifier: numeric (typmod - 4) holds the precision in
//   its high 16 bits and the scale, a signed 11-bit number, in its low ones; character types
//   hold the length + 4, the time types their fractional digits (a loaded time(0) keeps its 0),
//   an interval its fields in the high and its digits in the low 16 bits; -1 is unlimited.
// - The DDL text of a built-in kind is its name with the size written where the server needs it
//   (inside the name for "timestamp(3) with time zone"), "[]" per dimension and the COLLATE
//   clause of a character type whose collation is not the default; user types are written by
//   their quoted qualified name.
// - Transfer kinds go both ways: GetTransferKind / SaveToTransferInfo name the server-neutral
//   kind of the type, LoadFromTransferInfo picks the standard PostgreSQL name for one.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaDataType.h"
#include "PgDatabase.h"

#include <QHash>
#include <QSet>

class TEngConnection;

// The pg_type OID of a kind (0 for the serial kinds and 40 to 43, and outside the kinds).
qint64 PgDataTypeKindOid(int kind);
// The kind whose OID this is; user-defined (41) for 0 and any OID no kind has.
int PgDataTypeKindOfOid(qint64 oid);

// The serial kind of a plain integer kind (smallint 7, integer 6, bigint 8); other kinds unchanged.
int PgSerialKindOf(int kind);

class TPgMetaDataType : public TMetaDataType {
 public:
  struct TClassMethods : TMetaDataType::TClassMethods {
    // TPgMetaDataTypeKeeper.
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TPgMetaDataType, TMetaDataType)
 public:
  explicit TPgMetaDataType(TVGObject* parent = nullptr);

  // --- PostgreSQL facts
  int GetKind() const { return FKind; }
  void SetKind(int kind) { FKind = kind; }
  qint64 GetTypeOid() const { return FTypeOid; }
  // Stores the OID and takes its kind; for a user-defined kind the database's object of that OID,
  // when loaded, gives the name (schema.name). An OID nobody knows leaves the name as it is.
  void SetTypeOid(qint64 oid);
  bool GetArrayFromName() const { return FArrayFromName; }
  int GetArrayDimensions() const { return FArrayDimensions; }
  // Records change detail 2 when the number differs.
  void SetArrayDimensions(int value);
  // "[]" per dimension.
  QString GetArraySuffix() const;
  const QString& GetCollationName() const { return FCollationName; }
  // " COLLATE <name>" for a character type with a collation other than the default one: the end
  // of the type's SQL text.
  QString CollationSuffix();
  // Records change detail 2 when the name differs.
  void SetCollationName(const QString& name);
  // A character type whose class supports collations.
  bool CanHaveCollation() { return IsCharacterType() && SupportsCollation(); }
  // Arrays of the type can be declared.
  bool AllowsArrays();
  bool CanEditArrayDimensions() { return AllowsArrays() && IsOwnerNew(); }
  // The owning database shows catalog names (int4) in place of standard ones (integer).
  bool UsesNativeTypeNames();
  // Drops a "pg_catalog." schema part.
  static void NormalizeName(QString& name);
  bool IsTriggerType() const { return FKind == 57; }
  // The one-byte internal "char" (OID 18), not the blank-padded char.
  bool IsOneByteChar() const { return FTypeOid == 18 || FKind == 39; }
  // A domain over a built-in type answers the family questions (character, date, ...) as its base
  // type does; its name stays the domain's. -1 for any other type.
  int GetBaseKind() const { return FBaseKind; }
  void SetBaseKind(int kind) { FBaseKind = kind; }
  int FactKind() const { return FBaseKind >= 0 ? FBaseKind : FKind; }
  bool IsPlainIntegerKind() const { return FKind >= 0 && FKind <= 2; }

  // --- What subclasses answer
  // A size of 0 is written too (time(0) keeps no fractional digits, plain time keeps six).
  virtual bool WritesZeroSize() { return false; }
  // The fields an interval is restricted to ("year to month", "day to second"); empty for all.
  virtual QString GetIntervalFields() const { return QString(); }
  // A new name recomputes the kind.
  virtual bool ResolvesKindFromName() { return true; }
  virtual bool SupportsCollation() { return true; }

  // --- TVGObject
  QString GetObjectName() override;
  void SetObjectName(const QString& value) override;
  void NameChanging(QString& value) override;
  bool IsSameName(const QString& value) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

  // --- TMetaDataType
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("integer"); }
  bool IsBuiltIn() override { return FKind < 40 || FKind > 43; }
  bool HasPrecision() override { return false; }
  bool HasSize() override { return false; }
  bool SupportsMaxSize() override { return false; }
  bool CanBeIndexed() override;
  bool CanHaveDefault() override;
  bool IsCharacterType() override;
  bool IsTimeType() override { return FactKind() == 18 || FactKind() == 19; }
  bool IsIntegerType() override;
  bool IsLargeObjectType() override { return FactKind() == 12 || FactKind() == 13; }
  bool IsBooleanType() override { return FactKind() == 20; }
  bool IsDateType() override { return FactKind() == 17; }
  bool IsDateTimeType() override;
  bool IsFloatType() override { return FactKind() >= 3 && FactKind() <= 5; }
  // real (float4).
  bool IsSinglePrecisionType() override { return FactKind() == 3; }
  // timestamptz.
  bool IsSessionZonedType() override { return FactKind() == 15; }
  bool IsMoneyType() override { return FactKind() == 9; }
  bool IsEnumType() override { return FKind == 43; }
  bool IsGuidType() override { return FactKind() == 38; }
  qint32 GetMaxSize() override;
  qint32 GetDefaultSize() override;
  qint32 GetDefaultServerSize() override { return IsNamed(QStringLiteral("CHAR")) ? 1 : 0; }
  qint32 GetDefaultServerPrecision() override { return 0; }
  void GetTypeText(QString& text) override;
  void GetDefaultValueChoices(QStringList& choices) override;
  quint8 GetTransferKind() override;
  void GetPlainTypeText(QString& text) override;
  void SaveToTransferInfo(TVGDataTypeSerializationInfo& info) override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;
  void GetDisplayText(QString& text) override;
  void GetSQLClause(QString& text) override;
  // With flag 1: the name from TypeName and TypeSchema, the OID, the dimensions and (9.1) the
  // collation.
  void LoadFromQuery(TEngQuery* query, int flags) override;

 protected:
  // Sets a name the catalog gives ("_int4", "schema.name"); a name that cannot be an array keeps
  // its leading underscore.
  void SetCatalogName(const QString& name, bool mayBeArray);
  TPgDatabase* GetPgDatabase();

 private:
  int FKind = 1;
  int FBaseKind = -1;
  qint64 FTypeOid = 0;
  bool FArrayFromName = false;
  int FArrayDimensions = 0;
  QString FCollationName;
  // While a name read from the catalog is set: its leading underscore is the type's own.
  bool FNameIsNoArray = false;
};

// A type its owner sets by OID (function results, parameters, operators, aggregates).
class TPgOidBasedType : public TPgMetaDataType {
  VG_OBJECT(TPgOidBasedType, TPgMetaDataType)
 public:
  using TPgMetaDataType::TPgMetaDataType;
  void LoadFromQuery(TEngQuery*, int) override {}
  bool ResolvesKindFromName() override { return IsOwnerNew() || GetKind() == pkUserDefined; }
};

// The type of a routine parameter: any type may be chosen, also while the parameter list is
// being rebuilt from the catalog.
// Routines set their types by the catalog name of the OID (int4, _int4, schema.name), so the
// name always gives the kind; the OID is kept beside it (SetFromCatalog).
class TPgParameterType : public TPgOidBasedType {
  VG_OBJECT(TPgParameterType, TPgOidBasedType)
 public:
  using TPgOidBasedType::TPgOidBasedType;
  bool ResolvesKindFromName() override { return true; }
  // Any type may be chosen for a parameter or a result.
  bool CanRename() override { return true; }
  // The type of the catalog name and OID; OID 0 stands for no type and keeps the name.
  void SetFromCatalog(const QString& name, qint64 oid);
};

// The result type of a function.
class TPgFunctionReturnType : public TPgParameterType {
  VG_OBJECT(TPgFunctionReturnType, TPgParameterType)
 public:
  using TPgParameterType::TPgParameterType;
};

// A type with a size, a precision or an unlimited size, read from the catalog's type modifier.
class TPgMeasurableType : public TPgMetaDataType {
  VG_OBJECT(TPgMeasurableType, TPgMetaDataType)
 public:
  using TPgMetaDataType::TPgMetaDataType;
  bool HasPrecision() override { return GetKind() == 5 && !GetMaxSizeFlag(); }
  bool HasSize() override;
  bool SupportsMaxSize() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Size, precision and the unlimited flag from a catalog type modifier (-1 unlimited).
  void ApplyTypeModifier(int typmod);
  // A time or interval type whose modifier gave 0 fractional digits.
  bool WritesZeroSize() override { return FZeroDigits && GetSize() == 0; }
  QString GetIntervalFields() const override { return FIntervalFields; }
  void NameChanging(QString& value) override;
  void Assign(TObject* source) override;
  // A blank-padded char loaded without a length is bpchar: "char" alone means char(1).
  void GetTypeText(QString& text) override;
  // From PostgreSQL 15 a numeric's scale runs from -1000 to 1000, also beyond its precision; a
  // bpchar loaded without a length keeps none.
  qint32 GetMinPrecision() override;
  qint32 GetMaxPrecision() override;
  qint32 GetMinSize() override;
  // The modifier's facts go with the kept name.
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  bool FZeroDigits = false;
  QString FIntervalFields;
  bool FUnlimitedChar = false;
};

// The base type of a domain. The server changes no domain's base type: it changes only while its
// domain is new, and then its name goes into the script as it was given (the user may name a type
// of any schema, loaded or not); once the domain exists, as the base writes it.
class TPgDomainBaseType : public TPgMeasurableType {
  VG_OBJECT(TPgDomainBaseType, TPgMeasurableType)
 public:
  using TPgMeasurableType::TPgMeasurableType;
  bool CanRename() override { return IsOwnerNew(); }
  void GetQualifiedTypeName(QString& text) override;
};

// The type of a table column.
class TPgFieldType : public TPgMeasurableType {
  VG_OBJECT(TPgFieldType, TPgMeasurableType)
 public:
  using TPgMeasurableType::TPgMeasurableType;
  bool IsSerialKind() const { return GetKind() >= 6 && GetKind() <= 8; }
  bool IsOwnerFieldNew();
  bool IsOwnerLocalField();
  // An integer column that shows as serial takes the matching serial kind.
  void SetObjectName(const QString& value) override;
  bool CanChangeSize() override { return IsOwnerLocalField(); }
  // Always with flag 1; then the catalog's type letter: "c" composite, "e" (8.3) enum, "d" a domain,
  // which takes its base type's kind and modifier as facts.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TPgForeignTableFieldType : public TPgFieldType {
  VG_OBJECT(TPgForeignTableFieldType, TPgFieldType)
 public:
  using TPgFieldType::TPgFieldType;
  bool CanBeIndexed() override { return false; }
};

class TPgComplexFieldType : public TPgFieldType {
  VG_OBJECT(TPgComplexFieldType, TPgFieldType)
 public:
  using TPgFieldType::TPgFieldType;
  bool SupportsCollation() override { return TPgFieldType::SupportsCollation() && NewOr91(); }
  bool CanChangeSize() override { return TPgFieldType::CanChangeSize() && NewOr91(); }
  bool CanBeIndexed() override { return false; }

 private:
  bool NewOr91() { return IsOwnerNew() || IsServerVersion(9, 1, 0, 0); }
};

class TPgViewFieldType : public TPgFieldType {
  VG_OBJECT(TPgViewFieldType, TPgFieldType)
 public:
  using TPgFieldType::TPgFieldType;
  bool SupportsCollation() override { return false; }
  bool CanChangeSize() override { return false; }
};

// A PostgreSQL data type kept for a revert: its collation and array dimensions besides the
// framework's values.
class TPgMetaDataTypeKeeper : public TMetaDataTypeKeeper {
  VG_CLASS(TPgMetaDataTypeKeeper, TMetaDataTypeKeeper)
 public:
  using TMetaDataTypeKeeper::TMetaDataTypeKeeper;
  QString CollationName;
  int ArrayDimensions = 0;
  // What a column type's modifier said beyond size and precision.
  bool ZeroDigits = false;
  QString IntervalFields;
  bool UnlimitedChar = false;
};

// The database's map of type names (qualified from the public schema on) to type OIDs.
class TPgInternalDataType {
 public:
  void Load(TEngConnection* connection);
  // 0 when the name is not known.
  qint64 GetTypeOid(const QString& name) const;
  // The name of the type of that OID (schema-qualified for types of user schemas); empty when the
  // OID is not known.
  QString GetTypeName(qint64 oid) const;
  int GetCount() const { return int(FOids.size()); }
  // The OID is that of an array type (_int4), not of a type whose own name starts with "_".
  bool IsArrayType(qint64 oid) const;

 private:
  QHash<QString, qint64> FOids;
  QSet<qint64> FArrayOids;
};
