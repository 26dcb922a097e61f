/*
 * Builds the MySQL UPDATE on the common one: optional modifiers enter through the options hook,
 * and the ORDER BY and LIMIT tail follows the inherited rule.
 */
#include "uMySqlUpdateStatement.h"

void TMyUpdateStatement::DefineRule(TSymbols& rule) {
  TUpdateStatement::DefineRule(rule);
  Add<TMyUpdateStatementTail>(rule, false);
}

void TMyUpdateStatement::DefineStatementOptions(TSymbols& rule) {
  Add<TMyUpdateOptions>(rule, false);
}

void TMyUpdateOptions::DefineRule(TSymbols& rule) {
  Add<TMyUpdateOption>(rule);
  // Optional recursion forms the list: LOW_PRIORITY IGNORE matches one option, then this
  // production again for the second.
  Add<TMyUpdateOptions>(rule, false);
}

void TMyUpdateOption::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("LOW_PRIORITY"));
  AddReserved(rule, QStringLiteral("IGNORE"));
}

void TMyUpdateStatementTail::DefineRule(TSymbols& rule) {
  Add<TOrderClause>(rule, false);
  Add<TLimitClause>(rule, false);
}
