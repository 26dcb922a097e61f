/*
 * Extends the common INSERT with an optional RETURNING clause at its end, and offers DEFAULT
 * VALUES as a further alternative after the inherited insert variants.
 */
#include "uPostgreSQLInsertStatement.h"

#include "uPostgresSQLCommon.h"

void TPgInsertStatement::DefineRule(TSymbols& rule) {
  TInsertStatement::DefineRule(rule);
  Add<TPgReturningClause>(rule, false);
}

void TPgInsertVariants::DefineRule(TSymbols& rule) {
  TInsertVariants::DefineRule(rule);
  Add<TPgDefaultValues>(rule);
}

void TPgDefaultValues::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("DEFAULT"));
  AddReserved(rule, QStringLiteral("VALUES"));
}
