/*
 * Appends an optional RETURNING clause to the inherited DELETE rule.
 */
#include "uPostgreSQLDeleteStatement.h"

#include "uPostgresSQLCommon.h"

void TPgDeleteStatement::DefineRule(TSymbols& rule) {
  TDeleteStatement::DefineRule(rule);
  Add<TPgReturningClause>(rule, false);
}
