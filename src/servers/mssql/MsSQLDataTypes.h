#pragma once
// The data type of MS SQL columns, parameters, function results, user types and table-type columns
// (TMsDataType), and its variant for routine parameters (TMsParameterDataType).
//
// Contract:
// - The type families answer the framework's questions by name (any letter case); for a user type
//   (an alias type standing behind the name) the character, integer, float, large-object, boolean,
//   date and time questions are asked of its base type.
// - A catalog row gives "typename", "length" (bytes, -1 for (max)), "size" (precision or length)
//   and "prec" (scale); from 2005 the (max) flag comes from length -1 and character and binary
//   sizes from the length (two bytes a character for nchar and nvarchar); datetime2,
//   datetimeoffset and time keep their fractional digits in the size.
// - The type text writes a size or precision only where the server would not assume it, (max) for
//   the (max) types, "xml(DOCUMENT schema)" for typed xml, and a COLLATE clause when the collation
//   is not the database's default as loaded.
// - REAL is the single-precision float. timestamp (rowversion) is binary(8): no date-time type, it
//   compares and travels as binary.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "MetaDataType.h"

class TMsDataType : public TMetaDataType {
 public:
  struct TClassMethods : TMetaDataType::TClassMethods {
    // TMsDataTypeKeeper: also the collation and the xml options.
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TMsDataType, TMetaDataType)
 public:
  explicit TMsDataType(TVGObject* parent = nullptr) : TMetaDataType(parent) {}

  // --- Families
  bool HasSize() override;
  bool HasPrecision() override;
  bool SupportsMaxSize() override;
  bool CanBeIndexed() override;
  bool CanHaveDefault() override;
  bool IsCharacterType() override;
  bool IsIntegerType() override;
  bool IsFloatType() override;
  bool IsSinglePrecisionType() override;
  bool IsMoneyType() override;
  bool IsLargeObjectType() override;
  bool IsBooleanType() override;
  bool IsDateType() override;
  bool IsTimeType() override;
  bool IsDateTimeType() override;
  bool IsGuidType() override { return IsNamed(QStringLiteral("UNIQUEIDENTIFIER")); }
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("int"); }
  qint32 GetDefaultSize() override;
  qint32 GetMaxSize() override;
  qint32 GetDefaultServerSize() override;
  qint32 GetDefaultServerPrecision() override { return 0; }
  // The length the server assumes for a character or binary type without one: 1.
  virtual qint32 GetDefaultCharLength() { return 1; }

  // --- Texts and values
  void GetTypeText(QString& text) override;
  // The framework's text (a user type by its qualified name), then the COLLATE clause.
  void GetSQLClause(QString& text) override;
  void GetDefaultValueChoices(QStringList& choices) override;
  quint8 GetTransferKind() override;
  void SaveToTransferInfo(TVGDataTypeSerializationInfo& info) override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;
  // A column, user-type or table-type-column row.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A routine parameter's input type ("input_type", ...) and a function's return type
  // ("return_type", ...).
  void LoadFromParameterRow(TEngQuery* query, int flags);
  void LoadFromReturnRow(TEngQuery* query, int flags);
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

  // --- MS SQL
  // The storage length in bytes from the catalog; -1 for (max).
  qint32 GetLength() const { return FLength; }
  const QString& GetCollation() const { return FCollation; }
  const QString& GetLoadedCollation() const { return FLoadedCollation; }
  // Nothing for the same collation (IsSameCollation); else records detail 112 where the collation
  // applies, and stores it.
  void SetCollation(const QString& name);
  bool IsSameCollation(const QString& name);
  bool IsDefaultCollation();
  // 2000 and later, a built-in character type.
  bool CollationApplies();
  // 2000 and later, a character or user-defined type.
  bool CanShowCollation();
  bool GetXmlDocument() const { return FXmlDocument; }
  const QString& GetXmlSchemaCollection() const { return FXmlSchemaCollection; }
  // A different value records detail 2; the localized word for none clears the collection.
  void SetXmlSchemaCollection(const QString& name);
  void SetXmlDocument(bool value);
  // The owner is the identity column of its list, or its list has none, or the owner is a user
  // type; and the type is an integer type, a DECIMAL or NUMERIC of scale 0, or a user type over one.
  bool CanBeIdentity();
  // The data type of the user type behind the name; null for a built-in type.
  TMsDataType* GetBaseType();
  bool IsXml() { return IsNamed(QStringLiteral("XML")); }
  bool IsCursor() { return IsNamed(QStringLiteral("CURSOR")); }
  bool IsUniqueIdentifier() { return IsGuidType(); }
  // A rule may be bound to a (max) column of this type: not TEXT, NTEXT, IMAGE, TIMESTAMP, XML.
  bool AllowsRuleOnMax();

 protected:
  int MajorVersion();
  // The type's own name is one of the names, or (through) its user type's base type's.
  bool NamedOrBase(std::initializer_list<const char*> names);
  // The type's name can carry IDENTITY (without the owner's list rule).
  bool TypeCanBeIdentity();

 private:
  void LoadCollation(TEngQuery* query);
  qint32 FLength = 0;
  QString FCollation;
  QString FLoadedCollation;
  bool FXmlDocument = false;
  QString FXmlSchemaCollection;
};

// The data type of routine parameters: on servers before 2005 a character length is always
// written.
class TMsParameterDataType : public TMsDataType {
  VG_OBJECT(TMsParameterDataType, TMsDataType)
 public:
  using TMsDataType::TMsDataType;
  qint32 GetDefaultCharLength() override;
};

class TMsDataTypeKeeper : public TMetaDataTypeKeeper {
  VG_CLASS(TMsDataTypeKeeper, TMetaDataTypeKeeper)
 public:
  using TMetaDataTypeKeeper::TMetaDataTypeKeeper;
  QString Collation;
  bool XmlDocument = false;
  QString XmlSchemaCollection;
};
