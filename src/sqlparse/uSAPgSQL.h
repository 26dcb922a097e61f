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
  void DefineDialectStatements(TProduction* production, TSymbols& symbols) override;
};
