#pragma once
// The statement classification grammar of MySQL: SHOW and SHOW CREATE, users, events, the
// TEMPORARY and IF [NOT] EXISTS forms of tables, schemas and databases, and backquoted names.

#include "uSACommonSQL.h"

// Operation codes.
enum : int { saoMySQLShow = 101, saoMySQLShowCreate = 102 };
// Object type codes.
enum : int { satMySQLColumns = 101, satMySQLEvent = 102 };

class TSAMySQLGrammar : public TSAGrammar {
  VG_CLASS(TSAMySQLGrammar, TSAGrammar)
 public:
  // Also backquotes and apostrophes around identifiers.
  void SetupTokenizer(TTokenizer& tokenizer) override;
  void FillOperations() override;
  void FillObjectTypes() override;
  bool HasUsers() const override { return true; }
  void DefineTableStatements(TProduction* production, TSymbols& symbols) override;
  void DefineSchemaStatements(TProduction* production, TSymbols& symbols) override;
  void DefineTablespaceStatements(TProduction* production, TSymbols& symbols) override;
  // The IF [NOT] EXISTS forms first: the plain forms would take IF for the name.
  void DefineDatabaseStatements(TProduction* production, TSymbols& symbols) override;
  // The common forms, then SHOW, SHOW CREATE and the event forms.
  void DefineStatementRules(TProduction* production, TSymbols& symbols) override;
};
