#pragma once
// Oracle stand-alone procedures and functions with their arguments (ALL_ARGUMENTS), and the
// routines of packages, which are functions here.
//
// A routine reads its attributes from the procedure or function list query and its source lines
// from the source view. How its CREATE statement is built depends on whether the server holds it
// valid:
// - valid: the catalog's arguments are reliable, so the source is cut after its header (the first
//   AS or IS outside quotes and comments) and the statement is generated from the argument list,
//   the attributes and that body;
// - invalid: the stored source is written back as it stands after CREATE OR REPLACE, with the
//   owner put before the name (a name the source already qualifies is left alone).
//
//   procedure->LoadFromQuery(row, 1);             // attributes, source, body
//   procedure->RefreshParameters(1);              // ALL_ARGUMENTS
//   QString ddl; procedure->GetDefinition(ddl);   // CREATE OR REPLACE PROCEDURE ... /
//   QString call; procedure->GetCallScript(call); // BEGIN\r\n  SCOTT.P(:A);\r\nEND;
//
// A function's result is the argument without a name: it becomes the function's return type and
// is no parameter of its own. A REF CURSOR argument takes the name of its cursor type from the
// routine's source. The routines answer the PL/SQL debugger through TOraDebugStartableImp
// (OraRoutineDebugScripts.h).
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DebugStartable.h"
#include "MetaEnum.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "OraObjects.h"
#include "OraRoutineDebugScripts.h"
#include "uFieldTypes.h"

#include <memory>

class TParam;
class TParams;

// Change details of routines.
enum TOraRoutineDetail : int {
  mdOraAuthId = 481,
  mdOraParallelEnable = 482,
  mdOraDeterministic = 483,
  mdOraAggregate = 485,
  mdOraPipelined = 486
};

// The type as a routine's argument or result writes it: without length or precision (PL/SQL takes
// none there), whatever type class holds it.
QString OraArgumentTypeText(TMetaDataType* type);
// The name of the cursor type a REF CURSOR argument is declared with in the routine's source: for
// the result (an empty argument name) the type after RETURN in the function's header, for a named
// argument the type after its direction (IN, OUT, IN OUT, NOCOPY skipped). Names and keywords
// compare without regard to case; "REF CURSOR" when the source does not say.
QString OraExtractRefCursorType(const QString& source, const QString& argumentName);
// The source with the owner put before the routine's name when the source starts with the keyword
// ("PROCEDURE p ..." gives "PROCEDURE SCOTT.p ..."); a source that starts otherwise, or whose name
// is already qualified, is returned as it stands. The owner is written as given.
QString OraQualifySourceName(const QString& source, const QString& keyword, const QString& owner);

// The IN OUT direction of Oracle arguments ("IN OUT", where the framework writes "INOUT").
VG_OBJECT_STATE(TOraInputOutputParamScopeState, TInputOutputParamScopeState, "IN OUT", "langInputOutputScope",
                "Input/Output", 3);

class TOraParamScope : public TMetaParamScope {
  VG_OBJECT(TOraParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  TVGObjectClass GetInputOutputStateClass() override { return TOraInputOutputParamScopeState::ClassRef(); }
  // ARG_IN_OUT, trimmed: "IN", "OUT", anything else (the catalog's "IN/OUT") IN OUT. A row without
  // the column keeps the direction.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TOraParameter : public TMetaParameter {
  VG_OBJECT(TOraParameter, TMetaParameter)
 public:
  explicit TOraParameter(TVGObject* parent = nullptr);

  const QString& GetOverload() const { return FOverload; }
  qint32 GetSequence() const { return FSequence; }
  qint32 GetRadix() const { return FRadix; }
  const QString& GetCharacterSetName() const { return FCharacterSetName; }
  const QString& GetTypeLink() const { return FTypeLink; }
  const QString& GetPlsType() const { return FPlsType; }
  const QString& GetCharUsed() const { return FCharUsed; }
  bool IsRefCursor() const { return FIsRefCursor; }
  // The argument without a name: a function's result.
  bool IsResult() const { return GetName().isEmpty(); }

  // Name, direction and type; with the full-reading bit (1) the ARG_ columns too. A REF CURSOR
  // takes the name of its cursor type from the owning routine's source.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;
  // The name as the database quotes it.
  QString GetDisplayName(int mode) override;
  // ":" and the name; the result ":FUNCTION_RESULT".
  void GetValueText(QString& text) override;
  bool SaveChanges(bool) override { return true; }
  // The row ALL_ARGUMENTS gives a routine without arguments (no name, no type) is no argument.
  bool IsVoid() override;
  // The dataset parameter (which must be given) the SQL editor binds for the argument.
  void FillDatasetParam(TParam* param);
  // The owning routine, null when the parameter is in no routine's list.
  TMetaCustomProcedure* GetRoutine();

 private:
  QString FOverload;
  qint32 FSequence = 0;
  qint32 FRadix = 0;
  QString FCharacterSetName;
  QString FTypeLink;
  QString FPlsType;
  QString FCharUsed;
  bool FIsRefCursor = false;
};

// An argument of a function: the result row hands its type to the function and is dropped from the
// list.
class TOraFuncParameter : public TOraParameter {
  VG_OBJECT(TOraFuncParameter, TOraParameter)
 public:
  using TOraParameter::TOraParameter;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  bool IsVoid() override { return IsResult(); }
};
class TOraPackageMethodParameter : public TOraFuncParameter {
  VG_OBJECT(TOraPackageMethodParameter, TOraFuncParameter)
 public:
  using TOraFuncParameter::TOraFuncParameter;
  // A loaded package changes through its text: its methods' parameters are edited only while new.
  bool CanRename() override { return IsNew(); }
  bool CanDrop() override { return IsNew(); }
  bool CanEdit() override { return IsNew(); }
  bool CanCopy() override { return IsNew(); }
};
// An argument of an object type's method.
class TOraMethodParameter : public TOraParameter {
  VG_OBJECT(TOraMethodParameter, TOraParameter)
 public:
  using TOraParameter::TOraParameter;
};

// The field type a dataset binds an argument type as (exact upper-case names; ftUnknown for others).
TFieldType OraParameterFieldType(const QString& typeName);

class TOraParameters : public TMetaParameters {
  VG_OBJECT(TOraParameters, TMetaParameters)
 public:
  using TMetaParameters::TMetaParameters;
  bool IsPositionSignificant() override { return true; }
  bool IsGridEditable() override { return true; }
  // "{name}>> {scope} {datatype}".
  QString GetNameTemplate(int kind) override;
  // The arguments not marked deleted, one "NAME  DIRECTION TYPE" line each (names aligned), joined
  // by ",\r\n", every line indented by four blanks and the whole in "(\r\n" and "\r\n)"; empty
  // without arguments.
  QString GetParameterListText();
  // The collection (which must be given) cleared, then one parameter per argument in list order;
  // for a function with a named return type a last "FUNCTION_RESULT" result parameter.
  void FillDatasetParams(TParams* params);
};
// The parameters of an object type's method: a map or order function takes none of its own (an
// order function's one argument is written from its type), so the list then refuses new items.
class TOraMethodParameters : public TOraParameters {
  VG_OBJECT(TOraMethodParameters, TOraParameters)
 public:
  using TOraParameters::TOraParameters;
  bool CanAcceptItems() override;
};
// The parameters of a package's routine: new ones only while the routine is new.
class TOraPackageMethodParameters : public TOraParameters {
  VG_OBJECT(TOraPackageMethodParameters, TOraParameters)
 public:
  using TOraParameters::TOraParameters;
  bool CanAcceptItems() override;
};

// What procedures and functions share: the stored source lines, the invoker rights, the debug flag,
// the compile errors and the debug starter.
class TOraRoutineParts {
 public:
  QStringList SourceLines;
  int AuthId = 0;
  bool DebugInfo = false;
  // The stored source is written back as it stands (an invalid routine, or one whose header
  // has no AS or IS); otherwise the definition is generated from the arguments and the body.
  bool SourceMode = false;
  TOwned<TMetaObjectList> Errors;
  std::unique_ptr<TOraDebugStartableImp> DebugStarter;
};

#define VG_ORA_ROUTINE_COMMON()                                                                    \
 public:                                                                                           \
  const QStringList& GetSourceLines() const {                                                      \
    return FParts.SourceLines;                                                                     \
  }                                                                                                \
  int GetAuthId() const {                                                                          \
    return FParts.AuthId;                                                                          \
  }                                                                                                \
  void SetAuthId(int value);                                                                       \
  bool GetDebugInfo() const {                                                                      \
    return FParts.DebugInfo;                                                                       \
  }                                                                                                \
  void SetDebugInfo(bool value) {                                                                  \
    FParts.DebugInfo = value;                                                                      \
  }                                                                                                \
  /* The server holds it valid: the definition is generated ("split" mode). */                     \
  bool IsSplitMode();                                                                              \
  /* "ALTER <keyword> <name>\r\n  COMPILE DEBUG;" */                                               \
  QString GetCompileDebugScript();                                                                 \
  /* The stored source lines joined by CR LF. */                                                   \
  void GetServerDefinition(QString& text) override;                                                \
  void GetDebugBody(QString& text) override {                                                      \
    GetServerDefinition(text);                                                                     \
  }                                                                                                \
  bool CanDebug() override {                                                                       \
    return FParts.DebugStarter->CanDebug();                                                        \
  }                                                                                                \
  void GetDebugTarget(TModuleIdentifier& target) override {                                        \
    FParts.DebugStarter->GetDebugTarget(target);                                                   \
  }                                                                                                \
  TMetaObjectList* GetParameters() override {                                                      \
    return TMetaCustomProcedure::GetParameters();                                                  \
  }                                                                                                \
  bool HasInputParameters() override {                                                             \
    return FParts.DebugStarter->HasInputParameters();                                              \
  }                                                                                                \
  void GetStartScript(QString& text) override {                                                    \
    FParts.DebugStarter->GetStartScript(text);                                                     \
  }                                                                                                \
  TOraDebugStartableImp* GetDebugStarter() const {                                                 \
    return FParts.DebugStarter.get();                                                              \
  }                                                                                                \
  TMetaObjectList* GetCompileErrors() override {                                                   \
    return FParts.Errors.get();                                                                    \
  }                                                                                                \
  VG_ORA_DEPENDENTS(true)                                                                          \
  /* A routine's results come whole: running it again for a next page would show the same rows. */ \
  bool SupportsRowLimit() override {                                                               \
    return false;                                                                                  \
  }                                                                                                \
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;                                    \
  void GetTypeKeyword(int purpose, QString& text) override;                                        \
  bool RecreateOnRename() override {                                                               \
    return true;                                                                                   \
  }                                                                                                \
  /* The definition: a routine is always replaced as a whole. */                                   \
  void GetAlterScript(QString& text) override {                                                    \
    GetDefinition(text);                                                                           \
  }                                                                                                \
  void GetExecuteStatement(QString& text) override {                                               \
    GetCallScript(text);                                                                           \
  }                                                                                                \
  void FillDatasetParams(TParams* params);                                                         \
  TOraParameters* GetOraParameters();                                                              \
                                                                                                   \
 protected:                                                                                        \
  void CreateChildLists() override;                                                                \
  /* The common part of LoadFromQuery (steps 2 to 4): debug flag and source. */                    \
  void LoadSource(TEngQuery* query, const QString& type);                                          \
  void CutSourceAfterHeader();                                                                     \
  void AssignParts(const TOraRoutineParts& other);                                                 \
  TOraRoutineParts FParts;

// A stand-alone procedure.
class TOraProcedure : public TMetaProcedure,
                      public IOraCompileErrors,
                      public IDependentObjectsHolder,
                      public IDebugStartable {
 public:
  struct TClassMethods : TMetaProcedure::TClassMethods {
    // The inherited classes, then the arguments and the compile errors.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraProcedure, TMetaProcedure)
  VG_ORA_ROUTINE_COMMON()
 public:
  explicit TOraProcedure(TVGObject* parent = nullptr);
  ~TOraProcedure() override;

  // With the full-reading bit: the invoker rights (version 9), the debug flag and the source; a
  // valid procedure keeps only the body after its header.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  // "BEGIN\r\n  NAME(values);\r\nEND;" ("NAME;" without values).
  void GetCallScript(QString& text);
  // The argument list of the CREATE statement (TOraParameters::GetParameterListText).
  QString GetParameterListText();
  // The body in split mode, the stored source with the owner in source mode.
  QString GetSourcePart();
  int GetImageIndex() override;
  bool IsModified() override;
  void InitNewBody() override;
  void Assign(TObject* source) override;
};

// A stand-alone function (and, through TOraPackageMethod, a routine of a package).
class TOraFunction : public TMetaFunction,
                     public IOraCompileErrors,
                     public IDependentObjectsHolder,
                     public IDebugStartable {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TOraFunction, TMetaFunction)
  VG_ORA_ROUTINE_COMMON()
 public:
  explicit TOraFunction(TVGObject* parent = nullptr);
  ~TOraFunction() override;

  bool GetAggregate() const { return FAggregate; }
  bool GetPipelined() const { return FPipelined; }
  bool GetParallelEnable() const { return FParallelEnable; }
  bool GetDeterministic() const { return FDeterministic; }
  bool GetInterface() const { return FInterface; }
  const QString& GetImplTypeOwner() const { return FImplTypeOwner; }
  const QString& GetImplTypeName() const { return FImplTypeName; }
  void SetAggregate(bool value) { Set(FAggregate, value, mdOraAggregate); }
  void SetPipelined(bool value) { Set(FPipelined, value, mdOraPipelined); }
  void SetParallelEnable(bool value) { Set(FParallelEnable, value, mdOraParallelEnable); }
  void SetDeterministic(bool value) { Set(FDeterministic, value, mdOraDeterministic); }
  // "OWNER.NAME" (or a bare name) sets both parts.
  void SetImplType(const QString& qualifiedName);
  bool HasImplType() const { return !FImplTypeName.isEmpty(); }
  // The return type has a name.
  bool HasReturnType();
  // The result is a REF CURSOR (its type named after the cursor type of the source).
  bool GetReturnsRefCursor() const { return FReturnsRefCursor; }
  void SetReturnsRefCursor(bool value) { FReturnsRefCursor = value; }

  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  // "begin :FUNCTION_RESULT:=NAME(values); end;" ("NAME" without values).
  void GetCallScript(QString& text);
  // "CREATE", or "CREATE OR REPLACE" for a loaded function or when asked.
  QString GetCreateKeyword(bool replace);
  virtual QString GetRoutineWord() { return QStringLiteral("FUNCTION"); }
  // The create keyword and, in split mode, the routine word.
  QString GetCreateWords(bool replace);
  QString GetRoutineName() { return GetDisplayName(1); }
  // "RETURN <type>", empty without a return type.
  QString GetReturnClause();
  QString GetParameterListText();
  // Split mode: create words, name, arguments and the attribute lines; else empty.
  QString GetHeader();
  // Split mode: "USING owner.type" for an implementation type, else the body; source mode: the
  // stored source with the owner.
  QString GetBodyPart();
  int GetImageIndex() override;
  void InitNewBody() override;
  bool SupportsCompileErrors() { return true; }
  void Assign(TObject* source) override;

 private:
  template <typename T>
  void Set(T& slot, const T& value, int detail) {
    if (slot == value) return;
    slot = value;
    PropertyChanged(detail);
  }
  bool FAggregate = false;
  bool FPipelined = false;
  bool FParallelEnable = false;
  bool FDeterministic = false;
  bool FInterface = false;
  QString FImplTypeOwner;
  QString FImplTypeName;
  bool FReturnsRefCursor = false;
};

#undef VG_ORA_ROUTINE_COMMON

// A routine of a package: a function for the dispatch.
class TOraPackageMethod : public TOraFunction {
  VG_OBJECT(TOraPackageMethod, TOraFunction)
 public:
  // Its parameter list is the package routine's (the function's constructor could only make a
  // function's).
  explicit TOraPackageMethod(TVGObject* parent = nullptr);
  // FUNCTION with a return type, else PROCEDURE.
  QString GetRoutineWord() override;
  // The routine word, the unqualified quoted name, the arguments and the RETURN clause: a method
  // is declared inside its package, without CREATE.
  QString GetDeclaration();
  // The declaration, AS and the body text (a template while it is empty).
  QString GetMethodDefinition();
  // Made inside its package only.
  bool CanCreate(int) override { return false; }
  // Renamed, dropped and edited only while new: a loaded package is changed through its text.
  bool CanRename() override { return IsNew(); }
  bool CanDrop() override { return IsNew(); }
  bool CanEdit() override { return IsNew(); }
  bool CanHaveSynonyms() override { return false; }
  // Granted through its package.
  void GetObjectPrivileges(TPrivilegeSet& privileges) override { privileges = 0; }
  // The block that runs the method from the editor: a function's result bound to
  // :FUNCTION_RESULT, a procedure called inside BEGIN ... END;.
  QString GetExecuteStatement();
};
