#include "uSAMsSQL.h"

void TSAMsSQLGrammar::SetupTokenizer(TTokenizer& tokenizer) {
  TSAGrammar::SetupTokenizer(tokenizer);
  AddQuotePair(tokenizer.IdentifierQuotes(), QStringLiteral("["), QStringLiteral("]"));
}

void TSAMsSQLGrammar::FillOperations() {
  TSAGrammar::FillOperations();
  Operations().Add(saoMsPrint, QStringLiteral("PRINT"));
  Operations().Add(saoMsExec, QStringLiteral("EXEC"));
}

void TSAMsSQLGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satMsXmlSchemaCollection, QStringLiteral("XML SCHEMA COLLECTION"));
  ObjectTypes().Add(satMsType, QStringLiteral("TYPE"));
  ObjectTypes().Add(satMsDefault, QStringLiteral("DEFAULT"));
  ObjectTypes().Add(satMsRule, QStringLiteral("RULE"));
}

void TSAMsSQLGrammar::DefineMiscStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineMiscStatements(production, symbols);
  AddMiscStatements(production, symbols, {saoMsPrint, saoMsExec});
}

void TSAMsSQLGrammar::DefineStatementRules(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satMsXmlSchemaCollection);
  TSAGrammar::DefineStatementRules(production, symbols);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter}, satMsType);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satMsDefault);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satMsRule);
  // T-SQL changes a trigger in place: ALTER TRIGGER.
  AddOperationRules(production, symbols, QString(), {saoAlter}, satTrigger);
}
