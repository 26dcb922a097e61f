#pragma once
// PostgreSQL functions with their parameters, sequences and domains over the kernel's bases.
//
// A function reads its parameters from its own catalog row (names, modes and type OIDs as arrays),
// so the parameter list is never refreshed by a query of its own. Type OIDs become names through
// the database's type table loaded at connect (schema-qualified for user types). The body is
// written between dollar quotes whose tag does not occur in it.
//
// A sequence reads the catalog pg_sequence (10 and later) and its current value from the sequence
// itself; CREATE SEQUENCE of a loaded sequence writes every value (START is the next value it
// gives), so a sequence made from the script carries on where the old one stood. A domain reads
// its base type, NOT NULL and default.
//
// Threads: the metadata model's (one thread at a time).

#include "DBACoreEngine.h"
#include "DebugStartable.h"
#include "MetaEnum.h"
#include "PgConstraints.h"

// The mode of a parameter before 8.1, where functions take input parameters only: no caption and
// no SQL word, looked up as "IN".
class TPgClassicInputParamScopeState : public TCustomObjectState {
 public:
  struct TClassMethods : TCustomObjectState::TClassMethods {
    int GetIndex() const override { return 1; }
    void GetKey(QString& text) const override { text = QStringLiteral("IN"); }
  };
  VG_OBJECT(TPgClassicInputParamScopeState, TCustomObjectState)
 public:
  using TCustomObjectState::TCustomObjectState;
};

VG_OBJECT_STATE(TPgVariadicParamScopeState, TCustomObjectState, "VARIADIC", "langVariadic", "Variadic", 4);

// A parameter's mode: IN, OUT and INOUT as the framework's, VARIADIC from 8.4; before 8.1 only the
// classic input mode, which writes no word. A change of mode is change detail 1000.
class TPgParamScope : public TMetaParamScope {
  VG_OBJECT(TPgParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  void FillStateClasses(TVGClassList& classes) override;
  bool IsInput() override;
  TVGObjectClass GetInputStateClass() override;
  int GetChangeDetail() override { return 1000; }
  bool IsVariadic() { return StateIs(TPgVariadicParamScopeState::ClassRef()); }
  // Modes can be chosen from 8.1, for a parameter.
  bool CanRename() override;
};

// Change details of routine parameters, recorded on the parameter (mode, move) or its routine.
enum : int {
  pdParameterDataType = 5,
  pdParameterMode = 1000,
  pdParameterMoved = 1001,
};

class TPgParameter : public TMetaParameter {
 public:
  struct TClassMethods : TMetaParameter::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TPgParameter, TMetaParameter)
 public:
  using TMetaParameter::TMetaParameter;
  // The catalog's mode letter: i, o, b (in-out) or v (variadic).
  QChar GetMode();
  // Sets the mode from the letter; VARIADIC before 8.4 reads as IN.
  void SetMode(QChar mode);
  // "[MODE ]["name" ]type[ = default]" as CREATE FUNCTION writes it.
  void GetArgumentText(QString& text);
  // The type as the routine's signature names it.
  QString GetSignatureType();
  bool IsVariadic();
  // Choosing VARIADIC makes the type an array type.
  void MakeVariadic();
  bool IsModeChanged() { return HasChangeDetail(pdParameterMode); }
  bool IsChanged() { return HasChangeDetail(mdChanged); }

  // Change detail 1 on the routine.
  void NameChanged() override;
  // "default": " = text" when set; "name": the name and a blank when named.
  QString GetPropertyText(const QString& propertyName, bool forDisplay) override;
  bool CanRename() override { return IsServerVersion(7, 5, 0, 0); }
  bool AllowsEmptyName() override { return true; }
  bool SupportsCascadeDrop() override { return false; }
  // The value as an argument of the call: the input parameters' (IN, INOUT, VARIADIC); empty for
  // an OUT parameter.
  void GetValueText(QString& text) override;
};

// The parameters of a function: their order counts; the signature names the input ones' types.
class TPgParameters : public TMetaParameters {
  VG_OBJECT(TPgParameters, TMetaParameters)
 public:
  using TMetaParameters::TMetaParameters;
  bool IsPositionSignificant() override { return true; }
  bool IsGridEditable() override { return true; }
  // Kind 1: one parameter in a line; 2: the type alone; others: the grid's columns.
  QString GetNameTemplate(int kind) override;
  // The types of the input parameters (neither deleted nor OUT) joined by ", ".
  QString GetSignatureText();
  // With full: every parameter's definition joined by ",\r\n"; else the signature.
  QString GetParameterListText(bool full);
  // A parameter renamed, added, deleted, retyped, moved or given another mode.
  bool IsListChanged();
  void Move(int from, int to) override;

 protected:
  // The parameters come with their routine's catalog row, not from a query of their own: reading
  // them again reads that row again.
  void ExecuteRefresh(TQueryInfoList* list, int flags) override;
};

class TPgOutputColumn;

// The signature a routine has on the server (the types of its identity arguments as loaded or
// last saved), so that the DROP of a recreate names the overload the server holds while the
// statements after it name the edited one.
class IPgRoutineSignature {
 public:
  virtual ~IPgRoutineSignature() = default;
  // While a drop of a loaded routine is being scripted, the argument types it had when loaded or
  // last saved; otherwise the current ones, which the CREATE and the statements after it name.
  QString GetServerSignature();
  // The identity types as the parameters stand now.
  virtual QStringList GetIdentityTypes() = 0;
  const QStringList& GetSavedArgumentTypes() const { return FSavedArgumentTypes; }

 protected:
  // Keeps the current identity types as the server's.
  void SaveSignature() {
    FSavedArgumentTypes = GetIdentityTypes();
    FSignatureSaved = true;
  }
  void AssignSignature(const IPgRoutineSignature& other) {
    FSavedArgumentTypes = other.FSavedArgumentTypes;
    FSignatureSaved = other.FSignatureSaved;
  }
  // Runs the drop script's producer with the saved types answered.
  template <class TProducer>
  void ScriptDrop(TProducer producer) {
    const bool was = FScriptingDrop;
    FScriptingDrop = true;
    try {
      producer();
    } catch (...) {
      FScriptingDrop = was;
      throw;
    }
    FScriptingDrop = was;
  }
  virtual bool IsNewRoutine() = 0;

 private:
  QStringList FSavedArgumentTypes;
  bool FSignatureSaved = false;
  bool FScriptingDrop = false;
};

// Offers itself to the PL/pgSQL debugger (IDebugStartable) through TPgDebugStartableImp.
class TPgFunction : public TMetaFunction, public IPgRoutineSignature, public IDebugStartable {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    // Parameters come with the row: no child-list refresh.
    int GetRefreshFlags() const override { return rfRows; }
  };
  VG_OBJECT(TPgFunction, TMetaFunction)
 public:
  explicit TPgFunction(TVGObject* parent = nullptr);
  ~TPgFunction() override;

  enum TVolatility { fvImmutable = 0, fvStable = 1, fvVolatile = 2 };
  enum TSecurity { fsDefiner = 0, fsInvoker = 1 };

  const QString& GetLanguage() const { return FLanguage; }
  void SetLanguage(const QString& value);
  bool GetReturnsSet() const { return FReturnsSet; }
  void SetReturnsSet(bool value);
  bool GetReturnsTable() const { return FReturnsTable; }
  void SetReturnsTable(bool value);
  bool GetHasOutputParameters() const { return FHasOutputParameters; }
  bool GetIsAggregate() const { return FIsAggregate; }
  bool GetIsWindow() const { return FIsWindow; }
  void SetIsWindow(bool value);
  const QString& GetObjFile() const { return FObjFile; }
  void SetObjFile(const QString& value);
  const QString& GetLinkSymbol() const { return FLinkSymbol; }
  void SetLinkSymbol(const QString& value);
  bool GetIsStrict() const { return FIsStrict; }
  void SetIsStrict(bool value);
  int GetVolatility() const { return FVolatility; }
  void SetVolatility(int value);
  QString GetVolatilityAsString() const;
  void SetVolatilityAsString(const QString& value);
  int GetSecurity() const { return FSecurity; }
  void SetSecurity(int value);
  QString GetSecurityAsString() const;
  void SetSecurityAsString(const QString& value);
  // LEAKPROOF (9.2) and the parallel-safety letter of the catalog: s safe, r restricted, u unsafe.
  bool GetIsLeakproof() const { return FIsLeakproof; }
  void SetIsLeakproof(bool value);
  QChar GetParallel() const { return FParallel; }
  void SetParallel(QChar value);
  int GetCost() const { return FCost; }
  void SetCost(int value);
  int GetEstimatedRows() const { return FEstimatedRows; }
  void SetEstimatedRows(int value);
  // The configuration settings as "name=value", as the catalog keeps them.
  const QStringList& GetConfiguration() const { return FConfiguration; }
  void SetConfiguration(const QStringList& value);
  TMetaObjectList* GetOutputColumns() const { return FOutputColumns.get(); }
  TPgOutputColumn* AddOutputColumn(const QString& name, const QString& typeName);
  TPgParameter* AddParameter(const QString& name, QChar mode, const QString& typeName);
  TPgParameters* GetPgParameters();
  // "SELECT * FROM f(values) LIMIT count OFFSET offset".
  void GetPagedSelectSQL(int count, int offset, QString& text);
  // The OIDs of the input parameters' types joined by blanks, for the debugger.
  QString GetArgumentTypeOIDs();
  // Whether the debugger can run the function: plpgsql, not a trigger function, a server with
  // the debugger.
  bool CanDebug() override;
  // IDebugStartable: the body, the identifier (kind "FUNCTION", schema, name, OID), the
  // parameters and the execute statement.
  void GetDebugBody(QString& text) override;
  void GetDebugTarget(TModuleIdentifier& target) override;
  TMetaObjectList* GetParameters() override { return TMetaFunction::GetParameters(); }
  bool HasInputParameters() override { return TMetaFunction::HasInputParameters(); }
  void GetStartScript(QString& text) override;

  QStringList GetIdentityTypes() override;
  // Named by the types the server holds.
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void AfterLoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE [OR REPLACE] FUNCTION with parameters, result, body, language and options.
  void GetDefinition(QString& text) override;
  // The generic change or the body: the whole definition (CREATE OR REPLACE).
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  bool NeedsRecreate() override;
  void GetServerDefinition(QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool IsSystem() override;
  bool CanChangeOwner() override { return IsServerVersion(8, 0, 0, 0); }
  bool HasOID() override { return true; }
  bool RestoreGrantsOnRecreate() override;
  bool IsDefinitionComplete() override;
  QString GetQualifiedName() override;
  QString GetFullName(int mode, bool includeParents) override;
  int GetImageIndex() override;
  void GetSource(QString& text) override;
  void SetSource(const QString& text) override;
  void InitNewBody() override;
  void GetExecuteStatement(QString& text) override;
  void ApplyChanges() override;
  void Assign(TObject* source) override;

 private:
  QString FLanguage;
  QString FObjFile;
  QString FLinkSymbol;
  bool FReturnsSet = false;
  bool FReturnsTable = false;
  bool FHasOutputParameters = false;
  bool FIsAggregate = false;
  bool FIsWindow = false;
  bool FIsStrict = false;
  bool FIsLeakproof = false;
  QChar FParallel = u'u';
  int FVolatility = fvVolatile;
  int FSecurity = fsInvoker;
  int FCost = 100;
  int FEstimatedRows = 0;
  // The estimates as the catalog holds them (float4, fractions included) and the whole numbers
  // they loaded as: while the whole number stands, the script writes the catalog's value.
  QString FLoadedCostText;
  QString FLoadedRowsText;
  int FLoadedCost = -1;
  int FLoadedRows = -1;
  QStringList FConfiguration;
  bool IsNewRoutine() override { return IsNew(); }
  QString FArgumentTypeOIDs;
  TOwned<TMetaObjectList> FOutputColumns;
};

// What the PL/pgSQL debugger needs to start on a function: the kind, the owner, the name and the
// OID, with identifier -1 while none is known.
struct TPgDebugStartRecord {
  QString Kind;
  QString Owner;
  QString Name;
  qint64 OID = -1;
};

// The debugger's view of one function: whether it can be debugged, its body, the start record and
// the statement that runs it.
class TPgDebugStartableImp {
 public:
  explicit TPgDebugStartableImp(TPgFunction* function) : FFunction(function) {}
  bool CanDebug() { return FFunction->CanDebug(); }
  QString GetDebugBody();
  void FillStartRecord(TPgDebugStartRecord& record);
  QString GetStatement();

 private:
  TPgFunction* FFunction;
};

// A column of a function's RETURNS TABLE: a name and a type, kept with the function.
class TPgOutputColumn : public TSimpleMetaObject {
  VG_OBJECT(TPgOutputColumn, TSimpleMetaObject)
 public:
  explicit TPgOutputColumn(TVGObject* parent = nullptr);
  ~TPgOutputColumn() override;
  TMetaDataType* GetDataType() const { return FDataType; }
  bool CanEdit() override { return true; }
  bool CanRename() override { return true; }
  bool CanDrop() override { return true; }
  void GetDropScript(QString& text, bool) override { text.clear(); }
  void GetRenameScript(QString& text) override { text.clear(); }
  // "datatype": the type's SQL text (or its display text for display).
  QString GetPropertyText(const QString& propertyName, bool forDisplay) override;
  void Assign(TObject* source) override;

 private:
  TOwned<TCustomObjectProperties> FDataTypeOwner;
  TMetaDataType* FDataType = nullptr;
};

class TPgOutputColumns : public TMetaObjectList {
  VG_OBJECT(TPgOutputColumns, TMetaObjectList)
 public:
  explicit TPgOutputColumns(TVGObject* parent = nullptr);
  bool CanAcceptItems() override { return true; }
  bool IsPositionSignificant() override { return true; }
  bool IsGridEditable() override { return true; }
  QString GetNameTemplate(int kind) override;
};

// A procedure (11 and later): parameters in the modes IN, INOUT, OUT (14) and VARIADIC, read
// from its row as a function's; no result type. CREATE PROCEDURE writes it, DROP PROCEDURE drops it.
class TPgProcedure : public TMetaProcedure, public IPgRoutineSignature {
 public:
  struct TClassMethods : TMetaProcedure::TClassMethods {
    // Parameters come with the row: no child-list refresh.
    int GetRefreshFlags() const override { return rfRows; }
  };
  VG_OBJECT(TPgProcedure, TMetaProcedure)
 public:
  using TMetaProcedure::TMetaProcedure;
  const QString& GetLanguage() const { return FLanguage; }
  // SECURITY DEFINER and the settings ("name=value", as in proconfig) it runs with.
  bool IsSecurityDefiner() const { return FSecurityDefiner; }
  const QStringList& GetConfiguration() const { return FConfiguration; }
  QStringList GetIdentityTypes() override;
  void GetDropScript(QString& text, bool cascade) override;
  void GetDropIfExistsScript(QString& text, bool cascade) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE PROCEDURE name(arguments) LANGUAGE lang [SECURITY DEFINER] [SET ...] AS $tag$body$tag$;
  void GetDefinition(QString& text) override;
  // Other arguments recreate it; a new body or language is CREATE OR REPLACE.
  bool NeedsRecreate() override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool HasOID() override { return true; }
  void ApplyChanges() override;
  void Assign(TObject* source) override;

 private:
  bool IsNewRoutine() override { return IsNew(); }
  QString Definition(bool orReplace);
  QString FLanguage = QStringLiteral("sql");
  bool FSecurityDefiner = false;
  QStringList FConfiguration;
};

// Change details of sequences beyond the framework's.
class TPgGenerator : public TMetaGenerator {
 public:
  struct TClassMethods : TMetaGenerator::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Sequence"); }
  };
  VG_OBJECT(TPgGenerator, TMetaGenerator)
 public:
  // The options a user entered for a new sequence; only those are written for it.
  enum TOption { soStart = 1, soIncrement = 2, soMinValue = 4, soMaxValue = 8, soCache = 16 };

  explicit TPgGenerator(TVGObject* parent = nullptr);
  qint64 GetDefaultStartValue() override;
  qint64 GetDefaultMinValue() override;
  qint64 GetDefaultMaxValue() override;
  bool IsTemporary() const { return FTemporary; }
  qint64 GetOwningTableOID() const { return FOwningTableOID; }
  int GetExplicitOptions() const { return FExplicitOptions; }
  void SetExplicitOptions(int value) { FExplicitOptions = value; }

  // 2 (owner) and 4 (rename), and GRANT before 8.2: TABLE; else SEQUENCE.
  void GetTypeKeyword(int purpose, QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool CanRename() override { return IsNew(); }
  bool CanChangeOwner() override { return true; }
  // Before 7.4 a sequence cannot be altered: it is made anew.
  bool NeedsRecreate() override;
  void StoreOriginalState() override;
  // The catalog row, then the current value from the sequence itself.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // CREATE SEQUENCE with START, INCREMENT, MINVALUE, MAXVALUE, CACHE and CYCLE.
  void GetDefinition(QString& text) override;
  // The inherited alter script (comment, owner, ...), with the changed options as ALTER SEQUENCE.
  void GetAlterScript(QString& text) override;
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
  void Assign(TObject* source) override;

 private:
  // The ALTER SEQUENCE statement of the changed options; empty when none changed.
  QString AlterStatement();

  bool FTemporary = false;
  // The integer type of a loaded sequence (10 and later); empty for a new one.
  QString FDataType;
  qint64 FOwningTableOID = 0;
  int FExplicitOptions = 0;
  struct TLoaded {
    bool Cycle = false;
    qint64 Increment = 1, Minimum = 1, Maximum = 0, Value = 1;
    qint32 Cache = 1;
  } FLoaded;
};

class TPgGenerators : public TMetaGenerators {
 public:
  struct TClassMethods : TMetaGenerators::TClassMethods {
    QString GetTypeName() const override { return QStringLiteral("Sequences"); }
  };
  VG_OBJECT(TPgGenerators, TMetaGenerators)
 public:
  using TMetaGenerators::TMetaGenerators;
};

class TPgDomain : public TMetaDomain {
 public:
  struct TClassMethods : TMetaDomain::TClassMethods {
    // The domain's checks: a list refresh with child lists loads them with one query.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    // A full refresh (the DDL page's) loads the checks too: the CREATE script writes them.
    int GetFullRefreshFlags() const override { return rfRows | rfChildren; }
  };
  VG_OBJECT(TPgDomain, TMetaDomain)
 public:
  using TMetaDomain::TMetaDomain;
  // The base type, then typnotnull and typdefault.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // Named CHECK constraints on VALUE (TPgDomainCheck), loaded with the domain's child lists.
  bool SupportsChecks() override { return true; }
  // The server renames no domain here: only while new.
  bool CanRename() override { return IsNew(); }
  bool CanChangeOwner() override { return IsServerVersion(7, 4, 0, 0); }
  // A new default (SET DEFAULT, or DROP DEFAULT when cleared) and the not-null flag (SET or DROP
  // NOT NULL); the kernel's statements for the rest.
  void GetAlterPropertyScript(TModifyItem* item, QString& text) override;
};

// A check of a domain: added and dropped through ALTER DOMAIN.
class TPgDomainCheck : public TPgCheck {
  VG_OBJECT(TPgDomainCheck, TPgCheck)
 public:
  using TPgCheck::TPgCheck;
  // ALTER DOMAIN domain\r\n  ADD CONSTRAINT name CHECK (condition);
  void GetDefinition(QString& text) override;
  // ALTER DOMAIN domain DROP CONSTRAINT name;
  void GetDropScript(QString& text, bool cascade) override;
};
