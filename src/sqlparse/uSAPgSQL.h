#pragma once
// The statement classification grammar of PostgreSQL: users, roles, domains, sequences, types,
// aggregates, operators, rules and languages; no procedures.

#include "uSACommonSQL.h"

// Object type codes.
enum : int {
  satPgType = 101,
  satPgAggregate = 102,
  satPgOperator = 103,
  satPgRule = 104,
  satPgLanguage = 105,
};

class TSAPgSQLGrammar : public TSAGrammar {
  VG_CLASS(TSAPgSQLGrammar, TSAGrammar)
 public:
  void FillObjectTypes() override;
  bool HasUsers() const override { return true; }
  bool HasRoles() const override { return true; }
  bool HasDomains() const override { return true; }
  bool HasSequences() const override { return true; }
  bool HasProcedures() const override { return false; }
  // IF [NOT] EXISTS (and CONCURRENTLY for indexes) may stand before the object name, so that
  // DROP TABLE IF EXISTS t names t, not IF.
  void DefineTableStatements(TProduction* production, TSymbols& symbols) override;
  void DefineFunctionStatements(TProduction* production, TSymbols& symbols) override;
  void DefineTriggerStatements(TProduction* production, TSymbols& symbols) override;
  void DefineViewStatements(TProduction* production, TSymbols& symbols) override;
  void DefineIndexStatements(TProduction* production, TSymbols& symbols) override;
  void DefineSchemaStatements(TProduction* production, TSymbols& symbols) override;
  void DefineDialectStatements(TProduction* production, TSymbols& symbols) override;
};
