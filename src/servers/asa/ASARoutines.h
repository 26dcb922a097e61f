#pragma once
// SQL Anywhere stored procedures and user functions with their parameters, the result-set columns
// of a procedure, and their CREATE and ALTER statements.
//
// - A parameter's direction comes from the catalog's parm_mode_in and parm_mode_out flags: only IN
//   is IN, only OUT is OUT, anything else (both, or neither) INOUT. A direction change is change
//   detail 101 on the parameter, and alone makes the routine's ALTER statement.
// - A routine's statement is "CREATE|ALTER PROCEDURE|FUNCTION name(<parameters>)", then the result
//   clause (a loaded procedure without result-set columns: NO RESULT SET; a function: RETURNS
//   <type>) and the body, each on a line of its own, then the terminator. ALTER rewrites the whole
//   routine; a comment change alone is only its COMMENT statement.
// - A loaded procedure's result-set columns are read from the catalog before its statement is
//   written (when the database is connected); NO RESULT SET is written only when they were read
//   and there are none.
// - The body is the catalog text from its first BEGIN on (outside literals and comments); a
//   procedure written in Transact-SQL style without BEGIN keeps the text from AS on.
//
//   QString sql; procedure->GetDefinition(sql);
//   // CREATE PROCEDURE DBA."p"(\r\n  IN "a" INTEGER\r\n)\r\n  NO RESULT SET\r\nBEGIN ... END\r\nGO
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "CustomObjectProperties.h"
#include "MetaEnum.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"

// Change detail of a parameter's direction.
enum : int { mdASAParamScope = 101 };

class TASAParamScope : public TMetaParamScope {
  VG_OBJECT(TASAParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  // IN, OUT or INOUT from parm_mode_in and parm_mode_out (see the unit comment).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  int GetChangeDetail() override { return mdASAParamScope; }
};

class TASAParameter : public TMetaParameter {
 public:
  struct TClassMethods : TMetaParameter::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TASAParameter, TMetaParameter)
 public:
  // The direction and data type of this class (the base constructor made the framework's).
  explicit TASAParameter(TVGObject* parent = nullptr);
  // The framework's load, then the default expression ("parm_default"; none for NULL).
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "IN|OUT|INOUT name type[ DEFAULT expression]": the direction's SQL word, the quoted name and
  // the type with its size, as a routine header needs it (a result-set column has no direction).
  void GetDefinition(QString& text) override;
};

// A result-set column of a procedure.
class TASAProcedureResultParameter : public TASAParameter {
  VG_OBJECT(TASAProcedureResultParameter, TASAParameter)
 public:
  using TASAParameter::TASAParameter;
  // "name type".
  void GetDefinition(QString& text) override;
};

// The parameters of a routine: their order counts, edited in a grid.
class TASAParameters : public TMetaParameters {
  VG_OBJECT(TASAParameters, TMetaParameters)
 public:
  using TMetaParameters::TMetaParameters;
  bool IsPositionSignificant() override { return true; }
  bool IsGridEditable() override { return true; }
  // The definitions of the parameters not marked deleted, joined by "," CR LF whatever the
  // separator asked for: a routine header lists one parameter a line.
  void GetJoinedDefinitions(const QString& separator, bool onlyVisible, QString& text) override;
};

// The result-set columns of a procedure; not a node of the tree.
class TASAProcedureResultParameters : public TASAParameters {
  VG_OBJECT(TASAProcedureResultParameters, TASAParameters)
 public:
  using TASAParameters::TASAParameters;
  bool IsVisible() override { return false; }
  // "{name} {datatype}" for one column, "{name}>>  {datatype}" (aligned) for several.
  QString GetNameTemplate(int kind) override;
};

// The property bag of procedures and functions.
class TASARoutineProperties : public TMetaCustomProcedureProperties {
  VG_OBJECT(TASARoutineProperties, TMetaCustomProcedureProperties)
 public:
  using TMetaCustomProcedureProperties::TMetaCustomProcedureProperties;
  // On a full load the owner's body: column "body" with normalised line breaks, from BEGIN on.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  // "SELECT name(arguments) AS RESULT" for a function, "CALL name(arguments)" for a procedure.
  void GetCallText(QString& text) override;
};

// Builds a routine's header and its CREATE statement.
class TRoutineScriptGenerator : public TObject {
  VG_CLASS(TRoutineScriptGenerator, TObject)
 public:
  explicit TRoutineScriptGenerator(TMetaCustomProcedure* routine) : FRoutine(routine) {}
  // " PROCEDURE|FUNCTION name(<parameters>)", the result clause and the body (see the unit comment).
  QString GetHeaderText();
  // "CREATE" + header, terminated.
  QString GetCreateText();

 protected:
  virtual QString GetResultClause() { return QString(); }
  TMetaCustomProcedure* FRoutine;
};

class TProcedureScriptGenerator : public TRoutineScriptGenerator {
  VG_CLASS(TProcedureScriptGenerator, TRoutineScriptGenerator)
 public:
  using TRoutineScriptGenerator::TRoutineScriptGenerator;

 protected:
  // Empty for a new procedure or one with result-set columns; "NO RESULT SET" otherwise.
  QString GetResultClause() override;
};

class TFunctionScriptGenerator : public TRoutineScriptGenerator {
  VG_CLASS(TFunctionScriptGenerator, TRoutineScriptGenerator)
 public:
  using TRoutineScriptGenerator::TRoutineScriptGenerator;

 protected:
  // "RETURNS <type>".
  QString GetResultClause() override;
};

class TASAProcedure : public TMetaProcedure {
 public:
  struct TClassMethods : TMetaProcedure::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override;
    // The framework's, TASAParameter and TASAProcedureResultParameter.
    void GetChildClasses(TVGClassList& classes, int serverVersion) const override;
  };
  VG_OBJECT(TASAProcedure, TMetaProcedure)
 public:
  explicit TASAProcedure(TVGObject* parent = nullptr);
  ~TASAProcedure() override;

  TMetaObjectList* GetResultColumns() const { return FResultColumns.get(); }
  // The result-set columns as the server has them: read once for a loaded procedure (when the
  // database is connected); a loaded procedure whose columns cannot be read raises.
  TMetaObjectList* GetLoadedResultColumns();

  void InitNewBody() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  bool RecreateOnRename() override { return true; }
  bool CanRename() override { return IsFullyLoaded() || IsNew(); }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // No keyword for a grant (GRANT EXECUTE ON name).
  void GetTypeKeyword(int kind, QString& text) override;
  bool SupportsDependencies() override { return false; }
  void CreateChildLists() override;

 private:
  TOwned<TMetaObjectList> FResultColumns;
  std::unique_ptr<TProcedureScriptGenerator> FGenerator;
};

class TASAFunction : public TMetaFunction {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    TVGObjectClass GetPropertiesClass() const override;
  };
  VG_OBJECT(TASAFunction, TMetaFunction)
 public:
  explicit TASAFunction(TVGObject* parent = nullptr);
  ~TASAFunction() override;

  void InitNewBody() override;
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetDefinition(QString& text) override;
  void GetAlterScript(QString& text) override;
  bool RecreateOnRename() override { return true; }
  bool CanRename() override { return IsFullyLoaded() || IsNew(); }
  void GetObjectPrivileges(TPrivilegeSet& privileges) override;
  // No keyword for a grant; COMMENT ON PROCEDURE for a comment (SQL Anywhere has no COMMENT ON
  // FUNCTION).
  void GetTypeKeyword(int kind, QString& text) override;
  bool SupportsDependencies() override { return false; }

 private:
  std::unique_ptr<TFunctionScriptGenerator> FGenerator;
};
