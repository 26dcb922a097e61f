#include "uSAMsSQL.h"

void TSAMsSQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TSAGrammar::SetupTokenizer(tokenizer);
  AddQuotePair(tokenizer.IdentifierQuotes(), QStringLiteral("["), QStringLiteral("]"));
}

void TSAMsSQLGrammar::FillOperations() {
  TSAGrammar::FillOperations();
  Operations().Add(saoMsPrint, QStringLiteral("PRINT"));
  Operations().Add(saoMsExec, QStringLiteral("EXEC"));

  Operations().Add(saoMsDeny, QStringLiteral("DENY"));
}

void TSAMsSQLGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satMsXmlSchemaCollection, QStringLiteral("XML SCHEMA COLLECTION"));
  ObjectTypes().Add(satMsType, QStringLiteral("TYPE"));
  ObjectTypes().Add(satMsDefault, QStringLiteral("DEFAULT"));
  ObjectTypes().Add(satMsRule, QStringLiteral("RULE"));

  ObjectTypes().Add(satMsLogin, QStringLiteral("LOGIN"));
  ObjectTypes().Add(satMsApplicationRole, QStringLiteral("APPLICATION ROLE"));
  ObjectTypes().Add(satMsServerRole, QStringLiteral("SERVER ROLE"));
}

void TSAMsSQLGrammar::DefineMiscStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineMiscStatements(production, symbols);
  AddMiscStatements(production, symbols, {saoMsPrint, saoMsExec});

  AddMiscStatements(production, symbols, {saoMsDeny});
}

void TSAMsSQLGrammar::DefineStatementRules(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satMsXmlSchemaCollection);

  // The principals: logins, application and server roles; a database role is also altered (its
  // name, its members).
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satMsLogin);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satMsApplicationRole);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satMsServerRole);
  AddOperationRules(production, symbols, QString(), {saoAlter}, satRole);

  TSAGrammar::DefineStatementRules(production, symbols);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satMsType);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satMsDefault);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satMsRule);
  // T-SQL changes a trigger in place: ALTER TRIGGER.
  AddOperationRules(production, symbols, QString(), {saoAlter}, satTrigger);
}
