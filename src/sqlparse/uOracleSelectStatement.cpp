/*
 * Defines the Oracle SELECT by extending the common statement rule and replacing the word choices
 * for restrictions and set operators.
 */
#include "uOracleSelectStatement.h"

void TOraSelectStatement::DefineRule(TSymbols& rule) {
  TSelectStatement::DefineRule(rule);
  Add<TLimitClause>(rule, false);
}

void TOraRestrictionValue::DefineRule(TSymbols& rule) {
  Add<TOraRestrictionValue_1>(rule);
  AddReserved(rule, QStringLiteral("ALL"));
}

void TOraRestrictionValue_1::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("DISTINCT"));
  AddReserved(rule, QStringLiteral("UNIQUE"));
}

void TOraUnionOperatorType::DefineRule(TSymbols& rule) {
  AddReserved(rule, QStringLiteral("UNION"));
  AddReserved(rule, QStringLiteral("INTERSECT"));
  // The common rule is not called, so a set operator wanted here must be listed here.
  AddReserved(rule, QStringLiteral("MINUS"));
}
