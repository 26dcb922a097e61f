/*
 * Extends the common column reference with an optional outer-join marker.
 */
#include "uOracleExpression.h"

void TOraColumnReference::DefineRule(TSymbols& rule) {
  Add<TColumnReference>(rule);
  // Being optional, it lets a plain b.id match as well.
  Add<TOraOuterJoinExOperator>(rule, false);
}

void TOraOuterJoinExOperator::DefineRule(TSymbols& rule) {
  AddConstant(rule, QStringLiteral("("));
  AddConstant(rule, QStringLiteral("+"));
  AddConstant(rule, QStringLiteral(")"));
}
