#pragma once
// PostgreSQL operators and aggregates of a schema, and the procedural languages and casts of a
// database:
// - TPgOperator: CREATE OPERATOR with its function, argument and result types, commutator,
//   negator, selectivity functions and the HASHES and MERGES flags; named by its argument types.
// - TPgAggregate: CREATE AGGREGATE with base type, state function and type, final function and
//   initial condition; named by its argument type ("*" for an aggregate over any rows).
// - TPgLanguage: CREATE [TRUSTED] [PROCEDURAL] LANGUAGE with handler and validator.
// - TPgCast: CREATE CAST (source AS target) WITH FUNCTION, WITH INOUT or WITHOUT FUNCTION, and the
//   context (explicit, AS ASSIGNMENT, AS IMPLICIT).
//
// Names reach SQL as quoted identifiers; an operator's own name is made of operator characters
// only (a name with any other character is refused), and operators it refers to are written as
// OPERATOR(schema.name) where they carry a schema. The initial condition is a string literal.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DBACoreEngine.h"
#include "PgDataTypes.h"

#include <vector>

class TPgDatabase;

// An operator name holding a character no operator name may hold.
VG_DECLARE_EXCEPTION(EPgOperatorNameError, Exception);

// A type of an operator's or aggregate's signature, set by OID. OID 0 stands for no argument of an
// operator ("NONE", shown as "<NONE>") and for an aggregate over any rows ("ANY", shown as "*").
class TPgSignatureType : public TPgParameterType {
  VG_OBJECT(TPgSignatureType, TPgParameterType)
 public:
  using TPgParameterType::TPgParameterType;
  // The type of the OID as the owner's database names it.
  void SetFromOid(qint64 oid);
  bool IsUnset() const { return FUnset; }
  void GetSQLClause(QString& text) override;
  void GetDisplayText(QString& text) override;

 protected:
  virtual int UnsetKind() const { return pkUnknown; }
  virtual QString UnsetSQLText() const { return QStringLiteral("NONE"); }
  virtual QString UnsetDisplayText() const { return QStringLiteral("<NONE>"); }

 private:
  bool FUnset = false;
};

class TPgOperatorType : public TPgSignatureType {
  VG_OBJECT(TPgOperatorType, TPgSignatureType)
 public:
  using TPgSignatureType::TPgSignatureType;
};

class TPgAggregateType : public TPgSignatureType {
  VG_OBJECT(TPgAggregateType, TPgSignatureType)
 public:
  using TPgSignatureType::TPgSignatureType;

 protected:
  int UnsetKind() const override { return 50; }
  QString UnsetSQLText() const override { return QStringLiteral("ANY"); }
  QString UnsetDisplayText() const override { return QStringLiteral("*"); }
};

// The operator kinds: 0 infix, 1 prefix ("l"), 2 postfix ("r").
enum TPgOperatorKind : quint8 { pokInfix = 0, pokPrefix = 1, pokPostfix = 2 };

class TPgOperator : public TMetaOperator, public IPgOwnSQLName {
  VG_OBJECT(TPgOperator, TMetaOperator)
 public:
  explicit TPgOperator(TVGObject* parent = nullptr);
  ~TPgOperator() override;

  TPgOperatorType* GetLeftType() const { return FLeftType.get(); }
  TPgOperatorType* GetRightType() const { return FRightType.get(); }
  TPgOperatorType* GetResultType() const { return FResultType.get(); }
  const QString& GetFunctionName() const { return FFunctionName; }
  // Records a change when it differs.
  void SetFunctionName(const QString& value);
  const QString& GetCommutator() const { return FCommutator; }
  void SetCommutator(const QString& value) { FCommutator = value; }
  const QString& GetNegator() const { return FNegator; }
  void SetNegator(const QString& value) { FNegator = value; }
  const QString& GetRestrictFunction() const { return FRestrictFunction; }
  void SetRestrictFunction(const QString& value) { FRestrictFunction = value; }
  const QString& GetJoinFunction() const { return FJoinFunction; }
  void SetJoinFunction(const QString& value) { FJoinFunction = value; }
  bool GetHashes() const { return FHashes; }
  void SetHashes(bool value) { FHashes = value; }
  bool GetMerges() const { return FMerges; }
  void SetMerges(bool value) { FMerges = value; }
  const QString& GetLeftSortOperator() const { return FLeftSort; }
  const QString& GetRightSortOperator() const { return FRightSort; }
  const QString& GetLessThanOperator() const { return FLessThan; }
  const QString& GetGreaterThanOperator() const { return FGreaterThan; }
  // The sort operators of a merge join (SORT1, SORT2) and the comparison operators (LTCMP, GTCMP)
  // of a new operator.
  void SetSortOperators(const QString& left, const QString& right) {
    FLeftSort = left;
    FRightSort = right;
  }
  void SetComparisonOperators(const QString& lessThan, const QString& greaterThan) {
    FLessThan = lessThan;
    FGreaterThan = greaterThan;
  }
  TPgOperatorKind GetKind() const { return FKind; }
  // Made by an extension, which makes it again: a system object without a script of its own.
  bool IsExtensionMember() const { return FExtensionMember; }
  bool IsSystem() override { return TMetaOperator::IsSystem() || FExtensionMember; }
  // "Infix", "Prefix", "Postfix".
  QString KindAsString() const;

  // "name (left, right)" with the types' display texts.
  QString GetFullName(int mode, bool includeParents) override;
  QString GetQualifiedName() override;
  // "[schema.]name (left, right)" with the types' SQL texts: the form DROP and COMMENT take.
  QString GetOwnSQLName(bool qualified) override;
  bool CanRename() override { return IsNew(); }
  bool CanChangeOwner() override { return IsServerVersion(8, 0, 0, 0); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("OPERATOR"); }
  // CREATE OPERATOR; EPgOperatorNameError when the name holds a character no operator may hold.
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  // The operator's name as SQL writes it, with its schema when asked.
  QString SQLOperatorName(bool qualified);

  TOwned<TPgOperatorType> FLeftType;
  TOwned<TPgOperatorType> FRightType;
  TOwned<TPgOperatorType> FResultType;
  QString FFunctionName;
  QString FCommutator;
  QString FNegator;
  QString FRestrictFunction;
  QString FJoinFunction;
  bool FHashes = false;
  bool FMerges = false;
  QString FLeftSort;
  QString FRightSort;
  QString FLessThan;
  QString FGreaterThan;
  TPgOperatorKind FKind = pokInfix;
  bool FExtensionMember = false;
};

class TPgAggregate : public TMetaAggregate, public IPgOwnSQLName {
  VG_OBJECT(TPgAggregate, TMetaAggregate)
 public:
  explicit TPgAggregate(TVGObject* parent = nullptr);
  ~TPgAggregate() override;

  // The first argument's type ("ANY" for an aggregate over any rows).
  TPgAggregateType* GetBaseType() const { return FBaseType.get(); }
  // The argument types after the first (8.2 and later).
  int GetFurtherArgumentCount() const { return int(FFurtherTypes.size()); }
  TPgAggregateType* GetStateType() const { return FStateType.get(); }
  TPgAggregateType* GetFinalType() const { return FFinalType.get(); }
  const QString& GetStateFunction() const { return FStateFunction; }
  void SetStateFunction(const QString& value);
  const QString& GetFinalFunction() const { return FFinalFunction; }
  void SetFinalFunction(const QString& value);
  const QString& GetInitialCondition() const { return FInitialCondition; }
  void SetInitialCondition(const QString& value);
  // Made by an extension, which makes it again: a system object without a script of its own.
  bool IsExtensionMember() const { return FExtensionMember; }
  bool IsSystem() override { return TMetaAggregate::IsSystem() || FExtensionMember; }

  QString GetFullCaption(int mode, bool includeParents) override;
  QString GetQualifiedName() override;
  // "[schema.]name (types)", "(*)" for an aggregate over any rows.
  QString GetOwnSQLName(bool qualified) override;
  bool CanRename() override { return IsNew() || IsServerVersion(7, 4, 0, 0); }
  bool CanChangeOwner() override { return IsServerVersion(8, 0, 0, 0); }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("AGGREGATE"); }
  // CREATE AGGREGATE name (BASETYPE = ..., SFUNC, STYPE[, FINALFUNC][, INITCOND]); an aggregate of
  // several arguments names them before the options: CREATE AGGREGATE name (a, b) (SFUNC, ...).
  void GetDefinition(QString& text) override;
  // A new aggregate is a function of its schema too: the function list is read again.
  void ApplyChanges() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  TOwned<TPgAggregateType> FBaseType;
  TOwned<TPgAggregateType> FStateType;
  TOwned<TPgAggregateType> FFinalType;
  std::vector<TOwned<TPgAggregateType>> FFurtherTypes;
  QString FStateFunction;
  QString FFinalFunction;
  QString FInitialCondition;
  bool FExtensionMember = false;

  // The SQL texts of all argument types, joined by ", ".
  QString ArgumentsText();
};

class TPgLanguage : public TMetaLanguage {
 public:
  struct TClassMethods : TMetaLanguage::TClassMethods {
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TPgLanguage, TMetaLanguage)
 public:
  using TMetaLanguage::TMetaLanguage;
  bool IsProcedural() const { return FProcedural; }
  void SetProcedural(bool value);
  bool IsTrusted() const { return FTrusted; }
  void SetTrusted(bool value);
  const QString& GetHandlerName() const { return FHandlerName; }
  void SetHandlerName(const QString& value) { FHandlerName = value; }
  const QString& GetHandlerSchema() const { return FHandlerSchema; }
  void SetHandlerSchema(const QString& value) { FHandlerSchema = value; }
  const QString& GetValidatorName() const { return FValidatorName; }
  void SetValidatorName(const QString& value) { FValidatorName = value; }
  const QString& GetValidatorSchema() const { return FValidatorSchema; }
  void SetValidatorSchema(const QString& value) { FValidatorSchema = value; }
  // schema.name, the name alone without a schema.
  QString GetHandlerFullName() const;
  QString GetValidatorFullName() const;

  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("LANGUAGE"); }
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // USAGE from 7.3.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  void Assign(TObject* source) override;

 private:
  bool FProcedural = false;
  bool FTrusted = false;
  QString FHandlerName;
  QString FHandlerSchema;
  QString FValidatorName;
  QString FValidatorSchema;
};

VG_OBJECT_STATE(TPgExplicitCastContextState, TCustomObjectState, "", "langExplicit", "Explicit", 0);
VG_OBJECT_STATE(TPgAssignmentCastContextState, TCustomObjectState, "AS ASSIGNMENT", "langAssignment",
                "Assignment", 1);
VG_OBJECT_STATE(TPgImplicitCastContextState, TCustomObjectState, "AS IMPLICIT", "langImplicit", "Implicit",
                2);

// The context a cast applies in: explicit, in assignments, or implicitly.
class TPgCastContext : public TMetaEnum {
  VG_OBJECT(TPgCastContext, TMetaEnum)
 public:
  using TMetaEnum::TMetaEnum;
  void FillStateClasses(TVGClassList& classes) override;
};

// A type of a cast, named from two catalog columns (type and schema); types of pg_catalog go
// without their schema.
class TPgCastDataType : public TPgParameterType {
  VG_OBJECT(TPgCastDataType, TPgParameterType)
 public:
  using TPgParameterType::TPgParameterType;
  void LoadFromColumns(TEngQuery* query, const QString& typeColumn, const QString& schemaColumn);
};

// How a cast converts: by a function, by the types' text forms (WITH INOUT), or binary.
enum class TPgCastMethod : quint8 { Function, InOut, Binary };

class TPgCast : public TMetaCast, public IPgOwnSQLName {
 public:
  struct TClassMethods : TMetaCast::TClassMethods {
    bool ClassHasOwner() const override { return false; }
  };
  VG_OBJECT(TPgCast, TMetaCast)
 public:
  explicit TPgCast(TVGObject* parent = nullptr);
  ~TPgCast() override;

  TPgCastDataType* GetSourceType() const { return FSourceType.get(); }
  TPgCastDataType* GetTargetType() const { return FTargetType.get(); }
  TPgCastContext* GetContext() const { return FContext.get(); }
  // The context's caption.
  QString GetContextCaption();
  // By the context's SQL text ("AS IMPLICIT"); an unknown text selects Explicit.
  void SetContextByName(const QString& name);
  void GetContextCaptions(QStringList& captions);
  const QString& GetFunctionName() const { return FFunctionName; }
  void SetFunctionName(const QString& value);
  // No function named: WITH INOUT or binary.
  bool HasNoFunction() const { return FFunctionName.isEmpty(); }
  TPgCastMethod GetMethod() const;
  // WITH INOUT when the cast has no function.
  void SetInOut(bool value) { FInOut = value; }

  // "(source AS target)".
  QString GetDisplayName(int mode) override;
  QString GetOwnSQLName(bool) override { return GetDisplayName(0); }
  bool CanRename() override { return false; }
  void AssignDefaultName() override;
  bool SupportsAlter() override { return false; }
  bool SupportsCascadeDrop() override { return false; }
  bool SupportsDependencies() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("CAST"); }
  void GetDefinition(QString& text) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  TOwned<TPgCastDataType> FSourceType;
  TOwned<TPgCastDataType> FTargetType;
  TOwned<TPgCastContext> FContext;
  QString FFunctionName;
  bool FInOut = false;
};
