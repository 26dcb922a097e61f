#pragma once
// The statement classification grammar of MS SQL Server (T-SQL): bracketed names, CREATE, ALTER and
// DROP of XML schema collections, types, default objects and rules under codes of their own, and PRINT and
// EXEC as statements of their own.

#include "uSACommonSQL.h"

// Operation codes.
enum : int { saoMsPrint = 101, saoMsExec = 102 };
// Object type codes.
enum : int { satMsXmlSchemaCollection = 101, satMsType = 102, satMsDefault = 103, satMsRule = 104 };
// DENY, the third permission statement beside GRANT and REVOKE.
enum : int { saoMsDeny = 121 };
// The principals beyond USER (9) and ROLE (10).
enum : int { satMsLogin = 121, satMsApplicationRole = 122, satMsServerRole = 123 };

class TSAMsSQLGrammar : public TSAGrammar {
  VG_CLASS(TSAMsSQLGrammar, TSAGrammar)
 public:
  // Also "[" and "]" around identifiers.
  void SetupTokenizer(TTokenizer& tokenizer) override;
  void FillOperations() override;
  void FillObjectTypes() override;
  // CREATE, ALTER and DROP of USER and ROLE.
  bool HasUsers() const override { return true; }
  bool HasRoles() const override { return true; }
  // PRINT and EXEC after the common statements.
  void DefineMiscStatements(TProduction* production, TSymbols& symbols) override;
  // The XML schema collection forms first, then the common forms, then the type, default and rule
  // forms, and ALTER TRIGGER.
  void DefineStatementRules(TProduction* production, TSymbols& symbols) override;
};
