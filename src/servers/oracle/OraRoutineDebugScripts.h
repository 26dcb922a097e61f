#pragma once
// The anonymous PL/SQL block that starts a stored procedure or function under the PL/SQL debugger,
// and the object through which a routine offers itself to the debugger.
//
// The block declares one local variable per argument (named as the argument, typed as the
// argument's type; a built-in type that takes a length is declared with its largest one), sets
// each to NULL and calls the routine with them; a function's result goes to FUNC_RESULT:
//
//   declare
//   	/* local variables declaration */
//   	P_EMPNO NUMBER(38);
//   	FUNC_RESULT VARCHAR2(4000);
//   begin
//   	/* setting up variables */
//   	P_EMPNO:=NULL;
//   	/* calling routine */
//   	FUNC_RESULT:=SCOTT.ENAME_OF(P_EMPNO);
//   end;
//
//   TOraFunctionDebugScriptGenerator generator(function);
//   QString block = generator.GetScript();
//
// A routine without arguments gives empty declaration and set-up parts and the call "NAME();".
//
// Threads: the metadata model's (one thread at a time). Secrets: none.

#include "DebugStartable.h"

#include <QString>

#include <memory>

class TMetaCustomProcedure;
class TMetaDataType;
class TMetaParameter;

class TOraRoutineDebugScriptGenerator {
 public:
  // The routine is not owned and must be given.
  explicit TOraRoutineDebugScriptGenerator(TMetaCustomProcedure* routine);
  virtual ~TOraRoutineDebugScriptGenerator() = default;

  TMetaCustomProcedure* GetRoutine() const { return FRoutine; }

  // One "NAME TYPE;" line per argument in list order, joined by CR LF.
  virtual QString GetDeclarations();
  // One "NAME:=NULL;" line per argument.
  virtual QString GetAssignments();
  // The argument names separated by commas.
  virtual QString GetArgumentList();
  // "ROUTINE(ARGS);" with the routine's qualified name.
  virtual QString GetCall();
  // The whole block (see the unit comment). A routine whose details are not loaded yet is
  // refreshed fully first, so that its arguments are known.
  QString GetScript();

  // The type as a local variable declares it: the type's text, followed by "(n)" with the largest
  // length when the type is a built-in one that takes a length (VARCHAR2(4000), NUMBER(38)).
  static QString DeclaredTypeText(TMetaDataType* type);

 protected:
  // The argument's name as PL/SQL writes it (quoted where the name needs it).
  QString ArgumentName(TMetaParameter* parameter);
  // The routine's arguments that are not marked deleted, in list order.
  std::vector<TMetaParameter*> Arguments();

 private:
  TMetaCustomProcedure* FRoutine;
};

class TOraProcedureDebugScriptGenerator : public TOraRoutineDebugScriptGenerator {
 public:
  using TOraRoutineDebugScriptGenerator::TOraRoutineDebugScriptGenerator;
};

// A function with a return type also declares FUNC_RESULT of that type and assigns the call to it.
class TOraFunctionDebugScriptGenerator : public TOraRoutineDebugScriptGenerator {
 public:
  using TOraRoutineDebugScriptGenerator::TOraRoutineDebugScriptGenerator;
  QString GetDeclarations() override;
  QString GetCall() override;
  // The function (a TMetaFunction) has a return type with a name.
  bool HasReturnType();
};

// What a procedure or function answers the debugger (IDebuggable, IDebugStartable): the routine
// delegates to one of these, made with the generator of its kind.
class TOraDebugStartableImp {
 public:
  // The routine is not owned and must be given; the generator is owned.
  TOraDebugStartableImp(TMetaCustomProcedure* routine,
                        std::unique_ptr<TOraRoutineDebugScriptGenerator> generator);

  // The routine's database debugs (version 9 and later).
  bool CanDebug();
  // The routine's debug body (IDebugBody), else empty.
  void GetDebugBody(QString& text);
  // The type keyword ("PROCEDURE", "FUNCTION"), the schema and the name; id -1.
  void GetDebugTarget(TModuleIdentifier& target);
  TMetaObjectList* GetParameters();
  // Any argument is IN or IN OUT.
  bool HasInputParameters();
  // The generator's block.
  void GetStartScript(QString& text) { text = FGenerator->GetScript(); }
  TOraRoutineDebugScriptGenerator* GetGenerator() const { return FGenerator.get(); }

 private:
  TMetaCustomProcedure* FRoutine;
  std::unique_ptr<TOraRoutineDebugScriptGenerator> FGenerator;
};
