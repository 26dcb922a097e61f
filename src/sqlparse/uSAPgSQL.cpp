/*
 * Adds the PostgreSQL statement forms to the shared grammar. The object type table extends the
 * inherited one, but the statement families are built here without calling their inherited
 * versions, so a form left out of a family is not supplied by the base method. Optional words are
 * passed with a form so that the name is found behind them.
 */
#include "uSAPgSQL.h"

namespace {
// Trailing words are matched as any sequence of them, so this list also reads IF EXISTS.
const QString kIfNotExists = QStringLiteral("IF NOT EXISTS");
}  // namespace

void TSAPgSQLGrammar::FillObjectTypes() {
  TSAGrammar::FillObjectTypes();
  ObjectTypes().Add(satPgType, QStringLiteral("TYPE"));
  ObjectTypes().Add(satPgAggregate, QStringLiteral("AGGREGATE"));
  ObjectTypes().Add(satPgOperator, QStringLiteral("OPERATOR"));
  ObjectTypes().Add(satPgRule, QStringLiteral("RULE"));
  ObjectTypes().Add(satPgLanguage, QStringLiteral("LANGUAGE"));
}

void TSAPgSQLGrammar::DefineDialectStatements(TProduction* production, TSymbols& symbols) {
  for (int objectType : {satPgType, satPgAggregate, satPgOperator})
    AddCommonStatements(production, symbols, QString(), QString(), objectType,
                        {saoCreate, saoAlter, saoDrop});
  // Rules differ from the three types above by also having CREATE OR REPLACE.
  AddCommonStatements(production, symbols, QString(), QString(), satPgRule,
                      {saoCreateOrReplace, saoCreate, saoAlter, saoDrop});
  AddOperationRules(production, symbols, QString(), {saoCreate, saoAlter, saoDrop}, satPgLanguage);
}

void TSAPgSQLGrammar::DefineTableStatements(TProduction* production, TSymbols& symbols) {
  // One word list serves all three operations, so ALTER TABLE IF EXISTS t also names t. COMMENT ON
  // is added apart, without optional words.
  AddCommonStatements(production, symbols, kIfNotExists, QString(), satTable, {saoCreate, saoDrop, saoAlter});
  AddCommonStatement(production, symbols, QString(), QString(), satTable, saoCommentOn);
}

void TSAPgSQLGrammar::DefineFunctionStatements(TProduction* production, TSymbols& symbols) {
  // CREATE takes no existence words here, while DROP does, as in DROP FUNCTION IF EXISTS f.
  AddStatement(production, symbols, QString(), satFunction, saoCreate);
  AddStatement(production, symbols, kIfNotExists, satFunction, saoDrop);
  AddOperationRules(production, symbols, QString(), {saoAlter, saoCommentOn}, satFunction);
}

void TSAPgSQLGrammar::DefineTriggerStatements(TProduction* production, TSymbols& symbols) {
  AddStatement(production, symbols, QString(), satTrigger, saoCreate);
  AddStatement(production, symbols, kIfNotExists, satTrigger, saoDrop);
  // Triggers get CREATE, DROP and COMMENT ON here, but no ALTER.
  AddStatement(production, symbols, QString(), satTrigger, saoCommentOn);
}

void TSAPgSQLGrammar::DefineViewStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, kIfNotExists, {saoCreate, saoDrop}, satView);
  AddStatement(production, symbols, QString(), satView, saoCommentOn);
}

void TSAPgSQLGrammar::DefineIndexStatements(TProduction* production, TSymbols& symbols) {
  // The space at the end of the literal keeps the joined text as separate words, CONCURRENTLY IF
  // NOT EXISTS. With it, DROP INDEX CONCURRENTLY IF EXISTS i names i.
  AddOperationRules(production, symbols, QStringLiteral("CONCURRENTLY ") + kIfNotExists, {saoCreate, saoDrop},
                    satIndex);
  AddStatement(production, symbols, QString(), satIndex, saoCommentOn);
}

void TSAPgSQLGrammar::DefineSchemaStatements(TProduction* production, TSymbols& symbols) {
  AddOperationRules(production, symbols, kIfNotExists, {saoCreate, saoDrop}, satSchema);
  AddStatement(production, symbols, QString(), satSchema, saoCommentOn);
}
