/*
 * Extends the shared SQL grammar with the Firebird statement forms. Two methods put codes and
 * their words into the operation and object type tables; the others add statement forms to the
 * caller's symbols, naming operation and object by those codes. The family methods run the
 * inherited version first and append one form, while the dialect method builds the forms of the
 * added object types.
 */
#include "uSAFbSQL.h"

void TSAFbSqlGrammar::FillOperations() {
  TSAGrammar::FillOperations();
  // Codes 101 and 102 also occur among the object types (satFbDomain, satFbException), so a code
  // means something only together with its table.
  Operations().Add(saoFbRecreate, QStringLiteral("RECREATE"));
  Operations().Add(saoFbDeclare, QStringLiteral("DECLARE"));
}

void TSAFbSqlGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satFbDomain, QStringLiteral("DOMAIN"));
  ObjectTypes().Add(satFbException, QStringLiteral("EXCEPTION"));
  ObjectTypes().Add(satFbRole, QStringLiteral("ROLE"));
  ObjectTypes().Add(satFbGenerator, QStringLiteral("GENERATOR"));
  ObjectTypes().Add(satFbSequence, QStringLiteral("SEQUENCE"));
  ObjectTypes().Add(satFbExternalFunction, QStringLiteral("EXTERNAL FUNCTION"));
}

void TSAFbSqlGrammar::DefineTableStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineTableStatements(production, symbols);
  AddStatement(production, symbols, QString(), satTable, saoFbRecreate);
}

void TSAFbSqlGrammar::DefineProcedureStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineProcedureStatements(production, symbols);
  AddStatement(production, symbols, QString(), satProcedure, saoFbRecreate);
}

void TSAFbSqlGrammar::DefineViewStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineViewStatements(production, symbols);
  AddStatement(production, symbols, QString(), satView, saoFbRecreate);
}

void TSAFbSqlGrammar::DefineIndexStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineIndexStatements(production, symbols);
  // Indexes and triggers gain ALTER here, where tables, procedures and views gain RECREATE.
  AddStatement(production, symbols, QString(), satIndex, saoAlter);
}

void TSAFbSqlGrammar::DefineTriggerStatements(TProduction* production, TSymbols& symbols) {
  TSAGrammar::DefineTriggerStatements(production, symbols);
  AddStatement(production, symbols, QString(), satTrigger, saoAlter);
}

void TSAFbSqlGrammar::DefineDialectStatements(TProduction* production, TSymbols& symbols) {
  // No inherited version is called here. Each call pairs one object type with a list of
  // operations.
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop, saoAlter, saoCommentOn},
                    satFbDomain);
  AddOperationRules(production, symbols, QString(),
                    {saoCreate, saoDrop, saoAlter, saoCommentOn, saoFbRecreate}, satFbException);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoDrop}, satFbRole);
  // GENERATOR and SEQUENCE keep separate codes, 104 and 105, so SET GENERATOR has a form while SET
  // SEQUENCE gets none here.
  AddOperationRules(production, symbols, QString(), {saoCreate, saoSet, saoDrop}, satFbGenerator);
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satFbSequence);
  AddOperationRules(production, symbols, QString(), {saoCommentOn, saoFbDeclare, saoDrop},
                    satFbExternalFunction);
}
