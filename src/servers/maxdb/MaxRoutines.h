#pragma once
// MaxDB database procedures (DBPROC), functions of a schema, public functions (functions outside
// every schema, from 7.6), table triggers and system triggers: what each reads from its catalog
// row, its CREATE and DROP statements, and the statement that runs a routine from the SQL editor.
//
// - A routine's body is the catalog definition after its AS keyword; a trigger's body is the text
//   inside the parentheses after EXECUTE, and its condition the text after WHENEVER. Keywords are
//   found outside string literals, quoted names and comments.
// - A procedure runs as "CALL name(args)" ("CALL name" without parameters), a function as
//   "SELECT name(args) AS RESULT FROM dual".
//
//   QString sql; procedure->GetDefinition(sql);
//   // CREATE DBPROC ADMIN.P\r\n(\r\n  IN P1 INTEGER,\r\n  OUT P2 CHAR(10)\r\n)\r\nAS\r\n<body>\r\n//
//
// Threads: the metadata model's (one thread at a time).

#include "MaxDatabase.h"
#include "MaxDisplayProperties.h"
#include "MaxTables.h"
#include "MetaProcedures.h"
#include "MetaRoutines.h"
#include "MetaTrigger.h"

// The position just after the keyword (a whole word, any letter case) found outside literals,
// quoted names and comments; -1 without one.
qsizetype MaxFindKeyword(const QString& text, const QString& keyword, qsizetype from = 0);
// The body of a routine definition: the text one character after its AS keyword, trimmed of
// blanks and line breaks; the whole text without AS.
QString MaxRoutineBody(const QString& definition);
// The body of a trigger definition: inside the parentheses that follow EXECUTE; the whole text
// when any step finds nothing.
QString MaxExecuteBody(const QString& definition);

// The parameter text of a routine: the definitions, "," and CR LF between them, each line indented
// by two blanks, wrapped in parentheses on lines of their own; empty without parameters.
QString MaxParameterText(TMetaCustomProcedure* routine);
// The call arguments of a routine's parameters.
QString MaxArgumentText(TMetaCustomProcedure* routine);

// The type of a parameter or of a function's result: MaxDB writes no code type there.
class TMaxParameterDataType : public TMaxDataType {
  VG_OBJECT(TMaxParameterDataType, TMaxDataType)
 public:
  using TMaxDataType::TMaxDataType;
  bool HasCodeType() override { return false; }
};

// The direction of a MaxDB parameter, read from the catalog's "Scope" column: IN, OUT, anything
// else INOUT.
class TMaxParamScope : public TMetaParamScope {
  VG_OBJECT(TMaxParamScope, TMetaParamScope)
 public:
  using TMetaParamScope::TMetaParamScope;
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

// The input direction of a function parameter: MaxDB writes function parameters without a
// direction, so it has neither an SQL word nor a caption.
class TMaxFuncInputParamScopeState : public TInputParamScopeState {
 public:
  struct TClassMethods : TInputParamScopeState::TClassMethods {
    void GetCaption(QString& text) const override { text.clear(); }
    void GetSQLText(QString& text) const override { text.clear(); }
  };
  VG_OBJECT(TMaxFuncInputParamScopeState, TInputParamScopeState)
 public:
  using TInputParamScopeState::TInputParamScopeState;
};

// The direction of a function parameter: an input (the catalog's OUT row is the function's
// result); it cannot be changed in the editor.
class TMaxFuncParamScope : public TMaxParamScope {
  VG_OBJECT(TMaxFuncParamScope, TMaxParamScope)
 public:
  using TMaxParamScope::TMaxParamScope;
  TVGObjectClass GetInputStateClass() override { return TMaxFuncInputParamScopeState::ClassRef(); }
  bool IsReadOnly() override { return true; }
};

// A parameter of a MaxDB routine: "IN name type" for a procedure, "name type" for a function
// (MaxDB writes function parameters without a direction).
class TMaxParameter : public TMetaParameter {
 public:
  struct TClassMethods : TMetaParameter::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMaxParameter, TMetaParameter)
 public:
  // The scope and data type of this class (the base constructor made the framework's).
  explicit TMaxParameter(TVGObject* parent = nullptr);
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  void GetDefinition(QString& text) override;
  // The parameter belongs to a function.
  bool IsFunctionParameter();
};

class TMaxProcParameter : public TMaxParameter {
  VG_OBJECT(TMaxProcParameter, TMaxParameter)
 public:
  using TMaxParameter::TMaxParameter;
  // The base value text; an OUT parameter is then followed by ":" and its name.
  void GetValueText(QString& text) override;
};

class TMaxFuncParameter : public TMaxParameter {
  VG_OBJECT(TMaxFuncParameter, TMaxParameter)
 public:
  // The read-only function direction (the base constructors cannot know the class yet).
  explicit TMaxFuncParameter(TVGObject* parent = nullptr) : TMaxParameter(parent) { RecreateScope(); }
  // MaxDB reports a function's result as an OUT parameter: it is no parameter of the list.
  bool IsVoid() override;
  // The base reading; the OUT row gives the function its result type.
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMaxProcedure : public TMetaProcedure {
  VG_OBJECT(TMaxProcedure, TMetaProcedure)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaProcedure::TMetaProcedure;
  bool GetSQLSupport() const { return FSQLSupport; }
  const QString& GetLanguage() const { return FLanguage; }
  bool GetReturnsCursor() const { return FReturnsCursor; }
  // A different value is a change of the procedure (detail 1).
  void SetReturnsCursor(bool value);

  void Assign(TObject* source) override;
  // "CREATE DBPROC name<parameters><RETURNS CURSOR>\r\nAS\r\n<body>" and the terminator.
  void GetDefinition(QString& text) override;
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("DBPROC"); }
  // The procedure template for a new procedure.
  void InitNewBody() override;
  void GetExecuteStatement(QString& text) override;

 private:
  bool FSQLSupport = false;
  bool FReturnsCursor = false;
  QString FLanguage;
};

class TMaxCustomFunction : public TMetaFunction {
 public:
  struct TClassMethods : TMetaFunction::TClassMethods {
    bool ClassSupportsComments() const override { return false; }
  };
  VG_OBJECT(TMaxCustomFunction, TMetaFunction)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  // Its parameters are function parameters (the base made the list for any routine).
  explicit TMaxCustomFunction(TVGObject* parent = nullptr);
  bool GetSQLSupport() const { return FSQLSupport; }
  bool GetDeterministic() const { return FDeterministic; }
  // "CREATE FUNCTION name<parameters>\r\nRETURNS type\r\nAS\r\n<body>\r\n//".
  void GetDefinition(QString& text) override;
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void InitNewBody() override;
  void GetExecuteStatement(QString& text) override;
  void Assign(TObject* source) override;

 private:
  bool FSQLSupport = false;
  bool FDeterministic = false;
};

class TMaxFunction : public TMaxCustomFunction {
  VG_OBJECT(TMaxFunction, TMaxCustomFunction)
 public:
  using TMaxCustomFunction::TMaxCustomFunction;
};

// A function outside every schema (7.6 on), kept in the database's public-function list.
class TMaxPublicFunction : public TMaxCustomFunction {
 public:
  struct TClassMethods : TMaxCustomFunction::TClassMethods {
    TVGObjectClass GetOwnerClass() const override;
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxPublicFunctionDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxPublicFunction, TMaxCustomFunction)
 public:
  using TMaxCustomFunction::TMaxCustomFunction;
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("PUBLIC FUNCTION"); }
};

class TMaxPublicFunctions : public TMetaObjectList {
 public:
  struct TClassMethods : TMetaObjectList::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxPublicFunctionsDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxPublicFunctions, TMetaObjectList)
 public:
  using TMetaObjectList::TMetaObjectList;
};

class TMaxTrigger : public TMetaTrigger {
  VG_OBJECT(TMaxTrigger, TMetaTrigger)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  // AFTER, the trigger template, no condition.
  explicit TMaxTrigger(TVGObject* parent = nullptr);
  const QString& GetCondition() const { return FCondition; }
  // A different condition is a change (detail 1).
  void SetCondition(const QString& value);
  // "CREATE TRIGGER name FOR table\r\nAFTER events EXECUTE\r\n(\r\n<body>\r\n)<WHENEVER cond>\r\n//".
  void GetDefinition(QString& text) override;
  // "DROP TRIGGER name OF table\r\n//".
  void GetDropScript(QString& text, bool cascade) override;
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  bool SupportsActivation() override { return false; }
  // With details: the EXECUTE body, the events, the WHENEVER condition.
  void LoadFromQuery(TEngQuery* query, int flags) override;
  void Assign(TObject* source) override;

 private:
  QString FCondition;
};

class TMaxSystemTrigger : public TMetaSystemTrigger {
 public:
  struct TClassMethods : TMetaSystemTrigger::TClassMethods {
    TVGDisplayPropertiesClass GetDisplayPropertiesClass() const override {
      return TMaxSystemTriggerDisplayProperties::ClassRef();
    }
  };
  VG_OBJECT(TMaxSystemTrigger, TMetaSystemTrigger)
 public:
  // The catalog pads the name to its CHAR length; the name is the text without the padding.
  void ReadNameFromQuery(TEngQuery* query, QString& name) override { name = MaxRowName(query); }
  using TMetaSystemTrigger::TMetaSystemTrigger;
  // "CREATE SYSTEM TRIGGER name\r\n  AFTER RESTART EXECUTE\r\n(\r\n<body>\r\n)\r\n//".
  void GetDefinition(QString& text) override;
  bool NeedsRecreate() override;
  bool RecreateOnRename() override { return true; }
  bool SupportsActivation() override { return false; }
  void GetTypeKeyword(int, QString& text) override { text = QStringLiteral("SYSTEM TRIGGER"); }
  void LoadFromQuery(TEngQuery* query, int flags) override;
};

class TMaxSystemTriggers : public TMetaSystemTriggers {
  VG_OBJECT(TMaxSystemTriggers, TMetaSystemTriggers)
 public:
  using TMetaSystemTriggers::TMetaSystemTriggers;
};
