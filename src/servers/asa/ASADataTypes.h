#pragma once
// The data type of a SQL Anywhere column, parameter or domain (TASADataType). Its answers (does the
// type take a size or a precision, their bounds and defaults, which default-value kinds it allows)
// come from a rule chosen by the type name, looked up without regard to case: the rules of the
// built-in types are a fixed table; any other name is a domain (a user type), which answers as its
// base type where the catalog names one.
//
// A column's type reads "data_type_name" (the user type's name, else the built-in one),
// "base_data_type_name", "column_width" (the size, where the type has one) and "column_scale" (the
// precision, where it has one). The catalog writes built-in names in lower case; they are kept in
// upper case.
//
// Transfer kinds (the server-neutral type codes) map to SQL Anywhere names; long strings become
// TEXT beyond 8191 characters over a UTF-8 connection and beyond 32767 otherwise.
//
// Threads: the metadata model's. Secrets: none.

#include "MetaDataType.h"

// The rule families of the built-in types.
enum class TASATypeRuleKind : quint8 {
  Root,  // the empty name
  Domain,
  SizableString,
  LongString,
  Ordinal,
  Numeric,
  Float,
  Real,
  Binary,
  LongBinary,
  DateTime
};

struct TASATypeRule {
  TASATypeRuleKind Kind = TASATypeRuleKind::Domain;
  qint32 MaxStringSize = 0;  // the string rules' maximum size
  quint32 DefaultKinds = 1;  // the date-time rules' default-value kinds (a bit set)
};

// The rule of a type name (case-insensitive); a domain rule for a name that is not built in.
TASATypeRule ASATypeRule(const QString& name);
// The default-value kinds of a rule (a bit set over the add-field dialog's kinds 0..16).
quint32 ASADefaultValueKinds(const TASATypeRule& rule);
// The SQL Anywhere type of a transfer kind; size 0 for a type without one, and the long-string
// limit (8191 over UTF-8, 32767 otherwise).
QString ASATypeNameForTransferKind(quint8 kind, qint32 size, bool flag, bool utf8, qint32* newSize = nullptr);

class TASADataType : public TMetaDataType {
  VG_OBJECT(TASADataType, TMetaDataType)
 public:
  using TMetaDataType::TMetaDataType;

  const QString& GetBaseTypeName() const { return FBaseTypeName; }
  void SetBaseTypeName(const QString& name) { FBaseTypeName = name; }
  // The rule of the name; a domain with a known base type answers as the base type.
  TASATypeRule Rule() const;
  // The built-in type: the name, or a domain's base type where the catalog names it (upper case).
  QString BuiltInName() const;
  quint32 GetDefaultValueKinds() { return ASADefaultValueKinds(Rule()); }

  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("INTEGER"); }
  bool HasSize() override;
  bool HasPrecision() override;
  qint32 GetMaxSize() override;
  qint32 GetMinSize() override { return 1; }
  qint32 GetDefaultSize() override;
  qint32 GetMinPrecision() override;
  qint32 GetMaxPrecision() override;
  qint32 GetDefaultPrecision() override;
  qint32 GetDefaultServerSize() override;
  qint32 GetDefaultServerPrecision() override;
  bool IsLargeObjectType() override;
  // CHAR, VARCHAR, VARCHAR2, NVARCHAR and NCHAR (a domain by its base type).
  bool IsCharacterType() override;
  // The kinds the comparison reads values by: integers, floating and money types, BIT as a
  // Boolean, dates, times and timestamps (a domain by its base type).
  bool IsIntegerType() override;
  bool IsFloatType() override;
  bool IsMoneyType() override;
  bool IsBooleanType() override;
  bool IsDateType() override;
  bool IsTimeType() override;
  bool IsDateTimeType() override;
  // The name, base name, size and precision of the catalog row (see the header).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;
  void Assign(TObject* source) override;

 private:
  bool Is(std::initializer_list<const char*> names) const;
  QString FBaseTypeName;
};
