#pragma once
// The statement classification grammar of InterBase and Firebird: RECREATE and DECLARE, domains,
// exceptions, roles, generators, sequences and external functions under codes of its own; no
// stored functions.

#include "uSACommonSQL.h"

// Operation codes.
enum : int { saoFbRecreate = 101, saoFbDeclare = 102 };
// Object type codes.
enum : int {
  satFbDomain = 101,
  satFbException = 102,
  satFbRole = 103,
  satFbGenerator = 104,
  satFbSequence = 105,
  satFbExternalFunction = 106,
};

class TSAFbSqlGrammar : public TSAGrammar {
  VG_CLASS(TSAFbSqlGrammar, TSAGrammar)
 public:
  void FillOperations() override;
  void FillObjectTypes() override;
  bool HasFunctions() const override { return false; }
  // The common forms, each family followed by its RECREATE or ALTER form.
  void DefineTableStatements(TProduction* production, TSymbols& symbols) override;
  void DefineProcedureStatements(TProduction* production, TSymbols& symbols) override;
  void DefineViewStatements(TProduction* production, TSymbols& symbols) override;
  void DefineIndexStatements(TProduction* production, TSymbols& symbols) override;
  void DefineTriggerStatements(TProduction* production, TSymbols& symbols) override;
  void DefineDialectStatements(TProduction* production, TSymbols& symbols) override;
};
