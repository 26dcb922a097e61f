/*
 * Appends to the inherited UPDATE rule, so RETURNING, when present, comes last.
 */
#include "uPostgreSQLUpdateStatement.h"

#include "uPostgresSQLCommon.h"

void TPgUpdateStatement::DefineRule(TSymbols& rule) {
  TUpdateStatement::DefineRule(rule);
  Add<TPgReturningClause>(rule, false);
}
