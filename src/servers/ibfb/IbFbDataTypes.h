#pragma once
// The data types of Firebird columns, domains, procedure parameters and external-function
// parameters. A data type reads itself from a catalog row of the column, domain or parameter
// queries (type code, sub-type, precision, scale, lengths, character set, collation, array
// dimensions, computed source), answers the framework's questions about the type and writes the
// type text of the DDL.
//
// The family in three steps: the plain type (TIbFbDataType: type codes, sub-types, character set
// and collation), the array-capable type (TIbFbDataTypeWithArray: bounds such as [1:10,0:5]) and
// the domain-aware type (TIbFbDataTypeWithDomain: a column or parameter typed by a user domain
// shows the domain's name and answers through the domain's type). For Firebird, Size holds the
// length of character types, the precision of NUMERIC and DECIMAL and the segment length of BLOB;
// Precision holds the scale.
//
// Usage, with the Firebird class manager current:
//   auto type = TMetaDataType::Make(TIbFbFieldDataType::ClassRef(), field);
//   type->Load(columnQuery, rfRows);           // a row of the column query
//   QString text; type->GetSQLClause(text);    // "NUMERIC(18,2)", "BLOB SUB_TYPE TEXT", "COMPUTED BY (A +
//   B)" static_cast<TIbFbDataType*>(type.get())->GetDefinitionClause(text);  // with CHARACTER SET / COLLATE
//
// A type code the module does not know (the types of newer servers such as INT128, DECFLOAT and
// the time-zone types) loads as an unknown type: its name is "UNKNOWN(<code>)", which no script
// and no comparison accepts as a type, instead of a wrong one.
//
// Threads: the metadata model's. Secrets: none.

#include "DBACoreEngine.h"

class TIbFbDatabase;
class TIbFbDomain;

// The name of a type the module does not know.
QString IbFbUnknownTypeName(int typeCode);
// Whether the name is the name of an unknown type.
bool IsIbFbUnknownTypeName(const QString& name);

class TIbFbDataType : public TMetaDataType {
 public:
  struct TClassMethods : TMetaDataType::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TIbFbDataType, TMetaDataType)
 public:
  using TMetaDataType::TMetaDataType;

  // The Firebird database of the owner; null without one.
  TIbFbDatabase* GetIbFbDatabase();
  // 2 (dialect 3) without a Firebird database.
  int GetDialectIndex();

  const QString& GetCharacterSet() const { return FCharacterSet; }
  const QString& GetCollation() const { return FCollation; }
  const QString& GetSubType() const { return FSubType; }
  // Nothing when unchanged. A change is recorded (102) unless old and new are both empty or NONE;
  // an empty value becomes the database's default character set.
  void SetCharacterSet(const QString& value);
  // As SetCharacterSet, with change 101 and the database's default collation.
  void SetCollation(const QString& value);
  // Records change 2 when the value differs.
  void SetSubType(const QString& value);

  // --- Type rules
  void GetDefaultTypeName(QString& text) override { text = QStringLiteral("INTEGER"); }
  bool HasPrecision() override;
  bool HasSize() override;
  bool IsLargeObjectType() override;
  bool IsBooleanType() override;
  bool IsMoneyType() override { return false; }
  bool IsFloatType() override;
  bool IsSinglePrecisionType() override { return IsNamed(QStringLiteral("FLOAT")); }
  bool IsIntegerType() override;
  bool IsCharacterType() override;
  bool IsDateType() override;
  bool IsTimeType() override;
  bool IsDateTimeType() override;
  virtual bool SupportsCharacterSet();
  virtual bool SupportsCollation();
  // The size of a character type is its byte length: the owner is a system object.
  virtual bool UsesByteLength();
  virtual bool IsBlobLike() { return IsLargeObjectType(); }
  qint32 GetMaxSize() override;
  qint32 GetDefaultSize() override;
  qint32 GetDefaultServerSize() override;
  qint32 GetDefaultServerPrecision() override { return 0; }
  // The framework's choices and the dialect's words for the type (CURRENT_USER, CURRENT_DATE...).
  void GetDefaultValueChoices(QStringList& choices) override;
  quint8 GetTransferKind() override;
  void LoadFromTransferInfo(const TVGDataTypeSerializationInfo& info) override;

  // --- Defaults and clauses
  // The default collation of the type's character set (the catalog's, cached per connection).
  virtual void GetCollationDefault(QString& text);
  virtual void GetDatabaseDefaultCollation(QString& text);
  virtual void GetDatabaseDefaultCharacterSet(QString& text);
  // "CHARACTER SET <name>" when the type takes one and it is not the database's default.
  void GetCharacterSetClause(QString& text);
  // "COLLATE <name>" when the type takes one and it is neither the database's nor the character
  // set's default.
  void GetCollationClause(QString& text);
  // The SQL clause, then the character set and collation clauses, blank-separated.
  void GetDefinitionClause(QString& text);
  // BLOB: "BLOB SUB_TYPE <sub-type> SEGMENT SIZE <n>" (sub-type when set, segment size when it is
  // not 80); other types: the framework's text.
  void GetSQLClause(QString& text) override;
  void GetDisplayText(QString& text) override { GetSQLClause(text); }
  // A user type the class may name (the domain list of the default schema); none for the plain
  // type.
  TMetaObject* FindTypeObject() override;

  // Reads the type from the row (see the implementation).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

  // CHAR (of the type or its domain): values come padded with blanks to the declared length.
  bool IsFixedLengthCharacterType() { return TestName() == u"CHAR"; }

 protected:
  // The name and sub-type the type tests use: the type's own here, the domain's where one stands
  // behind the type.
  virtual QString TestName() { return GetName().toUpper(); }
  virtual QString TestSubType() { return FSubType; }
  // An integer column of the row; 0 when absent, null or no number.
  static int RowInteger(TEngQuery* query, const QString& column);

 private:
  QString FCharacterSet;
  QString FCollation;
  QString FSubType;
};

// The parameters of procedures and external functions: no collation, no server defaults.
class TIbFbParameterDataType : public TIbFbDataType {
  VG_OBJECT(TIbFbParameterDataType, TIbFbDataType)
 public:
  using TIbFbDataType::TIbFbDataType;
  bool SupportsCollation() override { return false; }
  qint32 GetDefaultServerSize() override { return 2147483647; }
  qint32 GetDefaultServerPrecision() override { return 2147483647; }
};

// An external-function parameter with its passing mechanism.
class TIbFbUDFParameterDataType : public TIbFbParameterDataType {
 public:
  struct TClassMethods : TIbFbParameterDataType::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TIbFbUDFParameterDataType, TIbFbParameterDataType)
 public:
  using TIbFbParameterDataType::TIbFbParameterDataType;
  enum TMechanism : quint8 { mByReference = 0, mFreeIt = 1, mByValue = 2, mByDescriptor = 3 };
  TMechanism GetMechanism() const { return FMechanism; }
  // Records change 1.
  void SetMechanism(TMechanism value);
  bool HasSize() override;
  bool SupportsCharacterSet() override;
  bool IsBlobLike() override { return false; }
  // A BLOB parameter is the bare "BLOB".
  void GetSQLClause(QString& text) override;
  // The plain load, then on a full load "mechanism" (1 when no number): 0 by value, -100 to -1
  // FREE_IT, 2 to 100 by descriptor, any other by reference.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  TMechanism FMechanism = mByReference;
};

// A type that may carry array bounds.
class TIbFbDataTypeWithArray : public TIbFbDataType {
 public:
  struct TClassMethods : TIbFbDataType::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TIbFbDataTypeWithArray, TIbFbDataType)
 public:
  using TIbFbDataType::TIbFbDataType;
  const QString& GetArrayBounds() const { return FArrayBounds; }
  // Records change 2 when the value differs.
  void SetArrayBounds(const QString& value);
  // The row column that names the type's field source.
  virtual QString GetSourceColumnName() { return QStringLiteral("domainname"); }
  // Not a large object.
  virtual bool CanBeArray() { return !IsLargeObjectType(); }
  bool CanEditArray() { return CanBeArray() && IsOwnerNew(); }
  bool IsArray() { return !FArrayBounds.isEmpty() && CanBeArray(); }
  // The type of an array is changed only while its owner is new.
  bool CanRename() override { return TIbFbDataType::CanRename() && (!IsArray() || IsOwnerNew()); }
  // The plain text and, after a blank, the bounds.
  void GetSQLClause(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 protected:
  // The plain type's clause (without the bounds).
  void GetPlainClause(QString& text) { TIbFbDataType::GetSQLClause(text); }

 private:
  QString FArrayBounds;
};

// The type of a domain; its field source is the domain itself.
class TIbFbDomainDataType : public TIbFbDataTypeWithArray {
  VG_OBJECT(TIbFbDomainDataType, TIbFbDataTypeWithArray)
 public:
  using TIbFbDataTypeWithArray::TIbFbDataTypeWithArray;
  QString GetSourceColumnName() override { return QStringLiteral("name"); }
};

// A type that may be a user domain.
class TIbFbDataTypeWithDomain : public TIbFbDataTypeWithArray {
  VG_OBJECT(TIbFbDataTypeWithDomain, TIbFbDataTypeWithArray)
 public:
  using TIbFbDataTypeWithArray::TIbFbDataTypeWithArray;
  // The domain named by the type; null for a built-in type.
  TIbFbDomain* GetDomain();
  QString GetResolvedTypeName();
  QString GetResolvedSubType();
  bool IsDomainNotNull();
  bool IsArrayResolved();
  bool HasSize() override;
  bool HasPrecision() override;
  bool SupportsCharacterSet() override;
  bool SupportsCollation() override;
  bool CanBeArray() override;
  bool IsDateTimeType() override;
  void GetCollationDefault(QString& text) override;
  void GetDatabaseDefaultCollation(QString& text) override;
  void GetDatabaseDefaultCharacterSet(QString& text) override;
  // A name that is no built-in type is written as the domain's name (quoted where it needs it),
  // also while the domain list is not loaded.
  void GetTypeText(QString& text) override;
  // The array load; then a user domain named in the row becomes the type's name.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // After the rename, a domain takes its character set, sub-type and (for a new owner) collation
  // from the domain's type.
  void NameChanged() override;
  // The framework's text; a domain's type on servers before 2.1.
  void GetPlainTypeText(QString& text) override;
  void SaveToTransferInfo(TVGDataTypeSerializationInfo& info) override;

 protected:
  QString TestName() override { return GetResolvedTypeName().toUpper(); }
  QString TestSubType() override { return GetResolvedSubType(); }
};

// A stored-procedure parameter; "TYPE OF <domain>" from 2.1.
class TIbFbProcedureParameterDataType : public TIbFbDataTypeWithDomain {
 public:
  struct TClassMethods : TIbFbDataTypeWithDomain::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TIbFbProcedureParameterDataType, TIbFbDataTypeWithDomain)
 public:
  using TIbFbDataTypeWithDomain::TIbFbDataTypeWithDomain;
  bool GetTypeOf() const { return FTypeOf; }
  void SetTypeOf(bool value);
  // Firebird 2.1, a domain and the flag.
  bool AppliesTypeOf();
  // The table column a TYPE OF COLUMN declaration links the parameter to (empty without one).
  const QString& GetTypeOfTable() const { return FTypeOfTable; }
  const QString& GetTypeOfColumn() const { return FTypeOfColumn; }
  void SetTypeOfColumn(const QString& table, const QString& column);
  bool LinksToColumn() const { return FTypeOf && !FTypeOfTable.isEmpty() && !FTypeOfColumn.isEmpty(); }
  // TYPE OF COLUMN for a parameter linked to a column, else the type, with TYPE OF for a domain.
  void GetSQLClause(QString& text) override;
  // The domain-aware load, then the flag from "SUPPRESS_CHECK_AND_DEFAULT" and the linked column.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  bool FTypeOf = false;
  QString FTypeOfTable;
  QString FTypeOfColumn;
};

// The type of a table or view column.
class TIbFbFieldDataType : public TIbFbDataTypeWithDomain {
 public:
  struct TClassMethods : TIbFbDataTypeWithDomain::TClassMethods {
    TVGObjectKeeperClass GetKeeperClass() const override;
  };
  VG_OBJECT(TIbFbFieldDataType, TIbFbDataTypeWithDomain)
 public:
  using TIbFbDataTypeWithDomain::TIbFbDataTypeWithDomain;
  const QString& GetDomainName() const { return FDomainName; }
  const QString& GetComputedSource() const { return FComputedSource; }
  // Keeps the unchanged state once (not while loading), then records change 110.
  void SetComputedSource(const QString& value);
  bool IsComputed();
  // The owning column belongs to a table, not a view.
  bool IsTableColumn();
  // The column is an identity column ("isidentity" of the row).
  bool IsIdentityColumn() const { return FIdentity; }
  bool HasSize() override;
  bool HasPrecision() override;
  bool SupportsCharacterSet() override;
  bool SupportsCollation() override;
  bool CanBeArray() override;
  bool CanHaveDefault() override;
  bool AllowsNullabilityChange() override;
  bool CanBeIndexed() override;
  bool UsesByteLength() override;
  // The array rule, for a column of a table that is not computed.
  bool CanRename() override {
    return TIbFbDataTypeWithDomain::CanRename() && !IsComputed() && IsTableColumn();
  }
  bool CanBeIdentity();
  bool CanBeIdentityInList();
  bool CanMakeIdentity();
  bool CanBeAutoIncrement();
  bool CanEditComputedSource();
  // "COMPUTED BY (<source>)" for a computed column, else the array text.
  void GetSQLClause(QString& text) override;
  void GetPlainTypeText(QString& text) override;
  void SaveOriginalValues() override;
  // The computed source ("compsource", its outer parentheses removed), the domain-aware load, the
  // domain name ("domainname") and the identity flag.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  void SaveToKeeper(TVGObjectKeeper* keeper) override;
  void LoadFromKeeper(TVGObjectKeeper* keeper) override;

 private:
  QString FDomainName;
  QString FComputedSource;
  QString FLoadedComputedSource;
  bool FIdentity = false;
  // The server gave the computed column a scaled integer of the expression's own (sub-type 0):
  // no type was declared, and the expression alone makes the same column again.
  bool FInferredScale = false;
};

// --- Keepers

class TIbFbDataTypeKeeper : public TMetaDataTypeKeeper {
  VG_CLASS(TIbFbDataTypeKeeper, TMetaDataTypeKeeper)
 public:
  using TMetaDataTypeKeeper::TMetaDataTypeKeeper;
  QString Collation;
  QString CharacterSet;
  QString SubType;
};

class TIbFbDataTypeWithArrayKeeper : public TIbFbDataTypeKeeper {
  VG_CLASS(TIbFbDataTypeWithArrayKeeper, TIbFbDataTypeKeeper)
 public:
  using TIbFbDataTypeKeeper::TIbFbDataTypeKeeper;
  QString ArrayBounds;
};

class TIbFbDomainDataTypeKeeper : public TIbFbDataTypeWithArrayKeeper {
  VG_CLASS(TIbFbDomainDataTypeKeeper, TIbFbDataTypeWithArrayKeeper)
 public:
  using TIbFbDataTypeWithArrayKeeper::TIbFbDataTypeWithArrayKeeper;
};

class TIbFbFieldDataTypeKeeper : public TIbFbDataTypeWithArrayKeeper {
  VG_CLASS(TIbFbFieldDataTypeKeeper, TIbFbDataTypeWithArrayKeeper)
 public:
  using TIbFbDataTypeWithArrayKeeper::TIbFbDataTypeWithArrayKeeper;
  QString ComputedSource;
};

class TIbFbProcedureParameterDataTypeKeeper : public TIbFbDataTypeWithArrayKeeper {
  VG_CLASS(TIbFbProcedureParameterDataTypeKeeper, TIbFbDataTypeWithArrayKeeper)
 public:
  using TIbFbDataTypeWithArrayKeeper::TIbFbDataTypeWithArrayKeeper;
  bool TypeOf = false;
  QString TypeOfTable;
  QString TypeOfColumn;
};

class TIbFbUDFParameterDataTypeKeeper : public TIbFbDataTypeKeeper {
  VG_CLASS(TIbFbUDFParameterDataTypeKeeper, TIbFbDataTypeKeeper)
 public:
  using TIbFbDataTypeKeeper::TIbFbDataTypeKeeper;
  quint8 Mechanism = 0;
};
