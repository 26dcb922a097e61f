#pragma once
// DB2 routines and their parameters: SQL and external procedures and functions.
//
// Every routine is known on the server by its specific name, which the model keeps as the routine's
// key name (IDB2KeynameInterface); DROP, GRANT and COMMENT name it SPECIFIC PROCEDURE or SPECIFIC
// FUNCTION with that name. The routine's catalog options (language, parameter style, data access,
// FENCED, DETERMINISTIC ...) are held in TDB2RoutineOptions; which of them apply to a kind, and the
// choices each offers, are answered by the kind's capability table (TDB2ConcreteRoutineOptions).
//
//   auto* function = static_cast<TDB2SqlFunction*>(schema->GetFunctions()->AddNew());
//   QString sql; function->GetDefinition(sql);   // CREATE FUNCTION S.F()\r\n  RETURNS ...@
//
// Contract:
// - Any change but a lone comment change drops and re-creates the routine.
// - A new routine without a specific name is created under its own name as specific name (and
//   takes the server's row of that name when the list is refreshed).
// - A specific name the server generated ("SQL" and 15 digits) is written back only when the
//   routine is re-created; an own specific name always.
// - DROP names the specific name the server has (the one last loaded or saved): a routine whose
//   specific name is being changed is dropped under the old one and created under the new one.
// - PARAMETER_STYLE and LANGUAGE are decoded by the exact keyword first, so DB2SQL stays DB2SQL.
// - Parameter rows decode TYPE "BCOPR" (INOUT, result after casting, OUT, IN, result before
//   casting): INOUT and IN give the input-output and input directions, every other the output one.
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DB2Common.h"
#include "DB2DisplayProperties.h"
#include "DBACoreEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

// The key name by which DB2 identifies an object where its name is not unique: the specific name
// of a routine or method.
class IDB2KeynameInterface {
 public:
  virtual ~IDB2KeynameInterface() = default;
  virtual QString GetKeyName() = 0;
  virtual void SetKeyName(const QString& value) = 0;
  // The key name the server knows the object by: the one last loaded or saved (empty for an object
  // never loaded). A key name changed since is dropped under this one and created under the new.
  const QString& GetServerKeyName() const { return FServerKeyName; }
  void SetServerKeyName(const QString& value) { FServerKeyName = value; }

 private:
  QString FServerKeyName;
};

// The SQL name of an object with a key name: the quoted key name (the server's while a changed one
// waits to be saved, when asked), qualified by the quoted schema name when asked.
QString DB2KeyedSQLName(TMetaObject* object, IDB2KeynameInterface* keyed, bool qualified, bool serverKey);

// The object's key name when it offers IDB2KeynameInterface; null otherwise.
IDB2KeynameInterface* DB2Keyname(TMetaObject* object);

// Reads the routine's specific name from the row's "keyname" column where the row has one.
void DB2LoadKeyName(IDB2KeynameInterface* object, TEngQuery* query);

// What the catalog says of a routine. The small numbers are 1-based codes into the tables of
// TDB2RoutineOptions (0: not given).
struct TDB2RoutineOptions {
  QString CallName;
  quint8 Language = 0;  // C, COBOL, JAVA, OLE, OLEDB, SQL, CLR
  quint8 Origin = 0;    // "BEMQUST"
  bool Deterministic = false;
  bool AssignFunction = false;
  qint32 ScratchpadLength = 0;
  bool ExternalAction = false;
  bool NullCall = false;
  bool Scratchpad = false;
  bool Parallel = false;
  quint8 ParameterStyle = 0;  // DB2SQL, SQL, DB2GENRL, GENERAL, JAVA, DB2DARI, GNRLNULL
  bool Fenced = false;
  quint8 SQLDataAccess = 0;  // 1 contains, 2 modifies, 3 no SQL, 4 reads
  bool DBInfo = false;
  quint8 ProgramType = 0;  // 1 MAIN, 2 SUB
  bool Federated = false;
  bool ThreadSafe = false;
  quint8 Validity = 0;      // 1 valid, 2 invalid, 3 inoperative
  quint8 MethodEffect = 0;  // 1 mutator, 2 observer, 3 constructor
  bool CommitOnReturnOff = false;
  qint32 ResultSets = 0;
  bool InheritSpecialRegisters = false;
  QString FunctionPath;
  qint32 Cardinality = 0;
  qint32 Selectivity = 0;
  bool DebugMode = false;
  QString Implementation;
  QString CheckoutUser;
  QString PrecompileOptions;
  bool FinalCall = false;
  quint8 FunctionType = 0;  // 1 column, 2 row, 3 scalar, 4 table
  qint32 BodyOffset = 0;
  QString Text;
  QString SpecificName;
  bool Overriding = false;
  bool TypePreserving = false;
  bool NewSavepointLevel = false;
  bool MethodImplemented = false;

  // Call name, language and specific name from every row; the rest on a detail load (flag bit 1).
  void Load(TEngQuery* query, int flags);
  // The fields a copied routine takes: every one its definition writes.
  void AssignFrom(const TDB2RoutineOptions& source);

  static const QStringList& LanguageKeywords();
  static const QStringList& LanguageTexts();
  static const QStringList& ParameterStyleKeywords();
  static const QStringList& ParameterStyleTexts();
  static const QStringList& SQLDataAccessKeywords();
  static const QStringList& SQLDataAccessTexts();
  static const QStringList& FunctionTypeTexts();
  static const QStringList& OriginTexts();
  static const QStringList& MethodEffectTexts();
  // The code of a catalog value in a keyword table: the exact keyword, else the last keyword
  // contained in the value; 0 when none.
  static int KeywordCode(const QString& value, const QStringList& keywords);

  QString LanguageKeyword() const;        // "C" for 0
  QString ParameterStyleKeyword() const;  // "SQL" for 0
  QString SQLDataAccessKeyword() const;   // empty for 0
  QString ProgramTypeKeyword() const;     // empty for 0
  QString FencedClause() const;           // "FENCED THREADSAFE", "NOT FENCED" ...
  QString ScratchpadClause() const;       // "SCRATCHPAD n", nothing for 0 and -1; "NO SCRATCHPAD"
};

// Which options apply to a routine kind and which choices each offers.
struct TDB2ConcreteRoutineOptions {
  QList<TDB2CodeChoice> FunctionTypes, Languages, SQLDataAccess, ParameterStyles;
  bool FunctionTypeApplies = false;
  bool LanguageApplies = false;
  bool ParameterStyleApplies = false;
  bool ScratchpadApplies = false;
  bool DBInfoApplies = false;
  bool ExternalActionApplies = false;
  bool NullCallApplies = false;
  bool FencedApplies = false;
  bool ParallelApplies = false;
  bool FinalCallApplies = false;
  bool ImplementationApplies = false;
  bool ResultOptionsApply = true;
  bool DynamicResultSetsApply = false;

  static const TDB2ConcreteRoutineOptions& SqlProcedure();
  static const TDB2ConcreteRoutineOptions& ExternalProcedure();
  static const TDB2ConcreteRoutineOptions& SqlFunction();
  static const TDB2ConcreteRoutineOptions& ExternalFunction();
  // The functions' tables without the function-type row.
  static const TDB2ConcreteRoutineOptions& SqlMethod();
  static const TDB2ConcreteRoutineOptions& ExternalMethod();
};

// What the procedures and functions share.
class IDB2RoutineOptionsInf {
 public:
  virtual ~IDB2RoutineOptionsInf() = default;
  virtual TDB2RoutineOptions& GetRoutineOptions() = 0;
  virtual const TDB2ConcreteRoutineOptions& GetConcreteOptions() = 0;
};

class TDB2Procedure : public TMetaProcedure, public IDB2KeynameInterface, public IDB2RoutineOptionsInf {
  VG_OBJECT(TDB2Procedure, TMetaProcedure)
 public:
  // The parameter list holds DB2 procedure parameters.
  explicit TDB2Procedure(TVGObject* parent = nullptr);
  QString GetKeyName() override { return FKeyName; }
  void SetKeyName(const QString& value) override { FKeyName = value; }
  TDB2RoutineOptions& GetRoutineOptions() override { return FOptions; }
  const TDB2ConcreteRoutineOptions& GetConcreteOptions() override {
    return TDB2ConcreteRoutineOptions::SqlProcedure();
  }

  // The name, or "name (specific name)" when they differ.
  QString GetFullName();
  // The quoted key name, qualified by the schema's SQL name when asked (mode not 0).
  QString GetDisplayName(int mode) override;
  // The quoted routine name qualified by the schema's SQL name.
  QString GetCallName();
  // CREATE PROCEDURE with the parameters and the SPECIFIC clause.
  virtual QString GetCreateHeader();
  bool IsBodyEditable() { return FOptions.Language == 6; }

  void Assign(TObject* source) override;
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  // Loaded or saved: the key name is the server's.
  void ClearModifications(bool keep) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SPECIFIC PROCEDURE"); }
  // CALL with the values of all parameters, each a string literal of the text as typed cast to the
  // parameter's type (CAST(NULL AS type) for none), so a value never runs as SQL.
  void GetExecuteStatement(QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  bool SupportsDependencies() override { return false; }

 protected:
  QString FKeyName;
  TDB2RoutineOptions FOptions;
};

class TDB2SqlProcedure : public TDB2Procedure {
  VG_OBJECT(TDB2SqlProcedure, TDB2Procedure)
 public:
  using TDB2Procedure::TDB2Procedure;
  void GetDefinition(QString& text) override;
  // The body: the catalog text from its body offset on.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TDB2ExternalProcedure : public TDB2Procedure {
 public:
  struct TClassMethods : TDB2Procedure::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2ExternalProcedureDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2ExternalProcedure, TDB2Procedure)
 public:
  using TDB2Procedure::TDB2Procedure;
  const TDB2ConcreteRoutineOptions& GetConcreteOptions() override {
    return TDB2ConcreteRoutineOptions::ExternalProcedure();
  }
  void GetDefinition(QString& text) override;
  bool CanCreate(int) override { return false; }
};

class TDB2Function : public TMetaFunction, public IDB2KeynameInterface, public IDB2RoutineOptionsInf {
  VG_OBJECT(TDB2Function, TMetaFunction)
 public:
  // The parameter list holds DB2 function parameters.
  explicit TDB2Function(TVGObject* parent = nullptr);
  QString GetKeyName() override { return FKeyName; }
  void SetKeyName(const QString& value) override { FKeyName = value; }
  TDB2RoutineOptions& GetRoutineOptions() override { return FOptions; }
  const TDB2ConcreteRoutineOptions& GetConcreteOptions() override {
    return TDB2ConcreteRoutineOptions::SqlFunction();
  }

  // The call name, or "call name (specific name)" when they differ.
  QString GetFullName();
  QString GetDisplayName(int mode) override;
  QString GetCallName();
  // A row or table function needs an OUT or INOUT parameter.
  bool IsDefinitionComplete() override;
  // CREATE FUNCTION with the IN and INOUT parameters, RETURNS and the SPECIFIC clause.
  virtual QString GetCreateHeader();
  bool IsBodyEditable() { return FOptions.Language == 6; }

  void Assign(TObject* source) override;
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  // Loaded or saved: the key name is the server's.
  void ClearModifications(bool keep) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SPECIFIC FUNCTION"); }
  // SELECT of the function (a table function FROM TABLE(...)) on the values of the IN and INOUT
  // parameters, cast as a procedure's are.
  void GetExecuteStatement(QString& text) override;
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 protected:
  QString FKeyName;
  TDB2RoutineOptions FOptions;
};

class TDB2SqlFunction : public TDB2Function {
  VG_OBJECT(TDB2SqlFunction, TDB2Function)
 public:
  using TDB2Function::TDB2Function;
  void GetDefinition(QString& text) override;
  // The body: the catalog text from its first BEGIN, else its first RETURN.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // A new function's body by its function type.
  void InitNewBody() override;
};

class TDB2ExternalFunction : public TDB2Function {
 public:
  struct TClassMethods : TDB2Function::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2ExternalFunctionDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TDB2ExternalFunction, TDB2Function)
 public:
  using TDB2Function::TDB2Function;
  const TDB2ConcreteRoutineOptions& GetConcreteOptions() override {
    return TDB2ConcreteRoutineOptions::ExternalFunction();
  }
  void GetDefinition(QString& text) override;
  bool CanCreate(int) override { return false; }
};

// ---------------------------------------------------------------------------------------------------
// Methods of structured types
//
// A method belongs to the structured type whose method list holds it. Its specification (METHOD
// name(...) RETURNS ...) is part of the type's CREATE TYPE or of an ALTER TYPE ... ADD; its body
// is a CREATE METHOD ... FOR <type> of its own. Methods are dropped, granted and commented on by
// their specific name.

class TDB2Method : public TMetaFunction, public IDB2KeynameInterface, public IDB2RoutineOptionsInf {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2MethodDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
    // TDB2MethodParameter.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TDB2Method, TMetaFunction)
 public:
  // The parameter list holds DB2 method parameters.
  explicit TDB2Method(TVGObject* parent = nullptr);
  QString GetKeyName() override { return FKeyName; }
  void SetKeyName(const QString& value) override { FKeyName = value; }
  TDB2RoutineOptions& GetRoutineOptions() override { return FOptions; }
  const TDB2ConcreteRoutineOptions& GetConcreteOptions() override {
    return TDB2ConcreteRoutineOptions::SqlMethod();
  }

  // The structured type whose list holds the method; null for a method without one.
  TMetaObject* GetStructuredType();
  // The number of parameters and the method-effect text ("Mutator method", "Observer method",
  // "Constructor method" or empty), for list views.
  int GetParamCount() { return GetParameterCount(); }
  QString GetMethodEffect() const;

  // The name, or "name (specific name)" when they differ.
  QString GetFullName();
  // The quoted key name, qualified by the schema's SQL name when asked (mode not 0).
  QString GetDisplayName(int mode) override;
  // [OVERRIDING] METHOD name(parameters) RETURNS type [SPECIFIC name] [SELF AS RESULT].
  QString GetSpecification();
  // The method's signature line (GetSpecification) and, each on a line of its own, the options
  // of the kind.
  virtual QString GetCreateHeader();
  virtual bool IsBodyEditable() { return FOptions.Language == 6; }
  bool ReturnsResultSet() { return false; }

  void Assign(TObject* source) override;
  // ALTER TYPE ... ADD <header> when the type exists on the server, then CREATE METHOD ... FOR it.
  void GetDefinition(QString& text) override;
  bool NeedsRecreate() override { return !IsOnlyCommentChanged(); }
  // DROP SPECIFIC METHOD when the body exists, then ALTER TYPE ... DROP SPECIFIC METHOD, by the
  // specific name the server has.
  void GetDropScript(QString& text, bool cascade) override;
  // Loaded or saved: the key name is the server's.
  void ClearModifications(bool keep) override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SPECIFIC METHOD"); }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;

 protected:
  // The options written after the method's signature line, each a line of its own.
  virtual QStringList GetOptionLines() { return {}; }
  // What CREATE METHOD writes after FOR <type>.
  virtual QString GetImplementation() { return QString(); }

  QString FKeyName;
  TDB2RoutineOptions FOptions;
};

class TDB2SqlMethod : public TDB2Method {
  VG_OBJECT(TDB2SqlMethod, TDB2Method)
 public:
  using TDB2Method::TDB2Method;
  bool IsBodyEditable() override { return true; }
  // The body: the catalog text from its first BEGIN, else its first RETURN.
  void LoadFromQuery(TEngQuery* query, int flags) override;

 protected:
  // DETERMINISTIC, NO EXTERNAL ACTION, CONTAINS SQL.
  QStringList GetOptionLines() override;
  // The body, or a template returning NULL when there is none.
  QString GetImplementation() override;
};

class TDB2ExternalMethod : public TDB2Method {
 public:
  struct TClassMethods : TDB2Method::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TDB2ExternalMethodDisplayProperties::ClassRef();
    }
    TVGObjectClass GetOwnerClass() const override;
  };
  VG_OBJECT(TDB2ExternalMethod, TDB2Method)
 public:
  using TDB2Method::TDB2Method;
  const TDB2ConcreteRoutineOptions& GetConcreteOptions() override {
    return TDB2ConcreteRoutineOptions::ExternalMethod();
  }
  bool IsBodyEditable() override { return false; }
  bool CanCreate(int) override { return false; }

 protected:
  // LANGUAGE, PARAMETER STYLE, DETERMINISTIC, FENCED, null input, SQL access, external action,
  // scratchpad, final call, parallel, DBINFO.
  QStringList GetOptionLines() override;
  // EXTERNAL NAME '<implementation>' when the catalog names one.
  QString GetImplementation() override;
};

// ---------------------------------------------------------------------------------------------------
// Parameters

class TDB2CustomParameter : public TMetaParameter {
 public:
  struct TClassMethods : TMetaParameter::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TDB2CustomParameter, TMetaParameter)
 public:
  // TYPE codes.
  enum : quint8 { ptInOut = 1, ptResultAfterCast = 2, ptOut = 3, ptIn = 4, ptResultBeforeCast = 5 };
  using TMetaParameter::TMetaParameter;

  quint8 GetParmType() const { return FParmType; }
  // "INOUT", "Result after casting", "OUT", "IN", "Result before casting"; empty for 0.
  QString GetParmTypeAsStr() const;
  bool GetLocator() const { return FLocator; }
  void SetLocator(bool value) { FLocator = value; }
  QString ScopeTabschema;
  QString ScopeTabname;
  QString TransformGrpname;

  // The definition in a routine header: "name type" (the type alone for a parameter without a
  // name), " AS LOCATOR" for a locator, " DEFAULT expression" for a default.
  virtual QString GetHeaderDefinition();

  void Assign(TObject* source) override;
  // On a detail load TYPE, LOCATOR, the scope and transform names and the default's expression
  // (PARM_DEFAULT); the direction follows TYPE.
  void LoadFromQuery(TEngQuery* query, int flags) override;

 private:
  quint8 FParmType = 0;
  bool FLocator = false;
};

// Parameters written with a template: functions and methods.
class TDB2TemplatedParameter : public TDB2CustomParameter {
  VG_OBJECT(TDB2TemplatedParameter, TDB2CustomParameter)
 public:
  using TDB2CustomParameter::TDB2CustomParameter;
  // "options": "AS LOCATOR" for a locator; "datatype": the type's SQL text (or caption for display).
  QString GetPropertyText(const QString& propertyName, bool forDisplay) override;
};

// A procedure parameter is written with its direction: "IN name type".
class TDB2ProcedureParameter : public TDB2CustomParameter {
  VG_OBJECT(TDB2ProcedureParameter, TDB2CustomParameter)
 public:
  using TDB2CustomParameter::TDB2CustomParameter;
  QString GetHeaderDefinition() override;
};

class TDB2FunctionParameter : public TDB2TemplatedParameter {
  VG_OBJECT(TDB2FunctionParameter, TDB2TemplatedParameter)
 public:
  // An input or the function's result (TDB2FuncParamScope).
  explicit TDB2FunctionParameter(TVGObject* parent = nullptr);
};

// The direction of a function parameter: input, or the function's result.
class TDB2ResultParamScopeState : public TOutputParamScopeState {
 public:
  struct TClassMethods : TOutputParamScopeState::TClassMethods {
    // The localized "langResultScope", "Result" without a language file.
    void GetCaption(QString& text) const override;
  };
  VG_OBJECT(TDB2ResultParamScopeState, TOutputParamScopeState)
 public:
  using TOutputParamScopeState::TOutputParamScopeState;
};

class TDB2FuncParamScope : public TMetaParamScope {
  VG_OBJECT(TDB2FuncParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  TVGObjectClass GetOutputStateClass() override { return TDB2ResultParamScopeState::ClassRef(); }
  bool SupportsInputOutput() override { return false; }
};

// A method parameter is always an input.
class TDB2MethodParamScope : public TMetaParamScope {
  VG_OBJECT(TDB2MethodParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  bool SupportsOutput() override { return false; }
  bool SupportsInputOutput() override { return false; }
};

// The parameter lists of functions and methods: one parameter line per parameter from the template
// "{name} {datatype} {options}" (aligned in columns when there are several); edited in a grid.
class TDB2TemplatedParameters : public TMetaParameters {
  VG_OBJECT(TDB2TemplatedParameters, TMetaParameters)
 public:
  using TMetaParameters::TMetaParameters;
  QString GetNameTemplate(int kind) override;
  bool IsGridEditable() override { return true; }
};

class TDB2FunctionParameters : public TDB2TemplatedParameters {
  VG_OBJECT(TDB2FunctionParameters, TDB2TemplatedParameters)
 public:
  using TDB2TemplatedParameters::TDB2TemplatedParameters;
};

class TDB2MethodParameters : public TDB2TemplatedParameters {
  VG_OBJECT(TDB2MethodParameters, TDB2TemplatedParameters)
 public:
  using TDB2TemplatedParameters::TDB2TemplatedParameters;
};

// The parameter list of a procedure, edited in a grid.
class TDB2ProcedureParameters : public TMetaParameters {
  VG_OBJECT(TDB2ProcedureParameters, TMetaParameters)
 public:
  using TMetaParameters::TMetaParameters;
  bool IsGridEditable() override { return true; }
};

class TDB2MethodParameter : public TDB2TemplatedParameter {
  VG_OBJECT(TDB2MethodParameter, TDB2TemplatedParameter)
 public:
  // Always an input (TDB2MethodParamScope).
  explicit TDB2MethodParameter(TVGObject* parent = nullptr);
  // The header definition: name, type, and " AS LOCATOR" for a locator.
  void GetDefinition(QString& text) override { text = GetHeaderDefinition(); }
};
